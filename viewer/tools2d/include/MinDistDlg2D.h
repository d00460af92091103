// The minimum-distance page of the 2D measurement sheet (ECAD boards): two
// sets of nets, pins, vias and traces picked in the view, the smallest
// distance between them from the engine, shown, drawn, zoomed to or handed
// to the markup view.
#pragma once

#include <map>

#include <settingutils.h>

#include "MeasureDlg2D.h"

#define IDD_2DMINDIST 1537
#define IDC_MINDIST_COMPUTE 1078
#define IDC_MINDIST_UNITS 1083
#define IDC_MINDIST_SET1 1074
#define IDC_MINDIST_SET2 1075
#define IDC_MINDIST_CLEAR 1086
#define IDC_MINDIST_NET 1087
#define IDC_MINDIST_PIN 1088
#define IDC_MINDIST_VIA 1089
#define IDC_MINDIST_TRACE 1090
#define IDC_MINDIST_VALUE 1079
#define IDC_MINDIST_DX 1080
#define IDC_MINDIST_DY 1081
#define IDC_MINDIST_SUM 1082
#define IDC_MINDIST_ADD_TO_MARKUP 1254
#define IDC_MINDIST_ZOOM 1097

class C2DMinDistDlg : public C2DMeasureDlg {
 public:
  C2DMinDistDlg(CWnd* parent, IPanConvertView* view);
  ~C2DMinDistDlg() override;

  BOOL CreatePage(CWnd* parent) override;
  BOOL AddPoint(UINT, CPanPoint, BOOL) override { return FALSE; }
  BOOL DrawFeedback() override;
  BOOL GetSnapSettings(C2DSnapSettings* settings) override;
  BOOL HideSnapModeGroup() override { return TRUE; }
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;

  void SetMarkupEntityMode(int mode) { m_bAddToMarkup = mode ? 1 : 0; }
  bool ComputeMinDistance(CPanPoint& first, CPanPoint& second);
  // The index of an entity of the same name and type in the set; -1 none.
  static int FindInSet(const IVecEntityPtr& entity, const CVecEntityList& set);
  void AddToActiveSet(const CVecEntityList& list);
  void RemoveFromActiveSet(const CVecEntityList& list);

  // Command handlers (also called by tests as the buttons would).
  void OnSet1();
  void OnSet2();
  void OnNetFilter() { OnFilter(0); }
  void OnPinFilter() { OnFilter(1); }
  void OnViaFilter() { OnFilter(2); }
  void OnTraceFilter() { OnFilter(3); }
  void OnClear();
  void OnCompute();
  void OnResetPage();

  int GetActiveSet() const { return m_nActiveSet; }
  const CVecEntityList& GetSet(int n) const { return n == 1 ? m_set1 : m_set2; }
  const int* GetFilter(int n) const { return n == 1 ? m_filter1 : m_filter2; }
  double GetDistance() const { return m_results[0]; }
  double GetDeltaX() const { return m_results[1]; }
  double GetDeltaY() const { return m_results[2]; }
  double GetSum() const { return m_results[3]; }
  uint16_t GetUnit() const { return m_nUnit; }
  double GetCalibration() const { return m_dCalibration; }
  const std::string& GetTraceTypeName() const { return m_typeNames[3]; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  LRESULT OnSnap2D(WPARAM w, LPARAM l);
  void OnReset() override { OnResetPage(); }
  void OnUnitsChange();
  void OnAddToMarkup();
  void OnOK() override { SaveState(); }
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void OnFilter(int which);
  // The set buttons' pictures: the active set's on its button, the other's
  // on the other.
  void ShowSetImages();
  void ShowFilter();
  int* ActiveFilter() { return m_nActiveSet == 1 ? m_filter1 : m_filter2; }
  CVecEntityList& ActiveSet() { return m_nActiveSet == 1 ? m_set1 : m_set2; }
  std::map<IVecEntityPtr, int>& ActiveHighlights() { return m_nActiveSet == 1 ? m_highlights1 : m_highlights2; }
  CVecEntityList NetOf(const IVecEntityPtr& entity);
  std::vector<std::string> CollectTypeFilter() const;
  void ShowResults();
  void ClearResults();
  void UpdateComputeButton();
  void ZoomToPoints(const CPanPoint& a, const CPanPoint& b);
  void ZoomToPoint(const CPanPoint& p);
  double UnitFactor() const;
  void SaveState();

  CButton m_compute;
  CComboBox m_units;
  CToolTipButton m_buttons[6];
  uint16_t m_nUnit;
  double m_results[4] = {0, 0, 0, 0};
  double m_dCalibration = 1.0;
  int m_nActiveSet = 1;
  int m_filter1[4] = {1, 0, 0, 0};
  int m_filter2[4] = {1, 0, 0, 0};
  CVecEntityList m_set1, m_set2;
  std::map<IVecEntityPtr, int> m_highlights1, m_highlights2;
  COLORREF m_colour1 = 0xff0000, m_colour2 = 0xffff00;
  std::string m_typeNames[4];
  // Net, pin, via and trace, then the active and the inactive set.
  CBitmap m_images[6];
  CSettingUtils m_settings;
  BYTE m_bAddToMarkup = 0;
  bool m_bSaved = false;
};
