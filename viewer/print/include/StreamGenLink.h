// The viewer's link to the streaming-metafile generator and the cache
// settings. So far the link reads whether writing is enabled; starting the
// generator and queueing files come with the metafile cache.
#pragma once

#include <afxwin.h>

// Remembers the INI file of the metafile-cache settings.
void InitMetafileSettings(LPCSTR fullProfilePath);
CString GetMetafileSettingsFile();
// [Metafiles] WriteEnabledPDF, read by InitMetafileSettings.
BOOL IsPdfMetafileWriteEnabled();

class CStreamGenLink {
 public:
  CStreamGenLink() = default;
  void SetIniFile(LPCSTR fullProfilePath, HWND mainWindow);
  // [Metafiles] WriteEnabled and Enabled are both set.
  bool IsWriteEnabled() const;
  // FALSE: the generator program is not part of this build yet.
  BOOL StartGenerator();
  void Shutdown();
  BOOL IsRunning() const { return m_bRunning; }
  // Asks for a metafile of the document when writing is enabled; 1 when
  // the request was taken. Requests wait here until the generator runs.
  int RequestMetafile(LPCSTR documentPath);
  const CStringArray& GetRequestedFiles() const { return m_requested; }

 private:
  CString m_strIniFile;
  HWND m_hMainWnd = nullptr;
  BOOL m_bRunning = FALSE;
  CStringArray m_requested;
};
