#include "fixture.h"

namespace {

// Twelve files after "..": four columns of 78 x 97 cells in 400 x 300.
class SelectionTest : public ThumbTest {
 protected:
  void SetUp() override {
    ThumbTest::SetUp();
    std::string dir = Folder("pick");
    for (char c = 'a'; c <= 'l'; ++c) WriteText(dir + "/" + c + ".txt", 1);
    ASSERT_EQ(Show(dir, THUMB_SHOW_CREATE | THUMB_SHOW_BYNAME), 0);
    ASSERT_EQ(Rebuild(), 0);
    ASSERT_EQ(Count(), 13);
    Send(THUMB_CTLM_SIZE, 0, MAKELPARAM(400, 300));
    Notes().clear();
  }
  // The middle of an item's cell while the grid is not scrolled.
  static LPARAM At(int item) { return MAKELPARAM(10 + item % 4 * 88 + 39, 11 + item / 4 * 108 + 48); }
  void Click(int item, WPARAM keys = 0) {
    Send(WM_LBUTTONDOWN, keys, At(item));
    Send(WM_LBUTTONUP, 0, At(item));
  }
  std::string States() const {
    std::string s;
    for (int i = 0; i < Count(); ++i) s += char('0' + Ctl().states[size_t(i)]);
    return s;
  }
  int Current() const {
    THUMB_Current c{};
    Send(THUMB_CTLM_GETCURRENT, 0, &c);
    EXPECT_EQ(c.nReserved1, 1);
    return c.nItem;
  }
  std::vector<UINT> Codes() const {
    std::vector<UINT> out;
    for (const Note& n : Notes()) out.push_back(n.code);
    return out;
  }
};

}  // namespace

TEST_F(SelectionTest, ShiftExtendsControlTogglesAndAPlainClickStartsAgain) {
  Click(2);
  EXPECT_EQ(States(), "0020000000000");
  Click(5, MK_SHIFT);
  EXPECT_EQ(States(), "0022220000000");
  EXPECT_EQ(Current(), 5);
  Click(9, MK_CONTROL);
  EXPECT_EQ(States(), "0022220002000");
  // Control on one of several selected items: shown plain at once, cleared on release.
  Send(WM_LBUTTONDOWN, MK_CONTROL, At(3));
  EXPECT_EQ(States(), "0021220002000");
  Send(WM_LBUTTONUP, 0, At(3));
  EXPECT_EQ(States(), "0020220002000");
  Click(7);
  EXPECT_EQ(States(), "0000000200000");
  // On the only selected item it stays.
  Click(7, MK_CONTROL);
  EXPECT_EQ(States(), "0000000200000");
  // Shift without the extending switch is a plain click.
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_EXTENDSHIFT, LPARAM(0));
  Click(9, MK_SHIFT);
  EXPECT_EQ(States(), "0000000002000");
}

TEST_F(SelectionTest, EveryPressNotifiesAlsoOutsideTheCells) {
  Click(4);
  std::string before = States();
  Notes().clear();
  Send(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(States(), before);
  EXPECT_EQ(Codes(), (std::vector<UINT>{THUMB_CTLN_SELCHANGED, THUMB_CTLN_CLICKED}));
  // Another window can take the notifications.
  HWND other = CreateWindowExA(0, "ThumbTestOwner", "other", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr, nullptr,
                               nullptr);
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_NOTIFYWINDOW, LPARAM(other));
  Notes().clear();
  Send(WM_LBUTTONDBLCLK, 0, At(6));
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].to, other);
  Send(THUMB_CTLM_SETPROPERTY, THUMB_PROP_NOTIFYWINDOW, LPARAM(0));
  DestroyWindow(other);
  Notes().clear();
  Send(WM_LBUTTONDBLCLK, 0, At(6));
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].to, owner);
  EXPECT_EQ(Notes()[0].code, UINT(THUMB_CTLN_OPENITEM));
  EXPECT_EQ(Notes()[0].w, 7);
  EXPECT_STREQ(Notes()[0].item.szName, "f.txt");
}

TEST_F(SelectionTest, SelectedRunsAndRangeRequests) {
  Ctl().states = {2, 2, 0, 3, 1, 2, 0, 0, 0, 0, 0, 0, 0};
  int16_t n = 0;
  Send(THUMB_CTLM_GETSELCOUNT, 0, &n);
  EXPECT_EQ(n, 4);
  THUMB_SelRanges r{};
  ASSERT_EQ(Send(THUMB_CTLM_GETSELRANGES, 0, &r), 0);
  EXPECT_EQ(r.nCount, 4);
  ASSERT_NE(r.hRanges, nullptr);
  ASSERT_EQ(GlobalSize(r.hRanges), 3 * sizeof(THUMB_SelRange));
  auto* runs = static_cast<const THUMB_SelRange*>(GlobalLock(r.hRanges));
  std::vector<std::pair<int, int>> got;
  for (int i = 0; i < 3; ++i) got.push_back({runs[i].nFirst, runs[i].nLast});
  EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{1, 2}, {4, 4}, {6, 6}}));
  GlobalUnlock(r.hRanges);
  GlobalFree(r.hRanges);

  struct Range {
    int first, last;
    WPARAM select;
    LRESULT answer;
  } ranges[] = {{0, 2, 1, 1}, {2, 14, 1, 1}, {5, 4, 1, 1}, {14, 14, 1, 1}, {8, 10, 1, 0}, {9, 9, 0, 0}};
  for (const Range& x : ranges) {
    THUMB_RangeRequest req{};
    req.nFirst = x.first;
    req.nLast = x.last;
    EXPECT_EQ(Send(THUMB_CTLM_SELECTRANGE, x.select, &req), x.answer) << x.first << "-" << x.last;
  }
  EXPECT_EQ(States(), "2203120202000");
  Send(THUMB_CTLM_CLEARSELECTION);
  r = {};
  Send(THUMB_CTLM_GETSELRANGES, 0, &r);
  EXPECT_EQ(r.nCount, 0);
  EXPECT_EQ(r.hRanges, nullptr);
}

TEST_F(SelectionTest, KeysMoveTheCurrentItemAndScrollItIntoView) {
  Send(THUMB_CTLM_SETSTYLE, 0, LPARAM(0xC0));
  Send(WM_KEYDOWN, VK_RIGHT, 0);
  EXPECT_EQ(Current(), 0) << "no keyboard without its style";
  Send(THUMB_CTLM_SETSTYLE, 0, LPARAM(0x1C0));
  struct Key {
    WPARAM key;
    int current;
    double offset;  // scroll offset in pixels afterwards
  } keys[] = {
      {VK_RIGHT, 1, 0},  {VK_LEFT, 0, 0},   {VK_LEFT, 0, 0},  {VK_DOWN, 4, 0},
      // The last item's row (3) minus the rows that fit (300 / 97 - 1): row 1.
      {VK_END, 12, 108}, {VK_HOME, 0, 0}, {VK_NEXT, 8, 0},  {VK_PRIOR, 0, 0},
      // Down into the row cut by the bottom edge scrolls by one row; up from
      // there needs no scrolling until the top row is cut, then it scrolls back.
      {VK_DOWN, 4, 0},   {VK_DOWN, 8, 108}, {VK_UP, 4, 108}, {VK_UP, 0, 0},
  };
  for (const Key& k : keys) {
    Send(WM_KEYDOWN, k.key, 0);
    EXPECT_EQ(Current(), k.current) << "key " << k.key;
    double pt[3] = {0, 0, 0};
    Send(THUMB_CTLM_CLIENTTODOC, 0, pt);
    EXPECT_EQ(pt[1], k.offset) << "key " << k.key;
    EXPECT_EQ(Ctl().states[size_t(k.current)], 3);
  }
  int16_t n = 0;
  Send(THUMB_CTLM_GETSELCOUNT, 0, &n);
  EXPECT_EQ(n, 1);

  // Enter opens the current item and changes nothing else.
  Send(WM_KEYDOWN, VK_RIGHT, 0);
  std::string states = States();
  Notes().clear();
  Send(WM_KEYDOWN, VK_RETURN, 0);
  ASSERT_EQ(Notes().size(), 1u);
  EXPECT_EQ(Notes()[0].code, UINT(THUMB_CTLN_OPENITEM));
  EXPECT_EQ(Notes()[0].w, 2);
  EXPECT_STREQ(Notes()[0].item.szName, "a.txt");
  EXPECT_EQ(Current(), 1);
  EXPECT_EQ(States(), states);
  THUMB_Current set{0, 0, 6};
  Send(THUMB_CTLM_SETCURRENT, 0, &set);
  EXPECT_EQ(Current(), 6);
  EXPECT_EQ(States(), states);
}
