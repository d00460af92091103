// The main 2D/3D view of a view document: one engine window fills it, and
// every document is shown and navigated through that window. So far what the
// documents need of it: the engine control (made and owned by the document),
// the copy of the engine's file information, paging, fitting, the view
// history and the engine notifications that drive the document's load step.
#pragma once

#include <ViewCalibration.h>
#include <afxwin.h>
#include <ctlbase.h>
#include <ctlbase/pantext.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <viewcore/panview.h>

#include "BaseView.h"
#include "LayersetHelper.h"
#include "NyxViewControl.h"
#include "NyxViewDocument.h"
#include "NyxViewMessages.h"
#include "PageTurn.h"
#include "View3DInteractionTool.h"
#include <ViewHistory.h>

class CBird;
class CCrossProbeManager;
class C2DMeasurePropSheetDlg;
class C2DHyperLinkSnapEx;
class CEntityAccess;
class CEDABrowseTipsSnap;
class CEcadVuvVerifyDlg;
class CDOLVControl;
class CNyxView;
class CPanMode2D;
class CMagnifyWnd;
class CCrossProbingDlg;
struct CCrossProbeRequest;

class CMarkupControl;
class COverlays;
class CUserData;
struct PAN_CtlPrintOptions;
class CViewState;
class CUserDataMngr;
class CUserViewMngr;
class INyxTree;
struct ImportedDesign;
class IPanViewStateProxy;

class CNyxViewStateProxy;
class CWatermark;
class CViewPainter;
class C3DModelTree;
class C3DModelTreeInfo;
class CFindReplaceDialog;
class CPropertySheet;
class CPropertyPage;

class CNyxView : public CBaseRegView, public INyxControlNotifyTarget, public IPanConvertView {
  DECLARE_DYNCREATE(CNyxView)
 public:
  CNyxView();
  ~CNyxView() override;

  // The document's engine control for this view; null while it has none.
  CDOLVControl* GetViewControl() const override;
  INyxViewDocument* GetViewDocument() const;
  // The open-file kind (word 0 of the file information): 0 while no file is
  // shown, 1 raster, 2 vector, 3 to 6 the other kinds.
  int GetOpenFileKind() const { return m_fileInfo.nType; }
  // Reads the engine's file information into the view's copy (zero without
  // a file).
  void RefreshFileInfo();
  // A 3D view: the document is of kind 6 or 7.
  virtual BOOL Is3D() const;
  BOOL Is3DView() const override { return Is3D(); }

  // Direction -1 previous, 1 next, 0 the page given; a page that does not
  // exist is ignored. skipSame: asking for the current page sends nothing.
  void SetPage(int direction, int page, BOOL flag, BOOL skipSame);
  // Fits: 3 the page, 4 full resolution (rasters); 0 scales by factor.
  void Zoom(int type, double factor);
  void ZoomToFit(int type, double factor) { Zoom(type, factor); }
  // Lays the frame out again after the document changed.
  void UpdateFrameLayout(int);

  LRESULT OnControlNotify(CDOLVControl* control, UINT code, WPARAM w, LPARAM l) override;

  // ---- engine notifications: commands queued from document content
  // The script command that views path: VIEW, the path in double quotes and,
  // when given, a space and suffix. False, with nothing made, for an empty
  // path or one holding a double quote (it could not stay one word).
  static bool MakeViewCommand(LPCSTR path, LPCSTR suffix, CString& command);
  // Queues command on the main window tagged as document content; false
  // when there is no main window.
  static bool QueueDocumentCommand(LPCSTR command);

  // ---- page turning by vertical scrolling
  // Places the view at the page's edge it enters from: the top end after a
  // turn to the next page (direction 1), the bottom end after one to the
  // previous (0); flipped drawings the other way round. Null page extents:
  // the current page's.
  void ApplyPageTurnPlacement(int direction, const tagPAN_Rect* pageExtents);
  // The page a turn waits for; -1 none.
  int GetPendingPageTurn() const { return m_nPageTurnTarget; }
  // Answer 1 when the page was turned, 0 when there is no such page.
  afx_msg LRESULT OnScrollPrevPage(WPARAM, LPARAM);
  afx_msg LRESULT OnScrollNextPage(WPARAM, LPARAM);

  // Hooks of the engine notifications, overridden by the markup view.
  // The page switch: called before the page changes (the view leaves the
  // page: its tools close and its view state is kept) and after (the view
  // turns 2D or 3D as the new page is, and takes its view state and trees).
  virtual void OnPageSwitch(int page);
  // 0 without a control, or when the page that came is not a drawing.
  int SwitchPage(int page);
  virtual void OnEngineViewChanged() {}

  // ---- 2D navigation commands ------------------------------------------
  // Every update handler asks IsCommandAllowed first; every command handler
  // runs its own update handler through IsCommandEnabled and does nothing
  // when that disables it (both below, with the command filter).
  // Turns or flips the control and keeps the result in [Options].
  void Rotate(int angle, int spare) override;
  void Flip(int mode, int spare) override;
  // The set-page flag of the page commands.
  BOOL PageCommandFlag() const;

  afx_msg void OnViewPageNext();
  afx_msg void OnViewPagePrevious();
  afx_msg void OnUpdateViewPageNext(CCmdUI* ui);
  afx_msg void OnUpdateViewPagePrevious(CCmdUI* ui);
  afx_msg void OnViewZoomFitBoth();
  afx_msg void OnViewZoomFitHorz();
  afx_msg void OnViewZoomFitVert();
  afx_msg void OnViewZoomFullRes();
  afx_msg void OnViewZoomIn();
  afx_msg void OnViewZoomOut();
  // In the outside PDF viewer the zoom commands choose its zoom tool (100
  // in, 101 out) for the left button; false elsewhere.
  bool SetPdfViewerZoomTool(WORD action);
  afx_msg void OnUpdateViewAnyFile(CCmdUI* ui);
  afx_msg void OnViewRotateCw();
  afx_msg void OnViewRotateCcw();
  afx_msg void OnUpdateViewRotate(CCmdUI* ui);
  afx_msg void OnViewFlipHorzAxis();
  afx_msg void OnViewFlipVertAxis();
  afx_msg void OnUpdateViewFlip(CCmdUI* ui);
  afx_msg void OnViewRefresh();
  afx_msg void OnViewTileMode(UINT id);
  afx_msg void OnUpdateViewTileMode(CCmdUI* ui);
  afx_msg void OnViewImageContrast(UINT id);
  afx_msg void OnUpdateViewImageContrast(CCmdUI* ui);
  afx_msg void OnViewImageInvert();
  afx_msg void OnUpdateViewImageInvert(CCmdUI* ui);
  afx_msg void OnViewImageAntialias();
  afx_msg void OnUpdateViewImageAntialias(CCmdUI* ui);
  // The control's overlay count while a file is loaded.
  int GetRasterOverlayCount() const;

  // PDF-viewer mode: the document is shown through the PDF viewer's plug-in
  // (the control's current window is the plug-in's).
  BOOL IsPdfViewerMode() const;
  // Shown through the outside PDF viewer (the view's own answer or the
  // program's hooks).
  BOOL IsPdfDriven();
  // The capability word 0 of the outside PDF viewer's window that shows the
  // document (0x8 turn, 0x10 select and copy, 0x80 mouse tools); 0 when the
  // document is not shown there.
  DWORD GetPdfViewerCaps() const;
  // The page a document driven through the outside PDF viewer shows.
  int PdfPageShown();
  // The control answers its status query with non-zero.
  BOOL IsControlBusy() const;
  // Grab-and-drag pan mode: the ID_VIEW_PAN toggle; EndMouseMode ends it
  // (and any capture) and gives the saved left-button action back.
  BOOL IsInPanMode() const override { return m_pPanMode != nullptr; }
  void ShowViewPopup(int position) override;
  const std::vector<int>* GetVisibleTypeFlags() override;
  void SetVisibleTypeFlags(std::vector<int> flags) override;
  const std::vector<int>* GetSelectableTypeFlags() override;
  void SetSelectableTypeFlags(std::vector<int> flags) override;
  void ApplyLayersetExtents(int flip, double x1, double y1, double x2, double y2) override;
  void EnableViewSelection(BOOL on) override;
  void NotifyToolActive(BOOL) override {}
  void RefreshModelTree(BOOL rebuild, BOOL state, BOOL panel, int resync, int selection, BOOL display) override;
  BOOL IsViewSelectionEnabled() const { return m_bViewSelection; }
  CPanMode2D* GetPanMode() const { return m_pPanMode.get(); }
  void EndMouseMode();
  // The interactive tool that runs in a window of its own over the engine
  // (the magnifier) ends: its window goes, the control gets back the mode
  // word and left-button action it had before the tool, mode bit 32 (the
  // engine's own mouse handling) is set and the arrow shown. Nothing while
  // no such tool runs.
  void EndToolWindow();
  void EndInteractiveTool() { EndToolWindow(); }
  BOOL IsInteractiveToolRunning() const { return GetMagnifier() != nullptr; }
  // The view's information pop-ups (the hover tips of links and of ECAD
  // entities) go out of sight and no tip is pending.
  void DestroyInfoWindow();
  // The markup view's floating markup window is hidden while its document
  // window is minimised or inactive; other views have none.
  virtual void HideFloatingMarkupWindow() {}
  HCURSOR GetPanCursor() const;
  // Layer records to the control (flags as the engine's page argument).
  void SetLayerStates(PAN_LAYER* layers, int count, int flags) override;
  // The eye direction of a 2D view of 3D data (only with file flag 0x200000).
  void SetViewpoint(double x, double y, double z);
  static void GetKeptViewpoint(double& x, double& y, double& z);
  // Fits a vector drawing on load when the profile or the drawing asks.
  void FitVectorIfWanted();
  static BOOL IsVectorFitWanted(CDOLVControl* control, const PAN_CtlFileInfo& info);

  afx_msg void OnViewPageNumber();
  afx_msg void OnUpdateViewPageNumber(CCmdUI* ui);
  afx_msg void OnViewZoomBox();
  afx_msg void OnUpdateViewZoomBox(CCmdUI* ui);
  afx_msg void OnViewPan();
  afx_msg void OnUpdateViewPan(CCmdUI* ui);
  afx_msg void OnEditSelect();
  afx_msg void OnUpdateEditSelect(CCmdUI* ui);
  afx_msg void OnViewLayers();
  afx_msg void OnUpdateViewLayers(CCmdUI* ui);
  afx_msg void OnViewBlocks();
  afx_msg void OnUpdateViewBlocks(CCmdUI* ui);
  afx_msg void OnViewXRefs();
  afx_msg void OnUpdateViewXRefs(CCmdUI* ui);
  afx_msg void OnViewViewpoint();
  afx_msg void OnUpdateViewViewpoint(CCmdUI* ui);
  afx_msg void OnUpdateToolbarDropDown(CCmdUI* ui);
  // The 3D manipulators drop-down: a 3D view that is interactive and whose
  // explode dialog is not shown.
  afx_msg void OnUpdateToolbar3DManipulators(CCmdUI* ui);
  afx_msg void OnViewViews();
  afx_msg void OnUpdateViewViews(CCmdUI* ui);
  // Content navigation of document-management folders: no document here has
  // a library that offers it, so the items leave their menu.
  afx_msg void OnUpdateViewContent(CCmdUI* ui);

  // The bird's-eye window (null without one) and its control while it has a
  // window; the command toggles the window, FollowBirdsEye moves its
  // rectangle after the view painted.
  CBird* GetBirdsEye() const;
  CDOLVControl* GetBirdsEyeControl() const;
  afx_msg void OnViewBirdsEye();
  afx_msg void OnUpdateViewBirdsEye(CCmdUI* ui);
  void FollowBirdsEye();

  // The standard 3D views (41013-41019) and the 3D viewpoint dialog (41020):
  // each turns the view direction of the control of a 3D view. The command
  // of a standard row (1-7) of the views tab; 0 for another type.
  static UINT StandardViewCommand(int type);
  afx_msg void OnView3DStandard(UINT id);
  afx_msg void OnUpdateView3DStandard(CCmdUI* ui);
  afx_msg void OnView3DViewpoint();
  afx_msg void OnUpdateView3DViewpoint(CCmdUI* ui);

  // 3D navigation: select/rotate, the rotate, zoom in/out and spin mouse
  // modes, the 3D zoom box, perspective, re-centring, zoom to the selection,
  // resetting part transforms and the render, mesh and views submenus.
  afx_msg void On3DEditSelect();
  afx_msg void OnUpdate3DEditSelect(CCmdUI* ui);
  afx_msg void OnView3DRotate();
  afx_msg void OnUpdateView3DRotate(CCmdUI* ui);
  afx_msg void OnView3DZoomInOut();
  afx_msg void OnUpdateView3DZoomInOut(CCmdUI* ui);
  afx_msg void OnView3DSpin();
  afx_msg void OnUpdateView3DSpin(CCmdUI* ui);
  afx_msg void OnView3DZoomBox();
  afx_msg void OnUpdateView3DZoomBox(CCmdUI* ui);
  afx_msg void OnView3DPerspective();
  afx_msg void OnUpdateView3DPerspective(CCmdUI* ui);
  afx_msg void OnView3DRecenter();
  afx_msg void OnUpdateView3DRecenter(CCmdUI* ui);
  afx_msg void OnView3DRecenterSelected();
  afx_msg void OnUpdateView3DRecenterSelected(CCmdUI* ui);
  afx_msg void OnView3DZoomSelected();
  afx_msg void OnUpdateView3DZoomSelected(CCmdUI* ui);
  afx_msg void OnView3DResetTransform();
  afx_msg void OnUpdateView3DResetTransform(CCmdUI* ui);
  afx_msg void OnView3DResetAllTransform();
  afx_msg void OnUpdateView3DResetAllTransform(CCmdUI* ui);
  afx_msg void OnUpdateView3DSubmenu(CCmdUI* ui);
  afx_msg void OnUpdateView3DViewsSubmenu(CCmdUI* ui);
  // True when the left button does `action` with the navigation bit 0x80 of
  // the capability word set.
  BOOL IsNavigationMode(WORD action);
  // Section planes: the section bar, removing planes, enabling, inverting,
  // both sides, edges only and exporting the section curves.
  afx_msg void OnView3DSection();
  afx_msg void OnUpdateView3DSection(CCmdUI* ui);
  afx_msg void OnView3DClearSection();
  afx_msg void OnUpdateView3DClearSection(CCmdUI* ui);
  afx_msg void OnView3DInvertSection();
  afx_msg void OnUpdateView3DInvertSection(CCmdUI* ui);
  afx_msg void OnView3DEnDisableSection();
  afx_msg void OnUpdateView3DEnDisableSection(CCmdUI* ui);
  afx_msg void OnView3DShowBothSections();
  afx_msg void OnUpdateView3DShowBothSections(CCmdUI* ui);
  afx_msg void OnView3DEdgesOnlySection();
  afx_msg void OnUpdateView3DEdgesOnlySection(CCmdUI* ui);
  afx_msg void OnView3DSectionExport();
  afx_msg void OnUpdateView3DSectionExport(CCmdUI* ui);
  BOOL IsSectionBarVisible() const;
  // PMI: turning the camera to face the selected annotation (and zooming
  // to it), and following the hyperlinks of the selected node.
  afx_msg void OnView3DPmiAlignTo();
  afx_msg void OnView3DPmiGoTo();
  afx_msg void OnUpdateView3DPmiAlign(CCmdUI* ui);
  // The PMI visibility dialog; after OK the model tab is built again with
  // its filters.
  afx_msg void OnView3DPmiFilter();
  afx_msg void OnUpdateView3DPmiFilter(CCmdUI* ui);
  afx_msg void OnView3DFollowHyperlink();
  afx_msg void OnView3DPmiActivate();
  afx_msg void OnUpdateView3DPmiActivate(CCmdUI* ui);
  afx_msg void OnUpdateView3DFollowHyperlink(CCmdUI* ui);
  // FALSE, leaving the camera, when the annotation's plane is degenerate.
  BOOL AlignCameraToAnnotation();

  // 3D tools: the measurement sheet (the page shown again closes it), the
  // offer of exact geometry, and the commands that open each tool after
  // closing those it does not work with.
  void Open3DMeasureSheet(int page, BOOL markup);
  BOOL OfferExactGeometryReload(BOOL measure);
  int CloseToolsByMap(const int (&flags)[10]);
  BOOL IsExplodeVisible() const;
  // Manipulate mode: a manipulator for the visible selection and its snap;
  // ending it removes the manipulators and the snap.
  void StartManipulators();
  void EndManipulateMode(BOOL repaint);
  // While manipulating, a changed selection gets a manipulator of its own
  // (and the snap that drags it); an empty one takes every manipulator away.
  void FollowSelectionWithManipulators();
  void AddSelectionManipulator(CDOLVControl* control, const std::vector<PanNodeRef>& nodes);
  afx_msg void On3DMeasure(UINT id);
  afx_msg void OnUpdate3DMeasure(CCmdUI* ui);
  afx_msg void On3DMassProps();
  afx_msg void OnUpdate3DMassProps(CCmdUI* ui);
  afx_msg void On3DCoordSystems();
  afx_msg void OnUpdate3DCoordSystems(CCmdUI* ui);
  afx_msg void On3DReCenter();
  afx_msg void OnUpdate3DReCenter(CCmdUI* ui);
  afx_msg void On3DExplode();
  afx_msg void OnUpdate3DExplode(CCmdUI* ui);
  afx_msg void On3DTransparency();
  afx_msg void OnUpdate3DTransparency(CCmdUI* ui);
  afx_msg void On3DLights();
  afx_msg void OnUpdate3DLights(CCmdUI* ui);
  afx_msg void On3DViewTools();
  afx_msg void OnUpdate3DViewTools(CCmdUI* ui);
  afx_msg void On3DManipulate();
  afx_msg void OnUpdate3DManipulate(CCmdUI* ui);
  afx_msg void On3DPartAlign();
  afx_msg void OnUpdate3DPartAlign(CCmdUI* ui);
  afx_msg void On3DHeal();
  afx_msg void OnUpdate3DHeal(CCmdUI* ui);
  afx_msg void On3DClearance();
  afx_msg void OnUpdate3DClearance(CCmdUI* ui);
  afx_msg void On3DBom();
  afx_msg void OnUpdate3DBom(CCmdUI* ui);
  afx_msg void On3DSearch();
  afx_msg void OnUpdate3DSearch(CCmdUI* ui);
  // The measurement sheet's mid-edge and arc-centre snaps, the ancestor
  // levels of the context menu, the active coordinate system chosen in the
  // toolbar combo, importing a design, comparing with another file and the
  // 3D export.
  afx_msg void OnView3DMidEdge();
  afx_msg void OnUpdateView3DMidEdge(CCmdUI* ui);
  afx_msg void OnView3DArcCenter();
  afx_msg void OnUpdateView3DArcCenter(CCmdUI* ui);
  afx_msg void OnView3DAncestor(UINT id);
  afx_msg void OnUpdateView3DAncestor(CCmdUI* ui);
  afx_msg void OnActiveUcsCombo();
  afx_msg void OnUpdateActiveUcsCombo(CCmdUI* ui);
  // The tools that work in the current coordinate system follow it.
  void ApplyActiveUcs();
  // The user may pick the active coordinate system: a 3D view without its
  // coordinate-systems dialog.
  BOOL CanChooseActiveUcs() const { return Is3D() && !GetUserCoordinateSysDlg(); }
  afx_msg void OnView3DImportModel();
  afx_msg void OnUpdateView3DImportModel(CCmdUI* ui);
  afx_msg void OnFile3DCompare();
  afx_msg void OnUpdateFile3DCompare(CCmdUI* ui);
  afx_msg void OnFile3DExport();
  afx_msg void OnUpdateFile3DExport(CCmdUI* ui);
  // The mass properties of the selection (the whole model without one) as
  // a text report; false when it was not written, with why in `why`.
  BOOL SaveMassPropertiesReport(LPCSTR path, CString* why = nullptr);
  // The 3D bill of materials as a CSV file: 1 when written.
  int Export3DBom(LPCSTR path);
  // The zoom box started by 41072 gives the left button back afterwards.
  BOOL m_bReturnAfterZoomBox = FALSE;
  WORD m_wZoomBoxReturnAction = 0;
  // At the release that ends such a box: the saved action back; true when
  // it was given back.
  BOOL EndReturningZoomBox();
  // The cursor of the mode the view is in: the magnifier's, the active 3D
  // snap's, a 3D navigation mode's (pressed or not), the pan mode's, none
  // while the cursor stack has an entry, the link cursor over a hyperlink,
  // else the arrow.
  HCURSOR GetModeCursor();
  static constexpr UINT kHyperlinkCursor = 143;

 private:
  std::shared_ptr<CPanMode2D> m_pPanMode;  // deleted where it was made
  HCURSOR m_hPanOpenCursor = nullptr, m_hPanClosedCursor = nullptr;
  WORD m_wPanSavedAction = 0;
  DWORD m_dwPanSavedMode = 0;

 public:
  // ---- options sheet ----------------------------------------------------
  // ID_OPTIONS_GENERAL (32067) and, in a 3D view, ID_OPTIONS3D_GENERAL
  // (41033) run the options sheet over the view's control (nothing without
  // one); after OK the view takes the profile's background colour and
  // display options again.
  afx_msg void OnOptionsGeneral();
  afx_msg void OnUpdateOptionsGeneral(CCmdUI* ui);
  afx_msg void OnOptions3DGeneral();
  afx_msg void OnUpdateOptions3DGeneral(CCmdUI* ui);
  // The document takes the colour; the bird's-eye control and the overlays
  // follow the view's control, and both controls repaint.
  void TakeBackgroundColor(COLORREF colour);
  // The profile's display options on the view's control, the bird's-eye
  // control and every overlay control.
  void ApplyOptionsToControls();

  // ---- end of 2D navigation commands -----------------------------------

  CViewHistory m_viewHistory;
  int m_nPaintPending = 0;

  // ---- pick requests, input forwarding and links ------------------------
  // Modal picks on the view window: the mouse is captured and rubber bands
  // are drawn with XOR until the user finishes (left button) or cancels
  // (right button). Status texts go to the main window while the pick runs.
  BOOL TrackPoint(POINT* out, LPCSTR status, BOOL keepCursor);
  // Needs capacity >= 2; a closed polygon is closed only into free entries,
  // so every point the user set stays.
  int TrackPolyline(POINT* points, int capacity, BOOL keepCursor, BOOL closed, LPCSTR before, LPCSTR after);
  afx_msg LRESULT OnPickPoint(WPARAM w, LPARAM l);
  afx_msg LRESULT OnPickRect(WPARAM w, LPARAM l);
  afx_msg LRESULT OnPickPolyline(WPARAM w, LPARAM l);
  afx_msg LRESULT OnRelay1798(WPARAM w, LPARAM l);
  afx_msg LRESULT OnRelayStatusText(WPARAM w, LPARAM l);
  afx_msg LRESULT OnRelay1807(WPARAM w, LPARAM l);
  // Input the view does not use goes to the application's notification
  // procedure (event = the window message) and the default procedure.
  void ForwardInput(int event, WPARAM first, LPARAM second);
  afx_msg BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT key, UINT repeat, UINT flags);

  // Link targets: KEY=VALUE lines (DOC, PAGE, POS, RANGE, ROTATE, FLIP,
  // ZOOM, FIT, APPLICATION, NOTE, VIEW, VIEWNAME, PAGETITLE, SELECT-3D).
  // Deferred: the place becomes script commands for the document the queued
  // commands open or select. Values are checked before they enter a command
  // (numbers must read as numbers, texts may not hold a double quote) and
  // every command is queued as document content. 0 whenever a DOC line
  // queued commands.
  int FollowHyperlink(LPCSTR text, BOOL deferred);
  int FollowLinkRecord(const char16_t* text);
  afx_msg LRESULT OnFollowLink(WPARAM w, LPARAM l);
  // A followed link's way back: kind 0 returns into the named document
  // (reopened when it is not this one), kind 1 always reopens.
  void PushLinkHistory(CViewState* state);
  void FollowHyperlinkGoBack(int kind, BOOL markupMode, const CString& name, CViewState* state,
                             const CLinkMarkups& markups);
  // A click on a link under the pointer: the first link there is followed
  // and, when that moved the view, the way back is kept. False when no link
  // lies there (the click is then the engine's).
  BOOL FollowLinkAtPoint(UINT flags, int x, int y);
  // The markup view's side of the way back: the markups it has open.
  virtual BOOL GetLinkMarkups(CLinkMarkups& markups) {
    (void)markups;
    return FALSE;
  }
  // SELECT-3D of a link: the 3D selector's ancestor at that level.
  virtual void Select3DAncestorLevel(int level);
  afx_msg void OnHyperlinkGoBack();
  afx_msg void OnUpdateHyperlinkGoBack(CCmdUI* ui);
  // Confirms and starts a link's APPLICATION line ([Options]
  // ALLOWLINKAPPLICATIONS must be 1); true when it was started.
  BOOL RunLinkApplication(LPCSTR commandLine);

  // ---- end of pick requests, input forwarding and links -----------------

 public:

  // ---- Data, life cycle and the command filter ---------------------------
  // False when the view or the application disabled the command.
  virtual BOOL IsCommandAllowed(UINT id);
  // Runs the command's update handler against a dummy command UI object and
  // answers whether it enabled the command.
  virtual BOOL IsCommandEnabled(void (CNyxView::*update)(CCmdUI*), UINT id);
  // Adds the command to the view's disabled set, or with remove set takes it
  // out; true when it was not in the set before.
  BOOL DisableCommand(UINT id, BOOL remove);
  // The smallest size the engine window is given.
  void GetMinimumViewSize(SIZE& size) const override;
  // Print-region selection: 0 none; while it runs only the view commands
  // (rotate, flip, zoom, previous view) stay enabled, print too when allowed.
  int m_nPrintRegionSelection = 0;
  BOOL m_bPrintDuringSelection = FALSE;
  DWORD m_dwSavedCaps = 0;
  BOOL EndPrintRegionSelection();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  // A view range kept per page.
  void SavePageViewRange();
  const tagPAN_Rect* GetPageViewRange();
  // [Options] EnableOfficeMarkups allows markups on office documents.
  BOOL IsMarkupAllowed();
  // Fills a range with no selection and answers 0.
  virtual int Get3DSelectionRange(tagPAN_Rect& range);

 protected:
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg BOOL OnQueryNewPalette();
  CMapPtrToWord m_disabledCommands{10};
  std::map<int, tagPAN_Rect> m_pageViewRanges;
  // ---- end of data, life cycle and the command filter ---------------------

 public:

  // ---- life cycle, tools and the outside view interface ----------------
  IPanView* GetPanView() override { return static_cast<IPanConvertView*>(this); }
  BOOL IsEcad2DView() const override;
  // Makes the per-document helpers that are missing: 3D selector, model-tree
  // helper, manipulator manager and view painter.
  void CreateDocumentHelpers();
  // Deletes the per-document helpers and the view-owned objects, then frees
  // the per-page blocks.
  void ClearPageBlocks() override;
  // Closes the 3D tools: all of them without a selection, else those whose
  // item number (1 measurement .. 10 markup tool) is switched on. Answers 1.
  int CloseToolDialogs(const std::map<int, BOOL>* selection = nullptr);
  // Destroys every tool window and deletes it.
  void DestroyToolDialogs();
  // Destroys the view's other modeless windows: the text search, the
  // bird's eye, the 2D and ECAD tool windows and the magnifier.
  void DestroyModelessWindows();
  // Another file replaces the view's: the tool that runs in a window of its
  // own ends, the modeless windows and tool windows of the old file go and
  // a 2D pan mode ends.
  void DropFileWindows();
  // Closes the text search (or the find dialog of an office document).
  void CloseSearchDialog() { EndSearchDialogs(); }
  // The calibration the cursor position is shown in (none by default).
  const CViewCalibration& GetCalibration() const { return m_calibration; }
  void SetCalibration(const CViewCalibration& calibration) { m_calibration = calibration; }
  // The view last activated in the main frame.
  static CNyxView* GetLastActiveView();
  CNyxViewStateProxy* GetStateProxy() const { return m_pViewStateProxy; }
  CWatermark* GetWatermark() const { return m_pWatermark; }
  // The engine's search record the view's text searches send and read.
  const PAN_CtlSearchInfo& GetSearchRecord() const { return m_searchRecord; }
  PAN_CtlSearchInfo& GetSearchRecord() { return m_searchRecord; }
  // Resolves a document-management path to its local copy; false when the
  // library cancelled.
  BOOL ResolveDmsFile(std::string& path, DWORD flags);
  // Clears the control's selection, takes every (node or entity id, value)
  // pair out of the current page's model and refills the model tree.
  void RemoveNodes(const std::vector<PanNodeRef>& nodes);
  // The tree panel's visibility into [Options] SHOWTREE, then the panel goes
  // (3D views and 2D views alike keep the setting per program run).
  void SaveTreeVisibility();
  void SaveTreeState();

  CViewCalibration m_calibration;
  CWnd* m_pBirdsEye = nullptr;             // the bird's-eye window
  CFindReplaceDialog* m_pFindDlg = nullptr;  // office documents
  CWnd* m_pTextSearchDlg = nullptr;        // vector documents
  C3DSelector* m_p3DSelector = nullptr;
  C3DModelTree* m_pModelTree = nullptr;
  CViewPainter* m_pViewPainter = nullptr;
  CObList m_viewOwnedList;                 // deleted with the per-document helpers
  void* m_pSelectedOleItem = nullptr;      // the OLE client item drawn last
  CString m_strSearchText;

  // IPanConvertView
  int GetSelectedNodeCount() override;
  std::string GetDisplayPath() override;
  int Reserved4() override { return 0; }
  BOOL GetPageRange(tagPAN_Rect& range, BOOL withoutOverlays) override;
  int GetDocumentUnits() override { return CBaseRegView::GetDocumentUnits(); }
  int GetFileUnits(int unit) override { return CBaseRegView::GetFileUnits(unit); }
  void GetViewRange(tagPAN_Rect& range, int kind, const std::vector<PanNodeRef>* nodes) override;
  BOOL IsMarkupMode() override;
  BOOL Is2DVectorDocument() override;
  IPanViewStateProxy* GetViewStateProxy() override;
  CEcadLogic* GetEcadLogic() override { return m_pEcadLogic; }
  const PAN_CtlFileInfo& GetFileInfo() const override { return m_fileInfo; }
  BOOL PostToView(UINT message, WPARAM w, LPARAM l) override;
  LRESULT SendToView(UINT message, WPARAM w, LPARAM l) override;
  void InvalidateViewRect(const RECT* rect, BOOL erase) override;
  LRESULT NotifyApplication(UINT event, WPARAM w, LPARAM l) override;
  int ShowTreeContextMenu(POINT, int kind) override {
    int row = ShowViewsTreeContextMenu(kind);
    return row > 0 ? row : 0;
  }
  // The view's tree panel while its windows exist, else null.
  CWnd* GetTreePanel() override;
  // The sets of the user-data manager; null before a document is loaded.
  CViewStateMngr* GetViewStateMngr() override;
  C2DLayersetMngr* GetLayersetMngr() override;
  CUserCoordSysMngr* GetUserCoordSysMngr() override;
  void* GetViewOwnedList() override { return &m_viewOwnedList; }
  CEcadSelector* GetEcadSelector() override { return m_pEcadSelector; }
  CNavigationPanel* GetNavigationPanel() const override { return m_pNavigationPanel; }
  BYTE* GetPageBlock1() override { return CBaseRegView::GetPageBlock1(); }
  void SetPageBlock1(BYTE* block) override { CBaseRegView::SetPageBlock1(block); }
  BYTE* GetPageBlock2() override { return CBaseRegView::GetPageBlock2(); }
  void SetPageBlock2(BYTE* block) override { CBaseRegView::SetPageBlock2(block); }
  // No markups here to lock (the markup view forwards the value).
  void SetMeasureMarkupLock(int) override {}
  void SetSnap2D(IPanSnap2D* snap) override;
  IPanSnap2D* GetSnap2D() override { return m_pSnap2D; }
  // Starts an ECAD measurement of a kind (4 minimum distance) on the 2D
  // measurement sheet, or switches the running one to that kind.
  void StartEcadMeasurement(int kind) override;
  // Unless the tree's synchronisation is suspended: the engine's selection
  // to the model tab.
  void SyncTreeSelection() override;
  C3DViewTranpDlg* GetTransparencyDlg() override { return m_p3DTransparencyDlg; }
  CNyxSecDlgBar* GetSectionDlgBar() override { return m_pSectionDlgBar; }
  BOOL SuspendTreeSync(BOOL suspend) override;
  void SetToolRefresh(BOOL refresh) override { m_bToolRefresh = refresh; }
  // The active 3D snap, owned by the view.
  int EndSnap(BOOL repaint) override;
  int StartSnap(CSnap* snap) override;
  CSnap* GetActiveSnap() override { return m_pActiveSnap; }
  CSnap* m_pActiveSnap = nullptr;
  HCURSOR m_hSnapCursor = nullptr;
  DWORD m_dwSnapSavedCaps = 0;
  HCURSOR m_hLinkCursor = nullptr;
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL withRoot) override;
  void GetNodesRange(const std::vector<PanNodeRef>& nodes, int value, tagPAN_Rect& range) override;
  // range: a CPanOrientedRange.
  BOOL GetNodesOrientedRange(const std::vector<PanNodeRef>& nodes, void* range) override;
  // Changes (codes 1-5, 100, 200, 300) or queries (6-9) the section planes
  // of the selected nodes (the whole model without a selection).
  int SectionPlanes(int code) override;
  // Save dialog, then the DXF writer of the section curves; false when cancelled.
  int ExportSectionCurves(LPCSTR path) override { return ExportSectionCurves(path, nullptr); }
  // The same, with why nothing was written in `why`.
  int ExportSectionCurves(LPCSTR path, CString* why);
  int QueryModelTree(int) override { return 0; }
  // The selector takes the engine's selection again (in tree selection mode
  // 0) and the model tab follows.
  int OnSelectionChanged3D() override;
  // The identity transform for the selected nodes (with all, every node
  // below them); without a selection the view's own transform is reset.
  void ResetTransforms(BOOL all) override;
  BOOL IsSnapActive() override { return m_pActiveSnap != nullptr; }
  CViewPainter* GetViewPainter() override { return m_pViewPainter; }
  C3DModelTree* GetModelTree() override { return m_pModelTree; }
  std::string GetNodeName(int id) override;
  void RefreshTransformTools(BOOL manipulators, BOOL viewTools) override;
  void SetInteractive(BOOL interactive) override;
  BOOL IsInteractive(int kind) override;
  // Kind 0 the arc-centre and mid-edge snaps, kind 1 the ancestors of the
  // body under the point (client coordinates of the view).
  int ShowModelContextMenu(POINT point, int kind, int node) override;
  // The ancestor popup: the body under the point and every node above it,
  // the given node the default item; false (the popup kept) without a hit.
  BOOL BuildAncestorMenu(HMENU popup, POINT point, int node);
  // Mode 1 takes the selection out of the model tab for a multi-selection,
  // mode 0 puts it back.
  void SetTreeSelectionMode(int mode) override;
  int GetTreeSelectionMode() const { return m_nTreeSelectionMode; }
  // The open measurement sheet's page takes the changed tree selection.
  void RefreshMeasureSheet();
  // The set becomes the view's (the old one is deleted).
  void ReplaceUserCoordSysMngr(CUserCoordSysMngr* manager) override;
  void RefreshTreeTabs(BOOL model, BOOL views, BOOL bookmarks, BOOL resync, int unused, BOOL refreshMenuBar) override {
    RefreshViewTreeTabs(model, views, bookmarks, resync, unused, refreshMenuBar);
  }
  void Reserved64() override {}
  void RenderMarkups(PAN_CtlRenderOptions&) override {}
  void ApplyViewToOverlays(PAN_CtlRenderOptions& request) override;
  void EndMagnifier() override;
  BOOL FindText(LPCSTR text, DWORD flags) override;
  void SetSearchText(LPCSTR text) override { m_strSearchText = text ? text : ""; }
  BOOL AddUserView(LPCSTR) override { return AddUserViewByDialog(); }
  void* GetViewOwnedRecord() override { return m_viewOwnedRecord; }
  void CloseDmsFile() override {}
  C3DModelTreeInfo* GetModelTreeInfo() override { return m_pModelTreeInfo; }
  void RefreshEntityPropDlg() override;
  void ResetCrossProbeTarget() override;
  int Reserved77() override { return 0; }
  int Reserved78() override { return 0; }
  int Reserved79() override { return 0; }
  C3DSelector* Get3DSelector() const override { return m_p3DSelector; }
  void ShowPMIVisibilityDlg() override;
  void ZoomToSelection(BOOL probePartners) override;
  int GetPageRecords(std::vector<BYTE>& records) override;
  void GetMarkupNames(std::vector<std::string>&) override {}
  HWND GetMarkupControlWindow() override;
  std::string GetDocumentPath() override;
  int GetDocumentKind() override { return m_fileInfo.nType; }
  void GetConversionPenTable(bool& inUse, std::vector<unsigned short>& table) override;
  void AddOverlaysToCvtOptions(CCvtOptions* options) override;
  void AddMarkupsToCvtOptions(CCvtOptions* options) override;
  int GetDocumentUnitCode() override { return m_fileInfo.Insert.nUnits; }
  void GetExportSelection(CCvtOptions3D* options) override;

 protected:
  void OnActivateView(BOOL activate, CView* activated, CView* deactivated) override;
  void OnDraw(CDC* dc) override;
  afx_msg void OnDestroy();
  afx_msg void OnSetFocus(CWnd* old);
  afx_msg LRESULT OnBirdsEyeClosed(WPARAM, LPARAM);
  // The answer to a tool's close message: the tool is destroyed and deleted.
  LRESULT OnToolClosed(UINT message);
  // Reads [WATERMARK] into the view's watermark; none for an empty text.
  void LoadWatermark();
  void ResetSearchRecord();
  void EndSearchDialogs();
  void DeleteBirdsEye();
  void DeleteDocumentHelpers();
  void LeavePage(CDOLVControl* control);
  int EnterPage(CDOLVControl* control, int page);

  CNyxViewStateProxy* m_pViewStateProxy = nullptr;
  C3DModelTreeInfo* m_pModelTreeInfo = nullptr;
  CWatermark* m_pWatermark = nullptr;
  IPanSnap2D* m_pSnap2D = nullptr;
  PAN_CtlSearchInfo m_searchRecord{};
  BYTE m_viewOwnedRecord[64] = {};
  BOOL m_bSuspendTreeSync = FALSE;
  BOOL m_bToolRefresh = TRUE;
  // Clicks select 3D bodies (a picking tool switches this off).
  BOOL m_bViewSelection = TRUE;
  BOOL m_bInteractive = TRUE;
  int m_nTreeSelectionMode = 0;
  // ---- end of life cycle, tools and the outside view interface ---------

 public:

 protected:
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  afx_msg int OnCreate(LPCREATESTRUCT lpcs);
  afx_msg void OnSize(UINT type, int cx, int cy);
  DECLARE_MESSAGE_MAP()

 private:
  void OnEngineVScrolled(CDOLVControl* control, int distance);
  void CompletePageTurn(CDOLVControl* control);
  LRESULT TurnPageByScrolling(int direction);
  int m_nPageTurnTarget = -1;
  int m_nPageTurnDirection = 0;
  tagPAN_Rect m_pageTurnExtents{};

  // ---- engine notifications, user data, named views and tree tabs -------
 public:
  // Hooks of the engine notifications (extents changed or file reloaded,
  // control resized), overridden by the markup view.
  virtual void OnEngineExtentsChanged() {}
  virtual void OnEngineResized() {}
  // What the notifications do beyond the short cases.
  void OnEngineUpdated(CDOLVControl* control, LPARAM flags);
  void OnEnginePainted(CDOLVControl* control, WPARAM w, const RECT* rect);
  LRESULT OnEngineOpenFile(WPARAM w, LPCSTR path);
  void OnEnginePickDone(CDOLVControl* control);
  // B-rep data of the model waits to be released at the next 3D paint.
  BOOL m_bBrepReleasePending = FALSE;
  // The explode dialog of the 3D tools is shown (user views are not applied then).
  BOOL m_bExplodeDialogVisible = FALSE;

  // The user-data sets of the view: made over the view-state proxy when a
  // document is loaded, deleted with the per-document objects.
  void CreateUserDataMngr(IPanViewStateProxy* proxy);
  void DeleteUserDataMngr();
  CUserDataMngr* GetUserDataMngr() const { return m_pUserDataMngr; }
  virtual CUserViewMngr* GetUserViewMngr();

  // The tree panel of the view (null without one): the views tab (2) and the
  // bookmarks tab (3) are filled here.
  // The view owns the panel it is given; SaveTreeState deletes it.
  INyxTree* GetViewTreePanel() const { return m_pViewTreePanel; }

  // ---- 3D display and model-tree commands (NyxView3DModel.cpp) ------------
  afx_msg void OnUpdateRender3D(CCmdUI* ui);
  afx_msg void OnRender3D(UINT id);
  afx_msg void OnUpdateMesh3D(CCmdUI* ui);
  afx_msg void OnMesh3D(UINT id);
  afx_msg void OnUpdateShow3D(CCmdUI* ui);
  afx_msg void OnUpdateHide3D(CCmdUI* ui);
  afx_msg void OnShow3D();
  afx_msg void OnHide3D();
  afx_msg void OnHideRest3D();
  afx_msg void OnUpdateSelectIdenticalParts(CCmdUI* ui);
  afx_msg void OnSelectIdenticalParts();
  afx_msg void OnUpdateTreeRows3D(CCmdUI* ui);
  afx_msg void OnExpandAllChildren();
  afx_msg void OnCollapseAllChildren();
  afx_msg void OnUpdateTreeDlg3D(CCmdUI* ui);
  afx_msg void OnTreeDlg3D();
  // The colour of the selection (the whole model without one) from the
  // entity colour chooser; its reset gives the nodes their own colours back.
  afx_msg void OnUpdateColorChange3D(CCmdUI* ui);
  afx_msg void OnColorChange3D();
  // Deleting the selected nodes after asking.
  afx_msg void OnUpdateDeleteNodes3D(CCmdUI* ui);
  afx_msg void OnDeleteNodes3D();
  // The model tab's clicks as the frame passes them on: request 0 hides and
  // 1 shows the row's node, 2 takes the tab's selection (in tree selection
  // mode 1 every request toggles the clicked row in the multi-selection).
  void OnTreePanelCheck(int request, int row);
  // A state cell of the model tab cleared: the node's state of that kind
  // goes (1 section planes, 2 position, 3 translucency).
  int ResetModelTreeNode(int node, int kind);
  // 255 no rows, 0 all hidden, 1 all shown, 2 mixed: the selected rows, or
  // every row of the model tab when none is selected.
  int GetSelectionVisibility();
  // Shows or hides the selected nodes and every node below them through
  // their visibility.
  void ShowSelection(bool show);
  // The 3D tree panel made and filled (made through the GUI factory when the
  // view has none); false when there is none.
  BOOL ShowModelTree();
  // After a 3D document was loaded: the highlight settings, the model tree
  // panel, shown when [Options] SHOWTREE is on.
  void SetUpTreePanels3D();
  // After a load or a page switch: the 2D panel for a 2D view (none for an
  // ECAD drawing, whose helpers are made again), the model tree for a 3D
  // view, then the hover snaps of the document.
  void SetUpTreePanels();
  // The model tab's panel of a 3D view; null without one.
  INyxTree* GetModelTreePanel() const;
  BOOL Can3DCommand(UINT id);
  // The model-tree helper works on the same panel.
  void SetViewTreePanel(INyxTree* tree);

  // Named views of the document, read from the engine in two steps.
  int GetNamedViews(std::vector<PAN_VIEW>& views);
  // Shows named view index (or, for -1, the view the record gives) and, when
  // the record has a window, that window.
  void SetNamedView(int index, const PAN_VIEW* view);
  // The script's NAMEDVIEW (the first view of that name) and INDEXEDVIEW
  // (from 0) actions; false when there is no such view.
  BOOL ApplyNamedView(LPCSTR name);
  BOOL ApplyIndexedView(int index);

  // Native views of a 3D model (-1: the first default view) and user views
  // of the current page.
  void ApplyNativeView(int index);
  void ApplyUserView(int index);
  // A row of the views tab of a 3D model chosen: 1-7 standard views, then
  // native views, then user views.
  void ApplyViewsTabItem(int type);
  // The "Views" submenus of the main menu and of the view context menus.
  void UpdateViewsMenus(BOOL fill, BOOL refreshMenuBar);
  // The menus every view shares, filled for this one (a window activated):
  // the layer-set popups of an ECAD drawing and the entity menu of markup
  // mode. 0, changing nothing, while the engine is busy with the document.
  BOOL RefreshViewMenus(BOOL refreshMenuBar);
  // A 3D view's layer-set combo and "Views" submenus; 0 for other views.
  BOOL Refresh3DMenus(BOOL refreshMenuBar);
  void UpdateViewsSubmenu(HMENU menu, int position, BOOL fill);
  void FillViewsTab();
  void FillUserViewsTab(BOOL refreshMenuBar);
  void FillModelTreeBookmarksTab(int count, BOOL selectCurrentPage);
  void RefreshViewTreeTabs(BOOL model, BOOL views, BOOL bookmarks, BOOL resync, int unused, BOOL refreshMenuBar);
  // Asks for a name until the set takes it or the user cancels.
  BOOL AddUserViewByDialog();
  // Deletes the user view of the selected views-tab row after asking.
  void DeleteSelectedUserView();
  // The row of the views tab above the user group that is selected (no menu
  // then), or -1 after showing the tree's context menu for the tab.
  int ShowViewsTreeContextMenu(int position);
  // The first user-view row of the views tab.
  int FirstUserViewRow();

  afx_msg void OnNativeViewCommand(UINT id);
  afx_msg void OnUserViewCommand(UINT id);
  afx_msg void OnAddUserViewCommand();
  afx_msg void OnUpdateAddUserView(CCmdUI* ui);
  afx_msg void OnDeleteUserViewCommand();
  afx_msg void OnUpdateDeleteUserView(CCmdUI* ui);

 private:
  int GetNativeViewList(std::vector<PAN_VIEW>& views);
  CUserDataMngr* m_pUserDataMngr = nullptr;
  // The designs imported into the 3D model (the view-state manager lists
  // them there); made with the user data.
  std::shared_ptr<std::vector<ImportedDesign>> m_pDesigns;
  INyxTree* m_pViewTreePanel = nullptr;
  // ---- end of engine notifications, user data, named views and tree tabs

  // ---- after-paint drawing, scrolling, reloads and view changes ---------
 public:
  // Hits of the last text search kept in the search record: the first
  // quadrilateral lies in the record itself, 2 or more in a global block of
  // count x 4 world points that the record holds. Replaces the hits before
  // (older blocks are freed); false when the block could not be made.
  BOOL SetSearchHits(const tagPAN_Point* corners, int hits);
  // 0 unless the record reports a hit.
  int GetSearchHitCount() const;
  HGLOBAL GetSearchHitBlock() const;
  // Set by the search: the next 2D paint draws the hits once.
  BOOL m_bDrawHitHighlight = FALSE;
  // The last page seen on a document shown through the outside PDF viewer.
  int m_nLastPdfPage = 1;
  // The view takes part in cross-probing between ECAD views.
  virtual BOOL IsCrossProbeCapable();

 private:
  void ForgetSearchHits();
  void DrawSearchHits(CDOLVControl* control);
  void DrawWatermark(CDOLVControl* control);
  // The engine scrolled its picture by (dx, dy): the watermark drawn over
  // it moved along and is repainted where it now is.
  void OnEngineScrolledWatermark(CDOLVControl* control, int dx, int dy);
  // A file opened for cross-probing was reloaded in place: the view takes
  // part when it can, else the user is told.
  void CrossProbeReloadedFile();
  void OnEngineResizedNote();
  void OnEngineViewChangedNote(CDOLVControl* control);
  void OnEnginePageChanged(CDOLVControl* control);
  void OnEngineMarkupShape(WPARAM w, double* record);
  void OnEngineSinglePageLayout(WPARAM w);
  // ---- end of after-paint drawing, scrolling, reloads and view changes ---

  // ---- ECAD commands and layer sets ------------------------------------
 public:
  // The entity access of an ECAD view, made over the control window when
  // missing; false without a control window.
  BOOL EnsureEcadHelpers();
  // Deletes the entity access and the ECAD selection.
  void DeleteEcadObjects();
  CLayersetHelper& GetLayersetHelper() { return m_layersetHelper; }
  // The file information flags: an ECAD board or schematic is loaded.
  BOOL IsEcadBoard() const { return m_fileInfo.nType != 0 && (m_fileInfo.dwHints & 0x100000); }
  BOOL IsEcadSchematic() const { return (m_fileInfo.dwHints & 0x80000) != 0; }
  // The window is alive and the engine answers its status query non-zero.
  BOOL IsEngineBusy() const;
  // The entity access reports an open block.
  BOOL IsBlockOpen();

  // Makes a layer set active (a document set through the page's
  // user-defined set) and, with updateCombo, shows it in every layer-set
  // combo of the toolbars.
  void SelectLayerSet(LPCSTR name, BOOL updateCombo);
  // Refills the layer-set combos for the view and selects the active set.
  static void UpdateLayerSetCombo(CNyxView* view);
  // ECAD 2D views: the combos, the layer-set menu and, with redraw, the
  // menu bar.
  void RefreshLayerSetCombo(int redraw) override;
  // The layer-sets item of the two ECAD popups of the view's context menu
  // becomes a popup holding the program's layer-sets menu.
  void UpdateLayerSetMenus();
  // The ECAD selection.
  void ClearEcadSelection(int a, int b);
  int GetEcadSelectionCount();
  // The application's cross-probe manager; null without application.
  static CCrossProbeManager* GetCrossProbeManager();
  // The navigation panel follows a tree item chosen in the 2D tree panel
  // (data: the tree's ECAD exchange record): in a 2D ECAD view with panel and
  // selector, the panel is bound to the shown tree and selects from it.
  // False (nothing done) in any other view.
  BOOL SelectFromNavigationTree(int item, DWORD_PTR data);
  // Closes the ECAD tool windows: on close, reload and page switch.
  void DestroyEcadDialogs();
  void DestroyEntitySearchDlg(BOOL del);
  void DestroyEcadLayerDlg(BOOL del);
  // Closes a shown ECAD layer window, else makes and shows a new one.
  void ShowEcadLayerDlg();
  void OnEcadLayers();
  void DestroyVerifyDlg();
  // The 2D measurement sheet: made (for the kind) or switched to the kind;
  // false without entity access or window.
  BOOL Open2DMeasureSheet();
  // A measurement page: selected while measuring, else measuring starts on it.
  void StartEcadMeasure(int page);
  // Selects the page of the running measurement; the page already shown
  // (same markup-entity mode) ends the measurement instead (false).
  BOOL SelectEcadMeasurePage(int page);
  // WM_NYX_END2DMEASURE: the sheet or a page ended measuring.
  LRESULT OnEnd2DMeasure(WPARAM, LPARAM);
  void EndEcadMeasurement(BOOL destroySheet);
  C2DMeasurePropSheetDlg* Get2DMeasureSheet() const { return m_p2DMeasureSheet; }
  CEcadVuvVerifyDlg* GetVerifyDlg() const { return m_pVerifyDlg; }
  BOOL IsEcadMeasurementRunning() const { return m_bEcadMeasuring; }
  int GetEcadMeasureKind() const { return m_nEcadMeasureKind; }

  afx_msg void OnEditLayersetsCombo();
  afx_msg void OnUpdateEditLayersetsCombo(CCmdUI* ui);
  afx_msg void OnViewEcadEntityVisibility();
  afx_msg void OnUpdateViewEcadEntityTools(CCmdUI* ui);
  afx_msg void OnUpdateViewEcadBillOfMaterial(CCmdUI* ui);
  afx_msg void OnViewEcadAscendHierarchy();
  afx_msg void OnUpdateViewEcadAscendHierarchy(CCmdUI* ui);
  afx_msg void OnViewEcadDescendHierarchy();
  afx_msg void OnUpdateViewEcadDescendHierarchy(CCmdUI* ui);
  afx_msg void OnViewEcadGoToNetInstances();
  afx_msg void OnUpdateViewEcadGoToNetInstances(CCmdUI* ui);
  afx_msg void OnViewEcadVerifyDesign();
  afx_msg void OnViewEcadBillOfMaterial();
  afx_msg void OnUpdateViewEcadVerifyDesign(CCmdUI* ui);
  afx_msg void OnUpdateEcadEntityProperties(CCmdUI* ui);
  afx_msg void OnUpdateEcadZoomSelected(CCmdUI* ui);
  afx_msg void OnEcadMeasureMinDist();
  afx_msg void OnUpdateEcadMeasureMinDist(CCmdUI* ui);
  afx_msg void OnEcadCustomize();
  afx_msg void OnUpdateEcadCustomize(CCmdUI* ui);

  // Kept by the view; the cross-probing tools fill them.
  CWnd* m_pEntitySearchDlg = nullptr;
  CWnd* m_pEcadLayerDlg = nullptr;
  // The entity search dialog's two parts and their busy state.
  BOOL m_bEntitySearchBusy = FALSE;
  int m_nMarkupEntityMode = 0;

 private:
  CEcadLogic* m_pEcadLogic = nullptr;
  CEcadSelector* m_pEcadSelector = nullptr;
  CLayersetHelper m_layersetHelper{static_cast<IPanConvertView*>(this)};
  CEcadVuvVerifyDlg* m_pVerifyDlg = nullptr;
  C2DMeasurePropSheetDlg* m_p2DMeasureSheet = nullptr;
  int m_nEcadMeasureKind = 0;
  BOOL m_bEcadMeasuring = FALSE;
  UINT_PTR m_nEcadMeasureTimer = 0;
  POINT m_lastMeasurePoint{-1, -1};
  // ---- end of ECAD commands and layer sets -----------------------------

  // ---- 2D measuring and hover tips --------------------------------------
 public:
  // Timers of the view window: the measurement snap (100 ms after the
  // pointer rested) and the hover tips (hyperlinks 25 ms, ECAD browse tips
  // 500 ms; one id for both).
  static constexpr UINT_PTR kMeasureSnapTimer = 5000;
  static constexpr UINT_PTR kHoverTimer = 5100;
  // A mouse message of the engine window: the measuring mode, the browse
  // tips and the hyperlink hover see it first.
  BOOL OnControlMouse(CDOLVControl* control, UINT message, WPARAM w, LPARAM l) override;
  // Pointer moves while measuring, over an ECAD view and over a drawing
  // with links: each new point re-arms the timer of its tip.
  void OnMeasureTipMove(int x, int y);
  void OnBrowseTipMove(int x, int y);
  void OnHyperlinkHoverMove(int x, int y);
  // A left click while measuring: the snap at the click point goes to the
  // sheet's active page.
  void Measure2DClick(UINT flags, int x, int y);
  // The hover snaps of the loaded document: a hyperlink snap for a 2D
  // drawing with links, browse tips for an ECAD view ([ECAD]
  // BROWSINGTIPSENABLE); false when none was made.
  BOOL SetUpHyperlinkSnap();
  BOOL SetUpBrowseTips();
  BOOL DeleteHyperlinkSnap();
  void DeleteBrowseTips();
  void StopHyperlinkHover();
  BOOL IsHoverPending() const { return m_bHoverPending; }
  BOOL IsOverHyperlink() const { return m_bOverHyperlink; }
  C2DHyperLinkSnapEx* GetHyperlinkSnap() const { return m_pHyperlinkSnap; }
  CEDABrowseTipsSnap* GetBrowseTipsSnap() const { return m_pBrowseTipsSnap; }
  // The last measurement record the view was asked to keep as a markup:
  // its kind (-1 none) and bytes.
  int GetKeptMeasureKind() const { return m_nKeptMeasureKind; }
  const std::vector<BYTE>& GetKeptMeasureRecord() const { return m_keptMeasureRecord; }

  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnTimer(UINT_PTR id);
  // WM_NYX_ADDMEASUREMARKUP: a measurement kept as a markup; the record is
  // the sender's and is copied here.
  virtual LRESULT OnAddMeasureMarkup(WPARAM kind, LPARAM record);
  afx_msg LRESULT OnHyperlinkState(WPARAM w, LPARAM l);

 protected:
  // Keeps a copy of a measurement record; false for an unknown kind or no
  // record.
  BOOL KeepMeasureRecord(WPARAM kind, LPARAM record);

 private:
  C2DHyperLinkSnapEx* m_pHyperlinkSnap = nullptr;
  CEntityAccess* m_pLinkAccess = nullptr;
  CEDABrowseTipsSnap* m_pBrowseTipsSnap = nullptr;
  POINT m_lastHoverPoint{-1, -1};
  POINT m_lastBrowsePoint{-1, -1};
  DWORD m_dwLastHoverTick = 0;
  UINT_PTR m_nHoverTimer = 0;
  BOOL m_bHoverPending = FALSE;
  BOOL m_bOverHyperlink = FALSE;
  int m_nKeptMeasureKind = -1;
  std::vector<BYTE> m_keptMeasureRecord;
  // ---- end of 2D measuring and hover tips -------------------------------

  // ---- mouse modes, context menu, ECAD click pick ------------------------
 public:
  // The print-region request's region (x1, y1, z1, x2, y2, z2; world
  // coordinates after the pick, z 0).
  double m_printRegion[6] = {};
  // The 3D interaction tool the 3D tool commands install (not owned; null:
  // none).
  void Set3DInteractionTool(I3DInteractionTool* tool) { m_p3DTool = tool; }
  I3DInteractionTool* Get3DInteractionTool() const { return m_p3DTool; }
  // A left-button action replaced for a drag: the saved action comes back
  // at the release (4 toggles the pan command back instead).
  void SetTemporaryLMBAction(WORD saved) {
    m_bTemporaryLMB = TRUE;
    m_wSavedLMBAction = saved;
  }
  // The stored left-button-down point of a 3D view; null when none.
  const POINT* GetClickPoint() const { return m_pClickPoint.get(); }
  // The popup of the views' context menu (0-10) for the view's state.
  int GetContextMenuIndex();
  void ShowContextMenu(int x, int y);
  // The click selection of an ECAD 2D view (Shift adds, Ctrl toggles).
  void PickEcadEntity(UINT flags, int x, int y);
  // Types the ECAD pick may hit: (type name, selectable) of the entity
  // definitions; an empty array does not restrict the pick.
  // The entity visibility dialog's ticks by page.
  std::map<int, std::vector<int>> m_visibleTypeFlags, m_selectableTypeFlags;
  // The 3D selector's Shift-click and the body click at a release where
  // the button went down; the mass-properties double click of the 3D tools.
  virtual void On3DSelectorButtonDown(int x, int y);
  virtual void Select3DBodyAtPoint(UINT flags, int x, int y);
  // Opens the mass properties of the selection (41027) unless the active
  // snap refuses the double click.
  virtual void On3DMassPropertiesDblClk(UINT flags, int x, int y);

  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnRButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnMButtonDblClk(UINT flags, CPoint point);
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg LRESULT OnInitMenuMessage(WPARAM, LPARAM);

 private:
  // The rules of each button; true when a mode took the event (nothing is
  // forwarded then).
  bool LButtonDownRules(UINT flags, int x, int y);
  bool LButtonUpRules(UINT flags, int x, int y);
  bool LButtonDblClkRules(UINT flags, int x, int y);
  bool RButtonDownRules(UINT flags, int x, int y);
  bool MButtonDownRules(UINT flags, int x, int y);
  bool MButtonUpRules(UINT flags, int x, int y);
  bool MouseMoveRules(UINT flags, int x, int y);
  void RunPrintRegionPick(UINT flags, int x, int y);
  // The engine's own mouse input for the view's rules.
  BOOL RouteControlMouse(UINT message, UINT flags, int x, int y);
  void ForwardMouse(int event, UINT flags, int x, int y);
  I3DInteractionTool* m_p3DTool = nullptr;
  UINT_PTR m_n3DToolTimer = 0;
  std::unique_ptr<POINT> m_pClickPoint;
  BOOL m_bTemporaryLMB = FALSE;
  WORD m_wSavedLMBAction = 0;
  // A button message the view sends to the engine itself passes untouched.
  BOOL m_bPassToEngine = FALSE;
  // The rule that took a press from the engine window lets the engine act
  // on it too.
  BOOL m_bEngineTakesClick = FALSE;
  // ---- end of mouse modes, context menu, ECAD click pick -----------------

  // ---- tools, options, drawing-information add-ins, PDF viewer, magnifier --
 public:
  // Loads a drawing-information add-in by full path from the program's
  // folder only, calls procedure(document path, engine window, b, a) and
  // frees it; -1 when the library or the procedure is missing, else its
  // answer.
  int RunDrawingInfoAddIn(LPCSTR library, LPCSTR procedure, LPARAM a, LPARAM b);
  void PassDmsToToolDll(int index);

  afx_msg void OnToolsEntry(UINT id);
  afx_msg void OnToolDllCommand(UINT id);
  afx_msg void OnUpdateToolDllCommand(CCmdUI* ui);
  afx_msg void OnUpdateAllowed(CCmdUI* ui);
  afx_msg void OnUpdateNever(CCmdUI* ui);
  afx_msg void OnOptionsTools();
  afx_msg void OnOptionCfgMail();
  afx_msg void OnOptionCfgScanner() {}
  afx_msg void OnOptionCfgThumbnails();
  afx_msg void OnUpdateOptionCfgThumbnails(CCmdUI* ui);
  afx_msg void OnOptionsThumbnails();
  afx_msg void OnUpdateOptionsThumbnails(CCmdUI* ui);
  afx_msg void OnDrawingInfo(UINT id);
  afx_msg void OnUpdateDrawingInfo(CCmdUI* ui);
  afx_msg void OnPdfViewerCommand(UINT id);
  afx_msg void OnUpdatePdfViewerCommand(CCmdUI* ui);
  // Mails the document through the application's mail service: attached,
  // or named by reference ("Mail"/"Document Options" 1); an empty message
  // without a path or with the option 0.
  afx_msg void OnFileMail();
  afx_msg void OnUpdateFileMail(CCmdUI* ui);
  afx_msg void OnFileMailRoute() {}
  afx_msg void OnZoomPrevious();
  afx_msg void OnUpdateZoomPrevious(CCmdUI* ui);
  afx_msg void OnViewMagnify();
  afx_msg void OnUpdateViewMagnify(CCmdUI* ui);
  afx_msg void OnViewMagnifyWnd();
  afx_msg void OnUpdateViewMagnifyWnd(CCmdUI* ui);
  afx_msg void OnMeasurementsDlg();
  afx_msg void OnUpdateMeasurementsDlg(CCmdUI* ui);

 private:
  // The document is an OLE embedding or in-place active.
  BOOL IsEmbeddedDocument();
  void StartMagnifier(int kind);
  // ---- end of tools, options, add-ins, PDF viewer, magnifier ---------------

  // ---- cross-probing, ECAD tool windows, layer-set menu --------------------
 public:
  static constexpr UINT_PTR kCrossProbeRetryTimer = 5200;
  static constexpr UINT kCrossProbeRetryPeriod = 100;
  // Ticks a request waits for a busy engine before it is dropped (5 s).
  static constexpr int kCrossProbeRetryLimit = 50;
  CCrossProbingDlg* GetCrossProbingWindow() const { return m_pCrossProbingDlg; }
  BOOL CreateCrossProbingWindow();
  BOOL CloseCrossProbingWindow(BOOL del);
  // Decreases the request's receiver count; the last receiver frees it.
  static int ReleaseCrossProbeRequest(CCrossProbeRequest* request);
  // Requests that wait for the engine to be idle.
  int GetWaitingCrossProbeCount() const { return int(m_waitingProbes.size()); }
  // The 3D selection goes to the partner views; 0 when it probed.
  LRESULT ProbeSelection3D();
  BOOL ResetEcadHelpers();
  int CountEcadEntities(const std::string& type);
  BOOL CloseEcadLayerDlgAndShowLayers();
  void RefreshEcadDisplay(BOOL flag);
  // The layer-set popup of the program: the first 15 of the view's layer
  // sets, then "All Layer sets ..." opening the layers dialog.
  void BuildLayerSetMenu(BOOL flag);
  BOOL RefreshLayerSetMenu(BOOL redraw);
  BOOL RefreshLayerSets(BOOL redraw);
  // Not for 3D views (false); with refresh the menu bar reloads its menu.
  BOOL RefreshMenuBarUnless3D(BOOL refresh);
  const std::vector<std::string>& GetLayerSetMenuNames() const { return m_layerSetNames; }

  afx_msg LRESULT OnCrossProbeRequest(WPARAM w, LPARAM l);
  afx_msg LRESULT OnCrossProbeShow(WPARAM w, LPARAM l);
  afx_msg LRESULT OnCrossProbeEnd(WPARAM w, LPARAM l);
  afx_msg LRESULT OnEntitySearchClosed(WPARAM w, LPARAM l);
  // The tree panel's ECAD notifications go to the navigation panel.
  afx_msg LRESULT OnEcadTreeMessage(WPARAM w, LPARAM l);
  // Opens the ECAD entity search sheet (or shows the open one).
  afx_msg void OnViewEcadEntityBrowser();
  afx_msg LRESULT OnEcadLayerDlgClosed(WPARAM w, LPARAM l);
  afx_msg LRESULT OnVerifyDlgClosed(WPARAM w, LPARAM l);
  afx_msg void OnFileEcadCrossprobe();
  afx_msg void OnUpdateFileEcadCrossprobe(CCmdUI* ui);
  afx_msg void OnEcadEntityProperties();
  afx_msg void OnEcadZoomSelected();
  afx_msg void OnEcadShowNetConnectivity();
  afx_msg void OnUpdateEcadShowNetConnectivity(CCmdUI* ui);
  afx_msg void OnLayerSetMenuItem(UINT id);

 private:
  // A waiting request is handled (true) unless the engine is still busy.
  bool HandleCrossProbeRequest(CCrossProbeRequest* request);
  void RetryWaitingCrossProbes();
  // The view goes: its waiting and queued requests are released, its
  // window closed and the manager forgets it.
  void EndCrossProbing();
  CCrossProbingDlg* m_pCrossProbingDlg = nullptr;
  std::vector<CCrossProbeRequest*> m_waitingProbes;
  int m_nCrossProbeRetries = 0;
  std::vector<std::string> m_layerSetNames;
  // ---- end of cross-probing, ECAD tool windows, layer-set menu -------------
  // ---- the 2D tree panel and its bookmarks tab --------------------------
 public:
  // The tree of the view: a 3D view's model-tree panel, else the 2D panel
  // once it is created; null otherwise.
  INyxTree* GetTree();
  INyxTree* GetShownTree();
  // The 2D panel is made (by the GUI factory) for a document in 2D markup
  // mode, with bookmarks or of an ECAD design; false when there is none.
  BOOL EnsureTreePanel();
  // Refills the bookmarks tab; with the flag the row of the current page is
  // selected.
  void FillBookmarksTab(BOOL selectCurrentPage);
  // Selects the bookmark row of the current page; false when the view shows
  // no 2D tree.
  BOOL SelectPageBookmark();
  // After a load or a page layout change: the panel made, shown as
  // [Options] SHOWTREE says, its row and tab chosen.
  int RefreshTreePanel();
  int GetInitialTreeTab();
  void DeleteTreePanel();
  void HideTreePanel();
  void HideTreePanelOfFactory();
  // The markup view shows or removes its markup tab.
  virtual void MarkupTabHook(BOOL markupMode) { (void)markupMode; }
  // Bookmarks of the control; 0 without a control or for a document the
  // outside PDF viewer shows.
  int CountBookmarks();
  afx_msg void OnShowAllTrees();
  afx_msg void OnHideAllTrees();
  afx_msg void OnUpdateShowAllTrees(CCmdUI* ui);
  afx_msg void OnUpdateHideAllTrees(CCmdUI* ui);

 private:
  INyxTree* TreeForUpdate(CCmdUI* ui);
  // ---- end of the 2D tree panel -----------------------------------------

  // ---- search, copy, conversion, launch and printing ---------------------
 public:
  // The find dialog's registered message.
  static const UINT s_nFindReplaceMessage;
  afx_msg void OnEditSearch();
  afx_msg void OnUpdateEditSearch(CCmdUI* ui);
  afx_msg void OnEditRepeatSearch();
  afx_msg void OnUpdateEditRepeatSearch(CCmdUI* ui);
  afx_msg LRESULT OnFindReplace(WPARAM w, LPARAM l);
  // Searches a table or document (kinds 3 to 6) from the caret, or on from
  // the last hit while the caret stays there; the caret goes to the hit.
  BOOL FindInTable(DWORD flags, LPCSTR text);
  // The view's find for script and outside callers: drawings through
  // FindText, tables and documents through FindInTable.
  BOOL SearchText(LPCSTR text, DWORD flags);
  // The kept search flags as the find dialog's bits (down, whole word,
  // match case).
  DWORD GetFindFlags() const;
  afx_msg void OnEditCopy();
  afx_msg void OnUpdateEditCopy(CCmdUI* ui);
  // Copies the markup entities selected in a shown markup window; false
  // when there are none (the markup view overrides it).
  virtual BOOL CopyMarkupSelection() { return FALSE; }
  // The 3D selector's highlight of the selected nodes, off (0) or on again
  // (1) around a copy or print.
  void HighlightSelection(BOOL on);
  afx_msg void OnFileConvert();
  afx_msg void OnUpdateFileConvert(CCmdUI* ui);
  afx_msg void OnFileBatchConvert();
  afx_msg void OnUpdateNotBusy(CCmdUI* ui);
  afx_msg void OnFileOverlaysSelect();
  afx_msg void OnUpdateFileOverlaysSelect(CCmdUI* ui);
  afx_msg void OnFileOverlaysModify();
  afx_msg void OnUpdateFileOverlaysModify(CCmdUI* ui);
  afx_msg void OnFileAssociate();
  afx_msg void OnUpdateFileAssociate(CCmdUI* ui);
  afx_msg void OnFileLaunch();
  afx_msg void OnUpdateFileLaunch(CCmdUI* ui);
  afx_msg void OnFileBatchPrint();
  // The document's file extension, without its dot.
  CString GetFileExtension();

  afx_msg void OnFilePrint();
  afx_msg void OnFilePrintDirect();
  afx_msg void OnUpdateFilePrint(CCmdUI* ui);
  afx_msg void OnUpdateFilePrintPreview(CCmdUI* ui);
  // The print preview: the mode toolbars hidden, the saved printer applied
  // and the preview view in the frame (with its toolbar translated).
  afx_msg void OnFilePrintPreview();
  BOOL DoPrintPreview(UINT nIDResource, CView* pPrintView, CRuntimeClass* pPreviewViewClass,
                      struct CPrintPreviewState* pState);
  void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo, POINT point, class CPreviewView* pView) override;
  // The printer [NyxPrintOptions] names, with its form, paper and
  // orientation, becomes the application's printer.
  void ApplySavedPrinter();
  // The print loop; with prepareOnly it ends once the print is prepared.
  BOOL PrintDocument(BOOL prepareOnly);
  // Prints each file: an open one in its own window, the others one after
  // the other in one shared window closed at the end. The files that could
  // not be opened (and so printed nothing) are added to unopened.
  void PrintBatchFiles(const CStringList& list, CStringList* unopened = nullptr);
  // The script's print of a list of files: each name made a full path, then
  // printed as a file of a batch is.
  void PrintFileList(const CStringList& files, CStringList* unopened = nullptr);
  // The print job: the print sheet, the job record, each sheet laid out
  // by the engine when it is first needed, the view state kept and given
  // back.
  BOOL OnPreparePrinting(CPrintInfo* info) override;
  void OnBeginPrinting(CDC* dc, CPrintInfo* info) override;
  void OnPrepareDC(CDC* dc, CPrintInfo* info) override;
  void OnPrint(CDC* dc, CPrintInfo* info) override;
  void OnEndPrinting(CDC* dc, CPrintInfo* info) override;
  void PrepareViewForPrinting(CUserData* job);
  void RestoreViewAfterPrinting(CUserData* job);
  // The document range the print options choose: 0 the page's extents, 1
  // the view's, 3 the selected region, 2 the page.
  void ComputePrintRange(int area, const tagPAN_Rect* region, tagPAN_Rect& range);
  // Turns the printer's paper to the page's orientation (portrait paper for
  // a page wider than high goes landscape and back); false when the
  // printer's settings cannot be read.
  BOOL ApplyPageOrientation(CDOLVControl* control, CPrintInfo* info, int page);
  // Set while a file of a batch prints.
  BOOL m_bBatchPrint = FALSE;
  // 1 shows the print sheet; 0 prints with the current settings.
  int m_nPrintDialog = 1;
  int* PrintOptionsSwitch() override { return &m_nPrintDialog; }
  int m_nSavedModeToolbars = 0;
  BOOL m_bInPreview = FALSE;

  // ---- one printed sheet
  // Headers, footers, watermark, the document (direct or in bands),
  // overlays, stamps and markups.
  void RenderPrintSheet(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                        int sheetInPage, BOOL forceToBlack, int xRes, int yRes, int penUnits, int penCount,
                        const double* penWidths, int colourCount, const double* colourWidths);
  void PrintOverlays(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                     int sheetInPage, BOOL forceToBlack, int xRes, int yRes);
  // The texts of headers, footers and the watermark with their fields.
  CString ExpandHeaderFooterText(int pages, int page, int sheets, int sheet, LPCSTR text);
  CString ExpandHeaderFooterField(int pages, int page, int sheets, int sheet, char code);
  void PrintHeadersFooters(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                           int sheetInPage);
  // True when a watermark text was drawn.
  BOOL PrintWatermark(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                      int sheetInPage);
  void PrintStamps(CDC* dc, HDC other, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                   int sheetInPage, BOOL forceToBlack, int xRes, int yRes);
  // The resolution the engine draws lineweights for.
  void GetLineweightResolution(HDC dc, int adjustResolution, BOOL preview, int& x, int& y);
  // The markup view's part of a sheet (empty here).
  virtual void PrintSheetMarkups(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& record, int page,
                                 int sheetInPage, int xRes, int yRes, BOOL forceToBlack) {
    (void)dc, (void)info, (void)record, (void)page, (void)sheetInPage, (void)xRes, (void)yRes, (void)forceToBlack;
  }
  // After the print job turned the engine to a page (the markup view
  // follows with its markups).
  virtual void OnPrintPageChanged(int page) { (void)page; }
  // The view's markups hold notes that can print on sheets of their own.
  virtual BOOL HasPrintNotes() { return FALSE; }
  // Markup notes on sheets of their own after the last page (the markup
  // view's; nothing here): the notes under the ranges of a page's sheets
  // join the job's list; the list is laid out into the notes record (its
  // sheet count); a notes sheet (from 0) printed; the notes let go.
  virtual void CollectPrintNotes(CObList& notes, int count, const tagPAN_Rect* ranges) {
    (void)notes, (void)count, (void)ranges;
  }
  virtual void LayoutPrintNotes(CObList& notes, PAN_CtlPrintOptions& record) { (void)notes, (void)record; }
  virtual void PrintNotesSheet(CDC* dc, CPrintInfo* info, const PAN_CtlPrintOptions& record, int sheet) {
    (void)dc, (void)info, (void)record, (void)sheet;
  }
  virtual void EndPrintNotes() {}
  // Which text is expanded: 0-2 header, 3-5 footer, 6 the watermark.
  int m_nHdrFtrSlot = 0;
  // The document's own header or footer text of a slot (%F), asked of the
  // engine once and kept until DeleteFilePrintSettings; empty when the
  // file keeps none.
  CString GetFileHeaderFooter(int slot);
  void DeleteFilePrintSettings();
  // The document-management attribute names of the document, each followed
  // by ";" (empty for a plain file); the print pages list them as "%X<name>".
  CString GetDMSFieldNames();
  static CString DMSFieldNamesOf(IPanConvertView* view);
  class CPanPrintSettings* m_pFilePrintSettings = nullptr;

 private:
  BOOL PrintTestsPass(UINT id);
  void RunPrintCommand(UINT id);
  CUserData* PrintJob(CPrintInfo* info) const;
  int PageCountForFields();
  UINT m_nPrintCommand = 0;
  // ---- end of search, copy, conversion, launch and printing ------------

  // ---- properties, compare and markup entry -----------------------------
 public:
  afx_msg void OnFileProperties();
  // The pages of the file's kind, added to the sheet and kept in pages.
  int BuildPropertyPages(CPropertySheet& sheet, std::vector<std::unique_ptr<CPropertyPage>>& pages);
  afx_msg void OnCollabPngRendition();
  afx_msg void OnCollabCreatePng();
  afx_msg void OnUpdateCollabCreatePng(CCmdUI* ui);
  afx_msg void OnCollabSendPng();
  afx_msg void OnUpdateCollabSendPng(CCmdUI* ui);
  afx_msg void OnUpdateCollabPngRendition(CCmdUI* ui);
  afx_msg void OnFileCompare();
  afx_msg void OnUpdateFileCompare(CCmdUI* ui);
  // A compare document of this document and the other file (mode: low
  // byte); false when none was made.
  BOOL OpenCompare(LPCSTR otherPath, int mode);
  // Markup mode may start (the command id asked of the application; every
  // command but opening existing markups also needs the document-management
  // system to allow markups on the document).
  BOOL CanMarkup(UINT id);
  // The document-management system forbids markups on the document.
  BOOL DmsMarkupTest() const;
  afx_msg void OnFileMarkup();
  afx_msg void OnUpdateFileMarkup(CCmdUI* ui);
  // Markup mode starts (or the user opens nothing): the markup tab, the
  // frame's menus, the tools that cannot stay in markup mode, the menu bar.
  // False when the document allows no markups.
  BOOL OpenMarkupMode(BOOL oldOpen);
  // Markup mode starts. Markups listed and not merely given are opened
  // (fetched first from a document-management library); otherwise the
  // markup view's entry decides what opens. The document type, markup tab,
  // menus and toolbars follow whether markup mode is on.
  void StartMarkup(const std::vector<CString>& markups, BOOL listGiven, BOOL oldOpen);
  // The same with a list of the one markup file named (none for null).
  void StartMarkupWithFile(LPCSTR markup, BOOL listGiven, BOOL oldOpen);
  // Command 32434: a markup view in markup mode opens further markups; any
  // other view enters markup mode as the person chooses.
  afx_msg void OnEnterMarkupCommand();
  void EndToolsBeforeMarkup();
  // The markup view's entry: makes the markup control and opens what the
  // person or the library chooses; false when nothing was opened.
  virtual BOOL EnterMarkup(BOOL oldOpen) {
    (void)oldOpen;
    return FALSE;
  }
  // The markup view's opening of listed markup files; false when no markup
  // control stands afterwards.
  virtual BOOL OpenListedMarkups(const std::vector<CString>& files) {
    (void)files;
    return FALSE;
  }
  // The markup view's own entry of further markups in markup mode: true
  // when the view is a markup view and took the command.
  virtual BOOL EnterFurtherMarkups() { return FALSE; }
  // The markup view's toolbars follow the markup control.
  virtual void UpdateMarkupToolbars(BOOL menus) { (void)menus; }
  // A markup control the document still has after an entry that opened
  // nothing ends (the markup view ends markup mode without asking).
  virtual void EndMarkupControl() {}
  // The markup entity menu from the markup control's entity kinds (the
  // markup view's; nothing here).
  virtual void BuildEntityMenu(int flag) { (void)flag; }
  // ---- end of properties, compare and markup entry ---------------------
};

// While a caller gathers them (a script's PRINT), print jobs that fail say
// why to it instead of in a message box; the caller takes the reasons when
// its print is done (empty when every job printed).
void NyxGatherPrintFailures(bool on);
CString NyxTakePrintFailures();
