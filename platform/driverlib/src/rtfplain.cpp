// Plain text of rich text: groups that hold no text (font and colour tables,
// style sheet, document information, pictures, ignorable destinations) are
// skipped; \par and \line break lines, \tab is a tab, \'hh is a character of
// code page 1252 and \uN a UTF-16 unit followed by \ucN fallback characters.
#include "rtfplain.h"

#include <dolvutils/resources.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace driverlib {

namespace {

// Code page 1252 at 0x80..0x9F; the rest of the upper half is Latin-1.
uint32_t FromCp1252(unsigned char b) {
  static const uint16_t high[32] = {0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD,
                                    0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};
  return b >= 0x80 && b < 0xA0 ? high[b - 0x80] : b;
}

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = char(std::tolower((unsigned char) c));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

struct Group {
  bool skip = false;
  int uc = 1;  // fallback characters after \u
};

}  // namespace

std::string RtfPlain(const std::string& s) {
  std::string out;
  std::vector<Group> groups{Group{}};
  uint32_t highSurrogate = 0;
  int pendingSkip = 0;  // fallback characters still to drop after \u
  size_t i = 0, n = s.size();
  auto emit = [&](uint32_t c) {
    if (groups.back().skip) return;
    if (pendingSkip > 0) {
      --pendingSkip;
      return;
    }
    zeph::StringEncoding::AppendUtf8(out, c);
  };
  while (i < n) {
    char c = s[i];
    if (c == '{') {
      groups.push_back(groups.back());
      pendingSkip = 0;
      ++i;
      continue;
    }
    if (c == '}') {
      if (groups.size() > 1) groups.pop_back();
      pendingSkip = 0;
      ++i;
      continue;
    }
    if (c == '\r' || c == '\n') {
      ++i;
      continue;
    }
    if (c != '\\') {
      emit(static_cast<unsigned char>(c));
      ++i;
      continue;
    }
    if (i + 1 >= n) break;
    char next = s[i + 1];
    if (next == '\\' || next == '{' || next == '}') {
      emit(static_cast<unsigned char>(next));
      i += 2;
      continue;
    }
    if (next == '\'') {
      int hi = i + 2 < n ? Hex(s[i + 2]) : -1, lo = i + 3 < n ? Hex(s[i + 3]) : -1;
      i += 2;
      if (hi >= 0 && lo >= 0) {
        emit(FromCp1252(static_cast<unsigned char>(hi * 16 + lo)));
        i += 2;
      }
      continue;
    }
    if (next == '*') {
      groups.back().skip = true;
      i += 2;
      continue;
    }
    if (next == '~') {
      emit(' ');
      i += 2;
      continue;
    }
    if (next == '_') {
      emit('-');
      i += 2;
      continue;
    }
    if (!std::isalpha(static_cast<unsigned char>(next))) {
      // \- and other control symbols carry no text; a line break in the
      // source after a backslash is a paragraph.
      if (next == '\n' || next == '\r') emit('\n');
      i += 2;
      continue;
    }
    size_t j = i + 1;
    while (j < n && std::isalpha(static_cast<unsigned char>(s[j]))) ++j;
    std::string word = s.substr(i + 1, j - i - 1);
    bool hasParam = false;
    long param = 0;
    size_t k = j;
    if (k < n && (s[k] == '-' || std::isdigit(static_cast<unsigned char>(s[k])))) {
      size_t start = k++;
      while (k < n && std::isdigit(static_cast<unsigned char>(s[k])) && k - start < 11) ++k;
      param = std::strtol(s.substr(start, k - start).c_str(), nullptr, 10);
      hasParam = true;
      while (k < n && std::isdigit(static_cast<unsigned char>(s[k]))) ++k;
    }
    if (k < n && s[k] == ' ') ++k;
    i = k;
    if (word == "par" || word == "line" || word == "sect" || word == "page") {
      emit('\n');
    } else if (word == "tab") {
      emit('\t');
    } else if (word == "uc" && hasParam) {
      groups.back().uc = int(std::max(0L, std::min(param, 16L)));
    } else if (word == "u" && hasParam) {
      auto unit = uint32_t(param < 0 ? param + 65536 : param) & 0xFFFF;
      if (unit >= 0xD800 && unit < 0xDC00) {
        highSurrogate = unit;
      } else if (unit >= 0xDC00 && unit < 0xE000) {
        if (highSurrogate) emit(0x10000 + ((highSurrogate - 0xD800) << 10) + (unit - 0xDC00));
        highSurrogate = 0;
      } else {
        emit(unit);
      }
      pendingSkip = groups.back().uc;
    } else if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "info" ||
               word == "pict" || word == "header" || word == "footer" || word == "headerl" || word == "headerr" ||
               word == "footerl" || word == "footerr" || word == "object" || word == "listtable" ||
               word == "listoverridetable" || word == "rsidtbl" || word == "generator" || word == "themedata" ||
               word == "latentstyles" || word == "datastore" || word == "xmlnstbl") {
      groups.back().skip = true;
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

}  // namespace driverlib
