// The drawing painter's linetypes: dash patterns and the shapes and texts of
// complex linetypes along a path.
#include "drawing/painter.h"

namespace ctlbase::drawing::painter {

// The dash pattern of the entity's linetype (BYLAYER: its layer's), scaled
// by LTSCALE and the entity's scale; empty for continuous lines. A pattern
// in device pixels (the line codes of design files) is not scaled: *pixels
// tells it.
// The pattern of the entity's linetype (BYLAYER: its layer's) and the
// scale its lengths take (LTSCALE times the entity's); null for continuous
// lines.
const Reader::Pattern* Reader::PatternOf(const CE_Entity& e, double* scale) {
  int lt = e.linetype;
  if (kind_ != CE_KIND_DGN && lt == -1) {
    int li = e.layer;
    lt = li >= 0 && size_t(li) < layerInfo_.size() ? layerInfo_[size_t(li)].linetype : -1;
  }
  if (lt < 0) return nullptr;
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetLinetypePattern) return nullptr;
  *scale = ltscale_ * (Finite(e.linetype_scale) && e.linetype_scale > 0 ? e.linetype_scale : 1);
  auto it = patterns_.find(lt);
  if (it == patterns_.end()) {
    Pattern d;
    CE_LinetypePattern pat{};
    CE_LinetypeElement el[CE_MAX_LINETYPE_ELEMENTS];
    if (reinterpret_cast<LinetypeFn>(lib_.GetLinetypePattern)(dwg_, lt, &pat, el, CE_MAX_LINETYPE_ELEMENTS) &&
        (pat.known || pat.units == CE_LTYPE_UNITS_PIXELS) && pat.count > 0) {
      bool marked = false;
      for (int i = 0; i < std::min(pat.count, CE_MAX_LINETYPE_ELEMENTS); ++i) {
        d.dashes.push_back(Finite(el[i].length) ? el[i].length : 0);
        marked = marked || el[i].kind == CE_LTYPE_SHAPE || el[i].kind == CE_LTYPE_TEXT;
      }
      d.pixels = !pat.known;
      if (marked && !d.pixels)
        for (int i = 0; i < std::min(pat.count, CE_MAX_LINETYPE_ELEMENTS); ++i) d.marks.push_back(el[i]);
    }
    it = patterns_.emplace(lt, std::move(d)).first;
  }
  return &it->second;
#else
  (void)scale;
  return nullptr;
#endif
}

// The dash pattern of the entity's linetype, scaled by LTSCALE and the
// entity's scale; empty for continuous lines. A pattern in device pixels
// (the line codes of design files) is not scaled: *pixels tells it.
const std::vector<double>& Reader::Dashes(const CE_Entity& e, bool* pixels) {
  static const std::vector<double> none;
  *pixels = false;
  double scale = 1;
  const Pattern* p = PatternOf(e, &scale);
  if (!p) return none;
  *pixels = p->pixels;
  if (p->dashes.empty() || scale == 1 || p->pixels) return p->dashes;
  static thread_local std::vector<double> scaled;
  scaled = p->dashes;
  for (auto& v : scaled) v *= scale;
  return scaled;
}

// The shapes and texts of a complex linetype along a path: the pattern is
// walked from the path's start as its dashes are, and each element that
// carries one draws it where the element ends, moved by its offsets along
// and across the line, turned by its rotation (relative to the line unless
// absolute) and sized by its scale, all lengths times the linetype's scale.
void Reader::LinetypeMarks(const std::vector<CPanPoint>& path, COLORREF color, const CE_Entity& src,
                           std::vector<Entity>& out) {
#ifdef CTLBASE_DRAWING_AIDS
  double scale = 1;
  const Pattern* p = PatternOf(src, &scale);
  if (!p || p->marks.empty() || path.size() < 2) return;
  double period = 0;
  size_t marked = 0;
  for (const auto& el : p->marks) {
    period += std::fabs(el.length) * scale;
    marked += el.kind != CE_LTYPE_PLAIN;
  }
  double total = 0;
  for (size_t i = 1; i < path.size(); ++i) total += std::hypot(path[i].x - path[i - 1].x, path[i].y - path[i - 1].y);
  if (!(period > 0) || !Finite(total) || total / period * double(marked) > 5000) return;
  size_t seg = 1;
  double segStart = 0;  // distance of path[seg - 1] from the start
  double pos = 0;
  for (size_t k = 0; pos <= total; k = (k + 1) % p->marks.size()) {
    const CE_LinetypeElement& el = p->marks[k];
    pos += std::fabs(el.length) * scale;
    if (el.kind == CE_LTYPE_PLAIN || pos > total * (1 + 1e-12)) continue;
    // The point at pos and the direction there.
    while (seg + 1 < path.size()) {
      double len = std::hypot(path[seg].x - path[seg - 1].x, path[seg].y - path[seg - 1].y);
      if (segStart + len >= pos) break;
      segStart += len;
      ++seg;
    }
    const CPanPoint& a = path[seg - 1];
    const CPanPoint& b = path[seg];
    double len = std::hypot(b.x - a.x, b.y - a.y);
    double ux = len > 0 ? (b.x - a.x) / len : 1, uy = len > 0 ? (b.y - a.y) / len : 0;
    double f = len > 0 ? std::clamp((pos - segStart) / len, 0.0, 1.0) : 0;
    double ox = (Finite(el.offset_x) ? el.offset_x : 0) * scale, oy = (Finite(el.offset_y) ? el.offset_y : 0) * scale;
    CPanPoint at{a.x + (b.x - a.x) * f + ux * ox - uy * oy, a.y + (b.y - a.y) * f + uy * ox + ux * oy, 0};
    double turn = (el.flags & CE_LTYPE_ABSOLUTE) ? 0 : std::atan2(uy, ux);
    double rotation = (turn + (Finite(el.rotation) ? el.rotation : 0)) * 180 / kPi;
    double size = (Finite(el.scale) && el.scale > 0 ? el.scale : 1) * scale;
    // An upright mark that would read leftwards (or downwards) is turned
    // half round about the middle of what it draws.
    double cr = std::cos(rotation * kPi / 180), sr = std::sin(rotation * kPi / 180);
    bool turnOver = (el.flags & CE_LTYPE_UPRIGHT) && (cr < -1e-9 || (std::fabs(cr) <= 1e-9 && sr < 0));
    size_t first = out.size();
    if (el.kind == CE_LTYPE_SHAPE) {
      if (el.style >= 0) Glyph(src, el.style, el.shape, size, at, rotation, color, out);
      if (turnOver) TurnOver(out, first);
      continue;
    }
    std::string text = Utf8(el.text, sizeof el.text);
    if (text.empty()) continue;
    plain_ = true;
    Affine place = Affine::Turn(rotation * kPi / 180).Then(Affine::Move(at.x, at.y));
    if (!StrokeText(src, text, el.style, size, 1, 0, place, 0, 0, 0, out)) {
      const StyleInfo* st = el.style >= 0 && size_t(el.style) < styles_.size() ? &styles_[size_t(el.style)] : nullptr;
      Entity x;
      x.type = EntityType::Text;
      x.color = color;
      x.EditText().text = text;
      x.EditText().height = size;
      x.EditText().capHeight = true;
      x.EditText().widthFactor = st ? st->widthFactor : 1;
      if (st) st->FaceOf(x);
      x.EditText().rotation = rotation;
      x.points = {at};
      Emit(std::move(x), src, out);
    }
    plain_ = false;
    if (turnOver) TurnOver(out, first);
  }
#else
  (void)path, (void)color, (void)src, (void)out;
#endif
}

// Turns the entities from `first` on half round about the middle of what
// they cover.
void Reader::TurnOver(std::vector<Entity>& out, size_t first) {
  CPanRange box;
  for (size_t i = first; i < out.size(); ++i) box.Union(out[i].Extents());
  if (box.IsEmpty()) return;
  CPanPoint c = box.Center();
  for (size_t i = first; i < out.size(); ++i) {
    Entity& x = out[i];
    for (auto& p : x.points) p = {2 * c.x - p.x, 2 * c.y - p.y, p.z};
    if (x.type == EntityType::Arc) x.startAngle += 180;
    if (x.type != EntityType::Text) continue;
    EntityText& t = x.EditText();
    if (t.along.x != 0 || t.along.y != 0 || t.up.x != 0 || t.up.y != 0)
      t.along = {-t.along.x, -t.along.y, 0}, t.up = {-t.up.x, -t.up.y, 0};
    else
      t.rotation += 180;
  }
}

}  // namespace ctlbase::drawing::painter
