// The CE_ functions that give the fonts of a text style and the strokes of
// text and single characters in its SHX fonts.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "base/dispatch.h"
#include "base/code_page.h"
#include "base/library.h"
#include "base/reader.h"
#include "baseio.h"
#include "dwgacc_draw.h"
#include "shx/shx_fonts.h"
#include "shx/shx_internal.h"
#include "windows.h"

namespace dwgacc {
namespace {

// The extension of a font name in lower case, without the dot.
std::string extension_of(const char* name) {
  const char* dot = std::strrchr(name, '.');
  const char* slash = std::strrchr(name, '/');
  const char* backslash = std::strrchr(name, '\\');
  if (!dot || (slash && slash > dot) || (backslash && backslash > dot)) return {};
  std::string ext(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

// The file name part of a path.
const char* file_part(const char* path) {
  const char* part = path;
  for (const char* p = path; *p; ++p)
    if (*p == '/' || *p == '\\') part = p + 1;
  return part;
}

bool is_other_font(const std::string& ext) {
  return ext == "ttf" || ext == "ttc" || ext == "otf" || ext == "pfb" || ext == "fon";
}

// The state and file of one font of a style. kind_loader loads the found
// file as an SHX font of the right kind(s).
template <class Loader>
int32_t resolve_font(const Slot& slot, const char* stored, char* name, size_t name_size, char* path,
                     size_t path_size, Loader load) {
  path[0] = 0;
  name[0] = 0;
  if (!stored || !stored[0]) return CE_FONT_NONE;
  // The readers keep the full path of a font they found, else the name.
  const bool absolute = stored[0] == '/';
  ce_copy_text(name, name_size, absolute ? file_part(stored) : stored);
  if (is_other_font(extension_of(stored))) return CE_FONT_OTHER;
  std::string found;
  if (absolute && direct_f(stored) == 1)
    found = stored;
  else if (!shx_find_font_file(slot.path, name, &found))
    return CE_FONT_MISSING;
  if (found.size() >= path_size || !load(found.c_str())) return CE_FONT_MISSING;
  ce_copy_text(path, path_size, found.c_str());
  return CE_FONT_SHX;
}

bool style_fonts(int drawing, int style, CE_StyleFont* out) {
  Slot* slot = ce_open_slot(drawing);
  if (!slot || !out) return false;
  const TableDescriptor& styles = slot->tables[CE_TABLE_STYLE];
  if (style < 0 || style >= styles.count()) return false;
  const CE_TeStyle& s = styles.entries[static_cast<size_t>(style)].u.style;
  // Found before for the same names: no search on disk again.
  if (slot->style_fonts.size() < static_cast<size_t>(styles.count()))
    slot->style_fonts.resize(static_cast<size_t>(styles.count()));
  StyleFontCache& cache = slot->style_fonts[static_cast<size_t>(style)];
  if (cache.valid && cache.font == s.font && cache.bigfont == s.bigfont) {
    *out = cache.found;
    return true;
  }
  std::memset(out, 0, sizeof *out);
  out->font = resolve_font(*slot, s.font, out->font_name, sizeof out->font_name, out->font_path,
                           sizeof out->font_path, [](const char* path) {
                             return shx_load_unifont(path) || shx_load_shapes_font(path);
                           });
  out->bigfont = resolve_font(*slot, s.bigfont, out->bigfont_name, sizeof out->bigfont_name,
                              out->bigfont_path, sizeof out->bigfont_path,
                              [](const char* path) { return shx_load_bigfont(path) != 0; });
  out->above = 1;
  if (out->font == CE_FONT_SHX && shx_select_fonts(out->font_path, nullptr)) {
    double width = 1, height = 1;
    if (shx_font_selected(SHX_UNIFONT) || shx_font_selected(SHX_SHAPES)) {
      // The size of the kind that loaded.
      shx_font_size(shx_font_selected(SHX_UNIFONT) ? SHX_UNIFONT : SHX_SHAPES, &width, &height);
    }
    out->above = height;
  }
  if (slot->reader) slot->reader->style_truetype(style, out);
  cache.valid = true;
  cache.font = s.font;
  cache.bigfont = s.bigfont;
  cache.found = *out;
  return true;
}

// Selects the SHX fonts of a style; false when it has none that loads.
bool select_style(int drawing, int style) {
  CE_StyleFont font;
  if (!style_fonts(drawing, style, &font)) return false;
  const char* main = font.font == CE_FONT_SHX ? font.font_path : nullptr;
  const char* big = font.bigfont == CE_FONT_SHX ? font.bigfont_path : nullptr;
  if (!main && !big) return false;
  return shx_select_fonts(main, big) != 0;
}

// UTF-8 text for a big font, which draws the drawing's double bytes: the
// text back in the code page the drawing had it in. False when there is
// nothing to convert (no big font, a Unicode font, ASCII, UTF-8 drawings).
bool big_font_bytes(int drawing, const char* text, std::string* out) {
  if (!shx_font_selected(SHX_BIGFONT) || shx_font_selected(SHX_UNIFONT)) return false;
  bool ascii = true;
  for (const char* p = text; *p && ascii; ++p) ascii = static_cast<unsigned char>(*p) < 0x80;
  if (ascii) return false;
  Slot* slot = ce_open_slot(drawing);
  const unsigned code_page = slot && slot->reader ? slot->reader->text_code_page() : 0;
  if (code_page == 0 || code_page == CP_UTF8) return false;
  *out = ce_text_from_utf8(text, code_page);
  return true;
}

int bounded_capacity(int capacity, const void* points) {
  return points && capacity > 0 ? capacity : 0;
}

// Copies the strokes out, scaling x by the width factor.
void copy_strokes(const ShxStrokes& strokes, double width_factor, CE_StrokePoint* points,
                  int capacity, int* count) {
  const size_t n = strokes.points.size();
  const size_t written = std::min(n, static_cast<size_t>(bounded_capacity(capacity, points)));
  for (size_t i = 0; i < written; ++i) {
    const ShxStrokePoint& p = strokes.points[i];
    points[i] = {p.x * width_factor, p.y, p.line ? CE_PEN_LINE : CE_PEN_MOVE, 0};
  }
  if (count) *count = static_cast<int>(n);
}

int shx_flags(int flags) {
  return (flags & CE_TEXT_BACKWARD ? kShxBackward : 0) |
         (flags & CE_TEXT_UPSIDE_DOWN ? kShxUpsideDown : 0);
}

}  // namespace
}  // namespace dwgacc

using namespace dwgacc;

// The shape interpreter works in uniform scale (so arcs stay round before
// the width factor stretches them); x is scaled on the way out.
extern "C" {

int CE_GetStyleFont(int drawing, int style, CE_StyleFont* font) {
  return ce_guarded(0, [&] { return style_fonts(drawing, style, font) ? 1 : 0; });
}

int CE_GetTextStrokes(int drawing, int style, const char* text, double height,
                      double width_factor, int flags, CE_StrokePoint* points, int capacity,
                      int* count, double* advance) {
  return ce_guarded(0, [&] {
    if (count) *count = 0;
    if (advance) advance[0] = advance[1] = 0;
    if (!text || !(height == height) || !(width_factor == width_factor)) return 0;
    if (!select_style(drawing, style)) return 0;
    ShxStrokes strokes;
    strokes.limit = CE_MAX_STROKE_POINTS;
    double end[2] = {0, 0};
    bool utf8 = (flags & CE_TEXT_UTF8) != 0;
    std::string bytes;
    if (utf8 && big_font_bytes(drawing, text, &bytes)) text = bytes.c_str(), utf8 = false;
    shx_layout_text(text, height, height, 0, 0, shx_flags(flags), (flags & CE_TEXT_VERTICAL) != 0,
                    utf8, &strokes, end);
    copy_strokes(strokes, width_factor, points, capacity, count);
    if (advance) {
      advance[0] = end[0] * width_factor;
      advance[1] = end[1];
    }
    return 1;
  });
}

int CE_GetGlyphStrokes(int drawing, int style, int code, double height, double width_factor,
                       int flags, CE_StrokePoint* points, int capacity, int* count,
                       double* advance) {
  return ce_guarded(0, [&] {
    if (count) *count = 0;
    if (advance) advance[0] = advance[1] = 0;
    if (!(height == height) || !(width_factor == width_factor)) return 0;
    if (!select_style(drawing, style)) return 0;
    const bool vertical = (flags & CE_TEXT_VERTICAL) != 0;
    ShxStrokes strokes;
    strokes.limit = CE_MAX_STROKE_POINTS;
    double end[2] = {0, 0};
    // A big font first, then the Unicode font or the shapes font, as text does.
    int drawn = 0;
    if (shx_font_selected(SHX_BIGFONT))
      drawn = shx_shape_strokes(code, SHX_BIGFONT, height, height, shx_flags(flags), vertical,
                                &strokes, end);
    if (!drawn) {
      strokes = ShxStrokes();
      strokes.limit = CE_MAX_STROKE_POINTS;
      const int kind = shx_font_selected(SHX_UNIFONT) ? SHX_UNIFONT : SHX_SHAPES;
      drawn = shx_shape_strokes(code, kind, height, height, shx_flags(flags), vertical, &strokes,
                                end);
    }
    if (!drawn) return 0;
    copy_strokes(strokes, width_factor, points, capacity, count);
    if (advance) {
      advance[0] = end[0] * width_factor;
      advance[1] = end[1];
    }
    return 1;
  });
}

}  // extern "C"
