// String utilities.
#pragma once

#include <afxwin.h>

class AFX_EXT_CLASS CStringUtils {
 public:
  // Compares texts as people order them: runs of digits by their value, other
  // characters without regard to case; equal texts then by their bytes.
  // Negative, 0 or positive.
  static int AlphaNumericalStrCmp(LPCSTR s1, LPCSTR s2);
  static CString IntToString(int value);
  // The value with at most `digits` decimals, trailing zeros (and a bare
  // decimal point) dropped; "-0" becomes "0".
  static CString RealToString(double value, int digits = 6);
  // Cuts text at every occurrence of separator, in order; empty pieces stay.
  // The number of pieces (at least 1, also for an empty text).
  static int SplitString(LPCSTR text, LPCSTR separator, CStringArray& parts);
  // The string-table text of the id, else the default.
  static CString GetString(UINT id, LPCSTR defaultText = "");
  // A text of this library's own string table (the grid captions 52-54:
  // markup, layer, colour; 55 and 56: a layer shown and one hidden), else
  // the program's string-table text.
  static CString LoadStringA(UINT id);
};
