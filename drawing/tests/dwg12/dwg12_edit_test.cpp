// Editing and saving DWG R11/R12 drawings: the edit cycle's side files, the
// encoders, and saves that change header values, delete and add entities and
// add layers, also when the saving process is killed part of the way.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dwg12/dwg12_edit.h"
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
  }
  void TearDown() override {
    CE_UnloadLibrary();
    dwg12_save_step_hook = nullptr;
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_, drawing_;
  std::string original_;
};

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

TEST_F(Dwg12EditTest, HeaderCheckValueOfARealDrawingAgrees) {
  const std::string& b = original_;
  EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(b.data()), 1725), u16(b, 1725));
}

TEST_F(Dwg12EditTest, EditableOpenMakesSideFilesAndUnchangedCloseLeavesNothing) {
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  EXPECT_EQ(files(), (std::vector<std::string>{"plan.b_m", "plan.b_n", "plan.bak", "plan.dwg",
                                               "plan.e_m", "plan.e_n", "plan.t_m", "plan.t_n"}));
  for (const char* ext : {"e_m", "e_n", "t_m", "t_n", "b_m", "b_n"})
    EXPECT_EQ(bytes_of(dir_ / (std::string("plan.") + ext)), "TULP 2.1") << ext;
  EXPECT_EQ(bytes_of(dir_ / "plan.bak"), original_);
  // A second editor of the same drawing is refused; readers are not.
  EXPECT_EQ(CE_Open(drawing_.c_str(), CE_OPEN_EDIT), 0);
  EXPECT_EQ(CE_Update(d), 1);
  EXPECT_EQ(CE_Close(d), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
  EXPECT_EQ(bytes_of(drawing_), original_);
}

TEST_F(Dwg12EditTest, ExistingFilesOfTheSideNamesRefuseTheOpenAndSurvive) {
  for (const char* ext : {"bak", "e_m", "b_n"}) {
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

TEST_F(Dwg12EditTest, ChangingLtscaleChangesOnlyItsBytesChecksAndMarkers) {
  const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
  ASSERT_GT(d, 0);
  const double scale = 2.5;
  ASSERT_EQ(CE_SetHeaderVar(d, "LTSCALE", &scale), 1);
  ASSERT_EQ(CE_Close(d), 1);
  EXPECT_EQ(files(), std::vector<std::string>{"plan.dwg"});
  const std::string saved = bytes_of(drawing_);
  ASSERT_EQ(saved.size(), original_.size());
  const size_t e = saved.size();
  // Where the old file had 32-byte gaps the new one carries the markers.
  struct Range { size_t from, to; };
  const std::vector<Range> allowed = {
      {0x132, 0x13A}, {1725, 1727}, {2860, 2892}, {3027, 3059}, {3141, 3173},
      {3569, 3601}, {3792, 3824}, {3824, 3856}, {3856, 3888}, {4394, 4426},
      {4463, 4495}, {4495, 4527}, {4527, 4559}, {5198, 5230}, {5230, 5262},
      {e - 18, e}};
  for (size_t i = 0; i < e; ++i) {
    if (saved[i] == original_[i]) continue;
    bool ok = false;
    for (const Range& r : allowed) ok = ok || (i >= r.from && i < r.to);
    EXPECT_TRUE(ok) << "byte " << i << " changed";
  }
  EXPECT_EQ(saved.substr(2860, 32), "END ENTITIES & START BLOCK TABLE");
  EXPECT_EQ(saved.substr(4527, 32), "END TABLES SEC & START BLOCK SEC");
  EXPECT_EQ(saved.substr(e - 16), "END OF FILE TULP");
  EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(saved.data()), 1725), u16(saved, 1725));
  EXPECT_EQ(dwg12_crc16(reinterpret_cast<const uint8_t*>(saved.data()) + e - 154, 136),
            u16(saved, e - 18));

  const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(r, 0);
  double read = 0;
  ASSERT_EQ(CE_GetHeaderVar(r, "LTSCALE", &read), 1);
  EXPECT_EQ(read, scale);
  CE_Close(r);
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
  // The drawing is given handles: HANDLING on, next handle 0x20.
  std::string handled = original_;
  handled[0x4EC] = 1;
  handled[0x4F5] = 0x20;
  put_bytes(drawing_, handled);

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

TEST_F(Dwg12EditTest, KillingASaveAtAnyStepLeavesAWholeDrawing) {
  const int before = CE_Open(drawing_.c_str(), CE_OPEN_READ);
  ASSERT_GT(before, 0);
  const std::vector<Walked> old_walk = walk(before);
  CE_Close(before);
  for (int step = SAVE_OUTPUT_CREATED; step < SAVE_STEP_COUNT; ++step) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    put_bytes(drawing_, original_);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const int d = CE_Open(drawing_.c_str(), CE_OPEN_EDIT);
      const double scale = 3.0;
      if (d <= 0 || !CE_SetHeaderVar(d, "LTSCALE", &scale) ||
          !CE_DelEntityByPosition(d, old_walk[1].position))
        ::_exit(2);
      dwg12_save_step_hook = [step](int at) {
        if (at == step) ::kill(::getpid(), SIGKILL);
      };
      CE_Update(d);
      ::_exit(3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step;
    const std::string now = bytes_of(drawing_);
    if (now == original_) continue;
    // Otherwise the whole new drawing is in place.
    const int r = CE_Open(drawing_.c_str(), CE_OPEN_READ);
    ASSERT_GT(r, 0) << "step " << step;
    double scale = 0;
    CE_GetHeaderVar(r, "LTSCALE", &scale);
    EXPECT_EQ(scale, 3.0) << "step " << step;
    EXPECT_EQ(walk(r).size(), old_walk.size() - 1) << "step " << step;
    EXPECT_GE(step, SAVE_RENAMED);
    CE_Close(r);
  }
}

}  // namespace
