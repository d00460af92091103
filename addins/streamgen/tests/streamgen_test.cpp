// The generator and the viewer's link to it: the command line, the shared
// block, and a real generator process started, fed and stopped the way the
// viewer does it.
#include <MetafileCache.h>
#include <StreamGenDlg.h>
#include <StreamGenLink.h>
#include <afxresponder.h>
#include <ctlbase/panmsgs.h>
#include <gtest/gtest.h>
#include <win32/process.h>

#include <cstring>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The refused lines differ from the accepted one in case, in an added part, in an empty added part
// or in a further word; the empty line is refused as well.
TEST(StreamGenCommandLine, OnlyTheViewersArgumentRuns) {
  struct Case {
    const char* line;
    bool runs;
  } cases[] = {{"-fromNYXWIN", true},       {"-FROMNYXWIN", false},     {"-fromNYXWIN,more", false},
               {"-fromNYXWIN,", false},     {"", false},                {"-fromNYXWIN file", false}};
  for (const Case& c : cases) EXPECT_EQ(IsStreamGenCommandLine(c.line), c.runs) << c.line;
}

TEST(StreamGenQueue, NamesGoNewestFirstAndAFullBlockRefuses) {
  // The process id keeps test runs going on at the same time from sharing a block.
  std::string name = "STREAMGEN-test:" + std::to_string(::GetCurrentProcessId());
  CStreamGenQueue viewer, generator;
  ASSERT_TRUE(viewer.Create(name.c_str()));
  // Two queue objects with the same name see one block, as the viewer and the generator do from
  // their two processes.
  ASSERT_TRUE(generator.Create(name.c_str()));
  viewer.Clear();
  for (const char* n : {"A", "B", "C"}) EXPECT_TRUE(viewer.AddFile(n));
  CStringList work;
  ASSERT_TRUE(generator.Lock(200));
  EXPECT_EQ(generator.TakeAll(work), 3);
  generator.Unlock();
  ASSERT_EQ(work.GetCount(), 3);
  EXPECT_EQ(std::string(work.GetHead()), "C");
  EXPECT_EQ(std::string(work.GetTail()), "A");
  // TakeAll empties the shared block, which the viewer's object sees as well.
  EXPECT_EQ(viewer.GetCount(), 0);

  // Fills the block exactly, so that the next name is the first one with no room.
  for (int i = 0; i < kStreamGenQueueEntries; ++i) EXPECT_TRUE(viewer.AddFile(("doc" + std::to_string(i)).c_str()));
  EXPECT_FALSE(viewer.AddFile("one too many"));
  EXPECT_EQ(generator.GetCount(), kStreamGenQueueEntries);
  // A name of 270 bytes or more keeps its first 270, without terminator.
  viewer.Clear();
  std::string longName(300, 'x');
  EXPECT_TRUE(viewer.AddFile(longName.c_str()));
  work.RemoveAll();
  generator.TakeAll(work);
  EXPECT_EQ(work.GetHead().GetLength(), kStreamGenEntrySize);
}

// The generator's window menu ends with its About item after a separator;
// choosing it shows the About box.
TEST(StreamGenDialog, TheWindowMenuOpensTheAboutBox) {
  CWinApp app("StreamGenDialogTest");
  RegisterStreamGenResources();
  CSTREAMGENDlg dlg;
  ASSERT_TRUE(dlg.Create(IDD_STREAMGEN_DIALOG));
  CMenu* menu = dlg.GetSystemMenu(FALSE);
  ASSERT_NE(menu, nullptr);
  int count = int(menu->GetMenuItemCount());
  // The last three items are looked up by position from the end, Close, the separator and About,
  // so fewer than three would give negative positions.
  ASSERT_GE(count, 3);
  EXPECT_TRUE(menu->GetMenuState(UINT(count - 2), MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(menu->GetMenuItemID(count - 1), UINT(IDM_ABOUTBOX));
  CString item;
  menu->GetMenuString(UINT(count - 1), item, MF_BYPOSITION);
  EXPECT_STREQ(item, "&About STREAMGEN...");
  EXPECT_EQ(menu->GetMenuItemID(count - 3), UINT(SC_CLOSE)) << "the standard items stay";

  int shown = 0;
  CString caption, text;
  // Stands in for the user at the modal box: it reads the caption and the text, then answers OK.
  // Without it DoModal would have nobody to close the box.
  AfxSetModalResponder([&](CWnd* box) -> INT_PTR {
    ++shown;
    box->GetWindowText(caption);
    // 0xFFFF is the id that the template gives the static text.
    box->GetDlgItemText(0xFFFF, text);
    return IDOK;
  });
  // Sent and not posted, so the box has opened and closed by the time this returns.
  dlg.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  // The responder refers to local variables of this test and must be removed before they go out of
  // scope.
  AfxSetModalResponder(nullptr);
  EXPECT_EQ(shown, 1);
  EXPECT_STREQ(caption, "About STREAMGEN");
  EXPECT_STREQ(text, "STREAMGEN Version 1.0");
  EXPECT_TRUE(::IsWindow(dlg.GetSafeHwnd())) << "the generator goes on";
  dlg.DestroyWindow();
}

// Gives a test its own directory, cache and ini file and points the link at the generator program
// built for the tests.
class StreamGenProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test and emptied first, so metafiles from an earlier run cannot
    // satisfy a wait.
    dir = fs::absolute("streamgen") / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir / "cache");
    ini = (dir / "nyxwin.ini").string();
    std::ofstream(ini) << "[Metafiles]\nEnabled=1\nFolder=" << (dir / "cache").string() << "\n";
    InitMetafileSettings(ini.c_str());
    CStreamGenLink::SetGeneratorPath(STREAMGEN_PROGRAM);
  }
  // The generator path and the metafile settings are shared by the whole process, so they are
  // reset for the tests that follow.
  void TearDown() override {
    CStreamGenLink::SetGeneratorPath(nullptr);
    InitMetafileSettings(nullptr);
  }
  // Writes a one-page drawing that shows the text. The text goes into the JSON as it stands, so it
  // must not contain quotes or backslashes.
  std::string Document(const char* name, const char* text) {
    std::string path = (dir / name).string();
    std::ofstream(path) << R"({"pages": [{"width": 40, "height": 20, "entities": [
        {"type": "text", "at": [1, 1], "height": 2, "text": ")" << text << R"("}]}]})";
    return path;
  }
  // Waits up to 60 s (the generator is a sanitizer build) for the document's
  // current metafile.
  bool WaitForMetafile(const std::string& doc) {
    CString found;
    for (int i = 0; i < 600; ++i) {
      if (FindCachedMetafile(nullptr, doc.c_str(), found)) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  fs::path dir;
  std::string ini;
};

TEST_F(StreamGenProcessTest, TheViewerStartsFeedsRestartsAndStopsTheGenerator) {
  CStreamGenLink link;
  link.SetIniFile(ini.c_str(), nullptr);
  ASSERT_TRUE(link.IsWriteEnabled());
  ASSERT_TRUE(link.StartGenerator());
  HWND window = link.GetGeneratorWindow();
  ASSERT_NE(window, nullptr);
  char title[32] = {};
  ::GetWindowTextA(window, title, sizeof title);
  EXPECT_STREQ(title, "STREAMGEN");
  DWORD pid = 0;
  ::GetWindowThreadProcessId(window, &pid);
  // The window found must belong to the process that was started, not to another generator that
  // happens to run.
  EXPECT_EQ(pid, link.GetGeneratorProcessId());

  std::string first = Document("first.json", "one");
  EXPECT_EQ(link.RequestMetafile(first.c_str()), 1);
  ASSERT_TRUE(WaitForMetafile(first));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache"), fs::directory_iterator()), 1);

  // A generator that died is started again by the next request.
  ASSERT_TRUE(::TerminateProcess(link.GetGeneratorProcess(), 9));
  // The next request has to meet a process that has really ended, so the test waits for that
  // first.
  ASSERT_EQ(::WaitForSingleObject(link.GetGeneratorProcess(), 10000), DWORD(WAIT_OBJECT_0));
  std::string second = Document("second.json", "two");
  EXPECT_EQ(link.QueueFile(second.c_str()), 1);
  EXPECT_NE(link.GetGeneratorProcessId(), pid);
  ASSERT_TRUE(WaitForMetafile(second));

  // While the block is locked (here, by this thread) the generator cannot
  // drain it: the sixteenth name is refused, not reported as queued.
  ASSERT_TRUE(link.GetQueue().Lock(200));
  int queued = 0;
  // QueueFile gives 1 for a queued name and 0 for a refused one, so the sum counts the names that
  // went in: one less than the attempts.
  for (int i = 0; i < kStreamGenQueueEntries + 1; ++i) queued += link.QueueFile(first.c_str());
  EXPECT_EQ(queued, kStreamGenQueueEntries);
  link.GetQueue().Unlock();

  // Asked to stop, it ends after its work.
  link.Shutdown();
  // Shutdown does not itself prove that the process is gone, so the test waits on its handle for
  // up to 60 seconds.
  EXPECT_EQ(::WaitForSingleObject(link.GetGeneratorProcess(), 60000), DWORD(WAIT_OBJECT_0));
  EXPECT_FALSE(::IsWindow(window));
}

// The record forms hand the generator the path their record holds, unless
// the document stays out of the cache by its format or by its engine's word.
TEST_F(StreamGenProcessTest, RecordsQueueTheirPathUnlessExcluded) {
  CStreamGenLink link;
  link.SetIniFile(ini.c_str(), nullptr);
  ASSERT_TRUE(link.StartGenerator());
  // The record starts zeroed and one byte less than each field is copied, so the strings stay
  // terminated.
  auto record = [](const std::string& path, int kind, DWORD hints, const char* format) {
    PAN_CtlFileInfo info{};
    info.nType = kind;
    info.dwHints = hints;
    std::strncpy(info.szFile, path.c_str(), sizeof info.szFile - 1);
    std::strncpy(info.szDesc, format, sizeof info.szDesc - 1);
    return info;
  };
  std::string plan = Document("plan.json", "plan");
  PAN_CtlFileInfo own = record(plan, PAN_KIND_VECTOR, 0, "JSON drawing");
  EXPECT_EQ(link.RequestMetafileForRecord(&own), 1);
  ASSERT_TRUE(WaitForMetafile(plan)) << "the generator made the record's document";

  // Held here, the block keeps what was queued for the test to read.
  ASSERT_TRUE(link.GetQueue().Lock(200));
  // These use the path accepted above and vary the kind, the format or the hint bit, so the path
  // cannot be the reason for a 0.
  const struct {
    int kind;
    DWORD hints;
    const char* format;
  } excluded[] = {{PAN_KIND_RASTER, 0, "PNG"}, {PAN_KIND_VECTOR, 0, "ASCII Text"},
                  {PAN_KIND_VECTOR, 0x80000000u, "JSON drawing"}};
  for (const auto& c : excluded) {
    PAN_CtlFileInfo info = record(plan, c.kind, c.hints, c.format);
    EXPECT_EQ(link.RequestMetafileForRecord(&info), 0) << c.format;
  }
  EXPECT_EQ(link.RequestMetafileForRecord(nullptr), 0);
  EXPECT_EQ(link.GetQueue().GetCount(), 0);

  // The document form also asks the engine showing the document.
  ASSERT_TRUE(PAN_LoadControls("streamgen_test.ini", "NYXTEST"));
  PAN_CtlRect rect{0, 0, 200, 100};
  HWND engine = PAN_CreateControl(nullptr, 1, &rect, nullptr, nullptr);
  ASSERT_NE(engine, nullptr);
  std::string locked = (dir / "locked.json").string();
  // The document itself turns caching off through a global. Its path and format do not show this,
  // so the engine has to be asked.
  std::ofstream(locked) << R"({"globals": {"METAFILE_CACHING": false}, "pages": [{"width": 10, "height": 10}]})";
  int queued = 0;
  // Loads the documents one after the other into the same engine and asks with the record the
  // engine returns. locked.json adds 0 and plan.json adds 1, although a metafile of plan.json was
  // made above.
  for (const std::string& path : {locked, plan}) {
    ::SendMessageA(engine, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(path.c_str()));
    PAN_CtlFileInfo info{};
    ::SendMessageA(engine, PAN_CTLM_GETFILE, 0, reinterpret_cast<LPARAM>(&info));
    queued += link.RequestMetafileForDoc(engine, &info);
  }
  EXPECT_EQ(queued, 1);
  CStringList names;
  // Taken while the lock is still held; after Unlock the generator could take the name first.
  EXPECT_EQ(link.GetQueue().TakeAll(names), 1);
  link.GetQueue().Unlock();
  ASSERT_EQ(names.GetCount(), 1);
  EXPECT_EQ(std::string(names.GetHead()), plan);
  ::DestroyWindow(engine);
  // Comes after the engine window is destroyed, because the window belongs to the controls being
  // freed.
  PAN_FreeControls();

  link.Shutdown();
  EXPECT_EQ(::WaitForSingleObject(link.GetGeneratorProcess(), 60000), DWORD(WAIT_OBJECT_0));
}

// WriteEnabled=1 has no effect while Enabled is 0. The ini file from SetUp is replaced before
// SetIniFile reads it.
TEST_F(StreamGenProcessTest, WritingNeedsEnabledAsWell) {
  std::ofstream(ini) << "[Metafiles]\nEnabled=0\nWriteEnabled=1\nFolder=" << (dir / "cache").string() << "\n";
  CStreamGenLink link;
  link.SetIniFile(ini.c_str(), nullptr);
  EXPECT_FALSE(link.IsWriteEnabled());
  EXPECT_EQ(link.RequestMetafile(Document("a.json", "a").c_str()), 0);
  // The refused request must not have started a generator either.
  EXPECT_EQ(link.GetGeneratorWindow(), nullptr);
}

}  // namespace
