// 2D geometries of engine entities: the kinds, the geometry interface the
// design-rule tests and the hit tests read (ends, layer, width, length,
// vertices, outline), the concrete line, polyline, rectangle, polygon set
// and arc forms, and the pool that keeps one walk over an entity's
// geometries.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "viewcore/pangeom.h"

class IPan2DOutline;

class IPan2DGeometry {
 public:
  enum : uint16_t {
    PAN_GEOM_POINT = 0x1,
    PAN_GEOM_LINE = 0x2,
    PAN_GEOM_ARC = 0x4,
    PAN_GEOM_POLY = 0x8,
    PAN_GEOM_RECTANGLE = 0x10,
    PAN_GEOM_POLYPOLYGON = 0x20,
    PAN_GEOM_TEXTBBOX = 0x40,
    PAN_GEOM_ALL = 0x7F,
  };
  virtual ~IPan2DGeometry() = default;
  virtual uint16_t GetType() const = 0;
  // A line, polyline or rectangle comes back as a polyline or rectangle, an
  // arc as an arc; the caller deletes the clone.
  virtual IPan2DGeometry* CloneGeometry() const = 0;
  virtual CPanPoint GetStartPoint() const = 0;
  virtual CPanPoint GetEndPoint() const = 0;
  virtual uint16_t GetLayerIndex() const = 0;
  // The route width of a trace geometry (0 for a hairline).
  virtual double GetThickness() const = 0;
  virtual double ComputeLength() const = 0;
  // The outline of a polyline or rectangle (the caller deletes it); null for
  // other kinds.
  virtual IPan2DOutline* GetOutline() const = 0;
  // Vertices of a point, line, polyline or rectangle (closed: the first
  // again at the end); an arc has none.
  virtual int GetVertexCount() const = 0;
  virtual CPanPoint GetVertex(int index) const = 0;
};

// The outline of a polyline or rectangle as the hit test reads it.
class IPan2DOutline {
 public:
  virtual ~IPan2DOutline() = default;
  // True when the outline has at least one segment.
  virtual bool HasSegments() const = 0;
  // True when the outline is a closed polygon.
  virtual bool IsClosed() const = 0;
  // The segment (from vertex i to vertex i + 1) nearest the point, -1 none.
  virtual int FindSegment(const CPanPoint& p) const = 0;
  virtual int GetVertexCount() const = 0;
  virtual CPanPoint GetVertex(int index) const = 0;
};

// The line, polyline, rectangle and point forms.
class CPan2DPolyline : public IPan2DGeometry {
 public:
  CPan2DPolyline(uint16_t kind, std::vector<CPanPoint> points, uint16_t layer = 0, double thickness = 0)
      : m_kind(kind), m_points(std::move(points)), m_layer(layer), m_thickness(thickness) {}
  uint16_t GetType() const override { return m_kind; }
  IPan2DGeometry* CloneGeometry() const override;
  CPanPoint GetStartPoint() const override { return m_points.empty() ? CPanPoint() : m_points.front(); }
  CPanPoint GetEndPoint() const override { return m_points.empty() ? CPanPoint() : m_points.back(); }
  uint16_t GetLayerIndex() const override { return m_layer; }
  double GetThickness() const override { return m_thickness; }
  double ComputeLength() const override;
  IPan2DOutline* GetOutline() const override;
  int GetVertexCount() const override { return int(m_points.size()); }
  CPanPoint GetVertex(int index) const override;
  bool IsClosed() const { return m_points.size() > 2 && m_points.front() == m_points.back(); }

 protected:
  uint16_t m_kind;
  std::vector<CPanPoint> m_points;
  uint16_t m_layer;
  double m_thickness;
};

class CPan2DRectangle : public CPan2DPolyline {
 public:
  // The corners in order, closed by the first again.
  CPan2DRectangle(const CPanPoint& low, const CPanPoint& high, uint16_t layer = 0);
  IPan2DGeometry* CloneGeometry() const override { return new CPan2DRectangle(*this); }
};

// A set of closed polygons: an area with holes, the rings of one fill. Each
// ring keeps its vertices with the first again at the end. As a geometry it
// is its first ring (ends, vertices, outline); its length is every ring's.
class CPan2DPolyPolygon : public IPan2DGeometry {
 public:
  // Rings of fewer than two points are kept empty; the others are closed.
  explicit CPan2DPolyPolygon(std::vector<std::vector<CPanPoint>> rings, uint16_t layer = 0, double thickness = 0);
  uint16_t GetType() const override { return PAN_GEOM_POLYPOLYGON; }
  IPan2DGeometry* CloneGeometry() const override { return new CPan2DPolyPolygon(*this); }
  CPanPoint GetStartPoint() const override { return GetVertex(0); }
  CPanPoint GetEndPoint() const override { return GetVertex(GetVertexCount() - 1); }
  uint16_t GetLayerIndex() const override { return m_layer; }
  double GetThickness() const override { return m_thickness; }
  double ComputeLength() const override;
  IPan2DOutline* GetOutline() const override;
  int GetVertexCount() const override { return GetNumPoint(0); }
  CPanPoint GetVertex(int index) const override { return GetPoint(0, index); }
  int GetNumPoly() const { return int(m_rings.size()); }
  // The points of ring poly (0 outside the set).
  int GetNumPoint(int poly) const;
  // Point i of ring poly (the origin outside it).
  CPanPoint GetPoint(int poly, int i) const;

 private:
  std::vector<std::vector<CPanPoint>> m_rings;
  uint16_t m_layer;
  double m_thickness;
};

// An arc (closed: a circle) counter-clockwise from the start angle through
// the sweep, angles in degrees; its filled form is a disc.
class CPan2DArc : public IPan2DGeometry {
 public:
  CPan2DArc(const CPanPoint& center, double radius, double start = 0, double sweep = 360, uint16_t layer = 0,
            double thickness = 0)
      : m_center(center), m_radius(radius), m_start(start), m_sweep(sweep), m_layer(layer), m_thickness(thickness) {}
  uint16_t GetType() const override { return PAN_GEOM_ARC; }
  IPan2DGeometry* CloneGeometry() const override { return new CPan2DArc(*this); }
  CPanPoint GetStartPoint() const override;
  CPanPoint GetEndPoint() const override;
  uint16_t GetLayerIndex() const override { return m_layer; }
  double GetThickness() const override { return m_thickness; }
  double ComputeLength() const override;
  IPan2DOutline* GetOutline() const override { return nullptr; }
  int GetVertexCount() const override { return 0; }
  CPanPoint GetVertex(int) const override { return {}; }
  bool IsClosed() const;
  double GetRadius() const { return m_radius; }
  CPanPoint GetCenter() const { return m_center; }
  double GetStartAngle() const { return m_start; }
  double GetSweepAngle() const { return m_sweep; }
  double GetEndAngle() const { return m_start + m_sweep; }
  // The arc is circular: both radii are the radius, the major axis runs
  // along x and the minor along y, each as long as the radius.
  double GetMinorRadius() const { return m_radius; }
  CPanPoint GetMajorAxis() const { return {m_radius, 0, 0}; }
  CPanPoint GetMinorAxis() const { return {0, m_radius, 0}; }
  // Points from the start to the end, at most stepRadians apart (a closed
  // arc ends where it started).
  std::vector<CPanPoint> Tessellate(double stepRadians) const;
  // How the area of an arc is closed: by its chord, or by the two radii
  // to its ends.
  enum FillMode { FILL_CHORD = 0, FILL_PIE = 1 };
  // The area between the arc and its closing (a closed arc: the disc).
  double ComputeArea(FillMode mode) const;

 private:
  CPanPoint m_center;
  double m_radius, m_start, m_sweep;
  uint16_t m_layer;
  double m_thickness;
};

// One walk over the geometries of one entity: the entity fills it on the
// first IVecEntity::GetNextGeometry and hands its geometries out in order;
// they stay valid while the pool keeps them.
class CPan2DGeomPool {
 public:
  const void* owner = nullptr;
  std::vector<std::shared_ptr<const IPan2DGeometry>> items;
  size_t next = 0;
  void Reset(const void* newOwner = nullptr) {
    owner = newOwner;
    items.clear();
    next = 0;
  }
  // The next of who's geometries whose type is among kinds; the pool takes
  // them from the list when it last walked another entity.
  template <class List>
  const IPan2DGeometry* Next(const void* who, const List& geometries, uint16_t kinds) {
    if (owner != who) {
      Reset(who);
      for (const auto& g : geometries)
        if (g->GetType() & kinds) items.push_back(g);
    }
    return next < items.size() ? items[next++].get() : nullptr;
  }
};

// Geometry helpers of the engine library.
namespace PanGeom {
// Distance from p to the segment a-b in the plane (z ignored), and the
// nearest point of the segment.
double DistanceToSegment(const CPanPoint& p, const CPanPoint& a, const CPanPoint& b, CPanPoint* nearest = nullptr);
}
