// Page output: drawing on the PDF page of a print job with cairo, in device
// pixels of the printer.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "internal.h"
#include "gdi/gdiextra.h"

namespace gdi {

cairo_t* DC::vectorContext() const {
  if (!job || !job->pageOpen) return nullptr;
  flushVectorStrokes(*job);
  return job->cr;
}

cairo_t* DC::vectorContext(const std::array<double, 4>& box) const {
  if (!job || !job->pageOpen) return nullptr;
  flushVectorStrokes(*job, box);
  return job->cr;
}

std::array<double, 4> polysBox(const std::vector<Poly>& polys, double pad) {
  std::array<double, 4> b{1e300, 1e300, -1e300, -1e300};
  for (const Poly& p : polys)
    for (const auto& q : p)
      b[0] = std::min(b[0], q.first), b[1] = std::min(b[1], q.second), b[2] = std::max(b[2], q.first),
      b[3] = std::max(b[3], q.second);
  return {b[0] - pad, b[1] - pad, b[2] + pad, b[3] + pad};
}

namespace {

// Geometry far off the page is cut to a box around it first: cairo keeps
// paths in fixed point, which holds a few million pixels, and what lies
// beyond the box is never seen.

PageBox pageBox(const DC& dc) {
  const double margin = 1 << 15, size = std::max(dc.caps.physWidth, dc.caps.physHeight);
  return {-margin, -margin, size + margin, size + margin};
}

bool holdsAll(const PageBox& box, const std::vector<Poly>& polys) {
  for (const Poly& p : polys)
    for (const auto& q : p)
      if (!box.holds(q)) return false;
  return true;
}

// A rectangle (sizes may be negative) cut to the box; false when nothing is
// left.
bool boxRect(const PageBox& box, double x, double y, double w, double h, double out[4]) {
  const double l = std::max(std::min(x, x + w), box.l), r = std::min(std::max(x, x + w), box.r);
  const double t = std::max(std::min(y, y + h), box.t), b = std::min(std::max(y, y + h), box.b);
  if (!(l < r && t < b)) return false;
  out[0] = l, out[1] = t, out[2] = r - l, out[3] = b - t;
  return true;
}

}  // namespace

Poly boxPolygon(const PageBox& box, const Poly& p) {
  Poly out = p;
  for (int side = 0; side < 4 && !out.empty(); ++side) {
    const Poly in = std::move(out);
    out.clear();
    auto keeps = [&](const std::pair<double, double>& q) {
      switch (side) {
        case 0: return q.first >= box.l;
        case 1: return q.first <= box.r;
        case 2: return q.second >= box.t;
        default: return q.second <= box.b;
      }
    };
    auto meet = [&](const std::pair<double, double>& a, const std::pair<double, double>& c) {
      if (side < 2) {
        const double x = side == 0 ? box.l : box.r, u = (x - a.first) / (c.first - a.first);
        return std::pair<double, double>{x, a.second + u * (c.second - a.second)};
      }
      const double y = side == 2 ? box.t : box.b, u = (y - a.second) / (c.second - a.second);
      return std::pair<double, double>{a.first + u * (c.first - a.first), y};
    };
    for (size_t i = 0; i < in.size(); ++i) {
      const auto& cur = in[i];
      const auto& prev = in[(i + in.size() - 1) % in.size()];
      const bool kc = keeps(cur), kp = keeps(prev);
      if (kc != kp) out.push_back(meet(prev, cur));
      if (kc) out.push_back(cur);
    }
  }
  return out;
}

namespace {

// Polygons cut to the box where they pass it.
std::vector<Poly> boxPolygons(const PageBox& box, const std::vector<Poly>& polys) {
  if (holdsAll(box, polys)) return polys;
  std::vector<Poly> cut;
  for (const Poly& p : polys) cut.push_back(boxPolygon(box, p));
  return cut;
}

// The parts of a line inside the box, each with the length of the line
// before it (where its dashes start).
struct LinePiece {
  Poly points;
  double start = 0;
};

std::vector<LinePiece> boxLine(const PageBox& box, const Poly& p, bool closed) {
  std::vector<LinePiece> pieces;
  const size_t n = p.size(), segments = closed ? n : n - 1;
  double length = 0;
  bool open = false;  // the last piece goes on at the next segment's start
  for (size_t i = 0; n >= 2 && i < segments; ++i) {
    const auto a = p[i], c = p[(i + 1) % n];
    const double dx = c.first - a.first, dy = c.second - a.second, len = std::hypot(dx, dy);
    double u0, u1;
    const bool in = segmentInBox(a.first, a.second, dx, dy, box.l, box.t, box.r, box.b, u0, u1);
    if (in && u0 < u1) {
      if (!open || u0 > 0) {
        pieces.push_back({{{a.first + u0 * dx, a.second + u0 * dy}}, length + u0 * len});
      }
      pieces.back().points.push_back({a.first + u1 * dx, a.second + u1 * dy});
      open = u1 >= 1;
    } else {
      open = false;
    }
    length += len;
  }
  // A closed line whose first and last pieces meet at its first point is
  // one piece there, with its join.
  if (closed && pieces.size() > 1 && open && pieces.front().start == 0 && box.holds(p[0])) {
    LinePiece& last = pieces.back();
    last.points.insert(last.points.end(), pieces.front().points.begin() + 1, pieces.front().points.end());
    pieces.erase(pieces.begin());
  }
  return pieces;
}

}  // namespace

// The clip's rectangles cut to the page box.
static std::vector<std::array<double, 4>> clipBoxes(const DC& dc) {
  std::vector<std::array<double, 4>> out;
  const PageBox box = pageBox(dc);
  std::array<double, 4> r;
  for (const RECT& c : dc.s.clip->rects())
    if (boxRect(box, c.left, c.top, (double)c.right - c.left, (double)c.bottom - c.top, r.data())) out.push_back(r);
  return out;
}

static void clipTo(cairo_t* cr, const std::vector<std::array<double, 4>>& rects) {
  cairo_new_path(cr);
  for (const auto& r : rects) cairo_rectangle(cr, r[0], r[1], r[2], r[3]);
  cairo_clip(cr);
}

void vectorClip(DC& dc, cairo_t* cr) {
  if (dc.s.clip) clipTo(cr, clipBoxes(dc));
}

void PageClip::apply(cairo_t* cr) const {
  if (clipped) clipTo(cr, rects);
}

PageClip pageClipOf(const DC& dc) {
  PageClip c;
  c.clipped = dc.s.clip.has_value();
  if (c.clipped) c.rects = clipBoxes(dc);
  return c;
}

static void setRgb(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

static uint32_t argb(COLORREF c) { return 0xFF000000u | (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// Sets the brush as the source; false for a hollow brush.
static bool setBrush(DC& dc, cairo_t* cr, const Brush* b) {
  if (!b || b->style == BS_NULL) return false;
  if (b->style == BS_SOLID || (b->style != BS_HATCHED && !b->pattern)) {
    setRgb(cr, brushColor(dc, *b));
    return true;
  }
  cairo_surface_t* img;
  if (b->style == BS_HATCHED) {
    img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
    int stride = cairo_image_surface_get_stride(img) / 4;
    uint32_t fg = argb(brushColor(dc, *b)), bg = dc.s.bkMode == OPAQUE ? argb(resolveColor(dc, dc.s.bkColor)) : 0;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        bool on = false;
        switch (b->hatch) {
          case HS_HORIZONTAL: on = y == 0; break;
          case HS_VERTICAL: on = x == 0; break;
          case HS_FDIAGONAL: on = x == y; break;
          case HS_BDIAGONAL: on = x == 7 - y; break;
          case HS_CROSS: on = x == 0 || y == 0; break;
          default: on = x == y || x == 7 - y; break;
        }
        px[y * stride + x] = on ? fg : bg;
      }
  } else {
    const Bitmap& p = *b->pattern;
    img = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, p.width, p.height);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(img));
    int stride = cairo_image_surface_get_stride(img) / 4;
    bool mono = p.monochrome();
    COLORREF fg = resolveColor(dc, dc.s.textColor), bg = resolveColor(dc, dc.s.bkColor);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        uint32_t v = p.get(x, y);
        px[y * stride + x] = argb(mono ? (v ? bg : fg) : p.colorOf(v));
      }
  }
  cairo_surface_mark_dirty(img);
  cairo_pattern_t* pat = cairo_pattern_create_for_surface(img);
  cairo_pattern_set_extend(pat, CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pat, CAIRO_FILTER_NEAREST);
  cairo_matrix_t m;
  cairo_matrix_init_translate(&m, -dc.s.brushOrg.x, -dc.s.brushOrg.y);
  cairo_pattern_set_matrix(pat, &m);
  cairo_set_source(cr, pat);
  cairo_pattern_destroy(pat);
  cairo_surface_destroy(img);
  return true;
}

// Binary raster operations on a page: the common ones exactly, the others
// as the nearest blend.
static bool applyRop2(DC& dc, cairo_t* cr) {
  switch (dc.s.rop2) {
    case R2_NOP: return false;
    case R2_BLACK: setRgb(cr, 0); break;
    case R2_WHITE: setRgb(cr, 0xFFFFFF); break;
    case R2_NOT:
      setRgb(cr, 0xFFFFFF);
      cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
      break;
    case R2_XORPEN:
    case R2_NOTXORPEN: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
    case R2_MASKPEN: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
    case R2_MERGEPEN: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); break;
    default: break;
  }
  return true;
}

// A path of the polygons, each point moved by `off` and then, when `m` is
// given, mapped by it (as cairo maps user space to the page).
static void pathOf(cairo_t* cr, const std::vector<Poly>& polys, const std::vector<bool>* closed, double off,
                   const cairo_matrix_t* m = nullptr) {
  cairo_new_path(cr);
  for (size_t k = 0; k < polys.size(); ++k) {
    const Poly& p = polys[k];
    if (p.empty()) continue;
    for (size_t i = 0; i < p.size(); ++i) {
      double x = p[i].first + off, y = p[i].second + off;
      if (m) cairo_matrix_transform_point(m, &x, &y);
      if (i == 0)
        cairo_move_to(cr, x, y);
      else
        cairo_line_to(cr, x, y);
    }
    if (!closed || (*closed)[k]) cairo_close_path(cr);
  }
}

namespace {

// Strokes are handed to cairo in the page's own units: under any other
// scale its PDF surface wraps each stroke in a transform of its own (save,
// matrix, restore), which for short lines is half of what the page says.
// Points are mapped by the context's matrix first, as cairo maps them, so
// the page's geometry stays the same to the last bit; pen widths and dashes
// are scaled by `scale`. A matrix that is not a plain uniform scale (and
// shift) is left as it is.
struct PageUnits {
  cairo_matrix_t m;
  double scale = 1;
  bool mapped = false;
  const cairo_matrix_t* map() const { return mapped ? &m : nullptr; }
};

PageUnits strokeInPageUnits(cairo_t* cr) {
  PageUnits u;
  cairo_get_matrix(cr, &u.m);
  if (u.m.xx == u.m.yy && u.m.xx > 0 && u.m.xy == 0 && u.m.yx == 0 && u.m.xx != 1) {
    u.mapped = true;
    u.scale = u.m.xx;
    cairo_identity_matrix(cr);
  }
  return u;
}

}  // namespace

void vectorPolysPath(const DC& dc, cairo_t* cr, const std::vector<Poly>& polys) {
  pathOf(cr, boxPolygons(pageBox(dc), polys), nullptr, 0);
}

void vectorFillPolys(DC& dc, const std::vector<Poly>& polys, int fillMode, const Brush* brush) {
  cairo_t* cr = dc.vectorContext(polysBox(polys, 1.5));
  if (!cr) return;
  cairo_save(cr);
  vectorClip(dc, cr);
  if (setBrush(dc, cr, brush) && applyRop2(dc, cr)) {
    vectorPolysPath(dc, cr, polys);
    cairo_set_fill_rule(cr, fillMode == WINDING ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  }
  cairo_restore(cr);
}

void vectorInvertPolys(DC& dc, const std::vector<Poly>& polys) {
  cairo_t* cr = dc.vectorContext(polysBox(polys, 1.5));
  if (!cr) return;
  cairo_save(cr);
  vectorClip(dc, cr);
  setRgb(cr, 0xFFFFFF);
  cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
  vectorPolysPath(dc, cr, polys);
  cairo_fill(cr);
  cairo_restore(cr);
}

// Points the gathered paths hold before they are stroked, and groups that
// wait at most.
constexpr size_t kGatheredPoints = 1 << 16;
constexpr size_t kGatheredGroups = 4096;
// Cells the grid has at most, and the cells a line may cover and still be
// moved below later groups (a longer one has all before it drawn first).
constexpr size_t kGridCells = 1 << 22;
constexpr size_t kMovableCells = 4096;

namespace {

bool pageStrokesGathered = true;

void strokeGroup(cairo_t* cr, const StrokeGroup& g) {
  cairo_save(cr);
  if (g.clipped) clipTo(cr, g.clip);
  setRgb(cr, g.color);
  const PageUnits units = strokeInPageUnits(cr);
  cairo_set_line_width(cr, g.width * units.scale);
  cairo_set_line_cap(cr, cairo_line_cap_t(g.cap));
  cairo_set_line_join(cr, cairo_line_join_t(g.join));
  pathOf(cr, g.polys, &g.closed, 0.5, units.map());
  cairo_stroke(cr);
  cairo_restore(cr);
}

// Strokes the first `count` groups.
void flushGroups(PrintJob& job, size_t count) {
  PendingStrokes& p = job.strokes;
  count = std::min(count, p.groups.size());
  if (count == 0) return;
  bool markerOpen = false;  // groups written by us in a row share a marker
  if (job.cr)
    for (size_t i = 0; i < count; ++i) {
      if (p.groups[i].draw) {
        cairo_save(job.cr);
        p.groups[i].draw(job.cr);
        cairo_restore(job.cr);
        markerOpen = false;
      } else if (!writeStrokeGroup(job, job.cr, p.groups[i], markerOpen)) {
        strokeGroup(job.cr, p.groups[i]);
        markerOpen = false;
      }
    }
  for (size_t i = 0; i < count; ++i) p.points -= p.groups[i].points;
  p.groups.erase(p.groups.begin(), p.groups.begin() + ptrdiff_t(count));
  if (p.groups.empty()) p.latestOfColor.clear();
}

// The grid cells a box covers: columns c0..c1 and rows r0..r1, the border
// cells standing for all beyond the page. False without a grid.
bool cellsOf(const PendingStrokes& p, const std::array<double, 4>& box, int& c0, int& r0, int& c1, int& r1) {
  if (p.cols == 0 || !(box[0] <= box[2] && box[1] <= box[3])) return false;
  auto at = [&](double v, int n) { return (int)std::clamp(std::floor(v / p.cell), 0.0, double(n - 1)); };
  c0 = at(box[0], p.cols), c1 = at(box[2], p.cols), r0 = at(box[1], p.rows), r1 = at(box[3], p.rows);
  return true;
}

// The latest group that drew in the cells (0: none).
uint32_t latestIn(const PendingStrokes& p, int c0, int r0, int c1, int r1) {
  uint32_t m = 0;
  for (int r = r0; r <= r1; ++r) {
    const uint32_t* row = p.latest.data() + size_t(r) * size_t(p.cols);
    for (int c = c0; c <= c1; ++c) m = std::max(m, row[c]);
  }
  return m;
}

}  // namespace

void flushVectorStrokes(PrintJob& job) { flushGroups(job, job.strokes.groups.size()); }

namespace {

// Readies the grid over the page (made again when the page's size
// changes) and room for one more group.
void pageGrid(DC& dc) {
  PendingStrokes& p = dc.job->strokes;
  if (p.groups.size() >= kGatheredGroups || p.nextSeq > (1u << 31)) flushVectorStrokes(*dc.job);
  if (p.nextSeq > (1u << 31)) p.nextSeq = 1, p.unmarked = 0, p.latest.assign(p.latest.size(), 0);
  const int pw = std::max(1, dc.caps.physWidth), ph = std::max(1, dc.caps.physHeight);
  int cell = 2;
  while (size_t(pw / cell + 1) * size_t(ph / cell + 1) > kGridCells) cell *= 2;
  if (cell != p.cell || p.cols != pw / cell + 1 || p.rows != ph / cell + 1) {
    flushVectorStrokes(*dc.job);
    p.cell = cell, p.cols = pw / cell + 1, p.rows = ph / cell + 1;
    p.latest.assign(size_t(p.cols) * size_t(p.rows), 0);
  }
}

void markCells(PendingStrokes& p, int c0, int r0, int c1, int r1, uint32_t seq) {
  for (int r = r0; r <= r1; ++r) {
    uint32_t* row = p.latest.data() + size_t(r) * size_t(p.cols);
    for (int c = c0; c <= c1; ++c) row[c] = seq;
  }
}

}  // namespace

void vectorDrawWithin(DC& dc, const std::array<double, 4>& box, std::function<void(cairo_t*)> draw) {
  if (!dc.onPage()) return;
  PendingStrokes& p = dc.job->strokes;
  int c0, r0, c1, r1;
  if (pageStrokesGathered && !p.groups.empty()) {
    pageGrid(dc);
    if (cellsOf(p, box, c0, r0, c1, r1) && size_t(c1 - c0 + 1) * size_t(r1 - r0 + 1) <= kMovableCells) {
      p.groups.emplace_back();
      p.groups.back().draw = std::move(draw);
      p.groups.back().seq = p.nextSeq++;
      markCells(p, c0, r0, c1, r1, p.groups.back().seq);
      return;
    }
  }
  cairo_t* cr = dc.vectorContext(box);
  cairo_save(cr);
  draw(cr);
  cairo_restore(cr);
}

void flushVectorStrokes(PrintJob& job, const std::array<double, 4>& box) {
  PendingStrokes& p = job.strokes;
  if (p.groups.empty()) return;
  int c0, r0, c1, r1;
  if (!cellsOf(p, box, c0, r0, c1, r1)) return flushVectorStrokes(job);
  const uint32_t last = std::max(p.unmarked, latestIn(p, c0, r0, c1, r1));
  size_t count = 0;
  while (count < p.groups.size() && p.groups[count].seq <= last) ++count;
  flushGroups(job, count);
}

void vectorStrokePolys(DC& dc, const std::vector<Poly>& polys, const std::vector<bool>& closed, const Pen* pen) {
  if (!dc.onPage() || !pen || pen->kindBits() == PS_NULL) return;
  // A pen wider than the box covers it all.
  double w = std::min(penDeviceWidth(dc, *pen), double(1 << 17));
  DWORD cap = pen->style & PS_ENDCAP_MASK, join = pen->style & PS_JOIN_MASK;
  const cairo_line_cap_t lineCap = w <= 1.5 ? CAIRO_LINE_CAP_SQUARE
                                   : cap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                   : cap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                                                             : CAIRO_LINE_CAP_ROUND;
  const cairo_line_join_t lineJoin = join == PS_JOIN_BEVEL ? CAIRO_LINE_JOIN_BEVEL
                                     : join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                                                             : CAIRO_LINE_JOIN_ROUND;
  // Solid lines drawn as they are gather into paths of one pen and clip.
  const int kind = pen->kindBits();
  if (pageStrokesGathered && (kind == PS_SOLID || kind == PS_INSIDEFRAME) && dc.s.rop2 == R2_COPYPEN &&
      holdsAll(pageBox(dc), polys)) {
    PendingStrokes& p = dc.job->strokes;
    size_t points = 0;
    for (const Poly& q : polys) points += q.size();
    if (p.points + points > kGatheredPoints) flushVectorStrokes(*dc.job);
    pageGrid(dc);
    // What the line may touch: half the pen out from its points (a miter
    // reaches out to five pen widths), the corners of square caps, and a
    // pixel of anti-aliasing.
    const double reach = (lineJoin == CAIRO_LINE_JOIN_MITER ? 5 * w : w * 0.7072) + 1;
    int c0, r0, c1, r1;
    cellsOf(p, polysBox(polys, reach), c0, r0, c1, r1);
    const size_t cells = size_t(c1 - c0 + 1) * size_t(r1 - r0 + 1);
    const COLORREF color = penColor(dc, *pen);
    std::vector<std::array<double, 4>> clip;
    if (dc.s.clip) clip = clipBoxes(dc);
    // The latest group of the pen's colour, when it has the pen and clip.
    StrokeGroup* into = nullptr;
    const auto last = p.latestOfColor.find(color);
    if (last != p.latestOfColor.end()) {
      const auto g = std::lower_bound(p.groups.begin(), p.groups.end(), last->second,
                                      [](const StrokeGroup& a, uint32_t seq) { return a.seq < seq; });
      if (g != p.groups.end() && g->seq == last->second && g->width == w && g->cap == int(lineCap) &&
          g->join == int(lineJoin) && g->clipped == dc.s.clip.has_value() && g->clip == clip)
        into = &*g;
    }
    if (cells > kMovableCells) {
      // A long line is not moved below anything: all before it are drawn
      // first, and its cells are not marked (no group lies before its own),
      // so that anything drawn next draws its group first.
      if (p.groups.size() != 1 || !into) flushVectorStrokes(*dc.job), into = nullptr;
    } else if (into && latestIn(p, c0, r0, c1, r1) > into->seq) {
      into = nullptr;
    }
    if (!into) {
      p.groups.emplace_back();
      into = &p.groups.back();
      into->color = color, into->width = w, into->cap = int(lineCap), into->join = int(lineJoin);
      into->clipped = dc.s.clip.has_value(), into->clip = std::move(clip);
      into->seq = p.nextSeq++;
      p.latestOfColor[color] = into->seq;
    }
    if (cells > kMovableCells) p.unmarked = into->seq;
    into->polys.insert(into->polys.end(), polys.begin(), polys.end());
    into->closed.insert(into->closed.end(), closed.begin(), closed.end());
    into->points += points;
    p.points += points;
    if (cells <= kMovableCells) markCells(p, c0, r0, c1, r1, into->seq);
    return;
  }
  cairo_t* cr = dc.vectorContext();
  cairo_save(cr);
  vectorClip(dc, cr);
  setRgb(cr, penColor(dc, *pen));
  if (applyRop2(dc, cr)) {
    const PageUnits units = strokeInPageUnits(cr);
    cairo_set_line_width(cr, w * units.scale);
    cairo_set_line_cap(cr, lineCap);
    cairo_set_line_join(cr, lineJoin);
    std::vector<double> dash;
    switch (pen->kindBits()) {
      case PS_DASH: dash = {18, 6}; break;
      case PS_DOT: dash = {3, 3}; break;
      case PS_DASHDOT: dash = {9, 6, 3, 6}; break;
      case PS_DASHDOTDOT: dash = {9, 3, 3, 3, 3, 3}; break;
      case PS_ALTERNATE: dash = {1, 1}; break;
      default: break;
    }
    if (!dash.empty()) {
      // One-pixel dashes are scaled with the resolution so they stay visible.
      double unit = std::max(1.0, dc.caps.dpiX / 96.0) * (w > 1.5 ? w : 1) * units.scale;
      for (double& d : dash) d *= unit;
      cairo_set_dash(cr, dash.data(), (int)dash.size(), 0);
    }
    const PageBox box = pageBox(dc);
    if (holdsAll(box, polys)) {
      pathOf(cr, polys, &closed, 0.5, units.map());
      cairo_stroke(cr);
    } else {
      // Each part inside the box is drawn with its dashes where the whole
      // line has them.
      const std::vector<bool> open{false};
      for (size_t k = 0; k < polys.size(); ++k)
        for (const LinePiece& piece : boxLine(box, polys[k], closed[k])) {
          if (!dash.empty()) cairo_set_dash(cr, dash.data(), (int)dash.size(), piece.start * units.scale);
          pathOf(cr, {piece.points}, &open, 0.5, units.map());
          cairo_stroke(cr);
        }
    }
  }
  cairo_restore(cr);
}

void vectorImage(DC& dc, int x, int y, int w, int h, const Bitmap& img, int xs, int ys, int ws, int hs, DWORD rop) {
  cairo_t* cr = dc.vectorContext(polysBox({{{double(x), double(y)}, {double(x) + w, double(y) + h}}}, 1.5));
  if (!cr || w == 0 || h == 0) return;
  uint32_t code = (rop >> 16) & 0xFF;
  cairo_save(cr);
  vectorClip(dc, cr);
  const PageBox box = pageBox(dc);
  double area[4];
  if (!boxRect(box, x, y, w, h, area)) {
    cairo_restore(cr);
    return;
  }
  if (!ropUsesSource(rop)) {
    cairo_rectangle(cr, area[0], area[1], area[2], area[3]);
    bool draw = true;
    switch (code) {
      case 0x00: setRgb(cr, 0); break;
      case 0xFF: setRgb(cr, 0xFFFFFF); break;
      case 0x55:
        setRgb(cr, 0xFFFFFF);
        cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
        break;
      case 0xAA: draw = false; break;
      default:
        draw = setBrush(dc, cr, dc.s.brush.get());
        if (code == 0x5A) cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE);
    }
    if (draw) cairo_fill(cr);
    cairo_restore(cr);
    return;
  }
  if (ws < 0) xs += ws, ws = -ws, x += w, w = -w;
  if (hs < 0) ys += hs, hs = -hs, y += h, h = -h;
  if (ws == 0 || hs == 0 || !bitmapSizeOk(ws, hs)) {
    cairo_restore(cr);
    return;
  }
  bool invert = code == 0x33 || code == 0x11 || code == 0xBB;
  bool mono = img.monochrome();
  COLORREF fg = resolveColor(dc, dc.s.textColor), bg = resolveColor(dc, dc.s.bkColor);
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ws, hs);
  uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  for (int j = 0; j < hs; ++j)
    for (int i = 0; i < ws; ++i) {
      int sx = xs + i, sy = ys + j;
      uint32_t v = 0xFFFFFFFF;
      if (sx >= 0 && sy >= 0 && sx < img.width && sy < img.height) {
        uint32_t raw = img.get(sx, sy);
        COLORREF c = mono ? (raw ? bg : fg) : img.colorOf(raw);
        if (invert) c = ~c & 0xFFFFFF;
        v = argb(c);
      }
      px[j * stride + i] = v;
    }
  cairo_surface_mark_dirty(s);
  switch (code) {
    case 0x88: cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY); break;
    case 0xEE:
    case 0xBB: cairo_set_operator(cr, CAIRO_OPERATOR_LIGHTEN); break;
    case 0x66: cairo_set_operator(cr, CAIRO_OPERATOR_DIFFERENCE); break;
    default: break;
  }
  // The image is placed on the destination by its pattern's matrix, so that
  // the path is the part of the destination inside the box.
  cairo_pattern_t* pattern = cairo_pattern_create_for_surface(s);
  cairo_matrix_t toImage;
  cairo_matrix_init_scale(&toImage, (double)ws / w, (double)hs / h);
  cairo_matrix_translate(&toImage, -x, -y);
  cairo_pattern_set_matrix(pattern, &toImage);
  cairo_pattern_set_filter(pattern, (mono || std::abs(w) >= ws) ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_set_source(cr, pattern);
  cairo_pattern_destroy(pattern);
  cairo_rectangle(cr, area[0], area[1], area[2], area[3]);
  cairo_fill(cr);
  cairo_surface_destroy(s);
  cairo_restore(cr);
}

}  // namespace gdi

BOOL GdiSetPageStrokeGathering(BOOL on) {
  GDI_LOCK;
  const BOOL was = gdi::pageStrokesGathered;
  gdi::pageStrokesGathered = on != FALSE;
  return was;
}

BOOL GdiDrawCairo(HDC hdc, GDICAIRODRAWPROC draw, void* context) {
  DC_OR(FALSE);
  cairo_t* cr = dc->vectorContext();
  if (!cr || !draw) return FALSE;
  cairo_save(cr);
  gdi::vectorClip(*dc, cr);
  const gdi::Xform x = gdi::xformOf(dc->s);
  cairo_matrix_t logical;
  cairo_matrix_init(&logical, x.sx, 0, 0, x.sy, x.tx, x.ty);
  cairo_transform(cr, &logical);
  cairo_new_path(cr);
  draw(cr, context);
  cairo_restore(cr);
  return TRUE;
}
