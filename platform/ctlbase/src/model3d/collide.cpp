// 3D collision search: pairs of model nodes whose meshes come closer than a
// clearance (crossing, touching or one inside the other), reported to the
// request with their closest points and where their surfaces cross.
#include "model3d/collide.h"

#include <algorithm>
#include <utility>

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
  Box box;                          // of its geometry, grown by half the clearance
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
  std::vector<Item>& others = within ? first : second;
  // Only nodes whose boxes, grown by half the clearance each, overlap can be
  // that close: a sweep along x over the boxes finds those pairs in
  // n log n, and only they are measured exactly.
  const double grow = clearance / 2;
  struct Start {
    double x;
    size_t index;
    bool other;
  };
  std::vector<Start> starts;
  auto prepare = [&](std::vector<Item>& items, bool other) {
    for (size_t i = 0; i < items.size(); ++i) {
      Box b;
      for (const Vec3& p : items[i].prims.points) b.Add(p);
      if (b.Empty()) continue;
      b.lo = b.lo - Vec3{grow, grow, grow};
      b.hi = b.hi + Vec3{grow, grow, grow};
      items[i].box = b;
      starts.push_back({b.lo.x, i, other});
    }
  };
  prepare(first, false);
  if (!within) prepare(second, true);
  std::stable_sort(starts.begin(), starts.end(), [](const Start& a, const Start& b) { return a.x < b.x; });
  std::vector<std::pair<size_t, size_t>> candidates;
  std::vector<size_t> openFirst, openOther;
  for (const Start& s : starts) {
    const Box& box = (s.other ? others : first)[s.index].box;
    auto prune = [&](std::vector<size_t>& open, const std::vector<Item>& items) {
      open.erase(std::remove_if(open.begin(), open.end(), [&](size_t k) { return items[k].box.hi.x < box.lo.x; }),
                 open.end());
    };
    prune(openFirst, first);
    prune(openOther, others);
    auto meets = [&](const Box& o) {
      return o.lo.y <= box.hi.y && box.lo.y <= o.hi.y && o.lo.z <= box.hi.z && box.lo.z <= o.hi.z;
    };
    if (within) {
      for (size_t k : openFirst)
        if (meets(first[k].box)) candidates.push_back({std::min(k, s.index), std::max(k, s.index)});
    } else if (s.other) {
      for (size_t k : openFirst)
        if (meets(first[k].box)) candidates.push_back({k, s.index});
    } else {
      for (size_t k : openOther)
        if (meets(others[k].box)) candidates.push_back({s.index, k});
    }
    (s.other ? openOther : openFirst).push_back(s.index);
  }
  // Reported in the order of the sets, as a plain pass over the pairs would.
  std::sort(candidates.begin(), candidates.end());
  for (const auto& [i, j] : candidates) {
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
