// Umbrella header of the Windows stand-in.
#pragma once

#include "win32/types.h"
