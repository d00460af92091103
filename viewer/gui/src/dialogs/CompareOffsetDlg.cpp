// The compare offset dialog: its template, the alignment shown and applied.
#include <ComControl.h>
#include <CompareOffsetDlg.h>
#include <afxrescode.h>
#include <uilang.h>

#include <cstdlib>
#include <mutex>

namespace {

// The buttons have ids of their own instead of IDOK and IDCANCEL, so their clicks are handled in
// OnCommand and do not arrive through OnOK or OnCancel.
enum : int { kOffsetX = 6207, kOffsetY = 6208, kScale = 6209, kApply = 6210, kOK = 6211, kCancel = 6212 };

void RegisterTemplate() {
  // The flag lasts for the whole process, so opening the dialog again does not register the texts
  // and the template a second time.
  static std::once_flag once;
  std::call_once(once, [] {
    const std::pair<const char*, const char*> texts[] = {
        {"D_COMPARE_OFFSET_CAPTION", "Offset of the Second Drawing"},
        {"D_COMPARE_OFFSET_X", "X offset:"},
        {"D_COMPARE_OFFSET_Y", "Y offset:"},
        {"D_COMPARE_OFFSET_SCALE", "Scale:"},
        {"D_COMPARE_OFFSET_APPLY", "Apply"},
        {"IDS_COMPARE_BAD_SCALE", "The scale must be greater than 0."}};
    CTranslationUtils::AddEnglishDefaults(texts);
    CDialogTemplateDesc d;
    d.caption = "D_COMPARE_OFFSET_CAPTION";
    d.cx = 260;
    d.cy = 150;
    const DWORD edit = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
    // The numbers are x, y, width and height. Rows are 26 apart (edits at 10, 36, 62), with labels
    // 2 lower to line up with the edit text. The last button ends at 175 + 75 = 250, the same
    // right edge as the edits (100 + 150), which leaves 10 of the width of 260.
    d.items = {{"Static", "D_COMPARE_OFFSET_X", -1, 0, 10, 12, 80, 18},
               {"Edit", "", kOffsetX, edit, 100, 10, 150, 20},
               {"Static", "D_COMPARE_OFFSET_Y", -1, 0, 10, 38, 80, 18},
               {"Edit", "", kOffsetY, edit, 100, 36, 150, 20},
               {"Static", "D_COMPARE_OFFSET_SCALE", -1, 0, 10, 64, 80, 18},
               {"Edit", "", kScale, edit, 100, 62, 150, 20},
               {"Button", "D_COMPARE_OFFSET_APPLY", kApply, WS_TABSTOP, 10, 110, 75, 24},
               {"Button", "IDOK", kOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 92, 110, 75, 24},
               {"Button", "IDCANCEL", kCancel, WS_TABSTOP, 175, 110, 75, 24}};
    AfxRegisterDialogTemplate(IDD_COMPARE_OFFSET, d);
  });
}

}  // namespace

// The comma expression runs RegisterTemplate before the CDialog constructor, so the template is
// known before the base class receives its id.
CNyxCompareOffsetDlg::CNyxCompareOffsetDlg(CComControl* control, CWnd* parent)
    : CDialog((RegisterTemplate(), IDD_COMPARE_OFFSET), parent), m_pControl(control) {}

BOOL CNyxCompareOffsetDlg::Create(CWnd* parent) { return CDialog::Create(IDD_COMPARE_OFFSET, parent); }

BOOL CNyxCompareOffsetDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_COMPARE_OFFSET);
  // Without a control the members keep the values they already have, and those are shown.
  if (m_pControl) m_pControl->GetAlignment(m_dOffsetX, m_dOffsetY, m_dScale);
  auto put = [&](int id, double v) {
    CString text;
    text.Format("%f", v);
    SetDlgItemText(id, text);
  };
  put(kScale, m_dScale);
  put(kOffsetY, m_dOffsetY);
  put(kOffsetX, m_dOffsetX);
  if (auto* x = static_cast<CEdit*>(GetDlgItem(kOffsetX))) {
    x->SetSel(0, -1);
    x->SetFocus();
  }
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first tab stop.
  return FALSE;
}

// Reads the three fields and hands them to the control, returning false if the scale is refused.
// Text that is not a number reads as 0, so an empty offset means 0 and an empty scale is refused.
bool CNyxCompareOffsetDlg::Apply() {
  auto read = [&](int id) {
    CString text;
    GetDlgItemText(id, text);
    return std::strtod(text, nullptr);
  };
  m_dOffsetX = read(kOffsetX);
  m_dOffsetY = read(kOffsetY);
  m_dScale = read(kScale);
  // Written as a negation so that NaN, for which each comparison is false, is refused along with
  // zero and negative values. The control has not been touched at this point.
  if (!(m_dScale > 0)) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_COMPARE_BAD_SCALE", "The scale must be greater than 0."),
                  MB_OK | MB_ICONEXCLAMATION);
    if (auto* scale = static_cast<CEdit*>(GetDlgItem(kScale))) {
      scale->SetSel(0, -1);
      scale->SetFocus();
    }
    return false;
  }
  if (m_pControl) {
    m_pControl->SetAlignment(m_dOffsetX, m_dOffsetY, m_dScale);
    m_pControl->ApplyAlignment();
  }
  return true;
}

BOOL CNyxCompareOffsetDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (HIWORD(wParam) == BN_CLICKED) switch (LOWORD(wParam)) {
      case kApply:
        Apply();
        return TRUE;
      case kOK:
        // A refused scale keeps the window open, with the scale field selected for correction.
        if (Apply()) DestroyWindow();
        return TRUE;
      case kCancel:
        DestroyWindow();
        return TRUE;
    }
  return CDialog::OnCommand(wParam, lParam);
}

// The dialog is modeless: Enter and Escape act as its own OK and Cancel.
void CNyxCompareOffsetDlg::OnOK() {
  if (Apply()) DestroyWindow();
}

// The base versions of OnOK and OnCancel call EndDialog, which only hides a modeless dialog;
// DestroyWindow really removes the window.
void CNyxCompareOffsetDlg::OnCancel() { DestroyWindow(); }
