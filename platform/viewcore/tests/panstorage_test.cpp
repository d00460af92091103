// The storage's byte encoding as an outside reader (the tests' Python reader)
// decodes it: every writer and every kind of typed value, and blocks that
// end early or carry an unknown kind refused with a clear failure.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>
#include <vector>

#include <viewcore/attribtypes.h>
#include <viewcore/pangeom.h>
#include <viewcore/panstorage.h>
#include <viewcore/panany.h>

#include "panstorage_reader.h"

using nlohmann::json;

namespace {

// Sends the storage's bytes through a file: Save dumps the buffer, panstorage::Decode runs the
// reader on it, and the JSON that comes back is compared with literal expectations. The status has
// to be 0 before the JSON is looked at, because Decode parses the output only then. The refusal
// test also feeds hand-built bytes and looks at the exit status alone. The last test needs no
// reader and follows the buffer's address to count how often it moves.
std::string Save(const CPanMemoryStorage& s, const std::string& name) {
  return panstorage::WriteBlock(name, s.GetBuffer(), size_t(s.GetBufferSize()));
}

}  // namespace

TEST(PanStorageEncoding, EveryWriterDecodesToWhatWasWritten) {
  CPanMemoryStorage s(nullptr, -1, 0, 256);
  s.Write(static_cast<unsigned short>(0xA55A));
  s.WriteByte(200);
  s.WriteInt(-2);
  s.WriteLong(-70000);
  // 0x1234567890 loses its leading 0x12 and leaves 0x34567890, which is the 878082192 expected
  // below.
  s.Write(long(0x1234567890));  // a long keeps its low 32 bits
  s.Write(0.1);
  // The literal is split before the e because a hex escape takes every hex digit that follows, and
  // e is one.
  s.Write(std::string("Gr\xC3\xBC\xC3\x9F" "e"));
  s.Write(std::string());
  s.Write(CPanPoint(1.5, -2, 1e300));
  // The format has one letter for each write above, in the same order; a write added or moved
  // needs its letter changed too.
  const auto decoded = panstorage::Decode("fields", {"mbilldssp", Save(s, "fields.bin")});
  ASSERT_EQ(decoded.status, 0);
  EXPECT_EQ(decoded.json, json::parse(R"([42330, 200, -2, -70000, 878082192, 0.1, "Grüße", "", [1.5, -2.0, 1e300]])"))
      << decoded.json.dump();
}

TEST(PanStorageEncoding, TypedValuesKeepTheirKindAndValue) {
  // This text is expected to come back as kind 0 with null, just like an empty any or a pair,
  // while short texts keep kind 1.
  const std::string longText(40000, 'x');
  // Each value stands beside the JSON pair of kind and value it must decode to. Several C++ types
  // share a kind: int and short give 3, float and double give 7. Elements of a vector of long keep
  // 32 bits, so 1L << 33 comes back as 0, whereas a single long of -(1L << 40) survives whole.
  const std::pair<boost::any, const char*> cases[] = {
      {boost::any(std::string("R1")), R"([1, "R1"])"},
      {boost::any(static_cast<const char*>("pin")), R"([1, "pin"])"},
      {boost::any(true), "[2, true]"},
      {boost::any(-5), "[3, -5]"},
      {boost::any(short(-3)), "[3, -3]"},
      {boost::any(long(-(1L << 40))), "[4, -1099511627776]"},
      {boost::any(uint32_t(0xFFFFFFFF)), "[5, 4294967295]"},
      {boost::any(static_cast<unsigned char>(7)), "[5, 7]"},
      {boost::any(ULONG_MAX), "[6, 18446744073709551615]"},
      {boost::any(2.5), "[7, 2.5]"},
      {boost::any(0.5f), "[7, 0.5]"},
      {boost::any(zeph::Color(255, 128, 0)), "[8, [255, 128, 0]]"},
      {boost::any(CPanPoint(1, 2, 3)), "[9, [1.0, 2.0, 3.0]]"},
      {boost::any(std::vector<std::string>{"TOP", "", "BOTTOM"}), R"([10, ["TOP", "", "BOTTOM"]])"},
      {boost::any(std::vector<std::string>{}), "[10, []]"},
      {boost::any(std::vector<long>{3, -1, 1L << 33}), "[11, [3, -1, 0]]"},
      {boost::any(std::vector<int>{}), "[11, []]"},
      {boost::any(CPanAttribList{{"PCBPAGE", 2L}, {"NAMES", CPanAttribList{{"1", std::string("Board")}}}, {"X", std::make_pair(1, 2)}}),
       R"([12, [["PCBPAGE", [4, 2]], ["NAMES", [12, [["1", [1, "Board"]]]]], ["X", [0, null]]]])"},
      {boost::any(), "[0, null]"},
      {boost::any(std::make_pair(1, 2)), "[0, null]"},
      {boost::any(longText), "[0, null]"},
  };
  // The values go one after another into a single storage, so a wrong length in one of them also
  // upsets the decoding of those behind it.
  CPanMemoryStorage s(nullptr, -1, 0, 256);
  json expected = json::array();
  for (const auto& [value, form] : cases) {
    const long before = s.GetBufferSize();
    const int n = PanAny::Save(value, s);
    EXPECT_EQ(n, s.GetBufferSize() - before) << form << ": the bytes written are counted";
    expected.push_back(json::parse(form));
  }
  const auto decoded = panstorage::Decode("values", {Save(s, "values.bin")});
  ASSERT_EQ(decoded.status, 0);
  // The sizes must agree before the loop, since indexing a const JSON array past its end is
  // undefined.
  ASSERT_EQ(decoded.json.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(decoded.json[i], expected[i]) << cases[i].second;
}

TEST(PanStorageEncoding, TheReaderRefusesBlocksThatAreCutOrUnknown) {
  CPanMemoryStorage whole(nullptr, -1, 0, 64);
  PanAny::Save(boost::any(std::string("abcdef")), whole);
  // This points into the storage's own buffer, so whole has to stay alive and unwritten until the
  // first case has copied its bytes.
  const uint8_t* b = whole.GetBuffer();
  const uint8_t unknownKind[] = {99, 0, 0, 0, 0};
  const uint8_t unclosedText[] = {1, 2, 0, 'a', 'b'};
  // The second byte differs from the 0x5A, 0xA5 that opens the cut rectangle below, so this block
  // fails on the mark and not on its length.
  const uint8_t badMark[] = {0x5A, 0xA6};
  struct Case {
    const char* what;
    std::string kind;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"a text cut short", "values", std::vector<uint8_t>(b, b + whole.GetBufferSize() - 1)},
      {"an unknown kind", "values", std::vector<uint8_t>(std::begin(unknownKind), std::end(unknownKind))},
      {"a text without its zero", "values", std::vector<uint8_t>(std::begin(unclosedText), std::end(unclosedText))},
      {"a wrong mark", "extents", std::vector<uint8_t>(std::begin(badMark), std::end(badMark))},
      {"a rectangle cut short", "extents", {0x5A, 0xA5, 1, 2, 3}},
  };
  for (const Case& c : cases) {
    // The same file is used for each case; opening it for output empties it first, so a shorter
    // block keeps no tail of the one before.
    const std::string file = panstorage::WriteBlock("bad.bin", c.bytes.data(), c.bytes.size());
    // Exactly 2 is wanted: an uncaught Python exception ends with 1 and Decode gives -1 when the
    // reader could not be run to a normal exit, and neither counts as a refusal.
    EXPECT_EQ(panstorage::Decode(c.kind, {file}).status, 2) << c.what;
  }
}

TEST(PanMemoryStorage, ALargeResultIsMovedAFewTimesOnly) {
  // 32 MiB written in blocks of 60 000 bytes into a storage that asks to
  // grow by 128 KiB: growing by that much each time would move the bytes
  // written so far about 250 times.
  CPanMemoryStorage s(nullptr, -1, 0, 0x20000);
  const std::vector<uint8_t> block(60000, 0x5A);
  // Starting from null makes the first allocation count as a move as well.
  const uint8_t* at = nullptr;
  int moves = 0;
  long written = 0;
  while (written < (32L << 20)) {
    // The count is passed as 16 bits, so a block may not exceed 65535 bytes; 60000 fits.
    ASSERT_EQ(s.WriteBytes(block.data(), uint16_t(block.size())), int(block.size()));
    written += long(block.size());
    if (s.GetBuffer() != at) ++moves, at = s.GetBuffer();
  }
  EXPECT_EQ(s.GetBufferSize(), written);
  EXPECT_EQ(s.GetBuffer()[written - 1], 0x5A);
  // The loop ends after 560 blocks, 33,600,000 bytes. Doubling from 128 KiB gets past that in nine
  // steps, so 12 leaves some room but still rules out growth by a fixed amount.
  EXPECT_LE(moves, 12);
}
