// Exact shapes of model entities as the engine hands them out and the
// constraint solver takes them: a point, a line, a circle or arc, a plane,
// a cylinder, cone or sphere, each placed in model coordinates.
#pragma once

#include <cstdint>
#include <memory>

#include <viewcore/pangeom.h>

// What a geometry is.
enum PanGeomShape : int32_t {
  PanGeomNone = 0,
  PanGeomPoint = 2,
  PanGeomLine = 3,
  PanGeomSegment = 4,
  PanGeomCircle = 5,
  PanGeomArc = 6,
  PanGeomPlane = 12,
  PanGeomCylinder = 13,
  PanGeomCone = 14,
  PanGeomSphere = 15,
  PanGeomTorus = 16,
  PanGeomSurface = 22,
};

class IPanGeometry {
 public:
  virtual ~IPanGeometry() = default;
  virtual PanGeomShape GetShape() const = 0;
  // The point, a point of the line, the centre of a circle, arc or sphere,
  // a point of the plane, the base centre of a cylinder or cone.
  virtual CPanPoint GetOrigin() const = 0;
  // Unit: the line's direction, the normal of a circle, arc or plane, the
  // axis of a cylinder or cone; zero for points and spheres.
  virtual CPanPoint GetDirection() const = 0;
  virtual double GetRadius() const = 0;
  // Moves the geometry by a rigid transform.
  virtual void Transform(const CPanTransform& t) = 0;
};
typedef std::shared_ptr<IPanGeometry> IPanGeometryPtr;

// A geometry kept as its values.
class CPanGeometry : public IPanGeometry {
 public:
  CPanGeometry(PanGeomShape shape, const CPanPoint& origin, const CPanPoint& direction, double radius = 0);
  PanGeomShape GetShape() const override { return m_shape; }
  CPanPoint GetOrigin() const override { return m_origin; }
  CPanPoint GetDirection() const override { return m_direction; }
  double GetRadius() const override { return m_radius; }
  void Transform(const CPanTransform& t) override;

 protected:
  PanGeomShape m_shape;
  CPanPoint m_origin;
  CPanPoint m_direction;
  double m_radius;
};
