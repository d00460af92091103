// Scratch folders for the system tests: each test gets an empty folder under
// the test program's working folder and points NYX_CONFIG_DIR into it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace nyxtest {

inline std::string scratchFolder() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = std::string(info->test_suite_name()) + "." + info->name();
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::current_path() / "scratch" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Runs `work(i)` in `count` child processes at once and expects each to
// return true.
template <class Work>
void inChildProcesses(int count, Work work) {
  std::vector<pid_t> kids;
  for (int i = 0; i < count; ++i) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) _exit(work(i) ? 0 : 1);
    kids.push_back(pid);
  }
  for (pid_t pid : kids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
}

// A scratch folder with the configuration folder inside it ("config", not
// created, so tests see it made on demand).
class SysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = scratchFolder();
    config = dir + "/config";
    setenv("NYX_CONFIG_DIR", config.c_str(), 1);
  }
  std::string path(const std::string& name) const { return dir + "/" + name; }
  std::string dir;
  std::string config;
};

}  // namespace nyxtest
