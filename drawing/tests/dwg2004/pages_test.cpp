// The R2004 and R2007 decompressors and the R2007 de-interleaving: the
// operations of both compressions, literal byte orders, long runs, and
// streams that would read or write outside their buffers.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "dwg13/container/r2004_file.h"
#include "dwg13/container/r2007_pages.h"

using namespace dwgacc::dwg13;
using Bytes = std::vector<uint8_t>;

namespace {

// Counts up from first and wraps after 255, so seq(300, 0) runs 0 to 255 and then 0 to 43.
Bytes seq(size_t n, uint8_t first = 1) {
  Bytes b(n);
  std::iota(b.begin(), b.end(), first);
  return b;
}

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Cuts the last round short where n is no multiple of the pattern: repeat(p8, 19) is the eight
// bytes twice and then the first three. The pattern must not be empty, as its size is the divisor.
Bytes repeat(const Bytes& pattern, size_t n) {
  Bytes out;
  while (out.size() < n) out.push_back(pattern[out.size() % pattern.size()]);
  return out;
}

struct Result {
  int ok = 0;
  Bytes out;
};

Result run2004(const Bytes& in) {
  Dwg16Decompressor d;
  // Decompress comes after PrepareOutput; with 0, no minimum of output is asked for.
  d.PrepareOutput(0);
  Result r;
  r.ok = d.Decompress(in.data(), static_cast<int64_t>(in.size()));
  // Copied because d, which hands out the pointer, ends with this function.
  r.out.assign(d.output(), d.output() + d.output_length());
  return r;
}

Result run2007(const Bytes& in) {
  Dwg17Decompressor d;
  // Null and zero make an empty range, so the assign below is valid even where a refused stream
  // sets neither.
  const uint8_t* out = nullptr;
  int64_t n = 0;
  Result r;
  r.ok = d.Decompress(in.data(), static_cast<int64_t>(in.size()), &out, &n);
  r.out.assign(out, out + n);
  return r;
}

struct Case {
  const char* what;
  Bytes stream;
  int ok;
  // Compared only where ok is 1; the refused streams leave it empty.
  Bytes out;
};

}  // namespace

TEST(Dwg2004Decompressor, OperationsOfTheStream) {
  const Bytes abcd = {'A', 'B', 'C', 'D'};
  const Bytes big = seq(0x4001);
  // A long run is 18 plus its extension, in which a zero byte adds 255 and goes on: 18 + 255 + 5 =
  // 278, and for big 18 + 64 * 255 + 0x2F = 0x4001. A short literal op adds 3, so 0x01 gives four
  // bytes. In the copies, 0x0C holds the distance above its two low bits: 3, plus 1, is 4 back.
  // Big is just long enough for the distance 0x4001 to reach its first byte. Copies longer than
  // their distance repeat bytes they have just written.
  const Case cases[] = {
      {"literal run with an extension of 255 + 5", cat({{0x00, 0x00, 0x05}, seq(278), {0x11}}), 1, seq(278)},
      {"short literal op", cat({{0x01}, abcd, {0x11}}), 1, abcd},
      {"long copy: 33 + 255 + 2 bytes from 4 back",
       cat({{0x01}, abcd, {0x20, 0x00, 0x02, 0x0C, 0x00, 0x11}}), 1, repeat(abcd, 294)},
      {"0x51: the last byte four times, then one literal",
       cat({{0x01}, abcd, {0x51, 0x00, 'q', 0x11}}), 1, cat({abcd, {'D', 'D', 'D', 'D', 'q'}})},
      {"0x22: four bytes from 4 back", cat({{0x01}, abcd, {0x22, 0x0C, 0x00, 0x11}}), 1,
       repeat(abcd, 8)},
      {"0x18: ten bytes from 0x4001 back",
       cat({{0x00}, Bytes(64, 0), {0x2F}, big, {0x18, 0x04, 0x00, 0x11}}), 1,
       cat({big, Bytes(big.begin(), big.begin() + 10)})},
      {"the end mark stops the stream", cat({{0x01}, abcd, {0x11, 0x01}, abcd}), 1, abcd},
      {"a copy from before the start", cat({{0x01}, abcd, {0x40, 0x10}}), 0, {}},
      {"literals past the input", {0x05, 'x', 'y'}, 0, {}},
  };
  for (const Case& c : cases) {
    const Result r = run2004(c.stream);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    // What a refused stream had written before it failed is left open.
    if (c.ok) EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST(Dwg2004Decompressor, OutputIsZeroBeyondWhatTheStreamGives) {
  Dwg16Decompressor d;
  ASSERT_TRUE(d.PrepareOutput(100));
  // 0x52 is 82, and 82 + 18 makes 100 literals: the whole prepared output is filled with 0x77,
  // which the next stream must not leave showing.
  const Bytes big = cat({{0x00, 0x52}, Bytes(100, 0x77), {0x11}});
  ASSERT_EQ(d.Decompress(big.data(), static_cast<int64_t>(big.size())), 1);
  const Bytes small = {0x01, 1, 2, 3, 4, 0x11};
  ASSERT_EQ(d.Decompress(small.data(), static_cast<int64_t>(small.size())), 1);
  EXPECT_EQ(d.output_length(), 4);
  // Reads past output_length on purpose, within the 100 bytes prepared above.
  EXPECT_EQ(Bytes(d.output(), d.output() + 100), cat({{1, 2, 3, 4}, Bytes(96, 0)}));
  // Output beyond the limit is refused before it is written: copies of
  // 65823 bytes each (the longest extension run) add up past it.
  Bytes huge = {0x01, 1, 2, 3, 4};
  // Each copy is 33 + 257 * 255 + 255 = 65823 bytes from 4 back; with the four literals, 17 of
  // them would give 1118995 bytes.
  for (int i = 0; i < 17; ++i) huge = cat({huge, {0x20}, Bytes(257, 0), {0xFF, 0x0C, 0x00}});
  EXPECT_EQ(d.Decompress(huge.data(), static_cast<int64_t>(huge.size())), 0);
  EXPECT_LE(d.output_length(), Dwg16Decompressor::kOutputLimit);
  EXPECT_FALSE(d.PrepareOutput(Dwg16Decompressor::kOutputLimit + 1));
}

TEST(Dwg2007Decompressor, OperationsOfTheStream) {
  const Bytes p8 = seq(8, 'a');
  const Bytes start = cat({{0x00}, p8});  // eight literals in their order
  const Bytes p10 = seq(10);
  // A literal run is the op plus 8, so 0x02 gives ten. A low nibble n in a long copy gives n + 19
  // bytes: 24 for 0x05, and 16 more with the high bit of the second distance byte. Distances are
  // stored less one (0x07 is 8 back), except for 0x23, whose 0x08 is 8 itself. An op below 0x10 is
  // a copy straight after literals but a literal run after a copy without any; there 0xF3 gives
  // the copy, 3 + 19 = 22 bytes.
  const Case cases[] = {
      {"eight literals", start, 1, p8},
      {"ten literals: 9, 1 to 8, 0", cat({{0x02}, p10}), 1, {10, 2, 3, 4, 5, 6, 7, 8, 9, 1}},
      {"first byte 0x20: three literals reversed", {0x20, 0xAA, 0xBB, 0x03, 'x', 'y', 'z'}, 1,
       {'z', 'y', 'x'}},
      {"0x47: the first four again", cat({start, {0x47, 0x00}}), 1, cat({p8, seq(4, 'a')})},
      {"0x40: the last byte four times", cat({start, {0x40, 0x00}}), 1, cat({p8, Bytes(4, 'h')})},
      {"0x40 with a literal", cat({start, {0x40, 0x01, 'q'}}), 1, cat({p8, Bytes(4, 'h'), {'q'}})},
      {"0x05: 24 bytes from 8 back", cat({start, {0x05, 0x07, 0x00}}), 1, repeat(p8, 32)},
      {"0x05 with the high bit: 40 bytes", cat({start, {0x05, 0x07, 0x80}}), 1, repeat(p8, 48)},
      {"0x23: 11 bytes from 8 back", cat({start, {0x23, 0x08, 0x00, 0x08}}), 1, repeat(p8, 19)},
      {"0x2B: 259 bytes from 8 back", cat({start, {0x2B, 0x07, 0x00, 0x00, 0x00}}), 1, repeat(p8, 267)},
      {"after a copy without literals, 0x03 is a run of 11",
       cat({start, {0x40, 0x00, 0x03}, seq(11)}), 1,
       cat({p8, Bytes(4, 'h'), {11, 10, 2, 3, 4, 5, 6, 7, 8, 9, 1}})},
      {"and 0xF3 a copy of 22 from 8 back", cat({start, {0x47, 0x00, 0xF3, 0x07, 0x00}}), 1,
       cat({p8, seq(4, 'a'), Bytes{'e', 'f', 'g', 'h', 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a',
                                   'b', 'c', 'd', 'e', 'f', 'g', 'h', 'a', 'b'}})},
      {"a copy from before the start", cat({start, {0x40, 0x50}}), 0, {}},
      {"literals past the input", cat({{0x07}, seq(10)}), 0, {}},
  };
  for (const Case& c : cases) {
    const Result r = run2007(c.stream);
    EXPECT_EQ(r.ok, c.ok) << c.what;
    if (c.ok) EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST(Dwg2007Decompressor, LongLiteralRunsAndTheirByteOrder) {
  // Each length is the sum of the head plus 8: 0x50 + 8 = 88, and 15 + 2 + 8 = 25. After a byte of
  // 0xFF the extension goes on in 16-bit words, low byte first, for as long as they are 0xFFFF: 15
  // + 255 + 65535 + 2 + 8 = 65815.
  struct Run {
    Bytes head;
    size_t length;
  } runs[] = {{{0x50}, 88}, {{0x0F, 0x02}, 25}, {{0x0F, 0xFF, 0x01, 0x00}, 279},
              {{0x0F, 0xFF, 0xFF, 0xFF, 0x02, 0x00}, 65815}};
  for (const Run& run : runs) {
    // One value throughout, so only the length counts here; the order is tested below.
    const Result r = run2007(cat({run.head, repeat({7}, run.length)}));
    EXPECT_EQ(r.ok, 1);
    EXPECT_EQ(r.out.size(), run.length);
  }
  // 40 bytes: the first 32 with their quarters reversed, then 8 in order.
  const Bytes p40 = seq(40, 0);
  Bytes expected;
  for (int quarter = 3; quarter >= 0; --quarter)
    for (int i = 0; i < 8; ++i) expected.push_back(static_cast<uint8_t>(8 * quarter + i));
  for (int i = 32; i < 40; ++i) expected.push_back(static_cast<uint8_t>(i));
  // The extension is the length less 23, the 15 of 0x0F and the 8 added to every run: 17 for 40
  // bytes.
  EXPECT_EQ(run2007(cat({{0x0F, 40 - 23}, p40})).out, expected);
  // 31 bytes: 30, 26 to 29, 18 to 25, 10 to 17, 2 to 9, 1, 0.
  Bytes order = {30};
  // The block at 26 has four bytes, the other three have eight; with 30 ahead and 1 and 0 behind,
  // that makes 31.
  for (int a : {26, 18, 10, 2})
    for (int i = a; i < a + (a == 26 ? 4 : 8); ++i) order.push_back(static_cast<uint8_t>(i));
  order.push_back(1);
  order.push_back(0);
  EXPECT_EQ(run2007(cat({{0x0F, 31 - 23}, seq(31, 0)})).out, order);
}

TEST(Dwg2007Interleave, DataBytesComeOutInCodewordOrder) {
  // The file header: 3 codewords of 239 data bytes among 1275 stored bytes.
  Bytes stored(1275);
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 255; ++j) stored[i + 3 * j] = static_cast<uint8_t>(j < 239 ? i + 1 : 0xEE);
  // The codewords lie interleaved, byte j of codeword i at i + 3 * j, and are put in order within
  // the same buffer. Each data byte holds its codeword's number plus 1, so a mix-up would show.
  ASSERT_EQ(Dwg17Interleave::Deinterleave(stored.data(), 1024, 1275, Dwg17Interleave::kFileHeader), 1);
  EXPECT_EQ(Bytes(stored.begin(), stored.begin() + 717),
            cat({Bytes(239, 1), Bytes(239, 2), Bytes(239, 3)}));
  // The 16 bytes that follow the data are the rest of one codeword, 255 - 239; from there to the
  // end of the page everything is zero.
  EXPECT_EQ(Bytes(stored.begin() + 717, stored.begin() + 733), Bytes(16, 0xEE));
  EXPECT_EQ(Bytes(stored.begin() + 733, stored.end()), Bytes(1275 - 733, 0));

  // A data page of 300 bytes: two codewords of 251.
  const Bytes data = seq(300, 0);
  Bytes page(510);
  // Byte 251 of the data opens the second codeword and so lies at page[1]; the last, byte 299, is
  // its byte 48 and lies at page[97]. The rest of that codeword is zero padding.
  for (size_t i = 0; i < 2; ++i)
    for (size_t j = 0; j < 251; ++j) page[i + 2 * j] = i * 251 + j < 300 ? data[i * 251 + j] : 0;
  ASSERT_EQ(Dwg17Interleave::Deinterleave(page.data(), 300, 510, Dwg17Interleave::kDataPage), 1);
  EXPECT_EQ(Bytes(page.begin(), page.begin() + 300), data);

  // Another type, a page shorter than its codewords, a length not below the size.
  Bytes small(600, 0);
  EXPECT_EQ(Dwg17Interleave::Deinterleave(small.data(), 100, 600, 4), 0);
  // Two codewords hold 502 bytes, so 510 need a third, and three take 765 stored bytes where the
  // page has 600.
  EXPECT_EQ(Dwg17Interleave::Deinterleave(small.data(), 510, 600, Dwg17Interleave::kDataPage), 0);
  EXPECT_EQ(Dwg17Interleave::Deinterleave(small.data(), 600, 600, Dwg17Interleave::kSectionMap), 0);
}
