// Shape fonts: the three file kinds built by the tests, font search and
// selection, the big-font cache and text layout.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "dwgacc.h"
#include "shx/shx_fonts.h"
#include "shx_files.h"

using namespace dwgacc;
using namespace shxtest;

namespace {

// Writes generated fonts to disk, loads them through the shx functions and judges the drawing by
// where the pen ends up, since each test shape moves it by a known amount. The selected fonts are
// state shared by all shx calls, so the fixture frees them around each test and a test must select
// its fonts before laying out text. Other tests look at shape numbers, refused files, the cache of
// big-font definitions and the search for font files.
constexpr double kPi = 3.14159265358979323846;

std::string write(const std::string& name, const std::string& bytes) {
  // The name of the running test goes into the file name, so tests sharing a working directory do
  // not overwrite each other's fonts. There is no current test outside a test body, so this must
  // be called from within one.
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string path = std::string(info->name()) + "_" + name;
  // The temporary stream is closed at the end of this statement, so the bytes are on disk before a
  // loader opens the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  return path;
}

struct End {
  double x, y;
};

End layout(const std::string& text, double height = 1, double width = 1, double rotation = 0,
           double oblique = 0, int flags = 0, int vertical = 0) {
  // No case expects -99, so finding it afterwards means that the call wrote no end point. Text
  // starts at 0, 0.
  double end[2] = {-99, -99};
  shx_text_geometry(text.c_str(), height, width, rotation, oblique, flags, 0, 0, end, vertical);
  return {end[0], end[1]};
}

class ShxTest : public ::testing::Test {
 protected:
  // Fonts outlive a single call, so one left selected by another test would change the results
  // here.
  void SetUp() override { shx_free_fonts(); }
  void TearDown() override { shx_free_fonts(); }
};

// A shapes font of height 9 whose letters move the pen in the ways the
// shape commands allow.
std::string command_font() {
  // A vector byte holds the length in its high four bits and the direction in its low four: 0x94
  // is 9 units in direction 4. The font's height is 9 too, so one such move is exactly 1 at text
  // height 1.
  const uint8_t up = 0x94;       // 9 units up
  const uint8_t right = 0x90;    // 9 units right
  const uint8_t minus9 = 0xF7;   // -9 as a signed byte
  // For an octant arc the byte after the radius holds the start octant and the number of octants.
  // H starts at octant 0, with the centre 9 units to the left, and spans 4, so it ends 18 units
  // left, at -2. In G the end offset 128 is half of 256, which makes half an octant, 22.5 degrees.
  // The bulge in B bends the path but does not move its end.
  return shapes_font(9, {
      {'A', "A", {right, 0}},
      {'V', "V", {up, 0}},
      {'S', "S", {14, up, right, 0}},          // vertical-only vector, then right
      {'O', "O", {10, 9, 0x40, 0}},            // full circle from octant 4
      {'H', "H", {10, 9, 0x04, 0}},            // half circle from octant 0
      {'F', "F", {11, 0, 0, 0, 9, 0x04, 0}},   // the same half circle, fractional
      {'R', "R", {10, 9, 0x02, 0}},            // quarter circle, counter-clockwise
      {'W', "W", {10, 9, 0xFE, 0}},            // quarter circle, clockwise (-0x02)
      {'G', "G", {11, 0, 128, 0, 9, 0x01, 0}}, // an arc of 22.5 degrees
      {'Z', "Z", {11, 0, 0, 0, 9, 0xFF, 0}},   // one octant clockwise (-0x01)
      {'D', "D", {8, 9, minus9, 0}},           // displacement
      {'P', "P", {9, 9, 0, 0, 9, 0, 0, 0}},    // displacements
      {'U', "U", {5, right, 6, 0}},            // push, move, pop
      {'M', "M", {4, 2, right, 0}},            // scale up
      {'Q', "Q", {3, 3, right, 0}},            // scale down
      {'B', "B", {12, 9, 0, 0x40, 0}},         // bulge arc
      {'C', "C", {13, 9, 0, 0x40, 0, 9, 0x10, 0, 0, 0}},
      {'N', "N", {7, 'A', 7, 'A', 0}},         // two subshapes
      {'%', "PCT", {up, up, 0}},
      {201, "L1", {right, 7, 202, 0}},         // subshapes five deep
      {202, "L2", {right, 7, 203, 0}},
      {203, "L3", {right, 7, 204, 0}},
      {204, "L4", {right, 7, 205, 0}},
      {205, "L5", {right, 0}},
      {256, "DEGREE", {up, 0}},
  });
}

TEST_F(ShxTest, LaysOutTextWithEveryShapeCommand) {
  ASSERT_EQ(shx_select_fonts(write("cmd.shx", command_font()).c_str(), nullptr), 1);
  // Angles are in radians. Height and width scale separately: "AV" with height 2 and width 3 ends
  // at 3, 2, because A goes right by 1 * 3 and V up by 1 * 2, so width is not a factor on height.
  // An oblique angle of 45 degrees shifts V right by as much as it rises.
  const struct {
    const char* what;
    std::string text;
    double height, width, rotation, oblique;
    int flags, vertical;
    // For "%%201" the moves of shapes 201 to 204 add up to 4; the call of 205 is one level too
    // deep and adds nothing. Codes without a shape do not move the pen.
    End end;
  } cases[] = {
      {"two letters", "AA", 1, 1, 0, 0, 0, 0, {2, 0}},
      {"backward", "AA", 1, 1, 0, 0, kShxBackward, 0, {-2, 0}},
      {"rotated a quarter turn", "AA", 1, 1, kPi / 2, 0, 0, 0, {0, 2}},
      {"upside down", "V", 1, 1, 0, 0, kShxUpsideDown, 0, {0, -1}},
      {"height and width", "AV", 2, 3, 0, 0, 0, 0, {3, 2}},
      {"oblique", "V", 1, 1, 0, kPi / 4, 0, 0, {1, 1}},
      {"vertical-only command, horizontal", "S", 1, 1, 0, 0, 0, 0, {1, 0}},
      {"vertical-only command, vertical", "S", 1, 1, 0, 0, 0, 1, {1, 1}},
      {"full octant circle", "O", 1, 1, 0, 0, 0, 0, {0, 0}},
      {"half octant circle", "H", 1, 1, 0, 0, 0, 0, {-2, 0}},
      {"half fractional circle", "F", 1, 1, 0, 0, 0, 0, {-2, 0}},
      {"quarter circle", "R", 1, 1, 0, 0, 0, 0, {-1, 1}},
      {"quarter circle clockwise", "W", 1, 1, 0, 0, 0, 0, {-1, -1}},
      {"quarter circle backward", "R", 1, 1, 0, 0, kShxBackward, 0, {1, 1}},
      {"quarter circle upside down", "R", 1, 1, 0, 0, kShxUpsideDown, 0, {-1, -1}},
      {"fractional arc", "G", 1, 1, 0, 0, 0, 0, {std::cos(kPi / 8) - 1, std::sin(kPi / 8)}},
      {"fractional arc clockwise", "Z", 1, 1, 0, 0, 0, 0,
       {std::cos(kPi / 4) - 1, -std::sin(kPi / 4)}},
      {"displacement", "D", 1, 1, 0, 0, 0, 0, {1, -1}},
      {"displacements", "P", 1, 1, 0, 0, 0, 0, {1, 1}},
      {"position stack", "U", 1, 1, 0, 0, 0, 0, {0, 0}},
      {"scale up", "M", 1, 1, 0, 0, 0, 0, {2, 0}},
      {"scale down", "Q", 1, 1, 0, 0, 0, 0, {1.0 / 3, 0}},
      {"bulge arc", "B", 1, 1, 0, 0, 0, 0, {1, 0}},
      {"bulge arcs", "C", 1, 1, 0, 0, 0, 0, {1, 1}},
      {"subshapes", "N", 1, 1, 0, 0, 0, 0, {2, 0}},
      {"subshapes run four deep only", "%%201", 1, 1, 0, 0, 0, 0, {4, 0}},
      {"percent sign", "%%%", 1, 1, 0, 0, 0, 0, {0, 2}},
      {"degree sign of a shapes font", "%%d", 1, 1, 0, 0, 0, 0, {0, 1}},
      {"over- and underline draw nothing", "%%oA%%U", 1, 1, 0, 0, 0, 0, {1, 0}},
      {"codes without a shape", "xyz", 1, 1, 0, 0, 0, 0, {0, 0}},
      {"empty", "", 1, 1, 0, 0, 0, 0, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const End end = layout(c.text, c.height, c.width, c.rotation, c.oblique, c.flags, c.vertical);
    // Arc ends come from sines and cosines, so they are compared with a tolerance.
    EXPECT_NEAR(end.x, c.end.x, 1e-9);
    EXPECT_NEAR(end.y, c.end.y, 1e-9);
  }
}

TEST_F(ShxTest, NothingHappensWithoutSelectedFonts) {
  EXPECT_EQ(shx_select_fonts(nullptr, ""), 0);
  const End end = layout("AA");
  // The value set by layout survives, so nothing was written. Empty text with a font selected does
  // write an end point, 0, 0.
  EXPECT_EQ(end.x, -99);
}

TEST_F(ShxTest, ShapeNumbersOfTheIndex) {
  const std::string path = write("numbers.shx", shapes_font(9, {{0x0141, "A", {0x90, 0}},
                                                                 {0x0101, "X", {0x94, 0}},
                                                                 {0x0107, "Y", {0x94, 0}}}));
  ASSERT_EQ(shx_select_fonts(path.c_str(), nullptr), 1);
  // 0x0141 is kept under its low byte, 0x41 = 65, and 0x0107 under 7, while 0x0101 stays 257.
  // Looking up the unreduced 0x0141 therefore fails.
  EXPECT_GE(shx_find_shape_index(SHX_SHAPES, 65), 0);
  EXPECT_GE(shx_find_shape_index(SHX_SHAPES, 257), 0);
  EXPECT_GE(shx_find_shape_index(SHX_SHAPES, 7), 0);
  EXPECT_EQ(shx_find_shape_index(SHX_SHAPES, 0x0141), -1);
  // The number exists in the shapes font, but no Unicode font is selected, and each kind is
  // searched on its own.
  EXPECT_EQ(shx_find_shape_index(SHX_UNIFONT, 65), -1);
}

TEST_F(ShxTest, SelectsFontsByKind) {
  const std::string shapes = write("s.shx", command_font());
  const std::string uni = write("u.shx", unifont(9, {{'A', "A", {0x90, 0}}}));
  const std::string big = write("b.shx", bigfont(9, {{0x81, 0x9F}}, {{0x8140, "K", {0x94, 0}}}));
  const std::string text = write("t.shx", "just some text\n");
  // Every file ends in .shx, so the kind must come from the contents. The result is 1 when at
  // least one of the two fonts loads, as with the text file beside a good big font.
  const struct {
    std::string font, big;
    int result;
    bool shapes, uni, bigfont;
  } cases[] = {
      {shapes, "", 1, true, false, false},
      {uni, "", 1, false, true, false},
      {text, "", 0, false, false, false},
      {text, big, 1, false, false, true},
      {shapes, big, 1, true, false, true},
      {"", text, 0, false, false, false},
  };
  // The cases run without freeing fonts in between, so their order matters: the text file after
  // the Unicode font shows that a failed selection still drops the earlier one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.font + " / " + c.big);
    EXPECT_EQ(shx_select_fonts(c.font.c_str(), c.big.c_str()), c.result);
    EXPECT_EQ(shx_font_selected(SHX_SHAPES), c.shapes);
    EXPECT_EQ(shx_font_selected(SHX_UNIFONT), c.uni);
    EXPECT_EQ(shx_font_selected(SHX_BIGFONT), c.bigfont);
  }
}

TEST_F(ShxTest, DamagedFontsDoNotLoad) {
  std::string long_name = shapes_font(9, {{'A', "A", {0x90, 0}}});
  // The header ends at 30 and the entry of shape 0 at 34, so the low length byte of A lies at 36.
  // It drops from 4 to 1, while "A" and its zero need 2.
  long_name[30 + 6] = 1;  // shape A's length no longer covers its name
  // Ends two bytes into the first index entry, after the number and before the length.
  const std::string cut_index = shapes_font(9, {{'A', "A", {0x90, 0}}}).substr(0, 32);
  std::string empty_unifont_shape = unifont(9, {{'A', "A", {}}});
  // Only entry 0, which describes the font, is left.
  const std::string no_big_entries = bigfont(9, {{0x81, 0x9F}}, {});
  EXPECT_EQ(shx_load_shapes_font(write("long.shx", long_name).c_str()), 0);
  EXPECT_EQ(shx_load_shapes_font(write("cut.shx", cut_index).c_str()), 0);
  EXPECT_EQ(shx_load_unifont(write("empty.shx", empty_unifont_shape).c_str()), 0);
  EXPECT_EQ(shx_load_bigfont(write("nobig.shx", no_big_entries).c_str()), 0);
  EXPECT_EQ(shx_load_shapes_font("no such file.shx"), 0);
  EXPECT_EQ(shx_load_shapes_font(""), 0);
}

TEST_F(ShxTest, UnicodeFontSequencesAndSameFileOnce) {
  const std::string path = write("uni.shx", unifont(9, {{'A', "A", {0x90, 0}},
                                                        {0x263A, "SMILE", {0x94, 0}},
                                                        {352, "S CARON", {0x94, 0x94, 0}},
                                                        {176, "DEGREE", {0x90, 0x90, 0}}}));
  ASSERT_EQ(shx_select_fonts(path.c_str(), nullptr), 1);
  // The escape needs four hex digits. With three, A moves the pen by 1 and the remaining
  // characters have no shape in this font.
  const struct {
    std::string text;
    End end;
  } cases[] = {
      {"\\U+263A", {0, 1}},
      {"A\\U+263", {1, 0}},        // too short: taken byte by byte
      {"\x8A", {0, 2}},            // 138 is drawn as 352
      {"%%d", {2, 0}},             // the degree sign of a Unicode font
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const End end = layout(c.text);
    EXPECT_NEAR(end.x, c.end.x, 1e-9);
    EXPECT_NEAR(end.y, c.end.y, 1e-9);
  }
  // The same file again, named in upper case, is not read again.
  std::remove(path.c_str());
  std::string upper = path;
  for (char& ch : upper) ch = static_cast<char>(toupper(ch));
  // The file has been removed, so 1 can only come from the font still in memory, matched without
  // regard to case.
  EXPECT_EQ(shx_load_unifont(upper.c_str()), 1);
}

TEST_F(ShxTest, BigFontEscapesAndCache) {
  std::vector<Shape> shapes;
  for (int i = 0; i < 27; ++i) shapes.push_back({0x8140 + i, "K", {0x90, 0}});
  // The first shape goes up while the others go right, which tells it apart in the layout and in
  // its bytes.
  shapes[0].bytes = {0x94, 0};
  const std::string path = write("big.shx", bigfont(9, {{0x81, 0x82}}, shapes));
  const std::string small = write("small.shx", command_font());
  ASSERT_EQ(shx_select_fonts(small.c_str(), path.c_str()), 1);
  EXPECT_EQ(shx_is_bigfont_escape(0x81), 1);
  EXPECT_EQ(shx_is_bigfont_escape(0x83), 0);
  // An escape byte takes the next byte with it; others go to the shapes font.
  End end = layout("\x81\x40" "A");
  // The pair is read as 0x8140 and moves up by 1, then A moves right by 1. The literal is split
  // because a hex escape would otherwise swallow the A.
  EXPECT_NEAR(end.x, 1, 1e-9);
  EXPECT_NEAR(end.y, 1, 1e-9);
  // A pair the big font lacks is drawn byte by byte from the shapes font.
  end = layout("\x82\x41");
  // 0x82 has no shape in the small font, so only 0x41, the letter A, moves the pen.
  EXPECT_NEAR(end.x, 1, 1e-9);

  // The cache keeps 26 definitions; the 27th pushes the first one out.
  const uint8_t* bytes = nullptr;
  size_t length = 0;
  // 0x8140 is already cached from the layout above; with the 25 after it the cache is exactly
  // full.
  for (int i = 0; i < 26; ++i) ASSERT_EQ(shx_load_bigfont_shape(0x8140 + i, &bytes, &length), 1);
  std::string changed = bigfont(9, {{0x81, 0x82}}, shapes);
  // Only the first shape has 0x94 right after its name. Swapping one byte for another keeps all
  // lengths and offsets as they were, so the index already loaded still fits the changed file.
  const size_t at = changed.rfind(std::string("K\0\x94", 3));
  changed.replace(at + 2, 1, "\x90");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
  ASSERT_EQ(shx_load_bigfont_shape(0x8140, &bytes, &length), 1);
  EXPECT_EQ(bytes[0], 0x94);  // still the cached definition
  ASSERT_EQ(shx_load_bigfont_shape(0x8140 + 26, &bytes, &length), 1);
  // 0x8140 was asked for just before the 27th shape came in and still had to go, so room is made
  // by order of loading, not by last use.
  ASSERT_EQ(shx_load_bigfont_shape(0x8140, &bytes, &length), 1);
  EXPECT_EQ(bytes[0], 0x90);  // read from the file again
  EXPECT_EQ(shx_load_bigfont_shape(0x9999, &bytes, &length), 0);
}

TEST_F(ShxTest, FindsFontFiles) {
  // A directory left by an earlier run in the same place is accepted.
  ASSERT_EQ(mkdir("drawings", 0755) == 0 || errno == EEXIST, true);
  ASSERT_EQ(mkdir("fontdir", 0755) == 0 || errno == EEXIST, true);
  ASSERT_EQ(mkdir("drawings/sub", 0755) == 0 || errno == EEXIST, true);
  std::ofstream("drawings/near.shx") << "x";
  std::ofstream("drawings/sub/deep.shx") << "x";
  std::ofstream("drawings/other.fnt") << "x";
  std::ofstream("fontdir/far.shx") << "x";
  std::ofstream("here.shx") << "x";
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
  const std::string options = std::string(cwd) + "/fonts.ini";
  // The first directory does not exist, so finding "far" shows that the search goes on to the next
  // path.
  std::ofstream(options) << "[Options]\nXFONTPATHS=" << cwd << "/nowhere;" << cwd << "/fontdir\n";
  ASSERT_EQ(CE_LoadLibrary(nullptr, options.c_str(), 0), 1);
  // The drawing itself is not created by this test; its directory is what the search uses.
  const std::string drawing = "drawings/plan.dxf";
  const struct {
    std::string name;
    std::string found;
  } cases[] = {
      {"near", std::string(cwd) + "/drawings/near.shx"},
      {"other.fnt", std::string(cwd) + "/drawings/other.fnt"},
      {"far", std::string(cwd) + "/fontdir/far.shx"},
      {"sub/deep", std::string(cwd) + "/drawings/sub/deep.shx"},
      {"../drawings/near", std::string(cwd) + "/drawings/near.shx"},  // by its bare name
      // Names are no paths into the rest of the disk.
      {"here", ""},
      {std::string(cwd) + "/here", ""},
      {"other", ""},
      {"missing", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed search must clear the result, not leave the old text in it.
    std::string found = "stale";
    EXPECT_EQ(shx_find_font_file(drawing.c_str(), c.name.c_str(), &found), !c.found.empty());
    EXPECT_EQ(found, c.found);
  }
  CE_UnloadLibrary();
}

}  // namespace
