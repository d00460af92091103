// Banded printing: bands of about a megapixel, their document ranges and
// their places on the sheet.
#include <PrintBands.h>
#include <gtest/gtest.h>

// Checks how NyxComputePrintBands cuts a sheet rectangle into bands and gives each one its slice
// of the document range. The bool argument chooses the direction: true cuts the range from its top
// down, false from its bottom up. The tests are plain arithmetic on rectangles and need no
// printer.
TEST(PrintBands, ATallSheetIsCutIntoMegapixelBandsWithAShortLastOne) {
  NyxPrintBanding banding;
  tagPAN_Rect range{{0, 0, 0}, {2399, 3999, 0}};
  ASSERT_TRUE(NyxComputePrintBands(RECT{100, 50, 2500, 4050}, range, true, banding));
  EXPECT_EQ(banding.width, 2400);
  // 436 rows of 2400 pixels are 1,046,400, just below 1,048,576; one more row would pass it.
  EXPECT_EQ(banding.bandHeight, 436);
  ASSERT_EQ(banding.bands.size(), 10u);
  const NyxPrintBand& last = banding.bands.back();
  // The sheet is 4000 rows high: nine bands of 436 make 3924, which leaves 76.
  EXPECT_EQ(last.dest.bottom - last.dest.top, 76);
  EXPECT_EQ(last.dest.bottom, 4050);
  for (size_t i = 0; i < banding.bands.size(); ++i) {
    const NyxPrintBand& b = banding.bands[i];
    EXPECT_EQ(b.dest.left, 100);
    EXPECT_EQ(b.dest.right, 2500);
    EXPECT_EQ(b.dest.top, 50 + (LONG)i * 436) << i;
    if (i + 1 < banding.bands.size()) {
      EXPECT_EQ(b.dest.bottom, banding.bands[i + 1].dest.top);
      // Vector documents are cut from the top down, bands touching.
      EXPECT_DOUBLE_EQ(b.range.min.y, banding.bands[i + 1].range.max.y);
    }
    EXPECT_LT(b.range.min.y, b.range.max.y);
  }
  EXPECT_DOUBLE_EQ(banding.bands.front().range.max.y, 3999);
  EXPECT_DOUBLE_EQ(last.range.min.y, banding.range.min.y) << "the last band ends at the page edge";
  // The range spans 3999 units over 4000 rows, so a band covers slightly less than 436 units.
  EXPECT_NEAR(banding.bands[0].range.max.y - banding.bands[0].range.min.y, 436 * 3999.0 / 4000, 1e-6);
}

TEST(PrintBands, TheRangeTakesTheRectanglesAspectOnTheDocumentsSide) {
  // A square range on a sheet twice as high as wide.
  tagPAN_Rect range{{10, 20, 0}, {110, 120, 0}};
  // The aspect is taken from the sides less one: 2000 / 1000 = 2, so the range 100 wide becomes
  // 200 high. That gives 120 - 200 = -80 downward and 20 + 200 = 220 upward.
  RECT sheet{0, 0, 1001, 2001};
  NyxPrintBanding vector, raster;
  ASSERT_TRUE(NyxComputePrintBands(sheet, range, true, vector));
  ASSERT_TRUE(NyxComputePrintBands(sheet, range, false, raster));
  EXPECT_DOUBLE_EQ(vector.range.max.x, 110);
  EXPECT_DOUBLE_EQ(vector.range.max.y, 120) << "vector ranges grow downward from their top";
  EXPECT_DOUBLE_EQ(vector.range.min.y, -80);
  EXPECT_DOUBLE_EQ(raster.range.min.y, 20) << "other ranges grow upward from their bottom";
  EXPECT_DOUBLE_EQ(raster.range.max.y, 220);
  // 1047 rows of 1001 pixels fit in a band, so 2001 rows need two.
  EXPECT_EQ(raster.bands.size(), 2u);
  EXPECT_DOUBLE_EQ(raster.bands[0].range.min.y, 20);
  EXPECT_DOUBLE_EQ(raster.bands[1].range.max.y, 220);
}

TEST(PrintBands, AnEmptySheetOrRangeHasNoBands) {
  NyxPrintBanding banding;
  tagPAN_Rect range{{0, 0, 0}, {10, 10, 0}}, flat{{0, 5, 0}, {10, 5, 0}};
  EXPECT_FALSE(NyxComputePrintBands(RECT{0, 0, 0, 100}, range, true, banding));
  EXPECT_FALSE(NyxComputePrintBands(RECT{0, 0, 100, 0}, range, true, banding));
  // The right edge lies left of the left edge, so the width is negative.
  EXPECT_FALSE(NyxComputePrintBands(RECT{50, 0, 10, 100}, range, true, banding));
  EXPECT_FALSE(NyxComputePrintBands(RECT{0, 0, 100, 100}, flat, true, banding));
  EXPECT_TRUE(banding.bands.empty());
  // Wider than a band bitmap holds: one row per band.
  ASSERT_TRUE(NyxComputePrintBands(RECT{0, 0, 2000000, 3}, range, true, banding));
  // A single row is already over the band's pixel budget, so the height is held at one row.
  EXPECT_EQ(banding.bands.size(), 3u);
}
