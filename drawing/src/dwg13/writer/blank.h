// Blank R13 and R14 drawings written from nothing: what a drawing holds
// before anything is drawn in it.
#pragma once

#include <cstdint>
#include <vector>

namespace dwgacc::dwg13 {

// The bytes of an empty drawing of release 13 ("AC1012") or 14 ("AC1014"):
// the block records *MODEL_SPACE and *PAPER_SPACE with their BLOCK and
// ENDBLK entities, layer "0", the line types BYBLOCK, BYLAYER and
// CONTINUOUS, the text, dimension and multiline styles STANDARD, the
// viewport *ACTIVE, the application id ACAD, the named object, group and
// multiline style dictionaries, and no entities. Empty for another release.
std::vector<uint8_t> blank_drawing(int release);

}  // namespace dwgacc::dwg13
