// The font server's glyph delta: what a receiver lacks, once, and the modes.
#include <gtest/gtest.h>

#include "fontsrv/fontserver.h"
#include "viewcore/panstorage.h"

namespace {

using Glyphs = std::vector<std::pair<std::string, int32_t>>;

Glyphs Read(const CPanMemoryStorage& out) {
  CPanMemoryStorage in(const_cast<uint8_t*>(out.GetBuffer()), out.GetPosition(), 0, 0);
  int count = -1;
  in.Read(count);
  Glyphs g;
  for (int i = 0; i < count; ++i) {
    std::string font;
    int index = 0;
    in.ReadString(font);
    in.Read(index);
    g.emplace_back(font, index);
  }
  EXPECT_EQ(in.GetRemaining(), 0);
  return g;
}

TEST(FontServerTest, TheDeltaCarriesEachGlyphOnceUntilTheStateIsNew) {
  zeph::FontServer fonts;
  zeph::GlyphCacheState state;
  fonts.UseText("pmi", "aba");
  fonts.UseText("other", "a");
  CPanMemoryStorage first(nullptr, -1, 0, 64);
  fonts.SaveDelta(state, 3, first);
  EXPECT_EQ(Read(first), (Glyphs{{"pmi", 'a'}, {"pmi", 'b'}, {"other", 'a'}}));
  EXPECT_TRUE(fonts.GetUsed().empty());

  // "é" is one glyph; a stray continuation byte reads as U+FFFD.
  fonts.UseText("pmi", "b\xC3\xA9\x80");
  CPanMemoryStorage second(nullptr, -1, 0, 64);
  fonts.SaveDelta(state, 3, second);
  EXPECT_EQ(Read(second), (Glyphs{{"pmi", 0xE9}, {"pmi", 0xFFFD}}));

  // Writing without recording leaves them to be sent again.
  zeph::GlyphCacheState fresh;
  for (int round = 0; round < 2; ++round) {
    fonts.UseText("pmi", "a");
    CPanMemoryStorage out(nullptr, -1, 0, 64);
    fonts.SaveDelta(fresh, zeph::kGlyphDeltaWrite, out);
    EXPECT_EQ(Read(out), (Glyphs{{"pmi", 'a'}})) << round;
  }
  EXPECT_EQ(fresh.GetCount(), 0u);
}

}  // namespace
