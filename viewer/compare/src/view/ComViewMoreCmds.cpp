// The compare view's model-tree, 3D camera and option commands, the ancestor
// levels and snaps of the 3D measurement, the active coordinate system, the
// anti-aliasing of 1-bit rasters, the go-to-page dialog and the toolbar
// menu buttons, each behind its own enable rule.
#include <3DComControl.h>
#include <CfgAllDlgs.h>
#include <ComView.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <MeasureSheet3D.h>
#include <ModelTools3D.h>
#include <NavigationDlgs.h>
#include <NyxViewHooks.h>
#include <UserCoordSys.h>
#include <ViewOptions.h>
#include <ViewPointDlg.h>
#include <options/Cfg3DPages.h>
#include <nyxtree.h>
#include <profileutils.h>

#include <cstdlib>

namespace {

// The item ids of the tree control's current rows, read as numbers.
std::vector<int> CurrentRows(INyxTree* tree) {
  std::vector<int> rows;
  CStringList* list = tree ? tree->Get_CurIdList() : nullptr;
  if (!list) return rows;
  for (POSITION p = list->GetHeadPosition(); p;) rows.push_back(std::atoi(list->GetNext(p)));
  return rows;
}

}  // namespace

// ---- the model tree ----------------------------------------------------------------------------

void CComView::OnHideRest3D() {
  C3DComControl* c = Get3DControl();
  if (!c || !c->GetSafeHwnd()) return;
  try {
    // The whole model goes out of sight, then the selection comes back.
    c->SetVisible(false, PAN_EntityRef(0, nullptr));
    if (m_pModelTree) m_pModelTree->SyncNodeStates(nullptr, 0, -1);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return;
  }
  SetSelectionVisibility(TRUE);
}

void CComView::OnExpandAllChildren() {
  INyxTree* tree = m_pModelTree ? GetModelTreePane() : nullptr;
  for (int row : CurrentRows(tree)) {
    tree->TreeCollapse(TREE_MODELS, row, 0);
    tree->TreeExpand(TREE_MODELS, row, 0, 1);
  }
}

void CComView::OnCollapseAllChildren() {
  INyxTree* tree = m_pModelTree ? GetModelTreePane() : nullptr;
  for (int row : CurrentRows(tree))
    if (tree->TreeCollapse(TREE_MODELS, row, 0)) tree->TreeExpand(TREE_MODELS, row, 0, 0);
}

void CComView::OnUpdateToggleTrees(CCmdUI* ui) {
  IPanApp* app = GetPanApp();
  INyxTree* pane = GetModelTreePane();
  ui->Enable((!app || app->IsCommandEnabled(ui->m_nID)) && pane);
  ui->SetCheck(pane && pane->TreeStatus() ? 1 : 0);
}

void CComView::OnToggleTrees() {
  if (!IsCommandEnabled(&CComView::OnUpdateToggleTrees)) return;
  INyxTree* pane = GetModelTreePane();
  pane->ShowDialogBar(pane->TreeStatus() == 0);
  CProfileUtils::WriteProfileInt("Options", "SHOWTREE", pane->TreeStatus() ? 1 : 0);
}

// ---- camera and options ----------------------------------------------------------------------------

void CComView::OnViewpoint3D() {
  if (!IsCommandEnabled(&CComView::OnUpdate3D)) return;
  CDOLVControl* c = GetViewControl();
  if (!c || !c->GetSafeHwnd()) return;
  if (Run3DViewpointDialog(c, GetSafeHwnd() ? this : nullptr)) RefreshSnapshots();
}

void CComView::OnOptions3D() {
  if (!IsCommandEnabled(&CComView::OnUpdate3D)) return;
  C3DComControl* c = Get3DControl();
  IComDocument* doc = GetComDocument();
  if (!c || !c->GetSafeHwnd()) return;
  CCfgAllDlgs sheet(nyxcfg::kIdsConfiguration, nullptr, 0);
  sheet.AddPages(this, c, FALSE);
  if (sheet.DoModal() != IDOK) return;
  const COLORREF wanted = CProfileUtils::GetProfileColor("UI Colors", "BKCOLOR3DOPTION", 0xC0C0C0);
  COLORREF shown = COLORREF(-1);
  IgnoreDOLVError([&] { shown = c->GetFgBgColor(1); });
  if (doc && ((wanted != COLORREF(-1) && wanted != shown) || sheet.IsPageModified())) doc->SetBackgroundColor(wanted);
  IgnoreDOLVError([&] { ApplyViewOptions(this, c); });
  // Selections made while the tree is built again come from the tree.
  m_bTreeReentry = 1;
  ApplyOptionsSheetToView(this, sheet.GetPmiPage());
  m_bTreeReentry = 0;
  RefreshSnapshots();
}

// ---- 3D measurement: ancestors, snaps, the active coordinate system ------------------------------------

void CComView::OnAncestorLevel(UINT id) {
  if (!Is3DCompare()) return;
  const int level = int(id) - 32409;
  try {
    if (C3DMeasurePropSheetDlg* sheet = m_p3DMeasureSheet) sheet->SelectAncestorLevel(level);
    else if (m_p3DSelector) m_p3DSelector->SelectAncestorLevel(level);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CComView::OnSnapMidEdge() {
  if (!IsCommandEnabled(&CComView::OnUpdate3D)) return;
  if (C3DMeasurePropSheetDlg* sheet = m_p3DMeasureSheet) sheet->SetSnapMode(2);
}

void CComView::OnUpdateSnapArcCenter(CCmdUI* ui) {
  // A 3D pick runs while the view holds an active snap.
  if (IsSnapActive()) ui->Enable(Is3DCompare());
}

void CComView::OnSnapArcCenter() {
  if (!IsCommandEnabled(&CComView::OnUpdateSnapArcCenter)) return;
  if (C3DMeasurePropSheetDlg* sheet = m_p3DMeasureSheet) sheet->SetSnapMode(1);
}

void CComView::OnActiveUcsCombo() {
  CUserCoordSysMngr* systems = GetUserCoordSysMngr();
  if (!IsUcsAvailable() || !systems) return;
  const int id = NyxGetViewHooks()->GetActiveUcsChoice(nullptr);
  if (id >= 0 && systems->Find(id)) systems->SetCurrent(id);
  if (Visible(m_p3DMeasureSheet)) m_p3DMeasureSheet->RecomputeActivePage();
  CDOLVControl* c = GetViewControl();
  if (c && c->GetSafeHwnd()) ::InvalidateRect(c->GetSafeHwnd(), nullptr, FALSE);
}

// ---- image and pages ------------------------------------------------------------------------------

void CComView::OnUpdateAntiAlias(CCmdUI* ui) {
  ui->Enable(IsImageAdjustable());
  CComControl* side = GetFirstMonoRasterSide();
  int on = 0;
  if (side) IgnoreDOLVError([&] { on = side->GetImageEx(1); });
  ui->SetCheck(on ? 1 : 0);
}

void CComView::OnAntiAlias() {
  if (!IsCommandEnabled(&CComView::OnUpdateAntiAlias)) return;
  DiscardDifferenceMasks();
  CComControl* first = GetFirstMonoRasterSide();
  int current = 0;
  if (first) IgnoreDOLVError([&] { current = first->GetImageEx(1); });
  const int value = current ? 0 : 1;
  for (CComControl* side : {GetFirstControl(), GetSecondControl()})
    if (IsMonoRaster(side)) IgnoreDOLVError([&] { side->SetImageEx(1, value); });
  if (AreComparableFiles())
    if (CComControl* result = GetResultControl(); result && result->GetSafeHwnd()) result->InvalidateRect(nullptr, FALSE);
  CProfileUtils::WriteProfileInt("Options", "AntiAlias", value);
}

void CComView::OnUpdatePageNumber(CCmdUI* ui) {
  const int count = GetPageCount();
  ui->Enable(HasSeveralPages() && count != 0 && count != 1);
}

void CComView::OnPageNumber() {
  if (!IsCommandEnabled(&CComView::OnUpdatePageNumber)) return;
  CPageNumberDlg dlg(GetSafeHwnd() ? this : nullptr, GetCurrentPage());
  if (dlg.DoModal() != IDOK) return;
  GoToPage(0, dlg.m_nPage, TRUE, TRUE);
  SwitchSide();
}

// The toolbar's menu buttons: their entries carry the commands.
void CComView::OnToolbarMenuButtons(UINT) {}
