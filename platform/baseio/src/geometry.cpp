// 4 x 4 homogeneous matrices, frames of a normal, rotations and arc points.
#include "baseio.h"

#include <cmath>
#include <cstring>

namespace {

struct Vec {
  double x, y, z;
};

Vec cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

bool normalise(Vec& v) {
  double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Written as a negated test so that a NaN length fails too. On failure v is unchanged.
  if (!(len > 0.0) || !std::isfinite(len)) return false;
  v = {v.x / len, v.y / len, v.z / len};
  return true;
}

// Leaves the fourth column, which holds the translation, alone.
void setRow(hmatrix* m, int row, Vec v) {
  m->m[row][0] = v.x;
  m->m[row][1] = v.y;
  m->m[row][2] = v.z;
}

constexpr double kHalfPi = 1.57079632679489661923;

}  // namespace

void create_unitmatrix(hmatrix* matrix) {
  if (!matrix) return;
  memset(matrix, 0, sizeof *matrix);
  for (int i = 0; i < 4; ++i) matrix->m[i][i] = 1.0;
  // unit flags the identity matrix. Code that edits elements afterwards has to reset it.
  matrix->unit = 1;
}

// The rows are the frame's x axis, y axis and normal, so multiplying a point by the matrix gives
// its coordinates in that frame. A zero normal leaves the identity.
void create_vmatrix(hmatrix* matrix, double x, double y, double z, double twist) {
  if (!matrix) return;
  create_unitmatrix(matrix);
  Vec n{x, y, z};
  if (!normalise(n)) return;
  // Arbitrary-axis rule: near the world z axis the x axis comes from world y.
  const double limit = 1.0 / 64.0;
  // Close to world z, the cross product with z would be almost zero and give an unstable
  // direction. For the normal (0,0,1), world y gives the x axis (1,0,0), and the y axis is then
  // (0,1,0).
  Vec ax = (std::fabs(n.x) < limit && std::fabs(n.y) < limit) ? cross({0, 1, 0}, n)
                                                              : cross({0, 0, 1}, n);
  normalise(ax);
  Vec ay = cross(n, ax);
  normalise(ay);
  double s, c;
  PAN_SinCos(twist, &s, &c);
  // Turns both axes within the plane; a quarter turn makes the new x axis the old y axis and the
  // new y axis the reverse of the old x axis.
  Vec tx{c * ax.x + s * ay.x, c * ax.y + s * ay.y, c * ax.z + s * ay.z};
  Vec ty{-s * ax.x + c * ay.x, -s * ax.y + c * ay.y, -s * ax.z + c * ay.z};
  setRow(matrix, 0, tx);
  setRow(matrix, 1, ty);
  setRow(matrix, 2, n);
  matrix->unit = 0;
}

void create_twistmatrix(hmatrix* matrix, double ax, double ay, double az) {
  if (!matrix) return;
  hmatrix rx, ry, rz;
  double s, c;
  create_unitmatrix(&rx);
  PAN_SinCos(ax, &s, &c);
  rx.m[1][1] = c, rx.m[1][2] = -s, rx.m[2][1] = s, rx.m[2][2] = c;
  create_unitmatrix(&ry);
  PAN_SinCos(ay, &s, &c);
  ry.m[0][0] = c, ry.m[0][2] = s, ry.m[2][0] = -s, ry.m[2][2] = c;
  create_unitmatrix(&rz);
  PAN_SinCos(az, &s, &c);
  rz.m[0][0] = c, rz.m[0][1] = -s, rz.m[1][0] = s, rz.m[1][1] = c;
  // The product is rz * ry * rx, so a point turns about x first, then y, then z.
  mult_hmatrix(matrix, &rz, &ry);
  mult_hmatrix(matrix, matrix, &rx);
  // The three factors still carry unit 1 from create_unitmatrix, so the products do as well; the
  // flag has to be set from the angles here.
  matrix->unit = (ax == 0.0 && ay == 0.0 && az == 0.0) ? 1 : 0;
}

// Scales first, then turns about z, then moves. With cos_a 0, sin_a 1, sx 2, tx 5 and the other
// moves 0, the point (1,0,0) goes to (5,2,0).
void create_hmatrix(hmatrix* matrix, double tx, double ty, double tz, double cos_a, double sin_a,
                    double sx, double sy, double sz) {
  if (!matrix) return;
  create_unitmatrix(matrix);
  matrix->m[0][0] = cos_a * sx;
  matrix->m[0][1] = -sin_a * sy;
  matrix->m[1][0] = sin_a * sx;
  matrix->m[1][1] = cos_a * sy;
  matrix->m[2][2] = sz;
  matrix->m[0][3] = tx;
  matrix->m[1][3] = ty;
  matrix->m[2][3] = tz;
  matrix->unit = (tx == 0 && ty == 0 && tz == 0 && cos_a == 1 && sin_a == 0 && sx == 1 &&
                  sy == 1 && sz == 1)
                     ? 1
                     : 0;
}

void mult_hmatrix(hmatrix* out, const hmatrix* a, const hmatrix* b) {
  if (!out || !a || !b) return;
  // Built in a local so that out may be the same matrix as a or b, as create_twistmatrix relies
  // on.
  hmatrix r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a->m[i][k] * b->m[k][j];
      r.m[i][j] = sum;
    }
  r.unit = a->unit && b->unit ? 1 : 0;
  r.reserved = 0;
  *out = r;
}

void mult_hmatrix_p(const hmatrix* matrix, double* x, double* y, double* z) {
  if (!matrix || !x || !y || !z) return;
  const double p[4] = {*x, *y, *z, 1.0};
  double r[4];
  for (int i = 0; i < 4; ++i)
    r[i] = matrix->m[i][0] * p[0] + matrix->m[i][1] * p[1] + matrix->m[i][2] * p[2] +
           matrix->m[i][3] * p[3];
  // The divide is needed only for a perspective matrix; a w of 0 leaves the coordinates undivided.
  if (r[3] != 0.0 && r[3] != 1.0) {
    r[0] /= r[3];
    r[1] /= r[3];
    r[2] /= r[3];
  }
  *x = r[0];
  *y = r[1];
  *z = r[2];
}

void mult_hmatrix_v(const hmatrix* matrix, double* point3) {
  if (point3) mult_hmatrix_p(matrix, &point3[0], &point3[1], &point3[2]);
}

void transpose_hmatrix(hmatrix* matrix) {
  if (!matrix) return;
  for (int i = 0; i < 4; ++i)
    for (int j = i + 1; j < 4; ++j) {
      double t = matrix->m[i][j];
      matrix->m[i][j] = matrix->m[j][i];
      matrix->m[j][i] = t;
    }
}

void rotate_point(const double* matrix9, double* point3) {
  if (!matrix9 || !point3) return;
  // Copied first, because each result needs all three old coordinates. matrix9 is stored row by
  // row.
  const double p[3] = {point3[0], point3[1], point3[2]};
  for (int i = 0; i < 3; ++i)
    point3[i] = matrix9[3 * i] * p[0] + matrix9[3 * i + 1] * p[1] + matrix9[3 * i + 2] * p[2];
}

// A slant rather than a turn: x shifts in proportion to the height above by, and y is only read.
// At 45 degrees a point 3 above by moves about 3.
void rotateoblique(double* x, double* y, double bx, double by, double angle) {
  if (!x || !y) return;
  (void)bx;
  *x += (*y - by) * std::tan(angle);
}

void PAN_SinCos(double angle, double* s, double* c) {
  double quarters = std::nearbyint(angle / kHalfPi);
  double sv, cv;
  // Angles within rounding distance of a quarter turn take exact table values, so the sine of pi
  // is 0 and not a tiny remainder. The bound on quarters keeps the cast to long long in range.
  if (std::fabs(angle - quarters * kHalfPi) <= 1e-12 * (std::fabs(angle) > 1.0 ? std::fabs(angle) : 1.0) &&
      std::fabs(quarters) < 1e15) {
    static const double sines[4] = {0.0, 1.0, 0.0, -1.0};
    long long q = static_cast<long long>(quarters) % 4;
    // The remainder of a negative number is negative: -pi/2 gives -1, which becomes 3, so sine -1
    // and cosine 0.
    if (q < 0) q += 4;
    sv = sines[q];
    cv = sines[(q + 1) % 4];
  } else {
    sv = std::sin(angle);
    cv = std::cos(angle);
  }
  if (s) *s = sv;
  if (c) *c = cv;
}

double PAN_Sin(double angle) {
  double s;
  PAN_SinCos(angle, &s, nullptr);
  return s;
}

double PAN_Cos(double angle) {
  double c;
  PAN_SinCos(angle, nullptr, &c);
  return c;
}

// points needs room for 3 * maximum doubles. The sign of step is ignored; the direction follows
// from start and end.
int get_arc_points(double* points, const double* centre, double rx, double ry, double start,
                   double end, double step, int maximum) {
  if (!points || !centre || maximum <= 0) return 0;
  int count = 0;
  auto put = [&](double a) {
    double s, c;
    PAN_SinCos(a, &s, &c);
    points[3 * count] = centre[0] + rx * c;
    points[3 * count + 1] = centre[1] + ry * s;
    points[3 * count + 2] = centre[2];
    ++count;
  };
  double sweep = end - start;
  if (sweep == 0.0) {
    put(start);
    return count;
  }
  double stride = std::fabs(step);
  if (std::isfinite(sweep) && std::isfinite(stride) && stride > 0.0) {
    double n = std::floor(std::fabs(sweep) / stride);
    double dir = sweep < 0 ? -1.0 : 1.0;
    // Intermediate points stop short of the end, which is always last.
    for (double i = 0; i <= n && count < maximum - 1; ++i) {
      double a = start + dir * i * stride;
      // When the step divides the sweep evenly, the last multiple falls on the end and would be
      // stored twice.
      if (i > 0 && std::fabs(a - end) < stride * 1e-9) break;
      put(a);
    }
  } else if (maximum > 1) {
    put(start);
  }
  put(end);
  return count;
}
