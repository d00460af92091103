// What the DXF walk gives for drawings that lack sections or end early, for
// entities the reader does not decode, for the binary form with two-byte
// codes, and for text in a code page.
#include <cstring>
#include <string>
#include <vector>

#include "dxf_fixture.h"

using namespace dxftest;

namespace {

class DxfStreamTest : public DxfTest {};

std::string layer_of(int d, const CE_Entity& e) {
  if (e.layer < 0) return "<none>";
  return entry(d, CE_TABLE_LAYER, e.layer).u.layer.name;
}

// Names come in table order, so comparing the whole vector also pins the index of each layer,
// which entities refer to.
std::vector<std::string> layer_names(int d) {
  std::vector<std::string> names;
  for (int i = 0; i < CE_GetNumTableEntries(d, CE_TABLE_LAYER); ++i)
    names.push_back(entry(d, CE_TABLE_LAYER, i).u.layer.name);
  return names;
}

// In a header, group 9 names a variable and the group behind it carries the value.
const Groups kHeader = {{9, "$ACADVER"}, {1, "AC1009"}};
const Groups kLayers = table("LAYER", {{{2, "0"}, {62, "7"}}, {{2, "L_ON"}, {62, "3"}}});

// Binary groups of release 12: one-byte codes.
std::string bin12(int code, const std::string& text) {
  // The code must fit in one byte and the value must be text. The closing NUL is appended as a
  // counted string, since a plain "\0" literal would add nothing.
  return std::string(1, static_cast<char>(code)) + text + std::string(1, '\0');
}
// The explicit length keeps the closing NUL, at which a conversion from a plain literal would
// stop: 18 letters and spaces, CR, LF, 0x1A and NUL make 22.
const std::string kSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

TEST_F(DxfStreamTest, DrawingsWithoutEntitiesWalkAsNothing) {
  const std::string whole = drawing(kHeader, kLayers, {}, {{0, "LINE"}, {8, "L_ON"}});
  const std::string before_entities = whole.substr(0, whole.find("ENTITIES"));
  // Ends right after the table's name, with no layer record. The shorter cut at 40 bytes takes the
  // sentinel (22), the SECTION group (9), the HEADER group (8) and one byte more, so it ends on
  // the code 9 whose value never comes.
  const std::string binary_cut = kSentinel + bin12(0, "SECTION") + bin12(2, "HEADER") +
                                 bin12(9, "$ACADVER") + bin12(1, "AC1009") + bin12(0, "ENDSEC") +
                                 bin12(0, "SECTION") + bin12(2, "TABLES") + bin12(0, "TABLE") +
                                 bin12(2, "LAYER");
  struct Case {
    const char* what;
    std::string content;
  } cases[] = {
      {"header and tables only", ascii({{0, "SECTION"}, {2, "HEADER"}, {9, "$ACADVER"},
                                        {1, "AC1009"}, {0, "ENDSEC"}, {0, "SECTION"},
                                        {2, "TABLES"}}) +
                                     ascii(kLayers) + ascii({{0, "ENDSEC"}, {0, "EOF"}})},
      {"empty ENTITIES section", drawing(kHeader, kLayers, {}, {})},
      {"cut before ENTITIES", before_entities},
      {"cut inside TABLES", whole.substr(0, whole.find("L_ON"))},
      {"binary cut inside TABLES", binary_cut},
      {"binary cut in its header", binary_cut.substr(0, 40)},
  };
  // All of these must still open. The cut at "L_ON" hits the first place where that name stands,
  // the layer record, and so leaves a record whose name is missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int d = open(write_file("nothing.dxf", c.content));
    ASSERT_GT(d, 0);
    EXPECT_TRUE(walk(d).empty());
    int32_t position = 0;
    // A drawing without entities still has a first position; it is the read from there that
    // reports the end.
    ASSERT_TRUE(CE_GetFirstEntityPosition(d, &position));
    CE_Entity e;
    EXPECT_FALSE(CE_GetNextEntity(d, &e));
  }
}

TEST_F(DxfStreamTest, CutInsideEntitiesKeepsWhatWasRead) {
  const std::string whole = drawing(kHeader, kLayers, {},
                                    {{0, "LINE"}, {8, "L_ON"}, {10, "1"}, {0, "CIRCLE"},
                                     {8, "L_ON"}, {40, "2"}});
  // "CIRCLE" has 6 letters, so adding 7 keeps the type and one character of its line end, while
  // the circle's layer and radius are lost.
  const int d = open(write_file("cut.dxf", whole.substr(0, whole.find("CIRCLE") + 7)));
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  // The circle counts although only its type was read, and the line counts although it has just
  // one coordinate.
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].type, CE_ENT_LINE);
  EXPECT_EQ(layer_of(d, e[0]), "L_ON");
  EXPECT_EQ(e[1].type, CE_ENT_CIRCLE);
}

TEST_F(DxfStreamTest, UndecodedEntitiesKeepTheirCommonValues) {
  // The two kinds that are not decoded stand before the LINE, so the reader has to get past their
  // own groups, repeated 10 and 20 included, to find it.
  const Groups entities = {
      {0, "LWPOLYLINE"}, {5, "2F"},  {100, "AcDbEntity"}, {67, "1"}, {8, "L_ON"},
      {62, "3"},         {100, "AcDbPolyline"}, {90, "2"}, {10, "0"}, {20, "0"},
      {10, "1"},         {20, "1"},
      {0, "MTEXT"},      {5, "30"}, {8, "l_on"}, {1, "text"},
      {0, "LINE"},       {5, "31"}, {8, "0"}};
  const int d = open(write_file("undecoded.dxf", drawing(kHeader, kLayers, {}, entities)));
  ASSERT_GT(d, 0);
  const auto e = walk(d);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].type, CE_ENT_NONE);
  // Handles are hexadecimal text in the file: "2F" becomes 0x2F, which is 47.
  EXPECT_EQ(e[0].handle[0], 0x2Fu);
  EXPECT_EQ(layer_of(d, e[0]), "L_ON");
  EXPECT_EQ(e[0].color, 3);
  EXPECT_EQ(e[0].paper_space, 1);
  EXPECT_EQ(e[1].type, CE_ENT_NONE);
  EXPECT_EQ(e[1].handle[0], 0x30u);
  // The file says "l_on" here. Layer names match whatever their case, and the name given back is
  // the table's spelling.
  EXPECT_EQ(layer_of(d, e[1]), "L_ON");
  // Without group 62 the color is -1, and paper_space is 0 again: neither the 3 nor the 1 of the
  // entity before carries over.
  EXPECT_EQ(e[1].color, -1);
  EXPECT_EQ(e[1].paper_space, 0);
  EXPECT_EQ(e[2].type, CE_ENT_LINE);
  EXPECT_EQ(e[2].handle[0], 0x31u);
}

TEST_F(DxfStreamTest, EntitiesNameTheLayersOfADrawingWithoutTables) {
  const Groups blocks = {{0, "BLOCK"}, {8, "0"}, {2, "B"}, {0, "CIRCLE"}, {8, "InBlock"},
                         {40, "1"}, {0, "ENDBLK"}};
  const Groups entities = {{0, "LINE"}, {8, "Walls"}, {0, "POINT"}, {0, "CIRCLE"},
                           {8, "Doors"}, {0, "LINE"}, {8, "WALLS"}, {0, "INSERT"},
                           {2, "B"}, {8, "Walls"}};
  for (const bool with_header : {false, true}) {
    SCOPED_TRACE(with_header ? "with HEADER" : "entities only");
    const int d =
        open(write_file("tableless.dxf", drawing(with_header ? kHeader : Groups{}, {}, blocks,
                                                 entities)));
    ASSERT_GT(d, 0);
    // Layer 0 comes first, then names in the order they are first met, with the block's ahead of
    // the entities'. "WALLS" adds no entry because it differs from "Walls" only in case.
    EXPECT_EQ(layer_names(d), (std::vector<std::string>{"0", "InBlock", "Walls", "Doors"}));
    const auto e = walk(d);
    // The CIRCLE inside block B is not part of the walk, though its layer was collected.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(layer_of(d, e[0]), "Walls");
    EXPECT_EQ(layer_of(d, e[1]), "0");  // no group 8: layer 0
    EXPECT_EQ(layer_of(d, e[2]), "Doors");
    EXPECT_EQ(layer_of(d, e[3]), "Walls");
    EXPECT_EQ(layer_of(d, e[4]), "Walls");
    // Index 2 is "Walls" in the list above. A layer known only by name gets color 7 and no flags.
    const CE_TableEntry walls = entry(d, CE_TABLE_LAYER, 2);
    EXPECT_EQ(walls.u.layer.color, 7);
    EXPECT_EQ(walls.u.layer.flags, 0);
  }
}

// Binary groups of the later releases: two-byte codes, values by type.
std::string wide(int code) {
  // Low byte first: 370 is 0x172 and is written as 0x72, 0x01.
  return std::string{static_cast<char>(code & 0xFF), static_cast<char>(code >> 8)};
}
std::string wide_text(int code, const std::string& text) { return wide(code) + text + '\0'; }
// The eight bytes are copied as the host holds them, which gives the file's low-byte-first order
// on a little-endian machine.
std::string wide_real(int code, double v) {
  std::string s(8, '\0');
  std::memcpy(s.data(), &v, 8);
  return wide(code) + s;
}
// Negative values keep their two's complement bytes: -3 is 0xFFFD and is written as 0xFD, 0xFF.
std::string wide_short(int code, int16_t v) {
  return wide(code) + std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
}
std::string wide_long(int code, int32_t v) {
  std::string s(4, '\0');
  std::memcpy(s.data(), &v, 4);
  return wide(code) + s;
}

TEST_F(DxfStreamTest, BinaryWithTwoByteCodes) {
  // Each value must be passed over by its exact size, or all later codes are read out of step.
  // Group 290 takes one byte, and group 1004 a length byte (3) with that many bytes and no NUL.
  // The literals are split after \xDF and \x03 because the letters behind them are hex digits and
  // would join the escape.
  const std::string content =
      kSentinel + wide_text(0, "SECTION") + wide_text(2, "HEADER") + wide_text(9, "$ACADVER") +
      wide_text(1, "AC1015") + wide_text(9, "$DWGCODEPAGE") + wide_text(3, "ANSI_1252") +
      wide_text(0, "ENDSEC") + wide_text(0, "SECTION") + wide_text(2, "TABLES") +
      wide_text(0, "TABLE") + wide_text(2, "LAYER") + wide_text(5, "2") + wide_short(70, 2) +
      wide_text(0, "LAYER") + wide_text(5, "10") + wide_text(100, "AcDbSymbolTableRecord") +
      wide_text(2, "0") + wide_short(70, 0) + wide_short(62, 7) + wide_text(6, "CONTINUOUS") +
      wide_short(370, -3) + wide_text(390, "F") + wide_text(0, "LAYER") +
      wide_text(2, "Gr\xF6\xDF" "e") + wide_short(62, 5) + wide(290) + std::string(1, '\0') +
      wide_text(0, "ENDTAB") + wide_text(0, "ENDSEC") + wide_text(0, "SECTION") +
      wide_text(2, "ENTITIES") + wide_text(0, "LINE") + wide_text(5, "2A") +
      wide_text(8, "Gr\xF6\xDF" "e") + wide_real(10, 1.5) + wide_real(20, 2.5) + wide_real(30, 0) +
      wide_real(11, 3) + wide_real(21, 4) + wide_real(31, 0) + wide_text(0, "LWPOLYLINE") +
      wide_text(5, "2B") + wide_text(8, "0") + wide_short(62, 4) + wide_long(90, 2) +
      wide_short(70, 1) + wide_real(10, 0) + wide_real(20, 0) + wide_real(10, 1) +
      wide_real(20, 1) + wide(1004) + std::string("\x03" "abc", 4) + wide_text(0, "ENDSEC") +
      wide_text(0, "EOF");
  const std::string path = write_file("wide.dxf", content);
  // Just the low 16 bits are compared, so whatever the upper half holds does not matter here.
  EXPECT_EQ(CE_Identify(path.c_str()) & 0xFFFF, CE_IDENTIFY_DXF);
  const int d = open(path);
  ASSERT_GT(d, 0);
  EXPECT_EQ(layer_names(d), (std::vector<std::string>{"0", "Größe"}));
  EXPECT_EQ(entry(d, CE_TABLE_LAYER, 1).u.layer.color, 5);
  const auto e = walk(d);
  // A count of two shows that the polyline's repeated points and the binary chunk were skipped
  // without being taken for entities.
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].type, CE_ENT_LINE);
  EXPECT_EQ(e[0].handle[0], 0x2Au);
  EXPECT_EQ(layer_of(d, e[0]), "Größe");
  EXPECT_EQ(e[0].u.line.from.x, 1.5);
  EXPECT_EQ(e[0].u.line.to.y, 4);
  EXPECT_EQ(e[1].type, CE_ENT_NONE);
  EXPECT_EQ(e[1].handle[0], 0x2Bu);
  EXPECT_EQ(e[1].color, 4);
}

// Byte 0x80 tells Windows-1252 from Latin-1, as it is the euro sign only in the former. In the
// escapes, \U+00e9 shows that lower-case digits count, while \U+zz has no hex digits and stays as
// written. With no code page, the lone byte 0xE9 is not valid UTF-8 and still comes out as é.
TEST_F(DxfStreamTest, TextTurnsIntoUtf8) {
  struct Case {
    const char* what;
    Groups header;
    std::string layer;  // as written
    std::string text;   // as written
    std::string want_layer, want_text;
  } cases[] = {
      {"Windows-1252", {{9, "$ACADVER"}, {1, "AC1015"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}},
       "Gr\xF6\xDF" "e_\xC4", "caf\xE9 \x80", "Größe_Ä", "café €"},
      {"Windows-1251", {{9, "$DWGCODEPAGE"}, {3, "ANSI_1251"}}, "\xD1\xEB\xEE\xE9",
       "\xD2\xE5\xEA\xF1\xF2", "Слой", "Текст"},
      {"escapes of characters the code page lacks",
       {{9, "$ACADVER"}, {1, "AC1009"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}},
       "\\U+56F3\\U+9762", "x\\U+00e9y \\U+zz", "図面", "xéy \\U+zz"},
      {"release 2007 writes UTF-8 whatever the code page",
       {{9, "$ACADVER"}, {1, "AC1021"}, {9, "$DWGCODEPAGE"}, {3, "ANSI_1252"}}, "Größe_Ä",
       "café €", "Größe_Ä", "café €"},
      {"no code page: UTF-8 stays", {}, "Größe_Ä", "caf\xE9", "Größe_Ä", "café"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Groups layers = table("LAYER", {{{2, "0"}}, {{2, c.layer}}});
    const Groups entities = {{0, "TEXT"}, {8, c.layer}, {1, c.text}, {40, "1"}};
    const int d = open(write_file("text.dxf", drawing(c.header, layers, {}, entities)));
    ASSERT_GT(d, 0);
    EXPECT_EQ(entry(d, CE_TABLE_LAYER, 1).u.layer.name, c.want_layer);
    const auto e = walk(d);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(layer_of(d, e[0]), c.want_layer);
    EXPECT_EQ(std::string(e[0].u.text.text), c.want_text);
    CE_TableEntry found;
    // Lookup takes the UTF-8 name, not the bytes or escapes that stand in the file.
    EXPECT_TRUE(CE_GetTableEntryByName(d, CE_TABLE_LAYER, c.want_layer.c_str(), &found));
  }
}

}  // namespace
