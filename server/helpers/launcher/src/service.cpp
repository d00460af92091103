// The launcher as a service: installing and removing it, its main routine,
// control handler and status reports.
#include <JQuorServerX.h>
#include <win32/process.h>

#include <cstdio>

namespace {

SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
SERVICE_STATUS g_status{};
DWORD g_checkPoint = 1;
HANDLE g_stopEvent = nullptr;

void say(const char* text) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}

}  // namespace

BOOL ReportServiceStatus(DWORD state, DWORD exitCode, DWORD waitHint) {
  g_status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  g_status.dwServiceSpecificExitCode = 0;
  g_status.dwCurrentState = state;
  g_status.dwWin32ExitCode = exitCode;
  g_status.dwWaitHint = waitHint;
  g_status.dwControlsAccepted = state == SERVICE_START_PENDING ? 0 : SERVICE_ACCEPT_STOP;
  g_status.dwCheckPoint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : g_checkPoint++;
  return SetServiceStatus(g_statusHandle, &g_status);
}

void InstallService() {
  CJQuorServerXApp* app = GetLauncherApp();
  if (!app || app->m_programPath.empty()) {
    say("Unable to install IconService\n");
    return;
  }
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) {
    say("OpenSCManager failed");
    return;
  }
  // Quoted, so that a folder with blanks cannot be read as another program.
  const std::string command = Win32QuoteCommandLineWord(app->m_programPath);
  SC_HANDLE service = CreateServiceA(manager, jqsx::kServiceName, jqsx::kServiceName, SERVICE_ALL_ACCESS,
                                     SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS, SERVICE_DEMAND_START,
                                     SERVICE_ERROR_NORMAL, command.c_str(), nullptr, nullptr, "\0\0", nullptr, nullptr);
  if (!service) {
    say("CreateService failed");
  } else {
    say("IconService installed.\n");
    CloseServiceHandle(service);
  }
  CloseServiceHandle(manager);
}

void RemoveService() {
  CJQuorServerXApp* app = GetLauncherApp();
  SC_HANDLE manager = OpenSCManagerA(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
  if (!manager) {
    say("OpenSCManager failed.\n");
    return;
  }
  SC_HANDLE service = OpenServiceA(manager, jqsx::kServiceName, SERVICE_ALL_ACCESS);
  if (!service) {
    say("OpenService failed.\n");
    CloseServiceHandle(manager);
    return;
  }
  SERVICE_STATUS status{};
  if (ControlService(service, SERVICE_CONTROL_STOP, &status)) {
    say("Stopping IconService.");
    if (app) app->Wait(5000);
    while (QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_STOP_PENDING) {
      say(".");
      if (app) app->Wait(1000);
    }
    say(status.dwCurrentState == SERVICE_STOPPED ? "\nIconService stopped.\n" : "\nFailed to stop IconService.\n");
  }
  say(DeleteService(service) ? "IconService removed.\n" : "DeleteService failed.\n");
  CloseServiceHandle(service);
  CloseServiceHandle(manager);
}

void WINAPI ServiceCtrlHandler(DWORD control) {
  CJQuorServerXApp* app = GetLauncherApp();
  if (control != SERVICE_CONTROL_STOP || !app) {
    ReportServiceStatus(g_status.dwCurrentState, NO_ERROR, 0);
    return;
  }
  ReportServiceStatus(SERVICE_STOP_PENDING, NO_ERROR, 0);
  HWND main = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(app->m_lock);
    if (app->m_pMainWnd) main = app->m_pMainWnd->m_hWnd;
  }
  if (main) PostMessageA(main, WM_COMMAND, jqsx::kCmdExit, 0);
  app->Wait(5000);
  if (g_stopEvent) SetEvent(g_stopEvent);
}

void WINAPI ServiceMain(DWORD, LPSTR*) {
  CJQuorServerXApp* app = GetLauncherApp();
  g_statusHandle = RegisterServiceCtrlHandlerA(jqsx::kServiceName, ServiceCtrlHandler);
  g_status = SERVICE_STATUS{};
  if (!ReportServiceStatus(SERVICE_START_PENDING, NO_ERROR, 3000)) {
    ReportServiceStatus(SERVICE_STOPPED, NO_ERROR, 0);
    return;
  }
  if (!app || *app->m_instanceWord != 0) {
    MessageBoxA(nullptr, "Please shut down the Sorvano Server before starting the service", jqsx::kServiceName, MB_OK);
    if (app) app->Wait(5000);
  } else {
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    g_stopEvent = event;
    ReportServiceStatus(SERVICE_RUNNING, NO_ERROR, 0);
    app->m_workerThread = std::thread([app, event] { app->ServiceWorker(event); });
    WaitForSingleObject(event, INFINITE);
    g_stopEvent = nullptr;
    // The worker may still set it: the handle stays open until the worker ends.
    app->m_workerThread.join();
    CloseHandle(event);
  }
  ReportServiceStatus(SERVICE_STOP_PENDING, NO_ERROR, 0);
  ReportServiceStatus(SERVICE_STOPPED, NO_ERROR, 0);
}

int JQuorServerXMain(int argc, char** argv) {
  char path[4096] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  CJQuorServerXApp app(path);
  if (!app.InitInstance(argc, argv)) return 0;
  return app.Run();
}
