// Window positions, sizes, show states, coordinates and system metrics.
#include <algorithm>

#include "remote.h"
#include "user.h"
#include "win32/testapi.h"
#include "win32/winrgn.h"

namespace nyx::win32::detail {

namespace {

constexpr int kBorder = 1, kEdge = 2, kFixedFrame = 3, kSizeFrame = 4;
constexpr int kCaption = 19, kSmallCaption = 15, kMenu = 19, kScroll = 16;
constexpr int kMinimizedCx = 160, kMinimizedCy = 24;
// Window coordinates and sizes are cut to this magnitude.
constexpr int kCoordLimit = 1 << 24;

// Sums and differences of coordinates are taken in 64 bits and kept within a
// LONG: a rectangle from a profile or a script may reach the ends of the range.
LONG Clamped(long long v) { return (LONG)std::clamp<long long>(v, INT32_MIN, INT32_MAX); }
LONG Width(const RECT& r) { return Clamped((long long)r.right - r.left); }
LONG Height(const RECT& r) { return Clamped((long long)r.bottom - r.top); }

}  // namespace

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (RectEmpty(r)) r = RECT{};
  return r;
}

RECT Union(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

int Metric(int index) {
  const State& s = St();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXTRACK: return s.displayCx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXTRACK: return s.displayCy;
    case SM_CXFULLSCREEN: return s.displayCx;
    case SM_CYFULLSCREEN: return s.displayCy - kCaption;
    case SM_CXMAXIMIZED: return s.displayCx + 2 * kSizeFrame;
    case SM_CYMAXIMIZED: return s.displayCy + 2 * kSizeFrame;
    case SM_XVIRTUALSCREEN:
    case SM_YVIRTUALSCREEN: return 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return kScroll;
    case SM_CYCAPTION: return kCaption;
    case SM_CYSMCAPTION: return kSmallCaption;
    case SM_CXBORDER:
    case SM_CYBORDER:
    case SM_CXFOCUSBORDER:
    case SM_CYFOCUSBORDER: return kBorder;
    case SM_CXEDGE:
    case SM_CYEDGE: return kEdge;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return kFixedFrame;
    case SM_CXFRAME:
    case SM_CYFRAME: return kSizeFrame;
    case SM_CYMENU: return kMenu;
    case SM_CXSIZE:
    case SM_CYSIZE: return kCaption - 1;
    case SM_CXSMSIZE:
    case SM_CYSMSIZE: return kSmallCaption - 1;
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return kMenu;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXMINTRACK: return 112;
    case SM_CYMINTRACK: return 27;
    case SM_CXMINIMIZED: return kMinimizedCx;
    case SM_CYMINIMIZED: return kMinimizedCy;
    case SM_CXMINSPACING: return kMinimizedCx;
    case SM_CYMINSPACING: return kMinimizedCy;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG: return 4;
    case SM_CXMENUCHECK:
    case SM_CYMENUCHECK: return 13;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS:
    case SM_SAMEDISPLAYFORMAT: return 1;
    case SM_CMOUSEBUTTONS: return 3;
    case SM_NETWORK: return 1;
  }
  return 0;
}

RECT NonClientInsets(DWORD style, DWORD exStyle, bool menu) {
  int b = 0;
  if (style & WS_THICKFRAME)
    b = kSizeFrame;
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME))
    b = kFixedFrame;
  else if (style & WS_BORDER)
    b = kBorder;
  if (exStyle & WS_EX_CLIENTEDGE) b += kEdge;
  if (exStyle & WS_EX_STATICEDGE) b += kBorder;
  RECT in{b, b, b, b};
  if ((style & WS_CAPTION) == WS_CAPTION) in.top += (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
  if (menu) in.top += kMenu;
  return in;
}

// Default WM_NCCALCSIZE: the client rectangle inside frame, caption, menu and
// scroll bars, in the same coordinates as the window rectangle given.
RECT DefaultClient(const Wnd* w, const RECT& window) {
  if (w->style & WS_MINIMIZE) return RECT{window.left, window.top, window.left, window.top};
  bool menu = !(w->style & WS_CHILD) && w->id != 0;
  RECT in = NonClientInsets(w->style, w->exStyle, menu);
  RECT c{window.left + in.left, window.top + in.top, window.right - in.right, window.bottom - in.bottom};
  if (w->style & WS_VSCROLL) c.right -= kScroll;
  if (w->style & WS_HSCROLL) c.bottom -= kScroll;
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

POINT ClientOrigin(const Wnd* w) {
  POINT p{0, 0};
  for (const Wnd* x = w; x && x->parent; x = x->parent) {
    p.x += x->client.left;
    p.y += x->client.top;
  }
  return p;
}

RECT ScreenRect(const Wnd* w) {
  POINT o = w->parent ? ClientOrigin(w->parent) : POINT{0, 0};
  return RECT{w->rc.left + o.x, w->rc.top + o.y, w->rc.right + o.x, w->rc.bottom + o.y};
}

RECT ClientRectLocal(const Wnd* w) { return RECT{0, 0, Width(w->client), Height(w->client)}; }

RECT ShownClientLocal(const Wnd* w) {
  RECT shown = ClientRectLocal(w);
  // In the coordinates of x's client area: offset by where w's client lies.
  long dx = 0, dy = 0;
  for (const Wnd* x = w; x->parent && x->parent->parent; x = x->parent) {
    dx += x->client.left, dy += x->client.top;
    RECT parent = ClientRectLocal(x->parent);
    OffsetRect(&parent, -dx, -dy);
    shown = Intersect(shown, parent);
    if (RectEmpty(shown)) return RECT{};
  }
  return shown;
}

bool VisibleLocked(const Wnd* w) {
  for (const Wnd* x = w; x; x = x->parent)
    if (!(x->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

void FillMinMaxInfo(const Wnd* w, MINMAXINFO* mmi) {
  const State& s = St();
  *mmi = MINMAXINFO{};
  RECT area = (w->parent && !IsTopLevel(w)) ? ClientRectLocal(w->parent) : RECT{0, 0, s.displayCx, s.displayCy};
  RECT in = NonClientInsets(w->style & ~WS_CAPTION, w->exStyle, false);
  mmi->ptMaxSize = POINT{Width(area) + in.left + in.right, Height(area) + in.top + in.bottom};
  mmi->ptMaxPosition = POINT{area.left - in.left, area.top - in.top};
  mmi->ptMinTrackSize = POINT{Metric(SM_CXMINTRACK), Metric(SM_CYMINTRACK)};
  mmi->ptMaxTrackSize = POINT{Metric(SM_CXMAXTRACK) + 2 * kSizeFrame, Metric(SM_CYMAXTRACK) + 2 * kSizeFrame};
}

LRESULT HitTest(const Wnd* w, POINT pt) {
  RECT wr = ScreenRect(w);
  RECT in{pt.x, pt.y, pt.x + 1, pt.y + 1};
  if (RectEmpty(Intersect(wr, in))) return HTNOWHERE;
  if (w->style & WS_MINIMIZE) return HTCAPTION;
  POINT o = ClientOrigin(w);
  RECT cr{o.x, o.y, o.x + Width(w->client), o.y + Height(w->client)};
  if (pt.x >= cr.left && pt.x < cr.right && pt.y >= cr.top && pt.y < cr.bottom) return HTCLIENT;
  if ((w->style & WS_VSCROLL) && pt.x >= cr.right && pt.x < cr.right + kScroll && pt.y >= cr.top && pt.y < cr.bottom)
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && pt.y >= cr.bottom && pt.y < cr.bottom + kScroll && pt.x >= cr.left && pt.x < cr.right)
    return HTHSCROLL;
  if (w->style & WS_THICKFRAME) {
    bool l = pt.x < wr.left + kSizeFrame, r = pt.x >= wr.right - kSizeFrame;
    bool t = pt.y < wr.top + kSizeFrame, b = pt.y >= wr.bottom - kSizeFrame;
    if (t) return l ? HTTOPLEFT : r ? HTTOPRIGHT : HTTOP;
    if (b) return l ? HTBOTTOMLEFT : r ? HTBOTTOMRIGHT : HTBOTTOM;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
  }
  if ((w->style & WS_CAPTION) == WS_CAPTION) {
    RECT ins = NonClientInsets(w->style, w->exStyle, false);
    int capTop = wr.top + ins.left;  // the frame is as thick on every side
    int capH = (w->exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
    if (pt.y >= capTop && pt.y < capTop + capH) return HTCAPTION;
    if (!(w->style & WS_CHILD) && w->id && pt.y >= capTop + capH && pt.y < capTop + capH + kMenu) return HTMENU;
  }
  return HTBORDER;
}

BOOL SetWindowPosLocked(Lock& lk, HWND h, HWND after, int x, int y, int cx, int cy, UINT flags) {
  State& s = St();
  Wnd* w = Get(h);
  if (!w || w == s.desktop || w == s.messageRoot) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if ((flags & SWP_SHOWWINDOW) && (w->style & WS_VISIBLE)) flags &= ~SWP_SHOWWINDOW;
  if ((flags & SWP_HIDEWINDOW) && !(w->style & WS_VISIBLE)) flags &= ~SWP_HIDEWINDOW;
  if (flags & SWP_NOMOVE) {
    x = w->rc.left;
    y = w->rc.top;
  }
  if (flags & SWP_NOSIZE) {
    cx = Width(w->rc);
    cy = Height(w->rc);
  }
  // Positions and sizes stay within a range where sums of a few of them
  // cannot overflow, whatever a caller asks for.
  auto limit = [](int v, int low) { return std::clamp(v, low, kCoordLimit); };
  x = limit(x, -kCoordLimit);
  y = limit(y, -kCoordLimit);
  WINDOWPOS wp{h, after, x, y, limit(cx, 0), limit(cy, 0), flags};
  if (!(flags & SWP_NOSENDCHANGING)) {
    Send(lk, h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Get(h))) return FALSE;
    flags = wp.flags;
  }
  if (flags & SWP_NOMOVE) {
    wp.x = w->rc.left;
    wp.y = w->rc.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = Width(w->rc);
    wp.cy = Height(w->rc);
  }
  wp.x = limit(wp.x, -kCoordLimit);
  wp.y = limit(wp.y, -kCoordLimit);
  wp.cx = limit(wp.cx, 0);
  wp.cy = limit(wp.cy, 0);
  const RECT oldRc = w->rc, oldClient = w->client;
  const bool wasVisible = VisibleLocked(w);
  const RECT shownBefore = ShownClientLocal(w);
  RECT newRc{wp.x, wp.y, Clamped((long long)wp.x + wp.cx), Clamped((long long)wp.y + wp.cy)};
  RECT newClient = w->client;
  bool geometry = !EqualRect(&newRc, &oldRc) || (flags & SWP_FRAMECHANGED);
  if (geometry) {
    NCCALCSIZE_PARAMS p{};
    p.rgrc[0] = newRc;
    p.rgrc[1] = oldRc;
    p.rgrc[2] = oldClient;
    p.lppos = &wp;
    Send(lk, h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (!(w = Get(h))) return FALSE;
    newClient = p.rgrc[0];
  }
  w->rc = newRc;
  w->client = newClient;
  if (!(flags & SWP_NOZORDER) && w->parent) {
    HWND ins = wp.hwndInsertAfter;
    if (ins != h) {
      Wnd* parent = w->parent;
      Unlink(w);
      LinkAt(parent, w, ins);
    }
  }
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;

  UINT done = flags;
  if (Width(newClient) == Width(oldClient) && Height(newClient) == Height(oldClient)) done |= SWP_NOCLIENTSIZE;
  if (newClient.left == oldClient.left && newClient.top == oldClient.top) done |= SWP_NOCLIENTMOVE;

  if (!(flags & SWP_NOREDRAW)) {
    bool visible = VisibleLocked(w);
    bool moved = !EqualRect(&newRc, &oldRc);
    // Uncovered parts of the parent need repainting; so does a window that
    // appears or whose client area changed size.
    if (w->parent && wasVisible && (moved || !visible)) {
      RECT r = oldRc;
      InvalidateLocked(w->parent, &r, true, true);
    }
    // So does one that comes out from behind its parent's edges: what was
    // hidden there was never painted.
    const RECT shown = ShownClientLocal(w);
    const bool uncovered = moved && !EqualRect(&shown, &shownBefore);
    if (visible && (!wasVisible || uncovered || !(done & SWP_NOCLIENTSIZE) || (flags & SWP_FRAMECHANGED)))
      InvalidateLocked(w, nullptr, true, true);
  }
  wp.flags = done;
  wp.x = w->rc.left;
  wp.y = w->rc.top;
  wp.cx = Width(w->rc);
  wp.cy = Height(w->rc);
  Send(lk, h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (!(w = Get(h))) return TRUE;
  if (!(flags & SWP_NOACTIVATE) && IsTopLevel(w) && (w->style & WS_VISIBLE) && !(w->style & WS_CHILD) &&
      !(w->exStyle & WS_EX_NOACTIVATE) && w->tid == CurTid() && w->parent == s.desktop)
    SetActiveLocked(lk, h);
  if ((flags & SWP_HIDEWINDOW) && (w = Get(h))) {
    ThreadQueue* q = CurQ(lk);
    if (q->active == h) {
      HWND owner = w->owner && VisibleLocked(w->owner) ? w->owner->h : nullptr;
      if (owner)
        SetActiveLocked(lk, owner);
      else
        q->active = nullptr;
    }
    Wnd* f = Get(q->focus);
    if (f && (f == w || IsDescendant(w, f))) SetFocusLocked(lk, nullptr);
  }
  return TRUE;
}

namespace {

RECT MaximizedRect(Wnd* w, Lock& lk) {
  MINMAXINFO mmi;
  FillMinMaxInfo(w, &mmi);
  HWND h = w->h;
  Send(lk, h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return RECT{mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxPosition.x + mmi.ptMaxSize.x,
              mmi.ptMaxPosition.y + mmi.ptMaxSize.y};
}

RECT MinimizedRect(const Wnd* w) {
  if (IsTopLevel(w)) return RECT{-32000, -32000, -32000 + kMinimizedCx, -32000 + kMinimizedCy};
  RECT pc = ClientRectLocal(w->parent);
  return RECT{0, pc.bottom - kMinimizedCy, kMinimizedCx, pc.bottom};
}

}  // namespace

BOOL ShowWindowLocked(Lock& lk, HWND h, int cmd) {
  Wnd* w = Checked(h);
  if (!w) return FALSE;
  const bool wasVisible = w->style & WS_VISIBLE;
  const bool topLevel = IsTopLevel(w) && !(w->style & WS_CHILD);
  UINT flags = SWP_NOZORDER;
  bool show = true, activate = topLevel;
  RECT target = w->rc;
  bool resize = false;
  DWORD state = w->style & (WS_MINIMIZE | WS_MAXIMIZE);
  DWORD newState = state;
  switch (cmd) {
    case SW_HIDE:
      show = false;
      activate = false;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      newState = 0;
      break;
    case SW_SHOWNOACTIVATE:
      newState = 0;
      activate = false;
      break;
    case SW_SHOW: break;
    case SW_SHOWNA: activate = false; break;
    case SW_SHOWMAXIMIZED: newState = WS_MAXIMIZE; break;
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      newState = WS_MINIMIZE;
      activate = false;
      break;
    case SW_SHOWMINIMIZED: newState = WS_MINIMIZE; break;
    default: SetErr(ERROR_INVALID_PARAMETER); return FALSE;
  }
  if (newState != state) {
    if (!state) {
      w->normal = w->rc;
      w->normalValid = true;
    }
    if (newState == WS_MAXIMIZE) {
      target = MaximizedRect(w, lk);
      if (!(w = Get(h))) return wasVisible;
    } else if (newState == WS_MINIMIZE) {
      target = MinimizedRect(w);
    } else {
      target = w->normalValid ? w->normal : w->rc;
    }
    w->style = (w->style & ~(WS_MINIMIZE | WS_MAXIMIZE)) | newState;
    resize = true;
    flags |= SWP_FRAMECHANGED;
  }
  if (show != wasVisible) {
    Send(lk, h, WM_SHOWWINDOW, show, 0);
    if (!(w = Get(h))) return wasVisible;
    flags |= show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW;
  }
  if (!resize) flags |= SWP_NOMOVE | SWP_NOSIZE;
  if (!activate) flags |= SWP_NOACTIVATE;
  if (!(flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_FRAMECHANGED)) && !(show && activate)) return wasVisible;
  SetWindowPosLocked(lk, h, nullptr, target.left, target.top, Width(target), Height(target), flags);
  return wasVisible;
}

}  // namespace nyx::win32::detail

using namespace nyx::win32::detail;

namespace {

Wnd* GetOrDesktop(HWND h) { return h ? Get(h) : St().desktop; }

}  // namespace

namespace nyx::win32 {

bool GetClientOriginOnScreen(HWND hwnd, POINT* origin) {
  Lock lk(St().mx);
  Wnd* w = Get(hwnd);
  if (!w || !origin) return false;
  *origin = ClientOrigin(w);
  return true;
}

}  // namespace nyx::win32

namespace nyx::win32::detail {

bool InWindowRegion(const Wnd* w, POINT screen) {
  if (!w->region) return true;
  RECT sr = ScreenRect(w);
  POINT p{screen.x - sr.left, screen.y - sr.top};
  for (const RECT& r : w->regionRects)
    if (p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom) return true;
  return false;
}

HWND WindowAtLocked(POINT pt) {
  auto contains = [](const RECT& r, POINT p) {
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
  };
  Wnd* found = nullptr;
  for (Wnd* c : St().desktop->children)
    if ((c->style & WS_VISIBLE) && contains(ScreenRect(c), pt) && InWindowRegion(c, pt)) {
      found = c;
      break;
    }
  // Descend through visible, enabled children under the point.
  while (found) {
    POINT o = ClientOrigin(found);
    RECT cr{o.x, o.y, o.x + Width(found->client), o.y + Height(found->client)};
    if (!contains(cr, pt)) break;
    Wnd* next = nullptr;
    for (Wnd* c : found->children)
      if ((c->style & WS_VISIBLE) && contains(ScreenRect(c), pt) && InWindowRegion(c, pt)) {
        if (!(c->style & WS_DISABLED)) next = c;
        break;
      }
    if (!next) break;
    found = next;
  }
  return found ? found->h : nullptr;
}

RECT DefaultClientRect(const Wnd* w, const RECT& window) { return DefaultClient(w, window); }
}  // namespace nyx::win32::detail

extern "C" {

BOOL GetClientRect(HWND hWnd, LPRECT rect) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !rect) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ClientRectLocal(w);
  return TRUE;
}

BOOL GetWindowRect(HWND hWnd, LPRECT rect) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !rect) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  *rect = ScreenRect(w);
  return TRUE;
}

BOOL MoveWindow(HWND hWnd, int x, int y, int width, int height, BOOL repaint) {
  if (nyx::win32::IsPeerWindow(hWnd))
    return nyx::win32::PeerPlace(hWnd, x, y, width, height, SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
  Lock lk(St().mx);
  return SetWindowPosLocked(lk, hWnd, nullptr, x, y, width, height,
                            SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL SetWindowPos(HWND hWnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  // A window of another process: its place and size there, not its order.
  if (nyx::win32::IsPeerWindow(hWnd)) return nyx::win32::PeerPlace(hWnd, x, y, cx, cy, flags);
  Lock lk(St().mx);
  return SetWindowPosLocked(lk, hWnd, insertAfter, x, y, cx, cy, flags);
}

BOOL BringWindowToTop(HWND hWnd) { return SetWindowPos(hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

BOOL GetWindowPlacement(HWND hWnd, WINDOWPLACEMENT* pl) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !pl) return FALSE;
  pl->length = sizeof(WINDOWPLACEMENT);
  pl->flags = 0;
  if (w->style & WS_MINIMIZE)
    pl->showCmd = SW_SHOWMINIMIZED;
  else if (w->style & WS_MAXIMIZE)
    pl->showCmd = SW_SHOWMAXIMIZED;
  else
    pl->showCmd = (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  pl->ptMinPosition = POINT{-1, -1};
  pl->ptMaxPosition = POINT{-1, -1};
  pl->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && w->normalValid ? w->normal : w->rc;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hWnd, const WINDOWPLACEMENT* pl) {
  Lock lk(St().mx);
  Wnd* w = GetAlive(hWnd);
  if (!w || !pl) return FALSE;
  const RECT& r = pl->rcNormalPosition;
  if (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) {
    w->normal = r;
    w->normalValid = true;
  } else {
    SetWindowPosLocked(lk, hWnd, nullptr, r.left, r.top, Width(r), Height(r), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (Get(hWnd)) ShowWindowLocked(lk, hWnd, static_cast<int>(pl->showCmd));
  return TRUE;
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  if (!(style & (WS_CHILD | WS_POPUP))) style |= WS_CAPTION;
  RECT in = NonClientInsets(style, exStyle, menu);
  rect->left -= in.left;
  rect->top -= in.top;
  rect->right += in.right;
  rect->bottom += in.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Lock lk(St().mx);
  Wnd* f = GetOrDesktop(from);
  Wnd* t = GetOrDesktop(to);
  if (!f || !t) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  POINT a = ClientOrigin(f), b = ClientOrigin(t);
  LONG dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL ClientToScreen(HWND hWnd, LPPOINT point) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hWnd, LPPOINT point) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

HWND WindowFromPoint(POINT pt) {
  Lock lk(St().mx);
  return WindowAtLocked(pt);
}

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  Lock lk(St().mx);
  Wnd* p = Get(parent);
  if (!p) return nullptr;
  RECT cr = ClientRectLocal(p);
  if (pt.x < cr.left || pt.x >= cr.right || pt.y < cr.top || pt.y >= cr.bottom) return nullptr;
  for (Wnd* c : p->children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(c->style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (c->style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (c->exStyle & WS_EX_TRANSPARENT)) continue;
    if (pt.x >= c->rc.left && pt.x < c->rc.right && pt.y >= c->rc.top && pt.y < c->rc.bottom) {
      POINT o = ClientOrigin(p);
      if (InWindowRegion(c, POINT{pt.x + o.x, pt.y + o.y})) return c->h;
    }
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

BOOL ShowWindow(HWND hWnd, int cmdShow) {
  Lock lk(St().mx);
  return ShowWindowLocked(lk, hWnd, cmdShow);
}

BOOL IsWindowVisible(HWND hWnd) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  return w && VisibleLocked(w);
}

BOOL IsIconic(HWND hWnd) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hWnd) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL EnableWindow(HWND hWnd, BOOL enable) {
  Lock lk(St().mx);
  Wnd* w = Checked(hWnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) != 0;
  if (wasDisabled == !enable) return wasDisabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    Send(lk, hWnd, WM_CANCELMODE, 0, 0);
    if (!(w = Get(hWnd))) return wasDisabled;
    w->style |= WS_DISABLED;
    Wnd* f = Get(CurQ(lk)->focus);
    if (f && (f == w || IsDescendant(w, f))) SetFocusLocked(lk, nullptr);
  }
  Send(lk, hWnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsWindowEnabled(HWND hWnd) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  return w && !(w->style & WS_DISABLED);
}

int GetSystemMetrics(int index) {
  Lock lk(St().mx);
  return Metric(index);
}

BOOL SystemParametersInfoA(UINT action, UINT, PVOID pv, UINT) {
  Lock lk(St().mx);
  switch (action) {
    case SPI_GETWORKAREA:
      if (!pv) return FALSE;
      *static_cast<RECT*>(pv) = RECT{0, 0, St().displayCx, St().displayCy};
      return TRUE;
    case SPI_GETWHEELSCROLLLINES:
      if (!pv) return FALSE;
      *static_cast<UINT*>(pv) = 3;
      return TRUE;
  }
  SetErr(ERROR_INVALID_PARAMETER);
  return FALSE;
}

// ---- Rectangles ------------------------------------------------------------

BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) {
  if (!r) return FALSE;
  *r = RECT{left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT r) { return SetRect(r, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dst, const RECT* src) {
  if (!dst || !src) return FALSE;
  *dst = *src;
  return TRUE;
}

BOOL OffsetRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left += dx;
  r->right += dx;
  r->top += dy;
  r->bottom += dy;
  return TRUE;
}

BOOL InflateRect(LPRECT r, int dx, int dy) {
  if (!r) return FALSE;
  r->left -= dx;
  r->right += dx;
  r->top -= dy;
  r->bottom += dy;
  return TRUE;
}

BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  *dst = Intersect(*a, *b);
  return !RectEmpty(*dst);
}

BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  *dst = Union(*a, *b);
  if (RectEmpty(*dst)) *dst = RECT{};
  return !RectEmpty(*dst);
}

BOOL SubtractRect(LPRECT dst, const RECT* a, const RECT* b) {
  if (!dst || !a || !b) return FALSE;
  RECT r = *a;
  RECT x = Intersect(*a, *b);
  if (!RectEmpty(x)) {
    // Only a full-width or full-height band can be taken off a rectangle.
    if (x.left == r.left && x.right == r.right) {
      if (x.top == r.top)
        r.top = x.bottom;
      else if (x.bottom == r.bottom)
        r.bottom = x.top;
    } else if (x.top == r.top && x.bottom == r.bottom) {
      if (x.left == r.left)
        r.left = x.right;
      else if (x.right == r.right)
        r.right = x.left;
    }
  }
  if (RectEmpty(r)) {
    *dst = RECT{};
    return FALSE;
  }
  *dst = r;
  return TRUE;
}

BOOL PtInRect(const RECT* r, POINT p) {
  return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}

BOOL IsRectEmpty(const RECT* r) { return !r || RectEmpty(*r); }

BOOL EqualRect(const RECT* a, const RECT* b) {
  return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}

// ---- Scroll bars -----------------------------------------------------------

int SetScrollInfo(HWND hWnd, int bar, LPCSCROLLINFO si, BOOL redraw) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !si || bar < SB_HORZ || bar > SB_CTL) return 0;
  SCROLLINFO& s = w->scroll[bar];
  if (si->fMask & SIF_RANGE) {
    s.nMin = si->nMin;
    s.nMax = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s.nPage = si->nPage;
  if (si->fMask & SIF_POS) s.nPos = si->nPos;
  // Clamp the page to the range and the position to what the page leaves.
  long long range = static_cast<long long>(s.nMax) - s.nMin + 1;
  if (range < 0) range = 0;
  if (s.nPage > range) s.nPage = static_cast<UINT>(range);
  long long maxPos = s.nMax - std::max<long long>(static_cast<long long>(s.nPage) - 1, 0);
  if (s.nPos > maxPos) s.nPos = static_cast<int>(maxPos);
  if (s.nPos < s.nMin) s.nPos = s.nMin;
  if (bar != SB_CTL && (si->fMask & SIF_RANGE) && !(si->fMask & SIF_DISABLENOSCROLL)) {
    // A window scroll bar shows only while there is something to scroll.
    DWORD flag = bar == SB_HORZ ? WS_HSCROLL : WS_VSCROLL;
    bool need = s.nMax > s.nMin && (s.nPage == 0 || static_cast<long long>(s.nPage) < range);
    if (need != ((w->style & flag) != 0)) {
      w->style ^= flag;
      SetWindowPosLocked(lk, hWnd, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                             (redraw ? 0 : SWP_NOREDRAW));
      if (!(w = Get(hWnd))) return 0;
    }
  }
  return w->scroll[bar].nPos;
}

BOOL GetScrollInfo(HWND hWnd, int bar, LPSCROLLINFO si) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !si || bar < SB_HORZ || bar > SB_CTL) return FALSE;
  const SCROLLINFO& s = w->scroll[bar];
  if (si->fMask & SIF_RANGE) {
    si->nMin = s.nMin;
    si->nMax = s.nMax;
  }
  if (si->fMask & SIF_PAGE) si->nPage = s.nPage;
  if (si->fMask & SIF_POS) si->nPos = s.nPos;
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = s.nPos;
  return TRUE;
}

int SetScrollPos(HWND hWnd, int bar, int pos, BOOL redraw) {
  int old = GetScrollPos(hWnd, bar);
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, pos, 0};
  SetScrollInfo(hWnd, bar, &si, redraw);
  return old;
}

int GetScrollPos(HWND hWnd, int bar) {
  SCROLLINFO si{sizeof si, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(hWnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hWnd, int bar, int minPos, int maxPos, BOOL redraw) {
  SCROLLINFO si{sizeof si, SIF_RANGE, minPos, maxPos, 0, 0, 0};
  SetScrollInfo(hWnd, bar, &si, redraw);
  return IsWindow(hWnd);
}

BOOL GetScrollRange(HWND hWnd, int bar, LPINT minPos, LPINT maxPos) {
  SCROLLINFO si{sizeof si, SIF_RANGE, 0, 0, 0, 0, 0};
  BOOL ok = GetScrollInfo(hWnd, bar, &si);
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return ok;
}

BOOL ShowScrollBar(HWND hWnd, int bar, BOOL show) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w) return FALSE;
  DWORD flags = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL : 0;
  if (bar == SB_CTL) return ShowWindowLocked(lk, hWnd, show ? SW_SHOW : SW_HIDE), TRUE;
  DWORD old = w->style;
  if (show)
    w->style |= flags;
  else
    w->style &= ~flags;
  if (old != w->style)
    SetWindowPosLocked(lk, hWnd, nullptr, 0, 0, 0, 0,
                       SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  return TRUE;
}

BOOL EnableScrollBar(HWND hWnd, UINT bar, UINT arrows) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || bar > SB_BOTH) return FALSE;
  if (bar == SB_BOTH) {
    w->scrollDisabled[SB_HORZ] = w->scrollDisabled[SB_VERT] = arrows;
  } else {
    w->scrollDisabled[bar] = arrows;
  }
  return TRUE;
}

int ScrollWindowEx(HWND hWnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect, HRGN,
                   LPRECT updateRect, UINT flags) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w) return 0;  // ERROR
  // Nothing keeps pixels here: the scrolled area is repainted as a whole.
  RECT area = scrollRect ? *scrollRect : ClientRectLocal(w);
  if (clipRect) area = Intersect(area, *clipRect);
  if (flags & SW_SCROLLCHILDREN) {
    std::vector<HWND> kids;
    for (Wnd* c : w->children) kids.push_back(c->h);
    for (HWND k : kids) {
      Wnd* c = Get(k);
      if (!c) continue;
      if (scrollRect && RectEmpty(Intersect(c->rc, *scrollRect))) continue;
      SetWindowPosLocked(lk, k, nullptr, c->rc.left + dx, c->rc.top + dy, 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW);
    }
    if (!(w = Get(hWnd))) return 0;
  }
  if (updateRect) *updateRect = area;
  if (flags & SW_INVALIDATE) InvalidateLocked(w, &area, flags & SW_ERASE, false);
  return RectEmpty(area) ? 1 /* NULLREGION */ : 2 /* SIMPLEREGION */;
}

BOOL ScrollWindow(HWND hWnd, int dx, int dy, const RECT* scrollRect, const RECT* clipRect) {
  UINT flags = SW_INVALIDATE | SW_ERASE | (scrollRect ? 0 : SW_SCROLLCHILDREN);
  return ScrollWindowEx(hWnd, dx, dy, scrollRect, clipRect, nullptr, nullptr, flags) != 0;
}

}  // extern "C"

void NyxTest_SetDisplaySize(int cx, int cy) {
  State& s = St();
  Lock lk(s.mx);
  s.displayCx = std::max(cx, 1);
  s.displayCy = std::max(cy, 1);
  s.desktop->rc = s.desktop->client = RECT{0, 0, s.displayCx, s.displayCy};
}

// ---- Window regions ------------------------------------------------------------

int SetWindowRgn(HWND hWnd, HRGN hRgn, BOOL redraw) {
  std::vector<RECT> rects;
  nyx::win32::GdiHooks hooks;
  {
    Lock lk(St().mx);
    if (!Get(hWnd)) return 0;
    hooks = St().hooks;
  }
  // The rectangles are read outside the window lock: the drawing layer takes
  // its own lock, and calls into this one while holding it.
  if (hRgn && (!hooks.regionRects || !hooks.regionRects(hRgn, &rects))) return 0;
  HRGN old = nullptr;
  {
    Lock lk(St().mx);
    Wnd* w = Get(hWnd);
    if (!w) return 0;
    old = w->region;
    w->region = hRgn;
    w->regionRects = std::move(rects);
  }
  if (old && old != hRgn && hooks.deleteRegion) hooks.deleteRegion(old);
  if (redraw) InvalidateRect(hWnd, nullptr, TRUE);
  return 1;
}

int GetWindowRgn(HWND hWnd, HRGN hRgn) {
  HRGN own = nyx::win32::GetWindowRegion(hWnd);
  nyx::win32::GdiHooks hooks;
  {
    Lock lk(St().mx);
    hooks = St().hooks;
  }
  if (!own || !hRgn || !hooks.copyRegion) return 0;  // ERROR
  return hooks.copyRegion(hRgn, own);
}

namespace nyx::win32 {
HRGN GetWindowRegion(HWND hwnd) {
  Lock lk(St().mx);
  Wnd* w = Get(hwnd);
  return w ? w->region : nullptr;
}
}  // namespace nyx::win32
