// String utilities.
#include <stringutils.h>

#include <cctype>
#include <cstring>

int CStringUtils::AlphaNumericalStrCmp(LPCSTR s1, LPCSTR s2) {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(s1 ? s1 : "");
  const unsigned char* b = reinterpret_cast<const unsigned char*>(s2 ? s2 : "");
  while (*a && *b) {
    if (isdigit(*a) && isdigit(*b)) {
      // Digit runs: by value, that is by length without leading zeros, then digit by digit.
      while (*a == '0') ++a;
      while (*b == '0') ++b;
      const unsigned char *ea = a, *eb = b;
      while (isdigit(*ea)) ++ea;
      while (isdigit(*eb)) ++eb;
      if (ea - a != eb - b) return ea - a < eb - b ? -1 : 1;
      for (; a < ea; ++a, ++b)
        if (*a != *b) return *a < *b ? -1 : 1;
      continue;
    }
    int ca = tolower(*a), cb = tolower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    ++a;
    ++b;
  }
  if (*a || *b) return *a ? 1 : -1;
  int r = strcmp(s1 ? s1 : "", s2 ? s2 : "");
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}
