// Writers of bit-coded values, the check value and the object map's modular chars.
#include "dwg13/writer/bit_writer.h"

#include <algorithm>
#include <cstring>

namespace dwgacc::dwg13 {
namespace {

// Bits are held spread, one output byte of 0 or 1 per bit, high bit first, so a value can start at
// any bit offset without shifting. The writers return the number of bits used, which callers add
// to find the next place; they check no bounds, so the caller provides the room.
int put_byte(uint8_t value, uint8_t* out) {
  for (int i = 0; i < 8; ++i) out[i] = static_cast<uint8_t>((value >> (7 - i)) & 1);
  return 8;
}

int put_code(int code, uint8_t* out) {
  out[0] = static_cast<uint8_t>((code >> 1) & 1);
  out[1] = static_cast<uint8_t>(code & 1);
  return 2;
}

}  // namespace

int bits_put_raw_char(uint8_t value, uint8_t* out) { return put_byte(value, out); }

// The low byte goes first, but each byte keeps its high bit first: 0x0102 is written as 02, then
// 01.
int bits_put_raw_short(int16_t value, uint8_t* out) {
  const auto v = static_cast<uint16_t>(value);
  put_byte(static_cast<uint8_t>(v & 0xFF), out);
  put_byte(static_cast<uint8_t>(v >> 8), out + 8);
  return 16;
}

int bits_put_raw_long(int32_t value, uint8_t* out) {
  const auto v = static_cast<uint32_t>(value);
  for (int i = 0; i < 4; ++i) put_byte(static_cast<uint8_t>((v >> (8 * i)) & 0xFF), out + 8 * i);
  return 32;
}

int bits_put_raw_double(double value, uint8_t* out) {
  uint64_t v = 0;
  std::memcpy(&v, &value, 8);
  for (int i = 0; i < 8; ++i) put_byte(static_cast<uint8_t>((v >> (8 * i)) & 0xFF), out + 8 * i);
  return 64;
}

// Only the low 16 bits count, so -1 becomes 0xFFFF and takes the full 18 bits. Zero and 256 cost 2
// bits each, 1 to 255 cost 10.
int bits_put_bitshort(int value, uint8_t* out) {
  const auto v = static_cast<uint16_t>(value);
  if (v == 0) return put_code(2, out);
  if (v == 256) return put_code(3, out);
  if (v < 256) return put_code(1, out) + put_byte(static_cast<uint8_t>(v), out + 2);
  put_code(0, out);
  return 2 + bits_put_raw_short(static_cast<int16_t>(v), out + 2);
}

// Unlike the bitshort, 256 has no code of its own here and takes 34 bits, as does any negative
// value, which is large once unsigned.
int bits_put_bitlong(int32_t value, uint8_t* out) {
  const auto v = static_cast<uint32_t>(value);
  if (v == 0) return put_code(2, out);
  if (v < 256) return put_code(1, out) + put_byte(static_cast<uint8_t>(v), out + 2);
  put_code(0, out);
  return 2 + bits_put_raw_long(value, out + 2);
}

int bits_put_bitdouble(double value, uint8_t* out) {
  if (value == 0.0) return put_code(2, out);
  if (value == 1.0) return put_code(1, out);
  put_code(0, out);
  return 2 + bits_put_raw_double(value, out + 2);
}

int bits_put_text(const char* text, uint8_t* out, int max) {
  const size_t length = text ? std::strlen(text) : 0;
  // A negative max means no limit; a null text is written as length zero.
  const size_t n = max >= 0 && length > static_cast<size_t>(max) ? static_cast<size_t>(max) : length;
  int used = bits_put_bitshort(static_cast<int>(n), out);
  for (size_t i = 0; i < n; ++i) used += put_byte(static_cast<uint8_t>(text[i]), out + used);
  return used;
}

int handle_byte_count(Handle64 h) {
  if (h.high) {
    // Since high is not zero, the search stops at its top used byte; the low word then counts as
    // four full bytes, zeros included. A high of 0x12345 stops at top 2 and gives 7.
    int top = 3;
    while (top > 0 && !((h.high >> (8 * top)) & 0xFF)) --top;
    return 5 + top;
  }
  int n = 0;
  for (uint32_t v = h.low; v; v >>= 8) ++n;
  return n;
}

int bits_put_handle(Handle64 h, uint8_t* out, uint8_t code) {
  const int n = handle_byte_count(h);
  const uint64_t value = (uint64_t{h.high} << 32) | h.low;
  // The count is at most 8, so it fits the nibble below the code. Handle 0x1F2 with code 0x50
  // gives 52 01 F2, high byte first unlike the raw values; a null handle is this one byte alone.
  int used = put_byte(static_cast<uint8_t>((code & 0xF0) | n), out);
  for (int i = n - 1; i >= 0; --i)
    used += put_byte(static_cast<uint8_t>((value >> (8 * i)) & 0xFF), out + used);
  return used;
}

// Mirrors the cases of bits_put_bitshort without the 2 code bits; the two must change together.
int bitshort_payload_bytes(int value) {
  const auto v = static_cast<uint16_t>(value);
  if (v == 0 || v == 256) return 0;
  return v < 256 ? 1 : 2;
}

uint16_t dwg_crc16(const uint8_t* bytes, size_t count, uint16_t seed) {
  uint16_t crc = seed;
  for (size_t i = 0; i < count; ++i) {
    crc ^= bytes[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
  }
  return crc;
}

// Groups of 7 bits, lowest first, with 0x80 set while more follow: 300 gives AC 02. Zero still
// yields one byte.
int write_modular_char(uint64_t value, std::vector<uint8_t>& out) {
  int n = 0;
  do {
    uint8_t b = static_cast<uint8_t>(value & 0x7F);
    value >>= 7;
    if (value) b |= 0x80;
    out.push_back(b);
    ++n;
  } while (value);
  return n;
}

int write_signed_modular_char(int32_t value, std::vector<uint8_t>& out) {
  const bool negative = value < 0;
  // Negating as unsigned keeps the lowest int32_t value from overflowing.
  uint32_t magnitude = negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
  int n = 0;
  // The last byte has room for 6 bits beside the sign at 0x40, so the loop runs until the rest is
  // below 0x40. 100 gives E4 00 and -100 gives E4 40.
  while (magnitude >= 0x40) {
    out.push_back(static_cast<uint8_t>((magnitude & 0x7F) | 0x80));
    magnitude >>= 7;
    ++n;
  }
  out.push_back(static_cast<uint8_t>(magnitude | (negative ? 0x40 : 0)));
  return n + 1;
}

void SpreadWriter::bits(uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i) bits_.push_back(static_cast<uint8_t>((value >> i) & 1));
}

void SpreadWriter::handle(Handle64 h, uint8_t code) {
  const size_t at = bits_.size();
  // The writer stores through a raw pointer, so the vector first grows to the largest size and is
  // then trimmed to the bits used.
  bits_.resize(at + kMaxBits::H);
  bits_.resize(at + static_cast<size_t>(bits_put_handle(h, bits_.data() + at, code)));
}

void SpreadWriter::text(const std::string& s, int max) {
  const size_t n = std::min<size_t>(s.size(), static_cast<size_t>(max));
  const size_t at = bits_.size();
  bits_.resize(at + kMaxBits::BS + 8 * n);
  const std::string cut = s.substr(0, n);
  bits_.resize(at + static_cast<size_t>(bits_put_text(cut.c_str(), bits_.data() + at, max)));
}

void SpreadWriter::append(const uint8_t* spread, int count) {
  if (count > 0) bits_.insert(bits_.end(), spread, spread + count);
}

// Overwrites bits already written, high bit first, without changing the length; a position outside
// the buffer throws.
void SpreadWriter::patch(int position, uint32_t value, int count) {
  for (int i = 0; i < count; ++i)
    bits_.at(static_cast<size_t>(position + i)) = static_cast<uint8_t>((value >> (count - 1 - i)) & 1);
}

// Keeps the low-byte-first order of a raw long, which patch with 32 bits would not.
void SpreadWriter::patch_raw_long(int position, int32_t value) {
  uint8_t tmp[32];
  bits_put_raw_long(value, tmp);
  for (int i = 0; i < 32; ++i) bits_.at(static_cast<size_t>(position + i)) = tmp[i];
}

void SpreadWriter::pad_to_byte() {
  while (bits_.size() % 8) bits_.push_back(0);
}

// Bits missing from the last byte stay zero.
std::vector<uint8_t> SpreadWriter::pack() const {
  std::vector<uint8_t> out((bits_.size() + 7) / 8, 0);
  for (size_t i = 0; i < bits_.size(); ++i)
    if (bits_[i]) out[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
  return out;
}

void spread_bytes(const uint8_t* bytes, size_t count, std::vector<uint8_t>& out) {
  out.reserve(out.size() + count * 8);
  for (size_t i = 0; i < count; ++i)
    for (int b = 7; b >= 0; --b) out.push_back(static_cast<uint8_t>((bytes[i] >> b) & 1));
}

std::vector<uint8_t> frame_object(const std::vector<uint8_t>& data) {
  std::vector<uint8_t> out;
  const size_t size = data.size();
  if (size <= 0x7FFF) {
    out.push_back(static_cast<uint8_t>(size & 0xFF));
    out.push_back(static_cast<uint8_t>(size >> 8));
  } else {
    // Bit 15 marks the longer form: 15 bits of size here, the next 16 in two more bytes. Size
    // 0x12345 gives 45 A3 02 00.
    const size_t first = (size & 0x7FFF) | 0x8000;
    out.push_back(static_cast<uint8_t>(first & 0xFF));
    out.push_back(static_cast<uint8_t>(first >> 8));
    out.push_back(static_cast<uint8_t>((size >> 15) & 0xFF));
    out.push_back(static_cast<uint8_t>((size >> 23) & 0xFF));
  }
  out.insert(out.end(), data.begin(), data.end());
  // The check value covers the size field and the data, so it is taken before its own bytes are
  // added; the size does not count them.
  const uint16_t crc = dwg_crc16(out.data(), out.size(), 0xC0C1);
  out.push_back(static_cast<uint8_t>(crc & 0xFF));
  out.push_back(static_cast<uint8_t>(crc >> 8));
  return out;
}

void append_section_body(std::vector<uint8_t>& out, const std::vector<uint8_t>& data) {
  append_section_body(out, static_cast<uint32_t>(data.size()), data);
}

void append_section_body(std::vector<uint8_t>& out, uint32_t size_field, const std::vector<uint8_t>& data) {
  // The buffer may already hold earlier content, which the check value must leave out.
  const size_t from = out.size();
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>((size_field >> (8 * i)) & 0xFF));
  out.insert(out.end(), data.begin(), data.end());
  const uint16_t crc = dwg_crc16(out.data() + from, out.size() - from, 0xC0C1);
  out.push_back(static_cast<uint8_t>(crc & 0xFF));
  out.push_back(static_cast<uint8_t>(crc >> 8));
}

}  // namespace dwgacc::dwg13
