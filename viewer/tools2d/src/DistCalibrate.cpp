// The calibration dialog: its template, the two modes kept consistent when
// the user switches between them, unit changes and the implied factor.
#include "DistCalibrate.h"

#include <cmath>

#include <afxrescode.h>
#include <uilang.h>
#include <unitutils.h>

namespace {

// Serves both as the smallest usable length or factor and as the tolerance around 1 in GetFactor.
constexpr double kTiny = 0.00001;

void RegisterTemplate() {
  static bool done = false;
  if (done) return;
  done = true;
  CDialogTemplateDesc d;
  d.caption = "D_3D_CALIBRATE_DISTANCE_CAPTION";
  d.cx = 300;
  d.cy = 190;
  // Only the first radio button carries WS_GROUP, so both share one group and checking one clears
  // the other.
  d.items = {
      {"Static", "D_3D_CALIBRATE_DISTANCE_STATIC_3D_CALIBRATION_MEASURED", IDC_CALIB_LABEL, 0, 10, 10, 130, 20},
      {"Edit", "", IDC_CALIB_MEASURED, ES_READONLY | WS_BORDER, 140, 10, 80, 20},
      {"ComboBox", "", IDC_CALIB_UNITS, CBS_DROPDOWNLIST | WS_VSCROLL, 225, 10, 65, 120},
      {"Button", "D_3D_CALIBRATE_DISTANCE_RADIO_3DCALIBRATETO", IDC_CALIB_MODE_TO, BS_AUTORADIOBUTTON | WS_GROUP, 10,
       40, 130, 20},
      {"Edit", "", IDC_CALIB_TO, WS_BORDER | WS_TABSTOP, 140, 40, 80, 20},
      {"Button", "D_3D_CALIBRATE_DISTANCE_RADIO_3DCALIBRATEFACTOR", IDC_CALIB_MODE_FACTOR, BS_AUTORADIOBUTTON, 10, 70,
       130, 20},
      {"Edit", "", IDC_CALIB_FACTOR, WS_BORDER | WS_TABSTOP, 140, 70, 80, 20},
      {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 30, 150, 70, 24},
      {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 110, 150, 70, 24},
      {"Button", "D_HELP0", 57670, BS_PUSHBUTTON | WS_TABSTOP, 190, 150, 70, 24},
  };
  AfxRegisterDialogTemplate(IDD_DISTCALIBRATE, d);
}

}  // namespace

BEGIN_MESSAGE_MAP(CDistCalibrate, CDialog)
  ON_BN_CLICKED(IDC_CALIB_MODE_FACTOR, &CDistCalibrate::OnModeFactor)
  ON_BN_CLICKED(IDC_CALIB_MODE_TO, &CDistCalibrate::OnModeCalibrateTo)
  ON_CBN_SELCHANGE(IDC_CALIB_UNITS, &CDistCalibrate::OnUnitChange)
END_MESSAGE_MAP()

CDistCalibrate::CDistCalibrate(int kind, CWnd* parent, double measured, double factor, int unit)
    : CDialog(IDD_DISTCALIBRATE, parent), m_dMeasured(measured), m_dCalibrateTo(measured), m_dFactor(factor),
      m_nUnit(unit), m_nKind(kind) {
  // Registered here so that the template exists before the dialog window is created from its id.
  RegisterTemplate();
  // The kind selects just the wording here. Values outside 1 to 3, such as the 0 passed by the
  // distance page, get the distance texts.
  switch (kind) {
    case 1:
      m_strTitle = CTranslationUtils::sTranslate("IDS_3DRADIUSCALIBRATION", "Radius calibration");
      m_strLabel = CTranslationUtils::sTranslate("IDS_3DCALIBRATION_MEASUREDRADIUS", "Measured radius");
      break;
    case 2:
      m_strTitle = CTranslationUtils::sTranslate("IDS_3DEDGECALIBRATION", "Edge calibration");
      m_strLabel = CTranslationUtils::sTranslate("IDS_3DCALIBRATION_MEASUREDEDGE", "Measured edge");
      break;
    case 3:
      m_strTitle = CTranslationUtils::sTranslate("IDS_3DSURFACECALIBRATION", "Surface calibration");
      m_strLabel = CTranslationUtils::sTranslate("IDS_3DCALIBRATION_MEASUREDSURFACE", "Measured surface");
      break;
    default:
      m_strTitle = CTranslationUtils::sTranslate("IDS_3DDISTANCECALIBRATION", "Distance calibration");
      m_strLabel = CTranslationUtils::sTranslate("IDS_3DCALIBRATION_MEASUREDDISTANCE", "Measured distance");
      break;
  }
}

// The factor that turns the measured value into the target: measured 50 and target 100 give 2. A
// value below kTiny on either side gives 1, which also avoids dividing by zero. A near miss such
// as 1.000005 becomes exactly 1, so a caller can test for "no change" with a plain comparison.
double CDistCalibrate::GetFactor() const {
  if (m_dCalibrateTo < kTiny || m_dMeasured < kTiny) return 1.0;
  double f = m_dCalibrateTo / m_dMeasured;
  return std::fabs(f - 1) < kTiny ? 1.0 : f;
}

void CDistCalibrate::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CALIB_MEASURED, m_dMeasured);
  DDX_Text(pDX, IDC_CALIB_TO, m_dCalibrateTo);
  DDX_Text(pDX, IDC_CALIB_FACTOR, m_dFactor);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CALIB_UNITS));
  if (pDX->m_bSaveAndValidate) {
    m_nCalibrateTo = IsDlgButtonChecked(IDC_CALIB_MODE_TO) ? 1 : 0;
    m_nFactorMode = IsDlgButtonChecked(IDC_CALIB_MODE_FACTOR) ? 1 : 0;
    if (combo) m_nUnitIndex = combo->GetCurSel();
  } else {
    CheckDlgButton(IDC_CALIB_MODE_TO, m_nCalibrateTo ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(IDC_CALIB_MODE_FACTOR, m_nFactorMode ? BST_CHECKED : BST_UNCHECKED);
    // A negative index means no selection, and the combo is then left as it is.
    if (combo && m_nUnitIndex >= 0) combo->SetCurSel(m_nUnitIndex);
  }
}

BOOL CDistCalibrate::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD_DISTCALIBRATE);
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CALIB_UNITS));
  if (combo && combo->GetCount() == 0) {
    CUnitUtils::FillLengthUnitsCombo(combo, short(m_nUnit));
    // Must be read before the UpdateData(FALSE) below, which writes this index back to the combo.
    m_nUnitIndex = combo->GetCurSel();
  }
  SetWindowText(m_strTitle);
  SetDlgItemText(IDC_CALIB_LABEL, m_strLabel);
  UpdateData(FALSE);
  if (CWnd* to = GetDlgItem(IDC_CALIB_TO)) to->SetFocus();
  if (CWnd* factor = GetDlgItem(IDC_CALIB_FACTOR)) factor->EnableWindow(!m_nCalibrateTo);
  // FALSE tells the framework that the focus has already been set by hand.
  return FALSE;
}

void CDistCalibrate::OnModeFactor() {
  // Tested before UpdateData, because the clicked radio button is already checked and the exchange
  // would set this flag.
  if (m_nFactorMode) return;
  // The old target is kept because UpdateData replaces it with the typed one. The factor then
  // grows by the ratio of the two: target 10, factor 1 and a typed 20 give factor 2.
  double old = m_dCalibrateTo;
  if (!UpdateData(TRUE)) return;
  double t0 = old == 0 ? 1 : old;
  bool restored = false;
  if (m_dCalibrateTo < kTiny || m_dCalibrateTo / t0 * m_dFactor < kTiny) {
    m_dCalibrateTo = old;
    restored = true;
  }
  m_nCalibrateTo = 0;
  m_nFactorMode = 1;
  if (CWnd* w = GetDlgItem(IDC_CALIB_TO)) w->EnableWindow(FALSE);
  if (CWnd* w = GetDlgItem(IDC_CALIB_FACTOR)) w->EnableWindow(TRUE);
  if (old != 0 && !restored) m_dFactor = m_dCalibrateTo / old * m_dFactor;
  UpdateData(FALSE);
}

// Mirror of OnModeFactor: the typed factor rescales the target. Factor 1, target 10 and a typed
// 2.5 give target 25.
void CDistCalibrate::OnModeCalibrateTo() {
  if (m_nCalibrateTo) return;
  double old = m_dFactor;
  if (!UpdateData(TRUE)) return;
  double f0 = old == 0 ? 1 : old;
  bool restored = false;
  if (m_dFactor < kTiny || m_dFactor / f0 * m_dCalibrateTo < kTiny) {
    m_dFactor = old;
    restored = true;
  }
  m_nCalibrateTo = 1;
  m_nFactorMode = 0;
  if (CWnd* w = GetDlgItem(IDC_CALIB_TO)) w->EnableWindow(TRUE);
  if (CWnd* w = GetDlgItem(IDC_CALIB_FACTOR)) w->EnableWindow(FALSE);
  if (old != 0 && !restored) m_dCalibrateTo = m_dFactor / old * m_dCalibrateTo;
  UpdateData(FALSE);
}

void CDistCalibrate::OnUnitChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_CALIB_UNITS));
  if (!combo || combo->GetCurSel() < 0) return;
  int unit = int(combo->GetItemData(combo->GetCurSel()));
  if (unit == m_nUnit) return;
  // Converting the value 1 yields the ratio between the units, which then scales both lengths. The
  // factor has no unit and stays. If the conversion fails, the values and m_nUnit are left alone.
  double c = 1.0;
  if (!CUnitUtils::ConvertUnits(c, short(m_nUnit), short(unit))) return;
  // Reads the typed text first, so that an unfinished entry is converted too and not overwritten
  // by the older member value.
  UpdateData(TRUE);
  m_nUnit = unit;
  m_dMeasured *= c;
  m_dCalibrateTo *= c;
  UpdateData(FALSE);
}
