// The toolbar toolkit: its start for the process, and whether its pictures
// draw with the palette it shares between the programs of a display.
#pragma once

#include <windows.h>

// Readies the toolkit for the process; later calls find it ready. TRUE.
BOOL InitToolbarToolkit();
// Whether InitToolbarToolkit has run in this process.
BOOL IsToolbarToolkitReady();

class CXPalette {
 public:
  // From now on the toolkit's pictures draw with the colours they hold
  // instead of the shared palette.
  static void DisableSharedPaletteUse();
  // TRUE until DisableSharedPaletteUse.
  static BOOL IsSharedPaletteUsed();
};
