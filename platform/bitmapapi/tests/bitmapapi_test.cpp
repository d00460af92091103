/*
 * Checks the conversion and the painting by reading back real pixels. Bitmaps of known colours are
 * turned into packed blocks, their headers are inspected under a lock, and the blocks are
 * stretched onto a memory canvas whose pixels are compared. The last test feeds in null, a handle
 * of another kind and zeroed headers, and expects null, 0 or FALSE.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "bitmapapi.h"

namespace {

// A 32-bit top-down DIB section to draw into; Pixel answers 0xRRGGBB.
class Canvas {
 public:
  Canvas(int w, int h) : w_(w) {
    BITMAPINFO bmi{};
    // The negative height puts row 0 first in memory, and 32-bit rows need no padding, so Pixel
    // can index with y * w_ + x.
    bmi.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits_), nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
  }
  ~Canvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  // Hands the bitmap to the caller, who must delete it. It is deselected first because GetDIBits
  // requires a bitmap that is not selected into a device context. The destructor then deletes only
  // a null handle, which does nothing.
  HBITMAP Take() {
    SelectObject(dc_, old_);
    HBITMAP b = bmp_;
    bmp_ = nullptr;
    return b;
  }
  void Fill(int l, int t, int r, int b, COLORREF c) {
    RECT rc{l, t, r, b};
    HBRUSH br = CreateSolidBrush(c);
    FillRect(dc_, &rc, br);
    DeleteObject(br);
  }
  uint32_t Pixel(int x, int y) const {
    // GDI may batch drawing calls, so they are flushed before the memory is read directly.
    GdiFlush();
    return bits_[size_t(y) * w_ + x] & 0xFFFFFF;
  }

 private:
  int w_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  uint32_t* bits_ = nullptr;
};

// These follow the order of Pixel, not of COLORREF: RGB(255, 0, 0) is 0x0000FF as a number but
// reads back as 0xFF0000.
constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// Four quadrants: red, green on top; blue, white below.
HDIB Quadrants(int w, int h) {
  Canvas c(w, h);
  c.Fill(0, 0, w / 2, h / 2, RGB(255, 0, 0));
  c.Fill(w / 2, 0, w, h / 2, RGB(0, 255, 0));
  c.Fill(0, h / 2, w / 2, h, RGB(0, 0, 255));
  c.Fill(w / 2, h / 2, w, h, RGB(255, 255, 255));
  HBITMAP b = c.Take();
  HDIB dib = BitmapToDIB(b, nullptr);
  DeleteObject(b);
  return dib;
}

}  // namespace

TEST(BitmapApi, TrueColourBitmapsBecomeBottomUpImagesThatPaintTheRightWayUp) {
  HDIB dib = Quadrants(8, 6);
  ASSERT_NE(dib, nullptr);
  auto* p = static_cast<char*>(GlobalLock(dib));
  EXPECT_EQ(DIBWidth(p), 8u);
  EXPECT_EQ(DIBHeight(p), 6u);
  EXPECT_EQ(DIBNumColors(p), 0);
  auto* h = reinterpret_cast<BITMAPINFOHEADER*>(p);
  EXPECT_EQ(h->biBitCount, 24);
  EXPECT_GT(h->biHeight, 0);
  EXPECT_EQ(GlobalSize(dib), sizeof(BITMAPINFOHEADER) + 6 * 24);  // rows of 24 bytes
  GlobalUnlock(dib);

  Canvas out(16, 12);
  struct Case {
    RECT src;
    int x, y;
    uint32_t colour;
  } cases[] = {
      {{0, 0, 8, 6}, 1, 1, kRed},   {{0, 0, 8, 6}, 14, 1, kGreen}, {{0, 0, 8, 6}, 1, 10, kBlue},
      {{0, 0, 8, 6}, 14, 10, kWhite},
      // Only the lower right quadrant, stretched over the whole destination.
      {{4, 3, 8, 6}, 1, 1, kWhite}, {{4, 3, 8, 6}, 14, 10, kWhite},
  };
  // The whole image is doubled, so (14, 10) shows source pixel (7, 5), which is white. For the
  // quadrant the scale is 4, and (1, 1) shows source pixel (4, 3).
  RECT dest{0, 0, 16, 12};
  for (const Case& c : cases) {
    // Black is none of the expected colours, so pixels left from the previous case cannot satisfy
    // this one.
    out.Fill(0, 0, 16, 12, RGB(0, 0, 0));
    EXPECT_TRUE(PaintDIB(out.dc(), &dest, dib, &c.src, nullptr));
    EXPECT_EQ(out.Pixel(c.x, c.y), c.colour) << c.src.left << "," << c.src.top << " at " << c.x << "," << c.y;
  }
  GlobalFree(dib);
}

TEST(BitmapApi, PaletteImagesKeepTheirDepthAndTakeThePalettesColours) {
  // BITMAPINFO declares a single colour entry, so room for all 16 is allocated by hand.
  BITMAPINFO* bmi = static_cast<BITMAPINFO*>(calloc(1, sizeof(BITMAPINFOHEADER) + 16 * sizeof(RGBQUAD)));
  bmi->bmiHeader = {sizeof(BITMAPINFOHEADER), 4, 4, 1, 4, BI_RGB, 0, 0, 0, 0, 0};
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP b = CreateDIBSection(dc, bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(b, nullptr);
  std::memset(bits, 0x22, 16);  // every pixel index 2 (4 rows of 4 bytes)
  std::vector<char> lp(sizeof(LOGPALETTE) + 16 * sizeof(PALETTEENTRY));
  auto* pal = reinterpret_cast<LOGPALETTE*>(lp.data());
  pal->palVersion = 0x300;
  pal->palNumEntries = 16;
  // The bitmap's own table is all zero, so this colour can come only from the palette. Red 0,
  // green 128, blue 255 must read back as 0x0080FF; swapped channels would give 0xFF8000.
  pal->palPalEntry[2] = {0, 128, 255, 0};
  HPALETTE hpal = CreatePalette(pal);

  HDIB dib = BitmapToDIB(b, hpal);
  ASSERT_NE(dib, nullptr);
  auto* p = static_cast<char*>(GlobalLock(dib));
  EXPECT_EQ(reinterpret_cast<BITMAPINFOHEADER*>(p)->biBitCount, 4);
  EXPECT_EQ(DIBNumColors(p), 16);
  EXPECT_EQ(PaletteSize(p), 64);
  EXPECT_EQ(FindDIBBits(p) - p, long(sizeof(BITMAPINFOHEADER) + 64));
  GlobalUnlock(dib);

  Canvas out(4, 4);
  RECT all{0, 0, 4, 4};
  // No palette is passed here, which shows that the colours were stored in the block itself.
  EXPECT_TRUE(PaintDIB(out.dc(), &all, dib, &all, nullptr));
  EXPECT_EQ(out.Pixel(2, 2), 0x0080FFu);

  GlobalFree(dib);
  DeleteObject(hpal);
  DeleteObject(b);
  DeleteDC(dc);
  free(bmi);
}

TEST(BitmapApi, NothingIsMadeOrDrawnFromWhatIsNotAnImage) {
  EXPECT_EQ(BitmapToDIB(nullptr, nullptr), nullptr);
  HBRUSH brush = CreateSolidBrush(0);
  // GetObject succeeds on a brush but returns the size of another structure, so the size
  // comparison rejects it.
  EXPECT_EQ(BitmapToDIB(reinterpret_cast<HBITMAP>(brush), nullptr), nullptr);
  DeleteObject(brush);
  EXPECT_EQ(DIBWidth(nullptr), 0u);
  char junk[sizeof(BITMAPINFOHEADER)] = {};
  EXPECT_EQ(DIBHeight(junk), 0u);
  EXPECT_EQ(FindDIBBits(junk), nullptr);
  // The block locks normally, but its biSize of 0 fails the header check.
  HGLOBAL empty = GlobalAlloc(GHND, sizeof junk);
  Canvas out(2, 2);
  RECT r{0, 0, 2, 2};
  EXPECT_FALSE(PaintDIB(out.dc(), &r, empty, &r, nullptr));
  GlobalFree(empty);
}
