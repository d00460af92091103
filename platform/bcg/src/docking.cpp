// Docking: toolkit bars, panes, tab groups, floating mini frames, the dock
// manager with its saved state, and the toolkit frames.
#include "pch.h"

#include <climits>
#include <set>
#include <string>
#include <vector>

// Arranges bars around a frame's client area and moves them between docked, tabbed, floating and
// auto-hidden states. A bar registers with its frame's dock manager on creation; drags, double
// clicks and strip tabs then change its alignment, group or mini frame, and the frame's
// RecalcLayout has the manager cut the bars' strips off the client area. For a pane in a tab
// group, the docked side, thickness and auto-hide state are kept on the group. The order of the
// manager's docked list is the layout order, which is also saved to and rebuilt from the registry.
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

// Returns 0 for an id that is not one of the four dock bars; DockControlBar takes that as a
// request to pick a side itself.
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

// The positions must agree with SideIndex, since GetAutoHideBar turns an index back into a side
// through this table. The order also decides the corners: top and bottom strips are cut first and
// take the full width, left and right get the height between them.
const DWORD kSideOrder[] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};

// A value with no side bit falls to 2, the left side, which matches the last branch of TakeStrip.
int SideIndex(DWORD align) {
  return align & CBRS_ALIGN_TOP ? 0 : align & CBRS_ALIGN_BOTTOM ? 1 : align & CBRS_ALIGN_RIGHT ? 3 : 2;
}

// Cuts a strip of the given thickness off the side of free; returns it.
CRect TakeStrip(CRect& free, DWORD align, int thick) {
  // The strip is clamped to what is left: a thickness of 50 from a free area 30 high takes the 30
  // and leaves free empty instead of inverted. A thickness of 0 returns an empty rectangle lying
  // on the edge and leaves free as it was.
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
  return r;
}

// True when w is outer itself or a descendant of it; a null handle on either side gives false.
bool Holds(HWND outer, HWND w) { return w && outer && (w == outer || ::IsChild(outer, w)); }

}  // namespace

// The manager is a member of each toolkit frame class, so the runtime class decides which cast is
// valid. A null frame or one of another class gives null, and callers have to test for that.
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
// Strips and the manager hold plain pointers to bars, so the bar takes itself out of their lists
// here as well as in OnDestroy. By then OnDestroy has normally cleared m_pAutoHideBar, and
// removing a bar that is not listed does nothing.
CBCGPBaseControlBar::~CBCGPBaseControlBar() {
  if (m_pAutoHideBar) m_pAutoHideBar->RemoveBar(static_cast<CBCGPDockingControlBar*>(this));
  if (CBCGPDockManager* m = GetDockManager()) {
    m->RemoveControlBar(this);
    if (m->m_pSlidOut == this) m->m_pSlidOut = nullptr;
  }
}

BOOL CBCGPBaseControlBar::CreateToolkitBar(LPCSTR lpszCaption, CWnd* pParentWnd, const RECT& rect, UINT nID,
                                           DWORD dwStyle) {
  // The style word mixes two kinds of bits: the CBRS part is kept in m_dwStyle, and the rest goes
  // to the window, where the CBRS bits would be read as something else.
  m_dwStyle = dwStyle & CBRS_ALL;
  DWORD wndStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD | WS_CLIPSIBLINGS;
  if (!CWnd::CreateEx(0, AFX_WND_CLASS, lpszCaption, wndStyle, rect, pParentWnd, nID)) return FALSE;
  // The dock site is the parent when that is a frame, otherwise the frame around the parent. It
  // has to be set before GetDockManager is called, which finds the manager through it.
  m_pDockSite = pParentWnd && pParentWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pParentWnd)
                                                                             : (pParentWnd ? pParentWnd->GetParentFrame() : nullptr);
  if (m_pDockSite) m_pDockSite->AddControlBar(this);
  if (CBCGPDockManager* m = GetDockManager()) m->AddControlBar(this);
  return TRUE;
}

BOOL CBCGPBaseControlBar::IsAutoHideMode() const {
  // A pane in a group has no auto-hide state of its own that counts; the whole group hides or
  // stays.
  return m_pParentTabbed ? m_pParentTabbed->m_bAutoHide : m_bAutoHide;
}

void CBCGPBaseControlBar::OnDestroy() {
  // The bar leaves the strip, the slide-out slot, the group and the manager while its window
  // handle still exists. The group needs that handle, because RemoveControlBar looks the pane up
  // by it.
  if (m_pAutoHideBar) m_pAutoHideBar->RemoveBar(static_cast<CBCGPDockingControlBar*>(this));
  m_pAutoHideBar = nullptr;
  if (CBCGPDockManager* m = GetDockManager(); m && m->m_pSlidOut == this) m->m_pSlidOut = nullptr;
  if (m_pParentTabbed) m_pParentTabbed->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(this));
  if (CBCGPDockManager* m = GetDockManager()) m->RemoveControlBar(this);
  CControlBar::OnDestroy();
}

CBCGPDockManager* CBCGPBaseControlBar::GetDockManager() const { return BCGPGetDockManager(m_pDockSite); }

void CBCGPBaseControlBar::EnableDocking(DWORD dwAlignment) {
  // Zero means that no restriction was set: the docking code reads it as any side.
  m_dwEnabledAlignment = dwAlignment & CBRS_ALIGN_ANY;
  m_dwDockStyle = m_dwEnabledAlignment;
}

BOOL CBCGPBaseControlBar::IsDocked() const {
  // A pane in a group has an alignment of 0, so the group has to answer for it. Otherwise a
  // non-zero alignment means docked, unless the bar sits in a mini frame.
  if (m_pParentTabbed) return m_pParentTabbed->IsDocked();
  return m_dwAlignment != 0 && !m_pMiniFrame;
}

BOOL CBCGPBaseControlBar::IsVisible() const { return m_hWnd && (GetStyle() & WS_VISIBLE); }

// A docked bar keeps the thickness that it is given from outside the layout.
void CBCGPBaseControlBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // m_bInLayout is set while the manager moves the bar, so its own placement does not overwrite
  // the wanted thickness. A bar docked left and resized from outside to 250 by 400 keeps 250; an
  // empty size is ignored.
  if (!m_bInLayout && m_dwAlignment && !m_pParentTabbed && cx > 0 && cy > 0)
    m_nDockSize = Horizontal(m_dwAlignment) ? cy : cx;
}

void CBCGPBaseControlBar::ShowControlBar(BOOL bShow, BOOL, BOOL bActivate) {
  if (!m_hWnd) return;
  // For a pane in a group the WS_VISIBLE bit means "has a tab", not "is in front". It is changed
  // through ModifyStyle, and the group then works out which pane fills it and whether the group
  // itself is still needed.
  if (m_pParentTabbed) {
    CBCGPTabbedControlBar* group = m_pParentTabbed;
    ModifyStyle(bShow ? 0 : WS_VISIBLE, bShow ? WS_VISIBLE : 0);
    CBCGPBaseTabWnd* tabs = group->GetUnderlinedWindow();
    int me = tabs->GetTabFromHwnd(m_hWnd);
    if (bShow && (bActivate || tabs->GetActiveTab() < 0)) tabs->SetActiveTab(me);
    if (!bShow && tabs->GetActiveTab() == me) {
      // Cleared before the search because GetVisibleTabsNum counts the active tab even without
      // WS_VISIBLE; otherwise a group whose last pane was just hidden would still count one tab
      // and stay on screen.
      tabs->m_iActiveTab = -1;
      for (int i = 0; i < tabs->GetTabsNum(); ++i)
        if (tabs->GetTabWnd(i)->GetStyle() & WS_VISIBLE) {
          tabs->SetActiveTab(i);
          break;
        }
    }
    // The group shows or hides as an ordinary bar through the lower half of this method, which
    // also lays the frame out again.
    group->ShowControlBar(tabs->GetVisibleTabsNum() > 0, FALSE, FALSE);
    group->ShowActiveTab();
    return;
  }
  // The mini frame follows its bar, so that hiding a floating bar does not leave an empty frame
  // behind.
  if (m_pMiniFrame) m_pMiniFrame->ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  ShowWindow(bShow ? SW_SHOWNA : SW_HIDE);
  AdjustDockingLayout();
}

void CBCGPBaseControlBar::AdjustDockingLayout() {
  // The work is done by the frame: its RecalcLayout calls the manager's AdjustDockingLayout and
  // then places the client in what remains.
  if (m_pDockSite && m_pDockSite->m_hWnd) m_pDockSite->RecalcLayout();
}

BOOL CBCGPBaseControlBar::DockToFrameWindow(DWORD dwAlignment, LPCRECT lpRect, DWORD, CBCGPBaseControlBar*, int,
                                           BOOL) {
  CBCGPDockManager* m = GetDockManager();
  if (!m) return FALSE;
  // The side bits are tested in the order top, bottom, right; anything else, including 0, docks at
  // the left.
  UINT id = dwAlignment & CBRS_ALIGN_TOP      ? AFX_IDW_DOCKBAR_TOP
            : dwAlignment & CBRS_ALIGN_BOTTOM ? AFX_IDW_DOCKBAR_BOTTOM
            : dwAlignment & CBRS_ALIGN_RIGHT  ? AFX_IDW_DOCKBAR_RIGHT
                                              : AFX_IDW_DOCKBAR_LEFT;
  return m->DockControlBar(this, id, lpRect);
}

void CBCGPBaseControlBar::UndockControlBar(BOOL) {
  // A grouped pane is not in the docked list itself, so it leaves through its group, which keeps
  // its own place. Any other bar is dropped from the list by the manager.
  if (m_pParentTabbed) {
    m_pParentTabbed->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(this));
  } else if (CBCGPDockManager* m = GetDockManager()) {
    m->Undock(this);
  }
  AdjustDockingLayout();
}

BOOL CBCGPBaseControlBar::FloatControlBar(CRect rectFloat, BCGP_DOCK_METHOD, bool bShow) {
  if (!CanFloat() || !m_pDockSite) return FALSE;
  // A bar that already floats is just moved and keeps its mini frame. A pane of a floating group
  // does not come here, since the mini frame belongs to the group, so it gets a frame of its own
  // below.
  if (m_pMiniFrame) {
    m_pMiniFrame->MoveWindow(&rectFloat);
    return TRUE;
  }
  const CBCGPBaseControlBar* place = m_pParentTabbed ? m_pParentTabbed : this;
  // Remembered before UndockControlBar clears the alignment, so that ToggleDocking can send the
  // bar back to the same side. For a pane in a group the side is the group's.
  if (place->m_dwAlignment) m_dwRecentAlignment = place->m_dwAlignment;
  // The bar must leave its strip before it is undocked; a floating bar has no side to hide at.
  if (m_bAutoHide && IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar)))
    static_cast<CBCGPDockingControlBar*>(this)->SetAutoHideMode(FALSE, 0);
  UndockControlBar();
  auto* mini = new CBCGPMiniFrameWnd;
  if (!mini->CreateEx(WS_EX_TOOLWINDOW, AFX_WND_CLASS, "", WS_POPUP | WS_CAPTION, rectFloat, m_pDockSite, 0)) {
    delete mini;
    return FALSE;
  }
  // The two pointers are a pair: m_pMiniFrame also serves as the test for floating throughout this
  // code, so whoever docks or groups the bar later has to clear it.
  mini->m_pBar = this;
  m_pMiniFrame = mini;
  m_rectFloat = rectFloat;
  // The bar becomes a child of the mini frame before it is sized, because MoveWindow takes
  // coordinates relative to the parent.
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
  // A pane in a floating group reports the group's frame.
  return m_pParentTabbed ? m_pParentTabbed->m_pMiniFrame : m_pMiniFrame;
}

// CBCGPDockingControlBar -----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPDockingControlBar, CBCGPControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_TIMER()
  ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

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
  // A bar at the top or bottom takes the rectangle's height, any other its width: 250 by 400 gives
  // 250 at the left and 400 at the top. An empty or inverted extent falls back to 200.
  m_nDockSize = Horizontal(align) ? r.Height() : r.Width();
  if (m_nDockSize <= 0) m_nDockSize = 200;
  m_rectFloat = r;
  return TRUE;
}

CSize CBCGPDockingControlBar::CalcFixedLayout(BOOL, BOOL bHorz) {
  // The 32767 just means "as long as there is room"; the dock manager reads the other dimension,
  // the thickness, and takes the length from the free area.
  return bHorz ? CSize(32767, m_nDockSize) : CSize(m_nDockSize, 32767);
}

CBCGPDockingControlBar* CBCGPDockingControlBar::AttachToTabWnd(CBCGPDockingControlBar* pTarget, BCGP_DOCK_METHOD,
                                                               BOOL bSetActive,
                                                               CBCGPDockingControlBar** ppTabbedControlBar) {
  // Joining itself, joining nothing, or joining without a dock site is refused with null; a
  // successful call returns the group.
  if (!pTarget || pTarget == this || !m_pDockSite) return nullptr;
  CBCGPTabbedControlBar* group = nullptr;
  // The target may be a group, a pane already in one, or a single pane. In the first two cases
  // this bar joins the existing group; in the last a new group is built around the target.
  if (pTarget->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) group = static_cast<CBCGPTabbedControlBar*>(pTarget);
  else if (pTarget->m_pParentTabbed) group = pTarget->m_pParentTabbed;
  // Already in that group: nothing moves, at most the tab comes to the front.
  if (group && group == m_pParentTabbed) {
    if (bSetActive) group->GetUnderlinedWindow()->SetActiveTab(group->GetUnderlinedWindow()->GetTabFromHwnd(m_hWnd));
    return group;
  }
  CBCGPDockManager* m = GetDockManager();
  if (!group) {
    // A new group takes the target's place.
    group = new CBCGPTabbedControlBar;
    CRect r;
    // Measured while the target still has its old place, then converted to the frame's client
    // coordinates, which creating a child window needs.
    pTarget->GetWindowRect(&r);
    m_pDockSite->ScreenToClient(&r);
    // The target's CBRS bits are carried over, but the side comes from where it is docked now
    // instead of from its creation style.
    DWORD style = WS_CHILD | WS_VISIBLE | (pTarget->m_dwStyle & CBRS_ALL & ~CBRS_ALIGN_ANY) |
                  (pTarget->m_dwAlignment ? pTarget->m_dwAlignment : CBRS_ALIGN_LEFT);
    if (!group->Create("", m_pDockSite, r, TRUE, 0, style, pTarget->m_dwTabbedStyle, pTarget->m_dwBCGStyle)) {
      delete group;
      return nullptr;
    }
    // The group was made here on the heap and no caller owns it, so it deletes itself when its
    // window goes.
    group->m_bAutoDelete = TRUE;
    group->m_dwEnabledAlignment = pTarget->m_dwEnabledAlignment;
    group->m_nDockSize = pTarget->m_nDockSize;
    // The alignment is set directly instead of through DockControlBar, which would append the
    // group to the end of the docked list and move it to the innermost position.
    group->m_dwAlignment = pTarget->m_dwAlignment;
    if (m) {
      // Swaps the group into the target's slot, so the layout order of the other bars is
      // unchanged.
      POSITION pos = m->m_lstDocked.Find(pTarget);
      if (pos) m->m_lstDocked.SetAt(pos, group);
    }
    if (pTarget->m_pMiniFrame) {
      group->FloatControlBar(pTarget->m_rectFloat);
      pTarget->m_pMiniFrame->DestroyWindow();
      pTarget->m_pMiniFrame = nullptr;
    }
    // From here on the group holds the docked side; a pane with an alignment of its own would look
    // docked on its own.
    pTarget->m_dwAlignment = 0;
    group->AddTab(pTarget, pTarget->IsVisible(), TRUE);
  }
  // Leave the old place, join the group.
  if (m_pParentTabbed) m_pParentTabbed->RemoveControlBar(this);
  else if (m) m->Undock(this);
  if (m_pMiniFrame) {
    CBCGPMiniFrameWnd* mini = m_pMiniFrame;
    m_pMiniFrame = nullptr;
    // The pane is moved out of the mini frame before that is destroyed, since destroying a window
    // destroys its children too.
    SetParent(m_pDockSite);
    mini->DestroyWindow();
  }
  group->AddTab(this, TRUE, bSetActive);
  if (ppTabbedControlBar) *ppTabbedControlBar = group;
  AdjustDockingLayout();
  return group;
}

CBCGPDockingControlBar* CBCGPDockingControlBar::Place() {
  // The bar that takes up room in the frame: the group for a pane in one, else the bar itself.
  // Auto-hide and slide-out state are read and written on this bar.
  return m_pParentTabbed ? static_cast<CBCGPDockingControlBar*>(m_pParentTabbed) : this;
}

// Only a docked bar (or group) hides at its side; the pane of a group hides
// the whole group.
CBCGPAutoHideToolBar* CBCGPDockingControlBar::SetAutoHideMode(BOOL bMode, DWORD, CBCGPAutoHideToolBar*, BOOL) {
  CBCGPDockingControlBar* place = Place();
  CBCGPDockManager* m = GetDockManager();
  // Brought to 0 or 1 first, so that any non-zero argument compares equal to the stored state on
  // the next line.
  bMode = bMode != FALSE;
  if (place->m_bAutoHide == bMode) return place->m_pAutoHideBar;
  if (bMode) {
    // A strip belongs to a side, so a bar that is floating or not docked cannot auto-hide; its
    // state is left unchanged.
    if (!m || !place->m_dwAlignment || place->m_pMiniFrame) return nullptr;
    place->m_bAutoHide = TRUE;
    place->m_pAutoHideBar = m->GetAutoHideBar(place->m_dwAlignment, TRUE);
    if (place->m_pAutoHideBar) place->m_pAutoHideBar->AddBar(place);
  } else {
    // Sliding in comes first: it stops the timer and gives up the manager's slide-out slot, both
    // of which belong to auto-hide mode. After that the bar takes its normal docked room again.
    place->SlideIn();
    if (place->m_pAutoHideBar) place->m_pAutoHideBar->RemoveBar(place);
    place->m_pAutoHideBar = nullptr;
    place->m_bAutoHide = FALSE;
  }
  AdjustDockingLayout();
  return place->m_pAutoHideBar;
}

BOOL CBCGPDockingControlBar::IsSlidOut() const {
  return m_pParentTabbed ? m_pParentTabbed->m_bSlidOut : m_bSlidOut;
}

void CBCGPDockingControlBar::SlideOut(BOOL bActivate) {
  CBCGPDockingControlBar* place = Place();
  if (!place->m_bAutoHide || !place->m_hWnd) return;
  CBCGPDockManager* m = GetDockManager();
  // One bar per frame is out at a time; the previous one goes back before this one takes the slot.
  if (m && m->m_pSlidOut && m->m_pSlidOut != place) m->m_pSlidOut->SlideIn();
  if (!place->m_bSlidOut) {
    place->m_bSlidOut = TRUE;
    if (m) m->m_pSlidOut = place;
    // The timer checks every 200 ms whether focus or pointer still holds the bar out. It is needed
    // because a bar slid out by hovering never had the focus, so no focus loss would bring it
    // back.
    place->SetTimer(kSlideTimer, 200, nullptr);
    AdjustDockingLayout();
  }
  if (bActivate) {
    // In a group the focus goes to the pane in front instead of the group window. Holds accepts
    // descendants, so focus there still keeps the group out.
    CWnd* target = place;
    if (place->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar)))
      if (CWnd* active = static_cast<CBCGPTabbedControlBar*>(place)->GetUnderlinedWindow()->GetActiveWnd())
        target = active;
    target->SetFocus();
  }
}

void CBCGPDockingControlBar::SlideIn() {
  CBCGPDockingControlBar* place = Place();
  if (!place->m_bSlidOut) return;
  // The flag is cleared before the layout runs, which then gives the bar a thickness of 0. A
  // second call returns at the test above, so calling this on a bar that is already in does no
  // harm.
  place->m_bSlidOut = FALSE;
  if (place->m_hWnd) place->KillTimer(kSlideTimer);
  if (CBCGPDockManager* m = GetDockManager(); m && m->m_pSlidOut == place) m->m_pSlidOut = nullptr;
  AdjustDockingLayout();
}

// A slid-out bar stays while the focus is in it, or (bPointerHolds) while
// the pointer is over it or its tab strip.
void CBCGPDockingControlBar::ReleaseIfNotHeld(HWND hFocus, BOOL bPointerHolds) {
  CBCGPDockingControlBar* place = Place();
  // Focus in the bar or in a child of it holds it in either mode; the pointer is looked at just
  // when the caller asks.
  if (!place->m_bSlidOut || Holds(place->m_hWnd, hFocus)) return;
  if (bPointerHolds) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect r;
    place->GetWindowRect(&r);
    if (r.PtInRect(cursor)) return;
    // The strip counts as part of the hover area; without it the bar would slide in while the
    // pointer still rests on the tab that brought it out.
    if (place->m_pAutoHideBar && place->m_pAutoHideBar->m_hWnd) {
      place->m_pAutoHideBar->GetWindowRect(&r);
      if (r.PtInRect(cursor)) return;
    }
  }
  place->SlideIn();
}

void CBCGPDockingControlBar::OnTimer(UINT_PTR nIDEvent) {
  // Polling lets the pointer hold the bar, so it stays out while the user moves from the tab into
  // the pane.
  if (nIDEvent == kSlideTimer) ReleaseIfNotHeld(::GetFocus(), TRUE);
  else CBCGPControlBar::OnTimer(nIDEvent);
}

void CBCGPDockingControlBar::OnKillFocus(CWnd* pNewWnd) {
  CBCGPControlBar::OnKillFocus(pNewWnd);
  // When the focus moves elsewhere the pointer does not help, and the bar slides in at once. Focus
  // moving between the bar and its own children does not count as leaving.
  ReleaseIfNotHeld(pNewWnd ? pNewWnd->m_hWnd : nullptr, FALSE);
}

// Caption ------------------------------------------------------------------------------------

CRect CBCGPDockingControlBar::GetCaptionRect() const {
  // An empty rectangle stands for "no caption". The button, content and painting code build on
  // this result and test for it, so a bar without a caption also has no buttons.
  if (!m_hWnd || !HasCaption()) return CRect();
  CRect r;
  GetClientRect(&r);
  // A window lower than the caption height gets a caption cut to its own height.
  r.bottom = std::min(r.bottom, r.top + kCaptionHeight);
  return r.IsRectEmpty() ? CRect() : r;
}

CRect CBCGPDockingControlBar::GetCloseButtonRect() const {
  CRect cap = GetCaptionRect();
  if (cap.IsRectEmpty()) return CRect();
  // A square two pixels inside the caption's top and right edges, hence four less than the caption
  // height.
  const int side = kCaptionHeight - 4;
  return CRect(cap.right - 2 - side, cap.top + 2, cap.right - 2, cap.top + 2 + side);
}

CRect CBCGPDockingControlBar::GetPinButtonRect() const {
  const CBCGPBaseControlBar* place = m_pParentTabbed ? m_pParentTabbed : this;
  CRect close = GetCloseButtonRect();
  // The pin is offered where auto-hide can work: not on a floating bar, and not on one without a
  // side. In a group the group's state is tested, because the pane's own alignment is 0 there.
  if (close.IsRectEmpty() || place->m_pMiniFrame || !(place->m_dwAlignment || place->m_bAutoHide)) return CRect();
  // Same size as the close button, two pixels to its left.
  close.OffsetRect(-close.Width() - 2, 0);
  return close;
}

CRect CBCGPDockingControlBar::GetContentRect() const {
  CRect r;
  if (!m_hWnd) return r;
  GetClientRect(&r);
  CRect cap = GetCaptionRect();
  // Without a caption the content is the whole client area.
  if (!cap.IsRectEmpty()) r.top = cap.bottom;
  return r;
}

void CBCGPDockingControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect cap = GetCaptionRect();
  if (cap.IsRectEmpty()) return;
  dc.FillSolidRect(&cap, ::GetSysColor(COLOR_BTNFACE));
  dc.Draw3dRect(&cap, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
  CRect pin = GetPinButtonRect(), close = GetCloseButtonRect();
  CRect text = cap;
  text.left += 4;
  // The title ends two pixels before the leftmost button; longer text is cut with an ellipsis.
  text.right = (pin.IsRectEmpty() ? close.left : pin.left) - 2;
  CString title;
  GetWindowText(title);
  HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  dc.DrawText(title, &text, DT_SINGLELINE | DT_LEFT | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  dc.SelectObject(oldFont);
  CPen ink(PS_SOLID, 1, ::GetSysColor(COLOR_BTNTEXT));
  // The previous pen is put back at the end, since a pen must not be selected in the device
  // context when it is deleted.
  CPen* oldPen = dc.SelectObject(&ink);
  // The close button: a cross.
  CRect x = close;
  x.DeflateRect(3, 3);
  dc.MoveTo(x.left, x.top);
  dc.LineTo(x.right, x.bottom);
  // LineTo leaves out its end pixel, so the second stroke starts one pixel in and aims one past
  // the left edge to mirror the first.
  dc.MoveTo(x.right - 1, x.top);
  dc.LineTo(x.left - 1, x.bottom);
  // The pin: upright while the pane stays, lying while it auto-hides.
  if (!pin.IsRectEmpty()) {
    CRect p = pin;
    p.DeflateRect(3, 2);
    CPoint c = p.CenterPoint();
    if (IsAutoHideMode()) {
      dc.Rectangle(c.x - 1, c.y - 3, p.right, c.y + 3);
      dc.MoveTo(p.left, c.y);
      dc.LineTo(c.x - 1, c.y);
    } else {
      dc.Rectangle(c.x - 3, p.top, c.x + 3, c.y + 1);
      dc.MoveTo(c.x - 5, c.y + 1);
      dc.LineTo(c.x + 6, c.y + 1);
      dc.MoveTo(c.x, c.y + 1);
      dc.LineTo(c.x, p.bottom);
    }
  }
  dc.SelectObject(oldPen);
}

void CBCGPDockingControlBar::OnLButtonDown(UINT nFlags, CPoint point) {
  // Both buttons lie inside the caption, so they are tested first; otherwise a click on them would
  // start a drag.
  if (GetCloseButtonRect().PtInRect(point)) {
    // As the host's own hiding call does: out of auto-hide, then hidden.
    if (IsAutoHideMode()) SetAutoHideMode(FALSE, 0);
    ShowControlBar(FALSE, FALSE, FALSE);
    return;
  }
  if (GetPinButtonRect().PtInRect(point)) {
    SetAutoHideMode(!IsAutoHideMode(), Place()->m_dwAlignment);
    return;
  }
  if (GetCaptionRect().PtInRect(point)) {
    // An auto-hidden bar cannot be dragged. The click gives it the focus instead, which keeps it
    // out after the pointer leaves.
    if (IsAutoHideMode()) {
      SetFocus();
      return;
    }
    CPoint screen = point;
    ClientToScreen(&screen);
    StartDrag(screen);
    return;
  }
  CBCGPControlBar::OnLButtonDown(nFlags, point);
}

void CBCGPDockingControlBar::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // A fast double click on a button must not also float or dock the pane.
  if (GetCaptionRect().PtInRect(point) && !GetCloseButtonRect().PtInRect(point) &&
      !GetPinButtonRect().PtInRect(point)) {
    ToggleDocking();
    return;
  }
  CBCGPControlBar::OnLButtonDblClk(nFlags, point);
}

void CBCGPDockingControlBar::StartDrag(CPoint pt) {
  CBCGPDockManager* m = GetDockManager();
  if (!m || !m_hWnd || IsAutoHideMode()) return;
  CPoint end = pt;
  if (!CDockContext::TrackDrag(m_hWnd, end)) return;
  CBCGPDockingControlBar* place = Place();
  CRect own;
  place->GetWindowRect(&own);
  // Dropping a docked bar inside its own place changes nothing. For a pane the group's rectangle
  // counts, so a plain click on a tab does not tear it out.
  if (!place->m_pMiniFrame && own.PtInRect(end)) return;
  // GetKeyState is negative while the key is down: holding Ctrl skips both docking targets, so the
  // bar floats wherever it is dropped.
  if (::GetKeyState(VK_CONTROL) >= 0) {
    // Tab targets come before sides, because captions and tab strips lie in areas that a side
    // could claim as well.
    if (CBCGPDockingControlBar* target = m->TabTargetAt(end, this)) {
      AttachToTabWnd(target, DM_MOUSE, TRUE);
      return;
    }
    if (DWORD side = m->SideAt(end, m_dwEnabledAlignment ? m_dwEnabledAlignment : CBRS_ALIGN_ANY)) {
      DockToFrameWindow(side);
      return;
    }
  }
  CRect moved;
  if (m_pMiniFrame) m_pMiniFrame->GetWindowRect(&moved);
  else GetWindowRect(&moved);
  // The window moves by the pointer's travel: a drag from (100, 100) to (150, 130) shifts it by 50
  // and 30, which keeps the grabbed point under the pointer.
  moved.OffsetRect(end.x - pt.x, end.y - pt.y);
  FloatControlBar(moved, DM_MOUSE);
}

void CBCGPDockingControlBar::ToggleDocking() {
  CBCGPDockingControlBar* place = Place();
  if (place->m_bAutoHide) return;
  if (place->m_pMiniFrame) {
    // The pane's own remembered side comes first, then the group's. Either may be 0 when the bar
    // was never docked.
    DWORD side = m_dwRecentAlignment ? m_dwRecentAlignment : place->m_dwRecentAlignment;
    DWORD allowed = m_dwEnabledAlignment ? m_dwEnabledAlignment : CBRS_ALIGN_ANY;
    // A remembered side that is 0 or no longer allowed is replaced by the first allowed one, tried
    // in the order left, right, top, bottom.
    if (!(side & allowed))
      for (DWORD a : {(DWORD)CBRS_ALIGN_LEFT, (DWORD)CBRS_ALIGN_RIGHT, (DWORD)CBRS_ALIGN_TOP, (DWORD)CBRS_ALIGN_BOTTOM})
        if (allowed & a) {
          side = a;
          break;
        }
    DockToFrameWindow(side);
    return;
  }
  CRect r;
  GetWindowRect(&r);
  FloatControlBar(r, DM_DBL_CLICK);
}

// Tab groups -------------------------------------------------------------------------------

int CBCGPBaseTabWnd::GetVisibleTabsNum() const {
  int n = 0;
  // The active tab is counted even when its window lacks WS_VISIBLE, so code that hides the active
  // pane has to reset m_iActiveTab before it asks for the count.
  for (int i = 0; i < GetTabsNum(); ++i)
    if (GetTabWnd(i)->GetStyle() & WS_VISIBLE || i == m_iActiveTab) ++n;
  return n;
}

CWnd* CBCGPBaseTabWnd::GetTabWnd(int iTab) const {
  // The range check makes this the common guard: an index of -1 from a failed search gives null.
  return iTab >= 0 && iTab < GetTabsNum() ? static_cast<CWnd*>(m_tabs[iTab]) : nullptr;
}

int CBCGPBaseTabWnd::GetTabFromHwnd(HWND hWnd) const {
  for (int i = 0; i < GetTabsNum(); ++i)
    if (GetTabWnd(i)->m_hWnd == hWnd) return i;
  return -1;
}

UINT CBCGPBaseTabWnd::GetTabID(int iTab) const {
  CWnd* w = GetTabWnd(iTab);
  // The value -1 tells a missing tab from a pane whose control id is 0.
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
  // Changing the index does not move any window; the owner's ShowActiveTab does that. An invalid
  // index leaves the current tab alone.
  if (m_pOwnerBar) m_pOwnerBar->ShowActiveTab();
  return TRUE;
}

BOOL CBCGPBaseTabWnd::RemoveTab(int iTab, BOOL) {
  CWnd* w = GetTabWnd(iTab);
  if (!w || !m_pOwnerBar) return FALSE;
  // The owner does the removal, because the pane's parent window and back pointer have to change
  // together with the tab list.
  return m_pOwnerBar->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(w));
}

BEGIN_MESSAGE_MAP(CBCGPTabbedControlBar, CBCGPDockingControlBar)
  ON_WM_PAINT()
  ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CBCGPTabbedControlBar::CBCGPTabbedControlBar() { m_tabWnd.m_pOwnerBar = this; }
CBCGPTabbedControlBar::~CBCGPTabbedControlBar() {
  // The panes do not belong to the group and may outlive it, so their back pointers are cleared.
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i)
    static_cast<CBCGPDockingControlBar*>(m_tabWnd.m_tabs[i])->m_pParentTabbed = nullptr;
}

BOOL CBCGPTabbedControlBar::AddTab(CBCGPDockingControlBar* pNewBar, BOOL bVisible, BOOL bSetActive) {
  // A pane that is already a tab is refused, so no pane is listed twice.
  if (!pNewBar || m_tabWnd.GetTabFromHwnd(pNewBar->m_hWnd) >= 0) return FALSE;
  pNewBar->SetParent(this);
  pNewBar->m_pParentTabbed = this;
  // The group carries the docked side for its panes.
  pNewBar->m_dwAlignment = 0;
  pNewBar->ModifyStyle(bVisible ? 0 : WS_VISIBLE, bVisible ? WS_VISIBLE : 0);
  m_tabWnd.m_tabs.Add(pNewBar);
  // The first pane becomes active even when the caller did not ask for it, so a group with panes
  // has one in front.
  if (bSetActive || m_tabWnd.m_iActiveTab < 0) m_tabWnd.m_iActiveTab = m_tabWnd.GetTabsNum() - 1;
  ShowActiveTab();
  return TRUE;
}

BOOL CBCGPTabbedControlBar::RemoveControlBar(CBCGPDockingControlBar* pBar) {
  int i = m_tabWnd.GetTabFromHwnd(pBar ? pBar->m_hWnd : nullptr);
  if (i < 0) return FALSE;
  m_tabWnd.m_tabs.RemoveAt(i);
  // Cleared before the pane is handed back to the dock site, so that it counts as a single bar
  // again. It gets no alignment here; the caller docks, floats or regroups it.
  pBar->m_pParentTabbed = nullptr;
  if (pBar->m_hWnd && m_pDockSite) pBar->SetParent(m_pDockSite);
  // Keeps the same pane in front where possible: with three tabs and index 2 active, removing
  // index 0 shifts the active index to 1. If the active tab itself goes, the first one takes over,
  // or -1 marks an empty group.
  if (m_tabWnd.m_iActiveTab >= m_tabWnd.GetTabsNum() || m_tabWnd.m_iActiveTab == i)
    m_tabWnd.m_iActiveTab = m_tabWnd.GetTabsNum() ? 0 : -1;
  else if (m_tabWnd.m_iActiveTab > i)
    --m_tabWnd.m_iActiveTab;
  ShowActiveTab();
  // A group whose last pane left takes no place any more.
  if (!m_tabWnd.GetTabsNum() && m_hWnd) ShowWindow(SW_HIDE);
  return TRUE;
}

// The active tab fills the group above the tab strip; the other tabs are
// moved out of view but keep their shown state.
void CBCGPTabbedControlBar::ShowActiveTab() {
  if (!m_hWnd) return;
  CRect r;
  GetClientRect(&r);
  // Clamped so that a group lower than its tab strip gives the pane a height of 0 instead of a
  // negative one.
  r.bottom = std::max(r.top, r.bottom - kTabStripHeight);
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i) {
    CWnd* w = m_tabWnd.GetTabWnd(i);
    auto* bar = static_cast<CBCGPBaseControlBar*>(w);
    // Marks the coming WM_SIZE as the layout's own, so OnSize does not take it for a thickness set
    // from outside. The call is synchronous, so the flag can be cleared right after it.
    bar->m_bInLayout = TRUE;
    if (i == m_tabWnd.m_iActiveTab) w->MoveWindow(&r);
    else w->SetWindowPos(nullptr, r.left, r.bottom, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    bar->m_bInLayout = FALSE;
  }
  Invalidate();
}

CRect CBCGPTabbedControlBar::GetTabRect(int iTab) const {
  CWnd* w = m_tabWnd.GetTabWnd(iTab);
  // A pane without WS_VISIBLE has no tab; its empty rectangle is skipped by painting and never hit
  // by a click.
  if (!m_hWnd || !w || !(w->GetStyle() & WS_VISIBLE)) return CRect();
  CRect client;
  GetClientRect(&client);
  // Tabs of 80 pixels, narrower when they would not all fit.
  int shown = 0, before = 0;
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i)
    if (m_tabWnd.GetTabWnd(i)->GetStyle() & WS_VISIBLE) {
      // Counts the shown tabs to the left of this one, so hidden panes leave no gap in the strip.
      before += i < iTab;
      ++shown;
    }
  // In a group 200 wide, three tabs get min(80, 66) = 66 pixels each and the third starts at 132.
  // The inner maximum avoids a division by zero, the outer one keeps the width at 1 or more.
  int width = std::max(1, std::min(80, client.Width() / std::max(shown, 1)));
  int x = client.left + before * width;
  return CRect(x, client.bottom - kTabStripHeight, x + width, client.bottom);
}

void CBCGPTabbedControlBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  // Just the strip is painted here; the active pane covers the area above it and paints itself.
  CRect strip(client.left, client.bottom - kTabStripHeight, client.right, client.bottom);
  dc.FillSolidRect(&strip, ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < m_tabWnd.GetTabsNum(); ++i) {
    CRect tab = GetTabRect(i);
    if (tab.IsRectEmpty()) continue;
    bool active = i == m_tabWnd.GetActiveTab();
    // The other tabs start two pixels lower, so the active one stands out; the right pixel
    // separates neighbours.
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
      // Activated before the drag begins, so that a simple click switches tabs even when no drag
      // follows.
      m_tabWnd.SetActiveTab(i);
      // A tab drags its pane out of the group.
      auto* pane = static_cast<CBCGPDockingControlBar*>(m_tabWnd.GetTabWnd(i));
      if (!IsAutoHideMode()) {
        CPoint screen = point;
        ClientToScreen(&screen);
        pane->StartDrag(screen);
      }
      // Leaves the loop for good, because a drag may have taken the pane out of the group and
      // changed the tab list.
      return;
    }
  CBCGPDockingControlBar::OnLButtonDown(nFlags, point);
}

// Dock manager -------------------------------------------------------------------------------

void CBCGPDockManager::AddControlBar(CBCGPBaseControlBar* pBar) {
  // Each bar is listed once, even if it is added again.
  if (!m_lstBars.Find(pBar)) m_lstBars.AddTail(pBar);
}

void CBCGPDockManager::RemoveControlBar(CBCGPBaseControlBar* pBar) {
  // m_lstBars holds the known bars, m_lstDocked the ones that take part in the layout; a bar that
  // goes away must leave both, since they hold plain pointers.
  if (POSITION p = m_lstBars.Find(pBar)) m_lstBars.RemoveAt(p);
  if (POSITION p = m_lstDocked.Find(pBar)) m_lstDocked.RemoveAt(p);
}

void CBCGPDockManager::Undock(CBCGPBaseControlBar* pBar) {
  // The bar stays in m_lstBars, so it is still saved and can still be a drop target. No layout
  // runs here; callers trigger it once their own changes are complete.
  if (POSITION p = m_lstDocked.Find(pBar)) m_lstDocked.RemoveAt(p);
  pBar->m_dwAlignment = 0;
}

BOOL CBCGPDockManager::DockControlBar(CBCGPBaseControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (!pBar || !pBar->m_hWnd) return FALSE;
  DWORD align = AlignmentOfDockBar(nDockBarID);
  if (!align) {
    // No definite side was given: the first of top, bottom, left and right that both the bar and
    // the manager allow is taken. If they have none in common, the call fails before anything has
    // changed.
    DWORD allowed = (pBar->m_dwEnabledAlignment ? pBar->m_dwEnabledAlignment : CBRS_ALIGN_ANY) &
                    (m_dwEnabledAlignment ? m_dwEnabledAlignment : CBRS_ALIGN_ANY);
    for (DWORD a : {(DWORD)CBRS_ALIGN_TOP, (DWORD)CBRS_ALIGN_BOTTOM, (DWORD)CBRS_ALIGN_LEFT, (DWORD)CBRS_ALIGN_RIGHT})
      if (allowed & a) {
        align = a;
        break;
      }
    if (!align) return FALSE;
  }
  // A grouped pane docks alone; the rest of its group stays where it is.
  if (pBar->m_pParentTabbed) pBar->m_pParentTabbed->RemoveControlBar(static_cast<CBCGPDockingControlBar*>(pBar));
  if (CBCGPMiniFrameWnd* mini = pBar->m_pMiniFrame) {
    pBar->m_pMiniFrame = nullptr;
    // The bar has to leave the mini frame before that is destroyed, or its window would be
    // destroyed along with it.
    pBar->SetParent(m_pFrame);
    mini->DestroyWindow();
  }
  if (::GetParent(pBar->m_hWnd) != m_pFrame->m_hWnd) pBar->SetParent(m_pFrame);
  // Removes an old entry first, so a bar moved from one side to another is not listed twice. It
  // also clears the alignment, which is why the new one is set afterwards.
  Undock(pBar);
  pBar->m_dwAlignment = align;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | align;
  if (lpRect) {
    // The thickness changes just when a rectangle is given; without one, as LoadState calls it,
    // the stored m_nDockSize stands.
    CRect r(lpRect);
    pBar->m_nDockSize = Horizontal(align) ? r.Height() : r.Width();
  }
  // Appended at the end, so the bar docked last lies innermost.
  m_lstDocked.AddTail(pBar);
  // An auto-hidden bar moved to another side takes its tab along.
  if (CBCGPAutoHideToolBar* strip = pBar->m_pAutoHideBar; strip && strip->GetSide() != align) {
    auto* bar = static_cast<CBCGPDockingControlBar*>(pBar);
    strip->RemoveBar(bar);
    pBar->m_pAutoHideBar = GetAutoHideBar(align, TRUE);
    if (pBar->m_pAutoHideBar) pBar->m_pAutoHideBar->AddBar(bar);
  }
  if (m_pFrame->m_hWnd) m_pFrame->RecalcLayout();
  return TRUE;
}

// The docked bars from the outside in, in docking order; the auto-hide
// strips go just outside the first pane (toolbars docked before stay
// outermost). An auto-hidden bar takes no place: slid out it lies over the
// rest at its side, inside the strips; else it shrinks to nothing.
CRect CBCGPDockManager::AdjustDockingLayout() {
  CRect free;
  // What is left after the last bar is returned to the frame for its client. In an 800 by 600
  // frame with no strips, a toolbar 30 high at the top and then a pane 200 wide at the left leave
  // (200, 30, 800, 600).
  m_pFrame->GetClientRect(&free);
  CRect inner;
  bool stripsPlaced = false;
  auto placeStrips = [&] {
    stripsPlaced = true;
    for (DWORD side : kSideOrder) {
      CBCGPAutoHideToolBar* strip = m_autoHide[SideIndex(side)];
      if (!strip || !strip->m_hWnd) continue;
      // IsEmpty collects the tabs anew, so panes shown or hidden since the last layout are
      // reflected here.
      if (strip->IsEmpty()) {
        strip->ShowWindow(SW_HIDE);
        continue;
      }
      CRect r = TakeStrip(free, side, CBCGPAutoHideToolBar::kThickness);
      strip->MoveWindow(&r);
      strip->ShowWindow(SW_SHOWNA);
      strip->Invalidate();
    }
    // Kept apart from free, which shrinks further with each docked pane: inner is the area that
    // slid-out bars cover and that SideAt measures.
    inner = free;
  };
  for (POSITION p = m_lstDocked.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstDocked.GetNext(p));
    // The strips are placed on reaching the first pane even if that pane is hidden, so their
    // position does not depend on which panes are showing.
    if (!stripsPlaced && bar->IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar))) placeStrips();
    if (!bar->m_hWnd || !(bar->GetStyle() & WS_VISIBLE)) continue;
    DWORD align = bar->m_dwAlignment;
    bool horz = Horizontal(align);
    CSize fixed = bar->CalcFixedLayout(FALSE, horz);
    // CalcFixedLayout gives both dimensions; the one across the docked side is the thickness.
    int thick = horz ? fixed.cy : fixed.cx;
    bar->m_bInLayout = TRUE;
    if (bar->m_bAutoHide) {
      // Cut from a copy of inner, so free is not reduced and the other bars do not move. A bar
      // that is not slid out gets a thickness of 0, and wndTop puts a slid-out one above its
      // neighbours.
      CRect over = inner;
      CRect r = TakeStrip(over, align, bar->m_bSlidOut ? thick : 0);
      bar->SetWindowPos(&CWnd::wndTop, r.left, r.top, r.Width(), r.Height(), SWP_NOACTIVATE);
    } else {
      CRect r = TakeStrip(free, align, thick);
      bar->MoveWindow(&r);
    }
    bar->m_bInLayout = FALSE;
    // The group's size may have changed, so its active pane has to be fitted again.
    if (bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) static_cast<CBCGPTabbedControlBar*>(bar)->ShowActiveTab();
  }
  // With no pane docked the loop never placed the strips, and inner still has to be set.
  if (!stripsPlaced) placeStrips();
  m_rectInner = inner;
  return free;
}

CBCGPDockingControlBar* CBCGPDockManager::TabTargetAt(CPoint pt, CBCGPDockingControlBar* pDragged) const {
  for (POSITION p = m_lstBars.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstBars.GetNext(p));
    // The dragged pane, invisible bars and auto-hidden ones cannot receive a tab. A pane behind
    // another tab is not ruled out here; it is its caption that has to be hit.
    if (bar == pDragged || !bar->m_hWnd || !bar->IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar)) ||
        !::IsWindowVisible(bar->m_hWnd) || bar->IsAutoHideMode())
      continue;
    auto* pane = static_cast<CBCGPDockingControlBar*>(bar);
    CRect r;
    if (pane->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) {
      // A group accepts a drop on its tab strip, a single pane on its caption. Both are worked out
      // in client coordinates and converted to the screen, where the pointer position is given.
      pane->GetClientRect(&r);
      r.top = std::max(r.top, r.bottom - CBCGPTabbedControlBar::kTabStripHeight);
    } else {
      r = pane->GetCaptionRect();
    }
    if (r.IsRectEmpty()) continue;
    pane->ClientToScreen(&r);
    if (r.PtInRect(pt)) return pane;
  }
  return nullptr;
}

DWORD CBCGPDockManager::SideAt(CPoint pt, DWORD dwAllowed) const {
  // The client area inside the auto-hide strips, as last laid out.
  CRect inner = m_rectInner;
  m_pFrame->ClientToScreen(&inner);
  CDockContext::DockSide sides[4];
  int n = 0;
  for (DWORD side : kSideOrder) {
    if (!(dwAllowed & side)) continue;
    CRect edge = inner;
    // A strip of thickness 0 yields the bare edge, so a side without bars can still be offered as
    // a target.
    CRect r = TakeStrip(edge, side, 0);
    for (POSITION p = m_lstDocked.GetHeadPosition(); p;) {
      CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstDocked.GetNext(p));
      if (!bar->m_hWnd || bar->m_dwAlignment != side || !(bar->GetStyle() & WS_VISIBLE) || bar->m_bAutoHide) continue;
      CRect b;
      bar->GetWindowRect(&b);
      // The side's rectangle grows to cover its visible docked bars. Auto-hidden ones were
      // skipped, since they take no room there.
      if (r.IsRectEmpty()) r = b;
      else r.UnionRect(&r, &b);
    }
    // Just the allowed sides are stored, so the array is packed and its indices are not those of
    // kSideOrder.
    sides[n++] = {side, r};
  }
  int i = CDockContext::SideAt(sides, n, pt);
  // Returns 0 when no side is hit, which StartDrag takes as a request to float.
  return i < 0 ? 0 : sides[i].align;
}

CBCGPAutoHideToolBar* CBCGPDockManager::GetAutoHideBar(DWORD dwSide, BOOL bCreate) {
  // A reference to the slot itself, so a strip created below is stored for later calls.
  CBCGPAutoHideToolBar*& strip = m_autoHide[SideIndex(dwSide)];
  if (!strip && bCreate && m_pFrame->m_hWnd) {
    strip = new CBCGPAutoHideToolBar;
    // Passing the side through the table reduces a value with several or no side bits to exactly
    // one side. If creation fails the slot is null again and a later call can retry.
    if (!strip->Create(this, kSideOrder[SideIndex(dwSide)])) {
      delete strip;
      strip = nullptr;
    }
  }
  return strip;
}

void CBCGPDockManager::OnAutoHideBarGone(CBCGPAutoHideToolBar* pBar) {
  // The strip is about to go, so its slot is emptied; the next auto-hidden bar on that side then
  // gets a new strip.
  for (CBCGPAutoHideToolBar*& strip : m_autoHide)
    if (strip == pBar) strip = nullptr;
}

// Auto-hide strips ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CBCGPAutoHideToolBar, CBCGPControlBar)
  ON_WM_PAINT()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CBCGPAutoHideToolBar::Create(CBCGPDockManager* pManager, DWORD dwSide) {
  m_pManager = pManager;
  m_dwSide = dwSide;
  // Created directly instead of through CreateToolkitBar, so the strip is not entered among the
  // manager's bars and is neither docked nor saved as one.
  if (!CWnd::CreateEx(0, AFX_WND_CLASS, "", WS_CHILD | WS_CLIPSIBLINGS, CRect(0, 0, 0, 0), pManager->GetFrame(), 0))
    return FALSE;
  // Set after creation succeeded, because on failure GetAutoHideBar deletes the object itself.
  m_bAutoDelete = TRUE;
  return TRUE;
}

void CBCGPAutoHideToolBar::AddBar(CBCGPDockingControlBar* pBar) {
  // Added once at most; a repeated call just refreshes the tabs.
  if (std::find(m_bars.begin(), m_bars.end(), pBar) == m_bars.end()) m_bars.push_back(pBar);
  CollectTabs();
}

void CBCGPAutoHideToolBar::RemoveBar(CBCGPDockingControlBar* pBar) {
  // A bar that is not listed is no error, so the various teardown paths may each call this.
  m_bars.erase(std::remove(m_bars.begin(), m_bars.end(), pBar), m_bars.end());
  CollectTabs();
}

void CBCGPAutoHideToolBar::CollectTabs() {
  // Each entry pairs the place that slides out with the pane its tab stands for. A group of three
  // shown panes gives three tabs with the same place; a single bar is paired with itself.
  m_tabs.clear();
  for (CBCGPDockingControlBar* place : m_bars) {
    if (!place->m_hWnd || !(place->GetStyle() & WS_VISIBLE)) continue;
    if (place->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) {
      CBCGPBaseTabWnd* tabs = static_cast<CBCGPTabbedControlBar*>(place)->GetUnderlinedWindow();
      for (int i = 0; i < tabs->GetTabsNum(); ++i)
        if (tabs->GetTabWnd(i)->GetStyle() & WS_VISIBLE)
          m_tabs.push_back({place, static_cast<CBCGPDockingControlBar*>(tabs->GetTabWnd(i))});
    } else {
      m_tabs.push_back({place, place});
    }
  }
}

BOOL CBCGPAutoHideToolBar::IsEmpty() {
  // Not a plain query: it rebuilds the tab list, and the layout relies on that to bring the strip
  // up to date.
  CollectTabs();
  return m_tabs.empty();
}

CBCGPDockingControlBar* CBCGPAutoHideToolBar::GetTabPane(int iTab) const {
  return iTab >= 0 && iTab < GetTabsNum() ? m_tabs[iTab].second : nullptr;
}

// Tabs of 80 pixels one after the other along the strip.
CRect CBCGPAutoHideToolBar::GetTabRect(int iTab) const {
  if (!m_hWnd || iTab < 0 || iTab >= GetTabsNum()) return CRect();
  CRect client;
  GetClientRect(&client);
  const int length = 80;
  // On a top or bottom strip the tab with index 2 runs from 160 to 240 along the width; on a side
  // strip the same numbers apply from top to bottom.
  if (Horizontal(m_dwSide)) return CRect(client.left + iTab * length, client.top, client.left + (iTab + 1) * length, client.bottom);
  return CRect(client.left, client.top + iTab * length, client.right, client.top + (iTab + 1) * length);
}

int CBCGPAutoHideToolBar::TabAt(CPoint point) const {
  for (int i = 0; i < GetTabsNum(); ++i)
    if (GetTabRect(i).PtInRect(point)) return i;
  return -1;
}

void CBCGPAutoHideToolBar::OnTab(int iTab, BOOL bActivate) {
  if (iTab < 0 || iTab >= GetTabsNum()) return;
  // The pair is copied, because activating a tab or sliding out can run a layout that rebuilds
  // m_tabs and would leave a reference dangling.
  auto [place, pane] = m_tabs[iTab];
  // The pane belongs to a group: its tab has to come to the front before the group slides out, or
  // another pane would show.
  if (place != pane) {
    CBCGPBaseTabWnd* tabs = static_cast<CBCGPTabbedControlBar*>(place)->GetUnderlinedWindow();
    int i = tabs->GetTabFromHwnd(pane->m_hWnd);
    if (i != tabs->GetActiveTab()) tabs->SetActiveTab(i);
  }
  place->SlideOut(bActivate);
}

// Hovering slides the bar out without taking the focus, so the timer brings it back when the
// pointer leaves; a click also gives it the focus, which holds it. TabAt returns -1 between tabs
// and OnTab ignores that.
void CBCGPAutoHideToolBar::OnMouseMove(UINT, CPoint point) { OnTab(TabAt(point), FALSE); }
void CBCGPAutoHideToolBar::OnLButtonDown(UINT, CPoint point) { OnTab(TabAt(point), TRUE); }

void CBCGPAutoHideToolBar::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, ::GetSysColor(COLOR_BTNFACE));
  HGDIOBJ oldFont = dc.SelectObject(::GetStockObject(DEFAULT_GUI_FONT));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(::GetSysColor(COLOR_BTNTEXT));
  for (int i = 0; i < GetTabsNum(); ++i) {
    CRect tab = GetTabRect(i);
    tab.DeflateRect(1, 1);
    dc.FillSolidRect(&tab, ::GetSysColor(COLOR_WINDOW));
    dc.Draw3dRect(&tab, ::GetSysColor(COLOR_BTNHIGHLIGHT), ::GetSysColor(COLOR_BTNSHADOW));
    CString label;
    m_tabs[i].second->GetWindowText(label);
    dc.DrawText(label, &tab, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  }
  dc.SelectObject(oldFont);
}

void CBCGPAutoHideToolBar::OnDestroy() {
  // The bars may outlive the strip, so their pointers to it are cleared before the manager's slot.
  // The members are emptied as well, which leaves nothing for later calls to follow.
  for (CBCGPDockingControlBar* place : m_bars) place->m_pAutoHideBar = nullptr;
  m_bars.clear();
  m_tabs.clear();
  if (m_pManager) m_pManager->OnAutoHideBarGone(this);
  m_pManager = nullptr;
  CBCGPControlBar::OnDestroy();
}

CBCGPBaseControlBar* CBCGPDockManager::FindBarByID(UINT uID) const {
  for (POSITION p = m_lstBars.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstBars.GetNext(p));
    // Groups are passed over: they are created with id 0 and rebuilt on loading, so an id names a
    // real pane or bar.
    if (bar->m_hWnd && (UINT)bar->GetDlgCtrlID() == uID && !bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar)))
      return bar;
  }
  return nullptr;
}

// Saved state: one key per bar with a control id, below <profile>\DockingBars.
namespace {
struct BarState {
  UINT id = 0;
  // These defaults stand in for values missing from the registry. An order of -1 means not in the
  // docked list, a group of 0 means no tab group, and a size of 0 leaves the bar's thickness
  // alone.
  int alignment = 0, visible = 1, autoHide = 0, size = 0, floating = 0, order = -1, group = 0, active = 0;
  CRect floatRect;
};
}  // namespace

BOOL CBCGPDockManager::SaveState(LPCSTR lpszProfileName) {
  CString base = CString(lpszProfileName) + "\\DockingBars";
  CBCGPRegistry reg(FALSE, FALSE);
  // The bars saved before that are gone lose their keys; the others are
  // written over, so that a layout that did not change leaves the registry
  // as it is.
  std::set<std::string> keep;
  for (POSITION p = m_lstBars.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstBars.GetNext(p));
    if (!bar->m_hWnd || bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar)) || bar->GetDlgCtrlID() == 0) continue;
    // Stored in lower case to match the lowered names below, since registry key names ignore case.
    // A bar with id 120 is kept as "bar-120" while its key is written as "Bar-120".
    keep.insert("bar-" + std::to_string((UINT)bar->GetDlgCtrlID()));
  }
  HKEY saved = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, base, 0, KEY_ALL_ACCESS, &saved) == ERROR_SUCCESS) {
    std::vector<CString> stale;
    char name[256];
    for (DWORD i = 0;; ++i) {
      DWORD n = sizeof name;
      // The names are collected first and deleted after the enumeration, because deleting a key
      // while counting through the subkeys would shift the indices and skip some.
      if (RegEnumKeyExA(saved, i, name, &n, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      std::string lower = name;
      for (char& c : lower) c = (char)tolower((unsigned char)c);
      if (!keep.count(lower)) stale.emplace_back(name);
    }
    RegCloseKey(saved);
    for (const CString& name : stale) reg.DeleteKey(base + "\\" + name);
  }
  for (POSITION p = m_lstBars.GetHeadPosition(); p;) {
    CBCGPBaseControlBar* bar = static_cast<CBCGPBaseControlBar*>(m_lstBars.GetNext(p));
    if (!bar->m_hWnd || bar->IsKindOf(RUNTIME_CLASS(CBCGPTabbedControlBar))) continue;
    UINT id = (UINT)bar->GetDlgCtrlID();
    if (id == 0) continue;
    // Side, size, auto-hide and floating state come from the group for a grouped pane, so the
    // members of a group save the same values for them.
    CBCGPBaseControlBar* place = bar->m_pParentTabbed ? bar->m_pParentTabbed : bar;
    BarState s;
    s.alignment = (int)place->m_dwAlignment;
    s.visible = bar->IsVisible();
    s.autoHide = place->m_bAutoHide;
    s.size = place->m_nDockSize;
    s.floating = place->m_pMiniFrame != nullptr;
    if (s.floating) place->m_pMiniFrame->GetWindowRect(&s.floatRect);
    int order = 0;
    // The position in the docked list is the saved order; a place that is not in the list keeps
    // -1.
    for (POSITION q = m_lstDocked.GetHeadPosition(); q; ++order)
      if (m_lstDocked.GetNext(q) == place) s.order = order;
    if (CBCGPTabbedControlBar* g = bar->m_pParentTabbed) {
      CBCGPBaseTabWnd* tabs = g->GetUnderlinedWindow();
      // A group has no id of its own and is named by the control id of its first tab. LoadState
      // treats the pane with that id as the leader.
      s.group = (int)tabs->GetTabID(0);
      s.active = tabs->GetActiveTab() == tabs->GetTabFromHwnd(bar->m_hWnd);
    }
    CString key;
    key.Format("%s\\Bar-%u", (LPCSTR)base, id);
    // A failure ends the save at once; the keys of bars already handled stay written.
    if (!reg.CreateKey(key)) return FALSE;
    reg.Write("Alignment", s.alignment);
    reg.Write("Visible", s.visible);
    reg.Write("AutoHide", s.autoHide);
    reg.Write("Size", s.size);
    reg.Write("Floating", s.floating);
    // Stored as the raw bytes of a RECT, which is why LoadState accepts the value just when its
    // length is sizeof(RECT).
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
    // A bar without a saved key, or without an Alignment value, is left where it is.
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
    // The buffer is released whether or not its length fitted; it starts as null, and deleting
    // null does nothing.
    delete[] data;
    saved.push_back({bar, s});
  }
  // FALSE tells the caller that nothing was restored; no bar has been moved at this point.
  if (saved.empty()) return FALSE;
  std::stable_sort(saved.begin(), saved.end(), [](const auto& a, const auto& b) {
    // Places outside the docked list, saved as -1, sort to the end. The sort is stable, so members
    // of a group, which share one order, keep their sequence from m_lstBars.
    int oa = a.second.order < 0 ? INT_MAX : a.second.order, ob = b.second.order < 0 ? INT_MAX : b.second.order;
    return oa < ob;
  });
  // With panes 101 and 102 both saved under group 101, pane 101 is the leader and is placed first;
  // 102 is attached to it in the second pass.
  auto isLeader = [](const BarState& s) { return s.group == 0 || (UINT)s.group == s.id; };
  // Places first (leaders and single bars), then the other members of groups.
  for (auto& [bar, s] : saved) {
    if (!isLeader(s)) continue;
    // Set before docking, because DockControlBar is called without a rectangle and lays the frame
    // out with the stored thickness.
    if (s.size > 0) bar->m_nDockSize = s.size;
    if (s.floating) {
      bar->FloatControlBar(s.floatRect);
    } else if (s.alignment) {
      UINT id = s.alignment & CBRS_ALIGN_TOP      ? AFX_IDW_DOCKBAR_TOP
                : s.alignment & CBRS_ALIGN_BOTTOM ? AFX_IDW_DOCKBAR_BOTTOM
                : s.alignment & CBRS_ALIGN_RIGHT  ? AFX_IDW_DOCKBAR_RIGHT
                                                  : AFX_IDW_DOCKBAR_LEFT;
      // Each call appends to the docked list, so docking in ascending order rebuilds the saved
      // sequence.
      DockControlBar(bar, id, nullptr);
    }
  }
  for (auto& [bar, s] : saved) {
    if (isLeader(s) || !bar->IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar))) continue;
    // The leader already stands in its saved place, docked or floating. The first member to attach
    // turns it into a group there, later ones join that group.
    CBCGPBaseControlBar* leader = FindBarByID((UINT)s.group);
    if (leader && leader->IsKindOf(RUNTIME_CLASS(CBCGPDockingControlBar)))
      static_cast<CBCGPDockingControlBar*>(bar)->AttachToTabWnd(static_cast<CBCGPDockingControlBar*>(leader), DM_SHOW,
                                                                FALSE);
  }
  for (auto& [bar, s] : saved) {
    // Runs after the groups are complete, since the active tab and the visibility of a group
    // depend on its members being there.
    if (CBCGPTabbedControlBar* g = bar->m_pParentTabbed) {
      if (s.size > 0) g->m_nDockSize = s.size;
      if (s.active) g->GetUnderlinedWindow()->SetActiveTab(g->GetUnderlinedWindow()->GetTabFromHwnd(bar->m_hWnd));
    }
    bar->ShowControlBar(s.visible, FALSE, FALSE);
    // Auto-hide comes last because SetAutoHideMode refuses a bar that is not docked. In a group
    // the first member switches the whole group, and the calls for the others find the state
    // already set.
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
  // The rest of the client area is handed over as the starting rectangle; the framework's bars
  // take their part of it and the window with id AFX_IDW_PANE_FIRST gets what is left.
  pFrame->RepositionBars(AFX_IDW_CONTROLBAR_FIRST, AFX_IDW_CONTROLBAR_LAST, AFX_IDW_PANE_FIRST, 0, nullptr, &rest);
}

// The application's main frame leaves its bars to the workspace as it closes.
static void SaveBarsOfClosingMainFrame(CFrameWnd* pFrame) {
  CBCGPWorkspace* ws = CBCGPWorkspace::GetInstance();
  CWinApp* app = AfxGetApp();
  // Limited to the application's main window, so that closing another frame does not overwrite the
  // saved layout.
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
  // Saved before the base class runs, because closing destroys the bars and takes them out of the
  // manager's lists. The layout is therefore written even if the base class then keeps the frame
  // open.
  SaveBarsOfClosingMainFrame(this);
  CFrameWnd::OnClose();
}
void CBCGPMDIFrameWnd::OnClose() {
  SaveBarsOfClosingMainFrame(this);
  CMDIFrameWnd::OnClose();
}
void CBCGPMDIChildWnd::OnClose() { CMDIChildWnd::OnClose(); }

// Takes the place of the framework's own layout, so the base version is not called. The toolkit
// bars reach this through AdjustDockingLayout on their dock site.
void CBCGPFrameWnd::RecalcLayout(BOOL) { RecalcToolkitLayout(this, m_dockManager); }
void CBCGPMDIFrameWnd::RecalcLayout(BOOL) { RecalcToolkitLayout(this, m_dockManager); }
void CBCGPMDIChildWnd::RecalcLayout(BOOL) { RecalcToolkitLayout(this, m_dockManager); }

static void ShowMenuOnBar(CBCGPMenuBar* bar, HMENU hMenu) {
  // A frame may have no toolkit menu bar; the menu is then handled by the framework alone.
  if (bar) bar->CreateFromMenu(hMenu);
}
BOOL CBCGPFrameWnd::OnSetMenu(HMENU hMenu) {
  CFrameWnd::OnSetMenu(hMenu);
  // The framework gets the menu first, then the menu bar is filled from the same handle.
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
  // Id and style are read back first, since SetPaneInfo replaces the three values together and
  // just the width should change.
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
  // A negative total removes the bar from the pane, while 0 or more sets it up and starts the
  // progress again at 0. The two maps are changed together, so a pane is in both or in neither.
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
  // Progress for a pane without a bar is ignored and creates no entry.
  if (!m_progressTotal.Lookup(nIndex, total)) return;
  // Kept between 0 and the total: with a total of 50, a value of 70 is stored as 50 and -5 as 0.
  m_progress[nIndex] = std::clamp(nCurr, 0L, total);
}

long CBCGPStatusBar::GetPaneProgress(int nIndex) const {
  // Lookup leaves v alone when there is no entry, so -1 means "no progress bar" and stays distinct
  // from a progress of 0.
  long v = -1;
  m_progress.Lookup(nIndex, v);
  return v;
}
