// The launcher against a stub Java: restarts by exit code, the command lines
// and start-up options, the log, one launcher at a time, the tray icon's
// commands and the service's states.
#include <gtest/gtest.h>
#include <JQuorServerX.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <win32/shellapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
extern char** environ;

namespace {

// A Java stand-in: records "show=<state> <arguments>" per start in
// calls.txt; a server run exits after 0.3 s with the next code of codes.txt
// (2002 when there is none), or with 2002 at once when a console "-shutdown"
// run touched the file "shutdown"; console runs ("-u") end at once.
const char* kStub = R"(#!/bin/sh
dir=$(dirname "$0")
echo "show=${NYX_STARTUP_SHOW:-none} $*" >> "$dir/calls.txt"
case " $* " in
  *" -u -shutdown"*) touch "$dir/shutdown"; exit 0;;
  *" -u "*) exit 0;;
esac
echo "server output"
n=$(cat "$dir/count" 2>/dev/null || echo 0); n=$((n+1)); echo $n > "$dir/count"
code=$(sed -n "${n}p" "$dir/codes.txt" 2>/dev/null); [ -z "$code" ] && code=2002
i=0
while [ $i -lt 3 ]; do
  [ -f "$dir/shutdown" ] && exit 2002
  sleep 0.1; i=$((i+1))
done
if [ -f "$dir/wait" ]; then while [ ! -f "$dir/shutdown" ]; do sleep 0.05; done; exit 2002; fi
exit $code
)";

std::string slurp(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<std::string> lines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

struct Launcher : ::testing::Test {
  fs::path dir;
  void SetUp() override {
    setenv("JQUORSERVERX_WAIT_DIVISOR", "50", 1);
    dir = fs::path(NYX_TEST_WORK_DIR) / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "javaw") << kStub;
    fs::permissions(dir / "javaw", fs::perms::owner_all);
  }
  void Properties(const std::string& extra, const std::string& jre = "") {
    std::ofstream(dir / "jquorserver.properties")
        << "[Options]\njquorserverx.nt.jre=" << (jre.empty() ? (dir / "javaw").string() : jre)
        << "\njquorserverx.nt.classpath=cp\njquorserverx.nt.cmdline=Main\n"
        << extra;
  }
  void Codes(const std::string& codes) { std::ofstream(dir / "codes.txt") << codes; }
  // Whether the stub recorded this line within a few seconds.
  bool WaitForCall(const std::string& line) {
    for (int i = 0; i < 100; ++i) {
      const auto calls = lines(dir / "calls.txt");
      if (std::find(calls.begin(), calls.end(), line) != calls.end()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::vector<std::string> ServerCalls() {
    std::vector<std::string> out;
    for (const std::string& l : lines(dir / "calls.txt"))
      if (l.find(" -u") == std::string::npos) out.push_back(l);
    return out;
  }
  // Runs a launcher in this process until its stop sequence ends it.
  void RunStandalone() {
    CJQuorServerXApp app((dir / "jQuorServerX").string());
    char a0[] = "jQuorServerX", a1[] = "-standalone", a2[] = "-noconsole";
    char* argv[] = {a0, a1, a2};
    ASSERT_TRUE(app.InitInstance(3, argv));
    app.Run();
  }
};

TEST_F(Launcher, ExitCodesDecideRestarts) {
  struct Case {
    const char* codes;
    size_t starts;
  } cases[] = {
      {"2001\n2001\n2001\n2001\n2001\n", 4},  // three restarts, the fourth 2001 stops
      {"0\n0\n2001\n0\n2002\n", 5},           // 0 restarts every time
      {"2002\n0\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes);
    fs::remove(dir / "calls.txt");
    fs::remove(dir / "count");
    Properties("");
    Codes(c.codes);
    RunStandalone();
    EXPECT_EQ(ServerCalls().size(), c.starts);
  }
}

TEST_F(Launcher, ServerCommandLineAndHiddenStart) {
  Properties("jquorserverx.nt.processPoolSize=7\n");
  Codes("2002\n");
  RunStandalone();
  const auto calls = ServerCalls();
  ASSERT_EQ(calls.size(), 1u);
  // Hidden (show state 0), the jre property naming the console runner.
  EXPECT_EQ(calls[0], "show=0 -classpath cp -Djquorserver.processPoolSize=7 -Djquorserver.jre=" +
                          (dir / "java").string() + " Main");

  JQSXSettings s;
  s.jre = "C:\\jdk\\bin\\javaw.exe";
  s.classpath = "a.jar";
  s.cmdline = "Main -x";
  EXPECT_EQ(BuildServerCommandLine(s),
            "\"C:\\jdk\\bin\\javaw.exe\" -classpath \"a.jar\"  -Djquorserver.processPoolSize=0 "
            "-Djquorserver.jre=\"C:\\jdk\\bin\\java.exe\" Main -x");
  EXPECT_EQ(BuildConsoleCommandLine(s, "-shutdown"), "\"C:\\jdk\\bin\\javaw.exe\" -classpath \"a.jar\" Main -x -u -shutdown");
}

TEST_F(Launcher, PlainJavaStartsShown) {
  fs::copy_file(dir / "javaw", dir / "java");
  Properties("", (dir / "java").string());
  Codes("2002\n");
  RunStandalone();
  const auto calls = ServerCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("show=none ", 0), 0u) << calls[0];
}

TEST_F(Launcher, SettingsValues) {
  struct Case {
    const char* pool;
    int expectPool;
    const char* log;
    bool expectLog;
  } cases[] = {{"100", 0, "TRUE", true}, {"-1", 0, "1", true}, {"99", 99, "yes", false}, {"5", 5, "", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pool);
    Properties(std::string("jquorserverx.nt.processPoolSize=") + c.pool + "\njquorserverx.nt.log.enable=" + c.log + "\n");
    const JQSXSettings s = ReadLauncherSettings((dir / "jquorserver.properties").string());
    EXPECT_EQ(s.processPoolSize, c.expectPool);
    EXPECT_EQ(s.log, c.expectLog);
  }
  setenv("JQSX_TEST_CP", "/opt/x.jar", 1);
  std::ofstream(dir / "jquorserver.properties") << "[Options]\njquorserverx.nt.classpath=%JQSX_TEST_CP%:b.jar\n";
  EXPECT_EQ(ReadLauncherSettings((dir / "jquorserver.properties").string()).classpath, "/opt/x.jar:b.jar");
}

TEST_F(Launcher, LogAppendsServerOutput) {
  std::ofstream(dir / "jQuorServerX.log") << "earlier\n";
  Properties("jquorserverx.nt.log.enable=TRUE\n");
  Codes("0\n2002\n");
  RunStandalone();
  EXPECT_EQ(slurp(dir / "jQuorServerX.log"), "earlier\nserver output\nserver output\n");
  // A service manager's log folder takes the log; the program's folder is
  // left alone.
  fs::create_directories(dir / "logs");
  setenv("LOGS_DIRECTORY", (dir / "logs").c_str(), 1);
  fs::remove(dir / "count");
  Codes("2002\n");
  RunStandalone();
  unsetenv("LOGS_DIRECTORY");
  EXPECT_EQ(slurp(dir / "logs" / "jQuorServerX.log"), "server output\n");
  EXPECT_EQ(slurp(dir / "jQuorServerX.log"), "earlier\nserver output\nserver output\n");
}

// The systemd unit: the service's own user, the sandbox, the folders it
// writes named; checked by systemd's own tools where they are installed.
TEST(ServiceUnit, RunsSandboxedAsItsOwnUser) {
  const fs::path source = fs::path(NYX_SOURCE_DIR) / "server/helpers/launcher";
  std::multimap<std::string, std::string> service;
  std::string section;
  for (const std::string& line : lines(source / "jquorserverx.service")) {
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      section = line;
      continue;
    }
    const size_t eq = line.find('=');
    if (section == "[Service]" && eq != std::string::npos) service.emplace(line.substr(0, eq), line.substr(eq + 1));
  }
  auto value = [&](const char* key) {
    auto it = service.find(key);
    return it == service.end() ? std::string("<none>") : it->second;
  };
  EXPECT_EQ(value("User"), "jquorserverx");
  EXPECT_EQ(value("Group"), "jquorserverx");
  const std::pair<const char*, const char*> wanted[] = {
      {"NoNewPrivileges", "yes"},       {"ProtectSystem", "strict"},     {"ProtectHome", "yes"},
      {"PrivateTmp", "yes"},            {"PrivateDevices", "yes"},       {"CapabilityBoundingSet", ""},
      {"StateDirectory", "jquorserverx"}, {"CacheDirectory", "jquorserverx"}, {"LogsDirectory", "jquorserverx"},
      {"RuntimeDirectory", "jquorserverx"},
  };
  for (const auto& [key, v] : wanted) EXPECT_EQ(value(key), v) << key;
  // The configuration and runtime folders the programs use are the ones
  // the unit makes writable.
  const std::string environment = value("Environment");
  EXPECT_NE(environment.find("NYX_CONFIG_DIR=%S/jquorserverx"), std::string::npos) << environment;
  EXPECT_NE(environment.find("NYX_RUNTIME_DIR=%t/jquorserverx"), std::string::npos) << environment;

  const fs::path work = fs::path(NYX_TEST_WORK_DIR) / "unit";
  fs::remove_all(work);
  fs::create_directories(work / "root/etc");
  fs::create_directories(work / "root/usr/lib/sysusers.d");
  if (std::system("systemd-analyze --version >/dev/null 2>&1") == 0) {
    // The unit as installed beside the program built here.
    std::string text = slurp(source / "jquorserverx.service");
    for (auto [from, to] : {std::pair<std::string, std::string>{"/opt/nyx/bin/jQuorServerX", JQSX_PROGRAM},
                            {"WorkingDirectory=/opt/nyx/bin", "WorkingDirectory=" + fs::path(JQSX_PROGRAM).parent_path().string()}})
      text.replace(text.find(from), from.size(), to);
    std::ofstream(work / "jquorserverx.service") << text;
    const std::string unit = "'" + (work / "jquorserverx.service").string() + "'";
    EXPECT_EQ(std::system(("systemd-analyze verify --man=no " + unit + " 2>&1").c_str()), 0);
    // The exposure systemd rates (0 to 10, as tenths here) is low.
    EXPECT_EQ(std::system(("systemd-analyze security --offline=yes --threshold=20 " + unit + " >/dev/null 2>&1").c_str()),
              0);
  }
  if (std::system("systemd-sysusers --version >/dev/null 2>&1") == 0) {
    fs::copy_file(source / "jquorserverx.sysusers", work / "root/usr/lib/sysusers.d/jquorserverx.conf");
    ASSERT_EQ(std::system(("systemd-sysusers --root='" + (work / "root").string() + "' >/dev/null 2>&1").c_str()), 0);
    const std::string passwd = slurp(work / "root/etc/passwd");
    EXPECT_EQ(passwd.rfind("jquorserverx:x:", 0), 0u) << passwd;
    EXPECT_NE(passwd.find(":/var/lib/jquorserverx:/usr/sbin/nologin"), std::string::npos) << passwd;
  }
}

TEST_F(Launcher, JavaThatCannotStartStopsAfterThreeAttempts) {
  Properties("", (dir / "missing-java").string());
  const auto t0 = std::chrono::steady_clock::now();
  RunStandalone();  // returns: the launcher gave up
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
}

TEST_F(Launcher, TrayIconOpenAndExit) {
  NyxTest_SetTaskbar(TRUE);
  Properties("");
  Codes("");
  std::ofstream(dir / "wait") << "";
  CJQuorServerXApp app((dir / "jQuorServerX").string());
  char a0[] = "jQuorServerX", a1[] = "-standalone", a2[] = "-noconsole";
  char* argv[] = {a0, a1, a2};
  ASSERT_TRUE(app.InitInstance(3, argv));
  auto icons = NyxTest_GetTrayIcons();
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0].tip, "Sorvano Server");
  EXPECT_EQ(icons[0].id, 129u);
  const HWND owner = icons[0].owner;

  EXPECT_EQ(NyxTest_SendTrayMouse(owner, 129, WM_LBUTTONDBLCLK), 1);
  EXPECT_EQ(NyxTest_SendTrayMouse(owner, 130, WM_LBUTTONDBLCLK), 0);  // not our icon
  // Open runs the console without an argument.
  EXPECT_TRUE(WaitForCall("show=none -classpath cp Main -u"));

  // Exit: the console shuts the server down, the icon goes, the program ends.
  PostMessageA(owner, WM_COMMAND, jqsx::kCmdExit, 0);
  app.Run();
  EXPECT_TRUE(WaitForCall("show=none -classpath cp Main -u -shutdown"));
  EXPECT_TRUE(NyxTest_GetTrayIcons().empty());
  NyxTest_SetTaskbar(FALSE);
}

// ---- the program as a process ----

pid_t Spawn(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  return pid;
}

// The exit status, or -1 when it runs on after `seconds`.
int WaitExit(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 20; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::string Output(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    pclose(p);
  }
  return out;
}

struct LauncherProcess : Launcher {
  fs::path program;
  void SetUp() override {
    Launcher::SetUp();
    // A link of the program in the test's folder: the launcher's folder is
    // its own file's.
    program = dir / "jQuorServerX";
    fs::create_hard_link(JQSX_PROGRAM, program);
  }
};

TEST_F(LauncherProcess, SecondLauncherEndsAtOnce) {
  Properties("");
  Codes("");
  std::ofstream(dir / "wait") << "";
  const pid_t first = Spawn({program.string(), "-standalone", "-noconsole"});
  for (int i = 0; i < 100 && ServerCalls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(ServerCalls().size(), 1u);
  const pid_t second = Spawn({program.string(), "-standalone", "-noconsole"});
  EXPECT_EQ(WaitExit(second, 10), 0);
  EXPECT_EQ(ServerCalls().size(), 1u);
  std::ofstream(dir / "shutdown") << "";  // the server stub exits 2002
  EXPECT_EQ(WaitExit(first, 20), 0);
}

TEST_F(LauncherProcess, ServiceInstallRunStopRemove) {
  Properties("");
  Codes("");
  std::ofstream(dir / "wait") << "";
  const std::string quoted = "'" + program.string() + "'";
  EXPECT_EQ(Output(quoted + " -install"), "OpenService failed.\nIconService installed.\n");
  // Installing again replaces the service.
  EXPECT_EQ(Output(quoted + " /INSTALL"), "IconService removed.\nIconService installed.\n");

  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE service = OpenServiceA(manager, "Sorvano Server", SERVICE_ALL_ACCESS);
  ASSERT_NE(service, nullptr);
  ASSERT_TRUE(StartServiceA(service, 0, nullptr));
  SERVICE_STATUS st{};
  for (int i = 0; i < 200 && ServerCalls().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_EQ(ServerCalls().size(), 1u);
  ASSERT_TRUE(QueryServiceStatus(service, &st));
  EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_RUNNING));
  EXPECT_EQ(st.dwControlsAccepted, DWORD(SERVICE_ACCEPT_STOP));
  EXPECT_EQ(NyxServiceStateHistory("Sorvano Server"),
            (std::vector<DWORD>{SERVICE_START_PENDING, SERVICE_RUNNING}));

  ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &st));
  EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOP_PENDING));
  for (int i = 0; i < 200 && st.dwCurrentState != SERVICE_STOPPED; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    QueryServiceStatus(service, &st);
  }
  EXPECT_EQ(st.dwCurrentState, DWORD(SERVICE_STOPPED));
  EXPECT_EQ(NyxServiceStateHistory("Sorvano Server"),
            (std::vector<DWORD>{SERVICE_START_PENDING, SERVICE_RUNNING, SERVICE_STOP_PENDING, SERVICE_STOP_PENDING,
                                SERVICE_STOPPED}));
  EXPECT_TRUE(WaitForCall("show=none -classpath cp Main -u -shutdown"));
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
  EXPECT_EQ(Output(quoted + " -remove"), "IconService removed.\n");
}

TEST_F(LauncherProcess, ProgramStartedOutsideTheManagerIsNoService) {
  // Without -standalone the dispatcher fails at once and the tray launcher runs.
  Properties("");
  Codes("2002\n");
  const pid_t pid = Spawn({program.string(), "-noconsole"});
  EXPECT_EQ(WaitExit(pid, 20), 0);
  EXPECT_EQ(ServerCalls().size(), 1u);
}

}  // namespace
