// Manipulators: their boxes and handles, the hit test of the handles, the
// view's collection of manipulators and the drag that moves their nodes.
#include "Manipulator3D.h"

#include <DOLVEntityQueries.h>
#include <ModelTools3D.h>
#include <UserCoordSys.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panquery.h>
#include <ctlbase/panshow.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

tagPAN_Point Add(const tagPAN_Point& a, const tagPAN_Point& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
tagPAN_Point Sub(const tagPAN_Point& a, const tagPAN_Point& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
tagPAN_Point Mul(const tagPAN_Point& a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(const tagPAN_Point& a, const tagPAN_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Len(const tagPAN_Point& a) { return std::sqrt(Dot(a, a)); }

CPanPoint ToPan(const tagPAN_Point& p) { return {p.x, p.y, p.z}; }
tagPAN_Point FromPan(const CPanPoint& p) { return {p.x, p.y, p.z}; }

// A control whose window does not exist yet, or no longer exists, is treated like a null one.
bool Live(CDOLVControl* control) { return control && control->GetSafeHwnd(); }

// The box of an oriented range (low and high along its three axes).
CManipBox FromOriented(const CPanOrientedRange& r) {
  CManipBox b;
  const tagPAN_Point axes[3] = {r.xAxis, r.yAxis, r.zAxis};
  const double low[3] = {r.low.x, r.low.y, r.low.z}, high[3] = {r.high.x, r.high.y, r.high.z};
  for (int k = 0; k < 3; ++k) {
    // The comparisons are negated so that a NaN bound or axis is refused too. One bad axis gives a
    // cleared box, which Union passes over; a flat range, with high equal to low, is kept with an
    // extent of 0.
    if (!(high[k] >= low[k]) || !(Len(axes[k]) > 0)) return CManipBox{};
    b.axis[k] = Mul(axes[k], 1 / Len(axes[k]));
    b.extent[k] = high[k] - low[k];
    // The bounds are positions along the unit axis measured from the origin, so the three
    // midpoints add up to the centre. A range from 2 to 6 gives an extent of 4 and moves the
    // centre 4 along that axis.
    b.center = Add(b.center, Mul(b.axis[k], (low[k] + high[k]) / 2));
  }
  b.cleared = false;
  return b;
}

// The smallest box along a's axes holding a and b.
CManipBox Union(const CManipBox& a, const CManipBox& b) {
  // A cleared box is neutral here, so FitBox can start from one and the first real box hands its
  // axes to the result.
  if (a.cleared) return b;
  if (b.cleared) return a;
  double low[3] = {DBL_MAX, DBL_MAX, DBL_MAX}, high[3] = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  for (const CManipBox* box : {&a, &b})
    for (int i = 0; i < 8; ++i) {
      tagPAN_Point c = box->Corner(i);
      for (int k = 0; k < 3; ++k) {
        // The corners are measured along a's axes, which must be perpendicular unit vectors for
        // the centre to be rebuilt from them below. If a covers 0 to 4 on an axis and b covers 3
        // to 9, the result covers 0 to 9: extent 9, middle 4.5.
        double v = Dot(c, a.axis[k]);
        low[k] = std::min(low[k], v), high[k] = std::max(high[k], v);
      }
    }
  CManipBox u = a;
  u.center = {0, 0, 0};
  for (int k = 0; k < 3; ++k) {
    u.extent[k] = high[k] - low[k];
    u.center = Add(u.center, Mul(a.axis[k], (low[k] + high[k]) / 2));
  }
  return u;
}

tagPAN_Point Cross(const tagPAN_Point& a, const tagPAN_Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Carries a box through a transform. An axis is found as the difference of two transformed points,
// so the translation cancels out, and the length it gains goes into the extent: a scale of 2 turns
// an extent of 10 into 20 and leaves a unit axis. If an axis collapses to nothing, the box comes
// back cleared.
CManipBox Transformed(const CManipBox& b, const CPanTransform& t) {
  if (b.cleared) return b;
  CManipBox r = b;
  CPanPoint c = t.Apply(ToPan(b.center));
  r.center = FromPan(c);
  for (int k = 0; k < 3; ++k) {
    tagPAN_Point a = Sub(FromPan(t.Apply(ToPan(Add(b.center, b.axis[k])))), r.center);
    double l = Len(a);
    if (!(l > 0)) return CManipBox{};
    r.axis[k] = Mul(a, 1 / l);
    r.extent[k] = b.extent[k] * l;
  }
  return r;
}

// Reads a number from the application's "Options" section; without an application object the
// fallback is returned.
int ProfileInt(const char* key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt("Options", key, fallback) : fallback;
}

}  // namespace

// Builds the rotation from the axis and angle in radians. The axis must already have unit length,
// since it is not normalised here. A quarter turn about (0, 0, 1) takes (1, 0, 0) to (0, 1, 0).
CPanTransform RotationAbout(const tagPAN_Point& point, const tagPAN_Point& axis, double angle) {
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  // The column form's rows are this form's columns (points are rows here).
  const double r[3][3] = {{t * x * x + c, t * x * y - s * z, t * x * z + s * y},
                          {t * x * y + s * z, t * y * y + c, t * y * z - s * x},
                          {t * x * z - s * y, t * y * z + s * x, t * z * z + c}};
  CPanTransform turn;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) turn.m[i][j] = r[j][i];
  // Then applies its left side first: the point goes to the origin, the turn is made there, and
  // the point is put back.
  return CPanTransform::Translation(-point.x, -point.y, -point.z)
      .Then(turn)
      .Then(CPanTransform::Translation(point.x, point.y, point.z));
}

// ---- Box -------------------------------------------------------------------------------------

tagPAN_Point CManipBox::Corner(int i) const {
  // Bit k of i picks the side on axis k, set for plus and clear for minus. Corner 5 (binary 101)
  // lies at plus on axes 0 and 2 and at minus on axis 1. The edge strip in Draw relies on this
  // numbering.
  tagPAN_Point p = center;
  for (int k = 0; k < 3; ++k) p = Add(p, Mul(axis[k], ((i >> k) & 1 ? 0.5 : -0.5) * extent[k]));
  return p;
}

// With grow, d is added on both sides of each axis; without it the box becomes a cube with edge d.
// An extent of 10 and a d of 3 give 16 or 3. Centre and axes stay as they are.
CManipBox CManipBox::Expanded(double d, bool grow) const {
  CManipBox b = *this;
  for (double& e : b.extent) e = grow ? e + 2 * d : d;
  return b;
}

CManipBox CManipBox::CenteredAt(const tagPAN_Point& c) const {
  CManipBox b = *this;
  b.center = c;
  return b;
}

// Faces come in pairs, the plus side first: face 2 is the plus side of axis 1 and face 3 its minus
// side. Dividing a face number by 2 therefore gives its axis, which the hit codes and the drawing
// both use.
tagPAN_Point CManipBox::FaceCenter(int face) const {
  int k = face / 2;
  return Add(center, Mul(axis[k], (face % 2 == 0 ? 0.5 : -0.5) * extent[k]));
}

// Intersects the ray with the box as three pairs of parallel planes: the ray is inside from the
// last plane entered to the first one left. The entry is counted in lengths of d and is set only
// on a hit that comes before best. From an origin inside the box it is negative.
bool CManipBox::RayEntry(const tagPAN_Point& o, const tagPAN_Point& d, double best, double& entry) const {
  if (cleared) return false;
  double nearT = -DBL_MAX, farT = DBL_MAX;
  tagPAN_Point rel = Sub(o, center);
  for (int k = 0; k < 3; ++k) {
    double half = extent[k] / 2, oo = Dot(rel, axis[k]), dd = Dot(d, axis[k]);
    // A ray parallel to these two planes would divide by almost zero. It misses if it runs outside
    // them; otherwise this axis sets no limit.
    if (std::fabs(dd) < 1e-12) {
      if (std::fabs(oo) > half) return false;
      continue;
    }
    double t1 = (-half - oo) / dd, t2 = (half - oo) / dd;
    nearT = std::max(nearT, std::min(t1, t2));
    farT = std::min(farT, std::max(t1, t2));
  }
  // A box wholly behind the eye is not hit.
  if (nearT > farT || farT < 0 || !(nearT < best)) return false;
  entry = nearT;
  return true;
}

// Returns the nearest handle before best and lowers best to its distance: 11 to 13 for an arrow by
// axis, 14 to 16 for a face by its normal's axis, 21 to 28 for a corner, 31 to 36 for a sphere by
// face, 0 for none. Move, Turn and the drawing decode these numbers, so all of them must change
// together.
int HitManipulatorHandle(const CManipBox& box, const tagPAN_Point& o, const tagPAN_Point& d, double& best) {
  if (box.cleared) return 0;
  const double s = box.HandleSize();
  int code = 0;
  double t = 0;
  // The box itself: a face when the hit lies on it. The tolerance follows
  // the handle size, so small and large models are judged alike.
  if (box.RayEntry(o, d, best, t)) {
    best = t;
    tagPAN_Point v = Sub(Add(o, Mul(d, t)), box.center);
    // The absolute value gives opposite faces the same code. Near an edge two axes can be within
    // tolerance, and the lower one wins.
    for (int k = 0; k < 3; ++k)
      if (std::fabs(std::fabs(Dot(v, box.axis[k])) - box.extent[k] / 2) < s) {
        code = 14 + k;
        break;
      }
  }
  // RayEntry demands an entry strictly before best, so a later handle replaces an earlier one only
  // when it is nearer, and a tie keeps the earlier code.
  for (int i = 0; i < 8; ++i)
    if (box.CenteredAt(box.Corner(i)).Expanded(s, false).RayEntry(o, d, best, t)) best = t, code = 21 + i;
  // Spheres and arrows sit outside the box, 3 and 10 handle sizes from its faces. Draw uses the
  // same distances, and a change in one place would part the picture from the hit areas.
  const CManipBox spheres = box.Expanded(3 * s, true), arrows = box.Expanded(10 * s, true);
  for (int f = 0; f < 6; ++f)
    if (box.CenteredAt(spheres.FaceCenter(f)).Expanded(3 * s, false).RayEntry(o, d, best, t)) best = t, code = 31 + f;
  // Both arrows of an axis share one code, as they allow the same movement: faces 4 and 5 both
  // give 13.
  for (int f = 0; f < 6; ++f)
    if (box.CenteredAt(arrows.FaceCenter(f)).Expanded(1.5 * s, false).RayEntry(o, d, best, t))
      best = t, code = 11 + f / 2;
  return code;
}

// ---- Manipulator -------------------------------------------------------------------------------

CManipulator::CManipulator(const std::vector<PanNodeRef>& nodes, IPanConvertView* view)
    : m_pControl(view ? view->GetViewControl() : nullptr), m_pView(view), m_nodes(nodes) {
  // FitBox reads the control and the view, which the initialiser list has set by now. m_fitted
  // keeps the box as measured, the base from which Reset carries m_box during a drag.
  m_fitted = m_box = FitBox(nodes);
}

// Asks the engine for the oriented box of each node and merges them. The first node with a usable
// box decides the axes, so the order of the nodes can alter the result. With no live control or no
// usable box the result is cleared, and such a manipulator is neither drawn nor hit.
CManipBox CManipulator::FitBox(const std::vector<PanNodeRef>& nodes) const {
  CManipBox box;
  if (!Live(m_pControl)) return box;
  for (const PanNodeRef& node : nodes) {
    DOLV_BBoxRequest r{};
    r.nId = uint32_t(node.id);
    r.dwFlags = DOLV_BBOX_ORIENTED;
    try {
      m_pControl->GetEntityBBox(r);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      continue;  // a node without a box adds nothing
    }
    box = Union(box, FromOriented(r.oriented));
  }
  if (ProfileInt("ALIGNMANIPUALATOR", 0) != 0) AlignToUcs(box);
  return box;
}

// Replaces the box by one along the axes of the current user coordinate system that still holds
// all its corners. Where this returns false, the box has not been touched.
bool CManipulator::AlignToUcs(CManipBox& box) const {
  CUserCoordSysMngr* systems = m_pView ? m_pView->GetUserCoordSysMngr() : nullptr;
  CUserCoordSystem* current = systems ? systems->Find(systems->GetCurrentID()) : nullptr;
  if (box.cleared || !current) return false;
  CPanTransform ucs = current->GetTransform();
  // Directions alone matter here, so the system's origin is dropped before the inverse is taken.
  ucs.m[3][0] = ucs.m[3][1] = ucs.m[3][2] = 0;
  CPanTransform back;
  if (!ucs.Inverse(back)) return false;
  // The system's axes in world coordinates, and the corners in its frame.
  tagPAN_Point axes[3];
  for (int k = 0; k < 3; ++k) {
    CPanPoint unit(k == 0, k == 1, k == 2);
    tagPAN_Point a = FromPan(ucs.Apply(unit));
    double l = Len(a);
    if (!(l > 0)) return false;
    axes[k] = Mul(a, 1 / l);
  }
  const tagPAN_Point c = FromPan(back.Apply(ToPan(box.center)));
  double half[3] = {0, 0, 0};
  for (int i = 0; i < 8; ++i) {
    tagPAN_Point p = Sub(FromPan(back.Apply(ToPan(box.Corner(i)))), c);
    // The box is symmetric about its centre, so the greatest offset on an axis is half the new
    // extent. A square of 10 by 10 turned by 45 degrees has a corner 7.07 away, which gives an
    // extent of about 14.14.
    half[0] = std::max(half[0], std::fabs(p.x));
    half[1] = std::max(half[1], std::fabs(p.y));
    half[2] = std::max(half[2], std::fabs(p.z));
  }
  CManipBox aligned;
  aligned.center = box.center;
  for (int k = 0; k < 3; ++k) {
    aligned.axis[k] = axes[k];
    aligned.extent[k] = 2 * half[k];
  }
  aligned.cleared = false;
  box = aligned;
  return true;
}

// With refit the box is measured anew, the total starts again from identity and the transform
// passed in is ignored. Otherwise transform must be the whole movement since the last fit, not the
// latest step, because it is applied to m_fitted; m_box is thus not built up from its own rounded
// values.
void CManipulator::Reset(const CPanTransform& transform, bool refit) {
  if (refit) {
    m_fitted = m_box = FitBox(m_nodes);
    m_accumulated = CPanTransform();
  } else {
    m_box = Transformed(m_fitted, transform);
    m_accumulated = transform;
  }
}

// ---- Manager -----------------------------------------------------------------------------------

void CManipulatorMngr::AddManipulator(const std::vector<PanNodeRef>& nodes) {
  // The number is used up even when nothing gets created. With an empty node list it still becomes
  // current, which leaves the view with no current manipulator.
  ++m_nLast;
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!Live(control)) return;
  if (!nodes.empty()) m_manipulators[m_nLast] = new CManipulator(nodes, m_pView);
  SetCurrent(m_nLast);
  Highlight(true);
  ::InvalidateRect(control->GetSafeHwnd(), nullptr, FALSE);
}

void CManipulatorMngr::RetargetCurrent(const std::vector<PanNodeRef>& nodes) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  CManipulator* current = GetCurrent();
  if (!Live(control) || !current) return;
  // The nodes have to be replaced before the reset, whose refit measures the node list the
  // manipulator holds.
  current->SetNodes(nodes);
  current->Reset(CPanTransform(), true);
  Highlight(true);
  ::InvalidateRect(control->GetSafeHwnd(), nullptr, FALSE);
}

// The old manipulator is looked up before the number changes, so its flag can still be cleared.
// Choosing the current number again clears the flag and sets it again. A number without a
// manipulator is accepted and leaves none flagged.
void CManipulatorMngr::SetCurrent(int number) {
  if (CManipulator* old = GetCurrent()) old->m_bCurrent = false;
  if (CManipulator* now = Get(number)) now->m_bCurrent = true;
  m_nCurrent = number;
}

// Measures all manipulators anew, which also discards their accumulated movement.
void CManipulatorMngr::ApplyAll() {
  for (auto& [number, m] : m_manipulators) m->Reset(CPanTransform(), true);
}

// Expects the total movement of the current manipulator since its last fit, and must run after the
// nodes have been written to the engine. The current box is carried along and so keeps its turned
// axes; the others are measured again, as their nodes may have moved too.
void CManipulatorMngr::AfterMove(const CPanTransform& transform) {
  for (auto& [number, m] : m_manipulators) {
    if (number == m_nCurrent) m->Reset(transform, false);
    else m->Reset(CPanTransform(), true);
  }
  C3DModelTree* tree = m_pView ? m_pView->GetModelTree() : nullptr;
  for (auto& [number, m] : m_manipulators)
    if (tree) tree->SyncNodeStates(&m->GetNodes(), 2, 1);
}

std::vector<int> CManipulatorMngr::GetNumbers() const {
  std::vector<int> numbers;
  for (const auto& [number, m] : m_manipulators) numbers.push_back(number);
  return numbers;
}

// The manager keeps ownership of the result, which is valid until RemoveAll; an unknown number
// gives null.
CManipulator* CManipulatorMngr::Get(int number) const {
  auto it = m_manipulators.find(number);
  return it == m_manipulators.end() ? nullptr : it->second;
}

// Highlighting comes first because it reads the nodes of the current manipulator, which the loop
// then deletes. The count in m_nLast goes on, so old numbers are not handed out again.
void CManipulatorMngr::RemoveAll(BOOL restoreHighlight) {
  if (restoreHighlight) Highlight(false);
  for (auto& [number, m] : m_manipulators) delete m;
  m_manipulators.clear();
}

// With clear, one request drops the highlight; without it, the nodes of the current manipulator
// are highlighted one by one. A nonzero HIGHLIGHT option turns both off. The try block surrounds
// the whole loop, so a refused node also ends the work for those after it.
void CManipulatorMngr::Highlight(bool clear) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!Live(control) || ProfileInt("HIGHLIGHT", 0) != 0) return;
  try {
    if (clear) {
      PAN_CtlShowEntityRequest r{};
      r.nAction = PAN_SHOW_CLEARALL;
      r.nValues[0] = 2;
      control->ShowEntity(r);
      return;
    }
    CManipulator* current = GetCurrent();
    if (!current) return;
    for (const PanNodeRef& node : current->GetNodes()) {
      PAN_CtlShowEntityRequest r{};
      r.nID = node.id;
      r.nAction = PAN_SHOW_HIGHLIGHT;
      r.nValues[0] = 1;
      r.nValues[3] = ProfileInt("HIGHLIGHTCOLOR", 255);
      control->ShowEntity(r);
    }
  } catch (CDOLVException* e) {
    // The highlight is the engine's; a refusal leaves it as it was.
    LogDOLVError(e);
  }
}

// ---- Manipulator snap ----------------------------------------------------------------------------

CSnapManipulator::CSnapManipulator(CDOLVControl* control, CManipulatorMngr* manager,
                                   const std::vector<PanNodeRef>& nodes)
    : m_pControl(control), m_pManager(manager), m_nodes(nodes) {
  // The box is a copy, refreshed by FindHandle and Apply. While it is cleared, HitTest returns
  // false at once.
  if (CManipulator* current = manager ? manager->GetCurrent() : nullptr) m_box = current->GetBox();
}

// Takes the pixel at depths 0 and 1 into world space and joins the two points, which suits
// parallel and perspective views alike. The direction has unit length, so distances along the ray
// are world distances. On failure the outputs are left alone.
bool CSnapManipulator::Ray(int x, int y, tagPAN_Point& origin, tagPAN_Point& direction) const {
  if (!Live(m_pControl)) return false;
  tagPAN_Point a{double(x), double(y), 0.0}, b{double(x), double(y), 1.0};
  m_pControl->ClientToWorld(a);
  m_pControl->ClientToWorld(b);
  tagPAN_Point d = Sub(b, a);
  double l = Len(d);
  if (!(l > 0)) return false;
  origin = a;
  direction = Mul(d, 1 / l);
  return true;
}

// Finds the nearest handle of all manipulators on the ray, stores its code and makes its owner
// current. Without a hit the code becomes 0, while the current manipulator and m_box stay.
int CSnapManipulator::FindHandle(const tagPAN_Point& origin, const tagPAN_Point& direction) {
  if (!m_pManager) return 0;
  double best = 3.4028234663852886e38;
  if (!m_bDragging && Live(m_pControl)) {
    // A handle more than a tenth behind another body cannot be grabbed.
    PAN_CtlRayHit hit;
    hit.origin = origin;
    hit.direction = direction;
    try {
      m_pControl->GetEntityInfo8(reinterpret_cast<LPARAM>(&hit));
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
    // After a refused query or an empty result this is null, and no body limits the search.
    const auto* ref = boost::any_cast<PAN_EntityRef>(&hit.result);
    if (ref && ref->first != 0 && m_pManager->GetCurrent()) {
      DOLV_ParentNodeRequest body{};
      bool own = false;
      for (const PanNodeRef& n : m_pManager->GetCurrent()->GetNodes()) own = own || uint32_t(n.id) == ref->first;
      // The hit is a face: its body or a node above it may be the one moved.
      for (uint32_t id = ref->first; !own && id != 0;) {
        body = DOLV_ParentNodeRequest{};
        body.nId = id;
        try {
          m_pControl->GetParentNode(body);
        } catch (CDOLVException* e) {
          LogDOLVError(e);
          break;
        }
        // Climbs one level per pass until one of the moved nodes is met, the parent id is 0 or the
        // engine refuses.
        id = body.nParentId;
        for (const PanNodeRef& n : m_pManager->GetCurrent()->GetNodes()) own = own || uint32_t(n.id) == id;
      }
      // A foreign body at distance 100 lets through handles entered before 110. The manipulator's
      // own nodes set no limit, or they would hide the handles within them.
      if (!own) best = Dot(Sub(hit.point, origin), direction) * 1.1;
    }
  }
  int candidate = -1, code = 0;
  for (int number : m_pManager->GetNumbers()) {
    CManipulator* m = m_pManager->Get(number);
    if (!m || m->GetBox().cleared) continue;
    // best carries over from one manipulator to the next, so a later one must be nearer to take
    // the hit.
    int c = m->HitHandle(m->GetBox(), origin, direction, best);
    if (c > 0) candidate = number, code = c;
  }
  m_nHandle = code;
  if (candidate >= 0) {
    m_hot = Add(origin, Mul(direction, best));
    m_pManager->SetCurrent(candidate);
    m_box = m_pManager->Get(candidate)->GetBox();
  }
  return m_nHandle;
}

// Serves both hovering and dragging. With a drag pending and the left button down it moves the
// nodes; a drag still pending with the button up is closed first, and the handle is then searched
// afresh.
bool CSnapManipulator::HitTest(int x, int y, UINT keys) {
  if (m_box.cleared) return false;
  if ((keys & MK_LBUTTON) && m_nHandle && m_bPending) {
    Move(x, y, keys);
    m_bDragging = true;
    // The handle held stays the one dragged while the button is down.
    return true;
  }
  if (m_bPending) EndDrag();
  if (Ray(x, y, m_origin, m_direction)) FindHandle(m_origin, m_direction);
  m_bHit = m_nHandle != 0;
  return m_bHit;
}

// Starts a drag on the handle found by the last HitTest, or ends the one that is pending.
void CSnapManipulator::Accept(int x, int y, UINT keys) {
  if (!Live(m_pControl)) return;
  if (m_bPending) {
    EndDrag();
  } else if (m_nHandle) {
    m_last = POINT{x, y};
    // The engine's own left button action is kept aside and switched off, so that it does not act
    // on the same drag; EndDrag puts it back.
    m_wSavedAction = m_pControl->GetLMBAction();
    m_pControl->SetLMBAction(0);
    m_bPending = true;
    // With Shift a face moves along its normal instead of in its plane: face code 14 becomes arrow
    // code 11, both for axis 0.
    if ((keys & MK_SHIFT) && m_nHandle >= 14 && m_nHandle <= 16) m_nHandle -= 3;
    if (CManipulator* current = m_pManager->GetCurrent()) {
      // A selection of 3 offers both rings of a sphere and -1 shows none. With Control no ring is
      // kept, so Turn chooses the axis again at each motion.
      current->m_nRingSelection = (m_nHandle <= 30 || (keys & MK_CONTROL)) ? -1 : 3;
      current->m_nActiveMode = m_nHandle;
    }
  }
  ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, FALSE);
}

void CSnapManipulator::EndDrag() {
  // The action must be restored before the saved value is zeroed on the next line.
  if (Live(m_pControl)) m_pControl->SetLMBAction(m_wSavedAction);
  m_wSavedAction = 0;
  m_bPending = m_bDragging = false;
  m_nHandle = 0;
  if (CManipulator* current = m_pManager ? m_pManager->GetCurrent() : nullptr) {
    current->m_nActiveMode = 0;
    current->m_nRingSelection = -1;
  }
  if (Live(m_pControl)) ::InvalidateRect(m_pControl->GetSafeHwnd(), nullptr, FALSE);
}

void CSnapManipulator::Move(int x, int y, UINT keys) {
  if (m_nHandle >= 21) {
    // Scaling and turning follow the pointer at the depth of the box centre.
    tagPAN_Point c = m_box.center;
    m_pControl->WorldToClient(c);
    tagPAN_Point from{double(m_last.x), double(m_last.y), c.z}, to{double(x), double(y), c.z};
    m_pControl->ClientToWorld(from);
    m_pControl->ClientToWorld(to);
    if (m_nHandle <= 28) Scale(from, to);
    else if (m_nHandle <= 36) Turn(Sub(to, from), keys);
    m_last = POINT{x, y};
    return;
  }
  if (m_nHandle < 11 || m_nHandle > 16) return;
  tagPAN_Point from{double(m_last.x), double(m_last.y), 1.0}, to{double(x), double(y), 1.0};
  m_pControl->ClientToWorld(from);
  m_pControl->ClientToWorld(to);
  tagPAN_Point delta = Sub(to, from);
  // m_last is not advanced here, so slow movements add up until they pass the threshold.
  if (std::fabs(delta.x) < 1e-4 && std::fabs(delta.y) < 1e-4 && std::fabs(delta.z) < 1e-4) return;
  tagPAN_Point move{};
  if (m_nHandle <= 13) {
    const tagPAN_Point& a = m_box.axis[m_nHandle - 11];
    // Keeps the part of the motion along the arrow: a delta of (3, 4, 0) on axis (1, 0, 0) moves
    // by (3, 0, 0).
    move = Mul(a, Dot(delta, a));
  } else {
    // The two axes lying in each face, indexed by the axis of its normal: code 14 slides along
    // axes 1 and 2.
    static const int pairs[3][2] = {{1, 2}, {0, 2}, {0, 1}};
    const int* pair = pairs[m_nHandle - 14];
    tagPAN_Point c0 = Mul(m_box.axis[pair[0]], Dot(delta, m_box.axis[pair[0]]));
    tagPAN_Point c1 = Mul(m_box.axis[pair[1]], Dot(delta, m_box.axis[pair[1]]));
    if (keys & MK_CONTROL) {
      // Locked to the stronger axis for the rest of the drag.
      bool first = Len(c0) > Len(c1);
      move = first ? c0 : c1;
      // The changed code sends later motions through the arrow branch above. From face 14 with
      // axis 2 stronger it becomes 13; equal parts choose the second axis.
      m_nHandle = 11 + (first ? pair[0] : pair[1]);
    } else {
      move = Add(c0, c1);
    }
  }
  if (CManipulator* current = m_pManager->GetCurrent()) {
    current->m_nActiveMode = m_nHandle;
    current->m_nRingSelection = -1;
  }
  Apply(CPanTransform::Translation(move.x, move.y, move.z));
  m_last = POINT{x, y};
}

// Uniform scale about the box centre: the ratio of the pointer's distances
// from the centre.
void CSnapManipulator::Scale(const tagPAN_Point& from, const tagPAN_Point& to) {
  const double before = Len(Sub(from, m_box.center)), after = Len(Sub(to, m_box.center));
  if (!(before > 1e-9) || !(after > 1e-9)) return;
  // Each step is relative to the previous pointer position, and the factors multiply: distances of
  // 10, 12 and 15 give 1.2 and 1.25, together 1.5. A distance near zero has no usable ratio and
  // was refused above.
  const double f = after / before;
  if (std::fabs(f - 1) < 1e-9) return;
  if (CManipulator* current = m_pManager->GetCurrent()) current->m_nActiveMode = m_nHandle;
  Apply(CPanTransform::Scaling(f, f, f));
}

// A turn about one of the two box axes beside the sphere's face: the
// pointer's motion along the other one, over the sphere's distance from the
// centre. The first motion chooses the axis when both are offered.
void CSnapManipulator::Turn(const tagPAN_Point& delta, UINT keys) {
  CManipulator* current = m_pManager->GetCurrent();
  if (!current) return;
  const int face = m_nHandle - 31, k = face / 2;
  const int j = (k + 1) % 3, l = (k + 2) % 3;
  const CManipBox spheres = m_box.Expanded(3 * m_box.HandleSize(), true);
  const tagPAN_Point arm = Sub(spheres.FaceCenter(face), m_box.center);
  const double radius = Len(arm);
  if (!(radius > 0)) return;
  const double along[3] = {Dot(delta, m_box.axis[0]), Dot(delta, m_box.axis[1]), Dot(delta, m_box.axis[2])};
  int about = current->m_nRingSelection;
  // Neither -1 nor 3 names a ring axis, so both lead to a choice here; an axis stored by an
  // earlier motion is kept.
  if (about != j && about != l) {
    if (std::fabs(along[j]) < 1e-9 && std::fabs(along[l]) < 1e-9) return;
    // Moving along axis j turns about axis l, and the reverse.
    about = std::fabs(along[j]) >= std::fabs(along[l]) ? l : j;
    if (!(keys & MK_CONTROL)) current->m_nRingSelection = about;
  }
  const int towards = about == l ? j : l;
  // A positive turn about arm x towards carries the sphere in the direction of towards. The arm
  // changes sign with the face, so the sphere follows the pointer on either side.
  const tagPAN_Point axis = Cross(arm, m_box.axis[towards]);
  const double length = Len(axis);
  if (!(length > 0)) return;
  // Arc length over radius, in radians: a motion of 1 at a radius of 10 turns by 0.1.
  const double angle = along[towards] / radius;
  if (std::fabs(angle) < 1e-12) return;
  current->m_nActiveMode = m_nHandle;
  // The turn is about the origin because Apply moves the box centre there first.
  Apply(RotationAbout(tagPAN_Point{0, 0, 0}, Mul(axis, 1 / length), angle));
}

// Applies a step, given about the origin, to the nodes of the current manipulator as if the box
// centre were the origin. A pure translation comes out unchanged.
void CSnapManipulator::Apply(const CPanTransform& t) {
  CManipulator* current = m_pManager ? m_pManager->GetCurrent() : nullptr;
  if (!current || !Live(m_pControl)) return;
  const tagPAN_Point& c = m_box.center;
  CPanTransform d = CPanTransform::Translation(-c.x, -c.y, -c.z).Then(t).Then(CPanTransform::Translation(c.x, c.y, c.z));
  for (const PanNodeRef& node : current->GetNodes()) {
    PAN_EntityRef ref(uint32_t(node.id), nullptr);
    hmatrix h{};
    m_pControl->GetTransform(PAN_TRANSFORM_USER, &h, ref);
    CPanTransform user(h);
    // The move is in model space; the node's own transform lies in its
    // parent's frame.
    DOLV_ParentNodeRequest parent{};
    parent.nId = uint32_t(node.id);
    m_pControl->GetParentNode(parent);
    hmatrix ph{};
    m_pControl->GetTransform(PAN_TRANSFORM_COMPLETE, &ph, PAN_EntityRef(parent.nParentId, nullptr));
    CPanTransform world(ph), back;
    if (!world.Inverse(back)) continue;
    // Into model space, the step, and back into the parent's frame, so that the parent's transform
    // applied afterwards gives the moved position. Under a parent scaled by 2, a step of 4 changes
    // the node's own position by 2. A parent without an inverse leaves its node where it was.
    CPanTransform moved = user.Then(world).Then(d).Then(back);
    moved.ToHMatrix(h);
    m_pControl->SetTransform(PAN_TRANSFORM_USER, &h, ref);
  }
  // All nodes are written by now, which the refits in AfterMove depend on. The step joins the
  // earlier ones, since Reset wants the total.
  m_pManager->AfterMove(current->GetAccumulated().Then(d));
  m_box = current->GetBox();
}
