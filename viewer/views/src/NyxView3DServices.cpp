// The main view's services for the 3D tools: resetting part transforms, the
// model context menus with the ancestors of a body, the tree selection mode,
// refreshing the transform tools, and the page switch that turns the view
// between the 2D and 3D pages of a file.
#include <3DLogic.h>
#include <CrossProbe.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <IPanApp.h>
#include <LayersetHelper.h>
#include <Manipulator3D.h>
#include <ModelCommands3D.h>
#include <ModelTools3D.h>
#include <ModelTreeInfo.h>
#include <NyxView.h>
#include <NyxView3DTools.h>
#include <NyxViewEcad.h>
#include <NyxViewHooks.h>
#include <Overlays.h>
#include <Snap3D.h>
#include <Tool3DDialogs.h>
#include <ViewDirection3D.h>
#include <ViewStateMngr.h>
#include <nyxtree.h>

#include <ctlbase/panmodel.h>
#include <ctlbase/panmsgs.h>

namespace {

bool Live(CDOLVControl* control) { return control && control->GetSafeHwnd(); }

constexpr int kSnapArcPopup = 6;
constexpr int kAncestorsPopup = 7;

}  // namespace

// ---- part transforms and the transform tools ---------------------------------------------------

void CNyxView::ResetTransforms(BOOL all) {
  CDOLVControl* control = GetViewControl();
  if (!Live(control)) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, TRUE);
  ResetNodeTransforms(control, m_pModelTree, std::move(nodes), all != FALSE, [this] { Zoom(3, 1.0); });
  RefreshTransformTools(TRUE, TRUE);
}

void CNyxView::RefreshTransformTools(BOOL manipulators, BOOL viewTools) {
  RefreshViewTools(manipulators, viewTools);
}

void CNyxView::SetTreeSelectionMode(int mode) {
  if (mode == m_nTreeSelectionMode) return;
  m_nTreeSelectionMode = mode;
  try {
    if (m_pModelTree) {
      if (mode == 1) m_pModelTree->ClearSelection();
      else m_pModelTree->RestoreSelection();
    }
    if (m_p3DSelector) m_p3DSelector->ReloadSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

// ---- the model context menus -------------------------------------------------------------------

int CNyxView::ShowModelContextMenu(POINT point, int kind, int node) {
  if (kind != 0 && kind != 1) return 0;
  IPanApp* app = GetPanApp();
  HMENU menu = app ? app->GetContextMenuHandle(NYX_VIEW_CONTEXT_MENU) : nullptr;
  HMENU popup = menu ? ::GetSubMenu(menu, kind == 0 ? kSnapArcPopup : kAncestorsPopup) : nullptr;
  if (!popup) return 0;
  // Shown whatever the fill answered: a fill that stopped early leaves the
  // earlier items.
  if (kind == 1) BuildAncestorMenu(popup, point, node);
  POINT screen = point;
  if (GetSafeHwnd()) ClientToScreen(&screen);
  return app->TrackPopupMenu(popup, screen.x, screen.y, this);
}

BOOL CNyxView::BuildAncestorMenu(HMENU popup, POINT point, int node) {
  CDOLVControl* control = GetViewControl();
  if (!popup || !AfxGetMainWnd() || !Live(control)) return FALSE;
  std::vector<PanNodeRef> chain;
  // The measuring and clearance tools cannot take a node of kind 5.
  const bool toolsPick = Get3DMeasureSheet() || (m_p3DClearanceDlg && IsInteractive(0));
  if (!PickBodyAncestors(control, GetSafeHwnd(), point, toolsPick, chain)) return FALSE;
  FillAncestorMenu(popup, chain, node, ID_VIEW3D_ANCESTOR_FIRST, ID_VIEW3D_ANCESTOR_LAST, this);
  return TRUE;
}

// ---- the page switch -----------------------------------------------------------------------------

void CNyxView::OnPageSwitch(int page) { SwitchPage(page); }

int CNyxView::SwitchPage(int page) {
  CDOLVControl* control = GetViewControl();
  if (!Live(control)) return 0;
  int result = 1;
  try {
    // Mode bit 2 (0x2) keeps the view as it is.
    if (m_fileInfo.nType != PAN_KIND_VECTOR || IsPdfViewerMode() || (control->GetMode(0) & 0x2)) return 1;
    if (page != (int)control->GetPage())
      LeavePage(control);
    else
      result = EnterPage(control, page);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    result = 0;
  }
  NyxGetViewHooks()->RefreshMenus(this);
  return result;
}

void CNyxView::LeavePage(CDOLVControl* control) {
  int current = (int)control->GetPage();
  if (m_pViewTreePanel && m_pViewTreePanel->IsTreeCreated()) m_pViewTreePanel->SaveTabPositions(TREE_ALL);
  if (CViewStateMngr* states = GetViewStateMngr()) states->CaptureForKey(current, Is3D() != FALSE);
  DeleteHyperlinkSnap();
  StopHyperlinkHover();
  DestroyToolDialogs();
  DestroyEcadDialogs();
  ClearEcadSelection(0, 0);
  if (Is3D()) {
    BOOL suspended = SuspendTreeSync(TRUE);
    SetToolRefresh(FALSE);
    control->ClearSels();
    SetToolRefresh(TRUE);
    SuspendTreeSync(suspended);
  }
  EndMouseMode();
  EndMagnifier();
}

int CNyxView::EnterPage(CDOLVControl* control, int page) {
  RefreshFileInfo();
  if (m_fileInfo.nType != PAN_KIND_VECTOR) return 0;
  INyxViewDocument* doc = GetViewDocument();
  const BOOL now3D = (m_fileInfo.dwHints & PAN_HINT_3DMODEL) != 0;
  if (doc && now3D != Is3D()) {
    int type = doc->GetDocType();
    if (now3D) doc->SetDocType(type == 3 ? 7 : 6);
    else doc->SetDocType(type == 7 ? 3 : 1);
    doc->OnPageKindChanged(m_fileInfo, now3D);
    // The panel of the other kind of page goes; the new kind makes its own.
    if (m_pViewTreePanel && (m_pViewTreePanel->GetTreeMode() == TREEMODE_2D) == (now3D != FALSE)) {
      DeleteTreePanel();
    }
    if (now3D) CreateDocumentHelpers();
    UpdateFrameLayout(0);
    control->SetLMBAction(now3D ? 3 : 2);
    control->EnableCaps(0x100, now3D);
    if (m_pOverlays) m_pOverlays->ShowAll(!now3D);
  }
  if (Is3D()) control->Paint();
  if (Is3D() && m_pModelTreeInfo) m_pModelTreeInfo->Invalidate();
  Clear3DEntityPropertyFlag();
  if (CViewStateMngr* states = GetViewStateMngr()) {
    if (Is3D()) states->LoadImportedDesigns(page);
    // Unlinked first: applying the state may turn to its page again.
    int state = states->GetStateIDForKey(page);
    if (state >= 0) {
      states->UnlinkKey(page);
      states->ApplyViewState(state);
    }
    // An ECAD page shows the layer set the user chose for it.
    if (IsEcad2DView()) {
      ApplyEcadPageLayerset(this);
      RefreshEcadDisplay(FALSE);
    }
    if (m_pCrossProbingDlg && m_pCrossProbingDlg->GetSafeHwnd()) m_pCrossProbingDlg->UpdateDesignInfo();
  }
  if (Is3D()) {
    HideTreePanel();
    if (m_pModelTree) m_pModelTree->m_nPage = 0;
    RefreshViewTreeTabs(TRUE, FALSE, TRUE, TRUE, 0, FALSE);
  }
  SetUpTreePanels();
  RefreshTreePanel();
  if (doc) doc->CountEngineResources(0);
  return 1;
}
