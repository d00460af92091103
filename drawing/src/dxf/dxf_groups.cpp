#include "dxf/dxf_groups.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "baseio.h"

namespace dwgacc {
namespace {

constexpr double kRealLimit = 1e12;
constexpr int kLargestCode = 32767;

bool is_blank(char c) { return c == ' '; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The group code of an ASCII code line, or -1 when the line holds anything
// but digits and blanks or nothing at all.
int parse_code(const char* line) {
  for (const char* p = line; *p; ++p)
    if (!is_digit(*p) && !is_blank(*p)) return -1;
  while (is_blank(*line)) ++line;
  if (!is_digit(*line)) return -1;
  long value = 0;
  for (; is_digit(*line); ++line) {
    value = value * 10 + (*line - '0');
    if (value > kLargestCode) return -1;
  }
  return static_cast<int>(value);
}

// A decimal real as written in a DXF file; text without a number gives 0.
// Values beyond +-1e12 (and so infinities) give 0 as well.
double parse_real(const char* text) {
  while (is_blank(*text)) ++text;
  std::string number;
  const char* p = text;
  if (*p == '+' || *p == '-') number += *p++;
  bool digits = false;
  for (; is_digit(*p); ++p, digits = true) number += *p;
  if (*p == '.') {
    number += *p++;
    for (; is_digit(*p); ++p, digits = true) number += *p;
  }
  if (!digits) return 0;
  if (*p == 'e' || *p == 'E') {
    const char* q = p + 1;
    std::string exponent = "e";
    if (*q == '+' || *q == '-') exponent += *q++;
    if (is_digit(*q)) {
      for (; is_digit(*q); ++q) exponent += *q;
      number += exponent;
    }
  }
  const double value = std::strtod(number.c_str(), nullptr);
  return value < -kRealLimit || value > kRealLimit ? 0 : value;
}

// A decimal integer, kept to its low 16 bits.
int16_t parse_integer(const char* text) {
  while (is_blank(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint32_t value = 0;
  for (; is_digit(*text); ++text) value = value * 10u + static_cast<uint32_t>(*text - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

enum class ValueType { None, Text, Real, Integer, TextAndBrace, Skip2, Skip4, Skip8, Chunk };

// How the value of a code is stored in the ASCII form.
ValueType ascii_type(int code) {
  if (code < 0) return ValueType::None;
  if (code <= 9) return ValueType::Text;
  if (code <= 59 || (code >= 210 && code <= 239)) return ValueType::Real;
  if (code <= 79) return ValueType::Integer;
  if (code <= 1001) return ValueType::Text;
  if (code == 1002) return ValueType::TextAndBrace;
  if (code == 1003 || code == 1005) return ValueType::Text;
  if (code == 1004) return ValueType::Integer;
  if (code <= 1042) return ValueType::Real;
  return code <= 1071 ? ValueType::Text : ValueType::None;
}

// The binary form writes codes below 255 in one byte, with their values in
// their binary widths (the table handles, reals and integers of DIMSTYLE
// entries among them); 255 escapes to a two-byte code.
ValueType binary_type(int code, bool escaped) {
  if (!escaped) {
    if (code <= 9) return ValueType::Text;
    if (code <= 59 || (code >= 110 && code <= 149) || (code >= 210 && code <= 239))
      return ValueType::Real;
    if (code <= 79 || (code >= 170 && code <= 179)) return ValueType::Integer;
    if (code >= 90 && code <= 99) return ValueType::Skip4;
    if (code >= 160 && code <= 169) return ValueType::Skip8;
    return ValueType::Text;
  }
  if (code <= 1001 || code == 1003 || code == 1005) return ValueType::Text;
  if (code == 1002) return ValueType::TextAndBrace;
  if (code == 1004) return ValueType::Chunk;
  if (code <= 1042) return ValueType::Real;
  if (code <= 1070) return ValueType::Skip2;
  return code == 1071 ? ValueType::Skip4 : ValueType::None;
}

}  // namespace

bool dxf_iequal(const char* a, const char* b) { return PanStricmp(a, b) == 0; }

uint32_t dxf_hex_value(const char* text) {
  uint64_t value = 0;
  while (is_blank(*text)) ++text;
  for (; *text; ++text) {
    const char c = *text;
    int digit;
    if (is_digit(c))
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      break;
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

int32_t DxfGroupReader::tell() const { return PanTellFile(handle_); }

bool DxfGroupReader::seek(int32_t offset) const {
  return offset >= 0 && PanSeekFile(handle_, offset, 0) == offset;
}

int DxfGroupReader::read_raw(void* buffer, int count) const {
  const int read = PanReadFile(buffer, count, handle_);
  return read > 0 ? read : 0;
}

int DxfGroupReader::read() { return binary_ ? read_binary() : read_ascii(); }

// One line of at most 259 bytes; the rest of a longer line is passed over.
// The line ends at its first control byte. False at the end of the file.
bool DxfGroupReader::read_line(char* line) {
  const LONG before = PanTellFile(handle_);
  if (!PanGets(line, kDxfLineSize, handle_)) return false;
  const LONG after = PanTellFile(handle_);
  const LONG used = before >= 0 && after > before ? after - before : 0;
  if (used >= kDxfLineSize - 1 && line[used - 1] != '\n') {
    int c;
    do c = PanGetc(handle_);
    while (c >= 0 && c != '\n');
  }
  for (LONG i = 0; i < used && i < kDxfLineSize - 1; ++i) {
    if (static_cast<unsigned char>(line[i]) < 0x20) {
      line[i] = 0;
      break;
    }
  }
  return true;
}

int DxfGroupReader::read_ascii() {
  group_.start = tell();
  char line[kDxfLineSize];
  if (!read_line(line)) return 0;
  const int code = parse_code(line);
  if (code < 0 || !read_line(line)) {
    error_ = true;
    return 0;
  }
  group_.code = code;
  switch (ascii_type(code)) {
    case ValueType::Text: ce_copy_text(group_.text, line); break;
    case ValueType::TextAndBrace:
      ce_copy_text(group_.text, line);
      group_.integer = line[0] == '{' ? 0 : 1;
      break;
    case ValueType::Real: group_.real = parse_real(line); break;
    case ValueType::Integer: group_.integer = parse_integer(line); break;
    default: break;
  }
  group_.end = tell();
  return 1;
}

bool DxfGroupReader::read_bytes(void* buffer, int count) {
  return count == 0 || PanReadFile(buffer, count, handle_) == count;
}

// A zero-terminated string; it also ends with the file. Bytes beyond the
// buffer's room are passed over.
bool DxfGroupReader::read_binary_string() {
  int length = 0;
  for (;;) {
    const int c = PanGetc(handle_);
    if (c <= 0) break;
    if (length < kDxfTextSize - 1) group_.text[length++] = static_cast<char>(c);
  }
  group_.text[length] = 0;
  return true;
}

int DxfGroupReader::read_binary() {
  group_.start = tell();
  uint8_t byte = 0;
  if (PanReadFile(&byte, 1, handle_) != 1) return 0;
  int code = byte;
  bool escaped = false;
  if (code == 255) {
    uint8_t wide[2];
    if (!read_bytes(wide, 2)) {
      error_ = true;
      return 0;
    }
    code = wide[0] | (wide[1] << 8);
    escaped = true;
  }
  group_.code = code;
  bool ok = true;
  switch (binary_type(code, escaped)) {
    case ValueType::Text: ok = read_binary_string(); break;
    case ValueType::TextAndBrace:
      ok = read_binary_string();
      group_.integer = group_.text[0] == '{' ? 0 : 1;
      break;
    case ValueType::Real: {
      uint8_t bytes[8];
      ok = read_bytes(bytes, 8);
      if (ok) {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
        std::memcpy(&group_.real, &bits, 8);
      }
      break;
    }
    case ValueType::Integer: {
      uint8_t bytes[2];
      ok = read_bytes(bytes, 2);
      if (ok) group_.integer = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
      break;
    }
    case ValueType::Chunk: {
      uint8_t size[2];
      ok = read_bytes(size, 2);
      const int count = size[0] | (size[1] << 8);
      char skipped[256];
      for (int left = count; ok && left > 0; left -= static_cast<int>(sizeof(skipped)))
        ok = read_bytes(skipped, left < 256 ? left : 256);
      break;
    }
    case ValueType::Skip2: {
      uint8_t bytes[2];
      ok = read_bytes(bytes, 2);
      break;
    }
    case ValueType::Skip4: {
      uint8_t bytes[4];
      ok = read_bytes(bytes, 4);
      break;
    }
    case ValueType::Skip8: {
      uint8_t bytes[8];
      ok = read_bytes(bytes, 8);
      break;
    }
    case ValueType::None: break;
  }
  if (!ok) {
    error_ = true;
    return 0;
  }
  group_.end = tell();
  return 1;
}

}  // namespace dwgacc
