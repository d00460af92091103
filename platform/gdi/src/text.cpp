// Fonts and text through cairo, FreeType and fontconfig: faces chosen from
// LOGFONT, metrics, text output on pixels and pages, and formatted text.
#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <strings.h>

#include "internal.h"

namespace gdi {

// ------------------------------------------------------------ UTF helpers
std::u32string fromUtf8(const char* s, int count, std::vector<int>* byteOfChar) {
  // A negative count means the text ends at its terminator. When `byteOfChar` is given, the byte
  // offset of each character's start is appended, so the caller can translate character positions
  // back into byte positions.
  std::u32string out;
  if (!s) return out;
  size_t n = count < 0 ? std::strlen(s) : (size_t)count;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s);
  for (size_t i = 0; i < n;) {
    unsigned c = p[i];
    // The leading bits of the first byte give the sequence length; 0 marks a byte that cannot
    // start a character, such as a stray continuation byte.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    char32_t cp = 0;
    bool ok = len > 0 && i + len <= n;
    if (ok) {
      cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (int k = 1; k < len; ++k) {
        if ((p[i + k] & 0xC0) != 0x80) {
          ok = false;
          break;
        }
        // Each continuation byte adds six bits: C3 A9 starts with 3, then (3 << 6) | 0x29 gives
        // 0xE9.
        cp = (cp << 6) | (p[i + k] & 0x3F);
      }
    }
    if (byteOfChar) byteOfChar->push_back((int)i);
    if (!ok) {
      // Bytes that are not UTF-8 are read as Latin-1 text.
      out += (char32_t)c;
      // Only the one offending byte is consumed, so reading picks up again at the next byte: E9
      // followed by "a" gives U+00E9 and then "a", and nothing is lost.
      ++i;
      continue;
    }
    out += cp;
    i += len;
  }
  return out;
}

// The UTF-16 counterpart of fromUtf8: a negative count reads up to the terminator, and
// `unitOfChar` receives the index of each character's first unit.
std::u32string fromUtf16(const char16_t* s, int count, std::vector<int>* unitOfChar) {
  std::u32string out;
  if (!s) return out;
  size_t n = 0;
  if (count < 0)
    while (s[n]) ++n;
  else
    n = (size_t)count;
  for (size_t i = 0; i < n; ++i) {
    if (unitOfChar) unitOfChar->push_back((int)i);
    char32_t c = s[i];
    // Only a high surrogate followed by a low one within the count is joined; a lone half is
    // passed on as it is. D83D DE00 becomes 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    out += c;
  }
  return out;
}

// Encodes in one to four bytes by the size of the code point: U+00E9 gives C3 A9 and U+20AC gives
// E2 82 AC.
std::string toUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80)
      out += (char)c;
    else if (c < 0x800)
      out += (char)(0xC0 | (c >> 6)), out += (char)(0x80 | (c & 0x3F));
    else if (c < 0x10000)
      out += (char)(0xE0 | (c >> 12)), out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
    else
      out += (char)(0xF0 | (c >> 18)), out += (char)(0x80 | ((c >> 12) & 0x3F)),
          out += (char)(0x80 | ((c >> 6) & 0x3F)), out += (char)(0x80 | (c & 0x3F));
  }
  return out;
}

static std::u16string toUtf16(const std::u32string& s) {
  std::u16string out;
  for (char32_t c : s) {
    if (c >= 0x10000) {
      // Taking off 0x10000 leaves 20 bits, ten for each surrogate: 0x1F600 leaves 0xF600, which
      // gives D83D and DE00.
      c -= 0x10000;
      out += (char16_t)(0xD800 + (c >> 10));
      out += (char16_t)(0xDC00 + (c & 0x3FF));
    } else {
      out += (char16_t)c;
    }
  }
  return out;
}

// ------------------------------------------------------------ faces
static std::string familyFor(const LOGFONTA& lf) {
  // Looking a face up in fontconfig is slow, so answers are kept. The key holds the pitch and
  // family as well as the name, because an unknown face is replaced according to them. The map has
  // no lock of its own, so calls must not overlap.
  static std::map<std::string, std::string> cache;
  std::string face = lf.lfFaceName;
  std::string key = face + "/" + std::to_string(lf.lfPitchAndFamily);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  // The empty name is in this list, so a LOGFONT without a face name gets the sans family.
  static const char* sans[] = {"",        "System",   "MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Arial",
                               "Helvetica", "Tahoma", "Verdana",       "Segoe UI",     "Swiss",          "Small Fonts",
                               "Calibri"};
  static const char* serif[] = {"Times New Roman", "Times", "Serif", "MS Serif", "Georgia", "Roman", "Cambria"};
  static const char* mono[] = {"Courier New", "Courier", "Consolas", "Lucida Console", "Fixedsys", "Terminal",
                               "Modern", "Monospace"};
  std::string result;
  auto in = [&](const char* const* list, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (strcasecmp(face.c_str(), list[i]) == 0) return true;
    return false;
  };
  // The known Windows names are settled before fontconfig is asked, so these faces map to the same
  // families whatever fonts are installed.
  if (in(mono, sizeof mono / sizeof *mono))
    result = "DejaVu Sans Mono";
  else if (in(serif, sizeof serif / sizeof *serif))
    result = "DejaVu Serif";
  else if (in(sans, sizeof sans / sizeof *sans))
    result = "DejaVu Sans";
  else {
    // A face that fontconfig really has is used as it is.
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(face.c_str()));
    if (pat) {
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult res;
      FcPattern* m = FcFontMatch(nullptr, pat, &res);
      FcChar8* fam = nullptr;
      // fontconfig answers with its nearest font even when the asked one is absent. Comparing the
      // family name tells a real hit from such a substitute, which is not accepted.
      if (m && FcPatternGetString(m, FC_FAMILY, 0, &fam) == FcResultMatch &&
          strcasecmp(reinterpret_cast<char*>(fam), face.c_str()) == 0)
        result = face;
      if (m) FcPatternDestroy(m);
      FcPatternDestroy(pat);
    }
    // For an unknown face the pitch and family bits decide: fixed pitch or FF_MODERN gives the
    // mono family, FF_ROMAN the serif one, anything else sans.
    if (result.empty()) {
      int family = lf.lfPitchAndFamily & 0xF0;
      if ((lf.lfPitchAndFamily & 3) == FIXED_PITCH || family == FF_MODERN)
        result = "DejaVu Sans Mono";
      else if (family == FF_ROMAN)
        result = "DejaVu Serif";
      else
        result = "DejaVu Sans";
    }
  }
  cache[key] = result;
  return result;
}

// The font of a DC resolved to device units, as made by specOf. `em` is the vertical size and
// `emX` the horizontal one; they differ only when the LOGFONT asks for a character width.
struct FontSpec {
  cairo_font_face_t* face = nullptr;  // borrowed from the cache
  double em = 12, emX = 12;           // device pixels
  double angle = 0;                   // radians, counter-clockwise
  bool underline = false, strike = false;
  bool antialias = true;
};

static cairo_font_face_t* faceFor(const LOGFONTA& lf) {
  static std::map<std::string, cairo_font_face_t*> faces;
  std::string fam = familyFor(lf);
  // Weights collapse into two: 600 and above is bold, everything lighter is normal.
  bool italic = lf.lfItalic != 0, bold = lf.lfWeight >= 600;
  std::string key = fam + (italic ? "/i" : "/r") + (bold ? "/b" : "/n");
  auto it = faces.find(key);
  // A face cairo holds in error draws nothing more: it is made again.
  if (it != faces.end() && cairo_font_face_status(it->second) == CAIRO_STATUS_SUCCESS) return it->second;
  // The map owns one reference to each face, so the broken one is released before its entry is
  // overwritten. Callers borrow the face and must take a reference of their own to keep it longer.
  if (it != faces.end()) cairo_font_face_destroy(it->second);
  cairo_font_face_t* f = cairo_toy_font_face_create(fam.c_str(), italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                                    bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  faces[key] = f;
  return f;
}

// The caller destroys the returned options. Outlines stay unhinted, so shapes keep their
// proportions at every size, while hinted metrics round advances to whole pixels.
static cairo_font_options_t* fontOptions(bool aa) {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_ON);
  return o;
}

// Glyphs larger than this (device pixels to the em) are measured and drawn
// at this size and scaled up, their outlines filled: the font engine refuses
// sizes far beyond it, and a refused size leaves cairo's face in error, so
// that no later text of that face would draw.
constexpr double kOutlineEm = 1000;
// The largest em a font may ask for (device pixels).
constexpr double kMostEm = 1e8;

// The font reduced to at most kOutlineEm to the em; `k` gets the factor it
// was reduced by (1 when it was small enough).
static FontSpec reduced(const FontSpec& f, double& k) {
  // The larger of the two sizes decides, and both are divided by the same factor, so the glyphs
  // keep their proportions: em 4000 with emX 2000 gives k = 4 and a font of 1000 by 500.
  k = std::max(1.0, std::max(f.em, f.emX) / kOutlineEm);
  FontSpec r = f;
  r.em /= k, r.emX /= k;
  return r;
}

// Scaled fonts are kept per face, size and angle; `rotated` selects the
// font that draws, the upright one measures. Sizes above kOutlineEm are
// never asked for (callers reduce them).
// The glyphs of one character in a scaled font, as laid out alone.
struct CharGlyphs {
  // Stays false when cairo could not lay the character out. That failure is kept as well, so it is
  // not tried again for this font.
  bool ok = false;
  std::string utf8;
  std::vector<std::pair<unsigned long, double>> glyphs;  // index, x
  double advance = 0;
};

// What the scaled fonts made so far have laid out, by font and character;
// emptied with the fonts.
static std::map<std::pair<cairo_scaled_font_t*, char32_t>, CharGlyphs>& charGlyphs() {
  static std::map<std::pair<cairo_scaled_font_t*, char32_t>, CharGlyphs> cache;
  return cache;
}

static cairo_scaled_font_t* scaledFont(const FontSpec& f, bool rotated) {
  // Two maps lead to the same fonts. This one owns them under a printed key, in which sizes that
  // agree to three decimals share a font; `asked` below only borrows its pointers.
  static std::map<std::string, cairo_scaled_font_t*> cache;
  // A request made before (its exact numbers, up to 4096 of them) is the
  // same font: the key below is not made again.
  struct Asked {
    cairo_font_face_t* face;
    double em, emX, angle;
    bool antialias;
    bool operator<(const Asked& o) const {
      return std::tie(face, em, emX, angle, antialias) < std::tie(o.face, o.em, o.emX, o.angle, o.antialias);
    }
  };
  static std::map<Asked, cairo_scaled_font_t*> asked;
  // An upright request always carries angle 0, so measuring text at any angle shares one font.
  const Asked a{f.face, f.em, f.emX, rotated ? f.angle : 0.0, f.antialias};
  const auto known = asked.find(a);
  if (known != asked.end()) return known->second;
  char key[160];
  std::snprintf(key, sizeof key, "%p/%.3f/%.3f/%.5f/%d", (void*)f.face, f.em, f.emX, rotated ? f.angle : 0.0,
                f.antialias ? 1 : 0);
  auto it = cache.find(key);
  if (it != cache.end()) {
    if (asked.size() > 4096) asked.clear();
    asked[a] = it->second;
    return it->second;
  }
  // The fonts are dropped all at once when there are too many. A pointer returned earlier may be
  // dead after any later call, so callers must fetch their font again instead of keeping it.
  if (cache.size() > 256) {
    for (auto& e : cache) cairo_scaled_font_destroy(e.second);
    cache.clear();
    // Both side tables hold pointers of the fonts just released. A new font may be given the same
    // address, and an entry left behind would then supply the wrong font or the wrong glyphs.
    asked.clear();
    charGlyphs().clear();
  }
  cairo_matrix_t m, ctm;
  cairo_matrix_init_scale(&m, f.emX, f.em);
  if (rotated && f.angle != 0) {
    cairo_matrix_t r;
    // Device y runs downwards, where cairo's positive rotation turns clockwise; the minus sign
    // makes the angle counter-clockwise. The scaling is applied first and the rotation after it,
    // so glyphs are stretched along their own axes.
    cairo_matrix_init_rotate(&r, -f.angle);
    cairo_matrix_multiply(&m, &m, &r);
  }
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* o = fontOptions(f.antialias);
  cairo_scaled_font_t* sf = cairo_scaled_font_create(f.face, &m, &ctm, o);
  cairo_font_options_destroy(o);
  cache[key] = sf;
  if (asked.size() > 4096) asked.clear();
  asked[a] = sf;
  return sf;
}

// Turns the DC's selected font and mapping into device sizes. The order matters: the face comes
// first, then the height, then the width, because each step measures with the results of those
// before.
static FontSpec specOf(const DC& dc) {
  FontSpec f;
  LOGFONTA lf = dc.s.font ? dc.s.font->lf : LOGFONTA{};
  f.face = faceFor(lf);
  Xform x = xformOf(dc.s);
  double sy = std::fabs(x.sy), sx = std::fabs(x.sx);
  // A negative height is the em itself, so it only needs scaling to the device.
  if (lf.lfHeight < 0) {
    f.em = -(double)lf.lfHeight * sy;
  } else if (lf.lfHeight > 0) {
    // A positive height is that of the whole cell, ascent plus descent, so the font is measured at
    // 100 pixels to find the ratio. If the cell is 116 there, a height of 29 gives an em of 29 *
    // 100 / 116 = 25.
    FontSpec unit = f;
    unit.em = unit.emX = 100;
    cairo_font_extents_t fe;
    cairo_scaled_font_extents(scaledFont(unit, false), &fe);
    f.em = lf.lfHeight * sy * 100 / std::max(1.0, fe.ascent + fe.descent);
  } else {
    // Height zero asks for the default size: 12 pixels at 96 dpi, 75 at 600 dpi.
    f.em = 12.0 * dc.caps.dpiY / 96;
  }
  // The limits keep zero and absurd sizes away from the font engine and from the divisions made
  // with the em later.
  f.em = std::max(0.5, std::min(f.em, kMostEm));
  f.emX = f.em;
  if (lf.lfWidth > 0) {
    double k = 1;
    FontSpec unit = reduced(f, k);
    cairo_text_extents_t te;
    cairo_scaled_font_text_extents(scaledFont(unit, false), "x", &te);
    // The width is compared with the advance of "x", brought back to full size by k. With an em of
    // 20, an "x" of 10 and a wanted width of 15, emX becomes 30. A font without an advance for "x"
    // keeps its natural width.
    if (te.x_advance > 0) f.emX = std::max(0.5, std::min(f.em * (lf.lfWidth * sx) / (te.x_advance * k), kMostEm));
  }
  // The escapement is in tenths of a degree: 900 is a quarter turn.
  f.angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
  f.underline = lf.lfUnderline != 0;
  f.strike = lf.lfStrikeOut != 0;
  auto t = dc.target();
  // Smoothing needs in-between colours, so it is turned off for bitmaps of 8 bits per pixel or
  // fewer as well as on the font's own request.
  f.antialias = lf.lfQuality != NONANTIALIASED_QUALITY && !(dc.raster() && t && t->bpp <= 8);
  return f;
}

// A run laid out upright with the baseline at y = 0; alignment and rotation are applied later by
// the drawing functions. `utf8` and `clusterBytes` tell which bytes each character contributed,
// for output that keeps the text beside the glyphs.
struct Layout {
  std::vector<cairo_glyph_t> glyphs;  // upright, relative to the baseline start
  std::vector<int> clusterBytes;
  std::string utf8;
  double width = 0, ascent = 0, descent = 0, height = 0, extLeading = 0;
};

// Glyph positions and metrics in device pixels at the font's full size
// (a large font is measured reduced and scaled up).
std::atomic<unsigned long long> laidOut{0};

static Layout layoutText(const DC& dc, const FontSpec& full, const std::u32string& text, const INT* dx) {
  // Counts every character passed through here, whether for measuring or drawing and whether or
  // not its glyphs were already kept.
  laidOut += text.size();
  Layout L;
  double k = 1;
  const FontSpec f = reduced(full, k);
  cairo_scaled_font_t* sf = scaledFont(f, false);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(sf, &fe);
  // Ascent and descent are rounded apart and then added, so the height always equals their sum,
  // and lines stacked by it meet exactly.
  L.ascent = std::round(fe.ascent * k);
  L.descent = std::round(fe.descent * k);
  L.height = L.ascent + L.descent;
  L.extLeading = std::max(0.0, std::round((fe.height - fe.ascent - fe.descent) * k));
  Xform x = xformOf(dc.s);
  double sx = std::fabs(x.sx);
  double pos = 0;
  // Each character is laid out alone, without kerning or joining with its neighbours. That is why
  // its glyphs can be kept per font, and why the width of a run is the sum of its characters.
  auto& known = charGlyphs();
  for (size_t i = 0; i < text.size(); ++i) {
    auto found = known.find({sf, text[i]});
    if (found == known.end()) {
      // The character's glyphs as cairo lays it out alone, kept.
      CharGlyphs c;
      c.utf8 = toUtf8(std::u32string(1, text[i]));
      cairo_glyph_t* gl = nullptr;
      int ng = 0;
      const cairo_status_t st = cairo_scaled_font_text_to_glyphs(sf, 0, 0, c.utf8.c_str(), (int)c.utf8.size(), &gl,
                                                                 &ng, nullptr, nullptr, nullptr);
      if (st == CAIRO_STATUS_SUCCESS && ng > 0) {
        cairo_text_extents_t te;
        cairo_scaled_font_glyph_extents(sf, gl, ng, &te);
        c.ok = true;
        c.advance = te.x_advance;
        // Positions are kept relative to the character's own start at the reduced size; they are
        // scaled by k and shifted to the running position when used.
        for (int g = 0; g < ng; ++g) c.glyphs.push_back({gl[g].index, gl[g].x});
      }
      if (gl) cairo_glyph_free(gl);
      found = known.emplace(std::make_pair(sf, text[i]), std::move(c)).first;
    }
    const CharGlyphs& c = found->second;
    // A character that failed adds no glyph and no advance of its own, but the spacing below still
    // applies to it, so later entries of `dx` stay in step.
    double adv = 0;
    if (c.ok) {
      adv = c.advance * k;
      for (const auto& g : c.glyphs) L.glyphs.push_back({g.first, pos + g.second * k, 0});
      L.clusterBytes.push_back((int)c.utf8.size());
      L.utf8 += c.utf8;
    }
    // Given advances replace the font's own and the DC's extra spacing altogether. `dx` must hold
    // one logical value for each character of `text`, not for each byte or UTF-16 unit.
    if (dx)
      adv = dx[i] * sx;
    else
      adv += dc.s.charExtra * sx;
    pos += adv;
  }
  L.width = pos;
  return L;
}

// Measures the upright run in device pixels and divides by the mapping's scale, so the size is in
// logical units and does not depend on the font's angle.
SIZE textExtent(DC& dc, const std::u32string& text) {
  FontSpec f = specOf(dc);
  Layout L = layoutText(dc, f, text, nullptr);
  Xform x = xformOf(dc.s);
  return {(LONG)std::lround(L.width / std::fabs(x.sx)), (LONG)std::lround(L.height / std::fabs(x.sy))};
}

// The widths are left unrounded, in logical units, so that a caller can add many of them and round
// once. The DC's extra spacing is included.
std::vector<double> charAdvances(DC& dc, const std::u32string& text) {
  FontSpec f = specOf(dc);
  Xform x = xformOf(dc.s);
  std::vector<double> out;
  for (char32_t c : text) out.push_back(layoutText(dc, f, std::u32string(1, c), nullptr).width / std::fabs(x.sx));
  return out;
}

// Paints the coverage drawn on an A8 surface for the box at (x0, y0) onto
// the target in one colour, then frees the surface and its context.
static void composeCoverage(DC& dc, cairo_t* cr, cairo_surface_t* surf, int x0, int y0, COLORREF color) {
  // cairo may still hold drawing back; without the flush the bytes read below could be incomplete.
  cairo_surface_flush(surf);
  Mask m;
  m.init(x0, y0, cairo_image_surface_get_width(surf), cairo_image_surface_get_height(surf));
  const uint8_t* data = cairo_image_surface_get_data(surf);
  int stride = cairo_image_surface_get_stride(surf);
  // Copied row by row because cairo pads its rows: the stride can be larger than the width, while
  // the mask is packed.
  for (int yy = 0; yy < m.h; ++yy) std::memcpy(&m.a[(size_t)yy * m.w], data + (size_t)yy * stride, m.w);
  // Scales the coverage by the DC's text alpha, with 127 added for rounding: coverage 255 at alpha
  // 128 gives 128. Full alpha leaves the mask untouched.
  if (int alpha = dc.s.textAlpha; alpha < 255)
    for (uint8_t& a : m.a) a = (uint8_t)((a * alpha + 127) / 255);
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
  uint32_t native = dc.target()->nativeOf(color);
  compose(
      dc, m,
      [native](int, int, uint32_t& v) {
        v = native;
        return true;
      },
      R2_COPYPEN, true);
}

// The outlines of glyphs of a font of at most kOutlineEm (positions in its
// pixels, y down), flattened, each point mapped onto the device by `map`;
// `fine` is the flattening tolerance in those pixels.
static std::vector<Poly> glyphOutlines(const FontSpec& small, const std::vector<cairo_glyph_t>& glyphs, double fine,
                                       const std::function<std::pair<double, double>(double, double)>& map) {
  std::vector<Poly> out;
  if (glyphs.empty()) return out;
  // The one-pixel surface is never painted; it only supplies the context needed to turn glyphs
  // into a path.
  cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surf);
  cairo_set_scaled_font(cr, scaledFont(small, false));
  cairo_set_tolerance(cr, std::max(fine, 1e-3));
  cairo_glyph_path(cr, glyphs.data(), (int)glyphs.size());
  cairo_path_t* path = cairo_copy_path_flat(cr);
  if (path && path->status == CAIRO_STATUS_SUCCESS) {
    // header.length counts the header together with its points, so it steps from one element to
    // the next. Curves are already flattened, which leaves moves, lines and closings.
    for (int i = 0; i < path->num_data; i += path->data[i].header.length) {
      const cairo_path_data_t& d = path->data[i];
      // Every move starts a new polygon. cairo puts a move after each closing, so polygons of a
      // single point can appear; the raster fill drops those with fewer than three points.
      if (d.header.type == CAIRO_PATH_MOVE_TO) out.emplace_back();
      if ((d.header.type == CAIRO_PATH_MOVE_TO || d.header.type == CAIRO_PATH_LINE_TO) && !out.empty())
        out.back().push_back(map(path->data[i + 1].point.x, path->data[i + 1].point.y));
    }
  }
  if (path) cairo_path_destroy(path);
  cairo_destroy(cr);
  cairo_surface_destroy(surf);
  return out;
}

// Fills outlines given in device pixels (winding rule), cut to the target
// (raster) or around the page (vector) first.
// A box (device pixels) that the glyphs drawn from their origins and the
// lines keep within: two ems around each origin hold any glyph of a font.
static std::array<double, 4> glyphsBox(const std::vector<cairo_glyph_t>& glyphs, const std::vector<Poly>& lines,
                                       const FontSpec& f) {
  Poly origins;
  for (const cairo_glyph_t& g : glyphs) origins.push_back({g.x, g.y});
  std::vector<Poly> all = lines;
  all.push_back(std::move(origins));
  // The margin is added around the lines as well as the origins: an em of 20 widens the box by 41
  // pixels on every side.
  return polysBox(all, 2 * std::max(f.em, f.emX) + 1);
}

// On a raster target the polygons are drawn as coverage on a surface just large enough for their
// visible part and handed to composeCoverage; on a page they are filled directly as a vector path.
static void fillOutlines(DC& dc, const std::vector<Poly>& polys, COLORREF color, bool aa) {
  std::vector<Poly> cut;
  if (dc.raster()) {
    auto t = dc.target();
    if (!t) return;
    for (const Poly& p : polys) {
      Poly q;
      for (const auto& v : p) q.push_back({v.first + dc.origin.x, v.second + dc.origin.y});
      // Huge glyphs can reach far outside the bitmap, so they are cut first. The box is two pixels
      // larger than the target, which keeps the edges made by cutting out of the visible area.
      q = boxPolygon({-2.0, -2.0, t->width + 2.0, t->height + 2.0}, q);
      if (q.size() >= 3) cut.push_back(std::move(q));
    }
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    for (const Poly& p : cut)
      for (const auto& v : p)
        bx0 = std::min(bx0, v.first), bx1 = std::max(bx1, v.first), by0 = std::min(by0, v.second),
        by1 = std::max(by1, v.second);
    // The values are clamped before the conversion because a double beyond the range of int has no
    // defined result; with no polygon left the box still holds its starting values of 1e300. One
    // extra pixel on each side leaves room for smoothed edges.
    int x0 = std::max(0, (int)std::floor(std::clamp(bx0, -1e9, 1e9)) - 1);
    int y0 = std::max(0, (int)std::floor(std::clamp(by0, -1e9, 1e9)) - 1);
    int x1 = std::min(t->width, (int)std::ceil(std::clamp(bx1, -1e9, 1e9)) + 1);
    int y1 = std::min(t->height, (int)std::ceil(std::clamp(by1, -1e9, 1e9)) + 1);
    if (cut.empty() || x0 >= x1 || y0 >= y1) return;
    cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
    cairo_t* cr = cairo_create(surf);
    // Shifts the drawing so that target pixel (x0, y0) falls on the first pixel of the small
    // surface.
    cairo_translate(cr, -x0, -y0);
    cairo_set_antialias(cr, aa ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    for (const Poly& p : cut) {
      cairo_move_to(cr, p[0].first, p[0].second);
      for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
      cairo_close_path(cr);
    }
    // The inner contour of a letter runs opposite to the outer one, so the winding rule leaves
    // holes open while overlapping glyphs of a run still fill solidly.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    composeCoverage(dc, cr, surf, x0, y0, color);
  } else if (cairo_t* cr = dc.vectorContext(polysBox(polys, 1.5))) {
    cairo_save(cr);
    vectorClip(dc, cr);
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0,
                          dc.s.textAlpha / 255.0);
    vectorPolysPath(dc, cr, polys);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
  }
}

void textMetrics(DC& dc, TEXTMETRICA& tm) {
  FontSpec f = specOf(dc);
  double k = 1;
  cairo_scaled_font_t* sf = scaledFont(reduced(f, k), false);
  cairo_font_extents_t fe;
  cairo_scaled_font_extents(sf, &fe);
  cairo_text_extents_t te;
  cairo_scaled_font_text_extents(sf, "x", &te);
  // The font was measured at its reduced size, so every length is brought back to full size before
  // anything is derived from it.
  fe.ascent *= k, fe.descent *= k, fe.height *= k, fe.max_x_advance *= k, te.x_advance *= k;
  Xform x = xformOf(dc.s);
  double sx = std::fabs(x.sx), sy = std::fabs(x.sy);
  const LOGFONTA& lf = dc.s.font->lf;
  std::memset(&tm, 0, sizeof tm);
  double asc = std::round(fe.ascent), desc = std::round(fe.descent);
  tm.tmAscent = (LONG)std::lround(asc / sy);
  tm.tmDescent = (LONG)std::lround(desc / sy);
  // Added up from the rounded parts instead of being rounded by itself, so that height = ascent +
  // descent holds exactly in logical units.
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  // Internal leading is what the cell has beyond the em: a height of 29 with an em of 25 leaves 4.
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - (LONG)std::lround(f.em / sy));
  tm.tmExternalLeading = (LONG)std::lround(std::max(0.0, fe.height - fe.ascent - fe.descent) / sy);
  // The advance of "x" stands for the average width. It is at least 1, which the tab calculations
  // rely on when they divide by a step made from it.
  tm.tmAveCharWidth = std::max<LONG>(1, (LONG)std::lround(te.x_advance / sx));
  tm.tmMaxCharWidth = std::max<LONG>(1, (LONG)std::lround(fe.max_x_advance / sx));
  tm.tmWeight = lf.lfWeight ? lf.lfWeight : FW_NORMAL;
  tm.tmDigitizedAspectX = dc.caps.dpiX;
  tm.tmDigitizedAspectY = dc.caps.dpiY;
  tm.tmFirstChar = 32;
  tm.tmLastChar = 255;
  tm.tmDefaultChar = '?';
  tm.tmBreakChar = ' ';
  tm.tmItalic = lf.lfItalic ? 255 : 0;
  tm.tmUnderlined = lf.lfUnderline ? 255 : 0;
  tm.tmStruckOut = lf.lfStrikeOut ? 255 : 0;
  bool monoFace = familyFor(lf) == "DejaVu Sans Mono";
  // The "fixed pitch" bit is set for variable-pitch fonts.
  tm.tmPitchAndFamily = (BYTE)((monoFace ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                               (lf.lfPitchAndFamily & 0xF0));
  tm.tmCharSet = lf.lfCharSet;
}

// Draws one run: `rc` in logical units (for ETO_OPAQUE / ETO_CLIPPED),
// reference point in logical units.
bool drawText(DC& dc, int x, int y, UINT options, const RECT* rc, const std::u32string& text, const INT* dx) {
  FontSpec f = specOf(dc);
  Layout L = layoutText(dc, f, text, dx);
  Xform xf = xformOf(dc.s);
  // With TA_UPDATECP the current position replaces x and y as the reference point.
  bool updateCp = dc.s.textAlign & TA_UPDATECP;
  double rx = xf.x(updateCp ? dc.s.cur.x : x), ry = xf.y(updateCp ? dc.s.cur.y : y);
  UINT h = dc.s.textAlign & (TA_CENTER | TA_RIGHT | TA_LEFT), v = dc.s.textAlign & TA_BASELINE;
  // `hs` and `vs` are where the baseline starts, seen from the reference point. For right-aligned
  // text 80 wide hs is -80; for top alignment vs is the ascent, as the baseline lies that far
  // below the reference point.
  double hs = h == TA_CENTER ? -L.width / 2 : h == TA_RIGHT ? -L.width : 0;
  double vs = v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -L.descent : L.ascent;
  double c = std::cos(f.angle), s = std::sin(f.angle);
  // Text space: x along the baseline, y downwards; device = origin + R * p.
  auto toDev = [&](double px, double py) { return std::pair<double, double>{rx + px * c + py * s, ry - px * s + py * c}; };
  if (updateCp) {
    // Centred text leaves the position alone, right-aligned text moves it back by the width. The
    // step follows the rotated baseline and is divided by the signed scale to return to logical
    // units.
    double adv = h == TA_CENTER ? 0 : h == TA_RIGHT ? -L.width : L.width;
    dc.s.cur.x = clampCoord((int64_t)dc.s.cur.x + coordOf(adv * c / xf.sx));
    dc.s.cur.y = clampCoord((int64_t)dc.s.cur.y + coordOf(-adv * s / xf.sy));
  }
  // The clip is narrowed below for ETO_CLIPPED, so each way out after this point has to put it
  // back.
  std::optional<Rgn> savedClip = dc.s.clip;
  RECT drc{0, 0, 0, 0};
  if (rc) {
    double l = xf.x(rc->left), r = xf.x(rc->right), t = xf.y(rc->top), b = xf.y(rc->bottom);
    // The mapping may flip an axis, so the corners are put in order again after it.
    drc = {coordOf(std::min(l, r)), coordOf(std::min(t, b)), coordOf(std::max(l, r)), coordOf(std::max(t, b))};
  }
  auto bkBrush = make<Brush>();
  bkBrush->color = dc.s.bkColor;
  int savedRop = dc.s.rop2;
  // Backgrounds are always copied, whatever raster operation the DC has; its own is put back
  // before the glyphs are drawn.
  dc.s.rop2 = R2_COPYPEN;
  auto fillDev = [&](const Poly& p) {
    if (dc.raster())
      rasterFillPolys(dc, {p}, ALTERNATE, bkBrush.get(), nullptr);
    else if (dc.onPage())
      vectorFillPolys(dc, {p}, ALTERNATE, bkBrush.get());
  };
  // The rectangle is filled before the clip is narrowed and before the text background, which in
  // turn must come before the glyphs it lies behind.
  if (rc && (options & ETO_OPAQUE)) fillDev({{(double)drc.left, (double)drc.top}, {(double)drc.right, (double)drc.top},
                                             {(double)drc.right, (double)drc.bottom}, {(double)drc.left, (double)drc.bottom}});
  if (rc && (options & ETO_CLIPPED)) {
    Rgn r = Rgn::rect(drc.left, drc.top, drc.right, drc.bottom);
    dc.s.clip = dc.s.clip ? Rgn::combine(*dc.s.clip, r, RGN_AND) : r;
  }
  // The background box is built in text space and turned with the text, so it stays a tight box
  // around rotated runs.
  if (dc.s.bkMode == OPAQUE && L.width > 0) {
    Poly box;
    for (auto p : {std::pair<double, double>{hs, vs - L.ascent}, {hs + L.width, vs - L.ascent}, {hs + L.width, vs + L.descent},
                   {hs, vs + L.descent}})
      box.push_back(toDev(p.first, p.second));
    fillDev(box);
  }
  dc.s.rop2 = savedRop;
  std::vector<cairo_glyph_t> glyphs = L.glyphs;
  for (auto& g : glyphs) {
    auto p = toDev(hs + g.x, vs);
    g.x = p.first, g.y = p.second;
  }
  std::vector<Poly> lines;
  // Lines are a fourteenth of the em thick, at least one pixel: an em of 28 gives 2.
  double thick = std::max(1.0, std::round(f.em / 14));
  auto lineAt = [&](double off) {
    Poly p;
    for (auto q : {std::pair<double, double>{hs, vs + off}, {hs + L.width, vs + off}, {hs + L.width, vs + off + thick},
                   {hs, vs + off + thick}})
      p.push_back(toDev(q.first, q.second));
    lines.push_back(p);
  };
  // Offsets are measured from the baseline with y downwards: the underline lies half the descent
  // below it, the strikeout a third of the ascent above.
  if (f.underline) lineAt(std::max(1.0, L.descent / 2));
  if (f.strike) lineAt(-L.ascent / 3);
  COLORREF color = resolveColor(dc, dc.s.textColor);
  if (std::max(f.em, f.emX) > kOutlineEm) {
    // Large glyphs: their outlines at the reduced size, scaled up and turned
    // onto the device.
    double k = 1;
    FontSpec small = reduced(f, k);
    std::vector<cairo_glyph_t> at = L.glyphs;
    // Positions are divided by k to match the reduced font, and the mapping function multiplies
    // each outline point by k again before turning it. The tolerance of 0.1 / k thus comes to a
    // tenth of a device pixel.
    for (auto& g : at) g.x = (hs + g.x) / k, g.y = vs / k;
    std::vector<Poly> polys = glyphOutlines(small, at, 0.1 / k, [&](double px, double py) { return toDev(px * k, py * k); });
    polys.insert(polys.end(), lines.begin(), lines.end());
    fillOutlines(dc, polys, color, f.antialias);
  } else if (dc.raster()) {
    auto t = dc.target();
    cairo_scaled_font_t* sf = scaledFont(f, true);
    // Glyph positions were relative to the DC until here; the target's pixels start at the DC's
    // origin. The lines get the same shift where they are used.
    for (auto& g : glyphs) g.x += dc.origin.x, g.y += dc.origin.y;
    cairo_text_extents_t te;
    cairo_scaled_font_glyph_extents(sf, glyphs.data(), (int)glyphs.size(), &te);
    // Glyph extents are relative to the first glyph's origin.
    double gx = glyphs.empty() ? 0 : glyphs[0].x, gy = glyphs.empty() ? 0 : glyphs[0].y;
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    if (!glyphs.empty())
      bx0 = gx + te.x_bearing, by0 = gy + te.y_bearing, bx1 = bx0 + te.width, by1 = by0 + te.height;
    for (auto& p : lines)
      for (auto& q : p)
        bx0 = std::min(bx0, q.first + dc.origin.x), bx1 = std::max(bx1, q.first + dc.origin.x),
        by0 = std::min(by0, q.second + dc.origin.y), by1 = std::max(by1, q.second + dc.origin.y);
    // Without glyphs or lines the box stays at its far starting values:
    // keep them within int range.
    auto within = [](double v) { return std::clamp(v, -1e9, 1e9); };
    // The box is cut to the target, so text lying wholly outside leaves it empty and no surface is
    // made.
    int x0 = std::max(0, (int)std::floor(within(bx0)) - 1), y0 = std::max(0, (int)std::floor(within(by0)) - 1);
    int x1 = std::min(t->width, (int)std::ceil(within(bx1)) + 1);
    int y1 = std::min(t->height, (int)std::ceil(within(by1)) + 1);
    if (x0 < x1 && y0 < y1 && (!glyphs.empty() || !lines.empty())) {
      cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
      cairo_t* cr = cairo_create(surf);
      cairo_translate(cr, -x0, -y0);
      cairo_set_scaled_font(cr, sf);
      cairo_show_glyphs(cr, glyphs.data(), (int)glyphs.size());
      // This affects only the lines below: the smoothing of glyphs comes from the font options.
      // The lines stay crisp.
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      for (auto& p : lines) {
        cairo_move_to(cr, p[0].first + dc.origin.x, p[0].second + dc.origin.y);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first + dc.origin.x, p[i].second + dc.origin.y);
        cairo_close_path(cr);
      }
      cairo_fill(cr);
      composeCoverage(dc, cr, surf, x0, y0, color);
    }
  } else if (dc.onPage()) {
    cairo_matrix_t m;
    cairo_matrix_init_scale(&m, f.emX, f.em);
    if (f.angle != 0) {
      cairo_matrix_t r;
      cairo_matrix_init_rotate(&r, -f.angle);
      cairo_matrix_multiply(&m, &m, &r);
    }
    std::vector<cairo_text_cluster_t> clusters;
    // Each character is described as one cluster holding one glyph. If some character produced
    // more than one, the counts differ, and the text is passed on below as bare glyphs without
    // clusters.
    for (int b : L.clusterBytes) clusters.push_back({b, 1});
    // The face is held until the text is drawn.
    std::shared_ptr<cairo_font_face_t> face(cairo_font_face_reference(f.face), cairo_font_face_destroy);
    // The box and the glyph record both read `glyphs`, so they have to come before it is moved
    // into the page text.
    const std::array<double, 4> box = glyphsBox(glyphs, lines, f);
    noteShownGlyphs(*dc.job, f.face, glyphs, &clusters, L.utf8);
    PageText t;
    // Taken while the clip is still narrowed by ETO_CLIPPED; restoring the DC's clip first would
    // lose that limit.
    t.clip = pageClipOf(dc);
    t.color = color, t.alpha = dc.s.textAlpha, t.face = std::move(face), t.m = m;
    t.clustered = clusters.size() == glyphs.size();
    t.glyphs = std::move(glyphs);
    if (t.clustered) t.clusters = std::move(clusters), t.utf8 = std::move(L.utf8);
    if (lines.empty()) {
      vectorShowText(dc, box, std::move(t));
      dc.s.clip = savedClip;
      return true;
    }
    // The closure owns the page text and a copy of the lines, so it refers to nothing local to
    // this call.
    vectorDrawWithin(dc, box, [t = std::move(t), lines](cairo_t* cr) {
      showPageText(cr, t);
      for (auto& p : lines) {
        cairo_move_to(cr, p[0].first, p[0].second);
        for (size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].first, p[i].second);
        cairo_close_path(cr);
      }
      cairo_fill(cr);
    });
  }
  dc.s.clip = savedClip;
  return true;
}

// Text under an affine map of its own space (x along the base line, y down,
// one em of the selected face a unit) onto the device: the glyph outlines
// are drawn through the map, so slanted, sheared or mirrored text keeps its
// shape. Alignment comes from the DC's text alignment.
bool drawTextAffine(DC& dc, double x, double y, const double m[4], const std::u32string& text) {
  constexpr double kEm = 64;  // the em the layout is measured at
  FontSpec f = specOf(dc);
  // Size and angle of the selected font are dropped, as the caller's map supplies both; only its
  // face and smoothing count.
  f.em = f.emX = kEm;
  f.angle = 0;
  Layout L = layoutText(dc, f, text, nullptr);
  Xform xf = xformOf(dc.s);
  double ox = xf.x(x), oy = xf.y(y);
  cairo_matrix_t fm;
  // m[0] and m[1] are where one em along the baseline goes, m[2] and m[3] where one em downwards
  // goes. The DC's scale is applied to the x and y results.
  cairo_matrix_init(&fm, m[0] * xf.sx, m[1] * xf.sy, m[2] * xf.sx, m[3] * xf.sy, 0, 0);
  double det = fm.xx * fm.yy - fm.xy * fm.yx;
  if (!std::isfinite(det) || std::fabs(det) < 1e-6) return true;  // seen edge on
  double size = std::max(std::hypot(fm.xx, fm.yx), std::hypot(fm.xy, fm.yy));
  // Written as a negated comparison so that a size that is not a number is turned away too.
  if (!(size <= kMostEm)) return true;
  UINT h = dc.s.textAlign & (TA_CENTER | TA_RIGHT | TA_LEFT), v = dc.s.textAlign & TA_BASELINE;
  double hs = (h == TA_CENTER ? -L.width / 2 : h == TA_RIGHT ? -L.width : 0) / kEm;
  double vs = (v == TA_BASELINE ? 0 : v == TA_BOTTOM ? -L.descent : L.ascent) / kEm;
  std::vector<cairo_glyph_t> glyphs = L.glyphs;
  for (auto& g : glyphs) {
    // Layout pixels are divided by 64 to get ems, the unit of the map: a glyph at 32 starts half
    // an em along the baseline.
    double gx = hs + g.x / kEm;
    g.x = ox + fm.xx * gx + fm.xy * vs;
    g.y = oy + fm.yx * gx + fm.yy * vs;
  }
  if (glyphs.empty()) return true;
  COLORREF color = resolveColor(dc, dc.s.textColor);
  if (size > kOutlineEm) {
    // Large glyphs: outlines of the upright face at kOutlineEm, mapped.
    FontSpec small = f;
    small.em = small.emX = kOutlineEm;
    std::vector<cairo_glyph_t> at = L.glyphs;
    for (auto& g : at) g.x = (hs + g.x / kEm) * kOutlineEm, g.y = vs * kOutlineEm;
    // The tolerance amounts to a tenth of a device pixel: at a size of 2000 the outlines are
    // enlarged twice, so 0.05 is asked for here.
    std::vector<Poly> polys = glyphOutlines(small, at, 0.1 * kOutlineEm / size, [&](double px, double py) {
      double u = px / kOutlineEm, v = py / kOutlineEm;
      return std::pair<double, double>{ox + fm.xx * u + fm.xy * v, oy + fm.yx * u + fm.yy * v};
    });
    fillOutlines(dc, polys, color, f.antialias);
    return true;
  }
  cairo_matrix_t ctm;
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* o = fontOptions(f.antialias);
  // This font is made for a single call and not cached, since its matrix can be anything; it is
  // released on every path below.
  cairo_scaled_font_t* sf = cairo_scaled_font_create(f.face, &fm, &ctm, o);
  cairo_font_options_destroy(o);
  if (cairo_scaled_font_status(sf) != CAIRO_STATUS_SUCCESS) {
    cairo_scaled_font_destroy(sf);
    return true;
  }
  if (dc.raster()) {
    auto t = dc.target();
    for (auto& g : glyphs) g.x += dc.origin.x, g.y += dc.origin.y;
    cairo_text_extents_t te;
    cairo_scaled_font_glyph_extents(sf, glyphs.data(), (int)glyphs.size(), &te);
    // Extents are relative to the first glyph's origin, and the glyph list is known not to be
    // empty here.
    double gx = glyphs[0].x, gy = glyphs[0].y;
    double bx0 = gx + te.x_bearing, by0 = gy + te.y_bearing;
    int x0 = std::max(0, coordOf(std::floor(bx0)) - 1), y0 = std::max(0, coordOf(std::floor(by0)) - 1);
    int x1 = std::min(t->width, coordOf(std::ceil(bx0 + te.width)) + 1);
    int y1 = std::min(t->height, coordOf(std::ceil(by0 + te.height)) + 1);
    if (x0 < x1 && y0 < y1) {
      cairo_surface_t* surf = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
      cairo_t* cr = cairo_create(surf);
      cairo_translate(cr, -x0, -y0);
      cairo_set_scaled_font(cr, sf);
      cairo_show_glyphs(cr, glyphs.data(), (int)glyphs.size());
      composeCoverage(dc, cr, surf, x0, y0, color);
    }
  } else if (cairo_t* cr = dc.vectorContext()) {
    noteShownGlyphs(*dc.job, f.face, glyphs, nullptr, {});
    cairo_save(cr);
    vectorClip(dc, cr);
    cairo_set_source_rgba(cr, GetRValue(color) / 255.0, GetGValue(color) / 255.0, GetBValue(color) / 255.0,
                          dc.s.textAlpha / 255.0);
    cairo_set_scaled_font(cr, sf);
    cairo_show_glyphs(cr, glyphs.data(), (int)glyphs.size());
    cairo_restore(cr);
  }
  cairo_scaled_font_destroy(sf);
  return true;
}

}  // namespace gdi

using namespace gdi;

unsigned long long GdiTextCharactersLaidOut(void) { return laidOut; }

// Returns the previous alpha so that a caller can put it back after drawing.
BYTE GdiSetTextAlpha(HDC hdc, BYTE alpha) {
  DC_STATE_OR(255);
  BYTE old = dc->s.textAlpha;
  dc->s.textAlpha = alpha;
  return old;
}

BOOL GdiSetSmoothing(HDC hdc, BOOL on) {
  DC_STATE_OR(FALSE);
  BOOL old = dc->s.smooth ? TRUE : FALSE;
  // Strokes waiting in the batch are drawn before the flag changes; setting the value it already
  // has costs no flush.
  if (dc->s.smooth != (on != FALSE)) flushStrokeBatch();
  dc->s.smooth = on != FALSE;
  return old;
}

BOOL GdiTextOutAffine(HDC hdc, double x, double y, const double m[4], LPCSTR s, int count) {
  DC_OR_BATCHING(FALSE);
  // Unlike in the internal converters, a negative count is refused here, and so is a DC that
  // records its calls.
  if (!m || !s || count < 0 || dc->rec) return FALSE;
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(m[i])) return FALSE;
  if (!std::isfinite(x) || !std::isfinite(y)) return FALSE;
  if (!dc->raster() && !dc->onPage()) return FALSE;
  if (dc->deferred) {
    // The map and the converted text are copied into the closure, because the caller's own arrays
    // may be gone when the deferred call runs.
    const std::array<double, 4> map{m[0], m[1], m[2], m[3]};
    deferCall(*dc, [x, y, map, text = fromUtf8(s, count)](DC& d) { drawTextAffine(d, x, y, map.data(), text); }, true);
    return TRUE;
  }
  // Drawing at once must not overtake earlier work, so deferred calls and waiting strokes are put
  // out first.
  drawDeferred(*dc);
  if (strokeBatchPending) flushSharedStrokeBatch();
  return drawTextAffine(*dc, x, y, m, fromUtf8(s, count)) ? TRUE : FALSE;
}


// Advances given per byte or per UTF-16 unit, summed per character.
static std::vector<INT> perCharacter(const std::vector<int>& starts, const INT* dx, int count) {
  std::vector<INT> out;
  if (dx)
    for (size_t i = 0; i < starts.size(); ++i) {
      int end = i + 1 < starts.size() ? starts[i + 1] : count;
      int64_t sum = 0;
      // A character gets the sum of the advances of all its bytes or units. For "éa" in UTF-8 the
      // starts are 0 and 2 and the count is 3, so advances {5, 3, 7} become {8, 7}.
      for (int k = starts[i]; k < end; ++k) sum += dx[k];
      out.push_back(clampCoord(sum));
    }
  return out;
}

static BOOL extTextOut(HDC hdc, int x, int y, UINT options, const RECT* rc, const std::u32string& text,
                       const std::vector<INT>& dxChars, const std::u16string& u16, const std::vector<INT>& dxUnits) {
  DC_OR_BATCHING(FALSE);
  // Text that moves the current position is not deferred: the new position has to be in the DC
  // when this call returns, since the next call may start from it.
  if (dc->deferred && !(dc->s.textAlign & TA_UPDATECP)) {
    // Faces and glyphs are shared: the text is drawn under the lock.
    std::optional<RECT> box;
    // The rectangle belongs to the caller, so its contents are copied for the closure, not its
    // address.
    if (rc) box = *rc;
    deferCall(
        *dc,
        [=](DC& d) { drawText(d, x, y, options, box ? &*box : nullptr, text, dxChars.empty() ? nullptr : dxChars.data()); },
        true);
    return TRUE;
  }
  drawDeferred(*dc);
  if (strokeBatchPending) flushSharedStrokeBatch();
  if (dc->rec) {
    dc->rec->text(x, y, options, rc, u16, dxUnits);
    SIZE sz = textExtent(*dc, text);
    Xform xf = xformOf(dc->s);
    const int64_t px = coordOf(xf.x(x)), py = coordOf(xf.y(y)), w = clampCoord(sz.cx), h = clampCoord(sz.cy);
    // The touched box reaches one text width and height to either side of the reference point, so
    // alignment need not be looked at: x 100 with width 40 gives 59 to 141.
    dc->rec->touch({clampCoord(px - w - 1), clampCoord(py - h - 1), clampCoord(px + w + 1), clampCoord(py + h + 1)});
    if (dc->s.textAlign & TA_UPDATECP) dc->s.cur.x = clampCoord((int64_t)dc->s.cur.x + w);
    return TRUE;
  }
  return drawText(*dc, x, y, options, rc, text, dxChars.empty() ? nullptr : dxChars.data());
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCSTR s, UINT count, const INT* dx) {
  GDI_LOCK;
  std::vector<int> starts;
  std::u32string t = fromUtf8(s ? s : "", s ? (int)count : 0, &starts);
  std::vector<INT> dxc = perCharacter(starts, dx, (int)count);
  std::u16string u = toUtf16(t);
  std::vector<INT> dxu;
  if (dx)
    for (size_t i = 0; i < t.size(); ++i) {
      dxu.push_back(dxc[i]);
      // A character outside the basic plane takes two UTF-16 units. The first carries the whole
      // advance and the second 0, so the total stays right.
      if (t[i] >= 0x10000) dxu.push_back(0);
    }
  return extTextOut(hdc, x, y, options, rc, t, dxc, u, dxu);
}

BOOL ExtTextOutW(HDC hdc, int x, int y, UINT options, const RECT* rc, LPCWSTR s, UINT count, const INT* dx) {
  GDI_LOCK;
  std::vector<int> starts;
  std::u32string t = fromUtf16(s, s ? (int)count : 0, &starts);
  std::vector<INT> dxc = perCharacter(starts, dx, (int)count);
  std::u16string u(s ? s : u"", s ? count : 0);
  std::vector<INT> dxu;
  // These advances are already given per UTF-16 unit, so a recording DC gets them unchanged, while
  // direct drawing uses the sums per character.
  if (dx) dxu.assign(dx, dx + count);
  return extTextOut(hdc, x, y, options, rc, t, dxc, u, dxu);
}

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR s, int count) {
  // The count is passed on as unsigned, where a negative value would turn into a huge length.
  if (count < 0) return FALSE;
  return ExtTextOutA(hdc, x, y, 0, nullptr, s, (UINT)count, nullptr);
}

BOOL TextOutW(HDC hdc, int x, int y, LPCWSTR s, int count) {
  if (count < 0) return FALSE;
  return ExtTextOutW(hdc, x, y, 0, nullptr, s, (UINT)count, nullptr);
}

BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR s, int count, LPSIZE size) {
  DC_STATE_OR(FALSE);
  if (!size || count < 0) return FALSE;
  *size = textExtent(*dc, fromUtf8(s ? s : "", s ? count : 0));
  return TRUE;
}

BOOL GetTextExtentPoint32W(HDC hdc, LPCWSTR s, int count, LPSIZE size) {
  DC_STATE_OR(FALSE);
  if (!size || count < 0) return FALSE;
  *size = textExtent(*dc, fromUtf16(s, s ? count : 0));
  return TRUE;
}

BOOL GetTextExtentExPointA(HDC hdc, LPCSTR s, int count, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  DC_STATE_OR(FALSE);
  if (count < 0) return FALSE;
  std::vector<int> starts;
  std::u32string t = fromUtf8(s ? s : "", s ? count : 0, &starts);
  int fitted = 0;
  for (size_t i = 0; i < t.size(); ++i) {
    SIZE sz = textExtent(*dc, t.substr(0, i + 1));
    int end = i + 1 < starts.size() ? starts[i + 1] : count;
    // Every byte of a character gets the width up to that character's end, and `fit` counts bytes,
    // never splitting a character. With "éa" and widths 7 and 6, dx is {7, 7, 13}, and a limit of
    // 10 gives a fit of 2.
    if (dx)
      for (int k = starts[i]; k < end; ++k) dx[k] = sz.cx;
    if (sz.cx <= maxExtent) fitted = end;
  }
  if (fit) *fit = fitted;
  if (size) *size = textExtent(*dc, t);
  return TRUE;
}

BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  DC_STATE_OR(FALSE);
  if (!tm) return FALSE;
  textMetrics(*dc, *tm);
  return TRUE;
}

BOOL GetTextMetricsW(HDC hdc, LPTEXTMETRICW tm) {
  DC_STATE_OR(FALSE);
  if (!tm) return FALSE;
  TEXTMETRICA a;
  textMetrics(*dc, a);
  // Both structures start with the same LONG fields, so these are copied as a block; from
  // tmFirstChar on the wide one has larger character fields and is filled one by one.
  std::memcpy(tm, &a, offsetof(TEXTMETRICA, tmFirstChar));
  tm->tmFirstChar = a.tmFirstChar;
  tm->tmLastChar = 0xFFFD;
  tm->tmDefaultChar = a.tmDefaultChar;
  tm->tmBreakChar = a.tmBreakChar;
  tm->tmItalic = a.tmItalic, tm->tmUnderlined = a.tmUnderlined, tm->tmStruckOut = a.tmStruckOut;
  tm->tmPitchAndFamily = a.tmPitchAndFamily, tm->tmCharSet = a.tmCharSet;
  return TRUE;
}

int GetTextFaceA(HDC hdc, int count, LPSTR face) {
  DC_STATE_OR(0);
  const char* name = dc->s.font->lf.lfFaceName;
  int len = (int)std::strlen(name);
  // Without a buffer the size needed is returned, terminator included. With one, the return value
  // leaves the terminator out: "Arial" in a buffer of 4 gives "Ari" and 3.
  if (!face) return len + 1;
  if (count <= 0) return 0;
  int n = std::min(len, count - 1);
  std::memcpy(face, name, n);
  face[n] = 0;
  return n;
}

BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths) {
  DC_STATE_OR(FALSE);
  if (!widths || last < first) return FALSE;
  // The range includes both ends, so `widths` must have room for last - first + 1 values.
  for (UINT c = first; c <= last; ++c) widths[c - first] = textExtent(*dc, std::u32string(1, (char32_t)c)).cx;
  return TRUE;
}

UINT GetTextCharset(HDC hdc) {
  DC_STATE_OR(DEFAULT_CHARSET);
  return dc->s.font->lf.lfCharSet;
}

// ------------------------------------------------------------ tabbed text
static std::vector<std::u32string> splitTabs(const std::u32string& t) {
  std::vector<std::u32string> parts(1);
  for (char32_t c : t) {
    if (c == U'\t')
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

static int nextTab(int x, int nTabs, const INT* tabs, int origin, int defTab) {
  // The first stop beyond x wins, so the stops must be in rising order; their sign is ignored.
  // With stops at 50 and 120 and x at 60, the answer is 120.
  for (int i = 0; i < nTabs; ++i)
    if (origin + std::abs(tabs[i]) > x) return origin + std::abs(tabs[i]);
  int step = nTabs == 1 ? std::abs(tabs[0]) : defTab;
  if (step <= 0) step = defTab;
  // Past the given stops the positions repeat: a single stop sets the spacing, otherwise the
  // default does. With one stop of 50, x = 130 goes to 150, and x = 100, already on a stop, goes
  // on to 150 too.
  return origin + ((x - origin) / step + 1) * step;
}

// Drawing and measuring share this walk, so the extent reported is the one drawn. Each part
// between tabs starts where the last ended, moved on to the next stop, and the result is the
// distance from x.
static SIZE tabbed(DC& dc, HDC hdc, int x, int y, const std::u32string& t, int nTabs, const INT* tabs, int origin,
                   bool draw) {
  TEXTMETRICA tm;
  textMetrics(dc, tm);
  int defTab = tm.tmAveCharWidth * 8;
  auto parts = splitTabs(t);
  int cx = x;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) cx = nextTab(cx, nTabs, tabs, origin, defTab);
    if (draw) {
      std::string u = toUtf8(parts[i]);
      ExtTextOutA(hdc, cx, y, 0, nullptr, u.c_str(), (UINT)u.size(), nullptr);
    }
    cx += textExtent(dc, parts[i]).cx;
  }
  return {cx - x, tm.tmHeight};
}

LONG TabbedTextOutA(HDC hdc, int x, int y, LPCSTR s, int count, int nTabs, const INT* tabs, int origin) {
  DC_OR(0);
  UINT align = dc->s.textAlign;
  SIZE sz = tabbed(*dc, hdc, x, y, fromUtf8(s ? s : "", s ? count : 0), tabs ? nTabs : 0, tabs, origin, true);
  dc->s.textAlign = align;
  // Width and height share one value, 16 bits each: 100 by 16 is 16 * 65536 + 100 = 1048676.
  return MAKELONG(sz.cx, sz.cy);
}

DWORD GetTabbedTextExtentA(HDC hdc, LPCSTR s, int count, int nTabs, const INT* tabs) {
  DC_OR(0);
  SIZE sz = tabbed(*dc, hdc, 0, 0, fromUtf8(s ? s : "", s ? count : 0), tabs ? nTabs : 0, tabs, 0, false);
  return (DWORD)MAKELONG(sz.cx, sz.cy);
}

// ------------------------------------------------------------ formatted text
namespace {

struct DrawTextResult {
  int height = 0;
  std::u32string modified;
};

// Removes the markers of menu shortcuts: "&File" gives "File", a doubled one stays as a single
// character, as in "A && B" to "A & B", and one at the very end is dropped.
std::u32string stripPrefix(const std::u32string& t) {
  std::u32string out;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == U'&') {
      if (i + 1 < t.size() && t[i + 1] == U'&') out += U'&';
      ++i;
      if (i < t.size() && t[i] != U'&') out += t[i];
      continue;
    }
    out += t[i];
  }
  return out;
}

// The longest prefix of `text` that, followed by `tail`, fits the width, of
// those `allowed` takes (by length): every character is measured once, and
// the prefixes' widths are their sums (glyphs are laid out one by one).
template <class Allowed>
size_t fittingPrefix(DC& dc, const std::u32string& text, const std::u32string& tail, int width, Allowed allowed) {
  std::vector<double> adv = charAdvances(dc, text);
  double tailWidth = 0;
  for (double a : charAdvances(dc, tail)) tailWidth += a;
  size_t best = 0;
  double sum = 0;
  for (size_t n = 0; n <= adv.size(); ++n) {
    if (n) sum += adv[n - 1];
    // The sum is rounded only for the comparison, so errors do not add up. With characters of 6, a
    // tail of 9 and a width of 30, three characters make 27 and fit, four make 33. The result 0
    // also stands for no prefix fitting.
    if (std::lround(sum + tailWidth) <= width && allowed(n)) best = n;
  }
  return best;
}

std::u32string fitEllipsis(DC& dc, const std::u32string& line, int width, UINT fmt) {
  if (textExtent(dc, line).cx <= width) return line;
  const std::u32string dots = U"...";
  auto any = [](size_t) { return true; };
  if (fmt & DT_PATH_ELLIPSIS) {
    size_t slash = line.find_last_of(U"\\/");
    // The last separator stays with the tail, so the file name survives and the end of the folder
    // part is cut: C:\folder\a.txt may become C:\fol...\a.txt. Without a separator the tail is the
    // whole line, which does not fit, and the general case below takes over.
    std::u32string tail = slash == std::u32string::npos ? line : line.substr(slash);
    std::u32string head = slash == std::u32string::npos ? U"" : line.substr(0, slash);
    head.resize(fittingPrefix(dc, head, dots + tail, width, any));
    if (!head.empty() || textExtent(dc, dots + tail).cx <= width) return head + dots + tail;
  }
  // The whole line never fits with the dots; with word ellipses only a
  // prefix that ends in a blank (or none) does.
  size_t n = fittingPrefix(dc, line, dots, width, [&](size_t k) {
    return k < line.size() && (!(fmt & DT_WORD_ELLIPSIS) || k == 0 || line[k - 1] == U' ');
  });
  return line.substr(0, n) + dots;
}

std::u32string expandTabs(DC& dc, const std::u32string& line, UINT fmt) {
  if (!(fmt & DT_EXPANDTABS) || line.find(U'\t') == std::u32string::npos) return line;
  TEXTMETRICA tm;
  textMetrics(dc, tm);
  int tabChars = (fmt & DT_TABSTOP) ? (int)((fmt >> 8) & 0xFF) : 8;
  if (tabChars <= 0) tabChars = 8;
  int step = tm.tmAveCharWidth * tabChars;
  std::u32string out;
  for (char32_t c : line) {
    if (c != U'\t') {
      out += c;
      continue;
    }
    int w = textExtent(dc, out).cx;
    // Goes to the next multiple of the step: with a step of 48, a width of 20 leads to 48, and a
    // width of exactly 48 to 96.
    int target = (w / step + 1) * step;
    // The tab becomes spaces, at least one, until the width reaches the stop. The text can pass
    // the stop by part of a space, since only whole spaces are added.
    do out += U' ';
    while (textExtent(dc, out).cx < target);
  }
  return out;
}

int drawTextImpl(HDC hdc, DC& dc, std::u32string text, RECT* rc, UINT fmt, DRAWTEXTPARAMS* params,
                 DrawTextResult* res) {
  if (!rc) return 0;
  TEXTMETRICA tm;
  textMetrics(dc, tm);
  int lineH = tm.tmHeight + ((fmt & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int left = rc->left + (params ? params->iLeftMargin : 0), right = rc->right - (params ? params->iRightMargin : 0);
  int width = right - left;
  if (!(fmt & DT_NOPREFIX)) text = stripPrefix(text);
  // Returns before anything is drawn or the rectangle is changed.
  if (fmt & DT_PREFIXONLY) return lineH;
  std::vector<std::u32string> lines;
  if (fmt & DT_SINGLELINE) {
    std::u32string one;
    for (char32_t c : text)
      if (c != U'\r' && c != U'\n') one += c;
    lines.push_back(one);
  } else {
    std::u32string cur;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == U'\r' || text[i] == U'\n') {
        lines.push_back(cur);
        cur.clear();
        // A carriage return with a line feed is one break, either alone is one as well. A break at
        // the very end leaves an empty last line, which counts towards the height.
        if (text[i] == U'\r' && i + 1 < text.size() && text[i + 1] == U'\n') ++i;
      } else {
        cur += text[i];
      }
    }
    lines.push_back(cur);
  }
  // Tabs are expanded before wrapping, so the widths compared there are those of the text finally
  // drawn.
  for (auto& l : lines) l = expandTabs(dc, l, fmt);
  if ((fmt & DT_WORDBREAK) && !(fmt & DT_SINGLELINE)) {
    std::vector<std::u32string> wrapped;
    for (auto& l : lines) {
      std::u32string rest = l;
      while (!rest.empty() && textExtent(dc, rest).cx > width) {
        // Longest prefix ending at a word boundary that fits.
        size_t cut = std::u32string::npos;
        for (size_t i = 1; i <= rest.size(); ++i) {
          // Only blanks and the end of the text are places to break. In "aaa bbb ccc" with room
          // for seven characters, 3 and 7 fit and 11 does not, so the cut is at 7.
          if (i < rest.size() && rest[i] != U' ') continue;
          if (textExtent(dc, rest.substr(0, i)).cx <= width)
            cut = i;
          else
            break;
        }
        if (cut == std::u32string::npos) {
          // The first word alone is too wide. Normally it stays whole and sticks out; with
          // DT_EDITCONTROL it is split between characters, taking at least one so that the loop
          // moves on.
          if (!(fmt & DT_EDITCONTROL)) {
            size_t sp = rest.find(U' ');
            cut = sp == std::u32string::npos ? rest.size() : sp;
          } else {
            cut = 1;
            while (cut < rest.size() && textExtent(dc, rest.substr(0, cut + 1)).cx <= width) ++cut;
          }
        }
        wrapped.push_back(rest.substr(0, cut));
        // The blanks at the break belong to neither line. Skipping them also makes progress when
        // the rest starts with a blank and the cut is 0.
        size_t next = cut;
        while (next < rest.size() && rest[next] == U' ') ++next;
        rest = rest.substr(next);
      }
      // An empty rest after wrapping adds nothing, but a line that was empty from the start is
      // kept, so blank lines between paragraphs survive.
      if (!rest.empty() || wrapped.empty() || l.empty()) wrapped.push_back(rest);
    }
    lines = wrapped;
  }
  if (fmt & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
    for (auto& l : lines) l = fitEllipsis(dc, l, width, fmt);
  if (res && (fmt & DT_MODIFYSTRING) && !lines.empty()) res->modified = lines[0];
  int total = (int)lines.size() * lineH;
  int maxW = 0;
  for (auto& l : lines) maxW = std::max<int>(maxW, textExtent(dc, l).cx);
  if (fmt & DT_CALCRECT) {
    // Text wrapped onto several lines keeps the given width; the right edge is fitted to the text
    // when wrapping is off or one line is enough. The next line widens it if a word that could not
    // be broken is wider than the space.
    if (!(fmt & DT_WORDBREAK) || lines.size() == 1) rc->right = left + maxW + (params ? params->iRightMargin : 0);
    if ((fmt & DT_WORDBREAK) && maxW > width) rc->right = left + maxW;
    rc->bottom = rc->top + total;
    return total;
  }
  int y = rc->top, result = total;
  if (fmt & DT_SINGLELINE) {
    if (fmt & DT_VCENTER)
      y = rc->top + (rc->bottom - rc->top - lineH) / 2, result = y - rc->top + lineH;
    else if (fmt & DT_BOTTOM)
      y = rc->bottom - lineH, result = rc->bottom - rc->top;
  }
  // The clip and the text alignment changed below are undone together by RestoreDC.
  int saved = SaveDC(hdc);
  if (!(fmt & DT_NOCLIP)) IntersectClipRect(hdc, rc->left, rc->top, rc->right, rc->bottom);
  // The positions below are top left corners worked out here, so the caller's alignment must not
  // shift them again; this also switches TA_UPDATECP off, so each line starts at its own x and y.
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  for (auto& l : lines) {
    int w = textExtent(dc, l).cx;
    // Centring splits the free space: a width of 100 and a line of 40 start 30 from the left
    // margin.
    int x = (fmt & DT_CENTER) ? left + (width - w) / 2 : (fmt & DT_RIGHT) ? right - w : left;
    std::string u = toUtf8(l);
    ExtTextOutA(hdc, x, y, 0, nullptr, u.c_str(), (UINT)u.size(), nullptr);
    y += lineH;
  }
  RestoreDC(hdc, saved);
  if (params) params->uiLengthDrawn = (UINT)text.size();
  return result;
}

}  // namespace

int DrawTextA(HDC hdc, LPCSTR s, int count, LPRECT rc, UINT fmt) {
  DC_OR(0);
  return drawTextImpl(hdc, *dc, fromUtf8(s ? s : "", s ? count : 0), rc, fmt, nullptr, nullptr);
}

int DrawTextW(HDC hdc, LPCWSTR s, int count, LPRECT rc, UINT fmt) {
  DC_OR(0);
  return drawTextImpl(hdc, *dc, fromUtf16(s, s ? count : 0), rc, fmt, nullptr, nullptr);
}

int DrawTextExA(HDC hdc, LPSTR s, int count, LPRECT rc, UINT fmt, LPDRAWTEXTPARAMS p) {
  DC_OR(0);
  DrawTextResult res;
  int r = drawTextImpl(hdc, *dc, fromUtf8(s ? s : "", s ? count : 0), rc, fmt, p, &res);
  if ((fmt & DT_MODIFYSTRING) && s && !res.modified.empty()) {
    std::string u = toUtf8(res.modified);
    size_t cap = count < 0 ? std::strlen(s) + 4 : (size_t)count + 4;
    // With DT_MODIFYSTRING the caller's buffer must have room for four characters beyond the given
    // text. A result that would need more than that, terminator included, is not written back at
    // all.
    if (u.size() < cap) std::memcpy(s, u.c_str(), u.size() + 1);
  }
  return r;
}

int DrawTextExW(HDC hdc, LPWSTR s, int count, LPRECT rc, UINT fmt, LPDRAWTEXTPARAMS p) {
  DC_OR(0);
  // The flag is taken out and no result is passed, so the wide version never changes the caller's
  // string.
  return drawTextImpl(hdc, *dc, fromUtf16(s, s ? count : 0), rc, fmt & ~DT_MODIFYSTRING, p, nullptr);
}

BOOL GrayStringA(HDC hdc, HBRUSH, GRAYSTRINGPROC proc, LPARAM data, int count, int x, int y, int, int) {
  DC_OR(FALSE);
  // With a callback the drawing is left entirely to it, and `data` is whatever it expects. Without
  // one, `data` is taken as the address of the text itself.
  if (proc) return proc(hdc, data, count);
  const char* s = reinterpret_cast<const char*>(data);
  if (!s) return FALSE;
  COLORREF old = SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  // A count of zero or less means the text is measured, so it must then end in a terminator.
  BOOL ok = TextOutA(hdc, x, y, s, count > 0 ? count : (int)std::strlen(s));
  SetTextColor(hdc, old);
  return ok;
}
