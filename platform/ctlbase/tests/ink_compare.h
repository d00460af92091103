// Picture comparison for tests: ink of one raster without like ink near it in another.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "ctlbase/document.h"

namespace inkcmp {

// Colours within 160 summed channel steps of each other count as like.
inline bool Like(uint32_t p, uint32_t q) {
  int d = 0;
  for (int s = 0; s < 24; s += 8) d += std::abs(int((p >> s) & 0xFF) - int((q >> s) & 0xFF));
  return d < 160;
}

// Counts the pixels of `a` that are ink (by `ink`) and have no ink within a
// pixel in `b` that `like` accepts; `total` gets the ink of `a`.
template <class Ink, class LikeFn>
int Misses(const ctlbase::Raster& a, const ctlbase::Raster& b, int& total, Ink ink, LikeFn like) {
  int miss = 0;
  total = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      uint32_t p = a.pixels[size_t(y) * a.width + x];
      if (!ink(p)) continue;
      ++total;
      bool found = false;
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dx = -1; dx <= 1 && !found; ++dx) {
          int xx = x + dx, yy = y + dy;
          if (xx < 0 || yy < 0 || xx >= b.width || yy >= b.height) continue;
          uint32_t q = b.pixels[size_t(yy) * b.width + xx];
          found = ink(q) && like(p, q);
        }
      if (!found) ++miss;
    }
  return miss;
}

}  // namespace inkcmp
