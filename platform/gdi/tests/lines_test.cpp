// One-pixel solid lines on 32-bit DIB sections, drawn at once and in batches
// (tile by tile), against a reference Bresenham walk; the batch is drawn
// before any other call that sees or changes pixels.
#include <gtest/gtest.h>
#include <wingdi.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Dib {
  int w, h;
  bool bottomUp;
  HDC dc;
  HBITMAP bmp, old;
  uint32_t* bits = nullptr;
  Dib(int width, int height, bool bottom) : w(width), h(height), bottomUp(bottom) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = bottom ? h : -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    old = (HBITMAP)SelectObject(dc, bmp);
    RECT all{0, 0, w, h};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  // Pixels top row first, as 0xRRGGBB.
  std::vector<uint32_t> picture() const {
    GdiFlush();
    std::vector<uint32_t> out((size_t)w * h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) out[(size_t)y * w + x] = bits[(size_t)(bottomUp ? h - 1 - y : y) * w + x] & 0xFFFFFF;
    return out;
  }
};

struct Line {
  int64_t xa, ya, xb, yb;
};

uint32_t native(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }

// The pixels from a up to b, b excluded, with the error-term walk, kept where
// they fall inside `clip`.
void referenceLine(std::vector<uint32_t>& pic, int w, const RECT& clip, const Line& l, uint32_t v) {
  int64_t dx = std::llabs(l.xb - l.xa), dy = -std::llabs(l.yb - l.ya);
  int64_t sx = l.xa < l.xb ? 1 : -1, sy = l.ya < l.yb ? 1 : -1, err = dx + dy, x = l.xa, y = l.ya;
  while (!(x == l.xb && y == l.yb)) {
    if (x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom) pic[(size_t)y * w + x] = v;
    int64_t e2 = 2 * err;
    if (e2 >= dy) err += dy, x += sx;
    if (e2 <= dx) err += dx, y += sy;
  }
}

const COLORREF kColours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0), RGB(200, 100, 0)};

// Draws the lines in turn, each with a new pen of the next colour, as a
// painter does; `batch` is the thread's batch limit meanwhile.
void drawLines(HDC dc, const std::vector<Line>& lines, DWORD batch, int repeat = 1) {
  DWORD before = GdiSetBatchLimit(batch);
  HPEN pen = nullptr;
  for (int r = 0; r < repeat; ++r)
    for (size_t i = 0; i < lines.size(); ++i) {
      HPEN next = CreatePen(PS_SOLID, 0, kColours[i % 5]);
      SelectObject(dc, next);
      if (pen) DeleteObject(pen);
      pen = next;
      MoveToEx(dc, (int)lines[i].xa, (int)lines[i].ya, nullptr);
      LineTo(dc, (int)lines[i].xb, (int)lines[i].yb);
    }
  GdiSetBatchLimit(before);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

std::vector<uint32_t> reference(int w, int h, const RECT& clip, const std::vector<Line>& lines) {
  std::vector<uint32_t> pic((size_t)w * h, 0xFFFFFF);
  RECT c{std::max<LONG>(0, clip.left), std::max<LONG>(0, clip.top), std::min<LONG>(w, clip.right),
         std::min<LONG>(h, clip.bottom)};
  for (size_t i = 0; i < lines.size(); ++i) referenceLine(pic, w, c, lines[i], native(kColours[i % 5]));
  return pic;
}

// First differing pixel, for the failure message.
std::string firstDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i])
      return "pixel (" + std::to_string(i % w) + ", " + std::to_string(i / w) + "): " + std::to_string(a[i]) +
             " instead of " + std::to_string(b[i]);
  return "";
}

TEST(Lines, OnePixelLinesSetTheReferencePixelsAtOnceAndInTiles) {
  // Wider than high and several tiles in each direction. A line reaching
  // further than two pixels beyond the bitmap is first cut there, its cut
  // ends rounded: the lines that do here are cut at whole pixels of their
  // own walk, so that the cut changes no pixel.
  const int w = 700, h = 530;
  const int64_t far = 3000000;
  const std::vector<Line> lines = {
      {10, 10, 690, 20},      // shallow, right
      {690, 40, 10, 30},      // shallow, left
      {20, 5, 40, 520},       // steep, down
      {60, 520, 30, 5},       // steep, up
      {100, 100, 400, 400},   // diagonal
      {400, 100, 100, 400},   // anti-diagonal
      {600, 500, 300, 200},   // diagonal, reversed
      {5, 250, 695, 251},     // one step over the whole width
      {350, 2, 351, 528},     // one step over the whole height
      {123, 77, 124, 77},     // one pixel
      {300, 300, 300, 300},   // nothing
      {-1, -2, 701, 531},     // from just outside to just outside
      {-46, 200, 790, 219},   // beyond the left and right edges
      {248, -44, 351, 574},   // beyond the top and bottom edges
      {-30, -20, 40, 50},     // from outside a corner
      {650, 480, 760, 590},   // into a corner and out
      {255, 0, 257, 529},     // along a tile edge
      {0, 256, 699, 255},     // along a tile edge
      {699, 0, 0, 529},       // corner to corner
      {-far, 111, far, 111},  // huge coordinates, horizontal
      {222, far, 222, -far},  // huge coordinates, vertical
      {-far, -far + 5, far, far + 5},  // huge coordinates, diagonal
      {512, 17, 513, 500},    // nearly vertical
      {3, 400, 697, 399},     // nearly horizontal
      {256, 256, 512, 300},   // from a tile corner
  };
  for (bool bottomUp : {false, true}) {
    auto expected = reference(w, h, {0, 0, w, h}, lines);
    // At once, and in a batch of enough calls to be drawn tile by tile (the
    // same lines three times over leave the same picture).
    for (DWORD batch : {1u, 100000u}) {
      Dib d(w, h, bottomUp);
      drawLines(d.dc, lines, batch, 3);
      auto got = d.picture();
      EXPECT_TRUE(got == expected) << "bottom-up " << bottomUp << ", batch " << batch << ": "
                                   << firstDifference(got, expected, w);
    }
  }
}

TEST(Lines, ManyOverlappingLinesInBatchesKeepTheirOrderAndClip) {
  // Thousands of long and short lines in five colours: each tile gets many
  // segments, later lines lie over earlier ones.
  const int w = 900, h = 611;
  std::mt19937 rng(7);
  // Ends up to two pixels beyond the bitmap, so that no line is cut.
  std::uniform_int_distribution<int> xs(-2, w + 1), ys(-2, h + 1), shortStep(-40, 40);
  std::vector<Line> lines;
  for (int i = 0; i < 4000; ++i) {
    Line l{xs(rng), ys(rng), 0, 0};
    if (i % 3) l.xb = xs(rng), l.yb = ys(rng);
    else l.xb = std::clamp<int64_t>(l.xa + shortStep(rng), -2, w + 1), l.yb = std::clamp<int64_t>(l.ya + shortStep(rng), -2, h + 1);
    lines.push_back(l);
  }
  const RECT clip{37, 21, 811, 590};
  for (bool bottomUp : {false, true}) {
    Dib d(w, h, bottomUp);
    int saved = SaveDC(d.dc);
    IntersectClipRect(d.dc, clip.left, clip.top, clip.right, clip.bottom);
    drawLines(d.dc, lines, 1 << 16);
    RestoreDC(d.dc, saved);
    auto got = d.picture(), expected = reference(w, h, clip, lines);
    EXPECT_TRUE(got == expected) << "bottom-up " << bottomUp << ": " << firstDifference(got, expected, w);
  }
}

TEST(Lines, BatchedLinesAreDrawnBeforeAnythingElseSeesOrChangesPixels) {
  Dib d(300, 300, false), other(300, 300, false);
  HPEN red = CreatePen(PS_SOLID, 0, RGB(255, 0, 0)), blue = CreatePen(PS_SOLID, 0, RGB(0, 0, 255));
  DWORD before = GdiSetBatchLimit(1000);
  EXPECT_EQ(GdiGetBatchLimit(), 1000u);

  // Reading a pixel sees the queued line.
  SelectObject(d.dc, red);
  MoveToEx(d.dc, 0, 10, nullptr);
  LineTo(d.dc, 300, 10);
  EXPECT_EQ(GetPixel(d.dc, 150, 10), RGB(255, 0, 0));

  // A fill after a line covers it; a line after the fill lies on it.
  MoveToEx(d.dc, 0, 20, nullptr);
  LineTo(d.dc, 300, 20);
  RECT band{0, 15, 300, 25};
  FillRect(d.dc, &band, (HBRUSH)GetStockObject(BLACK_BRUSH));
  SelectObject(d.dc, blue);
  MoveToEx(d.dc, 100, 0, nullptr);
  LineTo(d.dc, 100, 300);
  EXPECT_EQ(GetPixel(d.dc, 50, 20), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(d.dc, 100, 20), RGB(0, 0, 255));

  // Single pixels keep their place among the lines.
  EXPECT_EQ(SetPixel(d.dc, 200, 40, RGB(0, 255, 0)), RGB(0, 255, 0));
  MoveToEx(d.dc, 150, 40, nullptr);
  LineTo(d.dc, 250, 40);  // blue over the green pixel
  SetPixel(d.dc, 220, 40, RGB(0, 255, 0));
  EXPECT_EQ(GetPixel(d.dc, 200, 40), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(d.dc, 220, 40), RGB(0, 255, 0));
  EXPECT_EQ(SetPixel(d.dc, 400, 40, RGB(0, 255, 0)), CLR_INVALID);  // outside the bitmap

  // Copying the bitmap copies its queued lines; lines of two targets in turn.
  MoveToEx(d.dc, 0, 60, nullptr);
  LineTo(d.dc, 300, 60);
  SelectObject(other.dc, red);
  MoveToEx(other.dc, 0, 61, nullptr);
  LineTo(other.dc, 300, 61);
  BitBlt(other.dc, 0, 50, 300, 11, d.dc, 0, 50, SRCCOPY);
  EXPECT_EQ(GetPixel(other.dc, 5, 60), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(other.dc, 5, 61), RGB(255, 0, 0));

  // A line with another raster operation is drawn after the queued ones.
  MoveToEx(d.dc, 0, 70, nullptr);
  LineTo(d.dc, 300, 70);
  SetROP2(d.dc, R2_NOT);
  MoveToEx(d.dc, 0, 70, nullptr);
  LineTo(d.dc, 300, 70);
  SetROP2(d.dc, R2_COPYPEN);
  EXPECT_EQ(GetPixel(d.dc, 30, 70), RGB(255, 255, 0));

  // Restoring the limit draws what waits: the bits then hold the line.
  MoveToEx(d.dc, 0, 80, nullptr);
  LineTo(d.dc, 300, 80);
  GdiSetBatchLimit(before);
  EXPECT_EQ(d.bits[80 * 300 + 7] & 0xFFFFFF, 0x0000FFu);
  SelectObject(d.dc, GetStockObject(BLACK_PEN));
  SelectObject(other.dc, GetStockObject(BLACK_PEN));
  DeleteObject(red);
  DeleteObject(blue);
}

}  // namespace
