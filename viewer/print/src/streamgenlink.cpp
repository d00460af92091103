// Metafile-cache settings and the generator link.
#include <StreamGenLink.h>

namespace {
CString& SettingsFile() {
  static CString file;
  return file;
}
}  // namespace

void InitMetafileSettings(LPCSTR fullProfilePath) { SettingsFile() = fullProfilePath ? fullProfilePath : ""; }

CString GetMetafileSettingsFile() { return SettingsFile(); }

void CStreamGenLink::SetIniFile(LPCSTR fullProfilePath, HWND mainWindow) {
  m_strIniFile = fullProfilePath ? fullProfilePath : "";
  m_hMainWnd = mainWindow;
}

bool CStreamGenLink::IsWriteEnabled() const {
  if (m_strIniFile.IsEmpty()) return false;
  return ::GetPrivateProfileIntA("Metafiles", "WriteEnabled", 0, m_strIniFile) != 0 &&
         ::GetPrivateProfileIntA("Metafiles", "Enabled", 0, m_strIniFile) != 0;
}

BOOL CStreamGenLink::StartGenerator() { return FALSE; }

void CStreamGenLink::Shutdown() { m_bRunning = FALSE; }
