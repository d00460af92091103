// Opening DGN files: identification, refused files, the walk and its end,
// tables, views and levels, colours, blocks and complex headers.
#include <cmath>
#include <cstring>
#include <fstream>

#include "dgn_fixture.h"
#include "dwgacc_draw.h"

namespace dgntest {
namespace {

// Builds small DGN files from elements, writes them to disk and checks what the CE_ calls report
// after opening them. Tests that need well-formed files go through open or write_dgn, while those
// that need swapped, shortened or cut bytes take dgn_bytes, alter the result and write it with
// bytes_file. In walked records the file's first element comes first, so the element at index i of
// the list is records[i + 1]. Positions are compared with element_offset, which lays out the same
// options and elements again, so both calls must be given the same lists.
class DgnReader : public DgnTest {};

// The stream is a temporary that is destroyed at the end of the statement, so the file is flushed
// and closed before the path is returned and opened by the library. Returning the path lets a call
// be nested in CE_Open.
std::string bytes_file(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                              static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST_F(DgnReader, IdentifiesDesignFilesAndCellLibrariesByTheirFirstElement) {
  Options cell_library;
  cell_library.cell_library = true;
  std::vector<uint8_t> design = dgn_bytes(Options(), {});
  std::vector<uint8_t> three_d = dgn_bytes([] { Options o; o.three_d = true; return o; }(), {});
  std::vector<uint8_t> swapped = design;
  // The first byte carries the level and the second the type. Swapping 08 09 gives 09 08, which is
  // level 9 and type 8, no longer a file's first element.
  std::swap(swapped[0], swapped[1]);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int kind;
  };
  // The last case has the right two bytes and nothing behind them: a matching start alone does not
  // identify a file.
  const Case cases[] = {
      {"08 09", design, CE_IDENTIFY_DGN},
      {"C8 09", three_d, CE_IDENTIFY_DGN},
      {"08 05", dgn_bytes(cell_library, {}), CE_IDENTIFY_DGN_CELL_LIBRARY},
      {"09 08", swapped, 0},
      {"two bytes", {0x08, 0x09}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = bytes_file(path(c.name), c.bytes);
    EXPECT_EQ(CE_Identify(file.c_str()), c.kind);
    const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
    // Identification and opening must agree here: a kind of 0 means CE_Open returns 0, and either
    // known kind gives a positive drawing number.
    EXPECT_EQ(dn > 0, c.kind != 0);
    if (dn > 0) CE_Close(dn);
  }
}

TEST_F(DgnReader, RefusesHeadersWithoutUnitsAndShortHeaders) {
  Options no_subunits, no_uors;
  no_subunits.subunits = 0;
  no_uors.uors = 0;
  std::vector<uint8_t> short_header = dgn_bytes(Options(), {});
  // 1200 bytes keep the identifying start but fall below the 1264 bytes from which
  // TruncatedFilesFailCleanly expects a header to open.
  short_header.resize(1200);
  const struct {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {{"no subunits", dgn_bytes(no_subunits, {line2d(1, 0, 0, 10, 10)})},
               {"no units of resolution", dgn_bytes(no_uors, {line2d(1, 0, 0, 10, 10)})},
               {"short header", short_header}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = bytes_file(path(c.name), c.bytes);
    // Identification looks at less than opening does: these files are still recognised as DGN, and
    // only CE_Open refuses them. Zero subunits or zero units of resolution would leave no usable
    // divisor for the coordinate scale.
    EXPECT_EQ(CE_Identify(file.c_str()), CE_IDENTIFY_DGN);
    EXPECT_EQ(CE_Open(file.c_str(), CE_OPEN_READ), 0);
  }
}

TEST_F(DgnReader, DesignFilesOpenReadOnlyAndCellLibrariesWithAnyMode) {
  Options library;
  library.cell_library = true;
  const std::string design = write_dgn(path("d.dgn"), Options(), {});
  const std::string cells = write_dgn(path("c.cel"), library, {});
  EXPECT_EQ(CE_Open(design.c_str(), CE_OPEN_EDIT), 0);
  const int dn = CE_Open(cells.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(dn, 0);
  const double limit = 5;
  // Edit mode is accepted for a cell library but grants no writing: setting a header variable
  // still returns 0.
  EXPECT_EQ(CE_SetHeaderVar(dn, "LTSCALE", &limit), 0);
}

TEST_F(DgnReader, CellLibrariesHaveNoTablesAndTheirOwnScale) {
  Options library;
  library.cell_library = true;
  // The default options would make 1000 units of resolution per master unit, giving 25 for x. A
  // cell library ignores them and uses 10000 per unit, so 25000 reads as 2.5 and 10000 as 1.0.
  const int dn = open("c.cel", library, {line2d(3, 0, 0, 25000, 10000)});
  ASSERT_GT(dn, 0);
  for (int kind : {CE_TABLE_BLOCK, CE_TABLE_LAYER, CE_TABLE_LTYPE, CE_TABLE_VIEW})
    EXPECT_EQ(CE_GetNumTableEntries(dn, kind), 0) << "table " << kind;
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 2u);
  // The library's first element is of type 5 and shows up in the walk as group data, unlike the
  // design-file header, which reads as CE_ENT_NONE.
  EXPECT_EQ(records[0].type, CE_ENT_DGN_GROUP_DATA);
  EXPECT_EQ(records[1].type, CE_ENT_LINE);
  EXPECT_DOUBLE_EQ(records[1].u.line.to.x, 2.5);
  EXPECT_DOUBLE_EQ(records[1].u.line.to.y, 1.0);
}

// Colours come from the file's colour table; a file without one, or with
// one too short to hold the table, has the default table.
TEST_F(DgnReader, ColoursComeFromTheFilesTableOrTheDefaultOne) {
  // Each index gets a different colour, so a shift by one entry would show. Index 1 is 0x01FE07,
  // which bgr turns into 0x07FE01.
  auto mine = [](int i) { return static_cast<uint32_t>(i << 16 | (255 - i) << 8 | 7); };
  auto other = [](int) { return 0x123456u; };
  Element too_short(5, 1);
  // 256 entries of three bytes need 768 bytes, more than this whole element has. The 0x11 filling
  // would read as a dark grey if the reader used the table anyway, which none of the expected
  // defaults is.
  too_short.size_at_least(600);
  for (int i = 36; i < 600; ++i) too_short.u8(i, 0x11);
  const int with_table = open("t.dgn", Options(), {colour_table(mine), colour_table(other)});
  const int plain = open("p.dgn", Options(), {line2d(1, 0, 0, 1, 1)});
  const int short_table = open("s.dgn", Options(), {too_short});
  ASSERT_GT(with_table, 0);
  ASSERT_GT(plain, 0);
  ASSERT_GT(short_table, 0);
  // RGB with red in the low byte.
  auto bgr = [](uint32_t rgb) { return (rgb >> 16) | (rgb & 0xFF00) | (rgb & 0xFF) << 16; };
  const struct {
    int index;
    uint32_t fixed;  // the default table
  } cases[] = {{0, 0xFFFFFF}, {1, 0x0000FF}, {2, 0x00FF00}, {3, 0xFF0000}, {6, 0xFF7F00},
               {9, 0xC0C0C0}, {137, 0x000087}, {254, 0xC0C0C0}, {255, 0x1C0064}};
  for (const auto& c : cases) {
    SCOPED_TRACE("colour " + std::to_string(c.index));
    EXPECT_EQ(CE_GetColorMap(with_table, c.index), bgr(mine(c.index)));  // the first table holds
    EXPECT_EQ(CE_GetColorMap(plain, c.index), bgr(c.fixed));
    EXPECT_EQ(CE_GetColorMap(short_table, c.index), bgr(c.fixed));
  }
  // Valid indexes run from 0 to 255; on either side of that the result is 0, which by itself
  // cannot be told from black.
  for (int bad : {256, -1}) EXPECT_EQ(CE_GetColorMap(with_table, bad), 0u);
}

TEST_F(DgnReader, CoordinatesAreMasterUnitsFromTheGlobalOrigin) {
  Options o;
  o.subunits = 4;
  o.uors = 250;  // 1000 units of resolution per master unit
  o.origin[0] = -5000;
  o.origin[1] = 2000;
  // The origin is subtracted before scaling: (0 + 5000) / 1000 = 5 and (0 - 2000) / 1000 = -2 for
  // the start, (1500 + 5000) / 1000 = 6.5 and (-500 - 2000) / 1000 = -2.5 for the end.
  const int dn = open("o.dgn", o, {line2d(1, 0, 0, 1500, -500)});
  ASSERT_GT(dn, 0);
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].type, CE_ENT_NONE);  // the design-file header
  const CE_EntLine& line = records[1].u.line;
  EXPECT_DOUBLE_EQ(line.from.x, 5.0);
  EXPECT_DOUBLE_EQ(line.from.y, -2.0);
  EXPECT_DOUBLE_EQ(line.to.x, 6.5);
  EXPECT_DOUBLE_EQ(line.to.y, -2.5);
  EXPECT_EQ(line.to.z, 0.0);
}

// Elements that fail the header check end the walk; deleted elements are
// passed over whatever their length.
TEST_F(DgnReader, TheWalkEndsCleanlyAtElementsThatFailTheHeaderCheck) {
  // Takes the element by value and returns a copy, so the reference that size_at_least hands back
  // does not outlive the lambda's parameter.
  auto with_wtf = [](Element e, int size) { return e.size_at_least(size); };
  Element short_line = line2d(1, 0, 0, 1, 1);
  Element type0(0, 1), type100(100, 1);
  Element deleted_long(3, 1);
  deleted_long.deleted = true;
  // An element is 4 bytes plus two for each word that follows. 800 words is above the 767 that
  // already stop the walk for a live line, so this passes only because the element is deleted.
  deleted_long.size_at_least(4 + 2 * 800);
  Element deleted_short(3, 1);
  deleted_short.deleted = true;
  Element cell_past_end(2, 1);
  // The count at 36 claims 5000 words behind it, about 10000 bytes, while the element itself has
  // 92 bytes and only one line follows.
  cell_past_end.u16(36, 5000).size_at_least(92);
  Element chain_too_many(12, 1);
  // 50 components are announced within 20 words, which is 40 bytes and less than one byte for each
  // component.
  chain_too_many.u16(36, 20).u16(38, 50).size_at_least(60);
  struct Case {
    const char* name;
    Element middle;
    bool walk_goes_on;  // else the design is damaged where the element stands
  };
  const Case cases[] = {
      {"type 0", type0, false},
      {"type 100", type100, false},
      {"767 words", with_wtf(line2d(1, 0, 0, 1, 1), 4 + 2 * 767), false},
      {"deleted, 800 words", deleted_long, true},
      {"deleted, 16 words", deleted_short, true},
      {"cell longer than the file", cell_past_end, false},
      {"chain with more components than its length holds", chain_too_many, false},
      {"ordinary line", short_line, true},
  };
  // Index 1 of a one-element list is the offset just behind that element. The middle element of
  // every case starts there, since the first line is the same in all of them.
  const int32_t middle = element_offset(Options(), {line2d(1, 0, 0, 1, 0)}, 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The levels mark the lines: layer 1 shows that the walk started, and a last record on layer 2
    // shows that it got past the middle element.
    const std::vector<Element> elements = {line2d(1, 0, 0, 1, 0), c.middle, line2d(2, 0, 0, 0, 1)};
    const int dn = open(c.name, Options(), elements);
    ASSERT_GT(dn, 0);
    const std::vector<CE_Entity> records = walk(dn);
    // Header and first line always; the last line only when the walk goes on.
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[1].layer, 1);
    const bool reached_last = records.back().type == CE_ENT_LINE && records.back().layer == 2;
    EXPECT_EQ(reached_last, c.walk_goes_on);
    // Passed over does not mean hidden: a deleted element still yields a record, with the deleted
    // flag set, and the walk continues behind it.
    if (c.walk_goes_on) EXPECT_EQ(records[2].flags & CE_FLAG_DELETED, c.middle.deleted ? 1u : 0u);
    int32_t at = -1;
    EXPECT_EQ(CE_GetDrawingDamage(dn, &at), c.walk_goes_on ? 0 : CE_OPEN_FAILURE_DAMAGED);
    // The damage position is the start of the offending element, not the place within it where the
    // check failed.
    if (!c.walk_goes_on) EXPECT_EQ(at, middle);
    CE_Close(dn);
  }
  // An element longer than the rest of the file ends the walk before it.
  std::vector<uint8_t> bytes = dgn_bytes(Options(), {line2d(1, 0, 0, 1, 0), line2d(2, 0, 0, 5, 5)});
  bytes.resize(bytes.size() - 10);
  const int dn = CE_Open(bytes_file(path("cut"), bytes).c_str(), CE_OPEN_READ);
  ASSERT_GT(dn, 0);
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1].layer, 1);
  // A file that ends inside an element is reported as cut short, which is kept apart from damaged.
  // The position argument may be null when only the kind of failure is wanted.
  EXPECT_EQ(CE_GetDrawingDamage(dn, nullptr), CE_OPEN_FAILURE_CUT_SHORT);
  CE_Close(dn);
}

TEST_F(DgnReader, ReadsByPositionOnlyAtTheStartOfAnElement) {
  const std::vector<Element> elements = {line2d(1, 0, 0, 1, 0), line2d(2, 0, 0, 3, 0)};
  const int dn = open("p.dgn", Options(), elements);
  ASSERT_GT(dn, 0);
  const int32_t second = element_offset(Options(), elements, 1);
  CE_Entity e;
  ASSERT_EQ(CE_GetEntityByPosition(dn, second, &e), 1);
  EXPECT_EQ(e.position, second);
  EXPECT_EQ(e.layer, 2);
  // Two bytes on is still inside the second line, and 1 << 20 is far beyond the end; both are
  // refused rather than read as an element.
  EXPECT_EQ(CE_GetEntityByPosition(dn, second + 2, &e), 0);
  EXPECT_EQ(CE_GetEntityByPosition(dn, 1 << 20, &e), 0);
}

// Builds the element of type 66 on level 6: a count at 40, then records of 104 bytes from 42, each
// a level number followed by its name. The second record therefore starts at 146. Each record is
// padded to its full length, because a short name would otherwise leave the last one incomplete.
Element level_names(const std::vector<std::pair<int, std::string>>& names) {
  Element e(66, 6);
  e.u16(40, static_cast<int>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    const int record = 42 + 104 * static_cast<int>(i);
    e.u16(record, names[i].first).text(record + 2, names[i].second).size_at_least(record + 104);
  }
  return e;
}

TEST_F(DgnReader, LevelsAreLayersWithNamesAndSymbology) {
  // Level symbology: level index 4 is colour 7, weight 3, style 2; the range
  // enables colour and weight but not style.
  Element symbology(10, 0);
  // Each level has one word from offset 28 on, so index 4 lies at 36. The colour is in the high
  // byte, the weight is shifted by 3 and the style is in the low bits: 7, 3 and 2 make 0x071A.
  symbology.u16(28 + 2 * 4, (7 << 8) | (3 << 3) | 2).size_at_least(28 + 2 * 63);
  symbology.long32(24, 0x8000 | 4 | 2 | 1);
  // A level number of 64 ends the list of names.
  const int dn = open("l.dgn", Options(),
                      {symbology, level_names({{5, "Walls"}, {63, "Top"}, {64, "Lost"}, {2, "After"}})});
  ASSERT_GT(dn, 0);
  // There are 63 layers whatever the file names, and the index is the level number less one: level
  // 5 is entry 4 and level 63 is entry 62.
  ASSERT_EQ(CE_GetNumTableEntries(dn, CE_TABLE_LAYER), 63);
  CE_TableEntry walls, top, other;
  ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LAYER, 4, &walls), 1);
  ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LAYER, 62, &top), 1);
  ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LAYER, 1, &other), 1);
  EXPECT_STREQ(walls.u.layer.name, "Walls");
  EXPECT_STREQ(top.u.layer.name, "Top");
  // Level 2 is named only behind the record numbered 64, where reading has stopped, so its name
  // stays empty.
  EXPECT_STREQ(other.u.layer.name, "");
  EXPECT_EQ(walls.u.layer.color, 7);
  EXPECT_EQ(walls.u.layer.rgb, CE_GetColorMap(dn, 7));
  // The stored style 2 is not reported because style is not enabled; -32768 stands for a value
  // that is not set.
  EXPECT_EQ(walls.u.layer.linetype, -32768);
  // The weight comes back negated, so 3 reads as -3.0. Code that uses line_width must tell this
  // from the unset value -32768.
  EXPECT_EQ(walls.u.layer.line_width, -3.0);
  EXPECT_EQ(walls.u.layer.flags, 64);

  // Without a symbology element nothing is set.
  const int plain = open("plain.dgn", Options(), {});
  CE_TableEntry level;
  ASSERT_EQ(CE_GetTableEntryByIndex(plain, CE_TABLE_LAYER, 4, &level), 1);
  EXPECT_EQ(level.u.layer.color, -32768);
  EXPECT_EQ(level.u.layer.linetype, -32768);
  EXPECT_EQ(level.u.layer.line_width, -32768.0);
}

TEST_F(DgnReader, LevelsAreOnPerViewAlsoWithoutNamesAndForTheLastLevel) {
  Options o;
  o.active_view = 2;
  // View masks: level indexes 0, 1 and 62 on (the last word's bit 14).
  o.level_mask[0] = 0x0003;
  o.level_mask[1] = o.level_mask[2] = 0;
  // Bit n of word w stands for level index 16 * w + n, so bit 14 of word 3 is 48 + 14 = 62, the
  // last level. Index 61 is its neighbour and must stay off.
  o.level_mask[3] = 0x4000;
  const int dn = open("v.dgn", o, {});
  ASSERT_GT(dn, 0);
  ASSERT_EQ(CE_GetNumTableEntries(dn, CE_TABLE_VIEW), 8);
  const struct {
    int level, view, on;
  } cases[] = {{0, 0, 1}, {1, -1, 1}, {2, 0, 0}, {40, 3, 0}, {61, 7, 0}, {62, 0, 1}, {62, 7, 1}, {0, 8, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " view " + std::to_string(c.view));
    CE_TableEntry level;
    ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LAYER, c.level, &level), 1);
    EXPECT_EQ(CE_IsLayerOn(dn, &level, c.view), c.on);
    EXPECT_EQ(CE_IsLayerVisible(dn, &level, c.view), c.on);
  }
}

TEST_F(DgnReader, ViewsOfATwoDimensionalFileGetExpandedMatrices) {
  const int dn = open("v.dgn", Options(), {});
  ASSERT_GT(dn, 0);
  CE_TableEntry view;
  ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_VIEW, 3, &view), 1);
  EXPECT_EQ(view.kind, CE_TABLE_VIEW);
  EXPECT_EQ(view.u.view.layer_count, 63);
  const double expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The file holds no third dimension, yet callers get a full 4 by 4 matrix, here the identity,
  // with the z row and column filled in.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(view.u.view.matrix[i], expected[i]) << "element " << i;
  // Extents of 1000 units of resolution at scale 0.001; z stays 0 in 2D.
  EXPECT_DOUBLE_EQ(view.u.view.window[3], 1.0);
  EXPECT_DOUBLE_EQ(view.u.view.window[4], 1.0);
  EXPECT_EQ(view.u.view.window[5], 0.0);
  EXPECT_EQ(view.u.view.flags & 1, 1);
}

TEST_F(DgnReader, CustomLineStylesFollowTheEightStandardLinetypes) {
  Element names(66, 23);
  std::vector<uint8_t> records;
  auto add = [&](int32_t id, const std::string& name) {
    // The number is written low byte first through an unsigned value, so -7 becomes F9 FF FF FF
    // and the shifts are well defined.
    for (int k = 0; k < 4; ++k) records.push_back(static_cast<uint8_t>(static_cast<uint32_t>(id) >> (8 * k)));
    records.insert(records.end(), name.begin(), name.end());
    records.push_back(0);
  };
  add(1001, "Fence");
  add(-7, "Rail");
  // This is the length of the records in bytes, not their number: 4 + 5 + 1 for Fence and 4 + 4 +
  // 1 for Rail make 19.
  names.u16(38, static_cast<int>(records.size()));
  for (size_t i = 0; i < records.size(); ++i) names.u8(42 + static_cast<int>(i), records[i]);
  // A line using style 1001 through its line-style linkage, one using an unknown style.
  Element styled = line2d(1, 0, 0, 1, 1);
  styled.linkage({0x1005, 0x79F9, 1001 & 0xFFFF, 0, 0, 0});
  Element unknown = line2d(1, 0, 0, 2, 2);
  unknown.linkage({0x1005, 0x79F9, 77, 0, 0, 0});
  const int dn = open("s.dgn", Options(), {names, styled, unknown});
  ASSERT_GT(dn, 0);
  // The eight standard linetypes are present in any case, and the two named styles follow in file
  // order as entries 8 and 9.
  ASSERT_EQ(CE_GetNumTableEntries(dn, CE_TABLE_LTYPE), 10);
  CE_TableEntry entry;
  const char* const expected[] = {"Solid", "Dotted", "Medium-dashed", "Long-dashed", "Dot-dashed",
                                  "Short-dashed", "Dash double-dot", "Long dash-short dash",
                                  "Fence", "Rail"};
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_LTYPE, i, &entry), 1);
    EXPECT_STREQ(entry.u.ltype.name, expected[i]);
    EXPECT_EQ(entry.u.ltype.flags, 64);
  }
  const std::vector<CE_Entity> records_read = walk(dn);
  ASSERT_EQ(records_read.size(), 4u);
  EXPECT_EQ(records_read[2].linetype, 8);
  // A style number without a name in the file gives 10, one past the last table entry. An entity's
  // linetype must therefore be checked against the table size before it is used as an index.
  EXPECT_EQ(records_read[3].linetype, 10);
}

// Makes a cell header of 92 bytes. The words behind are counted from offset 38, so 27 words, or 54
// bytes, end exactly at 92 and describe a cell without components.
Element cell_header(int level, uint16_t name_high, uint16_t name_low, int words_behind) {
  Element e(2, level);
  e.u16(36, words_behind).u16(38, name_high).u16(40, name_low).size_at_least(92);
  return e;
}

TEST_F(DgnReader, CellsAndSharedCellsBecomeBlocksFoundByIndexAndName) {
  // ABCDEF in Radix-50: ABC = 1*1600 + 2*40 + 3, DEF = 4*1600 + 5*40 + 6.
  Element first = cell_header(1, 1683, 6606, 27);
  Element same = cell_header(1, 1683, 6606, 27);
  Element shared_a(34, 1), shared_b(34, 1);
  shared_a.text(164, "DOOR").size_at_least(180);
  shared_b.text(164, "DOOR").size_at_least(180);
  const std::vector<Element> elements = {first, same, shared_a, shared_b};
  const int dn = open("b.dgn", Options(), elements);
  ASSERT_GT(dn, 0);
  // The two cells with the same name share one block, while each shared cell definition is a block
  // of its own even when the names are equal: four elements give three blocks.
  ASSERT_EQ(CE_GetNumTableEntries(dn, CE_TABLE_BLOCK), 3);
  const char* const names[] = {"ABCDEF", "DOOR", "DOOR"};
  for (int i = 0; i < 3; ++i) {
    CE_TableEntry block;
    ASSERT_EQ(CE_GetTableEntryByIndex(dn, CE_TABLE_BLOCK, i, &block), 1);
    EXPECT_STREQ(block.u.block.name, names[i]);
    EXPECT_EQ(block.u.block.flags, 64);
    EXPECT_EQ(CE_IsBlockUsed(dn, &block), 1);
  }
  CE_Entity e;
  // Finding a block moves the walk, so the next CE_GetNextEntity returns the element that the
  // block stands for. Block 2 is element 3 because the repeated cell took no index.
  ASSERT_EQ(CE_FindBlockByIndex(dn, 2), 1);
  ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);
  EXPECT_EQ(e.position, element_offset(Options(), elements, 3));
  EXPECT_EQ(e.type, CE_ENT_BLOCK);
  EXPECT_STREQ(e.u.block.name, "DOOR");
  ASSERT_EQ(CE_FindBlockByName(dn, "ABCDEF"), 1);
  ASSERT_EQ(CE_GetNextEntity(dn, &e), 1);
  EXPECT_EQ(e.position, element_offset(Options(), elements, 0));
  // A cell header reads as an insert that refers to its own block, whereas a shared cell
  // definition reads as the block itself.
  EXPECT_EQ(e.type, CE_ENT_INSERT);
  EXPECT_EQ(e.u.insert.block, 0);
  // Names are compared with regard to case.
  EXPECT_EQ(CE_FindBlockByName(dn, "abcdef"), 0);
  EXPECT_EQ(CE_FindBlockByIndex(dn, 3), 0);
  EXPECT_EQ(CE_FindBlockByIndex(dn, -1), 0);
}

TEST_F(DgnReader, ComponentsLeadBackToTheirComplexHeader) {
  Element chain(12, 1);
  Element part1 = vertices2d(4, 1, {{0, 0}, {10, 0}});
  Element part2 = vertices2d(4, 1, {{10, 0}, {10, 10}});
  // Both parts must carry the component mark; the header lookup below depends on it, and the plain
  // line behind them has none.
  part1.component = part2.component = true;
  const int part_bytes = 36 + 16 + 2;  // element bytes of each part, padded
  chain.u16(36, (36 + 2 * part_bytes - 38) / 2).u16(38, 2);
  const std::vector<Element> elements = {line2d(1, 0, 0, 1, 1), chain, part1, part2, line2d(1, 0, 0, 2, 2)};
  const int dn = open("c.dgn", Options(), elements);
  ASSERT_GT(dn, 0);
  const std::vector<CE_Entity> records = walk(dn);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[2].type, CE_ENT_DGN_COMPLEX_HEADER);
  EXPECT_EQ(records[2].u.complex.wType, 1);
  EXPECT_EQ(records[2].u.complex.nEntity, 2);
  const int32_t header = element_offset(Options(), elements, 1);
  for (int i : {3, 4}) {
    EXPECT_EQ(records[static_cast<size_t>(i)].flags & CE_FLAG_COMPLEX_COMPONENT, CE_FLAG_COMPLEX_COMPONENT);
    // The answer is the position of the header, not of the component before this one, so the
    // second part leads to the same place as the first.
    EXPECT_EQ(CE_GetComplexHeaderPosition(dn, &records[static_cast<size_t>(i)]), header);
  }
  // Not a component, or before every header: no header.
  EXPECT_EQ(CE_GetComplexHeaderPosition(dn, &records[5]), 0);
  CE_Entity early = records[3];
  // Only headers that start before the given position count. At the header's own offset none is
  // left, even though the record still has the component flag.
  early.position = header;
  EXPECT_EQ(CE_GetComplexHeaderPosition(dn, &early), 0);
}

TEST_F(DgnReader, IdentifiersAreHandles) {
  Element with_id = line2d(1, 0, 0, 1, 1);
  with_id.identifier(0x12345);
  const std::vector<Element> elements = {line2d(1, 0, 0, 2, 2), with_id};
  const int dn = open("h.dgn", Options(), elements);
  ASSERT_GT(dn, 0);
  int32_t handling = 0;
  ASSERT_EQ(CE_GetHeaderVar(dn, "HANDLING", &handling), 1);
  EXPECT_EQ(handling, 1);
  CE_Entity e;
  ASSERT_EQ(CE_GetEntityByHandle(dn, 0x12345, 0, &e), 1);
  EXPECT_EQ(e.position, element_offset(Options(), elements, 1));
  // The identifier linkage supplies the entity's handle, and the lookup matches it exactly: the
  // next higher number finds nothing.
  EXPECT_EQ(e.handle[0], 0x12345u);
  EXPECT_EQ(CE_GetEntityByHandle(dn, 0x12346, 0, &e), 0);

  // Without identifiers or tag sets the drawing has no handles.
  const int plain = open("p.dgn", Options(), {line2d(1, 0, 0, 2, 2)});
  ASSERT_EQ(CE_GetHeaderVar(plain, "HANDLING", &handling), 1);
  EXPECT_EQ(handling, 0);
}

// A file of many element kinds, cut at 50 lengths: opening refuses or the
// walk and the lookups end cleanly inside what is left.
TEST_F(DgnReader, TruncatedFilesFailCleanly) {
  Element text_node(7, 2);
  // 81 words counted from offset 38 end at byte 200, which leaves 128 bytes behind the node's own
  // 72 for its two text lines.
  text_node.u16(36, 81).u16(38, 2).u8(43, 10);
  text_node.size_at_least(72);
  Element line1 = text2d(2, "ONE", 0, 0), line2 = text2d(2, "TWO", 0, 0);
  line1.component = line2.component = true;
  Element tagged = line2d(4, 0, 0, 500, 500);
  tagged.identifier(77);
  Element tag(37, 4);
  // The tag names its target by identifier 77 at 44 and its tag set by identifier 9 at 68; tagged
  // and set carry these numbers.
  tag.le32(44, 77).le32(68, 9).u16(74, 1).le32(150, 5).text(154, "VALUE").size_at_least(170);
  Element set(66, 24);
  // Set name, a second string, then the tag: name, two bytes, prompt, type,
  // and its default value 7 bytes behind the type.
  set.u16(44, 1).text(48, "SET").text(52, "X").text(54, "TAG").text(60, "P").u16(62, 1);
  set.text(69, "D").size_at_least(80);
  set.identifier(9);
  Element spline(27, 3);
  spline.u8(40, 2).u16(42, 3).size_at_least(48);
  Element poles(21, 3);
  poles.component = true;
  // Three points of 8 bytes follow the count, hence 38 + 24 bytes; the spline header before it
  // announces the same three.
  poles.u16(36, 3).size_at_least(38 + 24);
  const std::vector<Element> elements = {
      line2d(1, 0, 0, 100, 100), text_node, line1, line2, tagged, set, tag, spline, poles,
      vertices2d(6, 5, {{0, 0}, {100, 0}, {100, 100}, {0, 0}})};
  const std::vector<uint8_t> full = dgn_bytes(Options(), elements);
  const std::string whole_file = bytes_file(path("whole"), full);
  const int whole = CE_Open(whole_file.c_str(), CE_OPEN_READ);
  ASSERT_GT(whole, 0);
  const size_t whole_count = walk(whole).size();
  // Makes sure that the tag really is attached to element 4 in the whole file. Otherwise the
  // attribute lookups on the cut files would have nothing to follow.
  ASSERT_EQ(CE_GetNumAttribsByPosition(whole, element_offset(Options(), elements, 4)), 1);
  CE_Close(whole);

  for (int k = 0; k < 50; ++k) {
    // The lengths are spread evenly over the file, and k % 3 shifts them by 0 to 2 bytes, so that
    // the cuts also fall at odd offsets inside a word.
    const size_t length = full.size() * static_cast<size_t>(k) / 50 + static_cast<size_t>(k % 3);
    SCOPED_TRACE("length " + std::to_string(length));
    std::vector<uint8_t> cut(full.begin(), full.begin() + static_cast<long>(std::min(length, full.size())));
    const std::string file = bytes_file(path("cut" + std::to_string(k)), cut);
    const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
    // Below this length the header is incomplete and opening must fail; from here on the file
    // opens even if no whole element is left behind the header.
    if (length < 1264) {
      EXPECT_EQ(dn, 0);
      continue;
    }
    ASSERT_GT(dn, 0);
    int32_t position = 0;
    ASSERT_EQ(CE_GetFirstEntityPosition(dn, &position), 1);
    CE_Entity e;
    size_t count = 0;
    while (CE_GetNextEntity(dn, &e)) {
      ++count;
      EXPECT_LT(static_cast<size_t>(e.position), cut.size());
      CE_Entity attribute;
      // The results are left unchecked, since a cut may have removed the tag or the set. What
      // matters is that both lookups return when their data ends early.
      CE_GetAttribByPosition(dn, e.position, 0, &attribute);
      CE_GetComplexHeaderPosition(dn, &e);
    }
    // A cut can only lose records. A higher count than in the whole file would mean that the walk
    // read leftover bytes as elements.
    EXPECT_LE(count, whole_count);
    EXPECT_EQ(CE_Close(dn), 1);
  }
}

}  // namespace
}  // namespace dgntest
