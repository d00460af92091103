// The header/footer and watermark pages: stored texts, fonts and colours,
// field codes put into the texts.
#include <PrintFields.h>
#include <PrintTextPages.h>
#include <afxresponder.h>
#include <gtest/gtest.h>
#include <profileutils.h>
#include <uilang.h>
#include <viewcore/panview.h>
#include <win32/clipboard.h>

#include "test_panapp.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

class TextPagesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app.m_pszProfileName = strdup(std::filesystem::absolute("textpages.ini").string().c_str());
    std::ofstream(app.m_pszProfileName) << "";
  }
  void TearDown() override {
    AfxSetModalResponder(nullptr);
    NyxSetDmsFieldNamesProvider(nullptr);
  }
  void Run(CPropertyPage& page, const std::function<void()>& act) {
    CPropertySheet sheet("Print");
    sheet.AddPage(&page);
    AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
      if (w != &sheet) return IDCANCEL;
      act();
      sheet.PressButton(PSBTN_OK);
      return IDOK;
    });
    sheet.DoModal();
  }
  static void Choose(CPropertyPage& page, int item) {
    auto* list = static_cast<CComboBox*>(page.GetDlgItem(6164));
    list->SetCurSel(item);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6164, CBN_SELCHANGE), (LPARAM)list->GetSafeHwnd());
  }
  CWinApp app{"TextPagesTest"};
};

TEST(ProfileFontText, ReadsThirteenNumbersOrFallsBack) {
  struct Case {
    const char* text;
    bool ok;
    LONG height, weight;
    BYTE italic, charset;
  } cases[] = {{"-12,0,0,0,700,1,0,0,128,0,0,0,0", true, -12, 700, 1, 128},
               {"-12,0,0,0,700,257,0,0,384,0,0,0,0,99", true, -12, 700, 1, 128},  // low bytes, extra ignored
               {"-14,0,0", false, -10, 0, 0, 0},
               {"", false, -10, 0, 0, 0},
               {"a,b,c,d,e,f,g,h,i,j,k,l,m", false, -10, 0, 0, 0}};
  for (const Case& c : cases) {
    LOGFONTA lf;
    std::memset(&lf, 0x55, sizeof lf);
    EXPECT_EQ(ParseProfileLogFont(c.text, lf), c.ok) << c.text;
    EXPECT_EQ(lf.lfHeight, c.height) << c.text;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.text;
    EXPECT_EQ(lf.lfItalic, c.italic) << c.text;
    EXPECT_EQ(lf.lfCharSet, c.charset) << c.text;
    EXPECT_STREQ(lf.lfFaceName, "Arial");
  }
  LOGFONTA lf{};
  ParseProfileLogFont("-12,0,0,0,700,1,0,0,128,0,0,0,0", lf);
  EXPECT_STREQ(NyxFormatProfileLogFont(lf), "-12,0,0,0,700,1,0,0,128,0,0,0,0");
  EXPECT_EQ(ParseProfileColor("192,192,192"), RGB(192, 192, 192));
  EXPECT_EQ(ParseProfileColor("1,2,300"), RGB(1, 2, 44));
  EXPECT_EQ(ParseProfileColor("1,2"), 0u);
  EXPECT_STREQ(NyxFormatProfileColor(RGB(1, 2, 3)), "1,2,3");
}

TEST_F(TextPagesTest, AFreshProfileGivesTheFileNameAndPageOfPages) {
  CNyxHdrFtrDlg page;
  LOGFONTA lf;
  COLORREF color = 1;
  CString t[6];
  page.GetSettings(lf, color, t[0], t[1], t[2], t[3], t[4], t[5]);
  EXPECT_STREQ(t[1], "%f");
  EXPECT_STREQ(t[5], CTranslationUtils::sTranslate("IDS_PAGE_P_OF_N", "%p of %n"));
  EXPECT_TRUE(t[0].IsEmpty());
  EXPECT_EQ(lf.lfHeight, -10);
  EXPECT_STREQ(lf.lfFaceName, "Arial");
  EXPECT_EQ(color, 0u);
  // Three numbers of a font read as the default size, in the stored face.
  CProfileUtils::WriteProfileStringA("NyxPrintHeadersFooters", "LogFont", "-30,0,0");
  CProfileUtils::WriteProfileStringA("NyxPrintHeadersFooters", "Facename", "Courier");
  CNyxHdrFtrDlg other;
  other.GetSettings(lf, color, t[0], t[1], t[2], t[3], t[4], t[5]);
  EXPECT_EQ(lf.lfHeight, -10);
  EXPECT_STREQ(lf.lfFaceName, "Courier");
}

CString DmsNames(IPanConvertView*) { return "Project;Drawn by;tail"; }

TEST_F(TextPagesTest, CodesGoIntoTheFocusedHeaderText) {
  NyxSetDmsFieldNamesProvider(&DmsNames);
  IPanConvertView* view = reinterpret_cast<IPanConvertView*>(0x10);  // only handed to the provider
  CNyxHdrFtrDlg page(nullptr, view);
  Run(page, [&] {
    auto* list = static_cast<CComboBox*>(page.GetDlgItem(6164));
    ASSERT_EQ(list->GetCount(), 19) << "caption, 16 codes, two fields (a name without ';' gives none)";
    CString last;
    list->GetLBText(18, last);
    EXPECT_STREQ(last, "%X<Drawn by>");
    page.GetDlgItem(6117)->SetFocus();  // left footer
    page.SetDlgItemText(6117, "Sheet ");
    Choose(page, 9);   // the year: its two-character code
    Choose(page, 17);  // a document field: the whole item
  });
  page.SaveSettings();
  CString text = CProfileUtils::GetProfileStringA("NyxPrintHeadersFooters", "LeftFooter", "");
  EXPECT_STREQ(text, "Sheet %Y%X<Project>");
}

TEST_F(TextPagesTest, WatermarkLinesAndCodesKeepTheClipboard) {
  CProfileUtils::WriteProfileStringA("NyxPrintWaterMark", "Text", "first\\nsecond\\n");
  CProfileUtils::WriteProfileStringA("NyxPrintWaterMark", "Layout", "2");
  CNyxWatermarkDlg page;
  LOGFONTA lf;
  COLORREF color;
  CString text;
  page.GetSettings(lf, color, text);
  EXPECT_STREQ(text, "first\r\nsecond\r\n");
  EXPECT_EQ(color, RGB(192, 192, 192));
  // The user's clipboard holds a text of its own.
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL mine = GlobalAlloc(GMEM_MOVEABLE, 6);
  std::memcpy(GlobalLock(mine), "mine!", 6);
  GlobalUnlock(mine);
  SetClipboardData(CF_TEXT, mine);
  CloseClipboard();
  CNyxWatermarkDlg shown;
  Run(shown, [&] {
    auto* edit = static_cast<CEdit*>(shown.GetDlgItem(6169));
    edit->SetSel(0, 5);  // "first"
    Choose(shown, 7);    // the page number
    EXPECT_EQ(static_cast<CComboBox*>(shown.GetDlgItem(6164))->GetCurSel(), 0);
  });
  shown.SaveSettings();
  EXPECT_STREQ(CProfileUtils::GetProfileStringA("NyxPrintWaterMark", "Text", ""), "%p\\nsecond\\n");
  EXPECT_EQ(CProfileUtils::GetProfileIntA("NyxPrintWaterMark", "Layout", -1), 2);
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  ASSERT_NE(h, nullptr);
  EXPECT_STREQ(static_cast<const char*>(GlobalLock(h)), "mine!");
  GlobalUnlock(h);
  CloseClipboard();
}

}  // namespace

namespace {

// A Japanese system gives the watermark its own face; the font dialogs
// offer the printer's fonts; a locked print setup locks the header page.
TEST_F(TextPagesTest, LanguagePrinterAndLock) {
  std::string lang = std::getenv("LANG") ? std::getenv("LANG") : "";
  std::string all = std::getenv("LC_ALL") ? std::getenv("LC_ALL") : "";
  unsetenv("LC_ALL");
  struct Case {
    const char* lang;
    const char* face;
  } cases[] = {{"ja_JP.UTF-8", "MS UI Gothic"}, {"fr_FR.UTF-8", "Arial"}, {"C", "Arial"}};
  for (const Case& c : cases) {
    setenv("LANG", c.lang, 1);
    CNyxWatermarkDlg page;
    LOGFONTA lf{};
    COLORREF colour;
    CString text;
    page.GetSettings(lf, colour, text);
    EXPECT_STREQ(lf.lfFaceName, c.face) << c.lang;
  }
  if (lang.empty()) unsetenv("LANG");
  else setenv("LANG", lang.c_str(), 1);
  if (!all.empty()) setenv("LC_ALL", all.c_str(), 1);

  HDC printer = CreateCompatibleDC(nullptr);
  TestPanApp panApp;
  panApp.setupLocked = TRUE;
  CNyxHdrFtrDlg page;
  page.SetPrinterDC(printer);
  HDC offered = nullptr;
  bool locked = false;
  CPropertySheet sheet("Print");
  sheet.AddPage(&page);
  AfxSetModalResponder([&](CWnd* w) -> INT_PTR {
    if (auto* fonts = dynamic_cast<CNyxFontDialog*>(w)) {
      offered = fonts->m_hPrinterDC;
      EXPECT_TRUE(fonts->m_dwFlags & CF_PRINTERFONTS);
      return IDCANCEL;
    }
    if (w != &sheet) return IDCANCEL;
    locked = !page.GetDlgItem(6118)->IsWindowEnabled() && !page.GetDlgItem(6162)->IsWindowEnabled();
    page.SendMessage(WM_COMMAND, MAKEWPARAM(6162, BN_CLICKED), 0);
    sheet.PressButton(PSBTN_CANCEL);
    return IDCANCEL;
  });
  sheet.DoModal();
  EXPECT_TRUE(locked);
  EXPECT_EQ(offered, printer);
  DeleteDC(printer);
}

}  // namespace

namespace {
class PlanFields : public INyxPrintFieldSource {
 public:
  CString GetFilePath() override { return "/plans/a.dwg"; }
  CString GetFileHeaderFooter(int) override { return "own text"; }
};
}  // namespace

// What each item of the code list inserts prints as what the item names.
TEST_F(TextPagesTest, EveryCodeItemPrintsWhatItNames) {
  const char* const expected[] = {"/plans/a.dwg", "", "/plans/", "a", ".dwg", "5", "2", "4",
                                  "2026", "03", "07", "7", "09", "05", "04", "own text"};
  std::tm t{};
  t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 7, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 4, t.tm_isdst = -1;
  std::time_t when = std::mktime(&t);  // a Saturday
  CNyxHdrFtrDlg page(nullptr, nullptr);
  Run(page, [&] {
    auto* list = static_cast<CComboBox*>(page.GetDlgItem(6164));
    ASSERT_EQ(list->GetCount(), 17);
    PlanFields fields;
    for (int i = 1; i <= 16; ++i) {
      CString item;
      list->GetLBText(i, item);
      CString printed = NyxExpandHeaderFooterText(item.Left(2), 1, {5, 2, 4, 3}, fields, when);
      EXPECT_STREQ(printed, expected[i - 1]) << (LPCSTR)item;
    }
  });
}
