// Share modes of open files as locks on marker bytes.
#include "win32/sharing.h"

#include <windows.h>

#include <errno.h>
#include <fcntl.h>

namespace nyx::win32 {
namespace {

// Each open holds shared locks on the bytes that name its access and what it
// denies. Far above any file's size, below the largest offset.
constexpr off_t kMarkBase = off_t(0x7FFFFFFF00000000LL);
enum Mark { kHasRead, kHasWrite, kDenyRead, kDenyWrite, kMarks };

bool SetMark(int fd, int mark, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkBase + mark;
  fl.l_len = 1;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

// True when another open holds the mark (or the question cannot be asked).
bool HeldByOther(int fd, int mark) {
  struct flock fl {};
  fl.l_type = F_WRLCK;
  fl.l_whence = SEEK_SET;
  fl.l_start = kMarkBase + mark;
  fl.l_len = 1;
  if (fcntl(fd, F_OFD_GETLK, &fl) != 0) return true;
  return fl.l_type != F_UNLCK;
}

void DropMarks(int fd) {
  for (int m = 0; m < kMarks; ++m) SetMark(fd, m, F_UNLCK);
}

}  // namespace

ShareResult TakeShareMarks(int fd, bool read, bool write, DWORD share) {
  if (!read && !write) return ShareResult::Taken;  // no data access: nothing to share
  const bool denyRead = !(share & FILE_SHARE_READ), denyWrite = !(share & FILE_SHARE_WRITE);
  const bool want[kMarks] = {read, write, denyRead, denyWrite};
  // Marks first, then the look at the others: of two opens racing, the one
  // that looks second always sees the first.
  for (int m = 0; m < kMarks; ++m) {
    if (want[m] && !SetMark(fd, m, F_RDLCK)) {
      DropMarks(fd);
      return ShareResult::Unavailable;
    }
  }
  if ((read && HeldByOther(fd, kDenyRead)) || (write && HeldByOther(fd, kDenyWrite)) ||
      (denyRead && HeldByOther(fd, kHasRead)) || (denyWrite && HeldByOther(fd, kHasWrite))) {
    DropMarks(fd);
    return ShareResult::Conflict;
  }
  return ShareResult::Taken;
}

}  // namespace nyx::win32
