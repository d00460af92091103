// Option values read from the profile: what a page shows when a stored value
// is missing, not a whole number or outside the range the option allows.
#pragma once

#include <afxwin.h>

// The stored whole number when it lies in [lo, hi]; otherwise (missing,
// empty, text that is not a whole number, out of range) the default.
int NyxReadProfileInt(LPCSTR section, LPCSTR key, int defaultValue, int lo, int hi);
// A switch stored as 0 or 1; anything else reads as the default.
inline int NyxReadProfileBool(LPCSTR section, LPCSTR key, int defaultValue) {
  return NyxReadProfileInt(section, key, defaultValue, 0, 1);
}
// Whether the key holds a value that NyxReadProfileInt would take.
bool NyxIsProfileIntSound(LPCSTR section, LPCSTR key, int lo, int hi);
