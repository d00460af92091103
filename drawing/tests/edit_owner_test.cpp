// The owner record of an edit: who holds a drawing, what a record left by
// an editor that no longer runs tells, and files of its name that are not
// records.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/edit_owner.h"

namespace fs = std::filesystem;
using namespace dwgacc;

namespace {

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class EditOwnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("edit_owner_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    drawing_ = (dir_ / "plan.dwg").string();
    record_ = dir_ / "plan.own";
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_, record_;
  std::string drawing_;
};

TEST_F(EditOwnerTest, OneEditorAtATimeAndTheRecordGoesWithIt) {
  EditOwner first, second;
  ASSERT_EQ(first.claim(drawing_, ".own", "SIG"), EditOwner::Claim::kTaken);
  EXPECT_EQ(contents(record_), "SIG\npid " + std::to_string(::getpid()) + "\n");
  // Held, also against another editor of this process.
  EXPECT_EQ(second.claim(drawing_, ".own", "SIG"), EditOwner::Claim::kInUse);
  EXPECT_TRUE(fs::exists(record_));
  first.release();
  EXPECT_FALSE(fs::exists(record_));
  EXPECT_EQ(second.claim(drawing_, ".own", "SIG"), EditOwner::Claim::kTaken);
}

TEST_F(EditOwnerTest, ARecordLeftBehindGivesItsOwnerAndNotes) {
  // Written by a process that ended without removing it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    EditOwner owner;
    if (owner.claim(drawing_, ".own", "SIG") != EditOwner::Claim::kTaken ||
        !owner.note("output", "started") || !owner.note("backup", "1") || !owner.note("output", "120") ||
        !owner.note("backup", ""))
      ::_exit(2);
    // A note cut off while it was written does not count.
    std::ofstream(record_, std::ios::app) << "drawing 7";
    ::_exit(0);  // no release
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);

  EditOwner owner;
  ASSERT_EQ(owner.claim(drawing_, ".own", "SIG"), EditOwner::Claim::kLeft);
  EXPECT_EQ(owner.left_by(), child);
  EXPECT_EQ(owner.left_notes(), (std::map<std::string, std::string>{{"output", "120"}}));
  // Until started, the record keeps what it told (for an editor after a
  // failed recovery); started, it is this process's.
  owner.release(true);
  ASSERT_EQ(owner.claim(drawing_, ".own", "SIG"), EditOwner::Claim::kLeft);
  ASSERT_TRUE(owner.start());
  EXPECT_EQ(contents(record_), "SIG\npid " + std::to_string(::getpid()) + "\n");
}

TEST_F(EditOwnerTest, AFileOfTheNameThatIsNoRecordStays) {
  std::ofstream(record_) << "a user's file\n";
  EditOwner owner;
  EXPECT_EQ(owner.claim(drawing_, ".own", "SIG"), EditOwner::Claim::kRefused);
  EXPECT_FALSE(owner.held());
  EXPECT_EQ(contents(record_), "a user's file\n");
  // A folder where no record can be made.
  EXPECT_EQ(owner.claim((dir_ / "missing" / "plan.dwg").string(), ".own", "SIG"),
            EditOwner::Claim::kRefused);
}

}  // namespace
