// Ellipses: the circle through three points and its parameters, points
// along an ellipse and the lengths of its arcs.
#include <brepcore/PanEllipse.h>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Compares circles and an ellipse with values worked out by hand or from a known formula. The
// circle cases feed the end parameter from ThroughPoints back into PointAt and ArcLength, which
// shows that all three agree on where a parameter starts and which way it runs.
constexpr double kPi = 3.141592653589793;

void ExpectNear(const CPanPoint& a, const CPanPoint& b) {
  EXPECT_NEAR(a.x, b.x, 1e-9);
  EXPECT_NEAR(a.y, b.y, 1e-9);
  EXPECT_NEAR(a.z, b.z, 1e-9);
}

}  // namespace

TEST(EllipseTest, TheCircleThroughThreePointsStartsAtTheFirstAndPassesTheSecond) {
  struct Case {
    CPanPoint p1, p2, p3;
    CPanPoint centre, normal;
    double radius, end;
  } cases[] = {
      {{2, 0, 0}, {0, 2, 0}, {-2, 0, 0}, {0, 0, 0}, {0, 0, 1}, 2, kPi},         // half way round
      {{2, 0, 0}, {0, -2, 0}, {-2, 0, 0}, {0, 0, 0}, {0, 0, -1}, 2, kPi},       // the other way
      {{3, 1, 7}, {1, 3, 7}, {1, -1, 7}, {1, 1, 7}, {0, 0, 1}, 2, 1.5 * kPi},   // three quarters, off the origin
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.end);
    CPanEllipse e;
    double end = -1;
    // The second case mirrors p2 of the first, which flips the normal while the end stays at pi.
    ASSERT_TRUE(CPanEllipse::ThroughPoints(c.p1, c.p2, c.p3, e, end));
    ExpectNear(e.GetCenter(), c.centre);
    ExpectNear(e.GetNormal(), c.normal);
    EXPECT_NEAR(e.GetMajorRadius(), c.radius, 1e-9);
    EXPECT_DOUBLE_EQ(e.GetRatio(), 1);
    EXPECT_NEAR(end, c.end, 1e-9);
    ExpectNear(e.PointAt(0), c.p1);
    ExpectNear(e.PointAt(end), c.p3);
    EXPECT_NEAR(e.ArcLength(0, end), c.radius * c.end, 1e-9);
  }
  CPanEllipse line;
  double end = -1;
  // The points lie on one line, so no circle exists and both outputs must keep their values.
  EXPECT_FALSE(CPanEllipse::ThroughPoints({0, 0, 0}, {1, 1, 1}, {2, 2, 2}, line, end));
  EXPECT_EQ(end, -1) << "nothing is written";
  EXPECT_EQ(line.GetMajorRadius(), 0);
  ExpectNear(line.GetNormal(), {0, 0, 1});
}

TEST(EllipseTest, AnEllipsesPointsAndArcLengths) {
  const CPanEllipse e({1, 2, 3}, {3, 0, 0}, {0, 1, 0}, 1.0 / 3);
  ExpectNear(e.PointAt(kPi / 2), {1, 3, 3});
  ExpectNear(e.GetNormal(), {0, 0, 1});
  // The whole ellipse against Ramanujan's close formula.
  const double a = 3, b = 1, h = (a - b) * (a - b) / ((a + b) * (a + b));
  // Here h is 0.25, which gives about 13.365.
  const double perimeter = kPi * (a + b) * (1 + 3 * h / (10 + std::sqrt(4 - 3 * h)));
  EXPECT_NEAR(e.ArcLength(0, 2 * kPi), perimeter, 1e-6);
  // By symmetry half the perimeter, here with a falling parameter.
  EXPECT_NEAR(e.ArcLength(kPi, 0), perimeter / 2, 1e-6) << "either direction";
}
