// Embedding and in-place interfaces of controls.
#pragma once

#include "ole/control.h"
