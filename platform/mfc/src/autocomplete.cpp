// File-system completion for edit controls.
#include "pch.h"

#include <shlwapi.h>

#include <filesystem>
#include <mutex>

namespace {

// Completes file names while the user types by replacing the edit control's window procedure.
// SHAutoComplete stores the previous procedure and the flags in a map keyed by window.
// CompletingEditProc looks them up for a message, passes it on, and after a typed character
// appends the rest of a matching name and selects it, so the next key overwrites it. The map is
// shared under g_lock, and an entry goes at WM_NCDESTROY.
struct Completion {
  WNDPROC next = nullptr;
  DWORD flags = 0;
};

std::mutex g_lock;
std::map<HWND, Completion>& Completions() {
  static std::map<HWND, Completion> m;
  return m;
}

// The first name in the folder of `typed` that extends its last part, or
// an empty text when none does.
std::string CompleteName(const std::string& typed, bool dirsOnly) {
  size_t slash = typed.rfind('/');
  if (slash == std::string::npos) return {};
  std::string part = typed.substr(slash + 1);
  if (part.empty()) return {};
  std::filesystem::path folder = slash == 0 ? std::filesystem::path("/") : std::filesystem::path(typed.substr(0, slash));
  std::error_code ec;
  std::string best;
  for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.size() <= part.size() || name.compare(0, part.size(), part) != 0) continue;
    std::error_code typeEc;
    if (dirsOnly && !it->is_directory(typeEc)) continue;
    if (best.empty() || name < best) best = name;
  }
  // Only the missing tail is returned: for `/tmp/re` with `readme` as the smallest match, it is
  // `adme`.
  return best.empty() ? std::string() : best.substr(part.size());
}

LRESULT CALLBACK CompletingEditProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  Completion c;
  {
    std::lock_guard<std::mutex> hold(g_lock);
    auto it = Completions().find(h);
    if (it == Completions().end()) return ::DefWindowProc(h, msg, wp, lp);
    // Copied so that the lock is released before the previous procedure runs, which may send this
    // window further messages; std::mutex is not recursive.
    c = it->second;
    if (msg == WM_NCDESTROY) Completions().erase(it);
  }
  LRESULT r = ::CallWindowProc(c.next, h, msg, wp, lp);
  if (msg != WM_CHAR || wp < 0x20 || wp == 0x7F || !::IsWindow(h)) return r;
  int len = ::GetWindowTextLength(h);
  DWORD start = 0, end = 0;
  ::SendMessage(h, EM_GETSEL, (WPARAM)&start, (LPARAM)&end);
  if ((int)start != len || (int)end != len) return r;
  std::string typed(static_cast<size_t>(len) + 1, '\0');
  typed.resize(static_cast<size_t>(::GetWindowText(h, typed.data(), len + 1)));
  std::string rest = CompleteName(typed, (c.flags & SHACF_FILESYS_DIRS) && !(c.flags & SHACF_FILESYSTEM));
  if (rest.empty()) return r;
  ::SendMessage(h, EM_REPLACESEL, FALSE, (LPARAM)rest.c_str());
  ::SendMessage(h, EM_SETSEL, (WPARAM)len, (LPARAM)(len + (int)rest.size()));
  return r;
}

}  // namespace

HRESULT SHAutoComplete(HWND hwndEdit, DWORD dwFlags) {
  if (!hwndEdit || !::IsWindow(hwndEdit)) return (HRESULT)0x80070057L;
  std::lock_guard<std::mutex> hold(g_lock);
  auto& c = Completions()[hwndEdit];
  c.flags = dwFlags;
  WNDPROC current = (WNDPROC)::GetWindowLongPtr(hwndEdit, GWLP_WNDPROC);
  // A second call only changes the flags. Storing this procedure as its own `next` would recurse
  // without end.
  if (current != CompletingEditProc) {
    c.next = current;
    ::SetWindowLongPtr(hwndEdit, GWLP_WNDPROC, (LONG_PTR)CompletingEditProc);
  }
  return 0;
}
