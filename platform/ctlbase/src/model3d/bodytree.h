// Geometry kept with each body between picks: its triangles in the body's own
// frame, their bounding-volume tree and the face of each triangle, built on
// first use and built again only when the body's mesh or faces change (a new
// placement needs none: rays and boxes are carried into the body's frame).
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "model3d/bvh.h"
#include "model3d/geometry.h"

namespace ctlbase::model3d {

struct BodyTree {
  std::shared_ptr<const Mesh> mesh;  // held, so that its address names it
  // What the faces and edges were when built: each such child with its
  // index list.
  struct FaceKey {
    const Node* face;
    const uint32_t* data;
    size_t size;
  };
  std::vector<FaceKey> faces;
  Primitives local;                  // the body's triangles in its own frame (node: the body)
  std::vector<uint32_t> triangleOf;  // primitive -> mesh triangle
  std::vector<const Node*> faceOf;   // mesh triangle -> its face (null: none)
  std::unique_ptr<Bvh> tree;
  // The edges' segments in the body's frame (node: the edge) and their tree.
  Primitives edges;
  std::unique_ptr<Bvh> edgeTree;
};

// The body's tree, built when missing or stale. Null for a node that is no
// body or has no mesh.
std::shared_ptr<const BodyTree> TreeOf(const Node& body);

// Some geometry with its tree, in the frame `world` carries into model
// coordinates (identity for geometry collected in model coordinates).
struct PlacedSet {
  const Primitives* set = nullptr;
  const Bvh* tree = nullptr;
  CPanTransform world;
  bool placed = false;     // world is no identity
  bool ownOwner = false;   // results report `owner`, not the primitives' own
  uint32_t owner = 0;
  CPanTransform inverse;   // model coordinates into the set's frame (when placed)
  const BodyTree* body = nullptr;  // a body's cached tree (faces known per triangle)
  // The face of one of the set's primitives (null: none, or no body's set).
  const Node* FaceOf(uint32_t prim) const;
};

// The geometry of nodes as placed sets: each body through its cached tree,
// faces, edges and vertices collected in model coordinates with a tree of
// their own. Keeps what it refers to alive.
class Geometry {
 public:
  // Adds n and its subtree with owner as the results' owner.
  void Add(const Node& n, uint32_t owner);
  const std::vector<PlacedSet>& Sets() const { return sets_; }
  bool Empty() const;

 private:
  void AddCollected(const Node& n, uint32_t owner);
  std::vector<PlacedSet> sets_;
  std::vector<std::shared_ptr<const BodyTree>> bodies_;
  struct Own {
    Primitives prims;
    std::unique_ptr<Bvh> tree;
  };
  std::vector<std::unique_ptr<Own>> own_;
};

// The edges of the body with a segment within `reach` (model units) of the
// line through origin along dir, each once in child order; a superset of
// those nearer, found through the body's edge tree.
std::vector<const Node*> EdgesNear(const Node& body, const Vec3& origin, const Vec3& dir, double reach);

// A box of a set's frame in model coordinates (holding the placed box).
Box PlacedBox(const PlacedSet& s, const Box& b);

// Smallest distance between the two sets' geometry through their trees.
DistanceResult MinimumDistance(const std::vector<PlacedSet>& a, const std::vector<PlacedSet>& b);

// The first triangle the ray meets over the sets; `accept` (when given)
// says whether a primitive of a set counts. hit.node is the primitive's
// node (the body for a body's triangles).
struct PlacedRayHit : RayHit {
  const PlacedSet* set = nullptr;
  uint32_t prim = 0;      // in the set
  uint32_t triangle = 0;  // of the body's mesh (a body's set), else prim
  Vec3 corners[3];  // the triangle hit, in model coordinates
};
PlacedRayHit CastRay(const std::vector<PlacedSet>& sets, const Vec3& origin, const Vec3& direction,
                     const std::function<bool(const PlacedSet&, uint32_t prim)>& accept = {});

}  // namespace ctlbase::model3d
