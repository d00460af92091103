// Entity and 3D model queries of the engine-control wrapper against the
// engine: records in, results and caller-owned entity arrays out.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include <ctlbase/ctltest.h>
#include <ctlbase/model3d.h>

#include "DOLVControl.h"
#include "DOLVEntityQueries.h"

using namespace ctlbase;

namespace {

// Every expected number below follows from the two unit cubes written here: Left spans x 0 to 1
// and Right x 4 to 5, so changing a box means reworking the box, mass and distance checks.
class QueryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 200, 200}, &parent, 1));
    std::ofstream("cubes3d.json") << R"({"model": {"children": [
      {"type": "part", "name": "Left", "children": [{"type": "body", "name": "A", "box": [0, 0, 0, 1, 1, 1]}]},
      {"type": "part", "name": "Right", "children": [{"type": "body", "name": "B", "box": [4, 0, 0, 5, 1, 1]}]}]}})";
    c.SetFile("cubes3d.json");
  }
  void TearDown() override {
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }

  // The entities of a list request, freed.
  std::vector<DOLV_EntityItem> Items(DOLV_EntityListRequest& r) {
    // Call this once per filled request: the block is freed here, yet r.hList keeps its old value.
    // The items are copied out before the unlock, so the returned vector outlives the block.
    std::vector<DOLV_EntityItem> out;
    if (!r.hList) return out;
    EXPECT_EQ(GlobalSize(r.hList), size_t(r.nCount) * sizeof(DOLV_EntityItem));
    auto* p = static_cast<DOLV_EntityItem*>(GlobalLock(r.hList));
    out.assign(p, p + r.nCount);
    GlobalUnlock(r.hList);
    GlobalFree(r.hList);
    return out;
  }
  // The handle is read as a pointer to the engine's own node, so the model has to be still loaded
  // when a name is asked for.
  std::string Name(const DOLV_EntityItem& i) { return static_cast<const model3d::Node*>(i.hEntity)->name; }

  CWnd parent;
  CDOLVControl c;
};

}  // namespace

TEST_F(QueryTest, EntityListsBecomeGlobalArrays) {
  // Id 0 with a null handle asks for the top level. The count starts at -1 so that the 2 checked
  // below can only have come from the call.
  DOLV_EntityListRequest top{0, nullptr, 0, 0, -1, nullptr};
  c.GetEntityList(top);
  auto parts = Items(top);
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(Name(parts[0]), "Left");
  EXPECT_EQ(Name(parts[1]), "Right");

  // The whole subtree of a part: its body and the body's 26 pieces.
  DOLV_EntityListRequest deep{parts[0].nId, parts[0].hEntity, 0, 0, 0, nullptr};
  HGLOBAL h = c.GetEntityListFlagged(&deep);
  EXPECT_EQ(h, deep.hList);
  // The record went in with flags 0, so the call itself set this bit in the caller's record.
  EXPECT_EQ(deep.dwFlags & 1, 1u);
  auto below = Items(deep);
  // A box has 6 faces, 12 edges and 8 corners, 26 together; the body itself makes 27.
  ASSERT_EQ(below.size(), 27u);
  EXPECT_EQ(Name(below[0]), "A");

  // An entity without children: count 0 and a null handle.
  DOLV_EntityListRequest leaf{below.back().nId, below.back().hEntity, 0, 0, 5, HGLOBAL(1)};
  // The stale count 5 and handle 1 have to be overwritten, or a caller would go on to lock and
  // free a handle it was never given.
  c.GetEntityList(leaf);
  EXPECT_EQ(leaf.nCount, 0);
  EXPECT_EQ(leaf.hList, nullptr);

  // A null request sends nothing.
  int before = test::CountMessages(c.GetHwnd(), PAN_CTLM_GETENTITYINFO);
  EXPECT_EQ(c.GetEntityListFlagged(nullptr), nullptr);
  EXPECT_EQ(test::CountMessages(c.GetHwnd(), PAN_CTLM_GETENTITYINFO), before);

  // Kind and child count; the related entity; none leaves the fields alone.
  DOLV_EntityInfoRequest info{below[0].nId, below[0].hEntity, 0, 0};
  c.GetEntityInfo1(info);
  EXPECT_EQ(info.nWord1, int32_t(model3d::NodeKind::Body));
  EXPECT_EQ(info.nWord2, 26);
  DOLV_RelatedRequest up{below[0].nId, nullptr, PAN_RELATED_PARENT, nullptr, 0, nullptr};
  c.GetRelatedEntity(up);
  EXPECT_EQ(up.nResultId, parts[0].nId);
  EXPECT_EQ(up.hResult, parts[0].hEntity);
  // Right is the last part, so it has no next one. A caller who wants to notice that has to preset
  // the result fields, as 77 and handle 2 do here.
  DOLV_RelatedRequest none{parts[1].nId, parts[1].hEntity, PAN_RELATED_NEXT, nullptr, 77, HGLOBAL(2)};
  c.GetRelatedEntity(none);
  EXPECT_EQ(none.nResultId, 77u);
  EXPECT_EQ(none.hResult, HGLOBAL(2));
}

TEST_F(QueryTest, BoxesMassAndDistance) {
  DOLV_EntityListRequest top{0, nullptr, 0, 0, 0, nullptr};
  c.GetEntityList(top);
  auto parts = Items(top);
  ASSERT_EQ(parts.size(), 2u);

  DOLV_BBoxRequest box{parts[1].nId, parts[1].hEntity, 0, 0, {}};
  c.GetEntityBBox(box);
  EXPECT_EQ(box.range.min.x, 4);
  EXPECT_EQ(box.range.max.x, 5);
  EXPECT_EQ(box.range.max.z, 1);
  DOLV_BBoxRequest oriented{parts[1].nId, parts[1].hEntity, DOLV_BBOX_ORIENTED, 0, {}};
  c.GetEntityBBox(oriented);
  EXPECT_NEAR(oriented.oriented.high.x - oriented.oriented.low.x, 1, 1e-12);
  // An axis may point either way, hence the absolute values: two unit axes lying along x and y
  // give 1 + 1 = 2, and a tilted pair gives less.
  EXPECT_NEAR(std::fabs(oriented.oriented.xAxis.x) + std::fabs(oriented.oriented.yAxis.y), 2, 1e-12);

  // A unit cube: volume 1, area 6, centroid at its centre.
  DOLV_MassPropsRequest mass{};
  mass.nCount = 1;
  mass.pEntities = &parts[0];
  c.GetMassProperties(mass);
  EXPECT_NEAR(mass.dValues[0], 1, 1e-12);
  EXPECT_NEAR(mass.dValues[1], 6, 1e-12);
  EXPECT_NEAR(mass.points[0].x, 0.5, 1e-12);
  EXPECT_NEAR(mass.points[0].y, 0.5, 1e-12);
  EXPECT_NEAR(mass.points[0].z, 0.5, 1e-12);
  // The moment of a unit cube of mass 1 about its centre is (1 + 1) / 12 = 1/6; taken about the
  // origin it would be 2/3.
  EXPECT_NEAR(mass.matrix[0][0], 1.0 / 6, 1e-12);
  EXPECT_EQ(mass.nStatus, 0);

  // Two cubes 3 apart.
  DOLV_DistanceItem first[] = {{parts[0].nId, parts[0].hEntity, 21}};
  DOLV_DistanceItem second[] = {{parts[1].nId, nullptr, 22}};
  DOLV_MinDistanceRequest d{first, 1, second, 1, 5, {}, {}, {}, {}, 0};
  c.GetMinimumDistance(d);
  EXPECT_EQ(d.nMode, 0);
  EXPECT_NEAR(d.dDistance, 3, 1e-9);
  // The 21 and 22 are the caller's own marks, handed back with the nearest item of each side.
  EXPECT_EQ(d.nearestFirst.nValue, 21);
  EXPECT_EQ(d.nearestSecond.nId, parts[1].nId);
  EXPECT_EQ(d.nearestSecond.nValue, 22);
  // The facing sides are parallel, so many point pairs are equally near; only their x gap, 4 - 1 =
  // 3, is fixed.
  EXPECT_NEAR(d.pointSecond.x - d.pointFirst.x, 3, 1e-9);
}

TEST_F(QueryTest, HealTakesAndGivesEntityArrays) {
  DOLV_EntityListRequest top{0, nullptr, 0, 0, 0, nullptr};
  c.GetEntityList(top);
  ASSERT_EQ(top.nCount, 2);
  DOLV_HealRequest heal{};
  heal.hEntities = top.hList;
  heal.nEntities = top.nCount;
  c.Heal(heal);
  EXPECT_EQ(heal.nResult, 0) << "boxes need no mending";
  EXPECT_EQ(heal.hResult, nullptr);
  // Totals over both cubes: volume 1 + 1 and area 6 + 6.
  EXPECT_NEAR(heal.dResults[8], 2, 1e-12);
  EXPECT_NEAR(heal.dResults[9], 12, 1e-12);
  // Heal only borrows the input array, so it is still the caller's to free.
  GlobalFree(top.hList);
}
