// Reading option values from the profile within their ranges.
#include "options/CfgProfileValues.h"

#include <cerrno>
#include <cstdlib>

#include <profileutils.h>

namespace {
// The whole number of a stored text: optional blanks, a sign and digits,
// optional blanks; nothing else.
bool ParseWhole(const CString& text, long long& value) {
  const char* s = text;
  while (*s == ' ' || *s == '\t') ++s;
  if (!*s) return false;
  errno = 0;
  char* end = nullptr;
  value = std::strtoll(s, &end, 10);
  if (errno || end == s) return false;
  while (*end == ' ' || *end == '\t') ++end;
  return *end == '\0';
}
}  // namespace

bool NyxIsProfileIntSound(LPCSTR section, LPCSTR key, int lo, int hi) {
  long long v = 0;
  return ParseWhole(CProfileUtils::GetProfileStringA(section, key, ""), v) && v >= lo && v <= hi;
}

int NyxReadProfileInt(LPCSTR section, LPCSTR key, int defaultValue, int lo, int hi) {
  long long v = 0;
  if (!ParseWhole(CProfileUtils::GetProfileStringA(section, key, ""), v) || v < lo || v > hi) return defaultValue;
  return (int)v;
}
