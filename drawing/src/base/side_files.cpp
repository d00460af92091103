// Side files of an edit: exclusive creation beside the drawing, signature,
// lock, removal, and the claim of those an ended edit left.
#include "base/side_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace dwgacc {

std::string ce_side_path(const std::string& drawing_path, const char* extension) {
  const size_t slash = drawing_path.find_last_of('/');
  const size_t dot = drawing_path.find_last_of('.');
  const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
  return (has_extension ? drawing_path.substr(0, dot) : drawing_path) + extension;
}

bool ce_write_all(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

namespace {

// The folder of a path ("." for a bare name).
std::string folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// A new file at path, locked and holding the signature before its name
// appears (an unnamed file linked into place), so that no one sees it
// without both; where the file system has no unnamed files it is created
// under its name and locked at once. -1 when the path exists or the file
// cannot be made.
int create_locked(const std::string& path, const void* signature, size_t signature_size) {
  int fd = ::open(folder_of(path).c_str(), O_RDWR | O_TMPFILE | O_CLOEXEC, 0644);
  if (fd >= 0) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ce_write_all(fd, signature, signature_size) &&
        ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return fd;
    const bool exists = errno == EEXIST;
    ::close(fd);
    if (exists) return -1;
  }
  // Exclusive creation: an existing file is never taken over. (A file
  // system without locks leaves the file unlocked.)
  fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return -1;
  const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK;
  if (!locked || !ce_write_all(fd, signature, signature_size)) {
    ::close(fd);
    ::unlink(path.c_str());
    return -1;
  }
  return fd;
}

}  // namespace

bool ce_write_all_at(int fd, const void* data, size_t size, int64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::pwrite(fd, p, size, static_cast<off_t>(offset));
    if (n <= 0) return false;
    p += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ce_create_side_files(const std::string& drawing_path, const char* const* extensions,
                          int count, const void* signature, size_t signature_size,
                          std::string* paths, int* fds) {
  for (int i = 0; i < count; ++i) {
    paths[i].clear();
    fds[i] = -1;
  }
  for (int i = 0; i < count; ++i) {
    // The lock tells later editors that this edit still runs; it lasts
    // until the descriptor is closed, also when the process ends.
    const std::string path = ce_side_path(drawing_path, extensions[i]);
    const int fd = create_locked(path, signature, signature_size);
    if (fd < 0) {
      ce_remove_side_files(paths, fds, count);
      return false;
    }
    paths[i] = path;
    fds[i] = fd;
  }
  return true;
}

void ce_sync_folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

SideFileOwner ce_claim_stale_side_files(const std::string& drawing_path,
                                        const char* const* extensions, int count,
                                        const void* signature, size_t signature_size,
                                        std::string* paths, int* fds) {
  for (int i = 0; i < count; ++i) {
    paths[i].clear();
    fds[i] = -1;
  }
  bool found = false;
  SideFileOwner answer = SideFileOwner::kNone;
  for (int i = 0; i < count && answer == SideFileOwner::kNone; ++i) {
    const std::string path = ce_side_path(drawing_path, extensions[i]);
    const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
      if (errno != ENOENT) answer = SideFileOwner::kForeign;
      continue;
    }
    found = true;
    paths[i] = path;
    fds[i] = fd;
    std::vector<char> head(signature_size);
    const ssize_t n = ::pread(fd, head.data(), signature_size, 0);
    if (n != static_cast<ssize_t>(signature_size) || std::memcmp(head.data(), signature, signature_size) != 0)
      answer = SideFileOwner::kForeign;
    else if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
      answer = SideFileOwner::kLive;  // held, or no lock to tell by: not taken
  }
  if (answer == SideFileOwner::kNone && found) return SideFileOwner::kStale;
  // Nothing is taken over: close what was opened, delete nothing.
  for (int i = 0; i < count; ++i) {
    if (fds[i] >= 0) ::close(fds[i]);
    fds[i] = -1;
    paths[i].clear();
  }
  return answer;
}

void ce_sync_folder(const std::string& path) {
  const int dir = ::open(folder_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

void ce_remove_side_files(std::string* paths, int* fds, int count) {
  for (int i = 0; i < count; ++i) {
    if (fds[i] >= 0) {
      ::close(fds[i]);
      fds[i] = -1;
      if (!paths[i].empty()) ::unlink(paths[i].c_str());
    }
    paths[i].clear();
  }
}

}  // namespace dwgacc
