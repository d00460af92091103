// A report list control whose columns come from one headings text
// ("Name,width;Name,width;"), filled row by row, that writes its headings
// and rows to a comma-separated file.
#pragma once

#include <afxcmn.h>

#include <string>
#include <vector>

class AFX_EXT_CLASS CPanListCtrl : public CListCtrl {
 public:
  // Replaces the columns by those of the headings text; FALSE when it names none.
  BOOL SetHeadings(LPCSTR headings);
  // Removes every row and column.
  void ResetListCtrl();
  // Appends a row of cells (missing cells stay empty); its index.
  int AddItem(const std::vector<std::string>& cells);
  int GetColumnCountEx() const { return int(m_headings.size()); }
  std::string GetHeadingText(int column) const;
  // Writes the headings and the rows (export type 0: comma-separated, cells
  // quoted by RFC 4180 where they hold a comma, quote or line break) to a
  // file beside path, renamed over it at the end. FALSE, with the file at
  // path left as it was, when anything cannot be written.
  BOOL Export(LPCSTR path, int type, int flag);
  // A caller's option; the list keeps it.
  int m_nOption = 0;

  // One cell as a CSV field.
  static std::string QuoteCsv(const std::string& cell);

 private:
  std::vector<std::string> m_headings;
};
