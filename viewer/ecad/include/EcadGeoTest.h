// The geometry group of the design-rule check: pad annular rings and
// diameters, route widths and lengths, acute angles between the trace
// segments of a net, and single connections.
#pragma once

#include <ctlbase/panrecords.h>
#include <viewcore/pan2dgeom.h>
#include <viewcore/vecentity.h>

#include "TraceSegmentSet.h"

class CEntityAccess;
class CDesignErrorRepository;

class CEcadGeoBasedTest {
 public:
  CEcadGeoBasedTest(CEntityAccess* access, CDesignErrorRepository* repository);
  virtual ~CEcadGeoBasedTest();

  // The pad tests, then (when they went through) the trace tests; 0 when a
  // violation was refused or the pad tests were stopped.
  int Run();

  // Thresholds in document units (the angle in degrees); -1 switches a rule off.
  double m_dMinRouteWidth = -1, m_dMaxRouteWidth = -1;
  double m_dMinRouteLength = -1, m_dMaxRouteLength = -1;
  double m_dAcuteAngle = -1;
  double m_dMinAnnularRing = -1, m_dMinPadDia = -1;
  int m_nSingleConnection = 0;

 private:
  int RunPadTests();
  int RunTraceTests();
  int CheckRouteLength(const IVecEntityPtr& net, double length);
  int ReportAcuteAngles();
  int CheckSingleConnection(const IVecEntityPtr& net);

  CEntityAccess* m_pAccess;
  CDesignErrorRepository* m_pRepository;
  CTraceSegmentSet* m_pSegments;
};
