// The add-viewpoint dialog: one edit for the name of a new user view; OK
// gives its text.
#pragma once

#include <afxwin.h>

#define IDD_VIEW_ADD 2134
#define IDC_VIEW_ADD_NAME 6031

class CViewAddDlg : public CDialog {
 public:
  explicit CViewAddDlg(CWnd* parent = nullptr);
  CString m_strName;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
