// Processes started and watched, and mutexes shared between processes.
#include <windows.h>
#include <win32/process.h>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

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
