// Puts a test program in its work folder under the build tree before any test
// runs, so that what the tests write lands there from whatever folder the
// program is started.
#include <filesystem>
#include <system_error>

namespace {

struct WorkFolder {
  WorkFolder() {
    std::error_code ec;
    std::filesystem::create_directories(NYX_TEST_WORK_DIR, ec);
    std::filesystem::current_path(NYX_TEST_WORK_DIR, ec);
  }
};

const WorkFolder g_workFolder;

}  // namespace
