// The 3D viewpoint dialog of the main view.
#include <ViewPointDlg.h>
#include <afxrescode.h>
#include <uilang.h>

#include <mutex>

namespace {
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "IDS_3DVIEWPOINT_TITLE";
    d.cx = 330;
    d.cy = 170;
    const char* rows[3] = {"IDS_3DVIEWPOINT_EYE", "IDS_3DVIEWPOINT_TARGET", "IDS_3DVIEWPOINT_UP"};
    for (int r = 0; r < 3; ++r) {
      d.items.push_back({"Static", rows[r], -1, 0, 10, 12 + 30 * r, 80, 16});
      for (int c = 0; c < 3; ++c)
        d.items.push_back({"Edit", "", IDC_VIEW_POINT3D_FIRST + 3 * r + c, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                           95 + 78 * c, 10 + 30 * r, 70, 20});
    }
    d.items.push_back({"Button", "IDOK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 160, 130, 75, 24});
    d.items.push_back({"Button", "IDCANCEL", IDCANCEL, WS_TABSTOP, 245, 130, 75, 24});
    AfxRegisterDialogTemplate(IDD_VIEW_POINT3D, d);
  });
}
}  // namespace

CViewPointDlg::CViewPointDlg(const tagPAN_Point& eye, const tagPAN_Point& target, const tagPAN_Point& up,
                             CWnd* parent)
    : CDialog((RegisterTemplate(), IDD_VIEW_POINT3D), parent),
      m_values{eye.x, eye.y, eye.z, target.x, target.y, target.z, up.x, up.y, up.z} {}

void CViewPointDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  for (int i = 0; i < 9; ++i) DDX_Text(pDX, IDC_VIEW_POINT3D_FIRST + i, m_values[i]);
}

BOOL CViewPointDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_VIEW_POINT3D);
  return TRUE;
}
