// The explode dialog over small assemblies in a real engine window: the
// levels it offers, the radial and the push-apart layouts, a move without
// animation time, OK keeping and Cancel restoring every placement.
#include "model3d_fixture.h"

#include <BoxRange3D.h>
#include <Tool3DDialogs.h>
#include <afxcmn.h>

#include <cstring>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class ExplodeTest : public Model3DTest {
 protected:
  void TearDown() override {
    // The profile outlives the test's folder: the animation time goes back.
    app->WriteProfileString("Options", "AnimatedTransitionDuration", nullptr);
    DestroyTool(dlg);
    Model3DTest::TearDown();
  }
  // Two parts of one body each in an assembly.
  void OpenPair(const char* a, const char* b) {
    const fs::path file = dir / "pair.json";
    std::ofstream(file) << R"({"model": {"name": "Pair", "children": [{"type": "assembly", "name": "Asm", "children": [
      {"type": "part", "name": "A", "children": [{"type": "body", "name": "BodyA", "box": )"
                        << a << R"(}]},
      {"type": "part", "name": "B", "children": [{"type": "body", "name": "BodyB", "box": )"
                        << b << "}]}]}]}}";
    control.SetFile(file.c_str());
    ASSERT_EQ(control.GetError(), 0);
    CPanTreeInfo info;
    nodes.clear();
    control.GetModelTreeInfo(&info, &nodes);
  }
  void OpenDialog() {
    app->WriteProfileInt("Options", "3DEXPLODE_ANIMATED", 0);
    dlg = new C3DExplodeDlg(&view);
    ASSERT_TRUE(dlg->CreateTool(&parent));
  }
  tagPAN_Rect Box(const std::string& name) {
    tagPAN_Rect r{};
    GetNodesBoxRange(&control, {PanNodeRef{int(Node(name)), 0}}, false, r);
    return r;
  }
  std::vector<hmatrix> Placements() {
    std::vector<hmatrix> out;
    for (const PAN_EntityRef& r : nodes) {
      hmatrix h{};
      control.GetTransform(PAN_TRANSFORM_USER, &h, PAN_EntityRef(r.first, nullptr));
      out.push_back(h);
    }
    return out;
  }
  static bool Same(const std::vector<hmatrix>& a, const std::vector<hmatrix>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(hmatrix)) == 0;
  }
  C3DExplodeDlg* dlg = nullptr;
};

}  // namespace

TEST_F(ExplodeTest, OneBodyPartsGiveOneLevelMovedRadiallyAndCancelRestoresEveryPlacement) {
  OpenPair("[0, 0, 0, 2, 2, 2]", "[1, 0, 0, 3, 2, 2]");
  const std::vector<hmatrix> before = Placements();
  OpenDialog();
  auto* levels = static_cast<CComboBox*>(dlg->GetDlgItem(IDC_EXPLODE_LEVELS));
  ASSERT_EQ(levels->GetCount(), 1);
  CString text;
  levels->GetLBText(0, text);
  EXPECT_EQ(std::string(text), "Level 2");
  // Overlapping by 1.4 of their distance (boxes grown 1.2 about their own
  // centres): each moves that far from the assembly's centre.
  dlg->Slide(SB_THUMBPOSITION, 100);
  EXPECT_NEAR(Box("A").min.x, -0.7, 1e-9);
  EXPECT_NEAR(Box("B").max.x, 3.7, 1e-9);
  hmatrix body{};
  control.GetTransform(PAN_TRANSFORM_USER, &body, PAN_EntityRef(Node("BodyA"), nullptr));
  EXPECT_DOUBLE_EQ(body.m[3][0], 0) << "the part moves, not its body";
  // Half way back, then Cancel: every placement as it was, bit for bit.
  dlg->Slide(SB_THUMBTRACK, 37);
  EXPECT_NEAR(Box("A").min.x, -0.7 * 0.37, 1e-9);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  EXPECT_FALSE(dlg->GetSafeHwnd());
  EXPECT_TRUE(Same(Placements(), before));
}

TEST_F(ExplodeTest, CoincidentPartsArePushedApartAndOkKeepsThem) {
  OpenPair("[0, 0, 0, 2, 2, 2]", "[0, 0, 0, 2, 2, 2]");
  OpenDialog();
  // No time to animate in: ">>" moves the whole level at once.
  app->WriteProfileString("Options", "AnimatedTransitionDuration", "0");
  dlg->m_bAnimated = 1;
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPLODE_OUT, BN_CLICKED), 0);
  EXPECT_EQ(dlg->GetSliderPos(), 100);
  // The first stays; the second moves by the smallest half-sum of the grown
  // boxes along its axis.
  EXPECT_NEAR(Box("A").min.x, 0, 1e-9);
  EXPECT_NEAR(Box("B").min.x, 2.4, 1e-9);
  EXPECT_NEAR(Box("B").min.y, 0, 1e-9);
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  EXPECT_FALSE(dlg->GetSafeHwnd());
  EXPECT_NEAR(Box("B").min.x, 2.4, 1e-9) << "OK keeps the exploded places";
}

TEST_F(ExplodeTest, PartsApartStayAndTheExampleOffersItsThreeLevels) {
  OpenPair("[0, 0, 0, 1, 1, 1]", "[5, 0, 0, 6, 1, 1]");
  OpenDialog();
  dlg->Slide(SB_THUMBPOSITION, 100);
  EXPECT_NEAR(Box("B").min.x, 5, 1e-12) << "boxes that do not overlap do not move";
  dlg->DestroyQuietly();
  delete dlg;
  dlg = nullptr;

  // The plate and the fasteners, the bolts, the bolts' bodies.
  control.SetFile((std::string(NYX_SOURCE_DIR) + "/examples/bolts.json").c_str());
  OpenDialog();
  auto* levels = static_cast<CComboBox*>(dlg->GetDlgItem(IDC_EXPLODE_LEVELS));
  ASSERT_EQ(levels->GetCount(), 3);
  CString first;
  levels->GetLBText(0, first);
  EXPECT_EQ(std::string(first), "Level 1");
}

TEST_F(ExplodeTest, ExplodeAllOpensEveryLevelAndCollapseAllClosesThemAgain) {
  control.SetFile((std::string(NYX_SOURCE_DIR) + "/examples/bolts.json").c_str());
  CPanTreeInfo info;
  nodes.clear();
  control.GetModelTreeInfo(&info, &nodes);
  const tagPAN_Rect plate = Box("Plate");
  OpenDialog();
  auto* slider = static_cast<CSliderCtrl*>(dlg->GetDlgItem(IDC_EXPLODE_SLIDER));
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPLODE_ALL, BN_CLICKED), 0);
  EXPECT_EQ(dlg->GetSliderPos(), slider->GetRangeMax()) << "all three levels out";
  auto moved = [&] {
    const tagPAN_Rect now = Box("Plate");
    return std::fabs(now.min.x - plate.min.x) + std::fabs(now.min.y - plate.min.y) + std::fabs(now.min.z - plate.min.z);
  };
  EXPECT_GT(moved(), 0.1);
  EXPECT_FALSE(dlg->GetDlgItem(IDC_EXPLODE_OUT)->IsWindowEnabled());
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_EXPLODE_COLLAPSEALL, BN_CLICKED), 0);
  EXPECT_EQ(dlg->GetSliderPos(), 0);
  EXPECT_NEAR(moved(), 0, 1e-9);
}
