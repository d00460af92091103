// R12 drawings written by python3-ezdxf, in ASCII and binary form, read
// back with the values ezdxf was given.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "dxf_fixture.h"

using namespace dxftest;

namespace {

// Radians in one degree: ezdxf is given degrees, the reader returns radians.
constexpr double kDegree = 0.0174532925199433;
// Must equal the 150 in the script's range().
constexpr int kLayers = 150;

// Called with the output path and the form, "asc" or "bin". Line i starts at x = i and lies on
// layer "L" + i, so the test can tell from a line alone which layer and colour it must have. The
// other values are chosen to be told apart on reading back.
const char* const kScript = R"PY(
import sys
import ezdxf

out, form = sys.argv[1], sys.argv[2]
doc = ezdxf.new("R12")
msp = doc.modelspace()
for i in range(150):
    doc.layers.new("L%d" % i, dxfattribs={"color": i % 250 + 1})
    msp.add_line((i, 0, 0), (i, 1, 0), dxfattribs={"layer": "L%d" % i})
doc.linetypes.new("DASHED2", dxfattribs={"description": "Dashed __ __",
                                          "pattern": [0.6, 0.5, -0.1]})
doc.styles.new("MYSTYLE", dxfattribs={"font": "romans.shx", "width": 0.8, "oblique": 15})
block = doc.blocks.new(name="BLK", base_point=(1, 2))
block.add_line((0, 0), (1, 1))
block.add_attdef("TAG1", (0, 0), "def", dxfattribs={"prompt": "Enter", "height": 0.5})
ref = msp.add_blockref("BLK", (10, 20), dxfattribs={"xscale": 2, "rotation": 30, "layer": "L5"})
ref.add_attrib("TAG1", "VAL1", (10, 20))
msp.add_polyline2d([(0, 0), (3, 0), (3, 4)], dxfattribs={"layer": "L7", "color": 3})
psp = doc.layout()
psp.add_viewport(center=(5, 5), size=(10, 8), view_center_point=(20, 30), view_height=40)
doc.saveas(out, fmt=form)
)PY";

class DxfEzdxfTest : public DxfTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // Returns 0 when ezdxf is missing, so the caller can skip, and -1 when the script fails, so it
  // can report the Python errors; otherwise what open() gives. The form is part of the file name,
  // which keeps the two runs apart.
  int generate() {
    if (!have_ezdxf()) return 0;
    const std::string path = scratch_name(std::string(GetParam()) + ".dxf");
    if (run_python(kScript, {path, GetParam()}) != 0) return -1;
    return open(path);
  }
};

// The index of the layer in the table, or -1 if no name matches exactly, capitals included.
int layer_named(int d, const std::string& name) {
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LAYER); ++i)
    if (name == entry(d, CE_TABLE_LAYER, i).u.layer.name) return i;
  return -1;
}

TEST_P(DxfEzdxfTest, ReadsBackWhatWasWritten) {
  const int d = generate();
  if (d == 0) GTEST_SKIP() << "python3-ezdxf is not installed";
  ASSERT_GT(d, 0) << "ezdxf could not write the drawing: " << python_errors();

  // Every line lies on its own layer, beyond the first 99 as well.
  const auto all = walk(d);
  // Copies sorted by type, in stream order within each; a type that never came up gives an empty
  // list, which the size checks then catch.
  std::map<int, std::vector<CE_Entity>> by_type;
  for (const CE_Entity& e : all) by_type[e.type].push_back(e);
  // The line inside block BLK must not be among them: the main stream gives the INSERT, not the
  // contents of its block.
  ASSERT_EQ(by_type[CE_ENT_LINE].size(), static_cast<size_t>(kLayers));
  for (const CE_Entity& line : by_type[CE_ENT_LINE]) {
    // The start's x is the number the script gave the line.
    const int i = static_cast<int>(line.u.line.from.x);
    // The layer is used as a table index next, so a negative one has to stop the test here.
    ASSERT_GE(line.layer, 0);
    const CE_TableEntry layer = entry(d, CE_TABLE_LAYER, line.layer);
    EXPECT_EQ(std::string(layer.u.layer.name), "L" + std::to_string(i));
    EXPECT_EQ(layer.u.layer.color, i % 250 + 1);
    EXPECT_EQ(line.u.line.to.y, 1);
  }

  CE_TableEntry e;
  ASSERT_TRUE(CE_GetTableEntryByName(d, CE_TABLE_LTYPE, "DASHED2", &e));
  EXPECT_STREQ(e.u.ltype.description, "Dashed __ __");
  ASSERT_TRUE(CE_GetTableEntryByName(d, CE_TABLE_STYLE, "MYSTYLE", &e));
  EXPECT_STREQ(e.u.style.font, "romans.shx");
  EXPECT_DOUBLE_EQ(e.u.style.width_factor, 0.8);
  EXPECT_NEAR(e.u.style.oblique_angle, 15 * kDegree, 1e-12);

  // The INSERT with its attribute.
  ASSERT_EQ(by_type[CE_ENT_INSERT].size(), 1u);
  const CE_Entity insert = by_type[CE_ENT_INSERT][0];
  ASSERT_TRUE(CE_GetTableEntryByName(d, CE_TABLE_BLOCK, "BLK", &e));
  // The INSERT holds its block as a table index, which is resolved to the name.
  EXPECT_STREQ(entry(d, CE_TABLE_BLOCK, insert.u.insert.block).u.block.name, "BLK");
  EXPECT_EQ(insert.layer, layer_named(d, "L5"));
  EXPECT_EQ(insert.u.insert.insertion.x, 10);
  EXPECT_EQ(insert.u.insert.scale_x, 2);
  EXPECT_NEAR(insert.angle, 30 * kDegree, 1e-12);
  // Attributes are asked for by the position of their INSERT, which the walk recorded.
  ASSERT_EQ(CE_GetNumAttribsByPosition(d, insert.position), 1);
  CE_Entity attrib;
  ASSERT_TRUE(CE_GetAttribByPosition(d, insert.position, 0, &attrib));
  EXPECT_STREQ(attrib.u.attrib.tag, "TAG1");
  EXPECT_STREQ(attrib.u.attrib.value.text, "VAL1");
  EXPECT_STREQ(attrib.u.attrib.Set, "BLK");

  // The block definition, read without disturbing the main stream.
  int32_t position = 0;
  // Parks the main stream at a known entity, so that any shift caused by reading the block would
  // show.
  ASSERT_TRUE(CE_SetEntityPosition(d, all[3].position));
  ASSERT_TRUE(CE_FindBlockByName(d, "BLK"));
  std::vector<CE_Entity> block;
  CE_Entity b;
  // The limit of ten ends the loop even if ENDBLK never comes; the count of four below would then
  // fail.
  while (block.size() < 10 && CE_GetNextEntity(d, &b)) {
    block.push_back(b);
    if (b.type == CE_ENT_ENDBLK) break;
  }
  ASSERT_EQ(block.size(), 4u);
  EXPECT_EQ(block[0].type, CE_ENT_BLOCK);
  EXPECT_EQ(block[0].u.block.base.x, 1);
  EXPECT_EQ(block[0].u.block.base.y, 2);
  EXPECT_EQ(block[1].type, CE_ENT_LINE);
  ASSERT_EQ(block[2].type, CE_ENT_ATTDEF);
  EXPECT_STREQ(block[2].u.attdef.tag, "TAG1");
  EXPECT_STREQ(block[2].u.attdef.prompt, "Enter");
  EXPECT_STREQ(block[2].u.attdef.value.text, "def");
  EXPECT_EQ(block[2].u.attdef.height, 0.5);
  EXPECT_EQ(block[3].type, CE_ENT_ENDBLK);
  // With ENDBLK read, the position is that of the main stream again, and the next read gives the
  // entity it was parked at.
  ASSERT_TRUE(CE_GetEntityPosition(d, &position));
  EXPECT_EQ(position, all[3].position);
  ASSERT_TRUE(CE_GetNextEntity(d, &b));
  EXPECT_EQ(b.position, all[3].position);

  // The POLYLINE, its vertices and its SEQEND, which takes its colour over.
  ASSERT_EQ(by_type[CE_ENT_POLYLINE].size(), 1u);
  EXPECT_EQ(by_type[CE_ENT_POLYLINE][0].layer, layer_named(d, "L7"));
  const auto& vertices = by_type[CE_ENT_VERTEX];
  ASSERT_EQ(vertices.size(), 3u);
  EXPECT_EQ(vertices[1].u.vertex.point.x, 3);
  EXPECT_EQ(vertices[2].u.vertex.point.y, 4);
  bool polyline_seqend = false;
  // Looks for the SEQEND right after a VERTEX, as one that closes an INSERT's attributes would not
  // carry the polyline's colour. The bound is written i + 1 because size() - 1 would wrap on an
  // empty list.
  for (size_t i = 0; i + 1 < all.size(); ++i)
    if (all[i].type == CE_ENT_VERTEX && all[i + 1].type == CE_ENT_SEQEND) {
      polyline_seqend = true;
      EXPECT_EQ(all[i + 1].color, 3);
    }
  // Without this, a stream with no such pair would pass unnoticed.
  EXPECT_TRUE(polyline_seqend);

  // The paper-space VIEWPORT with the view of its extended data.
  const auto& viewports = by_type[CE_ENT_VIEWPORT];
  ASSERT_FALSE(viewports.empty());
  // The last one is taken, as the layout may hold others ahead of the one the script adds.
  const CE_Entity& viewport = viewports.back();
  EXPECT_EQ(viewport.paper_space, 1);
  // Corners come from centre and size: 5 - 10 / 2 = 0 on the left and 5 + 8 / 2 = 9 at the top.
  EXPECT_EQ(viewport.u.viewport.lower_left.x, 0);
  EXPECT_EQ(viewport.u.viewport.upper_right.y, 9);
  EXPECT_NEAR(viewport.u.viewport.extents[1], 10, 1e-9);  // view centre 30 - height 40 / 2
  // The upper edge of the view, 30 + 40 / 2.
  EXPECT_NEAR(viewport.u.viewport.extents[4], 50, 1e-9);
}

// The strings go to ezdxf as its fmt argument, so they must be names it knows.
INSTANTIATE_TEST_SUITE_P(Forms, DxfEzdxfTest, ::testing::Values("asc", "bin"));

// A drawing saved with a UTF-8 byte-order mark ahead of its first group
// (ezdxf does so with the "utf-8-sig" encoding) is a DXF drawing like any
// other, its text UTF-8 whatever the code page its header names.
TEST_F(DxfTest, AByteOrderMarkBeforeTheFirstGroupIsPassedOver) {
  if (!have_ezdxf()) GTEST_SKIP() << "python3-ezdxf is not installed";
  const std::string path = scratch_name("marked.dxf");
  // Writes one file per version, the version added to the path after a dot; the loop below builds
  // the same names.
  const char* script = R"PY(
import sys
import ezdxf
for version in ("R12", "R2000"):
    doc = ezdxf.new(version)
    doc.layers.new("Grüße")
    doc.modelspace().add_line((1, 2), (3, 4), dxfattribs={"layer": "Grüße"})
    doc.saveas(sys.argv[1] + "." + version, encoding="utf-8-sig")
)PY";
  ASSERT_EQ(run_python(script, {path}), 0) << python_errors();
  for (const char* version : {"R12", "R2000"}) {
    const std::string file = path + "." + version;
    FILE* f = std::fopen(file.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    unsigned char mark[3] = {};
    EXPECT_EQ(std::fread(mark, 1, 3, f), 3u);
    std::fclose(f);
    // Checked first, since a file without the mark would read back well and prove nothing.
    ASSERT_EQ(std::memcmp(mark, "\xEF\xBB\xBF", 3), 0) << version << ": the fixture has its mark";
    // Only the low 16 bits tell the kind of file.
    EXPECT_EQ(CE_Identify(file.c_str()) & 0xFFFF, CE_IDENTIFY_DXF) << version;
    const int d = open(file);
    ASSERT_GT(d, 0) << version;
    std::vector<CE_Entity> lines;
    for (const CE_Entity& e : walk(d))
      if (e.type == CE_ENT_LINE) lines.push_back(e);
    ASSERT_EQ(lines.size(), 1u) << version;
    EXPECT_EQ(lines[0].u.line.to.y, 4);
    // Compares UTF-8 bytes, seven for these five letters, so text converted through another code
    // page would differ.
    EXPECT_EQ(std::string(entry(d, CE_TABLE_LAYER, lines[0].layer).u.layer.name), "Grüße") << version;
  }
}

}  // namespace
