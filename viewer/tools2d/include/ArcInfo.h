// The circle through three points (the arc from the first over the second
// to the third) and the swept angle at a vertex between two points, with
// the arc's points for drawing.
#pragma once

#include <vector>

#include "viewcore/pangeom.h"

class CArcInfo {
 public:
  CArcInfo(const CPanPoint& a, const CPanPoint& b, const CPanPoint& c) : m_a(a), m_b(b), m_c(c) {}

  // Mode 0: the arc through a, b and c. Mode 1: the angle at b from a to c
  // (at most π), on the circle through a around b. False when the points
  // give no arc (coincident or collinear in mode 0, a or c on b in mode 1).
  bool FillInInfo(int mode);

  bool IsValid() const { return m_bValid; }
  CPanPoint GetCenter() const { return m_centre; }
  double GetRadius() const { return m_radius; }
  double GetLength() const { return m_radius * m_sweep; }
  // Radians; the start angle lies in [0, 2π), the end angle is start + sweep
  // for a counter-clockwise arc and start − sweep for a clockwise one.
  double GetStartAngle() const { return m_start; }
  double GetEndAngle() const { return m_end; }
  double GetSweepAngle() const { return m_sweep; }
  // (0, 0, 1) for a counter-clockwise arc, (0, 0, −1) for a clockwise one.
  CPanPoint GetNormalVector() const { return m_normal; }
  // Points along the arc from its first to its last point, 5° apart at most.
  const std::vector<CPanPoint>& GetArcPoints() const { return m_points; }

 private:
  CPanPoint m_a, m_b, m_c;
  bool m_bValid = false;
  CPanPoint m_centre;
  double m_radius = 0, m_start = 0, m_end = 0, m_sweep = 0;
  CPanPoint m_normal{0, 0, 1};
  std::vector<CPanPoint> m_points;
};
