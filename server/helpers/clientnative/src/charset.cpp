// Character sets of printed texts: the table of Unicode ranges with their
// languages and code pages, the lookup of one character and the choice for
// a whole text.
#include "charset.h"

#include <iterator>

namespace jniprint {

namespace {

// Sorted by range; entries 95/96 and 103/104 overlap and are searched as
// they stand.
const CharRange kRanges[] = {
    {0x0000, 0x007F, 0, 0, 0, false},
    {0x0080, 0x00FF, 1, 0, 1, false},
    {0x0100, 0x0101, 1062, 1257, 186, false},
    {0x0102, 0x0107, 1064, 1250, 238, false},
    {0x0108, 0x010B, 1055, 1254, 162, false},
    {0x010C, 0x0111, 1064, 1250, 238, false},
    {0x0112, 0x0113, 1062, 1257, 186, false},
    {0x0114, 0x0115, 1055, 1254, 162, false},
    {0x0116, 0x0119, 1062, 1257, 186, false},
    {0x011A, 0x011B, 1064, 1250, 238, false},
    {0x011C, 0x0121, 1055, 1254, 162, false},
    {0x0122, 0x0123, 1062, 1257, 186, false},
    {0x0124, 0x0129, 1064, 1250, 238, false},
    {0x012A, 0x012B, 1062, 1257, 186, false},
    {0x012C, 0x012D, 1055, 1254, 162, false},
    {0x012E, 0x012F, 1062, 1257, 186, false},
    {0x0130, 0x0131, 1055, 1254, 162, false},
    {0x0132, 0x0135, 1064, 1250, 238, false},
    {0x0136, 0x0137, 1062, 1257, 186, false},
    {0x0138, 0x013E, 1064, 1250, 238, false},
    {0x013F, 0x0140, 1, 0, 1, false},
    {0x0141, 0x0146, 1062, 1257, 186, false},
    {0x0147, 0x0148, 1064, 1250, 238, false},
    {0x0149, 0x014B, 1, 0, 1, false},
    {0x014C, 0x014D, 1062, 1257, 186, false},
    {0x014E, 0x014F, 1, 0, 1, false},
    {0x0150, 0x0155, 1064, 1250, 238, false},
    {0x0156, 0x0157, 1062, 1257, 186, false},
    {0x0158, 0x0165, 1064, 1250, 238, false},
    {0x0166, 0x0169, 1, 0, 1, false},
    {0x016A, 0x016B, 1062, 1257, 186, false},
    {0x016C, 0x016D, 1, 0, 1, false},
    {0x016E, 0x0171, 1064, 1250, 238, false},
    {0x0172, 0x0173, 1062, 1257, 186, false},
    {0x0174, 0x0177, 1, 0, 1, false},
    {0x0178, 0x017E, 1064, 1250, 238, false},
    {0x017F, 0x017F, 1, 0, 1, false},
    {0x0180, 0x024F, 1, 0, 1, false},
    {0x0250, 0x02AF, 1, 0, 1, false},
    {0x02B0, 0x02FF, 1, 0, 1, false},
    {0x0300, 0x036F, 1, 0, 1, false},
    {0x0370, 0x03FF, 1032, 1253, 161, true},
    {0x0400, 0x04FF, 1049, 1251, 204, true},
    {0x0500, 0x058F, 1067, 0, 0, true},
    {0x0590, 0x05FF, 1037, 1255, 177, true},
    {0x0600, 0x06FF, 1025, 1256, 178, true},
    {0x0900, 0x097F, 1081, 0, 0, true},
    {0x0980, 0x09FF, 1093, 0, 0, true},
    {0x0A00, 0x0A7F, 1094, 0, 0, true},
    {0x0A80, 0x0AFF, 1095, 0, 0, true},
    {0x0B00, 0x0B7F, 1096, 0, 0, true},
    {0x0B80, 0x0BFF, 1097, 0, 0, true},
    {0x0C00, 0x0C7F, 1098, 0, 0, true},
    {0x0C80, 0x0CFF, 1099, 0, 0, true},
    {0x0D00, 0x0D7F, 1100, 0, 0, true},
    {0x0E00, 0x0E7F, 1054, 874, 222, true},
    {0x0E80, 0x0EFF, 1108, 0, 0, true},
    {0x10A0, 0x10FF, 1079, 0, 0, true},
    {0x1100, 0x11FF, 1042, 949, 129, true},
    {0x1E00, 0x1EFF, 1, 0, 1, false},
    {0x1F00, 0x1FFF, 1032, 1253, 161, true},
    {0x2000, 0x2014, 0, 0, 0, false},
    {0x2015, 0x2016, 2052, 936, 134, false},
    {0x2017, 0x2024, 0, 0, 0, false},
    {0x2025, 0x2025, 2052, 936, 134, false},
    {0x2026, 0x2026, 0, 0, 0, false},
    {0x2027, 0x2027, 1028, 950, 136, true},
    {0x2028, 0x2032, 0, 0, 0, false},
    {0x2033, 0x2033, 2052, 936, 134, false},
    {0x2034, 0x203A, 0, 0, 0, false},
    {0x203B, 0x203E, 2052, 936, 134, false},
    {0x203F, 0x209F, 0, 0, 0, false},
    {0x20A0, 0x20CF, 0, 0, 0, false},
    {0x20D0, 0x2102, 0, 0, 0, false},
    {0x2103, 0x2103, 2052, 936, 134, false},
    {0x2116, 0x2116, 1049, 1251, 204, false},
    {0x2121, 0x2121, 2052, 936, 134, false},
    {0x2123, 0x212D, 2052, 936, 134, false},
    {0x212E, 0x212E, 0, 0, 0, false},
    {0x212F, 0x21D1, 2052, 936, 134, false},
    {0x21D2, 0x21D4, 1041, 932, 128, false},
    {0x21D5, 0x2204, 2052, 936, 134, false},
    {0x2205, 0x2205, 0, 0, 0, false},
    {0x2206, 0x22BF, 2052, 936, 134, false},
    {0x2460, 0x2473, 1041, 932, 128, false},
    {0x2474, 0x249B, 2052, 936, 134, false},
    {0x249C, 0x24EA, 1042, 949, 129, true},
    {0x2500, 0x256C, 2052, 936, 134, false},
    {0x2592, 0x2592, 1042, 949, 129, true},
    {0x25A0, 0x25B5, 2052, 936, 134, false},
    {0x25B6, 0x25B7, 1042, 949, 129, false},
    {0x25B8, 0x25CF, 2052, 936, 134, false},
    {0x25D0, 0x25D1, 1042, 949, 129, true},
    {0x25EF, 0x30FF, 1041, 932, 128, false},
    {0x3100, 0x312F, 2052, 936, 134, true},
    {0x3130, 0x327B, 1042, 949, 129, true},
    {0x3220, 0x3243, 2052, 936, 134, false},
    {0x3280, 0x32B0, 1041, 932, 128, false},
    {0x32D0, 0x337E, 1041, 932, 128, true},
    {0x338E, 0x33C4, 2052, 936, 134, false},
    {0x33CD, 0x33FF, 1041, 932, 128, true},
    {0x4E00, 0x9FFF, 2052, 936, 134, false},
    {0xAC00, 0xD7AF, 1042, 949, 129, true},
    {0xE000, 0xF0A0, 1, 0, 1, false},
    {0xF0A0, 0xF0AF, 1028, 950, 136, true},
    {0xF0B0, 0xF8FF, 1, 0, 1, false},
    {0xF900, 0xFAFF, 2052, 936, 134, false},
    {0xFE20, 0xFE2F, 2052, 936, 134, false},
    {0xFE30, 0xFE4F, 2052, 936, 134, false},
    {0xFE50, 0xFE6F, 2052, 936, 134, false},
    {0xFE70, 0xFEFE, 1025, 1256, 178, true},
    {0xFF00, 0xFF9F, 1041, 932, 128, false},
    {0xFFA0, 0xFFDC, 1042, 949, 129, true},
    {0xFFDD, 0xFFEF, 1042, 949, 129, false},
    {0xFFF0, 0xFFFD, 1, 0, 1, true},
};
static_assert(std::size(kRanges) == 115);

struct CodePageRow {
  UINT codePage;
  WORD language;
  BYTE charset;
};
const CodePageRow kCodePages[] = {{874, 1054, 222},  {932, 1041, 128},  {936, 2052, 134},  {949, 1042, 129},
                                  {950, 1028, 136},  {1250, 1064, 238}, {1251, 1049, 204}, {1252, 0, 1},
                                  {1253, 1032, 161}, {1254, 1055, 162}, {1255, 1037, 177}, {1256, 1025, 178},
                                  {1257, 1062, 186}};

// The code page of an East Asian system language, 0 for any other.
UINT EastAsianCodePage(LANGID language) {
  switch (language) {
    case 1028: return 950;
    case 1041: return 932;
    case 1042:
    case 2066: return 949;
    case 2052:
    case 3076:
    case 4100:
    case 5124: return 936;
    default: return 0;
  }
}

bool Encodes(UINT codePage, WCHAR c) {
  const char fallback[2] = {c == u'?' ? '*' : '?', 0};
  char out[8] = {};
  BOOL used = FALSE;
  int n = WideCharToMultiByte(codePage, 0, &c, 1, out, sizeof out, fallback, &used);
  return n > 0 && !used && !(n == 1 && out[0] == fallback[0]);
}

CharRange FromCodePage(UINT codePage, WCHAR c) {
  for (const CodePageRow& row : kCodePages)
    if (row.codePage == codePage) return {c, c, row.language, row.codePage, row.charset, false};
  return kRanges[0];
}

}  // namespace

CharRange LookUpCharacter(WCHAR c) {
  CharRange found = kRanges[0];
  bool hit = c >= kRanges[0].first && c <= kRanges[0].last;
  if (!hit) {
    int lo = 1, hi = (int)std::size(kRanges) - 1, mid = (int)std::size(kRanges) / 2;
    while (lo <= hi) {
      if (c < kRanges[mid].first) hi = mid - 1;
      else if (c > kRanges[mid].last) lo = mid + 1;
      else {
        found = kRanges[mid];
        hit = true;
        break;
      }
      mid = (lo + hi) / 2;
    }
  }
  if (!hit) {
    // Not in a range: the first East Asian code page that has it.
    for (UINT cp : {949u, 932u, 936u, 950u})
      if (Encodes(cp, c)) {
        found = FromCodePage(cp, c);
        hit = true;
        break;
      }
    if (!hit) return kRanges[0];
  }
  const LANGID system = GetSystemDefaultLangID();
  if (c >= 0xB0 && c <= 0xB7) found.codePage = EastAsianCodePage(system);
  const UINT local = EastAsianCodePage(system);
  if (local && local != found.codePage &&
      (found.codePage == 932 || found.codePage == 936 || found.codePage == 949 || found.codePage == 950) &&
      Encodes(local, c)) {
    const CharRange row = FromCodePage(local, c);
    found.language = row.language, found.codePage = row.codePage, found.charset = row.charset;
  }
  return found;
}

CharsetChoice CharsetOfText(const std::u16string& text) {
  CharsetChoice choice{1252, DEFAULT_CHARSET};
  bool remembered = false, decided = false;
  CharsetChoice last{};
  for (WCHAR c : text) {
    const CharRange r = LookUpCharacter(c);
    if (r.language == 0) continue;
    if (r.decisive) {
      choice = {r.codePage, r.charset};
      if (r.charset == DEFAULT_CHARSET && remembered && last.charset != DEFAULT_CHARSET) choice = last;
      decided = true;
      break;
    }
    last = {r.codePage, r.charset};
    remembered = true;
  }
  if (!decided && remembered && last.charset != DEFAULT_CHARSET) choice = last;
  // Japanese text that code page 932 cannot hold may be Chinese.
  auto missing = [&](UINT cp) {
    int n = WideCharToMultiByte(cp, 0, text.data(), (int)text.size(), nullptr, 0, "?", nullptr);
    std::string out(n > 0 ? (size_t)n : 0, '\0');
    if (n > 0) WideCharToMultiByte(cp, 0, text.data(), (int)text.size(), out.data(), n, "?", nullptr);
    return out.find('?') != std::string::npos;
  };
  if (choice.codePage == 932 && !text.empty() && missing(932) && !missing(936)) choice = {936, GB2312_CHARSET};
  return choice;
}

BYTE SharedCharset(const std::u16string* texts, int count) {
  for (int i = 0; i < count; ++i) {
    BYTE c = CharsetOfText(texts[i]).charset;
    if (c != DEFAULT_CHARSET) return c;
  }
  return DEFAULT_CHARSET;
}

}  // namespace jniprint
