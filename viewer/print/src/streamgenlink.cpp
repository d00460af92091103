// Metafile-cache settings and the generator link.
#include <StreamGenLink.h>

namespace {
CString& SettingsFile() {
  static CString file;
  return file;
}
BOOL g_pdfWriteEnabled = FALSE;
}  // namespace

void InitMetafileSettings(LPCSTR fullProfilePath) {
  SettingsFile() = fullProfilePath ? fullProfilePath : "";
  g_pdfWriteEnabled = !SettingsFile().IsEmpty() &&
                      ::GetPrivateProfileIntA("Metafiles", "WriteEnabledPDF", 0, SettingsFile()) != 0;
}

BOOL IsPdfMetafileWriteEnabled() { return g_pdfWriteEnabled; }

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

int CStreamGenLink::RequestMetafile(LPCSTR documentPath) {
  if (!documentPath || !*documentPath || !IsWriteEnabled()) return 0;
  m_requested.Add(documentPath);
  return 1;
}
