// The constraint solver: each constraint type moves the part onto its fixed
// geometry, several constraints hold together, aligned and anti-aligned
// directions differ, and constraints that cannot hold together fail.
#include <gtest/gtest.h>

#include <brepcore/ConstraintSystem.h>
#include <brepcore/PanPlane.h>

#include <cmath>
#include <memory>

using core::ConstraintSystem;

namespace {

// Solves small systems whose answer is known and checks the geometry after the move rather than
// the numbers of the transform, since many motions can satisfy one constraint. Geom and Plane
// build the inputs, Moved applies the solved transform to a copy, and ExpectRigid checks that the
// transform neither stretches nor skews. The later cases cover the sign of the directions, several
// constraints at once, failed solves and refused pairs.
IPanGeometryPtr Geom(PanGeomShape s, CPanPoint o, CPanPoint d = {0, 0, 0}, double r = 0) {
  return std::make_shared<CPanGeometry>(s, o, d, r);
}
IPanGeometryPtr Plane(CPanPoint o, CPanPoint n) { return std::make_shared<CPanPlane>(o, n); }

double Dot(const CPanPoint& a, const CPanPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
CPanPoint Sub(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// The moving geometry placed by the solved transform.
IPanGeometryPtr Moved(const IPanGeometryPtr& g, const CPanTransform& t) {
  // Works on a copy, so the geometry held by the case or the constraint keeps its starting
  // position.
  auto copy = std::make_shared<CPanGeometry>(g->GetShape(), g->GetOrigin(), g->GetDirection(), g->GetRadius());
  copy->Transform(t);
  return copy;
}

// The rows of the 3 x 3 part must be of unit length and square to one another, which keeps lengths
// and angles as they were.
void ExpectRigid(const CPanTransform& t) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      double d = 0;
      for (int k = 0; k < 3; ++k) d += t.m[i][k] * t.m[j][k];
      EXPECT_NEAR(d, i == j ? 1 : 0, 1e-9);
    }
}

}  // namespace

TEST(ConstraintSystem, EachTypeBringsTheMovingGeometryOntoTheFixedOne) {
  struct Case {
    const char* what;
    int type;
    IPanGeometryPtr fixed, mobile;
    bool anti;
  } cases[] = {
      // Face to face: the x = 1 face of a unit cube against the x = 3 face.
      {"planes", ConstraintSystem::CONSTRAINT_COINCIDENT, Plane({3, 0, 0}, {-1, 0, 0}), Plane({1, 0.5, 0.5}, {1, 0, 0}),
       true},
      {"point on plane", ConstraintSystem::CONSTRAINT_COINCIDENT, Plane({0, 0, 5}, {0, 0, 1}),
       Geom(PanGeomPoint, {1, 1, 1}), false},
      {"points", ConstraintSystem::CONSTRAINT_COINCIDENT, Geom(PanGeomPoint, {4, 5, 6}), Geom(PanGeomPoint, {1, 1, 1}),
       false},
      {"lines", ConstraintSystem::CONSTRAINT_COINCIDENT, Geom(PanGeomLine, {0, 2, 0}, {0, 0, 1}),
       Geom(PanGeomLine, {1, 0, 0}, {1, 0, 0}), false},
      {"tilted planes", ConstraintSystem::CONSTRAINT_PARALLEL, Plane({0, 0, 0}, {0, 1, 1}), Plane({2, 2, 2}, {0, 0, 1}),
       false},
      {"line across a plane", ConstraintSystem::CONSTRAINT_PERPENDICULAR, Plane({0, 0, 0}, {1, 0, 0}),
       Geom(PanGeomLine, {0, 0, 0}, {0, 0, 1}), false},
      {"shafts", ConstraintSystem::CONSTRAINT_CONCENTRIC, Geom(PanGeomCylinder, {5, 5, 0}, {0, 0, 1}, 1),
       Geom(PanGeomCylinder, {0, 0, 0}, {1, 0, 0}, 1), false},
      {"ball on a point", ConstraintSystem::CONSTRAINT_CONCENTRIC, Geom(PanGeomPoint, {-3, 0, 2}),
       Geom(PanGeomSphere, {0, 0, 0}, {0, 0, 0}, 2), false},
  };
  // Each case gets a system of its own, so one constraint alone decides the motion.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ConstraintSystem system;
    ASSERT_TRUE(system.AddConstraint(c.type, c.fixed, c.mobile, c.anti));
    CPanTransform t;
    // The centre is away from the origin, so a turn also has to produce the right shift in the
    // transform's last row.
    const core::ConstraintSystemStatus status = system.Solve(t, {0.5, 0.5, 0.5});
    ASSERT_EQ(status.bSuccess, 1) << status.dResidual;
    ExpectRigid(t);
    const IPanGeometryPtr m = Moved(c.mobile, t);
    const CPanPoint md = m->GetDirection(), fd = c.fixed->GetDirection();
    // From the fixed origin to the moved one; each check below looks only at the part of it that
    // the constraint fixes.
    const CPanPoint gap = Sub(m->GetOrigin(), c.fixed->GetOrigin());
    switch (c.type) {
      case ConstraintSystem::CONSTRAINT_COINCIDENT:
        if (c.fixed->GetShape() == PanGeomPlane) {
          // Only the distance along the normal has to vanish, because the moving point or face may
          // still slide within the plane.
          EXPECT_NEAR(Dot(gap, fd), 0, 1e-8);
        } else if (c.fixed->GetShape() == PanGeomPoint) {
          EXPECT_NEAR(gap.Norm(), 0, 1e-8);
        } else {
          // A zero cross product puts the moved origin on the fixed line, wherever along it; the
          // next check makes the two lines point the same way.
          EXPECT_NEAR(Cross(gap, fd).Norm(), 0, 1e-8);
          EXPECT_NEAR(Dot(md, fd), 1, 1e-8);
        }
        break;
      case ConstraintSystem::CONSTRAINT_PARALLEL: EXPECT_NEAR(Dot(md, fd), 1, 1e-8); break;
      // Accepts either sense along the normal, as both are perpendicular to the plane.
      case ConstraintSystem::CONSTRAINT_PERPENDICULAR: EXPECT_NEAR(std::fabs(Dot(md, fd)), 1, 1e-8); break;
      case ConstraintSystem::CONSTRAINT_CONCENTRIC:
        if (c.fixed->GetShape() == PanGeomPoint) {
          EXPECT_NEAR(gap.Norm(), 0, 1e-8);
        } else {
          EXPECT_NEAR(Cross(gap, fd).Norm(), 0, 1e-8);
          EXPECT_NEAR(Dot(md, fd), 1, 1e-8);
        }
        break;
    }
  }
}

TEST(ConstraintSystem, FaceToFaceIsAPureTranslationAndTheSignOfTheNormalsCounts) {
  // Anti-aligned: the faces touch, the cube moves 2 along x and does not turn.
  {
    ConstraintSystem system;
    // The normals already oppose each other, so the direction residual is zero from the start and
    // only the distance from x = 1 to x = 3 is left to close.
    ASSERT_TRUE(system.AddConstraint(ConstraintSystem::CONSTRAINT_COINCIDENT, Plane({3, 0, 0}, {-1, 0, 0}),
                                     Plane({1, 0, 0}, {1, 0, 0}), true));
    CPanTransform t;
    ASSERT_EQ(system.Solve(t, {0.5, 0.5, 0.5}).bSuccess, 1);
    EXPECT_NEAR(t.m[3][0], 2, 1e-9);
    EXPECT_NEAR(t.m[3][1], 0, 1e-9);
    EXPECT_NEAR(t.m[3][2], 0, 1e-9);
    // Exact equality is meant: Solve sets entries within 1e-15 of the identity's to the exact
    // value.
    EXPECT_EQ(t.m[0][0], 1);
  }
  // Aligned: the same faces need a half turn, from which no small step leads.
  ConstraintSystem system;
  // Now the difference of the normals starts as (2, 0, 0), and a small turn changes the moving
  // normal only sideways, so the direction gives no slope to follow.
  ASSERT_TRUE(system.AddConstraint(ConstraintSystem::CONSTRAINT_COINCIDENT, Plane({3, 0, 0}, {-1, 0, 0}),
                                   Plane({1, 0, 0}, {1, 0, 0}), false));
  CPanTransform t;
  ASSERT_EQ(system.Solve(t, {0.5, 0.5, 0.5}).bSuccess, 1);
  ExpectRigid(t);
  // The half turn may be about any axis square to x, so only the normal and the x position are
  // checked, not the matrix.
  const IPanGeometryPtr m = Moved(Plane({1, 0, 0}, {1, 0, 0}), t);
  EXPECT_NEAR(m->GetDirection().x, -1, 1e-8);
  EXPECT_NEAR(m->GetOrigin().x, 3, 1e-8);
}

TEST(ConstraintSystem, ConstraintsHoldTogetherOrFail) {
  // A cube set into a corner: three faces against three walls.
  ConstraintSystem corner;
  const int coincident = ConstraintSystem::CONSTRAINT_COINCIDENT;
  // Each wall fixes one coordinate of the corner at the origin and leaves the other two free, so
  // only the three together give (10, 20, 30).
  ASSERT_TRUE(corner.AddConstraint(coincident, Plane({10, 0, 0}, {1, 0, 0}), Plane({0, 0, 0}, {-1, 0, 0}), true));
  ASSERT_TRUE(corner.AddConstraint(coincident, Plane({0, 20, 0}, {0, 1, 0}), Plane({0, 0, 0}, {0, -1, 0}), true));
  ASSERT_TRUE(corner.AddConstraint(coincident, Plane({0, 0, 30}, {0, 0, 1}), Plane({0, 0, 0}, {0, 0, -1}), true));
  CPanTransform t;
  ASSERT_EQ(corner.Solve(t, {0.5, 0.5, 0.5}).bSuccess, 1);
  const CPanPoint origin = t.Apply({0, 0, 0});
  EXPECT_NEAR(origin.x, 10, 1e-8);
  EXPECT_NEAR(origin.y, 20, 1e-8);
  EXPECT_NEAR(origin.z, 30, 1e-8);

  // One face against two parallel walls 1 apart cannot be.
  ConstraintSystem apart;
  // Both constraints move the same face at z = 5. The best compromise is halfway, 0.5 from each
  // wall; at a scale of 5 that is 0.1 for each constraint, a residual of about 0.14, far above the
  // tolerance.
  ASSERT_TRUE(apart.AddConstraint(coincident, Plane({0, 0, 0}, {0, 0, 1}), Plane({0, 0, 5}, {0, 0, 1}), false));
  ASSERT_TRUE(apart.AddConstraint(coincident, Plane({0, 0, 1}, {0, 0, 1}), Plane({0, 0, 5}, {0, 0, 1}), false));
  const core::ConstraintSystemStatus status = apart.Solve(t, {0, 0, 0});
  EXPECT_EQ(status.bSuccess, 0);
  EXPECT_GT(status.dResidual, 0);
  // The transform still held the corner's shift of 30 along z before this solve, so the zero shows
  // that a failure resets it.
  EXPECT_EQ(t.m[3][2], 0) << "no motion on failure";
  ConstraintSystem none;
  // A system without constraints reports no success, although nothing is violated.
  EXPECT_EQ(none.Solve(t, {0, 0, 0}).bSuccess, 0);
}

TEST(ConstraintSystem, OnlyTheSupportedPairsAreTaken) {
  ConstraintSystem system;
  // A plane has no axis or centre to share, so no concentric pair contains one.
  EXPECT_FALSE(system.AddConstraint(ConstraintSystem::CONSTRAINT_CONCENTRIC, Plane({0, 0, 0}, {0, 0, 1}),
                                    Geom(PanGeomCylinder, {0, 0, 0}, {0, 0, 1}, 1), false));
  // A point has no direction, which a parallel constraint has to compare.
  EXPECT_FALSE(system.AddConstraint(ConstraintSystem::CONSTRAINT_PARALLEL, Geom(PanGeomPoint, {0, 0, 0}),
                                    Plane({0, 0, 0}, {0, 0, 1}), false));
  EXPECT_FALSE(system.AddConstraint(99, Plane({0, 0, 0}, {0, 0, 1}), Plane({0, 0, 0}, {0, 0, 1}), false));
  EXPECT_FALSE(system.AddConstraint(ConstraintSystem::CONSTRAINT_COINCIDENT, nullptr, Plane({0, 0, 0}, {0, 0, 1}),
                                    false));
  // None of the refused calls may leave a constraint behind.
  EXPECT_EQ(system.GetCount(), 0u);
  // Pairs are listed once, whichever side moves.
  const auto pairs = ConstraintSystem::GetSupportedGeometry(ConstraintSystem::CONSTRAINT_PARALLEL);
  // Starting j after i matters: a shape paired with itself, such as line with line, is its own
  // mirror image and would otherwise fail against itself.
  for (size_t i = 0; i < pairs.size(); ++i)
    for (size_t j = i + 1; j < pairs.size(); ++j)
      EXPECT_FALSE(pairs[i].first == pairs[j].second && pairs[i].second == pairs[j].first);
  EXPECT_TRUE(ConstraintSystem::GetSupportedGeometry(0).empty());
}
