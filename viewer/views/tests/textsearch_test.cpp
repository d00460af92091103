// The hit of a text search as the views read it: the quadrilaterals of the
// record or of its block, never more than the block holds.
#include <gtest/gtest.h>

#include <TextSearch.h>

#include <cstring>
#include <vector>

namespace {

HGLOBAL Block(const std::vector<tagPAN_Point>& points) {
  HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE, points.size() * sizeof(tagPAN_Point));
  std::memcpy(::GlobalLock(block), points.data(), points.size() * sizeof(tagPAN_Point));
  ::GlobalUnlock(block);
  return block;
}

TEST(TextSearchHits, TheQuadrilateralsReadAreBoundedByTheBlock) {
  std::vector<tagPAN_Point> two(8);
  for (size_t i = 0; i < two.size(); ++i) two[i] = {double(i), double(10 + i), 0};
  const struct {
    int16_t hits;
    bool block;  // a block of two quadrilaterals, else none
    int read;
    double firstX;
  } cases[] = {
      {1, false, 1, -1},  // the record's own corners
      {0, false, 1, -1},
      {2, true, 2, 0},
      {300, true, 2, 0},  // the count claims more than the block holds
      {3, false, 0, 0},   // the block is gone
  };
  for (const auto& c : cases) {
    PAN_CtlSearchInfo r = NewSearchRequest();
    r.nFound = 1;
    r.nHits = c.hits;
    r.Corners[0] = {-1, -1, 0};
    if (c.block) r.hHits = Block(two);
    {
      CSearchHitQuads quads(r);
      ASSERT_EQ(quads.Count(), c.read) << c.hits;
      if (c.read) {
        EXPECT_EQ(quads.Quad(0)[0].x, c.firstX) << c.hits;
      }
      if (c.read == 2) {
        EXPECT_EQ(quads.Quad(1)[3].y, 17) << c.hits;
      }
    }
    FreeSearchHitBlock(r);
    EXPECT_EQ(r.hHits, nullptr);
  }
}

}  // namespace
