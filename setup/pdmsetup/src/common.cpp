// Output buffers and error texts shared by the exports.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "pdmsetup.h"

namespace pdmsetup {

void CopyOut(char* buffer, int32_t size, const char* text) {
  if (!buffer || size < 0) return;
  const size_t n = text ? strnlen(text, static_cast<size_t>(size)) : 0;
  std::memcpy(buffer, text, n);
  buffer[n] = 0;
}

const char* ErrorText(uint32_t code, char* buffer, int32_t size) {
  char text[512] = {};
  if (!FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                      sizeof text, nullptr))
    std::snprintf(text, sizeof text, "System error %u", code);
  size_t n = std::strlen(text);
  while (n && (text[n - 1] == '\r' || text[n - 1] == '\n')) text[--n] = 0;
  CopyOut(buffer, size, text);
  return buffer;
}

}  // namespace pdmsetup
