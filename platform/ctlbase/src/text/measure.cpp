// Measures of drawn text: advances in the painter's faces and text boxes.
#include "text/measure.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include <wingdi.h>

namespace ctlbase {

bool DrawingText(const Entity& e) {
  const EntityText& t = e.Text();
  return t.capHeight || t.rotation != 0 || t.widthFactor != 1 || t.oblique != 0 || t.hAlign || t.vAlign || !t.font.empty();
}

namespace {

// A memory device context with the fonts measured on it, one per thread.
class Meter {
 public:
  ~Meter() {
    for (auto& [key, font] : fonts_) DeleteObject(font);
    if (dc_) DeleteDC(dc_);
  }
  // The advance in ems, 0 when nothing can be measured. Advances measured
  // before are remembered (texts are measured again whenever their extents
  // are asked).
  double Advance(const Entity& face, const std::string& text) {
    constexpr int kEm = 100;
    const EntityText& t = face.Text();
    Key key{t.font, t.fontBold, t.fontItalic, t.fontCharset, t.fontPitchFamily};
    std::pair<Key, std::string> known{key, text};
    if (auto it = advances_.find(known); it != advances_.end()) return it->second;
    double em = Measure(key, face, text, kEm);
    if (advances_.size() > 100000) advances_.clear();
    advances_.emplace(std::move(known), em);
    return em;
  }

 private:
  using Key = std::tuple<std::string, bool, bool, uint8_t, uint8_t>;

  double Measure(const Key& key, const Entity& face, const std::string& text, int kEm) {
    HFONT& font = fonts_[key];
    if (!font) {
      if (fonts_.size() > 64) {
        // Many faces: start again.
        for (auto& [k, f] : fonts_)
          if (f) DeleteObject(f);
        fonts_.clear();
        return Measure(key, face, text, kEm);
      }
      const EntityText& t = face.Text();
      LOGFONTA lf{};
      size_t n = std::min(t.font.size(), sizeof lf.lfFaceName - 1);
      std::memcpy(lf.lfFaceName, t.font.data(), n);
      lf.lfHeight = -kEm;
      lf.lfWeight = t.fontBold ? FW_BOLD : FW_NORMAL;
      lf.lfItalic = t.fontItalic ? 1 : 0;
      if (t.fontPitchFamily) lf.lfCharSet = t.fontCharset, lf.lfPitchAndFamily = t.fontPitchFamily;
      font = CreateFontIndirectA(&lf);
    }
    if (!dc_) dc_ = CreateCompatibleDC(nullptr);
    SIZE size{};
    if (!dc_ || !font) return 0;
    SelectObject(dc_, font);
    if (!GetTextExtentPoint32A(dc_, text.c_str(), int(text.size()), &size) || size.cx <= 0) return 0;
    return size.cx / double(kEm);
  }

  HDC dc_ = nullptr;
  std::map<Key, HFONT> fonts_;
  std::map<std::pair<Key, std::string>, double> advances_;
};

}  // namespace

double TextAdvanceEm(const Entity& face, const std::string& line, double widthFactor) {
  if (line.empty()) return 0;
  thread_local Meter meter;
  // The painter widens glyphs by the factor exactly (through their map).
  const double wf = std::max(std::fabs(widthFactor), 0.01);
  double em = meter.Advance(face, line);
  if (em > 0) return em * wf;
  // No measure: an average character.
  size_t chars = 0;
  for (unsigned char c : line) chars += (c & 0xC0) != 0x80;
  return double(chars) * 0.6 * wf;
}

CPanRange TextExtents(const Entity& e) {
  const EntityText& t = e.Text();
  CPanRange r;
  if (e.points.empty()) return r;
  const CPanPoint& p = e.points[0];
  if (t.glyphEdges && !t.glyphEdges->empty()) {
    // Its characters are where their edges say: from the base line up by
    // its height, turned by its rotation.
    const auto [first, last] = std::minmax_element(t.glyphEdges->begin(), t.glyphEdges->end());
    const double a = t.rotation * M_PI / 180;
    const CPanPoint u{std::cos(a), std::sin(a), 0}, v{-std::sin(a), std::cos(a), 0};
    for (double x : {double(*first), double(*last)})
      for (double y : {0.0, t.height}) r.Add({p.x + u.x * x + v.x * y, p.y + u.y * x + v.y * y, p.z});
    return r;
  }
  bool askew = t.along.x != 0 || t.along.y != 0 || t.up.x != 0 || t.up.y != 0;
  bool drawing = DrawingText(e);
  double em = t.height * (drawing ? kEmPerCapHeight : 1.0);
  // Lines go down by the pitch the painter gives them; the widest counts.
  double width = 0;
  size_t lines = 0;
  for (size_t start = 0;; ++lines) {
    size_t end = t.text.find_first_of("\r\n", start);
    std::string line = t.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    double advance = TextAdvanceEm(e, line, t.widthFactor);
    width = std::max(width, advance * em);
    if (end == std::string::npos) break;
    start = end + (t.text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
  }
  double pitch = t.height * (drawing ? 5.0 / 3 : 1.6);
  // The face's ascent and descent in ems, as the painter's base face has them.
  double ascent = 0.93 * em, descent = 0.24 * em;
  double x0 = t.hAlign == 1 ? -width / 2 : t.hAlign == 2 ? -width : 0, x1 = x0 + width;
  // The base line lies below the point by half the height for the middle,
  // the whole (capital) height for the top of a drawing's text.
  const double drop = t.vAlign == 2 ? t.height / 2 : t.vAlign == 3 && t.capHeight ? t.height : 0;
  double y0 = -descent - drop, y1 = ascent - drop;
  if (t.vAlign == 1) y0 = 0, y1 = ascent + descent;
  if (t.vAlign == 3 && !t.capHeight) y0 = -(ascent + descent), y1 = 0;
  y0 -= pitch * double(lines);
  // A slant leans the glyphs' tops right (and their feet left).
  double lean = std::tan(std::clamp(t.oblique, -85.0, 85.0) * M_PI / 180);
  double xa = std::min({x0, x0 + lean * y0, x0 + lean * y1}), xb = std::max({x1, x1 + lean * y0, x1 + lean * y1});
  if (t.widthFactor < 0) std::swap(xa, xb), xa = -xa, xb = -xb;  // mirrored (drawn backwards)
  CPanPoint u, v;
  if (askew) {
    u = t.along, v = t.up;
  } else {
    double a = t.rotation * M_PI / 180;
    u = {std::cos(a), std::sin(a), 0}, v = {-std::sin(a), std::cos(a), 0};
  }
  for (double x : {xa, xb})
    for (double y : {y0, y1}) r.Add({p.x + u.x * x + v.x * y, p.y + u.y * x + v.y * y, p.z});
  return r;
}

}  // namespace ctlbase
