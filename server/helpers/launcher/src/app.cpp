// The launcher's application object: start-up, the server thread that runs
// and restarts the Java process, the console commands and the stop sequence.
#include <JQuorServerX.h>
#include <baseio.h>
#include <win32/filemap.h>
#include <win32/process.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>

namespace {
CJQuorServerXApp* g_app = nullptr;
}  // namespace

CJQuorServerXApp* GetLauncherApp() { return g_app; }

CJQuorServerXApp::CJQuorServerXApp(std::string programPath) : m_programPath(std::move(programPath)) {
  g_app = this;
  const size_t slash = m_programPath.find_last_of("/\\");
  m_folder = slash == std::string::npos ? std::string(".") : m_programPath.substr(0, slash);
  // Drop one trailing separator of a folder text of two characters or more.
  if (m_folder.size() >= 2 && (m_folder.back() == '/' || m_folder.back() == '\\')) m_folder.pop_back();
  if (m_folder.empty()) m_folder = "/";
  m_profile = m_folder + "/QuorServer.ini";
  m_mainThreadId = GetCurrentThreadId();
  if (const char* d = std::getenv("JQUORSERVERX_WAIT_DIVISOR")) {
    const long v = std::strtol(d, nullptr, 10);
    if (v > 1 && v <= 10000) m_waitDivisor = static_cast<DWORD>(v);
  }
  // The single-instance word, shared by the processes of this program file.
  const std::string section =
      "jQuorServerX.Shared." + std::to_string(std::hash<std::string>()(m_programPath) & 0xFFFFFFFFu);
  m_instanceSection = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4, section.c_str());
  if (m_instanceSection)
    m_instanceWord = static_cast<volatile DWORD*>(MapViewOfFile(m_instanceSection, FILE_MAP_ALL_ACCESS, 0, 0, 4));
  if (!m_instanceWord) {
    static DWORD privateWord = 0;
    m_instanceWord = &privateWord;
  }
}

CJQuorServerXApp::~CJQuorServerXApp() {
  StopAll();
  if (m_serverThread.joinable()) m_serverThread.join();
  if (m_workerThread.joinable()) m_workerThread.join();
  if (m_instanceSection) {
    UnmapViewOfFile(const_cast<DWORD*>(m_instanceWord));
    CloseHandle(m_instanceSection);
  }
  if (g_app == this) g_app = nullptr;
}

DWORD CJQuorServerXApp::Scaled(DWORD ms) const { return ms == INFINITE ? ms : ms / m_waitDivisor; }

void CJQuorServerXApp::Wait(DWORD ms) const { Sleep(Scaled(ms)); }

BOOL CJQuorServerXApp::InitInstance(int argc, char** argv) {
  const JQSXCommandLine cl = ParseLauncherCommandLine(argc, argv);
  if (cl.install) {
    RemoveService();
    Wait(5000);
    InstallService();
    return FALSE;
  }
  if (cl.remove) {
    RemoveService();
    return FALSE;
  }
  if (!cl.standalone) {
    std::string name = jqsx::kServiceName;
    SERVICE_TABLE_ENTRYA table[] = {{name.data(), ServiceMain}, {nullptr, nullptr}};
    StartServiceCtrlDispatcherA(table);
  }
  if (m_serviceMode) return TRUE;
  if (*m_instanceWord != 0) return FALSE;
  *m_instanceWord = 1;
  StartServer(!cl.noConsole);
  return TRUE;
}

int CJQuorServerXApp::Run() {
  MSG msg;
  // In service mode the quit message may have been posted before this
  // thread ever had a queue.
  while (!(m_serviceMode && m_stopped) && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  return 0;
}

void CJQuorServerXApp::StartServer(bool openAtStart) {
  auto* wnd = new CJQSXWnd(this);
  wnd->Create();
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_pMainWnd = wnd;
  }
  const DWORD value = NyxWindowValue(wnd->m_hWnd);
  *m_instanceWord = value > 1 ? value : 2;
  if (m_serviceMode && !FindWindowA("Shell_TrayWnd", nullptr)) {
    KillTimer(wnd->m_hWnd, jqsx::kRetryTimer);
    SetTimer(wnd->m_hWnd, jqsx::kRetryTimer, jqsx::kRetryPeriod, nullptr);
  }
  wnd->AddTrayIcon();
  if (openAtStart) OnOpen();
  Wait(1000);
  m_serverThread = std::thread([this] { RunServer(); });
}

void CJQuorServerXApp::RunServer() {
  // The program's folder goes first on the search path.
  const char* old = std::getenv("PATH");
  const std::string path = old && *old ? m_folder + ":" + old : m_folder;
  SetEnvironmentVariableA("PATH", path.c_str());

  const JQSXSettings settings = ReadLauncherSettings(m_folder + "/jquorserver.properties");
  const std::string commandLine = BuildServerCommandLine(settings);
  if (!settings.classpath.empty()) SetEnvironmentVariableA("CLASSPATH", settings.classpath.c_str());

  HANDLE log = nullptr;
  if (settings.log) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    log = CreateFileA(LogPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &sa, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                      nullptr);
    if (log == INVALID_HANDLE_VALUE) log = nullptr;
    if (log) SetFilePointer(log, 0, nullptr, FILE_END);
  }

  int failedStarts = 0, restarts = 0;
  while (!m_stopped) {
    ChangeDirectory(m_folder.c_str());
    STARTUPINFOA si{};
    si.cb = sizeof si;
    if (settings.jre.find("javaw") != std::string::npos) {
      si.dwFlags |= STARTF_USESHOWWINDOW;
      si.wShowWindow = SW_HIDE;
    }
    if (log) {
      si.dwFlags |= STARTF_USESTDHANDLES;
      si.hStdOutput = si.hStdError = log;
    }
    std::string line = commandLine;
    PROCESS_INFORMATION pi{};
    bool started = false;
    {
      std::lock_guard<std::recursive_mutex> lock(m_lock);
      // Not while the stop sequence runs: nothing would end this process.
      if (m_stopped) break;
      started = !settings.jre.empty() && CreateProcessA(settings.jre.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                                                        nullptr, nullptr, &si, &pi);
      if (started) m_hServer = pi.hProcess;
    }
    if (started && WaitForSingleObject(pi.hProcess, Scaled(5000)) != WAIT_TIMEOUT) started = false;
    if (!started) {
      if (pi.hProcess) {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        m_hServer = nullptr;
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
      }
      if (++failedStarts >= 3) {
        StopAll();
        break;
      }
      Wait(5000);
      continue;
    }
    failedStarts = 0;
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    {
      std::lock_guard<std::recursive_mutex> lock(m_lock);
      m_hServer = nullptr;
      CloseHandle(pi.hProcess);
      CloseHandle(pi.hThread);
    }
    // A process's exit status keeps only 8 bits here: 2001 and 2002 arrive as
    // 209 and 210 (a process this launcher terminated keeps the full code).
    const DWORD low = code & 0xFF;
    if (low == (jqsx::kExitStop & 0xFF) || (low == (jqsx::kExitRestart & 0xFF) && ++restarts > 3)) {
      StopAll();
      break;
    }
  }
  if (log) CloseHandle(log);
}

std::string CJQuorServerXApp::LogPath() const {
  // A service manager that gives the service a log folder of its own
  // ($LOGS_DIRECTORY) keeps the program's folder read-only; the log goes
  // there.
  const char* logs = std::getenv("LOGS_DIRECTORY");
  if (logs && *logs) {
    std::string folder = logs;
    folder = folder.substr(0, folder.find(':'));  // the first of several
    return folder + "/jQuorServerX.log";
  }
  return m_folder + "/jQuorServerX.log";
}

HANDLE CJQuorServerXApp::RunConsole(const char* argument) {
  const JQSXSettings settings = ReadLauncherSettings(m_folder + "/jquorserver.properties");
  std::string line = BuildConsoleCommandLine(settings, argument);
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (settings.jre.empty() || !CreateProcessA(settings.jre.c_str(), line.data(), nullptr, nullptr, TRUE,
                                              CREATE_NEW_CONSOLE, nullptr, nullptr, &si, &pi))
    return nullptr;
  CloseHandle(pi.hThread);
  return pi.hProcess;
}

void CJQuorServerXApp::OnOpen() {
  std::lock_guard<std::recursive_mutex> lock(m_lock);
  if (m_hConsole && WaitForSingleObject(m_hConsole, Scaled(5000)) == WAIT_TIMEOUT) return;
  if (m_hConsole) CloseHandle(m_hConsole);
  m_hConsole = RunConsole("");
}

void CJQuorServerXApp::OnExit() {
  if (HANDLE shutdown = RunConsole("-shutdown")) CloseHandle(shutdown);
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_hServer) WaitForSingleObject(m_hServer, Scaled(60000));
  }
  StopAll();
}

void CJQuorServerXApp::EndModalLoop() {
  if (const DWORD thread = m_modalThreadId.exchange(0)) PostThreadMessageA(thread, WM_QUIT, static_cast<WPARAM>(-1), 0);
}

void CJQuorServerXApp::StopAll() {
  CJQSXWnd* wnd = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_stopped = true;
    if (m_hServer) {
      TerminateProcess(m_hServer, jqsx::kExitStop);
      m_hServer = nullptr;  // the server thread owns and closes it
    }
    if (m_hConsole) {
      TerminateProcess(m_hConsole, jqsx::kExitStop);
      CloseHandle(m_hConsole);
      m_hConsole = nullptr;
    }
    wnd = std::exchange(m_pMainWnd, nullptr);
  }
  if (!wnd) return;
  wnd->m_tray.Remove();
  EndModalLoop();
  SendMessageA(wnd->m_hWnd, WM_DESTROY, 0, 0);
  Wait(5000);
  PostThreadMessageA(m_mainThreadId, WM_QUIT, 0, 0);
  // The window object stays for the life of the process: its window may
  // still receive messages.
}

void CJQuorServerXApp::ServiceWorker(HANDLE doneEvent) {
  m_serviceMode = 1;
  m_modalThreadId = GetCurrentThreadId();
  StartServer(false);
  MSG msg;
  while (m_modalThreadId && GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  Wait(5000);
  SetEvent(doneEvent);
}
