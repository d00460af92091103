// A 3D view for the tests of the 3D tools: the engine control, the
// selector and the model-tree helper it was given, the tree-sync lock, and
// a record of selection changes and context menus; every other operation
// is empty.
#pragma once

#include <utility>
#include <vector>

#include <DOLVControl.h>
#include <ctlbase/panrecords.h>
#include <viewcore/panview.h>

#include "ModelTools3D.h"

class CFakeView3D : public IPanConvertView {
 public:
  BOOL Is3DView() const override { return TRUE; }
  int GetSelectedNodeCount() override { return selector ? selector->GetCount() : 0; }
  std::string GetDisplayPath() override { return {}; }
  int Reserved4() override { return 0; }
  BOOL GetPageRange(tagPAN_Rect&, BOOL) override { return 0; }
  int GetDocumentUnits() override { return 1; }
  int GetFileUnits(int unit) override { return unit; }
  void GetViewRange(tagPAN_Rect&, int, const std::vector<PanNodeRef>*) override {}
  BOOL IsMarkupMode() override { return 0; }
  BOOL IsEcad2DView() const override { return 0; }
  BOOL Is2DVectorDocument() override { return 0; }
  class IPanViewStateProxy* GetViewStateProxy() override { return nullptr; }
  CDOLVControl* GetViewControl() const override { return control; }
  CEcadLogic* GetEcadLogic() override { return nullptr; }
  const PAN_CtlFileInfo& GetFileInfo() const override { return fileInfo; }
  BOOL PostToView(UINT, WPARAM, LPARAM) override { return TRUE; }
  LRESULT SendToView(UINT, WPARAM, LPARAM) override { return 0; }
  void InvalidateViewRect(const RECT*, BOOL) override {}
  LRESULT NotifyApplication(UINT, WPARAM, LPARAM) override { return 0; }
  int ShowTreeContextMenu(POINT, int) override { return 0; }
  CWnd* GetTreePanel() override { return nullptr; }
  CViewStateMngr* GetViewStateMngr() override { return nullptr; }
  C2DLayersetMngr* GetLayersetMngr() override { return nullptr; }
  CUserCoordSysMngr* GetUserCoordSysMngr() override { return nullptr; }
  void* GetViewOwnedList() override { return nullptr; }
  CEcadSelector* GetEcadSelector() override { return nullptr; }
  CNavigationPanel* GetNavigationPanel() const override { return nullptr; }
  BYTE* GetPageBlock1() override { return nullptr; }
  void SetPageBlock1(BYTE*) override {}
  BYTE* GetPageBlock2() override { return nullptr; }
  void SetPageBlock2(BYTE*) override {}
  void SetLayerStates(PAN_LAYER*, int, int) override {}
  void SetMeasureMarkupLock(int) override {}
  void SetSnap2D(IPanSnap2D*) override {}
  IPanSnap2D* GetSnap2D() override { return nullptr; }
  void StartEcadMeasurement(int) override {}
  void SyncTreeSelection() override {
    ++treeSyncs;
    if (!suspended && tree) tree->SyncSelection();
  }
  C3DViewTranpDlg* GetTransparencyDlg() override { return nullptr; }
  CNyxSecDlgBar* GetSectionDlgBar() override { return nullptr; }
  BOOL SuspendTreeSync(BOOL s) override {
    BOOL old = suspended;
    suspended = s;
    return old;
  }
  void SetToolRefresh(BOOL) override {}
  int EndSnap(BOOL) override { return 0; }
  int StartSnap(CSnap*) override { return 0; }
  CSnap* GetActiveSnap() override { return nullptr; }
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL root) override {
    return selector ? selector->GetSelectedNodes(nodes, root != FALSE) : 0;
  }
  void GetNodesRange(const std::vector<PanNodeRef>&, int, tagPAN_Rect&) override {}
  BOOL GetNodesOrientedRange(const std::vector<PanNodeRef>&, void*) override { return 0; }
  int SectionPlanes(int) override { return 0; }
  int ExportSectionCurves(LPCSTR) override { return 0; }
  int QueryModelTree(int) override { return 0; }
  int OnSelectionChanged3D() override {
    ++selectionChanges;
    if (selector) selector->ReloadSelection();
    return 1;
  }
  void ResetTransforms(BOOL) override {}
  BOOL IsSnapActive() override { return 0; }
  CViewPainter* GetViewPainter() override { return nullptr; }
  C3DModelTree* GetModelTree() override { return tree; }
  std::string GetNodeName(int) override { return {}; }
  void RefreshTransformTools(BOOL, BOOL) override {}
  void SetInteractive(BOOL) override {}
  BOOL IsInteractive(int) override { return 0; }
  int ShowModelContextMenu(POINT, int kind, int node) override {
    menus.emplace_back(kind, node);
    return 1;
  }
  void SetTreeSelectionMode(int) override {}
  void ReplaceUserCoordSysMngr(CUserCoordSysMngr*) override {}
  void RefreshTreeTabs() override {}
  void Reserved64() override {}
  void RenderMarkups(PAN_CtlRenderOptions&) override {}
  void ApplyViewToOverlays(PAN_CtlRenderOptions&) override {}
  void EndMagnifier() override {}
  BOOL FindText(LPCSTR, DWORD) override { return 0; }
  void SetSearchText(LPCSTR) override {}
  BOOL AddUserView(LPCSTR) override { return 0; }
  void RefreshLayerSetCombo(int) override {}
  void* GetViewOwnedRecord() override { return nullptr; }
  void CloseDmsFile() override {}
  C3DModelTreeInfo* GetModelTreeInfo() override { return nullptr; }
  void RefreshEntityPropDlg() override {}
  void ResetCrossProbeTarget() override {}
  int Reserved77() override { return 0; }
  int Reserved78() override { return 0; }
  int Reserved79() override { return 0; }
  C3DSelector* Get3DSelector() const override { return selector; }
  void ShowPMIVisibilityDlg() override {}
  void ZoomToSelection(BOOL) override {}
  int GetPageRecords(std::vector<BYTE>&) override { return 0; }
  void GetMarkupNames(std::vector<std::string>&) override {}
  HWND GetMarkupControlWindow() override { return 0; }
  std::string GetDocumentPath() override { return {}; }
  int GetDocumentKind() override { return 0; }
  void* GetPenThicknessTable() override { return nullptr; }
  void AddOverlaysToCvtOptions(CCvtOptions*) override {}
  void AddLayersToCvtOptions(CCvtOptions*) override {}
  int GetDocumentUnitCode() override { return 0; }
  void GetExportSelection(CCvtOptions3D*) override {}

  CDOLVControl* control = nullptr;
  C3DSelector* selector = nullptr;
  C3DModelTree* tree = nullptr;
  BOOL suspended = FALSE;
  int treeSyncs = 0;
  int selectionChanges = 0;
  std::vector<std::pair<int, int>> menus;
  PAN_CtlFileInfo fileInfo{};
};
