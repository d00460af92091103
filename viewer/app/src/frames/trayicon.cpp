// The tray icon: added for the main frame, its right-button menu and its
// double click.
#include <IPanApp.h>
#include <NyxTrayIcon.h>
#include <uilang.h>
#include <utf8text.h>

#include <cstring>

CTrayNotifyIcon::CTrayNotifyIcon() { memset(&m_data, 0, sizeof m_data); }

CTrayNotifyIcon::~CTrayNotifyIcon() { Remove(); }

bool CTrayNotifyIcon::Create(CWnd* owner, unsigned id, const char* tip, HICON icon, unsigned callbackMessage) {
  m_pOwner = owner;
  m_data.cbSize = NOTIFYICONDATAA_V2_SIZE;
  m_data.hWnd = owner ? owner->GetSafeHwnd() : nullptr;
  m_data.hIcon = icon;
  m_data.uID = id;
  m_data.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
  m_data.uCallbackMessage = callbackMessage;
  memset(m_data.szTip, 0, sizeof m_data.szTip);
  size_t n = Utf8PrefixLength(tip, sizeof m_data.szTip - 1);
  if (n) memcpy(m_data.szTip, tip, n);
  m_nAdded = ::Shell_NotifyIconA(NIM_ADD, &m_data) ? 1 : 0;
  return m_nAdded != 0;
}

void CTrayNotifyIcon::Remove() {
  if (!m_nAdded) return;
  m_data.uFlags = 0;
  ::Shell_NotifyIconA(NIM_DELETE, &m_data);
  m_nAdded = 0;
}

int CTrayNotifyIcon::OnTrayNotification(unsigned id, unsigned mouseMessage) {
  if (id != m_data.uID) return 0;
  CMenu menu;
  if (!menu.LoadMenu(m_data.uID)) return 0;
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) {
    menu.DestroyMenu();
    return 0;
  }
  CTranslationUtils::TranslateMenu(popup);
  if (mouseMessage == WM_RBUTTONUP) {
    popup->SetDefaultItem(0, TRUE);
    if (m_pOwner && m_pOwner->GetSafeHwnd()) ::SetForegroundWindow(m_pOwner->GetSafeHwnd());
    POINT at{};
    ::GetCursorPos(&at);
    if (IPanApp* app = GetPanApp()) app->TrackPopupMenu(popup->GetSafeHmenu(), at.x, at.y, m_pOwner);
  } else if (mouseMessage == WM_LBUTTONDBLCLK) {
    if (m_pOwner && m_pOwner->GetSafeHwnd()) m_pOwner->SendMessage(WM_COMMAND, popup->GetMenuItemID(0), 0);
  }
  menu.DestroyMenu();
  return 1;
}
