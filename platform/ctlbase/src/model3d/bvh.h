// Bounding-volume tree over a set of primitives: boxes split at the median
// along their longest axis, a few primitives per leaf.
#pragma once

#include <cstdint>
#include <vector>

#include "model3d/geometry.h"

namespace ctlbase::model3d {

struct BvhNode {
  Box box;
  uint32_t first = 0, count = 0;  // leaf: primitives order[first, first + count)
  uint32_t left = 0, right = 0;   // inner node: children
  bool Leaf() const { return count > 0; }
};

class Bvh {
 public:
  explicit Bvh(const Primitives& set);
  const std::vector<BvhNode>& Nodes() const { return nodes_; }
  uint32_t Prim(uint32_t i) const { return order_[i]; }
  bool Empty() const { return nodes_.empty(); }

 private:
  std::vector<BvhNode> nodes_;
  std::vector<uint32_t> order_;
};

}  // namespace ctlbase::model3d
