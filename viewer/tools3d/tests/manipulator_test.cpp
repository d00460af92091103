// Manipulators: the handle hit test on boxes of any size, and a drag on an
// arrow that moves the nodes along that box axis only.
#include "model3d_fixture.h"

#include <ctlbase/panmodel.h>

#include "Manipulator3D.h"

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
