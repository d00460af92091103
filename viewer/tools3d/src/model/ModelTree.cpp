// The model tab of a 3D view's tree panel kept in step with the engine's
// model: the rows and their icons, check marks and state columns, the
// selection both ways, showing and hiding with sub-nodes, resets of section
// planes, transforms and translucency, and the identical-part selection.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>
#include <DOLVException.h>
#include <EntityAccess.h>
#include <EntityDefinition.h>
#include <afxcoll.h>
#include <nyxtree.h>
#include <solidlib/pantreeinfo.h>
#include <uilang.h>
#include <viewcore/entitytypes.h>

#include "3DLogic.h"
#include "ModelTools3D.h"
#include "SectionDlgBar.h"
#include "Tool3DDialogs.h"

namespace {

// Keeps the panel's rows matched to the engine's model. A refresh reads the engine's tree and
// fills the rows depth first with consecutive numbers, then brings state columns and selection up
// to date. The panel works with row numbers and the engine with node ids, so most steps translate
// between them. Selection travels both ways, through the panel's current and previous lists and a
// row list kept here; tree sync is suspended around many of the engine's highlight calls.
std::string Pmi(const char* suffix) { return std::string(DOLV3D_ENTITY_TYPE_PMI_PREFIX) + suffix; }

// Broader than comparing with a full name: a PMI type with an unknown suffix passes too and later
// gets kind code 1.
bool IsPmiType(const std::string& type) { return type.find(DOLV3D_ENTITY_TYPE_PMI_PREFIX) != std::string::npos; }

// The rows of a panel list as numbers.
std::vector<int> Rows(const CStringList* list) {
  // The list stores rows as decimal text. The result is a snapshot, so callers can change the
  // panel's list while they loop over it.
  std::vector<int> rows;
  if (!list) return rows;
  for (POSITION p = list->GetHeadPosition(); p;) rows.push_back(std::atoi(list->GetNext(p)));
  return rows;
}

CString RowText(int row) {
  CString text;
  text.Format("%d", row);
  return text;
}

// Every node below a node at any depth (node 0: the whole model).
std::vector<uint32_t> AllBelow(CDOLVControl* control, uint32_t node) { return ListChildNodeIds(control, node, true); }

std::vector<uint32_t> DirectChildren(CDOLVControl* control, uint32_t node) {
  return ListChildNodeIds(control, node, false);
}

// The planes a node has (none: 0); the list is freed.
int PlaneCount(CDOLVControl* control, uint32_t node) {
  DOLV_DisplayItemsRequest request{node, 0, 0, nullptr, 0, 0, nullptr};
  control->GetDisplayItems(request);
  if (request.hItems) GlobalFree(request.hItems);
  if (request.hEntities) GlobalFree(request.hEntities);
  return request.nItems;
}

void RemovePlanes(CDOLVControl* control, uint32_t node) {
  // An item that is zero except for its node id is what takes the planes off that node.
  PAN_CtlDisplayItem empty{};
  empty.nID = node;
  control->SetDisplayItem(empty);
}

PAN_EntityRef Ref(uint32_t node) { return PAN_EntityRef(node, nullptr); }

// A tool window of the view that is up.
bool IsOpen(CWnd* window) { return window && window->GetSafeHwnd() && window->IsWindowVisible(); }

// An open transparency dialog reads the model's values again.
void RefreshTransparencyDlg(IPanConvertView* view) {
  C3DViewTranpDlg* dialog = view->GetTransparencyDlg();
  if (IsOpen(dialog)) dialog->RefreshFromModel();
}

}  // namespace

int PmiKindCodeOfType(const std::string& type) {
  static const struct {
    const char* suffix;
    int kind;
  } kKinds[] = {{"DATUMFEATURESYMBOL", 2}, {"DATUMTARGET", 3}, {"DIMENSION", 4},   {"FEATURECONTROLFRAME", 5},
                {"GROUP", 6},              {"LINEWELD", 7},    {"LOCATOR", 8},     {"NOTE", 9},
                {"REFERENCEGEOMETRY", 10}, {"SPOTWELD", 11},   {"SURFACEFINISH", 12}, {"CAPTURE", 13},
                {"VIEW", 14},              {"REFERENCE", 15}};
  if (type == DOLV3D_ENTITY_TYPE_WIRE) return 16;
  for (const auto& k : kKinds)
    if (type == Pmi(k.suffix)) return k.kind;
  // Code 1 collects all that is not in the table, COORDINATESYSTEM included. Results therefore run
  // from 1 to 16.
  return 1;
}

int PmiIconCodeOfType(const std::string& type) {
  // Indexed by the kind code, so a new code needs an entry here as well. DIMENSION has code 4 and
  // gives icon 3; a wire has code 16 and gives icon 13.
  static const int kIcons[17] = {0, 0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 14, 15, 16, 13};
  return kIcons[PmiKindCodeOfType(type)];
}

C3DModelTree::C3DModelTree(IPanConvertView* view) : m_pSelectedRows(new CStringList(10)), m_pView(view) {}

// The row list is owned here; the view is not.
C3DModelTree::~C3DModelTree() { delete m_pSelectedRows; }

std::string C3DModelTree::NameOf(CPanTreeInfo* node) const {
  if (!node) return {};
  if (m_pView) {
    // The view's name for the node comes first, then the node's own name, then the display name of
    // its type, so an unnamed node still gets a label.
    std::string name = m_pView->GetNodeName(int(node->GetID()));
    if (!name.empty()) return name;
  }
  if (node->HasName() && !node->GetName().empty()) return node->GetName();
  return Get3DEntityTypeName(node->GetType());
}

bool C3DModelTree::Listed(int kind) const {
  if (!m_pFilter) return true;
  auto it = m_pFilter->find(kind);
  // A kind missing from the filter is listed; it takes an explicit false to hide one.
  return it == m_pFilter->end() || it->second;
}

void C3DModelTree::Rebuild(BOOL resync, const PmiFilter* filter, const PmiVisibility* visibility) {
  // Forgetting the page makes Refresh see a page change and build all rows anew, as long as the
  // engine's page is not 0.
  m_nPage = 0;
  try {
    Refresh(resync, filter, visibility);
  } catch (CDOLVException* e) {
    LogDOLVError(e);
  }
}

void C3DModelTree::Refresh(BOOL resync, const PmiFilter* filter, const PmiVisibility* visibility) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd() || !m_pPanel) return;
  int page = (int)control->GetPage();
  // On an unchanged page the rows stay as they are, and filter and visibility are not looked at;
  // the state columns and the selection are all that is refreshed.
  bool rebuild = page != m_nPage;
  if (rebuild) m_nPage = page;
  // Drawing and extent calculation are held back while rows are added one by one. Any exit after
  // this point has to undo both, as the empty-model return does.
  m_pPanel->SetRedrawFlag(TREE_MODELS, 0);
  m_pPanel->SetDeferRecalcHorizontalExtent(1);
  if (rebuild) {
    CWinApp* app = AfxGetApp();
    m_nExpandLevel = app ? (int)app->GetProfileInt("Options", "EXPANDTREELEVEL", 3) : 3;
    m_pPanel->ClearRowData();
    m_pPanel->DeleteItem(TREE_MODELS, 0);
    CPanTreeInfo tree;
    control->GetModelTree(&tree, 0);
    CPanTreeInfo* root = tree.GetSize() > 0 ? tree.GetAt(0) : nullptr;
    if (!root) {
      // Nothing to list: the panel draws again all the same.
      m_pPanel->SetDeferRecalcHorizontalExtent(0);
      m_pPanel->SetRedrawFlag(TREE_MODELS, 1);
      return;
    }
    // The caller's maps are borrowed for the fill and dropped right after it, so no pointer to
    // them is kept. With the filter null, Listed accepts every kind.
    m_pFilter = filter;
    m_pVisibility = visibility;
    AddNodeRow(0, 0, root);
    m_pPanel->SetItemBitmap(TREE_MODELS, 0, GetNodeIcon((int)root->GetID(), 4));
    // Must come before the fill, which can raise these flags but does not lower them.
    m_bHasPmi = m_bHasPmiOrWire = FALSE;
    // The root holds row 0 at level 0, so its children start at row 1 and depth 1. The nodes
    // belong to the local tree above and must not be kept beyond this block.
    FillTreeLevel(root, 1, 1);
    m_pFilter = nullptr;
    m_pVisibility = nullptr;
  }
  if (resync) {
    SyncNodeStates(nullptr, 0, 0);
    // The translucency, transform and section columns are refreshed in the plain 3D mode alone; a
    // comparison tree gets just its check marks.
    if (m_pPanel->GetTreeMode() == TREEMODE_3D) {
      SyncNodeStates(nullptr, 3, -1);
      SyncNodeStates(nullptr, 2, -1);
      SyncNodeStates(nullptr, 1, -1);
    }
  }
  m_pView->SyncTreeSelection();
  m_pPanel->SetDeferRecalcHorizontalExtent(0);
  m_pPanel->SetRedrawFlag(TREE_MODELS, 1);
  m_pPanel->RunDeferredUpdate();
}

void C3DModelTree::AddNodeRow(int row, int level, CPanTreeInfo* node, const int* visible) {
  CDOLVControl* control = m_pView->GetViewControl();
  if (!control || !node) return;
  int id = (int)node->GetID();
  std::string name = NameOf(node);
  // A given value wins over the engine's. FillTreeLevel needs this because it sets the new
  // visibility after the row is added, when the engine would still report the old one.
  int shown = visible ? *visible : control->GetVisible(Ref(uint32_t(id)), 6) ? 1 : 0;
  if (m_pPanel->GetTreeMode() == TREEMODE_3D_COMPARE) {
    // States outside 1 to 4 are shown as 0.
    int state = node->GetCompareState();
    m_pPanel->Add3DComItem(TREE_MODELS, name.c_str(), row, level, 0, id, shown,
                           Nyx_ComTreeNodeState(state >= 1 && state <= 4 ? state : 0));
  } else {
    m_pPanel->AddItem(TREE_MODELS, name.c_str(), row, level, 0, id, nullptr, shown,
                      control->GetTranslucency(Ref(uint32_t(id)), 6));
  }
}

void C3DModelTree::AddPmiRow(int row, int level, CPanTreeInfo* node, int visible) {
  CDOLVControl* control = m_pView->GetViewControl();
  if (!control || !node) return;
  int id = (int)node->GetID();
  std::string name = NameOf(node);
  ULONG icon = (ULONG)PmiIconCodeOfType(node->GetType());
  if (m_pPanel->GetTreeMode() == TREEMODE_3D_COMPARE) {
    int state = node->GetCompareState();
    m_pPanel->AddComPMIItem(TREE_MODELS, name.c_str(), row, level, 0, id, icon, visible,
                            Nyx_ComTreeNodeState(state >= 1 && state <= 4 ? state : 0));
  } else {
    // Translucency and the mark for a missing reference are passed in this mode alone; comparison
    // rows carry the compare state instead.
    m_pPanel->AddPMIItem(TREE_MODELS, name.c_str(), row, level, 0, id, icon, visible,
                         control->GetTranslucency(Ref(uint32_t(id)), 6), HasMissingXref(id) != 0);
  }
}

bool C3DModelTree::AnyPmiKindListed(CPanTreeInfo* group) const {
  // A group is worth a row if something in it is. One child that is neither PMI nor wire settles
  // it, an inner group is searched in turn, and an empty group gives false.
  for (int i = 0; group && i < group->GetSize(); ++i) {
    CPanTreeInfo* child = group->GetAt(i);
    if (!child) continue;
    const std::string& type = child->GetType();
    bool pmiOrWire = IsPmiType(type) || type == DOLV3D_ENTITY_TYPE_WIRE;
    if (!pmiOrWire) return true;
    if (type == Pmi("GROUP")) {
      if (AnyPmiKindListed(child)) return true;
      continue;
    }
    if (Listed(PmiKindCodeOfType(type))) return true;
  }
  return false;
}

// Returns the first row after all it has added, so the caller can go on with the next sibling. An
// assembly placed at row 1 with two childless nodes fills rows 2 and 3 and hands back 4. The
// parent's own row is expected at firstRow - 1.
int C3DModelTree::FillTreeLevel(CPanTreeInfo* parent, int firstRow, int depth) {
  CDOLVControl* control = m_pView->GetViewControl();
  int row = firstRow;
  for (int i = 0; parent && i < parent->GetSize(); ++i) {
    CPanTreeInfo* node = parent->GetAt(i);
    // A null child takes no row number, so the numbering stays without gaps.
    if (!node) continue;
    const std::string& type = node->GetType();
    int id = (int)node->GetID();
    if (type == DOLV3D_ENTITY_TYPE_PAGE) {
      // Pages get a row but their children are not walked; the same holds for types that match no
      // branch.
      AddNodeRow(row++, depth, node);
    } else if (type == DOLV3D_ENTITY_TYPE_ASSEMBLY) {
      int at = row++;
      AddNodeRow(at, depth, node);
      if (node->GetSize() == 0) {
        m_pPanel->SetItemBitmap(TREE_MODELS, at, GetNodeIcon(id, 2));
      } else {
        // An assembly shown under the name "PMI" gets its own icon, provided it has children.
        m_pPanel->SetItemBitmap(TREE_MODELS, at, GetNodeIcon(id, NameOf(node) == "PMI" ? 5 : 2));
        row = FillTreeLevel(node, row, depth + 1);
      }
    } else if (type == DOLV3D_ENTITY_TYPE_PART) {
      int at = row++;
      AddNodeRow(at, depth, node);
      m_pPanel->SetItemBitmap(TREE_MODELS, at, GetNodeIcon(id, 3));
      if (node->GetSize() > 0) row = FillTreeLevel(node, row, depth + 1);
    } else if (IsPmiType(type) || type == DOLV3D_ENTITY_TYPE_WIRE) {
      bool wire = type == DOLV3D_ENTITY_TYPE_WIRE, group = type == Pmi("GROUP");
      // Wires and groups do not count as PMI here. Both flags are set before the filter is
      // applied, so they tell what the model holds, not what is listed.
      if (!wire && !group) m_bHasPmi = TRUE;
      m_bHasPmiOrWire = TRUE;
      bool listed = group ? AnyPmiKindListed(node) : Listed(PmiKindCodeOfType(type));
      int mode = -1;
      // The visibility map can force a kind to hidden (0) or shown (1); 2 takes the engine's
      // answer to a different visibility query. Those three results are written back to the
      // engine. With any other mode, or no entry for the kind, the current state is shown and left
      // alone.
      if (m_pVisibility) {
        auto it = m_pVisibility->find(PmiKindCodeOfType(type));
        if (it != m_pVisibility->end()) mode = it->second;
      }
      bool applied = mode == 0 || mode == 1 || mode == 2;
      int visible = mode == 0   ? 0
                    : mode == 1 ? 1
                    : mode == 2 ? (control->GetVisible(Ref(uint32_t(id)), 5) ? 1 : 0)
                                : (control->GetVisible(Ref(uint32_t(id)), 6) ? 1 : 0);
      if (listed) {
        if (wire) AddNodeRow(row++, depth, node, applied ? &visible : nullptr);
        else AddPmiRow(row++, depth, node, visible);
      } else {
        // A node without a row could not show its selection in the tree, so its highlight is taken
        // off.
        control->HighlightNode(0, uint32_t(id));
      }
      // Done for unlisted nodes too, so visibility does not depend on the filter.
      if (applied) control->SetVisible(visible != 0, Ref(uint32_t(id)));
      // Children are walked even when the node itself was filtered out, since their own visibility
      // and highlight still have to be handled.
      if (node->GetSize() > 0) row = FillTreeLevel(node, row, depth + 1);
    } else if (type == DOLV3D_ENTITY_TYPE_BODY) {
      int at = row++;
      AddNodeRow(at, depth, node);
      m_pPanel->SetItemBitmap(TREE_MODELS, at, GetNodeIcon(id, 6));
      if (node->GetSize() > 0) row = FillTreeLevel(node, row, depth + 1);
    } else {
      AddNodeRow(row++, depth, node);
    }
  }
  bool partWithChildren = parent && parent->GetType() == DOLV3D_ENTITY_TYPE_PART && parent->GetSize() > 0;
  // Collapsing waits until the level is filled. With an expand level of 3, parents whose children
  // sit at depth 4 or deeper are closed, and a part with children is closed at any depth.
  if (m_nExpandLevel < depth || partWithChildren) m_pPanel->TreeCollapse(TREE_MODELS, firstRow - 1, 0);
  return row;
}

void C3DModelTree::SyncSelection() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd() || m_pPanel->IsTreeDestroyed()) return;
  for (int row : Rows(m_pPanel->Get_CurIdList())) {
    m_pPanel->RemovefromCurList(row);
    m_pPanel->RemovefromPreList(row, 0);
  }
  m_pSelectedRows->RemoveAll();
  for (int i = 0, n = m_pPanel->GetNumItems(TREE_MODELS); i < n; ++i) m_pPanel->HightLightItem(i, false);
  // The panel is cleared before this test, so an empty engine selection leaves an empty tree
  // selection.
  if (control->GetNumSels() == 0) return;
  std::vector<uint32_t> ids = control->GetSelectedIds();
  m_pPanel->RemoveAllFromPrev();
  for (uint32_t id : ids) {
    int row = m_pPanel->GetIndex_fromItemID(int(id), TREE_MODELS);
    // A selected node may have no row, for instance when the filter left it out; it stays selected
    // in the engine.
    if (row < 0) continue;
    m_pPanel->AddtoPreList(row, 0);
    m_pPanel->AddToCurList(row);
    m_pSelectedRows->AddTail(RowText(row));
    m_pPanel->HightLightItem(row, true);
    m_pPanel->MakeRowVisible(TREE_MODELS, row);
  }
}

void C3DModelTree::ApplyTreeSelection() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return;
  m_pView->SuspendTreeSync(TRUE);
  m_pView->SetToolRefresh(FALSE);
  // The previous list names the rows to take off in the engine, the current list those to put on.
  // A row in both is switched off and on again, which leaves it selected.
  for (int row : Rows(m_pPanel->Get_PrevIdList()))
    control->HighlightNode(0, uint32_t(m_pPanel->GetItem_ID(row, TREE_MODELS)));
  m_pView->SetToolRefresh(TRUE);
  for (int i = 0, n = m_pPanel->GetNumItems(TREE_MODELS); i < n; ++i) m_pPanel->HightLightItem(i, false);
  m_pPanel->Get_PrevIdList()->RemoveAll();
  m_pSelectedRows->RemoveAll();
  std::vector<int> current = Rows(m_pPanel->Get_CurIdList());
  if (!current.empty()) {
    for (int row : current) {
      control->HighlightNode(1, uint32_t(m_pPanel->GetItem_ID(row, TREE_MODELS)));
      m_pPanel->AddtoPreList(row, 0);
      m_pPanel->HightLightItem(row, true);
      m_pSelectedRows->AddTail(RowText(row));
    }
  } else {
    // With nothing left to highlight, the view is told of the change directly.
    m_pView->OnSelectionChanged3D();
  }
  m_pView->SuspendTreeSync(FALSE);
  // Reads the selection back, so that the panel ends up showing what the engine really holds.
  SyncSelection();
}

void C3DModelTree::ToggleTreeItemSelection() {
  if (!m_pPanel || !m_pView) return;
  m_pView->SetToolRefresh(TRUE);
  for (int i = 0, n = m_pPanel->GetNumItems(TREE_MODELS); i < n; ++i) m_pPanel->HightLightItem(i, false);
  // The high bit tells whether the key is down at this moment.
  bool ctrl = (GetAsyncKeyState(VK_CONTROL) & 0x8000) != 0;
  int clicked = m_pPanel->GetSelectedItem(TREE_MODELS);
  std::vector<int> previous = Rows(m_pPanel->Get_PrevIdList());
  // The clicked row leads and the earlier rows follow. With 4 and 7 selected, a click on 7 gives 7
  // and 4; with Ctrl held it gives just 4. Other rows stay selected whether or not Ctrl is down.
  std::vector<int> current{clicked};
  for (int row : previous) {
    if (row == clicked) {
      if (ctrl) current.erase(std::remove(current.begin(), current.end(), clicked), current.end());
      continue;
    }
    current.push_back(row);
  }
  CStringList* cur = m_pPanel->Get_CurIdList();
  cur->RemoveAll();
  for (int row : current) cur->AddTail(RowText(row));
  // Both panel lists end up equal. The engine's highlights and the row list kept here are not
  // touched by this method.
  m_pPanel->Get_PrevIdList()->RemoveAll();
  for (int row : current) {
    m_pPanel->AddtoPreList(row, 0);
    m_pPanel->HightLightItem(row, true);
  }
  m_pView->OnSelectionChanged3D();
}

// Takes the highlights away but keeps m_pSelectedRows, from which RestoreSelection can bring them
// back. Tree sync is still suspended on return, and RestoreSelection is what lifts it.
void C3DModelTree::ClearSelection() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return;
  m_pView->SetToolRefresh(FALSE);
  m_pView->SuspendTreeSync(TRUE);
  for (int row : Rows(m_pSelectedRows)) {
    control->HighlightNode(0, uint32_t(m_pPanel->GetItem_ID(row, TREE_MODELS)));
    m_pPanel->HightLightItem(row, false);
  }
  m_pPanel->Get_CurIdList()->RemoveAll();
  m_pPanel->Get_PrevIdList()->RemoveAll();
  m_pView->SetToolRefresh(TRUE);
}

void C3DModelTree::RestoreSelection() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return;
  m_pView->SetToolRefresh(FALSE);
  m_pPanel->Get_CurIdList()->RemoveAll();
  for (int i = 0, n = m_pPanel->GetNumItems(TREE_MODELS); i < n; ++i) m_pPanel->HightLightItem(i, false);
  // A COLORREF holds blue in its high byte, so this is pure blue, not red.
  m_pPanel->SetTreeHighlightColor(TREE_MODELS, 0xFF0000);
  m_pView->SuspendTreeSync(TRUE);
  // These are row numbers, not node ids, so they fit just as long as the rows have not been
  // rebuilt since they were stored.
  for (int row : Rows(m_pSelectedRows)) {
    m_pPanel->AddToCurList(row);
    control->HighlightNode(1, uint32_t(m_pPanel->GetItem_ID(row, TREE_MODELS)));
    m_pPanel->HightLightItem(row, true);
  }
  m_pView->SuspendTreeSync(FALSE);
  m_pView->SetToolRefresh(TRUE);
}

void C3DModelTree::SelectNodeItem(int itemId, bool select) {
  if (!m_pPanel) return;
  int row = m_pPanel->GetIndex_fromItemID(itemId, TREE_MODELS);
  if (row < 0) return;
  m_pPanel->HightLightItem(row, select);
  // The previous list follows the highlight, while the current list stays as it is.
  if (select) m_pPanel->AddtoPreList(row, 0);
  else m_pPanel->RemovefromPreList(row, 0);
}

int C3DModelTree::SetHighlightColor(COLORREF colour) {
  return m_pPanel ? m_pPanel->SetTreeHighlightColor(TREE_MODELS, colour) : 0;
}

void C3DModelTree::DeselectAll() {
  if (!m_pPanel) return;
  for (int i = 0, n = m_pPanel->GetNumItems(TREE_MODELS); i < n; ++i) m_pPanel->HightLightItem(i, false);
  m_pPanel->Get_CurIdList()->RemoveAll();
  m_pPanel->Get_PrevIdList()->RemoveAll();
}

void C3DModelTree::EnableTreeInput(BOOL enable) {
  if (!m_pPanel) return;
  m_pPanel->EnableMouseKeyboardButtonInput(enable);
  m_pView->SuspendTreeSync(TRUE);
}

void C3DModelTree::ShowNode(bool show, int row) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return;
  // The list is read again at each call, so changes the panel makes during the loop below are
  // seen.
  auto inCurrent = [&](int r) {
    std::vector<int> cur = Rows(m_pPanel->Get_CurIdList());
    return std::find(cur.begin(), cur.end(), r) != cur.end();
  };
  uint32_t node = uint32_t(m_pPanel->GetItem_ID(row, TREE_MODELS));
  bool checked = m_pPanel->GetNodeState(row, 0) != 0;
  m_pView->SuspendTreeSync(TRUE);
  // The highlight comes off first and returns only if the row was checked, is being shown and is
  // in the current selection.
  control->HighlightNode(0, node);
  if (checked && show && inCurrent(row)) control->HighlightNode(1, node);
  else if (!checked && !show) m_pPanel->HightLightItem(row, false);
  control->SetVisible(show, Ref(node));
  // Every sub-node takes the new visibility, including those without a row; check mark and
  // highlight are handled where a row exists.
  for (uint32_t child : AllBelow(control, node)) {
    int childRow = m_pPanel->GetIndex_fromItemID(int(child), TREE_MODELS);
    if (childRow >= 0) {
      m_pPanel->ModifiedCheckBox_Bmp(show ? 1 : 0, childRow);
      control->HighlightNode(inCurrent(childRow) ? 1 : 0, child);
    }
    control->SetVisible(show, Ref(child));
  }
  // Switched off first, then all current rows are switched on, so this row ends up highlighted
  // exactly when it is in the current list.
  m_pPanel->HightLightItem(row, false);
  std::vector<int> current = Rows(m_pPanel->Get_CurIdList());
  for (int r : current) m_pPanel->HightLightItem(r, true);
  // What shows again may be cut by the section plane; with nothing
  // selected the transparency dialog speaks for the whole model.
  if (show) {
    CNyxSecDlgBar* bar = m_pView->GetSectionDlgBar();
    if (IsOpen(bar)) bar->OnSelectionChanged();
  }
  if (current.empty()) RefreshTransparencyDlg(m_pView);
  m_pView->SuspendTreeSync(FALSE);
}

// Climbs from a node's parent and clears section marks and planes until an ancestor still has a
// sectioned direct child. The node's own planes must be gone before the call, or the first parent
// would find them and the climb would stop at once.
void C3DModelTree::ClearSectionMarksUp(int node) {
  CDOLVControl* control = m_pView->GetViewControl();
  PanNodeRef parent{};
  GetParentNodeRef(control, {node, 0}, parent);
  std::vector<int32_t> seen;
  // Ids below 2 end the climb and are not cleared. The list of visited ids stops it if the parent
  // links ever lead in a circle.
  while (parent.id >= 2 && std::find(seen.begin(), seen.end(), parent.id) == seen.end()) {
    seen.push_back(parent.id);
    bool sectioned = false;
    for (uint32_t child : DirectChildren(control, uint32_t(parent.id)))
      if (PlaneCount(control, child) > 0) sectioned = true;
    // One child with planes keeps this ancestor's mark, and those above it are left alone too.
    if (sectioned) return;
    m_pPanel->UpdateSectionColumn(parent.id, 0);
    RemovePlanes(control, uint32_t(parent.id));
    PanNodeRef next{};
    GetParentNodeRef(control, parent, next);
    parent = next;
  }
}

// The kinds are those of SyncNodeStates: 1 section planes, 2 transform, 3 translucency. Any other
// kind changes nothing but still returns 1; 0 means there was no panel or live control.
int C3DModelTree::ResetNode(int node, int kind) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return 0;
  if (kind == 3) {
    std::vector<uint32_t> nodes{uint32_t(node)};
    for (uint32_t c : AllBelow(control, uint32_t(node))) nodes.push_back(c);
    for (uint32_t n : nodes) {
      // 1.0 is the reset value, written to panel and engine alike so that they agree without a new
      // sync.
      m_pPanel->UpdateTranspColumn(1.0, int(n));
      control->SetTranslucency(1.0, Ref(n));
    }
    RefreshTransparencyDlg(m_pView);
  } else if (kind == 2) {
    m_pPanel->UpdateTransformColumn(node, 0);
    // The transform is reset on this node alone, whereas translucency and planes are also reset on
    // all nodes below it.
    hmatrix identity;
    CPanTransform().ToHMatrix(identity);
    control->SetTransform(4, &identity, Ref(uint32_t(node)));
  } else if (kind == 1) {
    std::vector<uint32_t> nodes{uint32_t(node)};
    for (uint32_t c : AllBelow(control, uint32_t(node))) nodes.push_back(c);
    for (uint32_t n : nodes) {
      m_pPanel->UpdateSectionColumn(int(n), 0);
      RemovePlanes(control, n);
    }
    // Comes after the planes below are removed, since the climb counts what the engine still
    // holds.
    ClearSectionMarksUp(node);
  }
  return 1;
}

// Refreshes one state column, either for the given nodes or for the whole model. Kind 0 is the
// check mark, and the other kinds match ResetNode. An empty list is treated like a null one, so a
// caller with nothing selected refreshes everything.
int C3DModelTree::SyncNodeStates(const std::vector<PanNodeRef>* nodes, int kind, int value) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return 0;
  if (nodes && !nodes->empty()) {
    // Check marks can be refreshed for the whole model only, so kind 0 with a node list returns 0.
    if (kind < 1 || kind > 3) return 0;
    for (const PanNodeRef& n : *nodes) {
      uint32_t id = uint32_t(n.id);
      if (kind == 3) {
        double t = control->GetTranslucency(Ref(id), 6);
        m_pPanel->UpdateTranspColumn(t, int(id));
        // The node's own translucency is written to all rows below it without asking for theirs.
        for (uint32_t c : AllBelow(control, id)) m_pPanel->UpdateTranspColumn(t, int(c));
      } else if (kind == 2) {
        m_pPanel->UpdateTransformColumn(int(id), value);
      } else {
        UpdateSectionMark(int(id), -1);
        for (uint32_t c : AllBelow(control, id)) UpdateSectionMark(int(c), -1);
        // A value of 0 says that planes were removed, so ancestors may have lost the reason for
        // their mark.
        if (value == 0) ClearSectionMarksUp(int(id));
      }
    }
    return 1;
  }
  // The root's translucency is refreshed whichever kind was asked for, even one that ends in
  // returning 0.
  m_pPanel->UpdateTranspColumn(control->GetTranslucency(Ref(0), 6), 0);
  // Holds the nodes below the root but not the root, which is why the section and transform cases
  // handle node 0 separately.
  std::vector<uint32_t> all = AllBelow(control, 0);
  switch (kind) {
    case 0:
      // The value is not used here; check marks come from the engine in any case.
      for (uint32_t n : all) m_pPanel->UpdateShowHideColumn(int(n), control->GetVisible(Ref(n), 6) ? 1 : 0);
      return 1;
    case 1:
      for (uint32_t n : all) UpdateSectionMark(int(n), value);
      UpdateSectionMark(0, value);
      return 1;
    case 2:
      // -1 looks up each node's transform; any other value is written to all rows as it stands.
      for (uint32_t n : all) m_pPanel->UpdateTransformColumn(int(n), value == -1 ? HasUserTransform(int(n)) : value);
      m_pPanel->UpdateTransformColumn(0, value == -1 ? HasUserTransform(0) : value);
      return 1;
    case 3:
      // The value is a switch, not a level: 0 writes 1.0, 1 writes 0.0, and anything else reads
      // the engine's level for each node.
      for (uint32_t n : all)
        m_pPanel->UpdateTranspColumn(value == 0 ? 1.0 : value == 1 ? 0.0 : control->GetTranslucency(Ref(n), 6), int(n));
      return 1;
    default:
      return 0;
  }
}

int C3DModelTree::UpdateSectionMark(int node, int value) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return 0;
  // -1 counts the planes and sets the mark; its return value of 1 means done, not that planes
  // exist.
  if (value == -1) {
    m_pPanel->UpdateSectionColumn(node, PlaneCount(control, uint32_t(node)) > 0 ? 1 : 0);
    return 1;
  }
  // -2 is a pure query: it answers 1 or 0 and leaves the column alone. Other values are written
  // unchanged.
  if (value == -2) return PlaneCount(control, uint32_t(node)) > 0 ? 1 : 0;
  m_pPanel->UpdateSectionColumn(node, value);
  return 1;
}

int C3DModelTree::HasUserTransform(int node) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return 0;
  hmatrix m;
  // The matrix starts as identity, so if the engine leaves it alone the node counts as not
  // transformed.
  CPanTransform().ToHMatrix(m);
  control->GetTransform(4, &m, Ref(uint32_t(node)));
  CPanTransform t(m);
  const CPanTransform identity;
  // All 16 cells are compared with a tolerance of 1e-12, so tiny rounding differences do not mark
  // the node.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::abs(t.m[r][c] - identity.m[r][c]) > 1e-12) return 1;
  return 0;
}

int C3DModelTree::HasMissingXref(int node) {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!control || !control->GetSafeHwnd()) return 0;
  CEntityAccess* access = control->PeekEntityAccess();
  if (!access) access = control->GetEntityAccess();
  if (!access) return 0;
  IVecEntityPtr entity = access->GetEntityById(boost::any(Ref(uint32_t(node))));
  if (!entity) return 0;
  const CEntityDefinition* definition = access->LookupEntityDefinition(entity->GetTypeName());
  if (!definition) return 0;
  // The attribute's presence in the definition of the entity's type decides; its value is not
  // read.
  for (int i = 0; i < definition->GetAttributeCount(); ++i)
    if (definition->GetAttributeName(i) == "_NYX_MISSINGXREF") return 1;
  return 0;
}

// Icon 7 marks a missing reference and overrides whichever icon the caller proposed.
int C3DModelTree::GetNodeIcon(int node, int icon) { return HasMissingXref(node) ? 7 : icon; }

void C3DModelTree::FindIdenticalParts() {
  CDOLVControl* control = m_pView ? m_pView->GetViewControl() : nullptr;
  if (!m_pPanel || !control || !control->GetSafeHwnd()) return;
  std::vector<PanNodeRef> selected;
  m_pView->GetSelectedNodes(selected, FALSE);
  if (selected.size() != 1) return;
  std::vector<PanNodeRef> identical;
  FindIdenticalNodes(control, uint32_t(selected[0].id), identical);
  // More than one hit is needed, as exactly one node is selected here: a list of one brings up the
  // message, a list of two is highlighted.
  if (identical.size() <= selected.size()) {
    AfxMessageBox(CTranslationUtils::sTranslate("IDS_3DIDENTICALPARTNOTFOUND"), MB_OK);
    return;
  }
  m_pView->SuspendTreeSync(TRUE);
  m_pView->SetToolRefresh(FALSE);
  // The hits are added without clearing the selection first. Tree and view are updated once, after
  // the loop, instead of for each node.
  for (const PanNodeRef& n : identical) control->HighlightNode(1, uint32_t(n.id));
  m_pView->SuspendTreeSync(FALSE);
  m_pView->SetToolRefresh(TRUE);
  m_pView->SyncTreeSelection();
  m_pView->OnSelectionChanged3D();
}

void C3DModelTree::GetSelectedNodes(std::vector<PanNodeRef>& nodes) {
  if (!m_pPanel) return;
  // Nodes are appended to what the caller's vector already holds. They come from the panel's
  // current list, not from the engine's selection.
  for (int row : Rows(m_pPanel->Get_CurIdList())) nodes.push_back({m_pPanel->GetItem_ID(row, TREE_MODELS), 0});
}
