// Boards (.kicad_pcb) and schematics (.kicad_sch) of the KiCad design tool
// as ECAD documents: the file is parsed into a compact tree, which the board
// or schematic reader turns into the design's JSON form (layers, padstacks,
// components with pins, nets with traces, vias, page graphics and texts),
// which the ECAD reader then builds and draws. The shared pieces of the two
// readers live here too.
#include "ecad/kicad.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

#include "ctlbase/panmsgs.h"
#include "ecad/ecadmodel.h"
#include "ecad/kicadread.h"
#include "fileio.h"

namespace ctlbase::ecad {

namespace kicad {

// A missing node or item quietly gives `def`, so optional values need no test by the caller. An
// item that is there but is no number gives `def` too, but also records its line in `fault`. Only
// the first such message is kept, and reading goes on after it.
double Numbers::Num(const SNode* n, size_t i, double def) {
  if (!n) return def;
  const SNode* item = n->Item(i);
  if (!item) return def;
  double v = 0;
  if (item->AsNumber(v)) return v;
  if (fault.empty()) {
    std::string shown(item->atom().substr(0, 40));
    fault = "line " + std::to_string(item->line()) + ": " +
            (item->list() ? std::string("a list") : "\"" + shown + "\"") + " is not a number (in \"" +
            std::string(n->Head()) + "\")";
  }
  return def;
}

namespace {
// Every "at" point and "points" list (and packed lists in lists) below a
// value, changed by f.
template <class F>
void MapPoints(Json& v, F& f) {
  // Points are found by key alone: an "at" array that starts with a number is one point, and a
  // binary "points" value goes to MapPacked. An "at" of another shape is searched like any other
  // member.
  if (v.is_object()) {
    for (auto& [k, m] : v.items()) {
      if (k == "at" && m.is_array() && m.size() >= 2 && m[0].is_number()) {
        double x = m[0].template get<double>(), y = m[1].template get<double>();
        f(x, y);
        m[0] = x, m[1] = y;
      } else if (k == "points" && m.is_binary()) {
        MapPacked(m, f);
      } else {
        MapPoints(m, f);
      }
    }
  } else if (v.is_array()) {
    // (A list of packed lists: a text's outlines.)
    for (auto& m : v)
      if (m.is_binary()) MapPacked(m, f);
      else MapPoints(m, f);
  }
}
}  // namespace

// Moves the page's corner to 0,0 and turns y from down to up. With minX 10 and maxY 50, the point
// (12, 20) becomes (2, 30). Call it once, after the extents are final: a second call would shift
// and flip the same points again. Text angles are left as they are.
void Frame::Finish(Json& page) const {
  auto fix = [&](double& x, double& y) {
    x -= minX;
    y = maxY - y;
  };
  MapPoints(page, fix);
  page["width"] = maxX - minX;
  page["height"] = maxY - minY;
}

std::string Fmt(double v) {
  char b[32];
  // Rounding to four decimals comes first, then %g keeps six significant digits and drops trailing
  // zeros: 0.25004 gives "0.25", 1234.5678 gives "1234.57".
  std::snprintf(b, sizeof b, "%g", std::round(v * 1e4) / 1e4);
  return b;
}

namespace {
// Segments of a full circle; arcs get their share, at least two.
constexpr int kCircleSegments = 32;

// Angles are in radians and the sign of `sweep` sets the direction. Both ends are included, so n
// segments give n + 1 points: a quarter circle takes 8 segments and 9 points.
std::vector<Pt> Sweep(const Pt& c, double r, double t0, double sweep) {
  int n = std::max(2, int(std::ceil(std::fabs(sweep) / (2 * kPi) * kCircleSegments)));
  std::vector<Pt> out;
  out.reserve(size_t(n) + 1);
  for (int i = 0; i <= n; ++i) {
    double t = t0 + sweep * i / n;
    out.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  return out;
}
}  // namespace

// Finds the centre of the circle through the three points, then sweeps from a to b on the side
// where m lies.
std::vector<Pt> ArcPoints(const Pt& a, const Pt& m, const Pt& b) {
  double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
  // `d` is zero when the points lie on one line or coincide; no circle exists then and the
  // division below would fail, so the arc becomes a straight segment.
  if (std::fabs(d) < 1e-12) return {a, b};
  double a2 = a.x * a.x + a.y * a.y, m2 = m.x * m.x + m.y * m.y, b2 = b.x * b.x + b.y * b.y;
  Pt c{(a2 * (m.y - b.y) + m2 * (b.y - a.y) + b2 * (a.y - m.y)) / d,
       (a2 * (b.x - m.x) + m2 * (a.x - b.x) + b2 * (m.x - a.x)) / d};
  double r = std::hypot(a.x - c.x, a.y - c.y);
  double t0 = std::atan2(a.y - c.y, a.x - c.x), tm = std::atan2(m.y - c.y, m.x - c.x),
         t1 = std::atan2(b.y - c.y, b.x - c.x);
  // fmod keeps the sign of its operand, so a turn is added and the remainder taken again: -90
  // degrees becomes 270.
  auto norm = [](double t) { return std::fmod(std::fmod(t, 2 * kPi) + 2 * kPi, 2 * kPi); };
  double sweep = norm(t1 - t0);
  // With a at 0, m at 270 and b at 180 degrees, the sweep of 180 would miss m, so it becomes -180.
  if (norm(tm - t0) > sweep) sweep -= 2 * kPi;  // the other way round
  auto out = Sweep(c, r, t0, sweep);
  // The computed ends carry rounding errors; putting the given points back lets neighbouring
  // segments meet exactly.
  out.front() = a, out.back() = b;
  return out;
}

std::vector<Pt> CirclePoints(const Pt& c, double r) { return Sweep(c, r, 0, 2 * kPi); }

// `sweep` is in degrees. The radius is the distance from `c` to `from`, and the end point follows
// from the angle alone.
std::vector<Pt> SweepPoints(const Pt& c, const Pt& from, double sweep) {
  // With y down, a sweep clockwise as seen turns the angle up.
  return Sweep(c, std::hypot(from.x - c.x, from.y - c.y), std::atan2(from.y - c.y, from.x - c.x), sweep * kPi / 180);
}

std::vector<Pt> PolyPoints(Numbers& num, const SNode& n) {
  std::vector<Pt> out;
  // Accepts either the "pts" list itself or a node that holds one.
  const SNode* pts = n.Head() == "pts" ? &n : n.Child("pts");
  if (!pts) return out;
  for (const SNode& item : pts->Items()) {
    if (item.Head() == "xy") {
      out.push_back(num.XY(&item));
    } else if (item.Head() == "arc") {
      auto arc = ArcPoints(num.XY(item.Child("start")), num.XY(item.Child("mid")), num.XY(item.Child("end")));
      // An arc that follows other points loses its first point, which is taken to repeat the last
      // one: two "xy" points and a nine-point arc give ten points.
      out.insert(out.end(), arc.begin() + (out.empty() ? 0 : 1), arc.end());
    }
  }
  return out;
}

std::vector<Pt> ShapePoints(Numbers& num, const SNode& n, std::string_view kind, bool& closed) {
  // Set first, so that a value left from an earlier shape cannot remain. Closed outlines come back
  // to their first point at the end; an unknown kind gives no points.
  closed = false;
  if (kind == "line") return {num.XY(n.Child("start")), num.XY(n.Child("end"))};
  if (kind == "wire" || kind == "polyline" || kind == "bus") return PolyPoints(num, n);
  if (kind == "rect" || kind == "rectangle") {
    Pt a = num.XY(n.Child("start")), b = num.XY(n.Child("end"));
    closed = true;
    return {a, {b.x, a.y}, b, {a.x, b.y}, a};
  }
  if (kind == "circle") {
    Pt c = num.XY(n.Child("center")), e = num.XY(n.Child("end"));
    // Without a "radius", the "end" point lies on the circle and its distance from the centre is
    // used.
    double r = n.Child("radius") ? num.Num(n.Child("radius"), 1) : std::hypot(e.x - c.x, e.y - c.y);
    closed = true;
    return CirclePoints(c, r);
  }
  if (kind == "arc") {
    if (n.Child("mid")) return ArcPoints(num.XY(n.Child("start")), num.XY(n.Child("mid")), num.XY(n.Child("end")));
    if (const SNode* angle = n.Child("angle"))
      // The older form: about the centre "start" from "end" through "angle".
      return SweepPoints(num.XY(n.Child("start")), num.XY(n.Child("end")), num.Num(angle, 1));
    return {num.XY(n.Child("start")), num.XY(n.Child("end"))};
  }
  if (kind == "poly") {
    closed = true;
    auto p = PolyPoints(num, n);
    if (!p.empty()) p.push_back(p.front());
    return p;
  }
  if (kind == "curve" || kind == "bezier") {
    auto c = PolyPoints(num, n);
    // A cubic curve needs exactly four control points; with any other count the points are
    // returned as a plain polyline.
    if (c.size() != 4) return c;
    std::vector<Pt> out;
    for (int i = 0; i <= 16; ++i) {
      // The four weights add up to 1 at every step; halfway they are 1/8, 3/8, 3/8 and 1/8.
      double t = i / 16.0, u = 1 - t;
      double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
      out.push_back({a * c[0].x + b * c[1].x + d * c[2].x + e * c[3].x, a * c[0].y + b * c[1].y + d * c[2].y + e * c[3].y});
    }
    return out;
  }
  return {};
}

// A direct "width" wins over the one inside "stroke". A width of zero is returned as it stands,
// not replaced by `def`.
double StrokeWidth(Numbers& num, const SNode& n, double def) {
  if (const SNode* w = n.Child("width")) return num.Num(w, 1, def);
  if (const SNode* s = n.Child("stroke"))
    if (const SNode* w = s->Child("width")) return num.Num(w, 1, def);
  return def;
}

// The value may follow "fill" directly or sit in a "type" list, which wins. `def` counts only when
// there is no "fill" at all; an unlisted word means not filled.
bool Filled(const SNode& n, bool def) {
  const SNode* fill = n.Child("fill");
  if (!fill) return def;
  std::string_view v = fill->At(1);
  if (const SNode* type = fill->Child("type")) v = type->At(1);
  return v == "solid" || v == "yes" || v == "outline" || v == "background" || v == "color";
}

// A flag is set as a bare word, as a list with nothing after its name, or as a list saying "yes";
// (hide no) leaves it unset.
bool Flag(const SNode& n, std::string_view flag) {
  if (n.HasWord(flag)) return true;
  const SNode* f = n.Child(flag);
  return f && (f->Size() == 1 || f->At(1) == "yes");
}

Effects ReadEffects(Numbers& num, const SNode& item, double defaultThickness) {
  Effects e;
  const SNode* eff = item.Child("effects");
  e.hidden = Flag(item, "hide") || (eff && Flag(*eff, "hide"));
  if (!eff) {
    e.thickness = defaultThickness;
    return e;
  }
  if (const SNode* font = eff->Child("font")) {
    // Height is read before width because it is the width's fallback: a size with one number gives
    // equal height and width.
    if (const SNode* size = font->Child("size")) e.height = num.Num(size, 1, 1.27), e.width = num.Num(size, 2, e.height);
    e.bold = Flag(*font, "bold");
    e.italic = Flag(*font, "italic");
    if (const SNode* t = font->Child("thickness")) e.thickness = num.Num(t, 1);
  }
  // Written as a negated test so that NaN also takes the default. With a default line of 0.15, a
  // plain text 0.6 high gets 0.1, and a bold one 0.12.
  if (!(e.thickness > 0)) {
    // The tool's default: its standard line, thinner for small texts, and
    // a fifth of the size for bold ones.
    e.thickness = e.bold ? e.height / 5 : std::min(defaultThickness, e.height / 6);
  }
  if (const SNode* j = eff->Child("justify")) {
    for (const SNode& w : j->Items()) {
      std::string_view a = w.atom();
      if (a == "left") e.hAlign = 0;
      else if (a == "right") e.hAlign = 2;
      else if (a == "top") e.vAlign = 0;
      else if (a == "bottom") e.vAlign = 2;
      else if (a == "mirror") e.mirror = true;
    }
  }
  return e;
}

Json TextJson(const std::string& text, const Pt& at, double angle, const Effects& e, const std::string& layer,
              Frame& frame) {
  // The anchor goes under "at", where Frame::Finish finds and converts it. Hidden and bold are not
  // written: bold shows only through the thickness, and leaving out hidden texts is up to the
  // caller.
  Json t = {{"text", text},          {"at", frame.P(at)},         {"height", e.height},
            {"width", e.width},      {"thickness", e.thickness},  {"angle", angle},
            {"hAlign", e.hAlign},    {"vAlign", e.vAlign}};
  if (!layer.empty()) t["layer"] = layer;
  if (e.mirror) t["mirror"] = true;
  if (e.italic) t["italic"] = true;
  return t;
}

void PaperSize(const SNode* paper, Numbers& num, double& w, double& h) {
  // Width comes first, in millimetres, landscape. The transparent comparison lets the map be
  // searched with a string view.
  static const std::map<std::string, std::pair<double, double>, std::less<>> sizes = {
      {"A5", {210, 148}},       {"A4", {297, 210}},       {"A3", {420, 297}},       {"A2", {594, 420}},
      {"A1", {841, 594}},       {"A0", {1189, 841}},      {"A", {279.4, 215.9}},    {"B", {431.8, 279.4}},
      {"C", {558.8, 431.8}},    {"D", {863.6, 558.8}},    {"E", {1117.6, 863.6}},   {"USLetter", {279.4, 215.9}},
      {"USLegal", {355.6, 215.9}}, {"USLedger", {431.8, 279.4}}};
  w = 297, h = 210;
  if (!paper) return;
  if (paper->At(1) == "User") {
    w = num.Num(paper, 2, 297), h = num.Num(paper, 3, 210);
    // One bad side resets both, so a custom sheet is never half custom and half A4.
    if (!(w > 0) || !(h > 0) || w > 1e5 || h > 1e5) w = 297, h = 210;
  } else if (auto it = sizes.find(paper->At(1)); it != sizes.end()) {
    w = it->second.first, h = it->second.second;
  }
  // Comes last, so it turns named, custom and fallback sizes alike: A4 becomes 210 by 297.
  if (paper->HasWord("portrait")) std::swap(w, h);
}

}  // namespace kicad

int LoadKicadDocument(const std::string& path, LoadContext& ctx, Document& doc, std::string& why) {
  // Past this size a design would need more memory than a reader may take.
  struct stat st {};
  // A failed stat or a path that is no regular file passes here and is left for ReadRegularFile to
  // report.
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && uint64_t(st.st_size) > kMaxKicadFileBytes) {
    why = "design file too large: " + std::to_string(uint64_t(st.st_size) >> 20) + " MB (at most " +
          std::to_string(kMaxKicadFileBytes >> 20) + " MB)";
    return PAN_ERR_BADFORMAT;
  }
  std::string text;
  int error = PAN_ERR_NONE;
  if (!ReadRegularFile(path, text, error, &why)) return error;
  if (!ctx.Progress("Reading design")) return PAN_ERR_INTERRUPTED;
  std::string design = std::filesystem::path(path).stem().string();
  kicad::Json ecad;
  {
    SExpr tree;
    // `text` is moved into the parser and must not be used afterwards. `root` refers into `tree`,
    // so it is valid only within this block.
    if (!tree.Parse(std::move(text), why)) return PAN_ERR_BADFORMAT;
    const SNode& root = tree.Root();
    if (root.Head() == "kicad_pcb") {
      if (!kicad::ReadBoard(root, design, ecad, why)) return PAN_ERR_BADFORMAT;
      doc.description = "KiCad board";
    } else if (root.Head() == "kicad_sch") {
      if (!kicad::ReadSchematic(root, path, design, ecad, why)) return PAN_ERR_BADFORMAT;
      doc.description = "KiCad schematic";
    } else {
      why = "line " + std::to_string(root.line()) + ": not a board or schematic (\"" + root.Str(0) + "\")";
      return PAN_ERR_BADFORMAT;
    }
  }  // the file's tree goes before the design is built
  doc.kind = PAN_KIND_VECTOR;
  return ReadJsonEcad(ecad, ctx, doc, why);
}

bool IsKicadFile(const unsigned char* head, size_t n, const std::string& ext) {
  // The extension is compared exactly, dot and lower case included, and is enough by itself;
  // LoadKicadDocument still checks the root's name.
  if (ext == ".kicad_pcb" || ext == ".kicad_sch") return true;
  std::string h(reinterpret_cast<const char*>(head), n);
  size_t i = h.find_first_not_of(" \t\r\n");
  // `head` need not end in a zero byte. A head cut short within the ten characters does not match.
  return i != std::string::npos && (h.compare(i, 10, "(kicad_pcb") == 0 || h.compare(i, 10, "(kicad_sch") == 0);
}

}  // namespace ctlbase::ecad
