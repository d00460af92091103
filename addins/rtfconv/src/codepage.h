// Single characters to and from the code page of a font character set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rtfconv {

// Decodes the character at the start of `bytes` (a lead byte takes two
// bytes) into UTF-16 units. Gives the bytes it takes, or 0 when they are no
// character of the code page.
size_t DecodeChar(unsigned codePage, std::string_view bytes, std::u16string& units);

// Encodes one character; false when the code page does not hold it.
bool EncodeChar(unsigned codePage, char32_t ch, std::string& out);

// The code page of a font character set, and the character set that suits
// a character.
unsigned CodePageOfCharset(uint8_t charset);
uint8_t CharsetOfChar(char32_t ch);

}  // namespace rtfconv
