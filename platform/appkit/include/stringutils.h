// String utilities.
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CStringUtils {
 public:
  // Compares texts as people order them: runs of digits by their value, other
  // characters without regard to case; equal texts then by their bytes.
  // Negative, 0 or positive.
  static int AlphaNumericalStrCmp(LPCSTR s1, LPCSTR s2);
};
