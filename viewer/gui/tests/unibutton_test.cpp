// Region buttons over one picture: hit tests and painting follow the regions,
// hover looks and help texts, the command repeated while a button is held.
#include <UniButton.h>
#include <gdi/gdiextra.h>
#include <gtest/gtest.h>
#include <win32/testapi.h>

#include <vector>

namespace {

// Records each WM_COMMAND the buttons send to their parent, in arrival order. Returning TRUE marks
// it handled, so MFC routes it no further.
class CHost : public CWnd {
 public:
  std::vector<std::pair<WPARAM, LPARAM>> commands;
  BOOL OnCommand(WPARAM w, LPARAM l) override {
    commands.emplace_back(w, l);
    return TRUE;
  }
  // Both parameters must match. BN_CLICKED is 0, so MAKEWPARAM(10000, BN_CLICKED) equals plain
  // 10000, and only the second value separates a repeat (0) from a click (the button's window
  // handle).
  int Count(WPARAM w, LPARAM l) const {
    int n = 0;
    for (auto& c : commands) n += c.first == w && c.second == l;
    return n;
  }
};

HBITMAP Solid(COLORREF color) {
  // The bitmap is made from the screen DC because a fresh memory DC holds a monochrome bitmap, and
  // one compatible with it would lose the colours.
  HDC screen = ::GetDC(nullptr);
  HBITMAP bmp = ::CreateCompatibleBitmap(screen, 100, 100);
  ::ReleaseDC(nullptr, screen);
  HDC dc = ::CreateCompatibleDC(nullptr);
  HGDIOBJ old = ::SelectObject(dc, bmp);
  RECT all{0, 0, 100, 100};
  ::FillSolidRect(dc, &all, color);
  ::SelectObject(dc, old);
  ::DeleteDC(dc);
  // The caller owns the bitmap and must delete it.
  return bmp;
}

// Dispatches what is queued and returns once the queue is empty. Posted mouse input and timer
// messages reach the buttons only through this, so tests call it after each post or clock step.
void Pump() {
  MSG msg;
  while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&msg);
}

struct UniButtonTest : ::testing::Test {
  CHost host;
  CStatic status;
  CUniButton left, right;
  // In the order SetStateBitmaps takes them: red for the normal look, green for hover, blue for
  // pressed. Both buttons share them.
  HBITMAP pictures[3] = {Solid(RGB(255, 0, 0)), Solid(RGB(0, 255, 0)), Solid(RGB(0, 0, 255))};

  void SetUp() override {
    NyxTest_ResetInput();
    // A borderless popup at the screen origin, so screen, host and picture coordinates are the
    // same numbers in the tests.
    ASSERT_TRUE(host.CreateEx(0, AFX_WND_CLASS, "host", WS_POPUP | WS_VISIBLE, 0, 0, 200, 150, nullptr, nullptr));
    status.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 120, 200, 140), &host, IDC_UNIBUTTON_STATUS);
    // A disc cut into a left and a right half.
    HRGN disc = ::CreateEllipticRgn(0, 0, 100, 100);
    HRGN half = ::CreateRectRgn(0, 0, 50, 100);
    ::CombineRgn(half, half, disc, RGN_AND);
    left.SetStateBitmaps(pictures[0], pictures[1], pictures[2]);
    left.Create("", WS_CHILD | WS_VISIBLE, 0, 0, half, &host, 10000);
    ::SetRectRgn(half, 50, 0, 100, 100);
    ::CombineRgn(half, half, disc, RGN_AND);
    right.SetStateBitmaps(pictures[0], pictures[1], pictures[2]);
    right.Create("", WS_CHILD | WS_VISIBLE, 0, 0, half, &host, 10006);
    ::DeleteObject(half);  // the buttons keep copies
    ::DeleteObject(disc);
  }
  void TearDown() override {
    NyxTest_SetClockManual(FALSE);
    // Destroys the child windows too, before the pictures they paint with are deleted.
    host.DestroyWindow();
    for (HBITMAP p : pictures) ::DeleteObject(p);
    NyxTest_ResetInput();
  }
  COLORREF PixelAt(int x, int y) {
    // Renders the whole host afresh on each call, so the pixel shows the current state. The bitmap
    // is deselected before it is deleted.
    HBITMAP shot = GdiRenderWindow(host.m_hWnd);
    HDC dc = ::CreateCompatibleDC(nullptr);
    HGDIOBJ old = ::SelectObject(dc, shot);
    COLORREF c = ::GetPixel(dc, x, y);
    ::SelectObject(dc, old);
    ::DeleteDC(dc);
    ::DeleteObject(shot);
    return c;
  }
  CString Status() {
    CString s;
    status.GetWindowText(s);
    return s;
  }
};

TEST_F(UniButtonTest, HitTestsAndPaintingFollowTheRegions) {
  EXPECT_EQ(::WindowFromPoint(POINT{25, 50}), left.m_hWnd);
  EXPECT_EQ(::WindowFromPoint(POINT{75, 50}), right.m_hWnd) << "past the left button's box";
  // From the centre (50, 50) this point is about 66 pixels away, beyond the radius of 50.
  EXPECT_EQ(::WindowFromPoint(POINT{3, 3}), host.m_hWnd) << "in the box, outside the disc";
  EXPECT_EQ(PixelAt(25, 50), RGB(255, 0, 0));
  EXPECT_EQ(PixelAt(75, 50), RGB(255, 0, 0));
  EXPECT_NE(PixelAt(3, 3), RGB(255, 0, 0)) << "no button paints outside its region";

  // A click outside the region reaches no button.
  NyxTest_PostMouse(WM_LBUTTONDOWN, 3, 3);
  NyxTest_PostMouse(WM_LBUTTONUP, 3, 3);
  Pump();
  EXPECT_TRUE(host.commands.empty());
}

TEST_F(UniButtonTest, HoverShowsItsLookAndHelpTextAndLeavingSaysReady) {
  // Sent straight to the button, skipping hit testing and the queue, so no Pump is needed.
  left.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(25, 50));
  EXPECT_TRUE(left.IsHover());
  EXPECT_EQ(::GetCapture(), left.m_hWnd) << "captured to notice leaving";
  EXPECT_EQ(Status(), "IDS_TRANSFORM_XCCW");
  EXPECT_EQ(PixelAt(25, 50), RGB(0, 255, 0));
  left.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(3, 3));
  EXPECT_FALSE(left.IsHover());
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(Status(), "Ready");
  // The step-size button never keeps the hover look.
  right.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(75, 50));
  EXPECT_FALSE(right.IsHover());
  EXPECT_EQ(Status(), "IDS_TRANSFORM_STEPSIZE");
}

TEST_F(UniButtonTest, HeldOneSecondARepeatButtonSendsItsIdSixTimes) {
  // From here time moves only through NyxTest_AdvanceClock, which keeps the repeat counts
  // independent of machine speed.
  NyxTest_SetClockManual(TRUE);
  ASSERT_EQ(NyxTest_PostMouse(WM_LBUTTONDOWN, 25, 50), left.m_hWnd);
  Pump();
  EXPECT_TRUE(left.IsPressed());
  EXPECT_EQ(PixelAt(25, 50), RGB(0, 0, 255)) << "the pressed look";
  // 100 steps of 10 ms make the one second. Pending WM_TIMER messages merge into one, so a single
  // big jump could lose repeats.
  for (int t = 0; t < 100; ++t) {
    NyxTest_AdvanceClock(10);
    Pump();
  }
  EXPECT_EQ(host.Count(10000, 0), 6);
  NyxTest_PostMouse(WM_LBUTTONUP, 25, 50);
  Pump();
  EXPECT_EQ(host.Count(MAKEWPARAM(10000, BN_CLICKED), (LPARAM)left.m_hWnd), 1) << "one click on release";
  for (int t = 0; t < 50; ++t) {
    NyxTest_AdvanceClock(10);
    Pump();
  }
  EXPECT_EQ(host.Count(10000, 0), 6) << "released: no more repeats";

  // Held, then the pointer leaves the region: the repeats stop.
  host.commands.clear();
  NyxTest_PostMouse(WM_LBUTTONDOWN, 25, 50);
  Pump();
  NyxTest_AdvanceClock(160);
  Pump();
  NyxTest_PostMouse(WM_MOUSEMOVE, 3, 3);
  Pump();
  for (int t = 0; t < 50; ++t) {
    NyxTest_AdvanceClock(10);
    Pump();
  }
  // One repeat in total: 160 ms held allows it, and the 500 ms after leaving must add none.
  EXPECT_EQ(host.Count(10000, 0), 1);

  // The step-size button: one click per press, no repeats.
  host.commands.clear();
  NyxTest_PostMouse(WM_LBUTTONDOWN, 75, 50);
  Pump();
  NyxTest_AdvanceClock(500);
  Pump();
  NyxTest_PostMouse(WM_LBUTTONUP, 75, 50);
  Pump();
  // Stops the test before commands[0] is read from an empty list, and also rules out repeats,
  // whose first value would look the same as a click's.
  ASSERT_EQ(host.commands.size(), 1u);
  EXPECT_EQ(host.commands[0].first, (WPARAM)MAKEWPARAM(10006, BN_CLICKED));
}

}  // namespace
