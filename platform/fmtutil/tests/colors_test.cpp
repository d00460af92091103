// The standard colour-number table.
#include <gtest/gtest.h>

#include <baseio.h>
#include <fmtutil.h>

TEST(CreateDefaultColors, GivesTheColourEveryNumberStandsFor) {
  unsigned char r[256], g[256], b[256];
  CreateDefaultColors(r, g, b);
  EXPECT_EQ(RGB(r[0], g[0], b[0]), RGB(0, 0, 0));
  EXPECT_EQ(RGB(r[1], g[1], b[1]), RGB(255, 0, 0));
  EXPECT_EQ(RGB(r[7], g[7], b[7]), RGB(255, 255, 255));
  // The same table as the drawing readers use.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(RGB(r[i], g[i], b[i]), GetAcadRGBColor(i)) << i;
  CreateDefaultColors(nullptr, g, b);  // nothing to fill: no crash
}
