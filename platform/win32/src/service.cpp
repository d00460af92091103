// The service control manager over the services file, each running service a
// process of its own session.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "sysutil.h"
#include "win32/process.h"
#include "win32/service.h"

using namespace nyx::win32;


namespace {

struct Service {
  std::string name, display, command;
  std::vector<std::string> dependencies;
  DWORD start = SERVICE_DEMAND_START;
};

struct Handle {
  bool manager = false;
  std::string name;  // the service's name for a service handle
};

std::string folder(bool create) {
  std::string dir = configDir(create) + "/services";
  if (create) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
  }
  return dir;
}

std::string trim(const std::string& s) {
  const size_t b = s.find_first_not_of(" \t\r"), e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

const char* startName(DWORD start) {
  return start == SERVICE_DISABLED ? "disabled" : start == SERVICE_AUTO_START ? "auto" : "demand";
}

std::vector<Service> load() {
  std::vector<Service> out;
  std::string text;
  if (!readWholeFile(folder(false) + "/services.txt", text)) return out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    line = trim(line);
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      out.push_back(Service{line.substr(1, line.size() - 2)});
      continue;
    }
    const size_t eq = line.find('=');
    if (out.empty() || eq == std::string::npos) continue;
    const std::string key = asciiLower(trim(line.substr(0, eq))), value = trim(line.substr(eq + 1));
    Service& s = out.back();
    if (key == "displayname") s.display = value;
    else if (key == "command") s.command = value;
    else if (key == "start")
      s.start = iequals(value, "disabled") ? SERVICE_DISABLED
                : iequals(value, "auto")   ? SERVICE_AUTO_START
                                           : SERVICE_DEMAND_START;
    else if (key == "dependencies") {
      std::istringstream names(value);
      for (std::string n; std::getline(names, n, ',');)
        if (!trim(n).empty()) s.dependencies.push_back(trim(n));
    }
  }
  return out;
}

bool save(const std::vector<Service>& services) {
  std::string text;
  for (const Service& s : services) {
    text += "[" + s.name + "]\nDisplayName=" + s.display + "\nCommand=" + s.command + "\nDependencies=";
    for (size_t i = 0; i < s.dependencies.size(); ++i) text += (i ? "," : "") + s.dependencies[i];
    text += std::string("\nStart=") + startName(s.start) + "\n\n";
  }
  return replaceFileAtomically(folder(true) + "/services.txt", text);
}

const Service* find(const std::vector<Service>& all, const std::string& name) {
  for (const Service& s : all)
    if (iequals(s.name, name)) return &s;
  return nullptr;
}

// The service of a handle in a list loaded for changing it; end() (last
// error set) when it was deleted meanwhile.
std::vector<Service>::iterator findForChange(std::vector<Service>& all, const std::string& name) {
  auto it = std::find_if(all.begin(), all.end(), [&](const Service& s) { return iequals(s.name, name); });
  if (it == all.end()) SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
  return it;
}

// The names of a list of texts each ended by a zero, the list by another.
std::vector<std::string> names(const char* list) {
  std::vector<std::string> out;
  for (const char* d = list; d && *d; d += std::strlen(d) + 1) out.push_back(d);
  return out;
}

// Whether a service running or not is among those `state` asks for.
bool inState(DWORD state, bool active) {
  return ((state & SERVICE_ACTIVE) && active) || ((state & SERVICE_INACTIVE) && !active);
}

// The start time of a process (clock ticks since boot), 0 when it is gone or
// a zombie.
unsigned long long startTime(pid_t pid) {
  std::string stat;
  if (!readWholeFile("/proc/" + std::to_string(pid) + "/stat", stat)) return 0;
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream rest(stat.substr(close + 2));
  std::string state;
  rest >> state;
  if (state == "Z" || state == "X") return 0;
  std::string field;
  for (int i = 4; i <= 21 && rest >> field; ++i) {
  }
  unsigned long long start = 0;
  rest >> start;
  return start;
}

std::string pidFile(const std::string& name) { return folder(false) + "/" + asciiLower(name) + ".pid"; }

// The service's process id while it runs, else 0.
pid_t runningPid(const std::string& name) {
  std::string text;
  if (!readWholeFile(pidFile(name), text)) return 0;
  std::istringstream in(text);
  long long pid = 0;
  unsigned long long start = 0;
  if (!(in >> pid >> start) || pid <= 0) return 0;
  return startTime(static_cast<pid_t>(pid)) == start && start != 0 ? static_cast<pid_t>(pid) : 0;
}

bool running(const std::string& name) { return runningPid(name) != 0; }

// What a service speaking the protocol last reported: "<pid> <start> <state>
// <controls> <exit> <specific> <checkpoint> <hint>" in "<name>.status", every
// state also appended to "<name>.history".
std::string statusFile(const std::string& name) { return folder(false) + "/" + asciiLower(name) + ".status"; }
std::string historyFile(const std::string& name) { return folder(false) + "/" + asciiLower(name) + ".history"; }

// The status the running process `pid` reported, false when it never did.
bool reportedStatus(const std::string& name, pid_t pid, SERVICE_STATUS& st) {
  std::string text;
  if (!pid || !readWholeFile(statusFile(name), text)) return false;
  std::istringstream in(text);
  long long who = 0;
  unsigned long long start = 0;
  SERVICE_STATUS s{};
  if (!(in >> who >> start >> s.dwCurrentState >> s.dwControlsAccepted >> s.dwWin32ExitCode >>
        s.dwServiceSpecificExitCode >> s.dwCheckPoint >> s.dwWaitHint))
    return false;
  if (who != pid || start != startTime(pid)) return false;
  s.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  st = s;
  return true;
}

// The control endpoint of a service: an abstract socket named after the
// services folder and the service, answered only for this user.
sockaddr_un controlAddress(const std::string& name, socklen_t& len) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::error_code ec;
  std::string dir = std::filesystem::weakly_canonical(folder(false), ec).string();
  if (dir.empty()) dir = folder(false);
  const std::string id = "nyx-svc/" + std::to_string(std::hash<std::string>()(dir)) + "/" + asciiLower(name);
  const size_t n = std::min(id.size(), sizeof addr.sun_path - 2);
  std::memcpy(addr.sun_path + 1, id.data(), n);
  len = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
  return addr;
}

// Sends a control to a service's dispatcher; false when none listens. `error`
// is the dispatcher's answer (0 when the handler took the control).
bool sendControl(const std::string& name, DWORD control, SERVICE_STATUS& st, DWORD& error) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  socklen_t len = 0;
  const sockaddr_un addr = controlAddress(name, len);
  timeval limit{60, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&addr), len) == 0 &&
            write(fd, &control, sizeof control) == sizeof control;
  struct {
    DWORD error;
    SERVICE_STATUS status;
  } answer{};
  ok = ok && recv(fd, &answer, sizeof answer, MSG_WAITALL) == sizeof answer;
  close(fd);
  if (!ok) return false;
  error = answer.error;
  st = answer.status;
  return true;
}

// Starts the command as a process of its own session that this process does
// not wait for; its id, or 0 (last error set).
pid_t launch(const std::string& name, const std::string& command) {
  std::vector<std::string> words = Win32SplitCommandLine(command.c_str());
  if (words.empty() || words[0].find('/') == std::string::npos) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  int pipeFd[2];
  if (pipe2(pipeFd, O_CLOEXEC) != 0) return 0;
  // The service's name tells its dispatcher that the manager started it.
  std::vector<std::string> env = NyxChildEnvironment();
  std::erase_if(env, [](const std::string& e) { return e.rfind("NYX_SERVICE_NAME=", 0) == 0; });
  env.push_back("NYX_SERVICE_NAME=" + name);
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const pid_t middle = fork();
  if (middle == 0) {
    // The middle process makes the service a child of nobody here and ends.
    setsid();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    pid_t pid = 0;
    const int err = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    const long long result = err ? -static_cast<long long>(err) : pid;
    (void)!write(pipeFd[1], &result, sizeof result);
    _exit(0);
  }
  close(pipeFd[1]);
  long long result = 0;
  const bool got = middle > 0 && read(pipeFd[0], &result, sizeof result) == sizeof result;
  close(pipeFd[0]);
  if (middle > 0)
    while (waitpid(middle, nullptr, 0) < 0 && errno == EINTR) {
    }
  if (!got || result <= 0) {
    SetLastError(got && -result == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED);
    return 0;
  }
  return static_cast<pid_t>(result);
}

bool startOne(const std::vector<Service>& all, const Service& s, int depth) {
  if (depth > 32) {
    SetLastError(ERROR_SERVICE_DEPENDENCY_FAIL);
    return false;
  }
  if (s.start == SERVICE_DISABLED) {
    SetLastError(ERROR_SERVICE_DISABLED);
    return false;
  }
  if (running(s.name)) {
    SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
    return false;
  }
  for (const std::string& d : s.dependencies) {
    const Service* need = find(all, d);
    if (!need || (!running(need->name) && !startOne(all, *need, depth + 1))) {
      SetLastError(ERROR_SERVICE_DEPENDENCY_FAIL);
      return false;
    }
  }
  folder(true);
  unlink(historyFile(s.name).c_str());
  unlink(statusFile(s.name).c_str());
  const pid_t pid = launch(s.name, s.command);
  if (!pid) return false;
  // Wait until the process shows in /proc with its start time.
  unsigned long long start = 0;
  for (int i = 0; i < 200 && !(start = startTime(pid)); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  folder(true);
  return replaceFileAtomically(pidFile(s.name), std::to_string(pid) + " " + std::to_string(start) + "\n");
}

// The active services needing `name`, deepest first, each once.
void dependents(const std::vector<Service>& all, const std::string& name, DWORD state,
                std::vector<const Service*>& out, int depth) {
  if (depth > 32) return;
  for (const Service& s : all) {
    if (std::none_of(s.dependencies.begin(), s.dependencies.end(),
                     [&](const std::string& d) { return iequals(d, name); }))
      continue;
    dependents(all, s.name, state, out, depth + 1);
    if (inState(state, running(s.name)) && std::find(out.begin(), out.end(), &s) == out.end()) out.push_back(&s);
  }
}

SERVICE_STATUS statusOf(const std::string& name) {
  SERVICE_STATUS st{};
  if (reportedStatus(name, runningPid(name), st)) return st;
  st.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  st.dwCurrentState = running(name) ? SERVICE_RUNNING : SERVICE_STOPPED;
  st.dwControlsAccepted = st.dwCurrentState == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP : 0;
  return st;
}

Handle* service(SC_HANDLE h) {
  auto* handle = reinterpret_cast<Handle*>(h);
  if (!handle || handle->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return handle;
}

// Fills an array of entries followed by their texts; false with
// ERROR_MORE_DATA when the buffer is too small.
BOOL fillEntries(const std::vector<const Service*>& list, LPENUM_SERVICE_STATUSA out, DWORD size, LPDWORD needed,
                 LPDWORD count) {
  size_t total = list.size() * sizeof(ENUM_SERVICE_STATUSA);
  for (const Service* s : list) total += s->name.size() + s->display.size() + 2;
  if (needed) *needed = static_cast<DWORD>(total);
  if (count) *count = 0;
  if (!out || size < total) {
    SetLastError(ERROR_MORE_DATA);
    return FALSE;
  }
  char* text = reinterpret_cast<char*>(out) + list.size() * sizeof(ENUM_SERVICE_STATUSA);
  for (size_t i = 0; i < list.size(); ++i) {
    out[i].lpServiceName = text;
    text = std::strcpy(text, list[i]->name.c_str()) + list[i]->name.size() + 1;
    out[i].lpDisplayName = text;
    text = std::strcpy(text, list[i]->display.c_str()) + list[i]->display.size() + 1;
    out[i].ServiceStatus = statusOf(list[i]->name);
  }
  if (needed) *needed = 0;
  if (count) *count = static_cast<DWORD>(list.size());
  return TRUE;
}

}  // namespace

extern "C" SC_HANDLE WINAPI OpenSCManagerA(LPCSTR machine, LPCSTR, DWORD) {
  if (machine && *machine && std::strcmp(machine, ".") != 0) {
    SetLastError(1722);  // RPC_S_SERVER_UNAVAILABLE
    return nullptr;
  }
  return reinterpret_cast<SC_HANDLE>(new Handle{true, ""});
}

extern "C" SC_HANDLE WINAPI OpenServiceA(SC_HANDLE manager, LPCSTR name, DWORD) {
  auto* m = reinterpret_cast<Handle*>(manager);
  if (!m || !m->manager || !name) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const std::vector<Service> all = load();
  const Service* s = find(all, name);
  if (!s) {
    SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
    return nullptr;
  }
  return reinterpret_cast<SC_HANDLE>(new Handle{false, s->name});
}

extern "C" SC_HANDLE WINAPI CreateServiceA(SC_HANDLE manager, LPCSTR name, LPCSTR display, DWORD, DWORD,
                                           DWORD startType, DWORD, LPCSTR binaryPath, LPCSTR, LPDWORD,
                                           LPCSTR dependencies, LPCSTR, LPCSTR) {
  auto* m = reinterpret_cast<Handle*>(manager);
  if (!m || !m->manager || !name || !*name || !binaryPath || std::strpbrk(name, "[]/\\\n")) {
    SetLastError(!m || !m->manager ? ERROR_INVALID_HANDLE : ERROR_INVALID_NAME);
    return nullptr;
  }
  FolderLock lock(folder(true));
  std::vector<Service> all = load();
  if (find(all, name)) {
    SetLastError(ERROR_SERVICE_EXISTS);
    return nullptr;
  }
  Service s{name, display ? display : name, binaryPath, names(dependencies), startType};
  all.push_back(s);
  if (!save(all)) return nullptr;
  return reinterpret_cast<SC_HANDLE>(new Handle{false, s.name});
}

extern "C" BOOL WINAPI ChangeServiceConfigA(SC_HANDLE h, DWORD, DWORD startType, DWORD, LPCSTR binaryPath, LPCSTR,
                                            LPDWORD, LPCSTR dependencies, LPCSTR, LPCSTR, LPCSTR display) {
  Handle* handle = service(h);
  if (!handle) return FALSE;
  FolderLock lock(folder(true));
  std::vector<Service> all = load();
  auto it = findForChange(all, handle->name);
  if (it == all.end()) return FALSE;
  if (startType != 0xFFFFFFFF) it->start = startType;
  if (binaryPath) it->command = binaryPath;
  if (display) it->display = display;
  if (dependencies) it->dependencies = names(dependencies);
  return save(all);
}

extern "C" BOOL WINAPI DeleteService(SC_HANDLE h) {
  Handle* handle = service(h);
  if (!handle) return FALSE;
  FolderLock lock(folder(true));
  std::vector<Service> all = load();
  auto it = findForChange(all, handle->name);
  if (it == all.end()) return FALSE;
  all.erase(it);
  return save(all);
}

extern "C" BOOL WINAPI CloseServiceHandle(SC_HANDLE h) {
  if (!h) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  delete reinterpret_cast<Handle*>(h);
  return TRUE;
}

extern "C" BOOL WINAPI QueryServiceStatus(SC_HANDLE h, LPSERVICE_STATUS status) {
  Handle* handle = service(h);
  if (!handle || !status) return FALSE;
  *status = statusOf(handle->name);
  return TRUE;
}

extern "C" BOOL WINAPI ControlService(SC_HANDLE h, DWORD control, LPSERVICE_STATUS status) {
  Handle* handle = service(h);
  if (!handle || !status) return FALSE;
  if (control == SERVICE_CONTROL_INTERROGATE) {
    *status = statusOf(handle->name);
    return TRUE;
  }
  if (control != SERVICE_CONTROL_STOP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const pid_t pid = runningPid(handle->name);
  SERVICE_STATUS reported{};
  if (!pid || (reportedStatus(handle->name, pid, reported) && reported.dwCurrentState == SERVICE_STOPPED)) {
    *status = statusOf(handle->name);
    SetLastError(ERROR_SERVICE_NOT_ACTIVE);
    return FALSE;
  }
  std::vector<const Service*> active;
  const std::vector<Service> all = load();
  dependents(all, handle->name, SERVICE_ACTIVE, active, 0);
  if (!active.empty()) {
    *status = statusOf(handle->name);
    SetLastError(ERROR_DEPENDENT_SERVICES_RUNNING);
    return FALSE;
  }
  // A service with a dispatcher gets the control through its handler.
  DWORD error = 0;
  if (sendControl(handle->name, control, *status, error)) {
    if (!error) return TRUE;
    SetLastError(error);
    return FALSE;
  }
  kill(pid, SIGTERM);
  for (int i = 0; i < 250 && running(handle->name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  if (running(handle->name)) kill(pid, SIGKILL);
  for (int i = 0; i < 100 && running(handle->name); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  if (!running(handle->name)) unlink(pidFile(handle->name).c_str());
  *status = statusOf(handle->name);
  return TRUE;
}

extern "C" BOOL WINAPI StartServiceA(SC_HANDLE h, DWORD, LPCSTR*) {
  Handle* handle = service(h);
  if (!handle) return FALSE;
  const std::vector<Service> all = load();
  const Service* s = find(all, handle->name);
  if (!s) {
    SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
    return FALSE;
  }
  return startOne(all, *s, 0);
}

extern "C" BOOL WINAPI EnumDependentServicesA(SC_HANDLE h, DWORD state, LPENUM_SERVICE_STATUSA out, DWORD size,
                                              LPDWORD needed, LPDWORD count) {
  Handle* handle = service(h);
  if (!handle) return FALSE;
  const std::vector<Service> all = load();
  std::vector<const Service*> list;
  dependents(all, handle->name, state, list, 0);
  return fillEntries(list, out, size, needed, count);
}

extern "C" BOOL WINAPI EnumServicesStatusA(SC_HANDLE manager, DWORD, DWORD state, LPENUM_SERVICE_STATUSA out,
                                           DWORD size, LPDWORD needed, LPDWORD count, LPDWORD resume) {
  auto* m = reinterpret_cast<Handle*>(manager);
  if (!m || !m->manager) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  const std::vector<Service> all = load();
  std::vector<const Service*> list;
  for (const Service& s : all)
    if (inState(state, running(s.name))) list.push_back(&s);
  if (resume) *resume = 0;
  return fillEntries(list, out, size, needed, count);
}

extern "C" BOOL WINAPI QueryServiceConfigA(SC_HANDLE h, LPQUERY_SERVICE_CONFIGA out, DWORD size, LPDWORD needed) {
  Handle* handle = service(h);
  if (!handle) return FALSE;
  const std::vector<Service> all = load();
  const Service* s = find(all, handle->name);
  if (!s) {
    SetLastError(ERROR_SERVICE_MARKED_FOR_DELETE);
    return FALSE;
  }
  std::string deps;
  for (const std::string& d : s->dependencies) deps += d + '\0';
  deps += '\0';
  const size_t total = sizeof(QUERY_SERVICE_CONFIGA) + s->command.size() + 1 + 1 + deps.size() + 1 +
                       s->display.size() + 1;
  if (needed) *needed = static_cast<DWORD>(total);
  if (!out || size < total) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  char* text = reinterpret_cast<char*>(out + 1);
  auto put = [&](const std::string& t) {
    char* at = text;
    std::memcpy(text, t.data(), t.size());
    text[t.size()] = 0;
    text += t.size() + 1;
    return at;
  };
  *out = QUERY_SERVICE_CONFIGA{};
  out->dwServiceType = SERVICE_WIN32_OWN_PROCESS;
  out->dwStartType = s->start;
  out->dwErrorControl = SERVICE_ERROR_NORMAL;
  out->lpBinaryPathName = put(s->command);
  out->lpLoadOrderGroup = put("");
  out->lpDependencies = text;
  std::memcpy(text, deps.data(), deps.size());
  text += deps.size();
  out->lpServiceStartName = put("");
  out->lpDisplayName = put(s->display);
  return TRUE;
}

// ---- The service's side ------------------------------------------------------

namespace {

struct Dispatcher {
  std::string name;
  std::mutex mu;
  LPHANDLER_FUNCTION handler = nullptr;
  SERVICE_STATUS status{SERVICE_WIN32_OWN_PROCESS, SERVICE_START_PENDING, 0, 0, 0, 0, 0};
};
Dispatcher* g_dispatcher = nullptr;

void serveControl(Dispatcher& d, int client) {
  ucred peer{};
  socklen_t len = sizeof peer;
  DWORD control = 0;
  if (getsockopt(client, SOL_SOCKET, SO_PEERCRED, &peer, &len) != 0 || peer.uid != getuid() ||
      recv(client, &control, sizeof control, MSG_WAITALL) != sizeof control)
    return;
  LPHANDLER_FUNCTION handler = nullptr;
  DWORD error = 0;
  {
    std::lock_guard<std::mutex> lock(d.mu);
    handler = d.handler;
    if (!handler)
      error = ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
    else if (control == SERVICE_CONTROL_STOP && !(d.status.dwControlsAccepted & SERVICE_ACCEPT_STOP))
      error = ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
    else if (control != SERVICE_CONTROL_STOP && control != SERVICE_CONTROL_INTERROGATE)
      error = ERROR_INVALID_SERVICE_CONTROL;
  }
  if (!error) handler(control);
  struct {
    DWORD error;
    SERVICE_STATUS status;
  } answer{error, {}};
  {
    std::lock_guard<std::mutex> lock(d.mu);
    answer.status = d.status;
  }
  (void)!write(client, &answer, sizeof answer);
}

}  // namespace

extern "C" BOOL WINAPI StartServiceCtrlDispatcherA(const SERVICE_TABLE_ENTRYA* table) {
  const char* name = getenv("NYX_SERVICE_NAME");
  if (!name || !*name || g_dispatcher) {
    SetLastError(ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    return FALSE;
  }
  if (!table || !table[0].lpServiceProc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const SERVICE_TABLE_ENTRYA* entry = table;
  for (const SERVICE_TABLE_ENTRYA* e = table; e->lpServiceProc; ++e)
    if (e->lpServiceName && iequals(e->lpServiceName, name)) entry = e;
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  socklen_t len = 0;
  const sockaddr_un addr = controlAddress(name, len);
  if (listener < 0 || bind(listener, reinterpret_cast<const sockaddr*>(&addr), len) != 0 || listen(listener, 8) != 0) {
    if (listener >= 0) close(listener);
    SetLastError(ERROR_SERVICE_ALREADY_RUNNING);
    return FALSE;
  }
  Dispatcher d;
  d.name = name;
  g_dispatcher = &d;
  std::string arg0 = name;
  std::atomic<bool> mainDone{false};
  std::thread mainThread([&] {
    LPSTR argv[] = {arg0.data(), nullptr};
    entry->lpServiceProc(1, argv);
    mainDone = true;
  });
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(d.mu);
      if (mainDone && d.status.dwCurrentState == SERVICE_STOPPED) break;
    }
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) {
      // A main routine that returned without reporting the end stops too.
      if (mainDone) {
        std::lock_guard<std::mutex> lock(d.mu);
        if (d.status.dwCurrentState != SERVICE_STOPPED) break;
      }
      continue;
    }
    const int client = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    serveControl(d, client);
    close(client);
  }
  mainThread.join();
  close(listener);
  g_dispatcher = nullptr;
  return TRUE;
}

extern "C" SERVICE_STATUS_HANDLE WINAPI RegisterServiceCtrlHandlerA(LPCSTR name, LPHANDLER_FUNCTION proc) {
  Dispatcher* d = g_dispatcher;
  if (!d || !proc || !name || !iequals(name, d->name)) {
    SetLastError(d ? ERROR_SERVICE_DOES_NOT_EXIST : ERROR_FAILED_SERVICE_CONTROLLER_CONNECT);
    return nullptr;
  }
  std::lock_guard<std::mutex> lock(d->mu);
  d->handler = proc;
  return reinterpret_cast<SERVICE_STATUS_HANDLE>(d);
}

extern "C" BOOL WINAPI SetServiceStatus(SERVICE_STATUS_HANDLE h, LPSERVICE_STATUS status) {
  Dispatcher* d = g_dispatcher;
  if (!d || reinterpret_cast<Dispatcher*>(h) != d || !status) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> lock(d->mu);
  d->status = *status;
  std::ostringstream line;
  line << getpid() << ' ' << startTime(getpid()) << ' ' << status->dwCurrentState << ' ' << status->dwControlsAccepted
       << ' ' << status->dwWin32ExitCode << ' ' << status->dwServiceSpecificExitCode << ' ' << status->dwCheckPoint
       << ' ' << status->dwWaitHint << '\n';
  folder(true);
  std::ofstream(historyFile(d->name), std::ios::app) << status->dwCurrentState << '\n';
  return replaceFileAtomically(statusFile(d->name), line.str());
}

std::vector<DWORD> NyxServiceStateHistory(const char* serviceName) {
  std::vector<DWORD> out;
  std::string text;
  if (!serviceName || !readWholeFile(historyFile(serviceName), text)) return out;
  std::istringstream in(text);
  for (DWORD state; in >> state;) out.push_back(state);
  return out;
}
