// Mending of body meshes: near points joined, degenerate and repeated
// triangles removed, shells turned to agree and face outward, holes closed.
#pragma once

#include <cstdint>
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

// Mends one mesh; counts go to the report. True when anything changed.
bool HealMesh(Mesh& mesh, uint32_t steps, HealReport& report);

}  // namespace ctlbase::model3d
