// Builds DWG bit streams and R2000-layout objects for the reader tests.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace dwg13test {

class BitWriter {
 public:
  void bits(uint64_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bits_.push_back(static_cast<uint8_t>((value >> i) & 1));
  }
  // A run of '0'/'1' characters; anything else is ignored.
  void pattern(const std::string& text) {
    for (char c : text)
      if (c == '0' || c == '1') bits_.push_back(static_cast<uint8_t>(c - '0'));
  }
  void B(int v) { bits(v ? 1 : 0, 1); }
  void RC(int v) { bits(static_cast<uint8_t>(v), 8); }
  void RS(int v) {
    RC(v & 0xFF);
    RC((v >> 8) & 0xFF);
  }
  void RL(uint32_t v) {
    for (int i = 0; i < 4; ++i) RC((v >> (8 * i)) & 0xFF);
  }
  void RD(double d) {
    uint64_t v;
    std::memcpy(&v, &d, 8);
    for (int i = 0; i < 8; ++i) RC(static_cast<int>((v >> (8 * i)) & 0xFF));
  }
  void BS(int v) {
    if (v == 0) return bits(2, 2);
    if (v == 256) return bits(3, 2);
    if (v > 0 && v < 256) return bits(1, 2), RC(v);
    bits(0, 2);
    RS(v);
  }
  void BL(int32_t v) {
    if (v == 0) return bits(2, 2);
    if (v > 0 && v < 256) return bits(1, 2), RC(v);
    bits(0, 2);
    RL(static_cast<uint32_t>(v));
  }
  void BD(double d) {
    if (d == 0.0) return bits(2, 2);
    if (d == 1.0) return bits(1, 2);
    bits(0, 2);
    RD(d);
  }
  void H(int code, uint64_t value) {
    int count = 0;
    for (uint64_t v = value; v; v >>= 8) ++count;
    RC((code << 4) | count);
    for (int i = count - 1; i >= 0; --i) RC(static_cast<int>((value >> (8 * i)) & 0xFF));
  }
  void T(const std::string& text) {
    BS(static_cast<int>(text.size()));
    for (char c : text) RC(static_cast<uint8_t>(c));
  }
  void append(const BitWriter& other) { bits_.insert(bits_.end(), other.bits_.begin(), other.bits_.end()); }

  size_t size() const { return bits_.size(); }
  // The bits packed into bytes, the last one padded with zeros.
  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out((bits_.size() + 7) / 8, 0);
    for (size_t i = 0; i < bits_.size(); ++i)
      if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    return out;
  }

 private:
  std::vector<uint8_t> bits_;
};

// The bits of an object behind its size field, with the size in front (one
// 16-bit unit below 0x8000 bytes, else two) and two CRC bytes behind.
inline std::vector<uint8_t> packaged(const BitWriter& all) {
  std::vector<uint8_t> body = all.bytes();
  std::vector<uint8_t> out;
  const size_t size = body.size();
  const size_t first = size > 0x7FFF ? (size & 0x7FFF) | 0x8000 : size;
  out.push_back(static_cast<uint8_t>(first & 0xFF));
  out.push_back(static_cast<uint8_t>(first >> 8));
  if (size > 0x7FFF) {
    out.push_back(static_cast<uint8_t>((size >> 15) & 0xFF));
    out.push_back(static_cast<uint8_t>(size >> 23));
  }
  out.insert(out.end(), body.begin(), body.end());
  out.push_back(0);
  out.push_back(0);
  return out;
}

// An object of the R2000 layout: size, type, data size in bits, own handle,
// no extended data, the data, then the handle references and two CRC bytes.
inline std::vector<uint8_t> object15(int type, uint64_t handle, const BitWriter& data,
                                     const BitWriter& handles) {
  BitWriter head;
  head.BS(type);
  BitWriter rest;
  rest.H(0, handle);
  rest.BS(0);
  rest.append(data);
  // The data size counts from the first bit after the size field.
  const uint32_t data_bits = static_cast<uint32_t>(head.size() + 32 + rest.size());
  BitWriter all = head;
  all.RL(data_bits);
  all.append(rest);
  all.append(handles);
  return packaged(all);
}

}  // namespace dwg13test

namespace dwg13test {

// An entity of the R13/R14 layout: size, type, own handle, no extended
// data, no graphics, the object size in bits, then the data (from the
// common head on) and the handle references, and two CRC bytes.
inline std::vector<uint8_t> object13(int type, uint64_t handle, const BitWriter& data,
                                     const BitWriter& handles) {
  BitWriter head;
  head.BS(type);
  head.H(0, handle);
  head.BS(0);
  head.B(0);  // no graphics
  const uint32_t data_bits = static_cast<uint32_t>(head.size() + 32 + data.size());
  BitWriter all = head;
  all.RL(data_bits);
  all.append(data);
  all.append(handles);
  return packaged(all);
}

}  // namespace dwg13test
