// Gradient fills of polygons: colours running along a line, there and back,
// or out from a centre, on pixels and on pages (cairo patterns).
#include <cairo.h>
#include <gdi/gdiextra.h>

#include <algorithm>
#include <cmath>

#include "internal.h"

using namespace gdi;

namespace {

// Where a device point stands in the gradient, 0 (c0) to 1 (c1).
double GradientAt(int kind, double x0, double y0, double x1, double y1, double x, double y) {
  double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
  // A line of no length would divide by zero below; every point then takes c0.
  if (!(len2 > 0)) return 0;
  // The distance from the centre over the line's length. With centre (0,0) and end (3,4), the
  // point (6,8) gives sqrt(100/25) = 2, capped to 1.
  if (kind == GDI_GRADIENT_RADIAL) return std::min(1.0, std::sqrt(((x - x0) * (x - x0) + (y - y0) * (y - y0)) / len2));
  double u = std::clamp(((x - x0) * dx + (y - y0) * dy) / len2, 0.0, 1.0);
  // Mirrored folds u about the middle: 0.25 and 0.75 both give 0.5, and 0.5 gives 1, the full c1.
  return kind == GDI_GRADIENT_MIRRORED ? 1 - std::fabs(2 * u - 1) : u;
}

COLORREF Mix(COLORREF a, COLORREF b, double t) {
  auto ch = [&](int s) {
    double p = (a >> s) & 0xFF, q = (b >> s) & 0xFF;
    // With t within 0 to 1 the result stays between p and q, so no channel spills into its
    // neighbour. From 0 to 255 at 0.5, 127.5 rounds to 128.
    return COLORREF(std::lround(p + (q - p) * t)) << s;
  };
  return ch(0) | ch(8) | ch(16);
}

}  // namespace

// pts holds the polygons end to end, counts[i] points each. FALSE means refused arguments or
// nowhere to draw; a fill that falls wholly outside the surface still answers TRUE.
BOOL GdiGradientPolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys, int kind, double x0, double y0,
                            double x1, double y1, COLORREF c0, COLORREF c1) {
  DC_OR(FALSE);
  if (!pts || !counts || polys <= 0 || dc->rec || kind < GDI_GRADIENT_LINEAR || kind > GDI_GRADIENT_RADIAL) return FALSE;
  for (double v : {x0, y0, x1, y1})
    if (!std::isfinite(v)) return FALSE;
  Xform xf = xformOf(dc->s);
  std::vector<Poly> fill;
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    // One short polygon refuses the whole call, before anything has been drawn.
    if (counts[i] < 2) return FALSE;
    Poly q;
    for (int k = 0; k < counts[i]; ++k) q.push_back({xf.x(p[k].x), xf.y(p[k].y)});
    fill.push_back(std::move(q));
    p += counts[i];
  }
  // The gradient's line in device units.
  double ax = xf.x(x0), ay = xf.y(y0), bx = xf.x(x1), by = xf.y(y1);
  c0 = resolveColor(*dc, c0), c1 = resolveColor(*dc, c1);
  if (dc->raster()) {
    auto t = dc->target();
    if (!t) return FALSE;
    // Only the polygons move to surface coordinates; the gradient's line stays in device units, so
    // the colour source below takes the origin off again.
    for (auto& q : fill)
      for (auto& pt : q) pt.first += dc->origin.x, pt.second += dc->origin.y;
    Rgn r = Rgn::polygons(fill, ALTERNATE, 0, t->height);
    if (r.empty()) return TRUE;
    // Cutting the box to the surface bounds the mask's size and keeps its pixels inside the
    // target.
    RECT b = r.box();
    b.left = std::max<LONG>(b.left, 0), b.top = std::max<LONG>(b.top, 0);
    b.right = std::min<LONG>(b.right, t->width), b.bottom = std::min<LONG>(b.bottom, t->height);
    if (b.left >= b.right || b.top >= b.bottom) return TRUE;
    Mask m;
    m.init(b.left, b.top, b.right - b.left, b.bottom - b.top);
    for (auto& rc : r.rects())
      for (int y = std::max<LONG>(rc.top, b.top); y < std::min<LONG>(rc.bottom, b.bottom); ++y)
        for (int x = std::max<LONG>(rc.left, b.left); x < std::min<LONG>(rc.right, b.right); ++x) m.put(x, y);
    // Pixel centres, in device units.
    double ox = dc->origin.x - 0.5, oy = dc->origin.y - 0.5;
    compose(
        *dc, m,
        [&](int x, int y, uint32_t& v) {
          // Subtracting ox takes off the origin and adds half a pixel: with origin.x 10, surface
          // column 12 is judged at 2.5.
          v = t->nativeOf(Mix(c0, c1, GradientAt(kind, ax, ay, bx, by, x - ox, y - oy)));
          return true;
        },
        dc->s.rop2, false);
  } else if (cairo_t* cr = dc->vectorContext()) {
    cairo_save(cr);
    vectorClip(*dc, cr);
    // The radius is the line's length, so c1 is reached at the same distance as in GradientAt.
    cairo_pattern_t* pat = kind == GDI_GRADIENT_RADIAL
                               ? cairo_pattern_create_radial(ax, ay, 0, ax, ay, std::hypot(bx - ax, by - ay))
                               : cairo_pattern_create_linear(ax, ay, bx, by);
    auto stop = [&](double at, COLORREF c) {
      cairo_pattern_add_color_stop_rgb(pat, at, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
    };
    stop(0, c0);
    // The third stop brings c0 back at the far end, matching the fold GradientAt makes on pixels.
    if (kind == GDI_GRADIENT_MIRRORED) stop(0.5, c1), stop(1, c0);
    else stop(1, c1);
    // Beyond the ends the end colours carry on, as the clamping in GradientAt does.
    cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pat);
    vectorPolysPath(*dc, cr, fill);
    // Even-odd matches the ALTERNATE mode of the pixel branch, so overlapping polygons leave the
    // same holes.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
    // The context holds its own reference to the pattern until the restore, which also drops the
    // clip.
    cairo_pattern_destroy(pat);
    cairo_restore(cr);
  } else {
    return FALSE;
  }
  return TRUE;
}
