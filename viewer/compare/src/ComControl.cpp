// The compare side controls, the 3D side caption windows and the helpers
// that open files in any engine control.
#include <ComControl.h>
#include <DOLVException.h>
#include <viewcore/pancompare.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

IMPLEMENT_DYNCREATE(CComControl, CWnd)
IMPLEMENT_DYNCREATE(CComWnd, CWnd)

namespace {

// The newest entry leaves the history.
void DropNewest(CViewHistory& h) {
  // Entry 0 is the newest, so dropping it moves each later entry down one place and blanks the
  // last slot: A, B, C with count 3 becomes B, C with count 2. The early return keeps count from
  // falling below zero.
  if (h.count <= 0) return;
  for (int i = 0; i + 1 < CViewHistory::kMaxEntries; ++i) h.entries[i] = h.entries[i + 1];
  h.entries[CViewHistory::kMaxEntries - 1] = CViewHistory::Entry{};
  --h.count;
}

}  // namespace

CComControl::CComControl() = default;

// The page tables own the arrays stored in them, so they are freed here along with the control.
CComControl::~CComControl() {
  Empty(m_pages1);
  Empty(m_pages2);
}

// The window comes either from cloning another side or from PAN_CreateControl. From there both
// kinds take the same path: subclass, caption styles, sizing, file record. A window that cannot be
// had or subclassed ends in DOLV exception 24, so a normal return is TRUE.
BOOL CComControl::CreateSide(const RECT& rect, CComControl* cloneSource, CWnd* parent, UINT id,
                             PAN_NOTIFYPROC notifyProc, PAN_EVENTPROC eventProc, BOOL paintByView) {
  HWND h = nullptr;
  if (cloneSource) {
    // The parent goes in as the first element and the clone's window comes back in the second. If
    // the engine makes no clone, the second stays null and the check further down throws.
    HWND pair[2] = {parent ? parent->GetSafeHwnd() : nullptr, nullptr};
    cloneSource->SendMessageA(PAN_CTLM_CLONE, id, reinterpret_cast<LPARAM>(pair));
    cloneSource->CheckError(PAN_CTLM_CLONE);
    h = pair[1];
  } else {
    // The engine gets the callbacks at creation, so they are settled before the call. A clone
    // ignores these two parameters and takes over its source's callbacks below.
    m_pfnNotify = notifyProc ? notifyProc : DefNotifProc;
    m_pfnEvent = eventProc ? eventProc : DefEventProc;
    // PAN_CtlRect carries a size, not a right and bottom edge: a rect of 10, 20, 110, 70 is passed
    // as 10, 20, 100, 50.
    LONG width = std::abs(rect.right - rect.left), height = std::abs(rect.bottom - rect.top);
    PAN_CtlRect r{rect.left, rect.top, width, height};
    h = PAN_CreateControl(parent ? parent->GetSafeHwnd() : nullptr, id, &r, m_pfnEvent, m_pfnNotify);
  }
  if (!h) ThrowDOLVException(24);
  // Without the subclass this object does not hold the window, so the window is closed and
  // destroyed by its handle before the throw, or it would stay behind under the parent.
  if (!SubclassWindow(h)) {
    ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
    ::DestroyWindow(h);
    ThrowDOLVException(24);
  }
  ModifyStyle(0, WS_CAPTION | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  ModifyStyleEx(0, WS_EX_TOOLWINDOW);
  LONG width = std::abs(rect.right - rect.left), height = std::abs(rect.bottom - rect.top);
  // The window is first made one pixel too large, so the next call is a real change of size and
  // brings a WM_SIZE even if the window already had these measures. SWP_FRAMECHANGED then makes
  // Windows recompute the frame for the caption styles set above.
  SetWindowPos(nullptr, 0, 0, width + 1, height + 1, SWP_NOMOVE | SWP_NOZORDER);
  SetWindowPos(nullptr, rect.left, rect.top, width, height, SWP_NOZORDER | SWP_FRAMECHANGED);
  m_bPaintByView = paintByView;
  if (cloneSource) {
    m_pfnNotify = cloneSource->m_pfnNotify;
    m_pfnEvent = cloneSource->m_pfnEvent;
    m_nRotation = cloneSource->m_nRotation;
    m_nFlip = cloneSource->m_nFlip;
  }
  ReloadFileInfo();
  ShowWindow(SW_SHOW);
  return TRUE;
}

// The window is unsubclassed and attached again, so the base class destroys it while the engine's
// own procedure is in place. The file record is cleared in any case, also when there is no window
// left.
BOOL CComControl::DestroyWindow() {
  std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
  if (m_hWnd && ::IsWindow(m_hWnd)) {
    // The engine gets its own procedure back before it sees its window go.
    HWND h = UnsubclassWindow();
    // If the attach fails, this object has no window for the base class to destroy, so the handle
    // is closed and destroyed directly and the base call is skipped.
    if (!h || !Attach(h)) {
      if (h) {
        ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
        ::DestroyWindow(h);
      }
      return TRUE;
    }
  }
  return CDOLVControl::DestroyWindow();
}

// Notifications are answered with 0 while the control is closing or has no owner, so the owner
// hears nothing from a side that is being taken down.
LRESULT CComControl::OnNotification(UINT code, WPARAM w, LPARAM l) {
  if (m_bClosing || !m_pOwner) return 0;
  return m_pOwner->OnControlNotify(this, code, w, l);
}

LRESULT CComControl::WindowProc(UINT message, WPARAM w, LPARAM l) {
  switch (message) {
    case WM_PAINT:
      // The engine never sees this WM_PAINT. PaintResult has to validate the window itself,
      // because Windows repeats WM_PAINT for as long as an update region is left.
      if (m_bPaintByView && m_pOwner) {
        m_pOwner->PaintResult(this);
        return 0;
      }
      break;
    case WM_ERASEBKGND:
      // A nonzero answer tells Windows the background is done, so nothing is wiped between two
      // pictures painted by the view.
      if (m_bPaintByView) return 1;
      break;
    case WM_NCLBUTTONDOWN:
      // A press on the frame is sent back to this window as WM_MOUSEACTIVATE, with the hit code in
      // the low word and the message in the high word. The case below then makes this side the
      // active one.
      if (m_pOwner) {
        ::SendMessageA(m_hWnd, WM_MOUSEACTIVATE, (WPARAM)m_pOwner->GetFrameWindowHandle(),
                       MAKELPARAM(LOWORD(w), WM_NCLBUTTONDOWN));
        CheckError(WM_MOUSEACTIVATE);
        // A side is not dragged by its caption.
        if (w == HTCAPTION) return 0;
      }
      break;
    case WM_MOUSEACTIVATE: {
      // The engine answers first. The side becomes active only if that answer does not refuse
      // activation.
      LRESULT r = CDOLVControl::WindowProc(message, w, l);
      if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT && m_pOwner) m_pOwner->SetActiveSide(this);
      return r;
    }
    case WM_NCLBUTTONDBLCLK:
      if (m_pOwner) {
        // The owner's own maximizing replaces that of Windows, so the message is not passed on.
        m_pOwner->ToggleMaximize(this);
        return 0;
      }
      break;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      // A 3D pick of the view sees the control's mouse as well: the view
      // gets the message in its own coordinates, then the engine.
      if (m_pOwner && m_pOwner->IsSnapActive() && m_hWnd) {
        if (HWND view = ::GetParent(m_hWnd)) {
          // The cast to short keeps the sign. With the mouse captured left of the window, x = -5
          // arrives as 65531 in the low word and becomes -5 again.
          POINT p{(short)LOWORD(l), (short)HIWORD(l)};
          ::MapWindowPoints(m_hWnd, view, &p, 1);
          ::SendMessageA(view, message, w, MAKELPARAM(p.x, p.y));
        }
      }
      break;
    default:
      break;
  }
  return CDOLVControl::WindowProc(message, w, l);
}

// The former alignment is kept because ApplyAlignment converts the extents from it to the new one.
// A second call before ApplyAlignment overwrites the alignment the view is still shown in.
void CComControl::SetAlignment(double x, double y, double scale) {
  m_dPrevScale = m_dScale;
  m_dPrevOffsetX = m_dOffsetX;
  m_dPrevOffsetY = m_dOffsetY;
  m_dOffsetX = x;
  m_dOffsetY = y;
  m_dScale = scale;
}

void CComControl::GetAlignment(double& x, double& y, double& scale) const {
  x = m_dOffsetX;
  y = m_dOffsetY;
  scale = m_dScale;
}

void CComControl::ApplyAlignment() {
  // The scale is a divisor below, so zero is turned away here.
  if (!m_pOwner || m_dScale == 0) return;
  tagPAN_Rect r{};
  GetViewExtents(r);
  // A point p of this side lies at scale * p + offset in the shared coordinates, and both corners
  // keep that place. Going from scale 1, offset 0 to scale 2, offset 10, x = 30 becomes (30 - 10)
  // / 2 = 10, and 2 * 10 + 10 is 30 again.
  for (tagPAN_Point* p : {&r.min, &r.max}) {
    p->x = (m_dPrevScale * p->x + m_dPrevOffsetX - m_dOffsetX) / m_dScale;
    p->y = (m_dPrevScale * p->y + m_dPrevOffsetY - m_dOffsetY) / m_dScale;
  }
  // This has to come before SetViewExtents, which causes the very change to be ignored.
  m_pOwner->IgnoreNextViewChange();
  SetViewExtents(r);
  m_pOwner->DiscardDifferenceMasks();
  InvalidateRect(nullptr, TRUE);
  if (CComControl* result = m_pOwner->GetResultControl())
    if (result->GetSafeHwnd()) result->InvalidateRect(nullptr, TRUE);
}

// Current and previous alignment both return to scale 1 and offset 0, so the next conversion
// starts from an unaligned view. Pointers obtained earlier from GetPageValue1 or GetPageValue2 are
// invalid afterwards.
void CComControl::ResetState() {
  m_dOffsetX = m_dOffsetY = 0;
  m_dScale = 1.0;
  m_dPrevScale = 1.0;
  m_dPrevOffsetX = m_dPrevOffsetY = 0;
  Empty(m_pages1);
  Empty(m_pages2);
}

int CComControl::RecordView() {
  LONG zoom = GetZoom(2);
  // Only a changed zoom makes a new entry, so panning at one zoom does not fill the history. The
  // result is 1 whether or not something was pushed.
  if (m_history.count > 0 && m_history.entries[0].zoom == zoom) return 1;
  tagPAN_Rect r{};
  GetViewExtents(r);
  m_history.Push(r, zoom);
  return 1;
}

BOOL CComControl::GoBack() {
  // The newest entry stands for the present view, so going back takes a second one.
  if (m_history.count < 2) return FALSE;
  DropNewest(m_history);
  // The extents are copied before the second drop, which overwrites slot 0. From A, B, C the view
  // goes to B and only C stays; B returns to the history only if RecordView pushes it again.
  tagPAN_Rect r = m_history.entries[0].extents;
  DropNewest(m_history);
  SetViewExtents(r);
  return TRUE;
}

// The key is the page of the active side, not of this control. Null means there is no owner, no
// active side, the result control is active, or the page has no entry.
BYTE* CComControl::ReadPage(std::map<uint16_t, BYTE*>& table) {
  if (!m_pOwner) return nullptr;
  CComControl* active = m_pOwner->GetActiveSide();
  if (!active || active == m_pOwner->GetResultControl()) return nullptr;
  auto it = table.find(uint16_t(active->GetPage()));
  return it == table.end() ? nullptr : it->second;
}

// The table takes over the value, which must come from new[]. When the call returns early, nothing
// is stored and the array remains the caller's.
void CComControl::WritePage(std::map<uint16_t, BYTE*>& table, BYTE* value) {
  if (!m_pOwner) return;
  CComControl* active = m_pOwner->GetActiveSide();
  if (!active || active == m_pOwner->GetResultControl()) return;
  BYTE*& slot = table[uint16_t(active->GetPage())];
  // Storing the pointer that is already there must not free it. A page seen for the first time has
  // a null slot, which delete[] accepts.
  if (slot != value) delete[] slot;
  slot = value;
}

void CComControl::Empty(std::map<uint16_t, BYTE*>& table) {
  for (auto& [page, value] : table) delete[] value;
  table.clear();
}

BYTE* CComControl::GetPageValue1() { return ReadPage(m_pages1); }
BYTE* CComControl::GetPageValue2() { return ReadPage(m_pages2); }
void CComControl::SetPageValue1(BYTE* value) { WritePage(m_pages1, value); }
void CComControl::SetPageValue2(BYTE* value) { WritePage(m_pages2, value); }

void CComControl::ReloadFileInfo() {
  // Clearing first means a control without a window reports an empty record and not that of the
  // last file.
  std::memset(&m_fileInfo, 0, sizeof m_fileInfo);
  if (GetSafeHwnd()) GetFile(m_fileInfo);
}

LRESULT CComWnd::WindowProc(UINT message, WPARAM w, LPARAM l) {
  if (m_pOwner) {
    switch (message) {
      case WM_ERASEBKGND:
        // The 3D picture is drawn in the erase step, and the answer 1 keeps Windows from filling
        // the background over it.
        m_pOwner->Paint3DWindow(this);
        return 1;
      case WM_NCLBUTTONDOWN:
        ::SendMessageA(m_hWnd, WM_MOUSEACTIVATE, (WPARAM)m_pOwner->GetFrameWindowHandle(),
                       MAKELPARAM(LOWORD(w), WM_NCLBUTTONDOWN));
        if (w == HTCAPTION) return 0;
        break;
      case WM_MOUSEACTIVATE: {
        LRESULT r = CWnd::WindowProc(message, w, l);
        // As with the 2D sides, the window becomes active only if the default handling does not
        // refuse activation.
        if (r != MA_NOACTIVATE && r != MA_NOACTIVATEANDEAT) m_pOwner->SetActive3DWindow(this);
        return r;
      }
      case WM_NCLBUTTONDBLCLK:
        m_pOwner->ToggleMaximize(this);
        return 0;
      default:
        break;
    }
  }
  return CWnd::WindowProc(message, w, l);
}

// The cache is tried first and SetFile only when it has nothing. The return value tells whether a
// path and a control were given. Load errors other than the password one leave as exceptions, and
// then no notification is sent.
BOOL OpenFileInControl(CDOLVControl* control, LPCSTR path, LPCSTR caption, BOOL* cached) {
  if (!path || !control) return FALSE;
  control->SetWindowText(caption ? caption : "");
  const BOOL fromCache = LoadFileIntoControl(control->GetSafeHwnd(), path) != 0;
  if (cached) *cached = fromCache;
  if (!fromCache) {
    try {
      control->SetFile(path, 0xFFFF);
    } catch (CDOLVException* e) {
      // A protected document: the file record asks for the password, which
      // the owner's prompt gives on the notification below.
      if (e->m_nErrorCode != PAN_ERR_PASSWORD) throw;
    }
  }
  // This runs after a cache hit, a normal load and a password error alike. The path is passed as
  // the caller's pointer, so a handler that needs it later has to copy the text.
  control->OnNotification(PAN_CTLN_FILEOPENED, 0, reinterpret_cast<LPARAM>(path));
  return TRUE;
}

std::string GetControlFilePath(CComControl* control) {
  return control ? std::string(control->FileInfo().szFile) : std::string();
}

// Backslashes are turned into slashes so that filename() splits the path on any platform:
// C:\a\b.dgn gives b.dgn. A null control or an empty record gives an empty string.
std::string GetControlFileName(CComControl* control) {
  std::string path = GetControlFilePath(control);
  for (char& c : path)
    if (c == '\\') c = '/';
  return std::filesystem::path(path).filename().string();
}
