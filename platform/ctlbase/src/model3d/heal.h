// Mending of body meshes: near points joined, degenerate and repeated
// triangles removed, shells turned to agree and face outward, holes closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ctlbase/model3d.h"

namespace ctlbase::model3d {

// Steps of HealBodies (0: all of them).
constexpr uint32_t kHealJoin = 0x1;
constexpr uint32_t kHealDegenerate = 0x2;
constexpr uint32_t kHealDuplicates = 0x4;
constexpr uint32_t kHealOrient = 0x8;
constexpr uint32_t kHealHoles = 0x10;

struct HealReport {
  size_t joined = 0, degenerate = 0, duplicates = 0, turned = 0, holes = 0;
  size_t openEdges = 0, nonManifold = 0;  // left afterwards
  double volume = 0, area = 0;            // of the bodies afterwards
  std::vector<const Node*> changed;       // bodies whose mesh was replaced
};

// Mends the bodies under the nodes with these ids (0: the whole model).
HealReport HealBodies(Model& model, const std::vector<uint32_t>& ids, uint32_t steps);

// Faults a check finds in the bodies under some nodes: vertices at the end
// of a bad edge, edges with a segment used by one triangle (open) or by
// three or more (non-manifold), faces with a triangle without area or one
// that runs against the rest of its shell.
struct CheckReport {
  std::vector<const Node*> vertices, openEdges, nonManifoldEdges, faces;
  std::vector<std::string> lines;  // one per body checked, for a report file
  bool stopped = false;            // the progress callback asked to stop
};
// Kinds a check looks at (an or of them).
constexpr uint32_t kCheckVertices = 0x40;
constexpr uint32_t kCheckEdges = 0x20;
constexpr uint32_t kCheckFaces = 0x4;

// Checks the bodies under the nodes with these ids (0 or none: the whole
// model). progress(done, total) is asked before each body; true stops.
CheckReport CheckBodiesWith(const Model& model, const std::vector<uint32_t>& ids, uint32_t kinds,
                            bool (*progress)(int32_t done, int32_t total, void* context), void* context);

// Mends one mesh; counts go to the report. True when anything changed.
bool HealMesh(Mesh& mesh, uint32_t steps, HealReport& report);

}  // namespace ctlbase::model3d
