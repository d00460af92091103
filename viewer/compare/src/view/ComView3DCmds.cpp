// The compare view's 3D commands: the left-button modes (rotate, zoom in and
// out, select, zoom box), the camera and re-centring, the selection's zoom
// and visibility, the measurement and property sheets, the node-compare,
// re-centre and coordinate-system dialogs and the compare sets.
#include <3DComControl.h>
#include <ComView.h>
#include <DOLVException.h>
#include <MeasureSheet3D.h>
#include <Props3DDialogs.h>
#include <Tool3DDialogs.h>
#include <ViewDirection3D.h>

#include <functional>

namespace {

// Turns the compare view's 3D commands into calls on the control from GetViewControl() and into
// sheets and dialogs that the view creates and destroys. Many handlers first run their own
// OnUpdate rule through IsCommandEnabled, so what the menu allows and what the command does stay
// in step. The left-button modes are one number held by the control, the LMB action, and pass
// through SetLeftAction; leaving zoom, select or box mode by its own command goes back to action
// 3. Re-centring and the standard views end in RefreshSnapshots. CloseMeasureSheet clears the
// measurement sheet before the re-centre or coordinate-system dialog is created.
constexpr DWORD kCapsInteractive = 0x80;
// Holds the 0x80 bit of kCapsInteractive plus 0x02, so select mode asks for one bit more than the
// other modes.
constexpr DWORD kCapsSelect = 0x82;

}  // namespace

// ---- sheets and dialogs of a 3D compare -----------------------------------------------------------

void CBaseComView::CloseMeasureSheet() {
  // IsMeasuringPick goes by the pick's type, CSnapComposite, so a pick of another kind is not
  // ended here.
  Destroy3DMeasureSheet(TRUE, FALSE);
  // The measurement's own pick goes with its sheet.
  if (IsMeasuringPick()) End3DPick(TRUE);
}

// Acts as a toggle for each page: with page 4 showing, asking for 4 closes the sheet and asking
// for 5 only turns the page.
void CBaseComView::ShowSheetPage(int page) {
  C3DMeasurePropSheetDlg* sheet = m_p3DMeasureSheet;
  if (!Visible(sheet)) {
    // A sheet that exists but is not visible, or a measuring pick still running, is cleared before
    // a new sheet is built.
    CloseMeasureSheet();
    if (Create3DMeasureSheet(page, FALSE)) Show3DMeasureSheet(SW_SHOW);
  } else if (sheet->GetActiveIndex() == page) {
    CloseMeasureSheet();
  } else {
    sheet->SetActivePage(page);
  }
}

// models: 0 both, 1 the first model's nodes of the selection, 2 the second's.
// The pages show the first selected node only: a selected part is selected
// in both models, and the whole selection would add its counterpart's mass
// and box to its own.
void CBaseComView::ShowEntityPropertySheet(int models) {
  // A visible sheet keeps the filter it was opened with, whichever models are asked for now.
  if (Visible(m_p3DEntityPropSheet)) return;
  if (!Create3DEntityPropertySheet(0)) return;
  m_p3DEntityPropSheet->SetSelectionMode(0);
  // Stays empty for models 0, which means no filtering. The lambda holds the view's this pointer,
  // so the sheet must not call it once the view is gone.
  std::function<void(std::vector<PanNodeRef>&)> filter;
  if (models == 1 || models == 2)
    filter = [this, first = models == 1](std::vector<PanNodeRef>& nodes) { KeepModelNodes(nodes, first); };
  m_p3DEntityPropSheet->SetModelFilter(filter);
  Show3DEntityPropertySheet(SW_SHOW);
}

void CBaseComView::ShowNodeCompare() {
  if (Visible(GetNodeCompareDlg())) return;
  CreateNodeCompareDlg();
  ShowNodeCompareDlg(SW_SHOW);
}

// ---- left-button modes -------------------------------------------------------------------------

void CComView::SetLeftAction(WORD action, DWORD caps) {
  CDOLVControl* c = GetViewControl();
  if (!c || !c->GetSafeHwnd()) return;
  IgnoreDOLVError([&] {
    // New bits are added to the present ones and none are cleared, so capabilities gained in one
    // mode remain in the next. With caps 0 they are not touched at all.
    if (caps) c->SetCaps(0, c->GetCaps(0) | caps);
    c->SetLMBAction(action);
  });
}

void CComView::OnUpdate3D(CCmdUI* ui) { ui->Enable(Is3DCompare()); }

void CComView::OnUpdateRotate3D(CCmdUI* ui) {
  ui->Enable(Is3DCompare());
  ui->SetCheck(IsLeftAction3() ? 1 : 0);
}

void CComView::OnRotate3D() {
  // When action 3 is already set the command stops before CancelMode, so nothing in progress is
  // cancelled for a mode that would not change.
  if (!IsCommandEnabled(&CComView::OnUpdateRotate3D) || IsLeftAction3()) return;
  CancelMode();
  SetLeftAction(3, kCapsInteractive);
}

void CComView::OnUpdateZoomInOut3D(CCmdUI* ui) {
  ui->Enable(Is3DCompare());
  ui->SetCheck(IsLeftAction5() ? 1 : 0);
}

void CComView::OnZoomInOut3D() {
  if (!IsCommandEnabled(&CComView::OnUpdateZoomInOut3D)) return;
  // The choice is made before CancelMode runs, so nothing that call does to the mode can turn the
  // toggle round. From 5 it goes to 3, from any other action to 5.
  const WORD action = IsLeftAction5() ? 3 : 5;
  CancelMode();
  SetLeftAction(action, 0);
}

void CComView::OnUpdateSelect3D(CCmdUI* ui) {
  CDOLVControl* c = GetViewControl();
  // Stays 0, and the command unticked, when there is no control window or the control raises an
  // error.
  WORD action = 0;
  if (Is3DCompare() && c && c->GetSafeHwnd()) IgnoreDOLVError([&] { action = c->GetLMBAction(); });
  ui->Enable(Is3DCompare());
  ui->SetCheck(action == 1 ? 1 : 0);
}

void CComView::OnSelect3D() {
  if (!IsCommandEnabled(&CComView::OnUpdateSelect3D)) return;
  CDOLVControl* c = GetViewControl();
  if (!c || !c->GetSafeHwnd()) return;
  WORD action = 0;
  IgnoreDOLVError([&] { action = c->GetLMBAction(); });
  if (action == 1) {
    SetLeftAction(3, kCapsInteractive);
    return;
  }
  CancelMode();
  SetLeftAction(1, kCapsSelect);
}

void CComView::OnUpdateZoomBox(CCmdUI* ui) {
  if (Is3DCompare()) {
    ui->Enable(TRUE);
    ui->SetCheck(IsLeftAction2() ? 1 : 0);
    return;
  }
  // In a 2D compare the command is never ticked: only the active file's type, 1 or 2, and its
  // being loaded count.
  int kind = GetActiveFileInfo().nType;
  ui->Enable(IsActiveSideLoaded() && (kind == 1 || kind == 2));
}

void CComView::OnZoomBox() {
  if (!IsCommandEnabled(&CComView::OnUpdateZoomBox)) return;
  if (Is3DCompare()) {
    const WORD action = IsLeftAction2() ? 3 : 2;
    CancelMode();
    SetLeftAction(action, kCapsInteractive);
    return;
  }
  // In 2D the action goes straight to the active side and does not toggle.
  if (m_pActiveSide) IgnoreDOLVError([&] { m_pActiveSide->SetLMBAction(2); });
}

void CComView::OnUpdateMenuZoomBox(CCmdUI* ui) { ui->Enable(Is3DCompare() && !IsLeftAction2()); }

void CComView::OnMenuZoomBox() {
  CDOLVControl* c = GetViewControl();
  m_nMenuZoomBox = 1;
  // Must come before OnZoomBox, which replaces the action; otherwise the saved value would be the
  // zoom box itself.
  if (c && c->GetSafeHwnd()) IgnoreDOLVError([&] { m_nMenuZoomSavedAction = c->GetLMBAction(); });
  OnZoomBox();
}

// ---- camera -------------------------------------------------------------------------------------

void CComView::OnUpdateZoomSelected3D(CCmdUI* ui) { ui->Enable(Is3DCompare() && GetSelection3DCount() > 0); }

void CComView::OnZoomSelected3D() {
  CDOLVControl* c = GetViewControl();
  if (!Is3DCompare() || !c || !c->GetSafeHwnd()) return;
  tagPAN_Rect range = Get3DRange(2, {});
  IgnoreDOLVError([&] { c->SetViewExtents(range); });
}

void CComView::OnRecenter3D() {
  if (!IsCommandEnabled(&CComView::OnUpdate3D)) return;
  Recenter3DView(GetViewControl());
  RefreshSnapshots();
}

void CComView::OnUpdateRecenterSelected3D(CCmdUI* ui) { ui->Enable(Is3DCompare() && GetSelection3DCount() > 0); }

void CComView::OnRecenterSelected3D() {
  if (!IsCommandEnabled(&CComView::OnUpdateRecenterSelected3D)) return;
  Recenter3DViewOnSelection(GetViewControl(), Get3DSelector());
  RefreshSnapshots();
}

void CComView::OnStandardView3D(UINT id) {
  if (!IsCommandEnabled(&CComView::OnUpdate3D)) return;
  CDOLVControl* c = GetViewControl();
  switch (id) {
    case 41013: Set3DViewIso(c); break;
    case 41014: Set3DViewTop(c); break;
    case 41015: Set3DViewBottom(c); break;
    case 41016: Set3DViewFront(c); break;
    case 41017: Set3DViewBack(c); break;
    case 41018: Set3DViewRight(c); break;
    case 41019: Set3DViewLeft(c); break;
    // The seven cases match the range 41013 to 41019 in the message map. Another id leaves without
    // refreshing the snapshots, as the camera has not moved.
    default: return;
  }
  RefreshSnapshots();
}

// ---- selection ------------------------------------------------------------------------------------

void CComView::OnUpdateShowSelection(CCmdUI* ui) {
  // State 2 enables both Show and Hide, 0 only Show and 1 only Hide; -1 stands for no 3D compare
  // and disables both.
  int v = Is3DCompare() ? GetSelectionVisibility() : -1;
  ui->Enable(v == 0 || v == 2);
}

void CComView::OnUpdateHideSelection(CCmdUI* ui) {
  int v = Is3DCompare() ? GetSelectionVisibility() : -1;
  ui->Enable(v == 1 || v == 2);
}

void CComView::OnShowSelection() { SetSelectionVisibility(TRUE); }
void CComView::OnHideSelection() { SetSelectionVisibility(FALSE); }

// ---- sheets and dialogs -----------------------------------------------------------------------------

void CComView::OnMassProperties3D() {
  if (!IsCommandEnabled(&CComView::OnUpdate3D)) return;
  ShowEntityPropertySheet(0);
}

void CComView::OnMassPropertiesOf(UINT id) {
  if (!Is3DCompare()) return;
  // The ids run in a row: 41176 gives models 1, 41177 gives models 2, and 41178 opens the node
  // comparison instead of a property sheet.
  if (id == 41178) ShowNodeCompare();
  else ShowEntityPropertySheet(id == 41176 ? 1 : 2);
}

void CComView::OnUpdateMeasureSheet(CCmdUI* ui) {
  ui->Enable(Is3DCompare() && !IsViewFileReady());
  C3DMeasurePropSheetDlg* sheet = m_p3DMeasureSheet;
  // The page numbers must agree with those in OnMeasureSheet. Command 63316 has no page of its
  // own, so it gets -1 and is ticked while the sheet shows any page.
  int page = ui->m_nID == 41034 ? 4 : ui->m_nID == 41039 ? 5 : ui->m_nID == 41040 ? 6 : -1;
  ui->SetCheck(Visible(sheet) && (page < 0 || sheet->GetActiveIndex() == page) ? 1 : 0);
}

void CComView::OnMeasureSheet(UINT id) {
  if (!Is3DCompare()) return;
  ShowSheetPage(id == 41034 ? 4 : id == 41039 ? 5 : id == 41040 ? 6 : 0);
}

void CComView::OnRecenterDialog() {
  CloseMeasureSheet();
  if (Create3DReCenterDlg()) Show3DReCenterDlg(SW_SHOW);
}

void CComView::OnUpdateCoordSystem(CCmdUI* ui) {
  ui->Enable(Is3DCompare());
  ui->SetCheck(Visible(m_pUserCoordSysDlg) ? 1 : 0);
}

void CComView::OnCoordSystem() {
  if (!IsCommandEnabled(&CComView::OnUpdateCoordSystem)) return;
  if (Visible(m_pUserCoordSysDlg)) return;
  // The sheet and its measuring pick go first, so they do not run beside the dialog.
  CloseMeasureSheet();
  if (CreateUserCoordinateSysDlg()) ShowUserCoordinateSysDlg(SW_SHOW);
}

// This rule and the next are opposites within a 3D compare, so exactly one of the two commands is
// enabled, though both end in OnCompareSets.
void CComView::OnUpdateCompareSets(CCmdUI* ui) { ui->Enable(Is3DCompare() && !HasBothNodeSets()); }
void CComView::OnUpdateCompareFile(CCmdUI* ui) { ui->Enable(Is3DCompare() && HasBothNodeSets()); }
void CComView::OnCompareSetsCommand() { OnCompareSets(); }

// The message map ties this and the three handlers below to messages 1895, 1897, 1900 and 1905;
// each has the view destroy the window concerned.
LRESULT CComView::OnReCenterDlgClosed(WPARAM, LPARAM) {
  Destroy3DReCenterDlg(TRUE);
  return 0;
}

LRESULT CComView::OnMeasureSheetClosed(WPARAM, LPARAM) {
  Destroy3DMeasureSheet(TRUE, FALSE);
  return 0;
}

LRESULT CComView::OnUcsDlgClosed(WPARAM, LPARAM) {
  DestroyUserCoordinateSysDlg(TRUE);
  return 0;
}

LRESULT CComView::OnEntityPropSheetClosed(WPARAM, LPARAM) {
  Destroy3DEntityPropertySheet(TRUE);
  return 0;
}
