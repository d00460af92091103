// Installing and removing the PDF converter printer: the driver's files in
// the spooler's driver folder, the driver, the printer on a port and the
// printer's settings keys, every step logged.
#include "installer.h"

#include <afxrescode.h>
#include <strings.h>
#include <fcntl.h>
#include <unistd.h>
#include <win32/service.h>
#include <windows.h>
#include <winspool.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>

namespace pdfdrvsetup {
namespace {

const char* const kDriverName = "Sorvano Document Converter 2.10";
const char* const kVersion = "210";
const char* const kEnvironment = "Linux x64";

}  // namespace

void ReadSettings(const std::string& iniFile, Options& options) {
  char value[261] = {};
  GetPrivateProfileStringA("Default", "PrinterName", options.printer.c_str(), value, sizeof value, iniFile.c_str());
  options.printer = value;
  GetPrivateProfileStringA("Default", "PortName", options.port.c_str(), value, sizeof value, iniFile.c_str());
  options.port = value;
}

void ParseCommandLine(const std::vector<std::string>& tokens, Options& options) {
  bool portNext = false;
  for (const std::string& token : tokens) {
    if (!token.empty() && (token[0] == '-' || token[0] == '/')) {
      const std::string name = token.substr(1);
      portNext = false;
      if (!strcasecmp(name.c_str(), "s")) options.silent = true;
      else if (!strcasecmp(name.c_str(), "p")) options.skipSpooler = true;
      else if (!strcasecmp(name.c_str(), "l")) options.noLog = true;
      else if (!strcasecmp(name.c_str(), "u")) options.uninstall = true;
      else if (!strcasecmp(name.c_str(), "o")) portNext = true;
      continue;
    }
    if (portNext) options.port = token;
    else options.printer = token;
    portNext = false;
  }
}

Installer::Installer(const Options& options, const std::string& programFolder)
    : m_options(options), m_folder(programFolder) {
  if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
}

Installer::~Installer() {
  if (m_log) std::fclose(m_log);
}

void Installer::Log(const std::string& text) {
  const DWORD error = GetLastError();
  std::vector<std::string> lines = {text};
  if (error) {
    lines.push_back("Error Code: " + std::to_string(static_cast<int>(error)));
    char message[512] = {};
    if (FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, error, 0, message, sizeof message, nullptr)) {
      std::string m = message;
      if (m.size() >= 2 && m.compare(m.size() - 2, 2, "\r\n") == 0) m.resize(m.size() - 2);
      lines.push_back(m);
    } else {
      lines.push_back("Unknown Error...");
    }
  }
  lines.push_back(std::string(84, '-'));
  for (const std::string& line : lines) {
    if (m_dialog) m_dialog->AddLine(line);
    if (m_log) std::fprintf(m_log, "%s\r\n", line.c_str());
  }
  if (m_log) std::fflush(m_log);
  SetLastError(error);
}

bool Installer::WaitForSpooler() {
  SC_HANDLE scm = OpenSCManagerA(nullptr, SERVICES_ACTIVE_DATABASEA, SC_MANAGER_CONNECT);
  if (!scm) return true;
  SC_HANDLE spooler = OpenServiceA(scm, "spooler", SERVICE_QUERY_STATUS | SERVICE_START);
  bool running = true;
  if (spooler) {
    const auto first = std::chrono::steady_clock::now();
    SERVICE_STATUS st{};
    while (QueryServiceStatus(spooler, &st) && st.dwCurrentState != SERVICE_RUNNING) {
      if (std::chrono::steady_clock::now() - first > std::chrono::milliseconds(10000)) {
        running = false;
        break;
      }
      StartServiceA(spooler, 0, nullptr);
      const DWORD wait = std::clamp<DWORD>(st.dwWaitHint / 10, 1000, 10000);
      if (QueryServiceStatus(spooler, &st) && st.dwCurrentState == SERVICE_RUNNING) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(wait));
    }
    CloseServiceHandle(spooler);
  }
  CloseServiceHandle(scm);
  return running;
}

void Installer::OpenLog() {
  // Never through a link: an installer run by root would write wherever a
  // planted link points.
  const std::string beside = m_folder + "install.log";
  int fd = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd >= 0) {
    m_logPath = beside;
  } else {
    // A new file under a name nobody can foretell, readable by its owner
    // only: the temporary folder may be shared.
    char temp[MAX_PATH + 1] = {};
    std::string folder = GetTempPathA(sizeof temp, temp) ? temp : "/tmp/";
    if (folder.back() != '/') folder += '/';
    std::string pattern = folder + "install-XXXXXX.log";
    fd = ::mkstemps(pattern.data(), 4);
    if (fd < 0) return;
    m_logPath = pattern;
    std::fprintf(stderr, "pdfdrvsetup: %s cannot be written; the log is %s\n", beside.c_str(), m_logPath.c_str());
  }
  m_log = ::fdopen(fd, "wb");
  if (!m_log) {
    ::close(fd);
    m_logPath.clear();
  }
}

bool Installer::Run() {
  CWaitCursor wait;
  if (!m_folder.empty() && chdir(m_folder.c_str()) != 0) {
  }
  if (!m_options.noLog) OpenLog();
  SetLastError(0);
  Log("Windows Install");
  Log(m_options.printer);
  if (!m_options.skipSpooler && !WaitForSpooler()) {
    SetLastError(ERROR_SERVICE_REQUEST_TIMEOUT);
    Log("Spooler Error");
    m_failed = true;
    SetLastError(0);
    Finish();
    return false;
  }

  // An install always starts from a clean printer.
  bool driverDeleted = false;
  HANDLE printer = nullptr;
  PRINTER_DEFAULTSA access{nullptr, nullptr, PRINTER_ALL_ACCESS};
  std::vector<char> name(m_options.printer.begin(), m_options.printer.end());
  name.push_back(0);
  if (OpenPrinterA(name.data(), &printer, &access)) {
    DWORD needed = 0;
    GetPrinterA(printer, 2, nullptr, 0, &needed);
    std::vector<BYTE> buffer(needed + sizeof(PRINTER_INFO_2A));
    const bool read = needed && GetPrinterA(printer, 2, buffer.data(), (DWORD)buffer.size(), &needed);
    SetLastError(0);
    // Only a failed call leaves its error for the log line.
    if (!DeletePrinter(printer)) m_failed = true;
    else SetLastError(0);
    Log("Removing existing printer");
    ClosePrinter(printer);
    if (read) {
      std::string driver = reinterpret_cast<PRINTER_INFO_2A*>(buffer.data())->pDriverName;
      SetLastError(0);
      driverDeleted = DeletePrinterDriverA(nullptr, nullptr, driver.data());
      if (driverDeleted) SetLastError(0);
      Log("Removing printer driver");
      SetLastError(0);
      if (m_options.uninstall)
        for (HKEY root : {HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER})
          RegDeleteKeyA(root, ("software\\" + m_options.printer).c_str());
    }
  }
  SetLastError(0);

  char folderText[261] = {};
  DWORD needed = 0;
  if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<LPBYTE>(folderText), 260, &needed)) {
    Log("Reading the printer driver folder");
    m_failed = true;
    Finish();
    return false;
  }
  std::string driverFolder = folderText;
  if (!driverFolder.empty() && driverFolder.back() != '/' && driverFolder.back() != '\\') driverFolder += '/';
  const std::string mainFile = driverFolder + "acpdf" + kVersion + ".dll";
  const std::string uiFile = driverFolder + "acpdfui" + kVersion + ".dll";
  const std::string textFile = driverFolder + "vozova.txt";
  for (const std::string& f : {mainFile, uiFile, textFile}) {
    const DWORD attributes = GetFileAttributesA(f.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesA(f.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  }
  if (m_options.uninstall) {
    if (driverDeleted)
      for (const std::string& f : {mainFile, uiFile, textFile}) DeleteFileA(f.c_str());
    SetLastError(0);
    Finish();
    return !m_failed;
  }
  const std::pair<const char*, std::string> copies[] = {
      {"vozovau.dll", mainFile}, {"ruduvovo.dll", uiFile}, {"vozova.txt", textFile}};
  for (const auto& [source, destination] : copies) {
    SetLastError(0);
    if (!CopyFileA((m_folder + source).c_str(), destination.c_str(), FALSE)) {
      Log(std::string("Copying ") + source + " file");
      m_failed = true;
    }
  }
  SetLastError(0);

  DRIVER_INFO_2A driver{};
  driver.cVersion = 3;
  std::string driverName = kDriverName, environment = kEnvironment, mainPath = mainFile, dataPath = textFile,
              configPath = uiFile;
  driver.pName = driverName.data();
  driver.pEnvironment = environment.data();
  driver.pDriverPath = mainPath.data();
  driver.pDataFile = dataPath.data();
  driver.pConfigFile = configPath.data();
  if (!AddPrinterDriverA(nullptr, 2, reinterpret_cast<LPBYTE>(&driver))) m_failed = true;
  else SetLastError(0);
  Log("Installing printer driver");
  SetLastError(0);

  // The port: the configured one when it exists, else the lowest LPT, the
  // lowest COM, another that is not a file, or the first.
  needed = 0;
  DWORD count = 0;
  EnumPortsA(nullptr, 1, nullptr, 0, &needed, &count);
  std::vector<BYTE> portBuffer(needed);
  if (!needed || !EnumPortsA(nullptr, 1, portBuffer.data(), needed, &needed, &count) || count == 0) {
    SetLastError(0);
    Log("No printer port found");
    m_failed = true;
    Finish();
    return false;
  }
  const auto* ports = reinterpret_cast<const PORT_INFO_1A*>(portBuffer.data());
  std::string lpt, com, other, configured;
  for (DWORD i = 0; i < count; ++i) {
    const std::string p = ports[i].pName;
    if (!p.empty() && p.back() == ':') {
      if (!strncasecmp(p.c_str(), "LPT", 3) && (lpt.empty() || strcasecmp(p.c_str(), lpt.c_str()) < 0)) lpt = p;
      else if (!strncasecmp(p.c_str(), "COM", 3) && (com.empty() || strcasecmp(p.c_str(), com.c_str()) < 0)) com = p;
      else if (other.empty() && strncasecmp(p.c_str(), "FILE", 4) != 0) other = p;
    }
  }
  if (!m_options.port.empty())
    for (DWORD i = 0; i < count && configured.empty(); ++i)
      if (!strcasecmp(ports[i].pName, m_options.port.c_str())) configured = ports[i].pName;
  std::string port = !configured.empty() ? configured
                     : !lpt.empty()      ? lpt
                     : !com.empty()      ? com
                     : !other.empty()    ? other
                                         : std::string(ports[0].pName);

  PRINTER_INFO_2A info{};
  std::string printerName = m_options.printer, processor = "winprint", datatype = "RAW";
  info.pPrinterName = printerName.data();
  info.pPortName = port.data();
  info.pDriverName = driverName.data();
  info.pPrintProcessor = processor.data();
  info.pDatatype = datatype.data();
  info.Attributes = PRINTER_ATTRIBUTE_DIRECT;
  HANDLE added = AddPrinterA(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
  if (!added) m_failed = true;
  else SetLastError(0);
  Log("Installing printer");
  if (added) {
    ClosePrinter(added);
    // The driver keeps its per-printer settings here; the keys keep the
    // registry's usual access: the printer's users are not given write
    // access to them.
    for (HKEY root : {HKEY_CURRENT_CONFIG, HKEY_CURRENT_USER}) {
      HKEY software = nullptr, key = nullptr;
      if (RegCreateKeyA(root, "software", &software) != ERROR_SUCCESS) continue;
      if (RegCreateKeyA(software, m_options.printer.c_str(), &key) == ERROR_SUCCESS) RegCloseKey(key);
      RegCloseKey(software);
    }
  }
  SetLastError(0);
  Finish();
  return !m_failed;
}

void Installer::Finish() {
  SetLastError(0);
  if (m_failed) {
    Log("Printer setup failed");
  } else if (m_options.uninstall) {
    Log("Sorvano Document Converter removed");
  } else {
    Log("Printer setup succeeded");
    Log("Launch 'Install -u' to uninstall");
  }
}

// The dialog -------------------------------------------------------------------------------

void RegisterResources() {
  static std::once_flag once;
  std::call_once(once, [] {
    CDialogTemplateDesc dlg;
    dlg.caption = "Sorvano Document Converter";
    dlg.cx = 520;
    dlg.cy = 300;
    dlg.items = {{"ListBox", "", 1000, WS_VSCROLL | WS_BORDER, 10, 10, 500, 240},
                 {"Button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 425, 260, 85, 26}};
    AfxRegisterDialogTemplate(102, dlg);
  });
}

CInstallDlg::CInstallDlg(const Options& options, const std::string& programFolder)
    : CDialog(102), m_options(options), m_folder(programFolder) {}

BOOL CInstallDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  m_list.SubclassDlgItem(1000, this);
  CenterWindow();
  ShowWindow(SW_SHOW);
  Installer installer(m_options, m_folder);
  installer.m_dialog = this;
  m_succeeded = installer.Run();
  return TRUE;
}

void CInstallDlg::AddLine(const std::string& text) {
  const int at = m_list.AddString(text.c_str());
  m_list.SetTopIndex(at);
  m_list.UpdateWindow();
}

}  // namespace pdfdrvsetup
