// Profile, string, unit, registry and printer helpers.
#include <appkit.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <win32/systest.h>

#include <cmath>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Each test starts from an empty scratch folder named after itself, so profile or registry values
// left by an earlier run cannot decide a result. The configuration variable is set before the
// registry is reloaded and the application is created, so both start with it naming the new
// folder.
struct UtilsTest : ::testing::Test {
  CWinApp* app = nullptr;
  void SetUp() override {
    fs::path dir = fs::current_path() / "scratch" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("NYX_CONFIG_DIR", dir.c_str(), 1);
    NyxTest_ReloadRegistry();
    app = new CWinApp("utils");
    app->m_pszProfileName = strdup("utils.ini");
  }
  // Runs after a failed ASSERT too, which leaves only the test body; the null start value of app
  // keeps the delete harmless if SetUp stops early.
  void TearDown() override { delete app; }
};

// All rows are written under one key, each replacing the last. The default 0x123456 equals none of
// the accepted colours, so getting it back proves the text was refused.
TEST_F(UtilsTest, ProfileColoursDeletionsAndPlacements) {
  struct Case {
    const char* stored;
    COLORREF expected;
  };
  // A lone number is taken as a whole colour: 4210752 is 64 * 65536 + 64 * 256 + 64, while
  // 16777216 is 2^24, one past the largest 24-bit value. A triple needs exactly three parts, each
  // at most 255, and blanks around them are allowed.
  const Case cases[] = {
      {"255,0,16", RGB(255, 0, 16)}, {"1, 2 ,3", RGB(1, 2, 3)}, {"256,0,0", 0x123456},
      {"1,2", 0x123456},             {"red", 0x123456},         {"1,2,3,4", 0x123456},
      // The viewer control's own form: one decimal value.
      {"4210752", RGB(64, 64, 64)},  {"-1", 0x123456},          {"16777216", 0x123456},
      {"12 red", 0x123456},
  };
  for (const Case& c : cases) {
    CProfileUtils::WriteProfileStringA("Colors", "C", c.stored);
    EXPECT_EQ(CProfileUtils::GetProfileColor("Colors", "C", 0x123456), c.expected) << c.stored;
  }
  EXPECT_EQ(CProfileUtils::GetProfileColor("Colors", "Missing", 7), 7u);

  // A second key in the section shows that deleting by name spares its neighbours, and that a null
  // entry then clears the whole section.
  CProfileUtils::WriteProfileStringA("Colors", "Other", "x");
  EXPECT_TRUE(CProfileUtils::DeleteProfileEntry("Colors", "C"));
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Colors", "C", "gone"), CString("gone"));
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Colors", "Other", ""), CString("x"));
  EXPECT_TRUE(CProfileUtils::DeleteProfileEntry("Colors", nullptr));
  EXPECT_EQ(CProfileUtils::GetProfileStringA("Colors", "Other", "gone"), CString("gone"));

  // The negative corners check that signs survive being stored and read back.
  WINDOWPLACEMENT wp{};
  wp.length = sizeof wp;
  wp.flags = 1;
  wp.showCmd = 3;
  wp.ptMinPosition = POINT{-1, -1};
  wp.ptMaxPosition = POINT{-8, -8};
  wp.rcNormalPosition = RECT{50, 0, 1230, 980};
  EXPECT_TRUE(CProfileUtils::WriteProfileWindowPlacement("Frame", "Pos", &wp));
  WINDOWPLACEMENT back{};
  ASSERT_TRUE(CProfileUtils::GetProfileWindowPlacement("Frame", "Pos", &back));
  EXPECT_EQ(back.showCmd, 3u);
  EXPECT_EQ(back.ptMaxPosition.x, -8);
  EXPECT_EQ(back.rcNormalPosition.right, 1230);
  // Three numbers are too few for a placement. The read must fail and leave the caller's structure
  // alone, so showCmd stays 9.
  CProfileUtils::WriteProfileStringA("Frame", "Pos", "1 2 3");
  WINDOWPLACEMENT untouched{};
  untouched.showCmd = 9;
  EXPECT_FALSE(CProfileUtils::GetProfileWindowPlacement("Frame", "Pos", &untouched));
  EXPECT_EQ(untouched.showCmd, 9u);
}

TEST_F(UtilsTest, NumbersAsTextSplittingAndTableTexts) {
  struct Real {
    double value;
    int digits;
    const char* text;
  };
  // The digit count is an upper limit, not a fixed width: 2.0 with 3 digits gives "2". A value
  // that rounds to zero also loses its sign, so -0.0001 with 2 digits gives "0" and not "-0".
  const Real reals[] = {{1.5, 6, "1.5"}, {2.0, 3, "2"}, {-0.0001, 2, "0"}, {1.23456, 2, "1.23"}, {100, 0, "100"}};
  for (const Real& r : reals) EXPECT_EQ(CStringUtils::RealToString(r.value, r.digits), CString(r.text)) << r.text;
  EXPECT_EQ(CStringUtils::IntToString(-42), CString("-42"));

  struct Split {
    const char* text;
    const char* sep;
    std::vector<std::string> parts;
  };
  // Empty parts are kept, so n separators give n + 1 parts: the four commas of ",a,,b," give five,
  // and an empty text gives one empty part. A longer separator such as "::" matches as a whole.
  const Split splits[] = {
      {"de,Deutsch,1031", ",", {"de", "Deutsch", "1031"}},
      {",a,,b,", ",", {"", "a", "", "b", ""}},
      {"", ",", {""}},
      {"a::b", "::", {"a", "b"}},
  };
  for (const Split& s : splits) {
    CStringArray parts;
    // The count is asserted because the loop below indexes parts by the expected size.
    ASSERT_EQ(CStringUtils::SplitString(s.text, s.sep, parts), (int)s.parts.size()) << s.text;
    for (size_t i = 0; i < s.parts.size(); ++i) EXPECT_EQ(std::string((LPCSTR)parts[(INT_PTR)i]), s.parts[i]);
  }

  AfxRegisterString(9100, "Table text");
  EXPECT_EQ(CStringUtils::GetString(9100, "default"), CString("Table text"));
  EXPECT_EQ(CStringUtils::GetString(9101, "default"), CString("default"));
}

TEST_F(UtilsTest, UnitConversions) {
  struct Case {
    double value;
    short from, to;
    BOOL area;
    double resolution;
    BOOL ok;
    double expected;
  };
  // Unit 0 converts only with a resolution: 300 at 300 gives 1, but with resolution 0 the call
  // fails. An area squares the length factor, so 7 to 2 gives 1000 * 1000 = 1e6. A refused
  // conversion leaves the value as it was, here 5.
  const Case cases[] = {
      {1, 1, 2, FALSE, 0, TRUE, 25.4},     {1, 9, 1, FALSE, 0, TRUE, 12},  {1, 7, 2, TRUE, 0, TRUE, 1e6},
      {300, 0, 1, FALSE, 300, TRUE, 1},    {1, 11, 8, FALSE, 0, TRUE, 1.609344},
      {5, 3, 2, FALSE, 0, FALSE, 5},       {5, 0, 2, FALSE, 0, FALSE, 5},  {1000, 12, 1, FALSE, 0, TRUE, 1},
  };
  for (const Case& c : cases) {
    double v = c.value;
    EXPECT_EQ(CUnitUtils::ConvertUnits(v, c.from, c.to, c.area, c.resolution), c.ok) << c.from << "->" << c.to;
    // The tolerance scales with the expected value, because a fixed one would be too strict for
    // 1e6 or too loose for 1.
    EXPECT_NEAR(v, c.expected, 1e-9 * std::fabs(c.expected)) << c.from << "->" << c.to;
  }
  double pts[6] = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(CUnitUtils::ConvertPhysPoints(pts, 2, 5, 2));
  // The last of the six doubles is checked, so 6 becoming 60 shows that the conversion reaches the
  // end of the array.
  EXPECT_DOUBLE_EQ(pts[5], 60);
}

// A unit the list lacks falls back to the document's unit; a measuring list
// of a document in pixels offers pixels first.
TEST_F(UtilsTest, UnitListsSelectTheDocumentsUnitWhenTheStoredOneIsNone) {
  CWnd owner;
  ASSERT_TRUE(owner.CreateEx(0, AFX_WND_CLASS, "owner", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 200), &owner, 1));
  struct Case {
    short unit;
    WORD document;
    BOOL measuring;
    int selected;  // item data of the selection, -1 for none
    bool pixels;
  } cases[] = {{9, 2, TRUE, 9, false},  {99, 2, TRUE, 2, false}, {99, 0xFFFF, FALSE, -1, false},
               {99, 0, TRUE, 0, true},  {99, 0, FALSE, -1, false}, {1, 0, TRUE, 1, true}};
  // One combo box serves all rows and both kinds of list, so the exact counts also prove that
  // filling replaces the old entries instead of adding to them.
  for (const Case& c : cases) {
    for (bool area : {false, true}) {
      if (area) CUnitUtils::FillSurfaceUnitsCombo(&combo, c.unit, c.document, c.measuring);
      else CUnitUtils::FillLengthUnitsCombo(&combo, c.unit, c.document, c.measuring);
      int sel = combo.GetCurSel();
      EXPECT_EQ(sel == CB_ERR ? -1 : int(combo.GetItemData(sel)), c.selected) << c.unit << " " << c.document;
      EXPECT_EQ(combo.GetItemData(0) == 0, c.pixels) << c.unit << " " << c.document;
      EXPECT_EQ(combo.GetCount(), c.pixels ? 12 : 11);
    }
  }
  // Destroying the owner also destroys its child combo box, while both C++ objects still exist.
  owner.DestroyWindow();
}

TEST_F(UtilsTest, RegistryKeysLoseTheirChildrenButKeepTheirValues) {
  CPanRegistry reg;
  // Opening without the third argument must not create the key; the next call passes TRUE and
  // does.
  EXPECT_FALSE(reg.OpenKey(HKEY_CURRENT_USER, "Software\\Halvern\\Test"));
  ASSERT_TRUE(reg.OpenKey(HKEY_CURRENT_USER, "Software\\Halvern\\Test", TRUE));
  EXPECT_TRUE(reg.SetValue("BCGTBARS_IMPL_VER", (DWORD)7));
  EXPECT_TRUE(reg.SetValue("Name", "text"));
  {
    // Layout has a child of its own, so the deletion below must go deeper than one level. The
    // inner scope ends sub before its keys are removed.
    CPanRegistry sub;
    ASSERT_TRUE(sub.OpenKey(HKEY_CURRENT_USER, "Software\\Halvern\\Test\\Layout\\Bars", TRUE));
    ASSERT_TRUE(sub.OpenKey(HKEY_CURRENT_USER, "Software\\Halvern\\Test\\Other", TRUE));
  }
  EXPECT_TRUE(reg.DelNodeChildren());
  CPanRegistry gone;
  EXPECT_FALSE(gone.OpenKey(HKEY_CURRENT_USER, "Software\\Halvern\\Test\\Layout"));
  EXPECT_FALSE(gone.OpenKey(HKEY_CURRENT_USER, "Software\\Halvern\\Test\\Other"));
  DWORD v = 0;
  CString s;
  EXPECT_TRUE(reg.GetValue("BCGTBARS_IMPL_VER", v));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(reg.GetValue("BCGTBARS_IMPL_VER", s)) << "a number is not text";
  EXPECT_TRUE(reg.GetValue("Name", s));
  EXPECT_EQ(s, CString("text"));
}

TEST_F(UtilsTest, PrinterSettingsAreMadeOnFirstChange) {
  HGLOBAL devMode = nullptr, devNames = nullptr;
  // The object gets the addresses of both handles, so it can store a new block in devMode when a
  // setting first needs one.
  CPrintUtils print(&devMode, &devNames);
  EXPECT_EQ(print.GetPrinterOrientation(), 0);
  // A refused orientation must not create the block either.
  EXPECT_FALSE(print.SetPrinterOrientation(3));
  EXPECT_EQ(devMode, nullptr);
  ASSERT_TRUE(print.SetPrinterOrientation(DMORIENT_LANDSCAPE));
  ASSERT_NE(devMode, nullptr);
  EXPECT_EQ(print.GetPrinterOrientation(), DMORIENT_LANDSCAPE);
  EXPECT_TRUE(print.SetPrinterNumCopies(3));
  EXPECT_FALSE(print.SetPrinterNumCopies(0));
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(devMode));
  EXPECT_EQ(dm->dmCopies, 3);
  // The field bit matters as much as the number, since dmFields tells which members of a DEVMODE
  // are in use.
  EXPECT_TRUE(dm->dmFields & DM_COPIES);
  GlobalUnlock(devMode);
  // The block is left to the caller, so the test frees it.
  GlobalFree(devMode);
}

}  // namespace
