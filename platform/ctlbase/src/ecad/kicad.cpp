// Boards (.kicad_pcb) and schematics (.kicad_sch) of the KiCad design tool
// as ECAD documents: the file's S-expressions become the design's JSON form
// (layers, padstacks, components with pins, nets with traces, vias and
// page graphics), which the ECAD reader then builds and draws.
#include "ecad/kicad.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <numeric>
#include <set>

#include <nlohmann/json.hpp>

#include "ctlbase/panmsgs.h"
#include "ecad/ecadmodel.h"
#include "ecad/sexpr.h"
#include "fileio.h"

namespace ctlbase::ecad {
namespace {

using Json = nlohmann::json;
constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x = 0, y = 0;
};

Pt XY(const SNode* n, size_t from = 1) { return n ? Pt{n->Num(from), n->Num(from + 1)} : Pt{}; }

// Paper sizes in millimetres, landscape.
bool PaperSize(const SNode* paper, double& w, double& h) {
  static const std::map<std::string, std::pair<double, double>> sizes = {
      {"A5", {210, 148}},       {"A4", {297, 210}},       {"A3", {420, 297}},       {"A2", {594, 420}},
      {"A1", {841, 594}},       {"A0", {1189, 841}},      {"A", {279.4, 215.9}},    {"B", {431.8, 279.4}},
      {"C", {558.8, 431.8}},    {"D", {863.6, 558.8}},    {"E", {1117.6, 863.6}},   {"USLetter", {279.4, 215.9}},
      {"USLegal", {355.6, 215.9}}, {"USLedger", {431.8, 279.4}}};
  w = 297, h = 210;
  if (!paper) return false;
  if (paper->At(1) == "User") {
    w = paper->Num(2, 297), h = paper->Num(3, 210);
  } else if (auto it = sizes.find(paper->At(1)); it != sizes.end()) {
    w = it->second.first, h = it->second.second;
  }
  if (paper->At(2) == "portrait" || paper->At(4) == "portrait") std::swap(w, h);
  return true;
}

// Every "at" and "points" member below a JSON value: the file's points with
// y growing downwards become the page's, y upwards within the page.
struct Frame {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;
  // A frame of no points yet (the default one holds the origin).
  static Frame Empty() {
    const double far = std::numeric_limits<double>::infinity();
    return {far, far, -far, -far};
  }
  bool IsEmpty() const { return minX > maxX || minY > maxY; }
  void Note(const Pt& p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  Json P(const Pt& p) {
    Note(p);
    Json a(Json::value_t::array);
    a.get_ref<Json::array_t&>().reserve(2);
    a.push_back(p.x);
    a.push_back(p.y);
    return a;
  }
  // The page's points into its frame, and its width and height.
  void Finish(Json& page) const {
    Flip(page);
    page["width"] = maxX - minX;
    page["height"] = maxY - minY;
  }
  void Flip(Json& v) const {
    auto fix = [&](Json& pt) {
      if (pt.is_array() && pt.size() >= 2 && pt[0].is_number()) {
        pt[0] = pt[0].get<double>() - minX;
        pt[1] = maxY - pt[1].get<double>();
      }
    };
    if (v.is_object()) {
      for (auto& [k, m] : v.items()) {
        if (k == "at") fix(m);
        else if (k == "points" && m.is_array()) for (auto& pt : m) fix(pt);
        else Flip(m);
      }
    } else if (v.is_array()) {
      for (auto& m : v) Flip(m);
    }
  }
};

std::string Fmt(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", std::round(v * 1e4) / 1e4);
  return b;
}

// A placement: the point of origin and the angle (degrees, counter-clockwise
// as seen, with y downwards), applied to points relative to it.
struct Place {
  Pt at;
  double angle = 0;
  Pt Map(const Pt& p) const {
    double a = angle * kPi / 180, c = std::cos(a), s = std::sin(a);
    return {at.x + p.x * c + p.y * s, at.y - p.x * s + p.y * c};
  }
};

// Points along an arc through start, mid and end.
std::vector<Pt> ArcPoints(const Pt& a, const Pt& m, const Pt& b) {
  double d = 2 * (a.x * (m.y - b.y) + m.x * (b.y - a.y) + b.x * (a.y - m.y));
  if (std::fabs(d) < 1e-12) return {a, b};
  double a2 = a.x * a.x + a.y * a.y, m2 = m.x * m.x + m.y * m.y, b2 = b.x * b.x + b.y * b.y;
  Pt c{(a2 * (m.y - b.y) + m2 * (b.y - a.y) + b2 * (a.y - m.y)) / d,
       (a2 * (b.x - m.x) + m2 * (a.x - b.x) + b2 * (m.x - a.x)) / d};
  double r = std::hypot(a.x - c.x, a.y - c.y);
  double t0 = std::atan2(a.y - c.y, a.x - c.x), tm = std::atan2(m.y - c.y, m.x - c.x),
         t1 = std::atan2(b.y - c.y, b.x - c.x);
  auto norm = [](double t) { return std::fmod(std::fmod(t, 2 * kPi) + 2 * kPi, 2 * kPi); };
  double sweep = norm(t1 - t0);
  if (norm(tm - t0) > sweep) sweep -= 2 * kPi;  // the other way round
  std::vector<Pt> out;
  const int n = 12;
  for (int i = 0; i <= n; ++i) {
    double t = t0 + sweep * i / n;
    out.push_back({c.x + r * std::cos(t), c.y + r * std::sin(t)});
  }
  return out;
}

std::vector<Pt> CirclePoints(const Pt& c, double r) {
  std::vector<Pt> out;
  for (int i = 0; i <= 24; ++i) out.push_back({c.x + r * std::cos(2 * kPi * i / 24), c.y + r * std::sin(2 * kPi * i / 24)});
  return out;
}

std::vector<Pt> PolyPoints(const SNode& n) {
  std::vector<Pt> out;
  if (const SNode* pts = n.Child("pts"))
    for (const SNode* xy : pts->Children("xy")) out.push_back(XY(xy));
  return out;
}

// The outline of a drawing item (gr_line, fp_circle and the like) before
// its placement; empty for what is no line.
std::vector<Pt> ShapePoints(const SNode& n, const std::string& kind, bool& closed) {
  closed = false;
  if (kind == "line" || kind == "wire" || kind == "polyline") {
    if (kind != "line") return PolyPoints(n);
    return {XY(n.Child("start")), XY(n.Child("end"))};
  }
  if (kind == "rect" || kind == "rectangle") {
    Pt a = XY(n.Child("start")), b = XY(n.Child("end"));
    closed = true;
    return {a, {b.x, a.y}, b, {a.x, b.y}, a};
  }
  if (kind == "circle") {
    Pt c = XY(n.Child("center")), e = XY(n.Child("end"));
    double r = n.Child("radius") ? n.Child("radius")->Num(1) : std::hypot(e.x - c.x, e.y - c.y);
    return CirclePoints(c, r);
  }
  if (kind == "arc") {
    if (n.Child("mid")) return ArcPoints(XY(n.Child("start")), XY(n.Child("mid")), XY(n.Child("end")));
    return {XY(n.Child("start")), XY(n.Child("end"))};
  }
  if (kind == "poly") {
    closed = true;
    auto p = PolyPoints(n);
    if (!p.empty()) p.push_back(p.front());
    return p;
  }
  return {};
}

const std::string& LayerOf(const SNode& n) {
  static const std::string none;
  const SNode* l = n.Child("layer");
  return l ? l->At(1) : none;
}

// ---- Boards -------------------------------------------------------------------

class BoardReader {
 public:
  void Read(const SNode& root, const std::string& design, Json& ecad) {
    ReadLayers(root);
    for (const SNode* n : root.Children("net")) nets_[int(n->Num(1))] = n->At(2);
    Json page = {{"type", "board"}, {"title", Title(root, design)}};
    for (const auto& item : root.items) {
      const std::string& head = item.Head();
      if (head == "footprint" || head == "module") ReadFootprint(item);
      else if (head == "segment") Track(item, {XY(item.Child("start")), XY(item.Child("end"))});
      else if (head == "arc") Track(item, ArcPoints(XY(item.Child("start")), XY(item.Child("mid")), XY(item.Child("end"))));
      else if (head == "via") ReadVia(item);
      else if (head == "zone") ReadZone(item);
      else if (head.rfind("gr_", 0) == 0) Graphic(item, head.substr(3), Place{});
    }
    // The page is the board and what lies about it, with a margin, not its
    // sheet of paper (without anything on it: the paper).
    if (frame_.IsEmpty()) {
      double pw = 297, ph = 210;
      PaperSize(root.Child("paper"), pw, ph);
      frame_ = Frame();
      frame_.Note({pw, ph});
    } else {
      frame_.Note({frame_.minX - kBoardMargin, frame_.minY - kBoardMargin});
      frame_.Note({frame_.maxX + kBoardMargin, frame_.maxY + kBoardMargin});
    }
    page["layers"] = layersJson_;
    page["components"] = components_;
    Json nets = Json::array();
    for (auto& [name, traces] : traces_) nets.push_back({{"name", name}, {"traces", traces}});
    page["nets"] = nets;
    page["vias"] = vias_;
    page["graphics"] = graphics_;
    frame_.Finish(page);
    Json padstacks = Json::array();
    for (auto& [name, ps] : padstacks_) padstacks.push_back(ps);
    ecad = {{"type", "board"}, {"padstacks", padstacks}, {"pages", Json::array({page})},
            {"designs", Json::array({{{"name", design}, {"pcbPage", 1}}})}};
  }

  static std::string Title(const SNode& root, const std::string& fallback) {
    if (const SNode* tb = root.Child("title_block"))
      if (const SNode* t = tb->Child("title"); t && !t->At(1).empty()) return t->At(1);
    return fallback;
  }

 private:
  // Layers in their stack order: the front's technical layers from the
  // outside in, the copper layers, the back's from the inside out, then the
  // rest as the file lists them.
  void ReadLayers(const SNode& root) {
    std::vector<std::string> copper;
    std::set<std::string> present;
    if (const SNode* layers = root.Child("layers"))
      for (const auto& l : layers->items) {
        if (!l.list || l.At(1).empty()) continue;
        const std::string& name = l.At(1);
        present.insert(name);
        kinds_[name] = l.At(2);
        if (name.size() > 3 && name.compare(name.size() - 3, 3, ".Cu") == 0) copper.push_back(name);
      }
    static const char* front[] = {"F.CrtYd", "F.Fab", "F.SilkS", "F.Mask", "F.Paste", "F.Adhes"};
    static const char* back[] = {"B.Adhes", "B.Paste", "B.Mask", "B.SilkS", "B.Fab", "B.CrtYd"};
    std::vector<std::string> order;
    for (const char* f : front) if (present.count(f)) order.push_back(f);
    for (const auto& c : copper) order.push_back(c);
    for (const char* b : back) if (present.count(b)) order.push_back(b);
    if (const SNode* layers = root.Child("layers"))
      for (const auto& l : layers->items)
        if (l.list && !l.At(1).empty() && std::find(order.begin(), order.end(), l.At(1)) == order.end())
          order.push_back(l.At(1));
    copper_ = copper;
    static const char* copperColours[] = {"#c83434", "#4d7fc4", "#7fc87f", "#ce7d2c", "#4fcbcb", "#db628b"};
    for (size_t i = 0; i < order.size(); ++i) {
      const std::string& name = order[i];
      Json l = {{"name", name}};
      auto ci = std::find(copper.begin(), copper.end(), name);
      std::string colour = "#606060";
      bool visible = true;
      if (ci != copper.end()) {
        size_t k = size_t(ci - copper.begin());
        colour = k == 0 ? copperColours[0] : k + 1 == copper.size() ? copperColours[1] : copperColours[2 + k % 4];
        l["physical"] = name;
        l["function"] = kinds_[name].empty() ? "signal" : kinds_[name];
      } else {
        if (name.find("SilkS") != std::string::npos) colour = "#8c8c00";
        else if (name == "Edge.Cuts") colour = "#a08000";
        else if (name.find("Mask") != std::string::npos || name.find("Paste") != std::string::npos ||
                 name.find("Adhes") != std::string::npos)
          colour = "#8c008c", visible = false;
        else if (name.find("CrtYd") != std::string::npos || name.find("Fab") != std::string::npos)
          colour = "#808080", visible = false;
        // A front or back technical layer belongs to its side's outer copper.
        if (!copper.empty() && name.size() > 2 && name[1] == '.' && (name[0] == 'F' || name[0] == 'B')) {
          l["physical"] = name[0] == 'F' ? copper.front() : copper.back();
          l["function"] = name.substr(2);
        }
      }
      l["color"] = colour;
      l["visible"] = visible;
      layersJson_.push_back(l);
      known_.insert(name);
    }
  }

  // The layers a pad or via names, wildcards ("*.Cu", "F&B.Cu") spelt out.
  std::vector<std::string> Layers(const SNode* layers) const {
    std::vector<std::string> out;
    if (!layers) return out;
    auto add = [&](const std::string& l) {
      if (known_.count(l) && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    };
    for (size_t i = 1; i < layers->items.size(); ++i) {
      const std::string& l = layers->At(i);
      if (l == "*.Cu") {
        for (const auto& c : copper_) add(c);
      } else if (l.size() > 2 && (l[0] == '*' || l.rfind("F&B.", 0) == 0)) {
        std::string suffix = l.substr(l.find('.'));
        add("F" + suffix), add("B" + suffix);
      } else {
        add(l);
      }
    }
    return out;
  }
  bool IsCopper(const std::string& l) const { return std::find(copper_.begin(), copper_.end(), l) != copper_.end(); }

  std::string NetName(const SNode& item) const {
    const SNode* n = item.Child("net");
    if (!n) return {};
    if (!n->At(2).empty()) return n->At(2);  // the pad's own "(net 3 "GND")"
    auto it = nets_.find(int(n->Num(1)));
    return it == nets_.end() ? std::string() : it->second;
  }

  // A padstack for a pad's shape, size (turned by its angle) and hole.
  std::string Padstack(const std::string& shape, double w, double h, double angle, double hole) {
    bool round = shape == "circle" || (w == h && (shape == "oval" || shape == "roundrect"));
    double a = angle * kPi / 180;
    if (!round) {
      double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
      double rw = w * c + h * s, rh = w * s + h * c;
      w = rw, h = rh;
    }
    w = std::max(w, 1e-3), h = std::max(h, 1e-3);
    std::string name = round ? "round " + Fmt(w) : "rect " + Fmt(w) + "x" + Fmt(h);
    if (hole > 0) name += " drill " + Fmt(hole);
    if (!padstacks_.count(name)) {
      Json ps = {{"name", name}, {"shape", round ? "round" : "rect"}};
      if (round) ps["diameter"] = w;
      else ps["size"] = Json::array({w, h});
      if (hole > 0) ps["hole"] = hole;
      padstacks_[name] = ps;
    }
    return name;
  }

  void ReadFootprint(const SNode& fp) {
    Place place{XY(fp.Child("at")), fp.Child("at") ? fp.Child("at")->Num(3) : 0};
    std::string side = LayerOf(fp), refdes;
    Json attributes = Json::object();
    for (const SNode* p : fp.Children("property")) {
      if (p->At(1) == "Reference") refdes = p->At(2);
      else if (!p->At(1).empty()) attributes[p->At(1)] = p->At(2);
    }
    for (const SNode* t : fp.Children("fp_text")) {
      if (t->At(1) == "reference" && refdes.empty()) refdes = t->At(2);
      if (t->At(1) == "value" && !attributes.contains("Value")) attributes["Value"] = t->At(2);
    }
    if (refdes.empty()) refdes = "?";
    attributes["Footprint"] = fp.At(1);
    attributes["Side"] = side == "B.Cu" ? "bottom" : "top";
    attributes["Rotation"] = place.angle;
    Json comp = {{"refdes", refdes}, {"at", frame_.P(place.at)}, {"attributes", attributes}};
    if (known_.count(side)) comp["layer"] = side;
    Json pins = Json::array();
    for (const SNode* pad : fp.Children("pad")) {
      const SNode* at = pad->Child("at");
      Pt pos = place.Map(XY(at));
      double angle = at ? at->Num(3) : 0;
      const SNode* size = pad->Child("size");
      double w = size ? size->Num(1) : 0, h = size ? size->Num(2) : 0;
      const SNode* drill = pad->Child("drill");
      double hole = 0;
      if (drill) hole = drill->At(1) == "oval" ? std::min(drill->Num(2), drill->Num(3, drill->Num(2))) : drill->Num(1);
      std::vector<std::string> layers = Layers(pad->Child("layers")), copper;
      for (const auto& l : layers)
        if (IsCopper(l)) copper.push_back(l);
      if (!copper.empty()) layers = copper;
      std::string number = pad->At(1);
      if (number.empty() || !(w > 0)) {
        // A pad without a number (a mounting hole): drawn, no pin.
        for (const auto& l : layers) graphics_.push_back({{"layer", l}, {"points", Points(CirclePoints(pos, std::max(w, h) / 2))}});
        continue;
      }
      Json pin = {{"name", number}, {"at", frame_.P(pos)}, {"padstack", Padstack(pad->At(3), w, h, angle, hole)}};
      if (!layers.empty()) pin["layers"] = layers;
      if (std::string net = NetName(*pad); !net.empty()) pin["net"] = net;
      pins.push_back(pin);
    }
    comp["pins"] = pins;
    components_.push_back(comp);
    for (const auto& item : fp.items) {
      const std::string& head = item.Head();
      if (head.rfind("fp_", 0) == 0 && head != "fp_text") Graphic(item, head.substr(3), place);
    }
  }

  Json Points(const std::vector<Pt>& pts) {
    Json out = Json::array();
    for (const auto& p : pts) out.push_back(frame_.P(p));
    return out;
  }

  void Graphic(const SNode& item, const std::string& kind, const Place& place) {
    const std::string& layer = LayerOf(item);
    if (!known_.count(layer)) return;
    bool closed = false;
    std::vector<Pt> pts = ShapePoints(item, kind, closed);
    if (pts.size() < 2) return;
    for (auto& p : pts) p = place.Map(p);
    Json g = {{"layer", layer}, {"points", Points(pts)}};
    if (const SNode* fill = item.Child("fill"); fill && (fill->At(1) == "solid" || fill->At(1) == "yes")) g["filled"] = true;
    graphics_.push_back(g);
  }

  void Track(const SNode& item, const std::vector<Pt>& pts) {
    const std::string& layer = LayerOf(item);
    if (!known_.count(layer) || pts.size() < 2) return;
    std::string net = NetName(item);
    const SNode* width = item.Child("width");
    Json t = {{"layer", layer}, {"width", width ? width->Num(1) : 0.0}, {"points", Points(pts)}};
    traces_[net.empty() ? kNoNet : net].push_back(t);
  }

  void ReadVia(const SNode& via) {
    std::vector<std::string> ends = Layers(via.Child("layers")), layers;
    // A blind or buried via spans the copper between its two layers.
    if (ends.size() == 2 && IsCopper(ends[0]) && IsCopper(ends[1])) {
      auto a = std::find(copper_.begin(), copper_.end(), ends[0]), b = std::find(copper_.begin(), copper_.end(), ends[1]);
      if (a > b) std::swap(a, b);
      layers.assign(a, b + 1);
    } else {
      layers = ends;
    }
    const SNode* size = via.Child("size");
    const SNode* drill = via.Child("drill");
    double d = size ? size->Num(1) : 0;
    if (!(d > 0)) return;
    Json v = {{"at", frame_.P(XY(via.Child("at")))}, {"padstack", Padstack("circle", d, d, 0, drill ? drill->Num(1) : 0)}};
    if (!layers.empty()) v["layers"] = layers;
    if (std::string net = NetName(via); !net.empty()) v["net"] = net;
    vias_.push_back(v);
  }

  // A zone's copper: its filled areas, each a copper area of its net on its
  // layer.
  void ReadZone(const SNode& zone) {
    std::string net = NetName(zone);
    if (net.empty())
      if (const SNode* n = zone.Child("net_name")) net = n->At(1);
    if (net.empty()) return;  // a keep-out area
    std::string zoneLayer = LayerOf(zone);
    for (const SNode* fill : zone.Children("filled_polygon")) {
      std::string layer = LayerOf(*fill).empty() ? zoneLayer : LayerOf(*fill);
      std::vector<Pt> pts = PolyPoints(*fill);
      if (!known_.count(layer) || pts.size() < 3) continue;
      pts.push_back(pts.front());
      traces_[net].push_back({{"layer", layer}, {"area", true}, {"points", Points(pts)}});
    }
  }

  static constexpr const char* kNoNet = "<no net>";
  // Room about a board's items on its page, millimetres.
  static constexpr double kBoardMargin = 2;
  Frame frame_ = Frame::Empty();
  std::map<int, std::string> nets_;
  std::map<std::string, std::string> kinds_;
  std::vector<std::string> copper_;
  std::set<std::string> known_;
  Json layersJson_ = Json::array(), components_ = Json::array(), vias_ = Json::array(), graphics_ = Json::array();
  std::map<std::string, Json> traces_;
  std::map<std::string, Json> padstacks_;
};

// ---- Schematics ---------------------------------------------------------------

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

class SchematicReader {
 public:
  explicit SchematicReader(const std::string& folder) : folder_(folder) {}

  void Read(const SNode& root, const std::string& design, Json& ecad) {
    if (const SNode* si = root.Child("symbol_instances"))
      for (const SNode* p : si->Children("path"))
        if (const SNode* r = p->Child("reference")) {
          Instance& in = instances_[p->At(1)];
          in.refdes = r->At(1);
          if (const SNode* u = p->Child("unit")) in.unit = int(u->Num(1, 1));
        }
    if (const SNode* uuid = root.Child("uuid")) rootUuid_ = uuid->At(1);
    AddSheet(root, "", "", "Root", 0, -1);
    Connect();
    Json pages = Json::array();
    for (size_t i = 0; i < sheets_.size(); ++i) pages.push_back(PageJson(i));
    Json schematicPages = Json::array();
    for (size_t i = 0; i < sheets_.size(); ++i) schematicPages.push_back(i + 1);
    ecad = {{"type", "schematic"}, {"pages", pages},
            {"designs", Json::array({{{"name", design}, {"schematicPages", schematicPages}}})}};
  }

 private:
  struct Instance {
    std::string refdes;
    int unit = 1;
  };
  struct Pin {
    std::string number;
    Pt at;
    size_t node = 0;
  };
  struct Symbol {
    std::string refdes;
    int unit = 1, units = 1;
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
  };
  struct Sheet {
    std::string title, path;  // path: "/" and the sheet names down to it
    int parent = -1;
    const SNode* paper = nullptr;
    Frame frame;
    std::vector<Symbol> symbols;
    std::vector<Wire> wires;
    std::vector<Label> labels;
    std::vector<std::vector<Pt>> graphics;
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

  const SNode* Parsed(const std::string& file) {
    auto it = files_.find(file);
    if (it != files_.end()) return it->second.get();
    auto node = std::make_unique<SNode>();
    std::string text, why;
    int err = 0;
    // A sheet file is named from the root's folder, or by its full path.
    std::filesystem::path named(file);
    if (named.empty() || !ReadRegularFile((std::filesystem::path(folder_) / named).string(), text, err) ||
        !ParseSExpr(text, *node, why) || node->Head() != "kicad_sch")
      node.reset();
    return (files_[file] = std::move(node)).get();
  }

  void AddSheet(const SNode& file, const std::string& uuidPath, const std::string& namePath, const std::string& title,
                int depth, int parent) {
    if (sheets_.size() >= kMaxSheets || depth > 32) return;
    size_t index = sheets_.size();
    sheets_.emplace_back();
    sheets_[index].title = title;
    sheets_[index].path = namePath.empty() ? "/" : namePath + "/";
    sheets_[index].parent = parent;
    sheets_[index].paper = file.Child("paper");
    std::map<std::string, const SNode*> lib;
    if (const SNode* ls = file.Child("lib_symbols"))
      for (const SNode* s : ls->Children("symbol")) lib[s->At(1)] = s;
    for (const auto& item : file.items) {
      const std::string& head = item.Head();
      Sheet& s = sheets_[index];
      if (head == "wire") {
        auto pts = PolyPoints(item);
        for (size_t i = 1; i < pts.size(); ++i) {
          Wire w{pts[i - 1], pts[i], Node(s, pts[i - 1])};
          uf_.Join(w.node, Node(s, pts[i]));
          s.wires.push_back(w);
        }
      } else if (head == "junction") {
        Pt at = XY(item.Child("at"));
        s.taps.emplace_back(at, Node(s, at));
      } else if (head == "label" || head == "global_label" || head == "hierarchical_label") {
        Pt at = XY(item.Child("at"));
        s.labels.push_back({item.At(1), Node(s, at), head == "label" ? 0 : head == "global_label" ? 1 : 2});
        s.taps.emplace_back(at, s.labels.back().node);
      } else if (head == "symbol") {
        AddSymbol(s, item, lib, uuidPath);
      } else if (head == "polyline" || head == "bus" || head == "rectangle" || head == "circle" || head == "arc") {
        bool closed = false;
        auto pts = ShapePoints(item, head == "bus" ? "wire" : head, closed);
        if (pts.size() >= 2) s.graphics.push_back(pts);
      }
    }
    for (const SNode* sh : file.Children("sheet")) {
      std::string name, fileName;
      for (const SNode* p : sh->Children("property")) {
        if (p->At(1) == "Sheet name" || p->At(1) == "Sheetname") name = p->At(2);
        if (p->At(1) == "Sheet file" || p->At(1) == "Sheetfile") fileName = p->At(2);
      }
      Pt at = XY(sh->Child("at")), size = XY(sh->Child("size"));
      sheets_[index].graphics.push_back({at, {at.x + size.x, at.y}, {at.x + size.x, at.y + size.y}, {at.x, at.y + size.y}, at});
      std::string uuid = sh->Child("uuid") ? sh->Child("uuid")->At(1) : name;
      size_t child = sheets_.size();
      for (const SNode* pin : sh->Children("pin"))
        sheets_[index].labels.push_back({pin->At(1), Node(sheets_[index], XY(pin->Child("at"))), 3, child});
      const SNode* sub = Parsed(fileName);
      if (!sub) {
        // A missing sheet file: the sheet is an empty page.
        if (sheets_.size() < kMaxSheets) {
          sheets_.emplace_back();
          sheets_.back().title = name;
          sheets_.back().path = sheets_[index].path + name + "/";
          sheets_.back().parent = int(index);
        }
        continue;
      }
      AddSheet(*sub, uuidPath + "/" + uuid, sheets_[index].path + name, name, depth + 1, int(index));
    }
  }

  void AddSymbol(Sheet& s, const SNode& item, const std::map<std::string, const SNode*>& lib, const std::string& uuidPath) {
    const SNode* libName = item.Child("lib_name");
    const SNode* libId = item.Child("lib_id");
    auto it = lib.find(libName ? libName->At(1) : libId ? libId->At(1) : "");
    const SNode* def = it == lib.end() ? nullptr : it->second;
    Symbol sym;
    const SNode* at = item.Child("at");
    sym.at = XY(at);
    double angle = at ? at->Num(3) : 0;
    const SNode* mirror = item.Child("mirror");
    std::string mir = mirror ? mirror->At(1) : "";
    for (const SNode* p : item.Children("property")) {
      if (p->At(1) == "Reference") sym.refdes = p->At(2);
      else if (!p->At(1).empty()) sym.fields[p->At(1)] = p->At(2);
    }
    if (const SNode* u = item.Child("unit")) sym.unit = int(u->Num(1, 1));
    std::string uuid = item.Child("uuid") ? item.Child("uuid")->At(1) : "";
    // This instance's reference: the root's list of instances, or the
    // symbol's own list of them.
    if (auto in = instances_.find(uuidPath + "/" + uuid); in != instances_.end()) {
      sym.refdes = in->second.refdes;
      sym.unit = in->second.unit;
    } else if (const SNode* ins = item.Child("instances")) {
      for (const SNode* project : ins->Children("project"))
        for (const SNode* p : project->Children("path"))
          if (p->At(1) == "/" + rootUuid_ + uuidPath || p->At(1) == uuidPath)
            if (const SNode* r = p->Child("reference")) sym.refdes = r->At(1);
    }
    int convert = item.Child("convert") ? int(item.Child("convert")->Num(1, 1)) : 1;
    bool power = def && def->Child("power");
    // Library points (y upwards) mirrored, turned and placed on the sheet.
    auto place = [&](const Pt& p) {
      Pt q = p;
      if (mir == "x") q.y = -q.y;
      if (mir == "y") q.x = -q.x;
      double a = angle * kPi / 180, c = std::cos(a), sn = std::sin(a);
      Pt r{q.x * c - q.y * sn, q.x * sn + q.y * c};
      return Pt{sym.at.x + r.x, sym.at.y - r.y};
    };
    if (def) {
      std::set<int> units;
      for (const SNode* part : def->Children("symbol")) {
        // Units are named "<name>_<unit>_<style>"; unit 0 is common to all.
        const std::string& n = part->At(1);
        size_t b = n.rfind('_'), a = b == std::string::npos ? b : n.rfind('_', b - 1);
        if (a == std::string::npos) continue;
        int unit = std::atoi(n.substr(a + 1, b - a - 1).c_str()), style = std::atoi(n.substr(b + 1).c_str());
        if (unit > 0) units.insert(unit);
        if ((unit != 0 && unit != sym.unit) || (style != 0 && style != convert)) continue;
        for (const auto& g : part->items) {
          bool closed = false;
          auto pts = ShapePoints(g, g.Head(), closed);
          if (pts.size() >= 2) {
            for (auto& p : pts) p = place(p);
            s.graphics.push_back(pts);
          }
        }
        for (const SNode* pin : part->Children("pin")) {
          const SNode* num = pin->Child("number");
          Pin p{num ? num->At(1) : "", place(XY(pin->Child("at"))), 0};
          p.node = Node(s, p.at);
          // A hidden power input joins the net its name gives.
          bool hidden = false;
          for (const auto& a : pin->items) hidden = hidden || (!a.list && a.atom == "hide");
          if (hidden && !power && pin->At(1) == "power_in")
            if (const SNode* nm = pin->Child("name"); nm && !nm->At(1).empty())
              s.labels.push_back({nm->At(1), p.node, 1});
          if (power) {
            // A power symbol names its net by its value; a flag (its pin an
            // output) names none.
            if (pin->At(1) != "power_in") continue;
            std::string value = sym.fields.value("Value", "");
            s.labels.push_back({value.empty() && pin->Child("name") ? pin->Child("name")->At(1) : value, p.node, 1});
          } else {
            sym.pins.push_back(p);
          }
        }
      }
      sym.units = int(units.size());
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
    std::map<std::string, size_t> globals;
    for (size_t i = 0; i < sheets_.size(); ++i) {
      std::map<std::string, size_t> locals;
      for (const auto& l : sheets_[i].labels) {
        if (l.kind == 1) {
          if (auto [it, added] = globals.emplace(l.name, l.node); !added) uf_.Join(l.node, it->second);
        } else if (l.kind == 0) {
          if (auto [it, added] = locals.emplace(l.name, l.node); !added) uf_.Join(l.node, it->second);
        } else if (l.kind == 3 && l.child < sheets_.size()) {
          for (const auto& h : sheets_[l.child].labels)
            if (h.kind == 2 && h.name == l.name) uf_.Join(l.node, h.node);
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
        else if (l.kind != 3) offer(l.node, 1 + 2 * depth + (l.kind == 2), sheets_[i].path + l.name);
      for (const auto& sym : sheets_[i].symbols)
        for (const auto& p : sym.pins) offer(p.node, 1000, "Net-(" + sym.refdes + "-Pad" + p.number + ")");
    }
    for (auto& [root, n] : names) netNames_[root] = n.second;
  }

  std::string NetOf(size_t node) {
    size_t root = uf_.Root(node);
    auto it = netNames_.find(root);
    if (it != netNames_.end()) return it->second;
    return netNames_[root] = "Net-" + std::to_string(++unnamed_);
  }

  Json PageJson(size_t i) {
    Sheet& s = sheets_[i];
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
      Json pins = Json::array();
      for (const auto& p : sym.pins) {
        if (p.number.empty()) continue;
        Json pin = {{"name", p.number}, {"at", f.P(p.at)}};
        if (uses[uf_.Root(p.node)] > 1) pin["net"] = NetOf(p.node);
        pins.push_back(pin);
      }
      c["pins"] = pins;
      comps.push_back(c);
    }
    std::map<std::string, Json> traces;
    for (const auto& w : s.wires) traces[NetOf(w.node)].push_back({{"points", Json::array({f.P(w.a), f.P(w.b)})}});
    Json nets = Json::array();
    for (auto& [name, t] : traces) nets.push_back({{"name", name}, {"traces", t}});
    Json graphics = Json::array();
    for (const auto& g : s.graphics) {
      Json pts = Json::array();
      for (const auto& p : g) pts.push_back(f.P(p));
      graphics.push_back({{"points", pts}});
    }
    double pw = 297, ph = 210;
    PaperSize(s.paper, pw, ph);
    f.Note({pw, ph});
    page["components"] = comps;
    page["nets"] = nets;
    page["graphics"] = graphics;
    f.Finish(page);
    return page;
  }

  static constexpr size_t kMaxSheets = 1000;
  std::string folder_, rootUuid_;
  std::map<std::string, Instance> instances_;
  std::map<std::string, std::unique_ptr<SNode>> files_;
  std::vector<Sheet> sheets_;
  UnionFind uf_;
  std::map<size_t, std::string> netNames_;
  int unnamed_ = 0;
};

// The design of a schematic file (its root sheet): a page for each sheet
// instance below the root in the order the sheets stand, the sheet files
// read beside `path`.
void ReadKicadSchematic(const SNode& root, const std::string& path, const std::string& design, Json& ecad) {
  SchematicReader(std::filesystem::path(path).parent_path().string()).Read(root, design, ecad);
}

}  // namespace


int LoadKicadDocument(const std::string& path, LoadContext& ctx, Document& doc, std::string& why) {
  std::string text;
  int error = PAN_ERR_NONE;
  if (!ReadRegularFile(path, text, error, &why)) return error;
  if (!ctx.Progress("Reading design")) return PAN_ERR_INTERRUPTED;
  SNode root;
  if (!ParseSExpr(text, root, why)) return PAN_ERR_BADFORMAT;
  text.clear();
  std::string design = std::filesystem::path(path).stem().string();
  Json ecad;
  if (root.Head() == "kicad_pcb") {
    BoardReader().Read(root, design, ecad);
    doc.description = "KiCad board";
  } else if (root.Head() == "kicad_sch") {
    ReadKicadSchematic(root, path, design, ecad);
    doc.description = "KiCad schematic";
  } else {
    why = "line " + std::to_string(root.line) + ": not a board or schematic (\"" + root.Head() + "\")";
    return PAN_ERR_BADFORMAT;
  }
  doc.kind = PAN_KIND_VECTOR;
  return ReadJsonEcad(ecad, ctx, doc, why);
}

bool IsKicadFile(const unsigned char* head, size_t n, const std::string& ext) {
  if (ext == ".kicad_pcb" || ext == ".kicad_sch") return true;
  std::string h(reinterpret_cast<const char*>(head), n);
  size_t i = h.find_first_not_of(" \t\r\n");
  return i != std::string::npos && (h.compare(i, 10, "(kicad_pcb") == 0 || h.compare(i, 10, "(kicad_sch") == 0);
}

}  // namespace ctlbase::ecad
