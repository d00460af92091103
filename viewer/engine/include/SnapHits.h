// 2D hit tests: the record of the hits the engine reports (snap kinds,
// points, geometries and entities in four parallel lists) with the ways of
// choosing one, and the snap request that fills it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "viewcore/vecshow.h"

class C2DSnapHitsInfo {
 public:
  virtual ~C2DSnapHitsInfo() = default;

  void AddHit(uint16_t kind, const CPanPoint& point, const IPan2DGeometryPtr& geometry, const IVecEntityPtr& entity);
  void Clear();
  int GetCount() const { return int(m_points.size()); }

  bool GetFirstHit(uint16_t& kind, CPanPoint& point, IPan2DGeometryPtr& geometry, IVecEntityPtr& entity) const;
  // The nearest hit in the plane; among equally near ones the first.
  bool GetNearestEntityHit(const CPanPoint& p, uint16_t& kind, CPanPoint& hit, IVecEntityPtr& entity) const;
  // The nearest hit whose outline segment passes the distance test; with the
  // polygon flag, hits on open outlines are passed over.
  bool GetNearestHit(const CPanPoint& p, uint16_t& kind, CPanPoint& hit, IVecEntityPtr& entity,
                     IPan2DGeometryPtr& geometry, bool polygonsOnly) const;
  // The nearest default-kind hit (other kinds with the flag) whose entity,
  // when it has one, is of a type of the filter.
  bool FindNearestHit(const CPanPoint& p, uint16_t& kind, CPanPoint& hit, IVecEntityPtr& entity, bool otherKinds,
                      const std::vector<std::string>* typeFilter) const;

  const std::vector<uint16_t>& GetKinds() const { return m_kinds; }
  const std::vector<CPanPoint>& GetPoints() const { return m_points; }
  const std::vector<IPan2DGeometryPtr>& GetGeometries() const { return m_geometries; }
  const std::vector<IVecEntityPtr>& GetEntities() const { return m_entities; }

 private:
  std::vector<uint16_t> m_kinds;
  std::vector<CPanPoint> m_points;
  std::vector<IPan2DGeometryPtr> m_geometries;
  std::vector<IVecEntityPtr> m_entities;
};

class CVec2DSnap : public IVec2DEntitySnap {
 public:
  CVec2DSnap(C2DSnapHitsInfo* hits, const CPanPoint& point, double tolX, double tolY, uint32_t flags,
             uint16_t snapKinds, uint16_t geometryKinds, const std::vector<std::string>* typeFilter, double b,
             double a)
      : m_pHits(hits), m_point(point), m_tolX(tolX), m_tolY(tolY), m_flags(flags), m_snapKinds(snapKinds),
        m_geometryKinds(geometryKinds), m_pTypeFilter(typeFilter), m_a(a), m_b(b) {}

  CPanPoint GetPoint() override { return m_point; }
  uint32_t GetTolerance(double& x, double& y) override {
    x = m_tolX;
    y = m_tolY;
    return m_flags;
  }
  uint16_t GetSnapKinds() override { return m_snapKinds; }
  uint16_t GetGeometryKinds() override { return m_geometryKinds; }
  double GetSnapValueA() override { return m_a; }
  double GetSnapValueB() override { return m_b; }
  bool AddHit(uint16_t kind, const CPanPoint& point, IPan2DGeometryPtr geometry, IVecEntityPtr entity) override {
    m_pHits->AddHit(kind, point, geometry, entity);
    return true;
  }

  int GetTypeCount() override { return m_pTypeFilter ? int(m_pTypeFilter->size()) : -1; }
  bool GetType(int index, std::string& type) override {
    if (!m_pTypeFilter || index < 0 || size_t(index) >= m_pTypeFilter->size()) return false;
    type = (*m_pTypeFilter)[size_t(index)];
    return true;
  }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }

 private:
  C2DSnapHitsInfo* m_pHits;
  CPanPoint m_point;
  double m_tolX, m_tolY;
  uint32_t m_flags;
  uint16_t m_snapKinds, m_geometryKinds;
  const std::vector<std::string>* m_pTypeFilter;
  double m_a, m_b;
};
