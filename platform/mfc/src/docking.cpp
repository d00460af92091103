// Docking of control bars: dock bars on the frame's sides, floating mini
// frames, and the docking context that moves a bar between them.
#include "pch.h"

// Keeps control bars docked along a frame's sides or floating in mini frames, and moves them
// between the two. A bar belongs to one dock bar at a time: its m_pDockBar and the dock bar's
// m_arrBars are changed together. CFrameWnd::EnableDocking has to create the side dock bars before
// DockControlBar can use them. CDockContext follows the mouse and then calls the frame's
// DockControlBar or FloatControlBar, which move the bar and recalculate the layout. During layout
// each dock bar cuts its strip from a rectangle that is passed along. The update pass for child
// controls is also here.
IMPLEMENT_DYNAMIC(CDockBar, CControlBar)
IMPLEMENT_DYNAMIC(CMiniDockFrameWnd, CWnd)

namespace {

// Ties a dock bar's control id to its alignment flag, so a loop over kSides can test a style and
// then look up the matching bar.
struct Side {
  UINT id;
  DWORD align;
};
// Creation order: top and bottom span the frame, left and right the rest.
const Side kSides[] = {{AFX_IDW_DOCKBAR_TOP, CBRS_ALIGN_TOP},
                       {AFX_IDW_DOCKBAR_BOTTOM, CBRS_ALIGN_BOTTOM},
                       {AFX_IDW_DOCKBAR_LEFT, CBRS_ALIGN_LEFT},
                       {AFX_IDW_DOCKBAR_RIGHT, CBRS_ALIGN_RIGHT}};

CMiniDockFrameWnd* MiniFrameOf(CDockBar* bar) {
  // A floating dock bar is created as a child of its mini frame, which is what makes the cast
  // valid. Null and side dock bars give null.
  return bar && bar->m_bFloating ? static_cast<CMiniDockFrameWnd*>(bar->GetParent()) : nullptr;
}

}  // namespace

BOOL CControlBar::IsFloating() const { return m_pDockBar && m_pDockBar->m_bFloating; }

// CDockBar ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDockBar, CControlBar)
ON_MESSAGE(WM_SIZEPARENT, &CDockBar::OnSizeParent)
ON_WM_SIZE()
END_MESSAGE_MAP()

CDockBar::CDockBar(BOOL bFloating) : m_bFloating(bFloating) {}

CDockBar::~CDockBar() {
  // The docked bars are not deleted here; clearing their back pointers keeps them from referring
  // to a destroyed dock bar.
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) static_cast<CControlBar*>(m_arrBars[i])->m_pDockBar = nullptr;
}

BOOL CDockBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  // Read before CreateBar so that the floating case below can restore the site
  // CMiniDockFrameWnd::Create assigned.
  CFrameWnd* site = m_pDockSite;
  if (!CreateBar(pParentWnd, dwStyle | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, nID)) return FALSE;
  // The dock bar of a mini frame serves the frame that made it, unlisted.
  if (m_bFloating) {
    if (m_pDockSite) m_pDockSite->RemoveControlBar(this);
    m_pDockSite = site;
  }
  return TRUE;
}

void CDockBar::DockControlBar(CControlBar* pBar, LPCRECT) {
  // Leaving the old dock bar first keeps the bar out of two arrays at once. It also clears
  // m_pDockBar, so the next line adds the bar here; docking it again in the same place adds no
  // duplicate.
  if (pBar->m_pDockBar && pBar->m_pDockBar != this) pBar->m_pDockBar->RemoveControlBar(pBar);
  if (pBar->m_pDockBar != this) m_arrBars.Add(pBar);
  pBar->m_pDockBar = this;
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  // The bar takes over the alignment of its dock bar and gains or loses the floating flag; its
  // other style bits stay.
  pBar->m_dwStyle = (pBar->m_dwStyle & ~(CBRS_ALIGN_ANY | CBRS_FLOATING)) | align | (m_bFloating ? CBRS_FLOATING : 0);
  if (pBar->GetParent() != this) pBar->SetParent(this);
}

// Only unlinks the bar. Its window remains a child of this dock bar until somebody gives it a new
// parent.
BOOL CDockBar::RemoveControlBar(CControlBar* pBar) {
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i)
    if (m_arrBars[i] == pBar) {
      m_arrBars.RemoveAt(i);
      pBar->m_pDockBar = nullptr;
      return TRUE;
    }
  return FALSE;
}

// A bar counts by its own shown state: a frame still hidden lays out the
// bars it will show.
CSize CDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CSize total(0, 0);
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    CControlBar* bar = static_cast<CControlBar*>(m_arrBars[i]);
    if (!bar->GetSafeHwnd() || !(bar->GetStyle() & WS_VISIBLE)) continue;
    CSize s = bar->CalcFixedLayout(bStretch, bHorz);
    // Takes the maximum in both directions, not a sum, because LayoutBars makes the bars share one
    // strip: 200 by 26 and 120 by 30 give 200 by 30.
    total.cx = std::max(total.cx, s.cx);
    total.cy = std::max(total.cy, s.cy);
  }
  return total;
}

void CDockBar::LayoutBars() {
  CRect rc;
  GetClientRect(&rc);
  std::vector<CControlBar*> shown;
  for (INT_PTR i = 0; i < m_arrBars.GetSize(); ++i) {
    CControlBar* bar = static_cast<CControlBar*>(m_arrBars[i]);
    if (bar->GetSafeHwnd() && (bar->GetStyle() & WS_VISIBLE)) shown.push_back(bar);
  }
  // Also protects the division below from a count of zero.
  if (shown.empty()) return;
  bool horz = (m_dwStyle & CBRS_ORIENT_HORZ) != 0;
  int length = horz ? rc.Width() : rc.Height();
  int each = length / (int)shown.size();
  for (size_t k = 0; k < shown.size(); ++k) {
    // The last bar takes what the integer division leaves over: a length of 100 for three bars
    // gives 0 to 33, 33 to 66 and 66 to 100.
    int start = (int)k * each, end = k + 1 == shown.size() ? length : start + each;
    // In a mini frame each shown bar fills the whole client area.
    if (m_bFloating) shown[k]->MoveWindow(&rc);
    else if (horz) shown[k]->MoveWindow(start, 0, end - start, rc.Height());
    else shown[k]->MoveWindow(0, start, rc.Width(), end - start);
  }
}

// Takes a strip of the frame's free area on its side, as thick as its thickest bar.
LRESULT CDockBar::OnSizeParent(WPARAM, LPARAM lParam) {
  // The structure is shared by the windows being laid out. Each one takes its part from rect and
  // leaves the rest to the next, so the creation order in kSides decides who gets the corners.
  AFX_SIZEPARENTPARAMS* layout = reinterpret_cast<AFX_SIZEPARENTPARAMS*>(lParam);
  DWORD align = m_dwStyle & CBRS_ALIGN_ANY;
  bool horz = (align & CBRS_ORIENT_HORZ) != 0;
  CSize size = CalcFixedLayout(layout->bStretch, horz);
  CRect free(layout->rect), r = free;
  int thick = horz ? size.cy : size.cx;
  if (align & CBRS_ALIGN_TOP) {
    // The strip is limited to the space that is left. With free space from 0 to 400 and a
    // thickness of 30, the bar takes 0 to 30 and rect.top becomes 30. Without shown bars the
    // thickness is 0 and nothing is taken.
    r.bottom = std::min(free.bottom, free.top + thick);
    layout->rect.top = r.bottom;
  } else if (align & CBRS_ALIGN_BOTTOM) {
    r.top = std::max(free.top, free.bottom - thick);
    layout->rect.bottom = r.top;
  } else if (align & CBRS_ALIGN_LEFT) {
    r.right = std::min(free.right, free.left + thick);
    layout->rect.left = r.right;
  } else {
    r.left = std::max(free.left, free.right - thick);
    layout->rect.right = r.left;
  }
  // A null hDWP asks for measurement only: the rectangle still shrinks, but no window moves.
  if (layout->hDWP) {
    MoveWindow(r.left, r.top, r.Width(), r.Height(), TRUE);
    // Needed besides OnSize, because moving to an unchanged size sends no WM_SIZE although bars
    // may have been added, shown or hidden.
    LayoutBars();
  }
  return 0;
}

void CDockBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  LayoutBars();
}

// CMiniDockFrameWnd --------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMiniDockFrameWnd, CWnd)
ON_WM_SIZE()
ON_WM_CLOSE()
END_MESSAGE_MAP()

CMiniDockFrameWnd::CMiniDockFrameWnd() : m_wndDockBar(TRUE) {}

CMiniDockFrameWnd::~CMiniDockFrameWnd() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CMiniDockFrameWnd::Create(CWnd* pParent, DWORD dwBarStyle) {
  DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | MFS_4THICKFRAME | MFS_MOVEFRAME;
  if (!CreateEx(WS_EX_TOOLWINDOW, AFX_WND_CLASS, "", style, 0, 0, 100, 100, pParent->GetSafeHwnd(), nullptr))
    return FALSE;
  // Must come before the dock bar's Create, which reads m_pDockSite on entry. pParent can't be
  // null here.
  m_wndDockBar.m_pDockSite = pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? static_cast<CFrameWnd*>(pParent) : nullptr;
  return m_wndDockBar.Create(this, (dwBarStyle & CBRS_ALIGN_ANY) | CBRS_FLOATING, AFX_IDW_DOCKBAR_FLOAT);
}

void CMiniDockFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // WM_SIZE can arrive while the mini frame is being created, before the dock bar has a window.
  if (m_wndDockBar.GetSafeHwnd()) m_wndDockBar.MoveWindow(0, 0, cx, cy);
}

// Closing the mini frame hides its bars instead.
void CMiniDockFrameWnd::OnClose() {
  // The bars stay linked to this mini frame, and the base handler, which would destroy the window,
  // isn't called.
  for (INT_PTR i = 0; i < m_wndDockBar.m_arrBars.GetSize(); ++i)
    static_cast<CControlBar*>(m_wndDockBar.m_arrBars[i])->ShowWindow(SW_HIDE);
  ShowWindow(SW_HIDE);
}

// CDockContext -----------------------------------------------------------------------------------

CDockContext::CDockContext(CControlBar* pBar) : m_pBar(pBar), m_pDockSite(pBar->m_pDockSite) {}

// Returns the index of the first side whose catch area holds the point, so earlier entries win
// where areas overlap, or -1 if none does.
int CDockContext::SideAt(const DockSide* sides, int count, CPoint pt) {
  for (int i = 0; i < count; ++i) {
    CRect r = sides[i].rect;
    switch (sides[i].align) {
      // A dock bar without shown bars has no thickness and could never be hit, so its rectangle is
      // widened inwards to at least kCatch. A left bar with both edges at x 100 catches from 100
      // up to 100 + kCatch.
      case CBRS_ALIGN_LEFT: r.right = std::max(r.right, r.left + kCatch); break;
      case CBRS_ALIGN_RIGHT: r.left = std::min(r.left, r.right - kCatch); break;
      case CBRS_ALIGN_TOP: r.bottom = std::max(r.bottom, r.top + kCatch); break;
      case CBRS_ALIGN_BOTTOM: r.top = std::min(r.top, r.bottom - kCatch); break;
    }
    if (r.PtInRect(pt)) return i;
  }
  return -1;
}

BOOL CDockContext::TrackDrag(HWND hWnd, CPoint& ptLast) {
  ::SetCapture(hWnd);
  bool dropped = false;
  // Losing the capture to another window ends the drag as a cancel.
  while (!dropped && ::GetCapture() == hWnd) {
    MSG msg;
    if (!::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    // The quit message is posted again so that the outer message loop sees it too.
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    if (msg.message == WM_MOUSEMOVE || msg.message == WM_LBUTTONUP) {
      ptLast = msg.pt;
      dropped = msg.message == WM_LBUTTONUP;
    } else if (msg.message == WM_RBUTTONDOWN || (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE)) {
      break;
    } else if (msg.message != WM_KEYDOWN && msg.message != WM_KEYUP) {
      ::DispatchMessage(&msg);
    }
  }
  if (::GetCapture() == hWnd) ::ReleaseCapture();
  // Messages dispatched during the drag may have destroyed the window, so a drop counts only if it
  // still exists.
  return dropped && ::IsWindow(hWnd);
}

namespace {

// The dock bar of the frame whose catch area holds the pointer, for a bar of
// that dock style; null when none does.
CDockBar* DockBarUnder(CFrameWnd* site, DWORD dockStyle, CPoint pt) {
  CDockContext::DockSide sides[4];
  CDockBar* bars[4];
  int n = 0;
  for (const Side& s : kSides) {
    // A side qualifies only if the bar's dock style and the frame's dock style both allow it.
    if (!(dockStyle & site->m_dwDockStyle & s.align)) continue;
    CDockBar* dock = DYNAMIC_DOWNCAST(CDockBar, site->GetControlBar(s.id));
    if (!dock || !dock->GetSafeHwnd()) continue;
    // sides and bars are filled in step, so the index from SideAt also selects the dock bar, even
    // when some sides were skipped.
    sides[n].align = s.align;
    dock->GetWindowRect(&sides[n].rect);
    bars[n++] = dock;
  }
  int i = CDockContext::SideAt(sides, n, pt);
  return i < 0 ? nullptr : bars[i];
}

}  // namespace

void CDockContext::StartDrag(CPoint pt) {
  CFrameWnd* site = m_pBar->m_pDockSite ? m_pBar->m_pDockSite : m_pDockSite;
  HWND bar = m_pBar->GetSafeHwnd();
  if (!site || !bar) return;
  m_ptLast = pt;
  CRect start;
  // For a floating bar the mini frame is what moves, so its rectangle is the starting point.
  if (CMiniDockFrameWnd* mini = MiniFrameOf(m_pBar->m_pDockBar)) mini->GetWindowRect(&start);
  else m_pBar->GetWindowRect(&start);
  m_rectDragHorz = m_rectDragVert = start;

  m_bDragging = TRUE;
  BOOL dropped = TrackDrag(bar, m_ptLast);
  m_bDragging = FALSE;
  // A cancelled drag leaves the bar where it was.
  if (!dropped) return;

  CRect moved = start;
  // Shifts the starting rectangle by the pointer's travel: from (100, 50) to (130, 90) is 30 right
  // and 40 down.
  moved.OffsetRect(m_ptLast.x - pt.x, m_ptLast.y - pt.y);
  m_rectDragHorz = m_rectDragVert = moved;
  // Holding Ctrl at the drop skips the search for a dock bar, so the bar floats even over a side.
  CDockBar* target = ::GetKeyState(VK_CONTROL) < 0 ? nullptr : DockBarUnder(site, m_pBar->m_dwDockStyle, m_ptLast);
  // The side has to be noted before the move, which replaces m_pDockBar. ToggleDocking returns the
  // bar to it.
  if (!m_pBar->IsFloating() && m_pBar->m_pDockBar) m_uMRUDockID = (UINT)m_pBar->m_pDockBar->GetDlgCtrlID();
  if (target) site->DockControlBar(m_pBar, (UINT)target->GetDlgCtrlID(), &moved);
  else site->FloatControlBar(m_pBar, moved.TopLeft(), CBRS_ALIGN_TOP);
}

void CDockContext::ToggleDocking() {
  CFrameWnd* site = m_pBar->m_pDockSite ? m_pBar->m_pDockSite : m_pDockSite;
  if (!site) return;
  if (m_pBar->IsFloating()) {
    // An id of 0 makes DockControlBar choose the side itself.
    site->DockControlBar(m_pBar, m_uMRUDockID);
    return;
  }
  if (m_pBar->m_pDockBar) m_uMRUDockID = (UINT)m_pBar->m_pDockBar->GetDlgCtrlID();
  CRect r;
  m_pBar->GetWindowRect(&r);
  site->FloatControlBar(m_pBar, r.TopLeft(), CBRS_ALIGN_TOP);
}

// CFrameWnd docking --------------------------------------------------------------------------------

void CFrameWnd::EnableDocking(DWORD dwDockStyle) {
  // Styles add up over several calls, and a side that already has a dock bar is skipped below.
  m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY;
  for (const Side& s : kSides) {
    if (!(dwDockStyle & s.align) || GetControlBar(s.id)) continue;
    CDockBar* bar = new CDockBar;
    // The frame keeps no pointer to delete, so the object frees itself together with its window.
    bar->m_bAutoDelete = TRUE;
    if (!bar->Create(this, s.align, s.id)) delete bar;
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, LPCRECT lpRect) {
  if (!pBar || !pBar->GetSafeHwnd()) return;
  if (!nDockBarID) {
    // The side the bar is aligned to, else the first side both allow.
    DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle;
    // The bar's current alignment is preferred. The second loop acts only if that gave no id, and
    // takes the first side in kSides that both allow.
    for (const Side& s : kSides)
      if ((allowed & s.align) && (pBar->m_dwStyle & s.align)) nDockBarID = s.id;
    for (const Side& s : kSides)
      if (!nDockBarID && (allowed & s.align)) nDockBarID = s.id;
  }
  CDockBar* dock = DYNAMIC_DOWNCAST(CDockBar, GetControlBar(nDockBarID));
  // A side that was never enabled has no dock bar, and the bar then stays where it is.
  if (!dock) return;
  // Saved now, because docking overwrites m_pDockBar and the old mini frame would be out of reach.
  CDockBar* old = pBar->m_pDockBar;
  dock->DockControlBar(pBar, lpRect);
  // An emptied mini frame is removed only after the bar has its new parent; otherwise the bar's
  // window would be destroyed with it. The old dock bar is a member of the mini frame, so old is
  // invalid after the delete.
  if (CMiniDockFrameWnd* mini = MiniFrameOf(old); mini && old->GetDockedCount() == 0) {
    mini->DestroyWindow();
    delete mini;
  }
  RecalcLayout();
}

void CFrameWnd::FloatControlBar(CControlBar* pBar, CPoint point, DWORD dwStyle) {
  if (!pBar || !pBar->GetSafeHwnd()) return;
  CDockBar* old = pBar->m_pDockBar;
  // A bar that already floats is only moved; dwStyle has no effect then.
  if (CMiniDockFrameWnd* mini = MiniFrameOf(old)) {
    mini->SetWindowPos(nullptr, point.x, point.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return;
  }
  CMiniDockFrameWnd* mini = new CMiniDockFrameWnd;
  if (!mini->Create(this, dwStyle)) {
    delete mini;
    return;
  }
  mini->m_wndDockBar.DockControlBar(pBar);
  CSize size = pBar->CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH);
  // Starts as the bar's own size and is then enlarged by the border and caption. Only the
  // resulting width and height are used, so the mini frame's outer corner lands exactly on point.
  CRect frame(point, size);
  ::AdjustWindowRectEx(&frame, mini->GetStyle(), FALSE, mini->GetExStyle());
  mini->SetWindowPos(nullptr, point.x, point.y, frame.Width(), frame.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  // Shows the mini frame without activating it, so the focus stays where it was.
  mini->ShowWindow(SW_SHOWNA);
  RecalcLayout();
}

// Update pass of child controls ---------------------------------------------------------------------

BOOL CWnd::UpdateDialogControls(CCmdTarget* pTarget, BOOL bDisableIfNoHndler) {
  CCmdUI state;
  // Visits direct children only; controls nested inside a child are not updated by this pass.
  for (HWND h = ::GetWindow(m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
    state.m_nID = (UINT)::GetDlgCtrlID(h);
    state.m_pOther = CWnd::FromHandle(h);
    // Only push buttons go grey for want of a handler.
    BOOL disable = bDisableIfNoHndler;
    if (disable) {
      UINT code = (UINT)::SendMessage(h, WM_GETDLGCODE, 0, 0);
      // The low four bits of a button's style hold its type, which separates push buttons from
      // check boxes and radio buttons.
      UINT style = (UINT)(::GetWindowLongPtr(h, GWL_STYLE) & 0x0F);
      if (!(code & DLGC_BUTTON) || (style != BS_PUSHBUTTON && style != BS_DEFPUSHBUTTON)) disable = FALSE;
    }
    state.DoUpdate(pTarget, disable);
  }
  return TRUE;
}
