// The engine control that also drives the PDF viewer plug-in's control
// window: connecting (starting the viewer when needed), the relay of the
// plug-in's notifications, switching windows by the file's first bytes,
// records in shared-memory blocks, rendering and printing through EMF files,
// and the two-half destroy.
#include "DOLVPDFControl.h"

#include <memshared.h>
#include <pdfctlproto.h>
#include <win32/process.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <thread>
#include <vector>

#include <ctlbase/pantext.h>

namespace {

std::string Profile(const char* key, const char* fallback) {
  CWinApp* app = AfxGetApp();
  // The fallback also serves when there is no application object to ask.
  return app ? std::string(app->GetProfileString("Options", key, fallback)) : std::string(fallback);
}

int ProfileInt(const char* key, int fallback) {
  CWinApp* app = AfxGetApp();
  return app ? int(app->GetProfileInt("Options", key, fallback)) : fallback;
}

// Where the PDF viewer's set-up records its program (the key's default value).
constexpr const char* kPDFViewerKey = "Software\\Adobe\\Acrobat\\Exe";

// The window kind the relay window belongs to: its user data.
constexpr const char* kRelayClass = "NyxPdfRelay";

bool RegisterRelayClass() {
  static bool done = false;
  if (done) return true;
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = kRelayClass;
  // The flag is set only on success, so a failed registration is tried again on the next call.
  done = RegisterClassA(&wc) != 0;
  return done;
}

// The window that shows the picture of a PDF window of another process.
constexpr const char* kPictureClass = "NyxPdfPicture";

// Handles travel as 32 bits. The cast drops a sign extension: 0xFFFFFFFF80000010 becomes
// 0x80000010.
HANDLE CarriedHandle(LPARAM l) { return reinterpret_cast<HANDLE>(uintptr_t(uint32_t(l))); }

// The wrappers alive on the user-interface thread.
std::vector<CDOLVPDFControl*>& LiveControls() {
  // Plain pointers without a lock: the constructor adds and the destructor removes, so wrappers
  // must be created, searched and destroyed on one thread.
  static std::vector<CDOLVPDFControl*> live;
  return live;
}

}  // namespace

CDOLVPDFControl::CDOLVPDFControl() { LiveControls().push_back(this); }

CDOLVPDFControl* CDOLVPDFControl::FromPDFWindow(HWND h) {
  if (!h) return nullptr;
  // A wrapper matches only while the PDF window is its current one; one that is connected but
  // showing the engine window is passed over.
  for (CDOLVPDFControl* c : LiveControls())
    if (c->m_hWnd == h && c->GetWindowKind() == 2) return c;
  return nullptr;
}

CDOLVPDFControl::~CDOLVPDFControl() {
  std::vector<CDOLVPDFControl*>& live = LiveControls();
  // Taken off the list first, so FromPDFWindow cannot return a wrapper that is being destroyed.
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // The PDF half goes with the wrapper; the base destroys the engine window.
  if (m_hPdfWnd) {
    // The PDF window is let go before it is closed, so the base destructor does not find it in
    // m_hWnd.
    if (GetWindowKind() == 2) Detach();
    // Skipped if DestroyPDFHalf has already sent the close message.
    if (!m_bPdfClosed && ::IsWindow(m_hPdfWnd)) ::SendMessageA(m_hPdfWnd, PAN_CTLM_CLOSE, 0, 0);
    TearDownPDF();
  }
  // The base works on m_hWnd, so the engine window is put back there for it to destroy.
  if (!m_hWnd && m_hEngineWnd && ::IsWindow(m_hEngineWnd)) Attach(m_hEngineWnd);
}

int CDOLVPDFControl::GetWindowKind() {
  // Kind 1 is the engine window, 2 the PDF window, and 0 no window or one that no longer exists.
  // Most methods below test for 2 and leave 0 and 1 to the base class.
  if (!m_hWnd) return 0;
  if (m_hWnd == m_hEngineWnd && ::IsWindow(m_hEngineWnd)) return 1;
  if (m_hWnd == m_hPdfWnd && ::IsWindow(m_hPdfWnd)) return 2;
  return 0;
}

// ---- the send path ---------------------------------------------------------------------

LRESULT CDOLVPDFControl::SendShared(UINT message, WPARAM w, void* data, size_t size) {
  // An address means nothing in the viewer's process, so the record goes over in a shared block
  // and its handle is sent in place of the pointer. A null or empty record takes the ordinary path
  // below, even for the PDF window.
  if (size && data && GetWindowKind() == 2) {
    CMemShared block;
    // GetStatus passes this -1 on as its own result.
    if (!block.Write(data, DWORD(size))) return -1;
    LRESULT r = ::SendMessageA(m_hWnd, message, w, LPARAM(uintptr_t(block.GetHandle())));
    // The whole record is read back, which serves getters and setters alike. A setter with a const
    // argument must therefore send a copy.
    block.Read(data, DWORD(size));
    return r;
  }
  if (!m_hWnd) return 0;
  return Request(message, w, reinterpret_cast<LPARAM>(data));
}

void CDOLVPDFControl::CheckError(UINT message) {
  // The engine's error state says nothing about messages the PDF window handled, so it is not
  // consulted for them; GetError likewise answers 0.
  if (GetWindowKind() != 2) CDOLVControl::CheckError(message);
}

int CDOLVPDFControl::GetError() { return GetWindowKind() == 2 ? 0 : CDOLVControl::GetError(); }

// ---- creation and connection -----------------------------------------------------------

BOOL CDOLVPDFControl::Create(const RECT& rect, CWnd* parent, UINT id, PAN_EVENTPROC eventProc,
                             PAN_NOTIFYPROC notifyProc) {
  BOOL ok = CDOLVControl::Create(rect, parent, id, eventProc, notifyProc);
  // m_hWnd changes with each switch, so the engine window is remembered separately.
  m_hEngineWnd = m_hWnd;
  return ok;
}

std::string CDOLVPDFControl::FindPDFViewerPath() {
  auto unquoted = [](std::string text) {
    // All quotation marks go, so a setting of "/opt/my viewer/view" in quotes becomes a plain path
    // that the file tests can use.
    text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
    return text;
  };
  std::string path = unquoted(Profile("ExchangeExePath", ""));
  std::error_code ec;
  // A configured path that is not an existing file is passed over, and the search goes on with the
  // registry.
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return path;
  // The program the viewer's set-up registered.
  char registered[MAX_PATH + 2] = {};
  // One byte less than the zeroed buffer is offered, so the text always ends within it.
  LONG size = sizeof registered - 1;
  if (::RegQueryValueA(HKEY_CLASSES_ROOT, kPDFViewerKey, registered, &size) == ERROR_SUCCESS) {
    path = unquoted(std::string(registered, strnlen(registered, sizeof registered)));
    // Returned without a file test; ConnectPDFPlugin looks for the plug-in next to it before
    // starting anything.
    if (!path.empty()) return path;
  }
  char self[PATH_MAX] = {};
  // readlink adds no terminating zero, so the text is built from the returned length.
  ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return {};
  std::filesystem::path beside = std::filesystem::path(std::string(self, size_t(n))).parent_path() / "pdfviewer";
  return std::filesystem::is_regular_file(beside, ec) ? beside.string() : std::string();
}

int CDOLVPDFControl::ConnectPDFPlugin(const RECT& rect, HWND parent, UINT id) {
  // The PDF viewer is used only when the setting is something other than "0", which is also the
  // default.
  if (Profile("UseExchange", "0") == "0") return 0;
  // Notifications come back from the viewer's process.
  NyxPublishWindows();
  // A viewer that is already running is used as it is. The search, the start and the wait below
  // happen only when its window is not found.
  HWND iac = ::FindWindowA(ZEPH_IAC_CLASS, ZEPH_IAC_TITLE);
  if (!iac) {
    std::string program = FindPDFViewerPath();
    if (program.empty()) return 0;
    std::filesystem::path plugIn = std::filesystem::path(program).parent_path() / "plug_ins" / "zephpdfex.api";
    std::error_code ec;
    // Tested before the start, so no process is launched for a viewer that lacks the plug-in file.
    if (!std::filesystem::is_regular_file(plugIn, ec)) return 0;
    HWND status = m_hEngineWnd ? m_hEngineWnd : m_hWnd;
    if (m_pfnNotify) m_pfnNotify(status, 1028, 0, reinterpret_cast<LPARAM>("Loading the PDF viewer..."));
    // The program by its full path, as the one word of its command line.
    std::string line = "\"" + program + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.wShowWindow = SW_HIDE;  // the viewer's windows are hidden anyway
    PROCESS_INFORMATION pi{};
    // The viewer program serves this process only: it ends with it.
    bool started = CreateProcessA(program.c_str(), line.data(), nullptr, nullptr, FALSE, NYX_CREATE_ENDS_WITH_PARENT,
                                  nullptr, nullptr, &startup, &pi) != 0;
    if (started) {
      // Closing these handles does not end the viewer. It is reached through its window from here
      // on.
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
      int seconds = ProfileInt("ExchangeTimeOut", 30);
      // A setting of 0 or a negative number would end the wait at once, so it counts as 30.
      if (seconds < 1) seconds = 30;
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
      // The window is looked for before each pause, and the steady clock keeps the limit
      // independent of changes to the system time. The calling thread is blocked meanwhile.
      while (!(iac = ::FindWindowA(ZEPH_IAC_CLASS, ZEPH_IAC_TITLE)) && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // The empty text takes back the loading message whether or not the viewer came up.
    if (m_pfnNotify) m_pfnNotify(status, 1028, 0, reinterpret_cast<LPARAM>(""));
    if (!iac) return 0;
    ::SendMessageA(iac, ZEPHIAC_SETQUITONRELEASE, 1, 0);
  }
  CMemShared block;
  // The size must cover the whole ZephCreateBlock, which is cleared and filled below.
  if (!block.Alloc(46)) return 0;
  auto* b = static_cast<ZephCreateBlock*>(block.Lock());
  std::memset(b, 0, sizeof *b);
  RegisterRelayClass();
  // Kept disabled and never shown, this window exists to receive the plug-in's notifications. Its
  // user data is set only once the connection stands, so until then RelayProc finds no wrapper and
  // uses the default handling.
  m_hRelay = ::CreateWindowExA(0, kRelayClass, "", WS_DISABLED, -1000, -1000, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  if (m_hRelay) {
    // The former procedure is kept so that TearDownPDF can put it back before destroying the
    // window.
    m_relayPrevProc = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(m_hRelay, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&CDOLVPDFControl::RelayProc)));
  }
  b->parent = parent && ::IsWindow(parent) ? NyxWindowValue(parent) : 0;
  // The identifier is cut to 16 bits: 70000 would arrive as 4464.
  b->id = uint16_t(id);
  b->rect[0] = rect.left;
  b->rect[1] = rect.top;
  b->rect[2] = rect.right;
  b->rect[3] = rect.bottom;
  b->notify = NyxWindowValue(m_hRelay);
  ::SendMessageA(iac, ZEPHIAC_CREATECONTROL, GetCurrentProcessId(), LPARAM(uintptr_t(block.GetHandle())));
  // SendMessage returns only after the plug-in has handled the request, so its answers in control
  // and processId can be read now, before the block is unlocked.
  HWND pdf = b->control ? NyxWindowOfProcess(b->processId, b->control) : nullptr;
  // The right to duplicate handles is what OnRelay needs to open the blocks that the notifications
  // carry.
  HANDLE process = pdf ? OpenProcess(PROCESS_DUP_HANDLE, FALSE, b->processId) : nullptr;
  block.Unlock();
  if (pdf && process && ::IsWindow(pdf)) {
    // A reconnection replaces the process handle, so the earlier one is closed here.
    if (m_hPlugInProcess && m_hPlugInProcess != process) CloseHandle(m_hPlugInProcess);
    m_hPlugInProcess = process;
    m_hPdfWnd = pdf;
    m_bPdfClosed = 0;
    ::SetWindowLongPtrA(m_hRelay, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    return 1;
  }
  // This handle was not stored in the wrapper, so TearDownPDF would not close it.
  if (process) CloseHandle(process);
  TearDownPDF();
  return 0;
}

LRESULT CALLBACK CDOLVPDFControl::RelayProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<CDOLVPDFControl*>(::GetWindowLongPtrA(h, GWLP_USERDATA));
  // Bit 0x10 marks an open that has ended: 0x12 counts, 0x02 does not. SetFile waits on this
  // counter, so it is raised before the notification and even when there is no notification
  // procedure.
  if (self && m == 1026 && (l & 0x10)) ++self->m_nOpensEnded;
  // What the PDF window shows changed: its picture here is drawn again.
  if (self && self->m_hPicture && (m == 1026 || m == 1029 || m == 1033))
    ::InvalidateRect(self->m_hPicture, nullptr, FALSE);
  if (self && self->m_pfnNotify &&
      (m == 1026 || m == 1032 || m == 2024 || m == 1029 || m == 1033 || m == 2025 || m == 1039)) {
    try {
      return self->OnRelay(m, w, l);
    } catch (...) {
      // An exception must not run through the system's message dispatch, so a notification that
      // throws is answered with 0.
      return 0;
    }
  }
  return ::DefWindowProcA(h, m, w, l);
}

LRESULT CDOLVPDFControl::OnRelay(UINT code, WPARAM w, LPARAM l) {
  // These three codes carry the handle of a shared block in the LPARAM; the others carry a plain
  // value and are passed on below.
  if (code == 1029 || code == 1033 || code == 2025) {
    if (!l) return m_pfnNotify(m_hPdfWnd, code, w, 0);
    CMemShared block;
    // The handle is valid in the viewer's process only, so it is duplicated from there. The block
    // is a local object: the notification procedure must copy what it wants to keep.
    void* data = block.Lock(CarriedHandle(l), m_hPlugInProcess, 0, FALSE, DUPLICATE_SAME_ACCESS);
    if (!data) return 0;
    return m_pfnNotify(m_hPdfWnd, code, w, reinterpret_cast<LPARAM>(data));
  }
  return m_pfnNotify(m_hPdfWnd, code, w, l);
}

// ---- switching ---------------------------------------------------------------------------

BOOL CDOLVPDFControl::SwitchWindow(int kind, BOOL unload) {
  // If the wanted window is already current, nothing happens, and unload has no effect either.
  if (GetWindowKind() == kind) return TRUE;
  HWND target = kind == 1 ? m_hEngineWnd : kind == 2 ? m_hPdfWnd : nullptr;
  // Tested before anything is hidden or detached, so a refused switch leaves the current window in
  // place.
  if (!target || !::IsWindow(target)) return FALSE;
  RECT place{};
  bool had = m_hWnd != nullptr;
  if (had) {
    HWND current = m_hWnd;
    // A window of another process is placed here through its picture.
    HWND placed = current == m_hPdfWnd && m_hPicture ? m_hPicture : current;
    ::GetWindowRect(placed, &place);
    // GetWindowRect answers in screen coordinates, but a child is placed in its parent's. With the
    // parent's client area at (100, 50), a window at (110, 70) becomes (10, 20).
    if (HWND parent = ::GetParent(placed)) ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&place), 2);
    // Both the real window and its picture are hidden. When they are the same window, the second
    // pass changes nothing.
    for (HWND hidden : {current, placed})
      ::SetWindowPos(hidden, nullptr, 0, 0, 0, 0,
                     SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
    // Sent while the handle is still at hand, so the document is unloaded from the window being
    // left, not from the new one.
    if (unload) ::SendMessageA(current, PAN_CTLM_SETFILE, 0, 0);
    DetachWindow();
  }
  AttachWindow(target);
  HWND shown = target;
  // If the picture window cannot be made, shown stays the PDF window itself.
  if (kind == 2 && IsPDFWindowElsewhere())
    if (HWND picture = EnsurePictureWindow(m_hEngineWnd ? ::GetParent(m_hEngineWnd) : nullptr)) shown = picture;
  // The new window takes over the place of the old one. Without an old one there is no place to
  // copy, and it is only shown.
  if (had)
    ::SetWindowPos(shown, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                   SWP_SHOWWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    ::ShowWindow(shown, SW_SHOW);
  if (shown != target) {
    // The window there takes the picture's size, so that its view is the
    // one the picture shows.
    RECT size{};
    ::GetClientRect(shown, &size);
    SizePDFWindowElsewhere(size.right, size.bottom);
    ::InvalidateRect(shown, nullptr, FALSE);
  }
  return TRUE;
}

void CDOLVPDFControl::SizePDFWindowElsewhere(int width, int height) {
  if (IsPDFWindowElsewhere() && width > 0 && height > 0)
    ::SetWindowPos(m_hPdfWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

bool CDOLVPDFControl::IsPDFWindowElsewhere() const {
  if (!m_hPdfWnd) return false;
  DWORD process = 0;
  ::GetWindowThreadProcessId(m_hPdfWnd, &process);
  // A process number of 0 means the window no longer exists, which counts as not elsewhere.
  return process != 0 && process != ::GetCurrentProcessId();
}

HWND CDOLVPDFControl::EnsurePictureWindow(HWND parent) {
  // The picture window is created once and reused; a handle whose window has gone is replaced.
  if (m_hPicture && ::IsWindow(m_hPicture)) return m_hPicture;
  m_hPicture = nullptr;
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &CDOLVPDFControl::PictureProc;
    wc.lpszClassName = kPictureClass;
    wc.hCursor = ::LoadCursorA(nullptr, IDC_ARROW);
    registered = RegisterClassA(&wc) != 0;
  }
  if (!registered) return nullptr;
  // Without a parent a child window is impossible, so it becomes a popup.
  m_hPicture = ::CreateWindowExA(0, kPictureClass, "", (parent ? WS_CHILD : WS_POPUP) | WS_CLIPSIBLINGS, 0, 0, 100,
                                 100, parent, nullptr, nullptr, nullptr);
  // Set after creation, so messages sent during creation see no wrapper and paint plain white at
  // most.
  if (m_hPicture) ::SetWindowLongPtrA(m_hPicture, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  return m_hPicture;
}

LRESULT CALLBACK CDOLVPDFControl::PictureProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = reinterpret_cast<CDOLVPDFControl*>(::GetWindowLongPtrA(h, GWLP_USERDATA));
  switch (m) {
    case WM_ERASEBKGND:
      // Claims the erasing as done, because WM_PAINT fills the whole client area itself; erasing
      // twice would flicker.
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = ::BeginPaint(h, &ps);
      RECT client{};
      ::GetClientRect(h, &client);
      ::FillRect(dc, &client, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
      if (self) {
        // An engine error is caught here so that EndPaint still runs. Without it the area would
        // stay invalid and WM_PAINT would keep coming.
        try {
          self->PaintPicture(dc, client);
        } catch (CDOLVException* e) {
          LogDOLVError(e, "drawing the PDF viewer's picture");
        }
      }
      ::EndPaint(h, &ps);
      return 0;
    }
    default:
      return ::DefWindowProcA(h, m, w, l);
  }
}

void CDOLVPDFControl::PaintPicture(HDC dc, const RECT& rect) {
  const int width = rect.right - rect.left, height = rect.bottom - rect.top;
  if (!dc || width <= 0 || height <= 0 || GetWindowKind() != 2) return;
  tagPAN_Rect view{};
  GetViewExtents(view);
  // The corners may come in either order, so they are sorted before widths are taken.
  double x1 = std::min(view.min.x, view.max.x), x2 = std::max(view.min.x, view.max.x);
  double y1 = std::min(view.min.y, view.max.y), y2 = std::max(view.min.y, view.max.y);
  // Written as negated comparisons so that a NaN is turned away along with an empty view; both
  // would spoil the division below.
  if (!(x2 > x1) || !(y2 > y1)) return;
  // The view as the PDF window shows it, widened about its centre to the
  // rectangle's proportions so that nothing is stretched.
  const double want = double(width) / height, have = (x2 - x1) / (y2 - y1);
  // For a target of 200 by 100 and a view of 0 to 10 both ways, want is 2 and have is 1. grow is
  // (10 * 2 - 10) / 2 = 5, so x runs from -5 to 15.
  if (want > have) {
    const double grow = ((y2 - y1) * want - (x2 - x1)) / 2;
    x1 -= grow;
    x2 += grow;
  } else {
    // For a target of 100 by 200, want is 0.5 and grow is (10 / 0.5 - 10) / 2 = 5, so y runs from
    // -5 to 15.
    const double grow = ((x2 - x1) / want - (y2 - y1)) / 2;
    y1 -= grow;
    y2 += grow;
  }
  PAN_CtlRenderOptions options{};
  options.hDC = dc;
  options.Range = tagPAN_Rect{{x1, y1, view.min.z}, {x2, y2, view.max.z}};
  options.rcDest = rect;
  RenderOntoDC(options);
}

void CDOLVPDFControl::PlaceWindows(int x, int y, int width, int height, BOOL repaint) {
  const bool elsewhere = IsPDFWindowElsewhere();
  // The engine window and the picture are moved even while hidden, so they are in place at the
  // next switch. A PDF window of another process is not moved here, only resized below.
  for (HWND h : {m_hEngineWnd, m_hPicture, GetWindowKind() == 2 && !elsewhere ? m_hPdfWnd : nullptr})
    if (h && ::IsWindow(h)) ::MoveWindow(h, x, y, width, height, repaint);
  if (elsewhere && m_hPicture) SizePDFWindowElsewhere(width, height);
}

void CDOLVPDFControl::SetFile(LPCSTR path, UINT page) {
  char head[5] = {};
  bool pdf = false;
  if (path && *path) {
    if (FILE* f = std::fopen(path, "rb")) {
      // All five bytes must be read and match. A null path, an unreadable file or one of four
      // bytes counts as not PDF and goes to the engine window.
      pdf = std::fread(head, 1, 5, f) == 5 && std::memcmp(head, "%PDF-", 5) == 0;
      std::fclose(f);
    }
  }
  if (pdf && GetWindowKind() != 2) {
    // Connecting is attempted only while there is no PDF window, so a failed attempt is repeated
    // with the next PDF file.
    if (!m_hPdfWnd && m_hEngineWnd) {
      // A provisional size; SwitchWindow then gives the window the place of the one it replaces.
      RECT r{0, 0, 100, 100};
      ConnectPDFPlugin(r, ::GetParent(m_hEngineWnd), 0);
    }
    // If the connection failed, the engine window stays current and the base class opens the PDF
    // file at the end of this method.
    if (m_hPdfWnd) SwitchWindow(2, TRUE);
  } else if (!pdf && GetWindowKind() != 1) {
    SwitchWindow(1, TRUE);
  }
  if (GetWindowKind() == 2) {
    std::string p = path ? path : "";
    SendShared(PAN_CTLM_SETFILE, page, p.data(), p.size() + 1);
    // The plug-in opens at its next paint; as the engine's, this open ends
    // with the document in place (or refused), its notifications served.
    ::UpdateWindow(m_hWnd);
    int seconds = ProfileInt("ExchangeTimeOut", 30);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds < 1 ? 30 : seconds);
    int ended = m_nOpensEnded;
    // The wait ends with the first of three events: RelayProc raises the counter, the control
    // reports type 2, or the time runs out. An empty path unloads and does not wait.
    while (!p.empty() && m_nOpensEnded == ended && std::chrono::steady_clock::now() < until) {
      // The peek serves messages sent from other threads and processes, which lets RelayProc run
      // during the wait, and leaves posted input in the queue.
      MSG m;
      ::PeekMessageA(&m, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
      PAN_CtlInfo info{};
      SendShared(PAN_CTLM_GETINFO, 0, &info, sizeof info);
      if (info.nType == 2) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return;
  }
  CDOLVControl::SetFile(path, page);
}

// ---- the operations in their PDF form ---------------------------------------------------------

HWND CDOLVPDFControl::GetHwnd() {
  if (GetWindowKind() != 2) return CDOLVControl::GetHwnd();
  // The window comes back as a 32-bit value of the viewer's process and is turned into a handle
  // below. If that fails, the control window itself is returned.
  uint32_t view = 0;
  SendShared(ZEPHPDF_GETVIEWWINDOW, 0, &view, sizeof view);
  DWORD pid = 0;
  ::GetWindowThreadProcessId(m_hPdfWnd, &pid);
  HWND h = view ? NyxWindowOfProcess(pid, view) : nullptr;
  return h && ::IsWindow(h) ? h : m_hWnd;
}

void CDOLVPDFControl::GetInfo(PAN_CtlInfo& info) {
  // The pattern of the getters that follow: the PDF window gets the record in a shared block of
  // exactly its size, and any other state goes to the base class.
  if (GetWindowKind() == 2) SendShared(PAN_CTLM_GETINFO, 0, &info, sizeof info);
  else CDOLVControl::GetInfo(info);
}

int CDOLVPDFControl::GetStatus() {
  if (GetWindowKind() != 2) return CDOLVControl::GetStatus();
  int32_t status = 0;
  LRESULT r = SendShared(PAN_CTLM_GETSTATUS, 0, &status, sizeof status);
  // A send result of -1 takes priority over the status word. DestroyPDFHalf goes on only when it
  // sees -1.
  return r == -1 ? -1 : status;
}

DWORD CDOLVPDFControl::GetCaps(int index) {
  if (GetWindowKind() != 2) return CDOLVControl::GetCaps(index);
  uint32_t caps = 0;
  SendShared(PAN_CTLM_GETCAPS, WPARAM(index), &caps, sizeof caps);
  return caps;
}

void CDOLVPDFControl::SetCapsHigh(BOOL on) {
  // Only the PDF window has this switch; for the engine window the call does nothing.
  if (GetWindowKind() == 2) EnableCaps(0x80000000u, on);
}

WORD CDOLVPDFControl::GetLMBAction() {
  if (GetWindowKind() != 2) return CDOLVControl::GetLMBAction();
  // The variable's width is the size of the block the control writes, so it must stay 16 bits.
  uint16_t action = 0;
  SendShared(PAN_CTLM_GETMBACTION, 0, &action, sizeof action);
  return action;
}

void CDOLVPDFControl::GetFile(PAN_CtlFileInfo& info) {
  if (GetWindowKind() == 2) SendShared(PAN_CTLM_GETFILE, 0, &info, sizeof info);
  else CDOLVControl::GetFile(info);
}

int CDOLVPDFControl::GetNumPages() {
  if (GetWindowKind() != 2) return CDOLVControl::GetNumPages();
  // One page is assumed when the control writes no answer.
  int32_t n = 1;
  SendShared(PAN_CTLM_GETNUMPAGES, 0, &n, sizeof n);
  return n;
}

void CDOLVPDFControl::GetPageSize(tagPAN_Rect& rect, UINT page) {
  if (GetWindowKind() == 2) SendShared(PAN_CTLM_GETPAGESIZE, 0, &rect, sizeof rect);
  else CDOLVControl::GetPageSize(rect, page);
}

UINT CDOLVPDFControl::GetPage() {
  if (GetWindowKind() != 2) return CDOLVControl::GetPage();
  uint16_t page = 1;
  SendShared(PAN_CTLM_GETPAGE, 0, &page, sizeof page);
  return page;
}

void CDOLVPDFControl::SetViewExtents(const tagPAN_Rect& rect) {
  if (GetWindowKind() != 2) return CDOLVControl::SetViewExtents(rect);
  // SendShared writes the record back, so a copy protects the caller's const rectangle.
  tagPAN_Rect r = rect;
  SendShared(PAN_CTLM_SETVIEWEXTENTS, 0, &r, sizeof r);
}

void CDOLVPDFControl::GetViewExtents(tagPAN_Rect& rect) {
  if (GetWindowKind() == 2) SendShared(PAN_CTLM_GETVIEWEXTENTS, 0, &rect, sizeof rect);
  else CDOLVControl::GetViewExtents(rect);
}

void CDOLVPDFControl::SetOffset(const tagPAN_Point& point) {
  if (GetWindowKind() != 2) return CDOLVControl::SetOffset(point);
  tagPAN_Point p = point;
  SendShared(PAN_CTLM_SETOFFSET, 0, &p, sizeof p);
}

void CDOLVPDFControl::GetOffset(tagPAN_Point& point) {
  if (GetWindowKind() == 2) SendShared(PAN_CTLM_GETOFFSET, 0, &point, sizeof point);
  else CDOLVControl::GetOffset(point);
}

LONG CDOLVPDFControl::GetZoom(WORD kind) {
  if (GetWindowKind() != 2) return CDOLVControl::GetZoom(kind);
  int32_t zoom = 1;
  SendShared(PAN_CTLM_GETZOOM, kind, &zoom, sizeof zoom);
  return zoom;
}

LRESULT CDOLVPDFControl::ClientToWorld(tagPAN_Point& point) {
  if (GetWindowKind() != 2) return CDOLVControl::ClientToWorld(point);
  return SendShared(PAN_CTLM_CLIENTTOWORLD, 0, &point, sizeof point);
}

LRESULT CDOLVPDFControl::WorldToClient(tagPAN_Point& point) {
  if (GetWindowKind() != 2) return CDOLVControl::WorldToClient(point);
  return SendShared(PAN_CTLM_WORLDTOCLIENT, 0, &point, sizeof point);
}

void CDOLVPDFControl::SetFgBgColor(int which, COLORREF colour) {
  if (GetWindowKind() != 2) return CDOLVControl::SetFgBgColor(which, colour);
  SendShared(PAN_CTLM_SETFGBGCOLOR, WPARAM(which), &colour, sizeof colour);
}

COLORREF CDOLVPDFControl::GetFgBgColor(int which) {
  if (GetWindowKind() != 2) return CDOLVControl::GetFgBgColor(which);
  COLORREF colour = 0;
  SendShared(PAN_CTLM_GETFGBGCOLOR, WPARAM(which), &colour, sizeof colour);
  return colour;
}

void CDOLVPDFControl::Search(PAN_CtlSearchInfo& info) {
  if (GetWindowKind() != 2) return CDOLVControl::Search(info);
  std::string text = info.pszText ? info.pszText : "";
  CMemShared textBlock;
  // The text has a block of its own, which must live until the search has returned because the
  // record holds only its handle.
  if (!textBlock.Write(text.c_str(), DWORD(text.size() + 1))) return;
  // The record as the control reads it: the text's block in place of the
  // pointer, the position words after it.
  ZephSearchRecord rec{};
  rec.forward = info.bDown;
  rec.mode = info.nMode;
  rec.matchCase = info.bMatchCase;
  rec.wholeWord = info.bWholeWord;
  rec.textBlock = uint32_t(uintptr_t(textBlock.GetHandle()));
  rec.page = info.Start.nPage;
  rec.row = info.Start.nRow;
  rec.offset = info.Start.nCol;
  SendShared(PAN_CTLM_SEARCH, 0, &rec, sizeof rec);
  info.nFound = rec.found;
  // The record has room for a single hit, so nHits is 0 or 1, unlike nFound, which is passed on as
  // it came.
  info.nHits = rec.found ? 1 : 0;
  if (rec.found) {
    info.Hit.nPage = rec.hitPage;
    info.Hit.nRow = rec.hitRow;
    // Only the low 16 bits are the column: 0x00020005 gives 5.
    info.Hit.nCol = rec.hitOffset & 0xFFFF;
  }
}

WORD CDOLVPDFControl::GetRotation() {
  if (GetWindowKind() != 2) return CDOLVControl::GetRotation();
  uint32_t r = 0;
  SendShared(ZEPHPDF_GETROTATION, 0, &r, sizeof r);
  // LayOutPDFSheet compares this low word with 90 and 270 to decide whether the page lies on its
  // side.
  return WORD(r & 0xFFFF);
}

void CDOLVPDFControl::PDFCommand1528(WPARAM w) {
  if (GetWindowKind() == 2) ::SendMessageA(m_hWnd, ZEPHPDF_SETPAGELAYOUT, w, 0);
}

void CDOLVPDFControl::SetPDFPanTool() {
  if (GetWindowKind() != 2) return;
  // The capability is enabled before the mouse action is chosen, here and in the text tool below.
  EnableCaps(128, TRUE);
  SetLMBAction(4);
}

void CDOLVPDFControl::SetPDFSelectTextTool() {
  if (GetWindowKind() != 2) return;
  EnableCaps(130, TRUE);
  SetLMBAction(102);
}

void CDOLVPDFControl::SetPDFDisplayMode(int mode) {
  if (GetWindowKind() == 2) ::SendMessageA(m_hWnd, ZEPHPDF_SETPANELMODE, WPARAM(mode), 0);
}

void CDOLVPDFControl::GoPDFView(int direction) {
  // Only the low 16 bits are sent, so a direction of -1 arrives as 65535.
  if (GetWindowKind() == 2) ::SendMessageA(m_hWnd, ZEPHPDF_HISTORY, WPARAM(direction & 0xFFFF), 0);
}

DWORD CDOLVPDFControl::GetPDFPermissions() {
  if (GetWindowKind() != 2) return 0;
  uint32_t p = 0;
  SendShared(ZEPHPDF_GETPERMISSIONS, 0, &p, sizeof p);
  return p;
}

int CDOLVPDFControl::GetPDFDisplayMode() {
  if (GetWindowKind() != 2) return 0;
  uint16_t m = 0;
  SendShared(ZEPHPDF_GETPANELMODE, 0, &m, sizeof m);
  return m;
}

void CDOLVPDFControl::PrintInViewer() {
  if (GetWindowKind() == 2) ::SendMessageA(m_hWnd, PAN_CTLM_PRINT, 0, 0);
}

int CDOLVPDFControl::GetZoomMode() {
  // A fixed answer whenever the PDF window is not current; the engine is not asked.
  if (GetWindowKind() != 2) return 102;
  uint16_t kind = 0;
  // WPARAM -1 asks for the kind of zoom in 16 bits, whereas GetZoom asks for a value in 32.
  SendShared(PAN_CTLM_GETZOOM, WPARAM(-1), &kind, sizeof kind);
  return kind;
}

// ---- rendering and printing ----------------------------------------------------------------

void CDOLVPDFControl::RenderOntoDC(PAN_CtlRenderOptions& options) {
  if (GetWindowKind() != 2) return CDOLVControl::RenderOntoDC(options);
  // A fresh name in the private temporary folder; the plug-in creates it.
  std::filesystem::path dir = std::filesystem::temp_directory_path();
  char name[64];
  // The process number and the address of the options keep apart renderings that are under way at
  // the same time in this or another process.
  std::snprintf(name, sizeof name, "nyxpdf-%d-%p.emf", int(::getpid()), static_cast<void*>(&options));
  std::string path = (dir / name).string();
  // A file left under the same name by an earlier run could otherwise be played in place of the
  // new picture.
  std::filesystem::remove(path);
  CMemShared pathBlock;
  if (!pathBlock.Write(path.c_str(), DWORD(path.size() + 1))) return;
  ZephRenderRecord rec{};
  rec.pathBlock = uint32_t(uintptr_t(pathBlock.GetHandle()));
  // The size comes from the record's area, so its layout must match the start of the options'
  // range.
  std::memcpy(&rec.area, &options.Range, sizeof rec.area);
  rec.flags = options.dwFlags;
  // A raster printer is flagged in the top bit, added to the caller's own flags.
  if (options.hDC && ::GetDeviceCaps(options.hDC, TECHNOLOGY) == DT_RASPRINTER) rec.flags |= 0x80000000u;
  rec.target[0] = options.rcDest.left;
  rec.target[1] = options.rcDest.top;
  rec.target[2] = options.rcDest.right;
  rec.target[3] = options.rcDest.bottom;
  // Without a device context 96 dots per inch are assumed. The request is still sent, but nothing
  // is drawn.
  rec.xRes = options.hDC ? ::GetDeviceCaps(options.hDC, LOGPIXELSX) : 96;
  rec.yRes = options.hDC ? ::GetDeviceCaps(options.hDC, LOGPIXELSY) : 96;
  // The budget is a 16-bit field, so the setting has to stay at 65535 or below.
  rec.budgetKb = uint16_t(ProfileInt("PDFBandSize", 512));
  SendShared(PAN_CTLM_RENDERONTODC, 0, &rec, sizeof rec);
  HENHMETAFILE emf = ::GetEnhMetaFileA(path.c_str());
  // The file is removed whether or not it could be opened; the metafile is used only through its
  // handle from here.
  std::filesystem::remove(path);
  if (!emf || !options.hDC) {
    if (emf) ::DeleteEnhMetaFile(emf);
    return;
  }
  // Mapping mode and origins are reset so that rcDest means device units counted from the corner,
  // and the caller's state is restored after playing.
  int saved = ::SaveDC(options.hDC);
  ::SetMapMode(options.hDC, MM_TEXT);
  ::SetWindowOrgEx(options.hDC, 0, 0, nullptr);
  ::SetViewportOrgEx(options.hDC, 0, 0, nullptr);
  ::PlayEnhMetaFile(options.hDC, emf, &options.rcDest);
  ::RestoreDC(options.hDC, saved);
  ::DeleteEnhMetaFile(emf);
}

// The page on one sheet: fitted into the printable area less the margins
// (each kept inside the area, at least one device unit, and written back),
// turned as the view is. False without a device or a page.
bool CDOLVPDFControl::LayOutPDFSheet(PAN_CtlPrintOptions& options, tagPAN_Rect& range, RECT& rect) {
  HDC dc = options.pPrintDlg ? options.pPrintDlg->hDC : nullptr;
  if (!dc) return false;
  int width = ::GetDeviceCaps(dc, HORZRES), height = ::GetDeviceCaps(dc, VERTRES);
  int dpiX = ::GetDeviceCaps(dc, LOGPIXELSX), dpiY = ::GetDeviceCaps(dc, LOGPIXELSY);
  if (width <= 2 || height <= 2 || dpiX <= 0 || dpiY <= 0) return false;
  // Margin units per inch: 25.4 for millimetres, 1440 for twips, and 1 for anything else, which
  // means inches.
  double perInch = options.nMarginUnits == PAN_MARGINUNITS_MM      ? 25.4
                   : options.nMarginUnits == PAN_MARGINUNITS_TWIPS ? 1440
                                                                   : 1;
  // A margin of 25.4 mm at 600 dpi is 600 device units. On a width of 4800 it may grow to 2399, so
  // two margins leave at least 2 units. The inner max keeps the upper limit from falling below 1.
  auto units = [&](double margin, int dpi, int most) {
    return std::clamp(int(margin / perInch * dpi + 0.5), 1, std::max(1, most / 2 - 1));
  };
  int left = units(options.dLeft, dpiX, width), right = units(options.dRight, dpiX, width);
  int top = units(options.dTop, dpiY, height), bottom = units(options.dBottom, dpiY, height);
  // Written back in the caller's own unit, so a clamped margin shows the value actually used.
  options.dLeft = left * perInch / dpiX;
  options.dRight = right * perInch / dpiX;
  options.dTop = top * perInch / dpiY;
  options.dBottom = bottom * perInch / dpiY;
  // Cleared so that an unanswered page size gives a width of 0 and ends in false below.
  range = tagPAN_Rect{};
  GetPageSize(range, 0);
  double pw = range.max.x - range.min.x, ph = range.max.y - range.min.y;
  int areaW = width - left - right, areaH = height - top - bottom;
  if (pw <= 0 || ph <= 0 || areaW <= 0 || areaH <= 0) return false;
  WORD rotation = GetRotation();
  bool turned = rotation == 90 || rotation == 270;
  double fw = turned ? ph : pw, fh = turned ? pw : ph;
  // The smaller ratio fits both ways. A page of 8 by 10 in an area of 4000 by 6000 gets 500, thus
  // 4000 by 5000. Turned by 90 it counts as 10 by 8 and gets 400, thus 4000 by 3200.
  double scale = std::min(areaW / fw, areaH / fh);
  // The page starts at the top left margin; it is not centred in the area.
  rect = RECT{left, top, left + int(fw * scale), top + int(fh * scale)};
  return true;
}

void CDOLVPDFControl::PrintPDF(PAN_CtlPrintOptions& options) {
  PAN_CtlRenderOptions render{};
  if (!LayOutPDFSheet(options, render.Range, render.rcDest)) return;
  // No null test is needed, because LayOutPDFSheet succeeds only with a dialog record and a
  // device.
  render.hDC = options.pPrintDlg->hDC;
  RenderOntoDC(render);
}

// The layout of the print job: the page on one sheet, which the job then
// renders through RenderOntoDC as any other sheet.
int CDOLVPDFControl::PrintPreview(PAN_CtlPrintOptions& options) {
  if (GetWindowKind() != 2) return CDOLVControl::PrintPreview(options);
  tagPAN_Rect range{};
  RECT rect{};
  if (!LayOutPDFSheet(options, range, rect)) return 0;
  HGLOBAL ranges = ::GlobalAlloc(GMEM_MOVEABLE, sizeof range), rects = ::GlobalAlloc(GMEM_MOVEABLE, sizeof rect);
  // Both blocks or neither: the options still hold their earlier handles if one allocation fails.
  if (!ranges || !rects) {
    if (ranges) ::GlobalFree(ranges);
    if (rects) ::GlobalFree(rects);
    return 0;
  }
  std::memcpy(::GlobalLock(ranges), &range, sizeof range);
  std::memcpy(::GlobalLock(rects), &rect, sizeof rect);
  ::GlobalUnlock(ranges);
  ::GlobalUnlock(rects);
  // The options own their blocks, so those of an earlier layout are freed once the new ones are
  // ready. The flags test skips handles that are no longer valid.
  for (HGLOBAL* held : {&options.hSheetRanges, &options.hSheetRects})
    if (*held && ::GlobalFlags(*held) != GMEM_INVALID_HANDLE) ::GlobalFree(*held);
  options.hSheetRanges = ranges;
  options.hSheetRects = rects;
  options.nSheets = 1;
  options.nAcross = options.nDown = 1;
  options.nHeaderFloor = options.nFooterFloor = 0;
  return 1;
}

// ---- destroying --------------------------------------------------------------------------------

void CDOLVPDFControl::TearDownPDF() {
  // The user data is cleared before the window is destroyed, so messages sent during the
  // destruction no longer reach the wrapper. The relay window below is treated the same way.
  if (m_hPicture) {
    ::SetWindowLongPtrA(m_hPicture, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hPicture);
    m_hPicture = nullptr;
  }
  if (m_hRelay) {
    if (m_relayPrevProc) ::SetWindowLongPtrA(m_hRelay, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_relayPrevProc));
    ::SetWindowLongPtrA(m_hRelay, GWLP_USERDATA, 0);
    ::DestroyWindow(m_hRelay);
  }
  // With all the fields cleared a second call finds nothing to do, which matters because both
  // DestroyPDFHalf and the destructor can come here.
  m_hRelay = nullptr;
  m_relayPrevProc = nullptr;
  m_hPdfWnd = nullptr;
  if (m_hPlugInProcess) CloseHandle(m_hPlugInProcess);
  m_hPlugInProcess = nullptr;
}

BOOL CDOLVPDFControl::DestroyEngineHalf() {
  if (m_hEngineWnd && ::IsWindow(m_hEngineWnd)) {
    // The base class destroys whatever m_hWnd holds, so the engine window must be the attached one
    // first.
    if (m_hWnd != m_hEngineWnd) {
      if (m_hWnd) DetachWindow();
      AttachWindow(m_hEngineWnd);
    }
    // On failure m_hEngineWnd is kept, so the call can be repeated.
    if (!CDOLVControl::DestroyWindow()) return FALSE;
  }
  m_hEngineWnd = nullptr;
  return TRUE;
}

BOOL CDOLVPDFControl::DestroyPDFHalf() {
  if (m_hPdfWnd) {
    // GetStatus below asks the PDF window only while it is the attached one.
    if (m_hWnd != m_hPdfWnd) {
      if (m_hWnd) DetachWindow();
      AttachWindow(m_hPdfWnd);
    }
    // The close message is sent once; a repeated call after FALSE only asks for the status again.
    if (!m_bPdfClosed) {
      ::SendMessageA(m_hPdfWnd, PAN_CTLM_CLOSE, 0, 0);
      m_bPdfClosed = 1;
    }
    // Any status other than -1 means the control has not finished closing, so everything is kept
    // and the caller has to try again.
    if (GetStatus() != -1) return FALSE;
    // Saved before Detach, because the handle is still needed to destroy the window.
    HWND h = m_hWnd;
    Detach();
    // A window of the viewer's process closes itself there.
    if (!::DestroyWindow(h)) ::PostMessageA(h, WM_CLOSE, 0, 0);
  }
  TearDownPDF();
  return TRUE;
}

BOOL CDOLVPDFControl::DestroyWindow() {
  // The PDF half goes first unless the engine window is the current one. If either half refuses,
  // the other is not touched after it, and a later call picks up from there.
  if (GetWindowKind() != 1 && m_hPdfWnd) {
    if (!DestroyPDFHalf()) return FALSE;
    return DestroyEngineHalf();
  }
  if (!DestroyEngineHalf()) return FALSE;
  return DestroyPDFHalf();
}
