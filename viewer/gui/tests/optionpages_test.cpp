// The measurement, base font and metafile option pages opened in a sheet
// through a responder: what they show of the profile, what OK writes, what
// they refuse, and that Cancel leaves the profile alone.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxresponder.h>
#include <bcgp.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <profileutils.h>
#include <unitutils.h>
#include <win32/systest.h>

#include "options/CfgMiscPages.h"
#include "page_sheet.h"

namespace {

namespace fs = std::filesystem;

// Seeds profile keys, opens a page through Run, edits its controls by id inside the lambda and
// reads the keys back once the sheet is gone. Seeding comes before the page object is built,
// because the font page already holds the stored values after construction. Run presses Cancel
// when OK is refused, so a refusal still ends the modal sheet and shows up as false. Where nothing
// may be written, the tests compare the whole profile text from Profile() instead of single keys.
class OptionPagesTest : public PageSheetTest {
 protected:
  OptionPagesTest() : PageSheetTest("OptionPagesTest") {}
};

}  // namespace

TEST_F(OptionPagesTest, MeasurementDigitsAndUnits) {
  // Three different values, so a page that mixed up two of its keys or controls would fail.
  CProfileUtils::WriteProfileInt("Options", "DECIMALDIGITS", 4);
  CProfileUtils::WriteProfileInt("Options", "DEFAULTFILEUNITS", 2);
  CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", 12);
  CCfgMeasureDlg page;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    EXPECT_EQ(p.GetDlgItemInt(6249), 4u);
    EXPECT_EQ(SelectedData(p, 6251), 2);
    EXPECT_EQ(SelectedData(p, 6551), 12);
    p.SetDlgItemInt(6249, 18);
    CUnitUtils::SelectItemByData(Combo(p, 6551), 5);
  }));
  // The fallback 0 differs from 18, 2 and 5, so a missing key fails here. The file units were not
  // touched in the page and have to survive OK as 2.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "DECIMALDIGITS", 0), 18);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "DEFAULTFILEUNITS", 0), 2);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Options", "DEFAULTUNITS", 0), 5);
}

TEST_F(OptionPagesTest, MeasurementRefusesDigitsOutOfRangeAndReadsBadValuesAsDefaults) {
  CProfileUtils::WriteProfileInt("Options", "DECIMALDIGITS", 99);
  CProfileUtils::WriteProfileInt("Options", "DEFAULTUNITS", 3);  // not a length unit
  // Taken after seeding, so it contains the bad 99 and 3. Equality at the end also shows that
  // displaying 6 and unit 1 instead does not repair the stored values.
  std::string before = Profile();
  CCfgMeasureDlg page;
  EXPECT_FALSE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    EXPECT_EQ(p.GetDlgItemInt(6249), 6u);
    EXPECT_EQ(SelectedData(p, 6551), 1);
    p.SetDlgItemInt(6249, 0);
  })) << "0 digits keeps the page open";
  EXPECT_EQ(Profile(), before) << "nothing written, and Cancel writes nothing";
}

TEST_F(OptionPagesTest, BaseFontStylesSizesAndFaces) {
  LOGFONTA lf{};
  // A negative lfHeight is a character height, a positive one a cell height, so the sign matters
  // in the checks on Size below.
  lf.lfHeight = -13;
  lf.lfWeight = 400;
  snprintf(lf.lfFaceName, LF_FACESIZE, "DejaVu Sans");
  HDC screen = GetDC(GetDesktopWindow());
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(GetDesktopWindow(), screen);

  // Unchanged: the height goes back as it came, negative.
  CCfgFontDlg unchanged(&lf);
  // Pixels to points, rounded to nearest by adding half the divisor: at 96 dpi (936 + 48) / 96
  // gives 10.
  EXPECT_STREQ(unchanged.m_strSize, std::to_string((13 * 72 + dpi / 2) / dpi).c_str());
  EXPECT_STREQ(unchanged.m_strStyle, "Regular");
  EXPECT_TRUE(Run(unchanged, PSBTN_OK, [&](CPropertyPage& p) {
    std::set<CString> faces;
    CComboBox* face = Combo(p, 6341);
    for (int i = 0; i < face->GetCount(); ++i) {
      CString name;
      face->GetLBText(i, name);
      // insert reports false in second for a name that is already in the set.
      EXPECT_TRUE(faces.insert(name).second) << "listed twice: " << (LPCSTR)name;
    }
    EXPECT_GT(face->GetCount(), 0);
    EXPECT_EQ(Combo(p, 6343)->GetCount(), 15);
    EXPECT_EQ(Combo(p, 6342)->GetCount(), 4);
  }));
  EXPECT_EQ(CProfileUtils::GetProfileIntA("BaseFont", "Size", 0), -13);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("BaseFont", "Weight", 0), 400);
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("BaseFont", "Face", ""), "DejaVu Sans");

  // "Bold Italic" chosen in the style list, underline clicked.
  CCfgFontDlg page(&lf);
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    CComboBox* style = Combo(p, 6342);
    style->SetFocus();
    style->SetCurSel(3);
    // SetCurSel sends no notification to the parent, so CBN_SELCHANGE is sent by hand for the page
    // to notice the new style.
    p.SendMessage(WM_COMMAND, MAKEWPARAM(6342, CBN_SELCHANGE), (LPARAM)style->GetSafeHwnd());
    p.CheckDlgButton(6334, BST_CHECKED);
    Click(p, 6334);
  }));
  // Index 3 of the four styles sets both values: weight 700 and italic 1.
  EXPECT_EQ(CProfileUtils::GetProfileIntA("BaseFont", "Weight", 0), 700);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("BaseFont", "IsItalic", 0), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("BaseFont", "IsUnderLine", 0), 1);
  EXPECT_GT(CProfileUtils::GetProfileIntA("BaseFont", "Size", 0), 0) << "after a change the height is positive";

  // Stored values read back; ones out of range or too long keep the font's.
  CProfileUtils::WriteProfileStringA("BaseFont", "Face", std::string(40, 'x').c_str());
  // Weights run from 0 to 1000 and italic is a 0 or 1 flag, so 5000 and 7 are refused. The face of
  // 40 characters does not fit LF_FACESIZE, which is 32 with the terminator. Only the size of -16
  // is usable.
  CProfileUtils::WriteProfileInt("BaseFont", "Weight", 5000);
  CProfileUtils::WriteProfileInt("BaseFont", "IsItalic", 7);
  CProfileUtils::WriteProfileInt("BaseFont", "Size", -16);
  CCfgFontDlg stored(&lf);
  EXPECT_STREQ(stored.GetFontDescription().lfFaceName, "DejaVu Sans");
  EXPECT_EQ(stored.GetFontDescription().lfWeight, 400);
  EXPECT_EQ(stored.GetFontDescription().lfItalic, 0);
  EXPECT_EQ(stored.GetFontDescription().lfHeight, -16);
  // Left in the profile by the previous page's OK; the file is emptied only in SetUp.
  EXPECT_EQ(stored.m_bUnderline, 1);
  std::string before = Profile();
  Run(stored, PSBTN_CANCEL);
  EXPECT_EQ(Profile(), before);
}

TEST_F(OptionPagesTest, MetafileCacheFolderAndSizeControl) {
  CBCGPShellManager* saved = g_pShellManager;
  // With no shell manager the chooser that opens is the CBCGPBrowseFolderDialog that the
  // responders below cast to. The pointer is global, so the last line puts it back.
  g_pShellManager = nullptr;
  CCfgMetafileDlg page;
  std::string before = Profile();
  int chooserCalls = 0;
  EXPECT_TRUE(Run(page, PSBTN_OK, [&](CPropertyPage& p) {
    EXPECT_EQ(p.IsDlgButtonChecked(6546), BST_UNCHECKED);
    EXPECT_FALSE(p.GetDlgItem(6547)->IsWindowEnabled());
    EXPECT_FALSE(p.GetDlgItem(6543)->IsWindowEnabled());
    // Enabling without a folder asks for one; cancelling unchecks again.
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      // This responder replaces the one Run installed, which has already been entered for the
      // sheet. It therefore meets only dialogs opened from here on, and the next Run sets its own.
      ++chooserCalls;
      EXPECT_NE(dynamic_cast<CBCGPBrowseFolderDialog*>(w), nullptr);
      return IDCANCEL;
    });
    // Click only sends the notification and does not toggle the box, so the new state has to be
    // set first.
    p.CheckDlgButton(6541, BST_CHECKED);
    Click(p, 6541);
    EXPECT_EQ(p.IsDlgButtonChecked(6541), BST_UNCHECKED);
    EXPECT_FALSE(p.GetDlgItem(6543)->IsWindowEnabled());
    // Now a folder is chosen.
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      ++chooserCalls;
      static_cast<CBCGPBrowseFolderDialog*>(w)->m_strFolder = "/tmp/mfcache";
      return IDOK;
    });
    p.CheckDlgButton(6541, BST_CHECKED);
    Click(p, 6541);
    EXPECT_EQ(p.IsDlgButtonChecked(6541), BST_CHECKED);
    CString folder;
    p.GetDlgItemText(6544, folder);
    EXPECT_STREQ(folder, "/tmp/mfcache");
    EXPECT_TRUE(p.GetDlgItem(6546)->IsWindowEnabled());
    p.CheckDlgButton(6546, BST_CHECKED);
    Click(p, 6546);
    EXPECT_TRUE(p.GetDlgItem(6547)->IsWindowEnabled());
    p.SetDlgItemInt(6547, 250);
  }));
  // One cancelled and one accepted chooser; ticking the size control must not open a third.
  EXPECT_EQ(chooserCalls, 2);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Metafiles", "Enabled", 0), 1);
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("Metafiles", "Folder", ""), "/tmp/mfcache");
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Metafiles", "WriteEnabled", 0), 1);
  EXPECT_EQ(CProfileUtils::GetProfileIntA("Metafiles", "ControlSize", 0), 250);

  // Unchecking the size control sets the size to 0; Cancel writes nothing.
  CCfgMetafileDlg again;
  std::string written = Profile();
  Run(again, PSBTN_CANCEL, [&](CPropertyPage& p) {
    EXPECT_EQ(p.IsDlgButtonChecked(6546), BST_CHECKED);
    p.CheckDlgButton(6546, BST_UNCHECKED);
    Click(p, 6546);
    EXPECT_EQ(p.GetDlgItemInt(6547), 0u);
  });
  EXPECT_EQ(Profile(), written);
  // Shows that the first OK changed the file, so the comparison above is not between two untouched
  // profiles.
  EXPECT_NE(before, written);
  g_pShellManager = saved;
}
