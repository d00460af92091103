// Files by handle over stdio streams. Handles index a process-wide table; a
// stream remembers whether it last read or wrote, so switching direction
// repositions it as the C library requires.
#include "baseio.h"
#include "internal.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <random>
#include <sys/stat.h>
#include <unistd.h>
#include <deque>

namespace {

// None means that the next call may read or write without repositioning, as after opening or
// seeking.
enum class LastOp { None, Read, Write };

// A null stream marks a free slot.
struct OpenFile {
  FILE* stream = nullptr;
  LastOp last = LastOp::None;
};

// Guards the table, not the streams: lookup releases it before its caller uses the entry. Callers
// must not close a handle while another thread is still using it.
std::mutex g_filesMutex;
// A deque keeps entries in place as it grows. Slot 0 is never handed out.
std::deque<OpenFile> g_files(1);

OpenFile* lookup(int handle) {
  std::lock_guard<std::mutex> lock(g_filesMutex);
  if (handle <= 0 || static_cast<size_t>(handle) >= g_files.size() || !g_files[handle].stream)
    return nullptr;
  return &g_files[handle];
}

int addFile(FILE* stream) {
  std::lock_guard<std::mutex> lock(g_filesMutex);
  // The lowest free slot is reused, so a closed handle's number may soon stand for another file.
  // Starting at 1 leaves 0 free to mean "no file".
  for (size_t i = 1; i < g_files.size(); ++i) {
    if (!g_files[i].stream) {
      g_files[i] = OpenFile{stream, LastOp::None};
      return static_cast<int>(i);
    }
  }
  g_files.push_back(OpenFile{stream, LastOp::None});
  return static_cast<int>(g_files.size() - 1);
}

void switchTo(OpenFile* f, LastOp op) {
  // Moving by zero bytes keeps the position but satisfies the rule that an update stream needs a
  // positioning call between reading and writing.
  if (f->last != LastOp::None && f->last != op) fseek(f->stream, 0, SEEK_CUR);
  f->last = op;
}

}  // namespace

namespace baseio {

std::string localPath(const char* path) {
  std::string p = path ? path : "";
  if (p.find('\\') == std::string::npos) return p;
  // A backslash is a character of a file name here: a name that exists as
  // written is that file; only otherwise is it a folder separator.
  struct stat st {};
  // lstat does not follow links, so even a dangling link with a backslash in its name counts as
  // existing.
  if (::lstat(p.c_str(), &st) == 0) return p;
  for (char& c : p)
    if (c == '\\') c = '/';
  return p;
}

// Copies at most size - 1 bytes and terminates the result: "hello" with size 4 becomes "hel".
void copyCut(char* out, int size, std::string_view text) {
  if (!out || size <= 0) return;
  size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : static_cast<size_t>(size - 1);
  memcpy(out, text.data(), n);
  out[n] = '\0';
}

}  // namespace baseio

using baseio::localPath;

// Returns 1 or 0, and the handle stays 0 on every failure. The low two bits of mode choose reading
// (0), writing (1) or both (2); unknown bits are refused, and so is creating without write access.
int PanOpenFile(const char* path, int* handle, int mode) {
  if (handle) *handle = 0;
  if (!handle || !path || !*path) return 0;
  int access = mode & 3;
  bool create = (mode & PAN_OPEN_CREATE) != 0;
  if ((mode & ~(3 | PAN_OPEN_CREATE)) != 0 || access == 3) return 0;
  if (create && access == 0) return 0;
  int flags = O_CLOEXEC;
  const char* fmode;
  switch (access) {
    case 0: flags |= O_RDONLY; fmode = "rb"; break;
    // fdopen does not truncate for "wb", so without PAN_OPEN_CREATE an existing file keeps its
    // contents and is overwritten in place.
    case 1: flags |= O_WRONLY; fmode = "wb"; break;
    default: flags |= O_RDWR; fmode = "r+b"; break;
  }
  if (create) flags |= O_CREAT | O_TRUNC;
  std::string p = localPath(path);
  int fd = open(p.c_str(), flags, 0666);
  if (fd < 0) return 0;
  struct stat st;
  // A folder can be opened for reading, so it has to be turned away here. Asking the descriptor
  // rather than the path tests the very file that was opened.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return 0;
  }
  // Once fdopen succeeds the stream owns the descriptor and fclose closes both; until then it must
  // be closed by hand.
  FILE* stream = fdopen(fd, fmode);
  if (!stream) {
    close(fd);
    return 0;
  }
  *handle = addFile(stream);
  return 1;
}

int PanReadFile(void* buffer, int count, int handle) {
  OpenFile* f = lookup(handle);
  if (!f || count < 0 || (!buffer && count > 0)) return -1;
  switchTo(f, LastOp::Read);
  size_t n = fread(buffer, 1, static_cast<size_t>(count), f->stream);
  // Bytes read before an error are still returned; -1 means that none were. Clearing the error
  // lets a later call try again.
  if (n < static_cast<size_t>(count) && ferror(f->stream)) {
    clearerr(f->stream);
    return n ? static_cast<int>(n) : -1;
  }
  return static_cast<int>(n);
}

int PanWriteFile(const void* buffer, int count, int handle) {
  OpenFile* f = lookup(handle);
  if (!f || count < 0 || (!buffer && count > 0)) return -1;
  switchTo(f, LastOp::Write);
  // The stream is buffered, so a full count does not prove that the data reached the file; a late
  // failure can show up in PanCloseFile.
  size_t n = fwrite(buffer, 1, static_cast<size_t>(count), f->stream);
  if (n < static_cast<size_t>(count)) clearerr(f->stream);
  return static_cast<int>(n);
}

LONG PanSeekFile(int handle, LONG offset, int origin) {
  OpenFile* f = lookup(handle);
  if (!f || origin < 0 || origin > 2) return -1;
  static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
  if (fseek(f->stream, offset, whence[origin]) != 0) return -1;
  // The seek itself serves as the repositioning between reading and writing, so switchTo need not
  // add another.
  f->last = LastOp::None;
  long pos = ftell(f->stream);
  return pos < 0 || pos > 0x7fffffffL ? -1 : static_cast<LONG>(pos);
}

LONG PanTellFile(int handle) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  long pos = ftell(f->stream);
  return pos < 0 || pos > 0x7fffffffL ? -1 : static_cast<LONG>(pos);
}

LONG PanFileSize(int handle) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  // fstat sees only what has left the stream's buffer, so pending output is pushed out first.
  if (f->last == LastOp::Write) fflush(f->stream);
  struct stat st;
  if (fstat(fileno(f->stream), &st) != 0) return -1;
  // Data written past the end but not yet flushed counts too.
  long pos = ftell(f->stream);
  off_t size = st.st_size > pos ? st.st_size : pos;
  return size > 0x7fffffff ? -1 : static_cast<LONG>(size);
}

// Compares the position with the size instead of using feof, so it gives 1 as soon as the last
// byte has been read, and at once for an empty file.
int PanEof(int handle) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  LONG size = PanFileSize(handle);
  long pos = ftell(f->stream);
  return pos >= size ? 1 : 0;
}

int PanCloseFile(int handle) {
  FILE* stream;
  {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    if (handle <= 0 || static_cast<size_t>(handle) >= g_files.size() || !g_files[handle].stream)
      return -1;
    stream = g_files[handle].stream;
    // The slot is freed under the lock and the stream closed outside it, so a slow flush does not
    // block other files. The handle is gone even when fclose fails and -1 is returned.
    g_files[handle] = OpenFile{};
  }
  return fclose(stream) == 0 ? 0 : -1;
}

int PanGetc(int handle) {
  OpenFile* f = lookup(handle);
  if (!f) return -1;
  switchTo(f, LastOp::Read);
  int c = fgetc(f->stream);
  return c == EOF ? -1 : c;
}

char* PanGets(char* buffer, int maximum, int handle) {
  OpenFile* f = lookup(handle);
  if (!f || !buffer || maximum <= 0) return nullptr;
  // There is room only for the terminator, so no character can be read. Null at the end of the
  // file still lets a reading loop stop.
  if (maximum == 1) {
    buffer[0] = '\0';
    return PanEof(handle) == 1 ? nullptr : buffer;
  }
  switchTo(f, LastOp::Read);
  return fgets(buffer, maximum, f->stream);
}

int PanFPrintf(int handle, const char* format, ...) {
  OpenFile* f = lookup(handle);
  if (!f || !format) return -1;
  switchTo(f, LastOp::Write);
  va_list args;
  va_start(args, format);
  int n = vfprintf(f->stream, format, args);
  va_end(args);
  return n;
}

LONG PanFileSize(const char* path) {
  struct stat st;
  if (!path || stat(localPath(path).c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size > 0x7fffffff ? -1 : static_cast<LONG>(st.st_size);
}

int PanUnlink(const char* path) {
  if (!path || !*path) return -1;
  return unlink(localPath(path).c_str()) == 0 ? 0 : -1;
}

int PanAppendFile(const char* target, const char* source) {
  if (!target || !source || !*target || !*source) return 0;
  // The source is opened first, so a missing source does not create an empty target.
  FILE* in = fopen(localPath(source).c_str(), "rbe");
  if (!in) return 0;
  FILE* out = fopen(localPath(target).c_str(), "abe");
  if (!out) {
    fclose(in);
    return 0;
  }
  char buf[65536];
  bool ok = true;
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) {
    if (fwrite(buf, 1, n, out) != n) {
      ok = false;
      break;
    }
  }
  if (ferror(in)) ok = false;
  fclose(in);
  // Closing writes out the last buffered bytes, so its result counts as well. After a failure the
  // target keeps whatever was already appended.
  if (fclose(out) != 0) ok = false;
  return ok ? 1 : 0;
}

DWORD PanGetTempPath(DWORD size, char* buffer) {
  const char* dir = getenv("TMPDIR");
  std::string p = dir && *dir ? localPath(dir) : "/tmp";
  if (p.back() != '/') p += '/';
  // Success returns the length without the terminator, too small a buffer the size needed with it.
  // For "/tmp/", size 6 returns 5 and size 5 returns 6, so a result below size means success.
  if (!buffer || size <= p.size()) return static_cast<DWORD>(p.size() + 1);
  memcpy(buffer, p.c_str(), p.size() + 1);
  return static_cast<DWORD>(p.size());
}

int PanMakeTmpName(char* buffer) {
  if (!buffer) return 0;
  buffer[0] = '\0';
  char dir[MAX_PATH];
  DWORD len = PanGetTempPath(MAX_PATH, dir);
  // Leaves room for the 13 characters of the name and its terminator. The caller's buffer should
  // hold MAX_PATH bytes.
  if (len == 0 || len >= MAX_PATH - 16) return 0;
  thread_local std::mt19937 rng{std::random_device{}()};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char path[MAX_PATH + 32];
    snprintf(path, sizeof path, "%span%06x.tmp", dir, static_cast<unsigned>(rng() & 0xffffff));
    // Creating the file reserves its name; callers open it again to write.
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
      close(fd);
      strcpy(buffer, path);
      return 1;
    }
    // Only a name already taken is worth another try; other errors, such as a folder that cannot
    // be written, would just repeat.
    if (errno != EEXIST) return 0;
  }
  return 0;
}

int PanStat(const char* path, struct stat* info) {
  if (!path || !info) return -1;
  return stat(localPath(path).c_str(), info) == 0 ? 0 : -1;
}
