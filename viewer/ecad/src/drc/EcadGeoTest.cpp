// The geometry group of the design-rule check: pad, route width, route
// length, acute angle and single-connection tests.
#include "EcadGeoTest.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <viewcore/ecadkeys.h>

#include "DesignError.h"
#include "DesignErrorRepository.h"
#include "DrcAccess.h"

namespace {

// Slack for comparing measured values with limits. With a minimum route width of 0.1, a width of
// 0.099995 passes and 0.09998 is reported.
const double kTol = 0.00001;

tagPAN_Point Rec(const CPanPoint& p) { return tagPAN_Point{p.x, p.y, p.z}; }

// Accepts an attribute held as double or float; any other type counts as absent. On failure out
// keeps its old value, which is how m_dHole stays at -1 when an entry has no hole diameter.
bool ReadDouble(const IVecEntityPtr& e, const char* name, double& out) {
  boost::any v;
  if (!e || !e->GetAttribute(name, v)) return false;
  if (const double* d = boost::any_cast<double>(&v)) out = *d;
  else if (const float* f = boost::any_cast<float>(&v)) out = *f;
  else return false;
  return true;
}

// Takes either of the two point types an attribute may hold and, like ReadDouble, leaves out
// untouched on failure.
bool ReadPoint(const IVecEntityPtr& e, const char* name, CPanPoint& out) {
  boost::any v;
  if (!e || !e->GetAttribute(name, v)) return false;
  if (const CPanPoint* p = boost::any_cast<CPanPoint>(&v)) out = *p;
  else if (const tagPAN_Point* q = boost::any_cast<tagPAN_Point>(&v)) out = CPanPoint(q->x, q->y, q->z);
  else return false;
  return true;
}

// Null is answered with false, so this can serve directly as the predicate of find_if over a list
// of users.
bool IsPad(const IVecEntityPtr& e) {
  if (!e) return false;
  std::string t = e->GetTypeName();
  return t == ECAD_ENTITY_TYPE_PIN || t == ECAD_ENTITY_TYPE_VIA;
}

}  // namespace

// ---- Pads --------------------------------------------------------------------

namespace {

// Measures pads against two limits, where a negative limit switches that test off. The object is
// reused for the whole list, so the members describing the current pad must be reset for each
// entry.
class CPadGeoTest {
 public:
  CPadGeoTest(CEntityAccess* access, CDesignErrorRepository* repository) : m_pAccess(access), m_pRepository(repository) {
    m_frame.Read(access);
  }
  virtual ~CPadGeoTest() = default;

  int Run(const CVecEntityList& pads);

  double m_dMinAnnularRing = -1, m_dMinPadDia = -1;

 private:
  bool ReadPadData(const IVecEntityPtr& pad);
  void ScanPadGeometry(const IVecEntityPtr& pad);
  void AddGeometry(const IPan2DGeometry& g);
  void AddPoint(const CPanPoint& p);
  void AddRadius(double r);
  bool Report(const IVecEntityPtr& entry, int kind, double value);

  const uint16_t m_kinds = IPan2DGeometry::PAN_GEOM_ARC | IPan2DGeometry::PAN_GEOM_POLY |
                           IPan2DGeometry::PAN_GEOM_LINE | IPan2DGeometry::PAN_GEOM_POLYPOLYGON |
                           IPan2DGeometry::PAN_GEOM_RECTANGLE;
  // Hole diameter of the current pad. Negative means not known yet, while zero is a valid reading
  // that makes the ring equal to the pad radius.
  double m_dHole = -1;
  CPanPoint m_location;
  drc::DocFrame m_frame;
  CEntityAccess* m_pAccess;
  CDesignErrorRepository* m_pRepository;
  // m_dDiameter holds a value only while a diameter violation is pending; -1 means none. m_dRing
  // counts only when m_nRingViolation is set.
  double m_dRing = 0, m_dDiameter = -1;
  int m_nRingViolation = 0;
};

// Returns 0 as soon as the repository asks to stop or refuses a record, and 1 when the list is
// done. Entries that cannot be measured are passed over without a record.
int CPadGeoTest::Run(const CVecEntityList& pads) {
  for (const IVecEntityPtr& entry : pads) {
    if (!m_pRepository->KeepGoing()) return 0;
    // ReadPadData looks the hole up only when this is negative, so without the reset a pad would
    // inherit the hole of the one before.
    m_dHole = -1;
    IVecEntityPtr pad = entry;
    const bool padstack = entry && entry->GetTypeName() == ECAD_ENTITY_TYPE_PADSTACK;
    if (padstack) {
      ReadDouble(entry, ECAD_ATTRIB_HOLEDIAMETER, m_dHole);
      CVecEntityList users;
      drc::ListByAttribute(m_pAccess, users, ECAD_ENTITY_TYPE_PADSTACK, entry->GetName(), false);
      if (users.size() < 2) continue;
      // The first pin or via found stands for the whole padstack. It is measured in place of the
      // padstack, but the record still names the padstack entry.
      auto it = std::find_if(users.begin(), users.end(), IsPad);
      if (it == users.end()) continue;
      pad = *it;
    } else if (entry) {
      ReadDouble(entry, ECAD_ATTRIB_HOLEDIAMETER, m_dHole);
    }
    if (!ReadPadData(pad)) continue;
    m_dRing = 0;
    m_nRingViolation = 0;
    m_dDiameter = -1;
    ScanPadGeometry(pad);
    // The kind tells what the entry was: 14 (ring) and 22 (diameter) for a padstack, 15 and 21 for
    // a single pin or via.
    if (m_nRingViolation && !Report(entry, padstack ? 14 : 15, m_dRing)) return 0;
    if (m_dDiameter > 0 && !Report(entry, padstack ? 22 : 21, m_dDiameter)) return 0;
  }
  return 1;
}

bool CPadGeoTest::Report(const IVecEntityPtr& entry, int kind, double value) {
  // The cast gives both branches of the conditional a common type; two unrelated derived pointers
  // would not compile.
  IDesignError* e = (kind == 14 || kind == 22) ? static_cast<IDesignError*>(new CPadGeoTestError(entry, kind, value))
                                               : new CGeometryBasedError(entry, kind, value);
  return m_pRepository->AddError(e, true);
}

// Gathers what the radius tests need: the pad's location and a hole diameter. A hole already read
// from the entry wins; otherwise the padstack named by the pad is looked up. False means the pad
// cannot be measured.
bool CPadGeoTest::ReadPadData(const IVecEntityPtr& pad) {
  if (!ReadPoint(pad, ECAD_ATTRIB_LOCATION, m_location)) return false;
  if (m_dHole < 0) {
    std::string stack;
    if (!drc::AttributeText(pad, ECAD_ENTITY_TYPE_PADSTACK, stack)) return false;
    IVecEntityPtr ps = drc::FindByName(m_pAccess, ECAD_ENTITY_TYPE_PADSTACK, stack);
    if (!ps || !ReadDouble(ps, ECAD_ATTRIB_HOLEDIAMETER, m_dHole)) return false;
  }
  return m_dHole >= 0;
}

void CPadGeoTest::ScanPadGeometry(const IVecEntityPtr& pad) {
  // The same pool is handed to every call of the loop, so it must outlive the loop body.
  CPan2DGeomPool pool;
  while (const IPan2DGeometry* g = pad->GetNextGeometry(pool, m_kinds)) {
    AddGeometry(*g);
    // Stops early only when both violations are found. With one limit switched off its result
    // never gets set, so all geometry is walked.
    if (m_nRingViolation && m_dDiameter >= 0) break;
  }
}

void CPadGeoTest::AddGeometry(const IPan2DGeometry& g) {
  std::unique_ptr<IPan2DGeometry> clone(g.CloneGeometry());
  if (!clone) return;
  uint16_t t = g.GetType();
  if (t & IPan2DGeometry::PAN_GEOM_ARC) {
    auto* arc = dynamic_cast<CPan2DArc*>(clone.get());
    if (!arc) return;
    // A closed arc is a full circle, so its radius is taken as it is, without comparing its centre
    // with the pad location. A radius of 4 at scale 2 counts as 2. An open arc contributes the
    // distances of its two end points instead.
    if (arc->IsClosed()) {
      AddRadius(m_frame.scale.x != 0 ? arc->GetRadius() / m_frame.scale.x : arc->GetRadius());
    } else {
      AddPoint(arc->GetStartPoint());
      AddPoint(arc->GetEndPoint());
    }
  } else if (t & (IPan2DGeometry::PAN_GEOM_POLY | IPan2DGeometry::PAN_GEOM_RECTANGLE)) {
    for (int i = 0; i < clone->GetVertexCount(); ++i) AddPoint(clone->GetVertex(i));
  }
}

// Turns an outline point into a radius measured from the pad location. The point is first brought
// into document coordinates, so with the location at (1, 1) a point that converts to (4, 5) gives
// 5.
void CPadGeoTest::AddPoint(const CPanPoint& p) {
  CPanPoint d = m_frame.ToDocument(p);
  AddRadius(std::hypot(d.x - m_location.x, d.y - m_location.y));
}

void CPadGeoTest::AddRadius(double r) {
  // The first radius that is too small is kept and later ones are ignored. With a minimum of 1.0,
  // a radius of 0.4 leaves 0.8 pending, while 0.6 gives 1.2 and puts the member back to -1.
  if (m_dMinPadDia >= 0 && m_dDiameter < 0) {
    m_dDiameter = 2 * r;
    if (2 * r - m_dMinPadDia > -kTol) m_dDiameter = -1;
  }
  if (m_dMinAnnularRing >= 0 && m_dHole >= 0 && !m_nRingViolation) {
    double ring = m_dHole == 0 ? r : r - m_dHole / 2;
    m_dRing = ring;
    // With a hole of 0.6 and a radius of 0.35 the ring is 0.05, which violates a minimum of 0.1. A
    // ring under kTol, where the outline lies on or inside the hole edge, is not counted. Once the
    // flag is set, m_dRing keeps the violating value.
    if (ring >= kTol && ring - m_dMinAnnularRing <= -kTol) m_nRingViolation = 1;
  }
}

// ---- Traces ------------------------------------------------------------------

class CTraceGeoTest {
 public:
  CTraceGeoTest(CEntityAccess* access, CDesignErrorRepository* repository, CTraceSegmentSet* segments)
      : m_pAccess(access), m_pRepository(repository), m_pSegments(segments) {}
  virtual ~CTraceGeoTest() = default;

  int CheckNetTraces(const CVecEntityList& traces, bool lengthWanted);
  int CheckTraceGeometry(const IVecEntityPtr& trace, const IPan2DGeometry& g, bool lengthWanted);

  double m_dMinRouteWidth = -1, m_dMaxRouteWidth = -1, m_dAcuteAngle = -1;
  // Sum over the net last checked, in engine units; RunTraceTests applies the scale.
  double m_dLength = 0;

 private:
  const uint16_t m_kinds = IPan2DGeometry::PAN_GEOM_ARC | IPan2DGeometry::PAN_GEOM_POLY | IPan2DGeometry::PAN_GEOM_LINE;
  CEntityAccess* m_pAccess;
  CDesignErrorRepository* m_pRepository;
  CTraceSegmentSet* m_pSegments;
};

// Starts the length afresh for each net. After a return of 0 the length is only partial and must
// not be used.
int CTraceGeoTest::CheckNetTraces(const CVecEntityList& traces, bool lengthWanted) {
  m_dLength = 0;
  for (const IVecEntityPtr& t : traces) {
    if (!HasValidExtents(t)) continue;
    if (!m_pRepository->KeepGoing()) return 0;
    CPan2DGeomPool pool;
    while (const IPan2DGeometry* g = t->GetNextGeometry(pool, m_kinds))
      if (!CheckTraceGeometry(t, *g, lengthWanted)) return 0;
  }
  return 1;
}

// Works per geometry, so one trace with several strokes of a bad width can give several records.
int CTraceGeoTest::CheckTraceGeometry(const IVecEntityPtr& trace, const IPan2DGeometry& g, bool lengthWanted) {
  double width = g.GetThickness();
  if (m_dMaxRouteWidth >= 0 && width - m_dMaxRouteWidth > kTol &&
      !m_pRepository->AddError(new CGeometryBasedError(trace, 19, width), false))
    return 0;
  if (m_dMinRouteWidth >= 0 && width - m_dMinRouteWidth < -kTol &&
      !m_pRepository->AddError(new CGeometryBasedError(trace, 18, width), false))
    return 0;
  // Angles are only collected here, because an angle needs two segments. ReportAcuteAngles turns
  // them into records once all traces of the net are in.
  if (m_dAcuteAngle >= 0) m_pSegments->AddGeometry(trace, g, m_dAcuteAngle);
  if (lengthWanted) m_dLength += g.ComputeLength();
  return 1;
}

}  // namespace

// ---- The group ---------------------------------------------------------------

CEcadGeoBasedTest::CEcadGeoBasedTest(CEntityAccess* access, CDesignErrorRepository* repository)
    : m_pAccess(access), m_pRepository(repository), m_pSegments(new CTraceSegmentSet(access)) {}

// The segment set is created in the constructor and owned here; CTraceGeoTest only borrows it.
CEcadGeoBasedTest::~CEcadGeoBasedTest() { delete m_pSegments; }

int CEcadGeoBasedTest::Run() {
  if (!RunPadTests()) return 0;
  return RunTraceTests() ? 1 : 0;
}

int CEcadGeoBasedTest::RunPadTests() {
  if (m_dMinAnnularRing < 0 && m_dMinPadDia < 0) return 1;
  CPadGeoTest test(m_pAccess, m_pRepository);
  test.m_dMinAnnularRing = m_dMinAnnularRing;
  test.m_dMinPadDia = m_dMinPadDia;
  CVecEntityList pads;
  drc::ListByType(m_pAccess, pads, ECAD_ENTITY_TYPE_PADSTACK);
  // Without padstacks in the design, the pins and vias are measured one by one.
  if (pads.empty()) {
    drc::ListByType(m_pAccess, pads, ECAD_ENTITY_TYPE_PIN);
    drc::ListByType(m_pAccess, pads, ECAD_ENTITY_TYPE_VIA);
  }
  return test.Run(pads) ? 1 : 0;
}

int CEcadGeoBasedTest::RunTraceTests() {
  const bool lengthRules = m_dMinRouteLength >= 0 || m_dMaxRouteLength >= 0;
  const bool geometryRules = m_dAcuteAngle >= 0 || m_dMinRouteWidth >= 0 || m_dMaxRouteWidth >= 0 || lengthRules;
  if (!geometryRules && !m_nSingleConnection) return 1;
  CTraceGeoTest test(m_pAccess, m_pRepository, m_pSegments);
  test.m_dMinRouteWidth = m_dMinRouteWidth;
  test.m_dMaxRouteWidth = m_dMaxRouteWidth;
  test.m_dAcuteAngle = m_dAcuteAngle;
  drc::DocFrame frame;
  frame.Read(m_pAccess);
  CVecEntityList nets;
  drc::ListByType(m_pAccess, nets, ECAD_ENTITY_TYPE_NET);
  int count = 0;
  for (const IVecEntityPtr& net : nets) {
    ++count;
    if (count % 10 == 0 && !m_pRepository->KeepGoing()) return 1;
    // The set is shared by all nets. Without this reset, the angles and the pin count of the
    // previous net would be reported again for this one.
    m_pSegments->Reset();
    CVecEntityList traces;
    m_pSegments->CollectNetTraces(net, traces);
    if (geometryRules && !test.CheckNetTraces(traces, lengthRules)) return 0;
    if (lengthRules) {
      // A summed length of 30 at scale 2 is compared as 15. Without both scales the length stays
      // undivided.
      double length = frame.HasBothScales() ? test.m_dLength / frame.scale.x : test.m_dLength;
      if (!CheckRouteLength(net, length)) return 0;
    }
    if (m_dAcuteAngle >= 0 && !ReportAcuteAngles()) return 0;
    if (m_nSingleConnection && !CheckSingleConnection(net)) return 0;
  }
  return 1;
}

// Expects the length in document units. A net without any measured trace arrives with 0 and so
// falls below any minimum above kTol.
int CEcadGeoBasedTest::CheckRouteLength(const IVecEntityPtr& net, double length) {
  if (m_dMinRouteLength >= 0 && m_dMinRouteLength - length > kTol &&
      !m_pRepository->AddError(new CGeometryBasedError(net, 16, length), false))
    return 0;
  if (m_dMaxRouteLength >= 0 && length - m_dMaxRouteLength > kTol &&
      !m_pRepository->AddError(new CGeometryBasedError(net, 17, length), false))
    return 0;
  return 1;
}

int CEcadGeoBasedTest::ReportAcuteAngles() {
  for (const AcuteAngleRecord& a : m_pSegments->GetAcuteAngles())
    if (!m_pRepository->AddError(new CAcuteAngleError(a.entity1, a.entity2, Rec(a.joint), a.angle, 20), true))
      return 0;
  return 1;
}

// Relies on the pin count that CollectNetTraces left for this net. Only a count of exactly 1 is
// reported; a net with no pins is not.
int CEcadGeoBasedTest::CheckSingleConnection(const IVecEntityPtr& net) {
  if (m_nSingleConnection && m_pSegments->GetPinCount() == 1 &&
      !m_pRepository->AddError(new CGeometryBasedError(net, 23, 1.0), true))
    return 0;
  return 1;
}
