// The language chosen by the profile, translation files, menus, formatted
// texts, string-table entries and the unit lists.
#include <afxrescode.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <uilang.h>
#include <uilangunits.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Exercises the translation library through its public calls, with real files, menus and a combo
// box. The current language and the added texts belong to the process and outlive a test, so the
// fixture puts the language back to English, and the tests use keys of their own for the texts
// they add. The translation file has to lie in the program's folder, as SetAppProfile reads from
// nowhere else.
std::string ProgramFolder() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  return fs::path(path).parent_path().string();
}

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::current_path() / "scratch" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // Leftovers of an earlier run are removed, so each test starts with an empty folder named
    // after it.
    fs::remove_all(dir);
    fs::create_directories(dir);
    setenv("NYX_CONFIG_DIR", dir.c_str(), 1);
  }
  void TearDown() override { CTranslationUtils::SetCurLang("en"); }
  fs::path dir;
};

TEST_F(LanguageTest, TheProfileChoosesTheTranslationFileBesideTheProgram) {
  // A translation file for an invented language, in the program's folder.
  std::string tra = ProgramFolder() + "/qx.tra";
  {
    std::ofstream out(tra);
    // Covers each kind of line: the header, a comment, a text with an escaped line end, an empty
    // text, and a line without '=', which is skipped.
    out << "qx,Testish,9999\n; a comment\nT_GREETING=Hallo\\n%1\nT_EMPTY=\nnot a pair\n";
  }
  // A readable file in the wrong place: if a path were accepted, the greeting would be "Outside".
  std::string outside = (dir / "qy.tra").string();
  std::ofstream(outside) << "qy,Other,1\nT_GREETING=Outside\n";

  // A null greeting means that no text is expected, so the key itself must come back.
  struct Case {
    const char* traName;
    const char* lang;
    const char* greeting;
  };
  const Case cases[] = {
      {"qx.tra", "qx", "Hallo\n%1"},
      {"QX.tra", "en", nullptr},          // no such file: English
      {"", "en", nullptr},                // none chosen
      {"missing.tra", "en", nullptr},
      {"../qy.tra", "en", nullptr},       // only files of the program's folder
      {outside.c_str(), "en", nullptr},
  };
  for (const Case& c : cases) {
    // Reset before each case, so that "en" afterwards is the choice of SetAppProfile's fallback or
    // of this line, but not a leftover from the case before.
    CTranslationUtils::SetCurLang("en");
    WritePrivateProfileStringA("Options", "TRA_NAME", c.traName, "my.ini");
    CTranslationUtils::SetAppProfile("my.ini");
    EXPECT_EQ(CTranslationUtils::GetAppProfile(), CString("my.ini"));
    EXPECT_EQ(CTranslationUtils::sGetCurLangAbbr(), CString(c.lang)) << c.traName;
    EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslate("T_GREETING"), c.greeting ? c.greeting : "T_GREETING")
        << c.traName;
  }
  // The texts read in the first case are still in the table, so switching the language is enough
  // to reach them again.
  CTranslationUtils::SetCurLang("qx");
  EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslate("T_EMPTY", "default"), "");
  EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslate("IDP_OLE_INIT_FAILED"), "OLE 2.0 initialization failed!")
      << "English fills what the language lacks";
  // This file lies outside the scratch folder, so SetUp would not clear it away for the next run.
  fs::remove(tra);
}

TEST_F(LanguageTest, FormattedTexts) {
  CTranslationUtils::AddTexts("en", {{"T_FMT1", "Overlaying %1 (%1)"}, {"T_FMTS", "File %s not found"},
                                     {"T_PLAIN", "Plain"}});
  // Both markers are replaced, unlike "%s", of which only the first would be.
  EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslateFormatString1("T_FMT1", "a.dwg"), "Overlaying a.dwg (a.dwg)");
  EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslateFormatString1("T_FMTS", "b"), "File b not found");
  EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslateFormatString1("T_PLAIN", "c"), "Plain");
}

TEST_F(LanguageTest, MenusKeepTheirIdsStatesAndPopups) {
  CTranslationUtils::AddTexts("en", {{"M_FILE", "&File"}, {"M_OPEN", "&Open"}, {"M_RECENT", "Recent"},
                                     {"M_FIRST", "First"}});
  CMenu bar, file, recent;
  bar.CreateMenu();
  file.CreatePopupMenu();
  recent.CreatePopupMenu();
  // Built from the innermost menu outwards, since a popup's handle must exist before it can be
  // appended.
  recent.AppendMenu(MF_STRING | MF_CHECKED, 11, "M_FIRST");
  file.AppendMenu(MF_STRING | MF_GRAYED, 10, "M_OPEN");
  file.AppendMenu(MF_SEPARATOR);
  // Detach hands the popup to the menu it is appended to; otherwise the destructor of recent would
  // destroy it a second time.
  file.AppendMenu(MF_POPUP, (UINT_PTR)recent.Detach(), "M_RECENT");
  file.AppendMenu(MF_STRING, 12, "NO_KEY");
  bar.AppendMenu(MF_POPUP, (UINT_PTR)file.Detach(), "M_FILE");

  CTranslationUtils::TranslateMenu(&bar);
  CString s;
  bar.GetMenuString(0, s, MF_BYPOSITION);
  EXPECT_EQ(s, CString("&File"));
  CMenu* f = bar.GetSubMenu(0);
  ASSERT_NE(f, nullptr);
  // Four items: M_OPEN, the separator, the M_RECENT popup and NO_KEY, which has no text and must
  // stay as it is.
  ASSERT_EQ(f->GetMenuItemCount(), 4u);
  f->GetMenuString(0, s, MF_BYPOSITION);
  EXPECT_EQ(s, CString("&Open"));
  EXPECT_EQ(f->GetMenuItemID(0), 10u);
  EXPECT_TRUE(f->GetMenuState(10, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_TRUE(f->GetMenuState(1, MF_BYPOSITION) & MF_SEPARATOR);
  f->GetMenuString(3, s, MF_BYPOSITION);
  EXPECT_EQ(s, CString("NO_KEY"));
  CMenu* r = f->GetSubMenu(2);
  ASSERT_NE(r, nullptr);
  r->GetMenuString(0, s, MF_BYPOSITION);
  EXPECT_EQ(s, CString("First"));
  EXPECT_TRUE(r->GetMenuState(11, MF_BYCOMMAND) & MF_CHECKED);
  // Destroys the popups along with the bar, as they belong to it by now.
  bar.DestroyMenu();
}

TEST_F(LanguageTest, StringTableEntriesAndUnitLists) {
  AfxRegisterString(4711, "T_TABLE");
  CTranslationUtils::AddTexts("en", {{"T_TABLE", "From the table"}});
  CTraString s;
  EXPECT_TRUE(s.LoadString(4711));
  EXPECT_EQ(s, CString("From the table"));
  // s still holds the text of 4711 here, so the next check shows that a failed load empties it.
  EXPECT_FALSE(s.LoadString(4712));
  EXPECT_TRUE(s.IsEmpty());

  CWnd parent;
  ASSERT_TRUE(parent.CreateEx(0, "Static", "", WS_POPUP, CRect(0, 0, 100, 100), nullptr, 0));
  CComboBox combo;
  // Without CBS_SORT the entries keep the order in which they are added, which the index checks
  // rely on.
  ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_CHILD, CRect(0, 0, 50, 100), &parent, 1));
  // Must be gone after the fill; otherwise the count would be 12.
  combo.AddString("left over");
  CTranslationUtils::FillDistUnitComboPlural(&combo, 2, 0);
  ASSERT_EQ(combo.GetCount(), 11);
  CString text;
  combo.GetLBText(combo.GetCurSel(), text);
  EXPECT_EQ(text, CString("Millimeters"));
  // Code 2 is the fourth row of the list, so the item data has to be the unit code and not the
  // position.
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 2u);
  combo.GetLBText(0, text);
  EXPECT_EQ(text, CString("Mils"));
  EXPECT_EQ(combo.GetItemData(0), 12u);
  CTranslationUtils::FillDistUnitComboPlural(&combo, 3, 0);  // not a length unit of the list
  // The selection of the previous fill must not survive a code that is not listed.
  EXPECT_EQ(combo.GetCurSel(), -1);
  // The area list: the same units in the same order, squared.
  FillAreaUnitComboCap(&combo, 1, 1);
  ASSERT_EQ(combo.GetCount(), 11);
  combo.GetLBText(combo.GetCurSel(), text);
  EXPECT_EQ(text, CString("Square Inches"));
  EXPECT_EQ(combo.GetItemData(combo.GetCurSel()), 1u);
  EXPECT_EQ(combo.GetItemData(0), 12u);
  // Destroys the combo box too, as a child of this window.
  parent.DestroyWindow();
}

}  // namespace
