// Files written beside their targets under unforeseeable names.
#include <win32/partfile.h>

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>

namespace nyx {

PartFile::PartFile(const std::string& target, unsigned mode) : target_(target) {
  for (int attempt = 0; attempt < 64; ++attempt) {
    uint64_t draw = 0;
    if (::getrandom(&draw, sizeof draw, 0) != ssize_t(sizeof draw)) {
      error_ = errno;
      return;
    }
    char tail[32];
    std::snprintf(tail, sizeof tail, ".%016llx.part~", static_cast<unsigned long long>(draw));
    name_ = target + tail;
    fd_ = ::open(name_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    if (fd_ >= 0) return;
    error_ = errno;
    if (error_ != EEXIST) break;
  }
  name_.clear();
}

PartFile::~PartFile() { abandon(); }

FILE* PartFile::stream() {
  if (!stream_ && fd_ >= 0) {
    stream_ = ::fdopen(fd_, "wb");
    if (stream_) fd_ = -1;
  }
  return stream_;
}

bool PartFile::write(const void* data, size_t size) {
  if (stream_) return std::fwrite(data, 1, size, stream_) == size;
  const char* at = static_cast<const char*>(data);
  while (size > 0 && fd_ >= 0) {
    const ssize_t n = ::write(fd_, at, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    at += n, size -= size_t(n);
  }
  return size == 0;
}

bool PartFile::close() {
  bool good = true;
  if (stream_) good = std::fclose(stream_) == 0, stream_ = nullptr;
  if (fd_ >= 0) good = ::close(fd_) == 0 && good, fd_ = -1;
  return good;
}

bool PartFile::commit() {
  if (name_.empty()) return false;
  bool good = true;
  if (stream_) good = std::fflush(stream_) == 0;
  good = close() && good;
  if (good && std::rename(name_.c_str(), target_.c_str()) == 0) {
    name_.clear();
    return true;
  }
  abandon();
  return false;
}

void PartFile::abandon() {
  close();
  if (!name_.empty()) ::unlink(name_.c_str());
  name_.clear();
}

}  // namespace nyx
