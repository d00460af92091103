// The main view's 3D navigation: the standard views (isometric, top,
// bottom, front, back, left, right), the 3D viewpoint dialog, the select,
// rotate, zoom in/out, spin and zoom-box mouse modes, perspective,
// re-centring, zoom to the selection and resetting part transforms.
#include <DOLVControl.h>
#include <ModelTools3D.h>
#include <NyxView.h>
#include <NyxView3DNav.h>
#include <NyxViewNav.h>
#include <CrossProbe.h>
#include <CrossProbeManager.h>
#include <EcadLogic.h>
#include <Tool3DDialogs.h>
#include <ViewDirection3D.h>
#include <ViewHelpers.h>
#include <ViewPointDlg.h>

namespace {

// The views tab's standard rows 1 to 7 in order: isometric, top, bottom,
// front, back, left, right.
constexpr UINT kStandardViewCommands[7] = {ID_VIEW3D_ISO,      ID_VIEW3D_VIEWTOP,  ID_VIEW3D_VIEWBOTTOM,
                                           ID_VIEW3D_VIEWFRONT, ID_VIEW3D_VIEWBACK, ID_VIEW3D_VIEWLEFT,
                                           ID_VIEW3D_VIEWRIGHT};

}  // namespace

// Types count from 1, while the table counts from 0: type 1 gives entry 0, the isometric command,
// and type 7 gives entry 6, the right view. A type outside 1 to 7 gives 0, which callers must take
// as no command.
UINT CNyxView::StandardViewCommand(int type) {
  return type >= 1 && type <= 7 ? kStandardViewCommands[type - 1] : 0;
}

void CNyxView::OnUpdateView3DStandard(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(Is3D() && IsInteractive(0) && control && control->GetSafeHwnd());
}

// Finds the view by the place of the command in the table and hands on that zero-based place, so
// the top view goes out as 1 here, although StandardViewCommand knows it as type 2. An id that is
// not in the table changes nothing.
void CNyxView::OnView3DStandard(UINT id) {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateView3DStandard, id)) return;
  for (int i = 0; i < 7; ++i)
    if (kStandardViewCommands[i] == id) IgnoreDOLVError([&] { Set3DStandardView(control, i); });
}

void CNyxView::OnUpdateView3DViewpoint(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(IsCommandAllowed(ui->m_nID) && Is3D() && IsInteractive(0) && control && control->GetSafeHwnd());
}

void CNyxView::OnView3DViewpoint() {
  CDOLVControl* control = GetViewControl();
  if (!control || !IsCommandEnabled(&CNyxView::OnUpdateView3DViewpoint, ID_VIEW3D_VIEWPOINT)) return;
  // The view is the dialog's parent only while it has a window.
  Run3DViewpointDialog(control, GetSafeHwnd() ? this : nullptr);
}

// ---- Mouse modes ------------------------------------------------------------------------------

namespace {

// Switched on before the select, rotate and spin commands set the engine's action to 3 or 6.
constexpr DWORD kNavigationCaps = 0x80;
constexpr DWORD kPerspectiveMode = 0x1000;

// A control object can exist without its window; both must be there before the engine is called.
bool Live(CDOLVControl* control) { return control && control->GetSafeHwnd(); }

}  // namespace

// The actions used here are 1 select, 2 zoom box, 3 rotate, 5 zoom in and out, and 6 spin.
BOOL CNyxView::IsNavigationMode(WORD action) { return IsEngineMouseMode(action); }

void CNyxView::OnUpdate3DEditSelect(CCmdUI* ui) {
  if (!IsCommandAllowed(ui->m_nID) || !Is3D() || !IsInteractive(0)) {
    // The early return skips OnUpdateEditSelect, so the enabled state and the check mark must both
    // be set here.
    ui->Enable(FALSE);
    ui->SetCheck(0);
    return;
  }
  OnUpdateEditSelect(ui);
}

// Works as a switch between selecting and rotating. If the current action cannot be read, it stays
// 0 and the command goes on to select.
void CNyxView::On3DEditSelect() {
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !IsCommandEnabled(&CNyxView::OnUpdate3DEditSelect, ID_3DEDIT_SELECT)) return;
  WORD action = 0;
  IgnoreDOLVError([&] { action = control->GetLMBAction(); });
  if (action != 1) {
    OnEditSelect();
    return;
  }
  // Select again: back to rotating.
  IgnoreDOLVError([&] {
    control->EnableCaps(kNavigationCaps, TRUE);
    control->SetLMBAction(3);
  });
}

void CNyxView::OnUpdateView3DRotate(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID));
  ui->SetCheck(IsNavigationMode(3) ? 1 : 0);
}

void CNyxView::OnView3DRotate() {
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !IsCommandEnabled(&CNyxView::OnUpdateView3DRotate, ID_VIEW3D_ROTATE)) return;
  // Unlike zoom and spin this is no switch: choosing it while rotating leaves the running mode
  // untouched.
  if (IsNavigationMode(3)) return;
  EndMouseMode();
  IgnoreDOLVError([&] {
    control->EnableCaps(kNavigationCaps, TRUE);
    control->SetLMBAction(3);
  });
}

void CNyxView::OnUpdateView3DZoomInOut(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID));
  ui->SetCheck(IsNavigationMode(5) ? 1 : 0);
}

void CNyxView::OnView3DZoomInOut() {
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !IsCommandEnabled(&CNyxView::OnUpdateView3DZoomInOut, ID_VIEW3D_ZOOMINOUT)) return;
  // Read before EndMouseMode, which may change the action the test looks at. If zoom was active
  // (5), the command goes back to rotating (3); from another mode it sets 5.
  BOOL active = IsNavigationMode(5);
  EndMouseMode();
  IgnoreDOLVError([&] { control->SetLMBAction(active ? 3 : 5); });
}

void CNyxView::OnUpdateView3DSpin(CCmdUI* ui) {
  // Spin is offered in every 3D view, whatever the disabled commands.
  ui->Enable(Is3D());
  ui->SetCheck(IsNavigationMode(6) ? 1 : 0);
}

void CNyxView::OnView3DSpin() {
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !IsCommandEnabled(&CNyxView::OnUpdateView3DSpin, ID_VIEW3D_SPIN)) return;
  // Also read before the old mode ends, so that a second choice of spin returns to rotating.
  BOOL active = IsNavigationMode(6);
  EndMouseMode();
  IgnoreDOLVError([&] {
    control->EnableCaps(kNavigationCaps, TRUE);
    control->SetLMBAction(active ? 3 : 6);
  });
}

// Greyed while the zoom box is already the action, because a second start would store 2 as the
// action to return to.
void CNyxView::OnUpdateView3DZoomBox(CCmdUI* ui) { ui->Enable(Is3D() && !IsNavigationMode(2)); }

void CNyxView::OnView3DZoomBox() {
  // The zoom box's own command decides whether it may run.
  CDOLVControl* control = GetViewControl();
  if (!Live(control)) return;
  // Tells EndReturningZoomBox that this zoom box must give the earlier mode back.
  m_bReturnAfterZoomBox = TRUE;
  // The action has to be stored before OnViewZoomBox starts the box. When the user was rotating, 3
  // is kept here and set again at the end.
  IgnoreDOLVError([&] { m_wZoomBoxReturnAction = control->GetLMBAction(); });
  OnViewZoomBox();
}

// Puts back the mode that was active before OnView3DZoomBox. The answer is TRUE only when the
// saved action was handed to the engine; with FALSE the caller has to end the box itself or leave
// the mode alone.
BOOL CNyxView::EndReturningZoomBox() {
  if (!m_bReturnAfterZoomBox) return FALSE;
  // Cleared before the other tests, so one request serves one zoom box even when nothing can be
  // restored.
  m_bReturnAfterZoomBox = FALSE;
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !Is3D()) return FALSE;
  BOOL boxing = FALSE;
  IgnoreDOLVError([&] { boxing = control->GetLMBAction() == 2; });
  // Another mode chosen in the meantime is kept, as the action is then no longer 2.
  if (!boxing) return FALSE;
  IgnoreDOLVError([&] { control->SetLMBAction(m_wZoomBoxReturnAction); });
  return TRUE;
}

// ---- The cursor of the mouse modes --------------------------------------------------------------

HCURSOR CNyxView::GetModeCursor() {
  // The high bit says that the button is down at this moment.
  const bool pressed = (::GetAsyncKeyState(VK_LBUTTON) & 0x8000) != 0;
  // The order of the tests is the priority: the magnifier wins over a snap, the snap over the 3D
  // mouse modes, and those over panning and hyperlinks.
  if (m_pMagnifier) return GetMagnifierCursor();
  if (m_pActiveSnap) return m_hSnapCursor;
  if (Is3D())
    if (UINT id = MouseModeCursorId(pressed)) return LoadViewCursor(id);
  if (IsInPanMode()) return GetPanCursor();
  // With cursors on the stack neither the link cursor nor the arrow is chosen, and the caller gets
  // null.
  if (!m_cursorStack.empty()) return nullptr;
  if (m_bOverHyperlink) {
    m_hLinkCursor = LoadViewCursor(kHyperlinkCursor);
    return m_hLinkCursor;
  }
  return ::LoadCursor(nullptr, IDC_ARROW);
}

// ---- Perspective, re-centring, zoom to the selection --------------------------------------------

void CNyxView::OnUpdateView3DPerspective(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(Is3D());
  DWORD mode = 0;
  // Without a live control, or when the read fails, the mode stays 0 and the item is shown
  // unchecked.
  if (Is3D() && Live(control)) IgnoreDOLVError([&] { mode = control->GetMode(0); });
  ui->SetCheck(mode & kPerspectiveMode ? 1 : 0);
}

void CNyxView::OnView3DPerspective() {
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !IsCommandEnabled(&CNyxView::OnUpdateView3DPerspective, ID_VIEW3D_PERSPECTIVE_VIEW)) return;
  IgnoreDOLVError([&] {
    // The option is stored in the same guarded step as the switch, so a failed switch leaves the
    // stored value alone.
    const BOOL on = Toggle3DPerspective(control);
    if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", "PERSPECTIVE", on ? 1 : 0);
  });
}

void CNyxView::OnUpdateView3DRecenter(CCmdUI* ui) { ui->Enable(Is3D()); }

void CNyxView::OnView3DRecenter() {
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !IsCommandEnabled(&CNyxView::OnUpdateView3DRecenter, ID_VIEW3D_RECENTER)) return;
  IgnoreDOLVError([&] { Recenter3DView(control); });
}

void CNyxView::OnUpdateView3DRecenterSelected(CCmdUI* ui) { ui->Enable(Is3D() && GetSelectedNodeCount() > 0); }

void CNyxView::OnView3DRecenterSelected() {
  CDOLVControl* control = GetViewControl();
  if (!Live(control) || !IsCommandEnabled(&CNyxView::OnUpdateView3DRecenterSelected, ID_VIEW3D_RECENTERSELECTED))
    return;
  IgnoreDOLVError([&] { Recenter3DViewOnSelection(control, m_p3DSelector); });
}

void CNyxView::OnUpdateView3DZoomSelected(CCmdUI* ui) {
  // No 3D test: the selection count alone decides.
  ui->Enable(GetSelectedNodeCount() >= 1 && IsCommandAllowed(ui->m_nID));
}

void CNyxView::OnView3DZoomSelected() {
  // Also called by the PMI commands and the tools, without the update test.
  CDOLVControl* control = GetViewControl();
  if (!Live(control)) return;
  // Zeroed first, so the zoom never works on uninitialised numbers.
  tagPAN_Rect range{};
  GetViewRange(range, 2, nullptr);
  IgnoreDOLVError([&] { Zoom3DViewToRange(control, range); });
  // The partner views of a probing view look at the same parts.
  CCrossProbeManager* manager = GetCrossProbeManager();
  // Probing needs an open cross-probe dialog with forward selection on, and this view registered
  // with the manager.
  if (m_pCrossProbingDlg && m_pCrossProbingDlg->m_bForwardSelection && manager && manager->IsRegistered(this))
    manager->Probe(this, GetEcadLogic(), 1);
}

// ---- Part transforms and submenus --------------------------------------------------------------

void CNyxView::OnUpdateView3DResetAllTransform(CCmdUI* ui) {
  // The align dialog blocks the reset as long as it exists, even when it is hidden; the explode
  // dialog blocks it through its visible flag.
  ui->Enable(Is3D() && !m_pPartAlignDlg && !m_bExplodeDialogVisible);
}

void CNyxView::OnView3DResetAllTransform() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateView3DResetAllTransform, ID_VIEW3D_RESETALLTRANSFORM)) return;
  ResetTransforms(TRUE);
}

void CNyxView::OnUpdateView3DResetTransform(CCmdUI* ui) {
  ui->Enable(Is3D() && !m_pPartAlignDlg && !m_bExplodeDialogVisible && GetSelectedNodeCount() >= 1);
}

void CNyxView::OnView3DResetTransform() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateView3DResetTransform, ID_VIEW3D_RESETTRANSFORM)) return;
  // FALSE limits the reset to the selection, where the command for all passes TRUE. Both ways
  // ResetTransforms refreshes the transform tools afterwards.
  ResetTransforms(FALSE);
}

void CNyxView::OnUpdateView3DSubmenu(CCmdUI* ui) {
  ui->Enable(Is3D() && IsCommandAllowed(ui->m_nID) && IsInteractive(0));
}

void CNyxView::OnUpdateView3DViewsSubmenu(CCmdUI* ui) { ui->Enable(Is3D()); }
