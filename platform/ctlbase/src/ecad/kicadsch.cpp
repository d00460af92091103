// The schematic reader: a page per sheet instance below the root in the
// order the sheets stand, symbols placed as the design tool places them
// (its rotation and mirror matrices) with their fields, pins, names and
// numbers, nets joined through wires, junctions, labels, power symbols and
// sheet pins, and every sheet's drawings, texts and title block.
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "ecad/kicadread.h"
#include "ecad/strokefont.h"
#include "fileio.h"

namespace ctlbase::ecad::kicad {
namespace {

// Points of a sheet by their position (to a thousandth of a millimetre).
std::pair<long long, long long> Key(const Pt& p) { return {std::llround(p.x * 1000), std::llround(p.y * 1000)}; }

struct UnionFind {
  std::vector<size_t> up;
  size_t Add() {
    up.push_back(up.size());
    return up.size() - 1;
  }
  size_t Root(size_t i) {
    while (up[i] != i) i = up[i] = up[up[i]];
    return i;
  }
  void Join(size_t a, size_t b) { up[Root(a)] = Root(b); }
};

// A symbol's placement as the design tool keeps it: a matrix taking the
// library's points (y up) to the sheet's (y down) about the symbol's
// position. The file's angle gives the turn, and its mirror then changes
// that matrix as the tool's own mirror command does.
struct Transform {
  int x1 = 1, y1 = 0, x2 = 0, y2 = -1;
  static Transform Of(double angle, std::string_view mirror) {
    Transform t;
    int a = int(std::lround(angle)) % 360;
    if (a < 0) a += 360;
    if (a == 90) t = {0, -1, -1, 0};
    else if (a == 180) t = {-1, 0, 0, 1};
    else if (a == 270) t = {0, 1, 1, 0};
    if (mirror == "x" || mirror == "y") {
      Transform m = mirror == "x" ? Transform{1, 0, 0, -1} : Transform{-1, 0, 0, 1};
      Transform n;
      n.x1 = t.x1 * m.x1 + t.x2 * m.y1;
      n.y1 = t.y1 * m.x1 + t.y2 * m.y1;
      n.x2 = t.x1 * m.x2 + t.x2 * m.y2;
      n.y2 = t.y1 * m.x2 + t.y2 * m.y2;
      t = n;
    }
    return t;
  }
  Pt Apply(const Pt& p) const { return {x1 * p.x + y1 * p.y, x2 * p.x + y2 * p.y}; }
  // The inverse (the matrices are orthogonal).
  Pt Undo(const Pt& p) const { return {x1 * p.x + x2 * p.y, y1 * p.x + y2 * p.y}; }
};

// A point turned about another (degrees, counter-clockwise as seen, y down).
Pt TurnAbout(const Pt& p, const Pt& c, double angle) {
  double a = angle * kPi / 180, cs = std::cos(a), s = std::sin(a);
  double dx = p.x - c.x, dy = p.y - c.y;
  return {c.x + dx * cs + dy * s, c.y - dx * s + dy * cs};
}

// The design tool's colours of a sheet.
constexpr const char* kBody = "#840000";
constexpr const char* kBodyFill = "#ffffc2";
constexpr const char* kFieldColour = "#006464";
constexpr const char* kPinNumber = "#a90000";
constexpr const char* kSheetColour = "#840084";
constexpr const char* kWireColour = "#008400";
// Its default line (6 mils) and bus widths, junction size and text margin.
constexpr double kLine = 0.1524;
constexpr double kBus = 0.3048;
constexpr double kJunction = 0.9144;
constexpr double kTextMargin = 0.254;

class SchematicReader : public Numbers {
 public:
  explicit SchematicReader(const std::string& folder) : folder_(folder) {}

  bool Read(const SNode& root, const std::string& design, const std::string& file, Json& ecad, std::string& why) {
    file_ = file;
    if (const SNode* si = root.Child("symbol_instances"))
      for (const SNode* p : si->Children("path"))
        if (const SNode* r = p->Child("reference")) {
          Instance& in = instances_[p->Str(1)];
          in.refdes = r->Str(1);
          if (const SNode* u = p->Child("unit")) in.unit = int(Num(u, 1, 1));
        }
    if (const SNode* uuid = root.Child("uuid")) rootUuid_ = uuid->Str(1);
    AddSheet(root, "", "", "Root", 0, -1);
    if (!fault.empty()) {
      why = fault;
      return false;
    }
    Connect();
    Json pages = Json::array();
    for (size_t i = 0; i < sheets_.size(); ++i) pages.push_back(PageJson(i));
    Json schematicPages = Json::array();
    for (size_t i = 0; i < sheets_.size(); ++i) schematicPages.push_back(i + 1);
    ecad = {{"type", "schematic"},
            {"pages", std::move(pages)},
            {"bomAttributes", Json::array({"Value", "Footprint"})},
            {"designs", Json::array({{{"name", design}, {"schematicPages", schematicPages}}})}};
    return true;
  }

 private:
  struct Instance {
    std::string refdes;
    int unit = 1;
  };
  struct Pin {
    std::string number, name;
    Pt at;
    size_t node = 0;
  };
  struct Symbol {
    std::string refdes;
    int unit = 1, units = 1;
    bool excluded = false;
    Pt at;
    Json fields = Json::object();
    std::vector<Pin> pins;
  };
  struct Label {
    std::string name;
    size_t node = 0;
    int kind = 0;  // 0 local, 1 global or power, 2 hierarchical, 3 pin of a sub-sheet
    size_t child = 0;  // kind 3: the sheet it leads into
  };
  struct Wire {
    Pt a, b;
    size_t node = 0;
    double width = kLine;
  };
  struct Sheet {
    std::string title, path;  // path: "/" and the sheet names down to it
    std::string file;         // its file's name
    int parent = -1;
    const SNode* paper = nullptr;
    const SNode* titleBlock = nullptr;
    Frame frame;
    std::vector<Symbol> symbols;
    std::vector<Wire> wires;
    std::vector<Label> labels;
    Json graphics = Json::array(), texts = Json::array();
    std::map<std::pair<long long, long long>, size_t> points;
    std::vector<std::pair<Pt, size_t>> taps;  // junctions and labels: they join a wire anywhere along it
  };

  size_t Node(Sheet& s, const Pt& p) {
    auto it = s.points.find(Key(p));
    if (it != s.points.end()) return it->second;
    size_t n = uf_.Add();
    s.points[Key(p)] = n;
    return n;
  }

  // ---- Drawing ---------------------------------------------------------------

  void Line(Sheet& s, const std::vector<Pt>& pts, double width, const char* colour, bool filled = false,
            const char* fill = nullptr) {
    if (pts.size() < 2) return;
    Json g = {{"points", s.frame.Points(pts)}, {"color", colour}};
    if (width > 0) g["width"] = width;
    if (filled && pts.size() >= 3) {
      g["filled"] = true;
      if (fill) g["fillColor"] = fill;
    }
    s.graphics.push_back(std::move(g));
  }
  void Text(Sheet& s, const std::string& text, const Pt& at, double angle, const Effects& e, const char* colour) {
    if (text.empty() || e.hidden) return;
    Json t = TextJson(text, at, angle, e, "", s.frame);
    t["color"] = colour;
    s.texts.push_back(std::move(t));
  }
  // The width of a drawing's line: its own, or the tool's default.
  double LineWidth(const SNode& item, double def = kLine) {
    double w = StrokeWidth(*this, item, 0);
    return w > 0 ? w : def;
  }
  static Effects Sized(double size) {
    Effects e;
    e.height = e.width = size;
    e.thickness = std::min(kLine, size / 6);
    return e;
  }

  // A text item of a sheet (labels, notes): readable whatever its turn, the
  // file's justification as it is shown.
  void SheetText(Sheet& s, const SNode& item, const std::string& text, double lift, const char* colour) {
    const SNode* at = item.Child("at");
    Pt p = XY(at);
    double angle = std::fmod(std::fmod(Angle(at), 360) + 360, 180);
    Effects e = ReadEffects(*this, item, kLine);
    // Lifted off the wire it names, across its reading direction.
    if (lift != 0) {
      if (angle == 0) p.y -= lift;
      else p.x -= lift;
    }
    Text(s, text, p, angle, e, colour);
  }

  // A global or hierarchical label's outline and text: a box from its point
  // along the text, pointed where signals enter or leave.
  void FlagLabel(Sheet& s, const SNode& item, bool global) {
    const SNode* at = item.Child("at");
    Pt p = XY(at);
    double turn = std::fmod(std::fmod(Angle(at), 360) + 360, 360);
    Effects e = ReadEffects(*this, item, kLine);
    std::string text = item.Str(1);
    double h = e.height, len = TextWidth(text, {e.height, e.width, 0, 0, 0, 1, false, false});
    // The direction the label's text runs off from its point.
    Pt dir = turn == 0 ? Pt{1, 0} : turn == 90 ? Pt{0, -1} : turn == 180 ? Pt{-1, 0} : Pt{0, 1};
    Pt across{-dir.y, dir.x};
    std::string_view shape = item.Child("shape") ? item.Child("shape")->At(1) : std::string_view("passive");
    bool in = shape == "input" || shape == "bidirectional" || shape == "tri_state";
    bool out = shape == "output" || shape == "bidirectional" || shape == "tri_state";
    double half = global ? h * 0.75 : h / 2, tip = half;
    double start = in ? tip : 0, end = (global ? len + h * 1.2 : h) + start;
    auto P = [&](double along, double side) { return Pt{p.x + dir.x * along + across.x * side, p.y + dir.y * along + across.y * side}; };
    std::vector<Pt> outline;
    outline.push_back(in ? P(0, 0) : P(0, -half));
    if (!in) outline.push_back(P(0, half));
    else outline.insert(outline.end(), {P(start, half)});
    if (out) outline.insert(outline.end(), {P(end - tip, half), P(end, 0), P(end - tip, -half)});
    else outline.insert(outline.end(), {P(end, half), P(end, -half)});
    outline.push_back(in ? P(start, -half) : P(0, -half));
    if (in) outline.push_back(P(0, 0));
    Line(s, outline, kLine, global ? kBody : kSheetColour);
    // The text: within a global label's box, beyond a hierarchical one's.
    Pt t = global ? P(start + h * 0.3, 0) : P(end + h * 0.3, 0);
    e.hAlign = dir.x < 0 || dir.y > 0 ? 2 : 0;
    e.vAlign = 1;
    Text(s, text, t, turn == 90 || turn == 270 ? 90 : 0, e, global ? kBody : kSheetColour);
  }

  // A field of a symbol: the design tool draws it centred on its box, the
  // box found from the field's position and justification turned and
  // mirrored by the symbol's matrix; an upright field of a symbol turned a
  // quarter reads upwards.
  void Field(Sheet& s, const std::string& text, const SNode& prop, const Pt& origin, const Transform& t,
             const char* colour) {
    Effects e = ReadEffects(*this, prop, kLine);
    if (e.hidden || text.empty()) return;
    const SNode* at = prop.Child("at");
    Pt shown = XY(at);
    double angle = Angle(at);
    Pt rel = t.Undo({shown.x - origin.x, shown.y - origin.y});
    double w = TextWidth(text, {e.height, e.width, 0, 0, 0, 1, false, false}), h = e.height;
    double x0 = e.hAlign == 0 ? 0 : e.hAlign == 2 ? -w : -w / 2, y0 = e.vAlign == 0 ? 0 : e.vAlign == 2 ? -h : -h / 2;
    Pt a = TurnAbout({rel.x + x0, rel.y + y0}, rel, angle), b = TurnAbout({rel.x + x0 + w, rel.y + y0 + h}, rel, angle);
    a = t.Apply(a), b = t.Apply(b);
    Pt centre{origin.x + (a.x + b.x) / 2, origin.y + (a.y + b.y) / 2};
    bool vertical = std::lround(angle) % 180 != 0;
    if (t.y1 != 0) vertical = !vertical;
    e.hAlign = e.vAlign = 1;
    e.mirror = false;
    Text(s, text, centre, vertical ? 90 : 0, e, colour);
  }

  // A pin's line, and its name and number beside it.
  void PinDrawing(Sheet& s, const SNode& pin, const Pt& origin, const Transform& t, double nameOffset, bool showNames,
                  bool showNumbers) {
    const SNode* at = pin.Child("at");
    double length = Num(pin.Child("length"), 1, 2.54);
    double dir = Angle(at);
    Pt from = XY(at);
    Pt lib{from.x + length * std::cos(dir * kPi / 180), from.y + length * std::sin(dir * kPi / 180)};
    Pt p = t.Apply(from), q = t.Apply(lib);
    p = {origin.x + p.x, origin.y + p.y}, q = {origin.x + q.x, origin.y + q.y};
    Line(s, {p, q}, kLine, kBody);
    double len = std::hypot(q.x - p.x, q.y - p.y);
    if (!(len > 0)) return;
    Pt d{(q.x - p.x) / len, (q.y - p.y) / len};
    bool horizontal = std::fabs(d.x) > std::fabs(d.y);
    Pt mid{(p.x + q.x) / 2, (p.y + q.y) / 2};
    auto label = [&](const SNode* n) { return n ? n->Str(1) : std::string(); };
    std::string name = label(pin.Child("name")), number = label(pin.Child("number"));
    if (name == "~") name.clear();
    Effects ne = ReadEffects(*this, pin.Child("name") ? *pin.Child("name") : pin, kLine);
    Effects nu = ReadEffects(*this, pin.Child("number") ? *pin.Child("number") : pin, kLine);
    double angle = horizontal ? 0 : 90;
    // Beside the line: above a horizontal pin, left of a vertical one.
    auto beside = [&](double off) { return horizontal ? Pt{mid.x, mid.y - off} : Pt{mid.x - off, mid.y}; };
    if (showNames && !name.empty()) {
      if (nameOffset > 0) {
        // Inside the body, beyond the pin's end.
        Pt n{q.x + d.x * nameOffset, q.y + d.y * nameOffset};
        ne.hAlign = horizontal ? (d.x > 0 ? 0 : 2) : (d.y < 0 ? 0 : 2);
        ne.vAlign = 1;
        Text(s, name, n, angle, ne, kFieldColour);
      } else {
        ne.hAlign = 1, ne.vAlign = 2;
        Text(s, name, beside(kTextMargin), angle, ne, kFieldColour);
      }
    }
    if (showNumbers && !number.empty()) {
      nu.hAlign = 1;
      nu.vAlign = nameOffset > 0 || !showNames || name.empty() ? 2 : 0;
      Text(s, number, beside(nu.vAlign == 2 ? kTextMargin : -kTextMargin), angle, nu, kPinNumber);
    }
  }

  // The frame of a sheet and its title block, as the tool's default
  // drawing sheet has them: borders 10 and 12 mm in, a ruler of 50 mm
  // steps, the block of 108 x 32 mm in the lower right corner.
  void TitleBlock(Sheet& s, size_t index) {
    double pw = 297, ph = 210;
    PaperSize(s.paper, *this, pw, ph);
    const double m = 10;
    auto rect = [&](double x0, double y0, double x1, double y1) {
      Line(s, {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}, kLine, kBody);
    };
    rect(m, m, pw - m, ph - m);
    rect(m + 2, m + 2, pw - m - 2, ph - m - 2);
    Effects small = Sized(1.3);
    for (int k = 1; m + 50.0 * k < pw - m; ++k) {
      double x = m + 50.0 * k;
      Line(s, {{x, m}, {x, m + 2}}, kLine, kBody);
      Line(s, {{x, ph - m - 2}, {x, ph - m}}, kLine, kBody);
    }
    for (int k = 0; m + 50.0 * k < pw - m; ++k) {
      double x = std::min(m + 50.0 * k + 25, (m + 50.0 * k + pw - m) / 2);
      std::string n = std::to_string(k + 1);
      Text(s, n, {x, m + 1}, 0, small, kBody);
      Text(s, n, {x, ph - m - 1}, 0, small, kBody);
    }
    for (int k = 1; m + 50.0 * k < ph - m; ++k) {
      double y = m + 50.0 * k;
      Line(s, {{m, y}, {m + 2, y}}, kLine, kBody);
      Line(s, {{pw - m - 2, y}, {pw - m, y}}, kLine, kBody);
    }
    for (int k = 0; m + 50.0 * k < ph - m && k < 26; ++k) {
      double y = std::min(m + 50.0 * k + 25, (m + 50.0 * k + ph - m) / 2);
      std::string a(1, char('A' + k));
      Text(s, a, {m + 1, y}, 0, small, kBody);
      Text(s, a, {pw - m - 1, y}, 0, small, kBody);
    }
    // Positions in the block from its lower right corner (x left, y up).
    const double rx = pw - m - 2, by = ph - m - 2;
    auto B = [&](double x, double y) { return Pt{rx - x, by - y}; };
    Line(s, {B(110, 0), B(110, 34), B(0, 34)}, kLine, kBody);
    for (double y : {5.5, 8.5, 12.5, 18.5}) Line(s, {B(110, y), B(0, y)}, kLine, kBody);
    Line(s, {B(90, 8.5), B(90, 5.5)}, kLine, kBody);
    Line(s, {B(26, 8.5), B(26, 0)}, kLine, kBody);
    auto field = [&](const char* name) -> std::string {
      if (!s.titleBlock) return {};
      if (const SNode* f = s.titleBlock->Child(name)) return f->Str(1);
      return {};
    };
    std::string comments[4];
    if (s.titleBlock)
      for (const SNode* c : s.titleBlock->Children("comment")) {
        int k = int(Num(c, 1, 0));
        if (k >= 1 && k <= 4) comments[k - 1] = c->Str(2);
      }
    Effects text = Sized(1.5);
    text.hAlign = 0;
    auto put = [&](const std::string& t, double x, double y, const Effects& e) { Text(s, t, B(x, y), 0, e, kBody); };
    std::string paper = s.paper ? s.paper->Str(1) : "A4";
    put("Date: " + field("date"), 87, 6.9, text);
    put("Rev: " + field("rev"), 24, 6.9, text);
    put("Size: " + paper, 109, 6.9, text);
    put("Id: " + std::to_string(index + 1) + "/" + std::to_string(sheets_.size()), 24, 4.1, text);
    Effects title = Sized(2);
    title.hAlign = 0, title.bold = true, title.italic = true, title.thickness = 0.4;
    put("Title: " + field("title"), 109, 10.7, title);
    put("File: " + s.file, 109, 14.3, text);
    put("Sheet: " + s.path, 109, 17, text);
    put(field("company"), 109, 20, text);
    for (int k = 0; k < 4; ++k) put(comments[k], 109, 23.0 + 3 * k, text);
  }

  // ---- Reading ---------------------------------------------------------------

  const SNode* Parsed(const std::string& file) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second ? &it->second->Root() : nullptr;
    auto tree = std::make_unique<SExpr>();
    std::string text, why;
    int err = 0;
    // A sheet file is named from the root's folder, or by its full path.
    std::filesystem::path named(file);
    if (named.empty() || !ReadRegularFile((std::filesystem::path(folder_) / named).string(), text, err, &why))
      tree.reset(), why = named.empty() ? "no file named" : "not found";
    else if (!tree->Parse(std::move(text), why))
      tree.reset();
    else if (tree->Root().Head() != "kicad_sch")
      tree.reset(), why = "not a schematic";
    if (!tree) unread_[file] = why;
    auto& slot = files_[file] = std::move(tree);
    return slot ? &slot->Root() : nullptr;
  }

  // A sheet's name and file: the properties the file numbers 0 and 1
  // (whatever their names, which are translated in some files), else the
  // ones named so, else the first two.
  void SheetNames(const SNode& sh, std::string& name, std::string& file) {
    auto props = sh.Children("property");
    const SNode *byId[2] = {nullptr, nullptr}, *byName[2] = {nullptr, nullptr};
    for (const SNode* p : props) {
      if (const SNode* id = p->Child("id")) {
        int k = int(Num(id, 1, -1));
        if (k == 0 || k == 1) byId[k] = p;
      }
      std::string_view n = p->At(1);
      if (n == "Sheet name" || n == "Sheetname") byName[0] = p;
      if (n == "Sheet file" || n == "Sheetfile") byName[1] = p;
    }
    for (int k = 0; k < 2; ++k) {
      const SNode* p = byId[k] ? byId[k] : byName[k] ? byName[k] : props.size() > size_t(k) ? props[size_t(k)] : nullptr;
      (k == 0 ? name : file) = p ? p->Str(2) : std::string();
    }
  }

  void AddSheet(const SNode& file, const std::string& uuidPath, const std::string& namePath, const std::string& title,
                int depth, int parent) {
    if (sheets_.size() >= kMaxSheets || depth > 32 || !fault.empty()) return;
    size_t index = sheets_.size();
    sheets_.emplace_back();
    {
      Sheet& s = sheets_[index];
      s.title = title;
      s.path = namePath.empty() ? "/" : namePath + "/";
      s.parent = parent;
      s.paper = file.Child("paper");
      s.titleBlock = file.Child("title_block");
      s.file = index == 0 ? file_ : currentFile_;
    }
    for (const SNode* alias : file.Children("bus_alias")) {
      auto& members = aliases_[alias->Str(1)];
      if (const SNode* m = alias->Child("members"))
        for (size_t k = 1; m->Item(k); ++k) members.push_back(m->Str(k));
    }
    std::map<std::string, const SNode*, std::less<>> lib;
    if (const SNode* ls = file.Child("lib_symbols"))
      for (const SNode* sym : ls->Children("symbol")) lib[sym->Str(1)] = sym;
    for (const SNode& item : file.Items()) {
      std::string_view head = item.Head();
      Sheet& s = sheets_[index];
      if (head == "wire") {
        auto pts = PolyPoints(*this, item);
        double width = LineWidth(item);
        for (size_t i = 1; i < pts.size(); ++i) {
          Wire w{pts[i - 1], pts[i], Node(s, pts[i - 1]), width};
          uf_.Join(w.node, Node(s, pts[i]));
          s.wires.push_back(w);
        }
      } else if (head == "junction") {
        Pt at = XY(item.Child("at"));
        s.taps.emplace_back(at, Node(s, at));
        double d = Num(item.Child("diameter"), 1, 0);
        auto disc = CirclePoints(at, (d > 0 ? d : kJunction) / 2);
        Line(s, disc, 0, kWireColour, true, kWireColour);
      } else if (head == "no_connect") {
        Pt at = XY(item.Child("at"));
        const double r = 0.635;
        Line(s, {{at.x - r, at.y - r}, {at.x + r, at.y + r}}, kLine, "#0000c8");
        Line(s, {{at.x - r, at.y + r}, {at.x + r, at.y - r}}, kLine, "#0000c8");
      } else if (head == "bus_entry") {
        Pt at = XY(item.Child("at")), size = XY(item.Child("size"));
        Line(s, {at, {at.x + size.x, at.y + size.y}}, LineWidth(item), kWireColour);
      } else if (head == "label" || head == "global_label" || head == "hierarchical_label") {
        Pt at = XY(item.Child("at"));
        s.labels.push_back({item.Str(1), Node(s, at), head == "label" ? 0 : head == "global_label" ? 1 : 2});
        s.taps.emplace_back(at, s.labels.back().node);
        if (head == "label") SheetText(s, item, item.Str(1), kTextMargin / 2, "#000000");
        else FlagLabel(s, item, head == "global_label");
      } else if (head == "text") {
        SheetText(s, item, item.Str(1), 0, "#000000");
      } else if (head == "symbol") {
        AddSymbol(s, item, lib, uuidPath);
      } else if (head == "polyline" || head == "bus" || head == "rectangle" || head == "circle" || head == "arc") {
        bool closed = false;
        auto pts = ShapePoints(*this, item, head, closed);
        Line(s, pts, LineWidth(item, head == "bus" ? kBus : kLine), head == "bus" ? "#0000c8" : "#000000",
             closed && Filled(item), kBodyFill);
      }
    }
    for (const SNode* sh : file.Children("sheet")) {
      std::string name, fileName;
      SheetNames(*sh, name, fileName);
      Pt at = XY(sh->Child("at")), size = XY(sh->Child("size"));
      {
        Sheet& s = sheets_[index];
        Line(s, {at, {at.x + size.x, at.y}, {at.x + size.x, at.y + size.y}, {at.x, at.y + size.y}, at}, LineWidth(*sh),
             kSheetColour);
        for (const SNode* p : sh->Children("property")) SheetText(s, *p, p->Str(2), 0, kSheetColour);
      }
      std::string uuid = sh->Child("uuid") ? sh->Child("uuid")->Str(1) : name;
      size_t child = sheets_.size();
      for (const SNode* pin : sh->Children("pin")) {
        Sheet& s = sheets_[index];
        s.labels.push_back({pin->Str(1), Node(s, XY(pin->Child("at"))), 3, child});
        SheetText(s, *pin, pin->Str(1), 0, kSheetColour);
      }
      const SNode* sub = Parsed(fileName);
      currentFile_ = fileName;
      if (!sub) {
        // A sheet file missing or damaged: the sheet is a page that says so.
        if (sheets_.size() < kMaxSheets) {
          sheets_.emplace_back();
          Sheet& m = sheets_.back();
          m.title = name;
          m.path = sheets_[index].path + name + "/";
          m.parent = int(index);
          m.file = fileName;
          Effects e = Sized(5);
          Text(m, "Sheet file " + fileName + " not read: " + unread_[fileName], {20, 30}, 0, e, kBody);
        }
        continue;
      }
      AddSheet(*sub, uuidPath + "/" + uuid, sheets_[index].path + name, name, depth + 1, int(index));
    }
  }

  void AddSymbol(Sheet& s, const SNode& item, const std::map<std::string, const SNode*, std::less<>>& lib,
                 const std::string& uuidPath) {
    const SNode* libName = item.Child("lib_name");
    const SNode* libId = item.Child("lib_id");
    auto it = lib.find(libName ? libName->At(1) : libId ? libId->At(1) : "");
    const SNode* def = it == lib.end() ? nullptr : it->second;
    Symbol sym;
    const SNode* at = item.Child("at");
    sym.at = XY(at);
    const SNode* mirror = item.Child("mirror");
    Transform t = Transform::Of(Angle(at), mirror ? mirror->At(1) : "");
    std::map<std::string, const SNode*> shownFields;
    for (const SNode* p : item.Children("property")) {
      if (p->At(1) == "Reference") sym.refdes = p->Str(2);
      else if (!p->At(1).empty()) sym.fields[p->Str(1)] = p->Str(2);
    }
    if (const SNode* u = item.Child("unit")) sym.unit = int(Num(u, 1, 1));
    std::string uuid = item.Child("uuid") ? item.Child("uuid")->Str(1) : "";
    // This instance's reference: the root's list of instances, or the
    // symbol's own list of them.
    if (auto in = instances_.find(uuidPath + "/" + uuid); in != instances_.end()) {
      sym.refdes = in->second.refdes;
      sym.unit = in->second.unit;
    } else if (const SNode* ins = item.Child("instances")) {
      for (const SNode* project : ins->Children("project"))
        for (const SNode* p : project->Children("path"))
          if (p->At(1) == "/" + rootUuid_ + uuidPath || p->At(1) == uuidPath) {
            if (const SNode* r = p->Child("reference")) sym.refdes = r->Str(1);
            if (const SNode* u = p->Child("unit")) sym.unit = int(Num(u, 1, 1));
          }
    }
    int convert = item.Child("convert") ? int(Num(item.Child("convert"), 1, 1)) : 1;
    bool power = def && def->Child("power");
    // Left out of the bill of materials by the symbol or its library's.
    auto inBom = [](const SNode* n) { return !(n && n->Child("in_bom") && n->Child("in_bom")->At(1) == "no"); };
    sym.excluded = !inBom(&item) || !inBom(def);
    // Library points (y up) placed on the sheet.
    auto place = [&](const Pt& p) {
      Pt q = t.Apply(p);
      return Pt{sym.at.x + q.x, sym.at.y + q.y};
    };
    if (def) {
      double nameOffset = 0.508;
      bool showNames = true, showNumbers = true;
      if (const SNode* pn = def->Child("pin_names")) {
        if (const SNode* o = pn->Child("offset")) nameOffset = Num(o, 1, 0.508);
        showNames = !Flag(*pn, "hide");
      }
      if (const SNode* pn = def->Child("pin_numbers")) showNumbers = !Flag(*pn, "hide");
      std::set<int> units;
      for (const SNode* part : def->Children("symbol")) {
        // Units are named "<name>_<unit>_<style>"; unit 0 is common to all.
        std::string n = part->Str(1);
        size_t b = n.rfind('_'), a = b == std::string::npos ? b : n.rfind('_', b - 1);
        if (a == std::string::npos) continue;
        int unit = std::atoi(n.substr(a + 1, b - a - 1).c_str()), style = std::atoi(n.substr(b + 1).c_str());
        if (unit > 0) units.insert(unit);
        if ((unit != 0 && unit != sym.unit) || (style != 0 && style != convert)) continue;
        for (const SNode& g : part->Items()) {
          if (g.Head() == "text") {
            // A library text keeps reading upright, placed as its point.
            const SNode* ta = g.Child("at");
            Pt tp = place(XY(ta));
            // (Library texts of some files turn in tenths of a degree.)
            double turn = Angle(ta);
            if (std::fabs(turn) > 360) turn /= 10;
            bool vertical = (std::lround(turn) % 180 != 0) != (t.y1 != 0);
            Effects e = ReadEffects(*this, g, kLine);
            Text(s, g.Str(1), tp, vertical ? 90 : 0, e, kBody);
            continue;
          }
          bool closed = false;
          auto pts = ShapePoints(*this, g, g.Head(), closed);
          if (pts.size() >= 2) {
            for (auto& p : pts) p = place(p);
            const SNode* fill = g.Child("fill");
            std::string_view type = fill && fill->Child("type") ? fill->Child("type")->At(1) : std::string_view();
            Line(s, pts, LineWidth(g), kBody, closed && (type == "background" || type == "outline"),
                 type == "outline" ? kBody : kBodyFill);
          }
        }
        for (const SNode* pin : part->Children("pin")) {
          const SNode* num = pin->Child("number");
          const SNode* pinName = pin->Child("name");
          std::string named = pinName && !pinName->At(1).empty() && pinName->At(1) != "~" ? pinName->Str(1) : "~";
          Pin p{num ? num->Str(1) : "", named, place(XY(pin->Child("at"))), 0};
          p.node = Node(s, p.at);
          // A hidden power input joins the net its name gives.
          bool hidden = Flag(*pin, "hide");
          if (!hidden && !power) PinDrawing(s, *pin, sym.at, t, nameOffset, showNames, showNumbers);
          if (hidden && !power && pin->At(1) == "power_in")
            if (const SNode* nm = pin->Child("name"); nm && !nm->At(1).empty())
              s.labels.push_back({nm->Str(1), p.node, 1});
          if (power) {
            // A power symbol names its net by its value; a flag (its pin an
            // output) names none.
            if (pin->At(1) != "power_in") continue;
            std::string value = sym.fields.value("Value", "");
            s.labels.push_back({value.empty() && pin->Child("name") ? pin->Child("name")->Str(1) : value, p.node, 1});
          } else {
            sym.pins.push_back(p);
          }
        }
      }
      sym.units = int(units.size());
    }
    // The symbol's fields as it shows them; a reference with its unit.
    std::string shownRef = sym.refdes;
    if (sym.units > 1 && !power) shownRef += std::string(1, char('A' + std::clamp(sym.unit, 1, 26) - 1));
    for (const SNode* p : item.Children("property")) {
      std::string value = p->At(1) == "Reference" ? shownRef : p->Str(2);
      Field(s, value, *p, sym.at, t, power ? kBody : kFieldColour);
    }
    if (power || (!sym.refdes.empty() && sym.refdes[0] == '#')) return;
    if (sym.refdes.empty()) sym.refdes = "?";
    s.symbols.push_back(sym);
  }

  // Joins what touches: a wire's ends and points lying on another wire,
  // labels of one name (local ones within their sheet), a sub-sheet's pins
  // with the hierarchical labels inside it; then names each net.
  void Connect() {
    for (auto& s : sheets_) {
      for (const auto& [p, node] : s.taps) {
        for (const auto& w : s.wires) {
          double dx = w.b.x - w.a.x, dy = w.b.y - w.a.y, len2 = dx * dx + dy * dy;
          if (len2 <= 0) continue;
          double t = ((p.x - w.a.x) * dx + (p.y - w.a.y) * dy) / len2;
          if (t <= 0 || t >= 1) continue;
          double ex = w.a.x + t * dx - p.x, ey = w.a.y + t * dy - p.y;
          if (ex * ex + ey * ey < 1e-6) uf_.Join(node, w.node);
        }
      }
    }
    // The nets a sheet's names give (a bus's members among them), and
    // those of the whole design.
    std::vector<std::map<std::string, size_t>> locals(sheets_.size());
    std::map<std::string, size_t> globals;
    auto named = [&](std::map<std::string, size_t>& scope, const std::string& name) {
      auto [it, added] = scope.emplace(name, 0);
      if (added) it->second = uf_.Add();
      return it->second;
    };
    // The members a sheet hands down to its sub-sheets through bus pins.
    std::vector<std::set<std::string>> handed(sheets_.size());
    for (size_t i = 0; i < sheets_.size(); ++i) {
      for (const auto& l : sheets_[i].labels) {
        std::vector<std::string> members = Members(l.name);
        if (l.kind == 1) {
          // A global label or power symbol is also the sheet's net of its
          // name (a local label of the name joins it).
          uf_.Join(l.node, named(globals, l.name));
          uf_.Join(l.node, named(locals[i], l.name));
          for (const auto& m : members) uf_.Join(named(globals, m), named(locals[i], m));
        } else if (l.kind == 0) {
          uf_.Join(l.node, named(locals[i], l.name));
        } else if (l.kind == 3 && l.child < sheets_.size()) {
          for (const auto& h : sheets_[l.child].labels) {
            if (h.kind != 2 || h.name != l.name) continue;
            uf_.Join(l.node, h.node);
            // A bus joins member by member, each the net of its name on
            // either side.
            for (const auto& m : members) {
              uf_.Join(named(locals[i], m), named(locals[l.child], m));
              handed[i].insert(m);
            }
          }
        }
      }
    }
    // Names: a global label or power symbol first, then a local or
    // hierarchical label of the sheet nearest the root, then a pin.
    std::map<size_t, std::pair<int, std::string>> names;
    auto offer = [&](size_t node, int rank, const std::string& name) {
      auto& n = names[uf_.Root(node)];
      if (n.second.empty() || rank < n.first || (rank == n.first && name < n.second)) n = {rank, name};
    };
    for (size_t i = 0; i < sheets_.size(); ++i) {
      int depth = 0;
      for (int p = sheets_[i].parent; p >= 0; p = sheets_[size_t(p)].parent) ++depth;
      for (const auto& l : sheets_[i].labels)
        if (l.kind == 1) offer(l.node, 0, l.name);
        else if (l.kind != 3)
          // A member of a bus that goes on into a sub-sheet is named there.
          offer(l.node, 1 + 2 * depth + (l.kind == 2) + (handed[i].count(l.name) ? 500 : 0), sheets_[i].path + l.name);
      for (const auto& sym : sheets_[i].symbols)
        for (const auto& p : sym.pins) offer(p.node, 1000, "Net-(" + sym.refdes + "-Pad" + p.number + ")");
    }
    for (auto& [root, n] : names) netNames_[root] = n.second;
  }

  // The nets a bus carries: "D[0..3]" D0 to D3; a group "{A B[0..1]}" its
  // members, "NAME{A B}" NAME.A and NAME.B; an alias its members. None for
  // the name of a net.
  std::vector<std::string> Members(const std::string& name, int depth = 0) {
    std::vector<std::string> out;
    if (depth > 8) return out;
    if (auto a = aliases_.find(name); a != aliases_.end()) {
      for (const auto& m : a->second) {
        auto sub = Members(m, depth + 1);
        if (sub.empty()) out.push_back(m);
        else out.insert(out.end(), sub.begin(), sub.end());
      }
      return out;
    }
    size_t open = name.find('{');
    if (open != std::string::npos && name.size() > open + 1 && name.back() == '}') {
      std::string prefix = name.substr(0, open), inside = name.substr(open + 1, name.size() - open - 2);
      std::string token;
      auto take = [&] {
        if (token.empty()) return;
        auto sub = Members(token, depth + 1);
        if (sub.empty()) sub = {token};
        for (auto& m : sub) out.push_back(prefix.empty() ? m : prefix + "." + m);
        token.clear();
      };
      for (char c : inside) {
        if (c == ' ' || c == ',' || c == '\t') take();
        else token += c;
      }
      take();
      return out;
    }
    size_t lb = name.rfind('['), dots = name.find("..", lb == std::string::npos ? 0 : lb);
    if (lb == std::string::npos || dots == std::string::npos || name.back() != ']') return out;
    std::string a = name.substr(lb + 1, dots - lb - 1), b = name.substr(dots + 2, name.size() - dots - 3);
    auto digits = [](const std::string& t) { return !t.empty() && t.size() < 6 && std::all_of(t.begin(), t.end(), ::isdigit); };
    if (!digits(a) || !digits(b)) return out;
    int from = std::stoi(a), to = std::stoi(b), step = from <= to ? 1 : -1;
    for (int k = from;; k += step) {
      out.push_back(name.substr(0, lb) + std::to_string(k));
      if (k == to || out.size() >= 4096) break;
    }
    return out;
  }

  std::string NetOf(size_t node) {
    size_t root = uf_.Root(node);
    auto it = netNames_.find(root);
    if (it != netNames_.end()) return it->second;
    return netNames_[root] = "Net-" + std::to_string(++unnamed_);
  }

  Json PageJson(size_t i) {
    Sheet& s = sheets_[i];
    TitleBlock(s, i);
    Frame& f = s.frame;
    Json page = {{"type", "schematic"}, {"title", s.title}};
    Json comps = Json::array();
    // Pins connected to nothing else carry no net.
    std::map<size_t, int> uses;
    for (const auto& sym : s.symbols)
      for (const auto& p : sym.pins) ++uses[uf_.Root(p.node)];
    for (const auto& w : s.wires) uses[uf_.Root(w.node)] += 2;
    for (const auto& l : s.labels) uses[uf_.Root(l.node)] += 2;
    for (const auto& sym : s.symbols) {
      Json c = {{"refdes", sym.refdes}, {"at", f.P(sym.at)}, {"attributes", sym.fields}};
      if (sym.units > 1) c["gate"] = std::string(1, char('A' + std::min(std::max(sym.unit, 1), 26) - 1));
      if (sym.excluded) c["excludeFromBom"] = true;
      Json pins = Json::array();
      for (const auto& p : sym.pins) {
        // A pin without a number still connects: it goes by its name.
        Json pin = {{"name", p.number.empty() ? p.name : p.number}, {"at", f.P(p.at)}};
        if (uses[uf_.Root(p.node)] > 1) pin["net"] = NetOf(p.node);
        pins.push_back(pin);
      }
      c["pins"] = pins;
      comps.push_back(c);
    }
    std::map<std::string, Json> traces;
    for (const auto& w : s.wires)
      traces[NetOf(w.node)].push_back({{"points", f.Points(std::vector<Pt>{w.a, w.b})}, {"width", w.width}});
    Json nets = Json::array();
    for (auto& [name, t] : traces) nets.push_back({{"name", name}, {"traces", t}});
    double pw = 297, ph = 210;
    PaperSize(s.paper, *this, pw, ph);
    f.Note({0, 0});
    f.Note({pw, ph});
    page["components"] = comps;
    page["nets"] = nets;
    page["graphics"] = std::move(s.graphics);
    page["texts"] = std::move(s.texts);
    f.Finish(page);
    return page;
  }

  static constexpr size_t kMaxSheets = 1000;
  std::string folder_, rootUuid_, file_, currentFile_;
  std::map<std::string, Instance> instances_;
  std::map<std::string, std::vector<std::string>> aliases_;
  std::map<std::string, std::unique_ptr<SExpr>> files_;
  std::map<std::string, std::string> unread_;  // sheet files not read, and why
  std::vector<Sheet> sheets_;
  UnionFind uf_;
  std::map<size_t, std::string> netNames_;
  int unnamed_ = 0;
};

}  // namespace

bool ReadSchematic(const SNode& root, const std::string& path, const std::string& design, Json& ecad, std::string& why) {
  std::filesystem::path p(path);
  return SchematicReader(p.parent_path().string()).Read(root, design, p.filename().string(), ecad, why);
}

}  // namespace ctlbase::ecad::kicad
