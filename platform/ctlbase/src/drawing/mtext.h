// Paragraph text (MTEXT) of drawings: its formatting codes read into lines
// of plain text with the height, width, slant, font and colour they set.
#pragma once

#include <string>
#include <vector>

#include <windows.h>

namespace ctlbase::drawing {

struct MTextLine {
  std::string text;          // UTF-8, codes removed, stacked fractions as "a/b"
  double height = 0;         // of the line's first run
  double widthFactor = 0;    // 0: the style's
  double oblique = 0;        // degrees, 0: the style's
  std::string font;          // face set by \f, empty: the style's
  COLORREF color = 0xFFFFFFFF;  // true colour set by \c, else none
  int aci = -1;              // colour number set by \C, else -1
};

// Splits the text at paragraph breaks (\P and real line breaks) and drops
// the codes that change the look: \H \W \Q \T \A \C \c \f \F \L \l \O \o
// \K \k \S \p, groups in braces, \~ (a space), \U+XXXX, \\ \{ \}, and the
// %%d %%p %%c codes. The first value a line's codes set holds for the line.
std::vector<MTextLine> ParseMText(const std::string& text, double height);

}  // namespace ctlbase::drawing
