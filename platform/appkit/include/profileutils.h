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
  // A colour stored as "red,green,blue" (0-255 each) or, as the viewer
  // control writes it, one decimal COLORREF value; the default when the key
  // is missing or neither form in range.
  static COLORREF GetProfileColor(LPCSTR section, LPCSTR key, COLORREF defaultValue);
  // The colour of a profile text in either form; false when it is neither.
  static bool ParseProfileColor(LPCSTR text, COLORREF& color);
  // Writes a colour in that form.
  static BOOL WriteProfileColor(LPCSTR section, LPCSTR key, COLORREF color);
  // Removes the key (the whole section when key is null).
  static BOOL DeleteProfileEntry(LPCSTR section, LPCSTR key);
  // A window placement stored as ten numbers: flags, show command, minimised
  // x y, maximised x y, normal left top right bottom. FALSE (placement
  // untouched) when the key is missing or malformed.
  static BOOL GetProfileWindowPlacement(LPCSTR section, LPCSTR key, WINDOWPLACEMENT* placement);
  static BOOL WriteProfileWindowPlacement(LPCSTR section, LPCSTR key, const WINDOWPLACEMENT* placement);
};
