// Bounding-volume tree construction.
#include "model3d/bvh.h"

#include <algorithm>

namespace ctlbase::model3d {
namespace {
// Builds the tree top down from a stack of jobs, each a node and the range of order_ it covers. A
// range of at most kLeafSize becomes a leaf; a larger one is halved in place and its two halves
// become jobs. The primitives themselves stay where they are, only their numbers in order_ move.
// The root is node 0, and an empty set leaves the tree without nodes.
constexpr uint32_t kLeafSize = 4;

// Box growth for the finite points primitives have, without the library
// calls that skip not-a-number.
inline void Grow(Box& b, const Vec3& p) {
  b.lo = {std::min(b.lo.x, p.x), std::min(b.lo.y, p.y), std::min(b.lo.z, p.z)};
  b.hi = {std::max(b.hi.x, p.x), std::max(b.hi.y, p.y), std::max(b.hi.z, p.z)};
}
inline void Grow(Box& b, const Box& o) {
  b.lo = {std::min(b.lo.x, o.lo.x), std::min(b.lo.y, o.lo.y), std::min(b.lo.z, o.lo.z)};
  b.hi = {std::max(b.hi.x, o.hi.x), std::max(b.hi.y, o.hi.y), std::max(b.hi.z, o.hi.z)};
}
}  // namespace

Bvh::Bvh(const Primitives& set) {
  const size_t n = set.prims.size();
  if (n == 0) return;
  std::vector<Box> boxes(n);
  std::vector<Vec3> centres(n);
  for (size_t i = 0; i < n; ++i) {
    const Primitive& p = set.prims[i];
    for (int k = 0; k < p.n; ++k) Grow(boxes[i], set.points[p.v[k]]);
    centres[i] = boxes[i].Centre();
  }
  order_.resize(n);
  for (uint32_t i = 0; i < n; ++i) order_[i] = i;
  // An estimate, not a bound: 10 primitives make 7 nodes (5 and 5, then 2 and 3 twice) against 6
  // reserved.
  nodes_.reserve(2 * n / kLeafSize + 1);
  struct Job {
    uint32_t node, first, count;
  };
  std::vector<Job> jobs;
  nodes_.emplace_back();
  jobs.push_back({0, 0, uint32_t(n)});
  while (!jobs.empty()) {
    Job j = jobs.back();
    jobs.pop_back();
    Box box, spread;
    for (uint32_t i = j.first; i < j.first + j.count; ++i) {
      Grow(box, boxes[order_[i]]);
      Grow(spread, centres[order_[i]]);
    }
    nodes_[j.node].box = box;
    if (j.count <= kLeafSize) {
      nodes_[j.node].first = j.first;
      nodes_[j.node].count = j.count;
      continue;
    }
    Vec3 ext = spread.hi - spread.lo;
    int axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : ext.y >= ext.z ? 1 : 2;
    const double Vec3::*along = axis == 0 ? &Vec3::x : axis == 1 ? &Vec3::y : &Vec3::z;
    // Halving by count makes progress even when the centres coincide; a range of 5 gives leaves of
    // 2 and 3.
    uint32_t half = j.count / 2;
    std::nth_element(order_.begin() + j.first, order_.begin() + j.first + half, order_.begin() + j.first + j.count,
                     [&](uint32_t a, uint32_t b) { return centres[a].*along < centres[b].*along; });
    // Nodes are addressed by index because growing nodes_ may move them.
    uint32_t left = uint32_t(nodes_.size());
    nodes_.emplace_back();
    nodes_.emplace_back();
    nodes_[j.node].left = left;
    nodes_[j.node].right = left + 1;
    jobs.push_back({left, j.first, half});
    jobs.push_back({left + 1, j.first + half, j.count - half});
  }
}

}  // namespace ctlbase::model3d
