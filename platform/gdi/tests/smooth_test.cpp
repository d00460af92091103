// Anti-aliased drawing: shapes drawn while the thread batches, or kept by a
// deferring DC and drawn on another thread, are the shapes drawn at once,
// with the fourth byte of every pixel left 0; thin lines shade the pixels
// they cover by their share, and a polyline's corners take the larger
// share of their two segments rather than both.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include <gdi/gdiextra.h>
#include <wingdi.h>

#include "tools.h"

namespace {

// The tests' white bitmap, drawn on anti-aliased.
struct Canvas : gditest::Canvas {
  Canvas(int width, int height) : gditest::Canvas(width, height) { GdiSetSmoothing(dc, TRUE); }
};


// What the painter draws: many long thin lines of changing pens each with
// its end pixel (more than fill one tile), polylines, a wide line, fills
// under a clip and lines clipped otherwise.
void Draw(HDC dc, int w, int h, int lines, int every) {
  uint32_t seed = 7;
  auto next = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 8) % uint32_t(n));
  };
  HPEN pens[3] = {CreatePen(PS_SOLID, 0, RGB(200, 0, 0)), CreatePen(PS_SOLID, 1, RGB(0, 0, 180)),
                  CreatePen(PS_SOLID, 0, RGB(0, 120, 0))};
  HGDIOBJ oldPen = SelectObject(dc, pens[0]);
  for (int i = 0; i < lines; ++i) {
    SelectObject(dc, pens[i % 3]);
    POINT line[2] = {{next(w), next(h)}, {next(w), next(h)}};
    Polyline(dc, line, 2);
    SetPixelV(dc, line[1].x, line[1].y, RGB(0, 0, 0));
    if (i % every == 0) {
      POINT zig[5] = {{next(w), next(h)}, {next(w), next(h)}, {next(w), next(h)}, {next(w), next(h)}, {next(w), next(h)}};
      Polyline(dc, zig, 5);
      HBRUSH fill = CreateSolidBrush(RGB(next(256), next(256), next(256)));
      HGDIOBJ oldBrush = SelectObject(dc, fill);
      int saved = SaveDC(dc);
      IntersectClipRect(dc, w / 4, h / 4, w * 3 / 4, h * 3 / 4);
      POINT tri[3] = {{next(w), next(h)}, {next(w), next(h)}, {next(w), next(h)}};
      Polygon(dc, tri, 3);
      Polyline(dc, tri, 3);
      RestoreDC(dc, saved);
      SelectObject(dc, oldBrush);
      DeleteObject(fill);
      HPEN wide = CreatePen(PS_SOLID, 4, RGB(90, 90, 0));
      SelectObject(dc, wide);
      POINT bar[2] = {{next(w), next(h)}, {next(w), next(h)}};
      Polyline(dc, bar, 2);
      SelectObject(dc, pens[0]);
      DeleteObject(wide);
    }
  }
  SelectObject(dc, oldPen);
  for (HPEN p : pens) DeleteObject(p);
}

}  // namespace

// The second drawing holds runs of lines long enough to be shared out
// among helper threads, tile by tile.
TEST(Smooth, BatchedAndDeferredDrawingIsDrawingAtOnce) {
  struct Case {
    int w, h, lines, every;  // every: lines to a run of other shapes
  };
  for (const Case& k : {Case{600, 400, 300, 50}, Case{1200, 1000, 3000, 1500}}) {
    SCOPED_TRACE(k.lines);
    const int w = k.w, h = k.h;
    Canvas direct(w, h), batched(w, h), later(w, h);
    Draw(direct.dc, w, h, k.lines, k.every);
    DWORD limit = GdiSetBatchLimit(1 << 16);
    Draw(batched.dc, w, h, k.lines, k.every);
    GdiFlush();
    GdiSetBatchLimit(limit);
    ASSERT_TRUE(GdiBeginDeferred(later.dc));
    Draw(later.dc, w, h, k.lines, k.every);
    BOOL played = FALSE;
    std::thread([&] { played = GdiPlayDeferred(later.dc); }).join();
    ASSERT_TRUE(played);
    const std::vector<uint32_t> picture = direct.all();
    EXPECT_EQ(batched.all(), picture);
    EXPECT_EQ(later.all(), picture);
    for (const Canvas* c : {&direct, &batched, &later}) {
      const std::vector<uint32_t> px = c->all();
      EXPECT_EQ(std::count_if(px.begin(), px.end(), [](uint32_t v) { return (v >> 24) != 0; }), 0)
          << "pixels with their fourth byte set";
    }
    EXPECT_GT(std::count_if(picture.begin(), picture.end(), [](uint32_t v) { return v != 0xFFFFFF; }), w * h / 10);
  }
}

TEST(Smooth, ThinLinesShadeByTheirShare) {
  Canvas c(40, 20);
  HPEN black = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
  HGDIOBJ old = SelectObject(c.dc, black);
  // Along a row of pixel centres: that row black from end to end, its
  // neighbours untouched.
  POINT row[2] = {{5, 5}, {30, 5}};
  Polyline(c.dc, row, 2);
  for (int x = 5; x <= 30; ++x) {
    EXPECT_EQ(c.at(x, 5), 0u) << x;
    EXPECT_EQ(c.at(x, 4), 0xFFFFFFu) << x;
    EXPECT_EQ(c.at(x, 6), 0xFFFFFFu) << x;
  }
  // A slope of 1/2: each column's ink is spread over the rows it passes,
  // about one pixel's worth in all (the line is 1.12 pixels a column).
  POINT slope[2] = {{4, 10}, {36, 18}};
  Polyline(c.dc, slope, 2);
  for (int x = 8; x <= 32; x += 4) {
    int ink = 0, shades = 0;
    for (int y = 8; y < 20; ++y) {
      const int grey = int(c.at(x, y) & 0xFF);
      ink += 255 - grey;
      shades += grey > 0 && grey < 255;
    }
    EXPECT_NEAR(ink, 1.12 * 255, 0.2 * 255) << x;
    EXPECT_GE(shades, 1) << x;
  }
  SelectObject(c.dc, old);
  DeleteObject(black);
}

TEST(Smooth, APolylinesCornerTakesTheLargerShareOfItsSegments) {
  // Two segments meeting at a sharp corner, drawn alone and as one
  // polyline: where both cover a pixel, the polyline is as dark as the
  // darker of them, not darker.
  POINT a = {4, 10}, corner = {50, 12}, b = {4, 16};
  auto draw = [&](std::vector<POINT> pts) {
    auto c = std::make_unique<Canvas>(60, 30);
    HPEN black = CreatePen(PS_SOLID, 0, RGB(0, 0, 0));
    HGDIOBJ old = SelectObject(c->dc, black);
    Polyline(c->dc, pts.data(), int(pts.size()));
    SelectObject(c->dc, old);
    DeleteObject(black);
    return c;
  };
  auto first = draw({a, corner}), second = draw({corner, b}), both = draw({a, corner, b});
  int overlap = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 60; ++x) {
      const uint32_t one = first->at(x, y) & 0xFF, two = second->at(x, y) & 0xFF;
      if (one < 255 && two < 255) ++overlap;
      EXPECT_EQ(both->at(x, y) & 0xFF, std::min(one, two)) << x << "," << y;
    }
  EXPECT_GT(overlap, 10) << "the segments should share pixels near the corner";
}
