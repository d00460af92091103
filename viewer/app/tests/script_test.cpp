// The script language: cutting command texts into words, selecting commands
// from the keyword list, and the queue that splits producers' texts.
#include <NyxScript.h>

#include <string>
#include <vector>

#include "doc_fixture.h"

namespace {

std::vector<std::string> Words(const std::string& text) {
  ScriptArgs args;
  args.buffer = new char[ScriptArgs::kBufferSize];
  args.ownsBuffer = 1;
  int n = CNyxScript::Tokenize(text.c_str(), &args);
  std::vector<std::string> out(args.words, args.words + n);
  FreeScriptArgs(&args);
  return out;
}

TEST(Tokenizer, CutsWordsAsTheLanguageSays) {
  struct Case {
    const char* text;
    std::vector<std::string> words;
  };
  const Case cases[] = {
      {"VIEW \"x;y\",ARCHIVECONTENT", {"VIEW", "x;y", "ARCHIVECONTENT"}},
      {"VIEW \"C:\\my docs\\a.dwg\",ARCHIVECONTENT", {"VIEW", "C:\\my docs\\a.dwg", "ARCHIVECONTENT"}},
      {"WRITEPROFILE Options Key = value", {"WRITEPROFILE", "Options", "Key", "value"}},
      {"PAGE,3", {"PAGE", "3"}},
      {"PAGE=3", {"PAGE", "3"}},
      {"PAGE\t3\r\n", {"PAGE", "3"}},
      {"VIEW 'a b.dwg'", {"VIEW", "'a b.dwg'"}},   // single quotes stay
      {"VIEW \"abc", {"VIEW", "ab"}},              // unterminated: to the end, then trimmed
      {"X ab\"cd", {"X", "b\"c"}},                 // a quote inside a word
      {"\"WINDOW SHOW\"", {"WINDOW SHOW"}},        // one word
      {"\"a b\"c", {"a b", "c"}},                   // the quoted word ends at its quote
      {"", {}},
      {" ,= \t", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Words(c.text), c.words) << c.text;
}

TEST(Tokenizer, LongTextsAndManyWordsStayInsideTheRecord) {
  std::string longText = "ZOOM " + std::string(1100, 'x');
  std::vector<std::string> w = Words(longText);
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[1].size(), 1023u - 5) << "text past 1023 characters is cut";

  std::string many;
  for (int i = 1; i <= 100; ++i) many += "w" + std::to_string(i) + " ";
  w = Words(many);
  ASSERT_EQ(w.size(), 80u) << "words past the 80th are ignored";
  EXPECT_EQ(w.back(), "w80");
}

TEST(Tokenizer, FindsTextsThatCannotBeOneCommand) {
  struct Case {
    std::string text;
    const char* fault;  // part of the finding; null for none
  };
  std::string many;
  for (int i = 0; i < 80; ++i) many += "w ";
  const Case cases[] = {
      {"VIEW \"a b.dwg\",ARCHIVECONTENT", nullptr},
      {"SETTITLE O'Brien", nullptr},            // a single quote inside a word means nothing
      {"VIEW \"abc", "not closed"},
      {"SETTITLE 'abc", "not closed"},
      {"X ab\"cd", "double quote inside"},
      {"ZOOM " + std::string(1018, '1'), nullptr},  // 1023 characters
      {"ZOOM " + std::string(1018, '1') + "\r\n", nullptr},
      {"ZOOM " + std::string(1019, '1'), "longer than 1023"},
      {"VIEW " + std::string(10000, 'x'), "longer than 1023"},
      {many, nullptr},
      {many + "w", "more than 80"},
  };
  for (const Case& c : cases) {
    ScriptArgs args;
    args.buffer = new char[ScriptArgs::kBufferSize];
    args.ownsBuffer = 1;
    CNyxScript::Tokenize(c.text.c_str(), &args);
    std::string fault = args.fault ? args.fault : "";
    FreeScriptArgs(&args);
    if (c.fault) EXPECT_NE(fault.find(c.fault), std::string::npos) << c.text.substr(0, 40) << ": " << fault;
    else EXPECT_EQ(fault, "") << c.text.substr(0, 40);
  }
}

// A command that records what it saw.
struct Seen {
  std::vector<std::string> words;
  CDocument* doc = nullptr;
  NyxCmdSource source = NyxCmdSource::Internal;
  int calls = 0;
} g_seen;

int RecordCommand(CNyxScript& script, ScriptArgs& args) {
  ++g_seen.calls;
  g_seen.words.assign(args.words, args.words + args.count);
  g_seen.doc = script.GetCallingDocument();
  g_seen.source = script.GetSource();
  return 1;
}

// Puts the recorder in place of a keyword's command for one test and gives
// the program's command back after it.
class RecordedKeyword {
 public:
  explicit RecordedKeyword(const char* keyword) : keyword_(keyword), own_(CNyxScript::CommandOf(keyword)) {
    registered_ = CNyxScript::RegisterCommand(keyword, RecordCommand);
  }
  ~RecordedKeyword() { CNyxScript::RegisterCommand(keyword_, own_); }
  bool registered() const { return registered_; }

 private:
  const char* keyword_;
  CNyxScript::Command own_;
  bool registered_ = false;
};

TEST(Interpreter, KeywordsSelectCommandsWithoutRegardToCase) {
  int count = 0;
  CNyxScript::Keywords(&count);
  EXPECT_EQ(count, 65);
  EXPECT_FALSE(CNyxScript::RegisterCommand("NOTAKEYWORD", RecordCommand)) << "the keyword list is closed";
  RecordedKeyword internal("INTERNAL");
  ASSERT_TRUE(internal.registered());

  CDocument doc;
  struct Case {
    const char* text;
    bool runs;
  };
  const Case cases[] = {{"internal a,b", true}, {"INTERNAL", true},  {"INTERNALX a", false},
                        {"\"INTERNAL a\"", false}, {"", false},       {"VIEWX", false}};
  for (const Case& c : cases) {
    g_seen = Seen{};
    CNyxScript script;
    EXPECT_EQ(script.Execute(c.text, &doc, NyxCmdSource::Dde), 1) << "always 1";
    EXPECT_EQ(g_seen.calls, c.runs ? 1 : 0) << c.text;
    EXPECT_EQ(script.GetCallingDocument(), nullptr) << "cleared after the command";
  }
  g_seen = Seen{};
  CNyxScript().Execute("internal a,b", &doc, NyxCmdSource::Automation);
  EXPECT_EQ(g_seen.words, (std::vector<std::string>{"internal", "a", "b"}));
  EXPECT_EQ(g_seen.doc, &doc);
  EXPECT_EQ(g_seen.source, NyxCmdSource::Automation);
}

using QueueTest = nyxtest::AppTest;

TEST_F(QueueTest, TextsSplitAtSemicolonsOutsideQuotes) {
  struct Case {
    const char* text;
    std::vector<std::string> commands;
  };
  const Case cases[] = {
      {"a;;b;", {"a", "", "b", ""}},
      {"CHILD NEW;VIEW \"x;y.dwg\"", {"CHILD NEW", "VIEW \"x;y.dwg\""}},
      {"\"C:\\a.dwg\";PRINT", {"\"C:\\a.dwg\";PRINT"}},  // a text that begins with a quote is one command
      {" a ; b", {" a ", " b"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    MakeApp();
    app->QueueScriptCommands(c.text, nullptr, TRUE, NyxCmdSource::Dde);
    EXPECT_EQ(Queued(), c.commands) << c.text;
  }
  MakeApp();
  app->QueueScriptCommands("c", nullptr, TRUE);
  app->QueueScriptCommands("a;b", nullptr, FALSE);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"b", "a", "c"})) << "pieces put at the head come in reverse";
  EXPECT_EQ(app->GetQueuedCommands()[2].source, NyxCmdSource::Internal);
}

TEST_F(QueueTest, OneCommandPerIdlePassAndNoneWhileBusyOrHeld) {
  ASSERT_TRUE(Start("-nologo"));
  g_seen = Seen{};
  RecordedKeyword internal("INTERNAL");
  ASSERT_TRUE(internal.registered());
  app->QueueScriptCommands("INTERNAL 1;INTERNAL 2", nullptr, TRUE);

  app->AdjustBusyCount(1);
  EXPECT_FALSE(app->OnIdle(0)) << "busy: nothing runs";
  app->AdjustBusyCount(-1);
  app->AdjustBusyCount(-1);  // never below zero
  EXPECT_FALSE(app->IsBusy());

  app->SetScriptHold(1);
  EXPECT_TRUE(app->OnIdle(0)) << "a held command keeps the idle loop going";
  EXPECT_EQ(g_seen.calls, 0);
  app->SetScriptHold(0x100);  // only the low byte counts
  EXPECT_TRUE(app->OnIdle(0));
  EXPECT_EQ(g_seen.calls, 1);
  EXPECT_EQ(g_seen.words, (std::vector<std::string>{"INTERNAL", "1"}));
  EXPECT_EQ(Queued().size(), 1u);
  EXPECT_TRUE(app->OnIdle(0));
  EXPECT_EQ(g_seen.calls, 2);
  EXPECT_TRUE(Queued().empty());
}

// While the program is busy (a conversion, a print) the engine's question
// runs no queued open and lets the engine go on; a script's own next open
// never starts there, it waits for the open before it.
TEST_F(QueueTest, ABusyProgramLetsTheEngineGoOn) {
  ASSERT_TRUE(Start("-nologo"));
  app->QueueScriptCommands("VIEW \"nowhere.json\"", nullptr, TRUE, NyxCmdSource::ScriptFile);
  ASSERT_TRUE(app->GetBreakFlag());
  EXPECT_EQ(app->RunQueuedOpenCommand(), 0);
  EXPECT_EQ(Queued().size(), 1u);
  // An open that comes over DDE, put at the head.
  app->QueueScriptCommands("VIEW \"elsewhere.json\"", nullptr, FALSE, NyxCmdSource::Dde);
  app->AdjustBusyCount(1);
  EXPECT_EQ(app->RunQueuedOpenCommand(), 0);
  EXPECT_EQ(Queued().size(), 2u);
  app->AdjustBusyCount(-1);
  EXPECT_EQ(app->RunQueuedOpenCommand(), 1) << "idle, the queued open starts and the engine stops";
  EXPECT_EQ(Queued(), (std::vector<std::string>{"VIEW \"nowhere.json\""}));
}

TEST_F(QueueTest, ScriptFilesRunBetweenBreakCommands) {
  MakeApp();
  nyxtest::WriteText(dir / "s.txt", "WINDOW SHOW\n\nQUIT");
  app->SetBreakFlag(FALSE);
  EXPECT_EQ(app->RunScriptFile((dir / "s.txt").c_str()), 1);
  // Its lines run in its folder; the working folder comes back after them.
  const std::string here = std::filesystem::current_path().string();
  EXPECT_EQ(Queued(), (std::vector<std::string>{"BREAK ON", "CHDIR " + dir.string(), "WINDOW SHOW\n", "\n", "QUIT",
                                                "CHDIR " + here, "BREAK OFF"}));
  EXPECT_EQ(app->GetQueuedCommands()[2].source, NyxCmdSource::ScriptFile);
  // A script in the working folder needs no change of folder.
  MakeApp();
  std::filesystem::current_path(dir);
  EXPECT_EQ(app->RunScriptFile("s.txt"), 1);
  std::filesystem::current_path(here);
  EXPECT_EQ(Queued().size(), 5u);
  EXPECT_EQ(app->RunScriptFile((dir / "missing.txt").c_str()), 0);
}

// What a script file changed (its folder, BREAK) comes back in the turn of
// its last line, so that a program ending with the script does not get
// back to its message loop (and paint its views) before it ends.
TEST_F(QueueTest, AScriptFilesFolderAndBreakComeBackWithItsLastLine) {
  MakeApp();
  nyxtest::WriteText(dir / "s.txt", "ANTI-ALIAS ON\nANTI-ALIAS OFF\n");
  app->SetBreakFlag(FALSE);
  ASSERT_EQ(app->RunScriptFile((dir / "s.txt").c_str()), 1);
  ASSERT_EQ(Queued().size(), 6u);
  for (size_t left : {5u, 4u, 3u}) {
    app->OnIdle(0);
    EXPECT_EQ(Queued().size(), left) << "one command a turn";
  }
  app->OnIdle(0);
  EXPECT_TRUE(Queued().empty()) << "the last line, the folder and BREAK in one turn";
}

}  // namespace

namespace {

using ScriptFaultTest = nyxtest::DocTest;

// One script with faults in every family next to good commands: each bad
// command is reported with its line, nothing of it runs, and every good
// command after it still runs.
TEST_F(ScriptFaultTest, BadCommandsAreReportedWithTheirLineAndSkipped) {
  std::string drawing = Drawing("plan.json", "", 2);
  struct Line {
    std::string text;
    const char* fault;  // part of the report; null for a good command
  };
  const Line lines[] = {
      {"WINDOW POSITION 1 2 3", "WINDOW POSITION takes"},
      {"VIEW \"" + drawing + "\"", nullptr},
      {"FROBNICATE 1", "unknown command \"FROBNICATE\""},
      {"PAGE", "PAGE takes"},
      {"PAGE two", "PAGE takes a page number"},
      {"VIEW \"" + drawing, "not closed"},
      {"VIEW " + std::string(10000, 'x') + ".json", "longer than 1023"},
      {"ROTATE 45", "not \"45\""},
      {"ROTATE 90", nullptr},
      {"BREAK MAYBE", "BREAK takes"},
      {"CHDIR a b", "CHDIR takes"},
      {"PAUSE soon", "not a number"},
      {"FLIP", "FLIP takes"},
      {"FLIP SIDEWAYS", "unknown FLIP word"},
      {"WINDOW SHOW EXTRA", "WINDOW takes one word"},
      {"CHILD FLOAT", "unknown CHILD word"},
      {"FILE CLOSE", "unknown FILE word"},
      {"VPOINT 1 2", "VPOINT takes"},
      {"", nullptr},
      {"PAGE-NEXT", nullptr},
      {"ZOOM 1 2 3", "ZOOM takes"},
      {"ZOOM many", "ZOOM takes a percentage"},
      {"PAN 10", "PAN takes"},
      {"POS 1", "POS takes"},
      {"LAYER ON", "LAYER takes"},
      {"CONTRAST BRIGHT", "unknown CONTRAST word"},
      {"TILEMODE", "TILEMODE takes"},
      {"PAN 10 20", nullptr},
      {"OPTION", "OPTION takes"},
      {"OPTION TEXT YES", "OPTION TEXT takes ON or OFF"},
      {"OPTION COLOURS 1 2 3", "unknown OPTION word"},
      {"OPTION BGCOLOR 1 2 999", "colour components"},
      {"OPTION TEXT OFF", nullptr},
      {"SETTITLE", "SETTITLE takes"},
      {"WRITEPROFILE", "WRITEPROFILE takes"},
      {"SORVANO SETNYXPROC 4011a0", "SETNYXPROC is refused"},
      {"SORVANO", "SORVANO takes"},
      {"WRITEPROFILE Faults Seen yes", nullptr},
  };
  std::string script;
  for (const Line& l : lines) script += l.text + "\n";
  nyxtest::WriteText(dir / "faults.txt", script);
  ASSERT_EQ(app->RunScriptFile((dir / "faults.txt").c_str()), 1);
  Pump();

  int bad = 0;
  for (size_t i = 0; i < std::size(lines); ++i) {
    std::string prefix = "script line " + std::to_string(i + 1) + ": ";
    if (lines[i].fault) {
      ++bad;
      EXPECT_TRUE(Reported(prefix)) << lines[i].text.substr(0, 60);
      bool withReason = false;
      for (const std::string& r : report)
        if (r.rfind(prefix, 0) == 0 && r.find(lines[i].fault) != std::string::npos) withReason = true;
      EXPECT_TRUE(withReason) << lines[i].text.substr(0, 60) << " should say " << lines[i].fault;
    } else {
      EXPECT_FALSE(Reported(prefix)) << lines[i].text.substr(0, 60);
    }
  }
  int skipped = 0;
  for (const std::string& r : report) {
    if (r.find(" skipped: ") != std::string::npos) ++skipped;
    EXPECT_LT(r.size(), 400u) << "a long command is shown by its start";
  }
  EXPECT_EQ(skipped, bad) << "a long line is one command, not many";
  // The good commands after the faults ran.
  EXPECT_EQ(Doc()->GetFilePath(), drawing.c_str());
  EXPECT_TRUE(Reported("rotate: 90"));
  EXPECT_FALSE(Reported("rotate: 45"));
  EXPECT_TRUE(Reported("page: 2 of 2"));
  EXPECT_TRUE(app->GetBreakFlag()) << "BREAK MAYBE changed nothing";
  EXPECT_EQ(app->GetProfileInt("Options", "SHOWTEXT", -1), 0);
  EXPECT_EQ(std::string(app->GetProfileString("Faults", "Seen", "")), "yes") << "the last line ran";
}

TEST_F(ScriptFaultTest, ReportsOfOtherSourcesNameTheSource) {
  app->RunScriptCommand("ROTATE 45", nullptr, NyxCmdSource::Dde);
  EXPECT_TRUE(Reported("script: \"ROTATE 45\" [DDE] skipped: ")) << (report.empty() ? "" : report.back());
  report.clear();
  app->RunScriptCommand("MENU 1 2 3", nullptr, NyxCmdSource::Dde);
  EXPECT_FALSE(Reported("skipped")) << "recognised words without a command stay quiet";
}

}  // namespace
