// Pixel output: coverage masks composed with raster operations, brushes,
// polygon fills, pen strokes and block transfers on the DC's own pixels.
#include <cairo.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "internal.h"

namespace gdi {

// A pen marked dcPen takes its colour from the DC state at drawing time, so a change of dcPenColor
// shows in the next stroke without a new pen.
COLORREF penColor(const DC& dc, const Pen& pen) {
  return resolveColor(dc, pen.dcPen ? dc.s.dcPenColor : pen.color);
}

COLORREF brushColor(const DC& dc, const Brush& b) {
  return resolveColor(dc, b.dcBrush ? dc.s.dcBrushColor : b.color);
}

// Gives the stroke width in device pixels, never below 1. An extended pen that is not geometric is
// always 1 wide, and so is any width of 1 or less, whatever the scale. Other widths scale by the
// horizontal factor alone: width 3 gives 6 at a scale of 2, and 1 at a scale of 0.1.
double penDeviceWidth(const DC& dc, const Pen& pen) {
  if ((pen.style & PS_TYPE_MASK) != PS_GEOMETRIC && pen.ext) return 1;
  if (pen.width <= 1) return 1;
  Xform x = xformOf(dc.s);
  return std::max(1.0, pen.width * std::fabs(x.sx));
}

// The general per-pixel path: `source` is asked in device pixels and may return false to leave a
// pixel as it is. With blendPartial set, coverage acts as opacity and r2 is ignored; without it,
// any nonzero coverage counts as full and r2 combines the value with the destination.
void compose(DC& dc, const Mask& m, const std::function<bool(int, int, uint32_t&)>& source, int r2,
             bool blendPartial) {
  auto t = dc.target();
  if (!t || m.w <= 0 || m.h <= 0) return;
  RECT bounds{m.x0, m.y0, m.x0 + m.w, m.y0 + m.h};
  uint32_t vm = t->valueMask();
  for (const RECT& r : clipRects(dc, bounds)) {
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        uint8_t a = m.at(x, y);
        if (!a) continue;
        uint32_t v;
        if (!source(x, y, v)) continue;
        uint32_t d = t->get(x, y);
        if (blendPartial && a < 255) {
          if (t->bpp >= 16) {
            COLORREF c = t->colorOf(v), b = t->colorOf(d);
            // Weighted mean with rounding; 127 is half the divisor. For a = 128, source 255 and
            // destination 0 this gives (32640 + 127) / 255 = 128.
            auto mix = [a](int s, int dd) { return (s * a + dd * (255 - a) + 127) / 255; };
            t->set(x, y,
                   t->nativeOf(RGB(mix(GetRValue(c), GetRValue(b)), mix(GetGValue(c), GetGValue(b)),
                                   mix(GetBValue(c), GetBValue(b)))));
            continue;
          }
          // Below 16 bits per pixel no mixed colour is computed; coverage is cut at one half, so
          // the pixel takes either the full value or nothing.
          if (a < 128) continue;
        }
        // The value mask keeps only the bits that belong to a pixel: inverting operations set bits
        // across the whole 32-bit word.
        t->set(x, y, (blendPartial ? v : rop2(r2, v, d)) & vm);
      }
  }
}

// Composes coverage with one colour value: the common case of solid pens
// and brushes, without a call per pixel.
static void composeValue(DC& dc, const Mask& m, uint32_t v, int r2) {
  auto t = dc.target();
  if (!t || m.w <= 0 || m.h <= 0) return;
  uint32_t vm = t->valueMask();
  for (const RECT& r : clipRects(dc, {m.x0, m.y0, m.x0 + m.w, m.y0 + m.h}))
    for (int y = r.top; y < r.bottom; ++y) {
      // Points at the mask row for y, which is then indexed by x - m.x0 without a range test. The
      // rectangles from clipRects must therefore stay inside the bounds passed to it.
      const uint8_t* a = m.a.data() + (size_t)(y - m.y0) * m.w;
      // A plain copy into 32-bit pixels needs neither the old value nor the raster operation, so
      // it writes the words of the row directly.
      if (t->bpp == 32 && r2 == R2_COPYPEN) {
        uint32_t* row = reinterpret_cast<uint32_t*>(t->row(y));
        for (int x = r.left; x < r.right; ++x)
          if (a[x - m.x0]) row[x] = v;
        continue;
      }
      for (int x = r.left; x < r.right; ++x)
        if (a[x - m.x0]) t->set(x, y, rop2(r2, v, t->get(x, y)) & vm);
    }
}

// Tells whether a cell of the 8 by 8 hatch tile belongs to a line. Both coordinates must already
// be reduced to 0..7; HS_BDIAGONAL, for instance, sets x = 7 in row 0 and x = 0 in row 7.
static bool hatchBit(int hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 0;
    case HS_VERTICAL: return x == 0;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x == 7 - y;
    case HS_CROSS: return x == 0 || y == 0;
    case HS_DIAGCROSS: return x == y || x == 7 - y;
    default: return false;
  }
}

static int posMod(int a, int m) {
  // The remainder takes the sign of a, so pixels left of or above the brush origin need the
  // correction: -3 modulo 8 is -3 here and becomes 5. m must be positive.
  int r = a % m;
  return r < 0 ? r + m : r;
}

// Builds the function that yields the brush value for a device pixel. False means there is nothing
// to paint with: no brush, no target or a null brush. Colours and origin are read once, here, and
// captured by value, so the function does not follow later changes of the DC state. A pattern
// brush without a usable pattern falls through to the single colour at the end.
bool brushSource(DC& dc, const Brush* b, std::function<bool(int, int, uint32_t&)>& out) {
  auto t = dc.target();
  if (!b || !t || b->style == BS_NULL) return false;
  // The source is called with device pixels, so the brush origin has to include the DC's own
  // origin; otherwise the tile would shift against the drawing.
  int ox = dc.origin.x + dc.s.brushOrg.x, oy = dc.origin.y + dc.s.brushOrg.y;
  if (b->style == BS_HATCHED) {
    uint32_t fg = t->nativeOf(brushColor(dc, *b)), bg = t->nativeOf(resolveColor(dc, dc.s.bkColor));
    bool opaque = dc.s.bkMode == OPAQUE;
    int hatch = b->hatch;
    out = [=](int x, int y, uint32_t& v) {
      if (hatchBit(hatch, posMod(x - ox, 8), posMod(y - oy, 8))) {
        v = fg;
        return true;
      }
      // Gaps between hatch lines return false in transparent mode, which makes compose skip the
      // pixel.
      v = bg;
      return opaque;
    };
    return true;
  }
  if ((b->style == BS_PATTERN || b->style == BS_DIBPATTERN) && b->pattern && b->pattern->width > 0 &&
      b->pattern->height > 0) {
    auto p = b->pattern;
    bool mono = p->monochrome();
    uint32_t fg = t->nativeOf(resolveColor(dc, dc.s.textColor)), bg = t->nativeOf(resolveColor(dc, dc.s.bkColor));
    // Raw pixel values may be taken over only if depth and colour table both match; otherwise the
    // same index could mean another colour.
    bool same = p->bpp == t->bpp && p->table == t->table;
    out = [=](int x, int y, uint32_t& v) {
      uint32_t pv = p->get(posMod(x - ox, p->width), posMod(y - oy, p->height));
      // In a monochrome pattern a set bit takes the background colour and a clear bit the text
      // colour, the same rule that convertPixel applies to monochrome sources.
      v = mono ? (pv ? bg : fg) : same ? pv : t->nativeOf(p->colorOf(pv));
      return true;
    };
    return true;
  }
  uint32_t c = t->nativeOf(brushColor(dc, *b));
  out = [c](int, int, uint32_t& v) {
    v = c;
    return true;
  };
  return true;
}

// Fills by turning the polygons into a region, the region into a mask and the mask into pixels.
// `exclude` is coverage in the same device coordinates whose pixels are left out of the fill.
// Sparse stroke masks keep their pixels in point lists, so StrokeMasks::densify has to run before
// such a mask can serve here.
void rasterFillPolys(DC& dc, const std::vector<Poly>& polys, int fillMode, const Brush* brush, Mask* exclude) {
  std::function<bool(int, int, uint32_t&)> src;
  if (!brushSource(dc, brush, src)) return;
  std::vector<Poly> shifted = polys;
  for (auto& p : shifted)
    for (auto& pt : p) pt.first += dc.origin.x, pt.second += dc.origin.y;
  auto t = dc.target();
  // Limiting the scan to the bitmap's rows keeps the work bounded for polygons that reach far
  // above or below it.
  Rgn r = Rgn::polygons(shifted, fillMode, 0, t->height);
  if (r.empty()) return;
  RECT b = r.box();
  // The horizontal extent was not limited by the scan, so the box is cut here before it sets the
  // size of the mask.
  b.left = std::max<LONG>(b.left, 0), b.top = std::max<LONG>(b.top, 0);
  b.right = std::min<LONG>(b.right, t->width), b.bottom = std::min<LONG>(b.bottom, t->height);
  if (b.left >= b.right || b.top >= b.bottom) return;
  Mask m;
  m.init(b.left, b.top, b.right - b.left, b.bottom - b.top);
  for (auto& rc : r.rects())
    for (int y = std::max<LONG>(rc.top, b.top); y < std::min<LONG>(rc.bottom, b.bottom); ++y)
      for (int x = std::max<LONG>(rc.left, b.left); x < std::min<LONG>(rc.right, b.right); ++x) m.put(x, y);
  if (exclude && exclude->w > 0)
    for (int y = exclude->y0; y < exclude->y0 + exclude->h; ++y)
      for (int x = exclude->x0; x < exclude->x0 + exclude->w; ++x)
        if (exclude->at(x, y) && x >= m.x0 && y >= m.y0 && x < m.x0 + m.w && y < m.y0 + m.h) m.put(x, y, 0);
  // The source built above served here only to reject null brushes; one constant value can go
  // through the faster composeValue.
  if (brush->style == BS_SOLID)
    composeValue(dc, m, t->nativeOf(brushColor(dc, *brush)), dc.s.rop2);
  else
    compose(dc, m, src, dc.s.rop2, false);
}

// Dash patterns of one-pixel pens, in pixels: on, off, on, off ...
static std::vector<int> stylePattern(int style) {
  switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    case PS_ALTERNATE: return {1, 1};
    // An empty pattern adds up to a period of 0, which the plotting code and clipSegment both take
    // as an unbroken line.
    default: return {};
  }
}

// Finds the part u0..u1 of the segment a + u * d that lies in the box, borders included. Each side
// either raises the entry u0 or lowers the exit u1. With ax = -10, dx = 20, l = 0 and r = 5, the
// left side gives u0 = 10 / 20 = 0.5 and the right side u1 = 15 / 20 = 0.75. When it returns
// false, u0 and u1 may be half updated.
bool segmentInBox(double ax, double ay, double dx, double dy, double l, double t, double r, double b, double& u0,
                  double& u1) {
  u0 = 0, u1 = 1;
  auto edge = [&](double p, double q) {
    // The segment runs parallel to this side, so there is no crossing to divide for; it only
    // matters whether it lies on the inner side.
    if (p == 0) return q >= 0;
    double u = q / p;
    if (p < 0) {
      if (u > u1) return false;
      u0 = std::max(u0, u);
    } else {
      if (u < u0) return false;
      u1 = std::min(u1, u);
    }
    return true;
  };
  return edge(-dx, ax - l) && edge(dx, r - ax) && edge(-dy, ay - t) && edge(dy, b - ay) && u0 <= u1;
}

// Cuts the segment to the box (parametric clipping). False when nothing is
// left; `cutEnd` tells that the end point moved (it is then drawn).
static bool clipSegment(double& ax, double& ay, double& bx, double& by, double l, double t, double r, double b,
                        bool& cutEnd, int& stylePos, int styleTotal) {
  cutEnd = false;
  // Segments wholly inside keep their exact end points and leave the style position alone.
  if (ax >= l && ax <= r && ay >= t && ay <= b && bx >= l && bx <= r && by >= t && by <= b) return true;
  double dx = bx - ax, dy = by - ay, u0, u1;
  if (!segmentInBox(ax, ay, dx, dy, l, t, r, b, u0, u1)) return false;
  // The plotting loop takes one step per pixel of the longer axis, so this is the pixel count of
  // the segment. From x = -1000 to 1000 with the box starting at 0, u0 is 0.5 and 1000 pixels are
  // skipped; with a period of 24 the style moves on by 16. Reducing before the cast keeps the
  // number in int range.
  double len = std::max(std::fabs(dx), std::fabs(dy));
  // The style runs on by the length cut off, taken modulo its period.
  if (styleTotal) stylePos = (stylePos + (int)std::fmod(std::round(u0 * len), styleTotal)) % styleTotal;
  // The new end is computed before ax and ay change, because both cuts are measured from the
  // original start.
  double nbx = ax + u1 * dx, nby = ay + u1 * dy;
  ax += u0 * dx, ay += u0 * dy;
  cutEnd = u1 < 1;
  bx = nbx, by = nby;
  return true;
}

// Finds the device box that a stroke of width w can touch, cut to the bitmap. It returns false if
// there are no points or nothing falls on the bitmap. For x from 10 to 20, w = 1 and origin 0, the
// padding is 3 and the box runs from 7 to 24.
bool strokeBox(const DC& dc, const Bitmap& t, const std::vector<Poly>& polys, double w, RECT& box) {
  double minx = 1e300, miny = 1e300, maxx = -1e300, maxy = -1e300;
  for (auto& p : polys)
    for (auto& pt : p) {
      minx = std::min(minx, pt.first), maxx = std::max(maxx, pt.first);
      miny = std::min(miny, pt.second), maxy = std::max(maxy, pt.second);
    }
  // The start values are still crossed only when no point was seen.
  if (minx > maxx) return false;
  // In 64 bits: points and pen widths come from outside values.
  const int64_t pad = coordOf(std::ceil(w)) + 2;
  box.left = clampCoord(std::max<int64_t>(0, (int64_t)coordOf(std::floor(minx)) + dc.origin.x - pad));
  box.top = clampCoord(std::max<int64_t>(0, (int64_t)coordOf(std::floor(miny)) + dc.origin.y - pad));
  // Right and bottom are exclusive, hence the extra 1 that keeps the last padded pixel.
  box.right = clampCoord(std::min<int64_t>(t.width, (int64_t)coordOf(std::ceil(maxx)) + dc.origin.x + pad + 1));
  box.bottom = clampCoord(std::min<int64_t>(t.height, (int64_t)coordOf(std::ceil(maxy)) + dc.origin.y + pad + 1));
  return box.left < box.right && box.top < box.bottom;
}

// Hands each visible segment to `emit` in whole device pixels. stylePos is shared with the caller
// and runs on from segment to segment and polygon to polygon, so dashes do not restart at corners.
// `closed` needs one entry per polygon, and styleTotal is 0 for unbroken lines.
void thinSegments(const DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const RECT& box,
                  int& stylePos, int styleTotal, const std::function<void(int, int, int, int, bool)>& emit) {
  for (size_t k = 0; k < polys.size(); ++k) {
    const Poly& p = polys[k];
    size_t n = p.size();
    if (n < 2) continue;
    // A closed polygon has one more segment, from the last point back to the first; the index
    // modulo n below supplies it.
    size_t segs = closed[k] ? n : n - 1;
    for (size_t i = 0; i < segs; ++i) {
      auto a = p[i], b = p[(i + 1) % n];
      // Segments reaching far outside the box are cut to it first; the
      // style runs on by the length left out.
      double ax = a.first + dc.origin.x, ay = a.second + dc.origin.y, bx = b.first + dc.origin.x,
             by = b.second + dc.origin.y;
      bool cutEnd = false;
      // The margin of 2 puts cut ends outside the box, where their rounding cannot show. Emitted
      // points may thus lie just outside the box, and composePoints drops them.
      if (!clipSegment(ax, ay, bx, by, box.left - 2, box.top - 2, box.right + 2, box.bottom + 2, cutEnd, stylePos,
                       styleTotal))
        continue;
      emit((int)std::lround(ax), (int)std::lround(ay), (int)std::lround(bx), (int)std::lround(by), cutEnd);
    }
  }
}

// Works out which pixels a stroke covers, without writing any. Thin pens give point lists
// (sparse), wide pens a mask drawn by cairo. fg holds the dashes and bg the gaps between them.
// With a null pen or nothing visible the result comes back untouched, and composeStroke stops at
// the zero width.
StrokeMasks strokeMasks(DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const Pen& pen) {
  StrokeMasks out;
  auto t = dc.target();
  if (!t || pen.kindBits() == PS_NULL) return out;
  double w = penDeviceWidth(dc, pen);
  RECT box;
  if (!strokeBox(dc, *t, polys, w, box)) return out;
  int x0 = box.left, y0 = box.top, x1 = box.right, y1 = box.bottom;
  if (w <= 1.5) {
    // Only the box: the pixels go to the point lists.
    out.sparse = true;
    // The box is recorded without allocating coverage; densify uses it later if a real mask is
    // needed.
    for (Mask* m : {&out.fg, &out.bg}) m->x0 = x0, m->y0 = y0, m->w = x1 - x0, m->h = y1 - y0;
    std::vector<int> pat = stylePattern(pen.kindBits());
    int total = 0;
    for (int v : pat) total += v;
    int stylePos = 0;
    auto plot = [&](int x, int y) {
      bool on = true;
      if (total) {
        // Walks the pattern until the running sum passes the position; entries with an even index
        // are on. For {9, 6, 3, 6} at position 16 the sums are 9, 15, 18, so entry 2 applies and
        // the pixel is on.
        int p = stylePos % total, acc = 0;
        for (size_t i = 0; i < pat.size(); ++i) {
          acc += pat[i];
          if (p < acc) {
            on = (i % 2) == 0;
            break;
          }
        }
        ++stylePos;
      }
      (on ? out.fgPoints : out.bgPoints).push_back({x, y});
    };
    thinSegments(dc, polys, closed, box, stylePos, total, [&](int xa, int ya, int xb, int yb, bool cutEnd) {
      if (cutEnd) plot(xb, yb);
      // Bresenham, end point excluded.
      int dx = std::abs(xb - xa), dy = -std::abs(yb - ya), sx = xa < xb ? 1 : -1, sy = ya < yb ? 1 : -1;
      int err = dx + dy, x = xa, y = ya;
      // Leaving out the end point lets the next segment plot the shared corner once, which also
      // keeps the dash count right. A segment of zero length plots nothing.
      while (!(x == xb && y == yb)) {
        plot(x, y);
        // Both tests use the error from before this step; reading it again after the x step would
        // change the path.
        int e2 = 2 * err;
        if (e2 >= dy) err += dy, x += sx;
        if (e2 <= dx) err += dx, y += sy;
      }
    });
    return out;
  }
  out.fg.init(x0, y0, x1 - x0, y1 - y0);  // wide pens have no gaps: bg stays empty
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, out.fg.w, out.fg.h);
  cairo_t* cr = cairo_create(s);
  // Without antialiasing a pixel is either covered or not, which suits raster operations, as they
  // cannot be applied in part.
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  // Moves the mask's corner to 0,0; the added half puts whole coordinates on pixel centres instead
  // of pixel corners.
  cairo_translate(cr, dc.origin.x - x0 + 0.5, dc.origin.y - y0 + 0.5);
  for (size_t k = 0; k < polys.size(); ++k) {
    const Poly& p = polys[k];
    if (p.empty()) continue;
    cairo_move_to(cr, p[0].first, p[0].second);
    for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
    // Closing the path gives the first corner a join; merely returning to the start would leave
    // two caps there.
    if (closed[k]) cairo_close_path(cr);
  }
  cairo_set_line_width(cr, w);
  DWORD cap = pen.style & PS_ENDCAP_MASK, join = pen.style & PS_JOIN_MASK;
  cairo_set_line_cap(cr, cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                         : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                   : CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                          : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                  : CAIRO_LINE_JOIN_ROUND);
  cairo_set_source_rgba(cr, 0, 0, 0, 1);
  cairo_stroke(cr);
  // Pending drawing must be finished before the surface memory is read directly.
  cairo_surface_flush(s);
  const uint8_t* data = cairo_image_surface_get_data(s);
  int stride = cairo_image_surface_get_stride(s);
  // The two layouts differ: cairo pads its rows to the stride, while the mask packs them at
  // exactly w bytes. The copy has to finish before the surface, which owns the data, is destroyed.
  for (int y = 0; y < out.fg.h; ++y)
    for (int x = 0; x < out.fg.w; ++x)
      if (data[y * stride + x] >= 128) out.fg.a[(size_t)y * out.fg.w + x] = 255;
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return out;
}

// Turns the point lists into coverage over the box that strokeMasks recorded. The lists are
// emptied and `sparse` is cleared, so a later composeStroke takes the mask path and a second call
// does nothing.
void StrokeMasks::densify() {
  if (!sparse) return;
  for (auto [m, pts] : {std::pair{&fg, &fgPoints}, std::pair{&bg, &bgPoints}}) {
    m->init(m->x0, m->y0, m->w, m->h);
    for (const POINT& p : *pts) m->put(p.x, p.y);
    pts->clear();
  }
  sparse = false;
}

// A raster operation that gives the same result when applied twice: a pixel
// set twice by one stroke then looks as if it was set once.
static bool ropIdempotent(int r2) {
  const uint32_t p = 0xCCCCCCCC, d = 0xAAAAAAAA;  // every pair of bits
  // Each hex digit of p and d pairs 1100 with 1010, covering all four bit combinations. XOR gives
  // 0110 once and 1010 twice, so it fails the test; a plain copy gives 1100 both times.
  uint32_t once = rop2(r2, p, d);
  return rop2(r2, p, once) == once;
}

// Answered without region work in the common case.
bool singleClipRect(const DC& dc, const Bitmap& t, const RECT& bounds, RECT& out) {
  out = {std::max<LONG>(0, bounds.left), std::max<LONG>(0, bounds.top), std::min<LONG>(t.width, bounds.right),
         std::min<LONG>(t.height, bounds.bottom)};
  // Narrows `out` by a region of one rectangle. An empty region also counts as success and leaves
  // an empty rectangle, so callers must check the result for emptiness. Several rectangles return
  // false, and `out` is then of no use.
  auto cut = [&out](const Rgn& r, int dx, int dy) {
    if (r.bands.size() != 1 || r.bands[0].spans.size() != 1) return r.empty() ? (out = {}, true) : false;
    out.left = std::max<LONG>(out.left, r.bands[0].spans[0].x0 + dx);
    out.right = std::min<LONG>(out.right, r.bands[0].spans[0].x1 + dx);
    out.top = std::max<LONG>(out.top, r.bands[0].y0 + dy);
    out.bottom = std::min<LONG>(out.bottom, r.bands[0].y1 + dy);
    return true;
  };
  if (dc.visible && !cut(*dc.visible, 0, 0)) return false;
  // The clip region is stored relative to the DC's origin, while the visible region is already in
  // device pixels.
  if (dc.s.clip && !cut(*dc.s.clip, dc.origin.x, dc.origin.y)) return false;
  return true;
}

// Composes single pixels with one colour value; each pixel counts once.
static void composePoints(DC& dc, std::vector<POINT>& pts, const Mask& box, uint32_t v, int r2) {
  auto t = dc.target();
  if (!t || pts.empty()) return;
  RECT bounds{box.x0, box.y0, box.x0 + box.w, box.y0 + box.h}, one;
  std::vector<RECT> rects;
  if (singleClipRect(dc, *t, bounds, one)) {
    if (one.left < one.right && one.top < one.bottom) rects.push_back(one);
  } else {
    rects = clipRects(dc, bounds);
  }
  if (rects.empty()) return;
  // Below, every point is tested against the rectangles one after another, which grows slow with
  // many of them. The mask also merges repeated points by itself.
  if (rects.size() > 16) {
    // A clip of many pieces: coverage over the box is cheaper to test.
    Mask m;
    m.init(box.x0, box.y0, box.w, box.h);
    for (const POINT& p : pts) m.put(p.x, p.y);
    composeValue(dc, m, v, r2);
    return;
  }
  // Where a stroke crosses itself a point is listed twice, and an XOR pen would then undo its own
  // pixel. Operations that give the same result when repeated skip the sorting.
  if (!ropIdempotent(r2)) {
    std::sort(pts.begin(), pts.end(), [](const POINT& a, const POINT& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    pts.erase(std::unique(pts.begin(), pts.end(), [](const POINT& a, const POINT& b) { return a.x == b.x && a.y == b.y; }),
              pts.end());
  }
  uint32_t vm = t->valueMask();
  bool direct = t->bpp == 32 && r2 == R2_COPYPEN;
  for (const POINT& p : pts) {
    bool inside = false;
    for (const RECT& r : rects)
      if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) {
        inside = true;
        break;
      }
    if (!inside) continue;
    if (direct) reinterpret_cast<uint32_t*>(t->row(p.y))[p.x] = v;
    else t->set(p.x, p.y, rop2(r2, v, t->get(p.x, p.y)) & vm);
  }
}

void composeStroke(DC& dc, const Pen& pen, StrokeMasks& m) {
  auto t = dc.target();
  if (!t || m.fg.w <= 0) return;
  // Gaps are painted only in opaque mode and only for styled pens; in transparent mode they keep
  // what was there.
  bool gaps = dc.s.bkMode == OPAQUE && pen.kindBits() != PS_SOLID;
  uint32_t fg = t->nativeOf(penColor(dc, pen));
  if (m.sparse) {
    composePoints(dc, m.fgPoints, m.fg, fg, dc.s.rop2);
    if (gaps) composePoints(dc, m.bgPoints, m.bg, t->nativeOf(resolveColor(dc, dc.s.bkColor)), dc.s.rop2);
    return;
  }
  composeValue(dc, m.fg, fg, dc.s.rop2);
  if (gaps) composeValue(dc, m.bg, t->nativeOf(resolveColor(dc, dc.s.bkColor)), dc.s.rop2);
}

// ------------------------------------------------------------ block transfer
static uint32_t convertPixel(const DC& dst, const Bitmap& d, const DC* srcDc, const Bitmap& s, uint32_t v,
                             bool sameFormat, bool srcMono, bool dstMono, uint32_t fg, uint32_t bg) {
  // The order of the cases matters: equal formats copy the raw value before any colour rule, so a
  // monochrome to monochrome copy ignores the text and background colours.
  if (sameFormat) return v;
  if (srcMono) return v ? bg : fg;
  COLORREF c = s.colorOf(v);
  // Going to monochrome from a DC, pixels in the source's background colour become 1 and all
  // others 0. Without a source DC the destination's own colour conversion decides.
  if (dstMono && srcDc) return c == resolveColor(*srcDc, srcDc->s.bkColor) ? 1u : 0u;
  return d.nativeOf(c);
}

// Transfers a rectangle with a ternary raster operation, stretching and mirroring as the signed
// sizes demand. srcBits takes precedence over src, and its coordinates are used as given, while a
// source DC adds its origin. True also covers calls that have nothing to draw. The raster path
// tries a constant fill first, then row copies, then the general loop.
bool blit(DC& dst, int x, int y, int w, int h, DC* src, const Bitmap* srcBits, int xs, int ys, int ws, int hs,
          DWORD rop) {
  if (!dst.raster()) {
    if (dst.onPage()) {
      const Bitmap* img = srcBits ? srcBits : (src ? src->target().get() : nullptr);
      if (src && !srcBits) xs += src->origin.x, ys += src->origin.y;
      if (ropUsesSource(rop) && !img) return false;
      // vectorImage takes a reference, so an empty bitmap is passed for operations without a
      // source.
      static Bitmap none;
      vectorImage(dst, x, y, w, h, img ? *img : none, xs, ys, ws, hs, rop);
    }
    return true;
  }
  auto t = dst.target();
  if (!t) return false;
  bool useSrc = ropUsesSource(rop), usePat = ropUsesPattern(rop);
  const Bitmap* s = srcBits;
  if (useSrc && !s) {
    if (!src) return false;
    auto st = src->target();
    if (!st) return false;
    s = st.get();
    xs += src->origin.x, ys += src->origin.y;
  }
  if (w == 0 || h == 0) return true;
  // Mirroring has to be decided before the signs are removed: only differing signs flip the image.
  // x = 50 with w = -10 becomes x = 40 with w = 10.
  bool mirrorX = (w < 0) != (ws < 0), mirrorY = (h < 0) != (hs < 0);
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  if (ws < 0) xs += ws, ws = -ws;
  if (hs < 0) ys += hs, hs = -hs;
  if (useSrc && (ws == 0 || hs == 0)) return true;
  x += dst.origin.x, y += dst.origin.y;
  std::function<bool(int, int, uint32_t&)> pat;
  bool havePat = usePat && brushSource(dst, dst.s.brush.get(), pat);
  // A solid brush gives one pattern value for every pixel.
  bool solidPat = havePat && dst.s.brush->style == BS_SOLID;
  uint32_t solidP = solidPat ? t->nativeOf(brushColor(dst, *dst.s.brush)) : 0;
  uint32_t ropByte = (rop >> 16) & 0xFF, vm = t->valueMask();
  bool srcMono = s && s->monochrome(), dstMono = t->monochrome();
  // Above 8 bits an equal depth is enough. Indexed bitmaps must share their colour table too,
  // unless both are monochrome, whose bits are copied as they are.
  bool same = s && s->bpp == t->bpp && (s->bpp > 8 || s->table == t->table || (srcMono && dstMono));
  uint32_t fg = t->nativeOf(resolveColor(dst, dst.s.textColor)), bg = t->nativeOf(resolveColor(dst, dst.s.bkColor));
  const DC* sdc = srcBits ? nullptr : src;
  bool shrinking = s && (ws > w || hs > h);
  int mode = dst.s.stretchMode;
  // Operations of the pattern alone, with a solid brush or none, write one
  // value everywhere.
  bool usesDest = (((ropByte >> 1) & 0x55) != (ropByte & 0x55));
  // In the operation byte the destination selects between neighbouring bits, so comparing the odd
  // bits with the even ones shows whether it matters. For 0xF0 both sides give 0x50 and the
  // destination is unused; for 0x5A they give 0x05 and 0x50, so it is needed.
  if (!useSrc && !usesDest && (solidPat || !usePat)) {
    uint32_t v = rop3(ropByte, solidP, 0, 0) & vm;
    for (const RECT& r : clipRects(dst, {x, y, x + w, y + h})) {
      if (r.left >= r.right) continue;
      if (t->bpp == 32) {
        for (int py = r.top; py < r.bottom; ++py) {
          uint32_t* row = reinterpret_cast<uint32_t*>(t->row(py));
          std::fill(row + r.left, row + r.right, v);
        }
        continue;
      }
      // The first row pixel by pixel; the others take its whole bytes and
      // set only the pixels that share a byte with their neighbours.
      for (int px = r.left; px < r.right; ++px) t->set(px, r.top, v);
      const int perByte = t->bpp < 8 ? 8 / t->bpp : 1;
      // Rounds the left edge up and the right edge down to whole bytes. At 1 bit per pixel, 3..21
      // gives 8..16: one byte is copied, and pixels 3 to 7 and 16 to 20 are set singly. If no
      // whole byte fits, the loops below may set a pixel twice, which does no harm with a
      // constant.
      const int inner0 = (r.left + perByte - 1) / perByte * perByte, inner1 = r.right / perByte * perByte;
      const size_t byte0 = size_t(inner0) * size_t(t->bpp) / 8, bytes = inner1 > inner0 ? size_t(inner1 - inner0) * size_t(t->bpp) / 8 : 0;
      const uint8_t* first = t->row(r.top);
      for (int py = r.top + 1; py < r.bottom; ++py) {
        if (bytes) std::memcpy(t->row(py) + byte0, first + byte0, bytes);
        for (int px = r.left; px < std::min(inner0, int(r.right)); ++px) t->set(px, py, v);
        for (int px = std::max(inner1, int(r.left)); px < r.right; ++px) t->set(px, py, v);
      }
    }
    return true;
  }
  // Plain copies between bitmaps of one format move whole rows; between
  // true-colour bitmaps of 24 and 32 bits each pixel's bytes are converted
  // (the colour stays what it is).
  const bool plain = ropByte == 0xCC && s && s != t.get() && ws == w && hs == h && !mirrorX && !mirrorY;
  // Pixels that share a byte cannot be moved by whole bytes, so depths below 8 go to the general
  // loop, as does a copy within one bitmap, where rows could overlap.
  if (plain && ((same && s->bpp >= 8) || (s->bpp >= 24 && t->bpp >= 24))) {
    const int from = s->bpp / 8, to = t->bpp / 8;
    for (const RECT& r : clipRects(dst, {x, y, x + w, y + h})) {
      int sx = xs + (r.left - x), n = r.right - r.left;
      // lo and hi enclose the columns that have a source pixel; the others keep their content.
      // With sx = -3, n = 10 and a source 5 wide, columns 3 to 7 are copied.
      int lo = std::max(0, -sx), hi = std::min(n, s->width - sx);
      if (lo >= hi) continue;
      for (int py = r.top; py < r.bottom; ++py) {
        int sy = ys + (py - y);
        if (sy < 0 || sy >= s->height) continue;
        const uint8_t* in = s->row(sy) + size_t(sx + lo) * size_t(from);
        uint8_t* out = t->row(py) + size_t(r.left + lo) * size_t(to);
        if (from == to) {
          std::memcpy(out, in, size_t(hi - lo) * size_t(from));
          continue;
        }
        for (int i = lo; i < hi; ++i, in += from, out += to) {
          out[0] = in[0], out[1] = in[1], out[2] = in[2];
          if (to == 4) out[3] = 0;
        }
      }
    }
    return true;
  }
  // A copy of the source keeps overlapping transfers within one bitmap right.
  std::shared_ptr<Bitmap> copy;
  if (s && s == t.get()) {
    copy = std::make_shared<Bitmap>(*s);
    // The copy has to read from its own storage; otherwise the loop would fetch pixels it has
    // already overwritten.
    copy->bits = copy->storage.data();
    s = copy.get();
  }
  for (const RECT& r : clipRects(dst, {x, y, x + w, y + h})) {
    for (int py = r.top; py < r.bottom; ++py) {
      int ry = py - y;
      int sy0 = 0, sy1 = 0;
      if (s) {
        int fy = mirrorY ? h - 1 - ry : ry;
        // The source rows that fall on this row, from sy0 up to but not including sy1. Eight rows
        // shrunk to three give 0..2, 2..5 and 5..8, so each is used once. The products are 64 bits
        // wide so that large sizes do not overflow.
        sy0 = ys + (int)((long long)fy * hs / h);
        sy1 = ys + (int)((long long)(fy + 1) * hs / h);
        if (sy1 <= sy0) sy1 = sy0 + 1;
        // When nothing shrinks, one row is taken at the centre of the destination row: two rows
        // stretched to four give 0, 0, 1, 1.
        if (!shrinking) sy0 = ys + (int)(((long long)fy * 2 + 1) * hs / (2LL * h)), sy1 = sy0 + 1;
      }
      for (int px = r.left; px < r.right; ++px) {
        uint32_t S = 0, P = 0;
        if (useSrc) {
          int rx = px - x, fx = mirrorX ? w - 1 - rx : rx;
          int sx0 = xs + (int)((long long)fx * ws / w), sx1 = xs + (int)((long long)(fx + 1) * ws / w);
          if (sx1 <= sx0) sx1 = sx0 + 1;
          if (!shrinking) sx0 = xs + (int)(((long long)fx * 2 + 1) * ws / (2LL * w)), sx1 = sx0 + 1;
          bool any = false;
          // HALFTONE averages the colours of all source pixels under the destination pixel. A
          // monochrome source falls to the last branch instead, so its bits still map to the text
          // and background colours.
          if (shrinking && (mode == HALFTONE) && !srcMono) {
            long sr = 0, sg = 0, sb = 0, n = 0;
            for (int yy = sy0; yy < sy1; ++yy)
              for (int xx = sx0; xx < sx1; ++xx) {
                if (xx < 0 || yy < 0 || xx >= s->width || yy >= s->height) continue;
                COLORREF c = s->colorOf(s->get(xx, yy));
                sr += GetRValue(c), sg += GetGValue(c), sb += GetBValue(c), ++n;
              }
            if (!n) continue;
            S = t->nativeOf(RGB(sr / n, sg / n, sb / n));
            any = true;
          } else if (shrinking && (mode == BLACKONWHITE || mode == WHITEONBLACK)) {
            // The start value is neutral for the operation that follows: all ones for AND, zero
            // for OR. Pixels are converted first, so the bits combined are those of the
            // destination format.
            uint32_t acc = mode == BLACKONWHITE ? 0xFFFFFFFFu : 0;
            for (int yy = sy0; yy < sy1; ++yy)
              for (int xx = sx0; xx < sx1; ++xx) {
                if (xx < 0 || yy < 0 || xx >= s->width || yy >= s->height) continue;
                uint32_t v = convertPixel(dst, *t, sdc, *s, s->get(xx, yy), same, srcMono, dstMono, fg, bg);
                acc = mode == BLACKONWHITE ? (acc & v) : (acc | v);
                any = true;
              }
            S = acc;
          } else {
            // The other cases take a single pixel; when shrinking, it is the first of its span and
            // the rest are dropped.
            int sx = sx0, sy = sy0;
            if (sx >= 0 && sy >= 0 && sx < s->width && sy < s->height) {
              S = convertPixel(dst, *t, sdc, *s, s->get(sx, sy), same, srcMono, dstMono, fg, bg);
              any = true;
            }
          }
          // Where the source has no pixel the destination stays as it is, even if the operation
          // also uses the pattern.
          if (!any) continue;
        }
        // A missing brush and the transparent gaps of a hatch both count as pattern value 0; the
        // pixel is still written.
        if (solidPat)
          P = solidP;
        else if (usePat && (!havePat || !pat(px, py, P)))
          P = 0;
        uint32_t D = t->get(px, py);
        t->set(px, py, rop3(ropByte, P, S, D) & vm);
      }
    }
  }
  return true;
}

}  // namespace gdi
