// The printer device context: units, rounding, paper and margins on a
// letter printer with a quarter-inch border; the print request records.
#include <PrintDC.h>
#include <PrintRecords.h>

#include "printer_fixture.h"

namespace {

// Holds CPrintDC to exact figures on a printer whose settings are known, and to exceptions on a DC
// that is no printer. The wrapper borrows a DC that the fixture or the test creates and deletes.
// The plain tests at the end need no printer: they check the unit code mappings and the request
// records, whose sheet blocks are global memory released by Reset.
TEST_F(PrinterTest, UnitsConvertByTheTableAndRound) {
  CPrintDC pdc(dc);
  struct Case {
    double v;
    int from, to;
    double expect;
  } cases[] = {{1, kDCUnitInches, kDCUnitMM, 25.4},
               {1, kDCUnitInches, kDCUnitTwips, 1440},
               {25.4, kDCUnitMM, kDCUnitTwips, 1440},
               {1, kDCUnitMM, kDCUnitTwips, 56.69291338582678},
               {1440, kDCUnitTwips, kDCUnitMM, 25.4},
               {300, kDCUnitPixels, kDCUnitInches, 1},
               {25.4, kDCUnitMM, kDCUnitPixels, 300},
               {720, kDCUnitTwips, kDCUnitPixels, 150},
               {7, kDCUnitInches, 9, 7},   // an unknown unit: unchanged
               {7, -1, kDCUnitMM, 7}};
  for (const Case& c : cases) {
    // A count of 1 means one pair, so both values are converted; RoundValues below counts single
    // values.
    double pair[2] = {c.v, c.v};
    pdc.ConvertUnits(pair, 1, c.from, c.to, FALSE);
    EXPECT_NEAR(pair[0], c.expect, 1e-9) << c.v << " " << c.from << "->" << c.to;
    EXPECT_NEAR(pair[1], c.expect, 1e-9);
  }
  double r[3] = {1.23456789, -2.5, 1e6};
  // Rounding is to six decimals. Scaled by a million, 1e6 becomes 1e12, which no 32-bit integer
  // holds.
  pdc.RoundValues(r, 3);
  EXPECT_DOUBLE_EQ(r[0], 1.234568);
  EXPECT_NEAR(r[2], 1e6, 1e-6) << "too large for 32 bits, still whole";
  double pair[2] = {1.0 / 3, 2.0 / 3};
  // With equal units only the rounding asked for by TRUE is left to see.
  pdc.ConvertUnits(pair, 1, kDCUnitInches, kDCUnitInches, TRUE);
  EXPECT_DOUBLE_EQ(pair[0], 0.333333);
  EXPECT_DOUBLE_EQ(pair[1], 0.666667);
}

TEST_F(PrinterTest, PaperAndMarginsOfTheQuarterInchBorder) {
  CPrintDC pdc(dc);
  double w = 0, h = 0;
  pdc.GetPhysicalPageSize(w, h, kDCUnitInches);
  EXPECT_NEAR(w, 8.5, 1e-9);
  EXPECT_NEAR(h, 11, 1e-9);
  double l, t, r, b;
  pdc.GetMinimumMargins(l, t, r, b, kDCUnitInches, TRUE);
  // The fixture's margin of 6.35 mm is 0.25 in, or 75 dots.
  EXPECT_DOUBLE_EQ(l, 0.25);
  EXPECT_DOUBLE_EQ(t, 0.25);
  EXPECT_DOUBLE_EQ(r, 0.25);
  EXPECT_DOUBLE_EQ(b, 0.25);
  pdc.GetMaximumMargins(l, t, r, b, kDCUnitInches, TRUE);
  // The maximum is a position from the left edge of the paper: 8.5 - 0.25. The top one is 11 -
  // 0.25.
  EXPECT_DOUBLE_EQ(l, 8.25);
  EXPECT_DOUBLE_EQ(t, 10.75);
  // Clamping: 0 comes up to the minimum, 9 in down to the maximum; the
  // relative form measures from the printable area.
  double m[4] = {0, 1, 9, 0.5};
  pdc.ClampMargins(m[0], m[1], m[2], m[3], kDCUnitInches, TRUE, FALSE);
  EXPECT_DOUBLE_EQ(m[0], 0.25);
  EXPECT_DOUBLE_EQ(m[1], 1);
  EXPECT_DOUBLE_EQ(m[2], 8.25);
  EXPECT_DOUBLE_EQ(m[3], 0.5);
  double z[4] = {0, 0, 0, 25.4};
  // The values go in measured from the paper's edge and come out from the printable area: 0 is
  // raised to 6.35 and gives 0, 25.4 gives 25.4 - 6.35 = 19.05.
  pdc.ClampMargins(z[0], z[1], z[2], z[3], kDCUnitMM, TRUE, TRUE);
  EXPECT_DOUBLE_EQ(z[0], 0);
  EXPECT_DOUBLE_EQ(z[3], 19.05);
}

TEST_F(PrinterTest, EscapesThatFailRaiseAResourceException) {
  // A memory DC has no paper, so the page queries have nothing to answer with.
  HDC screen = CreateCompatibleDC(nullptr);
  {
    CPrintDC pdc(screen);
    double w, h;
    EXPECT_THROW(pdc.GetPhysicalPageSize(w, h, kDCUnitInches), CResourceException*);
    double l, t, r, b;
    EXPECT_THROW(pdc.GetMinimumMargins(l, t, r, b, kDCUnitMM, TRUE), CResourceException*);
  }
  EXPECT_NE(GetDeviceCaps(screen, LOGPIXELSX), 0) << "the DC outlives the wrapper";
  DeleteDC(screen);
  EXPECT_THROW(CPrintDC(nullptr), CResourceException*);
}

// The text calls reach the printer DC itself: a measured text has the
// printer's size, and gray-string output runs on the printer's handle.
TEST_F(PrinterTest, TextCallsGoToThePrinter) {
  CPrintDC pdc(dc);
  char text[] = "Sheet 1";
  RECT viaWrapper = {0, 0, 0, 0}, direct = {0, 0, 0, 0};
  DRAWTEXTPARAMS params = {sizeof(DRAWTEXTPARAMS), 4, 0, 0, 0};
  // DT_CALCRECT only measures: it fills the rectangle and draws nothing, so the two results can be
  // compared directly.
  int h = pdc.DrawTextEx(text, -1, &viaWrapper, DT_CALCRECT | DT_SINGLELINE, &params);
  EXPECT_EQ(h, ::DrawTextExA(dc, text, -1, &direct, DT_CALCRECT | DT_SINGLELINE, &params));
  EXPECT_GT(h, 0);
  EXPECT_EQ(viaWrapper.right, direct.right);
  EXPECT_GT(viaWrapper.right, 0);

  // Static, because a lambda that captures locals does not convert to a plain callback pointer.
  static HDC seen;
  static LPARAM seenData;
  seen = nullptr;
  GRAYSTRINGPROC output = [](HDC hdc, LPARAM data, int) -> BOOL {
    seen = hdc;
    seenData = data;
    return TRUE;
  };
  CBrush gray;
  gray.CreateSolidBrush(RGB(128, 128, 128));
  EXPECT_TRUE(pdc.GrayString(&gray, output, 42, 0, 10, 10, 0, 0));
  EXPECT_EQ(seen, dc);
  EXPECT_EQ(seenData, 42);
  // Without an output function the data is taken as the text itself.
  EXPECT_TRUE(pdc.GrayString(nullptr, nullptr, (LPARAM)text, -1, 10, 10, 0, 0));
}

TEST(PrintUnits, CodesMapBetweenTheThreeSystems) {
  int pan[] = {0, 1, 2, 3, 4, 5, -1}, dc[] = {0, 1, 2, 0, 3, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(PanUnitsToDCUnits(pan[i]), dc[i]) << pan[i];
  // Here the inputs are DC codes: 3 gives 4, the reverse of 4 giving 3 above. Codes without a
  // partner give 0.
  int back[] = {0, 1, 2, 4, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(DCUnitsToPanUnits(pan[i]), back[i]) << pan[i];
  EXPECT_EQ(PrintUnitsToDCUnits(3), 3);
  EXPECT_EQ(PrintUnitsToDCUnits(4), 0);
}

// A lay-out request reads back only the sheets its blocks hold and frees
// them; render requests carry the print flags.
TEST(PrintRecords, SheetsAreReadWithinTheirBlocks) {
  CNyxPrintRequest req;
  EXPECT_FALSE(req.IsLayoutSound());
  req->nSheets = 3;  // the engine claims three sheets but hands back two
  req->nAcross = 2;
  req->nDown = 1;
  // Each block has two entries, so SheetCount is the smaller of 3 claimed and 2 held, and index 2
  // is refused.
  req->hSheetRanges = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * sizeof(tagPAN_Rect));
  req->hSheetRects = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * sizeof(RECT));
  static_cast<RECT*>(GlobalLock(req->hSheetRects))[1] = RECT{1, 2, 3, 4};
  GlobalUnlock(req->hSheetRects);
  EXPECT_TRUE(req.IsLayoutSound());
  EXPECT_EQ(req.SheetCount(), 2);
  tagPAN_Rect range;
  RECT device;
  ASSERT_TRUE(req.GetSheet(1, range, device));
  EXPECT_EQ(device.right, 3);
  EXPECT_FALSE(req.GetSheet(2, range, device));
  EXPECT_FALSE(req.GetSheet(-1, range, device));
  req->nSheets = 33;
  EXPECT_FALSE(req.IsLayoutSound());
  req.Reset();
  EXPECT_EQ(req->hSheetRanges, nullptr);
  EXPECT_EQ(req.SheetCount(), 0);

  PAN_CtlRenderOptions render;
  NyxRenderChoices choices;
  choices.band = choices.forceToBlack = choices.noColumnHeaders = true;
  NyxInitRenderOptions(render, nullptr, tagPAN_Rect{}, RECT{0, 0, 10, 10}, PAN_PRINT_OPAQUE | PAN_PRINT_IGNOREMIN, choices);
  // Compared as a whole, so a flag too many fails as well as one missing.
  EXPECT_EQ(render.dwFlags, 0x1u | 0x8 | 0x100 | 0x4000 | 0x20000);
  EXPECT_EQ(render.nPenWidths, 0);
}

}  // namespace
