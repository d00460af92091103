// Default window procedure: the standard behaviour that matters headless.
#include <cstring>

#include "user.h"

using namespace nyx::win32::detail;

namespace {

// Yields the parent only for a live WS_CHILD window that has one and is not top-level, and null
// otherwise. Callers read null as "no one to ask", so a forwarded message climbs one level per
// call and stops there.
HWND ParentOfChild(HWND h) {
  Wnd* w = Get(h);
  return w && (w->style & WS_CHILD) && w->parent && !IsTopLevel(w) ? w->parent->h : nullptr;
}

}  // namespace

// The state lock is taken once and passed on as lk to the helpers that send messages or change
// windows. Handlers run by Send may destroy the window, so w must be looked up again before it is
// used after a Send.
extern "C" LRESULT DefWindowProcA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  State& s = St();
  Lock lk(s.mx);
  Wnd* w = Get(hWnd);
  if (!w) return 0;
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // A name below 65536 is a resource number packed into the pointer, and reading it as a
      // string would touch unmapped memory.
      if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE: {
      // lParam is the window rectangle (wParam FALSE) or NCCALCSIZE_PARAMS
      // whose first rectangle becomes the client rectangle (wParam TRUE).
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (r) *r = DefaultClientRect(w, *r);
      return 0;
    }
    // The macros sign-extend each 16-bit half, so 0xFFF6 becomes -10 and points left of or above
    // the primary screen still work.
    case WM_NCHITTEST: return HitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      return TRUE;
    case WM_GETTEXT: return CopyWindowText(w->text, reinterpret_cast<LPSTR>(lParam), static_cast<int>(wParam));
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE: DestroyLocked(lk, hWnd); return 0;
    case WM_PAINT: {
      // The hook is copied while the lock is held and called after it is released, so it can call
      // back into window functions that take the same lock.
      auto paint = s.hooks.defaultPaint;
      if (paint) {
        lk.unlock();
        paint(hWnd);
      } else {
        ClearUpdate(w);
      }
      return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND: {
      HBRUSH brush = w->cls ? w->cls->wc.hbrBackground : nullptr;
      auto erase = s.hooks.eraseBackground;
      // Zero tells the sender that the background is still to be erased. That is the answer when
      // there is no class brush, no hook or no device context.
      if (!brush || !erase || !wParam) return 0;
      lk.unlock();
      return erase(hWnd, reinterpret_cast<HDC>(wParam), brush) ? 1 : 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // Copied before the first Send, since the WM_MOVE handler may destroy the window. For a
      // client area of (10,30)-(210,130), WM_MOVE carries 10,30 and WM_SIZE carries 200 by 100.
      RECT c = w->client;
      WPARAM kind = (w->style & WS_MINIMIZE) ? SIZE_MINIMIZED : (w->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED
                                                                                        : SIZE_RESTORED;
      if (!(wp->flags & SWP_NOCLIENTMOVE)) Send(lk, hWnd, WM_MOVE, 0, MAKELPARAM(c.left, c.top));
      // A frame change sends WM_SIZE even when the flags say the client size stayed the same.
      if (!(wp->flags & SWP_NOCLIENTSIZE) || (wp->flags & SWP_FRAMECHANGED))
        Send(lk, hWnd, WM_SIZE, kind, MAKELPARAM(c.right - c.left, c.bottom - c.top));
      return 0;
    }
    case WM_ACTIVATE:
      // The high word is nonzero for a minimized window, which gets no focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocusLocked(lk, hWnd);
      return 0;
    case WM_MOUSEACTIVATE: {
      if (HWND parent = ParentOfChild(hWnd)) {
        LRESULT r = Send(lk, parent, WM_MOUSEACTIVATE, wParam, lParam);
        // A nonzero answer from the parent is final; zero falls back to plain activation.
        if (r) return r;
      }
      return MA_ACTIVATE;
    }
    case WM_SETCURSOR: {
      if (HWND parent = ParentOfChild(hWnd)) {
        if (Send(lk, parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
        // The parent's handler has run by now, so the window may be gone and the old pointer
        // stale.
        if (!(w = Get(hWnd))) return FALSE;
      }
      // The low word is the hit-test code: the class cursor applies only over the client area.
      if (LOWORD(lParam) == HTCLIENT && w->cls && w->cls->wc.hCursor) {
        s.cursorHandle = w->cls->wc.hCursor;
        return TRUE;
      }
      return FALSE;
    }
    case WM_CONTEXTMENU:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
      // Children pass these on to their parent.
      if (HWND parent = ParentOfChild(hWnd)) return Send(lk, parent, msg, wParam, lParam);
      return 0;
    case WM_RBUTTONUP: {
      POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      // Mouse messages carry client coordinates and WM_CONTEXTMENU screen ones. With the client
      // origin at (100,50), a click at (5,7) is sent as (105,57).
      POINT o = ClientOrigin(w);
      Send(lk, hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hWnd), MAKELPARAM(pt.x + o.x, pt.y + o.y));
      return 0;
    }
    case WM_SYSCOMMAND:
      // The system uses the low four bits itself, so 0xF063 must still count as SC_CLOSE (0xF060).
      switch (wParam & 0xFFF0) {
        case SC_CLOSE: Send(lk, hWnd, WM_CLOSE, 0, 0); break;
        case SC_MINIMIZE: ShowWindowLocked(lk, hWnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindowLocked(lk, hWnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindowLocked(lk, hWnd, SW_RESTORE); break;
      }
      return 0;
    case WM_SYSKEYDOWN:
      // Bit 29 is set while Alt is down, so F4 alone closes nothing.
      if (wParam == VK_F4 && (lParam & (1L << 29)))
        Send(lk, RootOf(w)->h, WM_SYSCOMMAND, SC_CLOSE, 0);
      return 0;
    case WM_CANCELMODE:
      if (s.capture == hWnd) {
        // Cleared before the message goes out, so the handler already sees the capture as gone.
        s.capture = nullptr;
        Send(lk, hWnd, WM_CAPTURECHANGED, 0, 0);
      }
      return 0;
    case WM_SETREDRAW:
      // Redraw off hides the window from painting without any message.
      if (wParam)
        w->style |= WS_VISIBLE;
      else
        w->style &= ~WS_VISIBLE;
      return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
    case WM_NCACTIVATE: return TRUE;
    case WM_QUERYDRAGICON: return reinterpret_cast<LRESULT>(w->cls ? w->cls->wc.hIcon : nullptr);
    case WM_GETICON: return 0;
    case WM_VKEYTOITEM:
    // For a list box, -1 means that it should handle the key in its usual way.
    case WM_CHARTOITEM: return -1;
  }
  return 0;
}
