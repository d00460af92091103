/*
 * Asks for a password in a dialog whose template is described in code and registered once, before
 * the base constructor needs it; dialog data exchange moves the masked entry into m_strPassword.
 */
#include <PasswordDlg.h>
#include <afxrescode.h>
#include <uilang.h>

#include <mutex>

namespace {
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "IDS_PASSWORD_TITLE";
    d.cx = 260;
    d.cy = 110;
    d.items = {{"Static", "IDS_PASSWORD_PROMPT", -1, 0, 10, 10, 240, 16},
               {"Edit", "", IDC_PASSWORD_EDIT, WS_BORDER | WS_TABSTOP | ES_PASSWORD | ES_AUTOHSCROLL, 10, 30, 240, 20},
               {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 70, 75, 24},
               {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 175, 70, 75, 24}};
    AfxRegisterDialogTemplate(IDD_PASSWORD, d);
  });
}
}  // namespace

CPasswordDlg::CPasswordDlg(CWnd* parent) : CDialog((RegisterTemplate(), IDD_PASSWORD), parent) {}

void CPasswordDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_PASSWORD_EDIT, m_strPassword);
}

BOOL CPasswordDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_PASSWORD);
  if (CWnd* edit = GetDlgItem(IDC_PASSWORD_EDIT)) edit->SetFocus();
  // FALSE keeps the focus just given to the edit; TRUE would let the dialog manager set it to its
  // own choice.
  return FALSE;
}
