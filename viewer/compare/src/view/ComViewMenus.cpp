// The compare view's menus over the 3D control (the arc snap and the
// ancestors of a body), the model tree's popups, the model tree's item
// events with its pane toggle, and whether a coordinate system can be set.
#include <3DLogic.h>
#include <ComView.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <ModelTools3D.h>
#include <Snap3D.h>
#include <nyxtree.h>

#include <algorithm>

namespace {

constexpr int kSnapArcPopup = 4;
constexpr int kAncestorsPopup = 5;
constexpr UINT kAncestorFirst = 32409;
constexpr UINT kAncestorLast = 32433;

HMENU SubMenu(CMenu& menu, int position) {
  return menu.GetSafeHmenu() ? ::GetSubMenu(menu.GetSafeHmenu(), position) : nullptr;
}

}  // namespace

// ---- popups ------------------------------------------------------------------------------

int CBaseComView::ShowContextMenu(POINT point, int kind, int node) {
  if (kind != 0 && kind != 1) return kind - 1;
  HMENU popup = SubMenu(m_contextMenu, kind == 0 ? kSnapArcPopup : kAncestorsPopup);
  // Shown whatever the fill found: a point off every body keeps the items
  // of the last fill.
  if (kind == 1) BuildAncestorMenu(point, node);
  IPanApp* app = GetPanApp();
  if (!popup || !app) return 0;
  CDOLVControl* c = GetViewControl();
  if (GetSafeHwnd()) {
    if (c && c->GetSafeHwnd()) ::MapWindowPoints(c->GetSafeHwnd(), GetSafeHwnd(), &point, 1);
    ClientToScreen(&point);
  }
  return app->TrackPopupMenu(popup, point.x, point.y, AfxGetMainWnd());
}

void CBaseComView::ShowPopupMenu(int position) {
  HMENU popup = SubMenu(m_treeMenu, position);
  IPanApp* app = GetPanApp();
  if (popup && app) {
    POINT at{};
    ::GetCursorPos(&at);
    app->TrackPopupMenu(popup, at.x, at.y, AfxGetMainWnd());
  }
  Default();
}

BOOL CComView::BuildAncestorMenu(POINT point, int node) {
  CDOLVControl* c = GetViewControl();
  HMENU popup = SubMenu(m_contextMenu, kAncestorsPopup);
  if (!c || !c->GetSafeHwnd() || !popup) return FALSE;
  std::vector<PanNodeRef> chain;
  try {
    CSnapBody snap(c, GetSafeHwnd());
    if (!snap.HitTest(point.x, point.y, 0)) return FALSE;
    CollectNodeAncestors(c, snap.GetHitRef(), chain);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return FALSE;
  }
  // What lies above both models (the engine's import of the second) is
  // none of the user's nodes.
  chain.erase(std::find_if(chain.begin(), chain.end(), [&](const PanNodeRef& n) { return !FindCompareTreeNode(n.id); }),
              chain.end());
  if (chain.empty()) return FALSE;
  FillAncestorMenu(popup, chain, node, kAncestorFirst, kAncestorLast, this);
  return TRUE;
}

// ---- the model tree's items --------------------------------------------------------------

void CBaseComView::OnModelTreeItem(int request, int row) {
  if (!m_pModelTree || !GetModelTreePane()) return;
  if (m_n3DToolMode == 1) ToggleModelTreeItemSelection();
  else if (request == 0 || request == 1) ShowModelTreeNode(row, request == 1);
  else if (request == 2) ApplyModelTreeSelection();
}

void CBaseComView::ApplyModelTreeSelection() {
  if (!m_pModelTree) return;
  const BYTE guard = m_bTreeReentry;
  m_bTreeReentry = 1;
  try {
    m_pModelTree->ApplyTreeSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  m_bTreeReentry = guard;
  RefreshSnapshots();
}

void CBaseComView::ShowModelTreeNode(int row, BOOL show) {
  if (!m_pModelTree) return;
  try {
    m_pModelTree->ShowNode(show != FALSE, row);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  RefreshSnapshots();
}

void CBaseComView::ToggleModelTreeItemSelection() {
  if (!m_pModelTree) return;
  try {
    m_pModelTree->ToggleTreeItemSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CBaseComView::SyncTreeSelection() {
  if (m_nTreeLock || !m_pModelTree || !GetModelTreePane()) return;
  try {
    m_pModelTree->SyncSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

BOOL CBaseComView::IsUcsAvailable() { return Is3DCompare() && !m_pUserCoordSysDlg; }

// ---- the model tree's pane -----------------------------------------------------------------

void CComView::ToggleModelTreePane() {
  INyxTree* pane = GetModelTreePane();
  int shown = 1;
  if (pane) {
    pane->ShowDialogBar(!pane->TreeStatus());
    shown = pane->TreeStatus();
  } else {
    if (!CreateModelTreePane() || !(pane = GetModelTreePane())) return;
    pane->ShowDialogBar(true);
  }
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", "SHOWTREE", shown);
}

void CComView::OnToggleModelTree() {
  if (!IsCommandEnabled(&CComView::OnUpdateToggleModelTree)) return;
  ToggleModelTreePane();
}

void CComView::OnUpdateToggleModelTree(CCmdUI* ui) {
  INyxTree* pane = Is3DCompare() ? GetModelTreePane() : nullptr;
  ui->Enable(Is3DCompare());
  ui->SetCheck(pane && pane->TreeStatus() ? 1 : 0);
}
