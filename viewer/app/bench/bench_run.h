// One run of nyxwin for the benchmarks: a script in an instance of its own
// (its runtime, profile and home folders), timed on the clock and in
// processor time, with its largest resident size.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace nyxbench {

struct ViewerRun {
  double seconds = -1;  // on the clock; -1: the run failed
  double cpu = -1;      // user and system
  double megabytes = -1;  // largest resident size
};

// Runs program -s script with NYX_RUNTIME_DIR, NYX_CONFIG_DIR and HOME in
// folder (made as needed), its output thrown away.
inline ViewerRun RunViewer(const std::string& program, const std::filesystem::path& folder,
                           const std::filesystem::path& script) {
  namespace fs = std::filesystem;
  fs::create_directories(folder / "runtime");
  fs::permissions(folder / "runtime", fs::perms::owner_all, fs::perm_options::replace);
  ViewerRun r;
  std::fflush(nullptr);  // or the child's output would repeat what waits
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    setenv("NYX_RUNTIME_DIR", (folder / "runtime").c_str(), 1);
    setenv("NYX_CONFIG_DIR", (folder / "config").c_str(), 1);
    setenv("HOME", folder.c_str(), 1);
    if (!freopen("/dev/null", "w", stdout) || !freopen("/dev/null", "w", stderr)) _exit(127);
    execl(program.c_str(), program.c_str(), "-s", script.c_str(), (char*)nullptr);
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return r;
  r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  r.cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) + double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  r.megabytes = double(use.ru_maxrss) / 1024.0;
  return r;
}

}  // namespace nyxbench
