// Hit requests and highlights on the 2D entities of plain drawings and
// documents: the entities a box crosses or holds, the snap hits near a
// point, and highlights of the entities a box hit named.
#include "hits.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "../attrs/entityattrs.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"
#include "model3d/modelmsgs.h"
#include "selection.h"
#include "viewcore/vecshow.h"

namespace ctlbase {
namespace {

constexpr uint64_t kPositionFlag = uint64_t(0x80000000u) << 32;
// More highlight entries than any listing hands over: a count beyond it is
// taken for a bad request.
constexpr int64_t kMaxShowEntries = int64_t(1) << 24;

// ---- Box hits ----------------------------------------------------------------------

struct Box {
  double x0, y0, x1, y1;
  bool Holds(const CPanPoint& p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
  CPanPoint Center() const { return {(x0 + x1) / 2, (y0 + y1) / 2, 0}; }
};

// Whether the segment a-b meets the closed box: the segment is clipped to
// each side in turn and something of it must remain.
bool SegmentMeets(const CPanPoint& a, const CPanPoint& b, const Box& r) {
  double t0 = 0, t1 = 1;
  const double dx = b.x - a.x, dy = b.y - a.y;
  // Keeps the part of the segment where p * t <= q.
  auto clip = [&](double p, double q) {
    if (p == 0) return q >= 0;
    const double t = q / p;
    if (p < 0) {
      if (t > t1) return false;
      t0 = std::max(t0, t);
    } else {
      if (t < t0) return false;
      t1 = std::min(t1, t);
    }
    return true;
  };
  return clip(-dx, a.x - r.x0) && clip(dx, r.x1 - a.x) && clip(-dy, a.y - r.y0) && clip(dy, r.y1 - a.y);
}

// Whether the path of count points from `from` meets the box.
bool PathMeets(const std::vector<CPanPoint>& pts, size_t from, size_t count, bool closed, const Box& r) {
  if (count == 0) return false;
  if (count == 1) return r.Holds(pts[from]);
  for (size_t i = 0; i + 1 < count; ++i)
    if (SegmentMeets(pts[from + i], pts[from + i + 1], r)) return true;
  return closed && count > 2 && SegmentMeets(pts[from + count - 1], pts[from], r);
}

// Whether the direction (radians from +x) lies on the arc.
bool OnArc(const Entity& e, double angle) {
  if (std::fabs(e.sweepAngle) >= 360) return true;
  const double span = std::fabs(e.sweepAngle) * M_PI / 180;
  const double lo = (e.sweepAngle >= 0 ? e.startAngle : e.startAngle + e.sweepAngle) * M_PI / 180;
  double rel = std::fmod(angle - lo, 2 * M_PI);
  if (rel < 0) rel += 2 * M_PI;
  return rel <= span + 1e-12;
}

CPanPoint ArcPoint(const Entity& e, double degrees) {
  const CPanPoint& c = e.points[0];
  const double a = degrees * M_PI / 180;
  return {c.x + e.radius * std::cos(a), c.y + e.radius * std::sin(a), 0};
}

// An arc meets the box when an end of it lies in the box (any point of a
// circle), or else where it crosses one of the box's sides.
bool ArcMeets(const Entity& e, const Box& r) {
  if (e.points.empty() || !(e.radius >= 0)) return false;
  const CPanPoint& c = e.points[0];
  if (r.Holds(ArcPoint(e, e.startAngle)) || r.Holds(ArcPoint(e, e.startAngle + e.sweepAngle))) return true;
  const double rr = e.radius * e.radius;
  for (double x : {r.x0, r.x1}) {
    const double dx = x - c.x;
    if (dx * dx > rr) continue;
    const double dy = std::sqrt(rr - dx * dx);
    for (double y : {c.y - dy, c.y + dy})
      if (y >= r.y0 && y <= r.y1 && OnArc(e, std::atan2(y - c.y, dx))) return true;
  }
  for (double y : {r.y0, r.y1}) {
    const double dy = y - c.y;
    if (dy * dy > rr) continue;
    const double dx = std::sqrt(rr - dy * dy);
    for (double x : {c.x - dx, c.x + dx})
      if (x >= r.x0 && x <= r.x1 && OnArc(e, std::atan2(dy, x - c.x))) return true;
  }
  return false;
}

// Point counts of a polygon's rings (one ring of all its points when the
// counts do not add up).
std::vector<uint32_t> Rings(const Entity& e) {
  size_t total = 0;
  for (uint32_t n : e.rings) total += n;
  if (!e.rings.empty() && total == e.points.size()) return e.rings;
  return {uint32_t(e.points.size())};
}

// Whether what the entity draws crosses the box or lies in it; a filled
// area, a text's box and an image also when the box lies inside them.
bool Meets(const Entity& e, const Box& r) {
  if (e.points.empty()) return false;
  switch (e.type) {
    case EntityType::Line:
    case EntityType::Polyline:
      return PathMeets(e.points, 0, e.points.size(), false, r);
    case EntityType::Polygon: {
      size_t at = 0;
      for (uint32_t n : Rings(e)) {
        if (PathMeets(e.points, at, n, true, r)) return true;
        at += n;
      }
      return e.fill != kByLayer && InsideRings(r.Center(), e.points, e.rings);
    }
    case EntityType::Arc:
      return ArcMeets(e, r);
    case EntityType::Text:
    case EntityType::Image: {
      const std::vector<CPanPoint> corners = EntityCorners(e);
      return PathMeets(corners, 0, corners.size(), true, r) || InsideRings(r.Center(), corners, {});
    }
    case EntityType::Viewport: {
      if (e.points.size() < 2) return false;
      const CPanPoint &a = e.points[0], &b = e.points[1];
      const std::vector<CPanPoint> frame{a, {b.x, a.y, 0}, b, {a.x, b.y, 0}};
      return PathMeets(frame, 0, frame.size(), true, r);
    }
  }
  return false;
}

bool Finite(const tagPAN_Point& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// The entities of the page shown that the box meets, one group each (the
// pieces an entity of a drawing is drawn with, and everything an insert
// draws, are one entity), in the order they are drawn.
int BoxHits(EngineWindow* w, PAN_CtlBoxHits& r) {
  r.count = 0;
  r.hits = nullptr;
  if (r.mode != 3 || !Finite(r.box.min) || !Finite(r.box.max)) return PAN_ERR_BADPARAM;
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  std::vector<Entity>* list = ShownEntityList(w);
  if (!list) return PAN_ERR_NOPAGE;
  const Box box{std::min(r.box.min.x, r.box.max.x), std::min(r.box.min.y, r.box.max.y),
                std::max(r.box.min.x, r.box.max.x), std::max(r.box.min.y, r.box.max.y)};
  const std::vector<Layer>* layers = ShownLayers(w);
  std::vector<uint64_t> refs;
  std::unordered_set<uint64_t> seen;
  for (const Entity& e : *list) {
    if (!EntityShown(e, layers) || !Meets(e, box)) continue;
    const uint64_t ref = HitReference(w, e);
    if (seen.insert(ref).second) refs.push_back(ref);
  }
  if (refs.empty()) return PAN_ERR_NONE;
  // Each group: a header saying no further references, then the reference.
  constexpr size_t kGroup = 12;
  if (refs.size() > size_t(INT32_MAX) / kGroup) return PAN_ERR_BADPARAM;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, refs.size() * kGroup);
  auto* out = block ? static_cast<unsigned char*>(GlobalLock(block)) : nullptr;
  if (!out) {
    if (block) GlobalFree(block);
    return PAN_ERR_BADPARAM;
  }
  for (size_t i = 0; i < refs.size(); ++i) {
    const uint32_t words[3] = {0, uint32_t(refs[i]), uint32_t(refs[i] >> 32)};
    std::memcpy(out + i * kGroup, words, kGroup);
  }
  GlobalUnlock(block);
  r.count = int32_t(refs.size());
  r.hits = block;
  return PAN_ERR_NONE;
}

// ---- Snap hits near a point ------------------------------------------------------------

double Dist(const CPanPoint& a, const CPanPoint& b) { return std::hypot(a.x - b.x, a.y - b.y); }

struct SnapQuery {
  IVec2DEntitySnap& request;
  CPanPoint p;
  double tol = 0;
  uint16_t snaps = 0;
};

// An arc: the nearest point of it, its ends and middle when near, and its
// centre when the point is near the arc or the centre.
void ArcHits(const SnapQuery& q, const Entity& e, const CPan2DArc& arc, const std::shared_ptr<const IPan2DGeometry>& g,
             const IVecEntityPtr& entity) {
  auto report = [&](uint16_t kind, const CPanPoint& at) {
    if (q.snaps & kind) q.request.AddHit(kind, at, g, entity);
  };
  const CPanPoint c = arc.GetCenter();
  const bool full = std::fabs(arc.GetSweepAngle()) >= 360;
  const CPanPoint start = ArcPoint(e, arc.GetStartAngle()), end = ArcPoint(e, arc.GetStartAngle() + arc.GetSweepAngle());
  CPanPoint nearest = start;
  const double angle = std::atan2(q.p.y - c.y, q.p.x - c.x);
  if (Dist(q.p, c) > 0 && OnArc(e, angle))
    nearest = {c.x + arc.GetRadius() * std::cos(angle), c.y + arc.GetRadius() * std::sin(angle), 0};
  else if (!full && Dist(q.p, end) < Dist(q.p, start))
    nearest = end;
  const bool onArc = Dist(q.p, nearest) <= q.tol;
  if (onArc) report(IVec2DSnap::PAN_SNAP_DEFAULT, nearest);
  if (!full) {
    if (Dist(q.p, start) <= q.tol) report(IVec2DSnap::PAN_SNAP_END, start);
    if (Dist(q.p, end) <= q.tol) report(IVec2DSnap::PAN_SNAP_END, end);
    const CPanPoint middle = ArcPoint(e, arc.GetStartAngle() + arc.GetSweepAngle() / 2);
    if (Dist(q.p, middle) <= q.tol) report(IVec2DSnap::PAN_SNAP_MIDDLE, middle);
  }
  if (onArc || Dist(q.p, c) <= q.tol) report(IVec2DSnap::PAN_SNAP_CENTER, c);
}

// A point, line, polyline, outline, polygon set or text box: the nearest
// point of it (the point itself inside an area), and its vertices and
// segment middles when near (of a sampled curve only its ends). A polygon
// set's rings are paths of their own.
void PathHits(const SnapQuery& q, bool& inside, const std::shared_ptr<const IPan2DGeometry>& g,
              const IVecEntityPtr& entity, bool curve) {
  auto report = [&](uint16_t kind, const CPanPoint& at) {
    if (q.snaps & kind) q.request.AddHit(kind, at, g, entity);
  };
  std::vector<std::vector<CPanPoint>> paths;
  if (const auto* set = dynamic_cast<const CPan2DPolyPolygon*>(g.get())) {
    for (int r = 0; r < set->GetNumPoly(); ++r) {
      std::vector<CPanPoint>& ring = paths.emplace_back();
      for (int i = 0; i < set->GetNumPoint(r); ++i) ring.push_back(set->GetPoint(r, i));
    }
  } else {
    std::vector<CPanPoint>& path = paths.emplace_back();
    for (int i = 0; i < g->GetVertexCount(); ++i) path.push_back(g->GetVertex(i));
  }
  bool any = false;
  CPanPoint nearest;
  double best = HUGE_VAL;
  for (const auto& path : paths) {
    if (path.empty()) continue;
    if (!any || Dist(q.p, path[0]) < best) best = Dist(q.p, path[0]), nearest = path[0];
    any = true;
    for (size_t i = 1; i < path.size(); ++i) {
      CPanPoint at;
      const double d = PanGeom::DistanceToSegment(q.p, path[i - 1], path[i], &at);
      if (d < best) best = d, nearest = at;
    }
  }
  if (!any || (best > q.tol && !inside)) return;
  // Inside an area of several rings the point itself is reported once.
  report(IVec2DSnap::PAN_SNAP_DEFAULT, best <= q.tol ? nearest : q.p);
  if (best > q.tol) inside = false;
  for (const auto& path : paths) {
    const size_t n = path.size();
    // A closed outline's last vertex repeats its first.
    const bool closed = n > 2 && path[0] == path[n - 1];
    for (size_t i = 0; i < (closed ? n - 1 : n); ++i)
      if ((!curve || i == 0 || i + 1 == n) && Dist(q.p, path[i]) <= q.tol) report(IVec2DSnap::PAN_SNAP_END, path[i]);
    for (size_t i = 1; i < n && !curve; ++i) {
      const CPanPoint a = path[i - 1], b = path[i];
      const CPanPoint m((a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2);
      if (!(a == b) && Dist(q.p, m) <= q.tol) report(IVec2DSnap::PAN_SNAP_MIDDLE, m);
    }
  }
}

// Whether the point lies inside what the entity fills (a filled polygon, a
// text's box, an image).
bool InsideArea(const Entity& e, const CPanPoint& p) {
  switch (e.type) {
    case EntityType::Polygon:
      return e.fill != kByLayer && InsideRings(p, e.points, e.rings);
    case EntityType::Text:
    case EntityType::Image:
      return InsideRings(p, EntityCorners(e), {});
    default:
      return false;
  }
}

// The hits near the request's point among the entities of the page shown
// that are drawn, of the wanted types and on the wanted layer, in page order.
int PointHits(EngineWindow* w, IVec2DEntitySnap& r) {
  SnapQuery q{r, r.GetPoint()};
  double tx = 0, ty = 0;
  r.GetTolerance(tx, ty);
  q.tol = std::max(std::fabs(tx), std::fabs(ty));
  if (!std::isfinite(q.tol) || !std::isfinite(q.p.x) || !std::isfinite(q.p.y)) return PAN_ERR_BADPARAM;
  q.snaps = r.GetSnapKinds();
  const uint16_t kinds = r.GetGeometryKinds();
  const int layer = r.GetLayer();
  std::vector<Entity>* list = ShownEntityList(w);
  if (!list) return PAN_ERR_NOPAGE;
  const model3d::EntitySetFilter filter(r);
  const std::vector<Layer>* layers = ShownLayers(w);
  for (const Entity& e : *list) {
    if (!EntityShown(e, layers) || (layer > 0 && e.layer != uint32_t(layer))) continue;
    // An arc is near also at its centre.
    const bool nearCentre = e.type == EntityType::Arc && !e.points.empty() && Dist(q.p, e.points[0]) <= q.tol;
    if (!nearCentre && !(EntityDistance(e, q.p) <= q.tol)) continue;
    IVecEntityPtr entity = model3d::PageEntityObject(w, e);
    if (!filter.Accepts(entity->GetTypeName(), e.id, &e, entity->GetName())) continue;
    bool inside = InsideArea(e, q.p);
    CPan2DGeomPool pool;
    while (const IPan2DGeometry* g = entity->GetNextGeometry(pool, kinds)) {
      const std::shared_ptr<const IPan2DGeometry>& shared = pool.items[pool.next - 1];
      if (g->GetType() == IPan2DGeometry::PAN_GEOM_ARC)
        ArcHits(q, e, static_cast<const CPan2DArc&>(*g), shared, entity);
      else
        PathHits(q, inside, shared, entity, e.curve);
    }
  }
  return PAN_ERR_NONE;
}

// ---- Highlights by reference -------------------------------------------------------------

// The number of entries of a show request: 1 for w 0, else minus w (sent
// as a pointer-wide or a 32-bit negative number); 0 when w is neither.
int64_t ShowEntries(WPARAM wp) {
  if (wp == 0) return 1;
  const auto wide = static_cast<int64_t>(static_cast<INT_PTR>(wp));
  if (wide < 0) return -wide;
  if (wp <= 0xFFFFFFFFu && static_cast<int32_t>(wp) < 0) return -int64_t(static_cast<int32_t>(wp));
  return 0;
}

// Highlights (flag 0x2) or ends the highlight of (flag 0x1) every entity an
// entry names, in the entry's colour (R | G << 8 | B << 16; -1 red). The
// answer is the number of entries that named an entity of the page shown.
int ShowByReference(EngineWindow* w, WPARAM wp, LPARAM lp, LRESULT& result) {
  if (wp == 0 && lp == 0) {
    // Every highlight ends, those of a 3D model's nodes too.
    w->entityHighlights.clear();
    w->highlightGroups.clear();
    if (!w->highlights.empty()) {
      w->highlights.clear();
      model3d::RedrawModel(w);
    }
    InvalidateRect(w->hwnd, nullptr, FALSE);
    return PAN_ERR_NONE;
  }
  const int64_t n = ShowEntries(wp);
  if (!lp || n <= 0 || n > kMaxShowEntries) return PAN_ERR_BADPARAM;
  if (!w->doc) return PAN_ERR_NODOCUMENT;
  std::vector<Entity>* list = ShownEntityList(w);
  if (!list) return PAN_ERR_NOPAGE;
  std::unordered_map<uint64_t, std::vector<uint32_t>> byReference;
  for (const Entity& e : *list) byReference[HitReference(w, e)].push_back(e.id);
  const auto* entries = reinterpret_cast<const PAN_CtlShowEntity*>(lp);
  LRESULT named = 0;
  for (int64_t i = 0; i < n; ++i) {
    const PAN_CtlShowEntity& s = entries[i];
    auto it = byReference.find(static_cast<uint64_t>(s.hEntity));
    if (it == byReference.end()) continue;
    ++named;
    const COLORREF colour = s.nColorIndex == -1 ? RGB(255, 0, 0) : COLORREF(s.nColorIndex) & 0xFFFFFF;
    for (uint32_t id : it->second) {
      if (s.dwFlags & 0x1) w->entityHighlights.erase(id);
      else if (s.dwFlags & 0x2) w->entityHighlights[id] = colour;
    }
  }
  result = named;
  InvalidateRect(w->hwnd, nullptr, FALSE);
  return named ? PAN_ERR_NONE : PAN_ERR_NOTAVAILABLE;
}

}  // namespace

uint64_t HitReference(EngineWindow* w, const Entity& e) {
  if (w->doc && e.source > 0 && e.source < w->doc->sources.size()) {
    const EntitySource& s = w->doc->sources[e.source];
    if (s.position >= 0) return kPositionFlag | uint32_t(s.position);
    if (s.handle) return s.handle;
  }
  return e.id;
}

bool HandleDrawingHitMessage(EngineWindow* w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, int& error) {
  if (msg == PAN_CTLM_GETHITS) {
    if (wp == PAN_GETHITS_BOX) {
      error = lp ? BoxHits(w, *reinterpret_cast<PAN_CtlBoxHits*>(lp)) : PAN_ERR_BADPARAM;
      result = error;
      return true;
    }
    // Boards and schematics answer from their entity model.
    if (wp != PAN_GETHITS_ENTITYSNAP || (w->doc && w->doc->ecad)) return false;
    if (!lp) error = PAN_ERR_BADPARAM;
    else if (!w->doc) error = PAN_ERR_NODOCUMENT;
    else error = PointHits(w, *reinterpret_cast<IVec2DEntitySnap*>(lp));
    return true;
  }
  if (msg == PAN_CTLM_SHOWENTITY && ShowEntries(wp) > 0) {
    error = ShowByReference(w, wp, lp, result);
    return true;
  }
  return false;
}

}  // namespace ctlbase
