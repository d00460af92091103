// Arcs in space: through three points, or from their centre and axes.
#include "arcinfo3d.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kTwoPi = 6.283185307179586;

}  // namespace

C3DArcInfo::C3DArcInfo(const CPanPoint& p1, const CPanPoint& p2, const CPanPoint& p3) {
  // ThroughPoints fills both the ellipse and m_end; m_start keeps its initial value.
  CPanEllipse::ThroughPoints(p1, p2, p3, m_ellipse, m_end);
}

C3DArcInfo::C3DArcInfo(double start, double end, const CPanPoint& centre, const CPanPoint& first,
                       const CPanPoint& second, double ratio)
    : m_ellipse(centre, first, second, ratio), m_start(start), m_end(end) {}

void C3DArcInfo::Tessellate(std::vector<CPanPoint>& points, int segments) const {
  // Without a segment count, one chord spans at most 1/96 of a turn: a sweep of 1 radian gives
  // ceil(15.28) = 16 segments.
  if (segments <= 0) segments = std::max(4, int(std::ceil(std::fabs(GetSweep()) / (kTwoPi / 96))));
  // Appends segments + 1 points, both ends included, after those already there.
  for (int i = 0; i <= segments; ++i) points.push_back(At(m_start + GetSweep() * i / segments));
}
