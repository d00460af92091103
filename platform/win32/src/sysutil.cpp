/*
 * Carries Windows-style requests over to POSIX: paths are translated, files are read whole or
 * replaced by rename, errno becomes an ERROR_* code, and text is converted between UTF-8 and
 * UTF-16. The configuration folder found by configDir serves resolveConfigFile and also decides
 * the mode of new files in replaceFileAtomically. Replacing a file takes no lock, so a
 * read-modify-write cycle has to hold a FolderLock from the read to the replacement. File
 * functions that return false leave the cause in errno, ready for errorFromErrno.
 */
#include "sysutil.h"

#include <windows.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace nyx::win32 {

std::string posixPath(std::string_view path) {
  std::string s(path);
  struct stat st {};
  // Only names with a backslash cost this lookup. lstat also finds a link whose target is gone.
  if (s.find('\\') != std::string::npos && ::lstat(s.c_str(), &st) == 0) return s;  // exists as written
  for (char& c : s)
    if (c == '\\') c = '/';
  // Runs after the slashes are turned, so one test covers both spellings: "C:\mail\a.txt" becomes
  // "/mail/a.txt". "C:a.txt" has no slash in third place and is left alone.
  if (s.size() >= 3 && ((s[0] >= 'A' && s[0] <= 'Z') || (s[0] >= 'a' && s[0] <= 'z')) && s[1] == ':' &&
      s[2] == '/')
    s.erase(0, 2);
  return s;
}

std::string posixPath(const char* path) { return path ? posixPath(std::string_view(path)) : std::string(); }

}  // namespace nyx::win32

std::string NyxLocalPath(const char* path) { return nyx::win32::posixPath(path); }

namespace nyx::win32 {

// A variable that is set but empty counts as unset, and the next source is tried.
std::string configDir(bool create) {
  std::string dir;
  const char* env = std::getenv("NYX_CONFIG_DIR");
  if (env && *env) {
    dir = env;
  } else if ((env = std::getenv("XDG_CONFIG_HOME")) && *env) {
    dir = std::string(env) + "/nyx";
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      struct passwd* pw = getpwuid(getuid());
      home = pw ? pw->pw_dir : "/tmp";
    }
    dir = std::string(home) + "/.config/nyx";
  }
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  if (create) {
    // The folder holds settings with passwords and the mail outbox: made
    // for its owner alone (one that exists is left as it is).
    std::error_code ec;
    // Parents get the default mode; only the last folder is made with 0700. Failures are not
    // reported here, and the path is returned either way.
    std::filesystem::create_directories(parentFolder(dir), ec);
    ::mkdir(dir.c_str(), 0700);
  }
  return dir;
}

std::string resolveConfigFile(const char* name, bool createDir) {
  // Translated before the test, so a backslash also counts as naming a folder: "sub\a.ini"
  // normally becomes "sub/a.ini" and does not go to the configuration folder.
  std::string p = posixPath(name);
  if (p.find('/') != std::string::npos) return p;
  return configDir(createDir) + "/" + p;
}

bool ensurePrivateFolder(const std::string& dir) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  // lstat rather than stat, so a link is seen as a link and fails the S_ISDIR test even if it
  // points to a folder.
  if (::lstat(dir.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) {
    errno = EACCES;
    return false;
  }
  // Matters for a folder that existed before: with mode 0750 the mask leaves 050, and it is
  // narrowed to 0700.
  if ((st.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return false;
  return true;
}

// flock belongs to the open file, and each object opens the folder anew, so threads of one process
// exclude each other too. For the same reason a thread that locks a folder it already holds
// through another FolderLock waits forever.
FolderLock::FolderLock(const std::string& folder) {
  fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ >= 0) {
    while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
    }
  }
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

// Purely textual: "/x/a.txt" gives "/x", "/a.txt" gives "/" and "a.txt" gives ".".
std::string parentFolder(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Follows links, so the stamp describes the target. After a failed stat only err is filled in, and
// two stamps with the same error compare equal.
FileStamp FileStamp::of(const std::string& path) {
  FileStamp f;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    f.err = errno;
    return f;
  }
  f.exists = true;
  f.dev = st.st_dev;
  f.ino = st.st_ino;
  f.size = static_cast<uint64_t>(st.st_size);
  f.sec = st.st_mtim.tv_sec;
  f.nsec = st.st_mtim.tv_nsec;
  return f;
}

bool FileStamp::settled() const {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  // Whole seconds are compared: a file changed at second 100 is settled from second 103. A time in
  // the future gives a negative difference and is not settled.
  return now.tv_sec - sec > 2;
}

// After a read error, out holds whatever had arrived by then, so use it only when the result is
// true.
bool readWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept aside because close may overwrite errno.
      int e = errno;
      ::close(fd);
      errno = e;
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool replaceFileAtomically(const std::string& path, std::string_view content) {
  std::string target = path;
  struct stat st {};
  bool exists = ::lstat(path.c_str(), &st) == 0;
  // rename would replace the link itself, so the file behind it becomes the target. When the link
  // leads nowhere, realpath fails and the link is what gets replaced.
  if (exists && S_ISLNK(st.st_mode)) {
    char real[PATH_MAX];
    if (::realpath(path.c_str(), real)) target = real;
    exists = ::stat(target.c_str(), &st) == 0;
  }
  std::string dir = parentFolder(target);
  // Also right without a slash: npos + 1 wraps to 0 and the whole name is taken.
  std::string base = target.substr(target.rfind('/') + 1);
  // Placed in the target's own folder because rename cannot cross file systems. mkstemp fills in
  // the X's, so tmp then holds the real name.
  std::string tmp = dir + "/." + base + ".XXXXXX";
  int fd = ::mkstemp(tmp.data());
  if (fd < 0) return false;
  // A new file of the configuration folder is its owner's alone.
  const std::string config = configDir(false) + "/";
  // config ends in a slash, so a sibling such as "nyx2" does not match. mkstemp creates the file
  // with 0600; the mode set next keeps an existing file's permission bits.
  const bool privateFile = target.compare(0, config.size(), config) == 0;
  ::fchmod(fd, exists ? (st.st_mode & 07777) : privateFile ? 0600 : 0644);
  const char* p = content.data();
  size_t left = content.size();
  // write may accept only part of the data, so the loop goes on from where it stopped.
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write that returns 0 sets no errno, so EIO stands in for it.
      int e = n < 0 ? errno : EIO;
      ::close(fd);
      ::unlink(tmp.c_str());
      errno = e;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  // Some file systems report a failed write only at close, so it is checked before the rename.
  // Until the rename succeeds the old file is untouched.
  if (::close(fd) != 0 || ::rename(tmp.c_str(), target.c_str()) != 0) {
    int e = errno;
    ::unlink(tmp.c_str());
    errno = e;
    return false;
  }
  return true;
}

// Several errno values share a code, so the mapping cannot be reversed; values not listed become
// ERROR_GEN_FAILURE.
DWORD errorFromErrno(int err) {
  switch (err) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ELOOP: return ERROR_INVALID_NAME;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBUSY:
    case ETXTBSY: return ERROR_BUSY;
    case ESPIPE: return ERROR_SEEK_ON_DEVICE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    default: return ERROR_GEN_FAILURE;
  }
}

// Independent of the locale and leaves bytes from 0x80 up alone, so UTF-8 text stays intact. As a
// result iequals treats accented capitals and small letters as different.
char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string asciiLower(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = asciiLower(c);
  return r;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (asciiLower(a[i]) != asciiLower(b[i])) return false;
  return true;
}

// i must be below s.size(). valid is only ever cleared, so a caller can set it once before a loop
// and test it afterwards.
char32_t decodeUtf8(std::string_view s, size_t& i, bool& valid) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len;
  char32_t c;
  char32_t min;
  // The ranges leave out 0xC0 and 0xC1, which could only begin overlong forms, and leads above
  // 0xF4, which would pass U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    valid = false;
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    valid = false;
    ++i;
    return 0xFFFD;
  }
  // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
  for (int k = 1; k < len; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) {
      valid = false;
      // Skips just the lead byte, so a good character right after a broken lead is still decoded.
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (b & 0x3F);
  }
  // Refuses what the lead byte alone cannot rule out: overlong forms such as E0 80 80, surrogates
  // such as ED A0 80, and values past U+10FFFF.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    valid = false;
    ++i;
    return 0xFFFD;
  }
  i += len;
  return c;
}

// Does not check its input: c must be at most U+10FFFF and no surrogate. U+20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Reads up to a terminator or length units, so a full field needs no terminator. max counts bytes
// of output.
std::string utf16FieldToUtf8(const char16_t* text, size_t length, size_t max) {
  std::string out;
  for (size_t i = 0; i < length && text[i]; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    std::string ch;
    appendUtf8(ch, c);
    // Each character is encoded apart first, so the limit never cuts one in half: 'a' followed by
    // U+20AC with max 3 yields just "a".
    if (out.size() + ch.size() > max) break;
    out += ch;
  }
  return out;
}

void appendUtf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    // The reverse of the pair formula: U+1F600 leaves 0xF600, whose upper bits give D83D and lower
    // ten DE00.
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

std::u16string utf8ToUtf16(std::string_view s) {
  std::u16string out;
  // Enough for any input: one to three bytes make one unit and four bytes make two, so the units
  // never outnumber the bytes.
  out.reserve(s.size());
  bool valid = true;
  for (size_t i = 0; i < s.size();) appendUtf16(out, decodeUtf8(s, i, valid));
  return out;
}

// Converts the whole view, embedded zeros included, unlike utf16FieldToUtf8. A surrogate without
// its partner becomes U+FFFD.
std::string utf16ToUtf8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    appendUtf8(out, c);
  }
  return out;
}

size_t u16len(const char16_t* s) {
  size_t n = 0;
  if (s)
    while (s[n]) ++n;
  return n;
}

namespace {
// Sizes are in units of C, not bytes. "abcdef" into a buffer of 4 writes "abc" and returns 3; a
// null or zero-sized buffer gets nothing and returns 0.
template <class C>
DWORD copyTruncatedT(std::basic_string_view<C> s, C* buf, DWORD size) {
  if (!buf || size == 0) return 0;
  size_t n = s.size() < size ? s.size() : size - 1;
  std::memcpy(buf, s.data(), n * sizeof(C));
  buf[n] = 0;
  return static_cast<DWORD>(n);
}

// For "abc", a size of 3 returns 4 and writes nothing, while a size of 4 writes it and returns 3.
// A result below size therefore means success, provided buf is not null.
template <class C>
DWORD copyOrNeededT(std::basic_string_view<C> s, C* buf, DWORD size) {
  if (!buf || s.size() >= size) return static_cast<DWORD>(s.size() + 1);
  std::memcpy(buf, s.data(), s.size() * sizeof(C));
  buf[s.size()] = 0;
  return static_cast<DWORD>(s.size());
}
}  // namespace

DWORD copyTruncated(std::string_view s, char* buf, DWORD size) { return copyTruncatedT(s, buf, size); }
DWORD copyTruncated(std::u16string_view s, char16_t* buf, DWORD size) { return copyTruncatedT(s, buf, size); }
DWORD copyOrNeeded(std::string_view s, char* buf, DWORD size) { return copyOrNeededT(s, buf, size); }
DWORD copyOrNeeded(std::u16string_view s, char16_t* buf, DWORD size) { return copyOrNeededT(s, buf, size); }

}  // namespace nyx::win32
