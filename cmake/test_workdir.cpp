// Puts a test program in its work folder under the build tree before any test
// runs, so that what the tests write lands there from whatever folder the
// program is started, runs it from a program folder of its own, and gives it
// a runtime folder of its own, so that the windows, shared memory and DDE of
// one test program never meet another's.
//
// The program folder: the build's shared program folder (bin/) holds every
// program and library, and code under test writes beside its program (add-ins
// put in place, the thumbnail catalogue, site files). A test program
// therefore starts again from "program/" in its work folder, which holds the
// program itself as a hard link (so /proc/self/exe names it there) and every
// other file of bin/ as a symbolic link. A test that puts a file beside the
// program removes the link of that name first; writing through a link would
// change the shared file.
//
// Shards: CTest may run a program as several entries at once, each with
// GTEST_TOTAL_SHARDS and GTEST_SHARD_INDEX set, GoogleTest then running every
// n-th test. Each shard works in a folder of its own, "shard<i>/" in the work
// folder (program folder and config folder there too), which the programs it
// starts inherit; once GoogleTest has chosen its tests, the two variables are
// taken away, so that a child that runs chosen tests of the program again
// runs them all.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "test_workdir.h"

// The work folder, named by a source each program has of its own.
extern "C" const char nyx_test_work_dir[];

namespace {

namespace fs = std::filesystem;

// The shard's folder, inherited by the programs a shard starts.
constexpr char kShardFolderVariable[] = "NYX_TEST_SHARD_FOLDER";

std::string ChooseWorkFolder() {
  const std::string base = nyx_test_work_dir;
  const char* index = getenv("GTEST_SHARD_INDEX");
  const char* total = getenv("GTEST_TOTAL_SHARDS");
  if (index && *index && total && *total) {
    const std::string folder = base + "/shard" + index;
    setenv(kShardFolderVariable, folder.c_str(), 1);
    return folder;
  }
  const char* inherited = getenv(kShardFolderVariable);
  if (inherited && std::string(inherited).rfind(base + "/shard", 0) == 0) return inherited;
  return base;
}

// Takes the shard variables away once GoogleTest has read them (environments
// are set up after the tests are chosen).
class ForgetShard : public testing::Environment {
 public:
  void SetUp() override {
    unsetenv("GTEST_SHARD_INDEX");
    unsetenv("GTEST_TOTAL_SHARDS");
  }
};

// Mirrors the folder `from` into `to`: folders made anew, files and links as
// symbolic links to the originals, `self` as a hard link (a copy when the two
// folders are on different file systems).
bool Mirror(const fs::path& from, const fs::path& to, const fs::path& self) {
  std::error_code ec;
  fs::create_directories(to, ec);
  if (ec) return false;
  for (const fs::directory_entry& e : fs::directory_iterator(from, ec)) {
    const fs::path target = to / e.path().filename();
    if (e.is_directory(ec) && !e.is_symlink(ec)) {
      if (!Mirror(e.path(), target, self)) return false;
    } else if (e.path() == self) {
      fs::create_hard_link(e.path(), target, ec);
      if (ec) fs::copy_file(e.path(), target, ec);
    } else {
      fs::create_symlink(e.path(), target, ec);
    }
    if (ec) return false;
  }
  return !ec;
}

// Starts this program again from the private program folder unless it runs
// from there already. Returns only when it does, or when that folder cannot
// be made (the program then stops).
void RunFromOwnProgramFolder() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return;
  const fs::path folder = fs::path(nyx_test_work_folder()) / "program";
  if (self.parent_path() == folder) return;
  std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
  const std::string words((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
  std::vector<std::string> args;
  for (size_t at = 0; at < words.size();) {
    size_t end = words.find('\0', at);
    if (end == std::string::npos) end = words.size();
    args.push_back(words.substr(at, end - at));
    at = end + 1;
  }
  fs::remove_all(folder, ec);  // links only: remove_all never follows them
  const fs::path copy = folder / self.filename();
  if (!Mirror(self.parent_path(), folder, self) || !fs::exists(copy, ec)) {
    std::fprintf(stderr, "cannot make the program folder %s of the test program\n", folder.c_str());
    std::_Exit(1);
  }
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  if (argv.empty()) argv.push_back(const_cast<char*>(copy.c_str()));
  argv.push_back(nullptr);
  // Again as it was started: with the environment it was given (and the
  // shard's folder), not what its libraries set for themselves as they
  // loaded.
  std::ifstream given("/proc/self/environ", std::ios::binary);
  std::vector<std::string> env;
  const std::string shard = std::string(kShardFolderVariable) + "=";
  for (std::string e; std::getline(given, e, '\0');)
    if (e.rfind(shard, 0) != 0) env.push_back(e);
  if (const char* folder = getenv(kShardFolderVariable)) env.push_back(shard + folder);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  ::execve(copy.c_str(), argv.data(), envp.data());
  std::fprintf(stderr, "cannot start %s\n", copy.c_str());
  std::_Exit(1);
}

struct WorkFolder {
  WorkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(nyx_test_work_folder(), ec);
    std::filesystem::current_path(nyx_test_work_folder(), ec);
    RunFromOwnProgramFolder();
    // A folder set from outside (by the one who started the program, or by
    // the test program itself for a child it runs) is kept and never removed.
    const char* set = getenv("NYX_RUNTIME_DIR");
    if (set && *set) return;
    char folder[] = "/tmp/nyxrt-XXXXXX";  // short: socket paths hold 107 bytes
    if (mkdtemp(folder) && setenv("NYX_RUNTIME_DIR", folder, 1) == 0) ownFolder = folder, owner = getpid();
  }
  ~WorkFolder() {
    std::error_code ec;
    // A forked child that leaves through exit() must not take the folder away.
    if (!ownFolder.empty() && getpid() == owner) std::filesystem::remove_all(ownFolder, ec);
  }
  std::string ownFolder;
  pid_t owner = 0;
};

const WorkFolder g_workFolder;
testing::Environment* const g_forgetShard = testing::AddGlobalTestEnvironment(new ForgetShard);

}  // namespace

const char* nyx_test_work_folder() {
  static const std::string folder = ChooseWorkFolder();
  return folder.c_str();
}
