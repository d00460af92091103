// The multi-column check list: boxes follow their rows, clicks step through
// the states (the third only where the column rotates), disabled boxes stay,
// whole columns are set, and the boxes are painted.
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <mcclist.h>

#include <vector>

namespace {

class CClickLog : public CWnd {
 public:
  std::vector<std::pair<int, int>> clicks;
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT*) override {
    auto* nm = reinterpret_cast<NMITEMACTIVATE*>(lParam);
    if (nm->hdr.code == NM_CLICK) clicks.emplace_back(nm->iItem, nm->iSubItem);
    return TRUE;
  }
};

struct CheckListTest : ::testing::Test {
  CClickLog parent;
  CMCCListCtrl list;
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 9));
    list.InsertColumn(0, "Types", LVCFMT_LEFT, 130);
    list.InsertColumn(1, "Tree", LVCFMT_LEFT, 65);
    list.InsertColumn(2, "View", LVCFMT_LEFT, 65);
    list.SetColumnCheckEnabled(1);
    list.SetColumnCheckEnabled(2);
    list.Set3rdStateBehaviorRotating(2);
    for (const char* name : {"a", "b", "c"}) list.InsertItem(list.GetItemCount(), name);
  }
  void TearDown() override {
    list.DestroyWindow();
    parent.DestroyWindow();
  }
  void ClickCell(int row, int column) {
    CPoint p = list.GetCellRect(row, column).CenterPoint();
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  }
};

}  // namespace

TEST_F(CheckListTest, ClicksStepThroughTheStatesOfEnabledBoxes) {
  std::vector<int> tree, view;
  for (int i = 0; i < 4; ++i) {
    ClickCell(0, 1);
    ClickCell(0, 2);
    tree.push_back(list.GetSubItemCheck(0, 1));
    view.push_back(list.GetSubItemCheck(0, 2));
  }
  EXPECT_EQ(tree, (std::vector<int>{1, 0, 1, 0})) << "no third state without rotation";
  EXPECT_EQ(view, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(parent.clicks.size(), 8u);
  EXPECT_EQ(parent.clicks[1], std::make_pair(0, 2));

  list.SetSubItemCheck(1, 2, CMCCListCtrl::kThirdState);
  list.EnableSubItemCheck(1, 2, FALSE);
  ClickCell(1, 2);
  EXPECT_EQ(list.GetSubItemCheck(1, 2), CMCCListCtrl::kThirdState) << "a disabled box keeps its state";
  ClickCell(1, 0);  // the text column has no box
  EXPECT_EQ(list.GetSubItemCheck(1, 0), 0);
  EXPECT_FALSE(list.SetSubItemCheck(1, 0, 1));
  EXPECT_FALSE(list.SetSubItemCheck(1, 1, 3));
  EXPECT_FALSE(list.SetSubItemCheck(7, 1, 1));

  list.SetColumnChecked(2, CMCCListCtrl::kUnchecked);
  EXPECT_EQ(list.GetSubItemCheck(0, 2), 0);
  EXPECT_EQ(list.GetSubItemCheck(1, 2), CMCCListCtrl::kThirdState) << "the column skips disabled boxes";
  EXPECT_EQ(list.GetSubItemCheck(2, 2), 0);
}

TEST_F(CheckListTest, BoxesMoveWithTheirRows) {
  list.SetSubItemCheck(1, 1, 1);
  list.EnableSubItemCheck(2, 2, FALSE);
  list.InsertItem(0, "new");
  EXPECT_EQ(list.GetSubItemCheck(2, 1), 1);
  EXPECT_FALSE(list.IsSubItemCheckEnabled(3, 2));
  EXPECT_TRUE(list.IsSubItemCheckEnabled(2, 2));
  list.DeleteItem(1);
  EXPECT_EQ(list.GetSubItemCheck(1, 1), 1);
  EXPECT_FALSE(list.IsSubItemCheckEnabled(2, 2));
  list.DeleteAllItems();
  list.InsertItem(0, "again");
  EXPECT_EQ(list.GetSubItemCheck(0, 1), 0);
  EXPECT_TRUE(list.IsSubItemCheckEnabled(0, 2));
}

TEST_F(CheckListTest, PaintsTicksAndTheThirdState) {
  list.SetSubItemCheck(0, 1, 1);
  list.SetSubItemCheck(1, 2, 2);
  HBITMAP shot = GdiRenderWindow(list.m_hWnd);
  ASSERT_NE(shot, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, shot);
  auto dark = [&](CPoint p) {
    COLORREF c = ::GetPixel(dc, p.x, p.y);
    return GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100;
  };
  auto grey = [&](CPoint p) { return ::GetPixel(dc, p.x, p.y) == RGB(128, 128, 128); };
  CPoint ticked = list.GetCellRect(0, 1).CenterPoint(), empty = list.GetCellRect(0, 2).CenterPoint();
  CPoint third = list.GetCellRect(1, 2).CenterPoint();
  bool tickSeen = false;
  for (int dx = -3; dx <= 4; ++dx)
    for (int dy = -3; dy <= 3; ++dy) tickSeen |= dark(CPoint(ticked.x + dx, ticked.y + dy));
  EXPECT_TRUE(tickSeen);
  EXPECT_FALSE(dark(empty));
  EXPECT_TRUE(grey(third));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(shot);
}
