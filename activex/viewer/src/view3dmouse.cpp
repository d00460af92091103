// The control view's 3D mouse: the active snap's share of presses and moves
// with its hover timer, manipulators following the selection, the zoom box
// drawn once that ends on its release, the cursors of the 3D mouse modes and
// the user-input switch.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <Manipulator3D.h>
#include <MeasureSheet3D.h>
#include <SnapComposite3D.h>
#include <SnapVertexCoord3D.h>
#include <nyxtree.h>

#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

constexpr UINT k3DSnapPeriod = 250;

}  // namespace

// ---- the active snap ------------------------------------------------------------------------------------

int CNyxXView::ActiveSnapMode() const {
  return dynamic_cast<CSnapComposite*>(m_pActiveSnap) || dynamic_cast<CSnapVertexCoord*>(m_pActiveSnap) ? 1 : 0;
}

BOOL CNyxXView::Is3DToolActive() const {
  if (Is3D() && m_pMarkup && IsToolShown(Get3DMeasureSheet())) return TRUE;
  return m_pActiveSnap && ActiveSnapMode() == 1;
}

BOOL CNyxXView::HasManipulation() const { return m_pManipulatorMngr && m_pManipulatorMngr->m_bActive; }

bool CNyxXView::SnapKeepsPress(UINT flags, CPoint point) {
  bool keeps = true;
  if (auto* handles = dynamic_cast<CSnapManipulator*>(m_pActiveSnap)) {
    // The handle under the press is taken; the hover of the last move may
    // have found it already.
    IgnoreDOLVError([&] {
      if (!handles->GetHandle()) handles->HitTest(point.x, point.y, flags);
      handles->Accept(point.x, point.y, flags);
      keeps = !handles->PassesClick();
    });
    return keeps;
  }
  IgnoreDOLVError([&] {
    // A measuring pick traces the press first, so that the click takes
    // what lies under it.
    if (ActiveSnapMode() == 1) m_pActiveSnap->HitTest(point.x, point.y, flags);
    m_pActiveSnap->Accept();
  });
  // The click may have ended the snap (its tool took its last pick).
  return !m_pActiveSnap || !m_pActiveSnap->PassesClick();
}

void CNyxXView::TraceActiveSnap(UINT flags, CPoint point) {
  if (GetSafeHwnd()) m_n3DSnapTimer = SetTimer(kSnapTimer, k3DSnapPeriod, nullptr);
  IgnoreDOLVError([&] { m_pActiveSnap->HitTest(point.x, point.y, flags); });
}

// ---- manipulators following the selection ------------------------------------------------------------------

void CNyxXView::FollowSelectionWithManipulator() {
  CDOLVControl* engine = Engine();
  if (!engine || !HasManipulation()) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  if (nodes.empty()) {
    m_pManipulatorMngr->RemoveAll(TRUE);
    EndSnap(TRUE);
    return;
  }
  if (!m_bSelectionFollowUp || !HasVisibleSelection()) return;
  // The search keeps its sheet: the selection may be what it found.
  const int groups[10] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
  CloseToolDialogs(groups);
  StartSelectionManipulator(nodes);
  // An emptied selection left no manipulator to move over.
  if (m_pManipulatorMngr->GetCurrent()) m_pManipulatorMngr->RetargetCurrent(nodes);
  else m_pManipulatorMngr->AddManipulator(nodes);
}

// ---- the zoom box drawn once --------------------------------------------------------------------------------

void CNyxXView::SetRotateOnRelease(WORD action) {
  m_bRotateOnRelease = TRUE;
  m_wRotateOnReleaseAction = action;
}

bool CNyxXView::EndZoomBoxOnRelease() {
  if (!m_bRotateOnRelease || !IsZoomBoxMode()) return false;
  const WORD action = m_wRotateOnReleaseAction;
  m_bRotateOnRelease = FALSE;
  m_wRotateOnReleaseAction = 0;
  if (action == 4) {
    OnViewPan();
  } else if (CDOLVControl* c = Engine()) {
    IgnoreDOLVError([&] { c->SetLMBAction(action); });
  }
  return true;
}

// ---- cursors and the user's input ---------------------------------------------------------------------------

HCURSOR CNyxXView::MouseModeCursor() const {
  if (!Is3D()) return nullptr;
  // The held form only while the button drives the mode, not a snap.
  const BOOL pressed = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0 && !m_pActiveSnap;
  const UINT id = MouseModeCursorId(pressed);
  return id ? LoadViewCursor(id) : nullptr;
}

void CNyxXView::EnableUserInput(BOOL on) {
  m_bUserInput = on;
  if (INyxTree* panel = GetModelTreePanel()) panel->EnableMouseKeyboardButtonInput(on);
  if (GetSafeHwnd()) SetFocus();
}
