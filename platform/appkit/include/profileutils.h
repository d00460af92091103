// Profile utilities: settings in the application's profile (the INI file or
// registry key of the application object).
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CProfileUtils {
 public:
  // The defaults come back when there is no application object.
  static CString GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue);
  static int GetProfileIntA(LPCSTR section, LPCSTR key, int defaultValue);
  static BOOL WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value);
  static BOOL WriteProfileInt(LPCSTR section, LPCSTR key, int value);
};
