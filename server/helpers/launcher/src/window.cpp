// The launcher's hidden main window and its icon in the notification area
// with the Open and Exit menu.
#include <JQuorServerX.h>
#include <win32/process.h>

#include <cstring>

namespace {

constexpr const char* kClassName = "JQSXWnd";

LRESULT CALLBACK MainWndProc(HWND h, UINT msg, WPARAM w, LPARAM l) {
  auto* wnd = reinterpret_cast<CJQSXWnd*>(GetWindowLongPtrA(h, GWLP_USERDATA));
  return wnd ? wnd->WindowProc(msg, w, l) : DefWindowProcA(h, msg, w, l);
}

UINT TaskbarCreatedMessage() {
  static const UINT message = RegisterWindowMessageA("TaskbarCreated");
  return message;
}

}  // namespace

CTrayNotifyIcon::CTrayNotifyIcon(CJQSXWnd* owner) : m_owner(owner) { std::memset(&m_data, 0, sizeof m_data); }

CTrayNotifyIcon::~CTrayNotifyIcon() { Remove(); }

BOOL CTrayNotifyIcon::Add(const char* tip) {
  m_data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  m_data.hWnd = m_owner ? m_owner->m_hWnd : nullptr;
  m_data.uID = jqsx::kTrayId;
  m_data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
  m_data.uCallbackMessage = jqsx::kTrayMessage;
  m_data.hIcon = LoadIconA(nullptr, MAKEINTRESOURCEA(jqsx::kIconId));
  std::memset(m_data.szTip, 0, sizeof m_data.szTip);
  std::strncpy(m_data.szTip, tip, 63);
  m_added = Shell_NotifyIconA(NIM_ADD, &m_data) ? 1 : 0;
  return m_added;
}

void CTrayNotifyIcon::Remove() {
  if (!m_added) return;
  m_data.uFlags = 0;
  Shell_NotifyIconA(NIM_DELETE, &m_data);
  m_added = 0;
}

LRESULT CTrayNotifyIcon::OnTrayNotification(WPARAM id, LPARAM mouseMessage) {
  if (id != m_data.uID) return 0;
  // Menu 129: one popup with Open and Exit.
  HMENU menu = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenuA(popup, MF_STRING, jqsx::kCmdOpen, "&Open Sorvano Server");
  AppendMenuA(popup, MF_STRING, jqsx::kCmdExit, "E&xit Sorvano Server");
  AppendMenuA(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), "");
  HMENU sub = GetSubMenu(menu, 0);
  if (!sub) {
    DestroyMenu(menu);
    return 0;
  }
  HWND owner = m_owner ? m_owner->m_hWnd : nullptr;
  if (mouseMessage == WM_RBUTTONUP) {
    SetMenuDefaultItem(sub, 0, TRUE);
    SetForegroundWindow(owner);
    POINT at{};
    GetCursorPos(&at);
    TrackPopupMenu(sub, TPM_LEFTBUTTON, at.x, at.y, 0, owner, nullptr);
  } else if (mouseMessage == WM_LBUTTONDBLCLK) {
    SendMessageA(owner, WM_COMMAND, GetMenuItemID(sub, 0), 0);
  }
  DestroyMenu(menu);
  return 1;
}

CJQSXWnd::CJQSXWnd(CJQuorServerXApp* app) : m_app(app), m_tray(this) {}

CJQSXWnd::~CJQSXWnd() {
  if (m_hWnd) SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
}

BOOL CJQSXWnd::Create() {
  static const bool registered = [] {
    WNDCLASSA wc{};
    wc.lpfnWndProc = MainWndProc;
    wc.lpszClassName = kClassName;
    return RegisterClassA(&wc) != 0;
  }();
  (void)registered;
  TaskbarCreatedMessage();
  m_hWnd = CreateWindowExA(0, kClassName, jqsx::kWindowTitle, WS_CHILD, 0, 0, 20, 20, GetDesktopWindow(),
                           reinterpret_cast<HMENU>(102), nullptr, nullptr);
  if (!m_hWnd)
    m_hWnd = CreateWindowExA(0, kClassName, jqsx::kWindowTitle, WS_POPUP, 0, 0, 20, 20, nullptr, nullptr, nullptr,
                             nullptr);
  if (!m_hWnd) return FALSE;
  SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  HICON icon = LoadIconA(nullptr, MAKEINTRESOURCEA(jqsx::kIconId));
  SendMessageA(m_hWnd, WM_SETICON, 1, reinterpret_cast<LPARAM>(icon));
  SendMessageA(m_hWnd, WM_SETICON, 0, reinterpret_cast<LPARAM>(icon));
  ShowWindow(m_hWnd, SW_HIDE);
  return TRUE;
}

BOOL CJQSXWnd::AddTrayIcon() {
  if (!FindWindowA("Shell_TrayWnd", nullptr)) return FALSE;
  return m_tray.Add(m_app->m_serviceMode ? jqsx::kServiceTrayTip : jqsx::kTrayTip);
}

void CJQSXWnd::OnEndSession(BOOL) {
  if (!m_app->m_serviceMode) return;
  m_tray.Remove();
  KillTimer(m_hWnd, jqsx::kRetryTimer);
  SetTimer(m_hWnd, jqsx::kRetryTimer, jqsx::kRetryPeriod, nullptr);
  ShowWindow(m_hWnd, SW_HIDE);
}

LRESULT CJQSXWnd::WindowProc(UINT msg, WPARAM w, LPARAM l) {
  if (msg == TaskbarCreatedMessage()) {
    KillTimer(m_hWnd, jqsx::kRetryTimer);
    AddTrayIcon();
    return 0;
  }
  switch (msg) {
    case WM_COMMAND:
      if (LOWORD(w) == jqsx::kCmdOpen) {
        m_app->OnOpen();
        return 0;
      }
      if (LOWORD(w) == jqsx::kCmdExit) {
        m_app->OnExit();
        return 0;
      }
      break;
    case jqsx::kTrayMessage:
      return m_tray.OnTrayNotification(w, l);
    case WM_TIMER:
      if (w == jqsx::kRetryTimer && FindWindowA("Shell_TrayWnd", nullptr)) {
        KillTimer(m_hWnd, jqsx::kRetryTimer);
        AddTrayIcon();
        return 0;
      }
      break;
    case WM_ENDSESSION:
      OnEndSession(static_cast<BOOL>(w));
      break;
    default:
      break;
  }
  return DefWindowProcA(m_hWnd, msg, w, l);
}
