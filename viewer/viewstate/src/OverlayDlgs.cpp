// The overlay dialog over a view's overlay set.
#include <OverlayDlgs.h>
#include <Overlays.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Runs the dialog that lists the overlays of a view, shows the placement of the selected one and
// lets the user delete it or type numbers. The template is built in code and registered once per
// process, by the first constructor call, under the id the dialog is created from. The selected
// path ties the parts together: UpdateData(TRUE) puts it in m_strPath, and ShowPlacement looks the
// overlay up by it. ReadNumbers turns the edit texts into m_dX, m_dY and m_dFactor.
void RegisterOverlayTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc d;
    d.caption = "D_OVERLAYDLG_CAPTION";
    d.cx = 380;
    d.cy = 230;
    d.items = {
        {"ListBox", "", IDC_OVERLAY_LIST, WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 8, 8, 268, 90},
        {"Button", "D_OVERLAYDLG_DELETE", IDC_OVERLAY_DELETE, WS_TABSTOP, 284, 8, 88, 24},
        {"Button", "D_OVERLAYDLG_NUMERIC", IDC_OVERLAY_NUMERIC, WS_TABSTOP | BS_RADIOBUTTON, 8, 108, 180, 18},
        {"Button", "D_OVERLAYDLG_TWOLINES", IDC_OVERLAY_TWOLINES, WS_TABSTOP | BS_RADIOBUTTON, 8, 130, 180, 18},
        {"Button", "D_OVERLAYDLG_MOVE", IDC_OVERLAY_MOVE, WS_TABSTOP | BS_RADIOBUTTON, 8, 152, 180, 18},
        {"Static", "D_OVERLAYDLG_FACTOR", 0xFFFF, SS_LEFT, 196, 108, 60, 18},
        {"Edit", "", IDC_OVERLAY_FACTOR, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 260, 106, 112, 20},
        {"Static", "D_OVERLAYDLG_X", 0xFFFF, SS_LEFT, 196, 132, 60, 18},
        {"Edit", "", IDC_OVERLAY_X, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 260, 130, 112, 20},
        {"Static", "D_OVERLAYDLG_Y", 0xFFFF, SS_LEFT, 196, 156, 60, 18},
        {"Edit", "", IDC_OVERLAY_Y, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 260, 154, 112, 20},
        {"Button", "D_OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 196, 196, 84, 24},
        {"Button", "D_CANCEL", IDCANCEL, WS_TABSTOP, 288, 196, 84, 24}};
    AfxRegisterDialogTemplate(IDD_OVERLAY_MODIFY, d);
  });
}

// Reads up to the first character that does not fit, so trailing blanks do no harm, "12mm" gives
// 12 and text without a number gives 0.
double Number(const CString& text) { return std::strtod(text, nullptr); }

}  // namespace

BEGIN_MESSAGE_MAP(COverlayDlg, CDialog)
  ON_BN_CLICKED(IDC_OVERLAY_DELETE, &COverlayDlg::OnDelete)
  ON_BN_CLICKED(IDC_OVERLAY_NUMERIC, &COverlayDlg::OnNumeric)
  ON_BN_CLICKED(IDC_OVERLAY_TWOLINES, &COverlayDlg::OnTwoLines)
  ON_BN_CLICKED(IDC_OVERLAY_MOVE, &COverlayDlg::OnMove)
  ON_LBN_SELCHANGE(IDC_OVERLAY_LIST, &COverlayDlg::OnSelChange)
  ON_EN_KILLFOCUS(IDC_OVERLAY_X, &COverlayDlg::OnNumberDone)
  ON_EN_KILLFOCUS(IDC_OVERLAY_Y, &COverlayDlg::OnNumberDone)
  ON_EN_KILLFOCUS(IDC_OVERLAY_FACTOR, &COverlayDlg::OnNumberDone)
END_MESSAGE_MAP()

COverlayDlg::COverlayDlg(COverlays* overlays, CWnd* parent)
    : CDialog(IDD_OVERLAY_MODIFY, parent),
      m_nModification(overlays ? overlays->GetModifyMode() : IDC_OVERLAY_MOVE),
      m_pOverlays(overlays) {
  RegisterOverlayTemplate();
}

void COverlayDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_OVERLAY_FACTOR, m_strFactor);
  DDX_Text(pDX, IDC_OVERLAY_X, m_strX);
  DDX_Text(pDX, IDC_OVERLAY_Y, m_strY);
  DDX_LBString(pDX, IDC_OVERLAY_LIST, m_strPath);
}

BOOL COverlayDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_OVERLAY_MODIFY);
  CListBox* list = List();
  if (list && m_pOverlays)
    for (int i = 0; i < m_pOverlays->GetCount(); ++i) list->AddString(m_pOverlays->GetOverlay(i)->GetPath());
  // Without a list or overlays there is nothing to work on, so the dialog closes as cancelled.
  if (!list || list->GetCount() == 0) {
    EndDialog(IDCANCEL);
    return TRUE;
  }
  // Setting the selection in code sends no LBN_SELCHANGE, so ShowPlacement is called by hand
  // below, after the row it reads is selected.
  list->SetCurSel(0);
  SetModification(m_nModification);
  ShowPlacement();
  return TRUE;
}

void COverlayDlg::SetModification(int id) {
  m_nModification = id;
  // Buttons with BS_RADIOBUTTON do not check themselves, so the code sets all three.
  for (int radio : {IDC_OVERLAY_NUMERIC, IDC_OVERLAY_TWOLINES, IDC_OVERLAY_MOVE}) CheckDlgButton(radio, radio == id);
  CWnd* numeric = GetDlgItem(IDC_OVERLAY_NUMERIC);
  BOOL editable = id == IDC_OVERLAY_NUMERIC && numeric && numeric->IsWindowEnabled();
  for (int edit : {IDC_OVERLAY_FACTOR, IDC_OVERLAY_X, IDC_OVERLAY_Y})
    if (CWnd* w = GetDlgItem(edit)) w->EnableWindow(editable);
}

void COverlayDlg::ShowPlacement() {
  // Fetches the selected path; the edit texts that come along are overwritten once an overlay is
  // found.
  UpdateData(TRUE);
  COverlay* overlay = m_pOverlays ? m_pOverlays->FindByPath(m_strPath) : nullptr;
  if (!overlay) return;
  SetModification(m_nModification);
  double scale = 1, x = 0, y = 0, fourth = 0;
  overlay->GetPlacement(&scale, &x, &y, &fourth);
  // Ten decimals, left-aligned and padded to 20 characters: a scale of 1 shows as 1.0000000000 and
  // eight blanks.
  m_strFactor.Format("%-20.10lf", scale);
  m_strX.Format("%-20.10lf", x);
  m_strY.Format("%-20.10lf", y);
  UpdateData(FALSE);
}

void COverlayDlg::ReadNumbers() {
  UpdateData(TRUE);
  m_dX = Number(m_strX);
  m_dY = Number(m_strY);
  m_dFactor = Number(m_strFactor);
}

void COverlayDlg::DeleteSelected() {
  CListBox* list = List();
  int row = list ? list->GetCurSel() : LB_ERR;
  if (row == LB_ERR || !m_pOverlays) return;
  CString path;
  list->GetText(row, path);
  if (AfxMessageBox(CTranslationUtils::sTranslate("IDS_AU_ARE_YOU_SURE", "Are you sure?"), MB_YESNO) == IDNO) return;
  // The row goes only once the set has let the overlay go, so list and set stay in step.
  if (m_pOverlays->RemoveOverlay(path)) list->DeleteString(UINT(row));
}

void COverlayDlg::OnOK() {
  // CDialog::OnOK fetches the texts but not the doubles, and closes the dialog, so the numbers are
  // converted first.
  ReadNumbers();
  CDialog::OnOK();
}
