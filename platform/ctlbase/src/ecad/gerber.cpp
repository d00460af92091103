// The RS-274X reader: apertures (standard and macros), flashes, linear and
// circular draws, regions, polarity, step and repeat, units and the
// coordinate format; X2 file attributes name the layer.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

#include "ctlbase/panmsgs.h"
#include "ecad/artwork.h"
#include "ecad/artworkink.h"

namespace ctlbase::ecad {

namespace {

// Carries the reason a Gerber file is refused, from any depth of the parsing up to LoadGerberText.
// The text "\x01" is no message but the sign that the user interrupted the reading, and is tested
// for there.
struct Fault {
  std::string what;
};

// A step and repeat makes no more shapes than this.
constexpr size_t kMostShapes = 4000000;

// Turns counterclockwise about (0, 0), so 90 degrees takes (1, 0) to (0, 1). An angle of 0 gives
// the point back unchanged, without rounding.
CPanPoint Turned(CPanPoint p, double degrees) {
  if (degrees == 0) return p;
  double a = degrees * M_PI / 180, c = std::cos(a), s = std::sin(a);
  return {p.x * c - p.y * s, p.x * s + p.y * c};
}

Ring Turned(Ring r, double degrees) {
  for (CPanPoint& p : r) p = Turned(p, degrees);
  return r;
}

// The corners run counterclockwise from the lower left one; cx and cy are the centre, not a
// corner.
Ring Box(double cx, double cy, double w, double h) {
  return {{cx - w / 2, cy - h / 2}, {cx + w / 2, cy - h / 2}, {cx + w / 2, cy + h / 2}, {cx - w / 2, cy + h / 2}};
}

// The hull of two circles of the smaller size, set apart along the longer side: 3 by 1 gives
// circles of diameter 1 at x = 1 and x = -1. Equal sides would put both circles in one place, so a
// single circle is returned.
Ring Obround(double w, double h) {
  if (std::fabs(w - h) < 1e-12) return ArtworkInk::Circle({0, 0}, w);
  double d = std::min(w, h);
  CPanPoint off = w > h ? CPanPoint{(w - h) / 2, 0} : CPanPoint{0, (h - w) / 2};
  Ring c = ArtworkInk::Circle({0, 0}, d);
  Ring both = ArtworkInk::Moved(c, off);
  Ring other = ArtworkInk::Moved(c, {-off.x, -off.y});
  both.insert(both.end(), other.begin(), other.end());
  return ArtworkInk::Hull(both);
}

// The diameter is that of the circle through the vertices, and the first vertex lies at the angle
// `rotation`. With n = 4, d = 2 and no rotation about (0, 0), the vertices are (1, 0), (0, 1),
// (-1, 0) and (0, -1).
Ring RegularPolygon(CPanPoint c, double d, int n, double rotation) {
  Ring r;
  for (int i = 0; i < n; ++i) {
    double a = (rotation + 360.0 * i / n) * M_PI / 180;
    r.push_back({c.x + d / 2 * std::cos(a), c.y + d / 2 * std::sin(a)});
  }
  return r;
}

// One piece of an aperture, about the aperture's origin.
struct Piece {
  std::vector<Ring> rings;
  bool clear = false;  // erases within the aperture
};

// The four parts of a thermal: the ring of diameters `outer` and `inner`
// less a cross of width `gap`.
std::vector<Ring> Thermal(double outer, double inner, double gap) {
  std::vector<Ring> out;
  double R = outer / 2, r = inner / 2, g = gap / 2;
  // A gap at least as wide as the ring leaves nothing of it. The test also keeps the square root
  // below from a negative argument.
  if (R <= g) return out;
  // The angle at which the outer circle meets the edge of the gap. With R = 5 and g = 3 the root
  // is 4 and the angle about 36.9 degrees, so the part runs from there to about 53.1.
  double oa0 = std::atan2(g, std::sqrt(R * R - g * g)), oa1 = M_PI / 2 - oa0;
  // One part is built in the first quadrant and turned by 0, 90, 180 and 270 degrees.
  for (int q = 0; q < 4; ++q) {
    Ring ring;
    const int steps = 16;
    for (int i = 0; i <= steps; ++i) {
      double a = oa0 + (oa1 - oa0) * i / steps;
      ring.push_back({R * std::cos(a), R * std::sin(a)});
    }
    // The inner arc bounds the part when the cross's corner (g, g) lies inside the inner circle;
    // otherwise that corner itself closes the outline.
    if (r > g * std::sqrt(2.0)) {
      double ia0 = std::atan2(g, std::sqrt(r * r - g * g)), ia1 = M_PI / 2 - ia0;
      // The inner arc is walked backwards, so that the outline goes out along one arc and returns
      // along the other without crossing itself.
      for (int i = steps; i >= 0; --i) {
        double a = ia0 + (ia1 - ia0) * i / steps;
        ring.push_back({r * std::cos(a), r * std::sin(a)});
      }
    } else {
      ring.push_back({g, g});
    }
    out.push_back(Turned(ring, 90.0 * q));
  }
  return out;
}

// An aperture macro: its primitives and variable assignments as text.
struct Macro {
  // Kept as text because the values depend on the parameters of the aperture that uses the macro;
  // MacroPieces works them out for each definition.
  std::vector<std::string> blocks;
};

// Arithmetic of macro bodies: numbers, $n, + - x / and parentheses.
class Expr {
 public:
  // Both arguments are kept as references, so the object may not outlive the text or the variables
  // it is given.
  Expr(const std::string& s, const std::map<int, double>& vars) : s_(s), vars_(vars) {}
  // The whole text has to be used up: something left over after a complete sum, as in "1)", is a
  // fault.
  double Value() {
    double v = Sum();
    Blank();
    if (i_ != s_.size()) throw Fault{"bad expression '" + s_ + "'"};
    return v;
  }

 private:
  void Blank() {
    while (i_ < s_.size() && std::isspace(static_cast<unsigned char>(s_[i_]))) ++i_;
  }
  // Each further term is applied to the value so far, so operators of one rank group from the
  // left: 5-2-1 is 2. Products are read in Product and so bind tighter.
  double Sum() {
    double v = Product();
    for (;;) {
      Blank();
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) {
        char op = s_[i_++];
        double w = Product();
        v = op == '+' ? v + w : v - w;
      } else {
        return v;
      }
    }
  }
  double Product() {
    double v = Unary();
    for (;;) {
      Blank();
      if (i_ < s_.size() && (s_[i_] == 'x' || s_[i_] == 'X' || s_[i_] == '/')) {
        char op = s_[i_++];
        double w = Unary();
        // A division by zero gives 0 instead of an infinity that would spread into the
        // coordinates.
        v = op == '/' ? (w == 0 ? 0 : v / w) : v * w;
      } else {
        return v;
      }
    }
  }
  double Unary() {
    Blank();
    if (i_ < s_.size() && s_[i_] == '-') return ++i_, -Unary();
    if (i_ < s_.size() && s_[i_] == '+') return ++i_, Unary();
    if (i_ < s_.size() && s_[i_] == '(') {
      ++i_;
      // Counts the parentheses open at the same time. The count drops again after each closing
      // one, so a long expression with many shallow pairs is accepted.
      if (++depth_ > 64) throw Fault{"parentheses nested too deep in '" + s_ + "'"};
      double v = Sum();
      --depth_;
      Blank();
      if (i_ >= s_.size() || s_[i_] != ')') throw Fault{"unbalanced parentheses in '" + s_ + "'"};
      ++i_;
      return v;
    }
    if (i_ < s_.size() && s_[i_] == '$') {
      ++i_;
      size_t start = i_;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
      if (start == i_) throw Fault{"bad variable in '" + s_ + "'"};
      auto it = vars_.find(std::atoi(s_.substr(start, i_ - start).c_str()));
      // A variable that was not set counts as 0, so a macro can be used with fewer parameters than
      // it names.
      return it == vars_.end() ? 0 : it->second;
    }
    size_t start = i_;
    while (i_ < s_.size() && (std::isdigit(static_cast<unsigned char>(s_[i_])) || s_[i_] == '.')) ++i_;
    if (start == i_) throw Fault{"bad expression '" + s_ + "'"};
    return std::atof(s_.substr(start, i_ - start).c_str());
  }
  const std::string& s_;
  const std::map<int, double>& vars_;
  size_t i_ = 0;
  int depth_ = 0;
};

// Empty fields are kept, and an empty text gives one empty field, so callers may use element 0
// without a test.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

double Number(const std::string& s) {
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // The test for an empty text is needed because strtod then stops at the start, which is also the
  // end, and would pass as fully read. Infinities and NaN are refused too.
  if (s.empty() || end != s.c_str() + s.size() || !std::isfinite(v)) throw Fault{"bad number '" + s + "'"};
  return v;
}

// The pieces of a macro aperture with the given parameters, in millimetres
// (`unit` millimetres a file unit).
std::vector<Piece> MacroPieces(const Macro& m, const std::vector<double>& params, double unit) {
  std::map<int, double> vars;
  // Parameters are numbered from 1: the first one is $1.
  for (size_t i = 0; i < params.size(); ++i) vars[int(i + 1)] = params[i];
  std::vector<Piece> out;
  // Blocks are worked through in order, so an assignment counts for the blocks after it.
  for (const std::string& raw : m.blocks) {
    std::string b;
    for (char c : raw)
      if (!std::isspace(static_cast<unsigned char>(c))) b += c;
    if (b.empty() || b[0] == '0') continue;  // comment
    if (b[0] == '$') {
      size_t eq = b.find('=');
      if (eq == std::string::npos) throw Fault{"bad macro assignment '" + b + "'"};
      // Expr refers to the temporary text, which lives until the end of this statement; the object
      // must not be stored for later use. The right side may read the variable it assigns.
      vars[std::atoi(b.substr(1, eq - 1).c_str())] = Expr(b.substr(eq + 1), vars).Value();
      continue;
    }
    std::vector<std::string> f = Split(b, ',');
    int code = std::atoi(f[0].c_str());
    std::vector<double> v;
    for (size_t i = 1; i < f.size(); ++i) v.push_back(Expr(f[i], vars).Value());
    // Each primitive calls this before it reads v by index, since v holds no more values than the
    // file gave.
    auto need = [&](size_t n) {
      if (v.size() < n) throw Fault{"macro primitive " + std::to_string(code) + " lacks parameters"};
    };
    // Used for a trailing rotation that may be left out and then counts as 0.
    auto at = [&](size_t i) { return i < v.size() ? v[i] : 0.0; };
    Piece p;
    switch (code) {
      case 1:  // circle: exposure, diameter, centre, rotation
        need(4);
        p.clear = v[0] == 0;
        // The shape is placed first and turned afterwards, so a rotation carries its centre around
        // the aperture's origin. The other primitives follow the same order.
        p.rings.push_back(Turned(ArtworkInk::Circle({v[2] * unit, v[3] * unit}, v[1] * unit), at(4)));
        break;
      case 4: {  // outline: exposure, vertices, points, rotation
        need(2);
        size_t n = size_t(std::max(0.0, v[1]));
        // The outline lists its first point again at the end, hence n + 1 points. For 4 vertices
        // that makes 2 + 10 + 1 = 13 values, with the rotation in v[12].
        need(2 + 2 * (n + 1) + 1);
        p.clear = v[0] == 0;
        Ring r;
        for (size_t i = 0; i < n + 1; ++i) r.push_back({v[2 + 2 * i] * unit, v[3 + 2 * i] * unit});
        // The repeated closing point is dropped, since a Ring is closed without it.
        if (r.size() > 1 && r.front() == r.back()) r.pop_back();
        p.rings.push_back(Turned(r, v[2 + 2 * (n + 1)]));
        break;
      }
      case 5:  // polygon: exposure, vertices, centre, diameter, rotation
        need(5);
        p.clear = v[0] == 0;
        p.rings.push_back(
            Turned(RegularPolygon({v[2] * unit, v[3] * unit}, v[4] * unit, std::clamp(int(v[1]), 3, 12), 0), at(5)));
        break;
      case 7: {  // thermal: centre, outer, inner, gap, rotation
        need(5);
        // A thermal has no exposure value, so its first two values are the centre. Its parts are
        // made around the origin, moved there and then turned.
        for (Ring& r : Thermal(v[2] * unit, v[3] * unit, v[4] * unit))
          p.rings.push_back(Turned(ArtworkInk::Moved(r, {v[0] * unit, v[1] * unit}), at(5)));
        // Each part filled on its own (the parts do not overlap).
        for (Ring& r : p.rings) out.push_back({{r}, false});
        continue;
      }
      case 2:
      case 20: {  // vector line: exposure, width, start, end, rotation
        need(6);
        p.clear = v[0] == 0;
        double w = v[1] * unit;
        CPanPoint a{v[2] * unit, v[3] * unit}, e{v[4] * unit, v[5] * unit};
        double len = std::hypot(e.x - a.x, e.y - a.y);
        if (len == 0) continue;
        // The normal of the line, half the width long. A line from (0, 0) to (10, 0) of width 2
        // gives (0, 1) and the corners (0, 1), (10, 1), (10, -1) and (0, -1). The test for length
        // 0 above keeps the division valid.
        CPanPoint n{-(e.y - a.y) / len * w / 2, (e.x - a.x) / len * w / 2};
        Ring r{{a.x + n.x, a.y + n.y}, {e.x + n.x, e.y + n.y}, {e.x - n.x, e.y - n.y}, {a.x - n.x, a.y - n.y}};
        p.rings.push_back(Turned(r, at(6)));
        break;
      }
      case 21:  // centre line: exposure, width, height, centre, rotation
        need(5);
        p.clear = v[0] == 0;
        p.rings.push_back(Turned(Box(v[3] * unit, v[4] * unit, v[1] * unit, v[2] * unit), at(5)));
        break;
      default:
        continue;  // a primitive this reader does not know (or an old one) draws nothing
    }
    out.push_back(std::move(p));
  }
  return out;
}

// Two views of one shape, in millimetres about its origin: a flash prints the pieces with their
// holes, while a draw sweeps the outline.
struct Aperture {
  std::vector<Piece> pieces;
  Ring outline;      // convex outline for draws (empty: a macro, not drawn with)
  double size = 0;   // circle diameter (for arcs of circular apertures)
};

// Read cuts the text into extended commands, handled by Extended, and words, handled by Word. Both
// change the modal state held in the fields, and the operations Draw, Move and Flash turn that
// state into ink. Parsing stops at the first Fault, with line_ at the command that caused it.
class GerberReader {
 public:
  GerberReader(const std::string& text, LoadContext& ctx) : text_(text), ctx_(ctx) {}

  // Between commands white space is passed over. A '%' opens an extended command that runs to the
  // next '%', and other text is a word that runs to '*'.
  void Read() {
    size_t i = 0;
    while (i < text_.size()) {
      char c = text_[i];
      if (std::isspace(static_cast<unsigned char>(c))) {
        if (c == '\n') ++line_;
        ++i;
        continue;
      }
      if (c == '%') {
        size_t end = text_.find('%', i + 1);
        if (end == std::string::npos) throw Fault{"an extended command is not closed by '%'"};
        std::string body = text_.substr(i + 1, end - i - 1);
        int startLine = line_;
        Extended(body);
        // The lines inside the command are added after it has been handled, so a fault names the
        // line on which the command starts.
        line_ = startLine + int(std::count(body.begin(), body.end(), '\n'));
        i = end + 1;
        continue;
      }
      size_t end = text_.find('*', i);
      if (end == std::string::npos) {
        std::string rest = text_.substr(i);
        // White space or a Ctrl-Z byte may follow the last command; other text without its '*' is
        // taken as a cut-off file.
        if (rest.find_first_not_of(" \t\r\n\x1a") == std::string::npos) break;
        throw Fault{"a command is not ended by '*'"};
      }
      std::string word = text_.substr(i, end - i);
      int startLine = line_;
      if (!Word(word)) return;
      line_ = startLine + int(std::count(word.begin(), word.end(), '\n'));
      i = end + 1;
      // The context is asked once in 4096 words whether to go on, which keeps the cost of asking
      // low.
      if (++commands_ % 4096 == 0 && !ctx_.Progress("Reading artwork")) throw Fault{"\x01"};
    }
    CloseRepeat();  // a file that ends without M02
  }

  int line_ = 1;
  ArtworkInk ink;
  std::string function;  // the X2 file function

 private:
  // Extended commands: the blocks between two '%'.
  void Extended(const std::string& body) {
    // Line breaks inside a block are taken out and empty blocks dropped, so the text after the
    // last '*' makes no block of its own.
    std::vector<std::string> blocks;
    for (std::string& b : Split(body, '*')) {
      std::string t;
      for (char c : b)
        if (c != '\r' && c != '\n') t += c;
      if (!t.empty()) blocks.push_back(t);
    }
    if (blocks.empty()) return;
    const std::string& b = blocks[0];
    std::string code = b.substr(0, 2);
    if (code == "FS") return Format(b);
    if (code == "MO") {
      if (b.compare(2, 2, "IN") == 0) unit_ = 25.4;
      else if (b.compare(2, 2, "MM") == 0) unit_ = 1;
      else throw Fault{"unknown unit '" + b.substr(2) + "'"};
      return;
    }
    if (code == "AD") return Define(b);
    if (code == "AM") {
      std::string name = b.substr(2);
      // The first block is the name and the rest the body. Naming a macro again replaces it, but
      // apertures defined before keep their shape, because Define has already worked out their
      // pieces.
      macros_[name].blocks.assign(blocks.begin() + 1, blocks.end());
      return;
    }
    if (code == "LP") {
      if (b.size() < 3 || (b[2] != 'D' && b[2] != 'C')) throw Fault{"bad polarity '" + b + "'"};
      // Applies to the ink that follows; what is already there keeps its polarity.
      clear_ = b[2] == 'C';
      return;
    }
    if (code == "SR") return StepRepeat(b);
    if (code == "TF") {
      std::vector<std::string> f = Split(b.substr(2), ',');
      if (f[0] == ".FileFunction" && f.size() > 1) {
        function.clear();
        // Joins the fields after the name again: ".FileFunction,Copper,L1,Top" gives
        // "Copper,L1,Top".
        for (size_t k = 1; k < f.size(); ++k) function += (k > 1 ? "," : "") + f[k];
      }
      return;
    }
    // Image and layer settings of old files, attributes of apertures and
    // objects, and commands of newer versions: nothing to draw.
  }

  void Format(const std::string& b) {
    size_t x = b.find('X'), y = b.find('Y');
    if (x == std::string::npos || y == std::string::npos || x + 2 >= b.size() || y + 2 >= b.size())
      throw Fault{"bad coordinate format '" + b + "'"};
    trailing_ = b.find('T') != std::string::npos && b.find('T') < x;
    incremental_ = b.find('I') != std::string::npos && b.find('I') < x;
    // The two digits after X serve both axes: X24 means 2 integer and 4 decimal places. A
    // character that is no digit falls outside 0 to 9 and is refused below.
    intDigits_ = b[x + 1] - '0';
    decDigits_ = b[x + 2] - '0';
    if (intDigits_ < 0 || intDigits_ > 9 || decDigits_ < 0 || decDigits_ > 9)
      throw Fault{"bad coordinate format '" + b + "'"};
  }

  void Define(const std::string& b) {
    // ADD<n><template>[,<p>X<p>...]
    size_t k = 3;
    if (b.size() < 4 || b[2] != 'D') throw Fault{"bad aperture definition '" + b + "'"};
    while (k < b.size() && std::isdigit(static_cast<unsigned char>(b[k]))) ++k;
    if (k == 3) throw Fault{"bad aperture definition '" + b + "'"};
    int number = std::atoi(b.substr(3, k - 3).c_str());
    size_t comma = b.find(',', k);
    // "ADD10C,0.01" gives number 10, name "C" and one parameter.
    std::string name = b.substr(k, comma == std::string::npos ? std::string::npos : comma - k);
    std::vector<double> p;
    if (comma != std::string::npos)
      for (const std::string& s : Split(b.substr(comma + 1), 'X')) p.push_back(Number(s));
    // Scales a length to millimetres and gives 0 for a missing one. Vertex counts and angles are
    // read from `p` directly because they must not be scaled.
    auto param = [&](size_t i) { return i < p.size() ? p[i] * unit_ : 0.0; };
    Aperture a;
    // Called after the solid piece is stored, since pieces are inked in order and the hole has to
    // come after what it cuts.
    auto hole = [&](size_t i) {
      if (p.size() > i && p[i] > 0) a.pieces.push_back({{ArtworkInk::Circle({0, 0}, param(i))}, true});
    };
    if (name == "C") {
      if (p.empty()) throw Fault{"circle aperture without a diameter"};
      a.size = param(0);
      // A diameter of 0 still gets a tiny outline, so that draws with the aperture have a shape to
      // sweep, while a flash of it prints nothing.
      a.outline = ArtworkInk::Circle({0, 0}, std::max(a.size, 1e-6));
      if (a.size > 0) a.pieces.push_back({{a.outline}, false});
      hole(1);
    } else if (name == "R" || name == "O") {
      if (p.size() < 2) throw Fault{"aperture " + name + " needs a width and a height"};
      a.outline = name == "R" ? Box(0, 0, param(0), param(1)) : Obround(param(0), param(1));
      a.pieces.push_back({{a.outline}, false});
      hole(2);
    } else if (name == "P") {
      if (p.size() < 2) throw Fault{"polygon aperture needs a diameter and vertices"};
      a.outline = RegularPolygon({0, 0}, param(0), std::clamp(int(p[1]), 3, 12), p.size() > 2 ? p[2] : 0);
      a.pieces.push_back({{a.outline}, false});
      hole(3);
    } else {
      auto it = macros_.find(name);
      if (it == macros_.end()) throw Fault{"aperture macro '" + name + "' is not defined"};
      // The parameters go in as the file has them; MacroPieces scales the lengths itself, because
      // a parameter may as well be an angle or a count.
      a.pieces = MacroPieces(it->second, p, unit_);
      std::vector<CPanPoint> all;
      for (const Piece& q : a.pieces)
        if (!q.clear)
          for (const Ring& r : q.rings) all.insert(all.end(), r.begin(), r.end());
      // A draw with a macro sweeps the convex hull of its solid pieces; holes and dents do not
      // show in the stroke.
      a.outline = ArtworkInk::Hull(all);
    }
    apertures_[number] = std::move(a);
  }

  void StepRepeat(const std::string& b) {
    // A new step and repeat ends the one before it. A bare "SR" therefore closes the open block
    // and starts one of 1 by 1, which adds no copies.
    CloseRepeat();
    int nx = 1, ny = 1;
    double dx = 0, dy = 0;
    size_t k = 2;
    while (k < b.size()) {
      char key = b[k++];
      size_t e = k;
      while (e < b.size() && !std::isalpha(static_cast<unsigned char>(b[e]))) ++e;
      double v = e > k ? Number(b.substr(k, e - k)) : 0;
      if (key == 'X') nx = int(v);
      else if (key == 'Y') ny = int(v);
      else if (key == 'I') dx = v * unit_;
      else if (key == 'J') dy = v * unit_;
      k = e;
    }
    // The product is formed in long, so two large counts do not overflow an int before the limit
    // is tested.
    if (nx < 1 || ny < 1 || long(nx) * ny > 10000) throw Fault{"bad step and repeat '" + b + "'"};
    // Remembers where in the ink the block starts; the copies are made when it ends.
    repeat_ = {nx, ny, dx, dy, ink.shapes.size()};
  }

  void CloseRepeat() {
    if (!repeat_) return;
    auto r = *repeat_;
    repeat_.reset();
    // The end is fixed before copying, because the list grows in the loop and the copies must not
    // be copied again.
    size_t end = ink.shapes.size();
    // Tested before anything is copied, with the originals counted: 10 shapes repeated 2 by 3
    // count as 60, of which 50 are new.
    if ((end - r.first) * size_t(r.nx) * size_t(r.ny) > kMostShapes) throw Fault{"the step and repeat makes too much ink"};
    for (int j = 0; j < r.ny; ++j)
      for (int i = 0; i < r.nx; ++i) {
        if (i == 0 && j == 0) continue;
        for (size_t s = r.first; s < end; ++s) {
          // The shape is copied out first, since push_back may move the list's storage and leave a
          // reference into it invalid.
          Ink copy = ink.shapes[s];
          for (Ring& ring : copy.rings) ring = ArtworkInk::Moved(ring, {i * r.dx, j * r.dy});
          ink.shapes.push_back(std::move(copy));
        }
      }
  }

  // A coordinate's digits in the file's format, in millimetres.
  double Coordinate(const std::string& s) const {
    if (s.empty()) throw Fault{"a coordinate without digits"};
    if (s.find('.') != std::string::npos) return Number(s) * unit_;
    size_t d = s[0] == '+' || s[0] == '-' ? 1 : 0;
    std::string digits = s.substr(d);
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos)
      throw Fault{"bad coordinate '" + s + "'"};
    if (trailing_) {
      // With trailing zeros left out, the digits start at the first integer place: "015" in a 2.4
      // format becomes "015000", and divided by 10^4 that is 1.5. With leading zeros left out,
      // "15000" divided by 10^4 gives the same.
      int want = intDigits_ + decDigits_;
      while (int(digits.size()) < want) digits += '0';
    }
    if (digits.size() > 18) throw Fault{"bad coordinate '" + s + "'"};
    double v = std::atof(digits.c_str());
    if (trailing_) v /= std::pow(10.0, double(digits.size()) - intDigits_);
    else v /= std::pow(10.0, decDigits_);
    return (s[0] == '-' ? -v : v) * unit_;
  }

  // A word command; false at the end of the file.
  bool Word(const std::string& raw) {
    // Line breaks may fall inside a word, so they are taken out before it is looked at.
    std::string w;
    for (char c : raw)
      if (c != '\r' && c != '\n') w += c;
    if (w.empty()) return true;
    if (w.compare(0, 3, "G04") == 0 || w.compare(0, 3, "G4 ") == 0) return true;  // comment
    if (w == "M02" || w == "M00" || w == "M2" || w == "M0") {
      // A repeat still open at the end of the file has to make its copies now, because Read
      // returns at once on false.
      CloseRepeat();
      return false;
    }
    // Optional values tell an axis that is missing from one that is 0.
    std::optional<double> x, y, iOff, jOff;
    int d = -1;
    size_t k = 0;
    while (k < w.size()) {
      char key = w[k++];
      size_t e = k;
      while (e < w.size() && (std::isdigit(static_cast<unsigned char>(w[e])) || w[e] == '-' || w[e] == '+' ||
                              w[e] == '.'))
        ++e;
      std::string v = w.substr(k, e - k);
      k = e;
      switch (key) {
        case 'G': {
          // Codes take effect as they are read, so a unit or mode at the start of a word already
          // applies to the coordinates after it in the same word.
          int g = std::atoi(v.c_str());
          if (g == 1) interp_ = 1;
          else if (g == 2) interp_ = 2;
          else if (g == 3) interp_ = 3;
          else if (g == 74) multi_ = false;
          else if (g == 75) multi_ = true;
          else if (g == 36) BeginRegion();
          else if (g == 37) EndRegion();
          else if (g == 70) unit_ = 25.4;
          else if (g == 71) unit_ = 1;
          else if (g == 91) incremental_ = true;
          else if (g == 90) incremental_ = false;
          else if (g == 4) return true;
          break;
        }
        case 'X': x = Coordinate(v); break;
        case 'Y': y = Coordinate(v); break;
        case 'I': iOff = Coordinate(v); break;
        case 'J': jOff = Coordinate(v); break;
        case 'D':
          if (v.empty()) throw Fault{"'D' without a number"};
          d = std::atoi(v.c_str());
          break;
        case 'M': return true;
        case 'N': break;  // sequence number
        default:
          return true;  // a command this reader does not know
      }
    }
    // Numbers from 10 up choose an aperture; smaller ones are operations. A selection draws
    // nothing and leaves the position alone.
    if (d >= 10) {
      if (!apertures_.count(d)) throw Fault{"aperture D" + std::to_string(d) + " is not defined"};
      current_ = d;
      return true;
    }
    if (!x && !y && d < 0) return true;
    // Starts at the current position, so an axis that is left out stays where it was in both
    // modes.
    CPanPoint to = at_;
    if (incremental_) {
      if (x) to.x += *x;
      if (y) to.y += *y;
    } else {
      if (x) to.x = *x;
      if (y) to.y = *y;
    }
    // Coordinates without an operation repeat the last one: after a D01, "X5Y5*" draws again.
    // Before the first operation this is a move.
    if (d < 0) d = lastD_;
    lastD_ = d;
    if (d == 1) Draw(to, iOff.value_or(0), jOff.value_or(0));
    else if (d == 2) Move(to);
    else if (d == 3) Flash(to);
    else if (d > 0) throw Fault{"unknown operation D0" + std::to_string(d)};
    // Set after the operation, because Draw and Path take the old position as the start.
    at_ = to;
    return true;
  }

  // Looked up when ink is made, so a file may move, or fill a region, before it has chosen an
  // aperture.
  const Aperture& Current() const {
    auto it = apertures_.find(current_);
    if (it == apertures_.end()) throw Fault{"no aperture is selected"};
    return it->second;
  }

  // Copies the aperture's pieces to the flash point in their stored order.
  void Flash(CPanPoint to) {
    if (region_) throw Fault{"a flash inside a region"};
    for (const Piece& p : Current().pieces) {
      std::vector<Ring> rings;
      for (const Ring& r : p.rings) rings.push_back(ArtworkInk::Moved(r, to));
      ink.Add(std::move(rings), p.clear != clear_);
    }
  }

  void Move(CPanPoint to) {
    // Within a region a move ends the contour and starts the next one at its target, so one region
    // may hold several contours.
    if (region_) CloseContour();
    if (region_) contour_ = {to};
  }

  // The points from the current point to `to` in the current interpolation.
  std::vector<CPanPoint> Path(CPanPoint to, double i, double j) const {
    if (interp_ == 1) return {at_, to};
    bool ccw = interp_ == 3;
    CPanPoint c;
    if (multi_) {
      // In multi quadrant mode the offsets carry their signs, so the centre follows directly from
      // the start.
      c = {at_.x + i, at_.y + j};
    } else {
      // Single quadrant: the signs of the offsets are those whose centre
      // lies as far from both ends and sweeps at most a quarter turn.
      double best = 1e300;
      // The file gives these offsets without signs, so all four centres are tried.
      // Counterclockwise from (1, 0) to (0, 1) with I 1 and J 0, the centre (2, 0) would need
      // about 333 degrees and is rejected, while (0, 0) needs 90 and has equal radii.
      for (int sx : {1, -1})
        for (int sy : {1, -1}) {
          CPanPoint cand{at_.x + sx * std::fabs(i), at_.y + sy * std::fabs(j)};
          double ra = std::hypot(at_.x - cand.x, at_.y - cand.y), rb = std::hypot(to.x - cand.x, to.y - cand.y);
          double a0 = std::atan2(at_.y - cand.y, at_.x - cand.x), a1 = std::atan2(to.y - cand.y, to.x - cand.x);
          double sweep = ccw ? a1 - a0 : a0 - a1;
          while (sweep < 0) sweep += 2 * M_PI;
          if (sweep > M_PI / 2 + 1e-6) continue;
          double err = std::fabs(ra - rb);
          if (err < best) best = err, c = cand;
        }
      // When no centre fits within a quarter turn the arc becomes a straight line.
      if (best == 1e300) return {at_, to};
      if (at_ == to) return {at_};
    }
    return ArtworkInk::ArcPoints(at_, to, c, ccw);
  }

  void Draw(CPanPoint to, double i, double j) {
    std::vector<CPanPoint> path = Path(to, i, j);
    if (region_) {
      // A region may begin with a draw and no move before it; the contour then starts at the
      // current point.
      if (contour_.empty()) contour_.push_back(at_);
      // The first path point is left out because the contour already ends there. Returning here
      // means that a region needs no aperture.
      contour_.insert(contour_.end(), path.begin() + 1, path.end());
      return;
    }
    const Aperture& a = Current();
    if (a.outline.empty()) throw Fault{"a draw with an aperture that cannot draw"};
    // Pieces that do not move (an arc without a radius, a draw to where it
    // is) ink nothing past the aperture's one print.
    if (path.size() > 1) {
      path.erase(std::unique(path.begin(), path.end()), path.end());
      // The loop below works on pairs of points, so a path that shrank to one point gets it twice
      // and prints the aperture once.
      if (path.size() == 1) path.push_back(path[0]);
    }
    // A circle along an arc: the one outline it sweeps.
    if (interp_ != 1 && a.size > 0 && path.size() > 2 && a.pieces.size() == 1) {
      std::vector<Ring> swept = ArtworkInk::Swept(path, a.size / 2);
      // An empty answer falls through to the piece-by-piece strokes below.
      if (!swept.empty()) {
        ink.Add(std::move(swept), clear_);
        return;
      }
    }
    // The outline is convex, so the hull of its two end positions is exactly the area it covers
    // along a straight piece.
    for (size_t k = 1; k < path.size(); ++k) {
      Ring both = ArtworkInk::Moved(a.outline, path[k - 1]);
      Ring end = ArtworkInk::Moved(a.outline, path[k]);
      both.insert(both.end(), end.begin(), end.end());
      ink.Add({ArtworkInk::Hull(both)}, clear_);
    }
  }

  void BeginRegion() {
    region_ = true;
    contour_.clear();
  }
  void CloseContour() {
    // Fewer than three points enclose no area and are dropped without a fault.
    if (contour_.size() >= 3) ink.Add({contour_}, clear_);
    contour_.clear();
  }
  void EndRegion() {
    // The last contour is still open here, as no move follows it, and has to be inked before the
    // region ends.
    CloseContour();
    region_ = false;
  }

  const std::string& text_;
  LoadContext& ctx_;
  double unit_ = 25.4;  // millimetres a file unit (inches until told)
  int intDigits_ = 2, decDigits_ = 4;
  bool trailing_ = false, incremental_ = false;
  std::map<std::string, Macro> macros_;
  std::map<int, Aperture> apertures_;
  // An aperture of -1 means none chosen. The interpolation is 1 for straight, 2 for clockwise and
  // 3 for counterclockwise.
  int current_ = -1, lastD_ = 2, interp_ = 1;
  bool multi_ = false, clear_ = false, region_ = false;
  CPanPoint at_;
  Ring contour_;
  struct Repeat {
    int nx, ny;
    double dx, dy;
    // Index in ink.shapes of the block's first shape.
    size_t first;
  };
  // Holds a value while a step and repeat block is open; CloseRepeat empties it, so calling that
  // twice makes no second set of copies.
  std::optional<Repeat> repeat_;
  size_t commands_ = 0;
};

}  // namespace

int LoadGerberText(const std::string& text, const std::string& name, LoadContext& ctx, Document& doc,
                   std::string& why) {
  GerberReader r(text, ctx);
  try {
    r.Read();
  } catch (const Fault& f) {
    // An interruption sets no reason, unlike a damaged file.
    if (f.what == "\x01") return PAN_ERR_INTERRUPTED;
    why = "line " + std::to_string(r.line_) + ": " + f.what;
    return PAN_ERR_BADFORMAT;
  }
  // The layer takes its name from the X2 file function when the file gives one, and from the file
  // name otherwise.
  r.ink.MakePage(doc, r.function.empty() ? name : r.function, "Gerber artwork");
  if (!r.function.empty()) doc.globals["FileFunction"] = r.function;
  return PAN_ERR_NONE;
}

// Looks at the first text after white space. Coming from n bytes, the string needs no terminating
// zero in the buffer.
bool LooksLikeGerber(const unsigned char* h, size_t n) {
  std::string s(reinterpret_cast<const char*>(h), n);
  size_t i = s.find_first_not_of(" \t\r\n");
  if (i == std::string::npos) return false;
  for (const char* start : {"G04", "%FS", "%MO", "%TF", "%TA", "%AM", "%AD", "%IN", "%IP", "%OF"})
    if (s.compare(i, std::strlen(start), start) == 0) return true;
  return false;
}

}  // namespace ctlbase::ecad
