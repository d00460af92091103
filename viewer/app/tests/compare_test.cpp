// The compare window from a script: two drawings side by side with the result
// painted in difference colours, the cannot-compare text for a raster
// against a drawing, zoom steps, the compare file chooser, replacing a side
// from the open command, and the dialog commands on the active side.
#include <3DComControl.h>
#include <ComView.h>
#include <FilePropPages.h>
#include <NavigationDlgs.h>
#include <afxresponder.h>
#include <NyxCompareFileDlg.h>
#include <NyxDMS.h>
#include <NyxPreviewView.h>
#include <afxpreview.h>
#include <CompareOffsetDlg.h>
#include <MeasureCalibrateDlg.h>
#include <NyxChildFrm.h>
#include <EcadSelector.h>
#include <EntityPropDlg.h>
#include <MeasureSheet3D.h>
#include <MeasureUnitDlgs.h>
#include <gdi/gdiextra.h>
#include <uilang.h>
#include <win32/systest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

// The usual start of a test is VIEW for the first side and COMPARE for the second, run as script
// lines. The compare window is then the active child, and the helpers look it up again on each
// call, so they follow the compare that is in front at that moment.
class CompareTest : public DocTest {
 protected:
  // One line both drawings share, and one of its own in each.
  std::string Plan(const std::string& name, double ownX) {
    // snprintf cuts a text that does not fit and nothing here checks for it, so a longer drawing
    // needs a larger buffer or the file would hold broken JSON.
    char text[400];
    // With ownX = 50 the second line runs from (50, 0) to (50, 100) and crosses the shared line at
    // (50, 50). Both drawings have the same 200 by 100 page, so a point has the same coordinates
    // in either of them.
    std::snprintf(text, sizeof text, R"({"kind": "vector", "pages": [{"width": 200, "height": 100,
      "entities": [{"type": "line", "points": [[0, 50], [200, 50]]},
                   {"type": "line", "points": [[%g, 0], [%g, 100]]}]}]})",
                  ownX, ownX);
    return File(name, text);
  }

  // A base and a peg at x.
  std::string Model(const std::string& name, double x) {
    char text[400];
    // The peg is one unit wide: x = 0 spans 0 to 1 and x = 2 spans 2 to 3, so two models made with
    // these values share the base and have pegs that do not overlap.
    std::snprintf(text, sizeof text, R"({"kind": "vector", "model": {"name": "Rig", "children": [
      {"type": "part", "name": "Base", "children": [{"type": "body", "name": "B", "box": [0, 0, 0, 4, 4, 1]}]},
      {"type": "part", "name": "Peg", "children": [{"type": "body", "name": "P", "box": [%g, 1, 1, %g, 2, 3]}]}]}})",
                  x, x + 1);
    return File(name, text);
  }

  // Gives null when there is no frame, no active child, or an active child whose document is not a
  // compare. That is how a test sees that COMPARE opened nothing.
  CComDoc* Compare() const {
    CMDIChildWnd* child = Frame() ? Frame()->MDIGetActive() : nullptr;
    return child ? dynamic_cast<CComDoc*>(child->GetActiveDocument()) : nullptr;
  }
  // Depends on the compare window being in front, which is why the tests check the result against
  // null before they work with it.
  CComView* ComView() const { return FindComViewOfDoc(Compare()); }

  // The result window as a picture; origin at its client area.
  struct Picture {
    ctlbase::Raster raster;
    // Mouse and drawing positions count from the client area but the picture takes in the window's
    // border too, so this offset is added to each lookup.
    POINT client{};  // where the client area starts in the picture
    uint32_t At(int x, int y) const {
      x += client.x;
      y += client.y;
      // A point outside the picture gives a value with its top byte set. Colours are masked to 24
      // bits, so it equals none of them and a comparison with a real colour fails instead of
      // matching by chance.
      if (x < 0 || y < 0 || x >= raster.width || y >= raster.height) return 0xDEADBEEF;
      return raster.pixels[size_t(y) * raster.width + x] & 0xFFFFFF;
    }
    // Whether the colour shows within a pixel of (x, y).
    bool Near(int x, int y, uint32_t colour) const {
      // Tries the nine pixels around the point. Drawing points are rounded to whole pixels, so a
      // thin line may lie one pixel beside the computed place.
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
          if (At(x + dx, y + dy) == colour) return true;
      return false;
    }
  };
  Picture RenderResult(const std::string& name) {
    // Needs an open compare: the view is used without a check.
    CComControl* result = ComView()->GetResultControl();
    fs::path png = dir / name;
    // These checks are EXPECT and not ASSERT because an ASSERT returns without a value, which a
    // function that returns a Picture cannot do. A failure is recorded and the caller goes on with
    // whatever was loaded.
    EXPECT_TRUE(GdiRenderWindowToPng(result->GetSafeHwnd(), png.c_str()));
    Picture p;
    EXPECT_EQ(ctlbase::LoadPngRaster(png.string(), p.raster), PAN_ERR_NONE);
    CRect window, client;
    result->GetWindowRect(&window);
    result->GetClientRect(&client);
    // GetWindowRect gives screen coordinates and GetClientRect starts at 0, 0, so the client
    // rectangle is moved to the screen before the two are subtracted. A window at x = 100 whose
    // client area starts at x = 102 gives an offset of 2.
    result->ClientToScreen(&client);
    p.client = {client.left - window.left, client.top - window.top};
    return p;
  }
  // The output of a command line.
  static std::string Output(const std::string& command) {
    // Collects what the command writes to its standard output until the pipe ends. Error output
    // and the exit status are not looked at, so a command that fails before it writes gives an
    // empty string.
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
      char buffer[512];
      while (size_t n = fread(buffer, 1, sizeof buffer, p)) out.append(buffer, n);
      pclose(p);
    }
    return out;
  }
  // The shell's "command -v" ends with status 0 when it finds the name, so the tool itself is not
  // started.
  static bool HasTool(const char* name) { return std::system((std::string("command -v ") + name + " > /dev/null").c_str()) == 0; }
  static int PdfPages(const fs::path& pdf) {
    std::string info = Output("pdfinfo '" + pdf.string() + "'");
    size_t at = info.find("Pages:");
    // The label is 6 characters long and atoi skips the blanks after it, so "Pages:   5" gives 5.
    // A file pdfinfo cannot read prints no such line and gives -1, which matches no expected page
    // count.
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
  }
  // Prints the compare from a script into a PDF.
  fs::path PrintToPdf(const std::string& name) {
    fs::path pdf = dir / name;
    // The output file has to be set before PRINT runs. The path is returned whether or not a file
    // was written, so the caller checks for the file or counts its pages.
    Run("PRINT-OPTION OUTPUTFILE \"" + pdf.string() + "\"");
    Run("PRINT");
    return pdf;
  }

  // Where a drawing point of the first side shows in the result.
  POINT InResult(double x, double y) {
    // The conversion uses the result control's current extents, so a point computed before a zoom
    // or pan no longer fits afterwards.
    tagPAN_Point pt{x, y, 0};
    ComView()->GetResultControl()->WorldToClient(pt);
    return {LONG(std::lround(pt.x)), LONG(std::lround(pt.y))};
  }
};

// The sample points avoid the crossings: (50, 20) lies on the first drawing's own line and (150,
// 80) on the second's, both away from the shared line at y = 50. The point (100, 50) lies on the
// shared line alone.
TEST_F(CompareTest, TheResultPaintsWhatEachDrawingHoldsAlone) {
  std::string a = Plan("a.json", 50), b = Plan("b.json", 150);
  Run("VIEW " + a);
  Run("COMPARE " + b);
  ASSERT_NE(Compare(), nullptr);
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(Compare()->GetDocType(), NYX_DOC_COMPARE_2D);
  ASSERT_EQ(view->GetFileInfo1().nType, 2);
  ASSERT_EQ(view->GetFileInfo2().nType, 2);
  EXPECT_TRUE(view->AreComparableFiles());
  EXPECT_EQ(view->GetActiveSide(), view->GetFirstControl());

  const uint32_t red = 0xFF0000, green = 0x00FF00, blue = 0x0000FF;  // as the picture stores RGB
  Picture p = RenderResult("result.png");
  POINT own1 = InResult(50, 20), own2 = InResult(150, 80), shared = InResult(100, 50), crossing = InResult(50, 50);
  EXPECT_TRUE(p.Near(own1.x, own1.y, red));
  EXPECT_TRUE(p.Near(own2.x, own2.y, green));
  // Black here means the shared line is left out of the result. A point outside the picture would
  // not read as 0, so this also shows that the point was inside it.
  EXPECT_EQ(p.At(shared.x, shared.y), 0u);
  EXPECT_FALSE(p.Near(shared.x, shared.y, blue));
  // Where a line of one crosses ink of the other the pixels are shared.
  EXPECT_EQ(p.At(crossing.x, crossing.y), 0u);

  // The unchanged switch shows the shared line in blue.
  view->SendMessage(WM_COMMAND, 40045);
  // The switch is stored in the profile. The default of 0 given here means a missing entry cannot
  // pass for a stored 1.
  EXPECT_EQ(app->GetProfileInt("Compare", "ViewUnchanged", 0), 1u);
  p = RenderResult("unchanged.png");
  EXPECT_TRUE(p.Near(shared.x, shared.y, blue));
  EXPECT_TRUE(p.Near(crossing.x, crossing.y, blue));
  EXPECT_TRUE(p.Near(own1.x, own1.y, red));
  EXPECT_TRUE(p.Near(own2.x, own2.y, green));
  view->SendMessage(WM_COMMAND, 40045);

  // The sides keep their colours and mode after the masks were rendered.
  for (CComControl* side : {view->GetFirstControl(), view->GetSecondControl()}) {
    // Rendering the masks works on the side controls themselves, so their colours have to be put
    // back or the two drawings would show in mask colours.
    EXPECT_EQ(side->GetFgBgColor(0), 0x000000u);
    EXPECT_EQ(side->GetFgBgColor(1), 0xC0C0C0u);
  }
}

TEST_F(CompareTest, HighlightModeOfTheSidesSurvivesTheMasks) {
  // The setting has to be in the profile before VIEW creates the side, since the first check below
  // expects the mode bit as soon as the compare is open.
  app->WriteProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 1);
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // Without the bit set at the start, finding it after the masks would prove nothing.
  EXPECT_TRUE(view->GetFirstControl()->GetMode(0) & 0x400000);
  // Asks for the masks directly instead of through a render. This is an ASSERT because the checks
  // after it mean something only if the masks were made.
  ASSERT_TRUE(view->EnsureDifferenceMasks());
  for (CComControl* side : {view->GetFirstControl(), view->GetSecondControl()})
    EXPECT_TRUE(side->GetMode(0) & 0x400000);
}

TEST_F(CompareTest, ARasterAgainstADrawingCannotBeCompared) {
  std::string scan = Png("scan.png", 40, 20, false);
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + scan);
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // The scan gives type 1 where the JSON drawings give type 2, and this difference in kind is what
  // makes the pair not comparable.
  EXPECT_EQ(view->GetFileInfo2().nType, 1);
  EXPECT_FALSE(view->AreComparableFiles());
  EXPECT_FALSE(view->IsCommandEnabled(&CComView::OnUpdateViewAdditions));
  Picture p = RenderResult("cannot.png");
  // White text on black near the middle (smoothed to grey at its edges),
  // nothing coloured.
  CRect client;
  view->GetResultControl()->GetClientRect(&client);
  int white = 0, coloured = 0;
  // Visits the whole client area. A pixel counts as coloured when its three channels differ, so
  // the grey edges of smoothed letters fall in neither count. A position outside the picture would
  // count as coloured and fail the test.
  for (int y = 0; y < client.Height(); ++y)
    for (int x = 0; x < client.Width(); ++x) {
      uint32_t c = p.At(x, y);
      unsigned r = c >> 16, g = (c >> 8) & 0xFF, b2 = c & 0xFF;
      if (c == 0xFFFFFF) ++white;
      else if (r != g || g != b2) ++coloured;
    }
  // Just the pure white pixels count, so the limit is low. It shows that some text was drawn
  // without depending on the font's exact shape.
  EXPECT_GT(white, 20);
  EXPECT_EQ(coloured, 0);
  EXPECT_EQ(std::string(CTranslationUtils::sTranslate("IDS_COMPARE_CANNOT")), "These files cannot be compared");
}

TEST_F(CompareTest, ACompareWithoutADrawingInFrontIsReported) {
  const std::string b = Plan("b.json", 150);
  Run("COMPARE " + b);
  EXPECT_TRUE(Reported("skipped: COMPARE needs an open drawing or image in front")) << "no document";
  // The first message has to go, or the check that nothing was skipped would find it again.
  report.clear();
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + b);
  ASSERT_NE(ComView(), nullptr);
  EXPECT_FALSE(Reported("skipped"));
  // The compare window is in front now.
  Run("COMPARE " + b);
  EXPECT_TRUE(Reported("skipped: COMPARE needs an open drawing or image in front")) << (report.empty() ? "" : report.back());
}

TEST_F(CompareTest, ZoomStepsScaleTheViewAboutItsCentre) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // The factor is the new width of the visible extents over the old one. A width of 300 becomes
  // 200 with the first command and 300 again with the second, since 2/3 times 1.5 is 1.
  struct {
    UINT command;
    double factor;
  } steps[] = {{32114, 0.6666666666666666}, {32115, 1.5}};
  for (const auto& s : steps) {
    CComControl* side = view->GetActiveSide();
    tagPAN_Rect before{}, after{};
    // The extents are read again in each pass, so the factor applies to the step just made and not
    // to the view at the start.
    side->GetViewExtents(before);
    view->SendMessage(WM_COMMAND, s.command);
    side->GetViewExtents(after);
    EXPECT_NEAR((after.max.x - after.min.x) / (before.max.x - before.min.x), s.factor, 1e-6) << s.command;
    EXPECT_NEAR((after.max.x + after.min.x) / 2, (before.max.x + before.min.x) / 2, 1e-6);
    // The other side followed.
    tagPAN_Rect other{};
    // The active side is the first one here, so the second control is the one that has to follow.
    view->GetSecondControl()->GetViewExtents(other);
    EXPECT_NEAR(other.max.x - other.min.x, after.max.x - after.min.x, 1e-6);
  }
}

TEST_F(CompareTest, AMeasuredSquareIsOneTimesTheFactorSquared) {
  std::vector<tagPAN_Point> square{{1, 1, 0}, {2, 1, 0}, {2, 2, 0}, {1, 2, 0}};
  // The area closes the outline from the last point back to the first, while the length does not:
  // four corners with sides of 1 give a length of 3, not 4.
  EXPECT_DOUBLE_EQ(PolygonArea(square), 1.0);
  EXPECT_DOUBLE_EQ(PolylineLength(square), 3.0);
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  CComControl* side = view->GetFirstControl();
  // The calibration factor is kept as text in the profile, under the description of the file on
  // that side, so it belongs to the file and not to the window.
  app->WriteProfileString("Calibrate", side->FileInfo().szDesc, "2.5");
  double f = view->GetMeasureFactor(side);
  EXPECT_DOUBLE_EQ(f, 2.5);
  // An area takes the factor twice, once for each direction: 1 times 2.5 times 2.5 is 6.25.
  EXPECT_DOUBLE_EQ(PolygonArea(square) * f * f, 6.25);
  // A stored factor this small is not used and 1 stands in for it.
  app->WriteProfileString("Calibrate", side->FileInfo().szDesc, "0.0001");
  EXPECT_DOUBLE_EQ(view->GetMeasureFactor(side), 1.0);
}

TEST_F(CompareTest, TheChooserListsTheOtherOpenDocuments) {
  // CHILD NEW before the next VIEW gives each drawing a window of its own, so three documents are
  // open at once. The last one, c, is in front and is the one the list has to leave out.
  std::string a = Plan("a.json", 50), b = Plan("b.json", 150), c = Plan("c.json", 10);
  Run("VIEW " + a);
  Run("CHILD NEW");
  Run("VIEW " + b);
  Run("CHILD NEW");
  Run("VIEW " + c);
  std::vector<std::string> listed;
  // The responder stands in for the user while DoModal runs. It is given the dialog, reads and
  // drives its controls, and returns a result code.
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    auto* list = static_cast<CListBox*>(dlg->GetDlgItem(1322));
    // Without the list box nothing is recorded, and the count check after the dialog fails.
    if (!list) return IDCANCEL;
    for (int i = 0; i < list->GetCount(); ++i) {
      CString t;
      list->GetText(i, t);
      listed.push_back((LPCSTR)t);
    }
    // OK without a choice keeps the list open.
    dlg->SendMessage(WM_COMMAND, IDOK);
    // The dialog has to be still there after an OK with nothing selected; a missing window means
    // it closed too early.
    if (!dlg->GetSafeHwnd()) return IDCANCEL;
    list->SetCurSel(0);
    dlg->SendMessage(WM_COMMAND, IDOK);
    // The second OK has ended the dialog by itself. The test expects DoModal to give IDOK, so the
    // dialog's own result counts and not the code returned here.
    return IDCANCEL;
  });
  CNyxFileCmprDialog chooser(TRUE, nullptr, "*.*", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "", nullptr);
  EXPECT_EQ(chooser.DoModal(), IDOK);
  // The responder refers to local variables of this test, so it is taken away before they go.
  AfxSetModalResponder(nullptr);
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed[0], a);  // sorted
  EXPECT_EQ(listed[1], b);
  EXPECT_EQ(std::string((LPCSTR)chooser.GetPathName()), a);
}

TEST_F(CompareTest, WithOneDocumentTheChooserIsTheFileDialog) {
  Run("VIEW " + Plan("a.json", 50));
  bool fileDialog = false;
  AfxSetModalResponder([&](CWnd* dlg) -> INT_PTR {
    // Both conditions are needed: the dialog has to be a file dialog and must not hold the list of
    // open documents. If no dialog comes up at all, the flag stays false.
    fileDialog = dynamic_cast<CFileDialog*>(dlg) != nullptr && !dlg->GetDlgItem(1322);
    return IDCANCEL;
  });
  CNyxFileCmprDialog chooser(TRUE, nullptr, "*.*", OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, "", nullptr);
  EXPECT_EQ(chooser.DoModal(), IDCANCEL);
  AfxSetModalResponder(nullptr);
  EXPECT_TRUE(fileDialog);
}

TEST_F(CompareTest, AComparablePairPrintsFivePagesNamedByTheirContent) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext") || !HasTool("pdftoppm"))
    GTEST_SKIP() << "poppler's pdfinfo, pdftotext and pdftoppm are needed";
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  ASSERT_NE(ComView(), nullptr);
  int boxes = 0;
  // Counts each box and answers OK. Printing from a script should ask nothing, so the count is
  // expected to stay 0.
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++boxes, IDOK; });
  fs::path pdf = PrintToPdf("five.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(PdfPages(pdf), 5);
  EXPECT_EQ(boxes, 0);
  // The final dash sends the text of page 4 to standard output, where Output can read it.
  std::string page4 = Output("pdftotext -f 4 -l 4 '" + pdf.string() + "' -");
  EXPECT_NE(page4.find("Added (only in the second file)"), std::string::npos) << page4;
  std::string page1 = Output("pdftotext -f 1 -l 1 '" + pdf.string() + "' -");
  EXPECT_NE(page1.find("a.json"), std::string::npos) << page1;
  // The sides come back as they were.
  EXPECT_EQ(ComView()->GetFirstControl()->GetFgBgColor(1), 0xC0C0C0u);
  EXPECT_EQ(ComView()->GetFirstControl()->GetMode(0) & 0x2, 0u);

  // Coloured difference pages, then with force to black only black on white.
  struct {
    int force;
    const char* name;
  } cases[] = {{0, "colour"}, {1, "black"}};
  for (const auto& c : cases) {
    app->WriteProfileInt("NyxPrintOptions", "ForceToBlack", c.force);
    fs::path out = PrintToPdf(std::string(c.name) + ".pdf");
    ASSERT_EQ(PdfPages(out), 5);
    std::string stem = (dir / c.name).string();
    // A band across the middle of the sheet, at the printer's resolution.
    Output("pdftoppm -r 300 -f 3 -l 4 -x 0 -y 1300 -W 2480 -H 300 -png '" + out.string() + "' '" + stem + "'");
    int coloured = 0, inked = 0;
    for (int page : {3, 4}) {
      ctlbase::Raster r;
      // pdftoppm adds the page number to the stem, as in colour-3.png. The number has one digit
      // because the document has fewer than ten pages.
      ASSERT_EQ(ctlbase::LoadPngRaster(stem + "-" + std::to_string(page) + ".png", r), PAN_ERR_NONE) << stem;
      for (uint32_t px : r.pixels) {
        unsigned red = (px >> 16) & 0xFF, green = (px >> 8) & 0xFF, blue = px & 0xFF;
        // The spread between the strongest and the weakest channel tells colour from grey: pure
        // red gives 255, a smoothed grey edge about 0. The limit of 60 leaves room for slight
        // tints.
        if (std::max({red, green, blue}) - std::min({red, green, blue}) > 60) ++coloured;
        // Ink is a pixel dark in all three channels, so pure red or green is not counted as ink.
        if (std::max({red, green, blue}) < 128) ++inked;
      }
    }
    // A blank band would have no colour either, so the black case also asks for ink to show that
    // the lines were printed.
    if (c.force) {
      EXPECT_EQ(coloured, 0);
      EXPECT_GT(inked, 0);
    } else {
      EXPECT_GT(coloured, 0);
    }
  }
  // A null value removes the entry, so later reads get their default again.
  app->WriteProfileString("NyxPrintOptions", "ForceToBlack", nullptr);
  NyxTest_SetMessageBoxResponder({});
}

// The preview hides the mode toolbars while it runs and leaves the frame's
// switch as it found it: toolbars switched off stay off.
TEST_F(CompareTest, ThePreviewLeavesTheModeToolbarSwitchAsItWas) {
  ResetPrintSettings();
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // Keeps the preview from asking for print options, so no dialog has to be answered.
  view->m_nShowPrintDialogs = 0;
  CFrameWnd* child = view->GetParentFrame();
  // The case with the toolbars off tells restoring apart from simply switching them on at the end,
  // which would pass with 1 alone.
  for (int setting : {0, 1}) {
    SCOPED_TRACE(setting);
    Frame()->ShowModeToolbars(setting);
    child->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
    ASSERT_TRUE(view->m_bInPreview);
    EXPECT_EQ(Frame()->GetModeToolbarsOn(), 0);
    child->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
    ASSERT_FALSE(view->m_bInPreview);
    EXPECT_EQ(Frame()->GetModeToolbarsOn(), setting);
  }
}

// The preview shows the five pages of a comparable pair; the added page
// shows the second drawing's own line in green, also after a zoom, which
// makes the masks again at the new size.
TEST_F(CompareTest, ThePreviewPagesThroughTheFivePagesAndZoomsTheMasks) {
  ResetPrintSettings();
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  view->m_nShowPrintDialogs = 0;
  CFrameWnd* child = view->GetParentFrame();
  child->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  // The preview takes the first pane's place and id while it runs. The cast gives null when the
  // compare view is in that pane, and the end of this test uses the same lookup to see the preview
  // gone.
  auto* preview = dynamic_cast<CNyxPreviewView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST));
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(view->m_bInPreview);
  auto* document = dynamic_cast<CNyxMDIChildWnd*>(child);
  ASSERT_NE(document, nullptr);
  EXPECT_FALSE(document->IsFrameWnd()) << "no frame while its compare view previews";
  ASSERT_NE(preview->m_pPreviewInfo, nullptr);
  EXPECT_EQ(preview->m_pPreviewInfo->GetMaxPage(), 5u);
  // Renders the whole child window and counts clearly green pixels. Red and blue have the same
  // upper limit, so the count does not depend on which of them sits in the low byte.
  auto greens = [&](const char* name) {
    fs::path png = dir / name;
    GdiRenderWindowToPng(child->GetSafeHwnd(), png.c_str());
    ctlbase::Raster r;
    EXPECT_EQ(ctlbase::LoadPngRaster(png.string(), r), PAN_ERR_NONE);
    int n = 0;
    for (uint32_t p : r.pixels) {
      uint32_t c = p & 0xFFFFFF;  // 0xBBGGRR
      n += (c >> 8 & 0xFF) > 150 && (c & 0xFF) < 100 && (c >> 16 & 0xFF) < 100;
    }
    return n;
  };
  // The preview starts on page 1, so three steps lead to page 4, the added lines.
  for (int i = 0; i < 3; ++i) child->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  ASSERT_EQ(preview->GetCurrentPage(), 4u);
  EXPECT_GT(greens("added.png"), 20);
  child->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_ZOOMIN);
  EXPECT_GT(greens("added-zoomed.png"), 20);
  // From page 4 one step reaches the last page and the other two have no effect: the preview stops
  // at page 5 and does not start over.
  for (int i = 0; i < 3; ++i) child->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_NEXT);
  EXPECT_EQ(preview->GetCurrentPage(), 5u);
  child->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_CLOSE);
  // The pane is looked up again here, and the earlier preview pointer is not used once the preview
  // has closed.
  EXPECT_EQ(dynamic_cast<CNyxPreviewView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST)), nullptr);
  EXPECT_TRUE(view->IsWindowVisible());
  EXPECT_FALSE(view->m_bInPreview);
  EXPECT_TRUE(document->IsFrameWnd());
  EXPECT_EQ(child->GetActiveView(), view);
}

// Printing from the preview keeps the options the preview began with: the
// options dialog is not shown a second time.
TEST_F(CompareTest, PrintingFromThePreviewDoesNotAskForTheOptionsAgain) {
  ResetPrintSettings();
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  int asked = 0;
  // Counts each dialog and accepts it as it stands. The comma expression raises the count and then
  // yields IDOK.
  AfxSetModalResponder([&](CWnd*) { return ++asked, (INT_PTR)IDOK; });
  CFrameWnd* child = view->GetParentFrame();
  child->SendMessage(WM_COMMAND, ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(dynamic_cast<CNyxPreviewView*>(child->GetDlgItem(AFX_IDW_PANE_FIRST)), nullptr);
  ASSERT_EQ(asked, 1);
  fs::path pdf = dir / "from-preview.pdf";
  // The output file is set after the preview has begun, so printing from the preview has to use
  // the value in force at that moment.
  Run("PRINT-OPTION OUTPUTFILE \"" + pdf.string() + "\"");
  child->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(fs::exists(pdf));
  // Skipping the dialog holds for this one print. The switch is back at 1, so a later print asks
  // again.
  EXPECT_EQ(view->m_nShowPrintDialogs, 1);
}

// A 3D pair prints the first model, the second and the result, each page
// laid out and rendered by the one 3D control in that display mode, and the
// control shows what it showed before.
TEST_F(CompareTest, AThreeDPairPrintsTheTwoModelsAndTheResult) {
  if (!HasTool("pdfinfo") || !HasTool("pdftotext")) GTEST_SKIP() << "poppler's pdfinfo and pdftotext are needed";
  Run("VIEW " + Model("m1.json", 0));
  Run("COMPARE " + Model("m2.json", 2));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Is3DCompare());
  C3DComControl* control = view->Get3DControl();
  ASSERT_NE(control, nullptr);
  // Taken before printing, because the control is switched through the display modes for the three
  // pages and has to come back to these values.
  const int mode = control->GetCompareMode();
  const DWORD modeWord = control->GetMode(0);
  EXPECT_EQ(view->GetPrintPageCount(), 3);
  fs::path pdf = PrintToPdf("three.pdf");
  ASSERT_TRUE(fs::exists(pdf));
  EXPECT_EQ(PdfPages(pdf), 3);
  EXPECT_NE(Output("pdftotext -f 1 -l 1 '" + pdf.string() + "' -").find("m1.json"), std::string::npos);
  EXPECT_NE(Output("pdftotext -f 3 -l 3 '" + pdf.string() + "' -").find("Compare Result"), std::string::npos);
  EXPECT_EQ(control->GetCompareMode(), mode);
  EXPECT_EQ(control->GetMode(0), modeWord);
}

// The left-button commands of a 3D compare set the control's action and
// switch back on a second run; a zoom box from the context menu gives the
// button back to what it did after one box, the pan mode included.
TEST_F(CompareTest, ThreeDButtonModesToggleAndAMenuZoomBoxEndsAfterOneBox) {
  Run("VIEW " + Model("m1.json", 0));
  Run("COMPARE " + Model("m2.json", 2));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Is3DCompare());
  CDOLVControl* control = view->GetViewControl();
  ASSERT_NE(control, nullptr);
  // Sends a command and gives the action the left button has afterwards, so a toggle can be
  // checked by running the same command twice.
  auto run = [&](UINT id) {
    view->SendMessage(WM_COMMAND, id);
    return control->GetLMBAction();
  };
  // Action 3 is the state the others fall back to. 41003 goes to 5 and back to 3, 41041 to 1 and
  // back, 32109 to 2 and back. 41004 sets 3 and leaves it at 3 when it is already set.
  const struct {
    UINT id;
    WORD action;
  } steps[] = {{41004, 3}, {41003, 5}, {41003, 3}, {41041, 1}, {41041, 3}, {32109, 2}, {32109, 3}, {41004, 3}};
  for (const auto& s : steps) EXPECT_EQ(run(s.id), s.action) << s.id;
  EXPECT_TRUE(view->IsLeftAction3());
  run(41041);
  // Both bits have to be set: the mask alone would be nonzero with just one of them.
  EXPECT_EQ(control->GetCaps(0) & 0x82u, 0x82u);

  // A press and a release at the same point, sent to the view. This is enough to use up the one
  // box, although it spans no area.
  auto click = [&] {
    CRect r;
    view->GetClientRect(&r);
    LPARAM at = MAKELPARAM(r.Width() / 2, r.Height() / 4);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, at);
    view->SendMessage(WM_LBUTTONUP, 0, at);
  };
  // Puts the button on action 3 first, so the return to 3 after the box can be told from the
  // action 1 set just before.
  run(41004);
  EXPECT_EQ(run(41072), 2);
  // While its box is still pending the menu command is disabled.
  EXPECT_FALSE(view->IsCommandEnabled(&CComView::OnUpdateMenuZoomBox));
  click();
  EXPECT_EQ(control->GetLMBAction(), 3);
  view->SendMessage(WM_COMMAND, 32098);
  ASSERT_TRUE(view->IsPanMode());
  // Starting the box from the pan mode suspends that mode. Finishing the box brings it back, where
  // the case above brought back action 3.
  EXPECT_EQ(run(41072), 2);
  EXPECT_FALSE(view->IsPanMode());
  click();
  EXPECT_TRUE(view->IsPanMode()) << "the pan mode comes back after the box";
  view->SendMessage(WM_COMMAND, 32098);
}

// The measurement commands open the sheet on their page, switch it to
// another page, and close it when run on the page it shows.
TEST_F(CompareTest, ThreeDMeasureCommandsOpenSwitchAndCloseTheSheet) {
  Run("VIEW " + Model("m1.json", 0));
  Run("COMPARE " + Model("m2.json", 2));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Is3DCompare());
  view->SendMessage(WM_COMMAND, 63316);
  ASSERT_NE(view->m_p3DMeasureSheet, nullptr);
  EXPECT_EQ(view->m_p3DMeasureSheet->GetActiveIndex(), 0);
  view->SendMessage(WM_COMMAND, 41034);
  // Switching pages leaves a sheet open, and the same command on the page it already shows closes
  // it and clears the view's pointer.
  ASSERT_NE(view->m_p3DMeasureSheet, nullptr);
  EXPECT_EQ(view->m_p3DMeasureSheet->GetActiveIndex(), 4);
  view->SendMessage(WM_COMMAND, 41034);
  EXPECT_EQ(view->m_p3DMeasureSheet, nullptr);
}

// On a 2D pair the zoom box is the active side's alone.
TEST_F(CompareTest, TheTwoDZoomBoxIsTheActiveSidesOnly) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // The second side's action is compared with its own earlier value, so the test does not depend
  // on which action a side starts with.
  const WORD other = view->GetSecondControl()->GetLMBAction();
  view->SendMessage(WM_COMMAND, 32109);
  EXPECT_EQ(view->GetFirstControl()->GetLMBAction(), 2);
  EXPECT_EQ(view->GetSecondControl()->GetLMBAction(), other);
}

// The file properties of a 3D compare show the model of the active window;
// the result window has none.
TEST_F(CompareTest, ThreeDFilePropertiesShowTheActiveWindowsModel) {
  Run("VIEW " + Model("m1.json", 0));
  Run("COMPARE " + Model("m2.json", 2));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->Is3DCompare());
  // Builds the property pages without showing them and gives the file name on the page. Anything
  // other than exactly one page of the vector kind gives an empty string, which is what the result
  // window is expected to produce.
  auto shown = [&]() -> std::string {
    CPropertySheet sheet("properties");
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    if (view->BuildPropertyPages(sheet, pages) != 1) return "";
    auto* page = dynamic_cast<CVecPropDlg*>(pages[0].get());
    return page ? fs::path(page->GetFileInfo().szFile).filename().string() : "";
  };
  // The active window is set before the pages are built, since both the command state and the
  // page's model follow it.
  view->SetActive3DWindow(view->GetFirstWindow());
  EXPECT_TRUE(view->IsCommandEnabled(&CComView::OnUpdateFileProperties));
  EXPECT_EQ(shown(), "m1.json");
  view->SetActive3DWindow(view->GetSecondWindow());
  EXPECT_EQ(shown(), "m2.json");
  view->SetActive3DWindow(view->GetResultWindow());
  EXPECT_FALSE(view->IsCommandEnabled(&CComView::OnUpdateFileProperties));
  EXPECT_EQ(shown(), "");
}

TEST_F(CompareTest, ARasterAgainstADrawingPrintsItsTwoSides) {
  if (!HasTool("pdfinfo")) GTEST_SKIP() << "poppler's pdfinfo is needed";
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Png("scan.png", 40, 20, false));
  ASSERT_NE(ComView(), nullptr);
  fs::path pdf = PrintToPdf("two.pdf");
  // Without a common kind there are no difference pages, so just the two files remain of the five
  // pages a comparable pair prints.
  EXPECT_EQ(PdfPages(pdf), 2);
}

TEST_F(CompareTest, ACancelledPrintIsSilentAndAMissingPrinterIsNamed) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  std::vector<std::string> boxes;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    boxes.push_back(text);
    return IDOK;
  });
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  // PrintCompare gives 0 for a cancelled dialog and for a missing printer alike. The message boxes
  // tell the two apart: none for the first, one for the second.
  EXPECT_EQ(view->PrintCompare(), 0);
  EXPECT_TRUE(boxes.empty());
  AfxSetModalResponder(nullptr);

  // A printer that is not there.
  HGLOBAL names = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 64);
  // The block is laid out as a DEVNAMES: four words of offsets and flags, then the strings. The
  // second word is the offset of the device name, and 8 points just past those four words. The
  // name takes 16 bytes with its end mark and fits in the 64.
  auto* block = static_cast<BYTE*>(::GlobalLock(names));
  reinterpret_cast<WORD*>(block)[1] = 8;
  std::strcpy(reinterpret_cast<char*>(block + 8), "No Such Printer");
  ::GlobalUnlock(names);
  HGLOBAL saved = std::exchange(app->m_hDevNames, names);
  // Without the dialogs the call goes straight to the printer named in the block.
  view->m_nShowPrintDialogs = 0;
  EXPECT_EQ(view->PrintCompare(), 0);
  // The earlier handle goes back before the block is freed, so the application is not left with a
  // freed one.
  app->m_hDevNames = saved;
  ::GlobalFree(names);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], "There is no printer to print on.");
  NyxTest_SetMessageBoxResponder({});
}

TEST_F(CompareTest, HeaderCodesExpandAndAPercentAtTheEndStaysOne) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // A doubled percent sign gives one, so "100%% %f" on page 3 becomes "100% " and the page's
  // title. A null want marks the case where just the file name is looked for, because the text
  // made from the first code is not fixed.
  struct {
    int page;
    const char* text;
    const char* want;
  } cases[] = {{4, "%f", "Added (only in the second file)"},
               {3, "100%% %f", "100% Deleted (only in the first file)"},
               {5, "at 50%", "at 50%"},
               {2, "%x%f", nullptr}};
  for (const auto& c : cases) {
    CString got = view->ExpandHeaderText(c.page, c.text);
    if (c.want) EXPECT_EQ(std::string((LPCSTR)got), c.want) << c.text;
    else EXPECT_NE(std::string((LPCSTR)got).find("b.json"), std::string::npos) << (LPCSTR)got;
  }
}

// Two layers, each with a line of its own.
std::string Layered(double ownX) {
  char text[600];
  // The same two lines as in Plan, but with the shared one on layer Red and the own one on Blue.
  // The order of the layer list gives the order of the states read back: index 0 is Red, index 1
  // is Blue.
  std::snprintf(text, sizeof text, R"({"kind": "vector", "hints": 2097152, "pages": [{"width": 200, "height": 100,
    "layers": [{"name": "Red"}, {"name": "Blue"}],
    "entities": [{"type": "line", "layer": "Red", "points": [[0, 50], [200, 50]]},
                 {"type": "line", "layer": "Blue", "points": [[%g, 0], [%g, 100]]}]}]})",
                ownX, ownX);
  return text;
}

std::vector<int> LayerStates(CComControl* side) {
  // The first call has no buffer and gives the number of layers in its low 16 bits; the second
  // fills a buffer of that size. A drawing without layers gives an empty list.
  std::vector<PAN_LAYER> layers(side->GetLayerState(nullptr, 0, 0) & 0xFFFF);
  side->GetLayerState(layers.data(), int(layers.size()), 0);
  std::vector<int> states;
  for (const PAN_LAYER& l : layers) states.push_back(l.nState);
  return states;
}

TEST_F(CompareTest, TheLayersDialogChangesTheActiveSideOnly) {
  Run("VIEW " + File("a.json", Layered(50)));
  Run("COMPARE " + File("b.json", Layered(150)));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  CComControl* first = view->GetFirstControl();
  CComControl* second = view->GetSecondControl();
  ASSERT_EQ(view->GetActiveSide(), first);
  ASSERT_TRUE(view->IsCommandEnabled(&CComView::OnUpdateLayers));
  ASSERT_EQ(LayerStates(first), (std::vector<int>{1, 1}));

  AfxSetModalResponder([](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CLayerDlg*>(wnd);
    // An unexpected dialog or layer count is cancelled, which leaves the states as they were and
    // makes the check below fail.
    if (!dlg || dlg->m_layers.size() != 2) return IDCANCEL;
    dlg->ToggleRow(0);
    // The click goes through the OK button, so the dialog's own handler takes over the changed
    // rows.
    dlg->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view->SendMessage(WM_COMMAND, 32094);
  // Row 0 is Red, so its state goes from 1 to 0 while Blue stays at 1.
  EXPECT_EQ(LayerStates(first), (std::vector<int>{0, 1}));
  EXPECT_EQ(LayerStates(second), (std::vector<int>{1, 1})) << "the other side keeps its layers";
  EXPECT_EQ(view->m_nSync1, 1);
  EXPECT_EQ(view->m_nSync2, 1);

  // Cancelled: nothing changes.
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  view->SendMessage(WM_COMMAND, 32094);
  EXPECT_EQ(LayerStates(first), (std::vector<int>{0, 1}));

  // A drawing without layers offers no layers command.
  Run("VIEW " + Plan("c.json", 50));
  Run("COMPARE " + Plan("d.json", 150));
  ASSERT_NE(ComView(), nullptr);
  EXPECT_FALSE(ComView()->IsCommandEnabled(&CComView::OnUpdateLayers));
}

TEST_F(CompareTest, FilePropertiesShowThePagesOfTheActiveSidesKind) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsCommandEnabled(&CComView::OnUpdateFileProperties));
  CPropertySheet sheet("properties");
  std::vector<std::unique_ptr<CPropertyPage>> pages;
  ASSERT_EQ(view->BuildPropertyPages(sheet, pages), 2) << "no custom attributes: no page for them";
  EXPECT_NE(dynamic_cast<CVecPropDlg*>(pages[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<CResourceInfoVC*>(pages[1].get()), nullptr) << "a drawing always has its references page";
  // The page has to be tied to the active side's control, or it would list the references of the
  // other file.
  EXPECT_EQ(static_cast<CFilePropPage*>(pages[1].get())->GetControl(), view->GetActiveSide());

  // The result is no side: no file properties.
  view->SetActiveSide(view->GetResultControl());
  EXPECT_FALSE(view->IsCommandEnabled(&CComView::OnUpdateFileProperties));
}

// A side whose record its document-management library holds shows the
// attributes page; a package member names its folder for its references.
TEST_F(CompareTest, FilePropertiesOfManagedAndPackagedSides) {
  DmsVault vault(dir / "vault");
  vault.Put("plan.json", "x", "6=Owner;;Project;Retired\n7:Owner=Jane Roe\n7:Project=Alpha\n");
  // The library has to be known before a record that names it is copied in, since the attributes
  // page depends on finding the record there.
  ASSERT_TRUE(CNyxDMS::AddLibrary("dmstest.dll"));
  const std::string a = Plan("a.json", 50);
  Run("VIEW " + a);
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // Sums up a set of pages: whether an attributes page is among them and which folder the
  // references page names. The order and number of the pages do not matter this way.
  struct Shown {
    bool attributes = false;
    std::string folder;
  };
  auto build = [&] {
    CPropertySheet sheet("properties");
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    view->BuildPropertyPages(sheet, pages);
    Shown shown;
    for (auto& p : pages) {
      if (dynamic_cast<CDmsAttributeDlg*>(p.get())) shown.attributes = true;
      if (auto* refs = dynamic_cast<CResourceInfoVC*>(p.get())) shown.folder = (LPCSTR)refs->GetFolder();
    }
    return shown;
  };
  // The state before any record is attached. It shows that the attributes page below comes from
  // the record and not from the file itself.
  Shown plain = build();
  EXPECT_FALSE(plain.attributes);
  EXPECT_EQ(plain.folder, "");

  CNyxFile record;
  record.m_strDMSLibrary = "dmstest.dll";
  record.m_strDMSRef = "plan.json";
  record.m_strPath = a.c_str();
  record.m_nLocal = 0;
  // The flag selects the first side. The second side keeps its plain record, as the build after
  // switching sides shows.
  Compare()->CopyFileRecord(record, true);
  Shown managed = build();
  EXPECT_TRUE(managed.attributes);
  EXPECT_EQ(managed.folder, "");
  view->SetActiveSide(view->GetSecondControl());
  EXPECT_FALSE(build().attributes) << "the second side is a plain file";

  // The pages are built for the active side, so the first side has to be active again before its
  // changed record can show.
  view->SetActiveSide(view->GetFirstControl());
  record.m_strDMSLibrary = NYX_PACKAGE_DMS;
  Compare()->CopyFileRecord(record, true);
  // For a package member the folder is the one that holds the file the control has open.
  EXPECT_EQ(build().folder, fs::path(GetControlFilePath(view->GetFirstControl())).parent_path().string());
  CNyxDMS::FreeLibraries();
}

TEST_F(CompareTest, TheViewpointDialogStartsFromTheLastConfirmedDirection) {
  // The last confirmed direction outlives a compare window, so it is cleared first; otherwise an
  // earlier run could decide what the dialog shows.
  ResetCompareViewpoint();
  // The layered drawing is used because the viewpoint command is off for the plain one, as the end
  // of this test checks.
  Run("VIEW " + File("a.json", Layered(50)));
  Run("COMPARE " + File("b.json", Layered(150)));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->IsCommandEnabled(&CComView::OnUpdateViewpoint));
  std::vector<std::string> shown;
  AfxSetModalResponder([&shown](CWnd* wnd) -> INT_PTR {
    if (!dynamic_cast<CVPointDlg*>(wnd)) return IDCANCEL;
    CString x, y, z;
    wnd->GetDlgItemText(6001, x);
    wnd->GetDlgItemText(6002, y);
    wnd->GetDlgItemText(6003, z);
    // Joins the three fields with blanks, such as "1 -1 0.5", so the start of the string can be
    // checked together with its separator.
    shown.push_back(std::string(x) + " " + std::string(y) + " " + std::string(z));
    wnd->SetDlgItemText(6001, "1");
    wnd->SetDlgItemText(6002, "-1");
    wnd->SetDlgItemText(6003, "0.5");
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  view->SendMessage(WM_COMMAND, 32107);
  view->SendMessage(WM_COMMAND, 32107);
  ASSERT_EQ(shown.size(), 2u);
  // Two characters are compared so that the x field has to read exactly 0; a text such as "0.5"
  // would not match.
  EXPECT_EQ(shown[0].substr(0, 2), "0 ") << shown[0];
  EXPECT_EQ(shown[1].substr(0, 2), "1 ") << shown[1];
  EXPECT_NE(shown[1].find("-1"), std::string::npos) << shown[1];

  // Drawings without 3D data offer no viewpoint.
  Run("VIEW " + Plan("c.json", 50));
  Run("COMPARE " + Plan("d.json", 150));
  ASSERT_NE(ComView(), nullptr);
  EXPECT_FALSE(ComView()->IsCommandEnabled(&CComView::OnUpdateViewpoint));
}

}  // namespace
}  // namespace nyxtest

namespace nyxtest {
namespace {

// The measuring commands wait for mouse input inside the command itself. The tests therefore post
// the clicks first, where they stay in the queue, and send the command afterwards to use them up.
// Posting after the command would come too late, because the send does not return until the
// measurement ends.
class ComparePickTest : public CompareTest {
 protected:
  // Where a drawing point of the first side lies in the view's client area.
  POINT InView(double x, double y) {
    // Mouse messages go to the view and not to the side control, so the point is mapped from the
    // side's client area to the view's. The side's extents have to be set before this is called.
    CComControl* side = ComView()->GetFirstControl();
    tagPAN_Point pt{x, y, 0};
    side->WorldToClient(pt);
    POINT p{LONG(std::lround(pt.x)), LONG(std::lround(pt.y))};
    ::MapWindowPoints(side->GetSafeHwnd(), ComView()->GetSafeHwnd(), &p, 1);
    return p;
  }
  void Post(UINT message, POINT p) {
    // The left button is marked as held for a press and not for moves or releases.
    ComView()->PostMessage(message, message == WM_LBUTTONDOWN ? MK_LBUTTON : 0, MAKELPARAM(p.x, p.y));
  }
};

TEST_F(ComparePickTest, ThePickedSquareMeasuresOneTimesTheFactorSquared) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  CComControl* side = view->GetFirstControl();
  // Two drawing units across the whole side make one unit many pixels wide, which keeps the error
  // from rounding clicks to pixels small.
  tagPAN_Rect close{{0.5, 0.5, 0}, {2.5, 2.5, 0}};
  side->SetViewExtents(close);
  app->WriteProfileString("Calibrate", side->FileInfo().szDesc, "3");
  DWORD caps = side->GetCaps(0);
  for (auto [x, y] : {std::pair{1.0, 1.0}, {2.0, 1.0}, {2.0, 2.0}, {1.0, 2.0}}) {
    Post(WM_LBUTTONDOWN, InView(x, y));
    Post(WM_LBUTTONUP, InView(x, y));  // a release where it was pressed adds nothing
  }
  // The right button ends the outline; the point it is released at is not added as a corner.
  Post(WM_RBUTTONUP, InView(1.5, 1.5));
  view->SendMessage(WM_COMMAND, 63319);
  EXPECT_EQ(view->m_nLastMeasurementKind, 2);
  // The square has an area of 1 and the factor is 3, so 9 is expected. The tolerance of 3 percent
  // covers corners rounded to whole pixels.
  EXPECT_NEAR(view->m_dLastMeasurement, 1.0 * 3 * 3, 9 * 0.03);
  // After the measurement the mouse capture, the side's capability bits and the cursor stack have
  // to be as they were, or the next command would start from a leftover state.
  EXPECT_EQ(::GetCapture(), nullptr);
  EXPECT_EQ(side->GetCaps(0), caps);
  EXPECT_EQ(view->m_cursorStack.GetSize(), 0);

  // A distance by two clicks.
  Post(WM_LBUTTONDOWN, InView(1, 1));
  Post(WM_LBUTTONUP, InView(1, 1));
  // The second press completes a distance, so neither a release nor a right click is posted after
  // it.
  Post(WM_LBUTTONDOWN, InView(2, 2));
  view->SendMessage(WM_COMMAND, 63317);
  EXPECT_EQ(view->m_nLastMeasurementKind, 0);
  // The points are one unit apart in both directions, so the length is the root of 2, times the
  // factor 3: about 4.24.
  EXPECT_NEAR(view->m_dLastMeasurement, std::sqrt(2.0) * 3, 0.1);
}

TEST_F(ComparePickTest, CalibrationScalesTheStoredFactorByTheDialogsRatio) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  CComControl* side = view->GetFirstControl();
  tagPAN_Rect close{{0.5, 0.5, 0}, {3.5, 3.5, 0}};
  side->SetViewExtents(close);
  const char* key = side->FileInfo().szDesc;
  // Picks the points (1, 1) and (3, 1), two units apart, and then runs the calibration on them.
  auto pick = [&] {
    Post(WM_LBUTTONDOWN, InView(1, 1));
    Post(WM_LBUTTONUP, InView(1, 1));
    Post(WM_LBUTTONDOWN, InView(3, 1));
    view->SendMessage(WM_COMMAND, 63320);
  };
  // The dialog shows the measured distance; the true one is typed over it.
  double measured = 0;
  AfxSetModalResponder([&measured](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CViewMeasureCalibrateDlg*>(wnd);
    if (!dlg) return IDCANCEL;
    CString shown;
    wnd->GetDlgItemText(1288, shown);
    measured = std::atof(shown);
    wnd->SetDlgItemText(1288, "4");
    wnd->GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  // A stored value below 0.001 counts as 1 before it is multiplied.
  app->WriteProfileString("Calibrate", key, "0.0001");
  pick();
  EXPECT_NEAR(measured, 2.0, 0.06);
  CString stored = app->GetProfileString("Calibrate", key, "");
  // The new factor is the old one times the typed distance over the measured one: 1 times 4 over 2
  // gives about 2. The check divides by the value the dialog showed, so pixel rounding does not
  // enter into it.
  EXPECT_NEAR(std::atof(stored), 4.0 / measured, 1e-6);
  // Counts the digits after the point: "2.0000000000" has 12 characters with the point at index 1,
  // which leaves 10.
  EXPECT_EQ(stored.GetLength() - stored.Find('.') - 1, 10) << (LPCSTR)stored;

  // Measured again the distance reads 4 already, and calibrating it to 4
  // keeps the stored value.
  const double first = std::atof(stored);
  // The stored factor of about 2 now applies to the measurement, so the same two points read 4 and
  // the ratio of typed to measured is 1.
  pick();
  EXPECT_NEAR(measured, 4.0, 1e-6);
  EXPECT_NEAR(std::atof(app->GetProfileString("Calibrate", key, "")), first, 1e-6);

  // Cancelled: the stored value stays.
  app->WriteProfileString("Calibrate", key, "1.5");
  AfxSetModalResponder([](CWnd*) -> INT_PTR { return IDCANCEL; });
  pick();
  // The text itself is compared. A value written again would have ten decimals, so "1.5" shows
  // that nothing was stored.
  EXPECT_EQ(std::string(app->GetProfileString("Calibrate", key, "")), "1.5");
  EXPECT_EQ(view->m_cursorStack.GetSize(), 0);
}

TEST_F(ComparePickTest, ARightButtonCancelsAndASmallDragWaitsForASecondClick) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  POINT a = InView(50, 50), b{a.x + 1, a.y + 1}, c{a.x + 40, a.y + 30};
  POINT out[2] = {};
  Post(WM_LBUTTONDOWN, a);
  Post(WM_MOUSEMOVE, b);
  // The release comes one pixel from the press, too near to count as a finished drag, so the
  // tracking goes on and the press at c gives the second corner.
  Post(WM_LBUTTONUP, b);  // under 3 pixels: not done yet
  Post(WM_LBUTTONDOWN, c);
  ASSERT_TRUE(view->TrackRect(out, TRUE, FALSE, nullptr, nullptr));
  CComControl* side = view->GetFirstControl();
  // The input is in the view's coordinates, but TrackRect gives the corners in those of the active
  // side, so the expected points are mapped before they are compared.
  POINT ca = a, cc = c;
  ::MapWindowPoints(view->GetSafeHwnd(), side->GetSafeHwnd(), &ca, 1);
  ::MapWindowPoints(view->GetSafeHwnd(), side->GetSafeHwnd(), &cc, 1);
  EXPECT_EQ(out[0].x, ca.x);
  EXPECT_EQ(out[1].y, cc.y);
  // A corner is already set when the right button comes, so this cancels a rectangle that has been
  // started.
  Post(WM_LBUTTONDOWN, a);
  Post(WM_RBUTTONUP, a);
  EXPECT_FALSE(view->TrackRect(out, TRUE, FALSE, nullptr, nullptr));
  POINT few[1];
  // Room for a single point is too little for a polyline. No input is posted here, so the call has
  // to return at once instead of waiting for clicks.
  EXPECT_EQ(view->PickPolyline(few, 1, FALSE, FALSE, nullptr, nullptr), 0);
  EXPECT_EQ(::GetCapture(), nullptr);
}


TEST_F(ComparePickTest, APanDragMovesTheDrawingAndTheOtherSideFollows) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  CComControl* first = view->GetFirstControl();
  CComControl* second = view->GetSecondControl();
  // Kept for the end of the test: the pan mode sets the button's action to 0 and has to restore
  // this one when it is switched off.
  const WORD action = first->GetLMBAction();
  tagPAN_Rect a0{}, b0{};
  first->GetViewExtents(a0);
  second->GetViewExtents(b0);
  view->SendMessage(WM_COMMAND, 32098);
  ASSERT_TRUE(view->IsPanMode());
  EXPECT_EQ(first->GetLMBAction(), 0);
  EXPECT_EQ(::GetCapture(), view->GetSafeHwnd());

  // The drawing point under the press comes under the release.
  POINT from = InView(100, 50), to{from.x + 40, from.y + 10};
  // These messages are sent and not posted: in the pan mode the view handles the mouse in its
  // ordinary handlers, so no waiting command has to pick them from the queue.
  auto send = [&](UINT message, UINT flags, POINT p) { view->SendMessage(message, flags, MAKELPARAM(p.x, p.y)); };
  send(WM_LBUTTONDOWN, MK_LBUTTON, from);
  send(WM_MOUSEMOVE, MK_LBUTTON, {from.x + 20, from.y + 5});
  send(WM_MOUSEMOVE, MK_LBUTTON, to);
  send(WM_LBUTTONUP, 0, to);
  send(WM_MOUSEMOVE, 0, {to.x + 30, to.y});  // no button: no move
  POINT client = to;
  ::MapWindowPoints(view->GetSafeHwnd(), first->GetSafeHwnd(), &client, 1);
  // Reads which drawing point now lies under the release. It has to be the (100, 50) that was
  // pressed. The last move without a button would shift it by 30 pixels if it were taken as part
  // of the drag.
  tagPAN_Point under{double(client.x), double(client.y), 0};
  first->ClientToWorld(under);
  EXPECT_NEAR(under.x, 100, 1.0);
  EXPECT_NEAR(under.y, 50, 1.0);
  tagPAN_Rect a1{}, b1{};
  first->GetViewExtents(a1);
  second->GetViewExtents(b1);
  // Dragging the drawing to the right brings in what lies to its left, so the lower x limit gets
  // smaller.
  EXPECT_LT(a1.min.x, a0.min.x);
  EXPECT_NEAR(b1.min.x - b0.min.x, a1.min.x - a0.min.x, 1e-6);  // the same drawing units on both

  view->SendMessage(WM_COMMAND, 32098);
  EXPECT_FALSE(view->IsPanMode());
  EXPECT_EQ(first->GetLMBAction(), action);
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(CompareTest, TheOffsetCommandOpensTheDialogAfresh) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  view->SendMessage(WM_COMMAND, 41100);
  CNyxCompareOffsetDlg* dialog = view->GetOffsetDlg();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->GetSafeHwnd(), nullptr);
  // The window handle is kept because the second command replaces the dialog, after which the old
  // pointer is no longer used.
  HWND old = dialog->GetSafeHwnd();
  constexpr int kOffsetXEdit = 6207;
  // A typed value marks the old dialog; finding it again in the new one would mean its contents
  // were carried over.
  dialog->SetDlgItemText(kOffsetXEdit, "7");
  view->SendMessage(WM_COMMAND, 41100);
  ASSERT_NE(view->GetOffsetDlg(), nullptr);
  EXPECT_FALSE(::IsWindow(old));
  CString x;
  view->GetOffsetDlg()->GetDlgItemText(kOffsetXEdit, x);
  EXPECT_NE(x, "7");
  view->CloseOffsetDlg();
  EXPECT_EQ(view->GetOffsetDlg(), nullptr);
}

class CompareEcadTest : public ComparePickTest {
 protected:
  void SetUp() override {
    // The base set-up comes first, because File and Run need what it prepares.
    ComparePickTest::SetUp();
    const std::string board = std::string(NYX_SOURCE_DIR) + "/platform/ctlbase/tests/ecad/board2.json";
    std::ifstream in(board);
    std::stringstream text;
    text << in.rdbuf();
    Run("VIEW \"" + File("board-a.json", text.str()) + "\"");
    // Both sides get the same board text under different names, so a point lies on the same entity
    // on either side. A board file that cannot be read gives no ECAD document and stops at the
    // last check here, before the test body runs.
    Run("COMPARE \"" + File("board-b.json", text.str()) + "\"");
    view = ComView();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->IsEcadDocument());
  }
  void Click(UINT keys, double x, double y) {
    // The modifier keys are part of both messages, as they are when a key is held through a click.
    // The messages are sent directly, since picking an entity needs no waiting command.
    POINT p = InView(x, y);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | keys, MAKELPARAM(p.x, p.y));
    view->SendMessage(WM_LBUTTONUP, keys, MAKELPARAM(p.x, p.y));
  }
  bool Enabled(void (CComView::*update)(CCmdUI*)) { return view->IsCommandEnabled(update); }
  CComView* view = nullptr;
};

TEST_F(CompareEcadTest, AClickPicksAndCtrlOrShiftAddsAndEmptySpaceClears) {
  // The points (10, 20) and (30, 20) each hit an entity of the board, and (55, 37) hits none.
  Click(0, 10, 20);
  CEcadSelector* selector = view->GetEcadSelector();
  ASSERT_NE(selector, nullptr);
  ASSERT_EQ(selector->GetCount(), 1u);
  EXPECT_TRUE(Enabled(&CComView::OnUpdateEcadEntityProperties));
  EXPECT_TRUE(Enabled(&CComView::OnUpdateEcadZoomSelected));
  Click(0, 30, 20);  // a plain click replaces it
  EXPECT_EQ(selector->GetCount(), 1u);
  Click(MK_CONTROL, 10, 20);
  EXPECT_EQ(selector->GetCount(), 2u);
  EXPECT_FALSE(Enabled(&CComView::OnUpdateEcadEntityProperties));  // only with one entity
  Click(0, 55, 37);
  EXPECT_EQ(selector->GetCount(), 0u);
  EXPECT_FALSE(Enabled(&CComView::OnUpdateEcadZoomSelected));
  // Adding with Shift also works on an empty selection and gives one entity.
  Click(MK_SHIFT, 30, 20);
  EXPECT_EQ(selector->GetCount(), 1u);

  // The double click opens the entity properties of the one entity.
  POINT p = InView(30, 20);
  view->SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  ASSERT_NE(view->m_pEntityPropDlg, nullptr);
  EXPECT_TRUE(view->m_pEntityPropDlg->IsWindowVisible());
}

TEST_F(CompareEcadTest, SwitchingTheSideClosesItsEcadToolWindows) {
  view->SendMessage(WM_COMMAND, 32094);  // layers: the ECAD layer dialog
  view->SendMessage(WM_COMMAND, 41301);  // entity search
  view->SendMessage(WM_COMMAND, 41302);  // entity visibility
  ASSERT_NE(view->GetEcadLayerDlg(), nullptr);
  EXPECT_TRUE(view->GetEcadLayerDlg()->IsWindowVisible());
  ASSERT_NE(view->GetEntitySearchDlg(), nullptr);
  ASSERT_NE(view->m_pEcadEntitySVDlg, nullptr);
  // The tool windows belong to the side they were opened for. The switch has to close them and
  // clear the view's pointers, or they would go on working on a side that is no longer active.
  view->SetActiveSide(view->GetSecondControl());
  EXPECT_EQ(view->GetEcadLayerDlg(), nullptr);
  EXPECT_EQ(view->GetEntitySearchDlg(), nullptr);
  EXPECT_EQ(view->m_pEcadEntitySVDlg, nullptr);
  EXPECT_EQ(view->GetEcadSelector(), nullptr);
  // The layer command toggles its dialog on the new side.
  view->SendMessage(WM_COMMAND, 32094);
  ASSERT_NE(view->GetEcadLayerDlg(), nullptr);
  view->SendMessage(WM_COMMAND, 32094);
  EXPECT_EQ(view->GetEcadLayerDlg(), nullptr);
  // A dialog that closes itself is forgotten.
  view->SendMessage(WM_COMMAND, 41301);
  ASSERT_NE(view->GetEntitySearchDlg(), nullptr);
  // The search window reports its own closing to the view with this message, and the view then
  // gives up its pointer.
  view->SendMessage(2092, 0, 0);
  EXPECT_EQ(view->GetEntitySearchDlg(), nullptr);
}

TEST_F(ComparePickTest, EcadCommandsAreOffForPlainDrawings) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // Sends the ECAD commands one after another and checks each time that none of them opened a tool
  // window.
  for (UINT id : {41301u, 41148u, 41302u, 41147u, 41101u, 41103u}) {
    view->SendMessage(WM_COMMAND, id);
    EXPECT_EQ(view->GetEntitySearchDlg(), nullptr) << id;
    EXPECT_EQ(view->m_pEcadEntitySVDlg, nullptr) << id;
    EXPECT_EQ(view->m_pEntityPropDlg, nullptr) << id;
  }
  // A click on a plain drawing reaches the notify procedure, not a selector.
  POINT p = InView(100, 50);
  view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
  view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  EXPECT_EQ(view->GetEcadSelector(), nullptr);
}


// Each of the three measurements shows its value in the unit dialog, over
// the side that was measured.
TEST_F(ComparePickTest, MeasurementsShowTheirValueInTheUnitDialog) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  CComControl* side = view->GetFirstControl();
  // A close view again, so that clicks rounded to pixels stay well within the tolerance of 0.1.
  tagPAN_Rect close{{0.5, 0.5, 0}, {3.5, 3.5, 0}};
  side->SetViewExtents(close);
  app->WriteProfileInt("Options", "DEFAULTUNITS", 99);  // the document's own unit
  struct Shown {
    CString title, value;
    double measured = -1;
  } shown;
  AfxSetModalResponder([&shown](CWnd* wnd) -> INT_PTR {
    auto* dlg = dynamic_cast<CViewMeasureDlg*>(wnd);
    if (!dlg) return IDCANCEL;
    wnd->GetDlgItem(1289)->GetWindowText(shown.title);
    wnd->GetDlgItem(1288)->GetWindowText(shown.value);
    shown.measured = dlg->GetValue();
    return IDCANCEL;
  });
  struct Case {
    UINT command;
    std::vector<std::pair<double, double>> points;
    const char* title;
    // The distance is 2. The cumulative one adds the legs 2 and 1 to 3, and the square with sides
    // of 2 has an area of 4.
    double value;
  } cases[] = {{63317, {{1, 1}, {3, 1}}, "Distance", 2},
               {63318, {{1, 1}, {3, 1}, {3, 2}}, "Cumulative Distance", 3},
               {63319, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, "Area", 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    // Back to empty texts and -1 before each case, so a measurement that shows no dialog cannot
    // pass with the values of the one before.
    shown = Shown();
    for (size_t i = 0; i < c.points.size(); ++i) {
      auto [x, y] = c.points[i];
      Post(WM_LBUTTONDOWN, InView(x, y));
      // A distance is complete at its second press, so that press gets no release. The other two
      // measurements take a release after each point and end with the right click below.
      if (c.command != 63317 || i == 0) Post(WM_LBUTTONUP, InView(x, y));
    }
    if (c.command != 63317) Post(WM_RBUTTONUP, InView(2, 2));
    view->SendMessage(WM_COMMAND, c.command);
    EXPECT_EQ(std::string(shown.title), c.title);
    EXPECT_NEAR(shown.measured, c.value, 0.1);
    EXPECT_NEAR(std::atof(shown.value), c.value, 0.1) << (LPCSTR)shown.value;
  }
  AfxSetModalResponder(nullptr);
}

// The tile-mode commands tick the stored mode while viewports show, and the
// two no-viewports commands the no-viewports state.
TEST_F(CompareTest, TileModeCommandsAreTickedByTheModeAndTheNoViewportsState) {
  Run("VIEW " + Plan("a.json", 50));
  Run("COMPARE " + Plan("b.json", 150));
  CComView* view = ComView();
  ASSERT_NE(view, nullptr);
  // Asks the view for the state of each command the way a menu does and lists the check marks in a
  // fixed order: the three tile modes, then the two no-viewports commands.
  auto ticks = [&] {
    std::vector<int> out;
    for (UINT id : {32104u, 32105u, 32106u, 40062u, 41099u}) {
      CTestCmdUI ui;
      ui.m_nID = id;
      ui.DoUpdate(view, FALSE);
      EXPECT_TRUE(ui.m_bEnabled) << id;
      out.push_back(ui.m_nCheck);
    }
    return out;
  };
  // A stored mode of -1 is shown as the first of the three modes.
  app->WriteProfileInt("Options", "TILEMODE", -1);
  EXPECT_EQ(ticks(), (std::vector<int>{1, 0, 0, 0, 0}));
  view->SendMessage(WM_COMMAND, 32106);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 1, 0, 0}));
  view->SendMessage(WM_COMMAND, 32105);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0, 0, 0}));
  // Without viewports no tile mode is ticked, although the mode chosen before stays stored, and
  // both no-viewports commands are ticked together because they show one shared state.
  view->SendMessage(WM_COMMAND, 41099);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 0, 0, 1, 1}));
  view->SendMessage(WM_COMMAND, 40062);
  EXPECT_EQ(ticks(), (std::vector<int>{0, 1, 0, 0, 0})) << "toggled back, the stored mode kept";
}

}  // namespace
}  // namespace nyxtest
