// The setup functions over scratch folders, a scratch registry and services
// that are real processes.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win32/service.h>
#include <win32/systest.h>
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "pdmsetup.h"
#include "shell.h"

namespace fs = std::filesystem;

namespace {

// A process that runs (an ended one waiting for its parent does not).
bool Alive(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z' && stat[close + 2] != 'X';
}

class Pdm : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::absolute("pdm_" + name);
    fs::remove_all(root);
    fs::create_directories(root);
    setenv("NYX_CONFIG_DIR", (root / "config").c_str(), 1);
    NyxTest_SetMessageBoxResponder([this](HWND, const char* text, const char*, UINT) {
      messages.push_back(text);
      return IDOK;
    });
  }
  void TearDown() override { NyxTest_SetMessageBoxResponder(nullptr); }
  fs::path root;
  std::vector<std::string> messages;
};

// Services ---------------------------------------------------------------------------------

class Services : public Pdm {
 protected:
  void SetUp() override {
    Pdm::SetUp();
    scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_TRUE(scm);
  }
  void TearDown() override {
    for (const char* name : {"web", "index", "db"}) Stop(name);
    CloseServiceHandle(scm);
    Pdm::TearDown();
  }
  void Add(const char* name, const char* display, const char* deps, DWORD start = SERVICE_DEMAND_START) {
    SC_HANDLE s = CreateServiceA(scm, name, display, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS, start,
                                 SERVICE_ERROR_NORMAL, "/bin/sleep 300", nullptr, nullptr, deps, nullptr, nullptr);
    ASSERT_TRUE(s);
    CloseServiceHandle(s);
  }
  SC_HANDLE Open(const char* name) { return OpenServiceA(scm, name, SERVICE_ALL_ACCESS); }
  bool Start(const char* name) {
    SC_HANDLE s = Open(name);
    const bool ok = s && StartServiceA(s, 0, nullptr);
    CloseServiceHandle(s);
    return ok;
  }
  void Stop(const char* name) {
    if (SC_HANDLE s = Open(name)) {
      SERVICE_STATUS st{};
      ControlService(s, SERVICE_CONTROL_STOP, &st);
      CloseServiceHandle(s);
    }
  }
  // The process id a running service has, 0 when stopped.
  pid_t Pid(const char* name) {
    std::ifstream in(root / "config" / "services" / (std::string(name) + ".pid"));
    long long pid = 0;
    in >> pid;
    return pid > 0 && Alive((pid_t)pid) ? (pid_t)pid : 0;
  }
  std::vector<std::string> Saved(const char* service) {
    std::vector<std::string> out;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, (std::string("Software\\Pdm\\Stopped\\") + service).c_str(), 0, KEY_READ,
                      &key) != ERROR_SUCCESS)
      return {"(no key)"};
    for (int i = 1;; ++i) {
      char text[256] = {};
      DWORD size = sizeof text - 1, type = 0;
      if (RegQueryValueExA(key, std::to_string(i).c_str(), nullptr, &type, (BYTE*)text, &size) != ERROR_SUCCESS) break;
      out.push_back(text);
    }
    RegCloseKey(key);
    return out;
  }
  SC_HANDLE scm = nullptr;
};

TEST_F(Services, StoppingAServiceStopsItsRunningDependentsAndStartingRestartsThemInReverse) {
  Add("db", "Database", nullptr);
  Add("index", "Indexer", "db\0");
  Add("web", "Web Server", "db\0");
  ASSERT_TRUE(Start("index"));  // starts db first
  ASSERT_TRUE(Start("web"));
  const pid_t before[3] = {Pid("db"), Pid("index"), Pid("web")};
  for (pid_t p : before) ASSERT_NE(p, 0);
  // The database cannot stop while services that need it run.
  SC_HANDLE db = Open("db");
  SERVICE_STATUS st{};
  EXPECT_FALSE(ControlService(db, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(GetLastError(), (DWORD)ERROR_DEPENDENT_SERVICES_RUNNING);
  CloseServiceHandle(db);

  EXPECT_EQ(StopServiceAndDependents("db", "HKEY_LOCAL_MACHINE", "Software\\Pdm\\Stopped"), 1);
  const std::vector<std::string> saved = Saved("db");
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[2], "db=Database");
  EXPECT_EQ(std::set<std::string>(saved.begin(), saved.begin() + 2),
            (std::set<std::string>{"index=Indexer", "web=Web Server"}));
  for (pid_t p : before) EXPECT_FALSE(Alive(p)) << p;
  for (const char* name : {"db", "index", "web"}) EXPECT_EQ(Pid(name), 0) << name;

  EXPECT_EQ(StartServiceAndDependents("db", "HKEY_LOCAL_MACHINE", "Software\\Pdm\\Stopped\\"), 1);
  for (const char* name : {"db", "index", "web"}) EXPECT_NE(Pid(name), 0) << name;
  EXPECT_EQ(Saved("db"), std::vector<std::string>{"(no key)"});
  EXPECT_TRUE(messages.empty());
}

TEST_F(Services, AStoppedOrUnknownServiceSavesAnEmptyListAndADisabledDependentCountsAsStarted) {
  Add("db", "Database", nullptr);
  for (const char* name : {"db", "nosuch"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(StopServiceAndDependents(name, "HKEY_LOCAL_MACHINE", "Software\\Pdm\\Stopped"), 1);
    EXPECT_EQ(Saved(name), std::vector<std::string>{});
    EXPECT_EQ(StartServiceAndDependents(name, "HKEY_LOCAL_MACHINE", "Software\\Pdm\\Stopped"), 1);
    EXPECT_EQ(Saved(name), std::vector<std::string>{});  // an empty list stays
    EXPECT_EQ(Pid("db"), 0);
  }
  // Nothing saved at all: starting answers false.
  EXPECT_EQ(StartServiceAndDependents("web", "HKEY_LOCAL_MACHINE", "Software\\Pdm\\Stopped"), 0);

  Add("index", "Indexer", "db\0");
  ASSERT_TRUE(Start("index"));
  EXPECT_EQ(StopServiceAndDependents("db", "Unknown root", "Software\\Pdm\\Stopped"), 1);  // HKLM
  SC_HANDLE index = Open("index");
  ASSERT_TRUE(ChangeServiceConfigA(index, SERVICE_NO_CHANGE, SERVICE_DISABLED, SERVICE_NO_CHANGE, nullptr, nullptr,
                                   nullptr, nullptr, nullptr, nullptr, nullptr));
  CloseServiceHandle(index);
  EXPECT_EQ(StartServiceAndDependents("db", "HKEY_LOCAL_MACHINE", "Software\\Pdm\\Stopped"), 1);
  EXPECT_NE(Pid("db"), 0);
  EXPECT_EQ(Pid("index"), 0);
}

TEST_F(Services, AServiceThatCannotStartIsReportedWhileTheStatusWindowShowsTheStep) {
  SC_HANDLE s = CreateServiceA(scm, "ghost", "Ghost Service", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                               SERVICE_DEMAND_START, SERVICE_ERROR_NORMAL, "/nonexistent/ghostd", nullptr, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_TRUE(s);
  CloseServiceHandle(s);
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Pdm\\Stopped\\ghost", &key), ERROR_SUCCESS);
  const char* entry = "ghost=Ghost Service";
  RegSetValueExA(key, "1", 0, REG_SZ, (const BYTE*)entry, (DWORD)std::strlen(entry) + 1);
  RegCloseKey(key);
  std::string caption, label;
  NyxTest_SetMessageBoxResponder([&](HWND, const char* text, const char*, UINT) {
    messages.push_back(text);
    char buffer[128] = {};
    if (HWND status = FindWindowA("PdmSetupStatus", nullptr)) {
      GetWindowTextA(status, buffer, sizeof buffer);
      caption = buffer;
      if (HWND child = GetWindow(status, GW_CHILD)) {
        GetWindowTextA(child, buffer, sizeof buffer);
        label = buffer;
      }
    }
    return IDOK;
  });
  EXPECT_EQ(StartServiceAndDependents("ghost", "HKEY_LOCAL_MACHINE", "Software\\Pdm\\Stopped"), 0);
  EXPECT_EQ(messages, std::vector<std::string>{"Error in starting Ghost Service"});
  EXPECT_EQ(caption, "Starting Ghost Service...");
  EXPECT_EQ(label, "Starting Ghost Service ...");
  EXPECT_EQ(Saved("ghost"), std::vector<std::string>{"ghost=Ghost Service"});  // the list stays
  EXPECT_FALSE(FindWindowA("PdmSetupStatus", nullptr));                      // and the window is gone
}

TEST_F(Pdm, ProcessIsRunningNamesEveryRunningInstanceWithinTheRoomGiven) {
  // A program of a name no other process has, run twice.
  const fs::path program = root / "pdmtestsleep";
  fs::copy_file("/bin/sleep", program);
  pid_t children[2];
  for (pid_t& c : children) {
    c = fork();
    if (c == 0) {
      execl(program.c_str(), program.c_str(), "30", (char*)nullptr);
      _exit(127);
    }
  }
  usleep(200000);
  char names[64] = "PdmTestSleep,nothing,xxxxxx";
  char message[80] = {};
  EXPECT_EQ(ProcessIsRunning(names, message, 79), -1);
  EXPECT_STREQ(names, "pdmtestsleep,pdmtestsleep");
  // Room for one name only: whole names, never more than the question held.
  char small[20] = "pdmtestsleep,x";
  EXPECT_EQ(ProcessIsRunning(small, message, 79), -1);
  EXPECT_STREQ(small, "pdmtestsleep");
  for (pid_t c : children) {
    kill(c, SIGTERM);
    waitpid(c, nullptr, 0);
  }
  char none[20] = "pdmtestsleep";
  EXPECT_EQ(ProcessIsRunning(none, message, 79), -1);
  EXPECT_STREQ(none, "");
}

// Database fingerprint ---------------------------------------------------------------------

class Fingerprint : public Pdm {
 protected:
  void SetUp() override {
    Pdm::SetUp();
    db = (root / "pdm.db").string();
    Sql("CREATE TABLE parts(id INTEGER, name TEXT); INSERT INTO parts VALUES (1,'bolt'),(2,'nut'),(3,NULL);"
        "CREATE TABLE docs(id INTEGER, title VARCHAR(40)); INSERT INTO docs VALUES (1,'a'),(2,'b');"
        "CREATE TABLE notes(body TEXT); INSERT INTO notes VALUES ('not a user table: text only');"
        "CREATE TABLE QRB_DB_VERSION(DATABASE_NAME VARCHAR(40), DATABASE_ID VARCHAR(40), DB_REPLICID VARCHAR(40));"
        "INSERT INTO QRB_DB_VERSION VALUES ('Vault','DB-42','   ');");
    connection = "Provider=SQLOLEDB.1;Data Source=" + db + ";Persist Security Info=False";
    file = (root / "crc.bin").string();
  }
  void Sql(const std::string& sql) { ASSERT_EQ(Shell("sqlite3 '" + db + "' \"" + sql + "\" && echo ok"), "ok"); }
  std::string db, connection, file;
};

TEST_F(Fingerprint, StoredRecordsParseWithStructAndMatchTheDatabase) {
  ASSERT_EQ(StoreDBCRCData(connection.c_str(), file.c_str()), -1);
  const std::string parsed = Shell(
      "/usr/bin/python3 -c \"import struct,sys\n"
      "d=open(sys.argv[1],'rb').read(); i=0\n"
      "while i<len(d):\n"
      " (n,)=struct.unpack_from('<i',d,i); i+=4; name=d[i:i+n].decode(); i+=n\n"
      " (c,s)=struct.unpack_from('<id',d,i); i+=12; print(name,c)\n\" '" + file + "'");
  const std::string counted = "parts " + Shell("sqlite3 '" + db + "' 'select count(*) from parts'") + "\ndocs " +
                              Shell("sqlite3 '" + db + "' 'select count(*) from docs'") + "\nQRB_DB_VERSION " +
                              Shell("sqlite3 '" + db + "' 'select count(*) from QRB_DB_VERSION'");
  EXPECT_EQ(parsed, counted);
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), -1);
  EXPECT_TRUE(messages.empty());

  // A changed row, a table the file lacks and a file cut short all fail.
  Sql("UPDATE parts SET name='washer' WHERE id=2;");
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), 0);
  Sql("UPDATE parts SET name='nut' WHERE id=2;");
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), -1);
  Sql("CREATE TABLE extra(id INTEGER);");
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), 0);
  ASSERT_EQ(StoreDBCRCData(connection.c_str(), file.c_str()), -1);
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), -1);
  fs::resize_file(file, fs::file_size(file) - 3);
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Error checking database CRC data. Error: ", 0), 0u);
  // A name length far beyond the file is refused, not read.
  std::ofstream(file, std::ios::binary) << std::string("\xff\xff\xff\x7f" "abc", 7);
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), 0);
}

TEST_F(Fingerprint, ADatabaseWithoutUserTablesGivesAnEmptyFileThatChecks) {
  db = (root / "empty.db").string();
  Sql("CREATE TABLE notes(body TEXT);");
  connection = "Data Source=" + db;
  ASSERT_EQ(StoreDBCRCData(connection.c_str(), file.c_str()), -1);
  EXPECT_EQ(fs::file_size(file), 0u);
  EXPECT_EQ(CheckDBCRCData(connection.c_str(), file.c_str()), -1);
  // A database that cannot be opened is reported.
  EXPECT_EQ(StoreDBCRCData("Data Source=/nonexistent/x.db", file.c_str()), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0].rfind("Error storing database CRC data. Error: ", 0), 0u);
}

TEST_F(Fingerprint, IdentityFillsTheBuffersAndScramblesThePassword) {
  char password[] = "abc";
  char name[4] = {}, id[20] = {}, replica[20] = {};
  EXPECT_EQ(GetADODatabaseInfo(connection.c_str(), password, name, 3, id, 19, replica, 19), -1);
  EXPECT_STREQ(name, "Vau");  // at most the size given
  EXPECT_STREQ(id, "DB-42");
  EXPECT_STREQ(replica, "DB-42");  // a blank replica id is the database id
  EXPECT_STREQ(password, "ace");
  char zero[2] = {'x', 'x'};
  char pw2[] = "";
  EXPECT_EQ(GetADODatabaseInfo(connection.c_str(), pw2, zero, 0, id, 19, replica, 19), -1);
  EXPECT_EQ(zero[0], 0);
}

// Files, registry path, host -----------------------------------------------------------------

TEST_F(Pdm, CopyCreatesTheFolderTreeAndRemoveLeavesLinkedFoldersAlone) {
  std::ofstream(root / "src.txt") << "data";
  const fs::path to = root / "a" / "b" / "c" / "dst.txt";
  EXPECT_EQ(KwelCopyFile((root / "src.txt").c_str(), to.c_str(), 0), 0);
  EXPECT_TRUE(fs::exists(to));
  EXPECT_NE(KwelCopyFile((root / "missing.txt").c_str(), to.c_str(), 1), 0);

  fs::create_directories(root / "keep");
  std::ofstream(root / "keep" / "precious.txt") << "x";
  fs::create_directory_symlink(root / "keep", root / "a" / "link");
  fs::permissions(to, fs::perms::owner_read);
  KwelRemoveDirectory((root / "a").c_str());
  EXPECT_FALSE(fs::exists(root / "a"));
  EXPECT_TRUE(fs::exists(root / "keep" / "precious.txt"));
}

namespace {
std::vector<std::string> g_visited;
void Visit(const char* path, int32_t v1, int32_t v2) {
  g_visited.push_back(std::string(path) + " " + std::to_string(v1) + " " + std::to_string(v2));
}
}  // namespace

TEST_F(Pdm, TreeWalksReachFilesBelowLongPathsAndAttributesFollowBothMasks) {
  // A folder path beyond 255 characters keeps its full length.
  fs::path deep = root;
  while (deep.string().size() < 300) deep /= "long_folder_name_of_forty_characters_xx";
  fs::create_directories(deep);
  std::ofstream(deep / "f.txt") << "x";
  std::ofstream(root / "top.txt") << "x";
  g_visited.clear();
  ProcessOnFiles(root.c_str(), Visit, 7, -1);
  std::sort(g_visited.begin(), g_visited.end());
  EXPECT_EQ(g_visited, (std::vector<std::string>{(deep / "f.txt").string() + " 7 -1",
                                                 (root / "top.txt").string() + " 7 -1"}));
  SetFileAttr(root.c_str(), FILE_ATTRIBUTE_READONLY, 0);
  EXPECT_TRUE(GetFileAttributesA((deep / "f.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
  SetFileAttr(root.c_str(), FILE_ATTRIBUTE_READONLY, FILE_ATTRIBUTE_READONLY);  // both: cleared
  EXPECT_FALSE(GetFileAttributesA((deep / "f.txt").c_str()) & FILE_ATTRIBUTE_READONLY);
}

TEST_F(Pdm, OpenFilesRegistryPathErrorsAndHost) {
  const fs::path file = root / "held.txt";
  std::ofstream(file) << "x";
  EXPECT_EQ(IsFileAlreadyOpen(file.c_str()), 0);
  {
    std::ifstream held(file);
    EXPECT_EQ(IsFileAlreadyOpen(file.c_str()), 1);
  }
  EXPECT_EQ(IsFileAlreadyOpen((root / "missing").c_str()), 0);

  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyA(HKEY_LOCAL_MACHINE, "Software\\Pdm", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(UpdateRegistryPath((uintptr_t)HKEY_LOCAL_MACHINE, "Software\\Pdm", "%ProgramFiles%\\Pdm"), -1);
  EXPECT_EQ(UpdateRegistryPath((uintptr_t)HKEY_LOCAL_MACHINE, "Software\\Missing", "x"), 0);
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Pdm", 0, KEY_READ, &key), ERROR_SUCCESS);
  char value[64] = {};
  DWORD size = sizeof value, type = 0;
  ASSERT_EQ(RegQueryValueExA(key, "Path", nullptr, &type, (BYTE*)value, &size), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(type, (DWORD)REG_EXPAND_SZ);
  EXPECT_EQ(size, std::strlen("%ProgramFiles%\\Pdm") + 1);  // with its terminator
  EXPECT_STREQ(value, "%ProgramFiles%\\Pdm");

  SetLastError(ERROR_FILE_NOT_FOUND);
  char message[16] = {};
  EXPECT_EQ(GetLastWinError(message, 10), (uint32_t)ERROR_FILE_NOT_FOUND);
  EXPECT_STREQ(message, "The system");
  char none[2] = {'x', 'x'};
  GetLastWinError(none, 0);
  EXPECT_EQ(none[0], 0);

  char host[256] = {};
  gethostname(host, sizeof host);
  EXPECT_STREQ(GetHostName_d(), host);
  EXPECT_STREQ(GetIpAddress_d("127.0.0.1"), "127.0.0.1");
  EXPECT_STREQ(GetIpAddress_d("localhost"), "127.0.0.1");
  EXPECT_STREQ(GetIpAddress_d("no-such-host.invalid"), "");
}

}  // namespace

#include <pdmmem.h>

TEST(Memory, TextsHandedBackLiveInThePdmMemoryLibrary) {
  const char* host = GetHostName_d();
  const char* address = GetIpAddress_d("127.0.0.1");
  EXPECT_TRUE(VormaSysOwns(host));
  EXPECT_TRUE(VormaSysOwns(address));
  EXPECT_STREQ(address, "127.0.0.1");
  EXPECT_FALSE(VormaSysOwns("a text of the test"));
  // Each later call replaces the text of its function: nothing piles up.
  const int blocks = VormaSysBlocksInUse();
  for (int i = 0; i < 5; ++i) GetIpAddress_d("127.0.0.2");
  EXPECT_EQ(VormaSysBlocksInUse(), blocks);
}
