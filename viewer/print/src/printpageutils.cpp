// Helpers of the print option pages.
#include <IPanApp.h>
#include <PrintPageUtils.h>
#include <profileutils.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

// Stores real numbers as profile text, reads them back strictly, disables the controls of a page
// and asks the application about disabled features. When reading, blanks around the number are
// skipped and anything else refuses the text: "2.5 " gives 2.5, while "2.5x", an empty text or an
// overflow gives the default.
double NyxGetProfileReal(LPCSTR section, LPCSTR key, double defaultValue) {
  CString text = CProfileUtils::GetProfileStringA(section, key, "");
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return defaultValue;
  errno = 0;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (errno || end == s || !std::isfinite(v)) return defaultValue;
  while (*end == ' ' || *end == '\t') ++end;
  return *end ? defaultValue : v;
}

BOOL NyxWriteProfileReal(LPCSTR section, LPCSTR key, double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.10g", value);
  return CProfileUtils::WriteProfileStringA(section, key, text);
}

void DisableAllControls(CWnd* page) {
  if (!page || !page->GetSafeHwnd()) return;
  // GW_CHILD and GW_HWNDNEXT walk the direct children; the page window itself stays enabled.
  for (HWND child = ::GetWindow(page->GetSafeHwnd(), GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::EnableWindow(child, FALSE);
}

bool NyxAnyFeatureDisabled(std::initializer_list<LPCSTR> features) {
  IPanApp* app = GetPanApp();
  if (!app) return false;
  for (LPCSTR f : features)
    if (app->IsFeatureDisabled(f)) return true;
  return false;
}
