// Docking: toolkit bars, panes, tab groups, floating mini frames, the dock
// manager with its saved state, and the toolkit frames.
#include "pch.h"

#include <climits>

IMPLEMENT_DYNAMIC(CBCGPBaseControlBar, CControlBar)
IMPLEMENT_DYNAMIC(CBCGPControlBar, CBCGPBaseControlBar)
IMPLEMENT_DYNCREATE(CBCGPDockingControlBar, CBCGPControlBar)
IMPLEMENT_DYNCREATE(CBCGPTabbedControlBar, CBCGPDockingControlBar)
IMPLEMENT_DYNAMIC(CBCGPBaseTabWnd, CWnd)
IMPLEMENT_DYNAMIC(CBCGPTabWnd, CBCGPBaseTabWnd)
IMPLEMENT_DYNAMIC(CBCGPMiniFrameWnd, CWnd)
IMPLEMENT_DYNAMIC(CBCGPAutoHideToolBar, CBCGPControlBar)
IMPLEMENT_DYNCREATE(CBCGPFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CBCGPMDIFrameWnd, CMDIFrameWnd)
IMPLEMENT_DYNCREATE(CBCGPMDIChildWnd, CMDIChildWnd)
IMPLEMENT_DYNAMIC(CBCGPStatusBar, CStatusBar)

namespace {

DWORD AlignmentOfDockBar(UINT nDockBarID) {
  switch (nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: return CBRS_ALIGN_TOP;
    case AFX_IDW_DOCKBAR_LEFT: return CBRS_ALIGN_LEFT;
    case AFX_IDW_DOCKBAR_RIGHT: return CBRS_ALIGN_RIGHT;
    case AFX_IDW_DOCKBAR_BOTTOM: return CBRS_ALIGN_BOTTOM;
  }
  return 0;
}

bool Horizontal(DWORD align) { return (align & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)) != 0; }

}  // namespace

CBCGPDockManager* BCGPGetDockManager(CWnd* pFrame) {
  if (!pFrame) return nullptr;
  if (pFrame->IsKindOf(RUNTIME_CLASS(CBCGPMDIFrameWnd))) return static_cast<CBCGPMDIFrameWnd*>(pFrame)->GetDockManager();
  if (pFrame->IsKindOf(RUNTIME_CLASS(CBCGPMDIChildWnd))) return static_cast<CBCGPMDIChildWnd*>(pFrame)->GetDockManager();
  if (pFrame->IsKindOf(RUNTIME_CLASS(CBCGPFrameWnd))) return static_cast<CBCGPFrameWnd*>(pFrame)->GetDockManager();
  return nullptr;
}

// CBCGPBaseControlBar ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPBaseControlBar, CControlBar)
  ON_MESSAGE(WM_SIZEPARENT, &CBCGPBaseControlBar::OnSizeParentNone)
  ON_WM_SIZE()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CBCGPBaseControlBar::CBCGPBaseControlBar() = default;
CBCGPBaseControlBar::~CBCGPBaseControlBar() {
  if (CBCGPDockManager* m = GetDockManager()) m->RemoveControlBar(this);
}

BOOL CBCGPBaseControlBar::CreateToolkitBar(LPCSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, UINT nID,
                                           DWORD dwStyle) {
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD wndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
  if (!CWnd::CreateEx(0, AFX_WND_CLASS, lpszCaption, wndStyle, rect, pParentWnd, nID)) return FALSE;
  m_pDockSite = pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pParentWnd)
                                                                             : (pParentWnd ? pParentWnd->GetParentFrame() : nullptr);
  if (m_pDockSite) m_pDockSite->AddControlBar(this);
  if (CBCGPDockManager* m = GetDockManager()) m->AddControlBar(this);
  return TRUE;
}

void CBCGPBaseControlBar::OnDestroy() {
  if (m_pParentTabbed) m_pParentTabbed->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(this));
  if (CBCGPDockManager* m = GetDockManager()) m->RemoveControlBar(this);
  CControlBar::OnDestroy();
}

CBCGPDockManager* CBCGPBaseControlBar::GetDockManager() const { return BCGPGetDockManager(m_pDockSite); }

void CBCGPBaseControlBar::EnableDocking(DWORD dwAlignment) {
  m_dwEnabledAlignment = dwAlignment & CBRS_ALIGN_ANY;
  m_dwDockStyle = m_dwEnabledAlignment;
}

BOOL CBCGPBaseControlBar::IsDocked() const {
  if (m_pParentTabbed) return m_pParentTabbed->IsDocked();
  return m_dwAlignment != 0 && !m_pMiniFrame;
}

BOOL CBCGPBaseControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE); }

// A docked bar keeps the thickness that it is given from outside the layout.
void CBCGPBaseControlBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  if (!m_bInLayout && m_dwAlignment && !m_pParentTabbed && cx > 0 && cy > 0)
    m_nDockSize = Horizontal(m_dwAlignment) ? cy : cx;
}

void CBCGPBaseControlBar::ShowControlBar(BOOL bShow, BOOL, BOOL bActivate) {
  if (!m_hWnd) return;
  if (m_pParentTabbed) {
    CBCGPTabbedControlBar* group = m_pParentTabbed;
    ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
    CBCGPBaseTabWnd* tabs = group->GetUnderlinedWindow();
    int me = tabs->GetTabFromHwnd(m_hWnd);
    if (bShow && (bActivate || tabs->GetActiveTab() < 0)) tabs->SetActiveTab(me);
    if (!bShow && tabs->GetActiveTab() == me) {
      tabs->m_iActiveTab = -1;
      for (int i = 0; i < tabs->GetTabsNum(); ++i)
        if (tabs->GetTabWnd(i)->GetStyle() & WS_VISIBLE) {
          tabs->SetActiveTab(i);
          break;
        }
    }
    group->ShowControlBar(tabs->GetVisibleTabsNum() > 0, FALSE, FALSE);
    group->ShowActiveTab();
    return;
  }
  if (m_pMiniFrame) m_pMiniFrame->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  AdjustDockingLayout();
}

void CBCGPBaseControlBar::AdjustDockingLayout() {
  if (m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->RecalcLayout();
}

BOOL CBCGPBaseControlBar::DockToFrameWindow(DWORD dwAlignment, LPCRECT lpRect, DWORD, CBCGPBaseControlBar*, int,
                                           BOOL) {
  CBCGPDockManager* m = GetDockManager();
  if (!m) return FALSE;
  UINT id = dwAlignment & CBRS_ALIGN_TOP      ? AFX_IDW_DOCKBAR_TOP
            : dwAlignment & CBRS_ALIGN_BOTTOM ? AFX_IDW_DOCKBAR_BOTTOM
            : dwAlignment & CBRS_ALIGN_RIGHT  ? AFX_IDW_DOCKBAR_RIGHT
                                              : AFX_IDW_DOCKBAR_LEFT;
  return m->DockControlBar(this, id, lpRect);
}

void CBCGPBaseControlBar::UndockControlBar(BOOL) {
  if (m_pParentTabbed) {
    m_pParentTabbed->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(this));
  } else if (CBCGPDockManager* m = GetDockManager()) {
    m->Undock(this);
  }
  AdjustDockingLayout();
}

BOOL CBCGPBaseControlBar::FloatControlBar(CRect rectFloat, BCGP_DOCK_METHOD, bool bShow) {
  if (!CanFloat() || !m_pDockSite) return FALSE;
  if (m_pMiniFrame) {
    m_pMiniFrame->MoveWindow(&rectFloat);
    return TRUE;
  }
  UndockControlBar();
  auto* mini = new CBCGPMiniFrameWnd;
  if (!mini->CreateEx(WS_EX_TOOLWINDOW, AFX_WND_CLASS, "", WS_POPUP | WS_CAPTION, rectFloat, m_pDockSite, 0)) {
    delete mini;
    return FALSE;
  }
  mini->m_pBar = this;
  m_pMiniFrame = mini;
  m_rectFloat = rectFloat;
  SetParent(mini);
  CRect client;
  mini->GetClientRect(&client);
  MoveWindow(&client);
  if (bShow) {
    ShowWindow(SW_SHOWNA);
    mini->ShowWindow(SW_SHOWNA);
  }
  AdjustDockingLayout();
  return TRUE;
}

CBCGPMiniFrameWnd* CBCGPBaseControlBar::GetParentMiniFrame(BOOL) const {
  return m_pParentTabbed ? m_pParentTabbed->m_pMiniFrame : m_pMiniFrame;
}

// CBCGPDockingControlBar -----------------------------------------------------------------

CBCGPDockingControlBar::CBCGPDockingControlBar() = default;
CBCGPDockingControlBar::~CBCGPDockingControlBar() = default;

BOOL CBCGPDockingControlBar::Create(LPCSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, BOOL bHasGripper,
                                    UINT nID, DWORD dwStyle, DWORD dwTabbedStyle, DWORD dwBCGStyle,
                                    CCreateContext*) {
  m_strCaption = lpszCaption;
  m_bHasGripper = bHasGripper;
  m_dwTabbedStyle = dwTabbedStyle;
  m_dwBCGStyle = dwBCGStyle;
  CRect r(rect);
  if (!CreateToolkitBar(lpszCaption, pParentWnd, r, nID, dwStyle)) return FALSE;
  // The creation rectangle gives the thickness along the side it docks to.
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  m_nDockSize = Horizontal(align) ? r.Height() : r.Width();
  if (m_nDockSize <= 0) m_nDockSize = 200;
  m_rectFloat = r;
  return TRUE;
}

CSize CBCGPDockingControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  return bHorz ? CSize(32767, m_nDockSize) : CSize(m_nDockSize, 32767);
}

CBCGPDockingControlBar* CBCGPDockingControlBar::AttachToTabWnd(CBCGPDockingControlBar* pTarget, BCGP_DOCK_METHOD,
                                                               BOOL bSetActive,
                                                               CBCGPDockingControlBar** ppTabbedControlBar) {
  if (!pTarget || pTarget == this || !m_pDockSite) return nullptr;
  CBCGPTabbedControlBar* group = nullptr;
  if (pTarget->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) group = static_cast<CBCGPTabbedControlBar*>(pTarget);
  else if (pTarget->m_pParentTabbed) group = pTarget->m_pParentTabbed;
  if (group && group == m_pParentTabbed) {
    if (bSetActive) group->GetUnderlinedWindow()->SetActiveTab(group->GetUnderlinedWindow()->GetTabFromHwnd(m_hWnd));
    return group;
  }
  CBCGPDockManager* m = GetDockManager();
  if (!group) {
    // A new group takes the target's place.
    group = new CBCGPTabbedControlBar;
    CRect r;
    pTarget->GetWindowRect(&r);
    m_pDockSite->ScreenToClient(&r);
    DWORD style = WS_CHILD | WS_VISIBLE | (pTarget->m_dwStyle & CBRS_ALL & ~CBRS_ALIGN_ANY) |
                  (pTarget->m_dwAlignment ? pTarget->m_dwAlignment : CBRS_ALIGN_LEFT);
    if (!group->Create("", m_pDockSite, r, TRUE, 0, style, pTarget->m_dwTabbedStyle, pTarget->m_dwBCGStyle)) {
      delete group;
      return nullptr;
    }
    group->m_bAutoDelete = TRUE;
    group->m_dwEnabledAlignment = pTarget->m_dwEnabledAlignment;
    group->m_nDockSize = pTarget->m_nDockSize;
    group->m_dwAlignment = pTarget->m_dwAlignment;
    if (m) {
      POSITION pos = m->m_lstDocked.Find(pTarget);
      if (pos) m->m_lstDocked.SetAt(pos, group);
    }
    if (pTarget->m_pMiniFrame) {
      group->FloatControlBar(pTarget->m_rectFloat);
      pTarget->m_pMiniFrame->DestroyWindow();
      pTarget->m_pMiniFrame = nullptr;
    }
    pTarget->m_dwAlignment = 0;
    group->AddTab(pTarget, pTarget->IsVisible(), TRUE);
  }
  // Leave the old place, join the group.
  if (m_pParentTabbed) m_pParentTabbed->RemoveControlBar(this);
  else if (m) m->Undock(this);
  if (m_pMiniFrame) {
    CBCGPMiniFrameWnd* mini = m_pMiniFrame;
    m_pMiniFrame = nullptr;
    SetParent(m_pDockSite);
    mini->DestroyWindow();
  }
  group->AddTab(this, TRUE, bSetActive);
  if (ppTabbedControlBar) *ppTabbedControlBar = group;
  AdjustDockingLayout();
  return group;
}

CBCGPAutoHideToolBar* CBCGPDockingControlBar::SetAutoHideMode(BOOL bMode, DWORD, CBCGPAutoHideToolBar*, BOOL) {
  CBCGPBaseControlBar* bar = m_pParentTabbed ? static_cast<CBCGPBaseControlBar*>(m_pParentTabbed) : this;
  bar->m_bAutoHide = bMode;
  if (m_pParentTabbed) m_bAutoHide = bMode;
  AdjustDockingLayout();
  return nullptr;
}

// Tab groups -------------------------------------------------------------------------------

int CBCGPBaseTabWnd::GetVisibleTabsNum() const {
  int n = 0;
  for (int i = 0; i < GetTabsNum(); ++i)
    if (GetTabWnd(i)->GetStyle() & WS_VISIBLE || i == m_iActiveTab) ++n;
  return n;
}

CWnd* CBCGPBaseTabWnd::GetTabWnd(int iTab) const {
  return iTab >= 0 && iTab < GetTabsNum() ? static_cast<CWnd*>(m_tabs[iTab]) : nullptr;
}

int CBCGPBaseTabWnd::GetTabFromHwnd(HWND hWnd) const {
  for (int i = 0; i < GetTabsNum(); ++i)
    if (GetTabWnd(i)->m_hWnd == hWnd) return i;
  return -1;
}

UINT CBCGPBaseTabWnd::GetTabID(int iTab) const {
  CWnd* w = GetTabWnd(iTab);
  return w ? (UINT)w->GetDlgCtrlID() : (UINT)-1;
}

BOOL CBCGPBaseTabWnd::GetTabLabel(int iTab, CString& strLabel) const {
  CWnd* w = GetTabWnd(iTab);
  if (!w) return FALSE;
  w->GetWindowText(strLabel);
  return TRUE;
}

BOOL CBCGPBaseTabWnd::SetActiveTab(int iTab) {
  if (iTab < 0 || iTab >= GetTabsNum()) return FALSE;
  m_iActiveTab = iTab;
  if (m_pOwnerBar) m_pOwnerBar->ShowActiveTab();
  return TRUE;
}

BOOL CBCGPBaseTabWnd::RemoveTab(int iTab, BOOL) {
  CWnd* w = GetTabWnd(iTab);
  if (!w || !m_pOwnerBar) return FALSE;
  return m_pOwnerBar->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(w));
}

BEGIN_MESSAGE_MAP(CBCGPTabbedControlBar, CBCGPDockingControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CBCGPTabbedControlBar::CBCGPTabbedControlBar() { m_tabWnd.m_pOwnerBar = this; }
CBCGPTabbedControlBar::~CBCGPTabbedControlBar() {
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i)
    static_cast<CBCGPDockingControlBar*>(m_tabWnd.m_tabs[i])->m_pParentTabbed = nullptr;
}

BOOL CBCGPTabbedControlBar::AddTab(CBCGPDockingControlBar* pNewBar, BOOL bVisible, BOOL bSetActive) {
  if (!pNewBar || m_tabWnd.GetTabFromHwnd(pNewBar->m_hWnd) >= 0) return FALSE;
  pNewBar->SetParent(this);
  pNewBar->m_pParentTabbed = this;
  pNewBar->m_dwAlignment = 0;
  pNewBar->ModifyStyle(bVisible ? 0 : WS_VISIBLE, bVisible ? WS_VISIBLE : 0);
  m_tabWnd.m_tabs.Add(pNewBar);
  if (bSetActive || m_tabWnd.m_iActiveTab < 0) m_tabWnd.m_iActiveTab = m_tabWnd.GetTabsNum() - 1;
  ShowActiveTab();
  return TRUE;
}

BOOL CBCGPTabbedControlBar::RemoveControlBar(CBCGPDockingControlBar* pBar) {
  int i = m_tabWnd.GetTabFromHwnd(pBar ? pBar->m_hWnd : nullptr);
  if (i < 0) return FALSE;
  m_tabWnd.m_tabs.RemoveAt(i);
  pBar->m_pParentTabbed = nullptr;
  if (pBar->m_hWnd && m_pDockSite) pBar->SetParent(m_pDockSite);
  if (m_tabWnd.m_iActiveTab >= m_tabWnd.GetTabsNum() || m_tabWnd.m_iActiveTab == i)
    m_tabWnd.m_iActiveTab = m_tabWnd.GetTabsNum() ? 0 : -1;
  else if (m_tabWnd.m_iActiveTab > i)
    --m_tabWnd.m_iActiveTab;
  ShowActiveTab();
  return TRUE;
}

// The active tab fills the group above the tab strip; the other tabs are
// moved out of view but keep their shown state.
void CBCGPTabbedControlBar::ShowActiveTab() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  r.bottom = std::max(r.top, r.bottom - kTabStripHeight);
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i) {
    CWnd* w = m_tabWnd.GetTabWnd(i);
    auto* bar = static_cast<CBCGPBaseControlBar*>(w);
    bar->m_bInLayout = TRUE;
    if (i == m_tabWnd.m_iActiveTab) w->MoveWindow(&r);
    else w->SetWindowPos(nullptr, r.left, r.bottom, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    bar->m_bInLayout = FALSE;
  }
  Invalidate();
}

CRect CBCGPTabbedControlBar::GetTabRect(int iTab) const {
  CWnd* w = m_tabWnd.GetTabWnd(iTab);
  if (!m_hWnd || !w || !(w->GetStyle() & WS_VISIBLE)) return CRect();
  CRect client;
  GetClientRect(&client);
  // Tabs of 80 pixels, narrower when they would not all fit.
  int shown = 0, before = 0;
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i)
    if (m_tabWnd.GetTabWnd(i)->GetStyle() & WS_VISIBLE) {
      before += i < iTab;
      ++shown;
    }
  int width = std::max(1, std::min(80, client.Width() / std::max(shown, 1)));
  int x = client.left + before * width;
  return CRect(x, client.bottom - kTabStripHeight, x + width, client.bottom);
}

void CBCGPTabbedControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  CRect strip(client.left, client.bottom - kTabStripHeight, client.right, client.bottom);
  dc.FillSolidRect(&strip, ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i) {
    CRect tab = GetTabRect(i);
    if (tab.IsRectEmpty()) continue;
    bool active = i == m_tabWnd.GetActiveTab();
    tab.DeflateRect(0, active ? 0 : 2, 1, 2);
    dc.FillSolidRect(&tab, ::GetSysColor(active ? COLOR_WINDOW : COLOR_BTNFACE));
    dc.Draw3dRect(&tab, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    CString label;
    m_tabWnd.GetTabLabel(i, label);
    dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
    dc.DrawText(label, &tab, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  dc.SelectObject(oldFont);
}

void CBCGPTabbedControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i)
    if (GetTabRect(i).PtInRect(point)) {
      m_tabWnd.SetActiveTab(i);
      return;
    }
  CBCGPDockingControlBar::OnLButtonDown(nFlags, point);
}

// Dock manager -------------------------------------------------------------------------------

void CBCGPDockManager::AddControlBar(CBCGPBaseControlBar* pBar) {
  if (!m_lstBars.Find(pBar)) m_lstBars.AddTail(pBar);
}

void CBCGPDockManager::RemoveControlBar(CBCGPBaseControlBar* pBar) {
  if (POSITION p = m_lstBars.Find(pBar)) m_lstBars.RemoveAt(p);
  if (POSITION p = m_lstDocked.Find(pBar)) m_lstDocked.RemoveAt(p);
}

void CBCGPDockManager::Undock(CBCGPBaseControlBar* pBar) {
  if (POSITION p = m_lstDocked.Find(pBar)) m_lstDocked.RemoveAt(p);
  pBar->m_dwAlignment = 0;
}

BOOL CBCGPDockManager::DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (!pBar || !pBar->m_hWnd) return FALSE;
  DWORD align = AlignmentOfDockBar(nDockBarID);
  if (!align) {
    DWORD allowed = (pBar->m_dwEnabledAlignment ? pBar->m_dwEnabledAlignment : CBRS_ALIGN_ANY) &
                    (m_dwEnabledAlignment ? m_dwEnabledAlignment : CBRS_ALIGN_ANY);
    for (DWORD a : {(DWORD)CBRS_ALIGN_TOP, (DWORD)CBRS_ALIGN_BOTTOM, (DWORD)CBRS_ALIGN_LEFT, (DWORD)CBRS_ALIGN_RIGHT})
      if (allowed & a) {
        align = a;
        break;
      }
    if (!align) return FALSE;
  }
  if (pBar->m_pParentTabbed) pBar->m_pParentTabbed->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(pBar));
  if (CBCGPMiniFrameWnd* mini = pBar->m_pMiniFrame) {
    pBar->m_pMiniFrame = nullptr;
    pBar->SetParent(m_pFrame);
    mini->DestroyWindow();
  }
  if (::GetParent(pBar->m_hWnd) != m_pFrame->m_hWnd) pBar->SetParent(m_pFrame);
  Undock(pBar);
  pBar->m_dwAlignment = align;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
  if (lpRect) {
    CRect r(lpRect);
    pBar->m_nDockSize = Horizontal(align) ? r.Height() : r.Width();
  }
  m_lstDocked.AddTail(pBar);
  if (m_pFrame->m_hWnd) m_pFrame->RecalcLayout();
  return TRUE;
}

CRect CBCGPDockManager::AdjustDockingLayout() {
  CRect free;
  m_pFrame->GetClientRect(&free);
  for (POSITION p = m_lstDocked.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstDocked.GetNext(p));
    if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE) || bar->m_bAutoHide) continue;
    DWORD align = bar->m_dwAlignment;
    bool horz = Horizontal(align);
    CSize fixed = bar->CalcFixedLayout(FALSE, horz);
    int thick = horz ? fixed.cy : fixed.cx;
    CRect r = free;
    if (align & CBRS_ALIGN_TOP) {
      r.bottom = std::min(free.bottom, (LONG)(free.top + thick));
      free.top = r.bottom;
    } else if (align & CBRS_ALIGN_BOTTOM) {
      r.top = std::max(free.top, (LONG)(free.bottom - thick));
      free.bottom = r.top;
    } else if (align & CBRS_ALIGN_RIGHT) {
      r.left = std::max(free.left, (LONG)(free.right - thick));
      free.right = r.left;
    } else {
      r.right = std::min(free.right, (LONG)(free.left + thick));
      free.left = r.right;
    }
    bar->m_bInLayout = TRUE;
    bar->MoveWindow(&r);
    bar->m_bInLayout = FALSE;
    if (bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) static_cast<CBCGPTabbedControlBar*>(bar)->ShowActiveTab();
  }
  return free;
}

CBCGPBaseControlBar* CBCGPDockManager::FindBarByID(UINT uID) const {
  for (POSITION p = m_lstBars.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstBars.GetNext(p));
    if (bar->m_hWnd && (UINT)bar->GetDlgCtrlID() == uID && !bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar)))
      return bar;
  }
  return nullptr;
}

// Saved state: one key per bar with a control id, below <profile>\DockingBars.
namespace {
struct BarState {
  UINT id = 0;
  int alignment = 0, visible = 1, autoHide = 0, size = 0, floating = 0, order = -1, group = 0, active = 0;
  CRect floatRect;
};
}  // namespace

BOOL CBCGPDockManager::SaveState(LPCSTR lpszProfileName) {
  CString base = CString(lpszProfileName) + "\\DockingBars";
  CBCGPRegistry reg(FALSE, FALSE);
  reg.DeleteKey(base);
  for (POSITION p = m_lstBars.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstBars.GetNext(p));
    if (!bar->m_hWnd || bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) continue;
    UINT id = (UINT)bar->GetDlgCtrlID();
    if (id == 0) continue;
    CBCGPBaseControlBar* place = bar->m_pParentTabbed ? bar->m_pParentTabbed : bar;
    BarState s;
    s.alignment = (int)place->m_dwAlignment;
    s.visible = bar->IsVisible();
    s.autoHide = place->m_bAutoHide;
    s.size = place->m_nDockSize;
    s.floating = place->m_pMiniFrame != nullptr;
    if (s.floating) place->m_pMiniFrame->GetWindowRect(&s.floatRect);
    int order = 0;
    for (POSITION q = m_lstDocked.GetHeadPosition(); q; ++order)
      if (m_lstDocked.GetNext(q) == place) s.order = order;
    if (CBCGPTabbedControlBar* g = bar->m_pParentTabbed) {
      CBCGPBaseTabWnd* tabs = g->GetUnderlinedWindow();
      s.group = (int)tabs->GetTabID(0);
      s.active = tabs->GetActiveTab() == tabs->GetTabFromHwnd(bar->m_hWnd);
    }
    CString key;
    key.Format("%s\\Bar-%u", (LPCSTR)base, id);
    if (!reg.CreateKey(key)) return FALSE;
    reg.Write("Alignment", s.alignment);
    reg.Write("Visible", s.visible);
    reg.Write("AutoHide", s.autoHide);
    reg.Write("Size", s.size);
    reg.Write("Floating", s.floating);
    reg.Write("FloatRect", reinterpret_cast<const BYTE*>(static_cast<const RECT*>(&s.floatRect)), sizeof(RECT));
    reg.Write("DockOrder", s.order);
    reg.Write("TabGroup", s.group);
    reg.Write("TabActive", s.active);
    reg.Close();
  }
  return TRUE;
}

// Places the bars as saved: docked places in their saved order, tab groups
// rebuilt around their first bar, floating bars in their mini frames.
BOOL CBCGPDockManager::LoadState(LPCSTR lpszProfileName) {
  CString base = CString(lpszProfileName) + "\\DockingBars";
  std::vector<std::pair<CBCGPBaseControlBar*, BarState>> saved;
  for (POSITION p = m_lstBars.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstBars.GetNext(p));
    if (!bar->m_hWnd || bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar)) || bar->GetDlgCtrlID() == 0) continue;
    CString key;
    key.Format("%s\\Bar-%u", (LPCSTR)base, (UINT)bar->GetDlgCtrlID());
    CBCGPRegistry reg(FALSE, TRUE);
    if (!reg.Open(key)) continue;
    BarState s;
    s.id = (UINT)bar->GetDlgCtrlID();
    if (!reg.Read("Alignment", s.alignment)) continue;
    reg.Read("Visible", s.visible);
    reg.Read("AutoHide", s.autoHide);
    reg.Read("Size", s.size);
    reg.Read("Floating", s.floating);
    reg.Read("DockOrder", s.order);
    reg.Read("TabGroup", s.group);
    reg.Read("TabActive", s.active);
    BYTE* data = nullptr;
    UINT n = 0;
    if (reg.Read("FloatRect", &data, &n) && n == sizeof(RECT)) s.floatRect = *reinterpret_cast<RECT*>(data);
    delete[] data;
    saved.push_back({bar, s});
  }
  if (saved.empty()) return FALSE;
  std::stable_sort(saved.begin(), saved.end(), [](const auto& a, const auto& b) {
    int oa = a.second.order < 0 ? INT_MAX : a.second.order, ob = b.second.order < 0 ? INT_MAX : b.second.order;
    return oa < ob;
  });
  auto isLeader = [](const BarState& s) { return s.group == 0 || (UINT)s.group == s.id; };
  // Places first (leaders and single bars), then the other members of groups.
  for (auto& [bar, s] : saved) {
    if (!isLeader(s)) continue;
    if (s.size > 0) bar->m_nDockSize = s.size;
    if (s.floating) {
      bar->FloatControlBar(s.floatRect);
    } else if (s.alignment) {
      UINT id = s.alignment & CBRS_ALIGN_TOP      ? AFX_IDW_DOCKBAR_TOP
                : s.alignment & CBRS_ALIGN_BOTTOM ? AFX_IDW_DOCKBAR_BOTTOM
                : s.alignment & CBRS_ALIGN_RIGHT  ? AFX_IDW_DOCKBAR_RIGHT
                                                  : AFX_IDW_DOCKBAR_LEFT;
      DockControlBar(bar, id, nullptr);
    }
  }
  for (auto& [bar, s] : saved) {
    if (isLeader(s) || !bar->IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar))) continue;
    CBCGPBaseControlBar* leader = FindBarByID((UINT)s.group);
    if (leader && leader->IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar)))
      static_cast<CBCGPDockingControlBar*>(bar)->AttachToTabWnd(static_cast<CBCGPDockingControlBar*>(leader), DM_SHOW,
                                                                FALSE);
  }
  for (auto& [bar, s] : saved) {
    if (CBCGPTabbedControlBar* g = bar->m_pParentTabbed) {
      if (s.size > 0) g->m_nDockSize = s.size;
      if (s.active) g->GetUnderlinedWindow()->SetActiveTab(g->GetUnderlinedWindow()->GetTabFromHwnd(bar->m_hWnd));
    }
    bar->ShowControlBar(s.visible, FALSE, FALSE);
    if (s.autoHide && bar->IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar)))
      static_cast<CBCGPDockingControlBar*>(bar)->SetAutoHideMode(TRUE, (DWORD)s.alignment);
  }
  if (m_pFrame->m_hWnd) m_pFrame->RecalcLayout();
  return TRUE;
}

// Frames ---------------------------------------------------------------------------------------

// The toolkit bars take their strips first; the framework's own bars and the
// client (view or MDI client) share what remains.
static void RecalcToolkitLayout(CFrameWnd* pFrame, CBCGPDockManager& manager) {
  if (!pFrame->m_hWnd) return;
  CRect rest = manager.AdjustDockingLayout();
  pFrame->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST, 0, nullptr, &rest);
}

// The application's main frame leaves its bars to the workspace as it closes.
static void SaveBarsOfClosingMainFrame(CFrameWnd* pFrame) {
  CBCGPWorkspace* ws = CBCGPWorkspace::GetInstance();
  CWinApp* app = AfxGetApp();
  if (ws && app && app->m_pMainWnd == pFrame && pFrame->m_hWnd) ws->SaveState(pFrame);
}

BEGIN_MESSAGE_MAP(CBCGPFrameWnd, CFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CBCGPMDIFrameWnd, CMDIFrameWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()
BEGIN_MESSAGE_MAP(CBCGPMDIChildWnd, CMDIChildWnd)
  ON_WM_CLOSE()
END_MESSAGE_MAP()

void CBCGPFrameWnd::OnClose() {
  SaveBarsOfClosingMainFrame(this);
  CFrameWnd::OnClose();
}
void CBCGPMDIFrameWnd::OnClose() {
  SaveBarsOfClosingMainFrame(this);
  CMDIFrameWnd::OnClose();
}
void CBCGPMDIChildWnd::OnClose() { CMDIChildWnd::OnClose(); }

void CBCGPFrameWnd::RecalcLayout(BOOL) { RecalcToolkitLayout(this, m_dockManager); }
void CBCGPMDIFrameWnd::RecalcLayout(BOOL) { RecalcToolkitLayout(this, m_dockManager); }
void CBCGPMDIChildWnd::RecalcLayout(BOOL) { RecalcToolkitLayout(this, m_dockManager); }

static void ShowMenuOnBar(CBCGPMenuBar* bar, HMENU hMenu) {
  if (bar) bar->CreateFromMenu(hMenu);
}
BOOL CBCGPFrameWnd::OnSetMenu(HMENU hMenu) {
  CFrameWnd::OnSetMenu(hMenu);
  ShowMenuOnBar(m_pMenuBar, hMenu);
  return TRUE;
}
BOOL CBCGPMDIFrameWnd::OnSetMenu(HMENU hMenu) {
  CMDIFrameWnd::OnSetMenu(hMenu);
  ShowMenuOnBar(m_pMenuBar, hMenu);
  return TRUE;
}
BOOL CBCGPMDIChildWnd::OnSetMenu(HMENU hMenu) { return CMDIChildWnd::OnSetMenu(hMenu); }

// Status bar -----------------------------------------------------------------------------------

void CBCGPStatusBar::SetPaneWidth(int nIndex, int cx) {
  UINT id, style;
  int width;
  GetPaneInfo(nIndex, id, style, width);
  SetPaneInfo(nIndex, id, style, cx);
}

int CBCGPStatusBar::GetPaneWidth(int nIndex) const {
  UINT id, style;
  int width;
  GetPaneInfo(nIndex, id, style, width);
  return width;
}

void CBCGPStatusBar::EnablePaneProgressBar(int nIndex, long nTotal, BOOL, COLORREF, COLORREF, COLORREF) {
  if (nTotal < 0) {
    m_progressTotal.RemoveKey(nIndex);
    m_progress.RemoveKey(nIndex);
    return;
  }
  m_progressTotal[nIndex] = nTotal;
  m_progress[nIndex] = 0;
}

void CBCGPStatusBar::SetPaneProgress(int nIndex, long nCurr, BOOL) {
  long total = 0;
  if (!m_progressTotal.Lookup(nIndex, total)) return;
  m_progress[nIndex] = std::clamp(nCurr, 0L, total);
}

long CBCGPStatusBar::GetPaneProgress(int nIndex) const {
  long v = -1;
  m_progress.Lookup(nIndex, v);
  return v;
}
