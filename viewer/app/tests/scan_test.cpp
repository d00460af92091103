// The scanner service and the main frame's two scan commands, over a test
// scanner library put beside the program under the scanner's name: without
// it, with one that does not start, and with one that selects and scans.
#include <NyxScan.h>
#include <uilang.h>

#include <set>

#include "doc_fixture.h"

namespace nyxtest {
namespace {

constexpr UINT kSelectSource = 40003, kAcquire = 40004;

class ScanTest : public DocTest {
 protected:
  void TearDown() override {
    fs::remove(Library());
    DocTest::TearDown();
  }
  static fs::path Library() { return ProgramFolder() / "scanhook.dll"; }
  // The test library under the scanner's name, answering from [TestScanner].
  void Install(const std::string& init, const std::string& select = "", const std::string& image = "") {
    fs::remove(Library());
    fs::copy_file(ProgramFolder() / "scanhook_nyxtest.dll", Library());
    app->WriteProfileString("TestScanner", "Init", init.c_str());
    app->WriteProfileString("TestScanner", "Select", select.c_str());
    app->WriteProfileString("TestScanner", "Image", image.c_str());
    app->WriteProfileString("TestScanner", "Log", (dir / "scanner.log").c_str());
  }
  std::string Calls() { return ReadText(dir / "scanner.log"); }
  bool Loaded() { return ::GetModuleHandleA(Library().c_str()) != nullptr; }
  bool Enabled(UINT id) {
    CTestCmdUI ui;
    ui.m_nID = id;
    Frame()->OnCmdMsg(id, (int)CN_UPDATE_COMMAND_UI, &ui, nullptr);
    return ui.m_bEnabled;
  }
  // Runs a command and answers how many message boxes told "IDS_ERROR_SCAN".
  int ScanErrors(UINT id) {
    int told = 0;
    NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
      told += std::string(text) == CTranslationUtils::sTranslate("IDS_ERROR_SCAN", "Scanning failed.").GetString();
      return IDOK;
    });
    Frame()->SendMessage(WM_COMMAND, id);
    NyxTest_SetMessageBoxResponder({});
    return told;
  }
  CNyxScan* Scanner() { return app->GetScanner(); }
  void ExpectToldOnceThenOff(UINT first);
};

TEST_F(ScanTest, WithoutTheLibraryEveryUseSaysScanningFailed) {
  fs::remove(Library());
  for (UINT id : {kSelectSource, kAcquire, kSelectSource}) {
    EXPECT_TRUE(Enabled(id)) << id;
    EXPECT_EQ(ScanErrors(id), 1) << id;
  }
  EXPECT_EQ(Scanner()->GetHandle(), -1) << "looked for again on every use";
}

// A library that does not start is freed at once; the use that loaded it
// says so, and the scan commands are off from then on.
void ScanTest::ExpectToldOnceThenOff(UINT first) {
  Install("0");
  EXPECT_EQ(ScanErrors(first), 1);
  EXPECT_EQ(Calls(), "init owner\n");
  EXPECT_FALSE(Loaded()) << "freed at once";
  EXPECT_FALSE(Scanner()->IsAvailable());
  EXPECT_FALSE(Enabled(kSelectSource));
  EXPECT_FALSE(Enabled(kAcquire));
  EXPECT_EQ(ScanErrors(kSelectSource) + ScanErrors(kAcquire), 0) << "no second try";
  EXPECT_EQ(Calls(), "init owner\n");
}

TEST_F(ScanTest, ALibraryThatDoesNotStartIsToldBySelectSourceAndTurnsTheCommandsOff) {
  ExpectToldOnceThenOff(kSelectSource);
}

TEST_F(ScanTest, ALibraryThatDoesNotStartIsToldByAcquireAndTurnsTheCommandsOff) { ExpectToldOnceThenOff(kAcquire); }

TEST_F(ScanTest, ALibraryThatStartsSelectsItsSourceAndScansIntoANewDocument) {
  std::string image = Png("page.png", 30, 20, false);
  Install("7", "1", image);
  MSG own{Frame()->m_hWnd, WM_USER + 77, 0, 0};
  EXPECT_FALSE(app->PreTranslateMessage(&own));
  EXPECT_FALSE(Loaded()) << "the message filter does not load the library";

  EXPECT_EQ(ScanErrors(kSelectSource), 0);
  EXPECT_EQ(Calls(), "init owner\nselect 7\n");
  EXPECT_TRUE(app->PreTranslateMessage(&own)) << "the library sees the messages once it is loaded";
  MSG other{Frame()->m_hWnd, WM_USER + 78, 0, 0};
  app->PreTranslateMessage(&other);
  app->WriteProfileString("TestScanner", "Select", "0");
  EXPECT_EQ(ScanErrors(kSelectSource), 1) << "a source not chosen";
  EXPECT_TRUE(Enabled(kSelectSource));

  CDocument* first = Doc();
  EXPECT_EQ(ScanErrors(kAcquire), 0);
  CNyxDoc* scanned = Doc();
  ASSERT_NE(scanned, first) << "a new document";
  EXPECT_EQ(View()->GetOpenFileKind(), 1) << "the scanned picture is shown";
  EXPECT_EQ(scanned->GetTitleOverride().Left(8), "Untitled");
  EXPECT_EQ(scanned->GetTitle(), scanned->GetTitleOverride() + " 30x20 Truecolor")
      << "titled as a new document, not as the scan's file";
  EXPECT_EQ(scanned->m_nPromptOnClose, 1);
  CString file = scanned->GetFilePath();
  EXPECT_TRUE(fs::exists(file.GetString()));
  EXPECT_EQ(scanned->m_nTempFile, 1) << "the scan goes with its document";

  // A scan that writes nothing: the message, and no file left behind.
  app->WriteProfileString("TestScanner", "Image", "");
  auto temporaryFiles = [&] {
    std::set<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(dir / "tmp"))
      if (e.is_regular_file()) files.insert(e.path());
    return files;
  };
  std::set<fs::path> before = temporaryFiles();
  EXPECT_EQ(ScanErrors(kAcquire), 1);
  EXPECT_EQ(Doc(), scanned) << "no new document";
  EXPECT_EQ(temporaryFiles(), before) << "the empty scan's file is deleted";
  EXPECT_EQ(Calls(), "init owner\nselect 7\npretranslate 7\nselect 7\nacquire 7\nacquire 7\n");

  Scanner()->Unload();
  EXPECT_NE(Calls().find("free 7\n"), std::string::npos);
  EXPECT_FALSE(Loaded());
}

}  // namespace
}  // namespace nyxtest
