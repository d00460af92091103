// The compare control's measurement dialog: the value in the unit it was
// given in or the one remembered in [Calibrate], converted when the user
// picks another unit.
#include "ViewMeasureDlg.h"

#include <baseio.h>
#include <uilang.h>
#include <uilangunits.h>

namespace nyxcomparex {

namespace {
// Section read on opening and written on OK; ProfileKey picks the key, so area and distance units
// are remembered apart.
constexpr char kSection[] = "Calibrate";
}  // namespace

BEGIN_MESSAGE_MAP(CViewMeasureDlg, CMeasureUnitDlg)
ON_CBN_SELCHANGE(1000, &CViewMeasureDlg::OnUnitChange)
END_MESSAGE_MAP()

CViewMeasureDlg::CViewMeasureDlg(int type, double value, WORD valueUnit, CDOLVControl* window, CWnd* parent)
    : CMeasureUnitDlg(type, window, parent), m_nValueUnit(valueUnit) {
  m_nShownUnit = valueUnit;
  // The formatted text is the value from here on, and it is in m_nShownUnit.
  m_strValue = FormatValue(value);
}

// from must be the unit the text is in now, otherwise the value is scaled twice.
void CViewMeasureDlg::Convert(WORD from, WORD to) { m_strValue = FormatValue(Converted(PAN_atof(m_strValue), from, to)); }

BOOL CViewMeasureDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CDialogTranslate::TranslateDlg(this, IDD);
  ShowTitle();
  CWinApp* app = AfxGetApp();
  const int remembered = app ? (int)app->GetProfileInt(kSection, ProfileKey(), -1) : -1;
  const bool notVector = FileInfo().nType != 2;
  // The unsigned cast turns the missing-key default -1 into 4294967295, so it fails the same test
  // as 16 and falls back to the given unit. A remembered 0 counts only when the file type is not
  // 2.
  if ((unsigned)remembered > 15 || (remembered == 0 && !notVector)) m_nShownUnit = m_nValueUnit;
  else m_nShownUnit = WORD(remembered);
  if (CComboBox* combo = UnitList()) {
    if (m_nType == 2) FillAreaUnitComboCap(combo, m_nShownUnit, notVector ? 1 : 0);
    else CTranslationUtils::FillDistUnitComboPlural(combo, m_nShownUnit, notVector ? 1 : 0);
  }
  if (m_nShownUnit != m_nValueUnit) Convert(m_nValueUnit, m_nShownUnit);
  ShowValue();
  return TRUE;
}

void CViewMeasureDlg::OnUnitChange() {
  DWORD_PTR data = 0;
  // Without a selection the text and its unit both stay as they were.
  if (!SelectedUnit(data)) return;
  const WORD unit = WORD(data);
  Convert(m_nShownUnit, unit);
  ShowValue();
  // Updated last, because Convert needs the old unit as its source.
  m_nShownUnit = unit;
}

void CViewMeasureDlg::OnOK() {
  // Only OK stores the unit; a cancelled dialog leaves the remembered one alone.
  if (CWinApp* app = AfxGetApp()) app->WriteProfileInt(kSection, ProfileKey(), m_nShownUnit);
  CDialog::OnOK();
}

}  // namespace nyxcomparex
