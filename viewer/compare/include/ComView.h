// The compare view: the concrete sides taken from the compare document, the
// window life, the engine notifications, paging, the compare menu's submenu
// states, the commands and compare printing.
#pragma once

#include <DummyCmdUI.h>
#include <BaseComView.h>
#include <NyxPreviewView.h>

#include <functional>
#include <memory>

class CComView;
class CComUserData;
class CComWnd;
class C3DComControl;
class CPropertyPage;
class CPropertySheet;
struct PAN_CtlPrintOptions;

// What the compare view needs of its document (the compare document of the
// application implements it).
class IComDocument {
 public:
  virtual ~IComDocument() = default;
  virtual CComControl* GetFirstSide() = 0;
  virtual CComControl* GetSecondSide() = 0;
  virtual CComControl* GetResultSide() = 0;
  // Creates the sides for the view; false when any creation fails.
  virtual BOOL CreateControls(CComView* view) = 0;
  virtual BOOL DestroyControls() = 0;
  virtual BOOL RecreateResultControl() = 0;
  // The display settings of the file just opened in the control.
  virtual BOOL OnSideFileOpened(CComControl* control, CComView* view) = 0;
  // Opens the path in the control (null: the active side).
  virtual BOOL OpenFileIntoSide(LPCSTR path, CComControl* control, BOOL synchronise, BOOL reset, int page) = 0;
  virtual COLORREF GetBackgroundColor() const = 0;
  virtual void SetBackgroundColor(COLORREF colour) = 0;
  virtual int GetCompareDocType() const = 0;
  // The path a printed page names for a side.
  virtual CString GetSideDisplayName(BOOL first) const = 0;
  // Whether the active side's file was taken out of a package (its
  // references lie in its folder).
  virtual BOOL IsActiveSideFromPackage() { return FALSE; }
  // In place in a container: the in-place frame's shared menu built again
  // for the document's kind. False when the document has no in-place frame.
  virtual BOOL RefreshInPlaceMenus() { return FALSE; }

  // ---- a 3D compare (the 2D document answers none and false)
  virtual C3DComControl* Get3DSide() { return nullptr; }
  // 0 the first model's caption window, 1 the second's, 2 the result's.
  virtual CComWnd* GetSideWindow(int index) {
    (void)index;
    return nullptr;
  }
  // Opens the path as the first model of the 3D control (page 0: as it
  // opens), and as the second model at the page.
  virtual BOOL OpenFirst3DFile(LPCSTR path, int page) {
    (void)path, (void)page;
    return FALSE;
  }
  virtual BOOL OpenSecond3DFile(LPCSTR path, int page) {
    (void)path, (void)page;
    return FALSE;
  }
  // The local path of the first or second file.
  virtual CString GetSideFilePath(BOOL first) const {
    (void)first;
    return CString();
  }
  // The compare type the second file's page needs (0 when the view has no
  // side to replace); the paths of the two files after the change.
  virtual int DetectPageCompareType(LPCSTR secondPath, CString& firstOut, CString& secondOut, int page) {
    (void)secondPath, (void)firstOut, (void)secondOut, (void)page;
    return 0;
  }
  // Makes the document a 2D (2) or 3D (8) compare for the next sides.
  virtual void SetCompareDocType(int type) { (void)type; }
};


class CComView : public CBaseComView, public INyxPrintInfoCache {
  DECLARE_DYNCREATE(CComView)
 public:
  CComView();
  ~CComView() override;

  IComDocument* GetComDocument() const;
  CComControl* GetFirstControl() override;
  CComControl* GetSecondControl() override;
  CComControl* GetResultControl() override;
  BOOL Is3DCompare() const override;
  C3DComControl* Get3DControl() override;
  CWnd* GetFirstWindow() override;
  CWnd* GetSecondWindow() override;
  CWnd* GetResultWindow() override;

  void OnDraw(CDC* dc) override;
  void OnInitialUpdate() override;
  void OnActivateView(BOOL activate, CView* activeView, CView* deactiveView) override;
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void OnEndPrintPreview(CDC* dc, CPrintInfo* info, POINT point, CPreviewView* view) override;
  // The preview drops the difference masks before it zooms, so that they
  // are made again at the new size.
  void ReleasePrintMasks(CPrintInfo* info) override;
  afx_msg void OnFilePrintPreview();
  // Set while the print preview runs.
  BOOL m_bInPreview = FALSE;
  // The frame's mode-toolbar switch before the preview turned it off.
  int m_nSavedModeToolbars = 1;

  LRESULT OnControlNotify(CComControl* control, UINT code, WPARAM w, LPARAM l) override;
  void GoToPage(int direction, int page, BOOL keepRange, BOOL skipSamePage) override;
  void OnSideFileOpened(CComControl* control) override;
  void RebuildResultControl() override;

  // The sides created from the document; false when that fails.
  BOOL CreateSides();
  // Opens both files into the sides (first, then second taking the first's
  // view range); a 3D compare loads both models into its control.
  BOOL LoadFiles(LPCSTR first, LPCSTR second, int firstPage, int secondPage);
  // The compare type the pages now shown need (0, 2 or 8), the two paths
  // and both sides' pages.
  int GetPageCompareType(CString& first, CString& second, int& firstPage, int& secondPage);
  // Rebuilds the compare as the other type over the same view; false when
  // nothing changed.
  BOOL SwitchCompareType(int type, LPCSTR first, LPCSTR second, int firstPage, int secondPage);
  void CloseCompare();
  // Pages the second model of a 3D compare.
  void GoTo3DPage(int direction, int page, BOOL skipSamePage);
  // The model tree of a 3D compare (the tree panel's model tab).
  BOOL CreateModelTreePane();
  void DestroyModelTreePane();
  // Shows or hides the pane (made and shown when missing) and keeps its
  // state in [Options] "SHOWTREE".
  void ToggleModelTreePane();
  afx_msg void OnToggleModelTree();
  afx_msg void OnUpdateToggleModelTree(CCmdUI* ui);
  BOOL BuildAncestorMenu(POINT point, int node) override;
  // The frame's menu for the compare type; with resetMenuBar the menu bar
  // shows it again.
  void RefreshFrameMenu(BOOL resetMenuBar);
  // The application's menu bar shows its menu again, built afresh.
  void ResetMenuBar();
  void UpdateMenuPopups() override;

  // Runs the update handler of a command and answers whether it enabled it.
  BOOL IsCommandEnabled(void (CComView::*update)(CCmdUI*));
  // ---- printing
  // Pages of a print: both sides and, for a comparable pair, the deleted,
  // added and unchanged content.
  int GetPrintPageCount();
  // The controls a print suspends: the 3D control, or the first, second and
  // result sides.
  void GetPrintControls(CComControl* (&controls)[3]);
  // Prints the compare on the current printer (into [NyxPrintOptions]
  // OUTPUTFILE when set); the pages printed.
  int PrintCompare();
  CComUserData* PrintJob(CPrintInfo* info) const;
  // The header text of a page: "%f" names the page's content, "%%" and a
  // "%" at the end print "%".
  CString ExpandHeaderText(int page, LPCSTR source);
  virtual CString ExpandHeaderCode(int page, char code);
  // The window that owns the print options and takes dropped files: the
  // main window (a control's view answers its own frame).
  virtual CWnd* GetPrintOwnerWindow() { return AfxGetMainWnd(); }
  // The last 2D measurement (0 distance, 1 cumulative distance, 2 area),
  // times the side's factor (squared for an area).
  double m_dLastMeasurement = 0;
  int m_nLastMeasurementKind = -1;
  // A 2D measurement was taken on a side (kind and value as above): shown in
  // the measurement dialog of the document unit (a control's view has its
  // own dialog).
  virtual void ShowMeasurement(CComControl* side, int kind, double value);
  // Set while a print shows its options dialog (scripts clear it).
  int m_nShowPrintDialogs = 1;
  int* PrintOptionsSwitch() override { return &m_nShowPrintDialogs; }

  // The measuring factor of a side: its calibration ([Calibrate] under its
  // file description, below 0.001 taken as 1) over its insertion scale.
  double GetMeasureFactor(CComControl* side);
  // The picked client points of a side as drawing points (z 0).
  std::vector<tagPAN_Point> ClientToDrawing(CComControl* side, const std::vector<POINT>& points);

 protected:
  void SuspendSidesForPrint(CComUserData* job);
  void RestoreSidesAfterPrint(CComUserData* job);
  BOOL PreparePrintPages(CPrintInfo* info);
  void PrintHeaderFooter(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& rec, int page);
  void PrintPageBody(CDC* dc, CPrintInfo* info, int page);
  HBITMAP GetPrintMask(CComUserData* job, int index, const RECT& rect, const tagPAN_Rect& range);

  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg BOOL OnQueryNewPalette();
  afx_msg LRESULT OnNodeCompareClosed(WPARAM w, LPARAM l);

 public:
  // ---- mouse, cursor and the tool windows' messages
  HCURSOR GetModeCursor(int mode, BOOL pressed) override;
  void CallNotifyProc(HWND window, UINT event, WPARAM flags, LPARAM point) override;
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnPickPointMessage(WPARAM w, LPARAM l);
  afx_msg LRESULT OnTrackRectMessage(WPARAM w, LPARAM l);
  afx_msg LRESULT OnPickPolylineMessage(WPARAM w, LPARAM l);
  afx_msg LRESULT OnSearchDlgClosed(WPARAM w, LPARAM l);
  afx_msg LRESULT OnEcadLayerDlgClosed(WPARAM w, LPARAM l);
  afx_msg LRESULT OnEcadEntityDlgClosed(WPARAM w, LPARAM l);
  afx_msg LRESULT OnEntityPropDlgClosed(WPARAM w, LPARAM l);

  // ---- pan mode, offset and the ECAD commands
  afx_msg void OnViewPan();
  afx_msg void OnUpdateViewPan(CCmdUI* ui);
  afx_msg void OnViewOffset();
  afx_msg void OnEcadEntityBrowser();
  afx_msg void OnUpdateEcadEntityBrowser(CCmdUI* ui);
  afx_msg void OnEcadEntityVisibility();
  afx_msg void OnUpdateEcadSide(CCmdUI* ui);
  afx_msg void OnEcadEntityProperties();
  afx_msg void OnUpdateEcadEntityProperties(CCmdUI* ui);
  afx_msg void OnEcadZoomSelected();
  afx_msg void OnUpdateEcadZoomSelected(CCmdUI* ui);
  afx_msg void OnEcadSelectionMode();
  afx_msg void OnUpdateEcadSelectionMode(CCmdUI* ui);
  // True while the view control's engine is still working.
  BOOL IsViewFileReady();

  // ---- 3D commands
  afx_msg void OnUpdate3D(CCmdUI* ui);
  afx_msg void OnRotate3D();
  afx_msg void OnUpdateRotate3D(CCmdUI* ui);
  afx_msg void OnZoomInOut3D();
  afx_msg void OnUpdateZoomInOut3D(CCmdUI* ui);
  afx_msg void OnSelect3D();
  afx_msg void OnUpdateSelect3D(CCmdUI* ui);
  afx_msg void OnZoomBox();
  afx_msg void OnUpdateZoomBox(CCmdUI* ui);
  afx_msg void OnMenuZoomBox();
  afx_msg void OnUpdateMenuZoomBox(CCmdUI* ui);
  afx_msg void OnZoomSelected3D();
  afx_msg void OnUpdateZoomSelected3D(CCmdUI* ui);
  afx_msg void OnRecenter3D();
  afx_msg void OnRecenterSelected3D();
  afx_msg void OnUpdateRecenterSelected3D(CCmdUI* ui);
  afx_msg void OnStandardView3D(UINT id);
  afx_msg void OnShowSelection();
  afx_msg void OnUpdateShowSelection(CCmdUI* ui);
  afx_msg void OnHideSelection();
  afx_msg void OnUpdateHideSelection(CCmdUI* ui);
  afx_msg void OnMassProperties3D();
  afx_msg void OnMassPropertiesOf(UINT id);
  afx_msg void OnMeasureSheet(UINT id);
  afx_msg void OnUpdateMeasureSheet(CCmdUI* ui);
  afx_msg void OnRecenterDialog();
  afx_msg void OnCoordSystem();
  afx_msg void OnUpdateCoordSystem(CCmdUI* ui);
  afx_msg void OnCompareSetsCommand();
  afx_msg void OnUpdateCompareSets(CCmdUI* ui);
  afx_msg void OnUpdateCompareFile(CCmdUI* ui);
  afx_msg LRESULT OnReCenterDlgClosed(WPARAM w, LPARAM l);
  afx_msg LRESULT OnMeasureSheetClosed(WPARAM w, LPARAM l);
  afx_msg LRESULT OnUcsDlgClosed(WPARAM w, LPARAM l);
  afx_msg LRESULT OnEntityPropSheetClosed(WPARAM w, LPARAM l);
  // The view control's left-button action, with capability bits switched
  // on first.
  void SetLeftAction(WORD action, DWORD caps);

  // ---- model tree, 3D camera and options, measurement helpers, image and
  // page commands
  afx_msg void OnHideRest3D();
  afx_msg void OnExpandAllChildren();
  afx_msg void OnCollapseAllChildren();
  afx_msg void OnToggleTrees();
  afx_msg void OnUpdateToggleTrees(CCmdUI* ui);
  afx_msg void OnViewpoint3D();
  afx_msg void OnOptions3D();
  // Commands 32409-32433: the ancestor of that level of the current pick.
  afx_msg void OnAncestorLevel(UINT id);
  afx_msg void OnSnapMidEdge();
  afx_msg void OnSnapArcCenter();
  afx_msg void OnUpdateSnapArcCenter(CCmdUI* ui);
  afx_msg void OnActiveUcsCombo();
  afx_msg void OnAntiAlias();
  afx_msg void OnUpdateAntiAlias(CCmdUI* ui);
  afx_msg void OnPageNumber();
  afx_msg void OnUpdatePageNumber(CCmdUI* ui);
  afx_msg void OnToolbarMenuButtons(UINT id);


 public:
  // ---- commands (the update handlers are the enable rules)
  afx_msg void OnZoomFit();
  afx_msg void OnZoomFitHorz();
  afx_msg void OnZoomFitVert();
  afx_msg void OnZoomFullRes();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnUpdateLoaded(CCmdUI* ui);
  afx_msg void OnZoomPrevious();
  afx_msg void OnUpdateZoomPrevious(CCmdUI* ui);
  afx_msg void OnRotateCw();
  afx_msg void OnRotateCcw();
  afx_msg void OnFlipHorz();
  afx_msg void OnFlipVert();
  afx_msg void OnUpdateHasFile(CCmdUI* ui);
  afx_msg void OnPageNext();
  afx_msg void OnUpdatePageNext(CCmdUI* ui);
  afx_msg void OnPagePrevious();
  afx_msg void OnUpdatePagePrevious(CCmdUI* ui);
  afx_msg void OnSynchronizePages();
  afx_msg void OnUpdateSynchronizePages(CCmdUI* ui);
  afx_msg void OnViewAdditions();
  afx_msg void OnViewDeletions();
  afx_msg void OnViewUnchanged();
  afx_msg void OnUpdateViewAdditions(CCmdUI* ui);
  afx_msg void OnUpdateViewDeletions(CCmdUI* ui);
  afx_msg void OnUpdateViewUnchanged(CCmdUI* ui);
  afx_msg void OnInvert();
  afx_msg void OnUpdateInvert(CCmdUI* ui);
  afx_msg void OnContrastDark();
  afx_msg void OnContrastDarkest();
  afx_msg void OnContrastLight();
  afx_msg void OnContrastNormal();
  afx_msg void OnUpdateImage(CCmdUI* ui);
  afx_msg void OnTileAutomatic();
  afx_msg void OnTileModel();
  afx_msg void OnTilePaper();
  afx_msg void OnTileNoViewports();
  afx_msg void OnUpdateTile(CCmdUI* ui);
  afx_msg void OnDrawingInfoEntity();
  afx_msg void OnDrawingInfoAtts();
  afx_msg void OnDrawingInfoEnts();
  afx_msg void OnUpdateDrawingInfo(CCmdUI* ui);
  afx_msg void OnExitCompare();
  afx_msg void OnFilePrint();
  afx_msg void OnMeasure(UINT id);
  afx_msg void OnUpdateMeasure(CCmdUI* ui);
  afx_msg LRESULT OnSetStatusText(WPARAM w, LPARAM l);
  afx_msg void OnUpdateFilePrint(CCmdUI* ui);
  afx_msg void OnViewpoint();
  afx_msg void OnUpdateViewpoint(CCmdUI* ui);
  afx_msg void OnXRefs();
  afx_msg void OnUpdateXRefs(CCmdUI* ui);
  afx_msg void OnLayers();
  afx_msg void OnUpdateLayers(CCmdUI* ui);
  afx_msg void OnBlocks();
  afx_msg void OnUpdateBlocks(CCmdUI* ui);
  afx_msg void OnViews();
  afx_msg void OnUpdateViews(CCmdUI* ui);
  afx_msg void OnOptions();
  afx_msg void OnMailOptions();
  afx_msg void OnMail();
  afx_msg void OnUpdateMail(CCmdUI* ui);
  afx_msg void OnFileProperties();
  afx_msg void OnUpdateFileProperties(CCmdUI* ui);

  // The pages of the file properties sheet for the active side's file.
  int BuildPropertyPages(CPropertySheet& sheet, std::vector<std::unique_ptr<CPropertyPage>>& pages);
  // The side's stored calibration ([Calibrate] under its file description;
  // below 0.001 taken as 1).
  double GetStoredCalibration(CComControl* side);
  // The calibration dialog for a measured distance; after OK the side's
  // stored calibration changes by its factor.
  void Calibrate(CComControl* side, double distance);

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  void ToggleDifference(int& flag, LPCSTR key);
  // The active side when it is a side showing a drawing.
  CComControl* GetActiveVectorSide();
  // Runs the change on the side with both synchronisation switches cleared,
  // then refreshes the compare from it.
  void RefreshActiveSideUnsynchronised(CComControl* side, const std::function<void()>& change);
};

// The area of a closed polygon (half the absolute sum over its edges, the
// closing edge included).
double PolygonArea(const std::vector<tagPAN_Point>& points);
// The length of the open polyline through the points.
double PolylineLength(const std::vector<tagPAN_Point>& points);
// The viewpoint dialog of every compare view starts from (0, 0, 1) again.
void ResetCompareViewpoint();
