// The command line: arguments, options and the commands they queue.
#include <NyxUsage.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app_fixture.h"

namespace {

using CommandLineTest = nyxtest::AppTest;

TEST(CommandLineWords, SplittingAndBrackets) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"a \"b c\" 'd e'", {"a", "b c", "'d e'"}},
      {"\"x\"y", {"x", "y"}},
      {"\"", {"\""}},
      {"  -p\t[1-2]  ", {"-p", "[1-2]"}},
  };
  for (const Case& c : cases) {
    CStringList list;
    EXPECT_TRUE(SplitCommandLine(c.line, list));
    std::vector<std::string> got;
    for (POSITION p = list.GetHeadPosition(); p;) got.push_back((LPCSTR)list.GetNext(p));
    EXPECT_EQ(got, c.args) << c.line;
  }
  CStringList list;
  EXPECT_FALSE(SplitCommandLine("", list));

  char range[32];
  EXPECT_TRUE(ParseBracketText("[3-4]", range, sizeof range));
  EXPECT_STREQ(range, "3-4");
  EXPECT_FALSE(ParseBracketText("3-4]", range, sizeof range));
  EXPECT_STREQ(range, "");
  EXPECT_TRUE(ParseBracketText(("[" + std::string(40, '1') + "]").c_str(), range, sizeof range));
  EXPECT_EQ(std::string(range), std::string(31, '1'));
}

TEST_F(CommandLineTest, ArgumentsBecomeQueuedCommands) {
  for (const char* f : {"a.dwg", "b.dwg", "c.dwg", "x.ini", "my file.dwg", "pfile.dwg"}) nyxtest::WriteText(dir / f, "");
  nyxtest::WriteText(dir / "s.txt", "ZOOM-FIT\n");
  std::string d = dir.string() + "/";
  // A file's word is shown quoted only when it holds a blank or a separator.
  auto q = [&](const char* f) {
    std::string p = d + f;
    return p.find(' ') != std::string::npos ? "\"" + p + "\"" : p;
  };
  struct Case {
    std::string line;
    std::vector<std::string> commands;
  };
  const std::string a = d + "a.dwg", b = d + "b.dwg", c = d + "c.dwg";
  const Case cases[] = {
      {"-p [3-4] " + a,
       {"CHILD NEW", "VIEW " + q("a.dwg"), "PRINT-OPTION PAGERANGE 3-4", "PRINT", "CHILD CLOSE", "QUIT"}},
      {"/P " + a + " [2-5]",
       {"CHILD NEW", "VIEW " + q("a.dwg"), "PRINT-OPTION PAGERANGE 2-5", "PRINT", "CHILD CLOSE", "QUIT"}},
      {"-print " + a, {"CHILD NEW", "VIEW " + q("a.dwg"), "PRINT-OPTION PAGERANGE 1-", "PRINT", "CHILD CLOSE", "QUIT"}},
      {a + " " + b + " " + c,
       {"VIEW " + q("a.dwg"), "CHILD NEW", "VIEW " + q("b.dwg"), "CHILD NEW", "VIEW " + q("c.dwg")}},
      {d + "my file.dwg", {"VIEW " + q("my file.dwg")}},  // a whole line naming a file, blanks and all
      {d + "pfile.dwg", {"VIEW " + q("pfile.dwg")}},      // a path beginning with "/p" is a file
      {"-c " + d + "x.ini " + a, {"VIEW " + q("a.dwg")}},
      {"-s " + d + "missing.txt", {"QUIT"}},  // a message, and nothing else to do
      // A script's lines run in its folder, and the working folder comes back after.
      {"-s " + d + "s.txt",
       {"BREAK ON", "CHDIR " + dir.string(), "ZOOM-FIT\n", "CHDIR " + std::filesystem::current_path().string(), "BREAK ON"}},
      {"-search \"two words\"", {"SEARCH \"two words\""}},
      {"-search", {}},
      {"'" + a + "' -nologo -hide", {"QUIT"}},  // single quotes stay: no such file
      {"-p " + d + "missing.dwg", {"QUIT"}},
      {"::ODMA\\doc", {"VIEW ::ODMA\\doc"}},
  };
  for (const Case& c : cases) {
    MakeApp(c.line);
    app->CommandLineToScript();
    EXPECT_EQ(Queued(), c.commands) << c.line;
    for (const auto& cmd : app->GetQueuedCommands())
      EXPECT_TRUE(cmd.source == NyxCmdSource::CommandLine || cmd.source == NyxCmdSource::ScriptFile);
  }

  MakeApp("-lastfile " + d + "last.txt -f " + d + "x.ini -C other.ini -c my.ini");
  app->CommandLineToScript();
  EXPECT_EQ(app->GetLastFilePath(), CString((d + "last.txt").c_str()));
  EXPECT_EQ(app->GetListFilePath(), CString((d + "x.ini").c_str()));
  EXPECT_EQ(app->GetProfileOption(), CString("my.ini")) << "\"-c\" is looked for before \"-C\"";
}

// Help, version and unknown switches are answered before anything starts;
// the program's own switches, their values and files pass.
TEST_F(CommandLineTest, HelpVersionAndUnknownSwitchesAreAnsweredBeforeStartUp) {
  nyxtest::WriteText(dir / "-odd.dwg", "");
  const std::string odd = (dir / "-odd.dwg").string();
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // the start of what goes to standard output
    const char* err;  // ... and to standard error
  } cases[] = {
      {{"--help"}, 0, "Usage: nyxwin", ""},
      {{"-nologo", "-h"}, 0, "Usage: nyxwin", ""},
      {{"-?"}, 0, "Usage: nyxwin", ""},
      {{"--version"}, 0, "nyxwin ", ""},
      {{"--bogus"}, 2, "", "nyxwin: unknown switch \"--bogus\"\n\nUsage: nyxwin"},
      {{"-x", "a.dwg"}, 2, "", "nyxwin: unknown switch \"-x\""},
      {{"-s", "script.txt", "-nologo", "-Embedding", "/Automation", "-hide", "-MAXIMIZE", "a.dwg"}, -1, "", ""},
      {{"-c", "my.ini", "-lastfile", "out.txt", "-f", "list.txt", "-search", "-not-a-switch"}, -1, "", ""},
      {{"-p", "[2-5]", "a.dwg", "-print", "b.dwg", "/p", "c.dwg"}, -1, "", ""},
      {{odd, "/home/me/plan.dwg", "/restore"}, -1, "", ""},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv;
    std::string shown;
    for (const std::string& a : c.args) argv.push_back(a.c_str()), shown += a + " ";
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    ASSERT_TRUE(out && err);
    EXPECT_EQ(NyxAnswerSwitches(int(argv.size()), argv.data(), out, err), c.status) << shown;
    auto text = [](std::FILE* f) {
      std::string s(size_t(std::ftell(f)), '\0');
      std::rewind(f);
      s.resize(std::fread(s.data(), 1, s.size(), f));
      std::fclose(f);
      return s;
    };
    std::string said = text(out), told = text(err);
    EXPECT_EQ(said.rfind(c.out, 0), 0u) << shown << said;
    EXPECT_EQ(told.rfind(c.err, 0), 0u) << shown << told;
    EXPECT_EQ(said.empty(), !*c.out) << shown;
    EXPECT_EQ(told.empty(), !*c.err) << shown;
  }
  // The usage names every switch the program reads and where the rest is.
  for (const char* word : {"-s ", "-p ", "-c ", "-lastfile", "-search", "-f ", "-nologo", "-Embedding", "README"})
    EXPECT_NE(std::string(NyxUsageText()).find(word), std::string::npos) << word;
}

}  // namespace
