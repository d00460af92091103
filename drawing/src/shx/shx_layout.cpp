// Text layout with shape fonts: a pen interpreter over the shape bytes that
// follows every command and reports where the pen ends, and records the
// strokes it draws when asked to.
#include <algorithm>
#include <cmath>

#include "baseio.h"
#include "shx/shx_fonts.h"
#include "shx/shx_internal.h"

namespace dwgacc {
namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr int kStackSize = 6;
constexpr int kMaxDepth = 4;  // shapes running at once, the top one included

struct Interpreter {
  double cx = 0, cy = 0;  // current point: where the command being run starts
  double px = 0, py = 0;  // pen: where it ends
  double xscale = 1, yscale = 1;
  double xsign = 1, ysign = 1;
  bool pen_down = true;
  double stack_x[kStackSize] = {}, stack_y[kStackSize] = {};
  int stack_count = 0;
  bool skip_next = false;
  int depth = 0;
  double font_width = 1, font_height = 1;
  double rotation_cos = 1, rotation_sin = 0;
  double oblique = 0;  // radians
  ShxStrokes* strokes = nullptr;  // where drawn strokes go, null while only measuring
};

Interpreter& state() {
  static Interpreter instance;
  return instance;
}

// Direction vectors of the vector commands (direction 0 to 15).
constexpr double kVector[16][2] = {{1, 0},   {1, .5},   {1, 1},   {.5, 1},   {0, 1},  {-.5, 1},
                                   {-1, 1},  {-1, .5},  {-1, 0},  {-1, -.5}, {-1, -1}, {-.5, -1},
                                   {0, -1},  {.5, -1},  {1, -1},  {1, -.5}};

constexpr double kHalfRoot = 0.70710678118654752;
// Unit vectors of the octant starts.
constexpr double kOctant[8][2] = {{1, 0},  {kHalfRoot, kHalfRoot},   {0, 1},  {-kHalfRoot, kHalfRoot},
                                  {-1, 0}, {-kHalfRoot, -kHalfRoot}, {0, -1}, {kHalfRoot, -kHalfRoot}};

void rotate_about(double* x, double* y, double ox, double oy, double c, double s) {
  const double dx = *x - ox, dy = *y - oy;
  *x = ox + dx * c - dy * s;
  *y = oy + dx * s + dy * c;
}

// Obliques and rotates the pen about the current point.
void transform(Interpreter& st) {
  if (st.px != st.cx || st.py != st.cy) {
    if (st.oblique != 0) rotateoblique(&st.px, &st.py, st.cx, st.cy, st.oblique);
    if (st.rotation_cos != 1) rotate_about(&st.px, &st.py, st.cx, st.cy, st.rotation_cos, st.rotation_sin);
  }
}

// Records a line from the current point to (x, y) while the pen is down.
void stroke_to(Interpreter& st, double x, double y) {
  ShxStrokes* out = st.strokes;
  if (!out || !st.pen_down) return;
  if (out->points.size() + 2 > out->limit) {
    out->truncated = true;
    return;
  }
  const bool joined = !out->points.empty() && out->points.back().x == st.cx &&
                      out->points.back().y == st.cy && !out->broken;
  if (!joined) out->points.push_back({st.cx, st.cy, false});
  out->points.push_back({x, y, true});
  out->broken = false;
}

// Records the arc from the current point about the centre turning by sweep
// degrees (already signed), as short lines.
void stroke_arc(Interpreter& st, double centre_x, double centre_y, double sweep) {
  if (!st.strokes || !st.pen_down) return;
  const int steps = std::clamp(static_cast<int>(std::ceil(std::fabs(sweep) / 7.5)), 1, 48);
  const double sx = st.cx, sy = st.cy;
  double x = sx, y = sy;
  for (int i = 1; i <= steps; ++i) {
    double s = 0, c = 1;
    PAN_SinCos(sweep * i / steps * kDegree, &s, &c);
    double ex = sx, ey = sy;
    rotate_about(&ex, &ey, centre_x, centre_y, c, s);
    if (st.rotation_cos != 1) rotate_about(&ex, &ey, sx, sy, st.rotation_cos, st.rotation_sin);
    const double save_x = st.cx, save_y = st.cy;
    st.cx = x;
    st.cy = y;
    stroke_to(st, ex, ey);
    st.cx = save_x;
    st.cy = save_y;
    x = ex;
    y = ey;
  }
}

void displace(Interpreter& st, double dx, double dy) {
  st.px = st.cx + dx * st.xsign * st.xscale;
  st.py = st.cy + dy * st.ysign * st.yscale;
  transform(st);
  stroke_to(st, st.px, st.py);
}

// A displacement whose stroke bends with the bulge byte (-127 .. 127, the
// arc's height as a part of half the chord; positive turns counter-clockwise).
void bulge_displace(Interpreter& st, double dx, double dy, int bulge) {
  ShxStrokes* const out = st.strokes;
  if (bulge == 0 || !out || !st.pen_down) {
    displace(st, dx, dy);
    return;
  }
  st.strokes = nullptr;
  displace(st, dx, dy);
  st.strokes = out;
  // The centre of the arc through the current point and the pen whose
  // included angle is four times atan(bulge / 127).
  const double ex = st.px - st.cx, ey = st.py - st.cy;
  const double chord = std::hypot(ex, ey);
  if (chord == 0) return;
  const double b = bulge / 127.0 * st.xsign * st.ysign;
  const double included = 4 * std::atan(b);
  const double to_centre = (1 - b * b) / (4 * b);  // distance to the centre in chords, signed
  const double centre_x = st.cx + ex / 2 - ey * to_centre;
  const double centre_y = st.cy + ey / 2 + ex * to_centre;
  const double rotation_cos = st.rotation_cos;
  st.rotation_cos = 1;  // the points lie on the transformed chord already
  stroke_arc(st, centre_x, centre_y, included / kDegree);
  st.rotation_cos = rotation_cos;
}

// The end of an arc that starts at the current point and turns by sweep
// degrees about the centre; the pen goes there.
void arc_end(Interpreter& st, double centre_x, double centre_y, double sweep) {
  double ex = st.cx, ey = st.cy;
  double s = 0, c = 1;
  PAN_SinCos(sweep * st.xsign * st.ysign * kDegree, &s, &c);
  if (c != 1) rotate_about(&ex, &ey, centre_x, centre_y, c, s);
  stroke_arc(st, centre_x, centre_y, sweep * st.xsign * st.ysign);
  if (st.rotation_cos != 1) {
    rotate_about(&centre_x, &centre_y, st.cx, st.cy, st.rotation_cos, st.rotation_sin);
    rotate_about(&ex, &ey, st.cx, st.cy, st.rotation_cos, st.rotation_sin);
  }
  st.px = ex;
  st.py = ey;
}

// The octant byte of an arc: 0SC in hex, the start octant S and the octant
// count C, negated for a clockwise arc.
struct ArcOctants {
  explicit ArcOctants(int value)
      : clockwise(value < 0), octant(((value < 0 ? -value : value) >> 4) & 7),
        count((value < 0 ? -value : value) & 7) {}
  bool clockwise;
  int octant;
  int count;
};

class ShapeBytes {
 public:
  ShapeBytes(const uint8_t* bytes, size_t length) : bytes_(bytes), length_(length) {}
  bool more() const { return at_ < length_; }
  // Reads past the end give 0, the end-of-shape command.
  int next() { return at_ < length_ ? bytes_[at_++] : 0; }
  int next_signed() { return static_cast<int8_t>(static_cast<uint8_t>(next())); }

 private:
  const uint8_t* bytes_;
  size_t length_;
  size_t at_ = 0;
};

void interpret(const ShxDefinition& definition, int kind, bool vertical) {
  Interpreter& st = state();
  ShapeBytes in(definition.bytes, definition.length);
  while (in.more()) {
    const int code = in.next();
    if (code == 0) break;
    const bool skip = st.skip_next;
    st.skip_next = false;
    switch (code) {
      case 1:
      case 15:
        if (!skip) st.pen_down = true;
        break;
      case 2:
        if (!skip) st.pen_down = false;
        break;
      case 3:
      case 4: {
        const int n = in.next();
        if (skip || n == 0) break;
        const double factor = code == 3 ? 1.0 / n : n;
        st.xscale *= factor;
        st.yscale *= factor;
        break;
      }
      case 5:
        if (!skip && st.stack_count < kStackSize) {
          st.stack_x[st.stack_count] = st.cx;
          st.stack_y[st.stack_count] = st.cy;
          ++st.stack_count;
        }
        break;
      case 6:
        if (!skip && st.stack_count > 0) {
          --st.stack_count;
          st.cx = st.px = st.stack_x[st.stack_count];
          st.cy = st.py = st.stack_y[st.stack_count];
        }
        break;
      case 7: {
        int number = in.next();
        if (kind == SHX_BIGFONT && shx_is_bigfont_escape(number)) number = number * 256 + in.next();
        if (skip) break;
        const double xscale = st.xscale, yscale = st.yscale;
        shx_draw_shape(number, kind, yscale * st.font_height, xscale * st.font_width,
                       st.rotation_cos, st.rotation_sin, std::cos(st.oblique),
                       std::sin(st.oblique), vertical, st.xsign < 0, st.ysign < 0, true);
        st.xscale = xscale;
        st.yscale = yscale;
        break;
      }
      case 8:
      case 12: {
        // A displacement; 12 adds a bulge byte, which only bends the stroke
        // (the pen ends at the chord's end), except after (0, 0).
        const int dx = in.next_signed(), dy = in.next_signed();
        if (code == 12 && dx == 0 && dy == 0) break;
        const int bulge = code == 12 ? in.next_signed() : 0;
        if (!skip) bulge_displace(st, dx, dy, bulge);
        break;
      }
      case 9:
      case 13:
        // Displacements up to (0, 0), each from the end of the one before;
        // 13 gives each a bulge byte.
        for (;;) {
          const int dx = in.next_signed(), dy = in.next_signed();
          if (dx == 0 && dy == 0) break;
          const int bulge = code == 13 ? in.next_signed() : 0;
          if (skip) continue;
          bulge_displace(st, dx, dy, bulge);
          st.cx = st.px;
          st.cy = st.py;
        }
        break;
      case 10: {
        const int radius = in.next();
        const ArcOctants octants(in.next_signed());
        if (skip) break;
        const int count = octants.count == 0 ? 8 : octants.count;
        const double sweep = octants.clockwise ? -45.0 * count : 45.0 * count;
        const double* start = kOctant[octants.octant];
        const double centre_x = st.cx - radius * st.xsign * st.xscale * start[0];
        const double centre_y = st.cy - radius * st.ysign * st.yscale * start[1];
        arc_end(st, centre_x, centre_y, sweep);
        break;
      }
      case 11: {
        const int start_offset = in.next(), end_offset = in.next();
        const int radius = in.next() * 256 + in.next();
        const ArcOctants octants(in.next_signed());
        if (skip) break;
        const int count = octants.count, octant = octants.octant;
        const bool clockwise = octants.clockwise;
        const int m = clockwise ? (end_offset == 0 ? 1 : 2) : (end_offset != 0 ? 1 : 0);
        double octant_sweep = count != 0 ? (count - m) * 45.0 : 360.0 - m * 45.0;
        if (clockwise) octant_sweep = -octant_sweep;
        const double unit = 45.0 / 256.0;
        const double start_angle =
            octant * 45.0 + (clockwise ? -start_offset * unit : start_offset * unit);
        const double end_angle = octant * 45.0 + octant_sweep +
                                 (clockwise ? -end_offset * unit - 45.0 : end_offset * unit);
        double s = 0, c = 1;
        PAN_SinCos(start_angle * kDegree, &s, &c);
        const double centre_x = st.cx - radius * st.xsign * st.xscale * c;
        const double centre_y = st.cy - radius * st.ysign * st.yscale * s;
        arc_end(st, centre_x, centre_y, end_angle - start_angle);
        break;
      }
      case 14:
        if (!skip && !vertical) st.skip_next = true;
        break;
      default:
        if (code > 15 && !skip) {
          const int length = code >> 4;
          const double* v = kVector[code & 15];
          displace(st, length * v[0], length * v[1]);
        }
        break;
    }
    st.cx = st.px;
    st.cy = st.py;
  }
}

struct Layout {
  double height, width;
  double rotation_cos, rotation_sin, oblique_cos, oblique_sin;
  bool vertical, backward, upside_down;

  bool draw(int code, int kind) const {
    return shx_draw_shape(code, kind, height, width, rotation_cos, rotation_sin, oblique_cos,
                          oblique_sin, vertical, backward, upside_down, false) != 0;
  }
  // The unifont when one is selected, else the shapes font.
  bool draw_single(int code) const {
    return draw(code, shx_font_selected(SHX_UNIFONT) ? SHX_UNIFONT : SHX_SHAPES);
  }
  bool draw_any(int code) const {
    if (shx_font_selected(SHX_BIGFONT) && draw(code, SHX_BIGFONT)) return true;
    return draw_single(code);
  }
};

// The value of a digit of a \U+XXXX sequence, or -1.
int unicode_digit(uint8_t byte) {
  if (byte >= 0x30 && byte <= 0x3F) return byte & 15;
  if (byte >= 0x40 && byte <= 0x4F) return (byte & 15) + 9;
  return -1;
}

}  // namespace

int shx_draw_shape(int number, int kind, double height, double width, double rotation_cos,
                   double rotation_sin, double oblique_cos, double oblique_sin, bool vertical,
                   bool backward, bool upside_down, bool nested) {
  Interpreter& st = state();
  if (kind < SHX_SHAPES || kind > SHX_UNIFONT || !shx_font_selected(static_cast<ShxFontKind>(kind)))
    return 0;
  if (kind == SHX_UNIFONT && number == 138) number = 352;
  if (kind == SHX_UNIFONT && number == 154) number = 353;
  if (nested && st.depth >= kMaxDepth) return 0;
  ShxDefinition definition;
  if (!shx_shape_definition(kind, number, &definition)) return 0;

  shx_font_size(kind, &st.font_width, &st.font_height);
  if (st.font_height != 0) st.yscale = height / st.font_height;
  if (st.font_width != 0) st.xscale = width / st.font_width;
  st.xsign = backward ? -1 : 1;
  st.ysign = upside_down ? -1 : 1;
  st.pen_down = true;
  st.rotation_cos = rotation_cos;
  st.rotation_sin = rotation_sin;
  st.oblique = std::atan2(oblique_sin, oblique_cos);
  if (!nested) {
    st.stack_count = 0;
    st.skip_next = false;
    st.depth = 0;
  }
  st.px = st.cx;
  st.py = st.cy;
  ++st.depth;
  interpret(definition, kind, vertical);
  --st.depth;
  return 1;
}

namespace {

// The code point of the UTF-8 sequence at s (lead byte 0xC2 .. 0xF4) and its
// length, or 0 when the bytes are no valid sequence.
int utf8_sequence(const uint8_t* s, int* code) {
  const uint8_t lead = s[0];
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || lead < 0xC2 || lead > 0xF4) return 0;
  int value = lead & (0x3F >> (length - 1));
  for (int k = 1; k < length; ++k) {
    if ((s[k] & 0xC0) != 0x80) return 0;
    value = value << 6 | (s[k] & 0x3F);
  }
  *code = value;
  return length;
}

}  // namespace

void shx_text_geometry(const char* text, double height, double width, double rotation,
                       double oblique, int flags, int, int, double* end, int vertical) {
  shx_layout_text(text, height, width, rotation, oblique, flags, vertical != 0, false, nullptr,
                  end);
}

void shx_layout_text(const char* text, double height, double width, double rotation,
                     double oblique, int flags, bool vertical, bool utf8, ShxStrokes* strokes,
                     double* end) {
  if (!end) return;
  if (!shx_font_selected(SHX_SHAPES) && !shx_font_selected(SHX_BIGFONT) &&
      !shx_font_selected(SHX_UNIFONT))
    return;
  Interpreter& st = state();
  st.cx = st.cy = st.px = st.py = 0;
  st.strokes = strokes;
  Layout layout{height, width, 1, 0, 1, 0, vertical, (flags & kShxBackward) != 0,
                (flags & kShxUpsideDown) != 0};
  if (rotation != 0) PAN_SinCos(rotation, &layout.rotation_sin, &layout.rotation_cos);
  if (oblique != 0) PAN_SinCos(oblique, &layout.oblique_sin, &layout.oblique_cos);
  const bool unifont = shx_font_selected(SHX_UNIFONT);
  const bool bigfont = shx_font_selected(SHX_BIGFONT);

  const auto* s = reinterpret_cast<const uint8_t*>(text ? text : "");
  size_t i = 0;
  while (s[i]) {
    const uint8_t byte = s[i];
    if (utf8 && byte >= 0x80) {
      int code = 0;
      const int length = utf8_sequence(s + i, &code);
      if (length > 0) {
        i += static_cast<size_t>(length);
        // A code point: the Unicode font's shape, else the shapes font's
        // below 256.
        if (unifont)
          layout.draw(code, SHX_UNIFONT);
        else if (code < 256)
          layout.draw(code, SHX_SHAPES);
        continue;
      }
    }
    if (bigfont && shx_is_bigfont_escape(byte)) {
      const uint8_t second = s[i + 1];
      i += second ? 2 : 1;
      if (!layout.draw(byte * 256 + second, SHX_BIGFONT) &&
          (unifont || shx_font_selected(SHX_SHAPES))) {
        layout.draw_single(byte);
        if (second) layout.draw_single(second);
      }
      continue;
    }
    if (unifont && byte == '\\' && s[i + 1] == 'U' && s[i + 2] == '+') {
      int code = 0;
      bool digits = true;
      for (int k = 0; k < 4 && digits; ++k) {
        const int digit = unicode_digit(s[i + 3 + k]);
        digits = digit >= 0;
        code = code * 16 + digit;
      }
      if (digits && layout.draw(code, SHX_UNIFONT)) {
        i += 7;
        continue;
      }
    }
    if (byte == '%' && s[i + 1] == '%' && s[i + 2]) {
      const uint8_t what = s[i + 2];
      const bool wide = unifont || bigfont;
      int code = 0;
      i += 3;
      switch (what) {
        case '%': code = 37; break;
        case 'c':
        case 'C': code = wide ? 8709 : 258; break;
        case 'd':
        case 'D': code = wide ? 176 : 256; break;
        case 'p':
        case 'P': code = wide ? 177 : 257; break;
        case 'o':
        case 'O':
        case 'u':
        case 'U': continue;  // overline and underline switches draw nothing
        default:
          if (what >= '0' && what <= '9') {
            code = what - '0';
            for (int k = 0; k < 2 && s[i] >= '0' && s[i] <= '9'; ++k) code = code * 10 + (s[i++] - '0');
          }
          break;
      }
      layout.draw_any(code);
      continue;
    }
    layout.draw_any(byte);
    ++i;
  }
  end[0] = st.cx;
  end[1] = st.cy;
  st.strokes = nullptr;
}

int shx_shape_strokes(int number, int kind, double height, double width, int flags,
                      bool vertical, ShxStrokes* strokes, double* end) {
  Interpreter& st = state();
  st.cx = st.cy = st.px = st.py = 0;
  st.strokes = strokes;
  const int drawn = shx_draw_shape(number, kind, height, width, 1, 0, 1, 0, vertical,
                                   (flags & kShxBackward) != 0, (flags & kShxUpsideDown) != 0,
                                   false);
  st.strokes = nullptr;
  if (end) {
    end[0] = drawn ? st.cx : 0;
    end[1] = drawn ? st.cy : 0;
  }
  return drawn;
}

}  // namespace dwgacc
