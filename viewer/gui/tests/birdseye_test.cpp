// The bird's-eye window's client size over the page's aspect and rotation.
#include <BirdsEye.h>
#include <gtest/gtest.h>

namespace {

TEST(BirdsEyeSize, FollowsThePageAndKeepsEachSideUsable) {
  struct Case {
    double w, h;
    int rotation;
    int cx, cy;
  } cases[] = {
      {400, 200, 0, 256, 128},    // landscape
      {400, 200, 90, 128, 256},   // turned a quarter: the sides swap
      {400, 200, 270, 128, 256},
      {400, 200, 180, 256, 128},
      {200, 400, 0, 128, 256},    // portrait
      {300, 300, 0, 256, 256},
      {400, 0, 0, 256, 30},       // a page without height
      {0, 400, 0, 30, 256},
      {0, 0, 0, 256, 256},
      {4000, 10, 0, 256, 30},     // a strip stays 30 high
      {-400, 200, 0, 256, 128},   // extents given right to left
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << " x " << c.h << " at " << c.rotation);
    CSize size = CBird::ClientSizeFor(c.w, c.h, c.rotation);
    EXPECT_EQ(size.cx, c.cx);
    EXPECT_EQ(size.cy, c.cy);
  }
}

}  // namespace
