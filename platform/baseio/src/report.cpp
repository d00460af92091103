// Diagnostics and the process-wide table of numbered values.
#include "baseio.h"
#include "internal.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

// Atomic, so a handler can be exchanged while other threads are reporting.
std::atomic<PanReportHandler> g_handler{nullptr};

// Formats in two passes, first to measure and then to write. The measuring pass uses up its
// argument list, hence the copy. A null format or a formatting error gives "".
std::string format(const char* fmt, va_list args) {
  if (!fmt) return std::string();
  va_list copy;
  va_copy(copy, args);
  int n = vsnprintf(nullptr, 0, fmt, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string s(static_cast<size_t>(n), '\0');
  vsnprintf(s.data(), s.size() + 1, fmt, args);
  return s;
}

std::mutex g_atomsMutex;
// The table is built at first use, so it exists even for calls made during static initialization.
// Callers must hold g_atomsMutex.
std::unordered_map<DWORD, LONG_PTR>& atoms() {
  static std::unordered_map<DWORD, LONG_PTR> table;
  return table;
}

}  // namespace

namespace baseio {

// An installed handler receives both kinds and replaces stderr entirely. Without one, errors are
// printed, and traces only when NYX_TRACE is set, even to an empty value.
void report(int kind, const std::string& text) {
  PanReportHandler h = g_handler.load();
  if (h) {
    h(kind, text.c_str());
    return;
  }
  if (kind == 0 || getenv("NYX_TRACE")) {
    fputs(text.c_str(), stderr);
    if (text.empty() || text.back() != '\n') fputc('\n', stderr);
  }
}

}  // namespace baseio

// Returns the previous handler, so a caller can put it back later.
PanReportHandler PanSetReportHandler(PanReportHandler handler) { return g_handler.exchange(handler); }

namespace {

void reportFormatted(int kind, const char* fmt, va_list args) { baseio::report(kind, format(fmt, args)); }

}  // namespace

void _Error(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  reportFormatted(0, fmt, args);
  va_end(args);
}

void Info(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  reportFormatted(1, fmt, args);
  va_end(args);
}

void _Info(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  reportFormatted(1, fmt, args);
  va_end(args);
}

// A key that is already present gets the new value.
int PanAddAtom(DWORD key, LONG_PTR value) {
  std::lock_guard<std::mutex> lock(g_atomsMutex);
  atoms()[key] = value;
  return 1;
}

// 0 stands for an unknown key and can't be told from a stored 0.
LONG_PTR PanFindAtom(DWORD key) {
  std::lock_guard<std::mutex> lock(g_atomsMutex);
  auto it = atoms().find(key);
  return it == atoms().end() ? 0 : it->second;
}
