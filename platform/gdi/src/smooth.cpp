// Anti-aliased output on 32-bit pixels: thin lines drawn by their pixels'
// shares (four pixels at a time, in tiles that stay in the processor's
// cache while the thread batches, large batches on helper threads too),
// other shapes by cairo, and the runs that keep both going over the shapes
// of one paint.
#include <cairo.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "internal.h"

namespace gdi {

namespace {

// Side of the square tiles a run's thin lines are drawn in (1 MB of pixels).
constexpr int kTile = 512;

// A thin line's segment (a polyline's segments share a group) or a single
// pixel set among them, in device coordinates of the target.
struct ThinItem {
  double x0, y0, x1, y1;
  float half;       // half the pen width
  uint32_t colour;  // the pixel value
  uint32_t group;
  bool pixel;
};

// A pixel's share of a line of a polyline: y * width + x and its alpha.
struct Share {
  uint32_t at;
  uint8_t alpha;
  bool operator<(const Share& o) const { return at != o.at ? at < o.at : alpha > o.alpha; }
};

inline uint32_t blendOver(uint32_t d, uint32_t s, uint32_t a) {
  if (a >= 255) return s;
  const uint32_t na = 255 - a;
  uint32_t rb = (s & 0xFF00FF) * a + (d & 0xFF00FF) * na + 0x800080;
  rb = ((rb + ((rb >> 8) & 0xFF00FF)) >> 8) & 0xFF00FF;
  uint32_t g = ((s >> 8) & 0xFF) * a + ((d >> 8) & 0xFF) * na + 0x80;
  g = ((g + (g >> 8)) >> 8) & 0xFF;
  return rb | (g << 8);
}

#if defined(__SSE2__)
// blendOver of four pixels with the colour (its channels in 16-bit lanes,
// twice) and four alphas (32-bit lanes); a pixel with alpha 0 keeps its
// value, fourth byte and all.
__attribute__((always_inline)) inline __m128i blendFour(__m128i d, __m128i colour16, __m128i alphas) {
  const __m128i zero = _mm_setzero_si128(), k255 = _mm_set1_epi16(255), k128 = _mm_set1_epi16(128);
  const __m128i dd = _mm_and_si128(d, _mm_set1_epi32(0xFFFFFF));
  const __m128i a16 = _mm_packs_epi32(alphas, alphas);
  const __m128i pairs = _mm_unpacklo_epi16(a16, a16);
  auto mix = [&](__m128i d16, __m128i a) {
    const __m128i x = _mm_add_epi16(
        _mm_add_epi16(_mm_mullo_epi16(colour16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(k255, a))), k128);
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
  };
  const __m128i r = _mm_packus_epi16(mix(_mm_unpacklo_epi8(dd, zero), _mm_unpacklo_epi32(pairs, pairs)),
                                     mix(_mm_unpackhi_epi8(dd, zero), _mm_unpackhi_epi32(pairs, pairs)));
  const __m128i keep = _mm_cmpeq_epi32(alphas, zero);
  return _mm_or_si128(_mm_and_si128(keep, d), _mm_andnot_si128(keep, r));
}
#endif

// floor and ceil without the library's calls (values well within a long).
inline long floorOf(double v) {
  const long f = long(v);
  return double(f) > v ? f - 1 : f;
}
inline long ceilOf(double v) {
  const long c = long(v);
  return double(c) < v ? c + 1 : c;
}

// A pixel's share of a line of width w is w/2 + 1/2 less its centre's
// distance from the segment (round ends: from the segment's nearest
// point), within 0..1: the pixel-exact line of an axis-parallel stroke
// through pixel centres, and on average the area a stroke of width w
// covers at any angle. Emits the pixels of the clip with a share, one at
// a time (emit(x, y, alpha)) or four at once across the major axis
// (four(x, y, alongY, alphas): the pixels from (x, y) on down a column when
// alongY, else along a row; some of the four may have a share of 0, which
// changes nothing).
template <class Emit, class Four>
void segmentShares(const ThinItem& s, const RECT& clip, Emit&& emit, Four&& four) {
  const double x0 = s.x0, y0 = s.y0, dx = s.x1 - s.x0, dy = s.y1 - s.y0, len2 = dx * dx + dy * dy;
  const double reach = double(s.half) + 0.5;
  const bool xMajor = std::fabs(dx) >= std::fabs(dy);
  // Along the major axis a, across it b.
  const double a0 = xMajor ? x0 : y0, a1 = xMajor ? s.x1 : s.y1, b0 = xMajor ? y0 : x0;
  const double da = xMajor ? dx : dy, db = xMajor ? dy : dx;
  const double slope = da != 0 ? db / da : 0;
  const double cosine = 1 / std::sqrt(1 + slope * slope);
  // Pixels with a share lie within span of the line across the major axis.
  const double span = reach / cosine;
  const double aLo = xMajor ? clip.left : clip.top, aHi = (xMajor ? clip.right : clip.bottom) - 1;
  const double bLo = xMajor ? clip.top : clip.left, bHi = (xMajor ? clip.bottom : clip.right) - 1;
  const double aMin = std::min(a0, a1), aMax = std::max(a0, a1);
  double from = std::max(aLo, std::floor(aMin - reach));
  double to = std::min(aHi, std::ceil(aMax + reach));
  // Only where the line comes near the clip across the major axis.
  if (slope != 0) {
    double u = a0 + (bLo - span - 1 - b0) / slope, v = a0 + (bHi + span + 1 - b0) / slope;
    if (u > v) std::swap(u, v);
    from = std::max(from, std::floor(u) - 1), to = std::min(to, std::ceil(v) + 1);
  } else if (b0 < bLo - span - 1 || b0 > bHi + span + 1) {
    return;
  }
  // Away from the ends the nearest point of the segment is the foot of the
  // perpendicular: the distance is the offset across times the cosine.
  const double inFrom = aMin + reach + 2, inTo = aMax - reach - 2;
  auto share = [&](double d, int x, int y) {
    const double v = reach - d;
    if (v <= 0) return;
    const int alpha = v >= 1 ? 255 : int(v * 255 + 0.5);
    if (alpha > 0) emit(x, y, uint8_t(alpha));
  };
  // The ends: the segment's nearest point found for each pixel.
  auto ends = [&](long a) {
    const double fa = double(a);
    const double u = da != 0 ? std::clamp((fa - a0) / da, 0.0, 1.0) : 0.0;
    const double bc = b0 + u * db;
    const long bFrom = std::max(long(bLo), floorOf(bc - span - 1));
    const long bTo = std::min(long(bHi), ceilOf(bc + span + 1));
    for (long b = bFrom; b <= bTo; ++b) {
      const double px = xMajor ? fa : double(b), py = xMajor ? double(b) : fa;
      double t = len2 > 0 ? ((px - x0) * dx + (py - y0) * dy) / len2 : 0.0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = px - (x0 + t * dx), ey = py - (y0 + t * dy);
      share(std::sqrt(ex * ex + ey * ey), int(xMajor ? a : b), int(xMajor ? b : a));
    }
  };
  const long first = long(from), last = long(to);
  const long inFirst = std::max(first, ceilOf(inFrom)), inLast = std::min(last, floorOf(inTo));
  if (inFirst > inLast) {
    for (long a = first; a <= last; ++a) ends(a);
    return;
  }
  for (long a = first; a < inFirst; ++a) ends(a);
  // |b - bl| < span: at most three pixels for a one-pixel pen. A span
  // under 2 keeps them among the four about bl; where those four are all
  // inside the clip their shares are worked out together (0 where a pixel
  // has none), in single precision: the loop's shares, give or take one
  // in 255.
#if defined(__SSE2__)
  const bool together = span < 2;
  const __m128 reachV = _mm_set1_ps(float(reach)), cosV = _mm_set1_ps(float(cosine)), signV = _mm_set1_ps(-0.0f);
  const __m128 zeroV = _mm_setzero_ps(), oneV = _mm_set1_ps(1.0f), k255 = _mm_set1_ps(255.0f),
               halfV = _mm_set1_ps(0.5f), offsets = _mm_setr_ps(-1.0f, 0.0f, 1.0f, 2.0f);
  // The four pixels' offsets across, less the line's (0 <= f < 1).
  auto sharesOf = [&](float f) {
    const __m128 d = _mm_mul_ps(_mm_andnot_ps(signV, _mm_sub_ps(offsets, _mm_set1_ps(f))), cosV);
    const __m128 v = _mm_min_ps(_mm_max_ps(_mm_sub_ps(reachV, d), zeroV), oneV);
    return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, k255), halfV));
  };
#else
  constexpr bool together = false;
#endif
  auto middle = [&](auto xm) {
    constexpr bool kX = decltype(xm)::value;
    double bl = b0 + (double(inFirst) - a0) * slope;
    for (long a = inFirst; a <= inLast; ++a, bl += slope) {
#if defined(__SSE2__)
      const long fb = floorOf(bl);
      if (together && fb - 1 >= long(bLo) && fb + 2 <= long(bHi)) {
        four(int(kX ? a : fb - 1), int(kX ? fb - 1 : a), kX, sharesOf(float(bl - double(fb))));
        continue;
      }
#endif
      const long bFrom = std::max(long(bLo), floorOf(bl - span) + 1);
      const long bTo = std::min(long(bHi), ceilOf(bl + span) - 1);
      for (long b = bFrom; b <= bTo; ++b) share(std::fabs(double(b) - bl) * cosine, int(kX ? a : b), int(kX ? b : a));
    }
  };
  if (xMajor) middle(std::true_type{});
  else middle(std::false_type{});
  for (long a = inLast + 1; a <= last; ++a) ends(a);
}

// Draws the items (indices into items, in order) within the clip. A
// polyline's pixels take the largest share any of its segments gives
// them, so that corners and the chords of curves are not darkened where
// segments meet.
template <class Index>
void drawThin(Bitmap& t, const RECT& clip, const ThinItem* items, const Index* order, size_t n) {
  thread_local std::vector<Share> shares;
  const uint32_t width = uint32_t(t.width);
  // Pixel (x, y) is base[y * rowStep + x] (kept apart from the bitmap's
  // fields, which the pixel writes might otherwise be taken to change).
  uint32_t* const base = reinterpret_cast<uint32_t*>(t.row(0));
  const ptrdiff_t rowStep = (t.bottomUp ? -1 : 1) * ptrdiff_t(t.stride / 4);
  auto pixel = [base, rowStep](int x, int y) { return base + ptrdiff_t(y) * rowStep + x; };
  for (size_t i = 0; i < n;) {
    const ThinItem& s = items[order[i]];
    if (s.pixel) {
      const int x = int(s.x0), y = int(s.y0);
      if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) *pixel(x, y) = s.colour;
      ++i;
      continue;
    }
    size_t end = i + 1;
    while (end < n && !items[order[end]].pixel && items[order[end]].group == s.group) ++end;
    if (end == i + 1) {
      // One segment gives each pixel one share: drawn as found.
#if defined(__SSE2__)
      const __m128i colour16 = _mm_unpacklo_epi8(_mm_set1_epi32(int(s.colour)), _mm_setzero_si128());
#endif
      segmentShares(
          s, clip,
          [&](int x, int y, uint8_t alpha) {
            uint32_t* p = pixel(x, y);
            *p = blendOver(*p & 0xFFFFFF, s.colour, alpha);
          },
          [&](int x, int y, bool alongY, auto alphas) __attribute__((always_inline)) {
#if defined(__SSE2__)
            uint32_t* p = pixel(x, y);
            if (!alongY) {
              __m128i* q = reinterpret_cast<__m128i*>(p);
              _mm_storeu_si128(q, blendFour(_mm_loadu_si128(q), colour16, alphas));
              return;
            }
            const ptrdiff_t r = rowStep;
            const __m128i v = blendFour(_mm_set_epi32(int(p[3 * r]), int(p[2 * r]), int(p[r]), int(p[0])), colour16,
                                        alphas);
            p[0] = uint32_t(_mm_cvtsi128_si32(v));
            p[r] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 1)));
            p[2 * r] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 2)));
            p[3 * r] = uint32_t(_mm_cvtsi128_si32(_mm_shuffle_epi32(v, 3)));
#endif
          });
    } else {
      shares.clear();
      for (size_t j = i; j < end; ++j)
        segmentShares(
            items[order[j]], clip,
            [&](int x, int y, uint8_t alpha) { shares.push_back({uint32_t(y) * width + uint32_t(x), alpha}); },
            [&](int x, int y, bool alongY, auto alphas) {
              alignas(16) int32_t a[4];
              std::memcpy(a, &alphas, sizeof a);
              for (int k = 0; k < 4; ++k)
                if (a[k] > 0)
                  shares.push_back({uint32_t(alongY ? y + k : y) * width + uint32_t(alongY ? x : x + k), uint8_t(a[k])});
            });
      std::sort(shares.begin(), shares.end());
      for (size_t k = 0; k < shares.size(); ++k) {
        if (k > 0 && shares[k].at == shares[k - 1].at) continue;  // a smaller share of the same pixel
        uint32_t* p = pixel(int(shares[k].at % width), int(shares[k].at / width));
        *p = blendOver(*p & 0xFFFFFF, s.colour, shares[k].alpha);
      }
    }
    i = end;
  }
}

// Steps of thin lines (along their major axes) worth a helper thread.
constexpr double kStepsForHelpers = 400000;

// Many items are cut by tiles: each tile draws the items that come near
// it, in order, so that later lines still cover earlier ones. Tiles hold
// pixels of their own, so a large batch of lines is drawn on helper
// threads too, a tile at a time each.
void drawThinTiled(Bitmap& t, const RECT& clip, const std::vector<ThinItem>& items) {
  if (items.empty() || clip.right <= clip.left || clip.bottom <= clip.top) return;
  thread_local std::vector<uint32_t> all;
  const int alone = (clip.right - clip.left + kTile - 1) / kTile * ((clip.bottom - clip.top + kTile - 1) / kTile);
  if (items.size() < 64 || alone == 1) {
    all.resize(items.size());
    for (size_t i = 0; i < items.size(); ++i) all[i] = uint32_t(i);
    drawThin(t, clip, items.data(), all.data(), all.size());
    return;
  }
  double steps = 0;
  for (const ThinItem& s : items) steps += std::max(std::fabs(s.x1 - s.x0), std::fabs(s.y1 - s.y0));
  const int helpers = steps >= kStepsForHelpers ? takeHelpers(3) : 0;
  // Shared out, the tiles are smaller, so that the threads finish together.
  const int side = helpers > 0 ? kTile / 2 : kTile;
  const int tilesX = (clip.right - clip.left + side - 1) / side, tilesY = (clip.bottom - clip.top + side - 1) / side;
  thread_local std::vector<std::vector<uint32_t>> bins;
  if (bins.size() < size_t(tilesX) * tilesY) bins.resize(size_t(tilesX) * tilesY);
  for (size_t i = 0; i < items.size(); ++i) {
    const ThinItem& s = items[i];
    const double reach = s.pixel ? 0.0 : double(s.half) + 2.0;
    const double l = std::min(s.x0, s.x1) - reach - clip.left, r = std::max(s.x0, s.x1) + reach - clip.left;
    const double tp = std::min(s.y0, s.y1) - reach - clip.top, b = std::max(s.y0, s.y1) + reach - clip.top;
    const int tx0 = std::max(0, int(std::floor(l / side))), tx1 = std::min(tilesX - 1, int(std::floor(r / side)));
    const int ty0 = std::max(0, int(std::floor(tp / side))), ty1 = std::min(tilesY - 1, int(std::floor(b / side)));
    for (int ty = ty0; ty <= ty1; ++ty)
      for (int tx = tx0; tx <= tx1; ++tx) bins[size_t(ty) * tilesX + tx].push_back(uint32_t(i));
  }
  std::vector<std::vector<uint32_t>>& tileItems = bins;
  std::atomic<int> next{0};
  auto work = [&] {
    for (int k; (k = next.fetch_add(1)) < tilesX * tilesY;) {
      std::vector<uint32_t>& bin = tileItems[size_t(k)];
      if (bin.empty()) continue;
      const int tx = k % tilesX, ty = k / tilesX;
      RECT tile{clip.left + tx * side, clip.top + ty * side, std::min<LONG>(clip.right, clip.left + (tx + 1) * side),
                std::min<LONG>(clip.bottom, clip.top + (ty + 1) * side)};
      drawThin(t, tile, items.data(), bin.data(), bin.size());
      bin.clear();
    }
  };
  std::vector<std::thread> threads;
  for (int h = 0; h < helpers; ++h) {
    try {
      threads.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // no thread to be had: this one draws the rest
    }
  }
  work();
  for (std::thread& th : threads) th.join();
  if (helpers > 0) giveBackHelpers(helpers);
}

bool sameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Rows of bottom-up bitmaps run upwards in memory: cairo draws through a flip.
void flipFor(cairo_t* cr, const Bitmap& t) {
  if (!t.bottomUp) return;
  cairo_matrix_t flip;
  cairo_matrix_init(&flip, 1, 0, 0, -1, 0, t.height);
  cairo_transform(cr, &flip);
}

// Cairo sets the fourth byte of the pixels it composes; ours is 0.
void clearFourthByte(Bitmap& t, const std::vector<RECT>& rects, const RECT& within) {
  for (const RECT& c : rects) {
    const LONG l = std::max(c.left, within.left), r = std::min(c.right, within.right);
    const LONG top = std::max(c.top, within.top), b = std::min(c.bottom, within.bottom);
    for (LONG y = top; y < b; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(t.row(y));
      for (LONG x = l; x < r; ++x) row[x] &= 0xFFFFFF;
    }
  }
}

// Shapes drawn at once go through a context kept, per thread, for the last
// bitmap the thread drew on.
struct SmoothContext {
  cairo_t* cr = nullptr;
  const uint8_t* bits = nullptr;
  int w = 0, h = 0, stride = 0;
  ~SmoothContext() {
    if (cr) cairo_destroy(cr);
  }
};

cairo_t* smoothContext(const Bitmap& t) {
  thread_local SmoothContext c;
  if (c.cr && (c.bits != t.bits || c.w != t.width || c.h != t.height || c.stride != t.stride)) {
    cairo_destroy(c.cr);
    c.cr = nullptr;
  }
  if (!c.cr) {
    cairo_surface_t* s = cairo_image_surface_create_for_data(t.bits, CAIRO_FORMAT_RGB24, t.width, t.height, t.stride);
    c.cr = cairo_create(s);
    cairo_surface_destroy(s);  // the context holds it
    c.bits = t.bits, c.w = t.width, c.h = t.height, c.stride = t.stride;
  }
  return c.cr;
}

}  // namespace

// A run of anti-aliased shapes on one bitmap with one clip while the
// thread batches: thin lines and pixels wait in order and are drawn in
// tiles; cairo draws the other shapes through one context clipped once
// (the waiting lines drawn before each), and the fourth byte of what cairo
// drew (within dirty) is cleared once, at the end.
struct SmoothRun {
  std::shared_ptr<Bitmap> target;
  std::vector<RECT> clip;
  std::vector<ThinItem> thin;
  uint32_t groups = 0;
  cairo_t* cr = nullptr;
  RECT dirty{0, 0, 0, 0};
};

namespace {

void drawWaitingLines(SmoothRun& run) {
  if (run.thin.empty()) return;
  if (run.clip.size() == 1) drawThinTiled(*run.target, run.clip[0], run.thin);
  run.thin.clear();
}

cairo_t* runContext(SmoothRun& run) {
  drawWaitingLines(run);
  if (run.cr) return run.cr;
  const Bitmap& t = *run.target;
  cairo_surface_t* s = cairo_image_surface_create_for_data(t.bits, CAIRO_FORMAT_RGB24, t.width, t.height, t.stride);
  run.cr = cairo_create(s);
  cairo_surface_destroy(s);  // the context holds it
  cairo_save(run.cr);
  flipFor(run.cr, t);
  for (const RECT& r : run.clip) cairo_rectangle(run.cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
  cairo_clip(run.cr);
  cairo_set_antialias(run.cr, CAIRO_ANTIALIAS_GRAY);
  return run.cr;
}

}  // namespace

SmoothRun* beginSmoothRun(const std::shared_ptr<Bitmap>& t, const std::vector<RECT>& clip) {
  auto* run = new SmoothRun;
  run->target = t;
  run->clip = clip;
  return run;
}

bool sameSmoothRun(const SmoothRun& run, const std::shared_ptr<Bitmap>& t, const std::vector<RECT>& clip) {
  if (run.target != t || run.clip.size() != clip.size()) return false;
  for (size_t i = 0; i < clip.size(); ++i)
    if (!sameRect(run.clip[i], clip[i])) return false;
  return true;
}

bool smoothRunPixel(SmoothRun& run, const RECT& clip, int x, int y, uint32_t value) {
  if (run.clip.size() != 1 || !sameRect(run.clip[0], clip)) return false;
  if (run.thin.empty()) {
    // Nothing waits before it: set now.
    *(reinterpret_cast<uint32_t*>(run.target->row(y)) + x) = value;
    return true;
  }
  run.thin.push_back({double(x), double(y), double(x), double(y), 0.0f, value, 0, true});
  return true;
}

void endSmoothRun(SmoothRun* run) {
  drawWaitingLines(*run);
  if (run->cr) {
    cairo_restore(run->cr);
    cairo_surface_flush(cairo_get_target(run->cr));
    cairo_destroy(run->cr);
    clearFourthByte(*run->target, run->clip, run->dirty);
  }
  delete run;
}

bool smoothThinStroke(DC& dc, const std::vector<Poly>& outline, const std::vector<bool>& closed, const Pen& pen,
                      double w) {
  auto t = dc.target();
  if (!t || t->bpp != 32 || w > 1.5) return false;
  RECT clip;
  if (!singleClipRect(dc, *t, {0, 0, t->width, t->height}, clip)) return false;
  if (clip.left >= clip.right || clip.top >= clip.bottom) return true;
  thread_local std::vector<RECT> one(1);
  one[0] = clip;
  SmoothRun* run = openSmoothRun(t, one);
  thread_local std::vector<ThinItem> now;
  std::vector<ThinItem>& items = run ? run->thin : now;
  uint32_t group = run ? run->groups++ : 0;
  const uint32_t colour = t->nativeOf(penColor(dc, pen)) & 0xFFFFFF;
  const float half = float(w / 2);
  const double ox = dc.origin.x, oy = dc.origin.y;
  for (size_t k = 0; k < outline.size(); ++k, group = run ? run->groups++ : group + 1) {
    const Poly& p = outline[k];
    if (p.empty()) continue;
    const bool shut = k < closed.size() && closed[k] && p.size() > 2;
    const size_t segments = p.size() == 1 ? 1 : shut ? p.size() : p.size() - 1;
    for (size_t i = 0; i < segments; ++i) {
      const auto& a = p[i];
      const auto& b = p[(i + 1) % p.size()];
      items.push_back({a.first + ox, a.second + oy, b.first + ox, b.second + oy, half, colour, group, false});
    }
  }
  if (!run) {
    flushStrokeBatch();
    drawThinTiled(*t, clip, now);
    now.clear();
  }
  return true;
}

bool smoothOutput(DC& dc, const std::vector<Poly>& fill, const std::vector<Poly>& outline,
                  const std::vector<bool>& closed, const Brush* brush, const Pen* pen) {
  auto t = dc.target();
  const bool stroke = pen && pen->kindBits() != PS_NULL && !outline.empty();
  const bool filling = brush && brush->style != BS_NULL && !fill.empty();
  if (!t || t->bpp != 32 || dc.s.rop2 != R2_COPYPEN) return false;
  if (stroke && pen->kindBits() != PS_SOLID && pen->kindBits() != PS_INSIDEFRAME) return false;
  if (filling && brush->style != BS_SOLID) return false;
  if (!stroke && !filling) return true;
  double w = stroke ? penDeviceWidth(dc, *pen) : 0;
  // Lines reaching far outside the bitmap (rays, construction lines) are
  // cut by the exact rules: cairo's stroker loses them out there.
  constexpr double kFar = 1 << 15;
  auto near = [](const std::vector<Poly>& polys) {
    for (const Poly& p : polys)
      for (const auto& pt : p)
        if (!(std::fabs(pt.first) < kFar && std::fabs(pt.second) < kFar)) return false;
    return true;
  };
  if (!near(fill) || !near(outline)) return false;
  DWORD cap = stroke ? pen->style & PS_ENDCAP_MASK : 0, join = stroke ? pen->style & PS_JOIN_MASK : 0;
  bool geometric = stroke && (pen->style & PS_TYPE_MASK) == PS_GEOMETRIC;
  // Thin lines of round ends and corners (cosmetic pens) are drawn here.
  if (stroke && !filling && !geometric && smoothThinStroke(dc, outline, closed, *pen, w)) return true;
  RECT box;
  std::vector<Poly> all = fill;
  all.insert(all.end(), outline.begin(), outline.end());
  if (!strokeBox(dc, *t, all, w, box)) return true;
  std::vector<RECT> rects = clipRects(dc, box);
  if (rects.empty()) return true;
  // A shape joins the thread's run of shapes when its box holds all it
  // draws: not a mitred corner, which may reach past it.
  SmoothRun* run = nullptr;
  if (!(geometric && join == PS_JOIN_MITER)) {
    std::vector<RECT> clip;
    RECT one;
    if (singleClipRect(dc, *t, {0, 0, t->width, t->height}, one)) {
      if (one.left < one.right && one.top < one.bottom) clip.push_back(one);
    } else {
      clip = clipRects(dc, {0, 0, t->width, t->height});
    }
    run = openSmoothRun(t, clip);
  }
  cairo_t* cr = nullptr;
  cairo_surface_t* s = nullptr;
  if (run) {
    cr = runContext(*run);
    RECT& d = run->dirty;
    if (d.left >= d.right || d.top >= d.bottom) d = box;
    else
      d = {std::min(d.left, box.left), std::min(d.top, box.top), std::max(d.right, box.right),
           std::max(d.bottom, box.bottom)};
  } else {
    flushStrokeBatch();
    cr = smoothContext(*t);
    s = cairo_get_target(cr);
    cairo_surface_mark_dirty_rectangle(s, box.left, t->bottomUp ? t->height - box.bottom : box.top,
                                       box.right - box.left, box.bottom - box.top);
    cairo_save(cr);
    flipFor(cr, *t);
    for (const RECT& r : rects) cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
  }
  auto path = [&](const std::vector<Poly>& polys, double off, const std::vector<bool>* shut) {
    cairo_new_path(cr);
    for (size_t k = 0; k < polys.size(); ++k) {
      const Poly& p = polys[k];
      if (p.empty()) continue;
      cairo_move_to(cr, p[0].first + dc.origin.x + off, p[0].second + dc.origin.y + off);
      for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first + dc.origin.x + off, p[i].second + dc.origin.y + off);
      if (!shut || (k < shut->size() && (*shut)[k])) cairo_close_path(cr);
    }
  };
  auto colour = [&](COLORREF c) {
    cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  };
  if (filling) {
    path(fill, 0, nullptr);
    cairo_set_fill_rule(cr, dc.s.fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    colour(brushColor(dc, *brush));
    cairo_fill(cr);
  }
  if (stroke) {
    path(outline, 0.5, &closed);
    cairo_set_line_width(cr, w);
    cairo_set_line_cap(cr, !geometric || cap == PS_ENDCAP_ROUND ? CAIRO_LINE_CAP_ROUND
                           : cap == PS_ENDCAP_SQUARE            ? CAIRO_LINE_CAP_SQUARE
                                                                : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, !geometric || join == PS_JOIN_ROUND ? CAIRO_LINE_JOIN_ROUND
                            : join == PS_JOIN_BEVEL             ? CAIRO_LINE_JOIN_BEVEL
                                                                : CAIRO_LINE_JOIN_MITER);
    colour(penColor(dc, *pen));
    cairo_stroke(cr);
  }
  if (run) return true;
  cairo_restore(cr);
  cairo_surface_flush(s);
  clearFourthByte(*t, rects, box);
  return true;
}

// Helper threads the process may draw or write on at once, beside the
// threads that ask: a few, and fewer than the processors it may run on.
static std::atomic<int>& spareHelpers() {
  static std::atomic<int> spare{[] {
    cpu_set_t set;
    const int processors = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                                        : int(std::thread::hardware_concurrency());
    return std::clamp(processors - 1, 0, 3);
  }()};
  return spare;
}

int takeHelpers(int want) {
  std::atomic<int>& spare = spareHelpers();
  int have = spare.load();
  while (have > 0 && !spare.compare_exchange_weak(have, have - std::min(have, want))) {
  }
  return have > 0 ? std::min(have, want) : 0;
}

void giveBackHelpers(int count) {
  if (count > 0) spareHelpers() += count;
}

}  // namespace gdi
