// The design-rule check engine: groups in their order, the via count per
// net, empty nets, unrouted traces and the clearance passes.
#include "EcadDrc.h"

#include <map>

#include <viewcore/ecadkeys.h>

#include "DesignError.h"
#include "DesignErrorRepository.h"
#include "DrcAccess.h"
#include "EcadAttrTest.h"
#include "EcadCollision.h"
#include "EcadDrcRules.h"
#include "EcadGeoTest.h"

// Runs the selected rules and keeps two results: the outcome of the run and the set of rules that
// were really checked. Run takes the geometry, attribute, empty-net and unrouted groups in turn;
// RunClearanceTests is a separate entry that carries on from the outcome Run left. Each group
// writes its violations to the shared repository, whose KeepGoing also tells when to stop.
// DrcOutcomeText combines outcome, violation count and unchecked rules into one message.
CEcadDrcChecker::CEcadDrcChecker(CDesignErrorRepository* repository, CEntityAccess* access)
    : m_pAccess(access), m_pRepository(repository) {
  ResetSettings();
}

CEcadDrcChecker::~CEcadDrcChecker() {
  delete m_pAttrTest;
  delete m_pCollision;
  delete m_pGeoTest;
}

void CEcadDrcChecker::ResetSettings() {
  m_nClearanceGroup = m_nAttributeGroup = m_nGeometryGroup = 0;
  // For limits -1 means off, since 0 is a usable value; the switches further down use 0 for off.
  MinClearancePadToPad = MinClearancePadToTrace = MinClearanceTraceToTrace = MinClearanceCompToComp = -1;
  MinDrillHoleSize = MaxDrillHoleSize = -1;
  MaxViaCount = -1;
  MinRouteWidth = MaxRouteWidth = MinRouteLength = MaxRouteLength = MinPadDia = AcuteAngle = MinAnnularRing = -1;
  EmptyNets = ShortCircuit = UnconnectedPin = UnRoutedTraces = SingleConnection = 0;
}

void CEcadDrcChecker::SetMaxViolations(int n) {
  m_nMaxViolations = n;
  if (m_pRepository) m_pRepository->SetLimit(n);
}

bool CEcadDrcChecker::IsRuleActive(int id) const {
  switch (id) {
    // ShortCircuit alone makes the first three rules active, matching RunClearanceTests, which
    // then gives their unset limits the value 0.
    case 1: return m_nClearanceGroup && (MinClearancePadToPad != -1 || ShortCircuit);
    case 2: return m_nClearanceGroup && (MinClearancePadToTrace != -1 || ShortCircuit);
    case 3: return m_nClearanceGroup && (MinClearanceTraceToTrace != -1 || ShortCircuit);
    case 4: return m_nClearanceGroup && MinClearanceCompToComp != -1;
    case 5: return m_nGeometryGroup && MinAnnularRing != -1;
    case 6: return m_nGeometryGroup && MinPadDia != -1;
    case 7: return m_nAttributeGroup && MaxViaCount != -1;
    case 8: return m_nGeometryGroup && AcuteAngle != -1;
    case 9: return m_nAttributeGroup && MinDrillHoleSize != -1;
    case 10: return m_nAttributeGroup && MaxDrillHoleSize != -1;
    case 11: return m_nGeometryGroup && MinRouteWidth != -1;
    case 12: return m_nGeometryGroup && MaxRouteWidth != -1;
    case 13: return m_nGeometryGroup && MinRouteLength != -1;
    case 14: return m_nGeometryGroup && MaxRouteLength != -1;
    // Empty nets and unrouted traces are groups of their own, so no group switch is combined with
    // them.
    case 15: return EmptyNets != 0;
    case 16: return UnRoutedTraces != 0;
    case 17: return m_nGeometryGroup && SingleConnection;
    case 18: return m_nClearanceGroup && ShortCircuit;
    case 19: return m_nAttributeGroup && UnconnectedPin;
    default: return false;
  }
}

std::vector<int> CEcadDrcChecker::GetUncheckedRules() const {
  std::vector<int> out;
  // Only active rules are listed. MarkChecked may therefore be given a whole group, including
  // rules whose limit is off.
  for (int id = 1; id <= DRC_RULE_COUNT; ++id)
    if (IsRuleActive(id) && !m_checked.count(id)) out.push_back(id);
  return out;
}

void CEcadDrcChecker::MarkChecked(std::initializer_list<int> rules) { m_checked.insert(rules.begin(), rules.end()); }

void CEcadDrcChecker::Ended() {
  // The first ending stays: a later call cannot turn a stop into a limit or the reverse.
  if (m_outcome == DRC_OUTCOME_STOPPED || m_outcome == DRC_OUTCOME_LIMIT) return;
  // A collector that used up its limit says so; anything else is a stop.
  m_outcome = m_pRepository && m_pRepository->GetRemaining() <= 0 && m_pRepository->GetMaximum() > 0
                  ? DRC_OUTCOME_LIMIT
                  : DRC_OUTCOME_STOPPED;
}

bool CEcadDrcChecker::Gate() {
  if (m_pRepository && m_pRepository->KeepGoing()) return true;
  Ended();
  return false;
}

bool CEcadDrcChecker::Run() {
  m_outcome = DRC_OUTCOME_NOTRUN;
  struct Group {
    int on;
    bool (CEcadDrcChecker::*run)();
    std::initializer_list<int> rules;
  } groups[] = {
      {m_nGeometryGroup, &CEcadDrcChecker::RunGeometryTests, {5, 6, 8, 11, 12, 13, 14, 17}},
      {m_nAttributeGroup, &CEcadDrcChecker::RunAttributeTests, {7, 9, 10, 19}},
      {EmptyNets, &CEcadDrcChecker::RunEmptyNetTest, {15}},
      {UnRoutedTraces, &CEcadDrcChecker::RunUnroutedTest, {16}},
  };
  for (const Group& g : groups) {
    // A stop between two groups ends the run as stopped: the groups after
    // it neither run nor count as passed.
    if (!Gate()) return false;
    if (!g.on) continue;
    // A group that returns false leaves its rules unmarked, so GetUncheckedRules names the active
    // ones even if part of the group had been examined.
    if (!(this->*g.run)()) {
      Ended();
      return false;
    }
    MarkChecked(g.rules);
  }
  m_outcome = DRC_OUTCOME_COMPLETE;
  return true;
}

bool CEcadDrcChecker::RunGeometryTests() {
  // The test object is created once and reused, so all settings are copied again on each run to
  // pick up changes.
  if (!m_pGeoTest) m_pGeoTest = new CEcadGeoBasedTest(m_pAccess, m_pRepository);
  if (!m_pGeoTest || !m_pRepository) return false;
  m_pGeoTest->m_dMinRouteWidth = MinRouteWidth;
  m_pGeoTest->m_dMaxRouteWidth = MaxRouteWidth;
  m_pGeoTest->m_dMinRouteLength = MinRouteLength;
  m_pGeoTest->m_dMaxRouteLength = MaxRouteLength;
  m_pGeoTest->m_dAcuteAngle = AcuteAngle;
  m_pGeoTest->m_dMinAnnularRing = MinAnnularRing;
  m_pGeoTest->m_dMinPadDia = MinPadDia;
  m_pGeoTest->m_nSingleConnection = SingleConnection;
  // The trace tests end a stopped walk with success; the stop still ends the run.
  return m_pGeoTest->Run() != 0 && m_pRepository->IsRunning();
}

bool CEcadDrcChecker::RunAttributeTests() {
  if (!m_pAttrTest) m_pAttrTest = new CEcadAttrBasedTest(m_pAccess, m_pRepository);
  if (!m_pAttrTest || !m_pRepository) return false;
  m_pAttrTest->SetDrillLimits(MinDrillHoleSize, MaxDrillHoleSize);
  // Off by default, because the attribute test may count vias only when the design stores counts;
  // otherwise CountViasPerNet does the work and a second check would not apply.
  m_pAttrTest->SetMaxViaCount(-1);
  if (MaxViaCount != -1) {
    CVecEntityList carriers;
    drc::ListByAttribute(m_pAccess, carriers, ECAD_ATTRIB_VIACOUNT, "", true);
    if (!carriers.empty()) m_pAttrTest->SetMaxViaCount(MaxViaCount);
    else if (!CountViasPerNet()) return false;
  }
  m_pAttrTest->SetUnconnectedPinCheck(UnconnectedPin ? 1 : 0);
  return m_pAttrTest->Run();
}

bool CEcadDrcChecker::CountViasPerNet() {
  CVecEntityList vias;
  drc::ListByType(m_pAccess, vias, ECAD_ENTITY_TYPE_VIA);
  std::map<std::string, int> counts;
  for (const IVecEntityPtr& v : vias) {
    std::string net;
    // Vias without a net name belong to no count and are skipped.
    if (drc::AttributeText(v, ECAD_ENTITY_TYPE_NET, net) && !net.empty()) ++counts[net];
  }
  for (const auto& [name, count] : counts) {
    // The limit itself is allowed: with MaxViaCount 10, a net with 10 vias passes and one with 11
    // is reported with the value 11.
    if (count <= MaxViaCount) continue;
    IVecEntityPtr net = drc::FindByName(m_pAccess, ECAD_ENTITY_TYPE_NET, name);
    if (!m_pRepository->AddError(new CAttrBasedError(net, DRC_MAX_VIA_COUNT, double(count)), true)) return false;
  }
  return true;
}

bool CEcadDrcChecker::RunEmptyNetTest() {
  if (!m_pRepository) return false;
  CVecEntityList nets, members;
  drc::ListByType(m_pAccess, nets, ECAD_ENTITY_TYPE_NET);
  drc::ListByAttribute(m_pAccess, members, ECAD_ENTITY_TYPE_NET, "", false);
  // A net counts as empty when no member entity carries its name as net text. If the members name
  // only GND, then a net VCC is reported and GND is not.
  std::set<std::string> used;
  for (const IVecEntityPtr& m : members) {
    std::string name;
    if (drc::AttributeText(m, ECAD_ENTITY_TYPE_NET, name) && !name.empty()) used.insert(name);
  }
  for (const IVecEntityPtr& n : nets)
    if (n && !used.count(n->GetName()) && !m_pRepository->AddError(new CEmptyNetError(n), true)) return false;
  return true;
}

bool CEcadDrcChecker::RunUnroutedTest() {
  if (!m_pRepository) return false;
  CVecEntityList rats;
  drc::ListByType(m_pAccess, rats, ECAD_ENTITY_TYPE_RATSNEST);
  // Each ratsnest entity stands for a connection still to be routed, so its mere presence is the
  // violation; there is no measured value, hence -1.
  for (const IVecEntityPtr& r : rats)
    if (!m_pRepository->AddError(new CGeometryBasedError(r, DRC_UNROUTED_TRACE, -1.0), true)) return false;
  return true;
}

// ---- Clearances --------------------------------------------------------------

bool CEcadDrcChecker::RunClearanceTests() {
  // Read ahead of the group test, so the layer names are gathered even when the clearance group is
  // off. The collision object looks names up by position, so the list order matters.
  if (m_pAccess) {
    CVecEntityList layers;
    drc::ListByType(m_pAccess, layers, DOLV_ENTITY_TYPE_LAYER);
    for (const IVecEntityPtr& l : layers)
      if (l) m_layerNames.push_back(l->GetName());
  }
  if (!m_nClearanceGroup) return true;
  // A short circuit shows up only as a hit of a clearance search, so unset limits become 0, which
  // still finds touching pairs. All three limits are then set and CheckClearances takes its
  // combined pass.
  if (ShortCircuit) {
    if (MinClearancePadToPad == -1) MinClearancePadToPad = 0;
    if (MinClearancePadToTrace == -1) MinClearancePadToTrace = 0;
    if (MinClearanceTraceToTrace == -1) MinClearanceTraceToTrace = 0;
  }
  if (!CheckClearances()) {
    // False can also come without a stop, for example without a repository; the outcome is changed
    // only when the repository has stopped running.
    if (m_pRepository && !m_pRepository->IsRunning()) Ended();
    return false;
  }
  // Only a run that had no outcome yet becomes complete; a stop or limit left by Run is kept.
  if (m_outcome == DRC_OUTCOME_NOTRUN) m_outcome = DRC_OUTCOME_COMPLETE;
  // Rules that could not be measured (no access, no scale) answer false too.
  for (int id : {1, 2, 3, 4, 18})
    if (IsRuleActive(id) && !m_checked.count(id)) return false;
  return true;
}

void CEcadDrcChecker::ListKind(CVecEntityList& list, const std::string& kind) {
  // Pads are pins and vias together; both queries go into the same list, which relies on the
  // second one adding to it.
  if (kind == DRC_KIND_PAD) {
    drc::ListByType(m_pAccess, list, ECAD_ENTITY_TYPE_PIN);
    drc::ListByType(m_pAccess, list, ECAD_ENTITY_TYPE_VIA);
  } else {
    drc::ListByType(m_pAccess, list, kind);
  }
}

bool CEcadDrcChecker::CheckClearances() {
  // Without entity access or a scale nothing can be measured: the rules stay
  // unchecked (the answer true keeps a finished run from looking stopped).
  if (!m_pAccess) return true;
  drc::DocFrame frame;
  frame.Read(m_pAccess);
  if (!(frame.scale.x > 0 && frame.scale.y > 0)) return true;
  // Limits are in document units and the search works in engine units, so they are multiplied by
  // the scale: 0.2 at a scale of 1000 searches at 200. The x scale serves both axes.
  const double sx = frame.scale.x;
  delete m_pCollision;
  m_pCollision = new CEcadCollisionDetection();
  if (!m_pRepository) return false;
  m_pCollision->SetLayerNames(m_layerNames);
  m_pCollision->SetRepository(m_pRepository);
  // These settings outlast the Reset at the start of each pass, so they are made once here.
  m_pCollision->m_nShortCircuitCheck = ShortCircuit ? 1 : 0;
  CVecEntityList probe;
  drc::ListByType(m_pAccess, probe, ECAD_ENTITY_TYPE_TRACESEG);
  // Trace segments are preferred; whole traces are used only when the design lists no segments.
  const std::string trace = probe.empty() ? ECAD_ENTITY_TYPE_TRACE : ECAD_ENTITY_TYPE_TRACESEG;

  // With all three limits set, traces and pads go into one set and a single run covers the three
  // pair kinds, each held to its own limit in OnCollision.
  if (MinClearancePadToPad != -1 && MinClearancePadToTrace != -1 && MinClearanceTraceToTrace != -1) {
    m_pCollision->Reset();
    m_pCollision->SetClearances(MinClearancePadToPad * sx, MinClearancePadToTrace * sx, MinClearanceTraceToTrace * sx);
    CheckClearanceBetween(trace, DRC_KIND_PAD, false);
    drc::RunCollisionDetection(m_pAccess, m_pCollision);
    // The run itself returns nothing, so a stop or a used-up limit is learned from the repository.
    // It is asked before marking, so an interrupted pass does not count as checked.
    if (!m_pRepository->KeepGoing()) return false;
    MarkChecked({1, 2, 3});
    if (ShortCircuit) MarkChecked({18});
  } else {
    // With some limits off, each remaining rule gets its own pass with its own distance, so no
    // hits are collected for pairs nobody asked about.
    if (MinClearancePadToPad != -1 && !CheckClearanceWithin(DRC_KIND_PAD, MinClearancePadToPad, 1)) return false;
    if (MinClearancePadToTrace != -1) {
      m_pCollision->Reset();
      m_pCollision->SetDistance(MinClearancePadToTrace * sx);
      CheckClearanceBetween(trace, DRC_KIND_PAD, true);
      drc::RunCollisionDetection(m_pAccess, m_pCollision);
      if (!m_pRepository->KeepGoing()) return false;
      MarkChecked({2});
    }
    if (MinClearanceTraceToTrace != -1 && !CheckClearanceWithin(trace, MinClearanceTraceToTrace, 3)) return false;
  }
  // Called even when the component limit is -1; it then searches nothing and just answers whether
  // the check may go on.
  return CheckClearanceWithin(ECAD_ENTITY_TYPE_COMPINST, MinClearanceCompToComp, 4);
}

bool CEcadDrcChecker::CheckClearanceWithin(const std::string& kind, double distance, int rule) {
  // Clears the sets and distances of the preceding pass, which would otherwise mix into this one.
  m_pCollision->Reset();
  if (!m_pAccess) return true;
  if (distance != -1) {
    drc::DocFrame frame;
    frame.Read(m_pAccess);
    if (frame.scale.x > 0 && frame.scale.y > 0) {
      m_pCollision->SetDistance(distance * frame.scale.x);
      SelectClearanceEntities(kind);
      drc::RunCollisionDetection(m_pAccess, m_pCollision);
      if (!m_pRepository->KeepGoing()) return false;
      MarkChecked({rule});
      return true;
    }
  }
  return m_pRepository->KeepGoing();
}

void CEcadDrcChecker::SelectClearanceEntities(const std::string& kind) {
  CVecEntityList list;
  ListKind(list, kind);
  m_pCollision->AddToFirstSet(list);
  m_pCollision->m_nSelfMode = 1;
}

// With twoSets the kinds are kept apart, for the rule that concerns only pairs across them.
// Otherwise both share the first set in self mode, so pairs within a kind are found too.
// AddToSecondSet turns self mode off by itself.
void CEcadDrcChecker::CheckClearanceBetween(const std::string& kindA, const std::string& kindB, bool twoSets) {
  CVecEntityList a, b;
  ListKind(a, kindA);
  m_pCollision->AddToFirstSet(a);
  ListKind(b, kindB);
  if (twoSets) {
    m_pCollision->AddToSecondSet(b);
  } else {
    m_pCollision->AddToFirstSet(b);
    m_pCollision->m_nSelfMode = 1;
  }
}

std::string DrcOutcomeText(const CEcadDrcChecker& checker, const CDesignErrorRepository& repository) {
  const int found = repository.GetFoundCount();
  std::string s;
  switch (checker.GetOutcome()) {
    case DRC_OUTCOME_STOPPED: s = "Check stopped: " + std::to_string(found) + " violation(s) found so far."; break;
    case DRC_OUTCOME_LIMIT:
      s = "Check ended at the limit of " + std::to_string(repository.GetMaximum()) + " violations.";
      break;
    case DRC_OUTCOME_NOTRUN: s = "Not checked."; break;
    case DRC_OUTCOME_COMPLETE:
      // A complete run without violations leaves the text empty, so that either the unchecked
      // rules or the final "No errors found" fills it.
      s = found ? std::to_string(found) + " violation(s) found." : std::string();
      break;
  }
  std::vector<int> unchecked = checker.GetUncheckedRules();
  // Added whatever the outcome, so a complete run with an unmeasured rule is not presented as free
  // of errors.
  if (!unchecked.empty()) {
    if (!s.empty()) s += "\n";
    s += "Not checked:";
    // Rule ids start at 1 and the table at 0. Unchecked rules 1 and 4 give "Not checked: Min.
    // Clearance (Pad -> Pad), Min. Clearance (Comp -> Comp)".
    for (size_t i = 0; i < unchecked.size(); ++i)
      s += std::string(i ? ", " : " ") + g_drcRules[unchecked[i] - 1].description;
  }
  return s.empty() ? "No errors found" : s;
}
