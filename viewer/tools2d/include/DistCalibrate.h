// The calibration dialog of the measurement pages: the measured value and
// either the value it should have (calibrate-to) or a factor typed directly.
#pragma once

#include <afxwin.h>

#define IDD_DISTCALIBRATE 1096
#define IDC_CALIB_MEASURED 5330
#define IDC_CALIB_TO 5332
#define IDC_CALIB_LABEL 5333
#define IDC_CALIB_FACTOR 5336
#define IDC_CALIB_UNITS 5292
#define IDC_CALIB_MODE_TO 5342
#define IDC_CALIB_MODE_FACTOR 5343

class CDistCalibrate : public CDialog {
 public:
  // kind: 0 distance, 1 radius, 2 edge, 3 surface.
  CDistCalibrate(int kind, CWnd* parent, double measured, double factor, int unit);

  // calibrate-to ÷ measured; 1 when either is below 0.00001 or the ratio is
  // within 0.00001 of 1.
  double GetFactor() const;
  BOOL IsCalibrateToMode() const { return m_nCalibrateTo != 0; }
  double GetFactorValue() const { return m_dFactor; }
  double GetMeasured() const { return m_dMeasured; }
  double GetCalibrateTo() const { return m_dCalibrateTo; }
  int GetUnit() const { return m_nUnit; }

  BOOL OnInitDialog() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnModeFactor();
  void OnModeCalibrateTo();
  void OnUnitChange();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_strTitle, m_strLabel;
  double m_dMeasured, m_dCalibrateTo, m_dFactor;
  int m_nUnit;
  int m_nUnitIndex = -1;
  int m_nCalibrateTo = 1, m_nFactorMode = 0;
  int m_nKind;
};
