// The control view's selections: the 3D selector and model-tree object, the
// ECAD selection with its navigation panel, zoom to the selection, net
// connectivity, probing the user's selection for the host, the 3D tree
// panel with the notifications its rows send, and the active snap.
#include <BoxRange3D.h>
#include <DOLVControl.h>
#include <DOLVException.h>
#include <EcadLogic.h>
#include <EcadSelector.h>
#include <Manipulator3D.h>
#include <ModelTools3D.h>
#include <NavigationPanel.h>
#include <Snap3D.h>
#include <SnapVertexCoord3D.h>
#include <UserDataMngr.h>
#include <ViewPainter.h>
#include <UserViewMngr.h>
#include <ViewDirection3D.h>
#include <ctlbase.h>
#include <nyxtree.h>
#include <viewcore/ecadkeys.h>

#include "CrossProbeX.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// The standard views of the 3D view: isometric, top, bottom, front, back,
// left, right.
constexpr UINT kFirstStandardView = 40147;

}  // namespace

// ---- the objects of the selections ------------------------------------------------------------------------

BOOL CNyxXView::CreateEcadObjects() {
  if (!EntityAccess()) return FALSE;
  if (!m_pEcadSelector) {
    CSorvanoXCtrl* ctrl = OwnerControl();
    if (!ctrl) return FALSE;
    m_pEcadSelector = std::make_unique<CEcadSelector>(EntityAccess(), this, &ctrl->CrossProbe(),
                                                      static_cast<IPanConvertView*>(this));
  }
  if (!m_pNavigationPanel) m_pNavigationPanel = std::make_unique<CNavigationPanel>(EntityAccess());
  return TRUE;
}

BOOL CNyxXView::RecreateEcadObjects() {
  if (CEcadLogic* access = EntityAccess()) access->ResetEntityDefinitions();
  m_pEcadSelector.reset();
  m_pNavigationPanel.reset();
  return CreateEcadObjects();
}

void CNyxXView::DeleteSelectionObjects() {
  m_pEcadSelector.reset();
  m_pNavigationPanel.reset();
}

void CNyxXView::ResetSelectionsForFile() {
  ClearEcadSelection(FALSE, FALSE);
  DestroyModelTreePanel();
  m_p3DSelector.reset();
}

void CNyxXView::ClearEcadSelection(BOOL reset, BOOL notify) {
  if (!m_pEcadSelector) return;
  m_pEcadSelector->Clear(reset != FALSE, notify != FALSE);
  m_pEcadSelector->HighlightSelection();
}

void CNyxXView::PickEcadEntity(UINT flags, int x, int y) {
  CDOLVControl* engine = Engine();
  if (!EntityAccess() || !engine || !m_pEcadSelector) return;
  if (!m_pEcadSelector->PickAt(engine, flags, x, y, GetSelectableTypeFlags(), true)) return;
  m_pEcadSelector->HighlightSelection();
  m_pEcadSelector->FillNavigationPanel(m_pNavigationPanel.get());
}

int CNyxXView::GetEcadSelectionCount() const { return m_pEcadSelector ? int(m_pEcadSelector->GetCount()) : 0; }

// ---- zoom to the selection and net connectivity -------------------------------------------------------------

void CNyxXView::ZoomToSelection(BOOL flag) {
  CDOLVControl* engine = Engine();
  if (Is3D()) {
    if (!engine) return;
    int selected = 0;
    IgnoreDOLVError([&] { selected = int(engine->GetNumSels()); });
    if (selected <= 0) return;
    // The view's own zoom is no selection of the user's: nothing is
    // probed meanwhile.
    m_bCrossProbeNotify = 0;
    ZoomSelected3D();
    m_bCrossProbeNotify = 1;
    return;
  }
  if (IsEcad() && m_pEcadSelector) m_pEcadSelector->ZoomToSelection(flag != FALSE);
}

void CNyxXView::ZoomSelected3D() {
  CDOLVControl* engine = Engine();
  if (!engine) return;
  if (m_p3DSelector) IgnoreDOLVError([&] { m_p3DSelector->ReloadSelection(); });
  tagPAN_Rect range{};
  GetViewRange(range, 2, nullptr);
  IgnoreDOLVError([&] { Zoom3DViewToRange(engine, range); });
  CSorvanoXCtrl* ctrl = OwnerControl();
  // The host hears of it as of any other selection: its event carries the
  // one type the control reports.
  if (m_bCrossProbeNotify && ctrl && ctrl->CrossProbe().IsRegistered(this))
    ctrl->CrossProbe().Probe(this, EntityAccess(), 0);
}

BOOL CNyxXView::ShowNetConnectivity(int flag) {
  if (!IsEcad() || !m_pEcadSelector || !m_pNavigationPanel) return FALSE;
  m_pEcadSelector->SelectNetConnectivity(flag != 0);
  m_pEcadSelector->HighlightSelection();
  m_pEcadSelector->FillNavigationPanel(m_pNavigationPanel.get());
  return TRUE;
}

// ---- the user's selection reported to the host --------------------------------------------------------------

void CNyxXView::CrossProbeSelection() {
  CSorvanoXCtrl* ctrl = OwnerControl();
  CDOLVControl* engine = Engine();
  if (!m_bCrossProbeNotify || !ctrl || !engine) return;
  CCrossProbeMngrX& manager = ctrl->CrossProbe();
  manager.ClearProbeEntities();
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  for (const PanNodeRef& node : nodes) {
    char name[256] = "";
    IgnoreDOLVError([&] { engine->GetName(name, PAN_EntityRef(uint32_t(node.id), nullptr)); });
    name[sizeof name - 1] = '\0';
    if (name[0]) manager.AddProbeEntity(ECAD_ENTITY_TYPE_COMPINST, name);
  }
  if (CEcadLogic* access = EntityAccess()) manager.Probe(this, access, 0);
}

int CNyxXView::OnSelectionChanged3D() {
  if (!Engine()) return 0;
  if (m_nTreeSelectionMode == 0 && m_p3DSelector) IgnoreDOLVError([&] { m_p3DSelector->ReloadSelection(); });
  // The tool windows that show the selection follow it.
  RefreshToolsForSelection();
  if (m_nTreeSelectionMode != 0) return 1;
  // Manipulators follow the selection.
  FollowSelectionWithManipulator();
  return 0;
}

void CNyxXView::OnEngineSelectionChanged() {
  if (!Is3D()) return;
  SyncTreeSelection();
  OnSelectionChanged3D();
  RestartVertexCoordSnap();
  CrossProbeSelection();
}

void CNyxXView::RestartVertexCoordSnap() {
  // A measuring pick also runs in mode 1, but it belongs to its sheet's
  // page: only the coordinate snap starts afresh on the new selection.
  if (!dynamic_cast<CSnapVertexCoord*>(m_pActiveSnap)) return;
  CDOLVControl* engine = Engine();
  EndSnap(TRUE);
  if (!engine) return;
  StartSnap(new CSnapVertexCoord(engine, static_cast<IPanConvertView*>(this), GetSafeHwnd()));
  m_hSnapCursor = LoadViewCursor(kVertexSnapCursor);
  ::SetCursor(m_hSnapCursor);
}

int CNyxXView::GetSelectedNodeCount() { return m_p3DSelector ? m_p3DSelector->GetCount() : 0; }

int CNyxXView::GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL withRoot) {
  return m_p3DSelector ? m_p3DSelector->GetSelectedNodes(nodes, withRoot != FALSE) : 1;
}

void CNyxXView::GetNodesRange(const std::vector<PanNodeRef>& nodes, int untransformed, tagPAN_Rect& range) {
  GetNodesBoxRange(Engine(), nodes, untransformed != 0, range);
}

// ---- the 3D tree panel ------------------------------------------------------------------------------

INyxTree* CNyxXView::GetModelTreePanel() const {
  return m_pModelTreePanel && m_pModelTreePanel->IsTreeCreated() ? m_pModelTreePanel : nullptr;
}

void CNyxXView::SyncTreeSelection() {
  if (!m_bTreeSyncSuspended && m_pModelTree) IgnoreDOLVError([&] { m_pModelTree->SyncSelection(); });
}

BOOL CNyxXView::SuspendTreeSync(BOOL suspend) {
  BOOL previous = m_bTreeSyncSuspended;
  m_bTreeSyncSuspended = suspend;
  return previous;
}

void CNyxXView::SetTreeSelectionMode(int mode) {
  if (mode == m_nTreeSelectionMode) return;
  m_nTreeSelectionMode = mode;
  if (m_pModelTree) {
    if (mode == 1) m_pModelTree->ClearSelection();
    else m_pModelTree->RestoreSelection();
  }
  if (m_p3DSelector) IgnoreDOLVError([&] { m_p3DSelector->ReloadSelection(); });
}

void CNyxXView::OnTreeCheck(int request, int row) {
  if (!m_pModelTree || !GetModelTreePanel()) return;
  IgnoreDOLVError([&] {
    if (m_nTreeSelectionMode == 1) m_pModelTree->ToggleTreeItemSelection();
    else if (request == 0 || request == 1) m_pModelTree->ShowNode(request == 1, row);
    else if (request == 2) m_pModelTree->ApplyTreeSelection();
  });
}

int CNyxXView::ResetModelTreeNode(int node, int kind) {
  if (!m_pModelTree) return 0;
  int done = 0;
  IgnoreDOLVError([&] { done = m_pModelTree->ResetNode(node, kind); });
  if (kind == 2 && done && GetManipulatorMngr()) RefreshTransformTools(TRUE, TRUE);
  return done;
}

void CNyxXView::SyncModelTreeNodeStates() {
  // Colour, check state, translucency, then visibility.
  for (int kind : {0, 2, 3, 1}) SyncModelTreeNodeStates(nullptr, kind, -1);
}

int CNyxXView::SyncModelTreeNodeStates(const std::vector<PanNodeRef>* nodes, int kind, int value) {
  if (!m_pModelTree) return 0;
  int done = 0;
  IgnoreDOLVError([&] { done = m_pModelTree->SyncNodeStates(nodes, kind, value); });
  return done;
}

void CNyxXView::ActivateTreeView(int row) {
  if (row >= 1 && row <= 7) SendMessage(WM_COMMAND, kFirstStandardView + UINT(row - 1), 0);
  else if (row >= 9) ApplyUserView(row - 9);
}

CUserViewMngr* CNyxXView::GetUserViewManager() {
  CUserDataMngr* data = GetActiveUserDataMngr();
  return data ? data->GetUserViewMngr() : nullptr;
}

void CNyxXView::ApplyUserView(int index) {
  if (!Is3D() || !Engine()) return;
  CUserViewMngr* views = GetUserViewManager();
  if (!views) return;
  bool applied = false;
  IgnoreDOLVError([&] { applied = views->ApplyUserView(index); });
  if (applied) SyncModelTreeNodeStates();
}

// ---- the active snap ------------------------------------------------------------------------------------

int CNyxXView::StartSnap(CSnap* snap) {
  if (snap && snap == m_pActiveSnap) return 1;
  EndSnap(TRUE);
  if (!snap) return 0;
  m_pActiveSnap = snap;
  m_hSnapCursor = ::LoadCursor(nullptr, IDC_ARROW);
  ::SetCursor(m_hSnapCursor);
  if (CDOLVControl* engine = Engine()) IgnoreDOLVError([&] {
      m_dwSnapSavedCaps = engine->GetCaps(0);
      // A snap takes the clicks: selecting gives way to rotating.
      if (engine->GetLMBAction() == 1) engine->SetLMBAction(3);
    });
  return 1;
}

int CNyxXView::EndSnap(BOOL repaint) {
  if (!m_pActiveSnap) return 0;
  delete m_pActiveSnap;
  m_pActiveSnap = nullptr;
  m_pPickKindSnap = nullptr;
  if (m_n3DSnapTimer && GetSafeHwnd()) KillTimer(m_n3DSnapTimer);
  m_n3DSnapTimer = 0;
  if (CDOLVControl* engine = Engine()) {
    // The capabilities the snap found are switched on again.
    IgnoreDOLVError([&] { engine->EnableCaps(m_dwSnapSavedCaps, TRUE); });
    if (repaint) ::InvalidateRect(engine->GetSafeHwnd(), nullptr, TRUE);
  }
  ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
  m_hSnapCursor = nullptr;
  m_dwSnapSavedCaps = 0;
  return 0;
}
