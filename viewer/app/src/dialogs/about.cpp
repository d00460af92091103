// The About box: the product's long name, version and copyright.
#include <NyxAboutDlg.h>
#include <afxrescode.h>
#include <uilang.h>

#include <mutex>

namespace {

void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "AFX_IDS_APP_TITLE";
    d.cx = 300;
    d.cy = 130;
    d.items = {{"Static", "", IDC_ABOUT_PRODUCT, SS_LEFT, 12, 12, 276, 18},
               {"Static", "", IDC_ABOUT_VERSION, SS_LEFT, 12, 36, 276, 18},
               {"Static", "", IDC_ABOUT_COPYRIGHT, SS_LEFT, 12, 60, 276, 18},
               {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 212, 94, 76, 24}};
    AfxRegisterDialogTemplate(IDD_NYX_ABOUTBOX, d);
  });
}

}  // namespace

CNyxAboutDlg::CNyxAboutDlg(LPCSTR product, LPCSTR version, LPCSTR copyright, CWnd* parent)
    : CDialog(IDD_NYX_ABOUTBOX, parent), m_strProduct(product), m_strVersion(version), m_strCopyright(copyright) {
  RegisterTemplate();
}

BOOL CNyxAboutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_NYX_ABOUTBOX, 0);
  SetDlgItemText(IDC_ABOUT_PRODUCT, m_strProduct);
  SetDlgItemText(IDC_ABOUT_VERSION, m_strVersion);
  SetDlgItemText(IDC_ABOUT_COPYRIGHT, m_strCopyright);
  return TRUE;
}
