// Helpers shared by the system half of the Windows stand-in (paths, the
// configuration folder, atomic file replacement, text conversion). Internal:
// not installed with the public headers.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "win32/utf8.h"

namespace nyx::win32 {

// A Windows-style path as a POSIX path: '\' becomes '/', and a leading drive
// ("C:\" or "C:/") is dropped since there are no drives; a name that exists
// as written stays as it is.
std::string posixPath(std::string_view path);
std::string posixPath(const char* path);

// The configuration folder: $NYX_CONFIG_DIR, else $XDG_CONFIG_HOME/nyx, else
// ~/.config/nyx. Created (with parents) when `create` is set.
std::string configDir(bool create);

// Bare names (no folder) resolve into the configuration folder; others go
// through posixPath.
std::string resolveConfigFile(const char* name, bool createDir);

// Makes the folder `dir` (its parent must exist) with access for its owner
// only, or accepts it when it is a folder of ours (a link or another user's
// folder is refused, errno EACCES); a group or other bit is taken away.
bool ensurePrivateFolder(const std::string& dir);

// Holds an exclusive advisory lock on a folder for read-modify-write cycles
// of files in it, across threads and processes.
class FolderLock {
 public:
  explicit FolderLock(const std::string& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

 private:
  int fd_ = -1;
};

std::string parentFolder(const std::string& path);

// Identity of a file's content as far as stat shows it.
struct FileStamp {
  bool exists = false;
  uint64_t dev = 0, ino = 0, size = 0;
  int64_t sec = 0, nsec = 0;
  int err = 0;  // errno of the failed stat
  static FileStamp of(const std::string& path);
  bool operator==(const FileStamp&) const = default;
  // File times tick coarsely and inode numbers are reused, so an equal stamp
  // proves an unchanged file only when the last change is a while ago.
  bool settled() const;
};

// Reads a whole file; false when it cannot be read (errno kept).
bool readWholeFile(const std::string& path, std::string& out);

// Replaces `path` by writing a temporary file beside it and renaming it over
// the old one, so readers see the old or the new content, never a mix.
bool replaceFileAtomically(const std::string& path, std::string_view content);

// errno → ERROR_* code.
DWORD errorFromErrno(int err);
inline void setErrorFromErrno(int err) { SetLastError(errorFromErrno(err)); }

char asciiLower(char c);
std::string asciiLower(std::string_view s);
bool iequals(std::string_view a, std::string_view b);

// Decodes one character at s[i] and advances i; an invalid or truncated
// sequence yields U+FFFD, advances one byte and clears `valid`.
char32_t decodeUtf8(std::string_view s, size_t& i, bool& valid);
void appendUtf16(std::u16string& out, char32_t c);

// UTF-8 <-> UTF-16; invalid input becomes U+FFFD.
std::u16string utf8ToUtf16(std::string_view s);
std::string utf16ToUtf8(std::u16string_view s);
size_t u16len(const char16_t* s);
// Null stays null: for optional string arguments of the "W" entry points.
struct OptUtf8 {
  std::string text;
  bool present = false;
  explicit OptUtf8(const char16_t* s) : present(s != nullptr) {
    if (s) text = utf16ToUtf8(s);
  }
  const char* get() const { return present ? text.c_str() : nullptr; }
};

// Copies `s` into a caller's buffer of `size` units with Windows rules: at
// most size-1 units and a terminator; returns the number of units copied.
DWORD copyTruncated(std::string_view s, char* buf, DWORD size);
DWORD copyTruncated(std::u16string_view s, char16_t* buf, DWORD size);

// Copies `s` for functions that return the needed size (with terminator) when
// the buffer is too small, and the length without terminator when it fits.
DWORD copyOrNeeded(std::string_view s, char* buf, DWORD size);
DWORD copyOrNeeded(std::u16string_view s, char16_t* buf, DWORD size);

}  // namespace nyx::win32
