// Readers of the font table, the colour table and picture fields, working
// on the text of the whole group (line breaks removed).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rtfconv {

struct FontEntry {
  int number = 0;
  uint8_t family = 0;  // 0x10 roman ... 0x50 decorative, 0 other
  std::string face;
};

enum class FontTableEnd {
  Complete,     // read to its end
  NoBackslash,  // ended at an entry whose font number is not followed by "\"
  Malformed,    // ended at an entry of another form
};

// Appends the entries read; entries before a malformed one remain.
FontTableEnd ParseFontTable(std::string_view group, std::vector<FontEntry>& fonts);

// Appends the colours read (0x00BBGGRR); the table ends at a malformed entry.
void ParseColorTable(std::string_view group, std::vector<uint32_t>& colors);

// The file name of a field whose instruction is INCLUDEPICTURE.
bool FindIncludePicture(std::string_view field, std::string& name);

}  // namespace rtfconv
