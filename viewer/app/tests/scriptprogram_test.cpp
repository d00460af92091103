// Script commands of program control as a script uses them: window places,
// titles, the profile, waiting, and the commands that reach outside the
// viewer, which run only for the user's own texts.
#include <NyxAppAssoc.h>
#include <NyxDocs.h>
#include <NyxScript.h>

#include "doc_fixture.h"

namespace {

using nyxtest::DocTest;
namespace fs = std::filesystem;

class ScriptProgramTest : public DocTest {
 protected:
  CRect MainRect() {
    CRect r;
    Frame()->GetWindowRect(&r);
    return r;
  }
};

TEST_F(ScriptProgramTest, WindowPositionNeedsWholePlaces) {
  Run("WINDOW POSITION 10 20 400 300");
  ASSERT_EQ(MainRect(), CRect(10, 20, 410, 320));
  struct Case {
    const char* command;
    CRect after;
  };
  const Case cases[] = {
      {"WINDOW POSITION 30 40 50", CRect(10, 20, 410, 320)},   // 5 words: nothing
      {"WINDOW POSITION -1 40", CRect(10, 20, 410, 320)},
      {"WINDOW POSITION 30 40 0 100", CRect(10, 20, 410, 320)},
      {"WINDOW SHOW EXTRA", CRect(10, 20, 410, 320)},
      {"WINDOW POSITION 30 40", CRect(30, 40, 430, 340)},       // moved, size kept
  };
  for (const Case& c : cases) {
    report.clear();
    Run(c.command);
    EXPECT_EQ(MainRect(), c.after) << c.command;
    bool good = c.after != CRect(10, 20, 410, 320);
    EXPECT_EQ(Reported("skipped"), !good) << c.command;
  }
}

TEST_F(ScriptProgramTest, SetTitleNamesTheDocument) {
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  Run("SETTITLE \"Ground floor\"");
  EXPECT_EQ(Doc()->GetTitleOverride(), "Ground floor");
  EXPECT_EQ(std::string(Doc()->GetTitle()), "Ground floor");
}

int g_notified = 0;
void Notified(HWND, int, LPCSTR, LPARAM) { ++g_notified; }
void Other(HWND, int, LPCSTR, LPARAM) { g_notified += 100; }

TEST_F(ScriptProgramTest, TheNotificationProcedureIsNeverTakenFromACommand) {
  app->SetNotifyProc(&Notified);
  char address[32];
  snprintf(address, sizeof address, "%lx", (unsigned long)reinterpret_cast<uintptr_t>(&Other));
  Run(std::string("SORVANO SETNYXPROC ") + address);
  EXPECT_TRUE(Reported("SETNYXPROC is refused"));
  g_notified = 0;
  app->CallNotifyProc(nullptr, 1, "", 0);
  EXPECT_EQ(g_notified, 1) << "the procedure set by the program stays";
  report.clear();
  Run("SORVANO OTHER 1");
  EXPECT_TRUE(Reported("unknown SORVANO word"));
}

// WRITEPROFILE from each source: only the command line and script files
// write; the others are refused and the refusal is in the log.
TEST_F(ScriptProgramTest, WriteProfileRunsOnlyForTheUsersOwnTexts) {
  struct Case {
    NyxCmdSource source;
    bool runs;
  };
  const Case cases[] = {{NyxCmdSource::ScriptFile, true},  {NyxCmdSource::CommandLine, true},
                        {NyxCmdSource::Dde, false},        {NyxCmdSource::Automation, false},
                        {NyxCmdSource::Document, false},   {NyxCmdSource::Internal, false}};
  for (const Case& c : cases) {
    std::string name = NyxCmdSourceName(c.source);
    app->WriteProfileString("Test", nullptr, nullptr);
    report.clear();
    app->RunScriptCommand("WRITEPROFILE Test Key = value", nullptr, c.source);
    EXPECT_EQ(std::string(app->GetProfileString("Test", "Key", "")), c.runs ? "value" : "") << name;
    EXPECT_EQ(Reported("WRITEPROFILE runs only from the command line or a script file, not from " + name), !c.runs)
        << name;
  }
  // A key without a value goes, and a section alone goes whole.
  app->WriteProfileString("Test", "Other", "1");
  Run("WRITEPROFILE Test Key");
  EXPECT_EQ(std::string(app->GetProfileString("Test", "Key", "gone")), "gone");
  EXPECT_EQ(std::string(app->GetProfileString("Test", "Other", "")), "1");
  Run("WRITEPROFILE Test");
  EXPECT_EQ(std::string(app->GetProfileString("Test", "Other", "gone")), "gone");
}

bool AppearsSoon(const fs::path& path) {
  for (int i = 0; i < 500 && !fs::exists(path); ++i) ::Sleep(10);
  return fs::exists(path);
}

// SHELL from each source: only the command line and script files start the
// program; DDE, automation and document content are refused and logged.
TEST_F(ScriptProgramTest, ShellRunsOnlyForTheUsersOwnTexts) {
  struct Case {
    NyxCmdSource source;
    bool runs;
  };
  const Case cases[] = {{NyxCmdSource::ScriptFile, true},
                        {NyxCmdSource::CommandLine, true},
                        {NyxCmdSource::Dde, false},
                        {NyxCmdSource::Automation, false},
                        {NyxCmdSource::Document, false}};
  for (const Case& c : cases) {
    const std::string name = NyxCmdSourceName(c.source);
    const fs::path marker = dir / ("shell-" + std::to_string(static_cast<int>(c.source)));
    report.clear();
    app->RunScriptCommand(("SHELL \"touch " + marker.string() + "\"").c_str(), nullptr, c.source);
    EXPECT_EQ(Reported("SHELL runs only from the command line or a script file, not from " + name), !c.runs)
        << name;
    if (c.runs) {
      EXPECT_TRUE(AppearsSoon(marker)) << name;
      EXPECT_TRUE(Reported("shell: started touch")) << name;
    }
  }
  // The refused ones never ran.
  ::Sleep(200);
  for (const Case& c : cases)
    EXPECT_EQ(fs::exists(dir / ("shell-" + std::to_string(static_cast<int>(c.source)))), c.runs)
        << NyxCmdSourceName(c.source);
}

// LAUNCH opens the document in the registered application its description
// names, with the document's path as one quoted word; from DDE it is refused.
TEST_F(ScriptProgramTest, LaunchStartsTheNamedApplicationWithTheDocument) {
  Run("VIEW \"" + Drawing("plan.json") + "\"");
  const fs::path marker = dir / "launched";
  CAppAssociations apps;
  apps.Add(".json", "Marker", ("touch " + marker.string()).c_str());
  report.clear();
  app->RunScriptCommand("LAUNCH Marker", nullptr, NyxCmdSource::Dde);
  EXPECT_TRUE(Reported("LAUNCH runs only from the command line or a script file, not from"));
  Run("LAUNCH Marker");
  EXPECT_TRUE(AppearsSoon(marker));
}

int g_ticks = 0;
void CALLBACK CountTick(HWND, UINT, UINT_PTR, DWORD) { ++g_ticks; }

// PAUSE hands out messages while it waits: a 10 ms timer keeps ticking.
TEST_F(ScriptProgramTest, PauseHandsOutMessagesWhileItWaits) {
  // A quit left in the thread's queue by an earlier program would end the wait.
  MSG quit;
  while (::PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
  }
  g_ticks = 0;
  const UINT_PTR timer = ::SetTimer(nullptr, 0, 10, CountTick);
  ASSERT_NE(timer, 0u);
  const DWORD start = ::GetTickCount();
  Run("PAUSE 200");
  const DWORD waited = ::GetTickCount() - start;
  ::KillTimer(nullptr, timer);
  EXPECT_GE(waited, 200u);
  EXPECT_GE(g_ticks, 5) << "waited " << waited << " ms";
}

}  // namespace
