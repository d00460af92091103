// How a run ends: the end of the command line's script or files, the exit
// status that failed commands leave, and their errors on the error sink.
#include <win32/shellapi.h>

#include <string>
#include <vector>

#include "doc_fixture.h"

namespace {

using nyxtest::AppTest;
using nyxtest::DocTest;
namespace fs = std::filesystem;

// Collects the error lines as the program writes them on standard error.
class ErrorLines {
 public:
  ErrorLines() {
    CNyxApp::SetErrorSink([this](const char* line) { lines.push_back(line); });
  }
  ~ErrorLines() { CNyxApp::SetErrorSink(nullptr); }
  bool Has(const std::string& text) const {
    for (const std::string& l : lines)
      if (l.find(text) != std::string::npos) return true;
    return false;
  }
  std::vector<std::string> lines;
};

class RunEndTest : public AppTest {
 protected:
  // Runs the command line's commands and what they post; true when the
  // program ended (its main window went).
  bool RunsToItsEnd() {
    HWND main = app->m_pMainWnd->GetSafeHwnd();
    for (int i = 0; i < 5 && ::IsWindow(main); ++i) {
      Pump();
      app->DoPendingWork();
    }
    // The end leaves the thread's quit message for the next run's loops.
    MSG msg;
    while (::PeekMessage(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    return !::IsWindow(main);
  }
};

TEST_F(RunEndTest, TheCommandLinesScriptOrFilesDecideWhetherTheProgramEnds) {
  nyxtest::WriteText(dir / "plan.json", R"({"pages": [{"width": 4, "height": 3}]})");
  nyxtest::WriteText(dir / "empty.dwg", "");
  nyxtest::WriteText(dir / "noquit.txt", "VIEW \"" + (dir / "plan.json").string() + "\"\nPAGE-NEXT\n");
  nyxtest::WriteText(dir / "bad.txt", "VIEW \"" + (dir / "missing.json").string() + "\"\n");
  nyxtest::WriteText(dir / "refused.txt", "ROTATE 45\n");
  struct Case {
    std::string line;
    bool taskbar;
    bool ends;
    int status;
    const char* said;
  } cases[] = {
      {"-s " + (dir / "noquit.txt").string(), false, true, 0, "end: the script has run to its end"},
      {"-s " + (dir / "noquit.txt").string(), true, false, 0, nullptr},
      {"-s " + (dir / "bad.txt").string(), false, true, CNyxApp::kExitBadArgument, "cannot open "},
      {"-s " + (dir / "refused.txt").string(), false, true, CNyxApp::kExitCommandFailed, "skipped: "},
      {(dir / "plan.json").string(), false, false, 0, "1 document is open; serving DDE and automation"},
      {(dir / "empty.dwg").string(), false, true, CNyxApp::kExitBadArgument,
       "none of the files of the command line could be opened"},
      {"-nologo", false, false, 0, "no script and no file; serving DDE and automation"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + (c.taskbar ? " (with a task bar)" : ""));
    report.clear();
    ErrorLines errors;
    NyxTest_SetTaskbar(c.taskbar);
    if (NyxSharedSection* s = NyxGetSharedSection()) *s = NyxSharedSection{};
    ASSERT_TRUE(Start(c.line));
    EXPECT_EQ(RunsToItsEnd(), c.ends);
    EXPECT_EQ(app->GetExitCode(), c.status);
    if (c.said) {
      EXPECT_TRUE(Reported(c.said)) << (report.empty() ? "" : report.back());
    }
    // The errors, and only they, reach the error sink too.
    EXPECT_EQ(errors.lines.empty(), c.status == 0) << (errors.lines.empty() ? "" : errors.lines[0]);
    if (started) Stop();
    NyxTest_SetTaskbar(FALSE);
  }
}

using ScriptFailureTest = DocTest;

// Operations that fail are errors of their script line with a reason, and
// they leave the exit status of the command line's and script files' runs.
TEST_F(ScriptFailureTest, FailedOperationsAreToldAndLeaveTheirStatus) {
  ErrorLines errors;
  std::string missing = (dir / "files" / "missing.dwg").string();
  app->RunScriptCommand(("VIEW \"" + missing + "\"").c_str(), nullptr, NyxCmdSource::ScriptFile, 3);
  ASSERT_EQ(errors.lines.size(), 1u);
  EXPECT_EQ(errors.lines[0].rfind("script line 3: \"VIEW ", 0), 0u) << errors.lines[0];
  EXPECT_NE(errors.lines[0].find(" failed: cannot open " + missing + ": file not found"), std::string::npos)
      << errors.lines[0];
  EXPECT_EQ(app->GetExitCode(), CNyxApp::kExitBadArgument);

  // Nothing is open after it: a conversion and a print say so.
  Run("CONVERT-OPTION FORMAT PNG");
  EXPECT_TRUE(errors.Has("\"CONVERT-OPTION FORMAT PNG\" [script file] failed: no document is open to take "
                         "CONVERT-OPTION FORMAT"));
  Run("PRINT-OPTION COPIES 2");
  EXPECT_TRUE(errors.Has("\"PRINT-OPTION COPIES 2\" [script file] failed: no document is open to take "
                         "PRINT-OPTION COPIES"));
  Run("CONVERT");
  EXPECT_TRUE(errors.Has("\"CONVERT\" [script file] failed: no document is open to convert"));
  Run("PRINT");
  EXPECT_TRUE(errors.Has("\"PRINT\" [script file] failed: no document is open to print"));
  EXPECT_EQ(app->GetExitCode(), CNyxApp::kExitBadArgument) << "the file that did not open is the cause told";

  // A page the document does not have changes nothing.
  app->SetExitCode(0);
  Run("VIEW \"" + Drawing("three.json", "", 3) + "\"");
  Run("PAGE 2");
  errors.lines.clear();
  for (const char* page : {"PAGE 99", "PAGE 0", "PAGE -1"}) {
    Run(page);
    EXPECT_EQ(Control()->GetPage(), 2u) << page;
  }
  EXPECT_TRUE(errors.Has("\"PAGE 99\" [script file] failed: there is no page 99: the document has 3 pages"));
  EXPECT_EQ(errors.lines.size(), 3u);
  EXPECT_EQ(app->GetExitCode(), CNyxApp::kExitCommandFailed);

  // Failures of other sources are told but leave the status alone.
  app->SetExitCode(0);
  app->RunScriptCommand("PAGE 99", nullptr, NyxCmdSource::Dde);
  EXPECT_TRUE(errors.Has("script: \"PAGE 99\" [DDE] failed: there is no page 99"));
  EXPECT_EQ(app->GetExitCode(), 0);
}

}  // namespace
