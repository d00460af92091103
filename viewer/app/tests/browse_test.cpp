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

}  // namespace
