// Stopping a service with its dependents and starting them again in reverse
// order, and asking which programs run.
#include <dirent.h>
#include <unistd.h>
#include <win32/service.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "memory.h"
#include "pdmsetup.h"

namespace {

using Buffer = std::vector<char, pdmsetup::PdmAllocator<char>>;

struct Entry {
  std::string name, display;
  std::string text() const { return name + "=" + display; }
};

// The status window of the running service call: a small top-level window
// whose caption and label tell the current step.
class StatusWindow {
 public:
  StatusWindow() {
    static const ATOM registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = DefWindowProcA;
      wc.lpszClassName = "PdmSetupStatus";
      return RegisterClassA(&wc);
    }();
    if (!registered) return;
    // Centred on the screen, above other windows, with one label filling it.
    const int cx = 320, cy = 80;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - cx) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - cy) / 2;
    m_wnd = CreateWindowExA(WS_EX_TOPMOST, "PdmSetupStatus", "", WS_POPUP | WS_CAPTION | WS_BORDER, x, y, cx, cy,
                            nullptr, nullptr, nullptr, nullptr);
    if (m_wnd) {
      RECT client{};
      GetClientRect(m_wnd, &client);
      m_label = CreateWindowExA(0, "PdmSetupStatus", "", WS_CHILD | WS_VISIBLE, 0, 0, client.right, client.bottom,
                                m_wnd, nullptr, nullptr, nullptr);
      ShowWindow(m_wnd, SW_SHOWNOACTIVATE);
    }
  }
  HWND Window() const { return m_wnd; }
  ~StatusWindow() {
    if (m_wnd) DestroyWindow(m_wnd);
  }
  void Caption(const std::string& text) {
    if (m_wnd) SetWindowTextA(m_wnd, text.c_str()), UpdateWindow(m_wnd);
  }
  void Label(const std::string& text) {
    if (m_label) SetWindowTextA(m_label, text.c_str()), UpdateWindow(m_label);
  }

 private:
  HWND m_wnd = nullptr, m_label = nullptr;
};

void ErrorBox(const std::string& text) { MessageBoxA(nullptr, text.c_str(), "Setup", MB_OK | MB_ICONERROR); }

HKEY RootKeyFromName(const char* name) {
  const std::string n = name ? name : "";
  if (n == "HKEY_CLASSES_ROOT") return HKEY_CLASSES_ROOT;
  if (n == "HKEY_CURRENT_USER") return HKEY_CURRENT_USER;
  if (n == "HKEY_USERS") return HKEY_USERS;
  if (n == "HKEY_CURRENT_CONFIG") return HKEY_CURRENT_CONFIG;
  return HKEY_LOCAL_MACHINE;
}

std::vector<Entry> Entries(const ENUM_SERVICE_STATUSA* list, DWORD count) {
  std::vector<Entry> out;
  for (DWORD i = 0; i < count; ++i) out.push_back({list[i].lpServiceName, list[i].lpDisplayName});
  return out;
}

std::vector<Entry> ServiceList() {
  std::vector<Entry> out;
  SC_HANDLE scm = OpenSCManagerA(".", nullptr, SC_MANAGER_ENUMERATE_SERVICE);
  if (!scm) return out;
  DWORD needed = 0, count = 0, resume = 0;
  EnumServicesStatusA(scm, SERVICE_WIN32, SERVICE_STATE_ALL, nullptr, 0, &needed, &count, &resume);
  Buffer buffer(needed + sizeof(ENUM_SERVICE_STATUSA));
  auto* list = reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data());
  if (EnumServicesStatusA(scm, SERVICE_WIN32, SERVICE_STATE_ALL, list, (DWORD)buffer.size(), &needed, &count, &resume))
    out = Entries(list, count);
  CloseServiceHandle(scm);
  return out;
}

std::vector<Entry> DependentServiceList(const std::string& service) {
  std::vector<Entry> out;
  SC_HANDLE scm = OpenSCManagerA(".", nullptr, SC_MANAGER_CONNECT);
  if (!scm) return out;
  if (SC_HANDLE s = OpenServiceA(scm, service.c_str(), SERVICE_ENUMERATE_DEPENDENTS)) {
    DWORD needed = 0, count = 0;
    EnumDependentServicesA(s, SERVICE_ACTIVE, nullptr, 0, &needed, &count);
    Buffer buffer(needed + sizeof(ENUM_SERVICE_STATUSA));
    auto* list = reinterpret_cast<ENUM_SERVICE_STATUSA*>(buffer.data());
    if (EnumDependentServicesA(s, SERVICE_ACTIVE, list, (DWORD)buffer.size(), &needed, &count))
      out = Entries(list, count);
    CloseServiceHandle(s);
  }
  CloseServiceHandle(scm);
  return out;
}

std::string ServiceDisplayName(const std::string& service) {
  std::string display;
  for (const Entry& e : ServiceList())
    if (e.name == service) display = e.display;
  return display;
}

// The service's state; one that cannot be asked counts as stopped.
DWORD ServiceGetStatus(const std::string& service) {
  DWORD state = SERVICE_STOPPED;
  SC_HANDLE scm = OpenSCManagerA(".", nullptr, SC_MANAGER_CONNECT);
  if (!scm) return state;
  if (SC_HANDLE s = OpenServiceA(scm, service.c_str(), SERVICE_QUERY_STATUS)) {
    SERVICE_STATUS st{};
    if (QueryServiceStatus(s, &st)) state = st.dwCurrentState;
    CloseServiceHandle(s);
  }
  CloseServiceHandle(scm);
  return state;
}

bool ServiceStopped(const std::string& service) { return ServiceGetStatus(service) == SERVICE_STOPPED; }

// Waits while the service is in `pending`, following its check points.
DWORD WaitWhile(SC_HANDLE s, SERVICE_STATUS st, DWORD target) {
  while (st.dwCurrentState != target) {
    const DWORD checkPoint = st.dwCheckPoint;
    Sleep(st.dwWaitHint ? st.dwWaitHint : 100);
    if (!QueryServiceStatus(s, &st) || st.dwCheckPoint < checkPoint) break;
    if (st.dwCurrentState != SERVICE_STOP_PENDING && st.dwCurrentState != SERVICE_START_PENDING) break;
  }
  return st.dwCurrentState;
}

// A service that cannot be reached counts as stopped.
bool ServiceStop(const std::string& service) {
  SC_HANDLE scm = OpenSCManagerA(".", nullptr, SC_MANAGER_CONNECT);
  if (!scm) return true;
  bool ok = true;
  if (SC_HANDLE s = OpenServiceA(scm, service.c_str(), SERVICE_STOP | SERVICE_QUERY_STATUS)) {
    SERVICE_STATUS st{};
    if (ControlService(s, SERVICE_CONTROL_STOP, &st) || st.dwCurrentState == SERVICE_STOPPED) {
      ok = WaitWhile(s, st, SERVICE_STOPPED) == SERVICE_STOPPED;
    } else {
      ok = false;
    }
    CloseServiceHandle(s);
  }
  CloseServiceHandle(scm);
  return ok;
}

bool ServiceStart(const std::string& service) {
  SC_HANDLE scm = OpenSCManagerA(".", nullptr, SC_MANAGER_CONNECT);
  if (!scm) return false;
  bool ok = false;
  if (SC_HANDLE s = OpenServiceA(scm, service.c_str(), SERVICE_START | SERVICE_QUERY_STATUS | SERVICE_QUERY_CONFIG)) {
    DWORD needed = 0;
    QueryServiceConfigA(s, nullptr, 0, &needed);
    Buffer buffer(needed + sizeof(QUERY_SERVICE_CONFIGA));
    auto* config = reinterpret_cast<QUERY_SERVICE_CONFIGA*>(buffer.data());
    if (QueryServiceConfigA(s, config, (DWORD)buffer.size(), &needed) && config->dwStartType == SERVICE_DISABLED) {
      ok = true;
    } else {
      SERVICE_STATUS st{};
      if (QueryServiceStatus(s, &st) && st.dwCurrentState != SERVICE_RUNNING) {
        if (StartServiceA(s, 0, nullptr) && QueryServiceStatus(s, &st)) ok = WaitWhile(s, st, SERVICE_RUNNING) == SERVICE_RUNNING;
      } else {
        ok = st.dwCurrentState == SERVICE_RUNNING;
      }
    }
    CloseServiceHandle(s);
  }
  CloseServiceHandle(scm);
  return ok;
}

std::string SavedKey(const char* keyPath, const char* service) {
  std::string path = keyPath ? keyPath : "";
  if (path.empty() || path.back() != '\\') path += '\\';
  return path + (service ? service : "");
}

// Deletes a key with its values and recreates it empty; the new key or null.
HKEY RecreateKey(HKEY root, const std::string& path) {
  RegDeleteKeyA(root, path.c_str());
  HKEY key = nullptr;
  return RegCreateKeyA(root, path.c_str(), &key) == ERROR_SUCCESS ? key : nullptr;
}

// The program name of a process: its file name without folder and extension.
std::string ReducedName(const std::string& path) {
  std::string name = path.substr(path.find_last_of("/\\") + 1);
  const size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

extern "C" PdmBool8 StopServiceAndDependents(const char* service, const char* rootName, const char* keyPath) {
  try {
    const HKEY root = RootKeyFromName(rootName);
    const std::string keyName = SavedKey(keyPath, service);
    const std::string name = service ? service : "";
    if (ServiceStopped(name)) {
      if (HKEY key = RecreateKey(root, keyName)) RegCloseKey(key);
      return 1;
    }
    std::vector<Entry> entries = DependentServiceList(name);
    entries.push_back({name, ServiceDisplayName(name)});
    StatusWindow status;
    status.Caption("Stopping " + entries.back().display + " ...");
    for (const Entry& e : entries) {
      status.Label("Stopping " + e.display + " ...");
      if (!ServiceStop(e.name)) {
        ErrorBox("Error in stopping " + e.display);
        return 0;
      }
    }
    HKEY key = RecreateKey(root, keyName);
    if (!key) {
      ErrorBox("Error opening registry key. Services were not saved to registry.");
      return 0;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
      const std::string text = entries[i].text();
      RegSetValueExA(key, std::to_string(i + 1).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                     static_cast<DWORD>(text.size() + 1));
    }
    RegCloseKey(key);
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" PdmBool8 StartServiceAndDependents(const char* service, const char* rootName, const char* keyPath) {
  try {
    const HKEY root = RootKeyFromName(rootName);
    const std::string keyName = SavedKey(keyPath, service);
    StatusWindow status;
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, keyName.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
    std::vector<std::string> names;
    for (DWORD i = 0;; ++i) {
      char name[256] = {};
      DWORD size = sizeof name;
      if (RegEnumValueA(key, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.push_back(name);
    }
    std::vector<Entry> entries;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      char text[1024] = {};
      DWORD size = sizeof text - 1, type = 0;
      if (RegQueryValueExA(key, it->c_str(), nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS)
        continue;
      const std::string entry = text;
      const size_t eq = entry.find('=');
      entries.push_back({entry.substr(0, eq), eq == std::string::npos ? entry : entry.substr(eq + 1)});
    }
    RegCloseKey(key);
    if (names.empty()) return 1;
    if (!entries.empty()) status.Caption("Starting " + entries.front().display + "...");
    for (const Entry& e : entries) {
      status.Label("Starting " + e.display + " ...");
      if (!ServiceStart(e.name)) {
        ErrorBox("Error in starting " + e.display);
        return 0;
      }
    }
    // The saved list is used up: its values go, then the key.
    for (const std::string& n : names)
      if (RegOpenKeyExA(root, keyName.c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, n.c_str());
        RegCloseKey(key);
      }
    RegDeleteKeyA(root, keyName.c_str());
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" PdmBool32 ProcessIsRunning(char* names, char* message, int32_t size) {
  if (!names) return 0;
  try {
    // The wanted names, compared ignoring case.
    std::vector<std::string> wanted;
    {
      std::string list = names, item;
      for (size_t start = 0; start <= list.size();) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        item = list.substr(start, comma - start);
        if (!item.empty()) wanted.push_back(item);
        start = comma + 1;
      }
    }
    const size_t room = std::strlen(names);  // the answer never outgrows the question
    std::string result;
    DIR* proc = opendir("/proc");
    if (!proc) {
      pdmsetup::ErrorText(ERROR_ACCESS_DENIED, message, size);
      return 0;
    }
    while (dirent* d = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(d->d_name, &end, 10);
      if (pid <= 0 || *end) continue;
      const std::string base = std::string("/proc/") + d->d_name;
      char exe[4096] = {};
      ssize_t n = readlink((base + "/exe").c_str(), exe, sizeof exe - 1);
      std::string program;
      if (n > 0) {
        program.assign(exe, (size_t)n);
        const std::string deleted = " (deleted)";
        if (program.size() > deleted.size() && program.ends_with(deleted)) program.resize(program.size() - deleted.size());
      } else {
        // Another user's process: its command line still names the program.
        FILE* f = std::fopen((base + "/cmdline").c_str(), "rb");
        if (f) {
          char arg0[4096] = {};
          const size_t got = std::fread(arg0, 1, sizeof arg0 - 1, f);
          std::fclose(f);
          program.assign(arg0, strnlen(arg0, got));
        }
        if (program.empty()) {
          if (errno != ENOENT) pdmsetup::ErrorText(ERROR_ACCESS_DENIED, message, size);
          continue;  // a kernel thread or a process that ended
        }
      }
      const std::string name = ReducedName(program);
      for (const std::string& w : wanted)
        if (strcasecmp(w.c_str(), name.c_str()) == 0) {
          const size_t grown = result.size() + (result.empty() ? 0 : 1) + name.size();
          if (grown <= room) result += (result.empty() ? "" : ",") + name;
          break;
        }
    }
    closedir(proc);
    std::memcpy(names, result.c_str(), result.size() + 1);
    return -1;
  } catch (...) {
    return 0;
  }
}
