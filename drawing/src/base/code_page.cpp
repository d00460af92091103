// Text of drawings in their code pages and UTF-8, and the code pages that
// DWG headers name by number.
#include "base/code_page.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "windows.h"
#include "win32/utf8.h"

namespace dwgacc {
namespace {

// Gives -1 for anything that isn't a hex digit, which escape_at takes as the sign of a broken
// escape.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// True when the text is UTF-8 with at least one character beyond ASCII.
bool valid_utf8(const char* text) {
  // Read as unsigned, since with a signed char the bytes from 0x80 up would compare as negative.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  bool multibyte = false;
  while (*p) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    // The number of bytes that must follow the lead byte: C3 needs one. Stray continuation bytes
    // and C0 or C1 give -1. F5 and above fall into the two-byte case and are turned away by the
    // next test.
    int follow = *p >= 0xF0 && *p <= 0xF4 ? 3 : *p >= 0xE0 ? 2 : *p >= 0xC2 && *p < 0xE0 ? 1 : -1;
    if (follow < 0 || *p > 0xF4) return false;
    // The terminating zero fails this test too, so a sequence cut off at the end of the text is
    // refused without reading past it.
    for (int i = 1; i <= follow; ++i)
      if ((p[i] & 0xC0) != 0x80) return false;
    p += follow + 1;
    multibyte = true;
  }
  return multibyte;
}

// The character of a \U+XXXX escape at text[i], or 0.
char32_t escape_at(const std::string& text, size_t i) {
  // The length check also covers a start beyond the end, which decode_escapes relies on when it
  // looks for a second escape at i + 7.
  if (i + 6 >= text.size() || text[i] != '\\' || (text[i + 1] != 'U' && text[i + 1] != 'u') ||
      text[i + 2] != '+')
    return 0;
  // Exactly four digits are read. An escape of value 0 looks like no escape to the caller and
  // stays as text, so no zero byte gets into the result.
  char32_t c = 0;
  for (size_t k = 3; k < 7; ++k) {
    const int digit = hex_digit(text[i + k]);
    if (digit < 0) return 0;
    c = c * 16 + static_cast<char32_t>(digit);
  }
  return c;
}

// \U+XXXX escapes decoded; a pair of escapes of the two halves of a
// surrogate pair gives one character.
std::string decode_escapes(const std::string& text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char32_t c = escape_at(text, i);
    if (c >= 0xD800 && c <= 0xDBFF) {
      const char32_t low = escape_at(text, i + 7);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The two escapes take 14
        // characters.
        nyx::win32::appendUtf8(decoded, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
        i += 14;
        continue;
      }
    } else if (c != 0 && (c < 0xDC00 || c > 0xDFFF)) {
      nyx::win32::appendUtf8(decoded, c);
      i += 7;
      continue;
    }
    // Ordinary bytes come here, and so does the backslash of an unpaired surrogate escape, which
    // is thus kept as written.
    decoded += text[i++];
  }
  return decoded;
}

// Calls the conversion twice, first for the size and then for the text. Empty or failed input
// gives an empty string.
std::u16string utf16_of(const char* bytes, int length, unsigned code_page) {
  const int n = MultiByteToWideChar(code_page, 0, bytes, length, nullptr, 0);
  if (n <= 0) return {};
  std::u16string wide(static_cast<size_t>(n), u'\0');
  MultiByteToWideChar(code_page, 0, bytes, length, wide.data(), n);
  return wide;
}

// UTF-16 text in a code page; false when a character is not in it.
bool encode(const char16_t* wide, int length, unsigned code_page, std::string* out) {
  // Windows doesn't accept this output argument for UTF-8, so code_page must not be CP_UTF8;
  // ce_text_from_utf8 returns before that case. On failure nothing is appended to out.
  BOOL used_default = FALSE;
  const int n =
      WideCharToMultiByte(code_page, 0, wide, length, nullptr, 0, nullptr, &used_default);
  if (n <= 0 || used_default) return false;
  std::string bytes(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(code_page, 0, wide, length, bytes.data(), n, nullptr, nullptr);
  *out += bytes;
  return true;
}

void append_escape(std::string& out, char16_t unit) {
  // Seven characters and the terminator fill this exactly.
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\U+%04X", static_cast<unsigned>(unit));
  out += escape;
}

}  // namespace

unsigned ce_drawing_code_page(int number) {
  static const unsigned kPages[] = {
      0,     20127, 28591, 28592, 28593, 28594, 28595, 28596, 28597, 28598,  // 0-9
      28599, 437,   850,   852,   855,   857,   860,   861,   863,   864,    // 10-19
      865,   869,   932,   10000, 950,   949,   1361,  866,   1250,  1251,   // 20-29
      1252,  936,   1253,  1254,  1255,  1256,  1257,  874,   932,   936,    // 30-39
      949,   950,   1361,  1252,  1258};                                     // 40-44
  // Numbers outside the table give 0, which the conversion functions below treat as an unknown
  // code page.
  if (number < 0 || number >= static_cast<int>(sizeof(kPages) / sizeof(kPages[0]))) return 0;
  return kPages[number];
}

void ce_text_to_utf8(char* text, size_t size, unsigned code_page) {
  if (!text || size == 0) return;
  bool high = false, escape = false;
  for (const char* p = text; *p; ++p) {
    if (static_cast<unsigned char>(*p) >= 0x80) high = true;
    else if (p[0] == '\\' && (p[1] == 'U' || p[1] == 'u') && p[2] == '+') escape = true;
  }
  // Plain ASCII without escapes is the same in the result, so it stays untouched.
  if (!high && !escape) return;
  std::string utf8;
  // With no known code page, text that reads as UTF-8 is kept; anything else is taken as 1252.
  if (high && code_page == 0 && !valid_utf8(text)) code_page = 1252;
  if (high && code_page != 0 && code_page != CP_UTF8) {
    const std::u16string wide = utf16_of(text, static_cast<int>(std::strlen(text)), code_page);
    const int bytes = wide.empty() ? 0
                                   : WideCharToMultiByte(CP_UTF8, 0, wide.data(),
                                                         static_cast<int>(wide.size()), nullptr, 0,
                                                         nullptr, nullptr);
    utf8.resize(static_cast<size_t>(bytes > 0 ? bytes : 0));
    if (bytes > 0)
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(),
                          bytes, nullptr, nullptr);
  } else {
    utf8 = text;
  }
  // Done after the conversion, because the decoded characters are already UTF-8 and must not pass
  // through the code page.
  if (escape) utf8 = decode_escapes(utf8);
  // Cut between characters when the field is too small.
  size_t length = utf8.size();
  if (length > size - 1) {
    // With size 4, the bytes 61 62 C3 A9 are first cut to 3; the next byte, A9, continues a
    // character, so the cut moves back to 2 and leaves "ab".
    length = size - 1;
    while (length > 0 && (static_cast<unsigned char>(utf8[length]) & 0xC0) == 0x80) --length;
  }
  std::memcpy(text, utf8.data(), length);
  text[length] = 0;
}

std::string ce_text_from_utf8(const char* text, unsigned code_page) {
  if (!text) return {};
  bool ascii = true;
  for (const char* p = text; *p && ascii; ++p) ascii = static_cast<unsigned char>(*p) < 0x80;
  if (ascii || code_page == CP_UTF8) return text;
  if (code_page == 0) code_page = 1252;
  const std::u16string wide = utf16_of(text, static_cast<int>(std::strlen(text)), CP_UTF8);
  std::string out;
  // Tries the whole text at once; the slower loop runs only when this fails.
  if (encode(wide.data(), static_cast<int>(wide.size()), code_page, &out)) return out;
  // Character by character: those the code page lacks as escapes.
  out.clear();
  for (size_t i = 0; i < wide.size(); ++i) {
    // Both halves of a pair must be encoded together, since neither is a character alone. If that
    // fails, each half gets its own escape, which decode_escapes joins again.
    const bool pair = wide[i] >= 0xD800 && wide[i] <= 0xDBFF && i + 1 < wide.size() &&
                      wide[i + 1] >= 0xDC00 && wide[i + 1] <= 0xDFFF;
    const int units = pair ? 2 : 1;
    if (!encode(wide.data() + i, units, code_page, &out)) {
      append_escape(out, wide[i]);
      if (pair) append_escape(out, wide[i + 1]);
    }
    i += static_cast<size_t>(units - 1);
  }
  return out;
}

}  // namespace dwgacc
