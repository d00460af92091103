// The docking container: one toolkit docking pane per tab, docked where the
// profile section [TreeTabPositions] says.
#include <profileutils.h>
#include <treecontainers.h>

#include <cstdio>
#include <map>

#include "bcgnyxdialog2.h"

namespace {

const char kSection[] = "TreeTabPositions";
const int kAlignments[] = {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM};

UINT DockBarIdOf(int alignment) {
  switch (alignment) {
    case CBRS_ALIGN_TOP: return AFX_IDW_DOCKBAR_TOP;
    case CBRS_ALIGN_RIGHT: return AFX_IDW_DOCKBAR_RIGHT;
    case CBRS_ALIGN_BOTTOM: return AFX_IDW_DOCKBAR_BOTTOM;
    default: return AFX_IDW_DOCKBAR_LEFT;
  }
}

CString Key(const char* prefix, int n) {
  CString k;
  k.Format("%s%d", prefix, n);
  return k;
}

// The alignment the toolkit reports for a pane: its tab group's when tabbed.
int OwnAlignment(CBcgNyxDialog2* pane) {
  CBCGPTabbedControlBar* group = pane->GetParentTabbedBar();
  return (int)(group ? group->GetCurrentAlignment() : pane->GetCurrentAlignment());
}

const DWORD kPaneStyle = 0x40001440;  // child, left alignment, right border, multiple floating

}  // namespace

CBcgNyxTree2::CBcgNyxTree2(TREEMODE mode) : CBaseTree(mode) {}

CBcgNyxTree2::~CBcgNyxTree2() {
  for (int id = 0; id < 9; ++id) {
    if (!m_panes[id]) continue;
    m_panes[id]->GetPage().SaveAllEcadColumns();
    RemoveTab((TREEID)id);
  }
}

CSftTree* CBcgNyxTree2::GetTreeCtrl(int id) {
  CBcgNyxDialog2* pane = GetPane(id);
  return pane ? pane->GetPage().GetTreeCtrl((TREEID)id) : nullptr;
}

CTreeDlg* CBcgNyxTree2::GetTreeDlg(int id) {
  CBcgNyxDialog2* pane = GetPane(id);
  return pane ? &pane->GetPage() : nullptr;
}

CWnd* CBcgNyxTree2::GetParentWnd() { return m_pParentFrame; }

void CBcgNyxTree2::CreateTree(CFrameWnd* pFrame) {
  m_pParentFrame = pFrame;
  m_bCreated = true;
}

bool CBcgNyxTree2::IsTreeCreated() { return m_bCreated; }
bool CBcgNyxTree2::IsTreeDestroyed() { return false; }

int CBcgNyxTree2::AddTab(TREEID id) {
  if (GetPane(id)) return 0;
  if (id >= 0 && id < 9 && m_pParentFrame) {
    CString caption = TreeTabCaption(id);
    CBcgNyxDialog2* pane = new CBcgNyxDialog2(this, id);
    if (pane->Create(caption, m_pParentFrame, CRect(0, 0, 200, 200), TRUE, (UINT)id, kPaneStyle, 32, 15)) {
      pane->EnableDocking(CBRS_ALIGN_ANY);
      int fallback = id == TREE_MARKUPS ? CBRS_ALIGN_BOTTOM : CBRS_ALIGN_LEFT;
      int stored = CProfileUtils::GetProfileIntA(kSection, Key("Tab", id), fallback);
      if (stored == 1) stored = fallback;  // saved floating: back to its default side
      m_panes[id] = pane;
      DockTabToPosition(pane, stored);
    } else {
      delete pane;
    }
  }
  GrowItemIdCaches(id);
  return 1;
}

void CBcgNyxTree2::DockTabToPosition(CBcgNyxDialog2* pane, int alignment) {
  UINT dockBar = DockBarIdOf(alignment);
  if (CBcgNyxDialog2* there = findBarInPos(alignment); there && there != pane) {
    if (there->IsAutoHideMode()) there->SetAutoHideMode(FALSE, CBRS_ALIGN_ANY);
    pane->AttachToTabWnd(there, DM_SHOW, TRUE);
    return;
  }
  pane->DockAt(1, dockBar);
  pane->ShowControlBar(TRUE, FALSE, TRUE);
}

int CBcgNyxTree2::UnDockBar(CBcgNyxDialog2* pane) {
  if (!pane) return 0;
  if (pane->GetParentMiniFrame()) return 1;
  CBCGPTabbedControlBar* group = pane->GetParentTabbedBar();
  if (!group) {
    if (!pane->IsDocked()) return 0;
    pane->UndockControlBar(FALSE);
    return 1;
  }
  CBCGPBaseTabWnd* tabs = group->GetUnderlinedWindow();
  if (tabs->GetTabsNum() > 1) {
    group->RemoveControlBar(pane);
    return 1;
  }
  // The group's only tab: a stand-in keeps the group's place while the pane leaves.
  CBCGPDockingControlBar* temp = new CBCGPDockingControlBar;
  if (!temp->Create("", m_pParentFrame, CRect(0, 0, 200, 200), TRUE, 9, kPaneStyle, 32, 15)) {
    delete temp;
    return 0;
  }
  temp->EnableDocking(CBRS_ALIGN_ANY);
  group->AddTab(temp, TRUE, FALSE);
  group->RemoveControlBar(pane);
  pane->SetParent(m_pParentFrame);
  group->RemoveControlBar(temp);
  temp->DestroyWindow();
  delete temp;
  return 1;
}

void CBcgNyxTree2::RemoveTab(TREEID id) {
  CBcgNyxDialog2* pane = GetPane(id);
  if (!pane) return;
  pane->ShowControlBar(FALSE, FALSE, FALSE);
  if (pane->IsAutoHideMode()) pane->SetAutoHideMode(FALSE, CBRS_ALIGN_ANY);
  if (CBCGPTabbedControlBar* group = pane->GetParentTabbedBar()) {
    CBCGPBaseTabWnd* tabs = group->GetUnderlinedWindow();
    tabs->RemoveTab(tabs->GetTabFromHwnd(pane->m_hWnd));
  } else {
    pane->UndockControlBar(FALSE);
  }
  pane->DestroyWindow();
  delete pane;
  m_panes[id] = nullptr;
}

void CBcgNyxTree2::DeleteTree() {
  m_pPrevList->RemoveAll();
  m_pCurList->RemoveAll();
  DeleteRowData();
  ClearRowData();
}

void CBcgNyxTree2::ShowTab(TREEID id) {
  if (CBcgNyxDialog2* pane = GetPane(id)) pane->ShowControlBar(TRUE, FALSE, TRUE);
}

void CBcgNyxTree2::HideTab(TREEID id) {
  if (CBcgNyxDialog2* pane = GetPane(id)) pane->ShowControlBar(FALSE, FALSE, FALSE);
}

void CBcgNyxTree2::SetTabSelected(int id) { ShowTab((TREEID)id); }

void CBcgNyxTree2::ChangeTreeView(TREEID id, int) { ShowTab(id); }

bool CBcgNyxTree2::IsTabAdded(TREEID id) { return GetPane(id) != nullptr; }

bool CBcgNyxTree2::IsTabVisible(TREEID id) {
  CBcgNyxDialog2* pane = GetPane(id);
  return pane && pane->IsVisible();
}

bool CBcgNyxTree2::IsDialogBarVisible() {
  for (CBcgNyxDialog2* pane : m_panes)
    if (pane && (pane->IsVisible() || pane->IsAutoHideMode())) return true;
  return false;
}

int CBcgNyxTree2::TreeStatus() { return IsDialogBarVisible() ? 1 : 0; }

void CBcgNyxTree2::ShowDialogBar(bool show) {
  for (CBcgNyxDialog2* pane : m_panes) {
    if (!pane) continue;
    if (!show && pane->IsAutoHideMode()) pane->SetAutoHideMode(FALSE, CBRS_ALIGN_ANY);
    pane->ShowControlBar(show, FALSE, FALSE);
  }
}

int CBcgNyxTree2::GetCurrentTab() { return 0; }
int CBcgNyxTree2::GetNumItems() { return 0; }
void CBcgNyxTree2::RecalSize(bool) {}

void CBcgNyxTree2::EnableMouseKeyboardButtonInput(int enable) {
  if (CBcgNyxDialog2* pane = GetPane(TREE_MODELS)) pane->GetPage().EnableInput(enable);
}

void CBcgNyxTree2::Customize() {
  if (CBcgNyxDialog2* pane = getFirstBar()) pane->GetPage().Customize();
}

void CBcgNyxTree2::ReDrawWindow(TREEID id) {
  if (id < TREE_MODELS || id > TREE_NET_ASSOC) return;
  CSftTree* grid = GetTreeCtrl(id);
  if (!grid || !grid->GetSafeHwnd()) return;
  grid->Invalidate(TRUE);
  grid->SendMessage(WM_PAINT);
}

void CBcgNyxTree2::RunDeferredUpdate() {
  for (int id = 0; id < 9; ++id) {
    CSftTree* grid = GetTreeCtrl(id);
    if (!grid) continue;
    grid->RecalcHorizontalExtent(0, 0);
    grid->Invalidate(FALSE);
  }
}

// Panes and positions ---------------------------------------------------------------------------

int CBcgNyxTree2::getBarCount() {
  int n = 0;
  for (CBcgNyxDialog2* pane : m_panes) n += pane != nullptr;
  return n;
}

CBcgNyxDialog2* CBcgNyxTree2::getFirstBar() {
  for (CBcgNyxDialog2* pane : m_panes)
    if (pane) return pane;
  return nullptr;
}

CBcgNyxDialog2* CBcgNyxTree2::findBarInPos(int alignment) {
  for (CBcgNyxDialog2* pane : m_panes)
    if (pane && pane->IsDocked() && OwnAlignment(pane) == alignment) return pane;
  return nullptr;
}

CBcgNyxDialog2* CBcgNyxTree2::FindTabAtPosition(int alignment) {
  for (CBcgNyxDialog2* pane : m_panes) {
    CBCGPTabbedControlBar* group = pane ? pane->GetParentTabbedBar() : nullptr;
    if (group && (int)group->GetCurrentAlignment() == alignment) return pane;
  }
  return nullptr;
}

int CBcgNyxTree2::GetActiveTabID(CBcgNyxDialog2* pane) {
  CBCGPTabbedControlBar* group = pane ? pane->GetParentTabbedBar() : nullptr;
  if (!group) return -1;
  CBCGPBaseTabWnd* tabs = group->GetUnderlinedWindow();
  int active = tabs->GetActiveTab();
  return active < 0 ? -1 : (int)tabs->GetTabID(active);
}

int CBcgNyxTree2::SetActiveTabByID(CBcgNyxDialog2* pane, int id) {
  CBCGPTabbedControlBar* group = pane ? pane->GetParentTabbedBar() : nullptr;
  if (!group) return 0;
  CBCGPBaseTabWnd* tabs = group->GetUnderlinedWindow();
  for (int i = 0; i < tabs->GetTabsNum(); ++i)
    if ((int)tabs->GetTabID(i) == id) return tabs->SetActiveTab(i) ? 1 : 0;
  return 0;
}

CRect CBcgNyxTree2::GetTreeDimensions(CBcgNyxDialog2* pane) {
  CRect r(0, 0, 0, 0);
  if (!pane) return r;
  CWnd* place = pane->GetParentTabbedBar() ? static_cast<CWnd*>(pane->GetParentTabbedBar()) : pane;
  place->GetWindowRect(&r);
  return r;
}

int CBcgNyxTree2::PanePosition(CBcgNyxDialog2* pane) { return pane->GetDockAlignment(nullptr); }

int CBcgNyxTree2::SaveTabPositions(TREEID which) {
  std::map<int, int> active;
  std::map<int, CString> dims;
  for (int a : kAlignments) {
    active[a] = -1;
    dims[a] = "";
  }
  for (int id = 0; id < 9; ++id) {
    CBcgNyxDialog2* pane = m_panes[id];
    if (!pane || (which != TREE_ALL && which != id)) continue;
    int pos = PanePosition(pane);
    if (pos == -1) {
      CProfileUtils::WriteProfileInt(kSection, Key("Tab", id), 1);
      continue;
    }
    if (pane->GetParentTabbedBar()) {
      if (active.count(pos) && active[pos] < 0) active[pos] = GetActiveTabID(pane);
    } else if (active.count(pos)) {
      active[pos] = id;
    }
    CProfileUtils::WriteProfileInt(kSection, Key("Tab", id), pos);
    if (dims.count(pos) && dims[pos].IsEmpty()) {
      CRect r = GetTreeDimensions(pane);
      dims[pos].Format("%d,%d,%d,%d", (int)r.left, (int)r.right, (int)r.top, (int)r.bottom);
    }
  }
  if (which == TREE_ALL) {
    for (int a : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM})
      CProfileUtils::WriteProfileInt(kSection, Key("Act", a), active[a]);
    for (int a : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM})
      CProfileUtils::WriteProfileStringA(kSection, Key("Dim", a), dims[a]);
  }
  return 1;
}

int CBcgNyxTree2::RestoreTabPositions(TREEID preferred) {
  // Sizes: the saved width (left, right) or height (top, bottom) of each side.
  std::map<int, int> resized;
  for (int a : kAlignments) resized[a] = 0;
  for (int id = 0; id < 9; ++id) {
    CBcgNyxDialog2* pane = m_panes[id];
    if (!pane) continue;
    int pos = PanePosition(pane);
    if (!resized.count(pos) || resized[pos]) continue;
    CString dim = CProfileUtils::GetProfileStringA(kSection, Key("Dim", pos), "");
    if (dim.IsEmpty()) continue;
    int l = 0, r = 0, t = 0, b = 0;
    sscanf(dim, "%d,%d,%d,%d", &l, &r, &t, &b);
    CRect now = GetTreeDimensions(pane);
    CRect want = now;
    bool vertical = pos == CBRS_ALIGN_LEFT || pos == CBRS_ALIGN_RIGHT;
    if (vertical) {
      if (r - l == now.Width()) continue;
      if (pos == CBRS_ALIGN_LEFT) want.right = want.left + (r - l);
      else want.left = want.right - (r - l);
    } else {
      if (b - t == now.Height()) continue;
      if (pos == CBRS_ALIGN_TOP) want.bottom = want.top + (b - t);
      else want.top = want.bottom - (b - t);
    }
    CBCGPBaseControlBar* place =
        pane->GetParentTabbedBar() ? static_cast<CBCGPBaseControlBar*>(pane->GetParentTabbedBar()) : pane;
    if (CWnd* parent = place->GetParent()) parent->ScreenToClient(&want);
    place->SetWindowPos(nullptr, want.left, want.top, want.Width(), want.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    place->AdjustDockingLayout();
    resized[pos] = 1;
  }
  // Places: panes saved at another side move there; panes saved floating stay.
  for (int id = 0; id < 9; ++id) {
    CBcgNyxDialog2* pane = m_panes[id];
    if (!pane) continue;
    int stored = CProfileUtils::GetProfileIntA(kSection, Key("Tab", id), 0);
    if (stored > 1 && stored != PanePosition(pane) && UnDockBar(pane)) DockTabToPosition(pane, stored);
  }
  // Active tabs: what the profile names, else the preferred tab.
  for (int a : {CBRS_ALIGN_LEFT, CBRS_ALIGN_TOP, CBRS_ALIGN_RIGHT, CBRS_ALIGN_BOTTOM}) {
    int wanted = CProfileUtils::GetProfileIntA(kSection, Key("Act", a), -1);
    CBcgNyxDialog2* there = FindTabAtPosition(a);
    if (wanted >= 0 && there && SetActiveTabByID(there, wanted)) continue;
    if (preferred < TREE_NONE && there) SetActiveTabByID(there, preferred);
  }
  return 1;
}
