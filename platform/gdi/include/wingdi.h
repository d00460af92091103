// Umbrella header of the drawing stand-in: device contexts, objects, bitmaps,
// text, printing, metafiles and window painting.
#pragma once

#include <windows.h>

#include "gdi/gditypes.h"
#include "gdi/gdifuncs.h"
#include "gdi/userdraw.h"
