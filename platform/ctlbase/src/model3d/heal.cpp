// Mending of body meshes.
#include "model3d/heal.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <unordered_map>

#include "model3d/geometry.h"
#include "model3d/topology.h"
#include "model3d/vec.h"

namespace ctlbase::model3d {
namespace {

// Shells more than this are each made to face outward without looking for
// shells inside others.
constexpr uint32_t kMaxNestedShells = 64;

// Joined points stay in the point list; only the triangles are renumbered, and HealMesh later
// drops what nothing uses. Points no triangle refers to are left out, so they don't add to the
// count.
size_t Join(Mesh& m) {
  Box box;
  for (const auto& p : m.points)
    if (Finite(p)) box.Add(p);
  if (box.Empty()) return 0;
  // The tolerance follows the size of the mesh: a box diagonal of 1000 gives 1e-6. When the finite
  // points all coincide it is 0, and the cell size falls back to 1 so that the divisions below
  // stay defined.
  double tol = std::sqrt(Dist2(box.lo, box.hi)) * 1e-9;
  std::vector<uint32_t> to(m.points.size());
  std::vector<uint8_t> used(m.points.size(), 0);
  for (const auto& t : m.triangles)
    for (uint32_t v : t)
      if (v < used.size()) used[v] = 1;
  size_t joined = 0;
  struct Key {
    int64_t x, y, z;
    bool operator<(const Key& o) const { return x != o.x ? x < o.x : y != o.y ? y < o.y : z < o.z; }
  };
  std::map<Key, std::vector<uint32_t>> cells;
  double cell = tol > 0 ? tol : 1;
  for (uint32_t i = 0; i < m.points.size(); ++i) {
    to[i] = i;
    const Vec3& p = m.points[i];
    if (!Finite(p) || !used[i]) continue;
    // Cells are as wide as the tolerance, so two points within it lie at most one cell apart on
    // each axis. Searching the 27 cells around a point therefore finds its partners without
    // comparing all pairs.
    Key k{int64_t(std::floor((p.x - box.lo.x) / cell)), int64_t(std::floor((p.y - box.lo.y) / cell)),
          int64_t(std::floor((p.z - box.lo.z) / cell))};
    bool found = false;
    for (int dx = -1; dx <= 1 && !found; ++dx)
      for (int dy = -1; dy <= 1 && !found; ++dy)
        for (int dz = -1; dz <= 1 && !found; ++dz) {
          auto it = cells.find({k.x + dx, k.y + dy, k.z + dz});
          if (it == cells.end()) continue;
          for (uint32_t j : it->second)
            if (Dist2(p, m.points[j]) <= tol * tol) {
              to[i] = j;
              found = true;
              break;
            }
        }
    // Only points that were kept enter the cells, so a joined point maps straight to a kept one
    // and the renumbering below needs a single pass, with no chains to follow.
    if (found) ++joined;
    else cells[k].push_back(i);
  }
  // Indices out of range are passed over here; RemoveDegenerate takes those triangles out.
  for (auto& t : m.triangles)
    for (auto& v : t)
      if (v < to.size()) v = to[v];
  return joined;
}

size_t RemoveDegenerate(Mesh& m) {
  const size_t np = m.points.size();
  // The index tests come first because the finiteness tests read the points through those same
  // indices.
  auto bad = [&](const std::array<uint32_t, 3>& t) {
    return t[0] >= np || t[1] >= np || t[2] >= np || t[0] == t[1] || t[1] == t[2] || t[0] == t[2] ||
           !Finite(m.points[t[0]]) || !Finite(m.points[t[1]]) || !Finite(m.points[t[2]]);
  };
  size_t before = m.triangles.size();
  std::erase_if(m.triangles, bad);
  // Triangles without area go unless the mesh needs them to stay closed.
  auto flat = [&](const std::array<uint32_t, 3>& t) {
    // Reads points unchecked, so it may only run once the triangles with bad indices are gone.
    // Only a cross product of exactly zero counts as flat; thin slivers stay.
    Vec3 n = Cross(m.points[t[1]] - m.points[t[0]], m.points[t[2]] - m.points[t[0]]);
    return n.x == 0 && n.y == 0 && n.z == 0;
  };
  if (std::any_of(m.triangles.begin(), m.triangles.end(), flat)) {
    // In a mesh that isn't closed there is nothing to preserve, so the flat triangles go. In a
    // closed one they go only if the second analysis still reports it closed.
    if (!Analyse(m).closed || Analyse(m, true).closed) std::erase_if(m.triangles, flat);
  }
  return before - m.triangles.size();
}

size_t RemoveDuplicates(Mesh& m) {
  // Triangles on the same three points: as many as face one way more than
  // the other stay (one at most); pairs back to back go.
  std::map<std::array<uint32_t, 3>, std::vector<size_t>> groups;
  for (size_t i = 0; i < m.triangles.size(); ++i) {
    auto k = m.triangles[i];
    std::sort(k.begin(), k.end());
    groups[k].push_back(i);
  }
  std::vector<uint8_t> drop(m.triangles.size(), 0);
  size_t removed = 0;
  for (auto& [key, list] : groups) {
    if (list.size() < 2) continue;
    // Orientation: the triangle read from its smallest point runs to the
    // second smallest (one way) or to the largest (the other).
    std::vector<size_t> ways[2];
    for (size_t i : list) {
      const auto& t = m.triangles[i];
      int at = t[0] == key[0] ? 0 : t[1] == key[0] ? 1 : 2;
      // With key {2, 5, 9}, triangle (5, 9, 2) has its smallest point at position 2, and the next
      // one round is 5, so it goes into the first way. Triangle (9, 5, 2) is followed by 9 and
      // goes into the second.
      ways[t[size_t((at + 1) % 3)] == key[1] ? 0 : 1].push_back(i);
    }
    // Two one way and one the other keep the first of the two. One each way leaves SIZE_MAX, which
    // matches no triangle, so both go.
    size_t keep = ways[0].size() > ways[1].size() ? ways[0][0] : ways[1].size() > ways[0].size() ? ways[1][0] : SIZE_MAX;
    for (size_t i : list)
      if (i != keep) drop[i] = 1, ++removed;
  }
  if (!removed) return 0;
  std::vector<std::array<uint32_t, 3>> kept;
  for (size_t i = 0; i < m.triangles.size(); ++i)
    if (!drop[i]) kept.push_back(m.triangles[i]);
  m.triangles = std::move(kept);
  return removed;
}

// Crossings of a ray from p along +x (slightly tilted) with the triangles.
bool Inside(const Vec3& p, const Mesh& m, const std::vector<size_t>& tris) {
  // The slight tilt keeps the ray from running exactly along faces and edges parallel to the x
  // axis, where counting crossings would be ambiguous.
  const Vec3 dir{1, 1e-7, 1.3e-7};
  int crossings = 0;
  for (size_t i : tris) {
    const auto& t = m.triangles[i];
    double along = RayTriangle(p, dir, m.points[t[0]], m.points[t[1]], m.points[t[2]], true);
    if (along > 0 && along != HUGE_VAL) ++crossings;
  }
  return crossings % 2 == 1;
}

// Works in two stages: triangles are first turned to agree within their shell, then whole shells
// are turned to face the right way. Turning swaps two corners in place, so the triangle numbers in
// the topology stay valid throughout.
size_t Orient(Mesh& m) {
  MeshTopology topo = Analyse(m);
  size_t turned = 0;
  for (size_t t = 0; t < m.triangles.size(); ++t)
    if (topo.usable[t] && topo.flip[t]) std::swap(m.triangles[t][1], m.triangles[t][2]), ++turned;
  // An open mesh has no inside, so it gets agreement within its shells but no outward direction.
  if (!topo.closed || topo.shells == 0) return turned;
  // Each closed shell faces outward, or inward when it lies inside an odd
  // number of other shells (the cavity of a hollow body).
  std::vector<std::vector<size_t>> shells(topo.shells);
  for (size_t t = 0; t < m.triangles.size(); ++t)
    if (topo.usable[t]) shells[topo.shell[t]].push_back(t);
  std::vector<double> volume(topo.shells, 0);
  for (uint32_t s = 0; s < topo.shells; ++s) {
    // Measuring from a point of the shell itself keeps the products small for bodies far from the
    // origin. The sum is six times the signed volume, which is enough because only its sign is
    // used: a unit corner tetrahedron facing outward gives 1.
    const Vec3 ref = m.points[m.triangles[shells[s][0]][0]];
    for (size_t t : shells[s]) {
      const auto& tr = m.triangles[t];
      volume[s] += Dot(m.points[tr[0]] - ref, Cross(m.points[tr[1]] - ref, m.points[tr[2]] - ref));
    }
  }
  for (uint32_t s = 0; s < topo.shells; ++s) {
    bool inward = false;
    if (topo.shells <= kMaxNestedShells) {
      // One point stands for the whole shell, which holds as long as shells don't cut through each
      // other.
      const Vec3 probe = m.points[m.triangles[shells[s][0]][0]];
      for (uint32_t o = 0; o < topo.shells; ++o)
        if (o != s && Inside(probe, m, shells[o])) inward = !inward;
    }
    // A negative volume means the shell faces inward now. The wall of a cavity has one shell
    // around it, so inward is true and it is turned if its volume is positive.
    if ((volume[s] < 0) != inward) {
      for (size_t t : shells[s]) std::swap(m.triangles[t][1], m.triangles[t][2]);
      turned += shells[s].size();
    }
  }
  return turned;
}

// Closes each outline with a fan of triangles from its first point and adds no points. The
// outlines come from the topology taken at the start, so triangles added for one hole don't affect
// the next.
size_t FillHoles(Mesh& m) {
  MeshTopology topo = Analyse(m);
  if (topo.openEdges == 0) return 0;
  // Edges of the border, each run the other way round: the holes' outlines.
  std::multimap<uint32_t, uint32_t> next;
  // Each group is a run of half-edges on the same edge; a run of length one is an edge with a
  // single triangle, which is the border.
  for (size_t g = 0; g + 1 < topo.groups.size(); ++g) {
    uint32_t from = topo.groups[g], to = topo.groups[g + 1];
    if (to - from != 1) continue;
    const HalfEdge& e = topo.edges[from];
    uint32_t a = topo.P(m, e.tri, e.side), b = topo.P(m, e.tri, (e.side + 1) % 3);
    if (topo.flip[e.tri]) std::swap(a, b);
    // The neighbour across an edge must run it the opposite way, so a triangle going a to b gives
    // the outline a step from b to a, and the filling agrees with its surroundings.
    next.emplace(b, a);
  }
  size_t holes = 0;
  while (!next.empty()) {
    auto it = next.begin();
    std::vector<uint32_t> loop{it->first};
    uint32_t at = it->second;
    next.erase(it);
    std::set<uint32_t> seen{loop[0]};
    bool closed = false;
    while (true) {
      if (at == loop[0]) {
        closed = true;
        break;
      }
      if (!seen.insert(at).second) break;  // a border touching itself: left open
      loop.push_back(at);
      // Each step taken is removed from the map, so every border edge is used once and the walk
      // ends. A dead end leaves that outline open.
      auto n = next.find(at);
      if (n == next.end()) break;
      at = n->second;
      next.erase(n);
    }
    if (!closed || loop.size() < 3) continue;
    // An outline of 5 points gives 3 triangles: (0, 1, 2), (0, 2, 3) and (0, 3, 4).
    for (size_t i = 1; i + 1 < loop.size(); ++i) m.triangles.push_back({loop[0], loop[i], loop[i + 1]});
    ++holes;
  }
  return holes;
}

// Serves both Node and const Node. The search stops at a body, and the lookup keeps a body from
// being listed twice when the given ids overlap.
template <class N>
void Bodies(N& n, std::vector<N*>& out) {
  if (n.kind == NodeKind::Body) {
    if (std::find(out.begin(), out.end(), &n) == out.end()) out.push_back(&n);
    return;
  }
  for (auto& c : n.children) Bodies(static_cast<N&>(*c), out);
}

// The faults of one body's faces, edges and vertices (see CheckReport).
void CheckBody(const Node& body, uint32_t kinds, CheckReport& r) {
  if (!body.mesh) return;
  const Mesh& m = *body.mesh;
  MeshTopology topo = Analyse(m);
  std::unordered_map<uint64_t, uint32_t> uses;
  for (size_t g = 0; g + 1 < topo.groups.size(); ++g)
    uses[topo.edges[topo.groups[g]].key] = topo.groups[g + 1] - topo.groups[g];
  auto canon = [&](uint32_t i) { return i < topo.canon.size() ? topo.canon[i] : i; };
  // A segment whose ends were welded together reports 2, so it counts as neither open nor
  // non-manifold; 0 means no triangle uses it. The key has the smaller point in its upper half and
  // must match the keys of the topology's edges.
  auto usesOf = [&](uint32_t a, uint32_t b) -> uint32_t {
    a = canon(a), b = canon(b);
    if (a == b) return 2;
    uint64_t key = a < b ? (uint64_t(a) << 32 | b) : (uint64_t(b) << 32 | a);
    auto it = uses.find(key);
    return it == uses.end() ? 0 : it->second;
  };
  // A triangle runs against its shell when it disagrees with most of it.
  std::vector<int64_t> balance(topo.shells, 0);
  for (size_t t = 0; t < topo.flip.size() && t < topo.shell.size(); ++t)
    if (topo.usable[t] && topo.shell[t] < topo.shells) balance[topo.shell[t]] += topo.flip[t] ? 1 : -1;
  // With 2 triangles flipped and 10 not, the balance is -8, so the 2 flipped ones run against the
  // shell. On a tie the flipped ones do.
  auto against = [&](uint32_t t) {
    if (t >= topo.flip.size() || t >= topo.shell.size() || topo.shell[t] >= topo.shells) return false;
    return bool(topo.flip[t]) != (balance[topo.shell[t]] > 0);
  };
  std::set<uint32_t> badPoints;  // welded ends of bad segments
  size_t open = 0, nonManifold = 0, vertices = 0, faces = 0;
  for (const auto& c : body.children) {
    if (c->kind != NodeKind::Edge || c->indices.size() < 2) continue;
    bool isOpen = false, isNonManifold = false;
    for (size_t i = 0; i + 1 < c->indices.size(); ++i) {
      uint32_t a = c->indices[i], b = c->indices[i + 1];
      if (a >= m.points.size() || b >= m.points.size()) continue;
      uint32_t n = usesOf(a, b);
      if (n == 1) isOpen = true;
      if (n >= 3) isNonManifold = true;
      // Gathered before the kinds are looked at, because the vertex check below needs these points
      // even when edges weren't asked for.
      if (n == 1 || n >= 3) badPoints.insert(canon(a)), badPoints.insert(canon(b));
    }
    if (!(kinds & kCheckEdges)) continue;
    // An edge with both faults is listed once, as open.
    if (isOpen) r.openEdges.push_back(c.get()), ++open;
    else if (isNonManifold) r.nonManifoldEdges.push_back(c.get()), ++nonManifold;
  }
  for (const auto& c : body.children) {
    if (c->kind == NodeKind::Vertex && (kinds & kCheckVertices) && !c->indices.empty() &&
        c->indices[0] < m.points.size() && badPoints.count(canon(c->indices[0]))) {
      r.vertices.push_back(c.get());
      ++vertices;
    }
    if (c->kind == NodeKind::Face && (kinds & kCheckFaces)) {
      bool bad = false;
      for (uint32_t t : c->indices)
        if (t < m.triangles.size() && (!topo.usable[t] || against(t))) bad = true;
      if (bad) r.faces.push_back(c.get()), ++faces;
    }
  }
  r.lines.push_back(body.name + ": " + std::to_string(vertices) + " bad vertices, " + std::to_string(open) +
                    " open edges, " + std::to_string(nonManifold) + " non-manifold edges, " +
                    std::to_string(faces) + " bad faces");
}

}  // namespace

bool HealMesh(Mesh& mesh, uint32_t steps, HealReport& r) {
  if (steps == 0) steps = kHealJoin | kHealDegenerate | kHealDuplicates | kHealOrient | kHealHoles;
  // The report adds up over several meshes, so a change to this one shows only as a difference
  // from the counts on entry.
  size_t before = r.joined + r.degenerate + r.duplicates + r.turned + r.holes;
  if (steps & kHealJoin) r.joined += Join(mesh);
  // Joining can pull two corners of a triangle together, so this cleanup follows it even when it
  // wasn't asked for.
  if (steps & (kHealJoin | kHealDegenerate)) r.degenerate += RemoveDegenerate(mesh);
  if (steps & kHealDuplicates) r.duplicates += RemoveDuplicates(mesh);
  if (steps & kHealHoles) {
    if (steps & kHealOrient) r.turned += Orient(mesh);  // holes are outlined on agreeing triangles
    r.holes += FillHoles(mesh);
  }
  // Filling holes may have closed the mesh, and only then can Orient tell outward from inward, so
  // it runs again.
  if (steps & kHealOrient) r.turned += Orient(mesh);
  bool changed = r.joined + r.degenerate + r.duplicates + r.turned + r.holes != before;
  // Without the degenerate step, triangles with indices out of range may remain; the renumbering
  // below would read past its table, so it is left out then.
  bool valid = std::all_of(mesh.triangles.begin(), mesh.triangles.end(), [&](const auto& t) {
    return t[0] < mesh.points.size() && t[1] < mesh.points.size() && t[2] < mesh.points.size();
  });
  if (changed && valid) {
    // Points no triangle uses any more go.
    std::vector<uint32_t> to(mesh.points.size(), UINT32_MAX);
    // Points are renumbered in the order the triangles first use them: a first triangle (7, 3, 9)
    // becomes (0, 1, 2).
    std::vector<Vec3> kept;
    for (auto& t : mesh.triangles)
      for (auto& v : t) {
        if (to[v] == UINT32_MAX) {
          to[v] = uint32_t(kept.size());
          kept.push_back(mesh.points[v]);
        }
        v = to[v];
      }
    mesh.points = std::move(kept);
  }
  return changed;
}

HealReport HealBodies(Model& model, const std::vector<uint32_t>& ids, uint32_t steps) {
  HealReport r;
  std::vector<Node*> bodies;
  if (ids.empty()) Bodies(model.Root(), bodies);
  for (uint32_t id : ids)
    if (Node* n = model.Find(id, nullptr)) Bodies(*n, bodies);
  std::vector<const Node*> all;
  for (Node* b : bodies) {
    all.push_back(b);
    if (!b->mesh) continue;
    // The work is done on a copy, and the body gets it only if something changed; an untouched
    // body keeps its mesh.
    auto mesh = std::make_shared<Mesh>(*b->mesh);
    if (HealMesh(*mesh, steps, r)) {
      model.ReplaceMesh(*b, mesh);
      r.changed.push_back(b);
    }
    // Counted on the mesh the body has now, replaced or not, so the totals describe what is left.
    MeshTopology topo = Analyse(*b->mesh);
    r.openEdges += topo.openEdges;
    r.nonManifold += topo.nonManifoldEdges;
  }
  MassProperties m = ComputeMassProperties(all);
  r.volume = m.volume;
  r.area = m.area;
  return r;
}

CheckReport CheckBodiesWith(const Model& model, const std::vector<uint32_t>& ids, uint32_t kinds,
                            bool (*progress)(int32_t, int32_t, void*), void* context) {
  CheckReport r;
  std::vector<const Node*> bodies;
  if (ids.empty()) Bodies(model.Root(), bodies);
  // Id 0 goes directly to the root instead of through Find. Ids that aren't found are passed over.
  for (uint32_t id : ids)
    if (const Node* n = id ? model.Find(id, nullptr) : &model.Root()) Bodies(*n, bodies);
  for (size_t i = 0; i < bodies.size(); ++i) {
    // On a stop, the faults found so far stay in the report.
    if (progress && progress(int32_t(i), int32_t(bodies.size()), context)) {
      r.stopped = true;
      return r;
    }
    CheckBody(*bodies[i], kinds, r);
  }
  return r;
}

}  // namespace ctlbase::model3d
