// The glyph cache state: a glyph is sent once, per font.
#include <gtest/gtest.h>

#include "fontsrv/glyphstate.h"

namespace {

// Marks overlapping batches on one state, so each result depends on the calls before it. Glyph 9
// counts separately in the two fonts, which with glyph 7 makes the final count 3.
TEST(GlyphStateTest, EachGlyphOfEachFontIsSentOnce) {
  zeph::GlyphCacheState state;
  using Id = zeph::GlyphCacheState::GlyphId;
  EXPECT_EQ(state.MarkSent({{"iso-3098", 7}, {"iso-3098", 9}, {"iso-3098", 7}}),
            (std::vector<Id>{{"iso-3098", 7}, {"iso-3098", 9}}));
  EXPECT_TRUE(state.IsSent("iso-3098", 9));
  EXPECT_FALSE(state.IsSent("gothic", 9));
  EXPECT_EQ(state.MarkSent({{"gothic", 9}, {"iso-3098", 9}}), (std::vector<Id>{{"gothic", 9}}));
  EXPECT_TRUE(state.MarkSent({{"iso-3098", 7}}).empty());
  EXPECT_EQ(state.GetCount(), 3u);
}

}  // namespace
