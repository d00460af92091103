// Window device contexts, painting with the update area, and pictures of a
// window with its children.
#include <gtest/gtest.h>
#include <wingdi.h>
#include <gdi/gdiextra.h>

#include <cstring>

namespace {

// Tests how windows paint, using a frame with two child panes registered under window procedures
// defined here. The fixture builds the three windows afresh for each test and keeps each pane's
// fill colour in its user data, which the child procedure reads at paint time. One test renders
// the frame to a bitmap and samples pixels through client-to-screen conversion; the other paints a
// pane by hand and checks the clip and the screen.
LRESULT CALLBACK framePaint(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 8, "Parent", 6);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, msg, w, l);
}

// Children fill themselves with the colour kept in their user data and draw
// a black diagonal.
LRESULT CALLBACK childPaint(HWND h, UINT msg, WPARAM w, LPARAM l) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    // The colour is read at each paint, so a change to the user data shows from the next WM_PAINT
    // on.
    HBRUSH b = CreateSolidBrush((COLORREF)GetWindowLongPtrA(h, GWLP_USERDATA));
    FillRect(dc, &rc, b);
    DeleteObject(b);
    MoveToEx(dc, 0, 0, nullptr);
    // LineTo leaves out its end point, and (right, bottom) lies just outside the client area, so
    // the line runs corner to corner.
    LineTo(dc, rc.right, rc.bottom);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProcA(h, msg, w, l);
}

struct Windows : ::testing::Test {
  static void SetUpTestSuite() {
    WNDCLASSA frame{};
    frame.lpfnWndProc = framePaint;
    // A system colour stands for a class brush as its index plus one, which keeps index 0 apart
    // from a null brush.
    frame.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
    frame.lpszClassName = "GdiTestFrame";
    RegisterClassA(&frame);
    WNDCLASSA child{};
    child.lpfnWndProc = childPaint;
    child.lpszClassName = "GdiTestChild";
    RegisterClassA(&child);
  }
  HWND top = nullptr, left = nullptr, right = nullptr;
  void SetUp() override {
    top = CreateWindowExA(0, "GdiTestFrame", "Two panes", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 30, 320, 200, nullptr,
                          nullptr, nullptr, nullptr);
    left = CreateWindowExA(0, "GdiTestChild", "", WS_CHILD | WS_VISIBLE, 10, 40, 120, 100, top, nullptr, nullptr, nullptr);
    right = CreateWindowExA(0, "GdiTestChild", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 150, 40, 140, 100, top, nullptr,
                            nullptr, nullptr);
    SetWindowLongPtrA(left, GWLP_USERDATA, RGB(255, 0, 0));
    SetWindowLongPtrA(right, GWLP_USERDATA, RGB(0, 0, 255));
  }
  // Destroying the frame destroys its child windows too, so the panes need no call of their own.
  void TearDown() override { DestroyWindow(top); }
};

TEST_F(Windows, PictureOfAWindowShowsBothChildren) {
  HBITMAP pic = GdiRenderWindow(top);
  ASSERT_TRUE(pic);
  BITMAP bm;
  GetObject(pic, sizeof bm, &bm);
  RECT wr;
  GetWindowRect(top, &wr);
  EXPECT_EQ(bm.bmWidth, wr.right - wr.left);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, pic);
  // The picture starts at the window's outer corner, not the client's, so child coordinates go
  // through the screen and then lose the window's origin.
  auto at = [&](HWND child, int x, int y) {
    POINT p{x, y};
    ClientToScreen(child, &p);
    return GetPixel(dc, p.x - wr.left, p.y - wr.top);
  };
  EXPECT_EQ(at(left, 100, 10), RGB(255, 0, 0));
  // The left pane is 120 by 100, so its diagonal at x = 60 is at y = 60 * 100 / 120 = 50.
  EXPECT_EQ(at(left, 60, 50), RGB(0, 0, 0));  // on the diagonal
  EXPECT_EQ(at(right, 100, 10), RGB(0, 0, 255));
  // The left pane ends at x = 10 + 120 = 130 and the right one starts at 150.
  POINT gap{140, 60};  // between the children: the frame's window colour
  ClientToScreen(top, &gap);
  EXPECT_EQ(GetPixel(dc, gap.x - wr.left, gap.y - wr.top), GetSysColor(COLOR_WINDOW));
  // The parent's text is there, in dark pixels.
  int ink = 0;
  POINT o{0, 0};
  ClientToScreen(top, &o);
  // The panes start at y = 40, so these 30 rows hold none of their pixels.
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 80; ++x)
      if (GetRValue(GetPixel(dc, o.x - wr.left + x, o.y - wr.top + y)) < 100) ++ink;
  EXPECT_GT(ink, 10);
  // The bitmap is still selected, and deleting the DC releases it for the DeleteObject below.
  DeleteDC(dc);
  ASSERT_TRUE(GdiSaveBitmapPng(pic, "two_children.png"));
  DeleteObject(pic);
}

TEST_F(Windows, BeginPaintClipsToTheUpdateArea) {
  UpdateWindow(top);
  // Empties the pane's update area, so that the 20 by 20 part invalidated next is all that
  // BeginPaint finds.
  ValidateRect(left, nullptr);
  RECT part{0, 0, 20, 20};
  InvalidateRect(left, &part, FALSE);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(left, &ps);
  ASSERT_TRUE(dc);
  EXPECT_EQ(ps.rcPaint.right, 20);
  EXPECT_TRUE(PtVisible(dc, 5, 5));
  EXPECT_FALSE(PtVisible(dc, 50, 50));
  RECT box;
  GetClipBox(dc, &box);
  EXPECT_EQ(box.right, 20);
  EndPaint(left, &ps);
  RECT none;
  // EndPaint has validated the part, so no update area is left.
  EXPECT_FALSE(GetUpdateRect(left, &none, FALSE));
  // A window DC of the child draws onto the virtual display at its place.
  HDC wdc = GetDC(left);
  RECT all{0, 0, 5, 5};
  HBRUSH g = CreateSolidBrush(RGB(0, 200, 0));
  FillRect(wdc, &all, g);
  DeleteObject(g);
  ReleaseDC(left, wdc);
  // Pixel (2, 2) lies well within the 5 by 5 square just filled.
  POINT o{2, 2};
  ClientToScreen(left, &o);
  HDC screen = GetDC(nullptr);
  EXPECT_EQ(GetPixel(screen, o.x, o.y), RGB(0, 200, 0));
  ReleaseDC(nullptr, screen);
}

}  // namespace
