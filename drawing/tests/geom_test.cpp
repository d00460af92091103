// Curve and coordinate-system helpers.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/geom.h"

using dwgacc::geom_distance;
using dwgacc::geom_ocs_angle;
using dwgacc::geom_twisted_ocs_axes;
using dwgacc::spline_fit_points;

namespace {

constexpr double kPi = 3.14159265358979323846;

void expect_near(const CE_Point& a, const CE_Point& b, double tolerance = 1e-9) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// The clamped cubic B-spline of the control points over the chord
// parameters (knots u0 x4, u1 .. u(n-2), u(n-1) x4) at t, by de Boor.
CE_Point evaluate(const std::vector<CE_Point>& control, const std::vector<double>& u, double t) {
  const int n = static_cast<int>(u.size());
  std::vector<double> knots(4, u.front());
  for (int i = 1; i < n - 1; ++i) knots.push_back(u[i]);
  for (int i = 0; i < 4; ++i) knots.push_back(u.back());
  int span = 3;
  while (span + 1 < static_cast<int>(control.size()) && t >= knots[span + 1]) ++span;
  std::vector<CE_Point> d(control.begin() + span - 3, control.begin() + span + 1);
  for (int r = 1; r <= 3; ++r) {
    for (int j = 3; j >= r; --j) {
      const int i = span - 3 + j;
      const double den = knots[i + 4 - r] - knots[i];
      const double a = den > 0 ? (t - knots[i]) / den : 0;
      d[j] = {(1 - a) * d[j - 1].x + a * d[j].x, (1 - a) * d[j - 1].y + a * d[j].y,
              (1 - a) * d[j - 1].z + a * d[j].z};
    }
  }
  return d[3];
}

struct Fit {
  int ok;
  int count;
  std::vector<double> u;
  std::vector<CE_Point> control;
};

Fit fit(const std::vector<CE_Point>& points, CE_Point start = {0, 0, 0}, CE_Point end = {0, 0, 0}) {
  Fit f;
  f.count = static_cast<int>(points.size());
  f.u.assign(points.size(), -1);
  f.control.assign(points.size() + 2, CE_Point{-9, -9, -9});
  f.ok = spline_fit_points(f.u.data(), points.data(), &f.count, start, end, f.control.data());
  f.u.resize(static_cast<size_t>(f.count));
  f.control.resize(static_cast<size_t>(f.count) + 2);
  return f;
}

}  // namespace

TEST(SplineFit, TwoPointsGiveControlPointsOnTheChord) {
  const Fit f = fit({{1, 1, 0}, {4, 5, 0}});
  ASSERT_EQ(f.ok, 1);
  ASSERT_EQ(f.count, 2);
  expect_near(f.control[0], {1, 1, 0});
  expect_near(f.control[1], {2, 7.0 / 3, 0});
  expect_near(f.control[2], {3, 11.0 / 3, 0});
  expect_near(f.control[3], {4, 5, 0});
  EXPECT_DOUBLE_EQ(f.u[1], 5.0);
}

TEST(SplineFit, TangentsSetTheInnerControlPoints) {
  // Chord length 5; tangents are taken as directions whatever their length.
  const Fit f = fit({{0, 0, 0}, {3, 4, 0}}, {0, 5, 0}, {2, 0, 0});
  ASSERT_EQ(f.ok, 1);
  expect_near(f.control[1], {0, 5.0 / 3, 0});
  expect_near(f.control[2], {3 - 5.0 / 3, 4, 0});
  const Fit unit = fit({{0, 0, 0}, {3, 4, 0}}, {0, 1, 0}, {1, 0, 0});
  for (int i = 0; i < 4; ++i) expect_near(f.control[i], unit.control[i]);
}

TEST(SplineFit, RepeatedPointsCountOnce) {
  const Fit f = fit({{0, 0, 0}, {0, 0, 0}, {1, 2, 0}, {3, 1, 1}, {0, 0, 0}});
  ASSERT_EQ(f.ok, 1);
  EXPECT_EQ(f.count, 4);
  EXPECT_EQ(f.control.size(), 6u);
  expect_near(f.control[5], {0, 0, 0});
  EXPECT_EQ(fit({{2, 2, 2}, {2, 2, 2}}).ok, 0);
}

TEST(SplineFit, CurvePassesThroughEveryFitPoint) {
  const std::vector<CE_Point> points = {{0, 0, 0}, {1, 2, 0.5}, {3, 3, 1}, {4, 1, 0}, {6, 2, -1}};
  struct Case {
    CE_Point start, end;
  };
  const Case cases[] = {{{0, 0, 0}, {0, 0, 0}}, {{1, 1, 0}, {0, -1, 0}}, {{0, 0, 0}, {1, 0, 0}}};
  for (const Case& c : cases) {
    const Fit f = fit(points, c.start, c.end);
    ASSERT_EQ(f.ok, 1);
    ASSERT_EQ(f.count, 5);
    for (size_t i = 0; i < points.size(); ++i) expect_near(evaluate(f.control, f.u, f.u[i]), points[i], 1e-9);
    if (c.start.x != 0 || c.start.y != 0) {
      // The curve leaves the first point along the start tangent at unit speed.
      const double speed = 3 / (f.u[1] - f.u[0]);
      const CE_Point derivative = {speed * (f.control[1].x - f.control[0].x),
                                   speed * (f.control[1].y - f.control[0].y), 0};
      expect_near(derivative, {1 / std::sqrt(2.0), 1 / std::sqrt(2.0), 0});
    }
  }
}

TEST(OcsGeometry, AngleOfADirection) {
  struct Case {
    CE_Point direction, extrusion;
    double angle;
  };
  const Case cases[] = {
      {{1, 1, 0}, {0, 0, 1}, kPi / 4},  {{1, 0.00005, 0}, {0, 0, 1}, 0},
      {{0, -2, 0}, {0, 0, 1}, -kPi / 2}, {{-1, 0, 0}, {0, 0, 1}, kPi},
      {{-1, 0, 0}, {0, 0, -1}, 0},      {{0, 0, 0}, {0, 0, 1}, 0},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(geom_ocs_angle(c.direction, c.extrusion), c.angle, 1e-12);
}

TEST(OcsGeometry, TwistedAxisAndDistance) {
  struct Case {
    double angle;
    CE_Point extrusion, axis;
  };
  const Case cases[] = {{0, {0, 0, 1}, {1, 0, 0}},
                        {kPi / 2, {0, 0, 1}, {0, 1, 0}},
                        {0, {0, 0, -1}, {-1, 0, 0}}};
  for (const Case& c : cases) {
    CE_Point axis;
    geom_twisted_ocs_axes(c.angle, c.extrusion, &axis.x, &axis.y, &axis.z);
    expect_near(axis, c.axis, 1e-12);
  }
  EXPECT_DOUBLE_EQ(geom_distance({1, 2, 3}, {4, 6, 3}), 5.0);
  EXPECT_EQ(geom_distance({1, 2, 3}, {1, 2, 3}), 0.0);
}
