// Strokes of text in a style's SHX font, through the drawing-aid functions:
// a shapes font made by the test, every shape command that draws, and the
// font states of styles whose font is missing or not SHX.
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "../dwg12/dwg12_writer.h"
#include "../dxf/dxf_fixture.h"
#include "../shx/shx_files.h"
#include "dwgacc_draw.h"

using namespace dxftest;

namespace {

constexpr double kTolerance = 1e-9;

class DrawTextTest : public DxfTest {
 protected:
  // Opens a drawing whose styles are SHX (the test's font), TT (a TrueType
  // file) and GONE (a font that is nowhere).
  int open_with_font(const std::string& font_bytes) {
    const std::string font = write_file("font.shx", font_bytes);
    const Groups styles = table("STYLE", {{{2, "SHX"}, {70, "0"}, {40, "0"}, {41, "1"}, {3, font}},
                                          {{2, "TT"}, {70, "0"}, {41, "1"}, {3, "arial.ttf"}},
                                          {{2, "GONE"}, {70, "0"}, {41, "1"}, {3, "nosuchfont"}}});
    const std::string name = write_file("text.dxf", drawing({}, styles, {}, {}));
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) return 0;
    return open(std::string(cwd) + "/" + name);  // the font lies beside the drawing
  }

  struct Strokes {
    int result = 0;
    std::vector<CE_StrokePoint> points;
    double advance[2] = {0, 0};
  };

  static Strokes text(int d, int style, const char* s, double height = 9, double width = 1,
                      int flags = 0) {
    Strokes out;
    int count = -1;
    out.result = CE_GetTextStrokes(d, style, s, height, width, flags, nullptr, 0, &count,
                                   out.advance);
    if (count < 0) return out;
    out.points.resize(static_cast<size_t>(count));
    int again = -1;
    CE_GetTextStrokes(d, style, s, height, width, flags, out.points.data(), count, &again,
                      out.advance);
    EXPECT_EQ(again, count);
    return out;
  }
};

struct P {
  double x, y;
  int pen;
};

void expect_points(const std::vector<CE_StrokePoint>& got, const std::vector<P>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(got[i].x, want[i].x, kTolerance);
    EXPECT_NEAR(got[i].y, want[i].y, kTolerance);
    EXPECT_EQ(got[i].pen, want[i].pen);
  }
}

constexpr int M = CE_PEN_MOVE, L = CE_PEN_LINE;

// A font of height 9 (so text height 9 keeps shape units).
std::string test_font() {
  const uint8_t up = 0x94, right = 0x90, left = 0x98;
  return shxtest::shapes_font(
      9, {
             {'I', "I", {2, right, 1, up, 0}},                  // pen up, over, then a bar
             {'L', "L", {up, 2, 8, 9, 0xF7, 1, left, 0}},       // up; jump (9,-9) pen up; back left
             {'O', "O", {10, 9, 0x40, 0}},                      // full circle from octant 4
             {'B', "B", {12, 18, 0, 127, 0}},                   // half circle below the chord
             {'K', "K", {13, 18, 0, 0x81, 18, 0, 127, 0, 0}},   // clockwise bulge, then counter-clockwise
             {'F', "F", {11, 0, 0, 0, 9, 0x04, 0}},             // fractional half circle
             {'N', "N", {7, 'I', 7, 'I', 0}},                   // subshapes
             {'U', "U", {5, up, 6, right, 0}},                  // push, draw, pop, draw
             {'M', "M", {4, 2, right, 3, 2, up, 0}},            // scale up, then back
             {'V', "V", {14, up, right, 0}},                    // vertical-only vector
             {201, "D1", {7, 202, 0}},                          // subshapes five deep
             {202, "D2", {7, 203, 0}},
             {203, "D3", {7, 204, 0}},
             {204, "D4", {right, 7, 205, 0}},
             {205, "D5", {up, 0}},
         });
}

TEST_F(DrawTextTest, StrokesFollowTheShapeCommands) {
  const int d = open_with_font(test_font());
  ASSERT_NE(d, 0);

  const struct {
    const char* text;
    std::vector<P> points;
    double end_x, end_y;
  } cases[] = {
      {"I", {{9, 0, M}, {9, 9, L}}, 9, 9},
      {"L", {{0, 0, M}, {0, 9, L}, {9, 0, M}, {0, 0, L}}, 0, 0},
      {"N", {{9, 0, M}, {9, 9, L}, {18, 9, M}, {18, 18, L}}, 18, 18},
      {"U", {{0, 0, M}, {0, 9, L}, {0, 0, M}, {9, 0, L}}, 9, 0},
      {"M", {{0, 0, M}, {18, 0, L}, {18, 9, L}}, 18, 9},
      {"V", {{0, 0, M}, {9, 0, L}}, 9, 0},
      // Five nested shapes: only four run, so D5's stroke is not drawn.
      {"\xC9", {{0, 0, M}, {9, 0, L}}, 9, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Strokes s = text(d, 0, c.text);
    EXPECT_EQ(s.result, 1);
    expect_points(s.points, c.points);
    EXPECT_NEAR(s.advance[0], c.end_x, kTolerance);
    EXPECT_NEAR(s.advance[1], c.end_y, kTolerance);
  }
}

TEST_F(DrawTextTest, ArcsAreFlattenedOnTheirCircles) {
  const int d = open_with_font(test_font());
  ASSERT_NE(d, 0);
  const struct {
    const char* text;
    double cx, cy, r;
    double end_x, end_y;
    double lowest;  // the arc's lowest y
  } cases[] = {
      {"O", 9, 0, 9, 0, 0, -9},    // octant 4 starts left of the centre
      {"F", -9, 0, 9, -18, 0, 0},  // counter-clockwise from octant 0: over the top
      {"B", 9, 0, 9, 18, 0, -9},   // positive bulge: below the chord
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const Strokes s = text(d, 0, c.text);
    ASSERT_GE(s.points.size(), 9u);
    EXPECT_EQ(s.points.front().pen, CE_PEN_MOVE);
    double lowest = 1e9;
    for (size_t i = 0; i < s.points.size(); ++i) {
      EXPECT_NEAR(std::hypot(s.points[i].x - c.cx, s.points[i].y - c.cy), c.r, 1e-6) << i;
      if (i > 0) {
        EXPECT_EQ(s.points[i].pen, CE_PEN_LINE);
      }
      lowest = std::min(lowest, s.points[i].y);
    }
    EXPECT_NEAR(lowest, c.lowest, 0.2);
    EXPECT_NEAR(s.points.back().x, c.end_x, 1e-6);
    EXPECT_NEAR(s.points.back().y, c.end_y, 1e-6);
    EXPECT_NEAR(s.advance[0], c.end_x, 1e-6);
  }
  // Two bulges in one run: a clockwise one above its chord, then a
  // counter-clockwise one below the next.
  const Strokes k = text(d, 0, "K");
  ASSERT_GE(k.points.size(), 5u);
  int tops = 0, bottoms = 0;
  for (size_t i = 1; i < k.points.size(); ++i) {
    EXPECT_EQ(k.points[i].pen, CE_PEN_LINE);
    const CE_StrokePoint& p = k.points[i];
    if (std::fabs(p.x - 9) < 1e-6) tops += std::fabs(p.y - 9) < 1e-6;
    if (std::fabs(p.x - 27) < 1e-6) bottoms += std::fabs(p.y + 9) < 1e-6;
    EXPECT_NEAR(std::hypot(p.x - (p.x < 18 ? 9 : 27), p.y), 9, 1e-6) << i;
  }
  EXPECT_EQ(tops, 1);
  EXPECT_EQ(bottoms, 1);
  EXPECT_NEAR(k.advance[0], 36, 1e-9);
}

TEST_F(DrawTextTest, HeightWidthAndFlagsScaleTheStrokes) {
  const int d = open_with_font(test_font());
  ASSERT_NE(d, 0);
  // Height 1 turns the font's 9 units into 1; the width factor stretches x
  // only, so the circle becomes an ellipse twice as wide.
  Strokes s = text(d, 0, "IO", 1, 2);
  ASSERT_EQ(s.result, 1);
  EXPECT_NEAR(s.points[0].x, 2, kTolerance);
  EXPECT_NEAR(s.points[1].y, 1, kTolerance);
  for (size_t i = 2; i < s.points.size(); ++i) {
    const double ex = (s.points[i].x - 4) / 2, ey = s.points[i].y - 1;
    EXPECT_NEAR(std::hypot(ex, ey), 1, 1e-9) << i;
  }
  EXPECT_NEAR(s.advance[0], 2, kTolerance);
  EXPECT_NEAR(s.advance[1], 1, kTolerance);

  s = text(d, 0, "I", 9, 1, CE_TEXT_BACKWARD);
  expect_points(s.points, {{-9, 0, M}, {-9, 9, L}});
  s = text(d, 0, "I", 9, 1, CE_TEXT_UPSIDE_DOWN);
  expect_points(s.points, {{9, 0, M}, {9, -9, L}});
  s = text(d, 0, "V", 9, 1, CE_TEXT_VERTICAL);
  expect_points(s.points, {{0, 0, M}, {0, 9, L}, {9, 9, L}});

  // One glyph by its code, and a small array that receives only its start.
  CE_StrokePoint few[1];
  int count = 0;
  double advance[2] = {};
  EXPECT_EQ(CE_GetGlyphStrokes(d, 0, 'L', 9, 1, 0, few, 1, &count, advance), 1);
  EXPECT_EQ(count, 4);
  EXPECT_EQ(few[0].pen, CE_PEN_MOVE);
  EXPECT_EQ(CE_GetGlyphStrokes(d, 0, 'Q', 9, 1, 0, few, 1, &count, advance), 0);
  EXPECT_EQ(count, 0);
}

TEST_F(DrawTextTest, StylesTellMissingAndForeignFonts) {
  const int d = open_with_font(test_font());
  ASSERT_NE(d, 0);
  CE_StyleFont font;
  ASSERT_EQ(CE_GetStyleFont(d, 0, &font), 1);
  EXPECT_EQ(font.font, CE_FONT_SHX);
  EXPECT_EQ(font.bigfont, CE_FONT_NONE);
  EXPECT_EQ(font.above, 9);
  EXPECT_NE(std::string(font.font_path).find("font.shx"), std::string::npos);

  ASSERT_EQ(CE_GetStyleFont(d, 1, &font), 1);
  EXPECT_EQ(font.font, CE_FONT_OTHER);
  EXPECT_STREQ(font.font_name, "arial.ttf");
  ASSERT_EQ(CE_GetStyleFont(d, 2, &font), 1);
  EXPECT_EQ(font.font, CE_FONT_MISSING);
  EXPECT_STREQ(font.font_name, "nosuchfont");
  EXPECT_STREQ(font.font_path, "");

  int count = -1;
  EXPECT_EQ(CE_GetTextStrokes(d, 1, "I", 1, 1, 0, nullptr, 0, &count, nullptr), 0);
  EXPECT_EQ(CE_GetTextStrokes(d, 2, "I", 1, 1, 0, nullptr, 0, &count, nullptr), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CE_GetStyleFont(d, 3, &font), 0);
  EXPECT_EQ(CE_GetStyleFont(d + 1, 0, &font), 0);
  EXPECT_EQ(CE_GetTextStrokes(d, 0, nullptr, 1, 1, 0, nullptr, 0, &count, nullptr), 0);
}

TEST_F(DrawTextTest, BigFontDrawsDoubleBytes) {
  const std::string font = write_file("main.shx", test_font());
  const std::string big = write_file("big.shx", shxtest::bigfont(9, {{0x81, 0x9F}},
                                                                  {{0x8140, "K", {0x94, 0}}}));
  const Groups styles = table("STYLE", {{{2, "BIG"}, {70, "0"}, {41, "1"}, {3, font}, {4, big}},
                                        {{2, "NOBIG"}, {70, "0"}, {41, "1"}, {3, font}, {4, "gone.shx"}}});
  const std::string name = write_file("big.dxf", drawing({}, styles, {}, {}));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const int d = open(std::string(cwd) + "/" + name);
  ASSERT_NE(d, 0);
  CE_StyleFont f;
  ASSERT_EQ(CE_GetStyleFont(d, 0, &f), 1);
  EXPECT_EQ(f.font, CE_FONT_SHX);
  EXPECT_EQ(f.bigfont, CE_FONT_SHX);
  ASSERT_EQ(CE_GetStyleFont(d, 1, &f), 1);
  EXPECT_EQ(f.bigfont, CE_FONT_MISSING);
  EXPECT_STREQ(f.bigfont_name, "gone.shx");
  // The lead byte 0x81 takes the next byte with it into the big font; the
  // other letters come from the main font.
  Strokes s = text(d, 0, "I\x81\x40");
  expect_points(s.points, {{9, 0, M}, {9, 9, L}, {9, 18, L}});
  s = text(d, 1, "I");
  expect_points(s.points, {{9, 0, M}, {9, 9, L}});
}

// Text the reader gave as UTF-8 reaches a big font in the drawing's code
// page again: SHIFT-JIS 81 40 read as U+3000 is the big font's 0x8140.
TEST_F(DrawTextTest, BigFontTakesUtf8TextInTheDrawingsCodePage) {
  const std::string font = write_file("main.shx", test_font());
  const std::string big = write_file("big.shx", shxtest::bigfont(9, {{0x81, 0x9F}},
                                                                  {{0x8140, "K", {0x94, 0}}}));
  const Groups styles = table("STYLE", {{{2, "BIG"}, {70, "0"}, {41, "1"}, {3, font}, {4, big}}});
  const Groups entity = {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {30, "0"}, {40, "9"},
                         {1, "I\x81\x40"}, {7, "BIG"}};
  const std::string name =
      write_file("sjis.dxf", drawing({{9, "$DWGCODEPAGE"}, {3, "ANSI_932"}}, styles, {}, entity));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const int d = open(std::string(cwd) + "/" + name);
  ASSERT_NE(d, 0);
  std::string utf8;
  for (const CE_Entity& e : walk(d))
    if (e.type == CE_ENT_TEXT) utf8 = e.u.text.text;
  ASSERT_EQ(utf8, "I\xE3\x80\x80");
  expect_points(text(d, 0, utf8.c_str(), 9, 1, CE_TEXT_UTF8).points, {{9, 0, M}, {9, 9, L}, {9, 18, L}});
}

// A DWG R12 style names its big font after the 64 bytes of its font file.
TEST_F(DrawTextTest, BigFontOfR12Styles) {
  dwg12test::write_file("r12main.shx", test_font());
  dwg12test::write_file("r12big.shx", shxtest::bigfont(9, {{0x81, 0x9F}}, {{0x8140, "K", {0x94, 0}}}));
  dwg12test::Drawing dw;
  dw.styles = {{"BIG", "r12main.shx", 0, 1.0, "r12big.shx"}, {"PLAIN", "r12main.shx", 0}};
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const int d = open(std::string(cwd) + "/" + dw.write("big.dwg"));
  ASSERT_NE(d, 0);
  CE_TableEntry entry;
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_STYLE, 0, &entry), 1);
  EXPECT_STREQ(entry.u.style.bigfont, "r12big.shx");
  CE_StyleFont f;
  ASSERT_EQ(CE_GetStyleFont(d, 0, &f), 1);
  EXPECT_EQ(f.font, CE_FONT_SHX);
  EXPECT_EQ(f.bigfont, CE_FONT_SHX);
  ASSERT_EQ(CE_GetStyleFont(d, 1, &f), 1);
  EXPECT_EQ(f.bigfont, CE_FONT_NONE);
  // The double byte goes to the big font.
  expect_points(text(d, 0, "I\x81\x40").points, {{9, 0, M}, {9, 9, L}, {9, 18, L}});
}

TEST_F(DrawTextTest, StylesTakeTurnsAndChangedFontsAreReadAgain) {
  const std::string one = write_file("one.shx", shxtest::shapes_font(9, {{'A', "A", {0x90, 0}}}));
  const std::string two = write_file("two.shx", shxtest::shapes_font(9, {{'A', "A", {0x94, 0}}}));
  const Groups styles = table("STYLE", {{{2, "ONE"}, {70, "0"}, {41, "1"}, {3, one}},
                                        {{2, "TWO"}, {70, "0"}, {41, "1"}, {3, two}}});
  const std::string name = write_file("turns.dxf", drawing({}, styles, {}, {}));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const int d = open(std::string(cwd) + "/" + name);
  ASSERT_NE(d, 0);
  for (int round = 0; round < 3; ++round) {
    expect_points(text(d, 0, "A").points, {{0, 0, M}, {9, 0, L}});
    expect_points(text(d, 1, "A").points, {{0, 0, M}, {0, 9, L}});
  }
  // A font file that changed on disk is not served from memory.
  write_file("one.shx", shxtest::shapes_font(9, {{'A', "A", {0x98, 0x98, 0}}}));
  expect_points(text(d, 0, "A").points, {{0, 0, M}, {-9, 0, L}, {-18, 0, L}});
}

TEST_F(DrawTextTest, UnicodeFontTakesUtf8AndEscapes) {
  const std::string font = write_file("uni.shx", shxtest::unifont(9, {
      {0x3A9, "OMEGA", {0x94, 0}},  // Ω: a bar up
      {'A', "A", {0x90, 0}},
  }));
  const Groups styles = table("STYLE", {{{2, "U"}, {70, "0"}, {41, "1"}, {3, font}}});
  const std::string name = write_file("uni.dxf", drawing({}, styles, {}, {}));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const int d = open(std::string(cwd) + "/" + name);
  ASSERT_NE(d, 0);
  Strokes s = text(d, 0, "A\xCE\xA9", 9, 1, CE_TEXT_UTF8);
  expect_points(s.points, {{0, 0, M}, {9, 0, L}, {9, 9, L}});
  s = text(d, 0, "A\\U+03A9");
  expect_points(s.points, {{0, 0, M}, {9, 0, L}, {9, 9, L}});
}

}  // namespace
