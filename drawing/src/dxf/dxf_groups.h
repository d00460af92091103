// Reading the groups (code and value) of a DXF file, in the ASCII form and
// in the binary form of release 12.
#pragma once

#include <cstdint>

#include "base/library.h"

namespace dwgacc {

constexpr int kDxfTextSize = 7169;  // the longest string value and its terminator
constexpr int kDxfLineSize = 260;   // an ASCII line keeps 259 characters

// The last group read. A group of one type leaves the values of the other
// types as they were.
struct DxfGroup {
  int code = 0;
  char text[kDxfTextSize] = {};
  int16_t integer = 0;
  double real = 0;
  int32_t start = 0;  // offset of the group's code
  int32_t end = 0;    // offset just behind its value
};

class DxfGroupReader {
 public:
  // Groups are read through whatever handle the referenced variable holds
  // at the time of the read.
  explicit DxfGroupReader(const FileHandle& handle) : handle_(handle) {}

  void set_binary(bool binary) { binary_ = binary; }
  bool binary() const { return binary_; }

  // Reads one group: 1, or 0 at the end of the data (no error) or when a
  // value cannot be read (read_error() is then set).
  int read();
  const DxfGroup& group() const { return group_; }

  bool read_error() const { return error_; }
  void clear_error() { error_ = false; }

  int32_t tell() const;
  bool seek(int32_t offset) const;
  // Bytes read as they stand, outside the group structure; the count read.
  int read_raw(void* buffer, int count) const;
  // Back to the start of the current group, so that the next read gives it again.
  bool seek_back() const { return seek(group_.start); }

 private:
  int read_ascii();
  int read_binary();
  bool read_line(char* line);
  bool read_binary_string();
  bool read_bytes(void* buffer, int count);

  const FileHandle& handle_;
  bool binary_ = false;
  bool error_ = false;
  DxfGroup group_;
};

// Text helpers of the reader.
bool dxf_iequal(const char* a, const char* b);
// The hexadecimal number a string begins with; 0xFFFFFFFF when it exceeds 32 bits.
uint32_t dxf_hex_value(const char* text);

}  // namespace dwgacc
