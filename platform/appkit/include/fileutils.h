// Whole-file writes that never leave a file half-written.
#pragma once

#include <afxwin.h>

#include <string>

class AFX_EXT_CLASS CFileUtils {
 public:
  // Writes text into a new file made exclusively beside path and renames
  // it over path. FALSE, with the file at path left as it was, when
  // anything cannot be written.
  static BOOL WriteFileReplacing(LPCSTR path, const std::string& text);
};
