// The text rasterizer: translucent text on raster DCs, none on metafiles.
#include <gtest/gtest.h>

#include <drawlib/rasterizer.h>
#include <gdi/gdiextra.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

// Measures text opacity by drawing black letters on a white memory bitmap and looking for the
// darkest pixel, and checks which handles the factory turns down. A fresh canvas per case keeps
// one opacity's pixels out of the next measurement.
struct Canvas {
  Canvas() {
    HDC screen = ::GetDC(nullptr);
    dc = ::CreateCompatibleDC(screen);
    // Made from the screen DC, because a new memory DC starts with a monochrome bitmap and would
    // yield another one.
    bitmap = ::CreateCompatibleBitmap(screen, 120, 60);
    ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(dc, bitmap);
    RECT all{0, 0, 120, 60};
    ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  }
  ~Canvas() {
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
  }
  // The darkest red channel on the canvas.
  int Darkest() const {
    // Starts at white, so a canvas without any text on it yields 255.
    int darkest = 255;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x) darkest = std::min(darkest, int(GetRValue(::GetPixel(dc, x, y))));
    return darkest;
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

LOGFONTA BigFont() {
  LOGFONTA lf{};
  lf.lfHeight = -48;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Sans");
  return lf;
}

}  // namespace

TEST(Rasterizer, TextIsBlendedByItsOpacityAndTheDcKeepsItsOwn) {
  struct Case {
    // Black at 128 over white leaves about 255 * (1 - 128 / 255) = 127, inside 100 to 160.
    BYTE alpha;
    int low, high;  // bounds of the darkest channel
  } cases[] = {{255, 0, 20}, {128, 100, 160}, {0, 255, 255}};
  for (const Case& c : cases) {
    Canvas canvas;
    std::unique_ptr<csi::IRasterizer> r(csi::CreateGdiPlusRasterizer(canvas.dc));
    ASSERT_TRUE(r);
    ASSERT_TRUE(r->DrawText("MW", BigFont(), RGB(0, 0, 0), c.alpha, 4, 4));
    int darkest = canvas.Darkest();
    EXPECT_GE(darkest, c.low) << int(c.alpha);
    EXPECT_LE(darkest, c.high) << int(c.alpha);
    // The call returns the opacity it replaces, which makes it usable as a getter here.
    EXPECT_EQ(::GdiSetTextAlpha(canvas.dc, 255), 255) << "the DC's opacity is left as it was";
  }
}

TEST(Rasterizer, MetafilesAndMissingDcsHaveNone) {
  HDC meta = ::CreateEnhMetaFileA(nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(meta);
  EXPECT_EQ(csi::CreateGdiPlusRasterizer(meta), nullptr);
  ::DeleteEnhMetaFile(::CloseEnhMetaFile(meta));
  EXPECT_EQ(csi::CreateGdiPlusRasterizer(nullptr), nullptr);
}
