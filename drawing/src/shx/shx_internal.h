// What the shape interpreter needs of the loaded fonts.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dwgacc {

struct ShxDefinition {
  const uint8_t* bytes = nullptr;  // the shape bytes behind the name
  size_t length = 0;
};

// Finds a shape of a selected font. 1 and its bytes; 1 with no bytes for a
// big-font shape whose definition cannot be read; 0 when the kind is not
// selected or the number is not in the font.
int shx_shape_definition(int kind, int number, ShxDefinition* definition);

// The "above" value of a font kind, as its width and height (at least 1).
void shx_font_size(int kind, double* width, double* height);

}  // namespace dwgacc
