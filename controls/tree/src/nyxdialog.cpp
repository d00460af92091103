// The classic bar: docked at a frame edge with a sizing edge, a gripper and
// two caption buttons, or floating; and the side tab that replaces it.
#include "nyxdialog.h"

#include <treecontainers.h>

#include <algorithm>

// Implements a control bar that paints and hit-tests its own frame, can be resized by dragging one
// edge, and can give way to a narrow tab bar. A position change finds the dock bar id, which makes
// OnNcCalcSize cut the borders and the sizing strip for that side; the other rectangles follow
// from the orientation. OnNcHitTest turns these rectangles into hit codes, on which the cursor and
// mouse handlers act. A finished drag changes a stored size, and the layout methods hand it to the
// frame. The side bar reuses this with its own child dialog, and both bars are exchanged through
// the tree's SwitchDlgBars.
BEGIN_MESSAGE_MAP(CNyxDialog, CControlBar)
ON_WM_NCCALCSIZE()
ON_WM_NCPAINT()
ON_WM_NCHITTEST()
ON_WM_SETCURSOR()
ON_WM_NCLBUTTONDOWN()
ON_WM_NCLBUTTONDBLCLK()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_CAPTURECHANGED()
ON_WM_WINDOWPOSCHANGED()
ON_WM_SIZE()
END_MESSAGE_MAP()

namespace {

// The bar's window class: double clicks, the arrow, the face colour.
LPCSTR BarClass() {
  // The brush is static because the window class goes on using it for the background.
  static HBRUSH face = ::CreateSolidBrush(::GetSysColor(COLOR_BTNFACE));
  static LPCSTR name = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), face);
  return name;
}

CControlBar* DockBarOf(CFrameWnd* site, UINT id) { return site ? site->GetControlBar(id) : nullptr; }

}  // namespace

CNyxDialog::CNyxDialog()
    : m_clrHighlight(::GetSysColor(COLOR_BTNHIGHLIGHT)), m_clrShadow(::GetSysColor(COLOR_BTNSHADOW)) {}

CNyxDialog::CNyxDialog(CNyxTree* pTree) : CNyxDialog() {
  m_pTree = pTree;
  m_page.SetTree(pTree);
}

CNyxDialog::~CNyxDialog() {
  // The window must go while the page member still exists. The map test skips a handle that is no
  // longer attached to this object.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CNyxDialog::CreateBarWindow(CFrameWnd* pParent, LPCSTR title, DWORD style) {
  // The bar is created hidden and shown after its title is set, without being activated.
  if (!CreateBar(pParent, style & ~WS_VISIBLE, 0, BarClass())) return FALSE;
  SetWindowText(title ? title : "");
  if (style & WS_VISIBLE) ShowWindow(SW_SHOWNA);
  return TRUE;
}

BOOL CNyxDialog::Create(CFrameWnd* pParent, LPCSTR title, DWORD style) {
  if (!CreateBarWindow(pParent, title, style)) return FALSE;
  // If the page cannot be created, the bar still exists and m_pChild stays unset, so
  // OnWindowPosChanged leaves the layout alone.
  if (m_page.Create(IDD_TREE_PAGE, this)) {
    m_pChild = &m_page;
    CRect r;
    m_page.GetWindowRect(&r);
    m_sizeFloat = CSize(r.Width(), r.Height());
    // The extra 10 pixels are the borders that OnNcCalcSize takes across the docked side, 4 plus
    // 6. A page of 200 by 300 gives 200 by 310 for horizontal and 210 by 300 for vertical docking.
    m_sizeHorz = CSize(r.Width(), r.Height() + 10);
    m_sizeVert = CSize(r.Width() + 10, r.Height());
    m_page.ShowWindow(SW_SHOW);
  }
  return TRUE;
}

void CNyxDialog::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  UpdateDialogControls(pTarget, bDisableIfNoHndler);
}

// Layout --------------------------------------------------------------------------------

CSize CNyxDialog::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  if (Floating()) return m_sizeFloat;
  // The length defaults to a huge value that fills the row. Unstretched, it comes from the dock
  // bars plus 4, so a top bar 800 wide gives 804.
  CSize size(32767, 32767);
  if (!bStretch) {
    CRect r;
    if (CControlBar* top = DockBarOf(m_pDockSite, AFX_IDW_DOCKBAR_TOP)) {
      top->GetWindowRect(&r);
      size.cx = r.Width() + 4;
    }
    if (CControlBar* left = DockBarOf(m_pDockSite, AFX_IDW_DOCKBAR_LEFT)) {
      left->GetWindowRect(&r);
      size.cy = r.Height() + 4;
    }
  }
  // The thickness comes from the size the user last dragged for this orientation, whatever the
  // length became.
  if (bHorz) size.cy = m_sizeHorz.cy;
  else size.cx = m_sizeVert.cx;
  return size;
}

CSize CNyxDialog::CalcDynamicLayout(int nLength, DWORD nMode) {
  // A floating bar sits in a dock bar, and that in the mini frame, hence the two parent steps.
  CWnd* mini = Floating() && GetParent() ? GetParent()->GetParent() : nullptr;
  // This style stops a mini frame from being resized, so it is removed to let the user size the
  // floating bar.
  if (mini) mini->ModifyStyle(MFS_4THICKFRAME, 0);
  if (nMode & (LM_HORZDOCK | LM_VERTDOCK)) {
    // SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE again, so the borders suit the docked
    // state before the frame is laid out and the base class asks for the size.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if (m_pDockSite) m_pDockSite->RecalcLayout();
    return CControlBar::CalcDynamicLayout(nLength, nMode);
  }
  if (nMode & LM_MRUWIDTH) return m_sizeFloat;
  if (nMode & LM_COMMIT) {
    // The committed length is a width; the height was already stored while the user dragged.
    m_sizeFloat.cx = nLength;
    return CSize(nLength, m_sizeFloat.cy);
  }
  int cap = ::GetSystemMetrics(SM_CYSMCAPTION);
  int hit = m_pDockContext ? m_pDockContext->m_nHitTest : 0;
  // A corner changes width and height together, but nLength carries one value, so the rectangle is
  // worked out from the cursor and the mini frame.
  if (Floating() && mini && (hit == HTTOPLEFT || hit == HTTOPRIGHT || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT)) {
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect frame;
    mini->GetWindowRect(&frame);
    CRect drag;
    switch (hit) {
      case HTTOPLEFT:
        drag.top = std::min(cursor.y, frame.bottom - 30);
        // The small caption and a 4-pixel border are taken off to get the bar's size from the
        // frame's. With the frame ending at (600, 500), a caption of 20 and the cursor at (300,
        // 200), the bar becomes 296 by 276.
        drag.bottom = frame.bottom - cap - 4;
        drag.left = std::min(cursor.x, frame.right - 30);
        drag.right = frame.right - 4;
        break;
      case HTTOPRIGHT:
        drag.top = std::min(cursor.y, frame.bottom - 30);
        drag.bottom = frame.bottom - cap - 4;
        drag.left = frame.left;
        drag.right = std::max(cursor.x, frame.left + 30);
        break;
      case HTBOTTOMLEFT:
        drag.top = frame.top;
        drag.right = frame.right - 4;
        drag.left = std::min(cursor.x, frame.right - 30);
        drag.bottom = std::max(cursor.y - cap, frame.top);
        break;
      default:
        drag.left = frame.left;
        drag.top = frame.top;
        drag.bottom = std::max(cursor.y - cap, frame.top);
        drag.right = std::max(cursor.x, frame.left);
        break;
    }
    // The dock context must get the same rectangle, or its drag outline would not match the size
    // returned here.
    m_pDockContext->m_rectFrameDragHorz = drag;
    m_sizeFloat = CSize(drag.Width(), drag.Height());
    return m_sizeFloat;
  }
  if (nMode & LM_LENGTHY) {
    // With LM_LENGTHY the length is a height. The minimum of 30 includes the caption, so the
    // caption is subtracted.
    m_sizeFloat.cy = std::max(nLength, 30 - cap);
    return m_sizeFloat;
  }
  // A width drag is not stored yet; that happens with LM_COMMIT.
  return CSize(std::max(nLength, 30), m_sizeFloat.cy);
}

// Non-client area -------------------------------------------------------------------------------

void CNyxDialog::OnNcCalcSize(BOOL, NCCALCSIZE_PARAMS* lpncsp) {
  // On entry this is the whole window rectangle; what remains of it on return becomes the client
  // area.
  RECT& rc = lpncsp->rgrc[0];
  int w = rc.right - rc.left, h = rc.bottom - rc.top;
  m_rectSizing.SetRect(0, 0, w, h);
  DWORD style = m_dwStyle | CBRS_BORDER_ANY;
  switch (m_nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP:
      // The sizing strip lies on the side facing the middle of the frame, and the 20-pixel margin
      // makes room for the gripper. Docked at the top, a bar of 400 by 100 keeps a client area of
      // 376 by 90 and a strip from 94 to 100.
      m_rectSizing.top = h - 6;
      rc.left += 20, rc.top += 4, rc.right -= 4, rc.bottom -= 6;
      // Dropping the border on the sizing side also leaves a mark: OnWindowPosChanged takes an
      // incomplete border set as a sign that the docked frame is in place.
      style &= ~CBRS_BORDER_BOTTOM;
      break;
    case AFX_IDW_DOCKBAR_LEFT:
      m_rectSizing.left = w - 6;
      rc.left += 4, rc.top += 20, rc.right -= 6, rc.bottom -= 4;
      style &= ~CBRS_BORDER_RIGHT;
      break;
    case AFX_IDW_DOCKBAR_RIGHT:
      m_rectSizing.right = 6;
      rc.left += 6, rc.top += 20, rc.right -= 4, rc.bottom -= 4;
      style &= ~CBRS_BORDER_LEFT;
      break;
    case AFX_IDW_DOCKBAR_BOTTOM:
      m_rectSizing.bottom = 6;
      rc.left += 20, rc.top += 6, rc.right -= 4, rc.bottom -= 4;
      style &= ~CBRS_BORDER_TOP;
      break;
    default:
      // Outside the four known dock bars there is no sizing edge and the style stays as it was.
      m_rectSizing.SetRectEmpty();
      style = m_dwStyle;
      break;
  }
  // A bar smaller than its margins must not end up with a negative client area.
  if (rc.right < rc.left) rc.right = rc.left;
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  SetBarStyle(style);
  LayoutNonClient();
}

void CNyxDialog::LayoutNonClient() {
  // Empty rectangles contain no point, so clearing them first switches off the buttons and the
  // gripper for a floating bar.
  m_rectGripper.SetRectEmpty();
  m_rectCollapseBtn.SetRectEmpty();
  m_rectFloatBtn.SetRectEmpty();
  if (Floating() || !m_hWnd) return;
  CRect wr;
  GetWindowRect(&wr);
  int w = wr.Width(), h = wr.Height();
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    // On a horizontal bar the buttons are stacked in the left margin, at 10 to 22 and 23 to 35,
    // with the gripper from 40 down.
    m_rectGripper.SetRect(0, 40, 20, h);
    m_rectCollapseBtn.SetRect(7, 10, 19, 22);
    m_rectFloatBtn = m_rectCollapseBtn;
    m_rectFloatBtn.OffsetRect(0, 13);
  } else {
    // On a vertical bar they lie in the top margin. At a width of 200 the gripper spans 0 to 160,
    // the float button 166 to 177 and the collapse button 179 to 190.
    m_rectGripper.SetRect(0, 0, w - 40, 20);
    m_rectCollapseBtn.SetRect(w - 21, 7, w - 10, 18);
    m_rectFloatBtn = m_rectCollapseBtn;
    m_rectFloatBtn.OffsetRect(-13, 0);
  }
}

void CNyxDialog::OnNcPaint() {
  Default();
  CWindowDC dc(this);
  CRect wr;
  GetWindowRect(&wr);
  // A window DC has its origin at the window's corner, so screen rectangles are shifted to start
  // there.
  wr.OffsetRect(-wr.left, -wr.top);
  // The non-client area in the face colour, then the sizing edge and the gripper.
  CRect client;
  GetClientRect(&client);
  ClientToScreen(&client);
  CRect win;
  GetWindowRect(&win);
  client.OffsetRect(-win.left, -win.top);
  // Without this clip the fill below would paint over the page.
  dc.ExcludeClipRect(client.left, client.top, client.right, client.bottom);
  dc.FillSolidRect(&wr, ::GetSysColor(COLOR_BTNFACE));
  if (!m_rectSizing.IsRectEmpty()) dc.Draw3dRect(&m_rectSizing, m_clrHighlight, m_clrShadow);
  NcPaintGripper(&dc);
}

void CNyxDialog::NcPaintGripper(CDC* pDC) {
  if (m_dwStyle & CBRS_FLOATING) return;
  // The layout is settled first, because the button and gripper rectangles are derived from the
  // window's current size.
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  LayoutNonClient();
  CRect wr;
  GetWindowRect(&wr);
  int w = wr.Width(), h = wr.Height();
  CRect collapse = m_rectCollapseBtn, floatBtn = m_rectFloatBtn;
  pDC->DrawFrameControl(&collapse, DFC_CAPTION, DFCS_CAPTIONMIN);
  pDC->DrawFrameControl(&floatBtn, DFC_CAPTION, DFCS_CAPTIONMAX);
  if (m_dwStyle & CBRS_ORIENT_HORZ) {
    pDC->Draw3dRect(CRect(10, 38, 13, h - 10), m_clrHighlight, m_clrShadow);
    pDC->Draw3dRect(CRect(14, 38, 17, h - 10), m_clrHighlight, m_clrShadow);
  } else {
    pDC->Draw3dRect(CRect(10, 10, w - 38, 13), m_clrHighlight, m_clrShadow);
    pDC->Draw3dRect(CRect(10, 14, w - 38, 17), m_clrHighlight, m_clrShadow);
  }
}

LRESULT CNyxDialog::OnNcHitTest(CPoint point) {
  if (Floating()) return CControlBar::OnNcHitTest(point);
  CRect wr;
  GetWindowRect(&wr);
  // The stored rectangles are relative to the window, while the message gives a screen point.
  CPoint p(point.x - wr.left, point.y - wr.top);
  // The system codes stand for the bar's own parts: HTSYSMENU is the collapse button and
  // HTMINBUTTON the float button. The order matters where parts overlap: docked on the right, the
  // gripper wins over the upper end of the sizing strip.
  if (m_rectCollapseBtn.PtInRect(p)) return HTSYSMENU;
  if (m_rectFloatBtn.PtInRect(p)) return HTMINBUTTON;
  if (m_rectGripper.PtInRect(p)) return HTCAPTION;
  if (m_rectSizing.PtInRect(p)) return HTSIZE;
  return CControlBar::OnNcHitTest(point);
}

BOOL CNyxDialog::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (!m_bTracking && nHitTest == HTSIZE) {
    // Bars at the top and bottom are resized in height, the others in width.
    bool horz = m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
    ::SetCursor(::LoadCursor(nullptr, horz ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
  }
  return CControlBar::OnSetCursor(pWnd, nHitTest, message);
}

// Mouse ------------------------------------------------------------------------------------------

void CNyxDialog::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (m_bTracking) return;
  if (!Floating()) {
    switch (nHitTest) {
      case HTSYSMENU:
        if (IsWindowVisible()) {
          // The selected tab goes along to the switch, or 0 while the tab strip has no window.
          if (m_pTree) m_pTree->SwitchDlgBars(m_page.GetTabStrip().GetSafeHwnd() ? m_page.GetTabStrip().GetCurSel() : 0);
        } else if (m_pDockSite) {
          m_pDockSite->ShowControlBar(this, FALSE, FALSE);
        }
        return;
      case HTMINBUTTON:
        if (m_pDockContext) m_pDockContext->ToggleDocking();
        return;
      case HTCAPTION:
        // StartDrag works in screen coordinates, which a non-client message already carries;
        // OnLButtonDown has to convert its point.
        if (m_pDockBar && m_pDockContext) m_pDockContext->StartDrag(point);
        return;
      case HTSIZE: StartTracking(); return;
    }
  }
  CControlBar::OnNcLButtonDown(nHitTest, point);
}

void CNyxDialog::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
  // Floating is not tested here, so the same double click docks a floating bar and floats a docked
  // one.
  if (nHitTest == HTCAPTION && m_pDockBar && m_pDockContext) {
    m_pDockContext->ToggleDocking();
    return;
  }
  CControlBar::OnNcLButtonDblClk(nHitTest, point);
}

void CNyxDialog::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_pDockBar && m_pDockContext) {
    ClientToScreen(&point);
    m_pDockContext->StartDrag(point);
    return;
  }
  CControlBar::OnLButtonDown(nFlags, point);
}

void CNyxDialog::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pDockBar && m_pDockContext) {
    m_pDockContext->ToggleDocking();
    return;
  }
  CControlBar::OnLButtonDblClk(nFlags, point);
}

// Resizing by the sizing edge ------------------------------------------------------------------------

void CNyxDialog::StartTracking() {
  // Capture keeps the mouse messages coming once the cursor leaves the 6-pixel strip.
  SetCapture();
  // Pending painting is finished now; done later it would wipe parts of the inverted tracker, and
  // the erasing pass would leave marks.
  RedrawWindow(nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  m_ptStartCenter = m_rectSizing.CenterPoint();
  m_rectTracker = m_rectSizing;
  // The tracker stops above the 4-pixel bottom border that these two sides have.
  if (m_nDockBarID == AFX_IDW_DOCKBAR_LEFT || m_nDockBarID == AFX_IDW_DOCKBAR_RIGHT) m_rectTracker.bottom -= 4;
  // The flag must be set before the call below, since DrawTracker does nothing without it.
  m_bTracking = TRUE;
  DrawTracker();
}

void CNyxDialog::StopTracking() {
  // Erasing needs the flag still set, while releasing the capture needs it cleared, or
  // OnCaptureChanged would invert the tracker once more.
  DrawTracker();
  m_bTracking = FALSE;
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
}

// Inverts the tracker on the docking site with the halftone pattern; twice erases.
void CNyxDialog::DrawTracker() {
  if (!m_bTracking || !m_pDockSite) return;
  CRect r = m_rectTracker;
  CRect wr, site;
  GetWindowRect(&wr);
  m_pDockSite->GetWindowRect(&site);
  // The tracker is kept relative to this bar but drawn on the docking site, so the distance
  // between the two windows is added.
  r.OffsetRect(wr.left - site.left, wr.top - site.top);
  r.DeflateRect(1, 1);
  // Alternating bits give a checkerboard, so half of the pixels are inverted.
  static const WORD pattern[8] = {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
  HBITMAP bits = ::CreateBitmap(8, 8, 1, 1, pattern);
  HBRUSH halftone = ::CreatePatternBrush(bits);
  // DCX_LOCKWINDOWUPDATE allows drawing even while updates of the site are locked.
  HDC dc = ::GetDCEx(m_pDockSite->m_hWnd, nullptr, DCX_WINDOW | DCX_CACHE | DCX_LOCKWINDOWUPDATE);
  HGDIOBJ old = ::SelectObject(dc, halftone);
  ::PatBlt(dc, r.left, r.top, r.Width(), r.Height(), PATINVERT);
  ::SelectObject(dc, old);
  ::ReleaseDC(m_pDockSite->m_hWnd, dc);
  ::DeleteObject(halftone);
  ::DeleteObject(bits);
}

void CNyxDialog::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_bTracking || Floating()) {
    CControlBar::OnMouseMove(nFlags, point);
    return;
  }
  // The point in window coordinates, like the tracker.
  CRect wr, client;
  GetWindowRect(&wr);
  GetClientRect(&client);
  ClientToScreen(&client);
  point.Offset(client.left - wr.left, client.top - wr.top);
  CPoint centre = m_rectTracker.CenterPoint();
  bool horz = m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
  // Movement along the bar is ignored. With the tracker's centre at y 97 and the mouse at y 120, a
  // top bar's tracker moves down by 23.
  int delta = horz ? point.y - centre.y : point.x - centre.x;
  if (!delta) return;
  // The first call erases at the old place, so the rectangle may change only between the two
  // calls.
  DrawTracker();
  if (horz) m_rectTracker.OffsetRect(0, delta);
  else m_rectTracker.OffsetRect(delta, 0);
  DrawTracker();
}

void CNyxDialog::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bTracking) {
    CControlBar::OnLButtonUp(nFlags, point);
    return;
  }
  StopTracking();
  bool horz = m_nDockBarID == AFX_IDW_DOCKBAR_TOP || m_nDockBarID == AFX_IDW_DOCKBAR_BOTTOM;
  CRect site;
  if (m_pDockSite) m_pDockSite->GetWindowRect(&site);
  int size = horz ? m_sizeHorz.cy : m_sizeVert.cx;
  // The upper limit is the present thickness plus the site's extent; at 120 on a site 600 high it
  // is 720.
  int limit = size + (horz ? site.Height() : site.Width());
  CSize moved = m_rectTracker.CenterPoint() - m_ptStartCenter;
  int grown = size;
  switch (m_nDockBarID) {
    case AFX_IDW_DOCKBAR_TOP: grown += moved.cy; break;
    case AFX_IDW_DOCKBAR_LEFT: grown += moved.cx; break;
    // On the right and bottom the sizing strip is on the near side, so moving it left or up
    // enlarges the bar. A right bar of 200 whose tracker moved by -40 becomes 240.
    case AFX_IDW_DOCKBAR_RIGHT: grown -= moved.cx; break;
    case AFX_IDW_DOCKBAR_BOTTOM: grown -= moved.cy; break;
  }
  // The minimum of 30 wins even when the limit itself is lower.
  if (std::min(grown, limit) < 30) grown = 30;
  else if (grown >= limit) grown = limit;
  if (horz) m_sizeHorz.cy = grown;
  else m_sizeVert.cx = grown;
  // The new thickness takes effect here, when the frame asks CalcFixedLayout again.
  if (m_pDockSite) m_pDockSite->RecalcLayout();
}

void CNyxDialog::OnCaptureChanged(CWnd* pWnd) {
  // Losing the capture in the middle of a drag cancels it: the tracker is erased and the stored
  // sizes stay. After StopTracking the flag is already clear and this is skipped.
  if (m_bTracking && pWnd != this) {
    DrawTracker();
    m_bTracking = FALSE;
    if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  }
  CControlBar::OnCaptureChanged(pWnd);
}

// Window position --------------------------------------------------------------------------------------

void CNyxDialog::OnWindowPosChanged(WINDOWPOS* lpwndpos) {
  CControlBar::OnWindowPosChanged(lpwndpos);
  if (!m_hWnd || !m_pChild || !m_pChild->GetSafeHwnd()) return;
  // This is the nested call caused by the SetWindowPos below. The borders are new by now, so the
  // child can be fitted to the client area.
  if (m_bFrameChanging) {
    CRect rc;
    GetClientRect(&rc);
    m_pChild->MoveWindow(&rc);
    return;
  }
  CWnd* parent = GetParent();
  UINT id = parent ? (UINT)parent->GetDlgCtrlID() : 0;
  // Nothing to do when the bar stays in the same dock bar, keeps its size and already has its
  // docked borders.
  if (id == m_nDockBarID && (lpwndpos->flags & SWP_NOSIZE) && (m_dwStyle & CBRS_BORDER_ANY) != CBRS_BORDER_ANY) return;
  m_bFrameChanging = TRUE;
  // OnNcCalcSize picks the borders by this id, so it must be stored before the frame change is
  // forced.
  m_nDockBarID = id;
  SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED);
  m_bFrameChanging = FALSE;
}

void CNyxDialog::OnSize(UINT nType, int cx, int cy) { CControlBar::OnSize(nType, cx, cy); }

// Side tab --------------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CMyTabCtrl, CTabCtrl)
ON_WM_NCHITTEST()
ON_WM_NCLBUTTONDOWN()
END_MESSAGE_MAP()

LRESULT CMyTabCtrl::OnNcHitTest(CPoint point) {
  CRect wr, item;
  GetWindowRect(&wr);
  CPoint p(point.x - wr.left, point.y - wr.top);
  int sel = GetCurSel();
  // A click on the tab already selected brings no TCN_SELCHANGE. Reporting that tab as a caption
  // turns the press into a non-client message, which the handler below can act on; other tabs take
  // the usual way to OnTabSelChange.
  if (sel >= 0 && GetItemRect(sel, &item) && item.PtInRect(p)) return HTCAPTION;
  return CTabCtrl::OnNcHitTest(point);
}

void CMyTabCtrl::OnNcLButtonDown(UINT nHitTest, CPoint point) {
  if (nHitTest == HTCAPTION && m_pTree) {
    m_pTree->SwitchDlgBars(GetCurSel());
    return;
  }
  CTabCtrl::OnNcLButtonDown(nHitTest, point);
}

BEGIN_MESSAGE_MAP(CSideTabDlg, CDialog)
ON_WM_SIZE()
ON_NOTIFY(TCN_SELCHANGE, IDC_SIDE_TABS, &CSideTabDlg::OnTabSelChange)
END_MESSAGE_MAP()

CSideTabDlg::CSideTabDlg() : CDialog(IDD_SIDE_TAB) {}

void CSideTabDlg::SetTree(CNyxTree* pTree) {
  m_pTree = pTree;
  // The strip needs the tree as well, because it switches the bars itself when the selected tab is
  // pressed.
  m_tabStrip.SetTree(pTree);
}

void CSideTabDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_SIDE_TABS, m_tabStrip);
}

BOOL CSideTabDlg::OnInitDialog() {
  // The base call runs DoDataExchange, which attaches m_tabStrip to its window; the lines below
  // depend on that.
  CDialog::OnInitDialog();
  // The low and high words set a padding of 4 pixels across and 4 down.
  m_tabStrip.SendMessage(TCM_SETPADDING, 0, 0x00040004);
  SetTabImages(m_tabStrip, m_images);
  // Sizes that arrived before the strip was attached were skipped. The zero extents do no harm,
  // since OnSize reads the client area itself.
  SendMessage(WM_SIZE, SIZE_RESTORED, 0);
  return TRUE;
}

void CSideTabDlg::OnSize(UINT nType, int cx, int cy) {
  CDialog::OnSize(nType, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  if (m_tabStrip.GetSafeHwnd()) m_tabStrip.MoveWindow(&rc);
}

void CSideTabDlg::OnTabSelChange(NMHDR*, LRESULT* pResult) {
  if (m_pTree) m_pTree->SwitchDlgBars(m_tabStrip.GetCurSel());
  *pResult = 0;
}

BEGIN_MESSAGE_MAP(CSideTab, CNyxDialog)
ON_WM_SIZE()
END_MESSAGE_MAP()

CSideTab::CSideTab() = default;

CSideTab::~CSideTab() {
  // Destroying the window here, and not in the base destructor, means the side dialog member still
  // exists while its window goes.
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
}

BOOL CSideTab::Create(CFrameWnd* pParent, LPCSTR title, DWORD style) {
  if (!CreateBarWindow(pParent, title, style)) return FALSE;
  if (m_sideDlg.Create(IDD_SIDE_TAB, this)) {
    m_pSideChild = &m_sideDlg;
    // Setting the inherited child pointer lets the base class's OnWindowPosChanged place this
    // dialog in the tree page's stead.
    m_pChild = &m_sideDlg;
    CRect r;
    m_sideDlg.GetWindowRect(&r);
    // One size serves floating and both orientations, with no allowance for borders.
    m_sizeFloat = m_sizeHorz = m_sizeVert = CSize(r.Width(), r.Height());
    m_sideDlg.ShowWindow(SW_SHOW);
  }
  return TRUE;
}

void CSideTab::LayoutNonClient() {
  m_rectGripper.SetRectEmpty();
  m_rectFloatBtn.SetRectEmpty();
  m_rectCollapseBtn.SetRectEmpty();
  // Unlike the base bar, this one has a single button, and just when it is docked vertically. The
  // gripper stays empty, so the inherited hit test finds no place to drag by.
  if (Floating() || !(m_dwStyle & CBRS_ORIENT_VERT) || !m_hWnd) return;
  CRect wr;
  GetWindowRect(&wr);
  m_rectCollapseBtn.SetRect(wr.Width() - 21, 7, wr.Width() - 10, 18);
}

void CSideTab::NcPaintGripper(CDC* pDC) {
  if (Floating() || !(m_dwStyle & CBRS_ORIENT_VERT)) return;
  if (m_pDockSite) m_pDockSite->RecalcLayout();
  LayoutNonClient();
  CRect close = m_rectCollapseBtn;
  // The cross is drawn on the collapse rectangle, so a press on it takes the HTSYSMENU branch of
  // the base class and switches the bars.
  pDC->DrawFrameControl(&close, DFC_CAPTION, DFCS_CAPTIONCLOSE);
}

void CSideTab::OnSize(UINT nType, int cx, int cy) {
  CNyxDialog::OnSize(nType, cx, cy);
  CRect rc;
  GetClientRect(&rc);
  if (m_sideDlg.GetSafeHwnd()) m_sideDlg.MoveWindow(&rc);
}
