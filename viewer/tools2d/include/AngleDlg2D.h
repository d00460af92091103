// The angle page of the 2D measurement sheet: the angle at a vertex between
// two picked arm points, or between two picked lines at their crossing, in
// degrees or radians.
#pragma once

#include <settingutils.h>

#include "MeasureDlg2D.h"

#define IDD_2DANGLE 1561
#define IDD_2DANGLE_COMPACT 63045
#define IDC_ANGLE_BY_POINTS 1249
#define IDC_ANGLE_BY_LINES 1252
#define IDC_ANGLE_DEFINITION_GROUP 1246
#define IDC_ANGLE_SNAPMODE_GROUP 62071
#define IDC_ANGLE_SNAP_LINE 1110
#define IDC_ANGLE_SELECT_LINES 1207
#define IDC_ANGLE_RESULT_GROUP 62070
#define IDC_ANGLE_VALUE 5159
#define IDC_ANGLE_UNITS 5161
#define IDC_ANGLE_ADD_DIMENSION 1107
#define IDS_UNIT_ANGLE_RADIANS 62034
#define IDS_UNIT_ANGLE_DEGREES 62035

class C2DAngleDlg : public C2DMeasureDlg {
  DECLARE_DYNAMIC(C2DAngleDlg)
 public:
  C2DAngleDlg(CWnd* parent, IPanConvertView* view);
  ~C2DAngleDlg() override;

  BOOL CreatePage(CWnd* parent) override;
  BOOL AddPoint(UINT mouseFlags, CPanPoint point, BOOL snapped) override;
  BOOL DrawFeedback() override;
  BOOL GetSnapSettings(C2DSnapSettings* settings) override;
  BOOL HideSnapModeGroup() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  void SetMarkupEntityMode(BYTE mode) { m_bMarkupEntityMode = mode; }
  BYTE IsMarkupEntityMode() const { return m_bMarkupEntityMode; }
  // A picked line (its ends) and the point where it was picked.
  void AddLine(const CPanPoint& start, const CPanPoint& end, const CPanPoint& picked);
  // Shows an angle given in radians in the selected unit.
  void ShowAngle(double radians);
  void Reset();

  double GetAngle() const { return m_dAngle; }
  int GetUnit() const { return m_nUnit; }
  const std::vector<CPanPoint>& GetPickedLines() const { return m_lines; }
  const std::vector<CPanPoint>& GetArcPoints() const { return m_arcPoints; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnSnap2D(WPARAM w, LPARAM l);
  void OnReset() override { Reset(); }
  void OnResetCommand() { Reset(); }
  void OnUnitsChanged();
  void OnAddDimension();
  void OnDefinitionChanged();
  void OnOK() override { SaveState(); }
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateModeLayout();
  void RestoreSettings();
  void SaveState();

  CToolTipButton m_buttons[8];
  int m_nUnit = 1;
  double m_dAngle = 0;
  BYTE m_bMarkupEntityMode = 1;
  std::vector<CPanPoint> m_lines;
  std::vector<CPanPoint> m_arcPoints;
  CSettingUtils* m_pSettings;
};
