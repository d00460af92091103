// The About box of the Help menu and of the tray menu: the product's long
// name, version and copyright as the branding gives them.
#pragma once

#include <afxwin.h>

#define IDD_NYX_ABOUTBOX 100
#define IDC_ABOUT_PRODUCT 1001
#define IDC_ABOUT_VERSION 1002
#define IDC_ABOUT_COPYRIGHT 1003

class CNyxAboutDlg : public CDialog {
 public:
  // The three texts the box shows.
  CNyxAboutDlg(LPCSTR product, LPCSTR version, LPCSTR copyright, CWnd* parent = nullptr);
  BOOL OnInitDialog() override;

  CString m_strProduct, m_strVersion, m_strCopyright;
};
