// Named objects that cannot be read: copies of corpus drawings in which one
// dictionary, group, multiline style, record, layout or class object is
// damaged still open, and walk the same entities.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "container_writer.h"
#include "dwg13/object_map.h"
#include "dwgacc.h"
#include "dxf/dxf_fixture.h"

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

namespace {

constexpr int kDictionary = 42, kGroup = 72, kMlineStyle = 73, kXrecord = 79, kLayout = 82;

// The offsets of the objects in the objects section, from the handles
// section (pages of handle and offset deltas).
std::vector<int32_t> object_offsets(const Bytes& handles) {
  std::vector<int32_t> offsets;
  size_t start = 0;
  while (start + 6 < handles.size()) {
    const int size = (handles[start] << 8) | handles[start + 1];
    if (size <= 2) break;
    const size_t end = std::min(start + static_cast<size_t>(size), handles.size());
    uint32_t offset = 0;
    for (size_t p = start + 2; p < end;) {
      uint32_t high = 0, low = 0;
      int used = dwgacc::dwg13::read_modular_char(&handles[p], static_cast<int>(end - p), 1, &high, &low);
      if (!used) break;
      p += static_cast<size_t>(used);
      used = dwgacc::dwg13::read_modular_char(&handles[p], static_cast<int>(end - p), 2, &high, &low);
      if (!used) break;
      p += static_cast<size_t>(used);
      offset += low;
      offsets.push_back(static_cast<int32_t>(offset));
    }
    start += static_cast<size_t>(size) + 2;
  }
  return offsets;
}

// Where an object's bit stream begins (behind its modular-short size), or 0.
size_t stream_start(const Bytes& objects, size_t at) {
  while (at + 1 < objects.size()) {
    const bool more = objects[at + 1] & 0x80;
    at += 2;
    if (!more) return at;
  }
  return 0;
}

// The object type (a bit short at the start of the stream); -1 when it
// cannot be told.
int object_type(const Bytes& objects, size_t at) {
  if (at == 0 || at + 3 > objects.size()) return -1;
  const int code = objects[at] >> 6;
  auto bits = [&](int from, int count) {
    int v = 0;
    for (int i = 0; i < count; ++i) {
      const int bit = from + i;
      v = (v << 1) | ((objects[at + static_cast<size_t>(bit / 8)] >> (7 - bit % 8)) & 1);
    }
    return v;
  };
  if (code == 1) return bits(2, 8);
  if (code == 0) return bits(2, 8) | (bits(10, 8) << 8);
  return code == 2 ? 0 : 256;
}

// Makes the object a TEXT entity as far as its type says (an 8-bit bit short of 1).
void retype(Bytes& objects, size_t at) {
  objects[at] = 0x40;
  objects[at + 1] = static_cast<uint8_t>((objects[at + 1] & 0x3F) | 0x40);
}

struct Walked {
  bool opened = false;
  int records = 0;
};

Walked open_and_walk(const std::string& path) {
  Walked w;
  const int d = CE_Open(path.c_str(), CE_OPEN_READ);
  if (!d) return w;
  w.opened = true;
  CE_Entity e;
  int32_t position = 0;
  if (CE_GetFirstEntityPosition(d, &position))
    while (CE_GetNextEntity(d, &e) && w.records < 10000) ++w.records;
  CE_Close(d);
  return w;
}

TEST(Dwg2004NamedObjects, UnreadableEntriesArePassedOver) {
  const std::string corpus = dxftest::corpus_dir();
  if (corpus.empty() || !fs::exists(corpus + "/dwg/2007/Line.dwg"))
    GTEST_SKIP() << "no drawing corpus";
  ASSERT_EQ(CE_LoadLibrary(nullptr, nullptr, 0), 1);
  const std::string copy = fs::absolute(dxftest::scratch_name("named.dwg")).string();
  for (const char* name : {"2004/Line.dwg", "2007/Leader.dwg", "2007/Line.dwg"}) {
    SCOPED_TRACE(name);
    const int version = std::string(name).rfind("2004", 0) == 0 ? 13 : 16;
    const auto sections = dwg2004test::drawing_sections(corpus + "/dwg/" + name, version);
    ASSERT_EQ(sections.size(), 4u);
    dwg2004test::Options raw;
    raw.raw_pages = true;
    auto build = [&](const std::vector<dwg2004test::Section>& s) {
      const Bytes bytes =
          version < 15 ? dwg2004test::build_r2004(s) : dwg2004test::build_r2007(s, raw);
      std::ofstream(copy, std::ios::binary)
          .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
      return open_and_walk(copy);
    };
    const Walked whole = build(sections);
    ASSERT_TRUE(whole.opened);
    ASSERT_GT(whole.records, 0);

    const Bytes& objects = sections[3].bytes;
    int damaged = 0;
    for (const int32_t offset : object_offsets(sections[2].bytes)) {
      const size_t at = stream_start(objects, static_cast<size_t>(offset));
      const int type = object_type(objects, at);
      if (type != kDictionary && type != kGroup && type != kMlineStyle && type != kXrecord &&
          type != kLayout && type < 500)
        continue;
      auto copy_sections = sections;
      retype(copy_sections[3].bytes, at);
      const Walked w = build(copy_sections);
      EXPECT_TRUE(w.opened) << "object at " << offset << " of type " << type;
      // Class numbers name entities as well; a damaged entity shortens the walk.
      if (type < 500)
        EXPECT_EQ(w.records, whole.records) << "object at " << offset << " of type " << type;
      ++damaged;
    }
    EXPECT_GT(damaged, 5);
  }
  fs::remove(copy);
  CE_UnloadLibrary();
}

}  // namespace
