// The single-line font of ECAD texts: glyphs of a Hershey font file read once,
// and texts laid out with them in the design tool's character box.
#include "ecad/strokefont.h"

#include <array>
#include <cmath>
#include <fstream>
#include <string_view>

namespace ctlbase::ecad {

namespace {

constexpr double kPi = 3.14159265358979323846;
// The font's units: a capital stands from -12 to 9 (its base line), 21 units.
constexpr double kUnits = 21;
constexpr int kBase = 9;
// The design tool's lines of a text stand 1.61 heights apart, its italics
// lean by an eighth, and its capitals stand a unit above the base point.
constexpr double kInterline = 1.61;
constexpr double kItalic = 0.125;
constexpr double kLift = 1.0 / kUnits;
// A line justified left or right starts (or ends) 0.65 of the stroke width
// in from its point; a centred one is centred on its glyphs' advances.
constexpr double kInset = 0.65;

struct Glyph {
  int left = 0, right = 0;
  std::vector<std::vector<std::array<int, 2>>> strokes;
};

struct Font {
  bool found = false;
  std::array<Glyph, 96> glyphs;  // ' ' to '\x7f'
};

// A glyph line: its number (5), its count of pairs (3), then pairs of
// characters offset by 'R': the left and right bounds, then points, " R"
// lifting the pen.
bool ParseGlyph(std::string_view line, Glyph& g) {
  if (line.size() < 10) return false;
  std::string_view pairs = line.substr(8);
  g.left = pairs[0] - 'R', g.right = pairs[1] - 'R';
  g.strokes.emplace_back();
  for (size_t i = 2; i + 1 < pairs.size(); i += 2) {
    if (pairs[i] == ' ' && pairs[i + 1] == 'R') {
      g.strokes.emplace_back();
      continue;
    }
    g.strokes.back().push_back({pairs[i] - 'R', pairs[i + 1] - 'R'});
  }
  std::erase_if(g.strokes, [](const auto& s) { return s.size() < 2; });
  return true;
}

const Font& TheFont() {
  static const Font font = [] {
    Font f;
    std::ifstream in("/usr/share/hershey-fonts/rowmans.jhf");
    std::string line;
    size_t n = 0;
    while (n < f.glyphs.size() && std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (ParseGlyph(line, f.glyphs[n])) ++n;
    }
    f.found = n == f.glyphs.size();
    return f;
  }();
  return font;
}

// The code points of UTF-8 text (bad bytes stand for themselves).
std::u32string Decode(const std::string& s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    size_t j = i + 1;
    for (int k = 0; k < extra && j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80; ++k, ++j)
      cp = (cp << 6) | (static_cast<unsigned char>(s[j]) & 0x3F);
    out.push_back(cp);
    i = j;
  }
  return out;
}

const Glyph& GlyphOf(const Font& f, char32_t c) {
  if (c == '\t') c = ' ';
  if (c < 32 || c > 126) c = '?';
  return f.glyphs[size_t(c - 32)];
}

std::vector<std::u32string> Lines(const std::string& text) {
  std::vector<std::u32string> lines(1);
  for (char32_t c : Decode(PlainText(text))) {
    if (c == '\n') lines.emplace_back();
    else if (c != '\r') lines.back().push_back(c);
  }
  return lines;
}

double LineWidth(const Font& f, const std::u32string& line, double sx) {
  double w = 0;
  for (char32_t c : line) {
    const Glyph& g = GlyphOf(f, c);
    w += (g.right - g.left) * sx;
  }
  return w;
}

}  // namespace

bool StrokeFontFound() { return TheFont().found; }

std::string PlainText(const std::string& text) {
  std::string out;
  int open = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if ((c == '~' || c == '_' || c == '^') && i + 1 < text.size() && text[i + 1] == '{') {
      ++open, ++i;
    } else if (c == '}' && open > 0) {
      --open;
    } else {
      out += c;
    }
  }
  return out;
}

double TextWidth(const std::string& text, const TextStyle& style) {
  const Font& f = TheFont();
  double sx = style.width / kUnits, w = 0;
  for (const auto& line : Lines(text)) w = std::max(w, LineWidth(f, line, sx));
  return w;
}

std::vector<std::vector<CPanPoint>> TextStrokes(const std::string& text, const CPanPoint& at, const TextStyle& s) {
  std::vector<std::vector<CPanPoint>> out;
  const Font& f = TheFont();
  if (!f.found || !(s.height > 0) || !(s.width > 0)) return out;
  const double sx = s.width / kUnits, sy = s.height / kUnits;
  const auto lines = Lines(text);
  const double pitch = s.height * kInterline;
  // The base line of the first line, from the point: the block of lines
  // hangs below a top point, stands on a bottom one, or is centred.
  const double block = pitch * double(lines.size() - 1);
  double base = s.vAlign == 0 ? -s.height : s.vAlign == 2 ? block : block / 2 - s.height / 2;
  base += s.height * kLift;
  const double a = s.angle * kPi / 180, c = std::cos(a), sn = std::sin(a);
  for (size_t li = 0; li < lines.size(); ++li) {
    double w = LineWidth(f, lines[li], sx);
    const double inset = kInset * s.thickness;
    double x = s.hAlign == 0 ? inset : s.hAlign == 2 ? -w - inset : -w / 2;
    double y = base - pitch * double(li);
    for (char32_t ch : lines[li]) {
      const Glyph& g = GlyphOf(f, ch);
      for (const auto& stroke : g.strokes) {
        std::vector<CPanPoint> pts;
        pts.reserve(stroke.size());
        for (const auto& [gx, gy] : stroke) {
          double px = x + (gx - g.left) * sx, py = y + (kBase - gy) * sy;
          if (s.italic) px += (py - y) * kItalic;
          if (s.mirror) px = -px;
          pts.emplace_back(at.x + px * c - py * sn, at.y + px * sn + py * c);
        }
        out.push_back(std::move(pts));
      }
      x += (g.right - g.left) * sx;
    }
  }
  return out;
}

}  // namespace ctlbase::ecad
