// GDI+ stand-in: start-up tokens, and translucent text under a world
// transform and a clip, looked at pixel by pixel on a bitmap.
#include <gdiplusflat.h>
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

namespace {

struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp;
  static constexpr int kSize = 400;
  Canvas() {
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), kSize, -kSize, 1, 32, BI_RGB};
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    SelectObject(dc, bmp);
    RECT all{0, 0, kSize, kSize};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  ~Canvas() {
    DeleteDC(dc);
    DeleteObject(bmp);
  }
  DWORD At(int x, int y) {
    GdiFlush();
    return static_cast<DWORD*>(bits)[y * kSize + x] & 0xFFFFFF;
  }
  // The darkest pixel's value and where the inked pixels lie.
  int Ink(int x0, int y0, int x1, int y1, DWORD* darkest = nullptr) {
    int n = 0;
    DWORD dark = 0xFFFFFF;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (DWORD p = At(x, y); p != 0xFFFFFF) {
          ++n;
          if ((p & 0xFF) < (dark & 0xFF)) dark = p;
        }
    if (darkest) *darkest = dark;
    return n;
  }
};

LOGFONTA Font(int height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWeight = 700;
  lf.lfCharSet = DEFAULT_CHARSET;
  std::strcpy(lf.lfFaceName, "Helvetica");
  return lf;
}

TEST(GdiPlus, TokensAreCountedOneByOne) {
  Canvas c;
  GdiplusStartupInput in{1, nullptr, FALSE, FALSE};
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipCreateFromHDC(c.dc, &g), GdiplusNotInitialized);
  GdiplusStartupInput v2{2, nullptr, FALSE, FALSE};
  ULONG_PTR a = 0, b = 0;
  EXPECT_EQ(GdiplusStartup(&a, &v2, nullptr), UnsupportedGdiplusVersion);
  ASSERT_EQ(GdiplusStartup(&a, &in, nullptr), Ok);
  ASSERT_EQ(GdiplusStartup(&b, &in, nullptr), Ok);
  EXPECT_NE(a, b);
  GdiplusShutdown(a);
  // b still holds the library up.
  ASSERT_EQ(GdipCreateFromHDC(c.dc, &g), Ok);
  EXPECT_EQ(GdipSetPageUnit(g, UnitPixel), Ok);
  EXPECT_EQ(GdipSetPageUnit(g, UnitInch), NotImplemented);
  EXPECT_EQ(GdipDeleteGraphics(g), Ok);
  GdiplusShutdown(b);
  EXPECT_EQ(GdipCreateFromHDC(c.dc, &g), GdiplusNotInitialized);
}

TEST(GdiPlus, RotatedTranslucentTextInsideTheClip) {
  ULONG_PTR token = 0;
  GdiplusStartupInput in{1, nullptr, FALSE, FALSE};
  ASSERT_EQ(GdiplusStartup(&token, &in, nullptr), Ok);
  Canvas c;
  GpGraphics* g = nullptr;
  GpFont* font = nullptr;
  GpSolidFill* brush = nullptr;
  GpStringFormat* format = nullptr;
  LOGFONTA lf = Font(60);
  ASSERT_EQ(GdipCreateFromHDC(c.dc, &g), Ok);
  ASSERT_EQ(GdipCreateFontFromLogfontA(c.dc, &lf, &font), Ok);
  ASSERT_EQ(GdipCreateSolidFill(0x80000000, &brush), Ok);  // black at half opacity
  ASSERT_EQ(GdipStringFormatGetGenericTypographic(&format), Ok);
  ASSERT_EQ(GdipSetStringFormatAlign(format, StringAlignmentCenter), Ok);
  // Rotated by -90 degrees about (200, 200): the text runs upwards.
  ASSERT_EQ(GdipTranslateWorldTransform(g, 200, 200, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipRotateWorldTransform(g, -90, MatrixOrderPrepend), Ok);
  ASSERT_EQ(GdipTranslateWorldTransform(g, -200, -200, MatrixOrderPrepend), Ok);
  // The clip is mapped by the rotation: world x from 200 to 400 is the
  // upper half of the canvas.
  ASSERT_EQ(GdipSetClipRect(g, 200, 0, 200, 400, CombineModeIntersect), Ok);
  const WCHAR text[] = u"WWWWWWWW";
  RectF at{200, 170, 0, 0};
  ASSERT_EQ(GdipDrawString(g, text, -1, font, &at, format, brush), Ok);
  GdipResetWorldTransform(g);
  GdipDeleteStringFormat(format);
  GdipDeleteBrush(brush);
  GdipDeleteFont(font);
  GdipDeleteGraphics(g);
  GdiplusShutdown(token);

  DWORD dark = 0;
  // Upwards from the centre, in a column right of x = 170: ink, grey, not black.
  EXPECT_GT(c.Ink(170, 20, 240, 200, &dark), 200);
  EXPECT_GT(dark & 0xFF, 0x60u);
  EXPECT_LT(dark & 0xFF, 0xB0u);
  // Clipped: nothing below the centre, nothing left of the column.
  EXPECT_EQ(c.Ink(0, 205, 400, 400), 0);
  EXPECT_EQ(c.Ink(0, 0, 160, 400), 0);
}

}  // namespace
