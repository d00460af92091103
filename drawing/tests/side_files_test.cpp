// Side files of an edit: exclusive creation beside the drawing, the
// signature, and removal of everything made when one cannot be created.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/side_files.h"

namespace fs = std::filesystem;
using namespace dwgacc;

namespace {

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SideFiles, MadeBesideTheDrawingWithTheirSignatureAndNeverOverAnExistingFile) {
  const fs::path dir = fs::temp_directory_path() / ("side_files_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "a.b");
  const std::string drawing = (dir / "a.b" / "plan.dwg").string();
  EXPECT_EQ(ce_side_path(drawing, ".bak"), (dir / "a.b" / "plan.bak").string());
  EXPECT_EQ(ce_side_path((dir / "a.b" / "plan").string(), ".bak"), (dir / "a.b" / "plan.bak").string());

  const char* const extensions[3] = {".x_1", ".x_2", ".x_3"};
  std::string paths[3];
  int fds[3] = {-1, -1, -1};
  ASSERT_TRUE(ce_create_side_files(drawing, extensions, 3, "SIG", 3, paths, fds));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(paths[i], ce_side_path(drawing, extensions[i]));
    EXPECT_EQ(contents(paths[i]), "SIG");
  }
  // A second editor of the same drawing is refused and leaves the first's files.
  std::string others[3];
  int other_fds[3] = {-1, -1, -1};
  EXPECT_FALSE(ce_create_side_files(drawing, extensions, 3, "SIG", 3, others, other_fds));
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(other_fds[i], -1);
    EXPECT_TRUE(fs::exists(paths[i]));
  }
  ce_remove_side_files(paths, fds, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(paths[i].empty());
    EXPECT_EQ(fds[i], -1);
  }
  EXPECT_TRUE(fs::is_empty(dir / "a.b"));

  // A user's file of the second name: the first file made is removed again,
  // the user's file keeps its bytes.
  std::ofstream(ce_side_path(drawing, ".x_2")) << "mine";
  EXPECT_FALSE(ce_create_side_files(drawing, extensions, 3, "SIG", 3, paths, fds));
  EXPECT_FALSE(fs::exists(ce_side_path(drawing, ".x_1")));
  EXPECT_EQ(contents(ce_side_path(drawing, ".x_2")), "mine");
  EXPECT_FALSE(fs::exists(ce_side_path(drawing, ".x_3")));
  fs::remove_all(dir);
}

}  // namespace
