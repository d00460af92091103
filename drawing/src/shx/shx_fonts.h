// Compiled shape fonts (.shx): finding them for text styles, loading them,
// and measuring text laid out with them.
//
// Three kinds of font file exist: shapes fonts ("AutoCAD-86 shapes 1.0" and
// "1.1"), big fonts for double-byte text ("AutoCAD-86 bigfont 1.0") and
// Unicode fonts ("AutoCAD-86 unifont 1.0"). At most one font of each kind is
// loaded at a time, library-wide; shx_select_fonts chooses which of them the
// next layout uses. Loading the file that is already loaded (paths compared
// without regard to case) reads nothing.
//
// Typical use by a reader that places text:
//   std::string font, big;
//   shx_find_font_file(drawing_path, style_font, &font);
//   shx_find_font_file(drawing_path, style_bigfont, &big);
//   if (shx_select_fonts(font.c_str(), big.c_str())) {
//     double end[2] = {0, 0};
//     shx_text_geometry(text, 1.0, 1.0, 0.0, 0.0, 0, 0, 0, end, 0);
//     advance = end[0] * height * width_factor;
//   }
//
// All state is library-wide and unguarded: one caller at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dwgacc {

// Font kinds of shx_find_shape_index and shx_draw_shape.
enum ShxFontKind { SHX_SHAPES = 1, SHX_BIGFONT = 2, SHX_UNIFONT = 3 };

// Text flags of shx_text_geometry.
constexpr int kShxBackward = 2;
constexpr int kShxUpsideDown = 4;

// --- Finding font files ------------------------------------------------------
// Looks for the font file of a text style in the drawing's folder, then in
// each folder of the configured font search paths (XFONTPATHS), with the
// extension ".shx" when the name has none. A name is outside input: it is
// never looked for in the working folder or at an absolute path, and a
// folder part that climbs out of the folder is dropped (ce_find_named_file).
// Gives true and the absolute path of the first existing file; false
// (found cleared) when there is none.
bool shx_find_font_file(const char* drawing_path, const char* font_name, std::string* found);

// --- Loading and selecting ---------------------------------------------------
// Each gives 1 when the file is (or already was) loaded as that kind, else 0.
// A file of another kind leaves the loaded font untouched; a damaged file of
// the right kind releases the font of that kind.
int shx_load_shapes_font(const char* path);
int shx_load_bigfont(const char* path);
int shx_load_unifont(const char* path);

// Chooses the fonts of the next layout: the font file is loaded as a unifont
// or else as a shapes font, the big-font file as a big font. Null or empty
// paths select nothing of their kind. 1 when at least one font is selected.
int shx_select_fonts(const char* font_path, const char* bigfont_path);

// Which kinds shx_select_fonts selected.
bool shx_font_selected(ShxFontKind kind);

// Index of a shape number in the table of a selected font, -1 when absent
// or when that kind is not selected.
int shx_find_shape_index(int kind, int number);

// 1 when a big font is selected and the byte lies in one of its escape ranges.
int shx_is_bigfont_escape(int byte);

// The definition bytes of a big-font shape, read from the file on first use
// and kept in a 26-entry round-robin cache. 1 and the bytes (valid until the
// next call), or 0.
int shx_load_bigfont_shape(int number, const uint8_t** definition, size_t* length);

// Releases all three fonts and the selection.
void shx_free_fonts();

// --- Layout --------------------------------------------------------------------
// Lays out a zero-terminated 8-bit string from (0, 0) with the selected fonts
// and writes where the pen ends (the string's advance) to end[0], end[1].
// height and width scale the font's "above" value; rotation and oblique are
// radians; flags take kShxBackward and kShxUpsideDown; vertical enables the
// vertical-only shape commands. The two reserved integers have no effect.
// Does nothing (end untouched) when no font is selected. Codes: "%%%" 37,
// "%%c" diameter, "%%d" degree, "%%p" plus-minus, "%%nnn" a decimal code,
// "%%o"/"%%u" draw nothing; "\U+XXXX" with a unifont; big-font escape bytes
// take the next byte with them.
void shx_text_geometry(const char* text, double height, double width, double rotation,
                       double oblique, int flags, int reserved1, int reserved2, double* end,
                       int vertical);

// Strokes a layout draws: polylines as points, each either the start of a
// polyline (line false) or the end of a line from the point before. At most
// limit points are kept; truncated tells that more were drawn.
struct ShxStrokePoint {
  double x, y;
  bool line;
};
struct ShxStrokes {
  std::vector<ShxStrokePoint> points;
  size_t limit = 1000000;
  bool truncated = false;
  bool broken = false;  // the next line starts a new polyline
};

// shx_text_geometry that also records the strokes when strokes is not null
// (arcs come as short lines); with utf8 the text is UTF-8 and characters
// above 127 are code points, drawn from the unifont or, below 256, from the
// shapes font.
void shx_layout_text(const char* text, double height, double width, double rotation,
                     double oblique, int flags, bool vertical, bool utf8, ShxStrokes* strokes,
                     double* end);

// Runs one shape of a selected font from (0, 0), recording its strokes, and
// writes where the pen ends; the result of shx_draw_shape.
int shx_shape_strokes(int number, int kind, double height, double width, int flags,
                      bool vertical, ShxStrokes* strokes, double* end);

// Runs one shape of a selected font from the layout's current point (the
// building block of shx_text_geometry). 1 when run (also when a big-font
// definition could not be read), 0 when the kind is not selected, the number
// is not in the font or shapes nest more than four deep.
int shx_draw_shape(int number, int kind, double height, double width, double rotation_cos,
                   double rotation_sin, double oblique_cos, double oblique_sin, bool vertical,
                   bool backward, bool upside_down, bool nested);

}  // namespace dwgacc
