// The components tab: the compound grid with its association grid, the ECAD
// exchange with the host, sorting by column kind, selection colours, the
// column layout the host stores, and the column dialog.
#include <afxresponder.h>
#include <profileutils.h>

#include "compoundtree.h"
#include "tree_fixture.h"
#include "treecustdlg.h"
#include "treedlg.h"

namespace {

struct EcadTest : ::testing::Test {
  CHostFrame* frame = nullptr;
  Probe<CNyxTree>* tree = nullptr;
  CCompoundSftTree* grid = nullptr;
  CSftTree* lower = nullptr;

  void SetUp() override {
    NyxTest_ResetInput();
    frame = NewHostFrame();
    frame->components = 3;
    frame->columns[TREE_COMPONENTS] = {
        {0, 50, "Ref"}, {1, 50, "Pins"}, {2, 50, "Value"}, {3, 0, "DOLVName", 1}};
    frame->columns[TREE_COMPONENT_ASSOC] = {{0, 80, "Net"}, {1, 70, "DOLVName"}};
    tree = new Probe<CNyxTree>(TREEMODE_2D);
    tree->CreateTree(frame);
    tree->AddTab(TREE_COMPONENTS);
    tree->ShowDialogBar(true);
    grid = static_cast<CCompoundSftTree*>(tree->Grid(TREE_COMPONENTS));
    ASSERT_TRUE(grid && grid->IsKindOf(RUNTIME_CLASS(CCompoundSftTree)));
    lower = grid->GetLowerTree();
    ASSERT_NE(lower, nullptr);
    struct Part {
      const char *ref, *pins, *value;
    };
    int id = 1;
    for (Part p : {Part{"R10", "2", "1k"}, {"U2", "14", "LM324"}, {"R2", "2", "10k"}})
      tree->AddEcadItem(TREE_COMPONENTS, {p.ref, p.pins, p.value, p.ref}, -1, 0, id++, 0);
    for (const char* net : {"GND", "VCC"}) tree->AddEcadItem(TREE_COMPONENT_ASSOC, {net, net}, -1, 0, id++, 0);
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    delete tree;
    frame->DestroyWindow();
    NyxTest_ResetInput();
  }
  std::string Refs(CSftTree* g) {
    std::string s;
    for (int r = 0; r < g->GetCount(); ++r) s += std::string(g->GetText(r, 0)) + " ";
    return s;
  }
  tagColumnEx ColumnOf(CSftTree* g, int j) { return ColumnsOf(g).at(j); }
};

}  // namespace

TEST_F(EcadTest, HostColumnsRowsAndLookupsByName) {
  EXPECT_EQ(grid->GetColumns(), 4);
  EXPECT_EQ(ColumnOf(grid, 3).width, 0);
  EXPECT_EQ(ColumnOf(grid, 3).wFlags & SFTTREE_COLFLAG_HIDDEN, SFTTREE_COLFLAG_HIDDEN);
  EXPECT_EQ(lower->GetColumns(), 2);
  EXPECT_EQ(tree->Grid(TREE_COMPONENT_ASSOC), nullptr);  // the lower grid is no tab of its own
  struct Case {
    TREEID id;
    const char* name;
    int row;
  };
  for (Case c : {Case{TREE_COMPONENTS, "R2", 2}, {TREE_COMPONENTS, "GND", -1}, {TREE_COMPONENT_ASSOC, "VCC", 1},
                 {TREE_MARKUPS, "R2", -1}})
    EXPECT_EQ(tree->GetItemIndexFromName(c.id, c.name), c.row) << c.name;
  EXPECT_EQ(tree->GetIndex_fromItemID(3, TREE_COMPONENTS), 2);
  tree->ClearList(TREE_COMPONENT_ASSOC);
  EXPECT_EQ(lower->GetCount(), 0);
  EXPECT_EQ(grid->GetCount(), 3);
  // Input is switched off and on for both grids.
  tree->EnableMouseKeyboardButtonInput(0);
  EXPECT_TRUE(grid->GetDisableInput());
  EXPECT_TRUE(lower->GetDisableInput());
  tree->EnableMouseKeyboardButtonInput(1);
  EXPECT_FALSE(lower->GetDisableInput());
}

TEST_F(EcadTest, HeaderClicksSortByTheColumnKind) {
  EXPECT_EQ(tree->SetEcadColDataType(TREE_COMPONENTS, 1, 1), 1);
  EXPECT_EQ(tree->SetEcadColDataType(TREE_MARKUPS, 1, 1), 0);
  // The kind survives the rebuild after the user resizes a column.
  MouseAt(grid, WM_LBUTTONDOWN, CPoint(50, 5));
  MouseAt(grid, WM_MOUSEMOVE, CPoint(56, 5));
  MouseAt(grid, WM_LBUTTONUP, CPoint(56, 5));
  EXPECT_EQ(grid->GetColumnWidth(0), 56);
  EXPECT_EQ(grid->GetColumnDataType(1, 0), 1);
  EXPECT_EQ(grid->GetColumnDataType(9, 0), 0);

  struct Click {
    int x;
    const char* order;
  };
  // Pins as numbers: ascending, then descending. Text columns start descending.
  for (Click c : {Click{80, "R10 R2 U2 "}, {80, "U2 R10 R2 "}, {130, "U2 R2 R10 "}, {130, "R10 R2 U2 "}}) {
    MouseAt(grid, WM_LBUTTONDOWN, CPoint(c.x, 5));
    EXPECT_EQ(Refs(grid), c.order) << c.x;
  }
}

TEST_F(EcadTest, SelectionsAreReportedAndTheOtherGridTurnsGrey) {
  CTreeDlg* page = tree->Page(0);
  tagTreeColors colors;
  grid->GetCtlColors(&colors);
  COLORREF normal = colors.colSelBackground;

  frame->notes.clear();
  MouseAt(grid, WM_LBUTTONDOWN, CellPoint(grid, 1, 0));
  ASSERT_NE(frame->Last(WM_NYX_TREE_ECAD), nullptr);
  EXPECT_EQ(frame->Last(WM_NYX_TREE_ECAD)->ecadKind, 3);
  EXPECT_EQ(frame->Last(WM_NYX_TREE_ECAD)->ecadValue, 6);
  EXPECT_EQ(frame->Last(WM_NYX_TREE_ECAD)->texts, std::vector<std::string>{"U2"});

  // A click in the association grid reports it; its selection keeps the
  // normal colour and the components' turns grey.
  frame->notes.clear();
  MouseAt(lower, WM_LBUTTONDOWN, CellPoint(lower, 0, 0));
  ASSERT_EQ(frame->notes.size(), 1u);
  EXPECT_EQ(frame->notes[0].ecadKind, 5);
  EXPECT_EQ(frame->notes[0].texts, std::vector<std::string>{"GND"});
  grid->GetCtlColors(&colors);
  EXPECT_EQ(colors.colSelBackground, RGB(0xC0, 0xC0, 0xC0));
  lower->GetCtlColors(&colors);
  EXPECT_EQ(colors.colSelBackground, normal);
  EXPECT_EQ(tree->GetTreeHighlightColor(TREE_COMPONENTS), RGB(0xC0, 0xC0, 0xC0));
  // A second click on that row deselects it and reports both grids.
  frame->notes.clear();
  MouseAt(lower, WM_LBUTTONDOWN, CellPoint(lower, 0, 0));
  std::vector<int> kinds;
  for (const Note& n : frame->notes) kinds.push_back(n.ecadKind);
  EXPECT_EQ(kinds, (std::vector<int>{5, 3}));
  EXPECT_TRUE(frame->notes[0].texts.empty());
  EXPECT_EQ(frame->notes[1].texts, std::vector<std::string>{"U2"});

  // Clearing the components' selection makes that grid the active one again.
  tree->ClearSel(TREE_COMPONENTS);
  EXPECT_EQ(grid->GetSelCount(), 0);
  grid->GetCtlColors(&colors);
  EXPECT_EQ(colors.colSelBackground, normal);
  EXPECT_EQ(page->HighlightCompoundSelection(0), TRUE);

  // Right clicks: on a cell, and beside the rows.
  for (auto [point, kind] : {std::pair{CellPoint(lower, 1, 0), 5u}, std::pair{CPoint(20, 60), 6u}}) {
    frame->notes.clear();
    MouseAt(lower, WM_RBUTTONDOWN, point);
    ASSERT_NE(frame->Last(WM_NYX_TREE_CONTEXT), nullptr);
    EXPECT_EQ(frame->Last(WM_NYX_TREE_CONTEXT)->w, kind);
  }
  EXPECT_EQ(grid->GetLowerActive(), 1);
}

TEST_F(EcadTest, ColumnLayoutsGoToTheHostWhenThePanelCloses) {
  std::vector<tagColumnEx> cols = ColumnsOf(grid);
  cols[1].width = 0;  // hidden by the user
  cols[2].wFlags |= SFTTREE_COLFLAG_HIDDEN;
  grid->SetColumns(4, cols.data());
  delete tree;
  tree = nullptr;
  const auto& saved = frame->stored[TREE_COMPONENTS];
  ASSERT_EQ(saved.size(), 3u);  // the flagged column with a width is left out
  EXPECT_EQ(saved[0].title, "Ref");
  EXPECT_EQ(saved[0].hidden, 0);
  EXPECT_EQ(saved[1].title, "Pins");
  EXPECT_EQ(saved[1].width, 60);
  EXPECT_EQ(saved[1].hidden, 1);
  EXPECT_EQ(saved[2].title, "DOLVName");
  ASSERT_EQ(frame->stored[TREE_COMPONENT_ASSOC].size(), 2u);
}

TEST_F(EcadTest, ColumnDialogLeavesOutTheNameColumnAndStoresTheChoice) {
  CProfileUtils::WriteProfileInt("ECAD", "EDASAVECOLSETTINGS", 0);
  std::vector<std::string> listed;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* dlg = static_cast<CTreeCustDlg*>(w);
    listed.clear();
    for (int i = 0; i < dlg->GetList().GetItemCount(); ++i) listed.push_back((LPCSTR)dlg->GetList().GetItemText(i, 0));
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_HIDE_ALL, BN_CLICKED));
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    return IDOK;
  });
  tree->Customize();
  EXPECT_EQ(listed, (std::vector<std::string>{"Ref", "Pins", "Value"}));
  struct Width {
    int column, width;
  };
  for (Width w : {Width{0, 50}, {1, 0}, {2, 0}, {3, 0}}) EXPECT_EQ(ColumnOf(grid, w.column).width, w.width) << w.column;
  EXPECT_EQ(ColumnOf(grid, 1).wFlags & SFTTREE_COLFLAG_HIDDEN, SFTTREE_COLFLAG_HIDDEN);

  // Shown again: the width the compound grid remembers, or 60 once it forgot it.
  grid->RebuildUpperColumnInfo();
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_SHOW_ALL, BN_CLICKED));
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED));
    return IDOK;
  });
  tree->Customize();
  EXPECT_EQ(ColumnOf(grid, 0).width, 50);
  EXPECT_EQ(ColumnOf(grid, 1).width, 60);
  EXPECT_EQ(ColumnOf(grid, 1).wFlags & SFTTREE_COLFLAG_HIDDEN, 0);

  // Cancel keeps the columns but still stores the check box.
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    static_cast<CButton*>(w->GetDlgItem(IDC_CUST_SAVE))->Click();
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_CUST_HIDE_ALL, BN_CLICKED));
    w->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED));
    return IDCANCEL;
  });
  tree->Customize();
  EXPECT_EQ(ColumnOf(grid, 1).width, 60);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "EDASAVECOLSETTINGS", -1), 1);
}
