// TIFF images as raster documents: a page per image of the file (LZW colour,
// Group 4 bilevel), shown page by page, and damaged files refused with a
// reason.
#include <tiffio.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "fixture.h"
#include "rasterfixtures.h"

using namespace ctlbase;

namespace {

using rasterfixtures::TiffPage;

void SaveTiff(const std::string& path, const std::vector<TiffPage>& pages) {
  ASSERT_TRUE(rasterfixtures::WriteTiff(path, pages));
}

// Three pages: 30 x 20 LZW, left half red and right half blue; 64 x 40
// Group 4, black left of column 16; 10 x 10 LZW, all green.
const std::vector<TiffPage>& ThreePages() {
  static const std::vector<TiffPage> pages = {
      {30, 20, COMPRESSION_LZW, [](uint32_t x, uint32_t) { return x < 15 ? 0xFF0000u : 0x0000FFu; }},
      {64, 40, COMPRESSION_CCITTFAX4, [](uint32_t x, uint32_t) { return x < 16 ? 0u : 0xFFFFFFu; }},
      {10, 10, COMPRESSION_LZW, [](uint32_t, uint32_t) { return 0x00FF00u; }},
  };
  return pages;
}

class TiffTest : public EngineTest {
 protected:
  // The current page rendered whole into a canvas of its pixel size.
  void Render(Canvas& out, int w, int h) {
    PAN_CtlRenderOptions ro{};
    ro.hDC = out.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, w, h};
    ro.Range = {{0, 0, 0}, {double(w), double(h), 0}};
    Send(PAN_CTLM_RENDERONTODC, 0, &ro);
  }
};

TEST_F(TiffTest, EveryImageOfTheFileIsAPageOfItsOwn) {
  SaveTiff("three.tif", ThreePages());
  Send(PAN_CTLM_SETFILE, 0xFFFF, "three.tif");
  ASSERT_EQ(PAN_GetCtlErrorCode(), 0);
  PAN_CtlFileInfo fi{};
  Send(PAN_CTLM_GETFILE, 0, &fi);
  EXPECT_EQ(fi.nType, PAN_KIND_RASTER);
  EXPECT_EQ(fi.nPages, 3);
  EXPECT_EQ(Send(PAN_CTLM_GETNUMPAGES), 3);

  struct Shown {
    int page, w, h;
    POINT at[2];
    uint32_t colour[2];
  };
  const Shown shown[] = {
      {1, 30, 20, {{5, 5}, {25, 15}}, {0xFF0000, 0x0000FF}},
      {2, 64, 40, {{4, 20}, {40, 20}}, {0x000000, 0xFFFFFF}},
      {3, 10, 10, {{1, 1}, {8, 8}}, {0x00FF00, 0x00FF00}},
  };
  for (const Shown& s : shown) {
    Send(PAN_CTLM_SETPAGE, WPARAM(s.page), 0);
    ASSERT_EQ(Send(PAN_CTLM_GETPAGE), s.page);
    tagPAN_Rect size{};
    Send(PAN_CTLM_GETPAGESIZE, 0, &size);
    EXPECT_EQ(size.max.x, s.w) << "page " << s.page;
    EXPECT_EQ(size.max.y, s.h) << "page " << s.page;
    Canvas out(s.w, s.h);
    Render(out, s.w, s.h);
    for (int i = 0; i < 2; ++i)
      EXPECT_EQ(out.Pixel(s.at[i].x, s.at[i].y), s.colour[i]) << "page " << s.page << " point " << i;
  }
}

TEST(TiffReader, PagesKeepTheirDepthAndTheFileItsResolution) {
  SaveTiff("depths.tif", ThreePages());
  std::vector<Raster> pages;
  double dpi = 0;
  std::string why;
  ASSERT_EQ(LoadTiffPages("depths.tif", pages, &dpi, &why), PAN_ERR_NONE) << why;
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0].bitsPerPixel, 24);
  EXPECT_EQ(pages[1].bitsPerPixel, 1);
  EXPECT_EQ(dpi, 200);
  // Reduced while read, a page keeps its size in the file.
  ASSERT_EQ(LoadTiffPages("depths.tif", pages, nullptr, &why, 16), PAN_ERR_NONE) << why;
  EXPECT_EQ(pages[1].width, 16);
  EXPECT_EQ(pages[1].FullWidth(), 64);
  EXPECT_EQ(pages[1].pixels[0], 0x000000u);
  EXPECT_EQ(pages[1].pixels[15], 0xFFFFFFu);
  // An image that a drawing or document refers to is the file's first page.
  Raster first;
  ASSERT_EQ(LoadImageRaster("depths.tif", first, &why), PAN_ERR_NONE) << why;
  EXPECT_EQ(first.width, 30);
}

TEST(TiffReader, DamagedFilesAreRefusedWithAReason) {
  SaveTiff("whole.tif", ThreePages());
  const std::string bytes = ReadAll("whole.tif");
  ASSERT_GT(bytes.size(), 200u);
  std::ofstream("cut.tif", std::ios::binary) << bytes.substr(0, bytes.size() / 2);
  std::ofstream("header.tif", std::ios::binary) << bytes.substr(0, 8);
  for (const char* file : {"cut.tif", "header.tif"}) {
    Quiet ctx;
    int error = 0;
    EXPECT_FALSE(LoadDocument(file, ctx, error)) << file;
    EXPECT_EQ(error, PAN_ERR_BADFORMAT) << file;
    EXPECT_NE(ctx.reason.find("TIFF"), std::string::npos) << file << ": " << ctx.reason;
  }
}

}  // namespace
