// Editing and saving DWG R11/R12 drawings: the edit cycle's side files, the
// encoders, and saves that change header values, delete and add entities and
// add layers, also when the saving process is killed part of the way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "baseio.h"
#include "dwg12/dwg12_edit.h"
#include "dwg13/independent.h"
#include "dwgacc.h"

namespace fs = std::filesystem;
using namespace dwgacc;

namespace {

fs::path corpus() {
  const char* moved = std::getenv("NYX_CORPUS_DIR");
  return fs::path(moved && *moved ? moved : NYX_CORPUS_DIR);
}

const fs::path kR11 = fs::path("dwg") / "r11" / "entities-2d.dwg";

std::string bytes_of(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void put_bytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

uint32_t u32(const std::string& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
uint16_t u16(const std::string& b, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, b.data() + at, 2);
  return v;
}

// The live entities of the entity section, in file order.
struct Walked {
  int type;
  int32_t position;
  CE_Entity entity;
};

std::vector<Walked> walk(int d) {
  std::vector<Walked> out;
  int32_t first = 0;
  if (!CE_GetFirstEntityPosition(d, &first) || !CE_SetEntityPosition(d, first)) return out;
  CE_Entity e;
  while (CE_GetNextEntity(d, &e))
    if (!(e.flags & CE_FLAG_DELETED)) out.push_back({e.type, e.position, e});
  return out;
}

// What a reader finds in a drawing: "entity NAME" counts the live entities
// of the entity section by kind, "table NAME" the entries of each table,
// named as the independent reader names them.
using Census = std::map<std::string, int>;

const char* independent_kind_name(int type) {
  switch (type) {
    case CE_ENT_LINE: return "LINE";
    case CE_ENT_POINT: return "POINT";
    case CE_ENT_CIRCLE: return "CIRCLE";
    case CE_ENT_SHAPE: return "SHAPE";
    case CE_ENT_TEXT: return "TEXT";
    case CE_ENT_ARC: return "ARC";
    case CE_ENT_SOLID: return "SOLID";
    case CE_ENT_INSERT: return "INSERT";
    case CE_ENT_ATTDEF: return "ATTDEF";
    case CE_ENT_POLYLINE: return "POLYLINE";
    case CE_ENT_3DFACE: return "3DFACE";
    case CE_ENT_DIMENSION: return "DIMENSION";
    case CE_ENT_VIEWPORT: return "VIEWPORT";
    default: return nullptr;  // parts of their owners, or TRACE, which it does not give
  }
}

Census our_census(const std::string& path) {
  Census census;
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  if (d <= 0) return census;
  for (const Walked& w : walk(d))
    if (const char* name = independent_kind_name(w.type)) ++census[std::string("entity ") + name];
  const std::pair<int, const char*> tables[] = {
      {CE_TABLE_LAYER, "LAYER"}, {CE_TABLE_STYLE, "STYLE"}, {CE_TABLE_LTYPE, "LTYPE"},
      {CE_TABLE_VIEW, "VIEW"},   {CE_TABLE_UCS, "UCS"},     {CE_TABLE_VPORT, "VPORT"},
      {CE_TABLE_APPID, "APPID"}, {CE_TABLE_DIMSTYLE, "DIMSTYLE"}, {CE_TABLE_BLOCK, "BLOCK_RECORD"}};
  for (const auto& [kind, name] : tables) census[std::string("table ") + name] = CE_GetNumTableEntries(d, kind);
  CE_Close(d);
  return census;
}

// The independent reader's answer as a census; its complaint (what it
// printed before its answer) beside it.
Census independent_census(const std::string& answer, std::string* complaint) {
  Census census;
  const size_t json = answer.find('{');
  *complaint = answer.substr(0, json);
  if (json == std::string::npos) return census;
  const nlohmann::json found = nlohmann::json::parse(answer.substr(json), nullptr, false);
  if (found.is_discarded() || found.value("error", -1) != 0) return census;
  for (const auto& [kind, count] : found["kinds"].items()) {
    std::string name = kind;
    for (const char* family : {"POLYLINE", "DIMENSION"})
      if (name.rfind(family, 0) == 0) name = family;
    census["entity " + name] += count.get<int>();
  }
  for (const auto& [table, count] : found["tables"].items()) census["table " + table] = count.get<int>();
  return census;
}

// What changed from one census to the next, by name.
Census change(const Census& before, const Census& after) {
  Census delta;
  for (const auto& [name, count] : after) delta[name] += count;
  for (const auto& [name, count] : before) delta[name] -= count;
  for (auto it = delta.begin(); it != delta.end();) it = it->second == 0 ? delta.erase(it) : std::next(it);
  return delta;
}

class Dwg12EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::is_regular_file(corpus() / kR11)) GTEST_SKIP() << "no R11 drawing in " << corpus();
    ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("dwg12edit_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    drawing_ = dir_ / "plan.dwg";
    fs::copy_file(corpus() / kR11, drawing_);
    original_ = bytes_of(drawing_);
    // Every save is kept, with the drawing it replaced, for the independent
    // reader.
    saves_ = fs::temp_directory_path() / ("dwg12saves_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(saves_);
    fs::create_directories(saves_);
    dwg12_save_step_hook = [this](int step) {
      const std::string name = std::to_string(saved_.size());
      // A save that fails is tried again under the same name.
      if (step == SAVE_OUTPUT_CREATED)
        fs::copy_file(drawing_, saves_ / (name + "_before.dwg"), fs::copy_options::overwrite_existing);
      if (step == SAVE_RENAMED) {
        fs::copy_file(drawing_, saves_ / (name + "_after.dwg"));
        saved_.push_back(saves_ / name);
      }
    };
  }
  void TearDown() override {
    dwg12_save_step_hook = nullptr;
    dwg12_limits = limits_;
    if (!saved_.empty()) expect_independent_reader_agrees();
    CE_UnloadLibrary();
    if (!dir_.empty()) fs::remove_all(dir_);
    if (!saves_.empty()) fs::remove_all(saves_);
  }
  // The independent reader reads every save without complaints its drawing
  // did not give, and sees the entities and table entries come and go that
  // ours sees.
  void expect_independent_reader_agrees() {
    std::vector<std::string> paths;
    for (const fs::path& save : saved_) {
      paths.push_back(save.string() + "_before.dwg");
      paths.push_back(save.string() + "_after.dwg");
    }
    const std::vector<std::string> answers = independent_read_all(paths);
    if (answers.empty()) {
      static bool told = false;
      if (!told) std::printf("node or @mlightcad/libredwg-web is not installed: saves are not read independently\n");
      told = true;
      return;
    }
    ASSERT_EQ(answers.size(), paths.size());
    for (size_t i = 0; i < paths.size(); i += 2) {
      SCOPED_TRACE("save " + std::to_string(i / 2));
      std::string complained_before, complained_after;
      const Census before = independent_census(answers[i], &complained_before);
      const Census after = independent_census(answers[i + 1], &complained_after);
      EXPECT_FALSE(after.empty()) << answers[i + 1].substr(0, 300);
      EXPECT_EQ(complained_after, complained_before);
      // The tables it gives (it gives no VIEW and UCS tables).
      Census ours = change(our_census(paths[i]), our_census(paths[i + 1]));
      for (auto it = ours.begin(); it != ours.end();)
        it = it->first.rfind("table ", 0) == 0 && !after.count(it->first) ? ours.erase(it) : std::next(it);
      EXPECT_EQ(change(before, after), ours);
    }
  }
  // A save of the open drawing d fails and leaves the drawing and its copy
  // as before; the drawing stays open and readable until the close, which
  // fails too and leaves nothing beside it.
  void expect_save_fails_and_keeps(int d, const std::string& before) {
    EXPECT_EQ(CE_Update(d), 0);
    EXPECT_TRUE(bytes_of(drawing_) == before);
    EXPECT_TRUE(bytes_of(dir_ / "plan.bak") == before);
    EXPECT_FALSE(fs::exists(dir_ / "plan.twk"));
    EXPECT_FALSE(walk(d).empty());
    EXPECT_EQ(CE_Close(d), 0);
    EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
    EXPECT_TRUE(bytes_of(drawing_) == before);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  // HANDLING on and the next handle 0x20, as a drawing with handles has them.
  void enable_handles() { put_bytes(drawing_, original_with_handles()); }
  std::string original_with_handles() const {
    std::string handled = original_;
    handled[0x4EC] = 1;
    handled[0x4F5] = 0x20;
    return handled;
  }

  fs::path dir_, drawing_, saves_;
  std::string original_;
  const Dwg12Limits limits_ = dwg12_limits;
  std::vector<fs::path> saved_;  // each save's files, without their endings
};

// The bytes of a record's kind-dependent part that its kind uses.
size_t kind_size(int type) {
  const CE_Entity e{};
  switch (type) {
    case CE_ENT_LINE: return sizeof e.u.line;
    case CE_ENT_POINT: return sizeof e.u.point;
    case CE_ENT_CIRCLE: return sizeof e.u.circle;
    case CE_ENT_SHAPE: return sizeof e.u.shape;
    case CE_ENT_TEXT: return sizeof e.u.text;
    case CE_ENT_ARC: return sizeof e.u.arc;
    case CE_ENT_TRACE: case CE_ENT_SOLID: return sizeof e.u.trace;
    case CE_ENT_BLOCK: return sizeof e.u.block;
    case CE_ENT_INSERT: return offsetof(CE_EntInsert, attribs_follow);
    case CE_ENT_ATTDEF: case CE_ENT_ATTRIB: return sizeof e.u.attdef;
    case CE_ENT_POLYLINE: return sizeof e.u.polyline;
    case CE_ENT_VERTEX: return sizeof e.u.vertex;
    case CE_ENT_3DFACE: return sizeof e.u.face;
    case CE_ENT_DIMENSION: return sizeof e.u.dimension;
    default: return 0;
  }
}

// Two records read from drawings describe the same entity (position,
// handle and flags aside).
void expect_same_entity(const CE_Entity& a, const CE_Entity& b, const std::string& what) {
  EXPECT_EQ(a.type, b.type) << what;
  EXPECT_EQ(a.color, b.color) << what;
  EXPECT_EQ(a.layer, b.layer) << what;
  EXPECT_EQ(a.linetype, b.linetype) << what;
  EXPECT_EQ(a.thickness, b.thickness) << what;
  EXPECT_EQ(a.extrusion.x, b.extrusion.x) << what;
  EXPECT_EQ(a.extrusion.y, b.extrusion.y) << what;
  EXPECT_EQ(a.extrusion.z, b.extrusion.z) << what;
  EXPECT_EQ(a.angle, b.angle) << what;
  EXPECT_EQ(a.paper_space, b.paper_space) << what;
  const size_t size = kind_size(a.type);
  EXPECT_TRUE(size > 0 || a.type == CE_ENT_SEQEND) << what;
  EXPECT_EQ(std::memcmp(&a.u, &b.u, size), 0) << what;
}

// Records of new entities: BYLAYER, on layer 0, in the plane.
CE_Entity new_record(int type) {
  CE_Entity e = {};
  e.type = type;
  e.color = e.linetype = -1;
  e.extrusion = {0, 0, 1};
  return e;
}

CE_Entity new_line(const CE_Point& to) {
  CE_Entity line = new_record(CE_ENT_LINE);
  line.u.line.to = to;
  return line;
}

CE_Entity new_attdef(const char* tag, const char* value) {
  CE_Entity attdef = new_record(CE_ENT_ATTDEF);
  attdef.u.attdef.height = 0.25;
  attdef.u.attdef.width_factor = 1;
  std::strcpy(attdef.u.attdef.tag, tag);
  std::strcpy(attdef.u.attdef.value.text, value);
  return attdef;
}

CE_Entity new_insert(int block, const CE_Point& at) {
  CE_Entity insert = new_record(CE_ENT_INSERT);
  insert.u.insert.block = block;
  insert.u.insert.insertion = at;
  insert.u.insert.scale_x = insert.u.insert.scale_y = insert.u.insert.scale_z = 1;
  insert.u.insert.columns = insert.u.insert.rows = 1;
  return insert;
}

TEST(Dwg12Crc, CheckValueOfTheFormat) {
  EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>("abc"), 3), 0x6B39);
  EXPECT_EQ(dwg12_crc16(nullptr, 0), 0xC0C1);
  uint32_t handle[2] = {0xFFFFFFFFu, 0};
  EXPECT_TRUE(r12edit_handle_add(handle, true, 1, 0));
  EXPECT_EQ(handle[0], 0u);
  EXPECT_EQ(handle[1], 1u);
  uint32_t zero[2] = {0, 0};
  EXPECT_FALSE(r12edit_handle_add(zero, false, 1, 0));
}

TEST(Dwg12NewRecords, HandlesAreFoundAcrossTheirWholeRange) {
  // Handles as they are given out, across a carry into the high word.
  std::vector<Dwg12SideRecord> records;
  for (uint32_t low : {0x20u, 0x21u, 0x25u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
    Dwg12SideRecord r;
    r.handle[0] = low;
    r.position = static_cast<int32_t>(records.size());
    records.push_back(r);
  }
  Dwg12SideRecord carried;
  carried.handle[1] = 1;
  carried.position = 5;
  records.push_back(carried);
  for (const Dwg12SideRecord& r : records) {
    const Dwg12SideRecord* found = dwg12_find_new_record(records, r.handle[0], r.handle[1]);
    ASSERT_NE(found, nullptr) << r.handle[0];
    EXPECT_EQ(found->position, r.position);
  }
  const uint32_t absent[][2] = {{0x1F, 0}, {0x22, 0}, {0x20, 1}, {2, 1}, {0x25, 2}};
  for (const auto& h : absent) EXPECT_EQ(dwg12_find_new_record(records, h[0], h[1]), nullptr) << h[0];
  std::vector<Dwg12SideRecord> none;
  EXPECT_EQ(dwg12_find_new_record(none, 0x20, 0), nullptr);
}

TEST_F(Dwg12EditTest, HeaderCheckValueOfARealDrawingAgrees) {
  const std::string& b = original_;
  EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(b.data()), 1725), u16(b, 1725));
}

TEST_F(Dwg12EditTest, EditableOpenMakesSideFilesAndUnchangedCloseLeavesNothing) {
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"plan.b_m", "plan.b_n", "plan.bak", "plan.dwg",
                                               "plan.e_m", "plan.e_n", "plan.own", "plan.t_m",
                                               "plan.t_n"}));
  for (const char* ext : {"e_m", "e_n", "t_m", "t_n", "b_m", "b_n"})
    EXPECT_EQ(bytes_of(dir_ / (std::string("plan.") + ext)), "TULP 2.1") << ext;
  // The owner record names this process.
  const std::string owner = bytes_of(dir_ / "plan.own");
  EXPECT_EQ(owner.substr(0, owner.find('\n', 16) + 1),
            "TULP 2.1 editor\npid " + std::to_string(::getpid()) + "\n");
  EXPECT_EQ(bytes_of(dir_ / "plan.bak"), original_);
  // A second editor of the same drawing is refused; readers are not.
  EXPECT_EQ(CE_Open(drawing_.c_str(), CE_OPEN_EDIT), 0);
  EXPECT_EQ(CE_Update(d), 1);
  EXPECT_EQ(CE_Close(d), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
  EXPECT_EQ(bytes_of(drawing_), original_);
}

TEST_F(Dwg12EditTest, ExistingFilesOfTheSideNamesRefuseTheOpenAndSurvive) {
  for (const char* ext : {"bak", "e_m", "b_n", "own"}) {
    const fs::path mine = dir_ / (std::string("plan.") + ext);
    put_bytes(mine, "a user's file");
    EXPECT_EQ(CE_Open(drawing_.c_str(), CE_OPEN_EDIT), 0) << ext;
    EXPECT_EQ(bytes_of(mine), "a user's file");
    EXPECT_EQ(files().size(), 2u) << ext;
    fs::remove(mine);
  }
  // Releases before R11 are not editable.
  const fs::path r10 = dir_ / "old.dwg";
  if (fs::is_regular_file(corpus() / "dwg" / "r10" / "entities.dwg")) {
    fs::copy_file(corpus() / "dwg" / "r10" / "entities.dwg", r10);
    EXPECT_EQ(CE_Open(r10.c_str(), CE_OPEN_EDIT), 0);
  }
}

TEST_F(Dwg12EditTest, DeletingAnEntityMovesEveryLaterAddressBackByItsLength) {
  const int before = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(before, 0);
  const std::vector<Walked> old_walk = walk(before);
  CE_Close(before);
  ASSERT_GE(old_walk.size(), 3u);
  const Walked victim = old_walk[1];
  ASSERT_EQ(victim.type, CE_ENT_LINE);
  const int32_t length = u16(original_, victim.position + 2);

  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  ASSERT_EQ(CE_DelEntityByPosition(d, victim.position), 1);
  // The mark lives in memory: the drawing on disk is untouched until the save.
  EXPECT_EQ(bytes_of(drawing_), original_);
  EXPECT_EQ(walk(d).size(), old_walk.size() - 1);
  ASSERT_EQ(CE_Update(d), 1);
  EXPECT_EQ(CE_Update(d), 1);  // nothing more to write
  const std::string saved = bytes_of(drawing_);
  EXPECT_EQ(static_cast<int64_t>(saved.size()), static_cast<int64_t>(original_.size()) - length);
  for (size_t at : {24, 28, 36, 50, 60, 70, 80, 90, 1013, 1286, 1304, 1320, 1701})
    EXPECT_EQ(u32(saved, at), u32(original_, at) - length) << "header offset " << at;
  EXPECT_EQ(u32(saved, saved.size() - 22), u32(original_, original_.size() - 22) - length);
  const std::vector<Walked> new_walk = walk(d);
  ASSERT_EQ(new_walk.size(), old_walk.size() - 1);
  for (size_t i = 0; i < new_walk.size(); ++i) {
    const Walked& was = old_walk[i < 1 ? i : i + 1];
    EXPECT_EQ(new_walk[i].type, was.type);
    EXPECT_EQ(new_walk[i].position, i < 1 ? was.position : was.position - length);
  }
  EXPECT_EQ(CE_Close(d), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
}

TEST_F(Dwg12EditTest, NewEntitiesNeedHandles) {
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.u.line.to = {1, 2, 0};
  uint32_t handle[2] = {7, 7};
  EXPECT_EQ(CE_NewEntity(d, line, -1, handle), 0);
  EXPECT_EQ(handle[0], 0u);
  EXPECT_EQ(CE_Close(d), 1);
  EXPECT_EQ(bytes_of(drawing_), original_);
}

TEST_F(Dwg12EditTest, AddedLayerAndLineAreReadBackAfterTheSave) {
  enable_handles();

  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_TableEntry layer = {};
  std::strcpy(layer.u.layer.name, "WALLS");
  layer.u.layer.color = 3;
  layer.u.layer.linetype = 0;
  const int index = CE_NewTableEntry(d, CE_TABLE_LAYER, layer);
  ASSERT_EQ(index, 2);
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.layer = index;
  line.color = 5;
  line.extrusion = {0, 0, 1};
  line.u.line.from = {1.5, -2.25, 0};
  line.u.line.to = {10, 20, 3};
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, line, -1, handle), 1);
  EXPECT_EQ(handle[0], 0x20u);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});

  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  CE_TableEntry read = {};
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_LAYER, "WALLS", &read), 1);
  EXPECT_EQ(read.u.layer.color, 3);
  uint32_t seed[2] = {};
  ASSERT_EQ(CE_GetHeaderVar(r, "HANDSEED", seed), 1);
  EXPECT_EQ(seed[0], 0x21u);
  const std::vector<Walked> all = walk(r);
  ASSERT_FALSE(all.empty());
  const CE_Entity& back = all.back().entity;
  EXPECT_EQ(back.type, CE_ENT_LINE);
  EXPECT_EQ(back.layer, index);
  EXPECT_EQ(back.color, 5);
  EXPECT_EQ(back.handle[0], 0x20u);
  EXPECT_EQ(back.u.line.from.x, 1.5);
  EXPECT_EQ(back.u.line.from.y, -2.25);
  EXPECT_EQ(back.u.line.to.x, 10);
  EXPECT_EQ(back.u.line.to.y, 20);
  EXPECT_EQ(back.u.line.to.z, 3);
  CE_Close(r);

  // Saved, the line is found by its handle and can be deleted by it.
  const int again = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(again, 0);
  EXPECT_EQ(CE_DelEntityByHandle(again, 0x99, 0), 0);
  ASSERT_EQ(CE_DelEntityByHandle(again, 0x20, 0), 1);
  ASSERT_EQ(CE_Close(again), 1);
  const int last = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(last, 0);
  EXPECT_EQ(walk(last).size(), all.size() - 1);
  CE_Close(last);
}

// A save whose drawing needs a larger value in a field of the header than
// the field holds (a section beyond the offsets the reader takes, a block
// section of more than 24 bits, an extra section beyond 28 bits, a table of
// more entries than its count holds) fails before anything is renamed: the
// drawing and its copy stay as they were, and the cycle goes on until the
// close gives up. A limit the drawing just meets saves.
TEST_F(Dwg12EditTest, SaveThatOverflowsAHeaderFieldFailsAndKeepsTheDrawing) {
  enum Edit { LINE, LINE_IN_BLOCK, LAYER };
  struct Case {
    const char* field;
    int64_t Dwg12Limits::*limit;
    size_t at;  // the field in the header, and its bits
    uint32_t mask;
    Edit edit;
  };
  const Case cases[] = {
      {"blocks start", &Dwg12Limits::offset, 28, 0xFFFFFFFFu, LINE},
      {"block section size", &Dwg12Limits::section_size, 32, 0xFFFFFFu, LINE_IN_BLOCK},
      {"extras start", &Dwg12Limits::extras_start, 36, 0x0FFFFFFFu, LINE},
      {"LAYER count", &Dwg12Limits::table_count, 0x38, 0xFFFFu, LAYER},
  };
  enable_handles();
  const std::string before = bytes_of(drawing_);
  auto edit = [](int d, Edit what) {
    uint32_t handle[2] = {};
    if (what != LAYER) return CE_NewEntity(d, new_line({1, 2, 0}), what == LINE ? -1 : 0, handle) == 1;
    CE_TableEntry layer = {};
    std::strcpy(layer.u.layer.name, "WALLS");
    return CE_NewTableEntry(d, CE_TABLE_LAYER, layer) > 0;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // With the limits as they are, the save gives the field its new value.
    put_bytes(drawing_, before);
    int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    ASSERT_TRUE(edit(d, c.edit));
    ASSERT_EQ(CE_Close(d), 1);
    const int64_t needed = u32(bytes_of(drawing_), c.at) & c.mask;
    ASSERT_GT(needed, u32(before, c.at) & c.mask);

    put_bytes(drawing_, before);
    dwg12_limits.*c.limit = needed - 1;
    d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    ASSERT_TRUE(edit(d, c.edit));
    expect_save_fails_and_keeps(d, before);

    dwg12_limits.*c.limit = needed;
    d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    ASSERT_TRUE(edit(d, c.edit));
    EXPECT_EQ(CE_Close(d), 1);
    EXPECT_EQ(u32(bytes_of(drawing_), c.at) & c.mask, needed);
    dwg12_limits = limits_;
  }
}

// A cycle that gives the LAYER table 32 768 entries, one more than its
// count holds, cannot be saved: the drawing and its copy stay as they were.
TEST_F(Dwg12EditTest, SaveOfMoreLayersThanTheCountHoldsFails) {
  enable_handles();
  const std::string before = bytes_of(drawing_);
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_TableEntry layer = {};
  for (int i = CE_GetNumTableEntries(d, CE_TABLE_LAYER); i < 32768; ++i) {
    std::snprintf(layer.u.layer.name, sizeof layer.u.layer.name, "L%d", i);
    ASSERT_EQ(CE_NewTableEntry(d, CE_TABLE_LAYER, layer), i);
  }
  expect_save_fails_and_keeps(d, before);
}

TEST(Dwg12Encoder, NewLineRecordCarriesItsLengthAndCheckValue) {
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.extrusion = {0, 0, 1};
  line.u.line.from = {1, 2, 0};
  line.u.line.to = {3, 4, 0};
  line.handle[0] = 0x1234;
  const std::string record = r12edit_encode_new_entity(line);
  ASSERT_GT(record.size(), 8u);
  EXPECT_EQ(record[0], 1);
  EXPECT_EQ(u16(record, 2), record.size());
  EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(record.data()), record.size() - 2),
            u16(record, record.size() - 2));
  // Flat: the elevation bit and 2D points; the handle in two bytes.
  EXPECT_EQ(static_cast<uint8_t>(record[1]) & 0x24, 0x24);
  EXPECT_EQ(record.size(), 4u + 4 + 3 + 32 + 2);
  line.type = CE_ENT_POLYLINE;
  EXPECT_TRUE(r12edit_encode_new_entity(line).empty());
}

// What the library reported, gathered by a report handler.
std::string reported;
void gather_report(int, const char* text) { reported += text; }

// A process killed while it edits or saves leaves a whole drawing, the old
// or the new one, and the next editor needs no one to clean up: a save
// written out whole is completed, everything else of the dead editor goes,
// and the open tells which it did (CE_GetRecovery).
TEST_F(Dwg12EditTest, KillingASaveAtAnyStepLeavesAWholeDrawingForTheNextEditor) {
  const int before = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(before, 0);
  const std::vector<Walked> old_walk = walk(before);
  CE_Close(before);
  const PanReportHandler previous = PanSetReportHandler(gather_report);
  // Step -1: killed right after the open; step 0: killed after its changes
  // (a header value and a deletion, which live in memory until the save),
  // before any save; then at each step of the save.
  for (int step = -1; step < SAVE_STEP_COUNT; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    put_bytes(drawing_, original_);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
      if (d <= 0) ::_exit(2);
      if (step < 0) ::kill(::getpid(), SIGKILL);
      const double scale = 3.0;
      if (!CE_SetHeaderVar(d, "LTSCALE", &scale) || !CE_DelEntityByPosition(d, old_walk[1].position)) ::_exit(2);
      if (step == 0) ::kill(::getpid(), SIGKILL);
      dwg12_save_step_hook = [step](int at) {
        if (at == step) ::kill(::getpid(), SIGKILL);
      };
      CE_Update(d);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The next editor opens it as it stands, and says what became of the
    // dead one's files.
    reported.clear();
    const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    EXPECT_NE(reported.find("process " + std::to_string(child) + ","), std::string::npos) << reported;
    const bool saved = step >= SAVE_FLUSHED;
    EXPECT_EQ(CE_GetRecovery(d), step < 0 ? CE_RECOVERY_CLEARED
                                 : saved  ? CE_RECOVERY_FINISHED
                                          : CE_RECOVERY_ROLLED_BACK);
    EXPECT_EQ(reported.find("was completed") != std::string::npos, saved) << reported;
    double scale = 0;
    CE_GetHeaderVar(d, "LTSCALE", &scale);
    EXPECT_EQ(scale, saved ? 3.0 : 1.0);
    EXPECT_EQ(walk(d).size(), old_walk.size() - (saved ? 1 : 0));
    if (!saved) {
      EXPECT_TRUE(bytes_of(drawing_) == original_);
    }
    EXPECT_EQ(CE_Close(d), 1);
    EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
    // An editor that ended well leaves nothing to recover.
    const int again = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(again, 0);
    EXPECT_EQ(CE_GetRecovery(again), CE_RECOVERY_NONE);
    EXPECT_EQ(CE_Close(again), 1);
  }
  PanSetReportHandler(previous);
}

// The drawing stays another running editor's, in this process or another,
// until that editor ends.
TEST_F(Dwg12EditTest, ARunningEditorKeepsTheDrawingUntilItEnds) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    const char answer = d > 0 ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1) ::_exit(2);
    ::pause();
    ::_exit(0);
  }
  char answer = 0;
  ASSERT_EQ(::read(ready[0], &answer, 1), 1);
  ::close(ready[0]);
  ::close(ready[1]);
  ASSERT_EQ(answer, 'y');
  EXPECT_EQ(CE_Open(drawing_.c_str(), CE_OPEN_EDIT), 0);
  const int reader = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  EXPECT_GT(reader, 0);
  CE_Close(reader);
  ::kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  EXPECT_EQ(CE_Open(drawing_.c_str(), CE_OPEN_EDIT), 0);
  EXPECT_EQ(CE_Close(d), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
  EXPECT_TRUE(bytes_of(drawing_) == original_);
}

TEST_F(Dwg12EditTest, ReplacedEntitiesAreReadInTheirNewVersionBeforeAndAfterTheSave) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> old_walk = walk(d);
  ASSERT_GE(old_walk.size(), 10u);
  // Every entity is given back as it was read, except that a LINE moves and
  // changes colour and a TEXT gets a longer text, so the stream grows.
  std::vector<CE_Entity> expected;
  bool changed_line = false, changed_text = false;
  std::vector<int> kinds;
  for (const Walked& w : old_walk) {
    CE_Entity e = w.entity;
    if (e.type == CE_ENT_LINE && !changed_line) {
      e.u.line.to = {123.5, -7.25, 0};
      e.color = 4;
      changed_line = true;
    } else if (e.type == CE_ENT_TEXT && !changed_text) {
      std::strcpy(e.u.text.text, "a longer text than the drawing had");
      changed_text = true;
    }
    const bool refused = e.type == CE_ENT_SEQEND || e.type == CE_ENT_VIEWPORT;
    EXPECT_EQ(CE_SetEntity(d, e), refused ? 0 : 1) << "type " << e.type;
    if (!refused) kinds.push_back(e.type);
    expected.push_back(e);
  }
  ASSERT_TRUE(changed_line && changed_text);
  for (int kind : {CE_ENT_POINT, CE_ENT_ARC, CE_ENT_CIRCLE, CE_ENT_TRACE, CE_ENT_INSERT,
                   CE_ENT_SOLID, CE_ENT_POLYLINE, CE_ENT_VERTEX, CE_ENT_DIMENSION})
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), kind), kinds.end()) << "no entity of type " << kind;
  // The drawing is untouched; the reader finds the new versions.
  EXPECT_EQ(bytes_of(drawing_), bytes_of(dir_ / "plan.bak"));
  auto check = [&](const std::string& when) {
    const std::vector<Walked> now = walk(d);
    EXPECT_EQ(now.size(), expected.size()) << when;
    for (size_t i = 0; i < std::min(now.size(), expected.size()); ++i)
      expect_same_entity(now[i].entity, expected[i], when + ", entity " + std::to_string(i));
    return now;
  };
  check("before the save");
  ASSERT_EQ(CE_Update(d), 1);
  const std::vector<Walked> saved = check("after the save");
  ASSERT_EQ(saved.size(), old_walk.size());
  // The longer text moves everything behind it.
  EXPECT_GT(saved.back().position, old_walk.back().position);
  EXPECT_EQ(CE_Close(d), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
}

TEST_F(Dwg12EditTest, ReplacingIsRefusedForDeletedChangedKindsAndDrawingsWithoutHandles) {
  {
    const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    const std::vector<Walked> all = walk(d);
    EXPECT_EQ(CE_SetEntity(d, all[1].entity), 0);  // HANDLING is off
    CE_Close(d);
  }
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> all = walk(d);
  ASSERT_EQ(all[1].type, CE_ENT_LINE);
  CE_Entity other_kind = all[1].entity;
  other_kind.type = CE_ENT_POINT;
  EXPECT_EQ(CE_SetEntity(d, other_kind), 0);
  CE_Entity elsewhere = all[1].entity;
  elsewhere.position += 1;
  EXPECT_EQ(CE_SetEntity(d, elsewhere), 0);
  ASSERT_EQ(CE_DelEntityByPosition(d, all[1].position), 1);
  EXPECT_EQ(CE_SetEntity(d, all[1].entity), 0);
  CE_Entity marked = all[2].entity;
  marked.flags |= CE_FLAG_DELETED;
  EXPECT_EQ(CE_SetEntity(d, marked), 0);
  EXPECT_EQ(CE_Close(d), 1);
}

TEST_F(Dwg12EditTest, NewEntitiesOfEveryKindReadBackAsGiven) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> old_walk = walk(d);
  // The drawing's own entities are given again as new ones; kinds that only
  // a replace writes are refused.
  std::vector<CE_Entity> added;
  uint32_t handle[2] = {};
  for (const Walked& w : old_walk) {
    CE_Entity e = w.entity;
    e.handle[0] = e.handle[1] = 0;
    switch (e.type) {
      case CE_ENT_POLYLINE: case CE_ENT_VERTEX: case CE_ENT_DIMENSION: case CE_ENT_ATTDEF:
        EXPECT_EQ(CE_NewEntity(d, e, -1, handle), 0) << "type " << e.type;
        continue;
      case CE_ENT_SHAPE: case CE_ENT_SEQEND: case CE_ENT_ATTRIB: continue;
      default: break;
    }
    // An INSERT with attributes gets them anew: below.
    if (e.type == CE_ENT_INSERT && e.u.insert.attribs_follow) continue;
    ASSERT_EQ(CE_NewEntity(d, e, -1, handle), 1) << "type " << e.type;
    EXPECT_EQ(handle[0], 0x20u + added.size());
    added.push_back(e);
  }
  // Kinds the drawing lacks: a 3D face with hidden edges, a TEXT with every
  // option, and a LINE of paper space.
  CE_Entity face = {};
  face.type = CE_ENT_3DFACE;
  face.color = 3;
  face.linetype = -2;
  face.extrusion = {0, 0, 1};
  face.u.face.invisible = 5;
  face.u.face.corner[0] = {0, 0, 1};
  face.u.face.corner[1] = {4, 0, 2};
  face.u.face.corner[2] = {4, 3, 3};
  face.u.face.corner[3] = {0, 3, 4};
  CE_Entity text = {};
  text.type = CE_ENT_TEXT;
  text.color = -2;
  text.linetype = -1;
  text.thickness = 0.5;
  text.extrusion = {0, 0.6, 0.8};
  text.angle = 0.25;
  text.u.text.insertion = {1, 2, 3};
  text.u.text.alignment = {5, 6, 3};
  std::strcpy(text.u.text.text, "Every option, \xC3\xA9 in the code page");
  text.u.text.height = 2.5;
  text.u.text.width_factor = 0.75;
  text.u.text.oblique_angle = 0.1;
  text.u.text.horizontal = 2;
  text.u.text.vertical = 1;
  text.u.text.generation = 4;
  CE_Entity paper = {};
  paper.type = CE_ENT_LINE;
  paper.color = paper.linetype = -1;
  paper.extrusion = {0, 0, 1};
  paper.u.line.to = {8, 9, 0};
  for (const CE_Entity& e : {face, text}) {
    ASSERT_EQ(CE_NewEntity(d, e, -1, handle), 1) << "type " << e.type;
    added.push_back(e);
  }
  ASSERT_EQ(CE_NewEntity(d, paper, -2, handle), 1);
  paper.paper_space = 1;
  added.push_back(paper);
  // A layer that does not exist is refused.
  CE_Entity stray = paper;
  stray.layer = 9;
  EXPECT_EQ(CE_NewEntity(d, stray, -1, handle), 0);
  // So is what R12 cannot hold, new or in place of a round circle or arc.
  const CE_Entity* circle = nullptr;
  const CE_Entity* arc = nullptr;
  for (const Walked& w : old_walk) {
    if (w.type == CE_ENT_CIRCLE) circle = &w.entity;
    if (w.type == CE_ENT_ARC) arc = &w.entity;
  }
  ASSERT_TRUE(circle && arc);
  CE_Entity half_ratio = *circle, flat_circle = *circle, flat_arc = *arc, mtext = paper, spline = paper,
            ray = paper;
  half_ratio.u.circle.ratio = 0.5;
  flat_circle.u.circle.radius_y = flat_circle.u.circle.radius_x / 2;
  flat_arc.u.arc.ratio = 0.25;
  mtext.type = CE_ENT_MTEXT;
  spline.type = CE_ENT_SPLINE;
  ray.type = CE_ENT_RAY;
  for (const CE_Entity& e : {half_ratio, flat_circle, flat_arc, mtext, spline, ray}) {
    EXPECT_EQ(CE_SetEntity(d, e), 0) << "type " << e.type;
    CE_Entity fresh = e;
    fresh.handle[0] = fresh.handle[1] = 0;
    EXPECT_EQ(CE_NewEntity(d, fresh, -1, handle), 0) << "type " << e.type;
  }
  ASSERT_EQ(CE_Close(d), 1);

  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  const std::vector<Walked> now = walk(r);
  ASSERT_EQ(now.size(), old_walk.size() + added.size());
  for (size_t i = 0; i < added.size(); ++i) {
    const CE_Entity& back = now[old_walk.size() + i].entity;
    // What the reader fills in beyond the record (a circle's full turn, the
    // width factor a TEXT without one reads as) comes from the first read.
    CE_Entity want = added[i];
    if (want.type == CE_ENT_CIRCLE || want.type == CE_ENT_ARC) want.u = back.u;
    expect_same_entity(back, want, "new entity " + std::to_string(i));
    EXPECT_EQ(back.handle[0], 0x20u + i);
  }
  // Circles and arcs: centre and radius as given.
  for (size_t i = 0; i < added.size(); ++i) {
    const CE_Entity& back = now[old_walk.size() + i].entity;
    if (added[i].type == CE_ENT_CIRCLE) {
      EXPECT_EQ(back.u.circle.center.x, added[i].u.circle.center.x);
      EXPECT_EQ(back.u.circle.radius_x, added[i].u.circle.radius_x);
    }
    if (added[i].type == CE_ENT_ARC) {
      EXPECT_EQ(back.u.arc.end_angle, added[i].u.arc.end_angle);
      EXPECT_EQ(back.u.arc.radius_x, added[i].u.arc.radius_x);
    }
  }
  CE_Close(r);
}

TEST_F(Dwg12EditTest, NewEntitiesCanBeReplacedAndDeletedBeforeTheSave) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const size_t before = walk(d).size();
  CE_Entity line = {};
  line.type = CE_ENT_LINE;
  line.extrusion = {0, 0, 1};
  line.u.line.to = {1, 1, 0};
  uint32_t first[2] = {}, second[2] = {};
  ASSERT_EQ(CE_NewEntity(d, line, -1, first), 1);
  ASSERT_EQ(CE_NewEntity(d, line, -1, second), 1);
  line.handle[0] = first[0];
  for (double x : {2.0, 3.0}) {
    line.u.line.to.x = x;
    ASSERT_EQ(CE_SetEntity(d, line), 1);
  }
  ASSERT_EQ(CE_DelEntityByHandle(d, second[0], second[1]), 1);
  EXPECT_EQ(CE_DelEntityByHandle(d, second[0], second[1]), 0);
  ASSERT_EQ(CE_Close(d), 1);
  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  const std::vector<Walked> now = walk(r);
  ASSERT_EQ(now.size(), before + 1);
  EXPECT_EQ(now.back().entity.handle[0], first[0]);
  EXPECT_EQ(now.back().entity.u.line.to.x, 3.0);
  CE_Close(r);
}

// What the encoders write for a record: presence flags, option word, length.
TEST(Dwg12Encoder, OptionalFieldsFollowTheirValues) {
  auto base = [](int type) {
    CE_Entity e = {};
    e.type = type;
    e.extrusion = {0, 0, 1};
    e.handle[0] = 0x21;
    return e;
  };
  CE_Entity text = base(CE_ENT_TEXT);
  text.u.text.width_factor = 1.0;
  text.u.text.height = 2;
  std::strcpy(text.u.text.text, "ab");
  CE_Entity insert = base(CE_ENT_INSERT);
  insert.u.insert.scale_x = insert.u.insert.scale_y = insert.u.insert.scale_z = 1;
  insert.u.insert.columns = 0;
  insert.u.insert.rows = 1;
  CE_Entity near_flat = base(CE_ENT_LINE);
  near_flat.u.line.to = {1, 1, 0.00005};
  CE_Entity byblock = base(CE_ENT_LINE);
  byblock.color = -2;
  byblock.linetype = -2;
  CE_Entity bylayer = base(CE_ENT_LINE);
  bylayer.color = 256;
  bylayer.linetype = -1;
  CE_Entity seqend = base(CE_ENT_SEQEND);
  CE_Entity raised = base(CE_ENT_CIRCLE);
  raised.u.circle.center = {1, 2, 3};
  raised.thickness = 2;
  struct Case {
    const char* what;
    CE_Entity entity;
    int flags;      // presence flags byte
    int option;
    size_t length;  // head, layer, option, handle (2), fields, check value
  };
  const Case cases[] = {
      {"TEXT: only the width factor is written", text, 0x20, 0x02, 8 + 2 + 24 + 5 + 8 + 2},
      {"INSERT: scales, and a column count of 1 for 0", insert, 0x20, 0x1B, 8 + 2 + 2 + 16 + 24 + 2 + 2},
      {"LINE: a z of 0.00005 is plane", near_flat, 0x24, 0, 8 + 2 + 32 + 2},
      {"LINE: BYBLOCK colour and linetype", byblock, 0x27, 0, 8 + 1 + 2 + 2 + 32 + 2},
      {"LINE: BYLAYER colour 256 has no field", bylayer, 0x24, 0, 8 + 2 + 32 + 2},
      {"SEQEND: a zero word", seqend, 0x20, 0, 8 + 2 + 4 + 2},
      {"CIRCLE: elevation and thickness", raised, 0x2C, 0, 8 + 16 + 2 + 24 + 2},
  };
  Dwg12EncodeContext context;
  context.block_count = 1;
  for (const Case& c : cases) {
    const std::string record = r12edit_encode_entity(c.entity, context, {});
    ASSERT_EQ(record.size(), c.length) << c.what;
    EXPECT_EQ(static_cast<uint8_t>(record[0]), r12edit_kind_of(c.entity.type)) << c.what;
    EXPECT_EQ(static_cast<uint8_t>(record[1]), c.flags) << c.what;
    EXPECT_EQ(u16(record, 2), record.size()) << c.what;
    EXPECT_EQ(u16(record, 6), c.option) << c.what;
    EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(record.data()), record.size() - 2),
              u16(record, record.size() - 2))
        << c.what;
  }
  // BYBLOCK is colour byte 0 and linetype 254.
  const std::string b = r12edit_encode_entity(byblock, context, {});
  EXPECT_EQ(b[8], 0);
  EXPECT_EQ(u16(b, 9), 254);
  // The insert's column count is written as 1.
  const std::string i = r12edit_encode_entity(insert, context, {});
  EXPECT_EQ(u16(i, i.size() - 4), 1);

  // A new POLYLINE, VERTEX, DIMENSION or VIEWPORT is refused; a VERTEX is
  // written as a new version of a stored one, plain with flags 32.
  for (int type : {CE_ENT_POLYLINE, CE_ENT_VERTEX, CE_ENT_DIMENSION, CE_ENT_VIEWPORT})
    EXPECT_TRUE(r12edit_encode_entity(base(type), context, {}).empty()) << type;
  CE_Entity vertex = base(CE_ENT_VERTEX);
  vertex.u.vertex.point = {5, 6, 0};
  vertex.u.vertex.flags = 32;
  vertex.color = vertex.linetype = -1;
  const std::string stored("\x14\x00\x0A\x00\x00\x00\x00\x00\x00\x00", 10);
  const std::string v = r12edit_encode_entity(vertex, context, stored);
  ASSERT_EQ(v.size(), 8u + 16 + 1 + 2);
  EXPECT_EQ(u16(v, 6), 0x08);
  EXPECT_EQ(v[24], 32);
  // A stored version with handle and extended data keeps both.
  const std::string with_data("\x14\x60\x12\x00\x00\x00\x00\x00\x02\x03\x00\x01\x02\x03\x01\x2A\x00\x00", 18);
  const std::string kept = r12edit_encode_entity(vertex, context, with_data);
  ASSERT_GT(kept.size(), 16u);
  EXPECT_EQ(kept.substr(8, 8), with_data.substr(8, 8));
  EXPECT_TRUE(r12edit_encode_entity(base(CE_ENT_LINE), context, stored).empty());  // other kind
}

// A count or size that its field cannot hold makes the record refused
// rather than written cut to the field's bits; the largest it holds is
// written.
TEST(Dwg12Encoder, CountsAndSizesBeyondTheirFieldsAreRefused) {
  struct Case {
    const char* what;
    int type;
    void (*set)(CE_Entity&, int);
    int largest;
  };
  const Case cases[] = {
      {"INSERT columns", CE_ENT_INSERT, [](CE_Entity& e, int v) { e.u.insert.columns = v; }, 0x7FFF},
      {"INSERT rows", CE_ENT_INSERT, [](CE_Entity& e, int v) { e.u.insert.rows = v; }, 0x7FFF},
      {"ATTDEF field length", CE_ENT_ATTDEF, [](CE_Entity& e, int v) { e.u.attdef.field_length = v; }, 0xFF},
      {"POLYLINE M count", CE_ENT_POLYLINE, [](CE_Entity& e, int v) { e.u.polyline.m_count = v; }, 0x7FFF},
      {"POLYLINE N count", CE_ENT_POLYLINE, [](CE_Entity& e, int v) { e.u.polyline.n_count = v; }, 0x7FFF},
      {"POLYLINE M density", CE_ENT_POLYLINE, [](CE_Entity& e, int v) { e.u.polyline.m_density = v; }, 0x7FFF},
      {"POLYLINE N density", CE_ENT_POLYLINE, [](CE_Entity& e, int v) { e.u.polyline.n_density = v; }, 0x7FFF},
  };
  Dwg12EncodeContext context;
  context.block_count = 1;
  // A POLYLINE is written only as a new version of a stored one.
  const std::string stored_polyline("\x13\x00\x0A\x00\x00\x00\x00\x00\x00\x00", 10);
  for (const Case& c : cases) {
    CE_Entity e = {};
    e.type = c.type;
    e.extrusion = {0, 0, 1};
    e.handle[0] = 0x21;
    if (c.type == CE_ENT_INSERT) e.u.insert.columns = e.u.insert.rows = 1;
    const std::string stored = c.type == CE_ENT_POLYLINE ? stored_polyline : "";
    c.set(e, c.largest);
    EXPECT_FALSE(r12edit_encode_entity(e, context, stored).empty()) << c.what;
    c.set(e, c.largest + 1);
    EXPECT_TRUE(r12edit_encode_entity(e, context, stored).empty()) << c.what;
  }
}

TEST_F(Dwg12EditTest, ChangedAndNewTableEntriesOfEveryWritableKindReadBack) {
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const size_t entities = walk(d).size();
  // Changed: layer 0, the STANDARD style (its font stays as the drawing
  // names it), the *ACTIVE viewport's grid and snap.
  CE_TableEntry layer = {};
  ASSERT_EQ(CE_GetTableEntryByName(d, CE_TABLE_LAYER, "0", &layer), 1);
  layer.u.layer.color = 3;
  ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_LAYER, layer.index, layer), 1);
  CE_TableEntry standard = {};
  ASSERT_EQ(CE_GetTableEntryByName(d, CE_TABLE_STYLE, "STANDARD", &standard), 1);
  standard.u.style.width_factor = 0.8;
  standard.u.style.height = 2.5;
  ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_STYLE, standard.index, standard), 1);
  CE_TableEntry active = {};
  ASSERT_EQ(CE_GetTableEntryByName(d, CE_TABLE_VPORT, "*ACTIVE", &active), 1);
  active.u.vport.grid_spacing[0] = 5;
  active.u.vport.snap_spacing[1] = 0.25;
  active.u.vport.snap_on = 1;
  ASSERT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_VPORT, active.index, active), 1);

  // New: one entry of each kind.
  CE_TableEntry app = {};
  std::strcpy(app.u.named.name, "MYAPP");
  CE_TableEntry style = {};
  std::strcpy(style.u.style.name, "NOTES");
  std::strcpy(style.u.style.font, "romans");
  style.u.style.width_factor = 0.75;
  style.u.style.oblique_angle = 0.2;
  CE_TableEntry ucs = {};
  std::strcpy(ucs.u.ucs.name, "TILTED");
  ucs.u.ucs.origin = {1, 2, 3};
  ucs.u.ucs.x_axis = {0, 1, 0};
  ucs.u.ucs.y_axis = {0, 0, 1};
  // A plan view: its window is centred on (10, 20), 10 wide and 4 high.
  CE_TableEntry view = {};
  std::strcpy(view.u.view.name, "PLAN");
  const double window[6] = {5, 18, -2, 15, 22, 2};
  std::memcpy(view.u.view.window, window, sizeof window);
  hmatrix plan;
  create_vmatrix(&plan, 0, 0, 1, 0);
  std::memcpy(view.u.view.matrix, plan.m, sizeof view.u.view.matrix);
  view.u.view.center_x = 10;
  view.u.view.center_y = 20;
  // A viewport 10 high with an aspect of 1.5 around (3, 4).
  CE_TableEntry port = {};
  std::strcpy(port.u.vport.name, "SIDE");
  port.u.vport.upper_right[0] = port.u.vport.upper_right[1] = 1;
  const double port_window[6] = {-4.5, -1, 0, 10.5, 9, 0};
  std::memcpy(port.u.vport.window, port_window, sizeof port_window);
  port.u.vport.direction = {0, 0, 1};
  port.u.vport.center_x = 3;
  port.u.vport.center_y = 4;
  port.u.vport.lens_length = 50;
  port.u.vport.grid_spacing[1] = 2;
  port.u.vport.circle_zoom = 100;
  const struct {
    int kind;
    CE_TableEntry* entry;
  } added[] = {{CE_TABLE_APPID, &app}, {CE_TABLE_STYLE, &style}, {CE_TABLE_UCS, &ucs},
               {CE_TABLE_VIEW, &view}, {CE_TABLE_VPORT, &port}};
  for (const auto& a : added) {
    const int before = CE_GetNumTableEntries(d, a.kind);
    EXPECT_EQ(CE_NewTableEntry(d, a.kind, *a.entry), before) << a.entry->u.named.name;
    // A second entry of that name is refused.
    EXPECT_EQ(CE_NewTableEntry(d, a.kind, *a.entry), -1) << a.entry->u.named.name;
  }
  // A new entry can change again within the cycle.
  style.u.style.height = 1.5;
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_STYLE, 2, style), 1);
  ASSERT_EQ(CE_Close(d), 1);

  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  EXPECT_EQ(walk(r).size(), entities);
  CE_TableEntry e = {};
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_LAYER, "0", &e), 1);
  EXPECT_EQ(e.u.layer.color, 3);
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_LAYER, "DEFPOINTS", &e), 1);
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_STYLE, "STANDARD", &e), 1);
  EXPECT_EQ(e.u.style.width_factor, 0.8);
  EXPECT_EQ(e.u.style.height, 2.5);
  EXPECT_STREQ(e.u.style.font, standard.u.style.font);
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_VPORT, "*ACTIVE", &e), 1);
  EXPECT_EQ(e.u.vport.grid_spacing[0], 5);
  EXPECT_EQ(e.u.vport.snap_spacing[1], 0.25);
  EXPECT_EQ(e.u.vport.snap_on, 1);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.u.vport.window[i], active.u.vport.window[i], 1e-9) << i;

  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_APPID, "MYAPP", &e), 1);
  EXPECT_EQ(CE_GetNumTableEntries(r, CE_TABLE_APPID), 2);
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_STYLE, "NOTES", &e), 1);
  EXPECT_EQ(e.index, 2);
  EXPECT_EQ(e.u.style.height, 1.5);
  EXPECT_EQ(e.u.style.width_factor, 0.75);
  EXPECT_EQ(e.u.style.oblique_angle, 0.2);
  EXPECT_STREQ(e.u.style.font, "romans");
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_UCS, "TILTED", &e), 1);
  EXPECT_EQ(e.u.ucs.origin.z, 3);
  EXPECT_EQ(e.u.ucs.x_axis.y, 1);
  EXPECT_EQ(e.u.ucs.y_axis.z, 1);
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_VIEW, "PLAN", &e), 1);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.u.view.window[i], window[i], 1e-9) << i;
  EXPECT_EQ(e.u.view.center_x, 10);
  EXPECT_NEAR(e.u.view.matrix[10], 1, 1e-12);
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_VPORT, "SIDE", &e), 1);
  for (int i = 0; i < 6; ++i) EXPECT_NEAR(e.u.vport.window[i], port_window[i], 1e-9) << i;
  EXPECT_EQ(e.u.vport.lens_length, 50);
  EXPECT_EQ(e.u.vport.grid_spacing[1], 2);
  EXPECT_EQ(e.u.vport.circle_zoom, 100);
  EXPECT_EQ(e.u.vport.upper_right[0], 1);
  CE_Close(r);
}

TEST_F(Dwg12EditTest, TableEditsThatTheFormatCannotTakeAreRefused) {
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_TableEntry e = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_LTYPE, 0, &e), 1);
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_LTYPE, 0, e), 0);
  std::strcpy(e.u.named.name, "DASHED");
  EXPECT_EQ(CE_NewTableEntry(d, CE_TABLE_LTYPE, e), -1);
  EXPECT_EQ(CE_NewTableEntry(d, CE_TABLE_DIMSTYLE, e), -1);
  // A style does not turn into a shape file; a layer does not take another's name.
  ASSERT_EQ(CE_GetTableEntryByName(d, CE_TABLE_STYLE, "STANDARD", &e), 1);
  e.u.style.flags |= 1;
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_STYLE, e.index, e), 0);
  ASSERT_EQ(CE_GetTableEntryByName(d, CE_TABLE_LAYER, "0", &e), 1);
  std::strcpy(e.u.layer.name, "DEFPOINTS");
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_LAYER, e.index, e), 0);
  EXPECT_EQ(CE_SetTableEntryByIndex(d, CE_TABLE_LAYER, 5, e), 0);
  // A name longer than the record's field is refused.
  std::strcpy(e.u.layer.name, "A_LAYER_NAME_OF_MORE_THAN_31_CHARS");
  EXPECT_EQ(CE_NewTableEntry(d, CE_TABLE_LAYER, e), -1);
  EXPECT_EQ(CE_Close(d), 1);
  EXPECT_EQ(bytes_of(drawing_), original_);
}

TEST_F(Dwg12EditTest, ExtendedDataAndAttributesOfEntitiesChangeWithTheEntity) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> all = walk(d);
  ASSERT_EQ(all[1].type, CE_ENT_LINE);
  const CE_Entity line = all[1].entity;
  ASSERT_EQ(CE_GetNumExtendedData(d, &line), 0);
  // Two application groups of ACAD (APPID 0): a string, then an integer.
  const std::string text("\x00\x05hello", 7), number("\x46\x2A\x00", 3), other("\x00\x02ok", 4);
  ASSERT_EQ(CE_NewExtendedData(d, &line, 0, text.data(), static_cast<int>(text.size())), 1);
  ASSERT_EQ(CE_NewExtendedData(d, &line, 0, number.data(), static_cast<int>(number.size())), 1);
  // The first group is replaced by a shorter one; a group that does not
  // exist and an APPID that does not exist are refused.
  ASSERT_EQ(CE_SetExtendedData(d, &line, 0, 0, other.data(), static_cast<int>(other.size())), 1);
  EXPECT_EQ(CE_SetExtendedData(d, &line, 2, 0, other.data(), static_cast<int>(other.size())), 0);
  EXPECT_EQ(CE_NewExtendedData(d, &line, 1, other.data(), static_cast<int>(other.size())), 0);

  // The INSERT with attributes: its first attribute gets another value.
  int32_t insert = 0;
  for (const Walked& w : all)
    if (w.type == CE_ENT_INSERT && w.entity.u.insert.attribs_follow) insert = w.position;
  ASSERT_NE(insert, 0);
  ASSERT_GE(CE_GetNumAttribsByPosition(d, insert), 1);
  CE_Entity attrib = {};
  ASSERT_EQ(CE_GetAttribByPosition(d, insert, 0, &attrib), 1);
  std::strcpy(attrib.u.attrib.value.text, "changed value");
  ASSERT_EQ(CE_SetAttribByPosition(d, insert, 0, attrib), 1);
  ASSERT_EQ(CE_Close(d), 1);

  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  const std::vector<Walked> now = walk(r);
  ASSERT_EQ(now.size(), all.size());
  const CE_Entity saved = now[1].entity;
  expect_same_entity(saved, line, "line with extended data");
  ASSERT_EQ(CE_GetNumExtendedData(r, &saved), 2);
  char buffer[32] = {};
  int32_t application = -1;
  ASSERT_EQ(CE_GetExtendedDataSize(r, &saved, 0, &application), static_cast<int>(other.size()));
  EXPECT_EQ(application, 0);
  ASSERT_EQ(CE_GetExtendedData(r, &saved, 0, &application, buffer, sizeof buffer),
            static_cast<int>(other.size()));
  EXPECT_EQ(std::string(buffer, other.size()), other);
  ASSERT_EQ(CE_GetExtendedData(r, &saved, 1, &application, buffer, sizeof buffer),
            static_cast<int>(number.size()));
  EXPECT_EQ(std::string(buffer, number.size()), number);
  int32_t moved = 0;
  for (const Walked& w : now)
    if (w.type == CE_ENT_INSERT && w.entity.u.insert.attribs_follow) moved = w.position;
  CE_Entity back = {};
  ASSERT_EQ(CE_GetAttribByPosition(r, moved, 0, &back), 1);
  EXPECT_STREQ(back.u.attrib.value.text, "changed value");
  EXPECT_STREQ(back.u.attrib.tag, attrib.u.attrib.tag);
  CE_Close(r);
}

// The application groups of an entity's extended data, read through the
// interface: (APPID, bytes) per group.
std::vector<std::pair<int32_t, std::string>> xdata_of(int d, const CE_Entity& e) {
  std::vector<std::pair<int32_t, std::string>> out;
  const int n = CE_GetNumExtendedData(d, &e);
  for (int g = 0; g < n; ++g) {
    int32_t application = -1;
    const int size = CE_GetExtendedDataSize(d, &e, g, &application);
    std::string bytes(static_cast<size_t>(std::max(size, 0)), '\0');
    if (size <= 0 || CE_GetExtendedData(d, &e, g, &application, bytes.data(), size) != size)
      bytes = "(unreadable)";
    out.push_back({application, bytes});
  }
  return out;
}

TEST_F(Dwg12EditTest, ChangedEntitiesAndTheirLongExtendedDataReadBackBeforeTheSave) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> all = walk(d);
  const auto text_at = std::find_if(all.begin(), all.end(), [](const Walked& w) { return w.type == CE_ENT_TEXT; });
  ASSERT_NE(text_at, all.end());
  const CE_Entity text = text_at->entity;
  ASSERT_EQ(CE_GetNumExtendedData(d, &text), 0);
  // About 6 KB of strings: the TEXT record grows far past a kilobyte.
  std::string long_group;
  for (int i = 0; i < 24; ++i) {
    long_group += '\0';
    long_group += static_cast<char>(250);
    long_group += std::string(250, static_cast<char>('a' + i));
  }
  const std::string small("\x46\x2A\x00", 3), other("\x00\x02ok", 4);
  ASSERT_EQ(CE_NewExtendedData(d, &text, 0, small.data(), static_cast<int>(small.size())), 1);
  ASSERT_EQ(CE_NewExtendedData(d, &text, 0, long_group.data(), static_cast<int>(long_group.size())), 1);
  CE_Entity changed = text;
  changed.color = 3;
  std::strcpy(changed.u.text.text, "changed beside its extended data");
  ASSERT_EQ(CE_SetEntity(d, changed), 1);
  const std::vector<std::pair<int32_t, std::string>> expected = {{0, small}, {0, long_group}};

  // Read anew, by position and in the walk, and through the record read
  // before the changes: the new values, the drawing itself untouched.
  CE_Entity by_position = {};
  ASSERT_EQ(CE_GetEntityByPosition(d, text.position, &by_position), 1);
  expect_same_entity(by_position, changed, "changed TEXT before the save");
  EXPECT_EQ(xdata_of(d, by_position), expected);
  EXPECT_EQ(xdata_of(d, text), expected);
  const std::vector<Walked> walked = walk(d);
  ASSERT_EQ(walked.size(), all.size());
  EXPECT_EQ(xdata_of(d, walked[static_cast<size_t>(text_at - all.begin())].entity), expected);
  EXPECT_EQ(bytes_of(drawing_), original_with_handles());

  // A group replaced: the count of groups stays, the data follows.
  ASSERT_EQ(CE_SetExtendedData(d, &by_position, 0, 0, other.data(), static_cast<int>(other.size())), 1);
  const std::vector<std::pair<int32_t, std::string>> replaced = {{0, other}, {0, long_group}};
  EXPECT_EQ(xdata_of(d, by_position), replaced);

  ASSERT_EQ(CE_Update(d), 1);
  CE_Entity saved = {};
  const std::vector<Walked> now = walk(d);
  ASSERT_EQ(now.size(), all.size());
  saved = now[static_cast<size_t>(text_at - all.begin())].entity;
  expect_same_entity(saved, changed, "changed TEXT after the save");
  EXPECT_EQ(xdata_of(d, saved), replaced);
  EXPECT_EQ(CE_Close(d), 1);
}

TEST_F(Dwg12EditTest, NewBlocksWithTheirEntitiesAndInsertsWithAttributes) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> old_walk = walk(d);
  const int blocks = CE_GetNumTableEntries(d, CE_TABLE_BLOCK);
  CE_TableEntry entry = {};
  std::strcpy(entry.u.block.name, "PART");
  const int part = CE_NewTableEntry(d, CE_TABLE_BLOCK, entry);
  ASSERT_EQ(part, blocks);
  EXPECT_EQ(CE_NewTableEntry(d, CE_TABLE_BLOCK, entry), -1);  // the name is taken
  uint32_t seed[2] = {};
  ASSERT_EQ(CE_GetHeaderVar(d, "HANDSEED", seed), 1);
  EXPECT_EQ(seed[0], 0x22u);  // its BLOCK and ENDBLK

  const CE_Entity line = new_line({2, 0, 0});
  CE_Entity circle = new_record(CE_ENT_CIRCLE);
  circle.u.circle.center = {1, 1, 0};
  circle.u.circle.radius_x = 0.5;
  CE_Entity attdef = new_attdef("NUMBER", "P-1");
  attdef.u.attdef.insertion = {0.5, -1, 0};
  std::strcpy(attdef.u.attdef.prompt, "Part number");
  uint32_t handle[2] = {};
  CE_Entity extra = line;
  extra.u.line.to = {3, 0, 0};
  uint32_t extra_handle[2] = {}, circle_handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, line, part, handle), 1);
  ASSERT_EQ(CE_NewEntity(d, extra, part, extra_handle), 1);
  ASSERT_EQ(CE_NewEntity(d, circle, part, circle_handle), 1);
  ASSERT_EQ(CE_NewEntity(d, attdef, part, handle), 1);
  // Entities of the new block change and go like others.
  ASSERT_EQ(CE_DelEntityByHandle(d, extra_handle[0], extra_handle[1]), 1);
  circle.handle[0] = circle_handle[0];
  circle.u.circle.radius_x = 0.75;
  ASSERT_EQ(CE_SetEntity(d, circle), 1);
  // No INSERT inside a block, no ATTDEF outside one.
  const CE_Entity insert = new_insert(part, {10, 20, 0});
  EXPECT_EQ(CE_NewEntity(d, insert, part, handle), 0);
  EXPECT_EQ(CE_NewEntity(d, attdef, -1, handle), 0);
  // The INSERT gets an ATTRIB and a SEQEND: three handles.
  ASSERT_GE(CE_GetHeaderVar(d, "HANDSEED", seed), 1);
  const uint32_t first = seed[0];
  ASSERT_EQ(CE_NewEntity(d, insert, -1, handle), 1);
  EXPECT_EQ(handle[0], first);
  ASSERT_EQ(CE_GetHeaderVar(d, "HANDSEED", seed), 1);
  EXPECT_EQ(seed[0], first + 3);
  ASSERT_EQ(CE_Close(d), 1);

  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  ASSERT_EQ(CE_GetNumTableEntries(r, CE_TABLE_BLOCK), blocks + 1);
  CE_TableEntry read = {};
  ASSERT_EQ(CE_GetTableEntryByName(r, CE_TABLE_BLOCK, "PART", &read), 1);
  EXPECT_EQ(read.u.block.flags & 2, 2);  // it has attributes
  // The definition: BLOCK, the three entities, ENDBLK.
  ASSERT_EQ(CE_FindBlockByIndex(r, part), 1);
  std::vector<CE_Entity> inside;
  CE_Entity e;
  while (inside.size() < 10 && CE_GetNextEntity(r, &e)) {
    inside.push_back(e);
    if (e.type == CE_ENT_ENDBLK) break;
  }
  ASSERT_EQ(inside.size(), 5u);
  EXPECT_EQ(inside[0].type, CE_ENT_BLOCK);
  EXPECT_STREQ(inside[0].u.block.name, "PART");
  expect_same_entity(inside[1], line, "line of the block");
  EXPECT_EQ(inside[2].u.circle.radius_x, 0.75);
  EXPECT_STREQ(inside[3].u.attdef.prompt, "Part number");
  EXPECT_EQ(inside[4].type, CE_ENT_ENDBLK);
  // The blocks of the drawing are still found.
  ASSERT_EQ(CE_FindBlockByIndex(r, 0), 1);
  ASSERT_EQ(CE_GetNextEntity(r, &e), 1);
  EXPECT_EQ(e.type, CE_ENT_BLOCK);

  const std::vector<Walked> now = walk(r);
  ASSERT_EQ(now.size(), old_walk.size() + 3);
  const CE_Entity& placed = now[old_walk.size()].entity;
  EXPECT_EQ(placed.type, CE_ENT_INSERT);
  EXPECT_EQ(placed.u.insert.block, part);
  EXPECT_EQ(placed.u.insert.attribs_follow, 1);
  const CE_Entity& attrib = now[old_walk.size() + 1].entity;
  EXPECT_EQ(attrib.type, CE_ENT_ATTRIB);
  EXPECT_STREQ(attrib.u.attrib.tag, "NUMBER");
  EXPECT_STREQ(attrib.u.attrib.value.text, "P-1");
  EXPECT_EQ(attrib.u.attrib.insertion.x, 10.5);
  EXPECT_EQ(attrib.u.attrib.insertion.y, 19);
  EXPECT_STREQ(attrib.u.attrib.Set, "PART");
  EXPECT_EQ(now.back().type, CE_ENT_SEQEND);
  EXPECT_EQ(CE_GetNumAttribsByPosition(r, now[old_walk.size()].position), 1);
  CE_Close(r);
}

// Entities made in the edit cycle are read by handle from the cycle's side
// files before the save, marked as made in the cycle; the stream then goes
// on in that file.
TEST_F(Dwg12EditTest, EntitiesMadeInTheCycleAreReadBeforeTheSave) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_TableEntry entry = {};
  std::strcpy(entry.u.block.name, "PART");
  const int part = CE_NewTableEntry(d, CE_TABLE_BLOCK, entry);
  ASSERT_GT(part, 0);
  CE_Entity line = new_line({2, 0, 0});
  const CE_Entity attdef = new_attdef("NUMBER", "P-1");
  const CE_Entity insert = new_insert(part, {10, 20, 0});
  uint32_t in_section[2] = {}, in_part[2] = {}, in_own_block[2] = {}, def[2] = {}, placed[2] = {};
  ASSERT_EQ(CE_NewEntity(d, line, -1, in_section), 1);
  ASSERT_EQ(CE_NewEntity(d, line, part, in_part), 1);
  ASSERT_EQ(CE_NewEntity(d, line, 0, in_own_block), 1);
  ASSERT_EQ(CE_NewEntity(d, attdef, part, def), 1);
  ASSERT_EQ(CE_NewEntity(d, insert, -1, placed), 1);

  // Each is found where it was put, made in the cycle.
  CE_Entity e;
  for (const uint32_t* h : {in_section, in_part, in_own_block}) {
    ASSERT_EQ(CE_GetEntityByHandle(d, h[0], h[1], &e), 1) << h[0];
    EXPECT_EQ(e.type, CE_ENT_LINE);
    EXPECT_EQ(e.handle[0], h[0]);
    EXPECT_EQ(e.flags & (CE_FLAG_ADDED | CE_FLAG_DELETED), CE_FLAG_ADDED);
    expect_same_entity(e, line, "line " + std::to_string(h[0]));
  }
  // A new version replaces the first; the old one is gone.
  line.handle[0] = in_section[0];
  line.u.line.to = {5, 6, 0};
  ASSERT_EQ(CE_SetEntity(d, line), 1);
  ASSERT_EQ(CE_GetEntityByHandle(d, in_section[0], in_section[1], &e), 1);
  EXPECT_EQ(e.u.line.to.x, 5);
  EXPECT_EQ(e.flags & CE_FLAG_DELETED, 0);
  // The INSERT, its ATTRIB (with its block's name) and its SEQEND follow
  // each other in the side file.
  ASSERT_EQ(CE_GetEntityByHandle(d, placed[0], placed[1], &e), 1);
  EXPECT_EQ(e.type, CE_ENT_INSERT);
  EXPECT_EQ(e.flags & CE_FLAG_ADDED, CE_FLAG_ADDED);
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  EXPECT_EQ(e.type, CE_ENT_ATTRIB);
  EXPECT_EQ(e.flags & CE_FLAG_ADDED, CE_FLAG_ADDED);
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  EXPECT_EQ(e.type, CE_ENT_SEQEND);
  ASSERT_EQ(CE_GetNumAttribsByHandle(d, placed[0], placed[1]), 1);
  CE_Entity attrib;
  ASSERT_EQ(CE_GetAttribByHandle(d, placed[0], placed[1], 0, &attrib), 1);
  EXPECT_STREQ(attrib.u.attrib.tag, "NUMBER");
  EXPECT_STREQ(attrib.u.attrib.Set, "PART");
  EXPECT_EQ(attrib.u.attrib.insertion.x, 10);
  EXPECT_EQ(CE_GetAttribByHandle(d, placed[0], placed[1], 1, &attrib), 0);
  // Its value changes through the INSERT.
  std::strcpy(attrib.u.attrib.value.text, "P-2");
  ASSERT_EQ(CE_SetAttribByHandle(d, placed[0], placed[1], 0, attrib), 1);
  ASSERT_EQ(CE_GetAttribByHandle(d, placed[0], placed[1], 0, &attrib), 1);
  EXPECT_STREQ(attrib.u.attrib.value.text, "P-2");
  // A deleted one is found no more; the drawing's own entities are not
  // made in the cycle.
  ASSERT_EQ(CE_DelEntityByHandle(d, in_own_block[0], in_own_block[1]), 1);
  EXPECT_EQ(CE_GetEntityByHandle(d, in_own_block[0], in_own_block[1], &e), 0);
  for (const Walked& w : walk(d)) EXPECT_EQ(w.entity.flags & CE_FLAG_ADDED, 0) << w.position;

  // Saved, they are the drawing's.
  ASSERT_EQ(CE_Update(d), 1);
  ASSERT_EQ(CE_GetEntityByHandle(d, in_section[0], in_section[1], &e), 1);
  EXPECT_EQ(e.flags & CE_FLAG_ADDED, 0);
  EXPECT_EQ(e.u.line.to.x, 5);
  ASSERT_EQ(CE_GetAttribByHandle(d, placed[0], placed[1], 0, &attrib), 1);
  EXPECT_STREQ(attrib.u.attrib.value.text, "P-2");
  EXPECT_EQ(CE_Close(d), 1);
}

TEST_F(Dwg12EditTest, JumpsToFileOffsetsFollowTheirTargetsWhenTheSectionsMove) {
  const int before = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(before, 0);
  const std::vector<Walked> plain = walk(before);
  CE_Close(before);
  ASSERT_GE(plain.size(), 6u);
  // The fourth entity becomes a jump to the fifth by its file offset.
  std::string patched = original_;
  const size_t at = static_cast<size_t>(plain[3].position);
  const size_t length = u16(patched, at + 2);
  ASSERT_GE(length, 10u);
  patched[at] = 18;
  const int32_t target = plain[4].position;
  std::memcpy(&patched[at + 4], &target, 4);
  const uint16_t crc = dwg12_crc16(reinterpret_cast<const uint8_t*>(patched.data()) + at, length - 2);
  std::memcpy(&patched[at + length - 2], &crc, 2);
  put_bytes(drawing_, patched);

  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> jumped = walk(d);
  ASSERT_EQ(jumped.size(), plain.size());
  expect_same_entity(jumped[3].entity, plain[4].entity, "the jump's target");
  // Deleting the second entity moves the target back by its length.
  ASSERT_EQ(CE_DelEntityByPosition(d, plain[1].position), 1);
  ASSERT_EQ(CE_Update(d), 1);
  const std::vector<Walked> now = walk(d);
  ASSERT_EQ(now.size(), plain.size() - 1);
  expect_same_entity(now[2].entity, plain[4].entity, "the jump's target after the save");
  expect_same_entity(now[3].entity, plain[4].entity, "the target itself");
  const std::string saved = bytes_of(drawing_);
  const size_t jump_at = at - u16(original_, plain[1].position + 2);
  EXPECT_EQ(static_cast<int32_t>(u32(saved, jump_at + 4)), now[3].position);
  EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(saved.data()) + jump_at, length - 2),
            u16(saved, jump_at + length - 2));
  EXPECT_EQ(CE_Close(d), 1);
}

// A record made a jump in place: the jump keeps the record's length.
// A drawing without an extra entity section given one of these records;
// the header and the footer address learn its size.
std::string with_extra_section(const std::string& drawing, const std::string& section) {
  const size_t extras = u32(drawing, 36);
  EXPECT_EQ(u32(drawing, 40) & 0xFFFFFF, 0u);
  std::string file = drawing.substr(0, extras) + section + drawing.substr(extras);
  const uint32_t size = (u32(file, 40) & 0xFF000000u) | static_cast<uint32_t>(section.size());
  std::memcpy(&file[40], &size, 4);
  const size_t end = file.size();
  const uint32_t footer = u32(file, end - 22) + static_cast<uint32_t>(section.size());
  std::memcpy(&file[end - 22], &footer, 4);
  return file;
}

// The drawing with the check values of its header and trailer made right.
std::string with_checks(std::string file) {
  const size_t end = file.size();
  uint16_t check = dwg12_crc16(reinterpret_cast<const uint8_t*>(file.data()), 1725);
  std::memcpy(&file[1725], &check, 2);
  check = dwg12_crc16(reinterpret_cast<const uint8_t*>(file.data()) + end - 154, 136);
  std::memcpy(&file[end - 18], &check, 2);
  return file;
}

// The drawing as another writer may lay it out: bytes of its own in the gap
// in front of the LAYER table, which then ends in something other than the
// sentinel. Every address behind them moves (the drawing has no jumps).
std::string with_wider_gap_before_layers(const std::string& drawing, const std::string& bytes) {
  const uint32_t layers = u32(drawing, 0x36 + 6);
  std::string file = drawing.substr(0, layers) + bytes + drawing.substr(layers);
  const uint32_t n = static_cast<uint32_t>(bytes.size());
  auto move = [&](size_t at, uint32_t mask) {
    const uint32_t word = u32(file, at);
    if ((word & mask) < layers) return;
    const uint32_t moved = (word & ~mask) | ((word & mask) + n);
    std::memcpy(&file[at], &moved, 4);
  };
  move(28, 0xFFFFFFFFu);  // blocks start
  move(36, 0x0FFFFFFFu);  // extras start
  for (size_t at : {0x36, 0x40, 0x4A, 0x54, 0x3EF, 0x500, 0x512, 0x522, 0x69F}) move(at + 6, 0xFFFFFFFFu);
  const size_t trailer = file.size() - 154;
  move(trailer + 12, 0xFFFFFFFFu);
  move(trailer + 16, 0x0FFFFFFFu);
  for (int t = 1; t < 10; ++t) move(trailer + 38 + 10 * static_cast<size_t>(t), 0xFFFFFFFFu);
  move(file.size() - 22, 0xFFFFFFFFu);  // footer
  return with_checks(file);
}

// A save that changes only LTSCALE writes its 8 bytes and the header's check
// value; everything else (the gaps between the parts, whatever they hold,
// and the trailer) stays the drawing's byte for byte.
TEST_F(Dwg12EditTest, ChangingLtscaleChangesOnlyItsBytesAndTheHeaderCheck) {
  std::string foreign = std::string(58, '\x5A');
  for (int i = 0; i < 32; ++i) foreign += static_cast<char>(0xA0 + i);
  const std::pair<const char*, std::string> drawings[] = {
      {"as the corpus has it", original_}, {"with a wider gap", with_wider_gap_before_layers(original_, foreign)}};
  for (const auto& [what, bytes] : drawings) {
    SCOPED_TRACE(what);
    put_bytes(drawing_, bytes);
    const int before = CE_Open(drawing_.c_str(), CE_OPEN_READ);
    ASSERT_GT(before, 0);
    const size_t entities = walk(before).size();
    CE_Close(before);
    const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
    ASSERT_GT(d, 0);
    const double scale = 2.5;
    ASSERT_EQ(CE_SetHeaderVar(d, "LTSCALE", &scale), 1);
    ASSERT_EQ(CE_Close(d), 1);
    EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
    const std::string saved = bytes_of(drawing_);
    ASSERT_EQ(saved.size(), bytes.size());
    std::vector<size_t> others;  // changed bytes but those of LTSCALE and the check value
    for (size_t i = 0; i < saved.size(); ++i)
      if (saved[i] != bytes[i] && !(i >= 0x132 && i < 0x13A) && i != 1725 && i != 1726) others.push_back(i);
    EXPECT_TRUE(others.empty()) << others.size() << " other bytes changed, the first at " << others[0];
    double stored = 0;
    std::memcpy(&stored, saved.data() + 0x132, 8);
    EXPECT_EQ(stored, scale);
    EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(saved.data()), 1725), u16(saved, 1725));

    const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
    ASSERT_GT(r, 0);
    double read = 0;
    ASSERT_EQ(CE_GetHeaderVar(r, "LTSCALE", &read), 1);
    EXPECT_EQ(read, scale);
    EXPECT_EQ(walk(r).size(), entities);
    CE_Close(r);
  }
}

// The user reals the edit accepts are saved (five doubles from 0x379 of the
// header, where the independent reader finds them too) and read back; the
// user integers, which the save does not keep, are refused.
TEST_F(Dwg12EditTest, UserRealsAreSavedAndUserIntegersRefused) {
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const double reals[5] = {1.5, -2.25, 1e10, 0.125, 42};
  for (int i = 0; i < 5; ++i) {
    const std::string name = "USERR" + std::to_string(i + 1);
    ASSERT_EQ(CE_SetHeaderVar(d, name.c_str(), &reals[i]), 1) << name;
  }
  const int32_t integer = 7;
  EXPECT_EQ(CE_SetHeaderVar(d, "USERI1", &integer), 0);
  ASSERT_EQ(CE_Close(d), 1);
  const std::string saved = bytes_of(drawing_);
  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  for (int i = 0; i < 5; ++i) {
    const std::string name = "USERR" + std::to_string(i + 1);
    double stored = 0, read = 0;
    std::memcpy(&stored, saved.data() + 0x379 + 8 * i, 8);
    EXPECT_EQ(stored, reals[i]) << name;
    ASSERT_EQ(CE_GetHeaderVar(r, name.c_str(), &read), 1);
    EXPECT_EQ(read, reals[i]) << name;
  }
  CE_Close(r);
}

void make_jump(std::string& file, size_t at, uint32_t word) {
  const size_t length = u16(file, at + 2);
  file[at] = 18;
  std::memcpy(&file[at + 4], &word, 4);
  const uint16_t crc = dwg12_crc16(reinterpret_cast<const uint8_t*>(file.data()) + at, static_cast<long>(length) - 2);
  std::memcpy(&file[at + length - 2], &crc, 2);
}

TEST_F(Dwg12EditTest, JumpsIntoTheExtraSectionAreReplacedByTheRecordsTheyLeadTo) {
  const int before = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(before, 0);
  const std::vector<Walked> plain = walk(before);
  CE_Close(before);
  // Three simple entities become jumps.
  std::vector<size_t> simple;
  for (size_t i = 1; i < plain.size() && simple.size() < 3; ++i)
    if (plain[i].type == CE_ENT_LINE || plain[i].type == CE_ENT_CIRCLE || plain[i].type == CE_ENT_ARC ||
        plain[i].type == CE_ENT_POINT || plain[i].type == CE_ENT_TEXT)
      simple.push_back(i);
  ASSERT_EQ(simple.size(), 3u);
  auto record_at = [&](size_t i) {
    const size_t at = static_cast<size_t>(plain[i].position);
    return original_.substr(at, u16(original_, at + 2));
  };
  // The extra section (empty in this drawing): a jump on to the record
  // behind it, a copy of the first entity, a copy of the second.
  const size_t extras = u32(original_, 36);
  std::string chained("\x12\x00\x0A\x00", 4);
  chained += std::string("\x0A\x00\x00\x80", 4);
  const uint16_t crc = dwg12_crc16(reinterpret_cast<const uint8_t*>(chained.data()), 8);
  chained.append(reinterpret_cast<const char*>(&crc), 2);
  const std::string first = record_at(simple[0]), second = record_at(simple[1]);
  std::string file = with_extra_section(original_, chained + first + second);
  // The first entity's place leads (by the extra section's own offsets) to
  // the chained jump; the second's and the third's (by file offsets) both to
  // the copy of the second.
  make_jump(file, plain[simple[0]].position, 0x80000000u);
  const uint32_t copy_of_second = static_cast<uint32_t>(extras + chained.size() + first.size());
  make_jump(file, plain[simple[1]].position, copy_of_second);
  make_jump(file, plain[simple[2]].position, copy_of_second);
  put_bytes(drawing_, with_checks(file));

  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const std::vector<Walked> jumped = walk(d);
  ASSERT_EQ(jumped.size(), plain.size());
  expect_same_entity(jumped[simple[0]].entity, plain[simple[0]].entity, "through two jumps");
  expect_same_entity(jumped[simple[2]].entity, plain[simple[1]].entity, "second jump to one record");
  // Deleting an entity in front of them moves everything.
  ASSERT_EQ(CE_DelEntityByPosition(d, plain[0].position), 1);
  ASSERT_EQ(CE_Update(d), 1);
  const std::vector<Walked> now = walk(d);
  ASSERT_EQ(now.size(), jumped.size() - 1);
  for (size_t i = 0; i < now.size(); ++i)
    expect_same_entity(now[i].entity, jumped[i + 1].entity, "entity " + std::to_string(i + 1));
  // The chained jump and the copy of the second stand in the entity section;
  // the third place still jumps, now to that copy. Only the first copy is
  // left in the extra section, where the chained jump leads.
  const std::string saved = bytes_of(drawing_);
  auto kind_at = [&](size_t i) { return saved[static_cast<size_t>(now[i - 1].position)] & 0x7F; };
  EXPECT_EQ(kind_at(simple[0]), 18);
  EXPECT_NE(kind_at(simple[1]), 18);
  EXPECT_EQ(kind_at(simple[2]), 18);
  EXPECT_EQ(static_cast<int32_t>(u32(saved, now[simple[2] - 1].position + 4)), now[simple[1] - 1].position);
  EXPECT_EQ(u32(saved, 40) & 0xFFFFFF, first.size());
  EXPECT_EQ(u32(saved, static_cast<size_t>(now[simple[0] - 1].position) + 4), 0x80000000u);
  EXPECT_EQ(saved.substr(u32(saved, 36), first.size()), first);
  EXPECT_EQ(CE_Close(d), 1);
  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  const std::vector<Walked> reread = walk(r);
  ASSERT_EQ(reread.size(), now.size());
  for (size_t i = 0; i < now.size(); ++i)
    expect_same_entity(reread[i].entity, now[i].entity, "reopened, entity " + std::to_string(i));
  CE_Close(r);
}

// An entity reached through a jump (or two) changes and goes like any other
// before the save; the save puts its new version in the jump's place, and
// the records the jumps led to leave the extra section.
TEST_F(Dwg12EditTest, EntitiesReachedThroughJumpsChangeAndGoBeforeTheSave) {
  const std::string handled = original_with_handles();
  put_bytes(drawing_, handled);
  const int before = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(before, 0);
  const std::vector<Walked> plain = walk(before);
  CE_Close(before);
  std::vector<size_t> simple;
  for (size_t i = 0; i < plain.size() && simple.size() < 2; ++i)
    if (plain[i].type == CE_ENT_LINE || plain[i].type == CE_ENT_CIRCLE) simple.push_back(i);
  ASSERT_EQ(simple.size(), 2u);
  // The first place jumps to a jump on to a copy of its record (by the
  // extra section's own offsets), the second to a copy of its own (by its
  // file offset).
  std::string chained("\x12\x00\x0A\x00", 4);
  chained += std::string("\x0A\x00\x00\x80", 4);
  const uint16_t crc = dwg12_crc16(reinterpret_cast<const uint8_t*>(chained.data()), 8);
  chained.append(reinterpret_cast<const char*>(&crc), 2);
  std::string section = chained;
  for (size_t i : simple) {
    const size_t at = static_cast<size_t>(plain[i].position);
    section += handled.substr(at, u16(handled, at + 2));
  }
  std::string file = with_extra_section(handled, section);
  make_jump(file, plain[simple[0]].position, 0x80000000u);
  make_jump(file, plain[simple[1]].position,
            static_cast<uint32_t>(u32(handled, 36) + section.size() - u16(handled, plain[simple[1]].position + 2)));
  put_bytes(drawing_, with_checks(file));

  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  CE_Entity changed = walk(d)[simple[0]].entity;
  changed.color = 6;
  changed.thickness = 2;
  ASSERT_EQ(CE_SetEntity(d, changed), 1);
  ASSERT_EQ(CE_DelEntityByPosition(d, plain[simple[1]].position), 1);
  // Before the save: the new version in the jump's place, the other one
  // deleted as the entity it is.
  std::vector<CE_Entity> expected;
  for (size_t i = 0; i < plain.size(); ++i)
    if (i != simple[1]) expected.push_back(i == simple[0] ? changed : plain[i].entity);
  auto check = [&](const std::string& when) {
    const std::vector<Walked> now = walk(d);
    ASSERT_EQ(now.size(), expected.size()) << when;
    for (size_t i = 0; i < now.size(); ++i)
      expect_same_entity(now[i].entity, expected[i], when + ", entity " + std::to_string(i));
  };
  check("before the save");
  CE_Entity deleted;
  ASSERT_EQ(CE_GetEntityByPosition(d, plain[simple[1]].position, &deleted), 1);
  EXPECT_EQ(deleted.type, plain[simple[1]].type);
  EXPECT_EQ(deleted.flags & CE_FLAG_DELETED, CE_FLAG_DELETED);
  ASSERT_EQ(CE_Update(d), 1);
  check("after the save");
  // No jump is left, nor anything they led to.
  const std::string saved = bytes_of(drawing_);
  EXPECT_EQ(u32(saved, 40) & 0xFFFFFF, 0u);
  EXPECT_NE(saved[static_cast<size_t>(walk(d)[simple[0]].position)] & 0x7F, 18);
  EXPECT_EQ(CE_Close(d), 1);
  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  EXPECT_EQ(walk(r).size(), plain.size() - 1);
  CE_Close(r);
}

TEST_F(Dwg12EditTest, EntitiesOfTheDrawingsBlocksChangeComeAndGo) {
  enable_handles();
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const size_t entities = walk(d).size();
  // The entities of block i, BLOCK and ENDBLK left out.
  auto block = [](int drawing, int index) {
    std::vector<CE_Entity> out;
    if (!CE_FindBlockByIndex(drawing, index)) return out;
    CE_Entity e;
    for (int n = 0; n < 50 && CE_GetNextEntity(drawing, &e) && e.type != CE_ENT_ENDBLK; ++n)
      if (e.type != CE_ENT_BLOCK && !(e.flags & CE_FLAG_DELETED)) out.push_back(e);
    return out;
  };
  std::vector<std::vector<CE_Entity>> before;
  for (int i = 0; i < 3; ++i) before.push_back(block(d, i));
  ASSERT_EQ(before[0].size(), 1u);
  ASSERT_EQ(before[0][0].type, CE_ENT_LINE);
  ASSERT_GE(before[2].size(), 4u);
  // The line of the first block grows (colour and thickness); an entity of
  // the third goes.
  CE_Entity line = before[0][0];
  line.color = 2;
  line.thickness = 1.5;
  line.u.line.to.x += 10;
  ASSERT_EQ(CE_SetEntity(d, line), 1);
  const CE_Entity gone = before[2][1];
  ASSERT_EQ(CE_DelEntityByPosition(d, gone.position), 1);
  // A circle joins the first block and a copy of the line the third.
  CE_Entity circle = {};
  circle.type = CE_ENT_CIRCLE;
  circle.color = circle.linetype = -1;
  circle.extrusion = {0, 0, 1};
  circle.u.circle.center = {3, 4, 0};
  circle.u.circle.radius_x = 2;
  uint32_t handle[2] = {};
  ASSERT_EQ(CE_NewEntity(d, circle, 0, handle), 1);
  ASSERT_EQ(CE_NewEntity(d, before[0][0], 2, handle), 1);
  // An attribute definition joins the first block, which then has
  // attributes: a new INSERT of it gets its ATTRIB.
  const CE_Entity attdef = new_attdef("T", "v");
  CE_TableEntry entry = {};
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_BLOCK, 0, &entry), 1);
  ASSERT_EQ(entry.u.block.flags & 2, 0);
  ASSERT_EQ(CE_NewEntity(d, attdef, 0, handle), 1);
  ASSERT_EQ(CE_GetTableEntryByIndex(d, CE_TABLE_BLOCK, 0, &entry), 1);
  EXPECT_EQ(entry.u.block.flags & 2, 2);
  const CE_Entity insert = new_insert(0, {0, 0, 0});
  uint32_t placed[2] = {};
  ASSERT_EQ(CE_NewEntity(d, insert, -1, placed), 1);
  EXPECT_EQ(CE_GetNumAttribsByHandle(d, placed[0], placed[1]), 1);
  // The new version of a block's entity lies in .b_m, none in .e_m.
  EXPECT_GT(fs::file_size(dir_ / "plan.b_m"), 8u);
  EXPECT_EQ(fs::file_size(dir_ / "plan.e_m"), 8u);
  // Before the save the reader finds the new line and not the deleted one.
  expect_same_entity(block(d, 0)[0], line, "changed line before the save");
  EXPECT_EQ(block(d, 2).size(), before[2].size() - 1);
  ASSERT_EQ(CE_Close(d), 1);

  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  EXPECT_EQ(walk(r).size(), entities + 3);  // the INSERT, its ATTRIB and SEQEND
  const std::vector<CE_Entity> first = block(r, 0);
  ASSERT_EQ(first.size(), 3u);
  expect_same_entity(first[0], line, "changed line");
  EXPECT_EQ(first[1].type, CE_ENT_CIRCLE);
  EXPECT_EQ(first[1].u.circle.radius_x, 2);
  EXPECT_EQ(first[2].type, CE_ENT_ATTDEF);
  ASSERT_EQ(CE_GetTableEntryByIndex(r, CE_TABLE_BLOCK, 0, &entry), 1);
  EXPECT_EQ(entry.u.block.flags & 2, 2);
  CE_Entity attrib;
  ASSERT_EQ(CE_GetAttribByHandle(r, placed[0], placed[1], 0, &attrib), 1);
  EXPECT_STREQ(attrib.u.attrib.tag, "T");
  EXPECT_STREQ(attrib.u.attrib.value.text, "v");
  const std::vector<CE_Entity> second = block(r, 1);
  ASSERT_EQ(second.size(), before[1].size());
  for (size_t i = 0; i < second.size(); ++i)
    expect_same_entity(second[i], before[1][i], "second block, entity " + std::to_string(i));
  const std::vector<CE_Entity> third = block(r, 2);
  ASSERT_EQ(third.size(), before[2].size());
  expect_same_entity(third.back(), before[0][0], "line added to the third block");
  for (size_t i = 0; i + 1 < third.size(); ++i)
    expect_same_entity(third[i], before[2][i < 1 ? i : i + 1], "third block, entity " + std::to_string(i));
  CE_Close(r);
}

}  // namespace
