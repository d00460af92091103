// The arc page of the 2D measurement sheet: an arc through three picked
// points or an arc, circle or ellipse of the drawing; its centre, radius,
// diameter, length and angles, calibrated on the radius.
#pragma once

#include <settingutils.h>

#include "MeasureDlg2D.h"

#define IDD_2DARC 1562
#define IDC_ARC_BY_POINTS 1250
#define IDC_ARC_BY_ENTITY 1253
#define IDC_ARC_DEFINITION_GROUP 1244
#define IDC_ARC_SNAPMODE_GROUP 62081
#define IDC_ARC_FILTER 1197
#define IDC_ARC_SELECT_PROMPT 1208
#define IDC_ARC_INFO_GROUP 62085
#define IDC_ARC_CENTRE 5145
#define IDC_ARC_RADIUS 5153
#define IDC_ARC_DIAMETER 5156
#define IDC_ARC_LENGTH 5155
#define IDC_ARC_CALIBRATE 5270
#define IDC_ARC_LENGTH_UNITS 5154
#define IDC_ARC_ANGLE_GROUP 62080
#define IDC_ARC_START_ANGLE 5149
#define IDC_ARC_END_ANGLE 5150
#define IDC_ARC_SWEEP 5151
#define IDC_ARC_ANGLE_UNITS 5148
// The three ids run in the order of the kinds their handlers set: 1198 for kind 0, 1199 for 1 and
// 1200 for 2.
#define IDC_ARC_DIM_RADIUS 1198
#define IDC_ARC_DIM_DIAMETER 1199
#define IDC_ARC_DIM_NONE 1200

// Without DECLARE_DYNAMIC, which the angle and area pages have, MFC's runtime class test cannot
// single this page out.
class C2DArcDlg : public C2DMeasureDlg {
 public:
  C2DArcDlg(CWnd* parent, IPanConvertView* view);
  ~C2DArcDlg() override;

  BOOL CreatePage(CWnd* parent) override;
  BOOL AddPoint(UINT mouseFlags, CPanPoint point, BOOL snapped) override;
  BOOL DrawFeedback() override;
  BOOL GetSnapSettings(C2DSnapSettings* settings) override;
  BOOL HideSnapModeGroup() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  void SetMarkupEntityMode(int mode);
  // Shows an arc of the drawing picked at q.
  void MeasureArcEntity(const IPan2DGeometryPtr& geometry, const CPanPoint& q);
  // The sweep is passed as well because the two angles alone leave it open: from 0° to 90° an arc
  // may run 90° one way or 270° the other.
  void ShowArc(CPanPoint centre, double radius, double length, double start, double end, double sweep);
  void RescaleLengths(double k);
  void RescaleAngles(double k);
  bool IsDimensionToMarkup() const;
  void Reset();
  bool Calibrate();
  void OnCalibrate();

  double GetCalibration() const { return m_dCalibration; }
  int GetLengthUnit() const { return m_nLengthUnit; }
  int GetAngleUnit() const { return m_nAngleUnit; }
  int GetDimensionKind() const { return m_nDimensionKind; }
  CPanPoint GetShownCentre() const { return m_shownCentre; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnSnap2D(WPARAM w, LPARAM l);
  void OnReset() override { Reset(); }
  void OnResetCommand() { Reset(); }
  void OnDefinitionChanged();
  void OnAngleUnitsChanged();
  void OnLengthUnitsChanged();
  void OnAllOn() { SetSnapButtons(TRUE); }
  void OnAllOff() { SetSnapButtons(FALSE); }
  void OnDimRadius() { SetDimensionKind(0); }
  void OnDimDiameter() { SetDimensionKind(1); }
  void OnDimNone() { SetDimensionKind(2); }
  // Saves the state without calling the base class, so Enter does not run the base's own OK
  // handling.
  void OnOK() override { SaveState(); }
  void OnDestroy();
  // The handlers that are not virtual run for a message only if the message map has an entry for
  // them, so a new one needs both its declaration and its entry.
  DECLARE_MESSAGE_MAP()

 private:
  void SetSnapButtons(BOOL state);
  void UpdateModeLayout();
  void UpdateDimensionKind();
  // The remembered definition, angle unit and dimension kind.
  void RestoreSettings();
  void SetDimensionKind(int kind);
  // Takes a single point, so the points it is tested against have to come from the page itself;
  // being const, the test leaves the page's members unchanged.
  bool IsCollinear(const CPanPoint& p) const;
  void ShowCentre(const CPanPoint& centre);
  double UnitRatio(int from, int to) const;
  void SendArcRecord(const CPanPoint& start, const CPanPoint& picked, const CPanPoint& end, const CPanPoint& centre,
                     const CPanPoint& axis, const CPanPoint& normal, double ratio, double startAngle,
                     double endAngle, int entity, double measuredRadius);
  void SaveState();

  CToolTipButton m_buttons[8];
  // Has no default here, unlike the angle unit, so the constructor must set it before anything
  // reads it.
  int m_nLengthUnit;
  int m_nAngleUnit = 1;
  // A factor of 1.0 is neutral: multiplying a length by it changes nothing.
  double m_dCalibration = 1.0;
  BYTE m_bMarkupEntityMode = 0;
  CPanPoint m_entityCentre;
  CPanPoint m_shownCentre;
  // Held by value, so it is built and destroyed with the page and needs no delete, whereas the
  // angle and area pages keep a pointer.
  CSettingUtils m_settings;
  // 0 is radius, 1 diameter and 2 none, so a page with nothing restored starts on radius.
  int m_nDimensionKind = 0;
  bool m_bSaved = false;
};
