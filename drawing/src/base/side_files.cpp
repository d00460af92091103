// Side files of an edit: exclusive creation beside the drawing, signature,
// removal.
#include "base/side_files.h"

#include <fcntl.h>
#include <unistd.h>

namespace dwgacc {

std::string ce_side_path(const std::string& drawing_path, const char* extension) {
  const size_t slash = drawing_path.find_last_of('/');
  const size_t dot = drawing_path.find_last_of('.');
  // The dot counts only behind the last slash: "/a.b/plan" has its last dot in the folder name, so
  // the extension is appended to the whole path. The old dot is cut off too, so the extension has
  // to bring its own.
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

bool ce_write_all_at(int fd, const void* data, size_t size, int64_t offset) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    // pwrite leaves the descriptor's own position alone, so offset is moved on by hand after a
    // partial write.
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
  // Every slot is reset before the first open, because a failure cleans up over the full count and
  // must find -1 in the slots not yet reached.
  for (int i = 0; i < count; ++i) {
    paths[i].clear();
    fds[i] = -1;
  }
  for (int i = 0; i < count; ++i) {
    const std::string path = ce_side_path(drawing_path, extensions[i]);
    // Exclusive creation: an existing file is never taken over.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
      ce_remove_side_files(paths, fds, count);
      return false;
    }
    // Stored before the signature is written, so that a failed write removes this file as well.
    paths[i] = path;
    fds[i] = fd;
    if (!ce_write_all(fd, signature, signature_size)) {
      ce_remove_side_files(paths, fds, count);
      return false;
    }
  }
  return true;
}

void ce_sync_folder_of(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  // The slash is kept, so that "/a.dwg" gives the folder "/" and not an empty path.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return;
  ::fsync(dir);
  ::close(dir);
}

void ce_remove_side_files(std::string* paths, int* fds, int count) {
  for (int i = 0; i < count; ++i) {
    if (fds[i] >= 0) {
      ::close(fds[i]);
      fds[i] = -1;
      // Only a file with an open descriptor is deleted. A path that could not be created
      // exclusively was never stored, so somebody else's file stays. With the slots cleared, a
      // second call does nothing.
      if (!paths[i].empty()) ::unlink(paths[i].c_str());
    }
    paths[i].clear();
  }
}

}  // namespace dwgacc
