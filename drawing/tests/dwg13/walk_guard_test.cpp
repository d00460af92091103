// The entity walk of R13+ drawings whose links form a cycle: it ends, also
// when the caller positions the stream or reads entities again by position
// while it walks (as the engine's painter does).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "corpus.h"
#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"
#include "dwgacc.h"
#include "dwgacc_draw.h"

using namespace dwgacc::dwg13;
using dwg13test::corpus;
using dwg13test::read_bytes;
using dwg13test::write_bytes;

namespace {

// A copy of the public R14 drawing v.dwg whose TEXT (handle 2C, between
// the lines 2B and 2E) links on to the line two handles before it instead
// of two after: the model space runs 2A, 2B, 2C, 2A, ... The next link's
// reference code goes from 10 (own handle plus value) to 12 (minus), and
// the object's check value is made anew.
std::string cyclic_copy(const std::string& as) {
  std::vector<uint8_t> f = read_bytes(corpus() + "/dwg/r14/v.dwg");
  const int d = CE_Open((corpus() + "/dwg/r14/v.dwg").c_str(), CE_OPEN_READ);
  int32_t at = 0;
  CE_Entity e;
  CE_GetFirstEntityPosition(d, &at);
  while (CE_GetNextEntity(d, &e) && !(e.type == CE_ENT_TEXT && e.handle[0] == 0x2C)) {
  }
  CE_Close(d);
  EXPECT_EQ(e.next_link_code, 0xA0);
  EXPECT_EQ(e.next_link[1], 2u);
  ObjectLayout l;
  EXPECT_TRUE(parse_object13(f.data() + e.position, f.size() - e.position, ClassNumbers{}, l));
  uint8_t* data = f.data() + e.position + l.ms_bytes;
  PackedBits c(data, int64_t{l.size} * 8);
  c.pos = l.links_at;
  c.h();  // the previous entity
  for (int64_t bit = c.pos; bit < c.pos + 4; ++bit) {
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit & 7));
    data[bit >> 3] = (0xC & (8 >> (bit - c.pos))) ? data[bit >> 3] | mask : data[bit >> 3] & ~mask;
  }
  const size_t crc_at = e.position + l.ms_bytes + l.size;
  const uint16_t crc = dwg_crc16(f.data() + e.position, l.ms_bytes + l.size, 0xC0C1);
  f[crc_at] = static_cast<uint8_t>(crc & 0xFF);
  f[crc_at + 1] = static_cast<uint8_t>(crc >> 8);
  const std::string path = as + ".dwg";
  write_bytes(path, f);
  return path;
}

// The records a walk gives, each followed by what the caller does between
// two reads; at most `most` of them.
std::vector<uint32_t> walk(int d, const std::function<void(const CE_Entity&)>& between, size_t most) {
  std::vector<uint32_t> handles;
  int32_t at = 0;
  CE_GetFirstEntityPosition(d, &at);
  CE_Entity e;
  while (handles.size() < most && CE_GetNextEntity(d, &e)) {
    handles.push_back(e.handle[0]);
    between(e);
  }
  return handles;
}

}  // namespace

TEST(Dwg13WalkGuard, ACycleOfLinksEndsTheWalkHoweverTheCallerPositions) {
  if (!dwg13test::have_corpus()) GTEST_SKIP() << "the public drawings are absent";
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  const std::string path = cyclic_copy("cyclic_v");
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  ASSERT_GT(d, 0);
  // The block header, the lines 24 to 2B and the TEXT: then the walk is
  // back at 2A and ends.
  std::vector<uint32_t> expected = {0x17};
  for (uint32_t h = 0x24; h <= 0x2C; ++h) expected.push_back(h);
  struct Caller {
    const char* what;
    std::function<void(const CE_Entity&)> between;
  };
  const Caller callers[] = {
      {"plain", [](const CE_Entity&) {}},
      // The painter reads paragraph formats and hatches again by position.
      {"painter",
       [&](const CE_Entity& e) {
         CE_MTextFormat format;
         CE_GetMTextFormat(d, &e, &format);
         CE_HatchInfo hatch;
         CE_GetHatch(d, &e, &hatch, nullptr, 0, nullptr, 0, nullptr, 0);
       }},
      // The stream set where it stands, and the entity read again by position.
      {"positioned",
       [&](const CE_Entity& e) {
         int32_t at = 0;
         CE_GetEntityPosition(d, &at);
         CE_SetEntityPosition(d, at);
         CE_Entity again;
         CE_GetEntityByPosition(d, e.position, &again);
       }},
  };
  for (const Caller& c : callers) EXPECT_EQ(walk(d, c.between, 1000), expected) << c.what;
  // Going back is a new walk: the stream from the second line on.
  int32_t first = 0;
  CE_GetFirstEntityPosition(d, &first);
  CE_Entity e;
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  int32_t second = 0;
  CE_GetEntityPosition(d, &second);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(CE_GetNextEntity(d, &e), 1);
  ASSERT_EQ(CE_SetEntityPosition(d, second), 1);
  size_t n = 0;
  while (n < 1000 && CE_GetNextEntity(d, &e)) ++n;
  EXPECT_EQ(n, expected.size() - 2);
  CE_Close(d);
  CE_UnloadLibrary();
}
