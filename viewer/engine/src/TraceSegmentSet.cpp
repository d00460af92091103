// The trace segments of a net: joints found through a hash of segment ends,
// their angles, and the net's smallest joint angle for the entity access.
#include "TraceSegmentSet.h"

#include <algorithm>
#include <cmath>

#include "EntityAccess.h"
#include "viewcore/ecadkeys.h"

namespace {
const double kTol = 0.00001;
}

double ComputeJointAngle(const CPanPoint& p, const CPanPoint& joint, const CPanPoint& q) {
  double ux = p.x - joint.x, uy = p.y - joint.y, vx = q.x - joint.x, vy = q.y - joint.y;
  double n = std::hypot(ux, uy) * std::hypot(vx, vy);
  if (n <= 0) return 0;
  double k = std::clamp((ux * vx + uy * vy) / n, -1.0, 1.0);
  return std::acos(k) * 180.0 / M_PI;
}

bool HasValidExtents(const IVecEntityPtr& e) {
  CPanRange r;
  return e && (e->GetExtents(r, 32), !r.IsEmpty());
}

size_t CTraceSegmentSet::EndHash::operator()(const EndKey& k) const {
  size_t h = std::hash<double>()(k.x);
  h ^= std::hash<double>()(k.y) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
  return h ^ k.layer;
}

void CTraceSegmentSet::Reset() {
  m_dMinAngle = -1;
  m_segments.clear();
  m_acute.clear();
  m_ends.clear();
  m_nPinCount = 0;
}

int CTraceSegmentSet::CollectNetTraces(const IVecEntityPtr& net, CVecEntityList& traces) {
  m_nPinCount = 0;
  if (!m_pAccess) return 0;
  CVecEntityList probe;
  m_pAccess->ListEntitiesByType(probe, ECAD_ENTITY_TYPE_TRACESEG);
  const std::string member = probe.empty() ? ECAD_ENTITY_TYPE_TRACE : ECAD_ENTITY_TYPE_TRACESEG;
  CVecEntityList members;
  if (net) m_pAccess->ListEntitiesByAttribute(members, ECAD_ENTITY_TYPE_NET, net->GetName(), false);
  int n = 0;
  for (const IVecEntityPtr& e : members) {
    if (!e) continue;
    std::string t = e->GetTypeName();
    if (t == member) {
      traces.push_back(e);
      ++n;
    } else if (t == ECAD_ENTITY_TYPE_PIN) {
      ++m_nPinCount;
    }
  }
  return n;
}

void CTraceSegmentSet::IndexEnd(const CPanPoint& p, uint16_t layer, size_t index) {
  // +0.0 folds -0 into 0, which compares equal to it.
  std::vector<size_t>& v = m_ends[EndKey{p.x + 0.0, p.y + 0.0, layer}];
  if (v.empty() || v.back() != index) v.push_back(index);
}

void CTraceSegmentSet::AddSegment(const TraceSegment& s, double threshold) {
  // The stored segments that share an end with the new one, in stored order.
  std::vector<size_t> cands;
  for (const CPanPoint& p : {s.start, s.end}) {
    auto it = m_ends.find(EndKey{p.x + 0.0, p.y + 0.0, s.layer});
    if (it != m_ends.end()) cands.insert(cands.end(), it->second.begin(), it->second.end());
  }
  std::sort(cands.begin(), cands.end());
  cands.erase(std::unique(cands.begin(), cands.end()), cands.end());
  for (size_t i : cands) {
    const TraceSegment& t = m_segments[i];
    if (t.layer != s.layer) continue;
    CPanPoint joint, farNew, farOld;
    if (s.start == t.start) { joint = s.start; farNew = s.end; farOld = t.end; }
    else if (s.start == t.end) { joint = s.start; farNew = s.end; farOld = t.start; }
    else if (s.end == t.end) { joint = s.end; farNew = s.start; farOld = t.start; }
    else if (s.end == t.start) { joint = s.end; farNew = s.start; farOld = t.end; }
    else continue;
    if (farNew == joint || farOld == joint) continue;
    double angle = ComputeJointAngle(farNew, joint, farOld);
    if (threshold >= 0) AddAcuteAngle(angle, threshold, s, t, joint);
    else UpdateMinimumAngle(angle);
  }
  m_segments.push_back(s);
  IndexEnd(s.start, s.layer, m_segments.size() - 1);
  IndexEnd(s.end, s.layer, m_segments.size() - 1);
}

void CTraceSegmentSet::AddGeometry(const IVecEntityPtr& trace, const IPan2DGeometry& g, double threshold) {
  const uint16_t layer = g.GetLayerIndex();
  if (g.GetType() & IPan2DGeometry::PAN_GEOM_POLY) {
    for (int i = 1; i < g.GetVertexCount(); ++i)
      AddSegment(TraceSegment{trace, g.GetVertex(i - 1), g.GetVertex(i), layer}, threshold);
  } else {
    AddSegment(TraceSegment{trace, g.GetStartPoint(), g.GetEndPoint(), layer}, threshold);
  }
}

void CTraceSegmentSet::AddAcuteAngle(double angle, double threshold, const TraceSegment& added,
                                     const TraceSegment& stored, const CPanPoint& joint) {
  if (angle - threshold < -kTol || (360 - angle) - threshold < -kTol)
    m_acute.push_back(AcuteAngleRecord{added.entity, stored.entity, joint, angle});
}

void CTraceSegmentSet::UpdateMinimumAngle(double angle) {
  if (m_dMinAngle < 0 || angle < m_dMinAngle) m_dMinAngle = angle;
}

double CTraceSegmentSet::GetMinimumAngle(const IVecEntityPtr& net) {
  Reset();
  CVecEntityList traces;
  CollectNetTraces(net, traces);
  const uint16_t kinds = IPan2DGeometry::PAN_GEOM_ARC | IPan2DGeometry::PAN_GEOM_POLY | IPan2DGeometry::PAN_GEOM_LINE |
                         IPan2DGeometry::PAN_GEOM_POLYPOLYGON | IPan2DGeometry::PAN_GEOM_RECTANGLE;
  for (const IVecEntityPtr& t : traces) {
    if (!HasValidExtents(t)) continue;
    CPan2DGeomPool pool;
    while (const IPan2DGeometry* g = t->GetNextGeometry(pool, kinds)) AddGeometry(t, *g, -1);
  }
  return m_dMinAngle;
}
