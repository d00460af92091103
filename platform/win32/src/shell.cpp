// The notification area: icons kept per owner window and id while a task bar
// window exists.
#include <windows.h>
#include <win32/shellapi.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// The mutex guards both fields below, and each function here that reads or changes them takes it
// first.
struct Tray {
  std::mutex mutex;
  HWND taskbar = nullptr;
  std::vector<NyxTrayIcon> icons;
};

// Built at first use and not freed, so code that runs while the process is shutting down can still
// reach the mutex and the list.
Tray& TheTray() {
  static Tray* t = new Tray;  // lives as long as the process
  return *t;
}

constexpr char kTaskbarClass[] = "Shell_TrayWnd";

// Call with the mutex held and use the iterator only while it stays held: an add or delete on
// another thread would invalidate it.
std::vector<NyxTrayIcon>::iterator FindIcon(Tray& t, HWND owner, UINT id) {
  return std::find_if(t.icons.begin(), t.icons.end(),
                      [&](const NyxTrayIcon& i) { return i.owner == owner && i.id == id; });
}

// Copies just the fields whose flag is set, and icon.flags collects what has ever been supplied. A
// modify with NIF_TIP alone thus leaves the earlier callback and icon handle in place.
void Apply(NyxTrayIcon& icon, const NOTIFYICONDATAA& d) {
  if (d.uFlags & NIF_MESSAGE) icon.callbackMessage = d.uCallbackMessage;
  if (d.uFlags & NIF_ICON) icon.icon = d.hIcon;
  // The tip field may lack its terminator: read within it.
  if (d.uFlags & NIF_TIP) icon.tip.assign(d.szTip, strnlen(d.szTip, sizeof d.szTip));
  icon.flags |= d.uFlags & (NIF_MESSAGE | NIF_ICON | NIF_TIP);
}

}  // namespace

extern "C" BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data) {
  // The size is checked before any other field is read, since it tells which layout the caller
  // filled.
  if (!data || (data->cbSize != NOTIFYICONDATAA_V2_SIZE && data->cbSize != sizeof(NOTIFYICONDATAA))) return FALSE;
  Tray& t = TheTray();
  std::lock_guard<std::mutex> lock(t.mutex);
  if (!t.taskbar || !IsWindow(t.taskbar)) return FALSE;
  auto it = FindIcon(t, data->hWnd, data->uID);
  switch (message) {
    case NIM_ADD: {
      // An owner and id pair is unique: adding it again fails and leaves the existing icon
      // unchanged.
      if (it != t.icons.end()) return FALSE;
      NyxTrayIcon icon{data->hWnd, data->uID, 0, 0, nullptr, {}};
      Apply(icon, *data);
      t.icons.push_back(icon);
      return TRUE;
    }
    case NIM_MODIFY:
      if (it == t.icons.end()) return FALSE;
      Apply(*it, *data);
      return TRUE;
    case NIM_DELETE:
      if (it == t.icons.end()) return FALSE;
      t.icons.erase(it);
      return TRUE;
    default: return FALSE;
  }
}

// Idempotent: a second call with the bar present returns early. On removal the fields are cleared
// under the lock, but the window is destroyed after it is released, because DestroyWindow can run
// code that calls back into this file and the mutex is not recursive.
void NyxTest_SetTaskbar(BOOL present) {
  Tray& t = TheTray();
  HWND gone = nullptr;
  {
    std::lock_guard<std::mutex> lock(t.mutex);
    if (present && t.taskbar && IsWindow(t.taskbar)) return;
    if (!present) {
      gone = t.taskbar;
      t.taskbar = nullptr;
      t.icons.clear();
    }
  }
  if (gone) {
    DestroyWindow(gone);
    return;
  }
  if (!present) return;
  static std::once_flag registered;
  std::call_once(registered, [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = kTaskbarClass;
    RegisterClassA(&wc);
  });
  // The bar is created without the lock and published afterwards; until then Shell_NotifyIconA
  // keeps returning FALSE. A failed creation stores null, which counts as no task bar.
  HWND bar = CreateWindowExA(0, kTaskbarClass, "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  std::lock_guard<std::mutex> lock(t.mutex);
  t.taskbar = bar;
}

std::vector<NyxTrayIcon> NyxTest_GetTrayIcons() {
  Tray& t = TheTray();
  std::lock_guard<std::mutex> lock(t.mutex);
  return t.icons;
}

// The callback number is copied out under the lock and sent after its release, so the owner's
// procedure may call Shell_NotifyIconA itself. The icon id travels as wParam, the mouse message as
// lParam.
LRESULT NyxTest_SendTrayMouse(HWND owner, UINT id, UINT mouseMessage) {
  UINT callback = 0;
  {
    Tray& t = TheTray();
    std::lock_guard<std::mutex> lock(t.mutex);
    auto it = FindIcon(t, owner, id);
    if (it == t.icons.end() || !(it->flags & NIF_MESSAGE)) return 0;
    callback = it->callbackMessage;
  }
  return SendMessageA(owner, callback, id, mouseMessage);
}
