// The header of a top-down 32-bit picture, as the drawing stand-in's callers
// make DIB sections and blit pixels with it.
#pragma once

#include <wingdi.h>

// A w x h picture of 32-bit pixels (0x00RRGGBB), its first row on top.
inline BITMAPINFO GdiTopDown32Info(LONG w, LONG h) {
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = w;
  bmi.bmiHeader.biHeight = -h;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  bmi.bmiHeader.biCompression = BI_RGB;
  return bmi;
}
