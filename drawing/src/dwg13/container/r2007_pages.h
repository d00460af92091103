// Pages of R2007 drawings: codewords of 255 bytes stored interleaved byte
// by byte (their parity bytes are dropped, nothing is corrected), and the
// R2007 compression.
#pragma once

#include <cstdint>
#include <vector>

namespace dwgacc::dwg13 {

class Dwg17Interleave {
 public:
  static constexpr int kCodeword = 255;
  static constexpr int kSystemData = 239;  // file header, page map, section map
  static constexpr int kPageData = 251;    // data pages

  enum PageType { kFileHeader = 0, kPageMap = 1, kSectionMap = 2, kDataPage = 3 };

  // Codewords c and data bytes per codeword k of data length L.
  static bool GetBlockLayout(int type, int64_t length, int64_t* codewords, int64_t* data_bytes);
  // buffer holds size bytes as stored; afterwards the data bytes from its
  // start. 0 for another type, a buffer shorter than the codewords or a
  // data length not below the size.
  static int Deinterleave(uint8_t* buffer, int64_t length, int64_t size, int type);
};

class Dwg17Decompressor {
 public:
  // Output beyond this many bytes makes a stream malformed.
  static constexpr int64_t kOutputLimit = 1 << 24;

  // Decompresses the input into the decompressor's buffer. 0 for a
  // malformed stream: a copy from before the start of the output, literals
  // past the input or output past the limit.
  int Decompress(const uint8_t* input, int64_t length, const uint8_t** output,
                 int64_t* output_length);

 private:
  bool Reserve(int64_t n);
  bool CopyLiterals(int64_t n);
  int64_t LiteralLength(int first);
  int Byte();

  std::vector<uint8_t> output_;
  int64_t produced_ = 0;
  const uint8_t* input_ = nullptr;
  int64_t length_ = 0;
  int64_t position_ = 0;
};

}  // namespace dwgacc::dwg13
