// The overlay set of a 2D view: adding, placing, resizing and removing the
// overlay engine windows over the base engine window.
#include <DOLVControl.h>
#include <IPanApp.h>
#include <OverlayDlgs.h>
#include <Overlays.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Scales below this value are raised to it, so a zero or negative scale becomes a tiny positive
// one and ApplyPlacement can divide by it.
constexpr double kLeastScale = 1e-12;

int ProfileInt(LPCSTR section, LPCSTR key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, fallback) : fallback;
}

void WriteProfileInt(LPCSTR section, LPCSTR key, int value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(section, key, value);
}

// Runs an engine step; an engine failure leaves what was done so far.
template <class F>
bool Engine(F&& step) {
  // Only CDOLVException is caught here; an exception of another type goes on to the caller. What
  // the step assigned before the failure stays, so callers give the captured variables a usable
  // value first.
  try {
    step();
    return true;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return false;
  }
}

bool ReadInfo(CDOLVControl* control, PAN_CtlFileInfo& info) {
  // Zeroed before any return, so that after a failure nType reads as 0. UnionExtents counts on
  // this, as it doesn't test the result.
  std::memset(&info, 0, sizeof info);
  if (!control || !control->GetSafeHwnd()) return false;
  return Engine([&] { control->GetFile(info); });
}

// Compares the first six characters without regard to case: "GERBER data" matches, "Gerb" does
// not.
bool StartsWithGerber(const char* text) { return strncasecmp(text, "Gerber", 6) == 0; }

// Needed because y may run in opposite directions in the base and the overlay, so converted edges
// can arrive swapped: 10 to 2 becomes 2 to 10. The z values are left alone.
void Order(tagPAN_Rect& r) {
  if (r.max.x < r.min.x) std::swap(r.min.x, r.max.x);
  if (r.max.y < r.min.y) std::swap(r.min.y, r.max.y);
}

// The file's information as a hidden probe window reads it.
bool ProbeFile(LPCSTR path, PAN_CtlFileInfo& info) {
  // The result tells only whether the probe window could be made. A file that fails to load still
  // gives true, with info holding whatever the window reported over these zeros.
  std::memset(&info, 0, sizeof info);
  PAN_CtlRect rect{0, 0, 1024, 1024};
  HWND window = PAN_CreateControl(nullptr, 0, &rect, nullptr, nullptr);
  if (!window) return false;
  ::ShowWindow(window, SW_HIDE);
  int loaded = 0;
  Engine([&] { loaded = LoadFileIntoControl(window, path); });
  // Reached when LoadFileIntoControl returns 0 and also when it throws, since loaded then keeps
  // its 0.
  if (!loaded) ::SendMessage(window, PAN_CTLM_SETFILE, 0xFFFF, (LPARAM)path);
  ::SendMessage(window, PAN_CTLM_GETFILE, 0, (LPARAM)&info);
  ::SendMessage(window, PAN_CTLM_CLOSE, 0, 0);
  ::DestroyWindow(window);
  PAN_ClearCtlErrorCode();
  return true;
}

}  // namespace

// CDraw ------------------------------------------------------------------------------------------

namespace {

// The casts to short keep the sign. Under capture the mouse may be left of or above the client
// area, where an x of -5 arrives as 0xFFFB and would otherwise read as 65531.
CPoint MousePoint(const MSG& msg) { return CPoint((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam)); }

// The next mouse message of the queue; false when the window lost the
// capture (nothing more will come to it).
bool NextMouseMessage(HWND wnd, MSG* msg) {
  for (;;) {
    // The null window filter takes mouse messages of every window of this thread. They are removed
    // and not dispatched, so those a tracking loop ignores are gone.
    if (::PeekMessage(msg, nullptr, WM_MOUSEMOVE, WM_XBUTTONDBLCLK, PM_REMOVE)) return true;
    // Tested only once no mouse message is waiting, so queued input is still handled after the
    // capture has gone. A caller must have set the capture to wnd beforehand, as ModifyOverlays
    // does, or tracking ends at the first gap in the input.
    if (::GetCapture() != wnd) return false;
    ::WaitMessage();
  }
}

CPoint Clamp(HWND wnd, CPoint p) {
  RECT client{};
  ::GetClientRect(wnd, &client);
  // The limits are inclusive: in a client area 800 wide, 900 becomes 800 and -5 becomes 0.
  p.x = std::clamp(p.x, client.left, client.right);
  p.y = std::clamp(p.y, client.top, client.bottom);
  return p;
}

// Throws away waiting moves, including the one that SetCursorPos causes. TrackProportionalResize
// would otherwise answer its own cursor correction as if the user had moved.
void DropMouseMoves() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
  }
}

// The point is in client coordinates of wnd, while SetCursorPos expects screen coordinates.
void PutCursor(HWND wnd, CPoint p) {
  ::ClientToScreen(wnd, &p);
  ::SetCursorPos(p.x, p.y);
}

// Inverts the rectangle's edges on the window (a second call erases).
void Invert(HWND wnd, const CRect& r) {
  HDC dc = ::GetDC(wnd);
  if (!dc) return;
  CDraw::InvertRect(dc, r);
  ::ReleaseDC(wnd, dc);
}

}  // namespace

// Swallows other mouse messages until the left button goes down. On false the capture was lost and
// *at is unchanged.
bool CDraw::WaitLeftPress(HWND wnd, CPoint* at) {
  MSG msg;
  while (NextMouseMessage(wnd, &msg))
    if (msg.message == WM_LBUTTONDOWN) {
      *at = MousePoint(msg);
      return true;
    }
  return false;
}

void CDraw::DrawTrackLine(HWND wnd, CPoint from, CPoint to) {
  HDC dc = ::GetDC(wnd);
  if (!dc) return;
  HPEN pen = ::CreatePen(PS_DOT, 1, RGB(0, 0, 0));
  // The old pen is kept because the new one must be selected out of the device context before it
  // is deleted.
  HGDIOBJ old = ::SelectObject(dc, pen);
  // With XOR, drawing the same line a second time restores the pixels. Each line must therefore be
  // erased with exactly the end points it was drawn with.
  int rop = ::SetROP2(dc, R2_XORPEN);
  ::MoveToEx(dc, from.x, from.y, nullptr);
  ::LineTo(dc, to.x, to.y);
  ::SetROP2(dc, rop);
  ::SelectObject(dc, old);
  ::DeleteObject(pen);
  ::ReleaseDC(wnd, dc);
}

// Pulls a line from start to the mouse until either button is released; the right button ends it
// just like the left and doesn't cancel. If the capture is lost, *end is the last point reached,
// or start when the mouse never moved. With keep the line stays on the window and the caller has
// to erase it through DrawTrackLine.
void CDraw::TrackLine(HWND wnd, CPoint start, CPoint* end, bool keep) {
  CPoint current = start;
  bool drawn = false;
  auto moveTo = [&](CPoint p) {
    // The old line must go before current changes, since erasing needs its old end point.
    if (drawn) DrawTrackLine(wnd, start, current);
    current = Clamp(wnd, p);
    DrawTrackLine(wnd, start, current);
    drawn = true;
  };
  MSG msg;
  while (NextMouseMessage(wnd, &msg)) {
    if (msg.message == WM_MOUSEMOVE) {
      moveTo(MousePoint(msg));
    } else if (msg.message == WM_LBUTTONUP || msg.message == WM_RBUTTONUP) {
      // The release position counts too, so a quick drag without any move message still gets its
      // proper end.
      moveTo(MousePoint(msg));
      break;
    }
  }
  if (drawn && !keep) DrawTrackLine(wnd, start, current);
  *end = current;
}

void CDraw::InvertRect(HDC dc, const CRect& rect) {
  // An empty rectangle has no edges to invert, so cancelled tracking draws nothing.
  if (rect.IsRectEmpty()) return;
  // The strips share no corner pixel, as one inverted twice would look untouched. For a rectangle
  // from (0,0) to (10,5), the top is row 0, the bottom row 4, and the sides cover rows 1 to 3.
  const RECT edges[] = {{rect.left, rect.top, rect.right, rect.top + 1},
                        {rect.left, rect.bottom - 1, rect.right, rect.bottom},
                        {rect.left, rect.top + 1, rect.left + 1, rect.bottom - 1},
                        {rect.right - 1, rect.top + 1, rect.right, rect.bottom - 1}};
  for (const RECT& e : edges) ::InvertRect(dc, &e);
}

// Moves the outline with the mouse until a button goes down. The left button accepts the position
// and, unless moveOnly is set, hands over to TrackProportionalResize, whose result is returned.
// The right button or a lost capture gives false and an empty rect. The reference point is only
// passed along.
bool CDraw::TrackMove(HWND wnd, CRect& rect, CPoint reference, bool moveOnly) {
  // The moves below tie the bottom left corner to the mouse, so the cursor starts there; otherwise
  // the outline would jump at the first move.
  PutCursor(wnd, CPoint(rect.left, rect.bottom));
  Invert(wnd, rect);
  MSG msg;
  while (NextMouseMessage(wnd, &msg)) {
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        Invert(wnd, rect);
        CPoint p = MousePoint(msg);
        // With left 10 and bottom 50, a mouse at (13,46) shifts the rectangle by (3,-4).
        rect.OffsetRect(p.x - rect.left, p.y - rect.bottom);
        Invert(wnd, rect);
        break;
      }
      case WM_RBUTTONDOWN:
        Invert(wnd, rect);
        rect.SetRectEmpty();
        return false;
      case WM_LBUTTONDOWN:
        // The outline is erased before resizing starts, because TrackProportionalResize draws its
        // own first outline.
        Invert(wnd, rect);
        return moveOnly || TrackProportionalResize(wnd, rect, reference);
      default:
        break;
    }
  }
  Invert(wnd, rect);
  rect.SetRectEmpty();
  return false;
}

// Keeps the bottom left corner fixed and lets the top right one follow the mouse at a constant
// ratio of height to width. The left button accepts; the right button or a lost capture empties
// rect and gives false.
bool CDraw::TrackProportionalResize(HWND wnd, CRect& rect, CPoint) {
  double k = rect.Width() ? std::fabs((double)rect.Height() / rect.Width()) : 1.0;
  // A flat rectangle would give 0, and the width is computed by dividing by k.
  if (k <= 0) k = 1.0;
  PutCursor(wnd, CPoint(rect.right, rect.top));
  Invert(wnd, rect);
  MSG msg;
  while (NextMouseMessage(wnd, &msg)) {
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        Invert(wnd, rect);
        CPoint p = MousePoint(msg);
        int height = rect.bottom - p.y, width = p.x - rect.left;
        // The side that asks for the larger rectangle wins. With k 0.5, a mouse 300 across and 200
        // up gives 200 > 150, so the width becomes 200 / 0.5 = 400; at 300 across and 100 up the
        // width rules and the height becomes 150.
        if (height > width * k) {
          rect.top = p.y;
          rect.right = rect.left + (int)std::lround(height / k);
        } else {
          rect.right = p.x;
          rect.top = rect.bottom - (int)std::lround(width * k);
        }
        Invert(wnd, rect);
        // Keeping the ratio moves the corner away from the mouse, so the cursor is put back on it,
        // and the move message this causes is dropped next.
        PutCursor(wnd, CPoint(rect.right, rect.top));
        DropMouseMoves();
        break;
      }
      case WM_LBUTTONDOWN:
        Invert(wnd, rect);
        // The mouse may have crossed the fixed corner, which leaves left and right or top and
        // bottom exchanged.
        rect.NormalizeRect();
        return true;
      case WM_RBUTTONDOWN:
        Invert(wnd, rect);
        rect.SetRectEmpty();
        return false;
      default:
        break;
    }
  }
  Invert(wnd, rect);
  rect.SetRectEmpty();
  return false;
}

// COverlay ----------------------------------------------------------------------------------------

COverlay::COverlay(COverlays* set, int number, LPCSTR path)
    : m_pSet(set), m_nNumber(number), m_strPath(path ? path : "") {}

COverlay::~COverlay() { SetControl(nullptr); }

// Takes ownership of the control and disposes of the previous one; null just disposes. Passing the
// control already held must do nothing, or it would be deleted while still in use.
void COverlay::SetControl(CDOLVControl* control) {
  if (control == m_pControl) return;
  if (CDOLVControl* old = m_pControl) {
    // The window goes before its object. An engine exception during this is caught, so the delete
    // below still takes place.
    Engine([&] {
      if (old->GetSafeHwnd()) old->DestroyWindow();
    });
    delete old;
  }
  m_pControl = control;
}

// Each pointer may be null; the fourth value is always 0.
void COverlay::GetPlacement(double* scale, double* x, double* y, double* fourth) const {
  if (scale) *scale = m_dScale;
  if (x) *x = m_dX;
  if (y) *y = m_dY;
  if (fourth) *fourth = 0;
}

// A base control without a window counts as none, so callers need only a single null test.
CDOLVControl* COverlay::BaseControl() const {
  CDOLVControl* base = m_pSet->GetBaseControl();
  return base && base->GetSafeHwnd() ? base : nullptr;
}

int COverlay::BaseKind() const {
  PAN_CtlFileInfo info;
  // 0 stands for a base that is absent or can't be read.
  return ReadInfo(BaseControl(), info) ? info.nType : 0;
}

int COverlay::OwnKind() const {
  PAN_CtlFileInfo info;
  return ReadInfo(m_pControl, info) ? info.nType : 0;
}

// The placement maps overlay points to base points: x' = x + scale * px, and y' = y + scale * py
// when both files are of one kind, or y' = y - scale * py when they differ. This method inverts
// that to find which part of the overlay lies under the base's client area, and makes the overlay
// show it.
void COverlay::ApplyPlacement(double scale, double x, double y) {
  m_dScale = std::max(scale, kLeastScale);
  m_dX = x;
  m_dY = y;
  CDOLVControl* base = BaseControl();
  // The values are stored by now, so a placement set without a window still counts when
  // UpdatePlacement runs later.
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  RECT client{};
  ::GetClientRect(base->GetSafeHwnd(), &client);
  // The client area's edges (the engine maps pixels continuously, so the
  // overlay window of the same size shows exactly this range).
  tagPAN_Rect world{{(double)client.left, (double)client.top, 0}, {(double)client.right, (double)client.bottom, 0}};
  Engine([&] {
    base->ClientToWorld(world.min);
    base->ClientToWorld(world.max);
    bool overlayTurns = m_pControl->GetRotation() != 0 && ProfileInt("Options", "OverLay_Rotate_Flip", 0) != 0;
    // The range is turned only when the base is rotated or flipped, the overlay isn't flipped, and
    // the overlay isn't a rotated one with OverLay_Rotate_Flip switched on.
    if ((base->GetRotation() != 0 || base->GetFlip() != 0) && m_pControl->GetFlip() == 0 && !overlayTurns)
      base->RotateFlipRange(world, false);
    bool sameKind = BaseKind() == OwnKind();
    tagPAN_Rect shown{};
    // Read first so that the fields not set below, such as z, keep the overlay's own values.
    m_pControl->GetViewExtents(shown);
    // With the base showing x from 0 to 100, an offset of 20 and a scale of 2, the overlay shows
    // -10 to 40.
    shown.min.x = (world.min.x - m_dX) / m_dScale;
    shown.max.x = (world.max.x - m_dX) / m_dScale;
    // For files of different kinds, an offset of 100, a scale of 2 and base y from 20 to 60 give
    // 40 and 20, which Order then turns into 20 to 40.
    shown.min.y = sameKind ? (world.min.y - m_dY) / m_dScale : (m_dY - world.min.y) / m_dScale;
    shown.max.y = sameKind ? (world.max.y - m_dY) / m_dScale : (m_dY - world.max.y) / m_dScale;
    Order(shown);
    m_pControl->SetViewExtents(shown);
  });
}

// Moves the overlay point under a to a2 and scales by the distance a2-b2 over a-b: 150 pixels
// against 100 makes it 1.5 times larger. Nothing is rotated, so b lands on b2 only if both pairs
// point in the same direction.
void COverlay::PlaceByTwoLines(CPoint a, CPoint a2, CPoint b, CPoint b2) {
  CDOLVControl* base = BaseControl();
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  auto length = [](CPoint p, CPoint q) {
    double dx = q.x - p.x, dy = q.y - p.y, square = dx * dx + dy * dy;
    // Two points on the same pixel count as 1 apart, which avoids a division by zero.
    return square < 1e-12 ? 1.0 : std::sqrt(square);
  };
  double d1 = length(a, b), d2 = length(a2, b2);
  // q becomes point a in the overlay's own coordinates. These don't change with the placement, so
  // the same drawing point can be found again after the first ApplyPlacement.
  tagPAN_Point p{(double)a.x, (double)a.y, 0}, p2{(double)a2.x, (double)a2.y, 0}, q{(double)a.x, (double)a.y, 0};
  if (!Engine([&] {
        base->ClientToWorld(p);
        base->ClientToWorld(p2);
        m_pControl->ClientToWorld(q);
      }))
    return;
  double scale = m_dScale * d2 / d1, x = m_dX + p2.x - p.x, y = m_dY + p2.y - p.y;
  ApplyPlacement(scale, x, y);
  // The scale moved the overlay about the base's origin: put the overlay
  // point first under A exactly under A2.
  tagPAN_Point now = q, target{(double)a2.x, (double)a2.y, 0};
  // Finds where q has ended up in base coordinates. If that is x 30 and the target is 42, the
  // offset grows by the missing 12.
  if (!Engine([&] {
        m_pControl->WorldToClient(now);
        now.z = 0;
        base->ClientToWorld(now);
        base->ClientToWorld(target);
      }))
    return;
  ApplyPlacement(scale, x + target.x - now.x, y + target.y - now.y);
}

// The overlay's page in pixels of its own window, and through origin the pixel of its coordinate
// zero. Without a window the result is empty and origin is left unset.
CRect COverlay::GetPageOnScreen(CPoint* origin) const {
  CRect r;
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return r;
  tagPAN_Rect page{};
  tagPAN_Point zero{0, 0, 0};
  Engine([&] {
    m_pControl->GetPageSize(page, 0);
    m_pControl->WorldToClient(page);
    m_pControl->WorldToClient(zero);
  });
  r.SetRect((int)std::lround(page.min.x), (int)std::lround(page.min.y), (int)std::lround(page.max.x),
            (int)std::lround(page.max.y));
  // A y axis that runs upwards gives a top below the bottom, which is put right here.
  r.NormalizeRect();
  if (origin) *origin = CPoint((int)std::lround(zero.x), (int)std::lround(zero.y));
  return r;
}

// Changes the placement so that the page shown at oldRect comes to lie within newRect, both in
// pixels. The smaller of the two ratios is used, so the page keeps its proportions.
void COverlay::FitIntoRect(const CRect& oldRect, const CRect& newRect) {
  CDOLVControl* base = BaseControl();
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  // Adding 1 keeps a rectangle of zero width from dividing by zero; widths of 99 and 199 give 200
  // / 100 = 2.
  double fx = std::max((newRect.Width() + 1.0) / (oldRect.Width() + 1.0), kLeastScale);
  double fy = std::max((newRect.Height() + 1.0) / (oldRect.Height() + 1.0), kLeastScale);
  double scale = std::max(m_dScale * std::min(fx, fy), kLeastScale);
  tagPAN_Rect world{{(double)newRect.left, (double)newRect.top, 0}, {(double)newRect.right, (double)newRect.bottom, 0}};
  tagPAN_Rect page{};
  if (!Engine([&] {
        base->ClientToWorld(world.min);
        base->ClientToWorld(world.max);
        if (base->GetRotation() != 0 || base->GetFlip() != 0) base->RotateFlipRange(world, false);
        m_pControl->GetPageSize(page, 0);
      }))
    return;
  Order(world);
  bool sameKind = BaseKind() == OwnKind();
  double x = world.min.x - page.min.x * scale;
  // The offsets put the page's minimum corner on the edge of the target. With opposite y axes the
  // page's smallest y belongs at the largest base y, hence max and the plus sign.
  double y = sameKind ? world.min.y - page.min.y * scale : world.max.y + page.min.y * scale;
  ApplyPlacement(scale, x, y);
}

// Expects the mouse capture on the overlay's window. The user drags twice, from an overlay point
// to its place on the base each time; false means that the placement is unchanged.
bool COverlay::RunTwoLinePlacement() {
  HWND wnd = m_pControl ? m_pControl->GetSafeHwnd() : nullptr;
  if (!wnd) return false;
  CPoint a, a2, b, b2;
  if (!WaitLeftPress(wnd, &a)) return false;
  TrackLine(wnd, a, &a2, true);
  if (!WaitLeftPress(wnd, &b)) {
    // No second line was begun, so the first one, kept on the window until now, has to be erased
    // here.
    DrawTrackLine(wnd, a, a2);
    return false;
  }
  TrackLine(wnd, b, &b2, false);
  DrawTrackLine(wnd, a, a2);  // the first line goes
  PlaceByTwoLines(a, a2, b, b2);
  return true;
}

bool COverlay::RunWindowPlacement() {
  HWND wnd = m_pControl ? m_pControl->GetSafeHwnd() : nullptr;
  if (!wnd) return false;
  CPoint origin;
  CRect old = GetPageOnScreen(&origin);
  // TrackMove changes its argument, while FitIntoRect needs the rectangle before and after.
  CRect placed = old;
  if (!TrackMove(wnd, placed, origin, false) || placed.IsRectEmpty()) return false;
  FitIntoRect(old, placed);
  return true;
}

// Applies the stored placement again without causing a full repaint. The areas waiting for paint
// are noted first, the window is validated after the change, and only the noted areas are
// invalidated again.
void COverlay::UpdatePlacement() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  HWND window = m_pControl->GetSafeHwnd(), parent = ::GetParent(window);
  RECT parentUpdate{}, ownUpdate{};
  if (parent) ::GetUpdateRect(parent, &parentUpdate, FALSE);
  ::GetUpdateRect(window, &ownUpdate, FALSE);
  ApplyPlacement(m_dScale, m_dX, m_dY);
  ::ValidateRect(window, nullptr);
  // The two points are the corners of the RECT. Without a parent the rectangle stays empty and is
  // skipped.
  if (parent) ::MapWindowPoints(parent, window, reinterpret_cast<POINT*>(&parentUpdate), 2);
  if (!::IsRectEmpty(&parentUpdate)) ::InvalidateRect(window, &parentUpdate, FALSE);
  if (!::IsRectEmpty(&ownUpdate)) ::InvalidateRect(window, &ownUpdate, FALSE);
}

void COverlay::Resize() {
  CDOLVControl* base = BaseControl();
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  // Over the base window: at (0, 0) of it for an overlay window inside it.
  RECT place{};
  ::GetWindowRect(base->GetSafeHwnd(), &place);
  // The window rectangle is in screen coordinates, but MoveWindow wants those of the parent,
  // whichever window that is.
  HWND window = m_pControl->GetSafeHwnd();
  ::MapWindowPoints(nullptr, ::GetParent(window), reinterpret_cast<POINT*>(&place), 2);
  ::MoveWindow(window, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
  // Comes after the move, so that the view range is set on a window that already has its new size.
  UpdatePlacement();
  RECT parentUpdate{};
  if (::GetUpdateRect(base->GetSafeHwnd(), &parentUpdate, FALSE)) {
    ::MapWindowPoints(base->GetSafeHwnd(), window, reinterpret_cast<POINT*>(&parentUpdate), 2);
    ::InvalidateRect(window, &parentUpdate, FALSE);
  }
}

void COverlay::SyncColors() {
  CDOLVControl* base = BaseControl();
  if (!base || !m_pControl || !m_pControl->GetSafeHwnd()) return;
  Engine([&] {
    m_pControl->SetFgBgColor(0, base->GetFgBgColor(0));
    m_pControl->SetFgBgColor(1, base->GetFgBgColor(1));
  });
}

// Creates the overlay's window inside the base, opens the file in it and places it, by AutoPlace
// or with the given values. If the window can't be created, the overlay stays without a control.
void COverlay::Load(BOOL automatic, double x, double y, double scale) {
  CDOLVControl* base = BaseControl();
  if (!base) return;
  RECT client{};
  ::GetClientRect(base->GetSafeHwnd(), &client);
  auto* control = new CDOLVControl;
  // Numbers aren't reused within a set, so each overlay gets its own child id: number 3 gets 202.
  if (!Engine([&] { control->Create(RECT{0, 0, client.right, client.bottom}, base, 199 + m_nNumber); })) {
    delete control;
    return;
  }
  // From here the overlay owns the control, so no later step has to delete it.
  SetControl(control);
  SyncColors();
  int baseKind = BaseKind();
  Engine([&] {
    control->EnableCaps(0x1E1, FALSE);
    // Caps bit 0x10: the window paints its drawing without a background, so
    // the base shows through.
    control->EnableCaps(0x10, TRUE);
    control->SetLMBAction(0);
    control->SetRMBAction(0);
    control->EnableModes(0x1, FALSE);
    control->EnableModes(0x4, TRUE);
  });
  // An absent TILEMODE stays absent once the overlay has opened.
  bool hadTileMode = false;
  CString savedTileMode;
  // TILEMODE is a setting shared with the rest of the application. It is changed only while this
  // file opens over a base of kind 1, and put back at the end, so no return may come in between.
  if (baseKind == 1) {
    CWinApp* app = AfxGetApp();
    savedTileMode = app ? app->GetProfileString("Options", "TILEMODE", nullptr) : CString();
    hadTileMode = !savedTileMode.IsEmpty();
    WriteProfileInt("Options", "TILEMODE", 2);
  }
  bool loaded = false;
  Engine([&] { loaded = LoadFileIntoControl(control->GetSafeHwnd(), m_strPath) != 0; });
  // The second way to open the file, also used when the first one threw.
  if (!loaded) Engine([&] { control->SetFile(m_strPath, 0xFFFF); });
  if (automatic) {
    // The overlay is painted once while hidden, before AutoPlace asks it for its file information
    // and page size.
    control->ShowWindow(SW_HIDE);
    base->UpdateWindow();
    Engine([&] { control->Paint(); });
    AutoPlace();
  } else {
    ApplyPlacement(1, 0, 0);
    ApplyPlacement(scale, x, y);
  }
  control->ShowWindow(SW_SHOW);
  if (baseKind == 1)
    if (CWinApp* app = AfxGetApp())
      app->WriteProfileString("Options", "TILEMODE", hadTileMode ? (LPCSTR)savedTileMode : nullptr);
}

// Tries the insertion data of both files first, then the OneToOne setting, and otherwise fits the
// overlay's page to the base page. If either file can't be read, the neutral placement set first
// remains.
void COverlay::AutoPlace() {
  ApplyPlacement(1, 0, 0);
  CDOLVControl* base = BaseControl();
  PAN_CtlFileInfo b, o;
  if (!base || !ReadInfo(base, b) || !ReadInfo(m_pControl, o)) return;
  if (ProfileInt("Overlay Options", "DisableInsertPt", 0) == 0 && b.Insert.Scale.x != 0 && o.Insert.Scale.x != 0) {
    double e = (b.Insert.Scale.x + b.Insert.Scale.y) / 2, f = (o.Insert.Scale.x + o.Insert.Scale.y) / 2;
    // Written as a negated comparison so that a value that is not a number is replaced by 1 as
    // well.
    if (!(e > kLeastScale)) e = 1;
    if (!(f > kLeastScale)) f = 1;
    if (o.nType == 2 && b.nType == 1) {
      // With mean scales of 4 for the base and 2 for the overlay, g is 2; insertion offsets of 10
      // and 5 then give x = -(4 * 10 + 2 * 5) = -50.
      double g = e / f;
      double x = -(e * b.Insert.Offset.x + g * o.Insert.Offset.x);
      double t = -(e * b.Insert.Offset.y + g * o.Insert.Offset.y);
      WORD rotation = 0;
      Engine([&] { rotation = base->GetRotation(); });
      // After a quarter turn of the base, its x extent takes the place of the height.
      double h = rotation == 90 || rotation == 270 ? b.Coords.max.x : b.Coords.max.y;
      double unit = o.Insert.Resolution.z;
      double scale = unit != 0 && unit != 1 ? g / unit : g;
      ApplyPlacement(scale, x, h - t);
      return;
    }
  }
  if (ProfileInt("Overlay Options", "OneToOne", 0) != 0) {
    // Files of different kinds have opposite y axes, so overlay y 0 is put at the base's largest
    // y.
    ApplyPlacement(1, 0, b.nType == o.nType ? 0 : b.Coords.max.y);
    return;
  }
  tagPAN_Rect bp{}, op{};
  if (!Engine([&] {
        base->GetPageSize(bp, 0);
        m_pControl->GetPageSize(op, 0);
      }))
    return;
  double ow = op.max.x - op.min.x, oh = op.max.y - op.min.y;
  // A page with hardly any width gets a huge ratio, so that the height decides in the minimum
  // below. For a base of 1000 x 800 and an overlay of 100 x 100 the ratios are 10 and 8, and 8 is
  // used.
  double h = ow < kLeastScale ? 1000000 : (bp.max.x - bp.min.x) / ow;
  double v = oh < kLeastScale ? 1000000 : (bp.max.y - bp.min.y) / oh;
  double s = std::max(std::min(h, v), kLeastScale);
  double y = b.nType == o.nType ? bp.min.y - op.min.y * s : bp.max.y + op.min.y * s;
  ApplyPlacement(s, bp.min.x - op.min.x * s, y);
}

// COverlays ---------------------------------------------------------------------------------------

COverlays::COverlays(IPanConvertView* owner) : m_pOwner(owner) {}

// A view that isn't an IPanConvertView leaves the owner null, and GetBaseControl then has only
// m_pBase to return.
COverlays::COverlays(CWnd* view) : m_pOwner(dynamic_cast<IPanConvertView*>(view)) {}

CDOLVControl* COverlays::GetBaseControl() const {
  if (m_pBase) return m_pBase;
  return m_pOwner ? m_pOwner->GetViewControl() : nullptr;
}

void COverlays::DetachOwner() {
  // The control is fetched while the owner is still known. From then on m_pBase answers for it in
  // GetBaseControl.
  if (!m_pBase && m_pOwner) m_pBase = m_pOwner->GetViewControl();
  m_pOwner = nullptr;
}

// The overlay takes ownership of the control and deletes its former one. On FALSE the control
// remains the caller's.
BOOL COverlays::SetControl(int index, CDOLVControl* control) {
  if (index < 0 || index >= GetCount()) return FALSE;
  m_list[(size_t)index]->SetControl(control);
  return TRUE;
}

CDOLVControl* COverlays::GetControl(int index) const {
  return index >= 0 && index < GetCount() ? m_list[(size_t)index]->GetControl() : nullptr;
}

// Removing overlays restores modes on the base control, so that object must still exist when the
// set is destroyed.
COverlays::~COverlays() { RemoveAll(); }

// The last parameter is ignored, and the result is just 1 or 0; AddOverlayRequest returns the
// overlay's number.
int COverlays::AddOverlays(LPCSTR path, int placeFlag, double x, double y, double scale, int) {
  COverlayRequest request;
  request.path = path ? path : "";
  request.automatic = placeFlag;
  request.x = x;
  request.y = y;
  request.scale = scale;
  return AddOverlayRequest(request) > 0 ? 1 : 0;
}

int COverlays::AddOverlayRequest(const COverlayRequest& request) {
  return AddOverlay(request.path, request.automatic, request.x, request.y, request.scale, request.silent);
}

int COverlays::AddOverlay(LPCSTR path, BOOL automatic, double x, double y, double scale, BOOL silent) {
  if (!path || !*path) return -1;
  CDOLVControl* base = GetBaseControl();
  PAN_CtlFileInfo baseInfo;
  // Overlays are added only over a base that can be read and whose kind is 1 or 2.
  if (!ReadInfo(base, baseInfo) || (baseInfo.nType != 1 && baseInfo.nType != 2)) return -1;
  PAN_CtlFileInfo info;
  if (!ProbeFile(path, info)) return -1;
  if (info.dwHints & 0x400) {
    if (!silent) {
      // The text arrays are terminated by hand before they are used as strings, in case they were
      // filled to the last character.
      info.szFile[sizeof info.szFile - 1] = '\0';
      CString text = CTranslationUtils::sTranslateFormatString1("IDS_ERROR_NOT_2D", info.szFile);
      AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    }
    return -1;
  }
  baseInfo.szDesc[sizeof baseInfo.szDesc - 1] = info.szDesc[sizeof info.szDesc - 1] = '\0';
  if (StartsWithGerber(baseInfo.szDesc) && StartsWithGerber(info.szDesc)) {
    // Gerber layers lie one to one on the same origin.
    automatic = FALSE;
    x = y = 0;
    scale = 1;
  }
  // Counts upwards and never goes back on removal, so a number kept by a caller can't come to mean
  // another overlay.
  int number = ++m_nLastNumber;
  // The entry stays, and its number is returned, even if Load could not make a window. This is why
  // the loops over m_list test for a window first.
  m_list.push_back(std::make_unique<COverlay>(this, number, path));
  Engine([&] {
    base->EnableModes(0x20, FALSE);
    if (baseInfo.nType == 1) base->EnableModes(0x4, TRUE);
  });
  m_list.back()->Load(automatic, x, y, scale);
  // One event per added overlay.
  if (IPanApp* app = GetPanApp())
    app->CallNotifyProc(base->GetSafeHwnd(), 1224, reinterpret_cast<LPCSTR>(2), reinterpret_cast<LPARAM>(path));
  return number;
}

void COverlays::RestoreBaseModes() {
  CDOLVControl* base = GetBaseControl();
  // Also reached from the destructor, when the base window may already be gone.
  if (!base || !base->GetSafeHwnd() || base->IsDead()) return;
  PAN_CtlFileInfo info;
  bool raster = ReadInfo(base, info) && info.nType == 1;
  Engine([&] {
    // The mode follows the INTERRUPTIBLE setting, on by default, and not its state before the
    // first overlay.
    base->EnableModes(0x20, ProfileInt("Options", "INTERRUPTIBLE", 1) != 0);
    if (raster) base->EnableModes(0x4, FALSE);
  });
}

int COverlays::RemoveOverlay(LPCSTR path) {
  CString wanted = path ? path : "";
  // Paths are compared exactly, including case, and only the first match is removed.
  return RemoveAt(std::find_if(m_list.begin(), m_list.end(), [&](const auto& o) { return o->GetPath() == wanted; }));
}

int COverlays::RemoveOverlayNumber(int number) {
  return RemoveAt(std::find_if(m_list.begin(), m_list.end(), [&](const auto& o) { return o->GetNumber() == number; }));
}

int COverlays::RemoveAt(std::vector<std::unique_ptr<COverlay>>::iterator it) {
  if (it == m_list.end()) return 0;
  CDOLVControl* base = GetBaseControl();
  if (CDOLVControl* control = (*it)->GetControl(); control && control->GetSafeHwnd() && base &&
                                                   ::GetParent(control->GetSafeHwnd()) != base->GetSafeHwnd())
    Engine([&] { base->EnableModes(0x1, TRUE); });
  // Erasing destroys the overlay's window and control, so pointers to either are invalid
  // afterwards.
  m_list.erase(it);
  if (m_list.empty()) RestoreBaseModes();
  return 1;
}

void COverlays::RemoveAll() {
  // Without overlays the base's modes are left as they are.
  if (m_list.empty()) return;
  m_list.clear();
  RestoreBaseModes();
}

// Runs the dialog, then places the chosen overlay by numbers, by two lines or by moving it.
// Returns 1 only if an overlay was placed.
int COverlays::ModifyOverlays(IPanConvertView* view) {
  CWnd* window = dynamic_cast<CWnd*>(view);
  if (window && !window->GetSafeHwnd()) window = nullptr;
  COverlayDlg dlg(this, window);
  if (dlg.DoModal() != IDOK) return 0;
  CDOLVControl* base = GetBaseControl();
  if (base && base->GetSafeHwnd()) base->UpdateWindow();
  m_nModifyMode = dlg.m_nModification;
  COverlay* overlay = dlg.m_strPath.IsEmpty() ? nullptr : FindByPath(dlg.m_strPath);
  if (!overlay) return 0;
  // The base window takes no mouse actions while the overlay is placed.
  DWORD caps = 0;
  // saved is set only if the old caps were really obtained, so that the end doesn't write back a
  // plain 0.
  bool saved = base && base->GetSafeHwnd() && Engine([&] { caps = base->EnableCaps(0x80, FALSE); });
  CDOLVControl* own = overlay->GetControl();
  // The tracking loops stop as soon as this window lacks the capture, so it has to be set before
  // they start.
  if (own && own->GetSafeHwnd()) ::SetCapture(own->GetSafeHwnd());
  int placed = 0;
  if (m_nModifyMode == IDC_OVERLAY_NUMERIC) {
    overlay->ApplyPlacement(dlg.m_dFactor, dlg.m_dX, dlg.m_dY);
    placed = 1;
  } else if (m_nModifyMode == IDC_OVERLAY_TWOLINES) {
    placed = overlay->RunTwoLinePlacement() ? 1 : 0;
  } else if (m_nModifyMode == IDC_OVERLAY_MOVE) {
    placed = overlay->RunWindowPlacement() ? 1 : 0;  // cancelled: no repaint
  }
  ::ReleaseCapture();
  if (placed && window && window->GetSafeHwnd()) window->InvalidateRect(nullptr, TRUE);
  if (saved) Engine([&] { base->SetCaps(0, caps); });
  return placed;
}

// The set keeps ownership; the pointer is good until that overlay is removed.
COverlay* COverlays::FindByPath(LPCSTR path) const {
  CString wanted = path ? path : "";
  for (const auto& o : m_list)
    if (o->GetPath() == wanted) return o.get();
  return nullptr;
}

void COverlays::UpdateAll() {
  for (const auto& o : m_list) o->UpdatePlacement();
}

void COverlays::ResizeAll() {
  for (const auto& o : m_list) o->Resize();
}

// The rectangle is in client coordinates of the base and is converted for each overlay. Null means
// the base's whole client area.
void COverlays::InvalidateRect(const RECT* rect) {
  CDOLVControl* base = GetBaseControl();
  if (!base || !base->GetSafeHwnd()) return;
  RECT area{};
  if (rect) area = *rect;
  else ::GetClientRect(base->GetSafeHwnd(), &area);
  for (const auto& o : m_list) {
    CDOLVControl* control = o->GetControl();
    if (!control || !control->GetSafeHwnd()) continue;
    RECT mapped = area;
    ::MapWindowPoints(base->GetSafeHwnd(), control->GetSafeHwnd(), reinterpret_cast<POINT*>(&mapped), 2);
    ::InvalidateRect(control->GetSafeHwnd(), &mapped, FALSE);
  }
}

void COverlays::ShowAll(BOOL show) {
  for (const auto& o : m_list) {
    CDOLVControl* control = o->GetControl();
    if (!control || !control->GetSafeHwnd()) continue;
    // Both sides are reduced to true or false, and a window already in the wanted state isn't
    // touched.
    if ((control->IsWindowVisible() != FALSE) != (show != FALSE)) control->ShowWindow(show ? SW_SHOW : SW_HIDE);
  }
}

// Turns the overlay controls only; neither the base nor the stored placements change here.
void COverlays::Rotate(int angle) {
  for (const auto& o : m_list)
    if (CDOLVControl* control = o->GetControl(); control && control->GetSafeHwnd())
      Engine([&] { control->Rotate((WORD)angle); });
}

void COverlays::Flip(int mode) {
  for (const auto& o : m_list)
    if (CDOLVControl* control = o->GetControl(); control && control->GetSafeHwnd())
      Engine([&] { control->Flip((WORD)mode); });
}

void COverlays::SyncColors() {
  for (const auto& o : m_list) o->SyncColors();
}

void COverlays::RenderInto(const PAN_CtlRenderOptions& request) const {
  CDOLVControl* base = GetBaseControl();
  if (!base || !base->GetSafeHwnd()) return;
  for (const auto& o : m_list) {
    CDOLVControl* overlay = o->GetControl();
    if (!overlay || !overlay->GetSafeHwnd()) continue;
    // The conversion below overwrites the range, so each overlay starts from a fresh copy of the
    // request.
    PAN_CtlRenderOptions copy = request;
    // An overlay that cannot draw leaves the others to draw.
    Engine([&] {
      // Goes from base coordinates through pixels to overlay coordinates, which brings in the
      // current placement without computing it again.
      base->WorldToClient(copy.Range);
      overlay->ClientToWorld(copy.Range);
      if (copy.Range.max.x < copy.Range.min.x) std::swap(copy.Range.min.x, copy.Range.max.x);
      if (copy.Range.max.y < copy.Range.min.y) std::swap(copy.Range.min.y, copy.Range.max.y);
      overlay->RenderOntoDC(copy);
    });
  }
}

// Only enlarges range, so the caller must pass in a valid starting rectangle, such as the base's
// own extents.
void COverlays::UnionExtents(tagPAN_Rect& range, int baseKind) const {
  CDOLVControl* base = GetBaseControl();
  for (const auto& o : m_list) {
    CDOLVControl* control = o->GetControl();
    if (!control || !control->GetSafeHwnd()) continue;
    double s, x, y;
    o->GetPlacement(&s, &x, &y, nullptr);
    PAN_CtlFileInfo info;
    ReadInfo(control, info);
    tagPAN_Rect page{};
    if (!Engine([&] { control->GetPageSize(page, 0); })) continue;
    // Against a base of another kind y is mirrored: offset 100, scale 2 and a page from 0 to 30
    // give 100 and 40, put in order below as 40 to 100.
    double sign = info.nType == baseKind ? 1 : -1;
    tagPAN_Rect placed{{x + s * page.min.x, y + sign * s * page.min.y, 0},
                       {x + s * page.max.x, y + sign * s * page.max.y, 0}};
    if (base && base->GetSafeHwnd()) Engine([&] { base->RotateFlipRange(placed, true); });
    Order(placed);
    range.min.x = std::min(range.min.x, placed.min.x);
    range.min.y = std::min(range.min.y, placed.min.y);
    range.max.x = std::max(range.max.x, placed.max.x);
    range.max.y = std::max(range.max.y, placed.max.y);
  }
}
