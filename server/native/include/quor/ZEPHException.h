// The rendering server's own failure: a message text. The natives catch it
// (and every other exception) and report it to Java.
#pragma once

#include <stdexcept>
#include <string>

class ZEPHException : public std::runtime_error {
 public:
  explicit ZEPHException(const std::string& text) : std::runtime_error(text) {}
  const char* GetText() const { return what(); }
};
