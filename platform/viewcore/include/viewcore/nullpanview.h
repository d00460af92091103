// A view and a view-state proxy that answer every operation with nothing:
// test views and other partial views derive from them and override only
// what they use.
#pragma once

#include <string>
#include <vector>

#include <ctlbase/panrecords.h>
#include <viewcore/panview.h>

// A view-state proxy that does nothing and has no control (ResolveDmsFile
// accepts the path as it is).
class CNullViewStateProxy : public IPanViewStateProxy {
 public:
  void RemoveNodes(const std::vector<PanNodeRef>&) override {}
  void Rotate(int) override {}
  void Flip(int) override {}
  void SetMarkupRotation(int, int) override {}
  void SetMarkupFlip(int, int) override {}
  void SetPage(int, BOOL) override {}
  void RefreshTransformTools() override {}
  C3DModelTreeInfo* GetModelTreeInfo() override { return nullptr; }
  void InvalidateModelTreeInfo() override {}
  void ClearModelTreePending() override {}
  CDOLVControl* GetControl() override { return nullptr; }
  BOOL ResolveDmsFile(std::string&, DWORD) override { return TRUE; }
  int GetMarkupFlip(int) override { return 0; }
  int GetMarkupRotation(int) override { return 0; }
  void SetMarkupTransform(const hmatrix&) override {}
};

class CNullPanView : public IPanConvertView {
 public:
  BOOL Is3DView() const override { return 0; }
  int GetSelectedNodeCount() override { return 0; }
  std::string GetDisplayPath() override { return {}; }
  int Reserved4() override { return 0; }
  BOOL GetPageRange(tagPAN_Rect&, BOOL) override { return 0; }
  int GetDocumentUnits() override { return 0; }
  int GetFileUnits(int) override { return 0; }
  void GetViewRange(tagPAN_Rect&, int, const std::vector<PanNodeRef>*) override {}
  BOOL IsMarkupMode() override { return 0; }
  BOOL IsEcad2DView() const override { return 0; }
  BOOL Is2DVectorDocument() override { return 0; }
  class IPanViewStateProxy* GetViewStateProxy() override { return nullptr; }
  CDOLVControl* GetViewControl() const override { return nullptr; }
  CEcadLogic* GetEcadLogic() override { return nullptr; }
  const PAN_CtlFileInfo& GetFileInfo() const override { return m_fileInfo; }
  BOOL PostToView(UINT, WPARAM, LPARAM) override { return 0; }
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
  void SyncTreeSelection() override {}
  C3DViewTranpDlg* GetTransparencyDlg() override { return nullptr; }
  CNyxSecDlgBar* GetSectionDlgBar() override { return nullptr; }
  BOOL SuspendTreeSync(BOOL) override { return 0; }
  void SetToolRefresh(BOOL) override {}
  int EndSnap(BOOL) override { return 0; }
  int StartSnap(CSnap*) override { return 0; }
  CSnap* GetActiveSnap() override { return nullptr; }
  int GetSelectedNodes(std::vector<PanNodeRef>&, BOOL) override { return 0; }
  void GetNodesRange(const std::vector<PanNodeRef>&, int, tagPAN_Rect&) override {}
  BOOL GetNodesOrientedRange(const std::vector<PanNodeRef>&, void*) override { return 0; }
  int SectionPlanes(int) override { return 0; }
  int ExportSectionCurves(LPCSTR) override { return 0; }
  int QueryModelTree(int) override { return 0; }
  int OnSelectionChanged3D() override { return 0; }
  void ResetTransforms(BOOL) override {}
  BOOL IsSnapActive() override { return 0; }
  CViewPainter* GetViewPainter() override { return nullptr; }
  C3DModelTree* GetModelTree() override { return nullptr; }
  std::string GetNodeName(int) override { return {}; }
  void RefreshTransformTools(BOOL, BOOL) override {}
  void SetInteractive(BOOL) override {}
  BOOL IsInteractive(int) override { return 0; }
  int ShowModelContextMenu(POINT, int, int) override { return 0; }
  void SetTreeSelectionMode(int) override {}
  void ReplaceUserCoordSysMngr(CUserCoordSysMngr*) override {}
  void RefreshTreeTabs(BOOL, BOOL, BOOL, BOOL, int, BOOL) override {}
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
  C3DSelector* Get3DSelector() const override { return nullptr; }
  void ShowPMIVisibilityDlg() override {}
  void ZoomToSelection(BOOL) override {}
  int GetPageRecords(std::vector<BYTE>&) override { return 0; }
  void GetMarkupNames(std::vector<std::string>&) override {}
  HWND GetMarkupControlWindow() override { return 0; }
  std::string GetDocumentPath() override { return {}; }
  int GetDocumentKind() override { return 0; }
  void GetConversionPenTable(bool& inUse, std::vector<unsigned short>& table) override {
    inUse = false;
    table.clear();
  }
  void AddOverlaysToCvtOptions(CCvtOptions*) override {}
  void AddMarkupsToCvtOptions(CCvtOptions*) override {}
  int GetDocumentUnitCode() override { return 0; }
  void GetExportSelection(CCvtOptions3D*) override {}
  BOOL IsInPanMode() const override { return 0; }
  void ShowViewPopup(int) override {}
  const std::vector<int>* GetVisibleTypeFlags() override { return nullptr; }
  void SetVisibleTypeFlags(std::vector<int>) override {}
  const std::vector<int>* GetSelectableTypeFlags() override { return nullptr; }
  void SetSelectableTypeFlags(std::vector<int>) override {}
  void ApplyLayersetExtents(int, double, double, double, double) override {}
  void EnableViewSelection(BOOL) override {}
  void NotifyToolActive(BOOL) override {}
  void RefreshModelTree(BOOL, BOOL, BOOL, int, int, BOOL) override {}

 protected:
  PAN_CtlFileInfo m_fileInfo{};
};
