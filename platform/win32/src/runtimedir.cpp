// The per-user folder of shared objects.
#include <windows.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "ipc.h"
#include "sysutil.h"

namespace nyx::win32 {

bool runtimeDir(std::string* out) {
  std::string dir;
  const char* env = std::getenv("NYX_RUNTIME_DIR");
  if (env && *env) {
    dir = env;
  } else if ((env = std::getenv("XDG_RUNTIME_DIR")) && *env) {
    dir = std::string(env) + "/nyx";
  } else {
    dir = "/tmp/nyx-" + std::to_string(::geteuid());
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (!ensurePrivateFolder(dir)) return false;
  *out = dir;
  return true;
}

std::string runtimeObjectPath(const std::string& dir, std::string_view prefix, std::string_view name,
                              bool foldCase) {
  std::string file(prefix);
  for (char c : name) {
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                 c == '_' || c == '-';
    char k = plain ? c : '_';
    if (foldCase && k >= 'a' && k <= 'z') k = static_cast<char>(k - 'a' + 'A');
    file += k;
  }
  // Socket addresses hold 107 bytes; long names become a hash of the name.
  if (dir.size() + 1 + file.size() > 100 || name.empty()) {
    uint64_t h = 1469598103934665603ULL;
    for (char c : name) {
      char k = foldCase ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      h = (h ^ static_cast<unsigned char>(k)) * 1099511628211ULL;
    }
    char hex[17];
    snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    file = std::string(prefix) + "#" + hex;
  }
  return dir + "/" + file;
}

}  // namespace nyx::win32

extern "C" DWORD NyxGetRuntimeDirectory(LPSTR lpBuffer, DWORD nBufferLength) {
  std::string dir;
  if (!nyx::win32::runtimeDir(&dir)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  return nyx::win32::copyOrNeeded(dir, lpBuffer, nBufferLength);
}
