// The commands of the compare control's view: its message map over the
// control's command ids (the desktop compare view's handlers where the role
// is the same), the control's own handlers and their enable rules.
#include "CompareXView.h"
#include "ViewMeasureDlg.h"

#include <DummyCmdUI.h>
#include <MeasureSheet3D.h>
#include <uilang.h>

namespace nyxcomparex {

namespace {

// The measurement sheet page of a measurement command.
int SheetPageOf(UINT id) {
  // Pages don't run in id order: 32846 is page 2 and 32847 page 1, 32848 is page 4 and 32849 page
  // 3. OnMeasureSheetCmd opens the page found here and OnUpdateMeasureSheetCmd checks the button
  // against it, so both must keep using this one table. -1 stands for no page.
  switch (id) {
    case 32845: return 0;
    case 32847: return 1;
    case 32846: return 2;
    case 32849: return 3;
    case 32848: return 4;
    case 32850: return 5;
    case 32851: return 6;
    default: return -1;
  }
}

// 32777 gets its 0 from the final fallback, as would any unknown id, so callers pass just the four
// rotation ids of the message map. 32785 lies outside the run 32777 to 32779 and therefore has its
// own range entries there.
int AngleOf(UINT id) { return id == 32778 ? 90 : id == 32779 ? 180 : id == 32785 ? 270 : 0; }

// The desktop command of a standard 3D view (ISO, top, bottom, front, back,
// left, right).
UINT DesktopViewOf(UINT id) {
  // The last two entries are out of numeric order because the control lists left before right:
  // 32861 gives index 5 and so 41019, 32862 gives index 6 and so 41018.
  static const UINT ids[7] = {41013, 41014, 41015, 41016, 41017, 41019, 41018};
  // Both bounds are tested before the subtraction, so an id outside the seven yields 0, which
  // OnStandardViewCmd takes as nothing to do.
  return id >= 32856 && id <= 32862 ? ids[id - 32856] : 0;
}

}  // namespace

// Entries written &::CComView:: run the desktop view's member directly; those written &CComView::
// name this namespace's class. This map is searched before the base map, so an id listed here wins
// over the same id there, and an id missing here falls through to the base. 32814 has a rule but
// no handler, and 32863 shares the 3D rule of 32856 to 32862 while its command goes to the desktop
// handler.
BEGIN_MESSAGE_MAP(CComView, ::CComView)
ON_WM_CREATE()
ON_WM_RBUTTONDOWN()
ON_COMMAND(32770, &CComView::OnFileOpen)
ON_UPDATE_COMMAND_UI(32770, &CComView::OnUpdateFileOpen)
ON_COMMAND(32771, &CComView::OnPreviewCmd)
ON_UPDATE_COMMAND_UI(32771, &CComView::OnUpdateLoadedSides)
ON_COMMAND(32772, &CComView::OnPrintCmd)
ON_UPDATE_COMMAND_UI(32772, &CComView::OnUpdateLoadedSides)
// The framework's print commands (the preview's Print button among their
// senders) print and preview as the control does, not as the desktop view.
ON_COMMAND(ID_FILE_PRINT, &CComView::OnPrintCmd)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT, &CComView::OnUpdateLoadedSides)
ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CComView::OnPreviewCmd)
ON_UPDATE_COMMAND_UI(ID_FILE_PRINT_PREVIEW, &CComView::OnUpdateLoadedSides)
ON_COMMAND(32773, &::CComView::OnLayers)
ON_UPDATE_COMMAND_UI(32773, &::CComView::OnUpdateLayers)
ON_COMMAND(32774, &::CComView::OnBlocks)
ON_UPDATE_COMMAND_UI(32774, &::CComView::OnUpdateBlocks)
ON_COMMAND(32775, &::CComView::OnViews)
ON_UPDATE_COMMAND_UI(32775, &::CComView::OnUpdateViews)
ON_COMMAND(32776, &::CComView::OnXRefs)
ON_UPDATE_COMMAND_UI(32776, &::CComView::OnUpdateXRefs)
ON_COMMAND_RANGE(32777, 32779, &CComView::OnRotateTo)
ON_COMMAND_RANGE(32785, 32785, &CComView::OnRotateTo)
ON_UPDATE_COMMAND_UI_RANGE(32777, 32779, &CComView::OnUpdateRotateTo)
ON_UPDATE_COMMAND_UI_RANGE(32785, 32785, &CComView::OnUpdateRotateTo)
ON_COMMAND(32782, &CComView::OnPageNextCmd)
ON_UPDATE_COMMAND_UI(32782, &::CComView::OnUpdatePageNext)
ON_COMMAND(32783, &CComView::OnPagePrevCmd)
ON_UPDATE_COMMAND_UI(32783, &::CComView::OnUpdatePagePrevious)
ON_COMMAND(32784, &CComView::OnPageNumberCmd)
ON_UPDATE_COMMAND_UI(32784, &::CComView::OnUpdatePageNumber)
ON_COMMAND_RANGE(32789, 32791, &CComView::OnFilterCmd)
ON_UPDATE_COMMAND_UI_RANGE(32789, 32791, &CComView::OnUpdateFilterCmd)
ON_COMMAND(32794, &CComView::OnZoomFitHorzCmd)
ON_UPDATE_COMMAND_UI(32794, &::CComView::OnUpdateLoaded)
ON_COMMAND(32795, &CComView::OnBackgroundColor)
ON_UPDATE_COMMAND_UI(32795, &CComView::OnUpdateAlways)
ON_COMMAND(32796, &::CComView::OnSynchronizePages)
ON_UPDATE_COMMAND_UI(32796, &::CComView::OnUpdateSynchronizePages)
ON_COMMAND(32808, &CComView::OnZoomFitCmd)
ON_UPDATE_COMMAND_UI(32808, &::CComView::OnUpdateLoaded)
ON_COMMAND(32825, &CComView::OnZoomFitCmd)
ON_UPDATE_COMMAND_UI(32825, &::CComView::OnUpdateLoaded)
ON_COMMAND(32809, &::CComView::OnZoomPrevious)
ON_UPDATE_COMMAND_UI(32809, &::CComView::OnUpdateZoomPrevious)
ON_COMMAND(32810, &::CComView::OnViewOffset)
ON_UPDATE_COMMAND_UI(32810, &CComView::OnUpdateAlways)
ON_COMMAND(32813, &::CComView::OnEcadEntityBrowser)
ON_UPDATE_COMMAND_UI(32813, &::CComView::OnUpdateEcadEntityBrowser)
ON_UPDATE_COMMAND_UI(32814, &CComView::OnUpdateNever)
ON_COMMAND(32815, &::CComView::OnEcadEntityProperties)
ON_UPDATE_COMMAND_UI(32815, &::CComView::OnUpdateEcadEntityProperties)
ON_COMMAND(32816, &::CComView::OnEcadZoomSelected)
ON_UPDATE_COMMAND_UI(32816, &::CComView::OnUpdateEcadZoomSelected)
ON_COMMAND(32817, &::CComView::OnEcadEntityVisibility)
ON_UPDATE_COMMAND_UI(32817, &::CComView::OnUpdateEcadSide)
ON_COMMAND(32818, &::CComView::OnFileProperties)
ON_UPDATE_COMMAND_UI(32818, &::CComView::OnUpdateFileProperties)
ON_COMMAND(32823, &CComView::OnZoomInCmd)
ON_UPDATE_COMMAND_UI(32823, &::CComView::OnUpdateLoaded)
ON_COMMAND(32824, &CComView::OnZoomOutCmd)
ON_UPDATE_COMMAND_UI(32824, &::CComView::OnUpdateLoaded)
ON_COMMAND(32826, &::CComView::OnZoomBox)
ON_UPDATE_COMMAND_UI(32826, &::CComView::OnUpdateZoomBox)
// 3D
ON_COMMAND(32822, &::CComView::OnSelect3D)
ON_UPDATE_COMMAND_UI(32822, &::CComView::OnUpdateSelect3D)
ON_COMMAND(32827, &::CComView::OnZoomInOut3D)
ON_UPDATE_COMMAND_UI(32827, &::CComView::OnUpdateZoomInOut3D)
ON_COMMAND(32829, &::CComView::OnRotate3D)
ON_UPDATE_COMMAND_UI(32829, &::CComView::OnUpdateRotate3D)
ON_COMMAND(32830, &::CComView::OnViewPan)
ON_UPDATE_COMMAND_UI(32830, &::CComView::OnUpdateViewPan)
ON_COMMAND(32835, &::CComView::OnToggleModelTree)
ON_UPDATE_COMMAND_UI(32835, &::CComView::OnUpdateToggleModelTree)
ON_COMMAND(32842, &::CComView::OnMassProperties3D)
ON_UPDATE_COMMAND_UI(32842, &CComView::OnUpdate3DIdle)
ON_COMMAND(32843, &::CComView::OnCoordSystem)
ON_UPDATE_COMMAND_UI(32843, &::CComView::OnUpdateCoordSystem)
ON_COMMAND(32844, &::CComView::OnCompareSetsCommand)
ON_UPDATE_COMMAND_UI(32844, &::CComView::OnUpdateCompareSets)
ON_COMMAND(32873, &::CComView::OnCompareSetsCommand)
ON_UPDATE_COMMAND_UI(32873, &::CComView::OnUpdateCompareFile)
ON_COMMAND_RANGE(32845, 32851, &CComView::OnMeasureSheetCmd)
ON_UPDATE_COMMAND_UI_RANGE(32845, 32851, &CComView::OnUpdateMeasureSheetCmd)
ON_COMMAND(32853, &::CComView::OnMenuZoomBox)
ON_UPDATE_COMMAND_UI(32853, &::CComView::OnUpdateMenuZoomBox)
ON_COMMAND(32854, &::CComView::OnRecenter3D)
ON_UPDATE_COMMAND_UI(32854, &CComView::OnUpdate3DIdle)
ON_COMMAND(32867, &::CComView::OnRecenterSelected3D)
ON_UPDATE_COMMAND_UI(32867, &::CComView::OnUpdateRecenterSelected3D)
ON_COMMAND(32855, &::CComView::OnRecenterDialog)
ON_UPDATE_COMMAND_UI(32855, &CComView::OnUpdateAlways)
ON_COMMAND_RANGE(32856, 32862, &CComView::OnStandardViewCmd)
ON_UPDATE_COMMAND_UI_RANGE(32856, 32863, &CComView::OnUpdate3DIdle)
ON_COMMAND(32863, &::CComView::OnViewpoint3D)
ON_COMMAND(32864, &::CComView::OnShowSelection)
ON_UPDATE_COMMAND_UI(32864, &::CComView::OnUpdateShowSelection)
ON_COMMAND(32865, &::CComView::OnHideSelection)
ON_UPDATE_COMMAND_UI(32865, &::CComView::OnUpdateHideSelection)
ON_COMMAND(32866, &::CComView::OnZoomSelected3D)
ON_UPDATE_COMMAND_UI(32866, &::CComView::OnUpdateZoomSelected3D)
ON_COMMAND(32868, &::CComView::OnExpandAllChildren)
ON_UPDATE_COMMAND_UI(32868, &CComView::OnUpdate3DIdle)
ON_COMMAND(32869, &::CComView::OnCollapseAllChildren)
ON_UPDATE_COMMAND_UI(32869, &CComView::OnUpdate3DIdle)
ON_COMMAND_RANGE(32870, 32872, &CComView::OnMassPropsOfCmd)
ON_UPDATE_COMMAND_UI_RANGE(32870, 32872, &CComView::OnUpdate3DIdle)
END_MESSAGE_MAP()

void CComView::RunCommand(CompareXCommand command) {
  // A value without a case leaves id at 0, and the test below then sends nothing.
  UINT id = 0;
  switch (command) {
    case CompareXCommand::Print: id = 32772; break;
    case CompareXCommand::PrintPreview: id = 32771; break;
    case CompareXCommand::PageSelect: id = 32784; break;
    case CompareXCommand::Layers: id = 32773; break;
    case CompareXCommand::Blocks: id = 32774; break;
    case CompareXCommand::NamedViews: id = 32775; break;
    case CompareXCommand::XRefs: id = 32776; break;
  }
  // As the menu choice: nothing while the command is disabled.
  if (id && QueryCommandEnabled(id)) OnCmdMsg(id, (int)CN_COMMAND, nullptr, nullptr);
}

// Sends the update notification along the same route as the command itself and reads back what the
// enable rule left in the dummy item. The result is preset to FALSE, so a rule that doesn't enable
// the item counts as disabled. The handlers below call this with their own id before acting.
BOOL CComView::QueryCommandEnabled(UINT id) {
  CDummyCmdUI ui;
  ui.m_nID = id;
  ui.m_bResult = FALSE;
  // A command without an enable rule counts as disabled.
  if (!OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr)) return FALSE;
  return ui.m_bResult;
}

// ---- enable rules ---------------------------------------------------------------------------------

void CComView::OnUpdateFileOpen(CCmdUI* ui) {
  // The result window may be the active side too, but no file can be opened into it; OnFileOpen
  // relies on the side being the first or the second.
  ui->Enable(m_pActiveSide && (m_pActiveSide == GetFirstControl() || m_pActiveSide == GetSecondControl()));
}

// In 3D one control holds the models, so its file type alone decides. In 2D both file sides must
// have a file and the result window must exist. A type of 0 means that no file is shown.
void CComView::OnUpdateLoadedSides(CCmdUI* ui) {
  BOOL loaded = FALSE;
  if (Is3DCompare()) {
    C3DComControl* c = Get3DControl();
    loaded = c && c->FileInfo().nType != 0;
  } else {
    CComControl* a = GetFirstControl();
    CComControl* b = GetSecondControl();
    loaded = a && b && GetResultControl() && a->FileInfo().nType != 0 && b->FileInfo().nType != 0;
  }
  ui->Enable(loaded);
}

// The check mark is set apart from the enabled state and follows the side's present angle: at 180
// the rule checks 32779 and clears the other three.
void CComView::OnUpdateRotateTo(CCmdUI* ui) {
  ui->Enable(HasActiveFile());
  ui->SetCheck(m_pActiveSide && m_pActiveSide->GetRotation() == AngleOf(ui->m_nID) ? 1 : 0);
}

void CComView::OnUpdateFilterCmd(CCmdUI* ui) {
  ui->Enable(AreComparableFiles());
  // The order additions, deletions, unchanged must match the index that OnFilterCmd derives from
  // the same ids.
  const int flag = ui->m_nID == 32789 ? m_nViewAdditions : ui->m_nID == 32790 ? m_nViewDeletions : m_nViewUnchanged;
  ui->SetCheck(flag ? 1 : 0);
}

void CComView::OnUpdateNever(CCmdUI* ui) { ui->Enable(FALSE); }
void CComView::OnUpdateAlways(CCmdUI* ui) { ui->Enable(TRUE); }
// Shared by the 3D commands that need no state of their own: off in a 2D compare and off while
// IsViewFileReady reports true.
void CComView::OnUpdate3DIdle(CCmdUI* ui) { ui->Enable(Is3DCompare() && !IsViewFileReady()); }

void CComView::OnUpdateMeasureSheetCmd(CCmdUI* ui) {
  ui->Enable(Is3DCompare() && !IsViewFileReady());
  C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet();
  // Visible is tested first, so the active page is read from a sheet that is on screen. At most
  // one of the seven buttons is checked, as their page numbers differ.
  ui->SetCheck(Visible(sheet) && sheet->GetActiveIndex() == SheetPageOf(ui->m_nID) ? 1 : 0);
}

// ---- handlers -------------------------------------------------------------------------------------

void CComView::OnFileOpen() {
  // The handler asks the rule itself, so a call that didn't come through a greyed menu item still
  // has no effect while the command is off. The other guarded handlers do the same.
  if (!QueryCommandEnabled(32770)) return;
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "All Files|*.*||", this);
  if (dlg.DoModal() != IDOK) return;
  // Looked up after the dialog has closed, because the entry pointer must not be held while other
  // messages run. With no active side the null handle finds nothing, since the registry refuses
  // null windows.
  const EngineWindowEntry* entry = FindEngineWindow(m_pActiveSide ? m_pActiveSide->GetSafeHwnd() : nullptr);
  if (!entry || !entry->owner) return;
  entry->owner->SetFileFromView(m_pActiveSide == GetFirstControl(), dlg.GetPathName());
}

void CComView::OnPreviewCmd() {
  // Also reached as ID_FILE_PRINT_PREVIEW. Testing 32771 is right for both ids because both use
  // OnUpdateLoadedSides; OnPrintCmd does likewise with 32772.
  if (!QueryCommandEnabled(32771)) return;
  StartComparePreview();
}

void CComView::OnPrintCmd() {
  if (!QueryCommandEnabled(32772)) return;
  PrintCompare();
}

void CComView::OnRotateTo(UINT id) {
  if (!QueryCommandEnabled(id)) return;
  const int angle = AngleOf(id);
  Rotate(angle, 0);
  // Sent after Rotate with the angle of the command, such as 270 for 32785, so a listener that
  // looks at the view finds the turn already made.
  NotifyRotateChanged(angle);
}

void CComView::OnPageNextCmd() {
  if (!QueryCommandEnabled(32782)) return;
  // The first argument is the step, 1 here and -1 in OnPagePrevCmd. The page is changed first,
  // then reported, and the side is switched last; the three page handlers share this order.
  GoToPage(1, 0, TRUE, FALSE);
  NotifyPageChanged();
  SwitchSide();
}

void CComView::OnPagePrevCmd() {
  if (!QueryCommandEnabled(32783)) return;
  GoToPage(-1, 0, TRUE, FALSE);
  NotifyPageChanged();
  SwitchSide();
}

void CComView::OnPageNumberCmd() {
  if (!QueryCommandEnabled(32784)) return;
  // The report and the side switch follow whatever SelectPage did, since its outcome isn't looked
  // at here.
  SelectPage();
  NotifyPageChanged();
  SwitchSide();
}

void CComView::OnFilterCmd(UINT id) {
  if (!QueryCommandEnabled(id)) return;
  ICompareXOwner* owner = GetOwner();
  // Tested before the flag is flipped, so the flag, the stored setting and the owner's filter
  // change together or not at all.
  if (!owner) return;
  static const char* keys[3] = {"ViewAdditions", "ViewDeletions", "ViewUnchanged"};
  const int index = int(id - 32789);
  // A reference, so the toggle below changes the member itself. For example 32790 gives index 1,
  // which picks both "ViewDeletions" and m_nViewDeletions.
  int& flag = index == 0 ? m_nViewAdditions : index == 1 ? m_nViewDeletions : m_nViewUnchanged;
  flag = flag ? 0 : 1;
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Compare", keys[index], flag);
  // Dropped before the result window is invalidated, so its repaint doesn't find masks from before
  // the change.
  DiscardDifferenceMasks();
  if (CComControl* result = GetResultControl()) result->Invalidate();
  owner->SetResultFilter(index, flag);
}

void CComView::OnZoomFitCmd() {
  // Serves 32808 and 32825 alike; both are mapped to the same rule, so testing the first covers
  // the second.
  if (!QueryCommandEnabled(32808)) return;
  Zoom(3, 1.0);
}

void CComView::OnZoomFitHorzCmd() {
  if (!QueryCommandEnabled(32794)) return;
  Zoom(1, 1.0);
}

void CComView::OnZoomInCmd() {
  if (!QueryCommandEnabled(32823)) return;
  // The factor scales the area seen, so a value below 1 magnifies. It is the inverse of the 1.5 in
  // OnZoomOutCmd: one step in and one step out give 2/3 * 1.5 = 1.
  Zoom(0, 2.0 / 3.0);
}

void CComView::OnZoomOutCmd() {
  if (!QueryCommandEnabled(32824)) return;
  Zoom(0, 1.5);
}

void CComView::OnBackgroundColor() {
  CWinApp* app = AfxGetApp();
  // A missing setting becomes 0xFFFFFFFF, which the dialog's GetColor can't return, so a first
  // choice differs from it and gets stored.
  const COLORREF current = (COLORREF)(app ? app->GetProfileInt("UI Colors", "BKCOLOR", -1) : -1);
  CColorDialog dlg(current, CC_FULLOPEN, this);
  if (dlg.DoModal() != IDOK) return;
  const COLORREF chosen = dlg.GetColor();
  if (chosen == current) return;
  // The section and key are those CreateCompareWindows reads for a 2D compare; the 3D background
  // has a key of its own.
  if (app) app->WriteProfileInt("UI Colors", "BKCOLOR", (int)chosen);
  if (CComDoc* doc = GetDocument()) doc->SetBackgroundColor(chosen);
}

void CComView::OnMeasureSheetCmd(UINT id) {
  if (!QueryCommandEnabled(id)) return;
  const int page = SheetPageOf(id);
  if (page >= 0) ShowSheetPage(page);
}

void CComView::OnStandardViewCmd(UINT id) {
  if (!QueryCommandEnabled(id)) return;
  // An id without a desktop counterpart gives 0 and is dropped here.
  if (const UINT desktop = DesktopViewOf(id)) OnStandardView3D(desktop);
}

void CComView::OnMassPropsOfCmd(UINT id) {
  if (!QueryCommandEnabled(id)) return;
  // 32870 and 32871 ask for the first and second model, and the remaining id of the range, 32872,
  // for the difference between them.
  OnMassPropertiesOf(id == 32870 ? 41176 : id == 32871 ? 41177 : 41178);
}

void CComView::ShowMeasurement(CComControl* side, int kind, double value) {
  if (!side) return;
  // The value is in the drawing's own units.
  CViewMeasureDlg dialog(kind, value, side->FileInfo().Insert.nUnits, side, GetParentFrame());
  // Blocks until the dialog is closed. The dialog was given the side's pointer, so the side has to
  // outlive this call.
  dialog.DoModal();
}

}  // namespace nyxcomparex
