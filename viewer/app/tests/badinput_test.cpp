// Bad input met as a new user meets it: files that do not open, loads that a
// queued open interrupts, command lines naming what is not there, window
// places and pauses out of range. Each gets its message and leaves the
// viewer in a state that describes what it shows.
#include <NyxScript.h>
#include <bcgp.h>
#include <versig.h>

#include "doc_fixture.h"

namespace {

using nyxtest::AppTest;
using nyxtest::DocTest;
namespace fs = std::filesystem;

class BadInputTest : public DocTest {
 protected:
  std::string StatusText() {
    char text[512] = {};
    Frame()->SendMessage(WM_NYX_GETSTATUSTEXT, sizeof text, (LPARAM)text);
    return text;
  }
  std::string RecentFile(int n) {
    app->SaveStdProfileSettings();
    CString key;
    key.Format("File%d", n);
    return (LPCSTR)app->GetProfileString("Recent File List", key, "");
  }
  std::string LastFile() { return (LPCSTR)app->GetProfileString("Recent File List", "LASTFILE", ""); }
};

TEST_F(BadInputTest, AFileThatDoesNotOpenSaysWhyAndLeavesTheShownFileInPlace) {
  std::string good = Drawing("good.json");
  std::string folder = (dir / "files" / "folder.json").string();
  fs::create_directories(folder);
  struct Case {
    std::string path;
    std::string reason;
  } cases[] = {
      {(dir / "files" / "missing.json").string(), "file not found"},
      {folder, "file is a folder"},
      {File("nosize.json", R"({"pages": [{"width": 0, "height": 5}]})"), "page 1 needs a size"},
      {File("garbage.png", "not an image at all"), "not a document of a known kind"},
      {File("letter.rtf", "{\\rtf1\\ansi Dear reader,\\par}"), "an RTF (rich text) document, which the viewer does not show"},
      {File("cut.pdf", "%PDF-1.4\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"), "damaged or not a PDF document"},
      {File("empty.dwg", ""), "file is empty"},
      {File("noise.dwg", std::string(600, '\x7f')), "not a drawing of a known kind"},
      {File("newer.dwg", std::string("AC1032") + std::string(600, '\0')),
       "a DWG drawing of release 2018 (AC1032), which is not read"},
      {(dir / "files" / std::string(300, 'p')).string() + ".json", "path too long: "},
  };
  Run("VIEW \"" + good + "\"");
  ASSERT_EQ(app->GetLastOpenOutcome(), CNyxApp::OpenOutcome::Opened);
  for (const Case& c : cases) {
    std::string name = c.path.substr(c.path.find("files/"), 30);
    report.clear();
    Run("VIEW \"" + c.path + "\"");
    EXPECT_EQ(app->GetLastOpenOutcome(), CNyxApp::OpenOutcome::Failed) << name;
    EXPECT_NE(std::string(app->GetLastOpenReason()).find(c.reason), std::string::npos)
        << name << ": " << (LPCSTR)app->GetLastOpenReason();
    EXPECT_TRUE(Reported("open: " + c.path.substr(0, 40))) << name;
    EXPECT_TRUE(Reported("failed: " + c.reason)) << name;
    EXPECT_FALSE(Reported(" opened")) << name;
    EXPECT_EQ(StatusText().rfind("Cannot open ", 0), 0u) << StatusText();
    EXPECT_NE(StatusText().find(c.reason), std::string::npos) << StatusText();
    // What the window shows is still the good file, and the state says so.
    EXPECT_EQ(Doc()->GetFilePath(), good.c_str()) << name;
    EXPECT_EQ(RecentFile(1), good) << name << ": only files that opened are offered again";
    EXPECT_EQ(RecentFile(2), "") << name;
    EXPECT_EQ(LastFile(), good) << name;
  }
  Run("VIEW \"" + good + "\"");
  EXPECT_EQ(StatusText(), "") << "an open that succeeds clears the reason";
}

TEST_F(BadInputTest, OnlyAWholeViewOrFileWordInterruptsALoad) {
  EXPECT_TRUE(NyxOpensFile("VIEW a.png"));
  EXPECT_TRUE(NyxOpensFile("  file open"));
  EXPECT_TRUE(NyxOpensFile("VIEW\n"));
  for (const char* other : {"VIEWER a.png", "FILE-NEXT", "VIEWS", "FILEOPEN", "", "REVIEW a.png"})
    EXPECT_FALSE(NyxOpensFile(other)) << other;

  std::string a = Png("a.png", 8, 8, false), b = Png("b.png", 8, 8, false);
  ASSERT_TRUE(app->GetBreakFlag());
  // A typo after the open does not cut the open short.
  app->QueueScriptCommands(("VIEW \"" + a + "\"").c_str(), nullptr, TRUE, NyxCmdSource::ScriptFile);
  app->QueueScriptCommands("VIEWER x", nullptr, TRUE, NyxCmdSource::ScriptFile);
  Pump();
  EXPECT_TRUE(Reported("open: " + a + " opened"));
  EXPECT_EQ(Doc()->GetFilePath(), a.c_str());

  // The next VIEW of the same script waits for the open before it.
  report.clear();
  std::string e = Png("e.png", 8, 8, false);
  app->QueueScriptCommands(("VIEW \"" + a + "\"").c_str(), nullptr, TRUE, NyxCmdSource::ScriptFile);
  app->QueueScriptCommands(("VIEW \"" + e + "\"").c_str(), nullptr, TRUE, NyxCmdSource::ScriptFile);
  Pump();
  EXPECT_TRUE(Reported("open: " + a + " opened"));
  EXPECT_TRUE(Reported("open: " + e + " opened"));
  EXPECT_FALSE(Reported("interrupted"));

  // An open from elsewhere interrupts it; the state then names what is
  // shown, and the interrupted VIEW fails with the status of a file not
  // opened.
  report.clear();
  Run("CHILD NEW");
  app->SetExitCode(0);
  std::string c = Png("c.png", 8, 8, false), d = Png("d.png", 8, 8, true);
  app->QueueScriptCommands(("VIEW \"" + c + "\"").c_str(), nullptr, TRUE, NyxCmdSource::ScriptFile);
  app->QueueScriptCommands(("VIEW \"" + d + "\"").c_str(), nullptr, TRUE, NyxCmdSource::Dde);
  Pump();
  EXPECT_TRUE(Reported("open: " + c + " interrupted"));
  EXPECT_FALSE(Reported("open: " + c + " opened"));
  EXPECT_TRUE(Reported("cannot open " + c + ": its open was interrupted"));
  EXPECT_EQ(app->GetExitCode(), CNyxApp::kExitBadArgument);
  EXPECT_TRUE(Reported("open: " + d + " opened"));
  EXPECT_EQ(Doc()->GetFilePath(), d.c_str());
  EXPECT_NE(std::string(Doc()->GetTitle()).find("d.png"), std::string::npos) << (LPCSTR)Doc()->GetTitle();
  EXPECT_EQ(LastFile(), d);
  EXPECT_EQ(RecentFile(1), d);
  EXPECT_EQ(RecentFile(2), e) << "the interrupted file is not offered again";
  EXPECT_NE(StatusText().find("interrupted"), std::string::npos) << StatusText();
  Run("PAGE 1");
  EXPECT_TRUE(Reported("page: 1 of 1")) << "the shown file pages";
}

TEST_F(BadInputTest, WindowPlacesStayOnTheDisplay) {
  int cx = ::GetSystemMetrics(SM_CXVIRTUALSCREEN), cy = ::GetSystemMetrics(SM_CYVIRTUALSCREEN);
  auto onDisplay = [&](const RECT& r) {
    return r.left >= 0 && r.top >= 0 && r.right <= cx && r.bottom <= cy && r.right > r.left && r.bottom > r.top;
  };
  for (const char* command : {"WINDOW POSITION 10 10 2147483647 2147483647", "WINDOW POSITION 2147483647 5",
                              "WINDOW POSITION 99999999999 99999999999 5 5"}) {
    Run(command);
    CRect r;
    Frame()->GetWindowRect(&r);
    EXPECT_TRUE(onDisplay(r)) << command << ": " << r.left << " " << r.top << " " << r.right << " " << r.bottom;
  }
  Frame()->SaveWindowPlacement();
  struct Case {
    const char* saved;
    UINT show;
  } cases[] = {{"12 0 1 0 0 0 0 10 10 2147483647 2147483647", SW_SHOWNORMAL},
               {"12 0 3 0 0 0 0 -2147483648 -5 99999999999999 7", SW_SHOWMAXIMIZED},
               {"12 0 99 0 0 0 0 1 1 100 100", SW_SHOWNORMAL},
               {"12 0 -7 0 0 0 0 1 1 100 100", SW_SHOWNORMAL}};
  for (const Case& c : cases) {
    app->WriteProfileString("MainWindow", "Position", c.saved);
    WINDOWPLACEMENT wp{};
    Frame()->LoadWindowPlacement(&wp);
    EXPECT_TRUE(onDisplay(wp.rcNormalPosition)) << c.saved;
    EXPECT_EQ(wp.showCmd, c.show) << c.saved << ": an unknown show state is a normal window";
  }
}

TEST_F(BadInputTest, PausesOfNoSenseWaitNothing) {
  for (const char* pause : {"PAUSE -1", "PAUSE -2147483648", "PAUSE abc", "PAUSE 12x", "PAUSE 99999999999999999999"}) {
    report.clear();
    Run(pause);  // a pause of 49 days would stop the test here
    EXPECT_TRUE(Reported("not waiting")) << pause;
  }
  report.clear();
  Run("PAUSE 1");
  EXPECT_FALSE(Reported("pause:"));
}

TEST_F(BadInputTest, AScriptMayBeginWithAByteOrderMark) {
  nyxtest::WriteText(dir / "bom.txt", "\xEF\xBB\xBFWINDOW HIDE\nQUIT\n");
  Pump();
  ASSERT_EQ(app->RunScriptFile((dir / "bom.txt").c_str()), 1);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"BREAK ON", "CHDIR " + dir.string(), "WINDOW HIDE\n", "QUIT\n",
                                                "CHDIR " + fs::current_path().string(), "BREAK ON"}));
}

// ---- the command line ------------------------------------------------------------------------

using CommandLineErrorTest = AppTest;

TEST_F(CommandLineErrorTest, WhatCannotBeOpenedIsSaidAndEndsTheRunWithAnErrorStatus) {
  fs::create_directories(dir / "folder");
  nyxtest::WriteText(dir / "good.txt", "QUIT\n");
  nyxtest::WriteText(dir / "plan.json", R"({"pages": [{"width": 4, "height": 3}]})");
  struct Case {
    std::string line;
    const char* message;       // the start of the error told ("" none)
    const char* why;
    std::vector<std::string> queued;
  } cases[] = {
      {"-s " + (dir / "missing.txt").string(), "cannot open the script file", "file not found", {"QUIT"}},
      {"-s " + (dir / "folder").string(), "cannot open the script file", "it is a folder", {"QUIT"}},
      {"-s", "cannot open the script file", "no file was named", {"QUIT"}},
      {(dir / "missing.png").string(), "cannot open the file", "file not found", {"QUIT"}},
      {(dir / "folder").string(), "cannot open the file", "it is a folder", {"QUIT"}},
      {"-p " + (dir / "missing.json").string(), "cannot open the file to print", "file not found", {"QUIT"}},
      // Something good on the line runs; the bad part still gives its message.
      {(dir / "missing.png").string() + " " + (dir / "plan.json").string(), "cannot open the file",
       "file not found", {"VIEW " + (dir / "plan.json").string()}},
      {"-s " + (dir / "good.txt").string() + " -nologo -hide", "", "",
       {"BREAK ON", "CHDIR " + dir.string(), "QUIT\n", "CHDIR " + fs::current_path().string(), "BREAK ON"}},
  };
  for (const Case& c : cases) {
    NyxTest_ClearMessageBoxLog();
    NyxTest_SetMessageBoxResponder([](HWND, const char*, const char*, UINT) { return IDOK; });
    if (NyxSharedSection* s = NyxGetSharedSection()) *s = NyxSharedSection{};
    ASSERT_TRUE(Start(c.line)) << c.line;
    // Told as every other error ("nyxwin: ...: <reason>"), not in a box.
    EXPECT_TRUE(NyxTest_MessageBoxLog().empty()) << c.line;
    if (*c.message) {
      bool told = false;
      for (const std::string& l : report)
        told = told || (l.rfind(c.message, 0) == 0 && l.find(c.why) != std::string::npos);
      EXPECT_TRUE(told) << c.line;
      EXPECT_EQ(app->GetExitCode(), CNyxApp::kExitBadArgument) << c.line;
    } else {
      EXPECT_EQ(app->GetExitCode(), 0) << c.line;
    }
    report.clear();
    EXPECT_EQ(Queued(), c.queued) << c.line;
    int code = Stop();
    EXPECT_EQ(code, app->GetExitCode()) << "the exit status is the application's";
    NyxTest_SetMessageBoxResponder({});
  }
}

TEST_F(CommandLineErrorTest, ASecondStartThatFindsNoAnsweringInstanceOpensTheFileItself) {
  nyxtest::WriteText(dir / "plan.json", R"({"pages": [{"width": 4, "height": 3}]})");
  NyxSharedSection* shared = NyxGetSharedSection();
  ASSERT_NE(shared, nullptr);
  shared->instanceFlag = 1;  // an instance that no longer answers
  ASSERT_TRUE(Start((dir / "plan.json").string())) << "this process does the work";
  EXPECT_TRUE(Reported("forward: no running instance answers"));
  EXPECT_TRUE(Reported("this process opens the files itself"));
  EXPECT_EQ(Queued(), (std::vector<std::string>{"VIEW " + (dir / "plan.json").string()}));
  EXPECT_EQ(Stop(), 0);
}

TEST_F(CommandLineErrorTest, ARuntimeFolderThatCannotServeIsToldAtStartUp) {
  std::string deep = runtime + "/" + std::string(120, 'r');
  setenv("NYX_RUNTIME_DIR", deep.c_str(), 1);
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_TRUE(Reported("cannot be used: its path is too long")) << "the instances could not find each other";
  Stop();
  setenv("NYX_RUNTIME_DIR", runtime.c_str(), 1);
  report.clear();
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_FALSE(Reported("cannot be used"));
}

// ---- start-up details --------------------------------------------------------------------------

TEST_F(AppTest, TheToolkitGetsItsOwnKeyAndTheCopyrightYearComesFromTheVersionData) {
  HINSTANCE resources = AfxGetResourceHandle();
  ASSERT_TRUE(Start("-nologo"));
  EXPECT_EQ(BCGPGetRegistryKey(), CString("Halvern\\NYXWin1.0"));
  CString copyright = app->GetOemText(4);
  EXPECT_EQ(copyright.Right(4), CString(PanGetBuildYear())) << (LPCSTR)copyright;
  EXPECT_EQ(AfxGetResourceHandle(), resources) << "the application keeps its own resources";
}

TEST_F(AppTest, AClientConversationLeavesTheServersNameRegistered) {
  ASSERT_TRUE(Start("-nologo"));
  DWORD inst = app->GetDdeInstance();
  HSZ service = app->GetDdeServiceHandle();
  ASSERT_NE(inst, 0u);
  ASSERT_NE(service, nullptr);
  HCONV conv = app->DdeClientConnect("NOSUCHSERVICE", "System");
  EXPECT_EQ(conv, nullptr);
  app->DdeClientDisconnect(conv);

  char name[64] = {};
  EXPECT_GT(DdeQueryStringA(inst, service, name, sizeof name, CP_WINANSI), 0u) << "the server's handle lives on";
  EXPECT_STREQ(name, "ZIDOZUDODORE");
  // So the service can still be taken back under its name.
  DWORD client = 0;
  ASSERT_EQ(DdeInitializeA(&client, nullptr, APPCMD_CLIENTONLY, 0), (UINT)DMLERR_NO_ERROR);
  HSZ wanted = DdeCreateStringHandleA(client, "ZIDOZUDODORE", CP_WINANSI);
  HSZ topic = DdeCreateStringHandleA(client, "System", CP_WINANSI);
  HCONV other = DdeConnect(client, wanted, topic, nullptr);
  EXPECT_NE(other, nullptr);
  if (other) DdeDisconnect(other);
  EXPECT_NE(DdeNameService(inst, service, nullptr, DNS_UNREGISTER), nullptr);
  EXPECT_EQ(DdeConnect(client, wanted, topic, nullptr), nullptr) << "unregistered";
  DdeFreeStringHandle(client, wanted);
  DdeFreeStringHandle(client, topic);
  DdeUninitialize(client);
}

}  // namespace
