// Automation: BSTR, VARIANT, IDispatch.
#pragma once

#include "ole/automation.h"
