// Multibyte text of the engine library: a standard narrow string (UTF-8, the
// system code page here) that also takes null and counted C strings.
#pragma once

#include <string>

class MBString : public std::string {
 public:
  MBString() = default;
  MBString(const std::string& s) : std::string(s) {}
  MBString(std::string&& s) : std::string(std::move(s)) {}
  // A null text is the empty text.
  MBString(const char* s) : std::string(s ? s : "") {}
  MBString(const char* s, size_t n) : std::string(s ? s : "", s ? n : 0) {}
};
