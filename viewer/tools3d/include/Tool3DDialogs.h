// The modeless 3D tool windows a view owns: view tools, lights,
// transparency, re-centre, measurement, sectioning, heal, user coordinate
// systems, part align, clearance, explode, bill of materials, entity
// properties and search. Each is made over the view's outside interface and
// posts its close message (1892-1907) to the view when the user closes it.
// So far they are windows of their templates; their pages and controls come
// with the 3D tools.
#pragma once

#include <PanToolDialog.h>
#include <settingutils.h>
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
  IDD_3DVIEWTOOLS = 1065,
  IDD_3DTRANSPARENCY = 1064,
  IDD_3DRECENTER = 1144,
  IDD_USERCOORDSYS = 1122,
  IDD_3DENTITYPROPS = 1151,
  IDD_3DSEARCH = 1153,
};

// Registers, once, the template of a 3D tool window (its caption and a
// Close button) and answers its id.
UINT Tool3DTemplate(UINT id, const char* captionKey, const char* fallback);

// The transformation tool: two pads of picture buttons that step the
// selected parts (none selected: the whole model) by fixed amounts, and a
// form of exact translation, rotation, scale and mirror values added to
// their placement or, in absolute mode, put in its place. Every change is
// a new user transform of each selected node.
#define IDC_3DTOOL_ROTATEPAD 5219
#define IDC_3DTOOL_MOVEPAD 5289
#define IDC_3DTOOL_STATUS 5288
#define IDC_3DTOOL_TRANSLATION_GROUP 5514
#define IDC_3DTOOL_TRANSLATE_X 5224
#define IDC_3DTOOL_TRANSLATE_Y 5228
#define IDC_3DTOOL_TRANSLATE_Z 5235
#define IDC_3DTOOL_SCALE 5281
#define IDC_3DTOOL_ROTATE_X 5212
#define IDC_3DTOOL_ROTATE_Y 5214
#define IDC_3DTOOL_ROTATE_Z 5216
#define IDC_3DTOOL_MIRROR_X 5317
#define IDC_3DTOOL_MIRROR_Y 5318
#define IDC_3DTOOL_MIRROR_Z 5319
#define IDC_3DTOOL_ABSOLUTE 5468
#define IDC_3DTOOL_APPLY 5270
#define IDC_3DTOOL_RESET 5239
#define IDC_3DTOOL_CLOSE 5240
// The pad buttons: rotation 10000-10006, translation and scale 10007-10015.
#define IDC_3DTOOL_PAD_FIRST 10000
#define IDC_3DTOOL_PAD_LAST 10015

class CUniButton;

class C3DViewToolsDlg2 : public CPanToolDialog {
 public:
  explicit C3DViewToolsDlg2(IPanConvertView* view);
  ~C3DViewToolsDlg2() override;
  BOOL Create(CWnd* parent) { return CreateTool(parent); }
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;

  // The view's selection is read again (none: the whole model); absolute
  // mode only with one node. 0 without a view.
  virtual int OnSelectionChanged();
  // By model units, or (pixels set) by screen pixels at the present zoom,
  // along the axes of the active user coordinate system.
  virtual void Translate(double dx, double dy, double dz, int pixels);
  // Degrees about an axis of the active user coordinate system through the
  // selection's centre.
  virtual void Rotate(double degrees, const CPanPoint& axis);
  // Uniformly about the selection's centre; nothing for 1.
  virtual void Scale(double factor);
  // In the axis planes through the selection's centre; FALSE when no flag
  // is set.
  virtual BOOL Mirror(int x, int y, int z);
  // A transform in world axes about the selection's centre onto every node.
  virtual void ApplyToSelection(const CPanTransform& transform);
  // The centre of the selection's box; 0 (centre unchanged) without one.
  virtual int GetSelectionCenter(CPanPoint& centre);
  // A transform in world axes expressed in the node's parent's frame.
  virtual void WorldToParent(const PanNodeRef& node, CPanTransform& transform);

  // The readouts of absolute mode: rotation, translation and scale.
  void RefreshValues();
  void OnApply();
  void OnReset();
  void OnAbsolute();
  void OnStepSize();
  const std::vector<PanNodeRef>& GetNodes() const { return m_nodes; }

  double m_dRotationStep = 10.0;     // degrees
  double m_dTranslationStep = 10.0;  // screen pixels
  double m_dScaleStep = 0.1;
  // The form (model units, a factor, degrees, 0 or 1).
  double m_dTranslate[3] = {0, 0, 0};
  double m_dScale = 1.0;
  double m_dRotate[3] = {0, 0, 0};
  int m_nMirror[3] = {0, 0, 0};

 protected:
  afx_msg void OnPad(UINT id);
  afx_msg void OnClose() { DestroyWindow(); }
  void OnCancel() override { DestroyWindow(); }
  void OnOK() override { OnApply(); }
  DECLARE_MESSAGE_MAP()

 private:
  CDOLVControl* Control() const;
  bool IsAbsolute() const;
  CPanTransform UcsOrientation() const;
  CPanTransform ParentTransform(const PanNodeRef& node) const;
  CPanTransform LocalTransform(const PanNodeRef& node) const;
  void SetLocalTransform(const PanNodeRef& node, const CPanTransform& transform);
  // World units per screen pixel: the mean of the view's two ratios.
  double WorldPerPixel(double* perX = nullptr, double* perY = nullptr) const;
  void AfterChange();
  void ResetTranslationGroup();
  void ResetRotationGroup();
  void ShowForm() { UpdateData(FALSE); }
  void BuildPads();

  std::vector<PanNodeRef> m_nodes;
  std::vector<std::unique_ptr<CUniButton>> m_pad;
  HBITMAP m_bitmaps[6] = {};
};

// The step sizes of the transformation tool's pads: degrees, model units
// and a scale fraction, kept as the form "3DSTEPSIZE_SETTING".
#define IDD_3DSTEPSIZE 1136
#define IDC_STEPSIZE_ROTATION 5509
#define IDC_STEPSIZE_TRANSLATION 5510
#define IDC_STEPSIZE_SCALE 5511
#define IDC_STEPSIZE_UNIT 5515
class C3DStepSize : public CDialog {
 public:
  C3DStepSize(int unit, CWnd* parent);
  BOOL OnInitDialog() override;
  void DoDataExchange(CDataExchange* dx) override;
  void OnOK() override;
  double m_dRotation = 0;
  double m_dTranslation = 0;
  double m_dScale = 0.1;

 private:
  int m_nUnit;
  CSettingUtils m_settings;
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
#include "Lights3D.h"
#include "Props3DDialogs.h"
#include "SectionDlgBar.h"
#include "SearchSheet3D.h"
