// The rectangle tracker: hit test, drawing and following the mouse.
#include "pch.h"

#include <afxext.h>

// Finds which part of a rectangle a point falls on, draws the rectangle with its eight handles,
// and lets the mouse move or resize it. HandleRect gives the place of one handle, and both HitTest
// and Draw use it, so a handle is hit where it is drawn. The hit code picks the cursor in
// SetCursor and the edges that move in Track. Track runs its own message loop and writes m_rect as
// the mouse moves, putting the old value back on Escape.
CRect CRectTracker::HandleRect(int h) const {
  CRect r = m_rect;
  r.NormalizeRect();
  int s = m_nHandleSize, o = (m_nStyle & resizeOutside) ? s : 0;
  // Near edge, centre and far edge for each axis. With left 10, right 110 and size 6 drawn inside,
  // x is 10, 57 or 104.
  int xs[3] = {r.left - o, (r.left + r.right - s) / 2, r.right + o - s};
  int ys[3] = {r.top - o, (r.top + r.bottom - s) / 2, r.bottom + o - s};
  static const int kPos[8][2] = {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {2, 1}, {1, 2}, {0, 1}};
  return CRect(xs[kPos[h][0]], ys[kPos[h][1]], xs[kPos[h][0]] + s, ys[kPos[h][1]] + s);
}

// Handles come before the body, and corners (0 to 3) before sides, so corners win where handles
// overlap on a small rectangle.
int CRectTracker::HitTest(CPoint pt) const {
  if (m_nStyle & (resizeInside | resizeOutside))
    for (int h = 0; h < 8; ++h)
      if (HandleRect(h).PtInRect(pt)) return h;
  CRect r = m_rect;
  r.NormalizeRect();
  return r.PtInRect(pt) ? hitMiddle : hitNothing;
}

void CRectTracker::Draw(CDC* pDC) const {
  HDC dc = pDC->GetSafeHdc();
  if (!dc) return;
  HPEN pen = ::CreatePen((m_nStyle & dottedLine) ? PS_DOT : PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldPen = ::SelectObject(dc, pen);
  HGDIOBJ oldBrush = ::SelectObject(dc, ::GetStockObject(NULL_BRUSH));
  ::Rectangle(dc, m_rect.left, m_rect.top, m_rect.right, m_rect.bottom);
  ::SelectObject(dc, oldBrush);
  ::SelectObject(dc, oldPen);
  ::DeleteObject(pen);
  if (m_nStyle & (resizeInside | resizeOutside))
    for (int h = 0; h < 8; ++h) {
      CRect r = HandleRect(h);
      ::FillRect(dc, &r, (HBRUSH)::GetStockObject(BLACK_BRUSH));
    }
}

BOOL CRectTracker::SetCursor(CWnd* pWnd, UINT) const {
  POINT pt;
  ::GetCursorPos(&pt);
  ::ScreenToClient(pWnd->GetSafeHwnd(), &pt);
  int hit = HitTest(pt);
  if (hit == hitNothing) return FALSE;
  static const LPCSTR kCursors[9] = {IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENWSE, IDC_SIZENESW, IDC_SIZENS,
                                     IDC_SIZEWE,   IDC_SIZENS,   IDC_SIZEWE,   IDC_SIZEALL};
  ::SetCursor(::LoadCursor(nullptr, kCursors[hit]));
  return TRUE;
}

BOOL CRectTracker::Track(CWnd* pWnd, CPoint point, BOOL, CWnd*) {
  int hit = HitTest(point);
  if (hit == hitNothing || !pWnd || !pWnd->GetSafeHwnd()) return FALSE;
  HWND h = pWnd->GetSafeHwnd();
  CRect start = m_rect;
  ::SetCapture(h);
  bool done = false, cancelled = false;
  while (!done) {
    MSG msg;
    // WM_QUIT ends this loop and is posted again, so that the outer message loop ends too.
    if (!::GetMessage(&msg, nullptr, 0, 0)) {
      ::PostQuitMessage((int)msg.wParam);
      break;
    }
    switch (msg.message) {
      case WM_MOUSEMOVE:
      case WM_LBUTTONUP: {
        // With the mouse captured, the pointer can be left of or above the window: the cast to
        // short reads 0xFFFB as -5, not 65531.
        CPoint p((short)LOWORD(msg.lParam), (short)HIWORD(msg.lParam));
        if (msg.hwnd != h) {
          ::MapWindowPoints(msg.hwnd, h, &p, 1);
        }
        int dx = p.x - point.x, dy = p.y - point.y;
        // Measured from the starting rectangle each time, so one move's size limit does not carry
        // over into the next.
        CRect r = start;
        if (hit == hitMiddle) {
          r.OffsetRect(dx, dy);
        } else {
          if (hit == hitTopLeft || hit == hitBottomLeft || hit == hitLeft) r.left += dx;
          if (hit == hitTopRight || hit == hitBottomRight || hit == hitRight) r.right += dx;
          if (hit == hitTopLeft || hit == hitTopRight || hit == hitTop) r.top += dy;
          if (hit == hitBottomLeft || hit == hitBottomRight || hit == hitBottom) r.bottom += dy;
          if (r.Width() < m_sizeMin.cx) r.right = r.left + m_sizeMin.cx;
          if (r.Height() < m_sizeMin.cy) r.bottom = r.top + m_sizeMin.cy;
        }
        m_rect = r;
        if (msg.message == WM_LBUTTONUP) done = true;
        break;
      }
      case WM_KEYDOWN:
        if (msg.wParam == VK_ESCAPE) done = cancelled = true;
        break;
      default:
        ::TranslateMessage(&msg);
        ::DispatchMessage(&msg);
    }
  }
  if (::GetCapture() == h) ::ReleaseCapture();
  if (cancelled) m_rect = start;
  return !cancelled && !(m_rect == start);
}
