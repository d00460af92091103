// Translation by key: the current language, English, then the default or key.
#include <afxrescode.h>
#include <gtest/gtest.h>
#include <uilang.h>

#include <vector>

TEST(TranslateTest, FallsBackToEnglishThenDefault) {
  CTranslationUtils::AddTexts("en", {{"T_BOTH", "Both"}, {"T_EN", "English only"}});
  CTranslationUtils::AddTexts("de", {{"T_BOTH", "Beide"}});
  CTranslationUtils::SetCurLang("de");
  struct Case {
    const char* key;
    const char* def;
    const char* expected;
  };
  const Case cases[] = {
      {"T_BOTH", nullptr, "Beide"},  {"T_EN", nullptr, "English only"}, {"T_NONE", nullptr, "T_NONE"},
      {"T_NONE", "Fallback", "Fallback"}, {"T_BOTH", "Fallback", "Beide"},
  };
  for (const Case& c : cases) {
    CString got = c.def ? CTranslationUtils::sTranslate(c.key, c.def) : CTranslationUtils::sTranslate(c.key);
    EXPECT_STREQ((LPCSTR)got, c.expected) << c.key;
  }
  EXPECT_EQ(CTranslationUtils::sGetCurLangAbbr(), CString("de"));
  char small[5];
  EXPECT_STREQ(gTranslateChars("T_EN", small, sizeof small), "Engl");
  CTranslationUtils::SetCurLang("en");
}

TEST(TranslateTest, EnglishDefaultsKeepTextsGivenBefore) {
  CTranslationUtils::AddTexts("en", {{"T_DEF_GIVEN", "From the file"}});
  const std::pair<const char*, const char*> defaults[] = {{"T_DEF_GIVEN", "Default"}, {"T_DEF_NEW", "New"}};
  CTranslationUtils::AddEnglishDefaults(defaults);
  EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslate("T_DEF_GIVEN"), "From the file");
  EXPECT_STREQ((LPCSTR)CTranslationUtils::sTranslate("T_DEF_NEW"), "New");
}

TEST(TranslateTest, DialogTextsFromTheTemplate) {
  CDialogTemplateDesc t;
  t.caption = "T_CAPTION";
  t.items = {{"Static", "T_LABEL", 100, 0, 0, 0, 50, 10},
             {"Button", "", 101, 0, 0, 20, 50, 10},
             {"Static", "T_FIRST", -1, 0, 0, 40, 50, 10},
             {"Static", "T_SECOND", -1, 0, 0, 60, 50, 10}};
  AfxRegisterDialogTemplate(9001, t);
  CTranslationUtils::AddTexts("en", {{"T_CAPTION", "Caption"}, {"T_LABEL", "Label"}, {"T_FIRST", "First"},
                                     {"T_SECOND", "Second"}});
  CDialog dlg(9001);
  ASSERT_TRUE(dlg.Create(9001));
  dlg.SetDlgItemText(101, "kept");
  CDialogTranslate::TranslateDlg(&dlg, 9001);
  CString s;
  dlg.GetWindowText(s);
  EXPECT_EQ(s, CString("Caption"));
  dlg.GetDlgItemText(100, s);
  EXPECT_EQ(s, CString("Label"));
  dlg.GetDlgItemText(101, s);
  EXPECT_EQ(s, CString("kept"));
  // Two labels of one id each get their own text.
  std::vector<CString> labels;
  for (HWND c = ::GetWindow(dlg.m_hWnd, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
    if (::GetDlgCtrlID(c) == -1) {
      char text[32] = "";
      ::GetWindowTextA(c, text, sizeof text);
      labels.push_back(text);
    }
  EXPECT_EQ(labels, (std::vector<CString>{"First", "Second"}));
  dlg.DestroyWindow();
}
