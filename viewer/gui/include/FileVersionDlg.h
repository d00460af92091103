// The file versions dialog: version and build date of the program and its
// libraries, exportable as text. The viewer's Help menu and the viewer
// control show it.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#define IDD_ABOUT_VERSIONS 174
#define IDC_VERSIONS_LIST 3064
#define IDC_VERSIONS_EXPORT 3065

class CFileVersionDlg : public CDialog {
 public:
  // withProgram: the program file heads the list (the control lists only
  // the libraries).
  explicit CFileVersionDlg(CWnd* parent = nullptr, BOOL withProgram = TRUE);
  BOOL OnInitDialog() override;
  afx_msg void OnExport();
  // The files asked about: the program (when asked for) and its libraries
  // in the library folder (those that exist; patterns as they stand), then
  // the profile's [Version] ExtraLibraries.
  static CStringArray* BuildFileList(CStringArray& files, BOOL withProgram = TRUE);
  // Writes the rows as "name version date" lines, beside path and renamed
  // over it; false, with a file at path left as it was, when it cannot be
  // written whole.
  BOOL ExportTo(LPCSTR path);

  CListCtrl m_list;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  BOOL m_bWithProgram;
};
