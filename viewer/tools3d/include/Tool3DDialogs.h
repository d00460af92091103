// The modeless 3D tool windows a view owns: view tools, lights,
// transparency, re-centre, measurement, sectioning, heal, user coordinate
// systems, part align, clearance, explode, bill of materials, entity
// properties and search. Each is made over the view's outside interface and
// posts its close message (1892-1907) to the view when the user closes it.
// So far they are windows of their templates; their pages and controls come
// with the 3D tools.
#pragma once

#include <PanToolDialog.h>
#include <ctlbase/panrecords.h>
#include <viewcore/pangeom.h>

#include "MeasureSheet3D.h"
#include "PickFilters3D.h"
#include "NyxDialogBar.h"
#include "PartAlign3D.h"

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
  IDD_3DVIEWTOOLS = 1165,
  IDD_3DLIGHTTOOLS = 1142,
  IDD_3DTRANSPARENCY = 1064,
  IDD_3DRECENTER = 1144,
  IDD_HEALBAR = 1147,
  IDD_USERCOORDSYS = 1122,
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

// The transparency of the selected parts (none: every node of the model):
// a slider from opaque (0) to fully transparent (1) and a typed value.
#define IDC_TRANSPARENCY_SLIDER 5250
#define IDC_TRANSPARENCY_VALUE 5251
#define IDC_TRANSPARENCY_CLOSE 5270
#define IDC_TRANSPARENCY_DYNAMIC 5279
class C3DViewTranpDlg : public CPanToolDialog {
 public:
  explicit C3DViewTranpDlg(IPanConvertView* view);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  // Shows the first selected node's transparency (none: the model's).
  virtual int OnSelectionChanged();
  // The model tree showed, hid or reset nodes: their values are read again.
  void RefreshFromModel();
  // As the slider does (scroll code, position 0..100).
  void Slide(int code, int position);
  CString m_strValue;
  BOOL m_bDynamic = TRUE;

 protected:
  void OnOK() override;
  void OnCancel() override { DestroyWindow(); }
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnDynamic();
  afx_msg void OnCloseButton() { DestroyWindow(); }
  DECLARE_MESSAGE_MAP()

 private:
  // t (1 opaque) on the selected nodes, or on the model and every node of
  // it; false when the model gives no node list.
  bool SetTranslucency(double t);
  void ShowValue(double t, bool slider);
  void SyncAll(double t);
  std::vector<PanNodeRef> m_nodes;
};

// Picks a point of the model and makes it the centre the view turns about:
// a vertex, a point of an edge or a face, an edge's middle or an arc's
// centre, with the model's matching vertices or edges highlighted.
#define IDC_RECENTER_VERTEX 5373
#define IDC_RECENTER_FACE 5374
#define IDC_RECENTER_EDGE 5375
#define IDC_RECENTER_MIDEDGE 5376
#define IDC_RECENTER_ARCCENTER 5377
class C3DReCenterDlg : public CPanToolDialog {
 public:
  enum SnapKind { kVertex = 0, kEdge = 1, kFace = 2, kMidEdge = 3, kArcCentre = 4 };
  explicit C3DReCenterDlg(IPanConvertView* view);
  BOOL Create(CWnd* parent) { return CreateTool(parent); }
  BOOL OnInitDialog() override;
  int GetSnapKind() const { return m_nSnapKind; }
  const tagPAN_Point& GetLastPoint() const { return m_lastPoint; }
  const C3DPickFilters& GetFilters() const { return m_filters; }

 protected:
  afx_msg void OnKind(UINT id);
  afx_msg LRESULT OnSnap3D(WPARAM w, LPARAM l);
  afx_msg void OnDestroy();
  void OnCancel() override { DestroyWindow(); }
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateFilters();
  void StartSnap();
  tagPAN_Point m_lastPoint{};
  C3DPickFilters m_filters{m_pPanView};
  int m_nSnapKind = kVertex;
};

// Bars placed on the parent frame: SectionDlgBar.h, PartAlign3D.h.

class CUserCoordSysMngr;

// The list of coordinate systems: the active one drawn in bold.
class CListBoxBold : public CListBox {
 public:
  void SetBoldIndex(int index);
  int GetBoldIndex() const { return m_nBold; }
  void DrawItem(LPDRAWITEMSTRUCT item) override;

 private:
  int m_nBold = -1;
};

// The user coordinate systems of the view's model: new, delete, rename,
// activate, and origin and axes typed or picked relative to a reference
// system. The view's set is edited in place; Cancel puts back the copy
// made at opening.
class CUserCoordinateSysDlg : public CPanToolDialog {
 public:
  explicit CUserCoordinateSysDlg(IPanConvertView* view);
  ~CUserCoordinateSysDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  void OnNew();
  void OnDelete();
  void OnSetActiveSystem();
  // The system of a list entry in the fields (world values, relative to the
  // world system, which the reference list then shows).
  void ShowSystem(int index);
  void OnApply();
  // 0 x, 1 y, 2 z.
  void SelectAxis(int axis);
  void ChangeReference();
  void ChangeMethod();
  // 0 position, 1 orientation.
  void SetupTab(int tab);
  void Rename();
  void OnTrihedron();
  int GetSelectedId() const { return m_nSelectedId; }
  int GetReferenceId() const { return m_nReferenceId; }
  int GetMethod() const { return m_nMethod; }
  const std::vector<CPanPoint>& GetPicks() const { return m_picks; }
  CListBoxBold& GetList() { return m_list; }
  // Shown filter highlights (vertices, edges, arc edges).
  bool IsFilterShown(int filter) const { return m_filters.IsShown(filter); }

 protected:
  afx_msg LRESULT OnSnap3D(WPARAM w, LPARAM l);
  afx_msg void OnDestroy();
  afx_msg void OnClose();
  afx_msg void OnListSelChange();
  afx_msg void OnAxisX() { SelectAxis(0); }
  afx_msg void OnAxisY() { SelectAxis(1); }
  afx_msg void OnAxisZ() { SelectAxis(2); }
  afx_msg void OnTabChange(NMHDR* hdr, LRESULT* result);
  afx_msg void OnFieldChange();
  DECLARE_MESSAGE_MAP()

 private:
  void FillLists();
  void FillReferenceCombo();
  void UpdateControls();
  void ProcessPicks();
  void SetAxis(CPanPoint v, bool fromFields);
  void ApplyFields(int id);
  void UpdateFilterHighlights();
  void RemoveFilters() { m_filters.RemoveAll(); }
  void StopSnap(BOOL repaint);
  void Repaint(BOOL erase);
  CPanPoint ReadPoint(const UINT ids[3]) const;
  void WritePoint(const UINT ids[3], const CPanPoint& p);
  CPanPoint ReadAxis(int axis) const;
  int SelectedIndex() const;
  int ChosenAxis() const;

  CUserCoordSysMngr* m_pSet = nullptr;
  CUserCoordSysMngr* m_pBackup = nullptr;
  C3DPickFilters m_filters{m_pPanView};
  double m_dUnitScale = 1.0;
  int m_nTab = 0;
  int m_nSelectedId = 0;
  int m_nReferenceId = 0;
  int m_nMethod = 0;
  BOOL m_bBusy = FALSE;
  CListBoxBold m_list;
  std::vector<CPanPoint> m_picks;
};


#include "Clearance3D.h"
#include "Explode3D.h"
#include "Heal3D.h"
#include "Props3DDialogs.h"
#include "SectionDlgBar.h"
#include "SearchSheet3D.h"
