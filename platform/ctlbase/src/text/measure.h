// Measures of drawn text: the advance of a line in the face the painter
// draws it with, and the box a text entity covers on its page.
#pragma once

#include <string>

#include "ctlbase/document.h"

namespace ctlbase {

// Drawing texts give the height of capitals; the font's em is larger.
bool DrawingText(const Entity& e);
// A drawing text's em over its height (capital height).
constexpr double kEmPerCapHeight = 1 / 0.72;

// The advance of one line of text in ems of the face `face` names (its font,
// bold and italic; empty: the base font), widened by the width factor as
// the painter widens glyphs.
double TextAdvanceEm(const Entity& face, const std::string& line, double widthFactor);

// What a text entity covers as the painter draws it: each of its lines
// measured, placed by its alignment, turned by its rotation (or in the plane
// of its along and up vectors) and slanted.
CPanRange TextExtents(const Entity& e);

}  // namespace ctlbase
