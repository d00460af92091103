// The 3D compare's menus and model tree: the arc-snap and ancestor menus over
// the control, the tree's popups, the tree's item events reaching both
// models, the pane toggle and the coordinate-system rule.
#include <ComView.h>
#include <win32/systest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "compare3d_fixture.h"

namespace nyxtest {
namespace {

// What a popup offered: its items' ids and texts and its default item.
struct Shown {
  std::vector<UINT> ids;
  std::vector<std::string> texts;
  UINT defaultItem = UINT(-1);
  int count = 0;
};

class Compare3DMenusTest : public Compare3DTest {
 protected:
  void SetUp() override {
    Compare3DTest::SetUp();
    NyxTest_SetMenuResponder([this](HMENU menu, UINT, int, int, HWND) -> UINT {
      shown = Shown{};
      ++popups;
      for (int i = 0, n = ::GetMenuItemCount(menu); i < n; ++i) {
        char text[128] = "";
        ::GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
        shown.ids.push_back(::GetMenuItemID(menu, i));
        shown.texts.push_back(text);
      }
      shown.defaultItem = ::GetMenuDefaultItem(menu, TRUE, 0);
      return 0;
    });
  }
  void TearDown() override {
    NyxTest_SetMenuResponder(nullptr);
    Compare3DTest::TearDown();
  }
  bool Offers(UINT id) const { return std::find(shown.ids.begin(), shown.ids.end(), id) != shown.ids.end(); }
  Shown shown;
  int popups = 0;
};

TEST_F(Compare3DMenusTest, TheControlsMenusOfferTheArcSnapAndTheAncestorsOfABody) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  POINT inControl{}, inView{};
  const uint32_t added = CompareNode(view, "N"), part = CompareNode(view, "New");
  ASSERT_TRUE(PointOn(view, added, inControl, inView));

  view->ShowModelContextMenu(inControl, 0, 0);
  ASSERT_EQ(popups, 1);
  EXPECT_TRUE(Offers(41031)) << "arc centre";
  EXPECT_FALSE(Offers(41005));

  // The body under the point and its parents, nearest first; the node the
  // menu was asked for is its default item.
  view->ShowModelContextMenu(inControl, 1, int(part));
  ASSERT_EQ(popups, 2);
  ASSERT_GE(shown.texts.size(), 2u);
  EXPECT_EQ(shown.texts[0], "N");
  EXPECT_EQ(shown.texts[1], "New");
  // Every item names a node of the compare, none the engine's import.
  for (const std::string& text : shown.texts) EXPECT_FALSE(text.empty());
  for (size_t i = 0; i < shown.ids.size(); ++i) EXPECT_EQ(shown.ids[i], 32409 + i);
  EXPECT_EQ(shown.defaultItem, 1u);
  // Off every body nothing is filled.
  EXPECT_FALSE(view->BuildAncestorMenu(POINT{1, 1}, 0));

  // Other kinds show nothing and answer the kind less one.
  struct Case {
    int kind, answer;
  } cases[] = {{2, 1}, {5, 4}, {-1, -2}};
  for (const Case& c : cases) EXPECT_EQ(view->ShowModelContextMenu(inControl, c.kind, 0), c.answer) << c.kind;
  EXPECT_EQ(popups, 2);
}

TEST_F(Compare3DMenusTest, TheTreesPopupsComeFromTheTreeMenus) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_NE(frame, nullptr);
  // The tree asks by the row's state: 3 for a row of one model or an
  // unchanged one, 4 for a modified or moved one, which adds the mass
  // properties.
  frame->SendMessage(WM_NYX_TREE_CONTEXT, 3, 0);
  ASSERT_EQ(popups, 1);
  EXPECT_TRUE(Offers(41150));
  EXPECT_FALSE(Offers(41027));
  frame->SendMessage(WM_NYX_TREE_CONTEXT, 4, 0);
  ASSERT_EQ(popups, 2);
  EXPECT_TRUE(Offers(41027));
}

TEST_F(Compare3DMenusTest, TheTreesItemsReachBothModels) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  C3DComControl* control = view->Get3DControl();
  INyxTree* pane = view->GetModelTreePane();
  CFrameWnd* frame = view->GetParentFrame();
  ASSERT_TRUE(control && pane && frame);
  const uint32_t base = CompareNode(view, "Base"), plate = CompareNode(view, "B");
  uint32_t base2 = 0, plate2 = 0;
  ASSERT_TRUE(control->GetMatchedNode2(base, base2));
  ASSERT_TRUE(control->GetMatchedNode2(plate, plate2));
  const uint32_t base1 = control->GetMatchedNode(base, true), plate1 = control->GetMatchedNode(plate, true);
  TreeRowRef ref{pane->GetIndex_fromItemID(int(base), TREE_MODELS), 1};
  ASSERT_GE(ref.row, 0);
  auto visible = [&](uint32_t node) { return control->GetVisible(PAN_EntityRef(node, nullptr)) != FALSE; };

  // An emptied row hides the part with its body in both models; a ticked
  // one shows them again.
  frame->SendMessage(WM_NYX_TREE_CHECK, 0, (LPARAM)&ref);
  for (uint32_t node : {base1, base2, plate1, plate2}) EXPECT_FALSE(visible(node)) << node;
  frame->SendMessage(WM_NYX_TREE_CHECK, 1, (LPARAM)&ref);
  for (uint32_t node : {base1, base2, plate1, plate2}) EXPECT_TRUE(visible(node)) << node;

  // A changed selection of the tree selects the plate of both models.
  const int plateRow = pane->GetIndex_fromItemID(int(plate), TREE_MODELS);
  ASSERT_GE(plateRow, 0);
  control->ClearSels();
  pane->Get_CurIdList()->RemoveAll();
  pane->Get_CurIdList()->AddTail(std::to_string(plateRow).c_str());
  frame->SendMessage(WM_NYX_TREE_CHECK, 2, (LPARAM)&ref);
  std::vector<uint32_t> ids = control->GetSelectedIds();
  std::sort(ids.begin(), ids.end());
  std::vector<uint32_t> both{plate1, plate2};
  std::sort(both.begin(), both.end());
  EXPECT_EQ(ids, both);

  // While measuring, the tree's selection is the measurement's: the tool
  // mode takes the highlight away, a click toggles its row and hides
  // nothing, and the select mode brings the highlight back.
  view->Set3DToolMode(1);
  EXPECT_EQ(control->GetNumSels(), 0);
  frame->SendMessage(WM_NYX_TREE_CHECK, 0, (LPARAM)&ref);
  EXPECT_TRUE(visible(base1));
  view->Set3DToolMode(0);
  ids = control->GetSelectedIds();
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, both);

  // A selection the engine reports shows in the tree.
  const uint32_t gone = CompareNode(view, "Gone");
  control->ClearSels();
  pane->Get_CurIdList()->RemoveAll();
  control->HighlightNode(1, gone);
  view->OnControlNotify(control, PAN_CTLN_PICKDONE, 0, 0);
  CStringList* rows = pane->Get_CurIdList();
  ASSERT_EQ(rows->GetCount(), 1);
  EXPECT_EQ(std::string(rows->GetHead()), std::to_string(pane->GetIndex_fromItemID(int(gone), TREE_MODELS)));
}

TEST_F(Compare3DMenusTest, TheTreePaneToggleKeepsItsStateInTheProfile) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  INyxTree* pane = view->GetModelTreePane();
  ASSERT_NE(pane, nullptr);
  for (int i = 0; i < 2; ++i) {
    const int before = pane->TreeStatus();
    view->SendMessage(WM_COMMAND, 41022);
    EXPECT_NE(pane->TreeStatus(), before) << i;
    EXPECT_EQ(int(app->GetProfileInt("Options", "SHOWTREE", -1)), pane->TreeStatus()) << i;
  }
  // The pane goes with the state it had, and comes back in it.
  for (int shown : {0, 1}) {
    if (view->GetModelTreePane()->TreeStatus() != shown) view->ToggleModelTreePane();
    view->DestroyModelTreePane();
    ASSERT_EQ(view->GetModelTreePane(), nullptr);
    EXPECT_EQ(int(app->GetProfileInt("Options", "SHOWTREE", -1)), shown);
    ASSERT_TRUE(view->CreateModelTreePane());
    EXPECT_EQ(view->GetModelTreePane()->TreeStatus(), shown);
  }
  // Without a pane the toggle makes one and shows it.
  view->DestroyModelTreePane();
  ASSERT_EQ(view->GetModelTreePane(), nullptr);
  app->WriteProfileInt("Options", "SHOWTREE", 0);
  view->ToggleModelTreePane();
  ASSERT_NE(view->GetModelTreePane(), nullptr);
  EXPECT_EQ(view->GetModelTreePane()->TreeStatus(), 1);
  EXPECT_EQ(int(app->GetProfileInt("Options", "SHOWTREE", -1)), 1);
}

TEST_F(Compare3DMenusTest, ACoordinateSystemCanBeSetOnlyIn3DWithoutItsDialog) {
  CComView* view = Open();
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(view->IsUcsAvailable());
  ASSERT_TRUE(view->CreateUserCoordinateSysDlg());
  EXPECT_FALSE(view->IsUcsAvailable());
  view->DestroyUserCoordinateSysDlg(TRUE);
  EXPECT_TRUE(view->IsUcsAvailable());
  std::string plan = File("plan.json", R"({"kind": "vector", "pages": [{"width": 100, "height": 50,
    "entities": [{"type": "line", "points": [[0, 0], [100, 50]]}]}]})");
  Run("VIEW " + plan);
  Run("COMPARE " + plan);
  ASSERT_NE(ComView(), nullptr);
  EXPECT_FALSE(ComView()->IsUcsAvailable());
}

}  // namespace
}  // namespace nyxtest
