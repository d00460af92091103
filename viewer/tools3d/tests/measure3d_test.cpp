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
#include <afxresponder.h>
#include <afxwin.h>
#include <ctlbase/panmodel.h>
#include <win32/systest.h>
#include <win32/testapi.h>

#include "3DLogic.h"
#include "DOLVControl.h"
#include "DOLVEntityQueries.h"
#include "FakeView3D.h"
#include "HyperlinkList3D.h"
#include "Measure3D.h"
#include "MeasureSheet3D.h"
#include "HelpApp3D.h"
#include "PictureCheck.h"
#include "Tool3DDialogs.h"
#include "MeasureFormat3D.h"
#include "SnapComposite3D.h"
#include "SnapVertexCoord3D.h"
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
class CMeasureView : public CSnapOwningView3D {
 public:
  int GetDocumentUnits() override { return 2; }  // millimetres
  CUserCoordSysMngr* GetUserCoordSysMngr() override { return systems.get(); }
  CSnap* GetActiveSnap() override { return snap; }
  BOOL IsSnapActive() override { return snap != nullptr; }
  LRESULT SendToView(UINT msg, WPARAM w, LPARAM l) override {
    if (msg == WM_NYX_ADDMEASUREMARKUP && w == MEASURE3D_RECORD_LINEAR)
      linear.push_back(*reinterpret_cast<const Measure3DLinearRecord*>(l));
    else if (msg == WM_NYX_ADDMEASUREMARKUP && w == MEASURE3D_RECORD_ARC)
      arcs.push_back(*reinterpret_cast<const Measure3DArcRecord*>(l));
    else if (msg == WM_NYX_ADDMEASUREMARKUP)
      others.push_back(int(w));
    else if (msg == WM_KEYDOWN)
      keys.push_back(int(w));
    return 0;
  }
  BOOL PostToView(UINT msg, WPARAM w, LPARAM) override {
    posted.emplace_back(msg, w);
    return TRUE;
  }
  LRESULT NotifyApplication(UINT event, WPARAM w, LPARAM l) override {
    notes.push_back(std::to_string(event) + ":" + std::to_string(w) + ":" + reinterpret_cast<const char*>(l));
    return 0;
  }
  std::string GetNodeName(int id) override { return "node" + std::to_string(id); }
  void SetTreeSelectionMode(int mode) override { treeMode = mode; }
  void ReplaceUserCoordSysMngr(CUserCoordSysMngr* m) override { systems.reset(m); }
  int GetSelectedNodes(std::vector<PanNodeRef>& nodes, BOOL) override {
    nodes = selected;
    return int(nodes.size());
  }
  std::vector<PanNodeRef> selected;
  // The snap goes while the coordinate systems it may use are still there.
  ~CMeasureView() override {
    delete snap;
    snap = nullptr;
  }

  std::unique_ptr<CUserCoordSysMngr> systems = std::make_unique<CUserCoordSysMngr>(nullptr, 1);
  std::vector<Measure3DLinearRecord> linear;
  std::vector<Measure3DArcRecord> arcs;
  std::vector<int> others, keys;
  std::vector<std::pair<UINT, WPARAM>> posted;
  std::vector<std::string> notes;
  int treeMode = -1;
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

// The engine control of the tests: it keeps the show requests it passes on.
class CShowingControl : public CDOLVControl {
 public:
  std::vector<PAN_CtlShowEntityRequest> shown;
  void ShowEntity(const PAN_CtlShowEntityRequest& r) override {
    shown.push_back(r);
    CDOLVControl::ShowEntity(r);
  }
};

class Measure3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("measure3d-" + std::to_string(getpid()));
    fs::create_directories(dir);
    app = new CHelpRecordingApp("Measure3DTest");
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
  CHelpRecordingApp* app = nullptr;
  CWnd parent, owner;
  CShowingControl control;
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
  // Red XORed over whatever the window showed there.
  size_t red = 0;
  for (size_t i = 0; i < onEdge.size(); ++i)
    if (onEdge[i] == (middleBefore[i] ^ RGB(255, 0, 0))) ++red;
  EXPECT_NE(red, 0u);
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

// The viewer control's coordinate vertex snap shows the coordinates of the
// vertex it hits in its tip at once, highlights the vertex in the vertex
// colour, and lets both go when nothing is hit; in detail mode it meets
// whatever lies under the point and tells the raw position, the surface
// parameters and the name of what it hit.
TEST_F(Measure3DTest, TheCoordinateVertexSnapTellsItsVertexInItsTipAndTheDetailsOfItsHit) {
  Open(kCubes);
  auto client = [&](CPanPoint p) {
    tagPAN_Point q{p.x, p.y, p.z};
    control.WorldToClient(q);
    return POINT{LONG(std::lround(q.x)), LONG(std::lround(q.y))};
  };
  WritePrivateProfileStringA("Options", "VERTICESCOLOR", "65280", app->m_pszProfileName);
  {
    CSnapVertexCoord snap(&control, &view, owner.GetSafeHwnd());
    EXPECT_EQ(snap.GetVertexColour(), RGB(0, 255, 0));
    const POINT corner = client({1, 0, 1});
    ASSERT_TRUE(snap.HitTest(corner.x, corner.y, 0));
    EXPECT_EQ(snap.GetCurrentHit()->GetKind(), PAN_SNAPHIT_VERTEX);
    EXPECT_TRUE(snap.GetTip().IsShown());
    EXPECT_EQ(snap.GetTip().GetText(), snap.FormatSnapInfo(-1));
    EXPECT_EQ(snap.GetTip().GetText(), "(1.000000, 0, 1.000000)");
    ASSERT_EQ(control.shown.size(), 1u);
    EXPECT_EQ(control.shown[0].nAction, 1);
    EXPECT_EQ(uint32_t(control.shown[0].nID), snap.GetCurrentHit()->GetReference().sub);
    EXPECT_EQ(COLORREF(control.shown[0].nValues[3]), RGB(0, 255, 0));
    // The same vertex again: nothing more to highlight.
    ASSERT_TRUE(snap.HitTest(corner.x + 1, corner.y, 0));
    EXPECT_EQ(control.shown.size(), 1u);
    const POINT away = client({30, 30, 30});
    EXPECT_FALSE(snap.HitTest(away.x, away.y, 0));
    EXPECT_FALSE(snap.GetTip().IsShown());
    EXPECT_TRUE(snap.GetTip().GetText().empty());
    ASSERT_EQ(control.shown.size(), 2u);
    EXPECT_EQ(control.shown[1].nAction, 2);
  }

  WritePrivateProfileStringA("Options", "SnapDebugMode", "1", app->m_pszProfileName);
  CSnapVertexCoord detail(&control, &view, owner.GetSafeHwnd());
  const POINT inFace = client({0.3, 0.6, 1});
  ASSERT_TRUE(detail.HitTest(inFace.x, inFace.y, 0));
  ASSERT_TRUE(detail.GetCurrentHit());
  double u = 0, v = 0;
  detail.GetCurrentHit()->GetSurfaceParameters(u, v);
  const tagPAN_Point at = detail.GetSnapPoint();
  char expected[200];
  std::snprintf(expected, sizeof expected, "x=%.5le, y=%.5le, z=%.5le u=%.5le, v=%.5le   CubeA", at.x, at.y, at.z, u, v);
  EXPECT_EQ(detail.FormatSnapInfo(-1), expected);
  EXPECT_NEAR(at.z, 1, 1e-9);
  EXPECT_EQ(detail.GetTip().GetText(), expected);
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

// The pages' drawing into the test's painter.
class CPainterRef : public IMeasureFeedback3D {
 public:
  explicit CPainterRef(IMeasureFeedback3D& p) : target(p) {}
  void AddVertex(const std::vector<CPanPoint>& p, COLORREF c) override { target.AddVertex(p, c); }
  void AddPolyline(const std::vector<CPanPoint>& p, COLORREF c) override { target.AddPolyline(p, c); }
  void AddArrow(const CPanPoint& a, const CPanPoint& n, const CPanPoint& d, int s, COLORREF c) override {
    target.AddArrow(a, n, d, s, c);
  }
  void RemoveAll() override { target.RemoveAll(); }
  void InvalidateView() override { target.InvalidateView(); }
  IMeasureFeedback3D& target;
};

class MeasureSheet3DTest : public Measure3DTest {
 protected:
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxTest_ResetInput();
    sheet.reset();
    Measure3DTest::TearDown();
  }
  C3DMeasurePropSheetDlg& OpenSheet(BOOL markup, int tab) {
    sheet = std::make_unique<C3DMeasurePropSheetDlg>(&view, markup, UINT(tab));
    sheet->SetFeedback(std::make_unique<CPainterRef>(painter));
    EXPECT_TRUE(sheet->CreateTool(&parent));
    return *sheet;
  }
  // A click at the client point of a model point through the snap the
  // page runs on the view.
  void Click(CPanPoint at) {
    ASSERT_TRUE(view.snap) << "the page snaps";
    tagPAN_Point p{at.x, at.y, at.z};
    control.WorldToClient(p);
    view.snap->HitTest(int(std::lround(p.x)), int(std::lround(p.y)), 0);
    ASSERT_EQ(view.snap->Accept(), 1) << at.x << " " << at.y << " " << at.z;
    sheet->PumpPageMessages();
  }
  C3DMeasureDlg* Page() { return sheet->GetMeasurePage(sheet->GetActiveIndex()); }
  std::string Field(UINT id, C3DMeasureDlg* page = nullptr) {
    CString text;
    (page ? page : Page())->GetDlgItemText(int(id), text);
    return std::string(text);
  }
  std::string Setting(const char* key) {
    char text[256] = "";
    GetPrivateProfileStringA("Options", key, "", text, sizeof text, app->m_pszProfileName);
    return text;
  }
  std::unique_ptr<C3DMeasurePropSheetDlg> sheet;
};

TEST_F(MeasureSheet3DTest, PagesShowPicksInTheirFieldsNotifyAndKeepTheirSettings) {
  Open(kCubes);
  C3DMeasurePropSheetDlg& s = OpenSheet(FALSE, 4);
  EXPECT_EQ(s.GetPageCount(), 7);
  EXPECT_EQ(s.GetActiveIndex(), 4);
  Click({1, 1, 1});
  EXPECT_EQ(Field(5544), "1.000000");
  EXPECT_EQ(Field(5546), "1.000000");
  C3DMeasureDlg* vertex = Page();

  // Leaving a tab ends its measurement; the edge tab measures and tells
  // the application.
  ASSERT_TRUE(s.SetActivePage(5));
  EXPECT_EQ(Field(5544, vertex), "");
  Click({0.5, 0, 1});
  EXPECT_EQ(Field(5202), "1.000000");
  ASSERT_FALSE(view.notes.empty());
  EXPECT_EQ(view.notes.back().rfind("1226:0:Length=1.000000;Unit=", 0), 0u) << view.notes.back();
  EXPECT_GT(view.notes.back().size(), std::string("1226:0:Length=1.000000;Unit=").size());
  ASSERT_TRUE(s.ClickPageButton(5206));  // cumulative
  Click({1, 0.5, 1});
  Click({1, 0, 0.5});
  EXPECT_EQ(Field(5202), "3.000000");

  // The sheet's Reset clears the page shown.
  s.SendMessage(WM_COMMAND, IDC_3DMEASURE_RESET, 0);
  s.PumpPageMessages();
  EXPECT_EQ(Field(5202), "");
  EXPECT_EQ(view.notes.back().rfind("1226:0:Length=;Unit=", 0), 0u);

  // Escape ends the view's mouse mode and leaves the sheet.
  MSG escape{s.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 0};
  EXPECT_TRUE(s.PreTranslateMessage(&escape));
  EXPECT_EQ(view.keys, std::vector<int>{VK_ESCAPE});
  EXPECT_TRUE(s.GetSafeHwnd());

  // Close tells the view; the form settings are kept.
  s.SendMessage(WM_COMMAND, IDC_3DMEASURE_CLOSE, 0);
  EXPECT_FALSE(s.GetSafeHwnd());
  ASSERT_FALSE(view.posted.empty());
  EXPECT_EQ(view.posted.back(), (std::pair<UINT, WPARAM>(WM_NYX_3DMEASURE_CLOSED, 1)));
  EXPECT_NE(Setting("3DEDGELENGTH_SETTING").find("5206=1"), std::string::npos) << Setting("3DEDGELENGTH_SETTING");
  EXPECT_EQ(Setting("DEFAULTUNITS"), "2");

  const size_t posts = view.posted.size();
  C3DMeasurePropSheetDlg& again = OpenSheet(FALSE, 5);
  EXPECT_EQ(Page()->IsDlgButtonChecked(5206), UINT(BST_CHECKED));
  again.DestroyQuietly();
  EXPECT_EQ(view.posted.size(), posts) << "the view destroying the sheet is not told";
}

TEST_F(MeasureSheet3DTest, MarkupArcPageSendsItsRecord) {
  Open(kCan, {{6, -8, 9}, {0, 0, 1}, {0, 0, 1}});
  C3DMeasurePropSheetDlg& s = OpenSheet(TRUE, 2);
  EXPECT_EQ(s.GetPageCount(), 5) << "no edge and face tabs for markups";
  // The page starts in arc-edge mode: one pick on the rim.
  Click({0, -1, 2});
  ASSERT_EQ(view.arcs.size(), 1u);
  const Measure3DArcRecord& r = view.arcs[0];
  EXPECT_NEAR(r.centre[0], 0, 1e-12);
  EXPECT_NEAR(r.centre[2], 2, 1e-12);
  EXPECT_NEAR(r.ratio, 1, 1e-12);
  EXPECT_NEAR(std::hypot(r.start[0] - r.centre[0], r.start[1] - r.centre[1]), 1, 1e-9);
  EXPECT_NEAR(std::fabs(r.normal[2]), 1, 1e-12);
  EXPECT_EQ(r.one, 1);
  EXPECT_DOUBLE_EQ(r.scale, 1.0);
  EXPECT_EQ(r.unit, 2);
  EXPECT_EQ(s.GetResultText().rfind("Centre=(0, 0, 2.000000);Radius=1.000000", 0), 0u) << s.GetResultText();
  for (uint8_t b : r.unused) EXPECT_EQ(b, 0);
}

TEST_F(MeasureSheet3DTest, CalibrateButtonOpensTheDialogAndStoresTheFactor) {
  Open(kCubes);
  C3DMeasurePropSheetDlg& s = OpenSheet(FALSE, 0);
  Click({0, 0, 1});
  Click({1, 0, 1});
  EXPECT_EQ(Field(5081), "1.000000");
  auto calibrate = [&](const char* field, const char* value, bool factorMode) {
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (factorMode) w->GetDlgItem(5343)->SendMessage(BM_CLICK);
      w->SetDlgItemText(int(factorMode ? 5336 : 5332), value);
      w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
      return IDOK;
    });
    EXPECT_TRUE(s.ClickPageButton(5270)) << field;
    AfxSetModalResponder(nullptr);
  };
  calibrate("to", "1.25", false);
  EXPECT_EQ(Field(5081), "1.250000");
  PAN_CtlFileInfo info{};
  control.GetFile(info);
  char stored[64] = "";
  GetPrivateProfileStringA("Calibrate", info.szDesc, "", stored, sizeof stored, app->m_pszProfileName);
  EXPECT_DOUBLE_EQ(std::atof(stored), 1.25);
  // A typed factor of 0 keeps the old one.
  calibrate("factor", "0", true);
  EXPECT_EQ(Field(5081), "1.250000");
  GetPrivateProfileStringA("Calibrate", info.szDesc, "", stored, sizeof stored, app->m_pszProfileName);
  EXPECT_DOUBLE_EQ(std::atof(stored), 1.25);
}

TEST_F(MeasureSheet3DTest, MinimumDistancePageListsItsSetsAndTheMarkupVariantSendsOneRecord) {
  Open(kCubes, {{2.5, -12, 8}, {2.5, 0.5, 0.5}, {0, 0, 1}});
  C3DMeasurePropSheetDlg& s = OpenSheet(TRUE, 3);
  EXPECT_EQ(view.treeMode, 1) << "the page takes the tree selection";
  Click({0.5, 0.5, 1});
  auto* first = static_cast<CListBox*>(Page()->GetDlgItem(5556));
  auto* second = static_cast<CListBox*>(Page()->GetDlgItem(5557));
  ASSERT_EQ(first->GetCount(), 1);
  CString text;
  first->GetText(0, text);
  EXPECT_EQ(std::string(text).rfind("node", 0), 0u);
  EXPECT_FALSE(Page()->GetDlgItem(5272)->IsWindowEnabled());
  s.SelectMinDistSet(16);
  Click({4.5, 0.5, 1});
  EXPECT_EQ(second->GetCount(), 1);
  EXPECT_TRUE(Page()->GetDlgItem(5272)->IsWindowEnabled());
  ASSERT_TRUE(s.ComputeMinimumDistance());
  ASSERT_EQ(view.linear.size(), 1u);
  const Measure3DLinearRecord& r = view.linear[0];
  EXPECT_NEAR(r.distance, 3, 1e-12);
  EXPECT_NEAR(r.delta[0], 3, 1e-12);
  EXPECT_NEAR(r.p1[0], 1, 1e-12);
  EXPECT_NEAR(r.p2[0], 4, 1e-12);
  EXPECT_EQ(r.unit, 2);
  EXPECT_TRUE(painter.lines.empty()) << "the markup variant draws no line";
  EXPECT_EQ(s.GetResultText().rfind("Distance=3.000000;", 0), 0u) << s.GetResultText();
  EXPECT_EQ(first->GetCount(), 0) << "the lists empty after a computation";
  EXPECT_FALSE(Page()->GetDlgItem(5272)->IsWindowEnabled());
}

// The pages' vertex, edge and face toggles, the distance page's point
// markers and the minimum-distance page's set buttons show their pictures.
TEST_F(MeasureSheet3DTest, TogglesMarkersAndSetButtonsShowTheirPictures) {
  Open(kCubes);
  C3DMeasurePropSheetDlg& s = OpenSheet(FALSE, 0);
  struct Case {
    int tab;
    UINT vertex, edge, face;
  } cases[] = {{0, 5519, 5520, 5521}, {1, 5539, 1015, 1017}, {2, 5527, 5528, 5529}, {3, 5536, 5537, 5538}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    ASSERT_TRUE(s.SetActivePage(c.tab));
    EXPECT_TRUE(ShowsPicture(Page(), c.vertex, 1126));
    EXPECT_TRUE(ShowsPicture(Page(), c.edge, 1127));
    EXPECT_TRUE(ShowsPicture(Page(), c.face, 1128));
    // Each toggle tells what it snaps to; on the angle page a face gives its normal.
    CToolTipCtrl& tips = Page()->GetToolTips();
    ASSERT_EQ(tips.GetToolCount(), 3);
    CString vertexTip, edgeTip, faceTip;
    tips.GetText(vertexTip, Page()->GetDlgItem(int(c.vertex)));
    tips.GetText(edgeTip, Page()->GetDlgItem(int(c.edge)));
    tips.GetText(faceTip, Page()->GetDlgItem(int(c.face)));
    EXPECT_STREQ(vertexTip, CTranslationUtils::sTranslate("IDS_VERTEX", "Vertex"));
    EXPECT_STREQ(edgeTip, CTranslationUtils::sTranslate("IDS_3DMEASURE_DISTANCE_EDGE", "Edge"));
    EXPECT_STREQ(faceTip, c.tab == 1 ? CTranslationUtils::sTranslate("IDS_3DMEASURE_DISTANCE_FACENORMAL", "Face normal")
                                     : CTranslationUtils::sTranslate("IDS_3DMEASURE_DISTANCE_POINTONFACE", "Point on face"));
  }
  C3DMeasureDlg* distance = s.GetMeasurePage(0);
  EXPECT_TRUE(ShowsPicture(distance, 5269, 1078));
  EXPECT_TRUE(ShowsPicture(distance, 5268, 1078));
  EXPECT_TRUE(ShowsPicture(distance, 5271, 1083));
  EXPECT_TRUE(ShowsPicture(distance, 5272, 1083));

  // The current set's button shows the current set's picture, pressed.
  C3DMeasureDlg* sets = s.GetMeasurePage(3);
  auto pressed = [&](UINT id) { return (sets->GetDlgItem(int(id))->SendMessage(BM_GETSTATE) & BST_PUSHED) != 0; };
  EXPECT_TRUE(ShowsPicture(sets, 5274, 1078));
  EXPECT_TRUE(ShowsPicture(sets, 5276, 1083));
  EXPECT_TRUE(pressed(5274));
  EXPECT_FALSE(pressed(5276));
  s.SelectMinDistSet(16);
  EXPECT_TRUE(ShowsPicture(sets, 5274, 1083));
  EXPECT_TRUE(ShowsPicture(sets, 5276, 1078));
  EXPECT_FALSE(pressed(5274));
  EXPECT_TRUE(pressed(5276));
}

// The sheet's Help button shows the topic of the page on top.
TEST_F(MeasureSheet3DTest, HelpShowsTheTopicOfThePageShown) {
  Open(kCubes);
  C3DMeasurePropSheetDlg& s = OpenSheet(FALSE, 0);
  const std::pair<int, UINT> pages[] = {{0, IDD_3DMEASURE_DISTANCE}, {3, IDD_3DMEASURE_MINDIST}};
  for (const auto& [tab, topic] : pages) {
    ASSERT_TRUE(s.SetActivePage(tab));
    EXPECT_EQ(app->PressHelp(&s), (std::vector<UINT>{topic})) << tab;
  }
}

TEST_F(MeasureSheet3DTest, MinimumDistanceAncestorMenuAndDeleteKey) {
  // The cubes one level deeper: each body in a part of an assembly.
  Open(R"({"kind": "vector", "model": {"name": "Cubes", "children": [{"type": "assembly", "name": "S", "children": [
  {"type": "part", "name": "A", "children": [{"name": "CubeA", "box": [0, 0, 0, 1, 1, 1]}]},
  {"type": "part", "name": "B", "children": [{"name": "CubeB", "box": [4, 0, 0, 5, 1, 1]}]}]}]}})", {{2.5, -12, 8}, {2.5, 0.5, 0.5}, {0, 0, 1}});
  C3DMeasurePropSheetDlg& s = OpenSheet(FALSE, 3);
  auto* page = dynamic_cast<CNyxMinDistDlg*>(Page());
  ASSERT_TRUE(page);
  Click({0.5, 0.5, 1});
  ASSERT_EQ(page->GetSets()->GetSet(1).size(), 1u);
  const uint32_t body = page->GetSets()->GetSet(1).begin()->second.node;
  EXPECT_EQ(page->GetSets()->GetSet(1).begin()->second.kind, 4);
  // A pick inside the body's entry offers its ancestors; level 1 is the part.
  Click({0.2, 0.5, 1});
  ASSERT_FALSE(view.menus.empty());
  EXPECT_EQ(view.menus.back(), (std::pair<int, int>(1, int(body))));
  s.SelectAncestorLevel(1);
  ASSERT_EQ(page->GetSets()->GetSet(1).size(), 1u);
  const CMinDistSets::Entry part = page->GetSets()->GetSet(1).begin()->second;
  EXPECT_NE(part.node, body);
  EXPECT_EQ(part.kind, 3);
  std::vector<PanNodeRef> ancestors;
  CollectNodeAncestors(&control, {int32_t(body), 0}, ancestors);
  ASSERT_GE(ancestors.size(), 2u);
  EXPECT_EQ(uint32_t(ancestors[1].id), part.node);

  // Delete in a list removes exactly the selected entries.
  s.SelectMinDistSet(16);
  Click({4.5, 0.5, 1});
  s.SelectMinDistSet(1);
  auto* first = static_cast<CListBox*>(page->GetDlgItem(5556));
  ASSERT_EQ(first->GetCount(), 1);
  first->SetSel(0, TRUE);
  first->SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(first->GetCount(), 0);
  EXPECT_TRUE(page->GetSets()->GetSet(1).empty());
  EXPECT_EQ(page->GetSets()->GetSet(16).size(), 1u);
  EXPECT_FALSE(page->GetDlgItem(5272)->IsWindowEnabled());
}


class UcsDialogTest : public Measure3DTest {
 protected:
  void TearDown() override {
    if (dlg) dlg->DestroyQuietly();
    dlg.reset();
    Measure3DTest::TearDown();
  }
  CUserCoordinateSysDlg& OpenDialog() {
    dlg = std::make_unique<CUserCoordinateSysDlg>(&view);
    EXPECT_TRUE(dlg->CreateTool(&parent));
    return *dlg;
  }
  int AddSystem(const char* name, CPanPoint origin) {
    auto* s = new CUserCoordSystem;
    EXPECT_TRUE(view.systems->Add(s));
    CPanTransform t;
    t.m[3][0] = origin.x, t.m[3][1] = origin.y, t.m[3][2] = origin.z;
    view.systems->Modify(s->m_nID, name, t, false);
    return s->m_nID;
  }
  std::string Text(UINT id) {
    CString t;
    dlg->GetDlgItemText(int(id), t);
    return std::string(t);
  }
  int IndexOf(int id) {
    for (int i = 0; i < dlg->GetList().GetCount(); ++i)
      if (int(dlg->GetList().GetItemData(i)) == id) return i;
    return -1;
  }
  void SelectCombo(UINT id, int index) {
    static_cast<CComboBox*>(dlg->GetDlgItem(int(id)))->SetCurSel(index);
  }
  std::unique_ptr<CUserCoordinateSysDlg> dlg;
};

TEST_F(UcsDialogTest, NewSystemsAreNamedFreelyAndCancelPutsBackTheSet) {
  Open(kCubes);
  const int taken = AddSystem("UCS2", {0, 0, 0});
  CUserCoordinateSysDlg& d = OpenDialog();
  ASSERT_EQ(d.GetList().GetCount(), 2);
  d.OnNew();  // id 2: "UCS2" is taken, so "UCS1"
  ASSERT_EQ(d.GetList().GetCount(), 3);
  const int fresh = d.GetSelectedId();
  EXPECT_NE(fresh, taken);
  EXPECT_EQ(view.systems->Find(fresh)->m_strName, "UCS1");
  EXPECT_EQ(view.systems->GetCurrentID(), fresh) << "a new system is active at once";
  EXPECT_EQ(d.GetList().GetBoldIndex(), IndexOf(fresh));
  // A name another system has is refused.
  d.SetDlgItemText(5402, "UCS2");
  d.Rename();
  EXPECT_EQ(view.systems->Find(fresh)->m_strName, "UCS1");
  EXPECT_EQ(Text(5402), "UCS1");
  ASSERT_FALSE(boxes.empty());

  // Cancel: the set as it was at opening.
  d.SendMessage(WM_COMMAND, 5404, 0);
  EXPECT_FALSE(d.GetSafeHwnd());
  std::vector<int> ids;
  view.systems->GetIDs(ids);
  EXPECT_EQ(ids, (std::vector<int>{0, taken}));
  EXPECT_EQ(view.systems->GetCurrentID(), 0);
}

TEST_F(UcsDialogTest, PickedOriginMovesTheSystemAndTheFieldsKeepTheirReference) {
  Open(kCubes);
  const int a = AddSystem("A", {5, 0, 0});
  const int b = AddSystem("B", {0, 0, 0});
  CUserCoordinateSysDlg& d = OpenDialog();
  d.ShowSystem(IndexOf(b));
  d.SendMessage(WM_COMMAND, MAKEWPARAM(5378, LBN_SELCHANGE), LPARAM(d.GetList().GetSafeHwnd()));
  // Position tab, "Vertex": a pick sets the origin and moves B at once.
  SelectCombo(5379, 1);
  d.ChangeMethod();
  ASSERT_TRUE(view.snap);
  tagPAN_Point p{1, 1, 1};
  control.WorldToClient(p);
  view.snap->HitTest(int(std::lround(p.x)), int(std::lround(p.y)), 0);
  ASSERT_EQ(view.snap->Accept(), 1);
  MSG msg;
  while (PeekMessageA(&msg, d.GetSafeHwnd(), 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  CPanTransform t = view.systems->Find(b)->GetTransform();
  EXPECT_NEAR(t.m[3][0], 1, 1e-12);
  EXPECT_NEAR(t.m[3][2], 1, 1e-12);
  EXPECT_EQ(Text(5399), "1.000000");

  // The fields against A: the same system, other numbers.
  auto* reference = static_cast<CComboBox*>(d.GetDlgItem(5421));
  for (int i = 0; i < reference->GetCount(); ++i)
    if (int(reference->GetItemData(i)) == a) reference->SetCurSel(i);
  d.ChangeReference();
  EXPECT_EQ(d.GetReferenceId(), a);
  EXPECT_EQ(Text(5399), "-4.000000");
  d.OnApply();
  t = view.systems->Find(b)->GetTransform();
  EXPECT_NEAR(t.m[3][0], 1, 1e-12) << "applied against A, B stays";
  // Shown again in world values, the fields are read against the world.
  EXPECT_EQ(d.GetReferenceId(), 0);
  EXPECT_EQ(Text(5399), "1.000000");
  d.OnApply();
  t = view.systems->Find(b)->GetTransform();
  EXPECT_NEAR(t.m[3][0], 1, 1e-12) << "a second apply does not move B";
  EXPECT_NEAR(t.m[3][1], 1, 1e-12);

  // Axes of no length make no system: refused with a message.
  d.SetupTab(1);
  for (UINT id : {5383u, 5386u, 5387u}) d.SetDlgItemText(int(id), "0");
  const size_t before = boxes.size();
  d.OnApply();
  EXPECT_EQ(boxes.size(), before + 1);
  t = view.systems->Find(b)->GetTransform();
  EXPECT_NEAR(t.m[0][0], 1, 1e-12);
  // The world system cannot be deleted; deleting the active one makes the
  // world active.
  d.ShowSystem(0);
  d.OnDelete();
  EXPECT_TRUE(view.systems->Find(0));
  d.ShowSystem(IndexOf(b));
  d.OnSetActiveSystem();
  d.OnDelete();
  EXPECT_FALSE(view.systems->Find(b));
  EXPECT_EQ(view.systems->GetCurrentID(), 0);
  EXPECT_EQ(d.GetList().GetBoldIndex(), 0);
}


TEST_F(Measure3DTest, HyperlinksOfTheFirstSelectedEntityAreOfferedSorted) {
  Open(R"({"kind": "vector", "model": {"name": "Linked", "children": [
    {"type": "part", "name": "A", "children": [{"name": "CubeA", "box": [0, 0, 0, 1, 1, 1],
      "links": ["B.pdf", {"target": "A.pdf", "description": "Zulu"}, {"target": "C.pdf", "description": "Alpha"}]}]},
    {"type": "part", "name": "B", "children": [{"name": "CubeB", "box": [4, 0, 0, 5, 1, 1]}]}]}})");
  auto id = [&](const char* name) {
    for (uint32_t i = 0; i < 32; ++i) {
      char text[64] = "";
      if (control.GetName(text, PAN_EntityRef(i, nullptr)) && std::string(text) == name) return int32_t(i);
    }
    return int32_t(-1);
  };
  view.selected = {{id("CubeA"), 0}, {id("CubeB"), 0}};
  CHyperlinkList links(&parent, &view);
  ASSERT_TRUE(links.HasLinks());
  EXPECT_EQ(links.Descriptions(), (std::vector<std::string>{"B.pdf", "Zulu", "Alpha"})) << "an empty one shows its target";
  std::vector<std::string> lines;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    auto* list = static_cast<CListBox*>(w->GetDlgItem(IDC_3DHYPERLINK_LIST));
    for (int i = 0; i < list->GetCount(); ++i) {
      CString text;
      list->GetText(i, text);
      lines.push_back(std::string(text));
    }
    list->SetCurSel(2);  // "Zulu", sorted last
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  std::vector<std::string> chosen;
  EXPECT_TRUE(links.FollowLink(chosen));
  EXPECT_EQ(lines, (std::vector<std::string>{"Alpha", "B.pdf", "Zulu"}));
  EXPECT_EQ(chosen, std::vector<std::string>{"A.pdf"}) << "the sorted line keeps its own target";
  AfxSetModalResponder([](CWnd* w) -> INT_PTR {
    w->GetDlgItem(IDCANCEL)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  chosen.clear();
  EXPECT_FALSE(links.FollowLink(chosen));
  EXPECT_TRUE(chosen.empty());
  AfxSetModalResponder(nullptr);
  // Only the first selected node counts.
  view.selected = {{id("CubeB"), 0}, {id("CubeA"), 0}};
  EXPECT_FALSE(CHyperlinkList(&parent, &view).HasLinks());
}

}  // namespace
