// Cells, shared cells, reference attachments and tags of DGN files.
#include <cmath>
#include <string>

#include "dgn_fixture.h"

namespace dgntest {
namespace {

// Builds DGN elements byte by byte, opens the drawing they make and compares the records read back
// with values worked out by hand. The builder functions put numbers and text at fixed offsets;
// open() turns a list of elements into a drawing and walk() returns its records, with one ahead of
// the elements, so element i is records[i + 1]. Identifiers tie tags to their owner and their set.
// element_offset() gives the expected file positions, so it must get the same options and list as
// open().
constexpr double kPi = 3.141592653589793;
// cell2d() stores a coefficient as its product with this, rounded: 1 becomes 214748 and reads back
// as about 0.9999983, which is why scales and twist are compared to 1e-5 and not exactly.
constexpr double kCellUnit = 214748.3646;  // a cell transformation value of 1

class DgnStructure : public DgnTest {};

// Radix-50 words of "ABC" and "DEF".
constexpr uint16_t kAbc = 1 * 1600 + 2 * 40 + 3;
// Three characters go into one 16-bit word in base 40, with A as 1: ABC is 1683 and DEF is 6606.
constexpr uint16_t kDef = 4 * 1600 + 5 * 40 + 6;

// The arguments are the 2 x 2 matrix row by row, so the x axis maps to (t0, t2) and the y axis to
// (t1, t3). The first pair gives the x scale and the twist; a negative determinant means a
// mirrored cell.
Element cell2d(double t0, double t1, double t2, double t3) {
  Element e(2, 1);
  // The word at 36 counts the 16-bit words after byte 38: 38 + 2 * 27 is the 92 bytes of the
  // element.
  e.u16(36, 27).u16(38, kAbc).u16(40, kDef);
  const double t[4] = {t0, t1, t2, t3};
  for (int i = 0; i < 4; ++i) e.long32(68 + 4 * i, static_cast<int32_t>(std::lround(t[i] * kCellUnit)));
  e.long32(84, 5000).long32(88, 6000).size_at_least(92);
  return e;
}

TEST_F(DgnStructure, CellTransformationsGiveScalesAndTwist) {
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  // A mirror shows as a negative y scale, with x kept positive. In the last case the x axis goes
  // to (cos 30, sin 30), which gives scale 1 and a twist of 30 degrees, and the determinant -c*c -
  // s*s = -1 gives the -1 for y.
  const struct {
    const char* name;
    Element cell;
    double x_scale, y_scale, twist;
  } cases[] = {
      {"turned and scaled", cell2d(2 * c, -s, 2 * s, c), 2, 1, kPi / 6},
      {"mirrored", cell2d(2, 0, 0, -3), 2, -3, 0},
      {"mirrored and turned", cell2d(c, s, s, -c), 1, -1, kPi / 6},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    const int dn = open(k.name, Options(), {k.cell});
    const std::vector<CE_Entity> records = walk(dn);
    ASSERT_EQ(records.size(), 2u);
    const CE_Entity& e = records[1];
    ASSERT_EQ(e.type, CE_ENT_INSERT);
    EXPECT_EQ(e.u.insert.block, 0);
    EXPECT_NEAR(e.u.insert.scale_x, k.x_scale, 1e-5);
    EXPECT_NEAR(e.u.insert.scale_y, k.y_scale, 1e-5);
    EXPECT_EQ(e.u.insert.scale_z, 1.0);
    EXPECT_NEAR(e.angle, k.twist, 1e-5);
    EXPECT_NEAR(e.u.insert.insertion.x, 5, 1e-12);
    EXPECT_NEAR(e.u.insert.insertion.y, 6, 1e-12);
    EXPECT_EQ(e.u.insert.columns, 1);
    EXPECT_EQ(e.u.insert.rows, 1);
    EXPECT_EQ(e.u.insert.external, 0);
    CE_TableEntry block;
    ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_BLOCK, 0, &block), 1);
    EXPECT_STREQ(block.u.block.name, "ABCDEF");
  }
}

TEST_F(DgnStructure, CellLibraryHeadersNameTheirCellsTheOtherWayRound) {
  Options library;
  library.cell_library = true;
  Element header(1, 1);
  // 0xFFFE is -2 as a signed 16-bit number. The word at 40 packs the colour in its high byte and
  // the line type in its low one: 12 * 256 + 2 = 3074.
  header.u16(28, 0xFFFE).u16(32, kAbc).u16(34, kDef).u16(36, 16).u16(40, (12 << 8) | 2);
  header.size_at_least(70);
  const std::vector<Element> elements = {header};
  const int dn = open("lib.cel", library, elements);
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 2u);
  const CE_Entity& e = records[1];
  ASSERT_EQ(e.type, CE_ENT_DGN_CELL_LIBRARY_HEADER);
  // The same two words in the same order give ABCDEF in a cell; here the second word comes first.
  EXPECT_STREQ(e.u.cell_library.szName, "DEFABC");
  EXPECT_EQ(e.u.cell_library.wType, -2);
  // The header's word count of 16 puts the end 2 * 16 + 38 = 70 bytes after its start.
  EXPECT_EQ(e.u.cell_library.dwEndPos,
            static_cast<uint32_t>(element_offset(library, elements, 0) + 2 * 16 + 38));
  EXPECT_EQ(e.color, 12);
  EXPECT_EQ(e.linetype, 2);
}

// A reference attachment with the file name, logical name and
// placement of the element layout.
Element reference(int type, int level, const std::string& file, const std::string& logical,
                  bool display_flag) {
  Element e(type, level);
  e.u16(36, static_cast<int>(file.size())).text(38, file);
  if (display_flag) e.u8(106, 2);
  e.long32(188, 1000).long32(192, 2000).long32(196, 0);
  const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  for (int i = 0; i < 9; ++i) e.real(200 + 8 * i, matrix[i]);
  e.real(272, 0.5);
  e.long32(280, 3000).long32(284, 4000).long32(288, 0);
  e.u16(292, static_cast<int>(logical.size())).text(294, logical);
  return e.size_at_least(506);
}

TEST_F(DgnStructure, ReferenceAttachmentsAreExternalInsertsOfOneBlockPerFile) {
  // At 400 bytes it ends before the 506 that reference() fills up to. It also stands behind the
  // third attachment, so that elements[3] has an offset to compare with that one's end position.
  Element short_one(5, 9);
  short_one.size_at_least(400);
  const std::vector<Element> elements = {reference(5, 9, "site.dgn", "SITE", true),
                                         reference(66, 5, "site.dgn", "AGAIN", false),
                                         reference(66, 5, "roof.dgn", "ROOF", false), short_one};
  const int dn = open("r.dgn", Options(), elements);
  ASSERT_GT(dn, 0);
  ASSERT_EQ(CE_GetNumTableEntries(dn, CE_TABLE_BLOCK), 2);
  CE_TableEntry site;
  ASSERT_EQ(CE_GetTableEntryByName(dn, CE_TABLE_BLOCK, "site.dgn", &site), 1);
  // The block has the flags of the first attachment to the file; the second one, without the
  // display byte, leaves them alone.
  EXPECT_EQ(site.u.block.flags, 0x44);
  EXPECT_EQ(CE_IsBlockExternal(dn, &site), 1);

  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 5u);
  const struct {
    const char* logical;
    int block, flags;
  } expected[] = {{"SITE", 0, 0x44}, {"AGAIN", 0, 4}, {"ROOF", 1, 4}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].logical);
    const CE_Entity& e = records[static_cast<size_t>(i + 1)];
    ASSERT_EQ(e.type, CE_ENT_INSERT);
    EXPECT_EQ(e.u.insert.external, 1);
    EXPECT_EQ(e.u.insert.block, expected[i].block);
    // These flags belong to the insert itself: AGAIN reads 4 although its block says 0x44.
    EXPECT_EQ(e.u.insert.block_flags, expected[i].flags);
    EXPECT_STREQ(e.u.insert.logical_name, expected[i].logical);
    EXPECT_STREQ(e.u.insert.reference_path, i == 2 ? "roof.dgn" : "site.dgn");
    EXPECT_DOUBLE_EQ(e.u.insert.origin.x, 1.0);
    EXPECT_DOUBLE_EQ(e.u.insert.insertion.y, 4.0);
    EXPECT_DOUBLE_EQ(e.u.insert.scale_y, 0.5);
    EXPECT_EQ(e.u.insert.end_position,
              element_offset(Options(), elements, static_cast<size_t>(i + 1)));
  }
  // Too short to hold an attachment: a deleted element.
  EXPECT_EQ(records[4].type, CE_ENT_INSERT);
  EXPECT_EQ(records[4].flags & CE_FLAG_DELETED, CE_FLAG_DELETED);
}

TEST_F(DgnStructure, SharedCellsAndRasterComponents) {
  Element definition(34, 1);
  definition.u16(36, 71).text(164, "CHAIR").le32(64, 7000).le32(68, 8000).size_at_least(180);
  Element instance(35, 1);
  instance.text(164, "CHAIR").le32(160, 4711).le32(148, 1000).le32(152, 2000);
  // The matrix holds 8-byte reals row by row from byte 76, so entry 3, at byte 100, is the y
  // scale.
  instance.real(76, 2.0).real(76 + 3 * 8, 2.0);  // the 2 x 2 part of a flat file
  instance.size_at_least(180);
  Element raster(90, 1);
  raster.u8(40, 1).size_at_least(222);
  const int dn = open("sc.dgn", Options(), {definition, instance, raster});
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 4u);
  const CE_Entity& def = records[1];
  ASSERT_EQ(def.type, CE_ENT_BLOCK);
  EXPECT_STREQ(def.u.block.name, "CHAIR");
  EXPECT_EQ(def.u.block.flags, 64);
  EXPECT_DOUBLE_EQ(def.u.block.base.x, 7.0);
  EXPECT_EQ(def.u.block.end_position, def.position + 2 * 71 + 38);
  const CE_Entity& use = records[2];
  ASSERT_EQ(use.type, CE_ENT_INSERT);
  EXPECT_EQ(use.u.insert.block, 0);
  EXPECT_EQ(use.handle[0], 4711u);
  EXPECT_DOUBLE_EQ(use.u.insert.insertion.y, 2.0);
  EXPECT_DOUBLE_EQ(use.u.insert.scale_x, 2.0);
  EXPECT_DOUBLE_EQ(use.u.insert.scale_y, 2.0);
  EXPECT_EQ(records[3].type, CE_ENT_DGN_RASTER);
}

// A tag-set definition of two tags, NAME (text, default "none") and SIZE
// (long, default 7), with identifier set_id.
Element tag_set(uint32_t set_id) {
  // Offsets are worked out by hand from the string lengths: DOORS at 48 takes five bytes and one
  // to end it, so the next text is at 54. A tag's name, two bytes and its prompt come first; then
  // the type, the flags 4 bytes later and the value 7 bytes later (69, 73, 76 and 89, 93, 96).
  // SIZE has an empty prompt at 88. A longer text moves everything behind it.
  Element e(66, 24);
  e.u16(44, 2).text(48, "DOORS").text(54, "x");
  e.text(56, "NAME").text(63, "Name?").u16(69, 1).u8(73, 1).text(76, "none");
  e.text(81, "SIZE").u16(89, 3).u8(93, 2).le32(96, 7);
  e.size_at_least(100);
  return e.identifier(set_id);
}

Element tag(uint32_t target, uint32_t set_id, int index, int value_type, const std::string& text,
            int32_t value) {
  // target is the identifier of the element that owns the tag, set_id that of its tag set and
  // index the place of its definition in that set. Stored value types 1 (text) and 3 (long) are
  // read back as 0 and 1.
  Element e(37, 1);
  e.le32(44, static_cast<int32_t>(target)).le32(56, 1000).le32(60, 2000);
  e.le32(68, static_cast<int32_t>(set_id)).u16(72, index).u16(74, value_type);
  e.le32(108, 1000).le32(112, 500).u8(144, 3).u8(145, 7);
  if (value_type == 1)
    e.le32(150, static_cast<int32_t>(text.size())).text(154, text);
  else
    e.le32(150, 4).le32(154, value);
  return e.size_at_least(160);
}

TEST_F(DgnStructure, TagsAreTheAttributesOfTheElementTheyName) {
  Element door = line2d(1, 0, 0, 1000, 0);
  door.identifier(77);
  Element cell = cell2d(1, 0, 0, 1);
  cell.identifier(78);
  // Two tags name the door, one the cell, and the last names 99, an identifier not given to an
  // element here. The cell is element 3, so it is records[4] below.
  const std::vector<Element> elements = {
      tag_set(500), door, line2d(1, 0, 0, 5, 5), cell,
      tag(77, 500, 0, 1, "Door 12", 0), tag(77, 500, 1, 3, "", 42), tag(78, 500, 1, 3, "", 9),
      tag(99, 500, 0, 1, "nobody", 0)};
  const int dn = open("t.dgn", Options(), elements);
  ASSERT_GT(dn, 0);
  const int32_t door_at = element_offset(Options(), elements, 1);
  EXPECT_EQ(CE_GetNumAttribsByPosition(dn, door_at), 2);
  EXPECT_EQ(CE_GetNumAttribsByHandle(dn, 77, 0), 2);
  EXPECT_EQ(CE_GetNumAttribsByPosition(dn, element_offset(Options(), elements, 2)), 0);
  EXPECT_EQ(CE_GetNumAttribsByPosition(dn, element_offset(Options(), elements, 4)), 0);

  CE_Entity a;
  EXPECT_EQ(CE_GetAttribByPosition(dn, door_at, 2, &a), 0);
  ASSERT_EQ(CE_GetAttribByPosition(dn, door_at, 0, &a), 1);
  ASSERT_EQ(a.type, CE_ENT_ATTRIB);
  EXPECT_EQ(a.u.attrib.value_type, 0);
  EXPECT_STREQ(a.u.attrib.value.text, "Door 12");
  // Set name, tag name and flags are not in the tag element; they come from definition 0 of set
  // 500.
  EXPECT_STREQ(a.u.attrib.Set, "DOORS");
  EXPECT_STREQ(a.u.attrib.tag, "NAME");
  EXPECT_EQ(a.u.attrib.flags, 1);
  EXPECT_EQ(a.u.attrib.horizontal, 1);
  EXPECT_EQ(a.u.attrib.vertical, 2);
  EXPECT_EQ(a.u.attrib.style, 3);
  EXPECT_DOUBLE_EQ(a.u.attrib.insertion.y, 2.0);
  EXPECT_DOUBLE_EQ(a.u.attrib.height, 1000 * 0.001 * 0.006);
  EXPECT_EQ(a.prev_link[0], 77u);
  EXPECT_EQ(a.prev_link[1], 500u);
  EXPECT_EQ(CE_GetAttribOwnerPosition(dn, &a), door_at);

  ASSERT_EQ(CE_GetAttribByHandle(dn, 77, 0, 1, &a), 1);
  EXPECT_EQ(a.u.attrib.value_type, 1);
  // The tag's own 42, not the default 7 of its definition.
  EXPECT_EQ(a.u.attrib.value.integer, 42);
  EXPECT_STREQ(a.u.attrib.tag, "SIZE");
  EXPECT_EQ(a.u.attrib.flags, 8);

  // The tag of an element that is not in the drawing has no owner.
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), elements.size() + 1);
  EXPECT_EQ(CE_GetAttribOwnerPosition(dn, &records.back()), 0);
  // A cell with tags says attributes follow.
  EXPECT_EQ(records[4].type, CE_ENT_INSERT);
  EXPECT_EQ(records[4].u.insert.attribs_follow, 1);
}

TEST_F(DgnStructure, ATagNamingItselfAsItsSetIsReadOnce) {
  Element target = line2d(1, 0, 0, 1, 1);
  target.identifier(5);
  // The tag has identifier 600 and names 600 as its set, so the search for the set ends at the tag
  // itself. Reading that as a tag again would never end; the value is kept and the set name stays
  // empty.
  Element self = tag(5, 600, 0, 1, "loop", 0);
  self.identifier(600);
  const std::vector<Element> elements = {target, self};
  const int dn = open("self.dgn", Options(), elements);
  CE_Entity a;
  ASSERT_EQ(CE_GetAttribByPosition(dn, element_offset(Options(), elements, 0), 0, &a), 1);
  EXPECT_STREQ(a.u.attrib.value.text, "loop");
  EXPECT_STREQ(a.u.attrib.Set, "");
}

TEST_F(DgnStructure, TagSetsListTheirDefinitions) {
  const int dn = open("s.dgn", Options(), {tag_set(500)});
  ASSERT_GT(dn, 0);
  CE_Entity set;
  ASSERT_EQ(CE_GetEntityByHandle(dn, 500, 0, &set), 1);
  ASSERT_EQ(set.type, CE_ENT_DGN_ATTDEF_SET);
  EXPECT_STREQ(set.u.attdef_set.szName, "DOORS");
  ASSERT_EQ(set.u.attdef_set.nAttdef, 2);
  const auto* tags = static_cast<const CE_EntAttdef*>(set.u.attdef_set.lpAttdefs);
  EXPECT_STREQ(tags[0].tag, "NAME");
  EXPECT_STREQ(tags[0].prompt, "Name?");
  EXPECT_EQ(tags[0].value_type, 0);
  EXPECT_STREQ(tags[0].value.text, "none");
  EXPECT_EQ(tags[0].flags, 1);
  EXPECT_STREQ(tags[1].tag, "SIZE");
  EXPECT_EQ(tags[1].value_type, 1);
  EXPECT_EQ(tags[1].value.integer, 7);
  // The definition stores 2 in its flag byte, which reads as 8; the 1 of NAME stays 1.
  EXPECT_EQ(tags[1].flags, 8);
  EXPECT_EQ(tags[1].height, 1.0);
  EXPECT_EQ(tags[1].horizontal, 1);
  EXPECT_EQ(tags[1].vertical, 2);
}

TEST_F(DgnStructure, LongTagValuesKeep255Characters) {
  Element target = line2d(1, 0, 0, 1, 1);
  target.identifier(5);
  const std::string value(300, 'v');
  const std::vector<Element> elements = {target, tag(5, 0, 0, 1, value, 0)};
  const int dn = open("l.dgn", Options(), elements);
  CE_Entity a;
  ASSERT_EQ(CE_GetAttribByPosition(dn, element_offset(Options(), elements, 0), 0, &a), 1);
  // 300 characters go in, and the last 45 are dropped without failing the call.
  EXPECT_EQ(std::string(a.u.attrib.value.text), value.substr(0, 255));
}

}  // namespace
}  // namespace dgntest
