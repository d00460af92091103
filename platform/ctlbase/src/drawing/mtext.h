// Paragraph text (MTEXT) of drawings: its formatting codes read into runs
// of plain text with the height, width, slant, font and colour they set, and
// laid out in lines wrapped to the paragraph's reference width.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <windows.h>

namespace ctlbase::drawing {

// What the formatting codes set for a run of text.
struct MTextLook {
  double height = 0;
  double widthFactor = 0;    // 0: the style's
  double oblique = 0;        // degrees, 0: the style's
  std::string font;          // face set by \f, empty: the style's
  COLORREF color = 0xFFFFFFFF;  // true colour set by \c, else none
  int aci = -1;              // colour number set by \C, else -1

  bool operator==(const MTextLook&) const = default;
};

// Text of one look on a line; x is its start from the line's start.
struct MTextRun {
  std::string text;          // UTF-8, codes removed, stacked fractions as "a/b"
  double x = 0;
  double width = 0;
  MTextLook look;
};

struct MTextLine {
  std::vector<MTextRun> runs;
  double width = 0;          // from the line's start to the end of its last run
  double height = 0;         // the tallest run's (an empty line: the look's)
  std::string Text() const;  // the runs' texts joined
};

// The advance of a text drawn with a look, in drawing units.
using MTextMeasure = std::function<double(const std::string& text, const MTextLook& look)>;

// Reads the codes: paragraph breaks (\P, \X, \N and real line breaks),
// \H \W \Q \f \F \C \c, groups in braces, \~ (a space that does not break),
// \S stacking, \U+XXXX, \\ \{ \}, the %%d %%p %%c codes; \T \A \p \L \l \O
// \o \K \k are dropped. Lines break at spaces where the next word would run
// past `width` (none when width is not above 0); a word longer than the
// width stands on a line of its own. Spaces at a wrap are dropped. Trailing
// empty paragraphs add no lines.
std::vector<MTextLine> LayoutMText(const std::string& text, double height, double width,
                                   const MTextMeasure& measure);

}  // namespace ctlbase::drawing
