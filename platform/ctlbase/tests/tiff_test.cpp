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

using namespace ctlbase;

namespace {

// One image of a fixture file: its size, its compression (COMPRESSION_LZW
// writes 8-bit RGB, COMPRESSION_CCITTFAX4 1-bit black and white) and its
// pixels as 0xRRGGBB (bilevel: anything but white is black).
struct TiffPage {
  uint32_t width, height;
  uint16_t compression;
  std::function<uint32_t(uint32_t x, uint32_t y)> pixel;
};

void WriteTiff(const std::string& path, const std::vector<TiffPage>& pages) {
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tif, nullptr);
  for (const TiffPage& p : pages) {
    const bool bilevel = p.compression == COMPRESSION_CCITTFAX4;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, p.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, p.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(bilevel ? 1 : 3));
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(bilevel ? 1 : 8));
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, bilevel ? PHOTOMETRIC_MINISWHITE : PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, p.compression);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, bilevel ? p.height : 8u);
    TIFFSetField(tif, TIFFTAG_XRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_YRESOLUTION, 200.0f);
    TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
    std::vector<uint8_t> row(bilevel ? (p.width + 7) / 8 : p.width * 3);
    for (uint32_t y = 0; y < p.height; ++y) {
      std::fill(row.begin(), row.end(), 0);
      for (uint32_t x = 0; x < p.width; ++x) {
        const uint32_t c = p.pixel(x, y);
        if (bilevel) {
          if (c != 0xFFFFFF) row[x / 8] |= uint8_t(0x80 >> (x % 8));  // 1 is black
        } else {
          row[x * 3] = uint8_t(c >> 16), row[x * 3 + 1] = uint8_t(c >> 8), row[x * 3 + 2] = uint8_t(c);
        }
      }
      ASSERT_EQ(TIFFWriteScanline(tif, row.data(), y, 0), 1);
    }
    ASSERT_EQ(TIFFWriteDirectory(tif), 1);
  }
  TIFFClose(tif);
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
  WriteTiff("three.tif", ThreePages());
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
  WriteTiff("depths.tif", ThreePages());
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
  WriteTiff("whole.tif", ThreePages());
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
