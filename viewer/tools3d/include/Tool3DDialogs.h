// The modeless 3D tool windows a view owns: view tools, lights,
// transparency, re-centre, measurement, sectioning, heal, user coordinate
// systems, part align, clearance, explode, bill of materials, entity
// properties and search. Each is made over the view's outside interface and
// posts its close message (1892-1907) to the view when the user closes it.
// So far they are windows of their templates; their pages and controls come
// with the 3D tools.
#pragma once

#include <PanToolDialog.h>

#include <memory>
#include <string>
#include <vector>

// Close messages the 3D tools post to their view.
#define WM_NYX_3DVIEWTOOLS_CLOSED 1892
#define WM_NYX_3DLIGHTTOOLS_CLOSED 1893
#define WM_NYX_3DTRANSPARENCY_CLOSED 1894
#define WM_NYX_3DRECENTER_CLOSED 1895
#define WM_NYX_3DMEASURE_CLOSED 1897
#define WM_NYX_SECTIONBAR_CLOSED 1898
#define WM_NYX_HEALBAR_CLOSED 1899
#define WM_NYX_USERCOORDSYS_CLOSED 1900
#define WM_NYX_PARTALIGN_CLOSED 1901
#define WM_NYX_CLEARANCE_CLOSED 1902
#define WM_NYX_3DEXPLODE_CLOSED 1903
#define WM_NYX_3DBOM_CLOSED 1904
#define WM_NYX_3DENTITYPROPS_CLOSED 1905
#define WM_NYX_3DSEARCH_CLOSED 1907

// Dialog templates of the 3D tools.
enum : UINT {
  IDD_3DBOM = 1131,
  IDD_3DEXPLODE = 1140,
  IDD_3DVIEWTOOLS = 1141,
  IDD_3DLIGHTTOOLS = 1142,
  IDD_3DTRANSPARENCY = 1143,
  IDD_3DRECENTER = 1144,
  IDD_3DMEASURE = 1145,
  IDD_SECTIONBAR = 1146,
  IDD_HEALBAR = 1147,
  IDD_USERCOORDSYS = 1148,
  IDD_PARTALIGN = 1149,
  IDD_CLEARANCE = 1150,
  IDD_3DENTITYPROPS = 1151,
  IDD_3DSEARCH = 1153,
};

// Registers, once, the template of a 3D tool window (its caption and a
// Close button) and answers its id.
UINT Tool3DTemplate(UINT id, const char* captionKey, const char* fallback);

// The transformation tool's form: translation, scale and rotation of the
// one selected node as its user transform places it, and the absolute-mode
// check box, enabled only while exactly one node is selected.
#define IDC_3DTOOL_TRANSLATE_X 5224
#define IDC_3DTOOL_TRANSLATE_Y 5228
#define IDC_3DTOOL_TRANSLATE_Z 5235
#define IDC_3DTOOL_SCALE 5281
#define IDC_3DTOOL_ROTATE_X 5212
#define IDC_3DTOOL_ROTATE_Y 5214
#define IDC_3DTOOL_ROTATE_Z 5216
#define IDC_3DTOOL_ABSOLUTE 5468

class C3DViewToolsDlg2 : public CPanToolDialog {
 public:
  explicit C3DViewToolsDlg2(IPanConvertView* view);
  BOOL CreateTool(CWnd* parent) override;
  // The view's selection is read again (none: the whole model); with one
  // node the form shows its placement, else the neutral values.
  int OnSelectionChanged();
  // The transform of the selection was changed elsewhere: the rotation,
  // translation and scale shown are read again.
  void RefreshValues();
  int GetRefreshCount() const { return m_nRefreshes; }

  // The form values (model units, a factor, degrees).
  double m_dTranslate[3] = {0, 0, 0};
  double m_dScale = 1.0;
  double m_dRotate[3] = {0, 0, 0};

 private:
  void ShowValues();
  std::vector<PanNodeRef> m_nodes;
  int m_nRefreshes = 0;
};

class C3DLightToolsDlg : public CPanToolDialog {
 public:
  explicit C3DLightToolsDlg(IPanConvertView* view);
};

class C3DViewTranpDlg : public CPanToolDialog {
 public:
  explicit C3DViewTranpDlg(IPanConvertView* view);
};

class C3DReCenterDlg : public CPanToolDialog {
 public:
  explicit C3DReCenterDlg(IPanConvertView* view);
};

// The measurement sheet keeps whether it measures markups and whether its
// measurement was aborted; it runs a timer on the view.
class IMeasureFeedback3D;
struct C3DMeasureSheetPages;

// The 3D measurement sheet: tab 0 distance, 1 angle, 2 arc, 3 minimum
// distance, 4 vertex coordinates, 5 edge length, 6 face area. Once created
// it snaps on the view for the tab shown and measures what each posted snap
// hit.
class C3DMeasurePropSheetDlg : public CPanToolDialog {
 public:
  C3DMeasurePropSheetDlg(IPanConvertView* view, BOOL markup);
  ~C3DMeasurePropSheetDlg() override;
  BOOL CreateTool(CWnd* parent) override;
  // Where the pages draw their feedback (the view's painter); before
  // CreateTool.
  void SetFeedback(std::unique_ptr<IMeasureFeedback3D> painter);
  // Leaving a tab ends its measurement; the new tab starts its snap.
  void SetActivePage(int page);
  int GetActiveIndex() const { return m_nActivePage; }
  // The view's arc menu: 1 arc centres, 2 mid-edges (distance and arc tabs).
  void SetSnapMode(int mode);
  int GetSnapMode() const { return m_nSnapMode; }
  // The level above a picked entity that the face tab measures (0 the entity).
  void SelectAncestorLevel(int level);
  int GetAncestorLevel() const { return m_nAncestorLevel; }
  // The coordinate system changed: the active page measures again.
  void RecomputeActivePage();
  int GetRecomputeCount() const { return m_nRecomputes; }
  void ResetActivePage();
  // Arc tab: one pick on an arc edge (on) or three points (off).
  void SetArcEdgeMode(BOOL arcEdge);
  // Minimum-distance tab: the set picks go to (1 or 16), and the computation.
  void SelectMinDistSet(int set);
  bool ComputeMinimumDistance();
  // The values the active tab shows, as NAME=value pairs joined by ';'.
  std::string GetResultText() const;

  BOOL m_bMarkup;
  BOOL m_bAborted = FALSE;
  BOOL m_bCumulative = FALSE;  // edge and face tabs
  BOOL m_bFixFrom = FALSE;     // distance tab
  BOOL m_bArcEdge = FALSE;     // arc tab

 protected:
  LRESULT OnSnap3D(WPARAM w, LPARAM l);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void StartPage();
  void ResetPage(int page);
  void ShowResultText();
  int m_nActivePage = 0;
  int m_nSnapMode = 0;
  int m_nAncestorLevel = 0;
  int m_nRecomputes = 0;
  std::unique_ptr<IMeasureFeedback3D> m_pFeedback;
  std::unique_ptr<C3DMeasureSheetPages> m_pPages;
  std::string m_strMinDist;
  CStatic m_result;
};

// Control bars placed on the parent frame.
class CNyxSecDlgBar : public CPanToolDialog {
 public:
  CNyxSecDlgBar(IPanConvertView* view, int mode);
  int GetMode() const { return m_nMode; }
  // The coordinate system changed: the plane is placed again.
  void RecomputePlane() { ++m_nRecomputes; }
  int GetRecomputeCount() const { return m_nRecomputes; }

 private:
  int m_nMode;
  int m_nRecomputes = 0;
};

class CNyxHealDlg : public CPanToolDialog {
 public:
  explicit CNyxHealDlg(IPanConvertView* view);
};

class CPartAlignDlg : public CPanToolDialog {
 public:
  explicit CPartAlignDlg(IPanConvertView* view);
  // A design was imported: the parts to align are listed again.
  void RefreshParts() { ++m_nRefreshes; }
  int GetRefreshCount() const { return m_nRefreshes; }

 private:
  int m_nRefreshes = 0;
};

class C3DClearanceDlg : public CPanToolDialog {
 public:
  explicit C3DClearanceDlg(IPanConvertView* view);
  // The level above a picked body that the check takes (0 the body).
  void SelectAncestorLevel(int level) { m_nAncestorLevel = level; }
  int GetAncestorLevel() const { return m_nAncestorLevel; }
  void Recompute() { ++m_nRecomputes; }
  int GetRecomputeCount() const { return m_nRecomputes; }

 private:
  int m_nAncestorLevel = 0;
  int m_nRecomputes = 0;
};

class CUserCoordinateSysDlg : public CPanToolDialog {
 public:
  explicit CUserCoordinateSysDlg(IPanConvertView* view);
};

class C3DExplodeDlg : public CPanToolDialog {
 public:
  explicit C3DExplodeDlg(IPanConvertView* view);
};

class C3DBomDlg : public CPanToolDialog {
 public:
  explicit C3DBomDlg(IPanConvertView* view);
};

// Shown modeless with the main window as owner, under the caption it is
// given; the pending-refresh word belongs to the current page.
class CNyx3DEntityPropertySheet : public CPanToolDialog {
 public:
  CNyx3DEntityPropertySheet(LPCSTR caption, IPanConvertView* view, CEcadLogic* access);
  BOOL CreateTool(CWnd* parent) override {
    if (!CPanToolDialog::CreateTool(parent)) return FALSE;
    SetWindowText(m_strCaption);
    RequestMassProperties();
    return TRUE;
  }
  CEcadLogic* GetEntityAccess() const { return m_pAccess; }
  // Asks the engine for the mass properties of the view's selected nodes;
  // false without a control or a selection. The answer stays in the
  // members below.
  BOOL RequestMassProperties();

  int m_nPendingRefresh = 0;
  // The last answer: volume, area, mass, density; its status; the number
  // of nodes it covered (0 before the first request).
  double m_dMassValues[4] = {};
  int m_nMassStatus = 0;
  int m_nMassNodes = 0;

 private:
  CString m_strCaption;
  CEcadLogic* m_pAccess;
};

class C3DSearchPropSheetDlg : public CPanToolDialog {
 public:
  explicit C3DSearchPropSheetDlg(IPanConvertView* view);
};
