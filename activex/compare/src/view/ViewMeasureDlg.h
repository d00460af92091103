// The compare control's measurement dialog: one measured distance,
// cumulative distance or area shown in a unit the user may change.
#pragma once

#include <MeasureUnitDlgs.h>

namespace nyxcomparex {

class CViewMeasureDlg : public CMeasureUnitDlg {
 public:
  // type 0 distance, 1 cumulative distance, 2 area; the value is given in
  // valueUnit; the engine window's file supplies the resolution.
  CViewMeasureDlg(int type, double value, WORD valueUnit, CDOLVControl* window, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnUnitChange();

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  // The value text converted from one unit to another: every conversion
  // starts from the text.
  void Convert(WORD from, WORD to);
  const char* ProfileKey() const { return m_nType == 2 ? "AreaUnits" : "DistanceUnits"; }

  WORD m_nValueUnit;
};

}  // namespace nyxcomparex
