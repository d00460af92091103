// What the tests of the R13/R14 editor share: copies of the public drawings
// opened for editing, the entity stream and tables read back, every check
// value of a saved file recomputed, and the independent reader's answers.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "baseio.h"
#include "corpus.h"
#include "dwg13/object_map.h"
#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"
#include "dwgacc.h"
#include "independent.h"

namespace dwg13test {

namespace fs = std::filesystem;
using dwgacc::dwg13::dwg_crc16;
using dwgacc::dwg13::read_modular_char;

inline constexpr const char* kDrawings[] = {"dwg/r14/v.dwg", "dwg/r14/Leader.dwg",
                                            "dwg/r14/Constraints.dwg", "dwg/example_r13.dwg"};

inline uint32_t get32(const std::vector<uint8_t>& f, size_t at) {
  return f[at] | (f[at + 1] << 8) | (f[at + 2] << 16) | (static_cast<uint32_t>(f[at + 3]) << 24);
}

// Recomputes every check value of an R13/R14 file: the file head, the header
// variables and classes sections, each object map section and each object
// the map names. The failures found, empty when all hold.
inline std::string check_values(const std::vector<uint8_t>& f) {
  std::string failures;
  auto fail = [&](const std::string& what) { failures += what + "; "; };
  if (f.size() < 100) return "too short";
  const int locators = static_cast<int>(get32(f, 21));
  const size_t head_end = 25 + 9 * static_cast<size_t>(locators);
  const uint16_t mask = locators == 5 ? 0x3CC4 : locators == 3 ? 0xA598 : 0x8101;
  if ((dwg_crc16(f.data(), head_end, 0) ^ mask) != (f[head_end] | (f[head_end + 1] << 8)))
    fail("file head");
  for (int s = 0; s < 2; ++s) {
    const size_t at = get32(f, 25 + 9 * s + 1);
    const size_t size = get32(f, at + 16);
    if (at + 22 + size > f.size()) {
      fail("section " + std::to_string(s) + " size");
      continue;
    }
    const uint16_t stored = f[at + 20 + size] | (f[at + 21 + size] << 8);
    if (dwg_crc16(f.data() + at + 16, size + 4, 0xC0C1) != stored)
      fail("section " + std::to_string(s));
  }
  size_t p = get32(f, 25 + 18 + 1);
  int objects = 0;
  while (p + 2 <= f.size()) {
    const size_t size = (f[p] << 8) | f[p + 1];
    if (p + size + 2 > f.size()) return failures + "map runs past the file";
    const uint16_t stored = (f[p + size] << 8) | f[p + size + 1];
    if (dwg_crc16(f.data() + p, size, 0xC0C1) != stored) fail("map section");
    if (size == 2) break;
    uint64_t handle = 0;
    int64_t offset = 0;
    for (size_t q = p + 2; q < p + size;) {
      uint32_t high = 0, low = 0;
      int n = read_modular_char(f.data() + q, static_cast<int>(p + size - q), 1, &high, &low);
      if (!n) return failures + "map pair";
      handle += (uint64_t{high} << 32) | low;
      q += n;
      n = read_modular_char(f.data() + q, static_cast<int>(p + size - q), 2, &high, &low);
      if (!n) return failures + "map pair";
      offset += static_cast<int32_t>(low);
      q += n;
      const size_t o = static_cast<size_t>(offset);
      if (o + 4 > f.size()) {
        fail("object offset");
        continue;
      }
      size_t data = f[o] | (f[o + 1] << 8), ms = 2;
      if (data & 0x8000) data = (data & 0x7FFF) | ((f[o + 2] | (f[o + 3] << 8)) << 15), ms = 4;
      if (o + ms + data + 2 > f.size()) {
        fail("object size");
        continue;
      }
      const uint16_t crc = f[o + ms + data] | (f[o + ms + data + 1] << 8);
      if (dwg_crc16(f.data() + o, ms + data, 0xC0C1) != crc) fail("object " + std::to_string(handle));
      ++objects;
    }
    p += size + 2;
  }
  if (objects == 0) fail("no objects");
  return failures;
}

// An entity as read back: handle, kind, layer and placing values.
struct Seen {
  uint64_t handle;
  int type;
  int layer;
  double values[4];
  bool operator==(const Seen& o) const {
    return handle == o.handle && type == o.type && layer == o.layer &&
           std::memcmp(values, o.values, sizeof values) == 0;
  }
};

inline Seen seen(const CE_Entity& e) {
  Seen s{(uint64_t{e.handle[1]} << 32) | e.handle[0], e.type, e.layer, {}};
  if (e.type == CE_ENT_LINE) {
    s.values[0] = e.u.line.from.x, s.values[1] = e.u.line.from.y;
    s.values[2] = e.u.line.to.x, s.values[3] = e.u.line.to.y;
  } else if (e.type == CE_ENT_CIRCLE) {
    s.values[0] = e.u.circle.center.x, s.values[1] = e.u.circle.center.y;
    s.values[2] = e.u.circle.radius_x;
  }
  return s;
}

// The whole entity stream of an open drawing.
inline std::vector<Seen> stream(int drawing) {
  std::vector<Seen> out;
  int32_t position = 0;
  if (CE_GetFirstEntityPosition(drawing, &position) != 1) return out;
  CE_Entity e;
  while (out.size() < 100000 && CE_GetNextEntity(drawing, &e)) {
    out.push_back(seen(e));
    if (CE_GetEntityPosition(drawing, &position) != 1 || position == 0) break;
  }
  return out;
}

// Names of the table entries of kinds 1 to 12 and three header variables.
inline std::vector<std::string> tables_and_header(int drawing) {
  std::vector<std::string> out;
  for (int kind = 1; kind <= 12; ++kind) {
    const int n = CE_GetNumTableEntries(drawing, kind);
    out.push_back("kind " + std::to_string(kind) + ": " + std::to_string(n));
    for (int i = 0; i < n; ++i) {
      CE_TableEntry entry;
      if (CE_GetTableEntryByIndex(drawing, kind, i, &entry)) out.push_back(entry.u.named.name);
    }
  }
  double extmin[3] = {}, ltscale = 0;
  CE_GetHeaderVar(drawing, "EXTMIN", extmin);
  CE_GetHeaderVar(drawing, "LTSCALE", &ltscale);
  out.push_back(std::to_string(extmin[0]) + " " + std::to_string(extmin[1]) + " " +
                std::to_string(ltscale));
  return out;
}

struct Snapshot {
  std::vector<Seen> entities;
  std::vector<std::string> tables;
};

inline Snapshot snapshot(const std::string& path) {
  Snapshot s;
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  EXPECT_GT(d, 0) << path;
  if (d <= 0) return s;
  s.entities = stream(d);
  s.tables = tables_and_header(d);
  CE_Close(d);
  return s;
}

inline uint64_t handseed(int drawing) {
  uint32_t seed[2] = {};
  CE_GetHeaderVar(drawing, "HANDSEED", seed);
  return (uint64_t{seed[1]} << 32) | seed[0];
}

// The complaint the independent reader prints before its answer (empty when
// it has none): a saved drawing must give no complaint its original did not.
inline std::string complaint(const std::string& answer) { return answer.substr(0, answer.find('{')); }

// The entries of each table: as the independent reader's answer counts
// them, and as ours do (by its names).
inline std::map<std::string, int> independent_tables(const std::string& answer) {
  std::map<std::string, int> out;
  const size_t json = answer.find('{');
  if (json == std::string::npos) return out;
  const nlohmann::json found = nlohmann::json::parse(answer.substr(json), nullptr, false);
  if (found.is_discarded() || !found.contains("tables")) return out;
  for (const auto& [name, count] : found["tables"].items()) out[name] = count.get<int>();
  return out;
}
inline std::map<std::string, int> our_tables(const std::string& path) {
  std::map<std::string, int> out;
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  if (d <= 0) return out;
  const std::pair<int, const char*> tables[] = {
      {CE_TABLE_LAYER, "LAYER"}, {CE_TABLE_STYLE, "STYLE"}, {CE_TABLE_LTYPE, "LTYPE"},
      {CE_TABLE_VIEW, "VIEW"},   {CE_TABLE_UCS, "UCS"},     {CE_TABLE_VPORT, "VPORT"},
      {CE_TABLE_APPID, "APPID"}, {CE_TABLE_DIMSTYLE, "DIMSTYLE"}, {CE_TABLE_BLOCK, "BLOCK_RECORD"}};
  for (const auto& [kind, name] : tables) out[name] = CE_GetNumTableEntries(d, kind);
  CE_Close(d);
  return out;
}

// Reads a saved drawing and the corpus drawing it was saved from with the
// independent reader into `saved` and `before` (`saved` stays empty when the
// reader is not installed): the saved one must read without error, with no
// complaint its original did not give, and with the entries of each table
// it gives come and gone as ours.
inline void independent_read_both(const std::string& path, const std::string& original,
                                  std::string& saved, std::string& before) {
  saved = independent_read(fs::absolute(path).string());
  if (saved.empty()) return;
  before = independent_read(corpus() + "/" + original);
  EXPECT_NE(saved.find("{\"error\":0"), std::string::npos) << saved.substr(0, 300);
  EXPECT_EQ(complaint(saved), complaint(before));
  std::map<std::string, int> theirs_now = independent_tables(saved), theirs_then = independent_tables(before);
  const std::map<std::string, int> ours_now = our_tables(path), ours_then = our_tables(corpus() + "/" + original);
  // (It gives no VIEW and UCS tables.)
  for (const auto& [name, count] : ours_now)
    if (theirs_now.count(name) && theirs_then.count(name))
      EXPECT_EQ(theirs_now[name] - theirs_then[name], count - ours_then.at(name)) << "table " << name;
}

// The count of one entity kind in the independent reader's answer.
inline int independent_count(const std::string& json, const std::string& kind) {
  const size_t at = json.find("\"" + kind + "\":");
  return at == std::string::npos ? 0 : std::atoi(json.c_str() + at + kind.size() + 3);
}

class Dwg13Save : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!dwg13test::have_corpus()) GTEST_SKIP() << "the public drawings are absent";
    ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
    loaded_ = true;
  }
  void TearDown() override {
    dwgacc::dwg13::dwg13_save_step_hook = nullptr;
    dwgacc::dwg13::dwg13_store_hook = nullptr;
    if (loaded_) CE_UnloadLibrary();
  }
  // A copy of a public drawing in the test's work folder.
  static std::string copy_of(const std::string& name, const std::string& as) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string path = std::string(info->name()) + "_" + as + ".dwg";
    fs::remove(path);
    fs::copy_file(corpus() + "/" + name, path);
    return path;
  }
  static bool side_files_exist(const std::string& path) {
    const std::string base = path.substr(0, path.size() - 4);
    return fs::exists(base + ".w_e") || fs::exists(base + ".w_n") || fs::exists(base + ".w_s");
  }
  bool loaded_ = false;
};

}  // namespace dwg13test
