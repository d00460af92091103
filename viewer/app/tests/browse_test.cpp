// The file browser: listing a folder or a pattern, opening a selected file,
// moving into folders, and the watcher that lists the folder again when a
// name appears (not when a file is written), also when the dialog goes
// without being closed.
#include <NyxBrowseDlg.h>

#include <chrono>
#include <thread>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;
using nyxtest::WriteText;
namespace fs = std::filesystem;

class BrowseTest : public DocTest {
 protected:
  void SetUp() override {
    DocTest::SetUp();
    folder = dir / "browse";
    fs::create_directories(folder / "sub");
    WriteText(folder / "b.json", "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
    WriteText(folder / "a.txt", "x");
  }
  std::vector<std::string> Names(CBrowseDlg& dlg) {
    std::vector<std::string> v;
    for (int i = 0; i < dlg.m_list.GetCount(); ++i) {
      CString t;
      dlg.m_list.GetText(i, t);
      v.push_back(std::string(t) + (dlg.m_list.GetItemData(i) ? "/" : ""));
    }
    return v;
  }
  static bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  }
  // Pumps the dialog's messages until pred holds or ms pass.
  template <class Pred>
  bool PumpUntil(Pred pred, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      MSG msg;
      while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
      }
      if (pred()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return pred();
  }
  void Type(CBrowseDlg& dlg, const std::string& text) { dlg.GetDlgItem(IDC_BROWSE_FOLDER)->SetWindowText(text.c_str()); }
  fs::path folder;
};

TEST_F(BrowseTest, FoldersAndPatternsAreListed) {
  CBrowseDlg dlg(Frame());
  ASSERT_TRUE(dlg.Create(Frame()));
  Type(dlg, folder.string());
  auto names = Names(dlg);
  EXPECT_TRUE(Has(names, "a.txt"));
  EXPECT_TRUE(Has(names, "b.json"));
  EXPECT_TRUE(Has(names, "sub/"));
  EXPECT_EQ(dlg.GetPattern(), CString((folder.string() + "/*.*").c_str()));
  EXPECT_EQ(dlg.GetFolder(), CString(folder.string().c_str()));

  Type(dlg, (folder / "*.json").string());
  names = Names(dlg);
  EXPECT_FALSE(Has(names, "a.txt"));
  EXPECT_TRUE(Has(names, "b.json"));
  EXPECT_TRUE(Has(names, "sub/")) << "every folder of a pattern's folder";
  EXPECT_EQ(dlg.GetFolder(), CString((folder.string() + "/").c_str()));

  // Text that is neither a folder nor a pattern is ignored.
  Type(dlg, (folder / "nothing").string());
  EXPECT_EQ(dlg.m_strFolder, CString((folder / "*.json").string().c_str()));
  dlg.DestroyWindow();
}

TEST_F(BrowseTest, SelectingAFileOpensItAndAFolderIsEntered) {
  CBrowseDlg dlg(Frame());
  ASSERT_TRUE(dlg.Create(Frame()));
  Type(dlg, folder.string());
  int file = dlg.m_list.FindStringExact(-1, "b.json");
  ASSERT_GE(file, 0);
  dlg.m_list.SetCurSel(file);
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BROWSE_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
  CNyxDoc* doc = Doc();
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(fs::path(std::string(doc->GetFileName())).filename(), "b.json");

  int sub = dlg.m_list.FindStringExact(-1, "sub");
  ASSERT_GE(sub, 0);
  dlg.m_list.SetCurSel(sub);
  CString before = doc->GetFileName();
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BROWSE_LIST, LBN_SELCHANGE), LPARAM(dlg.m_list.GetSafeHwnd()));
  EXPECT_EQ(Doc()->GetFileName(), before) << "a folder opens nothing";
  dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BROWSE_LIST, LBN_DBLCLK), LPARAM(dlg.m_list.GetSafeHwnd()));
  EXPECT_TRUE(fs::equivalent(std::string(dlg.m_strFolder), folder / "sub"));
  dlg.DestroyWindow();
}

TEST_F(BrowseTest, TheWatcherListsNewNamesNotWrites) {
  CBrowseDlg dlg(Frame());
  ASSERT_TRUE(dlg.Create(Frame()));
  Type(dlg, folder.string());
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  WriteText(folder / "new.txt", "n");
  EXPECT_TRUE(PumpUntil([&] { return Has(Names(dlg), "new.txt"); }, 1000)) << "within a second";
  int reloads = dlg.m_nReloads;
  WriteText(folder / "a.txt", "changed");
  PumpUntil([] { return false; }, 600);
  EXPECT_EQ(dlg.m_nReloads, reloads) << "a write is no name change";
  dlg.DestroyWindow();
}

TEST_F(BrowseTest, ADialogDestroyedWhileWatchingStopsItsWatcher) {
  auto* dlg = new CBrowseDlg(Frame());
  ASSERT_TRUE(dlg->Create(Frame()));
  Type(*dlg, folder.string());
  HWND hwnd = dlg->GetSafeHwnd();
  delete dlg;  // no close first
  EXPECT_FALSE(::IsWindow(hwnd));
  WriteText(folder / "late.txt", "l");
  PumpUntil([] { return false; }, 500);
}

TEST_F(BrowseTest, FileListModeKeepsItsList) {
  CBrowseDlg dlg(Frame());
  ASSERT_TRUE(dlg.Create(Frame()));
  CStringArray paths;
  paths.Add((folder / "b.json").string().c_str());
  dlg.SetFileList(paths);
  EXPECT_FALSE(dlg.GetDlgItem(IDC_BROWSE_FOLDER)->IsWindowVisible());
  EXPECT_TRUE(dlg.RefreshList((folder).string().c_str(), TRUE));
  EXPECT_EQ(dlg.m_strFolder, CString());
  ASSERT_EQ(dlg.m_list.GetCount(), 1);
  dlg.m_list.SetCurSel(0);
  EXPECT_TRUE(dlg.OpenSelected());
  EXPECT_EQ(fs::path(std::string(Doc()->GetFileName())).filename(), "b.json");
  dlg.DestroyWindow();
}


// The main frame's browser: made hidden, moved to each opened document's
// folder, shown by the browse command and by BROWSE, and stepped through
// with next and previous file, which skip folders and wrap with a beep.
TEST_F(BrowseTest, TheFrameBrowsesAndStepsThroughTheFolder) {
  WriteText(folder / "c.json", "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
  CBrowseDlg* browser = Frame()->GetBrowseDlg();
  ASSERT_NE(browser, nullptr);
  EXPECT_FALSE(browser->IsWindowVisible());
  ASSERT_NE(app->OpenDocumentFile((folder / "b.json").c_str()), nullptr);
  EXPECT_TRUE(fs::equivalent(std::string(browser->m_strFolder), folder)) << browser->m_strFolder;

  Frame()->SendMessage(WM_COMMAND, ID_FILE_BROWSE);
  EXPECT_TRUE(browser->IsWindowVisible());
  auto names = Names(*browser);
  EXPECT_TRUE(Has(names, "c.json"));
  EXPECT_TRUE(Has(names, "sub/"));
  EXPECT_EQ(browser->m_list.GetCurSel(), browser->m_list.FindStringExact(-1, "b.json"));
  auto open = [&] { return fs::path(std::string(Doc()->GetFileName())).filename().string(); };

  NyxTest_ClearMessageBoxLog();
  Frame()->SendMessage(WM_COMMAND, ID_FILE_NEXT);
  EXPECT_EQ(open(), "c.json");
  EXPECT_TRUE(NyxTest_MessageBeeps().empty());
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PREVIOUS);
  EXPECT_EQ(open(), "b.json");

  // Past the last file: a beep and the first entry, which opens nothing
  // when it is a folder.
  browser->m_list.SetCurSel(browser->m_list.FindStringExact(-1, "c.json"));
  Frame()->SendMessage(WM_COMMAND, ID_FILE_NEXT);
  EXPECT_EQ(NyxTest_MessageBeeps(), std::vector<UINT>{MB_ICONWARNING});
  EXPECT_EQ(browser->m_list.GetCurSel(), 0);
  // Before the first entry: a beep and the last one.
  Frame()->SendMessage(WM_COMMAND, ID_FILE_PREVIOUS);
  EXPECT_EQ(NyxTest_MessageBeeps().size(), 2u);
  EXPECT_EQ(browser->m_list.GetCurSel(), browser->m_list.GetCount() - 1);

  // BROWSE shows a hidden browser again; the next document moves it.
  browser->ShowWindow(SW_HIDE);
  app->QueueScriptCommands("BROWSE", nullptr, TRUE);
  Pump();
  EXPECT_TRUE(browser->IsWindowVisible());
  WriteText(dir / "elsewhere" / "d.json", "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
  ASSERT_NE(app->OpenDocumentFile((dir / "elsewhere" / "d.json").c_str()), nullptr);
  EXPECT_TRUE(Has(Names(*browser), "d.json"));
  EXPECT_EQ(browser->m_list.GetCurSel(), browser->m_list.FindStringExact(-1, "d.json"));
}


// While the browser is open, VIEW opens a file of its list (a bare name is
// one of the browser's folder) as the browser's selection; another path
// opens as usual and the browser follows; FILE OPEN without a path shows the
// browser instead of the file dialog.
TEST_F(BrowseTest, WhileTheBrowserIsOpenViewGoesThroughItsList) {
  WriteText(folder / "c.json", "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
  ASSERT_FALSE(fs::equivalent(fs::current_path(), folder));
  CBrowseDlg* browser = Frame()->GetBrowseDlg();
  ASSERT_NE(app->OpenDocumentFile((folder / "b.json").c_str()), nullptr);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_BROWSE);
  ASSERT_TRUE(browser->IsWindowVisible());
  auto open = [&] { return fs::path(std::string(Doc()->GetFilePath())); };

  Run("VIEW c.json");
  EXPECT_TRUE(fs::equivalent(open(), folder / "c.json")) << open();
  EXPECT_EQ(browser->m_strSelected, CString("c.json"));
  EXPECT_EQ(browser->m_list.GetCurSel(), browser->m_list.FindStringExact(-1, "c.json"));

  WriteText(dir / "elsewhere" / "d.json", "{\"pages\": [{\"width\": 10, \"height\": 10}]}");
  Run("VIEW \"" + (dir / "elsewhere" / "d.json").string() + "\"");
  EXPECT_TRUE(fs::equivalent(open(), dir / "elsewhere" / "d.json")) << "a path outside the list opens too";
  EXPECT_TRUE(fs::equivalent(std::string(browser->m_strFolder), dir / "elsewhere"));
  EXPECT_TRUE(browser->IsWindowVisible());

  int dialogs = 0;
  AfxSetModalResponder([&](CWnd*) {
    ++dialogs;
    return IDCANCEL;
  });
  browser->ShowWindow(SW_HIDE);
  Run("FILE OPEN");
  EXPECT_EQ(dialogs, 1) << "a hidden browser leaves FILE OPEN to the file dialog";
  browser->ShowWindow(SW_SHOWNOACTIVATE);
  Run("FILE OPEN");
  EXPECT_EQ(dialogs, 1);
  EXPECT_TRUE(browser->IsWindowVisible());
}

// File Open with a browser filled from a list file shows that browser, not
// the file dialog; an ordinary browser, hidden, leaves it to the dialog.
TEST_F(BrowseTest, FileOpenGoesToABrowserOfAListFile) {
  CBrowseDlg* browser = Frame()->GetBrowseDlg();
  ASSERT_NE(browser, nullptr);
  int dialogs = 0;
  AfxSetModalResponder([&](CWnd*) {
    ++dialogs;
    return IDCANCEL;
  });
  Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  EXPECT_EQ(dialogs, 1);
  CStringArray paths;
  paths.Add((folder / "b.json").string().c_str());
  browser->SetFileList(paths);
  browser->ShowWindow(SW_HIDE);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_OPEN);
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(dialogs, 1) << "no file dialog";
  EXPECT_TRUE(browser->IsWindowVisible());
  EXPECT_EQ(browser->m_list.GetCount(), 1) << "the list stays";
}

// Activating a document window shows the browser when the user has it
// shown; a compare window hides it and keeps that wish for the next view.
TEST_F(BrowseTest, TheBrowserFollowsTheActiveDocumentWindow) {
  CBrowseDlg* browser = Frame()->GetBrowseDlg();
  CMDIChildWnd* viewChild = Frame()->MDIGetActive();
  ASSERT_NE(viewChild, nullptr);
  Frame()->SendMessage(WM_COMMAND, ID_FILE_BROWSE);
  ASSERT_TRUE(browser->IsWindowVisible());

  CDocTemplate* compare = nullptr;
  for (POSITION p = app->GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* t = app->GetNextDocTemplate(p);
    if (t->m_pDocClass == RUNTIME_CLASS(CComDoc)) compare = t;
  }
  ASSERT_NE(compare, nullptr);
  ASSERT_NE(compare->OpenDocumentFile(nullptr), nullptr);
  CMDIChildWnd* compareChild = Frame()->MDIGetActive();
  ASSERT_NE(compareChild, viewChild);
  EXPECT_FALSE(browser->IsWindowVisible()) << "no browser beside a compare";
  EXPECT_EQ(browser->m_bShown, 1);

  viewChild->MDIActivate();
  EXPECT_TRUE(browser->IsWindowVisible()) << "back with the view";
  EXPECT_EQ(::GetActiveWindow(), Frame()->GetSafeHwnd()) << "shown without taking the activation";

  // Closed by the user, it stays closed whichever window comes next.
  browser->SendMessage(WM_COMMAND, IDCANCEL);
  EXPECT_EQ(browser->m_bShown, 0);
  compareChild->MDIActivate();
  viewChild->MDIActivate();
  EXPECT_FALSE(browser->IsWindowVisible());
}

}  // namespace

namespace {

// "-f list" fills the frame's browser with the list's lines, blanks, tabs
// and line ends taken out, and forgets the recent files.
TEST_F(BrowseTest, AListFileOnTheCommandLineFillsTheBrowser) {
  std::string b = (folder / "b.json").string(), a = (folder / "a.txt").string();
  WriteText(dir / "list.txt", " " + b + "\r\n\t" + a);
  app->WriteProfileString("Recent File List", "File1", b.c_str());
  std::string line = "-f " + (dir / "list.txt").string();
  std::vector<char> buffer(line.begin(), line.end());
  buffer.push_back('\0');
  app->m_lpCmdLine = buffer.data();
  app->CommandLineToScript();
  app->m_lpCmdLine = nullptr;
  CBrowseDlg* browser = Frame()->GetBrowseDlg();
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->m_nFileListMode, 1);
  std::vector<std::string> names = Names(*browser);
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected{a, b};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected);
  EXPECT_EQ(app->GetProfileString("Recent File List", "File1", "<none>"), CString("<none>"));
  EXPECT_EQ(app->GetListFilePath(), CString((dir / "list.txt").c_str()));
}

}  // namespace
