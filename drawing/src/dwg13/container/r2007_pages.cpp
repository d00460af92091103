/*
 * Undoes the two storage layers of R2007 pages: the interleaving of codewords and the compression.
 * Deinterleave works in place on a page buffer and drops the parity bytes without using them for
 * correction. Decompress then alternates copies from earlier output with literal runs, whose bytes
 * are reordered through a table built once. Its input position, output size and buffer are shared
 * by the helper methods, so a decompressor handles one stream at a time.
 */
#include "dwg13/container/r2007_pages.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <sstream>
#include <string>

namespace dwgacc::dwg13 {
namespace {

// Literal runs are stored with their bytes moved about: whole groups of 32
// in reverse order of their 8-byte quarters, and a remainder of r bytes in
// the order the format fixes for r.
constexpr const char* kRemainderOrder[32] = {
    "",
    "0",
    "1 0",
    "2 1 0",
    "0-3",
    "4 0-3",
    "5 1-4 0",
    "6 5 1-4 0",
    "0-7",
    "8 0-7",
    "9 1-8 0",
    "10 9 1-8 0",
    "8-11 0-7",
    "12 8-11 0-7",
    "13 9-12 1-8 0",
    "14 13 9-12 1-8 0",
    "8-15 0-7",
    "9-16 8 0-7",
    "17 9-16 1-8 0",
    "18 17 16 8-15 0-7",
    "16-19 8-15 0-7",
    "20 16-19 8-15 0-7",
    "21 20 16-19 8-15 0-7",
    "22 21 20 16-19 8-15 0-7",
    "16-23 8-15 0-7",
    "17-24 16 8-15 0-7",
    "25 17-24 16 8-15 0-7",
    "26 25 17-24 16 8-15 0-7",
    "24-27 16-23 8-15 0-7",
    "28 24-27 16-23 8-15 0-7",
    "29 28 24-27 16-23 8-15 0-7",
    "30 26-29 18-25 10-17 2-9 1 0",
};

// Expands the order strings into source indexes, one row for each remainder length. Row 6, "5 1-4
// 0", becomes 5, 1, 2, 3, 4, 0: output byte 0 comes from input byte 5.
struct RemainderTable {
  std::array<std::array<uint8_t, 32>, 32> order{};
  RemainderTable() {
    for (int r = 0; r < 32; ++r) {
      std::istringstream in(kRemainderOrder[r]);
      int n = 0;
      for (std::string item; in >> item;) {
        const size_t dash = item.find('-');
        const int first = std::stoi(item.substr(0, dash));
        const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
        for (int i = first; i <= last; ++i) order[r][n++] = static_cast<uint8_t>(i);
      }
    }
  }
};

// The table is built on the first call and shared by all decompressors afterwards.
const RemainderTable& remainder_table() {
  static const RemainderTable table;
  return table;
}

}  // namespace

// --- De-interleaving -------------------------------------------------------------

bool Dwg17Interleave::GetBlockLayout(int type, int64_t length, int64_t* codewords,
                                     int64_t* data_bytes) {
  // A length of 13 counts as 16. The codeword count is then rounded up too, so a partly filled
  // codeword is still read; the file header has three whatever the length.
  const int64_t rounded = (length + 7) / 8 * 8;
  switch (type) {
    case kFileHeader:
      *codewords = 3;
      *data_bytes = kSystemData;
      return true;
    case kPageMap:
    case kSectionMap:
      *codewords = (rounded + kSystemData - 1) / kSystemData;
      *data_bytes = kSystemData;
      return true;
    case kDataPage:
      *codewords = (rounded + kPageData - 1) / kPageData;
      *data_bytes = kPageData;
      return true;
    default:
      return false;
  }
}

int Dwg17Interleave::Deinterleave(uint8_t* buffer, int64_t length, int64_t size, int type) {
  int64_t c = 0, k = 0;
  if (!buffer || length < 0 || !GetBlockLayout(type, length, &c, &k)) return 0;
  // Codewords that would reach past the buffer are refused, and a length below the size keeps the
  // byte count of the last memset from going negative.
  if (length >= size || c * kCodeword > size) return 0;
  // Source and target positions overlap, so the bytes are gathered from a copy. With three
  // codewords, the first one is made of stored bytes 0, 3, 6 and so on.
  const std::vector<uint8_t> stored(buffer, buffer + size);
  std::memset(buffer, 0, static_cast<size_t>(size));
  // Byte j of codeword i is stored at i + j * c; each codeword's parity
  // bytes are overwritten by the next codeword's data.
  for (int64_t i = 0; i < c; ++i)
    for (int64_t j = 0; j < kCodeword; ++j) buffer[i * k + j] = stored[static_cast<size_t>(i + j * c)];
  std::memset(buffer + length, 0, static_cast<size_t>(size - length - 1));
  return 1;
}

// --- Decompression ----------------------------------------------------------------

int Dwg17Decompressor::Byte() {
  // The position advances even past the end, where zeros are returned; callers detect a truncated
  // stream by position_ exceeding length_.
  const int64_t at = position_++;
  return at < length_ ? input_[at] : 0;
}

bool Dwg17Decompressor::Reserve(int64_t n) {
  const int64_t need = produced_ + n;
  if (n < 0 || need > kOutputLimit) return false;
  const int64_t capacity = static_cast<int64_t>(output_.size());
  // Keeps one byte more than needed, so the buffer may reach kOutputLimit + 1. Growing can move
  // the buffer, so pointers into it must be taken after this call.
  if (need >= capacity) {
    int64_t grown = 2 * capacity;
    if (grown < need + 1) grown = 2 * (capacity + n);
    output_.resize(static_cast<size_t>(std::min(std::max(grown, need + 1), kOutputLimit + 1)));
  }
  return true;
}

bool Dwg17Decompressor::CopyLiterals(int64_t n) {
  if (n < 0 || position_ + n > length_ || !Reserve(n)) return false;
  const uint8_t* in = input_ + position_;
  uint8_t* out = output_.data() + produced_;
  // A run of 40 bytes first takes input bytes 24-31, 16-23, 8-15 and 0-7, then the remaining 8 by
  // row 8 of the table.
  for (; n >= 32; n -= 32, in += 32, out += 32)
    for (int group = 0; group < 4; ++group) std::memcpy(out + 8 * group, in + 24 - 8 * group, 8);
  const auto& order = remainder_table().order[static_cast<size_t>(n)];
  for (int64_t i = 0; i < n; ++i) out[i] = in[order[static_cast<size_t>(i)]];
  const int64_t total = (out - (output_.data() + produced_)) + n;
  produced_ += total;
  position_ += total;
  return true;
}

int64_t Dwg17Decompressor::LiteralLength(int first) {
  // A first byte of 3 means 11 literals. 0x0F followed by 5 means 28, and 0x0F, 0xFF and a word of
  // 16 mean 278 + 16 = 294.
  if (first != 0x0F) return first + 8;
  const int e = Byte();
  if (e != 0xFF) return 23 + e;
  int64_t count = 23 + 0xFF;
  for (;;) {
    const int word = Byte() | (Byte() << 8);
    count += word;
    // A word of 0xFFFF announces another one; running past the input ends the loop as well.
    if (word != 0xFFFF || position_ > length_) return count;
  }
}

int Dwg17Decompressor::Decompress(const uint8_t* input, int64_t length, const uint8_t** output,
                                  int64_t* output_length) {
  // Clears what the previous stream left, so bytes beyond the new output read as zero.
  std::fill(output_.begin(), output_.end(), 0);
  produced_ = 0;
  input_ = input;
  length_ = input ? std::max<int64_t>(length, 0) : 0;
  position_ = 0;
  int ok = 1;
  auto finish = [&](int result) {
    if (output) *output = output_.data();
    if (output_length) *output_length = produced_;
    return result;
  };
  if (length_ == 0) return finish(1);
  int64_t literals = 0;
  const int first = Byte();
  // This start keeps the literal count in the low three bits of byte 3, with the literals from
  // byte 4. Input shorter than four bytes fails in CopyLiterals, as the position then lies past
  // its end.
  if (first == 0x20) {
    position_ = 4;
    literals = (length_ > 3 ? input_[3] : 0) & 7;
  } else {
    literals = LiteralLength(first);
  }
  if (!CopyLiterals(literals)) return finish(0);
  // Set after a copy without trailing literals. A high nibble of 0 then gives a literal length
  // instead of a long copy, and nibble 15 takes over the long copy.
  bool literal_expected = false;
  while (ok && position_ < length_) {
    const int b = Byte();
    const int h = b >> 4, n = b & 15;
    if (literal_expected && h == 0) {
      if (!CopyLiterals(LiteralLength(b))) return finish(0);
      literal_expected = false;
      continue;
    }
    int64_t copy = 0, offset = 0, count = 0;
    // Bytes 0x02, 0x10, 0x09 copy 21 bytes from 273 back, followed by one literal.
    if ((h == 0 && !literal_expected) || (h == 15 && literal_expected)) {
      const int b1 = Byte(), b2 = Byte();
      copy = n + 19 + (b2 >= 0x80 ? 16 : 0);
      offset = b1 + (b2 & 0x78) * 32 + 1;
      count = b2 & 7;
    } else if (h == 1) {
      const int b1 = Byte(), b2 = Byte();
      copy = n + 3;
      offset = b1 + (b2 & 0xF8) * 32 + 1;
      count = b2 & 7;
    } else if (h == 2 && n < 8) {
      // No 1 is added to this offset, so it can be 0, which the check below refuses.
      const int b1 = Byte(), b2 = Byte(), b3 = Byte();
      copy = n + (b3 & 0xF8);
      offset = b1 + b2 * 256;
      count = b3 & 7;
    } else if (h == 2) {
      const int b1 = Byte(), b2 = Byte(), b3 = Byte(), b4 = Byte();
      copy = (n - 8) + b3 * 8 + ((b4 & 0xF8) + 1) * 256;
      offset = b1 + b2 * 256 + 1;
      count = b4 & 7;
    } else {
      // Bytes 0x52, 0x0B copy 5 bytes from 19 back, followed by three literals.
      const int b1 = Byte();
      copy = h;
      offset = n + (b1 & 0xF8) * 2 + 1;
      count = b1 & 7;
    }
    if (position_ > length_) return finish(0);
    if (copy > 0) {
      if (offset <= 0 || offset > produced_ || !Reserve(copy)) return finish(0);
      uint8_t* out = output_.data();
      // Copies byte by byte because the ranges may overlap: offset 1 repeats the last byte, which
      // memcpy would not guarantee.
      for (int64_t i = 0; i < copy; ++i, ++produced_) out[produced_] = out[produced_ - offset];
    }
    if (count == 0) {
      literal_expected = true;
    } else {
      if (!CopyLiterals(count)) return finish(0);
      literal_expected = false;
    }
  }
  return finish(ok);
}

}  // namespace dwgacc::dwg13
