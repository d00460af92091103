// The control view between 2D and 3D pages: the page switch, the 3D tree
// panel with its bookmarks tab, the per-view user objects, the ambient
// light and the close messages of the 3D tool windows.
#include <BookmarkRows.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadLogic.h>
#include <Manipulator3D.h>
#include <ModelTools3D.h>
#include <Overlays.h>
#include <PmiVisibDlg.h>
#include <Tool3DDialogs.h>
#include <UserDataMngr.h>
#include <ViewPainter.h>
#include <ViewStateMngr.h>
#include <ctlbase.h>
#include <nyxtree.h>

#include <cstdio>
#include <cstring>

#include "MarkupX.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

constexpr LONG kMarkupCoordSysClosed = 3197;

bool ShowTreeWanted() {
  return GetPrivateProfileIntA("Options", "SHOWTREE", 1, SorvanoXApp().ProfileName()) != 0;
}

}  // namespace

// ---- the page switch ------------------------------------------------------------------------------

int CNyxXView::OnPageSwitch(int page) {
  CDOLVControl* c = Engine();
  CSorvanoXCtrl* ctrl = OwnerControl();
  if (!GetParentFrame() || !ctrl || !c) return 0;
  if (GetFileInfo().nType != PAN_KIND_VECTOR) return 1;
  if (m_pMarkup) m_pMarkup->SendMarkupMessage(3193, page, 0);
  int current = 0;
  IgnoreDOLVError([&] { current = int(c->GetPage()); });
  if (page != current) {
    // Leaving the page: its view state is kept, its tools and modes end.
    if (CViewStateMngr* states = GetViewStateMngr()) states->CaptureForKey(current, m_b3DMode != FALSE);
    DeleteHyperlinkSnap();
    StopHyperlinkHover();
    CloseToolWindows();
    CloseEcadToolWindows();
    ClearEcadSelection(FALSE, FALSE);
    if (m_b3DMode) {
      // The model's selection goes without the tree or the tools following.
      SuspendTreeSync(TRUE);
      SetToolRefresh(FALSE);
      IgnoreDOLVError([&] { c->ClearSels(); });
      SetToolRefresh(TRUE);
      SuspendTreeSync(FALSE);
    }
    EndSnapManipulator();
    EndPanMode();
    EndMagnifier();
    m_history.count = 0;
    return 1;
  }
  // Arrived: a page of the other dimension sets the view up again.
  PAN_CtlFileInfo info{};
  IgnoreDOLVError([&] { c->GetFile(info); });
  if (info.nType != PAN_KIND_VECTOR) return 0;
  const BOOL threeD = (info.dwHints & PAN_HINT_3DMODEL) ? TRUE : FALSE;
  if (threeD != m_b3DMode) {
    OnDocumentOpened(FALSE);
    if (m_pMarkup) ctrl->ApplyMarkupToolBarRule();
    ctrl->ApplyMainToolBarRule();
    ctrl->ApplyAuxiToolBarRule();
    if (threeD) ApplyAmbientLight();
    IgnoreDOLVError([&] {
      c->SetLMBAction(threeD ? 3 : 2);
      c->EnableCaps(0x100, threeD);
    });
    ctrl->ApplyBackgroundColours();
    if (m_pOwnedOverlays) m_pOwnedOverlays->ShowAll(!threeD);
  }
  if (threeD) {
    IgnoreDOLVError([&] { c->Paint(); });
    ResetModelTreeInfo();
    RefreshModelTree(TRUE, FALSE, FALSE, 1, 0, FALSE);
  }
  UpdateTreePanelsForPage();
  RefreshTree();
  return 1;
}

void CNyxXView::UpdateTreePanelsForPage() {
  StopHyperlinkHover();
  if (!Is3D()) {
    if (m_pModelTreePanel && m_bModelTreeCreated) m_pModelTreePanel->ShowDialogBar(false);
    RecreateEcadObjects();
    // The design's panel is made again for the new navigation panel.
    if (IsEcad()) DestroyTreePanel();
  } else {
    CreateModelTreePanel();
    if (m_pModelTreePanel && m_bModelTreeCreated) {
      LinkTreeToMarkup(m_pMarkup != nullptr);
      if (ShowTreeWanted()) m_pModelTreePanel->ShowDialogBar(true);
    }
  }
  // The page's hover tips.
  CreateHyperlinkSnap();
  CreateBrowseTipsSnap();
}

// ---- the 3D tree panel ------------------------------------------------------------------------------

int CNyxXView::CreateModelTreePanel() {
  CDOLVControl* engine = Engine();
  int bookmarks = 0;
  if (engine) IgnoreDOLVError([&] { bookmarks = int(engine->GetBookmarks(nullptr, 0)); });
  if (!m_pModelTreePanel) {
    INyxGuiFactory* factory = SorvanoXApp().GetGuiFactory();
    m_pModelTreePanel = factory ? factory->CreateTree(TREEMODE_3D) : nullptr;
    if (!m_pModelTreePanel) return 0;
    if (bookmarks > 0) m_pModelTreePanel->SetBookmark(1);
  }
  if (m_pModelTreePanel->IsTreeCreated()) return 1;
  CFrameWnd* frame = GetParentFrame();
  if (!frame) return 1;
  m_pModelTreePanel->CreateTree(frame);
  m_pModelTreePanel->AddTab(TREE_MODELS);
  m_pModelTreePanel->AddTab(TREE_VIEWS);
  if (bookmarks > 0) m_pModelTreePanel->AddTab(TREE_BOOKMARKS);
  m_pModelTreePanel->ShowDialogBar(false);
  if (m_pModelTree) m_pModelTree->SetPanel(m_pModelTreePanel);
  RefreshModelTree(TRUE, TRUE, TRUE, 1, 0, FALSE);
  m_pModelTreePanel->RecalSize(false);
  m_bModelTreeCreated = TRUE;
  return 1;
}

void CNyxXView::DestroyModelTreePanel() {
  if (!m_pModelTreePanel) return;
  INyxTree* panel = m_pModelTreePanel;
  m_pModelTreePanel = nullptr;
  m_bModelTreeCreated = FALSE;
  if (m_pModelTree) m_pModelTree->SetPanel(nullptr);
  panel->ShowDialogBar(false);
  delete panel;
}

void CNyxXView::FillModelTreeBookmarks(int count) {
  INyxTree* panel = GetModelTreePanel();
  if (!panel) return;
  panel->ClearList(TREE_BOOKMARKS);
  if (count <= 0) return;
  // Records that cannot be had leave the tab empty.
  std::vector<PAN_BOOKMARK> marks = ReadBookmarks(Engine());
  if (marks.size() > size_t(count)) marks.resize(size_t(count));
  if (!marks.empty()) FillModelBookmarkTab(panel, marks);
}

// The least of the model-tree refresh of the 3D tool commands; their owner
// completes it.
void CNyxXView::RefreshModelTree(BOOL rebuild, BOOL views, BOOL bookmarks, int resync, int, BOOL display) {
  CDOLVControl* engine = Engine();
  INyxTree* panel = GetModelTreePanel();
  // An engine still busy with its document has no model tree to give yet.
  if (!engine || !panel || IsControlBusy()) return;
  if (rebuild && m_pModelTree) {
    C3DModelTree::PmiFilter filter;
    C3DModelTree::PmiVisibility visibility;
    LoadPmiVisibilitySettings(filter, visibility);
    m_pModelTree->SetPanel(panel);
    m_pModelTree->Rebuild(resync ? TRUE : FALSE, &filter, &visibility);
    RefreshUserViews();
  }
  if (views) {
    panel->ClearList(TREE_VIEWS);
    FillStandardViewsTab();
  }
  if (bookmarks) {
    const int count = CountBookmarks();
    if (count > 0) FillModelTreeBookmarks(count);
  }
  if (display) ::InvalidateRect(EngineWindow(), nullptr, FALSE);
}

// ---- the per-view objects and the light -------------------------------------------------------------

void CNyxXView::CreateUserObjects() {
  IPanConvertView* self = this;
  GetActiveUserDataMngr();
  if (!m_p3DSelector) m_p3DSelector = std::make_unique<C3DSelector>(self);
  if (!m_pModelTree) {
    m_pModelTree = std::make_unique<C3DModelTree>(self);
    m_pModelTree->SetPanel(m_bModelTreeCreated ? m_pModelTreePanel : nullptr);
  }
  if (!m_pManipulatorMngr) m_pManipulatorMngr = new CManipulatorMngr(self);
  if (!m_pViewPainter) m_pViewPainter = std::make_unique<CViewPainter>(m_pControl.get());
  // The next file's design information is read again when first used.
  if (m_pEntityAccess) m_pEntityAccess->ForgetDesignInfo();
}

void CNyxXView::ApplyAmbientLight() {
  CDOLVControl* c = Engine();
  if (!c || !Is3D()) return;
  char text[256] = "";
  GetPrivateProfileStringA("Options", "AMBIENTLIGHT", "0.3", text, sizeof text, SorvanoXApp().ProfileName());
  double light = 0.3;
  if (std::sscanf(text, "%lf", &light) != 1) light = 0.3;
  IgnoreDOLVError([&] { c->SetAmbientLight(light); });
}

// ---- the 3D tool windows' close messages --------------------------------------------------------------

LRESULT CNyxXView::OnToolWindowClosed(UINT message, WPARAM w, LPARAM l) {
  // The markup control hears first that the coordinate systems' dialog goes.
  if (message == WM_NYX_USERCOORDSYS_CLOSED && m_pMarkup)
    m_pMarkup->SendMarkupMessage(kMarkupCoordSysClosed, LONG_PTR(w), LONG_PTR(l));
  CloseTool3DOnMessage(message);
  return 0;
}
