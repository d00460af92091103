// The compare control's measurement dialog: the value in the unit it was
// given in or the one remembered in [Calibrate], converted when the user
// picks another unit.
#include "ViewMeasureDlg.h"

#include <DOLVException.h>
#include <afxrescode.h>
#include <baseio.h>
#include <uilang.h>
#include <uilangunits.h>
#include <unitutils.h>

#include <charconv>
#include <utility>

namespace nyxcomparex {

namespace {

constexpr int kGroup = 1289, kValue = 1288, kUnits = 1000;
constexpr char kSection[] = "Calibrate";

const bool kTexts = [] {
  const std::pair<const char*, const char*> texts[] = {
      {"D_VIEW_MEASURE_CAPTION", "Measure"}, {"D_VIEW_MEASURE_VALUE", "Value"},
      {"IDS_DISTANCE", "Distance"},         {"IDS_DISTANCE_CUM", "Cumulative Distance"},
      {"IDS_DISTANCE_AREA", "Area"}};
  CTranslationUtils::AddEnglishDefaults(texts);
  return true;
}();

void RegisterTemplate() {
  if (AfxFindDialogTemplate(CViewMeasureDlg::IDD)) return;
  CDialogTemplateDesc d;
  d.caption = "D_VIEW_MEASURE_CAPTION";
  d.cx = 186;
  d.cy = 58;
  d.items = {{"Button", "", kGroup, BS_GROUPBOX, 7, 4, 166, 29},
             {"Static", "D_VIEW_MEASURE_VALUE", kValue, SS_CENTER, 7, 16, 91, 8},
             {"ComboBox", "", kUnits, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 104, 14, 63, 138},
             {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 31, 38, 50, 14},
             {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 97, 38, 50, 14}};
  AfxRegisterDialogTemplate(CViewMeasureDlg::IDD, d);
}

// "%.7lf" whatever the locale.
CString FormatValue(double value) {
  char text[400];
  auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 7);
  *r.ptr = 0;
  return r.ec == std::errc() ? CString(text) : CString("0.0000000");
}

}  // namespace

BEGIN_MESSAGE_MAP(CViewMeasureDlg, CDialog)
ON_CBN_SELCHANGE(kUnits, &CViewMeasureDlg::OnUnitChange)
END_MESSAGE_MAP()

CViewMeasureDlg::CViewMeasureDlg(int type, double value, WORD valueUnit, CDOLVControl* window, CWnd* parent)
    : CDialog(IDD, parent), m_nType(type), m_nValueUnit(valueUnit), m_nShownUnit(valueUnit), m_pWindow(window) {
  (void)kTexts;
  RegisterTemplate();
  m_strTitle = CTranslationUtils::sTranslate(type == 1 ? "IDS_DISTANCE_CUM" : type == 2 ? "IDS_DISTANCE_AREA" : "IDS_DISTANCE");
  m_strValue = FormatValue(value);
}

PAN_CtlFileInfo CViewMeasureDlg::FileInfo() {
  PAN_CtlFileInfo info{};
  if (!m_pWindow) return info;
  try {
    m_pWindow->GetFile(info);
  } catch (CDOLVException* e) {
    e->Delete();
  }
  return info;
}

double CViewMeasureDlg::ConversionResolution(const PAN_CtlFileInfo& info) {
  if (info.Insert.Resolution.x > 0) return info.Insert.Resolution.x;
  return info.nType == 1 ? 200.0 : 1000.0;
}

void CViewMeasureDlg::Convert(WORD from, WORD to) {
  double value = PAN_atof(m_strValue);
  CUnitUtils::ConvertUnits(value, short(from), short(to), m_nType == 2, ConversionResolution(FileInfo()));
  m_strValue = FormatValue(value);
}

BOOL CViewMeasureDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  if (CWnd* group = GetDlgItem(kGroup)) group->SetWindowText(m_strTitle);
  CWinApp* app = AfxGetApp();
  const int remembered = app ? (int)app->GetProfileInt(kSection, ProfileKey(), -1) : -1;
  const bool notVector = FileInfo().nType != 2;
  if ((unsigned)remembered > 15 || (remembered == 0 && !notVector)) m_nShownUnit = m_nValueUnit;
  else m_nShownUnit = WORD(remembered);
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(kUnits))) {
    if (m_nType == 2) FillAreaUnitComboCap(combo, m_nShownUnit, notVector ? 1 : 0);
    else CTranslationUtils::FillDistUnitComboPlural(combo, m_nShownUnit, notVector ? 1 : 0);
  }
  if (m_nShownUnit != m_nValueUnit) Convert(m_nValueUnit, m_nShownUnit);
  if (CWnd* value = GetDlgItem(kValue)) value->SetWindowText(m_strValue);
  return TRUE;
}

void CViewMeasureDlg::OnUnitChange() {
  auto* combo = static_cast<CComboBox*>(GetDlgItem(kUnits));
  const int selected = combo ? combo->GetCurSel() : CB_ERR;
  if (selected == CB_ERR) return;
  const WORD unit = WORD(combo->GetItemData(selected));
  Convert(m_nShownUnit, unit);
  if (CWnd* value = GetDlgItem(kValue)) value->SetWindowText(m_strValue);
  m_nShownUnit = unit;
}

void CViewMeasureDlg::OnOK() {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, ProfileKey(), m_nShownUnit);
  CDialog::OnOK();
}

}  // namespace nyxcomparex
