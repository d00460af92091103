// The view bases and the main view's life-cycle rules: rotate and flip
// arithmetic, file units, per-page blocks, the minimum engine window size,
// the command filter and the cursor stack.
#include "doc_fixture.h"

#include <afxcmd.h>

namespace {

using nyxtest::DocTest;

TEST(ViewRotation, OneFlippedAxisTurnsTheRotateCommandsRound) {
  struct Case {
    int rotation, flip;
    BOOL clockwise;
    int expected;
  } cases[] = {
      {0, 0, TRUE, 90},    {270, 0, TRUE, 0},    {270, 1, TRUE, 180}, {90, 2, TRUE, 0},
      {180, 3, TRUE, 270}, {0, 0, FALSE, 270},   {0, 1, FALSE, 90},   {90, 2, FALSE, 180},
      {90, 3, FALSE, 0},   {359, 0, TRUE, 89},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CBaseView::RotateCommandAngle(c.rotation, c.flip, c.clockwise), c.expected)
        << "from " << c.rotation << " flip " << c.flip << (c.clockwise ? " clockwise" : " counter-clockwise");
}

TEST(ViewFlip, EachAxisTogglesItsOwnStateAndTwiceReturns) {
  const int horizontal[] = {1, 0, 3, 2};  // from states 0..3
  const int vertical[] = {2, 3, 0, 1};
  for (int state = 0; state < 4; ++state) {
    EXPECT_EQ(CBaseView::FlipCommandState(state, TRUE), horizontal[state]) << state;
    EXPECT_EQ(CBaseView::FlipCommandState(state, FALSE), vertical[state]) << state;
    EXPECT_EQ(CBaseView::FlipCommandState(CBaseView::FlipCommandState(state, TRUE), TRUE), state);
  }
}

TEST_F(DocTest, FileUnitsComeFromTheDocumentOrTheProfileDefault) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Placed("odd.placed", "kind 2 units 20\n").c_str()));
  View()->RefreshFileInfo();
  ASSERT_EQ(View()->GetFileInfo().Insert.nUnits, 20);
  EXPECT_EQ(View()->GetFileUnits(3), 3) << "a unit below 16 is taken as given";
  EXPECT_EQ(View()->GetFileUnits(16), 1) << "unit code 20 is none: the default";
  EXPECT_EQ(View()->GetDocumentUnits(), 1);
  app->WriteProfileInt("Options", "DEFAULTFILEUNITS", 4);
  EXPECT_EQ(View()->GetFileUnits(16), 4);

  ASSERT_TRUE(Doc()->OnOpenDocument(Placed("mm.placed", "kind 2 units 6\n").c_str()));
  View()->RefreshFileInfo();
  EXPECT_EQ(View()->GetFileUnits(16), 6);
  EXPECT_EQ(View()->GetFileUnits(2), 2);
}

TEST_F(DocTest, PageBlocksBelongToTheCurrentPageAndAreReplacedFreeingTheOld) {
  ASSERT_TRUE(Doc()->OnOpenDocument(Drawing("two.json", "", 2).c_str()));
  CNyxView* view = View();
  ASSERT_EQ(Control()->GetPage(), 1u);
  EXPECT_EQ(view->GetPageBlock1(), nullptr);
  BYTE* first = new BYTE[8]{1};
  view->SetPageBlock1(first);
  view->SetPageBlock1(new BYTE[8]{2});  // the first is freed (the sanitizer build checks)
  ASSERT_NE(view->GetPageBlock1(), nullptr);
  EXPECT_EQ(view->GetPageBlock1()[0], 2);
  EXPECT_EQ(view->GetPageBlock2(), nullptr) << "the tables are separate";

  view->SetPage(0, 2, FALSE, FALSE);
  ASSERT_EQ(Control()->GetPage(), 2u);
  EXPECT_EQ(view->GetPageBlock1(), nullptr);
  view->SetPageBlock2(new BYTE[4]{7});
  view->SetPage(0, 1, FALSE, FALSE);
  EXPECT_EQ(view->GetPageBlock1()[0], 2);
  EXPECT_EQ(view->GetPageBlock2(), nullptr);

  view->ClearPageBlocks();
  EXPECT_EQ(view->GetPageBlock1(), nullptr);
  view->SetPage(0, 2, FALSE, FALSE);
  EXPECT_EQ(view->GetPageBlock2(), nullptr);
}

TEST_F(DocTest, TheEngineWindowKeepsAMinimumSizeAndAnEmptySizeMovesNothing) {
  CNyxView* view = View();
  HWND control = Control()->GetSafeHwnd();
  view->SendMessage(WM_SIZE, 0, MAKELPARAM(300, 200));
  RECT r{};
  ::GetWindowRect(control, &r);
  EXPECT_EQ(r.right - r.left, 300);
  EXPECT_EQ(r.bottom - r.top, 200);

  view->SendMessage(WM_SIZE, 0, MAKELPARAM(0, 0));
  ::GetWindowRect(control, &r);
  EXPECT_EQ(r.right - r.left, 300) << "a zero size leaves the engine window alone";

  view->SendMessage(WM_SIZE, 0, MAKELPARAM(5, 5));
  ::GetWindowRect(control, &r);
  EXPECT_EQ(r.right - r.left, ::GetSystemMetrics(SM_CXVSCROLL) + 10);
  EXPECT_EQ(r.bottom - r.top, ::GetSystemMetrics(SM_CYHSCROLL) + 10);
}

TEST_F(DocTest, DisabledCommandsAndThePrintRegionSelectionFilterTheCommands) {
  // A drawing with a layer: both commands are offered once the filter lets them.
  ASSERT_TRUE(Doc()->OnOpenDocument(
      File("layered.json", R"({"pages": [{"width": 200, "height": 100, "layers": [{"name": "A"}]}]})").c_str()));
  CNyxView* view = View();
  view->RefreshFileInfo();
  constexpr UINT kLayers = 32094, kZoomIn = 32114;
  EXPECT_TRUE(view->IsCommandAllowed(kLayers));
  EXPECT_TRUE(view->DisableCommand(kLayers, FALSE));
  EXPECT_FALSE(view->DisableCommand(kLayers, FALSE)) << "already in the set";
  EXPECT_FALSE(view->IsCommandAllowed(kLayers));
  EXPECT_FALSE(view->DisableCommand(kLayers, TRUE));
  EXPECT_TRUE(view->IsCommandAllowed(kLayers));

  app->SetCommandEnabled(kZoomIn, FALSE);
  EXPECT_FALSE(view->IsCommandAllowed(kZoomIn)) << "the application's set counts too";
  app->SetCommandEnabled(kZoomIn, TRUE);

  auto enabled = [&](UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    view->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnabled;
  };
  view->m_nPrintRegionSelection = 1;
  EXPECT_TRUE(enabled(kZoomIn));
  EXPECT_FALSE(enabled(kLayers));
  EXPECT_FALSE(enabled(ID_FILE_PRINT));
  view->m_bPrintDuringSelection = TRUE;
  EXPECT_TRUE(enabled(ID_FILE_PRINT));

  view->m_dwSavedCaps = 0x1234;
  EXPECT_TRUE(view->EndPrintRegionSelection());
  EXPECT_EQ(view->m_nPrintRegionSelection, 0);
  EXPECT_EQ(Control()->GetCaps(0), 0x1234u) << "the saved caps go back to the engine";
  EXPECT_EQ(view->m_dwSavedCaps, 0u);
  EXPECT_TRUE(enabled(kLayers));
}

TEST_F(DocTest, TheCursorStackShowsItsTopAndZeroIsTheArrow) {
  CNyxView* view = View();
  EXPECT_EQ(CNyxView::LoadViewCursor(0), ::LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(CNyxView::LoadViewCursor(32513), ::LoadCursor(nullptr, IDC_IBEAM)) << "a system cursor";
  view->PushCursor(32512);
  view->PushCursor(32513);
  EXPECT_EQ(view->GetTopCursor(), 32513u);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_IBEAM));
  view->PopCursor();
  EXPECT_EQ(view->GetTopCursor(), 32512u);
  view->PopCursor();
  view->PopCursor();  // popping an empty stack is harmless
  EXPECT_EQ(view->GetTopCursor(), 0u);
  EXPECT_EQ(::GetCursor(), ::LoadCursor(nullptr, IDC_ARROW));
}

}  // namespace
