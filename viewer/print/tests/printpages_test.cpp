// The print option pages against a scratch profile and the test printers.
#include <PrintMarginsDlg.h>
#include <PrintPageUtils.h>
#include <afxresponder.h>
#include <profileutils.h>
#include <win32/systest.h>

#include <cstring>
#include <functional>

#include "printer_fixture.h"

namespace {

class PrintPagesTest : public PrinterTest {
 protected:
  void SetUp() override {
    PrinterTest::SetUp();
    app.m_pszProfileName = strdup((std::filesystem::absolute("print.ini")).string().c_str());
    std::ofstream(app.m_pszProfileName) << "";
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    PrinterTest::TearDown();
  }
  // Opens the page in a sheet, lets act work on it, then closes the sheet
  // with OK; false when the page refused to be left.
  bool Run(CPropertyPage& page, const std::function<void()>& act) {
    CPropertySheet sheet("Print");
    sheet.AddPage(&page);
    bool closed = false;
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &sheet) return IDCANCEL;
      act();
      closed = sheet.PressButton(PSBTN_OK);
      if (!closed) sheet.PressButton(PSBTN_CANCEL);
      return IDCANCEL;
    });
    sheet.DoModal();
    return closed;
  }
  static void Write(const char* section, std::initializer_list<std::pair<const char*, const char*>> keys) {
    for (auto& [k, v] : keys) CProfileUtils::WriteProfileStringA(section, k, v);
  }
  CWinApp app{"PrintPagesTest"};
};

// Stored margins load within the printer's range unless minimum margins are
// ignored; the unit code is that of the print settings.
TEST_F(PrintPagesTest, MarginsLoadWithinThePrinterRange) {
  struct Case {
    const char *units, *ignore, *left, *right;
    short unit;
    double expectLeft, expectRight;
  } cases[] = {
      {"0", "0", "0", "1", 1, 0.25, 1},      // pulled up to the quarter-inch border
      {"0", "1", "0", "9", 1, 0, 9},          // ignored: kept as stored
      {"7", "0", "0", "1", 1, 0.25, 1},      // an unknown unit reads as inches
      {"1", "0", "0", "300", 2, 6.35, 209.55}, // millimetres, right pulled down to the maximum
      {"0", "0", "x", "", 1, 0.25, 0.25},    // not numbers: 0, then the minimum
  };
  for (const Case& c : cases) {
    Write("NyxPrintMargins", {{"Units", c.units}, {"IgnoreMin", c.ignore}, {"Left", c.left}, {"Right", c.right}});
    CNyxMarginsDlg page;
    page.SetPrinterDC(dc);
    short unit = 0;
    double l, t, r, b;
    BOOL ignore;
    page.GetMargins(unit, l, t, r, b, ignore);
    EXPECT_EQ(unit, c.unit) << c.units;
    EXPECT_DOUBLE_EQ(l, c.expectLeft) << c.units << " " << c.left;
    EXPECT_DOUBLE_EQ(r, c.expectRight) << c.units << " " << c.right;
  }
  // Before the profile is read the printer DC sets the minimum.
  CNyxMarginsDlg fresh;
  fresh.SetPrinterDC(dc);
  EXPECT_DOUBLE_EQ(fresh.m_dTop, 0.25);
  fresh.SaveSettings();
  EXPECT_EQ(CProfileUtils::GetProfileStringA("NyxPrintMargins", "Top", "unset"), "unset") << "not loaded: nothing written";
}

TEST_F(PrintPagesTest, MarginsPageConvertsUnitsAndRefusesMarginsOutsideThePaper) {
  Write("NyxPrintMargins", {{"Units", "0"}, {"Left", "1"}, {"Top", "1"}, {"Right", "1"}, {"Bottom", "1"}});
  int refusals = 0;
  NyxTest_SetMessageBoxResponder([&](HWND, const char*, const char*, UINT) { return ++refusals, IDOK; });
  CNyxMarginsDlg page;
  page.SetPrinterDC(dc);
  bool closed = Run(page, [&] {
    auto* units = static_cast<CComboBox*>(page.GetDlgItem(6163));
    units->SetCurSel(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6163, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
    CString text;
    page.GetDlgItemText(6122, text);
    EXPECT_STREQ(text, "25.4");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6167, BN_CLICKED), 0);  // the printer's minimum
    EXPECT_DOUBLE_EQ(page.m_dRight, 6.35);
    page.SetDlgItemText(6121, "300");  // beyond the paper
    EXPECT_FALSE(page.OnKillActive());
    EXPECT_EQ(refusals, 1);
    page.SetDlgItemText(6121, "12.5");
  });
  NyxTest_SetMessageBoxResponder(nullptr);
  EXPECT_TRUE(closed);
  page.SaveSettings();
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintMargins", "Units", -1), 1);
  EXPECT_DOUBLE_EQ(NyxGetProfileReal("NyxPrintMargins", "Bottom", 0), 12.5);
  EXPECT_DOUBLE_EQ(NyxGetProfileReal("NyxPrintMargins", "Left", 0), 6.35);
}

// Without a printer DC (the options page before one is chosen) switching
// the unit still converts the lengths, and nothing clamps them.
TEST_F(PrintPagesTest, MarginsSwitchUnitsWithoutAPrinter) {
  Write("NyxPrintMargins", {{"Units", "0"}, {"Left", "1"}, {"Top", "0.1"}, {"Right", "2"}, {"Bottom", "0"}});
  CNyxMarginsDlg page;
  CString left, top, right;
  Run(page, [&] {
    auto* units = static_cast<CComboBox*>(page.GetDlgItem(6163));
    units->SetCurSel(1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6163, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
    page.GetDlgItemText(6122, left);
    page.GetDlgItemText(6124, top);
    page.GetDlgItemText(6123, right);
    units->SetCurSel(0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6163, CBN_SELCHANGE), (LPARAM)units->GetSafeHwnd());
  });
  EXPECT_STREQ(left, "25.4");
  EXPECT_STREQ(top, "2.54");
  EXPECT_STREQ(right, "50.8");
  EXPECT_DOUBLE_EQ(page.m_dLeft, 1);
  EXPECT_DOUBLE_EQ(page.m_dTop, 0.1);
  EXPECT_DOUBLE_EQ(page.m_dBottom, 0);
}

}  // namespace
