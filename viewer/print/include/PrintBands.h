// Banded printing of a sheet: the sheet's rectangle cut into horizontal
// bands of about one megapixel, each with the part of the document range
// it shows, so that no page-sized bitmap is ever needed.
#pragma once

#include <windows.h>

#include <ctlbase/panrecords.h>

#include <vector>

// Pixels of one band bitmap at most (8 bits each).
constexpr int kNyxPrintBandPixels = 1048576;

struct NyxPrintBand {
  tagPAN_Rect range;  // the document range the band shows
  RECT dest;          // where the band goes on the sheet, device units
};

struct NyxPrintBanding {
  int width = 0;        // bitmap width in pixels
  int bandHeight = 0;   // bitmap height in pixels (the last band may be lower)
  tagPAN_Rect range{};  // the sheet's range stretched to the rectangle's aspect
  std::vector<NyxPrintBand> bands;
};

// Cuts the sheet's device rectangle and document range into bands. Vector
// documents (y up) are cut from the range's top downward, the others from
// its bottom upward. An empty rectangle or range gives no bands (false).
bool NyxComputePrintBands(const RECT& device, const tagPAN_Rect& range, bool vector, NyxPrintBanding& out);
