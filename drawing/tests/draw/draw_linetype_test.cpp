// Linetype dash patterns through CE_GetLinetypePattern: a DXF written by
// python3-ezdxf with plain and complex linetypes, hand-made R12 groups and
// DWG R12 records, and the corpus drawings against ezdxf's reading of their
// DXF twins.
#include <cctype>
#include <cmath>
#include <iterator>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../dwg12/dwg12_writer.h"
#include "../dxf/dxf_fixture.h"
#include "dwgacc_draw.h"

using namespace dxftest;

namespace {

// Checks the dash patterns that CE_GetLinetypePattern() gives for DXF and DWG drawings. Tests find
// a linetype by name or index and read it with pattern_of(), which gathers the call's result, the
// head with total length and element count, and the elements. The expected numbers come from the
// scripts, groups or records that made the file or, for the corpus, from a listing of what ezdxf
// reads in the DXF twins. Lengths are positive for dashes, negative for gaps and 0 for dots.
struct Pattern {
  int result = 0;
  CE_LinetypePattern head{};
  std::vector<CE_LinetypeElement> elements;
};

// The first call has no array and gives the count, the second fills an array of that size. An
// index of -1, as ltype_named() gives for a missing name, shows as a result of 0.
Pattern pattern_of(int d, int index) {
  Pattern p;
  p.result = CE_GetLinetypePattern(d, index, &p.head, nullptr, 0);
  p.elements.resize(static_cast<size_t>(p.head.count));
  if (p.result) CE_GetLinetypePattern(d, index, &p.head, p.elements.data(), p.head.count);
  return p;
}

// Names are compared with case, and the first match wins; -1 means none.
int ltype_named(int d, const std::string& name) {
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LTYPE); ++i)
    if (name == entry(d, CE_TABLE_LTYPE, i).u.ltype.name) return i;
  return -1;
}

// The list form of a pattern starts with the total length: 1.0 for 0.5, -0.25, 0 and -0.25. The
// text form starts with the alignment A, and its total is passed separately as length: .25 + .1 +
// .1 + 1 = 1.45 for SHP.
const char* const kScript = R"PY(
import sys
import ezdxf

doc = ezdxf.new("R2000")
doc.linetypes.add("DASH3", pattern=[1.0, 0.5, -0.25, 0.0, -0.25], description="dash dot")
doc.linetypes.add("GAS", pattern='A,.5,-.2,["GAS",STANDARD,S=.1,R=30,X=-0.1,Y=-.05],-.25',
                  description="gas", length=1)
doc.linetypes.add("SHP", pattern='A,.25,-.1,[132,ltypeshp.shx,x=-.1,s=.2],-.1,1',
                  description="shape", length=1.45)
doc.modelspace().add_line((0, 0), (10, 0), dxfattribs={"linetype": "DASH3"})
doc.header["$LTSCALE"] = 2.5
doc.saveas(sys.argv[1])
)PY";

TEST_F(DxfTest, LinetypePatternsOfAnEzdxfDrawing) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string path = scratch_name("ltypes.dxf");
  ASSERT_EQ(run_python(kScript, {path}), 0) << python_errors();
  const int d = open(path);
  ASSERT_NE(d, 0);

  double ltscale = 0;
  ASSERT_EQ(CE_GetHeaderVar(d, "LTSCALE", &ltscale), 1);
  EXPECT_DOUBLE_EQ(ltscale, 2.5);

  const Pattern continuous = pattern_of(d, ltype_named(d, "Continuous"));
  EXPECT_EQ(continuous.result, 1);
  EXPECT_EQ(continuous.head.known, 1);
  EXPECT_EQ(continuous.head.count, 0);
  EXPECT_EQ(continuous.head.length, 0);

  const Pattern dash = pattern_of(d, ltype_named(d, "DASH3"));
  ASSERT_EQ(dash.result, 1);
  EXPECT_EQ(dash.head.alignment, 'A');
  EXPECT_DOUBLE_EQ(dash.head.length, 1.0);
  const double lengths[] = {0.5, -0.25, 0.0, -0.25};
  ASSERT_EQ(dash.elements.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(dash.elements[i].length, lengths[i]);
    EXPECT_EQ(dash.elements[i].kind, CE_LTYPE_PLAIN);
  }

  const Pattern gas = pattern_of(d, ltype_named(d, "GAS"));
  // The bracketed text is not an element of its own but belongs to the number before it, so GAS
  // has three elements and its text sits on the -0.2 one.
  ASSERT_EQ(gas.elements.size(), 3u);
  const CE_LinetypeElement& text = gas.elements[1];
  EXPECT_DOUBLE_EQ(text.length, -0.2);
  EXPECT_EQ(text.kind, CE_LTYPE_TEXT);
  EXPECT_STREQ(text.text, "GAS");
  EXPECT_DOUBLE_EQ(text.scale, 0.1);
  EXPECT_NEAR(text.rotation, 30 * 0.0174532925199433, 1e-12);
  EXPECT_DOUBLE_EQ(text.offset_x, -0.1);
  EXPECT_DOUBLE_EQ(text.offset_y, -0.05);
  EXPECT_EQ(gas.elements[2].kind, CE_LTYPE_PLAIN);
  // Text and shape elements name their style by handle (group 340).
  ASSERT_GE(text.style, 0);
  EXPECT_STRCASEEQ(entry(d, CE_TABLE_STYLE, text.style).u.style.name, "Standard");
  EXPECT_EQ(gas.elements[0].style, -1);

  const Pattern shape = pattern_of(d, ltype_named(d, "SHP"));
  ASSERT_EQ(shape.elements.size(), 4u);
  EXPECT_DOUBLE_EQ(shape.head.length, 1.45);
  EXPECT_EQ(shape.elements[1].kind, CE_LTYPE_SHAPE);
  EXPECT_EQ(shape.elements[1].shape, 132);
  EXPECT_DOUBLE_EQ(shape.elements[1].scale, 0.2);
  ASSERT_GE(shape.elements[1].style, 0);
  const CE_TeStyle shapes = entry(d, CE_TABLE_STYLE, shape.elements[1].style).u.style;
  EXPECT_EQ(shapes.flags & 1, 1);  // the shape file's style
  EXPECT_NE(std::string(shapes.font).find("ltypeshp"), std::string::npos);

  // A linetype index past the table, or a drawing that is not open.
  CE_LinetypePattern head;
  // The count itself is the first index past the table.
  EXPECT_EQ(CE_GetLinetypePattern(d, CE_GetNumTableEntries(d, CE_TABLE_LTYPE), &head, nullptr, 0), 0);
  EXPECT_EQ(CE_GetLinetypePattern(d, -1, &head, nullptr, 0), 0);
  EXPECT_EQ(CE_GetLinetypePattern(d + 1, 0, &head, nullptr, 0), 0);
}

TEST_F(DxfTest, LinetypePatternsOfHandMadeGroups) {
  // R12 groups (no element types); a pattern of more elements than any
  // drawing may hold keeps the first ones; a length that is no number
  // reads as 0 and a missing total is the sum of the elements.
  Groups many = {{2, "MANY"}, {70, "0"}, {3, ""}, {72, "65"}, {73, "40"}, {40, "40"}};
  // The 40 elements add up to 20 while group 40 says 40, so the length of 40 expected below shows
  // that a stated total wins over the sum.
  for (int i = 0; i < 40; ++i) many.push_back({49, i % 2 ? "-0.5" : "0.5"});
  // A 72 of 65 is the letter A; ODD has 0 there, which is given as it is. DASHED has no group 40.
  const Groups tables = table(
      "LTYPE", {{{2, "CONTINUOUS"}, {70, "0"}, {3, "Solid"}, {72, "65"}, {73, "0"}, {40, "0"}},
                {{2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"}, {73, "2"}, {49, "0.5"}, {49, "-0.25"}},
                {{2, "ODD"}, {70, "0"}, {3, ""}, {72, "0"}, {73, "2"}, {40, "nan"}, {49, "inf"}, {49, "-1"}},
                many});
  const int d = open(write_file("r12.dxf", drawing({}, tables, {}, {})));
  ASSERT_NE(d, 0);
  Pattern p = pattern_of(d, ltype_named(d, "DASHED"));
  ASSERT_EQ(p.elements.size(), 2u);
  // 0.5 + 0.25: gaps count by their absolute value.
  EXPECT_DOUBLE_EQ(p.head.length, 0.75);
  EXPECT_DOUBLE_EQ(p.elements[1].length, -0.25);
  p = pattern_of(d, ltype_named(d, "ODD"));
  ASSERT_EQ(p.elements.size(), 2u);
  EXPECT_EQ(p.elements[0].length, 0);
  EXPECT_EQ(p.head.alignment, 0);
  // The nan total counts as missing, and the sum is 0 for the inf element plus 1 for the gap.
  EXPECT_DOUBLE_EQ(p.head.length, 1);
  p = pattern_of(d, ltype_named(d, "MANY"));
  EXPECT_EQ(p.head.count, CE_MAX_LINETYPE_ELEMENTS);
  EXPECT_DOUBLE_EQ(p.head.length, 40);
}

// The element flags keep what the drawing says of a text's rotation:
// absolute (1), upright (8), or neither.
TEST_F(DxfTest, LinetypeTextsKeepTheirRotationFlags) {
  // A 49 starts an element, and the groups up to the next 49 belong to it. Group 74 is a sum of
  // bits with 2 for text: 3 is 2 + 1, 10 is 2 + 8 and 11 is 2 + 1 + 8.
  auto text = [](const char* name, const char* flags) {
    return Groups{{2, name}, {70, "0"}, {3, ""}, {72, "65"}, {73, "2"}, {40, "2"}, {49, "1"}, {74, flags},
                  {75, "0"}, {340, "0"}, {46, "1"}, {50, "0"}, {44, "0"}, {45, "0"}, {9, "T"}, {49, "-1"},
                  {74, "0"}};
  };
  const Groups tables = table("LTYPE", {text("REL", "2"), text("ABS", "3"), text("UP", "10"), text("BOTH", "11")});
  const int d = open(write_file("flags.dxf", drawing({}, tables, {}, {})));
  ASSERT_NE(d, 0);
  for (auto [name, flags] : {std::pair{"REL", 0}, std::pair{"ABS", CE_LTYPE_ABSOLUTE}, std::pair{"UP", CE_LTYPE_UPRIGHT},
                             std::pair{"BOTH", CE_LTYPE_ABSOLUTE | CE_LTYPE_UPRIGHT}}) {
    SCOPED_TRACE(name);
    Pattern p = pattern_of(d, ltype_named(d, name));
    ASSERT_EQ(p.elements.size(), 2u);
    EXPECT_EQ(p.elements[0].kind, CE_LTYPE_TEXT);
    // Compared whole, so the text bit 2 may not show up here; kind says that.
    EXPECT_EQ(p.elements[0].flags, flags);
    EXPECT_STREQ(p.elements[0].text, "T");
  }
}


// The linetypes of corpus DWG files against ezdxf's reading of their DXF
// twins, and the DXF twins as this library reads them.
const char* const kListScript = R"PY(
import sys
import ezdxf

for name in sys.argv[1:]:
    doc = ezdxf.readfile(name)
    for lt in doc.linetypes:
        tags = lt.pattern_tags.tags
        total = [t.value for t in tags if t.code == 40]
        dashes = [t.value for t in tags if t.code == 49]
        print(name, lt.dxf.name.upper(), total[0] if total else 0.0, " ".join(repr(d) for d in dashes))
)PY";

TEST_F(DxfTest, CorpusLinetypesMatchTheDxfTwins) {
  const std::string corpus = corpus_dir();
  if (corpus.empty()) GTEST_SKIP() << "the drawing corpus is absent";
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const char* const twins[] = {"2000/Leader",  "2000/PolyLine2D", "2000/entities-2d",
                               "2004/Leader",  "2007/Arc",        "2007/Text",
                               "r14/Leader",   "r11/entities-2d", "r2.10/entities"};
  std::vector<std::string> dxfs;
  for (const char* twin : twins) dxfs.push_back(corpus + "/dxf/" + twin + ".dxf");
  const std::string listing = scratch_name("ltypes.txt");
  // The third argument names the file that takes the script's output, which is read back below.
  ASSERT_EQ(run_python(kListScript, dxfs, listing), 0) << python_errors();

  // name -> (total, dashes) per DXF file.
  std::map<std::string, std::map<std::string, std::vector<double>>> want;
  std::ifstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string file, name;
    // Splitting at white space needs paths and names without spaces. The path is the one passed to
    // the script, so it serves as the key again below.
    words >> file >> name;
    std::vector<double> values;
    double v;
    while (words >> v) values.push_back(v);
    want[file][name] = values;
  }

  int compared = 0;
  for (size_t t = 0; t < std::size(twins); ++t) {
    for (const std::string& path : {corpus + "/dwg/" + twins[t] + ".dwg", dxfs[t]}) {
      SCOPED_TRACE(path);
      const int d = CE_Open(path.c_str(), CE_OPEN_READ);
      ASSERT_NE(d, 0);
      const auto& names = want[dxfs[t]];
      for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LTYPE); ++i) {
        std::string name = entry(d, CE_TABLE_LTYPE, i).u.ltype.name;
        // The listing has names in upper case. toupper() takes no negative char values, hence the
        // cast to unsigned char.
        for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        SCOPED_TRACE(name);
        const auto found = names.find(name);
        ASSERT_NE(found, names.end());
        const std::vector<double>& w = found->second;
        const Pattern p = pattern_of(d, i);
        ASSERT_EQ(p.result, 1);
        EXPECT_EQ(p.head.known, 1);
        // The first value is the total, so n dashes make n + 1 values. The script prints 0.0 when
        // there is no total, which keeps the dashes in their places.
        ASSERT_EQ(p.elements.size(), w.size() - 1);
        // The total is compared just for patterns with elements; a continuous line's is left open.
        if (!p.elements.empty()) {
          EXPECT_NEAR(p.head.length, w[0], 1e-9);
        }
        for (size_t k = 0; k < p.elements.size(); ++k)
          EXPECT_NEAR(p.elements[k].length, w[k + 1], 1e-9);
        compared += p.elements.empty() ? 0 : 1;
      }
      CE_Close(d);
    }
  }
  // Continuous lines don't count, so at least ten patterns with dashes must have been compared.
  EXPECT_GE(compared, 10);
}

TEST_F(DxfTest, LinetypePatternsOfR12Drawings) {
  dwg12test::Drawing drawing;
  // The fields are name, alignment, total and dashes; LIAR adds a dash count of 200 over its
  // twelve real ones.
  drawing.linetypes = {{"CONTINUOUS", 'A', 0, {}},
                       {"DASHDOT", 'A', 1.0, {0.5, -0.25, 0.0, -0.25}},
                       {"LIAR", 0, 3.0, {1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1}, 200}};
  for (const char* version : {"AC1009", "AC1006"}) {
    SCOPED_TRACE(version);
    drawing.version = version;
    const int d = open(drawing.write(std::string("lt") + version + ".dwg"));
    ASSERT_NE(d, 0);
    ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_LTYPE), 3);
    Pattern p = pattern_of(d, 0);
    EXPECT_EQ(p.head.known, 1);
    EXPECT_EQ(p.head.count, 0);
    p = pattern_of(d, 1);
    ASSERT_EQ(p.elements.size(), 4u);
    EXPECT_EQ(p.head.alignment, 'A');
    EXPECT_DOUBLE_EQ(p.head.length, 1.0);
    EXPECT_DOUBLE_EQ(p.elements[1].length, -0.25);
    EXPECT_DOUBLE_EQ(p.elements[2].length, 0.0);
    // A dash count past the twelve a record holds reads twelve.
    p = pattern_of(d, 2);
    EXPECT_EQ(p.head.count, 12);
    EXPECT_EQ(p.head.alignment, 0);
    CE_Close(d);
    // The drawing is closed here in the loop, so the fixture must not keep its number.
    opened_ = 0;
  }
}

}  // namespace
