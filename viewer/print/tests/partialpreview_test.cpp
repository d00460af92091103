// The partial preview of the print options page: the engine's lay-out of
// the current choices with the paper, printable and drawing area lines, a
// scale that needs too many sheets turned to fit, a missing region refused,
// the paper turned to the page only while the preview shows; the picture
// of the sheets and of a scaled print.
#include <DOLVControl.h>
#include <PartialPreviewDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintRecords.h>
#include <afxresponder.h>
#include <profileutils.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "printer_fixture.h"

namespace {

// An engine that lays a page out on `across` sheets side by side at fit,
// and on 40 sheets at any scale.
class CLayoutControl : public CDOLVControl {
 public:
  // GetFile reports this as the file's nType.
  int kind = 2;
  int across = 3;
  // Three times as wide as high, so with automatic orientation the paper has to turn.
  tagPAN_Rect pageRect{{0, 0, 0}, {300, 100, 0}};
  // One copy for each call of PrintPreview, taken before the reply is written into the record, so
  // the tests see what the page asked for.
  std::vector<PAN_CtlPrintOptions> asked;
  UINT GetPage() override { return 1; }
  int GetNumPages() override { return 1; }
  void GetFile(PAN_CtlFileInfo& info) override {
    std::memset(&info, 0, sizeof info);
    info.nType = kind;
    // The memset above has left the scale at zero, so it is set to 1 on each axis afterwards.
    info.Insert.Scale = {1, 1, 1};
  }
  void GetPageSize(tagPAN_Rect& r, UINT) override { r = pageRect; }
  int PrintPreview(PAN_CtlPrintOptions& o) override {
    asked.push_back(o);
    // Both factors must be set to count as a scale; a request to fit leaves them at 0.
    bool scaled = o.dScaleDrawing != 0 && o.dScalePaper != 0;
    // 40 sheets, 8 across and 5 down, exceed the 32 that the page's message names; the 3 sheets of
    // a fit do not.
    int n = scaled ? 40 : across;
    o.nSheets = n;
    o.nAcross = (int16_t)(scaled ? 8 : across);
    o.nDown = (int16_t)(scaled ? 5 : 1);
    // Both blocks hold one entry per sheet and are handed over in the record; this class keeps no
    // handle to them and does not free them.
    o.hSheetRanges = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(tagPAN_Rect) * n);
    o.hSheetRects = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(RECT) * n);
    auto* ranges = static_cast<tagPAN_Rect*>(::GlobalLock(o.hSheetRanges));
    auto* rects = static_cast<RECT*>(::GlobalLock(o.hSheetRects));
    // The range's width is shared out among the columns: a range of 0 to 300 on three sheets gives
    // 0 to 100, 100 to 200 and 200 to 300. The max keeps a count of 0 from dividing by zero.
    double w = (o.Range.max.x - o.Range.min.x) / std::max(1, (int)o.nAcross);
    for (int i = 0; i < n; ++i) {
      int column = i % std::max(1, (int)o.nAcross);
      ranges[i] = {{o.Range.min.x + column * w, o.Range.min.y, 0}, {o.Range.min.x + (column + 1) * w, o.Range.max.y, 0}};
      // At the test printer's 300 dpi this is 8 x 10 inches, so three sheets side by side make a
      // drawing area of 24 x 10.
      rects[i] = {0, 0, 2400, 3000};
    }
    ::GlobalUnlock(o.hSheetRanges);
    ::GlobalUnlock(o.hSheetRects);
    return 0;
  }
};

// What the dialog showed.
struct Shown {
  // Filled by the responder while the dialog is up, because its texts can no longer be read once
  // DoModal has returned.
  int dialogs = 0;
  std::string paper, printable, drawing;
  int across = 0;
  short orientation = 0;
};

// Runs the options page's preview against the layout engine above and the printer context of
// PrinterTest. No dialog waits for a user: the responder notes what the preview shows and closes
// it.
class PartialPreviewTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    app.m_pszProfileName = strdup(std::filesystem::absolute("partial.ini").string().c_str());
    std::ofstream(app.m_pszProfileName) << "";
    ASSERT_TRUE(control.CreateEx(0, AFX_WND_CLASS, "engine", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // A movable global block, the form in which a print dialog holds its DEVMODE. dmFields names
    // the orientation alone, so the other settings do not count as given.
    mode = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
    dm->dmSize = sizeof(DEVMODEA);
    dm->dmFields = DM_ORIENTATION;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    ::GlobalUnlock(mode);
    // The print dialog is never opened; it only carries these two handles to the page.
    dialog.m_pd.hDC = dc;
    dialog.m_pd.hDevMode = mode;
    AfxSetModalResponder([this](CWnd* dlg) {
      auto* partial = dynamic_cast<CPartialPrintPreviewDlg*>(dlg);
      // Some other dialog is cancelled and not counted, so `dialogs` counts previews alone.
      if (!partial) return (INT_PTR)IDCANCEL;
      ++shown.dialogs;
      CString text;
      partial->GetDlgItemText(6102, text);
      shown.paper = (LPCSTR)text;
      partial->GetDlgItemText(6103, text);
      shown.printable = (LPCSTR)text;
      partial->GetDlgItemText(6104, text);
      shown.drawing = (LPCSTR)text;
      EXPECT_EQ(partial->m_preview.GetDlgCtrlID(), 6101) << "the picture lies on its static";
      auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
      // Read while the preview is up, because a turned paper is turned back once it closes.
      shown.orientation = dm->dmOrientation;
      ::GlobalUnlock(mode);
      return (INT_PTR)IDOK;
    });
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override {
    control.DestroyWindow();
    // The dialog has only borrowed the handles, so it lets go of them before the block is freed
    // and PrinterTest cleans up.
    dialog.m_pd.hDC = nullptr;
    dialog.m_pd.hDevMode = nullptr;
    ::GlobalFree(mode);
    AfxSetModalResponder(nullptr);
    NyxTest_SetMessageBoxResponder(nullptr);
    PrinterTest::TearDown();
  }
  CWinApp app{"PartialPreviewTest"};
  CLayoutControl control;
  CPrintDialog dialog{FALSE};
  HGLOBAL mode = nullptr;
  Shown shown;
  std::vector<std::string> messages;
};

TEST_F(PartialPreviewTest, TheSheetsOfTheCurrentChoicesShowWithPaperPrintableAndDrawingArea) {
  // Written before LoadSettings, which reads it. Without it the wide page could turn the paper and
  // the portrait sizes below would not hold.
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "AutoOrientation", "0");
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  page.OnPartialPreview();
  ASSERT_EQ(shown.dialogs, 1);
  // A letter sheet with a quarter-inch border; three sheets of 8 x 10 in
  // side by side.
  EXPECT_EQ(shown.paper, "Paper: 8.50 in x 11.00 in");
  // 2400 and 3150 printable pixels at 300 dpi.
  EXPECT_EQ(shown.printable, "Printable area: 8.00 in x 10.50 in");
  EXPECT_EQ(shown.drawing, "Drawing area: 24.00 in x 10.00 in");
  ASSERT_EQ(control.asked.size(), 1u);
  // The engine must get the dialog's own print structure and not a copy, hence the comparison of
  // addresses.
  EXPECT_EQ(control.asked[0].pPrintDlg, reinterpret_cast<PAN_PrintDlgHead*>(&dialog.m_pd));
  EXPECT_EQ(control.asked[0].dScaleDrawing, 0) << "fit asks no scale";
}

TEST_F(PartialPreviewTest, AScaleNeedingTooManySheetsIsShownFitted) {
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "AutoOrientation", "0");
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  // Any scale brings 40 sheets from the engine; the factors 1 and 1 are nonzero, so the request
  // counts as scaled.
  page.m_nScaling = 1;
  page.m_dFactor1 = 1;
  page.m_dFactor2 = 1;
  page.OnPartialPreview();
  // The first request is scaled and comes back with 40 sheets; after the message a second one asks
  // for a fit and gets 3.
  ASSERT_EQ(control.asked.size(), 2u);
  EXPECT_NE(control.asked[0].dScaleDrawing, 0);
  EXPECT_EQ(control.asked[1].dScaleDrawing, 0);
  EXPECT_EQ(control.asked[1].dScalePaper, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("32 sheets"), std::string::npos) << messages[0];
  // The page's own choice is changed too, not just the request.
  EXPECT_EQ(page.m_nScaling, 0);
  EXPECT_EQ(shown.drawing, "Drawing area: 24.00 in x 10.00 in") << "the fitted lay-out";
}

// A view in pan mode with items selected: the selection is the area.
class CPanModeView : public CNullPanView {
 public:
  // Stays -1 until the page asks for a range.
  int askedKind = -1;
  BOOL IsInPanMode() const override { return TRUE; }
  int GetSelectedNodeCount() override { return 2; }
  void GetViewRange(tagPAN_Rect& r, int kind, const std::vector<PanNodeRef>*) override {
    askedKind = kind;
    // Unlike the engine's page of 0 to 300, so the test can tell which of the two ranges was used.
    r = {{10, 20, 0}, {40, 60, 0}};
  }
};

TEST_F(PartialPreviewTest, ASelectedAreaNeedsARegionOnlyOutsidePanMode) {
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  page.m_nArea = 3;
  page.m_bRegionValid = false;
  page.OnPartialPreview();
  // The refusal comes before the engine is asked and before a dialog opens.
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_TRUE(control.asked.empty());
  EXPECT_EQ(shown.dialogs, 0);

  CPanModeView view;
  CNyxPrintOptionsDlg panPage(nullptr, &dialog, &control, &view, FALSE, FALSE, nullptr);
  panPage.LoadSettings();
  panPage.m_nArea = 3;
  panPage.OnPartialPreview();
  EXPECT_EQ(messages.size(), 1u) << "no second refusal";
  ASSERT_EQ(control.asked.size(), 1u);
  EXPECT_EQ(view.askedKind, 2) << "the view's selection";
  EXPECT_EQ(control.asked[0].Range.min.x, 10);
  EXPECT_EQ(control.asked[0].Range.max.y, 60);
  EXPECT_EQ(shown.dialogs, 1);
}

TEST_F(PartialPreviewTest, AWidePageTurnsThePaperOnlyWhileItShows) {
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "AutoOrientation", "1");
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  page.OnPartialPreview();
  ASSERT_EQ(shown.dialogs, 1);
  EXPECT_EQ(shown.orientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(shown.printable, "Printable area: 10.50 in x 8.00 in");
  // The block is locked again after the preview has closed, to see that the orientation was put
  // back.
  auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
  EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
  ::GlobalUnlock(mode);
  // Landscape would give 3150 here, so the device context has been turned back as well as the
  // DEVMODE.
  EXPECT_EQ(::GetDeviceCaps(dc, HORZRES), 2400) << "the printer is portrait again";
}

// A lay-out record on the test printer: sheets of the printable area.
class PreviewPictureTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    head.hDC = dc;
    record.pPrintDlg = &head;
  }
  void TearDown() override {
    // The test allocates these blocks itself in Sheets and so frees them here.
    if (record.hSheetRects) ::GlobalFree(record.hSheetRects);
    if (record.hSheetRanges) ::GlobalFree(record.hSheetRanges);
    PrinterTest::TearDown();
  }
  // Every sheet gets the same rectangle, but only the first range is set; the others stay zero.
  // Call it once per test, since a second call would overwrite the handles without freeing the
  // blocks.
  void Sheets(int across, int down, RECT rect, tagPAN_Rect first) {
    record.nAcross = (int16_t)across, record.nDown = (int16_t)down, record.nSheets = across * down;
    record.hSheetRects = ::GlobalAlloc(GMEM_MOVEABLE, sizeof(RECT) * record.nSheets);
    record.hSheetRanges = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(tagPAN_Rect) * record.nSheets);
    auto* rects = static_cast<RECT*>(::GlobalLock(record.hSheetRects));
    for (int i = 0; i < record.nSheets; ++i) rects[i] = rect;
    ::GlobalUnlock(record.hSheetRects);
    *static_cast<tagPAN_Rect*>(::GlobalLock(record.hSheetRanges)) = first;
    ::GlobalUnlock(record.hSheetRanges);
  }
  // Paints the picture into a 400 x 280 bitmap and keeps it as a PNG.
  void Paint(const char* png) {
    HDC screen = ::GetDC(nullptr);
    mem = ::CreateCompatibleDC(screen);
    bmp = ::CreateCompatibleBitmap(screen, 400, 280);
    ::ReleaseDC(nullptr, screen);
    old = ::SelectObject(mem, bmp);
    // The control needs no window here, as it paints into the context it is given.
    CPartialPreviewCtrl preview;
    preview.SetRecord(&record, yUp);
    preview.Paint(mem, CRect(0, 0, 400, 280));
    ::SelectObject(mem, old);
    // The bitmap is out of the context while it is saved, since GDI does not read the bits of a
    // selected bitmap reliably. It is selected again below so that GetPixel can see it.
    EXPECT_TRUE(GdiSaveBitmapPng(bmp, png));
    old = ::SelectObject(mem, bmp);
  }
  // Has to follow each Paint before the next one, which overwrites the three handles. The old
  // bitmap goes back first, because a selected one cannot be deleted.
  void ReleasePicture() {
    ::SelectObject(mem, old);
    ::DeleteDC(mem);
    ::DeleteObject(bmp);
  }
  int Count(COLORREF colour) {
    int n = 0;
    for (int y = 0; y < 280; ++y)
      for (int x = 0; x < 400; ++x) n += ::GetPixel(mem, x, y) == colour;
    return n;
  }
  // Runs of black pixels along a row (vertical lines) or a column.
  int BlackRuns(bool alongRow, int at) {
    // Counts the steps from another colour into black, so a line several pixels thick is one run:
    // black, black, white, black makes 2.
    int runs = 0;
    bool in = false;
    for (int i = 0; i < (alongRow ? 400 : 280); ++i) {
      bool black = ::GetPixel(mem, alongRow ? i : at, alongRow ? at : i) == RGB(0, 0, 0);
      runs += black && !in;
      in = black;
    }
    return runs;
  }
  PAN_PrintDlgHead head{};
  PAN_CtlPrintOptions record{};
  bool yUp = false;
  HDC mem = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
};

TEST_F(PreviewPictureTest, TwoByThreeSheetsShowOneVerticalAndTwoHorizontalBorders) {
  // Letter at 300 dpi: 2550 x 3300 pixels, printable from 75 to 2475 and 3225.
  Sheets(2, 3, RECT{75, 75, 2475, 3225}, {});
  Paint("preview_2x3.png");
  // The six sheets fill 76 x 66 of 400 x 280 at 0.0282: centred.
  const double k = std::min(393.0 / 5100, 273.0 / 9900);
  // The height decides: 273 / 9900 is about 0.0276, against 0.077 for the width. The sheets thus
  // cover about 140 x 273 pixels, with left at 129 and top at 3.
  const int left = 3 + int(393 - 5100 * k) / 2, top = 3 + int(273 - 9900 * k) / 2;
  const int sheetH = int(3300 * k), sheetW = int(2550 * k);
  EXPECT_EQ(BlackRuns(true, top + sheetH / 2), 1) << "one border between the columns";
  EXPECT_EQ(BlackRuns(false, left + sheetW / 2), 2) << "two borders between the rows";
  EXPECT_EQ(::GetPixel(mem, 1, 1), RGB(0x7D, 0x7D, 0x7D)) << "the grey around the sheets";
  // The unprintable 75 pixels shrink to about 2, so a point one pixel in still lies on the border.
  EXPECT_EQ(::GetPixel(mem, left + 1, top + 1), RGB(255, 255, 255)) << "a sheet's unprintable border";
  // A COLORREF holds blue in its high byte: this is red A0, green A0, blue C8.
  EXPECT_GT(Count(0xC8A0A0), 0) << "the printed parts hatched";
  ReleasePicture();

  // No sheets across: the grey alone.
  record.nAcross = 0;
  Paint("preview_none.png");
  EXPECT_EQ(Count(RGB(0x7D, 0x7D, 0x7D)), 400 * 280);
  ReleasePicture();

  // A device context that is no printer has no page size: the grey alone,
  // in either lay-out.
  record.nAcross = 2;
  HDC screen = ::CreateCompatibleDC(nullptr);
  head.hDC = screen;
  // 0 takes the lay-out of fitted sheets, 1 that of a scaled print.
  for (double scale : {0.0, 1.0}) {
    record.dScaleDrawing = record.dScalePaper = scale;
    Paint("preview_nopaper.png");
    EXPECT_EQ(Count(RGB(0x7D, 0x7D, 0x7D)), 400 * 280) << scale;
    ReleasePicture();
  }
  ::DeleteDC(screen);
}

TEST_F(PreviewPictureTest, AScaledPrintShowsPaperPrintableAreaAndTheDrawingBeyondThePaper) {
  // 1 in to 1 in: a drawing 12 in wide runs past the 8.5 in paper.
  record.dScaleDrawing = 1, record.dScalePaper = 1, record.nUnits = PAN_PRINTUNITS_INCHES;
  record.Range = {{0, 0, 0}, {12, 4, 0}};
  Sheets(1, 1, RECT{75, 75, 2475, 3225}, {{0, 0, 0}, {8, 10.5, 0}});
  Paint("preview_scale.png");
  // Bounds 0..3675 wide (75 + 12 x 300) and 0..3300 high: 393 / 3675 scale.
  const double k = std::min(273.0 / 3300, 393.0 / 3675);
  // Here too the height decides, with k about 0.0827. The point is (5, 5), within the border of 75
  // pixels, which is about 6 wide in the picture.
  EXPECT_EQ(::GetPixel(mem, 3 + int(30 * k), 3 + int(30 * k)), RGB(255, 255, 255)) << "the paper's border";
  const int paperRight = 3 + int(2550 * k);
  int drawing = 0, inside = 0;
  for (int y = 0; y < 280; ++y)
    for (int x = 0; x < 400; ++x) {
      // The column at paperRight, about 213, belongs to neither count, so rounding at the paper's
      // edge cannot spoil the result.
      drawing += x > paperRight && ::GetPixel(mem, x, y) == 0x969696;
      inside += x < paperRight && ::GetPixel(mem, x, y) == 0x969696;
    }
  EXPECT_GT(drawing, 0) << "the drawing's hatch right of the paper";
  EXPECT_EQ(inside, 0) << "on the paper the paper and its printable area lie above the drawing";
  EXPECT_GT(Count(0xC8A0A0), 0) << "the printable area's hatch";
  // The drawing ends near x 307, as 3675 x k is about 304, so this point lies well outside it.
  EXPECT_EQ(::GetPixel(mem, 398, 270), RGB(0x7D, 0x7D, 0x7D)) << "below the drawing, beside the paper";
  ReleasePicture();
}

}  // namespace

