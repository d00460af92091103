// The document password prompt: one password-style edit; OK gives its text.
#pragma once

#include <afxwin.h>

#define IDD_PASSWORD 2007
#define IDC_PASSWORD_EDIT 6012

class CPasswordDlg : public CDialog {
 public:
  explicit CPasswordDlg(CWnd* parent = nullptr);
  CString m_strPassword;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;
};
