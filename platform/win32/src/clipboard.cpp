// The process's clipboard: formats with their data, the window that has it
// open and the owner that last emptied it.
#include "win32/clipboard.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "win32/memory.h"
#include "win32/window.h"

namespace {

// Holds clipboard data as handles in a process-wide board guarded by one mutex. A thread opens the
// board, then empties, sets, reads or enumerates it, and closes it; those calls fail for a thread
// that does not have it open. Stored handles belong to the board, which frees them when they are
// replaced or emptied, through the format's own release function or else GlobalFree.
struct Clipboard {
  std::mutex mutex;
  bool open = false;
  DWORD thread = 0;
  HWND openWindow = nullptr;
  HWND owner = nullptr;
  std::vector<std::pair<UINT, HANDLE>> formats;  // in the order they were set
  std::map<UINT, void (*)(HANDLE)> release;
  std::vector<std::string> names;  // registered formats from 0xC000
};

Clipboard& Board() {
  static Clipboard* c = new Clipboard;  // lives as long as the process
  return *c;
}

bool OpenedHere(const Clipboard& c) { return c.open && c.thread == GetCurrentThreadId(); }

void Release(Clipboard& c, UINT format, HANDLE data) {
  if (!data) return;
  auto r = c.release.find(format);
  if (r != c.release.end()) r->second(data);
  else GlobalFree(data);
}

}  // namespace

extern "C" {

BOOL OpenClipboard(HWND owner) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  // The thread that has it open may open it again, which just replaces the window. Opens are not
  // counted, so one close ends them all.
  if (c.open && c.thread != GetCurrentThreadId()) return FALSE;
  c.open = true;
  c.thread = GetCurrentThreadId();
  c.openWindow = owner;
  return TRUE;
}

BOOL CloseClipboard(void) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!OpenedHere(c)) return FALSE;
  c.open = false;
  c.thread = 0;
  c.openWindow = nullptr;
  return TRUE;
}

BOOL EmptyClipboard(void) {
  Clipboard& c = Board();
  std::vector<std::pair<UINT, HANDLE>> old;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedHere(c)) return FALSE;
    // The list is taken out under the lock and released after it, so a release function may call
    // the clipboard without deadlocking on the mutex.
    old.swap(c.formats);
    // Ownership passes to the window given to OpenClipboard, which may be null.
    c.owner = c.openWindow;
  }
  for (auto& [format, data] : old) Release(c, format, data);
  return TRUE;
}

HANDLE SetClipboardData(UINT format, HANDLE data) {
  Clipboard& c = Board();
  HANDLE replaced = nullptr;
  {
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedHere(c) || format == 0) return nullptr;
    bool found = false;
    for (auto& f : c.formats)
      if (f.first == format) {
        // A replaced format keeps its place in the enumeration order.
        replaced = f.second;
        f.second = data;
        found = true;
      }
    if (!found) c.formats.emplace_back(format, data);
  }
  // Setting the same handle again must not free it, as it is still stored.
  if (replaced != data) Release(c, format, replaced);
  return data;
}

HANDLE GetClipboardData(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!OpenedHere(c)) return nullptr;
  // The handle stays the board's: a later set or empty may free it.
  for (const auto& f : c.formats)
    if (f.first == format) return f.second;
  return nullptr;
}

BOOL IsClipboardFormatAvailable(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  for (const auto& f : c.formats)
    if (f.first == format) return TRUE;
  return FALSE;
}

int CountClipboardFormats(void) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  return int(c.formats.size());
}

UINT EnumClipboardFormats(UINT format) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  if (!OpenedHere(c)) return 0;
  // Format 0 starts the walk, and each answer is passed back in for the next. With formats 1 and
  // 13 stored, 0 gives 1, 1 gives 13, and 13 gives 0, the end. An unknown format also gives 0.
  if (format == 0) return c.formats.empty() ? 0 : c.formats.front().first;
  for (size_t i = 0; i + 1 < c.formats.size(); ++i)
    if (c.formats[i].first == format) return c.formats[i + 1].first;
  return 0;
}

UINT RegisterClipboardFormatA(LPCSTR name) {
  if (!name || !*name) return 0;
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  // The index is the identifier: the third name gets 0xC002. Names are never removed, so
  // identifiers stay valid. The search comes before the limit check, so known names still resolve
  // when the list is full.
  for (size_t i = 0; i < c.names.size(); ++i)
    if (c.names[i] == name) return UINT(0xC000 + i);
  if (c.names.size() >= 0x3FFF) return 0;
  c.names.emplace_back(name);
  return UINT(0xC000 + c.names.size() - 1);
}

HWND GetClipboardOwner(void) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.owner;
}

HWND GetOpenClipboardWindow(void) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  return c.open ? c.openWindow : nullptr;
}

void SetClipboardFormatRelease(UINT format, void (*release)(HANDLE data)) {
  Clipboard& c = Board();
  std::lock_guard<std::mutex> lock(c.mutex);
  // A null function puts the format back on GlobalFree.
  if (release) c.release[format] = release;
  else c.release.erase(format);
}

}  // extern "C"
