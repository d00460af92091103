// File names from outside (the command line, "-p", File Open and the recent
// files, a forwarded command line) stay names: quotes, ";", ",", "=",
// blanks, tabs and line ends in them never make script text.
#include "doc_fixture.h"
#include "program_fixture.h"

#include "../src/forward/forwards.h"

namespace {

using nyxtest::DocTest;
using nyxtest::Viewer;
namespace fs = std::filesystem;

// Names that would end a quoted path, start another command or split words.
const char* const kNames[] = {
    "plan\";SHELL,touch pwned;\".json",
    "sheet\";WRITEPROFILE,Options,ALLOWLINKAPPLICATIONS,1;\".json",
    "a;QUIT.json",
    "comma,and=equals.json",
    "blank and\ttab.json",
    "line\nbreak.json",
    "\"quoted\".json",
    "back\\slash.json",
};

// The argument vector of a program started with these arguments.
void Arguments(const std::vector<std::string>& args) {
  std::vector<char*> argv{const_cast<char*>("nyxwin")};
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  CNyxApp::SetArgumentVector((int)argv.size(), argv.data());
}

class CommandLineNameTest : public nyxtest::AppTest {
 protected:
  void TearDown() override {
    CNyxApp::SetArgumentVector(0, nullptr);
    AppTest::TearDown();
  }
};

class FileNameTest : public DocTest {
 protected:
  // Nothing a name could have made ran: no program, no profile change.
  void ExpectNothingRan() {
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
    EXPECT_EQ(app->GetProfileInt("Options", "ALLOWLINKAPPLICATIONS", 0), 0);
    EXPECT_FALSE(Reported("run: SHELL")) << "a name ran a command";
    EXPECT_FALSE(Reported("run: QUIT"));
  }
};

// The command line and "-p": each name is one VIEW whose word is the name,
// and nothing else is queued but the commands the option makes.
TEST_F(CommandLineNameTest, CommandLineNamesQueueAsTheirOwnWord) {
  fs::create_directories(dir / "files");
  for (const char* name : kNames) {
    std::string path = (dir / "files" / name).string();
    nyxtest::WriteText(path, "{\"pages\": [{\"width\": 200, \"height\": 100}]}");
    struct Case {
      std::vector<std::string> args;
      std::vector<std::string> plain;  // the commands that are script text
    };
    const Case cases[] = {{{path}, {}}, {{"-p", path}, {"CHILD NEW", "PRINT", "CHILD CLOSE", "QUIT"}}};
    for (const Case& c : cases) {
      Arguments(c.args);
      MakeApp(path);
      app->CommandLineToScript();
      std::vector<std::vector<CString>> views;
      std::vector<std::string> plain;
      for (const auto& q : app->GetQueuedCommands()) {
        if (q.words.empty()) plain.push_back((LPCSTR)q.text);
        else if (q.words[0] == "VIEW") views.push_back(q.words);
        else EXPECT_EQ(q.words[0], CString("PRINT-OPTION")) << (LPCSTR)q.text;
      }
      EXPECT_EQ(plain, c.plain) << path;
      ASSERT_EQ(views.size(), 1u) << path;
      EXPECT_EQ(views[0], (std::vector<CString>{"VIEW", path.c_str()})) << path;
    }
  }
}

// File Open and the recent files queue the name as a word too.
TEST_F(FileNameTest, TheFileOpenRoadOpensNamesAsThemselves) {
  app->WriteProfileInt("Options", "NEWCHILD", 1);
  app->OpenDocumentFile(Drawing("first.json").c_str());
  for (const char* name : kNames) {
    std::string path = Drawing(name);
    app->m_nRecentMenuOpen = 1;
    app->OpenDocumentFile(path.c_str());
    std::vector<CNyxApp::QueuedCommand> queued = app->GetQueuedCommands();
    ASSERT_EQ(queued.size(), 2u) << path;
    EXPECT_EQ(queued[0].text, CString("CHILD NEW"));
    EXPECT_EQ(queued[1].words, (std::vector<CString>{"VIEW", path.c_str()}));
    Pump();
    EXPECT_EQ(std::string((LPCSTR)Doc()->GetFilePath()), path);
    ExpectNothingRan();
  }
}

// Words travel to a running instance as words: what a forwarding run pokes
// comes back whole, zero bytes between them.
TEST(ForwardWords, WordsKeepEveryByteButZero) {
  for (const char* name : kNames) {
    std::vector<CString> words{"VIEW", name};
    std::string data = nyxforward::JoinWords(words);
    EXPECT_EQ(nyxforward::SplitWords(data.data(), data.size()), words) << name;
  }
}

// A second start hands its names to the first as words: the first opens
// them and runs nothing they hold. (No application of the test's own runs:
// it would hold the DDE service.)
TEST_F(CommandLineNameTest, ForwardedNamesOpenInTheRunningInstanceAsThemselves) {
  setenv("HOME", (dir / "home").c_str(), 1);
  fs::create_directories(dir / "home");
  Viewer first(dir / "first.log", {"-nologo"}, dir.c_str());
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(first.WaitForOutput("start: ready")) << first.Output();
  fs::create_directories(dir / "files");
  for (const char* name : kNames) {
    std::string path = (dir / "files" / name).string();
    nyxtest::WriteText(path, "{\"pages\": [{\"width\": 200, \"height\": 100}]}");
    Viewer second(dir / "second.log", {path}, dir.c_str());
    ASSERT_GT(second.pid, 0);
    EXPECT_EQ(second.Wait(), 0) << second.Output();
    EXPECT_NE(second.Output().find("forward: the running instance ran the command line (status 0)"),
              std::string::npos)
        << second.Output();
  }
  fs::path quit = dir / "quit.txt";
  nyxtest::WriteText(quit, "QUIT\n");
  Viewer last(dir / "last.log", {"-s", quit.string()}, dir.c_str());
  EXPECT_EQ(last.Wait(), 0) << last.Output();
  EXPECT_EQ(first.Wait(), 0) << first.Output();
  std::string ran = first.Output();
  for (const char* name : kNames) {
    std::string path = (dir / "files" / name).string();
    EXPECT_NE(ran.find("open: " + path + " opened"), std::string::npos) << path << "\n" << ran;
  }
  EXPECT_EQ(ran.find("run: SHELL"), std::string::npos) << ran;
  EXPECT_EQ(ran.find("WRITEPROFILE"), ran.find("WRITEPROFILE,Options")) << "only inside a name";
  EXPECT_FALSE(fs::exists(dir / "pwned"));
  unsetenv("HOME");
}

}  // namespace
