// Trees kept with bodies, and ray hits and distances over them.
#include "model3d/bodytree.h"

namespace ctlbase::model3d {
namespace {

bool Fresh(const BodyTree& t, const Node& body) {
  if (t.mesh != body.mesh) return false;
  size_t i = 0;
  for (const auto& c : body.children) {
    if (c->kind != NodeKind::Face) continue;
    if (i >= t.faces.size()) return false;
    const BodyTree::FaceKey& k = t.faces[i++];
    if (k.face != c.get() || k.data != c->indices.data() || k.size != c->indices.size()) return false;
  }
  return i == t.faces.size();
}

}  // namespace

std::shared_ptr<const BodyTree> TreeOf(const Node& body) {
  if (body.kind != NodeKind::Body || !body.mesh) return nullptr;
  if (body.tree && Fresh(*body.tree, body)) return body.tree;
  auto t = std::make_shared<BodyTree>();
  t->mesh = body.mesh;
  const Mesh& m = *body.mesh;
  CollectMesh(body, m.points, 0, t->local, &t->triangleOf);
  t->faceOf.assign(m.triangles.size(), nullptr);
  for (const auto& c : body.children) {
    if (c->kind != NodeKind::Face) continue;
    t->faces.push_back({c.get(), c->indices.data(), c->indices.size()});
    for (uint32_t i : c->indices)
      if (i < t->faceOf.size() && !t->faceOf[i]) t->faceOf[i] = c.get();
  }
  t->tree = std::make_unique<Bvh>(t->local);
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
  own->tree = std::make_unique<Bvh>(own->prims);
  PlacedSet s;
  s.set = &own->prims;
  s.tree = own->tree.get();
  sets_.push_back(s);
  own_.push_back(std::move(own));
}

bool Geometry::Empty() const { return sets_.empty(); }

}  // namespace ctlbase::model3d
