// Umbrella header of the Windows stand-in.
#pragma once

#include "win32/types.h"
#include "win32/error.h"
#include "win32/memory.h"
#include "win32/profile.h"
