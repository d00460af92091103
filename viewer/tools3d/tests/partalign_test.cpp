// The part align bar over two boxes in a real engine window: no picking
// without a selection, face-to-face alignment previewed and animated to the
// solved place, constraints that cannot hold refused, the anti-aligned
// toggle kept only when solvable, removing and closing restoring the start.
#include "PictureCheck.h"
#include "model3d_fixture.h"

#include <BoxRange3D.h>
#include <DOLVEntityQueries.h>
#include <PartAlign3D.h>
#include <Tool3DDialogs.h>
#include <viewcore/pansnaphit.h>
#include <win32/testapi.h>

#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// A hit the test places: a face or a vertex of a node.
class CPlacedHit : public CPanSnapHit {
 public:
  CPlacedHit(int kind, PanSnapRef ref, CPanPoint at, CPanPoint normal, int sub)
      : m_kind(kind), m_ref(ref), m_at(at), m_normal(normal), m_sub(sub) {}
  void Destroy() override { delete this; }
  int GetKind() const override { return m_kind; }
  CPanSnapHit* Clone() const override { return new CPlacedHit(*this); }
  void SetReference(const PanSnapRef& ref) override { m_ref = ref; }
  PanSnapRef GetReference() const override { return m_ref; }
  CPanPoint GetPosition() const override { return m_at; }
  double GetDistance() const override { return 0; }
  CPanPoint GetFaceNormal() const override { return m_normal; }
  int GetSubKind() const override { return m_sub; }
  int GetPointCount() const override { return 0; }
  bool GetPoints(CPanPoint*, int, int) const override { return false; }
  CPanPoint GetMiddle() const override { return m_at; }
  double GetEdgeLength() const override { return 0; }
  CPanPoint GetEdgeDirection() const override { return {}; }
  CPanPoint GetCentre() const override { return m_at; }
  CPanPoint GetArcSecondVector() const override { return {}; }
  CPanPoint GetArcFirstVector() const override { return {}; }
  double GetArcKind() const override { return 0; }
  double GetArcStartValue() const override { return 0; }
  double GetArcEndValue() const override { return 0; }

 private:
  int m_kind;
  PanSnapRef m_ref;
  CPanPoint m_at, m_normal;
  int m_sub;
};

class CPlacedSnap : public CSnap {
 public:
  explicit CPlacedSnap(CPanSnapHit* hit) : m_hit(hit) {}
  ~CPlacedSnap() override { m_hit->Destroy(); }
  bool HitTest(int, int, UINT) override { return true; }
  CPanSnapHit* GetCurrentHit() const override { return m_hit; }

 private:
  CPanSnapHit* m_hit;
};

class CAlignView : public CSnapOwningView3D {
 public:
  void EnableViewSelection(BOOL on) override { selecting = on; }
  BOOL selecting = TRUE;
};

class PartAlignTest : public Model3DTest {
 protected:
  void SetUp() override {
    Model3DTest::SetUp();
    NyxTest_SetClockManual(TRUE);
    const fs::path file = dir / "pair.json";
    std::ofstream(file) << R"({"model": {"name": "Pair", "children": [
      {"type": "part", "name": "Mover", "children": [{"type": "body", "name": "M", "box": [0, 0, 0, 1, 1, 1]},
                                                      {"type": "body", "name": "Cap", "box": [0, 0, 1, 1, 1, 1.2]}]},
      {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [3, 0, 0, 4, 1, 1]}]}]}})";
    control.SetFile(file.c_str());
    ASSERT_EQ(control.GetError(), 0);
    CPanTreeInfo info;
    nodes.clear();
    control.GetModelTreeInfo(&info, &nodes);
    align.control = &control;
    align.selector = selector;
    align.tree = tree;
  }
  void TearDown() override {
    NyxTest_SetMessageBoxResponder({});
    DestroyTool(dlg);
    NyxTest_SetClockManual(FALSE);
    Model3DTest::TearDown();
  }
  void Open(bool selectMover) {
    if (selectMover) control.HighlightNode(1, Node("Mover"));
    selector->ReloadSelection();
    dlg = new CPartAlignDlg(&align);
    ASSERT_TRUE(dlg->CreateBar(&parent, 0));
  }
  // A pick of a flat face (of a box: no exact shape, a plane from the hit).
  void PickFace(const char* body, CPanPoint at, CPanPoint normal) {
    Pick(new CPlacedHit(PAN_SNAPHIT_FACE, {Node(body), 0}, at, normal, PAN_SNAPSUB_PLANE));
  }
  void Pick(CPanSnapHit* hit) {
    CPlacedSnap snap(hit);
    dlg->SendMessage(WM_NYX_SNAP3D, 0, LPARAM(&snap));
  }
  void Anti(bool on) {
    dlg->CheckRadioButton(IDC_PARTALIGN_ALIGNED, IDC_PARTALIGN_ANTIALIGNED,
                          on ? IDC_PARTALIGN_ANTIALIGNED : IDC_PARTALIGN_ALIGNED);
  }
  // The faces x = 1 of the mover and x = 3 of the base, face to face.
  void FaceToFace() {
    Anti(true);
    PickFace("M", {1, 0.5, 0.5}, {1, 0, 0});
    PickFace("B", {3, 0.5, 0.5}, {-1, 0, 0});
  }
  hmatrix User(const char* name) {
    hmatrix h{};
    control.GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(Node(name), nullptr));
    return h;
  }
  double MinX(const char* name) {
    tagPAN_Rect r{};
    GetNodesBoxRange(&control, {PanNodeRef{int(Node(name)), 0}}, false, r);
    return r.min.x;
  }
  // The vertex of a body shown at a point (0 when there is none).
  uint32_t VertexAt(const char* body, double x, double y, double z) {
    DOLV_EntityListRequest list{Node(body), nullptr, 0, int32_t(7), 0, nullptr};
    control.GetEntityList(list);
    uint32_t found = 0;
    if (auto* items = static_cast<const DOLV_EntityItem*>(GlobalLock(list.hList))) {
      for (int i = 0; i < list.nCount && !found; ++i) {
        DOLV_EntityPointsRequest p{items[i].nId, nullptr, 0, {}};
        control.GetEntityPoints(p);
        if (std::fabs(p.points[0].x - x) + std::fabs(p.points[0].y - y) + std::fabs(p.points[0].z - z) < 1e-9)
          found = items[i].nId;
      }
      GlobalUnlock(list.hList);
    }
    if (list.hList) GlobalFree(list.hList);
    return found;
  }
  void PickVertex(const char* body, CPanPoint shown) {
    const uint32_t v = VertexAt(body, shown.x, shown.y, shown.z);
    ASSERT_NE(v, 0u);
    Pick(new CPlacedHit(PAN_SNAPHIT_VERTEX, {Node(body), v}, shown, {0, 0, 0}, 0));
  }
  bool Enabled(UINT id) { return dlg->GetDlgItem(id)->IsWindowEnabled() != FALSE; }
  CString Description() {
    CString text;
    dlg->GetDlgItemText(IDC_PARTALIGN_DESCRIPTION, text);
    return text;
  }
  static bool Same(const hmatrix& a, const hmatrix& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }
  static bool Identity(const hmatrix& h) {
    hmatrix one{};
    CPanTransform().ToHMatrix(one);
    return Same(h, one);
  }

  CAlignView align;
  CPartAlignDlg* dlg = nullptr;
};

}  // namespace

TEST_F(PartAlignTest, NothingSelectedMeansNoPicking) {
  Open(false);
  EXPECT_EQ(dlg->GetMode(), 0);
  EXPECT_EQ(std::string(Description()), "Select the parts to move.");
  EXPECT_EQ(align.snap, nullptr);
  PickFace("M", {1, 0.5, 0.5}, {1, 0, 0});
  EXPECT_EQ(dlg->GetMode(), 0);
}

// The pressed pick button shows the side being picked, the kind buttons
// their vertex, edge and face pictures.
TEST_F(PartAlignTest, PickButtonsShowTheSideBeingPickedAndKindButtonsTheirPictures) {
  Open(true);
  ASSERT_EQ(dlg->GetMode(), 1);
  EXPECT_TRUE(ShowsPicture(dlg, IDC_PARTALIGN_MOBILE, 1078));
  EXPECT_TRUE(ShowsPicture(dlg, IDC_PARTALIGN_FIXED, 1083));
  const UINT pictures[3] = {1126, 1127, 1128};
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(ShowsPicture(dlg, IDC_PARTALIGN_MOBILE_VERTEX + UINT(i), pictures[i])) << i;
    EXPECT_TRUE(ShowsPicture(dlg, IDC_PARTALIGN_FIXED_VERTEX + UINT(i), pictures[i])) << i;
  }
  PickFace("M", {1, 0.5, 0.5}, {1, 0, 0});
  ASSERT_EQ(dlg->GetMode(), 2);
  EXPECT_TRUE(ShowsPicture(dlg, IDC_PARTALIGN_MOBILE, 1083));
  EXPECT_TRUE(ShowsPicture(dlg, IDC_PARTALIGN_FIXED, 1078));
}

TEST_F(PartAlignTest, FaceToFaceIsPreviewedOnTheSolvedPlaceAndRemovingItRestores) {
  Open(true);
  ASSERT_EQ(dlg->GetMode(), 1);
  ASSERT_NE(align.snap, nullptr);
  EXPECT_EQ(dlg->GetAllowedKinds(), uint32_t(PARTALIGN_KIND_VERTEX | PARTALIGN_KIND_EDGE | PARTALIGN_KIND_FACE));

  // A planar face on the moving part: concentric goes, and the other side
  // may be a point, a line or a plane.
  PickFace("M", {1, 0.5, 0.5}, {1, 0, 0});
  ASSERT_EQ(dlg->GetMode(), 2);
  EXPECT_FALSE(Enabled(IDC_PARTALIGN_CONCENTRIC));
  EXPECT_TRUE(Enabled(IDC_PARTALIGN_PARALLEL));
  EXPECT_EQ(dlg->GetAllowedShapes(), uint32_t(0x001 | PAN_SNAPSUB_PLANE));
  EXPECT_FALSE(align.selecting) << "the view's own selection is off while the other side is picked";
  const std::vector<PanNodeRef>& others = dlg->GetOtherNodes();
  ASSERT_EQ(others.size(), 2u) << "the base and its body; not the mover, its bodies or the root";
  EXPECT_EQ(uint32_t(others[0].id), Node("Base"));

  Anti(true);
  PickFace("B", {3, 0.5, 0.5}, {-1, 0, 0});
  ASSERT_EQ(dlg->GetConstraints().size(), 1u);
  EXPECT_EQ(dlg->GetMode(), 1);
  EXPECT_EQ(std::string(dlg->GetGrid().GetText(0, 0)), "Coincident (Face, Face)");
  EXPECT_TRUE(dlg->GetGrid().GetCheck(0, 1));
  EXPECT_TRUE(Enabled(IDC_PARTALIGN_APPLY));
  EXPECT_NEAR(MinX("Mover"), 2, 1e-9);
  EXPECT_NEAR(MinX("Base"), 3, 1e-12) << "the other parts stay";
  // The animation ends on the solved transform itself: the same bits as
  // showing it again.
  const hmatrix shown = User("Mover");
  dlg->SetPreview(false);
  EXPECT_TRUE(Identity(User("Mover")));
  dlg->SetPreview(true);
  EXPECT_TRUE(Same(User("Mover"), shown));

  // Removing the last constraint puts the part back without solving.
  dlg->GetGrid().SetCurSel(0);
  dlg->RemoveSelected();
  EXPECT_TRUE(dlg->GetConstraints().empty());
  EXPECT_TRUE(Identity(User("Mover")));
  EXPECT_EQ(dlg->GetGrid().GetCount(), 0);
  EXPECT_FALSE(Enabled(IDC_PARTALIGN_APPLY));
  EXPECT_TRUE(align.selecting);
}

TEST_F(PartAlignTest, ConstraintsThatCannotHoldAreRefusedAndAToggleThatBreaksThemIsUndone) {
  Open(true);
  std::vector<std::string> messages;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    messages.push_back(text);
    return IDOK;
  });
  FaceToFace();
  ASSERT_EQ(dlg->GetConstraints().size(), 1u);
  // The same face against a second wall 1 further on: refused, nothing moves.
  const hmatrix before = User("Mover");
  Anti(true);
  PickFace("M", {1, 0.5, 0.5}, {1, 0, 0});
  PickFace("B", {4, 0.5, 0.5}, {-1, 0, 0});
  EXPECT_EQ(dlg->GetConstraints().size(), 1u);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "The parts cannot be aligned with these constraints.");
  EXPECT_TRUE(Same(User("Mover"), before));

  // Tops and fronts parallel too: turning the faces to the same side would
  // need a mirror image, so the toggle is taken back.
  dlg->ChooseConstraintType(IDC_PARTALIGN_PARALLEL);
  Anti(false);
  PickFace("M", {0.5, 0.5, 1}, {0, 0, 1});
  PickFace("B", {3.5, 0.5, 1}, {0, 0, 1});
  PickFace("M", {0.5, 1, 0.5}, {0, 1, 0});
  PickFace("B", {3.5, 1, 0.5}, {0, 1, 0});
  ASSERT_EQ(dlg->GetConstraints().size(), 3u);
  dlg->ToggleAntiAligned(0);
  EXPECT_TRUE(dlg->GetConstraints()[0].antiAligned);
  EXPECT_TRUE(dlg->GetGrid().GetCheck(0, 1));
  EXPECT_EQ(messages.size(), 2u);
  EXPECT_NEAR(MinX("Mover"), 2, 1e-9);
}

// A pick on the part where the preview shows it is taken where the part
// starts from: the corner shown at (3, 1, 1) started at (1, 1, 1), so
// meeting the base's corner (3, 1, 1) agrees with the face-to-face move.
TEST_F(PartAlignTest, PicksOnThePreviewAreTakenBackToTheStart) {
  Open(true);
  FaceToFace();
  ASSERT_NEAR(MinX("Mover"), 2, 1e-9);
  PickVertex("M", {3, 1, 1});
  PickVertex("B", {3, 1, 1});
  EXPECT_EQ(dlg->GetConstraints().size(), 2u);
  EXPECT_NEAR(MinX("Mover"), 2, 1e-9);
}

TEST_F(PartAlignTest, AVertexOnTheMovingPartLeavesOnlyCoincidentAndConcentric) {
  Open(true);
  Pick(new CPlacedHit(PAN_SNAPHIT_VERTEX, {Node("M"), 0}, {1, 1, 1}, {0, 0, 0}, 0));
  ASSERT_EQ(dlg->GetMode(), 2);
  EXPECT_FALSE(Enabled(IDC_PARTALIGN_PARALLEL));
  EXPECT_FALSE(Enabled(IDC_PARTALIGN_PERPENDICULAR));
  EXPECT_TRUE(Enabled(IDC_PARTALIGN_CONCENTRIC));
  EXPECT_TRUE(Enabled(IDC_PARTALIGN_COINCIDENT));
}

TEST_F(PartAlignTest, ClosingAsksWhetherToKeepThePlace) {
  Open(true);
  FaceToFace();
  ASSERT_NEAR(MinX("Mover"), 2, 1e-9);
  int asked = 0;
  int answer = IDCANCEL;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) {
    ++asked;
    return answer;
  });
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_EQ(asked, 1);
  ASSERT_TRUE(dlg->GetSafeHwnd()) << "Cancel stays open";
  answer = IDNO;
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(dlg->GetSafeHwnd());
  EXPECT_TRUE(Identity(User("Mover"))) << "No puts the part back";

  delete dlg;
  dlg = nullptr;
  Open(false);
  FaceToFace();
  answer = IDYES;
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(dlg->GetSafeHwnd());
  EXPECT_NEAR(MinX("Mover"), 2, 1e-9) << "Yes keeps it";
}
