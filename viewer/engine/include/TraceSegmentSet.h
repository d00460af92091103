// The trace segments of one net and the joints between them: the acute
// joints of the design-rule check and the net's smallest joint angle.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "viewcore/pan2dgeom.h"
#include "viewcore/vecentity.h"

class CEntityAccess;

// The angle at `joint` between the directions to p and to q, in degrees
// (x and y only): 0 for a reversal onto itself, 180 for a straight line.
double ComputeJointAngle(const CPanPoint& p, const CPanPoint& joint, const CPanPoint& q);

// Whether an entity's extents are valid (a trace is measured only then).
bool HasValidExtents(const IVecEntityPtr& entity);

struct TraceSegment {
  IVecEntityPtr entity;
  CPanPoint start, end;  // engine coordinates
  uint16_t layer = 0;
};

struct AcuteAngleRecord {
  IVecEntityPtr entity1;  // the segment being added
  IVecEntityPtr entity2;  // the stored segment it meets
  CPanPoint joint;
  double angle = 0;
};

// Joints are found through an index of the segment ends, so a net of n
// segments costs n lookups rather than n x n comparisons.
class CTraceSegmentSet {
 public:
  explicit CTraceSegmentSet(CEntityAccess* access) : m_pAccess(access) {}

  void Reset();
  // The net's traces (TRACESEG entities when the design has any, else
  // TRACE) into the list, and its pin count; answers the number of traces.
  int CollectNetTraces(const IVecEntityPtr& net, CVecEntityList& traces);
  // Adds a segment, recording the joints it makes with the stored ones:
  // acute joints when threshold is 0 or more, else the smallest angle.
  void AddSegment(const TraceSegment& segment, double threshold);
  // The segments of a trace geometry: consecutive vertices of a polyline,
  // else its start to its end (an arc counts as its chord).
  void AddGeometry(const IVecEntityPtr& trace, const IPan2DGeometry& geometry, double threshold);
  // The smallest angle between two meeting segments of the net; -1 none.
  double GetMinimumAngle(const IVecEntityPtr& net);

  int GetPinCount() const { return m_nPinCount; }
  double GetMinimumFound() const { return m_dMinAngle; }
  const std::vector<AcuteAngleRecord>& GetAcuteAngles() const { return m_acute; }
  const std::vector<TraceSegment>& GetSegments() const { return m_segments; }

 private:
  struct EndKey {
    double x, y;
    uint16_t layer;
    bool operator==(const EndKey&) const = default;
  };
  struct EndHash {
    size_t operator()(const EndKey& k) const;
  };
  void AddAcuteAngle(double angle, double threshold, const TraceSegment& added, const TraceSegment& stored,
                     const CPanPoint& joint);
  void UpdateMinimumAngle(double angle);
  void IndexEnd(const CPanPoint& p, uint16_t layer, size_t index);

  CEntityAccess* m_pAccess;
  double m_dMinAngle = -1;
  std::vector<TraceSegment> m_segments;
  std::vector<AcuteAngleRecord> m_acute;
  int m_nPinCount = 0;
  std::unordered_map<EndKey, std::vector<size_t>, EndHash> m_ends;
};
