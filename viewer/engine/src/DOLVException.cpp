// The engine error: throwing it, logging what no handler shows, and loading
// and freeing the engine library.
#include "DOLVException.h"

#include <ctlbase.h>
#include <ctlbase/panmsgs.h>

#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {
// Throws on one thread use the objects of its ring in turn.
constexpr int kRing = 32;
}  // namespace

void ThrowDOLVException(int code) {
  // The thrown pointer refers to an object of the thread's own ring, so nothing is allocated. It
  // stays unchanged until the same thread has thrown 32 more times, so a handler must not keep it
  // for long.
  thread_local CDOLVException ring[kRing];
  thread_local int next = 0;
  CDOLVException* e = &ring[next];
  // Slot 31 is followed by slot 0.
  next = (next + 1) % kRing;
  e->m_nErrorCode = code;
  throw e;
}

namespace {

std::mutex g_logLock;
// Built on first use, so it is ready even for a call made while other static objects are still
// being constructed.
DOLVErrorSink& Sink() {
  static DOLVErrorSink sink;
  return sink;
}
std::string& LastLine() {
  static std::string last;
  return last;
}

// The file's name without its folders.
const char* BaseName(const char* path) {
  const char* slash = path ? std::strrchr(path, '/') : nullptr;
  // "a/b/c.cpp" gives "c.cpp", a path without a slash is returned whole, and null gives an empty
  // text.
  return slash ? slash + 1 : path ? path : "";
}

}  // namespace

const char* DOLVErrorText(int code) {
  switch (code) {
    case PAN_ERR_NODOCUMENT: return "no document is loaded";
    case PAN_ERR_FILENOTFOUND: return "the file does not exist or cannot be read";
    case PAN_ERR_INTERRUPTED: return "the work was interrupted";
    case PAN_ERR_NOTAVAILABLE: return "the item does not exist";
    case PAN_ERR_UNSUPPORTED: return "the request does not apply to this document";
    case PAN_ERR_BADFORMAT: return "the file is not in a format the engine reads";
    case PAN_ERR_BADPARAM: return "a missing or malformed request";
    case PAN_ERR_NOPAGE: return "the page does not exist";
    case PAN_ERR_PASSWORD: return "the document needs a password";
    case PAN_ERR_NOTLOADED: return "the engine library is not loaded";
    case PAN_ERR_PRINTFAILED: return "the printer refused a sheet";
    case PAN_ERR_CLIPBOARD: return "the clipboard is held by another window";
    case PAN_ERR_PATHTOOLONG: return "the path does not fit the engine's records";
    default: return "engine error";
  }
}

void SetDOLVErrorSink(DOLVErrorSink sink) {
  std::lock_guard<std::mutex> g(g_logLock);
  Sink() = std::move(sink);
  // Forgetting the last line lets a new sink receive an error that the previous sink had already
  // been given.
  LastLine().clear();
}

void LogDOLVError(const CDOLVException* e, const char* context, std::source_location where) {
  const int code = e ? e->GetErrorCode() : 0;
  char line[512];
  std::snprintf(line, sizeof line, "engine error %d (%s) in %s [%s:%u]", code, DOLVErrorText(code),
                context && *context ? context : where.function_name(), BaseName(where.file_name()),
                unsigned(where.line()));
  DOLVErrorSink sink;
  {
    std::lock_guard<std::mutex> g(g_logLock);
    // Only direct repeats are dropped: the lines A, A, B, A reach the sink as A, B, A. Without a
    // sink the line is not remembered either.
    if (!Sink() || LastLine() == line) return;
    LastLine() = line;
    // The sink is copied under the lock and called after its release, so a sink that logs or
    // replaces the sink itself does not deadlock.
    sink = Sink();
  }
  sink(line);
}

void LoadDOLVControls(LPCSTR profileName) {
  PAN_LoadControls(profileName ? profileName : "", "NYXWIN");
  if (int code = PAN_GetCtlErrorCode()) {
    // The code is cleared before the throw; otherwise the next check of it, here or in
    // FreeDOLVControls, would report this error again.
    PAN_ClearCtlErrorCode();
    ThrowDOLVException(code);
  }
}

void FreeDOLVControls() {
  PAN_FreeControls();
  if (int code = PAN_GetCtlErrorCode()) {
    PAN_ClearCtlErrorCode();
    ThrowDOLVException(code);
  }
}
