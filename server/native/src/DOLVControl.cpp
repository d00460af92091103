// The wrapper itself: sending and posting, creation, cloning, destruction,
// callbacks and the composite operations.
#include "quor/DOLVControl.h"

#include <atomic>
#include <cfloat>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "ctlbase/panattrib.h"
#include "quor/ZEPHException.h"

namespace quor {
namespace {

// Ten minutes in milliseconds, shared by all controls. It is atomic because one thread may change
// it while others wait on it.
std::atomic<DWORD> g_postLimit{10 * 60 * 1000};

// Slice of the wait for a posted request, between two looks at the window.
constexpr DWORD kWaitSlice = 100;

}  // namespace

CDOLVControl::CDOLVControl() = default;

CDOLVControl::CDOLVControl(const CDOLVControl& other)
    : zeph::CWnd(other), m_bClosed(other.m_bClosed), m_pfnNotify(other.m_pfnNotify), m_pfnEvent(other.m_pfnEvent) {}

CDOLVControl& CDOLVControl::operator=(const CDOLVControl& other) {
  if (this != &other) {
    // The copy takes the handle without entering it in the registry.
    m_hWnd = other.m_hWnd;
    m_bClosed = other.m_bClosed;
    m_pfnNotify = other.m_pfnNotify;
    m_pfnEvent = other.m_pfnEvent;
  }
  return *this;
}

CDOLVControl::~CDOLVControl() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  m_pfnNotify = nullptr;
  m_pfnEvent = nullptr;
  // A copy holds the same handle without being its registered object. The check keeps a copy from
  // removing another object's entry.
  if (FromHandle(m_hWnd) == this) Detach();
  m_hWnd = nullptr;
}

// The cast checks nothing, so the handle must be one registered by a CDOLVControl.
CDOLVControl* CDOLVControl::FromHandle(HWND hWnd) { return static_cast<CDOLVControl*>(zeph::CWnd::FromHandle(hWnd)); }

void CDOLVControl::SetPostedRequestLimit(DWORD ms) { g_postLimit = ms; }
DWORD CDOLVControl::GetPostedRequestLimit() { return g_postLimit; }

// A sent request returns the engine's answer. A posted one normally returns 0 after it has been
// handled, so results have to come back through memory that the parameters point to.
LRESULT CDOLVControl::SendMessageA(UINT msg, WPARAM w, LPARAM l, BOOL post) {
  if (!m_hWnd) return 0;
  if (!post) return ::SendMessageA(m_hWnd, msg, w, l);
  return PostAndWait(msg, w, l);
}

// Posts the request and, behind it, a second message that signals an event. Posted messages are
// taken in order, so the signal means that the request has been dealt with.
LRESULT CDOLVControl::PostAndWait(UINT msg, WPARAM w, LPARAM l) {
  HWND h = m_hWnd;
  // On the window's own thread the wait would wait for itself.
  if (GetWindowThreadProcessId(h, nullptr) == GetCurrentThreadId()) {
    ::SendMessageA(h, msg, w, l);
    return 0;
  }
  HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
  // Without an event there is nothing to wait on, so the request is sent directly, which also
  // waits for it.
  if (!done) return ::SendMessageA(h, msg, w, l);
  // When either post fails the window is gone, and with it whatever was
  // posted: nothing would signal the event.
  if (!PostMessageA(h, msg, w, l) ||
      !PostMessageA(h, PAN_CTLM_SIGNALEVENT, 0, reinterpret_cast<LPARAM>(done))) {
    CloseHandle(done);
    return 0;
  }
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    // Waiting in slices of 100 ms lets the loop notice a destroyed window soon, instead of sitting
    // out the whole limit.
    DWORD r = WaitForSingleObject(done, kWaitSlice);
    if (r != WAIT_TIMEOUT) break;
    // A destroyed window drops the requests posted to it.
    if (!::IsWindow(h)) break;
    // The limit is looked at after a slice has passed, so even a limit of 0 gives the engine 100
    // ms.
    if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(g_postLimit.load())) {
      CloseHandle(done);
      throw ZEPHException("CDOLVControl::SendMessageA : the engine did not answer in time");
    }
  }
  CloseHandle(done);
  return 0;
}

// Keeps the memory behind a posted request alive while the engine may read it. The parameter l
// must point into what owner holds; owner is freed here once the wait has ended normally.
template <class Owner>
void CDOLVControl::PostOwned(UINT msg, WPARAM w, LPARAM l, std::unique_ptr<Owner> owner) {
  try {
    SendMessageA(msg, w, l, TRUE);
  } catch (...) {
    // The engine may still read the request when it gets to it.
    owner.release();
    // The released memory is deliberately given up: freeing it could pull it from under a request
    // still in the queue.
    throw;
  }
}

long CDOLVControl::GetError() { return PAN_GetCtlErrorCode(); }

// ---- Creation, cloning, destruction ------------------------------------------

void CDOLVControl::Create(const RECT& rect, HWND parent, UINT id, PAN_EVENTPROC eventProc,
                          PAN_NOTIFYPROC notifyProc) {
  // A null callback falls back to the one stored in the object. The shorter Create below passes
  // null straight to the engine.
  if (!eventProc) eventProc = m_pfnEvent;
  if (!notifyProc) notifyProc = m_pfnNotify;
  PAN_CtlRect r{rect.left, rect.top, rect.right, rect.bottom};
  HWND h = PAN_CreateControl(parent, id, &r, eventProc, notifyProc);
  Attach(h);
  if (h) ::ShowWindow(h, SW_HIDE);
}

void CDOLVControl::Create(const RECT& rect, HWND parent, UINT id) {
  PAN_CtlRect r{rect.left, rect.top, rect.right, rect.bottom};
  HWND h = PAN_CreateControl(parent, id, &r, nullptr, nullptr);
  Attach(h);
  if (h) ::ShowWindow(h, SW_HIDE);
}

// Asks the engine for a second window showing the same document and wraps it in a new, hidden
// control that the caller owns.
CDOLVControl* CDOLVControl::Clone(HWND parent, UINT id) {
  // The engine reads the parent and replaces it with the new window.
  struct {
    HWND hWnd;
    UINT_PTR id;
  } request{parent, id};
  if (!m_hWnd) return nullptr;
  SendMessageA(PAN_CTLM_CLONE, id, reinterpret_cast<LPARAM>(&request));
  // If the field still holds the parent, the engine made no window. That includes a null parent,
  // where an untouched field is null anyway.
  HWND h = request.hWnd == parent ? nullptr : request.hWnd;
  if (!h) return nullptr;
  auto* copy = new (std::nothrow) CDOLVControl;
  if (!copy) {
    ::SendMessageA(h, PAN_CTLM_CLOSE, 0, 0);
    ::DestroyWindow(h);
    return nullptr;
  }
  // Enters the window in the registry, so that FromHandle and the callbacks find the new object.
  copy->Attach(h);
  ::ShowWindow(h, SW_HIDE);
  return copy;
}

// Returns 1 when the window is gone and 0 when the engine is not finished yet, in which case the
// call can be repeated later. m_bClosed makes sure that such a repeat does not send the close
// request again.
int CDOLVControl::DestroyWindow() {
  if (!m_hWnd || !::IsWindow(m_hWnd)) return 1;
  if (!m_bClosed) {
    SendMessageA(PAN_CTLM_CLOSE, 0, 0);
    m_bClosed = 1;
  }
  // Only -1 means finished. The start value of 0 makes an unanswered request count as not
  // finished.
  int32_t status = 0;
  SendMessageA(PAN_CTLM_GETSTATUS, 0, reinterpret_cast<LPARAM>(&status));
  if (status != -1) return 0;
  // The object lets go of the handle first, so messages sent during the destruction no longer
  // reach it.
  HWND h = Detach();
  ::DestroyWindow(h);
  return 1;
}

// ---- Callbacks ----------------------------------------------------------------

LRESULT CALLBACK CDOLVControl::DefNotifProc(HWND hWnd, UINT code, WPARAM w, LPARAM l) {
  CDOLVControl* c = FromHandle(hWnd);
  // The window can call before Attach has registered it, or after Detach. No object is found then
  // and the answer is 0.
  return c ? c->OnNotification(code, w, l) : 0;
}

int CALLBACK CDOLVControl::DefEventProc(HWND hWnd) {
  CDOLVControl* c = FromHandle(hWnd);
  return c ? c->OnEvent() : 0;
}

LRESULT CDOLVControl::OnNotification(UINT code, WPARAM w, LPARAM l) {
  if (code == PAN_CTLN_PAINTED && m_hWnd) ::SendMessageA(::GetParent(m_hWnd), PAN_CTLN_PAINTED, w, l);
  return 0;
}

int CDOLVControl::OnEvent() { return 0; }

// ---- Helpers --------------------------------------------------------------------

DWORD CDOLVControl::GetWord(UINT msg, WPARAM w, DWORD start) {
  // The start value is what the caller gets if the engine writes nothing, for example when there
  // is no window.
  DWORD word = start;
  SendMessageA(msg, w, reinterpret_cast<LPARAM>(&word));
  return word;
}

// Uses one message twice: with no buffer it returns the count, and with the count and a buffer it
// fills the list. The engine writes plain records into the vector's memory, so the vector must
// have its full size beforehand.
template <class T>
WORD CDOLVControl::GetList(UINT msg, std::vector<T>& list) {
  list.clear();
  LRESULT first = SendMessageA(msg, 0, 0);
  WORD n = WORD(first & 0xFFFF);
  if (n == 0) return WORD(first);
  if constexpr (std::is_same_v<T, CPanLink>) {
    CPanLink empty;
    empty.nType = 4;
    empty.nPage = -1;
    // The range is inside out, with the minimum above the maximum. An entry the engine leaves
    // unfilled therefore contains no point and names no page.
    empty.Range.min = {DBL_MAX, DBL_MAX, DBL_MAX};
    empty.Range.max = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
    list.assign(n, empty);
  } else {
    list.assign(n, T{});
  }
  SendMessageA(msg, n, reinterpret_cast<LPARAM>(list.data()));
  return n;
}

// ---- Composite operations ---------------------------------------------------------

DWORD CDOLVControl::EnableCaps(DWORD bits, BOOL on) {
  // The old word is returned so that a caller can put it back. Turning off 0x4 in 0x5 sends 0x1
  // and returns 0x5.
  DWORD word = GetWord(PAN_CTLM_GETCAPS, 0, 0);
  SendMessageA(PAN_CTLM_SETCAPS, 0, LPARAM(on ? (word | bits) : (word & ~bits)));
  return word;
}

DWORD CDOLVControl::EnableModes(DWORD bits, BOOL on) {
  DWORD word = GetWord(PAN_CTLM_GETMODE, 0, 0);
  SendMessageA(PAN_CTLM_SETMODE, 0, LPARAM(on ? (word | bits) : (word & ~bits)));
  return word;
}

void CDOLVControl::EnableOptions(DWORD clear, DWORD set) {
  // Argument bit -> bit of the engine's option word 6.
  static const DWORD map[][2] = {{PAN_OPTS_TEXT, 0x02},     {PAN_OPTS_FONTS, 0x04}, {PAN_OPTS_LINESTYLE, 0x20},
                                 {PAN_OPTS_DIMS, 0x08},     {PAN_OPTS_FILLING, 0x01}, {PAN_OPTS_XREFS, 0x10},
                                 {PAN_OPTS_LINEWEIGHT, 0x80}};
  // The word is read first because bits outside the table must survive. Clearing comes before
  // setting, so an option named in both arguments ends up on.
  DWORD word = GetWord(PAN_CTLM_GETOPTION, 6, 0);
  for (const auto& m : map)
    if (clear & m[0]) word &= ~m[1];
  for (const auto& m : map)
    if (set & m[0]) word |= m[1];
  SendMessageA(PAN_CTLM_SETOPTION, 6, LPARAM(word));
}

void CDOLVControl::GetFile(PAN_CtlFileInfo* info) {
  SendMessageA(PAN_CTLM_GETFILE, 0, reinterpret_cast<LPARAM>(info));
  // For table-like documents the header column and row are added to the extent. RenderIntoDC
  // allows for the same headers when it shifts its range. The info pointer is read here and must
  // not be null.
  if (info->nType == PAN_KIND_DATABASE || info->nType == PAN_KIND_SPREADSHEET || info->nType == PAN_KIND_ARCHIVE) {
    info->Coords.max.x += double(SendMessageA(PAN_CTLM_GETCOLWIDTH, 4, 0));
    info->Coords.max.y += double(SendMessageA(PAN_CTLM_GETROWHEIGHT, 4, 0));
  }
}

PAN_CtlFileInfo CDOLVControl::GetFile() {
  PAN_CtlFileInfo info;
  // Without a window nothing is filled in, and the caller then sees type 0, which is no document
  // kind.
  std::memset(&info, 0, sizeof info);
  GetFile(&info);
  return info;
}

void CDOLVControl::GetPageSize(tagPAN_Rect* rect, WORD page, WORD sub) {
  if (page == 0) page = GetPage();
  // The page is in the low 16 bits and the sub-page above it: page 3 with sub 2 is sent as
  // 0x20003.
  SendMessageA(PAN_CTLM_GETPAGESIZE, WPARAM(DWORD(sub) << 16 | page), reinterpret_cast<LPARAM>(rect));
  PAN_CtlInfo info{};
  GetInfo(&info);
  if (info.nType == PAN_KIND_DATABASE || info.nType == PAN_KIND_SPREADSHEET || info.nType == PAN_KIND_ARCHIVE) {
    rect->max.x += double(SendMessageA(PAN_CTLM_GETCOLWIDTH, 4, 0));
    rect->max.y += double(SendMessageA(PAN_CTLM_GETROWHEIGHT, 4, 0));
  }
}

WORD CDOLVControl::GetPage() {
  if (!m_hWnd) return 1;
  DWORD word = 0;
  if (::IsWindow(m_hWnd)) SendMessageA(PAN_CTLM_GETPAGE, 0, reinterpret_cast<LPARAM>(&word));
  // Pages count from 1, so a missing answer is reported as page 1 and callers never see 0.
  return (word & 0xFFFF) ? WORD(word) : 1;
}

void CDOLVControl::SetPage(WORD page) {
  // Asking for the current page sends nothing. Otherwise the call waits, so GetPage can be used
  // right after it to see the result.
  if (GetPage() != page) SendMessageA(PAN_CTLM_SETPAGE, page, 0, TRUE);
}

void CDOLVControl::GetPageInfo(PAN_CtlPageInfo* info, WORD page) {
  if (page == 0) page = GetPage();
  SendMessageA(PAN_CTLM_GETPAGEINFO, page, reinterpret_cast<LPARAM>(info));
}

// Converts the page's corners to window coordinates and sees which way they fell. This works
// because WorldToClient leaves the corners in place instead of sorting them. An empty rectangle
// counts as right.
int CDOLVControl::IsXAxisRight() {
  tagPAN_Rect r{};
  GetPageSize(&r, 0, 0);
  WorldToClient(&r);
  return r.max.x >= r.min.x;
}

int CDOLVControl::IsYAxisDown() {
  tagPAN_Rect r{};
  GetPageSize(&r, 0, 0);
  WorldToClient(&r);
  return r.max.y >= r.min.y;
}

void CDOLVControl::ClientToWorld(tagPAN_Rect* rect) {
  // Each corner is converted by itself, so on a flipped axis min can end up larger than max.
  ClientToWorld(&rect->min);
  ClientToWorld(&rect->max);
}

void CDOLVControl::WorldToClient(tagPAN_Rect* rect) {
  WorldToClient(&rect->min);
  WorldToClient(&rect->max);
}

std::string CDOLVControl::GetStringFileType() {
  PAN_CtlInfo info{};
  GetInfo(&info);
  switch (info.nType) {
    case 1: return "RASTER";
    case 2: return "VECTOR";
    case 3: return "DATABASE";
    case 4: return "SPREADSHEET";
    case 5: return "TEXT";
    case 6: return "ARCHIVE";
    default: return "";
  }
}

std::string CDOLVControl::GetProfileName() {
  // One byte more than the size told to the engine, so the text stays terminated even at full
  // length.
  char buffer[321] = {};
  SendMessageA(PAN_CTLM_GETPROFILENAME, 320, reinterpret_cast<LPARAM>(buffer));
  return std::string(buffer);
}

void CDOLVControl::SetProfileName(LPCSTR name) {
  SendMessageA(PAN_CTLM_SETPROFILENAME, 0, reinterpret_cast<LPARAM>(name));
}

void CDOLVControl::SetTileMode(WORD mode) {
  std::string profile = GetProfileName();
  std::string text = std::to_string(mode);
  WritePrivateProfileStringA("Options", "TILEMODE", text.c_str(), profile.c_str());
  // With all names null this call makes Windows write its cached copy of the profile to the file.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, profile.c_str());
}

WORD CDOLVControl::GetTileMode() {
  // A missing entry gives -1, which becomes 65535 as a WORD.
  return WORD(GetPrivateProfileIntA("Options", "TILEMODE", -1, GetProfileName().c_str()));
}

void CDOLVControl::GetTransform(int sub, hmatrix* matrix) {
  // The target is the whole model: no entity.
  PAN_CtlTransform request;
  std::memset(&request, 0, sizeof request);
  SendMessageA(PAN_CTLM_GETTRANSFORM, WPARAM(sub), reinterpret_cast<LPARAM>(&request));
  *matrix = request.Matrix;
}

void CDOLVControl::ExtractArchive(PAN_ARCHIVE_EXTRACT_INFO info) {
  PAN_ARCHIVE_EXTRACT_INFO copy = info;
  SendMessageA(PAN_CTLM_EXTRACTARCHIVE, 0, reinterpret_cast<LPARAM>(&copy));
}

// ---- Posted requests --------------------------------------------------------------

void CDOLVControl::SetFile(LPCSTR path, WORD page) {
  // The path is copied because the request may outlive this call when the wait times out. A null
  // path becomes an empty one.
  auto copy = std::make_unique<std::string>(path ? path : "");
  // The address is taken before the pointer is moved. Moving the unique_ptr does not move the
  // string, so the address stays valid.
  LPARAM l = reinterpret_cast<LPARAM>(copy->c_str());
  PostOwned(PAN_CTLM_SETFILE, page, l, std::move(copy));
}

void CDOLVControl::SetFileEx(const zeph::PAN_CtlSetFile& request) {
  auto copy = std::make_unique<zeph::PAN_CtlSetFile>(request);
  LPARAM l = reinterpret_cast<LPARAM>(copy.get());
  PostOwned(PAN_CTLM_SETFILEEX, WPARAM(-1), l, std::move(copy));
}

void CDOLVControl::ReadFileEx(const zeph::PAN_CtlSetFile& request) {
  if (!m_hWnd) return;
  // Ties the engine's read handle to an object, so that PostOwned can hold it like any other owner
  // and free it after the request.
  struct Read {
    PAN_HREADFILE file = nullptr;
    ~Read() { PAN_FreeReadFile(file); }
  };
  auto read = std::make_unique<Read>();
  // The file is read on the calling thread; only the handing over of the result is posted to the
  // window.
  read->file = PAN_ReadFile(m_hWnd, &request);
  if (!read->file) return;
  LPARAM l = reinterpret_cast<LPARAM>(read->file);
  PostOwned(PAN_CTLM_SETREADFILE, WPARAM(-1), l, std::move(read));
}

void CDOLVControl::Paint() { SendMessageA(PAN_CTLM_PAINT, 0, 0, TRUE); }

void CDOLVControl::Regen(DWORD flags) { SendMessageA(PAN_CTLM_REGEN, flags, 0, TRUE); }

// The copy is shallow: the DC and the pen and thickness tables still belong to the caller, who
// must keep them until this returns.
void CDOLVControl::RenderOntoDC(const PAN_CtlRenderOptions& options) {
  auto copy = std::make_unique<PAN_CtlRenderOptions>(options);
  LPARAM l = reinterpret_cast<LPARAM>(copy.get());
  PostOwned(PAN_CTLM_RENDERONTODC, 0, l, std::move(copy));
}

// ---- Lists --------------------------------------------------------------------------

WORD CDOLVControl::GetResourceInfoState(std::vector<PAN_RESOURCEINFO>& l) { return GetList(PAN_CTLM_GETRESOURCEINFOSTATE, l); }
WORD CDOLVControl::GetXRefState(std::vector<PAN_XREF>& l) { return GetList(PAN_CTLM_GETXREFSTATE, l); }
WORD CDOLVControl::GetBlockNames(std::vector<PAN_BLOCK>& l) { return GetList(PAN_CTLM_GETBLOCKNAMES, l); }
WORD CDOLVControl::GetViewNames(std::vector<PAN_VIEW>& l) { return GetList(PAN_CTLM_GETVIEWNAMES, l); }
WORD CDOLVControl::GetBookmarks(std::vector<PAN_BOOKMARK>& l) { return GetList(PAN_CTLM_GETBOOKMARKS, l); }
// The same message gives the number of overlays and fills the list, depending on whether a buffer
// comes with it.
WORD CDOLVControl::GetOverlays(std::vector<PAN_OBJECT>& l) { return GetList(PAN_CTLM_GETNUMOVERLAYS, l); }
WORD CDOLVControl::GetLineStyleTable(std::vector<tagPAN_CtlLineStyle>& l) { return GetList(PAN_CTLM_GETLINESTYLETABLE, l); }
WORD CDOLVControl::GetLinks(std::vector<CPanLink>& l) { return GetList(PAN_CTLM_GETLINKS, l); }

WORD CDOLVControl::GetLayerState(std::vector<PAN_LAYER>& list, WORD page) {
  list.clear();
  LRESULT count = SendMessageA(PAN_CTLM_GETLAYERSTATE, WPARAM(DWORD(page) << 16), 0);
  // A negative answer ends here along with 0, before it could be taken as a size.
  if (count <= 0) return WORD(count);
  list.assign(size_t(count), PAN_LAYER{});
  // The page sits above the count: page 2 with 10 layers is sent as 0x2000A. The value returned is
  // the engine's second answer, which need not equal the size of the list.
  LRESULT n = SendMessageA(PAN_CTLM_GETLAYERSTATE, WPARAM(DWORD(page) << 16 | (DWORD(count) & 0xFFFF)),
                           reinterpret_cast<LPARAM>(list.data()));
  return WORD(n);
}

void CDOLVControl::SetLayerState(std::vector<PAN_LAYER>& list, WORD page) {
  // An empty list has no first element whose address could be passed, so it is refused with an
  // exception before anything is sent.
  if (list.empty()) throw std::out_of_range("invalid vector<T> subscript");
  SendMessageA(PAN_CTLM_SETLAYERSTATE, WPARAM(DWORD(page) << 16 | (DWORD(list.size()) & 0xFFFF)),
               reinterpret_cast<LPARAM>(&list[0]));
}

void CDOLVControl::SetXRefState(std::vector<PAN_XREF>& list) {
  if (list.empty()) throw std::out_of_range("invalid vector<T> subscript");
  SendMessageA(PAN_CTLM_SETXREFSTATE, WPARAM(list.size()), reinterpret_cast<LPARAM>(&list[0]));
}

}  // namespace quor
