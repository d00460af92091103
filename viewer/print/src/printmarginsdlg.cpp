// The print margins page.
#include <PrintDC.h>
#include <PrintMarginsDlg.h>
#include <PrintPageUtils.h>
#include <PrintTemplates.h>
#include <profileutils.h>
#include <uilang.h>

namespace {
// Edits, checks and stores the four print margins together with their unit and the choice to
// ignore the printer's minimum. The members hold the margins in the chosen unit, so each change of
// unit has to convert them. With a printer DC set, limits come from a CPrintDC wrapped around it
// for the moment; without one, wide fixed limits apply. Settings are loaded when the page opens or
// when margins are first asked for, and are saved only after a load.
constexpr char kSection[] = "NyxPrintMargins";
constexpr int IDC_LEFT = 6122, IDC_TOP = 6124, IDC_RIGHT = 6123, IDC_BOTTOM = 6121, IDC_UNITS = 6163,
              IDC_IGNOREMIN = 6166, IDC_MINIMUM = 6167;
}  // namespace

CNyxMarginsDlg::CNyxMarginsDlg(CWnd*) : CPropertyPage(IDD) { NyxRegisterPrintTemplates(); }

// Maps the stored unit index; 0 and 1 must match the order in which OnInitDialog fills the combo
// box.
int CNyxMarginsDlg::DCUnit() const {
  switch (m_nMarginUnits) {
    case 1: return kDCUnitMM;
    case 2: return kDCUnitTwips;
  }
  return kDCUnitInches;
}

// Returns true when the margins already fit. ClampMargins applies the upper limits too and rounds,
// so a value with too many decimals also counts as changed. Needs a printer DC, since CPrintDC
// throws when it cannot attach.
bool CNyxMarginsDlg::EnforceMinimumMargins(double& left, double& top, double& right, double& bottom, bool write) {
  CPrintDC dc(m_hPrinterDC);
  // The callers pass the members themselves by reference, so clamping a copy keeps the old values
  // for the comparison.
  double m[4] = {left, top, right, bottom};
  dc.ClampMargins(m[0], m[1], m[2], m[3], DCUnit(), TRUE, FALSE);
  if (m[0] == left && m[1] == top && m[2] == right && m[3] == bottom) return true;
  if (write) {
    m_dLeft = m[0], m_dTop = m[1], m_dRight = m[2], m_dBottom = m[3];
    left = m[0], top = m[1], right = m[2], bottom = m[3];
  }
  return false;
}

void CNyxMarginsDlg::SetPrinterDC(HDC dc) {
  m_hPrinterDC = dc;
  if (!m_bIgnoreMin && dc) EnforceMinimumMargins(m_dLeft, m_dTop, m_dRight, m_dBottom, true);
}

void CNyxMarginsDlg::LoadSettings() {
  m_bLoaded = true;
  m_nMarginUnits = CProfileUtils::GetProfileIntA(kSection, "Units", 0);
  // The unit must be settled before the minimum is enforced below, because the limits are worked
  // out in that unit.
  if (m_nMarginUnits < 0 || m_nMarginUnits > 2) m_nMarginUnits = 0;
  m_bIgnoreMin = CProfileUtils::GetProfileIntA(kSection, "IgnoreMin", 0) ? 1 : 0;
  m_dLeft = NyxGetProfileReal(kSection, "Left", 0);
  m_dTop = NyxGetProfileReal(kSection, "Top", 0);
  m_dRight = NyxGetProfileReal(kSection, "Right", 0);
  m_dBottom = NyxGetProfileReal(kSection, "Bottom", 0);
  if (!m_bIgnoreMin && m_hPrinterDC) EnforceMinimumMargins(m_dLeft, m_dTop, m_dRight, m_dBottom, true);
}

void CNyxMarginsDlg::SaveSettings() {
  // Without this test, a page never loaded would overwrite the stored settings with its initial
  // values.
  if (!m_bLoaded) return;
  CProfileUtils::WriteProfileInt(kSection, "Units", m_nMarginUnits);
  CProfileUtils::WriteProfileInt(kSection, "IgnoreMin", m_bIgnoreMin ? 1 : 0);
  NyxWriteProfileReal(kSection, "Left", m_dLeft);
  NyxWriteProfileReal(kSection, "Top", m_dTop);
  NyxWriteProfileReal(kSection, "Right", m_dRight);
  NyxWriteProfileReal(kSection, "Bottom", m_dBottom);
}

void CNyxMarginsDlg::GetMargins(short& unitCode, double& left, double& top, double& right, double& bottom,
                                BOOL& ignoreMin) {
  // Lets callers get the stored margins even when the page was never shown.
  if (!m_bLoaded) LoadSettings();
  // Goes through the DC unit to reach the outside code: index 1 becomes kDCUnitMM and then 2.
  unitCode = (short)DCUnitsToPanUnits(DCUnit());
  left = m_dLeft, top = m_dTop, right = m_dRight, bottom = m_dBottom;
  ignoreMin = m_bIgnoreMin ? TRUE : FALSE;
}

BOOL CNyxMarginsDlg::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD, 2);
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
  units->ResetContent();
  units->AddString(CTranslationUtils::sTranslate("IDS_UNITINCH", "inch"));
  units->AddString(CTranslationUtils::sTranslate("IDS_UNITMM", "mm"));
  // The combo box must be filled by now, as UpdateData selects an entry in it.
  LoadSettings();
  UpdateData(FALSE);
  if (NyxAnyFeatureDisabled({"PrintMargins", "PrintSettings"})) DisableAllControls(this);
  return TRUE;
}

void CNyxMarginsDlg::DoDataExchange(CDataExchange* pDX) {
  CPropertyPage::DoDataExchange(pDX);
  DDX_CBIndex(pDX, IDC_UNITS, m_nMarginUnits);
  DDX_Check(pDX, IDC_IGNOREMIN, m_bIgnoreMin);
  // These limits stay in force without a printer. Ignoring the minimum lowers just the lower limit
  // to 0; the printer's maximum still applies.
  double lo[4] = {0, 0, 0, 0}, hi[4] = {1e9, 1e9, 1e9, 1e9};
  if (m_hPrinterDC) {
    CPrintDC pdc(m_hPrinterDC);
    // The unit and the check box are exchanged above, so the limits follow what the user has
    // chosen now.
    if (!m_bIgnoreMin) pdc.GetMinimumMargins(lo[0], lo[1], lo[2], lo[3], DCUnit(), TRUE);
    pdc.GetMaximumMargins(hi[0], hi[1], hi[2], hi[3], DCUnit(), TRUE);
  }
  struct {
    int id;
    double* value;
  } fields[] = {{IDC_LEFT, &m_dLeft}, {IDC_TOP, &m_dTop}, {IDC_RIGHT, &m_dRight}, {IDC_BOTTOM, &m_dBottom}};
  for (int i = 0; i < 4; ++i) {
    DDX_Text(pDX, fields[i].id, *fields[i].value);
    if (pDX->m_bSaveAndValidate) {
      // The limits are rounded, so the entry is rounded the same way first; otherwise one equal to
      // the limit at print precision could be refused.
      if (m_hPrinterDC) CPrintDC(m_hPrinterDC).RoundValues(fields[i].value, 1);
      DDV_MinMaxDouble(pDX, *fields[i].value, lo[i], hi[i]);
    }
  }
}

BOOL CNyxMarginsDlg::OnKillActive() {
  // A refused entry keeps this page active, so the user can correct it.
  if (!UpdateData(TRUE)) return FALSE;
  return CPropertyPage::OnKillActive();
}

void CNyxMarginsDlg::OnUnitsChange() {
  // Has to be read before m_nMarginUnits changes, since DCUnit depends on it. One inch switched to
  // millimetres becomes 25.4.
  int before = DCUnit();
  auto* units = static_cast<CComboBox*>(GetDlgItem(IDC_UNITS));
  m_nMarginUnits = units->GetCurSel() < 0 ? 0 : units->GetCurSel();
  // The margins keep their lengths in the new unit, with a printer or without.
  double m[4] = {m_dLeft, m_dTop, m_dRight, m_dBottom};
  // The count is 2 pairs here but 4 single values in the call without a printer.
  if (m_hPrinterDC) CPrintDC(m_hPrinterDC).ConvertUnits(m, 2, before, DCUnit(), TRUE);
  else ConvertLengthUnits(m, 4, before, DCUnit(), TRUE);
  m_dLeft = m[0], m_dTop = m[1], m_dRight = m[2], m_dBottom = m[3];
  if (m_hPrinterDC && !m_bIgnoreMin) EnforceMinimumMargins(m_dLeft, m_dTop, m_dRight, m_dBottom, true);
  UpdateData(FALSE);
}

void CNyxMarginsDlg::OnMinimum() {
  if (!m_hPrinterDC) return;
  CPrintDC(m_hPrinterDC).GetMinimumMargins(m_dLeft, m_dTop, m_dRight, m_dBottom, DCUnit(), TRUE);
  UpdateData(FALSE);
}

BOOL CNyxMarginsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_UNITS && HIWORD(wParam) == CBN_SELCHANGE) {
    OnUnitsChange();
    return TRUE;
  }
  if (LOWORD(wParam) == IDC_MINIMUM && HIWORD(wParam) == BN_CLICKED) {
    OnMinimum();
    return TRUE;
  }
  if (LOWORD(wParam) == IDC_IGNOREMIN && HIWORD(wParam) == BN_CLICKED) {
    // Stored at once because OnUnitsChange reads the member without fetching the controls first.
    // The message still goes on to the base class.
    m_bIgnoreMin = static_cast<CButton*>(GetDlgItem(IDC_IGNOREMIN))->GetCheck() ? 1 : 0;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}
