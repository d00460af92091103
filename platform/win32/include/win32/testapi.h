// Test-only controls of the window manager: the tick clock, the virtual
// display, the keyboard and mouse state and a text dump of the window tree.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "message.h"

// Tick clock. Real monotonic milliseconds by default. In manual mode it stands
// still until NyxTest_AdvanceClock moves it; Sleep then advances it instead of
// blocking, and timers and wait time-outs follow it.
void NyxTest_SetClockManual(BOOL manual);
void NyxTest_AdvanceClock(DWORD ms);

// Size of the virtual display (default 1280 x 1024); GetSystemMetrics and the
// desktop window follow it.
void NyxTest_SetDisplaySize(int cx, int cy);

// Keyboard state seen by GetKeyState, GetAsyncKeyState and GetKeyboardState.
// Pressing a key flips its toggle bit, as a real key does. Left/right shift,
// control and alt keys also set the generic VK_SHIFT/VK_CONTROL/VK_MENU.
void NyxTest_SetKeyDown(int vk, BOOL down);
void NyxTest_SetKeyToggled(int vk, BOOL toggled);
// All keys up and untoggled, cursor at (0, 0), no capture.
void NyxTest_ResetInput();

// Posts a mouse message as the input system would: moves the cursor to the
// screen point, picks the capture window or else the window under the point,
// converts to its client coordinates and adds the MK_ flags of the current
// key state. Returns the target window (null when there is none).
HWND NyxTest_PostMouse(UINT msg, int screenX, int screenY);
// Posts WM_KEYDOWN/WM_KEYUP (WM_SYSKEY* while alt is down) for vk to the focus
// window of the calling thread, or to its active window. Returns the target.
HWND NyxTest_PostKey(int vk, BOOL down);

// The window tree under root (all top-level windows when root is null), one
// window per line, children indented by two spaces:
//   Class "text" id=5 (x,y)-(x,y) client=WxH WS_CHILD|WS_BORDER visible
// Rectangles are in the parent's client coordinates. Handles are left out so
// dumps compare across runs.
std::string NyxTest_DumpWindows(HWND root);

// For a test's stretch: a runtime folder of its own ($NYX_RUNTIME_DIR, made
// under /tmp to stay short), so the windows it publishes, its shared memory
// and DDE meet no other test program's. The previous setting comes back and
// the folder goes when it ends; programs started meanwhile inherit it.
class NyxTestRuntimeFolder {
 public:
  NyxTestRuntimeFolder() {
    if (const char* old = getenv("NYX_RUNTIME_DIR")) m_old = old, m_hadOld = true;
    char folder[] = "/tmp/nyxrt-XXXXXX";
    if (mkdtemp(folder)) {
      m_folder = folder;
      setenv("NYX_RUNTIME_DIR", folder, 1);
    }
  }
  ~NyxTestRuntimeFolder() {
    if (m_hadOld) setenv("NYX_RUNTIME_DIR", m_old.c_str(), 1);
    else unsetenv("NYX_RUNTIME_DIR");
    std::error_code ec;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
  }
  NyxTestRuntimeFolder(const NyxTestRuntimeFolder&) = delete;
  NyxTestRuntimeFolder& operator=(const NyxTestRuntimeFolder&) = delete;
  bool ok() const { return !m_folder.empty(); }

 private:
  std::string m_folder, m_old;
  bool m_hadOld = false;
};
