// Trees kept with bodies, and ray hits and distances over them.
#include "model3d/bodytree.h"

#include <algorithm>
#include <cmath>

namespace ctlbase::model3d {
namespace {

// Tells whether a kept tree still fits the body. It compares the mesh, the child addresses and the
// place and size of their index arrays, not the indices themselves, which keeps the test cheap on
// every query.
bool Fresh(const BodyTree& t, const Node& body) {
  if (t.mesh != body.mesh) return false;
  size_t i = 0;
  for (const auto& c : body.children) {
    if (c->kind != NodeKind::Face && c->kind != NodeKind::Edge) continue;
    if (i >= t.faces.size()) return false;
    const BodyTree::FaceKey& k = t.faces[i++];
    if (k.face != c.get() || k.data != c->indices.data() || k.size != c->indices.size()) return false;
  }
  // Fewer children than keys means that a face or edge was removed.
  return i == t.faces.size();
}

}  // namespace

// Returns the body's tree in its own coordinates, building it when none fits, or null without a
// mesh. A rebuild replaces body.tree, but holders of the old pointer keep the old tree alive.
std::shared_ptr<const BodyTree> TreeOf(const Node& body) {
  if (body.kind != NodeKind::Body || !body.mesh) return nullptr;
  if (body.tree && Fresh(*body.tree, body)) return body.tree;
  auto t = std::make_shared<BodyTree>();
  t->mesh = body.mesh;
  const Mesh& m = *body.mesh;
  CollectMesh(body, m.points, 0, t->local, &t->triangleOf);
  t->faceOf.assign(m.triangles.size(), nullptr);
  for (const auto& c : body.children) {
    if (c->kind != NodeKind::Face && c->kind != NodeKind::Edge) continue;
    // These keys must follow the same kinds and order as the walk in Fresh.
    t->faces.push_back({c.get(), c->indices.data(), c->indices.size()});
    if (c->kind == NodeKind::Edge) {
      // An edge is a chain of points, so four indices give three segments. Each segment adds two
      // points of its own.
      for (size_t k = 0; k + 1 < c->indices.size(); ++k) {
        const uint32_t a = c->indices[k], b = c->indices[k + 1];
        if (a >= m.points.size() || b >= m.points.size()) continue;
        t->edges.prims.push_back({{uint32_t(t->edges.points.size()), uint32_t(t->edges.points.size() + 1), 0}, 2, 0,
                                  c.get()});
        t->edges.points.push_back(m.points[a]);
        t->edges.points.push_back(m.points[b]);
      }
      continue;
    }
    // A face's indices are triangle numbers. A triangle listed by two faces stays with the first.
    for (uint32_t i : c->indices)
      if (i < t->faceOf.size() && !t->faceOf[i]) t->faceOf[i] = c.get();
  }
  t->tree = std::make_unique<Bvh>(t->local);
  t->edgeTree = std::make_unique<Bvh>(t->edges);
  body.tree = t;
  return t;
}

void Geometry::Add(const Node& n, uint32_t owner) {
  switch (n.kind) {
    case NodeKind::Body: {
      if (!n.mesh) return;
      PlacedSet s;
      s.world = n.World();
      s.placed = !IsIdentity(s.world);
      if (s.placed && !s.world.Inverse(s.inverse)) {
        // A placement that flattens the body: its geometry as placed.
        AddCollected(n, owner);
        return;
      }
      std::shared_ptr<const BodyTree> t = TreeOf(n);
      if (!t || t->local.prims.empty()) return;
      // These are bare pointers into the tree; bodies_ holds the shared pointer that keeps them
      // valid.
      s.set = &t->local;
      s.tree = t->tree.get();
      s.ownOwner = true;
      s.owner = owner;
      s.body = t.get();
      sets_.push_back(s);
      bodies_.push_back(std::move(t));
      return;
    }
    case NodeKind::Face:
    case NodeKind::Edge:
    case NodeKind::Vertex: AddCollected(n, owner); return;
    default:
      for (const auto& c : n.children) Add(*c, owner);
  }
}

void Geometry::AddCollected(const Node& n, uint32_t owner) {
  auto own = std::make_unique<Own>();
  CollectPrimitives(n, owner, own->prims);
  if (own->prims.prims.empty()) return;
  // own_ holds the set by unique_ptr, so its address stays the same as the vector grows.
  own->tree = std::make_unique<Bvh>(own->prims);
  PlacedSet s;
  s.set = &own->prims;
  s.tree = own->tree.get();
  sets_.push_back(s);
  own_.push_back(std::move(own));
}

// Gives a coarse choice: an edge is returned when the line meets the grown box of a leaf holding
// one of its segments, so it may lie farther off than reach.
std::vector<const Node*> EdgesNear(const Node& body, const Vec3& origin, const Vec3& dir, double reach) {
  std::vector<const Node*> out;
  std::shared_ptr<const BodyTree> t = TreeOf(body);
  if (!t || t->edgeTree->Empty()) return out;
  PlacedSet s;
  s.world = body.World();
  s.placed = !IsIdentity(s.world);
  // Whether the line passes through the box grown by reach.
  auto near = [&](const Box& local) {
    Box b = PlacedBox(s, local);
    b.lo = b.lo - Vec3{reach, reach, reach};
    b.hi = b.hi + Vec3{reach, reach, reach};
    // The open range covers the line on both sides of origin.
    double t0 = -HUGE_VAL, t1 = HUGE_VAL;
    return ClipToBox(origin, dir, b, t0, t1);
  };
  std::vector<const Node*> found;
  const auto& nodes = t->edgeTree->Nodes();
  std::vector<uint32_t> stack{0};
  while (!stack.empty()) {
    const BvhNode& n = nodes[stack.back()];
    stack.pop_back();
    if (!near(n.box)) continue;
    if (!n.Leaf()) {
      stack.push_back(n.left);
      stack.push_back(n.right);
      continue;
    }
    for (uint32_t i = n.first; i < n.first + n.count; ++i) found.push_back(t->edges.prims[t->edgeTree->Prim(i)].node);
  }
  if (found.empty()) return out;
  std::sort(found.begin(), found.end());
  // Walking the children restores their order and names an edge once, however many of its segments
  // were found.
  for (const auto& c : body.children)
    if (std::binary_search(found.begin(), found.end(), c.get())) out.push_back(c.get());
  return out;
}

bool Geometry::Empty() const { return sets_.empty(); }

Box PlacedBox(const PlacedSet& s, const Box& b) {
  if (!s.placed || b.Empty()) return b;
  Box out;
  // The bits of k pick a corner: 5 takes high x, low y, high z. All eight are needed, since a turn
  // can make any of them the outermost.
  for (int k = 0; k < 8; ++k)
    out.Add(Apply(s.world, {k & 1 ? b.hi.x : b.lo.x, k & 2 ? b.hi.y : b.lo.y, k & 4 ? b.hi.z : b.lo.z}));
  return out;
}

// Goes from primitive to triangle to face; null for sets without a body.
const Node* PlacedSet::FaceOf(uint32_t prim) const {
  return body && prim < body->triangleOf.size() ? body->faceOf[body->triangleOf[prim]] : nullptr;
}

}  // namespace ctlbase::model3d
