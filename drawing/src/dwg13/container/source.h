// The bytes of a drawing as a section container reads them: a drawing held
// in memory, or one read through an open file handle (an identify reads
// only the pages it needs).
#pragma once

#include <cstdint>

#include "dwg13/bits.h"

namespace dwgacc::dwg13 {

// A little-endian 32-bit value.
inline uint32_t le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0] | (p[1] << 8) | (p[2] << 16)) | (uint32_t{p[3]} << 24);
}

class DrawingSource {
 public:
  virtual ~DrawingSource() = default;
  virtual int64_t size() const = 0;
  // Copies up to n bytes at the offset into out: the number copied, 0 past
  // the end, -1 for a negative offset or count or a failed read.
  virtual int64_t read(int64_t offset, void* out, int64_t n) = 0;
  // Exactly n bytes, or false.
  bool read_exact(int64_t offset, void* out, int64_t n) { return n >= 0 && read(offset, out, n) == n; }
  bool read_long(int64_t offset, int32_t& value);
};

class MemorySource : public DrawingSource {
 public:
  explicit MemorySource(ByteSpan bytes) : bytes_(bytes) {}
  int64_t size() const override { return bytes_.size; }
  int64_t read(int64_t offset, void* out, int64_t n) override;

 private:
  ByteSpan bytes_;
};

// Reads through a file handle of the base I/O services; the handle stays
// the caller's.
class HandleSource : public DrawingSource {
 public:
  explicit HandleSource(int handle);
  int64_t size() const override { return size_; }
  int64_t read(int64_t offset, void* out, int64_t n) override;

 private:
  int handle_;
  int64_t size_ = 0;
};

}  // namespace dwgacc::dwg13
