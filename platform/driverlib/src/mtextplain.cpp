// Plain text of paragraph text: the codes that carry characters kept, the
// formatting codes dropped.
#include "mtextplain.h"

#include <cctype>

namespace driverlib {

// Reads the string once from left to right, copying ordinary characters and replacing or dropping
// the codes between them. Braces vanish unless escaped with a backslash. Codes with an argument
// are skipped through their semicolon, or to the end of the string if there is none, while unknown
// backslash codes are kept as written.
std::string MTextPlain(const std::string& s) {
  std::string out;
  size_t i = 0, n = s.size();
  // Skips a code's argument up to and including its ';'.
  auto skipArg = [&] {
    while (i < n && s[i] != ';') ++i;
    if (i < n) ++i;
  };
  while (i < n) {
    char c = s[i];
    if (c == '{' || c == '}') {
      ++i;
      continue;
    }
    if (c == '%' && i + 2 < n && s[i + 1] == '%') {
      // Setting bit 0x20 folds letters to lower case and leaves '%' unchanged, so %%D and %%d both
      // give a degree sign.
      char k = char(s[i + 2] | 0x20);
      if (k == 'd') out += "\xC2\xB0", i += 3;
      else if (k == 'p') out += "\xC2\xB1", i += 3;
      else if (k == 'c') out += "\xC3\x98", i += 3;
      else if (k == '%') out += '%', i += 3;
      else out += c, ++i;
      continue;
    }
    if (c == '^' && i + 1 < n && s[i + 1] == 'I') {
      out += '\t';
      i += 2;
      continue;
    }
    // A backslash that ends the string has no code after it and is copied as text.
    if (c != '\\' || i + 1 >= n) {
      out += c;
      ++i;
      continue;
    }
    char code = s[i + 1];
    i += 2;
    switch (code) {
      case 'P': case 'X': case 'N': out += '\n'; break;
      case '~': out += ' '; break;
      case '\\': case '{': case '}': out += code; break;
      case 'S': {
        // Stacked text "a^b;", "a/b;" or "a#b;" reads as "a/b".
        size_t end = s.find(';', i);
        std::string st = s.substr(i, end == std::string::npos ? std::string::npos : end - i);
        // "2^3;" comes out as "2/3"; without a semicolon the rest of the string is taken as the
        // stack.
        for (char& ch : st)
          if (ch == '^' || ch == '#') ch = '/';
        out += st;
        i = end == std::string::npos ? n : end + 1;
        break;
      }
      case 'U':
        if (i + 5 <= n && s[i] == '+' && std::isxdigit((unsigned char) s[i + 1]) &&
            std::isxdigit((unsigned char) s[i + 2]) && std::isxdigit((unsigned char) s[i + 3]) &&
            std::isxdigit((unsigned char) s[i + 4])) {
          // The four digits were checked above, so stoul cannot throw. \U+00E9 gives 0xE9, written
          // as the two bytes C3 A9.
          unsigned v = unsigned(std::stoul(s.substr(i + 1, 4), nullptr, 16));
          if (v < 0x80) out += char(v);
          else if (v < 0x800) out += char(0xC0 | v >> 6), out += char(0x80 | (v & 0x3F));
          else out += char(0xE0 | v >> 12), out += char(0x80 | (v >> 6 & 0x3F)), out += char(0x80 | (v & 0x3F));
          i += 5;
        } else {
          // Without a plus and four hex digits the code stays visible, and what follows is read as
          // ordinary text.
          out += "\\U";
        }
        break;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;
      case 'H': case 'W': case 'Q': case 'f': case 'F': case 'C': case 'c': case 'T': case 'A': case 'p':
        skipArg();
        break;
      default: out += '\\'; out += code; break;
    }
  }
  return out;
}

}  // namespace driverlib
