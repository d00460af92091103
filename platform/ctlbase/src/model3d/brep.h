// STEP and IGES files through the B-rep kernel, which runs in a program of
// its own (brepread/): readers of 3D documents whose bodies keep the exact
// figures of their faces, edges and solids, their tessellation at the
// viewer's mesh resolution (meshed again by the program when it changes),
// and the section curves the program cuts from them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "model3d/breprecords.h"

namespace ctlbase::model3d {

// Readers of STEP (AP203, AP214, AP242) and IGES files.
std::vector<DocumentReader> BrepReaders();

// What the reader program may use: wall-clock seconds and resident
// megabytes (past them it is ended and the file is too large or too slow
// to read), and the meshing budget: the seconds a face may take at the
// chosen resolution before it is meshed coarser, and the seconds of all
// meshing of a file, past which the rest is meshed at the coarsest.
struct BrepLimits {
  double seconds = 300;
  size_t megabytes = 4096;
  double faceSeconds = 1;
  double meshSeconds = 60;
};
void SetBrepLimits(const BrepLimits& limits);
BrepLimits GetBrepLimits();

// Meshes every B-rep body of the model anew at the level level(body id)
// gives when its mesh is of another level; its faces, edges and vertices
// keep their nodes and get their new indices. True when a mesh changed. A
// level the program could not mesh keeps the mesh the body has.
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
// B-rep body: the kernel's curves, lines and polylines (within the
// tolerance of their curve) as points, circles and ellipses (kinds 2 and 3
// of BrepCurveRecord) as their centre, axes, radii and arc.
struct BrepCutJob {
  const BrepShape* body = nullptr;
  Vec3 point, normal;
  double tolerance = 0;
};
struct BrepCurve {
  int kind = 1;
  Vec3 centre, axis{0, 0, 1}, xdir{1, 0, 0};
  double radius = 0, radius2 = 0, start = 0, end = 0;
  std::vector<Vec3> points;
};
// One answer a job, in order; none where the program could not cut it.
std::vector<std::optional<std::vector<BrepCurve>>> BrepSections(const std::vector<BrepCutJob>& jobs);

}  // namespace ctlbase::model3d
