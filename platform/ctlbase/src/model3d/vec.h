// Small double-precision vector helpers of the 3D model code.
#pragma once

#include <algorithm>
#include <cmath>

#include "ctlbase/model3d.h"

namespace ctlbase::model3d {

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline Vec3 operator*(double s, const Vec3& a) { return a * s; }
inline double Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 Cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(const Vec3& a) { return std::sqrt(Dot(a, a)); }
inline double Dist2(const Vec3& a, const Vec3& b) { return Dot(a - b, a - b); }
inline bool Finite(const Vec3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }
inline Vec3 Apply(const CPanTransform& t, const Vec3& p) {
  CPanPoint q = t.Apply({p.x, p.y, p.z});
  return {q.x, q.y, q.z};
}
inline bool IsIdentity(const CPanTransform& t) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (t.m[i][j] != (i == j ? 1.0 : 0.0)) return false;
  return true;
}

// Distance along `dir` (in units of its length) at which the ray from
// `origin` meets the triangle a, b, c; HUGE_VAL when it misses or runs in
// the triangle's plane. A half-open test counts a crossing on an edge shared
// by two triangles once, for inside tests by counting crossings.
inline double RayTriangle(const Vec3& origin, const Vec3& dir, const Vec3& a, const Vec3& b, const Vec3& c,
                          bool halfOpen = false) {
  Vec3 e1 = b - a, e2 = c - a, q = Cross(dir, e2);
  double det = Dot(e1, q);
  if (det == 0) return HUGE_VAL;
  Vec3 s = origin - a;
  double u = Dot(s, q) / det;
  if (u < 0 || u > 1 || (halfOpen && u == 1)) return HUGE_VAL;
  Vec3 r = Cross(s, e1);
  double v = Dot(dir, r) / det;
  if (v < 0 || u + v > 1 || (halfOpen && u + v == 1)) return HUGE_VAL;
  return Dot(e2, r) / det;
}

// Axis-aligned box of points.
struct Box {
  Vec3 lo{HUGE_VAL, HUGE_VAL, HUGE_VAL};
  Vec3 hi{-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  bool Empty() const { return lo.x > hi.x; }
  void Add(const Vec3& p) {
    lo = {std::fmin(lo.x, p.x), std::fmin(lo.y, p.y), std::fmin(lo.z, p.z)};
    hi = {std::fmax(hi.x, p.x), std::fmax(hi.y, p.y), std::fmax(hi.z, p.z)};
  }
  void Add(const Box& b) {
    if (b.Empty()) return;
    Add(b.lo);
    Add(b.hi);
  }
  Vec3 Centre() const { return (lo + hi) * 0.5; }
};

// Cuts the stretch [t0, t1] of the line origin + t * dir down to the part
// inside the box; false when none of it is.
inline bool ClipToBox(const Vec3& origin, const Vec3& dir, const Box& b, double& t0, double& t1) {
  const double o[3] = {origin.x, origin.y, origin.z}, d[3] = {dir.x, dir.y, dir.z};
  const double lo[3] = {b.lo.x, b.lo.y, b.lo.z}, hi[3] = {b.hi.x, b.hi.y, b.hi.z};
  for (int k = 0; k < 3; ++k) {
    if (d[k] == 0) {
      if (o[k] < lo[k] || o[k] > hi[k]) return false;
      continue;
    }
    double a = (lo[k] - o[k]) / d[k], c = (hi[k] - o[k]) / d[k];
    if (a > c) std::swap(a, c);
    t0 = std::max(t0, a);
    t1 = std::min(t1, c);
    if (t0 > t1) return false;
  }
  return true;
}

// Squared distance between two boxes (0 when they touch or overlap).
inline double BoxDist2(const Box& a, const Box& b) {
  double d = 0;
  auto axis = [&](double alo, double ahi, double blo, double bhi) {
    double g = blo > ahi ? blo - ahi : alo > bhi ? alo - bhi : 0;
    d += g * g;
  };
  axis(a.lo.x, a.hi.x, b.lo.x, b.hi.x);
  axis(a.lo.y, a.hi.y, b.lo.y, b.hi.y);
  axis(a.lo.z, a.hi.z, b.lo.z, b.hi.z);
  return d;
}

}  // namespace ctlbase::model3d
