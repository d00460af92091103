// The markup tab over a real tree panel: rows of markups and entities with
// their data, fonts and pictures, kept in step with the control's changes and
// selections; tree selections reach the control without echo.
#include "markupviewfixture.h"

#include <MarkupEntityCategory.h>
#include <MarkupEntityFlags.h>
#include <MarkupFilters.h>
#include <MarkupTree.h>
#include <NyxMarkupFile.h>
#include <nyxtree.h>
#include <treecontainers.h>

namespace {

// A tree panel that remembers the filter marks of the markup tab's columns,
// the statuses its rows were given and the rows collapsed.
class MarkingTree : public CNyxTree {
 public:
  MarkingTree() : CNyxTree(TREEMODE_2D) {}
  std::map<int, bool> marks;
  // A row missing here got no status since the last clear, which the tests tell apart from a row
  // set to 0.
  std::map<int, int> status;  // row -> last status
  std::vector<std::pair<int, int>> collapsed;  // row, flag
  // The value is recorded before the real tree handles it, for the markup tab alone. With
  // withDependents the rows below get it too: a call on row 2 with 2 dependents writes rows 2, 3
  // and 4, so a test sees the effect on members without separate calls.
  void SetTreeItemStatus(TREEID id, int row, int value, int withDependents) override {
    if (id == TREE_MARKUPS) {
      status[row] = value;
      const int below = withDependents ? GetDependentNum(id, row, 1) : 0;  // every row under it
      for (int r = row + 1; r <= row + below; ++r) status[r] = value;
    }
    CNyxTree::SetTreeItemStatus(id, row, value, withDependents);
  }
  int TreeCollapse(TREEID id, int row, int flag) override {
    if (id == TREE_MARKUPS) collapsed.emplace_back(row, flag);
    return CNyxTree::TreeCollapse(id, row, flag);
  }
  // Keeps the last mark of a column, so a test can compare the whole map and notice a column never
  // marked as well as one marked wrongly.
  void SetMrkEntTreeAttribFilterStatus(int column, bool filtered) override {
    marks[column] = filtered;
    CNyxTree::SetMrkEntTreeAttribFilterStatus(column, filtered);
  }
};

class MarkupTreeTest : public MarkupViewFixture {
 protected:
  // The base fixture comes first because it provides the view; the view gets the panel last, once
  // its windows exist.
  void SetUp() override {
    MarkupViewFixture::SetUp();
    frame = new CFrameWnd;  // deletes itself with its window
    ASSERT_TRUE(frame->Create(nullptr, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 400, 300)));
    tree = new MarkingTree;
    tree->CreateTree(frame);
    view->SetViewTreePanel(tree);
  }
  void TearDown() override {
    // The view lets go of the panel before it is deleted, so it keeps no pointer to a dead object.
    // The panel goes before the frame it was created in.
    view->SetViewTreePanel(nullptr);
    delete tree;
    frame->DestroyWindow();
    MarkupViewFixture::TearDown();
  }
  int Rows() { return tree->GetNumItems(TREE_MARKUPS); }
  // Negative when the entity has no row. The row is looked up anew on each call, since rows move
  // when others are added or removed.
  int RowOf(int32_t id) { return tree->GetIndex_fromItemID(id, TREE_MARKUPS); }
  ULONG Data(int row) { return tree->GetItemDataFromIndex(TREE_MARKUPS, row); }
  // Reads the font of column 0. The weight starts at 0, which is neither FW_NORMAL (400) nor
  // FW_BOLD (700), so a call that fills nothing in fails either comparison.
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
  // This line lands in the markup just loaded, as the index 1 in the row above it confirms below.
  // Markup 0 is then made active again, so bold is expected on row 0.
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
  // The 30 characters are 12 of "see the plan", 2 blanks for the carriage return and line feed,
  // and 16 of "sheet two and th".
  EXPECT_EQ(tree->GetItemLabel(TREE_MARKUPS, RowOf(link)), "see the plan  sheet two and th");
  // The line is its markup's sole entity, so the row just above it is the markup's own. Markup
  // rows carry the index, entity rows the id.
  int secondMarkupRow = RowOf(second) - 1;
  EXPECT_EQ(Data(secondMarkupRow), 1u);
  EXPECT_EQ(Weight(0), FW_BOLD) << "the active markup";
  EXPECT_EQ(Weight(secondMarkupRow), FW_NORMAL);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0);
}

TEST_F(MarkupTreeTest, EntityCategoriesAndTimes) {
  MRK_CtlEntity e{};
  // Kind 7 is told apart by its fill type: 0, 1 and 2 give 4, 5 and 12. Kind 10 goes by its link
  // kind, and fill type 3 ends in 29 as kind 1 does.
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
  // The state is copied in as bytes at offset 56, since a char buffer does not promise the
  // alignment of an int16_t. The same data serves the three calls below, so their different
  // categories 27, 25 and 28 come from the library's file name.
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
  // 1141740309 leaves 50709 seconds after whole days, which is 14:05:09 or 02:05:09 PM. The
  // expected text holds for UTC, hence the time zone set just before.
  EXPECT_EQ(FormatEntityTime(1141740309), "03/07/2006 02:05:09 PM");
}

TEST_F(MarkupTreeTest, ChangesOfTheControlReachTheRows) {
  int32_t first = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  // The tab is filled once here and not again, so the rows that come and go below follow the
  // control's own changes.
  view->FillMarkupTree();
  ASSERT_EQ(Rows(), 2);
  // A new entity gets its row once, under its markup.
  int32_t added = Add(MRK_KIND_TEXT, {{10, 10, 0}});
  EXPECT_EQ(Rows(), 3);
  EXPECT_GE(RowOf(added), 1);
  // Removing it in the control removes the row.
  static int32_t gone;
  // The lambda captures nothing, so the id reaches it through a static, set before the enumeration
  // starts.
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
  // Layer numbers index the array sent above: 1 is "redline", as the entity info confirms.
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
    // The old text is released with MrkFree before the pointer is overwritten, and the new one
    // comes from MrkStrDup, so the field keeps holding memory of that allocator.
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
  // Level 1, the row, the entity's id and state 1 for selected; the same item with state 0 takes
  // the selection back below.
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
  // SendMessage returns after the view's handler has run, so the rows can be read at once.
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

  // The arguments are the old index and the new one. The bold has to leave row 0 as well as reach
  // row 1, so both weights are read.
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
  // The responder answers modal windows and must be set before the command that opens the sheet.
  // It unchecks entry 1 of the author list, then sends the sheet its OK command. IDCANCEL is
  // returned either way, so the filter expected below has to come from that OK, not from the
  // returned value.
  AfxSetModalResponder([](CWnd* w) -> INT_PTR {
    if (auto* sheet = dynamic_cast<CMrkFilterPropSheet*>(w)) {
      sheet->m_authors.m_list.SetCheck(1, FALSE);
      sheet->SendMessage(WM_COMMAND, IDOK, 0);
    }
    return IDCANCEL;
  });
  view->SendMessage(WM_COMMAND, 41320, 0);
  // Comparing the whole map demands an explicit false for the four unfiltered columns too; a
  // missing entry would fail.
  EXPECT_EQ(tree->marks, (std::map<int, bool>{{0, false}, {1, true}, {2, false}, {3, false}, {4, false}}))
      << "only the authors' column is filtered";
  view->SendMessage(WM_COMMAND, 41325, 0);
  EXPECT_EQ(tree->marks, (std::map<int, bool>{{0, false}, {1, false}, {2, false}, {3, false}, {4, false}}));
}

TEST_F(MarkupTreeTest, LeavingMarkupModeTakesTheMarkupTabAway) {
  view->ShowMarkupTab(TRUE);
  ASSERT_TRUE(tree->IsTabAdded(TREE_MARKUPS));
  ASSERT_TRUE(view->GetMarkupTree());
  // After this command the control and the markup tab are gone, but the panel belongs to the
  // fixture and can still be asked.
  view->SendMessage(WM_COMMAND, 32046, 0);
  EXPECT_EQ(Markup(), nullptr);
  EXPECT_FALSE(tree->IsTabAdded(TREE_MARKUPS));
  EXPECT_EQ(view->GetMarkupTree(), nullptr) << "the markup tree goes with markup mode";
}

// A markup with two layers: a line on "base", a group of two lines and a
// line on "red"; the tab filled.
struct LayeredMarkup {
  // The group's id is unknown until the group command has run. The two lines keep their ids inside
  // the group, which is how their rows are found later.
  int32_t onBase = 0, group = 0, inGroup[2] = {}, onRed = 0;
};

// Sends both layers each time, with their count in wParam; "base" stays shown. A failed ASSERT
// returns from this helper only, so the test goes on with the failure recorded.
static void SetLayerShown(CNyxMarkupControl* markup, bool redShown) {
  MRK_CtlLayer layers[2]{};
  std::strcpy(layers[0].szName, "base");
  std::strcpy(layers[1].szName, "red");
  layers[0].bShown = 1;
  layers[1].bShown = redShown ? 1 : 0;
  ASSERT_TRUE(markup->SendMsg(MRK_CTLM_SETLAYER, 2, reinterpret_cast<LPARAM>(layers)));
}

// Reads the entity first and changes one field, so the rest is written back as it was.
static void PutOnLayer(CNyxMarkupControl* markup, int32_t id, int layer) {
  MRK_CtlEntity e{};
  e.nId = id;
  ASSERT_TRUE(markup->GetEntity(&e));
  e.nLayer = layer;
  markup->PutEntity(&e, 1);
}

TEST_F(MarkupTreeTest, EntityRowsFollowTheMarkupShownAndALayerSwitchedOff) {
  SetLayerShown(Markup(), true);
  LayeredMarkup m;
  m.onBase = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  m.inGroup[0] = Add(MRK_KIND_LINE, {{30, 30, 0}, {40, 40, 0}});
  m.inGroup[1] = Add(MRK_KIND_LINE, {{50, 30, 0}, {60, 40, 0}});
  Select({m.inGroup[0], m.inGroup[1]});
  view->SendMessage(WM_COMMAND, 41155, 0);  // group
  // Grouping leaves two top entities, the line on "base" and the group. Their order is not
  // assumed: the id that is not onBase is the group's.
  ASSERT_EQ(Markup()->GetEntityCount(0), 2);
  int32_t tops[2] = {};
  Markup()->GetEntityIds(0, tops, 2);
  m.group = tops[0] == m.onBase ? tops[1] : tops[0];
  PutOnLayer(Markup(), m.group, 1);
  m.onRed = Add(MRK_KIND_LINE, {{70, 70, 0}, {80, 80, 0}});
  PutOnLayer(Markup(), m.onRed, 1);
  view->FillMarkupTree();
  CMrkTree* rows = view->GetMarkupTree();
  ASSERT_TRUE(rows);
  ASSERT_EQ(Rows(), 6);
  const int markupRow = CMrkTree::FindMarkupRow(tree, 0);
  ASSERT_EQ(markupRow, 0);
  ASSERT_EQ(RowOf(m.inGroup[0]), RowOf(m.group) + 1) << "the group's members lie under it";
  // Answers -1 for a row without a recorded status. The count comes first because operator[] would
  // insert a 0, and an untouched row would pass for an inactive one.
  auto statusOf = [&](int32_t id) { return tree->status.count(RowOf(id)) ? tree->status[RowOf(id)] : -1; };

  // Red switched off: its rows, the group's members with it, go inactive.
  SetLayerShown(Markup(), false);
  // Statuses recorded while the tab was filled could hide a row that the next call misses.
  tree->status.clear();
  EXPECT_TRUE(rows->UpdateEntityRowsForLayers(0));
  EXPECT_EQ(statusOf(m.onBase), 1);
  EXPECT_EQ(statusOf(m.group), 0);
  EXPECT_EQ(statusOf(m.inGroup[0]), 0);
  EXPECT_EQ(statusOf(m.inGroup[1]), 0);
  EXPECT_EQ(statusOf(m.onRed), 0);

  // A second markup active: the walk over markup 0's rows leaves it active.
  CNyxMarkupFile other;
  other.MakeUntitled();
  view->LoadMarkups({&other}, FALSE);
  Markup()->SetActiveMarkup(1);
  Add(MRK_KIND_LINE, {{5, 5, 0}, {6, 6, 0}});
  view->FillMarkupTree();
  ASSERT_EQ(CMrkTree::FindMarkupRow(tree, 0), markupRow);

  // The markup hidden: every row under it inactive, its own row active.
  tree->status.clear();
  // The arguments are the markup's index, shown and apply. Hiding overrides the layers: the line
  // on "base" goes to 0 though its layer is shown.
  EXPECT_TRUE(rows->UpdateMarkupRows(0, FALSE, TRUE));
  EXPECT_EQ(tree->status[markupRow], 1);
  for (int32_t id : {m.onBase, m.group, m.inGroup[0], m.inGroup[1], m.onRed}) EXPECT_EQ(statusOf(id), 0) << id;

  // Shown again: rows follow their layers.
  tree->status.clear();
  // Hiding did not change the layers, so the line on "base" returns to 1 while the group and the
  // line on "red" stay at 0.
  EXPECT_TRUE(rows->UpdateMarkupRows(0, TRUE, TRUE));
  EXPECT_EQ(tree->status[markupRow], 1);
  EXPECT_EQ(statusOf(m.onBase), 1);
  EXPECT_EQ(statusOf(m.group), 0);
  EXPECT_EQ(statusOf(m.inGroup[1]), 0);
  EXPECT_EQ(statusOf(m.onRed), 0);
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 1);
  const int otherRow = CMrkTree::FindMarkupRow(tree, 1);
  ASSERT_GT(otherRow, RowOf(m.onRed));
  // Looks for a recorded status of either value, since even a write of 1 here would mean the
  // update ran past the rows of markup 0.
  for (int row = otherRow; row < Rows(); ++row) EXPECT_FALSE(tree->status.count(row)) << "row " << row << " of markup 1";

  // Red back on: the rows come back; without apply nothing is touched.
  SetLayerShown(Markup(), true);
  // The layers are sent once with each markup active, and markup 1 is left active again for the
  // update of markup 0.
  Markup()->SetActiveMarkup(0);
  SetLayerShown(Markup(), true);
  Markup()->SetActiveMarkup(1);
  tree->status.clear();
  EXPECT_TRUE(rows->UpdateMarkupRows(0, TRUE, FALSE));
  EXPECT_TRUE(tree->status.empty());
  EXPECT_TRUE(rows->UpdateMarkupRows(0, TRUE, TRUE));
  for (int32_t id : {m.onBase, m.group, m.inGroup[0], m.inGroup[1], m.onRed}) EXPECT_EQ(statusOf(id), 1) << id;

  // Collapsing finds the markup's row; an index without a row is refused.
  EXPECT_TRUE(rows->CollapseMarkup(0, TRUE));
  EXPECT_FALSE(rows->CollapseMarkup(7, TRUE));
  // The refused index 7 must not reach the tree, so one record remains: row 0, with TRUE passed on
  // as 1.
  ASSERT_EQ(tree->collapsed.size(), 1u);
  EXPECT_EQ(tree->collapsed[0], std::make_pair(markupRow, 1));
}

TEST_F(MarkupTreeTest, HidingAMarkupGreysItsEntityRowsUntilItShowsAgain) {
  const int32_t line = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  view->FillMarkupTree();
  ASSERT_GE(RowOf(line), 0);
  tree->status.clear();
  view->SetMarkupVisible(0, FALSE);
  EXPECT_EQ(tree->status[CMrkTree::FindMarkupRow(tree, 0)], 1) << "the markup's own row stays active";
  EXPECT_EQ(tree->status.count(RowOf(line)) ? tree->status[RowOf(line)] : -1, 0);
  view->SetAllMarkupsVisible(TRUE);
  // Nothing is cleared in between, so the 0 recorded by hiding has to be overwritten.
  EXPECT_EQ(tree->status[RowOf(line)], 1);
}

TEST_F(MarkupTreeTest, WalksVisitEveryEntityOnceWithGroupMembersUnlessSkipped) {
  int32_t a = Add(MRK_KIND_LINE, {{0, 0, 0}, {20, 20, 0}});
  int32_t b = Add(MRK_KIND_LINE, {{30, 30, 0}, {40, 40, 0}});
  int32_t c = Add(MRK_KIND_LINE, {{50, 30, 0}, {60, 40, 0}});
  Select({b, c});
  view->SendMessage(WM_COMMAND, 41155, 0);  // group
  ASSERT_EQ(Markup()->GetEntityCount(0), 2);
  int32_t link = AddLink(a, "see");
  CNyxMarkupFile other;
  other.MakeUntitled();
  view->LoadMarkups({&other}, FALSE);
  Markup()->SetActiveMarkup(1);
  int32_t d = Add(MRK_KIND_LINE, {{5, 5, 0}, {6, 6, 0}});
  Markup()->SetActiveMarkup(0);

  // What a walk is told to answer and what it saw. The visitor captures nothing, so this reaches
  // it through the context pointer. The counts in seen expose a double visit, which a plain set of
  // ids would hide.
  struct Walk {
    int answer;  // given for every entity
    int32_t stopAt = 0;  // answers 0 there
    std::map<int32_t, int> seen;
    std::vector<int32_t> order;
  };
  auto visit = [](const MRK_CtlEntity& e, void* context) {
    auto* w = static_cast<Walk*>(context);
    ++w->seen[e.nId];
    w->order.push_back(e.nId);
    return e.nId == w->stopAt ? 0 : w->answer;
  };

  Walk all{1};
  EXPECT_EQ(WalkAllEntities(Markup(), visit, &all), 1);
  EXPECT_EQ(all.seen.size(), 6u) << "a, the link, the group, b, c and d";
  for (int32_t id : {a, link, b, c, d}) EXPECT_EQ(all.seen[id], 1) << id;
  // The group's id is not among those named above, so the visit count is checked once more over
  // everything seen.
  for (const auto& [id, times] : all.seen) EXPECT_EQ(times, 1) << id;
  EXPECT_EQ(Markup()->GetActiveMarkupIndex(), 0);

  // Members only while the callback answers 1.
  Walk tops{2};
  WalkAllEntities(Markup(), visit, &tops);
  EXPECT_EQ(tops.seen.size(), 3u);
  EXPECT_FALSE(tops.seen.count(b) || tops.seen.count(link));

  // A 0 stops the walk of that markup, not of the next one.
  Walk stopped{1};
  stopped.stopAt = all.order.front();
  WalkAllEntities(Markup(), visit, &stopped);
  // The first id is taken from the full walk, so the test does not depend on whether the line or
  // the group comes first; d is the one entity of markup 1.
  EXPECT_EQ(stopped.order, (std::vector<int32_t>{all.order.front(), d}));

  // One entity's tree: the group and its two members, depth first.
  int32_t group = 0;
  // The group command gave no id back, so the group is the one visited id that is none of the five
  // known ones.
  for (int32_t id : all.order)
    if (id != a && id != link && id != b && id != c && id != d) group = id;
  Walk one{1};
  EXPECT_EQ(WalkEntityTree(Markup(), group, visit, &one), 1);
  EXPECT_EQ(one.order, (std::vector<int32_t>{group, b, c}));
  EXPECT_EQ(WalkEntityTree(Markup(), 999999, visit, &one), 0) << "no such entity";
}
