// Curve and coordinate-system helpers of the readers, builders and writers.
#pragma once

#include "dwgacc.h"

namespace dwgacc {

// Control points of the C2 cubic B-spline through fit points with
// chord-length parameters. fit_count is the number of fit points on entry
// and the number of distinct points n on return; parameters receives their
// n chord-length parameters and control the n + 2 control points. A zero
// tangent selects a free end. 1, or 0 (nothing written) when fewer than two
// distinct points remain or memory runs out.
int spline_fit_points(double* parameters, const CE_Point* fit_points, int* fit_count,
                      const CE_Point& start_tangent, const CE_Point& end_tangent,
                      CE_Point* control);

// The angle in radians (-pi .. pi, 0 below 0.0001) of a direction measured
// in the coordinate system of an extrusion direction (arbitrary-axis rule).
double geom_ocs_angle(const CE_Point& direction, const CE_Point& extrusion);

// Distance of two points.
double geom_distance(const CE_Point& a, const CE_Point& b);

// The x axis of the extrusion's coordinate system turned by the angle about
// the extrusion, as a unit vector in world coordinates.
void geom_twisted_ocs_axes(double angle, const CE_Point& extrusion, double* x, double* y,
                           double* z);

}  // namespace dwgacc
