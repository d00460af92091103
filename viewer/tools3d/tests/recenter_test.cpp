// The re-center dialog over a unit cube and a cylinder: the snap and filter
// highlight of each kind, the view centred on a pick, picks of another kind
// ignored, and a reopened dialog starting again at the vertex snap.
#include "model3d_fixture.h"

#include <SnapComposite3D.h>
#include <Tool3DDialogs.h>
#include <viewcore/pansnaphit.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class CSnapView : public CSnapOwningView3D {
 public:
  CSnap* GetActiveSnap() override { return snap; }
  BOOL IsSnapActive() override { return snap != nullptr; }
};

class ReCenterTest : public Model3DTest {
 protected:
  void SetUp() override {
    Model3DTest::SetUp();
    const fs::path file = dir / "shapes.json";
    std::ofstream(file) << R"({"model": {"children": [
      {"type": "body", "name": "Cube", "box": [0, 0, 0, 1, 1, 1]},
      {"type": "body", "name": "Round", "cylinder": {"base": [3, 0, 0], "radius": 0.5, "height": 1}}]}})";
    control.SetFile(file.c_str());
    ASSERT_EQ(control.GetError(), 0);
    snaps.control = &control;
    snaps.selector = selector;
    snaps.tree = tree;
    Open();
  }
  void TearDown() override {
    Close();
    Model3DTest::TearDown();
  }
  void Open() {
    dlg = new C3DReCenterDlg(&snaps);
    ASSERT_TRUE(dlg->Create(&parent));
  }
  void Close() { DestroyTool(dlg); }
  void Choose(UINT id) {
    dlg->CheckRadioButton(IDC_RECENTER_VERTEX, IDC_RECENTER_ARCCENTER, int(id));
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  }
  // Traces the active snap at a model point and posts the pick as a click would.
  bool PickAt(double x, double y, double z) {
    POINT c = ClientOf(x, y, z);
    if (!snaps.snap || !snaps.snap->HitTest(c.x, c.y, 0)) return false;
    dlg->SendMessage(WM_NYX_SNAP3D, 0, LPARAM(snaps.snap));
    return true;
  }
  bool Shown(int filter) { return dlg->GetFilters().IsShown(filter); }

  CSnapView snaps;
  C3DReCenterDlg* dlg = nullptr;
};

}  // namespace

TEST_F(ReCenterTest, EachKindHasItsSnapAndOnlyItsFilterHighlight) {
  EXPECT_EQ(dlg->GetSnapKind(), C3DReCenterDlg::kVertex);
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_RECENTER_VERTEX), 1u);
  EXPECT_EQ(snaps.starts, 1);
  EXPECT_TRUE(Shown(C3DPickFilters::kVertices));
  EXPECT_FALSE(Shown(C3DPickFilters::kEdges));

  Choose(IDC_RECENTER_EDGE);
  EXPECT_EQ(dlg->GetSnapKind(), C3DReCenterDlg::kEdge);
  EXPECT_FALSE(Shown(C3DPickFilters::kVertices));
  EXPECT_TRUE(dlg->GetFilters().IsOn(C3DPickFilters::kVertices)) << "hidden, not removed";
  EXPECT_TRUE(Shown(C3DPickFilters::kEdges));
  EXPECT_EQ(snaps.starts, 2);
  // The middle of an edge keeps the edge highlight but has a snap of its own.
  Choose(IDC_RECENTER_MIDEDGE);
  EXPECT_TRUE(Shown(C3DPickFilters::kEdges));
  EXPECT_EQ(snaps.starts, 3);
  Choose(IDC_RECENTER_ARCCENTER);
  EXPECT_TRUE(Shown(C3DPickFilters::kArcEdges));
  EXPECT_FALSE(Shown(C3DPickFilters::kEdges));
  Choose(IDC_RECENTER_FACE);
  for (int f = 0; f < 3; ++f) EXPECT_FALSE(Shown(f)) << f;
  // The same kind again starts nothing.
  Choose(IDC_RECENTER_FACE);
  EXPECT_EQ(snaps.starts, 5);

  // Closing takes the snap and every highlight away; a new dialog starts at
  // the vertex snap.
  dlg->DestroyWindow();
  EXPECT_EQ(snaps.snap, nullptr);
  for (int f = 0; f < 3; ++f) EXPECT_FALSE(dlg->GetFilters().IsOn(f)) << f;
  Close();
  Open();
  EXPECT_EQ(dlg->GetSnapKind(), C3DReCenterDlg::kVertex);
  EXPECT_TRUE(Shown(C3DPickFilters::kVertices));
}

TEST_F(ReCenterTest, APickCentresTheViewOnThePointOfItsKind) {
  // An arc centre: the top circle of the cylinder picked on its rim.
  Choose(IDC_RECENTER_ARCCENTER);
  ASSERT_TRUE(PickAt(3.5, 0, 1));
  EXPECT_NEAR(dlg->GetLastPoint().x, 3, 1e-6);
  EXPECT_NEAR(dlg->GetLastPoint().y, 0, 1e-6);
  EXPECT_NEAR(dlg->GetLastPoint().z, 1, 1e-6);
  // The model's transform now takes the centre to the view's origin.
  hmatrix h{};
  control.GetTransform(PAN_TRANSFORM_MODEL, &h, PAN_EntityRef(0, nullptr));
  const CPanPoint moved = CPanTransform(h).Apply(CPanPoint(3, 0, 1));
  EXPECT_NEAR(moved.x, 0, 1e-9);
  EXPECT_NEAR(moved.y, 0, 1e-9);
  EXPECT_NEAR(moved.z, 0, 1e-9);
}

TEST_F(ReCenterTest, AVertexPickTakesTheVertexAndAPickWithoutAHitDoesNothing) {
  ASSERT_TRUE(PickAt(1, 0, 1));
  EXPECT_NEAR(dlg->GetLastPoint().x, 1, 1e-9);
  EXPECT_NEAR(dlg->GetLastPoint().y, 0, 1e-9);
  EXPECT_NEAR(dlg->GetLastPoint().z, 1, 1e-9);
  // A pick message from a snap that hit nothing leaves the point.
  CSnapComposite empty(&control, dlg->GetSafeHwnd(), &snaps, {}, SNAP3D_VERTEX);
  dlg->SendMessage(WM_NYX_SNAP3D, 0, LPARAM(&empty));
  EXPECT_NEAR(dlg->GetLastPoint().x, 1, 1e-9);
}
