// File-type and print registration: GoRegister lets the user choose which
// file extensions the shell opens with the viewer's document type, and
// writes those associations and the type's print verb.
#pragma once

#include <afxdlgs.h>

#include <vector>

// Parent window, profile for the import drivers, ProgID, sheet caption,
// handler description, program path (null: read from the registry),
// handler class id in braces, handler file name (in the program's folder).
extern "C" void GoRegister(HWND hParent, LPCSTR profile, LPCSTR progId, LPCSTR caption, LPCSTR handlerDescription,
                           LPCSTR programPath, LPCSTR handlerClassId, LPCSTR handlerFile);

namespace regmodule {

// One extension of the association page.
struct AssocEntry {
  char name[261];       // with its leading dot
  int32_t registered;   // associated with the ProgID when the run started
  int32_t selected;     // chosen on the page
};
constexpr int kMaxEntries = 1024;
constexpr UINT kPageTemplate = 60103, kConfirmTemplate = 60104;

// The association page: the candidate extensions in a sorted multiple-choice
// list; the table follows the list's order after the first display.
class CFPPage : public CPropertyPage {
 public:
  CFPPage();
  AssocEntry m_entries[kMaxEntries];
  int m_nCount = 0;
  int m_nSelected = 0;
  CListBox* m_pList = nullptr;
  int m_bReady = 0;
  // Appends an extension unless the table holds it (ignoring case); false
  // when it was there or the table is full.
  bool Add(LPCSTR name, int registered);

  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 protected:
  void Restore();
  CListBox m_list;
};

// The list of extensions about to change, for the user's confirmation.
class CConfirmDlg : public CDialog {
 public:
  CConfirmDlg(CWnd* pParent = nullptr);
  CStringList m_texts;
  BOOL OnInitDialog() override;
  // Adds the name of every entry whose two flags differ; true when it added
  // one (nothing for no table or a count of 0 or less).
  bool FillFrom(const AssocEntry* entries, int count);

 protected:
  CListBox m_list;
};

// Registers the library's templates and English texts (once).
void RegisterResources();

}  // namespace regmodule
