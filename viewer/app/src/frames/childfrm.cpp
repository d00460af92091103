// The document window and its splitter: client area, closing, activation,
// minimising and the tree panels' notifications passed on to the active view.
#include <ComView.h>
#include <CrossProbe.h>
#include <CrossProbeManager.h>
#include <DOLVControl.h>
#include <MarkupView.h>
#include <NyxApp.h>
#include <NyxBrowseDlg.h>
#include <NyxChildFrm.h>
#include <NyxDocs.h>
#include <NyxMainFrm.h>
#include <NyxView.h>
#include <NyxViewHooks.h>
#include <ThumbDoc.h>
#include <ViewStateMngr.h>
#include <nyxtree.h>

#include <cstdlib>

IMPLEMENT_DYNAMIC(CNyxSplitterWnd, CSplitterWnd)
IMPLEMENT_DYNCREATE(CNyxMDIChildWnd, CBCGPMDIChildWnd)

// Command ids of the markup view that the markups grid's keys run.
#ifndef ID_MODIFY_DELETE
#define ID_MODIFY_DELETE 32052
#endif
#ifndef ID_MODIFY_UNDO
#define ID_MODIFY_UNDO 32124
#endif
#ifndef ID_MODIFY_REDO
#define ID_MODIFY_REDO 32127
#endif

// ---- splitter ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxSplitterWnd, CSplitterWnd)
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

// A new splitter draws no bar: the framework's sizes are kept for the time
// the preview column opens.
CNyxSplitterWnd::CNyxSplitterWnd()
    : m_cxSavedSplitter(m_cxSplitter), m_cxSavedBorderShare(m_cxBorderShare), m_cxSavedSplitterGap(m_cxSplitterGap) {
  m_cxSplitter = 0;
  m_cxBorderShare = 0;
  m_cxSplitterGap = 1;
  m_bBarsShown = FALSE;
}

CNyxSplitterWnd::~CNyxSplitterWnd() = default;

BOOL CNyxSplitterWnd::IsSplitterActive() {
  CWnd* first = GetPane(0, 0);
  if (!first || !first->IsKindOf(RUNTIME_CLASS(CPreviewWnd))) return TRUE;
  int cur = 0, min = 0;
  GetColumnInfo(0, cur, min);
  return min != CPreviewWnd::kCollapsedMinWidth;
}

void CNyxSplitterWnd::HideSplitterBars() {
  if (!m_bBarsShown) return;
  m_cxSavedSplitter = m_cxSplitter;
  m_cxSavedBorderShare = m_cxBorderShare;
  m_cxSavedSplitterGap = m_cxSplitterGap;
  m_cxSplitter = 0;
  m_cxBorderShare = 0;
  m_cxSplitterGap = 1;
  m_bBarsShown = FALSE;
}

void CNyxSplitterWnd::ShowSplitterBars() {
  if (m_bBarsShown) return;
  m_cxSplitter = m_cxSavedSplitter;
  m_cxBorderShare = m_cxSavedBorderShare;
  m_cxSplitterGap = m_cxSavedSplitterGap;
  m_bBarsShown = TRUE;
}

void CNyxSplitterWnd::RecalcLayout() {
  if (IsSplitterActive()) ShowSplitterBars();
  else HideSplitterBars();
  CSplitterWnd::RecalcLayout();
}

void CNyxSplitterWnd::OnInvertTracker(const CRect& rect) {
  if (IsSplitterActive()) CSplitterWnd::OnInvertTracker(rect);
}

void CNyxSplitterWnd::OnMouseMove(UINT nFlags, CPoint pt) {
  if (IsSplitterActive()) CSplitterWnd::OnMouseMove(nFlags, pt);
}

void CNyxSplitterWnd::OnLButtonDown(UINT nFlags, CPoint pt) {
  if (IsSplitterActive()) CSplitterWnd::OnLButtonDown(nFlags, pt);
}

void CNyxSplitterWnd::OnLButtonUp(UINT nFlags, CPoint pt) {
  if (IsSplitterActive()) CSplitterWnd::OnLButtonUp(nFlags, pt);
}

// ---- document window -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CNyxMDIChildWnd, CBCGPMDIChildWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_SYSCOMMAND()
  ON_WM_MOVE()
  ON_WM_PAINT()
  ON_WM_MDIACTIVATE()
  ON_MESSAGE(WM_NYX_TREE_CONTEXT, &CNyxMDIChildWnd::OnTreeContext)
  ON_MESSAGE(WM_NYX_TREE_VIEW, &CNyxMDIChildWnd::OnTreeView)
  ON_MESSAGE(WM_NYX_TREE_CHECK, &CNyxMDIChildWnd::OnTreeCheck)
  ON_MESSAGE(WM_NYX_TREE_CLEARSTATE, &CNyxMDIChildWnd::OnTreeClearState)
  ON_MESSAGE(WM_NYX_TREE_REFRESHMODEL, &CNyxMDIChildWnd::OnTreeRefreshModel)
  ON_MESSAGE(WM_NYX_TREE_EXECUTE, &CNyxMDIChildWnd::OnTreeExecute)
  ON_MESSAGE(WM_NYX_TREE_MARKUPSEL, &CNyxMDIChildWnd::OnTreeMarkupSel)
  ON_MESSAGE(WM_NYX_TREE_MARKUPOPEN, &CNyxMDIChildWnd::OnTreeMarkupOpen)
  ON_MESSAGE(WM_NYX_TREE_MARKUPDELETE, &CNyxMDIChildWnd::OnTreeMarkupDelete)
  ON_MESSAGE(WM_NYX_TREE_MARKUPUNDO, &CNyxMDIChildWnd::OnTreeMarkupUndo)
  ON_MESSAGE(WM_NYX_TREE_MARKUPCTRLA, &CNyxMDIChildWnd::OnTreeMarkupRedo)
  ON_MESSAGE(WM_NYX_TREE_ECAD, &CNyxMDIChildWnd::OnTreeEcad)
END_MESSAGE_MAP()

CNyxMDIChildWnd::CNyxMDIChildWnd() = default;
CNyxMDIChildWnd::~CNyxMDIChildWnd() = default;

int CNyxMDIChildWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CBCGPMDIChildWnd::OnCreate(lpcs) == -1) return -1;
  EnableDocking(CBRS_ALIGN_ANY | CBRS_FLOAT_MULTI);
  return 0;
}

// The view and the collapsed preview pane. A document opened out of sight
// has its view first.
BOOL CNyxMDIChildWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!pContext || !pContext->m_pNewViewClass) return FALSE;
  if (!m_wndSplitter.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, AFX_IDW_PANE_FIRST)) return FALSE;
  CNyxApp* app = NyxGetApp();
  BOOL invisible = app && app->m_nOpenInvisibly;
  int viewCol = invisible ? 0 : 1, previewCol = invisible ? 1 : 0;
  BOOL created = m_wndSplitter.CreateView(0, viewCol, pContext->m_pNewViewClass, CSize(100, 100), pContext) &&
                 m_wndSplitter.CreateView(0, previewCol, RUNTIME_CLASS(CPreviewWnd), CSize(0, 0), pContext);
  if (created) {
    m_wndSplitter.SetColumnInfo(previewCol, 0, CPreviewWnd::kCollapsedMinWidth);
    m_wndSplitter.RecalcLayout();
    m_wndSplitter.SetActivePane(0, viewCol);
  }
  EnableAutoHideBars(CBRS_ALIGN_ANY);
  return created;
}

CNyxView* CNyxMDIChildWnd::GetActiveNyxView() const { return dynamic_cast<CNyxView*>(GetActiveView()); }

void CNyxMDIChildWnd::OnClose() { CloseChild(); }

BOOL CNyxMDIChildWnd::CloseChild() {
  CNyxApp* app = NyxGetApp();
  if (!app || app->IsBusy()) return FALSE;
  CNyxView* view = GetActiveNyxView();
  // A document that serves an embedding container stays.
  if (view && NyxGetViewHooks()->HasOleItems(view)) return FALSE;
  CDOLVControl* control = view ? view->GetViewControl() : nullptr;
  CDocument* doc = GetActiveDocument();
  if (view && control && doc) {
    auto* nyxDoc = dynamic_cast<CNyxDoc*>(doc);
    if (nyxDoc && nyxDoc->m_nPromptOnClose && !nyxDoc->PromptClose()) return FALSE;
    if (INyxTree* tree = view->GetViewTreePanel()) tree->SaveTabPositions(TREE_ALL);
    if (view->IsInPanMode()) view->EndMouseMode();
    if (view->IsInteractiveToolRunning()) view->EndInteractiveTool();
    if (nyxDoc && nyxDoc->GetMarkupControl())
      if (auto* markupView = dynamic_cast<CMarkupView*>(view)) markupView->EndMarkupMode(FALSE);
    // The tool windows go while the engine window they work on stands.
    view->DestroyModelessWindows();
    view->DestroyToolDialogs();
    view->UpdateViewsMenus(FALSE, TRUE);
    view->SaveTreeVisibility();
    view->SaveTreeState();
    if (!control->DestroyWindow()) {
      PostMessage(WM_CLOSE);
      return FALSE;
    }
    if (CCrossProbeManager* probes = app->GetCrossProbeManager())
      if (probes->IsRegistered(view)) probes->UnregisterView(view);
  }
  HWND self = m_hWnd;
  CBCGPMDIChildWnd::OnClose();
  return !::IsWindow(self);
}

void CNyxMDIChildWnd::CloseTransientWindows(CNyxView* view) {
  if (!view) return;
  view->CloseSearchDialog();
  view->DestroyInfoWindow();
  view->HideFloatingMarkupWindow();
  view->EndInteractiveTool();
  if (view->IsInPanMode()) view->EndMouseMode();
}

// The preview takes the place of the active view; the document's view
// stays in its pane of the splitter.
BOOL CNyxMDIChildWnd::IsFrameWnd() const {
  if (!m_wndSplitter.GetSafeHwnd()) return TRUE;
  for (int col = 0; col < 2; ++col) {
    CWnd* pane = m_wndSplitter.GetPane(0, col);
    if (auto* nyx = dynamic_cast<CNyxView*>(pane); nyx && nyx->m_bInPreview) return FALSE;
    if (auto* compare = dynamic_cast<CComView*>(pane); compare && compare->m_bInPreview) return FALSE;
  }
  return TRUE;
}

// Activation: the main frame's menu state and the view's "Views" popups;
// losing the activation to another child: the view's transient windows go.
// Either way the menu bar is built again from the current menu.
void CNyxMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
  CNyxView* view = GetActiveNyxView();
  auto* main = dynamic_cast<CNyxMainFrame*>(GetMDIFrame());
  if (bActivate) {
    if (main) main->UpdateMenuState();
    if (view) view->UpdateViewsMenus(TRUE, FALSE);
  } else if (pActivateWnd) {
    // Another child takes the activation: the tool windows go too.
    if (view) {
      CloseTransientWindows(view);
      view->DestroyEcadDialogs();
      view->DestroyToolDialogs();
    } else if (auto* compare = dynamic_cast<CComView*>(GetActiveView())) {
      compare->CloseTools(TRUE, TRUE);
    }
  }
  CBCGPMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
  // The menus all views share are filled for the view that now has the
  // window. The file browser goes with documents it can step through: a
  // compare window hides it without changing whether the user wants it.
  CBrowseDlg* browser = main ? main->GetBrowseDlg() : nullptr;
  if (bActivate) {
    CView* active = GetActiveView();
    if (auto* nyx = dynamic_cast<CNyxView*>(active)) {
      nyx->RefreshViewMenus(FALSE);
      nyx->Refresh3DMenus(FALSE);
      if (browser) browser->FollowShownWish();
    } else if (browser && dynamic_cast<CComView*>(active)) {
      browser->HideKeepingWish();
    }
  }
  if (CNyxApp* app = NyxGetApp()) app->SetMainMenuHandle(app->GetMainMenuHandle());
}

// The toolbars of the document's kind; a child that goes with no other to
// follow leaves the no-document toolbar (kind 9), and a thumbnail document
// then hands the frame back its own menu.
void CNyxMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt) {
  CDocument* doc = GetActiveDocument();
  auto* main = dynamic_cast<CNyxMainFrame*>(GetMDIFrame());
  if (doc && main) {
    int kind = NyxDocKindOf(doc);
    if (!bActivate && !pActivateWnd) {
      kind = 9;
      if (dynamic_cast<CThumbDoc*>(doc)) hMenuAlt = main->m_hMenuDefault;
    }
    main->ApplyModeToolbars(kind);
  }
  CBCGPMDIChildWnd::OnUpdateFrameMenu(bActivate, pActivateWnd, hMenuAlt);
}

void CNyxMDIChildWnd::OnSysCommand(UINT nID, LPARAM lParam) {
  if ((nID & 0xFFF0) == SC_MINIMIZE) CloseTransientWindows(GetActiveNyxView());
  CBCGPMDIChildWnd::OnSysCommand(nID, lParam);
}

// The cross-probing window stays beside the view it probes for.
void CNyxMDIChildWnd::OnMove(int x, int y) {
  CBCGPMDIChildWnd::OnMove(x, y);
  if (CNyxView* view = GetActiveNyxView())
    if (CCrossProbingDlg* probing = view->GetCrossProbingWindow()) probing->Reposition();
}

void CNyxMDIChildWnd::OnPaint() {
  auto* main = dynamic_cast<CNyxMainFrame*>(GetMDIFrame());
  if (main && main->m_pPrintPreviewState) {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, RGB(192, 192, 192));
    return;
  }
  Default();
}

// ---- tree notifications --------------------------------------------------------------------

// Popup w of the main frame's tree context menus, at the cursor.
LRESULT CNyxMDIChildWnd::OnTreeContext(WPARAM w, LPARAM) {
  if (CNyxView* view = GetActiveNyxView()) {
    POINT at{};
    ::GetCursorPos(&at);
    view->ShowTreeContextMenu(at, (int)w);
  } else if (auto* compare = dynamic_cast<CComView*>(GetActiveView())) {
    compare->ShowPopupMenu((int)w);
  }
  return 1;
}

// A row of the views tab: the standard, native or user view it stands for.
LRESULT CNyxMDIChildWnd::OnTreeView(WPARAM w, LPARAM) {
  if (CNyxView* view = GetActiveNyxView()) view->ApplyViewsTabItem((int)w);
  return 0;
}

// A row of the model tab ticked (1), emptied (0), or the tab's selection
// changed (2); the record names the row.
LRESULT CNyxMDIChildWnd::OnTreeCheck(WPARAM w, LPARAM l) {
  const auto* ref = reinterpret_cast<const TreeRowRef*>(l);
  if (CNyxView* view = GetActiveNyxView()) view->OnTreePanelCheck((int)w, ref ? ref->row : -1);
  else if (auto* compare = dynamic_cast<CComView*>(GetActiveView())) compare->OnModelTreeItem((int)w, ref ? ref->row : -1);
  return 0;
}

// A state cell of the model tab cleared: w the column, l the node.
LRESULT CNyxMDIChildWnd::OnTreeClearState(WPARAM w, LPARAM l) {
  if (CNyxView* view = GetActiveNyxView()) view->ResetModelTreeNode((int)l, (int)w);
  return 0;
}

// The model tab follows the engine's selection, unless the view is busy
// changing it.
LRESULT CNyxMDIChildWnd::OnTreeRefreshModel(WPARAM, LPARAM) {
  if (CNyxView* view = GetActiveNyxView()) view->SyncTreeSelection();
  return 0;
}

// A bookmark row: its target followed as a link. A page that has a saved
// view shows that view, not a fit over it.
LRESULT CNyxMDIChildWnd::OnTreeExecute(WPARAM, LPARAM l) {
  CNyxView* view = GetActiveNyxView();
  const auto* row = reinterpret_cast<const CRowData*>(l);
  if (!view || !row) return 0;
  CString target = row->GetTarget();
  int at = target.Find("PAGE=");
  CViewStateMngr* states = view->GetViewStateMngr();
  if (states && at >= 0 && states->GetStateIDForKey(std::atoi((LPCSTR)target + at + 5)) >= 0) target.Replace("&FIT=BOTH", "");
  view->FollowHyperlink(target, TRUE);
  return 0;
}

// The ECAD tabs ask the view's navigation panel; other views have nothing to say.
LRESULT CNyxMDIChildWnd::OnTreeEcad(WPARAM w, LPARAM l) {
  if (CView* view = GetActiveView(); view && l) view->SendMessage(WM_NYX_TREE_ECAD, w, l);
  return 1;
}

LRESULT CNyxMDIChildWnd::RunMarkupViewCommand(UINT id) {
  if (auto* view = dynamic_cast<CMarkupView*>(GetActiveView())) view->SendMessage(WM_COMMAND, id);
  return 1;
}

// Without a record the markup requests are answered 0.
LRESULT CNyxMDIChildWnd::OnTreeMarkupSel(WPARAM, LPARAM l) {
  if (!l) return 0;
  if (auto* view = dynamic_cast<CMarkupView*>(GetActiveView())) view->ForwardMarkupRequest(reinterpret_cast<MRK_ItemInfo*>(l));
  return 1;
}

LRESULT CNyxMDIChildWnd::OnTreeMarkupOpen(WPARAM, LPARAM l) {
  auto* item = reinterpret_cast<MRK_ItemInfo*>(l);
  if (!item) return 0;
  if (auto* view = dynamic_cast<CMarkupView*>(GetActiveView()))
    if (item && item->level >= 1 && item->itemData) view->OpenEntity(item->itemData);
  return 1;
}

LRESULT CNyxMDIChildWnd::OnTreeMarkupDelete(WPARAM, LPARAM) { return RunMarkupViewCommand(ID_MODIFY_DELETE); }

LRESULT CNyxMDIChildWnd::OnTreeMarkupUndo(WPARAM, LPARAM) { return RunMarkupViewCommand(ID_MODIFY_UNDO); }

// The markups grid's Ctrl+A redoes the last undone markup change.
LRESULT CNyxMDIChildWnd::OnTreeMarkupRedo(WPARAM, LPARAM) { return RunMarkupViewCommand(ID_MODIFY_REDO); }
