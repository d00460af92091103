// The views' cursor stack and pick requests (point, rectangle or line,
// polyline) with their capture loops and XOR rubber bands; the main view's
// status relays to the main window, its wheel and the forwarding of keys to
// the notification procedure.
#include <DOLVControl.h>
#include <DOLVException.h>
#include <IPanApp.h>
#include <NyxView.h>
#include <NyxViewInput.h>
#include <gdi/gdifuncs.h>
#include <gdi/userdraw.h>

#include <utility>

#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kArrowCursor = 32512;
constexpr UINT kLastMouseMessage = 0x020D;  // WM_XBUTTONDBLCLK
constexpr WPARAM kKeepCursor = 0x8000;
constexpr POINT kUnset{-999, -999};

CPoint PointOf(LPARAM l) { return CPoint(short(LOWORD(l)), short(HIWORD(l))); }

// What every pick loop shares: the DC, the control's capability word with
// bit 0x80 cleared, the cursor, the status text and the capture.
class CPickFrame {
 public:
  CPickFrame(CBaseRegView* view, BOOL keepCursor, LPCSTR before, LPCSTR after)
      : m_view(view), m_hwnd(view->GetSafeHwnd()), m_keep(keepCursor), m_texts(before || after) {
    m_dc = ::GetDC(m_hwnd);
    if (CDOLVControl* control = view->GetViewControl(); control && control->GetSafeHwnd()) {
      m_control = control;
      m_caps = control->GetCaps(0);
      control->SetCaps(0, m_caps & ~DWORD(0x80));
    }
    if (!m_keep) view->PushCursor(kArrowCursor);
    if (before) Status(before);
    ::SetCapture(m_hwnd);
  }
  ~CPickFrame() {
    if (::GetCapture() == m_hwnd) ::ReleaseCapture();
    if (m_texts && ::IsWindow(m_hwnd)) Status("");
    if (!m_keep) m_view->PopCursor();
    if (m_control && m_control->GetSafeHwnd()) m_control->SetCaps(0, m_caps);
    ::ReleaseDC(m_hwnd, m_dc);
  }
  void Status(LPCSTR text) {
    if (text) ::SendMessage(m_hwnd, WM_NYX_SETSTATUSTEXT_VIEW, 0, (LPARAM)text);
  }
  // The next mouse message inside the client rectangle, after the pending
  // paints were dispatched. False when the window went or lost the capture
  // (the pick is cancelled then).
  bool Next(MSG& msg, DWORD idleSleep) {
    for (;;) {
      if (!::IsWindow(m_hwnd) || ::GetCapture() != m_hwnd) return false;
      while (::PeekMessage(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessage(&msg);
      if (::PeekMessage(&msg, m_hwnd, WM_MOUSEMOVE, kLastMouseMessage, PM_REMOVE)) {
        if (msg.message == WM_MOUSEWHEEL) continue;
        CPoint p = PointOf(msg.lParam);
        RECT client{};
        ::GetClientRect(m_hwnd, &client);
        if (p.x < client.left || p.y < client.top || p.x >= client.right || p.y >= client.bottom) continue;
        return true;
      }
      if (idleSleep) ::Sleep(idleSleep);
    }
  }
  HDC dc() const { return m_dc; }

 private:
  CBaseRegView* m_view;
  HWND m_hwnd;
  BOOL m_keep;
  bool m_texts;
  HDC m_dc = nullptr;
  CDOLVControl* m_control = nullptr;
  DWORD m_caps = 0;
};

// XOR line drawing with the stock white pen; drawing twice erases.
class CXorPen {
 public:
  explicit CXorPen(HDC dc) : m_dc(dc) {
    m_rop = ::SetROP2(dc, R2_XORPEN);
    m_bk = ::SetBkMode(dc, TRANSPARENT);
    m_old = ::SelectObject(dc, ::GetStockObject(WHITE_PEN));
  }
  ~CXorPen() {
    ::SelectObject(m_dc, m_old);
    ::SetBkMode(m_dc, m_bk);
    ::SetROP2(m_dc, m_rop);
  }
  void Line(POINT a, POINT b, HPEN pen = nullptr) {
    HGDIOBJ old = pen ? ::SelectObject(m_dc, pen) : nullptr;
    ::MoveToEx(m_dc, a.x, a.y, nullptr);
    ::LineTo(m_dc, b.x, b.y);
    if (old) ::SelectObject(m_dc, old);
  }

 private:
  HDC m_dc;
  int m_rop, m_bk;
  HGDIOBJ m_old;
};

bool Same(POINT a, POINT b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void NormalizeRect(RECT& rect) {
  if (rect.left > rect.right) std::swap(rect.left, rect.right);
  if (rect.top > rect.bottom) std::swap(rect.top, rect.bottom);
}

void CopyNormalizedRect(RECT* out, int left, int top, int right, int bottom) {
  if (!out) return;
  *out = RECT{left, top, right, bottom};
  NormalizeRect(*out);
}

HCURSOR CBaseRegView::LoadViewCursor(UINT id) {
  if (id == 0) return ::LoadCursor(nullptr, IDC_ARROW);
  if (id >= 32001 && id <= 65535) return ::LoadCursor(nullptr, MAKEINTRESOURCE(id));
  return ::LoadCursor(AfxGetResourceHandle(), MAKEINTRESOURCE(id));
}

BOOL CBaseRegView::IsEngineMouseMode(WORD action) const {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return FALSE;
  BOOL on = FALSE;
  IgnoreDOLVError([&] { on = control->GetLMBAction() == action && (control->GetCaps(0) & 0x80); });
  return on;
}

UINT CBaseRegView::MouseModeCursorId(BOOL pressed) const {
  if (IsEngineMouseMode(3)) return pressed ? 1019 : 1110;
  if (IsEngineMouseMode(6)) return pressed ? 1100 : 1108;
  if (IsEngineMouseMode(5)) return pressed ? 1101 : 1107;
  if (IsEngineMouseMode(2)) return 1102;
  return 0;
}

void CBaseRegView::PushCursor(UINT id) {
  m_cursorStack.insert(m_cursorStack.begin(), id);
  ::SetCursor(LoadViewCursor(id));
}

void CBaseRegView::PopCursor() {
  if (!m_cursorStack.empty()) m_cursorStack.erase(m_cursorStack.begin());
  ::SetCursor(LoadViewCursor(GetTopCursor()));
}

BOOL CNyxView::TrackPoint(POINT* out, LPCSTR status, BOOL keepCursor) {
  if (!GetSafeHwnd()) return FALSE;
  CPickFrame frame(this, keepCursor, status, nullptr);
  POINT down{0, 0};
  BOOL result = FALSE;
  MSG msg{};
  while (frame.Next(msg, 100)) {
    if (msg.message == WM_LBUTTONDOWN) {
      CPoint p = PointOf(msg.lParam);
      down = POINT{p.x, p.y};
    } else if (msg.message == WM_LBUTTONUP) {
      result = TRUE;
      break;
    } else if (msg.message == WM_RBUTTONUP) {
      break;
    }
  }
  if (out) *out = down;
  return result;
}

BOOL CBaseRegView::TrackRectOrLine(RECT* out, BOOL rectangle, BOOL keepCursor, LPCSTR before, LPCSTR after) {
  if (!GetSafeHwnd()) return FALSE;
  CPickFrame frame(this, keepCursor, before, after);
  CXorPen pen(frame.dc());
  POINT anchor{}, corner{};
  bool anchored = false, shown = false;
  auto draw = [&] {
    if (rectangle) {
      RECT r{anchor.x, anchor.y, corner.x, corner.y};
      NormalizeRect(r);
      ::DrawFocusRect(frame.dc(), &r);
    } else {
      pen.Line(anchor, corner);
    }
    shown = !shown;
  };
  BOOL result = FALSE;
  MSG msg{};
  while (frame.Next(msg, 20)) {
    CPoint p = PointOf(msg.lParam);
    if (msg.message == WM_LBUTTONDOWN) {
      if (!anchored) {
        anchored = true;
        anchor = corner = POINT{p.x, p.y};
        frame.Status(after);
        draw();
      } else {
        if (shown) draw();
        corner = POINT{p.x, p.y};
        result = TRUE;
        break;
      }
    } else if (msg.message == WM_MOUSEMOVE && anchored) {
      if (shown) draw();
      corner = POINT{p.x, p.y};
      draw();
    } else if (msg.message == WM_LBUTTONUP && anchored) {
      // A release near the anchor is a click: the second click ends.
      if (std::abs(p.x - anchor.x) < 3 && std::abs(p.y - anchor.y) < 3) continue;
      corner = POINT{p.x, p.y};
      result = TRUE;
      break;
    } else if (msg.message == WM_RBUTTONUP) {
      break;
    }
  }
  if (shown) draw();
  CopyNormalizedRect(out, anchor.x, anchor.y, corner.x, corner.y);
  return result;
}

int CNyxView::TrackPolyline(POINT* points, int capacity, BOOL keepCursor, BOOL closed, LPCSTR before, LPCSTR after) {
  if (!points || capacity < 2 || !GetSafeHwnd()) return 0;
  CPickFrame frame(this, keepCursor, before, after);
  CXorPen pen(frame.dc());
  HPEN dashed = ::CreatePen(PS_DASHDOT, 0, RGB(255, 255, 255));
  int count = 0;
  POINT pointer = kUnset;     // end of the rubber band shown
  POINT closing = kUnset;     // start of the closing segment shown
  auto band = [&] {
    if (!Same(pointer, kUnset) && count > 0) pen.Line(points[count - 1], pointer);
    if (!Same(closing, kUnset)) pen.Line(closing, points[0], dashed);
  };
  MSG msg{};
  while (count < capacity && frame.Next(msg, 0)) {
    CPoint p = PointOf(msg.lParam);
    POINT at{p.x, p.y};
    bool store = false;
    if (msg.message == WM_LBUTTONDOWN) {
      store = true;
    } else if (msg.message == WM_LBUTTONUP && count > 0) {
      POINT last = points[count - 1];
      store = std::abs(at.x - last.x) >= 3 || std::abs(at.y - last.y) >= 3;
    } else if (msg.message == WM_MOUSEMOVE && count > 0) {
      band();
      pointer = at;
      bool showClose = closed && (count > 2 || (count == 2 && !Same(at, points[1])));
      closing = showClose ? at : kUnset;
      band();
    } else if (msg.message == WM_RBUTTONUP) {
      break;
    }
    if (store) {
      band();
      points[count++] = at;
      if (count > 1) pen.Line(points[count - 2], points[count - 1]);
      pointer = closing = kUnset;
      frame.Status(after);
    }
  }
  band();
  for (int i = 1; i < count; ++i) pen.Line(points[i - 1], points[i]);
  // The polygon is closed into free entries only: the points the user set
  // are never overwritten.
  if (closed && !Same(closing, kUnset) && capacity - count >= 2) {
    points[count++] = closing;
    points[count++] = points[0];
  }
  ::DeleteObject(dashed);
  return count;
}

LRESULT CNyxView::OnPickPoint(WPARAM w, LPARAM l) {
  POINT p{};
  BOOL ok = TrackPoint(&p, nullptr, (w & kKeepCursor) != 0);
  if (l) *reinterpret_cast<POINT*>(l) = p;
  return ok;
}

LRESULT CNyxView::OnPickRect(WPARAM w, LPARAM l) {
  RECT r{};
  BOOL ok = TrackRectOrLine(&r, (w & 1) == 0, (w & kKeepCursor) != 0, nullptr, nullptr);
  if (l) *reinterpret_cast<RECT*>(l) = r;
  return ok;
}

LRESULT CNyxView::OnPickPolyline(WPARAM w, LPARAM l) {
  return TrackPolyline(reinterpret_cast<POINT*>(l), int(w & 0x3FFF), (w & kKeepCursor) != 0, (w & 0x4000) != 0,
                       nullptr, nullptr);
}

namespace {
LRESULT RelayToMain(UINT message, WPARAM w, LPARAM l) {
  CWnd* main = AfxGetMainWnd();
  return main && main->GetSafeHwnd() ? main->SendMessage(message, w, l) : 0;
}
}  // namespace

LRESULT CNyxView::OnRelay1798(WPARAM w, LPARAM l) { return RelayToMain(WM_NYX_RELAY1798, w, l); }
LRESULT CNyxView::OnRelayStatusText(WPARAM w, LPARAM l) {
  RelayToMain(WM_NYX_SETSTATUSTEXT_VIEW, w, l);
  return 0;
}
LRESULT CNyxView::OnRelay1807(WPARAM w, LPARAM l) { return RelayToMain(WM_NYX_RELAY1807, w, l); }

void CNyxView::ForwardInput(int event, WPARAM first, LPARAM second) {
  if (IPanApp* app = GetPanApp()) {
    CDOLVControl* control = GetViewControl();
    app->CallNotifyProc(control ? control->GetSafeHwnd() : nullptr, event, reinterpret_cast<LPCSTR>(first), second);
  }
}

BOOL CNyxView::OnMouseWheel(UINT flags, short delta, CPoint point) {
  CDOLVControl* control = GetViewControl();
  if (control && control->GetSafeHwnd() && delta != 0) {
    int kind = m_fileInfo.nType;
    if ((kind == 1 || kind == 2) && !(m_fileInfo.dwHints & 0x800)) {
      Zoom(0, delta > 0 ? 1.2 : 1.0 / 1.2);
    } else {
      ::SendMessage(control->GetSafeHwnd(), WM_VSCROLL, delta > 0 ? SB_LINEUP : SB_LINEDOWN, 0);
    }
  }
  return CBaseRegView::OnMouseWheel(flags, delta, point);
}

void CNyxView::OnKeyDown(UINT key, UINT repeat, UINT flags) {
  ForwardInput(WM_KEYDOWN, key, LPARAM(flags) << 16 | repeat);
  CBaseRegView::OnKeyDown(key, repeat, flags);
}

void CNyxView::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  ForwardInput(WM_KEYUP, key, LPARAM(flags) << 16 | repeat);
  CBaseRegView::OnKeyUp(key, repeat, flags);
}

void CNyxView::OnChar(UINT key, UINT repeat, UINT flags) {
  ForwardInput(WM_CHAR, key, LPARAM(flags) << 16 | repeat);
  CBaseRegView::OnChar(key, repeat, flags);
}
