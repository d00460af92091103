// The field codes of printed headers, footers and the printed watermark:
// "%p", "%n", the date and time, the file's path parts, "%X<attribute>" of
// a document-management library, "%Env<variable>" and "%F", the document's
// own header or footer.
#pragma once

#include <afxwin.h>

#include <ctime>

// The numbers a sheet's texts show: document pages n, current page p,
// sheets of the page N and the sheet within the page P (from 1).
struct NyxPrintPageNumbers {
  int pages = 1;
  int page = 1;
  int sheets = 1;
  int sheet = 1;
};

// Where the document's fields come from.
class INyxPrintFieldSource {
 public:
  virtual ~INyxPrintFieldSource() = default;
  // The full path of the document's file.
  virtual CString GetFilePath() = 0;
  // The path the document came from (a document-management library's
  // own path for its documents).
  virtual CString GetSourcePath() { return GetFilePath(); }
  // The file name with its extension.
  virtual CString GetFileName();
  // Restricted mode: %f gives only the file name, %d and %v are empty.
  virtual bool IsRestricted() { return false; }
  // The document-management library's attribute; empty for local files.
  virtual CString GetDMSAttribute(LPCSTR name) {
    (void)name;
    return CString();
  }
  // The text of the document's own header (slots 0-2) or footer (3-5) as
  // the document holds it; empty when the document has none.
  virtual CString GetFileHeaderFooter(int slot) {
    (void)slot;
    return CString();
  }
};

// The expanded text of one header, footer or watermark text. slot is the
// text's place (0-2 header left, centre, right; 3-5 footer; 6 the
// watermark), used by %F; now is the time the date fields show.
CString NyxExpandHeaderFooterText(LPCSTR text, int slot, const NyxPrintPageNumbers& numbers,
                                  INyxPrintFieldSource& source, std::time_t now, UINT codePage = CP_ACP);
// The text of one field code c.
CString NyxExpandHeaderFooterField(char c, int slot, const NyxPrintPageNumbers& numbers, INyxPrintFieldSource& source,
                                   std::time_t now);
// The number of lines of a text (its line ends counted; 0 for an empty one).
int CountTextLines(LPCSTR text);
