// The compare view's modal picks in the active side (a point, a rectangle or
// line, a polyline), its cursor stack, and the 2D measurements they serve.
#include <ComView.h>
#include <MeasureUnitDlgs.h>
#include <uilang.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <vector>

namespace {

// Each pick is a modal loop: a CPickSession takes the mouse capture and clears a capability bit in
// the side controls, Next hands out the mouse messages inside the active side, and a CPickInk
// draws the growing shape in XOR. Positions stay in view coordinates during the loop and are
// converted to the side's own for the caller. OnMeasure runs such a pick, turns the points into
// drawing coordinates and either shows a length or area or calibrates the side.
constexpr UINT kSetStatusText = 1800;

// XOR drawing on the view while a pick runs.
class CPickInk {
 public:
  explicit CPickInk(HWND view) : m_hWnd(view), m_hDC(::GetDC(view)) {
    m_hPen = ::CreatePen(PS_SOLID, 1, 0xFFFFFF);
    m_hDash = ::CreatePen(PS_DASHDOT, 1, 0xFFFFFF);
    // Inverting with white is its own undo: a pixel 0x123456 becomes 0xEDCBA9, and the same line
    // drawn again brings 0x123456 back. Erasing therefore needs exactly the end points used for
    // drawing.
    m_oldRop = ::SetROP2(m_hDC, R2_XORPEN);
    m_hOld = ::SelectObject(m_hDC, m_hPen);
  }
  ~CPickInk() {
    ::SelectObject(m_hDC, m_hOld);
    ::SetROP2(m_hDC, m_oldRop);
    ::DeleteObject(m_hPen);
    ::DeleteObject(m_hDash);
    ::ReleaseDC(m_hWnd, m_hDC);
  }
  void Line(POINT a, POINT b, bool dashed = false) {
    if (dashed) ::SelectObject(m_hDC, m_hDash);
    ::MoveToEx(m_hDC, a.x, a.y, nullptr);
    ::LineTo(m_hDC, b.x, b.y);
    if (dashed) ::SelectObject(m_hDC, m_hPen);
  }
  void Focus(POINT a, POINT b) {
    // DrawFocusRect needs ordered corners, and the user may drag up or left. It works by XOR too,
    // so the same call erases.
    RECT r{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    ::DrawFocusRect(m_hDC, &r);
  }

 private:
  HWND m_hWnd;
  HDC m_hDC;
  HPEN m_hPen, m_hDash;
  HGDIOBJ m_hOld;
  int m_oldRop;
};

}  // namespace

// ---- cursor stack ------------------------------------------------------------------------------

void CBaseComView::PushCursor(DWORD id) { m_cursorStack.InsertAt(0, id); }

void CBaseComView::PopCursor() {
  if (m_cursorStack.GetSize() > 0) m_cursorStack.RemoveAt(0);
}

// ---- the pick loop -----------------------------------------------------------------------------

CBaseComView::CPickSession::CPickSession(CBaseComView* view, BOOL keepCursor, LPCSTR status)
    : m_pView(view), m_bKeepCursor(keepCursor) {
  CComControl* sides[3] = {view->GetFirstControl(), view->GetSecondControl(), view->GetResultControl()};
  for (int i = 0; i < 3; ++i) {
    m_pSides[i] = sides[i];
    if (!sides[i] || !sides[i]->GetSafeHwnd()) continue;
    m_caps[i] = sides[i]->GetCaps(0);
    sides[i]->SetCaps(0, m_caps[i] & ~DWORD(0x80));
  }
  if (!keepCursor) view->PushCursor(32512);  // IDC_ARROW
  SetStatus(status);
  CComControl* active = view->GetActiveSide();
  RECT r{};
  ::GetClientRect(active->GetSafeHwnd(), &r);
  ::MapWindowPoints(active->GetSafeHwnd(), view->GetSafeHwnd(), reinterpret_cast<POINT*>(&r), 2);
  // The active side's client area in view coordinates; Next filters by it and ToControl subtracts
  // its corner.
  m_area = r;
  ::SetCapture(view->GetSafeHwnd());
}

CBaseComView::CPickSession::~CPickSession() {
  // The capture may have gone to another window meanwhile, which ended the loop; it is not
  // released then.
  if (::GetCapture() == m_pView->GetSafeHwnd()) ::ReleaseCapture();
  if (m_bStatusShown) m_pView->SendMessage(kSetStatusText, 0, reinterpret_cast<LPARAM>(""));
  if (!m_bKeepCursor) m_pView->PopCursor();
  for (int i = 0; i < 3; ++i)
    if (m_pSides[i] && m_pSides[i]->GetSafeHwnd()) m_pSides[i]->SetCaps(0, m_caps[i]);
}

void CBaseComView::CPickSession::SetStatus(LPCSTR text) {
  if (!text || !*text) return;
  m_pView->SendMessage(kSetStatusText, 0, reinterpret_cast<LPARAM>(text));
  m_bStatusShown = TRUE;
}

BOOL CBaseComView::CPickSession::Next(UINT& message, POINT& point) {
  HWND view = m_pView->GetSafeHwnd();
  for (;;) {
    // Checked on each pass, because a dispatched message can destroy the view or take the capture
    // away.
    if (!::IsWindow(view) || ::GetCapture() != view) return FALSE;
    MSG m;
    if (::PeekMessageA(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) ::DispatchMessageA(&m);
    if (::PeekMessageA(&m, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
      // The casts keep the sign: 0xFFFB is read as -5, a position left of or above the window. The
      // message may belong to a child window, so the point is mapped to the view.
      POINT p{(short)LOWORD(m.lParam), (short)HIWORD(m.lParam)};
      if (m.hwnd && m.hwnd != view) ::MapWindowPoints(m.hwnd, view, &p, 1);
      if (!::PtInRect(&m_area, p)) continue;
      message = m.message;
      point = p;
      return TRUE;
    }
    // Sleeps only when the queue is empty. A message that is neither paint nor mouse is dispatched
    // at once, so timers and commands run during a pick; WM_QUIT was only peeked at and stays
    // queued for the outer loop.
    if (!::PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE)) ::WaitMessage();
    else if (m.message != WM_PAINT && (m.message < WM_MOUSEFIRST || m.message > WM_MOUSELAST)) {
      // Other messages wait until the pick is over, except a quit.
      if (m.message == WM_QUIT) return FALSE;
      ::PeekMessageA(&m, m.hwnd, m.message, m.message, PM_REMOVE);
      ::DispatchMessageA(&m);
    }
  }
}

// With the area's corner at (200, 40), the view point (250, 100) becomes (50, 60).
POINT CBaseComView::CPickSession::ToControl(POINT p) const { return {p.x - m_area.left, p.y - m_area.top}; }

// ---- the three picks ------------------------------------------------------------------------------

BOOL CBaseComView::PickPoint(POINT* out, LPCSTR status, BOOL keepCursor) {
  if (!out || !m_pActiveSide || !GetSafeHwnd()) return FALSE;
  CPickSession pick(this, keepCursor, status);
  CPickInk ink(m_hWnd);
  POINT stored = *out;
  UINT message;
  POINT p;
  while (pick.Next(message, p)) {
    if (message == WM_LBUTTONDOWN) {
      // The position of the press counts, not that of the release; *out is written only on
      // success.
      stored = p;
      ink.Focus(p, p);
    } else if (message == WM_LBUTTONUP) {
      *out = pick.ToControl(stored);
      return TRUE;
    } else if (message == WM_RBUTTONUP) {
      return FALSE;
    }
  }
  return FALSE;
}

BOOL CBaseComView::TrackRect(POINT* out, BOOL focusRect, BOOL keepCursor, LPCSTR status1, LPCSTR status2) {
  if (!out || !m_pActiveSide || !GetSafeHwnd()) return FALSE;
  CPickSession pick(this, keepCursor, status1);
  CPickInk ink(m_hWnd);
  auto shape = [&](POINT a, POINT b) {
    if (focusRect) ink.Focus(a, b);
    else ink.Line(a, b);
  };
  bool anchored = false;
  POINT anchor{}, corner{};
  UINT message;
  POINT p;
  while (pick.Next(message, p)) {
    if (message == WM_LBUTTONDOWN) {
      if (!anchored) {
        anchored = true;
        anchor = corner = p;
        pick.SetStatus(status2);
        shape(anchor, corner);
        continue;
      }
      // A second click gives the free corner.
      shape(anchor, corner);
      corner = p;
      out[0] = pick.ToControl(anchor);
      out[1] = pick.ToControl(corner);
      return TRUE;
    }
    if (message == WM_MOUSEMOVE && anchored) {
      shape(anchor, corner);
      corner = p;
      shape(anchor, corner);
    } else if (message == WM_LBUTTONUP && anchored) {
      // A release ends the pick only after a drag of at least 3 pixels on both axes. From (100,
      // 100) to (102, 101) the distances are 2 and 1, so it was a click and the pick waits for the
      // second one.
      if (std::abs(corner.x - anchor.x) >= 3 && std::abs(corner.y - anchor.y) >= 3) {
        shape(anchor, corner);
        out[0] = pick.ToControl(anchor);
        out[1] = pick.ToControl(corner);
        return TRUE;
      }
    } else if (message == WM_RBUTTONUP) {
      if (anchored) shape(anchor, corner);
      return FALSE;
    }
  }
  if (anchored) shape(anchor, corner);
  return FALSE;
}

int CBaseComView::PickPolyline(POINT* out, int maximum, BOOL keepCursor, BOOL closed, LPCSTR status1,
                               LPCSTR status2) {
  if (!out || maximum < 2 || !m_pActiveSide || !GetSafeHwnd()) return 0;
  for (int i = 0; i < maximum; ++i) out[i] = {-999, -999};
  CPickSession pick(this, keepCursor, status1);
  int count = 0;
  {
    CPickInk ink(m_hWnd);
    std::vector<std::pair<POINT, POINT>> drawn;
    bool rubber = false, closing = false;
    POINT mouse{};
    auto segment = [&](POINT a, POINT b) {
      ink.Line(a, b);
      drawn.push_back({a, b});
    };
    // Rebuilds the two lines from count, out and mouse, so it must run before any of them changes;
    // otherwise it would draw new lines instead of erasing the old ones.
    auto dropRubber = [&] {
      if (rubber) ink.Line(out[count - 1], mouse);
      if (closing) ink.Line(mouse, out[0], true);
      rubber = closing = false;
    };
    UINT message;
    POINT p;
    while (count < maximum && pick.Next(message, p)) {
      if (message == WM_LBUTTONDOWN) {
        dropRubber();
        out[count++] = p;
        if (count == 1) pick.SetStatus(status2);
        if (count > 1) segment(out[count - 2], out[count - 1]);
        mouse = p;
      } else if (message == WM_MOUSEMOVE && count > 0) {
        dropRubber();
        mouse = p;
        ink.Line(out[count - 1], mouse);
        rubber = true;
        if (closed && count >= 2) {
          ink.Line(mouse, out[0], true);
          closing = true;
        }
      } else if (message == WM_LBUTTONUP && count > 0) {
        POINT last = out[count - 1];
        // Releasing more than 2 pixels from the last vertex adds another one, so segments can be
        // dragged as well as clicked. One message adds at most one vertex, and the loop condition
        // keeps count within maximum.
        if (std::abs(mouse.x - last.x) > 2 || std::abs(mouse.y - last.y) > 2) {
          dropRubber();
          out[count++] = p;
          segment(last, p);
          mouse = p;
        }
      } else if (message == WM_RBUTTONUP) {
        // A right click finishes the polyline and keeps its points, unlike in the other two picks,
        // where it cancels.
        break;
      }
    }
    dropRubber();
    for (const auto& [a, b] : drawn) ink.Line(a, b);
  }
  for (int i = 0; i < count; ++i) out[i] = pick.ToControl(out[i]);
  return count;
}

// ---- 2D measurements -------------------------------------------------------------------------------

void CComView::OnUpdateMeasure(CCmdUI* ui) { ui->Enable(CanMeasure()); }

void CComView::OnMeasure(UINT id) {
  if (!IsCommandEnabled(&CComView::OnUpdateMeasure)) return;
  CComControl* side = m_pActiveSide;
  // Pending paints are done before the XOR lines appear, since a repaint over them would upset the
  // erasing.
  UpdateWindow();
  CString first = CTranslationUtils::sTranslate("IDS_VIEW_DISTANCE_1");
  CString second = CTranslationUtils::sTranslate(id == 63317 || id == 63320 ? "IDS_VIEW_DISTANCE_2"
                                                                            : "IDS_VIEW_DISTANCE_CUM_2");
  // Pushed before the pick and popped after it; keepCursor TRUE keeps the session from adding its
  // arrow.
  PushCursor(id == 63318 ? 124 : id == 63319 ? 125 : 123);
  std::vector<POINT> points;
  if (id == 63317 || id == 63320) {
    POINT two[2] = {};
    if (TrackRect(two, FALSE, TRUE, first, second) == 1) points.assign(two, two + 2);
  } else {
    POINT many[64];
    int n = PickPolyline(many, 64, TRUE, id == 63319, first, second);
    if (n > 1) points.assign(many, many + n);
  }
  PopCursor();
  if (points.size() < 2) return;
  double f = GetMeasureFactor(side);
  std::vector<tagPAN_Point> world = ClientToDrawing(side, points);
  if (id == 63320) {
    Calibrate(side, PolylineLength(world) * f);
    return;
  }
  // A length scales with the factor, an area with its square: at 25.4 a length of 2 gives 50.8 and
  // an area of 3 gives 1935.48.
  if (id == 63319) m_dLastMeasurement = PolygonArea(world) * f * f;
  else m_dLastMeasurement = PolylineLength(world) * f;
  m_nLastMeasurementKind = id == 63318 ? 1 : id == 63319 ? 2 : 0;
  ShowMeasurement(side, m_nLastMeasurementKind, m_dLastMeasurement);
}

void CComView::ShowMeasurement(CComControl* side, int kind, double value) {
  CViewMeasureDlg dlg(kind, value, static_cast<IPanConvertView*>(this), side, this);
  dlg.DoModal();
}

LRESULT CComView::OnSetStatusText(WPARAM w, LPARAM l) {
  // The message is passed on only to another window, since sending it back to this view would
  // recurse.
  if (CWnd* main = AfxGetMainWnd())
    if (main != this && main->GetSafeHwnd()) return main->SendMessage(kSetStatusText, w, l);
  return 0;
}
