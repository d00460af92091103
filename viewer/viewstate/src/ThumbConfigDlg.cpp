// The thumbnail options dialog and its profile keys.
#include <ThumbConfigDlg.h>
#include <thumb.h>
#include <afxrescode.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace {

constexpr LPCSTR kSection = "Thumbnails";

void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "Thumbnail Options";
    d.cx = 300;
    d.cy = 220;
    d.items = {
        {"Button", "32 x 32", IDC_THUMB_SIZE32, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 8, 8, 130, 18},
        {"Button", "64 x 64", IDC_THUMB_SIZE64, BS_AUTORADIOBUTTON, 8, 30, 130, 18},
        {"Button", "128 x 128", IDC_THUMB_SIZE128, BS_AUTORADIOBUTTON, 8, 52, 130, 18},
        {"Button", "Custom", IDC_THUMB_SIZECUSTOM, BS_AUTORADIOBUTTON, 8, 74, 70, 18},
        {"Button", "No details", IDC_THUMB_DETAILS_NONE, WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 150, 8, 140, 18},
        {"Button", "Some details", IDC_THUMB_DETAILS_PARTIAL, BS_AUTORADIOBUTTON, 150, 30, 140, 18},
        {"Button", "All details", IDC_THUMB_DETAILS_FULL, BS_AUTORADIOBUTTON, 150, 52, 140, 18},
        {"Edit", "", IDC_THUMB_SIZE, WS_BORDER | WS_TABSTOP | WS_GROUP | ES_NUMBER, 82, 72, 56, 20},
        {"Static", "Spacing", 0xFFFF, SS_LEFT, 8, 110, 70, 18},
        {"Edit", "", IDC_THUMB_SPACING, WS_BORDER | WS_TABSTOP | ES_NUMBER, 82, 108, 56, 20},
        {"Button", "OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 120, 186, 80, 24},
        {"Button", "Cancel", IDCANCEL, WS_TABSTOP, 208, 186, 80, 24}};
    AfxRegisterDialogTemplate(IDD_THUMB_CONFIG, d);
  });
}

int ProfileNumber(LPCSTR key, LPCSTR fallback) {
  CWinApp* app = AfxGetApp();
  CString text = app ? app->GetProfileString(kSection, key, fallback) : CString(fallback);
  return std::atoi(text);
}

void WriteNumber(LPCSTR key, int value) {
  CString text;
  text.Format("%d", value);
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kSection, key, text);
}

}  // namespace

BEGIN_MESSAGE_MAP(CThumbConfigDlg, CDialog)
  ON_BN_CLICKED(IDC_THUMB_SIZE32, &CThumbConfigDlg::OnSize32)
  ON_BN_CLICKED(IDC_THUMB_SIZE64, &CThumbConfigDlg::OnSize64)
  ON_BN_CLICKED(IDC_THUMB_SIZE128, &CThumbConfigDlg::OnSize128)
  ON_BN_CLICKED(IDC_THUMB_SIZECUSTOM, &CThumbConfigDlg::OnSizeCustom)
  ON_EN_SETFOCUS(IDC_THUMB_SIZE, &CThumbConfigDlg::OnSizeFocus)
END_MESSAGE_MAP()

CThumbConfigDlg::CThumbConfigDlg(CWnd* parent) : CDialog(IDD_THUMB_CONFIG, parent) { RegisterTemplate(); }

void CThumbConfigDlg::LoadSettings() {
  m_nDetails = std::clamp(ProfileNumber("Details", "1"), 0, 2);
  m_nSpacing = std::clamp(ProfileNumber("Spacing", "10"), 2, 20);
  int size = ProfileNumber("ImageSize", "64");
  if (size < 32 || size > 200) size = 64;
  m_nSize = size;
  m_nSizeChoice = size == 32 ? 0 : size == 64 ? 1 : size == 128 ? 2 : 3;
}

void CThumbConfigDlg::SaveSettings() {
  WriteNumber("ImageSize", m_nSizeChoice < 3 ? 1 << (m_nSizeChoice + 5) : m_nSize);
  WriteNumber("Spacing", m_nSpacing);
  WriteNumber("Details", m_nDetails);
}

void CThumbConfigDlg::Apply(HWND thumb) const {
  int size = m_nSize, spacing = m_nSpacing;
  ::SendMessage(thumb, THUMB_CTLM_SETPROPERTY, THUMB_PROP_IMAGEWIDTH, reinterpret_cast<LPARAM>(&size));
  ::SendMessage(thumb, THUMB_CTLM_SETPROPERTY, THUMB_PROP_IMAGEHEIGHT, reinterpret_cast<LPARAM>(&size));
  ::SendMessage(thumb, THUMB_CTLM_SETPROPERTY, THUMB_PROP_DETAILS, m_nDetails + 1);
  ::SendMessage(thumb, THUMB_CTLM_SETPROPERTY, THUMB_PROP_VSPACING, reinterpret_cast<LPARAM>(&spacing));
  ::SendMessage(thumb, THUMB_CTLM_SETPROPERTY, THUMB_PROP_HSPACING, reinterpret_cast<LPARAM>(&spacing));
}

void CThumbConfigDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, IDC_THUMB_SIZE32, m_nSizeChoice);
  DDX_Radio(pDX, IDC_THUMB_DETAILS_NONE, m_nDetails);
  DDX_Text(pDX, IDC_THUMB_SIZE, m_nSize);
  DDV_MinMaxInt(pDX, m_nSize, 16, 200);
  DDX_Text(pDX, IDC_THUMB_SPACING, m_nSpacing);
  DDV_MinMaxInt(pDX, m_nSpacing, 2, 20);
}

void CThumbConfigDlg::PresetSize(int choice) {
  SetDlgItemText(IDC_THUMB_SIZE, choice == 0 ? "32" : choice == 1 ? "64" : "128");
  UpdateData(TRUE);
}

void CThumbConfigDlg::OnSizeCustom() {
  if (CWnd* edit = GetDlgItem(IDC_THUMB_SIZE)) edit->SetFocus();
}

void CThumbConfigDlg::OnSizeFocus() {
  CheckRadioButton(IDC_THUMB_SIZE32, IDC_THUMB_SIZECUSTOM, IDC_THUMB_SIZECUSTOM);
  m_nSizeChoice = 3;
}
