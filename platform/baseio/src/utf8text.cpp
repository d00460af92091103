// Cutting UTF-8 text to a byte limit without splitting a character.
#include "utf8text.h"

#include <cstring>

size_t Utf8PrefixLength(const char* text, size_t limit) {
  size_t n = text ? strnlen(text, limit + 1) : 0;
  if (n <= limit) return n;
  // Back over continuation bytes to the start of the character cut in two.
  size_t start = limit;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
  return start;
}
