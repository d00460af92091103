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
  double tracking = 1;       // \T: each character's advance times this
  int8_t valign = 0;         // \A: 0 on the base line, 1 centred, 2 at the top of the line
  bool underline = false;    // \L ... \l
  bool overline = false;     // \O ... \o
  bool strike = false;       // \K ... \k

  bool operator==(const MTextLook&) const = default;
};

// A stacked fraction of \S: its upper and lower texts and how they stack:
// '/' over each other with a bar between, '^' over each other (left
// aligned, no bar), '#' side by side across a slash.
struct MTextStack {
  std::string upper, lower;
  char kind = 0;             // 0: no stack
};
// The height of a stack's texts over the height of the text around them.
constexpr double kStackScale = 0.7;

// Text of one look on a line; x is its start from the line's start.
struct MTextRun {
  std::string text;          // UTF-8, codes removed, stacked fractions as "a/b"
  double x = 0;
  double width = 0;
  MTextLook look;
  MTextStack stack;          // a stacked fraction: drawn from these, text only searched
  double spaceExtra = 0;     // a justified line: what each space of the run gains
};

// Paragraph alignments of \pq: the attachment's, left, centre, right,
// justified (wrapped lines fill the room by wider spaces), distributed (all
// lines do, the last of the paragraph too).
enum MTextAlign : int8_t {
  kAlignDefault = -1,
  kAlignLeft = 0,
  kAlignCentre = 1,
  kAlignRight = 2,
  kAlignJustify = 3,
  kAlignDistribute = 4
};

struct MTextLine {
  std::vector<MTextRun> runs;
  double width = 0;          // from the line's start to the end of its last run
  double height = 0;         // the tallest run's (an empty line: the look's)
  double indent = 0;         // where the line starts from the left edge of the column
  double room = 0;           // width for the line between its indents (0: no reference width)
  int8_t align = kAlignDefault;
  bool paragraphStart = false;
  bool columnStart = false;  // the line begins a new column (\N before it)
  std::string Text() const;  // the runs' texts joined
};

// The advance of a text drawn with a look, in drawing units.
using MTextMeasure = std::function<double(const std::string& text, const MTextLook& look)>;

// The width of a stacked fraction drawn in a look (its texts kStackScale
// as high).
double StackWidth(const MTextStack& stack, const MTextLook& look, const MTextMeasure& measure);

// Reads the codes: paragraph breaks (\P, \X, \N and real line breaks; \N
// also begins a new column),
// \H \W \Q \f \F \C \c \T \A, \L \l \O \o \K \k, groups in braces, \~ (a
// space that does not break), \S stacking (a run of its own), \U+XXXX, \\ \{ \}, the %%d %%p %%c
// codes, tabs (a real tab or ^I) and paragraph settings \p (i first-line
// indent from the left indent, l left indent, r right indent, q alignment
// l r c j d, t tab stops from the left edge; "x" and unknown items are
// passed over; a paragraph takes the settings in force at its first text).
// Lines break at spaces and tabs where the next word would run past the
// room between the indents of `width` (none when width is not above 0); a
// word longer than that stands on a line of its own. Spaces at a wrap are
// dropped. A tab moves to the next stop (every four heights past the
// given ones). The spaces of a justified paragraph's wrapped lines (of a
// distributed one's every line) widen until the line fills its room.
// Trailing empty paragraphs add no lines.
std::vector<MTextLine> LayoutMText(const std::string& text, double height, double width,
                                   const MTextMeasure& measure);

}  // namespace ctlbase::drawing
