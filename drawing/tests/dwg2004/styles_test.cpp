// The TrueType data of text styles: the face name and font flags that the
// "ACAD" extended data of an R2004/R2007 style carries, the substitution of
// font files for styles without it, and what CE_GetStyleFont gives of them
// (also for DXF styles, whose extended data carries the same).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "dwg13/bit_writer.h"
#include "dwg16/objects16.h"
#include "dwgacc.h"
#include "dwgacc_draw.h"
#include "dxf/dxf_fixture.h"

using namespace dwgacc::dwg13;
using dwg13test::BitWriter;

namespace {

constexpr uint64_t kAcad = 0x12;

// A reader with one text style of the font file given, whose object's
// extended data (when given) lies in the window.
struct Style {
  Style(const std::string& font, const BitWriter* extended) {
    r.version_code = kAC1018;
    r.is_r2004 = true;
    r.window.version_code = kAC1018;
    r.dwg16 = std::make_shared<Dwg16State>();
    r.dwg16->acad_appid = make_handle(kAcad);
    r.styles.allocate(1);
    r.styles.records[0].font = font;
    r.dwg16->styles.assign(1, StyleTrueType{});
    // Decoded so far: flags, character set and pitch that the extended data
    // may leave as they are.
    r.dwg16->styles[0] = {4, 7, 9, {}};
    ObjectHeader head;
    if (extended) {
      bytes.assign(1, 0);  // the extended data is never at offset 0
      const std::vector<uint8_t> data = extended->bytes();
      bytes.insert(bytes.end(), data.begin(), data.end());
      bytes.resize(bytes.size() + 64, 0);
      r.window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
      head.eed_size = static_cast<int32_t>(data.size());
      head.eed_offset = 1;
      head.eed_bit = 0;
    }
    result = dwg16_read_style_truetype_data(r, 0, head);
  }
  const StyleTrueType& t() const { return r.dwg16->styles[0]; }
  const std::string& font() const { return r.styles.records[0].font; }
  Dwg13Reader r;
  std::vector<uint8_t> bytes;
  int result = 0;
};

// Extended data of an application: a string item and, unless item is 0, a
// further item of that code with the value.
BitWriter extended(uint64_t application, const std::string& face, int item = 71, uint32_t value = 0) {
  BitWriter w;
  w.H(5, application);
  w.RC(0);  // the string item's code
  w.RS(static_cast<int>(face.size()));
  w.RC(30);  // its code page
  for (char c : face) w.RC(static_cast<uint8_t>(c));
  if (item) {
    w.RC(item);
    w.RL(value);
  }
  return w;
}

}  // namespace

TEST(Dwg2004Styles, TrueTypeDataOfTheAcadExtendedData) {
  // Italic and bold in the high byte, character set 0xA1, pitch and family 0x22.
  const uint32_t value = 0x03000000u | 0xA100 | 0x22;
  {
    const BitWriter x = extended(kAcad, "Times New Roman", 71, value);
    Style s("times.ttf", &x);
    EXPECT_EQ(s.result, 1);
    EXPECT_STREQ(s.t().face, "Times New Roman");
    EXPECT_EQ(s.t().flags, 3 | 8);
    EXPECT_EQ(s.t().charset, 0xA1);
    EXPECT_EQ(s.t().pitch_family, 0x22);
    EXPECT_EQ(s.font(), "times.ttf");
  }
  {
    // This face is always bold.
    const BitWriter x = extended(kAcad, "DUTCH801 XBD BT", 71, 0);
    Style s("dutch.ttf", &x);
    EXPECT_EQ(s.t().flags, 2 | 8);
  }
  {
    // Another application's data: no face; what was decoded stays.
    const BitWriter x = extended(0x99, "Arial", 71, value);
    Style s("arial.ttf", &x);
    EXPECT_EQ(s.result, 1);
    EXPECT_STREQ(s.t().face, "");
    EXPECT_EQ(s.t().flags, 4);
    EXPECT_EQ(s.t().charset, 7);
    EXPECT_EQ(s.t().pitch_family, 9);
  }
  {
    // A string not followed by a long item: the face, but no flags.
    const BitWriter x = extended(kAcad, "Courier New", 70, value);
    Style s("cour.ttf", &x);
    EXPECT_STREQ(s.t().face, "Courier New");
    EXPECT_EQ(s.t().flags, 4);
    EXPECT_EQ(s.t().charset, 7);
  }
  {
    // PMingLiU with character set 0 takes 136.
    const BitWriter x = extended(kAcad, "PMingLiU", 71, 0);
    Style s("pmingliu.TTF", &x);
    EXPECT_EQ(s.t().charset, 136);
  }
}

TEST(Dwg2004Styles, FontFilesOfStylesWithoutExtendedDataAreSubstituted) {
  struct Case {
    const char* font;
    const char* becomes;
    const char* face;
    int flags, charset, pitch;
  };
  const Case cases[] = {
      {"ARIAL", "ARIAL.ttf", "", 4, 7, 9},  // capitals kept
      {"Arial.ttf", "Arial.ttf", "", 4, 7, 9},  // only the whole name
      {"Swis721 BdOul BT", "swissbo.ttf", "Swis721 Bdoul BT", 4 | 8, 0, 0x52},
      {"", "", "", 4, 7, 9},
  };
  for (const Case& k : cases) {
    Style s(k.font, nullptr);
    EXPECT_EQ(s.result, 1) << k.font;
    EXPECT_EQ(s.font(), k.becomes) << k.font;
    EXPECT_STREQ(s.t().face, k.face) << k.font;
    EXPECT_EQ(s.t().flags, k.flags) << k.font;
    EXPECT_EQ(s.t().charset, k.charset) << k.font;
    EXPECT_EQ(s.t().pitch_family, k.pitch) << k.font;
  }
}

// A DXF style names its face in the same extended data; CE_GetStyleFont
// gives the face with its flags, and nothing for a style that names none.
TEST(Dwg2004Styles, StyleFontsGiveTheFaceAStyleNames) {
  if (!dxftest::have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string path = dxftest::scratch_name("faces.dxf");
  const char* script = R"PY(
import sys
import ezdxf
doc = ezdxf.new("R2004")
serif = doc.styles.new("SERIF", dxfattribs={"font": "DejaVuSerif.ttf"})
serif.set_extended_font_data(family="DejaVu Serif", italic=True, bold=True)
doc.styles.new("PLAIN", dxfattribs={"font": "DejaVuSans.ttf"})
doc.saveas(sys.argv[1])
)PY";
  ASSERT_EQ(dxftest::run_python(script, {path}), 0) << dxftest::python_errors();
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  int serif = -1, plain = -1;
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_STYLE); ++i) {
    CE_TableEntry e;
    CE_GetTableEntryByIndex(d, CE_TABLE_STYLE, i, &e);
    if (std::strcmp(e.u.style.name, "SERIF") == 0) serif = i;
    if (std::strcmp(e.u.style.name, "PLAIN") == 0) plain = i;
  }
  ASSERT_GE(serif, 0);
  ASSERT_GE(plain, 0);
  CE_StyleFont f;
  ASSERT_EQ(CE_GetStyleFont(d, serif, &f), 1);
  EXPECT_EQ(f.font, CE_FONT_OTHER);
  EXPECT_STREQ(f.face_name, "DejaVu Serif");
  EXPECT_EQ(f.truetype_flags, CE_TRUETYPE_ITALIC | CE_TRUETYPE_BOLD | CE_TRUETYPE_NAMED);
  ASSERT_EQ(CE_GetStyleFont(d, plain, &f), 1);
  EXPECT_STREQ(f.face_name, "");
  EXPECT_EQ(f.truetype_flags, 0);
  CE_Close(d);
  CE_UnloadLibrary();
}

TEST(Dwg2004Styles, CorpusStylesNameTheirFaces) {
  const std::string corpus = dxftest::corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the drawing corpus is absent";
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  for (const char* name : {"/dwg/2004/Text.dwg", "/dwg/2007/Text.dwg"}) {
    const int d = CE_Open((corpus + name).c_str(), CE_OPEN_READ);
    ASSERT_GT(d, 0) << name;
    CE_StyleFont f;
    ASSERT_EQ(CE_GetStyleFont(d, 0, &f), 1) << name;
    EXPECT_STREQ(f.face_name, "Arial") << name;
    EXPECT_EQ(f.truetype_flags, CE_TRUETYPE_NAMED) << name;
    EXPECT_EQ(f.pitch_family, 0x22) << name;
    CE_Close(d);
  }
  CE_UnloadLibrary();
}
