// The compare views' measurement dialog: its template, title, value text and
// conversions, and the desktop view's units from [Options] DEFAULTUNITS.
#include <DOLVException.h>
#include <MeasureUnitDlgs.h>
#include <afxrescode.h>
#include <stringutils.h>
#include <uilang.h>
#include <unitutils.h>
#include <viewcore/panview.h>

#include <charconv>
#include <mutex>
#include <utility>

namespace {

// Holds what measurement dialogs share, namely texts, template, number format and unit conversion,
// and builds the desktop view's dialog on it. That dialog starts with the value in the document's
// unit, converts it to the stored unit on initialisation, converts onwards at each new selection
// and stores the choice on OK. Value, value text and shown unit describe one measurement, so they
// have to change together.
void RegisterTexts() {
  static std::once_flag once;
  std::call_once(once, [] {
    const std::pair<const char*, const char*> texts[] = {
        {"D_VIEW_MEASURE_CAPTION", "Measure"}, {"D_VIEW_MEASURE_VALUE", "Value"},
        {"IDS_DISTANCE", "Distance"},         {"IDS_DISTANCE_CUM", "Cumulative Distance"},
        {"IDS_DISTANCE_AREA", "Area"}};
    CTranslationUtils::AddEnglishDefaults(texts);
  });
}

// The lookup makes repeated construction harmless. The combo's id 1000 is the one the message map
// of CViewMeasureDlg listens to.
void RegisterTemplate() {
  if (AfxFindDialogTemplate(CMeasureUnitDlg::IDD)) return;
  CDialogTemplateDesc d;
  d.caption = "D_VIEW_MEASURE_CAPTION";
  d.cx = 186;
  d.cy = 58;
  d.items = {{"Button", "", 1289, BS_GROUPBOX, 7, 4, 166, 29},
             {"Static", "D_VIEW_MEASURE_VALUE", 1288, SS_CENTER, 7, 16, 91, 8},
             {"ComboBox", "", 1000, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 104, 14, 63, 138},
             {"Button", "D_OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 31, 38, 50, 14},
             {"Button", "D_CANCEL", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 97, 38, 50, 14}};
  AfxRegisterDialogTemplate(CMeasureUnitDlg::IDD, d);
}

int ProfileInt(LPCSTR section, LPCSTR key, int def) {
  CWinApp* app = AfxGetApp();
  return app ? (int)app->GetProfileInt(section, key, def) : def;
}

}  // namespace

// ---- the shared dialog ----------------------------------------------------------------------

CMeasureUnitDlg::CMeasureUnitDlg(int type, CDOLVControl* window, CWnd* parent)
    : CDialog(IDD, parent), m_nType(type), m_pWindow(window) {
  RegisterTexts();
  RegisterTemplate();
  // Types other than 1 and 2 count as a plain distance. Type 2 also makes Converted treat the
  // value as an area.
  m_strTitle = CTranslationUtils::sTranslate(type == 1 ? "IDS_DISTANCE_CUM" : type == 2 ? "IDS_DISTANCE_AREA" : "IDS_DISTANCE");
}

// Seven decimals with a point whatever the locale, because to_chars ignores it: 2.5 becomes
// "2.5000000". The largest double has 309 digits before the point, so the buffer is long enough;
// one character is kept back for the terminator.
CString CMeasureUnitDlg::FormatValue(double value) {
  char text[400];
  auto r = std::to_chars(text, text + sizeof text - 1, value, std::chars_format::fixed, 7);
  *r.ptr = 0;
  return r.ec == std::errc() ? CString(text) : CString("0.0000000");
}

PAN_CtlFileInfo CMeasureUnitDlg::FileInfoOf(CDOLVControl* window) {
  PAN_CtlFileInfo info{};
  if (!window) return info;
  // A failure to read the file info is not reported: the exception is deleted and the caller goes
  // on with the info as it stands. Without a window the info is all zero.
  try {
    window->GetFile(info);
  } catch (CDOLVException* e) {
    e->Delete();
  }
  return info;
}

// The file's own horizontal resolution wins when it is positive: 300 returns 300. Otherwise type 1
// gets 200 and other types, including the 0 of an empty info, get 1000.
double CMeasureUnitDlg::ConversionResolution(const PAN_CtlFileInfo& info) {
  if (info.Insert.Resolution.x > 0) return info.Insert.Resolution.x;
  return info.nType == 1 ? 200.0 : 1000.0;
}

double CMeasureUnitDlg::Converted(double value, WORD from, WORD to) {
  CUnitUtils::ConvertUnits(value, short(from), short(to), m_nType == 2, ConversionResolution(FileInfo()));
  return value;
}

// Returns FALSE and leaves data alone when there is no list or nothing is selected.
BOOL CMeasureUnitDlg::SelectedUnit(DWORD_PTR& data) {
  CComboBox* combo = UnitList();
  const int selected = combo ? combo->GetCurSel() : CB_ERR;
  if (selected == CB_ERR) return FALSE;
  data = combo->GetItemData(selected);
  return TRUE;
}

void CMeasureUnitDlg::ShowTitle() {
  if (CWnd* group = GetDlgItem(kGroup)) group->SetWindowText(m_strTitle);
}

void CMeasureUnitDlg::ShowValue() {
  if (CWnd* value = GetDlgItem(kValue)) value->SetWindowText(m_strValue);
}

// ---- the desktop view's dialog ----------------------------------------------------------------

BEGIN_MESSAGE_MAP(CViewMeasureDlg, CMeasureUnitDlg)
ON_CBN_SELCHANGE(1000, &CViewMeasureDlg::OnSelChangeUnit)
END_MESSAGE_MAP()

CViewMeasureDlg::CViewMeasureDlg(int type, double value, IPanConvertView* view, CDOLVControl* control, CWnd* parent)
    : CMeasureUnitDlg(type, control, parent), m_dValue(value), m_pView(view) {
  // This first text uses the configured number of decimals, 6 by default; texts after a conversion
  // come from FormatValue with seven.
  m_strValue = CStringUtils::RealToString(value, ProfileInt("Options", "DECIMALDIGITS", 6));
  if (view) m_nDocumentUnit = WORD(view->GetDocumentUnits());
  m_nShownUnit = m_nDocumentUnit;
}

BOOL CViewMeasureDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (!m_pView) return FALSE;
  // The template's keys first, so that they do not cover the texts below.
  CDialogTranslate::TranslateDlg(this, IDD);
  ShowTitle();
  // Two numberings meet here. The stored number is the one kept in the profile and in the combo's
  // item data; GetFileUnits turns it into the unit that the conversions use.
  const int stored = ProfileInt("Options", "DEFAULTUNITS", 1);
  m_nShownUnit = WORD(m_pView->GetFileUnits(stored));
  if (CComboBox* combo = UnitList()) {
    if (m_nType == 2) CUnitUtils::FillSurfaceUnitsCombo(combo, short(stored), m_nDocumentUnit);
    else CUnitUtils::FillLengthUnitsCombo(combo, short(stored), m_nDocumentUnit, TRUE);
  }
  // With equal units no conversion is needed, and the constructor's text with its configured
  // decimals stays.
  if (m_nDocumentUnit != m_nShownUnit) {
    m_dValue = Converted(m_dValue, m_nDocumentUnit, m_nShownUnit);
    m_strValue = FormatValue(m_dValue);
  }
  ShowValue();
  return TRUE;
}

void CViewMeasureDlg::OnSelChangeUnit() {
  DWORD_PTR data = 0;
  if (!m_pView || !SelectedUnit(data)) return;
  const WORD unit = WORD(m_pView->GetFileUnits(int(data)));
  // Converts from the unit shown so far, so m_nShownUnit may be replaced only after this.
  m_dValue = Converted(m_dValue, m_nShownUnit, unit);
  m_strValue = FormatValue(m_dValue);
  ShowValue();
  m_nShownUnit = unit;
}

void CViewMeasureDlg::OnOK() {
  DWORD_PTR data = 0;
  // Without a selected unit OK does nothing and the dialog stays open.
  if (!SelectedUnit(data)) return;
  // Writes the item's own number, not the result of GetFileUnits, because OnInitDialog passes the
  // stored number through GetFileUnits again.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt("Options", "DEFAULTUNITS", int(data));
  CDialog::OnOK();
}
