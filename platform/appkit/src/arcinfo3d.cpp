// Arcs in space: through three points, or from their centre and axes.
#include "arcinfo3d.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

CPanPoint Sub(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CPanPoint Add(const CPanPoint& a, const CPanPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
CPanPoint Scale(const CPanPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const CPanPoint& a, const CPanPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
CPanPoint Unit(const CPanPoint& a) {
  double n = a.Norm();
  return n > 0 ? Scale(a, 1 / n) : a;
}

}  // namespace

C3DArcInfo::C3DArcInfo(const CPanPoint& p1, const CPanPoint& p2, const CPanPoint& p3) {
  CPanPoint a = Sub(p2, p1), b = Sub(p3, p1), n = Cross(a, b);
  double nn = Dot(n, n);
  if (!(nn > 0)) return;
  // The centre of the circle through the three points.
  CPanPoint c = Add(p1, Scale(Add(Scale(Cross(n, a), Dot(b, b)), Scale(Cross(b, n), Dot(a, a))), 1 / (2 * nn)));
  m_centre = c;
  m_radius = Sub(p1, c).Norm();
  m_normal = Unit(n);
  CPanPoint u = Unit(Sub(p1, c)), v = Cross(m_normal, u);
  m_first = Scale(u, m_radius);
  m_second = Scale(v, m_radius);
  // Turning from p1 about the normal of (p2 - p1) x (p3 - p1) passes p2 on
  // the way to p3.
  auto angle = [&](const CPanPoint& p) {
    CPanPoint r = Sub(p, c);
    double t = std::atan2(Dot(r, v), Dot(r, u));
    return t < 0 ? t + kTwoPi : t;
  };
  m_start = 0;
  m_end = angle(p3);
}

C3DArcInfo::C3DArcInfo(double start, double end, const CPanPoint& centre, const CPanPoint& first,
                       const CPanPoint& second, double ratio)
    : m_centre(centre), m_first(first), m_second(second), m_normal(Unit(Cross(first, second))),
      m_radius(first.Norm()), m_ratio(ratio), m_start(start), m_end(end) {}

CPanPoint C3DArcInfo::At(double t) const {
  return Add(m_centre, Add(Scale(m_first, std::cos(t)), Scale(m_second, std::sin(t))));
}

double C3DArcInfo::GetLength() const {
  double sweep = std::fabs(m_end - m_start);
  if (m_ratio == 1) return m_radius * sweep;
  // An elliptic arc: the speed along it integrated by Simpson's rule.
  const int n = 2048;
  double h = (m_end - m_start) / n, sum = 0;
  auto speed = [&](double t) {
    return Add(Scale(m_first, -std::sin(t)), Scale(m_second, std::cos(t))).Norm();
  };
  for (int i = 0; i <= n; ++i) sum += speed(m_start + i * h) * (i == 0 || i == n ? 1 : i % 2 ? 4 : 2);
  return std::fabs(sum * h / 3);
}

void C3DArcInfo::Tessellate(std::vector<CPanPoint>& points, int segments) const {
  if (segments <= 0) segments = std::max(4, int(std::ceil(std::fabs(GetSweep()) / (kTwoPi / 96))));
  for (int i = 0; i <= segments; ++i) points.push_back(At(m_start + GetSweep() * i / segments));
}
