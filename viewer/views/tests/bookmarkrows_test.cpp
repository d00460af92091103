// The bookmark records as the views read them: titles and targets that fill
// their fields without a terminator, pages by title, and the bookmark rows
// of a tree panel.
#include <BookmarkRows.h>
#include <baseio.h>
#include <afxwin.h>
#include <gtest/gtest.h>
#include <treecontainers.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

PAN_BOOKMARK Mark(const std::u16string& title, const std::string& target, int level = 0) {
  PAN_BOOKMARK m{};
  m.nLevel = level;
  std::memcpy(m.szName, title.data(), std::min(title.size(), size_t(260)) * sizeof(char16_t));
  std::memcpy(m.szTarget, target.data(), std::min(target.size(), sizeof m.szTarget));
  return m;
}

TEST(BookmarkRecords, FieldsWithoutATerminatorEndAtTheirFieldsEnd) {
  // A record on the heap of its own size: reading past the target's end
  // leaves the allocation.
  auto full = std::make_unique<PAN_BOOKMARK>();
  std::fill(std::begin(full->szName), std::end(full->szName), u'\u00e9');
  std::memset(full->szTarget, 'A', sizeof full->szTarget);
  // 260 two-byte characters: the whole ones that fit 260 bytes.
  std::string expected;
  for (int i = 0; i < 130; ++i) expected += "\xc3\xa9";
  std::string title = BookmarkTitle(*full);
  EXPECT_EQ(title, expected);
  EXPECT_EQ(BookmarkTarget(*full), std::string(1024, 'A'));
  std::vector<PAN_BOOKMARK> marks{*full};
  EXPECT_EQ(BookmarkPageByTitle(marks, title), 0) << "a target that is no page";
}

TEST(BookmarkRecords, APageIsFoundByTheFirstTitleInAnyCase) {
  const std::vector<PAN_BOOKMARK> marks{Mark(u"Site", "PAGE=1"), Mark(u"Details", "page=3"),
                                        Mark(u"Other", "DOC=x.dwg\nPAGE=2"), Mark(u"details", "PAGE=2")};
  const struct {
    const char* title;
    int page;
  } kCases[] = {{"DETAILS", 3}, {"site", 1}, {"Other", 0}, {"missing", 0}, {"", 0}};
  for (const auto& k : kCases) EXPECT_EQ(BookmarkPageByTitle(marks, k.title), k.page) << k.title;
}

TEST(BookmarkRecords, RowsCarryTitleLevelTargetAndTheLinkKind) {
  CFrameWnd& frame = *new CFrameWnd;  // deletes itself with its window
  ASSERT_TRUE(frame.Create(nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300)));
  CNyxTree tree(TREEMODE_2D);
  tree.SetBookmark(1);
  tree.CreateTree(&frame);
  tree.AddTab(TREE_BOOKMARKS);
  const std::vector<PAN_BOOKMARK> marks{Mark(u"Plan", "PAGE=1"), Mark(u"Detail \u65e5\u672c", "PAGE=2", 1),
                                        Mark(u"Elsewhere", "DOC=other.dwg"), Mark(u"Cover", "PAGE=0")};
  EXPECT_EQ(FillBookmarkRows(&tree, marks, 2), 1);
  EXPECT_EQ(FillBookmarkRows(&tree, marks, 0), -1) << "page 0 selects no row";
  ASSERT_EQ(tree.GetNumItems(TREE_BOOKMARKS), 4) << "filled again, not added to";
  EXPECT_EQ(std::string(tree.GetItemLabel(TREE_BOOKMARKS, 1)), "Detail \xe6\x97\xa5\xe6\x9c\xac");
  EXPECT_EQ(std::string(tree.GetBmRowData(2)->GetTarget()), "DOC=other.dwg");
  // The Japanese title gets its own character set; the others keep the
  // default font.
  int charset = 0;
  LONG weight = 0;
  tree.GetTreeItemTextFont(TREE_BOOKMARKS, 1, 0, charset, weight);
  EXPECT_EQ(charset, PAN_SHIFTJIS_CHARSET);
  EXPECT_EQ(weight, 400);
  tree.GetTreeItemTextFont(TREE_BOOKMARKS, 0, 0, charset, weight);
  EXPECT_NE(charset, PAN_SHIFTJIS_CHARSET);
  EXPECT_EQ(FillBookmarkRows(nullptr, marks, 1), -1);
  frame.DestroyWindow();
}

}  // namespace
