// Window device contexts and painting, and pictures of windows: every
// window paints through WM_ERASEBKGND and WM_PAINT into its part of a
// surface, the virtual display or a picture being made.
#include <win32/internal.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include <gdi/gdiextra.h>

#include "internal.h"

namespace gdi {

namespace {

// While a picture is made, windows of its tree draw into it.
struct Capture {
  // A null root means no picture is being made; inTree then answers false and windows draw to the
  // screen.
  HWND root = nullptr;
  std::shared_ptr<Bitmap> surface;
  POINT screenOrigin{0, 0};  // screen position of the picture's top-left
};
// One state for the whole process, read and written under GDI_LOCK.
Capture& capture() {
  static Capture c;
  return c;
}

bool inTree(HWND root, HWND h) { return root && (h == root || IsChild(root, h)); }

// GetClientRect starts at 0,0, so its right and bottom are the width and height added to the
// client's screen origin.
RECT screenClient(HWND h) {
  RECT rc{};
  POINT o{0, 0};
  GetClientRect(h, &rc);
  nyx::win32::GetClientOriginOnScreen(h, &o);
  return {o.x, o.y, o.x + rc.right, o.y + rc.bottom};
}

bool screenWindowRegion(HWND h, Rgn* out);

// The area of the screen a window DC may touch: its client (or whole window)
// area inside every ancestor's client area and the window regions of it and
// its ancestors, less clipped children.
Rgn visibleArea(HWND h, bool whole) {
  RECT r;
  if (whole)
    GetWindowRect(h, &r);
  else
    r = screenClient(h);
  Rgn vis = Rgn::rect(r.left, r.top, r.right, r.bottom);
  // Climbs only while the window has WS_CHILD. GetParent returns the owner of a popup, and a popup
  // must not be cut to its owner's client area.
  for (HWND p = h; (GetWindowLongA(p, GWL_STYLE) & WS_CHILD) && (p = GetParent(p));) {
    RECT pc = screenClient(p);
    vis = Rgn::combine(vis, Rgn::rect(pc.left, pc.top, pc.right, pc.bottom), RGN_AND);
  }
  for (HWND p = h; p; p = (GetWindowLongA(p, GWL_STYLE) & WS_CHILD) ? GetParent(p) : nullptr) {
    Rgn shape;
    if (screenWindowRegion(p, &shape)) vis = Rgn::combine(vis, shape, RGN_AND);
  }
  // Only a client DC leaves out the children. Hidden children are skipped because they cover
  // nothing.
  if (!whole && (GetWindowLongA(h, GWL_STYLE) & WS_CLIPCHILDREN))
    for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
      if (!IsWindowVisible(c)) continue;
      RECT cr;
      GetWindowRect(c, &cr);
      Rgn shape = Rgn::rect(cr.left, cr.top, cr.right, cr.bottom);
      // The child's rectangle stands unless it has a window region, since screenWindowRegion
      // leaves its output alone when it returns false.
      screenWindowRegion(c, &shape);
      vis = Rgn::combine(vis, shape, RGN_DIFF);
    }
  return vis;
}

// Builds the DC behind GetDC and GetWindowDC. The area is worked out in screen coordinates, then
// moved to those of the surface it draws on. GDI_LOCK is held here while visibleArea reaches
// screenWindowRegion, which takes it again, so the lock must allow re-entry on one thread.
HDC windowDC(HWND h, bool whole) {
  GDI_LOCK;
  auto dc = newDC(DcType::Window);
  dc->hwnd = h;
  RECT wr{0, 0, 0, 0};
  POINT org{0, 0};
  Rgn vis;
  if (!h) {
    dc->type = DcType::Display;
    dc->surface = screenSurface();
    return (HDC)dc->handle;
  }
  if (whole) {
    GetWindowRect(h, &wr);
    org = {wr.left, wr.top};
  } else {
    nyx::win32::GetClientOriginOnScreen(h, &org);
  }
  vis = visibleArea(h, whole);
  Capture& cap = capture();
  // Surface coordinates here count from the picture's corner. With the picture at screen 100,50, a
  // client origin at 130,90 becomes 30,40, and the visible region must move by the same amount or
  // it would clip the wrong pixels.
  if (inTree(cap.root, h)) {
    dc->surface = cap.surface;
    org.x -= cap.screenOrigin.x, org.y -= cap.screenOrigin.y;
    vis.offset(-cap.screenOrigin.x, -cap.screenOrigin.y);
  } else {
    dc->surface = screenSurface();
  }
  auto t = dc->surface;
  dc->origin = org;
  // Parts of a window hanging off the surface are cut here, so the visible region stays within its
  // pixels.
  dc->visible = Rgn::combine(vis, Rgn::rect(0, 0, t->width, t->height), RGN_AND);
  return (HDC)dc->handle;
}

BOOL eraseBackground(HWND h, HDC hdc, HBRUSH brush) {
  // With no brush nothing is drawn, and FALSE reports the background as not erased.
  if (!brush) return FALSE;
  RECT rc;
  GetClientRect(h, &rc);
  return FillRect(hdc, &rc, brush) != 0;
}

// BeginPaint takes the update area and has the background erased, so the pair alone settles a
// pending paint.
void defaultPaint(HWND h) {
  PAINTSTRUCT ps;
  if (BeginPaint(h, &ps)) EndPaint(h, &ps);
}

BOOL regionBox(HRGN rgn, RECT* box) { return GetRgnBox(rgn, box) != ERROR; }

BOOL regionRects(HRGN rgn, std::vector<RECT>* rects) {
  GDI_LOCK;
  auto g = lookupAs<RegionObj>(rgn, Kind::Region);
  if (!g) return FALSE;
  *rects = g->rgn.rects();
  return TRUE;
}

int copyRegion(HRGN dst, HRGN src) { return CombineRgn(dst, src, nullptr, RGN_COPY); }

BOOL deleteRegion(HRGN rgn) { return DeleteObject(rgn); }

// The window region of h on the screen; false when it has none.
bool screenWindowRegion(HWND h, Rgn* out) {
  HRGN own = nyx::win32::GetWindowRegion(h);
  if (!own) return false;
  RECT wr;
  GetWindowRect(h, &wr);
  GDI_LOCK;
  auto g = lookupAs<RegionObj>(own, Kind::Region);
  if (!g) return false;
  *out = g->rgn;
  // Window regions are kept relative to the window's top-left corner, so the copy is shifted to
  // the screen and the window's own region stays as it was.
  out->offset(wr.left, wr.top);
  return true;
}

// The static instance below registers the hooks during static initialisation, giving the window
// code its way into this drawing code.
struct HookInstaller {
  HookInstaller() {
    nyx::win32::GdiHooks hooks{};
    hooks.eraseBackground = eraseBackground;
    hooks.defaultPaint = defaultPaint;
    hooks.getDC = GetDC;
    hooks.releaseDC = ReleaseDC;
    hooks.regionBox = regionBox;
    hooks.regionRects = regionRects;
    hooks.copyRegion = copyRegion;
    hooks.deleteRegion = deleteRegion;
    nyx::win32::SetGdiHooks(hooks);
  }
} installHooks;

// Frame, caption and title of a window with a non-client area.
void drawNonClient(HWND h) {
  RECT wr, cr = screenClient(h);
  GetWindowRect(h, &wr);
  // Equal rectangles mean there is no non-client area to draw.
  if (wr.left == cr.left && wr.top == cr.top && wr.right == cr.right && wr.bottom == cr.bottom) return;
  HDC dc = GetWindowDC(h);
  LONG style = GetWindowLongA(h, GWL_STYLE);
  int w = wr.right - wr.left, hh = wr.bottom - wr.top;
  // Keeps the fills below off the client area, which WM_PAINT draws. The window DC's origin is the
  // window's corner, hence the subtraction.
  ExcludeClipRect(dc, cr.left - wr.left, cr.top - wr.top, cr.right - wr.left, cr.bottom - wr.top);
  RECT all{0, 0, w, hh};
  FillRect(dc, &all, GetSysColorBrush(COLOR_BTNFACE));
  if (style & WS_BORDER) FrameRect(dc, &all, GetSysColorBrush(COLOR_WINDOWFRAME));
  // WS_CAPTION is two bits, one of them WS_BORDER, so both must be set; a plain border would pass
  // a simple AND.
  if ((style & WS_CAPTION) == WS_CAPTION && cr.top - wr.top > 2) {
    // The left border's width serves for the top and right too. For a window 200 wide with its
    // client 4 in and 26 down, the bar runs from 4,4 to 196,26.
    int edge = std::max<int>(1, cr.left - wr.left);
    RECT bar{edge, edge, w - edge, cr.top - wr.top};
    FillRect(dc, &bar, GetSysColorBrush(COLOR_ACTIVECAPTION));
    char title[256];
    int n = GetWindowTextA(h, title, sizeof title);
    if (n > 0) {
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      RECT t = bar;
      t.left += 4;
      DrawTextA(dc, title, n, &t, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
      SelectObject(dc, old);
    }
  }
  ReleaseDC(h, dc);
}

// Paints a window, then its children, so children land on top. Invalidating first gives BeginPaint
// an update area, and SendMessageA returns only once the window has handled WM_PAINT.
void paintTree(HWND h) {
  if (!IsWindowVisible(h)) return;
  drawNonClient(h);
  InvalidateRect(h, nullptr, TRUE);
  SendMessageA(h, WM_PAINT, 0, 0);
  // Bottom of the z-order first, so upper siblings paint over lower ones.
  std::vector<HWND> kids;
  for (HWND c = GetWindow(h, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) kids.push_back(c);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) paintTree(*it);
}

// Held for a whole picture, because capture() has room for just one.
std::mutex& pictureMutex() {
  static std::mutex m;
  return m;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

HDC GetDC(HWND h) {
  if (h && !IsWindow(h)) return nullptr;
  return windowDC(h, false);
}

HDC GetWindowDC(HWND h) {
  if (h && !IsWindow(h)) return nullptr;
  return h ? windowDC(h, true) : windowDC(nullptr, false);
}

HDC GetDCEx(HWND h, HRGN clip, DWORD flags) {
  HDC hdc = (flags & DCX_WINDOW) ? GetWindowDC(h) : GetDC(h);
  GDI_LOCK;
  auto dc = dcOf(hdc);
  auto g = clip ? lookupAs<RegionObj>(clip, Kind::Region) : nullptr;
  if (dc && g && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
    // The region is in screen coordinates relative to the display.
    Rgn r = g->rgn;
    // A window in the picture has its visible region in picture coordinates, so the screen region
    // must be moved to match.
    if (h && inTree(capture().root, h)) r.offset(-capture().screenOrigin.x, -capture().screenOrigin.y);
    // If both region flags are given, intersecting wins.
    dc->visible = Rgn::combine(*dc->visible, r, (flags & DCX_INTERSECTRGN) ? RGN_AND : RGN_DIFF);
  }
  return hdc;
}

int ReleaseDC(HWND, HDC hdc) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  // Other kinds of DC are refused with 0 and stay registered.
  if (!dc || (dc->type != DcType::Window && dc->type != DcType::Display)) return 0;
  unregisterObject(hdc);
  return 1;
}

HWND WindowFromDC(HDC hdc) {
  GDI_LOCK;
  auto dc = dcOf(hdc);
  return dc ? dc->hwnd : nullptr;
}

HDC BeginPaint(HWND h, LPPAINTSTRUCT ps) {
  if (!ps) return nullptr;
  // Cleared first, so a failed call leaves a null hdc for EndPaint.
  std::memset(ps, 0, sizeof *ps);
  RECT area{0, 0, 0, 0};
  bool erase = false;
  if (!nyx::win32::TakeUpdateArea(h, &area, &erase)) return nullptr;
  HDC hdc = GetDC(h);
  if (!hdc) return nullptr;
  {
    GDI_LOCK;
    auto dc = dcOf(hdc);
    Rgn a = Rgn::rect(area.left, area.top, area.right, area.bottom);
    // The update area is in client coordinates: 0,0 to 50,20 with the origin at 30,40 becomes
    // 30,40 to 80,60 on the surface.
    a.offset(dc->origin.x, dc->origin.y);
    dc->visible = Rgn::combine(*dc->visible, a, RGN_AND);
    dc->fromBeginPaint = true;
  }
  ps->hdc = hdc;
  ps->rcPaint = area;
  // The background is erased outside the drawing lock: the window may live
  // on another thread.
  ps->fErase = erase ? !SendMessageA(h, WM_ERASEBKGND, reinterpret_cast<WPARAM>(hdc), 0) : FALSE;
  return hdc;
}

BOOL EndPaint(HWND h, const PAINTSTRUCT* ps) {
  if (!ps) return FALSE;
  return ReleaseDC(h, ps->hdc) != 0;
}

// The caller owns the returned bitmap and must delete it.
HBITMAP GdiRenderWindow(HWND h) {
  if (!h || !IsWindow(h)) return nullptr;
  std::lock_guard<std::mutex> one(pictureMutex());
  RECT wr;
  GetWindowRect(h, &wr);
  int w = std::max<int>(1, wr.right - wr.left), hh = std::max<int>(1, wr.bottom - wr.top);
  std::shared_ptr<Bitmap> pic;
  {
    GDI_LOCK;
    pic = make<Bitmap>();
    pic->allocate(w, hh, 32, false, false);
    // Starts white, so whatever no window paints stays white.
    std::memset(pic->bits, 0xFF, (size_t)pic->stride * pic->height);
    capture() = Capture{h, pic, {wr.left, wr.top}};
  }
  // Runs without GDI_LOCK, since window procedures on other threads need it to get their DCs.
  paintTree(h);
  GDI_LOCK;
  // From here new DCs for these windows go to the screen again.
  capture() = Capture{};
  return (HBITMAP)registerObject(pic);
}

BOOL GdiRenderWindowToPng(HWND h, const char* path) {
  HBITMAP b = GdiRenderWindow(h);
  if (!b) return FALSE;
  BOOL ok = GdiSaveBitmapPng(b, path);
  DeleteObject(b);
  return ok;
}
