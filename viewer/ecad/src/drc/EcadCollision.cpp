// The collision request of the clearance rules.
#include "EcadCollision.h"

#include <algorithm>

#include <viewcore/ecadkeys.h>

#include "DesignError.h"
#include "DesignErrorRepository.h"

// ---- Request -----------------------------------------------------------------

namespace {

// Holds the two entity sets and the distances of a collision run, and receives the hits. The
// caller uses Reset, then SetDistance or SetClearances, then fills the sets and starts the run.
// OnCollision classifies each hit by the types of its pair, drops those that keep their own
// clearance, and stores the others as CClearanceError records. The mode set by the distance call
// decides whether that filter applies.
bool IsTrace(const std::string& t) { return t == ECAD_ENTITY_TYPE_TRACE || t == ECAD_ENTITY_TYPE_TRACESEG; }
bool IsPad(const std::string& t) { return t == ECAD_ENTITY_TYPE_PIN || t == ECAD_ENTITY_TYPE_VIA; }

}  // namespace

CEcadCollisionDetection::CEcadCollisionDetection() {
  m_first.Clear();
  m_second.Clear();
}

CEcadCollisionDetection::~CEcadCollisionDetection() = default;

void CEcadCollisionDetection::Reset() {
  m_first.Clear();
  m_second.Clear();
  // Repository, layer names and the short-circuit switch are left as they are, so they need
  // setting only once for several passes.
  m_dSearchDistance = m_dPadToPad = m_dPadToTrace = m_dTraceToTrace = m_dDistance = -1;
  m_nMode = 1;
}

void CEcadCollisionDetection::SetDistance(double d) {
  m_nMode = 1;
  m_dSearchDistance = d;
}

void CEcadCollisionDetection::SetClearances(double padToPad, double padToTrace, double traceToTrace) {
  m_nMode = 0;
  m_dPadToPad = padToPad;
  m_dPadToTrace = padToTrace;
  m_dTraceToTrace = traceToTrace;
  // One search has to cover all three pair kinds, so it uses the largest clearance. With 4, 6 and
  // 5 it searches at 6, and OnCollision sorts out the pairs that were allowed to be closer.
  m_dSearchDistance = std::max({padToPad, padToTrace, traceToTrace});
}

void CEcadCollisionDetection::AddToFirstSet(const CVecEntityList& list) { m_first.AddEntities(list); }

void CEcadCollisionDetection::AddToSecondSet(const CVecEntityList& list) {
  m_nSelfMode = 0;
  m_second.AddEntities(list);
}

bool CEcadCollisionDetection::GetNetAttribute(std::string& name) {
  name = ECAD_ENTITY_TYPE_NET;
  return true;
}

bool CEcadCollisionDetection::KeepGoing(int, int, int) { return m_pRepository && m_pRepository->KeepGoing(); }

bool CEcadCollisionDetection::AreOnDifferentNets(const IVecEntityPtr& a, const IVecEntityPtr& b) const {
  if (!a || !b) return false;
  boost::any va, vb;
  // An entity without a net cannot prove a difference, so such a pair is not treated as a short
  // circuit.
  if (!a->GetAttribute(ECAD_ENTITY_TYPE_NET, va) || !b->GetAttribute(ECAD_ENTITY_TYPE_NET, vb)) return false;
  return PanAny::ToString(va) != PanAny::ToString(vb);
}

int CEcadCollisionDetection::ClassifyPair(const std::string& t1, const std::string& t2, int shortCircuit) const {
  if ((IsTrace(t1) && IsPad(t2)) || (IsPad(t1) && IsTrace(t2))) return shortCircuit ? DRC_SHORT_TRACE_PAD : DRC_CLEARANCE_TRACE_PAD;
  if (IsTrace(t1) && IsTrace(t2)) return shortCircuit ? DRC_SHORT_TRACE_TRACE : DRC_CLEARANCE_TRACE_TRACE;
  if (IsPad(t1) && IsPad(t2)) return shortCircuit ? DRC_SHORT_PAD_PAD : DRC_CLEARANCE_PAD_PAD;
  if (t1 == ECAD_ENTITY_TYPE_COMPINST && t2 == ECAD_ENTITY_TYPE_COMPINST) return DRC_CLEARANCE_COMP_COMP;
  // Pairs of other or unknown types, such as a component against a pin, are filed under the trace
  // and pad clearance.
  return DRC_CLEARANCE_TRACE_PAD;
}

bool CEcadCollisionDetection::OnCollision(IVec2DCollisionHit& hit) {
  if (!m_pRepository) return false;
  IVecEntityPtr e1 = hit.GetEntity1(), e2 = hit.GetEntity2();
  m_dDistance = hit.GetDistance();
  // Whether this pair is a short circuit is decided for this hit alone.
  const int shortCircuit = m_dDistance <= 0 && m_nShortCircuitCheck && AreOnDifferentNets(e1, e2) ? 1 : 0;
  const int kind = ClassifyPair(e1 ? e1->GetTypeName() : std::string(), e2 ? e2->GetTypeName() : std::string(),
                                shortCircuit);
  if (m_nMode == 0) {
    // Short circuits and component pairs have no limit of their own here; -2 marks that and lets
    // them through to the report.
    double limit = kind == DRC_CLEARANCE_TRACE_TRACE ? m_dTraceToTrace
                   : kind == DRC_CLEARANCE_TRACE_PAD ? m_dPadToTrace
                   : kind == DRC_CLEARANCE_PAD_PAD   ? m_dPadToPad
                                                     : -2;
    // For a search at 6 and a pad-to-pad limit of 4, a pad pair at 5 is dropped here; true lets
    // the detection go on.
    if (limit != -2 && limit < m_dDistance) return true;
  }
  int layer = 0;
  if (auto l = hit.GetLayer()) layer = l->GetLayerIndex();
  std::string layerName = layer < int(m_layerNames.size()) ? m_layerNames[layer] : "unknown layer ";
  CPanPoint p1 = hit.GetPoint1(), p2 = hit.GetPoint2();
  auto* record = new CClearanceError(e1, e2, tagPAN_Point{p1.x, p1.y, p1.z}, tagPAN_Point{p2.x, p2.y, p2.z},
                                     m_dDistance, layer, layerName, kind);
  return m_pRepository->AddError(record, false);
}
