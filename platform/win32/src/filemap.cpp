// Named file mappings over files in the runtime folder.
//
// Every handle and every view keeps a shared advisory lock on the mapping's
// file; the kernel drops those locks when a process ends. Whoever creates the
// mapping while nobody else holds a lock starts from zeroed memory, which
// gives the Windows lifetime: the mapping vanishes with its last user. A
// guard file serialises the check against concurrent creators. Mappings of
// open files map the file itself.
#include <windows.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <mutex>
#include <string>

#include "ipc.h"
#include "kernel_handles.h"
#include "sysutil.h"
#include "win32/process.h"

using namespace nyx::win32;

namespace {

struct Mapping : KernelObject {
  int fd = -1;
  uint64_t size = 0;
  bool writable = true;
  ~Mapping() override {
    if (fd >= 0) ::close(fd);
  }
};

struct View {
  size_t length = 0;
  int fd = -1;  // keeps the mapping's lock while the view exists
};

struct Views {
  std::mutex mu;
  std::map<uintptr_t, View> byAddress;
};

Views& views() {
  static auto* v = new Views;
  return *v;
}

// Holds the guard lock of one mapping name.
class Guard {
 public:
  explicit Guard(const std::string& path) {
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~Guard() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// Opens (creating when asked) the file of a named mapping under its guard.
// *fresh is set when no other user held it. -1 with the error set on failure.
int openNamed(LPCSTR name, bool create, uint64_t size, bool* fresh) {
  std::string dir;
  if (!runtimeDir(&dir)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return -1;
  }
  std::string path = runtimeObjectPath(dir, "map.", name, false);
  Guard guard(path + ".guard");
  if (!guard.ok()) {
    setErrorFromErrno(errno);
    return -1;
  }
  int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT : 0), 0600);
  if (fd < 0) {
    SetLastError(errno == ENOENT ? ERROR_FILE_NOT_FOUND : errorFromErrno(errno));
    return -1;
  }
  *fresh = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (*fresh && !create) {
    ::close(fd);
    SetLastError(ERROR_FILE_NOT_FOUND);
    return -1;
  }
  struct stat st;
  bool ok = ::fstat(fd, &st) == 0;
  if (ok && *fresh) ok = ::ftruncate(fd, 0) == 0 && ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  else if (ok && create && static_cast<uint64_t>(st.st_size) < size) ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  // Downgrade (or take) the shared lock while the guard still holds others off.
  if (ok) ok = ::flock(fd, LOCK_SH) == 0;
  if (!ok) {
    setErrorFromErrno(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

uint64_t fileSize(int fd) {
  struct stat st;
  return ::fstat(fd, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// A mapping of an open file's bytes. It keeps the file open after its handle
// is closed; size 0 maps the whole file, a larger size grows a file opened
// for writing.
HANDLE mapOpenFile(HANDLE hFile, DWORD protect, uint64_t size) {
  const int fd = fileDescriptorOf(hFile);
  if (fd < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  const int access = ::fcntl(fd, F_GETFL) & O_ACCMODE;
  if (access == O_WRONLY || (protect == PAGE_READWRITE && access != O_RDWR)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  const uint64_t now = fileSize(fd);
  if (size == 0) size = now;
  if (size == 0) {
    SetLastError(ERROR_FILE_INVALID);  // an empty file cannot be mapped whole
    return nullptr;
  }
  if (size > now) {
    if (protect != PAGE_READWRITE) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    if (::ftruncate(fd, static_cast<off_t>(size)) != 0) {
      setErrorFromErrno(errno);
      return nullptr;
    }
  }
  auto m = std::make_shared<Mapping>();
  m->fd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (m->fd < 0) {
    setErrorFromErrno(errno);
    return nullptr;
  }
  m->size = size;
  m->writable = protect == PAGE_READWRITE;
  HANDLE h = addKernelObject(m);
  SetLastError(ERROR_SUCCESS);
  return h;
}

}  // namespace

namespace nyx::win32 {

int mappingDescriptor(HANDLE h, uint64_t* size) {
  auto m = kernelObjectAs<Mapping>(h);
  if (!m) return -1;
  if (size) *size = m->size;
  return m->fd;
}

HANDLE adoptMapping(int fd, bool writable) {
  auto m = std::make_shared<Mapping>();
  m->fd = fd;
  m->size = fileSize(fd);
  m->writable = writable;
  return addKernelObject(m);
}

}  // namespace nyx::win32

extern "C" {

BOOL NyxGetFileMappingSize(HANDLE hFileMappingObject, ULONGLONG* size) {
  uint64_t n = 0;
  if (nyx::win32::mappingDescriptor(hFileMappingObject, &n) < 0) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (size) *size = n;
  return TRUE;
}

HANDLE WINAPI CreateFileMappingA(HANDLE hFile, LPSECURITY_ATTRIBUTES, DWORD flProtect, DWORD dwMaximumSizeHigh,
                                 DWORD dwMaximumSizeLow, LPCSTR lpName) {
  uint64_t size = (static_cast<uint64_t>(dwMaximumSizeHigh) << 32) | dwMaximumSizeLow;
  DWORD protect = flProtect & 0xFF;
  if (protect != PAGE_READWRITE && protect != PAGE_READONLY && protect != PAGE_WRITECOPY) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (hFile != INVALID_HANDLE_VALUE) {
    if (lpName && *lpName) {
      SetLastError(ERROR_NOT_SUPPORTED);
      return nullptr;
    }
    return mapOpenFile(hFile, protect, size);
  }
  if (size == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto m = std::make_shared<Mapping>();
  m->writable = protect == PAGE_READWRITE;
  bool fresh = true;
  if (lpName && *lpName) {
    m->fd = openNamed(lpName, true, size, &fresh);
  } else {
    m->fd = ::memfd_create("nyx-mapping", MFD_CLOEXEC);
    if (m->fd >= 0 && ::ftruncate(m->fd, static_cast<off_t>(size)) != 0) {
      ::close(m->fd);
      m->fd = -1;
    }
    if (m->fd < 0) setErrorFromErrno(errno);
  }
  if (m->fd < 0) return nullptr;
  m->size = fileSize(m->fd);
  HANDLE h = addKernelObject(m);
  SetLastError(fresh ? ERROR_SUCCESS : ERROR_ALREADY_EXISTS);
  return h;
}

HANDLE WINAPI OpenFileMappingA(DWORD dwDesiredAccess, BOOL, LPCSTR lpName) {
  if (!lpName || !*lpName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto m = std::make_shared<Mapping>();
  bool fresh = false;
  m->fd = openNamed(lpName, false, 0, &fresh);
  if (m->fd < 0) return nullptr;
  m->size = fileSize(m->fd);
  m->writable = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  return addKernelObject(m);
}

LPVOID WINAPI MapViewOfFile(HANDLE hFileMappingObject, DWORD dwDesiredAccess, DWORD dwFileOffsetHigh,
                            DWORD dwFileOffsetLow, SIZE_T dwNumberOfBytesToMap) {
  auto m = kernelObjectAs<Mapping>(hFileMappingObject);
  if (!m) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  uint64_t offset = (static_cast<uint64_t>(dwFileOffsetHigh) << 32) | dwFileOffsetLow;
  bool write = (dwDesiredAccess & FILE_MAP_WRITE) != 0;
  bool copy = (dwDesiredAccess & FILE_MAP_COPY) != 0 && !write;
  if ((write && !m->writable) || offset % static_cast<uint64_t>(::sysconf(_SC_PAGESIZE)) != 0 ||
      offset >= m->size || (dwNumberOfBytesToMap && offset + dwNumberOfBytesToMap > m->size)) {
    SetLastError(write && !m->writable ? ERROR_ACCESS_DENIED : ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  size_t length = dwNumberOfBytesToMap ? dwNumberOfBytesToMap : static_cast<size_t>(m->size - offset);
  int prot = PROT_READ | (write || copy ? PROT_WRITE : 0);
  void* p = ::mmap(nullptr, length, prot, copy ? MAP_PRIVATE : MAP_SHARED, m->fd, static_cast<off_t>(offset));
  if (p == MAP_FAILED) {
    setErrorFromErrno(errno);
    return nullptr;
  }
  Views& v = views();
  std::lock_guard<std::mutex> lock(v.mu);
  v.byAddress[reinterpret_cast<uintptr_t>(p)] = View{length, ::fcntl(m->fd, F_DUPFD_CLOEXEC, 0)};
  return p;
}

// The view at that address (taken out of the table when `remove`); false
// with ERROR_INVALID_ADDRESS when there is none.
static bool findView(LPCVOID address, bool remove, View* out) {
  Views& v = views();
  std::lock_guard<std::mutex> lock(v.mu);
  auto it = v.byAddress.find(reinterpret_cast<uintptr_t>(address));
  if (it == v.byAddress.end()) {
    SetLastError(ERROR_INVALID_ADDRESS);
    return false;
  }
  *out = it->second;
  if (remove) v.byAddress.erase(it);
  return true;
}

BOOL WINAPI UnmapViewOfFile(LPCVOID lpBaseAddress) {
  View view;
  if (!findView(lpBaseAddress, true, &view)) return FALSE;
  ::munmap(const_cast<void*>(lpBaseAddress), view.length);
  if (view.fd >= 0) ::close(view.fd);
  return TRUE;
}

BOOL WINAPI FlushViewOfFile(LPCVOID lpBaseAddress, SIZE_T) {
  View view;
  return findView(lpBaseAddress, false, &view) &&
         ::msync(const_cast<void*>(lpBaseAddress), view.length, MS_SYNC) == 0;
}

}  // extern "C"
