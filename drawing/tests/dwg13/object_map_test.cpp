// The object map of R13-R2000 drawings.
#include <gtest/gtest.h>

#include <vector>

#include "dwg13/object_map.h"

using namespace dwgacc::dwg13;

namespace {

// One map section: the size (data + 2, most significant byte first), the
// data and a CRC that the reader does not check.
void section(std::vector<uint8_t>& out, const std::vector<uint8_t>& data) {
  const size_t size = data.size() + 2;
  out.push_back(static_cast<uint8_t>(size >> 8));
  out.push_back(static_cast<uint8_t>(size & 0xFF));
  out.insert(out.end(), data.begin(), data.end());
  out.push_back(0xAB);
  out.push_back(0xCD);
}

void end_of_map(std::vector<uint8_t>& out) {
  for (uint8_t b : {0x00, 0x02, 0x01, 0xD0}) out.push_back(b);
}

ByteSpan span(const std::vector<uint8_t>& v) { return {v.data(), static_cast<int64_t>(v.size())}; }

}  // namespace

TEST(Dwg13ObjectMap, ModularChars) {
  struct Case {
    std::vector<uint8_t> bytes;
    int form;
    int used;
    uint32_t high;
    uint32_t low;
  };
  const Case cases[] = {
      {{0x05}, 1, 1, 0, 5},
      {{0x81, 0x01}, 1, 2, 0, 129},
      {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, 1, 5, 0x7, 0xFFFFFFFF},
      {{0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, 1, 6, 0x8, 0},
      {{0x05}, 2, 1, 0, 5},
      {{0x45}, 2, 1, 0, 0xFFFFFFFB},
      {{0x85, 0x41}, 2, 2, 0, static_cast<uint32_t>(-133)},
      {{0x85, 0x81}, 2, 0, 0, 0},  // runs past its bytes
  };
  for (const Case& k : cases) {
    uint32_t high = 99, low = 99;
    const int used =
        read_modular_char(k.bytes.data(), static_cast<int>(k.bytes.size()), k.form, &high, &low);
    EXPECT_EQ(used, k.used);
    if (!k.used) continue;
    EXPECT_EQ(high, k.high);
    EXPECT_EQ(low, k.low);
  }
}

TEST(Dwg13ObjectMap, SectionsGiveSortedHandlesAndOffsets) {
  std::vector<uint8_t> file(10, 0);
  // Handles 1 (offset 1000), 3 (offset 990: a negative delta), then a second
  // section starting afresh: handle 0x101 at 2000.
  section(file, {0x01, 0xE8, 0x07, 0x02, 0x4A});
  section(file, {0x81, 0x02, 0xD0, 0x0F});
  end_of_map(file);
  ObjectMap map;
  ASSERT_EQ(map.read(span(file), 10), 1);
  ASSERT_EQ(map.entries().size(), 3u);
  EXPECT_EQ(map.lookup(1, 0, 0), 1000);
  EXPECT_EQ(map.lookup(3, 0, 0), 990);
  EXPECT_EQ(map.lookup(0x101, 0, 0), 2000);
  EXPECT_EQ(map.lookup(2, 0, 0), 0);
  EXPECT_EQ(map.lookup(0x102, 0, 0), 0);
  EXPECT_EQ(map.lowest_offset(), 990u);
}

TEST(Dwg13ObjectMap, AnEmptyMapAndBrokenSections) {
  std::vector<uint8_t> empty(4, 0);
  end_of_map(empty);
  ObjectMap map;
  EXPECT_EQ(map.read(span(empty), 4), 1);
  EXPECT_TRUE(map.entries().empty());

  // A section larger than the reader's buffer.
  std::vector<uint8_t> big;
  section(big, std::vector<uint8_t>(2100, 0x01));
  end_of_map(big);
  EXPECT_EQ(map.read(span(big), 0), 0);
  EXPECT_TRUE(map.entries().empty());

  // A pair whose offset runs past the section's data.
  std::vector<uint8_t> cut;
  section(cut, {0x01, 0x81});
  end_of_map(cut);
  EXPECT_EQ(map.read(span(cut), 0), 0);

  // A section running past the end of the file, and a map without its end.
  std::vector<uint8_t> past = {0x00, 0x40, 0x01, 0x01};
  EXPECT_EQ(map.read(span(past), 0), 0);
  std::vector<uint8_t> open;
  section(open, {0x01, 0x01});
  EXPECT_EQ(map.read(span(open), 0), 0);
}

TEST(Dwg13ObjectMap, EditMapLookups) {
  EditMap edits;
  edits.entries() = {{0x200, 0, 8, 3}, {0x201, 0, 90, -5}, {0x202, 0, 150, 3}};
  EXPECT_EQ(edits.lookup(0x201, 0, 0), 90);
  EXPECT_EQ(edits.lookup(0x201, 0, 1), -5);
  EXPECT_EQ(edits.lookup(0x1FF, 0, 0), 0);
  size_t at = 0;
  EXPECT_EQ(edits.next_new_object(3, at), 8);
  EXPECT_EQ(edits.next_new_object(3, at), 150);
  EXPECT_EQ(edits.next_new_object(3, at), 0);
  EXPECT_EQ(at, 3u);
}
