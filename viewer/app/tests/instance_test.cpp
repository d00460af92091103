// Two viewer processes: the second start forwards its command line over DDE
// to the first, which runs it, and ends.
#include "app_fixture.h"
#include "program_fixture.h"

namespace {

using InstanceTest = nyxtest::AppTest;
using nyxtest::Viewer;

TEST_F(InstanceTest, ASecondStartForwardsItsCommandLineToTheFirst) {
  nyxtest::WriteText(dir / "s.txt", "WINDOW MINIMIZE\nQUIT\n");
  nyxtest::WriteText(dir / "a.json", R"({"pages": [{"width": 4, "height": 3}]})");
  Viewer first(dir / "first.log", {"-nologo"});
  ASSERT_GT(first.pid, 0);
  ASSERT_TRUE(first.WaitForOutput("start: ready")) << first.Output();

  // Started in another folder, with a file named relative to it.
  Viewer second(dir / "second.log", {"a.json", "-s", (dir / "s.txt").string(), "-hide"}, dir.c_str());
  ASSERT_GT(second.pid, 0);
  EXPECT_EQ(second.Wait(), 0) << second.Output();
  std::string sent = second.Output();
  EXPECT_NE(sent.find("forwarding the command line"), std::string::npos) << sent;
  EXPECT_EQ(sent.find("start: ready"), std::string::npos) << "the second start ends before its own start-up";
  for (const char* line : {"dde: sent WINDOW MINIMIZE\n", "dde: sent QUIT\n",
                           "forward: the running instance ran the command line (status 0)"})
    EXPECT_NE(sent.find(line), std::string::npos) << line << sent;
  EXPECT_EQ(sent.find("message:"), std::string::npos) << "it ends quietly";

  EXPECT_EQ(first.Wait(), 0) << "the first ran QUIT\n" << first.Output();
  std::string ran = first.Output();
  size_t show = ran.find("run: WINDOW SHOW  [DDE]");
  size_t one = ran.find("run: CHILD SHOWONE  [DDE]");
  // Files go over as full paths.
  size_t view = ran.find("run: VIEW " + (dir / "a.json").string() + "  [DDE]");
  size_t minimize = ran.find("run: WINDOW MINIMIZE  [DDE]");
  size_t quit = ran.find("forward: QUIT of command line 1");
  EXPECT_TRUE(show != std::string::npos && show < one && one < view && view < minimize && minimize < quit) << ran;
}

TEST_F(InstanceTest, AScriptRunsHeadlessAndQuits) {
  nyxtest::WriteText(dir / "s.txt", "WINDOW SHOW\nBREAK OFF\nQUIT\nWINDOW HIDE\n");
  Viewer viewer(dir / "out.log", {"-s", (dir / "s.txt").string()});
  ASSERT_GT(viewer.pid, 0);
  EXPECT_EQ(viewer.Wait(), 0) << viewer.Output();
  std::string out = viewer.Output();
  EXPECT_NE(out.find("run: QUIT  [script file]"), std::string::npos) << out;
  EXPECT_EQ(out.find("WINDOW HIDE"), std::string::npos) << "nothing runs after QUIT";
  EXPECT_NE(out.find("exit: code 0"), std::string::npos) << out;
}

// A 3D model shown and the viewer ended, under the leak checker of a
// sanitizer build: the picture's drivers leave nothing that counts as ours.
TEST_F(InstanceTest, ViewingA3DModelEndsWithoutLeaks) {
  std::string obj;
  for (int i = 0; i < 8; ++i)
    obj += "v " + std::to_string(i & 1) + " " + std::to_string((i >> 1) & 1) + " " + std::to_string((i >> 2) & 1) + "\n";
  obj += "f 1 3 4 2\nf 5 6 8 7\nf 1 2 6 5\nf 3 7 8 4\nf 1 5 7 3\nf 2 4 8 6\n";
  nyxtest::WriteText(dir / "cube.obj", obj);
  nyxtest::WriteText(dir / "s.txt", "VIEW \"" + (dir / "cube.obj").string() + "\"\nQUIT\n");
  // Its thumbnail catalogue stays in the test's folder, not beside the shared program.
  nyxtest::WriteText(dir / "viewer.ini", "[Thumbnails]\nFOLDERPATH=" + (dir / "folders").string() + "\n");
  const char* options = std::getenv("ASAN_OPTIONS");
  const std::string saved = options ? options : "";
  ::setenv("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=0", 1);
  Viewer viewer(dir / "out.log", {"-c", (dir / "viewer.ini").string(), "-s", (dir / "s.txt").string()});
  if (options) ::setenv("ASAN_OPTIONS", saved.c_str(), 1);
  else ::unsetenv("ASAN_OPTIONS");
  ASSERT_GT(viewer.pid, 0);
  EXPECT_EQ(viewer.Wait(), 0) << viewer.Output();
  EXPECT_NE(viewer.Output().find("opened"), std::string::npos) << viewer.Output();
}

TEST_F(InstanceTest, WhatTheCommandLineNamesButIsNotThereEndsTheRunWithAMessage) {
  nyxtest::fs::create_directories(dir / "folder");
  const std::vector<std::string> lines[] = {{"-s", (dir / "missing.txt").string()},
                                            {"-s", (dir / "folder").string()},
                                            {(dir / "missing.png").string()}};
  for (const auto& args : lines) {
    Viewer viewer(dir / "bad.log", args);
    ASSERT_GT(viewer.pid, 0);
    EXPECT_EQ(viewer.Wait(), CNyxApp::kExitBadArgument) << "it ends instead of waiting for nothing\n"
                                                        << viewer.Output();
    std::string out = viewer.Output();
    // Told as every other error is, with the reason.
    EXPECT_EQ(out.find("[message box]"), std::string::npos) << out;
    EXPECT_NE(out.find("nyxwin: cannot open the "), std::string::npos) << out;
    EXPECT_NE(out.find("exit: code 2"), std::string::npos) << out;
  }
}

}  // namespace
