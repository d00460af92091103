// The records the B-rep reader program (brepread/) hands back to the
// engine: a STEP or IGES model as its tree, its distinct bodies with the
// exact figures of their faces, edges and solids and a tessellation, the
// meshes of another resolution, and section curves; and the kinds of the
// frames it writes them in (helper/frames.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "helper/frames.h"

namespace ctlbase::model3d {

using helper::Packer;
using helper::Unpacker;

// Frames of the reader besides its progress bytes: the stage it works at,
// an entity the kernel found damaged (a suspect for a crash that may
// follow), a note for the log (what was left out); then its result: an
// error text, or what it was asked for.
inline constexpr char kBrepStage = 's';
inline constexpr char kBrepSuspect = 'd';
inline constexpr char kBrepNote = 'n';
inline constexpr char kBrepError = 'e';
inline constexpr char kBrepScene = 'S';
inline constexpr char kBrepMeshes = 'M';
inline constexpr char kBrepSections = 'X';

// An error text that starts so: the child passed a limit of its own (memory
// or time), which the engine reports as a file too large or too slow.
inline constexpr char kBrepTooLarge[] = "too large: ";

// Why a model is refused when none of its bodies has a face or an edge to
// draw, whether the kernel read no shape or the shapes came out empty.
inline constexpr char kBrepNothingToShow[] = "it holds nothing to show (no body with faces or edges)";

// Mesh resolutions of the viewer: 1 low, 0 medium, 2 high.
constexpr int kMeshLow = 1, kMeshMedium = 0, kMeshHigh = 2;

// The exact shape of a face or an edge (kind 0: none; else Analytic::Kind).
// Circles keep the arc they span: start and end in radians from xdir
// towards axis x xdir (0 and 2 pi for a full circle).
struct BrepExact {
  int32_t kind = 0;
  double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, xdir[3] = {1, 0, 0};
  double radius = 0, radius2 = 0, height = 0, start = 0, end = 0;
};

struct BrepFaceRecord {
  double area = 0;
  double centroid[3] = {0, 0, 0};
  BrepExact exact;
  uint32_t colour = 0xFFFFFFFF;  // COLORREF; none: the body's
  uint32_t layer = 0;            // 1 + index into the layer names; 0 none
};

struct BrepEdgeRecord {
  double length = 0;
  BrepExact exact;
};

// A tessellation of a body: points (x, y, z), triangles (three point
// numbers) and the lists of each sub-shape, faces first, then edges, then
// vertices: sub-shape i's numbers are indices[offsets[i]] up to
// indices[offsets[i + 1]] (triangle numbers of a face, point numbers of an
// edge's polyline or a vertex).
struct BrepMeshRecord {
  int32_t level = kMeshMedium;
  std::vector<double> points;
  std::vector<uint32_t> triangles;
  std::vector<uint32_t> offsets;
  std::vector<uint32_t> indices;
};

struct BrepBodyRecord {
  std::vector<BrepFaceRecord> faces;
  std::vector<BrepEdgeRecord> edges;
  uint32_t vertices = 0;
  // Closed solids: the volume, the centroid and the second moments about
  // the centroid (the integrals of x x, x y, ... over the volume).
  int32_t solid = 0;
  double volume = 0, centroid[3] = {0, 0, 0}, second[9] = {};
  BrepMeshRecord mesh;
};

// A node of the tree: kind 2 assembly, 3 part, 4 body (Node kinds), its
// placement in the parent (a CPanTransform, row by row), colour, layer and,
// for bodies, the distinct body it shows. Node 0 is the model; children
// always come after their parent, each the child of one node.
struct BrepNodeRecord {
  int32_t kind = 3;
  std::string name;
  double local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  uint32_t colour = 0xFFFFFFFF;
  uint32_t layer = 0;
  int32_t body = -1;
  std::vector<uint32_t> children;
};

struct BrepSceneRecord {
  int32_t units = 2;  // length unit code of the file (2 mm)
  std::vector<std::string> layers;
  std::vector<BrepNodeRecord> nodes;
  std::vector<BrepBodyRecord> bodies;
};

// A section curve in the body's coordinates: kind 1 a polyline (count
// points from first), 2 a circle or circular arc, 3 an ellipse or elliptic
// arc (radius the major, radius2 the minor radius), from start to end in
// radians about axis from xdir.
struct BrepCurveRecord {
  int32_t kind = 1;
  double centre[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, xdir[3] = {1, 0, 0};
  double radius = 0, radius2 = 0, start = 0, end = 0;
  uint32_t first = 0, count = 0;
};

struct BrepSectionRecord {
  std::vector<BrepCurveRecord> curves;
  std::vector<double> points;
};

// A body's exact figures: its faces, edges, vertices and solid.
inline void PackFigures(Packer& o, const BrepBodyRecord& b) {
  o.List(b.faces);
  o.List(b.edges);
  o.U32(b.vertices);
  o.I32(b.solid);
  o.F64(&b.volume, 1);
  o.F64(b.centroid, 3);
  o.F64(b.second, 9);
}

inline bool UnpackFigures(Unpacker& in, BrepBodyRecord& b) {
  return in.List(b.faces) && in.List(b.edges) && in.U32(b.vertices) && in.I32(b.solid) && in.F64(&b.volume, 1) &&
         in.F64(b.centroid, 3) && in.F64(b.second, 9);
}

inline void PackMesh(Packer& o, const BrepMeshRecord& m) {
  o.I32(m.level);
  o.List(m.points);
  o.List(m.triangles);
  o.List(m.offsets);
  o.List(m.indices);
}

inline std::string PackScene(const BrepSceneRecord& s) {
  Packer o;
  o.I32(s.units);
  o.U32(uint32_t(s.layers.size()));
  for (const std::string& l : s.layers) o.Text(l);
  o.U32(uint32_t(s.bodies.size()));
  for (const BrepBodyRecord& b : s.bodies) {
    PackFigures(o, b);
    PackMesh(o, b.mesh);
  }
  o.U32(uint32_t(s.nodes.size()));
  for (const BrepNodeRecord& n : s.nodes) {
    o.I32(n.kind);
    o.Text(n.name);
    o.F64(n.local, 16);
    o.U32(n.colour);
    o.U32(n.layer);
    o.I32(n.body);
    o.List(n.children);
  }
  return std::move(o.bytes);
}

// Meshes of another resolution: body numbers and their meshes.
inline std::string PackMeshes(const std::vector<uint32_t>& bodies, const std::vector<BrepMeshRecord>& meshes) {
  Packer o;
  o.List(bodies);
  for (const BrepMeshRecord& m : meshes) PackMesh(o, m);
  return std::move(o.bytes);
}

inline std::string PackSections(const std::vector<BrepSectionRecord>& cuts) {
  Packer o;
  o.U32(uint32_t(cuts.size()));
  for (const BrepSectionRecord& c : cuts) {
    o.List(c.curves);
    o.List(c.points);
  }
  return std::move(o.bytes);
}

// The readers back check what they read: sizes, and every number that
// names another thing inside what it names.
bool UnpackMesh(Unpacker& in, BrepMeshRecord& m, size_t faces, size_t subShapes);
bool UnpackScene(const std::string& bytes, BrepSceneRecord& s);
// shapesOf: the faces and all sub-shapes of each body number asked for.
bool UnpackMeshes(const std::string& bytes, std::vector<uint32_t>& bodies, std::vector<BrepMeshRecord>& meshes,
                  const std::vector<std::pair<size_t, size_t>>& shapesOf);
bool UnpackSections(const std::string& bytes, std::vector<BrepSectionRecord>& cuts);

}  // namespace ctlbase::model3d
