// Entity sets, show requests and 2D hits: how sets answer the engine, what a
// highlight does to the picture, and which hit each selection rule picks.
#include <gtest/gtest.h>

#include <memory>

#include <ctlbase/ctltest.h>
#include <ctlbase/panmodel.h>
#include <ctlbase/panrecords.h>
#include <wingdi.h>

#include "DOLVControl.h"
#include "EntityAccess.h"
#include "EntitySet.h"
#include "SnapHits.h"
#include "viewcore/ecadkeys.h"

namespace {

// Checks entity sets, highlights, visibility and 2D hits in two ways. The plain tests use stub
// entities and hand-made hits without a window, so order and ties can be set exactly. The board
// tests load a board into a real control and reach it through CEntityAccess; they judge the result
// by the hits returned or by rendering the page and reading one pixel. Each board test gets its
// own control, so highlights and hidden entities do not carry over to the next.
const std::string kBoard = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json";

// An entity of a type and name with a number as its identifier.
class Stub : public IVecEntity {
 public:
  Stub(std::string type, std::string name, unsigned long id) : m_type(std::move(type)), m_name(std::move(name)), m_id(id) {}
  std::string GetTypeName() const override { return m_type; }
  std::string GetName() const override { return m_name; }
  // The identifier is made from the number and this object; the tests read the number back as the
  // first member of the PAN_EntityRef.
  boost::any GetId() const override { return PAN_EntityRef(m_id, this); }
  bool GetExtents(CPanRange&, int) const override { return false; }
  IVecEntityPtr GetParent() const override { return nullptr; }
  bool HasChildren() const override { return false; }
  void GetChildren(CVecEntityList&, int) const override {}
  bool GetAttribute(const std::string&, boost::any&) const override { return false; }
  const IPan2DGeometry* GetNextGeometry(CPan2DGeomPool&, uint16_t) const override { return nullptr; }

 private:
  std::string m_type, m_name;
  unsigned long m_id;
};

IVecEntityPtr Make(const char* type, const char* name, unsigned long id) { return IVecEntityPtr(new Stub(type, name, id)); }

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 600, 400}, &parent, 1));
    c.SetFile(kBoard.c_str());
    // The access object works on the window handle, so it can be made only after the control has
    // been created.
    access = std::make_unique<CEntityAccess>(c.GetHwnd());
  }
  void TearDown() override {
    // Taken down in the reverse order of SetUp: the control, then its parent, then the engine's
    // controls.
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // The colour (0xRRGGBB) at a world point of the whole board drawn at ten
  // pixels per unit.
  uint32_t ColourAt(double x, double y) {
    BITMAPINFO bmi{};
    bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bmi.bmiHeader.biWidth = 600;
    // A negative height makes the bitmap top-down, so row 0 of the bits is the top of the picture.
    bmi.bmiHeader.biHeight = -400;
    bmi.bmiHeader.biPlanes = 1;
    bmi.bmiHeader.biBitCount = 32;
    HDC dc = CreateCompatibleDC(nullptr);
    uint32_t* bits = nullptr;
    // The bits belong to the bitmap, so the pixel must be read before DeleteObject.
    HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bmp);
    // A page of 60 x 40 units on 600 x 400 pixels gives the ten pixels per unit. This also changes
    // the view extents of the control itself, and they are not put back.
    tagPAN_Rect page{{0, 0, 0}, {60, 40, 0}};
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&page));
    PAN_CtlRenderOptions ro{};
    ro.hDC = dc;
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, 600, 400};
    SendMessageA(c.GetHwnd(), PAN_CTLM_RENDERONTODC, 0, LPARAM(&ro));
    // GDI may hold drawing back in a batch; it has to be finished before the memory is read
    // directly.
    GdiFlush();
    // World y grows upwards and rows grow downwards: the point (20, 15) is column 200, row 400 -
    // 150 = 250. Keep x from 0 to below 60 and y from 0.1 to 40, since y = 0 would give row 400,
    // past the last one. The mask drops the unused top byte.
    uint32_t px = bits[size_t(400 - int(y * 10)) * 600 + size_t(x * 10)] & 0xFFFFFF;
    // The old bitmap goes back first, because a bitmap cannot be deleted while it is selected into
    // a device context.
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    return px;
  }

  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEntityAccess> access;
};

}  // namespace

TEST(EntitySet, GroupsByTypeInOrderOfFirstAppearance) {
  CPan2DEntitySet set({Make("VIA", "v1", 1), Make("NET", "n", 2), Make("VIA", "v2", 3), Make("PIN", "p", 4)});
  ASSERT_EQ(set.GetTypeCount(), 3);
  std::string type;
  std::vector<std::pair<std::string, int>> got;
  // GetType answers false for the index after the last type, which ends the loop.
  for (int i = 0; set.GetType(i, type); ++i) got.emplace_back(type, set.GetFilterCount(type));
  EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"VIA", 2}, {"NET", 1}, {"PIN", 1}}));
  boost::any v;
  // The index counts within the type: entry 1 of VIA is v2 with the number 3, although it stands
  // third in the list.
  ASSERT_TRUE(set.GetFilter(1, "VIA", v));
  EXPECT_EQ(boost::any_cast<PAN_EntityRef>(v).first, 3u);
  EXPECT_FALSE(set.GetFilter(2, "VIA", v));
  EXPECT_EQ(set.GetFilterCount("TRACE"), 0);
  EXPECT_FALSE(set.GetFilter(0, "TRACE", v));
  set.Clear();
  EXPECT_EQ(set.GetTypeCount(), 0);

  CPan2DEntitySet nets(ECAD_ENTITY_TYPE_NET);
  EXPECT_EQ(nets.GetTypeCount(), 1);
  EXPECT_TRUE(nets.GetType(0, type));
  EXPECT_EQ(type, ECAD_ENTITY_TYPE_NET);
  EXPECT_FALSE(nets.GetType(1, type));
  // A set made from a type name alone holds no list of entities. Its count is -1, not 0, and
  // GetFilter has nothing to give, so a caller must not use this count as a loop bound.
  EXPECT_EQ(nets.GetFilterCount(ECAD_ENTITY_TYPE_NET), -1);
  EXPECT_FALSE(nets.GetFilter(0, ECAD_ENTITY_TYPE_NET, v));

  CEcadShowEntity show;
  int colour = 0;
  EXPECT_EQ(show.GetHighlightMode(), 1);
  EXPECT_TRUE(show.GetHighlightColor(colour));
  EXPECT_EQ(colour, 0xFFFFFF);
  EXPECT_TRUE(show.GetHighlightFlag());
  EXPECT_EQ(show.GetHighlightStyle(), 0);
  show.SetEntities({Make("NET", "a", 5)});
  EXPECT_TRUE(show.GetType(0, type));
  EXPECT_EQ(type, "NET");
}

TEST_F(BoardTest, AHighlightColoursItsEntitiesUntilItEnds) {
  IVecEntityPtr sig = access->FindEntityByName(ECAD_ENTITY_TYPE_NET, "SIG");
  ASSERT_TRUE(sig);
  EXPECT_EQ(ColourAt(20, 15), 0xC00000u);  // the SIG trace on TOP
  int green = RGB(0, 200, 0);
  int first = access->ShowEntities(2, {sig}, 2, green, true);
  EXPECT_GT(first, 0);
  EXPECT_EQ(ColourAt(20, 15), 0x00C800u);  // the net's trace is drawn in the colour
  EXPECT_EQ(ColourAt(27, 12), 0x0000C0u);  // GND keeps its layer colour
  // RGB puts red in the low byte, so this value is 0xFF0000, while the same blue reads as 0x0000FF
  // from the bitmap. The green above looks the same in both orders.
  int blue = RGB(0, 0, 255);
  CVecEntityList vias;
  access->ListEntitiesByType(vias, ECAD_ENTITY_TYPE_VIA);
  int second = access->ShowEntities(2, vias, 2, blue, true);
  EXPECT_NE(second, first);
  // Ends the first highlight only: the trace gets its layer colour back while the vias stay blue.
  access->EndHighlight(first);
  EXPECT_EQ(ColourAt(20, 15), 0xC00000u);
  EXPECT_EQ(ColourAt(40.3, 30), 0x0000FFu);  // the via ring, still blue
  // With -1 no single highlight is named, and the one still showing ends as well.
  access->EndHighlight(-1);
  EXPECT_NE(ColourAt(40.3, 30), 0x0000FFu);
}

TEST_F(BoardTest, HiddenEntitiesAreLeftOutOfThePicture) {
  // Naming the type is enough to address the traces; they need not be listed first.
  CPan2DEntitySet traces(ECAD_ENTITY_TYPE_TRACE);
  EXPECT_TRUE(access->SetEntityAttribute(DOLV_ATTRIB_VISIBLE, false, &traces));
  EXPECT_EQ(PAN_GetCtlErrorCode(), PAN_ERR_NONE);
  // With the trace hidden, the white background shows at this point.
  EXPECT_EQ(ColourAt(20, 15), 0xFFFFFFu);
  EXPECT_TRUE(access->SetEntityAttribute(DOLV_ATTRIB_VISIBLE, true, &traces));
  EXPECT_EQ(ColourAt(20, 15), 0xC00000u);
  EXPECT_FALSE(access->SetEntityAttribute(DOLV_ATTRIB_VISIBLE, false, nullptr));
}

TEST_F(BoardTest, HitsOnAPadAndOnASegmentEnd) {
  const uint16_t all = IVec2DSnap::PAN_SNAP_DEFAULT | IVec2DSnap::PAN_SNAP_CENTER | IVec2DSnap::PAN_SNAP_END |
                       IVec2DSnap::PAN_SNAP_MIDDLE;
  // Near the centre of U1's pin 1, where the VCC trace ends.
  C2DSnapHitsInfo hits;
  // The pin centre (27, 23) is 0.2 and 0.1 away from the test point, inside the 0.3 allowed in
  // each direction.
  ASSERT_TRUE(access->HitTest2D(hits, CPanPoint(27.2, 22.9), 0.3, 0.3, 0, all, IPan2DGeometry::PAN_GEOM_ALL, nullptr, 0, 0));
  uint16_t kind = 0;
  CPanPoint at;
  IVecEntityPtr entity;
  std::vector<std::string> pins{ECAD_ENTITY_TYPE_PIN}, traces{ECAD_ENTITY_TYPE_TRACE};
  ASSERT_TRUE(hits.FindNearestHit(CPanPoint(27.2, 22.9), kind, at, entity, true, &pins));
  EXPECT_EQ(kind, IVec2DSnap::PAN_SNAP_CENTER);
  EXPECT_EQ(at, CPanPoint(27, 23));
  EXPECT_EQ(entity->GetTypeName() + entity->GetName(), "PIN1");
  // The same record is searched again with another type filter: the pin gives its centre and the
  // trace its end, both at (27, 23).
  ASSERT_TRUE(hits.FindNearestHit(CPanPoint(27.2, 22.9), kind, at, entity, true, &traces));
  EXPECT_EQ(kind, IVec2DSnap::PAN_SNAP_END);
  EXPECT_EQ(at, CPanPoint(27, 23));
  EXPECT_EQ(entity->GetName(), "VCC#1");

  // The corner of the SIG trace: an end of two segments, no other entity.
  C2DSnapHitsInfo corner;
  ASSERT_TRUE(access->HitTest2D(corner, CPanPoint(20.1, 19.9), 0.3, 0.3, 0, IVec2DSnap::PAN_SNAP_END,
                                IPan2DGeometry::PAN_GEOM_ALL, &traces, 0, 0));
  // The two segments that meet at (20, 20) belong to one trace and leave a single hit.
  ASSERT_EQ(corner.GetCount(), 1);
  EXPECT_EQ(corner.GetPoints()[0], CPanPoint(20, 20));
  EXPECT_EQ(corner.GetEntities()[0]->GetName(), "SIG#1");
  IPan2DGeometryPtr geometry;
  ASSERT_TRUE(corner.GetFirstHit(kind, at, geometry, entity));
  EXPECT_EQ(geometry->GetThickness(), 0.25);

  // Nothing there: no hit, but a record holding hits still answers true.
  C2DSnapHitsInfo empty;
  EXPECT_FALSE(access->HitTest2D(empty, CPanPoint(55, 35), 0.3, 0.3, 0, all, IPan2DGeometry::PAN_GEOM_ALL, nullptr, 0, 0));
  // The corner record still holds its earlier hit, so true says nothing about the new point unless
  // the record was empty before the call.
  EXPECT_TRUE(access->HitTest2D(corner, CPanPoint(55, 35), 0.3, 0.3, 0, all, IPan2DGeometry::PAN_GEOM_ALL, nullptr, 0, 0));
}

TEST(SnapHits, SelectionRules) {
  IVecEntityPtr net = Make("NET", "n", 1), comp = Make("COMPINST", "c", 2);
  C2DSnapHitsInfo hits;
  uint16_t kind = 0;
  // A value that no hit has, so the check after the four failing calls can show that the output
  // was left alone.
  CPanPoint at(-1, -1);
  IVecEntityPtr e;
  IPan2DGeometryPtr g;
  EXPECT_FALSE(hits.GetFirstHit(kind, at, g, e));
  EXPECT_FALSE(hits.GetNearestEntityHit({0, 0}, kind, at, e));
  EXPECT_FALSE(hits.GetNearestHit({0, 0}, kind, at, e, g, false));
  EXPECT_FALSE(hits.FindNearestHit({0, 0}, kind, at, e, false, nullptr));
  EXPECT_EQ(at, CPanPoint(-1, -1));  // outputs untouched

  // Seen from (0, 0) the four hits lie at distances 2, 0.5, 1 and 1, in the order they are added.
  hits.AddHit(IVec2DSnap::PAN_SNAP_DEFAULT, {2, 0}, nullptr, net);
  hits.AddHit(IVec2DSnap::PAN_SNAP_END, {0.5, 0}, nullptr, net);
  hits.AddHit(IVec2DSnap::PAN_SNAP_DEFAULT, {0, 1}, nullptr, comp);
  hits.AddHit(IVec2DSnap::PAN_SNAP_DEFAULT, {-1, 0}, nullptr, net);  // as near as the comp hit
  EXPECT_TRUE(hits.GetNearestEntityHit({0, 0}, kind, at, e));
  // This search takes hits of other kinds too, so the end hit at 0.5 wins.
  EXPECT_EQ(at, CPanPoint(0.5, 0));
  // Default kinds only: the end hit is passed over; of two equally near the first wins.
  EXPECT_TRUE(hits.FindNearestHit({0, 0}, kind, at, e, false, nullptr));
  EXPECT_EQ(e, comp);
  EXPECT_TRUE(hits.FindNearestHit({0, 0}, kind, at, e, true, nullptr));
  EXPECT_EQ(kind, IVec2DSnap::PAN_SNAP_END);
  // A filter naming only NET skips the nearer component.
  std::vector<std::string> nets{"NET"};
  EXPECT_TRUE(hits.FindNearestHit({0, 0}, kind, at, e, false, &nets));
  // Among the default hits of NET the distances are 2 and 1, so the nearer one at (-1, 0) is
  // picked.
  EXPECT_EQ(at, CPanPoint(-1, 0));
  // A polyline hit on an open outline is passed over with the polygon flag.
  auto open = std::make_shared<CPan2DPolyline>(IPan2DGeometry::PAN_GEOM_POLY, std::vector<CPanPoint>{{0, 0.2}, {0, 5}});
  C2DSnapHitsInfo polys;
  polys.AddHit(IVec2DSnap::PAN_SNAP_DEFAULT, {0, 0.2}, open, net);
  polys.AddHit(IVec2DSnap::PAN_SNAP_DEFAULT, {0, 3}, nullptr, comp);
  // The hit at 0.2 is nearer but lies on the open outline, so the one at distance 3 wins; having
  // no geometry does not rule it out.
  EXPECT_TRUE(polys.GetNearestHit({0, 0}, kind, at, e, g, true));
  EXPECT_EQ(e, comp);
  EXPECT_TRUE(polys.GetNearestHit({0, 0}, kind, at, e, g, false));
  EXPECT_EQ(e, net);
  EXPECT_EQ(g, open);
  polys.Clear();
  EXPECT_EQ(polys.GetCount(), 0);
}
