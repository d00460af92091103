// The DXF group reader: ASCII lines and binary values read from a
// read-ahead buffer per file handle, and the text helpers of the reader.
#include "dxf/dxf_groups.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/code_page.h"
#include "baseio.h"
#include "windows.h"

namespace dwgacc {
namespace {

constexpr double kRealLimit = 1e12;
constexpr int kLargestCode = 32767;
constexpr int32_t kChunk = 64 * 1024;

inline bool is_blank(char c) { return c == ' ' || c == '\t'; }
inline bool is_digit(char c) { return c >= '0' && c <= '9'; }
inline char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

// The group code of an ASCII code line, or -1 when the line holds anything
// but digits and blanks or nothing at all.
int parse_code(const char* line, int length) {
  int i = 0;
  while (i < length && is_blank(line[i])) ++i;
  if (i == length) return -1;
  int value = 0;
  bool digits = false;
  for (; i < length && is_digit(line[i]); ++i) {
    value = value * 10 + (line[i] - '0');
    if (value > kLargestCode) return -1;
    digits = true;
  }
  for (; i < length; ++i)
    if (!is_blank(line[i]) && !is_digit(line[i])) return -1;
  return digits ? value : -1;
}

// A decimal real as written in a DXF file; text without a number gives 0.
// Values beyond +-1e12 (and so infinities) give 0 as well.
double parse_real(const char* text, int length) {
  const char* p = text;
  const char* end = text + length;
  while (p < end && is_blank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  const char* number = p;
  bool digits = false;
  for (; p < end && is_digit(*p); ++p) digits = true;
  if (p < end && *p == '.') {
    ++p;
    for (; p < end && is_digit(*p); ++p) digits = true;
  }
  if (!digits) return 0;
  if (p < end && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q < end && (*q == '+' || *q == '-')) ++q;
    if (q < end && is_digit(*q)) {
      while (q < end && is_digit(*q)) ++q;
      p = q;
    }
  }
  double value = 0;
  if (std::from_chars(number, p, value).ec != std::errc()) {
    // Out of the double's range: strtod gives the limit or 0 as C does.
    value = std::strtod(std::string(number, p).c_str(), nullptr);
  }
  if (negative) value = -value;
  return value < -kRealLimit || value > kRealLimit ? 0 : value;
}

// A decimal integer, kept to its low 16 bits.
int16_t parse_integer(const char* text, int length) {
  const char* p = text;
  const char* end = text + length;
  while (p < end && is_blank(*p)) ++p;
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) negative = *p++ == '-';
  uint32_t value = 0;
  for (; p < end && is_digit(*p); ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

// Byte, Long and Long64 are the 8-, 32- and 64-bit integers of the binary
// forms; like the ASCII form they give their value as text.
enum class ValueType {
  None, Text, Real, Integer, TextAndBrace, Byte, Skip2, Long, Long64, Chunk, ShortChunk
};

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

// The binary form of release 12 writes codes below 255 in one byte, with
// their values in their binary widths (the table handles, reals and integers
// of DIMSTYLE entries among them); 255 escapes to a two-byte code.
ValueType binary_type(int code, bool escaped) {
  if (!escaped) {
    if (code <= 9) return ValueType::Text;
    if (code <= 59 || (code >= 110 && code <= 149) || (code >= 210 && code <= 239))
      return ValueType::Real;
    if (code <= 79 || (code >= 170 && code <= 179)) return ValueType::Integer;
    if (code >= 90 && code <= 99) return ValueType::Long;
    if (code >= 160 && code <= 169) return ValueType::Long64;
    return ValueType::Text;
  }
  if (code <= 1001 || code == 1003 || code == 1005) return ValueType::Text;
  if (code == 1002) return ValueType::TextAndBrace;
  if (code == 1004) return ValueType::Chunk;
  if (code <= 1042) return ValueType::Real;
  if (code <= 1070) return ValueType::Skip2;
  return code == 1071 ? ValueType::Long : ValueType::None;
}

// The binary form of the later releases: every code in two bytes, each value
// in the width of its code's type; binary data (310-319, 1004) carries a
// one-byte length.
ValueType wide_type(int code) {
  if (code < 0) return ValueType::Text;
  if (code <= 9) return ValueType::Text;
  if (code <= 59) return ValueType::Real;
  if (code <= 79) return ValueType::Integer;
  if (code <= 89) return ValueType::Text;
  if (code <= 99) return ValueType::Long;
  if (code <= 109) return ValueType::Text;
  if (code <= 149) return ValueType::Real;
  if (code <= 159) return ValueType::Text;
  if (code <= 169) return ValueType::Long64;
  if (code <= 179) return ValueType::Integer;
  if (code <= 209) return ValueType::Text;
  if (code <= 239) return ValueType::Real;
  if (code <= 269) return ValueType::Text;
  if (code <= 289) return ValueType::Integer;
  if (code <= 299) return ValueType::Byte;
  if (code <= 309) return ValueType::Text;
  if (code <= 319) return ValueType::ShortChunk;
  if (code <= 369) return ValueType::Text;
  if (code <= 389) return ValueType::Integer;
  if (code <= 399) return ValueType::Text;
  if (code <= 409) return ValueType::Integer;
  if (code <= 419) return ValueType::Text;
  if (code <= 429) return ValueType::Long;
  if (code <= 439) return ValueType::Text;
  if (code <= 459) return ValueType::Long;
  if (code <= 469) return ValueType::Real;
  if (code <= 1001 || code == 1003 || code == 1005) return ValueType::Text;
  if (code == 1002) return ValueType::TextAndBrace;
  if (code == 1004) return ValueType::ShortChunk;
  if (code <= 1059) return ValueType::Real;
  if (code <= 1070) return ValueType::Integer;
  if (code == 1071) return ValueType::Long;
  return ValueType::Text;
}

int hex_digit(char c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool dxf_iequal(const char* a, const char* b) {
  for (;; ++a, ++b) {
    if (lower_ascii(*a) != lower_ascii(*b)) return false;
    if (!*a) return true;
  }
}

uint32_t dxf_hex_value(const char* text) {
  uint64_t value = 0;
  while (is_blank(*text)) ++text;
  for (; *text; ++text) {
    const int digit = hex_digit(*text);
    if (digit < 0) break;
    value = value * 16 + static_cast<uint64_t>(digit);
    if (value > 0xFFFFFFFFull) return 0xFFFFFFFFu;
  }
  return static_cast<uint32_t>(value);
}

unsigned dxf_code_page(const char* name) {
  auto starts = [&](const char* prefix, const char** rest) {
    const size_t n = std::strlen(prefix);
    if (PanStrnicmp(name, prefix, static_cast<int>(n)) != 0) return false;
    *rest = name + n;
    return true;
  };
  const char* rest = nullptr;
  auto number = [&](unsigned fallback) {
    char* end = nullptr;
    const unsigned long n = std::strtoul(rest, &end, 10);
    return end != rest && n > 0 && n < 65536 ? static_cast<unsigned>(n) : fallback;
  };
  if (dxf_iequal(name, "UTF8") || dxf_iequal(name, "UTF-8")) return CP_UTF8;
  if (starts("ANSI_", &rest) || starts("DOS", &rest)) return number(1252);
  if (starts("ISO8859-", &rest) || starts("ISO_8859-", &rest) || starts("ISO-8859-", &rest)) {
    const unsigned part = number(0);
    return part >= 1 && part <= 16 ? 28590 + part : 1252;
  }
  if (dxf_iequal(name, "MACINTOSH")) return 10000;
  if (dxf_iequal(name, "BIG5")) return 950;
  if (dxf_iequal(name, "KSC5601")) return 949;
  if (dxf_iequal(name, "JOHAB")) return 1361;
  if (dxf_iequal(name, "GB2312")) return 936;
  if (dxf_iequal(name, "US_ASCII") || dxf_iequal(name, "ASCII")) return 20127;
  return 1252;
}

// --- The read-ahead buffer ---------------------------------------------------------

struct DxfGroupReader::Buffer {
  FileHandle handle = 0;
  int32_t offset = 0;  // the handle's read offset while another handle is current
  int32_t base = 0;    // file offset of bytes[0]
  int32_t size = 0;    // valid bytes
  bool end = false;    // the file ends behind the valid bytes
  std::vector<char> bytes;
};

DxfGroupReader::DxfGroupReader(const FileHandle& handle) : handle_(handle) {}
DxfGroupReader::~DxfGroupReader() = default;

// A handle met for the first time reads on from where its file position is.
DxfGroupReader::Buffer& DxfGroupReader::buffer_of(FileHandle handle) {
  for (auto& b : buffers_)
    if (b->handle == handle) return *b;
  buffers_.push_back(std::make_unique<Buffer>());
  Buffer& b = *buffers_.back();
  b.handle = handle;
  const LONG at = PanTellFile(handle);
  b.offset = at > 0 ? at : 0;
  return b;
}

void DxfGroupReader::switch_to(FileHandle handle) {
  if (current_) current_->offset = pos_;
  current_ = &buffer_of(handle);
  current_handle_ = handle;
  pos_ = current_->offset;
}

int32_t DxfGroupReader::file_size() const { return PanFileSize(handle_); }

int32_t DxfGroupReader::tell() {
  select();
  return pos_;
}

bool DxfGroupReader::seek(int32_t offset) {
  if (offset < 0) return false;
  select();
  pos_ = offset;
  return true;
}

int32_t DxfGroupReader::offset(FileHandle handle) {
  if (current_ && current_handle_ == handle) return pos_;
  return buffer_of(handle).offset;
}

void DxfGroupReader::set_offset(FileHandle handle, int32_t offset) {
  if (offset < 0) offset = 0;
  if (current_ && current_handle_ == handle)
    pos_ = offset;
  else
    buffer_of(handle).offset = offset;
}

int32_t DxfGroupReader::available(int32_t want) {
  Buffer& b = *current_;
  int32_t have = pos_ >= b.base && pos_ <= b.base + b.size ? b.base + b.size - pos_ : -1;
  if (have >= want || (have >= 0 && b.end)) return have;
  // Load from the position on.
  if (b.bytes.empty()) b.bytes.resize(static_cast<size_t>(kChunk));
  const int32_t size = std::max(kChunk, want);
  if (static_cast<int32_t>(b.bytes.size()) < size) b.bytes.resize(static_cast<size_t>(size));
  b.base = pos_;
  b.size = 0;
  b.end = false;
  if (PanSeekFile(b.handle, pos_, 0) != pos_) {
    b.end = true;
    return 0;
  }
  const int read = PanReadFile(b.bytes.data(), size, b.handle);
  b.size = read > 0 ? read : 0;
  b.end = b.size < size;
  return b.size;
}

const char* DxfGroupReader::here() const {
  return current_->bytes.data() + (pos_ - current_->base);
}

int DxfGroupReader::next_byte() {
  if (available(1) < 1) return -1;
  const int c = static_cast<unsigned char>(*here());
  ++pos_;
  return c;
}

bool DxfGroupReader::take(void* out, int count) {
  if (count == 0) return true;
  if (available(count) < count) {
    // Whatever is there is consumed, as a short read would.
    pos_ += std::max(available(count), 0);
    return false;
  }
  std::memcpy(out, here(), static_cast<size_t>(count));
  pos_ += count;
  return true;
}

int DxfGroupReader::read_raw(void* buffer, int count) {
  select();
  char* out = static_cast<char*>(buffer);
  int done = 0;
  while (done < count) {
    const int32_t have = available(std::min(count - done, kChunk));
    if (have <= 0) break;
    const int n = std::min(have, count - done);
    std::memcpy(out + done, here(), static_cast<size_t>(n));
    pos_ += n;
    done += n;
  }
  return done;
}

int DxfGroupReader::read() {
  select();
  return form_ == DxfForm::kAscii ? read_ascii() : read_binary();
}

void DxfGroupReader::store_text(const char* text, int length) {
  const int n = std::min(length, kDxfTextSize - 1);
  std::memcpy(group_.text, text, static_cast<size_t>(n));
  group_.text[n] = 0;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80 || c == '\\') {
      ce_text_to_utf8(group_.text, sizeof(group_.text), code_page_);
      break;
    }
  }
}

// One line of at most 259 bytes; the rest of a longer line is passed over.
// The line ends at its first control byte other than a tab (texts hold
// tabs); tabs at its end are dropped. False at the end of the file.
bool DxfGroupReader::read_line(const char** line, int* length) {
  constexpr int kKeep = kDxfLineSize - 1;
  int32_t have = available(kKeep);
  if (have <= 0) return false;
  const char* p = here();
  const int limit = std::min(have, kKeep);
  int cut = -1, used = limit;
  for (int i = 0; i < limit; ++i) {
    const unsigned char c = static_cast<unsigned char>(p[i]);
    if (c < 0x20 && c != '\t') {
      if (cut < 0) cut = i;
      if (c == '\n') {
        used = i + 1;
        break;
      }
    }
  }
  *line = p;
  *length = cut >= 0 && cut < used ? cut : used;
  while (*length > 0 && p[*length - 1] == '\t') --*length;
  const bool ended = used > 0 && p[used - 1] == '\n';
  pos_ += used;
  if (!ended && used == kKeep) {
    // A longer line: keep its first part and pass over the rest up to its
    // line feed.
    std::memcpy(long_line_, p, static_cast<size_t>(*length));
    *line = long_line_;
    for (;;) {
      const int32_t rest = available(kChunk);
      if (rest <= 0) break;
      const char* q = here();
      const void* lf = std::memchr(q, '\n', static_cast<size_t>(rest));
      if (lf) {
        pos_ += static_cast<int32_t>(static_cast<const char*>(lf) - q) + 1;
        break;
      }
      pos_ += rest;
    }
  }
  return true;
}

int DxfGroupReader::read_ascii() {
  group_.start = pos_;
  const char* line = nullptr;
  int length = 0;
  if (!read_line(&line, &length)) return 0;
  const int code = parse_code(line, length);
  if (code < 0 || !read_line(&line, &length)) {
    error_ = true;
    return 0;
  }
  group_.code = code;
  switch (ascii_type(code)) {
    case ValueType::Text: store_text(line, length); break;
    case ValueType::TextAndBrace:
      store_text(line, length);
      group_.integer = length > 0 && line[0] == '{' ? 0 : 1;
      break;
    case ValueType::Real: group_.real = parse_real(line, length); break;
    case ValueType::Integer: group_.integer = parse_integer(line, length); break;
    default: break;
  }
  group_.end = pos_;
  return 1;
}

// A zero-terminated string; it also ends with the file. Bytes beyond the
// buffer's room are passed over.
void DxfGroupReader::read_binary_string() {
  int length = 0;
  char text[kDxfTextSize];
  for (;;) {
    const int32_t have = available(256);
    if (have <= 0) break;
    const char* p = here();
    const void* zero = std::memchr(p, 0, static_cast<size_t>(have));
    const int32_t n = zero ? static_cast<int32_t>(static_cast<const char*>(zero) - p) : have;
    const int keep = std::min(n, kDxfTextSize - 1 - length);
    std::memcpy(text + length, p, static_cast<size_t>(keep));
    length += keep;
    pos_ += n;
    if (zero) {
      ++pos_;
      break;
    }
  }
  store_text(text, length);
}

int DxfGroupReader::read_binary() {
  group_.start = pos_;
  int code;
  ValueType type;
  if (form_ == DxfForm::kBinaryWide) {
    uint8_t bytes[2];
    if (available(1) < 1) return 0;
    if (!take(bytes, 2)) {
      error_ = true;
      return 0;
    }
    code = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
    type = wide_type(code);
  } else {
    const int byte = next_byte();
    if (byte < 0) return 0;
    code = byte;
    bool escaped = false;
    if (code == 255) {
      uint8_t wide[2];
      if (!take(wide, 2)) {
        error_ = true;
        return 0;
      }
      code = wide[0] | (wide[1] << 8);
      escaped = true;
    }
    type = binary_type(code, escaped);
  }
  group_.code = code;
  bool ok = true;
  uint8_t bytes[8];
  switch (type) {
    case ValueType::Text: read_binary_string(); break;
    case ValueType::TextAndBrace:
      read_binary_string();
      group_.integer = group_.text[0] == '{' ? 0 : 1;
      break;
    case ValueType::Real:
      ok = take(bytes, 8);
      if (ok) {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
        std::memcpy(&group_.real, &bits, 8);
      }
      break;
    case ValueType::Integer:
      ok = take(bytes, 2);
      if (ok) group_.integer = static_cast<int16_t>(bytes[0] | (bytes[1] << 8));
      break;
    case ValueType::Chunk:
    case ValueType::ShortChunk: {
      int count = 0;
      if (type == ValueType::Chunk) {
        ok = take(bytes, 2);
        count = bytes[0] | (bytes[1] << 8);
      } else {
        ok = take(bytes, 1);
        count = bytes[0];
      }
      if (ok && available(count) < count) {
        pos_ += std::max(available(count), 0);
        ok = false;
      } else if (ok) {
        pos_ += count;
      }
      break;
    }
    case ValueType::Byte:
      ok = take(bytes, 1);
      if (ok) std::snprintf(group_.text, sizeof group_.text, "%d", bytes[0]);
      break;
    case ValueType::Skip2: ok = take(bytes, 2); break;
    case ValueType::Long:
      ok = take(bytes, 4);
      if (ok) {
        const int32_t value = static_cast<int32_t>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                                                   (static_cast<uint32_t>(bytes[3]) << 24));
        std::snprintf(group_.text, sizeof group_.text, "%d", value);
      }
      break;
    case ValueType::Long64:
      ok = take(bytes, 8);
      if (ok) {
        uint64_t bits = 0;
        for (int i = 7; i >= 0; --i) bits = (bits << 8) | bytes[i];
        std::snprintf(group_.text, sizeof group_.text, "%lld",
                      static_cast<long long>(static_cast<int64_t>(bits)));
      }
      break;
    case ValueType::None: break;
  }
  if (!ok) {
    error_ = true;
    return 0;
  }
  group_.end = pos_;
  return 1;
}

}  // namespace dwgacc
