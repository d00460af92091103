// The circle through three points and the swept angle at a vertex.
#include "ArcInfo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kStep = 0.08726646259971647;  // 5 degrees

// Brings an angle into the range from 0 to one turn. fmod keeps the sign of its argument, so -90
// degrees stays negative and becomes 270 by the addition.
double Positive(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

}  // namespace

bool CArcInfo::FillInInfo(int mode) {
  m_bValid = false;
  m_points.clear();
  double direction = 1;
  // Mode 1 measures the angle at b: the radius is the distance to a, and the sweep is the smaller
  // angle, at most half a turn, with its side kept in direction.
  if (mode == 1) {
    double ax = m_a.x - m_b.x, ay = m_a.y - m_b.y, cx = m_c.x - m_b.x, cy = m_c.y - m_b.y;
    double la = std::hypot(ax, ay), lc = std::hypot(cx, cy);
    if (!(la > 0) || !(lc > 0)) return false;
    m_centre = m_b;
    m_radius = la;
    m_start = Positive(std::atan2(ay, ax));
    double cross = ax * cy - ay * cx, dot = ax * cx + ay * cy;
    m_sweep = std::atan2(std::fabs(cross), dot);
    direction = cross < 0 ? -1 : 1;
  } else {
    // The centre is where the perpendicular bisectors of ab and bc meet.
    double bx = m_b.x - m_a.x, by = m_b.y - m_a.y, cx = m_c.x - m_a.x, cy = m_c.y - m_a.y;
    double d = 2 * (bx * cy - by * cx);
    double scale = std::max({std::hypot(bx, by), std::hypot(cx, cy), 1e-300});
    // Compared with the squared size, so the test for points on one line is independent of the
    // drawing's scale.
    if (!std::isfinite(d) || std::fabs(d) <= 1e-12 * scale * scale) return false;
    double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
    // Relative to a. For (1,0), (0,1), (-1,0): d = 4, ux = -1, uy = 0, so the centre is (0,0) and
    // the radius 1.
    double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
    m_centre = CPanPoint(m_a.x + ux, m_a.y + uy, m_a.z);
    m_radius = std::hypot(ux, uy);
    double t0 = std::atan2(m_a.y - m_centre.y, m_a.x - m_centre.x);
    double t2 = std::atan2(m_c.y - m_centre.y, m_c.x - m_centre.x);
    // Counter-clockwise when b lies left of the way from a to c.
    direction = d > 0 ? 1 : -1;
    m_start = Positive(t0);
    m_sweep = direction > 0 ? Positive(t2 - t0) : Positive(t0 - t2);
    if (m_sweep == 0) m_sweep = kTwoPi;
  }
  // Not reduced to one turn: it may exceed 360 degrees or be negative.
  m_end = m_start + direction * m_sweep;
  m_normal = CPanPoint(0, 0, direction);
  int n = std::max(1, int(std::ceil(m_sweep / kStep)));
  for (int i = 0; i <= n; ++i) {
    double t = m_start + direction * m_sweep * i / n;
    m_points.emplace_back(m_centre.x + m_radius * std::cos(t), m_centre.y + m_radius * std::sin(t), m_centre.z);
  }
  m_bValid = true;
  return true;
}
