// The bird's-eye window: the frame, its clone of the view's engine control
// showing the whole page, and the tracker rectangle of the main view.
#include <BirdsEye.h>
#include <DOLVControl.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>

// Shows the whole page in a small clone of the main engine control and marks the main view's
// extents on it with a tracker rectangle. CreateFor must make the frame before Open can clone the
// control into it. UpdateViewRect carries the main view's extents into m_viewRect, which is kept
// in client pixels of the clone and drawn when the clone reports a paint. A drag goes the other
// way: BeginDrag records the start, DragTo changes m_viewRect, and the result reaches the main
// view during the drag in dynamic mode or on release otherwise.
BEGIN_MESSAGE_MAP(CBird, CFrameWnd)
  ON_WM_SIZE()
  ON_WM_SETCURSOR()
  ON_WM_ERASEBKGND()
  ON_WM_SYSCOMMAND()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(PAN_CTLN_PAINTED, &CBird::OnClonePainted)
  ON_WM_LBUTTONDOWN()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_COMMAND(ID_BIRDSEYE_BOX, &CBird::OnBox)
  ON_COMMAND(ID_BIRDSEYE_MOVE, &CBird::OnMove)
  ON_COMMAND(ID_BIRDSEYE_EXIT, &CBird::OnExit)
  ON_COMMAND(ID_OPTIONS_DYNAMIC, &CBird::OnDynamic)
  ON_UPDATE_COMMAND_UI(ID_OPTIONS_DYNAMIC, &CBird::OnUpdateDynamic)
END_MESSAGE_MAP()


DWORD CBird::s_lastDynamic = 0;

CBird::CBird() = default;

// The clone belongs to this frame. Its window goes first, while the C++ object that handles its
// messages still exists.
CBird::~CBird() {
  if (m_pClone) {
    if (m_pClone->GetSafeHwnd()) m_pClone->DestroyWindow();
    delete m_pClone;
  }
}

// Makes the frame at a provisional 280 by 280 and does not show it; Open sets the size to fit the
// page and shows it.
BOOL CBird::CreateFor(CWnd* view, BOOL child) {
  constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX;  // 0xCE0000
  CString title = CTranslationUtils::sTranslate("IDS_BIRD_EYE", "Bird's Eye");
  // The frame keeps the menu of its resource in the user's language.
  POINT at{20, 20};
  // A child window is placed in its parent's client coordinates, so only the owned window needs
  // the offset converted to the screen.
  if (!child && view && view->GetSafeHwnd()) view->ClientToScreen(&at);
  if (!Create(nullptr, title, (child ? WS_CHILD : 0) | kStyle, RECT{at.x, at.y, at.x + 280, at.y + 280}, view,
              MAKEINTRESOURCE(IDR_BIRDSEYE)))
    return FALSE;
  if (m_hMenuDefault) CTranslationUtils::TranslateMenu(m_hMenuDefault);
  SetWindowPos(nullptr, at.x, at.y, 280, 280, SWP_NOACTIVATE | SWP_NOZORDER);
  return TRUE;
}

CRect CBird::FrameInParent() const {
  CRect frame;
  GetWindowRect(&frame);
  // A child's position is in its parent's client area, an owned window's
  // on the screen.
  if (GetStyle() & WS_CHILD)
    if (CWnd* parent = GetParent()) parent->ScreenToClient(&frame);
  return frame;
}

// Gives the longer side 256 pixels and scales the other, so an 800 by 400 page becomes 256 by 128.
// A very flat 1000 by 50 page would give 13, which is raised to 30. Equal sides, including a page
// of size zero, give 256 by 256.
CSize CBird::ClientSizeFor(double w, double h, int rotation) {
  w = std::fabs(w);
  h = std::fabs(h);
  // Adding 360 brings negative angles into range: -90 becomes 270, whose remainder by 180 is 90,
  // so the sides swap.
  if (((rotation % 360) + 360) % 180 == 90) std::swap(w, h);
  constexpr int kLong = 256, kLeast = 30;
  int cx = kLong, cy = kLong;
  // Both sides are non-negative here, so the larger one used as divisor cannot be zero.
  if (h < w) cy = (int)(h / w * kLong + 0.5);
  else if (w < h) cx = (int)(w / h * kLong + 0.5);
  return CSize(std::max(cx, kLeast), std::max(cy, kLeast));
}

BOOL CBird::Open(CDOLVControl* mainControl, CWnd* view) {
  m_pMain = mainControl;
  m_pView = view;
  if (!m_pMain || !m_pMain->GetSafeHwnd() || !GetSafeHwnd()) return FALSE;
  // The client area takes the page's aspect, 256 pixels along its longer side.
  tagPAN_Rect page{};
  int rotation = 0, flip = 0;
  IgnoreDOLVError([&] {
    m_pMain->GetPageSize(page, 0);
    rotation = m_pMain->GetRotation();
    flip = m_pMain->GetFlip();
  });
  CSize size = ClientSizeFor(page.max.x - page.min.x, page.max.y - page.min.y, rotation);
  int cx = size.cx, cy = size.cy;
  CRect frame = FrameInParent(), client;
  GetClientRect(&client);
  // The difference between frame and client is the space for caption, menu and borders, so adding
  // it makes the client area, not the frame, the wanted size.
  SetWindowPos(nullptr, frame.left, frame.top, frame.Width() - client.Width() + cx,
               frame.Height() - client.Height() + cy, SWP_NOACTIVATE | SWP_NOZORDER);
  try {
    m_pClone = m_pMain->Clone(this, 99);
    m_pClone->EnableModes(0x20, FALSE);
    m_pClone->SetFgBgColor(1, m_pMain->GetFgBgColor(1));
    m_pClone->SetFgBgColor(0, m_pMain->GetFgBgColor(0));
    m_pClone->EnableCaps(0x80, FALSE);  // the clone takes no mouse actions of its own
    m_pClone->SetLMBAction(0);
    m_pClone->SetRMBAction(0);
    // Pointer input over the clone reaches the frame, which drags the rectangle.
    m_pClone->EnableWindow(FALSE);
  } catch (CDOLVException* e) {
    // A later call in the block can throw after the clone exists, so it is torn down here. The
    // null pointer then makes the other methods return early.
    LogDOLVError(e);
    if (m_pClone) {
      if (m_pClone->GetSafeHwnd()) m_pClone->DestroyWindow();
      delete m_pClone;
    }
    m_pClone = nullptr;
    return FALSE;
  }
  // The client area is read again because the frame has just been resized.
  GetClientRect(&client);
  PlaceClone(client.Width(), client.Height());
  m_bOpen = TRUE;
  // The frame is resized again only if the clone's angle differs from the main view's by a quarter
  // turn; a clone that already has the angle keeps the size set above.
  OnViewRotated(rotation);
  OnViewFlipped(flip);
  IgnoreDOLVError([&] { m_pClone->SetImageEx(0, m_pMain->GetImageEx(0)); });
  // Shown without activation, so the keyboard focus stays where it was.
  ShowWindow(SW_SHOWNOACTIVATE);
  return TRUE;
}

// Leaves a margin of one handle on each side of the clone. When the tracker covers the whole page
// its handles lie in that margin, where the frame draws them. A very small client area still gives
// the clone at least one pixel.
void CBird::PlaceClone(int cx, int cy) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  int w = std::max(1, cx - 2 * kHandle), h = std::max(1, cy - 2 * kHandle);
  m_pClone->MoveWindow(kHandle, kHandle, w, h, TRUE);
  ShowWholePage();
}

// The clone's scale may change here, which makes the old pixel rectangle wrong, so the tracker is
// computed again at the end.
void CBird::ShowWholePage() {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  IgnoreDOLVError([&] {
    tagPAN_Rect page{};
    m_pClone->GetPageSize(page, 0);
    m_pClone->SetViewExtents(page);
  });
  UpdateViewRect();
}

// Takes the given world range, or the main view's current extents when range is null, and converts
// it to clone pixels.
void CBird::UpdateViewRect(const tagPAN_Rect* range) {
  if (!m_pClone || !m_pClone->GetSafeHwnd() || !m_pMain || !m_pMain->GetSafeHwnd()) return;
  IgnoreDOLVError([&] {
    tagPAN_Rect r{};
    if (range) r = *range;
    else m_pMain->GetViewExtents(r);
    tagPAN_Point a = r.min, b = r.max;
    m_pClone->WorldToClient(a);
    m_pClone->WorldToClient(b);
    // Flipping, rotation or an upward world axis can turn the minimum corner into the right or
    // bottom one, so the edges are sorted after the conversion.
    RECT shown{(LONG)std::min(a.x, b.x), (LONG)std::min(a.y, b.y), (LONG)std::max(a.x, b.x),
               (LONG)std::max(a.y, b.y)};
    RECT client{};
    m_pClone->GetClientRect(&client);
    RECT clipped{};
    // A view wholly off the page leaves an empty rectangle, which DrawTracker skips and HitTest
    // answers with -1.
    if (!::IntersectRect(&clipped, &shown, &client)) clipped = RECT{};
    m_viewRect = clipped;
  });
  // The clone paints again; its painted message draws the tracker anew.
  m_pClone->InvalidateRect(nullptr, FALSE);
  // Paints at once instead of waiting for the queue, so the tracker keeps up with the view.
  m_pClone->UpdateWindow();
}

// The reverse of UpdateViewRect: clone pixels become world coordinates for the main view. The
// closing update reads the extents back, so the tracker shows what the main view reports and not
// merely what was dragged.
void CBird::ApplyTrackerRect(const RECT& rect) {
  if (!m_pClone || !m_pClone->GetSafeHwnd() || !m_pMain || !m_pMain->GetSafeHwnd()) return;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  IgnoreDOLVError([&] {
    tagPAN_Point a{(double)rect.left, (double)rect.top, 0}, b{(double)rect.right, (double)rect.bottom, 0};
    m_pClone->ClientToWorld(a);
    m_pClone->ClientToWorld(b);
    tagPAN_Rect world{{std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0}};
    m_pMain->SetViewExtents(world);
  });
  UpdateViewRect();
}

BOOL CBird::OnSetCursor(CWnd* wnd, UINT hit, UINT message) {
  if (wnd != this && !(m_pClone && wnd == m_pClone)) return CFrameWnd::OnSetCursor(wnd, hit, message);
  // Over the caption and the borders the default handling keeps the usual window cursors.
  if (wnd == this && hit != HTCLIENT) return CFrameWnd::OnSetCursor(wnd, hit, message);
  POINT p{};
  ::GetCursorPos(&p);
  ScreenToClient(&p);
  // Corners, edges, inside (HitTest's order).
  static const LPCSTR kCursors[] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                    IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
  const int part = HitTest(CPoint(p));
  ::SetCursor(::LoadCursor(nullptr, part >= 0 && part <= 8 ? kCursors[part] : IDC_ARROW));
  return TRUE;
}

// Paints the margin around the clone and the parts of the tracker that fall into it, since drawing
// inside the clone is cut off at its edge.
BOOL CBird::OnEraseBkgnd(CDC* dc) {
  if (!m_pClone || !dc) return CFrameWnd::OnEraseBkgnd(dc);
  CRect client;
  GetClientRect(&client);
  COLORREF background = 0xFFFFFF;
  IgnoreDOLVError([&] { background = m_pClone->GetFgBgColor(1); });
  ::FillSolidRect(dc->GetSafeHdc(), &client, background);
  // The tracker's rectangle is the clone's; the clone lies inset by a handle.
  POINT before{};
  ::SetViewportOrgEx(dc->GetSafeHdc(), kHandle, kHandle, &before);
  DrawTracker(dc->GetSafeHdc());
  ::SetViewportOrgEx(dc->GetSafeHdc(), before.x, before.y, nullptr);
  return TRUE;
}

void CBird::DrawTracker(HDC dc) const {
  const RECT& r = m_viewRect;
  if (!dc || r.right <= r.left || r.bottom <= r.top) return;
  // A solid frame and the eight resize handles outside it.
  HGDIOBJ oldPen = ::SelectObject(dc, ::GetStockObject(BLACK_PEN));
  // The hollow brush keeps Rectangle from filling over the page image.
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, r.left, r.top, r.right, r.bottom);
  HBRUSH black = (HBRUSH)::GetStockObject(BLACK_BRUSH);
  // Start positions of the three handle columns: outside the left edge, centred, outside the right
  // edge. With a handle size of 6 and edges at 10 and 110 they are 4, 57 and 110. HitTest uses the
  // same grid, so a change here must be made there too.
  const LONG xs[3] = {r.left - kHandle, (r.left + r.right - kHandle) / 2, r.right};
  const LONG ys[3] = {r.top - kHandle, (r.top + r.bottom - kHandle) / 2, r.bottom};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (i == 1 && j == 1) continue;
      RECT handle{xs[i], ys[j], xs[i] + kHandle, ys[j] + kHandle};
      ::FillRect(dc, &handle, black);
    }
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
}

// The message carries the device context in its first parameter. The clone has finished its
// picture by then, so the tracker lands on top, in clone coordinates and without an offset.
LRESULT CBird::OnClonePainted(WPARAM w, LPARAM) {
  if (m_pClone && m_pClone->GetSafeHwnd()) DrawTracker(reinterpret_cast<HDC>(w));
  return 0;
}

void CBird::OnViewRotated(int angle) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  int before = 0;
  IgnoreDOLVError([&] {
    // The old angle has to be read before Rotate replaces it.
    before = m_pClone->GetRotation();
    m_pClone->Rotate((WORD)angle);
  });
  // Going from 0 to 90 gives -90, which leaves a remainder and swaps the sides; 0 to 180 leaves
  // none and keeps the frame size.
  if ((before - angle) % 180 != 0) {
    // A quarter turn swaps the frame's client width and height.
    CRect frame = FrameInParent(), client;
    GetClientRect(&client);
    SetWindowPos(nullptr, frame.left, frame.top, frame.Width() - client.Width() + client.Height(),
                 frame.Height() - client.Height() + client.Width(), SWP_NOACTIVATE | SWP_NOZORDER);
  }
  // Still needed after a half turn, where no resize leads through OnSize to PlaceClone.
  ShowWholePage();
}

// A flip moves the page corners to other pixels, so the extents and the tracker are set again.
void CBird::OnViewFlipped(int flip) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  IgnoreDOLVError([&] { m_pClone->Flip((WORD)flip); });
  ShowWholePage();
}

void CBird::SetInvert(BOOL on) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  IgnoreDOLVError([&] { m_pClone->SetImageEx(2, on ? 1 : 0); });
}

void CBird::SetContrast(int value) {
  if (!m_pClone || !m_pClone->GetSafeHwnd()) return;
  IgnoreDOLVError([&] { m_pClone->SetImageEx(0, value); });
}

void CBird::OnSize(UINT type, int cx, int cy) {
  CFrameWnd::OnSize(type, cx, cy);
  // A minimized frame reports a client size of zero, and the clone then keeps its last placement.
  if (m_pClone && m_pClone->GetSafeHwnd() && cx > 0 && cy > 0) PlaceClone(cx, cy);
}

// Only hides; the clone stays alive until the destructor.
void CBird::Hide() {
  ShowWindow(SW_HIDE);
  m_bOpen = FALSE;
}

void CBird::OnSysCommand(UINT id, LPARAM l) {
  // Windows uses the low four bits of the command internally, so they are masked off before
  // comparing. Closing skips the default handling, which would destroy the frame, and tells the
  // view by a posted message instead.
  if ((id & 0xFFF0) == SC_CLOSE) {
    Hide();
    if (m_pView && m_pView->GetSafeHwnd()) m_pView->PostMessage(WM_NYX_BIRDSEYECLOSED, 0, 0);
    return;
  }
  CFrameWnd::OnSysCommand(id, l);
}

void CBird::OnLButtonDblClk(UINT, CPoint) { Hide(); }

void CBird::OnExit() { Hide(); }

void CBird::OnDynamic() { m_bDynamic = !m_bDynamic; }

void CBird::OnUpdateDynamic(CCmdUI* ui) { ui->SetCheck(m_bDynamic ? 1 : 0); }

// ---- Dragging the rectangle --------------------------------------------------------

int CBird::HitTest(CPoint point) const {
  const RECT& v = m_viewRect;
  if (v.right <= v.left || v.bottom <= v.top) return -1;
  // The frame's client coordinates are the clone's moved by the handle size.
  RECT r{v.left + kHandle, v.top + kHandle, v.right + kHandle, v.bottom + kHandle};
  const LONG xs[3] = {r.left - kHandle, (r.left + r.right - kHandle) / 2, r.right};
  const LONG ys[3] = {r.top - kHandle, (r.top + r.bottom - kHandle) / 2, r.bottom};
  // Handle number of each (column, row) of the handle grid.
  const int handles[3][3] = {{0, 7, 3}, {4, -1, 6}, {1, 5, 2}};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      if (handles[i][j] < 0) continue;
      // The ranges exclude their far end and the handles lie outside the rectangle, so a handle
      // never competes with the inside.
      if (point.x >= xs[i] && point.x < xs[i] + kHandle && point.y >= ys[j] && point.y < ys[j] + kHandle)
        return handles[i][j];
    }
  return point.x >= r.left && point.x < r.right && point.y >= r.top && point.y < r.bottom ? 8 : -1;
}

// Restores the height-to-width ratio from the start of the drag. With ratio 0.5, a 200 by 150
// rectangle pulled at handle 2 gets a height of 100, while the top or bottom handle keeps 150 and
// widens it to 300. A ratio of zero means free proportions and also has to stop here because one
// branch divides by it.
void CBird::AdjustRect(int handle, double aspect, RECT& r) {
  if (aspect == 0 || handle < 0 || handle > 7) return;
  const double width = r.right - r.left, height = r.bottom - r.top;
  if (handle == 0 || handle == 1) r.top = (LONG)(r.bottom - aspect * width);
  else if (handle == 4 || handle == 6) r.right = (LONG)(r.left + height / aspect);
  else r.bottom = (LONG)(r.top + aspect * width);
}

void CBird::BeginDrag(int handle, CPoint point) {
  if (handle < 0 || !m_pClone) return;
  m_nHandle = handle;
  const RECT& v = m_viewRect;
  m_dAspect = v.right > v.left ? double(v.bottom - v.top) / double(v.right - v.left) : 0;
  m_dragStart = v;
  m_ptStart = m_ptLast = point;
  // In dynamic mode the flag starts out false, so OnChangedRect limits the rate of updates until
  // the button is released.
  m_bFinished = !m_bDynamic;
  // Capture keeps the moves and the release coming when the pointer leaves the frame.
  SetCapture();
}

void CBird::OnLButtonDown(UINT, CPoint point) { BeginDrag(HitTest(point), point); }

void CBird::DragTo(CPoint point) {
  // Offsets are taken from the start of the drag, not from the last move, so rounding and the
  // minimum size do not add up.
  const int dx = point.x - m_ptStart.x, dy = point.y - m_ptStart.y;
  RECT r = m_dragStart;
  switch (m_nHandle) {
    case 8: ::OffsetRect(&r, dx, dy); break;
    case 0: r.left += dx, r.top += dy; break;
    case 1: r.right += dx, r.top += dy; break;
    case 2: r.right += dx, r.bottom += dy; break;
    case 3: r.left += dx, r.bottom += dy; break;
    case 4: r.top += dy; break;
    case 5: r.right += dx; break;
    case 6: r.bottom += dy; break;
    case 7: r.left += dx; break;
    default: return;
  }
  // Pulling a handle past the opposite edge turns the rectangle over: edges 40 and 100 with the
  // right one moved by -80 give 40 and 20, sorted to 20 and 40.
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  // At least 16 by 16.
  r.right = std::max<LONG>(r.right, r.left + 16);
  r.bottom = std::max<LONG>(r.bottom, r.top + 16);
  if (m_nHandle != 8) AdjustRect(m_nHandle, m_dAspect, r);
  m_ptLast = point;
  m_viewRect = r;
  if (m_pClone && m_pClone->GetSafeHwnd()) {
    m_pClone->InvalidateRect(nullptr, FALSE);
    m_pClone->UpdateWindow();
  }
  OnChangedRect();
}

void CBird::OnChangedRect() {
  if (!m_bDynamic) return;
  const DWORD now = ::GetTickCount();
  // The unsigned difference stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 is 32
  // milliseconds.
  if (now - s_lastDynamic < kDynamicPeriod && !m_bFinished) return;
  s_lastDynamic = now;
  // The main view follows without the rectangle being taken back from it.
  RECT r = m_viewRect;
  if (!m_pClone || !m_pMain || r.right <= r.left || r.bottom <= r.top) return;
  IgnoreDOLVError([&] {
    tagPAN_Point a{(double)r.left, (double)r.top, 0}, b{(double)r.right, (double)r.bottom, 0};
    m_pClone->ClientToWorld(a);
    m_pClone->ClientToWorld(b);
    m_pMain->SetViewExtents(
        tagPAN_Rect{{std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0}});
  });
}

void CBird::OnMouseMove(UINT flags, CPoint point) {
  if (m_nHandle >= 0 && ::GetCapture() == m_hWnd) {
    DragTo(point);
    return;
  }
  CFrameWnd::OnMouseMove(flags, point);
}

void CBird::OnLButtonUp(UINT flags, CPoint point) {
  // A release without a drag in progress is left to the frame.
  if (m_nHandle < 0) return CFrameWnd::OnLButtonUp(flags, point);
  // The last position always reaches the view.
  m_bFinished = TRUE;
  // Runs before the handle is cleared, because DragTo does nothing without one.
  DragTo(point);
  if (::GetCapture() == m_hWnd) ::ReleaseCapture();
  m_nHandle = -1;
  m_dAspect = 0;
  // Without dynamic mode this is where the main view first follows the drag.
  if (!m_bDynamic) ApplyTrackerRect(m_viewRect);
}

// The drag starts from the menu with no button held; OnLButtonUp ends it.
void CBird::OnBox() {
  // A new rectangle from the old one's top-left corner: the bottom-right
  // handle follows the pointer.
  CPoint corner(m_viewRect.left + kHandle, m_viewRect.top + kHandle);
  POINT screen = corner;
  ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  m_viewRect.right = m_viewRect.left;
  m_viewRect.bottom = m_viewRect.top;
  BeginDrag(2, corner);
  // Zero lets the new box take any proportions.
  m_dAspect = 0;
}

// Puts the pointer at the centre and drags as part 8, which moves the rectangle without resizing
// it.
void CBird::OnMove() {
  CPoint centre((m_viewRect.left + m_viewRect.right) / 2 + kHandle, (m_viewRect.top + m_viewRect.bottom) / 2 + kHandle);
  POINT screen = centre;
  ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  BeginDrag(8, centre);
}
