// Vertex, edge, mid-edge and arc-centre snaps: the model's vertices and
// edges are asked of the engine and measured on the screen against the
// client point; the nearest within the pick tolerance wins.
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <vector>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>

#include "SnapTopology3D.h"

namespace {

// Entity kinds of the engine's model tree.
constexpr int32_t kKindEdge = 6;
constexpr int32_t kKindVertex = 7;
// How far behind the face under the point (in ray lengths) geometry still
// counts as seen: what lies on the face's own border.
constexpr double kDepthSlack = 0.01;
// Steps of the walk between the pick ray and an edge towards their nearest points.
constexpr int kNearestSteps = 8;

tagPAN_Point Add(const tagPAN_Point& a, const tagPAN_Point& b, double s) {
  return {a.x + s * b.x, a.y + s * b.y, a.z + s * b.z};
}
double Dot(const tagPAN_Point& a, const tagPAN_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
tagPAN_Point Sub(const tagPAN_Point& a, const tagPAN_Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

// The ray through a client point, from the near to the far side of the
// model, and where it first meets a face.
struct PickRay {
  int x = 0, y = 0;
  tagPAN_Point origin{}, direction{};
  bool faceHit = false;
  double faceT = 0;

  bool Make(CDOLVControl* control, int px, int py) {
    x = px;
    y = py;
    tagPAN_Point nearPoint{double(px), double(py), 0.0}, farPoint{double(px), double(py), 1.0};
    control->ClientToWorld(nearPoint);
    control->ClientToWorld(farPoint);
    origin = nearPoint;
    direction = Sub(farPoint, nearPoint);
    if (!(Dot(direction, direction) > 0)) return false;
    PAN_CtlRayHit ray;
    ray.origin = origin;
    ray.direction = direction;
    control->GetEntityInfo8(reinterpret_cast<LPARAM>(&ray));
    faceHit = boost::any_cast<PAN_EntityRef>(&ray.result) != nullptr;
    faceT = ray.dT;
    return true;
  }
  // The ray parameter of the point of the ray nearest p.
  double ParamOf(const tagPAN_Point& p) const { return Dot(Sub(p, origin), direction) / Dot(direction, direction); }
  bool Hidden(const tagPAN_Point& p) const { return faceHit && ParamOf(p) > faceT + kDepthSlack; }
  // Distance on the screen between the point's picture and the pick, in pixels.
  double ScreenDistance(CDOLVControl* control, tagPAN_Point p) const {
    control->WorldToClient(p);
    return std::hypot(p.x - x, p.y - y);
  }
};

// The vertices or edges of the whole model.
std::vector<DOLV_EntityItem> ModelItems(CDOLVControl* control, int32_t kind) {
  DOLV_EntityListRequest request{};
  request.dwFlags = PAN_ENTITYLIST_SUBTREE;
  request.nParam = kind;
  control->GetEntityList(request);
  std::vector<DOLV_EntityItem> items;
  if (request.hList) {
    if (const auto* list = static_cast<const DOLV_EntityItem*>(::GlobalLock(request.hList))) {
      items.assign(list, list + request.nCount);
      ::GlobalUnlock(request.hList);
    }
    ::GlobalFree(request.hList);
  }
  return items;
}

// Whether the body a vertex or edge belongs to is shown: it and every node
// above it are visible. Answers are kept per body for one pick.
class ShownBodies {
 public:
  explicit ShownBodies(CDOLVControl* control) : m_control(control) {}
  bool Shown(const DOLV_EntityItem& item) {
    DOLV_RelatedRequest body{item.nId, item.hEntity, PAN_RELATED_BODY, nullptr, 0, nullptr};
    m_control->GetRelatedEntity(body);
    if (!body.nResultId) return true;
    auto known = m_known.find(body.nResultId);
    if (known != m_known.end()) return known->second;
    bool shown = true;
    uint32_t node = body.nResultId;
    for (int depth = 0; node && shown && depth < 256; ++depth) {
      shown = m_control->GetVisible(PAN_EntityRef(node, nullptr), 6);
      DOLV_RelatedRequest parent{node, nullptr, PAN_RELATED_PARENT, nullptr, 0, nullptr};
      m_control->GetRelatedEntity(parent);
      node = parent.nResultId;
    }
    m_known[body.nResultId] = shown;
    return shown;
  }

 private:
  CDOLVControl* m_control;
  std::map<uint32_t, bool> m_known;
};

bool Usable(CDOLVControl* control) { return control && control->GetSafeHwnd(); }

}  // namespace

bool CSnapVertex::HitTest(int x, int y, UINT) {
  m_bHit = false;
  m_hit = {0, 0};
  PickRay ray;
  if (!Usable(m_pControl) || !ray.Make(m_pControl, x, y)) return false;
  ShownBodies bodies(m_pControl);
  double best = kSnap3DTolerance, bestT = std::numeric_limits<double>::infinity();
  for (const DOLV_EntityItem& vertex : ModelItems(m_pControl, kKindVertex)) {
    DOLV_EntityPointsRequest points{vertex.nId, vertex.hEntity, 0, {}};
    m_pControl->GetEntityPoints(points);
    if (points.nValue < 1) continue;
    const tagPAN_Point& p = points.points[0];
    if (ray.Hidden(p)) continue;
    double d = ray.ScreenDistance(m_pControl, p), t = ray.ParamOf(p);
    if (d > best || (d == best && t >= bestT) || !bodies.Shown(vertex)) continue;
    best = d;
    bestT = t;
    m_hit = {int32_t(vertex.nId), 0};
    m_point = p;
    m_bHit = true;
  }
  return m_bHit;
}

bool CSnapEdge::HitTest(int x, int y, UINT) {
  m_bHit = false;
  m_hit = {0, 0};
  PickRay ray;
  if (!Usable(m_pControl) || !ray.Make(m_pControl, x, y)) return false;
  ShownBodies bodies(m_pControl);
  double best = kSnap3DTolerance, bestT = std::numeric_limits<double>::infinity();
  for (const DOLV_EntityItem& item : ModelItems(m_pControl, kKindEdge)) {
    DOLV_EntityPointsRequest points{item.nId, item.hEntity, 0, {}};
    m_pControl->GetEntityPoints(points);
    if (points.nValue < 3) continue;
    EdgeInfo edge;
    edge.start = points.points[0];
    edge.end = points.points[1];
    edge.middle = points.points[2];
    char name[256] = "";
    edge.circle = m_pControl->GetName(name, PAN_EntityRef(item.nId, item.hEntity)) &&
                  std::strcmp(name, "Circle") == 0 && Dot(Sub(edge.start, edge.end), Sub(edge.start, edge.end)) == 0;
    if (!Wants(edge)) continue;
    // Nearest points of the ray and the edge: from the ray's point abreast
    // of the edge's middle, to the edge and back, until they settle.
    tagPAN_Point onRay = Add(ray.origin, ray.direction, ray.ParamOf(edge.middle));
    edge.nearest = edge.middle;
    for (int step = 0; step < kNearestSteps; ++step) {
      PAN_CtlNearestPoint nearest;
      nearest.entity = PAN_EntityRef(item.nId, item.hEntity);
      nearest.point = onRay;
      m_pControl->GetEntityInfo9(reinterpret_cast<LPARAM>(&nearest));
      edge.nearest = nearest.nearest;
      tagPAN_Point next = Add(ray.origin, ray.direction, ray.ParamOf(edge.nearest));
      bool settled = Dot(Sub(next, onRay), Sub(next, onRay)) < 1e-18 * (1 + Dot(onRay, onRay));
      onRay = next;
      if (settled) break;
    }
    if (ray.Hidden(edge.nearest)) continue;
    double d = ray.ScreenDistance(m_pControl, edge.nearest), t = ray.ParamOf(edge.nearest);
    if (d > best || (d == best && t >= bestT) || !bodies.Shown(item)) continue;
    best = d;
    bestT = t;
    m_hit = {int32_t(item.nId), 0};
    m_point = SnapPointOf(edge);
    m_bHit = true;
  }
  return m_bHit;
}
