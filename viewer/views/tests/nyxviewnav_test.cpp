// The main view's 2D navigation commands on a live engine control.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include <ctlbase/ctltest.h>

#include "DOLVControl.h"
#include "NyxView.h"
#include "NyxViewNav.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

// A view document that hands out one prepared control.
class CFakeDoc : public CDocument, public INyxViewDocument {
 public:
  CDOLVControl* control = nullptr;
  CString path;
  void CreateViewControl(CWnd*, const RECT&) override {}
  CDOLVControl* GetViewControl() const override { return control; }
  void CreateOverlays(CNyxView*) override {}
  BOOL OnFileLoaded(LPCSTR, CNyxView*) override { return TRUE; }
  void SetInPlaceUpdate(BOOL) override {}
  int GetDocType() const override { return 1; }
  void SetDocType(int) override {}
  CMarkupControl* GetMarkupControl() const override { return nullptr; }
  void ForgetMarkupControl() override {}
  CString GetFilePath() const override { return path; }
};

class NavTest : public ::testing::Test {
 protected:
  void SetUp() override {
    profile = (fs::current_path() / "nav.ini").string();
    std::ofstream(profile) << "";
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &parent, 1));
    doc.control = &control;
    view.m_pDocument = &doc;
  }
  void TearDown() override {
    view.m_pDocument = nullptr;
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  void Open(const char* json) {
    std::ofstream("nav.json") << json;
    doc.path = "nav.json";
    control.SetFile("nav.json");
    view.RefreshFileInfo();
    test::ClearMessageLog(control.GetHwnd());
  }
  int Sent(UINT msg) { return test::CountMessages(control.GetHwnd(), msg); }

  std::string profile;
  CWinApp app{"NavApp"};
  CWnd parent;
  CDOLVControl control;
  CFakeDoc doc;
  CNyxView view;
};

TEST_F(NavTest, PagesOutsideTheDocumentSendNothingButRetitle) {
  Open(R"({"pages": [{"width": 10, "height": 10}, {"width": 10, "height": 10}, {"width": 10, "height": 10},
                     {"width": 10, "height": 10}, {"width": 10, "height": 10}]})");
  ASSERT_EQ(control.GetNumPages(), 5);
  doc.SetTitle("old");
  view.SetPage(0, 6, FALSE, FALSE);
  EXPECT_EQ(Sent(PAN_CTLM_SETPAGE), 0);
  EXPECT_NE(doc.GetTitle(), "old");
  EXPECT_EQ(doc.GetTitle(), CString(view.GetFileInfo().szFile));

  view.SetPage(0, 1, FALSE, FALSE);
  EXPECT_EQ(Sent(PAN_CTLM_SETPAGE), 1) << "the current page is asked for again";
  view.SetPage(0, 1, FALSE, TRUE);
  EXPECT_EQ(Sent(PAN_CTLM_SETPAGE), 1) << "skip-same sends nothing";

  // The commands: next is offered up to the last page, previous after the first.
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_PAGE_PREVIOUS;
  view.OnUpdateViewPagePrevious(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  for (int i = 0; i < 6; ++i) view.OnViewPageNext();
  EXPECT_EQ(control.GetPage(), 5u);
  ui.m_nID = ID_VIEW_PAGE_NEXT;
  view.OnUpdateViewPageNext(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  view.OnViewPagePrevious();
  EXPECT_EQ(control.GetPage(), 4u);
}

TEST_F(NavTest, ZoomInKeepsTheCentreOfARasterAndTheCornerOfASpreadsheet) {
  struct {
    const char* json;
    bool keepsCentre;
  } cases[] = {{R"({"kind": 1, "pages": [{"width": 400, "height": 300}]})", true},
               {R"({"kind": 4, "pages": [{"width": 400, "height": 300}]})", false}};
  for (const auto& c : cases) {
    Open(c.json);
    tagPAN_Rect before{}, after{};
    control.GetViewExtents(before);
    view.OnViewZoomIn();
    control.GetViewExtents(after);
    SCOPED_TRACE(view.GetOpenFileKind());
    EXPECT_NEAR(after.max.x - after.min.x, (before.max.x - before.min.x) * 2 / 3, 1e-6);
    if (c.keepsCentre) {
      EXPECT_NEAR(after.min.x + after.max.x, before.min.x + before.max.x, 1e-6);
      EXPECT_NEAR(after.min.y + after.max.y, before.min.y + before.max.y, 1e-6);
    } else {
      EXPECT_DOUBLE_EQ(after.min.x, before.min.x);
      EXPECT_DOUBLE_EQ(after.min.y, before.min.y);
    }
  }
}

TEST_F(NavTest, RotateAndFlipCommandsTurnTheControlAndKeepTheResult) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  control.Rotate(270);
  control.Flip(1);
  view.OnViewRotateCw();
  EXPECT_EQ(control.GetRotation(), 180);
  EXPECT_EQ(app.GetProfileInt("Options", "Rotate", -1), 180u);
  view.OnViewFlipVertAxis();
  EXPECT_EQ(control.GetFlip(), 3);
  EXPECT_EQ(app.GetProfileInt("Options", "Flip", -1), 3u);

  // Without a file shown every turn is disabled and does nothing.
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  doc.path = "";
  view.RefreshFileInfo();
  view.OnViewRotateCcw();
  EXPECT_EQ(Sent(PAN_CTLM_ROTATE), 0);
}

TEST_F(NavTest, TileModeIsKeptAndRegenerates) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_TILEMODE_AUTOMATIC;
  view.OnUpdateViewTileMode(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 1) << "automatic by default";
  view.OnViewTileMode(ID_VIEW_TILEMODE_PAPERSPACE);
  EXPECT_EQ(app.GetProfileInt("Options", "TILEMODE", -1), 0u);
  EXPECT_EQ(Sent(PAN_CTLM_REGEN), 1);
  ui.m_nID = ID_VIEW_TILEMODE_PAPERSPACE;
  view.OnUpdateViewTileMode(&ui);
  EXPECT_EQ(ui.m_nCheck, 1);
}

}  // namespace
