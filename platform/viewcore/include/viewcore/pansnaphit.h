// The 3D ray-trace request of the engine control (PAN_CTLM_GETHITS w 3) and
// the hit objects the engine hands back: what a 3D snap under the cursor
// found, with the exact geometry of the entity hit.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include <viewcore/pangeom.h>

// PAN_CTLM_GETHITS (w 3): l a CPanRayTrace.
#define PAN_GETHITS_RAYTRACE 3

// Hit kinds of the request (mask) and of a hit.
#define PAN_TRACE_BODIES 0x01
#define PAN_TRACE_FACES 0x04
#define PAN_TRACE_EDGES 0x20
#define PAN_TRACE_VERTICES 0x40
#define PAN_TRACE_ARCEDGES 0x1E  // sub-kinds: arc edges only

#define PAN_SNAPHIT_VERTEX 1
#define PAN_SNAPHIT_EDGE 2
#define PAN_SNAPHIT_ARC 8
#define PAN_SNAPHIT_FACE 16

// Sub-kinds of a hit: an edge's 1 line (other values curves, 2 an arc); a
// face's surface.
#define PAN_SNAPSUB_LINE 1
#define PAN_SNAPSUB_ARC 2
#define PAN_SNAPSUB_PLANE 0x100
#define PAN_SNAPSUB_CONE 0x200
#define PAN_SNAPSUB_CYLINDER 0x400
#define PAN_SNAPSUB_SPHERE 0x800

// Details a trace asks for (word 1 of the detail request).
#define PAN_SNAPDETAIL_VERTEX 1
#define PAN_SNAPDETAIL_POLYLINE 2
#define PAN_SNAPDETAIL_CENTRE 8
#define PAN_SNAPDETAIL_OUTLINE 16

// An entity of the model: the node (body, part or assembly) and the face,
// edge or vertex within it (0 for the node itself); (0, 0) the whole model.
struct PanSnapRef {
  uint32_t node = 0;
  uint32_t sub = 0;
  bool operator==(const PanSnapRef&) const = default;
};

// One hit, made by the engine; reached only through its operations.
class CPanSnapHit {
 public:
  virtual void Destroy() = 0;
  // 1 vertex, 2 edge, 8 arc edge, 16 face.
  virtual int GetKind() const = 0;
  virtual CPanSnapHit* Clone() const = 0;
  virtual void SetReference(const PanSnapRef& ref) = 0;
  virtual PanSnapRef GetReference() const = 0;
  // The snapped point in model coordinates.
  virtual CPanPoint GetPosition() const = 0;
  // How far along the ray the hit lies.
  virtual double GetDistance() const = 0;
  virtual CPanPoint GetFaceNormal() const = 0;
  virtual int GetSubKind() const = 0;
  // The edge's polyline in model coordinates.
  virtual int GetPointCount() const = 0;
  // count -1: all from first; false when the range is outside the polyline.
  virtual bool GetPoints(CPanPoint* out, int first, int count) const = 0;
  virtual CPanPoint GetMiddle() const = 0;
  virtual double GetEdgeLength() const = 0;
  virtual CPanPoint GetEdgeDirection() const = 0;
  virtual CPanPoint GetCentre() const = 0;
  // An arc: centre + cos(t) * first + sin(t) * second for t from the start
  // value to the end value (radians); its axis ratio is |second| / |first|.
  virtual CPanPoint GetArcSecondVector() const = 0;
  virtual CPanPoint GetArcFirstVector() const = 0;
  virtual double GetArcKind() const = 0;
  virtual double GetArcStartValue() const = 0;
  virtual double GetArcEndValue() const = 0;
  // Where on its surface a face hit lies, as the surface's two parameters;
  // kNoSurfaceParameter for a parameter the hit has none of.
  static constexpr double kNoSurfaceParameter = 3.4028234663852886e38;  // the largest float
  virtual void GetSurfaceParameters(double& u, double& v) const { u = v = kNoSurfaceParameter; }
  // The name of the entity hit; empty when it has none.
  virtual std::string GetName() const { return {}; }

 protected:
  virtual ~CPanSnapHit() = default;
};

// The hits of one trace; deletes them.
class ArrayCPanSnapInfo {
 public:
  ArrayCPanSnapInfo() = default;
  ArrayCPanSnapInfo(const ArrayCPanSnapInfo&) = delete;
  ArrayCPanSnapInfo& operator=(const ArrayCPanSnapInfo&) = delete;
  virtual ~ArrayCPanSnapInfo() {
    for (CPanSnapHit* h : m_hits)
      if (h) h->Destroy();
  }
  // Nearest first.
  virtual void Sort() {
    std::stable_sort(m_hits.begin(), m_hits.end(),
                     [](const CPanSnapHit* a, const CPanSnapHit* b) { return a->GetDistance() < b->GetDistance(); });
  }
  std::vector<CPanSnapHit*> m_hits;
};

// A node a trace is limited to, and optionally some of its faces, edges or
// vertices (null: the whole node). The list is the creator's.
class CPanEntitiesID {
 public:
  CPanEntitiesID(uint32_t node = 0, std::vector<uint32_t>* subs = nullptr) : m_nNodeID(node), m_pSubIDs(subs) {}
  virtual ~CPanEntitiesID() = default;
  uint32_t m_nNodeID;
  std::vector<uint32_t>* m_pSubIDs;
};

// What a trace asks for beyond the hits: details wanted (PAN_SNAPDETAIL_*),
// three values passed through, and the face outline's output (points, and
// points per loop) in an outline pass.
struct CPanSnapDetails {
  uint32_t dwWanted = 0;
  uint32_t nValue2 = 0;
  uint32_t nValue3 = 0;
  uint32_t nValue4 = 0;
  std::vector<CPanPoint>* pOutline = nullptr;
  std::vector<uint32_t>* pLoopCounts = nullptr;
  uint32_t nValue7 = 0;
  uint32_t nValue8 = 0;
};

// The request: a client point, the pick tolerance in pixels, the hit kinds
// and sub-kinds wanted, the restriction list (empty or null: the whole
// model) and the list that receives the hits. The engine sets the nearest
// distance found.
class CPanRayTrace {
 public:
  CPanRayTrace() = default;
  virtual ~CPanRayTrace() = default;
  int32_t m_nUnset = 0;
  double m_screen[3] = {0, 0, 0};
  double m_dTolerance = 0;
  uint32_t m_dwHitKinds = 0;
  uint32_t m_dwSubKinds = 0;
  uint32_t m_dwReserved48 = 0;
  CPanSnapDetails* m_pDetails = nullptr;
  std::vector<CPanEntitiesID>* m_pRestriction = nullptr;
  int32_t m_nFlag60 = 0;
  ArrayCPanSnapInfo* m_pHits = nullptr;
  int32_t m_nReserved68 = 0;
  double m_dNearest = 3.4028234663852886e38;
};
