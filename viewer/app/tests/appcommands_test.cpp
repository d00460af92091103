// The application interface and the application's shared services: the
// printer handles from a dialog, help with its on-line fallback, file lists
// for list and combo boxes, the symbol folder and the active-document
// queries.
#include <NyxMainFrm.h>
#include <NyxToolbars.h>
#include <afxdlgs.h>
#include <uilang.h>

#include "doc_fixture.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace nyxtest {
namespace {

class AppCommandsTest : public DocTest {};

bool IsLiveHandle(HGLOBAL h) { return ::GlobalSize(h) != 0; }

TEST_F(AppCommandsTest, PrinterHandlesFromADialogReplaceAndFreeTheOldOnes) {
  IPanApp* pan = GetPanApp();
  ASSERT_EQ(pan, static_cast<IPanApp*>(app.get()));
  HGLOBAL mode1 = ::GlobalAlloc(GHND, 64), names1 = ::GlobalAlloc(GHND, 64);
  tagPDA pd{};
  pd.hDevMode = mode1;
  pd.hDevNames = names1;
  pan->SetPrinterFromDialog(&pd);
  // The same handles again: nothing is freed.
  pan->SetPrinterFromDialog(&pd);
  EXPECT_TRUE(IsLiveHandle(mode1) && IsLiveHandle(names1));
  HGLOBAL mode2 = ::GlobalAlloc(GHND, 64), names2 = ::GlobalAlloc(GHND, 64);
  pd.hDevMode = mode2;
  pd.hDevNames = names2;
  pan->SetPrinterFromDialog(&pd);
  EXPECT_FALSE(IsLiveHandle(mode1));
  EXPECT_FALSE(IsLiveHandle(names1));
  EXPECT_EQ(app->m_hDevMode, mode2);
  EXPECT_EQ(app->m_hDevNames, names2);
  EXPECT_TRUE(IsLiveHandle(mode2) && IsLiveHandle(names2));
}

TEST_F(AppCommandsTest, HelpFallsBackToTheOnlinePageOfTheLanguageThenEnglish) {
  fs::path docs = ProgramFolder().parent_path() / "docs";
  fs::path english = docs / "en" / "SorvanoOnLineHelp.html";
  fs::path german = docs / "de" / "SorvanoOnLineHelp.html";
  struct Cleanup {
    fs::path a, b;
    ~Cleanup() {
      fs::remove(a);
      fs::remove(b);
      CTranslationUtils::SetCurLang("en");
    }
  } cleanup{english, german};
  ASSERT_FALSE(fs::exists(app->m_pszHelpFilePath));
  // Neither page: the framework's help is asked and no page is handed out.
  CTranslationUtils::SetCurLang("de");
  app->WinHelpInternal(0, 0x105);
  EXPECT_EQ(app->GetLastHelpPage(), "");
  WriteText(english, "<html></html>");
  app->WinHelpInternal(0, 0x105);
  EXPECT_EQ(fs::path((LPCSTR)app->GetLastHelpPage()), fs::weakly_canonical(english));
  WriteText(german, "<html></html>");
  // The page goes to the browser as the file address of the page.
  fs::path out = dir / "browser.out", browser = dir / "browser.sh";
  std::ofstream(browser) << "#!/bin/sh\nprintf '%s|%s' \"$#\" \"$1\" > '" << out.string() << "'\n";
  fs::permissions(browser, fs::perms::owner_all);
  NyxSetBrowserProgram(browser.c_str());
  app->WinHelpInternal(0, 0x105);
  NyxSetBrowserProgram(nullptr);
  EXPECT_EQ(fs::path((LPCSTR)app->GetLastHelpPage()), fs::weakly_canonical(german));
  for (int i = 0; i < 200 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(ReadText(out), "1|file://" + fs::weakly_canonical(german).string());
  // Only pages of this machine go: not a program, not a page that is not there.
  NyxSetBrowserProgram(browser.c_str());
  EXPECT_FALSE(NyxOpenPageInBrowser(browser.c_str()));
  EXPECT_FALSE(NyxOpenPageInBrowser((dir / "none.html").c_str()));
  NyxSetBrowserProgram(nullptr);
}

TEST_F(AppCommandsTest, FileListsPutFoldersFirstWhenAsked) {
  fs::path folder = dir / "list";
  WriteText(folder / "a.dwg", "x");
  WriteText(folder / "b.dwg", "x");
  WriteText(folder / "c.txt", "x");
  fs::create_directories(folder / "sub");
  std::string pattern = (folder / "*.dwg").string();
  for (BOOL listBox : {TRUE, FALSE}) {
    SCOPED_TRACE(listBox ? "list box" : "combo box");
    CWnd* box = listBox ? static_cast<CWnd*>(new CListBox) : static_cast<CWnd*>(new CComboBox);
    BOOL made = listBox ? static_cast<CListBox*>(box)->Create(WS_CHILD, CRect(0, 0, 100, 100), Frame(), 1)
                        : static_cast<CComboBox*>(box)->Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 100),
                                                               Frame(), 2);
    ASSERT_TRUE(made);
    UINT count = listBox ? LB_GETCOUNT : CB_GETCOUNT, text = listBox ? LB_GETTEXT : CB_GETLBTEXT,
         data = listBox ? LB_GETITEMDATA : CB_GETITEMDATA;
    EXPECT_EQ(FillFileList(box, pattern.c_str(), 0, listBox), 2);
    EXPECT_EQ(box->SendMessage(count), 2);
    box->SendMessage(listBox ? LB_RESETCONTENT : CB_RESETCONTENT);
    // With folders: ".", ".." and "sub" come first with item data 1.
    EXPECT_EQ(FillFileList(box, pattern.c_str(), 0x10, listBox), 5);
    std::vector<std::string> folders, files;
    for (int i = 0; i < (int)box->SendMessage(count); ++i) {
      char name[MAX_PATH] = {};
      box->SendMessage(text, i, (LPARAM)name);
      (box->SendMessage(data, i) ? (i < 3 ? folders : files) : files).push_back(name);
      if (i < 3) EXPECT_EQ(box->SendMessage(data, i), 1) << name;
    }
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(folders, (std::vector<std::string>{".", "..", "sub"}));
    EXPECT_EQ(files, (std::vector<std::string>{"a.dwg", "b.dwg"}));
    box->DestroyWindow();
    delete box;
  }
  EXPECT_EQ(FillFileList(nullptr, pattern.c_str(), 0x10, TRUE), 0);
}

TEST_F(AppCommandsTest, SymbolFolderAndActiveDocumentQueries) {
  EXPECT_TRUE(std::string(app->GetSymbolFolder()).ends_with("/symbols")) << (LPCSTR)app->GetSymbolFolder();
  app->WriteProfileString("Markup Options", "USERSYMBOLPATH", "/data/symbols");
  EXPECT_TRUE(std::string(app->GetSymbolFolder()).ends_with("/symbols"));
  app->WriteProfileInt("Markup Options", "SYMBOLAUTOPATH", 0);
  EXPECT_EQ(app->GetSymbolFolder(), "/data/symbols");

  EXPECT_EQ(GetNyxToolbars(), Frame()->GetToolbars());
  EXPECT_FALSE(app->IsActiveDoc2DVector());
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  EXPECT_EQ(app->IsActiveDoc2DVector(), Doc()->m_nNot2DVector == 0);
  EXPECT_FALSE(app->IsActiveDocEcad());
  EXPECT_FALSE(app->IsActiveViewExchangePDF());
  Frame()->SendMessage(WM_COMMAND, ID_FILE_CLOSE);
  ASSERT_EQ(Frame()->MDIGetActive(), nullptr);
  EXPECT_FALSE(app->IsActiveDoc2DVector());
  EXPECT_EQ(app->GetActiveDocType(), 0);
}

}  // namespace
}  // namespace nyxtest
