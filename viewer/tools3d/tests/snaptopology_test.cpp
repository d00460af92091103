// Vertex, edge, mid-edge and arc-centre snaps over a box and a cylinder seen
// at a slant: picks a few pixels off the geometry snap onto it, geometry
// behind the box or on a hidden body is left alone.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

#include <afxwin.h>
#include <ctlbase/panmodel.h>

#include "DOLVControl.h"
#include "DOLVEntityQueries.h"
#include "SnapTopology3D.h"

namespace {

namespace fs = std::filesystem;

class SnapTopologyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("snaptopology-" + std::to_string(getpid()));
    fs::create_directories(dir);
    app = new CWinApp("SnapTopologyTest");
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 300}, &parent, 1));
    fs::path model = dir / "blocks.json";
    std::ofstream(model) << R"({"kind": "vector", "model": {"name": "Blocks", "children": [
      {"type": "part", "name": "Box", "children": [{"name": "Block", "box": [0, 0, 0, 40, 20, 10]}]},
      {"type": "part", "name": "Pin", "children": [
        {"name": "Shaft", "cylinder": {"base": [70, 10, 0], "radius": 8, "height": 10}}]}]}})";
    control.SetFile(model.c_str());
    ASSERT_EQ(control.GetError(), 0);
    // Seen from the front right, above: the box's top, front and right
    // faces show; its back left bottom corner lies behind it.
    PAN_CtlCamera camera{{140, -120, 160}, {35, 10, 5}, {0, 0, 1}};
    control.Request1122(LPARAM(&camera));
  }
  void TearDown() override {
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    delete app;
    fs::remove_all(dir);
  }
  // The client point where a model point is drawn, moved by a few pixels.
  POINT At(tagPAN_Point p, int dx = 0, int dy = 0) {
    control.WorldToClient(p);
    return POINT{LONG(std::lround(p.x)) + dx, LONG(std::lround(p.y)) + dy};
  }
  bool Snap(CSnap& snap, POINT at) { return snap.HitTest(at.x, at.y, 0); }
  static void ExpectPoint(const CSnap& snap, tagPAN_Point want, double tolerance = 1e-6) {
    EXPECT_NEAR(snap.GetSnapPoint().x, want.x, tolerance);
    EXPECT_NEAR(snap.GetSnapPoint().y, want.y, tolerance);
    EXPECT_NEAR(snap.GetSnapPoint().z, want.z, tolerance);
  }

  fs::path dir;
  CWinApp* app = nullptr;
  CWnd parent;
  CDOLVControl control;
};

TEST_F(SnapTopologyTest, EachKindSnapsOntoItsGeometryNearThePick) {
  CSnapVertex vertex(&control, parent.GetSafeHwnd());
  CSnapEdge edge(&control, parent.GetSafeHwnd());
  CSnapMidEdge middle(&control, parent.GetSafeHwnd());
  CSnapArcCenter centre(&control, parent.GetSafeHwnd());
  const tagPAN_Point corner{40, 0, 10}, onEdge{12, 0, 10}, edgeMiddle{20, 0, 10}, rim{78, 10, 10}, axis{70, 10, 10};
  const struct {
    const char* what;
    CSnap* snap;
    POINT at;
    bool hit;
    tagPAN_Point want;
  } cases[] = {
      {"vertex: three pixels off the box corner", &vertex, At(corner, 2, -2), true, corner},
      {"vertex: the middle of the top face is no vertex", &vertex, At({20, 10, 10}), false, {}},
      {"vertex: the cylinder has none", &vertex, At(rim), false, {}},
      {"edge: the nearest point of the front top edge", &edge, At(onEdge, 0, 2), true, onEdge},
      {"mid-edge: the same pick gives the edge's middle", &middle, At(onEdge, 0, 2), true, edgeMiddle},
      {"arc centre: on the cylinder's top rim", &centre, At(rim, 1, 1), true, axis},
      {"arc centre: a straight edge has no centre", &centre, At(onEdge), false, {}},
      {"edge: beside the model nothing is near", &edge, At({-30, -30, 0}), false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Snap(*c.snap, c.at), c.hit);
    EXPECT_EQ(c.snap->HasHit(), c.hit);
    if (!c.hit) continue;
    // The edge's nearest point lies on the edge within the pixel it was picked at.
    ExpectPoint(*c.snap, c.want, c.snap == &edge ? 0.5 : 1e-6);
    EXPECT_NE(c.snap->GetHitRef().id, 0);
  }
  EXPECT_NEAR(edge.GetSnapPoint().y, 0, 1e-6);
  EXPECT_NEAR(edge.GetSnapPoint().z, 10, 1e-6);
}

TEST_F(SnapTopologyTest, GeometryBehindTheBoxOrOnAHiddenBodyIsNotSnapped) {
  CSnapVertex vertex(&control, parent.GetSafeHwnd());
  // The back left bottom corner is drawn inside the box's outline.
  EXPECT_FALSE(Snap(vertex, At({0, 20, 0})));
  // Its top corner above shows.
  ASSERT_TRUE(Snap(vertex, At({0, 20, 10})));
  ExpectPoint(vertex, {0, 20, 10});

  CSnapArcCenter centre(&control, parent.GetSafeHwnd());
  ASSERT_TRUE(Snap(centre, At({78, 10, 10})));
  // The part above the cylinder hidden: nothing of it is snapped.
  DOLV_EntityListRequest parts{};
  parts.dwFlags = PAN_ENTITYLIST_SUBTREE;
  parts.nParam = 3;
  control.GetEntityList(parts);
  ASSERT_EQ(parts.nCount, 2);
  const auto* list = static_cast<const DOLV_EntityItem*>(::GlobalLock(parts.hList));
  char name[256] = "";
  PAN_EntityRef pin(0, nullptr);
  for (int i = 0; i < parts.nCount; ++i)
    if (control.GetName(name, PAN_EntityRef(list[i].nId, nullptr)) && std::string(name) == "Pin")
      pin = PAN_EntityRef(list[i].nId, nullptr);
  ::GlobalUnlock(parts.hList);
  ::GlobalFree(parts.hList);
  ASSERT_NE(pin.first, 0u);
  control.SetVisible(false, pin);
  EXPECT_FALSE(Snap(centre, At({78, 10, 10})));
}

}  // namespace
