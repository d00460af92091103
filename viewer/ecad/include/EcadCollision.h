// The collision request of the clearance rules: the entity sets and the
// distance the engine searches with, and the turning of each pair it finds
// into a clearance or short-circuit record.
#pragma once

#include <string>
#include <vector>

#include <viewcore/collision2d.h>
#include <viewcore/vecentity.h>

#include "EntitySet.h"

class CDesignErrorRepository;

class CEcadCollisionDetection : public IVec2DCollisionDetectionRequest {
 public:
  CEcadCollisionDetection();
  ~CEcadCollisionDetection() override;

  IVecEntitySet* GetFirstSet() override { return &m_first; }
  IVecEntitySet* GetSecondSet() override { return m_nSelfMode ? &m_first : &m_second; }
  bool UseOutlines() override { return true; }
  bool ReportTouching() override { return true; }
  double GetSearchDistance() override { return m_dSearchDistance; }
  bool GetNetAttribute(std::string& name) override;
  bool StopAtFirstHit() override { return false; }
  bool SkipSameNet() override { return true; }
  bool OnCollision(IVec2DCollisionHit& hit) override;
  bool KeepGoing(int done, int total, int phase) override;

  // A new pass: empty sets, no distances, no short circuit pending, mode 1.
  void Reset();
  void SetDistance(double d);
  // Three limits (engine coordinates); the search distance is the largest.
  void SetClearances(double padToPad, double padToTrace, double traceToTrace);
  void AddToFirstSet(const CVecEntityList& list);
  void AddToSecondSet(const CVecEntityList& list);
  void SetLayerNames(const std::vector<std::string>& names) { m_layerNames = names; }
  void SetRepository(CDesignErrorRepository* repository) { m_pRepository = repository; }

  bool AreOnDifferentNets(const IVecEntityPtr& a, const IVecEntityPtr& b) const;
  // The violation kind of a pair by the two type names.
  int ClassifyPair(const std::string& type1, const std::string& type2, int shortCircuit) const;

  int m_nShortCircuitCheck = 0;  // touching pairs are tested for different nets
  int m_nSelfMode = 0;           // the first set is tested against itself
  int GetMode() const { return m_nMode; }

 private:
  double m_dDistance = -1;  // of the current hit
  int m_nMode = 1;          // 1 one distance, 0 three limits
  double m_dPadToPad = -1, m_dPadToTrace = -1, m_dTraceToTrace = -1;
  double m_dSearchDistance = -1;
  CPan2DEntitySet m_first, m_second;
  CDesignErrorRepository* m_pRepository = nullptr;
  std::vector<std::string> m_layerNames;
};
