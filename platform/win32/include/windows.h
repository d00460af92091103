// Umbrella header of the Windows stand-in.
#pragma once

#include "win32/types.h"
#include "win32/error.h"
#include "win32/memory.h"
#include "win32/profile.h"
#include "win32/registry.h"
#include "win32/file.h"
#include "win32/module.h"
#include "win32/codepage.h"
#include "win32/msgbox.h"
#include "win32/window.h"
#include "win32/message.h"
#include "win32/sync.h"
#include "win32/menu.h"
#include "win32/accel.h"
#include "win32/filemap.h"
