// The PDF printer installer run as a program over a scratch printer
// settings file, driver folder, registry and service list.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <win32/service.h>
#include <windows.h>
#include <winsec.h>
#include <winspool.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "installer.h"

namespace fs = std::filesystem;
using namespace pdfdrvsetup;

TEST(InstallerCommandLine, SwitchesValuesAndThePortSwitch) {
  struct Case {
    std::vector<std::string> tokens;
    const char *printer, *port;
    bool silent, skip, noLog, uninstall;
  } cases[] = {
      {{}, "Sorvano Document Converter", "FILE:", false, false, false, false},
      {{"-S", "/l", "-p", "/U"}, "Sorvano Document Converter", "FILE:", true, true, true, true},
      {{"-o", "LPT2:", "Mine"}, "Mine", "LPT2:", false, false, false, false},
      {{"/o", "-s", "Mine"}, "Mine", "FILE:", true, false, false, false},  // a switch forgets the pending port
      {{"-silent", "A", "B"}, "B", "FILE:", false, false, false, false},  // whole names only
  };
  for (const Case& c : cases) {
    Options o;
    ParseCommandLine(c.tokens, o);
    EXPECT_EQ(o.printer, c.printer);
    EXPECT_EQ(o.port, c.port);
    EXPECT_EQ(o.silent, c.silent);
    EXPECT_EQ(o.skipSpooler, c.skip);
    EXPECT_EQ(o.noLog, c.noLog);
    EXPECT_EQ(o.uninstall, c.uninstall);
  }
}

namespace {

class PdfPrinterSetup : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root = fs::absolute("pdfdrv_" + name);
    fs::remove_all(root);
    fs::create_directories(root / "prog");
    fs::copy_file(PDFDRVSETUP_PROGRAM, root / "prog" / "pdfdrvsetup");
    for (const char* f : {"vozovau.dll", "ruduvovo.dll", "vozova.txt"}) std::ofstream(root / "prog" / f) << f;
    setenv("NYX_CONFIG_DIR", (root / "config").c_str(), 1);
    setenv("NYX_PRINTERS_INI", (root / "printers.ini").c_str(), 1);
  }
  void TearDown() override {
    unsetenv("NYX_PRINTERS_INI");
    unsetenv("TMPDIR");
  }
  int Setup(const std::string& arguments) {
    const int status = std::system(("cd / && '" + (root / "prog" / "pdfdrvsetup").string() + "' " + arguments +
                                    " >/dev/null 2>&1").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::string LogText() {
    std::ifstream in(root / "prog" / "install.log", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // (port, driver) of an installed printer, empty when there is none.
  std::pair<std::string, std::string> Printer(const char* name) {
    HANDLE h = nullptr;
    if (!OpenPrinterA(const_cast<char*>(name), &h, nullptr)) return {};
    DWORD needed = 0;
    GetPrinterA(h, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed + 64);
    GetPrinterA(h, 2, buffer.data(), (DWORD)buffer.size(), &needed);
    ClosePrinter(h);
    auto* info = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data());
    return {info->pPortName, info->pDriverName};
  }
  bool UserKey(const char* printer) {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, (std::string("software\\") + printer).c_str(), 0, KEY_READ, &key))
      return false;
    RegCloseKey(key);
    return true;
  }
  fs::path root;
};

const std::string kLine(84, '-');

}  // namespace

TEST_F(PdfPrinterSetup, InstallsOverAnExistingPrinterAndRemovesIt) {
  ASSERT_EQ(Setup("-s -p"), 0);
  EXPECT_EQ(LogText(), "Windows Install\r\n" + kLine + "\r\nSorvano Document Converter\r\n" + kLine +
                           "\r\nInstalling printer driver\r\n" + kLine + "\r\nInstalling printer\r\n" + kLine +
                           "\r\nPrinter setup succeeded\r\n" + kLine + "\r\nLaunch 'Install -u' to uninstall\r\n" +
                           kLine + "\r\n");
  EXPECT_EQ(Printer("Sorvano Document Converter"),
            (std::pair<std::string, std::string>{"FILE:", "Sorvano Document Converter 2.10"}));
  for (const char* f : {"acpdf210.dll", "acpdfui210.dll", "vozova.txt"})
    EXPECT_TRUE(fs::exists(root / "drivers" / f)) << f;
  EXPECT_TRUE(UserKey("Sorvano Document Converter"));
  // The settings keys keep the registry's default access: no access list
  // opening them to every user is recorded.
  for (const char* key : {"CURRENT_USER\\software\\Sorvano Document Converter",
                          "CURRENT_CONFIG\\software\\Sorvano Document Converter"}) {
    std::vector<winsec::Ace> acl;
    bool recorded = true;
    EXPECT_EQ(winsec::GetRegistryAcl(key, acl, recorded), ERROR_SUCCESS) << key;
    EXPECT_FALSE(recorded) << key;
  }
  EXPECT_NE(Printer("Nyx PDF Printer").first, "");  // the printers already there stay

  ASSERT_EQ(Setup("-s -p"), 0);
  EXPECT_NE(LogText().find("Removing existing printer\r\n" + kLine + "\r\nRemoving printer driver\r\n"),
            std::string::npos);
  EXPECT_NE(LogText().find("Printer setup succeeded"), std::string::npos);

  ASSERT_EQ(Setup("-s -p -u"), 0);
  EXPECT_NE(LogText().find("Sorvano Document Converter removed"), std::string::npos);
  EXPECT_EQ(Printer("Sorvano Document Converter").first, "");
  EXPECT_FALSE(fs::exists(root / "drivers" / "acpdf210.dll"));
  EXPECT_FALSE(UserKey("Sorvano Document Converter"));
  // Removing what is not there ends the same way.
  ASSERT_EQ(Setup("-s -p -u"), 0);
  EXPECT_NE(LogText().find("Sorvano Document Converter removed"), std::string::npos);
}

TEST_F(PdfPrinterSetup, TheInstalledPrinterWritesAPdfThatPdfinfoReads) {
  EXPECT_FALSE(CreateDCA(nullptr, "Sorvano Document Converter", nullptr, nullptr));
  ASSERT_EQ(Setup("-s -p"), 0);
  HDC dc = CreateDCA(nullptr, "Sorvano Document Converter", nullptr, nullptr);
  ASSERT_TRUE(dc);
  const std::string out = (root / "page.pdf").string();
  DOCINFOA di{sizeof di, "page", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  for (int page = 0; page < 2; ++page) {
    StartPage(dc);
    Rectangle(dc, 100, 100, 900, 600);
    EndPage(dc);
  }
  EXPECT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  FILE* info = popen(("pdfinfo '" + out + "' 2>&1").c_str(), "r");
  ASSERT_TRUE(info);
  std::string text;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, info)) text.append(buffer, n);
  pclose(info);
  EXPECT_NE(text.find("Pages:           2"), std::string::npos) << text;
}

TEST_F(PdfPrinterSetup, AFailedCopyEndsFailedWithANonZeroStatus) {
  fs::remove(root / "prog" / "ruduvovo.dll");
  EXPECT_NE(Setup("-s -p"), 0);
  const std::string log = LogText();
  EXPECT_NE(log.find("Copying ruduvovo.dll file\r\nError Code: 2\r\nThe system cannot find the file specified.\r\n"),
            std::string::npos);
  EXPECT_NE(log.find("Printer setup failed"), std::string::npos);
  EXPECT_EQ(log.find("succeeded"), std::string::npos);
}

TEST_F(PdfPrinterSetup, AnUnknownPortFallsBackToTheLowestParallelPortAndNoLogIsKept) {
  ASSERT_EQ(Setup("-s -p -l -o NOPE: Mine"), 0);
  EXPECT_FALSE(fs::exists(root / "prog" / "install.log"));
  EXPECT_EQ(Printer("Mine").first, "LPT1:");
  // The settings file names the printer and the port.
  std::ofstream(root / "prog" / "pdfdrvsetup.ini") << "[Default]\nPrinterName=Office PDF\nPortName=COM2:\n";
  ASSERT_EQ(Setup("-s -p"), 0);
  EXPECT_EQ(Printer("Office PDF").first, "COM2:");
}

TEST_F(PdfPrinterSetup, TheSpoolerIsStartedBeforeTheInstall) {
  SC_HANDLE scm = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  SC_HANDLE spooler = CreateServiceA(scm, "spooler", "Print Spooler", SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                     SERVICE_AUTO_START, SERVICE_ERROR_NORMAL, "/bin/sleep 300", nullptr, nullptr,
                                     nullptr, nullptr, nullptr);
  ASSERT_TRUE(spooler);
  ASSERT_EQ(Setup("-s"), 0);
  SERVICE_STATUS st{};
  ASSERT_TRUE(QueryServiceStatus(spooler, &st));
  EXPECT_EQ(st.dwCurrentState, (DWORD)SERVICE_RUNNING);
  ControlService(spooler, SERVICE_CONTROL_STOP, &st);
  CloseServiceHandle(spooler);
  CloseServiceHandle(scm);
}

TEST_F(PdfPrinterSetup, TheLogIsNeverWrittenThroughALink) {
  // The program's folder cannot take the log (a folder or a link stands at
  // its name); a link planted at the temporary folder's "install.log" must
  // not be followed either. The log goes to a new file of its own there.
  const fs::path temp = root / "tmp", victim = root / "victim.txt";
  fs::create_directories(temp);
  setenv("TMPDIR", temp.c_str(), 1);
  const std::function<void()> blockers[] = {
      [&] { fs::create_directory(root / "prog" / "install.log"); },
      [&] { fs::create_symlink(victim, root / "prog" / "install.log"); },
  };
  for (const auto& block : blockers) {
    fs::remove_all(root / "prog" / "install.log");
    for (const auto& e : fs::directory_iterator(temp)) fs::remove(e.path());
    std::ofstream(victim) << "keep";
    fs::create_symlink(victim, temp / "install.log");
    block();
    ASSERT_EQ(Setup("-s -p"), 0);
    std::ifstream in(victim);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "keep") << "a link was followed";
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(temp))
      if (e.path().filename() != "install.log") logs.push_back(e.path());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(logs[0])));
    EXPECT_EQ(fs::status(logs[0]).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    std::ifstream log(logs[0], std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(log), {}).rfind("Windows Install\r\n", 0), 0u);
  }
}
