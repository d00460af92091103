// The model tab built from the engine's model tree, the identical-part
// selection, showing and hiding with sub-nodes, and the tree walks and
// identical-part search under it.
#include <algorithm>

#include <viewcore/entitytypes.h>
#include <uilang.h>

#include "Measure3D.h"
#include "Tool3DDialogs.h"
#include "SnapComposite3D.h"
#include "model3d_fixture.h"

namespace {

// The expected 16 rows are the model, Plate, Slab and Fasteners, plus three rows for each of the
// four bolts: 4 + 4 * 3 = 16.
TEST_F(Model3DTest, ModelTabListsTheTreeWithItsIcons) {
  // TRUE builds the tab whatever page it showed before; FALSE, used further down, builds it only
  // when the remembered page differs.
  tree->Refresh(TRUE);
  // Model, Plate, Slab, Fasteners, then each bolt with its two bodies.
  ASSERT_EQ(panel->GetNumItems(TREE_MODELS), 16);
  EXPECT_EQ(panel->icons[0], 4);
  // Goes from name to node id, from id to row, and from row to the icon recorded for it. A row
  // that never got an icon reads as 0 here, which matches none of the expected values.
  auto iconOf = [&](const char* name) { return panel->icons[panel->GetIndex_fromItemID(int(Node(name)), TREE_MODELS)]; };
  EXPECT_EQ(iconOf("Plate"), 3);
  EXPECT_EQ(iconOf("Slab"), 6);
  EXPECT_EQ(iconOf("Fasteners"), 2);
  EXPECT_EQ(iconOf("Bolt 3"), 3);
  EXPECT_EQ(iconOf("Head"), 6);
  EXPECT_EQ(std::string(panel->GetItemLabel(TREE_MODELS, panel->GetIndex_fromItemID(int(Node("Bolt 4")), TREE_MODELS))),
            "Bolt 4");
  // Rows follow the tree: a bolt's bodies come right after it.
  int bolt = panel->GetIndex_fromItemID(int(Node("Bolt 1")), TREE_MODELS);
  // Every bolt has a Shank, and Node returns the first in tree order. The comparison therefore
  // holds for Bolt 1 only; another bolt would need its own body's id.
  EXPECT_EQ(panel->GetItem_ID(bolt + 1, TREE_MODELS), int(Node("Shank")));
  ASSERT_FALSE(panel->redraws.empty());
  // The last switch recorded must be 1, or the panel would stay frozen after the build.
  EXPECT_EQ(panel->redraws.back(), 1);

  // The same page again: the tab is not built anew.
  int added = panel->added;
  tree->Refresh(FALSE);
  EXPECT_EQ(panel->added, added);
  // Changing the remembered page makes the next Refresh(FALSE) see a different page and build
  // again. The counter runs over both builds, so it doubles, while the item count stays 16 because
  // the old rows are replaced and not appended to.
  tree->m_nPage = 0;
  tree->Refresh(FALSE);
  EXPECT_EQ(panel->added, 2 * added);
  EXPECT_EQ(panel->GetNumItems(TREE_MODELS), 16);
}

// An engine that answers an empty model tree.
class CEmptyTreeControl : public CDOLVControl {
 public:
  // Only the tree query is replaced, for any page; everything else is the real control, so a
  // document can be loaded and still have no rows to list.
  void GetModelTree(CPanTreeInfo* info, int) override {
    if (info) info->Clear();
  }
};

TEST_F(Model3DTest, AnEmptyModelTreeLeavesThePanelDrawing) {
  CEmptyTreeControl empty;
  ASSERT_TRUE(empty.Create(RECT{0, 0, 100, 100}, &parent, 2));
  empty.SetFile((std::string(NYX_SOURCE_DIR) + "/examples/bolts.json").c_str());
  // The tree helper reaches the engine through the view, so swapping this pointer is enough to
  // redirect it. It has to be put back before the local control goes away, since the fixture's
  // view outlives this test body.
  view.control = &empty;
  tree->Refresh(TRUE);
  EXPECT_EQ(panel->GetNumItems(TREE_MODELS), 0);
  ASSERT_FALSE(panel->redraws.empty());
  // Redraw is switched off before the tree is looked at, so the path that finds nothing to add
  // must also switch it on again.
  EXPECT_EQ(panel->redraws.front(), 0);
  EXPECT_EQ(panel->redraws.back(), 1) << "redraw switched off for good";
  view.control = &control;
  empty.DestroyWindow();
}

TEST_F(Model3DTest, IdenticalPartsOfABoltAreTheFourBolts) {
  tree->Refresh(TRUE);
  std::vector<std::string> shown;
  // Answers each message box at once and keeps its text, so the test can tell a search that
  // reported something from one that ended silently.
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  // The highlight is set directly in the engine, so the selector has to reload it before the
  // search starts from the selected part.
  control.HighlightNode(1, Node("Bolt 2"));
  selector->ReloadSelection();
  tree->FindIdenticalParts();
  EXPECT_TRUE(shown.empty());
  std::vector<uint32_t> bolts{Node("Bolt 1"), Node("Bolt 2"), Node("Bolt 3"), Node("Bolt 4")};
  std::vector<uint32_t> got = Selected();
  // Both lists are sorted because the order in which the engine returns the selected ids does not
  // matter here.
  std::sort(got.begin(), got.end());
  std::sort(bolts.begin(), bolts.end());
  EXPECT_EQ(got, bolts);
  // The tab follows: four highlighted rows.
  EXPECT_EQ(panel->Get_CurIdList()->GetCount(), 4);

  // The plate has no twin.
  control.ClearSels();
  control.HighlightNode(1, Node("Plate"));
  selector->ReloadSelection();
  tree->FindIdenticalParts();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], std::string(CTranslationUtils::sTranslate("IDS_3DIDENTICALPARTNOTFOUND")));
  EXPECT_EQ(Selected(), std::vector<uint32_t>{Node("Plate")});

  // Two selected parts: nothing happens.
  control.HighlightNode(1, Node("Bolt 1"));
  selector->ReloadSelection();
  tree->FindIdenticalParts();
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(Selected().size(), 2u);
}

TEST_F(Model3DTest, IdenticalNodeSearchCases) {
  // The counts include the node asked about, so a part without a twin gives 1 and not 0. Head
  // gives 4, one for each bolt.
  struct Case {
    const char* node;
    size_t count;  // nodes found, the node itself among them
  } cases[] = {{"Bolt 3", 4}, {"Head", 4}, {"Plate", 1}, {"Slab", 1}, {"Fasteners", 1}};
  for (const Case& c : cases) {
    std::vector<PanNodeRef> found;
    EXPECT_TRUE(FindIdenticalNodes(&control, Node(c.node), found));
    EXPECT_EQ(found.size(), c.count) << c.node;
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const PanNodeRef& n) { return uint32_t(n.id) == Node(c.node); }))
        << c.node;
  }
  std::vector<PanNodeRef> none;
  // An id that is in no tree is not an error: the call succeeds and finds nothing. Only the
  // missing control makes it return false.
  EXPECT_TRUE(FindIdenticalNodes(&control, 99999, none));
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(FindIdenticalNodes(nullptr, Node("Plate"), none));
}

TEST_F(Model3DTest, TreeWalksClimbAndCollect) {
  // The last Shank is Bolt 4's.
  uint32_t shank = 0;
  // The loop runs on after a match so that the last Shank wins; Node would stop at the first one,
  // which belongs to Bolt 1.
  for (const PAN_EntityRef& r : nodes) {
    char text[256] = "";
    if (control.GetName(text, PAN_EntityRef(r.first, nullptr)) && std::string(text) == "Shank") shank = uint32_t(r.first);
  }
  std::vector<PanNodeRef> chain;
  // The chain starts with the node itself and climbs: Shank, Bolt 4, Fasteners. The model at the
  // top is left out, which is why a top-level node yields a chain of one.
  ASSERT_TRUE(CollectNodeAncestors(&control, {int32_t(shank), 0}, chain));
  ASSERT_EQ(chain.size(), 3u);
  EXPECT_EQ(uint32_t(chain[1].id), Node("Bolt 4"));
  EXPECT_EQ(uint32_t(chain[2].id), Node("Fasteners"));
  chain.clear();
  CollectNodeAncestors(&control, {int32_t(Node("Plate")), 0}, chain);
  EXPECT_EQ(chain.size(), 1u) << "a top-level node has only itself";

  std::vector<PanNodeRef> sub;
  ASSERT_TRUE(CollectSubNodes(&control, sub));
  EXPECT_EQ(sub.front().id, 0);
  size_t all = sub.size();
  EXPECT_GT(all, 16u);  // nodes, and the faces, edges and vertices of the bodies
  // The vector is passed in still filled, so the second walk meets every node again and must
  // recognise each as already present.
  CollectSubNodes(&control, sub);
  EXPECT_EQ(sub.size(), all) << "no node is added twice";

  CPanTreeInfo info;
  control.GetModelTree(&info, 0);
  CPanTreeInfo* root = info.GetAt(0);
  ASSERT_NE(root, nullptr);
  struct Case {
    bool bodies, childless;
    size_t count;
  } cases[] = {{false, false, 5}, {true, false, 5}, {true, true, 0}, {false, true, 0}};
  for (const Case& c : cases) {
    std::vector<CPanTreeInfo*> out;
    CollectTreeNodes(&control, root, &out, c.bodies, c.childless);
    EXPECT_EQ(out.size(), c.count) << c.bodies << c.childless;
  }
  std::vector<CPanTreeInfo*> bodies;
  CollectTypedNodes(&control, root, &bodies, DOLV3D_ENTITY_TYPE_BODY);
  // Slab is one body and the four bolts have two each: 1 + 4 * 2 = 9.
  EXPECT_EQ(bodies.size(), 9u);
}

TEST_F(Model3DTest, HidingARowHidesItsNodeAndSubNodes) {
  tree->Refresh(TRUE);
  int row = panel->GetIndex_fromItemID(int(Node("Bolt 1")), TREE_MODELS);
  ASSERT_GE(row, 0);
  // ShowNode takes a row of the tab, not a node id, and changes both the engine's visibility and
  // the state shown in the rows below it.
  tree->ShowNode(false, row);
  EXPECT_FALSE(control.GetVisible(PAN_EntityRef(Node("Bolt 1"), nullptr), 6));
  int shankRow = row + 1;
  uint32_t shank = uint32_t(panel->GetItem_ID(shankRow, TREE_MODELS));
  EXPECT_FALSE(control.GetVisible(PAN_EntityRef(shank, nullptr), 6));
  EXPECT_EQ(panel->GetNodeState(shankRow, 0), 0);
  EXPECT_TRUE(control.GetVisible(PAN_EntityRef(Node("Bolt 2"), nullptr), 6));
  tree->ShowNode(true, row);
  EXPECT_TRUE(control.GetVisible(PAN_EntityRef(shank, nullptr), 6));
  EXPECT_EQ(panel->GetNodeState(shankRow, 0), 1);
}

TEST_F(Model3DTest, TreeSelectionReachesTheEngineAndBack) {
  tree->Refresh(TRUE);
  int plate = panel->GetIndex_fromItemID(int(Node("Plate")), TREE_MODELS);
  int bolt = panel->GetIndex_fromItemID(int(Node("Bolt 2")), TREE_MODELS);
  // AddToCurList changes the panel's list only; the engine learns of the rows when
  // ApplyTreeSelection translates them to nodes.
  panel->AddToCurList(plate);
  panel->AddToCurList(bolt);
  tree->ApplyTreeSelection();
  std::vector<uint32_t> got = Selected();
  std::sort(got.begin(), got.end());
  std::vector<uint32_t> want{Node("Plate"), Node("Bolt 2")};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  // The engine's selection back to the tab.
  control.ClearSels();
  control.HighlightNode(1, Node("Slab"));
  // Replaces the two rows left from the first half with the engine's single node. The list stores
  // row numbers as text, hence the conversion below.
  tree->SyncSelection();
  ASSERT_EQ(panel->Get_CurIdList()->GetCount(), 1);
  EXPECT_EQ(std::atoi(panel->Get_CurIdList()->GetHead()), panel->GetIndex_fromItemID(int(Node("Slab")), TREE_MODELS));
}


TEST_F(Model3DTest, MinimumDistanceSetsFollowTheTreeSelectionAndAncestors) {
  tree->Refresh(TRUE);
  C3DHighlightList highlights(&control);
  CMinDistSets sets(&view, &highlights, nullptr);
  sets.SelectSet(1);
  auto select = [&](const char* name) { panel->AddToCurList(panel->GetIndex_fromItemID(int(Node(name)), TREE_MODELS)); };
  select("Slab");
  sets.TakeTreeSelection();
  ASSERT_EQ(sets.GetSet(1).size(), 1u);
  EXPECT_EQ(sets.GetSet(1).begin()->second.node, Node("Slab"));
  // The node entries follow a new selection; the tree itself is cleared.
  select("Bolt 2");
  sets.TakeTreeSelection();
  // Still one entry: taking a new tree selection drops the Slab taken before instead of adding to
  // it.
  ASSERT_EQ(sets.GetSet(1).size(), 1u);
  EXPECT_EQ(sets.GetSet(1).begin()->second.node, Node("Bolt 2"));
  EXPECT_EQ(panel->Get_CurIdList()->GetCount(), 0);
  // Another set's selection takes the entity from the first.
  sets.SelectSet(16);
  select("Bolt 2");
  sets.TakeTreeSelection();
  EXPECT_TRUE(sets.GetSet(1).empty());
  EXPECT_EQ(sets.GetSet(16).size(), 1u);

  // An ancestor level replaces the entry holding the last pick.
  sets.SelectSet(1);
  select("Bolt 3");
  sets.TakeTreeSelection();
  // The replacement starts from the last pick, so it has to be set first. The level counts up from
  // the picked node: 0 is Bolt 3 itself and 1 is Fasteners.
  sets.SetLastPick(Node("Bolt 3"), 0);
  sets.ReplaceWithAncestor(1);
  ASSERT_EQ(sets.GetSet(1).size(), 1u);
  EXPECT_EQ(sets.GetSet(1).begin()->second.node, Node("Fasteners"));
  EXPECT_EQ(sets.GetSet(1).begin()->second.kind, 2);
  sets.ReplaceWithAncestor(9);  // beyond the list: nothing
  EXPECT_EQ(sets.GetSet(1).begin()->second.node, Node("Fasteners"));
}

// The rows of the panel's current list, in order.
std::vector<int> CurrentRows(INyxTree* panel) {
  std::vector<int> rows;
  CStringList* list = panel->Get_CurIdList();
  // GetNext returns the current entry and advances the position, which becomes null after the last
  // one; an empty list gives no rows.
  for (POSITION p = list->GetHeadPosition(); p;) rows.push_back(std::atoi(list->GetNext(p)));
  return rows;
}

TEST_F(Model3DTest, ACtrlClickOnARowAddsItAndOnASelectedRowRemovesIt) {
  tree->Refresh(TRUE);
  auto row = [&](const char* name) { return panel->GetIndex_fromItemID(int(Node(name)), TREE_MODELS); };
  // Three parts selected in the view.
  for (const char* name : {"Bolt 1", "Bolt 2", "Bolt 3"}) control.HighlightNode(1, Node(name));
  tree->SyncSelection();
  // The toggle works on the caret row with Ctrl held, so both are set before the call. The key is
  // released afterwards because the simulated keyboard state is shared by later steps.
  auto click = [&](const char* name) {
    NyxTest_SetKeyDown(VK_CONTROL, TRUE);
    panel->Grid()->SetCaretIndex(row(name));
    tree->ToggleTreeItemSelection();
    NyxTest_SetKeyDown(VK_CONTROL, FALSE);
  };
  const int changes = view.selectionChanges;
  click("Bolt 4");
  // A row added this way goes to the head of the list, ahead of those already selected; removing
  // one keeps the order of the rest.
  EXPECT_EQ(CurrentRows(panel), (std::vector<int>{row("Bolt 4"), row("Bolt 1"), row("Bolt 2"), row("Bolt 3")}));
  EXPECT_EQ(view.selectionChanges, changes + 1) << "the view hears of it";
  click("Bolt 2");
  EXPECT_EQ(CurrentRows(panel), (std::vector<int>{row("Bolt 4"), row("Bolt 1"), row("Bolt 3")}));
  EXPECT_EQ(panel->Get_PrevIdList()->GetCount(), 3) << "the previous list follows";
}

TEST_F(Model3DTest, ClearingTheSelectionKeepsItsRowsAndRestoringShowsThemAgain) {
  tree->Refresh(TRUE);
  auto row = [&](const char* name) { return panel->GetIndex_fromItemID(int(Node(name)), TREE_MODELS); };
  panel->AddToCurList(row("Plate"));
  panel->AddToCurList(row("Bolt 2"));
  tree->ApplyTreeSelection();
  ASSERT_EQ(Selected().size(), 2u);
  // Both panel lists and the engine's highlights are emptied, so RestoreSelection can only work
  // from rows the tree helper has kept aside.
  tree->ClearSelection();
  EXPECT_TRUE(Selected().empty()) << "the engine's highlights go";
  EXPECT_EQ(panel->Get_CurIdList()->GetCount(), 0);
  EXPECT_EQ(panel->Get_PrevIdList()->GetCount(), 0);
  tree->RestoreSelection();
  std::vector<uint32_t> got = Selected(), want{Node("Plate"), Node("Bolt 2")};
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want);
  std::vector<int> rows = CurrentRows(panel);
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<int>{std::min(row("Plate"), row("Bolt 2")), std::max(row("Plate"), row("Bolt 2"))}));
  EXPECT_EQ(panel->GetTreeHighlightColor(TREE_MODELS), 0xFF0000u);
}

// A section plane on one node of its own.
void Section(CDOLVControl& control, uint32_t node) {
  PAN_CtlDisplayItem plane{};
  // The plane passes through z = 2 with its normal along z, and the node id ties it to this node
  // alone.
  plane.nID = node;
  plane.point = {0, 0, 2};
  plane.normal = {0, 0, 1};
  plane.nState = PAN_SECTION_LEAVE;
  plane.nFlags = PAN_SECTION_ALL;
  control.SetDisplayItem(plane);
}

TEST_F(Model3DTest, ResettingTheLastSectionedChildClearsTheAncestorsUpToOneThatKeepsAnother) {
  tree->Refresh(TRUE);
  const uint32_t bolt1 = Node("Bolt 1"), bolt2 = Node("Bolt 2"), fasteners = Node("Fasteners");
  const uint32_t shank = uint32_t(panel->GetItem_ID(panel->GetIndex_fromItemID(int(bolt1), TREE_MODELS) + 1, TREE_MODELS));
  const uint32_t head = uint32_t(panel->GetItem_ID(panel->GetIndex_fromItemID(int(bolt1), TREE_MODELS) + 2, TREE_MODELS));
  // The engine gets planes on the two bodies and Bolt 2 only. The panel is marked for Bolt 1 and
  // Fasteners as well, since their marks stand for cuts somewhere below them.
  for (uint32_t n : {shank, head, bolt2}) Section(control, n);
  for (uint32_t n : {shank, head, bolt1, bolt2, fasteners}) panel->UpdateSectionColumn(int(n), 1);

  tree->ResetNode(int(shank), 1);
  EXPECT_EQ(panel->sections[int(shank)], 0);
  EXPECT_EQ(panel->sections[int(bolt1)], 1) << "its head is still cut";
  // With the head reset, Bolt 1 has no cut child and loses its mark. The climb goes on to
  // Fasteners and stops there, because Bolt 2 is still cut.
  tree->ResetNode(int(head), 1);
  EXPECT_EQ(panel->sections[int(bolt1)], 0) << "no child of Bolt 1 is cut any more";
  EXPECT_EQ(panel->sections[int(fasteners)], 1) << "Bolt 2 keeps the assembly's mark";
  EXPECT_EQ(tree->UpdateSectionMark(int(bolt2), -2), 1);
  tree->ResetNode(int(bolt2), 1);
  EXPECT_EQ(panel->sections[int(fasteners)], 0);
}

TEST_F(Model3DTest, StatesOfANodeListReachTheNodesAndTheirSubNodesOnly) {
  tree->Refresh(TRUE);
  const uint32_t bolt1 = Node("Bolt 1"), bolt2 = Node("Bolt 2");
  const int bolt1Row = panel->GetIndex_fromItemID(int(bolt1), TREE_MODELS);
  const uint32_t shank = uint32_t(panel->GetItem_ID(bolt1Row + 1, TREE_MODELS));
  const uint32_t head = uint32_t(panel->GetItem_ID(bolt1Row + 2, TREE_MODELS));
  // Building the tab may already have filled these maps, so they are emptied to make the sizes
  // below count only what the sync calls set.
  panel->translucency.clear();
  panel->transforms.clear();
  panel->sections.clear();

  control.SetTranslucency(0.4, PAN_EntityRef(bolt1, nullptr));
  const std::vector<PanNodeRef> one{{int32_t(bolt1), 0}};
  // Kind 3 handles translucency. The 0 passed as state is not what reaches the cells: the value
  // 0.4 is read from the listed node and written to its whole subtree, in the panel only.
  EXPECT_EQ(tree->SyncNodeStates(&one, 3, 0), 1);
  // The bolt, its bodies and their faces, edges and vertices; nothing else.
  const std::vector<uint32_t> below = ListChildNodeIds(&control, bolt1, true);
  EXPECT_EQ(panel->translucency.size(), below.size() + 1);
  for (uint32_t n : {bolt1, shank, head}) EXPECT_DOUBLE_EQ(panel->translucency[int(n)], 0.4) << n;
  // Uses count because indexing the map would insert an entry for Bolt 2.
  EXPECT_EQ(panel->translucency.count(int(bolt2)), 0u);
  EXPECT_DOUBLE_EQ(control.GetTranslucency(PAN_EntityRef(shank, nullptr), 6), 1.0) << "the engine is not changed";

  const std::vector<PanNodeRef> other{{int32_t(bolt2), 0}};
  // Kind 2 writes the given state to the listed node alone; comparing the whole map shows that no
  // sub-node got a cell.
  EXPECT_EQ(tree->SyncNodeStates(&other, 2, 1), 1);
  EXPECT_EQ(panel->transforms, (std::map<int, int>{{int(bolt2), 1}}));

  Section(control, head);
  // With -1 as state, each node shows its own section state from the engine, so only the head gets
  // 1. A missing entry would also read as 0 below, so the size check is what proves that the other
  // cells were set.
  EXPECT_EQ(tree->SyncNodeStates(&one, 1, -1), 1);
  EXPECT_EQ(panel->sections.size(), below.size() + 1);
  EXPECT_EQ(panel->sections[int(head)], 1);
  EXPECT_EQ(panel->sections[int(shank)], 0);
  EXPECT_EQ(panel->sections[int(bolt1)], 0);

  // Kinds outside 1 to 3 are refused with 0.
  for (int kind : {0, 4}) EXPECT_EQ(tree->SyncNodeStates(&one, kind, 0), 0) << kind;
}

// After nodes showed again or were made opaque, an open transparency
// dialog shows the model's values again.
TEST_F(Model3DTest, ShowingOrResettingNodesRefreshesAnOpenTransparencyDialog) {
  tree->Refresh(TRUE);
  C3DViewTranpDlg dialog(&view);
  ASSERT_TRUE(dialog.CreateTool(&parent));
  dialog.ShowWindow(SW_SHOW);
  // The tree helper finds the open dialog through this pointer, so without it the shown value
  // would not be refreshed.
  view.transparency = &dialog;
  auto shown = [&] {
    CString text;
    dialog.GetDlgItemText(IDC_TRANSPARENCY_VALUE, text);
    return std::string(text);
  };
  const std::string before = shown();
  std::vector<PanNodeRef> all;
  CollectSubNodes(&control, all);
  for (const PanNodeRef& n : all) control.SetTranslucency(0.5, PAN_EntityRef(uint32_t(n.id), nullptr));
  tree->ShowNode(true, panel->GetIndex_fromItemID(int(Node("Plate")), TREE_MODELS));
  EXPECT_NE(shown(), before);
  EXPECT_EQ(shown(), "0.500");

  for (const PanNodeRef& n : all) control.SetTranslucency(0.2, PAN_EntityRef(uint32_t(n.id), nullptr));
  tree->ResetNode(int(Node("Plate")), 3);
  // The dialog shows one minus the translucency, 1 - 0.2 = 0.8. The 0.5 used above could not tell
  // the two apart.
  EXPECT_EQ(shown(), "0.800") << "the last node's value, still 0.2 translucent";
  // The dialog is local to this test while the view belongs to the fixture, so the pointer is
  // cleared before the dialog goes.
  view.transparency = nullptr;
  dialog.DestroyQuietly();
}

}  // namespace
