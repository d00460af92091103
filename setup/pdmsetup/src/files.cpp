// Files, registry path and host: copying into new folders, removing and
// walking folder trees, open-file test, the last error, a registry path and
// the host's name and address.
#include <arpa/inet.h>
#include <dirent.h>
#include <netdb.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "memory.h"
#include "pdmsetup.h"

namespace fs = std::filesystem;

namespace {

std::string Posix(const char* path) {
  std::string p = path ? path : "";
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.size() >= 2 && p[1] == ':') p.erase(0, 2);
  return p;
}

// The children of a folder (without "." and ".."), or false when it cannot
// be listed.
bool Children(const std::string& folder, std::vector<std::string>& out) {
  DIR* d = opendir(folder.c_str());
  if (!d) return false;
  while (dirent* e = readdir(d))
    if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) out.push_back(folder + "/" + e->d_name);
  closedir(d);
  return true;
}

void RemoveTree(const std::string& folder, int depth) {
  std::vector<std::string> children;
  if (depth > 256 || !Children(folder, children)) return;
  for (const std::string& child : children) {
    struct stat st {};
    if (lstat(child.c_str(), &st) != 0) continue;
    // A link is removed as a link: what it points to stays.
    if (S_ISDIR(st.st_mode)) {
      chmod(child.c_str(), st.st_mode | S_IWUSR | S_IXUSR | S_IRUSR);
      RemoveTree(child, depth + 1);
      rmdir(child.c_str());
    } else {
      unlink(child.c_str());
    }
  }
}

void Walk(const std::string& folder, PdmFileRoutine routine, int32_t v1, int32_t v2, int depth) {
  std::vector<std::string> children;
  if (depth > 256 || !Children(folder, children)) return;
  for (const std::string& child : children) {
    struct stat st {};
    if (lstat(child.c_str(), &st) != 0) continue;
    if (S_ISDIR(st.st_mode)) Walk(child, routine, v1, v2, depth + 1);
    else if (S_ISLNK(st.st_mode) && stat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;  // no loops
    else if (routine) routine(child.c_str(), v1, v2);
  }
}

}  // namespace

extern "C" int32_t KwelCopyFile(const char* source, const char* destination, int32_t overwrite) {
  try {
    const std::string from = Posix(source), to = Posix(destination);
    std::error_code ec;
    const fs::path folder = fs::path(to).parent_path();
    if (!folder.empty()) fs::create_directories(folder, ec);
    if (!fs::is_regular_file(from, ec)) return ERROR_FILE_NOT_FOUND;
    if (fs::exists(to, ec) && !overwrite) {
      const std::string ask = "This folder already contains a file named '" + fs::path(to).filename().string() +
                              "'.\n\nWould you like to replace the existing file?";
      if (MessageBoxA(nullptr, ask.c_str(), "Copy Restore files", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return ERROR_CANCELLED;
    }
    if (!CopyFileA(from.c_str(), to.c_str(), FALSE)) return static_cast<int32_t>(GetLastError());
    return 0;
  } catch (...) {
    return ERROR_GEN_FAILURE;
  }
}

extern "C" void KwelRemoveDirectory(const char* folder) {
  try {
    const std::string path = Posix(folder);
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) != 0) return;
    if (S_ISLNK(st.st_mode)) {
      unlink(path.c_str());
      return;
    }
    if (!S_ISDIR(st.st_mode)) return;
    DIR* probe = opendir(path.c_str());
    if (!probe) return;  // a folder that cannot be listed stays
    closedir(probe);
    RemoveTree(path, 0);
    rmdir(path.c_str());
  } catch (...) {
  }
}

extern "C" void ProcessOnFiles(const char* folder, PdmFileRoutine routine, int32_t value1, int32_t value2) {
  try {
    Walk(Posix(folder), routine, value1, value2, 0);
  } catch (...) {
  }
}

namespace {
thread_local uint32_t t_set = 0, t_clear = 0;
void ChangeAttributes(const char* path, int32_t, int32_t) {
  const DWORD now = GetFileAttributesA(path);
  if (now == INVALID_FILE_ATTRIBUTES) return;
  SetFileAttributesA(path, (now | t_set) & ~t_clear);
}
}  // namespace

extern "C" void SetFileAttr(const char* folder, uint32_t set, uint32_t clear) {
  t_set = set;
  t_clear = clear;
  ProcessOnFiles(folder, ChangeAttributes, 0, 0);
}

extern "C" PdmBool8 IsFileAlreadyOpen(const char* path) {
  try {
    struct stat target {};
    if (stat(Posix(path).c_str(), &target) != 0 || !S_ISREG(target.st_mode)) return 0;
    // Another holder is any open descriptor of the same file in a process
    // this user may look at.
    std::vector<std::string> processes;
    if (!Children("/proc", processes)) return 0;
    for (const std::string& p : processes) {
      std::vector<std::string> fds;
      if (!Children(p + "/fd", fds)) continue;
      for (const std::string& fd : fds) {
        struct stat st {};
        if (stat(fd.c_str(), &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) return 1;
      }
    }
    return 0;
  } catch (...) {
    return 0;
  }
}

extern "C" uint32_t GetLastWinError(char* message, int32_t size) {
  const uint32_t code = GetLastError();
  pdmsetup::ErrorText(code, message, size);
  SetLastError(code);
  return code;
}

extern "C" PdmBool32 UpdateRegistryPath(uintptr_t rootKey, const char* subkey, const char* path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(reinterpret_cast<HKEY>(rootKey), subkey, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS) return 0;
  const std::string text = path ? path : "";
  const LONG st = RegSetValueExA(key, "Path", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>(text.size() + 1));
  RegFlushKey(key);
  RegCloseKey(key);
  return st == ERROR_SUCCESS ? -1 : 0;
}

extern "C" const char* GetHostName_d() {
  char buffer[256] = {}, name[101] = {};
  if (gethostname(buffer, sizeof buffer - 1) != 0) buffer[0] = 0;
  pdmsetup::CopyOut(name, 100, buffer);
  return pdmsetup::ReturnedText(0, name);
}

extern "C" const char* GetIpAddress_d(const char* host) {
  char address[INET_ADDRSTRLEN] = {};
  in_addr dotted{};
  if (!host || !*host) {
  } else if (inet_pton(AF_INET, host, &dotted) == 1) {
    inet_ntop(AF_INET, &dotted, address, sizeof address);
  } else {
    addrinfo hints{}, *found = nullptr;
    hints.ai_family = AF_INET;
    if (getaddrinfo(host, nullptr, &hints, &found) == 0 && found) {
      inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr, address, sizeof address);
      freeaddrinfo(found);
    }
  }
  return pdmsetup::ReturnedText(1, address);
}
