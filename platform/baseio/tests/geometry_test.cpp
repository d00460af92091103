#include "baseio.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

double dot3(const hmatrix& m, int r1, int r2) {
  return m.m[r1][0] * m.m[r2][0] + m.m[r1][1] * m.m[r2][1] + m.m[r1][2] * m.m[r2][2];
}

TEST(ViewMatrix, OrthonormalFrameWithTheNormalAsThirdRow) {
  const double normals[][3] = {{0, 0, 1},   {0, 0, -1},     {1, 0, 0},    {0, -2, 0},
                               {1, 1, 1},   {0.01, 0.01, 1}, {0.02, 0, 1}, {-3, 4, -12}};
  for (const auto& n : normals) {
    for (double twist : {0.0, 0.5, -2.0}) {
      SCOPED_TRACE(testing::Message() << n[0] << "," << n[1] << "," << n[2] << " twist " << twist);
      hmatrix m;
      create_vmatrix(&m, n[0], n[1], n[2], twist);
      double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(m.m[2][c], n[c] / len, 1e-12);
      for (int r = 0; r < 3; ++r) {
        EXPECT_NEAR(dot3(m, r, r), 1.0, 1e-12);
        EXPECT_NEAR(dot3(m, r, (r + 1) % 3), 0.0, 1e-12);
      }
      // Right-handed: x axis cross y axis is the normal.
      EXPECT_NEAR(m.m[0][1] * m.m[1][2] - m.m[0][2] * m.m[1][1], m.m[2][0], 1e-12);
      EXPECT_NEAR(m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0], m.m[2][2], 1e-12);
      EXPECT_EQ(m.m[3][3], 1.0);
      EXPECT_EQ(m.m[0][3], 0.0);
    }
  }
}

TEST(ViewMatrix, ArbitraryAxisRule) {
  struct Case {
    double n[3];
    double xaxis[3];
  };
  // Near the world z axis (|nx|, |ny| < 1/64) the x axis is world y x N,
  // elsewhere world z x N, normalised.
  const double s = 1.0 / std::sqrt(2.0);
  const Case cases[] = {
      {{0, 0, 1}, {1, 0, 0}},
      {{0, 0, -1}, {-1, 0, 0}},
      {{1, 0, 0}, {0, 1, 0}},
      {{0, 1, 0}, {-1, 0, 0}},
      {{1, 1, 0}, {-s, s, 0}},
      {{0.015, 0, 1}, {1, 0, -0.015}},  // below the limit: y rule, then normalised
      {{0.016, 0, 1}, {0, 1, 0}},       // above it: z rule
  };
  for (const Case& c : cases) {
    hmatrix m;
    create_vmatrix(&m, c.n[0], c.n[1], c.n[2], 0.0);
    double len = std::sqrt(c.xaxis[0] * c.xaxis[0] + c.xaxis[1] * c.xaxis[1] + c.xaxis[2] * c.xaxis[2]);
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(m.m[0][k], c.xaxis[k] / len, 1e-12) << c.n[0] << " " << k;
  }
  hmatrix zero;
  create_vmatrix(&zero, 0, 0, 0, 1.0);
  EXPECT_EQ(zero.unit, 1);
  EXPECT_EQ(zero.m[0][0], 1.0);
}

TEST(ViewMatrix, TwistIsRecoveredAgainstTheUntwistedFrame) {
  // The rule the drawing writers use: R = M(twist) * transpose(M(0)),
  // twist = atan2(R[0][1], R[0][0]).
  for (double twist : {0.0, 0.5, -1.2, 3.0}) {
    hmatrix m, m0, r;
    create_vmatrix(&m, 0.3, -0.4, 0.8, twist);
    create_vmatrix(&m0, 0.3, -0.4, 0.8, 0.0);
    transpose_hmatrix(&m0);
    mult_hmatrix(&r, &m, &m0);
    EXPECT_NEAR(std::atan2(r.m[0][1], r.m[0][0]), twist, 1e-12);
  }
}

TEST(ViewMatrix, PointsGoIntoTheFrameAndBackWithTheTranspose) {
  hmatrix m;
  create_vmatrix(&m, 1, 2, 2, 0.7);
  double x = 3, y = -1, z = 5;
  mult_hmatrix_p(&m, &x, &y, &z);
  EXPECT_NEAR(z, (1 * 3 + 2 * -1 + 2 * 5) / 3.0, 1e-12);  // distance along the normal
  transpose_hmatrix(&m);
  mult_hmatrix_p(&m, &x, &y, &z);
  EXPECT_NEAR(x, 3, 1e-12);
  EXPECT_NEAR(y, -1, 1e-12);
  EXPECT_NEAR(z, 5, 1e-12);
}

TEST(Matrices, ProductsTranslationAndRotations) {
  hmatrix t, r, out;
  create_hmatrix(&t, 10, 20, 0, 1, 0, 2, 3, 1);
  double p[3] = {1, 1, 7};
  mult_hmatrix_v(&t, p);
  EXPECT_EQ(p[0], 12);
  EXPECT_EQ(p[1], 23);
  EXPECT_EQ(p[2], 7);

  create_twistmatrix(&r, 0, 0, kPi / 2);
  double q[3] = {1, 0, 0};
  mult_hmatrix_v(&r, q);
  EXPECT_EQ(q[0], 0.0);  // exact at quarter turns
  EXPECT_EQ(q[1], 1.0);

  // Rotation about x first, then z: (0,1,0) -> (0,0,1) -> unchanged by z.
  create_twistmatrix(&r, kPi / 2, 0, kPi / 2);
  double v[3] = {0, 1, 0};
  mult_hmatrix_v(&r, v);
  EXPECT_NEAR(v[0], 0, 1e-15);
  EXPECT_NEAR(v[1], 0, 1e-15);
  EXPECT_NEAR(v[2], 1, 1e-15);

  // Order of the product: translate after rotating, and out may alias.
  create_twistmatrix(&r, 0, 0, kPi / 2);
  out = t;
  mult_hmatrix(&out, &out, &r);
  double w[3] = {1, 0, 0};
  mult_hmatrix_v(&out, w);
  EXPECT_NEAR(w[0], 10, 1e-12);
  EXPECT_NEAR(w[1], 23, 1e-12);

  hmatrix u;
  create_unitmatrix(&u);
  EXPECT_EQ(u.unit, 1);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_EQ(u.m[i][j], i == j ? 1.0 : 0.0);
}

TEST(Geometry, SmallHelpers) {
  const double rot[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
  double p[3] = {2, 3, 4};
  rotate_point(rot, p);
  EXPECT_EQ(p[0], -3);
  EXPECT_EQ(p[1], 2);
  EXPECT_EQ(p[2], 4);

  double x = 5, y = 3;
  rotateoblique(&x, &y, 1, 1, kPi / 4);
  EXPECT_NEAR(x, 7, 1e-12);
  EXPECT_EQ(y, 3);

  EXPECT_EQ(PAN_Cos(kPi / 2), 0.0);
  EXPECT_EQ(PAN_Sin(kPi), 0.0);
  EXPECT_EQ(PAN_Cos(-kPi), -1.0);
  double s, c;
  PAN_SinCos(0.3, &s, &c);
  EXPECT_EQ(s, std::sin(0.3));
  EXPECT_EQ(c, std::cos(0.3));
}

TEST(Geometry, ArcPoints) {
  double centre[3] = {1, 2, 5};
  double pts[3 * 40];
  int n = get_arc_points(pts, centre, 2, 1, 0, kPi / 2, kPi / 18, 40);
  ASSERT_EQ(n, 10);  // 0, 10, ..., 90 degrees
  EXPECT_NEAR(pts[0], 3, 1e-12);
  EXPECT_NEAR(pts[1], 2, 1e-12);
  EXPECT_NEAR(pts[3 * 9], 1, 1e-12);
  EXPECT_NEAR(pts[3 * 9 + 1], 3, 1e-12);
  EXPECT_EQ(pts[3 * 9 + 2], 5);
  // The maximum bounds the count and the end point still comes last.
  n = get_arc_points(pts, centre, 1, 1, 0, 2 * kPi, kPi / 30, 5);
  EXPECT_EQ(n, 5);
  EXPECT_NEAR(pts[3 * 4], 2, 1e-12);
  // Backwards sweeps step backwards.
  n = get_arc_points(pts, centre, 1, 1, kPi, 0, kPi / 2, 40);
  ASSERT_EQ(n, 3);
  EXPECT_NEAR(pts[3 * 1 + 1], 3, 1e-12);
}

}  // namespace
