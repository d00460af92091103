// Compound files opened with access and sharing modes that other opens respect.
#include "sharedfile.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <win32/sharing.h>

namespace ole::cfb {
namespace {

// Sharing is kept by the share marks of the Windows stand-in, so compound
// files and CreateFile opens of one file respect each other. The gate byte,
// an open-file-description lock far past any data, serialises the
// check-and-take step and whole-file reads and writes of compound files.
constexpr off_t kGateByte = 0x7FFFFF00;

// Waits in the kernel until the gate is free and starts over when a signal interrupts the wait.
// Unlocking has nothing to wait for, so it uses the non-blocking command.
bool SetGate(int fd, short type) {
  struct flock fl {};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = kGateByte;
  fl.l_len = 1;
  for (;;) {
    if (fcntl(fd, type == F_UNLCK ? F_OFD_SETLK : F_OFD_SETLKW, &fl) == 0) return true;
    if (errno != EINTR) return false;
  }
}

HRESULT FromErrno(int e) {
  switch (e) {
    case ENOENT: return STG_E_FILENOTFOUND;
    case ENOTDIR: return STG_E_PATHNOTFOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return STG_E_ACCESSDENIED;
    case EROFS: return STG_E_DISKISWRITEPROTECTED;
    case EEXIST: return STG_E_FILEALREADYEXISTS;
    case EMFILE:
    case ENFILE: return STG_E_TOOMANYOPENFILES;
    case ENOSPC:
    case EFBIG: return STG_E_MEDIUMFULL;
    case ENOMEM: return STG_E_INSUFFICIENTMEMORY;
    default: return STG_E_UNKNOWN;
  }
}

}  // namespace

// A write lock needs a descriptor open for writing, so a read-only one takes a read lock.
// Read-only holders can therefore share the gate, while a writable one has it alone.
bool SharedFile::gate(bool lock) { return SetGate(fd_, !lock ? F_UNLCK : fdWritable_ ? F_WRLCK : F_RDLCK); }

HRESULT SharedFile::open(const std::string& path, DWORD mode, Disposition disposition) {
  close();
  const DWORD access = mode & 3;
  if (access == 3) return STG_E_INVALIDFLAG;
  const bool wantRead = access != STGM_WRITE;
  const bool wantWrite = access != STGM_READ;
  const DWORD share = mode & 0x70;
  // Turns what the mode denies into what it lets others do: STGM_SHARE_DENY_WRITE leaves
  // FILE_SHARE_READ, STGM_SHARE_EXCLUSIVE leaves 0, and a mode without sharing bits leaves both.
  const DWORD lets = (share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_READ ? 0 : FILE_SHARE_READ) |
                     (share == STGM_SHARE_EXCLUSIVE || share == STGM_SHARE_DENY_WRITE ? 0 : FILE_SHARE_WRITE);

  // Asks for read and write whatever the mode says, because readAll also serves storages opened
  // with STGM_WRITE. The read-only retry below is for callers that want no write access.
  int flags = O_RDWR | O_CLOEXEC;
  if (disposition == Disposition::CreateNew) flags |= O_CREAT | O_EXCL;
  if (disposition == Disposition::Replace) flags |= O_CREAT;
  int fd = ::open(path.c_str(), flags, 0666);
  bool writable = fd >= 0;
  if (fd < 0 && !wantWrite && (errno == EACCES || errno == EROFS)) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return FromErrno(errno);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return STG_E_ACCESSDENIED;
  }
  // The members are set before the gate is taken, since gate() works on fd_ and fdWritable_ and
  // close() cleans up after a later failure.
  fd_ = fd;
  fdWritable_ = writable;
  path_ = path;

  if (!gate(true)) {
    close();
    return STG_E_LOCKVIOLATION;
  }
  HRESULT hr = S_OK;
  switch (nyx::win32::TakeShareMarks(fd_, wantRead, wantWrite, lets)) {
    case nyx::win32::ShareResult::Taken: break;
    case nyx::win32::ShareResult::Conflict: hr = STG_E_SHAREVIOLATION; break;
    case nyx::win32::ShareResult::Unavailable: hr = STG_E_LOCKVIOLATION; break;
  }
  // Emptied only once the share marks are held and while the gate is still closed, so a refused
  // open leaves the contents as they were.
  if (hr == S_OK && disposition == Disposition::Replace && ftruncate(fd_, 0) != 0) hr = FromErrno(errno);
  gate(false);
  if (hr != S_OK) close();
  return hr;
}

// A repeated call does nothing. path_ is kept, so the name can still be asked for after closing.
void SharedFile::close() {
  if (fd_ >= 0) ::close(fd_);  // drops every lock of this open
  fd_ = -1;
}

HRESULT SharedFile::readAll(std::vector<uint8_t>* out) {
  if (fd_ < 0) return STG_E_INVALIDHANDLE;
  gate(true);
  HRESULT hr = S_OK;
  struct stat st {};
  if (fstat(fd_, &st) != 0) {
    hr = STG_E_READFAULT;
  } else {
    try {
      out->resize(size_t(st.st_size));
    } catch (const std::bad_alloc&) {
      hr = STG_E_INSUFFICIENTMEMORY;
    }
    size_t done = 0;
    // pread may return less than asked, so the loop goes on from done until the size seen by fstat
    // is reached.
    while (hr == S_OK && done < out->size()) {
      ssize_t n = pread(fd_, out->data() + done, out->size() - done, off_t(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        out->resize(done);  // shrank under us: read what is there
        break;
      }
      done += size_t(n);
    }
  }
  gate(false);
  return hr;
}

HRESULT SharedFile::writeAll(const std::vector<uint8_t>& image) {
  if (fd_ < 0) return STG_E_INVALIDHANDLE;
  if (!fdWritable_) return STG_E_ACCESSDENIED;
  gate(true);
  HRESULT hr = S_OK;
  size_t done = 0;
  while (done < image.size()) {
    ssize_t n = pwrite(fd_, image.data() + done, image.size() - done, off_t(done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      hr = n < 0 ? FromErrno(errno) : STG_E_WRITEFAULT;
      break;
    }
    done += size_t(n);
  }
  // Cuts off the tail of a longer old image: writing 1536 bytes over a file of 4096 would
  // otherwise leave 2560 old bytes behind.
  if (hr == S_OK && ftruncate(fd_, off_t(image.size())) != 0) hr = FromErrno(errno);
  gate(false);
  return hr;
}

}  // namespace ole::cfb
