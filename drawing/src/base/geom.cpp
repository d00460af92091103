// Curve and coordinate-system helpers: object coordinate axes, spline fit points, angles.
#include "base/geom.h"

#include <cmath>
#include <new>
#include <vector>

#include "baseio.h"

namespace dwgacc {
namespace {

double length(const CE_Point& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

CE_Point unit(const CE_Point& v) {
  const double l = length(v);
  // Written as a negated test so that a NaN length also gives the zero vector, which
  // spline_fit_points() reads as "no tangent given".
  if (!(l > 0)) return {0, 0, 0};
  return {v.x / l, v.y / l, v.z / l};
}

bool is_zero(const CE_Point& v) { return v.x == 0 && v.y == 0 && v.z == 0; }

// Gives a + f * b; a negative f subtracts, which the elimination steps below rely on.
CE_Point add(const CE_Point& a, const CE_Point& b, double f = 1.0) {
  return {a.x + f * b.x, a.y + f * b.y, a.z + f * b.z};
}

CE_Point scaled(const CE_Point& a, double f) { return {a.x * f, a.y * f, a.z * f}; }

// Rows 0 and 1 of the frame of an extrusion direction: its x and y axes in
// world coordinates.
void ocs_axes(const CE_Point& extrusion, CE_Point* x_axis, CE_Point* y_axis) {
  hmatrix m;
  create_vmatrix(&m, extrusion.x, extrusion.y, extrusion.z, 0.0);
  *x_axis = {m.m[0][0], m.m[0][1], m.m[0][2]};
  *y_axis = {m.m[1][0], m.m[1][1], m.m[1][2]};
}

}  // namespace

// Finds the control points of a cubic spline through the fit points. control needs room for
// *fit_count + 2 points and parameters for *fit_count values; both are filled for the distinct
// points only, whose number replaces *fit_count.
int spline_fit_points(double* parameters, const CE_Point* fit_points, int* fit_count,
                      const CE_Point& start_tangent, const CE_Point& end_tangent,
                      CE_Point* control) {
  if (!parameters || !fit_points || !fit_count || !control || *fit_count < 2) return 0;
  try {
    // Distinct points: a point equal to the one before it is dropped.
    std::vector<CE_Point> q;
    q.reserve(static_cast<size_t>(*fit_count));
    for (int i = 0; i < *fit_count; ++i) {
      const CE_Point& p = fit_points[i];
      if (i > 0) {
        const CE_Point& prev = fit_points[i - 1];
        // Equal neighbours would give a span of length zero and divisions by zero below. Only
        // neighbours are compared, so a closed curve keeps its last point although it equals the
        // first.
        if (p.x == prev.x && p.y == prev.y && p.z == prev.z) continue;
      }
      q.push_back(p);
    }
    const int n = static_cast<int>(q.size());
    if (n < 2) return 0;
    // Only the direction of a tangent is used. A zero tangent leaves that end free, with no
    // curvature there.
    const CE_Point ts = unit(start_tangent);
    const CE_Point te = unit(end_tangent);
    const bool free_start = is_zero(ts);
    const bool free_end = is_zero(te);

    // Chord-length parameters and spans; d(i) is zero outside 0 .. L-1.
    const int spans = n - 1;
    std::vector<double> u(static_cast<size_t>(n));
    u[0] = 0;
    for (int k = 1; k < n; ++k) u[k] = u[k - 1] + geom_distance(q[k], q[k - 1]);
    // The zero spans outside stand for the repeated knots at both ends, so the row formulas need
    // no special case for the first and last interior points.
    auto d = [&](int i) { return i < 0 || i >= spans ? 0.0 : u[i + 1] - u[i]; };

    // Rows 0 .. L of the tridiagonal system for P_1 .. P_n.
    std::vector<double> a(static_cast<size_t>(n), 0.0), b(static_cast<size_t>(n), 1.0),
        c(static_cast<size_t>(n), 0.0);
    std::vector<CE_Point> r(static_cast<size_t>(n), CE_Point{0, 0, 0});
    // Each row makes the curve pass through q[i] at u[i]. Its three weights add up to 1; with
    // equal spans away from the ends they are 1/6, 2/3 and 1/6.
    for (int i = 1; i < spans; ++i) {
      const double s0 = d(i - 2) + d(i - 1) + d(i);
      const double s1 = d(i - 1) + d(i) + d(i + 1);
      const double den = d(i - 1) + d(i);
      a[i] = d(i) * d(i) / s0 / den;
      b[i] = (d(i) * (d(i - 2) + d(i - 1)) / s0 + d(i - 1) * (d(i) + d(i + 1)) / s1) / den;
      c[i] = d(i - 1) * d(i - 1) / s1 / den;
      r[i] = q[i];
    }

    const double d0 = d(0), d1 = d(1);
    if (!free_start) {
      // A third of the first span along the tangent gives the curve unit speed at its start: for a
      // span of 6 the point lies 2 from q[0].
      r[0] = add(q[0], ts, d0 / 3.0);
    } else if (n == 2) {
      // A single span has no interior row to lean on, so the point goes a third of the way along
      // the chord. With both ends free this gives a straight line.
      r[0] = scaled(add(scaled(q[0], 2.0), q[1]), 1.0 / 3.0);
    } else {
      // A zero second derivative ties p[0] to q[0] and p[1]; with equal spans p[0] = (2 * q[0] +
      // p[1]) / 3. Putting that into row 1 removes its p[0] term, and row 0 becomes a placeholder
      // solving to zero.
      const double den = 2 * d0 + d1;
      r[1] = add(r[1], q[0], -a[1] * (d0 + d1) / den);
      b[1] += a[1] * d0 / den;
      a[1] = 0;
      r[0] = {0, 0, 0};
    }
    const double dl = d(spans - 1), dl2 = d(spans - 2);
    if (!free_end) {
      r[spans] = add(q[n - 1], te, -dl / 3.0);
    } else if (n == 2) {
      r[spans] = scaled(add(scaled(q[1], 2.0), q[0]), 1.0 / 3.0);
    } else {
      // The same substitution mirrored for the last unknown. With three points both ends alter row
      // 1, which works because each adds to b and r and clears a different neighbour term.
      const double den = 2 * dl + dl2;
      r[spans - 1] = add(r[spans - 1], q[n - 1], -c[spans - 1] * (dl + dl2) / den);
      b[spans - 1] += c[spans - 1] * dl / den;
      c[spans - 1] = 0;
      r[spans] = {0, 0, 0};
    }

    // Decomposition without pivoting, then substitution for x, y and z.
    std::vector<double> l(static_cast<size_t>(n), 0.0), v(static_cast<size_t>(n), 0.0);
    v[0] = b[0];
    for (int i = 1; i < n; ++i) {
      // l holds the multipliers and v the pivots; c stays as it is. One decomposition serves all
      // three coordinates, since the matrix depends on the spans alone.
      l[i] = a[i] / v[i - 1];
      v[i] = b[i] - l[i] * c[i - 1];
    }
    std::vector<CE_Point> y(static_cast<size_t>(n)), p(static_cast<size_t>(n));
    y[0] = r[0];
    for (int i = 1; i < n; ++i) y[i] = add(r[i], y[i - 1], -l[i]);
    p[n - 1] = scaled(y[n - 1], 1.0 / v[n - 1]);
    // Runs backwards because each point needs the one after it. The placeholder rows have c or a
    // of zero, so their zeros do not reach the real unknowns.
    for (int i = n - 2; i >= 0; --i) p[i] = scaled(add(y[i], p[i + 1], -c[i]), 1.0 / v[i]);

    // p[j] is P_(j+1); the free ends follow from their neighbours.
    if (free_start && n > 2) p[0] = scaled(add(scaled(q[0], d0 + d1), p[1], d0), 1.0 / (2 * d0 + d1));
    // Replaces the placeholder zero, using the relation that was put into row n - 2, so it has to
    // come after the solution.
    if (free_end && n > 2)
      p[n - 1] = scaled(add(scaled(q[n - 1], dl + dl2), p[n - 2], dl), 1.0 / (2 * dl + dl2));

    // The caller's arrays are written only now, so the failures above leave them unchanged. Four
    // distinct points give four parameters and six control points, the outer two being the end
    // points themselves.
    for (int k = 0; k < n; ++k) parameters[k] = u[k];
    control[0] = q[0];
    for (int j = 0; j < n; ++j) control[j + 1] = p[j];
    control[n + 1] = q[n - 1];
    *fit_count = n;
    return 1;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

double geom_ocs_angle(const CE_Point& direction, const CE_Point& extrusion) {
  CE_Point x_axis, y_axis;
  ocs_axes(extrusion, &x_axis, &y_axis);
  // Projects the direction onto the two axes; a part along the extrusion has no effect on the
  // angle.
  const double x = direction.x * x_axis.x + direction.y * x_axis.y + direction.z * x_axis.z;
  const double y = direction.x * y_axis.x + direction.y * y_axis.y + direction.z * y_axis.z;
  // A direction along the extrusion, or a zero one, has no angle in the plane and gives 0.
  if (x == 0 && y == 0) return 0;
  const double angle = std::atan2(y, x);
  // The range is -pi to pi. Rounding noise around zero, such as -0.00005, becomes exactly 0, so it
  // cannot show up as a tiny negative angle.
  return std::fabs(angle) < 0.0001 ? 0.0 : angle;
}

double geom_distance(const CE_Point& a, const CE_Point& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  const double squared = dx * dx + dy * dy + dz * dz;
  // The comparison also turns a NaN into 0.
  return squared > 0 ? std::sqrt(squared) : 0.0;
}

void geom_twisted_ocs_axes(double angle, const CE_Point& extrusion, double* x, double* y,
                           double* z) {
  CE_Point x_axis, y_axis;
  ocs_axes(extrusion, &x_axis, &y_axis);
  double s, c;
  PAN_SinCos(angle, &s, &c);
  // Turns the x axis by the angle within the plane of the two axes: angle 0 gives the x axis
  // itself, a quarter turn the y axis.
  const CE_Point axis = add(scaled(x_axis, c), y_axis, s);
  if (x) *x = axis.x;
  if (y) *y = axis.y;
  if (z) *z = axis.z;
}

}  // namespace dwgacc
