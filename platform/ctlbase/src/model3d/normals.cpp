// Corner normals of smooth-shaded triangles, grouped by point and node with
// equal face normals counted once.
#include "model3d/normals.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace ctlbase::model3d {
namespace {

// A zero-length vector comes back as it is instead of being divided by zero, so a triangle without
// area gets a zero normal.
Vec3 Unit(Vec3 v) {
  double l = Length(v);
  return l > 0 ? v * (1 / l) : v;
}

// Equal normals by their bits (+0 and -0 apart, which only splits a sum).
static_assert(sizeof(Vec3) == 3 * sizeof(double));
struct Bits {
  uint64_t b[3];
  bool operator==(const Bits&) const = default;
};
struct BitsHash {
  size_t operator()(const Bits& k) const {
    return size_t(k.b[0] * 0x9E3779B97F4A7C15ull ^ k.b[1] * 0xC2B2AE3D27D4EB4Full ^ k.b[2] * 0x165667B19E3779F9ull);
  }
};

}  // namespace

// The order of the corners decides the side the normal points to: swapping two of them reverses
// it.
Vec3 TriangleNormal(const Primitives& prims, const Primitive& t) {
  const Vec3 &a = prims.points[t.v[0]], &b = prims.points[t.v[1]], &c = prims.points[t.v[2]];
  return Unit(Cross(b - a, c - a));
}

// The result runs parallel to prims.prims. Entries that are not triangles stay zero, and a
// triangle whose smooth flag is false or lies past the end of smooth keeps its face normal at all
// three corners.
std::vector<std::array<Vec3, 3>> CornerNormals(const Primitives& prims, const std::vector<bool>& smooth,
                                               double creaseCos) {
  const size_t n = prims.prims.size();
  std::vector<Vec3> own(n);
  std::vector<std::array<Vec3, 3>> out(n);
  struct Corner {
    uint32_t point;
    const Node* node;
    uint32_t prim;
    uint8_t k;
  };
  std::vector<Corner> corners;
  for (size_t i = 0; i < n; ++i) {
    const Primitive& pr = prims.prims[i];
    if (pr.n != 3) continue;
    own[i] = TriangleNormal(prims, pr);
    out[i] = {own[i], own[i], own[i]};
    if (i < smooth.size() && smooth[i])
      for (uint8_t k = 0; k < 3; ++k) corners.push_back({pr.v[k], pr.node, uint32_t(i), k});
  }
  // The corners at one point of one node side by side.
  std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) {
    // std::less orders pointers to unrelated nodes consistently, which a plain < does not promise.
    return a.point != b.point ? a.point < b.point : std::less<const Node*>()(a.node, b.node);
  });
  std::unordered_map<Bits, uint32_t, BitsHash> index;
  std::vector<Vec3> normals, sums;
  std::vector<double> counts;
  std::vector<uint32_t> which;
  for (size_t a = 0; a < corners.size();) {
    size_t b = a;
    while (b < corners.size() && corners[b].point == corners[a].point && corners[b].node == corners[a].node) ++b;
    index.clear();
    normals.clear();
    counts.clear();
    which.clear();
    for (size_t c = a; c < b; ++c) {
      const Vec3& m = own[corners[c].prim];
      Bits key;
      std::memcpy(key.b, &m, sizeof key.b);
      // The size is read before the push below, so a new key maps to the slot its normal is about
      // to take.
      auto [it, added] = index.try_emplace(key, uint32_t(normals.size()));
      if (added) normals.push_back(m), counts.push_back(0);
      ++counts[it->second];
      which.push_back(it->second);
    }
    sums.assign(normals.size(), Vec3{});
    // Each triangle weighs the same whatever its area. With (0,0,1) counted twice and (1,0,0)
    // once, a creaseCos of 0.5 keeps them apart (dot 0), while 0 gives both the sum (1,0,2).
    for (size_t i = 0; i < normals.size(); ++i)
      for (size_t j = 0; j < normals.size(); ++j)
        if (Dot(normals[j], normals[i]) >= creaseCos) sums[i] = sums[i] + normals[j] * counts[j];
    for (size_t c = a; c < b; ++c) out[corners[c].prim][corners[c].k] = Unit(sums[which[c - a]]);
    a = b;
  }
  return out;
}

}  // namespace ctlbase::model3d
