// The sixteen icon pictures (64 x 64, 16 colours) that stand for files that
// get no image, and the table that picks one from a document kind and the
// engine's format name.
#pragma once

#include <cstdint>

#include <windows.h>
#include <wingdi.h>

namespace thumb {

constexpr uint32_t kFirstIcon = 505;
constexpr uint32_t kLastIcon = 520;

// The picture of an icon code as a 4-bit bitmap; null for other codes.
HBITMAP LoadIconBitmap(uint32_t code);
// The first row of the icon table for the kind whose text begins the format
// name; 0 when none.
uint32_t IconForFormat(int kind, const char* formatName);

}  // namespace thumb
