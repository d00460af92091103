// Topology of a triangle mesh: exact duplicate points welded, edges with the
// triangles that use them, open and non-manifold edges, and a consistent
// orientation of each connected shell.
#pragma once

#include <cstdint>
#include <vector>

#include "ctlbase/model3d.h"

namespace ctlbase::model3d {

struct HalfEdge {
  uint64_t key;   // low point << 32 | high point (welded indices)
  uint32_t tri;   // triangle index
  uint8_t side;   // edge k runs from corner k to corner k + 1
  bool forward;   // runs from the low point to the high point
};

struct MeshTopology {
  std::vector<uint32_t> canon;     // welded point of each point (the first one at its place)
  std::vector<uint8_t> usable;     // triangle with three distinct, finite welded points
  size_t degenerate = 0;           // triangles that are not usable
  std::vector<HalfEdge> edges;     // of usable triangles, sorted by key (groups share a key)
  // Where each key's group starts in edges (and edges.size() at the end).
  std::vector<uint32_t> groups;
  size_t openEdges = 0;            // used once, or not as often each way after orienting
  size_t nonManifoldEdges = 0;     // used by three or more triangles
  // Orientation: flip[t] set when triangle t runs against its shell;
  // shell[t] the connected shell of t (across two-triangle edges).
  std::vector<uint8_t> flip;
  std::vector<uint32_t> shell;
  uint32_t shells = 0;
  bool reoriented = false;  // the mesh's own orientation was not consistent
  bool closed = false;      // every edge is used as often each way (after orienting)

  uint32_t P(const Mesh& m, uint32_t t, int k) const { return canon[m.triangles[t][size_t(k)]]; }
};

// Analyses the mesh (welding exactly equal points). With skipFlat,
// triangles without area count as not usable either.
MeshTopology Analyse(const Mesh& mesh, bool skipFlat = false);

// The analysis that best tells whether the mesh encloses a volume: all its
// triangles, else (when that leaves it open) without those that have no
// area, which are then junk lying on its surface.
MeshTopology AnalyseSolid(const Mesh& mesh);

}  // namespace ctlbase::model3d
