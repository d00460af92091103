// The notification area of the task bar: icons that other windows add with
// Shell_NotifyIcon, and the task bar window they need. Headless there is no
// task bar until a test puts one there (NyxTest_SetTaskbar); the icons it
// holds can be listed and "clicked" by sending their callback message.
#pragma once

#include "types.h"

#include <string>
#include <vector>

#define NIM_ADD 0x00000000
#define NIM_MODIFY 0x00000001
#define NIM_DELETE 0x00000002

#define NIF_MESSAGE 0x00000001
#define NIF_ICON 0x00000002
#define NIF_TIP 0x00000004

// The size word callers write for the form with a 128-character tip.
#define NOTIFYICONDATAA_V2_SIZE 488

// Handles are native here; the size word still names the form.
typedef struct _NOTIFYICONDATAA {
  DWORD cbSize;
  HWND hWnd;
  UINT uID;
  UINT uFlags;
  UINT uCallbackMessage;
  HICON hIcon;
  CHAR szTip[128];
  DWORD dwState;
  DWORD dwStateMask;
  CHAR szInfo[256];
  UINT uTimeout;
  CHAR szInfoTitle[64];
  DWORD dwInfoFlags;
} NOTIFYICONDATAA, *PNOTIFYICONDATAA;
typedef NOTIFYICONDATAA NOTIFYICONDATA;

extern "C" {
// NIM_ADD fails without a task bar or when the owner already has an icon of
// that id; NIM_MODIFY and NIM_DELETE fail for an icon that is not there.
BOOL Shell_NotifyIconA(DWORD message, PNOTIFYICONDATAA data);
}
#define Shell_NotifyIcon Shell_NotifyIconA

// ---- test controls ----
// Puts a task bar (a window of class "Shell_TrayWnd") on the display or
// takes it away with every icon it holds.
void NyxTest_SetTaskbar(BOOL present);
struct NyxTrayIcon {
  HWND owner;
  UINT id;
  UINT flags;
  UINT callbackMessage;
  HICON icon;
  std::string tip;
};
// The icons in the order they were added.
std::vector<NyxTrayIcon> NyxTest_GetTrayIcons();
// Sends the icon's callback message to its owner as the shell does for a
// mouse event over it (w = icon id, l = mouse message); the owner's answer,
// or 0 when there is no such icon or it has no callback.
LRESULT NyxTest_SendTrayMouse(HWND owner, UINT id, UINT mouseMessage);
