// The transparency dialog over the example plate and bolts: typed values,
// the slider with and without the dynamic box, and the selection shown.
#include "model3d_fixture.h"

#include <Tool3DDialogs.h>
#include <afxcmn.h>

namespace {

class TransparencyTest : public Model3DTest {
 protected:
  void SetUp() override {
    Model3DTest::SetUp();
    dlg = new C3DViewTranpDlg(&view);
    ASSERT_TRUE(dlg->CreateTool(&parent));
  }
  void TearDown() override {
    dlg->DestroyQuietly();
    delete dlg;
    Model3DTest::TearDown();
  }
  void Type(const char* text) {
    dlg->SetDlgItemText(IDC_TRANSPARENCY_VALUE, text);
    dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  }
  double Translucency(const std::string& name) { return control.GetTranslucency(PAN_EntityRef(Node(name), nullptr), 6); }
  int SliderPos() { return static_cast<CSliderCtrl*>(dlg->GetDlgItem(IDC_TRANSPARENCY_SLIDER))->GetPos(); }
  C3DViewTranpDlg* dlg = nullptr;
};

}  // namespace

TEST_F(TransparencyTest, ATypedValueReachesEveryNodeWithoutASelection) {
  Type("0.25");
  for (const char* name : {"Plate", "Slab", "Bolt 3", "Shank"}) EXPECT_DOUBLE_EQ(Translucency(name), 0.75) << name;
  EXPECT_EQ(SliderPos(), 25);
  NyxTest_ClearMessageBoxLog();
  for (const char* bad : {"-0.5", "1.5", "abc"}) {
    Type(bad);
    EXPECT_DOUBLE_EQ(Translucency("Plate"), 0.75) << bad << " changes nothing";
  }
  ASSERT_EQ(NyxTest_MessageBoxLog().size(), 3u);
  EXPECT_EQ(NyxTest_MessageBoxLog()[0].text, "Enter a transparency from 0 to 1.");
  Type("");
  EXPECT_DOUBLE_EQ(Translucency("Plate"), 1.0) << "an empty value is opaque";
}

TEST_F(TransparencyTest, TheSliderFollowsTheDynamicBoxAndTheFirstSelectedPartIsShown) {
  control.HighlightNode(1, Node("Plate"));
  selector->ReloadSelection();
  dlg->OnSelectionChanged();
  dlg->Slide(SB_THUMBTRACK, 40);
  EXPECT_DOUBLE_EQ(Translucency("Plate"), 0.6) << "dynamic: the plate follows the drag";
  EXPECT_DOUBLE_EQ(Translucency("Bolt 1"), 1.0) << "only the selection";
  dlg->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TRANSPARENCY_DYNAMIC, BN_CLICKED), 0);
  EXPECT_FALSE(dlg->m_bDynamic);
  dlg->Slide(SB_THUMBTRACK, 80);
  EXPECT_DOUBLE_EQ(Translucency("Plate"), 0.6) << "without the dynamic box the drag changes nothing";
  dlg->Slide(SB_THUMBPOSITION, 80);
  EXPECT_NEAR(Translucency("Plate"), 0.2, 1e-12);
  // Two parts of different translucency: the first one's value is shown.
  control.HighlightNode(1, Node("Bolt 1"));
  selector->ReloadSelection();
  dlg->OnSelectionChanged();
  CString shown;
  dlg->GetDlgItemText(IDC_TRANSPARENCY_VALUE, shown);
  EXPECT_EQ(std::string(shown), "0.800");
  EXPECT_EQ(SliderPos(), 80);
}

// The Help button asks the program's help for the dialog's topic.
TEST_F(TransparencyTest, HelpShowsTheDialogsTopic) {
  EXPECT_EQ(app->PressHelp(dlg), (std::vector<UINT>{IDD_3DTRANSPARENCY}));
  EXPECT_TRUE(::IsWindow(dlg->GetSafeHwnd())) << "help leaves the dialog open";
}
