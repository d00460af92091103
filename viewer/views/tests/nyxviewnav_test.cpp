// The main view's 2D navigation commands on a live engine control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

#include <afxresponder.h>
#include <ctlbase/ctltest.h>
#include <gdi/gdiextra.h>
#include <win32/testapi.h>
#include <wingdi.h>

#include "BirdsEye.h"
#include "DOLVControl.h"
#include "NavigationDlgs.h"
#include "PanMode2D.h"
#include "NyxView.h"
#include "NyxViewNav.h"

using namespace ctlbase;
namespace fs = std::filesystem;

namespace {

// A view document that hands out one prepared control.
class CFakeDoc : public CDocument, public INyxViewDocument {
 public:
  // Borrowed pointer: SetUp points it at the fixture's own control, and the document never deletes
  // it.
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

// GoogleTest builds a new fixture for each test, so every test starts with its own app, windows
// and view. The view is declared after the document and the control it uses, and is therefore
// destroyed before them.
class NavTest : public ::testing::Test {
 protected:
  // The parent window has to exist before the control can be created as its child, and both before
  // the document can hand the control to the view. A failed ASSERT here skips the test body, but
  // TearDown still runs.
  void SetUp() override {
    profile = (fs::current_path() / "nav.ini").string();
    // Opening the stream truncates the file, so settings written by an earlier test, such as
    // "Rotate" or "VECTORFIT", are gone. The temporary closes the file at the end of the
    // statement, before anything reads it as a profile.
    std::ofstream(profile) << "";
    // The app gets a heap copy of its own, so its profile name does not depend on the buffer
    // inside the std::string.
    app.m_pszProfileName = strdup(profile.c_str());
    LoadDOLVControls("nyxtest.ini");
    ASSERT_TRUE(parent.CreateEx(0, AFX_WND_CLASS, "view", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr));
    ASSERT_TRUE(control.Create(RECT{0, 0, 300, 200}, &parent, 1));
    doc.control = &control;
    view.m_pDocument = &doc;
  }
  // The responder goes first because the tests' lambdas can capture locals that no longer exist by
  // now. The view was attached by plain assignment, so it is detached the same way. The child
  // window is destroyed before its parent, and the controls are freed last, when no window of
  // theirs is left.
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    view.m_pDocument = nullptr;
    control.DestroyWindow();
    parent.DestroyWindow();
    FreeDOLVControls();
  }
  // Loads a drawing given as JSON and brings the view in step with it. The file is complete on
  // disk before SetFile reads it, because the temporary stream closes at the semicolon. The log is
  // cleared last, so the counts of Sent() start at zero after each Open and leave out the messages
  // of the loading itself.
  void Open(const char* json) {
    std::ofstream("nav.json") << json;
    doc.path = "nav.json";
    control.SetFile("nav.json");
    view.RefreshFileInfo();
    test::ClearMessageLog(control.GetHwnd());
  }
  // Counts messages to the main control since the log was last cleared; what goes to a bird's-eye
  // clone has another window handle and is not included.
  int Sent(UINT msg) { return test::CountMessages(control.GetHwnd(), msg); }
  bool Enabled(void (CNyxView::*update)(CCmdUI*), UINT id) { return view.IsCommandEnabled(update, id); }
  // Pixels of the engine window's picture near a colour.
  int CountColour(COLORREF want) {
    // The rendered bitmap belongs to this method. The loops below cover 300 by 200 pixels, the
    // size SetUp gives the control, so a change there has to be made here too.
    HBITMAP bmp = GdiRenderWindow(control.GetHwnd());
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, bmp);
    int n = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 300; ++x) {
        COLORREF c = GetPixel(dc, x, y);
        // The differences of the three channels are added up and must stay below 60, which lets in
        // slightly blended edge pixels. Against pure red, (255, 40, 10) differs by 50 and counts,
        // while (255, 40, 20) differs by 60 and does not.
        if (std::abs(GetRValue(c) - GetRValue(want)) + std::abs(GetGValue(c) - GetGValue(want)) +
                std::abs(GetBValue(c) - GetBValue(want)) < 60)
          ++n;
      }
    // GDI does not delete a bitmap that is still selected into a device context, so the old object
    // goes back in first.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bmp);
    return n;
  }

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
  // A title that cannot come from the file makes it visible that SetPage set a new one even though
  // it turned no page.
  doc.SetTitle("old");
  view.SetPage(0, 6, FALSE, FALSE);
  EXPECT_EQ(Sent(PAN_CTLM_SETPAGE), 0);
  EXPECT_NE(doc.GetTitle(), "old");
  EXPECT_EQ(doc.GetTitle(), CString(view.GetFileInfo().szFile));

  // Page 1 is already current. With the last argument FALSE the message goes out regardless; with
  // TRUE the call below leaves the count at 1.
  view.SetPage(0, 1, FALSE, FALSE);
  EXPECT_EQ(Sent(PAN_CTLM_SETPAGE), 1) << "the current page is asked for again";
  view.SetPage(0, 1, FALSE, TRUE);
  EXPECT_EQ(Sent(PAN_CTLM_SETPAGE), 1) << "skip-same sends nothing";

  // The commands: next is offered up to the last page, previous after the first.
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_PAGE_PREVIOUS;
  view.OnUpdateViewPagePrevious(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  // Pages count from 1, so four of the six steps lead from page 1 to page 5 and the last two must
  // change nothing.
  for (int i = 0; i < 6; ++i) view.OnViewPageNext();
  EXPECT_EQ(control.GetPage(), 5u);
  ui.m_nID = ID_VIEW_PAGE_NEXT;
  view.OnUpdateViewPageNext(&ui);
  EXPECT_FALSE(ui.m_bEnabled);
  view.OnViewPagePrevious();
  EXPECT_EQ(control.GetPage(), 4u);
}

// Both kinds zoom by the same factor and differ only in the point that stays fixed, so the size is
// checked for both and the fixed point per case.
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
    // Adds the file kind to any failure message below, which tells the two passes of the loop
    // apart.
    SCOPED_TRACE(view.GetOpenFileKind());
    // One step in leaves two thirds of the visible width: 300 units become 200.
    EXPECT_NEAR(after.max.x - after.min.x, (before.max.x - before.min.x) * 2 / 3, 1e-6);
    if (c.keepsCentre) {
      // Minimum plus maximum is twice the centre, so equal sums mean equal centres. A range of 0
      // to 300 that shrinks to 50 to 250 gives 300 both times.
      EXPECT_NEAR(after.min.x + after.max.x, before.min.x + before.max.x, 1e-6);
      EXPECT_NEAR(after.min.y + after.max.y, before.min.y + before.max.y, 1e-6);
    } else {
      // Here the minimum corner is the fixed point: 0 to 300 would shrink to 0 to 200.
      EXPECT_DOUBLE_EQ(after.min.x, before.min.x);
      EXPECT_DOUBLE_EQ(after.min.y, before.min.y);
    }
  }
}

TEST_F(NavTest, RotateAndFlipCommandsTurnTheControlAndKeepTheResult) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  // Starting from values other than zero shows that the commands work relative to the current
  // state and do not just set a fixed one.
  control.Rotate(270);
  control.Flip(1);
  view.OnViewRotateCw();
  // A clockwise turn lowers the angle by 90, from 270 to 180.
  EXPECT_EQ(control.GetRotation(), 180);
  // The default of -1 is returned when the entry is missing, so a result that was never written to
  // the profile fails here.
  EXPECT_EQ(app.GetProfileInt("Options", "Rotate", -1), 180u);
  view.OnViewFlipVertAxis();
  // The flip value is a set of bits: the command adds 2 to the 1 set above, giving 3.
  EXPECT_EQ(control.GetFlip(), 3);
  EXPECT_EQ(app.GetProfileInt("Options", "Flip", -1), 3u);

  // Without a file shown every turn is disabled and does nothing.
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  // The control still has the drawing loaded; only the view is told that no file is open. That the
  // turn is dropped is therefore the view's decision. Open cleared the log, so the count must
  // still be zero.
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
  // One handler serves the tile mode commands and takes the choice from the command ID, just as
  // the shared update handler reads it from m_nID.
  view.OnViewTileMode(ID_VIEW_TILEMODE_PAPERSPACE);
  EXPECT_EQ(app.GetProfileInt("Options", "TILEMODE", -1), 0u);
  EXPECT_EQ(Sent(PAN_CTLM_REGEN), 1);
  ui.m_nID = ID_VIEW_TILEMODE_PAPERSPACE;
  view.OnUpdateViewTileMode(&ui);
  EXPECT_EQ(ui.m_nCheck, 1);
}

// Two layers, each with a thick line of its own colour.
constexpr const char* kLayered = R"({"pages": [{"width": 100, "height": 100,
    "layers": [{"name": "Red", "color": "#FF0000"}, {"name": "Blue", "color": "#0000FF"}],
    "entities": [{"type": "line", "layer": "Red", "color": "#FF0000", "width": 3, "points": [[10, 20], [90, 20]]},
                 {"type": "line", "layer": "Blue", "color": "#0000FF", "width": 3, "points": [[10, 80], [90, 80]]}]}]})";

TEST_F(NavTest, SwitchingALayerOffTakesItsEntitiesOutOfThePicture) {
  Open(kLayered);
  // Both colours have to be in the picture first, otherwise a count of zero after the dialog would
  // prove nothing.
  ASSERT_GT(CountColour(RGB(255, 0, 0)), 20);
  ASSERT_GT(CountColour(RGB(0, 0, 255)), 20);
  // The responder plays the user while the dialog is up: it receives the dialog, works its
  // controls and returns the result.
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CLayerDlg*>(wnd);
    // Any other dialog, or one with the wrong number of layers, is cancelled. Nothing is sent
    // then, and the message count below fails.
    if (!dlg || dlg->m_layers.size() != 2) return IDCANCEL;
    dlg->ToggleRow(0);  // the red layer off
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view.OnViewLayers();
  // One message carries the state of the whole list, not one per layer.
  EXPECT_EQ(Sent(PAN_CTLM_SETLAYERSTATE), 1);
  EXPECT_EQ(CountColour(RGB(255, 0, 0)), 0) << "the red layer is off";
  EXPECT_GT(CountColour(RGB(0, 0, 255)), 20) << "the blue one stays";

  // All off, then all on again through the dialog's buttons.
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    // The red layer is still off from the first dialog, so its return to the picture must come
    // from the second of these two commands.
    wnd->SendMessage(WM_COMMAND, 6009);
    wnd->SendMessage(WM_COMMAND, 6008);
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view.OnViewLayers();
  EXPECT_GT(CountColour(RGB(255, 0, 0)), 20);

  // Cancelled: nothing is sent. A drawing without layers offers no command.
  test::ClearMessageLog(control.GetHwnd());
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  view.OnViewLayers();
  EXPECT_EQ(Sent(PAN_CTLM_SETLAYERSTATE), 0);
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateViewLayers, ID_VIEW_LAYERS));
}

TEST_F(NavTest, PanModeTogglesAndDragsTheDrawing) {
  Open(R"({"pages": [{"width": 300, "height": 200}]})");
  // A left button action other than the one pan mode sets, so that its return at the end can be
  // recognised.
  control.SetLMBAction(2);
  ASSERT_FALSE(view.IsInPanMode());
  view.OnViewPan();
  ASSERT_TRUE(view.IsInPanMode());
  EXPECT_EQ(control.GetLMBAction(), 0) << "a 2D view drags the drawing itself";
  // Bit 0x20 of the mode is cleared for as long as panning lasts; leaving pan mode at the end of
  // the test must set it again.
  EXPECT_EQ(control.GetMode(0) & 0x20, 0u);
  CTestCmdUI ui;
  ui.m_nID = ID_VIEW_PAN;
  view.OnUpdateViewPan(&ui);
  EXPECT_EQ(ui.m_nCheck, 1);

  CPanMode2D* pan = view.GetPanMode();
  EXPECT_FALSE(pan->MoveTo(5, 5)) << "no drag before the button goes down";
  tagPAN_Rect before{}, after{};
  control.GetViewExtents(before);
  pan->Start(100, 100);
  // MoveTo reports whether a drag is under way, not whether anything moved: it returns TRUE even
  // for a distance of zero.
  EXPECT_TRUE(pan->MoveTo(100, 100));
  control.GetViewExtents(after);
  EXPECT_DOUBLE_EQ(after.min.x, before.min.x) << "the anchor point moves nothing";
  // Both pixels are converted to world points before the move, because the move shifts the very
  // mapping ClientToWorld uses.
  tagPAN_Point a{100, 100, 0}, b{140, 70, 0};
  control.ClientToWorld(a);
  control.ClientToWorld(b);
  EXPECT_TRUE(pan->MoveTo(140, 70));
  control.GetViewExtents(after);
  // For the drawing to follow the pointer, the visible window has to travel the opposite way. If
  // the pointer covers 40 world units towards larger x, min.x drops by 40.
  EXPECT_NEAR(after.min.x - before.min.x, -(b.x - a.x), 1e-6) << "the drawing follows the pointer";
  EXPECT_NEAR(after.min.y - before.min.y, -(b.y - a.y), 1e-6);
  EXPECT_NEAR(after.max.x - after.min.x, before.max.x - before.min.x, 1e-6) << "no zoom";

  view.OnViewPan();
  EXPECT_FALSE(view.IsInPanMode());
  EXPECT_EQ(control.GetLMBAction(), 2) << "pressed twice: the previous action is back";
  EXPECT_NE(control.GetMode(0) & 0x20, 0u);
}

TEST_F(NavTest, ZoomBoxAndSelectionSetTheLeftButton) {
  Open(R"({"pages": [{"width": 300, "height": 200}]})");
  // With all capability bits cleared, the bits found below can only come from the commands under
  // test.
  control.SetCaps(0, 0);
  view.OnViewZoomBox();
  EXPECT_EQ(control.GetLMBAction(), 2);
  EXPECT_EQ(control.GetCaps(0) & 0x80, 0x80u);
  // Pan mode is switched on first so that the selection command has a mode to end.
  view.OnViewPan();
  view.OnEditSelect();
  EXPECT_FALSE(view.IsInPanMode()) << "selection ends pan mode";
  EXPECT_EQ(control.GetLMBAction(), 1);
  // Comparing with the whole mask demands both bits, 0x80 and 0x02; one of them alone would fail.
  EXPECT_EQ(control.GetCaps(0) & 0x82, 0x82u);
  CTestCmdUI ui;
  ui.m_nID = ID_EDIT_SELECT;
  view.OnUpdateEditSelect(&ui);
  EXPECT_TRUE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 1);

  // A drawing that allows no selection; a spreadsheet has none either.
  Open(R"({"hints": 1073741824, "pages": [{"width": 300, "height": 200}]})");
  // The hint in the file above is written in decimal because JSON has no hexadecimal numbers; it
  // is the single bit 0x40000000.
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateEditSelect, ID_EDIT_SELECT));
  Open(R"({"kind": 4, "pages": [{"width": 300, "height": 200}]})");
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateEditSelect, ID_EDIT_SELECT));
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateViewZoomBox, ID_VIEW_ZOOM_BOX));
}

TEST_F(NavTest, BlocksAndReferencesAreChosenThroughTheirDialogs) {
  Open(R"({"pages": [{"width": 100, "height": 100}],
           "blocks": [{"name": "", "entities": []},
                      {"name": "Door", "entities": [{"type": "line", "points": [[0, 0], [5, 5]]}]}],
           "xrefs": [{"name": "Site", "file": "site.dwg", "state": 1},
                     {"name": "Gone", "file": "gone.dwg", "state": -1}]})");
  // Filled by reference from inside the dialog and checked after OnViewBlocks has returned, when
  // the responder is done.
  std::vector<CString> listed;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* combo = static_cast<CComboBox*>(wnd->GetDlgItem(6004));
    for (int i = 0; i < combo->GetCount(); ++i) {
      CString text;
      combo->GetLBText(i, text);
      listed.push_back(text);
    }
    EXPECT_EQ(combo->GetCurSel(), 0) << "the complete drawing is current";
    combo->SetCurSel(1);
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view.OnViewBlocks();
  ASSERT_EQ(listed.size(), 2u) << "a block without a name is not listed";
  EXPECT_EQ(listed[1], "Door");
  // The combo box index and the block number differ. "Door" is entry 1 of the list on screen, but
  // the nameless block before it still takes number 1 in the engine, so "Door" is block 2.
  EXPECT_EQ(control.GetBlock(), 2) << "the entry keeps its place in the engine's list";
  EXPECT_EQ(Sent(PAN_CTLM_REGEN), 1);

  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CXRefDlg*>(wnd);
    // Neither the toggle nor SetAll may touch the reference with state -1. SetAll(FALSE) then
    // takes "Site" from 1 to 0, while "Gone" comes back from the control as -1.
    dlg->ToggleRow(1);  // not available: stays
    dlg->SetAll(FALSE);
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view.OnViewXRefs();
  PAN_XREF refs[2]{};
  ASSERT_EQ(control.GetXRefState(refs, 2), 2);
  EXPECT_EQ(refs[0].nState, 0);
  EXPECT_EQ(refs[1].nState, -1);
}

// Clicks a grid at a client point with the cursor there, as the mouse does.
void ClickGrid(CSftCtl& grid, int x, int y) {
  POINT screen{x, y};
  // SetCursorPos works in screen coordinates and the mouse messages carry client coordinates, so
  // the point is converted for the one and used as it is for the other. Both then name the same
  // spot, whichever of them a handler looks at.
  grid.ClientToScreen(&screen);
  ::SetCursorPos(screen.x, screen.y);
  grid.SendMessage(WM_LBUTTONDOWN, 0, MAKELPARAM(x, y));
  grid.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST_F(NavTest, LayerGridTogglesOnlyOnTheCheckAndSortsByItsHeaders) {
  // The hint 512 is the freeze flag that adds the thawed column. The layers cover the three
  // starting states: "Beta" on, "Alpha" off and "Gamma" frozen.
  Open(R"({"hints": 512, "pages": [{"width": 100, "height": 100,
      "layers": [{"name": "Beta"}, {"name": "Alpha", "visible": false}, {"name": "Gamma", "frozen": true}]}]})");
  // Collects what happens while the dialog is up; the expectations follow once it has closed. The
  // defaults are chosen so that a dialog that never appears fails them.
  struct Seen {
    int columns = 0;
    std::vector<bool> toggled;  // after each click on row 0's status cell
    bool thawedToggled = false;
    std::string byName, byNameAgain, byStatus;
    bool allOffClearsThawed = false;
  } seen;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CLayerDlg*>(wnd);
    if (!dlg) return IDCANCEL;
    CSftCtl& grid = dlg->GetGrid();
    seen.columns = grid.GetColumns();
    // Writes the rows in their present order, each name followed by "+" if its status is checked
    // and "-" if not, for example "Alpha- Beta+ Gamma+ ".
    auto names = [&] {
      std::string r;
      for (int i = 0; i < grid.GetCount(); ++i) r += std::string(grid.GetText(i, dlg->NameColumn())) + (grid.GetCheck(i, 0) ? "+ " : "- ");
      return r;
    };
    CRect cell;
    EXPECT_TRUE(grid.GetDisplayCellRect(0, 0, FALSE, &cell));
    const int c = cell.CenterPoint().x, y = cell.CenterPoint().y;
    // 9 left and 3 right of the centre miss; 8 left and 2 right hit.
    for (int dx : {-9, 3, -8, 2}) {
      // The four offsets probe both edges of the check from outside and inside. The two hits
      // switch row 0 off and on again, so "Beta" is on as before when the sorting starts.
      bool was = grid.GetCheck(0, 0);
      ClickGrid(grid, c + dx, y);
      seen.toggled.push_back(grid.GetCheck(0, 0) != was);
    }
    // This has to come before the header clicks: row 2 and m_layers[2] both stand for "Gamma" only
    // while the rows are in file order.
    EXPECT_TRUE(grid.GetDisplayCellRect(2, dlg->ThawedColumn(), FALSE, &cell));
    ClickGrid(grid, cell.CenterPoint().x, cell.CenterPoint().y);
    seen.thawedToggled = grid.GetCheck(2, dlg->ThawedColumn()) && dlg->m_layers[2].nThawed == 1;
    // Header clicks in the middle of the name and status captions.
    EXPECT_TRUE(grid.GetDisplayCellRect(0, dlg->NameColumn(), FALSE, &cell));
    // A header spans the same width as the cells below it, so the x of a cell in row 0 finds its
    // caption, and y = 5 lies in the header at the top of the grid. The second click on the same
    // header reverses the order.
    ClickGrid(grid, cell.CenterPoint().x, 5);
    seen.byName = names();
    ClickGrid(grid, cell.CenterPoint().x, 5);
    seen.byNameAgain = names();
    EXPECT_TRUE(grid.GetDisplayCellRect(0, 0, FALSE, &cell));
    ClickGrid(grid, cell.CenterPoint().x, 5);
    // Layers of equal status keep the order they had. From "Gamma+ Beta+ Alpha- " only "Alpha"
    // moves to the front, and "Gamma" stays ahead of "Beta".
    seen.byStatus = names();
    wnd->SendMessage(WM_COMMAND, 6009);
    // Looks at the dialog's layer data and not at the grid, so the button must have cleared both
    // flags of every layer there.
    seen.allOffClearsThawed = std::all_of(dlg->m_layers.begin(), dlg->m_layers.end(),
                                          [](const PAN_LAYER& l) { return l.nState == 0 && l.nThawed == 0; });
    wnd->SendMessage(WM_COMMAND, 6008);
    return IDCANCEL;
  });
  view.OnViewLayers();
  EXPECT_EQ(seen.columns, 3) << "status, thawed, name";
  EXPECT_EQ(seen.toggled, (std::vector<bool>{false, false, true, true}));
  EXPECT_TRUE(seen.thawedToggled);
  EXPECT_EQ(seen.byName, "Alpha- Beta+ Gamma+ ");
  EXPECT_EQ(seen.byNameAgain, "Gamma+ Beta+ Alpha- ");
  EXPECT_EQ(seen.byStatus, "Alpha- Gamma+ Beta+ ") << "layers that are off come first";
  EXPECT_TRUE(seen.allOffClearsThawed);

  // Without the freeze flag: status and name only. Without a grid: no rows.
  Open(kLayered);
  int columns = 0;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    if (auto* dlg = dynamic_cast<CLayerDlg*>(wnd)) columns = dlg->GetGrid().GetColumns();
    return IDCANCEL;
  });
  view.OnViewLayers();
  EXPECT_EQ(columns, 2);
  // Without a control the dialog has no layers to list; it must still open, accept OK and report a
  // count of zero.
  CLayerDlg gridless(nullptr, &parent);
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    wnd->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  ASSERT_EQ(gridless.DoModal(), IDOK);
  EXPECT_EQ(gridless.m_nCount, 0);
}

TEST_F(NavTest, AnUnavailableReferenceStaysUncheckedWhateverIsClicked) {
  Open(R"({"pages": [{"width": 100, "height": 100}],
           "xrefs": [{"name": "Site", "file": "site.dwg", "state": 0},
                     {"name": "Gone", "file": "gone.dwg", "state": -1}]})");
  std::vector<std::string> rows;
  AfxSetModalResponder([&](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CXRefDlg*>(wnd);
    CSftCtl& grid = dlg->GetGrid();
    // For "Site" the click gives on, the toggle off and the last command on again. "Gone" gets the
    // same three steps in the second pass and must stay unchecked after each. The toggle command
    // works on the current row, which is why SetCurSel comes first.
    for (int row : {0, 1}) {
      grid.SetCurSel(row);
      CRect cell;
      EXPECT_TRUE(grid.GetDisplayCellRect(row, 0, FALSE, &cell));
      ClickGrid(grid, cell.CenterPoint().x, cell.CenterPoint().y);
      wnd->SendMessage(WM_COMMAND, 6010);  // toggle: back for the first
      wnd->SendMessage(WM_COMMAND, 6008);  // all on
    }
    for (int i = 0; i < grid.GetCount(); ++i)
      rows.push_back(std::string(grid.GetText(i, 1)) + (grid.GetCheck(i, 0) ? " on" : " off"));
    wnd->SendMessage(WM_COMMAND, IDOK);
    return IDOK;
  });
  view.OnViewXRefs();
  EXPECT_EQ(rows, (std::vector<std::string>{"Site site.dwg on", "Gone gone.dwg off"}));
  PAN_XREF refs[2]{};
  ASSERT_EQ(control.GetXRefState(refs, 2), 2);
  EXPECT_EQ(refs[0].nState, 1);
  EXPECT_EQ(refs[1].nState, -1);
}

TEST_F(NavTest, NoteDialogShowsItsFields) {
  // Each field is a name, \x02 and a value, and \x01 separates the fields. The literal is split
  // before "Author" and "Ann" because a hexadecimal escape takes in every hexadecimal digit that
  // follows: "\x01A" would be the one character 0x1A.
  const char note[] = "Subject\x02Site plan\x01" "Author\x02" "Ann\x01" "Modified\x02" "\x01" "Other\x02x\x01"
                      "Notes\x02one\ntwo\rthree\r\nfour";
  CNoteDlg dlg(&parent, note);
  ASSERT_TRUE(dlg.Create(&parent));
  CString caption, author, modified, text;
  dlg.GetWindowText(caption);
  dlg.GetDlgItemText(6015, author);
  dlg.GetDlgItemText(6014, modified);
  dlg.GetDlgItemText(6013, text);
  EXPECT_EQ(caption, "Site plan");
  EXPECT_EQ(author, "Ann");
  EXPECT_EQ(modified, "") << "a field without a value leaves its control";
  // A lone \n, a lone \r and a \r\n pair each become exactly one \r\n, so the pair already in the
  // text is not doubled.
  EXPECT_EQ(text, "one\r\ntwo\r\nthree\r\nfour");
  dlg.DestroyWindow();
}

TEST_F(NavTest, PageNumberDialogTurnsToTheChosenPage) {
  Open(R"({"pages": [{"width": 10, "height": 10}, {"width": 10, "height": 10}, {"width": 10, "height": 10}]})");
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    // The field counts pages from 1, as the control does, so the 3 entered below is the last page.
    EXPECT_EQ(wnd->GetDlgItemInt(6006), 1u) << "shows the current page";
    wnd->SetDlgItemInt(6006, 3);
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view.OnViewPageNumber();
  EXPECT_EQ(control.GetPage(), 3u);
  Open(R"({"pages": [{"width": 10, "height": 10}]})");
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateViewPageNumber, ID_VIEW_PAGE_NUMBER)) << "one page: nothing to choose";
}

TEST_F(NavTest, AVectorDrawingIsFittedWhenItsViewLiesOffThePage) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  app.WriteProfileInt("Options", "VECTORFIT", 0);
  control.SetViewExtents(tagPAN_Rect{{10, 10, 0}, {20, 20, 0}});
  view.FitVectorIfWanted();
  // The one message is the test's own SetViewExtents call two lines up; a fit would have made it
  // two.
  EXPECT_EQ(Sent(PAN_CTLM_SETVIEWEXTENTS), 1) << "a view inside the page stays when the profile says no";
  control.SetViewExtents(tagPAN_Rect{{500, 500, 0}, {600, 600, 0}});
  view.FitVectorIfWanted();
  tagPAN_Rect v{};
  control.GetViewExtents(v);
  // Bounds are checked, not equality, because the page is twice as wide as high and the window is
  // not, so a fitted view can show more than the page.
  EXPECT_LE(v.min.x, 0.0);
  EXPECT_GE(v.max.x, 100.0) << "a view off the page is fitted";
}

TEST_F(NavTest, TheBirdsEyeShowsTheWholePageAndWhereTheViewIs) {
  Open(R"({"pages": [{"width": 400, "height": 200}]})");
  // The window is not deleted when it is destroyed, so each test that creates one calls
  // DestroyWindow and then delete.
  auto* bird = new CBird;
  ASSERT_TRUE(bird->CreateFor(&parent));
  ASSERT_TRUE(bird->Open(&control, &parent));
  CDOLVControl* clone = bird->GetClone();
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(::GetDlgCtrlID(clone->GetSafeHwnd()), 99);
  tagPAN_Rect whole{}, shown{};
  clone->GetViewExtents(whole);
  EXPECT_LE(whole.min.x, 0.0);
  EXPECT_GE(whole.max.x, 400.0 - 1e-6) << "the clone shows the whole page";

  // Zoomed in about the centre: the rectangle shrinks about the same point.
  RECT before = bird->GetViewRect();
  view.Zoom(0, 0.5);
  // The test changes the main view directly, so the bird's eye has to be told to read the new
  // extents before its rectangle is compared.
  bird->UpdateViewRect();
  RECT after = bird->GetViewRect();
  EXPECT_LT(after.right - after.left, before.right - before.left);
  // The rectangle is in whole pixels, so its centre may shift by rounding; two pixels are allowed.
  EXPECT_NEAR((after.left + after.right) / 2.0, (before.left + before.right) / 2.0, 2);
  control.GetViewExtents(shown);
  clone->GetViewExtents(whole);
  EXPECT_LT(shown.max.x - shown.min.x, whole.max.x - whole.min.x) << "the clone keeps the whole page";

  // The cursor tells the tracker's part under the pointer.
  auto cursorAt = [&](int x, int y) {
    // Puts the real cursor on the point and sends WM_SETCURSOR, since that message carries no
    // coordinates. The shape then set can be compared by handle, because LoadCursor returns the
    // shared handle of a system cursor.
    POINT screen{x, y};
    bird->ClientToScreen(&screen);
    ::SetCursorPos(screen.x, screen.y);
    bird->SendMessage(WM_SETCURSOR, (WPARAM)bird->GetSafeHwnd(), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    return ::GetCursor();
  };
  // GetViewRect is in the client coordinates of the clone, which sits kHandle pixels inside the
  // bird's-eye window on each side. Adding k turns such a point into one of the outer window.
  const int k = CBird::kHandle;
  EXPECT_EQ(cursorAt((after.left + after.right) / 2 + k, (after.top + after.bottom) / 2 + k),
            ::LoadCursor(nullptr, IDC_SIZEALL)) << "inside: a move";
  EXPECT_EQ(cursorAt(after.right + k + 2, after.bottom + k + 2), ::LoadCursor(nullptr, IDC_SIZENWSE));
  EXPECT_EQ(cursorAt(1, 1), ::LoadCursor(nullptr, IDC_ARROW));

  bird->SetInvert(TRUE);
  EXPECT_EQ(clone->GetImageEx(2), 1);
  EXPECT_EQ(control.GetImageEx(2), 0) << "only the clone";

  // Closing hides the window and tells the view.
  bird->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_FALSE(bird->m_bOpen);
  EXPECT_FALSE(::IsWindowVisible(bird->GetSafeHwnd()));
  MSG msg{};
  // The notice is posted, not sent, so it waits in the queue. The filter accepts this one message,
  // and PM_REMOVE takes it out.
  EXPECT_TRUE(::PeekMessage(&msg, parent.GetSafeHwnd(), WM_NYX_BIRDSEYECLOSED, WM_NYX_BIRDSEYECLOSED, PM_REMOVE));
  bird->DestroyWindow();
  delete bird;
}

TEST_F(NavTest, DraggingTheBirdsEyeRectangleMovesTheViewAtMostFiveTimesASecond) {
  Open(R"({"pages": [{"width": 400, "height": 200,
      "entities": [{"type": "line", "color": "#FF0000", "width": 3, "points": [[0, 100], [400, 100]]}]}]})");
  auto* bird = new CBird;
  ASSERT_TRUE(bird->CreateFor(&parent));
  ASSERT_TRUE(bird->Open(&control, &parent));
  CDOLVControl* clone = bird->GetClone();
  view.Zoom(0, 0.5);
  bird->UpdateViewRect();
  bird->SendMessage(WM_COMMAND, ID_OPTIONS_DYNAMIC);
  ASSERT_TRUE(bird->IsDynamic());
  const RECT start = bird->GetViewRect();
  // The rectangle needs some width, or its centre could fall on a handle and the drag would resize
  // it.
  ASSERT_GT(start.right - start.left, 20);
  const int k = CBird::kHandle;
  CPoint from((start.left + start.right) / 2 + k, (start.top + start.bottom) / 2 + k);
  EXPECT_EQ(bird->HitTest(from), 8) << "inside the rectangle: a move";
  EXPECT_EQ(bird->HitTest(CPoint(start.right + k + 2, start.bottom + k + 2)), 2) << "the bottom-right handle";
  EXPECT_EQ(bird->HitTest(CPoint(2, 2)), -1);

  // One second of moves, one each 20 ms, 30 pixels to the left in all.
  NyxTest_SetClockManual(TRUE);
  // Moves the clock well past any update made while opening, so the limit does not hold back the
  // start of the drag.
  NyxTest_AdvanceClock(1000);
  test::ClearMessageLog(control.GetHwnd());
  bird->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  for (int i = 1; i <= 50; ++i) {
    NyxTest_AdvanceClock(20);
    // Integer division spreads 30 pixels over 50 moves: the first gives 0, the second 1 and the
    // last 30.
    bird->SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(from.x - (i * 30) / 50, from.y));
  }
  // Counted before the button is released, because the release adds one more message whatever the
  // time.
  const int during = Sent(PAN_CTLM_SETVIEWEXTENTS);
  // The release is at the point of the last move, so the extra update comes from the release
  // itself and not from a new position.
  bird->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(from.x - 30, from.y));
  NyxTest_SetClockManual(FALSE);
  // Five updates a second means one per 200 ms. The 1000 ms of the drag hold four or five,
  // depending on whether the one at the boundary falls inside.
  EXPECT_GE(during, 4);
  EXPECT_LE(during, 5) << "at most five updates a second";
  EXPECT_EQ(Sent(PAN_CTLM_SETVIEWEXTENTS), during + 1) << "the release always updates";
  const RECT released = bird->GetViewRect();
  EXPECT_EQ(released.left, start.left - 30);
  EXPECT_EQ(released.right - released.left, start.right - start.left) << "a move keeps the size";
  // The view ends where the rectangle was let go.
  tagPAN_Point a{(double)released.left, (double)released.top, 0}, b{(double)released.right, (double)released.bottom, 0};
  // The rectangle lies in the clone's pixels, so the clone has to convert it; the main control has
  // a different scale.
  clone->ClientToWorld(a);
  clone->ClientToWorld(b);
  tagPAN_Rect shown{};
  control.GetViewExtents(shown);
  EXPECT_NEAR((shown.min.x + shown.max.x) / 2, (a.x + b.x) / 2, 1e-6);
  EXPECT_NEAR((shown.min.y + shown.max.y) / 2, (a.y + b.y) / 2, 1e-6);

  // Dragging a corner keeps the rectangle's shape.
  RECT r = bird->GetViewRect();
  const double aspect = double(r.bottom - r.top) / (r.right - r.left);
  r.right += 40;
  // Works on the local copy only. Code 2 is the bottom-right handle, as in HitTest, and the aspect
  // is height over width: at 0.5, a rectangle of 100 by 50 widened to 140 has to become 70 high.
  CBird::AdjustRect(2, aspect, r);
  EXPECT_NEAR(double(r.bottom - r.top) / (r.right - r.left),
              double(released.bottom - released.top) / (released.right - released.left), 0.02);

  // The picture: the page with its line, the rectangle's black frame.
  bird->UpdateViewRect();
  const RECT frame = bird->GetViewRect();
  ASSERT_TRUE(GdiRenderWindowToPng(bird->GetSafeHwnd(), "birdseye.png"));
  HBITMAP shot = GdiRenderWindow(bird->GetSafeHwnd());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, shot);
  CRect window, client;
  bird->GetWindowRect(&window);
  bird->GetClientRect(&client);
  POINT origin{0, 0};
  bird->ClientToScreen(&origin);
  // The bitmap shows the whole window with its frame and caption. The offset of the client area
  // plus the inset k leads to the top left pixel of the clone.
  const int ox = origin.x - window.left + k, oy = origin.y - window.top + k;
  int red = 0;
  // The line runs at y = 100 on a page 200 high, so it crosses the clone at half its height. The
  // clone is 2 * k narrower and lower than the client area.
  for (int x = 0; x < client.Width() - 2 * k; ++x) red += GetPixel(dc, ox + x, oy + (client.Height() - 2 * k) / 2) == RGB(255, 0, 0);
  EXPECT_GT(red, 0) << "the page's line across the clone";
  // Sampled three rows below the middle of the left edge, because the red line crosses at the
  // middle.
  EXPECT_EQ(GetPixel(dc, ox + frame.left, oy + (frame.top + frame.bottom) / 2 + 3), RGB(0, 0, 0)) << "the frame";
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(shot);
  bird->DestroyWindow();
  delete bird;
}

TEST_F(NavTest, TheViewpointTurnsA2DViewOf3DData) {
  // A red post standing up from the page: a dot from above.
  Open(R"({"hints": 2097152, "pages": [{"width": 100, "height": 100,
           "entities": [{"type": "line", "color": "#FF0000", "width": 3, "points": [[50, 50, 0], [50, 50, 80]]}]}]})");
  // Makes sure the post is only a dot at first, so that the rise above 100 pixels can only come
  // from the new viewpoint.
  ASSERT_LT(CountColour(RGB(255, 0, 0)), 30);
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CVPointDlg*>(wnd);
    if (!dlg) return IDCANCEL;
    EXPECT_EQ(wnd->GetDlgItemInt(6003), 1u) << "the kept viewpoint: from above";
    // The point (1, -1, 0.5) looks from the side and slightly from above, so the 80 units of the
    // post's height become visible as a long line.
    wnd->SetDlgItemText(6001, "1");
    wnd->SetDlgItemText(6002, "-1");
    wnd->SetDlgItemText(6003, "0.5");
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view.OnViewViewpoint();
  EXPECT_EQ(Sent(PAN_CTLM_SETVIEW), 1);
  EXPECT_GT(CountColour(RGB(255, 0, 0)), 100) << "seen from the side the post stands";
  double x = 0, y = 0, z = 0;
  CNyxView::GetKeptViewpoint(x, y, z);
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, -1);

  // A drawing without 3D data offers no viewpoint.
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateViewViewpoint, ID_VIEW_VIEWPOINT));
}

TEST_F(NavTest, ContentNavigationLeavesTheMenuOfAFileWithoutADocumentLibrary) {
  Open(R"({"pages": [{"width": 100, "height": 50}]})");
  CMenu menu;
  ASSERT_TRUE(menu.CreatePopupMenu());
  menu.AppendMenu(MF_STRING, 100, "Other");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  menu.AppendMenu(MF_STRING, ID_VIEW_CONTENT_PREVIOUS, "Previous");
  menu.AppendMenu(MF_STRING, ID_VIEW_CONTENT_NEXT, "Next");
  menu.AppendMenu(MF_SEPARATOR, 0, nullptr);
  menu.AppendMenu(MF_STRING, ID_VIEW_CONTENT_NUMBER, "Number");
  // The menu update loop of a frame, over the view.
  CCmdUI state;
  state.m_pMenu = &menu;
  state.m_nIndexMax = menu.GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    state.m_nID = menu.GetMenuItemID((int)state.m_nIndex);
    if (state.m_nID == 0) continue;
    view.OnCmdMsg(state.m_nID, (int)CN_UPDATE_COMMAND_UI, &state, nullptr);
    UINT count = menu.GetMenuItemCount();
    // An update handler may delete items from the menu. The index then goes back by the number
    // removed, so that the loop's increment lands on the item that moved up. Removing "Previous"
    // at index 2 takes the count from 6 to 5 and the index to 1, and "Next" follows at 2. "Number"
    // at index 3 goes together with its separator: the count drops from 4 to 2, the index to 1,
    // and the loop ends.
    if (count < state.m_nIndexMax) state.m_nIndex -= state.m_nIndexMax - count;
    state.m_nIndexMax = count;
  }
  ASSERT_EQ(menu.GetMenuItemCount(), 2) << "the three items and the separator before the last are gone";
  EXPECT_EQ(menu.GetMenuItemID(0), 100u);
  EXPECT_EQ(menu.GetMenuItemID(1), 0u);
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateViewContent, ID_VIEW_CONTENT_NEXT));
  menu.DestroyMenu();
}

TEST_F(NavTest, TheViewsDialogRestoresTheWindowOfANamedView) {
  Open(R"({"pages": [{"width": 400, "height": 200}],
           "views": [{"name": "Corner", "range": [10, 20, 110, 70]}]})");
  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    auto* combo = static_cast<CComboBox*>(wnd->GetDlgItem(6005));
    EXPECT_EQ(combo->GetCount(), 2) << "the default view and the named one";
    // Entry 0 is the default view, so the first named view is entry 1.
    combo->SetCurSel(1);
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view.OnViewViews();
  tagPAN_Rect v{};
  control.GetViewExtents(v);
  // The named window is 100 by 50, a different shape from the control, so the view may show more
  // around it. It must contain x from 10 to 110, and staying below 400 tells it from a view of the
  // whole page.
  EXPECT_LE(v.min.x, 10.0 + 1e-6);
  EXPECT_GE(v.max.x, 110.0 - 1e-6);
  EXPECT_LT(v.max.x - v.min.x, 400.0) << "the named window, not the page";
  Open(R"({"pages": [{"width": 400, "height": 200}]})");
  EXPECT_FALSE(Enabled(&CNyxView::OnUpdateViewViews, ID_VIEW_VIEWS)) << "no named views";
}

}  // namespace
