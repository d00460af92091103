// The per-user folder of shared objects.
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ipc.h"
#include "sysutil.h"

namespace nyx::win32 {

namespace {

// Objects of another user in the folder (planted while its mode let others
// in: an instance map, its guard, a listening socket) are never used: each
// is removed, with a line on standard error saying so. A folder of another
// user's that cannot be removed (it holds something) leaves the whole
// runtime folder refused. The folder is the owner's alone by now, so nothing
// new of another user's can appear in it.
bool dropForeignObjects(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* folder = ::fdopendir(fd);
  if (!folder) {
    ::close(fd);
    return false;
  }
  const uid_t me = ::geteuid();
  bool usable = true;
  while (dirent* e = ::readdir(folder)) {
    if (!std::strcmp(e->d_name, ".") || !std::strcmp(e->d_name, "..")) continue;
    struct stat st;
    if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid == me) continue;
    const bool folderOfIts = S_ISDIR(st.st_mode);
    if (::unlinkat(fd, e->d_name, folderOfIts ? AT_REMOVEDIR : 0) == 0 || errno == ENOENT) {
      std::fprintf(stderr, "runtime folder %s: removed %s, which belongs to user %u\n", dir.c_str(), e->d_name,
                   unsigned(st.st_uid));
      continue;
    }
    std::fprintf(stderr, "runtime folder %s: refused, %s belongs to user %u and cannot be removed (%s)\n",
                 dir.c_str(), e->d_name, unsigned(st.st_uid), std::strerror(errno));
    usable = false;
  }
  ::closedir(folder);
  if (!usable) errno = EACCES;
  return usable;
}

}  // namespace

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
  if (!ensurePrivateFolder(dir) || !dropForeignObjects(dir)) return false;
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
