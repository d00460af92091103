// The character glyph cache: each glyph once, and deltas that carry only
// what the receiver lacks.
#include <gtest/gtest.h>

#include "textlib/charcache.h"
#include "viewcore/panstorage.h"

namespace {

using Glyph = zeph::CPan2DCharCache::Glyph;

// Checks which glyphs count as distinct and what each kind of delta carries. The first test takes
// deltas, which also update the sent cache, so the order of its steps matters. The second saves a
// delta and reads it back field by field in the order it was written.
TEST(CharCacheTest, DeltasCarryEachGlyphOnce) {
  const Glyph a{"Arial", -10, 400, false, U'A'}, bold{"Arial", -10, 700, false, U'A'},
      italic{"Arial", -10, 400, true, U'A'}, taller{"Arial", -12, 400, false, U'A'}, euro{"Arial", -10, 400, false, U'€'};
  zeph::CPan2DCharCache sent;
  zeph::CPan2DCharCache band;
  EXPECT_TRUE(band.Add(a));
  EXPECT_FALSE(band.Add(a));
  for (const Glyph& g : {bold, italic, taller, euro}) EXPECT_TRUE(band.Add(g));  // each attribute tells glyphs apart
  EXPECT_EQ(band.GetCount(), 5u);

  EXPECT_EQ(band.TakeDelta(sent).size(), 5u);
  EXPECT_EQ(sent.GetCount(), 5u);
  EXPECT_TRUE(band.TakeDelta(sent).empty());  // sent already has them all

  // Of these two glyphs sent has had euro from band's delta, so only z may come back, and taking
  // it adds z to sent as well.
  zeph::CPan2DCharCache next;
  next.Add(euro);
  const Glyph z{"Arial", -10, 400, false, U'Z'};
  next.Add(z);
  EXPECT_EQ(next.TakeDelta(sent), std::vector<Glyph>{z});
  sent.Clear();
  EXPECT_TRUE(sent.IsEmpty());
  EXPECT_EQ(next.TakeDelta(sent).size(), 2u);  // a cleared receiver gets everything again
}

TEST(CharCacheTest, ASavedDeltaHoldsWhatTheReceiverLacksAndLeavesItAlone) {
  const Glyph a{"Sans", 12, 400, false, U'a'}, b{"Sans", 12, 700, true, U'\u00e9'};
  zeph::CPan2DCharCache sent, band;
  sent.Add(a);
  band.Add(a);
  band.Add(b);
  CPanMemoryStorage storage(nullptr, -1, 0, 256);
  const long n = band.SaveDelta(storage, sent);
  // The returned count must cover the whole record, since nothing else has been written to this
  // storage.
  EXPECT_EQ(n, storage.GetBufferSize());
  EXPECT_EQ(sent.GetCount(), 1u) << "the receiver's cache is not changed";
  storage.Seek(0, 0);
  int count = 0, length = 0, height = 0, weight = 0, italic = 0, code = 0;
  storage.Read(count);
  ASSERT_EQ(count, 1);
  // The face's length comes before its characters, so the string can be sized before they are read
  // into it.
  storage.Read(length);
  std::string face(size_t(length), ' ');
  storage.ReadBytes(face.data(), uint16_t(length));
  storage.Read(height);
  storage.Read(weight);
  storage.Read(italic);
  storage.Read(code);
  EXPECT_EQ(face, "Sans");
  EXPECT_EQ(height, 12);
  EXPECT_EQ(weight, 700);
  EXPECT_EQ(italic, 1);
  EXPECT_EQ(code, 0xE9);
  EXPECT_FALSE(storage.HasFailed());

  // A cache compared with itself lacks nothing, which leaves a count of 0 and the 4 bytes of that
  // int.
  CPanMemoryStorage none(nullptr, -1, 0, 256);
  EXPECT_EQ(sent.SaveDelta(none, sent), 4) << "an empty delta is its count alone";
}

}  // namespace
