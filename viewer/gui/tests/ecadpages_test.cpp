// The ECAD option pages in a sheet through a responder: thickness limits in
// the shown unit, stored values out of range, the dimming level, the kept
// hidden switches, and the 3D board colours.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxresponder.h>
#include <gdi/gdiextra.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include <profileutils.h>
#include <win32/systest.h>

#include "options/CfgEcadPages.h"
#include "page_sheet.h"

namespace {

namespace fs = std::filesystem;

// Seeds profile entries, shows an option page in a sheet through Run and reads or edits its
// controls from a callback while the window exists. Run also gets the button that ends the sheet:
// OK lets the page check and store its values, Cancel must leave the profile alone. The outcome is
// then judged from the profile, the message box log or values captured in the callback. Seeding
// has to come before Run, because the page shows what is stored at that time.
class EcadPagesTest : public PageSheetTest {
 protected:
  EcadPagesTest() : PageSheetTest("EcadPagesTest") {}
  void SetUp() override {
    PageSheetTest::SetUp();
    NyxTest_ClearMessageBoxLog();
  }
  // Selects by displayed name, so a unit code need not equal its position in the list. The search
  // starts at the first item (-1) and matches by prefix.
  static void ChooseUnit(CWnd& p, int code) {
    auto* c = static_cast<CComboBox*>(p.GetDlgItem(6237));
    c->SelectString(-1, CCfgEcadDlg::UnitName(code));
  }
};

}  // namespace

TEST_F(EcadPagesTest, ThicknessesOutOfRangeAreRefusedWithTheLimitInTheShownUnit) {
  // Limits are exclusive at 0, and an empty field is refused like a 0. With both values bad, one
  // message names both and the focus goes to the board field, as in the "-1" and "700" case.
  struct Case {
    const char* board;
    const char* component;
    const char* start;  // the message's first words
    int focus;
  } cases[] = {
      {"610", "10", "The value for Board Thickness must be greater than 0 and less than ", 6250},
      {"10", "0", "The value for Component Height must be greater than 0 and less than ", 6253},
      {"10", "", "The value for Component Height must be greater than 0 and less than ", 6253},
      {"-1", "700", "The values for Component Height and Board Thickness must be greater than 0 and less than ", 6250},
  };
  // Snapshot of the whole profile, compared after the loop to show that none of the four refusals
  // stored anything.
  const std::string before = Profile();
  for (const Case& c : cases) {
    NyxTest_ClearMessageBoxLog();
    CCfgEcadDlg page;
    int focus = 0;
    EXPECT_FALSE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
      ChooseUnit(p, 2);
      p.SetDlgItemText(6250, c.board);
      p.SetDlgItemText(6253, c.component);
      // Called directly so that the refusal and the focus it sets can be read while the page still
      // has its window. OK may check the page again, so the log is only required to hold at least
      // one message.
      EXPECT_FALSE(page.OnKillActive());
      CWnd* f = CWnd::GetFocus();
      focus = f ? f->GetDlgCtrlID() : 0;
    })) << c.board << " " << c.component;
    ASSERT_GE(NyxTest_MessageBoxLog().size(), 1u);
    // The limit is 24000 mil in the chosen unit: 24000 * 0.0254 = 609.6 mm, printed with six
    // decimals.
    EXPECT_EQ(NyxTest_MessageBoxLog()[0].text,
              std::string(c.start) + "609.600000 " + (LPCSTR)CCfgEcadDlg::UnitName(2));
    EXPECT_EQ(focus, c.focus);
  }
  EXPECT_EQ(Profile(), before) << "nothing written";

  // 609.6 mm is the limit itself and passes.
  CCfgEcadDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    ChooseUnit(p, 2);
    p.SetDlgItemText(6250, "609.6");
  }));
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTTHICKNESSUNIT", 0), 2);
  // The text is stored as typed, without being padded to six decimals.
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("ECAD", "ECAD_3D_DEFAULTBOARDTHICKNESS", ""), "609.6");
}

TEST_F(EcadPagesTest, StoredValuesAreReadSafelyAndWrittenBack) {
  // Each seed tests one reading rule: unit 99 is unknown, 50000 is over the limit, 55 is valid and
  // must survive, and 0.999 lies above the highest dimming level.
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_3D_DEFAULTTHICKNESSUNIT", 99);
  CProfileUtils::WriteProfileStringA("ECAD", "ECAD_3D_DEFAULTBOARDTHICKNESS", "50000");
  CProfileUtils::WriteProfileStringA("ECAD", "ECAD_3D_DEFAULTCOMPONENTTHICKNESS", "55");
  CProfileUtils::WriteProfileStringA("Options", "2DSELECTION_DIMLEVEL", "0.999");
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_HIGHLIGHT_MODE", 7);
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_LOAD_3D_VIEW", 1);
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 1);
  CCfgEcadDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    CString unit, board, component;
    p.GetDlgItemText(6237, unit);
    p.GetDlgItemText(6250, board);
    p.GetDlgItemText(6253, component);
    EXPECT_STREQ(unit, CCfgEcadDlg::UnitName(12)) << "a unit code out of range reads as mil";
    EXPECT_STREQ(board, "40") << "more than 24000 mil reads as 40 mil";
    EXPECT_STREQ(component, "55");
    // The slider counts in hundredths and stops at 95, so 0.999 shows as 95 and is stored as 0.95.
    EXPECT_EQ(static_cast<CSliderCtrl*>(p.GetDlgItem(6291))->GetPos(), 95);
    EXPECT_TRUE(p.GetDlgItem(6291)->IsWindowEnabled());
    EXPECT_EQ(p.IsDlgButtonChecked(6297), BST_UNCHECKED);
    EXPECT_FALSE(p.GetDlgItem(6236)->IsWindowVisible());
  }));
  // OK writes the corrected values even though the callback changed no control, so bad entries do
  // not outlive one visit to the page.
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("Options", "2DSELECTION_DIMLEVEL", ""), "0.95");
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "ECAD_HIGHLIGHT_MODE", 0), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "ECAD_LOAD_3D_VIEW", 0), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "ECAD_3D_DEFAULTTHICKNESSUNIT", 0), 12);
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("ECAD", "ECAD_3D_DEFAULTBOARDTHICKNESS", ""), "40");
}

// The preview shows the board picture as opaque as the dimming leaves the
// unselected: nearly gone at 95, nearly full at 5, following the slider.
TEST_F(EcadPagesTest, ThePreviewFollowsTheDimmingLevel) {
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_3D_DEFAULTHIGHLIGHTSELECTION", 1);
  CProfileUtils::WriteProfileStringA("Options", "2DSELECTION_DIMLEVEL", "0.95");
  CCfgEcadDlg page;
  std::vector<COLORREF> centre;
  std::vector<int> alpha;
  Run(page, PSBTN_CANCEL, [&](CPropertyPage&) {
    auto sample = [&] {
      alpha.push_back(page.m_preview.GetTransparency());
      HBITMAP picture = GdiRenderWindow(page.m_preview.GetSafeHwnd());
      HDC dc = CreateCompatibleDC(nullptr);
      HGDIOBJ old = SelectObject(dc, picture);
      CRect r;
      page.m_preview.GetClientRect(&r);
      // A point on the board's green, off the component and the traces.
      centre.push_back(GetPixel(dc, r.Width() / 2 - 24, r.Height() / 2 - 10));
      // The bitmap must be out of the device context before it is deleted, so the old object goes
      // back first.
      SelectObject(dc, old);
      DeleteDC(dc);
      DeleteObject(picture);
    };
    sample();
    auto* slider = static_cast<CSliderCtrl*>(page.GetDlgItem(6291));
    slider->SetPos(5);
    // SetPos only moves the thumb. The scroll message is what tells the page, and its LPARAM names
    // the slider that moved.
    page.SendMessage(WM_HSCROLL, SB_THUMBPOSITION, (LPARAM)slider->GetSafeHwnd());
    sample();
  });
  ASSERT_EQ(centre.size(), 2u);
  // The opacity is 255 times the undimmed share, cut to a whole number: 255 * 5 / 100 = 12 and 255
  // * 95 / 100 = 242.
  EXPECT_EQ(alpha, (std::vector<int>{12, 242}));
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  EXPECT_NEAR(GetGValue(centre[0]), GetGValue(face), 12);
  EXPECT_NEAR(GetGValue(centre[1]), 100, 12);
  EXPECT_LT(GetRValue(centre[1]), 20);
}

TEST_F(EcadPagesTest, AnalysisKeepsTheHiddenPageSwitch) {
  CProfileUtils::WriteProfileInt("ECAD", "COMPARE_PROPAGATE_PAGE", 1);
  CProfileUtils::WriteProfileInt("ECAD", "ECAD_CROSSPROBE_ZOOM", 2);
  CCfgEcadAnalysisDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [](CPropertyPage& p) {
    EXPECT_EQ(p.IsDlgButtonChecked(6293), BST_CHECKED);
    EXPECT_EQ(p.IsDlgButtonChecked(6239), BST_CHECKED) << "layer propagation defaults to on";
    p.CheckDlgButton(6293, BST_UNCHECKED);
    p.CheckDlgButton(6311, BST_CHECKED);
  }));
  // Nothing in the callback touches this switch. The fallback is 0, so a 1 shows that OK kept the
  // stored value.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "COMPARE_PROPAGATE_PAGE", 0), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "COMPARE_PROPAGATE_LAYER", 0), 1);
  // The fallback is 1 here, so the 0 must have been stored in place of the 2 seeded above.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("ECAD", "ECAD_CROSSPROBE_ZOOM", 1), 0);
}

TEST_F(EcadPagesTest, BoardColoursReadAndWriteTheColourForm) {
  CProfileUtils::WriteProfileStringA("ECAD", "ECAD_3D_BOARDCOLOR", "1,2,3");
  CProfileUtils::WriteProfileStringA("ECAD", "ECAD_3D_COMPONENTCOLOR", "-1");  // not a colour: the default
  const std::string before = Profile();
  // A separate page object is cancelled first: replacing the unreadable component colour by its
  // default while loading must not write to the profile.
  CCfgVuvColorsDlg cancelled;
  Run(cancelled, PSBTN_CANCEL);
  EXPECT_EQ(Profile(), before);
  CCfgVuvColorsDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    EXPECT_EQ(page.m_pickers[5].GetColor(), RGB(1, 2, 3));
    EXPECT_EQ(page.m_pickers[6].GetColor(), RGB(40, 40, 40));
    EXPECT_TRUE(page.m_pickers[0].GetStyle() & BS_OWNERDRAW);
    EXPECT_FALSE(p.GetDlgItem(6264)->IsWindowVisible());
    page.m_pickers[1].SetColor(RGB(9, 8, 7));
  }));
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("ECAD", "ECAD_3D_ENTITYSELECTIONCOLOR", ""), "9,8,7");
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("ECAD", "ECAD_3D_COMPONENTCOLOR", ""), "40,40,40");
  // This colour was neither seeded nor edited, so OK stores the defaults of untouched pickers too,
  // here under another section.
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("UI Colors", "BKCOLOREDA", ""), "192,192,192");
}
