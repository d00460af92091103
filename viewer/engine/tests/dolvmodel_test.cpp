// The engine-control wrapper's pass-through requests, model tree, node
// transforms, display items and show requests against the engine.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmodel.h>
#include <solidlib/pantreeinfo.h>
#include <viewcore/collision3d.h>

#include "DOLVControl.h"
#include "DOLVEntityQueries.h"

using namespace ctlbase;

namespace {

// Opens a model of two parts with one unit cube each, Left at x 0 to 1 and Right at x 4 to 5. The
// node list is read once in SetUp, and tests address nodes by their position in it, so changing
// the model text means changing those indexes.
class ModelWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
    std::ofstream("cubes3dm.json") << R"({"model": {"children": [
      {"type": "part", "name": "Left", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]},
      {"type": "part", "name": "Right", "children": [{"type": "body", "name": "B", "box": [4, 0, 0, 5, 1, 1]}]}]}})";
    c.SetFile("cubes3dm.json");
    CPanTreeInfo tree;
    // Fills the node list in tree order, each part followed by its body.
    c.GetModelTreeInfo(&tree, &nodes);
  }
  void TearDown() override {
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // nodes: Left, A, Right, B.
  double LowX(const PAN_EntityRef& e) {
    // Returns the lower x bound the engine reports for the entity, which is how a test sees where
    // a part or body really is after a move.
    DOLV_BBoxRequest box{uint32_t(e.first), e.second, 0, 0, {}};
    c.GetEntityBBox(box);
    return box.range.min.x;
  }

  CWnd parent;
  CDOLVControl c;
  std::vector<PAN_EntityRef> nodes;
};

}  // namespace

TEST_F(ModelWrapperTest, PassThroughRequestsSendTheirMessageAndWord) {
  // The camera requests carry a real record: the engine reads and writes it.
  static PAN_CtlCamera camera{};
  const LPARAM cam = LPARAM(&camera);
  static PAN_CtlConfigurationActivation activation;
  const LPARAM act = LPARAM(&activation);
  static PAN_CtlSectionCurves curves;
  const LPARAM cut = LPARAM(&curves);
  // A light appended by the engine is read from its record.
  static PAN_CtlLight light{0xFFFFFF, 0, {0, 0, 1}, 1, 0};
  const LPARAM lit = LPARAM(&light);
  // The 3D collision search calls its request back: an empty one.
  static struct : IVec3DCollisionDetectionRequest {
    std::vector<PAN_3DNodeRef> none;
    const std::vector<PAN_3DNodeRef>& GetFirstNodeSet() override { return none; }
    const std::vector<PAN_3DNodeRef>& GetSecondNodeSet() override { return none; }
    double GetClearance() override { return 0; }
    bool OnCollision(boost::shared_ptr<IVec3DCollisionResult>) override { return false; }
  } collisions;
  // Cast to the interface before converting to a number, since the engine reads the value back as
  // an interface pointer and the cast makes sure it is one.
  const LPARAM hit = LPARAM(static_cast<IVec3DCollisionDetectionRequest*>(&collisions));
  struct Case {
    const char* what;
    std::function<void(CDOLVControl&)> call;
    UINT msg;
    WPARAM w;
    // Set where the exact second parameter is known. Where the wrapper passes the address of a
    // record of its own, the value cannot be predicted, and the test only checks that it is not
    // zero.
    bool checkL;
    LPARAM l;
  } cases[] = {
      {"GetValue1119", [](CDOLVControl& c) { c.GetValue1119(); }, 1119, 0, true, 0},
      {"SetRecord1118", [](CDOLVControl& c) { c.SetRecord1118(0.3); }, 1118, WPARAM(-1), false, 0},
      {"GetDouble1119", [](CDOLVControl& c) { c.GetDouble1119(); }, 1119, WPARAM(-1), false, 0},
      {"SetInt1118", [](CDOLVControl& c) { c.SetInt1118(1); }, 1118, WPARAM(-2), false, 0},
      {"Set1118", [](CDOLVControl& c) { c.Set1118(7, 70); }, 1118, 7, true, 70},
      {"Set1118L", [lit](CDOLVControl& c) { c.Set1118L(lit); }, 1118, 0, true, lit},
      {"Set1118W", [](CDOLVControl& c) { c.Set1118W(8); }, 1118, 8, true, 0},
      {"Request1122", [cam](CDOLVControl& c) { c.Request1122(cam); }, 1122, 0, true, cam},
      {"Request1123", [cam](CDOLVControl& c) { c.Request1123(cam); }, 1123, 0, true, cam},
      {"Request1132", [cut](CDOLVControl& c) { c.Request1132(cut); }, 1132, 0, true, cut},
      {"Request1117", [hit](CDOLVControl& c) { c.Request1117(hit); }, 1117, 1, true, hit},
      {"Request1150", [act](CDOLVControl& c) { c.Request1150(act); }, 1150, 0, true, act},
      {"GetEntityData", [](CDOLVControl& c) { c.GetEntityData(0); }, 1136, 1, true, 0},
      {"GetEntityDefinitions", [](CDOLVControl& c) { c.GetEntityDefinitions(0); }, 1137, 0, true, 0},
      {"Get3DConfiguration", [](CDOLVControl& c) { c.Get3DConfiguration(nullptr); }, 1149, 0, false, 0},
  };
  for (const auto& k : cases) {
    // Cleared for each row, so the log holds just that row's message.
    test::ClearMessageLog(c.GetHwnd());
    try {
      k.call(c);
    } catch (CDOLVException* e) {
      e->Delete();  // a null record is the engine's to refuse
    }
    auto log = test::MessageLog(c.GetHwnd());
    // One call must send one message, no more and no fewer. This also stops the test before an
    // empty log is read.
    ASSERT_EQ(log.size(), 1u) << k.what;
    EXPECT_EQ(log[0].msg, k.msg) << k.what;
    EXPECT_EQ(log[0].w, k.w) << k.what;
    if (k.checkL) EXPECT_EQ(log[0].l, k.l) << k.what;
    else EXPECT_NE(log[0].l, 0) << k.what;
  }

  // The 40-byte answer is zeroed first (the engine has no light 9 to fill
  // it with); without a window nothing is sent.
  unsigned char out[40];
  // A pattern other than zero, so the zeros found afterwards must have been written by the call.
  std::memset(out, 0xAB, sizeof out);
  try {
    c.Get1119(9, out);
  } catch (CDOLVException* e) {
    e->Delete();
  }
  for (unsigned char b : out) EXPECT_EQ(b, 0);
  // Starts at -1, so the 0 below shows that the value is set even when the answer is false.
  int configuration = -1;
  EXPECT_FALSE(c.Get3DConfiguration(&configuration));
  EXPECT_EQ(configuration, 0);
  CDOLVControl none;
  std::memset(out, 0xAB, sizeof out);
  // Without a window the call still answers true and clears the record, although no engine filled
  // it.
  EXPECT_TRUE(none.Get1119(3, out));
  EXPECT_EQ(out[39], 0);
  EXPECT_EQ(none.GetValue1119(), 0);
  EXPECT_EQ(none.GetDouble1119(), 0);
}

TEST_F(ModelWrapperTest, ModelTreeAndNodeTransforms) {
  ASSERT_EQ(nodes.size(), 4u);
  CPanTreeInfo tree;
  // The node list is optional: null asks for the tree alone.
  c.GetModelTreeInfo(&tree, nullptr);
  ASSERT_EQ(tree.GetSize(), 1);
  EXPECT_EQ(tree.GetAt(0)->GetAt(1)->GetName(), "Right");

  // The right part moves onto the left one; its body reports it.
  hmatrix move;
  // The right cube spans x 4 to 5, so moving it by -4 puts it at 0 to 1, and its lower bound
  // becomes 0.
  CPanTransform::Translation(-4, 0, 0).ToHMatrix(move);
  c.SetTransform(PAN_TRANSFORM_USER, &move, nodes[2]);
  EXPECT_DOUBLE_EQ(LowX(nodes[3]), 0);
  hmatrix back{};
  c.GetTransform(PAN_TRANSFORM_USER, &back, nodes[2]);
  // The translation sits in the fourth row of the matrix, so its x part is element 3, 0.
  EXPECT_EQ(back.m[3][0], -4);
  // The body was given no transform of its own. Its complete transform includes that of its parent
  // part, so it reports the same -4.
  c.GetTransform(PAN_TRANSFORM_COMPLETE, &back, PAN_EntityRef(nodes[3].first, nullptr));
  EXPECT_EQ(back.m[3][0], -4);

  // Null matrices send nothing; a singular one throws the engine's error.
  test::ClearMessageLog(c.GetHwnd());
  c.SetTransform(PAN_TRANSFORM_USER, nullptr, nodes[2]);
  c.GetTransform(PAN_TRANSFORM_USER, nullptr, nodes[2]);
  EXPECT_TRUE(test::MessageLog(c.GetHwnd()).empty());
  hmatrix flat = move;
  // Clearing the y scale of a pure translation flattens the model onto a plane, so the matrix has
  // no inverse.
  flat.m[1][1] = 0;
  try {
    c.SetTransform(PAN_TRANSFORM_USER, &flat, nodes[2]);
    // Reached only if nothing was thrown. ADD_FAILURE records this and lets the test go on.
    ADD_FAILURE() << "a singular transform was taken";
  } catch (CDOLVException* e) {
    EXPECT_EQ(e->GetErrorCode(), PAN_ERR_BADPARAM);
    e->Delete();
  }
  // The refused matrix must not replace the earlier one, so the body is still where the first move
  // put it.
  EXPECT_DOUBLE_EQ(LowX(nodes[3]), 0);
}

TEST_F(ModelWrapperTest, DisplayItemsComeBackAsGlobalArrays) {
  PAN_CtlDisplayItem plane{};
  plane.nID = nodes[0].first;
  plane.point = {0.5, 0.5, 0.5};
  plane.normal = {0, 1, 0};
  plane.nFlags = 0x4;
  c.SetDisplayItem(plane);
  // The same record is sent again with another normal. This adds a second plane on the same part
  // and does not replace the first.
  plane.normal = {0, 0, 1};
  c.SetDisplayItem(plane);

  DOLV_DisplayItemsRequest r{0, 1, -1, nullptr, 1, -1, nullptr};
  c.GetDisplayItems(r);
  // The handles are locked below, so a wrong count has to stop the test here.
  ASSERT_EQ(r.nItems, 2);
  // The block holds two records of 72 bytes, 144 in all.
  ASSERT_EQ(GlobalSize(r.hItems), 2 * 72u);
  auto* items = static_cast<PAN_CtlDisplayItem*>(GlobalLock(r.hItems));
  // The planes come back in the order they were set, so the second one has the z normal.
  EXPECT_EQ(items[1].normal.z, 1);
  EXPECT_EQ(items[1].nFlags, 0x4);
  GlobalUnlock(r.hItems);
  // The caller owns the returned blocks: each lock needs its unlock, and each handle has to be
  // freed.
  GlobalFree(r.hItems);
  // One owner per plane, so a part with two planes is listed twice.
  ASSERT_EQ(r.nEntities, 2);
  auto* owners = static_cast<DOLV_EntityItem*>(GlobalLock(r.hEntities));
  EXPECT_EQ(owners[0].nId, nodes[0].first);
  GlobalUnlock(r.hEntities);
  GlobalFree(r.hEntities);

  // Without planes: count 0 and null handles.
  DOLV_DisplayItemsRequest empty{uint32_t(nodes[2].first), 0, -1, nullptr, 1, -1, nullptr};
  c.GetDisplayItems(empty);
  EXPECT_EQ(empty.nItems, 0);
  EXPECT_EQ(empty.hItems, nullptr);
  EXPECT_EQ(empty.nEntities, 0);
  EXPECT_EQ(empty.hEntities, nullptr);
}

TEST_F(ModelWrapperTest, ShowEntityTurnsTheCallersRecordIntoAReference) {
  PAN_CtlShowEntityRequest remove{};
  // The record holds the node id and handle as separate fields, and the wrapper has to combine
  // them into one entity reference.
  remove.nID = int32_t(nodes[2].first);
  remove.hEntity = nodes[2].second;
  remove.nAction = PAN_SHOW_REMOVE;
  c.ShowEntity(remove);
  DOLV_EntityListRequest top{0, nullptr, 0, 0, -1, nullptr};
  c.GetEntityList(top);
  // The model began with two parts at the top level, so removing the right one leaves one.
  EXPECT_EQ(top.nCount, 1);
  GlobalFree(top.hList);
}

TEST_F(ModelWrapperTest, DensityInMicronsReachesTheMass) {
  std::ofstream("cube3dmm.json") << R"({"units": 2, "model": {"children": [
      {"type": "body", "name": "C", "box": [0, 0, 0, 10, 10, 10]}]}})";
  // Replaces the model from SetUp. The fixture's node list belongs to the old one, so the body is
  // looked up again below.
  c.SetFile("cube3dmm.json");
  std::vector<PAN_EntityRef> body;
  CPanTreeInfo tree;
  c.GetModelTreeInfo(&tree, &body);
  ASSERT_EQ(body.size(), 1u);
  // 1e-15 kg per cubic micron (application codes: 1 kilogram, 14 micron) is
  // 1000 kg per cubic metre: a 1 cm³ cube weighs a gram.
  c.SetDensity({1e-15, 1, 14}, body[0]);
  DOLV_EntityItem item{uint32_t(body[0].first), body[0].second};
  DOLV_MassPropsRequest mass{};
  mass.nCount = 1;
  mass.pEntities = &item;
  c.GetMassProperties(mass);
  // The cube has a volume of 1e-6 cubic metres, which at 1000 kilograms per cubic metre weighs
  // 1e-3 kilograms.
  EXPECT_NEAR(mass.dValues[2], 1e-3, 1e-15);
  PAN_CtlDensity back;
  ASSERT_TRUE(c.GetDensity(back, body[0], 6));
  // The density reads back in kilograms per cubic metre, not in the microns it was set with, as
  // the length code 7 confirms.
  EXPECT_NEAR(back.value, 1000, 1e-9);
  EXPECT_EQ(back.lengthUnit, 7);
}
