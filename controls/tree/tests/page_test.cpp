// The page of a classic panel: which grids it makes, its tab strip, bookmark
// rows, and the markups tab with its groups, keys and sorting.
#include "sortcallbacks.h"
#include "tree_fixture.h"
#include "treedlg.h"

namespace {

// SetUp makes no panel: a test picks its mode and counts and calls Make itself, so frame and tree
// stay null until then.
struct PageTest : ::testing::Test {
  CHostFrame* frame = nullptr;
  Probe<CNyxTree>* tree = nullptr;

  void SetUp() override { NyxTest_ResetInput(); }
  // The panel goes before its host window. The frame is destroyed but not deleted here, because an
  // MFC frame window deletes itself once its window is gone.
  void TearDown() override {
    delete tree;
    if (frame) frame->DestroyWindow();
    NyxTest_ResetInput();
  }
  // The frame gets its counts and columns, and the panel its bookmark count, before CreateTree
  // runs, because CreateTree decides from them which grids exist.
  void Make(TREEMODE mode, int bookmarks = 0, int components = 0, int nets = 0) {
    frame = NewHostFrame();
    frame->components = components;
    frame->nets = nets;
    frame->columns[TREE_COMPONENTS] = {{0, 60, "Ref"}};
    frame->columns[TREE_NETS] = {{0, 60, "Net"}};
    tree = new Probe<CNyxTree>(mode);
    tree->SetBookmark(bookmarks);
    tree->CreateTree(frame);
  }
  // Joins the texts of one column from top to bottom with a bar after each, so a single string
  // comparison checks both the order and the number of rows. An empty grid gives an empty string.
  std::string Column(CSftTree* grid, int column) {
    std::string s;
    for (int r = 0; r < grid->GetCount(); ++r) s += std::string(grid->GetText(r, column)) + "|";
    return s;
  }
};

}  // namespace

TEST_F(PageTest, GridsByModeBookmarksAndEcadCounts) {
  struct Case {
    TREEMODE mode;
    int bookmarks, components, nets;
    std::vector<TREEID> grids;
    TREEID current;
  };
  // Bookmarks, components and nets each bring their grid only when their count is not zero. In the
  // compare case one bookmark is enough for a bookmarks grid, but no views or markups grid is
  // expected.
  const Case cases[] = {
      {TREEMODE_2D, 0, 0, 0, {TREE_MARKUPS}, TREE_MARKUPS},
      {TREEMODE_2D, 1, 2, 1, {TREE_BOOKMARKS, TREE_COMPONENTS, TREE_NETS, TREE_MARKUPS}, TREE_BOOKMARKS},
      {TREEMODE_3D, 0, 0, 0, {TREE_MODELS, TREE_VIEWS, TREE_MARKUPS}, TREE_MODELS},
      {TREEMODE_3D_COMPARE, 1, 0, 0, {TREE_MODELS, TREE_BOOKMARKS}, TREE_MODELS},
  };
  for (const Case& c : cases) {
    Make(c.mode, c.bookmarks, c.components, c.nets);
    // Walks the whole range of tab ids, not just the expected ones, so a grid that should not have
    // been made fails the test too.
    for (int id = TREE_MODELS; id <= TREE_NET_ASSOC; ++id) {
      bool expected = std::find(c.grids.begin(), c.grids.end(), id) != c.grids.end();
      EXPECT_EQ(tree->Grid(id) != nullptr, expected) << c.mode << " tab " << id;
    }
    EXPECT_EQ(tree->Page(0)->GetCurrentGrid(), tree->Grid(c.current)) << c.mode;
    EXPECT_EQ(tree->Page(0)->GetToolTip() != nullptr, c.mode == TREEMODE_3D_COMPARE);
    // Each case builds a fresh panel and frame. The pointers are set to null after the cleanup so
    // that TearDown does not release them a second time.
    delete tree;
    tree = nullptr;
    frame->DestroyWindow();
    frame = nullptr;
  }
}

TEST_F(PageTest, TabItemsShareTheWidthAboveSixtyPixels) {
  Make(TREEMODE_2D, 1, 1, 0);
  for (TREEID id : {TREE_BOOKMARKS, TREE_COMPONENTS, TREE_MARKUPS}) tree->AddTab(id);
  CTreeDlg* page = tree->Page(0);
  struct Case {
    int width, itemWidth;
  };
  // With three tabs the integer division gives 200 / 3 - 10 = 56 for the first width. 61 / 3 - 10
  // is 10, the same width that is expected at 60, so the item does not jump at the limit.
  for (Case c : {Case{200, 200 / 3 - 10}, {61, 10}, {60, 10}}) {
    page->SendMessage(WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.width, 150));
    CRect item;
    ASSERT_TRUE(page->GetTabStrip().GetItemRect(0, &item));
    EXPECT_EQ(item.Width(), c.itemWidth) << c.width;
    EXPECT_EQ(item.Height(), 20);
  }
}

TEST_F(PageTest, BookmarkClicksExecuteWithTheRowsRecord) {
  Make(TREEMODE_2D, 1);
  tree->AddTab(TREE_BOOKMARKS);
  CRowData* second = new CRowData;
  second->SetTarget("page 2");
  // The first row is added without a record and the second with one, so the checks below can tell
  // a row that has a record from one that has none.
  tree->AddItem(TREE_BOOKMARKS, "Cover", -1, 0, 0, 1, nullptr, 1, 1.0);
  tree->AddItem(TREE_BOOKMARKS, "Chapter", -1, 0, 0, 2, second, 1, 1.0);
  CSftTree* grid = tree->Grid(TREE_BOOKMARKS);
  // Drops what the setup sent, so the message found below can only come from the click.
  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 1, 0));
  const Note* n = frame->Last(WM_NYX_TREE_EXECUTE);
  ASSERT_NE(n, nullptr);
  // The WPARAM is the row, not the item id: row 1 was added with id 2.
  EXPECT_EQ(n->w, 1u);
  // Compares addresses: the host receives the very record that the panel returns for this row, not
  // a copy.
  EXPECT_EQ(reinterpret_cast<const CRowData*>(n->l), tree->GetBmRowData(1));
  EXPECT_EQ(tree->GetBmRowData(1)->GetTarget(), CString("page 2"));
  EXPECT_EQ(tree->GetBmRowData(0), nullptr);
  EXPECT_EQ(grid->GetSel(1), 1);

  // Moves the selection to the given row without a click; the row selected before must lose it.
  tree->UpdateBookMarkTree(0);
  EXPECT_EQ(grid->GetSel(0), 1);
  EXPECT_EQ(grid->GetSel(1), 0);
  // No row under the caret: the rows are deselected and the call fails.
  grid->SetCaretIndex(-1);
  // MFC exceptions are thrown as pointers, so the handler has to call Delete on the object. The
  // flag carries the result out of the handler.
  bool failed = false;
  try {
    tree->Execute2DItem(TREE_BOOKMARKS);
  } catch (CInvalidArgException* e) {
    failed = true;
    e->Delete();
  }
  EXPECT_TRUE(failed);
  // The selection is already gone although the call threw, so a caller that catches the exception
  // finds no row selected.
  EXPECT_EQ(grid->GetSelCount(), 0);
  tree->ClearList(TREE_BOOKMARKS);
  EXPECT_EQ(tree->GetBmRowData(1), nullptr);
  EXPECT_EQ(grid->GetCount(), 0);
}

TEST(MarkupDatesTest, ComparesAsTimesOfDay) {
  struct Case {
    const char *a, *b;
    int expected;
  };
  // The day counts before the hour: 1 AM on 1/2/2009 is later than 11 PM on 12/31/2008. 12:30 AM
  // comes before 1:00 AM, and hours without AM or PM are read on a 24-hour clock. A result of 0
  // means equal but also not comparable, as with a date before 1970, month 13 or an empty text.
  const Case cases[] = {
      {"12/31/2008 11:59:59 PM", "12/31/2008 10:00:00 PM", 1},
      {"12/31/2008 10:00:00 PM", "12/31/2008 11:59:59 PM", -1},
      {"12/31/2008 10:00:00 PM", "12/31/2008 10:00:00 PM", 0},
      {"12/31/2008 1:00:00 PM", "12/31/2008 11:00:00 AM", 1},
      {"12/31/2008 12:30:00 AM", "12/31/2008 1:00:00 AM", -1},
      {"12/31/2008 12:30:00 PM", "12/31/2008 1:00:00 PM", -1},
      {"12/31/2008 13:00:00", "12/31/2008 11:00:00", 1},
      {"1/2/2009 1:00:00 AM", "12/31/2008 11:00:00 PM", 1},
      {"12/31/1969 10:00:00 PM", "12/31/2008 10:00:00 PM", 0},
      {"13/01/2008 10:00:00 PM", "12/31/2008 10:00:00 PM", 0},
      {"", "12/31/2008 10:00:00 PM", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CompareMarkupDates(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    // The descending callback must give the exact negative, so pairs that compare as 0 stay 0 in
    // both directions.
    EXPECT_EQ(CompareMarkupDatesDescending(nullptr, c.a, c.b, 0, 0), -c.expected) << c.a << " vs " << c.b;
  }
}

namespace {

// Adds a filled markups tab to the page fixture; the inherited TearDown cleans up. Row numbers in
// the tests refer to the order in which SetUp adds the rows, until a sort moves them.
struct MarkupsTest : PageTest {
  CSftTree* grid = nullptr;
  void SetUp() override {
    PageTest::SetUp();
    Make(TREEMODE_2D);
    tree->AddTab(TREE_MARKUPS);
    grid = tree->Grid(TREE_MARKUPS);
    struct Row {
      const char *name, *author, *date, *page;
      int level, id;
    };
    // Levels make the groups: a page at 0, its markups at 1, and a part of a markup at 2. Dates
    // and pages are chosen so that sorting by either gives a different order, and neither matches
    // the order of insertion.
    const Row rows[] = {
        {"Page 1", nullptr, nullptr, nullptr, 0, 100},
        {"Line", "bob", "12/31/2008 11:59:59 PM", "10", 1, 1},
        {"segment", "bob", "12/31/2008 11:59:59 PM", "10", 2, 2},
        {"Circle", "alice", "12/31/2008 10:00:00 PM", "9", 1, 3},
        {"Arrow", "carol", "1/2/2009 9:00:00 AM", "2", 1, 4},
    };
    for (const Row& r : rows) {
      tree->AddMrkEntItem(TREE_MARKUPS, r.name, r.author, r.date, r.page, "0", -1, r.level, r.id, 1);
      // The row just added is the last one, hence the count minus one. The page row is skipped and
      // keeps its initial status.
      if (r.level) tree->SetTreeItemStatus(TREE_MARKUPS, grid->GetCount() - 1, 1, 0);
      // The id becomes the item data, which the selection messages hand back to the host.
      tree->SetItemData(TREE_MARKUPS, grid->GetCount() - 1, (ULONG)r.id);
    }
  }
  HBITMAP HeaderPicture(int column) {
    tagColumnEx cols[5];
    // GetColumns is not told the size of the array, so the array must have room for every column
    // of the grid.
    grid->GetColumns(cols);
    return cols[column].hHeaderBitmap;
  }
  // Takes the horizontal position from the cell of row 0 and a fixed height near the top edge,
  // which falls on the header instead of on a row. Row 0 must be there for this to work.
  CPoint Header(int column) {
    CRect r;
    grid->GetDisplayCellRect(0, column, FALSE, &r);
    return CPoint(r.left + 20, 5);
  }
};

}  // namespace

TEST_F(MarkupsTest, HeaderClicksSortAscendingThenDescending) {
  CTreeDlg* page = tree->Page(TREE_MARKUPS);
  // Marks column 0 as filtered before the clicks, so the picture checks further down have both a
  // sorted and a filtered column to compare.
  tree->SetMrkEntTreeAttribFilterStatus(0, true);
  MouseAt(grid, WM_LBUTTONDOWN, Header(2));
  // By date, Circle at 10 PM comes before Line at 11:59 PM, and Arrow follows in the next year.
  // The segment has the same date as Line and must move along directly below it.
  EXPECT_EQ(Column(grid, 0), "Page 1|Circle|Line|segment|Arrow|");
  EXPECT_EQ(HeaderPicture(2), page->GetHeaderPicture(2));
  EXPECT_EQ(page->GetMarkupSortState(2), 1);
  MouseAt(grid, WM_LBUTTONDOWN, Header(2));
  // Only the markups change places. The page stays on top and the segment still follows Line, so
  // this is not the first list read backwards.
  EXPECT_EQ(Column(grid, 0), "Page 1|Arrow|Line|segment|Circle|");
  EXPECT_EQ(page->GetMarkupSortState(2), 0);
  // The pictures: a down mark on the sorted column, the funnel on the filtered one, none elsewhere.
  HBITMAP down = HeaderPicture(2), funnel = HeaderPicture(0);
  EXPECT_NE(down, nullptr);
  EXPECT_NE(funnel, nullptr);
  EXPECT_NE(down, funnel);
  EXPECT_EQ(HeaderPicture(1), nullptr);
  EXPECT_EQ(HeaderPicture(3), nullptr);

  // The page column sorts as numbers; a re-sort for another column does nothing.
  MouseAt(grid, WM_LBUTTONDOWN, Header(3));
  // The pages are 2, 9 and 10. Compared as text, 10 would come first and Line would lead.
  EXPECT_EQ(Column(grid, 0), "Page 1|Arrow|Circle|Line|segment|");
  // Column 3 was the last one clicked, so a request for column 2 is refused with 0 and one for
  // column 3 is carried out with 1.
  EXPECT_EQ(tree->SortMrkEntTree(2), 0);
  EXPECT_EQ(tree->SortMrkEntTree(3), 1);
  tree->ResetMrkEntTreeSortingStatus();
  tree->ClearList(TREE_MARKUPS);
  EXPECT_EQ(HeaderPicture(3), nullptr);
}

TEST_F(MarkupsTest, ResortWithoutSortStateUsesTheLastModifiedColumn) {
  // With -1 the caller names no column. As no header was clicked yet, the rows end up sorted by
  // date in ascending order, as after a first click on header 2.
  EXPECT_EQ(tree->SortMrkEntTree(-1), 1);
  EXPECT_EQ(Column(grid, 0), "Page 1|Circle|Line|segment|Arrow|");
  EXPECT_EQ(tree->Page(0)->GetMarkupSortState(2), 1);
}

TEST_F(MarkupsTest, ClicksSelectWholeGroupsAndActivationOpens) {
  // A click on a sub-entity selects its markup.
  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 2, 0));
  EXPECT_EQ(grid->GetSel(1), 1);
  EXPECT_EQ(grid->GetSel(2), 0);
  bool lineSelected = false;
  // Searches all the notes instead of taking the last one, because the click may report other rows
  // as well.
  for (const Note& n : frame->notes)
    if (n.msg == WM_NYX_TREE_MARKUPSEL && n.markup.row == 1 && n.markup.selState == 1) {
      lineSelected = true;
      EXPECT_EQ(n.markup.level, 1);
      // Item data 1 is the id SetUp gave to Line; the clicked segment has id 2.
      EXPECT_EQ(n.markup.itemData, 1);
    }
  EXPECT_TRUE(lineSelected);

  // The first click on the selected markup arms the toggle, the second deselects it.
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 1, 0));
  // Forgets the messages of the arming click, so the note checked below belongs to the second
  // click.
  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 1, 0));
  EXPECT_EQ(grid->GetSel(1), 0);
  ASSERT_NE(frame->Last(WM_NYX_TREE_MARKUPSEL), nullptr);
  EXPECT_EQ(frame->Last(WM_NYX_TREE_MARKUPSEL)->markup.selState, 0);

  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDBLCLK, CellPoint(grid, 3, 0));
  // Must stop the test when it fails, since the next lines index both notes. The order counts too:
  // the host hears of the selection before it is asked to open the markup.
  ASSERT_EQ(frame->notes.size(), 2u);
  EXPECT_EQ(frame->notes[0].msg, (UINT)WM_NYX_TREE_MARKUPSEL);
  EXPECT_EQ(frame->notes[1].msg, (UINT)WM_NYX_TREE_MARKUPOPEN);
  EXPECT_EQ(frame->notes[1].markup.row, 3);
  EXPECT_EQ(frame->notes[1].markup.selState, 1);

  // Context kinds: 8 for a page row, 7 for a markup row.
  struct Case {
    int row;
    WPARAM kind;
  };
  for (Case c : {Case{0, 8}, {3, 7}}) {
    frame->notes.clear();
    MouseAt(grid, WM_RBUTTONDOWN, CellPoint(grid, c.row, 0));
    ASSERT_NE(frame->Last(WM_NYX_TREE_CONTEXT), nullptr) << c.row;
    EXPECT_EQ(frame->Last(WM_NYX_TREE_CONTEXT)->w, c.kind);
  }
}

TEST_F(MarkupsTest, KeysBecomeNotificationsAndStillReachTheGrid) {
  struct Case {
    int vk;
    bool ctrl;
    UINT expected;  // 0: none
  };
  const Case cases[] = {{VK_DELETE, false, WM_NYX_TREE_MARKUPDELETE},
                        {'Z', true, WM_NYX_TREE_MARKUPUNDO},
                        {'A', true, WM_NYX_TREE_MARKUPCTRLA},
                        {'A', false, 0},
                        {VK_DOWN, false, 0}};
  // The caret starts at row 0, and the last check expects row 1. Of the keys in the table, just
  // the arrow may move it.
  grid->SetCaretIndex(0);
  for (const Case& c : cases) {
    // Set in every round, also to false, so a Ctrl key held in one case does not leak into the
    // next.
    NyxTest_SetKeyDown(VK_CONTROL, c.ctrl);
    frame->notes.clear();
    grid->SendMessage(WM_KEYDOWN, c.vk, 0);
    // Where nothing is expected, the search is for the delete message, because a search for
    // message 0 would find nothing whatever the grid did.
    bool sent = frame->Last(c.expected ? c.expected : WM_NYX_TREE_MARKUPDELETE) != nullptr;
    EXPECT_EQ(sent, c.expected != 0) << c.vk;
    EXPECT_EQ(frame->Last(WM_NYX_TREE_MARKUPCTRLA) != nullptr, c.expected == (UINT)WM_NYX_TREE_MARKUPCTRLA);
  }
  EXPECT_EQ(grid->GetCaretIndex(), 1);  // the arrow key moved the grid's caret
}

TEST_F(PageTest, ModelGridClicksRefreshOnceToggleAndClearStates) {
  Make(TREEMODE_3D);
  tree->AddTab(TREE_MODELS);
  tree->AddTab(TREE_VIEWS);
  CSftTree* grid = tree->Grid(TREE_MODELS);
  for (int id = 1; id <= 3; ++id) tree->AddItem(TREE_MODELS, "part", -1, 0, 0, id, nullptr, 1, 1.0);
  // Collects the WPARAMs of the check messages in order, so comparing the list also shows how many
  // were sent.
  auto checks = [&] {
    std::vector<WPARAM> w;
    for (const Note& n : frame->notes)
      if (n.msg == WM_NYX_TREE_CHECK) w.push_back(n.w);
    return w;
  };
  // A click on the text refreshes the selection list once.
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 1, 0, 30));
  EXPECT_EQ(checks(), std::vector<WPARAM>{2});
  // The list holds row numbers as text: row 1 was clicked, and its item id is 2.
  EXPECT_EQ(std::string(tree->Get_CurIdList()->GetHead()), "1");
  // A click on the selected row's check box turns it off, without a refresh.
  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 1, 0, 7));
  // A single 0 reports the emptied box. A refresh would have added a 2.
  EXPECT_EQ(checks(), std::vector<WPARAM>{0});
  EXPECT_EQ(tree->GetNodeState(1, 0), 0);
  // A click on a ticked state picture clears that state.
  tree->UpdateTransformColumn(3, 1);
  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 2, 2, 11));
  const Note* clear = frame->Last(WM_NYX_TREE_CLEARSTATE);
  ASSERT_NE(clear, nullptr);
  // WPARAM is the column and LPARAM the item id, so row 2 appears here as id 3.
  EXPECT_EQ(clear->w, 2u);
  EXPECT_EQ(clear->l, 3);
  // A right click on a row's text asks for the model context.
  frame->notes.clear();
  MouseAt(grid, WM_RBUTTONDOWN, CellPoint(grid, 0, 0, 30));
  ASSERT_NE(frame->Last(WM_NYX_TREE_CONTEXT), nullptr);
  EXPECT_EQ(frame->Last(WM_NYX_TREE_CONTEXT)->w, 0u);
}

TEST_F(PageTest, ViewRowsChangeTheViewAndOnlyUserViewsHaveAContext) {
  Make(TREEMODE_3D);
  tree->AddTab(TREE_MODELS);
  tree->AddTab(TREE_VIEWS);
  // Ten views put rows on both sides of the boundary between rows 7 and 8 that is checked below.
  for (int i = 0; i < 10; ++i) tree->AddView("view");
  tree->ChangeTreeView(TREE_VIEWS, 1);
  EXPECT_EQ(tree->GetCurrentTab(), 1);
  CSftTree* grid = tree->Grid(TREE_VIEWS);
  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 2, 0));
  ASSERT_NE(frame->Last(WM_NYX_TREE_VIEW), nullptr);
  EXPECT_EQ(frame->Last(WM_NYX_TREE_VIEW)->w, 2u);
  EXPECT_EQ(tree->GetViewIndex(), 2);
  struct Case {
    int row;
    bool context;
  };
  for (Case c : {Case{7, false}, {8, true}}) {
    // The row must be scrolled into view first, because the click point is computed from the
    // cell's displayed rectangle.
    grid->MakeRowVisible(c.row);
    frame->notes.clear();
    MouseAt(grid, WM_RBUTTONDOWN, CellPoint(grid, c.row, 0));
    EXPECT_EQ(frame->Last(WM_NYX_TREE_CONTEXT) != nullptr, c.context) << c.row;
  }
  // Reads the message left by the last case. The row with a context must stay last in the table,
  // as each round clears the notes.
  EXPECT_EQ(frame->Last(WM_NYX_TREE_CONTEXT)->w, 2u);
}

TEST_F(PageTest, CompareTreeShowsStatesAsTipsAndPictures) {
  Make(TREEMODE_3D_COMPARE);
  tree->AddTab(TREE_MODELS);
  CSftTree* grid = tree->Grid(TREE_MODELS);
  tree->Add3DComItem(TREE_MODELS, "assembly", -1, 0, 0, 1, 1, NYX_COMTREE_UNCHANGED);
  tree->Add3DComItem(TREE_MODELS, "bracket", -1, 1, 0, 2, 0, NYX_COMTREE_ADDED);
  tree->AddComPMIItem(TREE_MODELS, "note", -1, 1, 0, 3, 4, 1, NYX_COMTREE_MOVED);
  CTreeDlg* page = tree->Page(0);
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_PICTURE;
  info.row = 1;
  info.column = 1;
  grid->GetCellInfo(&info);
  EXPECT_EQ(info.hBitmap, page->GetComparePicture(NYX_COMTREE_ADDED));
  EXPECT_EQ(tree->GetNodeState(1, 0), 0);  // not shown
  // For a compared PMI row the item data holds its compare state, not the 4 passed when the row
  // was added.
  EXPECT_EQ(grid->GetItemData(2), (ULONG)NYX_COMTREE_MOVED);

  struct Case {
    int row, dx;
    const char* tip;
  };
  // The tip belongs to the picture: 8 and 10 pixels into the cell hit it, 30 pixels do not. An
  // unchanged row has no tip. Both empty cases also show that the tip of an earlier row does not
  // linger.
  const Case cases[] = {{1, 8, "Added"}, {1, 10, "Added"}, {2, 8, "Moved"}, {0, 8, ""}, {2, 30, ""}};
  for (const Case& c : cases) {
    MouseAt(grid, WM_MOUSEMOVE, CellPoint(grid, c.row, 1, c.dx));
    CString tip;
    page->GetToolTip()->GetText(tip, page);
    EXPECT_EQ(tip, CString(c.tip)) << c.row << "," << c.dx;
  }
}
