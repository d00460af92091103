// The region button: state pictures, hover tracking with the help text in the
// parent's status field, and the command repeated while the button is held.
#include <UniButton.h>
#include <uilang.h>
#include <win32/winrgn.h>

namespace {

// The key serves twice: it is the translation lookup key and also the text shown when neither
// lookup finds a string.
struct HelpText {
  UINT button, string;
  const char* key;
};
constexpr HelpText kHelp[] = {
    {10000, 26043, "IDS_TRANSFORM_XCCW"},     {10001, 26045, "IDS_TRANSFORM_YCCW"},
    {10002, 26044, "IDS_TRANSFORM_XCW"},      {10003, 26058, "IDS_TRANSFORM_YCW"},
    {10004, 26046, "IDS_TRANSFORM_ZCCW"},     {10005, 26047, "IDS_TRANSFORM_ZCW"},
    {10006, 26080, "IDS_TRANSFORM_STEPSIZE"}, {10007, 26048, "IDS_TRANSFORM_XPLUS"},
    {10008, 26049, "IDS_TRANSFORM_XMINUS"},   {10009, 26050, "IDS_TRANSFORM_YPLUS"},
    {10010, 26051, "IDS_TRANSFORM_YMINUS"},   {10011, 26052, "IDS_TRANSFORM_ZPLUS"},
    {10012, 26053, "IDS_TRANSFORM_ZMINUS"},   {10013, 26054, "IDS_TRANSFORM_ZOOMIN"},
    {10014, 26055, "IDS_TRANSFORM_ZOOMOUT"},  {10015, 26080, "IDS_TRANSFORM_STEPSIZE"},
};

// Looks for the string resource first and asks the translation table only when that load fails. An
// id outside the table gives an empty string, which blanks the status field.
CString HelpFor(UINT id) {
  for (const HelpText& h : kHelp)
    if (h.button == id) {
      CTraString text;
      if (text.LoadString(h.string)) return text;
      return CTranslationUtils::sTranslate(h.key, h.key);
    }
  return CString();
}

// An owned copy of a picture at the given size, the source at its top-left.
HBITMAP CopyAtSize(HDC like, HBITMAP source, int cx, int cy) {
  // Each side is at least 1, so an empty client area still yields a bitmap that can be selected.
  HBITMAP copy = ::CreateCompatibleBitmap(like, std::max(cx, 1), std::max(cy, 1));
  HDC dst = ::CreateCompatibleDC(like), src = ::CreateCompatibleDC(like);
  HGDIOBJ oldDst = ::SelectObject(dst, copy);
  // A null source skips the copying, but the caller still receives a bitmap it must delete.
  if (source) {
    HGDIOBJ oldSrc = ::SelectObject(src, source);
    // The blit uses the source's own size without stretching: a larger picture is cut off at the
    // copy's edge.
    BITMAP bm{};
    ::GetObject(source, sizeof bm, &bm);
    ::BitBlt(dst, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
    ::SelectObject(src, oldSrc);
  }
  ::SelectObject(dst, oldDst);
  ::DeleteDC(src);
  ::DeleteDC(dst);
  return copy;
}

void DeletePicture(HBITMAP& picture) {
  if (picture) ::DeleteObject(picture);
  picture = nullptr;
}

}  // namespace

BEGIN_MESSAGE_MAP(CUniButton, CButton)
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_CREATE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_TIMER()
END_MESSAGE_MAP()

CUniButton::CUniButton() = default;

// The window goes first, while the object is still a complete CUniButton, and only if the handle
// still maps to it. m_region is non-null here only when no window took it over.
CUniButton::~CUniButton() {
  if (m_hWnd && FromHandlePermanent(m_hWnd) == this) DestroyWindow();
  for (HBITMAP* p : {&m_normal, &m_pressed, &m_hover, &m_normal2}) DeletePicture(*p);
  if (m_region) ::DeleteObject(m_region);
}

// Stores the handles only. BuildStateBitmaps reads them, so they must stay valid until then, and a
// later change shows only after a rebuild.
void CUniButton::SetStateBitmaps(HBITMAP normal, HBITMAP hover, HBITMAP pressed) {
  m_source[0] = normal;
  m_source[1] = hover;
  m_source[2] = pressed;
}

BOOL CUniButton::Create(LPCSTR caption, DWORD style, int x, int y, HRGN region, CWnd* parent, UINT id) {
  if (m_region) ::DeleteObject(m_region);
  // CombineRgn needs an existing destination region, hence the empty one; a null argument leaves
  // it empty.
  m_region = ::CreateRectRgn(0, 0, 0, 0);
  if (region) ::CombineRgn(m_region, region, nullptr, RGN_COPY);
  RECT box{};
  ::GetRgnBox(m_region, &box);
  // A box from (20, 10) to (60, 30) gives the centre (40, 20) and a 60 by 30 window. Starting the
  // window at (0, 0) keeps region and window coordinates the same.
  m_centre = {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
  m_origin = {x, y};
  CButton::Create(caption, style, CRect(0, 0, box.right, box.bottom), parent, id);
  // A control class may be subclassed only after its creation message: the
  // window takes the region here then.
  if (m_hWnd && m_region) {
    ::SetWindowRgn(m_hWnd, m_region, TRUE);
    // Forgetting the handle keeps the destructor and a later Create from deleting a region the
    // system now owns.
    m_region = nullptr;
    m_bPending = TRUE;
  }
  if (m_bPending && m_hWnd) BuildStateBitmaps();
  return 1;
}

void CUniButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  // Replaces whatever button type the caller's style asked for; without owner-draw, DrawItem would
  // not be called.
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

int CUniButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CButton::OnCreate(lpCreateStruct) == -1) return -1;
  // The window owns the region from here on.
  ::SetWindowRgn(m_hWnd, m_region, TRUE);
  m_region = nullptr;
  m_bPending = TRUE;
  return 0;
}

LRESULT CUniButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // A double-click is a second press.
  if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
  // The swap happens below the message map, so the native button procedure sees a press but
  // OnLButtonDown does not run for it.
  return CButton::DefWindowProc(message, wParam, lParam);
}

void CUniButton::BuildStateBitmaps() {
  CRect rc;
  GetClientRect(&rc);
  HDC dc = ::GetDC(m_hWnd);
  // Frees the earlier copies, so the method can be called again without leaking them.
  for (HBITMAP* p : {&m_normal, &m_pressed, &m_hover, &m_normal2}) DeletePicture(*p);
  m_normal = CopyAtSize(dc, m_source[0], rc.Width(), rc.Height());
  m_pressed = CopyAtSize(dc, m_source[2], rc.Width(), rc.Height());
  m_hover = CopyAtSize(dc, m_source[1], rc.Width(), rc.Height());
  m_normal2 = CopyAtSize(dc, m_source[0], rc.Width(), rc.Height());
  ::ReleaseDC(m_hWnd, dc);
  m_bPending = FALSE;
}

void CUniButton::DrawItem(LPDRAWITEMSTRUCT dis) {
  if (m_bPending) BuildStateBitmaps();
  // Pressed wins over hover, and it is read from the button's own state, which SetState changes,
  // not from m_bPressed.
  HBITMAP picture = (dis->itemState & ODS_SELECTED) ? m_pressed : m_bHover ? m_hover : m_normal;
  HRGN clip = ::CreateRectRgn(0, 0, 0, 0);
  // Without a window region the call returns ERROR and the drawing stays unclipped.
  if (::GetWindowRgn(m_hWnd, clip) != ERROR) ::SelectClipRgn(dis->hDC, clip);
  CRect rc;
  GetClientRect(&rc);
  HDC mem = ::CreateCompatibleDC(dis->hDC);
  HGDIOBJ old = ::SelectObject(mem, picture);
  ::BitBlt(dis->hDC, m_origin.x, m_origin.y, rc.Width(), rc.Height(), mem, 0, 0, SRCCOPY);
  ::SelectObject(mem, old);
  ::DeleteDC(mem);
  ::SelectClipRgn(dis->hDC, nullptr);
  ::DeleteObject(clip);
}

// Reports the background as erased, so nothing is painted under the picture first and the button
// does not flicker.
BOOL CUniButton::OnEraseBkgnd(CDC*) { return TRUE; }

// Tests the shape itself: a point in the bounding box but outside the region counts as outside.
bool CUniButton::InRegion(int x, int y) const {
  HRGN shape = ::CreateRectRgn(0, 0, 0, 0);
  bool inside = ::GetWindowRgn(m_hWnd, shape) != ERROR && ::PtInRegion(shape, x, y);
  ::DeleteObject(shape);
  return inside;
}

void CUniButton::SetStatus(const CString& text) {
  if (CWnd* parent = GetParent())
    if (CWnd* status = parent->GetDlgItem(IDC_UNIBUTTON_STATUS)) status->SetWindowText(text);
}

void CUniButton::RedrawNow() { RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void CUniButton::StopRepeat() {
  if (m_nTimer) KillTimer(m_nTimer);
  m_nTimer = 0;
}

// While the pointer is inside, the capture keeps mouse moves coming even after it leaves; the
// first move outside then resets the status text, capture and look.
void CUniButton::TrackHover(int x, int y) {
  const UINT id = GetDlgCtrlID();
  if (InRegion(x, y)) {
    SetStatus(HelpFor(id));
    // The capture tells when the pointer leaves.
    if (!m_bCaptured) {
      SetCapture();
      m_bCaptured = TRUE;
    }
    // Redraws only on entry, not on each move within the shape.
    if (!m_bHover) {
      m_bHover = TRUE;
      RedrawNow();
    }
    return;
  }
  SetStatus(CTranslationUtils::sTranslate("READY", "Ready"));
  if (m_bCaptured) {
    ::ReleaseCapture();
    m_bCaptured = FALSE;
  }
  m_bHover = FALSE;
  // Dragging off a held button ends the repeat. Moving back does not resume it, as only
  // OnLButtonDown starts the timer.
  if (Repeats(id)) StopRepeat();
  RedrawNow();
}

void CUniButton::OnLButtonDown(UINT nFlags, CPoint point) {
  const UINT id = GetDlgCtrlID();
  if (IsStepSize(id)) m_bHover = FALSE;
  m_bPressed = TRUE;
  if (!m_bCaptured) {
    SetCapture();
    m_bCaptured = TRUE;
  }
  CButton::OnLButtonDown(nFlags, point);
  SetState(TRUE);
  RedrawNow();
  // The first repeat comes after one period, so holding for 600 ms sends about four commands.
  if (Repeats(id)) m_nTimer = SetTimer(kRepeatTimer, kRepeatPeriod, nullptr);
}

void CUniButton::OnLButtonUp(UINT nFlags, CPoint point) {
  const UINT id = GetDlgCtrlID();
  // Stopped before the base call, so a command handler that pumps messages gets no further
  // repeats.
  if (Repeats(id)) StopRepeat();
  SetState(FALSE);
  CButton::OnLButtonUp(nFlags, point);  // the click notification
  m_bPressed = FALSE;
  // Step-size buttons leave without TrackHover, which would set the hover look again.
  if (IsStepSize(id)) {
    if (m_bCaptured) ::ReleaseCapture();
    m_bCaptured = FALSE;
    RedrawNow();
    return;
  }
  // Clearing the flag lets TrackHover take the capture anew if the pointer is still inside.
  if (m_bCaptured) {
    ::ReleaseCapture();
    m_bCaptured = FALSE;
  }
  TrackHover(point.x, point.y);
}

void CUniButton::OnMouseMove(UINT nFlags, CPoint point) {
  TrackHover(point.x, point.y);
  if (IsStepSize(GetDlgCtrlID())) m_bHover = FALSE;
  CButton::OnMouseMove(nFlags, point);
}

void CUniButton::OnTimer(UINT_PTR nIDEvent) {
  const UINT id = GetDlgCtrlID();
  // The bare id leaves the notification code at 0, which is BN_CLICKED, so the parent handles a
  // repeat like a click. SendMessage returns only after the parent has handled it.
  if (nIDEvent == kRepeatTimer && Repeats(id))
    if (CWnd* parent = GetParent()) parent->SendMessage(WM_COMMAND, id, 0);
}
