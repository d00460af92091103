/*
 * Computes boxes around points and 4x4 transforms of points. A range counts as empty while a low
 * coordinate exceeds its high one, and adding, merging and transforming test for that before they
 * use the corners. Matrices act on row vectors, with the translation in row 3, so a chain reads
 * from left to right. Results are built in a fresh object or work array and copied out at the end.
 */
#include "viewcore/pangeom.h"
#include "viewcore/pan3dcompare.h"

#include <algorithm>
#include <cmath>
#include <cstring>

CPanRange::CPanRange(const CPanPoint& a, const CPanPoint& b)
    : low(std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)),
      high(std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)) {}

bool CPanRange::IsEmpty() const { return low.x > high.x || low.y > high.y || low.z > high.z; }

// The first point becomes both corners, because the inverted corners of an empty box hold no real
// bounds to compare with.
void CPanRange::Add(const CPanPoint& p) {
  if (IsEmpty()) {
    low = high = p;
    return;
  }
  low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
  high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
}

// Adding the two corners is enough to cover r. An empty r must be skipped, or its inverted corners
// would be added as if they were points.
void CPanRange::Union(const CPanRange& r) {
  if (r.IsEmpty()) return;
  Add(r.low);
  Add(r.high);
}

CPanPoint CPanRange::Center() const {
  return {(low.x + high.x) / 2, (low.y + high.y) / 2, (low.z + high.z) / 2};
}

// Takes the box around the eight moved corners. The bits of i pick high or low for x, y and z, so
// i = 5 gives high.x, low.y, high.z. After a rotation the new box can be larger than its contents
// need.
void CPanRange::Transform(const CPanTransform& t) {
  if (IsEmpty()) return;
  CPanRange out;
  for (int i = 0; i < 8; ++i)
    out.Add(t.Apply({i & 1 ? high.x : low.x, i & 2 ? high.y : low.y, i & 4 ? high.z : low.z}));
  *this = out;
}

CPanTransform::CPanTransform() {
  std::memset(m, 0, sizeof m);
  for (int i = 0; i < 4; ++i) m[i][i] = 1;
}

CPanTransform::CPanTransform(const hmatrix& h) { std::memcpy(m, h.m, sizeof m); }

void CPanTransform::ToHMatrix(hmatrix& h) const {
  std::memcpy(h.m, m, sizeof m);
  CPanTransform unit;
  // Compares bytes, so only an exact identity sets the flag; an entry of -0.0 already clears it.
  h.unit = std::memcmp(m, unit.m, sizeof m) == 0 ? 1 : 0;
  h.reserved = 0;
}

CPanTransform CPanTransform::Translation(double dx, double dy, double dz) {
  CPanTransform t;
  t.m[3][0] = dx;
  t.m[3][1] = dy;
  t.m[3][2] = dz;
  return t;
}

CPanTransform CPanTransform::Scaling(double sx, double sy, double sz) {
  CPanTransform t;
  t.m[0][0] = sx;
  t.m[1][1] = sy;
  t.m[2][2] = sz;
  return t;
}

CPanTransform CPanTransform::RotationZ(double degrees) {
  // Exact values at the right angles keep pixel positions exact.
  double c, s;
  // Brings the angle into 0 up to but not including 360, also for negative input: -90 becomes 270
  // and meets its exact case below.
  double d = std::fmod(std::fmod(degrees, 360.0) + 360.0, 360.0);
  if (d == 0) c = 1, s = 0;
  else if (d == 90) c = 0, s = 1;
  else if (d == 180) c = -1, s = 0;
  else if (d == 270) c = 0, s = -1;
  else {
    double r = d * M_PI / 180.0;
    c = std::cos(r);
    s = std::sin(r);
  }
  CPanTransform t;
  t.m[0][0] = c;
  t.m[0][1] = s;
  t.m[1][0] = -s;
  t.m[1][1] = c;
  return t;
}

// Rows of this matrix times columns of o, so a point goes through this transform first and then
// through o.
CPanTransform CPanTransform::Then(const CPanTransform& o) const {
  CPanTransform r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double v = 0;
      for (int k = 0; k < 4; ++k) v += m[i][k] * o.m[k][j];
      r.m[i][j] = v;
    }
  return r;
}

// The left half of a starts as m and the right half as identity; the row steps that turn the left
// into identity turn the right into the inverse. Since out is written last, it may be this same
// object. A singular matrix gives false and an identity in out.
bool CPanTransform::Inverse(CPanTransform& out) const {
  // Gauss-Jordan elimination with partial pivoting.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = m[i][j];
      a[i][j + 4] = i == j ? 1 : 0;
    }
  for (int c = 0; c < 4; ++c) {
    int p = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-300) {
      out = CPanTransform();
      return false;
    }
    if (p != c)
      for (int j = 0; j < 8; ++j) std::swap(a[p][j], a[c][j]);
    double d = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= d;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0) continue;
      double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out.m[i][j] = a[i][j + 4];
  return true;
}

// Gives the share s of this transform, counted from identity: the turn goes through a quaternion
// and the translation is scaled linearly. The upper 3x3 part must be a pure rotation.
CPanTransform CPanTransform::Slerp(double s) const {
  if (s == 1) return *this;
  double w, x, y, z;
  const double trace = m[0][0] + m[1][1] + m[2][2];
  // Each branch takes the root of the component that is large, so k stays well away from zero. A
  // half turn about z has trace -1 and reaches the last branch with k = 4, z = 1 and w = 0.
  if (trace > 0) {
    const double k = std::sqrt(trace + 1.0) * 2;
    w = 0.25 * k, x = (m[1][2] - m[2][1]) / k, y = (m[2][0] - m[0][2]) / k, z = (m[0][1] - m[1][0]) / k;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    const double k = std::sqrt(1.0 + m[0][0] - m[1][1] - m[2][2]) * 2;
    w = (m[1][2] - m[2][1]) / k, x = 0.25 * k, y = (m[1][0] + m[0][1]) / k, z = (m[2][0] + m[0][2]) / k;
  } else if (m[1][1] > m[2][2]) {
    const double k = std::sqrt(1.0 + m[1][1] - m[0][0] - m[2][2]) * 2;
    w = (m[2][0] - m[0][2]) / k, x = (m[1][0] + m[0][1]) / k, y = 0.25 * k, z = (m[2][1] + m[1][2]) / k;
  } else {
    const double k = std::sqrt(1.0 + m[2][2] - m[0][0] - m[1][1]) * 2;
    w = (m[0][1] - m[1][0]) / k, x = (m[2][0] + m[0][2]) / k, y = (m[2][1] + m[1][2]) / k, z = 0.25 * k;
  }
  // A quaternion and its negative are the same rotation; a non-negative w picks the shorter way
  // round.
  if (w < 0) w = -w, x = -x, y = -y, z = -z;
  // This is half the turn. For 90 degrees about z and s = 0.5 it is 45 degrees, qw becomes cos
  // 22.5 and the result turns by 45. The min keeps rounding above 1 out of acos.
  const double angle = std::acos(std::min(1.0, w));
  double qw = 1, qx = 0, qy = 0, qz = 0;
  if (angle > 1e-12) {
    const double a = std::sin(angle * s) / std::sin(angle);
    qw = std::cos(angle * s), qx = x * a, qy = y * a, qz = z * a;
  }
  CPanTransform r;
  r.m[0][0] = 1 - 2 * (qy * qy + qz * qz), r.m[0][1] = 2 * (qx * qy + qz * qw), r.m[0][2] = 2 * (qx * qz - qy * qw);
  r.m[1][0] = 2 * (qx * qy - qz * qw), r.m[1][1] = 1 - 2 * (qx * qx + qz * qz), r.m[1][2] = 2 * (qy * qz + qx * qw);
  r.m[2][0] = 2 * (qx * qz + qy * qw), r.m[2][1] = 2 * (qy * qz - qx * qw), r.m[2][2] = 1 - 2 * (qx * qx + qy * qy);
  for (int c = 0; c < 3; ++c) r.m[3][c] = m[3][c] * s;
  return r;
}

bool PanTransformsEqual(const CPanTransform& a, const CPanTransform& o) {
  const auto& m = a.m;
  // The tolerance follows the largest entry of both matrices but never drops below 1e-9. A
  // translation of 1000 loosens it to 1e-6 for the rotation entries too.
  double scale = 1;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) scale = std::max({scale, std::fabs(m[i][j]), std::fabs(o.m[i][j])});
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m[i][j] - o.m[i][j]) > 1e-9 * scale) return false;
  return true;
}

bool PanTransformIsIdentity(const CPanTransform& t, int exact) {
  const auto& m = t.m;
  // Even the exact test allows 1e-12 for rounding, and neither limit grows with the entries.
  const double eps = exact ? 1e-12 : 1e-9;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (std::fabs(m[i][j] - (i == j ? 1.0 : 0.0)) > eps) return false;
  return true;
}
