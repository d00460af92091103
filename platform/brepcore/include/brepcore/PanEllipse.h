// An ellipse in space: its centre and two half-axis vectors, the points
// centre + cos(t) * major + sin(t) * minor, and lengths along it.
#pragma once

#include <viewcore/pangeom.h>

class CPanEllipse {
 public:
  CPanEllipse() = default;
  // ratio: the minor half-axis over the major one (1 for a circle).
  CPanEllipse(const CPanPoint& centre, const CPanPoint& major, const CPanPoint& minor, double ratio);
  // The circle from p1 through p2 to p3, p1 at parameter 0 and the turn
  // about the normal passing p2 before p3; end gets p3's parameter
  // (0 to 2 pi). False for points on one line (the ellipse stays empty).
  static bool ThroughPoints(const CPanPoint& p1, const CPanPoint& p2, const CPanPoint& p3, CPanEllipse& ellipse,
                            double& end);

  const CPanPoint& GetCenter() const { return m_centre; }
  const CPanPoint& GetMajorAxis() const { return m_major; }
  const CPanPoint& GetMinorAxis() const { return m_minor; }
  // The unit normal of the ellipse's plane, (0, 0, 1) for an empty one.
  const CPanPoint& GetNormal() const { return m_normal; }
  double GetMajorRadius() const { return m_major.Norm(); }
  double GetRatio() const { return m_ratio; }
  CPanPoint PointAt(double t) const;
  // The length along the ellipse from parameter `from` to `to`.
  double ArcLength(double from, double to) const;

 private:
  CPanPoint m_centre, m_major, m_minor, m_normal{0, 0, 1};
  double m_ratio = 1;
};
