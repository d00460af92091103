// Cutting a sheet into bands for banded printing.
#include <PrintBands.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

// Widens the source range to the sheet's proportions, then cuts sheet and range into matching
// horizontal bands from the top down. The result is cleared first, so a failed call leaves it
// empty.
bool NyxComputePrintBands(const RECT& device, const tagPAN_Rect& source, bool vector, NyxPrintBanding& out) {
  out = NyxPrintBanding{};
  const long w = (long)device.right - device.left, h = (long)device.bottom - device.top;
  tagPAN_Rect range = source;
  const double dx = range.max.x - range.min.x, dy = range.max.y - range.min.y;
  // Nothing to draw on an empty sheet or of an empty range.
  if (w <= 1 || h <= 1 || !(dx > 0) || !(dy > 0) || !std::isfinite(dx) || !std::isfinite(dy)) return false;
  // The smaller scale fits both directions, and the other side of the range grows. For a sheet of
  // 101 by 201 and a range of 10 by 10, sx is 10 and sy 20, so the height becomes 20.
  const double sx = (w - 1) / dx, sy = (h - 1) / dy, s = std::min(sx, sy);
  range.max.x = range.min.x + dx * sx / s;
  const double tall = dy * sy / s;
  // Vector sources have y pointing up, so max.y stays at the sheet's top and the extra height goes
  // below.
  if (vector) range.min.y = range.max.y - tall;
  else range.max.y = range.min.y + tall;

  const long band = std::max(1L, kNyxPrintBandPixels / w);
  // Rounds up: a height of 2500 in bands of 1000 gives 2 + 1 = 3, the last being 500 high.
  long count = std::labs(h / band) + (h % band ? 1 : 0);
  count = std::max(1L, count);
  const double bandWorld = (range.max.y - range.min.y) * band / h;
  out.width = (int)w;
  out.bandHeight = (int)std::min(band, h);
  out.range = range;
  out.bands.reserve((size_t)count);
  for (long i = 0; i < count; ++i) {
    const bool last = i == count - 1;
    NyxPrintBand b{range, {device.left, device.top + (LONG)(i * band), device.right, 0}};
    b.dest.bottom = last ? device.bottom : b.dest.top + (LONG)band;
    if (vector) {
      b.range.max.y = range.max.y - i * bandWorld;
      b.range.min.y = last ? range.min.y : b.range.max.y - bandWorld;
    } else {
      b.range.min.y = range.min.y + i * bandWorld;
      b.range.max.y = last ? range.max.y : b.range.min.y + bandWorld;
    }
    out.bands.push_back(b);
  }
  return true;
}
