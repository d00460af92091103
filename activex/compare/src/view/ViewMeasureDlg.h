// The compare control's measurement dialog: one measured distance,
// cumulative distance or area shown in a unit the user may change.
#pragma once

#include <DOLVControl.h>
#include <afxwin.h>

namespace nyxcomparex {

class CViewMeasureDlg : public CDialog {
 public:
  enum { IDD = 122 };
  // type 0 distance, 1 cumulative distance, 2 area; the value is given in
  // valueUnit; the engine window's file supplies the resolution.
  CViewMeasureDlg(int type, double value, WORD valueUnit, CDOLVControl* window, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnUnitChange();

  const CString& GetTitle() const { return m_strTitle; }
  const CString& GetValueText() const { return m_strValue; }
  WORD GetShownUnit() const { return m_nShownUnit; }
  // The resolution the conversions use: the file's, else 200 for a raster
  // and 1000 for any other file.
  static double ConversionResolution(const PAN_CtlFileInfo& info);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  PAN_CtlFileInfo FileInfo();
  // The value text converted from one unit to another, "%.7lf" in the C
  // locale.
  void Convert(WORD from, WORD to);
  const char* ProfileKey() const { return m_nType == 2 ? "AreaUnits" : "DistanceUnits"; }

  CString m_strTitle;
  CString m_strValue;
  int m_nType;
  WORD m_nValueUnit;
  WORD m_nShownUnit;
  CDOLVControl* m_pWindow;
};

}  // namespace nyxcomparex
