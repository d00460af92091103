// Puts a test program in its work folder under the build tree before any test
// runs, so that what the tests write lands there from whatever folder the
// program is started, and gives it a runtime folder of its own, so that the
// windows, shared memory and DDE of one test program never meet another's.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace {

struct WorkFolder {
  WorkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(NYX_TEST_WORK_DIR, ec);
    std::filesystem::current_path(NYX_TEST_WORK_DIR, ec);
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

}  // namespace
