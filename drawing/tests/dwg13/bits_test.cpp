// The bit stream of R13+ drawings: field readers, window loads and refills.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "dwg13/bits.h"

using namespace dwgacc::dwg13;
using dwg13test::BitWriter;

namespace {

// A window loaded with the bytes of a writer.
struct Loaded {
  // The padding must come before attach(), because resize() may move the buffer whose pointer is
  // handed over. It also means that a reader taking too many bits gets zeros and stays ok(), so
  // tests have to compare the cursor position to notice it.
  explicit Loaded(const BitWriter& w, int version = 9) : bytes(w.bytes()) {
    bytes.resize(bytes.size() + 16, 0);  // room behind the field, never read by a good reader
    window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
    window.version_code = version;
    window.load(0, static_cast<int64_t>(bytes.size()), 0);
  }
  std::vector<uint8_t> bytes;
  BitWindow window;
};

// One row of the reader table. All results pass through double so that integers, reals and handles
// share one comparison; the widest handle used, 0x0A01020304, is still exact in a double.
struct FieldCase {
  const char* name;
  std::function<void(BitWriter&)> write;
  std::function<double(BitCursor&)> read;
  double value;
  int bits;
};

uint64_t handle_of(BitCursor& c) { return handle_value(c.read_handle()); }

}  // namespace

// Checks the bits used as well as the value, since the next field of a stream starts where the
// last one ended. A bitshort of 1000, for example, takes 2 prefix bits and 16 raw ones, 18 in all.
// Note the byte orders: the three-byte bitlong has its least significant byte first, the sized
// long its most significant.
TEST(Dwg13Bits, FieldReadersGiveValueAndBitsUsed) {
  const FieldCase cases[] = {
      {"B", [](BitWriter& w) { w.pattern("1"); }, [](BitCursor& c) { return c.read_bit(); }, 1, 1},
      {"BB", [](BitWriter& w) { w.pattern("10"); }, [](BitCursor& c) { return c.read_bits2(); }, 2, 2},
      {"RC", [](BitWriter& w) { w.RC(0xA5); }, [](BitCursor& c) { return c.read_raw_char(); }, 0xA5, 8},
      {"RS", [](BitWriter& w) { w.RS(-2); }, [](BitCursor& c) { return c.read_raw_short(); }, -2, 16},
      {"RL", [](BitWriter& w) { w.RL(0x12345678); }, [](BitCursor& c) { return c.read_raw_long(); }, 0x12345678, 32},
      {"RD", [](BitWriter& w) { w.RD(-2.75); }, [](BitCursor& c) { return c.read_raw_double(); }, -2.75, 64},
      {"BS 00", [](BitWriter& w) { w.pattern("00"); w.RS(1000); }, [](BitCursor& c) { return c.read_bitshort(); }, 1000, 18},
      {"BS 01", [](BitWriter& w) { w.pattern("01"); w.RC(200); }, [](BitCursor& c) { return c.read_bitshort(); }, 200, 10},
      {"BS 10", [](BitWriter& w) { w.pattern("10"); }, [](BitCursor& c) { return c.read_bitshort(); }, 0, 2},
      {"BS 11", [](BitWriter& w) { w.pattern("11"); }, [](BitCursor& c) { return c.read_bitshort(); }, 256, 2},
      {"BL 00", [](BitWriter& w) { w.pattern("00"); w.RL(70000); }, [](BitCursor& c) { return c.read_bitlong(); }, 70000, 34},
      {"BL 01", [](BitWriter& w) { w.pattern("01"); w.RC(7); }, [](BitCursor& c) { return c.read_bitlong(); }, 7, 10},
      {"BL 10", [](BitWriter& w) { w.pattern("10"); }, [](BitCursor& c) { return c.read_bitlong(); }, 0, 2},
      {"BL 11 three bytes, least significant first",
       [](BitWriter& w) { w.pattern("11"); w.RC(0x01); w.RC(0x02); w.RC(0x03); },
       [](BitCursor& c) { return c.read_bitlong(); }, 0x030201, 26},
      {"BD 00", [](BitWriter& w) { w.pattern("00"); w.RD(3.5); }, [](BitCursor& c) { return c.read_bitdouble(); }, 3.5, 66},
      {"BD 01", [](BitWriter& w) { w.pattern("01"); }, [](BitCursor& c) { return c.read_bitdouble(); }, 1.0, 2},
      {"BD 10", [](BitWriter& w) { w.pattern("10"); }, [](BitCursor& c) { return c.read_bitdouble(); }, 0.0, 2},
      {"BD 11 leaves the value", [](BitWriter& w) { w.pattern("11"); }, [](BitCursor& c) { return c.read_bitdouble(9.0); }, 9.0, 2},
      {"sized long, one byte", [](BitWriter& w) { w.pattern("01"); w.RC(0x7F); }, [](BitCursor& c) { return c.read_sized_long(); }, 0x7F, 10},
      {"sized long, three bytes most significant first",
       [](BitWriter& w) { w.pattern("11"); w.RC(1); w.RC(2); w.RC(3); },
       [](BitCursor& c) { return c.read_sized_long(); }, 0x010203, 26},
      {"sized long 00: four bytes", [](BitWriter& w) { w.pattern("00"); w.RL(0x04030201); },
       [](BitCursor& c) { return c.read_sized_long(); }, 0x01020304, 34},
      {"H counter 0", [](BitWriter& w) { w.RC(0x50); }, handle_of, 0, 8},
      {"H counter 2", [](BitWriter& w) { w.RC(0x42); w.RC(0x12); w.RC(0x34); }, handle_of, 0x1234, 24},
      {"H counter 5 puts the first byte in the high word",
       [](BitWriter& w) { w.RC(0x35); for (int b : {0x0A, 1, 2, 3, 4}) w.RC(b); }, handle_of,
       static_cast<double>(0x0A01020304ULL), 48},
      {"H counter above 8", [](BitWriter& w) { w.RC(0x4C); }, handle_of, 0, 2},
      {"DD 00 the default", [](BitWriter& w) { w.pattern("00"); }, [](BitCursor& c) { return c.read_default_double(2.0); }, 2.0, 2},
      {"DD 11 a raw double", [](BitWriter& w) { w.pattern("11"); w.RD(-1.5); }, [](BitCursor& c) { return c.read_default_double(2.0); }, -1.5, 66},
      {"BT 1 is zero", [](BitWriter& w) { w.pattern("1"); }, [](BitCursor& c) { return c.read_thickness(); }, 0.0, 1},
      {"BT 0 then BD", [](BitWriter& w) { w.pattern("0"); w.BD(2.5); }, [](BitCursor& c) { return c.read_thickness(); }, 2.5, 67},
  };
  // Each row gets its own writer, window and cursor, so a wrong bit count in one cannot disturb
  // the next.
  for (const FieldCase& fc : cases) {
    BitWriter w;
    fc.write(w);
    Loaded l(w);
    BitCursor c(l.window);
    EXPECT_EQ(fc.read(c), fc.value) << fc.name;
    EXPECT_EQ(c.pos, fc.bits) << fc.name;
    EXPECT_TRUE(c.ok()) << fc.name;
  }
}

// The prefix 01 is followed by four bytes that replace bytes 0 to 3 of the default, the low half
// of the mantissa side. Bytes 4 to 7 must stay those of 1.0, and the cursor moves 2 + 32 = 34
// bits.
TEST(Dwg13Bits, DefaultDoublePatchesBytesOfTheDefault) {
  const double fallback = 1.0;
  uint8_t bytes[8];
  std::memcpy(bytes, &fallback, 8);
  BitWriter w;
  w.pattern("01");
  for (int b : {0x11, 0x22, 0x33, 0x44}) w.RC(b);
  Loaded l(w);
  BitCursor c(l.window);
  const double v = c.read_default_double(fallback);
  EXPECT_EQ(c.pos, 34);
  uint8_t got[8];
  std::memcpy(got, &v, 8);
  EXPECT_EQ(got[0], 0x11);
  EXPECT_EQ(got[3], 0x44);
  EXPECT_EQ(std::memcmp(got + 4, bytes + 4, 4), 0);

  // A patch that moves the value by 1e15 or more gives the default.
  BitWriter far;
  // The prefix 10 brings six bytes. Setting the low six of 1e20 to 0xFF gives about 1.0146e20,
  // over 1e18 away, so the default comes back. The bits are consumed all the same: 2 + 48 = 50.
  far.pattern("10");
  for (int b : {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}) far.RC(b);
  Loaded l2(far);
  BitCursor c2(l2.window);
  EXPECT_EQ(c2.read_default_double(1e20), 1e20);
  EXPECT_EQ(c2.pos, 50);
}

// The first extrusion is the single bit 1 and yields the preset with z = 1. The second begins on
// the very next bit, so its values come out right only if the preset used exactly one bit.
TEST(Dwg13Bits, ExtrusionKeepsThePresetOrReadsThreeDoubles) {
  BitWriter w;
  w.pattern("1");
  w.pattern("0");
  w.BD(0.0);
  w.BD(1.0);
  w.BD(0.5);
  Loaded l(w);
  BitCursor c(l.window);
  const CE_Point preset = c.read_extrusion();
  EXPECT_EQ(preset.z, 1.0);
  const CE_Point p = c.read_extrusion();
  EXPECT_EQ(p.x, 0.0);
  EXPECT_EQ(p.y, 1.0);
  EXPECT_EQ(p.z, 0.5);
}

TEST(Dwg13Bits, EntryFlagsOfTheTableKinds) {
  struct Case {
    const char* bits;
    int kind;
    int flags;
    int used;
    int off;
  };
  // The leading 1 sets 0x40. In the layer rows, 1 1 1 1 gives 0x07 with off set, while 0 0 0 1
  // gives 0x44 with off clear, so the last bit stands for 0x04 and off is reported apart from the
  // flags. In the byte-form block row the bit at position 14 gives 0x04 and the wide index adds
  // 0x20, together 0x64 with the leading 0x40.
  const Case cases[] = {
      {"1 10 0", 0, 0x40, 4, 0},
      {"0 10 0 1 1 1 1", 1, 0x07, 8, 1},     // layer: frozen, frozen new, locked, off
      {"1 10 0 0 0 0 1", 1, 0x44, 8, 0},
      {"1 11 0 1 1 0 0", 2, 0x43, 8, 0},     // block: two-bit index, anonymous, attributes
      {"1 01 00000000 0 0 0 1 0", 2, 0x64, 16, 0},  // block: byte-form index, bit 14
      {"0 10 0 1 1", 3, 0x05, 6, 0},         // style: shape file, vertical
  };
  for (const Case& k : cases) {
    BitWriter w;
    w.pattern(k.bits);
    w.pattern("00000000 00000000");
    Loaded l(w);
    BitCursor c(l.window);
    // Starts at a value no row expects, so a 0 proves that the reader wrote it, for kinds other
    // than layers too.
    uint8_t off = 9;
    EXPECT_EQ(c.read_entry_flags(k.kind, &off), k.flags) << k.bits;
    EXPECT_EQ(c.pos, k.used) << k.bits;
    EXPECT_EQ(off, k.off) << k.bits;
  }
}

TEST(Dwg13Bits, EntryFlagsOfR2000Blocks) {
  // referenced, index in two bits, not dependent, anonymous, no attributes, xref
  BitWriter w;
  // The seven bits are 1 (64), the index 10, a clear dependent bit, then 1 (1), 0 and 1 (4).
  w.pattern("1 10 0 1 0 1");
  Loaded l(w);
  BitCursor c(l.window);
  EXPECT_EQ(c.read_entry_flags15(2), 64 | 1 | 4);
  EXPECT_EQ(c.pos, 7);
  // The index in its byte form adds 32 to an xref.
  BitWriter wide;
  wide.pattern("0");
  // BS(5) writes the prefix 01 and one byte, which is the byte form of the index.
  wide.BS(5);
  wide.pattern("0 0 0 1");
  Loaded l2(wide);
  BitCursor c2(l2.window);
  EXPECT_EQ(c2.read_entry_flags15(2), 4 | 32);
}

// The return value is the number of bits used, not of characters stored: 300 is above 256, so its
// length takes 18 bits, and 300 * 8 follow. The buffer keeps 255 characters and a terminator, and
// the 0x5A behind the text shows that the cursor passed the part that was cut.
TEST(Dwg13Bits, TextIsCutToItsCapacityButFullyConsumed) {
  BitWriter w;
  w.T(std::string(300, 'x'));
  w.RC(0x5A);
  Loaded l(w);
  BitCursor c(l.window);
  char out[256];
  EXPECT_EQ(c.read_text(out, sizeof(out)), 18 + 300 * 8);
  EXPECT_EQ(std::strlen(out), 255u);
  EXPECT_EQ(c.read_raw_char(), 0x5A);

  // A null buffer skips the text but moves the cursor just as far.
  BitCursor skip(l.window);
  EXPECT_EQ(skip.read_text(nullptr, 0), 18 + 300 * 8);
  EXPECT_EQ(skip.pos, 18 + 300 * 8);
}

TEST(Dwg13Bits, TextComesOutInUtf8) {
  BitWriter w;
  w.BS(3);
  w.RS(0x41);    // 'A'
  w.RS(0x20AC);  // euro sign
  w.RS(0x56F3);  // a character no single-byte code page holds
  // Version 16 makes the reader take 16-bit characters: a length of 10 bits, then 3 * 16.
  Loaded l(w, 16);
  BitCursor c(l.window);
  char out[16];
  EXPECT_EQ(c.read_text(out, sizeof(out)), 10 + 48);
  EXPECT_STREQ(out, "A\u20AC\u56F3");
  // A cut never splits a character.
  BitCursor cut(l.window);
  // Six bytes leave five for text. The first two characters need 1 + 3 of them, and the third
  // needs 3 more, so it is dropped whole.
  char small[6];
  cut.read_text(small, sizeof(small));
  EXPECT_STREQ(small, "A\u20AC");

  // Below version 15 text is 8-bit, in the drawing's code page.
  struct Case {
    int code_page;
    const char* bytes;
    const char* want;
  } cases[] = {{0, "\xC4z", "\u00C4z"}, {1252, "\xC4z\x80", "\u00C4z\u20AC"},
               {1251, "\xD1\xEB\xEE\xE9", "\u0421\u043B\u043E\u0439"},
               {1252, "plain", "plain"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    BitWriter narrow;
    narrow.T(k.bytes);
    Loaded l2(narrow, 9);
    // Set after the load and still in effect, since the text is decoded when it is read.
    l2.window.code_page = k.code_page;
    BitCursor c2(l2.window);
    c2.read_text(out, sizeof(out));
    EXPECT_STREQ(out, k.want);
  }
}

// The string is a raw short length, a code page byte and the characters. Unlike read_text, this
// reader does not cut: length 3 with capacity 3 leaves no room for the terminator and returns 0.
TEST(Dwg13Bits, ExtendedDataStringsRefuseLengthsNotBelowTheCapacity) {
  BitWriter w;
  w.RS(3);
  w.RC(0);  // code page
  for (char ch : std::string("abc")) w.RC(ch);
  Loaded l(w);
  BitCursor c(l.window);
  char out[8];
  EXPECT_EQ(c.read_unicode_text(out, sizeof(out)), 1);
  EXPECT_STREQ(out, "abc");
  BitCursor small(l.window);
  EXPECT_EQ(small.read_unicode_text(out, 3), 0);
}

TEST(Dwg13Bits, ReadsPastTheLoadedBitsGiveZeroAndMarkTheCursor) {
  BitWriter w;
  w.RC(0xFF);
  std::vector<uint8_t> bytes = w.bytes();
  BitWindow window;
  window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
  ASSERT_EQ(window.load(0, 1, 0), 1);
  BitCursor c(window);
  // Four valid one bits remain, yet a 32-bit read gives 0 and not a partial value.
  c.skip(4);
  EXPECT_EQ(c.read_raw_long(), 0);
  EXPECT_FALSE(c.ok());
  // A new cursor on the same window starts out ok, because the failure is kept in the cursor.
  BitCursor text(window);
  text.read_text(nullptr, 0);  // BS 11: 256 characters that are not there
  EXPECT_FALSE(text.ok());
}

// A load spreads each byte into eight window bytes of 0 or 1, the highest
// bit first: every byte value, loads of every length about the four-byte
// steps of the wide path, at any window byte.
TEST(Dwg13Bits, LoadsSpreadEveryByteHighestBitFirst) {
  std::vector<uint8_t> bytes(300);
  // 37 is odd, so any 256 neighbouring bytes hold all 256 values.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  BitWindow window;
  window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
  for (int start : {0, 3}) {
    for (int count : {1, 3, 4, 15, 16, 17, 19, 20, 64, 255, 256}) {
      // 44 + 256 = 300, so the longest load ends exactly at the last byte of the buffer.
      const int64_t offset = count == 256 ? 44 : 0;
      ASSERT_EQ(window.load(offset, count, start), 1) << count;
      ASSERT_EQ(window.valid_end(), start + 8 * count);
      for (int i = 0; i < count; ++i)
        for (int k = 0; k < 8; ++k)
          ASSERT_EQ(window.bits()[start + 8 * i + k], (bytes[size_t(offset + i)] >> (7 - k)) & 1)
              << "start " << start << ", count " << count << ", byte " << i << ", bit " << k;
    }
  }
}

TEST(Dwg13Bits, LoadsStopShortOnlyAtTheEndOfTheBytes) {
  std::vector<uint8_t> bytes(1000, 0xFF);
  BitWindow window;
  window.attach({bytes.data(), 1000});
  uint8_t* bits = window.bits();
  // 7 is neither 0 nor 1, so window bytes that a load left alone can be told from those it wrote.
  std::memset(bits, 7, 2000);
  // Only 100 bytes remain behind offset 900, hence 800 window bytes. A short load still returns 1;
  // an offset past the end or a negative count returns 0.
  ASSERT_EQ(window.load(900, 8192, 0), 1);
  EXPECT_EQ(window.valid_end(), 800);
  EXPECT_EQ(bits[799], 1);
  EXPECT_EQ(bits[800], 7);  // past the bytes loaded the window keeps what it held
  EXPECT_EQ(window.load(1000, 10, 0), 1);  // nothing, exactly at the end
  EXPECT_EQ(window.load(1010, 10, 0), 0);
  EXPECT_EQ(window.load(0, -1, 0), 0);
  // Loads bounded by a limit read exactly up to it.
  window.attach({bytes.data(), 1000}, 950);
  // The limit of 950 takes the place of the buffer's end: 50 bytes give 400 window bytes, starting
  // at the limit gives none but succeeds, and starting beyond it fails.
  EXPECT_EQ(window.load_at_bit(900, 500, 0), 1);
  EXPECT_EQ(window.valid_end(), 400);
  EXPECT_EQ(window.load_at_bit(950, 500, 0), 1);
  EXPECT_EQ(window.valid_end(), 0);
  EXPECT_EQ(window.load_at_bit(960, 5, 0), 0);
}

TEST(Dwg13Bits, RefillMovesTheBitsAheadAndLoadsBehindThem) {
  std::vector<uint8_t> bytes(40000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  BitWindow window;
  window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
  RefillContext context{0, static_cast<int64_t>(bytes.size()), 0};
  BitCursor c(window, 0, &context);
  // The first refill loads 8192 bytes, one window byte per bit, and puts the cursor at the start
  // bit passed in.
  ASSERT_EQ(window.refill(c, context, 3), 1);
  EXPECT_EQ(context.valid, 8192 * 8);
  EXPECT_EQ(c.pos, 3);

  // 145 valid window bytes ahead: nothing happens.
  c.pos = context.valid - 145;
  ASSERT_EQ(window.refill(c, context, 0), 1);
  EXPECT_EQ(c.pos, context.valid - 145);
  EXPECT_EQ(context.next_offset, 8192);

  // 144 ahead: they move to the start and 8192 - 18 bytes follow them.
  c.pos = context.valid - 144;
  // Must be taken before the refill, which resets pos; the position in the file is what has to
  // stay the same.
  const int64_t bit_before = c.file_bit();
  ASSERT_EQ(window.refill(c, context, 0), 1);
  EXPECT_EQ(c.pos, 0);
  EXPECT_EQ(c.file_bit(), bit_before);
  EXPECT_EQ(context.next_offset, 8192 + 8174);
  EXPECT_EQ(context.valid, 144 + 8174 * 8);
  // The moved bits continue without a seam into the loaded ones.
  c.skip(144 - 16);
  // The cursor now stands 16 bits before the seam, so the first two bytes read were moved and the
  // third, byte 8192 of the file, was newly loaded.
  const int64_t byte = c.file_bit() / 8;
  EXPECT_EQ(c.read_raw_char(), bytes[static_cast<size_t>(byte)]);
  EXPECT_EQ(c.read_raw_char(), bytes[static_cast<size_t>(byte) + 1]);
  EXPECT_EQ(c.read_raw_char(), bytes[static_cast<size_t>(byte) + 2]);
}

// No load is made by hand: the cursor fills the empty window through its context at the first
// read. The values stay below 32768, so the signed raw short returns them unchanged. Once all
// 40,000 bytes are used, one more read must mark the cursor.
TEST(Dwg13Bits, ACursorWithAContextReadsAcrossWindowEdges) {
  // 20,000 two-byte raw shorts: far more than one load.
  BitWriter w;
  for (int i = 0; i < 20000; ++i) w.RS(i);
  std::vector<uint8_t> bytes = w.bytes();
  BitWindow window;
  window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
  RefillContext context{0, static_cast<int64_t>(bytes.size()), 0};
  BitCursor c(window, 0, &context);
  bool all = true;
  for (int i = 0; i < 20000; ++i) all = all && c.read_raw_short() == i;
  EXPECT_TRUE(all);
  EXPECT_TRUE(c.ok());
  c.read_raw_char();
  EXPECT_FALSE(c.ok());
}

// The long text spans several loads and ends at bit 160,018, which is not on a byte boundary.
// Reading "end" behind it shows that skipping keeps the exact bit position across reloads.
TEST(Dwg13Bits, SkippedTextsCrossReloads) {
  BitWriter w;
  w.T(std::string(20000, 'a'));
  w.T("end");
  std::vector<uint8_t> bytes = w.bytes();
  BitWindow window;
  window.attach({bytes.data(), static_cast<int64_t>(bytes.size())});
  RefillContext context{0, static_cast<int64_t>(bytes.size()), 0};
  BitCursor c(window, 0, &context);
  EXPECT_EQ(c.read_text(nullptr, 0), 18 + 20000 * 8);
  char out[8];
  c.read_text(out, sizeof(out));
  EXPECT_STREQ(out, "end");
  EXPECT_TRUE(c.ok());
}

// Codes 6 and 8 give the base plus or minus one, 10 and 12 add or subtract the value, and 4
// ignores the base. The bases sit near 2^32 so that carries and borrows cross between the two
// 32-bit halves: 0xFFFFFFF8 + 0x10 = 0x100000008.
TEST(Dwg13Bits, HandleArithmeticAndRelativeReferences) {
  struct Case {
    uint8_t code;
    uint64_t value;
    uint64_t base;
    uint64_t result;
  };
  const Case cases[] = {
      {6, 0, 0x1FF, 0x200},
      {8, 0, 0x100000000ULL, 0xFFFFFFFF},
      {10, 0x10, 0xFFFFFFF8, 0x100000008ULL},
      {12, 0x10, 0x100000005ULL, 0xFFFFFFF5},
      {4, 0x33, 0x1000, 0x33},
  };
  for (const Case& k : cases)
    EXPECT_EQ(handle_value(resolve_relative_handle(k.code, make_handle(k.value), make_handle(k.base))),
              k.result)
        << int(k.code);
}
