// The compare view's print options: what it reads of the stored print
// settings, the printer lines, and what OK keeps.
#include <ComPrintOptionsDlg.h>
#include <afxresponder.h>
#include <profileutils.h>

#include <cstring>

#include "printer_fixture.h"
#include "test_panapp.h"

namespace {

// Runs the compare view's print options dialog against the fixture's printer and an ini file of
// its own. One test writes profile values as text and checks what GetPrintSettings makes of them;
// the other plays the user in the modal dialog and then reads the profile back. Both hand the same
// print dialog to the options dialog, so its device context and device mode are the shared state.
// The device context is only lent to it, while the device mode is freed in TearDown.
class ComPrintTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    // As in MFC, the application object frees this name, so it has to be a heap copy.
    app.m_pszProfileName = strdup(std::filesystem::absolute("comprint.ini").string().c_str());
    // Emptied so that values of an earlier run do not count.
    std::ofstream(app.m_pszProfileName) << "";
    dialog.m_pd.hDC = dc;
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    if (dialog.m_pd.hDevMode) GlobalFree(dialog.m_pd.hDevMode);
    // Taken back before the base fixture's TearDown, so the dialog keeps no hold on the printer.
    dialog.m_pd.hDC = nullptr;
    PrinterTest::TearDown();
  }
  CWinApp app{"ComPrintTest"};
  CPrintDialog dialog{FALSE};
};

TEST_F(ComPrintTest, StoredSettingsReadAsThePrintNeedsThem) {
  // A row holds three stored texts and the results expected. Only area 1 turns the extents off.
  // Stored units 1, 2, 3 read as 1, 2, 4, while margin units start at 0, so 0, 1, 2 read as 1, 2,
  // 4.
  struct Case {
    const char *area, *units, *marginUnits;
    BOOL extents;
    int unitCode;
    short marginCode;
  } cases[] = {{"0", "1", "0", TRUE, 1, 1},
               {"1", "2", "1", FALSE, 2, 2},
               {"3", "3", "2", TRUE, 4, 4},  // an area the compare view lacks prints the extents
               {"-1", "0", "7", TRUE, 0, 1}};
  for (const Case& c : cases) {
    CProfileUtils::WriteProfileStringA("NyxPrintOptions", "Area", c.area);
    CProfileUtils::WriteProfileStringA("NyxPrintOptions", "Units", c.units);
    CProfileUtils::WriteProfileStringA("NyxPrintOptions", "ForceToBlack", "1");
    CProfileUtils::WriteProfileStringA("NyxPrintMargins", "Units", c.marginUnits);
    CProfileUtils::WriteProfileStringA("NyxPrintMargins", "Left", "1.5");
    CProfileUtils::WriteProfileStringA("NyxPrintHeadersFooters", "LogFont", "-14,0,0,0,700,0,0,0,0,0,0,0,0");
    CProfileUtils::WriteProfileStringA("NyxPrintHeadersFooters", "Facename", "Courier New");
    // The order is red, green, blue, so this is pure blue.
    CProfileUtils::WriteProfileStringA("NyxPrintHeadersFooters", "TextColor", "0,0,255");
    CComPrintOptionsDlg options(nullptr, &dialog);
    BOOL black = FALSE, extents = FALSE;
    LOGFONTA font{};
    COLORREF colour = 0;
    // No row expects -1, so a result left unset shows up.
    int unitCode = -1;
    short marginCode = -1;
    double l = 0, t = 0, r = 0, b = 0;
    options.GetPrintSettings(black, extents, font, colour, unitCode, marginCode, l, t, r, b);
    EXPECT_TRUE(black) << c.area;
    EXPECT_EQ(extents, c.extents) << c.area;
    EXPECT_EQ(unitCode, c.unitCode) << c.units;
    EXPECT_EQ(marginCode, c.marginCode) << c.marginUnits;
    EXPECT_DOUBLE_EQ(l, 1.5);
    EXPECT_EQ(font.lfHeight, -14);
    EXPECT_STREQ(font.lfFaceName, "Courier New");
    EXPECT_EQ(colour, RGB(0, 0, 255));
  }
}

// The dialog shows the printer, takes the user's choices on OK, and keeps
// the printer when Print Setup is cancelled.
TEST_F(ComPrintTest, TheDialogShowsThePrinterAndKeepsTheChoices) {
  TestPanApp panApp;
  // A device mode travels as a movable global handle. It is locked while it is filled and unlocked
  // before the dialog uses it.
  dialog.m_pd.hDevMode = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DEVMODEA));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(dialog.m_pd.hDevMode));
  std::strcpy(reinterpret_cast<char*>(dm->dmDeviceName), "Letter");
  dm->dmPaperSize = 9;
  dm->dmOrientation = DMORIENT_LANDSCAPE;
  GlobalUnlock(dialog.m_pd.hDevMode);
  CComPrintOptionsDlg options(nullptr, &dialog);
  std::string lines[3];
  bool setupAsked = false;
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    // The print dialog comes through the same responder, which notes the visit and cancels it.
    if (w == &dialog) return setupAsked = true, IDCANCEL;
    if (w != &options) return IDCANCEL;
    for (int i = 0; i < 3; ++i) {
      // Controls 6157 to 6159 show the printer, the paper and the orientation, in that order.
      CString t;
      options.GetDlgItemText(6157 + i, t);
      lines[i] = t;
    }
    // This opens Print Setup, so the responder is entered again before SendMessage returns.
    options.SendMessage(WM_COMMAND, MAKEWPARAM(6156, BN_CLICKED), 0);
    options.CheckDlgButton(6129, BST_CHECKED);
    // CheckDlgButton changes only the button it names, so the other area button is cleared by
    // hand. The second one is stored as area 1.
    options.CheckDlgButton(6108, BST_UNCHECKED);
    options.CheckDlgButton(6109, BST_CHECKED);
    options.GetDlgItem(IDOK)->SendMessage(BM_CLICK);
    return IDOK;
  });
  ASSERT_EQ(options.DoModal(), IDOK);
  EXPECT_EQ(lines[0], "Letter");
  EXPECT_EQ(lines[1], "A4 210 x 297 mm");
  EXPECT_EQ(lines[2], "Landscape");
  EXPECT_TRUE(setupAsked);
  EXPECT_EQ(dialog.m_pd.hDC, dc) << "a cancelled setup keeps the printer";
  EXPECT_EQ(panApp.adopted, dialog.m_pd.hDevMode);
  // The choices are looked up in the profile only after this call.
  options.SaveSettings();
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintOptions", "ForceToBlack", 0), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintOptions", "Area", 0), 1);
}

}  // namespace
