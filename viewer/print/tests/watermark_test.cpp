// The on-screen watermark: its settings, its font and the box it covers.
#include <Watermark.h>
#include <gtest/gtest.h>

namespace {

// Reads the font back from GDI, so the tests see what the created font holds and not just the
// settings. If the call failed, lf would stay zeroed and the face name checks would fail.
LOGFONTA FontOf(const CWatermark& mark) {
  LOGFONTA lf{};
  ::GetObjectA(mark.GetFont(), sizeof lf, &lf);
  return lf;
}

}  // namespace

TEST(Watermark, DefaultsAndSettings) {
  CWatermark mark;
  EXPECT_EQ(mark.GetText(), "");
  EXPECT_EQ(mark.GetOrientation(), 1);
  EXPECT_EQ(mark.GetFace(), "Serif");
  EXPECT_EQ(mark.GetColor(), 255u);
  EXPECT_EQ(mark.GetAlpha(), 128);
  // The face setting and the font's real face differ here: "Serif" gives an Arial font, while
  // "Sans" below keeps its name.
  EXPECT_STREQ(FontOf(mark).lfFaceName, "Arial");
  EXPECT_EQ(FontOf(mark).lfHeight, 12);

  mark.Set("DRAFT", 0, "Sans", 30, 3, 1.5, -0.25, RGB(0, 0, 255), 300);
  EXPECT_DOUBLE_EQ(mark.GetXFactor(), 1.0) << "factors above 1 are taken as 1";
  EXPECT_DOUBLE_EQ(mark.GetYFactor(), -0.25) << "a negative factor is kept";
  EXPECT_EQ(mark.GetAlpha(), 300);
  // Angles are in tenths of a degree, so layout 0 gives 45° and layout 2 gives 90°; 1 and the
  // unknown 7 stay level. Style is a bit mask: 1 is bold, 2 italic, 3 both.
  struct {
    int layout, style;
    LONG angle, weight;
    BYTE italic;
  } cases[] = {{0, 3, 450, FW_BOLD, 1}, {1, 2, 0, FW_NORMAL, 1}, {2, 1, 900, FW_BOLD, 0}, {7, 0, 0, FW_NORMAL, 0}};
  for (const auto& c : cases) {
    mark.Set("DRAFT", c.layout, "Sans", 30, c.style, 0.5, 0.5, 0, 128);
    LOGFONTA lf = FontOf(mark);
    EXPECT_EQ(lf.lfOrientation, c.angle) << c.layout;
    EXPECT_EQ(lf.lfEscapement, 0);
    EXPECT_EQ(lf.lfWeight, c.weight) << c.style;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.style;
    EXPECT_EQ(lf.lfHeight, 30);
    EXPECT_STREQ(lf.lfFaceName, "Sans");
  }
}

TEST(Watermark, DrawingKeepsTheUnturnedTextBoxAtThePoint) {
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  // Made from the screen DC, because a new memory DC holds a monochrome bitmap and one compatible
  // with it could not show red.
  HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 300, 200);
  HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
  RECT all{0, 0, 300, 200};
  ::FillRect(dc, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
  CDC wrap;
  wrap.Attach(dc);
  CWatermark mark;
  for (int layout : {0, 1, 2}) {
    mark.Set("DRAFT", layout, "Sans", 30, 0, 0.5, 0.5, RGB(255, 0, 0), 128);
    mark.Draw(&wrap, POINT{40, 60});
    SIZE extent{};
    // Measures with the mark's own font, then selects it out again so that the next Set can
    // replace it.
    HGDIOBJ old = ::SelectObject(dc, mark.GetFont());
    ::GetTextExtentPoint32A(dc, "DRAFT", 5, &extent);
    ::SelectObject(dc, old);
    RECT r = mark.GetRect();
    EXPECT_EQ(r.left, 40);
    EXPECT_EQ(r.top, 60);
    EXPECT_EQ(r.right, 40 + extent.cx) << layout;
    EXPECT_EQ(r.bottom, 60 + extent.cy) << layout;
  }
  // Red text went into the box.
  bool red = false;
  RECT r = mark.GetRect();
  for (int y = r.top; y < r.bottom && !red; ++y)
    for (int x = r.left; x < r.right && !red; ++x) red = ::GetPixel(dc, x, y) == RGB(255, 0, 0);
  EXPECT_TRUE(red);
  EXPECT_EQ(::GetBkMode(dc), OPAQUE) << "the DC's state is given back";
  // Must come before DeleteDC, since the CDC destructor would delete a handle it still held a
  // second time.
  wrap.Detach();
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(bitmap);
  ::DeleteDC(dc);
  ::ReleaseDC(nullptr, screen);
}
