// Colours, deletions and window placements in the application's profile.
#include <profileutils.h>

#include <cstdio>

bool CProfileUtils::ParseProfileColor(LPCSTR text, COLORREF& color) {
  if (!text) return false;
  int r, g, b;
  char extra;
  if (sscanf(text, "%d ,%d ,%d %c", &r, &g, &b, &extra) == 3) {
    if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return false;
    color = RGB(r, g, b);
    return true;
  }
  long value;
  if (sscanf(text, "%ld %c", &value, &extra) != 1 || value < 0 || value > 0xFFFFFF) return false;
  color = COLORREF(value);
  return true;
}

COLORREF CProfileUtils::GetProfileColor(LPCSTR section, LPCSTR key, COLORREF defaultValue) {
  COLORREF color = defaultValue;
  return ParseProfileColor(GetProfileStringA(section, key, ""), color) ? color : defaultValue;
}

BOOL CProfileUtils::DeleteProfileEntry(LPCSTR section, LPCSTR key) {
  CWinApp* app = AfxGetApp();
  return app ? app->WriteProfileString(section, key, nullptr) : FALSE;
}

BOOL CProfileUtils::GetProfileWindowPlacement(LPCSTR section, LPCSTR key, WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  CString text = GetProfileStringA(section, key, "");
  int v[10];
  char extra;
  if (sscanf(text, "%d %d %d %d %d %d %d %d %d %d %c", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8],
             &v[9], &extra) != 10)
    return FALSE;
  placement->length = sizeof(WINDOWPLACEMENT);
  placement->flags = (UINT)v[0];
  placement->showCmd = (UINT)v[1];
  placement->ptMinPosition = POINT{v[2], v[3]};
  placement->ptMaxPosition = POINT{v[4], v[5]};
  placement->rcNormalPosition = RECT{v[6], v[7], v[8], v[9]};
  return TRUE;
}

BOOL CProfileUtils::WriteProfileWindowPlacement(LPCSTR section, LPCSTR key, const WINDOWPLACEMENT* placement) {
  if (!placement) return FALSE;
  CString text;
  const RECT& r = placement->rcNormalPosition;
  text.Format("%d %d %d %d %d %d %d %d %d %d", (int)placement->flags, (int)placement->showCmd,
              (int)placement->ptMinPosition.x, (int)placement->ptMinPosition.y, (int)placement->ptMaxPosition.x,
              (int)placement->ptMaxPosition.y, (int)r.left, (int)r.top, (int)r.right, (int)r.bottom);
  return WriteProfileStringA(section, key, text);
}

BOOL CProfileUtils::WriteProfileColor(LPCSTR section, LPCSTR key, COLORREF color) {
  char text[32];
  snprintf(text, sizeof text, "%d,%d,%d", GetRValue(color), GetGValue(color), GetBValue(color));
  return WriteProfileStringA(section, key, text);
}
