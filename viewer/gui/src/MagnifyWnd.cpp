// The magnifier window: its creation, placement, the cached rendering of the
// magnified area and its mouse handling.
#include <DOLVControl.h>
#include <MagnifyWnd.h>
#include <uilang.h>
#include <viewcore/panview.h>

#include <algorithm>
#include <cmath>

namespace {
constexpr UINT kExitCommand = 2022;  // the window mode's menu item
constexpr UINT kWaitCursor = 2024;
constexpr UINT kMagnifierCursor = 2025;
}  // namespace

BEGIN_MESSAGE_MAP(CMagnifyWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONUP()
  ON_WM_SIZE()
  ON_WM_GETMINMAXINFO()
  ON_WM_SYSCOMMAND()
  ON_COMMAND(kExitCommand, &CMagnifyWnd::OnExit)
END_MESSAGE_MAP()

CMagnifyWnd::CMagnifyWnd(int mode) : m_nMode(mode) {}

CMagnifyWnd::~CMagnifyWnd() {
  if (m_hPicture) ::DeleteObject(m_hPicture);
  if (GetSafeHwnd()) DestroyWindow();
}

// Makes the factor odd and keeps it from 1 to 9, so the picture has one window-sized tile in its
// middle and equal margins around it. For example 4 and 5 both give 5, 0 gives 1 and 20 gives 9.
int CMagnifyWnd::OversamplingFor(int n) {
  if (n / 2 < 0) return 1;
  return std::min(2 * (n / 2) + 1, 9);
}

// The fields are set before CreateEx because messages can reach the handlers during creation. The
// width and height are only starting values: OnSize replaces them with the client size. Owner and
// source are used by later messages and must outlive the window.
BOOL CMagnifyWnd::Create(IPanConvertView* owner, CWnd* source, int width, int height, DWORD style, double zoom,
                         int n) {
  m_pOwner = owner;
  m_pSource = source;
  m_dZoom = zoom;
  m_nWidth = width > 0 ? width : 16;
  m_nHeight = height > 0 ? height : 16;
  m_nOversampling = OversamplingFor(n);
  LPCSTR cls = AfxRegisterWndClass(CS_BYTEALIGNCLIENT | CS_SAVEBITS, nullptr, nullptr, nullptr);
  CString title = CTranslationUtils::sTranslate("IDS_MAGNIFYWINDOW", "Magnifier");
  return CreateEx(0, cls, title, style, 0, 0, m_nWidth, m_nHeight, source ? source->GetSafeHwnd() : nullptr,
                  nullptr);
}

// Only the position changes; the outer size is read back and passed on unchanged.
void CMagnifyWnd::MoveCenterTo(int x, int y, BOOL repaint) {
  if (!GetSafeHwnd()) return;
  RECT r{};
  GetWindowRect(&r);
  MoveWindow(x - m_nWidth / 2, y - m_nHeight / 2, r.right - r.left, r.bottom - r.top, repaint);
}

// The area under the glass, in client coordinates of the source window. In mode 0 it follows the
// window's place on the screen and is empty when either window is missing. In other modes it is a
// window-sized area around m_center: a centre x of 300 and a width of 200 give 200 to 400.
RECT CMagnifyWnd::GetSourceRect() const {
  RECT s{};
  if (m_nMode == 0) {
    if (!GetSafeHwnd() || !m_pSource || !m_pSource->GetSafeHwnd()) return s;
    ::GetClientRect(m_hWnd, &s);
    POINT a{s.left, s.top}, b{s.right, s.bottom};
    ::ClientToScreen(m_hWnd, &a);
    ::ClientToScreen(m_hWnd, &b);
    ::ScreenToClient(m_pSource->GetSafeHwnd(), &a);
    ::ScreenToClient(m_pSource->GetSafeHwnd(), &b);
    return RECT{a.x, a.y, b.x, b.y};
  }
  return RECT{m_center.x - m_nWidth / 2, m_center.y - m_nHeight / 2, m_center.x + m_nWidth / 2,
              m_center.y + m_nHeight / 2};
}

// Replaces the cached picture with one centred on s. The control is used without a test, so
// callers must have checked it, as OnPaint does.
void CMagnifyWnd::Render(const RECT& s) {
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (m_hPicture) ::DeleteObject(m_hPicture);
  m_hPicture = nullptr;
  const int n = m_nOversampling;
  int cx = (s.left + s.right) / 2, cy = (s.top + s.bottom) / 2;
  // The cached area is n times the window's size. With n 3, a width of 200 and a centre x of 300
  // it runs from 0 to 600.
  m_cached = RECT{cx - n * m_nWidth / 2, cy - n * m_nHeight / 2, cx + n * m_nWidth / 2, cy + n * m_nHeight / 2};
  m_anchor = POINT{s.left, s.top};
  double mx = (m_cached.left + m_cached.right) * 0.5, my = (m_cached.top + m_cached.bottom) * 0.5;
  // Dividing by the zoom shrinks the area that is drawn while the bitmap keeps its size, and this
  // is what magnifies. At zoom 2 the 600 pixels above show only 150 to 450 of the source.
  double hw = (m_cached.right - m_cached.left) * 0.5 / m_dZoom, hh = (m_cached.bottom - m_cached.top) * 0.5 / m_dZoom;
  tagPAN_Point a{mx - hw, my - hh, 0}, b{mx + hw, my + hh, 0};
  tagPAN_Rect extents{};
  DWORD mode = 0;
  IgnoreDOLVError([&] {
    control->ClientToWorld(a);
    control->ClientToWorld(b);
    control->GetViewExtents(extents);
    mode = control->GetMode(0);
  });
  // The range keeps the direction of the control's own extents.
  if ((b.x - a.x) * (extents.max.x - extents.min.x) < 0) std::swap(a.x, b.x);
  if ((b.y - a.y) * (extents.max.y - extents.min.y) < 0) std::swap(a.y, b.y);
  HDC screen = ::GetDC(nullptr);
  HDC memory = ::CreateCompatibleDC(screen);
  // Made from the screen's context: a new memory context holds a monochrome bitmap, and a bitmap
  // compatible with it would have no colours.
  m_hPicture = ::CreateCompatibleBitmap(screen, n * m_nWidth, n * m_nHeight);
  ::ReleaseDC(nullptr, screen);
  // The old bitmap is selected back at the end, as OnPaint must select m_hPicture into another
  // context and a bitmap can be in only one at a time.
  HGDIOBJ old = ::SelectObject(memory, m_hPicture);
  PAN_CtlRenderOptions request{};
  request.hDC = memory;
  request.Range = tagPAN_Rect{a, b};
  request.rcDest = RECT{0, 0, n * m_nWidth, n * m_nHeight};
  request.dwFlags = PAN_RENDER_BACKGROUND | (mode & 0x100 ? PAN_RENDER_BLACK : 0);
  HCURSOR wait = AfxGetApp() ? AfxGetApp()->LoadCursor(kWaitCursor) : nullptr;
  HCURSOR before = ::SetCursor(wait);
  IgnoreDOLVError([&] { control->RenderOntoDC(request); });
  // The later passes draw over the finished picture, so they must not ask for the background
  // again.
  request.dwFlags &= ~DWORD(PAN_RENDER_BACKGROUND);
  m_pOwner->ApplyViewToOverlays(request);
  // This exchange is for the markups alone, so it has to follow the control's rendering and the
  // overlays, which take the range unexchanged.
  if (m_pOwner->GetFileInfo().nType == 2) std::swap(request.Range.min.y, request.Range.max.y);
  m_pOwner->RenderMarkups(request);
  ::SetCursor(before);
  ::SelectObject(memory, old);
  ::DeleteDC(memory);
}

// Copies a window-sized part of the cached picture to the screen and calls Render first when the
// cache cannot serve. BeginPaint and EndPaint run even with nothing to draw, otherwise the system
// would keep sending paint messages.
void CMagnifyWnd::OnPaint() {
  SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  PAINTSTRUCT ps{};
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  CDOLVControl* control = m_pOwner ? m_pOwner->GetViewControl() : nullptr;
  if (m_pSource && control && control->GetSafeHwnd()) {
    RECT s = GetSourceRect();
    // Finds where in the picture the visible part begins. Just after Render, s.left equals
    // m_anchor.x and the middle term is zero: with s.left 200 and m_cached.left 0 the copy starts
    // at 200, the middle third of 600.
    auto offsets = [&](int& ox, int& oy) {
      ox = s.left - int(-0.5 * m_dZoom * (s.left - m_anchor.x)) - m_cached.left;
      oy = s.top - int(-0.5 * m_dZoom * (s.top - m_anchor.y)) - m_cached.top;
    };
    int ox = 0, oy = 0;
    offsets(ox, oy);
    bool reuse = m_hPicture && s.left >= m_cached.left && s.top >= m_cached.top && s.right <= m_cached.right &&
                 s.bottom <= m_cached.bottom && m_nWidth + ox <= m_cached.right && m_nHeight + oy <= m_cached.bottom &&
                 ox >= 0 && oy >= 0;
    if (!reuse) {
      Render(s);
      // Render has moved both m_cached and m_anchor, so the earlier offsets no longer apply.
      offsets(ox, oy);
    }
    HDC memory = ::CreateCompatibleDC(dc);
    HGDIOBJ old = ::SelectObject(memory, m_hPicture);
    ::BitBlt(dc, 0, 0, m_nWidth, m_nHeight, memory, ox, oy, SRCCOPY);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    if (m_nMode == 0) {
      // The glass's frame: dark along the top and left, lighter below and right.
      const int w = m_nWidth, h = m_nHeight, b = 3;
      // Two L-shaped bands, 3 pixels wide, that meet along the diagonals at the top right and
      // bottom left corners.
      POINT topLeft[6] = {{0, 0}, {w, 0}, {w - b, b}, {b, b}, {b, h - b}, {0, h}};
      POINT bottomRight[6] = {{w, 0}, {w, h}, {0, h}, {b, h - b}, {w - b, h - b}, {w - b, b}};
      for (auto [points, colour] : {std::pair{topLeft, RGB(0x4B, 0x4B, 0x4B)}, std::pair{bottomRight, RGB(0x70, 0x70, 0x70)}}) {
        HBRUSH brush = ::CreateSolidBrush(colour);
        // The pen matches the brush, as Polygon would otherwise outline the band in the context's
        // current pen.
        HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
        HGDIOBJ ob = ::SelectObject(dc, brush), op = ::SelectObject(dc, pen);
        ::Polygon(dc, points, 6);
        ::SelectObject(dc, ob);
        ::SelectObject(dc, op);
        ::DeleteObject(brush);
        ::DeleteObject(pen);
      }
    }
  }
  ::EndPaint(m_hWnd, &ps);
}

// In mode 0 the glass covers the view and receives its mouse moves, so they are handed on in the
// source window's coordinates.
void CMagnifyWnd::OnMouseMove(UINT flags, CPoint point) {
  if (m_nMode == 0 && m_pOwner) {
    POINT p{point.x, point.y};
    ::ClientToScreen(m_hWnd, &p);
    if (m_pSource && m_pSource->GetSafeHwnd()) ::ScreenToClient(m_pSource->GetSafeHwnd(), &p);
    m_pOwner->SendToView(WM_MOUSEMOVE, flags, MAKELPARAM(p.x, p.y));
    MSG msg;
    // Drops moves that queued up meanwhile, so the glass does not trail through old positions. The
    // handle is tested each time because PeekMessage with a null window would take moves meant for
    // other windows of the thread.
    while (GetSafeHwnd() && ::PeekMessage(&msg, m_hWnd, WM_MOUSEMOVE, WM_MOUSEMOVE, PM_REMOVE)) {
    }
    return;
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  CWnd::OnMouseMove(flags, point);
}

// Mode 1 passes the click on in this window's own client coordinates, unlike OnMouseMove. Mode 0
// only hides the window, which keeps its picture and can be shown again.
void CMagnifyWnd::OnLButtonUp(UINT flags, CPoint point) {
  if (m_nMode == 1 && m_pOwner)
    m_pOwner->SendToView(WM_LBUTTONUP, flags, MAKELPARAM(point.x, point.y));
  else if (m_nMode == 0)
    ShowWindow(SW_HIDE);
  if (CWinApp* app = AfxGetApp()) ::SetCursor(app->LoadCursor(kMagnifierCursor));
}

void CMagnifyWnd::OnSize(UINT type, int cx, int cy) {
  CWnd::OnSize(type, cx, cy);
  // No visible area fits into an empty rectangle, so the next paint renders anew instead of
  // copying from a bitmap made for the old size.
  m_cached = RECT{};
  RECT client{};
  GetClientRect(&client);
  // The fallback of 16 keeps the sizes above zero when the client area is empty, as in a minimized
  // window.
  m_nWidth = client.right > 0 ? client.right : 16;
  m_nHeight = client.bottom > 0 ? client.bottom : 16;
  InvalidateRect(nullptr, FALSE);
  UpdateWindow();
}

// The upper limit also bounds the cached bitmap: 256 pixels at the highest factor of 9 make 2304 a
// side.
void CMagnifyWnd::OnGetMinMaxInfo(MINMAXINFO* info) {
  info->ptMaxSize = POINT{256, 256};
  info->ptMaxPosition = POINT{0, 0};
  info->ptMinTrackSize = POINT{64, 64};
  info->ptMaxTrackSize = POINT{256, 256};
}

void CMagnifyWnd::OnSysCommand(UINT id, LPARAM l) {
  // The system uses the low four bits of the command itself, so they are masked off before
  // comparing. Closing goes to the owner rather than to the default handling, which would close
  // the window without telling it.
  if ((id & 0xFFF0) == SC_CLOSE && m_pOwner) {
    m_pOwner->EndMagnifier();
    return;
  }
  CWnd::OnSysCommand(id, l);
}

void CMagnifyWnd::OnExit() {
  if (m_pOwner) m_pOwner->EndMagnifier();
}
