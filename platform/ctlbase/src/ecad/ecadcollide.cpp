// The engine's 2D collision search for ECAD boards (PAN_CTLM_DETECTCOLLISIONS):
// the request's entity sets become strokes (trace bands of their width, pad
// outlines, discs), the stroke index finds the pairs within the distance,
// and the request hears of each pair.
#include <cmath>

#include <boost/make_shared.hpp>

#include "ctlbase/panmodel.h"
#include "ecad/ecadmodel.h"
#include "engine.h"
#include "viewcore/collision2d.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/mindist2d.h"
#include "viewcore/segindex.h"

namespace ctlbase::ecad {
namespace {

struct Layer : IVec2DCollisionLayer {
  uint16_t index;
  explicit Layer(uint16_t i) : index(i) {}
  uint16_t GetLayerIndex() const override { return index; }
};

struct Hit : IVec2DCollisionHit {
  IVecEntityPtr e1, e2;
  PanStrokeHit h;
  IVecEntityPtr GetEntity1() const override { return e1; }
  IVecEntityPtr GetEntity2() const override { return e2; }
  double GetDistance() const override { return h.gap.gap; }
  CPanPoint GetPoint1() const override { return h.gap.p1; }
  CPanPoint GetPoint2() const override { return h.gap.p2; }
  // Layers are reported by their place on the page (their ids count from 1).
  boost::shared_ptr<IVec2DCollisionLayer> GetLayer() const override {
    return boost::make_shared<Layer>(uint16_t(h.layer > 0 ? h.layer - 1 : 0));
  }
};

void AddSegment(std::vector<PanStroke>& out, size_t owner, const CPanPoint& a, const CPanPoint& b, double width,
                uint16_t layer) {
  PanStroke s;
  s.x1 = a.x;
  s.y1 = a.y;
  s.x2 = b.x;
  s.y2 = b.y;
  s.width = width;
  s.layer = layer;
  s.owner = owner;
  out.push_back(s);
}

// The strokes of one geometry.
void GeometryStrokes(const IPan2DGeometry& g, size_t owner, std::vector<PanStroke>& out) {
  const uint16_t layer = g.GetLayerIndex();
  const double width = g.GetThickness();
  if (auto* arc = dynamic_cast<const CPan2DArc*>(&g)) {
    if (arc->IsClosed()) {
      // A disc: a stroke of no length as wide as the circle.
      AddSegment(out, owner, arc->GetCenter(), arc->GetCenter(), 2 * arc->GetRadius() + width, layer);
      return;
    }
    const int n = 16;
    const CPanPoint c = arc->GetCenter();
    CPanPoint prev = arc->GetStartPoint();
    for (int i = 1; i <= n; ++i) {
      const double t = (arc->GetStartAngle() + arc->GetSweepAngle() * i / n) * M_PI / 180;
      CPanPoint p(c.x + arc->GetRadius() * std::cos(t), c.y + arc->GetRadius() * std::sin(t));
      AddSegment(out, owner, prev, p, width, layer);
      prev = p;
    }
    return;
  }
  const int count = g.GetVertexCount();
  if (count == 1) AddSegment(out, owner, g.GetVertex(0), g.GetVertex(0), width, layer);
  for (int i = 1; i < count; ++i) AddSegment(out, owner, g.GetVertex(i - 1), g.GetVertex(i), width, layer);
  if (dynamic_cast<const CPan2DRectangle*>(&g) && count >= 4) {
    // A filled pad: besides its outline, a band along its longer axis as
    // wide as its shorter side, so that what lies inside it touches it.
    double x0 = g.GetVertex(0).x, x1 = x0, y0 = g.GetVertex(0).y, y1 = y0;
    for (int i = 1; i < count; ++i) {
      x0 = std::min(x0, g.GetVertex(i).x), x1 = std::max(x1, g.GetVertex(i).x);
      y0 = std::min(y0, g.GetVertex(i).y), y1 = std::max(y1, g.GetVertex(i).y);
    }
    const double w = x1 - x0, h = y1 - y0, cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    if (w >= h)
      AddSegment(out, owner, CPanPoint(x0 + h / 2, cy), CPanPoint(x1 - h / 2, cy), h, layer);
    else
      AddSegment(out, owner, CPanPoint(cx, y0 + w / 2), CPanPoint(cx, y1 - w / 2), w, layer);
  }
}

// A pad's outline of any shape (closed) covers what lies inside it too: a
// band along its longest side, as wide as the outline across that side.
void PadCore(const IPan2DGeometry& g, size_t owner, std::vector<PanStroke>& out) {
  const int n = g.GetVertexCount();
  if (n < 4 || !(g.GetVertex(0) == g.GetVertex(n - 1))) return;
  double ux = 1, uy = 0, longest = -1;
  for (int i = 1; i < n; ++i) {
    double dx = g.GetVertex(i).x - g.GetVertex(i - 1).x, dy = g.GetVertex(i).y - g.GetVertex(i - 1).y;
    double len = std::hypot(dx, dy);
    if (len > longest) longest = len, ux = dx / len, uy = dy / len;
  }
  if (!(longest > 0)) return;
  double a0 = 1e300, a1 = -1e300, b0 = 1e300, b1 = -1e300;
  for (int i = 0; i < n; ++i) {
    double a = g.GetVertex(i).x * ux + g.GetVertex(i).y * uy, b = -g.GetVertex(i).x * uy + g.GetVertex(i).y * ux;
    a0 = std::min(a0, a), a1 = std::max(a1, a), b0 = std::min(b0, b), b1 = std::max(b1, b);
  }
  double width = b1 - b0, half = width / 2, mid = (b0 + b1) / 2;
  double from = std::min(a0 + half, (a0 + a1) / 2), to = std::max(a1 - half, (a0 + a1) / 2);
  auto at = [&](double a) { return CPanPoint(a * ux - mid * uy, a * uy + mid * ux); };
  AddSegment(out, owner, at(from), at(to), std::min(width, a1 - a0), g.GetLayerIndex());
}

// The strokes of an entity: its own geometry, or when it has none (a net)
// that of what lies below it.
void Strokes(const EcadEntity& e, size_t owner, std::vector<PanStroke>& out) {
  const bool pad = e.type == ECAD_ENTITY_TYPE_PIN || e.type == ECAD_ENTITY_TYPE_VIA;
  for (const auto& g : e.geometries) {
    GeometryStrokes(*g, owner, out);
    if (pad && g->GetType() == IPan2DGeometry::PAN_GEOM_POLYPOLYGON) PadCore(*g, owner, out);
  }
  if (e.geometries.empty())
    for (const auto& c : e.children) Strokes(*c, owner, out);
}

}  // namespace

int DetectCollisions(EngineWindow* w, IVec2DCollisionDetectionRequest& r) {
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (!w->doc->ecad) return PAN_ERR_UNSUPPORTED;
  IVecEntitySet* firstSet = r.GetFirstSet();
  IVecEntitySet* secondSet = r.GetSecondSet();
  const double d = r.GetSearchDistance();
  if (!firstSet || !secondSet || !(d >= 0) || !std::isfinite(d)) return PAN_ERR_BADPARAM;
  const bool self = secondSet == firstSet;
  std::vector<EcadEntityPtr> first = SetMembers(w, *firstSet), second;
  if (!self) second = SetMembers(w, *secondSet);
  std::vector<PanStroke> s1, s2;
  for (size_t i = 0; i < first.size(); ++i) Strokes(*first[i], i, s1);
  for (size_t i = 0; i < second.size(); ++i) Strokes(*second[i], first.size() + i, s2);
  auto owner = [&](size_t i) -> const EcadEntityPtr& {
    return i < first.size() ? first[i] : second[i - first.size()];
  };
  std::string netAttribute;
  const bool skipSameNet = r.SkipSameNet() && r.GetNetAttribute(netAttribute) && !netAttribute.empty();
  auto sameGroup = [&](size_t a, size_t b) {
    if (owner(a) == owner(b)) return true;  // one entity in both sets
    if (!skipSameNet) return false;
    const boost::any* na = owner(a)->Find(netAttribute);
    const boost::any* nb = owner(b)->Find(netAttribute);
    return na && nb && PanAny::ToString(*na) == PanAny::ToString(*nb);
  };
  const bool touching = r.ReportTouching(), once = r.StopAtFirstHit();
  PanFindStrokeHits(s1, self ? nullptr : &s2, d, sameGroup, [&](const PanStrokeHit& h) {
    if (h.gap.gap <= 0 && !touching) return true;
    Hit hit;
    hit.e1 = owner(h.owner1);
    hit.e2 = owner(h.owner2);
    hit.h = h;
    return r.OnCollision(hit) && !once && r.KeepGoing(0, 0, 0);
  });
  return PAN_ERR_NONE;
}

int MinimumDistance2D(EngineWindow* w, CVec2DEntityMinimumDistance& r) {
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  if (!w->doc->ecad) return PAN_ERR_UNSUPPORTED;
  if (!r.m_pFirst || !r.m_pSecond) return PAN_ERR_BADPARAM;
  std::vector<EcadEntityPtr> first = SetMembers(w, *r.m_pFirst), second = SetMembers(w, *r.m_pSecond);
  std::vector<PanStroke> s1, s2;
  for (size_t i = 0; i < first.size(); ++i) Strokes(*first[i], i, s1);
  for (size_t i = 0; i < second.size(); ++i) Strokes(*second[i], i, s2);
  // Without line weights the centre lines are measured.
  if (!r.m_bWeight1)
    for (auto& s : s1) s.width = 0;
  if (!r.m_bWeight2)
    for (auto& s : s2) s.width = 0;
  bool found = false;
  PanStrokeGap best;
  size_t o1 = 0, o2 = 0;
  for (const auto& a : s1)
    for (const auto& b : s2) {
      PanStrokeGap g = PanStrokeDistance(a, b);
      if (!std::isfinite(g.gap)) continue;
      if (!found || g.gap < best.gap) {
        found = true;
        best = g;
        o1 = a.owner;
        o2 = b.owner;
      }
    }
  r.m_dMinimum = -1.0;
  if (!found) return PAN_ERR_NONE;
  // Touching or overlapping outlines are no distance apart.
  r.m_dMinimum = std::max(best.gap, 0.0);
  r.m_point1 = best.p1;
  r.m_point2 = best.gap > 0 ? best.p2 : best.p1;
  r.m_entities[0] = first[o1];
  r.m_entities[1] = second[o2];
  return PAN_ERR_NONE;
}

}  // namespace ctlbase::ecad
