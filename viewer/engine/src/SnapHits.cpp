// The hits record of 2D hit tests and the choice of one hit.
#include "SnapHits.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr double kFar = 3.4028234663852886e38;

double PlaneDistance(const CPanPoint& a, const CPanPoint& b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

}  // namespace

void C2DSnapHitsInfo::AddHit(uint16_t kind, const CPanPoint& point, const IPan2DGeometryPtr& geometry,
                             const IVecEntityPtr& entity) {
  m_kinds.push_back(kind);
  m_points.push_back(point);
  m_geometries.push_back(geometry);
  m_entities.push_back(entity);
}

void C2DSnapHitsInfo::Clear() {
  m_kinds.clear();
  m_points.clear();
  m_geometries.clear();
  m_entities.clear();
}

bool C2DSnapHitsInfo::GetFirstHit(uint16_t& kind, CPanPoint& point, IPan2DGeometryPtr& geometry,
                                  IVecEntityPtr& entity) const {
  if (m_points.empty()) return false;
  kind = m_kinds[0];
  point = m_points[0];
  geometry = m_geometries[0];
  entity = m_entities[0];
  return true;
}

bool C2DSnapHitsInfo::GetNearestEntityHit(const CPanPoint& p, uint16_t& kind, CPanPoint& hit,
                                          IVecEntityPtr& entity) const {
  double best = kFar;
  int chosen = -1;
  for (size_t i = 0; i < m_points.size(); ++i) {
    double d = PlaneDistance(m_points[i], p);
    if (d < best) best = d, chosen = int(i);
  }
  if (chosen < 0) return false;
  kind = m_kinds[size_t(chosen)];
  hit = m_points[size_t(chosen)];
  entity = m_entities[size_t(chosen)];
  return true;
}

bool C2DSnapHitsInfo::GetNearestHit(const CPanPoint& p, uint16_t& kind, CPanPoint& hit, IVecEntityPtr& entity,
                                    IPan2DGeometryPtr& geometry, bool polygonsOnly) const {
  double best = kFar;
  int chosen = -1;
  for (size_t i = 0; i < m_points.size(); ++i) {
    double d = PlaneDistance(m_points[i], p);
    if (!(d < best)) continue;
    const IPan2DGeometry* g = m_geometries[i].get();
    uint16_t bits = g ? g->GetType() : 0;
    if (bits & (IPan2DGeometry::PAN_GEOM_RECTANGLE | IPan2DGeometry::PAN_GEOM_POLY)) {
      std::unique_ptr<IPan2DOutline> outline(g->GetOutline());
      if (outline && outline->HasSegments()) {
        int s = outline->FindSegment(m_points[i]);
        if (s >= 0) {
          const CPanPoint p0 = outline->GetVertex(s), p1 = outline->GetVertex(s + 1), h = m_points[i];
          CPanPoint v1(p1.y - p0.y, p0.x - p1.x, p0.z), v2(p0.x - h.x, p0.y - h.y, p0.z);
          if (v1.mult(v2).Norm() > best) continue;
        }
      }
    }
    if (bits & IPan2DGeometry::PAN_GEOM_POLY) {
      std::unique_ptr<IPan2DOutline> outline(g->GetOutline());
      if (outline && !outline->IsClosed() && polygonsOnly) continue;
    }
    best = d;
    chosen = int(i);
  }
  if (chosen < 0) return false;
  kind = m_kinds[size_t(chosen)];
  hit = m_points[size_t(chosen)];
  entity = m_entities[size_t(chosen)];
  geometry = m_geometries[size_t(chosen)];
  return true;
}

bool C2DSnapHitsInfo::FindNearestHit(const CPanPoint& p, uint16_t& kind, CPanPoint& hit, IVecEntityPtr& entity,
                                     bool otherKinds, const std::vector<std::string>* typeFilter) const {
  double best = kFar;
  int chosen = -1;
  for (size_t i = 0; i < m_points.size(); ++i) {
    bool isDefault = m_kinds[i] == IVec2DSnap::PAN_SNAP_DEFAULT;
    if (isDefault == otherKinds) continue;
    if (typeFilter && m_entities[i] &&
        std::find(typeFilter->begin(), typeFilter->end(), m_entities[i]->GetTypeName()) == typeFilter->end())
      continue;
    double d = PlaneDistance(m_points[i], p);
    if (d < best) best = d, chosen = int(i);
  }
  if (chosen < 0) return false;
  kind = m_kinds[size_t(chosen)];
  hit = m_points[size_t(chosen)];
  entity = m_entities[size_t(chosen)];
  return true;
}
