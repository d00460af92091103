// The transformation tool over two parts in a real engine window: pad steps
// about the selection's centre, the form in relative and absolute mode with
// its readouts, refused scale factors and the step-size dialog.
#include "model3d_fixture.h"

#include <BoxRange3D.h>
#include <Tool3DDialogs.h>
#include <afxresponder.h>
#include <profileutils.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

class TransformTest : public Model3DTest {
 protected:
  void SetUp() override {
    Model3DTest::SetUp();
    const fs::path file = dir / "pair.json";
    std::ofstream(file) << R"({"model": {"name": "Pair", "children": [{"type": "assembly", "name": "Asm", "children": [
      {"type": "part", "name": "A", "children": [{"type": "body", "name": "BodyA", "box": [0, 0, 0, 4, 2, 2]}]},
      {"type": "part", "name": "B", "children": [{"type": "body", "name": "BodyB", "box": [10, 0, 0, 12, 2, 2]}]}]}]}})";
    control.SetFile(file.c_str());
    ASSERT_EQ(control.GetError(), 0);
    CPanTreeInfo info;
    nodes.clear();
    control.GetModelTreeInfo(&info, &nodes);
    dlg = new C3DViewToolsDlg2(&view);
    ASSERT_TRUE(dlg->Create(&parent));
  }
  void TearDown() override {
    AfxSetModalResponder({});
    dlg->DestroyQuietly();
    delete dlg;
    Model3DTest::TearDown();
  }
  void Select(std::initializer_list<const char*> names) {
    for (uint32_t id : Selected()) control.HighlightNode(0, id);
    for (const char* n : names) control.HighlightNode(1, Node(n));
    selector->ReloadSelection();
    dlg->OnSelectionChanged();
  }
  tagPAN_Rect Box(const char* name) {
    tagPAN_Rect r{};
    GetNodesBoxRange(&control, {PanNodeRef{int(Node(name)), 0}}, false, r);
    return r;
  }
  void Press(UINT id) { dlg->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
  std::string Text(UINT id) {
    CString t;
    dlg->GetDlgItemText(id, t);
    return std::string(t);
  }
  void Form(double tx, double scale, double rz, int mirrorX) {
    dlg->SetDlgItemText(IDC_3DTOOL_TRANSLATE_X, CString(std::to_string(tx).c_str()));
    dlg->SetDlgItemText(IDC_3DTOOL_TRANSLATE_Y, "0");
    dlg->SetDlgItemText(IDC_3DTOOL_TRANSLATE_Z, "0");
    dlg->SetDlgItemText(IDC_3DTOOL_SCALE, CString(std::to_string(scale).c_str()));
    dlg->SetDlgItemText(IDC_3DTOOL_ROTATE_X, "0");
    dlg->SetDlgItemText(IDC_3DTOOL_ROTATE_Y, "0");
    dlg->SetDlgItemText(IDC_3DTOOL_ROTATE_Z, CString(std::to_string(rz).c_str()));
    dlg->CheckDlgButton(IDC_3DTOOL_MIRROR_X, mirrorX);
  }
  static void ExpectBox(const tagPAN_Rect& r, std::initializer_list<double> want, const char* what) {
    const double* w = want.begin();
    const double got[6] = {r.min.x, r.min.y, r.min.z, r.max.x, r.max.y, r.max.z};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(got[i], w[i], 1e-9) << what << " coordinate " << i;
  }
  C3DViewToolsDlg2* dlg = nullptr;
};

}  // namespace

TEST_F(TransformTest, PadsTurnScaleAndMoveTheSelectionAboutItsCentre) {
  Select({"A"});
  // Nine steps of 10 degrees about z: the 4 x 2 part stands 2 x 4 about (2, 1).
  for (int i = 0; i < 9; ++i) Press(10005);
  ExpectBox(Box("A"), {1, -1, 0, 3, 3, 2}, "turned");
  ExpectBox(Box("B"), {10, 0, 0, 12, 2, 2}, "not selected");
  Press(10013);
  ExpectBox(Box("A"), {0.9, -1.2, -0.1, 3.1, 3.2, 2.1}, "grown by the scale step");
  dlg->m_dScaleStep = 0;
  Press(10014);
  ExpectBox(Box("A"), {0.9, -1.2, -0.1, 3.1, 3.2, 2.1}, "a zero scale step does not shrink");

  // Ten pixels to the right: as far as ten pixels reach at this zoom.
  CRect client;
  control.GetClientRect(&client);
  tagPAN_Rect extents{};
  control.GetViewExtents(extents);
  const double step = 10 * (extents.max.x - extents.min.x) / client.Width();
  ASSERT_GT(step, 0);
  Press(10007);
  EXPECT_NEAR(Box("A").min.x, 0.9 + step, 1e-9);

  // Nothing selected: the whole model moves.
  Select({});
  ASSERT_EQ(dlg->GetNodes().size(), 1u);
  EXPECT_EQ(dlg->GetNodes()[0].id, 0);
  Press(10012);
  EXPECT_LT(Box("B").min.z, 0);
}

TEST_F(TransformTest, AbsoluteModeReplacesThePlacementAndReadsItBack) {
  Select({"A"});
  ASSERT_TRUE(dlg->GetDlgItem(IDC_3DTOOL_ABSOLUTE)->IsWindowEnabled());
  dlg->CheckDlgButton(IDC_3DTOOL_ABSOLUTE, 1);
  Press(IDC_3DTOOL_ABSOLUTE);
  EXPECT_EQ(Text(IDC_3DTOOL_SCALE), "1");
  // Twice the same values: absolute values replace, they do not add up.
  for (int round = 0; round < 2; ++round) {
    Form(5, 2, 90, 0);
    Press(IDC_3DTOOL_APPLY);
    ExpectBox(Box("A"), {5, -3, -1, 9, 5, 3}, "scaled, turned and moved about its centre");
  }
  EXPECT_EQ(Text(IDC_3DTOOL_TRANSLATE_X), "5");
  EXPECT_EQ(Text(IDC_3DTOOL_TRANSLATE_Y), "0");
  EXPECT_EQ(Text(IDC_3DTOOL_SCALE), "2");
  EXPECT_EQ(Text(IDC_3DTOOL_ROTATE_Z), "90");
  EXPECT_EQ(Text(IDC_3DTOOL_ROTATE_X), "0");
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_3DTOOL_MIRROR_X), 0u);
  // A mirror shows its flag.
  Form(0, 1, 0, 1);
  Press(IDC_3DTOOL_APPLY);
  ExpectBox(Box("A"), {0, 0, 0, 4, 2, 2}, "mirrored in place");
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_3DTOOL_MIRROR_X), 1u);

  // Relative mode adds to the placement.
  dlg->CheckDlgButton(IDC_3DTOOL_ABSOLUTE, 0);
  Press(IDC_3DTOOL_ABSOLUTE);
  for (int round = 0; round < 2; ++round) {
    Form(1.5, 1, 0, 0);
    Press(IDC_3DTOOL_APPLY);
  }
  ExpectBox(Box("A"), {3, 0, 0, 7, 2, 2}, "moved twice");

  // Two parts: no absolute mode, the form shows the neutral values.
  dlg->CheckDlgButton(IDC_3DTOOL_ABSOLUTE, 1);
  Select({"A", "B"});
  EXPECT_FALSE(dlg->GetDlgItem(IDC_3DTOOL_ABSOLUTE)->IsWindowEnabled());
  EXPECT_EQ(dlg->IsDlgButtonChecked(IDC_3DTOOL_ABSOLUTE), 0u);
  EXPECT_EQ(Text(IDC_3DTOOL_TRANSLATE_X), "0");
}

TEST_F(TransformTest, AScaleFactorOfZeroOrOutOfRangeChangesNothing) {
  Select({"A"});
  hmatrix before{};
  control.GetTransform(PAN_TRANSFORM_USER, &before, PAN_EntityRef(Node("A"), nullptr));
  for (double scale : {0.0, -1.0, 2e10}) {
    NyxTest_ClearMessageBoxLog();
    Form(1, scale, 10, 0);
    Press(IDC_3DTOOL_APPLY);
    hmatrix after{};
    control.GetTransform(PAN_TRANSFORM_USER, &after, PAN_EntityRef(Node("A"), nullptr));
    EXPECT_EQ(std::memcmp(before.m, after.m, sizeof before.m), 0) << scale;
    ASSERT_EQ(NyxTest_MessageBoxLog().size(), 1u) << scale;
    EXPECT_EQ(NyxTest_MessageBoxLog()[0].text, "Enter a scale factor above 0 and at most 1e10.");
  }
}

TEST_F(TransformTest, TheStepSizeDialogShowsTheMoveInModelUnitsAndChecksItsRanges) {
  Select({"A"});
  CRect client;
  control.GetClientRect(&client);
  tagPAN_Rect extents{};
  control.GetViewExtents(extents);
  const double perPixel =
      ((extents.max.x - extents.min.x) / client.Width() + (extents.max.y - extents.min.y) / client.Height()) / 2;
  std::string shown;
  int rounds = 0;
  NyxTest_ClearMessageBoxLog();
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    CString t;
    w->GetDlgItemText(IDC_STEPSIZE_TRANSLATION, t);
    shown = t;
    // First an angle out of range (the dialog stays), then good values.
    w->SetDlgItemText(IDC_STEPSIZE_ROTATION, "200");
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    ++rounds;
    if (!w->GetSafeHwnd()) return IDOK;
    w->SetDlgItemText(IDC_STEPSIZE_ROTATION, "45");
    w->SetDlgItemText(IDC_STEPSIZE_TRANSLATION, "2");
    w->SetDlgItemText(IDC_STEPSIZE_SCALE, "0.5");
    w->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDCANCEL;
  });
  Press(10006);
  EXPECT_NEAR(std::atof(shown.c_str()), 10 * perPixel, 1e-5) << "ten pixels in model units";
  EXPECT_EQ(NyxTest_MessageBoxLog().size(), 1u) << "the angle out of range";
  EXPECT_DOUBLE_EQ(dlg->m_dRotationStep, 45);
  EXPECT_NEAR(dlg->m_dTranslationStep * perPixel, 2, 1e-9);
  EXPECT_DOUBLE_EQ(dlg->m_dScaleStep, 0.5);
  Press(10009);
  EXPECT_NEAR(Box("A").min.y, 2 * (extents.max.y - extents.min.y) / client.Height() / perPixel, 1e-9);
  EXPECT_NE(std::string(CProfileUtils::GetProfileStringA("Options", "3DSTEPSIZE_SETTING", "")), "");
}
