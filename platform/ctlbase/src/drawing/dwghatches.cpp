// The drawing painter's fills: hatch boundaries and pattern lines, solid and
// gradient fills.
#include "drawing/painter.h"

namespace ctlbase::drawing::painter {

void Reader::ReadHatch(Item& it) {
#ifdef CTLBASE_DRAWING_AIDS
  if (!lib_.GetHatch) return;
  auto fn = reinterpret_cast<HatchFn>(lib_.GetHatch);
  CE_HatchInfo info{};
  if (!fn(dwg_, &it.e, &info, nullptr, 0, nullptr, 0, nullptr, 0)) return;
  int nl = std::clamp(info.line_count, 0, CE_MAX_HATCH_LINES);
  int np = std::clamp(info.path_count, 0, CE_MAX_HATCH_PATHS);
  int nq = std::clamp(info.point_count, 0, CE_MAX_HATCH_POINTS);
  std::vector<CE_HatchLine> lines(size_t(std::max(nl, 1)));
  std::vector<CE_HatchPath> paths(size_t(std::max(np, 1)));
  it.hpts.resize(size_t(std::max(nq, 1)));
  if (!fn(dwg_, &it.e, &info, lines.data(), nl, paths.data(), np, it.hpts.data(), nq)) {
    it.hpts.clear();
    return;
  }
  it.hpts.resize(size_t(nq));
  for (int i = 0; i < np; ++i) {
    const auto& p = paths[size_t(i)];
    if (p.first >= 0 && p.count > 1 && int64_t(p.first) + p.count <= nq) it.hpaths.push_back({p.first, p.count});
  }
  for (int i = 0; i < nl; ++i) {
    const auto& l = lines[size_t(i)];
    std::vector<double> v{l.angle, l.base_x, l.base_y, l.offset_x, l.offset_y};
    for (int k = 0; k < std::clamp(l.dash_count, 0, CE_MAX_HATCH_DASHES); ++k) v.push_back(l.dashes[k]);
    it.hlines.push_back(std::move(v));
  }
  it.hsolid = info.solid_fill != 0;
  it.helev = Finite(info.elevation) ? info.elevation : 0;
  it.hgradient = info.gradient && lib_.GetHatchGradient &&
                 reinterpret_cast<int (*)(int, const CE_Entity*, CE_HatchGradient*)>(lib_.GetHatchGradient)(
                     dwg_, &it.e, &it.hgrad) &&
                 it.hgrad.color_count > 0;
#else
  (void)it;
#endif
}

// A hatch: solid ones filled (even-odd over all paths), pattern ones with
// their pattern lines clipped to the paths, and the paths drawn; a hatch
// whose pattern would need too many lines is outlined.
void Reader::Hatch(const Item& it, std::vector<Entity>& out) {
  const CE_Entity& e = it.e;
  if (it.hpaths.empty()) return;
  Affine t = Ocs(e.extrusion, it.helev);
  COLORREF color = Color(e.color);
  std::vector<CPanPoint> pts;
  std::vector<uint32_t> rings;
  CPanRange box;
  for (const auto& [first, count] : it.hpaths) {
    for (int i = 0; i < count; ++i) {
      const CE_Point& q = it.hpts[size_t(first + i)];
      if (!Finite(q)) return;
      pts.push_back(t.Apply(q.x, q.y));
      box.Add(pts.back());
    }
    rings.push_back(uint32_t(count));
  }
  if (it.hsolid || it.hgradient) {
    Entity x;
    x.type = EntityType::Polygon;
    x.color = color;
    x.fill = color == kByLayer ? kFillByLayer : color;
    if (it.hgradient) {
      // Drawn in its gradient; where a device draws none, in its first colour.
      auto gradient = Gradient(it, pts, t);
      x.fill = x.color = gradient->kind == GradientFill::kRadial ? gradient->second : gradient->first;
      x.EditContent().gradient = std::move(gradient);
    }
    x.points = pts;
    x.rings = rings;
    Emit(std::move(x), e, out);
    return;
  }
  // Pattern lines in world coordinates (the pattern lies in the hatch's
  // plane: its base points and offsets go through the same mapping).
  size_t budget = 20000;
  std::vector<Entity> lines;
  bool tooMany = false;
  for (const auto& l : it.hlines) {
    if (l.size() < 5) continue;
    CPanPoint base = t.Apply(l[1], l[2]);
    CPanPoint dir = t.Vector(std::cos(l[0]), std::sin(l[0]));
    CPanPoint off = t.Vector(l[3], l[4]);
    double len = std::hypot(dir.x, dir.y);
    if (!(len > 0)) continue;
    dir = {dir.x / len, dir.y / len, 0};
    CPanPoint n{-dir.y, dir.x, 0};
    double step = off.x * n.x + off.y * n.y;
    if (!(std::fabs(step) > 1e-12 * std::max(box.Width(), box.Height()))) continue;
    double lo = 1e300, hi = -1e300;
    for (const CPanPoint& c : {box.low, box.high, CPanPoint{box.low.x, box.high.y, 0}, CPanPoint{box.high.x, box.low.y, 0}}) {
      double k = ((c.x - base.x) * n.x + (c.y - base.y) * n.y) / step;
      lo = std::min(lo, k), hi = std::max(hi, k);
    }
    if (hi - lo > double(budget)) {
      tooMany = true;
      break;
    }
    std::vector<double> dashes(l.begin() + 5, l.end());
    for (auto& d : dashes) d *= len;
    for (long k = long(std::ceil(lo)); k <= long(std::floor(hi)); ++k) {
      CPanPoint o{base.x + off.x * k, base.y + off.y * k, 0};
      // Where the line crosses the paths, along dir.
      std::vector<double> cuts;
      size_t at = 0;
      for (uint32_t rc : rings) {
        for (uint32_t i = 0; i < rc; ++i) {
          const CPanPoint& a = pts[at + i];
          const CPanPoint& b = pts[at + (i + 1) % rc];
          double sa = (a.x - o.x) * n.x + (a.y - o.y) * n.y, sb = (b.x - o.x) * n.x + (b.y - o.y) * n.y;
          if ((sa < 0) == (sb < 0)) continue;
          double f = sa / (sa - sb);
          double x = a.x + (b.x - a.x) * f, y = a.y + (b.y - a.y) * f;
          cuts.push_back((x - o.x) * dir.x + (y - o.y) * dir.y);
        }
        at += rc;
      }
      std::sort(cuts.begin(), cuts.end());
      for (size_t c = 0; c + 1 < cuts.size(); c += 2) {
        if (lines.size() >= budget) {
          tooMany = true;
          break;
        }
        Entity x;
        x.type = EntityType::Line;
        x.color = color;
        x.points = {{o.x + dir.x * cuts[c], o.y + dir.y * cuts[c], 0},
                    {o.x + dir.x * cuts[c + 1], o.y + dir.y * cuts[c + 1], 0}};
        // The dashes run from the pattern line's origin, not from the cut.
        if (!dashes.empty()) x.EditDashPattern() = {dashes, cuts[c], false};
        lines.push_back(std::move(x));
      }
      if (tooMany) break;
    }
    if (tooMany) break;
  }
  plain_ = true;
  if (!tooMany)
    for (auto& x : lines) Emit(std::move(x), e, out);
  plain_ = false;
  size_t at = 0;
  for (uint32_t rc : rings) {
    Entity x;
    x.type = EntityType::Polyline;
    x.color = color;
    x.points.assign(pts.begin() + long(at), pts.begin() + long(at + rc));
    x.points.push_back(x.points.front());
    Emit(std::move(x), e, out);
    at += rc;
  }
}

// A gradient fill over the hatch's boundary points (on the page) as its
// name says: the colours run across the boundary along the gradient's angle
// (LINEAR), out to both sides from the second in the middle (CYLINDER) or
// out from a spot of the second colour in the middle (SPHERICAL, moved up
// and left by its shift), at the middle of the lower edge (HEMISPHERICAL),
// or up across it (CURVED); INV names swap the colours. A one-colour
// gradient's second colour is its first shaded towards black or tinted
// towards white.
std::shared_ptr<const GradientFill> Reader::Gradient(const Item& it, const std::vector<CPanPoint>& pts,
                                                     const Affine& t) const {
  auto g = std::make_shared<GradientFill>();
#ifdef CTLBASE_DRAWING_AIDS
  const CE_HatchGradient& h = it.hgrad;
  auto colorOf = [&](const CE_GradientColor& c) {
    if (c.true_color) return COLORREF(((c.rgb >> 16) & 0xFF) | (c.rgb & 0xFF00) | ((c.rgb & 0xFF) << 16));
    COLORREF k = Color(c.index);
    return k == kByLayer || k == kByBlock ? COLORREF(0) : k;
  };
  COLORREF a = colorOf(h.colors[0]), b = a;
  double tint = Finite(h.tint) ? std::clamp(h.tint, 0.0, 1.0) : 0.5;
  if (h.color_count >= 2 && !h.one_color) {
    b = colorOf(h.colors[1]);
  } else {
    auto ch = [&](int shift) {
      double v = (a >> shift) & 0xFF;
      v = tint < 0.5 ? v * tint * 2 : v + (255 - v) * (tint - 0.5) * 2;
      return COLORREF(std::lround(v)) << shift;
    };
    b = ch(0) | ch(8) | ch(16);
  }
  std::string name;
  for (const char* c = h.name; *c && name.size() < sizeof h.name; ++c) name += char(std::toupper((unsigned char)*c));
  if (name.rfind("INV", 0) == 0) std::swap(a, b), name.erase(0, 3);
  // The gradient's own axes on the page and the boundary's span along them.
  CPanPoint u = t.Vector(std::cos(h.angle), std::sin(h.angle));
  double ul = std::hypot(u.x, u.y);
  u = ul > 0 ? CPanPoint{u.x / ul, u.y / ul, 0} : CPanPoint{1, 0, 0};
  CPanPoint v{-u.y, u.x, 0};
  double u0 = 1e300, u1 = -1e300, v0 = 1e300, v1 = -1e300;
  for (const auto& p : pts) {
    double pu = p.x * u.x + p.y * u.y, pv = p.x * v.x + p.y * v.y;
    u0 = std::min(u0, pu), u1 = std::max(u1, pu), v0 = std::min(v0, pv), v1 = std::max(v1, pv);
  }
  auto at = [&](double pu, double pv) { return CPanPoint{u.x * pu + v.x * pv, u.y * pu + v.y * pv, 0}; };
  double um = (u0 + u1) / 2, vm = (v0 + v1) / 2;
  double shift = Finite(h.shift) ? std::clamp(h.shift, 0.0, 1.0) : 0;
  auto radial = [&](CPanPoint centre) {
    double far = 0;
    for (const auto& p : pts) far = std::max(far, std::hypot(p.x - centre.x, p.y - centre.y));
    g->kind = GradientFill::kRadial;
    g->from = centre, g->to = {centre.x + u.x * far, centre.y + u.y * far, 0};
    g->first = b, g->second = a;
  };
  g->first = a, g->second = b;
  g->from = at(u0, vm), g->to = at(u1, vm);
  if (name == "CYLINDER") {
    g->kind = GradientFill::kMirrored;
  } else if (name == "SPHERICAL") {
    radial(at(um - shift * (u1 - u0) / 4, vm + shift * (v1 - v0) / 4));
  } else if (name == "HEMISPHERICAL") {
    radial(at(um, v0));
  } else if (name == "CURVED") {
    g->from = at(um, v0), g->to = at(um, v1);
  }
#else
  (void)it, (void)pts, (void)t;
#endif
  return g;
}

}  // namespace ctlbase::drawing::painter
