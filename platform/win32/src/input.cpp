// Focus, activation, capture, the keyboard state, the cursor and keyboard
// translation.
#include <algorithm>
#include <cstring>

#include "user.h"
#include "win32/testapi.h"

namespace nyx::win32::detail {

namespace {

void SetKey(BYTE* keys, int vk, bool down) {
  BYTE& k = keys[vk & 0xFF];
  if (down) {
    if (!(k & 0x80)) k ^= 0x01;
    k |= 0x80;
  } else {
    k &= static_cast<BYTE>(~0x80);
  }
}

// Left and right keys also drive their generic key.
void SetKeyWithGeneric(BYTE* keys, int vk, bool down) {
  SetKey(keys, vk, down);
  int l = 0, r = 0, g = 0;
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: l = VK_LSHIFT, r = VK_RSHIFT, g = VK_SHIFT; break;
    case VK_LCONTROL:
    case VK_RCONTROL: l = VK_LCONTROL, r = VK_RCONTROL, g = VK_CONTROL; break;
    case VK_LMENU:
    case VK_RMENU: l = VK_LMENU, r = VK_RMENU, g = VK_MENU; break;
    default: return;
  }
  SetKey(keys, g, ((keys[l] | keys[r]) & 0x80) != 0);
}

bool Down(int vk) { return St().keys[vk & 0xFF] & 0x80; }

int MouseButtonKey(UINT msg, bool* down) {
  *down = false;
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: *down = true; [[fallthrough]];
    case WM_LBUTTONUP: return VK_LBUTTON;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK: *down = true; [[fallthrough]];
    case WM_RBUTTONUP: return VK_RBUTTON;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK: *down = true; [[fallthrough]];
    case WM_MBUTTONUP: return VK_MBUTTON;
  }
  return 0;
}

// The character a key gives on a US keyboard with the current shift, caps lock
// and control state; 0 when none.
int KeyChar(int vk, bool shift, bool ctrl, bool caps) {
  if (vk >= 'A' && vk <= 'Z') {
    if (ctrl) return vk - 'A' + 1;
    return (shift != caps) ? vk : vk - 'A' + 'a';
  }
  if (ctrl) {
    switch (vk) {
      case VK_RETURN: return '\n';
      case VK_BACK: return 0x7F;
      case VK_ESCAPE: return 0x1B;
      case VK_SPACE: return ' ';
      case VK_OEM_4: return 0x1B;
      case VK_OEM_5: return 0x1C;
      case VK_OEM_6: return 0x1D;
    }
    return 0;
  }
  if (vk >= '0' && vk <= '9') return shift ? ")!@#$%^&*("[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
  static const struct {
    int vk;
    char plain, shifted;
  } kOem[] = {{VK_OEM_1, ';', ':'},  {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'}, {VK_OEM_MINUS, '-', '_'},
              {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'}, {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},
              {VK_OEM_5, '\\', '|'},  {VK_OEM_6, ']', '}'},    {VK_OEM_7, '\'', '"'},    {VK_SPACE, ' ', ' '},
              {VK_RETURN, '\r', '\r'}, {VK_BACK, 8, 8},         {VK_TAB, 9, 9},           {VK_ESCAPE, 27, 27},
              {VK_MULTIPLY, '*', '*'}, {VK_ADD, '+', '+'},      {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},
              {VK_DIVIDE, '/', '/'}};
  for (const auto& k : kOem)
    if (k.vk == vk) return shift ? k.shifted : k.plain;
  return 0;
}

}  // namespace

void ForgetWindowInput(Lock&, Wnd* w) {
  State& s = St();
  if (s.capture == w->h) s.capture = nullptr;
  if (s.foreground == w->h) s.foreground = nullptr;
  if (w->q) {
    if (w->q->focus == w->h) w->q->focus = nullptr;
    if (w->q->active == w->h) w->q->active = nullptr;
  }
}

void TrackKeyMessage(const MSG& m) {
  BYTE* keys = St().keys;
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: SetKeyWithGeneric(keys, static_cast<int>(m.wParam), true); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: SetKeyWithGeneric(keys, static_cast<int>(m.wParam), false); return;
  }
  bool down;
  if (int vk = MouseButtonKey(m.message, &down)) SetKey(keys, vk, down);
}

HWND SetActiveLocked(Lock& lk, HWND h) {
  State& s = St();
  ThreadQueue* q = CurQ(lk);
  Wnd* w = nullptr;
  if (h) {
    w = GetAlive(h);
    if (!w) {
      SetErr(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    w = RootOf(w);
    if (w->parent != s.desktop || w->tid != CurTid()) return nullptr;
    h = w->h;
  }
  HWND old = q->active;
  if (old == h) return old;
  if (old && Get(old)) {
    Send(lk, old, WM_NCACTIVATE, FALSE, 0);
    Wnd* ow = Get(old);
    WORD minimized = ow && (ow->style & WS_MINIMIZE) ? 1 : 0;
    if (ow) Send(lk, old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, minimized), reinterpret_cast<LPARAM>(h));
  }
  if (h && !(w = GetAlive(h))) return old;
  q->active = h;
  if (h)
    s.foreground = h;
  else if (Wnd* fg = Get(s.foreground); fg && fg->tid == CurTid())
    s.foreground = nullptr;
  if (h) {
    Send(lk, h, WM_NCACTIVATE, TRUE, 0);
    if ((w = GetAlive(h))) {
      WORD minimized = (w->style & WS_MINIMIZE) ? 1 : 0;
      Send(lk, h, WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, minimized), reinterpret_cast<LPARAM>(old));
    }
  }
  // Focus left behind in a window that is no longer active goes away.
  Wnd* f = Get(q->focus);
  if (f && (!h || RootOf(f)->h != h)) SetFocusLocked(lk, nullptr);
  return old;
}

HWND SetFocusLocked(Lock& lk, HWND h) {
  State& s = St();
  ThreadQueue* q = CurQ(lk);
  const HWND before = q->focus;  // the answer, even if activation moves the focus first
  if (h) {
    Wnd* w = GetAlive(h);
    if (!w) {
      SetErr(ERROR_INVALID_WINDOW_HANDLE);
      return nullptr;
    }
    if (w->tid != CurTid()) {
      SetErr(ERROR_ACCESS_DENIED);
      return nullptr;
    }
    Wnd* root = RootOf(w);
    if (root->parent == s.desktop && q->active != root->h) {
      SetActiveLocked(lk, root->h);
      if (!GetAlive(h)) return nullptr;
    }
  }
  HWND old = q->focus;
  if (old == h) return before;
  if (old && Get(old)) Send(lk, old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(h), 0);
  if (h && !GetAlive(h)) {
    if (q->focus == old) q->focus = nullptr;
    return before;
  }
  q->focus = h;
  if (h) Send(lk, h, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return before;
}

}  // namespace nyx::win32::detail

using namespace nyx::win32::detail;

namespace {

HANDLE StockHandle(uintptr_t base, LPCSTR name) {
  uintptr_t key = IS_INTRESOURCE(name) ? reinterpret_cast<uintptr_t>(name) : 0x10000u + AtomAdd(name);
  return reinterpret_cast<HANDLE>(base + key);
}

}  // namespace

extern "C" {

HWND SetFocus(HWND hWnd) {
  Lock lk(St().mx);
  return SetFocusLocked(lk, hWnd);
}

HWND GetFocus(void) {
  Lock lk(St().mx);
  return CurQ(lk)->focus;
}

HWND SetActiveWindow(HWND hWnd) {
  Lock lk(St().mx);
  return SetActiveLocked(lk, hWnd);
}

HWND GetActiveWindow(void) {
  Lock lk(St().mx);
  return CurQ(lk)->active;
}

BOOL SetForegroundWindow(HWND hWnd) {
  State& s = St();
  Lock lk(s.mx);
  Wnd* w = GetAlive(hWnd);
  if (!w) return FALSE;
  w = RootOf(w);
  if (w->parent != s.desktop) return FALSE;
  if (w->tid == CurTid()) {
    SetActiveLocked(lk, w->h);
  } else if (w->q) {
    w->q->active = w->h;
  }
  s.foreground = w->h;
  return TRUE;
}

HWND GetForegroundWindow(void) {
  Lock lk(St().mx);
  return St().foreground;
}

HWND SetCapture(HWND hWnd) {
  State& s = St();
  Lock lk(s.mx);
  if (hWnd && !GetAlive(hWnd)) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  HWND prev = s.capture;
  if (prev == hWnd) return prev;
  s.capture = hWnd;
  if (prev && Get(prev)) Send(lk, prev, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hWnd));
  return prev;
}

BOOL ReleaseCapture(void) {
  State& s = St();
  Lock lk(s.mx);
  HWND prev = s.capture;
  if (!prev) return TRUE;
  s.capture = nullptr;
  if (Get(prev)) Send(lk, prev, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture(void) {
  Lock lk(St().mx);
  Wnd* w = Get(St().capture);
  return w && w->tid == CurTid() ? w->h : nullptr;
}

SHORT GetKeyState(int vk) {
  Lock lk(St().mx);
  BYTE k = St().keys[vk & 0xFF];
  return static_cast<SHORT>(((k & 0x80) ? 0x8000 : 0) | (k & 0x01));
}

SHORT GetAsyncKeyState(int vk) {
  Lock lk(St().mx);
  return static_cast<SHORT>((St().keys[vk & 0xFF] & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(PBYTE keyState) {
  if (!keyState) return FALSE;
  Lock lk(St().mx);
  std::memcpy(keyState, St().keys, 256);
  return TRUE;
}

BOOL SetKeyboardState(PBYTE keyState) {
  if (!keyState) return FALSE;
  Lock lk(St().mx);
  std::memcpy(St().keys, keyState, 256);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT point) {
  if (!point) return FALSE;
  Lock lk(St().mx);
  *point = St().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  State& s = St();
  Lock lk(s.mx);
  s.cursor = POINT{std::clamp(x, 0, std::max(s.displayCx - 1, 0)), std::clamp(y, 0, std::max(s.displayCy - 1, 0))};
  return TRUE;
}

HCURSOR SetCursor(HCURSOR cursor) {
  Lock lk(St().mx);
  HCURSOR old = St().cursorHandle;
  St().cursorHandle = cursor;
  return old;
}

HCURSOR GetCursor(void) {
  Lock lk(St().mx);
  return St().cursorHandle;
}

int ShowCursor(BOOL show) {
  Lock lk(St().mx);
  return show ? ++St().cursorCount : --St().cursorCount;
}

HCURSOR LoadCursorA(HINSTANCE, LPCSTR name) {
  if (!name) return nullptr;
  Lock lk(St().mx);
  return static_cast<HCURSOR>(StockHandle(0x100000, name));
}

HICON LoadIconA(HINSTANCE, LPCSTR name) {
  if (!name) return nullptr;
  Lock lk(St().mx);
  return static_cast<HICON>(StockHandle(0x200000, name));
}

BOOL DestroyCursor(HCURSOR) { return TRUE; }
BOOL DestroyIcon(HICON) { return TRUE; }
UINT GetDoubleClickTime(void) { return 500; }

BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  UINT m = msg->message;
  if (m == WM_KEYUP || m == WM_SYSKEYUP) return TRUE;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN) return FALSE;
  Lock lk(St().mx);
  const bool sys = m == WM_SYSKEYDOWN;
  int ch = KeyChar(static_cast<int>(msg->wParam), Down(VK_SHIFT), Down(VK_CONTROL) && !Down(VK_MENU),
                   St().keys[VK_CAPITAL] & 0x01);
  if (!ch) return TRUE;
  // The character is the next message the thread retrieves.
  ThreadQueue* q = msg->hwnd && Get(msg->hwnd) ? Get(msg->hwnd)->q.get() : CurQ(lk);
  MSG c = *msg;
  c.message = sys ? WM_SYSCHAR : WM_CHAR;
  c.wParam = static_cast<WPARAM>(ch);
  q->posted.push_front(c);
  q->cv.notify_all();
  return TRUE;
}

}  // extern "C"

void NyxTest_SetKeyDown(int vk, BOOL down) {
  Lock lk(St().mx);
  SetKeyWithGeneric(St().keys, vk, down != FALSE);
}

void NyxTest_SetKeyToggled(int vk, BOOL toggled) {
  Lock lk(St().mx);
  BYTE& k = St().keys[vk & 0xFF];
  k = static_cast<BYTE>(toggled ? (k | 0x01) : (k & ~0x01));
}

void NyxTest_ResetInput() {
  State& s = St();
  Lock lk(s.mx);
  std::memset(s.keys, 0, sizeof s.keys);
  s.cursor = POINT{0, 0};
  s.capture = nullptr;
}

HWND NyxTest_PostMouse(UINT msg, int x, int y) {
  State& s = St();
  Lock lk(s.mx);
  s.cursor = POINT{x, y};
  Wnd* w = Get(s.capture);
  if (!w) w = Get(WindowAtLocked(POINT{x, y}));
  if (!w) return nullptr;
  bool down = false;
  int button = MouseButtonKey(msg, &down);
  auto pressed = [&](int vk) { return vk == button ? down : Down(vk); };
  WPARAM keys = (pressed(VK_LBUTTON) ? MK_LBUTTON : 0) | (pressed(VK_RBUTTON) ? MK_RBUTTON : 0) |
                (pressed(VK_MBUTTON) ? MK_MBUTTON : 0) | (Down(VK_SHIFT) ? MK_SHIFT : 0) |
                (Down(VK_CONTROL) ? MK_CONTROL : 0);
  POINT o = ClientOrigin(w);
  PostLocked(w->h, msg, keys, MAKELPARAM(x - o.x, y - o.y));
  return w->h;
}

HWND NyxTest_PostKey(int vk, BOOL down) {
  Lock lk(St().mx);
  ThreadQueue* q = CurQ(lk);
  HWND target = q->focus ? q->focus : q->active;
  if (!target || !Get(target)) return nullptr;
  bool alt = Down(VK_MENU) || vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU;
  bool ctrl = Down(VK_CONTROL);
  UINT msg = (alt && !ctrl) ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  LPARAM l = 1 | (down ? 0 : (1L << 30) | (1L << 31));
  if (alt) l |= 1L << 29;
  PostLocked(target, msg, static_cast<WPARAM>(vk), l);
  return target;
}
