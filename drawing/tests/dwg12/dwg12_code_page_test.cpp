// Text of DWG R1.x-R12 drawings in the drawing's code page: names and texts
// come out in UTF-8, and a saved R11/R12 drawing stores new names in its
// code page again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "dwg12_writer.h"
#include "dwgacc.h"

namespace fs = std::filesystem;
using namespace dwg12test;

namespace {

class Dwg12CodePageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1); }
  void TearDown() override { CE_UnloadLibrary(); }
};

// The code page number of R11/R12 headers.
constexpr size_t kCodePageAt = 0x541;

}  // namespace

// One name in the file's bytes, read as a layer, a block (table entry and
// BLOCK entity) and the value of a TEXT, under the code page of the header.
TEST_F(Dwg12CodePageTest, NamesAndTextsComeOutInUtf8) {
  struct Case {
    const char* version;
    int number;  // the header's code page number
    std::string bytes;
    const char* want;
  } cases[] = {
      {"AC1009", 28, "W\xB9", "W\u0105"},   // Windows-1250
      {"AC1009", 29, "W\xB9", "W\u2116"},   // Windows-1251
      {"AC1009", 30, "W\xB9", "W\u00B9"},   // Windows-1252
      {"AC1009", 0, "W\xB9", "W\u00B9"},    // none named: the default
      {"AC1009", 0, "W\xC4\x85", "W\u0105"},  // none named, valid UTF-8
      {"AC1009", 30, "W\\U+03A9", "W\u03A9"},
      // Before R11 the header names no code page: the bytes there are not read.
      {"AC1006", 28, "W\xB9", "W\u00B9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " " + std::to_string(c.number) + " " + c.bytes);
    Drawing drawing;
    drawing.version = c.version;
    drawing.layers = {{"0", 7}, {c.bytes, 1}};
    drawing.blocks = {{c.bytes, 0, {}}};
    drawing.entities = {Entity{7, 0, 1, 0, pt2(1, 2) + f64(0.5) + str16(c.bytes)}};
    drawing.patches.push_back({kCodePageAt, le16(c.number)});
    const std::string path = drawing.write("cp.dwg");
    const int d = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_GT(d, 0);
    CE_TableEntry entry;
    ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_LAYER, 1, &entry), 1);
    EXPECT_STREQ(entry.u.layer.name, c.want);
    ASSERT_EQ(CE_GetTableEntryByName(d, CE_TABLE_LAYER, c.want, &entry), 1);
    ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_BLOCK, 0, &entry), 1);
    EXPECT_STREQ(entry.u.block.name, c.want);

    int32_t first = 0;
    ASSERT_EQ(CE_GetFirstEntityPosition(d, &first), 1);
    CE_Entity e;
    ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
    ASSERT_EQ(e.type, CE_ENT_TEXT);
    EXPECT_STREQ(e.u.text.text, c.want);
    ASSERT_EQ(CE_FindBlockByName(d, c.want), 1);
    ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
    ASSERT_EQ(e.type, CE_ENT_BLOCK);
    EXPECT_STREQ(e.u.block.name, c.want);
    EXPECT_STREQ(e.u.block.written_name, c.want);
    CE_Close(d);
  }
}

// A layer added to a Windows-1250 drawing is saved in that code page, with
// an escape for a character the code page lacks, and reads back as it was
// given.
TEST_F(Dwg12CodePageTest, NewLayerNamesAreSavedInTheDrawingsCodePage) {
  const char* moved = std::getenv("NYX_CORPUS_DIR");
  const fs::path source =
      fs::path(moved && *moved ? moved : NYX_CORPUS_DIR) / "dwg" / "r11" / "entities-2d.dwg";
  if (!fs::is_regular_file(source)) GTEST_SKIP() << "no R11 drawing at " << source;
  const fs::path dir =
      fs::temp_directory_path() / ("dwg12cp_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path drawing = dir / "plan.dwg";
  fs::copy_file(source, drawing);
  ASSERT_EQ(read_file(drawing.string()).substr(kCodePageAt, 2), le16(28));

  const char* name = "Gr\u00F6\u00DFe_\u0105_\u03A9";
  const int d = CE_Open(drawing.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_TableEntry layer = {};
  std::strcpy(layer.u.layer.name, name);
  layer.u.layer.color = 3;
  EXPECT_GT(CE_NewTableEntry(d, CE_TABLE_LAYER, layer), 0);
  // Thirty-two bytes in the code page do not fit the record.
  CE_TableEntry longer = {};
  std::strcpy(longer.u.layer.name, "\u0105\u0105\u0105\u0105\u03A9\u03A9\u03A9\u03A9");
  EXPECT_EQ(CE_NewTableEntry(d, CE_TABLE_LAYER, longer), -1);
  ASSERT_EQ(CE_Close(d), 1);

  const std::string saved = read_file(drawing.string());
  EXPECT_NE(saved.find(std::string("Gr\xF6\xDF" "e_\xB9_\\U+03A9") + '\0'), std::string::npos);
  const int r = CE_Open(drawing.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  CE_TableEntry read = {};
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_LAYER, name, &read), 1);
  EXPECT_EQ(read.u.layer.color, 3);
  CE_Close(r);
  fs::remove_all(dir);
}
