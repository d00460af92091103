// The bit-stream writer of edited R13/R14 drawings, checked against the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "dwg13/bits.h"
#include "dwg13/object_map.h"
#include "dwg13/writer/bit_writer.h"
#include "dwg13/writer/editor.h"

using namespace dwgacc::dwg13;
using dwgacc::Handle64;

namespace {

// A window over the packed bits of a writer (with room behind them).
struct Readback {
  explicit Readback(const SpreadWriter& w) : bytes(w.pack()) {
    // The resize can move the buffer, so it comes before the window is given its address. The
    // window views bytes, so both must live and stay together.
    bytes.resize(bytes.size() + 16, 0);
    window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
    window.version_code = 9;
    window.load(0, static_cast<int64_t>(bytes.size()), 0);
  }
  std::vector<uint8_t> bytes;
  BitWindow window;
};

// The writer holds one array element per bit until pack() is called, so size() counts bits and the
// string shows them in stream order.
std::string bits_of(const SpreadWriter& w) {
  std::string s;
  for (int i = 0; i < w.size(); ++i) s += static_cast<char>('0' + w.data()[i]);
  return s;
}

}  // namespace

// The stream has no marks between values, so the reads must repeat the order and kinds of the
// writes exactly. One value read at the wrong width shifts all that follow.
TEST(Dwg13Writer, EveryValueKindReadsBackIdentical) {
  SpreadWriter w;
  const int shorts[] = {0, 1, 255, 256, 257, -1, 32767, -32768};
  const int32_t longs[] = {0, 1, 255, 256, -1, 0x7FFFFFFF, INT32_MIN};
  const double doubles[] = {0.0, 1.0, -1.0, 0.5, 1e300, -2.75};
  // The low half comes first: {0, 1} is 2^32, a handle whose low half alone would look null.
  const Handle64 handles[] = {{0, 0}, {1, 0}, {0xFF, 0}, {0x100, 0}, {0xFFFFFFFF, 0}, {0, 1},
                              {0x12345678, 0x9ABCDEF0}};
  const std::string texts[] = {"", "A", "Layer 12", std::string(300, 'x')};
  for (int v : shorts) w.bitshort(v);
  for (int32_t v : longs) w.bitlong(v);
  for (double v : doubles) w.bitdouble(v);
  // The upper four bits of 0x50 are the reference code, read back as 5 below; the lower four are
  // filled with the count of handle bytes.
  for (Handle64 h : handles) w.handle(h, 0x50);
  for (const std::string& t : texts) w.text(t);
  w.raw_char(0xA5);
  w.raw_short(-2);
  w.raw_long(0x12345678);
  w.raw_double(-3.5);
  w.bit(1);

  Readback rb(w);
  BitCursor c(rb.window);
  for (int v : shorts) EXPECT_EQ(c.read_bitshort(), static_cast<int16_t>(v)) << v;
  for (int32_t v : longs) EXPECT_EQ(c.read_bitlong(), v) << v;
  for (double v : doubles) EXPECT_EQ(c.read_bitdouble(), v) << v;
  for (Handle64 h : handles) {
    uint8_t code = 0;
    const Handle64 got = c.read_handle(&code);
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(same_handle(got, h)) << h.high << ":" << h.low;
  }
  for (const std::string& t : texts) {
    char out[400] = {};
    c.read_text(out, sizeof out);
    EXPECT_EQ(std::string(out), t);
  }
  EXPECT_EQ(c.read_raw_char(), 0xA5);
  EXPECT_EQ(c.read_raw_short(), -2);
  EXPECT_EQ(c.read_raw_long(), 0x12345678);
  EXPECT_EQ(c.read_raw_double(), -3.5);
  EXPECT_EQ(c.read_bit(), 1);
  EXPECT_TRUE(c.ok());
  // The cursor must stop at the last bit written, which also catches a reader that takes too few
  // or too many bits at the end.
  EXPECT_EQ(c.pos, w.size());
}

// Two prefix bits choose the form. BS 255 is 01 and one byte; BS 257 is 00 and two bytes, low byte
// first. Handles put the high byte first: 2^32 is code 5, count 5, then 01 and four zero bytes.
// Negative zero takes the two-bit zero form, so its sign is not kept.
TEST(Dwg13Writer, EncodingsTakeTheShortestForm) {
  struct Case {
    const char* name;
    void (*write)(SpreadWriter&);
    const char* bits;
  } cases[] = {
      {"BS 0", [](SpreadWriter& w) { w.bitshort(0); }, "10"},
      {"BS 256", [](SpreadWriter& w) { w.bitshort(256); }, "11"},
      {"BS 255", [](SpreadWriter& w) { w.bitshort(255); }, "0111111111"},
      {"BS 257", [](SpreadWriter& w) { w.bitshort(257); }, "000000000100000001"},
      {"BS -1", [](SpreadWriter& w) { w.bitshort(-1); }, "001111111111111111"},
      {"BL 256", [](SpreadWriter& w) { w.bitlong(256); },
       "00" "00000000" "00000001" "00000000" "00000000"},
      {"BD -0.0", [](SpreadWriter& w) { w.bitdouble(-0.0); }, "10"},
      {"BD 1.0", [](SpreadWriter& w) { w.bitdouble(1.0); }, "01"},
      {"H null", [](SpreadWriter& w) { w.handle({0, 0}, 0x50); }, "01010000"},
      {"H 2^32", [](SpreadWriter& w) { w.handle({0, 1}, 0x50); },
       "01010101" "00000001" "00000000" "00000000" "00000000" "00000000"},
  };
  for (const Case& k : cases) {
    SpreadWriter w;
    k.write(w);
    EXPECT_EQ(bits_of(w), k.bits) << k.name;
  }
  SpreadWriter w;
  // The limit cuts the 300 characters to 256, a length that the two-bit form 11 expresses without
  // a payload: 2 + 2048 = 2050 bits.
  w.text(std::string(300, 'q'), 256);
  Readback rb(w);
  BitCursor c(rb.window);
  EXPECT_EQ(c.read_bitshort(), 256);
  EXPECT_EQ(w.size(), 2 + 256 * 8);
  // Counts only the bytes behind the two prefix bits, so 0 and 256 need none.
  EXPECT_EQ(bitshort_payload_bytes(0), 0);
  EXPECT_EQ(bitshort_payload_bytes(256), 0);
  EXPECT_EQ(bitshort_payload_bytes(200), 1);
  EXPECT_EQ(bitshort_payload_bytes(-5), 2);
}

TEST(Dwg13Writer, CheckValueOfTheFormat) {
  const uint8_t closing[] = {0x00, 0x02};
  EXPECT_EQ(dwg_crc16(closing, 2, 0xC0C1), 0x01D0);
  // A framed object carries the check value of its size and data.
  const std::vector<uint8_t> data = {0x40, 0x01, 0x02, 0x03};
  const std::vector<uint8_t> framed = frame_object(data);
  ASSERT_EQ(framed.size(), 2 + data.size() + 2);
  EXPECT_EQ(framed[0], 4);
  EXPECT_EQ(framed[1], 0);
  // The check value covers the two size bytes and the four data bytes, and is stored behind them,
  // low byte first.
  const uint16_t crc = dwg_crc16(framed.data(), 6, 0xC0C1);
  EXPECT_EQ(framed[6] | (framed[7] << 8), crc);
  // Sizes above 0x7FFF take four bytes.
  const std::vector<uint8_t> big = frame_object(std::vector<uint8_t>(0x9000, 7));
  // The first word keeps the low 15 bits, with its top bit saying that another word follows.
  // 0x9000 gives 0x1000 | 0x8000 = 0x9000, then 0x9000 >> 15 = 1.
  EXPECT_EQ(big[0] | (big[1] << 8), (0x9000 & 0x7FFF) | 0x8000);
  EXPECT_EQ(big[2] | (big[3] << 8), 0x9000 >> 15);
  EXPECT_EQ(big.size(), 4 + 0x9000 + 2u);
}

// Each byte carries seven bits of the value, so 0x7F and 0x80 lie on either side of the step from
// one byte to two. The last value exceeds 32 bits and needs the high half.
TEST(Dwg13Writer, ModularCharsReadBack) {
  const uint64_t unsigned_values[] = {0, 1, 0x7F, 0x80, 0x3FFF, 0xFFFFFFFFu, 0x123456789ull};
  for (uint64_t v : unsigned_values) {
    std::vector<uint8_t> bytes;
    const int n = write_modular_char(v, bytes);
    uint32_t high = 0, low = 0;
    EXPECT_EQ(read_modular_char(bytes.data(), static_cast<int>(bytes.size()), 1, &high, &low), n);
    EXPECT_EQ((uint64_t{high} << 32) | low, v);
  }
  // The sign takes a bit of the last byte, which leaves six there: 63 fits one byte, 64 and -64
  // need two, and 8191 is the largest for two.
  const int32_t signed_values[] = {0, 1, -1, 63, 64, -64, 8191, -8192, 0x7FFFFFFF, -0x7FFFFFFF};
  for (int32_t v : signed_values) {
    std::vector<uint8_t> bytes;
    const int n = write_signed_modular_char(v, bytes);
    uint32_t high = 0, low = 0;
    EXPECT_EQ(read_modular_char(bytes.data(), static_cast<int>(bytes.size()), 2, &high, &low), n) << v;
    EXPECT_EQ(static_cast<int32_t>(low), v);
  }
}

// The bits to mark start at no byte boundary: type 19 takes 2 + 8 = 10 bits, type 500 takes 2 + 16
// = 18.
TEST(Dwg13Writer, MarksSetAndClearTheFourBitsBehindTheType) {
  // Types of the one-byte and the two-byte bit-short form, and an object
  // over 0x7FFF bytes (four-byte size field).
  for (const int type : {19, 500}) {
    for (const size_t filler : {size_t{3}, size_t{0x8000}}) {
      SpreadWriter w;
      w.bitshort(type);
      // Code 0 leaves the four bits clear in the live object, so clearing the marks later can
      // restore it byte for byte.
      w.handle({0x2A, 0}, 0);
      for (size_t i = 0; i < filler; ++i) w.raw_char(static_cast<uint8_t>(i));
      const std::vector<uint8_t> live = frame_object(w.pack());
      std::vector<uint8_t> marked = live;
      ASSERT_TRUE(mark_object(marked, true)) << type;
      const int ms = filler > 0x7FFF ? 4 : 2;
      EXPECT_EQ(live[1] & 0x80 ? 4 : 2, ms);
      // The handle's code nibble reads 1111; the check value still holds.
      std::vector<uint8_t> data(marked.begin() + ms, marked.end() - 2);
      // Pads the short object and cuts the long one; the type and the handle's first byte lie well
      // within 64 bytes.
      data.resize(64);
      BitWindow window;
      window.attach({data.data(), 64});
      window.version_code = 9;
      window.load(0, 64, 0);
      BitCursor c(window);
      EXPECT_EQ(c.read_bitshort(), type);
      // The lower half of this byte is the handle's byte count, which marking leaves alone, so
      // only the upper half is compared.
      EXPECT_EQ(c.read_raw_char() >> 4, 0xF);
      // The check value also covers the size field, so marking has to compute it anew over
      // everything but the last two bytes.
      EXPECT_EQ(dwg_crc16(marked.data(), marked.size() - 2, 0xC0C1),
                marked[marked.size() - 2] | (marked[marked.size() - 1] << 8));
      ASSERT_TRUE(mark_object(marked, false));
      EXPECT_EQ(marked, live) << type;
    }
  }
}
