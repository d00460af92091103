// Opening document files: regular files only, checked on the open descriptor.
#include "fileio.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ctlbase/panmsgs.h"

namespace ctlbase {

// Opens paths for reading and accepts regular files only; ReadRegularFile and LastContent both
// open through it, so they share its checks. The type is tested with fstat on the open descriptor,
// so the file tested is the file read even if the path is replaced meanwhile. Failures all give
// PAN_ERR_FILENOTFOUND and differ only in the reason text; reason and size may be null.
FilePtr OpenRegularFile(const std::string& path, int& error, std::string* reason, uint64_t* size) {
  auto fail = [&](const char* why) {
    error = PAN_ERR_FILENOTFOUND;
    if (reason) *reason = why;
    return FilePtr();
  };
  // O_NONBLOCK: opening a FIFO without a writer must not wait for one. The
  // flag is cleared again once the descriptor is known to be a regular file.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    switch (errno) {
      case ENOENT:
      case ENOTDIR: return fail("file not found");
      case EACCES:
      case EPERM: return fail("file cannot be read: access denied");
      case ENAMETOOLONG: return fail("path too long");
      case ELOOP: return fail("too many symbolic links");
      default: return fail("file cannot be opened");
    }
  }
  struct stat st {};
  // When fstat itself fails, st is still zeroed, so the reason becomes "not a regular file".
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    bool folder = S_ISDIR(st.st_mode);
    ::close(fd);
    return fail(folder ? "file is a folder" : "not a regular file");
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  FILE* f = ::fdopen(fd, "rb");
  // The stream owns the descriptor only once fdopen succeeds; until then each failure path must
  // close it.
  if (!f) {
    ::close(fd);
    return fail("file cannot be opened");
  }
  if (size) *size = uint64_t(st.st_size);
  error = PAN_ERR_NONE;
  return FilePtr(f);
}

bool ReadRegularFile(const std::string& path, std::string& out, int& error, std::string* reason) {
  uint64_t size = 0;
  FilePtr f = OpenRegularFile(path, error, reason, &size);
  if (!f) return false;
  out.clear();
  // The size is only a hint: the loop reads to the end, so a file that has grown since is still
  // read whole.
  out.reserve(size_t(size));
  char buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) out.append(buf, n);
  // fread returns 0 both at the end and on an error; after an error, out keeps the part already
  // read.
  if (std::ferror(f.get())) {
    error = PAN_ERR_FILENOTFOUND;
    if (reason) *reason = "file cannot be read";
    return false;
  }
  return true;
}

// Returns at most n bytes ending at the last non-blank byte, or an empty string on any failure.
std::string LastContent(const std::string& path, size_t n) {
  int error = 0;
  uint64_t size = 0;
  FilePtr f = OpenRegularFile(path, error, nullptr, &size);
  if (!f || n == 0) return {};
  auto blank = [](unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A; };
  constexpr uint64_t kBlock = 65536;
  std::string block;
  // Back from the end, a block at a time, to the last byte that is not blank.
  uint64_t end = size;
  while (end > 0) {
    // For 70000 bytes the first block covers 4464 to 70000, the next 0 to 4464.
    const uint64_t start = end > kBlock ? end - kBlock : 0;
    block.resize(size_t(end - start));
    if (::fseeko(f.get(), off_t(start), SEEK_SET) != 0 ||
        std::fread(block.data(), 1, block.size(), f.get()) != block.size())
      return {};
    size_t i = block.size();
    while (i > 0 && blank(static_cast<unsigned char>(block[i - 1]))) --i;
    if (i > 0) {
      end = start + i;
      break;
    }
    end = start;
  }
  if (end == 0) return {};
  // With end 100 and n 30 this reads bytes 70 to 99; with end 10, all ten.
  const uint64_t from = end > n ? end - n : 0;
  std::string out(size_t(end - from), '\0');
  if (::fseeko(f.get(), off_t(from), SEEK_SET) != 0 || std::fread(out.data(), 1, out.size(), f.get()) != out.size())
    return {};
  return out;
}

}  // namespace ctlbase
