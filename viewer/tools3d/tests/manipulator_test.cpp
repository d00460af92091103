// Manipulators: the handle hit test on boxes of any size, and a drag on an
// arrow that moves the nodes along that box axis only.
#include "model3d_fixture.h"

#include <ctlbase/panmodel.h>

#include "Manipulator3D.h"
#include "UserCoordSys.h"

#include <cmath>

namespace {

CManipBox Cube(double edge) {
  CManipBox b;
  b.cleared = false;
  b.extent[0] = b.extent[1] = b.extent[2] = edge;
  return b;
}

tagPAN_Point Cross(const tagPAN_Point& a, const tagPAN_Point& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

}  // namespace

TEST(ManipulatorHandles, TheNearestHandleWins) {
  // A 10-unit cube about the origin: s = 0.15, arrows 1.5 beyond the faces,
  // rotation spheres 0.45 beyond them.
  const tagPAN_Point down{0, 0, -1};
  const struct {
    double edge;
    tagPAN_Point origin, direction;
    int code;
    const char* what;
  } cases[] = {
      {10, {1, 2, 100}, down, 16, "the top face"},
      {10, {0, 0, 100}, down, 13, "the arrow of axis 2 above the top face"},
      {10, {100, 1, 1}, {-1, 0, 0}, 14, "a side face"},
      {10, {4.98, 4.98, 100}, down, 28, "the corner cube in front of the top face"},
      {10, {-4.98, -4.98, 100}, down, 25, "corner 4, above corner 0"},
      {10, {-4.98, -4.98, -100}, {0, 0, 1}, 21, "corner 0 from below"},
      {10, {6.5, 0, 100}, down, 11, "the arrow of axis 0"},
      {10, {0, -6.5, 100}, down, 12, "the arrow of axis 1, -side"},
      {10, {5.45, 0, 100}, down, 31, "the sphere on the +axis 0 face"},
      {10, {100, 100, 100}, down, 0, "nothing"},
      {10, {0, 0, -100}, down, 0, "a box behind the ray"},
      // On a box smaller than a unit the top face is still the top face.
      {0.6, {0.1, 0, 100}, down, 16, "the top of a small box"},
      {0.6, {100, 0.1, 0.05}, {-1, 0, 0}, 14, "the side of a small box"},
  };
  for (const auto& c : cases) {
    double best = 3.4028234663852886e38;
    EXPECT_EQ(HitManipulatorHandle(Cube(c.edge), c.origin, c.direction, best), c.code) << c.what;
  }
  // A nearer hit found before keeps the handles behind it.
  double best = 50;
  EXPECT_EQ(HitManipulatorHandle(Cube(10), {1, 2, 100}, down, best), 0);
  EXPECT_EQ(best, 50);
}

TEST_F(Model3DTest, AnArrowDragMovesTheNodesAlongItsBoxAxisOnly) {
  CManipulatorMngr manager(&view);
  uint32_t plate = Node("Plate");
  std::vector<PanNodeRef> nodes{{int32_t(plate), 0}};
  manager.AddManipulator(nodes);
  ASSERT_EQ(manager.GetNumbers().size(), 1u);
  const CManipBox box = manager.GetCurrent()->GetBox();
  ASSERT_FALSE(box.cleared);
  EXPECT_NEAR(box.extent[0] * box.extent[1] * box.extent[2], 40.0 * 30 * 4, 1e-6) << "fits the plate";

  CSnapManipulator snap(&control, &manager, nodes);
  // Aim at the arrow beyond the +axis 0 face, across axis 2.
  double s = box.HandleSize();
  tagPAN_Point arrow = box.Expanded(10 * s, true).FaceCenter(0);
  tagPAN_Point d{-box.axis[2].x, -box.axis[2].y, -box.axis[2].z};
  tagPAN_Point o{arrow.x - 100 * d.x, arrow.y - 100 * d.y, arrow.z - 100 * d.z};
  ASSERT_EQ(snap.FindHandle(o, d), 11);
  EXPECT_FALSE(snap.PassesClick());

  POINT from = ClientOf(arrow.x, arrow.y, arrow.z);
  snap.Accept(from.x, from.y, 0);
  EXPECT_EQ(control.GetLMBAction(), 0) << "the engine leaves the mouse to the drag";
  snap.HitTest(from.x + 30, from.y + 20, MK_LBUTTON);
  snap.HitTest(from.x + 45, from.y + 5, MK_LBUTTON);

  hmatrix h{};
  control.GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(plate, nullptr));
  CPanTransform user(h);
  tagPAN_Point moved{user.m[3][0], user.m[3][1], user.m[3][2]};
  tagPAN_Point across = Cross(moved, box.axis[0]);
  double length = std::sqrt(moved.x * moved.x + moved.y * moved.y + moved.z * moved.z);
  EXPECT_GT(length, 1) << "the plate moved";
  EXPECT_NEAR(std::sqrt(across.x * across.x + across.y * across.y + across.z * across.z), 0, 1e-9 * length)
      << "only along axis 0";
  // The box follows the plate.
  const CManipBox after = manager.GetCurrent()->GetBox();
  EXPECT_NEAR(after.center.x - box.center.x, moved.x, 1e-9);
  EXPECT_NEAR(after.center.y - box.center.y, moved.y, 1e-9);

  // Moving without the button ends the drag and gives the engine its mouse.
  snap.HitTest(from.x, from.y, 0);
  EXPECT_EQ(control.GetLMBAction(), 3);
  manager.RemoveAll(TRUE);
  EXPECT_TRUE(manager.GetNumbers().empty());
}

TEST(ManipulatorDrawing, EachActiveHandleShowsItsOwnParts) {
  // Shafts: axes 0, 1, 2; arrows 0-5 (axis = arrow / 2).
  const struct {
    int mode;
    bool shafts[3];
    bool arrows[6];
  } cases[] = {
      {0, {true, true, true}, {true, true, true, true, true, true}},
      {11, {true, false, false}, {true, true, false, false, false, false}},
      {13, {false, false, true}, {false, false, false, false, true, true}},
      {14, {false, true, true}, {false, false, true, true, true, true}},
      {16, {true, true, false}, {true, true, true, true, false, false}},
      {33, {true, true, true}, {false, false, false, false, false, false}},
  };
  for (const auto& c : cases)
    for (int i = 0; i < 6; ++i) {
      if (i < 3) {
        EXPECT_EQ(ManipulatorShowsShaft(c.mode, i), c.shafts[i]) << c.mode << " shaft " << i;
      }
      EXPECT_EQ(ManipulatorShowsArrow(c.mode, i), c.arrows[i]) << c.mode << " arrow " << i;
    }
  // Scaling draws only the box and its corners.
  for (int mode = 21; mode <= 28; ++mode)
    for (int i = 0; i < 6; ++i) {
      EXPECT_FALSE(ManipulatorShowsArrow(mode, i));
      EXPECT_FALSE(ManipulatorShowsRing(mode, 3, i % 3));
    }
  // Rings: about the two axes beside the sphere's face, as chosen.
  EXPECT_TRUE(ManipulatorShowsRing(31, 3, 1));
  EXPECT_TRUE(ManipulatorShowsRing(31, 3, 2));
  EXPECT_FALSE(ManipulatorShowsRing(31, 3, 0));
  EXPECT_TRUE(ManipulatorShowsRing(34, 0, 0));
  EXPECT_FALSE(ManipulatorShowsRing(34, 0, 2));
  EXPECT_FALSE(ManipulatorShowsRing(35, -1, 0)) << "no selection";
}

namespace {

// Drags the current manipulator's handle from its point by (dx, dy) pixels.
void Drag(CSnapManipulator& snap, POINT from, int dx, int dy) {
  snap.Accept(from.x, from.y, 0);
  snap.HitTest(from.x + dx / 2, from.y + dy / 2, MK_LBUTTON);
  snap.HitTest(from.x + dx, from.y + dy, MK_LBUTTON);
  snap.HitTest(from.x + dx, from.y + dy, 0);
}

CPanTransform UserOf(CDOLVControl& control, uint32_t node) {
  hmatrix h{};
  control.GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(node, nullptr));
  return CPanTransform(h);
}

// Aims a ray along -axis 2 at a point and finds the handle there.
int Aim(CSnapManipulator& snap, const CManipBox& box, const tagPAN_Point& at) {
  tagPAN_Point d{-box.axis[2].x, -box.axis[2].y, -box.axis[2].z};
  return snap.FindHandle({at.x - 100 * d.x, at.y - 100 * d.y, at.z - 100 * d.z}, d);
}

}  // namespace

TEST_F(Model3DTest, ACornerCubeScalesUniformlyAndASphereTurnsAboutABoxAxis) {
  CManipulatorMngr manager(&view);
  const uint32_t plate = Node("Plate");
  std::vector<PanNodeRef> nodes{{int32_t(plate), 0}};
  manager.AddManipulator(nodes);
  const CManipBox box = manager.GetCurrent()->GetBox();
  ASSERT_FALSE(box.cleared);

  // Corner 7 (all + sides), dragged outward: a uniform growth about the
  // box centre, which stays.
  {
    CSnapManipulator snap(&control, &manager, nodes);
    const tagPAN_Point corner = box.Corner(7);
    ASSERT_EQ(Aim(snap, box, corner), 28);
    POINT at = ClientOf(corner.x, corner.y, corner.z), centre = ClientOf(box.center.x, box.center.y, box.center.z);
    Drag(snap, at, (at.x - centre.x) / 2, (at.y - centre.y) / 2);
    CPanTransform user = UserOf(control, plate);
    const double sx = std::hypot(user.m[0][0], user.m[0][1], user.m[0][2]);
    const double sy = std::hypot(user.m[1][0], user.m[1][1], user.m[1][2]);
    const double sz = std::hypot(user.m[2][0], user.m[2][1], user.m[2][2]);
    EXPECT_GT(sx, 1.2) << "grown";
    EXPECT_NEAR(sy, sx, 1e-9);
    EXPECT_NEAR(sz, sx, 1e-9);
    const CManipBox grown = manager.GetCurrent()->GetBox();
    EXPECT_NEAR(grown.center.x, box.center.x, 1e-6);
    EXPECT_NEAR(grown.center.y, box.center.y, 1e-6);
    EXPECT_NEAR(grown.extent[0] / box.extent[0], sx, 1e-6);
  }
  hmatrix identity;
  CPanTransform().ToHMatrix(identity);
  control.SetTransform(PAN_TRANSFORM_USER, &identity, PAN_EntityRef(plate, nullptr));
  manager.ApplyAll();

  // The sphere on the +axis 0 face, dragged along axis 1: a turn about
  // axis 2 only, the ring of that axis chosen.
  {
    CSnapManipulator snap(&control, &manager, nodes);
    const CManipBox b = manager.GetCurrent()->GetBox();
    const tagPAN_Point sphere = b.Expanded(3 * b.HandleSize(), true).FaceCenter(0);
    ASSERT_EQ(Aim(snap, b, sphere), 31);
    POINT at = ClientOf(sphere.x, sphere.y, sphere.z);
    tagPAN_Point ahead{sphere.x + 5 * b.axis[1].x, sphere.y + 5 * b.axis[1].y, sphere.z + 5 * b.axis[1].z};
    POINT to = ClientOf(ahead.x, ahead.y, ahead.z);
    snap.Accept(at.x, at.y, 0);
    snap.HitTest(to.x, to.y, MK_LBUTTON);
    EXPECT_EQ(manager.GetCurrent()->m_nRingSelection, 2);
    snap.HitTest(to.x, to.y, 0);
    CPanTransform user = UserOf(control, plate);
    // Axis 2 keeps its direction; axis 0 turned toward axis 1.
    const CPanPoint o = user.Apply(CPanPoint(0, 0, 0));
    const CPanPoint z = user.Apply(CPanPoint(b.axis[2].x, b.axis[2].y, b.axis[2].z));
    const CPanPoint x = user.Apply(CPanPoint(b.axis[0].x, b.axis[0].y, b.axis[0].z));
    EXPECT_NEAR((z.x - o.x) * b.axis[2].x + (z.y - o.y) * b.axis[2].y + (z.z - o.z) * b.axis[2].z, 1, 1e-9);
    const double towardY = (x.x - o.x) * b.axis[1].x + (x.y - o.y) * b.axis[1].y + (x.z - o.z) * b.axis[1].z;
    EXPECT_GT(towardY, 0.05) << "turned toward +axis 1";
  }
}

namespace {

// The fake view with a set of user coordinate systems.
class CUcsView : public CFakeView3D {
 public:
  CUserCoordSysMngr* GetUserCoordSysMngr() override { return systems; }
  CUserCoordSysMngr* systems = nullptr;
};

}  // namespace

TEST_F(Model3DTest, AnAlignedBoxLiesAlongTheCurrentCoordinateSystemAndHoldsTheNodes) {
  CUcsView ucsView;
  ucsView.control = &control;
  std::vector<PanNodeRef> nodes{{int32_t(Node("Plate")), 0}};
  CManipulator plain(nodes, &ucsView);
  CManipBox box = plain.GetBox();
  ASSERT_FALSE(box.cleared);
  EXPECT_FALSE(plain.AlignToUcs(box)) << "no systems";

  CUserCoordSysMngr systems(nullptr, 1);
  ucsView.systems = &systems;
  auto* turned = new CUserCoordSystem;
  turned->m_strName = "Turned";
  turned->m_transform = CPanTransform::RotationZ(30).Then(CPanTransform::Translation(3, 4, 0));
  ASSERT_TRUE(systems.Add(turned));
  systems.SetCurrent(turned->m_nID);
  CManipBox aligned = box;
  ASSERT_TRUE(plain.AlignToUcs(aligned));
  const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
  EXPECT_NEAR(std::fabs(aligned.axis[0].x * c + aligned.axis[0].y * s), 1, 1e-9) << "along the system's x";
  EXPECT_NEAR(aligned.axis[2].z, 1, 1e-9);
  // Every corner of the fitted box lies inside the aligned one.
  for (int i = 0; i < 8; ++i) {
    tagPAN_Point p = box.Corner(i);
    for (int k = 0; k < 3; ++k) {
      double v = (p.x - aligned.center.x) * aligned.axis[k].x + (p.y - aligned.center.y) * aligned.axis[k].y +
                 (p.z - aligned.center.z) * aligned.axis[k].z;
      EXPECT_LE(std::fabs(v), aligned.extent[k] / 2 + 1e-9) << i << " " << k;
    }
  }
  // The plate's 40 x 30 top turned by 30 degrees needs a wider box.
  EXPECT_NEAR(aligned.extent[0], 40 * c + 30 * s, 1e-6);
}
