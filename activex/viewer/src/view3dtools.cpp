// The control view's 3D tool commands: user views, showing, hiding and
// removing nodes, mesh resolution, colour, PMI alignment, the modeless 3D
// tool windows with the rule of which others close first, the 3D
// measurement sheet, hyperlinks and the PMI filter; and the 3D operations of
// the view's outside interface they use (section planes, transforms, the
// pick menu).
#include <3DLogic.h>
#include <Clearance3D.h>
#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <HyperlinkList3D.h>
#include <Manipulator3D.h>
#include <MeasureSheet3D.h>
#include <ModelCommands3D.h>
#include <ModelTools3D.h>
#include <PartAlign3D.h>
#include <PmiVisibDlg.h>
#include <Props3DDialogs.h>
#include <SearchSheet3D.h>
#include <SectionDlgBar.h>
#include <Tool3DDialogs.h>
#include <UserDataMngr.h>
#include <UserViewMngr.h>
#include <ViewAddDlg.h>
#include <ViewDirection3D.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panmsgs.h>
#include <nyxtree.h>
#include <uilang.h>

#include "SorvanoXCmds.h"
#include "SorvanoXCtrl.h"
#include "SorvanoXDoc.h"

namespace {

// The tool groups each command closes before it opens its own (1 close).
constexpr int kViewToolsGroups[10] = {0, 1, 1, 0, 0, 0, 1, 0, 1, 0};
// Slots are read by position, in the order CloseToolDialogs tests them. This table leaves the
// section bar, the view tools and the search open.
constexpr int kManipulatorGroups[10] = {1, 1, 1, 1, 1, 0, 1, 0, 0, 1};
// Leaves the explode and view tools dialogs open.
constexpr int kReCenterGroups[10] = {1, 1, 1, 1, 1, 1, 0, 0, 1, 1};
// Leaves explode and view tools open, and its own slot 4 is 0 as well, so a hidden coordinate
// system dialog is not destroyed on the way to being shown.
constexpr int kCoordSystemGroups[10] = {1, 1, 1, 1, 0, 1, 0, 0, 1, 1};
// Only the light tools stay open. The part-align bar has no slot of its own in these tables.
constexpr int kPartAlignGroups[10] = {1, 1, 0, 1, 1, 1, 1, 1, 1, 1};
// Only the transparency dialog stays open. The clearance dialog has no slot, so other tools do not
// close it through these tables.
constexpr int kClearanceGroups[10] = {1, 0, 1, 1, 1, 1, 1, 1, 1, 1};
// Leaves the measurement sheet, the re-centre and coordinate system dialogs, the entity properties
// and the explode dialog itself.
constexpr int kExplodeGroups[10] = {0, 1, 1, 0, 0, 1, 0, 1, 1, 0};
// Leaves explode and view tools open. Its own slot 0 is 0, because ShowMeasureSheet goes on to use
// a sheet that may already exist.
constexpr int kMeasureGroups[10] = {0, 1, 1, 1, 1, 1, 0, 0, 1, 1};
// Every group but the search: the 3D search, and a manipulator following
// the selection the search may have made.
constexpr int kAllButSearchGroups[10] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 1};

// The first row of the views tab that is a user view.
constexpr int kFirstUserViewRow = 9;
// The pick menu's ancestor items.
// Ancestor rows count from 1: 40273 itself is the mid-edge snap.
constexpr UINT kAncestorFirst = ID_VIEW3D_MIDEDGE + 1, kAncestorLast = ID_VIEW3D_ANCESTOR_LAST;

// Mesh resolution of the commands 40201-40203: high, medium, low.
unsigned char MeshLevel(UINT id) { return id == ID_VIEW3D_MESH_HIGH ? 2 : id == ID_VIEW3D_MESH_HIGH + 1 ? 0 : 1; }

}  // namespace

// ---- the close rule and the measurement sheet ---------------------------------------------------------

int CNyxXView::CloseToolDialogs(const int (&groups)[10]) {
  // The position in the array picks the tool, so a new tool needs a slot here and a value in each
  // table, including the one in FollowSelectionWithManipulator. The parameter type rejects arrays
  // of another length, but a table declared with 10 and given fewer values still compiles, and its
  // last slots read 0. The result is 1 whatever was closed.
  if (groups[0]) Destroy3DMeasureSheet(TRUE, FALSE);
  if (groups[1]) Destroy3DTransparencyDlg(TRUE);
  if (groups[2]) Destroy3DLightToolsDlg(TRUE);
  if (groups[3]) Destroy3DReCenterDlg(TRUE);
  if (groups[4]) DestroyUserCoordinateSysDlg(TRUE);
  if (groups[5]) DestroySectionDlgBar(TRUE);
  if (groups[6]) Destroy3DExplodeDlg(TRUE);
  if (groups[7]) Destroy3DViewToolsDlg(TRUE);
  if (groups[8]) Destroy3DSearchSheet(TRUE);
  if (groups[9]) Destroy3DEntityPropertySheet(TRUE);
  return 1;
}

void CNyxXView::ShowMeasureSheet(int page, BOOL markup) {
  // The page already shown: the command closes the sheet, keeping its object.
  if (ToggleShown3DMeasureSheet(page, markup, FALSE)) return;
  // Reached only when the sheet was not toggled away, so closing the sheet does not disturb the
  // other tools.
  CloseToolDialogs(kMeasureGroups);
  if (Create3DMeasureSheet(page, markup)) Show3DMeasureSheet(SW_SHOW);
}

void CNyxXView::OnMeasureDistance() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdateMeasureDistance)) ShowMeasureSheet(0, FALSE);
}

void CNyxXView::OnMeasureMinDistance() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdateMeasureMinDistance)) ShowMeasureSheet(3, FALSE);
}

// ---- the selection and its manipulators ---------------------------------------------------------------

BOOL CNyxXView::HasVisibleSelection() {
  CDOLVControl* engine = Engine();
  if (!engine) return FALSE;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, TRUE);
  // One visible node is enough, and the walk stops there. A node whose query throws counts as not
  // visible: the variable is still false at that point, since a true answer has already returned.
  bool visible = false;
  for (const PanNodeRef& node : nodes) {
    IgnoreDOLVError([&] { visible = engine->GetVisible(PAN_EntityRef(uint32_t(node.id), nullptr), 6); });
    if (visible) return TRUE;
  }
  return FALSE;
}

void CNyxXView::StartSelectionManipulator(const std::vector<PanNodeRef>& nodes) {
  CDOLVControl* engine = Engine();
  if (!engine || !m_pManipulatorMngr) return;
  // The running snap ends before the new one starts, because the view keeps a single active snap.
  // Presses and moves then reach the manipulator through that pointer.
  EndSnap(FALSE);
  StartSnap(new CSnapManipulator(engine, m_pManipulatorMngr, nodes));
}

void CNyxXView::RefreshToolsForSelection() {
  // The selection mode decides who hears of a change: 1 reaches the measurement sheet and the
  // clearance dialog, 0 the tools further down, and other values none. Each call has its own
  // guard, so an engine error in one tool does not keep the news from the next.
  if (m_nTreeSelectionMode == 1) {
    // The tool that owns the tree's selection picks again.
    if (C3DMeasurePropSheetDlg* sheet = Get3DMeasureSheet(); CNyxXView::IsToolShown(sheet))
      IgnoreDOLVError([&] { sheet->RefreshActivePage(); });
    if (CNyxXView::IsToolShown(m_p3DClearanceDlg)) IgnoreDOLVError([&] { m_p3DClearanceDlg->OnSelectionChanged(); });
    return;
  }
  if (m_nTreeSelectionMode != 0) return;
  if (CNyxXView::IsToolShown(m_p3DTransparencyDlg)) IgnoreDOLVError([&] { m_p3DTransparencyDlg->OnSelectionChanged(); });
  // The transparency dialog has been told by now regardless of this flag. The section bar, view
  // tools, entity properties and part-align bar follow the selection only while it is set.
  if (!m_bSelectionFollowUp) return;
  if (CNyxXView::IsToolShown(m_pSectionDlgBar)) IgnoreDOLVError([&] { m_pSectionDlgBar->OnSelectionChanged(); });
  if (CNyxXView::IsToolShown(m_p3DViewToolsDlg)) IgnoreDOLVError([&] { m_p3DViewToolsDlg->OnSelectionChanged(); });
  if (CNyxXView::IsToolShown(m_p3DEntityPropSheet)) IgnoreDOLVError([&] { m_p3DEntityPropSheet->RefreshActivePage(); });
  if (CNyxXView::IsToolShown(m_pPartAlignDlg)) IgnoreDOLVError([&] { m_pPartAlignDlg->OnSelectionChanged(); });
}

// ---- user views ---------------------------------------------------------------------------------------

void CNyxXView::OnUpdate3DInput(CCmdUI* ui) { ui->Enable(Is3DInput()); }

void CNyxXView::OnAddUserView3D() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdate3DInput)) AddUserViewByDialog();
}

BOOL CNyxXView::AddUserViewByDialog() {
  CUserViewMngr* manager = GetUserViewManager();
  if (!manager) return FALSE;
  // Repeats until a name is accepted or the dialog is cancelled. An empty name gets a message
  // first, while one the manager refuses brings the dialog straight back.
  for (;;) {
    CViewAddDlg dlg(GetSafeHwnd() ? this : nullptr);
    if (dlg.DoModal() != IDOK) return FALSE;
    std::string name = (LPCSTR)dlg.m_strName;
    if (name.empty()) {
      AfxMessageBox(" View Name can not be empty !", MB_OK);
      continue;
    }
    // A name already used is asked for again.
    if (!manager->AddUserView(name)) continue;
    // The panel and the menu are updated only after the manager has taken the name, so neither
    // lists a view that was not added.
    if (INyxTree* panel = GetModelTreePanel()) panel->AddView(name.c_str());
    RefreshViewsMenu(true);
    return TRUE;
  }
}

void CNyxXView::OnUpdateDeleteUserView3D(CCmdUI* ui) {
  INyxTree* panel = GetModelTreePanel();
  if (!panel || !Engine()) return;
  // Rows 0 to 8 are not user views and leave the item disabled. Without a panel or an engine the
  // item is not touched at all.
  ui->Enable(panel->GetSelectedItem(TREE_VIEWS) >= kFirstUserViewRow);
}

void CNyxXView::OnDeleteUserView3D() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateDeleteUserView3D)) return;
  INyxTree* panel = GetModelTreePanel();
  if (!panel) return;
  if (AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_DELETE", "Delete?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  CUserViewMngr* manager = GetUserViewManager();
  if (!Engine() || !manager) return;
  // The row is read after the message box has closed and is tested again, so the deletion works on
  // the row selected now and not on the one the update handler saw.
  const int row = panel->GetSelectedItem(TREE_VIEWS);
  // The manager counts user views from 0: row 9 is its view 0 and row 11 its view 2. The panel
  // drops its row only when the manager has deleted the view, which keeps the two in step.
  if (row >= kFirstUserViewRow && manager->DeleteUserView(row - kFirstUserViewRow)) panel->DeleteView();
  RefreshViewsMenu(true);
}

// ---- showing, hiding, removing, mesh and colour --------------------------------------------------------

void CNyxXView::OnShowHide3D(UINT id) {
  INyxTree* panel = GetModelTreePanel();
  CDOLVControl* engine = Engine();
  if (!panel || !engine || !panel->Get_CurIdList()) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  const bool show = id == ID_VIEW3D_SHOW;
  // Sets one node in both places, the check box in the tree and the visibility in the engine. A
  // negative row means the tree does not list the node; the engine is still told.
  auto one = [&](uint32_t node) {
    const int row = panel->GetIndex_fromItemID(int(node), TREE_MODELS);
    if (row >= 0) panel->ModifiedCheckBox_Bmp(show ? 1 : 0, row);
    IgnoreDOLVError([&] { engine->SetVisible(show, PAN_EntityRef(node, nullptr)); });
  };
  for (const PanNodeRef& node : nodes) {
    one(uint32_t(node.id));
    // The request goes in with an empty list, and the engine fills in the handle and the count.
    // Without a handle there is nothing below this node to walk, and the loop goes on to the next
    // one.
    DOLV_EntityListRequest below{uint32_t(node.id), nullptr, 0, 0, 0, nullptr};
    IgnoreDOLVError([&] { engine->GetAllChildNodes(below); });
    if (!below.hList) continue;
    // The ids are copied out so that the block can be unlocked and freed before the engine is
    // called again for the nodes below. The block is freed even when it could not be locked.
    std::vector<uint32_t> ids;
    const auto* items = static_cast<const DOLV_EntityItem*>(::GlobalLock(below.hList));
    if (items) {
      for (int32_t i = 0; i < below.nCount; ++i) ids.push_back(items[i].nId);
      ::GlobalUnlock(below.hList);
    }
    ::GlobalFree(below.hList);
    // A block that cannot be read ends the walk.
    if (!items) break;
    for (uint32_t sub : ids) one(sub);
  }
}

void CNyxXView::OnUpdateMesh3D(CCmdUI* ui) {
  const BOOL on = Is3DInput() && !IsMeshFromFacets();
  ui->Enable(on);
  CDOLVControl* engine = Engine();
  if (!on || !engine) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  // The first selected node stands for the whole selection in the check mark. With nothing
  // selected, id 0 is asked about.
  const uint32_t first = nodes.empty() ? 0 : uint32_t(nodes.front().id);
  // MeshLevel yields 0, 1 or 2, so if the engine throws before setting a level, 0xFF matches none
  // of them and the item stays unchecked.
  unsigned char level = 0xFF;
  IgnoreDOLVError([&] { engine->GetMeshResolution(&level, PAN_EntityRef(first, nullptr), 6); });
  ui->SetCheck(level == MeshLevel(ui->m_nID) ? 1 : 0);
}

void CNyxXView::OnMesh3D(UINT id) {
  CDOLVControl* engine = Engine();
  if (!engine) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  // The levels do not run in id order: ID_VIEW3D_MESH_HIGH gives 2, the id after it 0 and other
  // ids 1. The check mark uses the same mapping, so a change to it reaches both.
  const unsigned char level = MeshLevel(id);
  // Each node is set under its own guard, so one that the engine refuses does not stop the rest.
  for (const PanNodeRef& node : nodes)
    IgnoreDOLVError([&] { engine->SetMeshResolution(&level, PAN_EntityRef(uint32_t(node.id), nullptr)); });
}

void CNyxXView::OnUpdateRemove3D(CCmdUI* ui) { ui->Enable(GetSelectedNodeCount() > 0); }

void CNyxXView::OnRemove3D() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateRemove3D)) return;
  if (AfxMessageBox(CTranslationUtils::sTranslate("IDS_MSG_DELETE", "Delete?"), MB_YESNO | MB_ICONQUESTION) != IDYES)
    return;
  // Collected after the confirmation, so the nodes removed are those selected once the question
  // has been answered.
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  RemoveModelNodes(Engine(), nodes);
  // The engine's selection went with the nodes.
  if (m_p3DSelector) IgnoreDOLVError([&] { m_p3DSelector->ReloadSelection(); });
  // The tree is rebuilt last, when the nodes are gone and the selector has reloaded its selection.
  RefreshModelTree(TRUE, FALSE, FALSE, 1, 0, FALSE);
}

void CNyxXView::OnColourChange3D() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdate3DInput))
    ChangeSelectionColour(Engine(), m_p3DSelector.get(), GetSafeHwnd() ? this : nullptr);
}

// ---- PMI ----------------------------------------------------------------------------------------------

void CNyxXView::OnAlignToPmi() {
  std::vector<PanNodeRef> nodes;
  // Alignment needs one placement, so the first selected node is used and further ones are
  // ignored. With nothing selected the camera stays where it is.
  if (!Engine() || !m_p3DSelector || GetSelectedNodes(nodes, FALSE) == 0 || nodes.empty()) return;
  AlignCameraToPlacement(Engine(), uint32_t(nodes.front().id));
}

void CNyxXView::OnGoToPmi() {
  std::vector<PanNodeRef> nodes;
  if (!Engine() || !m_p3DSelector || GetSelectedNodes(nodes, FALSE) == 0 || nodes.empty()) return;
  // The zoom depends on the alignment: if the camera could not be aligned, the view is left
  // without zooming.
  if (AlignCameraToPlacement(Engine(), uint32_t(nodes.front().id))) ZoomSelected3D();
}

// The tree pointer is tested before its flag is read, so a view that has no model tree yet just
// greys the item.
void CNyxXView::OnUpdatePmiFilter(CCmdUI* ui) { ui->Enable(Is3DInput() && m_pModelTree && m_pModelTree->m_bHasPmiOrWire); }

void CNyxXView::OnPmiFilter() {
  if (QueryCommandEnabled(&CNyxXView::OnUpdatePmiFilter)) ShowPMIVisibilityDlg();
}

void CNyxXView::OnUpdateFollowHyperlink3D(CCmdUI* ui) {
  // A link list is built for each update of the item, so the answer follows the current state and
  // nothing is cached between calls.
  ui->Enable(Is3D() && Engine() && CHyperlinkList(GetSafeHwnd() ? this : nullptr, this).HasLinks());
}

void CNyxXView::OnFollowHyperlink3D() {
  if (!Engine() || !QueryCommandEnabled(&CNyxXView::OnUpdateFollowHyperlink3D)) return;
  CHyperlinkList links(GetSafeHwnd() ? this : nullptr, this);
  std::vector<std::string> targets;
  // Two functions share this name: the list's own collects the targets and can report that there
  // is nothing to follow, and the view's, called below, opens them one by one.
  if (!links.FollowLink(targets)) return;
  for (const std::string& target : targets) FollowLink(target, FALSE);
}

// ---- the modeless 3D tool windows --------------------------------------------------------------------

void CNyxXView::OnUpdateViewToolsDlg(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  ui->SetCheck(CNyxXView::IsToolShown(m_p3DViewToolsDlg) ? 1 : 0);
}

void CNyxXView::OnViewToolsDlg() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateViewToolsDlg)) return;
  CloseToolDialogs(kViewToolsGroups);
  if (Create3DViewToolsDlg()) Show3DViewToolsDlg(SW_SHOW);
}

void CNyxXView::OnUpdateManipulatorTransform(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  ui->SetCheck(HasManipulation() ? 1 : 0);
}

void CNyxXView::OnManipulatorTransform() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateManipulatorTransform)) return;
  if (!Engine() || !m_pManipulatorMngr) return;
  // The command is a toggle, and leaving the mode returns before any other tool window is closed.
  if (m_pManipulatorMngr->m_bActive) {
    // Pressed again: the manipulators go, no tool window closes.
    EndManipulateMode();
    return;
  }
  CloseToolDialogs(kManipulatorGroups);
  // Set before the selection is looked at, so the mode is on even when nothing visible is
  // selected. FollowSelectionWithManipulator needs this flag, and can then add the manipulator
  // once a visible selection is made.
  m_pManipulatorMngr->m_bActive = TRUE;
  if (!HasVisibleSelection()) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  m_pManipulatorMngr->AddManipulator(nodes);
  StartSelectionManipulator(nodes);
}

// The item shows no check mark; it is greyed for as long as a re-centre dialog exists.
void CNyxXView::OnUpdateReCenterTo(CCmdUI* ui) { ui->Enable(Is3D() && !GetReCenterDlg()); }

void CNyxXView::OnReCenterTo() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateReCenterTo)) return;
  CloseToolDialogs(kReCenterGroups);
  if (Create3DReCenterDlg()) Show3DReCenterDlg(SW_SHOW);
}

void CNyxXView::OnUpdateCoordSystems(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  ui->SetCheck(CNyxXView::IsToolShown(m_pUserCoordSysDlg) ? 1 : 0);
}

void CNyxXView::OnCoordSystems() {
  // A dialog already on screen makes the command do nothing, so the other tools are not closed for
  // it.
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateCoordSystems) || CNyxXView::IsToolShown(m_pUserCoordSysDlg)) return;
  CloseToolDialogs(kCoordSystemGroups);
  if (CreateUserCoordinateSysDlg()) ShowUserCoordinateSysDlg(SW_SHOW);
}

void CNyxXView::OnUpdatePartAlign(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  ui->SetCheck(CNyxXView::IsToolShown(m_pPartAlignDlg) ? 1 : 0);
}

void CNyxXView::OnPartAlign() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdatePartAlign) || CNyxXView::IsToolShown(m_pPartAlignDlg)) return;
  // The other windows close before the bar is created. From then on the bar's existence also
  // disables the reset commands, through OnUpdate3DResetTransform.
  CloseToolDialogs(kPartAlignGroups);
  // The bar moves parts itself: no manipulator stays on them.
  EndManipulateMode();
  if (CreatePartAlignDlg()) ShowPartAlignDlg(SW_SHOW);
}

void CNyxXView::OnUpdateClearance(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  ui->SetCheck(CNyxXView::IsToolShown(m_p3DClearanceDlg) ? 1 : 0);
}

void CNyxXView::OnClearance() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateClearance) || CNyxXView::IsToolShown(m_p3DClearanceDlg)) return;
  CloseToolDialogs(kClearanceGroups);
  if (Create3DClearanceDlg()) Show3DClearanceDlg(SW_SHOW);
}

void CNyxXView::OnUpdateBom3D(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  ui->SetCheck(CNyxXView::IsToolShown(m_p3DBomDlg) ? 1 : 0);
}

void CNyxXView::OnBom3D() {
  // The BOM dialog opens beside whatever is shown: this command closes no other tool.
  if (QueryCommandEnabled(&CNyxXView::OnUpdateBom3D) && Create3DBomDlg()) Show3DBomDlg(SW_SHOW);
}

void CNyxXView::OnExplode() {
  // The test is for a 3D model only, while most of the other tool windows here ask for Is3DInput.
  if (!QueryCommandEnabled(&CNyxXView::OnUpdate3DModel)) return;
  CloseToolDialogs(kExplodeGroups);
  if (Create3DExplodeDlg()) Show3DExplodeDlg(SW_SHOW);
}

void CNyxXView::OnUpdateSearch3D(CCmdUI* ui) {
  ui->Enable(Is3DInput());
  // Tests for a window rather than a visible one, so a hidden search sheet still counts as open.
  // OnSearch3D uses the same test.
  ui->SetCheck(m_p3DSearchSheet && m_p3DSearchSheet->GetSafeHwnd() ? 1 : 0);
}

void CNyxXView::OnSearch3D() {
  // As the main view: an open sheet stays as it is.
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateSearch3D) || (m_p3DSearchSheet && m_p3DSearchSheet->GetSafeHwnd()))
    return;
  CloseToolDialogs(kAllButSearchGroups);
  if (Create3DSearchSheet()) Show3DSearchSheet(SW_SHOW);
}

// ---- sections and transforms --------------------------------------------------------------------------

int CNyxXView::SectionPlanes(int code) {
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  // Only a change reads the face setting: the queries run on every idle pass.
  const bool change = code < 6 || code > 9;
  const bool shaded =
      change && GetPrivateProfileIntA("Options", "SHADEDSECTIONFACE", 0, SorvanoXApp().ProfileName()) != 0;
  // Remains -1 when the engine throws, and the update handlers take that as "not available" and
  // disable their items.
  int answer = -1;
  try {
    // The node list is moved into the call and must not be used after it.
    answer = SectionPlaneCommand(Engine(), std::move(nodes), code, shaded);
  } catch (CDOLVException*) {
    // A change the engine refused ends there.
  }
  return answer;
}

// Code 6 is a query, so asking here changes nothing.
void CNyxXView::OnUpdateClearSection(CCmdUI* ui) { ui->Enable(SectionPlanes(6) != -1 && IsUserInputEnabled()); }

void CNyxXView::OnClearSection() {
  if (!QueryCommandEnabled(&CNyxXView::OnUpdateClearSection)) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  ClearSectionPlanes(Engine(), std::move(nodes));
}

void CNyxXView::ResetTransforms(BOOL all) {
  CDOLVControl* engine = Engine();
  if (!engine) return;
  std::vector<PanNodeRef> nodes;
  GetSelectedNodes(nodes, FALSE);
  // The zoom is passed in as a callback, so ResetNodeTransforms decides if and when it runs. The
  // flag chooses between the selected nodes and all of them.
  ResetNodeTransforms(engine, m_pModelTree.get(), std::move(nodes), all != FALSE, [this] { ZoomTo(3, 1); });
  // Comes after the reset, so that the open transform tools refresh from the new positions.
  RefreshTransformTools(TRUE, TRUE);
}

// ---- the pick menu --------------------------------------------------------

int CNyxXView::ShowModelContextMenu(POINT point, int kind, int node) {
  // Kind 0 opens submenu 1 and kind 1 submenu 2, the ancestor menu. Other kinds, a missing frame
  // and a missing menu all return 0 with nothing shown.
  if (kind != 0 && kind != 1) return 0;
  auto* frame = dynamic_cast<CMainFrame*>(GetParentFrame());
  CDOLVControl* engine = Engine();
  if (!frame || !frame->ModelMenus().GetSafeHmenu()) return 0;
  CMenu* popup = frame->ModelMenus().GetSubMenu(kind == 0 ? 1 : 2);
  if (!popup) return 0;
  if (kind == 1) {
    std::vector<PanNodeRef> chain;
    // A measurement sheet is enough by its existence, whereas the clearance dialog counts only
    // while user input is enabled.
    const bool toolsPick = Get3DMeasureSheet() || (m_p3DClearanceDlg && IsUserInputEnabled());
    // If the pick finds no body under the point, no menu opens, so an ancestor menu is not shown
    // without a fresh chain.
    if (!engine || !PickBodyAncestors(engine, EngineWindow(), point, toolsPick, chain)) return 0;
    // The rows take ids from kAncestorFirst up to kAncestorLast, and On3DAncestorLevel turns the
    // chosen id back into a level. The first row gives level 1.
    FillAncestorMenu(popup->GetSafeHmenu(), chain, node, kAncestorFirst, kAncestorLast, this);
  }
  // The menu opens at the cursor; the point passed in serves only for the pick.
  POINT at{};
  ::GetCursorPos(&at);
  // The chosen command is sent to the engine's parent window, or to this view when there is no
  // engine window.
  CWnd* target = engine && engine->GetSafeHwnd() ? engine->GetParent() : this;
  // Without TPM_RETURNCMD the result tells whether the menu was shown, not which item was chosen.
  return popup->TrackPopupMenu(TPM_LEFTBUTTON, at.x, at.y, target);
}
