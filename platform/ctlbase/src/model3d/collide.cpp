// 3D collision search: pairs of model nodes whose meshes come closer than a
// clearance (crossing, touching or one inside the other), reported to the
// request with their closest points and where their surfaces cross.
#include "model3d/collide.h"

#include <boost/make_shared.hpp>

#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "model3d/geometry.h"

namespace ctlbase::model3d {
namespace {

// Points kept of where two nodes cross.
constexpr size_t kMaxCrossings = 4096;

CPanPoint P(const Vec3& v) { return {v.x, v.y, v.z}; }

class Result : public IVec3DCollisionResult {
 public:
  PAN_3DNodeRef first, second;
  CPanPoint a, b;
  std::vector<CPanPoint> crossings;
  PAN_3DNodeRef GetFirstNode() const override { return first; }
  PAN_3DNodeRef GetSecondNode() const override { return second; }
  void GetClosestPoints(CPanPoint& p, CPanPoint& q) const override { p = a, q = b; }
  void GetIntersectionPoints(std::vector<CPanPoint>& points) const override { points = crossings; }
  void GetClearanceFailurePoints(CPanPoint& p, CPanPoint& q) const override { p = a, q = b; }
};

struct Item {
  PAN_3DNodeRef ref;
  const Node* node;
  Primitives prims;
  std::vector<const Node*> bodies;  // its closed bodies
};

bool Resolve(Model& model, const std::vector<PAN_3DNodeRef>& refs, std::vector<Item>& out) {
  for (const PAN_3DNodeRef& ref : refs) {
    const Node* n = model.Find(ref.nID, nullptr);
    if (!n) return false;
    Item item{ref, n, {}, {}};
    CollectPrimitives(*n, 0, item.prims);
    std::vector<const Node*> stack{n};
    while (!stack.empty()) {
      const Node* c = stack.back();
      stack.pop_back();
      if (c->kind == NodeKind::Body && c->mesh && IsClosed(*c)) item.bodies.push_back(c);
      for (const auto& k : c->children) stack.push_back(k.get());
    }
    out.push_back(std::move(item));
  }
  return true;
}

bool Nested(const Node* a, const Node* b) {
  for (const Node* up = a; up; up = up->parent)
    if (up == b) return true;
  for (const Node* up = b; up; up = up->parent)
    if (up == a) return true;
  return false;
}

// A point of one item inside a closed body of the other: they overlap
// though their surfaces stay apart.
bool Inside(const Item& outer, const Item& inner, Vec3& at) {
  if (inner.prims.prims.empty()) return false;
  at = inner.prims.points[inner.prims.prims.front().v[0]];
  for (const Node* body : outer.bodies)
    if (InsideBody(*body, at)) return true;
  return false;
}

}  // namespace

int DetectCollisions3D(Document& doc, IVec3DCollisionDetectionRequest& request) {
  if (!doc.model) return PAN_ERR_UNSUPPORTED;
  std::vector<Item> first, second;
  if (!Resolve(*doc.model, request.GetFirstNodeSet(), first) ||
      !Resolve(*doc.model, request.GetSecondNodeSet(), second))
    return PAN_ERR_NOTAVAILABLE;
  const double clearance = std::max(0.0, request.GetClearance());
  const bool within = second.empty();
  const std::vector<Item>& others = within ? first : second;
  for (size_t i = 0; i < first.size(); ++i)
    for (size_t j = within ? i + 1 : 0; j < others.size(); ++j) {
      const Item& a = first[i];
      const Item& b = others[j];
      if (a.node == b.node || Nested(a.node, b.node)) continue;
      DistanceResult d = MinimumDistance(a.prims, b.prims);
      if (!d.found) continue;
      Vec3 at;
      if (d.distance > 0 && (Inside(b, a, at) || Inside(a, b, at))) {
        d.distance = 0;
        d.a = d.b = at;
      }
      if (d.distance > clearance) continue;
      auto result = boost::make_shared<Result>();
      result->first = a.ref;
      result->second = b.ref;
      result->a = P(d.a);
      result->b = P(d.b);
      if (d.distance == 0)
        for (const Vec3& x : CrossingPoints(a.prims, b.prims, kMaxCrossings)) result->crossings.push_back(P(x));
      if (!request.OnCollision(result)) return PAN_ERR_NONE;
    }
  return PAN_ERR_NONE;
}

}  // namespace ctlbase::model3d
