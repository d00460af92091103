// Grid tree control: tree structure, sorting, selection by mouse and keys,
// notifications, cell geometry and painting.
#include <appkit.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <win32/testapi.h>

#include <string>
#include <vector>

namespace {

// Parent window that records the grid's notification codes.
class CRecorder : public CWnd {
 public:
  std::vector<int> codes;
  BOOL OnCommand(WPARAM wParam, LPARAM) override {
    codes.push_back(HIWORD(wParam));
    return TRUE;
  }
};

struct GridFixture : ::testing::Test {
  CRecorder parent;
  CSftTree grid;

  void SetUp() override {
    NyxTest_ResetInput();
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "parent", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(grid.Create(WS_VISIBLE | SFTTREESTYLE_NOTIFY | SFTTREESTYLE_EXTENDEDSEL, CRect(0, 0, 300, 200), &parent, 7));
    tagColumnEx cols[2] = {};
    const char* titles[2] = {"Name", "Value"};
    for (int j = 0; j < 2; ++j) {
      cols[j].width = 100;
      cols[j].lpszTitle = titles[j];
      cols[j].iColumn = j;
    }
    grid.SetColumns(2, cols);
    grid.SetShowButton0(TRUE);
    grid.SetShowHeaderButtons(TRUE);
  }
  void TearDown() override {
    grid.DestroyWindow();
    parent.DestroyWindow();
    NyxTest_ResetInput();
  }

  // Rows "name:level", in order.
  void Fill(std::initializer_list<std::pair<const char*, int>> rows) {
    for (auto& [name, level] : rows) {
      int r = grid.AddString(name);
      grid.SetItemLevel(r, level);
      grid.SetItemData(r, (ULONG)r);
    }
  }
  std::string Names() const {
    std::string s;
    for (int i = 0; i < grid.GetCount(); ++i) s += std::string(grid.GetText(i, 0)) + " ";
    return s;
  }
  // Client point in the middle of a cell's content.
  CPoint CellPoint(int row, int column) {
    CRect r;
    EXPECT_TRUE(grid.GetDisplayCellRect(row, column, TRUE, &r));
    return CPoint(r.left + 20, r.CenterPoint().y);
  }
  std::vector<int> Mouse(UINT msg, CPoint p, UINT flags = 0) {
    parent.codes.clear();
    grid.SendMessage(msg, flags, MAKELPARAM(p.x, p.y));
    return parent.codes;
  }
};

using Codes = std::vector<int>;

int CALLBACK ByText(HWND, LPCSTR a, LPCSTR b, ULONG, ULONG) { return strcmp(a, b); }
int CALLBACK ByDataDescending(HWND, LPCSTR, LPCSTR, ULONG a, ULONG b) { return a < b ? 1 : a > b ? -1 : 0; }

}  // namespace

TEST_F(GridFixture, TreeStructure) {
  Fill({{"a", 0}, {"a1", 1}, {"a1x", 2}, {"a2", 1}, {"b", 0}});
  struct Case {
    int row, parent, all, direct, first, last;
  };
  const Case cases[] = {
      {0, -1, 3, 2, 1, 3}, {1, 0, 1, 1, 2, 2}, {2, 1, 0, 0, -1, -1}, {3, 0, 0, 0, -1, -1}, {4, -1, 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(grid.GetParent(c.row), c.parent) << c.row;
    EXPECT_EQ(grid.GetDependentCount(c.row, TRUE), c.all) << c.row;
    EXPECT_EQ(grid.GetDependentCount(c.row, FALSE), c.direct) << c.row;
    EXPECT_EQ(grid.GetDependent(c.row, 1), c.first) << c.row;
    EXPECT_EQ(grid.GetDependent(c.row, 2), c.last) << c.row;
  }
  grid.Collapse(1, FALSE);
  EXPECT_FALSE(grid.IsRowShown(2));
  CRect r;
  EXPECT_FALSE(grid.GetDisplayCellRect(2, 0, TRUE, &r));
  EXPECT_TRUE(grid.GetDisplayCellRect(3, 0, TRUE, &r));
  grid.MakeRowVisible(2);
  EXPECT_TRUE(grid.IsRowShown(2));

  // Deleting a row takes its dependents along; the caret follows.
  grid.SetCaretIndex(4);
  EXPECT_EQ(grid.DeleteString(1), 3);
  EXPECT_EQ(Names(), "a a2 b ");
  EXPECT_EQ(grid.GetCaretIndex(), 2);
  EXPECT_EQ(grid.DeleteString(3), -1);
}

TEST_F(GridFixture, SortMovesDependentsAndKeepsTheCaret) {
  Fill({{"c", 0}, {"c2", 1}, {"c1", 1}, {"a", 0}, {"a1", 1}, {"b", 0}});
  grid.SetCaretIndex(4);  // a1
  EXPECT_TRUE(grid.SortDependents(-1, 0, ByText));
  EXPECT_EQ(Names(), "a a1 b c c2 c1 ");
  EXPECT_EQ(grid.GetText(grid.GetCaretIndex(), 0), CString("a1"));
  EXPECT_TRUE(grid.SortDependents(3, 0, ByText));
  EXPECT_EQ(Names(), "a a1 b c c1 c2 ");
  // The comparator sees the item data too.
  EXPECT_TRUE(grid.SortDependents(-1, 0, ByDataDescending));
  EXPECT_EQ(Names(), "b a a1 c c1 c2 ");
}

TEST_F(GridFixture, MovedRowsTakeTheirDependentsAndDragsRunOnlyWhenTheOwnerAllowsThem) {
  Fill({{"a", 0}, {"a1", 1}, {"b", 0}, {"c", 0}});
  grid.SetCaretIndex(2);
  EXPECT_EQ(grid.MoveItem(0, 2), 2);
  EXPECT_EQ(Names(), "b c a a1 ");
  EXPECT_EQ(grid.GetText(grid.GetCaretIndex(), 0), CString("b"));
  EXPECT_EQ(grid.MoveItem(3, 0), 0);
  EXPECT_EQ(Names(), "a1 b c a ");
  EXPECT_EQ(grid.MoveItem(1, 99), 3) << "clamped to the last place";
  EXPECT_EQ(Names(), "a1 c a b ");
  EXPECT_EQ(grid.MoveItem(9, 0), -1);

  // Leaving the pressed row announces a drag; without a drag type it ends there.
  Mouse(WM_LBUTTONDOWN, CellPoint(0, 0));
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, CellPoint(2, 0), MK_LBUTTON), (Codes{SFTTREEN_BEGINDRAG}));
  EXPECT_EQ(Mouse(WM_LBUTTONUP, CellPoint(2, 0)), Codes{});
  // With drag type 1 the release is a drop on the row under the pointer.
  Mouse(WM_LBUTTONDOWN, CellPoint(0, 0));
  grid.SetDragType(1);
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, CellPoint(1, 0), MK_LBUTTON), (Codes{SFTTREEN_BEGINDRAG}));
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, CellPoint(3, 0), MK_LBUTTON), Codes{});
  EXPECT_EQ(Mouse(WM_LBUTTONUP, CellPoint(3, 0)), (Codes{SFTTREEN_DROP}));
  EXPECT_EQ(grid.GetCaretIndex(), 3);
  Mouse(WM_LBUTTONDOWN, CellPoint(0, 0));
  EXPECT_EQ(Mouse(WM_MOUSEMOVE, CellPoint(1, 0), MK_LBUTTON), (Codes{SFTTREEN_BEGINDRAG}));
  EXPECT_EQ(Mouse(WM_LBUTTONUP, CellPoint(1, 0)), Codes{}) << "every drag ends at drag type 0";
}

TEST_F(GridFixture, ClicksSelectAndNotify) {
  Fill({{"a", 0}, {"a1", 1}, {"b", 0}, {"c", 0}});
  // A click on an unselected row changes the selection, then reports the click.
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, CellPoint(2, 0)), (Codes{SFTTREEN_SELCHANGE, SFTTREEN_CLICK, SFTTREEN_CLICK2}));
  EXPECT_EQ(grid.GetCaretIndex(), 2);
  // The same row again: the selection stays, only the click is reported.
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, CellPoint(2, 1)), (Codes{SFTTREEN_CLICK, SFTTREEN_CLICK2}));
  // Ctrl adds a row, Shift a range from the anchor.
  Mouse(WM_LBUTTONDOWN, CellPoint(0, 0), MK_CONTROL);
  EXPECT_EQ(grid.GetSelCount(), 2);
  Mouse(WM_LBUTTONDOWN, CellPoint(3, 0), MK_SHIFT);
  int rows[8];
  ASSERT_EQ(grid.GetSelItems(8, rows), 4);
  EXPECT_EQ(rows[3], 3);
  // Ctrl on a selected row removes it.
  Mouse(WM_LBUTTONDOWN, CellPoint(1, 0), MK_CONTROL);
  EXPECT_EQ(grid.GetSel(1), 0);

  // The expand button moves the caret and reports itself only.
  CRect cell;
  grid.GetDisplayCellRect(0, 0, FALSE, &cell);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, CPoint(cell.left + 10, cell.CenterPoint().y)), (Codes{SFTTREEN_EXPANDBUTTON}));
  EXPECT_EQ(grid.GetCaretIndex(), 0);
  EXPECT_EQ(grid.GetSelCount(), 3);

  // A right click moves the caret and leaves the selection.
  EXPECT_EQ(Mouse(WM_RBUTTONDOWN, CellPoint(1, 0)), (Codes{SFTTREEN_RBUTTONCLICK}));
  EXPECT_EQ(grid.GetCaretIndex(), 1);
  EXPECT_EQ(grid.GetSelCount(), 3);
  EXPECT_EQ(Mouse(WM_LBUTTONDBLCLK, CellPoint(2, 0)), (Codes{SFTTREEN_ACTIVATE}));
  EXPECT_EQ(grid.GetCaretIndex(), 2);

  // The header is a row of buttons.
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, CPoint(150, 5)), (Codes{SFTTREEN_HEADERCLICK}));
  EXPECT_EQ(grid.GetHeaderButton(), 1);

  grid.SetDisableInput(TRUE);
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, CellPoint(3, 0)), Codes{});
  EXPECT_EQ(grid.GetCaretIndex(), 2);
}

TEST_F(GridFixture, ColumnResizeAndKeys) {
  Fill({{"a", 0}, {"b", 0}, {"c", 0}});
  Mouse(WM_LBUTTONDOWN, CPoint(100, 5));
  Mouse(WM_MOUSEMOVE, CPoint(130, 5));
  EXPECT_EQ(Mouse(WM_LBUTTONUP, CPoint(130, 5)), (Codes{SFTTREEN_COLUMNSCHANGED}));
  tagColumnEx cols[2];
  ASSERT_EQ(grid.GetColumns(cols), 2);
  EXPECT_EQ(cols[0].width, 130);
  EXPECT_STREQ(cols[1].lpszTitle, "Value");
  // The records given back as they came keep their titles.
  cols[0].width = 90;
  grid.SetColumns(2, cols);
  grid.GetColumns(cols);
  EXPECT_STREQ(cols[1].lpszTitle, "Value");

  grid.SetCaretIndex(0);
  parent.codes.clear();
  grid.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
  EXPECT_EQ(parent.codes, (Codes{SFTTREEN_SELCHANGE}));
  EXPECT_EQ(grid.GetCaretIndex(), 1);
  EXPECT_EQ(grid.GetSel(1), 1);
  parent.codes.clear();
  grid.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_EQ(parent.codes, (Codes{SFTTREEN_ACTIVATE}));
}

TEST_F(GridFixture, CellGeometryFollowsLevelAndPictures) {
  HBITMAP pic = ::CreateBitmap(16, 16, 1, 32, nullptr);
  Fill({{"a", 0}, {"a1", 1}});
  CRect r0, r1;
  ASSERT_TRUE(grid.GetDisplayCellRect(0, 0, TRUE, &r0));
  ASSERT_TRUE(grid.GetDisplayCellRect(1, 0, TRUE, &r1));
  EXPECT_EQ(r1.left - r0.left, 16);  // one level of indentation
  grid.SetItemBitmap(1, pic);
  CRect r1p;
  grid.GetDisplayCellRect(1, 0, TRUE, &r1p);
  EXPECT_EQ(r1p.left - r1.left, 18);
  // A click on the row picture is reported as such.
  EXPECT_EQ(Mouse(WM_LBUTTONDOWN, CPoint(r1.left + 4, r1.CenterPoint().y)),
            (Codes{SFTTREEN_SELCHANGE, SFTTREEN_PICTURECLICK}));
  // Other columns are whole cells; hidden columns have none.
  CRect c1;
  ASSERT_TRUE(grid.GetDisplayCellRect(0, 1, TRUE, &c1));
  EXPECT_EQ(c1, CRect(100, 20, 200, 38));
  EXPECT_EQ(grid.CalcColumnFromPoint(CPoint(150, 30)), 1);
  EXPECT_EQ(grid.CalcIndexFromPointEx(CPoint(150, 40)), 1);
  EXPECT_EQ(grid.CalcIndexFromPointEx(CPoint(150, 100)), -1);
  tagColumnEx cols[2];
  grid.GetColumns(cols);
  cols[1].width = 0;
  grid.SetColumns(2, cols);
  EXPECT_FALSE(grid.GetDisplayCellRect(0, 1, TRUE, &c1));
  grid.SetItemBitmap(1, nullptr);
  ::DeleteObject(pic);
}

TEST_F(GridFixture, CellInformationAndRowData) {
  Fill({{"a", 0}});
  HFONT font = ::CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Sans");
  tagCellInfoParm info{};
  info.mask = SFTTREE_CELL_FONT | SFTTREE_CELL_PICTURE;
  info.row = -1;
  info.column = 1;
  info.hFont = font;
  info.hBitmap = (HBITMAP)font;  // any handle: the grid only keeps it
  info.wBitmapStyle = 1;
  EXPECT_TRUE(grid.SetCellInfo(&info));
  tagCellInfoParm back{};
  back.mask = 3;
  back.row = -1;
  back.column = 1;
  EXPECT_TRUE(grid.GetCellInfo(&back));
  EXPECT_EQ(back.hFont, font);
  EXPECT_EQ(back.wBitmapStyle, 1);
  back.row = 0;
  back.column = 0;
  EXPECT_TRUE(grid.GetCellInfo(&back));
  EXPECT_EQ(back.hFont, nullptr);
  back.row = 5;
  EXPECT_FALSE(grid.GetCellInfo(&back));

  // Row texts come back exactly as stored.
  EXPECT_TRUE(grid.SetRowText(0, " 0042 "));
  EXPECT_EQ(grid.GetRowText(0), CString(" 0042 "));
  char buf[4];
  EXPECT_EQ(grid.GetText(0, 0, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "a");
  grid.SetText(0, 3, "long text");
  EXPECT_EQ(grid.GetText(0, 3, buf, sizeof buf), 3);
  EXPECT_STREQ(buf, "lon");
  ::DeleteObject(font);
}

TEST_F(GridFixture, PaintsSelectionAndTransparentPictures) {
  // A 16x16 picture: magenta with a red 4x4 square in the middle.
  HDC screen = ::GetDC(nullptr);
  HBITMAP pic = ::CreateCompatibleBitmap(screen, 16, 16);
  ::ReleaseDC(nullptr, screen);
  HDC mdc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(mdc, pic);
  RECT all{0, 0, 16, 16}, mid{6, 6, 10, 10};
  ::FillSolidRect(mdc, &all, RGB(255, 0, 255));
  ::FillSolidRect(mdc, &mid, RGB(255, 0, 0));
  ::SelectObject(mdc, old);
  ::DeleteDC(mdc);

  Fill({{"a", 0}, {"b", 0}});
  grid.SetItemBitmap(1, pic);
  tagTreeColors colors;
  grid.GetCtlColors(&colors);
  colors.colSelBackground = RGB(0, 128, 0);
  colors.colBackground = RGB(255, 255, 255);
  grid.SetCtlColors(&colors);
  grid.SetSel(0, TRUE);

  HBITMAP shot = GdiRenderWindow(grid.m_hWnd);
  ASSERT_NE(shot, nullptr);
  HDC sdc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ oldShot = ::SelectObject(sdc, shot);
  CRect row0, row1;
  grid.GetDisplayCellRect(0, 0, TRUE, &row0);
  grid.GetDisplayCellRect(1, 0, FALSE, &row1);
  EXPECT_EQ(::GetPixel(sdc, row0.right - 3, row0.top + 2), RGB(0, 128, 0));
  // The picture sits before the content: its middle red, its edge the background.
  int px = row1.left + 2 + 16;  // margin and expand-button slot
  int py = row1.top + 1;
  EXPECT_EQ(::GetPixel(sdc, px + 7, py + 8), RGB(255, 0, 0));
  EXPECT_EQ(::GetPixel(sdc, px + 1, py + 1), RGB(255, 255, 255));
  ::SelectObject(sdc, oldShot);
  ::DeleteDC(sdc);
  ::DeleteObject(shot);
  grid.SetItemBitmap(1, nullptr);
  ::DeleteObject(pic);
}

TEST(AlphaNumericalStrCmpTest, OrdersAsPeopleDo) {
  struct Case {
    const char *a, *b;
    int sign;
  };
  const Case cases[] = {
      {"R2", "R10", -1}, {"R10", "R2", 1}, {"r2", "R2", 1},   {"U007", "U7", -1}, {"C1a", "C1b", -1},
      {"abc", "ABD", -1}, {"x", "x1", -1}, {"", "a", -1},     {"N12.5", "N12.25", -1}, {"same", "same", 0},
  };
  for (const Case& c : cases) {
    int r = CStringUtils::AlphaNumericalStrCmp(c.a, c.b);
    EXPECT_EQ((r > 0) - (r < 0), c.sign) << c.a << " vs " << c.b;
  }
}
