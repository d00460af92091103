// String helpers. Null text counts as "" throughout.
#include "baseio.h"

#include <cctype>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

const char* orEmpty(const char* s) { return s ? s : ""; }

// Folds A-Z only, whatever the locale; bytes from 0x80 up, such as those of UTF-8 characters, stay
// as they are.
int lowerAscii(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

const char* skipBlanks(const char* s) {
  while (*s && isspace(static_cast<unsigned char>(*s))) ++s;
  return s;
}

// Reads a decimal integer the way strtol does, saturating at [lo, hi].
long long readInteger(const char* text, long long lo, long long hi) {
  const char* p = skipBlanks(orEmpty(text));
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  unsigned long long magnitude = 0;
  // The largest magnitude allowed for this sign: 2147483648 for a negative int, 2147483647 for a
  // positive one. Negating lo + 1 and adding 1 afterwards avoids negating lo itself, which could
  // overflow.
  unsigned long long limit = negative ? static_cast<unsigned long long>(-(lo + 1)) + 1
                                      : static_cast<unsigned long long>(hi);
  bool overflow = false;
  for (; *p >= '0' && *p <= '9'; ++p) {
    // Once over the limit, further digits are passed over, so magnitude can't wrap round to a
    // small value.
    if (overflow) continue;
    magnitude = magnitude * 10 + static_cast<unsigned>(*p - '0');
    if (magnitude > limit) overflow = true;
  }
  if (overflow) return negative ? lo : hi;
  return negative ? -static_cast<long long>(magnitude) : static_cast<long long>(magnitude);
}

// Reads one real at p without regard to the locale; advances p past it.
bool readReal(const char*& p, double& out) {
  const char* s = p;
  bool negative = false;
  // from_chars accepts a '-' but no '+', so the sign is taken off here. A second sign is refused,
  // or "+-5" would be read as -5.
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  if (*s == '+' || *s == '-') return false;
  const char* end = s;
  while (*end && (isalnum(static_cast<unsigned char>(*end)) || *end == '.' || *end == '+' ||
                  *end == '-'))
    ++end;
  double v;
  auto r = std::from_chars(s, end, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars leaves v unset here; strtod's answer is the infinity or 0.
    v = HUGE_VAL;
    // The sign of the exponent tells the two cases apart: "1e999" gives infinity, "1e-999" gives
    // 0.
    const char* e = s;
    while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
    if (e < r.ptr && e[1] == '-') v = 0.0;
  } else if (r.ec != std::errc()) {
    return false;
  }
  out = negative ? -v : v;
  // p moves only on success; after a failed read it still points at the start.
  p = r.ptr;
  return true;
}

}  // namespace

// Copies without a limit: destination must have room for the source and its terminator.
char* PanStrcpy(char* destination, const char* source) {
  if (!destination) return nullptr;
  return strcpy(destination, orEmpty(source));
}

// The result is terminated whenever size is positive, and the rest of the buffer is not padded:
// size 4 turns "abcdef" into "abc".
char* PanStrncpy(char* destination, const char* source, int size) {
  if (!destination || size <= 0) return destination;
  const char* s = orEmpty(source);
  int i = 0;
  for (; i < size - 1 && s[i]; ++i) destination[i] = s[i];
  destination[i] = '\0';
  return destination;
}

char* PanStrcat(char* destination, const char* source) {
  if (!destination) return nullptr;
  return strcat(destination, orEmpty(source));
}

// count limits the characters added, not the size of destination, which needs room for its present
// text, count more and the terminator.
char* PanStrncat(char* destination, const char* source, int count) {
  if (!destination) return nullptr;
  if (count <= 0) return destination;
  return strncat(destination, orEmpty(source), static_cast<size_t>(count));
}

int PanStrlen(const char* text) { return static_cast<int>(strlen(orEmpty(text))); }

// Counts 16-bit units, so a character stored as a surrogate pair counts twice.
int PanWStrlen(const char16_t* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

int PanStrcmp(const char* a, const char* b) { return strcmp(orEmpty(a), orEmpty(b)); }

int PanStrncmp(const char* a, const char* b, int count) {
  return count <= 0 ? 0 : strncmp(orEmpty(a), orEmpty(b), static_cast<size_t>(count));
}

// Compares as unsigned bytes, so UTF-8 bytes sort behind ASCII. The end of both texts stops the
// loop, which is what lets PanStricmp pass INT_MAX as count.
int PanStrnicmp(const char* a, const char* b, int count) {
  const unsigned char* x = reinterpret_cast<const unsigned char*>(orEmpty(a));
  const unsigned char* y = reinterpret_cast<const unsigned char*>(orEmpty(b));
  for (int i = 0; i < count; ++i) {
    int cx = lowerAscii(x[i]), cy = lowerAscii(y[i]);
    if (cx != cy) return cx - cy;
    if (!cx) return 0;
  }
  return 0;
}

int PanStricmp(const char* a, const char* b) { return PanStrnicmp(a, b, INT_MAX); }

// The pattern must cover the whole text, and case matters. '*' first stands for nothing and takes
// one more character after each mismatch: with "a*c" and "abcbc" the first 'c' matches, the
// following 'b' doesn't, and the retry ends on the last 'c'.
int PanStrwildcmp(const char* pattern, const char* text) {
  const char* p = orEmpty(pattern);
  const char* t = orEmpty(text);
  const char* star = nullptr;  // last '*' seen in the pattern
  const char* resume = nullptr;  // text position to retry from
  while (*t) {
    if (*p == '*') {
      star = p++;
      resume = t;
    } else if (*p == '?' || *p == *t) {
      ++p;
      ++t;
    } else if (star) {
      // Going back to the latest '*' is enough, because it can take in whatever an earlier one
      // would have.
      p = star + 1;
      t = ++resume;
    } else {
      return 0;
    }
  }
  while (*p == '*') ++p;
  return *p ? 0 : 1;
}

// The first call passes the text, later ones null to go on. The position is kept per thread, so a
// thread can work through only one text at a time; the text itself is modified.
char* PanStrtok(char* text, const char* delimiters) {
  thread_local char* next = nullptr;
  return strtok_r(text, orEmpty(delimiters), &next);
}

// Removes every occurrence of c in place; out never overtakes in, so no unread character is
// overwritten.
char* squeeze(char* text, int c) {
  if (!text) return nullptr;
  char* out = text;
  for (char* in = text; *in; ++in)
    if (*in != static_cast<char>(c)) *out++ = *in;
  *out = '\0';
  return text;
}

// There is no size limit: buffer must be large enough for the formatted text and its terminator.
int PanSprintf(char* buffer, const char* format, ...) {
  if (!buffer || !format) return -1;
  va_list args;
  va_start(args, format);
  int n = vsprintf(buffer, format, args);
  va_end(args);
  return n;
}

int PAN_atoi(const char* text) { return static_cast<int>(readInteger(text, INT_MIN, INT_MAX)); }

LONG PAN_atol(const char* text) {
  return static_cast<LONG>(readInteger(text, INT32_MIN, INT32_MAX));
}

// Trailing text is ignored, so "12.5mm" gives 12.5. Text that doesn't start with a number gives
// 0.0.
double PAN_atof(const char* text) {
  const char* p = skipBlanks(orEmpty(text));
  double v;
  return readReal(p, v) ? v : 0.0;
}

// -1 gives "-1" in radix 10 but "ffffffff" in radix 16. Radix 2 can need 33 characters with the
// terminator.
char* PAN_itoa(int value, char* buffer, int radix) {
  if (!buffer) return nullptr;
  if (radix < 2 || radix > 36) {
    buffer[0] = '\0';
    return buffer;
  }
  // Like the C run time: only radix 10 shows a sign; others show the bits.
  bool negative = radix == 10 && value < 0;
  // The value is widened before negation, because -INT_MIN doesn't fit in an int.
  unsigned long long v = negative ? -static_cast<long long>(value)
                                  : static_cast<unsigned long long>(static_cast<unsigned>(value));
  char tmp[40];
  int n = 0;
  // Digits come out lowest first and are reversed below. The test stands at the end so that 0
  // still yields one digit.
  do {
    tmp[n++] = "0123456789abcdefghijklmnopqrstuvwxyz"[v % radix];
    v /= radix;
  } while (v);
  char* out = buffer;
  if (negative) *out++ = '-';
  while (n) *out++ = tmp[--n];
  *out = '\0';
  return buffer;
}

char* PAN_htoa(DWORD value, char* buffer) {
  if (!buffer) return nullptr;
  // 9 is room for eight hexadecimal digits and the terminator, which covers each 32-bit value.
  snprintf(buffer, 9, "%X", static_cast<unsigned>(value));
  return buffer;
}

// Collects up to n numbers, passing over whatever lies between them, and returns how many were
// stored; the other entries of values stay untouched. A sign starts a new number, so "1-2" gives 1
// and -2.
int ReadNReals(const char* text, int n, double* values) {
  if (!values || n <= 0) return 0;
  const char* p = orEmpty(text);
  int count = 0;
  while (*p && count < n) {
    // Skip to the next character that can start a number.
    if (!(isdigit(static_cast<unsigned char>(*p)) ||
          ((*p == '-' || *p == '+' || *p == '.') &&
           (isdigit(static_cast<unsigned char>(p[1])) || p[1] == '.')))) {
      ++p;
      continue;
    }
    // Numbers end at any letter other than an exponent, so "16.0X10.0" splits.
    const char* end = p;
    if (*end == '+' || *end == '-') ++end;
    while (isdigit(static_cast<unsigned char>(*end)) || *end == '.') ++end;
    if ((*end == 'e' || *end == 'E') &&
        (isdigit(static_cast<unsigned char>(end[1])) ||
         ((end[1] == '+' || end[1] == '-') && isdigit(static_cast<unsigned char>(end[2]))))) {
      // Steps over the 'e' and the sign or digit behind it, both checked just above; without such
      // a digit the 'e' is left out of the number.
      end += 2;
      while (isdigit(static_cast<unsigned char>(*end))) ++end;
    }
    double v;
    const char* s = p;
    bool negative = *s == '-';
    if (*s == '+' || *s == '-') ++s;
    auto r = std::from_chars(s, end, v, std::chars_format::general);
    if (r.ec == std::errc() && r.ptr > s) values[count++] = negative ? -v : v;
    // Continues behind the whole scanned piece, even where from_chars stopped earlier: "1.2.3"
    // yields 1.2 and the ".3" is dropped.
    p = end > p ? end : p + 1;
  }
  return count;
}

// Converts UTF-16 to UTF-8 and returns the bytes written without the terminator.
int PANwcstombs(char* destination, const char16_t* source, int size) {
  if (!destination || size <= 0) return 0;
  int out = 0;
  const char16_t* s = source ? source : u"";
  for (size_t i = 0; s[i]; ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. Looking at s[i
      // + 1] is fine at the end too, as it is then the terminator.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      // Half a pair has no valid UTF-8 form.
      c = '?';
    }
    char buf[4];
    int n;
    if (c < 0x80) {
      buf[0] = static_cast<char>(c);
      n = 1;
    } else if (c < 0x800) {
      buf[0] = static_cast<char>(0xC0 | (c >> 6));
      buf[1] = static_cast<char>(0x80 | (c & 0x3F));
      n = 2;
    } else if (c < 0x10000) {
      buf[0] = static_cast<char>(0xE0 | (c >> 12));
      buf[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buf[2] = static_cast<char>(0x80 | (c & 0x3F));
      n = 3;
    } else {
      buf[0] = static_cast<char>(0xF0 | (c >> 18));
      buf[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      buf[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      buf[3] = static_cast<char>(0x80 | (c & 0x3F));
      n = 4;
    }
    // Stops before a character that doesn't fit whole, leaving one byte for the terminator. With
    // size 3, "a" followed by a two-byte character gives just "a".
    if (out + n > size - 1) break;
    memcpy(destination + out, buf, n);
    out += n;
  }
  destination[out] = '\0';
  return out;
}
