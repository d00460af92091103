// The axes of a user coordinate system as the coordinate-systems dialog
// edits them: one chosen axis and the two made square to it.
#include <cmath>

#include "Measure3D.h"

namespace {

CPanPoint Scale(const CPanPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
CPanPoint Sub(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(const CPanPoint& a, const CPanPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

bool SetUcsAxis(CPanPoint axes[3], int chosen, const CPanPoint& v) {
  double n = v.Norm();
  if (!(n > 0) || !std::isfinite(n)) return false;
  CPanPoint u = Scale(v, 1 / n);
  // A first guess across u: its smallest component kept, the other two
  // swapped with one sign changed; then made exactly square to u.
  double ax = std::fabs(u.x), ay = std::fabs(u.y), az = std::fabs(u.z);
  CPanPoint p = ax <= ay && ax <= az ? CPanPoint(u.x, -u.z, u.y)
                : az <= ay && az <= ax ? CPanPoint(-u.y, u.x, u.z)
                                       : CPanPoint(-u.z, u.y, u.x);
  p = Sub(p, Scale(u, Dot(p, u)));
  double pn = p.Norm();
  if (!(pn > 1e-12)) {
    // The guess lay along u: any direction across it.
    p = std::fabs(u.x) < 0.9 ? CPanPoint(1, 0, 0) : CPanPoint(0, 1, 0);
    p = Sub(p, Scale(u, Dot(p, u)));
    pn = p.Norm();
  }
  p = Scale(p, 1 / pn);
  const int next = (chosen + 1) % 3, last = (chosen + 2) % 3;
  axes[chosen] = u;
  axes[next] = p;
  axes[last] = Cross(u, p);
  return true;
}

bool MakeUcsTransform(const CPanPoint& origin, const CPanPoint axes[3], CPanTransform& out, std::string& error) {
  CPanPoint unit[3];
  for (int i = 0; i < 3; ++i) {
    double n = axes[i].Norm();
    if (!(n > 1e-12) || !std::isfinite(n)) {
      error = "IDS_MSG_INVALID_NORMAL_VECTOR";
      return false;
    }
    unit[i] = Scale(axes[i], 1 / n);
  }
  for (int i = 0; i < 3; ++i)
    if (Cross(unit[i], unit[(i + 1) % 3]).Norm() < 1e-9) {
      error = "IDS_MSG_INVALID_NORMAL_VECTOR";
      return false;
    }
  // Points are row vectors: axis c is row c, the origin the last row.
  CPanTransform t;
  for (int c = 0; c < 3; ++c) {
    t.m[c][0] = unit[c].x;
    t.m[c][1] = unit[c].y;
    t.m[c][2] = unit[c].z;
  }
  t.m[3][0] = origin.x;
  t.m[3][1] = origin.y;
  t.m[3][2] = origin.z;
  out = t;
  return true;
}
