/*
 * Wraps one engine window in an MFC object and turns method calls into synchronous window
 * messages. Requests normally pass through Request, which sends the message and lets CheckError
 * read, clear and judge the engine's error code, so even a plain getter can throw. Results come
 * back through a pointer in LPARAM, and many getters preset that variable so that a missing window
 * still yields a usable answer. The window enters through Create or Clone and leaves through
 * DestroyWindow, which can refuse while the engine is busy. Rotation, flip, error mode and the two
 * helper objects are kept here, beside the window.
 */
#include "DOLVControl.h"

#include <ctlbase/panpartdata.h>

#include <cstring>
#include <new>

#include "EntityAccess.h"
#include "UserResLocate.h"

CDOLVControl::CDOLVControl() = default;

// Tries the orderly DestroyWindow first and falls back to force. The helper objects are deleted
// last, after the window has gone.
CDOLVControl::~CDOLVControl() {
  if (HasLiveWindow()) {
    try {
      DestroyWindow();
    } catch (CDOLVException* e) {
      // The close request failed; the window goes all the same.
      LogDOLVError(e);
    }
  }
  // The handle is still set here when, for example, DestroyWindow answered FALSE or threw before
  // it reached the unsubclassing.
  if (m_hWnd) {
    // Still busy: the wrapper goes, so the window must not outlive it.
    HWND h = UnsubclassWindow();
    if (::IsWindow(h)) ::DestroyWindow(h);
  }
  m_pfnNotify = nullptr;
  m_pfnEvent = nullptr;
  delete m_pEntityAccess;
  delete m_pResLocate;
}

// ---- Error model --------------------------------------------------------------

int CDOLVControl::GetError() { return PAN_GetCtlErrorCode(); }

// Fetches the pending engine error and decides whether it becomes an exception. Message is the
// request just sent, or 0 when there was none, and serves only to pick the exemption for page
// changes.
void CDOLVControl::CheckError(UINT message) {
  int code = GetError();
  // Cleared before any throw, so that the next request does not find this error again and report
  // it as its own.
  if (code != 0) PAN_ClearCtlErrorCode();
  // With a non-zero error mode every error throws, even the ones tolerated below: code 5 passes
  // silently in mode 0 but throws in mode 1.
  if (m_nErrorMode != 0 && code != 0) ThrowDOLVException(code);
  // In mode 0 a page change may fail with 1 or 8 without an exception, which is why SetPage asks
  // for the page afterwards instead of relying on its argument.
  if (message == PAN_CTLM_SETPAGE && (code == 1 || code == 8)) return;
  switch (code) {
    case 0: case 3: case 4: case 5: case 13: case 33: case 34: case 40:
    case 41: case 45: case 50: case 51: case 52: case 57:
      return;
    default:
      ThrowDOLVException(code);
  }
}

// 0 tolerates the codes listed in CheckError; any other value makes every non-zero code throw.
void CDOLVControl::SetErrorMode(int mode) { m_nErrorMode = mode; }
int CDOLVControl::GetErrorMode() { return m_nErrorMode; }

// Sends without looking at the error code, which stays pending for the caller to check.
// DestroyWindow relies on this to set its flag before an exception can leave.
LRESULT CDOLVControl::SendMessageA(UINT message, WPARAM w, LPARAM l) {
  if (!m_hWnd) return 0;
  return ::SendMessageA(m_hWnd, message, w, l);
}

// Without a window this does nothing and answers 0, so output variables keep whatever the caller
// put in them. The reply is lost to the caller when CheckError throws.
LRESULT CDOLVControl::Request(UINT message, WPARAM w, LPARAM l) {
  if (!m_hWnd) return 0;
  LRESULT r = ::SendMessageA(m_hWnd, message, w, l);
  CheckError(message);
  return r;
}

// ---- Callbacks ------------------------------------------------------------------

namespace {
// FromHandlePermanent finds only attached wrappers and makes no temporary one. A callback that
// arrives while Create is still running, before Attach, therefore gets null and is answered with
// 0.
CDOLVControl* WrapperOf(HWND hwnd) { return dynamic_cast<CDOLVControl*>(CWnd::FromHandlePermanent(hwnd)); }
}  // namespace

LRESULT CALLBACK CDOLVControl::DefNotifProc(HWND hwnd, UINT code, WPARAM w, LPARAM l) {
  // The engine calls from inside its window procedure: nothing may escape.
  try {
    CDOLVControl* c = WrapperOf(hwnd);
    return c ? c->OnNotification(code, w, l) : 0;
  } catch (...) {
    return 0;
  }
}

int CALLBACK CDOLVControl::DefEventProc(HWND hwnd) {
  try {
    CDOLVControl* c = WrapperOf(hwnd);
    return c ? c->OnEvent() : 0;
  } catch (...) {
    return 0;
  }
}

// Passes the painted notification on to the parent window as a message of the same number, with
// its parameters unchanged. Other codes are dropped, and a window without a parent has nobody to
// tell.
LRESULT CDOLVControl::OnNotification(UINT code, WPARAM w, LPARAM l) {
  if (code == PAN_CTLN_PAINTED && m_hWnd) {
    if (HWND parent = ::GetParent(m_hWnd)) ::SendMessageA(parent, PAN_CTLN_PAINTED, w, l);
  }
  return 0;
}

int CDOLVControl::OnEvent() { return 0; }

// ---- Creation and destruction -------------------------------------------------------

BOOL CDOLVControl::Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc,
                          PAN_NOTIFYPROC notifyProc) {
  // The callbacks are settled before the window exists because the engine takes them as creation
  // arguments. A null argument selects the default procedure, which routes back to this object's
  // virtual-style handlers OnNotification and OnEvent.
  m_pfnNotify = notifyProc ? notifyProc : DefNotifProc;
  m_pfnEvent = eventProc ? eventProc : DefEventProc;
  PAN_CtlRect r{rect.left, rect.top, rect.right, rect.bottom};
  HWND h = PAN_CreateControl(parent ? parent->GetSafeHwnd() : nullptr, id, &r, m_pfnEvent, m_pfnNotify);
  CheckError(0);
  // A window that cannot be attached has no owner, so it is closed and destroyed here before the
  // exception. Create thus never answers FALSE: it returns TRUE or throws.
  if (!h || !Attach(h)) {
    if (h) {
      ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
      ::DestroyWindow(h);
    }
    ThrowDOLVException(24);
  }
  return TRUE;
}

// Asks the engine for a second window and wraps it in a new control that the caller owns. The
// result is never null, since every failure ends in an exception.
CDOLVControl* CDOLVControl::Clone(CWnd* parent, UINT id) {
  // The pair carries data both ways: the parent goes in as the first handle and the new window
  // comes back in the second, which stays null if the engine writes nothing.
  HWND pair[2] = {parent ? parent->GetSafeHwnd() : nullptr, nullptr};
  Request(PAN_CTLM_CLONE, id, pair);
  HWND h = pair[1];
  // Throws in every case, so the code after a call to it does not run. The new window is closed
  // and destroyed first, as no wrapper owns it.
  auto drop = [h](int code) {
    if (h) {
      ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
      ::DestroyWindow(h);
    }
    ThrowDOLVException(code);
  };
  CDOLVControl* copy = new (std::nothrow) CDOLVControl;
  if (!copy) drop(16);
  if (!h || !copy->Attach(h)) {
    // Must come before drop, which does not return.
    delete copy;
    drop(24);
  }
  // The callbacks, rotation and flip are remembered in the wrapper, so they have to be copied by
  // hand for the new control's getters to agree with the old one's.
  copy->m_pfnNotify = m_pfnNotify;
  copy->m_pfnEvent = m_pfnEvent;
  copy->m_nRotation = m_nRotation;
  copy->m_nFlip = m_nFlip;
  return copy;
}

// TRUE means the window is gone, and FALSE that the engine is still busy and the call must be
// repeated. A repeated call skips the close request, checks the status again and destroys the
// window once the status is -1.
BOOL CDOLVControl::DestroyWindow() {
  if (!m_hWnd) return TRUE;
  if (!::IsWindow(m_hWnd)) {
    // The window was destroyed from elsewhere, so only the stale handle is left to remove from the
    // wrapper.
    Detach();
    return TRUE;
  }
  if (!m_bClosed) {
    // Sent with SendMessageA, not Request, so that m_bClosed is set before CheckError can throw.
    SendMessageA(PAN_CTLM_CLOSE, 0, 0);
    m_bClosed = TRUE;  // sent once, whatever the check finds
    CheckError(PAN_CTLM_CLOSE);
  }
  if (GetStatus() != -1) return FALSE;  // still busy: try again later
  // A subclassed window gets the engine's own procedure back first, so that
  // the engine sees its window go and frees what it holds.
  HWND h = UnsubclassWindow();
  ::DestroyWindow(h);
  return TRUE;
}

HWND CDOLVControl::GetHwnd() { return m_hWnd; }

// Creates the helper on first use and hands out the same one later, with its entity definitions
// reset. The control keeps ownership, so callers must not delete it. Null without a window.
CEntityAccess* CDOLVControl::GetEntityAccess() {
  if (m_pEntityAccess) {
    m_pEntityAccess->ResetEntityDefinitions();
    return m_pEntityAccess;
  }
  if (m_hWnd) m_pEntityAccess = new CEntityAccess(m_hWnd);
  return m_pEntityAccess;
}

// ---- Document, file and page -------------------------------------------------------------

void CDOLVControl::GetInfo(PAN_CtlInfo& info) { Request(PAN_CTLM_GETINFO, 0, &info); }

// Answers 0 when there is no live window; DestroyWindow waits for -1.
int CDOLVControl::GetStatus() {
  if (!HasLiveWindow()) return 0;
  int32_t status = 0;
  Request(PAN_CTLM_GETSTATUS, 0, &status);
  return status;
}

void CDOLVControl::GetFileFmts(PAN_CtlFileFmtList& list) { Request(PAN_CTLM_GETFILEFMTS, 0, &list); }

LRESULT CDOLVControl::GetFileType(LPCSTR path) { return Request(PAN_CTLM_GETFILETYPE, 0, path); }

LRESULT CDOLVControl::SendRecordRequest(void* record) { return Request(PAN_CTLM_IMPORTFILE, 0, record); }

// Opens a document through the resource resolver when a site library is loaded, else with the
// plain request. A null path takes the plain request too. Only the low 16 bits of page are sent.
void CDOLVControl::SetFile(LPCSTR path, UINT page) {
  if (!m_hWnd) return;
  // Made on the first open and kept for the control's lifetime. It needs the application object
  // for the profile name, so without one the plain route is used.
  if (!m_pResLocate && AfxGetApp()) m_pResLocate = new CUserResLocate(AfxGetApp()->m_pszProfileName);
  if (m_pResLocate && m_pResLocate->IsLoaded() && path) {
    const zeph::PAN_CtlSetFile* request = m_pResLocate->PrepareFile(path);
    if (!request) ThrowDOLVException(PAN_ERR_PATHTOOLONG);
    Request(PAN_CTLM_SETFILEEX, page & 0xFFFF, request);
    return;
  }
  Request(PAN_CTLM_SETFILE, page & 0xFFFF, path);
}

void CDOLVControl::GetFile(PAN_CtlFileInfo& info) { Request(PAN_CTLM_GETFILE, 0, &info); }

// Never answers 0: both a missing window and an engine count of 0 give 1.
int CDOLVControl::GetNumPages() {
  int32_t n = 1;
  Request(PAN_CTLM_GETNUMPAGES, 0, &n);
  return n == 0 ? 1 : n;
}

void CDOLVControl::GetPageSize(tagPAN_Rect& rect, UINT page) {
  if (!m_hWnd) return;
  // Page 0 stands for the current page.
  if (page == 0) page = GetPage();
  Request(PAN_CTLM_GETPAGESIZE, page, &rect);
}

void CDOLVControl::SetPage(UINT page, BOOL flag) {
  Request(PAN_CTLM_SETPAGE, page & 0xFFFF, LPARAM(flag ? 1 : 0));
  // Entity definitions belong to one page. Comparing with the page the engine reports keeps them
  // when the change was refused and drops them when it took effect.
  if (m_pEntityAccess && m_pEntityAccess->GetDefinitionPage() != int(GetPage()))
    m_pEntityAccess->ResetEntityDefinitions();
}

UINT CDOLVControl::GetPage() {
  if (!HasLiveWindow()) return 1;
  uint32_t page = 0;
  Request(PAN_CTLM_GETPAGE, 0, &page);
  // Only the low word holds the page number, and 0 is turned into 1, so callers can rely on a page
  // of at least 1.
  page &= 0xFFFF;
  return page == 0 ? 1 : page;
}

void CDOLVControl::GetPageInfo(PAN_CtlPageInfo& info, UINT page) {
  if (!HasLiveWindow()) return;
  if (page == 0) page = GetPage();
  Request(PAN_CTLM_GETPAGEINFO, page, &info);
}

void CDOLVControl::GetDims(PAN_CtlDimensions& dims) { Request(PAN_CTLM_GETDIMS, 0, &dims); }
LRESULT CDOLVControl::GetColWidth(int column, LPARAM l) { return Request(PAN_CTLM_GETCOLWIDTH, WPARAM(column), l); }
LRESULT CDOLVControl::GetRowHeight(int row, LPARAM l) { return Request(PAN_CTLM_GETROWHEIGHT, WPARAM(row), l); }
void CDOLVControl::GetString(UINT id, void* buffer) { Request(PAN_CTLM_GETSTRING, id, buffer); }

void CDOLVControl::GetSheetClientRect(RECT& rect) {
  if (!m_hWnd) return;
  ::GetClientRect(m_hWnd, &rect);
  PAN_CtlInfo info{};
  GetInfo(info);
  // For a spreadsheet the engine replaces the client rectangle with its own. WPARAM 1 asks for a
  // RECT here, whereas GetDims sends 0 and a dimensions record with the same message.
  if (info.nType == PAN_KIND_SPREADSHEET) Request(PAN_CTLM_GETDIMS, 1, &rect);
}

void CDOLVControl::SetPassword(LPCSTR text) { Request(PAN_CTLM_SETPASSWORD, 0, text); }
LRESULT CDOLVControl::GetPassword(int size, LPSTR buffer) { return Request(PAN_CTLM_GETPASSWORD, WPARAM(size), buffer); }

// ---- View, coordinates and display ---------------------------------------------------------

void CDOLVControl::Paint() { Request(PAN_CTLM_PAINT); }
void CDOLVControl::PaintPending() {
  // GetUpdateRect with a null rectangle merely tests whether an update region exists, so nothing
  // is painted when none is pending.
  if (GetSafeHwnd() && ::GetUpdateRect(GetSafeHwnd(), nullptr, FALSE)) Paint();
}
void CDOLVControl::Regen(WORD flags) { Request(PAN_CTLM_REGEN, flags); }
void CDOLVControl::RenderOntoDC(PAN_CtlRenderOptions& options) { Request(PAN_CTLM_RENDERONTODC, 0, &options); }
void CDOLVControl::HScroll(WORD code, WORD position) { Request(PAN_CTLM_HSCROLL, code, LPARAM(position)); }
void CDOLVControl::VScroll(WORD code, WORD position) { Request(PAN_CTLM_VSCROLL, code, LPARAM(position)); }

void CDOLVControl::Size(int width, int height) {
  // Packs the height into the high word and the width into the low one: 800 by 600 becomes
  // 0x02580320. Each is cut to 16 bits.
  Request(PAN_CTLM_SIZE, 0, LPARAM((DWORD(height & 0xFFFF) << 16) | DWORD(width & 0xFFFF)));
}

void CDOLVControl::SetViewExtents(const tagPAN_Rect& rect) { Request(PAN_CTLM_SETVIEWEXTENTS, 0, &rect); }
void CDOLVControl::GetViewExtents(tagPAN_Rect& rect) { Request(PAN_CTLM_GETVIEWEXTENTS, 0, &rect); }
BOOL CDOLVControl::GetFilePrintSettings(int index, CPanPrintSettings* settings) {
  (void)index;  // the engine keeps one set per file
  if (!HasLiveWindow() || !settings) return FALSE;
  return Request(PAN_CTLM_GETFILEPRINTSETTINGS, 0, settings) ? TRUE : FALSE;
}
void CDOLVControl::SetOffset(const tagPAN_Point& point) { Request(PAN_CTLM_SETOFFSET, 0, &point); }
void CDOLVControl::GetOffset(tagPAN_Point& point) { Request(PAN_CTLM_GETOFFSET, 0, &point); }
void CDOLVControl::SetZoom(WORD kind, LONG value) { Request(PAN_CTLM_SETZOOM, kind, LPARAM(value)); }

LONG CDOLVControl::GetZoom(WORD kind) {
  if (!HasLiveWindow()) return 1;
  int32_t zoom = 1;
  Request(PAN_CTLM_GETZOOM, kind, &zoom);
  return zoom;
}

void CDOLVControl::SetCaretPos(const PAN_CtlCaretPos& pos) { Request(PAN_CTLM_SETCARETPOS, 0, &pos); }
void CDOLVControl::GetCaretPos(PAN_CtlCaretPos& pos) { Request(PAN_CTLM_GETCARETPOS, 0, &pos); }

// The engine's reply is itself the pointer, so it is null without a window.
tagPAN_Point* CDOLVControl::CaretToWorld(const PAN_CtlCaretPos& pos) {
  return reinterpret_cast<tagPAN_Point*>(Request(PAN_CTLM_CARETTOWORLD, 0, &pos));
}

PAN_CtlCaretPos* CDOLVControl::WorldToCaret(const tagPAN_Point& point) {
  return reinterpret_cast<PAN_CtlCaretPos*>(Request(PAN_CTLM_WORLDTOCARET, 0, &point));
}

LRESULT CDOLVControl::ClientToWorld(tagPAN_Point& point) { return Request(PAN_CTLM_CLIENTTOWORLD, 0, &point); }
LRESULT CDOLVControl::WorldToClient(tagPAN_Point& point) { return Request(PAN_CTLM_WORLDTOCLIENT, 0, &point); }

// Converts the two corners in place, each on its own, and does not reorder them, so min may end up
// greater than max. The reply is the one for max.
LRESULT CDOLVControl::ClientToWorld(tagPAN_Rect& rect) {
  ClientToWorld(rect.min);
  return ClientToWorld(rect.max);
}

LRESULT CDOLVControl::WorldToClient(tagPAN_Rect& rect) {
  WorldToClient(rect.min);
  return WorldToClient(rect.max);
}

void CDOLVControl::SetFgBgColor(int which, COLORREF colour) { SetFgBgColor(which, &colour); }
void CDOLVControl::SetFgBgColor(int which, const COLORREF* colour) {
  Request(PAN_CTLM_SETFGBGCOLOR, WPARAM(which), colour);
}

COLORREF CDOLVControl::GetFgBgColor(int which) {
  // Light grey is the answer when the engine writes no colour.
  COLORREF colour = 0xC0C0C0;
  GetFgBgColor(which, &colour);
  return colour;
}

void CDOLVControl::GetFgBgColor(int which, COLORREF* colour) { Request(PAN_CTLM_GETFGBGCOLOR, WPARAM(which), colour); }

LRESULT CDOLVControl::QueryNewPalette(CWnd* wnd) {
  return Request(PAN_CTLM_QUERYNEWPALETTE, 0, reinterpret_cast<LPARAM>(wnd ? wnd->GetSafeHwnd() : nullptr));
}

LRESULT CDOLVControl::PaletteChanged(CWnd* wnd) {
  return Request(PAN_CTLM_PALETTECHANGED, 0, reinterpret_cast<LPARAM>(wnd ? wnd->GetSafeHwnd() : nullptr));
}

void CDOLVControl::SetPalette(const LOGPALETTE& palette) { Request(PAN_CTLM_SETPALETTE, 0, &palette); }
WORD CDOLVControl::GetPalette(LOGPALETTE* palette) { return WORD(Request(PAN_CTLM_GETPALETTE, 0, palette)); }
void CDOLVControl::SetBaseFont(const LOGFONTA& font) { Request(PAN_CTLM_SETBASEFONT, 0, &font); }
void CDOLVControl::GetBaseFont(LOGFONTA& font) { Request(PAN_CTLM_GETBASEFONT, 0, &font); }

void CDOLVControl::RotateBy(void* record) { Request(PAN_CTLM_ROTATE, 1, record); }

// The angle is recorded before the request, and GetRotation answers that record without asking the
// engine. Flip and GetFlip work the same way.
void CDOLVControl::Rotate(WORD angle) {
  m_nRotation = angle;
  Request(PAN_CTLM_ROTATE, angle);
}

void CDOLVControl::Flip(WORD code) {
  m_nFlip = code;
  Request(PAN_CTLM_FLIP, code);
}

WORD CDOLVControl::GetRotation() { return m_nRotation; }
WORD CDOLVControl::GetFlip() { return m_nFlip; }

void CDOLVControl::RotateFlipRange(tagPAN_Rect& rect, bool forward) {
  Request(PAN_CTLM_ROTATEFLIPRANGE, forward ? 1 : 0, &rect);
}

// Projects the current page and compares its corners, which WorldToClient leaves unsorted. If
// min.x lands at 600 and max.x at 10, the axis runs left and the answer is FALSE.
BOOL CDOLVControl::IsXAxisRight() {
  tagPAN_Rect r{};
  GetPageSize(r, 0);
  WorldToClient(r);
  return r.max.x >= r.min.x;
}

// Client y grows downwards, so a page whose min.y lands at 400 and max.y at 20 has its y axis
// pointing up, and the answer is FALSE.
BOOL CDOLVControl::IsYAxisDown() {
  tagPAN_Rect r{};
  GetPageSize(r, 0);
  WorldToClient(r);
  return r.max.y >= r.min.y;
}

// ---- Named items and lists ------------------------------------------------------------------

LRESULT CDOLVControl::GetResourceInfoStateAll(PAN_RESOURCEINFO* buffer) {
  // A count of -1 asks for all items, so buffer must have room for every one.
  return Request(PAN_CTLM_GETRESOURCEINFOSTATE, WPARAM(-1), buffer);
}

LRESULT CDOLVControl::GetResourceInfoState(PAN_RESOURCEINFO* buffer, int count) {
  return Request(PAN_CTLM_GETRESOURCEINFOSTATE, WPARAM(count), buffer);
}

namespace {
// Packs the page into the high word and the count into the low one: 12 layers of page 3 give
// 0x0003000C.
WPARAM LayerWord(int count, int page) { return (WPARAM(page & 0xFFFF) << 16) | WPARAM(count & 0xFFFF); }
}  // namespace

void CDOLVControl::SetLayerState(const PAN_LAYER* layers, int count, int page) {
  Request(PAN_CTLM_SETLAYERSTATE, LayerWord(count, page), layers);
}

int CDOLVControl::GetLayerState(PAN_LAYER* layers, int count, int page) {
  return int(Request(PAN_CTLM_GETLAYERSTATE, LayerWord(count, page), layers) & 0xFFFF);
}

void CDOLVControl::SetXRefState(const PAN_XREF* xrefs, int count) {
  Request(PAN_CTLM_SETXREFSTATE, WPARAM(count & 0xFFFF), xrefs);
}

int CDOLVControl::GetXRefState(PAN_XREF* xrefs, int count) {
  return int(Request(PAN_CTLM_GETXREFSTATE, WPARAM(count & 0xFFFF), xrefs) & 0xFFFF);
}

int CDOLVControl::GetBlockNames(PAN_BLOCK* blocks, int count) {
  return int(Request(PAN_CTLM_GETBLOCKNAMES, WPARAM(count & 0xFFFF), blocks) & 0xFFFF);
}

void CDOLVControl::SetBlock(int block) { Request(PAN_CTLM_SETBLOCK, WPARAM(block & 0xFFFF)); }

int CDOLVControl::GetBlock() {
  int32_t block = 0;
  Request(PAN_CTLM_GETBLOCK, 0, &block);
  return block;
}

int CDOLVControl::GetViewNames(PAN_VIEW* views, int count) {
  LRESULT r = Request(PAN_CTLM_GETVIEWNAMES, WPARAM(count & 0xFFFF), views);
  // -1 has to be caught before the mask, which would turn it into 65535 names.
  return r == -1 ? 0 : int(r & 0xFFFF);
}

void CDOLVControl::SetView(int index, const PAN_VIEW* view) { Request(PAN_CTLM_SETVIEW, WPARAM(index & 0xFFFF), view); }
void CDOLVControl::GetView(PAN_VIEW& view) { Request(PAN_CTLM_GETVIEW, 0, &view); }

LRESULT CDOLVControl::GetBookmarkInfo(int index, void* buffer) {
  return Request(PAN_CTLM_GETBOOKMARKINFO, WPARAM(index & 0xFFFF), buffer);
}

LRESULT CDOLVControl::GetBookmarks(PAN_BOOKMARK* bookmarks, int count) {
  return Request(PAN_CTLM_GETBOOKMARKS, WPARAM(count & 0xFFFF), bookmarks);
}

int CDOLVControl::GetNumOverlays() { return int(Request(PAN_CTLM_GETNUMOVERLAYS)); }

LRESULT CDOLVControl::GetLinks(CPanLink* links, int count) {
  return Request(PAN_CTLM_GETLINKS, WPARAM(count & 0xFFFF), links);
}

// ---- Modes, capabilities, mouse actions, image and option words ------------------------------

void CDOLVControl::SetMode(int index, DWORD value) { Request(PAN_CTLM_SETMODE, WPARAM(index), LPARAM(value)); }

// The index travels both as WPARAM and as the initial content of the word. Without a window the
// index itself comes back; GetCaps behaves alike.
DWORD CDOLVControl::GetMode(int index) {
  DWORD word = DWORD(index);
  if (!m_hWnd) return word;
  Request(PAN_CTLM_GETMODE, WPARAM(index), &word);
  return word;
}

void CDOLVControl::SetCaps(int index, DWORD value) { Request(PAN_CTLM_SETCAPS, WPARAM(index), LPARAM(value)); }

DWORD CDOLVControl::GetCaps(int index) {
  DWORD word = DWORD(index);
  if (!m_hWnd) return word;
  Request(PAN_CTLM_GETCAPS, WPARAM(index), &word);
  return word;
}

void CDOLVControl::SetPair1147(int32_t a, int32_t) {
  // The engine reads a whole release record: the item is its clean-up
  // types; the value (always 0) names no entities.
  PAN_CtlReleaseData release;
  // Only the low byte of the argument is kept: 0x102 arrives as 2.
  release.nCleanupTypes = uint8_t(a);
  Request(1147, 2, &release);
}

// Setting names the button in LPARAM, 0 left and 1 right. The getters name it in WPARAM, because
// there LPARAM carries the output pointer.
void CDOLVControl::SetLMBAction(WORD action) { Request(PAN_CTLM_SETMBACTION, action, LPARAM(0)); }
void CDOLVControl::SetRMBAction(WORD action) { Request(PAN_CTLM_SETMBACTION, action, LPARAM(1)); }

WORD CDOLVControl::GetLMBAction() {
  WORD action = 0;
  Request(PAN_CTLM_GETMBACTION, 0, &action);
  return action;
}

WORD CDOLVControl::GetRMBAction() {
  WORD action = 0;
  Request(PAN_CTLM_GETMBACTION, 1, &action);
  return action;
}

void CDOLVControl::SetImageEx(int index, int value) { Request(PAN_CTLM_SETIMAGEEX, WPARAM(index & 0xFFFF), LPARAM(value)); }

int CDOLVControl::GetImageEx(int index) {
  int32_t value = 0;
  Request(PAN_CTLM_GETIMAGEEX, WPARAM(index & 0xFFFF), &value);
  return value;
}

void CDOLVControl::SetFormatDevice(WORD device, LPARAM l) { Request(PAN_CTLM_SETFORMATDEVICE, device, l); }

// Changes only the given bits of word 0 and returns the old word, which SetCaps(0, old) restores.
// With 0x5 set, bits 0x6 give 0x7 when switched on and 0x1 when switched off.
DWORD CDOLVControl::EnableCaps(DWORD bits, BOOL on) {
  DWORD old = GetCaps(0);
  SetCaps(0, on ? (old | bits) : (old & ~bits));
  return old;
}

DWORD CDOLVControl::EnableModes(DWORD bits, BOOL on) {
  DWORD old = GetMode(0);
  SetMode(0, on ? (old | bits) : (old & ~bits));
  return old;
}

void CDOLVControl::SetDynamicDisplay(DWORD value) { Request(PAN_CTLM_SETOPTION, 1, LPARAM(value)); }
void CDOLVControl::SetShowAxes(BOOL on) { Request(PAN_CTLM_SETOPTION, 2, LPARAM(on ? 1 : 0)); }
void CDOLVControl::SetCullBackFaces(BOOL on) { Request(PAN_CTLM_SETOPTION, 3, LPARAM(on ? 1 : 0)); }
void CDOLVControl::SetPreciseHiddenLine(BOOL on) { Request(PAN_CTLM_SETOPTION, 4, LPARAM(on ? 1 : 0)); }
void CDOLVControl::SetSectionEdgeColor(const COLORREF* colour) { Request(PAN_CTLM_SETOPTION, 5, colour); }
void CDOLVControl::SetSectionHatchBkColor(const COLORREF* colour) { Request(PAN_CTLM_SETOPTION, 7, colour); }

void CDOLVControl::SetDefaultLights(int set) { Request(PAN_CTLM_SET3DLIGHTS, WPARAM(-2), &set); }
// One message covers all light settings and tells them apart by WPARAM: -2 picks a default set, -1
// the ambient level, other values a light. A null record removes the light.
void CDOLVControl::SetLight(int n, const PAN_CtlLight& light) { Request(PAN_CTLM_SET3DLIGHTS, WPARAM(n), &light); }
void CDOLVControl::RemoveLight(int n) { Request(PAN_CTLM_SET3DLIGHTS, WPARAM(n), LPARAM(0)); }
int CDOLVControl::GetLightCount() { return m_hWnd ? int(Request(PAN_CTLM_GET3DLIGHTS, 0, LPARAM(0))) : 0; }
BOOL CDOLVControl::GetLight(int n, PAN_CtlLight& light) {
  // Reset first, so the caller does not see values of an earlier light when the answer is FALSE.
  light = PAN_CtlLight{};
  if (!m_hWnd) return FALSE;
  ::SendMessageA(m_hWnd, PAN_CTLM_GET3DLIGHTS, WPARAM(n), reinterpret_cast<LPARAM>(&light));
  // The code must be read before CheckError clears it, which is why this method does not use
  // Request. A tolerated code gives FALSE; the others still throw.
  const int code = GetError();
  CheckError(PAN_CTLM_GET3DLIGHTS);
  return code == 0;
}
double CDOLVControl::GetAmbientLight() {
  double level = 0;
  Request(PAN_CTLM_GET3DLIGHTS, WPARAM(-1), &level);
  return level;
}
void CDOLVControl::SetAmbientLight(double intensity) { Request(PAN_CTLM_SET3DLIGHTS, WPARAM(-1), &intensity); }
void CDOLVControl::AddLight(const PAN_CtlLight& light, BOOL first) {
  Request(PAN_CTLM_SET3DLIGHTS, first ? 1 : 0, &light);
}
