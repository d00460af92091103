// Texts of ECAD designs as strokes of a single-line font: the simplex roman
// face of the Hershey fonts (Debian's hershey-fonts-data), laid out in the
// character box of the design tool (a capital is the text's height tall).
#pragma once

#include <string>
#include <vector>

#include "viewcore/pan2dgeom.h"

namespace ctlbase::ecad {

// How a text stands: its character box, stroke width, turn, alignment and
// mirror. Page units, y up; alignment as the design files give it.
struct TextStyle {
  double height = 1, width = 1;  // the box of a character
  double thickness = 0;          // of the strokes (0: a hairline)
  double angle = 0;              // degrees counter-clockwise
  int hAlign = 1;                // 0 left, 1 centre, 2 right
  int vAlign = 1;                // 0 top, 1 centre, 2 bottom
  bool mirror = false;           // read from behind (the back of a board)
  bool italic = false;
};

// Whether the font's file was found (else texts have no strokes).
bool StrokeFontFound();

// The strokes of a text at a point, one polyline each (lines of the text
// split at '\n'); empty without the font.
std::vector<std::vector<CPanPoint>> TextStrokes(const std::string& text, const CPanPoint& at, const TextStyle& style);

// The width of a text's longest line in the style (page units).
double TextWidth(const std::string& text, const TextStyle& style);

// A text as the design tool writes its markup: overbars, subscripts and
// superscripts (~{..}, _{..}, ^{..}) as their plain characters.
std::string PlainText(const std::string& text);

}  // namespace ctlbase::ecad
