// An arc in space: a circle through three points, or an elliptic arc given
// by its centre and two axis vectors with start and end values; its centre,
// radius, length, axis ratio, angles and points along it.
#pragma once

#include <vector>

#include <afxwin.h>
#include <brepcore/PanEllipse.h>
#include <viewcore/pangeom.h>

class AFX_EXT_CLASS C3DArcInfo {
 public:
  C3DArcInfo() = default;
  // The arc from p1 through p2 to p3 (pick order); points on one line give
  // an empty arc (radius 0).
  C3DArcInfo(const CPanPoint& p1, const CPanPoint& p2, const CPanPoint& p3);
  // centre + cos(t) * first + sin(t) * second for t from start to end
  // (radians); ratio is the axis ratio (1 for a circle).
  C3DArcInfo(double start, double end, const CPanPoint& centre, const CPanPoint& first, const CPanPoint& second,
             double ratio);

  CPanPoint GetCenter() const { return m_ellipse.GetCenter(); }
  // The major half-axis (the circle's radius).
  double GetRadius() const { return m_ellipse.GetMajorRadius(); }
  double GetLength() const { return m_ellipse.ArcLength(m_start, m_end); }
  double GetRatio() const { return m_ellipse.GetRatio(); }
  // Angles in radians, measured from the major axis.
  double GetStartAngle() const { return m_start; }
  double GetEndAngle() const { return m_end; }
  double GetSweep() const { return m_end - m_start; }
  CPanPoint GetStartPoint() const { return At(m_start); }
  CPanPoint GetMidPoint() const { return At((m_start + m_end) / 2); }
  CPanPoint GetEndPoint() const { return At(m_end); }
  CPanPoint GetNormal() const { return m_ellipse.GetNormal(); }
  CPanPoint GetMajorAxis() const { return m_ellipse.GetMajorAxis(); }
  const CPanEllipse& GetEllipse() const { return m_ellipse; }
  // Points along the arc, start and end included (segments: 0 for a choice
  // by the sweep).
  void Tessellate(std::vector<CPanPoint>& points, int segments) const;
  CPanPoint At(double t) const { return m_ellipse.PointAt(t); }

 private:
  // The arc is the part of the ellipse from the start to the end parameter.
  CPanEllipse m_ellipse;
  double m_start = 0, m_end = 0;
};
