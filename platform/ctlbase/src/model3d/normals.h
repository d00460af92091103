// The normals at the corners of triangles shaded smooth: the mean of the
// normals of the body's triangles at that point that bend little from the
// triangle's own.
#pragma once

#include <array>
#include <vector>

#include "model3d/geometry.h"

namespace ctlbase::model3d {

// The unit normal of a triangle primitive (zero when it has no area).
Vec3 TriangleNormal(const Primitives& prims, const Primitive& triangle);

// For each primitive, the normals of its three corners. A triangle for
// which smooth[i] is true gets at each corner the unit mean of the normals
// of the triangles of its node that share that point and whose normal is
// within creaseCos (a cosine) of its own, itself included; any other
// triangle gets its own normal at every corner. Equal normals at a point are
// summed once, with their count, so the work is linear in the corners for
// meshes whose triangles at a point face few ways (quadratic only in the
// distinct normals at one point).
std::vector<std::array<Vec3, 3>> CornerNormals(const Primitives& prims, const std::vector<bool>& smooth,
                                               double creaseCos);

}  // namespace ctlbase::model3d
