// The extended file information over an engine that answers as told: what
// is asked only when the page is drawn first, and the row bands of a large
// cell document.
#include "fixture.h"
#include "quor/FileInfo.h"

using namespace quortest;

namespace {

TEST(FileInfoTest, WithoutDrawingFirstOnlyTheFileRecordIsAsked) {
  FakeContext f;
  f.engine().kind = 3;
  f.engine().pageSize = tagPAN_Rect{{0, 0, 0}, {32768, 65536, 0}};
  f.engine().rowHeights = {20000, 20000};
  f.engine().dims.nRows = 2;
  quor::FileInfoEx info;
  f.context().fileGetInfo(false, info);
  EXPECT_EQ(info.info.nType, 3);
  EXPECT_EQ(info.nOverlays, 0);
  EXPECT_EQ(info.nDisplayLists, 1);
  EXPECT_TRUE(info.tiles.empty());
  EXPECT_EQ(info.tightExtents.max.x, 0);
  EXPECT_EQ(info.pageInfo.nPage, 0);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_PAINT), 0);
  EXPECT_EQ(f.engine().Count(PAN_CTLM_GETPAGEINFO), 0);
  EXPECT_EQ(info.pageSizes.size(), 1u);
  EXPECT_FALSE(info.printSettings) << "the engine keeps none";
}

TEST(FileInfoTest, ALargeCellDocumentIsCutIntoBandsOfRows) {
  // 2^15 by 2^16 units: n = 3 bands of at most about 2^15 units of height.
  FakeContext f;
  f.engine().kind = 3;
  f.engine().pageSize = tagPAN_Rect{{0, 0, 0}, {32768, 65536, 0}};
  f.engine().rowHeights = std::vector<LRESULT>(10, 10000);
  f.engine().dims.nRows = 10;
  quor::FileInfoEx info;
  f.context().fileGetInfo(true, info);
  EXPECT_EQ(info.tiles, (std::vector<double>{40000, 40000, 20000}));
  EXPECT_EQ(f.engine().Count(PAN_CTLM_PAINT), 1);

  // A small one gets no bands.
  FakeContext small;
  small.engine().kind = 4;
  small.engine().pageSize = tagPAN_Rect{{0, 0, 0}, {1000, 1000, 0}};
  small.engine().rowHeights = {500, 500};
  small.engine().dims.nRows = 2;
  small.context().fileGetInfo(true, info);
  EXPECT_TRUE(info.tiles.empty());
}

}  // namespace
