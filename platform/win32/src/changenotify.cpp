// Folder change notification over inotify.
#include <windows.h>
#include <win32/changenotify.h>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <mutex>
#include <string>

#include "kernel_handles.h"
#include "win32/internal.h"

namespace nyx::win32 {

// Reports changes in a folder through a kernel object that owns one inotify descriptor. Opening a
// notification turns the filter into an inotify mask and adds the watch; a wait polls the
// descriptor, drains it and latches the signalled flag. The flag stays set, so further waits
// return at once, until FindNextChangeNotification clears it. The object's lock guards the flag
// and the draining.
struct ChangeNotification : KernelObject {
  int fd = -1;
  std::mutex lock;
  bool signalled = false;
  ~ChangeNotification() override {
    if (fd >= 0) ::close(fd);
  }
  // Reads away the queued events; true when there were any.
  bool Drain() {
    // Aligned for inotify_event, as the kernel writes such records here. Their content is not
    // looked at, only that some arrived.
    alignas(inotify_event) char buf[4096];
    bool any = false;
    // Reads until the queue is empty, so a burst of events counts as one signal. The descriptor
    // must be non-blocking, or the last read would hang.
    for (;;) {
      ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) {
        any = true;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      return any;
    }
  }
};

// -1 when handle is no change notification, else WAIT_OBJECT_0 or WAIT_TIMEOUT.
long WaitChangeNotification(HANDLE handle, DWORD ms) {
  auto c = kernelObjectAs<ChangeNotification>(handle);
  if (!c) return -1;
  std::lock_guard<std::mutex> guard(c->lock);
  if (c->signalled) return WAIT_OBJECT_0;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    int timeout = -1;
    if (ms != INFINITE) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Worked out afresh on each round, so interruptions do not stretch the wait; a passed
      // deadline becomes 0, never a negative, endless timeout.
      timeout = int(std::max<long long>(0, left.count()));
    }
    pollfd p{c->fd, POLLIN, 0};
    int r = ::poll(&p, 1, timeout);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return WAIT_TIMEOUT;
    if (c->Drain()) {
      c->signalled = true;
      return WAIT_OBJECT_0;
    }
    if (timeout == 0) return WAIT_TIMEOUT;
  }
}

}  // namespace nyx::win32

using namespace nyx::win32;

extern "C" {

HANDLE WINAPI FindFirstChangeNotificationA(LPCSTR path, BOOL, DWORD filter) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string p(path);
  for (char& ch : p)
    if (ch == '\\') ch = '/';
  std::error_code ec;
  if (!std::filesystem::is_directory(p, ec)) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  uint32_t mask = 0;
  if (filter & (FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_DIR_NAME))
    mask |= IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
  if (filter & (FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE)) mask |= IN_MODIFY | IN_CLOSE_WRITE;
  if (filter & (FILE_NOTIFY_CHANGE_ATTRIBUTES | FILE_NOTIFY_CHANGE_SECURITY)) mask |= IN_ATTRIB;
  if (filter & FILE_NOTIFY_CHANGE_LAST_ACCESS) mask |= IN_ACCESS;
  // A filter with no known bit would watch nothing, so it is refused.
  if (!mask) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  auto c = std::make_shared<ChangeNotification>();
  c->fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  // IN_ONLYDIR covers the path ceasing to be a folder after the check above. On failure the
  // destructor closes the descriptor if it was opened.
  if (c->fd < 0 || inotify_add_watch(c->fd, p.c_str(), mask | IN_ONLYDIR) < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  SetLastError(ERROR_SUCCESS);
  return addKernelObject(std::move(c));
}

BOOL WINAPI FindNextChangeNotification(HANDLE handle) {
  auto c = kernelObjectAs<ChangeNotification>(handle);
  if (!c) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  std::lock_guard<std::mutex> guard(c->lock);
  // Only the latch is cleared. Events queued since the last drain stay in inotify and signal the
  // next wait.
  c->signalled = false;
  return TRUE;
}

BOOL WINAPI FindCloseChangeNotification(HANDLE handle) {
  if (!kernelObjectAs<ChangeNotification>(handle) || !removeKernelObject(handle)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

}  // extern "C"
