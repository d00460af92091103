// Automation interfaces and types.
#pragma once

#include "ole/automation.h"
