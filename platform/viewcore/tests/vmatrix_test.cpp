// The view matrix of an eye direction: the eye direction maps onto +z.
#include <gtest/gtest.h>
#include <viewcore/vmatrix.h>

#include <cmath>

// Builds a view matrix for several eye directions and checks that each direction lands on (0, 0,
// 1) and that lengths survive.
TEST(ViewMatrix, TheEyeDirectionBecomesTheScreenNormal) {
  struct {
    double x, y, z;
  } eyes[] = {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}, {1, 1, 1}, {0, 0, -2}};
  for (const auto& e : eyes) {
    hmatrix h{};
    create_vmatrix(e.x, e.y, e.z, h);
    CPanTransform t(h);
    // Directions such as (0, 0, -2) are not of unit length; dividing by n makes z = 1 the right
    // answer for each of them.
    double n = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z);
    CPanPoint p = t.Apply({e.x / n, e.y / n, e.z / n});
    EXPECT_NEAR(p.x, 0, 1e-12) << e.x << " " << e.y << " " << e.z;
    EXPECT_NEAR(p.y, 0, 1e-12);
    EXPECT_NEAR(p.z, 1, 1e-12);
    // A rotation: lengths stay.
    CPanPoint q = t.Apply({3, 4, 0});
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z, 25, 1e-9);
  }
  hmatrix plan{};
  create_vmatrix(0, 0, 1, plan);
  EXPECT_EQ(plan.unit, 1) << "looking down is the plan view";
  hmatrix none{};
  create_vmatrix(0, 0, 0, none);
  EXPECT_EQ(none.unit, 1) << "no direction: the plan view";
}
