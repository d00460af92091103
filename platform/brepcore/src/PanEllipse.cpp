// Ellipses in space: points along them, their lengths and the circle
// through three points.
#include "brepcore/PanEllipse.h"

#include <cmath>

namespace {

// Keeps an ellipse as a centre and two half-axis vectors, from which points follow directly and
// lengths by a closed form or by summing speeds. ThroughPoints builds a circle in the same form,
// so PointAt and ArcLength accept its end parameter unchanged.
constexpr double kTwoPi = 6.283185307179586;

CPanPoint Sub(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CPanPoint Add(const CPanPoint& a, const CPanPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
CPanPoint Scale(const CPanPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const CPanPoint& a, const CPanPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
CPanPoint Unit(const CPanPoint& a) {
  const double n = a.Norm();
  return n > 0 ? Scale(a, 1 / n) : a;
}

}  // namespace

CPanEllipse::CPanEllipse(const CPanPoint& centre, const CPanPoint& major, const CPanPoint& minor, double ratio)
    : m_centre(centre), m_major(major), m_minor(minor), m_normal(Unit(Cross(major, minor))), m_ratio(ratio) {}

bool CPanEllipse::ThroughPoints(const CPanPoint& p1, const CPanPoint& p2, const CPanPoint& p3, CPanEllipse& ellipse,
                                double& end) {
  const CPanPoint a = Sub(p2, p1), b = Sub(p3, p1), n = Cross(a, b);
  const double nn = Dot(n, n);
  if (!(nn > 0)) return false;
  // The circumcentre, as an offset from p1. For (2, 0, 0), (0, 2, 0), (-2, 0, 0), n is (0, 0, 8)
  // and the offset (-256, 0, 0) / 128 = (-2, 0, 0), so the centre is the origin.
  const CPanPoint c = Add(p1, Scale(Add(Scale(Cross(n, a), Dot(b, b)), Scale(Cross(b, n), Dot(a, a))), 1 / (2 * nn)));
  const double radius = Sub(p1, c).Norm();
  // Pointing u at p1 puts p1 at parameter 0.
  const CPanPoint normal = Unit(n), u = Unit(Sub(p1, c)), v = Cross(normal, u);
  ellipse = CPanEllipse(c, Scale(u, radius), Scale(v, radius), 1);
  ellipse.m_normal = normal;
  const CPanPoint r = Sub(p3, c);
  const double t = std::atan2(Dot(r, v), Dot(r, u));
  // Shifts atan2's negative half up a turn: -pi/2 becomes 3 pi/2.
  end = t < 0 ? t + kTwoPi : t;
  return true;
}

CPanPoint CPanEllipse::PointAt(double t) const {
  return Add(m_centre, Add(Scale(m_major, std::cos(t)), Scale(m_minor, std::sin(t))));
}

double CPanEllipse::ArcLength(double from, double to) const {
  if (m_ratio == 1) return GetMajorRadius() * std::fabs(to - from);
  // The speed along the ellipse integrated by Simpson's rule.
  const int n = 2048;
  const double h = (to - from) / n;
  auto speed = [&](double t) { return Add(Scale(m_major, -std::sin(t)), Scale(m_minor, std::cos(t))).Norm(); };
  double sum = 0;
  // Simpson's weights 1, 4, 2, ..., 4, 1 need an even n.
  for (int i = 0; i <= n; ++i) sum += speed(from + i * h) * (i == 0 || i == n ? 1 : i % 2 ? 4 : 2);
  // The step h is negative when to lies below from.
  return std::fabs(sum * h / 3);
}
