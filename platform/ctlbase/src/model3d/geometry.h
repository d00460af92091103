// Geometry of model nodes in model coordinates, in double precision: boxes,
// mass properties, minimum distances and ray hits over the nodes' meshes.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ctlbase/model3d.h"
#include "model3d/vec.h"

namespace ctlbase::model3d {

// Points, segments and triangles of some nodes in model coordinates. Each
// primitive keeps the index of the input item it came from (owner) and the
// node it belongs to.
struct Primitive {
  uint32_t v[3];       // indices into points
  uint8_t n;           // 1 point, 2 segment, 3 triangle
  uint32_t owner;
  const Node* node;
};

struct Primitives {
  std::vector<Vec3> points;
  std::vector<Primitive> prims;
};

// Adds the geometry of n and its subtree: a body's triangles (not again those
// of its faces), a face's triangles, an edge's segments, a vertex's point.
// Triangles without area become segments, segments without length points;
// primitives with points that are not finite are left out.
void CollectPrimitives(const Node& n, uint32_t owner, Primitives& out);
// The mesh of a box between two corners: eight corners, twelve triangles
// facing out.
std::shared_ptr<Mesh> BoxMesh(const Vec3& a, const Vec3& b);
// The mesh of a sphere: the south pole, rings - 1 circles of 2 * rings
// points up to the north pole, 4 * rings * (rings - 1) triangles facing
// out.
std::shared_ptr<Mesh> SphereMesh(const Vec3& centre, double radius, uint32_t rings);

// A body's triangles over the points given for its mesh's (its own or
// placed ones); triangleOf (when given) gets each primitive's mesh triangle.
void CollectMesh(const Node& body, const std::vector<Vec3>& points, uint32_t owner, Primitives& out,
                 std::vector<uint32_t>* triangleOf = nullptr);

// The axis-aligned box of a node's geometry in model coordinates (empty
// without geometry).
Box WorldBox(const Node& n);
// The same box in the node's own coordinates (its placements undone).
Box LocalBox(const Node& n);

// A box along three orthogonal axes holding the node's geometry: low and
// high are coordinates along the axes. The smaller of the principal-axes box
// and the axis-aligned one.
struct OrientedBox {
  Vec3 low, high;
  Vec3 axis[3];
  bool empty = true;
};
OrientedBox WorldOrientedBox(const Node& n);

// The scale of a placement that keeps shapes (the same length along every
// axis, the axes square to each other); 0 for any other.
double UniformScale(const CPanTransform& t);

// Status bits of mass properties.
constexpr int32_t kMassOpen = 1;         // some geometry encloses no volume
constexpr int32_t kMassNonManifold = 2;  // edges used by three or more triangles
constexpr int32_t kMassDegenerate = 4;   // triangles without three distinct points were skipped
constexpr int32_t kMassReoriented = 8;   // triangles facing against their shell were turned
constexpr int32_t kMassEmpty = 16;       // no triangles at all

struct MassProperties {
  double volume = 0, area = 0, mass = 0, density = 0;
  bool solid = false;  // some closed geometry gave volume, mass and inertia
  Vec3 centroid;       // of the volume (of the area when there is no volume)
  Vec3 areaCentroid;
  Vec3 axes[3];        // principal axes of inertia, smallest moment first
  double moments[3] = {0, 0, 0};
  double inertia[3][3] = {};  // about the centroid, mass-weighted
  int32_t status = 0;
};

// Which density a body gets: its own (the nearest node above it with one)
// times ownFactor, else the fallback (1 when that is not above 0); with
// `all` the fallback for every body.
struct DensityRule {
  double fallback = 0;
  bool all = false;
  double ownFactor = 1;
};

// Mass properties of the nodes together: bodies under each node (a face
// alone adds its area). Closed meshes are integrated exactly by the
// divergence theorem; bodies of primitives (cylinders, cones, spheres)
// take their volume, centroid and inertia from their exact solid under any
// placement. densityOverride > 0 replaces the bodies' densities.
MassProperties ComputeMassProperties(const std::vector<const Node*>& nodes, double densityOverride = 0);
MassProperties ComputeMassProperties(const std::vector<const Node*>& nodes, const DensityRule& rule);

// The signed volume of a closed, consistently oriented mesh is not needed by
// callers; this says whether a body's mesh encloses a volume.
bool IsClosed(const Node& body);

struct DistanceResult {
  bool found = false;
  double distance = 0;
  Vec3 a, b;             // nearest points of the first and second set
  uint32_t ownerA = 0, ownerB = 0;
  const Node* nodeA = nullptr;
  const Node* nodeB = nullptr;
};

// Smallest distance between the two sets' geometry (0 where they touch or
// cross), through a bounding-volume tree of each set.
DistanceResult MinimumDistance(const Primitives& a, const Primitives& b);

// Where the triangles of the two sets cross: each point where an edge of a
// triangle of one set passes through a triangle of the other, at most limit.
std::vector<Vec3> CrossingPoints(const Primitives& a, const Primitives& b, size_t limit);

struct RayHit {
  bool hit = false;
  double t = 0;          // distance along the ray in units of its direction
  Vec3 point;
  const Node* node = nullptr;  // the body or face whose triangle was hit
  uint32_t owner = 0;
};

// Whether p lies inside the closed mesh of a body (by the parity of a ray's
// crossings with its triangles); false for an open mesh.
bool InsideBody(const Node& body, const Vec3& p);

// The first triangle the ray (origin + t * direction, t >= 0) meets.
RayHit CastRay(const Primitives& set, const Vec3& origin, const Vec3& direction);

}  // namespace ctlbase::model3d
