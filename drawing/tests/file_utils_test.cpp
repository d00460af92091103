// Shared helpers: file copies, bit runs, shape names, handles, memory blocks.
#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/file_utils.h"
#include "base/library.h"
#include "baseio.h"
#include "fixture.h"

using namespace dwgacc;

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file of the bytes 0, 1, 2, ... opened for reading and writing.
int numbered_file(const std::string& path, int size) {
  std::string bytes(static_cast<size_t>(size), 0);
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i);
  std::ofstream(path, std::ios::binary) << bytes;
  int handle = 0;
  PanOpenFile(path.c_str(), &handle, PAN_OPEN_READWRITE);
  return handle;
}

std::vector<uint8_t> bits_of(const char* text) {
  std::vector<uint8_t> bits;
  for (; *text; ++text) bits.push_back(*text == '1');
  return bits;
}

// A shape file: 28 bytes of head, the count, the (number, length) pairs and
// the definitions, each starting with its name.
void write_shape_file(const std::string& path, const std::vector<std::pair<int, std::string>>& shapes) {
  std::string data(28, 'S');
  auto put16 = [&](int v) {
    data += static_cast<char>(v & 0xFF);
    data += static_cast<char>((v >> 8) & 0xFF);
  };
  put16(static_cast<int>(shapes.size()));
  for (const auto& s : shapes) {
    put16(s.first);
    put16(static_cast<int>(s.second.size() + 1 + 4));
  }
  for (const auto& s : shapes) data += s.second + std::string("\0\x01\x02\x03\0", 5);
  std::ofstream(path, std::ios::binary) << data;
}

}  // namespace

TEST(FileCopies, ByteRangesThatOverlapAreRefused) {
  const int file = numbered_file("range.bin", 400);
  ASSERT_NE(file, 0);
  EXPECT_EQ(ce_copy_file_range(file, 150, file, 100, 100), 0);
  EXPECT_EQ(ce_copy_file_range(file, 100, file, 100, 10), 0);
  EXPECT_EQ(ce_copy_file_range(file, 200, file, 100, 100), 1);
  EXPECT_EQ(ce_copy_file_range(file, 0, file, 0, 0), 1);
  PanCloseFile(file);
  const std::string bytes = contents("range.bin");
  EXPECT_EQ(bytes.size(), 400u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[200]), 100);
  EXPECT_EQ(static_cast<uint8_t>(bytes[299]), 199);
  EXPECT_EQ(static_cast<uint8_t>(bytes[150]), 150);
}

TEST(FileCopies, BitRunsMergeWithTheBytesAroundThem) {
  struct Case {
    int offset;
    const char* bits;
    int end_flag;
    std::vector<uint8_t> expected;  // the bytes from byte 9 on
  };
  // Bytes 9, 10, 11 are 00001001, 00001010, 00001011.
  const Case cases[] = {
      {3, "11111", 0, {0x1F, 0x0A}},
      {3, "00000111111110000001", 0, {0x00, 0xFF, 0x03}},
      {3, "00000111111110000001", 1, {0x00, 0xFF, 0x02}},
      {3, "00000111111110000000", 0, {0x00, 0xFF, 0x01}},
      {0, "1010101", 0, {0xAB, 0x0A}},
      {0, "1010101", 1, {0xAA, 0x0A}},
      {16, "1111", 0, {0x09, 0x0A, 0xFB}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(n);
    const std::string name = "bits" + std::to_string(n++) + ".bin";
    const int file = numbered_file(name, 16);
    const std::vector<uint8_t> bits = bits_of(c.bits);
    ASSERT_EQ(ce_copy_file_bits(file, 9, c.offset, bits.data(), static_cast<long>(bits.size()),
                                c.end_flag),
              1);
    PanCloseFile(file);
    const std::string bytes = contents(name);
    for (size_t i = 0; i < c.expected.size(); ++i)
      EXPECT_EQ(static_cast<uint8_t>(bytes[9 + i]), c.expected[i]) << "byte " << 9 + i;
    EXPECT_EQ(static_cast<uint8_t>(bytes[8]), 8);
  }
}

TEST(FileCopies, LastPartialByteAtTheEndOfTheFile) {
  // Appending: the last byte is padded with zero bits, no byte is read.
  const int file = numbered_file("append.bin", 4);
  const std::vector<uint8_t> bits = bits_of("111111111");
  ASSERT_EQ(ce_copy_file_bits(file, 4, 0, bits.data(), 9, 1), 1);
  EXPECT_EQ(ce_copy_file_bits(file, 6, 0, bits.data(), 3, 0), 0);  // nothing to merge with
  PanCloseFile(file);
  const std::string bytes = contents("append.bin");
  ASSERT_EQ(bytes.size(), 6u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 0xFF);
  EXPECT_EQ(static_cast<uint8_t>(bytes[5]), 0x80);
}

TEST_F(DrawingTest, ShapeNamesOfShapeStyles) {
  write_shape_file(path("shapes.shx"), {{7, "ARROW"}, {300, "A_VERY_LONG_SHAPE_NAME_BEYOND_31_CHARS"}});
  write_shape_file(path("empty.shx"), {});
  const std::string body = "STYLE Shapes 1 " + path("shapes.shx") + "\nSTYLE Text 0 missing.shx\n" +
                           "STYLE Empty 1 " + path("empty.shx") + "\nENTITIES\nENDSEC\n";
  const int dn = CE_Open(drawing("s.tst", kDwg12, body).c_str(), CE_OPEN_READ);
  Slot& slot = *ce_open_slot(dn);
  ASSERT_EQ(slot.shapes.size(), 3u);
  EXPECT_EQ(slot.shapes[0].loaded, 1);
  ASSERT_EQ(slot.shapes[0].shapes.size(), 2u);
  EXPECT_STREQ(slot.shapes[0].shapes[1].name, "A_VERY_LONG_SHAPE_NAME_BEYOND_3");
  EXPECT_EQ(slot.shapes[1].loaded, 0);
  EXPECT_EQ(slot.shapes[2].loaded, 1);
  EXPECT_TRUE(slot.shapes[2].shapes.empty());
  int16_t number = 0;
  EXPECT_EQ(ce_find_shape_by_name(slot, 0, &number, "ARROW"), 1);
  EXPECT_EQ(number, 7);
  EXPECT_EQ(ce_find_shape_by_name(slot, 0, &number, "arrow"), 0);
  EXPECT_EQ(ce_find_shape_number(slot, 0, 300), 1);
  EXPECT_EQ(ce_find_shape_number(slot, 1, 7), 0);
}

TEST(DrawingTable, HandlesCompareHighWordFirst) {
  EXPECT_EQ(ce_compare_handles(0xFFFFFFFFu, 0, 0, 1), -1);
  EXPECT_EQ(ce_compare_handles(0, 1, 0xFFFFFFFFu, 0), 1);
  EXPECT_EQ(ce_compare_handles(5, 2, 5, 2), 0);
  EXPECT_EQ(ce_compare_handles(4, 2, 5, 2), -1);
}

TEST_F(DrawingTest, SlotsAreFoundByExactPath) {
  const std::string file = drawing("Case.tst", kDwg12);
  const int dn = CE_Open(file.c_str(), CE_OPEN_READ);
  EXPECT_EQ(ce_find_slot_by_path(file.c_str()), dn);
  std::string other = file;
  other[other.size() - 8] = 'c';  // "case.tst"
  EXPECT_EQ(ce_find_slot_by_path(other.c_str()), -1);
}

TEST_F(DrawingTest, ReadHandleFollowsTheSectionOfAPosition) {
  const int dn = CE_Open(drawing("sel.tst", kDwg12).c_str(), CE_OPEN_READ);
  Slot& slot = *ce_open_slot(dn);
  slot.entity_start = 100;
  slot.entity_end = 200;
  slot.block_start = 300;
  slot.block_end = 400;
  slot.block_offsets = {0, 20, 50};
  slot.tables[CE_TABLE_BLOCK].entries.resize(3);
  struct Case {
    int32_t position;
    FileHandle handle;
    int block;
  };
  const Case cases[] = {{100, slot.handle_a, -1}, {199, slot.handle_a, -1}, {200, 0, -1},
                        {300, slot.handle_b, 0},  {325, slot.handle_b, 1},  {399, slot.handle_b, 2},
                        {400, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    slot.current_handle = 0;
    slot.current_block_index = -1;
    ce_select_read_handle(slot, c.position);
    EXPECT_EQ(slot.current_handle, c.handle);
    EXPECT_EQ(slot.current_block_index, c.block);
  }
}

TEST(MemoryBlocks, GrowKeepsContentsAndZeroFills) {
  void* block = nullptr;
  ASSERT_EQ(ce_grow_global_block(&block, 8, 0), 1);
  auto* bytes = static_cast<uint8_t*>(GlobalLock(block));
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(bytes[7], 0);
  bytes[0] = 42;
  GlobalUnlock(block);
  ASSERT_EQ(ce_grow_global_block(&block, 8, 64), 1);
  EXPECT_EQ(GlobalSize(block), 64u);
  bytes = static_cast<uint8_t*>(GlobalLock(block));
  EXPECT_EQ(bytes[0], 42);
  EXPECT_EQ(bytes[63], 0);
  GlobalUnlock(block);
  GlobalFree(block);
}
