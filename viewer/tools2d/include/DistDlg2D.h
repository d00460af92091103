// The distance page of the 2D measurement sheet: straight or cumulative
// distances between snapped points, their x and y parts and sum, in a unit
// of the user's choice with the document format's calibration factor.
#pragma once

#include <memory>

#include <settingutils.h>

#include "MeasureDlg2D.h"

#define IDD_2DDISTANCE 1510
#define IDC_SNAP_END 1009
#define IDC_SNAP_MIDDLE 1010
#define IDC_SNAP_CENTER 1011
#define IDC_SNAP_PIN 1012
#define IDC_SNAP_VIA 1013
#define IDC_SNAP_COMPINST 1014
#define IDC_ADD_TO_MARKUP 1015
#define IDC_CUMULATIVE 1016
#define IDC_SNAP_FREE 1017
#define IDC_SNAP_ALLON 1068
#define IDC_SNAP_ALLOFF 1069
#define IDC_CALIBRATE 1073
#define IDC_DIST_SUM_LABEL 1206
#define IDC_DIST_VALUE 5081
#define IDC_DIST_DY 5083
#define IDC_DIST_SUM 5084
#define IDC_DIST_DX 5085
#define IDC_DIST_UNITS 5181
#define IDC_MEASURE_RESET 5373
#define IDC_SNAPMODE_GROUP 62057
#define IDC_RESULT_GROUP 62058

class C2DDistDlg : public C2DMeasureDlg {
 public:
  C2DDistDlg(CWnd* parent, IPanConvertView* view);
  ~C2DDistDlg() override;

  BOOL CreatePage(CWnd* parent) override;
  BOOL AddPoint(UINT mouseFlags, CPanPoint point, BOOL snapped) override;
  BOOL DrawFeedback() override;
  BOOL GetSnapSettings(C2DSnapSettings* settings) override;
  BOOL HideSnapModeGroup() override;

  void SetMarkupEntityMode(int mode) { m_bAddToMarkup = mode ? 1 : 0; }
  bool OnRButtonDown(UINT mouseFlags, int x, int y);
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  BOOL OnInitDialog() override;

  void Reset();
  void ShowResults(double distance, double dx, double dy, double sum);
  void SetSnapButtons(BOOL state);
  void OnCalibrate();
  bool Calibrate();
  void ApplyFactor(double g);

  double GetDistance() const { return m_dDistance; }
  double GetDeltaX() const { return m_dDeltaX; }
  double GetDeltaY() const { return m_dDeltaY; }
  double GetSum() const { return m_dSum; }
  uint16_t GetUnit() const { return m_nUnit; }
  double GetCalibration() const { return m_dCalibration; }
  BYTE IsCumulative() const { return m_bCumulative; }
  BYTE IsAddToMarkup() const { return m_bAddToMarkup; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnSnap2D(WPARAM w, LPARAM l);
  void OnReset() override { Reset(); }
  void OnResetCommand() { Reset(); }
  void OnUnitChange();
  void OnCumulative();
  void OnAddToMarkup();
  void OnAllOn() { SetSnapButtons(TRUE); }
  void OnAllOff() { SetSnapButtons(FALSE); }
  // Enter and closing save the page's state and end measuring on the view.
  void OnOK() override { SaveState(); }
  void OnDestroy();
  void SaveState();
  DECLARE_MESSAGE_MAP()

 private:
  // From the document's unit (or the view's for cumulative segments) to the
  // page's unit.
  double ToPageUnit(double value, int fromUnit) const;
  double UnitFactor() const;
  // World to document coordinates.
  CPanPoint ToDocument(const CPanPoint& p) const;

  CToolTipButton m_buttons[7];
  uint16_t m_nUnit;
  double m_dDistance = 0, m_dDeltaX = 0, m_dDeltaY = 0, m_dSum = 0;
  BYTE m_bCumulative = 0;
  BYTE m_bAddToMarkup = 1;
  double m_dCalibration = 1.0;
};
