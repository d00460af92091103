// Regions as coalesced bands of x-intervals.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "internal.h"

namespace gdi {

// Accepts corners in any order. A rectangle without area gives an empty region, so no band without
// area is stored.
Rgn Rgn::rect(int l, int t, int r, int b) {
  Rgn g;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  if (l < r && t < b) g.bands.push_back({t, b, {{l, r}}});
  return g;
}

// Keeps regions in one normal form: touching bands with equal spans become one, and empty bands
// are dropped. Rows 0..5 and 5..9 with the same spans end up as 0..9. Bands must arrive from top
// to bottom, since only the last one is compared. operator== and kind() rely on this form.
static void appendBand(std::vector<Band>& out, int y0, int y1, std::vector<Span>&& spans) {
  if (spans.empty() || y0 >= y1) return;
  if (!out.empty() && out.back().y1 == y0 && out.back().spans == spans) {
    out.back().y1 = y1;
    return;
  }
  out.push_back({y0, y1, std::move(spans)});
}

// Scan conversion: every row is cut at its pixel centres, the crossings are sorted and the
// stretches between them become spans. Only rows from yLimit0 up to but not including yLimit1 are
// visited.
Rgn Rgn::polygons(const std::vector<std::vector<std::pair<double, double>>>& polys, int fillMode, int yLimit0,
                  int yLimit1) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  double ymin = 1e300, ymax = -1e300;
  for (auto& p : polys) {
    size_t n = p.size();
    if (n < 3) continue;
    for (size_t i = 0; i < n; ++i) {
      auto a = p[i], b = p[(i + 1) % n];
      // A horizontal edge bounds no row centre and would divide by zero when the crossing is
      // computed.
      if (a.second == b.second) continue;
      // The edge is stored from top to bottom; dir keeps the direction it had, which the WINDING
      // count needs.
      int dir = a.second < b.second ? 1 : -1;
      if (dir < 0) std::swap(a, b);
      edges.push_back({a.first, a.second, b.first, b.second, dir});
      ymin = std::min(ymin, a.second);
      ymax = std::max(ymax, b.second);
    }
  }
  Rgn g;
  if (edges.empty()) return g;
  ymin = std::max(ymin, (double)yLimit0);
  ymax = std::min(ymax, (double)yLimit1);
  if (ymin >= ymax) return g;
  // Row y counts if its centre y + 0.5 lies in ymin..ymax, with the lower limit included and the
  // upper one not. From 1.5 to 4.5 this gives rows 1 to 3.
  int yStart = (int)std::ceil(ymin - 0.5), yEnd = (int)std::ceil(ymax - 0.5);
  std::vector<std::pair<double, int>> xs;
  for (int y = yStart; y < yEnd; ++y) {
    double cy = y + 0.5;
    xs.clear();
    // Including the top of an edge but not its bottom makes a vertex shared by two stacked edges
    // count once; counted twice, it would flip inside and outside for the rest of the row.
    for (auto& e : edges)
      if (cy >= e.y0 && cy < e.y1) xs.push_back({e.x0 + (cy - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
    if (xs.empty()) continue;
    std::sort(xs.begin(), xs.end());
    std::vector<Span> spans;
    int wind = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
      wind += xs[i].second;
      // After crossing i the winding sum applies up to crossing i + 1. The alternate rule needs no
      // sum: the stretches that start at an even index are inside.
      bool inside = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
      if (!inside) continue;
      // Limits the crossings so that the casts to int below stay in range.
      const double lim = 1 << 28;
      // The same centre rule as for rows: 2.3 to 5.5 gives a = 2 and b = 5, so pixels 2, 3 and 4.
      // Polygons sharing an edge therefore neither overlap nor leave a gap.
      int a = (int)std::ceil(std::clamp(xs[i].first, -lim, lim) - 0.5);
      int b = (int)std::ceil(std::clamp(xs[i + 1].first, -lim, lim) - 0.5);
      if (a >= b) continue;
      // Spans that touch or overlap are joined, because the spans of a band have to stay apart.
      if (!spans.empty() && spans.back().x1 >= a)
        spans.back().x1 = std::max(spans.back().x1, b);
      else
        spans.push_back({a, b});
    }
    appendBand(g.bands, y, y + 1, std::move(spans));
  }
  return g;
}

// Sweeps over the sorted distinct ends of both lists. Between two neighbouring ends membership
// cannot change, so testing the left one is enough. 0..10 minus 4..6 has the ends 0, 4, 6, 10 and
// yields 0..4 and 6..10. Both lists must be sorted, as the indices only move forward.
static std::vector<Span> combineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
  std::vector<int> xs;
  for (auto& s : a) xs.push_back(s.x0), xs.push_back(s.x1);
  for (auto& s : b) xs.push_back(s.x0), xs.push_back(s.x1);
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  std::vector<Span> out;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < xs.size(); ++i) {
    int x = xs[i];
    while (ia < a.size() && a[ia].x1 <= x) ++ia;
    while (ib < b.size() && b[ib].x1 <= x) ++ib;
    bool ina = ia < a.size() && a[ia].x0 <= x, inb = ib < b.size() && b[ib].x0 <= x;
    bool in = false;
    switch (mode) {
      case RGN_AND: in = ina && inb; break;
      case RGN_OR: in = ina || inb; break;
      case RGN_XOR: in = ina != inb; break;
      case RGN_DIFF: in = ina && !inb; break;
      default: in = ina; break;
    }
    if (!in) continue;
    if (!out.empty() && out.back().x1 == x)
      out.back().x1 = xs[i + 1];
    else
      out.push_back({x, xs[i + 1]});
  }
  return out;
}

// Does in y what combineSpans does in x: cuts both regions at every band edge and combines the
// spans strip by strip. appendBand then drops empty strips and rejoins equal ones. The result is a
// new region, so the operands stay unchanged.
Rgn Rgn::combine(const Rgn& a, const Rgn& b, int mode) {
  if (mode == RGN_COPY) return a;
  std::vector<int> ys;
  for (auto& band : a.bands) ys.push_back(band.y0), ys.push_back(band.y1);
  for (auto& band : b.bands) ys.push_back(band.y0), ys.push_back(band.y1);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
  Rgn g;
  static const std::vector<Span> none;
  size_t ia = 0, ib = 0;
  for (size_t i = 0; i + 1 < ys.size(); ++i) {
    int y = ys[i];
    while (ia < a.bands.size() && a.bands[ia].y1 <= y) ++ia;
    while (ib < b.bands.size() && b.bands[ib].y1 <= y) ++ib;
    const auto& sa = (ia < a.bands.size() && a.bands[ia].y0 <= y) ? a.bands[ia].spans : none;
    const auto& sb = (ib < b.bands.size() && b.bands[ib].y0 <= y) ? b.bands[ib].spans : none;
    appendBand(g.bands, y, ys[i + 1], combineSpans(sa, sb, mode));
  }
  return g;
}

// Bands run from top to bottom and spans from left to right, so the first and last of each are
// enough. An empty region gives all zeros.
RECT Rgn::box() const {
  RECT r{0, 0, 0, 0};
  if (bands.empty()) return r;
  r.left = INT_MAX, r.right = INT_MIN;
  r.top = bands.front().y0, r.bottom = bands.back().y1;
  for (auto& b : bands) {
    r.left = std::min<LONG>(r.left, b.spans.front().x0);
    r.right = std::max<LONG>(r.right, b.spans.back().x1);
  }
  return r;
}

int Rgn::kind() const {
  if (bands.empty()) return NULLREGION;
  return bands.size() == 1 && bands[0].spans.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

Rgn Rgn::unite(const std::vector<RECT>& rects) {
  // Rectangles in the order a region lists them (bands from the top, each
  // band's rectangles from the left, apart) are its bands as they stand.
  Rgn banded;
  bool inOrder = true;
  for (RECT r : rects) {
    if (r.left > r.right) std::swap(r.left, r.right);
    if (r.top > r.bottom) std::swap(r.top, r.bottom);
    if (r.left == r.right || r.top == r.bottom) continue;
    Band* last = banded.bands.empty() ? nullptr : &banded.bands.back();
    if (last && last->y0 == r.top && last->y1 == r.bottom) {
      // Touching counts as out of order too: the spans of a band must be apart, and only the
      // general path would join them.
      if (r.left <= last->spans.back().x1) {
        inOrder = false;
        break;
      }
      last->spans.push_back({r.left, r.right});
    } else if (!last || r.top >= last->y1) {
      banded.bands.push_back({r.top, r.bottom, {{r.left, r.right}}});
    } else {
      inOrder = false;
      break;
    }
  }
  if (inOrder) {
    Rgn g;
    // The rectangles may describe equal bands that touch, so they still go through appendBand to
    // reach the normal form.
    for (Band& b : banded.bands) appendBand(g.bands, b.y0, b.y1, std::move(b.spans));
    return g;
  }
  // Otherwise pairs are joined level by level, so that no region is joined
  // with the growing whole once per rectangle.
  std::vector<Rgn> parts;
  parts.reserve(rects.size());
  for (const RECT& r : rects) parts.push_back(rect(r.left, r.top, r.right, r.bottom));
  if (parts.empty()) return Rgn();
  while (parts.size() > 1) {
    size_t n = 0;
    // The results are written into the front of the same list. n never passes i, so no part is
    // overwritten before it is read. Five parts become three, then two, then one.
    for (size_t i = 0; i < parts.size(); i += 2)
      parts[n++] = i + 1 < parts.size() ? combine(parts[i], parts[i + 1], RGN_OR) : std::move(parts[i]);
    parts.resize(n);
  }
  return std::move(parts[0]);
}

void Rgn::offset(int dx, int dy) {
  // Coordinates stay within the range a region keeps.
  auto moved = [](int v, int d) { return (int)clampCoord((int64_t)v + d); };
  // Clamping can push both ends of a span or band onto the same limit, which is why the empty ones
  // are removed afterwards.
  for (auto& b : bands) {
    b.y0 = moved(b.y0, dy), b.y1 = moved(b.y1, dy);
    for (auto& s : b.spans) s.x0 = moved(s.x0, dx), s.x1 = moved(s.x1, dx);
  }
  // Bands or spans that met at the limit are empty now.
  std::erase_if(bands, [](Band& b) {
    std::erase_if(b.spans, [](const Span& s) { return s.x0 >= s.x1; });
    return b.y0 >= b.y1 || b.spans.empty();
  });
}

// The order of the bands lets the search stop early: once y lies above a band, no later one can
// hold it.
bool Rgn::contains(int x, int y) const {
  for (auto& b : bands) {
    if (y < b.y0) return false;
    if (y >= b.y1) continue;
    for (auto& s : b.spans)
      if (x >= s.x0 && x < s.x1) return true;
    return false;
  }
  return false;
}

// Expects an ordered rectangle. The far edges are exclusive on both sides, so merely touching is
// no intersection.
bool Rgn::intersects(const RECT& r) const {
  for (auto& b : bands) {
    if (b.y1 <= r.top || b.y0 >= r.bottom) continue;
    for (auto& s : b.spans)
      if (s.x1 > r.left && s.x0 < r.right) return true;
  }
  return false;
}

// Lists the rectangles in just the order that unite recognises, so exported region data can be
// read back without pairwise joining.
std::vector<RECT> Rgn::rects() const {
  std::vector<RECT> out;
  for (auto& b : bands)
    for (auto& s : b.spans) out.push_back({s.x0, b.y0, s.x1, b.y1});
  return out;
}

// Comparing the bands one by one is enough only because equal areas are stored as equal bands;
// code that builds bands must keep them coalesced.
bool Rgn::operator==(const Rgn& o) const {
  if (bands.size() != o.bands.size()) return false;
  for (size_t i = 0; i < bands.size(); ++i)
    if (bands[i].y0 != o.bands[i].y0 || bands[i].y1 != o.bands[i].y1 || !(bands[i].spans == o.bands[i].spans))
      return false;
  return true;
}

}  // namespace gdi

using namespace gdi;

static std::shared_ptr<RegionObj> rgnOf(HRGN h) { return lookupAs<RegionObj>(h, Kind::Region); }

// Moves the region into a new object and registers it. The callers take GDI_LOCK first.
static HRGN newRegion(Rgn&& g) {
  auto r = make<RegionObj>();
  r->rgn = std::move(g);
  return (HRGN)registerObject(r);
}

HRGN CreateRectRgn(int l, int t, int r, int b) {
  GDI_LOCK;
  return newRegion(Rgn::rect(l, t, r, b));
}

HRGN CreateRectRgnIndirect(const RECT* rc) { return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr; }

// Approximates the ellipse by a polygon whose point count grows with its size, between 16 and
// 4096: radii of 50 and 50 give 200 points.
static std::vector<std::pair<double, double>> ellipsePoly(double l, double t, double r, double b) {
  std::vector<std::pair<double, double>> p;
  double cx = (l + r) / 2, cy = (t + b) / 2, rx = std::fabs(r - l) / 2, ry = std::fabs(b - t) / 2;
  int n = std::min(4096, std::max(16, (int)((rx + ry) * 2)));
  for (int i = 0; i < n; ++i) {
    double a = 2 * M_PI * i / n;
    p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return p;
}

HRGN CreateEllipticRgn(int l, int t, int r, int b) {
  GDI_LOCK;
  return newRegion(Rgn::polygons({ellipsePoly(l, t, r, b)}, ALTERNATE));
}

HRGN CreateEllipticRgnIndirect(const RECT* rc) {
  return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : nullptr;
}

// w and h are the full axes of the corner ellipse, so the radii are half of them, but at most half
// the rectangle's side: w = 20 on a rectangle 12 wide gives a radius of 6.
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
  GDI_LOCK;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  double rx = std::min(std::abs(w) / 2.0, (r - l) / 2.0), ry = std::min(std::abs(h) / 2.0, (b - t) / 2.0);
  std::vector<std::pair<double, double>> p;
  int n = std::max(4, (int)(rx + ry));
  auto corner = [&](double cx, double cy, double a0) {
    for (int i = 0; i <= n; ++i) {
      double a = a0 + M_PI / 2 * i / n;
      p.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
  };
  // With y pointing down, growing angles run from bottom right over bottom left and top left to
  // top right. In this order the lines between the arcs form the straight sides; another order
  // would make them cross.
  corner(r - rx, b - ry, 0);
  corner(l + rx, b - ry, M_PI / 2);
  corner(l + rx, t + ry, M_PI);
  corner(r - rx, t + ry, 3 * M_PI / 2);
  return newRegion(Rgn::polygons({p}, ALTERNATE));
}

// The points of all polygons follow one another in pts, and counts tells how many belong to each.
// One negative count rejects the whole call. Every fill mode other than WINDING is treated as
// ALTERNATE.
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polys, int fillMode) {
  GDI_LOCK;
  if (!pts || !counts || polys <= 0) return nullptr;
  std::vector<std::vector<std::pair<double, double>>> ps;
  const POINT* p = pts;
  for (int i = 0; i < polys; ++i) {
    if (counts[i] < 0) return nullptr;
    std::vector<std::pair<double, double>> v;
    for (int k = 0; k < counts[i]; ++k) v.push_back({(double)p[k].x, (double)p[k].y});
    p += counts[i];
    ps.push_back(std::move(v));
  }
  return newRegion(Rgn::polygons(ps, fillMode == WINDING ? WINDING : ALTERNATE));
}

HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
  return CreatePolyPolygonRgn(pts, &count, 1, fillMode);
}

HRGN ExtCreateRegion(const XFORM* xf, DWORD count, const RGNDATA* data) {
  GDI_LOCK;
  if (!data || count < sizeof(RGNDATAHEADER) || data->rdh.iType != RDH_RECTANGLES) return nullptr;
  size_t n = data->rdh.nCount;
  // The buffer must hold all the rectangles its header announces; this has to be checked before
  // anything is read from them.
  if (sizeof(RGNDATAHEADER) + n * sizeof(RECT) > count) return nullptr;
  std::vector<RECT> rects(n);
  if (n) std::memcpy(rects.data(), data->Buffer, n * sizeof(RECT));
  for (RECT& r : rects) {
    if (xf) {
      // Two opposite corners are transformed. If a mirroring transform swaps them, unite puts them
      // in order again.
      double x0 = r.left * xf->eM11 + r.top * xf->eM21 + xf->eDx, y0 = r.left * xf->eM12 + r.top * xf->eM22 + xf->eDy;
      double x1 = r.right * xf->eM11 + r.bottom * xf->eM21 + xf->eDx,
             y1 = r.right * xf->eM12 + r.bottom * xf->eM22 + xf->eDy;
      r = {coordOf(x0), coordOf(y0), coordOf(x1), coordOf(y1)};
    } else {
      r = {clampCoord(r.left), clampCoord(r.top), clampCoord(r.right), clampCoord(r.bottom)};
    }
  }
  return newRegion(Rgn::unite(rects));
}

// The destination may be one of the operands, because the result is complete before it is
// assigned. For RGN_COPY the second handle is not even looked up, so it may be invalid.
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  GDI_LOCK;
  auto d = rgnOf(dst), ra = rgnOf(a);
  if (!d || !ra || mode < RGN_AND || mode > RGN_COPY) return ERROR;
  if (mode == RGN_COPY) {
    d->rgn = ra->rgn;
  } else {
    auto rb = rgnOf(b);
    if (!rb) return ERROR;
    d->rgn = Rgn::combine(ra->rgn, rb->rgn, mode);
  }
  return d->rgn.kind();
}

BOOL SetRectRgn(HRGN h, int l, int t, int r, int b) {
  GDI_LOCK;
  auto g = rgnOf(h);
  if (!g) return FALSE;
  g->rgn = Rgn::rect(l, t, r, b);
  return TRUE;
}

int OffsetRgn(HRGN h, int dx, int dy) {
  GDI_LOCK;
  auto g = rgnOf(h);
  if (!g) return ERROR;
  g->rgn.offset(dx, dy);
  return g->rgn.kind();
}

BOOL EqualRgn(HRGN a, HRGN b) {
  GDI_LOCK;
  auto ra = rgnOf(a), rb = rgnOf(b);
  // ERROR is 0, so an invalid handle reads as "not equal".
  if (!ra || !rb) return ERROR;
  return ra->rgn == rb->rgn;
}

BOOL PtInRegion(HRGN h, int x, int y) {
  GDI_LOCK;
  auto g = rgnOf(h);
  return g && g->rgn.contains(x, y);
}

BOOL RectInRegion(HRGN h, const RECT* rc) {
  GDI_LOCK;
  auto g = rgnOf(h);
  if (!g || !rc) return FALSE;
  // The edges are ordered in a copy; the caller's rectangle stays as it was.
  RECT r = *rc;
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return g->rgn.intersects(r);
}

int GetRgnBox(HRGN h, LPRECT rc) {
  GDI_LOCK;
  auto g = rgnOf(h);
  if (!g || !rc) return ERROR;
  *rc = g->rgn.box();
  return g->rgn.kind();
}

// Without a buffer it returns the size needed, so callers ask once for the size and again for the
// data. A buffer that is too small gives 0 and is left untouched.
DWORD GetRegionData(HRGN h, DWORD cb, LPRGNDATA data) {
  GDI_LOCK;
  auto g = rgnOf(h);
  if (!g) return 0;
  auto rects = g->rgn.rects();
  DWORD need = (DWORD)(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  if (!data) return need;
  if (cb < need) return 0;
  data->rdh.dwSize = sizeof(RGNDATAHEADER);
  data->rdh.iType = RDH_RECTANGLES;
  data->rdh.nCount = (DWORD)rects.size();
  data->rdh.nRgnSize = (DWORD)(rects.size() * sizeof(RECT));
  data->rdh.rcBound = g->rgn.box();
  std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(data->Buffer));
  return need;
}
