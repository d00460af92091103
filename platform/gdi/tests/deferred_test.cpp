// Deferred drawing: what a deferring DC keeps is drawn before anything sees
// its pixels (a copy from it, the bitmap's bits, the DC's end), in the order
// it was drawn, and what it draws on another thread is what it would draw at
// once; calls it cannot keep are drawn at once after what it kept.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include <gdi/gdiextra.h>
#include <wingdi.h>

#include "tools.h"

namespace {

using gditest::Canvas;


// Lines of two pens, a filled polygon under a clip, pixels, a pattern fill,
// text, a DIB copy and a made image: the painter's calls.
void Draw(HDC dc) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0)), wide = CreatePen(PS_SOLID, 5, RGB(0, 0, 255));
  HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  HGDIOBJ oldPen = SelectObject(dc, red);
  POINT zig[] = {{2, 2}, {60, 40}, {10, 70}, {90, 90}};
  Polyline(dc, zig, 4);
  SetPixelV(dc, 5, 90, RGB(0, 0, 0));
  SelectObject(dc, wide);
  int saved = SaveDC(dc);
  IntersectClipRect(dc, 20, 20, 70, 70);
  HGDIOBJ oldBrush = SelectObject(dc, green);
  POINT tri[] = {{10, 10}, {90, 30}, {40, 95}};
  Polygon(dc, tri, 3);
  RestoreDC(dc, saved);
  RECT box{70, 5, 95, 20};
  FillRect(dc, &box, green);
  SetTextColor(dc, RGB(0, 0, 128));
  SetBkMode(dc, TRANSPARENT);
  TextOutA(dc, 8, 40, "Kept", 4);
  uint32_t dib[4 * 3];
  for (int i = 0; i < 12; ++i) dib[i] = 0x00FF00FFu >> (i % 3);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 4;
  bmi.bmiHeader.biHeight = 3;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  StretchDIBits(dc, 50, 80, 12, 9, 0, 0, 4, 3, dib, &bmi, DIB_RGB_COLORS, SRCCOPY);
  GdiDrawMadeImage(dc, RECT{75, 60, 95, 75}, [](uint32_t* rows) {
    for (int i = 0; i < 20 * 15; ++i) rows[i] = uint32_t(i * 2654435761u) & 0xFFFFFF;
    return true;
  });
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(red);
  DeleteObject(wide);
  DeleteObject(green);
}

}  // namespace

TEST(Deferred, WhatIsDrawnOnAnotherThreadIsWhatIsDrawnAtOnce) {
  Canvas direct(100, 100), later(100, 100);
  Draw(direct.dc);
  ASSERT_TRUE(GdiBeginDeferred(later.dc));
  Draw(later.dc);
  EXPECT_EQ(later.at(30, 30), 0xFFFFFFu) << "drawn before it was played";
  BOOL played = FALSE;
  std::thread([&] { played = GdiPlayDeferred(later.dc); }).join();
  ASSERT_TRUE(played);
  EXPECT_EQ(direct.all(), later.all());
  EXPECT_NE(direct.at(40, 40), 0xFFFFFFu) << "the picture is blank";
}

TEST(Deferred, ReadsOfThePixelsDrawWhatIsKeptFirst) {
  const struct {
    const char* what;
    std::function<void(Canvas&)> read;
  } reads[] = {
      {"a copy from the DC",
       [](Canvas& c) {
         Canvas other(100, 100);
         BitBlt(other.dc, 0, 0, 100, 100, c.dc, 0, 0, SRCCOPY);
         EXPECT_NE(other.at(40, 40), 0xFFFFFFu);
       }},
      {"the bitmap's bits", [](Canvas& c) {
         std::vector<uint32_t> rows(100 * 100);
         BITMAPINFO bmi{};
         bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
         bmi.bmiHeader.biWidth = 100;
         bmi.bmiHeader.biHeight = -100;
         bmi.bmiHeader.biPlanes = 1;
         bmi.bmiHeader.biBitCount = 32;
         EXPECT_EQ(GetDIBits(c.dc, c.bmp, 0, 100, rows.data(), &bmi, DIB_RGB_COLORS), 100);
       }},
      {"a call it cannot keep (drawn off the bitmap)", [](Canvas& c) { Ellipse(c.dc, -20, -20, -5, -5); }},
      {"the DC's end", [](Canvas& c) {
         SelectObject(c.dc, c.old);
         DeleteDC(c.dc);
         c.dc = nullptr;
       }},
  };
  Canvas direct(100, 100);
  Draw(direct.dc);
  for (const auto& r : reads) {
    Canvas c(100, 100);
    ASSERT_TRUE(GdiBeginDeferred(c.dc));
    Draw(c.dc);
    r.read(c);
    EXPECT_NE(c.at(40, 40), 0xFFFFFFu) << r.what;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) ASSERT_EQ(c.at(x, y), direct.at(x, y)) << r.what << " at " << x << "," << y;
    if (!c.dc) {
      DeleteObject(c.bmp);
      c.bmp = nullptr;
    }
  }
}

TEST(Deferred, OnlyMemoryDcsDeferAndAPixelAnswersItsColour) {
  HDC screen = GetDC(nullptr);
  EXPECT_FALSE(GdiBeginDeferred(screen));
  ReleaseDC(nullptr, screen);
  Canvas c(10, 10);
  ASSERT_TRUE(GdiBeginDeferred(c.dc));
  EXPECT_EQ(SetPixel(c.dc, 3, 3, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(c.at(3, 3), 0xFFFFFFu);
  EXPECT_EQ(GetPixel(c.dc, 3, 3), RGB(10, 20, 30));
  EXPECT_TRUE(GdiPlayDeferred(c.dc));
  EXPECT_FALSE(GdiIsDeferring(c.dc));
}
