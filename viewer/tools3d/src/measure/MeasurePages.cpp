// The vertex, edge-length, face-area, distance, angle and arc measurements
// of the 3D measurement sheet.
#include "Measure3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>
#include <uilang.h>

#include "3DLogic.h"
#include "MeasureFormat3D.h"
#include "Snap3D.h"
#include "SnapComposite3D.h"
#include "UserCoordSys.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;
// This is 180 divided by pi, so multiplying turns radians into degrees: 1.5707963 becomes 90.
constexpr double kDegrees = 57.29577951308232;

CPanPoint Sub(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CPanPoint Add(const CPanPoint& a, const CPanPoint& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
CPanPoint Scale(const CPanPoint& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// A vector of length zero comes back unchanged instead of being divided by zero. Callers that
// scale the result then get a zero offset, not NaN.
CPanPoint Unit(const CPanPoint& a) {
  double n = a.Norm();
  return n > 0 ? Scale(a, 1 / n) : a;
}
// The tolerance is absolute and applies per axis, in the units of the points themselves. The pages
// use it to refuse a second pick on the same spot, and against {0, 0, 0} to recognise a vanished
// cross product.
bool AlmostEqual(const CPanPoint& a, const CPanPoint& b) {
  return std::fabs(a.x - b.x) <= 1e-9 && std::fabs(a.y - b.y) <= 1e-9 && std::fabs(a.z - b.z) <= 1e-9;
}
std::string Number(double v) {
  std::string text;
  FormatDecimalValue(v, text, DecimalDigits());
  return text;
}
std::string PointText(const CPanPoint& p) {
  std::string text;
  FormatPointWithDecimals(text, p, DecimalDigits());
  return text;
}
// The box has no owner window and the call returns only after the user closes it. Messages are
// still dispatched meanwhile, so the page's state must be consistent before this is called.
void Message(const char* key, const char* fallback) {
  ::MessageBeep(UINT(-1));
  CString text = CTranslationUtils::sTranslate(key, fallback);
  ::MessageBoxA(nullptr, text, "", MB_OK);
}
// A unit of 0 is written as 0xFFFF; other values keep their low 16 bits, so 4 stays 4.
uint16_t RecordUnit(int unit) { return unit == 0 ? 0xFFFF : uint16_t(unit); }
void Put(double out[3], const CPanPoint& p) {
  out[0] = p.x;
  out[1] = p.y;
  out[2] = p.z;
}

}  // namespace

// A missing snap and a snap without a current hit both give null, so the pages need only one test.
const CPanSnapHit* SnapHitOf(const CSnap* snap) { return snap ? snap->GetCurrentHit() : nullptr; }

// ---- the shared part of a page ----

C3DMeasurePage::C3DMeasurePage(IPanConvertView* view, IMeasureFeedback3D* painter, bool markup)
    : m_pView(view), m_pPainter(painter), m_bMarkup(markup) {
  // The unit falls back to 1 when the profile has no entry. The vertex, length, area, distance and
  // arc pages treat a negative unit as having nothing to show and leave their texts alone.
  m_nUnit = CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 1);
  ReloadCalibration();
}

void C3DMeasurePage::ReloadCalibration() { m_dCalibration = LoadCalibrationFactor(GetControl()); }

// The setting is read on every call, so a changed colour applies from the next drawing on. The
// default has full red and full blue, which is magenta.
COLORREF C3DMeasurePage::DistanceColour() const {
  return COLORREF(CProfileUtils::GetProfileIntA("Options", "DISTANCECOLOR", 0xff00ff));
}

// ---- vertex ----

void C3DVertexPage::OnSnap(const CSnap* snap) {
  const CPanSnapHit* hit = SnapHitOf(snap);
  // A snap without a hit leaves the last measured vertex and its texts in place.
  if (!hit) return;
  m_point = hit->GetPosition();
  m_bValid = true;
  if (m_pPainter) {
    m_pPainter->RemoveAll();
    m_pPainter->AddVertex({m_point}, DistanceColour());
    m_pPainter->InvalidateView();
  }
  UpdateResult();
  // The plain page stops here with its vertex still drawn. The markup page goes on to hand the
  // point over as a record and then clears its feedback.
  if (!m_bMarkup || m_nUnit < 0) return;
  std::memset(&m_record, 0, sizeof m_record);
  int unit = m_pView ? m_pView->GetFileUnits(m_nUnit) : m_nUnit;
  m_record.unit = RecordUnit(unit);
  // The record's point stays in model coordinates, while its text below is converted to the
  // display unit and calibrated.
  Put(m_record.point, m_point);
  CPanPoint p = ToDisplayPoint(m_pView, m_point, m_nUnit);
  std::string text = PointText(Scale(p, m_dCalibration != 0 ? m_dCalibration : 1));
  // The size test leaves room for the terminating zero. A text that does not fit is dropped whole,
  // and the record keeps the empty string the memset gave it.
  if (text.size() < sizeof m_record.text) std::memcpy(m_record.text, text.c_str(), text.size() + 1);
  // The message carries the address of the page's own m_record, which the next pick overwrites.
  if (m_pView) m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, MEASURE3D_RECORD_LEADER, reinterpret_cast<LPARAM>(&m_record));
  Clear();
}

// The texts are worked out from the stored model point each time, so calling this again after a
// change of unit or calibration does not compound conversions.
void C3DVertexPage::UpdateResult() {
  if (!m_bValid || m_nUnit < 0) return;
  CPanPoint p = ToDisplayPoint(m_pView, m_point, m_nUnit);
  double v[3] = {Calibrated(p.x), Calibrated(p.y), Calibrated(p.z)};
  for (int i = 0; i < 3; ++i) m_text[i] = Number(v[i]);
}

void C3DVertexPage::Reset() {
  for (auto& t : m_text) t.clear();
  m_point = {};
  m_bValid = false;
  Clear();
}

// ---- edge length ----

C3DEdgeLengthPage::C3DEdgeLengthPage(IPanConvertView* view, IMeasureFeedback3D* painter,
                                     C3DHighlightList* highlights)
    : C3DMeasurePage(view, painter, false), m_pHighlights(highlights) {
  m_nSnapKind = SNAP3D_EDGE;
}

// Keeps the set of chosen edges, their summed length and their highlights in step. A plain pick
// replaces the set and ignores ctrl. A cumulative pick adds a new edge, and a repeated edge is
// taken out with ctrl or ignored without it. Picking lengths 10 and 25 gives 35; picking the first
// again with ctrl leaves 25.
void C3DEdgeLengthPage::OnSnap(const CSnap* snap, bool cumulative, bool ctrl) {
  const CPanSnapHit* hit = SnapHitOf(snap);
  if (!hit) return;
  PanSnapRef r = hit->GetReference();
  double length = hit->GetEdgeLength();
  COLORREF colour = DistanceColour();
  // This iterator must be used before m_edges changes. The first branch replaces the vector and so
  // must not touch it afterwards.
  auto found = std::find(m_edges.begin(), m_edges.end(), r);
  if (!cumulative) {
    m_edges = {r};
    m_dTotal = length;
    if (m_pHighlights) {
      m_pHighlights->RemoveAll(COLORREF(-1));
      m_pHighlights->Add(r.node, r.sub, colour);
    }
  } else if (found != m_edges.end()) {
    if (ctrl) {
      m_edges.erase(found);
      // Lengths are not stored per edge, so the amount taken off is the one this hit reports for
      // the same edge.
      m_dTotal -= length;
      if (m_pHighlights) m_pHighlights->Remove(r.node, r.sub, colour);
    }
  } else {
    m_edges.push_back(r);
    m_dTotal += length;
    if (m_pHighlights) m_pHighlights->Add(r.node, r.sub, colour);
  }
  UpdateResult();
}

void C3DEdgeLengthPage::UpdateResult() {
  if (m_nUnit < 0) return;
  // m_dTotal stays in model units and is converted only here, which lets a change of unit reuse it
  // without picking again.
  m_text = Number(Calibrated(m_dTotal * DisplayFactor(m_pView, m_nUnit)));
}

void C3DEdgeLengthPage::Reset() {
  m_text.clear();
  if (m_pHighlights) m_pHighlights->RemoveAll(COLORREF(-1));
  m_edges.clear();
  m_dTotal = 0;
}

// ---- face area ----

C3DFaceSurfacePage::C3DFaceSurfacePage(IPanConvertView* view, IMeasureFeedback3D* painter,
                                       C3DHighlightList* highlights)
    : C3DMeasurePage(view, painter, false), m_pHighlights(highlights) {
  m_nSnapKind = SNAP3D_FACE;
}

// Turns a hit into a whole-entity or single-face pick and passes it to AddPick. If the hit lies in
// an entity that is already picked whole, the context menu is offered as well, so that
// SelectAncestorLevel can move that pick to another level.
void C3DFaceSurfacePage::OnSnap(const CSnap* snap, bool cumulative, bool ctrl) {
  const CPanSnapHit* hit = SnapHitOf(snap);
  CDOLVControl* control = GetControl();
  if (!hit || !control) return;
  PanSnapRef r = hit->GetReference();
  // Nodes of these two classes are passed over before the pick list or the menu is touched.
  if (IsNodeOfClass5Or6(control, {int32_t(r.node), 0})) return;
  if (!ctrl) {
    std::vector<PanNodeRef> ancestors;
    CollectNodeAncestors(control, {int32_t(r.node), 0}, ancestors);
    for (const Pick& p : m_picks)
      if (p.sub == 0 && std::any_of(ancestors.begin(), ancestors.end(),
                                    [&](const PanNodeRef& a) { return uint32_t(a.id) == p.node; })) {
        tagPAN_Point at{hit->GetPosition().x, hit->GetPosition().y, hit->GetPosition().z};
        // The conversion works in place: from here on the point holds window coordinates, which
        // the menu position needs.
        control->WorldToClient(at);
        if (m_pView) m_pView->ShowModelContextMenu(POINT{LONG(at.x), LONG(at.y)}, 1, int(p.node));
        m_lastClicked = r;
        // One menu is enough, however many picks lie on the ancestor chain. Control still goes on
        // to AddPick afterwards.
        break;
      }
  }
  // A sub of 0 stands for the whole entity. A face hit with sub 3 on node 12 becomes {12, 3, 7},
  // while a hit of another kind on that node becomes {12, 0, 4}.
  const bool face = hit->GetKind() == PAN_SNAPHIT_FACE && r.sub != 0;
  AddPick(r.node, face ? r.sub : 0, face ? 7 : 4, cumulative, ctrl);
  UpdateResult();
}

// Keeps the picks free of overlap, so that UpdateResult does not count a face twice: a new pick is
// dropped if an existing one covers it, and a new whole entity displaces what it covers. The
// return value is false only without a control or for a refused class; true does not mean that the
// list grew.
bool C3DFaceSurfacePage::AddPick(uint32_t node, uint32_t sub, int kind, bool cumulative, bool ctrl) {
  CDOLVControl* control = GetControl();
  if (!control) return false;
  DOLV_EntityInfoRequest cls{node, nullptr, 0, 0};
  control->GetEntityInfo1(cls);
  // The test is repeated here because SelectAncestorLevel calls in directly, without the class
  // filter of OnSnap.
  if (cls.nWord1 == 5) return false;
  const COLORREF colour = DistanceColour();
  auto unhighlight = [&](const Pick& p) {
    if (m_pHighlights) m_pHighlights->Remove(p.node, p.sub, colour);
  };
  if (!cumulative) {
    m_picks.clear();
    if (m_pHighlights) m_pHighlights->RemoveAll(COLORREF(-1));
    // With ctrl but without cumulative the pick only empties the list; nothing takes its place.
    if (!ctrl) {
      m_picks.push_back({node, sub, kind});
      if (m_pHighlights) m_pHighlights->Add(node, sub, colour);
    }
    return true;
  }
  std::vector<PanNodeRef> ancestors;
  CollectNodeAncestors(control, {int32_t(node), 0}, ancestors);
  // The first entry is treated as the node itself and dropped. Left in, it would make a second
  // face of the same node look as if its ancestor were already picked.
  if (!ancestors.empty()) ancestors.erase(ancestors.begin());
  for (auto it = m_picks.begin(); it != m_picks.end(); ++it) {
    // Three cases count as already picked: a face whose entity is picked whole, the identical
    // pick, and a pick on an ancestor. With {12, 0, 4} in the list, adding {12, 3, 7} matches by
    // the first case.
    bool match = (kind > 4 && it->kind < 6 && it->node == node) ||
                 (it->node == node && it->kind == kind && it->sub == sub) ||
                 std::any_of(ancestors.begin(), ancestors.end(),
                             [&](const PanNodeRef& a) { return uint32_t(a.id) == it->node; });
    if (!match) continue;
    // Ctrl removes the pick that matched, which may be larger than what was clicked: ctrl on one
    // face of a wholly picked entity removes the entire entity. Erasing invalidates the iterator,
    // which is harmless because the function returns at once.
    if (ctrl) {
      unhighlight(*it);
      m_picks.erase(it);
    }
    return true;
  }
  if (kind != 7) {
    // The entity covers its own faces and everything below it.
    const std::vector<uint32_t> below = ListChildNodeIds(control, node, true);
    // Erasing yields the next element, so the loop advances by itself only past picks it keeps.
    // With {12, 3, 7}, {12, 5, 7} and an unrelated {20, 0, 4}, adding entity 12 leaves {20, 0, 4},
    // and {12, 0, 4} is then appended.
    for (auto it = m_picks.begin(); it != m_picks.end();) {
      bool covered = (it->kind == 7 && it->node == node) ||
                     std::find(below.begin(), below.end(), it->node) != below.end();
      if (covered) {
        unhighlight(*it);
        it = m_picks.erase(it);
      } else {
        ++it;
      }
    }
  }
  m_picks.push_back({node, sub, kind});
  if (m_pHighlights) m_pHighlights->Add(node, sub, colour);
  return true;
}

// Swaps a whole-entity pick for another level of the chain above the last clicked node, index
// counting along the list from CollectNodeAncestors. An index outside that list, or a chain
// without a whole-entity pick, changes nothing.
void C3DFaceSurfacePage::SelectAncestorLevel(int index, bool cumulative) {
  CDOLVControl* control = GetControl();
  if (!control || index < 0) return;
  std::vector<PanNodeRef> list;
  CollectNodeAncestors(control, {int32_t(m_lastClicked.node), 0}, list);
  if (size_t(index) >= list.size()) return;
  auto it = std::find_if(m_picks.begin(), m_picks.end(), [&](const Pick& p) {
    return p.sub == 0 &&
           std::any_of(list.begin(), list.end(), [&](const PanNodeRef& a) { return uint32_t(a.id) == p.node; });
  });
  if (it == m_picks.end()) return;
  if (m_pHighlights) m_pHighlights->Remove(it->node, it->sub, DistanceColour());
  // The old pick has to go before AddPick runs. Otherwise AddPick could find it as a match and
  // stop, or remove it without adding the new level.
  m_picks.erase(it);
  // The last argument is ctrl and must be false in single mode, where AddPick would otherwise
  // clear the list and add nothing.
  AddPick(uint32_t(list[size_t(index)].id), 0, 4, cumulative, cumulative);
  UpdateResult();
}

// Asks the engine for the area of all picks in one request, then converts and calibrates the sum.
// With no picks the text is a formatted zero. With a calibration of 2, an area of 10 is shown as
// 40.
double C3DFaceSurfacePage::UpdateResult() {
  if (m_nUnit < 0) return 0;
  double area = 0;
  CDOLVControl* control = GetControl();
  if (!m_picks.empty() && control) {
    // The engine knows a face by its own identifier.
    std::vector<DOLV_EntityItem> items;
    for (const Pick& p : m_picks) items.push_back({p.kind == 7 ? p.sub : p.node, nullptr});
    DOLV_MassPropsRequest request{};
    request.nCount = int32_t(items.size());
    // The request only points at the items, so the vector must stay alive and unresized until
    // GetMassProperties returns.
    request.pEntities = items.data();
    request.nMode = 0x04;
    request.dParam1 = 1.0;
    request.nValue1 = 0;
    request.nValue2 = m_pView ? m_pView->GetDocumentUnits() : 0;
    request.dParam2 = 0.95;
    control->GetMassProperties(request);
    area = std::fabs(request.dValues[1]) * DisplayFactor(m_pView, m_nUnit, 1);
  }
  // An area scales with the square of the length calibration.
  if (m_dCalibration != 0) area *= m_dCalibration * m_dCalibration;
  m_text = Number(area);
  return area;
}

void C3DFaceSurfacePage::Reset() {
  m_text.clear();
  if (m_pHighlights) m_pHighlights->RemoveAll(COLORREF(-1));
  m_picks.clear();
}

// ---- distance ----

void C3DDistancePage::SetToggles(bool vertex, bool edge, bool face) {
  // The kinds are combined as bits. The edge toggle asks for the middle snap because an edge
  // contributes its middle point here.
  m_nSnapKind = (vertex ? SNAP3D_VERTEX : 0) | (edge ? SNAP3D_MIDDLE : 0) | (face ? SNAP3D_FACEPOINT : 0);
}

// Settles the state after a point has been appended. It returns 1 when the point stands and 2 when
// it coincides with the first one. m_bComplete becomes true only here, with exactly two distinct
// points.
int C3DDistancePage::AfterAdd() {
  const COLORREF colour = DistanceColour();
  if (m_points.size() == 1) {
    if (m_pPainter) {
      m_pPainter->AddVertex(m_points, colour);
      m_pPainter->InvalidateView();
    }
    return 1;
  }
  if (m_points.size() != 2) return 1;
  if (AlmostEqual(m_points[0], m_points[1])) {
    // Only the second point is withdrawn, so the user can go on from the first one.
    m_points.pop_back();
    return 2;
  }
  m_bComplete = true;
  if (m_pPainter) {
    m_pPainter->RemoveAll();
    // The markup variant draws no line of its own; Finish sends the pair as a record instead.
    if (!m_bMarkup) {
      m_pPainter->AddPolyline(m_points, colour);
      m_pPainter->AddVertex(m_points, colour);
      m_pPainter->InvalidateView();
    }
  }
  return 1;
}

// A hit after a finished pair starts the next one. With fixFrom the first point is kept and
// measured from again, otherwise everything is reset. An arc hit adds no point yet: it waits for
// SetSnapMode.
int C3DDistancePage::OnSnap(const CSnap* snap, bool fixFrom) {
  const CPanSnapHit* hit = SnapHitOf(snap);
  if (!hit) return 0;
  if (m_bComplete) {
    if (fixFrom) {
      m_points.resize(1);
      m_bComplete = false;
      m_text[5].clear();
    } else {
      Reset();
    }
  }
  if (hit->GetKind() == PAN_SNAPHIT_ARC) {
    // The user chooses the arc's centre or middle (SetSnapMode).
    m_arcMiddle = hit->GetMiddle();
    m_arcCentre = hit->GetCentre();
    // The two candidate points and this flag are set before the menu opens, so a choice finds them
    // ready.
    m_bArcWaiting = true;
    CDOLVControl* control = GetControl();
    if (!control || !m_pView) return 0;
    tagPAN_Point at{hit->GetPosition().x, hit->GetPosition().y, hit->GetPosition().z};
    control->WorldToClient(at);
    m_pView->ShowModelContextMenu(POINT{LONG(at.x), LONG(at.y)}, 0, 0);
    return 1;
  }
  // AfterAdd leaves two points only together with m_bComplete, which was dealt with above, so this
  // is a guard for that rule.
  if (m_points.size() == 2) Reset();
  m_points.push_back(hit->GetKind() == PAN_SNAPHIT_EDGE ? hit->GetMiddle() : hit->GetPosition());
  int r = AfterAdd();
  Finish(r);
  return r;
}

// Completes an arc hit that OnSnap left waiting, and does nothing if there is none. Another pick
// may have finished a pair in the meantime, so the finished state is handled here too.
int C3DDistancePage::SetSnapMode(int mode, bool fixFrom) {
  if (!m_bArcWaiting) return 0;
  if (m_bComplete) {
    if (fixFrom) {
      m_points.resize(1);
      m_bComplete = false;
    } else {
      Reset();
    }
  }
  m_bArcWaiting = false;
  // Mode 1 takes the centre, other modes the middle. Both survive a Reset just above, which clears
  // the waiting flag but not these points.
  m_points.push_back(mode == 1 ? m_arcCentre : m_arcMiddle);
  int r = AfterAdd();
  Finish(r);
  return r;
}

void C3DDistancePage::Finish(int result) {
  // After a refused point the first one and its text still hold, so nothing is recomputed.
  if (result == 2) {
    Message("IDS_MSG_PICK_DIFF_POINT", "Please pick a different point.");
    return;
  }
  ShowResult();
  if (!m_bComplete || !m_bMarkup || m_nUnit < 0) return;
  // One record per finished pair: components uncalibrated, the distance
  // calibrated.
  double d;
  CPanPoint p1, p2, delta;
  // Raw mode affects only the end points, which stay in model coordinates. The delta and the
  // distance are in the chosen unit either way.
  GetResult(m_nUnit, d, p1, p2, delta, true);
  std::memset(&m_record, 0, sizeof m_record);
  Put(m_record.p1, p1);
  Put(m_record.p2, p2);
  Put(m_record.delta, delta);
  m_record.distance = Calibrated(d);
  m_record.unit = RecordUnit(m_pView ? m_pView->GetFileUnits(m_nUnit) : m_nUnit);
  if (m_pView) m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, MEASURE3D_RECORD_LINEAR, reinterpret_cast<LPARAM>(&m_record));
}

// Without two points this returns false and leaves the outputs untouched, so callers check for a
// finished pair first. The delta runs from the first point to the second: if conversion changes
// nothing, (1, 2, 3) and (4, 6, 3) give (3, 4, 0) and a distance of 5.
bool C3DDistancePage::GetResult(int unit, double& d, CPanPoint& p1, CPanPoint& p2, CPanPoint& delta,
                                bool raw) const {
  if (m_points.size() != 2) return false;
  CPanPoint q1 = ToDisplayPoint(m_pView, m_points[0], unit), q2 = ToDisplayPoint(m_pView, m_points[1], unit);
  p1 = raw ? m_points[0] : q1;
  p2 = raw ? m_points[1] : q2;
  // The difference is taken between converted points, so its components follow the axes of the
  // display coordinates.
  delta = Sub(q2, q1);
  d = delta.Norm();
  return true;
}

bool C3DDistancePage::ShowResult() {
  if (m_nUnit < 0) return false;
  // With one point only the first point's field is filled; the distance and the components wait
  // for the second.
  if (!m_bComplete) {
    if (m_points.empty()) return false;
    CPanPoint p = ToDisplayPoint(m_pView, m_points[0], m_nUnit);
    m_text[4] = PointText(Scale(p, m_dCalibration != 0 ? m_dCalibration : 1));
    return true;
  }
  double d;
  CPanPoint p1, p2, delta;
  GetResult(m_nUnit, d, p1, p2, delta, false);
  // A stored factor of 0 means no calibration and must count as 1 here, or the results would
  // collapse to zero.
  const double k = m_dCalibration != 0 ? m_dCalibration : 1;
  d *= k;
  m_dLast = d;
  m_text[0] = Number(d);
  m_text[1] = Number(delta.x * k);
  m_text[2] = Number(delta.y * k);
  m_text[3] = Number(delta.z * k);
  m_text[4] = PointText(Scale(p1, k));
  m_text[5] = PointText(Scale(p2, k));
  return true;
}

void C3DDistancePage::Reset() {
  m_points.clear();
  m_bComplete = false;
  m_bArcWaiting = false;
  for (auto& t : m_text) t.clear();
  Clear();
}

// An unchanged factor skips the refresh but is still stored with the control.
void C3DDistancePage::ApplyCalibration(bool calibrateTo, double value) {
  double next = CalibratedFactor(m_dCalibration != 0 ? m_dCalibration : 1.0, calibrateTo, value);
  if (next != m_dCalibration) {
    m_dCalibration = next;
    ShowResult();
  }
  StoreCalibrationFactor(GetControl(), m_dCalibration);
}

// ---- angle ----

CPanPoint C3DAnglePage::PlaneAxis() const {
  // Plane 1 gives Z, 2 gives Y and anything else X, so callers test for 1 to 3 before asking.
  return m_nPlane == 1 ? CPanPoint(0, 0, 1) : m_nPlane == 2 ? CPanPoint(0, 1, 0) : CPanPoint(1, 0, 0);
}

// This is the diagonal of the model's bounding box, used to give the arms a visible length.
// Without a control it is 0 and the arms shrink to points.
double C3DAnglePage::ModelSize() const {
  CDOLVControl* control = GetControl();
  if (!control) return 0;
  DOLV_BBoxRequest box{};
  control->GetEntityBBox(box);
  return std::hypot(box.range.max.x - box.range.min.x, box.range.max.y - box.range.min.y,
                    box.range.max.z - box.range.min.z);
}

void C3DAnglePage::DrawArms() {
  if (!m_pPainter) return;
  if (m_bMarkup) {
    m_pPainter->RemoveAll();
    return;
  }
  if (m_entries.size() < 2) return;
  // The old feedback is cleared only at the first arm. The call with four entries redraws that arm
  // and adds the second beside it.
  if (m_entries.size() == 2) m_pPainter->RemoveAll();
  double size = ModelSize() * 0.25;
  auto arm = [&](const CPanPoint& at, const CPanPoint& d, COLORREF colour) {
    CPanPoint end = Add(at, Scale(Unit(d), size));
    m_pPainter->AddVertex({at}, colour);
    m_pPainter->AddPolyline({at, end}, colour);
    m_pPainter->AddArrow(end, {0, 0, 1}, Unit(d), 8, colour);
  };
  // The first arm is yellow and the second green, since a COLORREF keeps red in its lowest byte.
  arm(m_entries[0], m_entries[1], 0xffff);
  if (m_entries.size() == 4) arm(m_entries[2], m_entries[3], 0xff00);
  m_pPainter->InvalidateView();
}

// Builds m_entries as point, direction, point, direction; four entries make a complete angle.
// Vertices A, B, C end as B, A-B, B, C-B, so the second vertex is the apex. With A (1, 0, 0), B at
// the origin and C (0, 1, 0) the angle is 90 degrees. Returns 0 for an unusable hit, 2 for a
// repeated point and 1 otherwise.
int C3DAnglePage::AddHit(const CPanSnapHit& hit) {
  const CPanPoint p = hit.GetPosition();
  const size_t n = m_entries.size();
  const COLORREF colour = DistanceColour();
  switch (hit.GetKind()) {
    case PAN_SNAPHIT_VERTEX:
      if (n == 0) {
        m_entries.push_back(p);
        if (m_pPainter && !m_bMarkup) m_pPainter->AddVertex({p}, colour);
      } else if (n == 1) {
        if (AlmostEqual(p, m_entries[0])) return 2;
        // The direction must be formed before the next line overwrites the first point with the
        // apex.
        m_entries.push_back(Sub(m_entries[0], p));
        m_entries[0] = p;
      } else if (n == 2) {
        if (AlmostEqual(p, m_entries[0])) return 2;
        m_entries.push_back(m_entries[0]);
        m_entries.push_back(Sub(p, m_entries[0]));
      }
      break;
    case PAN_SNAPHIT_EDGE:
    case PAN_SNAPHIT_ARC:
      // After a single vertex, an edge supplies everything still needed: the hit becomes the apex,
      // the first arm runs to the vertex and the second follows the edge.
      if (n == 1) {
        if (AlmostEqual(p, m_entries[0])) return 2;
        m_entries.push_back(Sub(m_entries[0], p));
        m_entries[0] = p;
        m_entries.push_back(p);
        m_entries.push_back(hit.GetEdgeDirection());
      } else {
        m_entries.push_back(p);
        m_entries.push_back(hit.GetEdgeDirection());
        // The second arm is moved to the first apex so that both are drawn from one point. The
        // angle depends on the directions alone and does not change.
        if (m_entries.size() == 4) m_entries[2] = m_entries[0];
      }
      break;
    case PAN_SNAPHIT_FACE:
      // After a single vertex the face serves only as a point that ends the first arm. Its normal
      // is used when the face opens an angle or supplies the second arm.
      if (n == 1) {
        if (AlmostEqual(p, m_entries[0])) return 2;
        m_entries.push_back(Sub(m_entries[0], p));
        m_entries[0] = p;
      } else {
        m_entries.push_back(p);
        m_entries.push_back(hit.GetFaceNormal());
        if (m_entries.size() == 4) m_entries[2] = m_entries[0];
      }
      break;
    default: return 0;
  }
  if (m_entries.size() == 4) {
    m_bComplete = true;
    DrawArms();
  } else if (m_entries.size() == 2) {
    DrawArms();
    // With a plane chosen, one arm is enough, because the plane's axis becomes the second
    // direction.
    if (m_nPlane >= 1 && m_nPlane <= 3) {
      m_entries.push_back(m_entries[0]);
      CPanPoint axis = PlaneAxis();
      if (CUserCoordSysMngr* systems = m_pView ? m_pView->GetUserCoordSysMngr() : nullptr) {
        // Subtracting the transformed origin removes the system's offset and leaves a pure
        // direction.
        axis = Sub(systems->CurrentToWorld(axis), systems->CurrentToWorld({0, 0, 0}));
      }
      m_entries.push_back(axis);
      m_bComplete = true;
      DrawArms();
    }
  }
  return 1;
}

void C3DAnglePage::SetPlane(int plane) {
  m_nPlane = plane;
  ApplyPlane();
}

void C3DAnglePage::ApplyPlane() {
  if (m_entries.size() == 2) {
    m_entries.push_back(m_entries[0]);
    if (m_nPlane >= 1 && m_nPlane <= 3) {
      CPanPoint axis = PlaneAxis();
      if (CUserCoordSysMngr* systems = m_pView ? m_pView->GetUserCoordSysMngr() : nullptr)
        axis = Sub(systems->CurrentToWorld(axis), systems->CurrentToWorld({0, 0, 0}));
      m_entries.push_back(axis);
    }
    Clear();
    m_bComplete = m_entries.size() == 4;
    DrawArms();
  } else if (m_entries.size() == 4) {
    m_bComplete = true;
    DrawArms();
  }
  // Only the text is refreshed here; a markup record is sent from OnSnap alone.
  if (m_bComplete) m_text = Number(GetAngle());
}

// An incomplete angle also yields 0, so a zero means something only while m_bComplete is set.
double C3DAnglePage::GetAngle() const {
  if (m_entries.size() != 4) return 0;
  double a = AngleBetween(m_entries[1], m_entries[3]);
  return m_nAngleUnit == 1 ? a * kDegrees : a;
}

int C3DAnglePage::OnSnap(const CSnap* snap) {
  const CPanSnapHit* hit = SnapHitOf(snap);
  if (!hit) return 0;
  // The finished angle is dropped only once a real hit has arrived; a miss leaves it on show.
  if (m_bComplete) {
    m_entries.clear();
    m_bComplete = false;
    Clear();
  }
  int r = AddHit(*hit);
  if (r == 2) Message("IDS_MSG_CHOOSE_DIFF_VERTEX", "Please choose a different vertex.");
  if (r != 1 || !m_bComplete) return r;
  double angle = GetAngle();
  m_text = Number(angle);
  if (!m_bMarkup) return r;
  CPanPoint apex = m_entries[0], d1 = m_entries[1], d2 = m_entries[3];
  double size = ModelSize() / 4;
  std::memset(&m_record, 0, sizeof m_record);
  m_record.kind = 103;
  Put(m_record.armA, Add(apex, Scale(Unit(d1), size)));
  Put(m_record.apex, apex);
  Put(m_record.armB, Add(apex, Scale(Unit(d2), size)));
  Put(m_record.apex2, apex);
  CPanPoint normal = Cross(d1, d2);
  // Parallel or opposite arms span no plane, so their cross product vanishes. The axis of the
  // chosen plane then serves as the normal; without a plane it stays exactly zero.
  if (AlmostEqual(normal, {0, 0, 0})) {
    normal = {0, 0, 0};
    if (m_nPlane >= 1 && m_nPlane <= 3) {
      normal = PlaneAxis();
      if (CUserCoordSysMngr* systems = m_pView ? m_pView->GetUserCoordSysMngr() : nullptr)
        normal = Sub(systems->CurrentToWorld(normal), systems->CurrentToWorld({0, 0, 0}));
    }
  }
  Put(m_record.normal, normal);
  m_record.angle = angle;
  m_record.unit = uint16_t(m_nAngleUnit);
  // The text has already been set, so a zero angle is still displayed and only the record is held
  // back.
  if (std::fabs(angle) < 1e-7) {
    Message("IDS_MSG_UNABLE_CREATE_ANGULAR_DIM", "An angular dimension cannot be made of a zero angle.");
    return r;
  }
  if (m_pView) m_pView->SendToView(WM_NYX_ADDMEASUREMARKUP, MEASURE3D_RECORD_ANGLE, reinterpret_cast<LPARAM>(&m_record));
  return r;
}

void C3DAnglePage::Reset() {
  m_entries.clear();
  m_bComplete = false;
  m_text.clear();
  Clear();
}

// ---- arc ----

C3DArcPage::~C3DArcPage() {
  // The kept hit is a clone owned by this page and is released through Destroy.
  if (m_pKept) m_pKept->Destroy();
}

// Defines the arc in one of two ways: directly from the hit's arc data when arcEdge is set, or
// through three picked points. Choice matters only for an arc hit in point mode, where 1 takes the
// centre. Returns 0 for an unusable hit, 2 for a point that cannot be used and 1 otherwise.
int C3DArcPage::AddHit(const CPanSnapHit& hit, bool arcEdge, int choice) {
  if (m_bComplete) Reset();
  if (arcEdge) {
    m_arc = C3DArcInfo(hit.GetArcStartValue(), hit.GetArcEndValue(), hit.GetCentre(), hit.GetArcFirstVector(),
                       hit.GetArcSecondVector(), hit.GetArcKind());
    m_bComplete = true;
    DrawArc();
    return 1;
  }
  CPanPoint p;
  switch (hit.GetKind()) {
    case PAN_SNAPHIT_VERTEX: p = hit.GetPosition(); break;
    case PAN_SNAPHIT_EDGE: p = hit.GetMiddle(); break;
    case PAN_SNAPHIT_ARC: p = choice == 1 ? hit.GetCentre() : hit.GetMiddle(); break;
    case PAN_SNAPHIT_FACE: p = hit.GetPosition(); break;
    default: return 0;
  }
  for (const CPanPoint& q : m_points)
    if (AlmostEqual(p, q)) return 2;
  // Three points on a line define no circle. For (0, 0, 0), (1, 0, 0) and (2, 0, 0) the two
  // differences are parallel, their cross product is zero and the third point is refused.
  if (m_points.size() == 2) {
    CPanPoint e1 = Sub(m_points[1], p), e2 = Sub(m_points[1], m_points[0]);
    // Rounding noise is flattened first, because the product magnifies it: 1e-10 times a side of
    // 1000 is 1e-7, well above the 1e-9 tolerance.
    for (double* c : {&e1.x, &e1.y, &e1.z, &e2.x, &e2.y, &e2.z})
      if (std::fabs(*c) <= 1e-10) *c = 0;
    if (AlmostEqual(Cross(e2, e1), {0, 0, 0})) return 2;
  }
  m_points.push_back(p);
  if (m_points.size() == 3) {
    m_arc = C3DArcInfo(m_points[0], m_points[1], m_points[2]);
    m_bComplete = true;
    if (!m_bMarkup) DrawArc();
    else Clear();
  }
  if (m_pPainter && !m_points.empty()) {
    m_pPainter->AddVertex(m_points, DistanceColour());
    m_pPainter->InvalidateView();
  }
  return 1;
}

void C3DArcPage::DrawArc() {
  if (!m_pPainter || m_bMarkup) return;
  std::vector<CPanPoint> pts;
  m_arc.Tessellate(pts, 0);
  // Appending the centre and then the first point closes the outline into a sector. The centre
  // also ensures that front() has an element to return.
  pts.push_back(m_arc.GetCenter());
  pts.push_back(pts.front());
  const COLORREF colour = DistanceColour();
  m_pPainter->AddPolyline(pts, colour);
  CPanPoint n = Unit(m_arc.GetNormal()), c = m_arc.GetCenter();
  m_pPainter->AddArrow(c, n, {1, 0, 0}, 4, colour);
  m_pPainter->AddArrow(c, n, {-1, 0, 0}, 4, colour);
  m_pPainter->InvalidateView();
}

int C3DArcPage::OnSnap(const CSnap* snap) {
  // This comes before the hit is examined, so a snap without a hit also drops a finished arc. The
  // texts stay until the next result or Reset.
  if (m_bComplete) {
    m_arc = C3DArcInfo();
    m_points.clear();
    m_bComplete = false;
    Clear();
  }
  const CPanSnapHit* hit = SnapHitOf(snap);
  if (!hit) return 0;
  if (hit->GetKind() == PAN_SNAPHIT_ARC && !m_bArcEdge) {
    if (m_pKept) m_pKept->Destroy();
    // The choice between centre and middle arrives later through SetSnapMode, so a copy is kept
    // that does not depend on the snap. The previous copy must be destroyed first.
    m_pKept = hit->Clone();
    if (CDOLVControl* control = GetControl(); control && m_pView) {
      tagPAN_Point at{hit->GetPosition().x, hit->GetPosition().y, hit->GetPosition().z};
      control->WorldToClient(at);
      m_pView->ShowModelContextMenu(POINT{LONG(at.x), LONG(at.y)}, 0, 0);
    }
    return 0;
  }
  // The final argument has no effect here: arc hits in point mode have already returned above.
  int r = AddHit(*hit, m_bArcEdge, 1);
  if (m_bComplete) ShowResult();
  return r;
}

// Adds the kept arc hit as a point once the user has chosen. The copy is not released afterwards,
// so a further choice can use it again.
int C3DArcPage::SetSnapMode(int mode) {
  if (!m_pKept) return 0;
  int r = AddHit(*m_pKept, false, mode);
  if (m_bComplete) ShowResult();
  return r;
}

bool C3DArcPage::ShowResult() {
  if (!m_bComplete || m_nUnit < 0) return false;
  double f = DisplayFactor(m_pView, m_nUnit);
  CPanPoint centre = ToDisplayPoint(m_pView, m_arc.GetCenter(), m_nUnit);
  double length = m_arc.GetLength() * f, radius = m_arc.GetRadius() * f;
  double start = m_arc.GetStartAngle(), end = m_arc.GetEndAngle(), sweep = m_arc.GetSweep();
  // An arc may end beyond a full turn, so one turn is taken off for display: 7.0 becomes about
  // 0.717. The sweep comes from the arc itself and is not affected.
  if (end > kTwoPi) end -= kTwoPi;
  if (m_nAngleUnit == 1) start *= kDegrees, end *= kDegrees, sweep *= kDegrees;
  // Calibration applies to lengths and positions; the angles and the ratio do not depend on scale.
  if (m_dCalibration != 0) {
    centre = Scale(centre, m_dCalibration);
    radius *= m_dCalibration;
    length *= m_dCalibration;
  }
  m_dLastRadius = radius;
  m_text[0] = PointText(centre);
  m_text[1] = Number(radius);
  m_text[2] = Number(m_arc.GetRatio());
  m_text[3] = Number(length);
  m_text[4] = Number(start);
  m_text[5] = Number(end);
  m_text[6] = Number(sweep);
  return true;
}

void C3DArcPage::Reset() {
  m_arc = C3DArcInfo();
  m_points.clear();
  m_bComplete = false;
  for (auto& t : m_text) t.clear();
  Clear();
}

void C3DArcPage::ApplyCalibration(bool calibrateTo, double value) {
  // A factor not above 0.00001 is not taken, typed or stored.
  m_dCalibration = CalibratedFactor(m_dCalibration != 0 ? m_dCalibration : 1.0, calibrateTo, value);
  // The arc is kept uncalibrated, so the new factor replaces the old one instead of adding to it.
  ShowResult();
  StoreCalibrationFactor(GetControl(), m_dCalibration);
}
