// The viewer program started by a test, its output in files of the test's
// own folder and its exit status waited for.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"

extern char** environ;

namespace nyxtest {

// A running viewer. Its standard output goes to the log file, and its
// standard error there too unless a file of its own is given.
struct Viewer {
  pid_t pid = -1;
  fs::path log, errors;

  Viewer(const fs::path& logFile, const std::vector<std::string>& args, const char* folder = nullptr,
         const fs::path& errorFile = {})
      : log(logFile), errors(errorFile) {
    std::vector<char*> argv{const_cast<char*>(NYXWIN_PROGRAM)};
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (errors.empty()) posix_spawn_file_actions_adddup2(&actions, 1, 2);
    else posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (folder) posix_spawn_file_actions_addchdir_np(&actions, folder);
    if (posix_spawn(&pid, NYXWIN_PROGRAM, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~Viewer() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
  }
  std::string Output() const { return ReadText(log); }
  std::string Errors() const { return errors.empty() ? std::string() : ReadText(errors); }
  bool WaitForOutput(const std::string& text) const {
    for (int i = 0; i < 3000; ++i) {  // a generous bound for slow machines, not a timing check
      if (Output().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // The exit status, or -1 when the process did not end within the bound
  // (generous for slow machines; not a timing check) or ended on a signal.
  int Wait(int seconds = 30) {
    for (int i = 0; i < seconds * 100; ++i) {
      int status = 0;
      if (waitpid(pid, &status, WNOHANG) == pid) {
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
  }
};

// The output of a shell command (standard error with it) and its exit status.
inline std::string Shell(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen((command + " 2>&1").c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

}  // namespace nyxtest
