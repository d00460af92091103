// The 3D measurement sheet and its pages as windows: the tabbed sheet with
// its Reset, Close and Help buttons, and one page per measurement (with the
// markup variants of the first five), each with its units list, toggles,
// result fields and form settings kept in the profile.
#pragma once

#include <afxcmn.h>
#include <afxdlgs.h>
#include <afxwin.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <settingutils.h>
#include <trapropsheet.h>
#include <viewcore/panview.h>

#include "Measure3D.h"

class C3DHighlightList;
class CSnapHolder;

// The sheet's commands and the page templates.
#define IDC_3DMEASURE_RESET 5542
#define IDC_3DMEASURE_CLOSE 5543
#define IDC_3DMEASURE_HELP 57670
#define IDS_MEAS_TYPE_NAME_3D 26107
enum : UINT {
  IDD_3DMEASURE_DISTANCE = 1025,
  IDD_3DMEASURE_ARC = 1037,
  IDD_3DMEASURE_ANGLE = 1039,
  IDD_3DMEASURE_EDGE = 1046,
  IDD_3DMEASURE_FACE = 1047,
  IDD_3DMEASURE_MINDIST = 1051,
  IDD_3DMEASURE_VERTEX = 1141,
};
// The application notification of the edge and face pages.
#define NYX_NOTIFY_MEASURE3D 1226

// What every page window shares: the view, its own highlight list and snap
// holder, the units list and the form settings.
class C3DMeasureDlg : public CPropertyPage {
 public:
  C3DMeasureDlg(UINT templateId, IPanConvertView* view, const char* settingsKey, UINT unitsCombo);
  ~C3DMeasureDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  // The values shown, as NAME=value pairs joined by ';'.
  virtual std::string GetResultText() const = 0;
  // The sheet's requests (the arc menu, the ancestor menu, a new active
  // coordinate system, a changed selection).
  virtual void SetSnapMode(int) {}
  virtual void SelectAncestorLevel(int) {}
  virtual void Recompute() {}
  virtual int Refresh() { return 1; }
  IPanConvertView* GetView() const { return m_pView; }
  CSnapHolder* GetSnapHolder() const { return m_pHolder.get(); }
  C3DHighlightList* GetHighlights() const { return m_pHighlights.get(); }
  // The item data of the units selection; -1 without one.
  int SelectedUnit() const;
  // The tips of the page's snap toggles.
  CToolTipCtrl& GetToolTips() { return m_tips; }
  BOOL PreTranslateMessage(MSG* msg) override;
  virtual void SetFeedback(IMeasureFeedback3D* painter) {
    m_pPainter = painter;
    if (C3DMeasurePage* logic = Logic()) logic->SetFeedback(painter);
  }

 protected:
  virtual C3DMeasurePage* Logic() { return nullptr; }
  // Registers the page's setting controls with their defaults.
  virtual void RegisterSettings() = 0;
  void RegisterSettings(const std::initializer_list<std::pair<UINT, int>>& defaults);
  // The snap of the toggles that are on (control, snap kind); none on stops it.
  void SnapWithToggles(const std::initializer_list<std::pair<UINT, int>>& toggles);
  // The vertex, edge and face pictures on the page's three toggles, and
  // their tips (the face toggle's names what a face pick gives).
  void AttachToggles(UINT vertex, UINT edge, UINT face, bool faceNormal = false);
  // The calibration dialog (kind 0 distance, 1 radius) for the value shown;
  // the accepted factor goes to the logic, which stores it.
  void Calibrate(int kind, double measured, C3DMeasurePage& logic);
  virtual void FillUnits();
  virtual void StartSnap() = 0;
  virtual void OnPick(const CSnap* snap) = 0;
  virtual void ResetPage() = 0;
  // The result fields from the logic's texts.
  virtual void ShowTexts() = 0;
  // The units selection changed: the logic's unit follows.
  virtual void OnUnitsChanged();
  void TakeUnit();
  void SaveUnit();
  bool Checked(UINT id) const { return IsDlgButtonChecked(int(id)) == BST_CHECKED; }
  void Show(UINT id, bool show);
  void Enable(UINT id, bool enable);
  void SetText(UINT id, const std::string& text) { SetDlgItemText(int(id), text.c_str()); }
  // "Length=%s;Unit=%s" (0) and "Area=%s;Unit=%s" (1) to the application.
  void Notify(int value, const char* name, const std::string& text);
  // Ctrl held at this moment.
  static bool CtrlDown();
  // The page's own hide of the markup check box in markup documents.
  BOOL HideDimensionBox(UINT id);

  afx_msg LRESULT OnSnap3D(WPARAM w, LPARAM l);
  afx_msg void OnResetCommand();
  afx_msg void OnUnitsChange();
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  IPanConvertView* m_pView;
  IMeasureFeedback3D* m_pPainter = nullptr;
  std::unique_ptr<C3DHighlightList> m_pHighlights;
  std::unique_ptr<CSnapHolder> m_pHolder;
  CSettingUtils m_settings;
  const char* m_pszSettingsKey;
  UINT m_nUnitsCombo;
  bool m_bFilled = false;
  CBitmap m_toggleBitmaps[3];
  CToolTipCtrl m_tips;
};

// Tab 0: the distance between two picks.
class C3DDistDlg : public C3DMeasureDlg {
 public:
  C3DDistDlg(IPanConvertView* view, bool markup = false);
  BOOL OnInitDialog() override;
  std::string GetResultText() const override;
  void SetSnapMode(int mode) override;
  void Recompute() override;
  C3DDistancePage& GetPoints() { return m_points; }

 protected:
  C3DMeasurePage* Logic() override { return &m_points; }
  void RegisterSettings() override;
  void StartSnap() override;
  void OnPick(const CSnap* snap) override;
  void ResetPage() override;
  void ShowTexts() override;
  void AfterPick(int result);
  void ShowMarkers(bool forFirst);
  afx_msg void OnFixFrom();
  afx_msg void OnToggle();
  afx_msg void OnCalibrate();
  DECLARE_MESSAGE_MAP()
  C3DDistancePage m_points;
  bool m_bMarkup;
  // The markers of the point the next pick sets and of the other point.
  CBitmap m_markerBitmaps[2];
};
class CMrkDistDlg : public C3DDistDlg {
 public:
  explicit CMrkDistDlg(IPanConvertView* view) : C3DDistDlg(view, true) {}
  BOOL OnInitDialog() override;
};

// Tab 1: the angle between two directions.
class C3DAngleDlg : public C3DMeasureDlg {
 public:
  C3DAngleDlg(IPanConvertView* view, bool markup = false);
  BOOL OnInitDialog() override;
  std::string GetResultText() const override { return "Angle=" + m_angle.GetText(); }

 protected:
  C3DMeasurePage* Logic() override { return &m_angle; }
  void RegisterSettings() override;
  void FillUnits() override;
  void OnUnitsChanged() override;
  void StartSnap() override;
  void OnPick(const CSnap* snap) override;
  void ResetPage() override;
  void ShowTexts() override;
  int PlaneOf() const;
  afx_msg void OnPlaneBox();
  afx_msg void OnPlaneChange();
  afx_msg void OnToggleAngle();
  DECLARE_MESSAGE_MAP()
  C3DAnglePage m_angle;
  bool m_bMarkup;
};
class CMrkAngleDlg : public C3DAngleDlg {
 public:
  explicit CMrkAngleDlg(IPanConvertView* view) : C3DAngleDlg(view, true) {}
  BOOL OnInitDialog() override;
};

// The arc-dimension record of the arc page's markup variant.
#pragma pack(push, 1)
struct Measure3DArcRecord {
  double start[3];     // 0
  double middle[3];    // 24
  double end[3];       // 48
  double centre[3];    // 72
  double majorAxis[3]; // 96
  double normal[3];    // 120
  double ratio;        // 144
  double startAngle;   // 152
  double endAngle;     // 160
  int32_t one;         // 168: 1
  int32_t zero;        // 172
  double scale;        // 176
  uint16_t unit;       // 184
  uint8_t unused[14];  // 186
};
#pragma pack(pop)
static_assert(sizeof(Measure3DArcRecord) == 200 && offsetof(Measure3DArcRecord, one) == 168 &&
              offsetof(Measure3DArcRecord, scale) == 176 && offsetof(Measure3DArcRecord, unit) == 184);

// Tab 2: an arc through three picks or of one arc edge.
class C3DArcDlg : public C3DMeasureDlg {
 public:
  C3DArcDlg(IPanConvertView* view, bool markup = false);
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  std::string GetResultText() const override;
  void SetSnapMode(int mode) override;
  // The mode radios: arc edge (on) or three points (off).
  void SetArcEdgeMode(bool arcEdge);
  C3DArcPage& GetArcPoints() { return m_arc; }
  const Measure3DArcRecord& GetRecord() const { return m_record; }

 protected:
  C3DMeasurePage* Logic() override { return &m_arc; }
  void RegisterSettings() override;
  void FillUnits() override;
  void OnUnitsChanged() override;
  void StartSnap() override;
  void OnPick(const CSnap* snap) override;
  void ResetPage() override;
  void ShowTexts() override;
  void AfterArc(bool clearPainter);
  bool FillMarkupRecord();
  afx_msg void OnArcEdgeMode();
  afx_msg void OnThreePointMode();
  afx_msg void OnToggle();
  afx_msg void OnAngleUnits();
  afx_msg void OnCalibrate();
  DECLARE_MESSAGE_MAP()
  C3DArcPage m_arc;
  bool m_bMarkup;
  Measure3DArcRecord m_record{};
};
class CMrkArcDlg : public C3DArcDlg {
 public:
  explicit CMrkArcDlg(IPanConvertView* view) : C3DArcDlg(view, true) {}
  BOOL OnInitDialog() override;
};

// Tab 3: the minimum distance between two sets.
class CNyxMinDistDlg : public C3DMeasureDlg {
 public:
  CNyxMinDistDlg(IPanConvertView* view, bool markup = false);
  ~CNyxMinDistDlg() override;
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  BOOL OnKillActive() override;
  std::string GetResultText() const override { return m_strResult; }
  void SelectAncestorLevel(int index) override;
  void Recompute() override { ShowResult(); }
  int Refresh() override { return RefreshFromTree(); }
  void SetFeedback(IMeasureFeedback3D* painter) override;
  int RefreshFromTree();
  // 1 the first set, 16 the second.
  void UpdateSetButtons(int set);
  void UpdateFilterControls();
  bool ShowResult();
  void ClearResults();
  virtual bool OnCompute();
  CMinDistSets* GetSets() const { return m_pSets.get(); }
  double GetCalibration() const { return m_dCalibration; }

 protected:
  void RegisterSettings() override;
  void StartSnap() override { UpdateFilterControls(); }
  void OnPick(const CSnap* snap) override;
  void ResetPage() override;
  void ShowTexts() override;
  void OnUnitsChanged() override;
  void FillSetList(UINT list, int set);
  void FillSetLists();
  void EnableCompute();
  afx_msg void OnFirstSet() { UpdateSetButtons(1); }
  afx_msg void OnSecondSet() { UpdateSetButtons(16); }
  afx_msg void OnClearFirst();
  afx_msg void OnClearSecond();
  afx_msg void OnFilterChanged();
  afx_msg void OnComputeCommand() { OnCompute(); }
  afx_msg int OnVKeyToItem(UINT key, CListBox* list, UINT index);
  DECLARE_MESSAGE_MAP()
  std::unique_ptr<CMinDistSets> m_pSets;
  // The pictures of the current set's button and of the other set's.
  CBitmap m_setBitmaps[2];
  void ShowSetPicture(UINT button, bool current);
  bool m_bMarkup;
  double m_dCalibration = 1.0;
  std::string m_text[3];
  std::string m_strResult;
};
class CMrkMinDistDlg : public CNyxMinDistDlg {
 public:
  explicit CMrkMinDistDlg(IPanConvertView* view) : CNyxMinDistDlg(view, true) {}
  BOOL OnInitDialog() override;
  bool OnCompute() override;
  bool FillMarkupRecord();
  const Measure3DLinearRecord& GetRecord() const { return m_record; }

 private:
  Measure3DLinearRecord m_record{};
};

// Tab 4: the coordinates of a vertex.
class C3DVertexCoordinateDlg : public C3DMeasureDlg {
 public:
  C3DVertexCoordinateDlg(IPanConvertView* view, bool markup = false);
  std::string GetResultText() const override;
  void Recompute() override;

 protected:
  C3DMeasurePage* Logic() override { return &m_vertex; }
  void RegisterSettings() override;
  void StartSnap() override;
  void OnPick(const CSnap* snap) override;
  void ResetPage() override;
  void ShowTexts() override;
  C3DVertexPage m_vertex;
};
class CMrkVertexCoordinateDlg : public C3DVertexCoordinateDlg {
 public:
  explicit CMrkVertexCoordinateDlg(IPanConvertView* view) : C3DVertexCoordinateDlg(view, true) {}
  BOOL OnInitDialog() override;
};

// Tab 5: edge lengths.
class C3DEdgeLengthDlg : public C3DMeasureDlg {
 public:
  explicit C3DEdgeLengthDlg(IPanConvertView* view);
  std::string GetResultText() const override { return "Length=" + m_edges->GetText(); }

 protected:
  C3DMeasurePage* Logic() override { return m_edges.get(); }
  void RegisterSettings() override;
  void StartSnap() override;
  void OnPick(const CSnap* snap) override;
  void ResetPage() override;
  void ShowTexts() override;
  std::unique_ptr<C3DEdgeLengthPage> m_edges;
};

// Tab 6: face areas.
class C3DFaceSurfaceDlg : public C3DMeasureDlg {
 public:
  explicit C3DFaceSurfaceDlg(IPanConvertView* view);
  std::string GetResultText() const override { return "Area=" + m_faces->GetText(); }
  void SelectAncestorLevel(int index) override;

 protected:
  C3DMeasurePage* Logic() override { return m_faces.get(); }
  void RegisterSettings() override;
  void FillUnits() override;
  void StartSnap() override;
  void OnPick(const CSnap* snap) override;
  void ResetPage() override;
  void ShowTexts() override;
  afx_msg void OnRadio();
  DECLARE_MESSAGE_MAP()
  std::unique_ptr<C3DFaceSurfacePage> m_faces;
};

// The sheet: tab 0 distance, 1 angle, 2 arc, 3 minimum distance, 4 vertex
// coordinates, 5 edge length, 6 face area (the last two not in markup mode).
class C3DMeasurePropSheetDlg : public CTranslatablePropSheet {
 public:
  C3DMeasurePropSheetDlg(IPanConvertView* view, BOOL markup, UINT startPage = 0, int noHelp = 0);
  ~C3DMeasurePropSheetDlg() override;
  // The modeless window under parent.
  BOOL CreateTool(CWnd* parent);
  // Destroyed by the view: no close message.
  void DestroyQuietly();
  // Where the pages draw their feedback (the view's painter).
  void SetFeedback(std::unique_ptr<IMeasureFeedback3D> painter);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // Leaving a tab ends its measurement; the new tab starts its snap.
  BOOL SetActivePage(int page);
  void SetSnapMode(int mode);
  int GetSnapMode() const { return m_nSnapMode; }
  void SelectAncestorLevel(int level);
  int GetAncestorLevel() const { return m_nAncestorLevel; }
  void RecomputeActivePage();
  int GetRecomputeCount() const { return m_nRecomputes; }
  int RefreshActivePage();
  void ResetActivePage();
  // Arc tab: one pick on an arc edge (on) or three points (off).
  void SetArcEdgeMode(BOOL arcEdge);
  // Minimum-distance tab: the set picks go to (1 or 16), and the computation.
  void SelectMinDistSet(int set);
  bool ComputeMinimumDistance();
  // A page's check box clicked as the user would (false without it).
  bool ClickPageButton(UINT id);
  std::string GetResultText() const;
  C3DMeasureDlg* GetMeasurePage(int index) const;
  // Delivers what the snap posted to the page shown.
  void PumpPageMessages();

  BOOL m_bMarkup;
  BOOL m_bAborted = FALSE;

 protected:
  afx_msg void OnDestroy();
  afx_msg void OnResetCommand();
  afx_msg void OnCloseCommand();
  DECLARE_MESSAGE_MAP()

 private:
  IPanConvertView* m_pView;
  std::unique_ptr<IMeasureFeedback3D> m_pRelay;
  std::vector<std::unique_ptr<C3DMeasureDlg>> m_pages;
  CButton m_btnReset, m_btnClose, m_btnHelp;
  int m_nNoHelp;
  BOOL m_bClosedByView = FALSE;
  int m_nSnapMode = 0;
  int m_nAncestorLevel = 0;
  int m_nRecomputes = 0;
};
