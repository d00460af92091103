// Profile utilities over the application object's profile functions.
#include <profileutils.h>

CString CProfileUtils::GetProfileStringA(LPCSTR section, LPCSTR key, LPCSTR defaultValue) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(section, key, defaultValue) : CString(defaultValue);
}

int CProfileUtils::GetProfileIntA(LPCSTR section, LPCSTR key, int defaultValue) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, defaultValue) : defaultValue;
}

BOOL CProfileUtils::WriteProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value) {
  CWinApp* app = AfxGetApp();
  return app ? app->WriteProfileString(section, key, value) : FALSE;
}

BOOL CProfileUtils::WriteProfileInt(LPCSTR section, LPCSTR key, int value) {
  CWinApp* app = AfxGetApp();
  return app ? app->WriteProfileInt(section, key, value) : FALSE;
}
