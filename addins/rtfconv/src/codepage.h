// Code page conversions of single characters, through iconv. The process
// locale is never touched.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace rtfconv {

class CodePage {
 public:
  explicit CodePage(unsigned codePage);
  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  bool Valid() const { return toUtf16_ != nullptr && fromUtf32_ != nullptr; }

  // Decodes the character at the start of `bytes` into UTF-16 units.
  // Gives the number of bytes it takes (1 to 4), or 0 when they are not a
  // character of this code page.
  size_t Decode(const char* bytes, size_t size, std::u16string& units);

  // Encodes one character; false when the code page does not hold it.
  bool Encode(char32_t ch, std::string& out);

 private:
  void* toUtf16_ = nullptr;  // iconv descriptors, null when they cannot be opened
  void* fromUtf32_ = nullptr;
};

// Code pages by number, opened on first use and kept for one conversion run.
class CodePages {
 public:
  CodePage& Get(unsigned codePage);

 private:
  std::map<unsigned, std::unique_ptr<CodePage>> open_;
};

// The code page of a font character set, and the character set that suits
// a character (both from the base I/O library).
unsigned CodePageOfCharset(uint8_t charset);
uint8_t CharsetOfChar(char32_t ch);

}  // namespace rtfconv
