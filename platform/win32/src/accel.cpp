// Accelerator tables as a handle table of entry lists.
#include <windows.h>

#include <algorithm>
#include <cctype>
#include <mutex>
#include <set>
#include <vector>

namespace {

// Keeps accelerator tables behind opaque handles and turns key messages into WM_COMMAND. A handle
// is the table's own address, and it counts only while the registry lists it. The registry and the
// entries are read and changed under g_lock, which translation releases before it sends the
// command.
struct Table {
  std::vector<ACCEL> entries;
};

std::mutex g_lock;
// The registry outlives every static owner of a table: tables may still be
// destroyed while the program exits.
std::set<Table*>& Tables() {
  static auto* tables = new std::set<Table*>;
  return *tables;
}

// Looks the address up without dereferencing it, so a null or stale handle yields null. Callers
// hold g_lock.
Table* Get(HACCEL h) {
  Table* t = reinterpret_cast<Table*>(h);
  return Tables().count(t) ? t : nullptr;
}

bool Down(int vk) { return (GetKeyState(vk) & 0x8000) != 0; }

}  // namespace

extern "C" {

HACCEL CreateAcceleratorTableA(LPACCEL paccel, int cAccel) {
  if (!paccel || cAccel <= 0) return nullptr;
  Table* t = new Table{std::vector<ACCEL>(paccel, paccel + cAccel)};
  std::lock_guard<std::mutex> l(g_lock);
  Tables().insert(t);
  return reinterpret_cast<HACCEL>(t);
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
  std::lock_guard<std::mutex> l(g_lock);
  Table* t = Get(hAccel);
  if (!t) return FALSE;
  Tables().erase(t);
  delete t;
  return TRUE;
}

int CopyAcceleratorTableA(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
  std::lock_guard<std::mutex> l(g_lock);
  Table* t = Get(hAccelSrc);
  if (!t) return 0;
  // A null destination asks for the entry count.
  if (!lpAccelDst) return (int)t->entries.size();
  int n = std::min<int>(cAccelEntries, (int)t->entries.size());
  for (int i = 0; i < n; ++i) lpAccelDst[i] = t->entries[i];
  return n;
}

int TranslateAcceleratorA(HWND hWnd, HACCEL hAccTable, const MSG* lpMsg) {
  if (!hWnd || !lpMsg) return 0;
  UINT m = lpMsg->message;
  bool keyDown = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool chr = m == WM_CHAR || m == WM_SYSCHAR;
  if (!keyDown && !chr) return 0;
  WORD cmd = 0;
  bool found = false;
  {
    std::lock_guard<std::mutex> l(g_lock);
    Table* t = Get(hAccTable);
    if (!t) return 0;
    bool shift = Down(VK_SHIFT), control = Down(VK_CONTROL), alt = Down(VK_MENU);
    for (const ACCEL& a : t->entries) {
      if (a.fVirt & FVIRTKEY) {
        if (!keyDown || a.key != (WORD)lpMsg->wParam) continue;
        // Modifiers must match exactly: a Ctrl+S entry does not fire while Shift is also down.
        if (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != control ||
            ((a.fVirt & FALT) != 0) != alt)
          continue;
      } else {
        if (!chr || a.key != (WORD)lpMsg->wParam) continue;
        // Character entries check Alt alone, since Shift and Ctrl have already shaped the
        // character.
        if (((a.fVirt & FALT) != 0) != alt) continue;
      }
      cmd = a.cmd;
      found = true;
      break;
    }
  }
  if (!found) return 0;
  // Sent outside the lock, because the handler may destroy or create tables and g_lock is not
  // recursive. The 1 in the high word marks an accelerator as the source.
  SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
  return 1;
}

}  // extern "C"
