// Requests of the ECAD entity interfaces that tests send the engine: a snap
// request keeping every hit, a type-only entity set and a collision
// request keeping every pair it hears of.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "viewcore/collision2d.h"
#include "viewcore/ecadkeys.h"
#include "viewcore/vecshow.h"

namespace ctlbase::test {

// A snap request that keeps every hit it is given.
class Snap : public IVec2DEntitySnap {
 public:
  struct Hit {
    uint16_t kind;
    CPanPoint at;
    std::string type;
    uint16_t geometry;
  };
  CPanPoint point;
  double tolerance = 1;
  uint16_t snaps = PAN_SNAP_DEFAULT | PAN_SNAP_CENTER | PAN_SNAP_MIDDLE | PAN_SNAP_END;
  uint16_t kinds = IPan2DGeometry::PAN_GEOM_ALL;
  std::vector<std::string> types;  // empty: every type
  std::vector<Hit> hits;

  CPanPoint GetPoint() override { return point; }
  uint32_t GetTolerance(double& x, double& y) override {
    x = y = tolerance;
    return 0;
  }
  uint16_t GetSnapKinds() override { return snaps; }
  uint16_t GetGeometryKinds() override { return kinds; }
  double GetSnapValueA() override { return 0; }
  double GetSnapValueB() override { return 0; }
  bool AddHit(uint16_t kind, const CPanPoint& at, IPan2DGeometryPtr g, IVecEntityPtr e) override {
    hits.push_back({kind, at, e ? e->GetTypeName() : "", g ? g->GetType() : uint16_t(0)});
    return true;
  }
  int GetTypeCount() override { return types.empty() ? -1 : int(types.size()); }
  bool GetType(int i, std::string& type) override {
    if (i < 0 || size_t(i) >= types.size()) return false;
    type = types[size_t(i)];
    return true;
  }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return true; }
};

// A type-only entity set.
struct AllOf : IVecEntitySet {
  std::string type;
  explicit AllOf(std::string t) : type(std::move(t)) {}
  int GetTypeCount() override { return 1; }
  bool GetType(int, std::string& t) override {
    t = type;
    return true;
  }
  int GetFilterCount(const std::string&) override { return -1; }
  bool GetFilter(int, const std::string&, boost::any&) override { return false; }
};

// A collision request that keeps every pair it hears of as
// "name1|name2 layer gap".
struct Collisions : IVec2DCollisionDetectionRequest {
  AllOf first, second;
  bool self = true;
  double distance = 0;
  std::vector<std::string> pairs;
  Collisions(const char* a, const char* b) : first(a), second(b) {}
  IVecEntitySet* GetFirstSet() override { return &first; }
  IVecEntitySet* GetSecondSet() override { return self ? &first : &second; }
  bool UseOutlines() override { return true; }
  bool ReportTouching() override { return true; }
  double GetSearchDistance() override { return distance; }
  bool GetNetAttribute(std::string& name) override {
    name = ECAD_ENTITY_TYPE_NET;
    return true;
  }
  bool StopAtFirstHit() override { return false; }
  bool SkipSameNet() override { return true; }
  bool OnCollision(IVec2DCollisionHit& hit) override {
    char gap[32];
    std::snprintf(gap, sizeof gap, "%.3f", hit.GetDistance());
    pairs.push_back(hit.GetEntity1()->GetName() + "|" + hit.GetEntity2()->GetName() + " " +
                    std::to_string(hit.GetLayer()->GetLayerIndex()) + " " + gap);
    return true;
  }
  bool KeepGoing(int, int, int) override { return true; }
};

}  // namespace ctlbase::test
