// The multi-column check list: boxes follow their rows, clicks step through
// the states (the third only where the column rotates), disabled boxes stay,
// whole columns are set, and the boxes are painted.
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <mcclist.h>

#include <tuple>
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

namespace {

// The parent of a grid: the grid's three messages, with an answer to the
// question whether a cell may be edited.
class CGridLog : public CWnd {
 public:
  std::vector<std::tuple<UINT, int, int>> messages;
  LRESULT refuse = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message >= CPanGridCtrl::kTickChanged && message <= CPanGridCtrl::kEndEdit) {
      messages.emplace_back(message, int(wParam), int(lParam));
      return message == CPanGridCtrl::kBeginEdit ? refuse : 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

struct GridTest : ::testing::Test {
  CGridLog parent;
  CPanGridCtrl grid;
  void SetUp() override {
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 300, 200), &parent, 9));
    grid.InsertColumn(0, "Enabled", LVCFMT_CENTER, 50);
    grid.InsertColumn(1, "Description", LVCFMT_LEFT, 150);
    grid.InsertColumn(2, "Value", LVCFMT_LEFT, 70);
    grid.SetCheckboxStyle(1);
    grid.SetEditable(TRUE);
    grid.SetGridLines(1);
    const char* rows[][2] = {{"beta", "1"}, {"alpha", "2"}, {"gamma", "3"}};
    for (auto& [name, value] : rows) {
      int row = grid.InsertItem(grid.GetItemCount(), "");
      grid.SetItemText(row, 1, name);
      grid.SetItemText(row, 2, value);
      grid.SetItemData(row, DWORD_PTR(row + 100));
    }
  }
  void TearDown() override {
    grid.DestroyWindow();
    parent.DestroyWindow();
  }
  void Click(CPoint p) { grid.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y)); }
  std::vector<DWORD_PTR> Data() {
    std::vector<DWORD_PTR> out;
    for (int i = 0; i < grid.GetItemCount(); ++i) out.push_back(grid.GetItemData(i));
    return out;
  }
};

}  // namespace

TEST_F(GridTest, ABoxClickTicksTheRowAndTellsTheParent) {
  Click(grid.GetCheckboxRect(1).CenterPoint());
  EXPECT_TRUE(grid.GetCheck(1));
  Click(grid.GetCheckboxRect(1).CenterPoint());
  EXPECT_FALSE(grid.GetCheck(1));
  using M = std::tuple<UINT, int, int>;
  EXPECT_EQ(parent.messages, (std::vector<M>{{CPanGridCtrl::kTickChanged, 1, 0}, {CPanGridCtrl::kTickChanged, 1, 0}}));
  parent.messages.clear();
  Click(grid.GetCellRect(1, 0).TopLeft() + CSize(1, 1));  // beside the box
  EXPECT_FALSE(grid.GetCheck(1));
  EXPECT_TRUE(parent.messages.empty());
}

TEST_F(GridTest, ACellClickAsksTheParentAndTheEditSetsTheCell) {
  using M = std::tuple<UINT, int, int>;
  parent.refuse = 7;
  Click(grid.GetCellRect(2, 2).CenterPoint());
  EXPECT_EQ(grid.GetCellEditor(), nullptr) << "refused";
  EXPECT_EQ(parent.messages, (std::vector<M>{{CPanGridCtrl::kBeginEdit, 2, 2}}));

  parent.refuse = 0;
  parent.messages.clear();
  Click(grid.GetCellRect(2, 2).CenterPoint());
  CEdit* edit = grid.GetCellEditor();
  ASSERT_NE(edit, nullptr);
  CString text;
  edit->GetWindowText(text);
  EXPECT_EQ(text, CString("3"));
  EXPECT_EQ(::GetFocus(), edit->GetSafeHwnd());
  edit->SetWindowText("4.5");
  edit->SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(grid.GetCellEditor(), nullptr);
  EXPECT_EQ(grid.GetItemText(2, 2), CString("4.5"));
  EXPECT_EQ(parent.messages, (std::vector<M>{{CPanGridCtrl::kBeginEdit, 2, 2}, {CPanGridCtrl::kEndEdit, 2, 2}}));

  // Escape keeps the cell and tells nothing; ending from code keeps the text.
  parent.messages.clear();
  edit = grid.EditCell(0, 1);
  ASSERT_NE(edit, nullptr);
  edit->SetWindowText("delta");
  edit->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(grid.GetItemText(0, 1), CString("beta"));
  EXPECT_EQ(parent.messages, (std::vector<M>{{CPanGridCtrl::kBeginEdit, 0, 1}}));
  grid.EditCell(0, 2)->SetWindowText("9");
  EXPECT_TRUE(grid.EndEditing(TRUE));
  EXPECT_FALSE(grid.EndEditing(TRUE)) << "nothing open";
  EXPECT_EQ(grid.GetItemText(0, 2), CString("9"));
  EXPECT_EQ(std::get<0>(parent.messages.back()), CPanGridCtrl::kEndEdit);

  // A grid whose cells are not editable opens nothing.
  parent.messages.clear();
  grid.SetEditable(FALSE);
  Click(grid.GetCellRect(1, 2).CenterPoint());
  EXPECT_EQ(grid.GetCellEditor(), nullptr);
  EXPECT_TRUE(parent.messages.empty());
}

TEST_F(GridTest, SortingMovesTextsDataAndTicksTogether) {
  grid.SetCheck(2, TRUE);
  ASSERT_TRUE(grid.SortItems(0, FALSE));
  EXPECT_EQ(Data(), (std::vector<DWORD_PTR>{102, 100, 101})) << "ticked first, the others in their order";
  EXPECT_TRUE(grid.GetCheck(0));
  EXPECT_FALSE(grid.GetCheck(1));
  EXPECT_EQ(grid.GetItemText(0, 1), CString("gamma"));
  ASSERT_TRUE(grid.SortItems(1, TRUE));
  EXPECT_EQ(Data(), (std::vector<DWORD_PTR>{101, 100, 102}));
  EXPECT_EQ(grid.GetItemText(2, 2), CString("3"));
  EXPECT_TRUE(grid.GetCheck(2));
  ASSERT_TRUE(grid.SortItems(1, FALSE));
  EXPECT_EQ(Data(), (std::vector<DWORD_PTR>{102, 100, 101}));
  EXPECT_FALSE(grid.SortItems(3, TRUE));
}

TEST_F(GridTest, PaintsTheTickedBox) {
  grid.SetCheck(0, TRUE);
  HBITMAP shot = GdiRenderWindow(grid.m_hWnd);
  ASSERT_NE(shot, nullptr);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, shot);
  auto darkAround = [&](CPoint c) {
    for (int dx = -3; dx <= 4; ++dx)
      for (int dy = -3; dy <= 3; ++dy) {
        COLORREF p = ::GetPixel(dc, c.x + dx, c.y + dy);
        if (GetRValue(p) < 100 && GetGValue(p) < 100 && GetBValue(p) < 100) return true;
      }
    return false;
  };
  EXPECT_TRUE(darkAround(grid.GetCheckboxRect(0).CenterPoint()));
  EXPECT_FALSE(darkAround(grid.GetCheckboxRect(1).CenterPoint()));
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  ::DeleteObject(shot);
}
