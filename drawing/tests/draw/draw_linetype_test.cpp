// Linetype dash patterns through CE_GetLinetypePattern: a DXF written by
// python3-ezdxf with plain and complex linetypes, hand-made R12 groups, and
// the corpus drawings against ezdxf's reading of their DXF twins.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../dxf/dxf_fixture.h"
#include "dwgacc_draw.h"

using namespace dxftest;

namespace {

struct Pattern {
  int result = 0;
  CE_LinetypePattern head{};
  std::vector<CE_LinetypeElement> elements;
};

Pattern pattern_of(int d, int index) {
  Pattern p;
  p.result = CE_GetLinetypePattern(d, index, &p.head, nullptr, 0);
  p.elements.resize(static_cast<size_t>(p.head.count));
  if (p.result) CE_GetLinetypePattern(d, index, &p.head, p.elements.data(), p.head.count);
  return p;
}

int ltype_named(int d, const std::string& name) {
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LTYPE); ++i)
    if (name == entry(d, CE_TABLE_LTYPE, i).u.ltype.name) return i;
  return -1;
}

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

  const Pattern shape = pattern_of(d, ltype_named(d, "SHP"));
  ASSERT_EQ(shape.elements.size(), 4u);
  EXPECT_DOUBLE_EQ(shape.head.length, 1.45);
  EXPECT_EQ(shape.elements[1].kind, CE_LTYPE_SHAPE);
  EXPECT_EQ(shape.elements[1].shape, 132);
  EXPECT_DOUBLE_EQ(shape.elements[1].scale, 0.2);

  // A linetype index past the table, or a drawing that is not open.
  CE_LinetypePattern head;
  EXPECT_EQ(CE_GetLinetypePattern(d, CE_GetNumTableEntries(d, CE_TABLE_LTYPE), &head, nullptr, 0), 0);
  EXPECT_EQ(CE_GetLinetypePattern(d, -1, &head, nullptr, 0), 0);
  EXPECT_EQ(CE_GetLinetypePattern(d + 1, 0, &head, nullptr, 0), 0);
}

TEST_F(DxfTest, LinetypePatternsOfHandMadeGroups) {
  // R12 groups (no element types); a pattern of more elements than any
  // drawing may hold keeps the first ones; a length that is no number
  // reads as 0 and a missing total is the sum of the elements.
  Groups many = {{2, "MANY"}, {70, "0"}, {3, ""}, {72, "65"}, {73, "40"}, {40, "40"}};
  for (int i = 0; i < 40; ++i) many.push_back({49, i % 2 ? "-0.5" : "0.5"});
  const Groups tables = table(
      "LTYPE", {{{2, "CONTINUOUS"}, {70, "0"}, {3, "Solid"}, {72, "65"}, {73, "0"}, {40, "0"}},
                {{2, "DASHED"}, {70, "0"}, {3, "__ __"}, {72, "65"}, {73, "2"}, {49, "0.5"}, {49, "-0.25"}},
                {{2, "ODD"}, {70, "0"}, {3, ""}, {72, "0"}, {73, "2"}, {40, "nan"}, {49, "inf"}, {49, "-1"}},
                many});
  const int d = open(write_file("r12.dxf", drawing({}, tables, {}, {})));
  ASSERT_NE(d, 0);
  Pattern p = pattern_of(d, ltype_named(d, "DASHED"));
  ASSERT_EQ(p.elements.size(), 2u);
  EXPECT_DOUBLE_EQ(p.head.length, 0.75);
  EXPECT_DOUBLE_EQ(p.elements[1].length, -0.25);
  p = pattern_of(d, ltype_named(d, "ODD"));
  ASSERT_EQ(p.elements.size(), 2u);
  EXPECT_EQ(p.elements[0].length, 0);
  EXPECT_EQ(p.head.alignment, 0);
  EXPECT_DOUBLE_EQ(p.head.length, 1);
  p = pattern_of(d, ltype_named(d, "MANY"));
  EXPECT_EQ(p.head.count, CE_MAX_LINETYPE_ELEMENTS);
  EXPECT_DOUBLE_EQ(p.head.length, 40);
}

}  // namespace
