// A bounded little-endian cursor over the bytes of one record. Every read
// checks the bytes that remain; a read past the end marks the cursor failed
// and gives zero, so a decoder reads on and checks ok() once at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "dwgacc.h"

namespace dwgacc {

class ByteCursor {
 public:
  ByteCursor(const uint8_t* data, size_t size, size_t position = 0)
      : data_(data), size_(size), position_(position), ok_(position <= size) {}

  bool ok() const { return ok_; }
  size_t position() const { return position_; }
  size_t size() const { return size_; }
  size_t left() const { return ok_ ? size_ - position_ : 0; }
  void fail() { ok_ = false; }

  // Moves by count bytes; false (and failed) when they are not there.
  bool skip(size_t count) {
    if (!take(count)) return false;
    position_ += count;
    return true;
  }

  uint8_t u8() {
    uint8_t value = 0;
    if (take(1)) value = data_[position_++];
    return value;
  }
  int16_t i16() { return static_cast<int16_t>(u16()); }
  uint16_t u16() {
    uint16_t value = 0;
    if (take(2)) {
      value = static_cast<uint16_t>(data_[position_] | (data_[position_ + 1] << 8));
      position_ += 2;
    }
    return value;
  }
  int32_t i32() { return static_cast<int32_t>(u32()); }
  uint32_t u32() {
    uint32_t value = 0;
    if (take(4)) {
      for (int i = 3; i >= 0; --i) value = (value << 8) | data_[position_ + i];
      position_ += 4;
    }
    return value;
  }
  double f64() {
    double value = 0;
    if (take(8)) {
      uint64_t bits = 0;
      for (int i = 7; i >= 0; --i) bits = (bits << 8) | data_[position_ + i];
      std::memcpy(&value, &bits, sizeof value);
      position_ += 8;
    }
    return value;
  }
  CE_Point point3() {
    CE_Point p;
    p.x = f64();
    p.y = f64();
    p.z = f64();
    return p;
  }
  // x and y, z as given.
  CE_Point point2(double z) {
    CE_Point p;
    p.x = f64();
    p.y = f64();
    p.z = z;
    return p;
  }
  // count bytes into field (size bytes), cut to size - 1 and terminated.
  void text(char* field, size_t size, size_t count) {
    if (!take(count)) {
      if (size) field[0] = 0;
      return;
    }
    const size_t kept = count < size ? count : size - 1;
    std::memcpy(field, data_ + position_, kept);
    field[kept] = 0;
    // A stored text ends at its first zero byte.
    field[strnlen(field, kept)] = 0;
    position_ += count;
  }
  // A text of a 16-bit length and that many bytes, kept up to size - 1 bytes.
  void text16(char* field, size_t size) { text(field, size, u16()); }

 private:
  bool take(size_t count) {
    if (ok_ && count <= size_ - position_) return true;
    ok_ = false;
    return false;
  }

  const uint8_t* data_;
  size_t size_;
  size_t position_;
  bool ok_;
};

}  // namespace dwgacc
