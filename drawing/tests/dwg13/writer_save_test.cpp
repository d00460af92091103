// Editing and saving R13/R14 drawings: copies of the public drawings opened
// for editing, changed, saved and read back; every check value of a saved
// file recomputed; damaged drawings and failed saves leave the drawing as
// it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "baseio.h"
#include "corpus.h"
#include "dwg13/file.h"
#include "dwg13/reader.h"
#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/blank.h"
#include "dwg13/writer/editor.h"
#include "dwgacc.h"
#include "edit_fixture.h"
#include "independent.h"
#include "shx/shx_files.h"

namespace fs = std::filesystem;
using namespace dwgacc::dwg13;
using namespace dwg13test;
using dwgacc::Handle64;

namespace {

// A header value as CE_GetHeaderVar gives it.
union HeaderVarsView {
  // CE_GetHeaderVar writes through an untyped pointer, so the variable's name decides which member
  // is valid afterwards: the test below reads LTSCALE through d and USERI1 through i. Both share
  // the same bytes, so a value has to be checked before the next variable is read into the union.
  double d;
  int32_t i;
};

// A font whose letter A moves the pen 3 units to the right at height 1.
std::string three_unit_font() {
  // The shape's one vector byte, 0x30, is length 3 in direction 0, and the 0 ends the shape. With
  // the font's height at 1, text of height h and width factor w advances 3 * h * w for each A,
  // which is the number the placement tests calculate with.
  const std::string bytes = shxtest::shapes_font(1, {{65, "A", {0x30, 0}}});
  // The path is absolute so that it can serve as a font name as it stands. The file name is fixed
  // and lies in the working directory, so each test that calls this removes the file at its end.
  const std::string path = fs::absolute("three_units.shx").string();
  write_bytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  return path;
}

}  // namespace

// Opens each drawing for editing, updates and closes it with nothing changed, and compares the
// file byte for byte. A save that rewrote an unedited drawing, even to an equivalent one, would
// fail here.
TEST_F(Dwg13Save, CloseWithoutChangesLeavesTheDrawingAsItWas) {
  for (const char* name : kDrawings) {
    const std::string path = copy_of(name, fs::path(name).stem().string());
    const std::vector<uint8_t> before = read_bytes(path);
    const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0) << name;
    // The side files have to be there while the drawing is open for editing and be gone after the
    // close below. Checking both ends shows that the later EXPECT_FALSE is not passing just
    // because they were never made.
    EXPECT_TRUE(side_files_exist(path)) << name;
    EXPECT_EQ(CE_Update(d), 1) << name;
    EXPECT_EQ(CE_Close(d), 1) << name;
    EXPECT_EQ(read_bytes(path), before) << name;
    EXPECT_FALSE(side_files_exist(path)) << name;
  }
}

// Works below the CE_ calls: a Dwg13Reader reads the corpus drawing and a Dwg13Editor without any
// edit writes it out anew. The result is then judged in three ways: by its recomputed check
// values, by a snapshot of entities and tables, and by an independent reader.
TEST_F(Dwg13Save, RebuiltDrawingReadsBackTheSameAndCarriesItsCheckValues) {
  for (const char* name : kDrawings) {
    const std::string path = corpus() + "/" + name;
    auto reader = std::make_unique<Dwg13Reader>();
    ASSERT_EQ(dwg13_open(*reader, path.c_str()), 1) << name;
    const std::string copy = copy_of(name, fs::path(name).stem().string() + "_rebuilt");
    // copy_of serves here just to get a file name in the test's place. The copy is removed so that
    // the bytes read back below can come from nothing but write_drawing.
    fs::remove(copy);
    {
      // The editor is built on the reader, so the reader is declared outside this block and
      // outlives it. The block ends the editor's life before the written file is read.
      Dwg13Editor editor(*reader);
      ASSERT_EQ(editor.write_drawing(copy), 1) << name;
    }
    const std::vector<uint8_t> bytes = read_bytes(copy);
    EXPECT_EQ(check_values(bytes), "") << name;
    const Snapshot a = snapshot(path), b = snapshot(copy);
    // Guards the comparisons that follow: two snapshots that both came out empty would be equal
    // and prove nothing.
    EXPECT_GT(a.entities.size(), 3u) << name;
    EXPECT_EQ(a.entities, b.entities) << name;
    EXPECT_EQ(a.tables, b.tables) << name;
    const std::string original = independent_read(path);
    // An empty answer means that the independent reader gave nothing, as when it is not installed.
    // The drawing has passed the other checks by then, and the loop goes on to the next one.
    if (original.empty()) continue;
    const std::string rebuilt = independent_read(fs::absolute(copy).string());
    // The start of the answer is put in the message, cut to 300 characters, because the whole text
    // describes a complete drawing. The error check stands before the comparison so that two equal
    // error answers cannot pass as success.
    EXPECT_NE(rebuilt.find("{\"error\":0"), std::string::npos) << name << ": " << rebuilt.substr(0, 300);
    EXPECT_EQ(rebuilt, original) << name;
  }
}

// For each drawing one entity is deleted, one line is changed where the editor allows it, and a
// line and a circle are added. The result is compared with the stream shown before the save, with
// the snapshot taken before the edit, and with an independent reader's counts.
TEST_F(Dwg13Save, DeletedChangedAndAddedEntitiesReadBack) {
  // Counts the drawings in which a line could be changed. The change is optional for each drawing,
  // so without the check after the loop the test could pass without ever having replaced a line.
  int lines_changed = 0;
  for (const char* name : {"dwg/r14/v.dwg", "dwg/r14/Leader.dwg", "dwg/example_r13.dwg"}) {
    const std::string path = copy_of(name, fs::path(name).stem().string());
    const Snapshot before = snapshot(path);
    const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0) << name;
    // The seed is the next free handle, so it foretells the handles of the new entities: the line
    // gets seed, the circle seed + 1, and the saved header then holds seed + 2.
    const uint64_t seed = handseed(d);
    // Model-space entities of the stream (those behind the last ENDBLK of
    // the blocks and before the model space's own ENDBLK are its own).
    std::vector<CE_Entity> model;
    int32_t position = 0;
    // Sets the drawing's read position to the start of its entities; each CE_GetNextEntity call
    // below goes on from there. The position itself is not used further in this test.
    ASSERT_EQ(CE_GetFirstEntityPosition(d, &position), 1);
    CE_Entity e;
    while (CE_GetNextEntity(d, &e)) {
      if (e.type == CE_ENT_ENDBLK) break;
      // Block header records (46) lead into a block; they are not entities.
      if (e.type != 46 && e.type != CE_ENT_NONE && e.type != CE_ENT_BLOCK &&
          e.type != CE_ENT_SEQEND && e.type != CE_ENT_ATTRIB && e.type != CE_ENT_VERTEX &&
          !e.paper_space)
        model.push_back(e);
    }
    // Two are needed because model[0] is deleted and the search for a line to change starts at
    // model[1].
    ASSERT_GE(model.size(), 2u) << name;
    // Delete the first model-space entity; change a line or add one.
    const CE_Entity gone = model[0];
    EXPECT_EQ(CE_DelEntityByHandle(d, gone.handle[0], gone.handle[1]), 1) << name;
    // A line with reactors, an extension dictionary or extended data is not
    // replaced (the encoder would drop them); the first other one is.
    CE_Entity changed = {};
    // Starts behind the deleted entity and stops at the first line that CE_SetEntity accepts. If
    // every line is refused, changed keeps its zeroed type and the checks of the changed line are
    // skipped.
    for (size_t i = 1; i < model.size() && changed.type != CE_ENT_LINE; ++i) {
      if (model[i].type != CE_ENT_LINE) continue;
      CE_Entity candidate = model[i];
      // One coordinate of each end is moved, so that a mix-up of the two ends would show. In a
      // line's Seen record they come back as values[2] for to.x and values[1] for from.y.
      candidate.u.line.to.x += 12.5;
      candidate.u.line.from.y -= 3.0;
      if (CE_SetEntity(d, candidate) == 1) changed = candidate;
    }
    if (changed.type == CE_ENT_LINE) ++lines_changed;
    CE_Entity line = {};
    line.type = CE_ENT_LINE;
    line.color = 3;
    line.linetype = -1;
    line.linetype_scale = 1.0;
    line.extrusion = {0, 0, 1};
    line.u.line.from = {1.5, 2.5, 0};
    line.u.line.to = {101.5, 52.5, 0};
    uint32_t line_handle[2] = {};
    // The third argument names the owner of the new entity: -1 is model space, -2 paper space, and
    // a number from 0 up is the index of a block table entry, as the tests with ATTDEFs use it.
    ASSERT_EQ(CE_NewEntity(d, line, -1, line_handle), 1) << name;
    CE_Entity circle = line;
    circle.type = CE_ENT_CIRCLE;
    // The circle starts as a copy of the line, and the kinds share the union u. Without the
    // clearing, the line's end points would be left in those fields of the circle record that are
    // not set below.
    std::memset(&circle.u, 0, sizeof circle.u);
    circle.u.circle.center = {7, 8, 0};
    circle.u.circle.radius_x = 4.25;
    uint32_t circle_handle[2] = {};
    ASSERT_EQ(CE_NewEntity(d, circle, -1, circle_handle), 1) << name;
    // A handle comes back as two 32-bit halves, low half first. They are joined as high << 32 |
    // low wherever this test compares them with a 64-bit handle.
    EXPECT_EQ((uint64_t{line_handle[1]} << 32) | line_handle[0], seed);
    EXPECT_EQ((uint64_t{circle_handle[1]} << 32) | circle_handle[0], seed + 1);

    // The stream shows the edit before the save as the saved drawing has it.
    const std::vector<Seen> shown = stream(d);
    // CE_Update saves and keeps the drawing open, so the seed can be read from the open drawing
    // between the save and the close. Two handles were used, hence seed + 2.
    ASSERT_EQ(CE_Update(d), 1) << name;
    EXPECT_EQ(handseed(d), seed + 2) << name;
    EXPECT_EQ(CE_Close(d), 1) << name;
    EXPECT_FALSE(side_files_exist(path)) << name;
    EXPECT_EQ(check_values(read_bytes(path)), "") << name;

    const Snapshot after = snapshot(path);
    // Compares the pending edit as it was shown with the saved file read afresh. This covers order
    // as well as content, since both are vectors in stream order.
    EXPECT_EQ(shown, after.entities) << name;
    EXPECT_EQ(after.tables, before.tables) << name;
    std::map<uint64_t, Seen> by_handle;
    // Indexed by handle because the deletion and the additions shift positions in the stream,
    // while a handle stays with its entity.
    for (const Seen& s : after.entities) by_handle[s.handle] = s;
    const uint64_t gone_handle = (uint64_t{gone.handle[1]} << 32) | gone.handle[0];
    EXPECT_EQ(by_handle.count(gone_handle), 0u) << name;
    // One entity deleted and two added make one more than before.
    EXPECT_EQ(after.entities.size(), before.entities.size() + 1) << name;
    // The count is asserted before operator[] is used, because operator[] would insert an empty
    // record for a missing handle and the failure would then read as a wrong value.
    ASSERT_EQ(by_handle.count(seed), 1u) << name;
    EXPECT_EQ(by_handle[seed].type, CE_ENT_LINE);
    EXPECT_EQ(by_handle[seed].values[2], 101.5);
    EXPECT_EQ(by_handle[seed].values[3], 52.5);
    ASSERT_EQ(by_handle.count(seed + 1), 1u) << name;
    EXPECT_EQ(by_handle[seed + 1].type, CE_ENT_CIRCLE);
    EXPECT_EQ(by_handle[seed + 1].values[2], 4.25);
    if (changed.type == CE_ENT_LINE) {
      const Seen& c = by_handle[(uint64_t{changed.handle[1]} << 32) | changed.handle[0]];
      EXPECT_EQ(c.values[2], changed.u.line.to.x) << name;
      EXPECT_EQ(c.values[1], changed.u.line.from.y) << name;
    }
    // Everything else reads as before.
    for (const Seen& s : before.entities) {
      // The deleted entity and the changed line are the two permitted differences. All other
      // entities of the earlier snapshot must be found under the same handle with equal content.
      if (s.handle == gone_handle || (changed.type == CE_ENT_LINE &&
                                      s.handle == ((uint64_t{changed.handle[1]} << 32) | changed.handle[0])))
        continue;
      ASSERT_EQ(by_handle.count(s.handle), 1u) << name << " " << s.handle;
      EXPECT_TRUE(by_handle[s.handle] == s) << name << " " << s.handle;
    }
    // An independent reader finds the new line and circle and misses the deleted entity.
    std::string saved, original;
    independent_read_both(path, name, saved, original);
    if (saved.empty()) continue;
    // The new line adds one, and the deleted entity takes one away if it was a line itself. With 5
    // lines before, the result is 6, or 5 when the deleted entity was a line; the circles are
    // counted in the same way.
    const int lines = independent_count(original, "LINE") + 1 - (gone.type == CE_ENT_LINE ? 1 : 0);
    const int circles = independent_count(original, "CIRCLE") + 1 - (gone.type == CE_ENT_CIRCLE ? 1 : 0);
    EXPECT_EQ(independent_count(saved, "LINE"), lines) << name;
    EXPECT_EQ(independent_count(saved, "CIRCLE"), circles) << name;
  }
  EXPECT_GT(lines_changed, 0);
}

// Makes the save fail at each of its steps in turn through a hook, and checks after each failure
// that the drawing's bytes are unchanged. The edit stays pending throughout, so the close at the
// end can still save it.
TEST_F(Dwg13Save, FailedRenameLeavesTheDrawingIntact) {
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  const std::vector<uint8_t> before = read_bytes(path);
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.linetype = -1;
  line.extrusion = {0, 0, 1};
  line.u.line.to = {10, 10, 0};
  ASSERT_EQ(CE_NewEntity(d, line, -1, nullptr), 1);
  for (int failing : {R13_SAVE_WRITTEN, R13_SAVE_FLUSHED, R13_SAVE_NOTED, R13_SAVE_RENAMED}) {
    // The hook is asked at each step of the save, and an answer of false makes the save fail
    // there. failing is captured by value because the hook outlives this pass of the loop.
    dwg13_save_step_hook = [failing](int step) { return step != failing; };
    EXPECT_EQ(CE_Update(d), 0) << failing;
    EXPECT_EQ(read_bytes(path), before) << failing;
    // Cutting four characters takes off ".dwg"; side files have the drawing's name with another
    // extension. A .w_s file left by one failure would lie in the way of the next attempt.
    EXPECT_FALSE(fs::exists(path.substr(0, path.size() - 4) + ".w_s")) << failing;
  }
  // The hook is a global. It has to be cleared before the close, whose save would otherwise meet
  // the last failing step again, and so that later tests do not inherit it.
  dwg13_save_step_hook = nullptr;
  EXPECT_EQ(CE_Close(d), 1);
  // Shows that the four failures did not lose the edit: the close wrote the pending line, so the
  // bytes now differ from those before.
  EXPECT_NE(read_bytes(path), before);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  EXPECT_FALSE(side_files_exist(path));
}

// Each damaged file is written out, refused by CE_Open with 0, and compared again with the bytes
// written. Refusing is not enough: the opening must neither repair the file nor leave side files
// beside it.
TEST_F(Dwg13Save, DamagedDrawingsAreRefusedAndKept) {
  const std::vector<uint8_t> good = read_bytes(corpus() + "/dwg/r14/v.dwg");
  // The head's section records start at byte 25 and take nine bytes each: a number, an address and
  // a size. 18 skips two records and 1 the third one's number, so the four bytes at 44 are the
  // address of the object map.
  const size_t map_at = get32(good, 25 + 18 + 1);
  struct Damage {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Damage> damages;
  // 40 bytes end before offset 44, so the address of the object map is itself missing from this
  // file.
  damages.push_back({"cut in the head", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
  // Here the head is whole and still names the object map, but the file ends 100 bytes before that
  // address.
  damages.push_back({"cut in the objects", std::vector<uint8_t>(good.begin(), good.begin() + map_at - 100)});
  std::vector<uint8_t> flipped = good;
  flipped[map_at] ^= 0x40;  // the first map section's size
  damages.push_back({"map size flipped", flipped});
  for (const Damage& damage : damages) {
    // The loop variable is a reference into the vector, so its address minus data() is the index
    // of the case. This gives Damaged_0.dwg to Damaged_2.dwg, one file for each damage.
    const std::string path = std::string("Damaged_") + std::to_string(&damage - damages.data()) + ".dwg";
    write_bytes(path, damage.bytes);
    EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_EDIT), 0) << damage.what;
    EXPECT_EQ(read_bytes(path), damage.bytes) << damage.what;
    EXPECT_FALSE(side_files_exist(path)) << damage.what;
  }
}

TEST_F(Dwg13Save, LaterReleasesAndExistingSideFilesRefuseEditing) {
  // A drawing of release 2000 is refused for editing. It can be opened in place in the corpus
  // because a refused opening changes nothing.
  EXPECT_EQ(CE_Open((corpus() + "/dwg/sample_2000.dwg").c_str(), CE_OPEN_EDIT), 0);
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  // A file with a side file's name that holds foreign bytes. CE_Open must refuse rather than
  // overwrite it, so its content is compared afterwards.
  write_bytes(path.substr(0, path.size() - 4) + ".w_n", {'m', 'i', 'n', 'e'});
  EXPECT_EQ(CE_Open(path.c_str(), CE_OPEN_EDIT), 0);
  EXPECT_EQ(read_bytes(path.substr(0, path.size() - 4) + ".w_n"),
            (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  // The refusal has to come without leaving another side file behind; otherwise the failed opening
  // would itself stand in the way of the next one.
  EXPECT_FALSE(fs::exists(path.substr(0, path.size() - 4) + ".w_e"));
}

// Adds a layer and 300 application ids, puts a line on the new layer in the same edit, and reads
// it all back after a close without an earlier CE_Update.
TEST_F(Dwg13Save, NewLayersAndApplicationIdsAreListedAndCarryEntities) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int layers = CE_GetNumTableEntries(d, CE_TABLE_LAYER);
  const int appids = CE_GetNumTableEntries(d, CE_TABLE_APPID);
  CE_TableEntry layer = {};
  std::strcpy(layer.u.layer.name, "Walls 2");
  layer.u.layer.color = 5;
  layer.u.layer.flags = 4;  // locked
  // CE_NewTableEntry returns the index of the new entry. Entries are appended, so that index
  // equals the count taken before the call, and -1 stands for a refusal.
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_LAYER, layer), layers);
  EXPECT_EQ(CE_NewTableEntry(d, CE_TABLE_LAYER, layer), -1);  // the name is taken
  // More entries than a one-byte count holds.
  for (int i = 0; i < 300; ++i) {
    CE_TableEntry app = {};
    std::snprintf(app.u.appid.name, sizeof app.u.appid.name, "NYX_APP_%03d", i);
    // 300 is past 255, the largest count one byte can hold. Each call must return the next index
    // in order, from appids to appids + 299, which also shows that the pending entries are
    // counted.
    ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_APPID, app), appids + i);
  }
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  // The line refers to a layer that exists only in this edit so far. The index must lead to the
  // right layer object both now and after the save.
  line.layer = layers;
  line.linetype = -1;
  line.color = -1;
  line.extrusion = {0, 0, 1};
  line.u.line.to = {3, 4, 0};
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, line, -1, handle), 1);
  // Closing saves the pending edit by itself; no CE_Update stands before it here.
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  ASSERT_EQ(CE_GetNumTableEntries(again, CE_TABLE_LAYER), layers + 1);
  CE_TableEntry got = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_LAYER, layers, &got), 1);
  EXPECT_STREQ(got.u.layer.name, "Walls 2");
  EXPECT_EQ(got.u.layer.color, 5);
  // Only the locked bit is compared, since the stored entry may carry other flags beside it.
  EXPECT_EQ(got.u.layer.flags & 4, 4);
  ASSERT_EQ(CE_GetNumTableEntries(again, CE_TABLE_APPID), appids + 300);
  // The last of the 300 is read. Had the count been cut to one byte, entries near the end would be
  // the ones to go missing.
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_APPID, appids + 299, &got), 1);
  EXPECT_STREQ(got.u.appid.name, "NYX_APP_299");
  CE_Entity e = {};
  ASSERT_EQ(CE_GetEntityByHandle(again, handle[0], handle[1], &e), 1);
  EXPECT_EQ(e.type, CE_ENT_LINE);
  EXPECT_EQ(e.layer, layers);
  EXPECT_EQ(e.u.line.to.y, 4.0);
  CE_Close(again);

  std::string independent, before;
  independent_read_both(path, "dwg/r14/Leader.dwg", independent, before);
  // The checks above have run by now, so the skip drops no more than the comparison with the
  // independent reader.
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_NE(independent.find("\"Walls 2\""), std::string::npos);
  EXPECT_NE(independent.find("\"NYX_APP_299\""), std::string::npos);
  EXPECT_EQ(independent_count(independent, "LINE"), independent_count(before, "LINE") + 1);
}

// Builds a block with three attribute definitions and inserts it once with attributes. The
// attributes are then followed through four states: pending, changed before the save, read back,
// and changed again in a second edit.
TEST_F(Dwg13Save, InsertWithAttributesOfANewBlockReadsBack) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int blocks = CE_GetNumTableEntries(d, CE_TABLE_BLOCK);
  CE_TableEntry block = {};
  std::strcpy(block.u.block.name, "TITLE");
  block.u.block.flags = 2;
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_BLOCK, block), blocks);
  // The INSERT stands on a layer of its own: its attributes take that layer,
  // read before the save as after it.
  const int layers = CE_GetNumTableEntries(d, CE_TABLE_LAYER);
  CE_TableEntry titles = {};
  std::strcpy(titles.u.layer.name, "TITLES");
  titles.u.layer.color = 3;
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_LAYER, titles), layers);
  const char* tags[] = {"NAME", "DATE", "SHEET"};
  for (int i = 0; i < 3; ++i) {
    CE_Entity attdef = {};
    attdef.type = CE_ENT_ATTDEF;
    attdef.linetype = -1;
    // The definitions stand at y = 0, -2 and -4 in the block. With the INSERT at (100, 50) and
    // scale 1 the attributes have to come out at y = 50, 48 and 46, which is 50 - 2 * i.
    attdef.u.attdef.insertion = {0, -2.0 * i, 0};
    attdef.u.attdef.height = 1.5;
    std::strcpy(attdef.u.attdef.tag, tags[i]);
    std::snprintf(attdef.u.attdef.value.text, sizeof attdef.u.attdef.value.text, "value %d", i);
    std::strcpy(attdef.u.attdef.prompt, "Enter");
    // The block's index is given as owner, which puts the definition into the block and not into a
    // space. The block is itself still pending at this point.
    ASSERT_EQ(CE_NewEntity(d, attdef, blocks, nullptr), 1) << i;
  }
  CE_Entity insert = {};
  insert.type = CE_ENT_INSERT;
  insert.linetype = -1;
  insert.u.insert.block = blocks;
  insert.u.insert.insertion = {100, 50, 0};
  insert.u.insert.scale_x = insert.u.insert.scale_y = insert.u.insert.scale_z = 1;
  // Asks CE_NewEntity to make the attributes along with the INSERT, one for each ATTDEF of the
  // block, closed by a SEQEND. They have to be defined before this call.
  insert.u.insert.attribs_follow = 1;
  insert.layer = layers;
  uint32_t handle[2] = {};
  // The one call makes five objects, but handle receives the INSERT's only. The attributes are the
  // next three handles, handle[0] + 1 to handle[0] + 3, and the SEQEND is the fourth.
  ASSERT_EQ(CE_NewEntity(d, insert, -1, handle), 1);
  insert.u.insert.block = blocks + 5;
  EXPECT_EQ(CE_NewEntity(d, insert, -1, nullptr), 0);  // no such block
  uint32_t seed[2] = {};
  CE_GetHeaderVar(d, "HANDSEED", seed);
  // The seed has moved on by exactly five, although a second INSERT was tried in between. The
  // refused one has therefore taken no handles.
  EXPECT_EQ(seed[0], handle[0] + 5);  // three attributes and a SEQEND follow the INSERT
  // Before the save its attributes are read, and changed, through it.
  ASSERT_EQ(CE_GetNumAttribsByHandle(d, handle[0], handle[1]), 3);
  CE_Entity made = {};
  ASSERT_EQ(CE_GetEntityByHandle(d, handle[0], handle[1], &made), 1);
  EXPECT_EQ(made.type, CE_ENT_INSERT);
  EXPECT_EQ(made.u.insert.block, blocks);
  // The same count must be reached through the position in the stream, which a pending entity
  // already has.
  EXPECT_EQ(CE_GetNumAttribsByPosition(d, made.position), 3);
  for (int i = 0; i < 3; ++i) {
    CE_Entity a = {};
    ASSERT_EQ(CE_GetAttribByHandle(d, handle[0], handle[1], i, &a), 1) << i;
    EXPECT_EQ(a.type, CE_ENT_ATTRIB);
    EXPECT_EQ(a.handle[0], handle[0] + 1 + i);
    // The attributes were made by the INSERT's call and not one by one, but they carry the mark of
    // an added entity all the same.
    EXPECT_NE(a.flags & CE_FLAG_ADDED, 0u);
    EXPECT_STREQ(a.u.attrib.tag, tags[i]);
    EXPECT_EQ(std::string(a.u.attrib.value.text), "value " + std::to_string(i));
    EXPECT_STREQ(a.u.attrib.Set, "TITLE");
    EXPECT_EQ(a.u.attrib.insertion.y, 50.0 - 2.0 * i);
    EXPECT_EQ(a.layer, layers) << i;
  }
  CE_Entity sheet = {};
  // Three attributes have the indexes 0 to 2, so index 3 is refused.
  EXPECT_EQ(CE_GetAttribByHandle(d, handle[0], handle[1], 3, &sheet), 0);
  ASSERT_EQ(CE_GetAttribByHandle(d, handle[0], handle[1], 2, &sheet), 1);
  std::strcpy(sheet.u.attrib.value.text, "sheet 7");
  sheet.handle[0] = sheet.handle[1] = 0;  // the stored attribute's handle is taken
  // Replaces an attribute that is itself still pending. The record is the one just read, with a
  // new value and a cleared handle; tag, place and layer go back as they were read.
  ASSERT_EQ(CE_SetAttribByHandle(d, handle[0], handle[1], 2, sheet), 1);
  ASSERT_EQ(CE_GetAttribByHandle(d, handle[0], handle[1], 2, &sheet), 1);
  EXPECT_STREQ(sheet.u.attrib.value.text, "sheet 7");
  // The handle is that of the attribute with index 2, handle[0] + 1 + 2, although the record was
  // passed in with a handle of 0.
  EXPECT_EQ(sheet.handle[0], handle[0] + 3);
  // The stream shows the new INSERT with its attributes as the save will have it.
  const std::vector<Seen> shown = stream(d);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  // The stream of the reopened file must equal the one taken before the close, which covers the
  // new INSERT, its attributes and their order.
  EXPECT_EQ(stream(again), shown);
  ASSERT_EQ(CE_GetNumTableEntries(again, CE_TABLE_BLOCK), blocks + 1);
  CE_TableEntry got = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_BLOCK, blocks, &got), 1);
  EXPECT_STREQ(got.u.block.name, "TITLE");
  CE_Entity e = {};
  ASSERT_EQ(CE_GetEntityByHandle(again, handle[0], handle[1], &e), 1);
  EXPECT_EQ(e.type, CE_ENT_INSERT);
  EXPECT_EQ(e.u.insert.block, blocks);
  // The entity stream gives the attributes behind their INSERT, then its SEQEND.
  std::vector<CE_Entity> behind;
  int32_t position = 0;
  ASSERT_EQ(CE_GetFirstEntityPosition(again, &position), 1);
  bool found = false;
  // Collects the four entities that follow the INSERT. guard ends the loop in a stream that never
  // does, and the test of behind.size() comes first so that nothing is read beyond the fourth.
  for (int guard = 0; guard < 100000 && behind.size() < 4 && CE_GetNextEntity(again, &e); ++guard) {
    // This stands before the comparison that sets found, so the INSERT itself is not collected.
    // The first one stored is its first attribute.
    if (found) behind.push_back(e);
    if (e.type == CE_ENT_INSERT && e.handle[0] == handle[0] && e.handle[1] == handle[1]) found = true;
  }
  ASSERT_EQ(behind.size(), 4u);
  EXPECT_EQ(behind[3].type, CE_ENT_SEQEND);
  for (int i = 0; i < 3; ++i) {
    const CE_Entity& a = behind[static_cast<size_t>(i)];
    ASSERT_EQ(a.type, CE_ENT_ATTRIB) << i;
    EXPECT_EQ(a.handle[0], handle[0] + 1 + i);
    EXPECT_STREQ(a.u.attrib.tag, tags[i]);
    EXPECT_EQ(std::string(a.u.attrib.value.text), i == 2 ? "sheet 7" : "value " + std::to_string(i));
    EXPECT_EQ(a.u.attrib.insertion.x, 100.0);
    EXPECT_EQ(a.u.attrib.insertion.y, 50.0 - 2.0 * i);
    // The one set back after a change of its value keeps the layer too.
    EXPECT_EQ(a.layer, layers) << i;
  }
  CE_Close(again);

  // The attributes by index: counted, read, and the second one replaced.
  const int edit = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(edit, 0);
  ASSERT_EQ(CE_GetNumAttribsByHandle(edit, handle[0], handle[1]), 3);
  CE_Entity date = {};
  ASSERT_EQ(CE_GetAttribByHandle(edit, handle[0], handle[1], 1, &date), 1);
  EXPECT_STREQ(date.u.attrib.tag, "DATE");
  EXPECT_EQ(CE_GetAttribByHandle(edit, handle[0], handle[1], 3, &e), 0);
  // A negative index is refused just like one past the end.
  EXPECT_EQ(CE_GetAttribByHandle(edit, handle[0], handle[1], -1, &e), 0);
  std::strcpy(date.u.attrib.value.text, "17 December");
  date.handle[0] = date.handle[1] = 0;  // the stored attribute's handle is taken
  ASSERT_EQ(CE_SetAttribByHandle(edit, handle[0], handle[1], 1, date), 1);
  ASSERT_EQ(CE_Close(edit), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  const int changed = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(changed, 0);
  ASSERT_EQ(CE_GetNumAttribsByHandle(changed, handle[0], handle[1]), 3);
  for (int i = 0; i < 3; ++i) {
    CE_Entity a = {};
    ASSERT_EQ(CE_GetAttribByHandle(changed, handle[0], handle[1], i, &a), 1) << i;
    EXPECT_EQ(a.handle[0], handle[0] + 1 + i);
    EXPECT_EQ(std::string(a.u.attrib.value.text),
              i == 1 ? "17 December" : i == 2 ? "sheet 7" : "value " + std::to_string(i));
    if (i == 1) {
      CE_Entity owner = {};
      ASSERT_EQ(CE_GetEntityByHandle(changed, handle[0], handle[1], &owner), 1);
      // An attribute read by index can be traced back to its INSERT: the owner position equals the
      // position at which the INSERT itself is read.
      EXPECT_EQ(CE_GetAttribOwnerPosition(changed, &a), owner.position);
    }
  }
  CE_Close(changed);

  std::string independent, before;
  independent_read_both(path, "dwg/r14/Leader.dwg", independent, before);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "INSERT"), independent_count(before, "INSERT") + 1);
}

// A shape is looked up in the shape file named by its style, by name or by number. The cases give
// combinations of both, and those accepted are read back with the name and number the file pairs
// them with.
TEST_F(Dwg13Save, ShapesNameTheirShapeInTheStylesShapeFile) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  const std::string font = fs::absolute("shapes_for_save.shx").string();
  // The file pairs number 1 with BOX and number 2 with ARROW. The cases and the checks after the
  // save rest on these two pairs.
  const std::string bytes = shxtest::shapes_font(6, {{1, "BOX", {0x14, 0}}, {2, "ARROW", {0x10, 0}}});
  write_bytes(font, std::vector<uint8_t>(bytes.begin(), bytes.end()));
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int styles = CE_GetNumTableEntries(d, CE_TABLE_STYLE);
  CE_TableEntry style = {};
  std::strcpy(style.u.style.name, "NYX_SHAPES");
  std::snprintf(style.u.style.font, sizeof style.u.style.font, "%s", font.c_str());
  style.u.style.flags = 1;
  style.u.style.width_factor = 1;
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_STYLE, style), styles);
  CE_Entity shape = {};
  shape.type = CE_ENT_SHAPE;
  shape.linetype = -1;
  shape.u.shape.style = styles;
  shape.u.shape.insertion = {5, 6, 0};
  shape.u.shape.height = 2.5;
  // The name wins over the number; a number alone must be in the file.
  struct Case {
    // "ARROW" with number 1 is stored as shape 2, since the name decides. An empty name with 1
    // gives BOX. "arrow" with 9 is refused, so the name has to match in case, and a lone 9 is not
    // in the file. The last case asks for BOX through style 0 and is refused too.
    const char* name;
    int number;
    int style;
    int added;
  } cases[] = {{"ARROW", 1, styles, 1}, {"", 1, styles, 1}, {"arrow", 9, styles, 0},
               {"", 9, styles, 0}, {"BOX", 1, 0, 0}};
  std::vector<uint32_t> added;
  for (const Case& c : cases) {
    std::strcpy(shape.u.shape.name, c.name);
    shape.u.shape.Index = c.number;
    shape.u.shape.style = c.style;
    uint32_t handle[2] = {};
    EXPECT_EQ(CE_NewEntity(d, shape, -1, handle), c.added) << c.name << " " << c.number;
    // Handles of accepted shapes only are kept, so added[0] is ARROW and added[1] is BOX, in the
    // order of names below.
    if (c.added) added.push_back(handle[0]);
  }
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  const char* names[] = {"ARROW", "BOX"};
  for (size_t i = 0; i < added.size(); ++i) {
    CE_Entity e = {};
    ASSERT_EQ(CE_GetEntityByHandle(again, added[i], 0, &e), 1);
    EXPECT_EQ(e.type, CE_ENT_SHAPE);
    EXPECT_EQ(e.u.shape.style, styles);
    // ARROW at i = 0 has number 2 and BOX at i = 1 has number 1. For ARROW the number differs from
    // the 1 passed in, which shows that it was taken from the file by name.
    EXPECT_EQ(e.u.shape.Index, 2 - static_cast<int>(i));
    EXPECT_STREQ(e.u.shape.name, names[i]);
    EXPECT_EQ(e.u.shape.insertion.x, 5.0);
    EXPECT_EQ(e.u.shape.height, 2.5);
  }
  CE_Close(again);
  fs::remove(font);
}

// The text is given an alignment point but no insertion point. The editor has to measure it with
// the style's font and work out where it starts; the reopened drawing shows the result.
TEST_F(Dwg13Save, RightJustifiedTextIsPlacedByItsStylesFont) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  // The style names its font as drawings do: a file beside the drawing.
  const std::string font = three_unit_font();
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int styles = CE_GetNumTableEntries(d, CE_TABLE_STYLE);
  CE_TableEntry style = {};
  std::strcpy(style.u.style.name, "NYX_THREE");
  // The name has neither a directory nor an extension, so the editor has to find three_units.shx
  // from it.
  std::strcpy(style.u.style.font, "three_units");
  style.u.style.width_factor = 1;
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_STYLE, style), styles);
  CE_Entity text = {};
  text.type = CE_ENT_TEXT;
  text.linetype = -1;
  std::strcpy(text.u.text.text, "AA");
  text.u.text.style = styles;
  text.u.text.height = 2;
  text.u.text.width_factor = 1;
  // 2 is right justification: the text ends at the alignment point. The insertion point then lies
  // to the left of it by the text's length.
  text.u.text.horizontal = 2;
  text.u.text.alignment = {100, 50, 0};
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, text, -1, handle), 1);
  ASSERT_EQ(CE_Close(d), 1);
  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  CE_Entity e = {};
  ASSERT_EQ(CE_GetEntityByHandle(again, handle[0], handle[1], &e), 1);
  // Two letters of 3 units make 6, and height 2 doubles that to 12, so the text starts at 100 - 12
  // = 88. The alignment point itself stays at 100.
  EXPECT_NEAR(e.u.text.insertion.x, 100 - 2 * 6, 1e-9);  // "AA" measures 6 at height 1
  EXPECT_NEAR(e.u.text.insertion.y, 50, 1e-9);
  EXPECT_NEAR(e.u.text.alignment.x, 100, 1e-9);
  CE_Close(again);
  fs::remove(font);
}

// Sets variables of several types, saves, and reads each one back by name. One variable that was
// not set and all entities are compared as well, because the new values change the length of the
// section they are written to.
TEST_F(Dwg13Save, HeaderVariablesSetByTheCallerAreWrittenAndTheRestKept) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  // A value of each kind the section holds: doubles whose encoding grows
  // (0.0 to a raw double), shorts, flags and a point.
  const double ltscale = 2.75, dimasz = 0.4, userr3 = -1234.5, plinegen = 1.0;
  // 40000 does not fit a signed 16-bit value; its low 16 bits read as signed are 40000 - 65536 =
  // -25536. The -7 beside it does fit and must come back whole.
  const int32_t useri1 = 40000, useri5 = -7, psltscale = 0;
  const uint16_t tilemode = 0, attmode = 2;
  const CE_Point insbase = {10.5, -20.25, 3.0};
  struct Set {
    const char* name;
    const void* value;
  } sets[] = {{"LTSCALE", &ltscale}, {"DIMASZ", &dimasz},     {"USERR3", &userr3},
              {"PLINEGEN", &plinegen}, {"USERI1", &useri1}, {"USERI5", &useri5},
              {"PSLTSCALE", &psltscale}, {"TILEMODE", &tilemode}, {"ATTMODE", &attmode},
              {"INSBASE", &insbase}};
  // CE_SetHeaderVar takes an untyped pointer, so each entry has to point to the type that goes
  // with its name: TILEMODE to a 16-bit value, USERI1 to a 32-bit one, INSBASE to a CE_Point.
  for (const Set& s : sets) ASSERT_EQ(CE_SetHeaderVar(d, s.name, s.value), 1) << s.name;
  double extmin[3] = {};
  // EXTMIN stands for the variables nobody set. It is read before the save and compared bit by bit
  // afterwards, so that not even a rounding would pass.
  CE_GetHeaderVar(d, "EXTMIN", extmin);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  HeaderVarsView v;
  CE_GetHeaderVar(again, "LTSCALE", &v.d);
  EXPECT_EQ(v.d, ltscale);
  CE_GetHeaderVar(again, "DIMASZ", &v.d);
  EXPECT_EQ(v.d, dimasz);
  CE_GetHeaderVar(again, "USERR3", &v.d);
  EXPECT_EQ(v.d, userr3);
  CE_GetHeaderVar(again, "PLINEGEN", &v.d);
  EXPECT_EQ(v.d, plinegen);
  // USERI values are bit-shorts in the drawing: 40000 comes back as its low 16 bits.
  CE_GetHeaderVar(again, "USERI1", &v.i);
  // Both sides are cut to 16 bits and compared as -25536. The check therefore holds whether the
  // upper half of the value read back is zero or filled with the sign.
  EXPECT_EQ(static_cast<int16_t>(v.i), static_cast<int16_t>(useri1));
  CE_GetHeaderVar(again, "USERI5", &v.i);
  EXPECT_EQ(v.i, useri5);
  CE_GetHeaderVar(again, "PSLTSCALE", &v.i);
  EXPECT_EQ(v.i, psltscale);
  CE_GetHeaderVar(again, "TILEMODE", &v.i);
  EXPECT_EQ(v.i, tilemode);
  CE_GetHeaderVar(again, "ATTMODE", &v.i);
  EXPECT_EQ(v.i, attmode);
  CE_Point p = {};
  CE_GetHeaderVar(again, "INSBASE", &p);
  EXPECT_EQ(p.x, insbase.x);
  EXPECT_EQ(p.y, insbase.y);
  EXPECT_EQ(p.z, insbase.z);
  double extmin_after[3] = {};
  CE_GetHeaderVar(again, "EXTMIN", extmin_after);
  EXPECT_EQ(std::memcmp(extmin, extmin_after, sizeof extmin), 0);
  CE_Close(again);
  // The drawing otherwise reads as before.
  const Snapshot before = snapshot(corpus() + "/dwg/r14/Leader.dwg"), after = snapshot(path);
  EXPECT_EQ(after.entities, before.entities);

  std::string independent, original;
  independent_read_both(path, "dwg/r14/Leader.dwg", independent, original);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "LINE"), independent_count(original, "LINE"));
}

// Gives a new line two groups of extended data, replaces one of them, then replaces the line
// itself. Both groups have to be found whole after the save.
TEST_F(Dwg13Save, ExtendedDataIsAddedReplacedAndKeptThroughChanges) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int appids = CE_GetNumTableEntries(d, CE_TABLE_APPID);
  CE_TableEntry app = {};
  std::strcpy(app.u.appid.name, "NYX_NOTES");
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_APPID, app), appids);
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.linetype = -1;
  line.extrusion = {0, 0, 1};
  line.u.line.to = {5, 5, 0};
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, line, -1, handle), 1);
  CE_Entity e = {};
  // The record carries just the drawing and the handle. That is enough for the extended data calls
  // here, which find the entity by it.
  e.drawing = d;
  e.handle[0] = handle[0];
  e.handle[1] = handle[1];
  EXPECT_EQ(CE_GetNumExtendedData(d, &e), 0);

  // Groups of sizes whose bit-short lengths take one and two bytes, made of
  // items as the format has them: a string (code 0, length, code page,
  // characters) and 100 shorts (code 70, two bytes each).
  const std::vector<uint8_t> small = {0, 4, 0x1E, 0, 'n', 'o', 't', 'e'};
  std::vector<uint8_t> large;
  // Each item is three bytes, the code 70 and a little-endian short, so 100 items make 300 bytes.
  // The values are 256 + i, which makes each item different and a shifted copy noticeable.
  for (int i = 0; i < 100; ++i) large.insert(large.end(), {70, static_cast<uint8_t>(i), 1});
  ASSERT_EQ(CE_NewExtendedData(d, &e, appids, small.data(), static_cast<int>(small.size())), 1);
  // The second group goes to application 0. The two groups then differ in owner and in length, so
  // a mix-up of them shows in either.
  ASSERT_EQ(CE_NewExtendedData(d, &e, 0, large.data(), static_cast<int>(large.size())), 1);
  // Refused: an APPID index at the count, an empty group, a group that is not there.
  EXPECT_EQ(CE_NewExtendedData(d, &e, appids + 1, small.data(), 3), 0);
  EXPECT_EQ(CE_NewExtendedData(d, &e, 0, small.data(), 0), 0);
  // The groups have the indexes 0 and 1, so 2 names none. The count checked next shows that the
  // refused calls added nothing.
  EXPECT_EQ(CE_SetExtendedData(d, &e, 2, 0, small.data(), 3), 0);
  ASSERT_EQ(CE_GetNumExtendedData(d, &e), 2);
  // The first group replaced by a longer one; the entity changed afterwards
  // keeps both groups.
  const uint8_t replaced[] = {0, 7, 0x1E, 0, 'n', 'o', 't', 'e', ' ', '1', '2'};
  // The new group has 11 bytes: the code, the length 7, two bytes of code page and seven
  // characters. It replaces one of 8 bytes, so what follows it in the object has to move.
  ASSERT_EQ(CE_SetExtendedData(d, &e, 0, appids, replaced, sizeof replaced), 1);
  line.handle[0] = handle[0];
  line.handle[1] = handle[1];
  line.u.line.to = {8, 9, 0};
  // line carries the handle but no extended data. Replacing an entity by such a record must not
  // drop the groups stored with it.
  ASSERT_EQ(CE_SetEntity(d, line), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  ASSERT_EQ(CE_GetEntityByHandle(again, handle[0], handle[1], &e), 1);
  EXPECT_EQ(e.u.line.to.y, 9.0);
  ASSERT_EQ(CE_GetNumExtendedData(again, &e), 2);
  // No application has the index -5, so a call that failed to set the index would be noticed in
  // the check below.
  int32_t application = -5;
  EXPECT_EQ(CE_GetExtendedDataSize(again, &e, 0, &application), 11);
  EXPECT_EQ(application, appids);
  std::vector<uint8_t> got(400);
  // The buffer is larger than either group, and the return value gives the bytes of the group
  // itself: 11 here and 300 for the second one.
  ASSERT_EQ(CE_GetExtendedData(again, &e, 0, &application, got.data(), 400), 11);
  EXPECT_EQ(std::memcmp(got.data(), replaced, 11), 0);
  ASSERT_EQ(CE_GetExtendedData(again, &e, 1, &application, got.data(), 400), 300);
  EXPECT_EQ(application, 0);
  // Cut to the group's length so that the vector comparison checks all 300 bytes and not the
  // unused rest of the buffer.
  got.resize(300);
  EXPECT_EQ(got, large);
  CE_Close(again);

  std::string independent, before;
  independent_read_both(path, "dwg/r14/Leader.dwg", independent, before);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "LINE"), independent_count(before, "LINE") + 1);
}

// First saves an INSERT with two attributes, then reopens the file and deletes the INSERT, so that
// the deletion works on stored objects. Stream and object map are both checked for what is left.
TEST_F(Dwg13Save, DeletedInsertTakesItsAttributesAlong) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int blocks = CE_GetNumTableEntries(d, CE_TABLE_BLOCK);
  CE_TableEntry block = {};
  std::strcpy(block.u.block.name, "TAGS");
  block.u.block.flags = 2;
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_BLOCK, block), blocks);
  for (const char* tag : {"A", "B"}) {
    CE_Entity attdef = {};
    attdef.type = CE_ENT_ATTDEF;
    attdef.linetype = -1;
    attdef.u.attdef.height = 1;
    std::strcpy(attdef.u.attdef.tag, tag);
    ASSERT_EQ(CE_NewEntity(d, attdef, blocks, nullptr), 1);
  }
  CE_Entity insert = {};
  insert.type = CE_ENT_INSERT;
  insert.linetype = -1;
  insert.u.insert.block = blocks;
  insert.u.insert.scale_x = insert.u.insert.scale_y = insert.u.insert.scale_z = 1;
  insert.u.insert.attribs_follow = 1;
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, insert, -1, handle), 1);
  ASSERT_EQ(CE_Close(d), 1);
  // Taken after the first save, so it already holds the new block and the INSERT. The second edit
  // is measured against it.
  const Snapshot before = snapshot(path);

  d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  // The attribute alone cannot go; its INSERT takes it along.
  EXPECT_EQ(CE_DelEntityByHandle(d, handle[0] + 1, handle[1]), 0);
  // One call removes four objects with consecutive handles: the INSERT at handle[0], the
  // attributes at + 1 and + 2, and the SEQEND at + 3.
  ASSERT_EQ(CE_DelEntityByHandle(d, handle[0], handle[1]), 1);
  ASSERT_EQ(CE_Close(d), 1);
  const std::vector<uint8_t> bytes = read_bytes(path);
  EXPECT_EQ(check_values(bytes), "");
  const Snapshot after = snapshot(path);
  // The INSERT, two ATTRIBs and the SEQEND are gone, and nothing else.
  EXPECT_EQ(after.entities.size() + 4, before.entities.size());
  // No entity left in the stream may have a handle in the range from handle[0] to handle[0] + 3.
  // Together with the count above this shows that precisely these four have gone.
  for (const Seen& s : after.entities)
    EXPECT_TRUE(s.handle < (uint64_t{handle[1]} << 32 | handle[0]) ||
                s.handle > (uint64_t{handle[1]} << 32 | (handle[0] + 3)))
        << s.handle;
  auto reader = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*reader, path.c_str()), 1);
  // The stream alone would not show an object that is merely unlinked. The object map has to
  // answer 0, no address, for each of the four handles.
  for (uint32_t i = 0; i < 4; ++i)
    EXPECT_EQ(reader->object_map.lookup({handle[0] + i, handle[1]}), 0) << i;
}

// Calls justified_insertion directly with a font whose measure is known. Each case gives
// justification, size and turn, and the point expected from the alignment point (10, 20) or, for
// left text on the baseline, the given point (-1, -1).
TEST(Dwg13Text, JustifiedTextStartsWhereItsAlignmentAndLengthPutIt) {
  const std::string font = three_unit_font();
  const CE_Point alignment = {10, 20, 7}, given = {-1, -1, 5};
  const double pi = 3.141592653589793;
  struct Case {
    // For one letter the length is L = 3 * height * width. Right text starts at 10 - L: with
    // height 2 and width 0.5 that is 7. Turned by a quarter, the same step goes along y, 20 - 3 =
    // 17. Backwards text runs the other way, so it starts at 10 + 3 = 13. Top text of height 2
    // starts at 20 - 2 = 18.
    int h, v, g;
    double width, height, rotation;
    double x, y;
  } cases[] = {
      {0, 0, 0, 1, 2, 0, -1, -1},               // left: its own insertion point
      {0, 1, 0, 1, 2, 0.5, -1, -1},             // left on the baseline
      {2, 0, 0, 0.5, 2, 0, 7, 20},              // right: L = 2 * 0.5 * 3
      {1, 0, 0, 1, 1, 0, 8.5, 20},              // centre: half of 3
      {4, 0, 0, 1, 1, 0, 8.5, 20},              // middle: half of 3
      {2, 0, 0, 1, 1, pi / 2, 10, 17},          // right, turned up
      {2, 0, 2, 1, 1, 0, 13, 20},               // right, backwards
      {0, 3, 0, 1, 2, 0, 10, 18},               // top: the height below
      {0, 3, 4, 1, 2, 0, 10, 22},               // top, upside down: above
      {0, 2, 0, 1, 2, pi / 2, 11, 20},          // middle height, turned up
      {3, 0, 0, 1, 1, 0, 10, 20},               // aligned: no horizontal move
      {2, 0, 0, 0, 0, 0, 7, 20},                // height and width 0 taken as 1
  };
  for (const Case& c : cases) {
    const CE_Point p =
        justified_insertion(font.c_str(), "", false, "A", alignment, given, c.h, c.v, c.g, c.width, c.height, c.rotation);
    // The comparison allows 1e-9 because the turned cases use the sine and cosine of an
    // approximated pi, which do not give exact zeros.
    EXPECT_NEAR(p.x, c.x, 1e-9) << c.h << " " << c.v << " " << c.g;
    EXPECT_NEAR(p.y, c.y, 1e-9) << c.h << " " << c.v << " " << c.g;
    // The height above the plane comes from the given point, 5, and not from the alignment point,
    // which has 7.
    EXPECT_EQ(p.z, 5.0);
  }
  // Without a font the record's point stays.
  const CE_Point kept = justified_insertion("", "", false, "A", alignment, given, 2, 0, 0, 1, 1, 0);
  EXPECT_EQ(kept.x, -1.0);
  EXPECT_EQ(kept.y, -1.0);
  fs::remove(font);
}

// The contents go into the drawing as MTEXT codes. Line breaks become the paragraph code \P, while
// backslashes, braces and existing codes must pass unchanged; escaping them would turn formatting
// into visible text.
TEST(Dwg13MText, TextIsWrittenWithItsCodesAndLineBreaksAsParagraphs) {
  const struct {
    // A CR LF pair gives one \P and not two, whereas two LFs in a row give two. A lone CR counts
    // as a break as well. An empty text stays empty.
    const char* given;
    const char* contents;
  } cases[] = {{"AB\r\nC", "AB\\PC"},
               {"X\n\nY", "X\\P\\PY"},
               {"lone\rcr", "lone\\Pcr"},
               {"one\\Ptwo", "one\\Ptwo"},
               {"a\\\\b{c}\\~d", "a\\\\b{c}\\~d"},
               {"{\\fArial|b1;x} \\S1/2;\\S1^2;\\S1#2;", "{\\fArial|b1;x} \\S1/2;\\S1^2;\\S1#2;"},
               {"", ""}};
  for (const auto& c : cases) EXPECT_EQ(mtext_contents(c.given), c.contents) << c.given;
}

// Adds one entity for each case to one drawing, saves, and checks selected fields of most of them
// after the reopening. The independent reader then confirms the number of each kind it can name.
TEST_F(Dwg13Save, EveryEncodedKindReadsBack) {
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity base = {};
  base.linetype = -1;
  base.color = 5;
  base.extrusion = {0, 0, 1};
  // 300 control points take the spline's counts past one byte.
  std::vector<CE_Point> controls(300), fits = {{0, 0, 0}, {3, 4, 0}, {6, 0, 0}};
  // A spline needs control points + degree + 1 knots; for degree 3 that is 300 + 4 = 304, the
  // count checked after the save.
  std::vector<double> knots(300 + 4), weights(300);
  for (size_t i = 0; i < controls.size(); ++i) {
    controls[i] = {double(i), std::sin(0.1 * double(i)), 0};
    // The weights run 1, 2, 3, 1, 2, 3 and so on, so a shift by one shows at once. lpWeights[2]
    // has to be 3.
    weights[i] = 1.0 + double(i % 3);
  }
  for (size_t i = 0; i < knots.size(); ++i) knots[i] = double(i);
  // Static, so that the MTEXT case can use it in a lambda without captures and its address stays
  // good as long as the entity record points to it.
  static char mtext[] = "one\\two {three}\r\nfour";
  struct Case {
    const char* kind;  // as the independent reader names it (it gives no TRACE)
    CE_Entity e;
  };
  std::vector<Case> cases;
  // Copies base, sets the type, lets fill write the fields of that kind and appends the case. The
  // order of the calls fixes the indexes used later: cases[1] is the ellipse and got[9] the spline
  // with control points.
  auto add = [&](const char* kind, int type, auto fill) {
    CE_Entity e = base;
    e.type = type;
    fill(e);
    cases.push_back({kind, e});
  };
  add("ARC", CE_ENT_ARC, [](CE_Entity& e) {
    e.u.arc.center = {1, 2, 0};
    e.u.arc.radius_x = e.u.arc.radius_y = 3;
    e.u.arc.start_angle = 0.5;
    e.u.arc.end_angle = 2.5;
  });
  // An ellipse is given as a circle record with a major axis and two radii. The independent reader
  // lists it as ELLIPSE, so that is the name it is counted under.
  add("ELLIPSE", CE_ENT_CIRCLE, [](CE_Entity& e) {
    e.u.circle.center = {5, 5, 0};
    e.u.circle.major_axis = {2, 0, 0};
    e.u.circle.radius_x = 2;
    e.u.circle.radius_y = 1;
  });
  add("TEXT", CE_ENT_TEXT, [](CE_Entity& e) {
    e.u.text.insertion = {7, 8, 0};
    e.u.text.alignment = {7, 8, 0};
    std::strcpy(e.u.text.text, "Hello R14");
    e.u.text.height = 2.5;
    e.u.text.generation = 1;  // not a valid generation: written as 0
  });
  add("SOLID", CE_ENT_SOLID, [](CE_Entity& e) {
    e.u.trace.corner[0] = {0, 0, 0};
    e.u.trace.corner[1] = {4, 0, 0};
    e.u.trace.corner[2] = {0, 4, 0};
    e.u.trace.corner[3] = {4, 4, 1.5};
  });
  add("", CE_ENT_TRACE, [](CE_Entity& e) {
    e.u.trace.corner[1] = {1, 0, 0};
    e.u.trace.corner[2] = {0, 1, 0};
    e.u.trace.corner[3] = {1, 1, 0};
  });
  add("3DFACE", CE_ENT_3DFACE, [](CE_Entity& e) {
    e.u.face.corner[1] = {1, 0, 1};
    e.u.face.corner[2] = {1, 1, 2};
    e.u.face.corner[3] = {0, 1, 3};
    e.u.face.invisible = 5;
  });
  add("RAY", CE_ENT_RAY, [](CE_Entity& e) {
    e.u.ray.p0 = {1, 1, 0};
    e.u.ray.p1 = {0, 1, 0};
  });
  add("XLINE", CE_ENT_XLINE, [](CE_Entity& e) {
    e.u.ray.p0 = {2, 2, 0};
    e.u.ray.p1 = {1, 0, 0};
  });
  add("MTEXT", CE_ENT_MTEXT, [](CE_Entity& e) {
    e.u.mtext.insertion = {9, 9, 0};
    e.u.mtext.height = 1.25;
    e.u.mtext.reference_width = 30;
    e.u.mtext.attachment = 1;
    e.u.mtext.direction = 1;
    e.u.mtext.text = mtext;
  });
  // The record holds pointers into knots, weights and controls. The three vectors live until the
  // end of the test and are not resized after this, so the pointers are still good when
  // CE_NewEntity reads them.
  add("SPLINE", CE_ENT_SPLINE, [&](CE_Entity& e) {
    e.u.spline.degree = 3;
    e.u.spline.wFlags = 4;  // rational
    e.u.spline.nKnot = static_cast<int32_t>(knots.size());
    e.u.spline.nCont = static_cast<int32_t>(controls.size());
    e.u.spline.lpKnots = knots.data();
    e.u.spline.lpWeights = weights.data();
    e.u.spline.lpConts = controls.data();
  });
  add("SPLINE", CE_ENT_SPLINE, [&](CE_Entity& e) {
    e.u.spline.degree = 3;
    e.u.spline.wFlags = 0x20 | 1;  // fit points, closed: the first point is added at the end
    e.u.spline.nFit = static_cast<int32_t>(fits.size());
    e.u.spline.lpFits = fits.data();
  });
  std::vector<uint32_t> handles;
  for (const Case& c : cases) {
    uint32_t h[2] = {};
    // The handles are kept in the order of the cases, so that handles[i], cases[i] and got[i]
    // belong together.
    ASSERT_EQ(CE_NewEntity(d, c.e, -1, h), 1) << c.kind;
    handles.push_back(h[0]);
  }
  // Refused: a spline with fewer than two control points, a circle record
  // whose minor radius exceeds its radius, an attribute on its own.
  CE_Entity bad = cases.back().e;
  bad.u.spline.nFit = 1;
  EXPECT_EQ(CE_NewEntity(d, bad, -1, nullptr), 0);
  // cases[1] is the ellipse with a radius of 2 along its major axis. A minor radius of 4 would be
  // the larger one, so the record is refused.
  bad = cases[1].e;
  bad.u.circle.radius_y = 4;
  EXPECT_EQ(CE_NewEntity(d, bad, -1, nullptr), 0);
  bad.type = CE_ENT_ATTRIB;
  EXPECT_EQ(CE_NewEntity(d, bad, -1, nullptr), 0);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  std::vector<CE_Entity> got(cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    // Only the low halves of the handles were kept, so the high half is passed as 0.
    ASSERT_EQ(CE_GetEntityByHandle(again, handles[i], 0, &got[i]), 1) << cases[i].kind;
    EXPECT_EQ(got[i].color, 5) << cases[i].kind;
  }
  EXPECT_EQ(got[0].type, CE_ENT_ARC);
  EXPECT_EQ(got[0].u.arc.radius_x, 3.0);
  EXPECT_EQ(got[0].u.arc.end_angle, 2.5);
  EXPECT_EQ(got[2].type, CE_ENT_TEXT);
  EXPECT_STREQ(got[2].u.text.text, "Hello R14");
  EXPECT_EQ(got[2].u.text.height, 2.5);
  // The generation was given as 1, which the format has no meaning for, and has been dropped to 0.
  EXPECT_EQ(got[2].u.text.generation, 0);
  EXPECT_EQ(got[3].type, CE_ENT_SOLID);
  EXPECT_EQ(got[3].u.trace.corner[3].x, 4.0);
  EXPECT_EQ(got[4].type, CE_ENT_TRACE);
  EXPECT_EQ(got[4].u.trace.corner[3].y, 1.0);
  EXPECT_EQ(got[5].type, CE_ENT_3DFACE);
  EXPECT_EQ(got[5].u.face.corner[2].z, 2.0);
  EXPECT_EQ(got[5].u.face.invisible, 5);
  EXPECT_EQ(got[7].type, CE_ENT_XLINE);
  EXPECT_EQ(got[7].u.ray.p1.x, 1.0);
  EXPECT_EQ(got[8].type, CE_ENT_MTEXT);
  ASSERT_NE(got[8].u.mtext.text, nullptr);
  // The backslash and the braces come back as they were given. The CR LF has become \P and is not
  // turned back into a line break on reading.
  EXPECT_STREQ(got[8].u.mtext.text, "one\\two {three}\\Pfour");
  EXPECT_EQ(got[8].u.mtext.height, 1.25);
  ASSERT_EQ(got[9].type, CE_ENT_SPLINE);
  ASSERT_EQ(got[9].u.spline.nCont, 300);
  EXPECT_EQ(got[9].u.spline.lpConts[299].x, 299.0);
  EXPECT_EQ(got[9].u.spline.lpWeights[2], 3.0);
  EXPECT_EQ(got[9].u.spline.nKnot, 304);
  CE_Close(again);

  std::string independent, before;
  independent_read_both(path, "dwg/r14/v.dwg", independent, before);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  std::map<std::string, int> added;
  for (const Case& c : cases)
    if (c.kind[0]) ++added[c.kind];
  // Kinds that occur more than once have been summed first: SPLINE has two cases, so its count
  // must rise by two.
  for (const auto& [kind, n] : added)
    EXPECT_EQ(independent_count(independent, kind), independent_count(before, kind) + n) << kind;
}

// Replaces a stored layer and a stored block, adds a text style and a UCS, and uses the style at
// once. The comparison of all earlier entities at the end shows whether a replaced entry has kept
// what hangs on it.
TEST_F(Dwg13Save, TableEntriesAreReplacedAndAddedKeepingWhatTheyOwn) {
  const std::string path = copy_of("dwg/example_r13.dwg", "example_r13");
  const Snapshot before = snapshot(path);
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int layers = CE_GetNumTableEntries(d, CE_TABLE_LAYER);
  const int styles = CE_GetNumTableEntries(d, CE_TABLE_STYLE);
  const int ucss = CE_GetNumTableEntries(d, CE_TABLE_UCS);
  const int blocks = CE_GetNumTableEntries(d, CE_TABLE_BLOCK);
  ASSERT_GE(layers, 2);
  ASSERT_GE(blocks, 1);
  // A stored layer turned off, locked and recoloured; a stored block renamed.
  CE_TableEntry layer = {};
  // Entry 1 is taken so that entry 0 with its name "0" is free for the duplicate check below; this
  // is why at least two layers are required above.
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_LAYER, 1, &layer), 1);
  const std::string layer_name = layer.u.layer.name;
  // A negative colour means that the layer is off, with 3 as its colour. The sign has to survive
  // the save.
  layer.u.layer.color = -3;
  layer.u.layer.flags = 4;
  ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_LAYER, 1, layer), 1);
  // A copy is altered, so that layer keeps its valid name for the call after this one. A name held
  // by another entry is refused, and the change made just before must stand.
  CE_TableEntry taken = layer;
  std::strcpy(taken.u.layer.name, "0");  // the name of layer 0
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_LAYER, 1, taken), 0);
  // The valid indexes end at layers - 1. Replacing does not append, so the index at the count is
  // refused.
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_LAYER, layers, layer), 0);
  CE_TableEntry block = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_BLOCK, 0, &block), 1);
  const std::string block_name = block.u.block.name;
  std::strcpy(block.u.block.name, "RENAMED_BLOCK");
  ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_BLOCK, 0, block), 1);
  // A new text style used by a new TEXT, a new UCS.
  CE_TableEntry style = {};
  std::strcpy(style.u.style.name, "NYX_STYLE");
  std::strcpy(style.u.style.font, "romans.shx");
  style.u.style.width_factor = 0.8;
  style.u.style.oblique_angle = 0.25;
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_STYLE, style), styles);
  CE_TableEntry ucs = {};
  std::strcpy(ucs.u.ucs.name, "NYX_UCS");
  ucs.u.ucs.origin = {1, 2, 3};
  ucs.u.ucs.x_axis = {0, 1, 0};
  ucs.u.ucs.y_axis = {-1, 0, 0};
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_UCS, ucs), ucss);
  CE_Entity text = {};
  text.type = CE_ENT_TEXT;
  text.linetype = -1;
  text.extrusion = {0, 0, 1};
  // The text uses a style made in the same edit, by the index that CE_NewTableEntry returned for
  // it.
  text.u.text.style = styles;
  text.u.text.height = 1;
  std::strcpy(text.u.text.text, "styled");
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, text, -1, handle), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  CE_TableEntry got = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_LAYER, 1, &got), 1);
  EXPECT_EQ(got.u.layer.name, layer_name);
  EXPECT_EQ(got.u.layer.color, -3);
  EXPECT_EQ(got.u.layer.flags & 4, 4);
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_BLOCK, 0, &got), 1);
  EXPECT_STREQ(got.u.block.name, "RENAMED_BLOCK");
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_STYLE, styles, &got), 1);
  EXPECT_STREQ(got.u.style.name, "NYX_STYLE");
  EXPECT_STREQ(got.u.style.font, "romans.shx");
  EXPECT_EQ(got.u.style.width_factor, 0.8);
  EXPECT_EQ(got.u.style.oblique_angle, 0.25);
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_UCS, ucss, &got), 1);
  EXPECT_STREQ(got.u.ucs.name, "NYX_UCS");
  EXPECT_EQ(got.u.ucs.origin.z, 3.0);
  EXPECT_EQ(got.u.ucs.y_axis.x, -1.0);
  CE_Entity e = {};
  ASSERT_EQ(CE_GetEntityByHandle(again, handle[0], handle[1], &e), 1);
  EXPECT_EQ(e.u.text.style, styles);
  // The renamed block keeps its entities: the stream is the same but for the new text.
  CE_Close(again);
  const Snapshot after = snapshot(path);
  EXPECT_EQ(after.entities.size(), before.entities.size() + 1);
  std::map<uint64_t, Seen> by_handle;
  for (const Seen& s : after.entities) by_handle[s.handle] = s;
  // A missing handle would make operator[] insert an empty record, which then fails the
  // comparison. Nothing but the new text may differ, and the entities of the renamed block are
  // among those compared.
  for (const Seen& s : before.entities) EXPECT_TRUE(by_handle[s.handle] == s) << s.handle;

  std::string independent, original;
  independent_read_both(path, "dwg/example_r13.dwg", independent, original);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_NE(independent.find("\"" + layer_name + "\""), std::string::npos);
  EXPECT_EQ(independent_count(independent, "TEXT"), independent_count(original, "TEXT") + 1);
}

// Tests both counts of the group table: one group with 300 members, and 300 more groups of one
// member each. Both numbers lie past the 255 that one byte can hold.
TEST_F(Dwg13Save, GroupsWithManyMembersAndManyGroupsReadBack) {
  const std::string path = copy_of("dwg/r14/Leader.dwg", "Leader");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int groups = CE_GetNumTableEntries(d, CE_TABLE_GROUP);
  // 300 lines in one group (a count past one byte), then 300 groups of one line.
  std::vector<uint32_t> members;
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.linetype = -1;
  line.extrusion = {0, 0, 1};
  for (int i = 0; i < 300; ++i) {
    line.u.line.to = {double(i), 1, 0};
    uint32_t h[2] = {};
    ASSERT_EQ(CE_NewEntity(d, line, -1, h), 1);
    // Handles are stored flat as pairs, low half first. Line i therefore stands at members[2 * i],
    // and the 300 lines fill 600 numbers.
    members.insert(members.end(), {h[0], h[1]});
  }
  CE_TableEntry group = {};
  std::strcpy(group.u.group.name, "ALL_LINES");
  std::strcpy(group.u.group.description, "every new line");
  group.u.group.flags = 1;
  // count is the number of members and not of 32-bit numbers: 300 for the 600 values behind
  // handles.
  group.u.group.count = 300;
  group.u.group.handles = members.data();
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_GROUP, group), groups);
  for (int i = 0; i < 300; ++i) {
    CE_TableEntry one = {};
    std::snprintf(one.u.group.name, sizeof one.u.group.name, "G%03d", i);
    one.u.group.count = 1;
    // Points into members instead of copying the pair. This is sound because the vector is
    // complete by now and does not grow again.
    one.u.group.handles = &members[2 * static_cast<size_t>(i)];
    ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_GROUP, one), groups + 1 + i);
  }
  // A member that is no object of the drawing is refused.
  uint32_t missing[2] = {0xFFFFFF, 0};
  CE_TableEntry bad = {};
  std::strcpy(bad.u.group.name, "BAD");
  bad.u.group.count = 1;
  bad.u.group.handles = missing;
  // Groups are refused with -1 like other table entries. The count after the save, one large group
  // and 300 small ones, shows that this one was not kept.
  EXPECT_EQ(CE_NewTableEntry(d, CE_TABLE_GROUP, bad), -1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  ASSERT_EQ(CE_GetNumTableEntries(again, CE_TABLE_GROUP), groups + 301);
  CE_TableEntry got = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_GROUP, groups, &got), 1);
  EXPECT_STREQ(got.u.group.name, "ALL_LINES");
  EXPECT_STREQ(got.u.group.description, "every new line");
  ASSERT_EQ(got.u.group.count, 300);
  // The whole list is compared in order: 600 numbers of four bytes. A group must keep the order of
  // its members as well as the set.
  EXPECT_EQ(std::memcmp(got.u.group.handles, members.data(), members.size() * 4), 0);
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_GROUP, groups + 300, &got), 1);
  EXPECT_STREQ(got.u.group.name, "G299");
  ASSERT_EQ(got.u.group.count, 1);
  EXPECT_EQ(got.u.group.handles[0], members[598]);
  CE_Close(again);

  std::string independent, original;
  independent_read_both(path, "dwg/r14/Leader.dwg", independent, original);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "LINE"), independent_count(original, "LINE") + 300);
}

// Builds a viewport's extended data directly and checks its size, its head and its end. Without
// frozen layers it has 223 bytes, and each frozen layer adds nine.
TEST(Dwg13Viewport, SettingsAreTheMviewListWithItsFrozenLayers) {
  std::vector<Handle64> layers;
  // Three different bytes in the handle, 01 02 03, make its byte order visible in the data that is
  // built.
  for (uint32_t i = 0; i < 100; ++i) layers.push_back({0x10203 + i, 0});
  std::vector<uint8_t> visible(100, 1);
  CE_Entity e = {};
  e.type = CE_ENT_VIEWPORT;
  struct Case {
    // Two frozen layers give 223 + 18 = 241 bytes, and 89 give 223 + 801 = 1024, the largest size
    // accepted. The 90th would need 1033 and is refused. A count of 101 exceeds the 100 layers
    // given and -1 is no count, so both give nothing.
    int count;    // the record's layer count
    int frozen;   // layers 0.. frozen
    bool table;   // the per-layer bytes given
    size_t size;  // the bytes built, 0 when refused
  } cases[] = {{3, 0, false, 223}, {3, 2, true, 241}, {100, 89, true, 1024},
               {100, 90, true, 0}, {101, 0, true, 0}, {-1, 0, false, 0}};
  for (const Case& c : cases) {
    // The array is shared by the cases, so it is set back to visible before the first c.frozen
    // layers are marked with 0.
    std::fill(visible.begin(), visible.end(), 1);
    std::fill(visible.begin(), visible.begin() + c.frozen, 0);
    e.u.viewport.layer_count = c.count;
    // A null table is allowed and leaves no layer frozen: the case without one has the plain 223
    // bytes.
    e.u.viewport.layer_visible = c.table ? visible.data() : nullptr;
    const std::vector<uint8_t> data = viewport_xdata(e, layers);
    ASSERT_EQ(data.size(), c.size) << c.count << " " << c.frozen;
    if (data.empty()) continue;
    // An item of code 0 with the text MVIEW, then code 2 with 0, which opens a list, then code 70
    // with the short 16. The closing bytes checked below are code 2 with 1, once for each of the
    // two lists.
    const std::vector<uint8_t> head = {0x00, 0x05, 0x00, 0x1E, 'M', 'V', 'I', 'E', 'W', 0x02, 0x00, 0x46, 16, 0};
    EXPECT_TRUE(std::equal(head.begin(), head.end(), data.begin()));
    // The frozen layers' list, then the end of the whole list.
    EXPECT_EQ(std::vector<uint8_t>(data.end() - 4, data.end()), std::vector<uint8_t>({2, 1, 2, 1}));
    if (c.frozen > 0) {
      // A frozen layer is code 3 and its handle in eight bytes, highest first: 0x10203 ends in 01
      // 02 03. These are the nine bytes per layer that the sizes rest on.
      const std::vector<uint8_t> first = {0x03, 0, 0, 0, 0, 0, 0x01, 0x02, 0x03};
      EXPECT_TRUE(std::equal(first.begin(), first.end(), data.begin() + 219));
    } else {
      // The inner list is opened at 217 even when it stays empty. The first layer would follow at
      // 219, and 219 plus the four closing bytes makes the 223.
      EXPECT_EQ(data[217], 2);
      EXPECT_EQ(data[218], 0);
    }
  }
}

TEST_F(Dwg13Save, ViewportsViewsAndViewportEntriesReadBack) {
  // Two viewports, a view and viewport entries saved together, into each of
  // the drawings.
  for (const char* name : {"dwg/r14/v.dwg", "dwg/r14/Constraints.dwg", "dwg/example_r13.dwg"}) {
    SCOPED_TRACE(name);
    const std::string path = copy_of(name, fs::path(name).stem().string());
    const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    const int layers = CE_GetNumTableEntries(d, CE_TABLE_LAYER);
    ASSERT_GE(layers, 1);
    // One byte for each layer in table order, 1 for visible and 0 for frozen. Its length must
    // agree with layer_count, which is why both come from layers.
    std::vector<uint8_t> visible(static_cast<size_t>(layers), 1);
    visible[0] = 0;  // layer 0 frozen in the viewport
    CE_Entity vp = {};
    vp.type = CE_ENT_VIEWPORT;
    vp.linetype = -1;
    vp.extrusion = {0, 0, 1};
    vp.u.viewport.lower_left = {1, 1, 0};
    vp.u.viewport.upper_right = {5, 3, 0};
    vp.u.viewport.status = 1;
    // The window runs from (10, 20) to (30, 30), so it is 20 by 10. The viewport is 4 by 2 and
    // later 6 by 3; all have the proportion 2 to 1, so the window can come back without being
    // stretched.
    const double window[6] = {10, 20, 0, 30, 30, 0};
    std::memcpy(vp.u.viewport.extents, window, sizeof window);
    vp.u.viewport.target = {2, 3, 0};
    vp.u.viewport.lens_length = 50;
    vp.u.viewport.circle_zoom = 100;
    vp.u.viewport.grid_spacing[0] = vp.u.viewport.grid_spacing[1] = 0.5;
    vp.u.viewport.layer_count = layers;
    vp.u.viewport.layer_visible = visible.data();
    // The same record is accepted below with -2, so it is the space alone that causes this
    // refusal.
    EXPECT_EQ(CE_NewEntity(d, vp, -1, nullptr), 0);  // model space takes none
    uint32_t first[2] = {}, second[2] = {};
    ASSERT_EQ(CE_NewEntity(d, vp, -2, first), 1);
    CE_Entity other = vp;
    other.u.viewport.lower_left = {6, 1, 0};
    other.u.viewport.upper_right = {8, 2, 0};
    // Without the table no layer is frozen in the second viewport. After the save its layer 0
    // reads as visible, while in the first one it is frozen.
    other.u.viewport.layer_visible = nullptr;
    ASSERT_EQ(CE_NewEntity(d, other, -2, second), 1);
    // A change of a viewport answers 1 and rebuilds its settings.
    CE_Entity moved = vp;
    moved.handle[0] = first[0];
    moved.handle[1] = first[1];
    moved.u.viewport.upper_right = {7, 4, 0};
    moved.u.viewport.snap_rotation = 0.25;
    EXPECT_EQ(CE_SetEntity(d, moved), 1);
    CE_Entity wrong = moved;
    wrong.u.viewport.layer_count = layers + 5;  // more layers than the drawing has
    // A refused change must leave the earlier one in force: after the save the first viewport
    // still has the corner (7, 4) and the turn of 0.25.
    EXPECT_EQ(CE_SetEntity(d, wrong), 0);

    // A new view and a new viewport entry; a stored viewport entry replaced.
    const int views = CE_GetNumTableEntries(d, CE_TABLE_VIEW);
    const int vports = CE_GetNumTableEntries(d, CE_TABLE_VPORT);
    CE_TableEntry view = {};
    std::strcpy(view.u.view.name, "NYX_VIEW");
    hmatrix m;
    create_vmatrix(&m, 1, 1, 1, 0.5);
    std::memcpy(view.u.view.matrix, m.m, sizeof view.u.view.matrix);
    const double view_window[6] = {-4, -2, 0, 6, 3, 0};
    std::memcpy(view.u.view.window, view_window, sizeof view_window);
    view.u.view.lens_length = 35;
    view.u.view.view_mode = 16 | 2;
    ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_VIEW, view), views);
    CE_TableEntry vport = {};
    std::strcpy(vport.u.vport.name, "NYX_VPORT");
    // The entry holds values outside their ranges on purpose. They are corrected and not refused:
    // the corners -0.2 and 1.5 become 0 and 1, circle_zoom 25000 becomes 20000 and snap_isopair 3
    // becomes 0.
    vport.u.vport.lower_left[0] = -0.2;
    vport.u.vport.lower_left[1] = 0.5;
    vport.u.vport.upper_right[0] = 1.5;
    vport.u.vport.upper_right[1] = 1;
    const double vport_window[6] = {-10, -5, 0, 10, 5, 0};
    std::memcpy(vport.u.vport.window, vport_window, sizeof vport_window);
    vport.u.vport.direction = {0, 0, 1};
    vport.u.vport.circle_zoom = 25000;
    vport.u.vport.snap_isopair = 3;
    vport.u.vport.snap_spacing[0] = 2;
    ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_VPORT, vport), vports);
    // A drawing may have no viewport entry, and then there is nothing to replace. circle_zoom 0
    // tests the lower end of the range and has to come back as 1.
    if (vports > 0) {
      CE_TableEntry stored = {};
      ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_VPORT, 0, &stored), 1);
      stored.u.vport.circle_zoom = 0;
      stored.u.vport.grid_on = 1;
      ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_VPORT, 0, stored), 1);
    }
    ASSERT_EQ(CE_Close(d), 1);
    EXPECT_EQ(check_values(read_bytes(path)), "");

    const int again = CE_Open(path.c_str(), CE_OPEN_READ);
    ASSERT_GT(again, 0);
    CE_Entity got = {};
    ASSERT_EQ(CE_GetEntityByHandle(again, first[0], first[1], &got), 1);
    ASSERT_EQ(got.type, CE_ENT_VIEWPORT);
    EXPECT_EQ(got.u.viewport.lower_left.x, 1.0);
    EXPECT_EQ(got.u.viewport.upper_right.x, 7.0);
    EXPECT_EQ(got.u.viewport.upper_right.y, 4.0);
    EXPECT_EQ(got.u.viewport.target.y, 3.0);
    EXPECT_EQ(got.u.viewport.lens_length, 50.0);
    EXPECT_EQ(got.u.viewport.circle_zoom, 100);
    EXPECT_EQ(got.u.viewport.snap_rotation, 0.25);
    EXPECT_NEAR(got.u.viewport.extents[1], 20.0, 1e-9);
    EXPECT_NEAR(got.u.viewport.extents[4], 30.0, 1e-9);
    // The two x values add up to twice the window's centre, 2 * 20 = 40. This checks the centre
    // without fixing the width.
    EXPECT_NEAR(got.u.viewport.extents[0] + got.u.viewport.extents[3], 40.0, 1e-9);  // centred
    ASSERT_NE(got.u.viewport.layer_visible, nullptr);
    EXPECT_EQ(got.u.viewport.layer_visible[0], 0);
    if (layers > 1) {
      EXPECT_EQ(got.u.viewport.layer_visible[1], 1);
    }
    // Both viewports are listed by their headers and stand in the chain in order.
    EXPECT_GE(got.u.viewport.status, 1);
    // id gives the viewport's place in the chain of headers. Where it starts depends on the
    // drawing, so only the step to the second viewport is fixed: it has to be one higher.
    const int order = got.u.viewport.id;
    EXPECT_GE(order, 1);
    ASSERT_EQ(CE_GetEntityByHandle(again, second[0], second[1], &got), 1);
    EXPECT_EQ(got.u.viewport.lower_left.x, 6.0);
    EXPECT_EQ(got.u.viewport.layer_visible[0], 1);
    EXPECT_EQ(got.u.viewport.id, order + 1);

    CE_TableEntry entry = {};
    ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_VIEW, views, &entry), 1);
    EXPECT_STREQ(entry.u.view.name, "NYX_VIEW");
    EXPECT_NEAR(entry.u.view.window[0], -4, 1e-9);
    EXPECT_NEAR(entry.u.view.window[4], 3, 1e-9);
    // The matrix is compared within a tolerance because the entry comes back as calculated numbers
    // and not as the bytes that were given.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(entry.u.view.matrix[i], view.u.view.matrix[i], 1e-9) << i;
    EXPECT_EQ(entry.u.view.lens_length, 35.0);
    EXPECT_EQ(entry.u.view.view_mode, 16 | 2);
    ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_VPORT, vports, &entry), 1);
    EXPECT_STREQ(entry.u.vport.name, "NYX_VPORT");
    EXPECT_EQ(entry.u.vport.lower_left[0], 0.0);
    EXPECT_EQ(entry.u.vport.upper_right[0], 1.0);
    // The centre was not set by the caller. It follows from the window, whose x runs from -10 to
    // 10.
    EXPECT_EQ(entry.u.vport.center_x, 0.0);
    EXPECT_EQ(entry.u.vport.window[3], 10.0);
    EXPECT_EQ(entry.u.vport.window[4], 5.0);
    EXPECT_EQ(entry.u.vport.circle_zoom, 20000);
    EXPECT_EQ(entry.u.vport.snap_isopair, 0);
    EXPECT_EQ(entry.u.vport.snap_spacing[0], 2.0);
    if (vports > 0) {
      ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_VPORT, 0, &entry), 1);
      EXPECT_EQ(entry.u.vport.circle_zoom, 1);
      EXPECT_EQ(entry.u.vport.grid_on, 1);
    }
    CE_Close(again);

    std::string independent, before;
    independent_read_both(path, name, independent, before);
    if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
    EXPECT_EQ(independent_count(independent, "VIEWPORT"), independent_count(before, "VIEWPORT") + 2);
  }
}

// The headers form a chain, each naming the next and its viewport. The test notes the last header
// before the edit, adds a viewport, and checks that the old last one leads to the new one and that
// the chain ends there.
TEST_F(Dwg13Save, NewViewportJoinsTheStoredHeaderChain) {
  const std::string name = "dwg/example_r13.dwg";
  auto stored = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*stored, (corpus() + "/" + name).c_str()), 1);
  // Noted as a handle, not as a pointer, because it has to be found again in another reader after
  // the save.
  const Handle64 tail = chain_tail(*stored);
  ASSERT_FALSE(null_handle(tail)) << "the drawing has viewport entity headers";
  const size_t headers = stored->vp_ent_hdr_handles.size();

  const std::string path = copy_of(name, "example_r13");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity vp = {};
  vp.type = CE_ENT_VIEWPORT;
  vp.linetype = -1;
  vp.u.viewport.upper_right = {4, 3, 0};
  vp.u.viewport.status = 1;
  uint32_t h[2] = {};
  ASSERT_EQ(CE_NewEntity(d, vp, -2, h), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  auto saved = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*saved, path.c_str()), 1);
  ASSERT_EQ(saved->vp_ent_hdr_handles.size(), headers + 1);
  // The list of handles grows at its end, so the last one is the header of the new viewport.
  const Handle64 added = saved->vp_ent_hdr_handles.back();
  const VpEntHdrListEntry* old_tail = nullptr;
  const VpEntHdrListEntry* new_header = nullptr;
  // The pointers lead into the reader's own list. They stay good because saved is not changed or
  // released while they are in use.
  for (const VpEntHdrListEntry& e : saved->vp_ent_hdr_list) {
    if (same_handle(e.own, tail)) old_tail = &e;
    if (same_handle(e.own, added)) new_header = &e;
  }
  ASSERT_TRUE(old_tail && new_header);
  EXPECT_TRUE(same_handle(old_tail->next, added));
  EXPECT_TRUE(same_handle(new_header->viewport, Handle64{h[0], h[1]}));
  EXPECT_TRUE(null_handle(new_header->next));
  EXPECT_TRUE(same_handle(chain_tail(*saved), added));
  std::string independent, before;
  independent_read_both(path, name, independent, before);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "VIEWPORT"), independent_count(before, "VIEWPORT") + 1);

  // Deleted again, the viewport leaves its header pointing at nothing.
  const int again = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(again, 0);
  ASSERT_EQ(CE_DelEntityByHandle(again, h[0], h[1]), 1);
  ASSERT_EQ(CE_Close(again), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  auto released = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*released, path.c_str()), 1);
  // The header outlives its viewport: it is still in the list under its own handle, but its
  // viewport handle is null. Taking the header out instead would mean relinking the chain.
  for (const VpEntHdrListEntry& e : released->vp_ent_hdr_list) {
    EXPECT_FALSE(same_handle(e.viewport, Handle64{h[0], h[1]}));
    if (same_handle(e.own, added)) EXPECT_TRUE(null_handle(e.viewport));
  }
  independent_read_both(path, name, independent, before);
  EXPECT_EQ(independent_count(independent, "VIEWPORT"), independent_count(before, "VIEWPORT"));
}

// Blank drawings of both releases, written here: the chain of viewport
// entity headers grows as viewports are added, whether the last header was
// stored or made in the same edit.
class Dwg13SaveOfBlank : public ::testing::TestWithParam<int> {
 protected:
  // This fixture loads the library before each test and unloads it afterwards. ASSERT_EQ in SetUp
  // keeps the test body from running if the library does not load.
  void SetUp() override { ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1); }
  void TearDown() override { CE_UnloadLibrary(); }
  // Writes a fresh blank drawing for the release in GetParam and returns its file name. The name
  // is made of the test's name and as, so that the tests and both releases have files of their
  // own.
  static std::string blank(const std::string& as) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->name()) + "_" + as + ".dwg";
    // The name of a test with a parameter ends in a slash and an index, such as /0. The slash
    // would be taken for a directory, so it is replaced.
    std::replace(name.begin(), name.end(), '/', '_');
    fs::remove(name);
    write_bytes(name, dwgacc::dwg13::blank_drawing(GetParam()));
    return name;
  }
  // Adds a viewport in paper space; its handle.
  static Handle64 add_viewport(int d, double x) {
    CE_Entity vp = {};
    vp.type = CE_ENT_VIEWPORT;
    vp.linetype = -1;
    vp.u.viewport.lower_left = {x, 0, 0};
    vp.u.viewport.upper_right = {x + 4, 3, 0};
    vp.u.viewport.status = 1;
    uint32_t h[2] = {};
    // EXPECT_EQ and not ASSERT_EQ, since an ASSERT returns without a value and cannot stand in a
    // function that returns a handle. After a failure the handle returned is the null one set
    // above.
    EXPECT_EQ(CE_NewEntity(d, vp, -2, h), 1);
    return Handle64{h[0], h[1]};
  }
  // The pointer leads into the reader's list and is good as long as the reader is. A header that
  // is not in the list gives nullptr, which the callers assert against before use.
  static const VpEntHdrListEntry* header_of(const Dwg13Reader& r, Handle64 own) {
    for (const VpEntHdrListEntry& e : r.vp_ent_hdr_list)
      if (same_handle(e.own, own)) return &e;
    return nullptr;
  }
};

// Takes a blank drawing through three edits: the first viewport, two more in one edit, and the
// deletion of the second. After each save the chain is read back with a new reader.
TEST_P(Dwg13SaveOfBlank, NewViewportJoinsTheStoredHeaderChain) {
  const std::string path = blank("viewports");
  // The first viewport gives the drawing its first header.
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const Handle64 first = add_viewport(d, 0);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  auto stored = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*stored, path.c_str()), 1);
  const Handle64 tail = chain_tail(*stored);
  ASSERT_FALSE(null_handle(tail)) << "the drawing has a viewport entity header";
  const size_t headers = stored->vp_ent_hdr_handles.size();
  ASSERT_TRUE(header_of(*stored, tail));
  EXPECT_TRUE(same_handle(header_of(*stored, tail)->viewport, first));
  // Keeps the state with one viewport, because the file itself is overwritten by the next edit.
  // The independent reader's count of two more viewports is measured against this copy.
  const std::string before = fs::absolute(path).string() + ".before.dwg";
  fs::copy_file(path, before, fs::copy_options::overwrite_existing);

  // Two more in one edit: the second links to the stored tail, the third
  // to the header made for the second in the same edit.
  d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const Handle64 second = add_viewport(d, 6);
  const Handle64 third = add_viewport(d, 12);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  auto saved = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*saved, path.c_str()), 1);
  ASSERT_EQ(saved->vp_ent_hdr_handles.size(), headers + 2);
  // The list held headers entries before, so the two new ones stand at headers and headers + 1, in
  // the order in which the viewports were added.
  const Handle64 added = saved->vp_ent_hdr_handles[headers];
  const Handle64 last = saved->vp_ent_hdr_handles[headers + 1];
  const VpEntHdrListEntry* old_tail = header_of(*saved, tail);
  const VpEntHdrListEntry* middle = header_of(*saved, added);
  const VpEntHdrListEntry* end = header_of(*saved, last);
  ASSERT_TRUE(old_tail && middle && end);
  // Follows the chain link by link: stored tail, second, third, end. The tail has to keep its own
  // viewport while its link is rewritten.
  EXPECT_TRUE(same_handle(old_tail->next, added));
  EXPECT_TRUE(same_handle(old_tail->viewport, first));
  EXPECT_TRUE(same_handle(middle->viewport, second));
  EXPECT_TRUE(same_handle(middle->next, last));
  EXPECT_TRUE(same_handle(end->viewport, third));
  EXPECT_TRUE(null_handle(end->next));
  EXPECT_TRUE(same_handle(chain_tail(*saved), last));
  const std::string independent = independent_read(fs::absolute(path).string());
  if (!independent.empty()) {
    EXPECT_NE(independent.find("{\"error\":0"), std::string::npos) << independent.substr(0, 300);
    EXPECT_EQ(independent_count(independent, "VIEWPORT"),
              independent_count(independent_read(before), "VIEWPORT") + 2);
  }

  // Deleted again, a viewport leaves its header pointing at nothing.
  d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_DelEntityByHandle(d, second.low, second.high), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  auto released = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*released, path.c_str()), 1);
  for (const VpEntHdrListEntry& e : released->vp_ent_hdr_list) {
    EXPECT_FALSE(same_handle(e.viewport, second));
    if (same_handle(e.own, added)) EXPECT_TRUE(null_handle(e.viewport));
  }
  fs::remove(before);
}

// A drawing with more viewport entity headers than its table lists (32):
// a new viewport still joins the end of the chain, which keeps every header.
TEST_P(Dwg13SaveOfBlank, ViewportsBeyondTheListedHeadersJoinTheEndOfTheChain) {
  const std::string path = blank("many_viewports");
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  std::vector<Handle64> made;
  // 34 viewports are more than the 32 headers the table lists, so the last ones can be reached
  // through the chain alone.
  for (int i = 0; i < 34; ++i) made.push_back(add_viewport(d, 6.0 * i));
  ASSERT_EQ(CE_Close(d), 1);
  d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  // Done in a second edit, so the end of the chain has to be found among stored headers, beyond
  // those that the table names.
  const Handle64 added = add_viewport(d, -10);
  // A deleted viewport whose header the table does not list leaves no header pointing at it.
  const Handle64 gone = made.back();
  ASSERT_EQ(CE_DelEntityByHandle(d, gone.low, gone.high), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  // The chain from its first header, through every header's latest version.
  auto saved = std::make_unique<Dwg13Reader>();
  ASSERT_EQ(dwg13_open(*saved, path.c_str()), 1);
  // The editor is used here for reading only: vp_header_links gives the viewport and the next
  // header for a header's handle. No edit is made and nothing is saved.
  Dwg13Editor headers(*saved);
  std::map<uint64_t, std::pair<Handle64, Handle64>> links;  // viewport, next
  std::set<uint64_t> pointed_at;
  for (const Handle64& h : saved->vp_ent_hdr_handles) {
    Handle64 viewport = {}, next = {};
    ASSERT_TRUE(headers.vp_header_links(h, &viewport, &next));
    EXPECT_FALSE(same_handle(viewport, gone));
    // Handles are joined to one 64-bit number to serve as keys. The set of next links beside the
    // map is needed to find the start of the chain.
    links[(uint64_t{h.high} << 32) | h.low] = {viewport, next};
    if (!null_handle(next)) pointed_at.insert((uint64_t{next.high} << 32) | next.low);
  }
  // The header of the deleted viewport is among them: a deletion clears its viewport link but
  // keeps it in the chain.
  ASSERT_EQ(links.size(), 36u);  // the paper space's, 34 and the one added
  uint64_t at = 0;
  // The first header is the one that no other points at. In an unbroken chain there is just one; a
  // second one would leave the walk below short of headers.
  for (const auto& [h, link] : links)
    if (!pointed_at.count(h)) at = h;
  size_t reached = 0;
  Handle64 last_viewport = {};
  // A next handle of 0 ends the walk, and the bound on reached ends it in a chain that runs in a
  // circle. A whole chain gives reached = 36; a circle would stop at 37 and a break below 36, so
  // the comparison afterwards catches both.
  for (; at && reached <= links.size(); ++reached) {
    const auto& [viewport, next] = links.at(at);
    last_viewport = viewport;
    at = (uint64_t{next.high} << 32) | next.low;
  }
  EXPECT_EQ(reached, links.size());
  EXPECT_TRUE(same_handle(last_viewport, added));
}

// An edit shows itself to reads before the save: a changed entity in its
// new version, a deleted one no longer in the stream (flagged deleted where
// it is read by its place), a new one at the end of its space.
TEST_P(Dwg13SaveOfBlank, ReadsShowTheEditBeforeTheSave) {
  const std::string path = blank("reads");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  auto line = [](double y) {
    CE_Entity e = {};
    e.type = e.entity_type = CE_ENT_LINE;
    e.linetype = -1;
    e.linetype_scale = 1;
    e.extrusion = {0, 0, 1};
    e.u.line.from = {0, y, 0};
    e.u.line.to = {10, y, 0};
    return e;
  };
  auto add = [&](double y) {
    uint32_t h[2] = {};
    EXPECT_EQ(CE_NewEntity(d, line(y), -1, h), 1);
    return Handle64{h[0], h[1]};
  };
  // The lines of model space as the stream gives them.
  auto model_space = [&] {
    std::vector<CE_Entity> out;
    int32_t position = 0;
    EXPECT_EQ(CE_GetFirstEntityPosition(d, &position), 1);
    CE_Entity e;
    // Stops at the first BLOCK, behind which the entities are no longer those of model space. The
    // limit of 100 keeps a stream that does not end from running forever.
    while (out.size() < 100 && CE_GetNextEntity(d, &e) && e.type != CE_ENT_BLOCK)
      if (e.type == CE_ENT_LINE) out.push_back(e);
    return out;
  };
  // The three lines have y = 1, 2 and 3. They are made in this order, which the stream has to
  // keep.
  const Handle64 a = add(1), b = add(2), c = add(3);
  // Model space was empty: its new lines follow its header.
  const std::vector<CE_Entity> made = model_space();
  ASSERT_EQ(made.size(), 3u);
  for (size_t i = 0; i < made.size(); ++i) {
    EXPECT_EQ(made[i].u.line.from.y, double(i + 1));
    EXPECT_NE(made[i].flags & CE_FLAG_ADDED, 0u);
  }
  ASSERT_EQ(CE_Update(d), 1);
  std::vector<CE_Entity> stored = model_space();
  ASSERT_EQ(stored.size(), 3u);
  // The save has turned the new lines into stored ones, so neither mark may be left. From here on
  // the test edits stored entities.
  for (const CE_Entity& e : stored) EXPECT_EQ(e.flags & (CE_FLAG_REWRITTEN | CE_FLAG_ADDED), 0u);

  CE_Entity changed = stored[1];
  ASSERT_TRUE(same_handle(Handle64{changed.handle[0], changed.handle[1]}, b));
  // Only the end point is changed. from.y stays 2, which identifies this line in the list at the
  // end.
  changed.u.line.to = {20, 5, 0};
  ASSERT_EQ(CE_SetEntity(d, changed), 1);
  ASSERT_EQ(CE_DelEntityByHandle(d, a.low, a.high), 1);
  const Handle64 added = add(4);

  CE_Entity got = {};
  ASSERT_EQ(CE_GetEntityByHandle(d, b.low, b.high, &got), 1);
  EXPECT_EQ(got.u.line.to.x, 20);
  EXPECT_EQ(got.u.line.to.y, 5);
  EXPECT_NE(got.flags & CE_FLAG_REWRITTEN, 0u);
  // A changed entity keeps the position it was read at, although its new version is not stored at
  // that place yet.
  EXPECT_EQ(got.position, stored[1].position);
  ASSERT_EQ(CE_GetEntityByPosition(d, stored[1].position, &got), 1);
  EXPECT_EQ(got.u.line.to.x, 20);
  // stored[0] is the deleted line. A read by its old position still succeeds and reports it with
  // the deleted flag, while the stream passes over it.
  ASSERT_EQ(CE_GetEntityByPosition(d, stored[0].position, &got), 1);
  EXPECT_NE(got.flags & CE_FLAG_DELETED, 0u);
  ASSERT_EQ(CE_GetEntityByHandle(d, added.low, added.high, &got), 1);
  EXPECT_EQ(got.u.line.from.y, 4);
  EXPECT_NE(got.flags & CE_FLAG_ADDED, 0u);
  // An entity on a layer of the edit names that layer.
  CE_TableEntry layer = {};
  std::strcpy(layer.u.layer.name, "MADE");
  layer.u.layer.color = 5;
  const int made_layer = CE_NewTableEntry(d, CE_TABLE_LAYER, layer);
  ASSERT_GT(made_layer, 0);
  CE_Entity on_layer = line(6);
  on_layer.layer = made_layer;
  uint32_t h[2] = {};
  ASSERT_EQ(CE_NewEntity(d, on_layer, -1, h), 1);
  ASSERT_EQ(CE_GetEntityByHandle(d, h[0], h[1], &got), 1);
  EXPECT_EQ(got.layer, made_layer);
  // Takes the extra line out again before the save, so that the stream holds only b, c and the
  // line added with y = 4. An entity made and deleted in the same edit leaves no trace there.
  ASSERT_EQ(CE_DelEntityByHandle(d, h[0], h[1]), 1);

  const std::vector<CE_Entity> shown = model_space();
  // Three lines again: one of the stored three was deleted and one was added. The order is that of
  // the stored lines, with the new one at the end.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_TRUE(same_handle(Handle64{shown[0].handle[0], shown[0].handle[1]}, b));
  EXPECT_EQ(shown[0].u.line.to.x, 20);
  EXPECT_NE(shown[0].flags & CE_FLAG_REWRITTEN, 0u);
  EXPECT_TRUE(same_handle(Handle64{shown[1].handle[0], shown[1].handle[1]}, c));
  EXPECT_EQ(shown[1].u.line.from.y, 3);  // rewritten too: it links to the new line now
  EXPECT_TRUE(same_handle(Handle64{shown[2].handle[0], shown[2].handle[1]}, added));
  EXPECT_NE(shown[2].flags & CE_FLAG_ADDED, 0u);
  // The place a new entity is read at serves a positioned read too.
  ASSERT_EQ(CE_GetEntityByPosition(d, shown[2].position, &got), 1);
  EXPECT_TRUE(same_handle(Handle64{got.handle[0], got.handle[1]}, added));

  // Saved, the drawing reads the same without the marks of the edit.
  ASSERT_EQ(CE_Close(d), 1);
  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  int32_t position = 0;
  ASSERT_EQ(CE_GetFirstEntityPosition(again, &position), 1);
  std::vector<double> ys;
  for (CE_Entity e; ys.size() < 100 && CE_GetNextEntity(again, &e) && e.type != CE_ENT_BLOCK;)
    if (e.type == CE_ENT_LINE) {
      ys.push_back(e.u.line.from.y);
      EXPECT_EQ(e.flags & (CE_FLAG_REWRITTEN | CE_FLAG_ADDED | CE_FLAG_DELETED), 0u);
    }
  // The line with y = 1 was deleted, 2 and 3 were stored, and 4 was added. The changed line still
  // counts as 2 because its start point was not moved.
  EXPECT_EQ(ys, (std::vector<double>{2, 3, 4}));
  CE_Close(again);
}

// Runs each test of the fixture twice, for release 13 and for release 14; GetParam passes the
// number on to blank_drawing.
INSTANTIATE_TEST_SUITE_P(Releases, Dwg13SaveOfBlank, ::testing::Values(13, 14));

// An image shows a definition from a table, so the definition has to be made first. The test adds
// images in two edits, because the second finds in the file what the first had to create.
TEST_F(Dwg13Save, ImagesAndTheirDefinitionsReadBack) {
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int defs = CE_GetNumTableEntries(d, CE_TABLE_IMAGEDEF);
  CE_Entity image = {};
  image.type = CE_ENT_IMAGE;
  image.linetype = -1;
  image.u.image.insertion = {1, 2, 0};
  image.u.image.width = 640;
  image.u.image.height = 480;
  image.u.image.brightness = 60;
  image.u.image.contrast = 40;
  image.u.image.fade = 10;
  // The refusal can be tested only in a drawing that has no definition yet; with one present the
  // call might find something to show.
  if (defs == 0) {
    EXPECT_EQ(CE_NewEntity(d, image, -1, nullptr), 0);  // no definition to show
  }
  CE_TableEntry def = {};
  std::strcpy(def.u.imagedef.name, "NYX_PICTURE");
  std::strcpy(def.u.imagedef.path, "pictures/nyx.png");
  def.u.imagedef.units = 2;
  def.u.imagedef.width = 640;
  def.u.imagedef.height = 480;
  def.u.imagedef.pixel_width = def.u.imagedef.pixel_height = 1;
  ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_IMAGEDEF, def), defs);
  // The image names its definition by the entry's name, not by the path of the picture file.
  std::strcpy(image.u.image.file_name, "NYX_PICTURE");
  uint32_t whole[2] = {}, clipped[2] = {};
  ASSERT_EQ(CE_NewEntity(d, image, -1, whole), 1);
  std::vector<CE_Point> pentagon = {{0, 0, 0}, {100, 0, 0}, {120, 80, 0}, {50, 120, 0}, {-10, 60, 0}};
  CE_Entity clip = image;
  clip.u.image.clipping = 1;
  // The pentagon gives the boundary in pixels of the picture. It may reach outside: one corner has
  // x = -10, although the picture starts at its left edge.
  clip.u.image.clip_type = CE_IMAGE_CLIP_POLYGON;
  clip.u.image.clip_count = 5;
  clip.u.image.clip_points = pentagon.data();
  ASSERT_EQ(CE_NewEntity(d, clip, -1, clipped), 1);
  // Refused: boundaries the record does not give whole.
  struct Bad {
    int32_t type, count;
    CE_Point* points;
  } bad_cases[] = {{CE_IMAGE_CLIP_POLYGON, 2, pentagon.data()},
                   {CE_IMAGE_CLIP_POLYGON, -1, pentagon.data()},
                   {CE_IMAGE_CLIP_POLYGON, 5, nullptr},
                   {CE_IMAGE_CLIP_RECTANGLE, 5, pentagon.data()},
                   {7, 2, pentagon.data()}};
  for (const Bad& b : bad_cases) {
    CE_Entity bad = clip;
    bad.u.image.clip_type = b.type;
    bad.u.image.clip_count = b.count;
    bad.u.image.clip_points = b.points;
    EXPECT_EQ(CE_NewEntity(d, bad, -1, nullptr), 0) << b.type << " " << b.count;
  }
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  // Edited again: the classes are there now; one more image.
  d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_IMAGEDEF), defs + 1);
  uint32_t third[2] = {};
  image.u.image.insertion = {700, 0, 0};
  // image still has no boundary of its own and differs from the first one only in its place. Its
  // definition is a stored entry this time.
  ASSERT_EQ(CE_NewEntity(d, image, -1, third), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  CE_TableEntry got_def = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_IMAGEDEF, defs, &got_def), 1);
  EXPECT_STREQ(got_def.u.imagedef.name, "NYX_PICTURE");
  // Just the file name is looked for, so the check holds whatever the directory part reads back
  // as.
  EXPECT_NE(std::string(got_def.u.imagedef.path).find("nyx.png"), std::string::npos);
  EXPECT_EQ(got_def.u.imagedef.units, 2);
  EXPECT_EQ(got_def.u.imagedef.width, 640.0);
  CE_Entity got = {};
  ASSERT_EQ(CE_GetEntityByHandle(d, whole[0], whole[1], &got), 1);
  ASSERT_EQ(got.type, CE_ENT_IMAGE);
  EXPECT_STREQ(got.u.image.file_name, "NYX_PICTURE");
  EXPECT_EQ(got.u.image.insertion.y, 2.0);
  EXPECT_EQ(got.u.image.height, 480.0);
  EXPECT_EQ(got.u.image.brightness, 60);
  EXPECT_EQ(got.u.image.fade, 10);
  ASSERT_EQ(got.u.image.clip_type, CE_IMAGE_CLIP_RECTANGLE);
  ASSERT_EQ(got.u.image.clip_count, 2);
  // The image without a clip was saved with the whole picture as its boundary. Pixel centres lie
  // on whole numbers, so the outline runs from -0.5 to 640 - 0.5 = 639.5 across and to 479.5 down.
  EXPECT_EQ(got.u.image.clip_points[0].x, -0.5);
  EXPECT_EQ(got.u.image.clip_points[1].x, 639.5);
  EXPECT_EQ(got.u.image.clip_points[1].y, 479.5);
  ASSERT_EQ(CE_GetEntityByHandle(d, clipped[0], clipped[1], &got), 1);
  EXPECT_EQ(got.u.image.clipping, 1);
  ASSERT_EQ(got.u.image.clip_type, CE_IMAGE_CLIP_POLYGON);
  ASSERT_EQ(got.u.image.clip_count, 5);
  EXPECT_EQ(got.u.image.clip_points[2].x, 120.0);
  ASSERT_EQ(CE_GetEntityByHandle(d, third[0], third[1], &got), 1);
  EXPECT_EQ(got.u.image.insertion.x, 700.0);
  CE_Close(d);

  std::string independent, before;
  independent_read_both(path, "dwg/r14/v.dwg", independent, before);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "IMAGE"), independent_count(before, "IMAGE") + 3);
}

// The graphics stream: little-endian longs and doubles.
int32_t graphics_long(const std::vector<uint8_t>& g, size_t at) {
  // The highest byte is widened to unsigned before the shift, since shifting a set top bit into an
  // int's sign would not be well defined.
  return static_cast<int32_t>(g[at] | (g[at + 1] << 8) | (g[at + 2] << 16) | (static_cast<uint32_t>(g[at + 3]) << 24));
}
double graphics_double(const std::vector<uint8_t>& g, size_t at) {
  double v = 0;
  // Copied and not cast, because the doubles start at offsets such as 20 that are not multiples of
  // eight.
  std::memcpy(&v, g.data() + at, 8);
  return v;
}

// Checks the bytes that entity_graphics builds for an image without and with a clip, for an OLE
// frame, and for a line, which has none. The offsets below are those of the stream's fields.
TEST(Dwg13Graphics, ImagesCarryTheirBoundaryAndOleFramesTheirExtents) {
  CE_Entity image = {};
  image.type = CE_ENT_IMAGE;
  image.u.image.insertion = {10, 20, 0};
  image.u.image.width = 640;
  image.u.image.height = 480;
  image.u.image.u_vector = {0.5, 0, 0};
  image.u.image.v_vector = {0, 0.5, 0};
  // The whole picture: a closed polyline of five points round it.
  std::vector<uint8_t> g = entity_graphics(image);
  // 20 bytes of head and five points of 24 bytes make 140. The third long is 132, which is the
  // size without the first two longs, and the fifth is the number of points.
  ASSERT_EQ(g.size(), 140u);
  EXPECT_EQ(graphics_long(g, 0), 140);
  EXPECT_EQ(graphics_long(g, 4), 1);
  EXPECT_EQ(graphics_long(g, 8), 132);
  EXPECT_EQ(graphics_long(g, 12), 6);
  EXPECT_EQ(graphics_long(g, 16), 5);
  // The picture measures 640 * 0.5 = 320 by 480 * 0.5 = 240 from (10, 20), so its far corner is
  // (330, 260). The first point is repeated at the end to close the line.
  const double corners[][2] = {{10, 260}, {330, 260}, {330, 20}, {10, 20}, {10, 260}};
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_DOUBLE_EQ(graphics_double(g, 20 + 24 * k), corners[k][0]) << k;
    EXPECT_DOUBLE_EQ(graphics_double(g, 28 + 24 * k), corners[k][1]) << k;
  }
  // A triangle clip: four points, closed.
  std::vector<CE_Point> triangle = {{-0.5, 479.5, 0}, {639.5, 479.5, 0}, {319.5, -0.5, 0}};
  image.u.image.clip_type = CE_IMAGE_CLIP_POLYGON;
  image.u.image.clip_count = 3;
  image.u.image.clip_points = triangle.data();
  g = entity_graphics(image);
  // The three corners and the repeated first one give four points, so 20 + 96 = 116 bytes.
  ASSERT_EQ(g.size(), 24u * 4 + 20);
  EXPECT_EQ(graphics_long(g, 16), 4);
  // The third corner is pixel (319.5, -0.5). Across, (319.5 + 0.5) * 0.5 + 10 = 170. Pixel rows
  // count downwards from the top, so a y of -0.5 is the upper edge, 20 + 480 * 0.5 = 260.
  EXPECT_DOUBLE_EQ(graphics_double(g, 20 + 24 * 2), 170.0);
  EXPECT_DOUBLE_EQ(graphics_double(g, 28 + 24 * 2), 260.0);

  CE_Entity frame = {};
  frame.type = CE_ENT_OLEFRAME;
  frame.u.ole.p0 = {1, 8, 0};
  frame.u.ole.p1 = {5, 8, 0};
  frame.u.ole.p2 = {5, 2, 0};
  frame.u.ole.p3 = {1, 2, 0};
  g = entity_graphics(frame);
  // 16 bytes of head and two points of 24 bytes. The second size is again eight less than the
  // first, 56.
  ASSERT_EQ(g.size(), 64u);
  EXPECT_EQ(graphics_long(g, 0), 64);
  EXPECT_EQ(graphics_long(g, 8), 56);
  EXPECT_EQ(graphics_long(g, 12), 1);
  // The lowest corner stands at 16 and the highest at 40, worked out from all four corners: none
  // of p0 to p3 need be the lowest itself, though p3 = (1, 2) is here.
  EXPECT_DOUBLE_EQ(graphics_double(g, 16), 1.0);  // the corners' extents
  EXPECT_DOUBLE_EQ(graphics_double(g, 24), 2.0);
  EXPECT_DOUBLE_EQ(graphics_double(g, 40), 5.0);
  EXPECT_DOUBLE_EQ(graphics_double(g, 48), 8.0);
  // Only the upper corner is set and the lower one stays at zero. That is enough for the given
  // extents to be used in place of those of the corners.
  frame.u.ole.extents[1] = {9, 9, 0};  // given extents win
  EXPECT_DOUBLE_EQ(graphics_double(entity_graphics(frame), 40), 9.0);
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  EXPECT_TRUE(entity_graphics(line).empty());
}

// The frame's data comes from a file named in the record. It is looked for in the saved file bit
// by bit, because the object's stream is not aligned to bytes.
TEST_F(Dwg13Save, OleFramesCarryTheirFilesData) {
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  const std::string data_path = fs::absolute(path + ".ole").string();
  std::vector<uint8_t> data(3000);
  // Multiples of 7 modulo 256 repeat only after 256 bytes, so the pattern cannot be mistaken for
  // padding and the search has to match all 3000 bytes in order.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 7);
  write_bytes(data_path, data);
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity frame = {};
  frame.type = CE_ENT_OLEFRAME;
  frame.linetype = -1;
  frame.u.ole.version = 2;
  frame.u.ole.p0 = {1, 8, 0};
  frame.u.ole.p1 = {5, 8, 0};
  frame.u.ole.p2 = {5, 2, 0};
  frame.u.ole.p3 = {1, 2, 0};
  // Names a file that does not exist. The frame has nothing to carry then and is refused, and the
  // same record is accepted once the name is right.
  std::snprintf(frame.u.ole.file, sizeof frame.u.ole.file, "%s", (path + ".missing").c_str());
  EXPECT_EQ(CE_NewEntity(d, frame, -1, nullptr), 0);  // no data
  std::snprintf(frame.u.ole.file, sizeof frame.u.ole.file, "%s", data_path.c_str());
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, frame, -1, handle), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");
  // The saved file holds the data whole behind the frame's head, at some bit
  // offset of the object's stream.
  const std::vector<uint8_t> saved = read_bytes(path);
  bool found = false;
  // Tries the eight possible bit offsets. For each, the whole file is shifted left by that many
  // bits, so that data starting there falls on byte boundaries and a plain search finds it.
  for (int shift = 0; shift < 8 && !found; ++shift) {
    std::vector<uint8_t> shifted(saved.size() - 1);
    // Each byte is put together from two neighbours: for shift 3 the lower five bits of one and
    // the upper three of the next. The last byte has no neighbour, so the result is one byte
    // shorter.
    for (size_t i = 0; i + 1 < saved.size(); ++i)
      shifted[i] = static_cast<uint8_t>((saved[i] << shift) | (shift ? saved[i + 1] >> (8 - shift) : 0));
    found = std::search(shifted.begin(), shifted.end(), data.begin(), data.end()) != shifted.end();
  }
  EXPECT_TRUE(found);

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  CE_Entity got = {};
  ASSERT_EQ(CE_GetEntityByHandle(again, handle[0], handle[1], &got), 1);
  EXPECT_EQ(got.type, CE_ENT_OLEFRAME);
  EXPECT_EQ(got.u.ole.p1.x, 5.0);
  EXPECT_EQ(got.u.ole.p2.y, 2.0);
  CE_Close(again);

  std::string independent, before;
  independent_read_both(path, "dwg/r14/v.dwg", independent, before);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  EXPECT_EQ(independent_count(independent, "OLE2FRAME"), independent_count(before, "OLE2FRAME") + 1);
}

// Puts the same ACIS text into a solid, a region and a body through CE_ACISIn and gets it back
// with CE_ACISOut. It has to come back character for character.
TEST_F(Dwg13Save, SolidsTakeTheirAcisDataAndGiveItBack) {
  const std::string path = copy_of("dwg/r14/v.dwg", "v");
  // A text of three blocks, with line breaks and every printable character.
  std::string sat = "400 0 1 0\n";
  // Each line has the 95 printable characters and a line break, 96 in all. Starting from 10
  // characters, 94 lines are needed to pass 9000, which gives a text of 9034.
  while (sat.size() < 9000) {
    for (int ch = 0x20; ch < 0x7F; ++ch) sat += static_cast<char>(ch);
    sat += "\n";
  }
  const std::string sat_path = fs::absolute(path + ".sat").string();
  const std::string empty_path = fs::absolute(path + ".empty.sat").string();
  write_bytes(sat_path, std::vector<uint8_t>(sat.begin(), sat.end()));
  write_bytes(empty_path, {});
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity solid = {};
  solid.linetype = -1;
  // The first three cases are the kinds that carry ACIS data. The others are refused: an empty
  // file, a file that is missing, and a line, which cannot hold such data whatever the file has.
  struct Case {
    int type;
    std::string source;
    int result;
  } cases[] = {{CE_ENT_3DSOLID, sat_path, 1},   {CE_ENT_REGION, sat_path, 1},
               {CE_ENT_BODY, sat_path, 1},      {CE_ENT_3DSOLID, empty_path, 0},
               {CE_ENT_3DSOLID, path + ".none", 0}, {CE_ENT_LINE, sat_path, 0}};
  std::vector<std::array<uint32_t, 2>> handles;
  for (const Case& c : cases) {
    solid.type = c.type;
    uint32_t h[2] = {};
    EXPECT_EQ(CE_ACISIn(d, solid, c.source.c_str(), -1, h), c.result) << c.type << " " << c.source;
    // A handle is stored for refused cases too, so that handles[i] stays in step with cases[i].
    // The loop below uses the first three.
    handles.push_back({h[0], h[1]});
  }
  solid.type = CE_ENT_3DSOLID;
  // The data can come in only through CE_ACISIn, so the plain call has to refuse a solid.
  EXPECT_EQ(CE_NewEntity(d, solid, -1, nullptr), 0);  // a solid without its data
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  const std::string out = fs::absolute(path + ".out.sat").string();
  for (size_t i = 0; i < 3; ++i) {
    CE_Entity got = {};
    ASSERT_EQ(CE_GetEntityByHandle(again, handles[i][0], handles[i][1], &got), 1);
    EXPECT_EQ(got.type, cases[i].type);
    // Removes the output of the pass before. Otherwise a CE_ACISOut that wrote nothing could pass
    // with the old file, as all three texts are the same.
    fs::remove(out);
    // The result is the number of characters written, so it has to equal the length of the text
    // that went in.
    EXPECT_EQ(CE_ACISOut(again, handles[i][0], handles[i][1], out.c_str()), static_cast<int>(sat.size()));
    const std::vector<uint8_t> back = read_bytes(out);
    EXPECT_EQ(std::string(back.begin(), back.end()), sat);
  }
  CE_Close(again);

  std::string independent, before;
  independent_read_both(path, "dwg/r14/v.dwg", independent, before);
  if (independent.empty()) GTEST_SKIP() << "node or @mlightcad/libredwg-web is not installed";
  // It lists solids among its entities (regions and bodies it reads but does not list).
  EXPECT_EQ(independent_count(independent, "3DSOLID"), independent_count(before, "3DSOLID") + 1);
}

// Reads and changes the headers of viewport entities as a table. A viewport added in the edit
// brings its header with it; there is no call to make one by itself here.
TEST_F(Dwg13Save, ViewportEntityHeadersAreListedAndChangedByIndex) {
  const std::string path = copy_of("dwg/example_r13.dwg", "example_r13");
  const int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const int headers = CE_GetNumTableEntries(d, CE_TABLE_VP_ENT_HDR);
  ASSERT_GE(headers, 2);
  CE_Entity vp = {};
  vp.type = CE_ENT_VIEWPORT;
  vp.linetype = -1;
  vp.u.viewport.upper_right = {4, 3, 0};
  vp.u.viewport.status = 1;
  uint32_t h[2] = {};
  ASSERT_EQ(CE_NewEntity(d, vp, -2, h), 1);
  // The pending header is already counted and takes the last index, before anything has been
  // saved.
  ASSERT_EQ(CE_GetNumTableEntries(d, CE_TABLE_VP_ENT_HDR), headers + 1);
  CE_TableEntry added = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_VP_ENT_HDR, headers, &added), 1);
  EXPECT_EQ(added.u.vp_ent_hdr.viewport[0], h[0]);
  EXPECT_EQ(added.u.vp_ent_hdr.on, 1);
  // The first header turned off: the index names the header changed.
  CE_TableEntry first = {}, second = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_VP_ENT_HDR, 0, &first), 1);
  // Read only to be compared after the save: turning off header 0 must not touch its neighbour.
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_VP_ENT_HDR, 1, &second), 1);
  first.u.vp_ent_hdr.on = 0;
  ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_VP_ENT_HDR, 0, first), 1);
  // The table has headers + 1 entries by now, with headers as the last index, so headers + 1 is
  // the first one refused.
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_VP_ENT_HDR, headers + 1, first), 0);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  const int again = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(again, 0);
  ASSERT_EQ(CE_GetNumTableEntries(again, CE_TABLE_VP_ENT_HDR), headers + 1);
  CE_TableEntry got = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_VP_ENT_HDR, 0, &got), 1);
  EXPECT_EQ(got.u.vp_ent_hdr.on, 0);
  // Compares both halves of the viewport's handle. Turning the header off changes its state but
  // not the viewport it belongs to.
  EXPECT_EQ(std::memcmp(got.u.vp_ent_hdr.viewport, first.u.vp_ent_hdr.viewport, 8), 0);
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_VP_ENT_HDR, 1, &got), 1);
  EXPECT_EQ(got.u.vp_ent_hdr.on, second.u.vp_ent_hdr.on);
  ASSERT_EQ(CE_GetTableEntryByIndex(again, CE_TABLE_VP_ENT_HDR, headers, &got), 1);
  EXPECT_EQ(got.u.vp_ent_hdr.viewport[0], h[0]);
  CE_Close(again);
}

// An entity made invisible is saved with the invisibility flag and reads
// back invisible (record flag bit 0), as the painters leave it out; the
// drawing's other entities stay visible.
TEST_F(Dwg13Save, InvisibleEntitiesReadBackInvisible) {
  const char* name = "dwg/r14/Constraints.dwg";
  const std::string path = copy_of(name, "invisible");  // kept for a look
  int d = CE_Open(path.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity e, line{};
  int32_t position = 0;
  ASSERT_EQ(CE_GetFirstEntityPosition(d, &position), 1);
  // Runs through the whole stream and keeps the last model-space line it meets. The assertion
  // after it fails if there was none.
  while (CE_GetNextEntity(d, &e))
    if (e.type == CE_ENT_LINE && !e.paper_space) line = e;
  ASSERT_EQ(line.type, CE_ENT_LINE);
  EXPECT_EQ(line.flags & CE_FLAG_DELETED, 0);
  // On a record passed to CE_SetEntity this flag makes the entity invisible and does not delete
  // it. The entity stays in the stream after the save, which the loop below relies on.
  line.flags |= CE_FLAG_DELETED;
  ASSERT_EQ(CE_SetEntity(d, line), 1);
  ASSERT_EQ(CE_Update(d), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(check_values(read_bytes(path)), "");

  d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_GetFirstEntityPosition(d, &position), 1);
  int invisible = 0, visible = 0;
  while (CE_GetNextEntity(d, &e)) {
    if (e.type != CE_ENT_LINE && e.type != CE_ENT_CIRCLE) continue;
    bool same = e.handle[0] == line.handle[0] && e.handle[1] == line.handle[1];
    // Checked in both directions: the line that was changed must carry the flag, and each other
    // line or circle must not.
    EXPECT_EQ((e.flags & CE_FLAG_DELETED) != 0, same) << e.type;
    (e.flags & CE_FLAG_DELETED ? invisible : visible)++;
  }
  // The two counts show that the loop has met both kinds. Without them a stream with no lines and
  // circles would pass the check inside the loop.
  EXPECT_EQ(invisible, 1);
  EXPECT_EQ(visible, 1);
  EXPECT_EQ(CE_Close(d), 1);
}
