// Files, folders, file search and times over POSIX.
#include <windows.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "kernel_handles.h"
#include "win32/sharing.h"
#include "sysutil.h"

using namespace nyx::win32;

namespace {

constexpr ULONGLONG kEpochDiff = 11644473600ULL;  // seconds from 1601 to 1970
// A FILETIME counts units of 100 nanoseconds, ten million to the second.
constexpr ULONGLONG kTicksPerSecond = 10000000ULL;

// The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
ULONGLONG ticks(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME fromTicks(ULONGLONG t) { return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)}; }

FILETIME fromTimespec(const struct timespec& ts) {
  long long sec = ts.tv_sec + static_cast<long long>(kEpochDiff);
  if (sec < 0) return FILETIME{0, 0};
  return fromTicks(static_cast<ULONGLONG>(sec) * kTicksPerSecond + static_cast<ULONGLONG>(ts.tv_nsec) / 100);
}

// The inverse of fromTimespec. Both sides are cast to the signed time_t before the subtraction, so
// dates before 1970 come out negative instead of wrapping.
struct timespec toTimespec(const FILETIME& ft) {
  ULONGLONG t = ticks(ft);
  struct timespec ts {};
  ts.tv_sec = static_cast<time_t>(t / kTicksPerSecond) - static_cast<time_t>(kEpochDiff);
  ts.tv_nsec = static_cast<long>((t % kTicksPerSecond) * 100);
  return ts;
}

// Asks statx for the birth time, through the descriptor when there is one, so a file renamed since
// its opening is still the one examined. Without a recorded birth time the inode change time from
// st stands in.
struct timespec creationTime(const std::string& path, int fd, const struct stat& st) {
  struct statx sx {};
  int r = fd >= 0 ? statx(fd, "", AT_EMPTY_PATH, STATX_BTIME, &sx) : statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx);
  // The call can succeed without delivering a birth time, so the mask has to be checked as well.
  if (r == 0 && (sx.stx_mask & STATX_BTIME)) {
    struct timespec ts {};
    ts.tv_sec = sx.stx_btime.tv_sec;
    ts.tv_nsec = sx.stx_btime.tv_nsec;
    return ts;
  }
  return st.st_ctim;
}

std::string baseName(const std::string& p) {
  size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// The name comes in separately because stat knows nothing of it, and a leading dot is what marks a
// file as hidden.
DWORD attributesOf(const struct stat& st, const std::string& name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) {
    a |= FILE_ATTRIBUTE_DIRECTORY;
  } else {
    a |= FILE_ATTRIBUTE_ARCHIVE;
    // Only the owner's write bit counts, whoever is asking; isReadOnly applies the same rule and
    // the two must stay in step.
    if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  }
  // The length test leaves out "." and the comparison leaves out "..", so neither folder entry is
  // shown as hidden.
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a;
}

bool isReadOnly(const struct stat& st) { return !S_ISDIR(st.st_mode) && !(st.st_mode & S_IWUSR); }

// errno of a failed path lookup: a missing folder on the way is a path error.
DWORD pathError(int err, const std::string& path) {
  // ENOENT does not say which part is missing, so the parent is looked up. For "a/b/c.txt" without
  // a folder a/b this is a path error; a bare name has the current folder as its parent and is
  // simply not found. The code arrives as an argument because this stat overwrites errno.
  if (err == ENOENT) {
    std::string parent = parentFolder(path);
    struct stat st {};
    if (path.find('/') != std::string::npos && ::stat(parent.c_str(), &st) != 0) return ERROR_PATH_NOT_FOUND;
    return ERROR_FILE_NOT_FOUND;
  }
  return errorFromErrno(err);
}

// ---- search ------------------------------------------------------------------

// '*' any run, '?' one character, compared without regard to ASCII case.
bool wildMatch(const char* p, const char* s) {
  // The last '*' seen and the place in the name where its run currently ends. Going back to the
  // latest star alone is enough, so no recursion is needed.
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*s) {
    if (*p == '*') {
      star = p++;
      resume = s;
    } else if (*p == '?' || (*p && asciiLower(*p) == asciiLower(*s))) {
      ++p;
      ++s;
    } else if (star) {
      // On a mismatch the star takes one more character and the rest is tried again. For "*b.c"
      // against "abb.c", the first b matches, '.' fails on the second b, and the retry from there
      // succeeds.
      p = star + 1;
      s = ++resume;
    } else {
      return false;
    }
  }
  while (*p == '*') ++p;
  // Stars left at the end match nothing; any other leftover in the pattern means the name was too
  // short.
  return *p == 0;
}

// Windows matching: a name without an extension also matches as "name.", so
// "*.*" finds every file and "*." finds the ones without extension.
bool nameMatches(const std::string& pattern, const std::string& name) {
  if (wildMatch(pattern.c_str(), name.c_str())) return true;
  // "Makefile" fails "*.*" at first and passes as "Makefile.". A name that has a dot gets no
  // second try, so "a.txt" does not match "*.".
  return name.find('.') == std::string::npos && wildMatch(pattern.c_str(), (name + ".").c_str());
}

// A snapshot of one entry in Windows terms, shared by the searches and the attribute query.
struct Found {
  std::string name;
  DWORD attributes = 0;
  FILETIME created{}, accessed{}, written{};
  ULONGLONG size = 0;
};

// Holds the complete sorted result from the start, with next as the index of the entry to hand
// out. Later changes in the folder do not show up in a running search.
struct Search : KernelObject {
  std::vector<Found> found;
  size_t next = 0;
};

// Collects everything known about one path. On failure f is unchanged and errno tells why, which
// GetFileAttributesExA relies on.
bool describe(const std::string& path, const std::string& name, Found& f) {
  struct stat st {};
  // Links are followed first; the second call keeps a link whose target is missing from dropping
  // out of the listing.
  if (::stat(path.c_str(), &st) != 0 && ::lstat(path.c_str(), &st) != 0) return false;
  f.name = name;
  f.attributes = attributesOf(st, name);
  f.created = fromTimespec(creationTime(path, -1, st));
  f.accessed = fromTimespec(st.st_atim);
  f.written = fromTimespec(st.st_mtim);
  f.size = S_ISDIR(st.st_mode) ? 0 : static_cast<ULONGLONG>(st.st_size);
  return true;
}

// Puts "." and ".." first, then sorts without regard to ASCII case. The exact bytes break ties, so
// "Readme" and "README" always come in the same order.
bool searchOrder(const Found& a, const Found& b) {
  auto rank = [](const std::string& n) { return n == "." ? 0 : n == ".." ? 1 : 2; };
  if (rank(a.name) != rank(b.name)) return rank(a.name) < rank(b.name);
  std::string la = asciiLower(a.name), lb = asciiLower(b.name);
  return la != lb ? la < lb : a.name < b.name;
}

// Splits the path into folder and pattern, gathers all matches at once, sorts them and registers
// the list as a kernel object. The first match goes out through first, which is set only on
// success; failures return INVALID_HANDLE_VALUE with the last error set.
HANDLE startSearch(const char* path, Found& first) {
  if (!path || !*path) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string full = posixPath(path);
  size_t slash = full.find_last_of('/');
  // "*.txt" searches ".", "/x*" searches "/", and "a/b*" searches "a". The wildcard is applied to
  // the last part only.
  std::string dir = slash == std::string::npos ? "." : (slash == 0 ? "/" : full.substr(0, slash));
  std::string pattern = slash == std::string::npos ? full : full.substr(slash + 1);
  // A path ending in a slash names a folder but gives nothing to look for.
  if (pattern.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  DIR* d = ::opendir(dir.c_str());
  if (!d) {
    // ENOTDIR belongs here too: a plain file stands where a folder was expected.
    SetLastError(errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : errorFromErrno(errno));
    return INVALID_HANDLE_VALUE;
  }
  auto search = std::make_shared<Search>();
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (!nameMatches(pattern, name)) continue;
    Found f;
    // An entry that vanishes between readdir and this call is left out and does not end the
    // search.
    if (describe(dir + "/" + name, name, f)) search->found.push_back(std::move(f));
  }
  ::closedir(d);
  if (search->found.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::sort(search->found.begin(), search->found.end(), searchOrder);
  first = search->found[0];
  // Entry 0 has already been handed out, so continueSearch begins with the second.
  search->next = 1;
  return addKernelObject(search);
}

// Copies out the next stored entry and advances. The handle must belong to a Search; any other
// kind of object is refused as invalid.
bool continueSearch(HANDLE h, Found& f) {
  auto search = kernelObjectAs<Search>(h);
  if (!search) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // The index stays put at the end, so further calls keep answering that there are no more files.
  if (search->next >= search->found.size()) {
    SetLastError(ERROR_NO_MORE_FILES);
    return false;
  }
  f = search->found[search->next++];
  return true;
}

// The fields the find records and the attribute record share.
template <class Record>
void fillCommon(const Found& f, Record* d) {
  d->dwFileAttributes = f.attributes;
  d->ftCreationTime = f.created;
  d->ftLastAccessTime = f.accessed;
  d->ftLastWriteTime = f.written;
  // The size is split into two 32-bit halves: 5368709120 bytes give a high part of 1 and a low
  // part of 1073741824.
  d->nFileSizeHigh = static_cast<DWORD>(f.size >> 32);
  d->nFileSizeLow = static_cast<DWORD>(f.size);
}

void fill(const Found& f, WIN32_FIND_DATAA* d) {
  // Clears the members that are not set here, so nothing from the caller's earlier record shows
  // through.
  std::memset(d, 0, sizeof *d);
  fillCommon(f, d);
  copyTruncated(f.name, d->cFileName, MAX_PATH);
}

void fill(const Found& f, WIN32_FIND_DATAW* d) {
  std::memset(d, 0, sizeof *d);
  fillCommon(f, d);
  // Stored names are UTF-8, so they are converted before being cut to the size of the record's
  // field.
  copyTruncated(utf8ToUtf16(f.name), d->cFileName, MAX_PATH);
}

// ---- open files --------------------------------------------------------------

struct File : KernelObject {
  // Both descriptors belong to this object and are closed by its destructor, so an early return
  // that drops the File also releases them.
  int fd = -1;
  int shareFd = -1;  // holds the share marks when fd cannot be read
  std::string path;
  bool deleteOnClose = false;
  // Runs when the last shared pointer goes, which may be after CloseHandle if another thread is
  // still inside a call on the file. The removal goes by path, so it takes whatever carries that
  // name at that moment.
  ~File() override {
    if (fd >= 0) ::close(fd);
    if (shareFd >= 0) ::close(shareFd);
    if (deleteOnClose) ::unlink(path.c_str());
  }
};

// Takes the share marks of a new open; false when another open refuses it.
// A write-only open marks through a second, readable descriptor of the same
// file; where none can be had, or the file system keeps no locks, the open
// goes unchecked.
bool takeShare(File& file, bool read, bool write, DWORD share) {
  int fd = file.fd;
  if ((::fcntl(fd, F_GETFL) & O_ACCMODE) == O_WRONLY) {
    // The /proc link leads to the very file that is open, even if its name has since been moved or
    // reused.
    fd = file.shareFd = ::open(("/proc/self/fd/" + std::to_string(file.fd)).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return true;
  }
  // Any result other than a conflict lets the open through.
  return TakeShareMarks(fd, read, write, share) != ShareResult::Conflict;
}

// Sets the last error itself, so callers can just return FALSE. The shared pointer keeps the
// descriptor open for the length of the call, even if the handle is closed meanwhile.
std::shared_ptr<File> fileOf(HANDLE h) {
  auto f = kernelObjectAs<File>(h);
  if (!f) SetLastError(ERROR_INVALID_HANDLE);
  return f;
}

}  // namespace

// Leaves the last error alone and gives -1 for a handle that is no file. The File still owns the
// descriptor, so the caller must not close it, and the number goes stale with the handle.
int nyx::win32::fileDescriptorOf(HANDLE h) {
  auto f = kernelObjectAs<File>(h);
  return f ? f->fd : -1;
}

namespace {

// Copies the data and then the permissions and times. The error code is put into errno so callers
// can translate it like that of a system call.
bool copyContent(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    errno = ec.value();
    return false;
  }
  // Trouble with permissions or times does not fail the copy, whose content is already in place.
  struct stat st {};
  if (::stat(from.c_str(), &st) == 0) {
    ::chmod(to.c_str(), st.st_mode & 07777);
    // The times go last, because writing the data has just changed them on the target.
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, 0);
  }
  return true;
}

// Works on the text alone, without touching the disk or resolving links: "/a/./b/../c/" becomes
// "/a/c/". The result always starts with a slash, so a relative path must be joined to the current
// folder first.
std::string lexicallyNormal(const std::string& path) {
  bool trailing = path.size() > 1 && path.back() == '/';
  std::vector<std::string> parts;
  size_t start = 0;
  // An index equal to the size is still allowed; it yields one empty last part, which is skipped,
  // and then start passes the end.
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    start = slash + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // A ".." at the root has nothing to remove and is dropped, so the path cannot climb above
      // "/".
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out;
  for (auto& p : parts) out += "/" + p;
  if (out.empty()) return "/";
  if (trailing) out += "/";
  return out;
}

std::string currentDirectory() {
  char buf[PATH_MAX];
  // getcwd fails when the folder has been deleted, for example; the root then stands in, so
  // callers always get an absolute path.
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string("/");
}

}  // namespace

extern "C" HANDLE WINAPI FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  Found f;
  HANDLE h = startSearch(lpFileName, f);
  // The caller's record is written only when there is a match.
  if (h != INVALID_HANDLE_VALUE) fill(f, lpFindFileData);
  return h;
}

// The name is converted to UTF-8 so both variants share one search; only the record that is filled
// differs.
extern "C" HANDLE WINAPI FindFirstFileW(LPCWSTR lpFileName, LPWIN32_FIND_DATAW lpFindFileData) {
  OptUtf8 name(lpFileName);
  Found f;
  HANDLE h = startSearch(name.get(), f);
  if (h != INVALID_HANDLE_VALUE) fill(f, lpFindFileData);
  return h;
}

extern "C" BOOL WINAPI FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  Found f;
  if (!continueSearch(hFindFile, f)) return FALSE;
  fill(f, lpFindFileData);
  return TRUE;
}

extern "C" BOOL WINAPI FindNextFileW(HANDLE hFindFile, LPWIN32_FIND_DATAW lpFindFileData) {
  Found f;
  if (!continueSearch(hFindFile, f)) return FALSE;
  fill(f, lpFindFileData);
  return TRUE;
}

extern "C" BOOL WINAPI FindClose(HANDLE hFindFile) {
  // The type is checked before the removal, so a file handle passed here by mistake is refused and
  // stays open.
  if (!kernelObjectAs<Search>(hFindFile) || !removeKernelObject(hFindFile)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI GetFileAttributesExA(LPCSTR lpFileName, GET_FILEEX_INFO_LEVELS fInfoLevelId,
                                            LPVOID lpFileInformation) {
  // The basic level is the only one handled, and this check is what makes the cast of the untyped
  // pointer further down correct.
  if (!lpFileName || fInfoLevelId != GetFileExInfoStandard || !lpFileInformation) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string p = posixPath(lpFileName);
  Found f;
  if (!describe(p, baseName(p), f)) {
    SetLastError(pathError(errno, p));
    return FALSE;
  }
  fillCommon(f, static_cast<WIN32_FILE_ATTRIBUTE_DATA*>(lpFileInformation));
  return TRUE;
}

extern "C" DWORD WINAPI GetFileAttributesA(LPCSTR lpFileName) {
  WIN32_FILE_ATTRIBUTE_DATA d;
  // The record is filled only on success, so it is not read when the query fails.
  return GetFileAttributesExA(lpFileName, GetFileExInfoStandard, &d) ? d.dwFileAttributes : INVALID_FILE_ATTRIBUTES;
}

extern "C" DWORD WINAPI GetFileAttributesW(LPCWSTR lpFileName) {
  OptUtf8 name(lpFileName);
  return GetFileAttributesA(name.get());
}

extern "C" BOOL WINAPI SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  std::string p = posixPath(lpFileName);
  struct stat st {};
  if (!lpFileName || ::stat(p.c_str(), &st) != 0) {
    SetLastError(lpFileName ? pathError(errno, p) : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (S_ISDIR(st.st_mode)) return TRUE;  // folders carry no read-only bit here
  // The file type bits are dropped, since chmod takes only permissions.
  mode_t mode = st.st_mode & 07777;
  // Setting read-only removes all three write bits, but clearing it gives back only the owner's:
  // 0666 becomes 0444 and then 0644. The other attribute bits are ignored.
  mode = (dwFileAttributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
  if (::chmod(p.c_str(), mode) != 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  std::string p = posixPath(lpPathName);
  if (p.empty()) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return FALSE;
  }
  // The process's umask still narrows this mode.
  if (::mkdir(p.c_str(), 0777) != 0) {
    // From mkdir, ENOENT means that a folder above the new one is missing, hence the path error.
    SetLastError(errno == ENOENT ? ERROR_PATH_NOT_FOUND : errorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI CreateDirectoryW(LPCWSTR lpPathName, LPSECURITY_ATTRIBUTES sa) {
  OptUtf8 name(lpPathName);
  return CreateDirectoryA(name.get(), sa);
}

extern "C" BOOL WINAPI RemoveDirectoryA(LPCSTR lpPathName) {
  std::string p = posixPath(lpPathName);
  if (::rmdir(p.c_str()) != 0) {
    // ENOTDIR is singled out, as the path or a part of it is not a folder.
    SetLastError(errno == ENOTDIR ? ERROR_DIRECTORY : pathError(errno, p));
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI DeleteFileA(LPCSTR lpFileName) {
  std::string p = posixPath(lpFileName);
  struct stat st {};
  // The link itself is examined, not its target, because unlink removes the link.
  if (::lstat(p.c_str(), &st) != 0) {
    SetLastError(pathError(errno, p));
    return FALSE;
  }
  // POSIX lets a read-only file be removed if its folder is writable, so the Windows refusal has
  // to be made by hand. The permission bits of a link say nothing about it, so links skip that
  // test.
  if (S_ISDIR(st.st_mode) || (!S_ISLNK(st.st_mode) && isReadOnly(st))) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::unlink(p.c_str()) != 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI DeleteFileW(LPCWSTR lpFileName) {
  OptUtf8 name(lpFileName);
  return DeleteFileA(name.get());
}

// Every refusal is settled before any data is written: missing source, folder as source, existing
// target, read-only target, and source and target being one file.
extern "C" BOOL WINAPI CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  std::string from = posixPath(lpExistingFileName), to = posixPath(lpNewFileName);
  struct stat src {}, dst {};
  if (::stat(from.c_str(), &src) != 0) {
    SetLastError(pathError(errno, from));
    return FALSE;
  }
  if (S_ISDIR(src.st_mode)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  if (::stat(to.c_str(), &dst) == 0) {
    if (bFailIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return FALSE;
    }
    if (S_ISDIR(dst.st_mode) || isReadOnly(dst)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
    // Device and inode reveal the same file behind two different spellings or hard links, which
    // comparing the paths would miss.
    if (src.st_dev == dst.st_dev && src.st_ino == dst.st_ino) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return FALSE;
    }
  }
  if (!copyContent(from, to)) {
    // The source was found earlier, so a missing path at this point is looked for on the target
    // side.
    SetLastError(pathError(errno, to));
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI CopyFileW(LPCWSTR lpExistingFileName, LPCWSTR lpNewFileName, BOOL bFailIfExists) {
  OptUtf8 from(lpExistingFileName), to(lpNewFileName);
  return CopyFileA(from.get(), to.get(), bFailIfExists);
}

extern "C" BOOL WINAPI MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  if (!lpExistingFileName || !lpNewFileName) {
    // A null name with the delay flag asks for deletion at the next start, which is reported as
    // unsupported rather than as a bad parameter.
    SetLastError((dwFlags & MOVEFILE_DELAY_UNTIL_REBOOT) ? ERROR_NOT_SUPPORTED : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string from = posixPath(lpExistingFileName), to = posixPath(lpNewFileName);
  struct stat src {}, dst {};
  if (::lstat(from.c_str(), &src) != 0) {
    SetLastError(pathError(errno, from));
    return FALSE;
  }
  bool replace = (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0;
  // An existing target is a collision only if it is a different file from the source.
  if (::lstat(to.c_str(), &dst) == 0 && !(src.st_dev == dst.st_dev && src.st_ino == dst.st_ino)) {
    if (!replace) {
      SetLastError(ERROR_ALREADY_EXISTS);
      return FALSE;
    }
    // Replacing works for plain files only; rename by itself would also overwrite a read-only
    // target.
    if (S_ISDIR(dst.st_mode) || S_ISDIR(src.st_mode) || isReadOnly(dst)) {
      SetLastError(ERROR_ACCESS_DENIED);
      return FALSE;
    }
  }
  // Without the replace flag the kernel checks once more as part of the rename, so a target
  // created since the lstat above is not overwritten.
  int r = replace ? ::rename(from.c_str(), to.c_str())
                  : ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
  if (r == 0) return TRUE;
  if (errno == EEXIST) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  // Only a move between file systems goes on to copying; every other failure is final.
  if (errno != EXDEV) {
    SetLastError(pathError(errno, to));
    return FALSE;
  }
  // Folders are never copied, even when the caller allows copying.
  if (!(dwFlags & MOVEFILE_COPY_ALLOWED) || S_ISDIR(src.st_mode)) {
    SetLastError(ERROR_NOT_SAME_DEVICE);
    return FALSE;
  }
  // The source is removed only after a complete copy, so a failed copy leaves it in place.
  if (!copyContent(from, to) || ::unlink(from.c_str()) != 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  // A plain move may cross file systems but does not replace an existing target.
  return MoveFileExA(lpExistingFileName, lpNewFileName, MOVEFILE_COPY_ALLOWED);
}

namespace {
// The user's temporary folder, as Windows keeps one for each user: $TMPDIR
// when set, else a folder of this user's own under /tmp (access for the
// owner only). Empty when that folder is another user's or a link.
std::string tempPath() {
  const char* t = std::getenv("TMPDIR");
  std::string p;
  // An empty variable counts as unset.
  if (t && *t) {
    p = posixPath(t);
  } else {
    // The effective user id keeps users apart: user 1000 gets /tmp/nyx-1000-temp.
    p = "/tmp/nyx-" + std::to_string(::geteuid()) + "-temp";
    if (!nyx::win32::ensurePrivateFolder(p)) return {};
  }
  // Windows callers append a file name directly, so the path must end in a separator.
  if (p.back() != '/') p += '/';
  return p;
}

// Returns the zero that signals failure, so both variants can use it inside their conditional
// expression.
DWORD tempPathOrError() {
  SetLastError(ERROR_ACCESS_DENIED);
  return 0;
}
}  // namespace

extern "C" DWORD WINAPI GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  std::string p = tempPath();
  return p.empty() ? tempPathOrError() : copyOrNeeded(p, lpBuffer, nBufferLength);
}

extern "C" DWORD WINAPI GetTempPathW(DWORD nBufferLength, LPWSTR lpBuffer) {
  std::string p = tempPath();
  return p.empty() ? tempPathOrError() : copyOrNeeded(utf8ToUtf16(p), lpBuffer, nBufferLength);
}

// With a nonzero number it only builds the name; with zero it finds a free number and creates the
// file. The return value is the number used, and 0 means failure.
extern "C" UINT WINAPI GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique,
                                        LPSTR lpTempFileName) {
  if (!lpPathName || !lpTempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string dir = posixPath(lpPathName);
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (dir.empty()) dir = ".";
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    SetLastError(ERROR_DIRECTORY);
    return 0;
  }
  // At most three characters of the prefix are used, as on Windows.
  std::string prefix = std::string(lpPrefixString ? lpPrefixString : "").substr(0, 3);
  auto nameFor = [&](UINT u) {
    // Four hex digits and the terminator fit, provided that every caller cuts the number to 16
    // bits first.
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", u);
    return dir + "/" + prefix + hex + ".TMP";
  };
  uUnique &= 0xFFFF;
  if (uUnique) {
    // A given number only makes the name; nothing is created.
    std::string name = nameFor(uUnique);
    // The terminator needs a place as well, so a name of MAX_PATH characters is already too long.
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    copyTruncated(name, lpTempFileName, MAX_PATH);
    return uUnique;
  }
  // The search starts at a number nobody can foretell; the file is made
  // anew (never an existing file or a link) and only its owner may read it.
  UINT start = 0;
  if (::getentropy(&start, sizeof start) != 0) {
    struct timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    start = static_cast<UINT>(now.tv_nsec ^ ::getpid());
  }
  // Tries each 16-bit number once and wraps around: from 0xFFFE it goes to 0xFFFF, skips 0 and
  // continues with 1.
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT u = (start + i) & 0xFFFF;
    // Zero is the failure result, so it can never be handed out as a number.
    if (!u) continue;
    std::string name = nameFor(u);
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_BUFFER_OVERFLOW);
      return 0;
    }
    int fd = ::open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      copyTruncated(name, lpTempFileName, MAX_PATH);
      return u;
    }
    // Only a taken name is worth another try; a cause such as a folder without write permission
    // would fail for the other numbers too.
    if (errno != EEXIST) {
      setErrorFromErrno(errno);
      return 0;
    }
  }
  // Every name is taken: no name, and no file.
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

extern "C" DWORD WINAPI GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  return copyOrNeeded(currentDirectory(), lpBuffer, nBufferLength);
}

extern "C" BOOL WINAPI SetCurrentDirectoryA(LPCSTR lpPathName) {
  std::string p = posixPath(lpPathName);
  if (p.empty() || ::chdir(p.c_str()) != 0) {
    // errno is consulted only if chdir really ran; an empty path never reaches it.
    SetLastError(p.empty() ? ERROR_INVALID_PARAMETER : (errno == ENOTDIR ? ERROR_DIRECTORY : pathError(errno, p)));
    return FALSE;
  }
  return TRUE;
}

// Makes the path absolute and tidies it as text; the file need not exist.
extern "C" DWORD WINAPI GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer,
                                         LPSTR* lpFilePart) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_INVALID_NAME);
    return 0;
  }
  std::string p = posixPath(lpFileName);
  if (p[0] != '/') p = currentDirectory() + "/" + p;
  p = lexicallyNormal(p);
  DWORD n = copyOrNeeded(p, lpBuffer, nBufferLength);
  // A count above the path's length means the buffer was too small and holds no path to point
  // into.
  if (lpFilePart && n <= p.size() && lpBuffer) {
    // For "/a/b.txt" the slash is at 2 and the file part starts at index 3. A path that ends in a
    // slash has no file part and gives null.
    size_t slash = p.find_last_of('/');
    *lpFilePart = slash + 1 < p.size() ? lpBuffer + slash + 1 : nullptr;
  }
  return n;
}

// No separate short names are kept, so the path comes back as posixPath writes it, provided that
// it exists.
extern "C" DWORD WINAPI GetLongPathNameA(LPCSTR lpszShortPath, LPSTR lpszLongPath, DWORD cchBuffer) {
  std::string p = posixPath(lpszShortPath);
  struct stat st {};
  if (!lpszShortPath || ::stat(p.c_str(), &st) != 0) {
    SetLastError(lpszShortPath ? pathError(errno, p) : ERROR_INVALID_PARAMETER);
    return 0;
  }
  return copyOrNeeded(p, lpszLongPath, cchBuffer);
}

extern "C" DWORD WINAPI GetShortPathNameA(LPCSTR lpszLongPath, LPSTR lpszShortPath, DWORD cchBuffer) {
  return GetLongPathNameA(lpszLongPath, lpszShortPath, cchBuffer);
}

// Turns the Windows arguments into open flags, refuses what Windows would refuse, opens without
// emptying, checks the sharing, and only then truncates and registers the handle. Keep that order:
// an open that is turned down must leave the file's content as it was.
extern "C" HANDLE WINAPI CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                     LPSECURITY_ATTRIBUTES, DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes,
                                     HANDLE) {
  if (!lpFileName || !*lpFileName) {
    SetLastError(ERROR_PATH_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::string p = posixPath(lpFileName);
  bool read = dwDesiredAccess & (GENERIC_READ | GENERIC_ALL | FILE_READ_DATA);
  bool write = dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA);
  // Append access without general write access becomes O_APPEND, so writes land at the end
  // wherever the file pointer is.
  bool appendOnly = (dwDesiredAccess & FILE_APPEND_DATA) && !(dwDesiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA));
  // A request for neither reading nor writing, as used to query attributes, still opens read-only
  // because POSIX needs some mode.
  int flags = O_CLOEXEC | (write ? (read ? O_RDWR : O_WRONLY) : O_RDONLY);
  if (appendOnly) flags |= O_APPEND;
  switch (dwCreationDisposition) {
    case CREATE_NEW: flags |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: flags |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: flags |= O_CREAT; break;
    case TRUNCATE_EXISTING:
      // Emptying a file needs write access, so a read-only request is turned down here.
      if (!write) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
      }
      flags |= O_TRUNC;
      break;
    default: SetLastError(ERROR_INVALID_PARAMETER); return INVALID_HANDLE_VALUE;
  }
  struct stat st {};
  bool existed = ::stat(p.c_str(), &st) == 0;
  if (existed && S_ISDIR(st.st_mode)) {
    // A folder can be opened only with the backup flag, and never for writing.
    if (!(dwFlagsAndAttributes & FILE_FLAG_BACKUP_SEMANTICS) || write) {
      SetLastError(ERROR_ACCESS_DENIED);
      return INVALID_HANDLE_VALUE;
    }
    // Replaces the flags built so far, so no create or truncate bit from the disposition reaches a
    // folder.
    flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
  } else if (existed && dwCreationDisposition == CREATE_NEW) {
    SetLastError(ERROR_FILE_EXISTS);
    return INVALID_HANDLE_VALUE;
  } else if (existed && (write || (flags & O_TRUNC)) && isReadOnly(st)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return INVALID_HANDLE_VALUE;
  }
  // Matters only if the file is created now; the new descriptor may still write even when the mode
  // is read-only.
  mode_t mode = (dwFlagsAndAttributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
  // An existing file is emptied only once the share check let the open in.
  const bool truncate = (flags & O_TRUNC) != 0;
  int fd = ::open(p.c_str(), flags & ~O_TRUNC, mode);
  if (fd < 0) {
    // EEXIST can still occur if someone created the file after the stat above.
    SetLastError(errno == EEXIST ? ERROR_FILE_EXISTS : pathError(errno, p));
    return INVALID_HANDLE_VALUE;
  }
  // From here on the File owns the descriptor, and the early returns below close it by dropping
  // the object.
  auto file = std::make_shared<File>();
  file->fd = fd;
  if (!(flags & O_DIRECTORY) && !takeShare(*file, read, write, dwShareMode)) {
    SetLastError(ERROR_SHARING_VIOLATION);
    return INVALID_HANDLE_VALUE;
  }
  if (truncate && ::ftruncate(fd, 0) != 0) {
    setErrorFromErrno(errno);
    return INVALID_HANDLE_VALUE;
  }
  // The path and the delete flag are set only after all checks have passed, so a refused open
  // cannot delete the file when its File is destroyed.
  file->path = p;
  file->deleteOnClose = (dwFlagsAndAttributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  HANDLE h = addKernelObject(file);
  // These two dispositions succeed on an existing file too, and callers learn which case it was
  // from the last error. Other successful opens reset it.
  bool reports = dwCreationDisposition == CREATE_ALWAYS || dwCreationDisposition == OPEN_ALWAYS;
  SetLastError(existed && reports ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return h;
}

extern "C" HANDLE WINAPI CreateFileW(LPCWSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                                     LPSECURITY_ATTRIBUTES sa, DWORD dwCreationDisposition,
                                     DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  OptUtf8 name(lpFileName);
  return CreateFileA(name.get(), dwDesiredAccess, dwShareMode, sa, dwCreationDisposition, dwFlagsAndAttributes,
                     hTemplateFile);
}

extern "C" BOOL WINAPI ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
                                LPDWORD lpNumberOfBytesRead, LPOVERLAPPED) {
  // Zeroed first so that every failure return reports no bytes.
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = 0;
  auto f = fileOf(hFile);
  if (!f) return FALSE;
  DWORD done = 0;
  // One read may deliver less than asked, so the loop goes on until the buffer is full or the file
  // ends. At the end of the file the call succeeds with a count of 0.
  while (done < nNumberOfBytesToRead) {
    ssize_t n = ::read(f->fd, static_cast<char*>(lpBuffer) + done, nNumberOfBytesToRead - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // The handle has already been checked, so EBADF means that it was opened without read
      // access.
      SetLastError(errno == EISDIR ? ERROR_INVALID_FUNCTION : errno == EBADF ? ERROR_ACCESS_DENIED : errorFromErrno(errno));
      return FALSE;
    }
    if (n == 0) break;
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesRead) *lpNumberOfBytesRead = done;
  return TRUE;
}

extern "C" BOOL WINAPI WriteFile(HANDLE hFile, LPCVOID lpBuffer, DWORD nNumberOfBytesToWrite,
                                 LPDWORD lpNumberOfBytesWritten, LPOVERLAPPED) {
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = 0;
  auto f = fileOf(hFile);
  if (!f) return FALSE;
  DWORD done = 0;
  while (done < nNumberOfBytesToWrite) {
    ssize_t n = ::write(f->fd, static_cast<const char*>(lpBuffer) + done, nNumberOfBytesToWrite - done);
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes is treated as a full disk; without that the loop would never end. The
    // bytes written so far are still reported.
    if (n <= 0) {
      SetLastError(n < 0 ? (errno == EBADF ? ERROR_ACCESS_DENIED : errorFromErrno(errno)) : ERROR_DISK_FULL);
      if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
      return FALSE;
    }
    done += static_cast<DWORD>(n);
  }
  if (lpNumberOfBytesWritten) *lpNumberOfBytesWritten = done;
  return TRUE;
}

// Turns the move into an absolute position before seeking, so a target before the start can be
// told from other failures.
extern "C" BOOL WINAPI SetFilePointerEx(HANDLE hFile, LARGE_INTEGER liDistanceToMove, PLARGE_INTEGER lpNewFilePointer,
                                        DWORD dwMoveMethod) {
  auto f = fileOf(hFile);
  if (!f) return FALSE;
  int whence = dwMoveMethod == FILE_BEGIN ? SEEK_SET : dwMoveMethod == FILE_CURRENT ? SEEK_CUR
             : dwMoveMethod == FILE_END   ? SEEK_END
                                          : -1;
  if (whence < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  off_t base = whence == SEEK_SET ? 0 : ::lseek(f->fd, 0, whence);
  // From position 100 a move of -150 is refused with ERROR_NEGATIVE_SEEK, where lseek would only
  // say EINVAL.
  if (base < 0 || (liDistanceToMove.QuadPart < 0 && -liDistanceToMove.QuadPart > base)) {
    SetLastError(base < 0 ? errorFromErrno(errno) : ERROR_NEGATIVE_SEEK);
    return FALSE;
  }
  // A position past the end is allowed; the file grows only when something is written there.
  off_t pos = ::lseek(f->fd, base + liDistanceToMove.QuadPart, SEEK_SET);
  if (pos < 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  if (lpNewFilePointer) lpNewFilePointer->QuadPart = pos;
  return TRUE;
}

extern "C" DWORD WINAPI SetFilePointer(HANDLE hFile, LONG lDistanceToMove, PLONG lpDistanceToMoveHigh,
                                       DWORD dwMoveMethod) {
  LARGE_INTEGER dist, pos;
  // With a high part, the two halves form one signed 64-bit distance, so the low half must not be
  // sign-extended. Without it the low part is signed by itself: -10 moves back ten bytes.
  dist.QuadPart = lpDistanceToMoveHigh
                      ? static_cast<LONGLONG>((static_cast<ULONGLONG>(static_cast<DWORD>(*lpDistanceToMoveHigh)) << 32) |
                                              static_cast<DWORD>(lDistanceToMove))
                      : lDistanceToMove;
  if (!SetFilePointerEx(hFile, dist, &pos, dwMoveMethod)) return INVALID_SET_FILE_POINTER;
  if (lpDistanceToMoveHigh) *lpDistanceToMoveHigh = static_cast<LONG>(pos.QuadPart >> 32);
  // A low half of 0xFFFFFFFF looks just like INVALID_SET_FILE_POINTER, and the cleared last error
  // lets callers tell success from failure.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(pos.QuadPart);
}

extern "C" BOOL WINAPI GetFileSizeEx(HANDLE hFile, PLARGE_INTEGER lpFileSize) {
  auto f = fileOf(hFile);
  struct stat st {};
  if (!f) return FALSE;
  if (::fstat(f->fd, &st) != 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  lpFileSize->QuadPart = st.st_size;
  return TRUE;
}

extern "C" DWORD WINAPI GetFileSize(HANDLE hFile, LPDWORD lpFileSizeHigh) {
  LARGE_INTEGER size;
  if (!GetFileSizeEx(hFile, &size)) return INVALID_FILE_SIZE;
  if (lpFileSizeHigh) *lpFileSizeHigh = static_cast<DWORD>(size.QuadPart >> 32);
  // Cleared for the same reason as in SetFilePointer: a valid low half can equal
  // INVALID_FILE_SIZE.
  SetLastError(NO_ERROR);
  return static_cast<DWORD>(size.QuadPart);
}

// Makes the current position the new length, so it cuts the file or extends it with zeros.
extern "C" BOOL WINAPI SetEndOfFile(HANDLE hFile) {
  auto f = fileOf(hFile);
  if (!f) return FALSE;
  off_t pos = ::lseek(f->fd, 0, SEEK_CUR);
  if (pos < 0 || ::ftruncate(f->fd, pos) != 0) {
    // ftruncate answers with one of these two when the descriptor is not open for writing.
    SetLastError(errno == EINVAL || errno == EBADF ? ERROR_ACCESS_DENIED : errorFromErrno(errno));
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI FlushFileBuffers(HANDLE hFile) {
  auto f = fileOf(hFile);
  if (!f) return FALSE;
  // EINVAL means the object cannot be synced at all, which counts as success.
  if (::fsync(f->fd) != 0 && errno != EINVAL) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

extern "C" BOOL WINAPI GetFileTime(HANDLE hFile, LPFILETIME lpCreationTime, LPFILETIME lpLastAccessTime,
                                   LPFILETIME lpLastWriteTime) {
  auto f = fileOf(hFile);
  struct stat st {};
  if (!f) return FALSE;
  if (::fstat(f->fd, &st) != 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  // The open descriptor takes precedence over the stored path here, so a rename since the open
  // does no harm.
  if (lpCreationTime) *lpCreationTime = fromTimespec(creationTime(f->path, f->fd, st));
  if (lpLastAccessTime) *lpLastAccessTime = fromTimespec(st.st_atim);
  if (lpLastWriteTime) *lpLastWriteTime = fromTimespec(st.st_mtim);
  return TRUE;
}

// POSIX offers no way to set a birth time, so the creation time is ignored and the call still
// succeeds.
extern "C" BOOL WINAPI SetFileTime(HANDLE hFile, const FILETIME*, const FILETIME* lpLastAccessTime,
                                   const FILETIME* lpLastWriteTime) {
  auto f = fileOf(hFile);
  if (!f) return FALSE;
  struct timespec times[2];
  // Marks both stamps as "leave alone"; a null argument keeps that mark.
  times[0].tv_nsec = times[1].tv_nsec = UTIME_OMIT;
  if (lpLastAccessTime) times[0] = toTimespec(*lpLastAccessTime);
  if (lpLastWriteTime) times[1] = toTimespec(*lpLastWriteTime);
  if (::futimens(f->fd, times) != 0) {
    setErrorFromErrno(errno);
    return FALSE;
  }
  return TRUE;
}

// Works for every kind of kernel object. What closing means is up to the object's destructor,
// which for a File also releases its share marks' descriptor.
extern "C" BOOL WINAPI CloseHandle(HANDLE hObject) {
  if (!removeKernelObject(hObject)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

// ---- times -------------------------------------------------------------------

extern "C" void WINAPI GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  *lpSystemTimeAsFileTime = fromTimespec(now);
}

extern "C" BOOL WINAPI FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime) {
  ULONGLONG t = ticks(*lpFileTime);
  // Windows treats the value as signed here, so one with the top bit set is rejected.
  if (t >> 63) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  using namespace std::chrono;
  ULONGLONG secs = t / kTicksPerSecond;
  long long daysSince1601 = static_cast<long long>(secs / 86400);
  ULONGLONG rest = secs % 86400;
  // The calendar arithmetic is left to chrono. 864000000000 ticks are 86400 seconds, one day, and
  // give 2 January 1601.
  sys_days day = sys_days(year{1601} / January / 1) + days{daysSince1601};
  year_month_day ymd(day);
  lpSystemTime->wYear = static_cast<WORD>(static_cast<int>(ymd.year()));
  lpSystemTime->wMonth = static_cast<WORD>(static_cast<unsigned>(ymd.month()));
  lpSystemTime->wDay = static_cast<WORD>(static_cast<unsigned>(ymd.day()));
  // Both sides number the days from Sunday as 0.
  lpSystemTime->wDayOfWeek = static_cast<WORD>(weekday(day).c_encoding());
  lpSystemTime->wHour = static_cast<WORD>(rest / 3600);
  lpSystemTime->wMinute = static_cast<WORD>(rest / 60 % 60);
  lpSystemTime->wSecond = static_cast<WORD>(rest % 60);
  // Ten thousand ticks make a millisecond; anything finer is dropped.
  lpSystemTime->wMilliseconds = static_cast<WORD>(t % kTicksPerSecond / 10000);
  return TRUE;
}

extern "C" BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime) {
  using namespace std::chrono;
  const SYSTEMTIME& s = *lpSystemTime;
  year_month_day ymd{year{s.wYear}, month{s.wMonth}, day{s.wDay}};
  // The calendar check rejects dates such as 30 February, and the year limits keep the result
  // within a signed 64-bit tick count. The weekday member is not looked at.
  if (s.wYear < 1601 || s.wYear > 30827 || !ymd.ok() || s.wHour > 23 || s.wMinute > 59 || s.wSecond > 59 ||
      s.wMilliseconds > 999) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  long long d = (sys_days(ymd) - sys_days(year{1601} / January / 1)).count();
  // The unsigned 64-bit factors keep the sum from being computed in int.
  ULONGLONG secs = static_cast<ULONGLONG>(d) * 86400 + s.wHour * 3600ULL + s.wMinute * 60ULL + s.wSecond;
  *lpFileTime = fromTicks(secs * kTicksPerSecond + s.wMilliseconds * 10000ULL);
  return TRUE;
}

namespace {
// The local zone's current offset from UTC in FILETIME ticks (Windows applies
// today's bias to any time).
long long localBiasTicks() {
  time_t now = ::time(nullptr);
  struct tm tmv {};
  localtime_r(&now, &tmv);
  // Positive east of Greenwich: two hours ahead gives 72000000000. A negative offset cast to
  // unsigned by the callers still works, because unsigned arithmetic wraps.
  return static_cast<long long>(tmv.tm_gmtoff) * static_cast<long long>(kTicksPerSecond);
}
}  // namespace

extern "C" BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime) {
  *lpLocalFileTime = fromTicks(ticks(*lpFileTime) + static_cast<ULONGLONG>(localBiasTicks()));
  return TRUE;
}

// Undoes FileTimeToLocalFileTime as long as the zone's offset has not changed between the two
// calls.
extern "C" BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime) {
  *lpFileTime = fromTicks(ticks(*lpLocalFileTime) - static_cast<ULONGLONG>(localBiasTicks()));
  return TRUE;
}

extern "C" LONG WINAPI CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2) {
  // Joined to 64 bits first, so the high half decides and the low half only breaks ties.
  ULONGLONG a = ticks(*lpFileTime1), b = ticks(*lpFileTime2);
  return a < b ? -1 : a > b ? 1 : 0;
}

extern "C" void WINAPI GetSystemTime(LPSYSTEMTIME lpSystemTime) {
  FILETIME ft;
  GetSystemTimeAsFileTime(&ft);
  FileTimeToSystemTime(&ft, lpSystemTime);
}

extern "C" void WINAPI GetLocalTime(LPSYSTEMTIME lpSystemTime) {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  struct tm tmv {};
  // The offset is taken for the same instant as the time itself, so the two agree even around a
  // clock change.
  localtime_r(&now.tv_sec, &tmv);
  FILETIME ft = fromTimespec(now);
  ft = fromTicks(ticks(ft) + static_cast<ULONGLONG>(static_cast<long long>(tmv.tm_gmtoff) * 10000000LL));
  FileTimeToSystemTime(&ft, lpSystemTime);
}
