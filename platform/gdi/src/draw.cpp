// Lines, shapes, pixels, regions and block transfers: the drawing calls
// turned into device geometry for pixel, page or metafile output.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include <gdi/dibinfo.h>
#include <gdi/gdiextra.h>

#include "internal.h"

using namespace gdi;

namespace {


// A point in device units, x first and y second, kept as doubles so that rounding is left to
// whatever draws it.
typedef std::pair<double, double> Pt;

// The transform is read from dc.s at the time of the call, so a deferred drawing that calls this
// while it is played maps with its kept state. The DC's origin is not included; raster code here
// adds dc.origin itself.
Pt dev(const DC& dc, double x, double y) {
  Xform xf = xformOf(dc.s);
  return {xf.x(x), xf.y(y)};
}

// Fills the interior (pixel-edge geometry) and strokes the outline
// (pixel-centre geometry) with the DC's brush and pen.
void output(DC& dc, const std::vector<Poly>& fill, const std::vector<Poly>& outline, const std::vector<bool>& closed,
            bool doFill) {
  const Pen* pen = dc.s.pen.get();
  // Open lines pass doFill false, which leaves the brush null and turns off the fill branches
  // below.
  const Brush* brush = doFill ? dc.s.brush.get() : nullptr;
  if (dc.raster()) {
    if (dc.s.smooth && smoothOutput(dc, fill, outline, closed, brush, pen)) return;
    // The shortcut is for strokes with nothing to fill. With a fill, the stroke has to go through
    // masks, because the fill below is handed the stroke's mask.
    if (pen && pen->kindBits() != PS_NULL && !outline.empty() && (!brush || fill.empty()) &&
        thinSolidStroke(dc, outline, closed, *pen))
      return;
    // Lines still queued were asked for earlier, so they have to reach the bitmap before anything
    // drawn from here on.
    flushStrokeBatch();
    StrokeMasks sm;
    // The stroke's masks are worked out before the fill, which takes sm.fg as an argument, yet the
    // pen is composed after it.
    if (pen && pen->kindBits() != PS_NULL && !outline.empty()) sm = strokeMasks(dc, outline, closed, *pen);
    if (brush && !fill.empty()) {
      sm.densify();
      rasterFillPolys(dc, fill, dc.s.fillMode, brush, &sm.fg);
    }
    // When no stroke was made the mask still has no width, and there is nothing to compose.
    if (pen && sm.fg.w > 0) composeStroke(dc, *pen, sm);
  } else if (dc.onPage()) {
    // A page gets no mask: the order does the work, with the fill first and the stroke painted
    // over it.
    if (brush && !fill.empty()) vectorFillPolys(dc, fill, dc.s.fillMode, brush);
    if (pen && pen->kindBits() != PS_NULL && !outline.empty()) vectorStrokePolys(dc, outline, closed, pen);
  }
}

// A DC without a pen counts as having a null pen. Rectangle relies on this before it dereferences
// the pen.
bool nullPen(const DC& dc) { return !dc.s.pen || dc.s.pen->kindBits() == PS_NULL; }

// A device rectangle with whole-number edges. devBox makes it with l <= r and t <= b, right and
// bottom being exclusive edges.
struct Box {
  double l, t, r, b;
};
// Sorting the mapped corners gives the same box for swapped arguments and for mirrored mappings:
// at scale 1, l=10 and r=2 give 2 to 10.
Box devBox(const DC& dc, int l, int t, int r, int b) {
  Pt a = dev(dc, l, t), c = dev(dc, r, b);
  Box x{std::round(std::min(a.first, c.first)), std::round(std::min(a.second, c.second)),
        std::round(std::max(a.first, c.first)), std::round(std::max(a.second, c.second))};
  return x;
}

Poly rectPoly(double l, double t, double r, double b) { return {{l, t}, {r, t}, {r, b}, {l, b}}; }

// Angles are in radians and a positive sweep runs counterclockwise on screen. A partial arc gets n
// + 1 points so that both ends are included; a full ellipse gets n, since closing the polygon
// supplies the return to the start.
Poly ellipsePoints(double cx, double cy, double rx, double ry, double a0, double sweep, bool full) {
  Poly p;
  // Enough points for sub-pixel accuracy, bounded for huge radii.
  int n = (int)std::clamp(std::max(rx, ry) * std::fabs(sweep) / 2 + 8, 8.0, 4096.0);
  // A full circle of radius 10 gets (10 + 10) * 2 = 40 points; tiny ones still get 16.
  if (full) n = (int)std::clamp((rx + ry) * 2, 16.0, 4096.0);
  int count = full ? n : n + 1;
  for (int i = 0; i < count; ++i) {
    double a = a0 + sweep * i / n;
    // The sine is subtracted because device y grows downwards.
    p.push_back({cx + rx * std::cos(a), cy - ry * std::sin(a)});
  }
  return p;
}

// Flattens a chain of cubic curves: a start point, then three points for each curve, whose last
// point starts the next. A group left incomplete at the end is ignored by the loop condition.
Poly bezier(const std::vector<Pt>& pts) {
  Poly out;
  if (pts.empty()) return out;
  out.push_back(pts[0]);
  for (size_t i = 0; i + 3 < pts.size(); i += 3) {
    Pt p0 = pts[i], p1 = pts[i + 1], p2 = pts[i + 2], p3 = pts[i + 3];
    double len = std::hypot(p1.first - p0.first, p1.second - p0.second) +
                 std::hypot(p2.first - p1.first, p2.second - p1.second) +
                 std::hypot(p3.first - p2.first, p3.second - p2.second);
    // One step for each 3 units of the control polygon, which is at least as long as the curve: 90
    // units give 30 steps. The limits keep tiny curves from vanishing and huge ones affordable.
    int n = (int)std::clamp(len / 3, 2.0, 1024.0);
    // Starting at k = 1 leaves out the curve's first point, which is already in the list as the
    // previous end.
    for (int k = 1; k <= n; ++k) {
      double t = (double)k / n, u = 1 - t;
      out.push_back({u * u * u * p0.first + 3 * u * u * t * p1.first + 3 * u * t * t * p2.first + t * t * t * p3.first,
                     u * u * u * p0.second + 3 * u * u * t * p1.second + 3 * u * t * t * p2.second +
                         t * t * t * p3.second});
    }
  }
  return out;
}

// Passes the bounding box of device geometry to the metafile recorder. On a DC that does not
// record it does nothing.
void touch(DC& dc, const std::vector<Poly>& polys) {
  if (!dc.rec) return;
  // The limits start inside out, so that the first point sets all four.
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  for (auto& p : polys)
    for (auto& q : p) l = std::min(l, q.first), r = std::max(r, q.first), t = std::min(t, q.second), b = std::max(b, q.second);
  // Still inside out means that there was not a single point, so no bounds are reported.
  if (l > r) return;
  // Rounding goes outwards so that partly covered pixels count: 2.3 to 5.1 becomes 2 to 6.
  dc.rec->touch({coordOf(std::floor(l)), coordOf(std::floor(t)), coordOf(std::ceil(r)), coordOf(std::ceil(b))});
}

// Arc geometry shared by Arc, ArcTo, Pie and Chord, in device space.
struct ArcGeo {
  // Centre and radii are in pixel-centre geometry. The sweep is signed, positive for
  // counterclockwise, and a0 is the start angle in radians.
  double cx, cy, rx, ry, a0, sweep;
  Poly pts;  // pixel-centre points along the arc
};
ArcGeo arcGeo(const DC& dc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  Box bx = devBox(dc, l, t, r, b);
  ArcGeo g;
  // The 1 is taken off because right and bottom are exclusive: a box from 0 to 10 has centre 4.5
  // and radius 4.5, reaching the pixel centres 0 and 9.
  g.cx = (bx.l + bx.r - 1) / 2, g.cy = (bx.t + bx.b - 1) / 2;
  g.rx = std::max(0.0, (bx.r - bx.l - 1) / 2), g.ry = std::max(0.0, (bx.b - bx.t - 1) / 2);
  Pt s = dev(dc, xs, ys), e = dev(dc, xe, ye);
  // A flat box has radius 0; 1 stands in for it in the divisions below, while g keeps the real 0
  // for the points.
  double rx = g.rx ? g.rx : 1, ry = g.ry ? g.ry : 1;
  // Dividing by the radii turns the ellipse into a circle, so the given point need not lie on the
  // curve: its direction from the centre sets the angle.
  g.a0 = std::atan2(-(s.second - g.cy) / ry, (s.first - g.cx) / rx);
  double a1 = std::atan2(-(e.second - g.cy) / ry, (e.first - g.cx) / rx);
  double sweep = a1 - g.a0;
  // Brings the sweep to the side the arc direction asks for. From angle 0 to a quarter turn, it is
  // pi/2 counterclockwise or -3*pi/2 clockwise. Equal start and end angles give a whole turn, not
  // an empty arc.
  if (dc.s.arcDir == AD_COUNTERCLOCKWISE) {
    while (sweep <= 1e-9) sweep += 2 * M_PI;
  } else {
    while (sweep >= -1e-9) sweep -= 2 * M_PI;
  }
  g.sweep = sweep;
  g.pts = ellipsePoints(g.cx, g.cy, g.rx, g.ry, g.a0, sweep, false);
  return g;
}

// n must not be negative, as reserve would take it for a huge size; the callers here check their
// counts first.
std::vector<Pt> devPoints(const DC& dc, const POINT* pts, int n) {
  std::vector<Pt> v;
  v.reserve(n);
  for (int i = 0; i < n; ++i) v.push_back(dev(dc, pts[i].x, pts[i].y));
  return v;
}

std::vector<POINT> copyPoints(const POINT* pts, int n) { return std::vector<POINT>(pts, pts + n); }

// Windows lets a system colour index plus one stand in for a brush handle, so 6 means colour 5.
// Zero and real handles pass through unchanged.
HBRUSH brushArg(HBRUSH b) {
  uintptr_t v = reinterpret_cast<uintptr_t>(b);
  if (v > 0 && v <= 31) return GetSysColorBrush((int)v - 1);
  return b;
}

}  // namespace

// ------------------------------------------------------------ lines
BOOL MoveToEx(HDC hdc, int x, int y, LPPOINT old) {
  DC_OR_BATCHING(FALSE);
  if (old) *old = dc->s.cur;
  if (dc->rec) dc->rec->moveTo(x, y);
  // The position is kept in logical units. On a deferring DC nothing is queued here: the next
  // deferred operation keeps a copy of the state, this position included.
  dc->s.cur = {x, y};
  return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DC_OR_BATCHING(FALSE);
  if (dc->deferred) {
    // The start point is read from d.s.cur when the line is played, when play has put back the
    // state kept by this call.
    deferCall(*dc, [x, y](DC& d) { output(d, {}, {{dev(d, d.s.cur.x, d.s.cur.y), dev(d, x, y)}}, {false}, false); },
              false, true);
    // This has to come after deferCall, which copies the state. Moved earlier, the line would
    // start at its own end.
    dc->s.cur = {x, y};
    return TRUE;
  }
  Poly p{dev(*dc, dc->s.cur.x, dc->s.cur.y), dev(*dc, x, y)};
  if (dc->rec) {
    // The recorder takes logical coordinates, while touch takes the mapped ones.
    dc->rec->lineTo(x, y);
    touch(*dc, {p});
  } else {
    output(*dc, {}, {p}, {false}, false);
  }
  dc->s.cur = {x, y};
  return TRUE;
}

// Shared by the direct call and by play, which runs it without taking the drawing lock, so it must
// stay within the DC it is given.
void gdi::polylineBody(DC& dc, const POINT* pts, int n) {
  // Made once to spare an allocation per line. Several threads may play lists at the same time, so
  // it has to stay constant.
  static const std::vector<bool> open{false};
  std::vector<Poly> line(1);
  line[0] = devPoints(dc, pts, n);
  output(dc, {}, line, open, false);
}

BOOL Polyline(HDC hdc, const POINT* pts, int n) {
  DC_OR_BATCHING(FALSE);
  if (!pts || n < 2) return FALSE;
  if (dc->deferred) {
    Deferred& d = *dc->deferred;
    DeferredOp op{DeferredOp::Lines};
    // Tells play not to flush the queued strokes before this operation, so that runs of lines can
    // be drawn together.
    op.batches = true;
    // An index is kept, not a pointer, because d.points may move in memory as it grows.
    op.first = uint32_t(d.points.size());
    op.count = uint32_t(n);
    // The points are copied because the caller's array need not outlive this call.
    d.points.insert(d.points.end(), pts, pts + n);
    defer(*dc, std::move(op));
    return TRUE;
  }
  if (dc->rec) {
    dc->rec->poly(0, copyPoints(pts, n));
    touch(*dc, {devPoints(*dc, pts, n)});
    return TRUE;
  }
  polylineBody(*dc, pts, n);
  return TRUE;
}

// Going through LineTo starts the first segment at the current position and leaves that position
// at the last point. If a segment fails, the earlier ones stay drawn.
BOOL PolylineTo(HDC hdc, const POINT* pts, DWORD n) {
  GDI_LOCK_BATCHING;
  if (!pts || n == 0) return FALSE;
  for (DWORD i = 0; i < n; ++i)
    if (!LineTo(hdc, pts[i].x, pts[i].y)) return FALSE;
  return TRUE;
}

BOOL PolyPolyline(HDC hdc, const POINT* pts, const DWORD* counts, DWORD polys) {
  GDI_LOCK_BATCHING;
  if (!pts || !counts) return FALSE;
  for (DWORD i = 0; i < polys; ++i) {
    // A count below 2, or one too large for an int and so negative after the cast, makes Polyline
    // refuse. Polylines before it have been drawn or kept by then.
    if (!Polyline(hdc, pts, (int)counts[i])) return FALSE;
    pts += counts[i];
  }
  return TRUE;
}

// The polygons are filled as one set, so the DC's fill mode decides what happens where they
// overlap, such as holes. The same points serve as closed outlines.
void gdi::polyPolygonBody(DC& dc, const POINT* pts, const INT* counts, int polys) {
  std::vector<Poly> fill;
  for (int i = 0; i < polys; ++i) {
    fill.push_back(devPoints(dc, pts, counts[i]));
    pts += counts[i];
  }
  output(dc, fill, fill, std::vector<bool>(fill.size(), true), true);
}

BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polys) {
  DC_OR_BATCHING(FALSE);
  if (!pts || !counts || polys <= 0) return FALSE;
  if (dc->deferred) {
    size_t total = 0;
    // The counts are checked before the list is touched, so a refused call leaves no stray points
    // or counts behind.
    for (int i = 0; i < polys; ++i) {
      if (counts[i] < 2) return FALSE;
      total += size_t(counts[i]);
    }
    Deferred& d = *dc->deferred;
    DeferredOp op{DeferredOp::Polygons};
    // Two kinds of index are kept: first and count pick the entries in d.counts, points the first
    // vertex. Two triangles added to a list holding 1 count and 10 points get first 1, count 2 and
    // points 10.
    op.first = uint32_t(d.counts.size());
    op.count = uint32_t(polys);
    op.points = uint32_t(d.points.size());
    d.counts.insert(d.counts.end(), counts, counts + polys);
    d.points.insert(d.points.end(), pts, pts + total);
    defer(*dc, std::move(op));
    return TRUE;
  }
  // Strokes queued by earlier calls have to be drawn before this polygon so that it lands on top
  // of them.
  if (strokeBatchPending) flushSharedStrokeBatch();
  std::vector<Poly> fill;
  std::vector<POINT> all;
  std::vector<int> cnt;
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 2) return FALSE;
    fill.push_back(devPoints(*dc, p, counts[i]));
    all.insert(all.end(), p, p + counts[i]);
    cnt.push_back(counts[i]);
    p += counts[i];
  }
  // The first argument of the recorder's poly tells the shape: 0 from Polyline, 1 for a single
  // polygon here, 2 from PolyBezier. Several polygons are recorded together, so that they still
  // fill as one set.
  if (dc->rec) {
    if (polys == 1)
      dc->rec->poly(1, all);
    else
      dc->rec->polyPoly(true, all, cnt);
    touch(*dc, fill);
    return TRUE;
  }
  output(*dc, fill, fill, std::vector<bool>(fill.size(), true), true);
  return TRUE;
}

// The address of n serves as an array of one count; a count below 2 is refused by PolyPolygon.
BOOL Polygon(HDC hdc, const POINT* pts, int n) { return PolyPolygon(hdc, pts, &n, 1); }

BOOL PolyBezier(HDC hdc, const POINT* pts, DWORD n) {
  DC_OR(FALSE);
  // A start point plus three points for each curve: 4, 7, 10 and so on.
  if (!pts || n < 4 || (n - 1) % 3) return FALSE;
  Poly p = bezier(devPoints(*dc, pts, (int)n));
  if (dc->rec) {
    dc->rec->poly(2, copyPoints(pts, (int)n));
    touch(*dc, {p});
    return TRUE;
  }
  output(*dc, {}, {p}, {false}, false);
  return TRUE;
}

BOOL PolyBezierTo(HDC hdc, const POINT* pts, DWORD n) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !pts || n < 3 || n % 3) return FALSE;
  // The current position becomes the start point, so 3 given points make the 4 that PolyBezier
  // needs.
  std::vector<POINT> all{dc->s.cur};
  all.insert(all.end(), pts, pts + n);
  BOOL ok = PolyBezier(hdc, all.data(), (DWORD)all.size());
  // PolyBezier leaves the current position alone, so it is moved here, after its old value has
  // served as the start.
  dc->s.cur = pts[n - 1];
  return ok;
}

// ------------------------------------------------------------ shapes
// Records a box-shaped call on a metafile DC; true when it was recorded.
static bool recordBox(DC& dc, int kind, int l, int t, int r, int b, int x3, int y3, const Box& x) {
  if (!dc.rec) return false;
  // Shape kinds in the recorder calls: 0 rectangle, 1 ellipse, 2 rounded rectangle, 3 arc, 4 pie,
  // 5 chord. For a rounded rectangle x3 and y3 carry the corner size.
  dc.rec->shape(kind, l, t, r, b, x3, y3, 0, 0);
  touch(dc, {rectPoly(x.l, x.t, x.r, x.b)});
  return true;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) {
  DC_OR(FALSE);
  Box x = devBox(*dc, l, t, r, b);
  // recordBox stands first, so an empty box is still recorded on a metafile. On other DCs an empty
  // box draws nothing and counts as success.
  if (recordBox(*dc, 0, l, t, r, b, 0, 0, x) || x.r - x.l < 1 || x.b - x.t < 1) return TRUE;
  if (nullPen(*dc)) {
    // Without a pen the last column and row stay free: a box from 0 to 10 fills pixels 0 to 8.
    output(*dc, {rectPoly(x.l, x.t, x.r - 1, x.b - 1)}, {}, {}, true);
    return TRUE;
  }
  double w = penDeviceWidth(*dc, *dc->s.pen);
  // A thick PS_INSIDEFRAME pen is moved inwards by half its width so that it stays within the box.
  // With w = 5 the shift is 2, and an outline from 0 to 9 becomes 2 to 7.
  double in = (dc->s.pen->kindBits() == PS_INSIDEFRAME && w > 1) ? std::floor(w / 2) : 0;
  // The fill is in pixel edges and the outline in pixel centres. For a box from 0 to 10 the fill
  // covers pixels 1 to 8 and the outline runs along pixels 0 and 9.
  output(*dc, {rectPoly(x.l + 1, x.t + 1, x.r - 1, x.b - 1)},
         {rectPoly(x.l + in, x.t + in, x.r - 1 - in, x.b - 1 - in)}, {true}, true);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int l, int t, int r, int b) {
  DC_OR(FALSE);
  Box x = devBox(*dc, l, t, r, b);
  if (recordBox(*dc, 1, l, t, r, b, 0, 0, x) || x.r - x.l < 1 || x.b - x.t < 1) return TRUE;
  // With no pen, centre and radii both lose half a pixel, which keeps the left and top edges and
  // pulls right and bottom in by one: 0 to 10 becomes 0 to 9.
  double shrink = nullPen(*dc) ? 0.5 : 0;
  Poly fill = ellipsePoints((x.l + x.r) / 2 - shrink, (x.t + x.b) / 2 - shrink, (x.r - x.l) / 2 - shrink,
                            (x.b - x.t) / 2 - shrink, 0, 2 * M_PI, true);
  // The outline is one pixel smaller than the box because its points are pixel centres.
  Poly outline = ellipsePoints((x.l + x.r - 1) / 2, (x.t + x.b - 1) / 2, (x.r - x.l - 1) / 2, (x.b - x.t - 1) / 2, 0,
                               2 * M_PI, true);
  output(*dc, {fill}, {outline}, {true}, true);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int cw, int ch) {
  DC_OR(FALSE);
  Box x = devBox(*dc, l, t, r, b);
  if (recordBox(*dc, 2, l, t, r, b, cw, ch, x) || x.r - x.l < 1 || x.b - x.t < 1) return TRUE;
  Xform xf = xformOf(dc->s);
  // The corner arguments are the full width and height of the corner ellipse, so they are halved,
  // then held to half the box so that opposite corners cannot overlap.
  double rx = std::min(std::fabs(cw * xf.sx) / 2, (x.r - x.l) / 2), ry = std::min(std::fabs(ch * xf.sy) / 2, (x.b - x.t) / 2);
  // Builds the outline from four quarter arcs, counterclockwise from the top right. The straight
  // sides come from joining the end of one arc to the start of the next.
  auto rr = [&](double L, double T, double R, double B, double ax, double ay) {
    Poly p;
    auto corner = [&](double cx, double cy, double a0) {
      Poly c = ellipsePoints(cx, cy, ax, ay, a0, M_PI / 2, false);
      p.insert(p.end(), c.begin(), c.end());
    };
    corner(R - ax, T + ay, 0);
    corner(L + ax, T + ay, M_PI / 2);
    corner(L + ax, B - ay, M_PI);
    corner(R - ax, B - ay, 3 * M_PI / 2);
    return p;
  };
  // The outline's right and bottom edges and its radii shrink to match pixel centres: a corner
  // width of 10 gives radius 5 for the fill and 4.5 for the outline.
  output(*dc, {rr(x.l, x.t, x.r, x.b, rx, ry)}, {rr(x.l, x.t, x.r - 1, x.b - 1, std::max(0.0, rx - 0.5), std::max(0.0, ry - 0.5))},
         {true}, true);
  return TRUE;
}

static BOOL arcShape(HDC hdc, int kind, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC_OR(FALSE);
  ArcGeo g = arcGeo(*dc, l, t, r, b, xs, ys, xe, ye);
  if (dc->rec) {
    dc->rec->shape(kind, l, t, r, b, xs, ys, xe, ye);
    touch(*dc, {g.pts});
    return TRUE;
  }
  // An arc is an open line: it gets no fill and is not closed.
  if (kind == 3) {
    output(*dc, {}, {g.pts}, {false}, false);
    return TRUE;
  }
  // Adding half a pixel turns pixel centres into pixel edges: centre and radius 4.5 become 5,
  // which covers the box from 0 to 10.
  Poly fill = ellipsePoints(g.cx + 0.5, g.cy + 0.5, g.rx + 0.5, g.ry + 0.5, g.a0, g.sweep, false);
  Poly outline = g.pts;
  // A pie adds the centre as its last corner, so closing the polygon draws both radii. A chord
  // goes without, and closing it joins the arc's ends directly.
  if (kind == 4) {
    fill.push_back({g.cx + 0.5, g.cy + 0.5});
    outline.push_back({g.cx, g.cy});
  }
  output(*dc, {fill}, {outline}, {true}, true);
  return TRUE;
}

BOOL Arc(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(hdc, 3, l, t, r, b, xs, ys, xe, ye);
}
BOOL Pie(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(hdc, 4, l, t, r, b, xs, ys, xe, ye);
}
BOOL Chord(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  return arcShape(hdc, 5, l, t, r, b, xs, ys, xe, ye);
}

BOOL ArcTo(HDC hdc, int l, int t, int r, int b, int xs, int ys, int xe, int ye) {
  DC_OR(FALSE);
  ArcGeo g = arcGeo(*dc, l, t, r, b, xs, ys, xe, ye);
  if (g.pts.empty()) return FALSE;
  Xform xf = xformOf(dc->s);
  // The inverse of dev, rounded to whole logical units, as LineTo and the current position take
  // them.
  auto toLogical = [&](Pt p) {
    return POINT{(LONG)std::lround((p.first - xf.tx) / xf.sx), (LONG)std::lround((p.second - xf.ty) / xf.sy)};
  };
  POINT start = toLogical(g.pts.front()), end = toLogical(g.pts.back());
  // The connecting line ends at the arc's computed start, since the given start point may lie off
  // the curve. Arc leaves the current position alone, so it is set to the arc's end afterwards.
  LineTo(hdc, start.x, start.y);
  Arc(hdc, l, t, r, b, xs, ys, xe, ye);
  dc->s.cur = end;
  return TRUE;
}

// ------------------------------------------------------------ pixels
COLORREF gdi::setPixelBody(DC& dc, int x, int y, COLORREF c) {
  Pt p = dev(dc, x, y);
  int px = coordOf(p.first), py = coordOf(p.second);
  if (dc.raster()) {
    auto t = dc.target();
    // The origin applies to bitmaps alone; the page branch below uses the coordinates without it.
    px += dc.origin.x, py += dc.origin.y;
    // Converting to the surface's format and back with colorOf gives the caller the colour that
    // the surface can really hold.
    uint32_t v = t->nativeOf(resolveColor(dc, c));
    // By the returns here, 0 means that the pixel is not drawn and 1 that the queue has taken it.
    // With another answer the pixel is set directly below.
    switch (queuePixel(dc, px, py, v)) {
      case 0: return CLR_INVALID;
      case 1: return t->colorOf(v);
    }
    // Strokes queued earlier would otherwise be drawn later, over this pixel.
    flushStrokeBatch();
    // The pixel is tested as a 1 x 1 rectangle. If the clip leaves nothing of it, t->set is not
    // reached.
    if (clipRects(dc, {px, py, px + 1, py + 1}).empty()) return CLR_INVALID;
    t->set(px, py, v);
    return t->colorOf(v);
  }
  if (dc.onPage()) {
    // A page has no pixels to set, so a filled square of one device unit is drawn. Its brush is a
    // temporary that is never registered as a handle.
    auto b = make<Brush>();
    b->color = c;
    vectorFillPolys(dc, {rectPoly(px, py, px + 1, py + 1)}, ALTERNATE, b.get());
  }
  return resolveColor(dc, c);
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF c) {
  DC_OR_BATCHING(CLR_INVALID);
  if (dc->rec) {
    dc->rec->setPixel(x, y, c);
    return resolveColor(*dc, c);
  }
  if (dc->deferred) {
    // The colour the pixel gets (whether the clip lets it through is known
    // only when it is drawn).
    DeferredOp op{DeferredOp::Pixel};
    op.batches = true;
    op.x = x, op.y = y, op.color = c;
    defer(*dc, std::move(op));
    // The same conversion as in setPixelBody, so that the result is the same whether the pixel is
    // drawn now or kept.
    auto t = dc->target();
    return t ? t->colorOf(t->nativeOf(resolveColor(*dc, c))) : resolveColor(*dc, c);
  }
  return setPixelBody(*dc, x, y, c);
}

// A pixel that the clip rejects gives FALSE when drawn at once. On a deferring DC that is not
// known yet, so the result does not tell.
BOOL SetPixelV(HDC hdc, int x, int y, COLORREF c) { return SetPixel(hdc, x, y, c) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
  DC_OR(CLR_INVALID);
  if (!dc->raster()) return CLR_INVALID;
  Pt p = dev(*dc, x, y);
  int px = coordOf(p.first) + dc->origin.x, py = coordOf(p.second) + dc->origin.y;
  // A pixel outside the clip cannot be read, as it cannot be set.
  if (clipRects(*dc, {px, py, px + 1, py + 1}).empty()) return CLR_INVALID;
  auto t = dc->target();
  return t->colorOf(t->get(px, py));
}

// ------------------------------------------------------------ block transfers
static bool devRect(const DC& dc, int x, int y, int w, int h, int& dx, int& dy, int& dw, int& dh) {
  // Both corners are mapped and the size is their difference, so adjoining rectangles share an
  // edge instead of leaving gaps from rounded sizes. Mirrored mappings give negative sizes. The
  // cast keeps x + w from overflowing an int.
  Pt a = dev(dc, x, y), b = dev(dc, (double)x + w, (double)y + h);
  dx = coordOf(a.first), dy = coordOf(a.second);
  dw = coordOf(b.first) - dx, dh = coordOf(b.second) - dy;
  return true;
}

// The part of a source rectangle (sizes negative for mirrored copies) that
// lies on a bitmap of width x height pixels, and the part of the
// destination it is drawn to. False when none of the source is on the
// bitmap. A source wholly on the bitmap is left as it is.
static bool clipSource(int64_t width, int64_t height, int& x, int& y, int& w, int& h, int64_t& xs, int64_t& ys,
                       int& ws, int& hs) {
  // Clips one axis: s and sw are the source, d and dw the destination, each changed in place. With
  // size 10, s = -2, sw = 4, d = 100 and dw = 8, half of the source is cut at its low end, leaving
  // s = 0, sw = 2, d = 104 and dw = 4.
  auto axis = [](int64_t size, int& d, int& dw, int64_t& s, int& sw) {
    // A negative size runs down from its start: s = 10 with sw = -4 covers 6 to 10, so s0 is 6.
    const int64_t n = std::llabs((int64_t)sw), s0 = sw < 0 ? s - n : s;
    const int64_t a = std::max<int64_t>(s0, 0), b = std::min<int64_t>(s0 + n, size);
    // This also catches a source of size zero, so the divisions by n below are sound.
    if (a >= b) return false;
    // Returning early keeps the exact destination and avoids needless rounding.
    if (a == s0 && b == s0 + n) return true;
    // The fractions of the source cut at its low and high ends, measured
    // on the destination from the end each maps to.
    double cutLow = double(a - s0) / double(n), cutHigh = double(s0 + n - b) / double(n);
    // When one side is mirrored and the other not, the low end of the source lands on the high end
    // of the destination.
    if ((dw < 0) != (sw < 0)) std::swap(cutLow, cutHigh);
    const int64_t m = std::llabs((int64_t)dw), d0 = dw < 0 ? (int64_t)d - m : d;
    const int64_t e0 = d0 + std::llround(cutLow * double(m)), e1 = d0 + m - std::llround(cutHigh * double(m));
    // A thin strip of source can round to no destination pixels at all.
    if (e1 <= e0) return false;
    // The signs are restored: a negative size starts from its high end again.
    s = sw < 0 ? b : a;
    sw = (int)(sw < 0 ? a - b : b - a);
    d = clampCoord(dw < 0 ? e1 : e0);
    dw = (int)(dw < 0 ? e0 - e1 : e1 - e0);
    return true;
  };
  // If the second axis fails, the first may already have been changed, so callers must not use the
  // values after false.
  return axis(width, x, w, xs, ws) && axis(height, y, h, ys, hs);
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
  DC_OR_BATCHING(FALSE);
  // There is no source here to read. StretchBlt makes the same test and sends the operations that
  // need no source to this function.
  if (ropUsesSource(rop)) return FALSE;
  if (dc->deferred) {
    // The device rectangle is worked out when the call is played, from the state kept with it; the
    // numbers themselves are captured by value.
    deferCall(*dc, [=](DC& d) {
      int dx, dy, dw, dh;
      devRect(d, x, y, w, h, dx, dy, dw, dh);
      blit(d, dx, dy, dw, dh, nullptr, nullptr, 0, 0, 0, 0, rop);
    });
    return TRUE;
  }
  if (strokeBatchPending) flushSharedStrokeBatch();
  int dx, dy, dw, dh;
  devRect(*dc, x, y, w, h, dx, dy, dw, dh);
  if (dc->rec) {
    dc->rec->patBlt(x, y, w, h, rop);
    touch(*dc, {rectPoly(dx, dy, dx + dw, dy + dh)});
    return TRUE;
  }
  return blit(*dc, dx, dy, dw, dh, nullptr, nullptr, 0, 0, 0, 0, rop);
}

BOOL StretchBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, DWORD rop) {
  GDI_LOCK;
  auto dc = dcOf(hdst);
  if (!dc) return FALSE;
  // This stands before the source DC is looked up, because such an operation may come with no
  // source DC.
  if (!ropUsesSource(rop)) return PatBlt(hdst, x, y, w, h, rop);
  auto src = dcOf(hsrc);
  if (!src || !src->raster()) return FALSE;
  // Both lists are drawn now: the copy has to land over the target's earlier drawing and to read
  // the source's finished pixels.
  drawDeferred(*dc);
  drawDeferred(*src);
  auto st = src->target();
  if (!st) return FALSE;
  int sx, sy, sw, sh;
  devRect(*src, xs, ys, ws, hs, sx, sy, sw, sh);
  // Only source pixels of the bitmap are copied.
  int64_t bx = (int64_t)sx + src->origin.x, by = (int64_t)sy + src->origin.y;
  if (dc->rec) {
    // For a recording the destination is clipped in logical units, which the recorder takes. The
    // drawing path below clips in device units instead.
    if (!clipSource(st->width, st->height, x, y, w, h, bx, by, sw, sh)) return TRUE;
    // With a negative size the start is the high end, so the low corner is the smaller of the two
    // ends.
    const int64_t l = std::min(bx, bx + sw), t = std::min(by, by + sh);
    // Just the part in use is packed, so the recorded source starts at 0, 0.
    auto dib = packDib(*st, (int)l, (int)t, std::abs(sw), std::abs(sh));
    if (!dc->rec->stretchDib(x, y, w, h, 0, 0, std::abs(sw), std::abs(sh), dib, rop, true)) return FALSE;
    int dx, dy, dw, dh;
    devRect(*dc, x, y, w, h, dx, dy, dw, dh);
    touch(*dc, {rectPoly(dx, dy, dx + dw, dy + dh)});
    return TRUE;
  }
  int dx, dy, dw, dh;
  devRect(*dc, x, y, w, h, dx, dy, dw, dh);
  if (!clipSource(st->width, st->height, dx, dy, dw, dh, bx, by, sw, sh)) return TRUE;
  // blit gets the source DC itself, so the origin added for clipping is taken off again.
  return blit(*dc, dx, dy, dw, dh, src.get(), nullptr, (int)(bx - src->origin.x), (int)(by - src->origin.y), sw, sh,
              rop);
}

BOOL BitBlt(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, DWORD rop) {
  // The one size is mapped through each DC separately, so two DCs with different mappings still
  // give a scaled copy.
  return StretchBlt(hdst, x, y, w, h, hsrc, xs, ys, w, h, rop);
}

// Source rows of a DIB counted the way the DIB functions count them: from
// the bottom for bottom-up bitmaps.
static int64_t topRow(const BITMAPINFO* bmi, int fullHeight, int ys, int hs) {
  // In a bottom-up DIB 100 rows high, 20 rows from ys = 10 start at row 70 from the top. The
  // 64-bit sum avoids overflow with extreme arguments.
  return bmi->bmiHeader.biHeight > 0 ? (int64_t)fullHeight - ys - hs : ys;
}

// The drawing of StretchDIBits on a DC that neither records nor defers.
static int stretchDibBody(DC& dc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                          const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  // The absolute value is taken in 64 bits, since that of the smallest int does not fit an int.
  const int rows = (int)std::min<int64_t>(std::llabs((int64_t)hs), INT_MAX);
  auto src = bitmapFromDib(bmi, bits, usage, &dc);
  if (!src || !bits) return 0;
  int64_t sx = xs, sy = topRow(bmi, src->height, ys, hs);
  int dx, dy, dw, dh;
  devRect(dc, x, y, w, h, dx, dy, dw, dh);
  // A source wholly off the bitmap draws nothing but still counts as success, so the row count is
  // returned.
  if (!clipSource(src->width, src->height, dx, dy, dw, dh, sx, sy, ws, hs)) return rows;
  return blit(dc, dx, dy, dw, dh, nullptr, src.get(), (int)sx, (int)sy, ws, hs, rop) ? rows : 0;
}

int StretchDIBits(HDC hdc, int x, int y, int w, int h, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
  DC_OR_BATCHING(0);
  if (!bmi) return 0;
  const int rows = (int)std::min<int64_t>(std::llabs((int64_t)hs), INT_MAX);
  if (!ropUsesSource(rop)) return PatBlt(hdc, x, y, w, h, rop) ? rows : 0;
  // The header fields read below lie in a BITMAPINFOHEADER, so a shorter header is not kept but
  // drawn at once further down.
  if (dc->deferred && bits && bmi->bmiHeader.biSize >= sizeof(BITMAPINFOHEADER)) {
    // The header, its colours and the bits are copied for the drawing.
    const auto& hd = bmi->bmiHeader;
    const uint64_t bitsSize = dibBitsSize(hd);
    const size_t infoSize = dibInfoSize(hd, usage);
    // Copying needs a known amount of data. If the sizes are not usable, the call falls through to
    // the immediate path.
    if (bitsSize > 0 && bitmapSizeOk(hd.biWidth, std::llabs((int64_t)hd.biHeight))) {
      // The copies are held by shared pointers, so copying the std::function does not copy the
      // pixels again.
      auto info = std::make_shared<std::vector<uint8_t>>(reinterpret_cast<const uint8_t*>(bmi),
                                                         reinterpret_cast<const uint8_t*>(bmi) + infoSize);
      auto copy = std::make_shared<std::vector<uint8_t>>(static_cast<const uint8_t*>(bits),
                                                         static_cast<const uint8_t*>(bits) + bitsSize);
      // A DIB_PAL_COLORS drawing is played under the drawing lock, because its colour table holds
      // indexes into a palette; other DIBs carry their own colours and need no lock.
      deferCall(*dc,
                [=](DC& d) {
                  stretchDibBody(d, x, y, w, h, xs, ys, ws, hs, copy->data(),
                                 reinterpret_cast<const BITMAPINFO*>(info->data()), usage, rop);
                },
                usage == DIB_PAL_COLORS);
      return rows;
    }
  }
  // The call could not be kept, so what the list holds is drawn first to preserve the order.
  // Without a list this returns at once.
  drawDeferred(*dc);
  if (strokeBatchPending) flushSharedStrokeBatch();
  if (!dc->rec) return stretchDibBody(*dc, x, y, w, h, xs, ys, ws, hs, bits, bmi, usage, rop);
  auto src = bitmapFromDib(bmi, bits, usage, dc.get());
  if (!src || !bits) return 0;
  // Only rows and columns of the bitmap are copied.
  int64_t sx = xs, sy = topRow(bmi, src->height, ys, hs);
  {
    if (!clipSource(src->width, src->height, x, y, w, h, sx, sy, ws, hs)) return rows;
    const int64_t l = std::min(sx, sx + ws), t = std::min(sy, sy + hs);
    // The destination is still logical here, as the recorder needs it; it is mapped afterwards for
    // the bounds alone.
    if (!dc->rec->stretchDib(x, y, w, h, 0, 0, std::abs(ws), std::abs(hs),
                             packDib(*src, (int)l, (int)t, std::abs(ws), std::abs(hs)), rop, false))
      return 0;
    int dx, dy, dw, dh;
    devRect(*dc, x, y, w, h, dx, dy, dw, dh);
    touch(*dc, {rectPoly(dx, dy, dx + dw, dy + dh)});
  }
  return rows;
}

// A made image drawn on a DC that neither records nor defers: its rows are
// made straight into a bitmap of their own, then copied as StretchDIBits
// copies a 32-bit top-down DIB of the area's size.
static void madeImageBody(DC& dc, const RECT& area, const std::function<bool(uint32_t* rows)>& make) {
  const LONG w = area.right - area.left, h = area.bottom - area.top;
  auto src = ::gdi::make<Bitmap>();
  src->allocate(w, h, 32, true, false);
  // When make reports failure its rows are dropped and the DC stays untouched.
  if (!make(reinterpret_cast<uint32_t*>(src->bits))) return;
  int64_t sx = 0, sy = 0;
  int ws = w, hs = h, dx, dy, dw, dh;
  devRect(dc, area.left, area.top, w, h, dx, dy, dw, dh);
  if (!clipSource(src->width, src->height, dx, dy, dw, dh, sx, sy, ws, hs)) return;
  blit(dc, dx, dy, dw, dh, nullptr, src.get(), (int)sx, (int)sy, ws, hs, SRCCOPY);
}

BOOL GdiDrawMadeImage(HDC hdc, const RECT& area, std::function<bool(uint32_t* rows)> make) {
  DC_OR_BATCHING(FALSE);
  const LONG w = area.right - area.left, h = area.bottom - area.top;
  if (w <= 0 || h <= 0 || !make || !bitmapSizeOk(w, h)) return FALSE;
  if (dc->deferred) {
    // make runs when the list is played, perhaps on another thread, so whatever it refers to has
    // to live until then. The area is captured by value.
    deferCall(*dc, [area, make](DC& d) { madeImageBody(d, area, make); });
    return TRUE;
  }
  if (strokeBatchPending) flushSharedStrokeBatch();
  if (!dc->rec) {
    madeImageBody(*dc, area, make);
    return TRUE;
  }
  BITMAPINFO bmi = GdiTopDown32Info(w, h);
  // A recording cannot hold the callback, so the rows are made now and passed on as a DIB.
  std::vector<uint32_t> bits(size_t(w) * size_t(h), 0);
  if (!make(bits.data())) return FALSE;
  return StretchDIBits(hdc, area.left, area.top, w, h, 0, 0, w, h, bits.data(), &bmi, DIB_RGB_COLORS, SRCCOPY) != 0;
}

int SetDIBitsToDevice(HDC hdc, int x, int y, DWORD w, DWORD h, int xs, int ys, UINT startScan, UINT scans,
                      const void* bits, const BITMAPINFO* bmi, UINT usage) {
  GDI_LOCK;
  if (!bmi || !bits || scans == 0) return 0;
  const auto& hd = bmi->bmiHeader;
  // The buffer holds `scans` rows starting at scan `startScan`.
  std::vector<uint8_t> info(hd.biSize + dibColorCount(hd) * (usage == DIB_PAL_COLORS ? 2 : 4));
  // The header and colours are copied because the height is changed below and the caller's header
  // is constant. A colour entry takes 2 bytes as a palette index and 4 as a colour.
  std::memcpy(info.data(), bmi, info.size());
  auto* part = reinterpret_cast<BITMAPINFO*>(info.data());
  bool bottomUp = hd.biHeight > 0;
  // The buffer is described as a DIB of just its own scans. The sign of the height is kept because
  // it tells whether the rows run bottom-up.
  part->bmiHeader.biHeight = bottomUp ? (LONG)scans : -(LONG)scans;
  int sy = bottomUp ? ys - (int)startScan : ys - (int)startScan;
  int r = StretchDIBits(hdc, x, y, (int)w, (int)h, xs, sy, (int)w, (int)h, bits, part, usage, SRCCOPY);
  return r ? (int)scans : 0;
}

// ------------------------------------------------------------ regions
static Rgn logicalRgnToDevice(const DC& dc, const Rgn& g) {
  Xform xf = xformOf(dc.s);
  // With a scale of 1 a shift is enough, which spares rebuilding the region.
  if (xf.sx == 1 && xf.sy == 1) {
    Rgn r = g;
    r.offset(coordOf(xf.tx), coordOf(xf.ty));
    return r;
  }
  std::vector<RECT> rects;
  for (auto& rc : g.rects()) {
    Pt a = dev(dc, rc.left, rc.top), b = dev(dc, rc.right, rc.bottom);
    rects.push_back({coordOf(a.first), coordOf(a.second), coordOf(b.first), coordOf(b.second)});
  }
  // After scaling, rectangles may touch or overlap, so they are joined into a proper region again.
  return Rgn::unite(rects);
}

static void fillRegion(DC& dc, const Rgn& deviceRgn, const Brush* brush, bool invert) {
  if (dc.raster()) {
    Rgn g = deviceRgn;
    // The region comes in device units without the origin; the bitmap needs it added, the page
    // branch does not.
    g.offset(dc.origin.x, dc.origin.y);
    auto t = dc.target();
    if (!t) return;
    // Only the part on the surface is covered.
    RECT b = g.box();
    b = {std::max<LONG>(b.left, 0), std::max<LONG>(b.top, 0), std::min<LONG>(b.right, t->width),
         std::min<LONG>(b.bottom, t->height)};
    if (b.left >= b.right || b.top >= b.bottom) return;
    Mask m;
    // The mask is sized after clipping, so a huge region costs no more than the surface does.
    m.init(b.left, b.top, b.right - b.left, b.bottom - b.top);
    for (auto& rc : g.rects())
      for (LONG y = std::max(rc.top, b.top); y < std::min(rc.bottom, b.bottom); ++y)
        for (LONG x = std::max(rc.left, b.left); x < std::min(rc.right, b.right); ++x) m.put(x, y);
    if (invert) {
      // R2_NOT flips the destination and ignores the source colour, so the source just has to
      // accept each pixel of the mask.
      compose(
          dc, m,
          [](int, int, uint32_t& v) {
            v = 0;
            return true;
          },
          R2_NOT, false);
      return;
    }
    std::function<bool(int, int, uint32_t&)> src;
    // If the brush yields no source, nothing is composed.
    if (brushSource(dc, brush, src)) compose(dc, m, src, dc.s.rop2, false);
  } else if (dc.onPage()) {
    std::vector<Poly> polys;
    for (auto& rc : deviceRgn.rects()) polys.push_back(rectPoly(rc.left, rc.top, rc.right, rc.bottom));
    if (invert) {
      vectorInvertPolys(dc, polys);
      return;
    }
    // The rectangles all run the same way round, so with WINDING they cannot cancel each other.
    vectorFillPolys(dc, polys, WINDING, brush);
  }
}

// Kinds: 0 fills, 1 frames, 2 inverts, 3 paints with the DC's own brush. Inverting needs no brush,
// so a missing one is refused for 0 and 1 alone.
static BOOL regionCall(HDC hdc, HRGN h, HBRUSH hb, int kind, int w, int hh) {
  DC_OR(FALSE);
  auto g = lookupAs<RegionObj>(h, Kind::Region);
  if (!g) return FALSE;
  auto br = kind == 3 ? dc->s.brush : lookupAs<Brush>(brushArg(hb), Kind::Brush);
  if ((kind == 0 || kind == 1) && !br) return FALSE;
  if (dc->rec) {
    dc->rec->regionOp(kind, g->rgn, br.get(), w, hh);
    RECT b = logicalRgnToDevice(*dc, g->rgn).box();
    dc->rec->touch(b);
    return TRUE;
  }
  Rgn d = logicalRgnToDevice(*dc, g->rgn);
  if (kind == 1) {
    Xform xf = xformOf(dc->s);
    // However small the scale, the frame stays at least one device pixel thick.
    int fw = std::max(1, (int)std::lround(std::fabs(w * xf.sx))), fh = std::max(1, (int)std::lround(std::fabs(hh * xf.sy)));
    Rgn inner = d;
    // Intersecting the region with itself shifted four ways leaves the points that have region at
    // that distance on each side. A 10 x 10 square with thickness 1 shrinks to 1 to 9, and taking
    // that away leaves a ring one pixel wide.
    for (auto off : {std::pair<int, int>{fw, 0}, {-fw, 0}, {0, fh}, {0, -fh}}) {
      Rgn s = d;
      s.offset(off.first, off.second);
      inner = Rgn::combine(inner, s, RGN_AND);
    }
    d = Rgn::combine(d, inner, RGN_DIFF);
  }
  fillRegion(*dc, d, br.get(), kind == 2);
  return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN h, HBRUSH b) { return regionCall(hdc, h, b, 0, 0, 0); }
BOOL FrameRgn(HDC hdc, HRGN h, HBRUSH b, int w, int hh) { return regionCall(hdc, h, b, 1, w, hh); }
BOOL InvertRgn(HDC hdc, HRGN h) { return regionCall(hdc, h, nullptr, 2, 0, 0); }
BOOL PaintRgn(HDC hdc, HRGN h) { return regionCall(hdc, h, nullptr, 3, 0, 0); }

// ------------------------------------------------------------ system colours
static COLORREF sysColors[31] = {
    RGB(200, 200, 200), RGB(58, 110, 165),  RGB(10, 36, 106),   RGB(128, 128, 128), RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(212, 208, 200), RGB(128, 128, 128), RGB(10, 36, 106),   RGB(255, 255, 255),
    RGB(212, 208, 200), RGB(128, 128, 128), RGB(128, 128, 128), RGB(0, 0, 0),       RGB(212, 208, 200),
    RGB(255, 255, 255), RGB(64, 64, 64),    RGB(212, 208, 200), RGB(0, 0, 0),       RGB(255, 255, 225),
    RGB(181, 181, 181), RGB(0, 0, 128),     RGB(166, 202, 240), RGB(192, 192, 192), RGB(49, 106, 197),
    RGB(236, 233, 216)};

DWORD GetSysColor(int index) { return index >= 0 && index < 31 ? sysColors[index] : 0; }

HBRUSH GetSysColorBrush(int index) {
  GDI_LOCK;
  static std::shared_ptr<Brush> brushes[31];
  if (index < 0 || index >= 31) return nullptr;
  auto& b = brushes[index];
  // After SetSysColors changes a colour, the next call makes a new brush, so handles should be
  // asked for again and not stored for long.
  if (!b || b->color != sysColors[index]) {
    b = make<Brush>();
    b->color = sysColors[index];
    b->stock = true;
    registerObject(b);
  }
  return (HBRUSH)b->handle;
}

BOOL SetSysColors(int count, const INT* idx, const COLORREF* colors) {
  GDI_LOCK;
  if (!idx || !colors) return FALSE;
  // Indexes out of range are skipped, the others still applied, and the call succeeds either way.
  for (int i = 0; i < count; ++i)
    if (idx[i] >= 0 && idx[i] < 31) sysColors[idx[i]] = rgbOnly(colors[i]);
  return TRUE;
}

// ------------------------------------------------------------ rectangles
int FillRect(HDC hdc, const RECT* rc, HBRUSH hb) {
  GDI_LOCK;
  hb = brushArg(hb);
  // The kind is checked first because SelectObject also takes pens, fonts and other objects.
  if (!rc || !lookupAs<Brush>(hb, Kind::Brush)) return 0;
  HGDIOBJ old = SelectObject(hdc, hb);
  if (!old) return 0;
  PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, PATCOPY);
  SelectObject(hdc, old);
  return 1;
}

int FrameRect(HDC hdc, const RECT* rc, HBRUSH hb) {
  GDI_LOCK;
  hb = brushArg(hb);
  if (!rc || !lookupAs<Brush>(hb, Kind::Brush)) return 0;
  if (rc->right <= rc->left || rc->bottom <= rc->top) return 0;
  HGDIOBJ old = SelectObject(hdc, hb);
  if (!old) return 0;
  int w = rc->right - rc->left, h = rc->bottom - rc->top;
  // Four strips one logical unit thick, inside the rectangle. The corners are painted twice, which
  // does no harm with PATCOPY.
  PatBlt(hdc, rc->left, rc->top, w, 1, PATCOPY);
  PatBlt(hdc, rc->left, rc->bottom - 1, w, 1, PATCOPY);
  PatBlt(hdc, rc->left, rc->top, 1, h, PATCOPY);
  PatBlt(hdc, rc->right - 1, rc->top, 1, h, PATCOPY);
  SelectObject(hdc, old);
  return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rc) {
  if (!rc) return FALSE;
  // Inverting the same rectangle again brings the old pixels back.
  return PatBlt(hdc, rc->left, rc->top, rc->right - rc->left, rc->bottom - rc->top, DSTINVERT);
}

BOOL DrawFocusRect(HDC hdc, const RECT* rc) {
  GDI_LOCK;
  if (!rc) return FALSE;
  // The brush is made on the first call and kept for the life of the process.
  static HBRUSH dots = [] {
    BYTE bits[8 * 8 * 4];
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        // A checkerboard of white and black: with PATINVERT the white dots flip the pixels beneath
        // and the black ones leave them alone.
        BYTE v = ((x + y) & 1) ? 0 : 255;
        BYTE* p = bits + (y * 8 + x) * 4;
        p[0] = p[1] = p[2] = v, p[3] = 0;
      }
    HBITMAP b = CreateBitmap(8, 8, 1, 32, bits);
    HBRUSH br = CreatePatternBrush(b);
    DeleteObject(b);
    return br;
  }();
  HGDIOBJ old = SelectObject(hdc, dots);
  if (!old) return FALSE;
  int w = rc->right - rc->left, h = rc->bottom - rc->top;
  PatBlt(hdc, rc->left, rc->top, w, 1, PATINVERT);
  PatBlt(hdc, rc->left, rc->bottom - 1, w, 1, PATINVERT);
  // The sides leave out the corners, already inverted by the top and bottom strips, as a second
  // pass would undo them. For a height of 10 they cover 8 rows. Drawing the whole frame twice
  // removes it.
  PatBlt(hdc, rc->left, rc->top + 1, 1, h - 2, PATINVERT);
  PatBlt(hdc, rc->right - 1, rc->top + 1, 1, h - 2, PATINVERT);
  SelectObject(hdc, old);
  return TRUE;
}

void FillSolidRect(HDC hdc, const RECT* rc, COLORREF color) {
  GDI_LOCK;
  if (!rc) return;
  HBRUSH b = CreateSolidBrush(color);
  // FillRect selects the old brush again before it returns, so the brush is no longer in use when
  // it is deleted.
  FillRect(hdc, rc, b);
  DeleteObject(b);
}

void Draw3dRect(HDC hdc, const RECT* rc, COLORREF tl, COLORREF br) {
  GDI_LOCK;
  if (!rc) return;
  int x = rc->left, y = rc->top, w = rc->right - rc->left, h = rc->bottom - rc->top;
  // The top and left strips stop one short, leaving the top right and bottom left corners to the
  // other colour: on a 10 x 10 box the top strip covers 0 to 8 and the right one all of column 9.
  RECT a{x, y, x + w - 1, y + 1}, b{x, y, x + 1, y + h - 1}, c{x + w - 1, y, x + w, y + h}, d{x, y + h - 1, x + w, y + h};
  FillSolidRect(hdc, &a, tl);
  FillSolidRect(hdc, &b, tl);
  FillSolidRect(hdc, &c, br);
  FillSolidRect(hdc, &d, br);
}

BOOL DrawEdge(HDC hdc, LPRECT rc, UINT edge, UINT flags) {
  GDI_LOCK;
  if (!rc) return FALSE;
  RECT r = *rc;
  // Draws one ring of the edge and then shrinks r on the sides drawn, so the next ring lies inside
  // it.
  auto line = [&](UINT bdrRaised, UINT bdrSunken, int tlRaised, int brRaised, int tlSunken, int brSunken) {
    if (!(edge & (bdrRaised | bdrSunken))) return;
    // If both the raised and the sunken bit are given, raised wins.
    bool raised = edge & bdrRaised;
    COLORREF tl = GetSysColor(raised ? tlRaised : tlSunken), br = GetSysColor(raised ? brRaised : brSunken);
    if (flags & BF_MONO) tl = br = GetSysColor(COLOR_WINDOWFRAME);
    // This stands after the BF_MONO test, so flat wins when both flags are set.
    if (flags & BF_FLAT) tl = br = GetSysColor(COLOR_BTNSHADOW);
    RECT s;
    if (flags & BF_TOP) s = {r.left, r.top, r.right, r.top + 1}, FillSolidRect(hdc, &s, tl);
    if (flags & BF_LEFT) s = {r.left, r.top, r.left + 1, r.bottom}, FillSolidRect(hdc, &s, tl);
    // Bottom and right come after top and left, so they own the corners they share.
    if (flags & BF_BOTTOM) s = {r.left, r.bottom - 1, r.right, r.bottom}, FillSolidRect(hdc, &s, br);
    if (flags & BF_RIGHT) s = {r.right - 1, r.top, r.right, r.bottom}, FillSolidRect(hdc, &s, br);
    if (flags & BF_TOP) ++r.top;
    if (flags & BF_LEFT) ++r.left;
    if (flags & BF_BOTTOM) --r.bottom;
    if (flags & BF_RIGHT) --r.right;
  };
  // The outer ring has to come first, as the inner one uses the rectangle it leaves.
  line(BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT);
  line(BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
  if (flags & BF_MIDDLE) FillSolidRect(hdc, &r, GetSysColor(COLOR_3DFACE));
  // The caller gets what is left inside: EDGE_RAISED with BF_RECT turns 0 to 20 into 2 to 18.
  if (flags & BF_ADJUST) *rc = r;
  return TRUE;
}

BOOL DrawFrameControl(HDC hdc, LPRECT rc, UINT type, UINT state) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  if (!dc || !rc) return FALSE;
  RECT r = *rc;
  bool pushed = state & (DFCS_PUSHED | DFCS_CHECKED);
  COLORREF ink = GetSysColor((state & DFCS_INACTIVE) ? COLOR_GRAYTEXT : COLOR_BTNTEXT);
  auto glyphPen = [&](int width) { return CreatePen(PS_SOLID, width, ink); };
  // Check boxes and radio buttons are finished in this block; push buttons go on to the edge code
  // below.
  if (type == DFC_BUTTON && (state & 0xFF) != DFCS_BUTTONPUSH) {
    bool radio = state & (DFCS_BUTTONRADIO | DFCS_BUTTONRADIOIMAGE | DFCS_BUTTONRADIOMASK);
    int side = std::min(r.right - r.left, r.bottom - r.top);
    // The box is a square as large as fits, placed at the top left of the rectangle.
    RECT box{r.left, r.top, r.left + side, r.top + side};
    HGDIOBJ oldBrush = SelectObject(hdc, GetSysColorBrush((state & DFCS_INACTIVE) ? COLOR_3DFACE : COLOR_WINDOW));
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DSHADOW));
    HGDIOBJ oldPen = SelectObject(hdc, pen);
    if (radio)
      Ellipse(hdc, box.left, box.top, box.right, box.bottom);
    else
      DrawEdge(hdc, &box, EDGE_SUNKEN, BF_RECT | BF_MIDDLE);
    // The pen is taken out of the DC before it is deleted.
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
    if (state & DFCS_CHECKED) {
      HBRUSH ib = CreateSolidBrush(ink);
      HPEN ip = glyphPen(std::max(1, side / 8));
      // The result is not kept, because oldBrush already holds the brush to put back in the end.
      SelectObject(hdc, ib);
      oldPen = SelectObject(hdc, ip);
      int q = side / 4;
      if (radio) {
        Ellipse(hdc, box.left + q + 1, box.top + q + 1, box.right - q - 1, box.bottom - q - 1);
      } else {
        // The three points of the tick: with side 16 at 0, 0, q is 4 and they are (4, 8), (7, 11)
        // and (12, 4).
        POINT p[3] = {{box.left + q, box.top + side / 2}, {box.left + side / 2 - 1, box.bottom - q - 1}, {box.right - q, box.top + q}};
        Polyline(hdc, p, 3);
      }
      SelectObject(hdc, oldPen);
      DeleteObject(ip);
      SelectObject(hdc, oldBrush);
      DeleteObject(ib);
    }
    SelectObject(hdc, oldBrush);
    return TRUE;
  }
  // BF_ADJUST shrinks r to the inside of the edge, so the glyph below is sized and centred within
  // it.
  if (!(state & DFCS_TRANSPARENT)) DrawEdge(hdc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  if (state & DFCS_ADJUSTRECT) *rc = r;
  int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 2 || h <= 2) return TRUE;
  // u is half the size of the glyph: a quarter of the shorter side, but at least 2.
  int cx = r.left + w / 2, cy = r.top + h / 2, u = std::max(2, std::min(w, h) / 4);
  // The glyph moves one unit right and down to look pressed in.
  if (pushed) ++cx, ++cy;
  HPEN pen = glyphPen(std::max(1, std::min(w, h) / 8));
  HBRUSH br = CreateSolidBrush(ink);
  HGDIOBJ oldPen = SelectObject(hdc, pen), oldBrush = SelectObject(hdc, br);
  UINT glyph = state & 0xFF;
  if (type == DFC_CAPTION) {
    switch (glyph) {
      case DFCS_CAPTIONMIN: PatBlt(hdc, cx - u, cy + u - 2, 2 * u, 2, PATCOPY); break;
      case DFCS_CAPTIONMAX: {
        HGDIOBJ hollow = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        Rectangle(hdc, cx - u, cy - u, cx + u, cy + u);
        // The ink brush has to be back before the PatBlt below, which paints the thick top bar
        // with the selected brush.
        SelectObject(hdc, hollow);
        PatBlt(hdc, cx - u, cy - u, 2 * u, 2, PATCOPY);
        break;
      }
      case DFCS_CAPTIONRESTORE: {
        HGDIOBJ hollow = SelectObject(hdc, GetStockObject(NULL_BRUSH));
        // Two hollow rectangles, shifted 2 units against each other, make the overlapping windows.
        Rectangle(hdc, cx - u + 2, cy - u, cx + u, cy + u - 2);
        Rectangle(hdc, cx - u, cy - u + 2, cx + u - 2, cy + u);
        SelectObject(hdc, hollow);
        break;
      }
      case DFCS_CAPTIONHELP: {
        RECT t{r.left, r.top, r.right, r.bottom};
        int mode = SetBkMode(hdc, TRANSPARENT);
        COLORREF old = SetTextColor(hdc, ink);
        DrawTextA(hdc, "?", 1, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        SetTextColor(hdc, old);
        SetBkMode(hdc, mode);
        break;
      }
      // The remaining caption glyphs, the close button among them, are drawn as a cross.
      default:
        MoveToEx(hdc, cx - u, cy - u, nullptr);
        LineTo(hdc, cx + u, cy + u);
        MoveToEx(hdc, cx + u, cy - u, nullptr);
        LineTo(hdc, cx - u, cy + u);
    }
  } else if (type == DFC_SCROLL || type == DFC_MENU) {
    POINT p[3];
    int d = u;
    // A menu glyph is drawn as the right-pointing arrow, and a combo box button as the one
    // pointing down.
    UINT dir = type == DFC_MENU ? DFCS_SCROLLRIGHT : glyph;
    if (glyph == DFCS_SCROLLCOMBOBOX) dir = DFCS_SCROLLDOWN;
    switch (dir) {
      case DFCS_SCROLLUP: p[0] = {cx - d, cy + d / 2}, p[1] = {cx + d, cy + d / 2}, p[2] = {cx, cy - d / 2}; break;
      case DFCS_SCROLLDOWN: p[0] = {cx - d, cy - d / 2}, p[1] = {cx + d, cy - d / 2}, p[2] = {cx, cy + d / 2}; break;
      case DFCS_SCROLLLEFT: p[0] = {cx + d / 2, cy - d}, p[1] = {cx + d / 2, cy + d}, p[2] = {cx - d / 2, cy}; break;
      default: p[0] = {cx - d / 2, cy - d}, p[1] = {cx - d / 2, cy + d}, p[2] = {cx + d / 2, cy}; break;
    }
    // A size grip gets no arrow, just the edge drawn above.
    if (glyph != DFCS_SCROLLSIZEGRIP) Polygon(hdc, p, 3);
  }
  // The old pen and brush go back first, so that the ones made here are free to be deleted.
  SelectObject(hdc, oldPen);
  SelectObject(hdc, oldBrush);
  DeleteObject(pen);
  DeleteObject(br);
  return TRUE;
}
