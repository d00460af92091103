// Processes started and watched, and mutexes shared between processes.
#include <windows.h>
#include <win32/process.h>

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "ipc_fixture.h"

namespace {

HANDLE Start(const char* line, DWORD* pid = nullptr) {
  std::string text = line;
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessA(nullptr, text.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &pi)) return nullptr;
  CloseHandle(pi.hThread);
  if (pid) *pid = pi.dwProcessId;
  return pi.hProcess;
}

TEST(CommandLine, AQuotedWordIsReadBackUnchanged) {
  for (const std::string word : {"", "plain", "two words", "say \"hi\"", "C:\\dir\\", "a\\\"b", "end\\\\",
                                  "tab\there", "x\\y z"}) {
    const std::string quoted = Win32QuoteCommandLineWord(word);
    const std::vector<std::string> words = Win32SplitCommandLine(("prog " + quoted + " next").c_str());
    ASSERT_EQ(words.size(), 3u) << quoted;
    EXPECT_EQ(words[1], word) << quoted;
    EXPECT_EQ(words[2], "next") << quoted;
  }
}

TEST(Processes, ExitCodesWaitsAndTermination) {
  HANDLE quick = Start("/bin/sh -c \"exit 3\"");
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(WaitForSingleObject(quick, 10000), DWORD(WAIT_OBJECT_0));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(quick, &code));
  EXPECT_EQ(code, 3u);
  CloseHandle(quick);

  DWORD pid = 0;
  HANDLE slow = Start("sleep 30", &pid);
  ASSERT_NE(slow, nullptr);
  EXPECT_TRUE(GetExitCodeProcess(slow, &code));
  EXPECT_EQ(code, DWORD(STILL_ACTIVE));
  // A program without windows never gets idle for input: the wait is bounded.
  EXPECT_EQ(WaitForInputIdle(slow, 200), DWORD(WAIT_TIMEOUT));
  HANDLE watcher = OpenProcess(SYNCHRONIZE, FALSE, pid);
  ASSERT_NE(watcher, nullptr);
  EXPECT_EQ(WaitForSingleObject(watcher, 100), DWORD(WAIT_TIMEOUT));
  EXPECT_TRUE(TerminateProcess(slow, 7));
  EXPECT_EQ(WaitForSingleObject(slow, 10000), DWORD(WAIT_OBJECT_0));
  EXPECT_EQ(WaitForSingleObject(watcher, 10000), DWORD(WAIT_OBJECT_0));
  EXPECT_TRUE(GetExitCodeProcess(slow, &code));
  EXPECT_EQ(code, 7u);
  EXPECT_EQ(WaitForInputIdle(slow, 200), DWORD(WAIT_FAILED));
  CloseHandle(watcher);
  CloseHandle(slow);

  SetLastError(0);
  EXPECT_EQ(Start("/no/such/program"), nullptr);
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// A variable the program sets for itself stays out of the programs it
// starts, whichever way they start; one the environment held before is the
// user's and goes on to them unchanged.
TEST(Processes, AVariableTheProgramSetsForItselfStaysOutOfItsChildren) {
  const struct {
    const char* name;
    bool heldBefore;
  } cases[] = {{"NYX_TEST_OWN_VARIABLE", false}, {"NYX_TEST_USER_VARIABLE", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.heldBefore) setenv(c.name, "user", 1);
    EXPECT_EQ(NyxSetOwnEnvironmentVariable(c.name, "own"), !c.heldBefore);
    ASSERT_NE(std::getenv(c.name), nullptr);
    EXPECT_STREQ(std::getenv(c.name), c.heldBefore ? "user" : "own");
    const std::string entry = std::string(c.name) + "=user";
    const std::vector<std::string> env = NyxChildEnvironment();
    EXPECT_EQ(std::count(env.begin(), env.end(), entry), c.heldBefore ? 1 : 0);
    for (const std::string& e : env) EXPECT_NE(e, std::string(c.name) + "=own");
    // The child ends with 70 when it sees the variable, 0 when it does not.
    const std::string line = std::string("/bin/sh -c \"exit ${") + c.name + "+7}0\"";
    HANDLE child = Start(line.c_str());
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(WaitForSingleObject(child, 10000), DWORD(WAIT_OBJECT_0));
    DWORD code = 1;
    EXPECT_TRUE(GetExitCodeProcess(child, &code));
    EXPECT_EQ(code, c.heldBefore ? 70u : 0u);
    CloseHandle(child);
  }
}

// True when every holder of the pipe's write end has ended (or closed it)
// within ms. A child's end is seen this way whoever reaps it: a starter that
// is dying reaps its own children as often as its orphans come back here.
bool AllWritersGoneWithin(int readEnd, int ms) {
  pollfd p{readEnd, POLLIN, 0};
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    const int n = poll(&p, 1, int(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    char byte;
    if (read(readEnd, &byte, 1) == 0) return true;
  }
}

// A helper program started to end with its starter ends when the starter is
// killed or leaves; one started without the flag outlives it. The starter is
// a forked process; the helper inherits the write end of a pipe (a descriptor
// without close-on-exec), so the end of the pipe tells the helper's end.
// Orphans come back to this process (a subreaper), which reaps them.
TEST(Processes, AChildStartedToEndWithItsParentEndsWhenTheParentDies) {
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  struct Case {
    DWORD flags;
    bool killed;  // else the starter leaves by itself
    bool ends;
  };
  const Case cases[] = {{NYX_CREATE_ENDS_WITH_PARENT, true, true},
                        {NYX_CREATE_ENDS_WITH_PARENT, false, true},
                        {0, true, false}};
  for (const Case& c : cases) {
    int toParent[2], alive[2];
    ASSERT_EQ(pipe(toParent), 0);
    ASSERT_EQ(pipe(alive), 0);
    pid_t starter = fork();
    ASSERT_GE(starter, 0);
    if (starter == 0) {
      close(alive[0]);
      std::string line = "sleep 30";
      STARTUPINFOA startup{};
      startup.cb = sizeof startup;
      PROCESS_INFORMATION pi{};
      pid_t child = CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, c.flags, nullptr, nullptr, &startup,
                                   &pi)
                        ? pid_t(pi.dwProcessId)
                        : 0;
      (void)!write(toParent[1], &child, sizeof child);
      if (!c.killed) _exit(0);
      pause();
      _exit(0);
    }
    close(alive[1]);
    pid_t child = 0;
    ASSERT_EQ(read(toParent[0], &child, sizeof child), ssize_t(sizeof child));
    close(toParent[0]);
    close(toParent[1]);
    ASSERT_GT(child, 0);
    if (c.killed) kill(starter, SIGKILL);
    int status = 0;
    waitpid(starter, &status, 0);
    const std::string what = "flags " + std::to_string(c.flags) + (c.killed ? ", starter killed" : ", starter left");
    if (c.ends) {
      const bool ended = AllWritersGoneWithin(alive[0], 10000);
      EXPECT_TRUE(ended) << what;
      if (!ended) kill(child, SIGKILL);  // it holds the pipe: alive, and not another's pid
    } else {
      EXPECT_FALSE(AllWritersGoneWithin(alive[0], 300)) << what;
      kill(child, SIGKILL);
      EXPECT_TRUE(AllWritersGoneWithin(alive[0], 10000)) << what;
    }
    close(alive[0]);
    waitpid(child, &status, 0);  // when the orphan came here
  }
  prctl(PR_SET_CHILD_SUBREAPER, 0);
}

TEST(Processes, AChildThatEndsWithItsParentStartsAsAnyOther) {
  // The program is looked up along PATH, runs in the folder given, and one
  // that does not exist is reported as for any child.
  std::string line = "sh -c \"pwd > where.txt; exit 4\"";
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION pi{};
  char folder[] = "/tmp/nyxspawn-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_TRUE(CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, NYX_CREATE_ENDS_WITH_PARENT, nullptr,
                             folder, &startup, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 10000), DWORD(WAIT_OBJECT_0));
  DWORD code = 0;
  EXPECT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(code, 4u);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  std::string where = std::string(folder) + "/where.txt";
  FILE* f = fopen(where.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char text[256] = {};
  (void)!fgets(text, sizeof text, f);
  fclose(f);
  EXPECT_EQ(std::string(text), std::string(folder) + "\n");
  remove(where.c_str());
  rmdir(folder);

  std::string missing = "/no/such/program";
  SetLastError(0);
  EXPECT_FALSE(CreateProcessA(nullptr, missing.data(), nullptr, nullptr, FALSE, NYX_CREATE_ENDS_WITH_PARENT, nullptr,
                              nullptr, &startup, &pi));
  EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

using MutexTest = nyxtest::RuntimeTest;

TEST_F(MutexTest, ANamedMutexExcludesOtherProcessesAndIsAbandonedWithItsOwner) {
  HANDLE mine = CreateMutexA(nullptr, FALSE, "STREAMGEN:42");
  ASSERT_NE(mine, nullptr);
  int toParent[2], toChild[2];
  ASSERT_EQ(pipe(toParent), 0);
  ASSERT_EQ(pipe(toChild), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    HANDLE theirs = CreateMutexA(nullptr, FALSE, "STREAMGEN:42");
    char c = theirs && GetLastError() == ERROR_ALREADY_EXISTS && WaitForSingleObject(theirs, 1000) == WAIT_OBJECT_0 ? 'y' : 'n';
    (void)!write(toParent[1], &c, 1);
    (void)!read(toChild[0], &c, 1);
    _exit(0);  // still holding it
  }
  char c = 0;
  ASSERT_EQ(read(toParent[0], &c, 1), 1);
  EXPECT_EQ(c, 'y');
  EXPECT_EQ(WaitForSingleObject(mine, 200), DWORD(WAIT_TIMEOUT));
  (void)!write(toChild[1], "x", 1);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(WaitForSingleObject(mine, 1000), DWORD(WAIT_ABANDONED_0));
  // Recursive for its owner; others wait until every take is released.
  EXPECT_EQ(WaitForSingleObject(mine, 0), DWORD(WAIT_OBJECT_0));
  EXPECT_TRUE(ReleaseMutex(mine));
  EXPECT_TRUE(ReleaseMutex(mine));
  EXPECT_FALSE(ReleaseMutex(mine));
  for (int fd : {toParent[0], toParent[1], toChild[0], toChild[1]}) close(fd);
  CloseHandle(mine);
}

}  // namespace
