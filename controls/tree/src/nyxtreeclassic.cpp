// The classic container: one page of all tabs in a full bar, and a side tab.
#include <treecontainers.h>

#include <uilang.h>

#include "nyxdialog.h"

namespace {

struct TabInfo {
  TREEID id;
  const char* key;
  const char* text;
  int image;
};
const TabInfo kTabs[] = {{TREE_MODELS, "IDS_TAB_MODELS", "Models", 0},
                         {TREE_VIEWS, "IDS_TAB_VIEWS", "Views", 2},
                         {TREE_BOOKMARKS, "IDS_TAB_BOOKMARKS", "Bookmarks", 1},
                         {TREE_MARKUPS, "IDS_TAB_MARKUPS", "Markups", 3},
                         {TREE_COMPONENTS, "IDS_TAB_COMPONENTS", "Components", 4},
                         {TREE_NETS, "IDS_TAB_NETS", "Nets", 5}};

const TabInfo* FindTab(TREEID id) {
  for (const TabInfo& t : kTabs)
    if (t.id == id) return &t;
  return nullptr;
}

}  // namespace

CString TreeTabCaption(TREEID id) {
  const TabInfo* t = FindTab(id);
  return t ? CTranslationUtils::sTranslate(t->key, t->text) : CString();
}

CNyxTree::CNyxTree(TREEMODE mode) : CBaseTree(mode) {}

CNyxTree::~CNyxTree() {
  if (m_pFullBar) m_pFullBar->GetPage().SaveAllEcadColumns();
  DestroyBars();
}

void CNyxTree::DestroyBars() {
  if (m_pSideTab) {
    if (m_pSideTab->GetSafeHwnd()) m_pSideTab->DestroyWindow();
    delete m_pSideTab;
    m_pSideTab = nullptr;
  }
  if (m_pFullBar) {
    if (m_pFullBar->GetSafeHwnd()) m_pFullBar->DestroyWindow();
    delete m_pFullBar;
    m_pFullBar = nullptr;
  }
}

CSftTree* CNyxTree::GetTreeCtrl(int id) {
  if (!m_pFullBar || id == TREE_NONE) return nullptr;
  return m_pFullBar->GetPage().GetTreeCtrl((TREEID)id);
}

CTreeDlg* CNyxTree::GetTreeDlg(int) { return m_pFullBar ? &m_pFullBar->GetPage() : nullptr; }

CWnd* CNyxTree::GetParentWnd() { return m_pParentFrame; }

void CNyxTree::CreateTree(CFrameWnd* pFrame) {
  m_pParentFrame = pFrame;
  if (!pFrame) return;
  m_pFullBar = new CNyxDialog(this);
  if (!m_pFullBar->Create(pFrame, "Attributes View", WS_CHILD | WS_VISIBLE | CBRS_LEFT)) return;
  m_pFullBar->ShowWindow(SW_HIDE);
  m_pFullBar->SetBarStyle(m_pFullBar->GetBarStyle() | CBRS_SIZE_DYNAMIC);
  m_pFullBar->EnableDocking(CBRS_ALIGN_ANY);
  pFrame->EnableDocking(CBRS_ALIGN_ANY);
  pFrame->DockControlBar(m_pFullBar);

  m_pSideTab = new CSideTab;
  if (!m_pSideTab->Create(pFrame, "", WS_CHILD | WS_VISIBLE | CBRS_LEFT)) return;
  m_pSideTab->SetBarStyle(m_pSideTab->GetBarStyle() | CBRS_SIZE_DYNAMIC);
  m_pSideTab->EnableDocking(CBRS_ALIGN_ANY);
  pFrame->DockControlBar(m_pSideTab);
  pFrame->ShowControlBar(m_pSideTab, FALSE, FALSE);

  m_pFullBar->SetTree(this);
  m_pSideTab->SetTree(this);
  m_pFullBar->GetPage().SetTree(this);
  m_pSideTab->GetSideDlg().SetTree(this);
}

int CNyxTree::AddTab(TREEID id) {
  if (!m_pFullBar) return 0;
  CTreeDlg& page = m_pFullBar->GetPage();
  if (page.GetTabIndex(id) >= 0) return 0;
  CString caption = TreeTabCaption(id);
  const TabInfo* info = FindTab(id);
  int image = info ? info->image : 0;
  int index = page.GetTabCount();
  CTabCtrl* strips[] = {&page.GetTabStrip(), m_pSideTab ? &m_pSideTab->GetSideDlg().GetTabStrip() : nullptr};
  for (CTabCtrl* strip : strips) {
    if (!strip || !strip->GetSafeHwnd()) continue;
    strip->InsertItem(index, caption);
    TCITEM item{};
    item.mask = TCIF_IMAGE;
    item.iImage = image;
    strip->SetItem(index, &item);
  }
  page.SetTabIndex(id, index);
  GrowItemIdCaches(id);
  return 1;
}

void CNyxTree::RemoveTab(TREEID id) {
  if (!m_pFullBar) return;
  CTreeDlg& page = m_pFullBar->GetPage();
  int index = page.GetTabIndex(id);
  if (index < 0) return;
  page.RemoveTab(index);
  if (m_pSideTab && m_pSideTab->GetSideDlg().GetTabStrip().GetSafeHwnd())
    m_pSideTab->GetSideDlg().GetTabStrip().DeleteItem(index);
  if (index == 0) {
    page.GetTabStrip().SetCurSel(0);
    page.ShowTab(0, 1);
  } else {
    page.ShowTab(page.GetTabStrip().GetCurSel(), 1);
  }
}

void CNyxTree::DeleteTree() {
  DestroyBars();
  m_pPrevList->RemoveAll();
  m_pCurList->RemoveAll();
  for (POSITION p = m_bookmarkRowData.GetHeadPosition(); p;) delete static_cast<CRowData*>(m_bookmarkRowData.GetNext(p));
  m_bookmarkRowData.RemoveAll();
  ClearRowData();
}

void CNyxTree::ShowTab(TREEID) {}
void CNyxTree::HideTab(TREEID) {}

bool CNyxTree::IsTreeCreated() { return m_pFullBar != nullptr; }

bool CNyxTree::IsTreeDestroyed() { return !m_pFullBar || !::IsWindow(m_pFullBar->GetSafeHwnd()); }

bool CNyxTree::IsDialogBarVisible() { return m_pFullBar && m_pFullBar->GetSafeHwnd() && m_pFullBar->IsWindowVisible(); }

int CNyxTree::TreeStatus() { return IsDialogBarVisible() ? 1 : 0; }

bool CNyxTree::IsTabAdded(TREEID id) { return m_pFullBar && m_pFullBar->GetPage().GetTabIndex(id) >= 0; }

bool CNyxTree::IsTabVisible(TREEID id) { return IsTabAdded(id); }

int CNyxTree::GetCurrentTab() {
  if (!m_pFullBar) return 0;
  if (IsDialogBarVisible()) return m_pFullBar->GetPage().GetTabStrip().GetCurSel();
  return m_pSideTab ? m_pSideTab->GetSideDlg().GetTabStrip().GetCurSel() : 0;
}

void CNyxTree::SetTabSelected(int index) {
  if (!m_pFullBar) return;
  if (m_pFullBar->GetPage().GetTabStrip().GetSafeHwnd()) m_pFullBar->GetPage().GetTabStrip().SetCurSel(index);
  if (m_pSideTab && m_pSideTab->GetSideDlg().GetTabStrip().GetSafeHwnd())
    m_pSideTab->GetSideDlg().GetTabStrip().SetCurSel(index);
}

void CNyxTree::ChangeTreeView(TREEID id, int show) {
  if (!m_pFullBar) return;
  int index = m_pFullBar->GetPage().GetTabIndex(id);
  m_pFullBar->GetPage().ShowTab(index, show);
  SetTabSelected(index);
}

int CNyxTree::GetNumItems() {
  CSftTree* grid = m_pFullBar ? m_pFullBar->GetPage().GetCurrentGrid() : nullptr;
  return grid ? grid->GetCount() : 0;
}

int CNyxTree::GetParentIndex(int row) {
  CSftTree* grid = m_pFullBar ? m_pFullBar->GetPage().GetCurrentGrid() : nullptr;
  return grid ? grid->GetParent(row) : -1;
}

TREEID CNyxTree::GetCurTabId() {
  if (!m_pFullBar) return TREE_NONE;
  CTreeDlg& page = m_pFullBar->GetPage();
  return page.GetTabTreeId(page.GetTabStrip().GetSafeHwnd() ? page.GetTabStrip().GetCurSel() : -1);
}

void CNyxTree::EnableMouseKeyboardButtonInput(int enable) {
  if (m_pFullBar) m_pFullBar->GetPage().EnableInput(enable);
}

void CNyxTree::Customize() {
  if (m_pFullBar) m_pFullBar->GetPage().Customize();
}

void CNyxTree::ReDrawWindow(TREEID) {
  if (m_pFullBar && m_pFullBar->GetSafeHwnd()) m_pFullBar->RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

void CNyxTree::RecalSize(bool move) {
  if (!m_pFullBar || !m_pFullBar->GetPage().GetSafeHwnd()) return;
  CTreeDlg& page = m_pFullBar->GetPage();
  CRect rc;
  page.GetClientRect(&rc);
  rc.DeflateRect(5, 5);
  if (move) m_pFullBar->MoveWindow(&rc);
  else page.SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(rc.left + rc.right, 0));
}

void CNyxTree::RunDeferredUpdate() {
  if (!m_pFullBar) return;
  CTreeDlg& page = m_pFullBar->GetPage();
  CTabCtrl& strip = page.GetTabStrip();
  if (!strip.GetSafeHwnd()) return;
  int current = strip.GetCurSel();
  for (int i = 0; i < strip.GetItemCount(); ++i) {
    page.ShowTab(i, 1);
    if (CSftTree* grid = page.GetCurrentGrid()) {
      grid->RecalcHorizontalExtent(0, 0);
      grid->Invalidate(FALSE);
    }
  }
  page.ShowTab(current, 1);
}

void CNyxTree::SwitchDlgBars(int index) {
  if (!m_pFullBar || !m_pSideTab || !m_pParentFrame) return;
  if (m_pFullBar->IsWindowVisible()) {
    m_pSideTab->GetSideDlg().GetTabStrip().SetCurSel(index);
    m_pParentFrame->ShowControlBar(m_pSideTab, TRUE, FALSE);
    m_pParentFrame->ShowControlBar(m_pFullBar, FALSE, FALSE);
    m_pSideTab->SendMessage(WM_PAINT);
  } else {
    m_pFullBar->GetPage().GetTabStrip().SetCurSel(index);
    m_pFullBar->GetPage().ShowTab(index, 1);
    m_pParentFrame->ShowControlBar(m_pFullBar, TRUE, FALSE);
    m_pParentFrame->ShowControlBar(m_pSideTab, FALSE, FALSE);
  }
}

void CNyxTree::ShowDialogBar(bool show) {
  if (!m_pFullBar || !m_pFullBar->GetSafeHwnd() || !m_pParentFrame) return;
  if (!show) {
    m_pParentFrame->ShowControlBar(m_pFullBar, FALSE, FALSE);
    if (m_pSideTab && m_pSideTab->GetSafeHwnd()) m_pParentFrame->ShowControlBar(m_pSideTab, FALSE, FALSE);
    return;
  }
  if (m_pFullBar->IsWindowVisible()) m_pParentFrame->ShowControlBar(m_pFullBar, TRUE, FALSE);
  else SwitchDlgBars(m_pFullBar->GetPage().GetTabStrip().GetCurSel());
}

TREEID CNyxTree::Resolve(TREEID id) { return id == TREE_CURRENT ? GetCurTabId() : id; }

void CNyxTree::Execute2DItem(TREEID id) { CBaseTree::Execute2DItem(Resolve(id)); }
void CNyxTree::TurnOnOffItem(TREEID id) { CBaseTree::TurnOnOffItem(Resolve(id)); }
void CNyxTree::ClearTreeState(int column, TREEID id) { CBaseTree::ClearTreeState(column, Resolve(id)); }
void CNyxTree::RefreshList(int mode, TREEID id) { CBaseTree::RefreshList(mode, Resolve(id)); }

int CNyxTree::GetIndex_fromItemID(int itemId, TREEID id) {
  if ((id == TREE_NONE || id == TREE_CURRENT) && m_pFullBar) id = m_pFullBar->GetPage().GetTabTreeId(GetCurrentTab());
  return CBaseTree::GetIndex_fromItemID(itemId, id);
}

void CNyxTree::ChangeView() {
  CSftTree* grid = m_pFullBar ? m_pFullBar->GetPage().GetCurrentGrid() : nullptr;
  if (!grid) return;
  m_nViewIndex = grid->GetCaretIndex();
  Send(WM_NYX_TREE_VIEW, (WPARAM)m_nViewIndex, 0);
}

void CNyxTree::HightLightItem(int row, bool select) {
  CSftTree* grid = m_pFullBar ? m_pFullBar->GetPage().GetCurrentGrid() : nullptr;
  if (!grid) return;
  if (m_mode == TREEMODE_3D && GetCurrentTab() != 0) return;
  grid->SetSel(row, select);
}
