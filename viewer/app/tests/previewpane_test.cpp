// The bookmark preview pane: rows opened and closed under their parents,
// record texts read within their fields, the pane's own column shown and
// collapsed, and the list filled when a file opens.
#include <NyxChildFrm.h>
#include <NyxPreviewPane.h>

#include <cstring>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;
using nyxtest::WriteText;
namespace fs = std::filesystem;

// Each record is numbered by its place: the size is read before the push, so the third pair gets
// nID 2, the name "m2" and the target "PAGE=3". The value-initialised record leaves the rest of
// the name zero, which ends the short text.
std::vector<PAN_BOOKMARK> Marks(std::initializer_list<std::pair<int, int>> levelsAndStates) {
  std::vector<PAN_BOOKMARK> v;
  for (auto [level, state] : levelsAndStates) {
    PAN_BOOKMARK b{};
    b.nID = int32_t(v.size());
    b.nLevel = level;
    b.nState = state;
    std::string t = "m" + std::to_string(v.size());
    for (size_t i = 0; i < t.size(); ++i) b.szName[i] = char16_t(t[i]);
    std::snprintf(b.szTarget, sizeof b.szTarget, "PAGE=%zu", v.size() + 1);
    v.push_back(b);
  }
  return v;
}

// Maps the visible rows, top to bottom, to record indices, so one comparison checks both which
// records are shown and their order.
std::vector<int> Rows(const CPreviewBMarks& m) {
  std::vector<int> r;
  for (int i = 0; i < m.GetVisibleCount(); ++i) r.push_back(m.RecordOfRow(i));
  return r;
}

TEST(PreviewBookmarks, CollapseAndExpandFollowTheTree) {
  // Levels 0,1,2,1,0; the first and its first child expanded.
  CPreviewBMarks m;
  // As the checks below bear out, state 1 is an expanded row, 0 a collapsed one and 2 a row
  // without children.
  auto marks = Marks({{0, 1}, {1, 1}, {2, 2}, {1, 2}, {0, 2}});
  m.SetRecords(marks.data(), int(marks.size()));
  EXPECT_EQ(Rows(m), (std::vector<int>{0, 1, 2, 3, 4}));
  // The result is the number of rows taken away: records 1 to 3 lie deeper than level 0, and
  // record 4, back at level 0, ends the subtree.
  EXPECT_EQ(m.Collapse(0), 3);
  EXPECT_EQ(Rows(m), (std::vector<int>{0, 4}));
  EXPECT_EQ(m.RowState(0), 0);
  EXPECT_EQ(m.Expand(0), 3) << "both children and the grandchild under the expanded child";
  EXPECT_EQ(Rows(m), (std::vector<int>{0, 1, 2, 3, 4}));
  // Closing a row without children, or a collapsed one, changes nothing.
  EXPECT_EQ(m.Collapse(2), 0);
  // Record 1 is already expanded, so no row is added; row 9 in the next check is past the end of
  // the list.
  EXPECT_EQ(m.Expand(1), 0);
  EXPECT_EQ(m.Collapse(9), 0);

  // Levels 0,1,2,3,1: the first child expanded, the grandchild collapsed.
  auto deep = Marks({{0, 0}, {1, 1}, {2, 0}, {3, 2}, {1, 2}});
  m.SetRecords(deep.data(), int(deep.size()));
  EXPECT_EQ(Rows(m), (std::vector<int>{0}));
  // Records 1, 2 and 4 appear. Record 3 stays out because its parent, record 2, is still
  // collapsed, until Expand(2) adds that one row.
  EXPECT_EQ(m.Expand(0), 3);
  EXPECT_EQ(Rows(m), (std::vector<int>{0, 1, 2, 4})) << "not the great-grandchild";
  EXPECT_EQ(m.Expand(2), 1);
  EXPECT_EQ(Rows(m), (std::vector<int>{0, 1, 2, 3, 4}));
  // Removes records 2 and 3; record 4 has the same level as record 1 and is its sibling, so it
  // stays.
  EXPECT_EQ(m.Collapse(1), 2);
  EXPECT_EQ(Rows(m), (std::vector<int>{0, 1, 4}));

  // An empty set replaces the previous records, after which row 0 is out of range and answers 0 or
  // an empty text.
  m.SetRecords(nullptr, 0);
  EXPECT_EQ(m.GetVisibleCount(), 0);
  EXPECT_EQ(m.Expand(0), 0);
  EXPECT_EQ(m.RowTarget(0), "");
}

TEST(PreviewBookmarks, FullFieldsAreReadWithinThemselves) {
  auto marks = Marks({{0, 2}});
  // Every element is overwritten, leaving no terminating zero in the name or the target, so
  // reading must stop at the field sizes, 260 and 1024.
  for (char16_t& c : marks[0].szName) c = u'x';
  std::memset(marks[0].szTarget, 'P', sizeof marks[0].szTarget);
  CPreviewBMarks m;
  m.SetRecords(marks.data(), 1);
  EXPECT_EQ(m.RowTitle(0), std::string(260, 'x'));
  EXPECT_EQ(m.RowTarget(0), std::string(1024, 'P'));
  // The zero in the second place must hide the x characters left behind it, and U+00E9 comes back
  // as its two UTF-8 bytes.
  marks[0].szName[0] = u'\u00e9';
  marks[0].szName[1] = 0;
  m.SetRecords(marks.data(), 1);
  EXPECT_EQ(m.RowTitle(0), "\xc3\xa9");
}

class PreviewPaneTest : public DocTest {
 protected:
  CNyxMDIChildWnd* Child() const { return dynamic_cast<CNyxMDIChildWnd*>(Frame()->MDIGetActive()); }
  CPreviewWnd* Pane() const { return CPreviewWnd::FindOfView(View()); }
};

// In the checked calls ShowPane returns whether the pane was shown before the call, not the new
// state.
TEST_F(PreviewPaneTest, ShowAndHideTheOwnColumn) {
  CPreviewWnd* pane = Pane();
  ASSERT_NE(pane, nullptr);
  CNyxSplitterWnd& split = Child()->GetSplitter();
  ASSERT_EQ(split.GetPane(0, 0), pane);
  EXPECT_FALSE(pane->IsPaneShown());
  EXPECT_FALSE(pane->ShowPane(FALSE)) << "already hidden: the argument back";
  EXPECT_FALSE(pane->ShowPane(TRUE));
  int cur = 0, min = 0;
  split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(min, 96);
  EXPECT_TRUE(pane->IsPaneShown());
  // Sets a width other than the 96 of the first showing, so that the last check can tell a
  // remembered width from the default.
  split.SetColumnInfo(0, 150, 150);
  split.RecalcLayout();
  EXPECT_TRUE(pane->ShowPane(FALSE));
  split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(min, CPreviewWnd::kCollapsedMinWidth);
  pane->ShowPane(TRUE);
  split.GetColumnInfo(0, cur, min);
  EXPECT_EQ(min, 150) << "the width the column had before";
}

TEST_F(PreviewPaneTest, InTheInvisibleLayoutTheViewColumnIsLeftAlone) {
  auto* t = new CNyxDocTemplate(8, RUNTIME_CLASS(CNyxDoc), RUNTIME_CLASS(CNyxMDIChildWnd), RUNTIME_CLASS(CNyxView), 8,
                                TRUE);
  app->AddDocTemplate(t);
  app->m_nOpenInvisibly = 1;
  CDocument* doc = t->OpenDocumentFile(nullptr, FALSE);
  // Cleared before the assertions, since a failing ASSERT leaves the test at once and would keep
  // the flag set.
  app->m_nOpenInvisibly = 0;
  ASSERT_NE(doc, nullptr);
  CNyxView* view = FindNyxViewOfDoc(doc);
  CPreviewWnd* pane = CPreviewWnd::FindOfView(view);
  ASSERT_NE(pane, nullptr);
  auto* split = dynamic_cast<CSplitterWnd*>(view->GetParent());
  // Here the view has column 0 and the pane column 1, the reverse of the usual layout, so
  // collapsing a fixed column 0 would shrink the view.
  ASSERT_EQ(split->GetPane(0, 0), view);
  int viewCur = 0, viewMin = 0;
  split->GetColumnInfo(0, viewCur, viewMin);
  ASSERT_TRUE(doc->OnOpenDocument(Drawing("hidden.json").c_str()));
  int cur = 0, min = 0;
  split->GetColumnInfo(0, cur, min);
  EXPECT_EQ(min, viewMin) << "the view's column keeps its size";
  split->GetColumnInfo(1, cur, min);
  EXPECT_EQ(min, CPreviewWnd::kCollapsedMinWidth);
  EXPECT_TRUE(pane->ShowPane(TRUE) == FALSE);
  split->GetColumnInfo(1, cur, min);
  EXPECT_EQ(min, 96);
}

TEST_F(PreviewPaneTest, AnOpenedFileFillsTheListAndCollapsesThePane) {
  CPreviewWnd* pane = Pane();
  ASSERT_NE(pane, nullptr);
  // Shown first, so that the collapse on opening the file can be seen.
  pane->ShowPane(TRUE);
  std::string marks =
      "\"bookmarks\": [{\"name\": \"Top\", \"level\": 0, \"state\": 1, \"target\": \"PAGE=2\"},"
      "{\"name\": \"Child\", \"level\": 1, \"state\": 2, \"target\": \"PAGE=1\"},"
      "{\"name\": \"Other\", \"level\": 0, \"state\": 2, \"target\": \"PAGE=1\"}],";
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("marks.json", marks, 2).c_str()));
  EXPECT_FALSE(pane->IsPaneShown());
  CPreviewListBox& list = pane->GetList();
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.Model().RowTitle(1), "Child");
  EXPECT_EQ(list.ToggleRow(0), 1);
  EXPECT_EQ(list.GetCount(), 2);
  // With Child hidden, row 1 is now Other, the third record.
  EXPECT_EQ(list.ToggleRow(1), 0) << "no children";

  // Selecting a row follows its target and clears the selection.
  ASSERT_EQ(Control()->GetPage(), 1u);
  list.SetCurSel(0);
  // SetCurSel sends no LBN_SELCHANGE by itself, so the test sends the notification to the pane as
  // the list's parent would get it.
  pane->SendMessage(WM_COMMAND, MAKEWPARAM(CPreviewWnd::kListId, LBN_SELCHANGE), LPARAM(list.GetSafeHwnd()));
  EXPECT_EQ(Control()->GetPage(), 2u);
  EXPECT_EQ(list.GetCurSel(), -1);

  // A click in the glyph column opens the row again; the pane never takes
  // the activation.
  list.GetItemHeight(0);
  RECT rc{};
  list.GetItemRect(0, &rc);
  // Row 0 was closed by ToggleRow above; a click at x 3, one pixel below its top, brings Child
  // back and the count from 2 to 3.
  list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, rc.top + 1));
  EXPECT_EQ(list.GetCount(), 3);
  EXPECT_EQ(list.SendMessage(WM_MOUSEACTIVATE, 0, 0), MA_NOACTIVATE);
}

}  // namespace
