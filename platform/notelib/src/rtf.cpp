// Plain text of rich text: control words and groups are dropped, \par and
// \line become line breaks, \'hh becomes the byte it names.
#include <notelib.h>

#include <cctype>
#include <cstring>
#include <string>

int MrkParseRTF(const char* rtf, int length, char* out, int capacity) {
  if (!out || capacity <= 0) return 0;
  out[0] = 0;
  if (!rtf || length <= 0) return 0;
  std::string text;
  int depth = 0, skipDepth = -1;
  for (int i = 0; i < length && rtf[i]; ++i) {
    char c = rtf[i];
    if (c == '{') {
      ++depth;
      // Destinations such as {\fonttbl ...} and {\*\...} carry no text.
      if (skipDepth < 0 && i + 1 < length && rtf[i + 1] == '\\') {
        static const char* skipped[] = {"\\fonttbl", "\\colortbl", "\\stylesheet", "\\info", "\\*", "\\pict"};
        for (const char* s : skipped)
          if (std::strncmp(rtf + i + 1, s, std::strlen(s)) == 0 && i + 1 + (int)std::strlen(s) <= length)
            skipDepth = depth;
      }
      continue;
    }
    if (c == '}') {
      if (depth == skipDepth) skipDepth = -1;
      --depth;
      continue;
    }
    const bool skipping = skipDepth >= 0;
    if (c == '\\' && i + 1 < length) {
      char n = rtf[i + 1];
      if (n == '\\' || n == '{' || n == '}') {
        if (!skipping) text += n;
        ++i;
        continue;
      }
      if (n == '\'' && i + 3 < length) {
        char hex[3] = {rtf[i + 2], rtf[i + 3], 0};
        if (!skipping) text += char(std::strtol(hex, nullptr, 16));
        i += 3;
        continue;
      }
      int j = i + 1;
      std::string word;
      while (j < length && std::isalpha((unsigned char)rtf[j])) word += rtf[j++];
      if (j < length && (rtf[j] == '-' || std::isdigit((unsigned char)rtf[j]))) {
        ++j;
        while (j < length && std::isdigit((unsigned char)rtf[j])) ++j;
      }
      if (j < length && rtf[j] == ' ') ++j;
      if (!skipping && (word == "par" || word == "line")) text += '\n';
      if (!skipping && word == "tab") text += '\t';
      i = j - 1;
      continue;
    }
    if (c == '\r' || c == '\n') continue;
    if (!skipping) text += c;
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  size_t n = std::min(text.size(), size_t(capacity - 1));
  std::memcpy(out, text.data(), n);
  out[n] = 0;
  return int(n);
}
