// The 3D measurements over a real engine window: picks through the
// measurement snap at the client points of model points, the values shown
// (user coordinate system, display unit, calibration), the records sent to
// the markup view, minimum-distance sets and the axes of coordinate systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include <afxcmn.h>
#include <afxwin.h>
#include <ctlbase/panmodel.h>
#include <win32/systest.h>
#include <win32/testapi.h>

#include "DOLVControl.h"
#include "FakeView3D.h"
#include "Measure3D.h"
#include "MeasureFormat3D.h"
#include "SnapComposite3D.h"
#include "UserCoordSys.h"

namespace {

namespace fs = std::filesystem;

// Two unit cubes 3 apart; a cylinder (r 1, h 2) at the origin in a second model.
const char* kCubes = R"({"kind": "vector", "model": {"name": "Cubes", "children": [
  {"type": "part", "name": "A", "children": [{"name": "CubeA", "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "B", "children": [{"name": "CubeB", "box": [4, 0, 0, 5, 1, 1]}]}]}})";
const char* kCan = R"({"kind": "vector", "model": {"name": "Can", "children": [
  {"type": "part", "name": "P", "children": [
    {"name": "Can", "cylinder": {"base": [0, 0, 0], "radius": 1, "height": 2}}]}]}})";

// The view: its engine control, a coordinate-system set, the snap it runs
// and the records sent to it.
class CMeasureView : public CFakeView3D {
 public:
  int GetDocumentUnits() override { return 2; }  // millimetres
  CUserCoordSysMngr* GetUserCoordSysMngr() override { return systems.get(); }
  int StartSnap(CSnap* s) override {
    delete snap;
    snap = s;
    return 1;
  }
  int EndSnap(BOOL) override {
    delete snap;
    snap = nullptr;
    return 1;
  }
  CSnap* GetActiveSnap() override { return snap; }
  BOOL IsSnapActive() override { return snap != nullptr; }
  LRESULT SendToView(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_NYX_ADDMEASUREMARKUP && w == MEASURE3D_RECORD_LINEAR)
      linear.push_back(*reinterpret_cast<const Measure3DLinearRecord*>(l));
    else if (msg == WM_NYX_ADDMEASUREMARKUP)
      others.push_back(int(w));
    return 0;
  }
  ~CMeasureView() { delete snap; }

  std::unique_ptr<CUserCoordSysMngr> systems = std::make_unique<CUserCoordSysMngr>(nullptr, 1);
  CSnap* snap = nullptr;
  std::vector<Measure3DLinearRecord> linear;
  std::vector<int> others;
};

class CRecordingPainter : public IMeasureFeedback3D {
 public:
  void AddVertex(const std::vector<CPanPoint>&, COLORREF) override { ++vertices; }
  void AddPolyline(const std::vector<CPanPoint>& p, COLORREF) override { lines.push_back(p); }
  void AddArrow(const CPanPoint&, const CPanPoint&, const CPanPoint&, int, COLORREF) override {}
  void RemoveAll() override {
    vertices = 0;
    lines.clear();
  }
  void InvalidateView() override {}
  int vertices = 0;
  std::vector<std::vector<CPanPoint>> lines;
};

class Measure3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("measure3d-" + std::to_string(getpid()));
    fs::create_directories(dir);
    app = new CWinApp("Measure3DTest");
    app->m_pszProfileName = strdup((dir / "measure.ini").string().c_str());
    // Millimetres shown as millimetres.
    WritePrivateProfileStringA("Options", "DEFAULTUNITS", "2", app->m_pszProfileName);
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      boxes.push_back(text);
      return IDOK;
    });
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 400, 300}, &parent, 1));
    ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "page", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    view.control = &control;
  }
  void Open(const char* json, PAN_CtlCamera camera = {{12, -10, 12}, {0.5, 0.5, 0.5}, {0, 0, 1}}) {
    fs::path model = dir / "model.json";
    std::ofstream(model) << json;
    control.SetFile(model.c_str());
    ASSERT_EQ(control.GetError(), 0);
    Look(camera);
  }
  void Look(PAN_CtlCamera camera) { control.Request1122(LPARAM(&camera)); }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder({});
    owner.DestroyWindow();
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
    free(const_cast<char*>(app->m_pszProfileName));
    app->m_pszProfileName = nullptr;
    delete app;
    fs::remove_all(dir);
  }
  // A snap of the kind traced at the client point of a model point.
  std::unique_ptr<CSnapComposite> Pick(int kind, CPanPoint at) {
    tagPAN_Point p{at.x, at.y, at.z};
    control.WorldToClient(p);
    auto snap = std::make_unique<CSnapComposite>(&control, owner.GetSafeHwnd(), &view, std::vector<PanNodeRef>{},
                                                 kind);
    snap->HitTest(int(std::lround(p.x)), int(std::lround(p.y)), 0);
    return snap;
  }
  fs::path dir;
  CWinApp* app = nullptr;
  CWnd parent, owner;
  CDOLVControl control;
  CMeasureView view;
  CRecordingPainter painter;
  std::vector<std::string> boxes;
};

TEST_F(Measure3DTest, SnapPrefersVerticesNamesWhatItHitsAndPostsOnAccept) {
  Open(kCubes);
  // At a corner the vertex wins over its three edges and faces.
  auto snap = Pick(SNAP3D_VERTEX | SNAP3D_MIDDLE | SNAP3D_FACEPOINT, {1, 0, 1});
  ASSERT_TRUE(snap->GetCurrentHit());
  EXPECT_EQ(snap->GetCurrentHit()->GetKind(), PAN_SNAPHIT_VERTEX);
  EXPECT_EQ(snap->GetCaption(), "Vertex(1.000000, 0, 1.000000)");
  // A line edge in the middle-snap mask names its middle.
  auto edge = Pick(SNAP3D_VERTEX | SNAP3D_MIDDLE | SNAP3D_FACEPOINT, {0.4, 0, 1});
  EXPECT_EQ(edge->GetCaption(), "Mid-edge(0.500000, 0, 1.000000)");
  auto face = Pick(SNAP3D_FACE, {0.3, 0.6, 1});
  EXPECT_EQ(face->GetCaption(), "Face(Plane)");

  EXPECT_EQ(snap->Accept(), 1);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, owner.GetSafeHwnd(), WM_NYX_SNAP3D, WM_NYX_SNAP3D, PM_REMOVE));
  EXPECT_EQ(msg.lParam, reinterpret_cast<LPARAM>(snap.get()));
  // Nothing under the cursor: nothing to accept.
  auto none = Pick(SNAP3D_VERTEX, {30, 30, 30});
  EXPECT_FALSE(none->GetCurrentHit());
  EXPECT_EQ(none->Accept(), 0);
}

TEST_F(Measure3DTest, VertexEdgesAndFaceAreasOfTheCube) {
  Open(kCubes);
  C3DHighlightList highlights(&control);
  C3DVertexPage vertex(&view, &painter, false);
  vertex.OnSnap(Pick(SNAP3D_VERTEX, {1, 1, 1}).get());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(vertex.GetText(i), "1.000000");
  vertex.SetUnit(5);  // centimetres: the stored point is converted
  vertex.UpdateResult();
  EXPECT_EQ(vertex.GetText(0), "0.100000");

  C3DEdgeLengthPage edges(&view, &painter, &highlights);
  const CPanPoint mids[] = {{0.5, 0, 1}, {1, 0.5, 1}, {1, 0, 0.5}};
  for (const CPanPoint& m : mids) edges.OnSnap(Pick(SNAP3D_EDGE, m).get(), false, false);
  EXPECT_EQ(edges.GetText(), "1.000000");
  for (const CPanPoint& m : mids) edges.OnSnap(Pick(SNAP3D_EDGE, m).get(), true, false);
  EXPECT_EQ(edges.GetText(), "3.000000");
  edges.OnSnap(Pick(SNAP3D_EDGE, mids[0]).get(), true, false);  // counted once
  EXPECT_EQ(edges.GetText(), "3.000000");
  edges.OnSnap(Pick(SNAP3D_EDGE, mids[0]).get(), true, true);  // Ctrl takes it off
  EXPECT_EQ(edges.GetText(), "2.000000");
  EXPECT_EQ(highlights.GetPicks().size(), 2u);

  C3DFaceSurfacePage faces(&view, &painter, &highlights);
  faces.OnSnap(Pick(SNAP3D_FACE, {0.5, 0.5, 1}).get(), false, false);
  EXPECT_EQ(faces.GetText(), "1.000000");
  faces.OnSnap(Pick(SNAP3D_FACE, {0.5, 0, 0.5}).get(), true, false);
  EXPECT_EQ(faces.GetText(), "2.000000");
  // The body replaces its faces: 6.
  faces.OnSnap(Pick(SNAP3D_BODY, {0.5, 0.5, 1}).get(), true, false);
  EXPECT_EQ(faces.GetText(), "6.000000");
  ASSERT_EQ(faces.GetPicks().size(), 1u);
  EXPECT_EQ(faces.GetPicks()[0].kind, 4);
  // A face of a picked body changes nothing; with Ctrl it takes the body off.
  faces.OnSnap(Pick(SNAP3D_FACE, {0.5, 0.5, 1}).get(), true, false);
  EXPECT_EQ(faces.GetText(), "6.000000");
  faces.OnSnap(Pick(SNAP3D_FACE, {0.5, 0.5, 1}).get(), true, true);
  EXPECT_EQ(faces.GetText(), "0");
}

TEST_F(Measure3DTest, CylinderArcAndSideArea) {
  Open(kCan, {{6, -8, 9}, {0, 0, 1}, {0, 0, 1}});
  C3DArcPage arc(&view, &painter, false);
  arc.SetArcEdgeMode(true);
  arc.SetAngleUnit(0);
  EXPECT_EQ(arc.OnSnap(Pick(SNAP3D_ARCCENTRE, {0, -1, 2}).get()), 1);
  ASSERT_TRUE(arc.IsComplete());
  EXPECT_EQ(arc.GetText(0), "(0, 0, 2.000000)");
  EXPECT_EQ(arc.GetText(1), "1.000000");
  EXPECT_EQ(arc.GetText(2), "1.000000");
  EXPECT_NEAR(arc.GetArc().GetLength(), 2 * M_PI, 1e-12);
  EXPECT_EQ(arc.GetText(3), "6.283185");
  EXPECT_EQ(painter.lines.size(), 1u);

  // Three points picked on the top face by the rim (to the pixel) give the
  // circle through them.
  const CPanPoint on[] = {{1, 0, 2}, {0, -1, 2}, {-1, 0, 2}};
  C3DArcPage byPoints(&view, &painter, false);
  for (const CPanPoint& p : on) byPoints.OnSnap(Pick(SNAP3D_VERTEX | SNAP3D_FACEPOINT, p).get());
  ASSERT_TRUE(byPoints.IsComplete());
  EXPECT_NEAR(byPoints.GetArc().GetRadius(), 1, 0.01);
  EXPECT_NEAR(byPoints.GetArc().GetCenter().x, 0, 0.01);
  EXPECT_NEAR(byPoints.GetArc().GetCenter().y, 0, 0.01);
  EXPECT_NEAR(byPoints.GetArc().GetCenter().z, 2, 1e-6);
  EXPECT_NEAR(byPoints.GetArc().GetSweep(), M_PI, 0.02);  // from the first through the second to the third

  C3DHighlightList highlights(&control);
  C3DFaceSurfacePage side(&view, &painter, &highlights);
  side.OnSnap(Pick(SNAP3D_FACE, {0, -1, 1}).get(), false, false);
  EXPECT_NEAR(side.UpdateResult(), 4 * M_PI, 1e-9);
}

TEST_F(Measure3DTest, DistanceComponentsFollowTheCoordinateSystem) {
  Open(kCubes);
  C3DDistancePage page(&view, &painter, false);
  page.OnSnap(Pick(SNAP3D_VERTEX, {0, 0, 0}).get(), false);
  page.OnSnap(Pick(SNAP3D_VERTEX, {1, 1, 1}).get(), false);
  ASSERT_TRUE(page.IsComplete());
  EXPECT_EQ(page.GetText(0), "1.732051");
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(page.GetText(i), "1.000000");
  EXPECT_EQ(painter.lines.size(), 1u);

  // A system turned 90 degrees about z: x runs along the world's y.
  auto* turned = new CUserCoordSystem;
  turned->m_transform = CPanTransform::RotationZ(90);
  ASSERT_TRUE(view.systems->Add(turned));
  view.systems->SetCurrent(turned->m_nID);
  page.ShowResult();
  EXPECT_EQ(page.GetText(0), "1.732051");
  EXPECT_EQ(page.GetText(1), "1.000000");
  EXPECT_EQ(page.GetText(2), "-1.000000");
  EXPECT_EQ(page.GetText(3), "1.000000");

  // The same point twice is refused with a message.
  page.Reset();
  page.OnSnap(Pick(SNAP3D_VERTEX, {1, 0, 1}).get(), false);
  EXPECT_EQ(page.OnSnap(Pick(SNAP3D_VERTEX, {1, 0, 1}).get(), false), 2);
  EXPECT_EQ(page.GetPointCount(), 1);
  EXPECT_EQ(boxes.size(), 1u);
  // Fix-from keeps the first point for the next pairs.
  page.OnSnap(Pick(SNAP3D_VERTEX, {0, 0, 1}).get(), true);
  page.OnSnap(Pick(SNAP3D_VERTEX, {1, 0, 0}).get(), true);
  EXPECT_EQ(page.GetText(0), "1.000000");
  // An edge picked in middle mode gives its middle.
  page.OnSnap(Pick(SNAP3D_MIDDLE, {0.3, 0, 1}).get(), false);
  page.OnSnap(Pick(SNAP3D_MIDDLE, {1, 0.3, 1}).get(), false);
  EXPECT_EQ(page.GetText(0), "0.707107");
}

TEST_F(Measure3DTest, CalibrationScalesLengthsAndAreasAndIsKeptPerFormat) {
  Open(kCubes);
  C3DDistancePage page(&view, &painter, false);
  page.OnSnap(Pick(SNAP3D_VERTEX, {1, 0, 0}).get(), false);
  page.OnSnap(Pick(SNAP3D_VERTEX, {1, 0, 1}).get(), false);
  // Read as 10, should be 12.5.
  page.ApplyCalibration(true, CalibrationRatio(10, 12.5));
  EXPECT_DOUBLE_EQ(page.GetCalibration(), 1.25);
  EXPECT_EQ(page.GetText(0), "1.250000");
  PAN_CtlFileInfo info{};
  control.GetFile(info);
  char stored[32] = "";
  GetPrivateProfileStringA("Calibrate", info.szDesc, "", stored, sizeof stored, app->m_pszProfileName);
  EXPECT_STREQ(stored, "1.25");
  // A typed factor of 0 leaves the old one.
  page.ApplyCalibration(false, 0);
  EXPECT_DOUBLE_EQ(page.GetCalibration(), 1.25);

  // Every page reads it: lengths x 1.25, areas x 1.5625.
  C3DHighlightList highlights(&control);
  C3DEdgeLengthPage edge(&view, &painter, &highlights);
  edge.OnSnap(Pick(SNAP3D_EDGE, {0.5, 0, 1}).get(), false, false);
  EXPECT_EQ(edge.GetText(), "1.250000");
  C3DFaceSurfacePage face(&view, &painter, &highlights);
  face.OnSnap(Pick(SNAP3D_FACE, {0.5, 0.5, 1}).get(), false, false);
  EXPECT_EQ(face.GetText(), "1.562500");
  // A stored factor of 0 or below is no calibration.
  WritePrivateProfileStringA("Calibrate", info.szDesc, "-1", app->m_pszProfileName);
  face.ReloadCalibration();
  EXPECT_EQ(face.GetCalibration(), 1.0);
}

TEST_F(Measure3DTest, MarkupDistanceSendsOneRecordPerPair) {
  Open(kCubes);
  C3DDistancePage page(&view, &painter, true);
  page.SetCalibration(2);
  page.OnSnap(Pick(SNAP3D_VERTEX, {0, 0, 0}).get(), false);
  EXPECT_TRUE(view.linear.empty());
  page.OnSnap(Pick(SNAP3D_VERTEX, {1, 1, 1}).get(), false);
  ASSERT_EQ(view.linear.size(), 1u);
  const Measure3DLinearRecord& r = view.linear[0];
  EXPECT_EQ(r.p2[0], 1);
  EXPECT_EQ(r.p2[2], 1);
  EXPECT_DOUBLE_EQ(r.delta[0], 1);  // components not calibrated
  EXPECT_DOUBLE_EQ(r.distance, 2 * std::sqrt(3.0));
  EXPECT_EQ(r.unit, 2);
  EXPECT_TRUE(painter.lines.empty());  // the markup variant draws no line
  // The next pick starts a new pair: no record until it is finished.
  page.OnSnap(Pick(SNAP3D_VERTEX, {1, 0, 1}).get(), false);
  EXPECT_EQ(view.linear.size(), 1u);
  page.OnSnap(Pick(SNAP3D_VERTEX, {0, 0, 1}).get(), false);
  EXPECT_EQ(view.linear.size(), 2u);
}

TEST_F(Measure3DTest, AnglesBetweenFaces) {
  Open(kCubes);
  C3DAnglePage page(&view, &painter, false);
  page.SetAngleUnit(0);
  page.OnSnap(Pick(SNAP3D_FACE, {0.5, 0.5, 1}).get());
  page.OnSnap(Pick(SNAP3D_FACE, {0.5, 0, 0.5}).get());
  ASSERT_TRUE(page.IsComplete());
  EXPECT_DOUBLE_EQ(page.GetAngle(), M_PI / 2);
  // The opposite face seen from below: pi.
  page.OnSnap(Pick(SNAP3D_FACE, {0.5, 0.5, 1}).get());
  Look({{0.5, -8, -10}, {0.5, 0.5, 0.5}, {0, 0, 1}});
  page.OnSnap(Pick(SNAP3D_FACE, {0.5, 0.5, 0}).get());
  EXPECT_DOUBLE_EQ(page.GetAngle(), M_PI);
  // Against the XY plane's axis: an edge along x is square to z.
  page.Reset();
  page.SetPlane(1);
  Look({{12, -10, 12}, {0.5, 0.5, 0.5}, {0, 0, 1}});
  page.OnSnap(Pick(SNAP3D_EDGE, {0.5, 0, 1}).get());
  ASSERT_TRUE(page.IsComplete());
  EXPECT_DOUBLE_EQ(page.GetAngle(), M_PI / 2);
}

TEST_F(Measure3DTest, MinimumDistanceBetweenTwoSets) {
  Open(kCubes, {{2.5, -12, 8}, {2.5, 0.5, 0.5}, {0, 0, 1}});
  C3DHighlightList highlights(&control);
  CMinDistSets sets(&view, &highlights, &painter);
  auto body = [&](CPanPoint at) { return Pick(SNAP3D_BODY, at); };
  sets.SelectSet(1);
  sets.AddSnapHit(*body({0.5, 0.5, 1})->GetCurrentHit(), SNAP3D_BODY, false);
  sets.SelectSet(16);
  sets.AddSnapHit(*body({4.5, 0.5, 1})->GetCurrentHit(), SNAP3D_BODY, false);
  double d = 0;
  CPanPoint p1, p2;
  ASSERT_TRUE(sets.GetResult(2, d, p1, p2, true, false));
  EXPECT_NEAR(d, 3, 1e-12);
  EXPECT_NEAR(p1.x, 1, 1e-12);
  EXPECT_NEAR(p2.x, 4, 1e-12);
  EXPECT_TRUE(sets.LineDrawn());
  ASSERT_EQ(painter.lines.size(), 1u);

  // A Ctrl-pick on an entity that an entry covers removes the entry; a
  // plain pick adds nothing.
  sets.SelectSet(1);
  auto face = Pick(SNAP3D_FACE, {0.5, 0.5, 1});
  sets.AddSnapHit(*face->GetCurrentHit(), SNAP3D_FACE, false);
  EXPECT_EQ(sets.GetSet(1).size(), 1u);
  sets.AddSnapHit(*face->GetCurrentHit(), SNAP3D_FACE, true);
  EXPECT_TRUE(sets.GetSet(1).empty());
  EXPECT_FALSE(sets.GetResult(2, d, p1, p2, true, false));
  // Picked for the other set, an entity leaves the set that held it.
  sets.SelectSet(1);
  sets.AddSnapHit(*face->GetCurrentHit(), SNAP3D_FACE, false);
  sets.SelectSet(16);
  sets.AddSnapHit(*face->GetCurrentHit(), SNAP3D_FACE, false);
  EXPECT_TRUE(sets.GetSet(1).empty());
  EXPECT_EQ(sets.GetSet(16).size(), 2u);
}

// What the engine window shows in a square around a client point.
std::vector<COLORREF> Pixels(HWND window, POINT at, int half) {
  std::vector<COLORREF> out;
  HDC dc = ::GetDC(window);
  for (int y = at.y - half; y <= at.y + half; ++y)
    for (int x = at.x - half; x <= at.x + half; ++x) out.push_back(::GetPixel(dc, x, y));
  ::ReleaseDC(window, dc);
  return out;
}

TEST_F(Measure3DTest, HoverDrawingIsXoredOnAndErasedWhenTheEntityChanges) {
  Open(kCubes);
  HWND window = control.GetSafeHwnd();
  auto client = [&](CPanPoint p) {
    tagPAN_Point q{p.x, p.y, p.z};
    control.WorldToClient(q);
    return POINT{LONG(std::lround(q.x)), LONG(std::lround(q.y))};
  };
  auto hover = [&](CSnapComposite& snap, CPanPoint p) {
    POINT c = client(p);
    return snap.HitTest(c.x, c.y, 0);
  };
  const POINT corner = client({1, 0, 1}), middle = client({0.5, 0, 1}), inFace = client({0.5, 0.5, 1});
  const auto cornerBefore = Pixels(window, corner, 8), middleBefore = Pixels(window, middle, 8),
             faceBefore = Pixels(window, inFace, 40);
  const auto faceCentreBefore = Pixels(window, inFace, 6), otherPointBefore = Pixels(window, client({0.2, 0.8, 1}), 6);

  // A vertex: the XOR marker goes on; the same vertex again draws nothing
  // more; nothing under the pointer takes it off.
  CSnapComposite vertices(&control, owner.GetSafeHwnd(), &view, {}, SNAP3D_VERTEX);
  ASSERT_TRUE(hover(vertices, {1, 0, 1}));
  const auto marked = Pixels(window, corner, 8);
  EXPECT_NE(marked, cornerBefore);
  EXPECT_TRUE(vertices.IsHighlighted());
  ASSERT_TRUE(hover(vertices, {1, 0, 1}));
  EXPECT_EQ(Pixels(window, corner, 8), marked);
  EXPECT_FALSE(hover(vertices, {30, 30, 30}));
  EXPECT_EQ(Pixels(window, corner, 8), cornerBefore);
  EXPECT_FALSE(vertices.IsHighlighted());

  // An edge in red with its middle marked; moving to another edge erases
  // the first.
  CSnapComposite edges(&control, owner.GetSafeHwnd(), &view, {}, SNAP3D_EDGE | SNAP3D_MIDDLE);
  ASSERT_TRUE(hover(edges, {0.3, 0, 1}));
  const auto onEdge = Pixels(window, middle, 8);
  EXPECT_NE(onEdge, middleBefore);
  EXPECT_NE(std::count_if(onEdge.begin(), onEdge.end(), [](COLORREF c) { return GetRValue(c) == 255; }), 0);
  ASSERT_TRUE(hover(edges, {1, 0.5, 1}));
  EXPECT_EQ(Pixels(window, middle, 8), middleBefore);
  EXPECT_FALSE(hover(edges, {30, 30, 30}));
  EXPECT_EQ(Pixels(window, inFace, 40), faceBefore);

  // A face's outline hovers XORed and goes with the accepting click, which
  // posts the pick.
  CSnapComposite faces(&control, owner.GetSafeHwnd(), &view, {}, SNAP3D_FACE);
  ASSERT_TRUE(hover(faces, {0.5, 0.5, 1}));
  EXPECT_NE(Pixels(window, inFace, 40), faceBefore);
  EXPECT_EQ(faces.Accept(), 1);
  EXPECT_EQ(Pixels(window, inFace, 40), faceBefore);
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, owner.GetSafeHwnd(), WM_NYX_SNAP3D, WM_NYX_SNAP3D, PM_REMOVE));
  // Off the face after that: nothing left behind.
  EXPECT_FALSE(hover(faces, {30, 30, 30}));
  EXPECT_EQ(Pixels(window, inFace, 40), faceBefore);

  // A point on a face: the marker follows the pointer, the old one erased.
  CSnapComposite points(&control, owner.GetSafeHwnd(), &view, {}, SNAP3D_FACEPOINT);
  ASSERT_TRUE(hover(points, {0.5, 0.5, 1}));
  ASSERT_TRUE(hover(points, {0.2, 0.8, 1}));
  EXPECT_EQ(Pixels(window, inFace, 6), faceCentreBefore);
  EXPECT_NE(Pixels(window, client({0.2, 0.8, 1}), 6), otherPointBefore);
  EXPECT_FALSE(hover(points, {30, 30, 30}));
  EXPECT_EQ(Pixels(window, inFace, 40), faceBefore);
}

TEST_F(Measure3DTest, TipShowsTheCaptionAtItsAnchorAndHidesWhenTheEntityChanges) {
  Open(kCubes);
  auto client = [&](CPanPoint p) {
    tagPAN_Point q{p.x, p.y, p.z};
    control.WorldToClient(q);
    return POINT{LONG(std::lround(q.x)), LONG(std::lround(q.y))};
  };
  CSnapComposite snap(&control, owner.GetSafeHwnd(), &view, {}, SNAP3D_VERTEX | SNAP3D_MIDDLE | SNAP3D_FACEPOINT);
  CToolTipCtrl* tip = snap.GetTipControl();
  ASSERT_TRUE(tip && tip->GetSafeHwnd());
  EXPECT_FALSE(tip->IsWindowVisible());
  const POINT corner = client({1, 0, 1});
  ASSERT_TRUE(snap.HitTest(corner.x, corner.y, 0));
  EXPECT_EQ(snap.ShowTip(), 1);
  EXPECT_TRUE(tip->IsWindowVisible());
  CString text;
  tip->GetText(text, &control);
  EXPECT_STREQ(LPCSTR(text), "Vertex(1.000000, 0, 1.000000)");
  EXPECT_EQ(tip->GetTipTextColor(), RGB(255, 0, 0));
  EXPECT_EQ(tip->GetTipBkColor(), RGB(255, 255, 255));
  EXPECT_EQ(snap.GetTipAnchor().x, corner.x);

  // Within 5 pixels on the same vertex: the tip stays where it is.
  ASSERT_TRUE(snap.HitTest(corner.x + 2, corner.y + 2, 0));
  EXPECT_TRUE(tip->IsWindowVisible());
  EXPECT_EQ(snap.GetTipAnchor().x, corner.x);
  // Another entity: hidden, and shown again at the new anchor on the next tick.
  const POINT middle = client({0.5, 0, 1});
  ASSERT_TRUE(snap.HitTest(middle.x, middle.y, 0));
  EXPECT_FALSE(tip->IsWindowVisible());
  EXPECT_EQ(snap.GetTipAnchor().x, middle.x);
  snap.ShowTip();
  tip->GetText(text, &control);
  EXPECT_STREQ(LPCSTR(text), "Mid-edge(0.500000, 0, 1.000000)");
  EXPECT_TRUE(tip->IsWindowVisible());
  // Nothing hit: hidden.
  const POINT away = client({30, 30, 30});
  EXPECT_FALSE(snap.HitTest(away.x, away.y, 0));
  EXPECT_FALSE(tip->IsWindowVisible());
}

TEST(UcsAxes, ChosenAxisDrivesASquareSystem) {
  // A slanted axis: the second one is made square to it.
  CPanPoint axes[3];
  ASSERT_TRUE(SetUcsAxis(axes, 0, {1, 2, 3}));
  auto dot = [](const CPanPoint& a, const CPanPoint& b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  for (int i = 0; i < 3; ++i) {
    EXPECT_NEAR(axes[i].Norm(), 1, 1e-15);
    EXPECT_NEAR(dot(axes[i], axes[(i + 1) % 3]), 0, 1e-15);
  }
  EXPECT_NEAR(axes[0].z, 3 / std::sqrt(14.0), 1e-15);
  // z chosen: x and y follow it.
  ASSERT_TRUE(SetUcsAxis(axes, 2, {0, 0, 5}));
  EXPECT_NEAR(axes[2].z, 1, 0);
  EXPECT_NEAR(std::fabs(dot(axes[0], axes[1])), 0, 1e-15);
  EXPECT_FALSE(SetUcsAxis(axes, 1, {0, 0, 0}));

  CPanTransform t;
  std::string error;
  CPanPoint good[3] = {{0, 2, 0}, {-1, 0, 0}, {0, 0, 1}};
  ASSERT_TRUE(MakeUcsTransform({5, 0, 0}, good, t, error));
  CPanPoint p = t.Apply({1, 0, 0});  // local x: along world y from the origin
  EXPECT_NEAR(p.x, 5, 1e-15);
  EXPECT_NEAR(p.y, 1, 1e-15);
  for (auto bad : {std::vector<CPanPoint>{{0, 0, 0}, {0, 1, 0}, {0, 0, 1}},
                   std::vector<CPanPoint>{{1, 0, 0}, {2, 0, 0}, {0, 0, 1}}}) {
    CPanTransform before = t;
    EXPECT_FALSE(MakeUcsTransform({0, 0, 0}, bad.data(), t, error));
    EXPECT_EQ(error, "IDS_MSG_INVALID_NORMAL_VECTOR");
    EXPECT_EQ(std::memcmp(&before, &t, sizeof t), 0);
  }
}

// A control that keeps the show requests it is sent.
class CShowLog : public CDOLVControl {
 public:
  std::vector<PAN_CtlShowEntityRequest> shown;
  void ShowEntity(const PAN_CtlShowEntityRequest& r) override { shown.push_back(r); }
};

TEST(SnapHighlights, TheSnapEntitiesAreShownAndTakenOffWithTheirKindsMasksAndColour) {
  CShowLog control;
  ASSERT_TRUE(control.CreateEx(0, AFX_WND_CLASS, "engine", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
  {
    C3DHighlightList list(&control);
    list.SetFilter(SNAP3D_EDGE, nullptr, RGB(0, 0, 255));
    EXPECT_TRUE(control.shown.empty()) << "no snap entities: nothing sent";
    const std::vector<PanNodeRef> nodes = {{5, 0}, {9, 0}};
    list.SetFilter(SNAP3D_ARCEDGE, &nodes, RGB(0, 0, 255));
    ASSERT_EQ(control.shown.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      const PAN_CtlShowEntityRequest& r = control.shown[i];
      EXPECT_EQ(r.nID, nodes[i].id);
      EXPECT_EQ(r.hEntity, nullptr);
      EXPECT_EQ(r.nAction, 1) << "highlight";
      EXPECT_EQ(r.nValues[0], 2);
      EXPECT_EQ(uint32_t(r.nValues[1]), uint32_t(PAN_TRACE_EDGES));
      EXPECT_EQ(uint32_t(r.nValues[2]), uint32_t(PAN_TRACE_ARCEDGES));
      EXPECT_EQ(COLORREF(r.nValues[3]), RGB(0, 0, 255));
    }
    control.shown.clear();
    list.HideFilter();
    ASSERT_EQ(control.shown.size(), 2u);
    EXPECT_EQ(control.shown[1].nID, 9);
    EXPECT_EQ(control.shown[1].nAction, 2) << "highlight taken off";
    EXPECT_EQ(uint32_t(control.shown[1].nValues[1]), uint32_t(PAN_TRACE_EDGES));
  }
  control.DestroyWindow();
}

}  // namespace
