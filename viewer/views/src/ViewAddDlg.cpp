// The add-viewpoint dialog of the user views.
#include <ViewAddDlg.h>
#include <afxrescode.h>
#include <uilang.h>

#include <mutex>

namespace {
// Asks for the name of a new view in a dialog whose template is built in code. The constructor
// registers the template, once per process, before CDialog receives its number, and DoDataExchange
// moves the name between the edit field and m_strName.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "IDS_3DVIEW_ADDVIEW_TITLE";
    d.cx = 260;
    d.cy = 110;
    d.items = {{"Static", "IDS_3DVIEW_ADDVIEW_PROMPT", -1, 0, 10, 10, 240, 16},
               {"Edit", "", IDC_VIEW_ADD_NAME, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 10, 30, 240, 20},
               {"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 90, 70, 75, 24},
               {"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 175, 70, 75, 24}};
    AfxRegisterDialogTemplate(IDD_VIEW_ADD, d);
  });
}
}  // namespace

// The comma expression registers the template before the base class is constructed with its
// number.
CViewAddDlg::CViewAddDlg(CWnd* parent) : CDialog((RegisterTemplate(), IDD_VIEW_ADD), parent) {}

void CViewAddDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_VIEW_ADD_NAME, m_strName);
}

BOOL CViewAddDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VIEW_ADD);
  if (CWnd* edit = GetDlgItem(IDC_VIEW_ADD_NAME)) edit->SetFocus();
  // FALSE tells the framework to keep the focus set above.
  return FALSE;
}
