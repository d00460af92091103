// The base of the compare view: which side is active, how a range travels
// between the sides, how the sides are laid out and follow each other, the
// display settings over all sides, and the difference masks of a 2D compare.
#pragma once

#include <3DComControl.h>
#include <BaseView.h>
#include <ComControl.h>
#include <EcadCompare.h>
#include <viewcore/pancompare.h>

#include <string>
#include <vector>

class C2DLayersetMngr;
class C3DModelTree;
class C3DModelTreeInfo;
class C3DSelector;
class CUserCoordSysMngr;
class CViewPainter;
class INyxTree;
class CPanMode2D;
class CEcadLogic;
class CEcadSelector;
class CNavigationPanel;
class CNyxCompareOffsetDlg;
class CSnap;
class CPanTreeInfo;

// Difference colours (0x00BBGGRR): only in the first document, only in the
// second, in both.
constexpr COLORREF kCompareOnlyFirst = 0x0000FF;
constexpr COLORREF kCompareOnlySecond = 0x00FF00;
constexpr COLORREF kCompareInBoth = 0xFF0000;

// Own coordinates of the control to the common compare coordinates (and
// back with toControl); answers true.
BOOL MapRangeToControl(CComControl* control, tagPAN_Rect& range, BOOL toControl, double factor);
// From one side's drawing units, scale and (with align) origin to the
// other's; false when a control is missing.
BOOL MapRangeBetweenControls(CComControl* from, CComControl* to, tagPAN_Rect& range, BOOL align);
// The bitmap drawn with the raster operation, its 0 bits in the text colour
// and its 1 bits in the background colour.
int DrawMonoBitmap(HDC dc, HBITMAP bitmap, const RECT& rect, COLORREF background, COLORREF text, DWORD rop);
// A cursor by id: 0 the arrow, 32001-65535 a system cursor, else the
// program's own.
HCURSOR LoadAppCursor(UINT id);

class CBaseComView : public CBaseView, public IPanCompareView {
  DECLARE_DYNCREATE(CBaseComView)
 public:
  CBaseComView();
  ~CBaseComView() override;

  // ---- the sides (the compare view answers them from its document)
  virtual CComControl* GetFirstControl() { return nullptr; }
  virtual CComControl* GetSecondControl() { return nullptr; }
  CComControl* GetResultControl() override { return nullptr; }
  CComControl* GetActiveSide() override { return m_pActiveSide; }
  virtual BOOL Is3DCompare() const { return FALSE; }
  // A 3D compare: the one control of both models and the caption windows of
  // the first model, the second model and the result.
  C3DComControl* Get3DControl() override { return nullptr; }
  virtual CWnd* GetFirstWindow() { return nullptr; }
  virtual CWnd* GetSecondWindow() { return nullptr; }
  virtual CWnd* GetResultWindow() { return nullptr; }

  // ---- display settings over all sides
  virtual void ViewPrevious();
  virtual void ToggleInvert();
  virtual void Zoom(int kind, double factor);
  virtual void SetContrast(int value);
  virtual void GoToPage(int direction, int page, BOOL keepRange, BOOL skipSamePage) {
    (void)direction, (void)page, (void)keepRange, (void)skipSamePage;
  }
  virtual void SetViewDirection(double x, double y, double z);
  virtual void SetTileMode(int mode);
  void Rotate(int angle, int spare) override;
  void Flip(int mode, int spare) override;

  // ---- tools
  // Runs a function of a drawing add-in of the program's folder with the
  // active side's path and window.
  virtual void RunToolFunction(LPCSTR library, LPCSTR function, int first, int second);
  virtual void OnSideFileOpened(CComControl* control) { (void)control; }
  // The application's status bar shows the view again.
  virtual void UpdateStatusBar(int flag);
  virtual void UpdateMenuPopups() {}
  virtual void RebuildResultControl() {}

  // ---- file records (the view's own empty record for a missing side)
  const PAN_CtlFileInfo& GetFileInfo1();
  const PAN_CtlFileInfo& GetFileInfo2();
  const PAN_CtlFileInfo& GetActiveFileInfo();
  BOOL IsActiveSideLoaded();
  BOOL AreComparableFiles();
  BOOL HasActiveFile();
  BOOL IsImageAdjustable();
  // A raster of one bit a pixel, whose image settings the image commands
  // change.
  static BOOL IsMonoRaster(CComControl* control);
  // The first side that is one, else the second, else null.
  CComControl* GetFirstMonoRasterSide();
  // A tool window that exists, has its window and shows it.
  static bool Visible(CWnd* w) { return w && w->GetSafeHwnd() && w->IsWindowVisible(); }
  BOOL IsActiveVector();
  BOOL CanMeasure();
  BOOL HasSeveralPages();
  int GetCurrentPage();
  int GetPageCount();
  BOOL IsSide(CComControl* control) { return control && (control == GetFirstControl() || control == GetSecondControl()); }

  // ---- synchronisation and layout
  int SyncViews(CComControl* source, const tagPAN_Rect* range);
  int RefreshView(CComControl* control, BOOL checkResult, BOOL synchronise);
  BOOL SwitchSide();
  BOOL MatchPageCounts();
  // The two sides above the result, each half the view less the margins;
  // a view below the least size is laid out as if it had that size.
  void RecalcLayout();
  // Room for two captioned sides with their scroll bars, one above the other.
  void GetMinimumViewSize(SIZE& size) const override;
  BOOL IsMaximized();
  void MaximizeWindow(CWnd* window);
  // Sets the layers of the active side; between two ECAD boards the other
  // side's layers of the same names follow.
  void SetLayerState(PAN_LAYER* layers, int count);
  CEcadCompare& GetEcadCompare() { return m_ecadCompare; }

  // ---- pan mode (the view control's left button drags the drawing)
  // Turns the pan mode on, or off (CancelMode) when it is on.
  void TogglePanMode();
  // Ends the pan mode: the control's left-button action and mode bit 0x20
  // come back.
  void CancelMode();
  BOOL IsPanMode() const { return m_pPanMode != nullptr; }
  CPanMode2D* GetPanMode() const { return m_pPanMode; }
  // The cursor of an interaction mode (0 pan, 1 pan while dragging, 2 3D
  // rotate, 3 3D zoom in/out, 4 3D zoom box); null in the base.
  virtual HCURSOR GetModeCursor(int mode, BOOL pressed) {
    (void)mode, (void)pressed;
    return nullptr;
  }
  // The pan cursor: null without pan mode, the dragging one while dragging.
  HCURSOR GetModeCursor2D() const;

  // ---- mouse over the view (points in view client coordinates)
  void OnLButtonDown(UINT flags, POINT point);
  void OnMouseMove(UINT flags, POINT point);
  void OnLButtonUp(UINT flags, POINT point);
  // A click on an ECAD side picks the entity under it (x, y in the view
  // control's client coordinates); Shift or Ctrl adds to the selection.
  void EcadPick(UINT flags, int x, int y);
  void OnEcadTimer();
  // A 3D compare whose view control has that left-button action and the
  // interactive capability bit.
  BOOL IsLeftAction2() { return IsLeftAction(2); }
  BOOL IsLeftAction3() { return IsLeftAction(3); }
  BOOL IsLeftAction5() { return IsLeftAction(5); }
  // The view's notify procedure gets a mouse event of the view control.
  virtual void CallNotifyProc(HWND window, UINT event, WPARAM flags, LPARAM point) {
    (void)window, (void)event, (void)flags, (void)point;
  }

  // ---- 3D pick mode: a measurement page or 3D tool hands the view its pick,
  // which then sees the view control's presses, moves and ticks (timer 3000)
  // until it ends or another replaces it. The view owns the pick.
  BOOL Start3DPick(CSnap* pick);
  // Drops the pick; with redraw the view control is painted again and the
  // answer is whether the snapshots were refreshed.
  BOOL End3DPick(BOOL redraw);
  CSnap* Get3DPick() const { return m_p3DPick; }
  BOOL Is3DPickActive() const { return m_p3DPick != nullptr; }
  // A pick of the measurement pages (its kind 1), which traces at each press.
  BOOL IsMeasuringPick() const;
  // 0 select, 1 measure (the model tree's selection then belongs to the
  // measurement).
  void Set3DToolMode(int mode);
  int Get3DToolMode() const { return m_n3DToolMode; }
  // The 3D selection changed: the measurement page, the tree and the other
  // model, the property sheet and the node-compare dialog follow. Answers 1.
  virtual int OnSelectionChanged();
  // A click without movement at (x, y) of the view control selects the 3D
  // body there.
  void PickAt(UINT flags, int x, int y);
  int StartSnap(CSnap* snap) override { return Start3DPick(snap); }
  int EndSnap(BOOL repaint) override { return End3DPick(repaint); }
  CSnap* GetActiveSnap() override { return m_p3DPick; }
  BOOL IsSnapActive() override { return Is3DPickActive(); }
  void SetTreeSelectionMode(int mode) override { Set3DToolMode(mode); }
  static constexpr UINT_PTR k3DPickTimer = 3000;

  // ---- context menus (loaded by the compare view)
  void ShowViewContextMenu(POINT point);
  // A menu over the view control at its point: 0 the arc snap, 1 the body
  // there and its ancestors (node: the default item); other kinds show
  // nothing and answer kind - 1.
  int ShowContextMenu(POINT point, int kind, int node);
  // Fills the ancestors menu from the body at the point of the view
  // control; false when no body is there.
  virtual BOOL BuildAncestorMenu(POINT point, int node) {
    (void)point, (void)node;
    return FALSE;
  }
  // Popup position of the model-tree menus at the cursor.
  void ShowPopupMenu(int position);
  int ShowModelContextMenu(POINT point, int kind, int node) override { return ShowContextMenu(point, kind, node); }
  void ShowViewPopup(int position) override { ShowPopupMenu(position); }

  // ---- the model tree's items (the frame passes them on)
  // 0 emptied, 1 ticked (hide or show the row's node in both models), 2 the
  // tree's selection changed; while measuring a click toggles its row.
  void OnModelTreeItem(int request, int row);
  void ApplyModelTreeSelection();
  void ShowModelTreeNode(int row, BOOL show);
  void ToggleModelTreeItemSelection();
  // The tree shows the engine's selection, unless its updates are locked.
  void SyncTreeSelection() override;
  BOOL SuspendTreeSync(BOOL suspend) override { return LockModelTreeUpdates(suspend); }
  // A 3D compare without a coordinate-system dialog.
  BOOL IsUcsAvailable();
  CMenu m_contextMenu;
  CMenu m_treeMenu;

  // ---- ECAD tools of the active side
  // Makes the entity access, navigation panel and selector over the active
  // side when they are due; 0 when one cannot be made.
  int InitEcadTools();
  void DeleteEcadTools();
  void ClearEcadSelection();
  void OnEcadLayers();
  void CloseEcadLayerDlg(BOOL del);
  void OnEntitySearch();
  void CloseSearchDlg(BOOL del);
  // Closes the tool windows of the active side; the ECAD tools are made
  // again on their next use.
  int CloseTools(BOOL ecadReset, BOOL closeOffset);
  // A file was loaded into a side of a 2D compare: the tool windows that
  // served the side's old document close and its layer sets go. A 3D
  // compare keeps its tools and helpers, which belong to the running compare.
  void DropSideFileState(CComControl* side);
  int CreateEcadEntitySVDlg() override;
  void OnCompareOffset();
  void CloseOffsetDlg();
  void ShowEntityProperties();
  // ---- sheets of a 3D compare
  // The 3D measurement sheet on the page; shown on that page already, it
  // closes.
  void ShowSheetPage(int page);
  void CloseMeasureSheet();
  // The mass properties of both models (0), the first (1) or the second (2).
  void ShowEntityPropertySheet(int models);
  void ShowNodeCompare();
  // A zoom box started from the context menu, and the left-button action
  // it came from (4: the pan mode).
  int m_nMenuZoomBox = 0;
  int m_nMenuZoomSavedAction = 0;
  CEcadLogic* GetEcadLogic() override { return m_pEcadAccess; }
  CEcadSelector* GetEcadSelector() override { return m_pEcadSelector; }
  C2DLayersetMngr* GetLayersetMngr() override { return GetActiveLayersetMngr(); }
  CWnd* GetEcadLayerDlg() const { return m_pEcadLayerDlg; }
  CWnd* GetEntitySearchDlg() const { return m_pEntitySearchDlg; }
  CNyxCompareOffsetDlg* GetOffsetDlg() const { return m_pOffsetDlg; }

  // ---- layer sets of the sides
  // Makes each side's missing layer-set manager.
  void ResetLayersetMngr();
  // Deletes the active side's manager; true when there was one.
  BOOL DeleteActiveLayersetMngr();
  // Deletes the manager of a side whose document changes.
  BOOL DeleteLayersetMngrOf(CComControl* side);
  void DeleteLayersetMngrs();
  // The first side's manager while the first side is active, else the
  // second's.
  C2DLayersetMngr* GetActiveLayersetMngr();
  C2DLayersetMngr* GetLayersetMngrOf(CComControl* side);
  // An ECAD board against its PCB artwork: the physical layer chosen in the
  // artwork dialog becomes the board's user-defined layer set of page 1.
  int ArtworkLayerset();

  // ---- modal picks in the active side (answers in its client coordinates)
  // A click: true on the release of the left button, false on the right.
  virtual BOOL PickPoint(POINT* out, LPCSTR status, BOOL keepCursor);
  // Two corners (anchor first), dragged or given by two clicks; a focus
  // rectangle or a line. False on the right button.
  virtual BOOL TrackRect(POINT* out, BOOL focusRect, BOOL keepCursor, LPCSTR status1, LPCSTR status2);
  // Up to maximum points, ended by the right button; the count (0 without
  // room for two).
  virtual int PickPolyline(POINT* out, int maximum, BOOL keepCursor, BOOL closed, LPCSTR status1, LPCSTR status2);
  void PushCursor(DWORD id);
  void PopCursor();

  // ---- difference masks
  int RenderDifferenceMasks(HBITMAP* onlyFirst, HBITMAP* onlySecond, HBITMAP* inBoth, const RECT* rect,
                            const tagPAN_Rect* range);
  int EnsureDifferenceMasks();
  void RedrawAllSides();
  int PaintDifferences(HDC dc);
  HBITMAP GetMask(int index) const { return m_hMasks[index]; }

  // ---- a 3D compare: the three windows, their snapshots, the node sets
  // Which window is active: 0 first (also for none), 1 second, 2 result.
  int GetActiveCompareSide();
  CWnd* GetActive3DWindow() const { return m_pActive3DWindow; }
  const PAN_CtlFileInfo& Get3DFileInfo();
  // Moves the 3D control over the active window.
  void Place3DControl();
  // Renders the three display modes into the snapshots of the windows.
  int Render3DSnapshots();
  int EnsureSnapshots();
  HBITMAP GetSnapshot(int index) const { return m_hSnapshots[index]; }
  HBITMAP GetSecondSnapshot();
  HBITMAP GetResultSnapshot();
  void DeleteGdiObjects();
  void RefreshSnapshots();
  void RepaintSideWindows();
  // After a compare is (re)run: the captions, the active mode, fit all.
  void RefreshCompareSides();
  int SetCompareNodeSets(int unused, const std::vector<uint32_t>* set1, const std::vector<uint32_t>* set2) override;
  // Back to whole models when both node sets are set, else the sets dialog.
  void OnCompareSets();
  BOOL HasBothNodeSets();
  // The nodes of one model (first or second) that the listed nodes stand for.
  void KeepModelNodes(std::vector<PanNodeRef>& nodes, bool first);
  std::string GetNodeName(int node) override;
  // The compare-tree node of a node of either model; null when the compare
  // tree has none (such as the engine's import of the second model).
  CPanTreeInfo* FindCompareTreeNode(int node);
  // A selection in one model selects the matching parts of the other.
  void SyncTreeFromControl();
  // Of the selection (or every item of the tree): 1 all shown, 0 all
  // hidden, 2 both, -1 none looked at.
  int GetSelectionVisibility();
  void SetSelectionVisibility(BOOL show);
  std::vector<std::pair<uint32_t, const void*>> GetSelectedEntities(int fresh) override;
  IPan3DComCtl* Get3DCompareInterface() override;
  int GetSelection3DCount();
  // The model tree of a 3D compare: its panel (the model tab), the helper
  // that fills it and the selection of the 3D control.
  INyxTree* GetModelTreePane() const;
  C3DModelTree* GetModelTree() override { return m_pModelTree; }
  CViewPainter* GetViewPainter() override { return m_pViewPainter; }
  void UpdateModelTree();
  int LockModelTreeUpdates(int value) {
    int old = m_nTreeLock;
    m_nTreeLock = value;
    return old;
  }
  void SetTreeOption(int value) { m_nTreeOption = value; }
  // Makes and drops the 3D tool objects of a 3D compare: the selector, the
  // model-tree helper and its node information, the painter and the user
  // coordinate systems.
  void Create3DHelpers();
  void Delete3DHelpers();
  // ---- user coordinate systems and the model tree's information
  CUserCoordSysMngr* GetUserCoordSysMngr() override { return m_pUserCoordSysMngr; }
  // Deletes the systems the view holds and keeps the new ones.
  void ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) override;
  C3DModelTreeInfo* GetModelTreeInfo() override { return m_pModelTreeInfo; }
  // The proxy the view's coordinate systems draw through (the view control).
  IPanViewStateProxy* GetViewStateProxy() override;
  // With a model tree in its pane and rebuild set: the tree again with the
  // stored PMI filters.
  void RefreshModelTree(BOOL rebuild, BOOL state, BOOL panel, int resync, int selection, BOOL display) override;
  // The node-compare dialog of the view (made on first need).
  virtual void CreateNodeCompareDlg();
  virtual void ShowNodeCompareDlg(int show);
  virtual void DestroyNodeCompareDlg(BOOL remove);
  CDialog* GetNodeCompareDlg() const { return m_pNodeCompareDlg; }

  // ---- 3D ranges
  // 0 page, 1 view extents, 2 selection (else page), 3 the entities; all
  // but 1 through the model transform.
  tagPAN_Rect Get3DRange(int kind, const std::vector<PanNodeRef>& entities);
  // The union of the bounding boxes of the entities (id, pointer pairs);
  // bit 0x2 of value (an oriented box) is not asked for, as the request has
  // no room for it.
  void GetEntitySetRange(tagPAN_Rect& range, const std::vector<PanNodeRef>& entities, DWORD value);

  // ---- IPanConvertView / IPanCompareView
  CDOLVControl* GetViewControl() const override;
  BOOL Is3DView() const override { return Is3DCompare(); }
  BOOL Is3DCompareDocument() const override { return Is3DCompare(); }
  BOOL IsEcad2DView() const override { return IsEcadDocument(); }
  BOOL IsEcadDocument() const;
  BOOL Is2DVectorDocument() override;
  CNavigationPanel* GetNavigationPanel() const override { return m_pNavigationPanel; }
  C3DSelector* Get3DSelector() const override { return m_p3DSelector; }
  // The 3D selector's nodes: what the 3D tools of a compare work on.
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL withRoot) override;
  int OnSelectionChanged3D() override { return OnSelectionChanged(); }
  int GetDocumentUnits() override;
  int GetFileUnits(int unit) override;
  const PAN_CtlFileInfo& GetFileInfo() const override;
  BOOL PostToView(UINT message, WPARAM w, LPARAM l) override;
  LRESULT SendToView(UINT message, WPARAM w, LPARAM l) override;
  LRESULT OnControlNotify(CComControl* control, UINT code, WPARAM w, LPARAM l) override;
  int PaintResult(CComControl* control) override;
  HWND GetFrameWindowHandle() override;
  CComControl* SetActiveSide(CComControl* control) override;
  void SetActive3DWindow(CWnd* window) override;
  void Paint3DWindow(CWnd* window) override;
  void ToggleMaximize(CWnd* window) override;
  void IgnoreNextViewChange() override { m_nIgnoreFirstViewChange = 0; }
  void DiscardDifferenceMasks() override;
  BYTE* GetPageValue1() override;
  void SetPageValue1(BYTE* value) override;
  BYTE* GetPageValue2() override;
  void SetPageValue2(BYTE* value) override;
  IPanView* GetPanView() override { return this; }

  // The synchronisation switches and the difference-display switches.
  int m_nSync1 = 1;
  int m_nSync2 = 1;
  int m_nIgnoreFirstViewChange = 1;
  int m_nViewAdditions = 1;
  int m_nViewDeletions = 1;
  int m_nViewUnchanged = 0;
  int m_nNoViewports = 0;
  int m_nPropagatePage = 0;
  CDWordArray m_cursorStack;

 protected:
  // One modal pick: the sides' capability bit 0x80 off, the arrow cursor,
  // the status text and the mouse captured for its length.
  class CPickSession {
   public:
    CPickSession(CBaseComView* view, BOOL keepCursor, LPCSTR status);
    ~CPickSession();
    // The next mouse message inside the active side; false when the pick
    // can go on no longer (capture lost, window gone).
    BOOL Next(UINT& message, POINT& point);
    void SetStatus(LPCSTR text);
    POINT ToControl(POINT p) const;

   private:
    CBaseComView* m_pView;
    BOOL m_bKeepCursor;
    BOOL m_bStatusShown = FALSE;
    CComControl* m_pSides[3] = {};
    DWORD m_caps[3] = {};
    RECT m_area{};
  };

  // The control's page range in common coordinates (the result's: the union
  // of both sides' pages).
  BOOL GetZoomPageRange(CComControl* control, tagPAN_Rect& range);
  // The cube about a model's range (edge: its largest extent), centred where
  // the control's model transform puts the range's centre.
 public:
  static tagPAN_Rect BoundingCubeOf(CComControl* control, const tagPAN_Rect& range);

 protected:

  HBITMAP m_hMasks[3] = {nullptr, nullptr, nullptr};
  HBITMAP m_hSnapshots[3] = {nullptr, nullptr, nullptr};
  CDialog* m_pNodeCompareDlg = nullptr;
  BYTE m_bSelectionSync = 1;
  BYTE m_bTreeReentry = 0;
  INyxTree* m_pModelTreePane = nullptr;
  C3DModelTree* m_pModelTree = nullptr;
  C3DModelTreeInfo* m_pModelTreeInfo = nullptr;
  CUserCoordSysMngr* m_pUserCoordSysMngr = nullptr;
  // What the view's own tools ask of it as a view state: its view control.
  class CViewProxy : public CNullViewStateProxy {
   public:
    explicit CViewProxy(CBaseComView* view) : m_pView(view) {}
    CDOLVControl* GetControl() override { return m_pView->GetViewControl(); }
    C3DModelTreeInfo* GetModelTreeInfo() override { return m_pView->m_pModelTreeInfo; }

   private:
    CBaseComView* m_pView;
  };
  CViewProxy m_viewProxy{this};
  C3DSelector* m_p3DSelector = nullptr;
  CViewPainter* m_pViewPainter = nullptr;
  int m_nTreeLock = 0;
  int m_nTreeOption = 1;
  CComControl* m_pActiveSide = nullptr;
  CWnd* m_pActive3DWindow = nullptr;
  PAN_CtlFileInfo m_emptyInfo{};
  CEcadCompare m_ecadCompare{0};
  C2DLayersetMngr* m_pLayersetMngr[2] = {nullptr, nullptr};
  CPanMode2D* m_pPanMode = nullptr;
  WORD m_nPanSavedAction = 0;
  HCURSOR m_hPanCursor = nullptr;
  HCURSOR m_hPanDragCursor = nullptr;
  POINT* m_pPressPoint = nullptr;
  CEcadLogic* m_pEcadAccess = nullptr;
  CEcadSelector* m_pEcadSelector = nullptr;
  CWnd* m_pEcadLayerDlg = nullptr;
  CWnd* m_pEntitySearchDlg = nullptr;
  CNyxCompareOffsetDlg* m_pOffsetDlg = nullptr;
  BYTE m_bEcadToolsNeedSetup = 1;
  CSnap* m_p3DPick = nullptr;
  HCURSOR m_h3DPickCursor = nullptr;
  UINT_PTR m_n3DPickTimer = 0;
  int m_n3DToolMode = 0;

 private:
  BOOL IsLeftAction(WORD action);
  // A view client point in the view control's client coordinates.
  POINT ToViewControl(POINT point);
};
