// The icon of the viewer in the notification area of the task bar, its
// callback and its menu (menu resource of the icon's id: show, exit, about).
#pragma once

#include <afxwin.h>
#include <win32/shellapi.h>

class CTrayNotifyIcon : public CObject {
 public:
  CTrayNotifyIcon();
  ~CTrayNotifyIcon() override;

  // Adds the icon for the owner; the tip is cut to 127 bytes at a character
  // boundary. The shell's answer.
  bool Create(CWnd* owner, unsigned id, const char* tip, HICON icon, unsigned callbackMessage);
  void Remove();
  // The icon while the shell holds it; null otherwise.
  HICON GetIcon() const { return m_nAdded ? m_data.hIcon : nullptr; }
  // The callback: 0 for another icon or a menu that does not load, else 1.
  virtual int OnTrayNotification(unsigned id, unsigned mouseMessage);

  const NOTIFYICONDATAA& GetData() const { return m_data; }

 private:
  NOTIFYICONDATAA m_data;
  int m_nAdded = 0;
  CWnd* m_pOwner = nullptr;
};

