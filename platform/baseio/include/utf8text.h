// Cutting UTF-8 text to a byte limit without splitting a character.
#pragma once

#include <cstddef>

// The bytes of text that fit in limit bytes and end on a character boundary
// (all of it when it is shorter; 0 for null).
size_t Utf8PrefixLength(const char* text, size_t limit);
