#include "codepage.h"

#include <baseio.h>

#include <cerrno>
#include <cstdio>
#include <iconv.h>

namespace rtfconv {

namespace {

std::string IconvName(unsigned codePage) {
  if (codePage == 65001) return "UTF-8";
  char name[16];
  std::snprintf(name, sizeof(name), "CP%u", codePage);
  return name;
}

void* Open(const char* to, const char* from) {
  iconv_t cd = iconv_open(to, from);
  return cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd;
}

}  // namespace

CodePage::CodePage(unsigned codePage) {
  const std::string name = IconvName(codePage);
  toUtf16_ = Open("UTF-16LE", name.c_str());
  fromUtf32_ = Open(name.c_str(), "UTF-32LE");
}

CodePage::~CodePage() {
  if (toUtf16_) iconv_close(static_cast<iconv_t>(toUtf16_));
  if (fromUtf32_) iconv_close(static_cast<iconv_t>(fromUtf32_));
}

size_t CodePage::Decode(const char* bytes, size_t size, std::u16string& units) {
  units.clear();
  if (!Valid()) return 0;
  auto cd = static_cast<iconv_t>(toUtf16_);
  for (size_t take = 1; take <= 4 && take <= size; ++take) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[4];
    for (size_t i = 0; i < take; ++i) in[i] = bytes[i];
    char out[16];
    char* inp = in;
    char* outp = out;
    size_t inLeft = take, outLeft = sizeof(out);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0) {
      size_t produced = sizeof(out) - outLeft;
      if (produced < 2) return 0;
      for (size_t i = 0; i + 1 < produced; i += 2)
        units.push_back(char16_t(uint8_t(out[i]) | (uint8_t(out[i + 1]) << 8)));
      return take;
    }
    if (errno != EINVAL) return 0;  // not the start of a longer character
  }
  return 0;
}

bool CodePage::Encode(char32_t ch, std::string& out) {
  out.clear();
  if (!Valid()) return false;
  auto cd = static_cast<iconv_t>(fromUtf32_);
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in[4] = {char(ch & 0xFF), char((ch >> 8) & 0xFF), char((ch >> 16) & 0xFF),
                char((ch >> 24) & 0xFF)};
  char buf[16];
  char* inp = in;
  char* outp = buf;
  size_t inLeft = sizeof(in), outLeft = sizeof(buf);
  if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1) || inLeft != 0) return false;
  out.assign(buf, sizeof(buf) - outLeft);
  return !out.empty();
}

CodePage& CodePages::Get(unsigned codePage) {
  auto& slot = open_[codePage];
  if (!slot) slot = std::make_unique<CodePage>(codePage);
  return *slot;
}

unsigned CodePageOfCharset(uint8_t charset) { return PanCharset2Codepage(charset); }

uint8_t CharsetOfChar(char32_t ch) {
  char16_t text[3] = {0, 0, 0};
  if (ch >= 0x10000) {
    text[0] = char16_t(0xD800 + ((ch - 0x10000) >> 10));
    text[1] = char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
  } else {
    text[0] = char16_t(ch);
  }
  return uint8_t(PanGetCharSetFromUnicode(text));
}

}  // namespace rtfconv
