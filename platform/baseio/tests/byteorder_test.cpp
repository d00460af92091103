/*
 * Checks record copies driven by a layout text, the spreading of a byte into bits, and
 * little-endian transfers in memory and through files. Source bytes count up from 1, so an
 * expected value shows which offset it was read from. The record tests compare against structs
 * laid out by the compiler, both aligned and packed. The file tests write in the current folder,
 * seek back to the start before reading, and delete their file at the end.
 */
#include "baseio.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

// The byte at offset k is k + 1: a SHORT of 0x5251 therefore came from offsets 80 and 81. Values
// stay distinct up to 255 bytes.
std::vector<unsigned char> counting(int n) {
  std::vector<unsigned char> v(n);
  for (int i = 0; i < n; ++i) v[i] = static_cast<unsigned char>(i + 1);
  return v;
}

// A DGN-style record "I4,L1,C68,I1,L1,D5,C66,I1" in its aligned and its
// packed host form.
#define RECORD_FIELDS \
  SHORT i[4];         \
  LONG l1;            \
  char c68[68];       \
  SHORT i1;           \
  LONG l2;            \
  double d[5];        \
  char c66[66];       \
  SHORT i2;

// i1 ends at 82, so l2 moves to 84; d lies at 88, c66 at 128 and i2 at 194. The end at 196 is
// rounded up to 200 for the 8-byte alignment of double.
struct Aligned {
  RECORD_FIELDS
};
static_assert(sizeof(Aligned) == 200);

#pragma pack(push, 1)
// Without padding the size is the plain sum 8 + 4 + 68 + 2 + 4 + 40 + 66 + 2 = 194, the same as
// the source record.
struct Packed {
  RECORD_FIELDS
};
#pragma pack(pop)
static_assert(sizeof(Packed) == 194);

TEST(IntelStruct, AlignedLayoutMatchesCompilerLayout) {
  const char* layout = "I4,L1,C68,I1,L1,D5,C66,I1";
  EXPECT_EQ(PanIntelStructSourceSize(layout), 194);
  EXPECT_EQ(PanIntelStructHostSize(layout), 200);
  auto src = counting(194);
  Aligned a;
  // The filler differs from 0, so the padding check at the end can tell cleared bytes from
  // untouched ones.
  memset(&a, 0xEE, sizeof a);
  ASSERT_EQ(memcpyIntelStruct(&a, src.data(), sizeof a, layout), 194);
  EXPECT_EQ(a.i[0], 0x0201);
  EXPECT_EQ(a.i[3], 0x0807);
  EXPECT_EQ(a.l1, 0x0C0B0A09);
  EXPECT_EQ(static_cast<unsigned char>(a.c68[0]), 13);
  EXPECT_EQ(static_cast<unsigned char>(a.c68[67]), 80);
  EXPECT_EQ(a.i1, 0x5251);
  EXPECT_EQ(a.l2, 0x56555453);  // aligned to 84 in the host record
  // D fields are copied as stored, aligned to 8.
  unsigned char d0[8];
  memcpy(d0, &a.d[0], 8);
  // In the source d starts at 8 + 4 + 68 + 2 + 4 = 86, two bytes earlier than in the host record.
  EXPECT_EQ(std::vector<unsigned char>(d0, d0 + 8), std::vector<unsigned char>(src.begin() + 86, src.begin() + 94));
  EXPECT_EQ(static_cast<unsigned char>(a.c66[0]), 127);
  // The cast is needed because 0xC2C1 is beyond the signed 16-bit range and is held as a negative
  // number.
  EXPECT_EQ(a.i2, static_cast<SHORT>(0xC2C1));
  // The padding behind the last field is cleared.
  const unsigned char* raw = reinterpret_cast<const unsigned char*>(&a);
  for (size_t k = offsetof(Aligned, i2) + 2; k < sizeof a; ++k) EXPECT_EQ(raw[k], 0) << k;
}

// With P1 the host size equals the source size and l2 sits at offset 82, directly behind i1.
TEST(IntelStruct, P1PacksTheDestination) {
  const char* layout = "P1,I4,L1,C68,I1,L1,D5,C66,I1";
  EXPECT_EQ(PanIntelStructHostSize(layout), 194);
  auto src = counting(194);
  Packed p;
  ASSERT_EQ(memcpyIntelStruct(&p, src.data(), sizeof p, layout), 194);
  // Packed members are copied out before comparing (no unaligned references).
  LONG l1 = p.l1, l2 = p.l2;
  SHORT i1 = p.i1, i2 = p.i2;
  EXPECT_EQ(l1, 0x0C0B0A09);
  EXPECT_EQ(i1, 0x5251);
  EXPECT_EQ(l2, 0x56555453);  // right behind i1
  EXPECT_EQ(static_cast<unsigned char>(p.c66[0]), 127);
  EXPECT_EQ(i2, static_cast<SHORT>(0xC2C1));
}

TEST(IntelStruct, LayoutForms) {
  struct Case {
    const char* layout;
    int source;
    int host;
  };
  // Expected sizes as {layout, source, host}; 0 in both marks a layout that is refused. In
  // "C1,I1,C1,D1" the source is 1 + 2 + 1 + 8 = 12, while the host places the fields at 0, 2, 4
  // and 8 and ends at 16.
  const Case cases[] = {
      {"C16 L4", 32, 32},     // blanks separate too
      {"C3", 3, 8},           // the record is rounded to 8
      {"P1,C3", 3, 3},
      {"C1,L1", 5, 8},        // L aligned to 4
      {"C1,I1,C1,D1", 12, 16},
      {"l2,i1", 10, 16},      // lower-case letters
      {"C,I", 3, 8},          // a missing count is 1
      {"X4", 0, 0},           // unknown letter
      {"C4,P1", 0, 0},        // packing must come first
      {"C4x", 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanIntelStructSourceSize(c.layout), c.source) << c.layout;
    EXPECT_EQ(PanIntelStructHostSize(c.layout), c.host) << c.layout;
  }
}

TEST(IntelStruct, NeverWritesPastTheDestinationSize) {
  auto src = counting(16);
  unsigned char dst[12];
  memset(dst, 0xAA, sizeof dst);
  // "L4" needs 16 bytes but only 8 are offered: the copy must report 0 and leave the bytes behind
  // the limit alone.
  EXPECT_EQ(memcpyIntelStruct(dst, src.data(), 8, "L4"), 0);
  for (int k = 8; k < 12; ++k) EXPECT_EQ(dst[k], 0xAA);
}

TEST(IntelStruct, ReadFromFile) {
  int h;
  ASSERT_TRUE(PanOpenFile("struct.bin", &h, PAN_OPEN_CREATE_READWRITE));
  auto src = counting(6);
  ASSERT_EQ(PanWriteFile(src.data(), 6, h), 6);
  ASSERT_EQ(PanSeekFile(h, 0, 0), 0);
  // Aligned like the layout "I1,L1": b lies at offset 4 here but at offset 2 in the 6-byte file,
  // so the read has to spread the fields.
  struct {
    SHORT a;
    LONG b;
  } rec;
  EXPECT_NE(PanReadIntelStruct(&rec, sizeof rec, h, "I1,L1"), 0);
  EXPECT_EQ(rec.a, 0x0201);
  EXPECT_EQ(rec.b, 0x06050403);
  EXPECT_EQ(PanReadIntelStruct(&rec, sizeof rec, h, "I1,L1"), 0);  // at the end
  PanCloseFile(h);
  PanUnlink("struct.bin");
}

TEST(SpreadByte, BitsMostSignificantFirstWithinCapacity) {
  struct Case {
    // Each bit takes one byte of the buffer. capacity counts from the buffer's start, not from
    // offset: offset 6 with capacity 10 leaves room for 4 bits.
    int value, offset, capacity, written;
    std::vector<unsigned char> expect;  // the 12-byte buffer afterwards (9 = untouched)
  };
  const Case cases[] = {
      {0xA5, 0, 12, 8, {1, 0, 1, 0, 0, 1, 0, 1, 9, 9, 9, 9}},
      {0xFF, 4, 12, 8, {9, 9, 9, 9, 1, 1, 1, 1, 1, 1, 1, 1}},
      {0x80, 6, 10, 4, {9, 9, 9, 9, 9, 9, 1, 0, 0, 0, 9, 9}},
      {0x01, 10, 10, 0, {9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9}},
      {0x1FF, 0, 3, 3, {1, 1, 1, 9, 9, 9, 9, 9, 9, 9, 9, 9}},  // only the low byte counts
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> buf(12, 9);
    EXPECT_EQ(spread_byte(c.value, c.offset, buf.data(), c.capacity), c.written);
    EXPECT_EQ(buf, c.expect) << c.value << " at " << c.offset;
  }
}

TEST(ByteOrder, MemoryCopiesReadLittleEndian) {
  const unsigned char bytes[8] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0xF0, 0x3F};
  SHORT s;
  LONG l;
  double d;
  memcpyIntelInt(&s, bytes);
  memcpyIntelLong(&l, bytes);
  EXPECT_EQ(s, 0x0201);
  EXPECT_EQ(l, 0x04030201);
  // 1.0 is 0x3FF0000000000000 as an IEEE double, here with its lowest byte first.
  const unsigned char one[8] = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F};
  memcpyIntelDouble(&d, one);
  EXPECT_EQ(d, 1.0);
  unsigned char back[4];
  memcpyIntelLong(back, &l);
  EXPECT_EQ(0, memcmp(back, bytes, 4));

  unsigned char words[6] = {1, 2, 3, 4, 5, 6};
  // The count is in 16-bit words, so 2 swaps four bytes and leaves 5 and 6 in place.
  swabbytes(words, 2);
  EXPECT_EQ(std::vector<unsigned char>(words, words + 6), (std::vector<unsigned char>{2, 1, 4, 3, 5, 6}));
}

TEST(ByteOrder, FileValuesRoundTripAsLittleEndian) {
  int h;
  ASSERT_TRUE(PanOpenFile("values.bin", &h, PAN_OPEN_CREATE_READWRITE));
  EXPECT_TRUE(PanWriteIntelInt(h, static_cast<SHORT>(-2)));
  EXPECT_TRUE(PanWriteIntelLong(h, 0x12345678));
  EXPECT_TRUE(PanWriteIntelDouble(h, -2.5));
  // 2 + 4 + 8 bytes: the values lie back to back without padding.
  EXPECT_EQ(PanFileSize(h), 14);
  ASSERT_EQ(PanSeekFile(h, 0, 0), 0);
  unsigned char raw[14];
  ASSERT_EQ(PanReadFile(raw, 14, h), 14);
  // The raw bytes are compared too, since a round trip alone would also pass with the wrong byte
  // order. -2 is 0xFFFE and -2.5 is 0xC004000000000000, each lowest byte first.
  const unsigned char expect[14] = {0xFE, 0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0, 0, 0, 0x04, 0xC0};
  EXPECT_EQ(0, memcmp(raw, expect, 14));
  ASSERT_EQ(PanSeekFile(h, 0, 0), 0);
  SHORT s;
  LONG l;
  double d;
  unsigned char c;
  EXPECT_TRUE(PanReadIntelInt(&s, h));
  EXPECT_TRUE(PanReadIntelLong(&l, h));
  EXPECT_TRUE(PanReadIntelDouble(&d, h));
  EXPECT_EQ(s, -2);
  EXPECT_EQ(l, 0x12345678);
  EXPECT_EQ(d, -2.5);
  EXPECT_FALSE(PanReadIntelChar(&c, h));  // nothing left
  PanCloseFile(h);
  PanUnlink("values.bin");
}

}  // namespace
