// What a helper program of the engine writes to the engine (descriptor 3):
// progress bytes and frames of a kind byte, a 64-bit length and the body,
// whose records are packed field by field and read back with every length
// checked against what is left.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace ctlbase::helper {

// The descriptor a helper writes to.
inline constexpr int kOutput = 3;
// One step of progress: a byte of its own between frames.
inline constexpr char kProgress = 'P';

// ---- The helper's side ------------------------------------------------------

inline bool WriteAll(int fd, const void* p, size_t n) {
  auto* c = static_cast<const char*>(p);
  while (n) {
    ssize_t w = ::write(fd, c, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    c += w, n -= size_t(w);
  }
  return true;
}

inline bool WriteFrame(int fd, char kind, const std::string& body) {
  uint64_t n = body.size();
  return WriteAll(fd, &kind, 1) && WriteAll(fd, &n, 8) && WriteAll(fd, body.data(), body.size());
}

inline bool WriteProgress(int fd) { return WriteAll(fd, &kProgress, 1); }

// Takes the first whole frame off the front of `in` (a helper's own helper
// writes frames without progress bytes); false while it has not come whole.
inline bool TakeFrame(std::string& in, char& kind, std::string& body) {
  uint64_t n;
  if (in.size() < 9) return false;
  std::memcpy(&n, in.data() + 1, 8);
  if (in.size() - 9 < n) return false;
  kind = in[0];
  body.assign(in, 9, size_t(n));
  in.erase(0, 9 + size_t(n));
  return true;
}

// ---- Records to bytes and back ------------------------------------------------

class Packer {
 public:
  void U32(uint32_t v) { Raw(&v, 4); }
  void I32(int32_t v) { Raw(&v, 4); }
  void F32(const float* v, size_t n) { Raw(v, n * 4); }
  void F64(double v) { Raw(&v, 8); }
  void F64(const double* v, size_t n) { Raw(v, n * 8); }
  void Text(const std::string& s) {
    U32(uint32_t(s.size()));
    Raw(s.data(), s.size());
  }
  template <class T>
  void List(const std::vector<T>& v) {
    U32(uint32_t(v.size()));
    Raw(v.data(), v.size() * sizeof(T));
  }
  std::string bytes;

 private:
  void Raw(const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); }
};

class Unpacker {
 public:
  Unpacker(const char* p, size_t n) : p_(p), end_(p + n) {}
  explicit Unpacker(const std::string& s) : Unpacker(s.data(), s.size()) {}
  bool U32(uint32_t& v) { return Raw(&v, 4); }
  bool I32(int32_t& v) { return Raw(&v, 4); }
  bool F32(float* v, size_t n) { return Raw(v, n * 4); }
  bool F64(double& v) { return Raw(&v, 8); }
  bool F64(double* v, size_t n) { return Raw(v, n * 8); }
  bool Text(std::string& s) {
    uint32_t n;
    if (!U32(n) || n > Left()) return false;
    s.assign(p_, n);
    p_ += n;
    return true;
  }
  template <class T>
  bool List(std::vector<T>& v) {
    uint32_t n;
    if (!U32(n) || n > Left() / sizeof(T)) return false;
    v.resize(n);
    return Raw(v.data(), n * sizeof(T));
  }
  size_t Left() const { return size_t(end_ - p_); }

 private:
  bool Raw(void* out, size_t n) {
    if (n > Left()) return false;
    if (n) std::memcpy(out, p_, n);
    p_ += n;
    return true;
  }
  const char* p_;
  const char* end_;
};

}  // namespace ctlbase::helper
