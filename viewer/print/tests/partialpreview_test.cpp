// The partial preview of the print options page: the engine's lay-out of
// the current choices shown as tiles, a scale that needs too many sheets
// turned to fit, a missing region refused, the paper turned to the page
// only while the preview shows.
#include <DOLVControl.h>
#include <PartialPreviewDlg.h>
#include <PrintOptionsDlg.h>
#include <PrintRecords.h>
#include <afxresponder.h>
#include <profileutils.h>
#include <viewcore/nullpanview.h>
#include <win32/systest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printer_fixture.h"

namespace {

// An engine that lays a page out on `across` sheets side by side at fit,
// and on 40 sheets at any scale.
class CLayoutControl : public CDOLVControl {
 public:
  int kind = 2;
  int across = 3;
  tagPAN_Rect pageRect{{0, 0, 0}, {300, 100, 0}};
  std::vector<PAN_CtlPrintOptions> asked;
  UINT GetPage() override { return 1; }
  int GetNumPages() override { return 1; }
  void GetFile(PAN_CtlFileInfo& info) override {
    std::memset(&info, 0, sizeof info);
    info.nType = kind;
    info.Insert.Scale = {1, 1, 1};
  }
  void GetPageSize(tagPAN_Rect& r, UINT) override { r = pageRect; }
  int PrintPreview(PAN_CtlPrintOptions& o) override {
    asked.push_back(o);
    bool scaled = o.dScaleDrawing != 0 && o.dScalePaper != 0;
    int n = scaled ? 40 : across;
    o.nSheets = n;
    o.nAcross = (int16_t)(scaled ? 8 : across);
    o.nDown = (int16_t)(scaled ? 5 : 1);
    o.hSheetRanges = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(tagPAN_Rect) * n);
    o.hSheetRects = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(RECT) * n);
    auto* ranges = static_cast<tagPAN_Rect*>(::GlobalLock(o.hSheetRanges));
    auto* rects = static_cast<RECT*>(::GlobalLock(o.hSheetRects));
    double w = (o.Range.max.x - o.Range.min.x) / std::max(1, (int)o.nAcross);
    for (int i = 0; i < n; ++i) {
      int column = i % std::max(1, (int)o.nAcross);
      ranges[i] = {{o.Range.min.x + column * w, o.Range.min.y, 0}, {o.Range.min.x + (column + 1) * w, o.Range.max.y, 0}};
      rects[i] = {0, 0, 2400, 3000};
    }
    ::GlobalUnlock(o.hSheetRanges);
    ::GlobalUnlock(o.hSheetRects);
    return 0;
  }
};

// What the dialog showed.
struct Shown {
  int dialogs = 0;
  std::string sheets, size;
  std::vector<CRect> tiles;
  short orientation = 0;
};

class PartialPreviewTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    app.m_pszProfileName = strdup(std::filesystem::absolute("partial.ini").string().c_str());
    std::ofstream(app.m_pszProfileName) << "";
    ASSERT_TRUE(control.CreateEx(0, AFX_WND_CLASS, "engine", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    mode = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
    auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
    dm->dmSize = sizeof(DEVMODEA);
    dm->dmFields = DM_ORIENTATION;
    dm->dmOrientation = DMORIENT_PORTRAIT;
    ::GlobalUnlock(mode);
    dialog.m_pd.hDC = dc;
    dialog.m_pd.hDevMode = mode;
    AfxSetModalResponder([this](CWnd* dlg) {
      auto* partial = dynamic_cast<CPartialPrintPreviewDlg*>(dlg);
      if (!partial) return (INT_PTR)IDCANCEL;
      ++shown.dialogs;
      shown.sheets = (LPCSTR)partial->SheetText();
      shown.size = (LPCSTR)partial->SizeText();
      if (partial->m_layout.GetSafeHwnd())
        for (int i = 0; i < 3; ++i) shown.tiles.push_back(partial->m_layout.TileRect(i));
      auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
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

TEST_F(PartialPreviewTest, TheSheetsOfTheCurrentChoicesShowAsTiles) {
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "AutoOrientation", "0");
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  page.OnPartialPreview();
  ASSERT_EQ(shown.dialogs, 1);
  EXPECT_EQ(shown.sheets, "3 sheets (3 x 1)");
  // A letter sheet with a quarter-inch border: 8 x 10.5 in.
  EXPECT_EQ(shown.size, "Printable area of a sheet: 8.00 x 10.50 in");
  ASSERT_EQ(shown.tiles.size(), 3u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_FALSE(shown.tiles[i].IsRectEmpty());
    EXPECT_LE(shown.tiles[i].right, shown.tiles[i + 1].left + 1) << "tile " << i + 1 << " lies left of the next";
    EXPECT_EQ(shown.tiles[i].Height(), shown.tiles[i + 1].Height());
  }
  ASSERT_EQ(control.asked.size(), 1u);
  EXPECT_EQ(control.asked[0].pPrintDlg, reinterpret_cast<PAN_PrintDlgHead*>(&dialog.m_pd));
  EXPECT_EQ(control.asked[0].dScaleDrawing, 0) << "fit asks no scale";
}

TEST_F(PartialPreviewTest, AScaleNeedingTooManySheetsIsShownFitted) {
  CProfileUtils::WriteProfileStringA("NyxPrintOptions", "AutoOrientation", "0");
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  page.m_nScaling = 1;
  page.m_dFactor1 = 1;
  page.m_dFactor2 = 1;
  page.OnPartialPreview();
  ASSERT_EQ(control.asked.size(), 2u);
  EXPECT_NE(control.asked[0].dScaleDrawing, 0);
  EXPECT_EQ(control.asked[1].dScaleDrawing, 0);
  EXPECT_EQ(control.asked[1].dScalePaper, 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("32 sheets"), std::string::npos) << messages[0];
  EXPECT_EQ(page.m_nScaling, 0);
  EXPECT_EQ(shown.sheets, "3 sheets (3 x 1)");
}

// A view in pan mode with items selected: the selection is the area.
class CPanModeView : public CNullPanView {
 public:
  int askedKind = -1;
  BOOL IsInPanMode() const override { return TRUE; }
  int GetSelectedNodeCount() override { return 2; }
  void GetViewRange(tagPAN_Rect& r, int kind, const std::vector<PanNodeRef>*) override {
    askedKind = kind;
    r = {{10, 20, 0}, {40, 60, 0}};
  }
};

TEST_F(PartialPreviewTest, ASelectedAreaNeedsARegionOnlyOutsidePanMode) {
  CNyxPrintOptionsDlg page(nullptr, &dialog, &control, nullptr, FALSE, FALSE, nullptr);
  page.LoadSettings();
  page.m_nArea = 3;
  page.m_bRegionValid = false;
  page.OnPartialPreview();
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
  EXPECT_EQ(shown.size, "Printable area of a sheet: 10.50 x 8.00 in");
  auto* dm = static_cast<DEVMODEA*>(::GlobalLock(mode));
  EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
  ::GlobalUnlock(mode);
  EXPECT_EQ(::GetDeviceCaps(dc, HORZRES), 2400) << "the printer is portrait again";
}

}  // namespace
