// UTF-8 encoding of single characters, for the stand-ins and libraries that
// build UTF-8 text themselves. Not part of the Windows interface.
#pragma once

#include <string>

namespace nyx::win32 {

// Appends the character's UTF-8 form (1 to 4 bytes) to out.
void appendUtf8(std::string& out, char32_t c);

// A fixed UTF-16 field of length units as UTF-8: it ends at a terminator or
// at the field's end, a lone surrogate becomes U+FFFD, and the result holds
// at most max bytes of whole characters.
std::string utf16FieldToUtf8(const char16_t* text, size_t length, size_t max = std::string::npos);

}  // namespace nyx::win32
