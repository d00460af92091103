// The area page of the 2D measurement sheet: area and perimeter of an
// outline picked vertex by vertex or of a whole shape of the drawing, and a
// running net area to which each finished area is added or from which it is
// subtracted.
#pragma once

#include <memory>

#include <settingutils.h>

#include "MeasureDlg2D.h"

#define IDD_2DAREA 1519
#define IDD_2DAREA_COMPACT 63047
#define IDC_AREA_BY_VERTEX 1248
#define IDC_AREA_BY_SHAPE 1251
#define IDC_AREA_DEFINITION_GROUP 1245
#define IDC_AREA_SNAPMODE_GROUP 62065
#define IDC_AREA_SELECT_SHAPE 1212
#define IDC_AREA_SNAP_POLYGON 1114
#define IDC_AREA_SNAP_ELLIPSE 1115
#define IDC_AREA_SNAP_RECTANGLE 1116
#define IDC_AREA_RESULT_GROUP 62064
#define IDC_AREA_VALUE 1023
#define IDC_AREA_UNITS 1024
#define IDC_AREA_PERIMETER 1029
#define IDC_AREA_PERIMETER_UNITS 1030
#define IDC_AREA_NET_GROUP 62066
#define IDC_AREA_NET 1111
#define IDC_AREA_CLEAR 1117
#define IDC_AREA_NET_NONE 1213
#define IDC_AREA_NET_ADD 1112
#define IDC_AREA_NET_SUBTRACT 1113
#define IDC_AREA_RESET_HIDDEN 1070

// Sets a bitmap on a button; the answer of BM_SETIMAGE.
LRESULT SetButtonBitmap(HWND button, HBITMAP bitmap);

class C2DAreaDlg : public C2DMeasureDlg {
  DECLARE_DYNAMIC(C2DAreaDlg)
 public:
  C2DAreaDlg(CWnd* parent, IPanConvertView* view);
  ~C2DAreaDlg() override;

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
  // True when the page took the right click (client coordinates).
  bool OnRButtonDown(UINT mouseFlags, CPoint client);

  // Area and perimeter of the closed outline, calibrated, scaled and in the
  // target unit. An empty outline measures 0.
  double ComputeArea(std::vector<CPanPoint> points, uint16_t unit) const;
  double ComputePerimeter(std::vector<CPanPoint> points, uint16_t unit) const;
  // Measures a picked polygon, rectangle or arc (ellipse, circle).
  void MeasureShape(std::shared_ptr<const IPan2DGeometry> geometry, const CPanPoint& picked);
  void ShowResults();
  void AccumulateNetArea();
  void Reset();

  double GetArea() const { return m_dArea; }
  double GetNetArea() const { return m_dNetArea; }
  double GetPerimeter() const { return m_dPerimeter; }
  uint16_t GetAreaUnit() const { return m_nAreaUnit; }
  uint16_t GetPerimeterUnit() const { return m_nPerimeterUnit; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnSnap2D(WPARAM w, LPARAM l);
  void OnReset() override { Reset(); }
  void OnResetCommand() { Reset(); }
  void OnClearNetArea();
  void OnAllOn() { SetSnapButtons(TRUE); }
  void OnAllOff() { SetSnapButtons(FALSE); }
  void OnAreaUnitsChanged();
  void OnPerimeterUnitsChanged();
  void OnDefinitionChanged();
  void OnOK() override { SaveState(); }
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void SetSnapButtons(BOOL state);
  void UpdateModeLayout();
  void RestoreSettings();
  void SaveState();
  bool IsWantedShape(const IPan2DGeometry& geometry) const;
  // The resolution unit conversions use (the document's, else 1000).
  double Resolution() const;
  double Calibration() const;
  void ShowNetArea();

  CToolTipButton m_buttons[10];
  uint16_t m_nAreaUnit;
  double m_dArea = 0;
  double m_dNetArea = 0;
  double m_dPerimeter = 0;
  uint16_t m_nPerimeterUnit;
  CSettingUtils* m_pSettings;
  BYTE m_bClosingPoint = 0;
  BYTE m_bMarkupEntityMode = 0;
  bool m_bSaved = false;
};
