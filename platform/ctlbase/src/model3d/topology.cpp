// Mesh topology: welding, edge use, open and non-manifold edges, orientation
// of each shell.
#include "model3d/topology.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "model3d/vec.h"

namespace ctlbase::model3d {
namespace {

// Coordinates are compared as bit patterns, so welding has no tolerance, and a NaN still equals
// itself, as a hash map key must.
struct PointKey {
  uint64_t x, y, z;
  bool operator==(const PointKey&) const = default;
};

struct PointHash {
  size_t operator()(const PointKey& k) const {
    uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
    h ^= (k.y + 0x7F4A7C15ull + (h << 6) + (h >> 2)) * 0xBF58476D1CE4E5B9ull;
    h ^= (k.z + 0x94D049BB133111EBull + (h << 6) + (h >> 2)) * 0x94D049BB133111EBull;
    return size_t(h ^ (h >> 31));
  }
};

uint64_t Bits(double d) {
  if (d == 0) d = 0;  // -0 and +0 are one place
  uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

}  // namespace

MeshTopology Analyse(const Mesh& mesh, bool skipFlat) {
  MeshTopology t;
  const size_t np = mesh.points.size(), nt = mesh.triangles.size();
  t.canon.resize(np);
  {
    std::unordered_map<PointKey, uint32_t, PointHash> seen;
    seen.reserve(np);
    // The first point at a place wins: if points 0 and 3 coincide, canon[3] becomes 0. Indices
    // ascend, so canon[i] <= i.
    for (size_t i = 0; i < np; ++i) {
      const Vec3& p = mesh.points[i];
      t.canon[i] = seen.try_emplace({Bits(p.x), Bits(p.y), Bits(p.z)}, uint32_t(i)).first->second;
    }
  }
  t.usable.assign(nt, 0);
  t.edges.reserve(nt * 3);
  for (size_t i = 0; i < nt; ++i) {
    const auto& tri = mesh.triangles[i];
    // Must come before canon is read, since a corner index past the points would read outside it.
    if (tri[0] >= np || tri[1] >= np || tri[2] >= np) {
      ++t.degenerate;
      continue;
    }
    uint32_t a = t.canon[tri[0]], b = t.canon[tri[1]], c = t.canon[tri[2]];
    if (a == b || b == c || a == c || !Finite(mesh.points[a]) || !Finite(mesh.points[b]) ||
        !Finite(mesh.points[c])) {
      ++t.degenerate;
      continue;
    }
    if (skipFlat) {
      // Three distinct points on one line pass the test above, but their cross product is zero.
      Vec3 n = Cross(mesh.points[b] - mesh.points[a], mesh.points[c] - mesh.points[a]);
      if (n.x == 0 && n.y == 0 && n.z == 0) {
        ++t.degenerate;
        continue;
      }
    }
    t.usable[i] = 1;
    uint32_t v[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
      uint32_t p = v[k], q = v[(k + 1) % 3];
      // 64-bit operands keep the shift by 32 from losing the low point. An edge from 7 to 2 gives
      // 2 << 32 | 7 with forward false, so both directions share a key.
      uint64_t lo = std::min(p, q), hi = std::max(p, q);
      t.edges.push_back({lo << 32 | hi, uint32_t(i), uint8_t(k), p < q});
    }
  }
  std::sort(t.edges.begin(), t.edges.end(), [](const HalfEdge& x, const HalfEdge& y) {
    return x.key != y.key ? x.key < y.key : x.tri < y.tri;
  });
  for (size_t i = 0; i < t.edges.size(); ++i)
    if (i == 0 || t.edges[i].key != t.edges[i - 1].key) t.groups.push_back(uint32_t(i));
  // The end marker lets group g always span groups[g] to groups[g + 1]: keys A A B give 0, 2, 3.
  // Without edges only 0 remains and the group loops do nothing.
  t.groups.push_back(uint32_t(t.edges.size()));

  // Neighbours across edges that exactly two triangles use.
  constexpr uint32_t kNone = UINT32_MAX;
  std::vector<uint32_t> nb(nt * 3, kNone);
  std::vector<uint8_t> same(nt * 3, 0);
  for (size_t g = 0; g + 1 < t.groups.size(); ++g) {
    uint32_t from = t.groups[g], to = t.groups[g + 1];
    // Edges used once or more than twice link nothing, so parts that meet only there become
    // separate shells.
    if (to - from != 2) continue;
    const HalfEdge& e = t.edges[from];
    const HalfEdge& f = t.edges[from + 1];
    if (e.tri == f.tri) continue;
    nb[size_t(e.tri) * 3 + e.side] = f.tri;
    nb[size_t(f.tri) * 3 + f.side] = e.tri;
    same[size_t(e.tri) * 3 + e.side] = same[size_t(f.tri) * 3 + f.side] = e.forward == f.forward;
  }
  t.flip.assign(nt, 0);
  t.shell.assign(nt, kNone);
  std::vector<uint32_t> stack;
  // The lowest unvisited usable triangle starts each shell and keeps its own direction (flip 0);
  // the others are turned to match it. Unusable triangles keep kNone.
  for (size_t s = 0; s < nt; ++s) {
    if (!t.usable[s] || t.shell[s] != kNone) continue;
    uint32_t id = t.shells++;
    t.shell[s] = id;
    stack.push_back(uint32_t(s));
    while (!stack.empty()) {
      uint32_t c = stack.back();
      stack.pop_back();
      for (int k = 0; k < 3; ++k) {
        uint32_t n = nb[size_t(c) * 3 + size_t(k)];
        if (n == kNone || t.shell[n] != kNone) continue;
        // Two triangles agree when they run along their shared edge in
        // opposite directions.
        t.flip[n] = uint8_t(t.flip[c] ^ same[size_t(c) * 3 + size_t(k)]);
        if (t.flip[n]) t.reoriented = true;
        // Marked before it is pushed, so no triangle enters the stack twice.
        t.shell[n] = id;
        stack.push_back(n);
      }
    }
  }
  for (size_t g = 0; g + 1 < t.groups.size(); ++g) {
    uint32_t from = t.groups[g], to = t.groups[g + 1];
    if (to - from > 2) ++t.nonManifoldEdges;
    int balance = 0;
    // Each use counts +1 or -1 by its direction after flipping. Two opposite uses give 0, a single
    // use gives 1 or -1, and four uses split two and two give 0: non-manifold, yet not open.
    for (uint32_t i = from; i < to; ++i) balance += (t.edges[i].forward != bool(t.flip[t.edges[i].tri])) ? 1 : -1;
    if (balance != 0) ++t.openEdges;
  }
  t.closed = t.openEdges == 0 && !t.edges.empty();
  return t;
}

MeshTopology AnalyseSolid(const Mesh& mesh) {
  MeshTopology all = Analyse(mesh);
  if (all.closed) return all;
  MeshTopology solid = Analyse(mesh, true);
  // If neither pass closes, the full analysis is returned, so its counts still cover the flat
  // triangles.
  return solid.closed ? solid : all;
}

}  // namespace ctlbase::model3d
