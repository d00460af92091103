// The script language: cutting command texts into words, selecting commands
// from the keyword list, and the queue that splits producers' texts.
#include <NyxScript.h>

#include <string>
#include <vector>

#include "app_fixture.h"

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

TEST(Interpreter, KeywordsSelectCommandsWithoutRegardToCase) {
  int count = 0;
  CNyxScript::Keywords(&count);
  EXPECT_EQ(count, 65);
  EXPECT_FALSE(CNyxScript::RegisterCommand("NOTAKEYWORD", RecordCommand)) << "the keyword list is closed";
  ASSERT_TRUE(CNyxScript::RegisterCommand("INTERNAL", RecordCommand));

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
  ASSERT_TRUE(CNyxScript::RegisterCommand("INTERNAL", RecordCommand));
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

TEST_F(QueueTest, ScriptFilesRunBetweenBreakCommands) {
  MakeApp();
  nyxtest::WriteText(dir / "s.txt", "WINDOW SHOW\n\nQUIT");
  app->SetBreakFlag(FALSE);
  EXPECT_EQ(app->RunScriptFile((dir / "s.txt").c_str()), 1);
  EXPECT_EQ(Queued(), (std::vector<std::string>{"BREAK ON", "WINDOW SHOW\n", "\n", "QUIT", "BREAK OFF"}));
  EXPECT_EQ(app->GetQueuedCommands()[1].source, NyxCmdSource::ScriptFile);
  EXPECT_EQ(app->RunScriptFile((dir / "missing.txt").c_str()), 0);
}

}  // namespace
