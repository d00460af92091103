// UTF-8 encoding of single characters, for the stand-ins and libraries that
// build UTF-8 text themselves. Not part of the Windows interface.
#pragma once

#include <string>

namespace nyx::win32 {

// Appends the character's UTF-8 form (1 to 4 bytes) to out.
void appendUtf8(std::string& out, char32_t c);

}  // namespace nyx::win32
