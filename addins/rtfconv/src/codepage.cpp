/*
 * Converts single characters between UTF-16 and a code page through the Windows conversion calls,
 * and leaves the matching of character sets to the base library.
 */
#include "codepage.h"

#include <baseio.h>
#include <windows.h>

namespace rtfconv {

namespace {

// UTF-16 units of a character; gives their number.
int Units(char32_t ch, char16_t (&out)[3]) {
  // U+1F600 less 0x10000 is 0xF600, which gives the pair D83D DE00. The closing zero ends the text
  // that CharsetOfChar passes on.
  if (ch >= 0x10000) {
    out[0] = char16_t(0xD800 + ((ch - 0x10000) >> 10));
    out[1] = char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF));
    out[2] = 0;
    return 2;
  }
  out[0] = char16_t(ch);
  out[1] = 0;
  return 1;
}

}  // namespace

size_t DecodeChar(unsigned codePage, std::string_view bytes, std::u16string& units) {
  units.clear();
  if (bytes.empty()) return 0;
  const size_t take = IsDBCSLeadByteEx(codePage, BYTE(bytes[0])) ? 2 : 1;
  // A lead byte at the very end has no second byte, so nothing is decoded.
  if (take > bytes.size()) return 0;
  char16_t wide[4];
  const int n = MultiByteToWideChar(codePage, MB_ERR_INVALID_CHARS, bytes.data(), int(take), wide, 4);
  if (n <= 0) return 0;
  units.assign(wide, size_t(n));
  return take;
}

bool EncodeChar(unsigned codePage, char32_t ch, std::string& out) {
  out.clear();
  char16_t wide[3];
  const int units = Units(ch, wide);
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int n = WideCharToMultiByte(codePage, 0, wide, units, bytes, sizeof(bytes), nullptr, &usedDefault);
  // A replacement character also counts as output, so usedDefault must be tested too.
  if (n <= 0 || usedDefault) return false;
  out.assign(bytes, size_t(n));
  return true;
}

unsigned CodePageOfCharset(uint8_t charset) { return PanCharset2Codepage(charset); }

uint8_t CharsetOfChar(char32_t ch) {
  char16_t text[3];
  Units(ch, text);
  return uint8_t(PanGetCharSetFromUnicode(text));
}

}  // namespace rtfconv
