// Window classes, creation and destruction, the window tree and window data.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

#include "remote.h"
#include "user.h"

namespace nyx::win32::detail {

Wnd* Get(HWND h) {
  if (!h) return nullptr;
  auto& m = St().wnds;
  auto it = m.find(h);
  return it == m.end() ? nullptr : it->second.get();
}

Wnd* Checked(HWND h) {
  Wnd* w = Get(h);
  if (!w) SetErr(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

Wnd* GetAlive(HWND h) {
  Wnd* w = Get(h);
  return w && w->state == WndState::Alive ? w : nullptr;
}

bool IsTopLevel(const Wnd* w) {
  const State& s = St();
  return w->parent == s.desktop || w->parent == s.messageRoot;
}

Wnd* RootOf(Wnd* w) {
  while (w->parent && !IsTopLevel(w)) w = w->parent;
  return w;
}

bool IsDescendant(const Wnd* ancestor, const Wnd* w) {
  for (const Wnd* p = w ? w->parent : nullptr; p; p = p->parent)
    if (p == ancestor) return true;
  return false;
}

void Unlink(Wnd* w) {
  if (!w->parent) return;
  auto& c = w->parent->children;
  for (auto it = c.begin(); it != c.end(); ++it)
    if (*it == w) {
      c.erase(it);
      break;
    }
  w->parent = nullptr;
}

void LinkAt(Wnd* parent, Wnd* w, HWND after) {
  auto& c = parent->children;
  bool topLevel = parent == St().desktop;
  auto firstNonTopmost = [&] {
    size_t i = 0;
    while (topLevel && i < c.size() && (c[i]->exStyle & WS_EX_TOPMOST)) ++i;
    return i;
  };
  size_t pos;
  if (after == HWND_TOPMOST) {
    if (topLevel) w->exStyle |= WS_EX_TOPMOST;
    pos = 0;
  } else if (after == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    pos = firstNonTopmost();
  } else if (after == HWND_BOTTOM) {
    if (topLevel) w->exStyle &= ~WS_EX_TOPMOST;
    pos = c.size();
  } else if (after == HWND_TOP) {
    pos = (topLevel && !(w->exStyle & WS_EX_TOPMOST)) ? firstNonTopmost() : 0;
  } else {
    pos = firstNonTopmost();
    for (size_t i = 0; i < c.size(); ++i)
      if (c[i]->h == after) {
        pos = i + 1;
        break;
      }
  }
  c.insert(c.begin() + static_cast<std::ptrdiff_t>(pos), w);
  w->parent = parent;
}

LRESULT CallProc(Lock& lk, WNDPROC proc, HWND h, UINT m, WPARAM w, LPARAM l, SentMsg* inbound) {
  if (!proc) return 0;
  ThreadQueue* q = CurQ(lk);
  q->inbound.push_back(inbound);
  lk.unlock();
  LRESULT r = 0;
  try {
    r = proc(h, m, w, l);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "win32: exception left the procedure of message 0x%04x: %s\n", m, e.what());
  } catch (...) {
    std::fprintf(stderr, "win32: exception left the procedure of message 0x%04x\n", m);
  }
  lk.lock();
  q->inbound.pop_back();
  return r;
}

LRESULT CallWnd(Lock& lk, HWND h, UINT m, WPARAM w, LPARAM l) {
  Wnd* wnd = Get(h);
  if (!wnd) return 0;
  return CallProc(lk, wnd->proc, h, m, w, l, nullptr);
}

namespace {

std::shared_ptr<WndClass> FindClass(LPCSTR name) {
  if (!name) return nullptr;
  for (auto& c : St().classes) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : EqualNoCase(c->name, name))
      return c;
  }
  return nullptr;
}

std::shared_ptr<WndClass> ClassOf(HWND h) {
  Wnd* w = Get(h);
  return w ? w->cls : nullptr;
}

void NotifyParents(Lock& lk, HWND h, UINT event) {
  // WM_PARENTNOTIFY climbs the chain of child windows that accept it.
  for (;;) {
    Wnd* w = Get(h);
    if (!w || !(w->style & WS_CHILD) || (w->exStyle & WS_EX_NOPARENTNOTIFY) || !w->parent) return;
    HWND parent = w->parent->h;
    HWND child = h;
    WPARAM wp = MAKEWPARAM(event, static_cast<WORD>(w->id));
    Send(lk, parent, WM_PARENTNOTIFY, wp, reinterpret_cast<LPARAM>(child));
    h = parent;
  }
}

void Collect(Wnd* w, std::vector<HWND>& pre, std::vector<HWND>& post) {
  w->state = WndState::Destroying;
  pre.push_back(w->h);
  // Children already being destroyed belong to an outer DestroyWindow.
  for (Wnd* c : w->children)
    if (c->state == WndState::Alive) Collect(c, pre, post);
  post.push_back(w->h);
}

// Frees a window whose children are gone: no messages.
void FreeWnd(HWND h) {
  State& s = St();
  Wnd* w = Get(h);
  if (!w) return;
  for (Wnd* c : std::vector<Wnd*>(w->children)) Unlink(c);  // left over only on silent cleanup
  Unlink(w);
  for (auto& [hh, other] : s.wnds)
    if (other->owner == w) other->owner = nullptr;
  if (w->q) {
    KillWindowTimers(w->q.get(), h);
    auto& p = w->q->posted;
    for (auto it = p.begin(); it != p.end();) it = it->hwnd == h ? p.erase(it) : it + 1;
  }
  if (w->cls) --w->cls->windows;
  if (w->region) s.orphanRegions.push_back(w->region);
  w->region = nullptr;
  w->state = WndState::Dead;
  s.wnds.erase(h);
}

void ForgetInput(Lock& lk, const std::vector<HWND>& handles) {
  for (HWND x : handles)
    if (Wnd* w = Get(x)) ForgetWindowInput(lk, w);
}

}  // namespace

BOOL DestroyLocked(Lock& lk, HWND h) {
  State& s = St();
  Wnd* w = Get(h);
  if (!w || w == s.desktop || w == s.messageRoot) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (w->tid != CurTid()) {
    SetErr(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (w->state != WndState::Alive) return TRUE;  // already on its way out

  NotifyParents(lk, h, WM_DESTROY);
  if (!(w = GetAlive(h))) return TRUE;
  if (w->style & WS_VISIBLE)
    SetWindowPosLocked(lk, h, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (!(w = GetAlive(h))) return TRUE;

  // Owned windows go first; those of other threads merely lose their owner.
  std::vector<HWND> owned;
  for (Wnd* root : {s.desktop, s.messageRoot})
    for (Wnd* c : root->children)
      if (c->owner == w) owned.push_back(c->h);
  for (HWND o : owned) {
    Wnd* ow = Get(o);
    if (!ow) continue;
    if (ow->tid == CurTid())
      DestroyLocked(lk, o);
    else
      ow->owner = nullptr;
  }
  if (!(w = GetAlive(h))) return TRUE;

  HWND owner = w->owner ? w->owner->h : nullptr;
  bool wasActive = CurQ(lk)->active == h;
  std::vector<HWND> pre, post;
  Collect(w, pre, post);
  ForgetInput(lk, pre);
  // WM_DESTROY reaches the window, then its descendants, while all still
  // exist; WM_NCDESTROY then frees the descendants before the window.
  for (HWND x : pre)
    if (Get(x)) Send(lk, x, WM_DESTROY, 0, 0);
  for (HWND x : post) {
    if (!Get(x)) continue;
    ForgetInput(lk, {x});
    Send(lk, x, WM_NCDESTROY, 0, 0);
    FreeWnd(x);
  }
  if (wasActive && owner && GetAlive(owner) && VisibleLocked(Get(owner))) SetActiveLocked(lk, owner);
  return TRUE;
}

void DestroyThreadWindows(Lock& lk, DWORD tid) {
  State& s = St();
  std::vector<HWND> roots;
  for (auto& [h, w] : s.wnds)
    if (w->tid == tid && !(w->parent && w->parent->tid == tid)) roots.push_back(h);
  for (HWND r : roots) {
    Wnd* w = Get(r);
    if (!w) continue;
    std::vector<HWND> pre, post;
    Collect(w, pre, post);
    ForgetInput(lk, pre);
    for (HWND x : post) FreeWnd(x);
  }
}

}  // namespace nyx::win32::detail

using namespace nyx::win32::detail;

namespace {

ATOM RegisterLocked(const WNDCLASSEX& wc) {
  if (!wc.lpszClassName || IS_INTRESOURCE(wc.lpszClassName) || !*wc.lpszClassName || wc.cbClsExtra < 0 ||
      wc.cbWndExtra < 0) {
    SetErr(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (FindClass(wc.lpszClassName)) {
    SetErr(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<WndClass>();
  c->name = wc.lpszClassName;
  c->atom = AtomAdd(wc.lpszClassName);
  c->wc = wc;
  c->wc.cbSize = sizeof(WNDCLASSEX);
  c->wc.lpszClassName = c->name.c_str();
  if (wc.lpszMenuName && !IS_INTRESOURCE(wc.lpszMenuName)) {
    c->menuName = wc.lpszMenuName;
    c->wc.lpszMenuName = c->menuName.c_str();
  }
  c->extra.assign(static_cast<size_t>(wc.cbClsExtra), 0);
  St().classes.push_back(c);
  return c->atom;
}

// Reads or writes `size` extra bytes at `index`; false when out of range.
bool ExtraAccess(std::vector<BYTE>& extra, int index, size_t size, void* get, const void* set) {
  if (index < 0 || static_cast<size_t>(index) + size > extra.size()) {
    SetErr(ERROR_INVALID_INDEX);
    return false;
  }
  if (get) std::memcpy(get, extra.data() + index, size);
  if (set) std::memcpy(extra.data() + index, set, size);
  return true;
}

LONG_PTR ClassValue(const WndClass& c, int index, bool* ok) {
  *ok = true;
  switch (index) {
    case GCLP_MENUNAME: return reinterpret_cast<LONG_PTR>(c.wc.lpszMenuName);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<LONG_PTR>(c.wc.hbrBackground);
    case GCLP_HCURSOR: return reinterpret_cast<LONG_PTR>(c.wc.hCursor);
    case GCLP_HICON: return reinterpret_cast<LONG_PTR>(c.wc.hIcon);
    case GCLP_HMODULE: return reinterpret_cast<LONG_PTR>(c.wc.hInstance);
    case GCL_CBWNDEXTRA: return c.wc.cbWndExtra;
    case GCL_CBCLSEXTRA: return c.wc.cbClsExtra;
    case GCLP_WNDPROC: return reinterpret_cast<LONG_PTR>(c.wc.lpfnWndProc);
    case GCL_STYLE: return c.wc.style;
    case GCW_ATOM: return c.atom;
    case GCLP_HICONSM: return reinterpret_cast<LONG_PTR>(c.wc.hIconSm);
  }
  *ok = false;
  return 0;
}

LONG_PTR SetClassValue(WndClass& c, int index, LONG_PTR v, bool* ok) {
  bool known = false;
  LONG_PTR old = ClassValue(c, index, &known);
  *ok = true;
  switch (index) {
    case GCLP_HBRBACKGROUND: c.wc.hbrBackground = reinterpret_cast<HBRUSH>(v); break;
    case GCLP_HCURSOR: c.wc.hCursor = reinterpret_cast<HCURSOR>(v); break;
    case GCLP_HICON: c.wc.hIcon = reinterpret_cast<HICON>(v); break;
    case GCLP_HICONSM: c.wc.hIconSm = reinterpret_cast<HICON>(v); break;
    case GCLP_HMODULE: c.wc.hInstance = reinterpret_cast<HINSTANCE>(v); break;
    case GCLP_WNDPROC: c.wc.lpfnWndProc = reinterpret_cast<WNDPROC>(v); break;
    case GCL_STYLE: c.wc.style = static_cast<UINT>(v); break;
    default: *ok = false; return 0;
  }
  return old;
}

// Window longs at negative indices. Returns false for an unknown index.
bool WindowValue(Wnd* w, int index, LONG_PTR* out) {
  switch (index) {
    case GWLP_WNDPROC: *out = reinterpret_cast<LONG_PTR>(w->proc); return true;
    case GWLP_HINSTANCE: *out = reinterpret_cast<LONG_PTR>(w->inst); return true;
    case GWLP_HWNDPARENT:
      *out = reinterpret_cast<LONG_PTR>(
          IsTopLevel(w) ? (w->owner ? w->owner->h : nullptr) : w->parent->h);
      return true;
    case GWLP_ID: *out = w->id; return true;
    case GWL_STYLE: *out = static_cast<LONG>(w->style); return true;
    case GWL_EXSTYLE: *out = static_cast<LONG>(w->exStyle); return true;
    case GWLP_USERDATA: *out = w->userData; return true;
  }
  return false;
}

LONG_PTR SetWindowValue(Lock& lk, HWND h, int index, LONG_PTR v, size_t size) {
  Wnd* w = Checked(h);
  if (!w) return 0;
  if (index >= 0) {
    LONG_PTR old = 0;
    if (!ExtraAccess(w->extra, index, size, &old, &v)) return 0;
    return size == sizeof(LONG) ? static_cast<LONG>(old) : old;
  }
  LONG_PTR old = 0;
  if (!WindowValue(w, index, &old)) {
    SetErr(ERROR_INVALID_INDEX);
    return 0;
  }
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      STYLESTRUCT ss{static_cast<DWORD>(old), static_cast<DWORD>(v)};
      Send(lk, h, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      if (!(w = Get(h))) return 0;
      (index == GWL_STYLE ? w->style : w->exStyle) = ss.styleNew;
      Send(lk, h, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
      break;
    }
    case GWLP_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(v); break;
    case GWLP_HINSTANCE: w->inst = reinterpret_cast<HINSTANCE>(v); break;
    case GWLP_ID: w->id = v; break;
    case GWLP_USERDATA: w->userData = v; break;
    case GWLP_HWNDPARENT:
      if (IsTopLevel(w)) {
        Wnd* o = Get(reinterpret_cast<HWND>(v));
        w->owner = o ? RootOf(o) : nullptr;
      }
      break;
  }
  return old;
}

bool MatchClass(const Wnd* w, LPCSTR cls) {
  if (!cls) return true;
  if (IS_INTRESOURCE(cls)) return w->cls && w->cls->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(cls));
  return w->cls && EqualNoCase(w->cls->name, cls);
}

void CollectDescendants(const Wnd* w, std::vector<HWND>& out) {
  for (Wnd* c : w->children) {
    out.push_back(c->h);
    CollectDescendants(c, out);
  }
}

BOOL EnumHandles(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM l) {
  for (HWND h : list) {
    if (!nyx::win32::IsRemoteWindow(h)) {
      Lock lk(St().mx);
      if (!Get(h)) continue;
    }
    if (!proc(h, l)) return FALSE;
  }
  return TRUE;
}

// Text of a message reply limited to `max` bytes including the terminator,
// cut on a UTF-8 character boundary.
int CopyText(const std::string& text, LPSTR buf, int max) {
  if (!buf || max <= 0) return 0;
  size_t n = std::min(text.size(), static_cast<size_t>(max - 1));
  while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  std::memcpy(buf, text.data(), n);
  buf[n] = 0;
  return static_cast<int>(n);
}

}  // namespace

namespace nyx::win32::detail {
int CopyWindowText(const std::string& text, LPSTR buf, int max) { return CopyText(text, buf, max); }
}  // namespace nyx::win32::detail

extern "C" {

// ---- Classes ---------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEX* wc) {
  if (!wc) return 0;
  Lock lk(St().mx);
  return RegisterLocked(*wc);
}

ATOM RegisterClassA(const WNDCLASS* wc) {
  if (!wc) return 0;
  WNDCLASSEX ex{sizeof(WNDCLASSEX), wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra,
                wc->hInstance, wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName,
                wc->lpszClassName, nullptr};
  Lock lk(St().mx);
  return RegisterLocked(ex);
}

BOOL UnregisterClassA(LPCSTR className, HINSTANCE) {
  Lock lk(St().mx);
  auto c = FindClass(className);
  if (!c) {
    SetErr(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (c->windows > 0) {
    SetErr(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  auto& cs = St().classes;
  for (auto it = cs.begin(); it != cs.end(); ++it)
    if (*it == c) {
      cs.erase(it);
      break;
    }
  return TRUE;
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, LPWNDCLASSEX wc) {
  Lock lk(St().mx);
  auto c = FindClass(className);
  if (!c) {
    SetErr(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (wc) *wc = c->wc;
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE inst, LPCSTR className, LPWNDCLASS wc) {
  WNDCLASSEX ex{};
  BOOL ok = GetClassInfoEx(inst, className, &ex);
  if (ok && wc)
    *wc = WNDCLASS{ex.style,       ex.lpfnWndProc, ex.cbClsExtra,   ex.cbWndExtra,   ex.hInstance,
                   ex.hIcon,       ex.hCursor,     ex.hbrBackground, ex.lpszMenuName, ex.lpszClassName};
  return ok;
}

int GetClassNameA(HWND hWnd, LPSTR buffer, int maxCount) {
  Lock lk(St().mx);
  auto c = ClassOf(hWnd);
  if (!c) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  return CopyText(c->name, buffer, maxCount);
}

ULONG_PTR GetClassLongPtrA(HWND hWnd, int index) {
  Lock lk(St().mx);
  auto c = ClassOf(hWnd);
  if (!c) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index >= 0) {
    ULONG_PTR v = 0;
    ExtraAccess(c->extra, index, sizeof v, &v, nullptr);
    return v;
  }
  bool ok;
  LONG_PTR v = ClassValue(*c, index, &ok);
  if (!ok) SetErr(ERROR_INVALID_INDEX);
  return static_cast<ULONG_PTR>(v);
}

ULONG_PTR SetClassLongPtrA(HWND hWnd, int index, LONG_PTR value) {
  Lock lk(St().mx);
  auto c = ClassOf(hWnd);
  if (!c) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (index >= 0) {
    ULONG_PTR old = 0;
    ExtraAccess(c->extra, index, sizeof old, &old, &value);
    return old;
  }
  bool ok;
  LONG_PTR old = SetClassValue(*c, index, value, &ok);
  if (!ok) SetErr(ERROR_INVALID_INDEX);
  return static_cast<ULONG_PTR>(old);
}

DWORD GetClassLongA(HWND hWnd, int index) {
  if (index < 0) return static_cast<DWORD>(GetClassLongPtr(hWnd, index));
  Lock lk(St().mx);
  auto c = ClassOf(hWnd);
  DWORD v = 0;
  if (c) ExtraAccess(c->extra, index, sizeof v, &v, nullptr);
  return v;
}

DWORD SetClassLongA(HWND hWnd, int index, LONG value) {
  if (index < 0) return static_cast<DWORD>(SetClassLongPtr(hWnd, index, value));
  Lock lk(St().mx);
  auto c = ClassOf(hWnd);
  DWORD old = 0;
  if (c) ExtraAccess(c->extra, index, sizeof old, &old, &value);
  return old;
}

// ---- Creation and destruction ------------------------------------------------

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  State& s = St();
  Lock lk(s.mx);
  auto q = CurQShared(lk);
  auto cls = FindClass(className);
  if (!cls) {
    SetErr(ERROR_CANNOT_FIND_WND_CLASS);
    return nullptr;
  }
  Wnd* parentW = nullptr;
  Wnd* ownerW = nullptr;
  if (parent == HWND_MESSAGE) {
    parentW = s.messageRoot;
  } else if (style & WS_CHILD) {
    parentW = parent ? GetAlive(parent) : nullptr;
    if (!parentW) {
      SetErr(parent ? ERROR_INVALID_WINDOW_HANDLE : ERROR_TLW_WITH_WSCHILD);
      return nullptr;
    }
  } else {
    parentW = s.desktop;
    if (parent) {
      Wnd* p = GetAlive(parent);
      if (!p) {
        SetErr(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
      }
      if (p != s.desktop) ownerW = RootOf(p);
    }
  }
  const DWORD requested = style;
  bool overlapped = parentW == s.desktop && !(style & (WS_CHILD | WS_POPUP));
  if (overlapped) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  style &= ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
  if (x == CW_USEDEFAULT) x = y = 0;
  if (width == CW_USEDEFAULT) {
    width = overlapped ? s.displayCx * 3 / 4 : 0;
    height = overlapped ? s.displayCy * 3 / 4 : 0;
  }
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto w = std::make_shared<Wnd>();
  HWND h = reinterpret_cast<HWND>(s.nextHandle);
  s.nextHandle += 4;
  w->h = h;
  w->cls = cls;
  w->proc = cls->wc.lpfnWndProc;
  w->style = style;
  w->exStyle = exStyle;
  w->id = reinterpret_cast<LONG_PTR>(menu);
  w->inst = instance;
  w->owner = ownerW;
  w->rc = w->client = RECT{x, y, x + width, y + height};
  w->extra.assign(static_cast<size_t>(cls->wc.cbWndExtra), 0);
  w->tid = CurTid();
  w->q = q;
  s.wnds[h] = w;
  LinkAt(parentW, w.get(), (style & WS_CHILD) ? HWND_BOTTOM : HWND_TOP);
  ++cls->windows;

  CREATESTRUCT cs{param, instance, menu, parent, height, width, y, x, static_cast<LONG>(requested),
                  windowName, className, exStyle};
  if ((style & WS_THICKFRAME) && !(style & WS_CHILD)) {
    MINMAXINFO mmi;
    FillMinMaxInfo(w.get(), &mmi);
    Send(lk, h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
    Wnd* ww = Get(h);
    if (!ww) return nullptr;
    width = std::clamp<int>(width, mmi.ptMinTrackSize.x, std::max(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
    height = std::clamp<int>(height, mmi.ptMinTrackSize.y, std::max(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    ww->rc = ww->client = RECT{x, y, x + width, y + height};
    cs.cx = width;
    cs.cy = height;
  }
  if (!Send(lk, h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Get(h)) {
      Send(lk, h, WM_NCDESTROY, 0, 0);
      if (Wnd* ww = Get(h)) ForgetWindowInput(lk, ww);
      FreeWnd(h);
    }
    return nullptr;
  }
  Wnd* ww = GetAlive(h);
  if (!ww) return nullptr;
  RECT calc = ww->rc;
  Send(lk, h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&calc));
  if (!(ww = GetAlive(h))) return nullptr;
  ww->client = calc;
  if (Send(lk, h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyLocked(lk, h);
    return nullptr;
  }
  if (!(ww = GetAlive(h))) return nullptr;
  RECT cl = ww->client;
  Send(lk, h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(cl.right - cl.left, cl.bottom - cl.top));
  Send(lk, h, WM_MOVE, 0, MAKELPARAM(cl.left, cl.top));
  NotifyParents(lk, h, WM_CREATE);
  if (!GetAlive(h)) return nullptr;
  if (requested & (WS_MINIMIZE | WS_MAXIMIZE)) {
    int cmd = (requested & WS_MINIMIZE) ? SW_SHOWMINNOACTIVE : SW_SHOWMAXIMIZED;
    ShowWindowLocked(lk, h, cmd);
    if (!(requested & WS_VISIBLE) && GetAlive(h)) ShowWindowLocked(lk, h, SW_HIDE);
  } else if (requested & WS_VISIBLE) {
    ShowWindowLocked(lk, h, SW_SHOW);
  }
  return GetAlive(h) ? h : nullptr;
}

BOOL DestroyWindow(HWND hWnd) {
  Lock lk(St().mx);
  BOOL done = DestroyLocked(lk, hWnd);
  std::vector<HRGN> regions;
  regions.swap(St().orphanRegions);
  auto remove = St().hooks.deleteRegion;
  lk.unlock();
  for (HRGN r : regions)
    if (remove) remove(r);
  return done;
}

BOOL IsWindow(HWND hWnd) {
  if (nyx::win32::IsRemoteWindow(hWnd)) return nyx::win32::RemoteIsWindow(hWnd);
  Lock lk(St().mx);
  return Get(hWnd) != nullptr;
}

BOOL IsWindowUnicode(HWND) { return FALSE; }

// ---- Window data -------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hWnd, int index) {
  Lock lk(St().mx);
  Wnd* w = Checked(hWnd);
  if (!w) return 0;
  LONG_PTR v = 0;
  if (index >= 0)
    ExtraAccess(w->extra, index, sizeof v, &v, nullptr);
  else if (!WindowValue(w, index, &v))
    SetErr(ERROR_INVALID_INDEX);
  return v;
}

LONG_PTR SetWindowLongPtrA(HWND hWnd, int index, LONG_PTR value) {
  Lock lk(St().mx);
  return SetWindowValue(lk, hWnd, index, value, sizeof(LONG_PTR));
}

LONG GetWindowLongA(HWND hWnd, int index) {
  if (index < 0) return static_cast<LONG>(GetWindowLongPtr(hWnd, index));
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  LONG v = 0;
  if (!w)
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
  else
    ExtraAccess(w->extra, index, sizeof v, &v, nullptr);
  return v;
}

LONG SetWindowLongA(HWND hWnd, int index, LONG value) {
  Lock lk(St().mx);
  if (index >= 0) {
    Wnd* w = Get(hWnd);
    LONG old = 0;
    if (!w)
      SetErr(ERROR_INVALID_WINDOW_HANDLE);
    else
      ExtraAccess(w->extra, index, sizeof old, &old, &value);
    return old;
  }
  return static_cast<LONG>(SetWindowValue(lk, hWnd, index, value, sizeof(LONG)));
}

WORD GetWindowWord(HWND hWnd, int index) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  WORD v = 0;
  if (w) ExtraAccess(w->extra, index, sizeof v, &v, nullptr);
  return v;
}

WORD SetWindowWord(HWND hWnd, int index, WORD value) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  WORD old = 0;
  if (w) ExtraAccess(w->extra, index, sizeof old, &old, &value);
  return old;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return proc ? proc(hWnd, msg, wParam, lParam) : 0;
}

BOOL SetWindowTextA(HWND hWnd, LPCSTR text) {
  Lock lk(St().mx);
  LRESULT r = 0;
  return SendEx(lk, hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), 0, INFINITE, &r) && r;
}

int GetWindowTextA(HWND hWnd, LPSTR buffer, int maxCount) {
  if (!buffer || maxCount <= 0) return 0;
  buffer[0] = 0;
  if (nyx::win32::IsRemoteWindow(hWnd)) return nyx::win32::RemoteGetText(hWnd, buffer, maxCount);
  Lock lk(St().mx);
  LRESULT r = 0;
  if (!SendEx(lk, hWnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer), 0,
              INFINITE, &r))
    return 0;
  return static_cast<int>(r);
}

int GetWindowTextLengthA(HWND hWnd) {
  Lock lk(St().mx);
  LRESULT r = 0;
  SendEx(lk, hWnd, WM_GETTEXTLENGTH, 0, 0, 0, INFINITE, &r);
  return static_cast<int>(r);
}

int InternalGetWindowText(HWND hWnd, LPSTR buffer, int maxCount) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  return w ? CopyText(w->text, buffer, maxCount) : 0;
}

BOOL SetPropA(HWND hWnd, LPCSTR name, HANDLE data) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !name) return FALSE;
  ATOM a = IS_INTRESOURCE(name) ? static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)) : AtomAdd(name);
  if (!a) return FALSE;
  for (auto& p : w->props)
    if (p.first == a) {
      p.second = data;
      return TRUE;
    }
  w->props.emplace_back(a, data);
  return TRUE;
}

static HANDLE PropAccess(HWND hWnd, LPCSTR name, bool remove) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  if (!w || !name) return nullptr;
  ATOM a = IS_INTRESOURCE(name) ? static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name)) : AtomFind(name);
  for (auto it = w->props.begin(); it != w->props.end(); ++it)
    if (it->first == a) {
      HANDLE d = it->second;
      if (remove) w->props.erase(it);
      return d;
    }
  return nullptr;
}

HANDLE GetPropA(HWND hWnd, LPCSTR name) { return PropAccess(hWnd, name, false); }
HANDLE RemovePropA(HWND hWnd, LPCSTR name) { return PropAccess(hWnd, name, true); }

// ---- Tree ----------------------------------------------------------------

HWND GetDesktopWindow(void) { return St().desktop->h; }

HWND GetParent(HWND hWnd) {
  Lock lk(St().mx);
  Wnd* w = Checked(hWnd);
  if (!w) return nullptr;
  if (w->style & WS_CHILD) return w->parent && w->parent != St().desktop ? w->parent->h : nullptr;
  if (w->style & WS_POPUP) return w->owner ? w->owner->h : nullptr;
  return nullptr;
}

HWND SetParent(HWND hWnd, HWND newParent) {
  State& s = St();
  Lock lk(s.mx);
  Wnd* w = GetAlive(hWnd);
  Wnd* p = newParent == HWND_MESSAGE ? s.messageRoot : newParent ? GetAlive(newParent) : s.desktop;
  if (!w || !p || w == s.desktop || p == w || IsDescendant(w, p)) {
    SetErr(w && p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  Wnd* old = w->parent;
  HWND oldH = old ? old->h : nullptr;
  bool visible = VisibleLocked(w);
  if (visible && old) {
    RECT r = w->rc;
    InvalidateLocked(old, &r, true, true);
  }
  Unlink(w);
  LinkAt(p, w, HWND_TOP);
  if (p != s.desktop && p != s.messageRoot) w->owner = nullptr;
  if (visible) InvalidateLocked(w, nullptr, true, true);
  return oldH;
}

HWND GetAncestor(HWND hWnd, UINT flags) {
  State& s = St();
  Lock lk(s.mx);
  Wnd* w = Get(hWnd);
  if (!w || w == s.desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent ? w->parent->h : nullptr;
    case GA_ROOT: return RootOf(w)->h;
    case GA_ROOTOWNER: {
      Wnd* r = RootOf(w);
      while (r->owner) r = r->owner;
      return r->h;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND hWnd, UINT cmd) {
  Lock lk(St().mx);
  Wnd* w = Checked(hWnd);
  if (!w) return nullptr;
  auto siblings = [&]() -> const std::vector<Wnd*>* { return w->parent ? &w->parent->children : nullptr; };
  switch (cmd) {
    case GW_CHILD: return w->children.empty() ? nullptr : w->children.front()->h;
    case GW_OWNER: return w->owner ? w->owner->h : nullptr;
    case GW_HWNDFIRST:
    case GW_HWNDLAST: {
      auto* sib = siblings();
      if (!sib || sib->empty()) return nullptr;
      return cmd == GW_HWNDFIRST ? sib->front()->h : sib->back()->h;
    }
    case GW_HWNDNEXT:
    case GW_HWNDPREV: {
      auto* sib = siblings();
      if (!sib) return nullptr;
      for (size_t i = 0; i < sib->size(); ++i)
        if ((*sib)[i] == w) {
          if (cmd == GW_HWNDNEXT) return i + 1 < sib->size() ? (*sib)[i + 1]->h : nullptr;
          return i > 0 ? (*sib)[i - 1]->h : nullptr;
        }
      return nullptr;
    }
    case GW_ENABLEDPOPUP:
      for (Wnd* c : St().desktop->children)
        if (c->owner == w && (c->style & WS_VISIBLE) && !(c->style & WS_DISABLED)) return c->h;
      return nullptr;
  }
  SetErr(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HWND GetTopWindow(HWND hWnd) {
  if (!hWnd) hWnd = GetDesktopWindow();
  return GetWindow(hWnd, GW_CHILD);
}

BOOL IsChild(HWND parent, HWND hWnd) {
  Lock lk(St().mx);
  Wnd* p = Get(parent);
  Wnd* w = Get(hWnd);
  if (!p || !w) return FALSE;
  // Only a chain of child windows leads to the parent.
  for (; w && (w->style & WS_CHILD); w = w->parent)
    if (w->parent == p) return TRUE;
  return FALSE;
}

HWND GetDlgItem(HWND hDlg, int id) {
  Lock lk(St().mx);
  Wnd* w = Checked(hDlg);
  if (!w) return nullptr;
  for (Wnd* c : w->children)
    if (static_cast<int>(c->id) == id) return c->h;
  return nullptr;
}

int GetDlgCtrlID(HWND hWnd) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

LRESULT SendDlgItemMessageA(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND item = GetDlgItem(hDlg, id);
  return item ? SendMessage(item, msg, wParam, lParam) : 0;
}

BOOL SetDlgItemTextA(HWND hDlg, int id, LPCSTR text) {
  HWND item = GetDlgItem(hDlg, id);
  return item ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemTextA(HWND hDlg, int id, LPSTR buffer, int maxCount) {
  HWND item = GetDlgItem(hDlg, id);
  if (!item) {
    if (buffer && maxCount > 0) buffer[0] = 0;
    return 0;
  }
  return static_cast<UINT>(GetWindowText(item, buffer, maxCount));
}

BOOL SetDlgItemInt(HWND hDlg, int id, UINT value, BOOL isSigned) {
  char buf[16];
  if (isSigned)
    std::snprintf(buf, sizeof buf, "%d", static_cast<int>(value));
  else
    std::snprintf(buf, sizeof buf, "%u", value);
  return SetDlgItemText(hDlg, id, buf);
}

UINT GetDlgItemInt(HWND hDlg, int id, BOOL* translated, BOOL isSigned) {
  char buf[64];
  if (translated) *translated = FALSE;
  if (!GetDlgItemText(hDlg, id, buf, sizeof buf)) return 0;
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  char* end = nullptr;
  errno = 0;
  long long v = isSigned ? std::strtoll(p, &end, 10) : static_cast<long long>(std::strtoull(p, &end, 10));
  if (end == p || (!isSigned && *p == '-')) return 0;
  while (*end == ' ' || *end == '\t') ++end;
  if (*end) return 0;
  if (errno == ERANGE || (isSigned ? (v < INT32_MIN || v > INT32_MAX) : (v < 0 || v > UINT32_MAX))) return 0;
  if (translated) *translated = TRUE;
  return static_cast<UINT>(v);
}

HWND FindWindowExA(HWND parent, HWND childAfter, LPCSTR className, LPCSTR windowName) {
  State& s = St();
  Lock lk(s.mx);
  Wnd* p = parent == HWND_MESSAGE ? s.messageRoot : parent ? Get(parent) : s.desktop;
  if (!p) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
  }
  bool started = childAfter == nullptr;
  for (Wnd* c : p->children) {
    if (!started) {
      started = c->h == childAfter;
      continue;
    }
    if (c->state != WndState::Alive) continue;
    if (MatchClass(c, className) && (!windowName || EqualNoCase(c->text, windowName))) return c->h;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  if (HWND mine = FindWindowEx(nullptr, nullptr, className, windowName)) return mine;
  return nyx::win32::PeerFind(className, windowName);
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list;
  {
    Lock lk(St().mx);
    for (Wnd* c : St().desktop->children) list.push_back(c->h);
  }
  nyx::win32::AppendRemoteTopLevel(list);
  return EnumHandles(list, proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!parent) return EnumWindows(proc, lParam);
  std::vector<HWND> list;
  {
    Lock lk(St().mx);
    Wnd* p = Get(parent);
    if (!p) return FALSE;
    CollectDescendants(p, list);
  }
  return EnumHandles(list, proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> list;
  {
    Lock lk(St().mx);
    for (Wnd* c : St().desktop->children)
      if (c->tid == threadId) list.push_back(c->h);
  }
  return EnumHandles(list, proc, lParam);
}

DWORD GetWindowThreadProcessId(HWND hWnd, LPDWORD processId) {
  if (nyx::win32::IsRemoteWindow(hWnd)) return nyx::win32::RemoteThreadProcessId(hWnd, processId);
  Lock lk(St().mx);
  Wnd* w = Checked(hWnd);
  if (!w) return 0;
  if (processId) *processId = GetCurrentProcessId();
  return w->tid;
}

HMENU GetMenu(HWND hWnd) {
  Lock lk(St().mx);
  Wnd* w = Get(hWnd);
  return w && !(w->style & WS_CHILD) ? reinterpret_cast<HMENU>(w->id) : nullptr;
}

BOOL SetMenu(HWND hWnd, HMENU menu) {
  Lock lk(St().mx);
  Wnd* w = GetAlive(hWnd);
  if (!w || (w->style & WS_CHILD)) return FALSE;
  w->id = reinterpret_cast<LONG_PTR>(menu);
  // The menu bar takes room from the client area.
  return SetWindowPosLocked(lk, hWnd, nullptr, 0, 0, 0, 0,
                            SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // extern "C"
