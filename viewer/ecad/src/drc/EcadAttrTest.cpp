// The attribute rules of the design-rule check: drill sizes, via counts
// and unconnected pins.
#include "EcadAttrTest.h"

#include <cmath>

#include <viewcore/ecadkeys.h>

#include "DesignError.h"
#include "DesignErrorRepository.h"
#include "DrcAccess.h"

namespace {

// Tests entities against limits on their attributes. Run gathers the entities for one rule, fills
// the shared CConstraintSet with that rule's constraints and sends the list through the visitor,
// which calls Check per entity. Check collects failures by kind and hands them back to
// ReportFailures, which stores them in the repository. A false from any of these steps travels
// back up and ends Run, so false means the walk was cut short, not that a violation was found.
bool AsDouble(const boost::any& v, double& out) {
  if (const double* d = boost::any_cast<double>(&v)) out = *d;
  else if (const float* f = boost::any_cast<float>(&v)) out = *f;
  else return false;
  return true;
}

bool AsInteger(const boost::any& v, long long& out) {
  // The pointer form of any_cast matches the exact stored type and gives null otherwise, so each
  // integer width is tried in turn; a double is not accepted here.
  if (const int* i = boost::any_cast<int>(&v)) out = *i;
  else if (const long* l = boost::any_cast<long>(&v)) out = *l;
  else if (const long long* ll = boost::any_cast<long long>(&v)) out = *ll;
  else if (const unsigned* u = boost::any_cast<unsigned>(&v)) out = *u;
  else if (const unsigned long* ul = boost::any_cast<unsigned long>(&v)) out = static_cast<long long>(*ul);
  else return false;
  return true;
}

bool Has(const IVecEntityPtr& e, const char* attribute) {
  boost::any v;
  return e && e->GetAttribute(attribute, v);
}

}  // namespace

bool CConstraintMinMaxSize::IsSatisfied(const boost::any& value) const {
  double v, limit;
  // A value or limit that cannot be read as a number counts as satisfied, so it raises no
  // violation.
  if (!AsDouble(value, v) || !AsDouble(m_limit, limit)) return true;
  double d = v - limit;
  switch (m_nMode) {
    // The mode picks the comparison: 0 is at most, 1 at least, 2 equal, 3 different. The tolerance
    // lets a value equal to the limit pass modes 0 and 1. With limit 0.3 in mode 1, a value of 0.2
    // gives d = -0.1 and fails.
    case 0: return d < 1e-12;
    case 1: return d > -1e-12;
    case 2: return std::fabs(d) <= 1e-12;
    case 3: return std::fabs(d) > 1e-12;
    default: return true;
  }
}

double CConstraintMinMaxSize::GetValue(const boost::any& value) const {
  double v;
  return AsDouble(value, v) ? v : 1.0;
}

bool CConstraintMaxViaCount::IsSatisfied(const boost::any& value) const {
  long long v, limit;
  if (!AsInteger(value, v) || !AsInteger(m_limit, limit)) return true;
  if (m_nMode == 0) return v <= limit;
  if (m_nMode == 1) return v > limit;
  return true;
}

double CConstraintMaxViaCount::GetValue(const boost::any& value) const {
  long long v;
  return AsInteger(value, v) ? double(v) : 1.0;
}

bool CConstraintSet::Check(const IVecEntityPtr& entity) {
  m_failures.clear();
  for (IDesignConstraintObj* c : m_constraints) {
    if (!entity) continue;
    boost::any value;
    if (entity->GetAttribute(c->GetAttributeName(), value)) {
      // Failures are keyed by kind, so two failing constraints of one kind leave a single entry,
      // the later one.
      if (!c->IsSatisfied(value)) m_failures[c->GetKind()] = c->GetValue(value);
    } else {
      // A missing attribute is itself a failure, recorded as -1. Run therefore filters its drill
      // and net lists by attribute first, but leaves the pin list unfiltered.
      m_failures[c->GetKind()] = -1.0;
    }
  }
  return m_failures.empty() ? true : m_pTest->ReportFailures(entity, m_failures);
}

void CConstraintSet::ClearConstraints() {
  for (IDesignConstraintObj* c : m_constraints) delete c;
  m_constraints.clear();
  m_failures.clear();
}

bool CConstraintVisitor::VisitAll(const CVecEntityList& list) {
  for (const IVecEntityPtr& e : list) {
    // Asked before each entity, so a stop takes effect without checking the rest of the list.
    if (!m_pRepository->KeepGoing()) return false;
    if (!m_pSet->Check(e)) return false;
  }
  return true;
}

CEcadAttrBasedTest::CEcadAttrBasedTest(CEntityAccess* access, CDesignErrorRepository* repository)
    : m_pSet(new CConstraintSet(this)), m_pAccess(access), m_pRepository(repository) {
  m_pVisitor = new CConstraintVisitor(repository, m_pSet);
}

CEcadAttrBasedTest::~CEcadAttrBasedTest() {
  delete m_pVisitor;
  delete m_pSet;
}

bool CEcadAttrBasedTest::Run() {
  CVecEntityList list;
  if (m_dMinDrill != -1 || m_dMaxDrill != -1) {
    drc::ListByType(m_pAccess, list, ECAD_ENTITY_TYPE_PADSTACK);
    const bool padstacks = !list.empty();
    if (padstacks) {
      CVecEntityList kept;
      for (const IVecEntityPtr& ps : list) {
        CVecEntityList users;
        // One user is enough to keep a padstack, hence the stop at the first match; padstacks that
        // nothing uses are not checked.
        if (ps && drc::ListByAttribute(m_pAccess, users, ECAD_ENTITY_TYPE_PADSTACK, ps->GetName(), true) > 0 &&
            Has(ps, ECAD_ATTRIB_HOLEDIAMETER))
          kept.push_back(ps);
      }
      list.swap(kept);
    } else {
      // Without padstacks the hole diameters are taken from the pins and vias themselves, and the
      // constraints below get other error kinds (1 and 0 instead of 3 and 2).
      CVecEntityList pins, vias;
      drc::ListByType(m_pAccess, pins, ECAD_ENTITY_TYPE_PIN);
      drc::ListByType(m_pAccess, vias, ECAD_ENTITY_TYPE_VIA);
      for (const CVecEntityList* l : {&pins, &vias})
        for (const IVecEntityPtr& e : *l)
          if (Has(e, ECAD_ATTRIB_HOLEDIAMETER)) list.push_back(e);
    }
    if (m_dMinDrill != -1)
      m_pSet->Add(new CConstraintMinMaxSize(ECAD_ATTRIB_HOLEDIAMETER, m_dMinDrill, 1, padstacks ? 3 : 1));
    if (m_dMaxDrill != -1)
      m_pSet->Add(new CConstraintMinMaxSize(ECAD_ATTRIB_HOLEDIAMETER, m_dMaxDrill, 0, padstacks ? 2 : 0));
    if (!m_pVisitor->VisitAll(list)) return false;
  }
  if (m_nMaxViaCount != -1) {
    // The drill constraints must go first: Check would otherwise report each net without a hole
    // diameter as a failure.
    m_pSet->ClearConstraints();
    m_pSet->Add(new CConstraintMaxViaCount(ECAD_ATTRIB_VIACOUNT, m_nMaxViaCount, 0, DRC_MAX_VIA_COUNT));
    // Only nets that carry a via count are compared; a net without one has
    // nothing to compare and is no violation.
    CVecEntityList nets, counted;
    drc::ListByType(m_pAccess, nets, ECAD_ENTITY_TYPE_NET);
    for (const IVecEntityPtr& n : nets)
      if (Has(n, ECAD_ATTRIB_VIACOUNT)) counted.push_back(n);
    if (!m_pVisitor->VisitAll(counted)) return false;
  }
  if (m_nUnconnectedPin) {
    m_pSet->ClearConstraints();
    // A pin without a net attribute fails in Check with the value -1, which is how it gets
    // reported.
    m_pSet->Add(new CConstraintUnconnectedPin(ECAD_ENTITY_TYPE_NET, -1, 4, DRC_UNCONNECTED_PIN));
    CVecEntityList pins;
    drc::ListByType(m_pAccess, pins, ECAD_ENTITY_TYPE_PIN);
    if (!m_pVisitor->VisitAll(pins)) return false;
  }
  m_pSet->ClearConstraints();
  return true;
}

bool CEcadAttrBasedTest::ReportFailures(const IVecEntityPtr& entity, const std::map<int, double>& failures) {
  if (!m_pRepository || !entity) return false;
  for (const auto& [kind, value] : failures)
    if (!m_pRepository->AddError(new CAttrBasedError(entity, kind, value), true)) return false;
  return true;
}
