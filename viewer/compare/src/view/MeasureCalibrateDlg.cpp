// The calibration dialog of the compare view: the measured distance in the
// unit remembered in [Calibrate] DistanceUnits, the true distance typed over
// it, and the factor of the two.
#include <MeasureCalibrateDlg.h>
#include <MeasureUnitDlgs.h>
#include <afxrescode.h>
#include <baseio.h>
#include <uilang.h>
#include <unitutils.h>

#include <cmath>
#include <mutex>
#include <utility>

namespace {

// Shows a measured distance in a selectable unit, lets the user type the true one over it, and
// gives the ratio of the two. m_dMeasured and m_nCurrentUnit change together in ConvertMeasured,
// so the typed and the measured value are in the same unit when GetFactor divides them. The typed
// text reaches m_strDistance through the data exchange on OK, so the factor is to be read after
// that.
constexpr int kGroup = 1289, kDistance = 1288, kUnits = 3001;

// Runs for each dialog constructed: call_once adds the texts a single time, and the lookup keeps
// the template from being registered again.
void RegisterTemplate() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::pair<const char*, const char*> texts[] = {
        {"D_VIEW_MEASURE_CALIBRATE_CAPTION", "Calibrate"},
        {"D_VIEW_MEASURE_CALIBRATE_CAPTION00", "True distance"}};
    CTranslationUtils::AddEnglishDefaults(texts);
  });
  if (AfxFindDialogTemplate(CViewMeasureCalibrateDlg::IDD)) return;
  CDialogTemplateDesc d;
  d.caption = "D_VIEW_MEASURE_CALIBRATE_CAPTION";
  d.cx = 186;
  d.cy = 58;
  d.items = {{"Button", "D_VIEW_MEASURE_CALIBRATE_CAPTION00", kGroup, BS_GROUPBOX, 7, 4, 166, 29},
             {"Edit", "", kDistance, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 14, 14, 84, 12},
             {"ComboBox", "", kUnits, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 104, 14, 63, 138},
             {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 31, 38, 50, 14},
             {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 97, 38, 50, 14}};
  AfxRegisterDialogTemplate(CViewMeasureCalibrateDlg::IDD, d);
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewMeasureCalibrateDlg, CDialog)
ON_CBN_SELCHANGE(kUnits, &CViewMeasureCalibrateDlg::OnSelChangeUnit)
END_MESSAGE_MAP()

CViewMeasureCalibrateDlg::CViewMeasureCalibrateDlg(double measured, WORD unit, CDOLVControl* control, CWnd* parent)
    : CDialog(IDD, parent), m_dMeasured(measured), m_nMeasuredUnit(unit), m_nCurrentUnit(unit), m_pControl(control) {
  RegisterTemplate();
}

void CViewMeasureCalibrateDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, kDistance, m_strDistance);
}

// Converts the measurement in place from the current unit, so each change of unit starts from the
// last result. The unit must be updated along with it, or the next conversion would start from the
// wrong one.
void CViewMeasureCalibrateDlg::ConvertMeasured(WORD to) {
  const double resolution = CMeasureUnitDlg::ConversionResolution(CMeasureUnitDlg::FileInfoOf(m_pControl));
  CUnitUtils::ConvertUnits(m_dMeasured, short(m_nCurrentUnit), short(to), FALSE, resolution);
  m_nCurrentUnit = to;
}

// Writes the measured value over whatever the edit holds, so a change of unit also replaces a
// distance already typed.
void CViewMeasureCalibrateDlg::ShowDistance() {
  m_strDistance = CMeasureUnitDlg::FormatValue(m_dMeasured);
  if (CWnd* edit = GetDlgItem(kDistance)) edit->SetWindowText(m_strDistance);
}

BOOL CViewMeasureCalibrateDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  CWinApp* app = AfxGetApp();
  // -1 stands for "nothing stored", and also for a missing application object.
  const int stored = app ? (int)app->GetProfileInt("Calibrate", "DistanceUnits", -1) : -1;
  const int kind = CMeasureUnitDlg::FileInfoOf(m_pControl).nType;
  // A stored unit that is none, or pixels for a drawing, gives way to the
  // measurement's own.
  const WORD chosen = stored < 0 || stored > 15 || (stored == 0 && kind == 2) ? m_nMeasuredUnit : WORD(stored);
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kUnits)))
    CTranslationUtils::FillDistUnitComboPlural(combo, chosen, kind != 2);
  // With a measurement in unit 3 and a stored unit 5 the value is converted from 3 to 5. A stored
  // 20 is out of range, so unit 3 stays and nothing is converted.
  if (chosen != m_nMeasuredUnit) ConvertMeasured(chosen);
  ShowDistance();
  return TRUE;
}

void CViewMeasureCalibrateDlg::OnSelChangeUnit() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kUnits));
  const int selected = combo ? combo->GetCurSel() : CB_ERR;
  if (selected == CB_ERR) return;
  // The unit is taken from the item's data, not from its position in the list.
  ConvertMeasured(WORD(combo->GetItemData(selected)));
  ShowDistance();
}

void CViewMeasureCalibrateDlg::OnOK() {
  // Stores the unit last shown. The base class then moves the edit's text into m_strDistance and
  // closes the dialog.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Calibrate", "DistanceUnits", m_nCurrentUnit);
  CDialog::OnOK();
}

double CViewMeasureCalibrateDlg::GetFactor() const {
  const double typed = PAN_atof(m_strDistance);
  if (typed < 0.001 || m_dMeasured < 0.001) return 1.0;
  const double factor = typed / m_dMeasured;
  return std::fabs(factor - 1.0) < 0.001 ? 1.0 : factor;
}
