// The view of the viewer control: the engine window over its client area,
// the after-open set-up and the engine's notifications, rotation, flip,
// page turns and zoom, and the events it raises through its control (the
// registry of engine windows is in SorvanoXEngine.h).
#pragma once

#include <BaseView.h>
#include <DOLVControl.h>
#include <PageTurn.h>
#include "SorvanoXEngine.h"
#include "SorvanoXMessages.h"
#include <StreamGenLink.h>
#include <CrossProbe.h>
#include <LayersetHelper.h>
#include <ViewHistory.h>
#include <TextSearch.h>
#include <viewcore/nullpanview.h>

#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <vector>

class C3DModelTree;
class C3DModelTreeInfo;
class C3DSelector;
class CViewPainter;

// A record a tool leaves with the control view: a name and a block of
// bytes.
struct CViewOwnedRecord {
  CString name;
  std::vector<BYTE> block;
};
class CBird;
class CFindReplaceDialog;
class CCrossProbeTarget;
class CEcadLogic;
class CEcadSelector;
class CNavigationPanel;
class CPanMode2D;
class CNyxMarkupX;
class INyxTree;
class CNyxXViewStateProxy;
class C2DHyperLinkSnapEx;
class CEDABrowseTipsSnap;
class CEntityAccess;
class C2DMeasurePropSheetDlg;
class COverlays;
class CSorvanoXCtrl;
class CUserDataMngr;
class CUserViewMngr;
class INyxTree;
class CViewStateMngr;
struct ImportedDesign;
class IPanViewStateProxy;
class INyxTree;

// It derives from the view base classes, not from the viewer's main view;
// what it shares with the main view it reaches through its outside view
// interface.
class CNyxXView : public CBaseRegView, public CNullPanView {
  DECLARE_DYNCREATE(CNyxXView)
 public:
  CNyxXView();
  ~CNyxXView() override;
  HWND EngineWindow() const;
  CDOLVControl* Engine() const;
  CSorvanoXCtrl* OwnerControl() const;
  CViewStateMngr* ViewStates() const { return m_pViewStates.get(); }
  IPanViewStateProxy* StateProxy() const;
  // A fresh view-state set and entity access for the next file.
  void ResetViewStates();
  // The entity access of the shown file over the engine window; null
  // without an engine window.
  CEcadLogic* EntityAccess();
  // The document kind tests, as the after-open set-up found them.
  BOOL Is3D() const { return m_b3DMode; }
  BOOL IsEcad() const { return m_bEcad; }
  BOOL IsVector2D() const { return m_bVector2D; }
  void OnDraw(CDC*) override {}
  void OnUpdate(CView* sender, LPARAM hint, CObject* object) override;

  // ---- set-up after an open and the engine's notifications ----
  // After a document was opened in the engine window: mouse actions, modes,
  // image options, view history and base font for its kind; with
  // restorePage the page of the file information is shown again.
  void OnDocumentOpened(BOOL restorePage);
  // The document password: asked again while the engine still wants one;
  // false when the user cancels (or without an engine control).
  BOOL AskPassword(CDOLVControl* control);
  const std::string& DocumentPassword() const { return m_strPassword; }
  LRESULT OnControlNotify(UINT code, WPARAM w, LPARAM l);
  // Fits a 2D vector drawing when the profile or the file asks for it, or
  // when the page lies wholly outside the shown range.
  BOOL FitVectorIfNeeded();
  // Asks the metafile generator for the shown file unless it came from the
  // metafile cache (or the cache leaves its kind out).
  void QueueShownForMetafile();
  // The file was (1) or was not (0) opened from the metafile cache.
  void SetOpenedFromCache(int flag) { m_nOpenedFromCache = flag; }
  const CViewHistory& History() const { return m_history; }
  int PendingPageTurn() const { return m_nPendingPage; }
  // The page switch, before the engine leaves a vector drawing's page
  // (page is the one to come) and once it arrived (the current page): the
  // markup control hears of the page, the page left keeps its view state,
  // and a page of the other dimension sets the view up again.
  int OnPageSwitch(int page);
  // Goes to a page: mode 0 an absolute page (1 on), else a step from the
  // current page; force sets it even when it is the current one.
  void SelectPage(int mode, int page, int flag, int force);

  // ---- cross-probing ----
  // The view's cross-probe target finds the host's entities in the shown
  // design and shows the first it found.
  void RegisterCrossProbeDesign(const CrossProbeEntities& entities);
  int GetNumCrossProbeHits() const;
  const std::vector<CrossProbeOccurrence>& CrossProbeHits() const;
  // Shows the place of a hit; nothing outside the hits.
  void SelectCrossProbeEntry(int index);
  void ResetCrossProbeTarget() override;

  // ---- zoom and the viewing commands ----
  // The shown range times factor, about its centre (rasters and drawings)
  // or from its lower corner.
  void ZoomByFactor(double factor);
  // Runs an update handler of the view against a command state that only
  // keeps the answer: whether the command is enabled.
  BOOL QueryCommandEnabled(void (CNyxXView::*update)(CCmdUI*));
  BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info) override;
  afx_msg void OnUpdateHasDocument(CCmdUI* ui);
  afx_msg void OnUpdateZoomPrevious(CCmdUI* ui);
  afx_msg void OnUpdatePageNext(CCmdUI* ui);
  afx_msg void OnUpdatePagePrevious(CCmdUI* ui);
  afx_msg void OnUpdatePageSelect(CCmdUI* ui);
  afx_msg void OnUpdateRotate(CCmdUI* ui);
  afx_msg void OnUpdateImage(CCmdUI* ui);
  afx_msg void OnUpdateZoomBox(CCmdUI* ui);
  // Mode 1 width, 2 height, 3 fit, 4 full resolution, 5 percent (factor
  // in percent / 100), any other mode a zoom by factor.
  void ZoomTo(int mode, double factor);

  // ---- rotation, flip and the events of the view ----
  void Rotate(int angle, int fromCommand) override;
  void Flip(int mode, int spare) override;
  void CloseBirdsEye();
  CBird* BirdsEye() const { return m_pBird; }
  // Raises a base-file hyperlink event through the control.
  void FireHyperlinkEvent(short type, short arg, const std::string& text);
  // Follows a link text of KEY=VALUE lines: performs them, or reports
  // them to the host as hyperlink events (from a DOC line on, or all with
  // reportOnly); a NOTE is shown and an APPLICATION reported either way.
  // False for an empty text.
  BOOL FollowLink(const std::string& text, BOOL reportOnly);
  // A UTF-16 link text, always reported; false when it does not convert.
  BOOL FollowLink(const std::u16string& text);

  // ---- 3D views: the views submenu and the native views ----
  // Asks the engine for its named views; nothing is applied.
  void ApplyNativeView(int index);
  // The views submenu at position of popup: the native views emptied (and
  // grayed with fill), the user views after the add item rebuilt (at most
  // 30, with fill).
  void UpdateViewsMenu(CMenu* popup, int position, bool fill);
  // The same on the frame's 3D view menu, for a model.
  void RefreshViewsMenu(bool fill);
  // The views tab of the 3D tree panel: the standard views, the heading
  // of the user views and the current page's user views.
  void FillStandardViewsTab();
  // After a page change of a model: the user-view rows and the views
  // submenu show the new page's user views.
  void RefreshUserViews();

  // Popup position of the frame's tree menus at the cursor.
  void TrackFrameSubMenu(int position);

  // ---- the 2D tree panel and bookmarks ----
  // Makes the panel, hidden, with the bookmarks filled in, when the
  // document has bookmarks, ECAD components or nets or markup mode is on;
  // false when none is needed or none can be made.
  BOOL CreateTreePanel();
  int FillBookmarks();
  // Link: the markup control gets the panel and its markup tab shows.
  // Unlink: the markup tab goes, and so does a panel left with nothing.
  void LinkTreeToMarkup(BOOL link);
  // After a new file or page: the panel made when needed, linked as the
  // markup mode is, shown as [Options] SHOWTREE says.
  int RefreshTree();
  void DestroyTreePanel();
  // The panel while its windows exist, else null.
  INyxTree* ShownTreePanel() const;
  BOOL IsTreeFilled() const { return m_bTreeFilled; }
  // The bookmark row the user activated is marked in the panel.
  void SetCurrentBookmark(int index);
  // Goes to the page of the first bookmark with that title (without
  // regard to case) when its target is a page.
  void GoToBookmark(const std::string& title);
  afx_msg void OnViewTreeModel();
  afx_msg void OnUpdateViewTreeModel(CCmdUI* ui);

  // ---- 2D pan mode, cursors, the rubber band and the print-region hooks ----
  BOOL StartPanMode();
  // False without an engine window.
  BOOL EndPanMode();
  // The pan cursors: the drag cursor while dragging, else the 2D or 3D
  // pan cursor; none without a pan mode.
  HCURSOR PanCursor() const;
  // The cursor of the magnifier or pan mode the view is in (none while a
  // glass shows or a 3D tool runs).
  HCURSOR ModeCursor() const;
  // The cursor WM_SETCURSOR shows before the cursor stack: the magnifier's
  // or the pan mode's; none (after showing the arrow) otherwise.
  HCURSOR ChooseCursor();
  // The modal rubber band over the engine window: a focus rectangle (or
  // an XOR line) from the first press to a release 3 pixels away or a
  // second press (true); a right-button release, a lost capture or a
  // window gone cancel it (false). out gets the normalised rectangle in
  // the engine window's client pixels. False without an engine control.
  BOOL TrackRubberBand(RECT* out, BOOL focusRect, BOOL keepCursor, LPCSTR startText, LPCSTR dragText);

  // ---- the 2D measurement sheet of drawings ----
  // Makes the sheet's window on the parent frame (on the remembered page);
  // false without an entity access.
  BOOL OpenMeasureSheet();
  // Measuring on a page with the sheet shown, or the shown sheet's snap
  // provider made again for the page.
  void StartEcadMeasurement(int page) override;
  // Ends measuring; with destroy the sheet's window and object go too.
  void CloseMeasureSheet(BOOL destroy);
  // A shown sheet measures again on its active page.
  void RefreshMeasureSheet();
  // The timer that snaps once the pointer rested at a new point.
  void StartMeasureHover();
  void OnMeasureMouseMove(UINT flags, CPoint point);
  // The snapped point goes to the active page (Shift: not as a new point).
  void OnMeasureClick(UINT flags, CPoint point);
  BOOL IsMeasuring() const { return m_bMeasuring; }
  C2DMeasurePropSheetDlg* Get2DMeasureSheet() const { return m_p2DMeasureSheet.get(); }
  void SetSnap2D(IPanSnap2D* snap) override;
  IPanSnap2D* GetSnap2D() override { return m_pSnap2D.get(); }
  afx_msg LRESULT OnEnd2DMeasure(WPARAM w, LPARAM l);
  // Timer 5000: a snap at the point the pointer rests on; a running 3D snap
  // uses the same id (a 2D page never has a 3D snap).
  static constexpr UINT_PTR kSnapTimer = 5000;
  void OnMeasureSnapTimer();
  // A design's markup right release: the distance or area page being
  // measured drops its points.
  void ClearMeasureOnRightRelease();
  // Goes to another page of the measuring sheet (true); the page it shows
  // already with the same markup flag closes the sheet (false). False
  // unless measuring with the sheet shown.
  BOOL SwitchMeasurePage(int page);
  // A right click on the cumulative distance page or the area page: the
  // page takes it, and a path or outline kept for markup goes to the
  // markup control. What the click handler does next:
  enum class MeasureRightClick { kNotTaken, kDone, kDefaultOnly };
  MeasureRightClick OnMeasureRightClick(UINT flags, CPoint point);
  // The commands that measure: the sheet (40306), for markup (40307), arcs
  // of drawings (40135); distance and minimum distance (40132, 40136) are
  // offered for models only.
  afx_msg void OnMeasurementsDlg();
  afx_msg void OnUpdateMeasurementsDlg(CCmdUI* ui);
  afx_msg void OnMarkupMeasurements();
  afx_msg void OnMeasureArc();
  afx_msg void OnUpdateMeasureArc(CCmdUI* ui);
  afx_msg void OnUpdateMeasureDistance(CCmdUI* ui);
  afx_msg void OnUpdateMeasureMinDistance(CCmdUI* ui);
  // A page's measurement record (2294) goes on to the markup control.
  afx_msg LRESULT OnAddMeasureMarkup(WPARAM w, LPARAM l);

  // ---- hover tips: hyperlinks of drawings, browse tips of designs ----
  // The hyperlink snap, made only for a 2D drawing whose engine reports
  // links; the browse-tips snap for an ECAD design unless switched off.
  BOOL CreateHyperlinkSnap();
  BOOL DeleteHyperlinkSnap();
  BOOL CreateBrowseTipsSnap();
  void DeleteBrowseTipsSnap();
  // A move to a new point restarts the hover timer; the tip comes when the
  // pointer rested.
  void StartHyperlinkHover(CPoint point);
  void StopHyperlinkHover();
  void StartBrowseTipHover(CPoint point);
  // A click while a hover is pending follows the first hyperlink under
  // the point.
  void FollowHyperlinkAt(UINT flags, CPoint point);
  BOOL IsHoverPending() const { return m_bHoverPending; }
  BOOL IsOverHyperlink() const { return m_bHoverCursor; }
  C2DHyperLinkSnapEx* GetHyperlinkSnap() const { return m_pHyperlinkSnap.get(); }
  CEDABrowseTipsSnap* GetBrowseTipsSnap() const { return m_pBrowseTipsSnap.get(); }
  // True while the engine works on a request.
  BOOL IsControlBusy() const;
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnHyperlinkState(WPARAM w, LPARAM l);
  // The hand shown while a hyperlink lies under the pointer.
  HCURSOR HoverCursor();

  // ---- the markup control's requests ----
  // 6153: a client point (three doubles at l; z 0.5 with w 1) becomes a
  // world point; 0 without an engine control or a record.
  afx_msg LRESULT OnMarkupConvertPoint(WPARAM w, LPARAM l);
  // 6154: the screen point at l snapped by the first pick kind of w that
  // hits (vertex, arc centre, mid-edge, edge, face) on a model; 1 when
  // one did.
  afx_msg LRESULT OnMarkupSnap3D(WPARAM w, LPARAM l);
  // 6156: the markup control's pick kind changed from l: the running snap,
  // the highlight of the kind left and, while it picks, the new kind's
  // snap and highlight.
  afx_msg LRESULT OnMarkupPickKindChanged(WPARAM w, LPARAM l);
  // 2292: a picked vertex of the vertex tool (l its snap) goes to the
  // markup control, when the 3D leader plug-in lies beside the control.
  afx_msg LRESULT OnPickedVertex(WPARAM w, LPARAM l);
  // 2992: the markup control's service request w with its argument or
  // result at l; always 0.
  afx_msg LRESULT OnMarkupServiceRequest(WPARAM w, LPARAM l);
  // The engine's highlight of a kind of model features (64 vertices, 32
  // edges; parameter 30 arc centres) in red or [Options] VERTICESCOLOR.
  void ShowPickFeatures(int featureClass, BOOL show, int parameter);
  // A markup tool's command state: available and current in the markup
  // control; off without one.
  void UpdateMarkupToolUI(CCmdUI* ui, int kind, int subKind, int subKind2);
  // Dimension markups (kinds 1036, 1038, 1037, 12) in the selection, the
  // selected one, hidden; false outside markup mode.
  BOOL SelectionHasDimension();
  BOOL SelectedIsDimension();
  BOOL DimensionsHidden();
  // An ECAD request handed to the markup control in markup mode (3195).
  LRESULT SendEcadRequestToMarkup(LPARAM value);
  // The markup control's 3D scale: the same factor on the three axes.
  void SetMarkupScale3D(double value);
  // The region the last print-region drag chose, in world units.
  const tagPAN_Rect& PrintRegionRect() const { return m_printRegionRect; }
  BOOL PrintRegionDone() const { return m_bPrintRegionDone; }

  // ---- text search ----
  // Edit Search (40130) and Repeat Search (40131), enabled for drawings,
  // tables and documents while the engine is free: drawings search through
  // the text search dialog (FindText), the other kinds from the caret
  // through the find dialog (SearchCaretDocument).
  afx_msg void OnEditSearch();
  afx_msg void OnEditRepeatSearch();
  afx_msg void OnUpdateEditSearch(CCmdUI* ui);
  afx_msg LRESULT OnFindReplace(WPARAM w, LPARAM l);
  static const UINT s_nFindMessage;
  // A drawing's search from behind the last hit; a hit is zoomed to and
  // outlined on the second paint after. The closing flag (0x40) forgets the
  // dialog. True when a hit is shown.
  BOOL FindText(LPCSTR text, DWORD flags) override;
  void SetSearchText(LPCSTR text) override;
  // A table's or document's search from the caret; always 0.
  int SearchCaretDocument(DWORD flags, LPCSTR text);
  // Every 2D paint: the pending outline of the hit, skipping one paint.
  void DrawSearchHitOutline();
  void EndSearchDialogs();
  const PAN_CtlSearchInfo& SearchRequest() const { return m_searchRequest; }
  // The find dialog's last text (at most 99 bytes of whole characters).
  LPCSTR FindTextBuffer() const { return m_szFindText; }
  void SetFindText(LPCSTR text);
  BOOL IsOutlinePending() const { return m_bOutlinePending; }
  CWnd* TextSearchDialog() const { return m_pTextSearchDlg; }
  CFindReplaceDialog* FindDialog() const { return m_pFindDlg; }

  // ---- magnifier and bird's-eye ----
  void EndMagnifier() override;
  // None without a magnifier or while a glass is shown.
  HCURSOR MagnifierCursor() const;
  // The engine painted: the bird's-eye window marks the shown range again
  // and hears of the paint with a device context of its own.
  void UpdateBirdsEye(WPARAM code, LPARAM rect);
  afx_msg void OnUpdateViewPan(CCmdUI* ui);
  afx_msg void OnUpdateMagnifyGlass(CCmdUI* ui);
  afx_msg void OnUpdateMagnifyWindow(CCmdUI* ui);
  afx_msg void OnUpdateBirdsEye(CCmdUI* ui);
  afx_msg void OnUpdateViewXRefs(CCmdUI* ui);
  // The owner-drawn line thickness, line style and arrow style submenus
  // take the place of their items.
  afx_msg void OnUpdateLineMenu(CCmdUI* ui);
  // Shows (or hides) the engine window's scroll bars: bits 0x20 and 0x40
  // of its capability word 0.
  void ShowScrollBars(BOOL show);
  BOOL IsPanModeActive() const { return m_pPanMode != nullptr; }
  // The 3D manipulators of a model, made with the 3D selector.
  CManipulatorMngr* GetManipulatorMngr() const { return m_pManipulatorMngr; }
  BOOL IsInPanMode() const override { return IsPanModeActive(); }
  // A print (1) or print preview (2, when the frame's preview started it)
  // waits for its region: the next right click finishes it.
  void BeginPrint();
  void EndPrint();
  int PrintRegionRequest() const { return m_nPrintRegion; }

  // ---- markup mode and the markup commands ----
  // The outside markup control attached to the engine window; null outside
  // markup mode.
  CNyxMarkupX* Markup() const { return m_pMarkup.get(); }
  // Begins markup mode with the control's markup folder (BeginMarkupAt:
  // with the given one): the markup control's answer, 0 when markup mode
  // did not start (already on, an office document the profile keeps from
  // markup, no engine window, markup switched off, or a markup control
  // that cannot start).
  BOOL BeginMarkup();
  BOOL BeginMarkupAt(const std::string& location);
  // Ends markup mode when the markup control agrees: whether it is off.
  BOOL EndMarkup();
  // The tree panel that carries the markup tab, null without one; the
  // markup of its caret row of that tab (-1 without a panel) and the one
  // markup entity selected there (0 unless exactly one row is).
  INyxTree* MarkupTreePanel();
  int GetTreeMarkupIndex();
  int GetTreeMarkupEntity();
  // Makes markup newIndex active, keeping the view of the page under the
  // markup left.
  void SwitchActiveMarkup(int oldIndex, int newIndex);
  // The first item of the markup context menu reads Hide or Show for the
  // markup selected in the tree; 0 outside markup mode.
  int SetShowHideMenuText(CMenu* menu);
  // Goes to the markup entity selected in the tree: the view stored with
  // it, else its page with the entity in sight.
  void GoToTreeMarkupEntity();
  // The view extents that show an entity of corners x1, y1, x2, y2: the
  // shown size when the entity is between a quarter of the view and the
  // view itself, else four times the entity's size; centred on it.
  static tagPAN_Rect ViewShowingEntity(const tagPAN_Rect& shown, const double box[4]);
  // The frame's markup entity row (record words; the third the entity).
  void EditTreeItem(const int32_t* record);
  afx_msg void OnUpdateMarkupMode(CCmdUI* ui);
  // Markup commands run (and their updates answer) through the command
  // table of the markup commands; FALSE when the id is not one of them.
  BOOL OnMarkupCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* info);
  // The user may work the view with mouse and keys (on by default); the
  // 3D tree panel follows the switch and the view takes the focus.
  void EnableUserInput(BOOL on);
  BOOL IsUserInputEnabled() const { return m_bUserInput; }
  // The view states of the active markup while markup mode is on, else the
  // view's own.
  CViewStateMngr* ActiveViewStates();

  // The overlay list over the engine window, made with the view.
  COverlays* Overlays() const { return m_pOwnedOverlays.get(); }
  // Named views of a vector drawing: applied by index or by name (without
  // regard to case, the first match); others do nothing.
  void ApplyNamedView(int index, const PAN_VIEW& view);
  void SetNamedView(int index);
  void SetNamedViewByName(const std::string& name);

  // ---- drawing dialogs, layer sets and the background colour ----
  afx_msg void OnUpdateViewLayers(CCmdUI* ui);
  afx_msg void OnUpdateViewBlocks(CCmdUI* ui);
  afx_msg void OnUpdateNamedViews(CCmdUI* ui);
  afx_msg void OnViewLayers();
  afx_msg void OnViewBlocks();
  afx_msg void OnNamedViews();
  // The "Layer sets" submenu of a context menu, emptied or made before its
  // hierarchy item, with the document's and the page's sets (the first
  // 15, the active one checked, then an item for the layers dialog).
  void BuildLayersetMenu(CMenu* menu);
  const std::vector<std::string>& LayersetNames() const { return m_layersetNames; }
  CLayersetHelper& LayersetHelper() { return m_layersetHelper; }
  afx_msg void OnLayersetCommand(UINT id);
  // The user picks the background colour of the document's kind; a new
  // one goes to the profile and the control applies it.
  afx_msg void OnBackgroundColour();
  void ShowFileVersions();
  // The bird's-eye window's engine while it is open, else null.
  CDOLVControl* BirdsEyeEngine() const;
  // The view's background: the engine's colour 1, and the markup
  // control's in markup mode.
  void SetBackgroundColor(COLORREF colour);
  // The file properties sheet of the shown file's kind.
  afx_msg void OnProperties();
  // The design import dialog over the model's imported designs; accepted,
  // a shown part-align bar lists the parts again. Enabled for a model while
  // the user's input is.
  afx_msg void OnImportDesign();
  afx_msg void OnUpdateImportDesign(CCmdUI* ui);

  // ---- ECAD commands and tool windows ----
  // The design's commands: bill of materials, entity browser, design
  // verification, hierarchy up and down, net instances, entity properties,
  // zoom to the selection, net connectivity, entity visibility, the tree's
  // customising and the configuration sheet. Each first asks its update.
  afx_msg void OnEcadBillOfMaterial();
  afx_msg void OnUpdateEcadBillOfMaterial(CCmdUI* ui);
  afx_msg void OnEcadEntityBrowser();
  afx_msg void OnUpdateEcadEntityBrowser(CCmdUI* ui);
  afx_msg void OnEcadVerifyDesign();
  afx_msg void OnUpdateEcadVerifyDesign(CCmdUI* ui);
  afx_msg void OnEcadAscendHierarchy();
  afx_msg void OnUpdateEcadAscendHierarchy(CCmdUI* ui);
  afx_msg void OnEcadDescendHierarchy();
  afx_msg void OnUpdateEcadDescendHierarchy(CCmdUI* ui);
  afx_msg void OnEcadGoToNetInstances();
  afx_msg void OnUpdateEcadGoToNetInstances(CCmdUI* ui);
  afx_msg void OnEcadEntityProperties();
  afx_msg void OnUpdateEcadEntityProperties(CCmdUI* ui);
  afx_msg void OnEcadZoomSelected();
  afx_msg void OnUpdateEcadZoomSelected(CCmdUI* ui);
  afx_msg void OnEcadShowNetConnectivity();
  afx_msg void OnUpdateEcadShowNetConnectivity(CCmdUI* ui);
  afx_msg void OnEcadEntityVisibility();
  afx_msg void OnUpdateEcadEntityVisibility(CCmdUI* ui);
  afx_msg void OnEcadCustomize();
  afx_msg void OnUpdateEcadCustomize(CCmdUI* ui);
  afx_msg void On2DConfiguration();
  afx_msg void OnUpdate2DConfiguration(CCmdUI* ui);
  // The closing messages of the ECAD tool windows: the window goes and its
  // object is deleted.
  afx_msg LRESULT OnEntitySearchClosed(WPARAM, LPARAM);
  afx_msg LRESULT OnEcadEntityVisibilityClosed(WPARAM, LPARAM);
  afx_msg LRESULT OnEcadBomClosed(WPARAM, LPARAM);
  afx_msg LRESULT OnEntityPropertiesClosed(WPARAM, LPARAM);
  afx_msg LRESULT OnVerifyDesignClosed(WPARAM, LPARAM);
  CWnd* EntitySearchWindow() const { return m_pEntitySearchDlg; }
  CWnd* VerifyDesignWindow() const { return m_pVerifyDlg; }
  void DestroyEntitySearchDlg();
  void DestroyVerifyDlg();
  // ECAD design and the engine not busy.
  BOOL IsEcadReady() const;
  // The entity access's block query answers non-zero.
  BOOL IsEcadBlockShown();
  CWnd* m_pEntitySearchDlg = nullptr;  // owned
  CWnd* m_pVerifyDlg = nullptr;        // owned

  // ---- the ECAD tool windows ----
  // The ECAD layer window of a design: closed when shown, else made on the
  // frame and shown.
  void ToggleEcadLayerWindow();
  CWnd* EcadLayerWindow() const { return m_pEcadLayerDlg; }
  // Closes and deletes the ECAD and 2D measurement tool windows: the
  // entity browser, the layer window, the measurement sheet, the verify
  // dialog and the entity visibility, bill of materials and entity
  // properties dialogs.
  void CloseEcadToolWindows();
  // Closes and deletes the 3D tool windows but the explode dialog, drops
  // the manipulators (what they moved stays moved) and ends a snap
  // manipulator. Returns 1.
  int CloseToolWindows();
  // Ends the active snap when it is a manipulator's.
  void EndSnapManipulator();
  // Leaves manipulate mode: the manipulators go (their highlight cleared)
  // and a snap manipulator ends.
  void EndManipulateMode();
  // The engine's 3D drawing hook: the section plane, the clearance's
  // distance, the manipulators, the view painter's shapes and the axes of
  // the coordinate systems go over the model, and a shown explode dialog
  // applies its factor again.
  void Paint3DTools();
  // The tree panel's ECAD requests through the frame: a design's
  // navigation panel answers them (counts, columns, the rows chosen); 0
  // for other documents.
  LRESULT OnNavigationTreeItem(WPARAM w, LPARAM l);

  // The overlays of the file before go; a fresh list serves the next one.
  void CreateOverlays();

  // ---- selections and the 3D tree panel ----
  // The user-data manager, the 3D selector, the model-tree object, the
  // manipulator manager and the view painter, each made when missing; the
  // entity access reads its design information again.
  void CreateUserObjects();
  // The ECAD selector and navigation panel over the entity access; false
  // when one of them cannot be made. Recreate starts them afresh.
  BOOL CreateEcadObjects();
  BOOL RecreateEcadObjects();
  void DeleteSelectionObjects();
  // Before the next file: the ECAD highlight ends, the 3D tree panel and
  // the 3D selection go.
  void ResetSelectionsForFile();
  void ClearEcadSelection(BOOL reset, BOOL notify);
  // The ECAD click selection at a client point (flags: MK_SHIFT adds,
  // MK_CONTROL toggles); the selection is highlighted and the partners and
  // the host hear of it.
  void PickEcadEntity(UINT flags, int x, int y);
  int GetEcadSelectionCount() const;
  // An ECAD design: the selected entity's nets become the selection.
  BOOL ShowNetConnectivity(int flag);
  // The 3D zoom to the selected nodes (the page without any), then the
  // partners probed unless the view itself is changing the selection.
  void ZoomSelected3D();
  // The engine's selection changed: for a 3D model the tree and the
  // selector follow, and the host hears of the selected parts.
  void OnEngineSelectionChanged();
  // The names of the selected nodes go into the probe list, and the host
  // is told (CrossProbeEvent 0).
  void CrossProbeSelection();
  // The 3D tree panel: made through the GUI factory with its models and
  // views tabs (and bookmarks when the document has some); 0 when the
  // factory gives none.
  int CreateModelTreePanel();
  void DestroyModelTreePanel();
  // After a page or file of another kind: the 3D panel shown for a model
  // (as [Options] SHOWTREE says), hidden otherwise, and the ECAD objects
  // made again for a 2D page.
  void UpdateTreePanelsForPage();
  // The 3D tree panel once it is made; null before.
  INyxTree* GetModelTreePanel() const;
  // The bookmarks tab of the 3D tree panel: emptied, then a row for each
  // of the engine's first count bookmarks.
  void FillModelTreeBookmarks(int count);
  // The panel's rows: ticked (1) or emptied (0) show or hide the row's
  // node, 2 takes the tab's selection into the model.
  void OnTreeCheck(int request, int row);
  // A state cell of the model tab cleared: w the kind, l the node.
  int ResetModelTreeNode(int node, int kind);
  // Every node of the model tab takes the model's colour, check state,
  // translucency and visibility, in that order.
  void SyncModelTreeNodeStates();
  // The rows of nodes (all without nodes) take the model's state of one
  // kind; 0 without the model-tree object.
  int SyncModelTreeNodeStates(const std::vector<PanNodeRef>* nodes, int kind, int value);
  // A row of the views tab: 1-7 the standard views, 9 on the user views.
  void ActivateTreeView(int row);
  void ApplyUserView(int index);
  CUserViewMngr* GetUserViewManager();
  // The add-view dialog until a new name is given (TRUE: the view was
  // added to the set, the views tab and the Views menu) or it is cancelled.
  BOOL AddUserViewByDialog();
  // What tool windows (the explode dialog's save view) call to add a view.
  BOOL AddUserView(LPCSTR) override { return AddUserViewByDialog(); }

  // ---- 3D tool commands ----
  // Closes the 3D tool windows of the groups set in the map (1 close):
  // 1 measurement sheet, 2 transparency, 3 light tools, 4 re-centre, 5 user
  // coordinate systems, 6 section bar, 7 explode, 8 view tools, 9 search,
  // 10 entity properties. Returns 1.
  int CloseToolDialogs(const int (&groups)[10]);
  // The 3D measurement sheet on a page: closed when shown there already,
  // else turned to the page, or opened after closing the tools it does not
  // work with; a sheet of the other markup flag goes first.
  void ShowMeasureSheet(int page, BOOL markup);
  // A selected node (the model's root when none is) is visible.
  BOOL HasVisibleSelection();
  // After a selection change: in tree-selection mode 1 the shown
  // measurement sheet and clearance bar pick again; in mode 0 the shown
  // transparency dialog, and with the follow-up on the shown section bar,
  // view tools, entity properties and part-align bar, show the selection.
  void RefreshToolsForSelection();
  // A snap manipulator on the selection becomes the active snap.
  void StartSelectionManipulator(const std::vector<PanNodeRef>& nodes);
  int SectionPlanes(int code) override;
  void ResetTransforms(BOOL all) override;
  int ShowModelContextMenu(POINT point, int kind, int node) override;
  // True while the 3D command's document is a model the user may work.
  BOOL Is3DInput() const { return Is3D() && IsUserInputEnabled(); }
  afx_msg void OnAddUserView3D();
  afx_msg void OnDeleteUserView3D();
  afx_msg void OnUpdateDeleteUserView3D(CCmdUI* ui);
  afx_msg void OnShowHide3D(UINT id);
  afx_msg void OnMesh3D(UINT id);
  afx_msg void OnUpdateMesh3D(CCmdUI* ui);
  afx_msg void OnRemove3D();
  afx_msg void OnUpdateRemove3D(CCmdUI* ui);
  afx_msg void OnColourChange3D();
  afx_msg void OnUpdate3DInput(CCmdUI* ui);
  afx_msg void OnGoToPmi();
  afx_msg void OnAlignToPmi();
  afx_msg void OnViewToolsDlg();
  afx_msg void OnUpdateViewToolsDlg(CCmdUI* ui);
  afx_msg void OnManipulatorTransform();
  afx_msg void OnUpdateManipulatorTransform(CCmdUI* ui);
  afx_msg void OnReCenterTo();
  afx_msg void OnUpdateReCenterTo(CCmdUI* ui);
  afx_msg void OnCoordSystems();
  afx_msg void OnUpdateCoordSystems(CCmdUI* ui);
  afx_msg void OnPartAlign();
  afx_msg void OnUpdatePartAlign(CCmdUI* ui);
  afx_msg void OnClearance();
  afx_msg void OnUpdateClearance(CCmdUI* ui);
  afx_msg void OnBom3D();
  afx_msg void OnUpdateBom3D(CCmdUI* ui);
  afx_msg void OnExplode();
  afx_msg void OnSearch3D();
  afx_msg void OnUpdateSearch3D(CCmdUI* ui);
  afx_msg void OnClearSection();
  afx_msg void OnUpdateClearSection(CCmdUI* ui);
  afx_msg void OnMeasureDistance();
  afx_msg void OnMeasureMinDistance();
  afx_msg void OnFollowHyperlink3D();
  afx_msg void OnUpdateFollowHyperlink3D(CCmdUI* ui);
  afx_msg void OnPmiFilter();
  afx_msg void OnUpdatePmiFilter(CCmdUI* ui);

  // The view's own user-data manager (the active one while no markup
  // control gives another).
  CUserDataMngr* GetActiveUserDataMngr();

  // ---- 3D commands: mouse modes, render modes, views, transforms, sections and tools ----
  // A tool window that exists and shows.
  static bool IsToolShown(CWnd* window);
  afx_msg void OnUpdate3DZoomInOut(CCmdUI* ui);
  afx_msg void On3DZoomInOut();
  afx_msg void OnUpdate3DRotate(CCmdUI* ui);
  afx_msg void On3DRotate();
  afx_msg void OnUpdate3DSpin(CCmdUI* ui);
  afx_msg void On3DSpin();
  afx_msg void OnUpdate3DSelect(CCmdUI* ui);
  afx_msg void On3DSelect();
  afx_msg void OnUpdate3DZoomBoxOnce(CCmdUI* ui);
  afx_msg void On3DZoomBoxOnce();
  afx_msg void OnUpdate3DZoomSelected(CCmdUI* ui);
  afx_msg void On3DZoomSelected();
  afx_msg void OnUpdate3DRender(CCmdUI* ui);
  afx_msg void On3DRender(UINT id);
  // Shows or hides the frame's render-mode toolbar.
  afx_msg void On3DRenderBar();
  BOOL IsRenderBarShown() const { return m_bRenderBarShown; }
  // The rule of the rest: a model.
  afx_msg void OnUpdate3DModel(CCmdUI* ui);
  afx_msg void On3DStandardView(UINT id);
  afx_msg void On3DViewpoint();
  afx_msg void OnUpdate3DPerspective(CCmdUI* ui);
  afx_msg void On3DPerspective();
  afx_msg void On3DRecenter();
  afx_msg void OnUpdate3DRecenterSelected(CCmdUI* ui);
  afx_msg void On3DRecenterSelected();
  afx_msg void OnUpdate3DResetTransform(CCmdUI* ui);
  afx_msg void On3DResetTransform();
  afx_msg void On3DResetAllTransforms();
  afx_msg void On3DTransparency();
  afx_msg void OnUpdate3DSection(CCmdUI* ui);
  afx_msg void On3DSection();
  afx_msg void OnUpdate3DInvertSection(CCmdUI* ui);
  afx_msg void On3DInvertSection();
  afx_msg void OnUpdate3DEnableSection(CCmdUI* ui);
  afx_msg void On3DEnableSection();
  afx_msg void OnUpdate3DShowBothSides(CCmdUI* ui);
  afx_msg void On3DShowBothSides();
  afx_msg void OnUpdate3DEdgesOnly(CCmdUI* ui);
  afx_msg void On3DEdgesOnly();
  afx_msg void OnUpdate3DMassProps(CCmdUI* ui);
  afx_msg void On3DMassProps();
  afx_msg void OnUpdate3DArcCentre(CCmdUI* ui);
  afx_msg void On3DArcCentre();
  afx_msg void On3DMidEdge();
  afx_msg void On3DAncestorLevel(UINT id);
  afx_msg void OnUpdate3DLight(CCmdUI* ui);
  afx_msg void On3DLight();
  afx_msg void OnUpdate3DTreeModel(CCmdUI* ui);
  afx_msg void On3DTreeModel();
  afx_msg void OnUpdate3DPmiActivate(CCmdUI* ui);
  afx_msg void On3DPmiActivate();
  afx_msg void On3DOptions();

  // ---- the view base and the outside view interface ----
  IPanView* GetPanView() override { return static_cast<IPanConvertView*>(this); }
  BOOL Is3DView() const override { return Is3D(); }
  BOOL IsEcad2DView() const override { return IsEcad(); }
  BOOL Is2DVectorDocument() override { return IsVector2D(); }
  CDOLVControl* GetViewControl() const override { return Engine(); }
  int GetFileUnits(int unit) override { return CBaseRegView::GetFileUnits(unit); }
  int GetDocumentUnits() override { return CBaseRegView::GetDocumentUnits(); }
  BYTE* GetPageBlock1() override { return CBaseRegView::GetPageBlock1(); }
  void SetPageBlock1(BYTE* block) override { CBaseRegView::SetPageBlock1(block); }
  BYTE* GetPageBlock2() override { return CBaseRegView::GetPageBlock2(); }
  void SetPageBlock2(BYTE* block) override { CBaseRegView::SetPageBlock2(block); }
  // The layer sets of the active user-data manager.
  C2DLayersetMngr* GetLayersetMngr() override;
  void SetLayerStates(PAN_LAYER* layers, int count, int flags) override;
  CNavigationPanel* GetNavigationPanel() const override { return m_pNavigationPanel.get(); }
  C3DSelector* Get3DSelector() const override { return m_p3DSelector.get(); }
  // The on-view feedback of the 3D tools, drawn by the 3D paint hook.
  CViewPainter* GetViewPainter() override { return m_pViewPainter.get(); }
  // The coordinate systems of the active user data; null without any.
  CUserCoordSysMngr* GetUserCoordSysMngr() override;
  // The PMI visibility dialog; accepted, the model tree is rebuilt with
  // the chosen annotation types and view states.
  void ShowPMIVisibilityDlg() override;
  // Records the tools leave with the view (a name and a block each): the
  // vector's address; the view deletes them with its per-file objects.
  void* GetViewOwnedList() override { return &m_ownedRecords; }
  void DeleteOwnedRecords();
  CEcadSelector* GetEcadSelector() override { return m_pEcadSelector.get(); }
  C3DModelTree* GetModelTree() override { return m_pModelTree.get(); }
  // The index of the model's tree, rebuilt on the next query after a reset.
  C3DModelTreeInfo* GetModelTreeInfo() override { return m_pModelTreeInfo.get(); }
  // A model's tree index is built again when next asked for; a shown 3D
  // entity property sheet drops what it knew.
  void ResetModelTreeInfo();
  // In markup mode the markup control draws its markups into the render
  // request (its address goes to the control); nothing otherwise.
  void RenderMarkups(PAN_CtlRenderOptions& request) override;
  // The overlays drawn into a render request of the shown drawing (the
  // magnifier's picture).
  void ApplyViewToOverlays(PAN_CtlRenderOptions& request) override;
  // The engine's selection is taken again for the 3D selector.
  int OnSelectionChanged3D() override;
  int GetSelectedNodeCount() override;
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL withRoot) override;
  void GetNodesRange(const std::vector<PanNodeRef>& nodes, int untransformed, tagPAN_Rect& range) override;
  // Unless suspended, the model tab selects what the model has selected.
  void SyncTreeSelection() override;
  BOOL SuspendTreeSync(BOOL suspend) override;
  // Mode 1 leaves the model tab's selection to a tool; others restore it.
  void SetTreeSelectionMode(int mode) override;
  // A 3D document with a selection: the 3D zoom to it, the host hearing
  // nothing of the view's own change; an ECAD design: its selector's zoom,
  // the partners probed when flag is set.
  void ZoomToSelection(BOOL flag) override;
  // The active snap: starting one ends the one before; ending it gives
  // the engine its capabilities back (repaint: the window is painted).
  int StartSnap(CSnap* snap) override;
  int EndSnap(BOOL repaint) override;
  CSnap* GetActiveSnap() override { return m_pActiveSnap; }
  BOOL IsSnapActive() override { return m_pActiveSnap != nullptr; }
  // The tools switch the user's input off while they work.
  void SetInteractive(BOOL on) override { EnableUserInput(on); }
  BOOL IsInteractive(int) override { return IsUserInputEnabled(); }

  // ---- page switch, 3D tree panel and tool windows ----
  // With a shown 3D tree panel and an engine that is not busy: rebuild
  // makes the model tab again (the stored PMI filters applied) with the
  // page's user views, views fills the views tab again, bookmarks the
  // bookmarks tab; display repaints.
  void RefreshModelTree(BOOL rebuild, BOOL views, BOOL bookmarks, int resync, int selection, BOOL display) override;
  // A model's engine gets [Options] AMBIENTLIGHT (default 0.3).
  void ApplyAmbientLight();
  // A 3D tool window closed by the user (1892-1907 but 1899): it is
  // destroyed and deleted; the markup control hears first of the
  // coordinate systems' dialog (3197 with w and l).
  afx_msg LRESULT OnToolWindowClosed(UINT message, WPARAM w, LPARAM l);

  // ---- interface services: tree panel, tool windows, coordinate systems, model moves ----
  // The 3D tree panel once it is made, else null.
  CWnd* GetTreePanel() override;
  C3DViewTranpDlg* GetTransparencyDlg() override { return m_p3DTransparencyDlg; }
  CNyxSecDlgBar* GetSectionDlgBar() override { return m_pSectionDlgBar; }
  // The view changed: the manipulators are applied again and a shown 3D
  // view tools dialog reads its values again.
  void RefreshTransformTools(BOOL manipulators, BOOL viewTools) override;
  // The coordinate systems of the active user data become manager's (the
  // view takes it; the set it replaces is deleted).
  void ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) override;
  int GetTreeSelectionMode() const { return m_nTreeSelectionMode; }
  // A shown coordinate-system dialog is destroyed (1); 0 otherwise.
  int CloseUserCoordinateSysDlg();
  // Before a 3D fit: the model moves so that the centre of its page box
  // lies at the origin the camera looks at; TranslateModel moves it by
  // (x, y, z) after its present transform.
  void CenterModel();
  void TranslateModel(double x, double y, double z);

  // ---- the 3D snap and the 3D mouse modes ----
  // 1 while the active snap is a measuring pick or the coordinate vertex
  // snap, which trace the point of every press; 0 for other snaps or none.
  int ActiveSnapMode() const;
  // After the engine's selection changed: a running coordinate vertex snap
  // is started afresh (nothing picked yet) with its cursor; a measuring
  // pick is left to its page.
  void RestartVertexCoordSnap();
  static constexpr UINT kVertexSnapCursor = 1023;
  // A 3D tool has the mouse: the 3D measurement sheet shows over a model in
  // markup mode, or a snap of mode 1 runs. The pan cursor gives way then.
  BOOL Is3DToolActive() const;
  // The manipulator manager manipulates.
  BOOL HasManipulation() const;
  // The engine's left button in a model: rotate (3), spin (6), zoom in
  // and out (5), zoom box (2), each with capability bit 0x80.
  BOOL IsRotateMode() const { return Is3D() && IsEngineMouseMode(3); }
  BOOL IsSpinMode() const { return Is3D() && IsEngineMouseMode(6); }
  BOOL IsZoomInOutMode() const { return Is3D() && IsEngineMouseMode(5); }
  BOOL IsZoomBoxMode() const { return Is3D() && IsEngineMouseMode(2); }
  // A zoom box drawn once: the release that ends it gives the left button
  // `action` again (4: the pan command runs instead).
  void SetRotateOnRelease(WORD action);
  BOOL IsRotateOnReleasePending() const { return m_bRotateOnRelease; }
  // While manipulating: an emptied selection ends the manipulators and
  // their snap; a selection with a visible node gets a manipulator and a
  // fresh snap on it, unless the follow-up is switched off.
  void FollowSelectionWithManipulator();
  // The selection's follow-up (on by default): off, a changed selection
  // leaves the manipulators where they are.
  void SetToolRefresh(BOOL on) override { m_bSelectionFollowUp = on; }
  BOOL HasEntityPlugIn(LPCSTR fileName) const override;
  const PAN_CtlFileInfo& GetFileInfo() const override;
  std::string GetDisplayPath() override;
  std::string GetDocumentPath() override { return GetDisplayPath(); }
  int GetDocumentKind() override { return GetFileInfo().nType; }
  int GetDocumentUnitCode() override { return GetFileInfo().Insert.nUnits; }
  BOOL GetPageRange(tagPAN_Rect& range, BOOL withoutOverlays) override;
  void GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) override;
  BOOL IsMarkupMode() override { return m_pMarkup != nullptr; }
  IPanViewStateProxy* GetViewStateProxy() override { return StateProxy(); }
  CViewStateMngr* GetViewStateMngr() override { return ActiveViewStates(); }
  CEcadLogic* GetEcadLogic() override { return EntityAccess(); }
  std::string GetNodeName(int id) override;
  void GetMarkupNames(std::vector<std::string>& names) override;
  HWND GetMarkupControlWindow() override;
  void AddOverlaysToCvtOptions(CCvtOptions* options) override;
  void AddMarkupsToCvtOptions(CCvtOptions* options) override;
  // The conversion pens of the control's profile; the selected 3D nodes.
  void GetConversionPenTable(bool& inUse, std::vector<unsigned short>& table) override;
  void GetExportSelection(CCvtOptions3D* options) override;
  BOOL PostToView(UINT message, WPARAM w, LPARAM l) override;
  LRESULT SendToView(UINT message, WPARAM w, LPARAM l) override;
  void InvalidateViewRect(const RECT* rect, BOOL erase) override;

 protected:
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnDestroy();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnZoomFit();
  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();
  afx_msg void OnZoomSide(UINT id);
  afx_msg void OnZoomFullResolution();
  afx_msg void OnZoomPrevious();
  afx_msg void OnZoomBox();
  afx_msg void OnPageStep(UINT id);
  afx_msg void OnPageSelect();
  afx_msg void OnRotateCommand(UINT id);
  afx_msg void OnFlipCommand(UINT id);
  afx_msg void OnContrastCommand(UINT id);
  afx_msg void OnAntiAlias();
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
  afx_msg LRESULT OnScrollPrevPage(WPARAM, LPARAM);
  afx_msg LRESULT OnScrollNextPage(WPARAM, LPARAM);
  afx_msg LRESULT OnGetConvertView(WPARAM, LPARAM l);
  afx_msg LRESULT OnGetUserDataMngr(WPARAM, LPARAM l);
  // Markup notifications the framework leaves go on to the markup control.
  BOOL OnWndMsg(UINT message, WPARAM w, LPARAM l, LRESULT* result) override;
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnViewPan();
  afx_msg void OnMagnifier(UINT id);
  afx_msg void OnBirdsEye();
  afx_msg LRESULT OnBirdsEyeClosed(WPARAM, LPARAM);
  afx_msg LRESULT OnEcadLayerWindowClosed(WPARAM, LPARAM);
  afx_msg void OnViewXRefs();
  afx_msg void OnDimUnselected();
  afx_msg void OnUserViewCommand(UINT id);
  afx_msg void OnNativeViewCommand(UINT id);
  DECLARE_MESSAGE_MAP()

 private:
  // The view's own copy of the engine's file information (its page word
  // kept as the current page minus one).
  using CBaseRegView::m_fileInfo;
  LRESULT TurnPage(bool next);
  void ReadFileInfo();
  // The 3D, vector-2D and ECAD tests from the file information record.
  void TakeDocumentKind();
  void PushCurrentView();
  // Fires an event of the control through the frame; nothing without one.
  void FireMouseEvent(int id, CPoint point);

  std::unique_ptr<CDOLVControl> m_pControl;
  std::unique_ptr<CPanMode2D> m_pPanMode;
  WORD m_nPanSavedAction = 0;
  DWORD m_dwPanSavedMode = 0;
  HCURSOR m_hPanCursor = nullptr;
  HCURSOR m_hDragCursor = nullptr;
  tagPAN_Rect m_printRegionRect{};
  // A model's left press until its release.
  std::optional<CPoint> m_pending3DClick;
  int m_nPrintRegion = 0;
  BOOL m_bPrintRegionDone = FALSE;
  BOOL m_bRegionCapsSaved = FALSE;
  DWORD m_dwRegionSavedCaps = 0;
  std::unique_ptr<CNyxXViewStateProxy> m_pProxy;
  std::unique_ptr<CViewStateMngr> m_pViewStates;
  std::vector<ImportedDesign> m_importedDesigns;
  std::unique_ptr<CNyxMarkupX> m_pMarkup;
  BOOL m_bUserInput = TRUE;
  BOOL StartMarkupControl(const std::string& location);
  // The frame's toolbars for the mode, and ModeChanged for the host.
  void OnMarkupModeChanged(bool on);
  std::unique_ptr<CEcadLogic> m_pEntityAccess;
  std::unique_ptr<COverlays> m_pOwnedOverlays;
  std::unique_ptr<CUserDataMngr> m_pUserData;
  std::unique_ptr<CCrossProbeTarget> m_pCrossProbe;
  std::unique_ptr<C3DModelTreeInfo> m_pModelTreeInfo;
  std::unique_ptr<C3DSelector> m_p3DSelector;
  std::unique_ptr<C3DModelTree> m_pModelTree;
  std::unique_ptr<CViewPainter> m_pViewPainter;
  std::vector<CViewOwnedRecord*> m_ownedRecords;  // owned
  std::unique_ptr<CEcadSelector> m_pEcadSelector;
  std::unique_ptr<CNavigationPanel> m_pNavigationPanel;
  INyxTree* m_pModelTreePanel = nullptr;  // owned
  BOOL m_bModelTreeCreated = FALSE;
  BOOL m_bTreeSyncSuspended = FALSE;
  int m_nTreeSelectionMode = 0;
  // 0 while the view itself changes the selection: nothing is probed.
  BYTE m_bCrossProbeNotify = 1;
  CSnap* m_pActiveSnap = nullptr;  // owned
  HCURSOR m_hSnapCursor = nullptr;
  DWORD m_dwSnapSavedCaps = 0;
  UINT_PTR m_n3DSnapTimer = 0;
  BOOL m_bSelectionFollowUp = TRUE;
  BOOL m_bRotateOnRelease = FALSE;
  WORD m_wRotateOnReleaseAction = 0;
  // The rules of the active snap and of the zoom box drawn once: true when
  // the snap keeps the press, or the release ended the box.
  bool SnapKeepsPress(UINT flags, CPoint point);
  void TraceActiveSnap(UINT flags, CPoint point);
  bool EndZoomBoxOnRelease();
  // The cursor of the 3D mouse mode that is on, or none.
  HCURSOR MouseModeCursor() const;
  mutable PAN_CtlFileInfo m_shownInfo{};
  BOOL m_b3DMode = FALSE;
  BOOL m_bEcad = FALSE;
  BOOL m_bVector2D = FALSE;
  BOOL m_bRenderBarShown = FALSE;
  BOOL m_bReleaseBrep = FALSE;
  BOOL m_bZoomFit = FALSE;
  int m_nRasterWheelScroll = 0;
  int m_nOpenedFromCache = 0;
  std::string m_strPassword;
  CViewHistory m_history;
  std::unique_ptr<CEntityAccess> m_pLinkAccess;
  std::unique_ptr<C2DHyperLinkSnapEx> m_pHyperlinkSnap;
  std::unique_ptr<CEDABrowseTipsSnap> m_pBrowseTipsSnap;
  std::unique_ptr<C2DMeasurePropSheetDlg> m_p2DMeasureSheet;
  std::unique_ptr<IPanSnap2D> m_pSnap2D;
  BOOL m_bMeasuring = FALSE;
  int m_nMeasurePage = 0;
  BYTE m_bMeasureMarkup = 0;
  UINT_PTR m_nMeasureTimer = 0;
  POINT m_lastMeasurePoint{-1, -1};
  BOOL m_bHoverPending = FALSE;
  BOOL m_bHoverCursor = FALSE;
  UINT_PTR m_nHoverTimer = 0;
  POINT m_lastHoverPoint{-1, -1};
  POINT m_lastBrowsePoint{-1, -1};
  HCURSOR m_hHoverCursor = nullptr;
  CStreamGenLink m_streamGen;
  CBird* m_pBird = nullptr;
  int m_nPendingPage = -1;
  int m_nPendingNext = 0;
  tagPAN_Rect m_pendingRange{};
  std::vector<PAN_VIEW> ReadNamedViews();
  int CountBookmarks();
  // The entities of an ECAD type in the shown design; 0 for other documents.
  int CountEcadEntities(const char* type);
  std::unique_ptr<INyxTree> m_pTree;
  BOOL m_bTreeFilled = FALSE;
  CLayersetHelper m_layersetHelper;
  std::vector<std::string> m_layersetNames;
  CWnd* m_pEcadLayerDlg = nullptr;  // owned
  // the markup control's requests: the active snap its pick kind installed
  // while it is the active one (not owned), which ends with markup mode.
  CSnap* m_pPickKindSnap = nullptr;
  void EndPickKindSnap();
  // Text search: the request reused by every search, the find dialog's
  // text, the dialog's last drawing text and the hit's outline state.
  PAN_CtlSearchInfo m_searchRequest = NewSearchRequest();
  char m_szFindText[100] = {};
  std::string m_strSearchText;
  BOOL m_bOutlinePending = FALSE;
  int m_nOutlineToggle = 0;
  CWnd* m_pTextSearchDlg = nullptr;          // deletes itself
  CFindReplaceDialog* m_pFindDlg = nullptr;  // deletes itself
  HWND m_hFindDlg = nullptr;
};
