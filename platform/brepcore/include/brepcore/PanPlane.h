// A plane through a point with a normal, as a geometry the solver takes.
#pragma once

#include <viewcore/pangeometry.h>

class CPanPlane : public CPanGeometry {
 public:
  // The normal need not be unit; a zero normal leaves the plane without one.
  CPanPlane(const CPanPoint& point, const CPanPoint& normal) : CPanGeometry(PanGeomPlane, point, normal) {}
};
