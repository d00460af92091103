// The markup tab over a real tree panel: rows of markups and entities with
// their data, fonts and pictures, kept in step with the control's changes and
// selections; tree selections reach the control without echo.
#include "markupviewfixture.h"

#include <MarkupEntityCategory.h>
#include <MarkupFilters.h>
#include <MarkupTree.h>
#include <NyxMarkupFile.h>
#include <nyxtree.h>
#include <treecontainers.h>

namespace {

// A tree panel that remembers the filter marks of the markup tab's columns.
class MarkingTree : public CNyxTree {
 public:
  MarkingTree() : CNyxTree(TREEMODE_2D) {}
  std::map<int, bool> marks;
  void SetMrkEntTreeAttribFilterStatus(int column, bool filtered) override {
    marks[column] = filtered;
    CNyxTree::SetMrkEntTreeAttribFilterStatus(column, filtered);
  }
};

class MarkupTreeTest : public MarkupViewFixture {
 protected:
  void SetUp() override {
    MarkupViewFixture::SetUp();
    frame = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    tree = new MarkingTree;
    tree->CreateTree(frame);
    view->SetViewTreePanel(tree);
  }
  void TearDown() override {
    view->SetViewTreePanel(nullptr);
    delete tree;
    frame->DestroyWindow();
    MarkupViewFixture::TearDown();
  }
  int Rows() { return tree->GetNumItems(TREE_MARKUPS); }
  int RowOf(int32_t id) { return tree->GetIndex_fromItemID(id, TREE_MARKUPS); }
  ULONG Data(int row) { return tree->GetItemDataFromIndex(TREE_MARKUPS, row); }
  LONG Weight(int row) {
    int charSet = 0;
    LONG weight = 0;
    tree->GetTreeItemTextFont(TREE_MARKUPS, row, 0, charSet, weight);
    return weight;
  }
  CFrameWnd* frame = nullptr;
  MarkingTree* tree = nullptr;
};

}  // namespace

TEST_F(MarkupTreeTest, RowsCarryMarkupIndexesEntityIdsTextsAndTheActiveMarkupInBold) {
  int32_t text = Add(MRK_KIND_TEXT, {{10, 10, 0}});
  int32_t line = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  int32_t link = AddLink(line, "see the plan\r\nsheet two and the rest of the long title");
  ASSERT_TRUE(text && line && link);
  CNyxMarkupFile other;
  other.MakeUntitled();
  view->LoadMarkups({&other}, FALSE);
  ASSERT_EQ(Markup()->GetMarkupCount(), 2);
  int32_t second = Add(MRK_KIND_LINE, {{5, 5, 0}, {6, 6, 0}});
  Markup()->SetActiveMarkup(0);

  view->FillMarkupTree();
  ASSERT_EQ(Rows(), 6);
  EXPECT_EQ(Data(0), 0u);
  EXPECT_EQ(Data(RowOf(text)), (ULONG)text);
  EXPECT_EQ(tree->GetItemLabel(TREE_MARKUPS, RowOf(text)), "text");
  // The link is a member of the line, one row below it; its text is cut to
  // 30 characters with the line break blanked.
  EXPECT_EQ(RowOf(link), RowOf(line) + 1);
  EXPECT_EQ(tree->GetItemLabel(TREE_MARKUPS, RowOf(link)), "see the plan  sheet two and th");
  int secondMarkupRow = RowOf(second) - 1;
  EXPECT_EQ(Data(secondMarkupRow), 1u);
  EXPECT_EQ(Weight(0), FW_BOLD) << "the active markup";
  EXPECT_EQ(Weight(secondMarkupRow), FW_NORMAL);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0);
}

TEST_F(MarkupTreeTest, EntityCategoriesAndTimes) {
  MRK_CtlEntity e{};
  const struct {
    int kind, fill, link, category;
  } cases[] = {{2, 0, 0, 1}, {7, 0, 0, 4}, {7, 1, 0, 5}, {7, 2, 0, 12}, {7, 3, 0, 29}, {3, 0, 0, 10},
               {9, 0, 0, 13}, {10, 0, MRK_LINK_PROGRAM, 16}, {10, 0, MRK_LINK_ATTACHMENT, 17}, {1, 0, 0, 29}};
  for (const auto& c : cases) {
    e.nKind = c.kind;
    e.nFillType = c.fill;
    e.nLinkKind = c.link;
    EXPECT_EQ(GetEntityCategory(e), c.category) << c.kind << "/" << c.fill;
  }
  char leader[64] = {};
  int16_t state = 2;
  std::memcpy(leader + 56, &state, sizeof state);
  e = MRK_CtlEntity{};
  e.nKind = 40;
  e.plugin.pszFile = "/opt/x/RIR_QOSWEN.so";
  e.plugin.pData = leader;
  e.plugin.nSize = sizeof leader;
  EXPECT_EQ(GetEntityCategory(e), 27);
  e.plugin.pszFile = "/opt/x/rir_tuzb.dll";
  EXPECT_EQ(GetEntityCategory(e), 25);
  e.plugin.pszFile = "/opt/x/rir_other.so";
  EXPECT_EQ(GetEntityCategory(e), 28);

  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(FormatEntityTime(1141740309), "03/07/2006 02:05:09 PM");
}

TEST_F(MarkupTreeTest, ChangesOfTheControlReachTheRows) {
  int32_t first = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  view->FillMarkupTree();
  ASSERT_EQ(Rows(), 2);
  // A new entity gets its row once, under its markup.
  int32_t added = Add(MRK_KIND_TEXT, {{10, 10, 0}});
  EXPECT_EQ(Rows(), 3);
  EXPECT_GE(RowOf(added), 1);
  // Removing it in the control removes the row.
  static int32_t gone;
  gone = added;
  Markup()->EnumEntities(MRK_SCOPE_MARKUP, 0,
                         [](MRK_CtlEntity* e, void*) { return e->nId == gone ? MRK_ENUM_REMOVE : MRK_ENUM_KEEP; },
                         nullptr);
  EXPECT_EQ(Rows(), 2);
  EXPECT_LT(RowOf(added), 0);
  EXPECT_GE(RowOf(first), 0);
}

TEST_F(MarkupTreeTest, RowsOfOneLayerGoAndRowsAreRewritten) {
  MRK_CtlLayer layers[2]{};
  std::strcpy(layers[0].szName, "base");
  std::strcpy(layers[1].szName, "redline");
  layers[0].bShown = layers[1].bShown = 1;
  ASSERT_TRUE(Markup()->SendMsg(MRK_CTLM_SETLAYER, 2, reinterpret_cast<LPARAM>(layers)));
  int32_t onBase = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  MRK_CtlEntity e{};
  e.nKind = MRK_KIND_TEXT;
  e.nLayer = 1;
  e.textPos = {5, 5, 0};
  e.pszText = const_cast<char*>("old");
  int32_t onRedline = Markup()->AddEntity(&e);
  ASSERT_TRUE(onBase && onRedline);
  view->FillMarkupTree();
  MrkEntityInfo info;
  ASSERT_TRUE(GetEntityInfo(Markup(), onRedline, info));
  EXPECT_EQ(info.strLayer, "redline");
  EXPECT_EQ(info.strPage, "1");

  {
    MRK_CtlEntity t{};
    t.nId = onRedline;
    ASSERT_TRUE(Markup()->GetEntity(&t));
    MrkFree(t.pszText);
    t.pszText = MrkStrDup("new text");
    Markup()->PutEntity(&t, 1);
  }
  view->RefreshEntityRows();
  EXPECT_EQ(tree->GetItemLabel(TREE_MARKUPS, RowOf(onRedline)), "new text");

  view->RemoveLayerRows(0, 1);
  EXPECT_LT(RowOf(onRedline), 0);
  EXPECT_GE(RowOf(onBase), 0);
}

TEST_F(MarkupTreeTest, TreeSelectionsReachTheControlAndControlSelectionsTheTab) {
  int32_t a = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  int32_t b = Add(MRK_KIND_LINE, {{30, 30, 0}, {40, 40, 0}});
  view->FillMarkupTree();
  MRK_ItemInfo item{1, RowOf(b), b, 1};
  view->ForwardMarkupRequest(&item);
  EXPECT_EQ(Markup()->SelectedIds(), std::vector<int32_t>{b});
  item.selState = 0;
  view->ForwardMarkupRequest(&item);
  EXPECT_TRUE(Markup()->SelectedIds().empty());
  // Markup rows (level 0) are not entities.
  MRK_ItemInfo markupRow{0, 0, 0, 1};
  view->ForwardMarkupRequest(&markupRow);
  EXPECT_TRUE(Markup()->SelectedIds().empty());

  // The control's selection marks the rows of the selected entities.
  Select({a});
  view->SendMessage(MRK_CTLN_SELCHANGED, 0, 0);
  EXPECT_EQ(tree->GetSel(TREE_MARKUPS, RowOf(a)), 1);
  EXPECT_EQ(tree->GetSel(TREE_MARKUPS, RowOf(b)), 0);
}

TEST_F(MarkupTreeTest, SwitchingTheActiveMarkupMovesTheBoldRow) {
  CNyxMarkupFile other;
  other.MakeUntitled();
  view->LoadMarkups({&other}, FALSE);
  ASSERT_EQ(Markup()->GetMarkupCount(), 2);
  Markup()->SetActiveMarkup(0);
  view->FillMarkupTree();
  const int second = CMrkTree::FindMarkupRow(tree, 1);
  ASSERT_EQ(second, 1);
  ASSERT_EQ(Weight(0), FW_BOLD);

  view->SwitchActiveMarkup(0, 1);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 1);
  EXPECT_EQ(Weight(0), FW_NORMAL);
  EXPECT_EQ(Weight(second), FW_BOLD);
  view->SwitchActiveMarkup(1, 1);
  EXPECT_EQ(Weight(second), FW_BOLD) << "the same markup again changes nothing";
  // A markup without a row is refused.
  ASSERT_TRUE(view->GetMarkupTree());
  EXPECT_FALSE(view->GetMarkupTree()->SetMarkupBold(5, TRUE));
}

TEST_F(MarkupTreeTest, TheFilterSheetMarksTheFilteredColumnsAndShowAllClearsThem) {
  for (const char* author : {"ann", "bob"}) {
    MRK_CtlEntity e{};
    e.nKind = MRK_KIND_LINE;
    e.dLineWidth = -1;
    e.nPoints = 2;
    e.points[1] = {20, 20, 0};
    std::snprintf(e.szAuthor, sizeof e.szAuthor, "%s", author);
    ASSERT_TRUE(Markup()->AddEntity(&e));
  }
  view->FillMarkupTree();
  AfxSetModalResponder([](CWnd* w) -> INT_PTR {
    if (auto* sheet = dynamic_cast<CMrkFilterPropSheet*>(w)) {
      sheet->m_authors.m_list.SetCheck(1, FALSE);
      sheet->SendMessage(WM_COMMAND, IDOK, 0);
    }
    return IDCANCEL;
  });
  view->SendMessage(WM_COMMAND, 41320, 0);
  EXPECT_EQ(tree->marks, (std::map<int, bool>{{0, false}, {1, true}, {2, false}, {3, false}, {4, false}}))
      << "only the authors' column is filtered";
  view->SendMessage(WM_COMMAND, 41325, 0);
  EXPECT_EQ(tree->marks, (std::map<int, bool>{{0, false}, {1, false}, {2, false}, {3, false}, {4, false}}));
}

TEST_F(MarkupTreeTest, LeavingMarkupModeTakesTheMarkupTabAway) {
  view->ShowMarkupTab(TRUE);
  ASSERT_TRUE(tree->IsTabAdded(TREE_MARKUPS));
  ASSERT_TRUE(view->GetMarkupTree());
  view->SendMessage(WM_COMMAND, 32046, 0);
  EXPECT_EQ(Markup(), nullptr);
  EXPECT_FALSE(tree->IsTabAdded(TREE_MARKUPS));
  EXPECT_EQ(view->GetMarkupTree(), nullptr) << "the markup tree goes with markup mode";
}
