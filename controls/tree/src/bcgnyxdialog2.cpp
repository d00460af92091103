// The docking pane of a tab.
#include "bcgnyxdialog2.h"

// Keeps one tree page filling a toolkit docking pane. The constructor gives the page its tab and
// tree before a window exists, OnCreate makes the page window and OnSize fits it. Left presses
// reach the main window as a posted message, and docking goes through the toolkit's alignment and
// dock manager.
BEGIN_MESSAGE_MAP(CBcgNyxDialog2, CBCGPDockingControlBar)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_PARENTNOTIFY()
END_MESSAGE_MAP()

CBcgNyxDialog2::CBcgNyxDialog2(INyxTree* pTree, TREEID id) : m_page(pTree), m_nTreeId(id) {
  m_page.SetSingleTab(id);
  m_page.SetTree(pTree);
}

CBcgNyxDialog2::~CBcgNyxDialog2() {
  // The permanent map is asked first, so a handle that no longer belongs to this object is left
  // alone.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

int CBcgNyxDialog2::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CBCGPDockingControlBar::OnCreate(lpCreateStruct) == -1) return -1;
  // A page that fails to be created does not fail the pane; OnSize then returns early.
  if (m_page.Create(IDD_TREE_PAGE, this)) m_page.ShowWindow(SW_SHOW);
  return 0;
}

void CBcgNyxDialog2::OnSize(UINT nType, int cx, int cy) {
  CBCGPDockingControlBar::OnSize(nType, cx, cy);
  if (!m_page.GetSafeHwnd()) return;
  // Below the caption by which the user drags the pane.
  CRect rc = GetContentRect();
  m_page.MoveWindow(&rc);
}

void CBcgNyxDialog2::OnParentNotify(UINT message, LPARAM lParam) {
  if (LOWORD(message) == WM_LBUTTONDOWN)
    if (CWnd* main = AfxGetMainWnd()) main->PostMessage(WM_NYX_CLOSEPOPUPMENU, 0, 0);
  CBCGPDockingControlBar::OnParentNotify(message, lParam);
}

void CBcgNyxDialog2::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

int CBcgNyxDialog2::GetDockAlignment(BOOL* pTabbed) {
  if (pTabbed) *pTabbed = FALSE;
  // Floating is tested before tabbing, so a tabbed pane in a mini frame yields -1 and FALSE.
  if (GetParentMiniFrame()) return -1;
  if (CBCGPTabbedControlBar* group = GetParentTabbedBar()) {
    if (pTabbed) *pTabbed = TRUE;
    return (int)group->GetCurrentAlignment();
  }
  return (int)GetCurrentAlignment();
}

void CBcgNyxDialog2::DockAt(int dock, UINT nDockBarID) {
  if (!dock) {
    UndockControlBar(FALSE);
    return;
  }
  // The docking call of whichever toolkit frame the pane lives in.
  if (CBCGPDockManager* manager = BCGPGetDockManager(GetDockSiteFrameWnd())) manager->DockControlBar(this, nDockBarID, nullptr);
}
