// The engine library: loading, engine windows, the errors of the last call
// and the hooks of the tests.
#include "engine.h"
#include "enginewnd.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

namespace ctlbase {
namespace {

using namespace enginewnd;

// Guards the load count, the refusal code, the class flag and the injections; g_error is atomic
// and is also written without this lock.
std::mutex g_mutex;
int g_loads = 0;
int g_failLoads = 0;  // a test's refusal of every load
bool g_classRegistered = false;

// A null hwnd matches every window. A negative count never runs out, while an entry counted down
// to 0 stays in the list and is passed over.
struct Injection {
  HWND hwnd;
  UINT msg;
  int code;
  int count;
};
std::vector<Injection> g_injections;

}  // namespace

namespace enginewnd {

// One value for the whole process, not one per window or thread, so a later call on another thread
// can replace it before it is read.
std::atomic<int> g_error{0};

// The size must be at least 1, since size - 1 would wrap at 0. The cut counts bytes: "hello" into
// 4 bytes gives "hel" and the terminator.
void Copy(char* dst, size_t size, const std::string& src) {
  size_t n = std::min(size - 1, src.size());
  std::memcpy(dst, src.data(), n);
  dst[n] = 0;
}

// The UTF-16 text of a record field (terminated within max characters).
std::string Utf16To8(const char16_t* s, size_t max) {
  // The bound is tested before the character, so a field without a terminator is not read past
  // max.
  int len = 0;
  while (size_t(len) < max && s[len]) ++len;
  // The first call only measures. Passing len instead of -1 keeps the terminator out of the count,
  // and an empty field gives 0 and so an empty string.
  int n = WideCharToMultiByte(CP_UTF8, 0, s, len, nullptr, 0, nullptr, nullptr);
  std::string out(size_t(std::max(n, 0)), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, s, len, out.data(), n, nullptr, nullptr);
  return out;
}

// Paths arrive with either separator; the engine works with '/' (a name
// that exists as written is taken as written).
std::string NormalPath(const char* p) { return NyxLocalPath(p); }

// A path must fit the engine's file-information record whole.
bool PathFits(const char* p) { return std::strlen(p) < sizeof(PAN_CtlFileInfo::szFile); }

std::string TooLong(size_t length) {
  return "path too long: " + std::to_string(length) + " characters, at most " +
         std::to_string(sizeof(PAN_CtlFileInfo::szFile) - 1);
}

bool Terminated(const char16_t* s, size_t max) {
  for (size_t i = 0; i < max; ++i)
    if (!s[i]) return true;
  return false;
}

// The path of an open request, normalised; false with the error and its
// reason when it does not fit.
bool RequestPath(const zeph::PAN_CtlSetFile& request, std::string& path, int& error, std::string& reason) {
  // Without a terminator the real length is unknown, so the reason names the 321 units looked at.
  if (!Terminated(request.szFile, 321)) {
    error = PAN_ERR_PATHTOOLONG;
    reason = TooLong(321);
    return false;
  }
  std::string text = Utf16To8(request.szFile, 321);
  // Measured again after conversion because the limit counts UTF-8 bytes: 200 characters of three
  // bytes each take 600.
  if (!PathFits(text.c_str())) {
    error = PAN_ERR_PATHTOOLONG;
    reason = TooLong(text.size());
    return false;
  }
  path = NormalPath(text.c_str());
  return true;
}

std::u16string Utf8To16(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), nullptr, 0);
  std::u16string out(size_t(std::max(n, 0)), u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.data(), int(s.size()), out.data(), n);
  return out;
}

// The oldest matching entry with a count left wins, and 0 means none. An entry with count 2 yields
// its code twice, then later entries get their turn.
int InjectedError(HWND hwnd, UINT msg) {
  std::lock_guard<std::mutex> lock(g_mutex);
  for (auto& i : g_injections)
    if ((!i.hwnd || i.hwnd == hwnd) && i.msg == msg && i.count != 0) {
      if (i.count > 0) --i.count;
      return i.code;
    }
  return 0;
}

}  // namespace enginewnd

namespace {

// Call with g_mutex held, as the flag is a plain bool. A failed registration leaves it false, so
// the next load tries again.
bool RegisterEngineClass() {
  if (g_classRegistered) return true;
  WNDCLASSA wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = EngineProc;
  // Room for one pointer at offset 0, the slot FromHwnd reads the window's state from.
  wc.cbWndExtra = sizeof(void*);
  wc.lpszClassName = PAN_CTLCLASS;
  if (!RegisterClassA(&wc)) return false;
  g_classRegistered = true;
  return true;
}

}  // namespace

EngineWindow* FromHwnd(HWND hwnd) {
  if (!hwnd || !IsWindow(hwnd)) return nullptr;
  char cls[32] = {};
  GetClassNameA(hwnd, cls, sizeof cls);
  // The class is checked before the slot is read, because a window of another class may have no
  // such bytes or keep something else there.
  if (std::strcmp(cls, PAN_CTLCLASS) != 0) return nullptr;
  return reinterpret_cast<EngineWindow*>(GetWindowLongPtrA(hwnd, 0));
}

namespace test {

void InjectError(HWND hwnd, UINT msg, int code, int count) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_injections.push_back({hwnd, msg, code, count});
}

void ClearInjectedErrors() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_injections.clear();
}

// Code 0 lifts the refusal.
void FailLoads(int code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_failLoads = code;
}

void SetBusy(HWND hwnd, bool busy) {
  if (EngineWindow* w = FromHwnd(hwnd)) w->busy = busy;
}

std::vector<LogEntry> MessageLog(HWND hwnd) {
  EngineWindow* w = FromHwnd(hwnd);
  return w ? w->log : std::vector<LogEntry>();
}

void ClearMessageLog(HWND hwnd) {
  if (EngineWindow* w = FromHwnd(hwnd)) w->log.clear();
}

int FreedEngineWindows() { return g_freedWindows; }

std::vector<uint32_t> ReleasedEntities(HWND hwnd) {
  EngineWindow* w = FromHwnd(hwnd);
  return w ? w->lastReleased : std::vector<uint32_t>();
}

size_t KeptPartObjects(HWND hwnd) {
  EngineWindow* w = FromHwnd(hwnd);
  size_t n = 0;
  if (w)
    for (const auto& [id, objects] : w->partObjects) n += objects.size();
  return n;
}

int CountMessages(HWND hwnd, UINT msg) {
  int n = 0;
  for (const auto& e : MessageLog(hwnd)) n += e.msg == msg;
  return n;
}

}  // namespace test
}  // namespace ctlbase

using namespace ctlbase;

extern "C" {

// The count rises only after every check has passed, so a failed load needs no matching
// PAN_FreeControls.
BOOL PAN_LoadControls(const char* profileName, const char* code) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (!code || !*code) {
    g_error = PAN_ERR_BADPARAM;
    return FALSE;
  }
  (void)profileName;
  if (g_failLoads) {
    g_error = g_failLoads;
    return FALSE;
  }
  if (!RegisterEngineClass()) {
    g_error = PAN_ERR_NOTLOADED;
    return FALSE;
  }
  ++g_loads;
  g_error = PAN_ERR_NONE;
  return TRUE;
}

// Only the count falls; the class stays registered and existing windows are not touched. After two
// loads and one free, new windows can still be created.
BOOL PAN_FreeControls(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_loads == 0) {
    g_error = PAN_ERR_NOTLOADED;
    return FALSE;
  }
  --g_loads;
  g_error = PAN_ERR_NONE;
  return TRUE;
}

HWND PAN_CreateControl(HWND parent, UINT id, const PAN_CtlRect* rect, PAN_EVENTPROC eventProc,
                       PAN_NOTIFYPROC notifyProc) {
  {
    // The lock ends with this block. CreateWindowExA runs the window procedure before it returns,
    // and a call to InjectedError from there would deadlock on a mutex still held.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (g_loads == 0) {
      g_error = PAN_ERR_NOTLOADED;
      return nullptr;
    }
  }
  PAN_CtlRect r = rect ? *rect : PAN_CtlRect{0, 0, 100, 100};
  if (r.cx <= 0 || r.cy <= 0) {
    g_error = PAN_ERR_BADPARAM;
    return nullptr;
  }
  auto* state = new EngineWindow;
  state->eventProc = eventProc;
  state->notifyProc = notifyProc;
  DWORD style = parent ? (WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS) : WS_POPUP;
  HWND hwnd = CreateWindowExA(0, PAN_CTLCLASS, "", style, r.x, r.y, r.cx, r.cy, parent,
                              // A top-level window's menu slot is a menu, not an id.
                              parent ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr, nullptr,
                              state);
  if (!hwnd) {
    // A set hwnd means the window has taken the state over, so it is deleted here only while that
    // is still null.
    if (!state->hwnd) delete state;  // the window never took it
    g_error = PAN_ERR_BADPARAM;
    return nullptr;
  }
  ShowPage(state, 1);
  g_error = PAN_ERR_NONE;
  return hwnd;
}

// Null comes back only for a missing argument. Other failures travel in the record's error and
// reason, not in g_error, and the caller releases the record with PAN_FreeReadFile.
PAN_HREADFILE PAN_ReadFile(HWND control, const zeph::PAN_CtlSetFile* request) {
  if (!control || !request) return nullptr;
  auto read = std::make_unique<PAN_ReadFileRec>();
  if (!RequestPath(*request, read->path, read->error, read->reason)) return read.release();
  // No window hears of a read away from its thread, and nothing stops one.
  QuietLoad ctx;
  // No exception may leave through the C interface; the handlers drop a partly read document and
  // turn the exception into an error in the record.
  try {
    Read(*read, ctx);
    if (read->error == PAN_ERR_PASSWORD) {
      // A file that cannot be read without its password (an encrypted PDF)
      // is read again with the window's, when it has one.
      std::vector<char> asked(1024, '\0');
      // SendMessageA waits for the thread that owns the window, so that thread must be handling
      // messages. The size passed leaves the last zero byte as terminator.
      SendMessageA(control, PAN_CTLM_GETPASSWORD, asked.size() - 1, reinterpret_cast<LPARAM>(asked.data()));
      if (asked[0]) {
        ctx.password = asked.data();
        Read(*read, ctx);
      }
    }
    // Reached after a failed read too, with the error still in the record.
    Prepare(control, nullptr, *read, request);
  } catch (const std::bad_alloc&) {
    read->doc.reset();
    read->error = PAN_ERR_BADFORMAT;
    read->reason = "not enough memory to read the file";
  } catch (...) {
    read->doc.reset();
    read->error = PAN_ERR_BADFORMAT;
    read->reason = LoadErrorText(PAN_ERR_BADFORMAT);
  }
  return read.release();
}

void PAN_FreeReadFile(PAN_HREADFILE file) { delete file; }

int PAN_GetCtlErrorCode(void) { return g_error.load(); }

// Returns the full length of the reason without its terminator, even when the copy is cut: 20
// characters into a buffer of 8 copies 7 and returns 20. A null buffer just asks for the length.
int PAN_GetCtlErrorText(HWND control, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  EngineWindow* w = control ? FromHwnd(control) : nullptr;
  if (!w) return 0;
  if (buffer && size > 0) Copy(buffer, size_t(size), w->reason);
  return int(w->reason.size());
}

int PAN_GetCtlLoadNotes(HWND control, char* buffer, int size) {
  if (buffer && size > 0) buffer[0] = 0;
  EngineWindow* w = control ? FromHwnd(control) : nullptr;
  if (!w || !w->doc) return 0;
  std::string notes;
  // The newline goes between notes, not after the last: "a" and "b" give "a\nb", length 3.
  for (const std::string& n : w->doc->notes) notes += (notes.empty() ? "" : "\n") + n;
  if (buffer && size > 0) Copy(buffer, size_t(size), notes);
  return int(notes.size());
}

// A handle that is no engine window also gives PAN_ERR_NONE, so that value alone does not prove a
// file was opened.
int PAN_GetCtlOpenError(HWND control) {
  EngineWindow* w = control ? FromHwnd(control) : nullptr;
  return w ? w->openError : PAN_ERR_NONE;
}

void PAN_ClearCtlErrorCode(void) { g_error = PAN_ERR_NONE; }

}  // extern "C"
