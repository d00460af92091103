// The 2D snap providers against an engine window showing a small board: the
// snap radius from the profile, one query per mouse point, the vertex, free
// point, geometry and entity choices and the result posted to the page.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>

#include "DOLVControl.h"
#include "EntityAccess.h"
#include "Measure2DMessages.h"
#include "Snap2D.h"
#include "viewcore/ecadkeys.h"

namespace {

const std::string kBoard = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json";

std::string ProfilePath() { return (std::filesystem::current_path() / "snap2d.ini").string(); }
void WriteProfile(const std::string& text) { std::ofstream(ProfilePath()) << text; }

class Snap2DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteProfile("");
    app.m_pszProfileName = strdup(ProfilePath().c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    ASSERT_TRUE(page.CreateEx(0, AFX_WND_CLASS, "page", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 600, 400}, &parent, 1));
    c.SetFile(kBoard.c_str());
    tagPAN_Rect extents{{0, 0, 0}, {60, 40, 0}};  // ten pixels a unit
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
    access = std::make_unique<CEntityAccess>(c.GetHwnd());
  }
  void TearDown() override {
    access.reset();
    c.DestroyWindow();
    page.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  CPoint Client(double x, double y) { return WorldToClient2D(access.get(), CPanPoint(x, y, 0)); }
  int Queries() { return ctlbase::test::CountMessages(c.GetHwnd(), PAN_CTLM_GETHITS); }
  // The WM_NYX_SNAP2D waiting for the page, removed; false when none.
  bool TakeResult(MSG& m) { return PeekMessageA(&m, page.GetSafeHwnd(), WM_NYX_SNAP2D, WM_NYX_SNAP2D, PM_REMOVE); }

  CWinApp app{"Snap2DTest"};
  CWnd parent, page;
  CDOLVControl c;
  std::unique_ptr<CEntityAccess> access;
};

TEST_F(Snap2DTest, RadiusAndLimitFromTheProfile) {
  struct Case {
    const char* profile;
    int radius, limit;
  } cases[] = {
      {"", 5, 2147483647},
      {"[ECAD]\nECAD_3D_DEFAULTMESURESNAPRADIUS=0\n", 5, 2147483647},
      {"[ECAD]\nECAD_3D_DEFAULTMESURESNAPRADIUS=25\n", 5, 2147483647},
      {"[ECAD]\nECAD_3D_DEFAULTMESURESNAPRADIUS=20\nECAD_3D_DEFAULTMESURESNAPLIMIT=40\n", 20, 40},
      {"[ECAD]\nECAD_3D_DEFAULTMESURESNAPRADIUS=5\nECAD_3D_DEFAULTMESURESNAPLIMIT=3\n", 5, 2147483647},
      {"[ECAD]\nECAD_3D_DEFAULTMESURESNAPRADIUS=5\nECAD_3D_DEFAULTMESURESNAPLIMIT=5\n", 5, 2147483647},
      {"[ECAD]\nECAD_3D_DEFAULTMESURESNAPLIMIT=-1\n", 5, 2147483647},
  };
  for (const auto& k : cases) {
    WriteProfile(k.profile);
    C2DSnapBase base;
    base.ReadSnapProfile();
    EXPECT_EQ(base.m_radiusPixels, k.radius) << k.profile;
    EXPECT_EQ(base.m_limitPixels, k.limit) << k.profile;
  }
}

TEST_F(Snap2DTest, QueryInWorldUnitsAndOneQueryPerPoint) {
  WriteProfile("[ECAD]\nECAD_3D_DEFAULTMESURESNAPLIMIT=20\n");
  C2DVertexSnap snap(&page, access.get());
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_END;
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  settings.radiusFactor = 2.0;
  settings.engineEntityFilter = {ECAD_ENTITY_TYPE_TRACE};
  ctlbase::test::ClearMessageLog(c.GetHwnd());
  CPoint at = Client(20, 20);
  snap.Snap(&settings, at);
  const C2DSnapBase& q = snap.GetQuery();
  // 5 pixels along the diagonal at ten pixels a unit, doubled by the factor.
  EXPECT_NEAR(q.m_radiusX, 1.0, 1e-9);
  EXPECT_NEAR(q.m_radiusY, 1.0, 1e-9);
  EXPECT_NEAR(q.m_snapLimit, 2.0, 1e-9);
  EXPECT_NEAR(q.m_origin.x, 20, 1e-9);
  EXPECT_NEAR(q.m_origin.y, 20, 1e-9);
  EXPECT_EQ(snap.GetTypeCount(), 1);
  std::string type;
  EXPECT_TRUE(snap.GetType(0, type));
  EXPECT_EQ(type, ECAD_ENTITY_TYPE_TRACE);
  EXPECT_FALSE(snap.GetType(1, type));
  EXPECT_EQ(Queries(), 1);

  // Timer ticks at the same point cost nothing; a move asks again.
  EXPECT_FALSE(snap.Snap(&settings, at));
  EXPECT_EQ(Queries(), 1);
  snap.Snap(&settings, CPoint(at.x + 1, at.y));
  EXPECT_EQ(Queries(), 2);

  // Without a filter the engine is told every type is wanted.
  settings.engineEntityFilter.clear();
  snap.Snap(&settings, at);
  EXPECT_EQ(snap.GetTypeCount(), -1);
  EXPECT_FALSE(snap.GetType(0, type));
}

TEST_F(Snap2DTest, VertexSnapTakesTheCornerAndPostsToThePage) {
  C2DVertexSnap snap(&page, access.get());
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_END;
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  CPoint near = Client(20.1, 19.9);
  ASSERT_TRUE(snap.Snap(&settings, near));
  EXPECT_TRUE(snap.IsHit());
  EXPECT_EQ(snap.GetHitKind(), IVec2DSnap::PAN_SNAP_END);
  EXPECT_NEAR(snap.GetSnapPoint().x, 20, 1e-9);
  EXPECT_NEAR(snap.GetSnapPoint().y, 20, 1e-9);
  EXPECT_NE(std::string(snap.GetTipText()).find("End point (20, 20)"), std::string::npos) << snap.GetTipText();
  EXPECT_EQ(snap.GetMarkerFlag(), 1);

  snap.PostResult(MK_LBUTTON);
  MSG m;
  ASSERT_TRUE(TakeResult(m));
  EXPECT_EQ(m.wParam, WPARAM(MK_LBUTTON));
  EXPECT_EQ(reinterpret_cast<C2DSnap*>(m.lParam), static_cast<C2DSnap*>(&snap));
  EXPECT_EQ(snap.GetMarkerFlag(), 0);

  // Nothing near: without the free point no result is posted.
  ASSERT_FALSE(snap.Snap(&settings, Client(55, 35)));
  EXPECT_FALSE(snap.IsHit());
  EXPECT_TRUE(snap.GetTipText().IsEmpty());
  snap.PostResult(MK_LBUTTON);
  EXPECT_FALSE(TakeResult(m));

  // With it the plain cursor position goes to the page.
  settings.freePoint = 1;
  CPoint empty = Client(54, 34);
  EXPECT_FALSE(snap.Snap(&settings, empty));
  CPanPoint cursor = ClientToWorld2D(access.get(), empty.x, empty.y);
  EXPECT_EQ(snap.GetSnapPoint().x, cursor.x);
  EXPECT_EQ(snap.GetSnapPoint().y, cursor.y);
  snap.PostResult(0);
  EXPECT_TRUE(TakeResult(m));
}

TEST_F(Snap2DTest, VertexSnapOfAcceptedEntityGoesToItsLocation) {
  C2DVertexSnap snap(&page, access.get());
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  settings.acceptedTypes = {ECAD_ENTITY_TYPE_VIA};
  // Inside the via's disc but off its centre.
  ASSERT_TRUE(snap.Snap(&settings, Client(40.2, 30.2)));
  EXPECT_NEAR(snap.GetSnapPoint().x, 40, 1e-9);
  EXPECT_NEAR(snap.GetSnapPoint().y, 30, 1e-9);
  ASSERT_TRUE(snap.GetHitEntity());
  EXPECT_EQ(snap.GetHitEntity()->GetTypeName(), ECAD_ENTITY_TYPE_VIA);
  EXPECT_EQ(std::string(snap.GetTipText()).rfind(std::string(ECAD_ENTITY_TYPE_VIA) + " : ", 0), 0u)
      << snap.GetTipText();

  // A type that is not accepted gives nothing there (the trace end lies
  // under the via too, but DEFAULT alone makes no vertex search).
  settings.acceptedTypes = {ECAD_ENTITY_TYPE_PIN};
  EXPECT_FALSE(snap.Snap(&settings, Client(40.3, 30.2)));
  EXPECT_FALSE(snap.IsHit());
}

TEST_F(Snap2DTest, EntitySnapNeedsAnAcceptedType) {
  C2DEntitySnap snap(&page, access.get());
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  EXPECT_FALSE(snap.Snap(&settings, Client(40.2, 30.2))) << "no accepted types: never a hit";
  settings.acceptedTypes = {ECAD_ENTITY_TYPE_VIA};
  EXPECT_TRUE(snap.Snap(&settings, Client(40.1, 30.2)));
  EXPECT_EQ(snap.GetSnapMode(), 3);
  // The entity snap posts even without a hit.
  EXPECT_FALSE(snap.Snap(&settings, Client(55, 35)));
  snap.PostResult(0);
  MSG m;
  EXPECT_TRUE(TakeResult(m));
}

TEST_F(Snap2DTest, GeometrySnapFiltersAndReducesToASegment) {
  C2DGeometrySnap snap(&page, access.get());
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_DEFAULT;
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_ALL;
  settings.engineEntityFilter = {ECAD_ENTITY_TYPE_TRACE};
  // On the middle of the SIG trace's segment from (20, 10) to (33, 10).
  EXPECT_TRUE(snap.Snap(&settings, Client(26, 10.05)));
  ASSERT_TRUE(snap.IsHit());
  IPan2DGeometryPtr whole = snap.GetHitGeometry();
  ASSERT_TRUE(whole);
  EXPECT_GT(whole->GetVertexCount(), 2);
  EXPECT_FALSE(snap.GetTipText().IsEmpty());

  settings.segmentKinds = IPan2DGeometry::PAN_GEOM_LINE;
  snap.Snap(&settings, Client(30, 10.1));
  ASSERT_TRUE(snap.IsHit());
  IPan2DGeometryPtr segment = snap.GetHitGeometry();
  ASSERT_TRUE(segment);
  EXPECT_EQ(whole->GetType(), IPan2DGeometry::PAN_GEOM_POLY);
  EXPECT_EQ(segment->GetType(), IPan2DGeometry::PAN_GEOM_LINE);
  EXPECT_NEAR(segment->GetStartPoint().x, 20, 1e-9);
  EXPECT_NEAR(segment->GetEndPoint().x, 33, 1e-9);
  EXPECT_NEAR(segment->GetStartPoint().y, 10, 1e-9);

  // A filter without the hit's kind: no hit, no tip, nothing posted.
  settings.geometryFilter = IPan2DGeometry::PAN_GEOM_TEXTBBOX;
  snap.Snap(&settings, Client(31, 10.0));
  EXPECT_FALSE(snap.IsHit());
  EXPECT_TRUE(snap.GetTipText().IsEmpty());
  snap.PostResult(0);
  MSG m;
  EXPECT_FALSE(TakeResult(m));
}

TEST(Snap2DNoEngine, WithoutAccessNothingIsAsked) {
  C2DVertexSnap snap(nullptr, nullptr);
  C2DSnapSettings settings;
  settings.hitMode = IVec2DSnap::PAN_SNAP_END;
  EXPECT_FALSE(snap.Snap(&settings, CPoint(3, 4)));
  EXPECT_FALSE(snap.IsHit());
  EXPECT_FALSE(snap.Snap(nullptr, CPoint(5, 6)));
  snap.PostResult(0);  // no owner: nothing to post to
  EXPECT_EQ(snap.GetMarkerFlag(), 0);
}

}  // namespace
