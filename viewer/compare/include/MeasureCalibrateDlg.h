// The calibration dialog of the desktop compare view's measurements: the
// measured distance shown in a unit of the user's choice, the true distance
// typed over it, and the factor between the two.
#pragma once

#include <DOLVControl.h>
#include <afxwin.h>

// Dialog 32109: the distance in edit 1288 and its units in combo 3001 (the
// item data are unit codes). The unit chosen last is kept in [Calibrate]
// DistanceUnits.
class CViewMeasureCalibrateDlg : public CDialog {
 public:
  enum { IDD = 32109 };
  CViewMeasureCalibrateDlg(double measured, WORD unit, CDOLVControl* control, CWnd* parent);

  BOOL OnInitDialog() override;
  void OnOK() override;
  afx_msg void OnSelChangeUnit();
  // After OK: the typed distance over the measured one in the same unit;
  // 1.0 when either is below 0.001 or the two differ by less than a
  // thousandth.
  double GetFactor() const;

  const CString& GetDistanceText() const { return m_strDistance; }
  WORD GetCurrentUnit() const { return m_nCurrentUnit; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  DECLARE_MESSAGE_MAP()

 private:
  // The measured distance from the current unit to another, with the
  // resolution of the measured document's file.
  void ConvertMeasured(WORD to);
  void ShowDistance();

  CString m_strDistance;
  double m_dMeasured;  // in the current unit
  WORD m_nMeasuredUnit;
  WORD m_nCurrentUnit;
  CDOLVControl* m_pControl;
};
