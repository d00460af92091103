// The model tab built from the engine's model tree, the identical-part
// selection, showing and hiding with sub-nodes, and the tree walks and
// identical-part search under it.
#include <algorithm>

#include <viewcore/entitytypes.h>
#include <uilang.h>

#include "Measure3D.h"
#include "SnapComposite3D.h"
#include "model3d_fixture.h"

namespace {

TEST_F(Model3DTest, ModelTabListsTheTreeWithItsIcons) {
  tree->Refresh(TRUE);
  // Model, Plate, Slab, Fasteners, then each bolt with its two bodies.
  ASSERT_EQ(panel->GetNumItems(TREE_MODELS), 16);
  EXPECT_EQ(panel->icons[0], 4);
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
  EXPECT_EQ(panel->GetItem_ID(bolt + 1, TREE_MODELS), int(Node("Shank")));
  ASSERT_FALSE(panel->redraws.empty());
  EXPECT_EQ(panel->redraws.back(), 1);

  // The same page again: the tab is not built anew.
  int added = panel->added;
  tree->Refresh(FALSE);
  EXPECT_EQ(panel->added, added);
  tree->m_nPage = 0;
  tree->Refresh(FALSE);
  EXPECT_EQ(panel->added, 2 * added);
  EXPECT_EQ(panel->GetNumItems(TREE_MODELS), 16);
}

// An engine that answers an empty model tree.
class CEmptyTreeControl : public CDOLVControl {
 public:
  void GetModelTree(CPanTreeInfo* info, int) override {
    if (info) info->Clear();
  }
};

TEST_F(Model3DTest, AnEmptyModelTreeLeavesThePanelDrawing) {
  CEmptyTreeControl empty;
  ASSERT_TRUE(empty.Create(RECT{0, 0, 100, 100}, &parent, 2));
  empty.SetFile((std::string(NYX_SOURCE_DIR) + "/examples/bolts.json").c_str());
  view.control = &empty;
  tree->Refresh(TRUE);
  EXPECT_EQ(panel->GetNumItems(TREE_MODELS), 0);
  ASSERT_FALSE(panel->redraws.empty());
  EXPECT_EQ(panel->redraws.front(), 0);
  EXPECT_EQ(panel->redraws.back(), 1) << "redraw switched off for good";
  view.control = &control;
  empty.DestroyWindow();
}

TEST_F(Model3DTest, IdenticalPartsOfABoltAreTheFourBolts) {
  tree->Refresh(TRUE);
  std::vector<std::string> shown;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    shown.push_back(text);
    return IDOK;
  });
  control.HighlightNode(1, Node("Bolt 2"));
  selector->ReloadSelection();
  tree->FindIdenticalParts();
  EXPECT_TRUE(shown.empty());
  std::vector<uint32_t> bolts{Node("Bolt 1"), Node("Bolt 2"), Node("Bolt 3"), Node("Bolt 4")};
  std::vector<uint32_t> got = Selected();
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
  EXPECT_TRUE(FindIdenticalNodes(&control, 99999, none));
  EXPECT_TRUE(none.empty());
  EXPECT_FALSE(FindIdenticalNodes(nullptr, Node("Plate"), none));
}

TEST_F(Model3DTest, TreeWalksClimbAndCollect) {
  // The last Shank is Bolt 4's.
  uint32_t shank = 0;
  for (const PAN_EntityRef& r : nodes) {
    char text[256] = "";
    if (control.GetName(text, PAN_EntityRef(r.first, nullptr)) && std::string(text) == "Shank") shank = uint32_t(r.first);
  }
  std::vector<PanNodeRef> chain;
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
  EXPECT_EQ(bodies.size(), 9u);
}

TEST_F(Model3DTest, HidingARowHidesItsNodeAndSubNodes) {
  tree->Refresh(TRUE);
  int row = panel->GetIndex_fromItemID(int(Node("Bolt 1")), TREE_MODELS);
  ASSERT_GE(row, 0);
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
  sets.SetLastPick(Node("Bolt 3"), 0);
  sets.ReplaceWithAncestor(1);
  ASSERT_EQ(sets.GetSet(1).size(), 1u);
  EXPECT_EQ(sets.GetSet(1).begin()->second.node, Node("Fasteners"));
  EXPECT_EQ(sets.GetSet(1).begin()->second.kind, 2);
  sets.ReplaceWithAncestor(9);  // beyond the list: nothing
  EXPECT_EQ(sets.GetSet(1).begin()->second.node, Node("Fasteners"));
}

}  // namespace
