// Page output: drawing on the PDF page of a print job with cairo, in device
// pixels of the printer.
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "internal.h"
#include "gdi/gdiextra.h"

namespace gdi {

// What is drawn straight on the page may be a text of any look.
cairo_t* DC::vectorContext() const {
  if (!job || !job->pageOpen) return nullptr;
  flushVectorStrokes(*job);
  endTextRunOfOurs(*job);
  job->strokes.lastShown = 2;
  return job->cr;
}

cairo_t* DC::vectorContext(const std::array<double, 4>& box) const {
  if (!job || !job->pageOpen) return nullptr;
  flushVectorStrokes(*job, box);
  endTextRunOfOurs(*job);
  job->strokes.lastShown = 2;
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
// Glyphs the runs of texts hold at most.
constexpr size_t kGatheredGlyphs = 1 << 20;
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
  cairo_new_path(cr);
  const GroupLines& lines = g.lines;
  for (size_t k = 0; k < lines.size(); ++k) {
    const std::pair<double, double>* q = lines.line(k);
    const size_t n = lines.count(k);
    if (n == 0) continue;
    for (size_t i = 0; i < n; ++i) {
      double x = q[i].first + 0.5, y = q[i].second + 0.5;
      if (units.mapped) cairo_matrix_transform_point(&units.m, &x, &y);
      if (i == 0) cairo_move_to(cr, x, y);
      else cairo_line_to(cr, x, y);
    }
    if (lines.closed[k]) cairo_close_path(cr);
  }
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace

PageText PageText::ofLook() const {
  PageText t;
  t.clip = clip, t.color = color, t.alpha = alpha, t.face = face, t.m = m, t.clustered = clustered;
  return t;
}

PageText PageText::part(const std::vector<size_t>& from) const {
  PageText t = ofLook();
  t.joinable = joinable;
  for (size_t k : from) {
    const Member& a = members[k];
    const bool end = k + 1 == members.size();
    const size_t g1 = end ? glyphs.size() : members[k + 1].glyph;
    const size_t c1 = end ? clusters.size() : members[k + 1].cluster;
    const size_t b1 = end ? utf8.size() : members[k + 1].byte;
    Member b = a;
    b.glyph = t.glyphs.size(), b.cluster = t.clusters.size(), b.byte = t.utf8.size();
    t.members.push_back(b);
    t.glyphs.insert(t.glyphs.end(), glyphs.begin() + ptrdiff_t(a.glyph), glyphs.begin() + ptrdiff_t(g1));
    t.clusters.insert(t.clusters.end(), clusters.begin() + ptrdiff_t(a.cluster), clusters.begin() + ptrdiff_t(c1));
    t.utf8.append(utf8, a.byte, b1 - a.byte);
  }
  return t;
}

void showPageText(cairo_t* cr, const PageText& t) {
  t.clip.apply(cr);
  cairo_set_source_rgba(cr, GetRValue(t.color) / 255.0, GetGValue(t.color) / 255.0, GetBValue(t.color) / 255.0,
                        t.alpha / 255.0);
  cairo_set_font_face(cr, t.face.get());
  cairo_set_font_matrix(cr, &t.m);
  if (t.clustered)
    cairo_show_text_glyphs(cr, t.utf8.c_str(), (int)t.utf8.size(), t.glyphs.data(), (int)t.glyphs.size(),
                           t.clusters.data(), (int)t.clusters.size(), (cairo_text_cluster_flags_t)0);
  else
    cairo_show_glyphs(cr, t.glyphs.data(), (int)t.glyphs.size());
}

namespace {

// Whether cairo's page surely shows some of the group's lines (a point of
// them lies inside the page and its clip): it then ends any text object.
bool surelyShown(const PendingStrokes& p, const StrokeGroup& g) {
  for (const auto& q : g.lines.pts) {
    if (!(q.first > p.page[0] + 1 && q.second > p.page[1] + 1 && q.first < p.page[2] - 1 && q.second < p.page[3] - 1))
      continue;
    if (!g.clipped) return true;
    for (const auto& r : g.clip)
      if (q.first > r[0] + 1 && q.second > r[1] + 1 && q.first < r[0] + r[2] - 1 && q.second < r[1] + r[3] - 1)
        return true;
  }
  return false;
}

bool overlap(const std::array<double, 4>& a, const std::array<double, 4>& b) {
  return a[0] <= b[2] && b[0] <= a[2] && a[1] <= b[3] && b[1] <= a[3];
}

bool cellsOf(const PendingStrokes& p, const std::array<double, 4>& box, int& c0, int& r0, int& c1, int& r1);

// Draws the first `count` groups. The texts of a run are put in the order
// of the groups each would have been by itself (by its number; those past
// `last` wait on, each a group of its own), and a run's texts are shown
// together in the place of its first, but where that would change what
// cairo shows in one text object (a text right after another of its colour
// and clip, with no shape surely shown between, stays in its own place, and
// so does the other; as does a text that, taken away, would bring two such
// together) or would put a text below one it lay above (a text staying in
// its place keeps those of other runs that lay above it there too).
void flushGroups(PrintJob& job, size_t count, uint32_t last = UINT32_MAX) {
  PendingStrokes& p = job.strokes;
  count = std::min(count, p.groups.size());
  if (count == 0) return;
  constexpr size_t kNone = size_t(-1);
  struct Item {
    uint32_t seq;
    size_t group, member;  // member: kNone for no text
    int kind;  // 0: a shape surely shown, 1: a text, 2: a text of a look not known, 3: maybe nothing
    bool tied = false, moved = false;
  };
  std::vector<Item> items;
  std::vector<std::pair<size_t, size_t>> later;  // texts that wait on: group, member
  bool runs = false;
  for (size_t i = 0; i < count; ++i) {
    const StrokeGroup& g = p.groups[i];
    if (!g.text) {
      items.push_back({g.seq, i, kNone, g.draw ? 2 : surelyShown(p, g) ? 0 : 3});
      continue;
    }
    runs = runs || g.text->members.size() > 1;
    for (size_t k = 0; k < g.text->members.size(); ++k) {
      if (k > 0 && g.text->members[k].seq > last) later.push_back({i, k});
      else items.push_back({g.text->members[k].seq, i, k, 1, g.text->members[k].pinned});
    }
  }
  auto text = [&](const Item& it) -> const PageText& { return *p.groups[it.group].text; };
  if (runs) {
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.seq < b.seq; });
    std::vector<size_t> first(count, kNone), moved(count, 0);
    for (size_t i = 0; i < items.size(); ++i)
      if (items[i].member == 0) first[items[i].group] = i;
    // Whether cairo would show `it` in one text object with what it last
    // showed (kind, colour, clip).
    struct Shown {
      int kind;
      COLORREF color;
      const PageClip* clip;
    };
    auto joins = [&](const Item& it, const Shown& s) {
      if (it.kind == 2) return s.kind != 0;
      return s.kind == 2 || (s.kind == 1 && text(it).color == s.color && text(it).clip == *s.clip);
    };
    auto after = [&](const Item& it, Shown& s) {
      if (it.kind == 0) s.kind = 0;
      else if (it.kind == 2) s.kind = 2;
      else if (it.kind == 1) s = {1, text(it).color, &text(it).clip};
    };
    {
      Shown s{p.lastShown, p.lastColor, &p.lastClip};
      Item* before = nullptr;
      for (Item& it : items) {
        if (it.kind == 3) continue;
        if (it.kind != 0 && joins(it, s)) {
          it.tied = true;
          if (before) before->tied = true;
        }
        after(it, s);
        before = it.kind == 0 ? nullptr : &it;
      }
    }
    for (Item& it : items)
      if (it.kind == 1 && it.member != kNone && it.member > 0 && !it.tied && !items[first[it.group]].tied)
        it.moved = true, ++moved[it.group];
    for (bool changed = true; changed;) {
      changed = false;
      Shown s{p.lastShown, p.lastColor, &p.lastClip};
      Item* lastMoved = nullptr;
      for (Item& it : items) {
        if (it.moved) {
          lastMoved = &it;
          continue;
        }
        if (it.kind == 3) continue;
        const bool block = it.member == 0 && moved[it.group] > 0;
        if (block) {
          s = {1, text(it).color, &text(it).clip};  // after the run's marker
          lastMoved = nullptr;
          continue;
        }
        if (it.kind != 0 && !it.tied && lastMoved && joins(it, s)) {
          lastMoved->moved = false, lastMoved->tied = true, --moved[lastMoved->group];
          changed = true;
          break;
        }
        after(it, s);
        lastMoved = nullptr;
      }
      if (changed) continue;
      // A text of a run left in its own place keeps above it the moved
      // texts of other runs drawn after it that it would now lie above.
      for (const Item& m : items) {
        if (m.kind != 1 || m.moved || m.member == 0 || m.member == kNone) continue;
        const auto& box = text(m).members[m.member].box;
        for (Item& t : items)
          if (t.moved && t.group != m.group && t.seq > m.seq && items[first[t.group]].seq < m.seq &&
              overlap(box, text(t).members[t.member].box)) {
            t.moved = false, t.tied = true, --moved[t.group];
            changed = true;
          }
      }
    }
  }
  bool markerOpen = false;  // groups written by us in a row share a marker
  std::vector<size_t> shown;
  for (const Item& it : items) {
    if (it.moved) continue;
    StrokeGroup& g = p.groups[it.group];
    if (job.cr) {
      if (g.text || g.draw) endTextRunOfOurs(job);
      if (g.text) {
        cairo_save(job.cr);
        if (g.text->members.size() == 1) {
          showPageText(job.cr, *g.text);
        } else {
          shown.assign(1, it.member);
          if (it.member == 0)
            for (const Item& o : items)
              if (o.moved && o.group == it.group) shown.push_back(o.member);
          std::sort(shown.begin(), shown.end());
          const PageText part = g.text->part(shown);
          PageText less;
          if (shown.size() > 1) writeTextRunMarker(job, job.cr, part, less);
          showPageText(job.cr, less.glyphs.empty() ? part : less);
        }
        cairo_restore(job.cr);
        markerOpen = false;
      } else if (g.draw) {
        cairo_save(job.cr);
        g.draw(job.cr);
        cairo_restore(job.cr);
        markerOpen = false;
      } else if (!writeStrokeGroup(job, job.cr, g, markerOpen)) {
        strokeGroup(job.cr, g);
        markerOpen = false;
      }
    }
    if (it.kind == 0) p.lastShown = 0;
    else if (it.kind == 2) p.lastShown = 2;
    else if (it.kind == 1) p.lastShown = 1, p.lastColor = g.text->color, p.lastClip = g.text->clip;
  }
  // The texts that wait on, each a group of its own in its place.
  std::vector<StrokeGroup> waiting;
  for (const auto& [gi, k] : later) {
    StrokeGroup w;
    w.seq = p.groups[gi].text->members[k].seq;
    w.stands = p.groups[gi].text->members[k].waits ? 1 : 0;
    w.text = std::make_shared<PageText>(p.groups[gi].text->part({k}));
    w.text->joinable = false;
    waiting.push_back(std::move(w));
  }
  for (size_t i = 0; i < count; ++i) {
    p.points -= p.groups[i].points;
    p.stands -= p.groups[i].stands;
    if (p.groups[i].text) p.textGlyphs -= p.groups[i].text->glyphs.size();
  }
  p.groups.erase(p.groups.begin(), p.groups.begin() + ptrdiff_t(count));
  for (StrokeGroup& w : waiting) {
    const PageText::Member& m = w.text->members[0];
    w.text->members[0].seq = w.seq;
    int c0, r0, c1, r1;
    if (cellsOf(p, m.box, c0, r0, c1, r1))
      for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
          uint32_t& at = p.places[size_t(r) * size_t(p.cols) + size_t(c)];
          at = std::max(at, w.seq);
        }
    // Texts of waiting runs that came after it and lie over it stay in
    // their places, above it.
    for (StrokeGroup& g : p.groups)
      if (g.text)
        for (PageText::Member& o : g.text->members)
          if (o.seq > w.seq && overlap(o.box, m.box)) o.pinned = true;
    p.stands += w.stands;
    p.textGlyphs += w.text->glyphs.size();
    const auto at = std::lower_bound(p.groups.begin(), p.groups.end(), w.seq,
                                     [](const StrokeGroup& a, uint32_t s) { return a.seq < s; });
    p.groups.insert(at, std::move(w));
  }
  if (p.groups.empty()) p.latestOfColor.clear(), p.latestTextOfColor.clear();
}

// The group of the sequence number, when it still waits.
StrokeGroup* waitingGroup(PendingStrokes& p, uint32_t seq) {
  if (!p.groups.empty() && p.groups.back().seq == seq) return &p.groups.back();
  const auto g = std::lower_bound(p.groups.begin(), p.groups.end(), seq,
                                  [](const StrokeGroup& a, uint32_t s) { return a.seq < s; });
  return g != p.groups.end() && g->seq == seq ? &*g : nullptr;
}

// The grid cells a box covers: columns c0..c1 and rows r0..r1, the border
// cells standing for all beyond the page. False without a grid.
bool cellsOf(const PendingStrokes& p, const std::array<double, 4>& box, int& c0, int& r0, int& c1, int& r1) {
  if (p.cols == 0 || !(box[0] <= box[2] && box[1] <= box[3])) return false;
  auto at = [&](double v, int n) { return (int)std::clamp(std::floor(v / p.cell), 0.0, double(n - 1)); };
  c0 = at(box[0], p.cols), c1 = at(box[2], p.cols), r0 = at(box[1], p.rows), r1 = at(box[3], p.rows);
  return true;
}

// The latest group that drew in the cells (0: none), or of `grid` the
// latest group that draws there.
uint32_t latestIn(const PendingStrokes& p, int c0, int r0, int c1, int r1, const std::vector<uint32_t>* grid = nullptr) {
  uint32_t m = 0;
  for (int r = r0; r <= r1; ++r) {
    const uint32_t* row = (grid ? *grid : p.latest).data() + size_t(r) * size_t(p.cols);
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
  if (p.stands >= kGatheredGroups || p.textGlyphs >= kGatheredGlyphs || p.nextSeq > (1u << 31))
    flushVectorStrokes(*dc.job);
  if (p.nextSeq > (1u << 31))
    p.nextSeq = 1, p.unmarked = 0, p.latest.assign(p.latest.size(), 0), p.places.assign(p.places.size(), 0);
  const int pw = std::max(1, dc.caps.physWidth), ph = std::max(1, dc.caps.physHeight);
  p.page = {-double(dc.caps.offsetX), -double(dc.caps.offsetY), double(pw - dc.caps.offsetX),
            double(ph - dc.caps.offsetY)};
  int cell = 2;
  while (size_t(pw / cell + 1) * size_t(ph / cell + 1) > kGridCells) cell *= 2;
  if (cell != p.cell || p.cols != pw / cell + 1 || p.rows != ph / cell + 1) {
    flushVectorStrokes(*dc.job);
    p.cell = cell, p.cols = pw / cell + 1, p.rows = ph / cell + 1;
    p.latest.assign(size_t(p.cols) * size_t(p.rows), 0);
    p.places.assign(size_t(p.cols) * size_t(p.rows), 0);
  }
}

// Marks the cells as drawn by `seq`, in the place of group `place`.
void markCells(PendingStrokes& p, int c0, int r0, int c1, int r1, uint32_t seq, uint32_t place) {
  for (int r = r0; r <= r1; ++r) {
    uint32_t* row = p.latest.data() + size_t(r) * size_t(p.cols);
    uint32_t* at = p.places.data() + size_t(r) * size_t(p.cols);
    for (int c = c0; c <= c1; ++c) row[c] = seq, at[c] = place;
  }
}
void markCells(PendingStrokes& p, int c0, int r0, int c1, int r1, uint32_t seq) {
  markCells(p, c0, r0, c1, r1, seq, seq);
}

}  // namespace

void vectorDrawWithin(DC& dc, const std::array<double, 4>& box, std::function<void(cairo_t*)> draw) {
  if (!dc.onPage()) return;
  PendingStrokes& p = dc.job->strokes;
  int c0, r0, c1, r1;
  if (pageStrokesGathered && p.stands > 0) {
    pageGrid(dc);
    if (cellsOf(p, box, c0, r0, c1, r1) && size_t(c1 - c0 + 1) * size_t(r1 - r0 + 1) <= kMovableCells) {
      p.groups.emplace_back();
      p.groups.back().draw = std::move(draw);
      p.groups.back().seq = p.nextSeq++;
      ++p.stands;
      markCells(p, c0, r0, c1, r1, p.groups.back().seq);
      return;
    }
  }
  cairo_t* cr = dc.vectorContext(box);
  cairo_save(cr);
  draw(cr);
  cairo_restore(cr);
}

namespace {

bool sameLook(const PageText& a, const PageText& b) {
  return a.color == b.color && a.alpha == b.alpha && a.face == b.face && a.clustered == b.clustered &&
         a.m.xx == b.m.xx && a.m.yx == b.m.yx && a.m.xy == b.m.xy && a.m.yy == b.m.yy && a.m.x0 == b.m.x0 &&
         a.m.y0 == b.m.y0 && a.clip == b.clip;
}

// A step between two glyph origins in the text's own space (ems along and
// across its base line).
std::pair<double, double> textStep(const cairo_matrix_t& inverse, std::pair<double, double> from,
                                   std::pair<double, double> to) {
  double dx = to.first - from.first, dy = to.second - from.second;
  cairo_matrix_transform_distance(&inverse, &dx, &dy);
  return {dx, dy};
}

// Whether a text may stand in a run: cairo shows each glyph of it on one
// line of text without moving to another (no step of five ems or more), it
// lies well inside the page and its clip (so that no glyph of it is left
// out), and the job's file can split the run again.
bool runnable(const DC& dc, const std::array<double, 4>& box, const PageText& t, const cairo_matrix_t& inverse) {
  if (!pageTextRunsWritable(*dc.job)) return false;
  const double l = -dc.caps.offsetX, top = -dc.caps.offsetY;
  if (!(box[0] >= l && box[1] >= top && box[2] <= l + dc.caps.physWidth && box[3] <= top + dc.caps.physHeight))
    return false;
  if (t.clip.clipped) {
    bool inside = false;
    for (const auto& r : t.clip.rects)
      inside = inside || (box[0] >= r[0] && box[1] >= r[1] && box[2] <= r[0] + r[2] && box[3] <= r[1] + r[3]);
    if (!inside) return false;
  }
  for (size_t i = 1; i < t.glyphs.size(); ++i) {
    const auto d = textStep(inverse, {t.glyphs[i - 1].x, t.glyphs[i - 1].y}, {t.glyphs[i].x, t.glyphs[i].y});
    if (!(std::fabs(d.second) < 1e-4 && std::fabs(d.first) < 5)) return false;
  }
  return true;
}

}  // namespace

void vectorShowText(DC& dc, const std::array<double, 4>& box, PageText&& text) {
  if (!dc.onPage() || text.glyphs.empty()) return;
  if (pageStrokesGathered) {
    PendingStrokes& p = dc.job->strokes;
    pageGrid(dc);
    int c0, r0, c1, r1;
    if (cellsOf(p, box, c0, r0, c1, r1) && size_t(c1 - c0 + 1) * size_t(r1 - r0 + 1) <= kMovableCells) {
      cairo_matrix_t inverse = text.m;
      const bool joinable = cairo_matrix_invert(&inverse) == CAIRO_STATUS_SUCCESS && runnable(dc, box, text, inverse);
      // The latest run of the colour, when it looks the same, nothing that
      // is drawn after it comes near, and cairo starts a new line of text
      // for this one (on another base line, or more than ten ems on).
      StrokeGroup* into = nullptr;
      const auto last = p.latestTextOfColor.find(text.color);
      if (joinable && last != p.latestTextOfColor.end()) {
        into = waitingGroup(p, last->second);
        if (into && into->text && into->text->joinable && sameLook(*into->text, text) &&
            std::max(p.unmarked, latestIn(p, c0, r0, c1, r1, &p.places)) <= into->seq) {
          const cairo_glyph_t& end = into->text->glyphs.back();
          const auto d = textStep(inverse, {end.x, end.y}, {text.glyphs[0].x, text.glyphs[0].y});
          if (!(std::fabs(d.second) > 0.01 || std::fabs(d.first) > 15)) into = nullptr;
        } else {
          into = nullptr;
        }
      }
      // The number of the text in the drawing's order; it counts as a group
      // that waits only where another waits (else it would be drawn at once).
      const bool waits = p.stands > 0;
      const uint32_t seq = p.nextSeq++;
      p.textGlyphs += text.glyphs.size();
      if (into) {
        PageText& run = *into->text;
        run.members.push_back({seq, run.glyphs.size(), run.clusters.size(), run.utf8.size(), box, false, waits});
        run.glyphs.insert(run.glyphs.end(), text.glyphs.begin(), text.glyphs.end());
        run.clusters.insert(run.clusters.end(), text.clusters.begin(), text.clusters.end());
        run.utf8 += text.utf8;
      } else {
        p.groups.emplace_back();
        into = &p.groups.back();
        into->seq = seq;
        into->stands = 0;
        text.joinable = joinable;
        text.members.assign(1, {seq, 0, 0, 0, box, false, waits});
        into->text = std::make_shared<PageText>(std::move(text));
        if (joinable) p.latestTextOfColor[into->text->color] = into->seq;
      }
      if (waits) ++into->stands, ++p.stands;
      markCells(p, c0, r0, c1, r1, seq, into->seq);
      return;
    }
  }
  cairo_t* cr = dc.vectorContext(box);
  cairo_save(cr);
  showPageText(cr, text);
  cairo_restore(cr);
}

void flushVectorStrokes(PrintJob& job, const std::array<double, 4>& box) {
  PendingStrokes& p = job.strokes;
  if (p.groups.empty()) return;
  int c0, r0, c1, r1;
  if (!cellsOf(p, box, c0, r0, c1, r1)) return flushVectorStrokes(job);
  const uint32_t last = std::max(p.unmarked, latestIn(p, c0, r0, c1, r1));
  // Texts kept where nothing waited (which would have been drawn at once)
  // go before anything drawn straight on the page; they come first.
  size_t count = 0;
  while (count < p.groups.size() &&
         (p.groups[count].seq <= last || (p.groups[count].text && !p.groups[count].text->members[0].waits)))
    ++count;
  flushGroups(job, count, last);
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
    static const std::vector<std::array<double, 4>> unclipped;
    if (dc.s.clip) {
      const PageBox box = pageBox(dc);
      const std::array<double, 4> b{box.l, box.t, box.r, box.b};
      if (!p.clipOf || p.clipBox != b || !(*p.clipOf == *dc.s.clip))
        p.clipOf = *dc.s.clip, p.clipBox = b, p.clipBoxes = clipBoxes(dc);
    }
    const std::vector<std::array<double, 4>>& clip = dc.s.clip ? p.clipBoxes : unclipped;
    // The latest group of the pen's colour, when it has the pen and clip.
    StrokeGroup* into = nullptr;
    const auto last = p.latestOfColor.find(color);
    if (last != p.latestOfColor.end()) {
      StrokeGroup* g = waitingGroup(p, last->second);
      if (g && g->width == w && g->cap == int(lineCap) && g->join == int(lineJoin) &&
          g->clipped == dc.s.clip.has_value() && g->clip == clip)
        into = g;
    }
    if (cells > kMovableCells) {
      // A long line is not moved below anything: all before it are drawn
      // first, and its cells are not marked (no group lies before its own),
      // so that anything drawn next draws its group first.
      if (p.stands != 1 || !into) flushVectorStrokes(*dc.job), into = nullptr;
    } else if (into && latestIn(p, c0, r0, c1, r1) > into->seq) {
      into = nullptr;
    }
    if (!into) {
      p.groups.emplace_back();
      into = &p.groups.back();
      into->color = color, into->width = w, into->cap = int(lineCap), into->join = int(lineJoin);
      into->clipped = dc.s.clip.has_value(), into->clip = clip;
      into->lines = spareGroupLines(*dc.job);
      into->seq = p.nextSeq++;
      ++p.stands;
      p.latestOfColor[color] = into->seq;
    }
    if (cells > kMovableCells) p.unmarked = into->seq;
    into->lines.add(polys, closed);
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
