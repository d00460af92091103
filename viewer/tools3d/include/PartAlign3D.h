// The part align bar: the selected parts move so that geometry picked on
// them meets geometry picked on the other parts by constraints
// (coincident, parallel, perpendicular, concentric; aligned or not), all
// solved together and shown on the parts as an animated preview until they
// are applied, and taken back when the constraints go.
#pragma once

#include "NyxDialogBar.h"

#include <map>
#include <utility>
#include <vector>

#include <settingutils.h>
#include <sftctl.h>
#include <viewcore/pangeometry.h>

#define IDD_PARTALIGN 1123
#define IDC_PARTALIGN_DESCRIPTION 5508
#define IDC_PARTALIGN_COINCIDENT 5430
#define IDC_PARTALIGN_PARALLEL 5427
#define IDC_PARTALIGN_PERPENDICULAR 5428
#define IDC_PARTALIGN_CONCENTRIC 5429
#define IDC_PARTALIGN_ALIGNED 5451
#define IDC_PARTALIGN_ANTIALIGNED 5452
#define IDC_PARTALIGN_MOBILE 5454
#define IDC_PARTALIGN_MOBILE_VERTEX 1009
#define IDC_PARTALIGN_MOBILE_EDGE 1010
#define IDC_PARTALIGN_MOBILE_FACE 1011
#define IDC_PARTALIGN_FIXED 5275
#define IDC_PARTALIGN_FIXED_VERTEX 1012
#define IDC_PARTALIGN_FIXED_EDGE 1013
#define IDC_PARTALIGN_FIXED_FACE 1014
#define IDC_PARTALIGN_GRID 5433
#define IDC_PARTALIGN_REMOVE 5434
#define IDC_PARTALIGN_REMOVEALL 5435
#define IDC_PARTALIGN_PREVIEW 5453
#define IDC_PARTALIGN_APPLY 5431

// Entity kind masks of picks (as the engine's show and snap requests).
#define PARTALIGN_KIND_VERTEX 0x40
#define PARTALIGN_KIND_EDGE 0x20
#define PARTALIGN_KIND_FACE 0x04

// One picked geometry: the node and sub-entity picked, and its shape.
struct PartAlignPick {
  uint32_t node = 0;
  uint32_t sub = 0;
  IPanGeometryPtr geometry;
};

struct PartAlignConstraint {
  int32_t type = 0;
  PartAlignPick mobile;
  PartAlignPick fixed;
  bool antiAligned = false;
};

class CPartAlignDlg : public CNyxDialogBar {
 public:
  explicit CPartAlignDlg(IPanConvertView* view);
  ~CPartAlignDlg() override;
  int CreateBar(CWnd* parentFrame, int flag) override;
  // Resets the state and collects every node of the model tree.
  int InitBar() override;
  // Only while no constraint is listed and no fixed geometry is asked for:
  // the selection becomes the parts to move. 0 when nothing changed.
  int OnSelectionChanged() override;
  BOOL OnInitDialog() override;
  // A design was imported: the model's nodes are collected again.
  void RefreshParts();
  int GetRefreshCount() const { return m_nRefreshes; }

  // 0 nothing selected, 1 pick on the parts to move, 2 pick on the others.
  int GetMode() const { return m_nMode; }
  int GetConstraintType() const { return m_nConstraintType; }
  const std::vector<PartAlignConstraint>& GetConstraints() const { return m_constraints; }
  uint32_t GetAllowedKinds() const { return m_dwAllowedKinds; }
  uint32_t GetAllowedShapes() const { return m_dwAllowedShapes; }
  const std::vector<PanNodeRef>& GetOtherNodes() const { return m_otherNodes; }
  CSftCtl& GetGrid() { return m_grid; }

  // What the buttons do.
  void ChooseConstraintType(UINT radio);
  // Flips the anti-aligned flag of a listed constraint; kept only when the
  // constraints can still be solved.
  void ToggleAntiAligned(int row);
  void RemoveSelected();
  void RemoveAll();
  void Apply();
  void SetPreview(bool on);
  // The picks as WM_NYX_SNAP3D brings them (l the snap).
  LRESULT OnSnap3D(WPARAM w, LPARAM l);

  // The shape flags and kind mask of a shape (0 for shapes picks cannot give).
  static uint32_t ShapeFlags(PanGeomShape shape);
  static uint32_t KindMask(PanGeomShape shape);

 protected:
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnClose();
  afx_msg void OnDestroy();
  afx_msg void OnTypeRadio(UINT id);
  afx_msg void OnAntiRadio(UINT id);
  afx_msg void OnMobileButton(UINT id);
  afx_msg void OnFixedButton(UINT id);
  afx_msg void OnGridNotify();
  afx_msg void OnRemove() { RemoveSelected(); }
  afx_msg void OnRemoveAll() { RemoveAll(); }
  afx_msg void OnPreview();
  afx_msg void OnApply() { Apply(); }
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateState();
  void UpdateConstraintRadios();
  void ComputeAllowed();
  void StartPicking();
  void ShowPickEntities(const std::vector<PanNodeRef>& nodes, uint32_t kinds, bool show);
  void ClearHighlights();
  void HighlightMobilePick(bool on);
  void CollectOtherNodes();
  void CreateConstraint();
  // Solves every listed constraint; shows the result (animated or not) when
  // the preview is on or apply is asked. False, with a message, when the
  // constraints cannot hold together.
  bool SolveAndShow(bool animate, bool apply);
  bool CanSolve();
  bool Solve(CPanTransform& world);
  void Commit();
  void RestoreStart();
  void StoreStart();
  void SyncTransforms();
  void AddGridRow(const PartAlignConstraint& c);
  // The transform of a node's parent in the world.
  CPanTransform ParentFrame(uint32_t node);
  CPanTransform ToParentFrame(uint32_t node, const CPanTransform& t);
  CPanTransform ToWorldFrame(uint32_t node, const CPanTransform& t);
  CPanTransform StartOf(uint32_t node) const;
  CPanTransform UserTransform(uint32_t node);
  // The geometry brought back to where it was at the last commit.
  void BackToStart(PartAlignPick& pick);
  // The stored node that is the node itself or above it; 0 when none.
  uint32_t StoredOwner(uint32_t node);
  bool Checked(UINT id) const { return IsDlgButtonChecked(id) != 0; }
  void Enable(UINT id, bool on);
  void SaveChecks(const char* key, UINT first);
  void RestoreChecks(const char* key, UINT first);
  CDOLVControl* Control() const;

  int m_nMode = 0;
  int m_nConstraintType = 1;
  std::vector<std::pair<PanGeomShape, PanGeomShape>> m_supported;
  uint32_t m_dwAllowedKinds = 0, m_dwAllowedShapes = 0;
  PartAlignPick m_mobile, m_fixed;
  uint32_t m_dwMobileKind = 0, m_dwMobileShapes = 0;
  uint32_t m_dwFixedKind = 0, m_dwFixedShapes = 0;
  std::vector<PartAlignConstraint> m_constraints;
  std::map<uint32_t, CPanTransform> m_start;
  std::vector<PanNodeRef> m_otherNodes;
  std::vector<PanNodeRef> m_modelNodes;
  CSettingUtils m_settings;
  CToolTipButton m_kindButtons[6];
  // The pick buttons' pictures (the side being picked, the other side) and
  // the vertex, edge and face pictures of the kind buttons.
  CBitmap m_pickBitmaps[2];
  CBitmap m_kindBitmaps[3];
  CSftCtl m_grid;
  bool m_bViewSelection = true;
  bool m_bClosing = false;
  int m_nRefreshes = 0;
};
