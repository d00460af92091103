// Rights, registry key access and password checks over the recorded
// security files and the system's own accounts.
#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>
#include <win32/systest.h>
#include <windows.h>
#include <winsec.h>

#include <filesystem>
#include <fstream>

#include "pdmsetup.h"

namespace fs = std::filesystem;

namespace {

class Accounts : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::absolute("accounts_" + name);
    fs::remove_all(root);
    setenv("NYX_CONFIG_DIR", (root / "config").c_str(), 1);
    user = getpwuid(getuid())->pw_name;
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override { NyxTest_SetMessageBoxResponder(nullptr); }
  fs::path root;
  std::string user;
  std::vector<std::string> messages;
};

}  // namespace

TEST_F(Accounts, RightsAreExactAndAnAccountWithoutRightsHasNone) {
  std::string sid;
  ASSERT_TRUE(winsec::LookupAccountName(user, sid));
  EXPECT_EQ(sid, "S-1-22-1-" + std::to_string(getuid()));
  EXPECT_EQ(UserHasRight(user.c_str(), "SeServiceLogonRight"), 0);  // no rights at all
  ASSERT_TRUE(winsec::AddAccountRight(sid, "SeServiceLogonRight"));
  EXPECT_EQ(UserHasRight(user.c_str(), "SeServiceLogonRight"), -1);
  EXPECT_EQ(UserHasRight(user.c_str(), "seservicelogonright"), 0);
  EXPECT_EQ(UserHasRight(user.c_str(), "SeBatchLogonRight"), 0);
  EXPECT_EQ(UserHasRight("no-such-account-x", "SeServiceLogonRight"), 0);
  // Rights that cannot be read are not held.
  fs::remove(root / "config" / "security" / "rights.txt");
  fs::create_directory(root / "config" / "security" / "rights.txt");
  EXPECT_EQ(UserHasRight(user.c_str(), "SeServiceLogonRight"), 0);
}

TEST_F(Accounts, ReadAccessIsMergedIntoTheKeysAccessList) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Pdm", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(AddSecurityToRegistryKey("MACHINE\\Software\\Pdm", "Everyone"), 0);
  EXPECT_EQ(AddSecurityToRegistryKey("MACHINE\\Software\\Pdm", "Everyone"), 0);  // merged, not doubled
  std::vector<winsec::Ace> acl;
  bool present = false;
  ASSERT_EQ(winsec::GetRegistryAcl("MACHINE\\SOFTWARE\\PDM", acl, present), ERROR_SUCCESS);
  ASSERT_TRUE(present);
  ASSERT_EQ(acl.size(), winsec::DefaultRegistryAcl().size() + 1);
  EXPECT_EQ(acl.back().sid, "S-1-1-0");
  EXPECT_EQ(acl.back().mask, 0x80000000u);
  EXPECT_TRUE(acl.back().allow);
  EXPECT_EQ(acl.back().inherit, 0u);
  EXPECT_TRUE(messages.empty());

  EXPECT_EQ(AddSecurityToRegistryKey("MACHINE\\Software\\Pdm", "no-such-account-x"), 1332);
  EXPECT_EQ(AddSecurityToRegistryKey("MACHINE\\Software\\Missing", "Everyone"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(messages, std::vector<std::string>{"Cannot retrieve security information for \"MACHINE\\Software\\Missing\""});
}

TEST_F(Accounts, TheAllUsersGroupAndPasswordChecks) {
  EXPECT_STREQ(GetGroupNameBySid(0, 0), "Everyone");
  EXPECT_STREQ(GetGroupNameBySid(7, -1), "Everyone");
  ASSERT_TRUE(winsec::DirectorySetPassword("PDMHOST", "alice", "s3cret word"));
  EXPECT_EQ(ValidateUser("PDMHOST", "alice", "s3cret word"), 1);
  EXPECT_EQ(ValidateUser("pdmhost", "ALICE", "s3cret word"), 1);  // names ignore case
  EXPECT_EQ(ValidateUser("PDMHOST", "alice", "s3cret Word"), 0);
  EXPECT_EQ(ValidateUser("PDMHOST", "bob", "s3cret word"), 0);
  EXPECT_EQ(ValidateUser("OTHER", "alice", "s3cret word"), 0);
  EXPECT_TRUE(messages.empty());
  // The password is never stored as given.
  std::ifstream in(root / "config" / "security" / "directory.txt");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text.find("s3cret"), std::string::npos);
}
