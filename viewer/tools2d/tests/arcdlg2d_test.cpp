// The arc page: arcs through three snapped points, refused points, an arc
// of the drawing picked with the geometry snap, the radius dimension handed
// to the markup view, calibration on the radius, the angle unit and the
// settings kept in the profile.
#include <gtest/gtest.h>

#include <afxresponder.h>
#include <win32/systest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>

#include <ctlbase/panmsgs.h>
#include <ctlbase/panrecords.h>
#include <profileutils.h>
#include <unitutils.h>

#include "ArcDlg2D.h"
#include "ArcInfo.h"
#include "DOLVControl.h"
#include "DistCalibrate.h"
#include "DistDlg2D.h"
#include "EcadLogic.h"
#include "FakePanView.h"
#include "Measure2DMessages.h"

namespace {

// Drives the arc page against a real control window, a fake view and a small board, and checks the
// circle calculation on its own. A test opens the page, which puts a snap provider into the view,
// and then either clicks through that provider or hands points directly to AddPoint. Results are
// read from the page's text boxes, from the records sent to the view and from the profile. Message
// boxes are answered and collected, so a refused point does not halt the run.
std::string Path(const char* name) { return (std::filesystem::current_path() / name).string(); }

// A trace through (1, 0), (0, 1) and (−1, 0), one on a line, and a via
// (a disc of radius 0.4) at (5, 5).
const char kBoard[] = R"({
  "kind": "vector", "description": "Arc board",
  "ecad": { "type": "board", "designs": [ { "name": "D", "pcbPage": 1 } ],
    "padstacks": [ { "name": "VIA", "shape": "round", "diameter": 0.8, "hole": 0.4 } ],
    "pages": [ { "title": "Board", "width": 20, "height": 20,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" } ],
      "nets": [ { "name": "N", "traces": [ { "layer": "TOP", "width": 0.1, "points": [[1, 0], [0, 1], [-1, 0]] },
                                           { "layer": "TOP", "width": 0.1, "points": [[2, 4], [3, 4], [4, 4]] } ] } ],
      "vias": [ { "name": "V1", "net": "N", "at": [5, 5], "padstack": "VIA" } ]
    } ] } })";

// Sends just the notification a clicked button would send. It does not change the check state, so
// the tests set the radio buttons first.
void Command(CWnd* page, int id) {
  CWnd* control = page->GetDlgItem(id);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control ? control->GetSafeHwnd() : nullptr));
}

// Snap results are posted, so the page sees them only when the queue is emptied here.
void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

class ArcPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // All tests share this profile; it is truncated each time so that every test starts from
    // defaults.
    std::ofstream(Path("arc2d.ini")) << "";
    std::ofstream(Path("arc.json")) << kBoard;
    app.m_pszProfileName = strdup(Path("arc2d.ini").c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 400, 400}, &parent, 1));
    c.SetFile(Path("arc.json").c_str());
    tagPAN_Rect extents{{-10, -10, 0}, {10, 10, 0}};  // twenty pixels a unit
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
    access = std::make_unique<CEcadLogic>(c.GetHwnd());
    PAN_CtlFileInfo info{};
    access->GetFile(info);
    // With the default unit equal to the file's unit, the page shows lengths unconverted and the
    // expected numbers are the board's own coordinates.
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", info.Insert.nUnits);
    view.access = access.get();
    view.ecad = TRUE;
    // The responder captures this fixture, which is why TearDown removes it before anything else.
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text ? text : "");
      return IDOK;
    });
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    page.reset();
    // The provider's destructor destroys its tooltip window, so it runs while the windows still
    // exist. The null afterwards keeps the view's destructor from deleting it again.
    delete view.snap;
    view.snap = nullptr;
    access.reset();
    c.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // The fixture keeps ownership; the returned pointer is valid until the next Open or TearDown.
  C2DArcDlg* Open() {
    page = std::make_unique<C2DArcDlg>(&parent, &view);
    EXPECT_TRUE(page->CreatePage(&parent));
    return page.get();
  }
  // A left click at a world point, a little off it: the view's provider
  // snaps with the page's settings and posts its result to the page.
  void Click(double x, double y) {
    auto* snap = dynamic_cast<C2DSnap*>(view.snap);
    ASSERT_TRUE(snap);
    C2DSnapSettings settings;
    page->GetSnapSettings(&settings);
    // At twenty pixels a unit the offset of 0.05 is about one pixel. That is within the default
    // snap radius of 5, yet far enough to show that the point was really snapped.
    snap->Snap(&settings, WorldToClient2D(access.get(), CPanPoint(x + 0.05, y - 0.05, 0)));
    // Called whatever Snap returned, since the provider itself decides whether there is something
    // to post.
    snap->PostResult(MK_LBUTTON);
    Pump();
  }
  std::string Text(int id) {
    CString text;
    page->GetDlgItemText(id, text);
    return std::string(text);
  }
  // An empty box reads as 0.
  double Number(int id) { return atof(Text(id).c_str()); }

  CWinApp app{"ArcPageTest"};
  CWnd parent;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> access;
  CFakePanView view;
  std::unique_ptr<C2DArcDlg> page;
  std::vector<std::string> boxes;
};

TEST_F(ArcPageTest, ThreeSnappedPointsGiveTheCircle) {
  C2DArcDlg* p = Open();
  ASSERT_TRUE(dynamic_cast<C2DVertexSnap*>(view.snap)) << "three points: the vertex snap";
  // With free points off, a click that misses posts nothing, so each point counted below was truly
  // snapped.
  p->CheckDlgButton(IDC_SNAP_FREE, BST_UNCHECKED);
  Click(1, 0);
  Click(0, 1);
  EXPECT_EQ(p->GetCurrentPoints().size(), 2u);
  EXPECT_TRUE(Text(IDC_ARC_RADIUS).empty());
  Click(-1, 0);
  // An exact zero prints as a bare 0, other values with six decimals.
  EXPECT_EQ(Text(IDC_ARC_CENTRE), "(0, 0)");
  EXPECT_EQ(Text(IDC_ARC_RADIUS), "1.000000");
  EXPECT_EQ(Text(IDC_ARC_DIAMETER), "2.000000");
  // Half a circle of radius 1, so the length is π.
  EXPECT_EQ(Text(IDC_ARC_LENGTH), "3.141593");
  EXPECT_EQ(Text(IDC_ARC_START_ANGLE), "0");
  EXPECT_EQ(Text(IDC_ARC_END_ANGLE), "180.000000");
  EXPECT_EQ(Text(IDC_ARC_SWEEP), "180.000000");
  EXPECT_TRUE(p->GetDlgItem(IDC_ARC_CALIBRATE)->IsWindowEnabled());
  // The third point completes the arc: the picks move from the current list to the previous one.
  EXPECT_TRUE(p->GetCurrentPoints().empty());
  EXPECT_EQ(p->GetPreviousPoints().size(), 3u) << "kept for the feedback drawing";
  EXPECT_TRUE(boxes.empty());

  // Radians: the three angle boxes convert; the same unit again does nothing.
  auto* angles = static_cast<CComboBox*>(p->GetDlgItem(IDC_ARC_ANGLE_UNITS));
  // Finds radians by item data, not by position in the list. SetCurSel sends no notification,
  // hence the explicit WM_COMMAND below.
  for (int i = 0; i < angles->GetCount(); ++i)
    if (angles->GetItemData(i) == 0) angles->SetCurSel(i);
  p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ARC_ANGLE_UNITS, CBN_SELCHANGE), LPARAM(angles->GetSafeHwnd()));
  EXPECT_NEAR(Number(IDC_ARC_SWEEP), M_PI, 1e-6);
  EXPECT_EQ(p->GetAngleUnit(), 0);
  // A second conversion would turn 3.14 into about 0.055.
  p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ARC_ANGLE_UNITS, CBN_SELCHANGE), LPARAM(angles->GetSafeHwnd()));
  EXPECT_NEAR(Number(IDC_ARC_SWEEP), M_PI, 1e-6);
}

TEST_F(ArcPageTest, CoincidentAndCollinearPointsAreRefused) {
  C2DArcDlg* p = Open();
  // The last case is 1e-13 off the line at x = 1e6. Its cross product with the first two points is
  // tiny but not zero, so a plain comparison with zero would accept it.
  struct Case {
    CPanPoint third;
    const char* what;
  } cases[] = {{CPanPoint(4, 4, 0), "on the line of the first two"},
               {CPanPoint(2, 4, 0), "on the first point"},
               {CPanPoint(1e6, 4 + 1e-13, 0), "far along the line"}};
  for (const auto& k : cases) {
    p->AddPoint(0, CPanPoint(2, 4, 0), TRUE);
    p->AddPoint(0, CPanPoint(3, 4, 0), TRUE);
    boxes.clear();
    EXPECT_FALSE(p->AddPoint(0, k.third, TRUE)) << k.what;
    ASSERT_EQ(boxes.size(), 1u) << k.what;
    EXPECT_NE(boxes[0].find("different point"), std::string::npos) << boxes[0];
    EXPECT_EQ(p->GetCurrentPoints().size(), 2u) << "the picked points stay";
    EXPECT_TRUE(Text(IDC_ARC_RADIUS).empty());
    // The refused point leaves two picks behind, which would otherwise count towards the next
    // case.
    p->Reset();
  }
  // A second point on the first.
  p->AddPoint(0, CPanPoint(2, 4, 0), TRUE);
  boxes.clear();
  EXPECT_FALSE(p->AddPoint(0, CPanPoint(2, 4, 0), TRUE));
  EXPECT_EQ(boxes.size(), 1u);
  // The measurement goes on with a good third point.
  p->AddPoint(0, CPanPoint(3, 5, 0), TRUE);
  p->AddPoint(0, CPanPoint(4, 4, 0), TRUE);
  EXPECT_EQ(Text(IDC_ARC_RADIUS), "1.000000");
  EXPECT_EQ(Text(IDC_ARC_CENTRE), "(3.000000, 4.000000)");
}

TEST_F(ArcPageTest, ArcOfTheDrawingThroughTheGeometrySnap) {
  C2DArcDlg* p = Open();
  p->CheckDlgButton(IDC_ARC_BY_POINTS, BST_UNCHECKED);
  p->CheckDlgButton(IDC_ARC_BY_ENTITY, BST_CHECKED);
  // The handler reads the new choice and exchanges the view's provider.
  Command(p, IDC_ARC_BY_ENTITY);
  ASSERT_TRUE(dynamic_cast<C2DGeometrySnap*>(view.snap)) << "an arc entity: the geometry snap";
  C2DSnapSettings s;
  p->GetSnapSettings(&s);
  EXPECT_EQ(s.hitMode, IVec2DSnap::PAN_SNAP_DEFAULT);
  EXPECT_EQ(s.geometryFilter, IPan2DGeometry::PAN_GEOM_ARC);
  // Hits the via's disc: with the offset from Click the cursor is about 0.25 from the centre,
  // inside the radius of 0.4.
  Click(5.2, 5.1);
  EXPECT_EQ(Text(IDC_ARC_CENTRE), "(5.000000, 5.000000)");
  EXPECT_EQ(Text(IDC_ARC_RADIUS), "0.400000");
  EXPECT_EQ(Text(IDC_ARC_DIAMETER), "0.800000");
  EXPECT_EQ(Text(IDC_ARC_SWEEP), "360.000000") << "a full circle sweeps 2π";
  EXPECT_NEAR(Number(IDC_ARC_LENGTH), 0.8 * M_PI, 1e-6);
  // 360 / 5 gives 72 steps.
  EXPECT_GT(p->GetPreviousPoints().size(), 70u) << "the outline, 5° a step";
}

TEST_F(ArcPageTest, MarkupModeSendsTheRadiusDimension) {
  view.markupMode = TRUE;
  std::vector<PAN_MeasureArcRecord> sent;
  view.onSend = [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    // The record is copied during the call, because the test reads it after the page has moved on.
    if (msg == WM_NYX_ADDMEASUREMARKUP && w == 1) sent.push_back(*reinterpret_cast<const PAN_MeasureArcRecord*>(l));
    return 0;
  };
  C2DArcDlg* p = Open();
  // Without the markup-entity mode the arc stays on the page.
  p->AddPoint(0, CPanPoint(1, 0, 0), TRUE);
  p->AddPoint(0, CPanPoint(0, 1, 0), TRUE);
  p->AddPoint(0, CPanPoint(-1, 0, 0), TRUE);
  EXPECT_TRUE(sent.empty());
  // 2 means no dimension is to be made. In markup-entity mode the kind is 0 for the radius and 1
  // for the diameter.
  EXPECT_EQ(p->GetDimensionKind(), 2);

  p->SetMarkupEntityMode(1);
  EXPECT_TRUE(p->GetDlgItem(IDC_ARC_DIM_RADIUS)->GetStyle() & WS_VISIBLE);
  EXPECT_EQ(p->GetDimensionKind(), 0);
  p->AddPoint(0, CPanPoint(1, 0, 0), TRUE);
  p->AddPoint(0, CPanPoint(0, 1, 0), FALSE);
  p->AddPoint(0, CPanPoint(-1, 0, 0), TRUE);
  ASSERT_EQ(sent.size(), 1u);
  const PAN_MeasureArcRecord& r = sent[0];
  EXPECT_EQ(r.start[0], 1);
  // The middle pick is handed over too, as the point the arc passes through.
  EXPECT_EQ(r.picked[1], 1);
  EXPECT_EQ(r.end[0], -1);
  EXPECT_NEAR(r.centre[0], 0, 1e-12);
  EXPECT_NEAR(r.centre[1], 0, 1e-12);
  EXPECT_EQ(r.axis[0], 1) << "the first point again";
  EXPECT_EQ(r.normal[2], 1) << "counter-clockwise";
  EXPECT_EQ(r.ratio, 1);
  EXPECT_NEAR(r.startAngle, 0, 1e-12);
  EXPECT_NEAR(r.endAngle, M_PI, 1e-12);
  EXPECT_EQ(r.entity, 0);
  EXPECT_DOUBLE_EQ(r.lengthFactor, 1);
  EXPECT_EQ(r.unit, p->GetLengthUnit());
  EXPECT_EQ(r.dimension, 0);
  EXPECT_TRUE(p->GetPreviousPoints().empty()) << "the markup view draws it";

  // An arc of the drawing: the entity flag and its own centre.
  sent.clear();
  p->CheckDlgButton(IDC_ARC_BY_POINTS, BST_UNCHECKED);
  p->CheckDlgButton(IDC_ARC_BY_ENTITY, BST_CHECKED);
  Command(p, IDC_ARC_BY_ENTITY);
  Command(p, IDC_ARC_DIM_DIAMETER);
  Click(5.2, 5.1);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].entity, 1);
  EXPECT_EQ(sent[0].dimension, 1);
  EXPECT_DOUBLE_EQ(sent[0].centre[0], 5);
  // The axis is relative to the centre: 0.4 is the radius along x, although the centre lies at x =
  // 5. In the case above the centre was the origin, so it equalled the first point.
  EXPECT_DOUBLE_EQ(sent[0].axis[0], 0.4);
  EXPECT_DOUBLE_EQ(sent[0].endAngle - sent[0].startAngle, 2 * M_PI);
}

// The factor is the entered radius over the measured one, 4 / 2 = 2, and applies to every length:
// the diameter goes from 4 to 8, the half circle from 2π to 4π.
TEST_F(ArcPageTest, CalibratingTheRadiusStoresTheFactor) {
  C2DArcDlg* p = Open();
  p->AddPoint(0, CPanPoint(2, 0, 0), TRUE);
  p->AddPoint(0, CPanPoint(0, 2, 0), TRUE);
  p->AddPoint(0, CPanPoint(-2, 0, 0), TRUE);
  ASSERT_EQ(Text(IDC_ARC_RADIUS), "2.000000");
  // The dialog is modal and runs inside the command, so its answer has to be arranged beforehand.
  // The responder is removed right after, so that it cannot answer a later dialog.
  AfxSetModalResponder([](CWnd* dlg) -> INT_PTR {
    dlg->SetDlgItemText(IDC_CALIB_TO, "4");
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  Command(p, IDC_ARC_CALIBRATE);
  AfxSetModalResponder(nullptr);
  EXPECT_DOUBLE_EQ(p->GetCalibration(), 2);
  EXPECT_EQ(Text(IDC_ARC_RADIUS), "4.000000");
  EXPECT_EQ(Text(IDC_ARC_DIAMETER), "8.000000");
  EXPECT_NEAR(Number(IDC_ARC_LENGTH), 4 * M_PI, 1e-5);
  // The factor is stored under the file's description, which lets the page opened below find it
  // again.
  EXPECT_DOUBLE_EQ(GetProfileReal2D("Calibrate", p->GetFileInfo().szDesc, 0), 2);

  // Closing keeps the choices and ends measuring on the view.
  p->DestroyWindow();
  ASSERT_FALSE(view.posted.empty());
  // The last message tells the view that measuring has ended.
  EXPECT_EQ(view.posted.back(), std::make_pair(UINT(WM_NYX_END2DMEASURE), WPARAM(2)));
  C2DArcDlg* again = Open();
  EXPECT_DOUBLE_EQ(again->GetCalibration(), 2);
}

// The definition, angle unit and dimension kind are kept as a form record;
// the integer list earlier versions stored still reads, and a stored form
// that chooses no definition or an angle unit that does not exist gives the
// defaults for them.
TEST_F(ArcPageTest, SettingsKeptAsAFormRecord) {
  C2DArcDlg* p = Open();
  EXPECT_EQ(p->IsDlgButtonChecked(IDC_ARC_BY_POINTS), BST_CHECKED);
  EXPECT_EQ(p->GetAngleUnit(), 1) << "degrees";
  p->CheckDlgButton(IDC_ARC_BY_POINTS, BST_UNCHECKED);
  p->CheckDlgButton(IDC_ARC_BY_ENTITY, BST_CHECKED);
  Command(p, IDC_ARC_BY_ENTITY);
  auto* angles = static_cast<CComboBox*>(p->GetDlgItem(IDC_ARC_ANGLE_UNITS));
  // Selecting by item data raises no notification, so the change is sent by hand as well.
  ASSERT_TRUE(CUnitUtils::SelectItemByData(angles, 0));
  p->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ARC_ANGLE_UNITS, CBN_SELCHANGE), LPARAM(angles->GetSafeHwnd()));
  p->CheckDlgButton(IDC_ARC_DIM_RADIUS, BST_UNCHECKED);
  p->CheckDlgButton(IDC_ARC_DIM_DIAMETER, BST_CHECKED);
  // Closing the page is what writes the settings.
  p->DestroyWindow();
  EXPECT_EQ(std::string(CProfileUtils::GetProfileStringA("ECADDLGSETTING", "MINDISTDLGSETTINGS", "")),
            "1250=0 1253=1 5148=1 1198=0 1199=1");

  // Traced for the second row: points 0, entity 1, angle unit 0, radius 0, diameter 1. In the
  // fourth row neither definition is chosen and unit 7 does not exist, so points and degrees come
  // back.
  struct Case {
    const char* stored;
    bool entity;
    int angleUnit;
    bool diameter;
  } cases[] = {
      {"1250=0 1253=1 5148=1 1198=0 1199=1", true, 0, true},  // what was just written
      {" 0 1 0 0 1", true, 0, true},                          // an earlier integer list: radians was 0
      {" 1 0 1 1 0", false, 1, false},
      {"1250=0 1253=0 5148=7", false, 1, false},
      {"5148=-3 junk=", false, 1, false},
      {"", false, 1, false},
  };
  for (const Case& k : cases) {
    // The old page must be closed before the profile is written: closing it stores its own
    // settings, which would overwrite the text under test.
    if (page && page->GetSafeHwnd()) page->DestroyWindow();
    CProfileUtils::WriteProfileStringA("ECADDLGSETTING", "MINDISTDLGSETTINGS", k.stored);
    p = Open();
    EXPECT_EQ(p->IsDlgButtonChecked(IDC_ARC_BY_ENTITY) == BST_CHECKED, k.entity) << k.stored;
    EXPECT_EQ(p->IsDlgButtonChecked(IDC_ARC_BY_POINTS) == BST_CHECKED, !k.entity) << k.stored;
    // The snap mode has to follow the restored definition, otherwise the page would ask for the
    // wrong provider.
    EXPECT_EQ(p->GetSnapMode(), k.entity ? 1 : 0) << k.stored;
    EXPECT_EQ(p->GetAngleUnit(), k.angleUnit) << k.stored;
    angles = static_cast<CComboBox*>(p->GetDlgItem(IDC_ARC_ANGLE_UNITS));
    ASSERT_GE(angles->GetCurSel(), 0) << k.stored;
    // The list must show the same unit the page calculates with.
    EXPECT_EQ(int(angles->GetItemData(angles->GetCurSel())), k.angleUnit) << k.stored;
    EXPECT_EQ(p->IsDlgButtonChecked(IDC_ARC_DIM_DIAMETER) == BST_CHECKED, k.diameter) << k.stored;
  }
}

// The same points in reverse order give the same circle with the normal turned from 1 to -1. The
// fifth row goes from (1, 0) through (-1, 0) to (0, -1), which is 180 + 90 degrees, so the sweep
// has to pass through the middle point and may exceed π.
TEST(ArcInfo, CircleThroughThreePoints) {
  struct Case {
    CPanPoint a, b, c;
    bool valid;
    double cx, cy, r, sweep, normal;
  } cases[] = {
      {{1, 0}, {0, 1}, {-1, 0}, true, 0, 0, 1, M_PI, 1},
      {{-1, 0}, {0, 1}, {1, 0}, true, 0, 0, 1, M_PI, -1},
      {{1, 0}, {0, -1}, {-1, 0}, true, 0, 0, 1, M_PI, -1},
      {{3, 2}, {2, 3}, {1, 2}, true, 2, 2, 1, M_PI, 1},
      {{1, 0}, {-1, 0}, {0, -1}, true, 0, 0, 1, 1.5 * M_PI, 1},
      {{0, 0}, {1, 1}, {2, 2}, false, 0, 0, 0, 0, 0},
      {{0, 0}, {0, 0}, {2, 2}, false, 0, 0, 0, 0, 0},
  };
  for (const auto& k : cases) {
    CArcInfo arc(k.a, k.b, k.c);
    ASSERT_EQ(arc.FillInInfo(0), k.valid) << k.a.x << "," << k.a.y;
    // The zeros in the refused rows are only fillers and are not compared.
    if (!k.valid) continue;
    EXPECT_NEAR(arc.GetCenter().x, k.cx, 1e-12);
    EXPECT_NEAR(arc.GetCenter().y, k.cy, 1e-12);
    EXPECT_NEAR(arc.GetRadius(), k.r, 1e-12);
    EXPECT_NEAR(arc.GetSweepAngle(), k.sweep, 1e-12);
    EXPECT_EQ(arc.GetNormalVector().z, k.normal);
    const auto& points = arc.GetArcPoints();
    ASSERT_GE(points.size(), 2u);
    // Whatever the direction, the outline must run from the first point to the third.
    EXPECT_NEAR(points.front().x, k.a.x, 1e-9);
    EXPECT_NEAR(points.back().x, k.c.x, 1e-9);
    EXPECT_NEAR(points.back().y, k.c.y, 1e-9);
  }
  // The angle at a vertex.
  CArcInfo right(CPanPoint(2, 0), CPanPoint(0, 0), CPanPoint(0, 3));
  ASSERT_TRUE(right.FillInInfo(1));
  EXPECT_NEAR(right.GetSweepAngle(), M_PI / 2, 1e-12);
  // Points on a line have no circle, but as an angle they are valid and give π.
  CArcInfo straight(CPanPoint(1, 0), CPanPoint(0, 0), CPanPoint(-1, 0));
  ASSERT_TRUE(straight.FillInInfo(1));
  EXPECT_NEAR(straight.GetSweepAngle(), M_PI, 1e-12);
}

}  // namespace
