// The main view's 3D display and model-tree commands: render modes and mesh
// resolution of the selected nodes (the whole model when none is selected),
// showing and hiding the selection through the nodes' visibility, the
// identical-part selection, the model tree panel and its rows, and the
// view's side of the 3D selection.
#include <DOLVControl.h>
#include <ModelCommands3D.h>
#include <DOLVEntityQueries.h>
#include <IPanApp.h>
#include <ModelTools3D.h>
#include <NyxGuiFactory.h>
#include <NyxView.h>
#include <NyxView3DModel.h>
#include <Tool3DDialogs.h>
#include <ViewHelpers.h>
#include <nyxtree.h>
#include <uilang.h>

#include <cstdlib>
#include <vector>

namespace {

// The render mode of a render command.
Render3D RenderMode(UINT id) {
  switch (id) {
    case ID_VIEW3D_RENDER_SHADED: return Render3D::Shaded;
    case ID_VIEW3D_RENDER_WIREPOLY: return Render3D::WirePoly;
    case ID_VIEW3D_RENDER_HIDDEN: return Render3D::Hidden;
    case ID_VIEW3D_RENDER_SIL: return Render3D::Silhouette;
    case ID_VIEW3D_RENDER_SHADEWIRE: return Render3D::ShadedWire;
    case ID_VIEW3D_RENDER_MATERIAL: return Render3D::Material;
    case ID_VIEW3D_RENDER_MATERIALWIRE: return Render3D::MaterialWire;
    default: return Render3D::Wireframe;
  }
}

unsigned char MeshLevel(UINT id) {
  return id == ID_VIEW3D_MESH_HIGH ? 2 : id == ID_VIEW3D_MESH_LOW ? 1 : 0;
}

// The rows of a panel list as numbers.
std::vector<int> Rows(CStringList* list) {
  std::vector<int> rows;
  if (!list) return rows;
  for (POSITION p = list->GetHeadPosition(); p;) rows.push_back(std::atoi(list->GetNext(p)));
  return rows;
}

}  // namespace

BOOL CNyxView::Can3DCommand(UINT id) {
  CDOLVControl* control = GetViewControl();
  return IsCommandAllowed(id) && Is3D() && IsInteractive(0) && control && control->GetSafeHwnd();
}

// ---- render modes and mesh resolution ---------------------------------------------------------

void CNyxView::OnUpdateRender3D(CCmdUI* ui) {
  BOOL on = Can3DCommand(ui->m_nID);
  ui->Enable(on);
  if (on && m_p3DSelector) {
    try {
      ui->SetCheck(m_p3DSelector->AllSelectedHaveFlag(Render3DFlag(RenderMode(ui->m_nID))) ? 1 : 0);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
}

void CNyxView::OnRender3D(UINT id) {
  if (!m_p3DSelector || !IsCommandEnabled(&CNyxView::OnUpdateRender3D, id)) return;
  CWinApp* app = AfxGetApp();
  SetRender3DOnSelection(m_p3DSelector, RenderMode(id), app ? app->GetProfileInt("Options", "SMOOTHSHADING", 1) : 1);
}

void CNyxView::OnUpdateMesh3D(CCmdUI* ui) {
  BOOL on = Can3DCommand(ui->m_nID) && !IsMeshFromFacets();
  ui->Enable(on);
  CDOLVControl* control = GetViewControl();
  if (!on || !m_p3DSelector) return;
  std::vector<PanNodeRef> nodes;
  m_p3DSelector->GetSelectedNodes(&nodes, true);
  unsigned char level = 0;
  try {
    control->GetMeshResolution(&level, PAN_EntityRef(uint32_t(nodes.front().id), nullptr), 6);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
  ui->SetCheck(level == MeshLevel(ui->m_nID) ? 1 : 0);
}

void CNyxView::OnMesh3D(UINT id) {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd() || !m_p3DSelector) return;
  std::vector<PanNodeRef> nodes;
  m_p3DSelector->GetSelectedNodes(&nodes, true);
  unsigned char level = MeshLevel(id);
  try {
    for (const PanNodeRef& node : nodes) control->SetMeshResolution(&level, PAN_EntityRef(uint32_t(node.id), nullptr));
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

// ---- show and hide ------------------------------------------------------------------------------

int CNyxView::GetSelectionVisibility() {
  INyxTree* tree = GetModelTreePanel();
  if (!tree) return 255;
  std::vector<PanNodeRef> nodes;
  if (m_p3DSelector) m_p3DSelector->GetSelectedNodes(nodes, FALSE);
  std::vector<int> rows;
  if (!nodes.empty() && tree->Get_CurIdList() && !tree->Get_CurIdList()->IsEmpty()) {
    for (const PanNodeRef& n : nodes) {
      int row = tree->GetIndex_fromItemID(n.id, TREE_MODELS);
      if (row >= 0) rows.push_back(row);
    }
  } else {
    for (int i = 0, n = tree->GetNumItems(TREE_MODELS); i < n; ++i) rows.push_back(i);
  }
  int state = 255;
  for (int row : rows) {
    int shown = tree->GetNodeState(row, 0) ? 1 : 0;
    if (state == 255) state = shown;
    else if (state != shown) return 2;
  }
  return state;
}

void CNyxView::ShowSelection(bool show) {
  INyxTree* tree = GetModelTreePanel();
  CDOLVControl* control = GetViewControl();
  if (!tree || !control || !control->GetSafeHwnd() || !m_p3DSelector) return;
  std::vector<PanNodeRef> nodes;
  m_p3DSelector->GetSelectedNodes(&nodes, true);
  if (nodes.empty() || !tree->Get_CurIdList() || tree->Get_CurIdList()->IsEmpty()) return;
  auto one = [&](uint32_t node) {
    int row = tree->GetIndex_fromItemID(int(node), TREE_MODELS);
    bool checked = row >= 0 && tree->GetNodeState(row, 0) != 0;
    // Shown and hidden through the node's visibility; the highlight stays
    // as the selection has it.
    if (show && (row < 0 || !checked)) {
      control->SetVisible(true, PAN_EntityRef(node, nullptr));
      if (row >= 0) tree->ModifiedCheckBox_Bmp(1, row);
    } else if (!show && (row < 0 || checked)) {
      if (row >= 0) tree->ModifiedCheckBox_Bmp(0, row);
      control->SetVisible(false, PAN_EntityRef(node, nullptr));
    }
  };
  try {
    for (const PanNodeRef& n : nodes) {
      one(uint32_t(n.id));
      DOLV_EntityListRequest below{uint32_t(n.id), nullptr, 0, 0, 0, nullptr};
      control->GetAllChildNodes(below);
      if (!below.hList) continue;
      std::vector<uint32_t> ids;
      if (const auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(below.hList))) {
        for (int32_t i = 0; i < below.nCount; ++i) ids.push_back(items[i].nId);
        GlobalUnlock(below.hList);
      }
      GlobalFree(below.hList);
      for (uint32_t id : ids) one(id);
    }
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CNyxView::OnUpdateShow3D(CCmdUI* ui) {
  int state = GetSelectionVisibility();
  ui->Enable(state == 2 || state == 0);
}

void CNyxView::OnUpdateHide3D(CCmdUI* ui) {
  int state = GetSelectionVisibility();
  ui->Enable(state == 2 || state == 1 || state == 255);
}

void CNyxView::OnShow3D() {
  // Shown and hidden through the visibility alone: the highlight request
  // would change the selection instead.
  ShowSelection(true);
}
void CNyxView::OnHide3D() { ShowSelection(false); }

void CNyxView::OnHideRest3D() {
  CDOLVControl* control = GetViewControl();
  if (!control || !control->GetSafeHwnd()) return;
  try {
    control->SetVisible(false, PAN_EntityRef(0, nullptr));
    if (m_pModelTree) m_pModelTree->SyncNodeStates(nullptr, 0, -1);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return;
  }
  ShowSelection(true);
}

// ---- colour and deletion ---------------------------------------------------------------------

void CNyxView::OnUpdateColorChange3D(CCmdUI* ui) {
  CDOLVControl* control = GetViewControl();
  ui->Enable(Is3D() && IsInteractive(0) && control && control->GetSafeHwnd());
}

void CNyxView::OnColorChange3D() { ChangeSelectionColour(GetViewControl(), m_p3DSelector, nullptr); }

void CNyxView::OnUpdateDeleteNodes3D(CCmdUI* ui) { ui->Enable(GetSelectedNodeCount() > 0); }

void CNyxView::OnDeleteNodes3D() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateDeleteNodes3D, ID_VIEW3D_DELETE)) return;
  if (AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_DELETE", "Delete?"), MB_YESNO | MB_ICONQUESTION) == IDNO)
    return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  RemoveNodes(nodes);
}

// ---- clicks in the model tab ------------------------------------------------------------------

void CNyxView::OnTreePanelCheck(int request, int row) {
  if (!m_pModelTree || !GetModelTreePanel()) return;
  try {
    if (m_nTreeSelectionMode == 1) {
      // The tree's selection belongs to the measurement page.
      m_pModelTree->ToggleTreeItemSelection();
      RefreshMeasureSheet();
    } else if (request == 0 || request == 1) m_pModelTree->ShowNode(request == 1, row);
    else if (request == 2) m_pModelTree->ApplyTreeSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

int CNyxView::ResetModelTreeNode(int node, int kind) {
  if (!m_pModelTree) return 0;
  int done = 0;
  try {
    done = m_pModelTree->ResetNode(node, kind);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
    return 0;
  }
  if (kind == 2 && m_pManipulatorMngr && done) RefreshTransformTools(TRUE, TRUE);
  return done;
}

// ---- identical parts, tree rows and the tree panel --------------------------------------------

void CNyxView::OnUpdateSelectIdenticalParts(CCmdUI* ui) {
  ui->Enable(Can3DCommand(ui->m_nID) && GetSelectedNodeCount() == 1);
}

void CNyxView::OnSelectIdenticalParts() {
  if (!m_pModelTree) return;
  try {
    m_pModelTree->FindIdenticalParts();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void CNyxView::OnUpdateTreeRows3D(CCmdUI* ui) { ui->Enable(Can3DCommand(ui->m_nID)); }

void CNyxView::OnExpandAllChildren() {
  INyxTree* tree = GetModelTreePanel();
  if (!tree) return;
  for (int row : Rows(tree->Get_CurIdList())) {
    tree->TreeCollapse(TREE_MODELS, row, 0);
    tree->TreeExpand(TREE_MODELS, row, 0, 1);
  }
}

void CNyxView::OnCollapseAllChildren() {
  INyxTree* tree = GetModelTreePanel();
  if (!tree) return;
  for (int row : Rows(tree->Get_CurIdList()))
    if (tree->TreeCollapse(TREE_MODELS, row, 0)) tree->TreeExpand(TREE_MODELS, row, 0, 0);
}

INyxTree* CNyxView::GetModelTreePanel() const {
  return Is3D() && m_pViewTreePanel && m_pViewTreePanel->IsTreeCreated() ? m_pViewTreePanel : nullptr;
}

void CNyxView::OnUpdateTreeDlg3D(CCmdUI* ui) {
  ui->Enable(IsCommandAllowed(ui->m_nID) && Is3D());
  ui->SetCheck(m_pViewTreePanel && m_pViewTreePanel->TreeStatus() ? 1 : 0);
}

void CNyxView::OnTreeDlg3D() {
  if (!IsCommandEnabled(&CNyxView::OnUpdateTreeDlg3D, ID_VIEW3D_TREEDLG)) return;
  CWinApp* app = AfxGetApp();
  if (m_pViewTreePanel) {
    bool anyShown = false;
    for (int id = 1; id <= 8; ++id)
      if (id != 4 && m_pViewTreePanel->IsTabAdded(TREEID(id)) && m_pViewTreePanel->IsTabVisible(TREEID(id)))
        anyShown = true;
    for (int id = 1; id <= 8; ++id) {
      if (id == 4 || !m_pViewTreePanel->IsTabAdded(TREEID(id))) continue;
      if (anyShown) m_pViewTreePanel->HideTab(TREEID(id));
      else m_pViewTreePanel->ShowTab(TREEID(id));
    }
    if (app) app->WriteProfileInt("Options", "SHOWTREE", m_pViewTreePanel->TreeStatus());
    return;
  }
  if (ShowModelTree() && m_pViewTreePanel) {
    for (int id = 1; id <= 8; ++id)
      if (id != 4 && m_pViewTreePanel->IsTabAdded(TREEID(id))) m_pViewTreePanel->ShowTab(TREEID(id));
    if (app) app->WriteProfileInt("Options", "SHOWTREE", 1);
  }
}

BOOL CNyxView::ShowModelTree() {
  CDOLVControl* control = GetViewControl();
  try {
    int bookmarks = 0;
    if (control && control->GetSafeHwnd()) bookmarks = (int)control->GetBookmarks(nullptr, 0);
    if (!m_pViewTreePanel) {
      IPanApp* app = GetPanApp();
      INyxGuiFactory* factory = app ? app->GetGuiFactory() : nullptr;
      m_pViewTreePanel = factory ? factory->CreateTree(1) : nullptr;
      if (!m_pViewTreePanel) return FALSE;
      if (bookmarks > 0) m_pViewTreePanel->SetBookmark(1);
    }
    if (m_pModelTree) m_pModelTree->SetPanel(m_pViewTreePanel);
    if (m_pViewTreePanel->IsTreeCreated()) return TRUE;
    CFrameWnd* frame = GetParentFrame();
    if (!frame) return FALSE;
    m_pViewTreePanel->CreateTree(frame);
    m_pViewTreePanel->AddTab(TREE_MODELS);
    m_pViewTreePanel->AddTab(TREE_VIEWS);
    if (control && control->GetSafeHwnd()) control->Invalidate();
    if (bookmarks > 0) m_pViewTreePanel->AddTab(TREE_BOOKMARKS);
    m_pViewTreePanel->ShowDialogBar(false);
    // The model tab is built afresh, with the PMI the user lists.
    if (m_pModelTree) m_pModelTree->m_nPage = 0;
    RefreshViewTreeTabs(TRUE, TRUE, TRUE, FALSE, 0, TRUE);
    m_pViewTreePanel->RecalSize(false);
    return TRUE;
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  } catch (CException* e) {
    e->Delete();
  }
  m_pViewTreePanel = nullptr;
  if (m_pModelTree) m_pModelTree->SetPanel(nullptr);
  return FALSE;
}

void CNyxView::SetViewTreePanel(INyxTree* tree) {
  m_pViewTreePanel = tree;
  if (m_pModelTree) m_pModelTree->SetPanel(tree);
}

void CNyxView::SetUpTreePanels3D() {
  if (!Is3D()) return;
  CWinApp* app = AfxGetApp();
  BOOL show = app ? app->GetProfileInt("Options", "SHOWTREE", 1) != 0 : TRUE;
  if (m_p3DSelector) m_p3DSelector->LoadHighlightSettings();
  if (!ShowModelTree() || !m_pViewTreePanel) return;
  // A panel kept from an earlier document lists this one's model.
  RefreshModelTab(m_pModelTree, TRUE);
  if (show) {
    m_pViewTreePanel->ShowDialogBar(true);
    m_pViewTreePanel->RestoreTabPositions(TREE_MODELS);
  }
}

void CNyxView::SetUpTreePanels() {
  CWinApp* app = AfxGetApp();
  BOOL show = app ? app->GetProfileInt("Options", "SHOWTREE", 1) != 0 : TRUE;
  StopHyperlinkHover();
  if (!Is3D() || IsPdfViewerMode()) {
    HideTreePanelOfFactory();
    bool ecad = IsEcad2DView() != FALSE;
    if (!ecad && show)
      if (INyxTree* tree = GetShownTree()) tree->ShowDialogBar(true);
    INyxViewDocument* doc = GetViewDocument();
    if (doc && doc->IsEcadDocument()) ResetEcadHelpers();
    if (ecad) DeleteTreePanel();
  } else {
    HideTreePanel();
    SetUpTreePanels3D();
    INyxViewDocument* doc = GetViewDocument();
    MarkupTabHook(doc && doc->GetDocType() == 7);
  }
  SetUpHyperlinkSnap();
  SetUpBrowseTips();
}

// ---- the view's side of the 3D selection --------------------------------------------------------

void CNyxView::RefreshMeasureSheet() {
  C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet();
  if (m_bToolRefresh && sheet && sheet->GetSafeHwnd() && sheet->IsWindowVisible()) sheet->RefreshActivePage();
}

int CNyxView::OnSelectionChanged3D() {
  if (m_nTreeSelectionMode == 1) RefreshMeasureSheet();
  if (m_nTreeSelectionMode == 1 && m_p3DClearanceDlg && m_p3DClearanceDlg->GetSafeHwnd() &&
      m_p3DClearanceDlg->IsWindowVisible())
    m_p3DClearanceDlg->OnSelectionChanged();
  if (m_nTreeSelectionMode == 0 && m_p3DSelector) {
    try {
      m_p3DSelector->ReloadSelection();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  if (m_nTreeSelectionMode == 0) {
    try {
      FollowSelectionWithManipulators();
    } catch (CDOLVException* e) {
      LogDOLVError(e);
    }
  }
  SyncTreeSelection();
  // The transformation tool shows the placement of what is selected now.
  if (m_nTreeSelectionMode == 0 && m_bToolRefresh && m_p3DViewToolsDlg && m_p3DViewToolsDlg->GetSafeHwnd() &&
      m_p3DViewToolsDlg->IsWindowVisible())
    m_p3DViewToolsDlg->OnSelectionChanged();
  if (m_nTreeSelectionMode == 0 && m_bToolRefresh && m_p3DEntityPropSheet && m_p3DEntityPropSheet->GetSafeHwnd() &&
      m_p3DEntityPropSheet->IsWindowVisible())
    m_p3DEntityPropSheet->RefreshActivePage();
  if (m_nTreeSelectionMode == 0 && m_p3DExplodeDlg && m_p3DExplodeDlg->GetSafeHwnd() &&
      m_p3DExplodeDlg->IsWindowVisible())
    m_p3DExplodeDlg->ReloadSelection();
  if (m_nTreeSelectionMode == 0 && m_p3DTransparencyDlg && m_p3DTransparencyDlg->GetSafeHwnd() &&
      m_p3DTransparencyDlg->IsWindowVisible())
    m_p3DTransparencyDlg->OnSelectionChanged();
  if (m_nTreeSelectionMode == 0 && m_bToolRefresh && m_pSectionDlgBar && m_pSectionDlgBar->GetSafeHwnd() &&
      m_pSectionDlgBar->IsWindowVisible())
    m_pSectionDlgBar->OnSelectionChanged();
  if (m_nTreeSelectionMode == 0 && m_bToolRefresh && m_pPartAlignDlg && m_pPartAlignDlg->GetSafeHwnd() &&
      m_pPartAlignDlg->IsWindowVisible())
    m_pPartAlignDlg->OnSelectionChanged();
  return CBaseRegView::OnSelectionChanged3D();
}

void CNyxView::SyncTreeSelection() {
  if (m_bSuspendTreeSync || !m_pModelTree) return;
  try {
    m_pModelTree->SyncSelection();
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}
