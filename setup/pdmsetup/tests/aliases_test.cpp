// Database-engine aliases in the alias file and a database's identity read
// through its alias.
#include <gtest/gtest.h>

#include <vcldb.h>
#include <win32/systest.h>
#include <windows.h>

#include <cstdlib>
#include <filesystem>

#include "pdmsetup.h"

namespace fs = std::filesystem;

namespace {

class Aliases : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::absolute("aliases_" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("NYX_CONFIG_DIR", (root / "config").c_str(), 1);
    file = vcldb::BdeSession::ConfigFile();
    fs::create_directories(fs::path(file).parent_path());
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override { NyxTest_SetMessageBoxResponder(nullptr); }
  void Alias(const char* alias, const char* key, const char* value) {
    WritePrivateProfileStringA(alias, key, value, file.c_str());
  }
  std::string Param(const char* alias, const char* key) {
    char value[256] = {};
    GetPrivateProfileStringA(alias, key, "(none)", value, sizeof value, file.c_str());
    return value;
  }
  fs::path root;
  std::string file;
  std::vector<std::string> messages;
};

}  // namespace

TEST_F(Aliases, OnlyALocalInterBaseServerNameIsRewritten) {
  struct Case {
    const char *alias, *driver, *server, *after;
  } cases[] = {{"Local", "INTRBASE", "C:\\pdm\\vault.gdb", "//./C:\\pdm\\vault.gdb"},
               {"Remote", "INTRBASE", "dbhost:/data/vault.gdb", "dbhost:/data/vault.gdb"},
               {"Other", "SQLITE", "C:\\pdm\\vault.db", "C:\\pdm\\vault.db"}};
  for (const Case& c : cases) {
    Alias(c.alias, "DRIVER", c.driver);
    Alias(c.alias, "SERVER NAME", c.server);
  }
  for (const Case& c : cases) {
    EXPECT_EQ(UpdateBdeAlias(c.alias), -1) << c.alias;
    EXPECT_EQ(Param(c.alias, "SERVER NAME"), c.after) << c.alias;
  }
  EXPECT_EQ(UpdateBdeAlias("Missing"), -1);
  EXPECT_TRUE(messages.empty());
  Alias("Empty", "DRIVER", "INTRBASE");
  EXPECT_EQ(UpdateBdeAlias("Empty"), 0);
  EXPECT_EQ(messages,
            std::vector<std::string>{"Error EBdeUtils: IsInterBaseLocalServerName: ServerName must be specified"});

  EXPECT_EQ(DeleteBdeAlias("Remote"), -1);
  EXPECT_EQ(Param("Remote", "DRIVER"), "(none)");
  EXPECT_EQ(Param("Local", "DRIVER"), "INTRBASE");
}

TEST_F(Aliases, IdentityThroughAnAliasNeedsTheDatabasesPassword) {
  const std::string db = (root / "vault.db").string();
  ASSERT_EQ(std::system(("sqlite3 '" + db +
                         "' \"CREATE TABLE QRB_DB_VERSION(DATABASE_NAME, DATABASE_ID, DB_REPLICID);"
                         "INSERT INTO QRB_DB_VERSION VALUES ('Vault','DB-7','R-2');"
                         "CREATE TABLE QRB_DB_PASSWORD(PASSWORD); INSERT INTO QRB_DB_PASSWORD VALUES ('pw');\"")
                            .c_str()),
            0);
  Alias("PelmarkVault", "DRIVER", "SQLITE");
  Alias("PelmarkVault", "PATH", db.c_str());
  char password[] = "pw";
  char name[32] = {}, id[32] = {}, replica[32] = {};
  EXPECT_EQ(GetBDEDatabaseInfo("PelmarkVault", password, name, 31, id, 31, replica, 31), -1);
  EXPECT_STREQ(name, "Vault");
  EXPECT_STREQ(id, "DB-7");
  EXPECT_STREQ(replica, "R-2");
  EXPECT_STREQ(password, "px");  // scrambled for the caller
  char wrong[] = "no";
  EXPECT_EQ(GetBDEDatabaseInfo("PelmarkVault", wrong, name, 31, id, 31, replica, 31), 0);
  EXPECT_EQ(GetBDEDatabaseInfo("NoSuchAlias", wrong, name, 31, id, 31, replica, 31), 0);
}
