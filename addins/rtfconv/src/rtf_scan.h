// Byte scanner over RTF text: carriage returns and line feeds are skipped.
#pragma once

#include <cstddef>
#include <string_view>

namespace rtfconv {

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  // Next byte, or -1 at the end. Line breaks are skipped; LineFeedBefore()
  // tells whether a line feed was skipped just before the byte returned.
  int Get() {
    prev_ = pos_;
    lf_ = false;
    while (pos_ < text_.size()) {
      const unsigned char c = text_[pos_++];
      if (c == '\n') {
        lf_ = true;
      } else if (c != '\r') {
        return c;
      }
    }
    return -1;
  }
  // Gives back the byte last read.
  void Unget() { pos_ = prev_; }
  bool LineFeedBefore() const { return lf_; }

  size_t Pos() const { return pos_; }
  void Seek(size_t pos) { pos_ = pos < text_.size() ? pos : text_.size(); }

  // The next `n` bytes exactly as they stand, line breaks included.
  bool TakeRaw(size_t n, std::string_view& out) {
    if (n > text_.size() - pos_) return false;
    out = text_.substr(pos_, n);
    pos_ += n;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t prev_ = 0;
  bool lf_ = false;
};

inline int HexValue(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace rtfconv
