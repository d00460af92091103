// What the pages of the 3D measurement sheet measure: the picks they keep
// from the measurement snap, the values they show (in the active user
// coordinate system, the display unit and the file's calibration), their
// feedback on the view, and the records the markup variants send to the
// markup view.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <viewcore/pangeom.h>
#include <viewcore/pansnaphit.h>
#include <viewcore/panview.h>

#include <arcinfo3d.h>

class CDOLVControl;
class CSnap;
class C3DHighlightList;

// Sent to the view by a markup variant: w the record kind, l the record.
#ifndef WM_NYX_ADDMEASUREMARKUP
#define WM_NYX_ADDMEASUREMARKUP 2294
#endif
enum : int { MEASURE3D_RECORD_LINEAR = 0, MEASURE3D_RECORD_ARC = 1, MEASURE3D_RECORD_ANGLE = 2,
             MEASURE3D_RECORD_LEADER = 3 };

// The linear-dimension record of the distance and minimum-distance pages.
#pragma pack(push, 1)
struct Measure3DLinearRecord {
  double p1[3];        // 0: world coordinates, document unit
  double p2[3];        // 24
  int32_t zero1;       // 48
  int32_t zero2;       // 52
  double delta[3];     // 56
  double distance;     // 80
  uint16_t unit;       // 88: 0xFFFF for unit 0
  uint8_t unused[6];   // 90
};
// The 3D leader record of the vertex page.
struct Measure3DLeaderRecord {
  char text[1024];     // 0
  uint16_t unit;       // 1024
  uint8_t unused[6];   // 1026
  double point[3];     // 1032: world coordinates, document unit
};
// The angular-dimension record of the angle page.
struct Measure3DAngleRecord {
  int32_t kind;        // 0: 103
  int32_t zero;        // 4
  double armA[3];      // 8
  double apex[3];      // 32
  double armB[3];      // 56
  double apex2[3];     // 80
  double normal[3];    // 104
  double zero2;        // 128
  double angle;        // 136
  uint16_t unit;       // 144
  uint8_t unused[6];   // 146
};
#pragma pack(pop)
static_assert(sizeof(Measure3DLinearRecord) == 96 && offsetof(Measure3DLinearRecord, delta) == 56 &&
              offsetof(Measure3DLinearRecord, unit) == 88);
static_assert(sizeof(Measure3DLeaderRecord) == 1056 && offsetof(Measure3DLeaderRecord, point) == 1032);
static_assert(sizeof(Measure3DAngleRecord) == 152 && offsetof(Measure3DAngleRecord, normal) == 104 &&
              offsetof(Measure3DAngleRecord, angle) == 136 && offsetof(Measure3DAngleRecord, unit) == 144);

// Where the pages draw their feedback (the view's painter).
class IMeasureFeedback3D {
 public:
  virtual ~IMeasureFeedback3D() = default;
  virtual void AddVertex(const std::vector<CPanPoint>& points, COLORREF colour) = 0;
  virtual void AddPolyline(const std::vector<CPanPoint>& points, COLORREF colour) = 0;
  virtual void AddArrow(const CPanPoint& at, const CPanPoint& normal, const CPanPoint& direction, int style,
                        COLORREF colour) = 0;
  virtual void RemoveAll() = 0;
  virtual void InvalidateView() = 0;
};

// What every page works with: the view, its painter, the display unit
// chosen, and the file's calibration factor.
class C3DMeasurePage {
 public:
  C3DMeasurePage(IPanConvertView* view, IMeasureFeedback3D* painter, bool markup);
  virtual ~C3DMeasurePage() = default;
  CDOLVControl* GetControl() const { return m_pView ? m_pView->GetViewControl() : nullptr; }
  // The display unit code chosen in the page's units list (no choice: -1,
  // nothing is shown).
  void SetUnit(int unit) { m_nUnit = unit; }
  int GetUnit() const { return m_nUnit; }
  // Reread on activation; 1.0 when none is stored or it is not above 0.00001.
  void ReloadCalibration();
  double GetCalibration() const { return m_dCalibration; }
  void SetCalibration(double factor) { m_dCalibration = factor; }
  double Calibrated(double value) const { return m_dCalibration != 0 ? value * m_dCalibration : value; }
  // The calibration dialog's answer (accepted); the pages that offer the
  // dialog take it.
  virtual void ApplyCalibration(bool, double) {}
  // The page's snap kind (what its toggles choose).
  int GetSnapKind() const { return m_nSnapKind; }
  void SetFeedback(IMeasureFeedback3D* painter) { m_pPainter = painter; }

 protected:
  COLORREF DistanceColour() const;
  void Clear() {
    if (m_pPainter) m_pPainter->RemoveAll();
  }
  IPanConvertView* m_pView;
  IMeasureFeedback3D* m_pPainter;
  bool m_bMarkup;
  int m_nUnit = 1;
  double m_dCalibration = 1.0;
  int m_nSnapKind = 0;
};

// The hit of a posted snap (WM_NYX_SNAP3D's l); null without one.
const CPanSnapHit* SnapHitOf(const CSnap* snap);

// Tab 4: the coordinates of a picked vertex.
class C3DVertexPage : public C3DMeasurePage {
 public:
  using C3DMeasurePage::C3DMeasurePage;
  // The pick; the markup variant then sends its leader record.
  void OnSnap(const CSnap* snap);
  void UpdateResult();
  void Reset();
  const std::string& GetText(int axis) const { return m_text[axis]; }
  const Measure3DLeaderRecord& GetRecord() const { return m_record; }

 private:
  CPanPoint m_point;
  bool m_bValid = false;
  std::string m_text[3];
  Measure3DLeaderRecord m_record{};
};

// Tab 5: the length of picked edges, one or cumulative.
class C3DEdgeLengthPage : public C3DMeasurePage {
 public:
  C3DEdgeLengthPage(IPanConvertView* view, IMeasureFeedback3D* painter, C3DHighlightList* highlights);
  void OnSnap(const CSnap* snap, bool cumulative, bool ctrl);
  void UpdateResult();
  void Reset();
  const std::string& GetText() const { return m_text; }
  double GetTotal() const { return m_dTotal; }

 private:
  C3DHighlightList* m_pHighlights;
  std::vector<PanSnapRef> m_edges;
  double m_dTotal = 0;
  std::string m_text;
};

// Tab 6: the total area of picked faces or whole entities.
class C3DFaceSurfacePage : public C3DMeasurePage {
 public:
  C3DFaceSurfacePage(IPanConvertView* view, IMeasureFeedback3D* painter, C3DHighlightList* highlights);
  void OnSnap(const CSnap* snap, bool cumulative, bool ctrl);
  // kind 7 a face (sub the face), 4 a whole entity (sub 0).
  bool AddPick(uint32_t node, uint32_t sub, int kind, bool cumulative, bool ctrl);
  void SelectAncestorLevel(int index, bool cumulative);
  // The area in the display unit, calibrated with the square of the
  // length factor.
  double UpdateResult();
  void Reset();
  const std::string& GetText() const { return m_text; }
  struct Pick {
    uint32_t node, sub;
    int kind;
  };
  const std::vector<Pick>& GetPicks() const { return m_picks; }

 private:
  C3DHighlightList* m_pHighlights;
  std::vector<Pick> m_picks;
  PanSnapRef m_lastClicked;
  std::string m_text;
};

// Tab 0: the distance between two picked points and its components.
class C3DDistancePage : public C3DMeasurePage {
 public:
  using C3DMeasurePage::C3DMeasurePage;
  // Toggles: vertex, edge (middle, arc centre), face point.
  void SetToggles(bool vertex, bool edge, bool face);
  // 0 nothing, 1 taken, 2 the second point equals the first (refused, with
  // a message); an arc edge waits for SetSnapMode.
  int OnSnap(const CSnap* snap, bool fixFrom);
  // 1 the arc's centre, 2 its middle.
  int SetSnapMode(int mode, bool fixFrom);
  bool ShowResult();
  void Reset();
  // The calibration dialog's answer (accepted): in calibrate-to mode the
  // ratio it gives, in factor mode the factor typed; stored for the file
  // format when above 0.00001.
  void ApplyCalibration(bool calibrateTo, double value) override;
  int GetPointCount() const { return int(m_points.size()); }
  bool IsComplete() const { return m_bComplete; }
  double GetLastDistance() const { return m_dLast; }
  // 0 distance, 1 dx, 2 dy, 3 dz, 4 from, 5 to.
  const std::string& GetText(int field) const { return m_text[field]; }
  const Measure3DLinearRecord& GetRecord() const { return m_record; }

 private:
  int AfterAdd();
  void Finish(int result);
  bool GetResult(int unit, double& d, CPanPoint& p1, CPanPoint& p2, CPanPoint& delta, bool raw) const;
  std::vector<CPanPoint> m_points;
  bool m_bComplete = false;
  CPanPoint m_arcMiddle, m_arcCentre;
  bool m_bArcWaiting = false;
  double m_dLast = 0;
  std::string m_text[6];
  Measure3DLinearRecord m_record{};
};

// Tab 1: the angle between two directions from vertices, edges and faces.
class C3DAnglePage : public C3DMeasurePage {
 public:
  using C3DMeasurePage::C3DMeasurePage;
  // 0 no plane; 1 XY, 2 XZ, 3 YZ of the active coordinate system.
  void SetPlane(int plane);
  // 0 nothing, 1 taken, 2 the same point again (refused, with a message).
  int OnSnap(const CSnap* snap);
  // Angle unit item data: 1 degrees, other radians.
  void SetAngleUnit(int unit) { m_nAngleUnit = unit; }
  bool IsComplete() const { return m_bComplete; }
  double GetAngle() const;
  const std::string& GetText() const { return m_text; }
  void Reset();
  const Measure3DAngleRecord& GetRecord() const { return m_record; }

 private:
  int AddHit(const CPanSnapHit& hit);
  void ApplyPlane();
  CPanPoint PlaneAxis() const;
  void DrawArms();
  double ModelSize() const;
  std::vector<CPanPoint> m_entries;
  bool m_bComplete = false;
  int m_nPlane = 0;
  int m_nAngleUnit = 1;
  std::string m_text;
  Measure3DAngleRecord m_record{};
};

// Tab 2: an arc from three points or from one arc edge.
class C3DArcPage : public C3DMeasurePage {
 public:
  using C3DMeasurePage::C3DMeasurePage;
  void SetArcEdgeMode(bool arcEdge) {
    m_bArcEdge = arcEdge;
    Reset();
  }
  void SetArcEdge(bool arcEdge) { m_bArcEdge = arcEdge; }
  double GetLastRadius() const { return m_dLastRadius; }
  // 0 nothing, 1 taken, 2 refused point; an arc edge in three-point mode
  // waits for SetSnapMode.
  int OnSnap(const CSnap* snap);
  int SetSnapMode(int mode);
  void SetAngleUnit(int unit) { m_nAngleUnit = unit; }
  bool ShowResult();
  void Reset();
  void ApplyCalibration(bool calibrateTo, double value) override;
  bool IsComplete() const { return m_bComplete; }
  const C3DArcInfo& GetArc() const { return m_arc; }
  // 0 centre, 1 radius, 2 ratio, 3 length, 4 start, 5 end, 6 sweep.
  const std::string& GetText(int field) const { return m_text[field]; }

 private:
  int AddHit(const CPanSnapHit& hit, bool arcEdge, int choice);
  void DrawArc();
  C3DArcInfo m_arc;
  std::vector<CPanPoint> m_points;
  bool m_bComplete = false;
  bool m_bArcEdge = false;
  int m_nAngleUnit = 1;
  CPanSnapHit* m_pKept = nullptr;
  double m_dLastRadius = 0;
  std::string m_text[7];

 public:
  ~C3DArcPage() override;
};

// The two sets of the minimum-distance page, their rules and the engine's
// answer.
class CMinDistSets {
 public:
  CMinDistSets(IPanConvertView* view, C3DHighlightList* highlights, IMeasureFeedback3D* painter);
  ~CMinDistSets();
  struct Entry {
    int32_t key;
    uint32_t node, sub;
    int kind;  // 2 assembly, 3 part, 4 body, 7 face, 8 edge, 9 vertex
  };
  using Set = std::map<int32_t, Entry>;

  void Clear();
  void ClearSet(int set);
  void SelectSet(int set);
  int GetCurrentSet() const { return m_nCurrent; }
  bool AddSnapHit(const CPanSnapHit& hit, int kindMask, bool toggle);
  // The node word of the current set's node entry holding the entity (it
  // or an ancestor of it); false without one.
  bool GetPickedNodeId(uint32_t node, uint32_t sub, uint32_t& entryNode) const;
  // The entity the ancestor menu was opened for.
  void SetLastPick(uint32_t node, uint32_t sub) { m_lastPick = {node, sub}; }
  // The current set's node entries become the nodes selected in the tree.
  void TakeTreeSelection();
  // The entry holding the last pick makes way for the ancestor at index
  // (0 the picked node itself).
  void ReplaceWithAncestor(int index);
  bool AddEntity(int set, uint32_t node, uint32_t sub, int kind, bool toggle);
  void RemoveEntry(int set, int32_t key);
  // Distance and closest points in the display unit; points in the active
  // coordinate system unless raw.
  bool GetResult(int unit, double& d, CPanPoint& p1, CPanPoint& p2, bool draw, bool raw);
  bool IsDirty() const { return m_bDirty; }
  const Set& GetSet(int set) const { return set == 16 ? m_second : m_first; }
  void SetFeedback(IMeasureFeedback3D* painter) { m_pPainter = painter; }
  bool LineDrawn() const { return m_bLine; }

 private:
  Set& SetOf(int set) { return set == 16 ? m_second : m_first; }
  COLORREF ColourOf(int set) const { return set == 16 ? m_second_colour : m_first_colour; }
  int32_t FindCovering(uint32_t node, uint32_t sub, int kind, const Set& set) const;
  int32_t FindPickedNode(uint32_t node) const;
  void RemoveKeys(int set, const std::vector<int32_t>& keys);
  void RemoveContained(int set, uint32_t node);
  bool Compute(bool draw);

  IPanConvertView* m_pView;
  C3DHighlightList* m_pHighlights;
  IMeasureFeedback3D* m_pPainter;
  Set m_first, m_second;
  double m_dDistance = 0;
  CPanPoint m_p1, m_p2;
  bool m_bDirty = true;
  COLORREF m_first_colour, m_second_colour;
  int m_nCurrent = 1;
  int32_t m_nNextKey = 0;
  bool m_bLine = false;
  PanSnapRef m_lastPick{};
};

// The axes of a user coordinate system edited as three vectors: the chosen
// axis and the two that follow it (x: y, z; y: z, x; z: x, y). The chosen
// axis is normalised, the next one made square to it and normalised, the
// third is their cross product. False (axes unchanged) for a zero vector.
bool SetUcsAxis(CPanPoint axes[3], int chosen, const CPanPoint& v);
// A transform (the axes and the origin; points as row vectors) from an origin
// and three axes; false with a message key when an axis has no length or
// two axes are parallel (nothing to normalise into a system).
bool MakeUcsTransform(const CPanPoint& origin, const CPanPoint axes[3], CPanTransform& out, std::string& error);
