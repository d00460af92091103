// Rows, item ids, model state columns, selection lists and the click
// bookkeeping of a 3D panel, and the messages it sends its host.
#include <stdexcept>

#include "tree_fixture.h"
#include "treedlg.h"

namespace {

// Every test starts with a models tab and a views tab, both without rows, on a 3D panel. The
// models tab was added first and is the one shown.
struct RowsTest : ::testing::Test {
  CHostFrame* frame = nullptr;
  Probe<CNyxTree>* tree = nullptr;
  CSftTree* models = nullptr;

  void SetUp() override {
    NyxTest_ResetInput();
    frame = NewHostFrame();
    tree = new Probe<CNyxTree>(TREEMODE_3D);
    tree->CreateTree(frame);
    // AddTab returns 1 when it adds the tab and 0 when the tab is already there. A failed
    // assertion here keeps the test body from running with half a panel.
    ASSERT_EQ(tree->AddTab(TREE_MODELS), 1);
    ASSERT_EQ(tree->AddTab(TREE_MODELS), 0);
    tree->AddTab(TREE_VIEWS);
    models = tree->Grid(TREE_MODELS);
    ASSERT_NE(models, nullptr);
  }
  void TearDown() override {
    delete tree;
    frame->DestroyWindow();
    NyxTest_ResetInput();
  }
  // A row of -1 appends, and any other value inserts at that place. The level sets the depth, so a
  // row at level 1 belongs to the nearest row above it at level 0.
  void AddModel(const char* name, int id, int shown = 1, double transparency = 1.0, int row = -1, int level = 0) {
    tree->AddItem(TREE_MODELS, name, row, level, 0, id, nullptr, shown, transparency);
  }
  // GetNext returns the entry and moves the position on, until it becomes null at the end. Each
  // entry is followed by a space, so the expected texts end with one.
  std::string List(CStringList* list) {
    std::string s;
    for (POSITION p = list->GetHeadPosition(); p;) s += std::string(list->GetNext(p)) + " ";
    return s;
  }
  // The selection lists store row numbers as decimal text, so the test fills them in the same
  // form.
  void SetList(CStringList* list, std::initializer_list<int> rows) {
    list->RemoveAll();
    for (int r : rows) {
      CString s;
      s.Format("%d", r);
      list->AddTail(s);
    }
  }
};

}  // namespace

TEST_F(RowsTest, ItemIdsFindTheirRowsAsTheyAreNow) {
  AddModel("a", 10);
  AddModel("b", 20);
  AddModel("c", 30);
  struct Lookup {
    int id, row;
  };
  // An id that no row has gives -1.
  for (Lookup l : {Lookup{10, 0}, {20, 1}, {30, 2}, {99, -1}}) EXPECT_EQ(tree->GetIndex_fromItemID(l.id, TREE_MODELS), l.row) << l.id;

  // A row inserted in front moves the others; the lookups follow.
  AddModel("d", 40, 1, 1.0, 0);
  // The new row takes place 0 and pushes the row with id 10 from 0 to 1.
  EXPECT_EQ(tree->GetIndex_fromItemID(40, TREE_MODELS), 0);
  EXPECT_EQ(tree->GetIndex_fromItemID(10, TREE_MODELS), 1);
  // A deleted row's id is gone.
  tree->DeleteItem(TREE_MODELS, 2);
  // The order was d, a, b, c, so row 2 is b with id 20. After the deletion c moves up from 3 to 2.
  EXPECT_EQ(tree->GetIndex_fromItemID(20, TREE_MODELS), -1);
  EXPECT_EQ(tree->GetIndex_fromItemID(30, TREE_MODELS), 2);
  EXPECT_EQ(tree->GetItem_ID(2, TREE_MODELS), 30);
  EXPECT_EQ(tree->GetItemLabel(TREE_MODELS, 2), CString("c"));
  // TREE_CURRENT and TREE_NONE mean the tab shown: the models tab.
  EXPECT_EQ(tree->GetIndex_fromItemID(30, TREE_CURRENT), 2);
  // A tab the panel never added has no cache.
  EXPECT_THROW(tree->GetIndex_fromItemID(1, TREE_NETS), std::out_of_range);
}

TEST_F(RowsTest, StateColumnsFollowTheHost) {
  AddModel("shown", 1, 1, 0.5);
  AddModel("hidden", 2, 0, 1.0);
  struct Cell {
    int row, column, ticked;
  };
  auto check = [&](std::initializer_list<Cell> cells, const char* step) {
    for (Cell c : cells) EXPECT_EQ(tree->GetNodeState(c.row, c.column), c.ticked) << step << " " << c.row << "," << c.column;
  };
  // Column 3 shows transparency: 0.5 ticks it, while 1.0 leaves it empty. Column 0 follows the
  // shown flag.
  check({{0, 0, 1}, {0, 1, 0}, {0, 3, 1}, {1, 0, 0}, {1, 3, 0}}, "added");
  // The update calls take item ids while the checks take rows: id 2 is row 1. With -1 the result
  // depends on the column: for row 0, columns 0 and 2 read as ticked afterwards and column 1 does
  // not.
  tree->UpdateShowHideColumn(2, 1);
  tree->UpdateShowHideColumn(1, -1);
  tree->UpdateSectionColumn(1, -1);
  tree->UpdateTransformColumn(1, -1);
  // Unlike the calls above, this one takes the value first and the item id second.
  tree->UpdateTranspColumn(0.2, 2);
  tree->UpdateTranspColumn(1.0, 1);
  check({{1, 0, 1}, {0, 0, 1}, {0, 1, 0}, {0, 2, 1}, {1, 3, 1}, {0, 3, 0}}, "updated");

  // An unknown item id leaves every row and the header alone.
  tagCellInfoParm header{};
  header.mask = SFTTREE_CELL_PICTURE;
  // Row -1 addresses the header instead of a row.
  header.row = -1;
  header.column = 1;
  tree->UpdateSectionColumn(77, 1);
  models->GetCellInfo(&header);
  EXPECT_EQ(header.hBitmap, nullptr);

  tree->ModifiedCheckBox_Bmp(0, 0);
  EXPECT_EQ(tree->GetNodeState(0, 0), 0);
}

TEST_F(RowsTest, PmiRowsAndRecordsOfModelRows) {
  AddModel("part", 1);
  tree->AddPMIItem(TREE_MODELS, "dim", -1, 1, 0, 2, 5, 1, 1.0, false);
  tree->AddPMIItem(TREE_MODELS, "flag", -1, 1, 0, 3, 6, 1, 1.0, true);
  // Model rows carry 18 as item data, PMI rows the number they were added with, and a row beyond
  // the end gives 0.
  EXPECT_EQ(tree->GetItemDataFromIndex(TREE_MODELS, 0), 18u);
  EXPECT_EQ(tree->GetItemDataFromIndex(TREE_MODELS, 1), 5u);
  EXPECT_EQ(tree->GetItemDataFromIndex(TREE_MODELS, 9), 0u);
  // A row added with false gets picture 46 plus its own number, here 51. The row added with true
  // gets picture 7.
  EXPECT_EQ(models->GetItemBitmap(1), tree->GetRowPicture(46 + 5));
  EXPECT_EQ(models->GetItemBitmap(2), tree->GetRowPicture(7));
  EXPECT_EQ(tree->GetItemIndexFromData(TREE_MODELS, 6), 2);

  // The context kind tells model rows from PMI rows.
  struct Case {
    int caret;
    WPARAM kind;
  };
  for (Case c : {Case{0, 0}, {1, 1}}) {
    models->SetCaretIndex(c.caret);
    frame->notes.clear();
    // Called directly, without a mouse message, so the caret row alone decides which kind is sent.
    tree->RButton_OnText();
    ASSERT_NE(frame->Last(WM_NYX_TREE_CONTEXT), nullptr);
    EXPECT_EQ(frame->Last(WM_NYX_TREE_CONTEXT)->w, c.kind) << c.caret;
  }

  tree->StoreItemName(TREE_MODELS, "bolt", 0, 7);
  // Names are kept for the models tab only. Looking up an id without a stored name gives an empty
  // string, as the checks show.
  tree->StoreItemName(TREE_VIEWS, "ignored", 0, 8);
  EXPECT_EQ(tree->CheckRowName(7), CString("bolt"));
  EXPECT_EQ(tree->CheckRowName(8), CString(""));
  tree->ClearRowData();
  EXPECT_EQ(tree->CheckRowName(7), CString(""));
}

TEST_F(RowsTest, SelectionLists) {
  tree->AddtoPreList(3, 0);
  tree->AddtoPreList(3, 0);
  tree->AddtoPreList(5, 0);
  EXPECT_EQ(List(tree->Get_PrevIdList()), "3 5 ");
  // With 1 as second argument the list is emptied before the row is added, so 3 and 5 are gone.
  // With 0, as above, the row is appended unless it is already there.
  tree->AddtoPreList(4, 1);
  EXPECT_EQ(List(tree->Get_PrevIdList()), "4 ");
  // Removal works the other way round: 1 leaves the list as it is, and only 0 takes the row out.
  tree->RemovefromPreList(4, 1);
  EXPECT_EQ(List(tree->Get_PrevIdList()), "4 ");
  tree->RemovefromPreList(4, 0);
  EXPECT_EQ(List(tree->Get_PrevIdList()), "");
  tree->AddToCurList(5);
  tree->AddToCurList(5);
  // Two additions and one removal of the same row leave one entry behind.
  tree->RemovefromCurList(5);
  EXPECT_EQ(List(tree->Get_CurIdList()), "5 ");
}

TEST_F(RowsTest, ClickBookkeepingAndCheckMessages) {
  for (int i = 0; i < 4; ++i) AddModel("row", i + 1);
  AddModel("child", 9, 1, 1.0, -1, 1);  // row 4, under row 3
  struct Case {
    const char* name;
    bool ctrl, shift;
    int mode;
    std::initializer_list<int> prev, cur, selected;
    int caret;
    const char* curAfter;
    WPARAM w;         // of WM_NYX_TREE_CHECK
    bool withRecord;  // lParam is a TreeRowRef
  };
  // A click on row 2 that is already in the previous list takes it out of the current one, so 0
  // and 2 become 0. Shift replaces the list with the selected rows 1 to 3. With Ctrl, child row 4
  // is left out because its parent, row 3, is selected.
  const Case cases[] = {
      {"click", false, false, 0, {}, {1}, {2}, 2, "2 ", 2, true},
      {"click on a previous row", false, false, 0, {2}, {0, 2}, {2}, 2, "0 ", 2, true},
      {"shift", false, true, 0, {}, {0}, {1, 2, 3}, 3, "1 2 3 ", 2, true},
      {"ctrl adds", true, false, 0, {}, {0}, {0, 2}, 2, "0 2 ", 2, true},
      {"ctrl on a previous row", true, false, 0, {2}, {0, 2}, {0}, 2, "0 ", 2, true},
      {"ctrl under a selected parent", true, false, 0, {}, {3}, {3, 4}, 4, "3 ", 2, true},
      {"mode 3 only notifies", false, false, 3, {}, {1}, {1}, 1, "1 ", 2, false},
      {"check box of a ticked row", false, false, 1, {1}, {1, 0}, {1}, 1, "0 ", 0, true},
  };
  for (const Case& c : cases) {
    // Keys, lists, selection and caret are all set again in each round, because RefreshList
    // changes some of them and the next case must not inherit that.
    NyxTest_SetKeyDown(VK_CONTROL, c.ctrl);
    NyxTest_SetKeyDown(VK_SHIFT, c.shift);
    SetList(tree->Get_PrevIdList(), c.prev);
    SetList(tree->Get_CurIdList(), c.cur);
    models->SetSel(-1, FALSE);
    for (int r : c.selected) models->SetSel(r, TRUE);
    models->SetCaretIndex(c.caret);
    frame->notes.clear();
    // No mouse message is sent: the test puts the grid into the state a click would leave and runs
    // the bookkeeping alone.
    tree->RefreshList(c.mode, TREE_MODELS);
    EXPECT_EQ(List(tree->Get_CurIdList()), c.curAfter) << c.name;
    ASSERT_EQ(frame->Messages(), std::vector<UINT>{WM_NYX_TREE_CHECK}) << c.name;
    const Note& n = frame->notes[0];
    EXPECT_EQ(n.w, c.w) << c.name;
    EXPECT_EQ(n.l != 0, c.withRecord) << c.name;
    if (c.withRecord) {
      // Reads the copy the frame took while the message was being handled, so the test does not
      // follow LPARAM after the call has returned.
      EXPECT_EQ(n.ref.row, c.caret) << c.name;
      EXPECT_EQ(n.ref.selCount, (int)c.selected.size()) << c.name;
    }
  }
  // The emptied row left the previous list too.
  EXPECT_EQ(List(tree->Get_PrevIdList()), "");
  // This check and the one above rely on the check box case being last in the table, since an
  // added case would refill the previous list.
  EXPECT_EQ(tree->GetNodeState(1, 0), 0);
}

TEST_F(RowsTest, TurnOnOffRestoresTheSelectionOnTheNextRefresh) {
  for (int i = 0; i < 3; ++i) AddModel("row", i + 1);
  // Rows 0 and 2 are in the current list and row 1 is not, which decides what the two calls below
  // do.
  SetList(tree->Get_CurIdList(), {0, 2});
  models->SetCaretIndex(1);
  frame->notes.clear();
  tree->TurnOnOffItem(TREE_MODELS);
  EXPECT_TRUE(frame->notes.empty());  // the caret row is not in the current list

  models->SetCaretIndex(2);
  tree->TurnOnOffItem(TREE_MODELS);
  ASSERT_EQ(frame->notes.size(), 1u);
  EXPECT_EQ(frame->notes[0].w, 0u);  // row 2 was ticked, now empty
  EXPECT_EQ(tree->GetNodeState(2, 0), 0);

  // Mode 3 keeps the flag; the next refresh selects the list instead of toggling.
  tree->RefreshList(3, TREE_MODELS);
  models->SetSel(-1, FALSE);
  // Row 1 is ticked and not in the list. If the refresh toggled as usual in mode 1, this row would
  // lose its tick and a message would be sent.
  models->SetCaretIndex(1);
  frame->notes.clear();
  tree->RefreshList(1, TREE_MODELS);
  EXPECT_TRUE(frame->notes.empty());
  // The selection was cleared just before, so row 0 can only be selected again from the current
  // list.
  EXPECT_EQ(models->GetSel(0), 1);
  EXPECT_EQ(models->GetSel(1), 0);
  EXPECT_EQ(tree->GetNodeState(1, 0), 1);
}

TEST_F(RowsTest, ViewsAndModelMessages) {
  tree->AddView("Front");
  tree->AddView("Top");
  CSftTree* views = tree->Grid(TREE_VIEWS);
  // Adding a view selects it and deselects the one before.
  EXPECT_EQ(views->GetSel(1), 1);
  EXPECT_EQ(views->GetSel(0), 0);
  EXPECT_EQ(views->GetItemLevel(1), 1);

  frame->notes.clear();
  tree->UpdateTreeModel();
  AddModel("part", 5);
  models->SetCaretIndex(0);
  tree->ClearTreeState(0, TREE_MODELS);  // column 0 is ticked: the host clears it
  tree->ClearTreeState(1, TREE_MODELS);  // column 1 is greyed: nothing
  // Compares the whole sequence, so a message sent for the greyed column would fail here.
  ASSERT_EQ(frame->Messages(), (std::vector<UINT>{WM_NYX_TREE_REFRESHMODEL, WM_NYX_TREE_CLEARSTATE}));
  EXPECT_EQ(frame->notes[1].w, 0u);
  EXPECT_EQ(frame->notes[1].l, 5);

  // Deleting views: never the ninth row.
  for (int i = 0; i < 8; ++i) tree->AddView("v");
  // With ten rows, caret 8 is the ninth. The call must leave the count at 10, while the same call
  // on row 0 brings it to 9.
  views->SetCaretIndex(8);
  tree->DeleteView();
  EXPECT_EQ(views->GetCount(), 10);
  views->SetCaretIndex(0);
  tree->DeleteView();
  EXPECT_EQ(views->GetCount(), 9);
}

TEST_F(RowsTest, BulkFillingRecalculatesTheExtentOnce) {
  // Returns 1 for a tab the panel has and 0 for one it never added.
  EXPECT_EQ(tree->SetRedrawFlag(TREE_MODELS, 0), 1);
  EXPECT_EQ(tree->SetRedrawFlag(TREE_NETS, 0), 0);
  // Returns the previous setting: 0 here, and 1 when the deferral is switched off again below.
  EXPECT_EQ(tree->SetDeferRecalcHorizontalExtent(1), 0);
  // Measured while the grid is empty, so the width comes from the columns alone and serves as the
  // base for both comparisons.
  int columnsOnly = models->GetHorizontalExtent();
  AddModel("a rather long part name that needs room", 1);
  EXPECT_EQ(models->GetHorizontalExtent(), columnsOnly);
  EXPECT_EQ(tree->SetDeferRecalcHorizontalExtent(0), 1);
  tree->SetRedrawFlag(TREE_MODELS, 1);
  // The long name widens the extent only now, after deferral is off and redrawing is on again.
  tree->RunDeferredUpdate();
  EXPECT_GT(models->GetHorizontalExtent(), columnsOnly);
  // Back on the tab that was shown.
  EXPECT_EQ(tree->GetCurrentTab(), 0);
}

TEST_F(RowsTest, CellFontsAreSharedAndStatusesReachDependents) {
  AddModel("a", 1);
  AddModel("b", 2, 1, 1.0, -1, 1);
  AddModel("c", 3, 1, 1.0, -1, 2);
  AddModel("d", 4);
  // Both start at -1, a value the call must overwrite even when it returns 0 because the cell has
  // no font of its own. It then reports the default, weight 400.
  int charSet = -1;
  LONG weight = -1;
  EXPECT_EQ(tree->GetTreeItemTextFont(TREE_MODELS, 0, 0, charSet, weight), 0);
  EXPECT_EQ(charSet, 0);
  EXPECT_EQ(weight, 400);
  tree->SetTreeItemTextFont(TREE_MODELS, 0, 0, 0, FW_BOLD);
  tree->SetTreeItemTextFont(TREE_MODELS, 3, 1, 0, FW_BOLD);
  tree->SetTreeItemTextFont(TREE_MODELS, 1, 0, 0, FW_NORMAL);
  EXPECT_EQ(tree->GetTreeItemTextFont(TREE_MODELS, 3, 1, charSet, weight), 1);
  EXPECT_EQ(weight, FW_BOLD);
  // Zeroed records already mean row 0 and column 0, so only the other cells need their position
  // set.
  tagCellInfoParm a{}, b{}, c{};
  a.mask = b.mask = c.mask = SFTTREE_CELL_FONT;
  b.row = 3;
  b.column = 1;
  c.row = 1;
  models->GetCellInfo(&a);
  models->GetCellInfo(&b);
  models->GetCellInfo(&c);
  EXPECT_EQ(a.hFont, b.hFont);  // one font for one character set and weight
  EXPECT_NE(a.hFont, c.hFont);

  // The last argument passes the status on to dependents: rows 1 and 2 lie below row 0 at levels 1
  // and 2 and get 7. Row 3 is back at level 0 and keeps its own status.
  tree->SetTreeItemStatus(TREE_MODELS, 0, 7, 1);
  tree->SetTreeItemStatus(TREE_MODELS, 3, 5, 0);
  for (auto [row, status] : {std::pair{0, 7}, {1, 7}, {2, 7}, {3, 5}}) EXPECT_EQ(models->GetItemStatus(row), status) << row;
}
