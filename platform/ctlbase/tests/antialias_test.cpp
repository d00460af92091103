// The anti-alias image setting: lines and fills drawn smooth or pixel-exact,
// and images reduced for display so that every pixel of them counts (grey
// lines when smoothing, black lines of black-and-white images without).
#include <set>

#include "fixture.h"

using namespace ctlbase;

namespace {

class AntiAliasTest : public EngineTest {
 protected:
  // The picture of the current page fitted into w x h with the setting given.
  std::vector<uint32_t> Picture(int w, int h, int antiAlias) {
    Send(PAN_CTLM_SETIMAGEEX, 1, LPARAM(antiAlias));
    Canvas c(w, h);
    PAN_CtlRenderOptions ro{};
    ro.hDC = c.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, w, h};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
    return c.Pixels();
  }
};

// Black lines one pixel wide every 13 pixels, down and across, on white.
std::shared_ptr<Raster> Grid(int w, int h, int bitsPerPixel) {
  auto r = std::make_shared<Raster>();
  r->width = w, r->height = h, r->bitsPerPixel = bitsPerPixel;
  r->pixels.assign(size_t(w) * size_t(h), 0xFFFFFF);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (x % 13 == 0 || y % 13 == 0) r->pixels[size_t(y) * size_t(w) + size_t(x)] = 0;
  return r;
}

uint32_t Grey(uint32_t px) { return px & 0xFF; }

}  // namespace

TEST_F(AntiAliasTest, TheSettingSwitchesSmoothLinesAndFillsOnAndOff) {
  DocumentBuilder b;
  b.AddPage(200, 100).AddLine(10, 10, 190, 80, RGB(0, 0, 0)).AddPolygon({{20, 90, 0}, {120, 60, 0}, {60, 95, 0}}, RGB(0, 0, 0), RGB(0, 0, 0));
  ASSERT_EQ(Open(b.Build()), PAN_ERR_NONE);
  for (int on : {0, 1}) {
    std::set<uint32_t> colours;
    for (uint32_t p : Picture(200, 100, on)) colours.insert(p);
    EXPECT_TRUE(colours.count(0)) << on;
    EXPECT_TRUE(colours.count(0xFFFFFF)) << on;
    if (on)
      EXPECT_GT(colours.size(), 4u) << "no shades between ink and paper";
    else
      EXPECT_EQ(colours.size(), 2u) << "shades without anti-aliasing";
  }
}

TEST_F(AntiAliasTest, AnImageFittedTenTimesSmallerShowsEveryLineOfItsGrid) {
  // 8000 x 6000 into 800 x 600: each device pixel stands for 10 x 10 of
  // the image, and each line of the grid lies in one device column or row.
  DocumentBuilder b;
  b.AddPage(8000, 6000).AddImage(0, 0, 8000, 6000, Grid(8000, 6000, 24));
  ASSERT_EQ(Open(b.Build()), PAN_ERR_NONE);
  for (int on : {1, 0}) {
    std::vector<uint32_t> px = Picture(800, 600, on);
    ASSERT_EQ(px.size(), 800u * 600u);
    // Device row 4 (image rows 40..49) and column 4 hold no line across
    // them: there the other lines show alone, a tenth of a pixel dark.
    int lost = 0, stray = 0;
    for (int d = 0; d < 600; ++d) {
      bool line = (d * 10 + 9) / 13 != (d * 10 - 1) / 13 || d == 0;
      for (uint32_t p : {px[size_t(4) * 800 + size_t(d)], px[size_t(d) * 800 + 4]}) {
        if (line && !(Grey(p) < 245 && Grey(p) > 200)) ++lost;
        if (!line && p != 0xFFFFFF) ++stray;
      }
    }
    EXPECT_EQ(lost, 0) << "lines left out or drawn too dark, anti-alias " << on;
    EXPECT_EQ(stray, 0) << on;
  }
}

TEST_F(AntiAliasTest, ABlackAndWhiteImageKeepsItsLinesBlackWithoutAntiAliasing) {
  DocumentBuilder b;
  b.AddPage(1300, 1300).AddImage(0, 0, 1300, 1300, Grid(1300, 1300, 1));
  ASSERT_EQ(Open(b.Build()), PAN_ERR_NONE);
  struct Case {
    int antiAlias;
    uint32_t line;  // the colour of a device column with a line in it
  };
  for (Case c : {Case{0, 0x000000}, Case{1, 0}}) {
    std::vector<uint32_t> px = Picture(130, 130, c.antiAlias);
    std::set<uint32_t> colours(px.begin(), px.end());
    int lost = 0;
    for (int k = 0; k * 13 < 1300; ++k) {
      uint32_t p = px[size_t(4) * 130 + size_t(k * 13 / 10)];
      if (c.antiAlias ? !(Grey(p) > 0 && Grey(p) < 245) : p != c.line) ++lost;
    }
    EXPECT_EQ(lost, 0) << c.antiAlias;
    if (!c.antiAlias) EXPECT_EQ(colours, (std::set<uint32_t>{0, 0xFFFFFF}));
    else EXPECT_GT(colours.size(), 2u);
  }
}

TEST(ReduceRaster, PartsOfPixelsCountByTheirShare) {
  Raster in;
  in.width = 3, in.height = 1;
  in.pixels = {0x000000, 0xFFFFFF, 0x000000};
  Raster out = ReduceRaster(in, 2, 1);
  ASSERT_EQ(out.width, 2);
  ASSERT_EQ(out.height, 1);
  // Each new pixel covers one and a half: black and half a white.
  EXPECT_NEAR(int(Grey(out.pixels[0])), 85, 1);
  EXPECT_EQ(out.pixels[0], out.pixels[1]);
  EXPECT_EQ(ReduceRaster(in, 2, 1, true).pixels, (std::vector<uint32_t>{0, 0}));
  // Never larger than the image, never empty.
  Raster same = ReduceRaster(in, 9, 0);
  EXPECT_EQ(same.width, 3);
  EXPECT_EQ(same.height, 1);
  EXPECT_EQ(same.pixels, in.pixels);
}
