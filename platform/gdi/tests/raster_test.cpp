// Pixel behaviour of memory device contexts: raster operations, mono and
// colour conversion, DIBs, shapes, clipping, mapping modes and text.
#include <gtest/gtest.h>
#include <gdi/gdiextra.h>
#include <wingdi.h>

#include <algorithm>

#include <cstring>
#include <vector>

namespace {

// Owns a memory DC and the bitmap drawn through it. The two live and die together, so keep a
// single owner: a copy would release the same handles again.
struct MemDC {
  HDC dc;
  HBITMAP bmp, old;
  MemDC(int w, int h, int bpp) {
    dc = CreateCompatibleDC(nullptr);
    // With no initial bits the pixel contents are undefined, so a test that compares untouched
    // pixels has to fill the bitmap first.
    bmp = CreateBitmap(w, h, 1, bpp, nullptr);
    old = (HBITMAP)SelectObject(dc, bmp);
  }
  ~MemDC() {
    // The bitmap goes out of the DC before it is deleted, because GDI does not delete a bitmap
    // that is still selected.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  std::vector<uint8_t> bits() const {
    // A null buffer makes GetBitmapBits return the byte count it needs; the second call then
    // copies exactly that many bytes, row padding included.
    std::vector<uint8_t> v(GetBitmapBits(bmp, 0, nullptr));
    GetBitmapBits(bmp, (LONG)v.size(), v.data());
    return v;
  }
};

// Paints the rectangle from the origin up to, but not including, column w and row h. The DC's clip
// region still applies, which the clipping test relies on. FillRect takes the brush as an argument
// and never selects it, so it can be deleted at once.
void fill(HDC dc, int w, int h, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  RECT r{0, 0, w, h};
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// XOR and NOT are their own inverse: d ^ p ^ p is d again. Both passes draw the same figures, so
// every pixel is hit an even number of times in total, even where different figures overlap,
// provided each figure touches the same pixels both times.
TEST(Raster, DrawingTwiceWithXorOrNotRestoresTheBitmap) {
  struct Case {
    int bpp;
    int rop2;
    int penWidth;
  } cases[] = {{32, R2_XORPEN, 1}, {32, R2_NOT, 1}, {1, R2_XORPEN, 1}, {8, R2_XORPEN, 1}, {32, R2_XORPEN, 5}};
  for (const auto& c : cases) {
    MemDC m(64, 48, c.bpp);
    fill(m.dc, 64, 48, RGB(30, 120, 200));
    for (int i = 0; i < 10; ++i) SetPixel(m.dc, i * 5, i * 4, RGB(255, 0, i * 20));
    auto before = m.bits();
    HPEN pen = CreatePen(PS_SOLID, c.penWidth, RGB(255, 255, 0));
    SelectObject(m.dc, pen);
    // The null brush reduces Ellipse and Rectangle to their outlines, so only the pen's path is
    // under test.
    SelectObject(m.dc, GetStockObject(NULL_BRUSH));
    SetROP2(m.dc, c.rop2);
    POINT poly[] = {{2, 2}, {60, 10}, {30, 45}, {5, 30}, {40, 20}};
    for (int pass = 0; pass < 2; ++pass) {
      MoveToEx(m.dc, 1, 47, nullptr);
      LineTo(m.dc, 63, 0);
      Polyline(m.dc, poly, 5);
      Ellipse(m.dc, 10, 10, 50, 40);
      Rectangle(m.dc, 5, 5, 20, 25);
      if (pass == 0) {
        // Without this check in the middle, calls that drew nothing at all would also pass the
        // final comparison.
        EXPECT_NE(m.bits(), before) << c.bpp << " " << c.rop2;
      }
    }
    EXPECT_EQ(m.bits(), before) << "bpp " << c.bpp << " rop2 " << c.rop2 << " width " << c.penWidth;
    // The pen has to leave the DC before DeleteObject; a stock pen takes its place and needs no
    // deletion itself.
    SelectObject(m.dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

// Bits of row 0 of two 1-bit masks combined with a raster operation.
TEST(Raster, RasterOperationsOnMonochromeMasks) {
  // Read column by column, the two bytes run through the pairs 1/1, 1/0, 0/1 and 0/0, so a result
  // byte is the whole truth table of the operation. SRCERASE, for example, gives 0xCC & 0x55 =
  // 0x44.
  const BYTE a = 0xCC, b = 0xAA;  // 11001100 and 10101010
  struct Case {
    DWORD rop;
    BYTE expected;
  } cases[] = {{SRCCOPY, a},
               {SRCAND, a & b},
               {SRCPAINT, a | b},
               {SRCINVERT, a ^ b},
               {NOTSRCCOPY, (BYTE)~a},
               {DSTINVERT, (BYTE)~b},
               {SRCERASE, (BYTE)(a & ~b)},
               {WHITENESS, 0xFF},
               {BLACKNESS, 0x00}};
  for (const auto& c : cases) {
    // The low byte of the WORD comes first in memory on a little-endian machine and holds the
    // eight pixels, the leftmost in its top bit.
    WORD rowA[1] = {a}, rowB[1] = {b};  // 1-bit rows are padded to 16 bits
    HBITMAP ba = CreateBitmap(8, 1, 1, 1, rowA), bb = CreateBitmap(8, 1, 1, 1, rowB);
    HDC da = CreateCompatibleDC(nullptr), db = CreateCompatibleDC(nullptr);
    HGDIOBJ oa = SelectObject(da, ba), ob = SelectObject(db, bb);
    // The source is a and the destination is b, so the result is read from bb.
    ASSERT_TRUE(BitBlt(db, 0, 0, 8, 1, da, 0, 0, c.rop));
    BYTE out[2] = {0, 0};
    GetBitmapBits(bb, 2, out);
    EXPECT_EQ(out[0], c.expected) << std::hex << c.rop;
    SelectObject(da, oa), SelectObject(db, ob);
    DeleteDC(da), DeleteDC(db), DeleteObject(ba), DeleteObject(bb);
  }
}

TEST(Raster, DifferenceMasksSeparateInkOfTwoSides) {
  // Ink is 0 (black) on white: A has columns 0-3, B has columns 2-5.
  WORD rowA = 0x0F, rowB = 0xC3;  // bytes 00001111 and 11000011
  HBITMAP A = CreateBitmap(8, 1, 1, 1, &rowA), B = CreateBitmap(8, 1, 1, 1, &rowB), C = CreateBitmap(8, 1, 1, 1, nullptr);
  HDC a = CreateCompatibleDC(nullptr), b = CreateCompatibleDC(nullptr), c = CreateCompatibleDC(nullptr);
  SelectObject(a, A), SelectObject(b, B), SelectObject(c, C);
  // Inverting first turns ink into 1, so that AND means "in both": A becomes 0xF0, B becomes 0x3C,
  // and C ends up as 0xF0 & 0x3C = 0x30.
  PatBlt(a, 0, 0, 8, 1, DSTINVERT);
  PatBlt(b, 0, 0, 8, 1, DSTINVERT);
  BitBlt(c, 0, 0, 8, 1, a, 0, 0, SRCCOPY);
  BitBlt(c, 0, 0, 8, 1, b, 0, 0, SRCAND);
  // C is a subset of A, so XOR simply removes the shared columns: 0xF0 ^ 0x30 = 0xC0, and
  // inverting back to black ink gives 0x3F. B goes the same way: 0x3C ^ 0x30 = 0x0C, then 0xF3. C
  // must stay unchanged until both are done.
  BitBlt(a, 0, 0, 8, 1, c, 0, 0, SRCINVERT);
  PatBlt(a, 0, 0, 8, 1, DSTINVERT);
  BitBlt(b, 0, 0, 8, 1, c, 0, 0, SRCINVERT);
  PatBlt(b, 0, 0, 8, 1, DSTINVERT);
  PatBlt(c, 0, 0, 8, 1, DSTINVERT);
  BYTE ra[2], rb[2], rc[2];
  GetBitmapBits(A, 2, ra), GetBitmapBits(B, 2, rb), GetBitmapBits(C, 2, rc);
  EXPECT_EQ(ra[0], 0x3F);  // only in A: columns 0-1 are 0
  EXPECT_EQ(rb[0], 0xF3);  // only in B: columns 4-5
  EXPECT_EQ(rc[0], 0xCF);  // in both: columns 2-3
  // Painted in colour onto black with SRCINVERT, each class shows its colour.
  HDC screen = CreateCompatibleDC(nullptr);
  // Compatibility is asked of the display, since a fresh memory DC holds a monochrome bitmap and
  // would yield another one.
  HBITMAP out = CreateCompatibleBitmap(CreateDCA("DISPLAY", nullptr, nullptr, nullptr), 8, 1);
  SelectObject(screen, out);
  PatBlt(screen, 0, 0, 8, 1, BLACKNESS);
  // A 1 bit in the mask takes the background colour and a 0 bit the text colour. With background
  // 0, XOR leaves the paper columns alone, and over black the ink columns become the text colour
  // itself. The masks of a and b share no ink, so the second blit cannot mix with the first.
  SetBkColor(screen, 0);
  SetTextColor(screen, RGB(255, 0, 0));
  BitBlt(screen, 0, 0, 8, 1, a, 0, 0, SRCINVERT);
  SetTextColor(screen, RGB(0, 255, 0));
  BitBlt(screen, 0, 0, 8, 1, b, 0, 0, SRCINVERT);
  COLORREF expect[8] = {RGB(255, 0, 0), RGB(255, 0, 0), 0, 0, RGB(0, 255, 0), RGB(0, 255, 0), 0, 0};
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(screen, x, 0), expect[x]) << x;
}

TEST(Raster, MonochromeSourceTakesTextAndBackgroundColours) {
  WORD row = 0xF0;  // 11110000: left half white (1), right half black (0)
  HBITMAP mono = CreateBitmap(8, 1, 1, 1, &row);
  HDC src = CreateCompatibleDC(nullptr);
  SelectObject(src, mono);
  MemDC dst(8, 1, 32);
  SetTextColor(dst.dc, RGB(10, 20, 30));
  SetBkColor(dst.dc, RGB(200, 100, 50));
  BitBlt(dst.dc, 0, 0, 8, 1, src, 0, 0, SRCCOPY);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(GetPixel(dst.dc, x, 0), x < 4 ? RGB(200, 100, 50) : RGB(10, 20, 30)) << x;
  // Colour to monochrome: the source background colour becomes white.
  MemDC m(8, 1, 1);
  // The comparison uses the background colour of the source DC. Only pixels equal to it become 1,
  // here columns 4 to 7, which gives 0x0F.
  SetBkColor(dst.dc, RGB(10, 20, 30));
  BitBlt(m.dc, 0, 0, 8, 1, dst.dc, 0, 0, SRCCOPY);
  EXPECT_EQ(m.bits()[0], 0x0F);
  DeleteDC(src);
  DeleteObject(mono);
}

TEST(Raster, StretchDIBitsOfPaletteDibGivesPaletteColours) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[256];
  } bmi{};
  // The positive height of 2 makes the DIB bottom-up, and the 3 near the end says that only the
  // first three palette entries are used.
  bmi.h = {sizeof(BITMAPINFOHEADER), 4, 2, 1, 8, BI_RGB, 0, 0, 0, 3, 0};
  // RGBQUAD stores blue, green, red, the reverse of the argument order of RGB().
  bmi.colors[0] = {0, 0, 255, 0};    // red
  bmi.colors[1] = {0, 255, 0, 0};    // green
  bmi.colors[2] = {255, 0, 0, 0};    // blue
  // Rows of a DIB are padded to four bytes; four 8-bit pixels fill that exactly, so the rows
  // follow each other without a gap.
  BYTE bits[8] = {0, 1, 2, 0,        // bottom row
                  2, 2, 1, 1};       // top row
  MemDC m(8, 4, 32);
  // The return value counts source scan lines, hence 2 although four rows are painted.
  int lines = StretchDIBits(m.dc, 0, 0, 8, 4, 0, 0, 4, 2, bits, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS,
                            SRCCOPY);
  EXPECT_EQ(lines, 2);
  COLORREF top[4] = {RGB(0, 0, 255), RGB(0, 0, 255), RGB(0, 255, 0), RGB(0, 255, 0)};
  COLORREF bottom[4] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 0, 0)};
  // Both directions are doubled, so destination column x shows source column x / 2, and rows 0 and
  // 3 come from the top and bottom source rows.
  for (int x = 0; x < 8; ++x) {
    EXPECT_EQ(GetPixel(m.dc, x, 0), top[x / 2]) << x;
    EXPECT_EQ(GetPixel(m.dc, x, 3), bottom[x / 2]) << x;
  }
}

TEST(Raster, DibSectionBitsAreBottomUpAndDrawnIntoByIndex) {
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } bmi{};
  bmi.h = {sizeof(BITMAPINFOHEADER), 16, 4, 1, 1, BI_RGB, 0, 0, 0, 2, 2};
  bmi.colors[0] = {0, 0, 0, 0};
  bmi.colors[1] = {255, 255, 255, 0};
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&bmi), DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(dib && bits);
  HDC dc = CreateCompatibleDC(nullptr);
  SelectObject(dc, dib);
  RECT all{0, 0, 16, 4};
  FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  SetPixel(dc, 0, 0, RGB(0, 0, 0));  // top-left pixel, stored in the last row
  const BYTE* b = static_cast<const BYTE*>(bits);
  // A row of 16 one-bit pixels needs two bytes and is padded to four, so the top row starts at
  // byte 3 * 4 = 12. Clearing its leftmost pixel clears the top bit: 0xFF becomes 0x7F.
  EXPECT_EQ(b[3 * 4], 0x7F);
  EXPECT_EQ(b[0], 0xFF);
  BITMAP bm;
  ASSERT_EQ(GetObject(dib, sizeof bm, &bm), (int)sizeof bm);
  EXPECT_EQ(bm.bmWidthBytes, 4);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // Deleting the DC first releases the DIB section from it. The pointer b must not be used after
  // the section is deleted.
  DeleteDC(dc);
  DeleteObject(dib);
}

TEST(Raster, NewMemoryDcHoldsOneMonochromePixel) {
  HDC dc = CreateCompatibleDC(nullptr);
  BITMAP bm;
  GetObject(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm);
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // A compatible bitmap takes its format from the bitmap selected in the DC, not from the screen,
  // so this one is monochrome too.
  HBITMAP compat = CreateCompatibleBitmap(dc, 10, 10);
  GetObject(compat, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  DeleteObject(compat);
  DeleteDC(dc);
}

TEST(Raster, RectangleAndFillRectCoverWindowsPixels) {
  MemDC m(12, 12, 32);
  fill(m.dc, 12, 12, RGB(255, 255, 255));
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  SelectObject(m.dc, red);
  Rectangle(m.dc, 2, 2, 8, 7);  // outline at x 2..7, y 2..6
  EXPECT_EQ(GetPixel(m.dc, 2, 2), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 7, 6), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 8, 6), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m.dc, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 6, 5), RGB(255, 0, 0));
  // Right and bottom are exclusive here as well: columns and rows 9 and 10 are filled, 11 is not.
  RECT r{9, 9, 11, 11};
  FillRect(m.dc, &r, red);
  EXPECT_EQ(GetPixel(m.dc, 10, 10), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 11, 11), RGB(255, 255, 255));
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

// Solid fills at every depth, with edges inside a byte and a clip with a
// hole, cover exactly the pixels of the rectangle within the clip.
TEST(Raster, SolidFillsCoverTheirPixelsAtEveryDepth) {
  for (int bpp : {1, 4, 8, 16, 24, 32}) {
    MemDC m(37, 13, bpp);
    fill(m.dc, 37, 13, RGB(0, 0, 0));
    HRGN clip = CreateRectRgn(3, 2, 30, 12);
    // The hole cuts the clip into several rectangles, so one fill has to be carried out in pieces.
    // At 1 bit per pixel the edges at 3, 10, 13 and 30 all fall inside a byte.
    HRGN hole = CreateRectRgn(10, 5, 13, 8);
    CombineRgn(clip, clip, hole, RGN_DIFF);
    SelectClipRgn(m.dc, clip);
    RECT r{1, 1, 35, 11};
    FillRect(m.dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // The clip must go before the pixels are read back, because GetPixel answers CLR_INVALID
    // outside it.
    SelectClipRgn(m.dc, nullptr);
    // White as the depth holds it.
    const COLORREF white = GetPixel(m.dc, 3, 2);
    EXPECT_NE(white, RGB(0, 0, 0)) << bpp;
    // Mismatches are counted over all 481 pixels, so a broken depth gives one failure instead of
    // hundreds.
    int wrong = 0;
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 37; ++x) {
        // The expected area is the intersection of fill and clip: the clip sets the limits 3, 30
        // and 2, while the fill's own bottom edge sets 11.
        const bool in = x >= 3 && x < 30 && y >= 2 && y < 11 && !(x >= 10 && x < 13 && y >= 5 && y < 8);
        wrong += GetPixel(m.dc, x, y) != (in ? white : RGB(0, 0, 0));
      }
    EXPECT_EQ(wrong, 0) << bpp << " bits per pixel";
    DeleteObject(hole);
    DeleteObject(clip);
  }
}

TEST(Raster, ClipRegionsLimitDrawing) {
  MemDC m(20, 20, 32);
  fill(m.dc, 20, 20, 0);
  HRGN rgn = CreateRectRgn(5, 5, 10, 10);
  SelectClipRgn(m.dc, rgn);
  // This takes the single pixel (7, 7) out of the clip, since the right and bottom edges are
  // exclusive.
  ExcludeClipRect(m.dc, 7, 7, 8, 8);
  fill(m.dc, 20, 20, RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(m.dc, 5, 5), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(m.dc, 7, 7), CLR_INVALID);  // outside the clip
  SelectClipRgn(m.dc, nullptr);
  // With the clip gone the pixel can be read, and its 0 proves that the green fill skipped it.
  EXPECT_EQ(GetPixel(m.dc, 7, 7), 0u);
  EXPECT_EQ(GetPixel(m.dc, 4, 5), 0u);
  RECT box;
  IntersectClipRect(m.dc, 2, 3, 12, 14);
  EXPECT_EQ(GetClipBox(m.dc, &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 2);
  EXPECT_EQ(box.bottom, 14);
  DeleteObject(rgn);
}

TEST(Raster, ThinStrokesSetEachPixelOnceAndHonourEveryClip) {
  // An XOR stroke crossing itself inverts the crossing pixel once.
  MemDC m(16, 16, 32);
  fill(m.dc, 16, 16, RGB(0, 0, 0));
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  SelectObject(m.dc, pen);
  SetROP2(m.dc, R2_XORPEN);
  // The first and third segments are diagonals that meet at (5, 5). Inverting that pixel once per
  // segment would turn it black again, so the whole polyline has to count as one stroke. (3, 3)
  // lies on one diagonal only, and (3, 4) on neither.
  POINT cross[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  Polyline(m.dc, cross, 4);
  EXPECT_EQ(GetPixel(m.dc, 5, 5), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m.dc, 3, 3), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(m.dc, 3, 4), RGB(0, 0, 0));
  SetROP2(m.dc, R2_COPYPEN);

  // A clip of many pieces: a comb of 20 one-pixel teeth.
  MemDC c(60, 10, 32);
  fill(c.dc, 60, 10, RGB(0, 0, 0));
  HRGN comb = CreateRectRgn(0, 0, 0, 0);
  // The teeth stand at x = 0, 3, up to 57. CombineRgn may write into one of its sources, and the
  // union does not depend on the tooth, which can be deleted in each round.
  for (int i = 0; i < 20; ++i) {
    HRGN tooth = CreateRectRgn(i * 3, 0, i * 3 + 1, 10);
    CombineRgn(comb, comb, tooth, RGN_OR);
    DeleteObject(tooth);
  }
  SelectClipRgn(c.dc, comb);
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  SelectObject(c.dc, red);
  MoveToEx(c.dc, 0, 5, nullptr);
  LineTo(c.dc, 60, 5);
  SelectClipRgn(c.dc, nullptr);
  for (int x = 0; x < 60; ++x) EXPECT_EQ(GetPixel(c.dc, x, 5), x % 3 ? RGB(0, 0, 0) : RGB(255, 0, 0)) << x;

  // Dashes with an opaque background: the gaps take the background colour.
  HPEN dash = CreatePen(PS_DASH, 1, RGB(0, 0, 255));
  SelectObject(c.dc, dash);
  SetBkMode(c.dc, OPAQUE);
  SetBkColor(c.dc, RGB(0, 255, 0));
  MoveToEx(c.dc, 0, 8, nullptr);
  LineTo(c.dc, 60, 8);
  EXPECT_EQ(GetPixel(c.dc, 2, 8), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(c.dc, 20, 8), RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(c.dc, 26, 8), RGB(0, 0, 255));
  // The row above the line stays black, so the background colour fills only the gaps of the stroke
  // itself.
  EXPECT_EQ(GetPixel(c.dc, 2, 7), RGB(0, 0, 0));
  SelectObject(m.dc, GetStockObject(BLACK_PEN));
  SelectObject(c.dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  DeleteObject(red);
  DeleteObject(dash);
  DeleteObject(comb);
}

TEST(Raster, FarAwayGeometryDrawsOnlyItsVisiblePart) {
  MemDC m(20, 20, 32);
  fill(m.dc, 20, 20, RGB(255, 255, 255));
  // Coordinates this large still fit an int, even as the difference 2 * far, but products of two
  // of them do not fit 32 bits, so edge calculations need a wider type.
  const int far = 100000000;
  MoveToEx(m.dc, -far, 5, nullptr);
  LineTo(m.dc, far, 5);
  EXPECT_EQ(GetPixel(m.dc, 10, 5), RGB(0, 0, 0));
  SelectObject(m.dc, GetStockObject(BLACK_BRUSH));
  POINT tri[] = {{-far, 12}, {far, 12}, {0, far}};
  Polygon(m.dc, tri, 3);
  EXPECT_EQ(GetPixel(m.dc, 3, 15), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 3, 8), RGB(255, 255, 255));
  SelectObject(m.dc, GetStockObject(WHITE_BRUSH));
  // The triangle has just blackened (10, 15), so finding it white shows that the ellipse's
  // interior was painted there. Its outline is far off the bitmap.
  Ellipse(m.dc, -far, -far, far, far);  // the bitmap lies inside the ellipse
  EXPECT_EQ(GetPixel(m.dc, 10, 15), RGB(255, 255, 255));
}

TEST(Regions, CombineAndHitTests) {
  HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), r = CreateRectRgn(0, 0, 0, 0);
  // Each case names a point that must be in the result and one that must not. For RGN_OR, (12, 2)
  // lies within the bounding box of the union but in neither square, so a region kept as a mere
  // box would fail.
  struct Case {
    int mode, kind;
    POINT in, out;
  } cases[] = {{RGN_AND, SIMPLEREGION, {7, 7}, {2, 2}},
               {RGN_OR, COMPLEXREGION, {12, 12}, {12, 2}},
               {RGN_XOR, COMPLEXREGION, {2, 2}, {7, 7}},
               {RGN_DIFF, COMPLEXREGION, {2, 8}, {7, 7}}};
  for (const auto& c : cases) {
    EXPECT_EQ(CombineRgn(r, a, b, c.mode), c.kind) << c.mode;
    EXPECT_TRUE(PtInRegion(r, c.in.x, c.in.y)) << c.mode;
    EXPECT_FALSE(PtInRegion(r, c.out.x, c.out.y)) << c.mode;
  }
  // A triangle under both fill modes; a self-overlapping star differs.
  POINT tri[] = {{0, 0}, {20, 0}, {0, 20}};
  HRGN t = CreatePolygonRgn(tri, 3, WINDING);
  // The slanted side runs along x + y = 20. The second rectangle starts at 15 + 15 = 30, outside
  // the triangle yet inside its bounding box.
  RECT inside{2, 2, 4, 4}, beyond{15, 15, 19, 19};
  EXPECT_TRUE(RectInRegion(t, &inside));
  EXPECT_FALSE(RectInRegion(t, &beyond));
  // The outline winds twice around the middle of the star. That is an even number of crossings, so
  // ALTERNATE leaves a hole there, while WINDING fills any nonzero count.
  POINT star[] = {{10, 0}, {16, 20}, {0, 7}, {20, 7}, {4, 20}};
  HRGN alt = CreatePolygonRgn(star, 5, ALTERNATE), wind = CreatePolygonRgn(star, 5, WINDING);
  EXPECT_FALSE(PtInRegion(alt, 10, 10));
  EXPECT_TRUE(PtInRegion(wind, 10, 10));
  RECT box;
  EXPECT_EQ(GetRgnBox(t, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.top, 0);
  EXPECT_LE(box.right, 20);
  for (HRGN h : {a, b, r, t, alt, wind}) DeleteObject(h);
}

TEST(Mapping, ModesMapLogicalToDevice) {
  HDC dc = CreateCompatibleDC(nullptr);  // 96 dots per inch
  // Each fixed mode is checked around one inch: 100 hundredths, 1000 thousandths, 254 tenths of a
  // millimetre and 1440 twips all give 96 pixels. In every mode but MM_TEXT y points up, so the
  // sign of y flips.
  struct Case {
    int mode;
    POINT logical, device;
  } cases[] = {{MM_TEXT, {10, 20}, {10, 20}},
               {MM_LOENGLISH, {100, -200}, {96, 192}},
               {MM_HIENGLISH, {1000, 500}, {96, -48}},
               {MM_LOMETRIC, {254, 254}, {96, -96}},
               {MM_TWIPS, {1440, -720}, {96, 48}}};
  for (const auto& c : cases) {
    SetMapMode(dc, c.mode);
    POINT p = c.logical;
    LPtoDP(dc, &p, 1);
    EXPECT_EQ(p.x, c.device.x) << c.mode;
    EXPECT_EQ(p.y, c.device.y) << c.mode;
    DPtoLP(dc, &p, 1);
    EXPECT_EQ(p.x, c.logical.x) << c.mode;
  }
  // The mode has to be set before the extents, because the fixed modes ignore SetWindowExtEx and
  // SetViewportExtEx.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, -50, nullptr);
  SetViewportOrgEx(dc, 10, 300, nullptr);
  SetWindowOrgEx(dc, 5, 5, nullptr);
  // Device = (logical - window origin) * viewport extent / window extent + viewport origin. So x
  // is (15 - 5) * 200 / 100 + 10 = 30 and y is (25 - 5) * -50 / 100 + 300 = 290.
  POINT p{15, 25};
  LPtoDP(dc, &p, 1);
  EXPECT_EQ(p.x, 30);
  EXPECT_EQ(p.y, 290);
  SetMapMode(dc, MM_ISOTROPIC);
  // In MM_ISOTROPIC the window extent comes first, as setting the viewport extent is what fits the
  // scales to each other. Here they would be 4 and 2, so the width shrinks from 400 to 200, and
  // the sign of the height survives.
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 400, -200, nullptr);
  SIZE v;
  GetViewportExtEx(dc, &v);
  EXPECT_EQ(v.cx, 200);  // the smaller scale wins
  EXPECT_EQ(v.cy, -200);
  DeleteDC(dc);
}

TEST(Mapping, SaveAndRestoreState) {
  HDC dc = CreateCompatibleDC(nullptr);
  SetTextColor(dc, RGB(1, 2, 3));
  int level = SaveDC(dc);
  SetTextColor(dc, RGB(4, 5, 6));
  SetMapMode(dc, MM_TWIPS);
  SaveDC(dc);
  SetBkMode(dc, TRANSPARENT);
  // Going back to the first level also discards the one saved after it, so the stack is empty and
  // the later RestoreDC(dc, -1) has to fail.
  EXPECT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetTextColor(dc), RGB(1, 2, 3));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_EQ(GetBkMode(dc), OPAQUE);
  EXPECT_FALSE(RestoreDC(dc, -1));
  DeleteDC(dc);
}

TEST(Text, MetricsAndExtentsFollowTheFont) {
  MemDC m(200, 60, 32);
  LOGFONTA lf{};
  // A negative height asks for the character height without internal leading, which is why the
  // check below subtracts that leading from tmHeight.
  lf.lfHeight = -20;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT f = CreateFontIndirectA(&lf);
  SelectObject(m.dc, f);
  TEXTMETRICA tm;
  ASSERT_TRUE(GetTextMetrics(m.dc, &tm));
  EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
  EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
  SIZE one, two;
  GetTextExtentPoint32(m.dc, "Hello", 5, &one);
  GetTextExtentPoint32(m.dc, "HelloHello", 10, &two);
  EXPECT_EQ(one.cy, tm.tmHeight);
  EXPECT_NEAR(two.cx, 2 * one.cx, 1);
  SIZE wide;
  // The count is in characters, not bytes, so the UTF-16 text passes 5 as well and must measure
  // the same.
  GetTextExtentPoint32(m.dc, u"Hello", 5, &wide);
  EXPECT_EQ(wide.cx, one.cx);
  // Text lands in the text colour, inside the measured box.
  fill(m.dc, 200, 60, RGB(255, 255, 255));
  SetTextColor(m.dc, RGB(0, 0, 255));
  SetBkMode(m.dc, TRANSPARENT);
  TextOut(m.dc, 10, 10, "Hello", 5);
  int blue = 0, outside = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) {
      COLORREF c = GetPixel(m.dc, x, y);
      // Any pixel that is not white counts as ink for the box check, blended edge pixels included;
      // only pure text colour counts as blue.
      if (c == RGB(255, 255, 255)) continue;
      if (x < 10 || x > 10 + one.cx || y < 10 || y > 10 + one.cy) ++outside;
      if (c == RGB(0, 0, 255)) ++blue;
    }
  EXPECT_GT(blue, 20);
  EXPECT_EQ(outside, 0);
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

// Text opacity: half-transparent black on white gives mid grey at most,
// and the opacity is part of the state SaveDC keeps.
TEST(Text, TranslucentTextBlendsWithWhatIsBelow) {
  MemDC m(200, 60, 32);
  LOGFONTA lf{};
  lf.lfHeight = -40;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Arial");
  HFONT f = CreateFontIndirectA(&lf);
  SelectObject(m.dc, f);
  SetBkMode(m.dc, TRANSPARENT);
  // Draws the text at the given opacity on fresh white and returns the lowest red value found; for
  // black on white one channel is enough. The setter returns the previous opacity, so expecting
  // 255 on each call also proves that the RestoreDC of the call before worked.
  auto darkest = [&](BYTE alpha) {
    fill(m.dc, 200, 60, RGB(255, 255, 255));
    int saved = SaveDC(m.dc);
    EXPECT_EQ(GdiSetTextAlpha(m.dc, alpha), 255);
    TextOut(m.dc, 5, 5, "MW", 2);
    RestoreDC(m.dc, saved);
    int low = 255;
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 200; ++x) low = std::min<int>(low, GetRValue(GetPixel(m.dc, x, y)));
    return low;
  };
  EXPECT_EQ(darkest(255), 0);
  // Half opacity leaves 255 * (255 - 128) / 255 = 127 where a stroke covers the pixel fully, which
  // the large bold letters provide.
  EXPECT_NEAR(darkest(128), 127, 2);
  EXPECT_EQ(darkest(0), 255);
  EXPECT_EQ(GdiSetTextAlpha(m.dc, 255), 255) << "RestoreDC gave the opacity back";
  SelectObject(m.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(f);
}

TEST(Text, DrawTextBreaksLinesAndComputesRectangles) {
  MemDC m(300, 200, 32);
  TEXTMETRICA tm;
  GetTextMetrics(m.dc, &tm);
  SIZE word;
  GetTextExtentPoint32(m.dc, "word", 4, &word);
  // Two words and the blank between them are wider than two words alone, so each word gets its own
  // line. DT_CALCRECT draws nothing and writes the size into the rectangle.
  RECT r{0, 0, word.cx * 2, 0};
  int h = DrawText(m.dc, "word word word", -1, &r, DT_WORDBREAK | DT_CALCRECT);
  EXPECT_EQ(h, 3 * tm.tmHeight);
  EXPECT_EQ(r.bottom, 3 * tm.tmHeight);
  RECT one{0, 0, 0, 0};
  DrawText(m.dc, "a\nbb\nccc", -1, &one, DT_CALCRECT);
  EXPECT_EQ(one.bottom, 3 * tm.tmHeight);
  RECT single{0, 0, 300, 0};
  // The ampersand is a prefix that marks the next character and takes no width, so the result must
  // match plain "File".
  DrawText(m.dc, "&File", -1, &single, DT_CALCRECT | DT_SINGLELINE);
  SIZE file;
  GetTextExtentPoint32(m.dc, "File", 4, &file);
  EXPECT_EQ(single.right, file.cx);
  RECT cell{0, 0, 300, 100};
  // The return value is the distance from the top of the cell to the bottom of the text. With a
  // text height of 16 that is 42 + 16 = 58.
  EXPECT_EQ(DrawText(m.dc, "x", 1, &cell, DT_SINGLELINE | DT_VCENTER), (100 - tm.tmHeight) / 2 + tm.tmHeight);
}

// Ellipses keep the longest start that fits with its dots (a word ellipsis
// one that ends in a blank, a path ellipsis the file name), measuring each
// character once: a name of 30 000 characters costs a few times its length.
TEST(Text, EllipsesKeepTheLongestStartThatFits) {
  MemDC m(300, 200, 32);
  auto width = [&](const std::string& s) {
    SIZE e;
    GetTextExtentPoint32(m.dc, s.c_str(), int(s.size()), &e);
    return int(e.cx);
  };
  constexpr int box = 120;
  // Returns the text as DrawTextEx shortened it. DT_MODIFYSTRING writes the result back into the
  // buffer, which may grow by the dots and a terminator, so eight zero bytes are added as room;
  // the result ends at the first zero.
  auto fit = [&](std::string text, UINT mode, int wide = 120) {
    std::vector<char> buf(text.begin(), text.end());
    buf.resize(text.size() + 8, 0);
    RECT r{0, 0, wide, 20};
    DrawTextEx(m.dc, buf.data(), int(text.size()), &r, DT_SINGLELINE | DT_MODIFYSTRING | mode, nullptr);
    return std::string(buf.data());
  };
  std::string words = "alpha beta gamma delta epsilon zeta eta theta";
  for (std::string text : {words, std::string(30000, 'n')}) {
    SCOPED_TRACE(text.size());
    // The counter is cumulative, so the cost is a difference, taken before the width() calls below
    // add their own measuring. For 30 000 characters the limit is 240 000; measuring every prefix
    // anew would take about 450 million.
    unsigned long long before = GdiTextCharactersLaidOut();
    std::string end = fit(text, DT_END_ELLIPSIS);
    EXPECT_LT(GdiTextCharactersLaidOut() - before, 8 * text.size()) << "each character measured a few times";
    ASSERT_GE(end.size(), 3u);
    std::string start = end.substr(0, end.size() - 3);
    EXPECT_EQ(end.substr(start.size()), "...");
    EXPECT_EQ(text.compare(0, start.size(), start), 0);
    EXPECT_LE(width(end), box);
    // One more character has to overflow the box, which proves that the start is the longest and
    // not just one that fits.
    EXPECT_GT(width(text.substr(0, start.size() + 1) + "..."), box) << "the longest start";
  }
  std::string byWord = fit(words, DT_WORD_ELLIPSIS);
  // The size is asserted first because size() - 4 is unsigned and would wrap around on a shorter
  // string.
  ASSERT_GT(byWord.size(), 4u);
  EXPECT_EQ(byWord.substr(byWord.size() - 4), " ...");
  EXPECT_LE(width(byWord), box);
  std::string path = fit("/home/someone/projects/boards/power/supply.kicad_pcb", DT_PATH_ELLIPSIS, 2 * box);
  ASSERT_GT(path.size(), 20u) << path;
  EXPECT_EQ(path.substr(path.size() - 20), ".../supply.kicad_pcb") << path;
  EXPECT_EQ(path.compare(0, 6, "/home/"), 0) << path;
  EXPECT_LE(width(path), 2 * box);
}

TEST(Objects, StockObjectsAndGetObject) {
  LOGPEN lp;
  ASSERT_EQ(GetObject(GetStockObject(BLACK_PEN), sizeof lp, &lp), (int)sizeof lp);
  EXPECT_EQ(lp.lopnStyle, (UINT)PS_SOLID);
  LOGBRUSH lb;
  GetObject(GetStockObject(NULL_BRUSH), sizeof lb, &lb);
  EXPECT_EQ(lb.lbStyle, (UINT)BS_NULL);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), (DWORD)OBJ_FONT);
  HPEN p = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  EXPECT_EQ(GetObjectType(p), (DWORD)OBJ_PEN);
  EXPECT_TRUE(DeleteObject(p));
  // A deleted handle must be recognised as such: its type is 0, and a second deletion reports
  // failure.
  EXPECT_EQ(GetObjectType(p), 0u);
  EXPECT_FALSE(DeleteObject(p));
}

TEST(Objects, PatternAndHatchBrushesTile) {
  MemDC m(16, 16, 32);
  SetBkColor(m.dc, RGB(255, 255, 255));
  HBRUSH h = CreateHatchBrush(HS_CROSS, RGB(0, 0, 0));
  RECT r{0, 0, 16, 16};
  FillRect(m.dc, &r, h);
  EXPECT_EQ(GetPixel(m.dc, 0, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 8, 8), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(m.dc, 3, 5), RGB(255, 255, 255));
  WORD rows[2] = {0x80, 0x00};  // 2x2 pattern: top-left white (1), others black (0)
  HBITMAP pb = CreateBitmap(2, 2, 1, 1, rows);
  HBRUSH pat = CreatePatternBrush(pb);
  SetTextColor(m.dc, RGB(255, 0, 0));
  SetBkColor(m.dc, RGB(0, 0, 255));
  // Pattern bits take the DC's colours as a mono blit does: 1 gives the background, 0 the text
  // colour. (4, 4) falls on pattern pixel (0, 0) and is blue, (5, 4) on (1, 0) and is red.
  FillRect(m.dc, &r, pat);
  EXPECT_EQ(GetPixel(m.dc, 4, 4), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(m.dc, 5, 4), RGB(255, 0, 0));
  DeleteObject(h), DeleteObject(pat), DeleteObject(pb);
}

TEST(Bitmaps, GetDIBitsConvertsDepth) {
  MemDC m(3, 2, 32);
  SetPixel(m.dc, 0, 0, RGB(10, 20, 30));
  SetPixel(m.dc, 2, 1, RGB(40, 50, 60));
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // Without a buffer the call only fills in the header from the bitmap; biSize has to be set
  // beforehand. The depth and compression wanted are then written over it for the second call.
  ASSERT_EQ(GetDIBits(m.dc, m.bmp, 0, 2, nullptr, &bi, DIB_RGB_COLORS), 2);
  EXPECT_EQ(bi.bmiHeader.biWidth, 3);
  bi.bmiHeader.biBitCount = 24;
  bi.bmiHeader.biCompression = BI_RGB;
  bi.bmiHeader.biHeight = 2;
  // Three 24-bit pixels take 9 bytes and are padded to 12 per row.
  std::vector<BYTE> bits(12 * 2);
  ASSERT_EQ(GetDIBits(m.dc, m.bmp, 0, 2, bits.data(), &bi, DIB_RGB_COLORS), 2);
  // Row 0 of the buffer is the bottom row.
  EXPECT_EQ(bits[6], 60);
  // Pixel (2, 1) starts at byte 2 * 3 = 6 in blue, green, red order, so its red value is at 8. The
  // top row begins at 12.
  EXPECT_EQ(bits[8], 40);
  EXPECT_EQ(bits[12 + 0], 30);
  EXPECT_EQ(bits[12 + 2], 10);
}

}  // namespace
