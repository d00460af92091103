// The character glyph cache: each glyph once, and deltas that carry only
// what the receiver lacks.
#include <gtest/gtest.h>

#include "textlib/charcache.h"

namespace {

using Glyph = zeph::CPan2DCharCache::Glyph;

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

  zeph::CPan2DCharCache next;
  next.Add(euro);
  const Glyph z{"Arial", -10, 400, false, U'Z'};
  next.Add(z);
  EXPECT_EQ(next.TakeDelta(sent), std::vector<Glyph>{z});
  sent.Clear();
  EXPECT_TRUE(sent.IsEmpty());
  EXPECT_EQ(next.TakeDelta(sent).size(), 2u);  // a cleared receiver gets everything again
}

}  // namespace
