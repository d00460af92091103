// The launcher of the Java rendering server: the application object that
// starts and supervises the Java process, its hidden main window with the
// tray icon, and the service entry points.
#pragma once

#include <windows.h>
#include <win32/shellapi.h>
#include <win32/service.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace jqsx {
inline constexpr const char* kServiceName = "Sorvano Server";
inline constexpr const char* kTrayTip = "Sorvano Server";
inline constexpr const char* kServiceTrayTip = "Sorvano Server Service";
inline constexpr const char* kWindowTitle = "jQuorServerX";
inline constexpr UINT kTrayId = 129;  // also the menu's id
inline constexpr UINT kIconId = 128;
inline constexpr UINT kTrayMessage = WM_USER + 100;
inline constexpr UINT kCmdOpen = 32774;
inline constexpr UINT kCmdExit = 32773;
inline constexpr UINT_PTR kRetryTimer = 2;
inline constexpr UINT kRetryPeriod = 60000;
inline constexpr DWORD kExitRestart = 2001;
inline constexpr DWORD kExitStop = 2002;
}  // namespace jqsx

// The [Options] of "jquorserver.properties".
struct JQSXSettings {
  std::string jre, classpath, cmdline;
  int processPoolSize = 0;
  bool log = false;
};
JQSXSettings ReadLauncherSettings(const std::string& propertiesFile);
// The Java server's command line, and that of the console (Open with an
// empty argument, Exit with "-shutdown").
std::string BuildServerCommandLine(const JQSXSettings& s);
std::string BuildConsoleCommandLine(const JQSXSettings& s, const char* argument);

// What the command line asks for.
struct JQSXCommandLine {
  bool install = false, remove = false, standalone = false, noConsole = false;
};
JQSXCommandLine ParseLauncherCommandLine(int argc, char** argv);

class CJQSXWnd;

class CTrayNotifyIcon {
 public:
  explicit CTrayNotifyIcon(CJQSXWnd* owner);
  virtual ~CTrayNotifyIcon();
  BOOL Add(const char* tip);
  void Remove();
  virtual LRESULT OnTrayNotification(WPARAM id, LPARAM mouseMessage);

  NOTIFYICONDATAA m_data;
  int m_added = 0;
  CJQSXWnd* m_owner;
};

class CJQuorServerXApp;

class CJQSXWnd {
 public:
  explicit CJQSXWnd(CJQuorServerXApp* app);
  virtual ~CJQSXWnd();
  BOOL Create();
  BOOL AddTrayIcon();
  virtual void OnEndSession(BOOL ending);
  LRESULT WindowProc(UINT msg, WPARAM w, LPARAM l);

  CJQuorServerXApp* m_app;
  CTrayNotifyIcon m_tray;
  HWND m_hWnd = nullptr;
};

class CJQuorServerXApp {
 public:
  // programPath: the launcher's own file; its folder holds the settings,
  // the log and the profile.
  explicit CJQuorServerXApp(std::string programPath);
  ~CJQuorServerXApp();

  // Start-up; FALSE when the program is to end at once.
  BOOL InitInstance(int argc, char** argv);
  // The main thread's message loop, until the stop sequence's quit message.
  int Run();

  void StartServer(bool openAtStart);
  void RunServer();
  // "jQuorServerX.log" in the program's folder, or in $LOGS_DIRECTORY when
  // the service manager names one.
  std::string LogPath() const;
  HANDLE RunConsole(const char* argument);
  void OnOpen();
  void OnExit();
  void StopAll();
  // Sleeps ms (divided by $JQUORSERVERX_WAIT_DIVISOR, for tests).
  void Wait(DWORD ms) const;
  DWORD Scaled(DWORD ms) const;

  // The service's worker: runs the launcher in the window's modal loop.
  void ServiceWorker(HANDLE doneEvent);
  // Ends the modal loop of the service's worker thread.
  void EndModalLoop();

  std::string m_profile;
  HANDLE m_hServer = nullptr;
  HANDLE m_hConsole = nullptr;
  int m_serviceMode = 0;

  std::string m_programPath, m_folder;
  CJQSXWnd* m_pMainWnd = nullptr;
  DWORD m_mainThreadId = 0;
  std::atomic<DWORD> m_modalThreadId{0};
  std::atomic<bool> m_stopped{false};
  // Guards the process handles and the window pointer, which the window's
  // thread and the server thread both use.
  std::recursive_mutex m_lock;
  std::thread m_serverThread, m_workerThread;
  DWORD m_waitDivisor = 1;
  volatile DWORD* m_instanceWord = nullptr;
  HANDLE m_instanceSection = nullptr;
};

CJQuorServerXApp* GetLauncherApp();

void InstallService();
void RemoveService();
void WINAPI ServiceMain(DWORD argc, LPSTR* argv);
void WINAPI ServiceCtrlHandler(DWORD control);
BOOL ReportServiceStatus(DWORD state, DWORD exitCode, DWORD waitHint);

// The entry of the program.
int JQuorServerXMain(int argc, char** argv);
