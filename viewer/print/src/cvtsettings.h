// The stored conversion choices as the conversion dialog and the script's
// conversion both read them.
#pragma once

#include <afxwin.h>
#include <baseio.h>
#include <ctlbase/panmsgs.h>
#include <profileutils.h>

#include <cstdio>
#include <string>

namespace cvtsettings {

constexpr char kOutput[] = "Output Options";
constexpr char kExport[] = "Export Options";

inline CString GetString(LPCSTR section, LPCSTR key, LPCSTR def) {
  return CProfileUtils::GetProfileStringA(section, key, def);
}
inline int GetInt(LPCSTR section, LPCSTR key, int def) { return CProfileUtils::GetProfileIntA(section, key, def); }

// Two numbers of a stored size "<width>X<height>".
inline bool ReadSize(LPCSTR text, double& width, double& height) {
  return std::sscanf(text, "%lfX%lf", &width, &height) == 2;
}

// A scale factor of its percentage text ("150%" is 1.5).
inline double ScaleFromText(LPCSTR text) {
  std::string digits;
  for (const char* c = text; *c; ++c)
    if (*c != '%') digits += *c;
  return PAN_atof(digits.c_str()) / 100;
}

// The page an engine window shows, 1 without one.
inline int CurrentPage(HWND engine) {
  int32_t page = 1;
  if (engine && ::IsWindow(engine)) ::SendMessage(engine, PAN_CTLM_GETPAGE, 0, (LPARAM)&page);
  page &= 0xFFFF;
  return page >= 1 ? page : 1;
}

// The pages the stored choice "Pages" names in a document of `count` pages
// (0 all of them, 1 the stored range "FromPage".."ToPage" held within the
// document, otherwise the page on show); returns the choice.
inline int ReadPages(int defaultMode, int count, HWND engine, int& first, int& last) {
  int mode = GetInt(kOutput, "Pages", defaultMode);
  if (mode == 0) {
    first = 1, last = count;
  } else if (mode == 1) {
    first = GetInt(kOutput, "FromPage", 1), last = GetInt(kOutput, "ToPage", 1);
    if (last < 1 || last > count) last = count;
    if (first < 1) first = 1;
    if (first > last) first = last;
  } else {
    first = last = CurrentPage(engine);
  }
  return mode;
}

}  // namespace cvtsettings
