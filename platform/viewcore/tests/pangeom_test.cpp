// Points, ranges and transforms of the engine library.
#include <gtest/gtest.h>

#include "viewcore/pancamera.h"
#include "viewcore/pangeom.h"
#include <cmath>
#include <cstring>

// Feeds small hand-worked points through ranges, transforms and camera frames and compares the
// images. Coordinates that pass through sines, cosines or inverses are mostly compared within
// 1e-12. Transforms are built by chaining Then, used through Apply and undone by Inverse, which
// reports failure by its result and hands the answer back through its argument. The camera test
// goes both ways: a camera gives a frame, and a camera made from that frame must give the same
// eye, target and unit up direction.
TEST(PanRange, EmptyUntilAPointIsAddedAndUnionSkipsEmptyRanges) {
  CPanRange r;
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.Width(), 0);
  // The range is still empty on both sides here, so the union must not turn placeholder corners
  // into a real extent.
  r.Union(CPanRange());
  EXPECT_TRUE(r.IsEmpty());
  r.Add({2, 3, 0});
  // The y corners come in falling order, 5 then 4, and still count as an extent from 4 to 5.
  // Joined with the point (2, 3, 0) this gives y from 3 to 5 and x from -1 to 2.
  r.Union(CPanRange({-1, 5, 0}, {0, 4, 1}));
  EXPECT_EQ(r.low, CPanPoint(-1, 3, 0));
  EXPECT_EQ(r.high, CPanPoint(2, 5, 1));
  EXPECT_EQ(r.Center(), CPanPoint(0.5, 4, 0.5));
}

TEST(PanTransform, ComposedTransformsApplyInOrderAndInvert) {
  // The middle cases fix the order of Then. Moving (1, 1) by (1, 2) gives (2, 3), and scaling that
  // gives (4, 9); scaling first gives (2, 3) and moving that gives (3, 5).
  struct Case {
    CPanTransform t;
    CPanPoint in, out;
  } cases[] = {
      {CPanTransform::RotationZ(90), {1, 0, 0}, {0, 1, 0}},
      {CPanTransform::RotationZ(-90), {1, 0, 0}, {0, -1, 0}},
      {CPanTransform::Translation(1, 2).Then(CPanTransform::Scaling(2, 3)), {1, 1, 0}, {4, 9, 0}},
      {CPanTransform::Scaling(2, 3).Then(CPanTransform::Translation(1, 2)), {1, 1, 0}, {3, 5, 0}},
      {CPanTransform::RotationZ(180).Then(CPanTransform::Translation(10, 0)), {1, 2, 5}, {9, -2, 5}},
  };
  for (const auto& c : cases) {
    CPanPoint p = c.t.Apply(c.in);
    EXPECT_NEAR(p.x, c.out.x, 1e-12);
    EXPECT_NEAR(p.y, c.out.y, 1e-12);
    EXPECT_NEAR(p.z, c.out.z, 1e-12);
    CPanTransform inv;
    ASSERT_TRUE(c.t.Inverse(inv));
    CPanPoint back = inv.Apply(p);
    EXPECT_NEAR(back.x, c.in.x, 1e-12);
    EXPECT_NEAR(back.y, c.in.y, 1e-12);
  }
  CPanTransform inv;
  // A zero scale flattens x, so different points share one image and no inverse can exist.
  EXPECT_FALSE(CPanTransform::Scaling(0, 1).Inverse(inv));
}

TEST(PanTransform, RoundTripsThroughTheEngineMatrix) {
  // A turn that is no multiple of 90 degrees together with three different offsets makes swapped
  // rows and columns show in the result.
  CPanTransform t = CPanTransform::RotationZ(30).Then(CPanTransform::Translation(4, 5, 6));
  hmatrix h;
  t.ToHMatrix(h);
  CPanTransform u(h);
  CPanPoint a = t.Apply({1, 2, 3}), b = u.Apply({1, 2, 3});
  EXPECT_EQ(a, b);
}

TEST(PanRange, TransformTakesTheRangeOfTheTurnedCorners) {
  CPanRange r({0, 0, 0}, {4, 2, 0});
  // The corners turn to x from -2 to 0 and y from 0 to 4; the shift by 10 then gives x from 8 to
  // 10.
  r.Transform(CPanTransform::RotationZ(90).Then(CPanTransform::Translation(10, 0)));
  EXPECT_NEAR(r.low.x, 8, 1e-12);
  EXPECT_NEAR(r.high.x, 10, 1e-12);
  EXPECT_NEAR(r.low.y, 0, 1e-12);
  EXPECT_NEAR(r.high.y, 4, 1e-12);
  CPanRange empty;
  empty.Transform(CPanTransform::Translation(1, 1));
  EXPECT_TRUE(empty.IsEmpty());
}

TEST(PanTransform, SlerpGoesPartOfTheWayAndEndsOnTheTransformItself) {
  const CPanTransform t = CPanTransform::RotationZ(90).Then(CPanTransform::Translation(4, 0, 2));
  const CPanTransform half = t.Slerp(0.5);
  // Halfway is a turn of 45 degrees and a shift of (2, 0, 1), so (1, 0, 0) lands on (√0.5 + 2,
  // √0.5, 1).
  const CPanPoint p = half.Apply({1, 0, 0});
  EXPECT_NEAR(p.x, std::sqrt(0.5) + 2, 1e-12);
  EXPECT_NEAR(p.y, std::sqrt(0.5), 1e-12);
  EXPECT_NEAR(p.z, 1, 1e-12);
  const CPanTransform none = t.Slerp(0);
  EXPECT_NEAR(none.Apply({1, 2, 3}).y, 2, 1e-12);
  const CPanTransform end = t.Slerp(1);
  // The end is compared byte by byte, so even a rounding error in the last bit of the matrix
  // fails.
  EXPECT_EQ(std::memcmp(end.m, t.m, sizeof t.m), 0);
}

TEST(PanCamera, ItsFramePlacesTheEyeAndGivesTargetAndUpBack) {
  // Eye 5 above (1, 2, 0), looking down with +x as up: the frame's origin is
  // the eye, camera z points back up the sight line 5 long.
  CPanCamera camera({1, 2, 5}, {1, 2, 0}, {2, 0, 0});
  CPanTransform frame;
  ASSERT_TRUE(camera.GetTransform(frame));
  EXPECT_EQ(frame.Apply({0, 0, 0}), CPanPoint(1, 2, 5));
  EXPECT_EQ(frame.Apply({0, 0, -1}), CPanPoint(1, 2, 0)) << "the target one z unit ahead";
  EXPECT_EQ(frame.Apply({0, 1, 0}), CPanPoint(2, 2, 5)) << "unit up";
  EXPECT_EQ(frame.Apply({1, 0, 0}), CPanPoint(1, 1, 5)) << "x = y cross z";

  CPanCamera back(frame);
  EXPECT_EQ(back.GetPosition(), CPanPoint(1, 2, 5));
  EXPECT_EQ(back.GetTarget(), CPanPoint(1, 2, 0));
  // The up direction went in with length 2 and comes back with length 1; the frame keeps its
  // direction only.
  EXPECT_EQ(back.GetUpDirection(), CPanPoint(1, 0, 0));

  // An up direction leaning into the sight line is made square to it.
  ASSERT_TRUE(CPanCamera({0, 0, 0}, {0, 4, 0}, {0, 1, 1}).GetTransform(frame));
  EXPECT_EQ(CPanCamera(frame).GetUpDirection(), CPanPoint(0, 0, 1));

  // No frame with the eye on the target or up along the sight.
  EXPECT_FALSE(CPanCamera({1, 1, 1}, {1, 1, 1}, {0, 1, 0}).GetTransform(frame));
  // The frame held the previous camera until the failed call, which must leave the identity in it.
  EXPECT_EQ(frame.Apply({3, 4, 5}), CPanPoint(3, 4, 5));
  EXPECT_FALSE(CPanCamera({0, 0, 0}, {0, 3, 0}, {0, -2, 0}).GetTransform(frame));
  // A frame without a y axis still gives an up direction.
  EXPECT_EQ(CPanCamera(CPanTransform::Scaling(1, 0, 1)).GetUpDirection(), CPanPoint(0, 1, 0));
}
