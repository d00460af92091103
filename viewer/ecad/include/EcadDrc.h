// The design-rule check engine: the active limits, the test groups run in
// their fixed order, and which ticked rules were really tested.
#pragma once

#include <set>
#include <string>
#include <vector>

#include <viewcore/vecentity.h>

class CEntityAccess;
class CDesignErrorRepository;
class CEcadAttrBasedTest;
class CEcadGeoBasedTest;
class CEcadCollisionDetection;

// How a run ended.
enum EDrcOutcome {
  DRC_OUTCOME_NOTRUN,    // nothing run yet
  DRC_OUTCOME_COMPLETE,  // every group ran to its end
  DRC_OUTCOME_STOPPED,   // stopped by the user (or the collector refused to go on)
  DRC_OUTCOME_LIMIT,     // the violation limit was reached
};

class CEcadDrcChecker {
 public:
  CEcadDrcChecker(CDesignErrorRepository* repository, CEntityAccess* access);
  ~CEcadDrcChecker();
  CEcadDrcChecker(const CEcadDrcChecker&) = delete;
  CEcadDrcChecker& operator=(const CEcadDrcChecker&) = delete;

  // Every limit -1, every switch 0.
  void ResetSettings();
  void SetMaxViolations(int n);

  // The geometry, attribute, empty-net and unrouted groups; false when the
  // run ended early (stop or limit): a stopped run never answers true.
  bool Run();
  // The clearance group; false when it ended early or its rules could not be
  // tested (no entity access, no scale): GetUncheckedRules tells which.
  bool RunClearanceTests();

  EDrcOutcome GetOutcome() const { return m_outcome; }
  // Rules (1 to 19) that are switched on but were not tested to the end.
  std::vector<int> GetUncheckedRules() const;
  bool IsRuleActive(int id) const;

  std::vector<std::string> m_layerNames;
  int m_nMaxViolations = 0;
  int m_nClearanceGroup = 0;
  double MinClearancePadToPad, MinClearancePadToTrace, MinClearanceTraceToTrace, MinClearanceCompToComp;
  int m_nAttributeGroup = 0;
  double MinDrillHoleSize, MaxDrillHoleSize;
  int MaxViaCount;
  int m_nGeometryGroup = 0;
  double MinRouteWidth, MaxRouteWidth, MinRouteLength, MaxRouteLength, MinPadDia, AcuteAngle, MinAnnularRing;
  int EmptyNets, ShortCircuit, UnconnectedPin, UnRoutedTraces, SingleConnection;

 private:
  bool RunGeometryTests();
  bool RunAttributeTests();
  bool CountViasPerNet();
  bool RunEmptyNetTest();
  bool RunUnroutedTest();
  bool CheckClearances();
  void CheckClearanceBetween(const std::string& kindA, const std::string& kindB, bool twoSets);
  void SelectClearanceEntities(const std::string& kind);
  bool CheckClearanceWithin(const std::string& kind, double distance, int rule);
  void ListKind(CVecEntityList& list, const std::string& kind);
  // Gate of a group: the keep-going query, which also notes a stop.
  bool Gate();
  void Ended();
  void MarkChecked(std::initializer_list<int> rules);

  CEntityAccess* m_pAccess;
  CDesignErrorRepository* m_pRepository;
  CEcadAttrBasedTest* m_pAttrTest = nullptr;
  CEcadGeoBasedTest* m_pGeoTest = nullptr;
  CEcadCollisionDetection* m_pCollision = nullptr;
  EDrcOutcome m_outcome = DRC_OUTCOME_NOTRUN;
  std::set<int> m_checked;
};

// What the dialog says when a run is over: "No errors found" only when
// every switched-on rule was tested and nothing was found.
std::string DrcOutcomeText(const CEcadDrcChecker& checker, const CDesignErrorRepository& repository);

// The pseudo kind that stands for the pins and then the vias of a design.
inline constexpr char DRC_KIND_PAD[] = "Pad";
