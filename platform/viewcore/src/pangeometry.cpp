// Geometries kept as their values.
#include "viewcore/pangeometry.h"

#include <cmath>

namespace {
// A zero vector stays zero instead of being divided by its length.
CPanPoint Unit(const CPanPoint& v) {
  const double l = v.Norm();
  return l > 0 ? CPanPoint(v.x / l, v.y / l, v.z / l) : CPanPoint(0, 0, 0);
}
}  // namespace

CPanGeometry::CPanGeometry(PanGeomShape shape, const CPanPoint& origin, const CPanPoint& direction, double radius)
    : m_shape(shape), m_origin(origin), m_direction(Unit(direction)), m_radius(radius) {}

// The direction is the difference of two moved points, so translation cancels out and scaling is
// removed by Unit. Both points must be computed before m_origin is overwritten.
void CPanGeometry::Transform(const CPanTransform& t) {
  const CPanPoint o = t.Apply(m_origin);
  const CPanPoint e = t.Apply(CPanPoint(m_origin.x + m_direction.x, m_origin.y + m_direction.y,
                                        m_origin.z + m_direction.z));
  m_origin = o;
  m_direction = Unit(CPanPoint(e.x - o.x, e.y - o.y, e.z - o.z));
}
