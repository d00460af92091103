// The outside view interfaces of the engine library: what tools, snaps,
// selectors and view states hold of a document view (IPanConvertView, which
// derives IPanView and IPanPrintView), and the view-state proxy.
#pragma once

#include <windows.h>
#include <viewcore/pangeom.h>

#include <cstdint>
#include <string>
#include <vector>

struct tagPAN_Rect;
struct PAN_CtlFileInfo;
struct PAN_CtlRenderOptions;
struct PAN_LAYER;
class CDOLVControl;
class CEcadLogic;
class C2DLayersetMngr;
class C3DSelector;
class C3DModelTree;
class C3DModelTreeInfo;
class CEcadSelector;
class CNavigationPanel;
class CViewStateMngr;
class CUserCoordSysMngr;
class CViewPainter;
class CSnap;
class CNyxSecDlgBar;
class C3DViewTranpDlg;
class CCvtOptions;
class CCvtOptions3D;
class CWnd;
class CMenu;
class CObList;

// One page of a document as the view lists it for the tools (28 bytes).
#pragma pack(push, 4)
struct PanPageRecord {
  int32_t nPage;     // 0: page number, from 1
  int32_t bEmpty;    // 4: non-zero when the engine has nothing on the page
  double dWidth;     // 8: page extents in world units
  double dHeight;    // 16
  uint32_t dwHints;  // 24: the page's flags (0x400 a 3D page)
};
#pragma pack(pop)
static_assert(sizeof(PanPageRecord) == 28);

// A 2D snap provider that a view keeps for its tools; the view deletes the
// one it replaces.
class IPanSnap2D {
 public:
  virtual ~IPanSnap2D() = default;
};

// A node of a 3D model as the tools pass it: node id and owner or instance data.
struct PanNodeRef {
  int32_t id;
  int32_t data;
};
static_assert(sizeof(PanNodeRef) == 8);

class IPanPrintView {
 public:
  virtual ~IPanPrintView() = default;
};

class IPanView : public IPanPrintView {};

// The view as the tools see it. The operations keep the interface's order.
class IPanConvertView : public IPanView {
 public:
  virtual BOOL Is3DView() const = 0;                                            // 1
  virtual int GetSelectedNodeCount() = 0;                                       // 2
  virtual std::string GetDisplayPath() = 0;                                     // 3
  virtual int Reserved4() = 0;                                                  // 4
  virtual BOOL GetPageRange(tagPAN_Rect& range, BOOL withoutOverlays) = 0;      // 5
  virtual int GetDocumentUnits() = 0;                                           // 6
  virtual int GetFileUnits(int unit) = 0;                                       // 7
  virtual void GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) = 0;  // 8
  virtual BOOL IsMarkupMode() = 0;                                              // 9
  virtual BOOL IsEcad2DView() const = 0;                                        // 10
  virtual BOOL Is2DVectorDocument() = 0;                                        // 11
  virtual class IPanViewStateProxy* GetViewStateProxy() = 0;                    // 12
  virtual CDOLVControl* GetViewControl() const = 0;                             // 13
  virtual CEcadLogic* GetEcadLogic() = 0;                                       // 14
  virtual const PAN_CtlFileInfo& GetFileInfo() const = 0;                       // 15
  virtual BOOL PostToView(UINT message, WPARAM w, LPARAM l) = 0;                // 16
  virtual LRESULT SendToView(UINT message, WPARAM w, LPARAM l) = 0;             // 17
  virtual void InvalidateViewRect(const RECT* rect, BOOL erase) = 0;            // 18
  virtual LRESULT NotifyApplication(UINT event, WPARAM w, LPARAM l) = 0;        // 19
  virtual int ShowTreeContextMenu(POINT point, int kind) = 0;                   // 20
  virtual CWnd* GetTreePanel() = 0;                                             // 21
  virtual CViewStateMngr* GetViewStateMngr() = 0;                               // 22
  virtual C2DLayersetMngr* GetLayersetMngr() = 0;                               // 23
  virtual CUserCoordSysMngr* GetUserCoordSysMngr() = 0;                         // 24
  virtual void* GetViewOwnedList() = 0;                                         // 25
  virtual CEcadSelector* GetEcadSelector() = 0;                                 // 26
  virtual CNavigationPanel* GetNavigationPanel() const = 0;                     // 27
  virtual BYTE* GetPageBlock1() = 0;                                            // 28
  virtual void SetPageBlock1(BYTE* block) = 0;                                  // 29
  virtual BYTE* GetPageBlock2() = 0;                                            // 30
  virtual void SetPageBlock2(BYTE* block) = 0;                                  // 31
  virtual void SetLayerStates(PAN_LAYER* layers, int count, int flags) = 0;     // 32
  // Locks the markups while a measurement page picks entities (1) and
  // unlocks them (0); only the markup view has markups to lock.
  virtual void SetMeasureMarkupLock(int value) = 0;                             // 33
  virtual void SetSnap2D(IPanSnap2D* snap) = 0;                                 // 34
  virtual IPanSnap2D* GetSnap2D() = 0;                                          // 35
  virtual void StartEcadMeasurement(int kind) = 0;                              // 36
  virtual void SyncTreeSelection() = 0;                                         // 37
  virtual C3DViewTranpDlg* GetTransparencyDlg() = 0;                            // 38
  virtual CNyxSecDlgBar* GetSectionDlgBar() = 0;                                // 39
  virtual BOOL SuspendTreeSync(BOOL suspend) = 0;                               // 40
  virtual void SetToolRefresh(BOOL refresh) = 0;                                // 41
  virtual int EndSnap(BOOL repaint) = 0;                                        // 42
  virtual int StartSnap(CSnap* snap) = 0;                                       // 43
  virtual CSnap* GetActiveSnap() = 0;                                           // 44
  virtual int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL withRoot) = 0;  // 45
  virtual void GetNodesRange(const std::vector<PanNodeRef>& nodes, int value, tagPAN_Rect& range) = 0;  // 46
  virtual BOOL GetNodesOrientedRange(const std::vector<PanNodeRef>& nodes, void* range) = 0;  // 47
  virtual int SectionPlanes(int code) = 0;                                      // 48
  virtual int ExportSectionCurves(LPCSTR path) = 0;                             // 49
  virtual int QueryModelTree(int query) = 0;                                    // 50
  virtual int OnSelectionChanged3D() = 0;                                       // 51
  virtual void ResetTransforms(BOOL all) = 0;                                   // 52
  virtual BOOL IsSnapActive() = 0;                                              // 53
  virtual CViewPainter* GetViewPainter() = 0;                                   // 54
  virtual C3DModelTree* GetModelTree() = 0;                                     // 55
  virtual std::string GetNodeName(int id) = 0;                                  // 56
  virtual void RefreshTransformTools(BOOL manipulators, BOOL viewTools) = 0;    // 57
  virtual void SetInteractive(BOOL interactive) = 0;                            // 58
  virtual BOOL IsInteractive(int kind) = 0;                                     // 59
  virtual int ShowModelContextMenu(POINT point, int kind, int node) = 0;        // 60
  virtual void SetTreeSelectionMode(int mode) = 0;                              // 61
  virtual void ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) = 0;         // 62
  // Fills the tree panel's tabs again: the model tab with the user views
  // (model), the views tab (views), the bookmarks tab (bookmarks); resync
  // reads the model tree anew, refreshMenuBar reloads the menu bar.
  virtual void RefreshTreeTabs(BOOL model, BOOL views, BOOL bookmarks, BOOL resync, int unused,
                               BOOL refreshMenuBar) = 0;                        // 63
  virtual void Reserved64() = 0;                                                // 64
  virtual void RenderMarkups(PAN_CtlRenderOptions& request) = 0;                // 65
  virtual void ApplyViewToOverlays(PAN_CtlRenderOptions& request) = 0;          // 66
  virtual void EndMagnifier() = 0;                                              // 67
  virtual BOOL FindText(LPCSTR text, DWORD flags) = 0;                          // 68
  virtual void SetSearchText(LPCSTR text) = 0;                                  // 69
  // Asks the user for a name and keeps the view shown as a user view of the
  // page; false when nothing was added.
  virtual BOOL AddUserView(LPCSTR name) = 0;                                    // 70
  virtual void RefreshLayerSetCombo(int flag) = 0;                              // 71
  virtual void* GetViewOwnedRecord() = 0;                                       // 72
  virtual void CloseDmsFile() = 0;                                              // 73
  virtual C3DModelTreeInfo* GetModelTreeInfo() = 0;                             // 74
  virtual void RefreshEntityPropDlg() = 0;                                      // 75
  virtual void ResetCrossProbeTarget() = 0;                                     // 76
  virtual int Reserved77() = 0;                                                 // 77
  virtual int Reserved78() = 0;                                                 // 78
  virtual int Reserved79() = 0;                                                 // 79
  virtual C3DSelector* Get3DSelector() const = 0;                               // 80
  virtual void ShowPMIVisibilityDlg() = 0;                                      // 81
  virtual void ZoomToSelection(BOOL reset) = 0;                                 // 82
  virtual int GetPageRecords(std::vector<BYTE>& records) = 0;                   // 83: 28 bytes a page
  virtual void GetMarkupNames(std::vector<std::string>& names) = 0;             // 84
  virtual HWND GetMarkupControlWindow() = 0;                                    // 85
  virtual std::string GetDocumentPath() = 0;                                    // 86
  virtual int GetDocumentKind() = 0;                                            // 87
  // The conversion pen thickness table and whether it is in use.
  virtual void GetConversionPenTable(bool& inUse, std::vector<unsigned short>& table) = 0;  // 88
  virtual void AddOverlaysToCvtOptions(CCvtOptions* options) = 0;               // 89
  // The markup files open in the view, when the document has a markup control.
  virtual void AddMarkupsToCvtOptions(CCvtOptions* options) = 0;                // 90
  virtual int GetDocumentUnitCode() = 0;                                        // 91: the file information's units
  // The selected 3D entities into the record.
  virtual void GetExportSelection(CCvtOptions3D* options) = 0;                  // 92
  // The view's 2D pan mode is on (its selection is then the view's own).
  virtual BOOL IsInPanMode() const = 0;                                         // 93
  // Opens popup `position` of the main window's tree context menus at the
  // cursor, owned by the main window (9 a 3D entity's, 10 a PMI entity's).
  virtual void ShowViewPopup(int position) = 0;                                 // 94
  // The current page's ticks of the ECAD entity visibility dialog, one per
  // searchable drawn entity type in definition order (1 ticked); null when
  // the page has none yet. The view keeps the arrays handed to it.
  virtual const std::vector<int>* GetVisibleTypeFlags() = 0;                    // 95
  virtual void SetVisibleTypeFlags(std::vector<int> flags) = 0;                 // 96
  virtual const std::vector<int>* GetSelectableTypeFlags() = 0;                 // 97
  virtual void SetSelectableTypeFlags(std::vector<int> flags) = 0;              // 98
  // A document layer set's flip code (1-4, 0 none) and range (all 0: none)
  // applied to the view's engine window.
  virtual void ApplyLayersetExtents(int flip, double x1, double y1, double x2, double y2) = 0;  // 99
  // Switches the view's own 3D selection by clicks on (1) or off (0) and
  // focuses the view; a tool that picks on its own switches it off.
  virtual void EnableViewSelection(BOOL on) = 0;                                // 100
  // A tool bar took over (1) or released (0) the picking from the view; a
  // view with no host to tell ignores it.
  virtual void NotifyToolActive(BOOL active) = 0;                               // 101
  // Rebuilds the model tree with the stored PMI filters (rebuild), then
  // refreshes the tree panel (panel) and the engine's picture (display).
  virtual void RefreshModelTree(BOOL rebuild, BOOL state, BOOL panel, int resync, int selection,
                                BOOL display) = 0;                              // 102

 protected:
  ~IPanConvertView() override = default;
};

// What view states and persisted data sets ask of the view they belong to.
class IPanViewStateProxy {
 public:
  virtual ~IPanViewStateProxy() = default;
  virtual void RemoveNodes(const std::vector<PanNodeRef>& pairs) = 0;  // 1: (node id, value) pairs leave the model
  virtual void Rotate(int angle) = 0;                                       // 2
  virtual void Flip(int mode) = 0;                                          // 3
  // Markup view only (no effect elsewhere): the markup control's rotation in
  // whole degrees and flip code of a scope (0 the markup's own, 1 the drawing's).
  virtual void SetMarkupRotation(int degrees, int scope) = 0;              // 4
  virtual void SetMarkupFlip(int code, int scope) = 0;                      // 5
  // The view goes to the page, the engine reloading it when asked; the
  // page the view shows already is left as it is.
  virtual void SetPage(int page, BOOL reload) = 0;                          // 6
  virtual void RefreshTransformTools() = 0;                                 // 7
  virtual C3DModelTreeInfo* GetModelTreeInfo() = 0;                         // 8
  virtual void InvalidateModelTreeInfo() = 0;                               // 9
  virtual void ClearModelTreePending() = 0;                                 // 10
  virtual CDOLVControl* GetControl() = 0;                                   // 11
  virtual BOOL ResolveDmsFile(std::string& path, DWORD flags) = 0;          // 12
  // Markup view: the markup control's flip of a scope, its rotation in whole
  // degrees (rounded) and its transform; 0 and no effect elsewhere.
  virtual int GetMarkupFlip(int scope) = 0;                                 // 13
  virtual int GetMarkupRotation(int scope) = 0;                             // 14
  virtual void SetMarkupTransform(const hmatrix& m) = 0;             // 15
};
