// The ECAD layer window's grids and shell: the physical matrix's cells,
// headers and row selection, the logical grid's order edits, sorting,
// visibility and colours, the sections, resizing, the profile and the
// flip and range handed to the view.
#include "EcadDlgFixture.h"

#include <ColorPicker.h>

#include <cstring>
#include <map>

#include "EcadLayerDlg.h"
#include "EcadLayerList.h"

using namespace ecaddlgtest;

namespace {

// Five layers on three physical layers; TOP and PASTE share the cell
// (L1, COPPER) with different states, so that cell is mixed.
const char kBoard[] = R"({"ecad": {"type": "board", "designs": [{"name": "B", "pcbPage": 1}],
  "pages": [{"title": "Board", "width": 100, "height": 80,
    "layers": [
      {"name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER", "attributes": {"THICK": 9.75}},
      {"name": "PASTE", "color": "#00c000", "physical": "L1", "function": "COPPER", "visible": false, "attributes": {"THICK": 10.5}},
      {"name": "SILK", "color": "#ffffff", "physical": "L1", "function": "SILK", "attributes": {"THICK": 1.5}},
      {"name": "INNER", "color": "#808080", "physical": "L2", "function": "COPPER", "attributes": {"THICK": 100.25}},
      {"name": "BOTTOM", "color": "#0000c0", "physical": "L3", "function": "COPPER", "attributes": {"THICK": 2.0}}],
    "layerSets": [{"name": "Flipped", "header": "LAYERSETTYPE=COMPLETE;FLIP=X;RANGE=1,2,30,40", "lines": "TOP\tV=T"}],
    "nets": [{"name": "N1", "traces": [{"layer": "TOP", "width": 0.3, "points": [[10, 10], [40, 10]]}]}]}]}})";

// The same board without physical layers.
const char kFlat[] = R"({"ecad": {"type": "board", "designs": [{"name": "B", "pcbPage": 1}],
  "pages": [{"title": "Board", "width": 100, "height": 80,
    "layers": [{"name": "TOP", "color": "#c00000"}, {"name": "BOTTOM", "color": "#0000c0"}]}]}})";

// Counts the main window's requests to close its popup menu.
class CMainWnd : public CWnd {
 public:
  int closes = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM w, LPARAM l) override {
    // Message 1591 is the request being counted. It is still passed on to CWnd, so the window
    // otherwise behaves as usual.
    if (message == 1591) ++closes;
    return CWnd::WindowProc(message, w, l);
  }
};

// Fixture for the layer window. Open loads a board and creates the dialog; the helpers then drive
// the two grids with messages and read the result back from the grids, the model or the view.
class LayerGridTest : public EcadDlgTest {
 protected:
  void SetUp() override {
    EcadDlgTest::SetUp();
    // The view gets its layer set manager before any dialog exists, because Open creates the
    // dialog on this view.
    view.layersets = &sets;
  }
  void Open(const char* json) {
    Load("board.json", json);
    dlg = std::make_unique<CEcadLayerDlg>(&owner, &view);
    ASSERT_TRUE(dlg->CreateTool(&owner));
    // The window is really shown, since IsWindowVisible is true for a control only when its
    // parents are visible too.
    dlg->ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    // The window goes before its C++ object, and both go before the base fixture is torn down. The
    // pointer is null when a test failed before the dialog was made.
    if (dlg) dlg->DestroyWindow();
    dlg.reset();
    EcadDlgTest::TearDown();
  }
  CSftCtl& Logical() { return dlg->GetLogicalGrid(); }
  CSftCtl& Physical() { return dlg->GetPhysicalGrid(); }
  // The layer names of the logical rows from the top.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (int row = 0; row < Logical().GetCount(); ++row) out.emplace_back((LPCSTR)Logical().GetText(row, 1));
    return out;
  }
  std::vector<std::string> Column(int column) {
    std::vector<std::string> out;
    for (int row = 0; row < Logical().GetCount(); ++row) out.emplace_back((LPCSTR)Logical().GetText(row, column));
    return out;
  }
  // Gives the first row whose cell has exactly this text, or -1 when there is none, so the tests
  // need not assume a row order.
  int RowNamed(CSftCtl& grid, int column, const char* text) {
    for (int row = 0; row < grid.GetCount(); ++row)
      if (grid.GetText(row, column) == text) return row;
    return -1;
  }
  void Select(std::initializer_list<int> rows) {
    // Row -1 stands for all rows. Clearing first makes the list the whole selection, and an empty
    // list leaves nothing selected.
    Logical().SetSel(-1, FALSE);
    for (int row : rows) Logical().SetSel(row, TRUE);
  }
  void Notify(CSftCtl& grid, int code) {
    // Sends what the grid itself would send its parent. SendMessage returns after the handler has
    // run, so a test can check the effect on the next line.
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(grid.GetDlgCtrlID(), code), LPARAM(grid.GetSafeHwnd()));
  }
  // Puts the pointer on a cell's check box (or dx, dy from its corner) and clicks.
  void ClickCell(CSftCtl& grid, int row, int column, int dx = 6, int dy = 6) {
    CRect cell;
    ASSERT_TRUE(grid.GetDisplayCellRect(row, column, FALSE, &cell));
    CPoint at(cell.left + dx, cell.top + dy);
    // The cell rectangle is in the grid's client coordinates, but SetCursorPos wants screen
    // coordinates.
    grid.ClientToScreen(&at);
    ::SetCursorPos(at.x, at.y);
    // The click notification carries no row and no position, so the caret and the pointer must
    // both be in place before it is sent.
    grid.SetCaretIndex(row);
    Notify(grid, SFTTREEN_CLICK);
  }
  void HeaderClick(CSftCtl& grid, int column) {
    CRect cell;
    // The cell of row 0 supplies the column's horizontal position, so the grid needs at least one
    // row. The click itself lands halfway down the header.
    ASSERT_TRUE(grid.GetDisplayCellRect(0, column, FALSE, &cell));
    grid.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(cell.left + 5, grid.GetHeaderHeight() / 2));
  }
  // Asks the model by name, so the answer does not depend on the current row order.
  int LayerState(const char* name) { return dlg->GetModel()->GetLayerStateByName(name); }
  CRect Window() {
    CRect rc;
    dlg->GetWindowRect(&rc);
    return rc;
  }

  // Declared before dlg, so it is destroyed after it: members go in reverse order, and the
  // dialog's view points to this manager.
  C2DLayersetMngr sets;
  std::unique_ptr<CEcadLayerDlg> dlg;
};

}  // namespace

TEST_F(LayerGridTest, GridsShowTheLayersAndTheMatrixWithTheLogicalSectionCollapsedAtFirst) {
  Open(kBoard);
  EXPECT_EQ(Names(), (std::vector<std::string>{"TOP", "PASTE", "SILK", "INNER", "BOTTOM"}));
  // The first column holds the layer's position as text, counted from 0 in the order of the
  // board's layer list.
  EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  EXPECT_EQ(dlg->GetVisibilityColumn(), 2);
  EXPECT_EQ(dlg->GetColorColumn(), 3);
  EXPECT_TRUE(Logical().GetCheck(0, 2));
  EXPECT_FALSE(Logical().GetCheck(1, 2)) << "PASTE is hidden";
  EXPECT_NE(Logical().GetBitmap(0, 3), nullptr) << "a colour swatch";

  ASSERT_EQ(Physical().GetCount(), 3);
  int l1 = RowNamed(Physical(), 0, "L1");
  ASSERT_GE(l1, 0);
  // The cell states are 0 for all layers off, 1 for all on, 2 for mixed and 3 for a cell without
  // layers. L1 with COPPER holds TOP, which is visible, and PASTE, which is not, hence 2.
  EXPECT_EQ(dlg->GetPhysicalCellState(l1, 1), 2) << "TOP on, PASTE off";
  EXPECT_EQ(dlg->GetPhysicalCellState(l1, 2), 1) << "SILK";
  EXPECT_EQ(dlg->GetPhysicalCellState(RowNamed(Physical(), 0, "L2"), 2), 3) << "no silk on L2";

  // Without a profile: physical expanded, logical collapsed, the summary line in its place.
  EXPECT_FALSE(dlg->IsPhysicalCollapsed());
  EXPECT_TRUE(dlg->IsLogicalCollapsed());
  EXPECT_FALSE(Logical().IsWindowVisible());
  EXPECT_TRUE(dlg->GetDlgItem(IDC_ECADLAYER_SUMMARY)->IsWindowVisible());
  EXPECT_TRUE(dlg->GetDlgItem(IDC_ECADLAYER_FRONT)->IsWindowVisible());
  EXPECT_EQ(dlg->GetToolTips().GetToolCount(), 5);
}

TEST_F(LayerGridTest, PhysicalCellsAndHeadersSwitchTheirLayersAndARowSelectsItsGroup) {
  Open(kBoard);
  // Command 1001 applies the layers and clears the changed flag, so that a later change can be
  // told from the one made at the start.
  dlg->SendMessage(WM_COMMAND, 1001, 0);
  ASSERT_FALSE(dlg->IsChanged()) << "loading the set at the start counts as a change";
  int l1 = RowNamed(Physical(), 0, "L1");
  // With dy 15 the pointer is still in the cell but below its check box; the default offset of 6,
  // 6 hits the box.
  ClickCell(Physical(), l1, 1, 6, 15);
  EXPECT_EQ(LayerState("TOP"), 1) << "beside the check box nothing changes";
  EXPECT_FALSE(dlg->IsChanged());

  ClickCell(Physical(), l1, 1);
  EXPECT_EQ(LayerState("TOP"), 0) << "a mixed cell turns off";
  EXPECT_EQ(LayerState("PASTE"), 0);
  // SILK is on the same physical layer but in another function column, so the click on the COPPER
  // cell must leave it alone.
  EXPECT_EQ(LayerState("SILK"), 1);
  EXPECT_EQ(dlg->GetPhysicalCellState(l1, 1), 0);
  EXPECT_FALSE(Logical().GetCheck(0, 2)) << "the logical tick follows";
  EXPECT_TRUE(dlg->IsChanged());
  // Turning the cell on reaches PASTE too, which was hidden when the board was loaded. The header
  // clicks below rely on all five layers being on.
  ClickCell(Physical(), l1, 1);
  EXPECT_EQ(LayerState("TOP"), 1) << "only an off cell turns on";

  // Every layer is on now, so the first header turns them all off, then on.
  HeaderClick(Physical(), 0);
  for (const char* name : {"TOP", "PASTE", "SILK", "INNER", "BOTTOM"}) EXPECT_EQ(LayerState(name), 0) << name;
  HeaderClick(Physical(), 0);
  for (const char* name : {"TOP", "PASTE", "SILK", "INNER", "BOTTOM"}) EXPECT_EQ(LayerState(name), 1) << name;

  // The group is the row's matrix name, all of it.
  int l2 = RowNamed(Physical(), 0, "L2");
  Physical().SetCurSel(l2);
  Notify(Physical(), SFTTREEN_SELCHANGE);
  // The buffer is sized from the selection count first, because GetSelItems fills an array that
  // the caller provides.
  std::vector<int> selected(size_t(Logical().GetSelCount()));
  Logical().GetSelItems(int(selected.size()), selected.data());
  EXPECT_EQ(selected, (std::vector<int>{RowNamed(Logical(), 1, "INNER")}));
}

TEST_F(LayerGridTest, RowOrderEditsRenumberTheRowsAndApplySendsTheNewOrder) {
  Open(kBoard);
  Select({2, 4});
  // Rows 2 and 4 are SILK and BOTTOM. They go to the top as a block and keep their order between
  // them, and the remaining three close up behind them.
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_FRONT, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"SILK", "BOTTOM", "TOP", "PASTE", "INNER"}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  dlg->SendMessage(WM_COMMAND, 1001, 0);
  ASSERT_EQ(view.applied.size(), 5u);
  const char* expected[] = {"SILK", "BOTTOM", "TOP", "PASTE", "INNER"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_STREQ(view.applied[size_t(i)].szName, expected[i]);
    // The id sent to the view is the new position, not the one from loading: SILK was 2 and is now
    // 0.
    EXPECT_EQ(view.applied[size_t(i)].nID, i);
  }
  ASSERT_FALSE(dlg->IsChanged());

  Select({4});
  // The ID_ commands belong to the context menu and the IDC_ ones to the buttons. The tests use
  // both, as they must do the same thing.
  dlg->SendMessage(WM_COMMAND, ID_ECADLAYER_MOVEDOWN, 0);
  EXPECT_EQ(Names().back(), "INNER");
  EXPECT_FALSE(dlg->IsChanged()) << "the last row cannot go down";
  Select({0});
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_MOVEUP, 0);
  EXPECT_EQ(Names().front(), "SILK");
  EXPECT_TRUE(dlg->IsChanged()) << "renumbered all the same";
  // Rows 1 and 2 are BOTTOM and TOP by now. They move down together past PASTE, which takes row 1.
  Select({1, 2});
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_MOVEDOWN, 0);
  EXPECT_EQ(Names(), (std::vector<std::string>{"SILK", "PASTE", "BOTTOM", "TOP", "INNER"}));
}

TEST_F(LayerGridTest, HeaderClicksSortByTheColumnsKindAndBlockDragging) {
  Open(kBoard);
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_LOGICALTOGGLE, 0);
  ASSERT_TRUE(Logical().IsWindowVisible());
  int thick = 5;
  // Fixes the column count, so that index 5 is sure to be the last column, the THICK attribute.
  ASSERT_EQ(Logical().GetColumns(), 6);
  dlg->SendMessage(WM_COMMAND, 1001, 0);
  // The first click sorts upwards by value: 1.5, 2, 9.75, 10.5, 100.25. Compared as text, 10.5 and
  // 100.25 would come before 2.
  HeaderClick(Logical(), thick);
  EXPECT_EQ(Column(thick)[2], PanAny::ToString(boost::any(9.75)));
  EXPECT_EQ(Names(), (std::vector<std::string>{"SILK", "BOTTOM", "TOP", "PASTE", "INNER"})) << "10.5 after 9.75";
  HeaderClick(Logical(), thick);
  EXPECT_EQ(Names(), (std::vector<std::string>{"INNER", "PASTE", "TOP", "BOTTOM", "SILK"}));
  // A click on another column starts upwards again. Unticked rows sort before ticked ones, and
  // PASTE is the only hidden layer.
  HeaderClick(Logical(), 2);
  EXPECT_EQ(Names().front(), "PASTE") << "hidden before visible";
  // Moving a row makes sense only while the rows stand in layer order, so the button is disabled
  // under any other sort seen here.
  EXPECT_FALSE(dlg->GetDlgItem(IDC_ECADLAYER_MOVEUP)->IsWindowEnabled());

  // Dragging while sorted by another column than the first does nothing.
  Select({0});
  Notify(Logical(), SFTTREEN_BEGINDRAG);
  Logical().SetCaretIndex(3);
  Notify(Logical(), SFTTREEN_DROP);
  EXPECT_EQ(Names().front(), "PASTE");
  // Sorting alone is no edit either: the flag has stayed clear since the apply above, through
  // three header clicks and the ignored drag.
  EXPECT_FALSE(dlg->IsChanged());

  // Two clicks are needed to show that the second one does not reverse the order, as it does for
  // the THICK column.
  for (int i = 0; i < 2; ++i) {
    HeaderClick(Logical(), 0);
    EXPECT_EQ(Column(0), (std::vector<std::string>{"0", "1", "2", "3", "4"})) << "the first column stays ascending";
  }
  Select({0});
  Logical().SetCaretIndex(0);
  Notify(Logical(), SFTTREEN_BEGINDRAG);
  Logical().SetCaretIndex(2);
  Notify(Logical(), SFTTREEN_DROP);
  // Sorting by the first column brought back the loaded order, so row 0 was TOP. Dropped on row 2,
  // it ends at index 2, and PASTE and SILK move up by one.
  EXPECT_EQ(Names(), (std::vector<std::string>{"PASTE", "SILK", "TOP", "INNER", "BOTTOM"}));
}

TEST_F(LayerGridTest, VisibilityAndColourEditsReachTheModelAndADocumentSetsFlipIsForgotten) {
  Open(kBoard);
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_LOGICALTOGGLE, 0);
  ClickCell(Logical(), 0, 2);
  EXPECT_EQ(LayerState("TOP"), 0);
  EXPECT_FALSE(Logical().GetCheck(0, 2));
  // PASTE was hidden from the start, so with TOP off as well the cell changes from mixed (2) to
  // off (0).
  EXPECT_EQ(dlg->GetPhysicalCellState(RowNamed(Physical(), 0, "L1"), 1), 0);

  Select({0, 1});
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_VISIBLE, 0);
  EXPECT_TRUE(dlg->GetModel()->IsLayerVisible(0) && dlg->GetModel()->IsLayerVisible(1)) << "none was visible";
  // Both rows are visible now, so the same command, this time from the menu, hides them.
  dlg->SendMessage(WM_COMMAND, ID_ECADLAYER_VISIBLE, 0);
  EXPECT_FALSE(dlg->GetModel()->IsLayerVisible(0) || dlg->GetModel()->IsLayerVisible(1));

  // Both colours are read before the edit. Layer 2 is not selected and serves as the control that
  // must keep its colour.
  const COLORREF top = dlg->GetModel()->GetLayerColor(0), silk = dlg->GetModel()->GetLayerColor(2);
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_COLOR, 0);
  ASSERT_NE(dlg->GetColorPopup(), nullptr);
  // The picker reports back with this message: the colour is in WPARAM, and -1 there means that it
  // was closed without a choice.
  dlg->SendMessage(WM_NYX_COLORPICKED, WPARAM(-1), 0);
  EXPECT_EQ(dlg->GetColorPopup(), nullptr);
  EXPECT_EQ(dlg->GetModel()->GetLayerColor(0), top) << "dismissed: nothing changes";
  // The first picker is gone after its answer, so a second one has to be opened for the real pick.
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_COLOR, 0);
  dlg->SendMessage(WM_NYX_COLORPICKED, WPARAM(RGB(1, 2, 3)), 0);
  EXPECT_EQ(dlg->GetModel()->GetLayerColor(0), RGB(1, 2, 3));
  EXPECT_EQ(dlg->GetModel()->GetLayerColor(1), RGB(1, 2, 3));
  EXPECT_EQ(dlg->GetModel()->GetLayerColor(2), silk);

  CComboBox& combo = dlg->GetCombo();
  combo.SetCurSel(combo.FindStringExact(-1, "Flipped"));
  // SetCurSel sends no CBN_SELCHANGE by itself, so the notification is sent by hand.
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(6048, CBN_SELCHANGE), LPARAM(combo.GetSafeHwnd()));
  dlg->SendMessage(WM_COMMAND, 1001, 0);
  // The set's header has FLIP=X and RANGE=1,2,30,40, which reach the view as flip 2 and a range
  // beginning with 1.
  EXPECT_EQ(view.flip, 2);
  EXPECT_EQ(view.range[0], 1.0);
  // One click on a visibility box is edit enough. The next apply must then send a neutral flip and
  // range instead of the set's.
  ClickCell(Logical(), 0, 2);
  dlg->SendMessage(WM_COMMAND, 1001, 0);
  EXPECT_EQ(view.flip, 0) << "an edit forgets the set's flip";
  EXPECT_EQ(view.range, (std::vector<double>{0, 0, 0, 0}));
}

TEST_F(LayerGridTest, SectionsResizeTheWindowAndSizesSnapToThreePixels) {
  Open(kBoard);
  int collapsed = Window().Height();
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_LOGICALTOGGLE, 0);
  int expanded = Window().Height();
  EXPECT_GT(expanded, collapsed);
  EXPECT_TRUE(Logical().IsWindowVisible());
  EXPECT_FALSE(dlg->GetDlgItem(IDC_ECADLAYER_SUMMARY)->IsWindowVisible());

  CRect before = Window();
  CRect grid;
  Logical().GetWindowRect(&grid);
  // Neither amount is a multiple of three, so the rounding shows: 7 more pixels of width become 6,
  // and 32 of height become 30.
  dlg->SetWindowPos(nullptr, 0, 0, before.Width() + 7, before.Height() + 32, SWP_NOMOVE | SWP_NOZORDER);
  EXPECT_EQ(Window().Width(), before.Width() + 6);
  EXPECT_EQ(Window().Height(), before.Height() + 30);
  CRect grown;
  Logical().GetWindowRect(&grown);
  // The logical grid takes up all of the growth: 6 pixels in width, and 30 at its lower edge.
  EXPECT_EQ(grown.Width(), grid.Width() + 6);
  EXPECT_EQ(grown.bottom, grid.bottom + 30);

  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_LOGICALTOGGLE, 0);
  dlg->SendMessage(WM_COMMAND, IDC_ECADLAYER_PHYSICALTOGGLE, 0);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_ECADLAYER_FRONT)->IsWindowVisible()) << "nothing to act on";
  MINMAXINFO info{};
  dlg->SendMessage(WM_GETMINMAXINFO, 0, LPARAM(&info));
  // Equal lower and upper limits are what stops the user from changing the height.
  EXPECT_EQ(info.ptMinTrackSize.y, Window().Height());
  EXPECT_EQ(info.ptMaxTrackSize.y, Window().Height()) << "both collapsed: no resizing";

  // Closing keeps the sections' states for the next window.
  dlg->DestroyWindow();
  // Made directly rather than through Open, because the document is already loaded and only the
  // dialog has to be new.
  dlg = std::make_unique<CEcadLayerDlg>(&owner, &view);
  ASSERT_TRUE(dlg->CreateTool(&owner));
  EXPECT_TRUE(dlg->IsPhysicalCollapsed() && dlg->IsLogicalCollapsed());
}

TEST_F(LayerGridTest, ABoardWithoutMatrixHasNoPhysicalSectionCollapsedOnlyOnce) {
  // The section states are stored before Open, since the dialog takes them over when it is
  // created.
  app.WriteProfileInt("ECAD", "ECAD_LAYER_EXPANDCOLLAPSE_PHYSICAL", 1);
  app.WriteProfileInt("ECAD", "ECAD_LAYER_EXPANDCOLLAPSE_LOGICAL", 0);
  Open(kFlat);
  // The grid window is not created at all for such a board, whereas the section's toggle button
  // exists and is only hidden.
  EXPECT_EQ(Physical().GetSafeHwnd(), nullptr);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_ECADLAYER_PHYSICALTOGGLE)->IsWindowVisible());
  CRect title;
  dlg->GetDlgItem(1267)->GetWindowRect(&title);
  // GetWindowRect gives screen coordinates; the limits below are measured from the dialog's client
  // area.
  dlg->ScreenToClient(&title);
  EXPECT_LT(title.top, 80) << "the logical title moved up once, into the physical section's place";
  // The lower bound catches a title that was moved up twice and ended too near the top.
  EXPECT_GT(title.top, 30);

  CMainWnd main;
  ASSERT_TRUE(main.CreateEx(0, AFX_WND_CLASS, "main", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  app.m_pMainWnd = &main;
  MSG press{Logical().GetSafeHwnd(), WM_LBUTTONDOWN, 0, 0};
  // Called directly because SendMessage bypasses the message loop, and only the loop calls
  // PreTranslateMessage.
  dlg->PreTranslateMessage(&press);
  EXPECT_EQ(main.closes, 1);
  // The application must not keep a pointer to this window, which is destroyed next and is a local
  // of the test.
  app.m_pMainWnd = nullptr;
  main.DestroyWindow();
}

TEST_F(LayerGridTest, TheContextMenuOffersWhatTheSelectionAllows) {
  Open(kBoard);
  std::map<UINT, UINT> states;
  // The responder stands in for the user: it notes the state of each item while the menu exists,
  // then returns the chosen command.
  NyxTest_SetMenuResponder([&](HMENU menu, UINT, int, int, HWND) -> UINT {
    for (UINT id : {ID_ECADLAYER_FRONT, ID_ECADLAYER_MOVEUP, ID_ECADLAYER_VISIBLE, ID_ECADLAYER_SELECTALL,
                    ID_ECADLAYER_SELECTNONE})
      states[id] = ::GetMenuState(menu, id, MF_BYCOMMAND);
    return ID_ECADLAYER_SELECTALL;
  });
  Select({});
  Notify(Logical(), SFTTREEN_RBUTTONCLICK);
  EXPECT_TRUE(states[ID_ECADLAYER_FRONT] & MF_GRAYED);
  EXPECT_TRUE(states[ID_ECADLAYER_SELECTNONE] & MF_GRAYED);
  EXPECT_FALSE(states[ID_ECADLAYER_SELECTALL] & MF_GRAYED);
  // The chosen command arrives through the message queue, so it takes effect only once the queue
  // is pumped.
  Pump();
  EXPECT_EQ(Logical().GetSelCount(), 5) << "the chosen command ran";

  Notify(Physical(), SFTTREEN_RBUTTONCLICK);
  // All five rows are selected by the command that just ran, so moving is now offered.
  EXPECT_FALSE(states[ID_ECADLAYER_MOVEUP] & MF_GRAYED);
  // PASTE is selected too and is hidden, so one visible layer among the selected ones is enough
  // for the tick.
  EXPECT_TRUE(states[ID_ECADLAYER_VISIBLE] & MF_CHECKED) << "a selected layer is visible";
  EXPECT_TRUE(states[ID_ECADLAYER_SELECTALL] & MF_GRAYED) << "not from the physical grid";
  EXPECT_TRUE(states[ID_ECADLAYER_SELECTNONE] & MF_GRAYED);
  // The responder refers to the local map, so it has to be removed before the test returns.
  NyxTest_SetMenuResponder(nullptr);
}
