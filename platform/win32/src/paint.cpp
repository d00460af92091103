// Update areas and WM_PAINT.
//
// Each window keeps its pending update area as the bounding rectangle of what
// was invalidated (client coordinates) plus an erase flag. A thread's pump
// generates WM_PAINT for its visible windows with a pending area, parents
// before children, once no posted message or WM_QUIT is waiting.
#include "user.h"

namespace nyx::win32::detail {

namespace {

enum class Children { ByStyle, All, None };

void InvalidateTree(Wnd* w, const RECT* rc, bool erase, Children mode) {
  if (!VisibleLocked(w)) return;  // hidden windows collect nothing; showing invalidates
  // Only what can be seen needs painting: not what lies beyond the edges
  // of a parent (a window moved out of view collects nothing).
  RECT cl = ClientRectLocal(w), shown = ShownClientLocal(w);
  RECT r = rc ? Intersect(*rc, cl) : cl;
  RECT mine = Intersect(r, shown);
  if (!RectEmpty(mine)) {
    w->update = w->updatePending ? Union(w->update, mine) : mine;
    w->updatePending = true;
    if (erase) w->erasePending = true;
    if (w->q) w->q->cv.notify_all();
  }
  bool descend = mode == Children::All || (mode == Children::ByStyle && !(w->style & WS_CLIPCHILDREN));
  if (!descend || RectEmpty(r)) return;
  // Children are positioned in the parent's client coordinates.
  for (Wnd* c : w->children) {
    RECT cr = Intersect(r, c->rc);
    if (RectEmpty(cr)) continue;
    OffsetRect(&cr, -c->client.left, -c->client.top);
    InvalidateTree(c, &cr, erase, mode == Children::All ? Children::All : Children::ByStyle);
  }
}

void ValidateTree(Wnd* w, const RECT* rc, Children mode) {
  if (!rc) {
    ClearUpdate(w);
  } else if (w->updatePending) {
    RECT left{};
    RECT inter = Intersect(w->update, *rc);
    if (!RectEmpty(inter)) {
      // The area stays a rectangle: only a band that spans it comes off.
      if (!SubtractRect(&left, &w->update, rc))
        ClearUpdate(w);
      else
        w->update = left;
    }
  }
  bool descend = mode == Children::All || (mode == Children::ByStyle && !(w->style & WS_CLIPCHILDREN));
  if (!descend) return;
  for (Wnd* c : w->children) {
    if (!rc) {
      ValidateTree(c, nullptr, mode == Children::All ? Children::All : Children::ByStyle);
      continue;
    }
    RECT cr = Intersect(*rc, c->rc);
    if (RectEmpty(cr)) continue;
    OffsetRect(&cr, -c->client.left, -c->client.top);
    ValidateTree(c, &cr, mode == Children::All ? Children::All : Children::ByStyle);
  }
}

bool PaintFilter(const Wnd* w, HWND filter) {
  if (!filter) return true;
  if (filter == reinterpret_cast<HWND>(-1)) return false;
  if (w->h == filter) return true;
  Wnd* f = Get(filter);
  return f && IsDescendant(f, w);
}

Wnd* FindPaint(Wnd* w, ThreadQueue* q, HWND filter) {
  if (!(w->style & WS_VISIBLE) || w->state != WndState::Alive) return nullptr;
  if (w->q.get() == q && w->updatePending && PaintFilter(w, filter)) return w;
  for (Wnd* c : w->children)
    if (Wnd* f = FindPaint(c, q, filter)) return f;
  return nullptr;
}

void CollectVisible(Wnd* w, std::vector<HWND>& out, Children mode) {
  out.push_back(w->h);
  if (mode == Children::None) return;
  for (Wnd* c : w->children)
    if (c->style & WS_VISIBLE) CollectVisible(c, out, Children::All);
}

void EraseNow(Lock& lk, HWND h) {
  const GdiHooks hooks = St().hooks;
  Wnd* w = Get(h);
  if (!w || !w->erasePending || !hooks.getDC || !hooks.releaseDC) return;
  lk.unlock();
  HDC dc = hooks.getDC(h);
  lk.lock();
  if (!dc) return;
  LRESULT erased = Send(lk, h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  lk.unlock();
  hooks.releaseDC(h, dc);
  lk.lock();
  if (erased && (w = Get(h))) w->erasePending = false;
}

void PaintNow(Lock& lk, HWND h, Children mode) {
  Wnd* w = Get(h);
  if (!w || !VisibleLocked(w)) return;
  std::vector<HWND> order;
  CollectVisible(w, order, mode);
  for (HWND x : order) {
    Wnd* xw = Get(x);
    if (xw && xw->updatePending && VisibleLocked(xw)) Send(lk, x, WM_PAINT, 0, 0);
  }
}

}  // namespace

void InvalidateLocked(Wnd* w, const RECT* rc, bool erase, bool children) {
  InvalidateTree(w, rc, erase, children ? Children::ByStyle : Children::None);
}

bool NeedsPaint(const Wnd* w) { return w->updatePending && VisibleLocked(w); }

Wnd* FindPaintWindow(ThreadQueue* q, HWND filter) {
  for (Wnd* c : St().desktop->children)
    if (Wnd* f = FindPaint(c, q, filter)) return f;
  return nullptr;
}

void ClearUpdate(Wnd* w) {
  w->updatePending = false;
  w->erasePending = false;
  w->update = RECT{};
}

}  // namespace nyx::win32::detail

using namespace nyx::win32::detail;

namespace nyx::win32 {

void SetGdiHooks(const GdiHooks& hooks) {
  Lock lk(St().mx);
  St().hooks = hooks;
}

bool PeekUpdateArea(HWND hwnd, RECT* area, bool* erase) {
  Lock lk(St().mx);
  Wnd* w = Get(hwnd);
  if (!w || !w->updatePending) return false;
  if (area) *area = w->update;
  if (erase) *erase = w->erasePending;
  return true;
}

bool TakeUpdateArea(HWND hwnd, RECT* area, bool* erase) {
  Lock lk(St().mx);
  Wnd* w = Get(hwnd);
  if (!w) return false;
  if (area) *area = w->updatePending ? w->update : RECT{};
  if (erase) *erase = w->erasePending;
  ClearUpdate(w);
  return true;
}

void WakeAllWaiters() {
  Lock lk(St().mx);
  NotifyAll();
}

void SetHandlePoll(HandlePoll poll) {
  Lock lk(St().mx);
  St().handlePoll = poll;
}

}  // namespace nyx::win32

extern "C" {

BOOL InvalidateRect(HWND hWnd, const RECT* rect, BOOL erase) {
  Lock lk(St().mx);
  if (!hWnd) {
    InvalidateTree(St().desktop, nullptr, erase, Children::All);
    return TRUE;
  }
  Wnd* w = Checked(hWnd);
  if (!w) return FALSE;
  InvalidateTree(w, rect, erase, Children::ByStyle);
  return TRUE;
}

BOOL ValidateRect(HWND hWnd, const RECT* rect) {
  Lock lk(St().mx);
  Wnd* w = Checked(hWnd);
  if (!w) return FALSE;
  ValidateTree(w, rect, Children::None);
  return TRUE;
}

BOOL GetUpdateRect(HWND hWnd, LPRECT rect, BOOL erase) {
  Lock lk(St().mx);
  Wnd* w = Checked(hWnd);
  if (!w) return FALSE;
  if (!w->updatePending) {
    if (rect) *rect = RECT{};
    return FALSE;
  }
  if (rect) *rect = w->update;
  if (erase) EraseNow(lk, hWnd);
  return TRUE;
}

BOOL UpdateWindow(HWND hWnd) {
  Lock lk(St().mx);
  if (!Get(hWnd)) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  PaintNow(lk, hWnd, Children::All);
  return TRUE;
}

BOOL RedrawWindow(HWND hWnd, const RECT* updateRect, HRGN updateRgn, UINT flags) {
  Lock lk(St().mx);
  Wnd* w = hWnd ? Get(hWnd) : St().desktop;
  if (!w) {
    SetErr(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  HWND h = w->h;
  RECT box{};
  const RECT* area = updateRect;
  if (updateRgn) {
    auto regionBox = St().hooks.regionBox;
    if (regionBox) {
      lk.unlock();
      bool ok = regionBox(updateRgn, &box);
      lk.lock();
      if (!(w = Get(h))) return FALSE;
      area = ok ? &box : nullptr;
    }
  }
  Children mode = (flags & RDW_ALLCHILDREN) || !hWnd ? Children::All
                  : (flags & RDW_NOCHILDREN)         ? Children::None
                                                     : Children::ByStyle;
  if (flags & RDW_INVALIDATE) InvalidateTree(w, area, (flags & RDW_ERASE) != 0, mode);
  if (flags & RDW_VALIDATE) ValidateTree(w, area, mode);
  if (flags & RDW_NOERASE) {
    std::vector<HWND> order;
    CollectVisible(w, order, mode == Children::None ? Children::None : Children::All);
    for (HWND x : order)
      if (Wnd* xw = Get(x)) xw->erasePending = false;
  }
  if (flags & RDW_UPDATENOW) {
    PaintNow(lk, h, mode == Children::None ? Children::None : Children::All);
  } else if (flags & RDW_ERASENOW) {
    std::vector<HWND> order;
    if (Wnd* ww = Get(h)) CollectVisible(ww, order, mode == Children::None ? Children::None : Children::All);
    for (HWND x : order) EraseNow(lk, x);
  }
  return TRUE;
}

}  // extern "C"
