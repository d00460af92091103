// The area and angle pages of the measurement sheet, fed with picks as the
// snap providers post them: areas and perimeters of vertex outlines and of
// picked shapes with calibration and scale, the net area, angles by three
// points and between two lines, units, refused picks and markup records;
// and the geometry routines the angle page uses.
#include <gtest/gtest.h>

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
#include <win32/systest.h>

#include "AngleDlg2D.h"
#include "AreaDlg2D.h"
#include "DOLVControl.h"
#include "EcadLogic.h"
#include "FakePanView.h"
#include "Measure2DMessages.h"
#include "MeasureSheet2D.h"

namespace {

std::string Path(const char* name) { return (std::filesystem::current_path() / name).string(); }

// A board in millimetres: a closed square trace, the arm of a straight
// angle, two traces crossing at 45 degrees at (7, 0), a parallel trace, a
// round via of radius 1 and a rectangular one of 2 by 1.
const char kDrawing[] = R"({
  "kind": "vector", "description": "Measure pages", "units": 2,
  "ecad": { "type": "board", "designs": [ { "name": "D", "pcbPage": 1 } ],
    "padstacks": [ { "name": "ROUND", "shape": "round", "diameter": 2 },
                   { "name": "RECT", "shape": "rect", "size": [2, 1] } ],
    "pages": [ { "title": "Board", "width": 16, "height": 16,
      "layers": [ { "name": "TOP", "color": "#c00000", "physical": "L1", "function": "COPPER" } ],
      "nets": [ { "name": "N", "traces": [
        { "layer": "TOP", "width": 0.02, "points": [[0, 0], [1, 0], [1, 1], [0, 1], [0, 0]] },
        { "layer": "TOP", "width": 0.02, "points": [[-1, 0], [0, 0]] },
        { "layer": "TOP", "width": 0.02, "points": [[5, 0], [9, 0]] },
        { "layer": "TOP", "width": 0.02, "points": [[6, -1], [8, 1]] },
        { "layer": "TOP", "width": 0.02, "points": [[5, 3], [9, 3]] } ] } ],
      "vias": [ { "name": "V1", "net": "N", "at": [12, 0], "padstack": "ROUND" },
                { "name": "V2", "net": "N", "at": [12, 5], "padstack": "RECT" } ]
    } ] } })";

void Pump() {
  MSG m;
  while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
}

void Command(CWnd* page, int id) {
  CWnd* control = page->GetDlgItem(id);
  page->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(control ? control->GetSafeHwnd() : nullptr));
}

// Chooses a radio button as a click would.
void Choose(CWnd* page, int id, int other) {
  page->CheckDlgButton(other, BST_UNCHECKED);
  page->CheckDlgButton(id, BST_CHECKED);
  Command(page, id);
}

class MeasurePagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ofstream(Path("pages2d.ini")) << "";
    std::ofstream(Path("pages.json")) << kDrawing;
    app.m_pszProfileName = strdup(Path("pages2d.ini").c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(frame.CreateEx(0, AFX_WND_CLASS, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(c.Create(RECT{0, 0, 400, 400}, &frame, 1));
    c.SetFile(Path("pages.json").c_str());
    tagPAN_Rect extents{{-2, -3, 0}, {14, 13, 0}};  // 25 pixels a millimetre
    SendMessageA(c.GetHwnd(), PAN_CTLM_SETVIEWEXTENTS, 0, LPARAM(&extents));
    access = std::make_unique<CEcadLogic>(c.GetHwnd());
    access->GetFile(info);
    CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", info.Insert.nUnits);
    view.access = access.get();
    NyxTest_ClearMessageBoxLog();
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder(nullptr);
    sheet.reset();
    Pump();
    delete view.snap;
    view.snap = nullptr;
    access.reset();
    c.DestroyWindow();
    frame.DestroyWindow();
    FreeDOLVControls();
  }
  // The sheet on a page; its page made the view's snap provider.
  C2DMeasurePropSheetDlg* Open(UINT page) {
    sheet = std::make_unique<C2DMeasurePropSheetDlg>(IDS_MEAS_TYPE_NAME, &frame, &view, 0, page, 0);
    EXPECT_TRUE(sheet->CreateModeless(&frame));
    EXPECT_EQ(sheet->GetActiveIndex(), int(page));
    return sheet.get();
  }
  C2DAreaDlg* AreaByVertices() {
    C2DAreaDlg* area = Open(1)->GetAreaPage();
    Choose(area, IDC_AREA_BY_VERTEX, IDC_AREA_BY_SHAPE);
    Choose(area, IDC_AREA_NET_ADD, IDC_AREA_NET_NONE);
    return area;
  }
  CPoint At(double x, double y) { return WorldToClient2D(access.get(), CPanPoint(x, y, 0)); }
  // A left click near a world point: the view's provider snaps with the
  // sheet's settings and posts its result to the page.
  void Click(double x, double y) {
    auto* snap = dynamic_cast<C2DSnap*>(view.snap);
    ASSERT_TRUE(snap);
    C2DSnapSettings settings;
    ASSERT_TRUE(sheet->GetSnapSettings(&settings));
    snap->Snap(&settings, At(x + 0.02, y - 0.02));
    snap->PostResult(MK_LBUTTON);
    Pump();
  }
  bool RightClick(double x, double y) {
    CPoint p = At(x + 0.02, y - 0.02);
    return sheet->OnRButtonDown(MK_RBUTTON, p.x, p.y);
  }
  std::string Text(CWnd* page, int id) {
    CString text;
    page->GetDlgItemText(id, text);
    return std::string(text);
  }

  CWinApp app{"MeasurePagesTest"};
  CWnd frame;
  CDOLVControl c;
  std::unique_ptr<CEcadLogic> access;
  PAN_CtlFileInfo info{};
  CFakePanView view;
  std::unique_ptr<C2DMeasurePropSheetDlg> sheet;
};

// ---- area ----------------------------------------------------------------------------------

TEST_F(MeasurePagesTest, UnitSquareInBothOrientations) {
  C2DAreaDlg* area = AreaByVertices();
  ASSERT_NE(dynamic_cast<C2DVertexSnap*>(view.snap), nullptr);
  EXPECT_EQ(sheet->GetPage(1), area) << "area is the second tab";
  const double corners[2][4][2] = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 0}, {0, 1}, {1, 1}, {1, 0}}};
  double net = 0;
  for (const auto& outline : corners) {
    EXPECT_FALSE(RightClick(outline[0][0], outline[0][1])) << "nothing picked: the view's click";
    for (int i = 0; i < 3; ++i) Click(outline[i][0], outline[i][1]);
    ASSERT_EQ(area->GetCurrentPoints().size(), 3u);
    EXPECT_DOUBLE_EQ(area->GetArea(), 0.5) << "shown while picking, closed";
    EXPECT_TRUE(RightClick(outline[3][0], outline[3][1])) << "the last vertex";
    EXPECT_DOUBLE_EQ(area->GetArea(), 1);
    EXPECT_DOUBLE_EQ(area->GetPerimeter(), 4);
    EXPECT_EQ(Text(area, IDC_AREA_VALUE), "1.000000");
    EXPECT_EQ(Text(area, IDC_AREA_PERIMETER), "4.000000");
    net += 1;
    EXPECT_DOUBLE_EQ(area->GetNetArea(), net);
    EXPECT_TRUE(area->GetCurrentPoints().empty());
    EXPECT_EQ(area->GetPreviousPoints().size(), 4u) << "kept for the feedback";
  }
  EXPECT_EQ(Text(area, IDC_AREA_NET), "2.0000000");
  EXPECT_TRUE(area->DrawFeedback());

  // One vertex and a right click: reset. A click on nothing without free
  // points adds nothing.
  Click(0, 0);
  EXPECT_TRUE(RightClick(5, 5));
  EXPECT_TRUE(area->GetCurrentPoints().empty());
  Command(area, 1069);  // all snaps off, free point too
  Click(0.1, 0);  // a new mouse point: a new query
  Click(1, 0);
  EXPECT_TRUE(area->GetCurrentPoints().empty());
  Command(area, 1068);
  Click(0, 0);
  Click(1.1, 0);
  area->CheckDlgButton(1017, BST_UNCHECKED);
  EXPECT_FALSE(RightClick(3, 10)) << "empty space without free points is left to the view";
  EXPECT_EQ(area->GetCurrentPoints().size(), 2u);
  EXPECT_DOUBLE_EQ(area->GetNetArea(), 2) << "only CLEAR empties the net area";
  Command(area, IDC_AREA_CLEAR);
  EXPECT_EQ(area->GetNetArea(), 0);
  EXPECT_EQ(Text(area, IDC_AREA_NET), "");
}

TEST_F(MeasurePagesTest, PickedShapesAreMeasuredWhole) {
  C2DAreaDlg* area = Open(1)->GetAreaPage();
  EXPECT_EQ(area->GetSnapMode(), 1) << "by shape unless the profile says otherwise";
  ASSERT_NE(dynamic_cast<C2DGeometrySnap*>(view.snap), nullptr);
  struct Case {
    double x, y, area, perimeter;
  } cases[] = {
      {0.5, 0, 1, 4},           // the closed square trace
      {13, 0, M_PI, 2 * M_PI},  // the round via
      {13, 5, 2, 6},            // the rectangular via
  };
  for (const auto& k : cases) {
    Click(k.x, k.y);
    EXPECT_NEAR(area->GetArea(), k.area, 1e-9) << k.x << ", " << k.y;
    EXPECT_NEAR(area->GetPerimeter(), k.perimeter, 1e-9) << k.x << ", " << k.y;
    EXPECT_FALSE(area->GetPreviousPoints().empty());
  }
  // Arcs are calibrated like outlines: area by the square of the factor.
  WriteProfileReal2D("Calibrate", info.szDesc, 2);
  Click(13.02, 0);
  EXPECT_NEAR(area->GetArea(), 4 * M_PI, 1e-9);
  EXPECT_NEAR(area->GetPerimeter(), 4 * M_PI, 1e-9);
  Click(0.52, 0);
  EXPECT_NEAR(area->GetArea(), 4, 1e-9);
  EXPECT_NEAR(area->GetPerimeter(), 8, 1e-9);
}

// The page with its file information open to the test.
class CAreaOnly : public C2DAreaDlg {
 public:
  using C2DAreaDlg::C2DAreaDlg;
  PAN_CtlFileInfo& Info() { return m_fileInfo; }
};

TEST_F(MeasurePagesTest, AreaAndPerimeterFormulas) {
  CAreaOnly page(&frame, &view);
  const uint16_t mm = uint16_t(info.Insert.nUnits);
  using Outline = std::vector<CPanPoint>;
  struct Case {
    const char* name;
    Outline points;
    double scaleX, scaleY, calibration, area, perimeter;
  } cases[] = {
      {"counter-clockwise", {{0, 0}, {2, 0}, {2, 3}, {0, 3}}, 0, 0, 1, 6, 10},
      {"clockwise", {{0, 0}, {0, 3}, {2, 3}, {2, 0}}, 0, 0, 1, 6, 10},
      {"figure eight: lobes cancel", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, 0, 0, 1, 0, 4 + 4 * std::sqrt(2.0)},
      {"collinear", {{0, 0}, {1, 0}, {3, 0}}, 0, 0, 1, 0, 6},
      {"one point", {{4, 4}}, 0, 0, 1, 0, 0},
      {"two points", {{0, 0}, {3, 4}}, 0, 0, 1, 0, 10},
      {"empty", {}, 0, 0, 1, 0, 0},
      {"calibrated by 2", {{0, 0}, {2, 0}, {2, 3}, {0, 3}}, 0, 0, 2, 24, 20},
      {"scale 2 by 4", {{0, 0}, {2, 0}, {2, 4}, {0, 4}}, 2, 4, 1, 1, 4},
  };
  for (const auto& k : cases) {
    page.Info().Insert.Scale.x = k.scaleX;
    page.Info().Insert.Scale.y = k.scaleY;
    WriteProfileReal2D("Calibrate", page.Info().szDesc, k.calibration);
    EXPECT_NEAR(page.ComputeArea(k.points, mm), k.area, 1e-12) << k.name;
    EXPECT_NEAR(page.ComputePerimeter(k.points, mm), k.perimeter, 1e-12) << k.name;
  }
  // To square centimetres (and centimetres), whatever the resolution says.
  page.Info().Insert.Scale = {0, 0, 0};
  WriteProfileReal2D("Calibrate", page.Info().szDesc, 1);
  page.Info().Insert.Resolution.x = 0;
  EXPECT_NEAR(page.ComputeArea({{0, 0}, {10, 0}, {10, 10}}, 5), 0.5, 1e-12);
  EXPECT_NEAR(page.ComputePerimeter({{0, 0}, {30, 0}, {30, 40}}, 5), 12, 1e-12);
}

TEST_F(MeasurePagesTest, ShapesWithScaleNetAreaAndEmptyOutlines) {
  CAreaOnly own(&frame, &view);
  ASSERT_TRUE(own.CreatePage(&frame));
  CAreaOnly* area = &own;
  CAreaOnly* page = area;
  Choose(area, IDC_AREA_NET_ADD, IDC_AREA_NET_NONE);
  auto circle = std::make_shared<CPan2DArc>(CPanPoint(0, 0, 0), 2.0);
  // Unequal scales turn the circle into an ellipse of semi-axes 2 and 1 in
  // the document: its area and its (elliptic) perimeter, not the circle's
  // perimeter divided by the x scale.
  page->Info().Insert.Scale = {1, 2, 1};
  area->MeasureShape(circle, CPanPoint(2, 0, 0));
  EXPECT_NEAR(area->GetArea(), 2 * M_PI, 1e-9);
  const double a = 2, b = 1;
  const double ellipse = M_PI * (3 * (a + b) - std::sqrt((3 * a + b) * (a + 3 * b)));
  EXPECT_NEAR(area->GetPerimeter(), ellipse, 1e-4);
  page->Info().Insert.Scale = {2, 2, 1};
  area->MeasureShape(circle, CPanPoint(2, 0, 0));
  EXPECT_NEAR(area->GetArea(), M_PI, 1e-9);
  EXPECT_NEAR(area->GetPerimeter(), 2 * M_PI, 1e-9);
  page->Info().Insert.Scale = {0, 0, 0};
  // A half circle closed by its chord.
  area->MeasureShape(std::make_shared<CPan2DArc>(CPanPoint(0, 0, 0), 1.0, 0, 180), CPanPoint(0, 1, 0));
  EXPECT_NEAR(area->GetArea(), M_PI / 2, 1e-9);
  EXPECT_NEAR(area->GetPerimeter(), M_PI + 2, 1e-9);

  // Net area: 5 added, then 2 subtracted.
  Command(area, IDC_AREA_CLEAR);
  area->MeasureShape(std::make_shared<CPan2DRectangle>(CPanPoint(0, 0, 0), CPanPoint(5, 1, 0)), CPanPoint(0, 0, 0));
  EXPECT_DOUBLE_EQ(area->GetArea(), 5);
  Choose(area, IDC_AREA_NET_SUBTRACT, IDC_AREA_NET_ADD);
  area->MeasureShape(std::make_shared<CPan2DRectangle>(CPanPoint(0, 0, 0), CPanPoint(2, 1, 0)), CPanPoint(0, 0, 0));
  EXPECT_EQ(Text(area, IDC_AREA_NET), "3.0000000");

  // A polygon without a point is not measured: the page stays as it was.
  area->MeasureShape(std::make_shared<CPan2DPolyline>(IPan2DGeometry::PAN_GEOM_POLY, std::vector<CPanPoint>{}),
                     CPanPoint(0, 0, 0));
  EXPECT_DOUBLE_EQ(area->GetArea(), 2);
  EXPECT_EQ(Text(area, IDC_AREA_NET), "3.0000000");
  EXPECT_EQ(area->GetPreviousPoints().size(), 5u);

  // Square millimetres to square centimetres: area and net area follow.
  auto* units = static_cast<CComboBox*>(area->GetDlgItem(IDC_AREA_UNITS));
  ASSERT_TRUE(CUnitUtils::SelectItemByData(units, 5));
  area->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_AREA_UNITS, CBN_SELCHANGE), LPARAM(units->GetSafeHwnd()));
  EXPECT_DOUBLE_EQ(area->GetArea(), 0.02);
  EXPECT_EQ(Text(area, IDC_AREA_NET), "0.0300000");
  EXPECT_EQ(area->GetAreaUnit(), 5);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 0), 5);
  own.DestroyWindow();
}

TEST_F(MeasurePagesTest, AreaMarkupRecords) {
  view.markupMode = TRUE;
  PAN_MeasureAreaRecord outline;
  PAN_MeasureArcRecord arc{};
  std::vector<WPARAM> kinds;
  view.onSend = [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg != WM_NYX_ADDMEASUREMARKUP) return 0;
    kinds.push_back(w);
    if (w == PAN_MEASURE_RECORD_AREA) outline = *reinterpret_cast<const PAN_MeasureAreaRecord*>(l);
    if (w == PAN_MEASURE_RECORD_ARC) memcpy(&arc, reinterpret_cast<const void*>(l), sizeof arc);
    return 0;
  };
  C2DAreaDlg* area = Open(1)->GetAreaPage();
  sheet->SetMarkupEntityMode(1);
  Click(0.5, 0);
  Click(13, 0);
  ASSERT_EQ(kinds, (std::vector<WPARAM>{PAN_MEASURE_RECORD_AREA, PAN_MEASURE_RECORD_ARC}));
  EXPECT_EQ(outline.points.size(), 5u);
  EXPECT_EQ(outline.snapped, std::vector<bool>(5, true));
  EXPECT_DOUBLE_EQ(outline.area, 1);
  EXPECT_EQ(outline.unit, area->GetAreaUnit());
  EXPECT_NEAR(arc.start[0], 13, 1e-9);
  EXPECT_NEAR(arc.end[0], 13, 1e-9) << "a full circle ends where it starts";
  EXPECT_NEAR(arc.picked[0], 13, 0.05);
  EXPECT_NEAR(arc.centre[0], 12, 1e-9);
  EXPECT_NEAR(arc.axis[0], 1, 1e-9);
  EXPECT_EQ(double(arc.normal[2]), 1);
  EXPECT_EQ(double(arc.ratio), 1);
  EXPECT_EQ(int(arc.entity), 1);
  EXPECT_EQ(int(arc.dimension), 2);
  EXPECT_NEAR(arc.lengthFactor, 1, 1e-12);
  EXPECT_NEAR(arc.area, M_PI, 1e-9);

  // A vertex outline in markup mode stays for the markup view to read.
  Choose(area, IDC_AREA_BY_VERTEX, IDC_AREA_BY_SHAPE);
  for (auto [x, y] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}}) Click(x, y);
  EXPECT_TRUE(RightClick(0, 1));
  EXPECT_EQ(area->GetCurrentPoints().size(), 4u);
  EXPECT_EQ(area->GetPointFlags(), std::vector<bool>(4, true));
}

TEST_F(MeasurePagesTest, CompactAreaPageTakesEveryClick) {
  view.threeD = TRUE;
  C2DAreaDlg* area = Open(1)->GetAreaPage();
  EXPECT_EQ(area->GetSnapMode(), 0);
  for (int id : {1009, 1017, IDC_AREA_BY_SHAPE, IDC_AREA_SNAPMODE_GROUP})
    EXPECT_FALSE(area->GetDlgItem(id)->IsWindowVisible()) << id;
  C2DSnapSettings s;
  area->GetSnapSettings(&s);
  EXPECT_EQ(s.freePoint, 1);
  for (auto [x, y] : {std::pair{3.0, 3.0}, {5.0, 3.0}, {5.0, 6.0}}) area->AddPoint(0, CPanPoint(x, y, 0), FALSE);
  EXPECT_DOUBLE_EQ(area->GetArea(), 3);
  WINDOWPLACEMENT result{};
  result.length = sizeof result;
  area->GetDlgItem(IDC_AREA_RESULT_GROUP)->GetWindowPlacement(&result);
  EXPECT_EQ(result.rcNormalPosition.top, 5) << "moved up into the hidden groups' place";
}

// ---- angle ---------------------------------------------------------------------------------

TEST_F(MeasurePagesTest, AngleByThreePoints) {
  C2DAngleDlg* angle = Open(2)->GetAnglePage();
  Choose(angle, IDC_ANGLE_BY_POINTS, IDC_ANGLE_BY_LINES);
  ASSERT_NE(dynamic_cast<C2DVertexSnap*>(view.snap), nullptr);
  EXPECT_EQ(view.started.back(), 2);
  Click(1, 0);
  Click(0, 0);
  Click(0, 1);
  EXPECT_DOUBLE_EQ(angle->GetAngle(), 90);
  EXPECT_EQ(Text(angle, IDC_ANGLE_VALUE), "90.000000");
  EXPECT_EQ(angle->GetPreviousPoints().size(), 3u);
  EXPECT_TRUE(angle->DrawFeedback());

  // A straight angle shows 180, not 0.
  Click(1, 0);
  Click(0, 0);
  Click(-1, 0);
  EXPECT_DOUBLE_EQ(angle->GetAngle(), 180);
  EXPECT_TRUE(angle->DrawFeedback());

  // In radians with seven digits; the shown angle is converted.
  CProfileUtils::WriteProfileInt("Options", "DECIMALDIGITS", 7);
  Click(1, 0);
  Click(0, 0);
  Click(0, 1);
  auto* units = static_cast<CComboBox*>(angle->GetDlgItem(IDC_ANGLE_UNITS));
  ASSERT_TRUE(CUnitUtils::SelectItemByData(units, 0));
  angle->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ANGLE_UNITS, CBN_SELCHANGE), LPARAM(units->GetSafeHwnd()));
  EXPECT_EQ(Text(angle, IDC_ANGLE_VALUE), "1.5707963");
  EXPECT_EQ(angle->GetUnit(), 0);
  Click(1, 0);
  Click(0, 0);
  Click(0, 1);
  EXPECT_EQ(Text(angle, IDC_ANGLE_VALUE), "1.5707963");
  angle->Reset();
  ASSERT_TRUE(CUnitUtils::SelectItemByData(units, 1));
  angle->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_ANGLE_UNITS, CBN_SELCHANGE), LPARAM(units->GetSafeHwnd()));
  EXPECT_EQ(angle->GetAngle(), 0) << "a shown 0 stays 0";
  EXPECT_EQ(Text(angle, IDC_ANGLE_VALUE), "");
}

TEST_F(MeasurePagesTest, VertexPickedTwiceIsRefused) {
  C2DAngleDlg* angle = Open(2)->GetAnglePage();
  Choose(angle, IDC_ANGLE_BY_POINTS, IDC_ANGLE_BY_LINES);
  Click(1, 0);
  Click(0, 0);
  Click(0, 0);
  auto boxes = NyxTest_MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "Please choose a different point.");
  EXPECT_EQ(boxes[0].type, UINT(MB_OK));
  EXPECT_EQ(NyxTest_MessageBeeps(), std::vector<UINT>{UINT(-1)});
  EXPECT_EQ(angle->GetCurrentPoints().size(), 2u) << "the first two points stay";
  Click(0, 1);
  EXPECT_DOUBLE_EQ(angle->GetAngle(), 90);
}

TEST_F(MeasurePagesTest, AngleBetweenTwoLines) {
  C2DAngleDlg* angle = Open(2)->GetAnglePage();
  Choose(angle, IDC_ANGLE_BY_LINES, IDC_ANGLE_BY_POINTS);
  ASSERT_NE(dynamic_cast<C2DGeometrySnap*>(view.snap), nullptr);
  struct Case {
    double x1, y1, x2, y2, degrees;
  } cases[] = {
      {8.5, 0, 7.75, 0.75, 45},    // both picked right of the crossing
      {8.5, 0, 6.25, -0.75, 135},  // the second left of it: the supplement
      {5.5, 0, 6.25, -0.75, 45},
  };
  for (const auto& k : cases) {
    Click(k.x1, k.y1);
    EXPECT_EQ(angle->GetPickedLines().size(), 3u);
    Click(k.x2, k.y2);
    EXPECT_NEAR(angle->GetAngle(), k.degrees, 1e-9) << k.x2 << ", " << k.y2;
    ASSERT_EQ(angle->GetArcPoints().size(), 5u);
    EXPECT_NEAR(angle->GetArcPoints()[0].x, 7, 1e-9) << "the crossing";
    EXPECT_NEAR(angle->GetArcPoints()[0].y, 0, 1e-9);
    EXPECT_TRUE(angle->GetPickedLines().empty());
  }
  EXPECT_TRUE(angle->DrawFeedback());

  // A parallel line is refused; the first line stays picked.
  Click(8.5, 0);
  Click(8.5, 3);
  auto boxes = NyxTest_MessageBoxLog();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The lines are parallel.");
  EXPECT_EQ(angle->GetPickedLines().size(), 3u);
  Click(7.75, 0.75);
  EXPECT_NEAR(angle->GetAngle(), 45, 1e-9);
}

TEST_F(MeasurePagesTest, AngleMarkupRecord) {
  view.markupMode = TRUE;
  std::vector<PAN_MeasureAngleRecord> records;
  view.onSend = [&](UINT msg, WPARAM w, LPARAM l) -> LRESULT {
    if (msg == WM_NYX_ADDMEASUREMARKUP && w == PAN_MEASURE_RECORD_ANGLE) {
      PAN_MeasureAngleRecord r;
      memcpy(&r, reinterpret_cast<const void*>(l), sizeof r);
      records.push_back(r);
    }
    return 0;
  };
  C2DAngleDlg* angle = Open(2)->GetAnglePage();
  sheet->SetMarkupEntityMode(1);
  Choose(angle, IDC_ANGLE_BY_POINTS, IDC_ANGLE_BY_LINES);
  Click(1, 0);
  Click(0, 0);
  Click(0, 1);
  Choose(angle, IDC_ANGLE_BY_LINES, IDC_ANGLE_BY_POINTS);
  Click(8.5, 0);
  Click(7.75, 0.75);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(int(records[0].kind), 100);
  EXPECT_EQ(double(records[0].vertex[0]), 0);
  EXPECT_EQ(double(records[0].first[0]), 1);
  EXPECT_EQ(double(records[0].second[1]), 1);
  EXPECT_EQ(double(records[0].centre[0]), 0);
  EXPECT_NEAR(records[0].normal[2], 1, 1e-12);
  EXPECT_DOUBLE_EQ(records[0].angle, 90);
  EXPECT_EQ(int(records[0].unit), 1);
  EXPECT_EQ(int(records[1].kind), 101);
  EXPECT_NEAR(records[1].vertex[0], 7, 1e-9);
  EXPECT_NEAR(records[1].first[0], 8, 1e-9) << "halfway to the picked end";
  EXPECT_NEAR(records[1].angle, 45, 1e-9);
  EXPECT_NEAR(records[1].normal[2], 1, 1e-12);
  EXPECT_TRUE(angle->GetPreviousPoints().empty()) << "the markup view draws it";
}

TEST(AngleGeometry, LinesChoicesAndNormals) {
  CPanPoint x;
  ASSERT_TRUE(IntersectLines({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 3, 0}, x));
  EXPECT_NEAR(x.x, 1, 1e-12);
  EXPECT_NEAR(x.y, 0, 1e-12);
  ASSERT_TRUE(IntersectLines({0, 0, 5}, {1, 1, 5}, {0, 2, 5}, {2, 0, 5}, x)) << "in a plane above the ground";
  EXPECT_NEAR(x.x, 1, 1e-12);
  EXPECT_NEAR(x.y, 1, 1e-12);
  EXPECT_NEAR(x.z, 5, 1e-12);
  EXPECT_FALSE(IntersectLines({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 1, 0}, x)) << "parallel";
  EXPECT_FALSE(IntersectLines({0, 0, 0}, {1, 0, 0}, {0, 1e-7, 0}, {1, 1e-6, 0}, x)) << "nearly parallel";

  CPanPoint n;
  PlaneNormal({0, 0, 0}, {1, 0, 0}, {0, 0, 0}, {0, 3, 0}, n);
  EXPECT_EQ(n, CPanPoint(0, 0, 1));
  PlaneNormal({0, 0, 0}, {0, 3, 0}, {0, 0, 0}, {1, 0, 0}, n);
  EXPECT_EQ(n, CPanPoint(0, 0, -1));

  CPanPoint chosen;
  ChooseFartherPoint({-1, 0, 0}, {3, 0, 0}, {0, 0, 0}, {2, 1, 0}, chosen);
  EXPECT_EQ(chosen.x, 3);
  ChooseFartherPoint({-1, 0, 0}, {3, 0, 0}, {0, 0, 0}, {-2, 1, 0}, chosen);
  EXPECT_EQ(chosen.x, -1);
  ChooseFartherPoint({0, 1, 0}, {0, -1, 0}, {0, 0, 0}, {5, 0, 0}, chosen);
  EXPECT_EQ(chosen.y, -1) << "a tie takes the second";
}

}  // namespace
