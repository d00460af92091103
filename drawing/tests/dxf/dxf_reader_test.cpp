// The DXF reader through the CE_ functions: identification, header values,
// tables, entities, positions, blocks and attributes, on hand-made files.
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "dxf_fixture.h"
#include "shx/shx_files.h"

using namespace dxftest;

namespace {

// Radians in one degree. Group values hold angles in degrees and the CE_ functions return radians,
// so angle checks multiply by this and allow 1e-12 for the rounded constant.
constexpr double kDegree = 0.0174532925199433;

// Group 9 names a header variable and the groups after it hold its value, so the order of the two
// pairs matters.
Groups version_header(const std::string& version) { return {{9, "$ACADVER"}, {1, version}}; }

// A LINE from (1, 2) to (3, 4) on layer 0, without a handle. Other tests copy it and rely on its
// order: one inserts a handle behind the type, another overwrites the value at index 1, which must
// stay the layer group.
const Groups kOneLine = {{0, "LINE"}, {8, "0"}, {10, "1"}, {20, "2"}, {11, "3"}, {21, "4"}};

class DxfReaderTest : public DxfTest {};

TEST_F(DxfReaderTest, IdentifiesVersionsAndForms) {
  // The length is given because the text ends in a zero byte, which a string built from the
  // literal alone would lose: 18 letters and spaces, CR, LF, 0x1A and 0 make 22.
  const std::string binary_sentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
  const struct {
    const char* what;
    std::string content;
    int expected;
  } cases[] = {
      {"R12", drawing(version_header("AC1009"), {}, {}, kOneLine), 0x0C000002},
      {"R14 reads as R12", drawing(version_header("AC1014"), {}, {}, kOneLine), 0x0C000002},
      {"R13", drawing(version_header("AC1012"), {}, {}, kOneLine), 0x0D000002},
      {"R10", drawing(version_header("AC1006"), {}, {}, kOneLine), 0x0A000002},
      {"R9", drawing(version_header("AC1004"), {}, {}, kOneLine), 0x09000002},
      {"R2.6", drawing(version_header("AC1003"), {}, {}, kOneLine), 0x02060002},
      {"R2.10", drawing(version_header("AC2.10"), {}, {}, kOneLine), 0x02050002},
      {"R1.40", drawing(version_header("AC1.40"), {}, {}, kOneLine), 0x01000002},
      {"HEADER without version", drawing({{9, "$LTSCALE"}, {40, "2"}}, {}, {}, kOneLine),
       0x0A000002},
      {"no HEADER", drawing({}, {}, {}, kOneLine), 0x0A000002},
      {"comment first", ascii({{999, "made by hand"}}) + drawing({}, {}, {}, kOneLine), 0x0A000002},
      {"truncated binary", binary_sentinel + std::string("\x00SECT", 5), 0x0A000002},
      {"word first", "HELLO\nWORLD\n", 0},
      {"version value missing", ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"}}), 0},
      {"empty", "", 0},
  };
  // Each result that is not 0 has the same low half, 0x0002, while the high half changes with the
  // release. A file without a version still gives 0x0A000002, but a $ACADVER whose value is cut
  // off gives 0, just like text that is no DXF at all.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = write_file("identify.dxf", c.content);
    EXPECT_EQ(CE_Identify(path.c_str()), c.expected);
  }
}

TEST_F(DxfReaderTest, HeaderValuesAndActiveViewport) {
  // $EXTMAX gives its group 20 before its group 10, so the test also covers coordinates that come
  // in the other order. The codes 10, 20, 40 and 70 recur under several variables, so a value
  // belongs to the last group 9 before it.
  const Groups header = {{9, "$ACADVER"}, {1, "AC1009"}, {9, "$EXTMIN"}, {10, "-1"},
                         {20, "-2"},      {30, "0"},      {9, "$EXTMAX"}, {20, "20"},
                         {10, "10"},      {9, "$LTSCALE"}, {40, "2.5"},   {9, "$ATTMODE"},
                         {70, "2"},       {9, "$HANDLING"}, {70, "1"},    {9, "$HANDSEED"},
                         {5, "1A2B"},     {9, "$PLINEGEN"}, {70, "1"},    {9, "$VIEWCTR"},
                         {10, "7"},       {20, "8"},      {9, "$VIEWSIZE"}, {40, "33"}};
  // Groups 12 and 22 are the view centre, 16, 26 and 36 the view direction, 40 the view height and
  // 51 the twist in degrees. Centre and height differ from the header's 7, 8 and 33 so that the
  // checks can tell which source was used.
  const Groups vport = table("VPORT", {{{2, "*ACTIVE"},
                                        {12, "100"},
                                        {22, "200"},
                                        {16, "0"},
                                        {26, "-1"},
                                        {36, "1"},
                                        {40, "50"},
                                        {51, "90"}}});
  const int d = open(write_file("header.dxf", drawing(header, vport, {}, kOneLine)));
  ASSERT_GT(d, 0);
  // One call fills targets of different types, so the target must suit the variable asked for:
  // int32_t for ACADVER and ATTMODE, double for LTSCALE, a CE_Point for extents and centres, two
  // 32-bit words for HANDSEED.
  int32_t i = 0;
  double r = 0;
  CE_Point p;
  uint32_t seed[2];
  EXPECT_TRUE(CE_GetHeaderVar(d, "ACADVER", &i));
  EXPECT_EQ(i, 12);
  CE_GetHeaderVar(d, "EXTMIN", &p);
  EXPECT_EQ(p.x, -1);
  EXPECT_EQ(p.y, -2);
  CE_GetHeaderVar(d, "EXTMAX", &p);
  EXPECT_EQ(p.x, 10);
  EXPECT_EQ(p.y, 20);
  CE_GetHeaderVar(d, "LTSCALE", &r);
  EXPECT_EQ(r, 2.5);
  CE_GetHeaderVar(d, "ATTMODE", &i);
  EXPECT_EQ(i, 2);
  CE_GetHeaderVar(d, "HANDSEED", seed);
  // The seed is 64 bits wide and comes as two words, low word first: hexadecimal 1A2B fits in the
  // first and leaves the second 0.
  EXPECT_EQ(seed[0], 0x1A2Bu);
  EXPECT_EQ(seed[1], 0u);
  // PLINEGEN is an integer group 70 in the file but is returned as a double, so the type of the
  // target does not follow from the group code.
  CE_GetHeaderVar(d, "PLINEGEN", &r);
  EXPECT_EQ(r, 1.0);
  // The active viewport's view replaces $VIEWCTR and $VIEWSIZE.
  CE_GetHeaderVar(d, "VIEWCTR", &p);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 200);
  CE_GetHeaderVar(d, "VIEWSIZE", &r);
  EXPECT_EQ(r, 50);
  // The header has no twist or view point of its own here; both values can only come from the
  // *ACTIVE viewport, whose group 51 of 90 degrees is returned in radians.
  CE_GetHeaderVar(d, "VIEWTWIST", &r);
  EXPECT_NEAR(r, 90 * kDegree, 1e-12);
  CE_GetHeaderVar(d, "VPOINT", &p);
  EXPECT_EQ(p.y, -1);
  EXPECT_EQ(p.z, 1);
}

TEST_F(DxfReaderTest, HeaderDefaultsWithoutHeaderSection) {
  Groups line = kOneLine;
  // Works on the copy, since kOneLine is shared by many tests. The handle goes in directly behind
  // the type, as groups before the 0 group would not belong to the entity.
  line.insert(line.begin() + 1, {5, "2F"});
  const int d = open(write_file("noheader.dxf", drawing({}, {}, {}, line)));
  ASSERT_GT(d, 0);
  int32_t i = 0;
  double r = 0;
  CE_Point p;
  uint32_t seed[2];
  // Without a HEADER the variable reads 12, the same as for AC1009, although CE_Identify reports
  // 0x0A000002 for such a file. The two defaults are separate.
  CE_GetHeaderVar(d, "ACADVER", &i);
  EXPECT_EQ(i, 12);
  CE_GetHeaderVar(d, "DIMASZ", &r);
  EXPECT_EQ(r, 0.18);
  CE_GetHeaderVar(d, "EXTMAX", &p);
  EXPECT_EQ(p.x, 100);
  CE_GetHeaderVar(d, "VIEWCTR", &p);
  EXPECT_EQ(p.x, 50);
  // The first entity has a handle, so the drawing counts as handled.
  CE_GetHeaderVar(d, "HANDLING", &i);
  EXPECT_EQ(i, 1);
  // With no $HANDSEED to read, the low word has all its bits set instead of a value worked out
  // from the handle 2F in the file.
  CE_GetHeaderVar(d, "HANDSEED", seed);
  EXPECT_EQ(seed[0], 0xFFFFFFFFu);
  CE_Entity e;
  // The handle is passed as two words, low word first, in the same order as HANDSEED returns them.
  EXPECT_TRUE(CE_GetEntityByHandle(d, 0x2F, 0, &e));
  EXPECT_EQ(e.type, CE_ENT_LINE);
}

// A HEADER section that never ends gives no extents; the first groups of
// the entities give them instead, 2.5 times their range around its middle.
TEST_F(DxfReaderTest, UnfinishedHeaderTakesExtentsFromEntities) {
  // The HEADER lacks its ENDSEC: the next SECTION follows the version value directly. The only
  // point, (10, 20), must still give an area and not a box of size zero: x from 7.5 to 12.5 and y
  // from 15 to 25.
  const std::string content = ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"},
                                     {1, "AC1009"}, {0, "SECTION"}, {2, "ENTITIES"},
                                     {0, "POINT"}, {10, "10"}, {20, "20"}, {0, "ENDSEC"},
                                     {0, "EOF"}});
  const int d = open(write_file("unfinished.dxf", content));
  ASSERT_GT(d, 0);
  CE_Point p;
  double size = 0;
  CE_GetHeaderVar(d, "EXTMIN", &p);
  EXPECT_DOUBLE_EQ(p.x, 7.5);
  EXPECT_DOUBLE_EQ(p.y, 15);
  CE_GetHeaderVar(d, "EXTMAX", &p);
  EXPECT_DOUBLE_EQ(p.x, 12.5);
  EXPECT_DOUBLE_EQ(p.y, 25);
  // The view follows the extents found this way: 10 is the middle of 7.5 and 12.5.
  CE_GetHeaderVar(d, "VIEWCTR", &p);
  EXPECT_DOUBLE_EQ(p.x, 10);
  CE_GetHeaderVar(d, "VIEWSIZE", &size);
  EXPECT_DOUBLE_EQ(size, 5.5);
}

TEST_F(DxfReaderTest, BinaryDrawingsKeepTheExtentsOfTheirHeader) {
  // A text group in binary form: one byte for the code, the characters, then a zero byte that ends
  // them. A single byte is enough for the codes used here, none of which is above 20.
  auto group = [](int code, const std::string& value) {
    return std::string(1, static_cast<char>(code)) + value + std::string(1, '\0');
  };
  // A real number is stored as its eight raw bytes with no end mark, in the byte order of the
  // machine running the test. Binary DXF is little-endian, so this fits little-endian hosts.
  auto real = [](int code, double v) {
    return std::string(1, static_cast<char>(code)) + std::string(reinterpret_cast<char*>(&v), 8);
  };
  std::string content("AutoCAD Binary DXF\r\n\x1a\0", 22);
  content += group(0, "SECTION") + group(2, "HEADER") + group(9, "$ACADVER") + group(1, "AC1009") +
             group(9, "$EXTMIN") + real(10, 1) + real(20, 2) + group(9, "$EXTMAX") + real(10, 5) +
             real(20, 6);
  // The POINT has no coordinates on purpose. Extents worked out from the entities could not give
  // 1, 2, 5 and 6, so these values prove that the header was used.
  content += group(0, "ENDSEC") + group(0, "SECTION") + group(2, "ENTITIES") +
             group(0, "POINT") + group(8, "0") + group(0, "ENDSEC") + group(0, "EOF");
  const int d = open(write_file("binary.dxf", content));
  ASSERT_GT(d, 0);
  CE_Point p;
  // The result is asserted before the values are compared because p is used for both calls; a
  // failed second call could otherwise leave the first point in it.
  ASSERT_EQ(CE_GetHeaderVar(d, "EXTMIN", &p), 1);
  EXPECT_EQ(p.x, 1);
  EXPECT_EQ(p.y, 2);
  ASSERT_EQ(CE_GetHeaderVar(d, "EXTMAX", &p), 1);
  EXPECT_EQ(p.x, 5);
  EXPECT_EQ(p.y, 6);
  const auto entities = walk(d);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].type, CE_ENT_POINT);
}

TEST_F(DxfReaderTest, TableEntriesAndTheirSpecialCases) {
  // Longer than the 32 characters a view name keeps, so the check below sees where the name is
  // cut.
  const std::string long_name(40, 'V');
  // BYBLOCK and BYLAYER are left out of the linetype table, so CONTINUOUS, third in the file,
  // becomes entry 0. Linetype numbers elsewhere count from this shortened list.
  Groups tables = table("LTYPE", {{{2, "BYBLOCK"}},
                                  {{2, "BYLAYER"}},
                                  {{2, "CONTINUOUS"}, {3, "Solid line"}, {70, "0"}}});
  // A negative group 62 marks a layer as off. The second layer has no linetype and the third names
  // one that is not in the table; the reader must tell these two cases apart.
  const Groups layers = table("LAYER", {{{2, "0"}, {62, "7"}, {6, "CONTINUOUS"}},
                                        {{2, "OFF"}, {62, "-5"}, {70, "4"}},
                                        {{2, "NOLT"}, {62, "3"}, {6, "MISSING"}}});
  // The third entry differs from the first in letter case only and still counts as active.
  const Groups vports = table("VPORT", {{{2, "*ACTIVE"}, {12, "1"}},
                                        {{2, "OTHER"}, {12, "2"}},
                                        {{2, "*Active"}, {12, "3"}}});
  const Groups views = table("VIEW", {{{2, long_name}, {10, "5"}, {20, "6"}, {40, "4"}, {41, "8"}}});
  const Groups ucs = table("UCS", {{{2, "U1"}, {10, "1"}, {20, "2"}, {30, "3"}, {11, "0"},
                                    {21, "1"}, {31, "0"}, {12, "-1"}, {22, "0"}, {32, "0"}}});
  const Groups styles = table("STYLE", {{{2, "S1"}, {3, "txt"}, {40, "2"}, {41, "0.75"},
                                         {50, "15"}, {70, "0"}}});
  // All tables go into one list with LTYPE in front, so the linetypes come before the layers that
  // refer to them by name.
  tables.insert(tables.end(), layers.begin(), layers.end());
  tables.insert(tables.end(), vports.begin(), vports.end());
  tables.insert(tables.end(), views.begin(), views.end());
  tables.insert(tables.end(), ucs.begin(), ucs.end());
  tables.insert(tables.end(), styles.begin(), styles.end());
  // The model space and paper space blocks do not become entries, whatever the case of their
  // letters. *PAPER_SPACE0 stays, which shows that the whole name is compared and not just its
  // beginning.
  const Groups blocks = {{0, "BLOCK"}, {2, "*MODEL_SPACE"}, {70, "0"}, {0, "ENDBLK"},
                         {0, "BLOCK"}, {2, "*paper_space"}, {70, "0"}, {0, "ENDBLK"},
                         {0, "BLOCK"}, {2, "*PAPER_SPACE0"}, {70, "2"}, {0, "ENDBLK"}};
  // The style's font lies next to the drawing, not in the working folder.
  const std::string folder = scratch_name("fonts");
  mkdir(folder.c_str(), 0755);
  const std::string path = folder + "/tables.dxf";
  // The stream is a temporary, so it is closed, and its contents written out, at the end of this
  // statement. The file is therefore complete before open() reads it.
  std::ofstream(path) << drawing(version_header("AC1009"), tables, blocks, kOneLine);
  // Only the signature line is written: the test checks that the font file is found and says
  // nothing of its shapes.
  std::ofstream(folder + "/txt.shx") << "AutoCAD-86 shapes 1.0\r\n\x1a";

  const int d = open(path);
  ASSERT_GT(d, 0);
  EXPECT_EQ(CE_GetNumTableEntries(d, CE_TABLE_LTYPE), 1);
  EXPECT_STREQ(entry(d, CE_TABLE_LTYPE, 0).u.ltype.name, "CONTINUOUS");
  EXPECT_STREQ(entry(d, CE_TABLE_LTYPE, 0).u.ltype.description, "Solid line");

  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_LAYER), 3);
  // The colour keeps its minus sign in the entry, so code that wants the colour itself must take
  // the absolute value. CE_IsLayerOn gives 0 for this layer.
  const CE_TableEntry off = entry(d, CE_TABLE_LAYER, 1);
  EXPECT_EQ(off.u.layer.color, -5);
  EXPECT_EQ(off.u.layer.flags, 4);
  EXPECT_EQ(CE_IsLayerOn(d, &off, 0), 0);
  // Linetype 0 is the index of CONTINUOUS, and a layer without group 6 gets it too. In a layer -1
  // means a name that was not found, whereas in an entity it means BYLAYER.
  EXPECT_EQ(entry(d, CE_TABLE_LAYER, 0).u.layer.linetype, 0);
  EXPECT_EQ(entry(d, CE_TABLE_LAYER, 1).u.layer.linetype, 0);   // no group 6
  EXPECT_EQ(entry(d, CE_TABLE_LAYER, 2).u.layer.linetype, -1);  // unknown linetype

  // Two *ACTIVE entries count two; the entries are the first two of the file.
  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_VPORT), 2);
  EXPECT_STREQ(entry(d, CE_TABLE_VPORT, 0).u.vport.name, "*ACTIVE");
  EXPECT_STREQ(entry(d, CE_TABLE_VPORT, 1).u.vport.name, "OTHER");

  const CE_TableEntry view = entry(d, CE_TABLE_VIEW, 0);
  EXPECT_EQ(std::string(view.u.view.name), long_name.substr(0, 32));
  EXPECT_EQ(view.u.view.window[0], 1);  // centre 5 - width 8 / 2
  EXPECT_EQ(view.u.view.window[4], 8);  // centre 6 + height 4 / 2
  // The layer that is off is hidden in every view and viewport.
  for (const CE_TableEntry& e : {view, entry(d, CE_TABLE_VPORT, 0)}) {
    // The entry is a union, so kind decides which member may be read. Both arrays hold one value
    // per layer, in the order of the layer table: on, off, on.
    const uint8_t* visible = e.kind == CE_TABLE_VIEW ? e.u.view.layer_visible : e.u.vport.layer_visible;
    ASSERT_NE(visible, nullptr);
    EXPECT_EQ(visible[0], 1);
    EXPECT_EQ(visible[1], 0);
    EXPECT_EQ(visible[2], 1);
  }

  const CE_TableEntry u = entry(d, CE_TABLE_UCS, 0);
  EXPECT_STREQ(u.u.ucs.name, "U1");
  EXPECT_EQ(u.u.ucs.origin.z, 3);
  EXPECT_EQ(u.u.ucs.x_axis.y, 1);
  EXPECT_EQ(u.u.ucs.y_axis.x, -1);

  const CE_TableEntry s = entry(d, CE_TABLE_STYLE, 0);
  EXPECT_STREQ(s.u.style.name, "S1");
  // realpath writes into this buffer without being told its size, so it must hold the longest path
  // the system allows, 4096 bytes on Linux. The reader's result must be the resolved path too,
  // with the .shx that the style's plain "txt" lacks.
  char expected_font[4096];
  ASSERT_NE(realpath((folder + "/txt.shx").c_str(), expected_font), nullptr);
  EXPECT_STREQ(s.u.style.font, expected_font);
  EXPECT_EQ(s.u.style.width_factor, 0.75);
  EXPECT_EQ(s.u.style.height, 2);
  EXPECT_NEAR(s.u.style.oblique_angle, 15 * kDegree, 1e-12);

  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_BLOCK), 1);
  EXPECT_STREQ(entry(d, CE_TABLE_BLOCK, 0).u.block.name, "*PAPER_SPACE0");
  EXPECT_EQ(entry(d, CE_TABLE_BLOCK, 0).u.block.flags, 2);
}

// A SHAPE names its shape; the shape-file styles give its number and style.
TEST_F(DxfReaderTest, ShapesFoundInShapeFileStyles) {
  const std::string folder = scratch_name("shapes");
  mkdir(folder.c_str(), 0755);
  // Written in binary mode so that the bytes of the font stay unchanged. STAR is the second shape,
  // so finding 131 shows that the name was searched for and not just the first shape taken.
  std::ofstream(folder + "/symbols.shx", std::ios::binary)
      << shxtest::shapes_font(9, {{130, "BOX", {0x90, 0}}, {131, "STAR", {0x94, 0}}});
  // Group 70 with the value 1 marks a style that loads a shape file. It stands second, so the
  // style number 1 expected below is its table index and cannot be mistaken for a default of 0.
  const Groups styles = table("STYLE", {{{2, "STANDARD"}, {3, "txt"}, {70, "0"}},
                                        {{2, ""}, {3, "symbols"}, {70, "1"}}});
  const Groups entities = {{0, "SHAPE"}, {2, "STAR"}, {10, "1"}, {40, "2"}, {41, "0.5"},
                           {0, "SHAPE"}, {2, "star"}};
  const std::string path = folder + "/shapes.dxf";
  std::ofstream(path) << drawing({}, styles, {}, entities);
  const int d = open(path);
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].type, CE_ENT_SHAPE);
  EXPECT_STREQ(e[0].u.shape.name, "STAR");
  EXPECT_EQ(e[0].u.shape.Index, 131);
  EXPECT_EQ(e[0].u.shape.style, 1);
  EXPECT_EQ(e[0].u.shape.height, 2);
  EXPECT_EQ(e[0].u.shape.width_factor, 0.5);
  // Shape names are compared in exact case.
  EXPECT_EQ(e[1].u.shape.Index, 0);
}

TEST_F(DxfReaderTest, StyleFontNotFoundKeepsItsName) {
  const Groups styles = table("STYLE", {{{2, "S"}, {3, "nosuchfont.fnt"}}});
  const int d = open(write_file("style.dxf", drawing({}, styles, {}, kOneLine)));
  ASSERT_GT(d, 0);
  // A font that cannot be found is no error: the drawing opens and the entry holds the name as the
  // file has it, without a folder.
  EXPECT_STREQ(entry(d, CE_TABLE_STYLE, 0).u.style.font, "nosuchfont.fnt");
}

// Tables of later releases carry handles, owners and class markers before
// their first entry; the entries are still read.
TEST_F(DxfReaderTest, TablesWithOwnerGroupsBeforeTheFirstEntry) {
  // Group 5 and group 330 occur both in the head of the table and in its first record. Only the 0
  // group with LAYER starts an entry, so the head's values must not end up in WALLS.
  const Groups tables = {{0, "TABLE"},  {2, "LAYER"},           {5, "2"},      {330, "0"},
                         {100, "AcDbSymbolTable"}, {70, "2"},   {0, "LAYER"},  {5, "10"},
                         {330, "2"},    {100, "AcDbSymbolTableRecord"}, {2, "WALLS"}, {62, "3"},
                         {0, "LAYER"},  {2, "DOORS"},           {62, "-4"},    {0, "ENDTAB"}};
  Groups line = kOneLine;
  // Index 1 is the layer group of kOneLine. DOORS is off because of its colour -4, yet the walk
  // still returns the LINE: entities on hidden layers are not filtered out.
  line[1].value = "DOORS";
  const int d = open(write_file("owners.dxf", drawing(version_header("AC1015"), tables, {}, line)));
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_LAYER), 2);
  EXPECT_STREQ(entry(d, CE_TABLE_LAYER, 0).u.layer.name, "WALLS");
  EXPECT_EQ(entry(d, CE_TABLE_LAYER, 0).u.layer.color, 3);
  EXPECT_STREQ(entry(d, CE_TABLE_LAYER, 1).u.layer.name, "DOORS");
  const auto entities = walk(d);
  ASSERT_EQ(entities.size(), 1u);
  EXPECT_EQ(entities[0].layer, 1);
}

// Tables of any size: every layer keeps its own entry and its entities
// their own layer.
TEST_F(DxfReaderTest, LayersBeyondNinetyNine) {
  std::vector<Groups> layers;
  Groups entities;
  for (int i = 0; i < 120; ++i) {
    // The colour stays between 1 and 250, so it is never 0 and never negative, which would turn
    // the layer off.
    layers.push_back({{2, "L" + std::to_string(i)}, {62, std::to_string(i % 250 + 1)}});
    entities.push_back({0, "POINT"});
    // The layer is named with a small l while the table has a capital L, so every one of the 120
    // lookups must ignore case.
    entities.push_back({8, "l" + std::to_string(i)});
    entities.push_back({10, std::to_string(i)});
  }
  const int d = open(write_file("layers.dxf", drawing({}, table("LAYER", layers), {}, entities)));
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_LAYER), 120);
  const auto points = walk(d);
  ASSERT_EQ(points.size(), 120u);
  for (const CE_Entity& p : points) {
    // The x coordinate carries the loop number, for example 57 for the point on layer l57, so each
    // point says itself which layer it must have.
    const int i = static_cast<int>(p.u.point.point.x);
    ASSERT_EQ(p.layer, i);
    EXPECT_EQ(entry(d, CE_TABLE_LAYER, p.layer).u.layer.name, "L" + std::to_string(i));
  }
}

TEST_F(DxfReaderTest, EntityFieldRules) {
  // The only linetype, so it has index 0. A POINT below names it in small letters and must still
  // find it.
  const Groups ltypes = table("LTYPE", {{{2, "DASHED"}}});
  // A comment where an entity would begin reads as an entity of its own.
  const Groups entities = {
      {999, "a comment"},
      {0, "LINE"}, {10, "1"}, {20, "1"}, {11, "2"}, {21, "2"}, {38, "5"},
      {0, "LINE"}, {30, "1"}, {38, "5"}, {11, "2"},
      {0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "1"}, {22, "1"},
      {0, "SOLID"}, {10, "0"}, {20, "0"}, {11, "4"}, {21, "5"},
      {0, "POINT"}, {62, "0"}, {6, "BYBLOCK"},
      {0, "POINT"}, {62, "256"}, {6, "BYLAYER"},
      {0, "POINT"}, {6, "dashed"}, {67, "1"}, {39, "2"},
      {0, "DIMENSION"}, {50, "30"}, {54, "45"}, {1, "<>"}, {70, "1"}, {14, "7"}, {36, "8"},
      {0, "LWPOLYLINE"}, {90, "2"}, {10, "0"}, {20, "0"}, {10, "1"}, {20, "1"},
      {0, "TEXT"}, {1, std::string(300, 'T')}, {40, "2"}, {50, "90"}, {72, "1"},
      {0, "ARC"}, {10, "1"}, {40, "3"}, {50, "90"}, {51, "180"}, {5000, "unknown code"}};
  const int d = open(write_file("fields.dxf", drawing({}, ltypes, {}, entities)));
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  // The checks below address the entities by their place in the list, with the comment as number 0
  // and the ARC as number 11. An entity added in between shifts all numbers behind it.
  ASSERT_EQ(e.size(), 12u);
  EXPECT_EQ(e[0].type, CE_ENT_NONE);
  // The elevation gives the z of points without their own z.
  EXPECT_EQ(e[1].u.line.from.z, 5);
  EXPECT_EQ(e[1].u.line.to.z, 5);
  // This LINE gives a z of 1 for its start, and its end then stays at 0 instead of taking the 5
  // from group 38.
  EXPECT_EQ(e[2].u.line.from.z, 1);
  EXPECT_EQ(e[2].u.line.to.z, 0);
  // Missing corners repeat the last one given.
  EXPECT_EQ(e[3].u.trace.corner[3].x, 1);
  EXPECT_EQ(e[3].u.trace.corner[3].y, 1);
  // Only two corners are given here, so the third and the fourth both become (4, 5).
  EXPECT_EQ(e[4].u.trace.corner[2].y, 5);
  EXPECT_EQ(e[4].u.trace.corner[3].x, 4);
  // Colour 0 in the file becomes -2 for BYBLOCK and 256 becomes -1 for BYLAYER. Linetypes use the
  // same two values, which leaves 0 and up free for table indexes.
  EXPECT_EQ(e[5].color, -2);
  EXPECT_EQ(e[5].linetype, -2);
  EXPECT_EQ(e[6].color, -1);
  EXPECT_EQ(e[6].linetype, -1);
  EXPECT_EQ(e[7].linetype, 0);
  EXPECT_EQ(e[7].paper_space, 1);
  EXPECT_EQ(e[7].thickness, 2);
  EXPECT_EQ(e[8].type, CE_ENT_DIMENSION);
  // The text rotation comes from group 54, not from the 30 degrees of group 50.
  EXPECT_NEAR(e[8].u.dimension.text_rotation, 45 * kDegree, 1e-12);
  EXPECT_STREQ(e[8].u.dimension.text, "<>");
  EXPECT_EQ(e[8].u.dimension.dim_type, 1);
  EXPECT_EQ(e[8].u.dimension.pDef2.x, 7);
  EXPECT_EQ(e[8].u.dimension.pDef4.z, 8);
  // An entity of a later release is passed over as kind 0, whole.
  EXPECT_EQ(e[9].type, CE_ENT_NONE);
  EXPECT_EQ(e[10].type, CE_ENT_TEXT);
  // Of the 300 characters 259 are kept. The rest is dropped without harm to the groups that
  // follow, as the height of 2 shows.
  EXPECT_EQ(std::strlen(e[10].u.text.text), 259u);
  EXPECT_EQ(e[10].u.text.height, 2);
  EXPECT_NEAR(e[10].angle, 90 * kDegree, 1e-12);
  EXPECT_EQ(e[10].u.text.horizontal, 1);
  // The ARC ends with a group code the reader does not know; the code is skipped and the entity
  // stays whole.
  EXPECT_EQ(e[11].type, CE_ENT_ARC);
  EXPECT_EQ(e[11].u.arc.radius_x, 3);
  EXPECT_NEAR(e[11].u.arc.end_angle, 3.14159265358979, 1e-12);
}

TEST_F(DxfReaderTest, SeqendTakesOverThePolylineValues) {
  // The SEQEND entities have no groups of their own, so whatever the first one reports must come
  // from the POLYLINE. The POINT after it shows that the sequence is closed by then, and the last
  // SEQEND gets the default colour.
  const Groups entities = {{0, "POLYLINE"}, {62, "3"},      {38, "2"},   {39, "1.5"},
                           {210, "0"},      {220, "0"},     {230, "-1"}, {66, "1"},
                           {70, "1"},       {0, "VERTEX"},  {10, "1"},   {20, "2"},
                           {42, "0.5"},     {0, "SEQEND"},  {0, "POINT"}, {0, "SEQEND"}};
  const int d = open(write_file("seqend.dxf", drawing({}, {}, {}, entities)));
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].u.polyline.flags, 1);
  EXPECT_EQ(e[1].type, CE_ENT_VERTEX);
  EXPECT_EQ(e[1].color, -1);  // vertices do not inherit
  EXPECT_EQ(e[1].u.vertex.bulge, 0.5);
  EXPECT_EQ(e[2].type, CE_ENT_SEQEND);
  EXPECT_EQ(e[2].color, 3);
  EXPECT_EQ(e[2].thickness, 1.5);
  EXPECT_EQ(e[2].extrusion.z, -1);
  // A SEQEND without an open POLYLINE takes nothing over.
  EXPECT_EQ(e[4].type, CE_ENT_SEQEND);
  EXPECT_EQ(e[4].color, -1);
}

TEST_F(DxfReaderTest, ViewportExtendedData) {
  const Groups layers = table("LAYER", {{{2, "0"}}, {{2, "HIDDEN"}}});
  // The extended data repeats the codes 1010 and 1040, so a value's meaning depends on its place:
  // the second point is the view direction, and the last three reals are height 40 and centre (20,
  // 30). The name under 1003 is a layer hidden in this viewport, matched without regard to case.
  const Groups viewport = {{0, "VIEWPORT"}, {10, "5"}, {20, "5"}, {40, "10"}, {41, "8"},
                           {68, "1"}, {69, "2"}, {1001, "ACAD"}, {1000, "MVIEW"},
                           {1002, "{"}, {1070, "16"}, {1010, "0"}, {1020, "0"}, {1030, "0"},
                           {1010, "0"}, {1020, "0"}, {1030, "1"}, {1040, "0"}, {1040, "40"},
                           {1040, "20"}, {1040, "30"}, {1003, "hidden"}, {1002, "}"}};
  Groups entities = viewport;
  // The same viewport without its view direction: the view stays unknown.
  Groups lacking = viewport;
  // Takes out groups 14 to 16, the second 1010, 1020 and 1030. The range counts from the start of
  // the list, so a group added to viewport before that place means changing these numbers.
  lacking.erase(lacking.begin() + 14, lacking.begin() + 17);
  entities.insert(entities.end(), lacking.begin(), lacking.end());
  entities.push_back({0, "POINT"});
  entities.push_back({10, "9"});
  const int d = open(write_file("viewport.dxf", drawing({}, layers, {}, entities)));
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  ASSERT_EQ(e.size(), 3u);
  const CE_EntViewport& v = e[0].u.viewport;
  EXPECT_EQ(e[0].type, CE_ENT_VIEWPORT);
  EXPECT_EQ(v.status, 1);
  EXPECT_EQ(v.id, 2);
  // Group 40 is the width and 41 the height around the centre (5, 5): 5 - 10 / 2 = 0 on the left
  // and 5 + 8 / 2 = 9 at the top.
  EXPECT_EQ(v.lower_left.x, 0);
  EXPECT_EQ(v.upper_right.y, 9);
  EXPECT_EQ(v.extents[0], 0);   // centre 20 - height 40 / 2
  EXPECT_EQ(v.extents[4], 50);  // centre 30 + 40 / 2
  EXPECT_EQ(e[0].extrusion.z, 1);
  ASSERT_EQ(v.layer_count, 2);
  EXPECT_EQ(v.layer_visible[0], 1);
  EXPECT_EQ(v.layer_visible[1], 0);

  EXPECT_EQ(e[1].type, CE_ENT_VIEWPORT);
  // The top edge stays 0 here, not 50: with a value lacking, the later reals are not taken for the
  // view.
  EXPECT_EQ(e[1].u.viewport.extents[4], 0);
  // The entity after it is read whole.
  EXPECT_EQ(e[2].type, CE_ENT_POINT);
  EXPECT_EQ(e[2].u.point.point.x, 9);
}

// A drawing with a block of two entities and an INSERT with attributes.
std::string block_drawing() {
  const Groups blocks = {{0, "BLOCK"},  {8, "0"},      {2, "B1"},      {70, "2"},
                         {10, "1"},     {20, "1"},     {0, "LINE"},    {10, "0"},
                         {11, "1"},     {0, "ATTDEF"}, {2, "TAG"},     {3, "Prompt"},
                         {1, "default"}, {40, "1"},    {0, "ENDBLK"},  {0, "BLOCK"},
                         {2, "B2"},     {70, "0"},     {0, "CIRCLE"},  {40, "2"},
                         {0, "ENDBLK"}};
  const Groups entities = {{0, "POINT"},  {5, "A1"},    {0, "INSERT"},  {5, "A2"},
                           {2, "B1"},     {66, "1"},    {10, "3"},      {0, "ATTRIB"},
                           {5, "A3"},     {2, "TAG"},   {1, "first"},   {0, "ATTRIB"},
                           {2, "TAG2"},   {1, "second"}, {0, "SEQEND"}, {0, "INSERT"},
                           {2, "B2"},     {66, "1"},    {0, "ATTRIB"},  {1, "cut"},
                           {0, "LINE"}};
  return drawing({{9, "$HANDLING"}, {70, "1"}}, {}, blocks, entities);
}

TEST_F(DxfReaderTest, PositionsReadTheSameEntityAgain) {
  const int d = open(write_file("positions.dxf", block_drawing()));
  ASSERT_GT(d, 0);
  int32_t first = 0, next = 0;
  ASSERT_TRUE(CE_GetFirstEntityPosition(d, &first));
  CE_Entity a, b, again;
  ASSERT_TRUE(CE_GetNextEntity(d, &a));
  EXPECT_EQ(a.position, first);
  // Asked between two reads, the position is that of the entity the next read will return, so it
  // can be stored and used later to fetch the INSERT again.
  ASSERT_TRUE(CE_GetEntityPosition(d, &next));
  ASSERT_TRUE(CE_GetNextEntity(d, &b));
  EXPECT_EQ(b.position, next);
  ASSERT_TRUE(CE_GetEntityByPosition(d, next, &again));
  EXPECT_EQ(again.type, CE_ENT_INSERT);
  EXPECT_EQ(again.handle[0], 0xA2u);
  ASSERT_TRUE(CE_SetEntityPosition(d, first));
  ASSERT_TRUE(CE_GetNextEntity(d, &again));
  EXPECT_EQ(again.handle[0], 0xA1u);
}

TEST_F(DxfReaderTest, BlockReadingLeavesTheMainStreamAlone) {
  const int d = open(write_file("blocks.dxf", block_drawing()));
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_BLOCK), 2);
  int32_t position = 0;
  CE_Entity e;
  ASSERT_TRUE(CE_GetFirstEntityPosition(d, &position));
  ASSERT_TRUE(CE_GetNextEntity(d, &e));  // the POINT

  // Finding a block redirects CE_GetNextEntity: the next reads return the block from its BLOCK to
  // its ENDBLK, and after that the main stream goes on where it was, at the INSERT behind the
  // POINT.
  ASSERT_TRUE(CE_FindBlockByIndex(d, 0));
  std::vector<int> types;
  // The limit of ten entities ends the loop if no ENDBLK ever comes; the list comparison after it
  // then fails instead of the test running on.
  do {
    ASSERT_TRUE(CE_GetNextEntity(d, &e));
    types.push_back(e.type);
    if (e.type == CE_ENT_BLOCK) {
      EXPECT_STREQ(e.u.block.name, "B1");
      EXPECT_EQ(e.u.block.flags, 2);
      EXPECT_EQ(e.u.block.base.x, 1);
    }
    if (e.type == CE_ENT_ATTDEF) {
      EXPECT_STREQ(e.u.attdef.prompt, "Prompt");
    }
  } while (e.type != CE_ENT_ENDBLK && types.size() < 10);
  EXPECT_EQ(types, (std::vector<int>{CE_ENT_BLOCK, CE_ENT_LINE, CE_ENT_ATTDEF, CE_ENT_ENDBLK}));
  ASSERT_TRUE(CE_GetNextEntity(d, &e));
  EXPECT_EQ(e.type, CE_ENT_INSERT);
  EXPECT_EQ(e.handle[0], 0xA2u);

  ASSERT_TRUE(CE_FindBlockByName(d, "B2"));
  ASSERT_TRUE(CE_GetNextEntity(d, &e));
  EXPECT_STREQ(e.u.block.name, "B2");
  // Block names are compared in exact case, unlike layer and linetype names. Index 2 fails because
  // the two blocks are numbered 0 and 1.
  EXPECT_FALSE(CE_FindBlockByName(d, "b2"));
  EXPECT_FALSE(CE_FindBlockByIndex(d, 2));
}

TEST_F(DxfReaderTest, AttributesOfInserts) {
  const int d = open(write_file("attribs.dxf", block_drawing()));
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  ASSERT_EQ(e.size(), 8u);
  const int32_t insert = e[1].position;
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, insert), 2);
  EXPECT_EQ(CE_GetNumAttribsByHandle(d, 0xA2, 0), 2);
  CE_Entity a;
  ASSERT_TRUE(CE_GetAttribByPosition(d, insert, 1, &a));
  EXPECT_STREQ(a.u.attrib.tag, "TAG2");
  EXPECT_STREQ(a.u.attrib.value.text, "second");
  // The attribute also carries the name of the block its INSERT refers to, which is not among the
  // ATTRIB's own groups.
  EXPECT_STREQ(a.u.attrib.Set, "B1");
  EXPECT_FALSE(CE_GetAttribByPosition(d, insert, 2, &a));
  // The arguments after the drawing are the two handle words, low word first, and then the
  // attribute's index from 0.
  ASSERT_TRUE(CE_GetAttribByHandle(d, 0xA2, 0, 0, &a));
  EXPECT_STREQ(a.u.attrib.value.text, "first");
  // The owner is found from the second ATTRIB, so the search must go back past the first one to
  // reach the INSERT.
  EXPECT_EQ(CE_GetAttribOwnerPosition(d, &e[3]), insert);
  // A sequence cut off before its SEQEND has no attributes.
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, e[5].position), 0);
  // Not an INSERT.
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, e[0].position), 0);
  // The counts leave the stream where it was.
  int32_t position = 0;
  // The stream is put on the first ATTRIB, a place where neither the start nor the INSERT lies, so
  // a count that moved it would show in the position read afterwards.
  ASSERT_TRUE(CE_SetEntityPosition(d, e[2].position));
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, insert), 2);
  ASSERT_TRUE(CE_GetEntityPosition(d, &position));
  EXPECT_EQ(position, e[2].position);
}

TEST_F(DxfReaderTest, BrokenGroupEndsTheWalkCleanly) {
  // The text is cut at its last POINT and given a new ending. The search needs the group code
  // written as two spaces and a 0; if it found nothing, substr would keep the whole drawing and
  // the broken lines would land behind its EOF.
  const std::string content =
      drawing({}, {}, {}, {{0, "POINT"}, {10, "1"}, {0, "POINT"}}) ;
  // Put a line that is no group code in the middle of the second POINT.
  const std::string broken = content.substr(0, content.rfind("  0\nPOINT")) +
                             "  0\nPOINT\nXX\n1\n  0\nENDSEC\n  0\nEOF\n";
  const int d = open(write_file("broken.dxf", broken));
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  // The second POINT is not returned even in part: an entity whose groups cannot be read ends the
  // walk before it is handed out.
  ASSERT_EQ(e.size(), 1u);
  EXPECT_EQ(e[0].u.point.point.x, 1);
}

}  // namespace

// An external reference's block gives the file it names (group 1); other
// blocks name none, whatever their group 1 says.
TEST_F(DxfReaderTest, ExternalReferenceBlocksGiveTheirFile) {
  // The value 4 in group 70 is a bit that marks an external reference. Flags 20 are 16 + 4, so the
  // bit must be tested by itself and not by comparing the whole number.
  const Groups blocks = {{0, "BLOCK"}, {2, "SITE"},  {70, "4"},  {1, "refs/site.dwg"}, {0, "ENDBLK"},
                         {0, "BLOCK"}, {2, "OVER"},  {70, "20"}, {1, "C:\\plans\\over.dxf"}, {0, "ENDBLK"},
                         {0, "BLOCK"}, {2, "PLAIN"}, {70, "0"},  {1, "not-a-reference"}, {0, "ENDBLK"}};
  const int d = open(write_file("xrefs.dxf", drawing({}, {}, blocks, {{0, "LINE"}})));
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_BLOCK), 3);
  // The paths are expected exactly as the file has them, relative or with backslashes, and not
  // resolved against the drawing's folder. PLAIN lacks the bit, so its group 1 must not show up.
  const struct {
    const char* name;
    int flags;
    const char* path;
  } expected[] = {{"SITE", 4, "refs/site.dwg"}, {"OVER", 20, "C:\\plans\\over.dxf"}, {"PLAIN", 0, ""}};
  for (int i = 0; i < 3; ++i) {
    const CE_TableEntry e = entry(d, CE_TABLE_BLOCK, i);
    EXPECT_STREQ(e.u.block.name, expected[i].name);
    EXPECT_EQ(e.u.block.flags, expected[i].flags) << expected[i].name;
    EXPECT_STREQ(e.u.block.xref_path, expected[i].path) << expected[i].name;
  }
}
