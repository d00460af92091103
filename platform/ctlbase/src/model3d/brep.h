// STEP and IGES files through the B-rep kernel: readers of 3D documents
// whose bodies keep their exact shapes, their tessellation at the viewer's
// mesh resolution, and the exact queries the 3D tools ask of them. The
// kernel's headers stay in brep.cpp.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ctlbase/document.h"
#include "ctlbase/model3d.h"

namespace ctlbase::model3d {

// Readers of STEP (AP203, AP214, AP242) and IGES files.
std::vector<DocumentReader> BrepReaders();

// Mesh resolutions of the viewer: 1 low, 0 medium, 2 high (any other:
// medium).
constexpr int kMeshLow = 1, kMeshMedium = 0, kMeshHigh = 2;

// Meshes every B-rep body of the model anew at the level level(body id)
// gives when its mesh is of another level; its faces, edges and vertices
// keep their nodes and get their new indices. True when a mesh changed.
bool TessellateBreps(Model& model, const std::function<int(uint32_t)>& level);

// Exact volume properties of a B-rep body's solids in the body's
// coordinates: the volume, the centroid and the second moments about the
// centroid (the integrals of x x, x y, ... over the volume). False for a
// body without a closed solid.
bool BrepSolidMoments(const BrepShape& body, double& volume, Vec3& centroid, double second[3][3]);
// The exact area of a B-rep face (0 for other shapes).
double BrepArea(const BrepShape& face);
// The exact length of a B-rep edge along its curve (0 for other shapes).
double BrepLength(const BrepShape& edge);

// Where a plane (a point and a normal in the body's coordinates) cuts a
// B-rep body: polylines along the exact section curves, each point within
// tolerance of the curve.
std::vector<std::vector<Vec3>> BrepSection(const BrepShape& body, const Vec3& point, const Vec3& normal,
                                           double tolerance);

}  // namespace ctlbase::model3d
