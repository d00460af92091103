// Writers of the bit-coded values of DWG R13/R14 objects, the check value of
// the format and the modular chars of the object map.
//
// Values are written into a spread buffer: one byte per bit, each 0 or 1, the
// most significant bit of every file byte first, the same representation the
// reader's bit window uses. Each put_ function takes the value first and the
// first spread byte to fill second and gives the bits written; the caller
// provides room for the longest encoding of the kind (kMaxBits). SpreadWriter
// wraps them over a buffer that grows, so nothing it writes can overrun.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/states.h"

namespace dwgacc::dwg13 {

// The longest encodings, in bits.
namespace kMaxBits {
constexpr int RC = 8, RS = 16, RL = 32, RD = 64, BS = 18, BL = 34, BD = 66, H = 72;
}

int bits_put_raw_char(uint8_t value, uint8_t* out);
int bits_put_raw_short(int16_t value, uint8_t* out);
int bits_put_raw_long(int32_t value, uint8_t* out);
int bits_put_raw_double(double value, uint8_t* out);
// Low 16 bits: 0 -> 10, 256 -> 11, 1..255 -> 01 + byte, else 00 + two bytes.
int bits_put_bitshort(int value, uint8_t* out);
// 0 -> 10, 1..255 -> 01 + byte, else 00 + four bytes.
int bits_put_bitlong(int32_t value, uint8_t* out);
// 0.0 -> 10, 1.0 -> 01, else 00 + the raw double.
int bits_put_bitdouble(double value, uint8_t* out);
// A bit-short length (the text's length, cut to max) and the 8-bit characters.
int bits_put_text(const char* text, uint8_t* out, int max);
// code | n, then the n significant bytes of the handle, most significant first;
// code is the reference code already in the high nibble.
int bits_put_handle(Handle64 handle, uint8_t* out, uint8_t code);

// Significant bytes of a handle (0 for the null handle).
int handle_byte_count(Handle64 handle);
// Payload bytes of a value's bit-short encoding: 0, 1 or 2.
int bitshort_payload_bytes(int value);

// The check value of the format: the reflected CRC-16 of polynomial 0xA001.
// Seed 0xC0C1 behind objects, sections and map sections; 0 for the file head.
uint16_t dwg_crc16(const uint8_t* bytes, size_t count, uint16_t seed);

// Modular chars of the object map: 7 bits a byte, least significant group
// first, 0x80 on all bytes but the last. Unsigned (64-bit) and signed (the
// last byte holds 6 bits and the sign 0x40). The bytes appended.
int write_modular_char(uint64_t value, std::vector<uint8_t>& out);
int write_signed_modular_char(int32_t value, std::vector<uint8_t>& out);

// A growing spread buffer.
class SpreadWriter {
 public:
  int size() const { return static_cast<int>(bits_.size()); }
  const uint8_t* data() const { return bits_.data(); }

  void bit(int value) { bits_.push_back(value ? 1 : 0); }
  // count bits of value (at most 32), the most significant first.
  void bits(uint32_t value, int count);
  void raw_char(uint8_t v) { put(bits_put_raw_char, v, kMaxBits::RC); }
  void raw_short(int16_t v) { put(bits_put_raw_short, v, kMaxBits::RS); }
  void raw_long(int32_t v) { put(bits_put_raw_long, v, kMaxBits::RL); }
  void raw_double(double v) { put(bits_put_raw_double, v, kMaxBits::RD); }
  void bitshort(int v) { put(bits_put_bitshort, v, kMaxBits::BS); }
  void bitlong(int32_t v) { put(bits_put_bitlong, v, kMaxBits::BL); }
  void bitdouble(double v) { put(bits_put_bitdouble, v, kMaxBits::BD); }
  void point3(const CE_Point& p) { bitdouble(p.x), bitdouble(p.y), bitdouble(p.z); }
  void point2_raw(double x, double y) { raw_double(x), raw_double(y); }
  void handle(Handle64 h, uint8_t code);
  // The start of a new object without extended data: its type, its handle,
  // a size to patch (its position is returned) and its reactor count.
  int begin_object(int type, Handle64 h, int32_t reactors) {
    bitshort(type);
    handle(h, 0);
    bitshort(0);  // no extended data
    const int size_at = size();
    raw_long(0);
    bitlong(reactors);
    return size_at;
  }
  // Texts longer than max characters are cut.
  void text(const std::string& s, int max = 0x7FFF);
  // Appends spread bits.
  void append(const uint8_t* spread, int count);
  void append(const SpreadWriter& other) { append(other.data(), other.size()); }
  // Writes count bits of value over the bits at position (at most 32).
  void patch(int position, uint32_t value, int count);
  // Overwrites 32 bits at position with a raw long.
  void patch_raw_long(int position, int32_t value);
  // Zero bits up to a whole byte.
  void pad_to_byte();
  // The bits packed into bytes, the last byte padded with zeros.
  std::vector<uint8_t> pack() const;

 private:
  template <class F, class V>
  void put(F f, V v, int room) {
    const size_t at = bits_.size();
    bits_.resize(at + static_cast<size_t>(room));
    bits_.resize(at + static_cast<size_t>(f(v, bits_.data() + at)));
  }
  std::vector<uint8_t> bits_;
};

// Reads packed bits, most significant first; reads past the end give zeros
// and set the overrun flag.
class PackedBits {
 public:
  PackedBits(const uint8_t* data, int64_t bits) : data_(data), bits_(bits) {}
  int64_t pos = 0;
  bool overrun = false;

  uint32_t bits(int n) {
    uint32_t v = 0;
    for (int i = 0; i < n; ++i) {
      int b = 0;
      if (pos < bits_) b = (data_[pos >> 3] >> (7 - (pos & 7))) & 1;
      else overrun = true;
      ++pos;
      v = (v << 1) | static_cast<uint32_t>(b);
    }
    return v;
  }
  uint8_t rc() { return static_cast<uint8_t>(bits(8)); }
  uint32_t rl() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= uint32_t{rc()} << (8 * i);
    return v;
  }
  int bs() {
    switch (bits(2)) {
      case 0: { const int lo = rc(); return static_cast<int16_t>(lo | (rc() << 8)); }
      case 1: return rc();
      case 2: return 0;
      default: return 256;
    }
  }
  int32_t bl() {
    switch (bits(2)) {
      case 0: return static_cast<int32_t>(rl());
      case 1: return rc();
      default: return 0;
    }
  }
  double rd() {
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= uint64_t{rc()} << (8 * i);
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  double bd() {
    switch (bits(2)) {
      case 0: return rd();
      case 1: return 1.0;
      case 2: return 0.0;
      default: overrun = true; return 0.0;
    }
  }
  // A text: its bit-short length and the characters.
  std::string text() {
    const int n = bs();
    std::string out;
    for (int i = 0; i < n && !overrun; ++i) out.push_back(static_cast<char>(rc()));
    if (n < 0) overrun = true;
    return out;
  }
  Handle64 h(uint8_t* code = nullptr) {
    const uint8_t first = rc();
    if (code) *code = first >> 4;
    const int n = first & 0x0F;
    uint64_t v = 0;
    if (n > 8) {
      overrun = true;
      return {};
    }
    for (int i = 0; i < n; ++i) v = (v << 8) | rc();
    return {static_cast<uint32_t>(v), static_cast<uint32_t>(v >> 32)};
  }

 private:
  const uint8_t* data_;
  int64_t bits_;
};

// Copies bits [from, to) of packed bytes into a spread writer.
inline void copy_bits(const uint8_t* data, int64_t from, int64_t to, SpreadWriter& w) {
  for (int64_t i = from; i < to; ++i) w.bit((data[i >> 3] >> (7 - (i & 7))) & 1);
}

// Spreads bytes into bits (most significant first).
void spread_bytes(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out);

// An object as it stands in a drawing: its size as MS (two bytes up to
// 0x7FFF, else four), the packed data and the CRC (seed 0xC0C1 over the size
// and the data, low byte first).
std::vector<uint8_t> frame_object(const std::vector<uint8_t>& data);

// Appends the body of a sentinel-framed section: the size field (four bytes,
// low first), the data and the CRC (seed 0xC0C1 over both, low byte first).
// The size field is the data's size unless told otherwise.
void append_section_body(std::vector<uint8_t>& out, const std::vector<uint8_t>& data);
void append_section_body(std::vector<uint8_t>& out, uint32_t size_field, const std::vector<uint8_t>& data);

}  // namespace dwgacc::dwg13
