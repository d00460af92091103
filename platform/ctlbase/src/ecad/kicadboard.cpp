// The board reader: layers in stack order (copper known by its type or its
// number, whatever its name), footprints as components with their pads as
// pins of every shape, tracks, arcs, vias and zone fills on their nets (or on
// none), drawings at their width and texts in the single-line font.
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>

#include "ecad/kicadread.h"

namespace ctlbase::ecad::kicad {
namespace {

// A point turned about the origin (degrees, counter-clockwise as seen with
// y down).
Pt Turn(const Pt& p, double angle) {
  if (angle == 0) return p;
  double a = angle * kPi / 180, c = std::cos(a), s = std::sin(a);
  return {p.x * c + p.y * s, -p.x * s + p.y * c};
}

// A placement: the point of origin and the angle, applied to points
// relative to it.
struct Place {
  Pt at;
  double angle = 0;
  Pt Map(const Pt& p) const {
    Pt q = Turn(p, angle);
    return {at.x + q.x, at.y + q.y};
  }
};

bool QuarterTurn(double angle) {
  double q = std::fmod(std::fabs(angle), 90);
  return q < 1e-9 || 90 - q < 1e-9;
}

// An outline about the origin: a band of a width along a segment with round
// ends (a stroke of a custom pad).
std::vector<Pt> Stadium(const Pt& a, const Pt& b, double r) {
  double t = std::atan2(b.y - a.y, b.x - a.x);
  std::vector<Pt> out;
  const int n = 8;
  for (int i = 0; i <= n; ++i) {
    double u = t + kPi / 2 + kPi * i / n;
    out.push_back({a.x + r * std::cos(u), a.y + r * std::sin(u)});
  }
  for (int i = 0; i <= n; ++i) {
    double u = t - kPi / 2 + kPi * i / n;
    out.push_back({b.x + r * std::cos(u), b.y + r * std::sin(u)});
  }
  return out;
}

// A rectangle of w x h about the origin with rounded (radius r) and cut
// (size c) corners, in the order top left, top right, bottom right, bottom
// left (y down).
std::vector<Pt> RoundedRect(double w, double h, double r, double c, const bool cut[4]) {
  std::vector<Pt> out;
  const double hx = w / 2, hy = h / 2;
  const Pt corners[4] = {{-hx, -hy}, {hx, -hy}, {hx, hy}, {-hx, hy}};
  // Each corner's turn: from the direction into it to the one out of it.
  const double start[4] = {kPi, 1.5 * kPi, 0, 0.5 * kPi};
  for (int k = 0; k < 4; ++k) {
    const Pt& p = corners[k];
    double sx = p.x < 0 ? 1 : -1, sy = p.y < 0 ? 1 : -1;  // towards the inside
    if (cut[k] && c > 0) {
      // Along the edge into the corner, then along the edge out of it.
      bool vertical = k == 0 || k == 2;  // the edge into corner 0 runs up the left side
      out.push_back(vertical ? Pt{p.x, p.y + sy * c} : Pt{p.x + sx * c, p.y});
      out.push_back(vertical ? Pt{p.x + sx * c, p.y} : Pt{p.x, p.y + sy * c});
    } else if (r > 0) {
      Pt centre{p.x + sx * r, p.y + sy * r};
      for (int i = 0; i <= 6; ++i) {
        double u = start[k] + 0.5 * kPi * i / 6;
        out.push_back({centre.x + r * std::cos(u), centre.y + r * std::sin(u)});
      }
    } else {
      out.push_back(p);
    }
  }
  return out;
}

std::vector<Pt> Oval(double w, double h) {
  double r = std::min(w, h) / 2;
  if (w >= h) return Stadium({-(w / 2 - r), 0}, {w / 2 - r, 0}, r);
  return Stadium({0, -(h / 2 - r)}, {0, h / 2 - r}, r);
}

// The shape of a pad: a disc, an upright rectangle, or outlines (turned,
// about the pad's centre, y down).
struct PadShape {
  enum Kind { kRound, kRect, kPolygon } kind = kRound;
  double w = 0, h = 0;
  std::vector<std::vector<Pt>> rings;
  std::string key;  // what tells two shapes apart
};

class BoardReader : public Numbers {
 public:
  bool Read(const SNode& root, const std::string& design, Json& ecad, std::string& why) {
    version_ = Num(root.Child("version"), 1, 0);
    ReadLayers(root);
    for (const SNode* n : root.Children("net")) {
      double number = 0;
      if (const SNode* id = n->Item(1); id && id->AsNumber(number)) nets_[int(number)] = n->Str(2);
    }
    for (const SNode& item : root.Items()) {
      std::string_view head = item.Head();
      if (head == "footprint" || head == "module") ReadFootprint(item);
      else if (head == "segment") Track(item, {XY(item.Child("start")), XY(item.Child("end"))});
      else if (head == "arc") Track(item, ArcPoints(XY(item.Child("start")), XY(item.Child("mid")), XY(item.Child("end"))));
      else if (head == "via") ReadVia(item);
      else if (head == "zone") ReadZone(item);
      else if (head == "gr_text") Text(item, item.Str(1), Place{}, false, "", "");
      else if (head == "dimension") ReadDimension(item);
      else if (head.substr(0, 3) == "gr_") Graphic(item, head.substr(3), Place{});
      if (!fault.empty()) break;
    }
    if (!fault.empty()) {
      why = fault;
      return false;
    }
    // The page is the board and what lies about it, with a margin, not its
    // sheet of paper (without anything on it: the paper).
    if (frame_.IsEmpty()) {
      double pw = 297, ph = 210;
      PaperSize(root.Child("paper"), *this, pw, ph);
      frame_ = Frame();
      frame_.Note({0, 0});
      frame_.Note({pw, ph});
    } else {
      frame_.Note({frame_.minX - kBoardMargin, frame_.minY - kBoardMargin});
      frame_.Note({frame_.maxX + kBoardMargin, frame_.maxY + kBoardMargin});
    }
    Json page = {{"type", "board"}, {"title", Title(root, design)}};
    page["layers"] = std::move(layersJson_);
    page["components"] = std::move(components_);
    Json nets = Json::array();
    for (auto& [name, traces] : traces_) nets.push_back({{"name", name}, {"traces", std::move(traces)}});
    traces_.clear();
    page["nets"] = std::move(nets);
    page["traces"] = std::move(loose_);
    page["vias"] = std::move(vias_);
    page["holes"] = std::move(holes_);
    page["graphics"] = std::move(graphics_);
    page["texts"] = std::move(texts_);
    frame_.Finish(page);
    Json padstacks = Json::array();
    for (auto& [name, ps] : padstacks_) padstacks.push_back(std::move(ps));
    ecad = {{"type", "board"},
            {"padstacks", std::move(padstacks)},
            {"pages", Json::array({std::move(page)})},
            {"bomAttributes", Json::array({"Value", "Footprint"})},
            {"designs", Json::array({{{"name", design}, {"pcbPage", 1}}})}};
    return true;
  }

 private:
  static std::string Title(const SNode& root, const std::string& fallback) {
    if (const SNode* tb = root.Child("title_block"))
      if (const SNode* t = tb->Child("title"); t && !t->At(1).empty()) return t->Str(1);
    return fallback;
  }

  // ---- Layers ----------------------------------------------------------------

  struct LayerInfo {
    int number = 0;
    std::string name, type;
    bool copper = false;
  };

  // Layers in their stack order: the front's technical layers from the
  // outside in, the copper layers, the back's from the inside out, then the
  // rest as the file lists them. Copper is what the file types as signal,
  // power, mixed or jumper (whatever its name), the front copper the one
  // numbered 0, the back "B.Cu" or else number 31 or the last; any name the
  // file may use for a layer (its own, its user name, the standard names of
  // the copper) leads to it.
  void ReadLayers(const SNode& root) {
    std::vector<LayerInfo> all, copper;
    if (const SNode* layers = root.Child("layers"))
      for (const SNode& l : layers->Items()) {
        if (!l.list() || l.At(1).empty()) continue;
        LayerInfo info;
        double number = -1;
        if (const SNode* n = l.Item(0)) n->AsNumber(number);
        info.number = int(number);
        info.name = l.Str(1);
        info.type = l.Str(2);
        static const std::set<std::string, std::less<>> copperTypes = {"signal", "power", "mixed", "jumper"};
        info.copper = copperTypes.count(info.type) ||
                      (info.type.empty() && info.name.size() > 3 && info.name.compare(info.name.size() - 3, 3, ".Cu") == 0);
        all.push_back(info);
        alias_[info.name] = info.name;
        if (l.Item(3) && !l.At(3).empty()) alias_.emplace(l.Str(3), info.name);
        if (info.copper) copper.push_back(info);
      }
    if (!copper.empty()) {
      auto byNumber = [](const LayerInfo& a, const LayerInfo& b) { return a.number < b.number; };
      std::stable_sort(copper.begin(), copper.end(), byNumber);
      auto front = std::find_if(copper.begin(), copper.end(), [](const LayerInfo& l) { return l.number == 0; });
      if (front == copper.end()) front = copper.begin();
      LayerInfo f = *front;
      copper.erase(front);
      std::vector<LayerInfo> stack{f};
      if (!copper.empty()) {
        auto back = std::find_if(copper.begin(), copper.end(), [](const LayerInfo& l) { return l.name == "B.Cu"; });
        if (back == copper.end())
          back = std::find_if(copper.begin(), copper.end(), [](const LayerInfo& l) { return l.number == 31; });
        if (back == copper.end()) back = copper.end() - 1;
        LayerInfo b = *back;
        copper.erase(back);
        for (size_t k = 0; k < copper.size(); ++k) {
          stack.push_back(copper[k]);
          alias_.emplace("In" + std::to_string(k + 1) + ".Cu", copper[k].name);
        }
        stack.push_back(b);
      }
      for (const auto& l : stack) copper_.push_back(l.name);
      front_ = copper_.front(), back_ = copper_.back();
      alias_.emplace("F.Cu", front_);
      alias_.emplace("B.Cu", back_);
    }
    static const char* front[] = {"F.CrtYd", "F.Fab", "F.SilkS", "F.Mask", "F.Paste", "F.Adhes"};
    static const char* back[] = {"B.Adhes", "B.Paste", "B.Mask", "B.SilkS", "B.Fab", "B.CrtYd"};
    auto present = [&](const std::string& n) {
      return std::any_of(all.begin(), all.end(), [&](const LayerInfo& l) { return l.name == n && !l.copper; });
    };
    std::vector<std::string> order;
    for (const char* f : front)
      if (present(f)) order.push_back(f);
    order.insert(order.end(), copper_.begin(), copper_.end());
    for (const char* b : back)
      if (present(b)) order.push_back(b);
    for (const auto& l : all)
      if (std::find(order.begin(), order.end(), l.name) == order.end()) order.push_back(l.name);
    static const char* copperColours[] = {"#c83434", "#4d7fc4", "#7fc87f", "#ce7d2c", "#4fcbcb", "#db628b"};
    for (const std::string& name : order) {
      Json l = {{"name", name}};
      auto ci = std::find(copper_.begin(), copper_.end(), name);
      std::string colour = "#606060";
      bool visible = true;
      if (ci != copper_.end()) {
        size_t k = size_t(ci - copper_.begin());
        colour = k == 0 ? copperColours[0] : k + 1 == copper_.size() ? copperColours[1] : copperColours[2 + k % 4];
        std::string type;
        for (const auto& a : all)
          if (a.name == name) type = a.type;
        l["physical"] = name;
        l["function"] = type.empty() ? "signal" : type;
      } else {
        if (name.find("SilkS") != std::string::npos) colour = "#8c8c00";
        else if (name == "Edge.Cuts") colour = "#a08000";
        else if (name.find("Mask") != std::string::npos || name.find("Paste") != std::string::npos ||
                 name.find("Adhes") != std::string::npos)
          colour = "#8c008c", visible = false;
        else if (name.find("CrtYd") != std::string::npos || name.find("Fab") != std::string::npos)
          colour = "#808080", visible = false;
        // A front or back technical layer belongs to its side's outer copper.
        if (!copper_.empty() && name.size() > 2 && name[1] == '.' && (name[0] == 'F' || name[0] == 'B')) {
          l["physical"] = name[0] == 'F' ? front_ : back_;
          l["function"] = name.substr(2);
        }
      }
      l["color"] = colour;
      l["visible"] = visible;
      layersJson_.push_back(std::move(l));
    }
  }

  // The layer a name leads to ("" for none the board has).
  std::string Resolve(std::string_view name) const {
    auto it = alias_.find(name);
    return it == alias_.end() ? std::string() : it->second;
  }
  std::string LayerOf(const SNode& n) const {
    const SNode* l = n.Child("layer");
    return l ? Resolve(l->At(1)) : std::string();
  }
  bool IsCopper(const std::string& l) const { return std::find(copper_.begin(), copper_.end(), l) != copper_.end(); }

  // The layers a pad or via names, wildcards ("*.Cu", "F&B.Cu", "*.Mask")
  // spelt out; copper first.
  std::vector<std::string> Layers(const SNode* layers) const {
    std::vector<std::string> out;
    if (!layers) return out;
    auto add = [&](const std::string& l) {
      if (!l.empty() && std::find(out.begin(), out.end(), l) == out.end()) out.push_back(l);
    };
    for (size_t i = 1; i < layers->Size(); ++i) {
      std::string l = layers->Str(i);
      if (l == "*.Cu") {
        for (const auto& c : copper_) add(c);
      } else if (l == "F&B.Cu") {
        add(front_), add(back_);
      } else if (l.size() > 2 && (l[0] == '*' || l.rfind("F&B.", 0) == 0) && l.find('.') != std::string::npos) {
        std::string suffix = l.substr(l.find('.'));
        add(Resolve("F" + suffix)), add(Resolve("B" + suffix));
      } else {
        add(Resolve(l));
      }
    }
    std::stable_partition(out.begin(), out.end(), [&](const std::string& l) { return IsCopper(l); });
    return out;
  }

  std::string NetName(const SNode& item) const {
    const SNode* n = item.Child("net");
    if (!n) return {};
    if (!n->At(2).empty()) return n->Str(2);  // a pad's own "(net 3 "GND")"
    double number = 0;
    if (!n->Item(1) || !n->Item(1)->AsNumber(number)) return n->Str(1);  // a net by its name
    auto it = nets_.find(int(number));
    return it == nets_.end() ? std::string() : it->second;
  }

  // ---- Pads ------------------------------------------------------------------

  // The outlines of a custom pad's primitives (about the pad, unturned).
  void Primitives(const SNode& prims, std::vector<std::vector<Pt>>& rings) {
    for (const SNode& p : prims.Items()) {
      std::string_view head = p.Head();
      if (head.substr(0, 3) != "gr_") continue;
      std::string_view kind = head.substr(3);
      bool closed = false;
      std::vector<Pt> pts = ShapePoints(*this, p, kind, closed);
      double width = StrokeWidth(*this, p);
      // Polygons are filled unless they say otherwise ((fill no): an
      // outline at its width); other shapes when they say so.
      bool filled = Filled(p, kind == "poly") || (kind == "circle" && !(width > 0));
      if (pts.size() >= 3 && filled) rings.push_back(pts);
      if (width > 0)
        for (size_t i = 1; i < pts.size(); ++i) rings.push_back(Stadium(pts[i - 1], pts[i], width / 2));
    }
  }

  PadShape ShapeOf(const SNode& pad, double w, double h, double angle) {
    PadShape s = LocalShape(pad, w, h, angle);
    // A shape set off its hole (the pad's point) moves with the pad's turn.
    const SNode* drill = pad.Child("drill");
    const SNode* offset = drill ? drill->Child("offset") : nullptr;
    Pt by = Turn(XY(offset), angle);
    if (by.x == 0 && by.y == 0) return s;
    if (s.kind == PadShape::kRound) s.rings = {CirclePoints({0, 0}, s.w / 2)};
    if (s.kind == PadShape::kRect) s.rings = {{{-s.w / 2, -s.h / 2}, {s.w / 2, -s.h / 2}, {s.w / 2, s.h / 2}, {-s.w / 2, s.h / 2}}};
    s.kind = PadShape::kPolygon;
    for (auto& r : s.rings)
      for (auto& p : r) p = {p.x + by.x, p.y + by.y};
    s.key += " offset " + Fmt(by.x) + "," + Fmt(by.y);
    return s;
  }

  PadShape LocalShape(const SNode& pad, double w, double h, double angle) {
    PadShape s;
    std::string_view shape = pad.At(3);
    double ratio = 0.25;
    if (const SNode* r = pad.Child("roundrect_rratio")) ratio = std::clamp(Num(r, 1, 0.25), 0.0, 0.5);
    double chamfer = 0;
    bool cut[4] = {false, false, false, false};
    if (const SNode* c = pad.Child("chamfer_ratio")) chamfer = std::clamp(Num(c, 1), 0.0, 0.5) * std::min(w, h);
    if (const SNode* c = pad.Child("chamfer")) {
      cut[0] = c->HasWord("top_left"), cut[1] = c->HasWord("top_right");
      cut[2] = c->HasWord("bottom_right"), cut[3] = c->HasWord("bottom_left");
    }
    bool chamfered = chamfer > 0 && (cut[0] || cut[1] || cut[2] || cut[3]);
    std::vector<Pt> ring;
    std::string key;
    if (shape == "circle" || (w == h && !chamfered && (shape == "oval" || (shape == "roundrect" && ratio >= 0.5)))) {
      s.kind = PadShape::kRound;
      s.w = s.h = shape == "circle" ? w : std::min(w, h);
      s.key = "round " + Fmt(s.w);
      return s;
    }
    if (shape == "rect" && !chamfered && QuarterTurn(angle)) {
      s.kind = PadShape::kRect;
      bool across = std::fabs(std::fmod(std::fabs(angle) + 45, 180) - 45) > 45;  // turned by 90 or 270
      s.w = across ? h : w, s.h = across ? w : h;
      s.key = "rect " + Fmt(s.w) + "x" + Fmt(s.h);
      return s;
    }
    s.kind = PadShape::kPolygon;
    if (shape == "oval") {
      ring = Oval(w, h);
      key = "oval " + Fmt(w) + "x" + Fmt(h);
    } else if (shape == "trapezoid") {
      const SNode* d = pad.Child("rect_delta");
      double dx = Num(d, 1) / 2, dy = Num(d, 2) / 2, hx = w / 2, hy = h / 2;
      ring = {{-hx - dy, hy + dx}, {hx + dy, hy - dx}, {hx - dy, -hy + dx}, {-hx + dy, -hy - dx}};
      key = "trapezoid " + Fmt(w) + "x" + Fmt(h) + " delta " + Fmt(dx) + "," + Fmt(dy);
    } else if (shape == "custom") {
      // The anchor, and the primitives about it.
      const SNode* opts = pad.Child("options");
      const SNode* anchor = opts ? opts->Child("anchor") : nullptr;
      if (anchor && anchor->At(1) == "circle") s.rings.push_back(CirclePoints({0, 0}, w / 2));
      else s.rings.push_back({{-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}, {-w / 2, h / 2}});
      if (const SNode* prims = pad.Child("primitives")) Primitives(*prims, s.rings);
      key = "custom";
    } else {
      // A rectangle (turned), a rounded one, or one with cut corners.
      double r = shape == "roundrect" ? ratio * std::min(w, h) : 0;
      ring = RoundedRect(w, h, r, chamfered ? chamfer : 0, cut);
      key = std::string(shape) + " " + Fmt(w) + "x" + Fmt(h);
      if (r > 0) key += " r" + Fmt(r);
      if (chamfered) key += " c" + Fmt(chamfer) + (cut[0] ? "a" : "") + (cut[1] ? "b" : "") + (cut[2] ? "c" : "") + (cut[3] ? "d" : "");
    }
    if (!ring.empty()) s.rings.push_back(std::move(ring));
    for (auto& r : s.rings)
      for (auto& p : r) p = Turn(p, angle);
    if (key == "custom") {
      // Custom shapes are told apart by their outlines.
      std::string all;
      for (const auto& r : s.rings)
        for (const auto& p : r) all += Fmt(p.x) + "," + Fmt(p.y) + ";";
      char hex[32];
      std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(all));
      s.key = std::string("custom ") + hex;
    } else {
      s.key = key + (angle != 0 ? " @" + Fmt(angle) : "");
    }
    return s;
  }

  // Whether a pad's oval drill is as large as the pad.
  bool SlotCovers(const SNode& pad, double w, double h) {
    const SNode* drill = pad.Child("drill");
    return drill && Num(drill, 2) >= w - 1e-9 && Num(drill, 3, Num(drill, 2)) >= h - 1e-9;
  }

  // The padstack of a pad shape with its hole (a slot: its outline about
  // the pad's point).
  std::string Padstack(const PadShape& s, double hole, const std::vector<Pt>& slot = {}) {
    std::string name = s.key;
    if (hole > 0) name += " drill " + Fmt(hole);
    if (!slot.empty()) {
      double sx = 0, sy = 0;
      for (const auto& p : slot) sx = std::max(sx, std::fabs(p.x)), sy = std::max(sy, std::fabs(p.y));
      name += " slot " + Fmt(2 * sx) + "x" + Fmt(2 * sy) + "/" + Fmt(slot.front().x) + "," + Fmt(slot.front().y);
    }
    if (padstacks_.count(name)) return name;
    Json ps = {{"name", name}};
    if (s.kind == PadShape::kRound) {
      ps["shape"] = "round", ps["diameter"] = std::max(s.w, 1e-3);
    } else if (s.kind == PadShape::kRect) {
      ps["shape"] = "rect", ps["size"] = Json::array({std::max(s.w, 1e-3), std::max(s.h, 1e-3)});
    } else {
      // Outlines about the centre, y up as on the page.
      Json rings = Json::array();
      for (const auto& r : s.rings) {
        std::vector<Pt> up;
        up.reserve(r.size());
        for (const auto& p : r) up.push_back({p.x, -p.y});
        rings.push_back(PackPoints(up));
      }
      ps["shape"] = "polygon", ps["rings"] = std::move(rings);
    }
    if (hole > 0) ps["hole"] = hole;
    if (!slot.empty()) {
      std::vector<Pt> up;
      for (const auto& p : slot) up.push_back({p.x, -p.y});
      ps["slot"] = PackPoints(up);
    }
    padstacks_[name] = std::move(ps);
    return name;
  }

  // The outlines of a pad shape at a point of the file, as page graphics.
  void DrawShape(const PadShape& s, const Pt& at, const std::string& layer) {
    std::vector<std::vector<Pt>> rings = s.rings;
    if (s.kind == PadShape::kRound) rings = {CirclePoints({0, 0}, s.w / 2)};
    if (s.kind == PadShape::kRect) rings = {{{-s.w / 2, -s.h / 2}, {s.w / 2, -s.h / 2}, {s.w / 2, s.h / 2}, {-s.w / 2, s.h / 2}}};
    for (auto& r : rings) {
      for (auto& p : r) p = {at.x + p.x, at.y + p.y};
      graphics_.push_back({{"layer", layer}, {"points", frame_.Points(r)}, {"filled", true}});
    }
  }

  // ---- Footprints ------------------------------------------------------------

  // A text of a footprint or of the board, with its variables filled in;
  // footprint texts stay readable unless unlocked.
  void Text(const SNode& item, std::string text, const Place& place, bool upright, const std::string& refdes,
            const std::string& value) {
    std::string layer = LayerOf(item);
    if (layer.empty()) return;
    Effects e = ReadEffects(*this, item, 0.15);
    if (e.hidden || text.empty()) return;
    auto fill = [&](const char* var, const std::string& with) {
      for (size_t at = text.find(var); at != std::string::npos; at = text.find(var, at + with.size()))
        text.replace(at, std::strlen(var), with);
    };
    fill("${REFERENCE}", refdes), fill("%R", refdes), fill("${VALUE}", value), fill("%V", value);
    const SNode* at = item.Child("at");
    double angle = Angle(at);
    if (upright && !Flag(item, "unlocked") && !(at && at->HasWord("unlocked"))) {
      double a = std::fmod(std::fmod(angle, 360) + 360, 360);
      if (a > 90 + 1e-9 && a <= 270 + 1e-9) angle -= 180;
    }
    Json t = TextJson(text, place.Map(XY(at)), angle, e, layer, frame_);
    // A text of an outline font keeps its glyphs' outlines as the tool drew
    // them (on the board, placed), while they are of the text it shows.
    if (const SNode* cache = item.Child("render_cache"); cache && cache->At(1) == text) {
      Json rings = Json::array();
      for (const SNode* poly : cache->Children("polygon")) {
        std::vector<Pt> pts = PolyPoints(*this, *poly);
        if (pts.size() >= 3) rings.push_back(frame_.Points(pts));
      }
      if (!rings.empty()) t["outlines"] = std::move(rings);
    }
    if (const SNode* l = item.Child("layer"); l && l->HasWord("knockout")) t["knockout"] = true;
    texts_.push_back(std::move(t));
  }

  void ReadFootprint(const SNode& fp) {
    const SNode* atNode = fp.Child("at");
    Place place{XY(atNode), Angle(atNode)};
    std::string side = LayerOf(fp), refdes, value;
    Json attributes = Json::object();
    for (const SNode* p : fp.Children("property")) {
      if (p->At(1) == "Reference") refdes = p->Str(2);
      else if (p->At(1) == "Value") value = p->Str(2);
      else if (!p->At(1).empty()) attributes[p->Str(1)] = p->Str(2);
    }
    for (const SNode* t : fp.Children("fp_text")) {
      if (t->At(1) == "reference" && refdes.empty()) refdes = t->Str(2);
      if (t->At(1) == "value" && value.empty()) value = t->Str(2);
    }
    if (!value.empty()) attributes["Value"] = value;
    attributes["Footprint"] = fp.Str(1);
    bool bottom = !back_.empty() && side == back_ && back_ != front_;
    attributes["Side"] = bottom ? "bottom" : "top";
    attributes["Rotation"] = place.angle;
    // What the bill of materials leaves out: footprints marked so (or
    // virtual, as older files mark them), and those without a reference.
    const SNode* attr = fp.Child("attr");
    bool excluded = (attr && (attr->HasWord("exclude_from_bom") || attr->HasWord("virtual"))) || refdes.empty() ||
                    refdes == "REF**";
    Json comp = {{"refdes", refdes.empty() ? std::string("?") : refdes}, {"at", frame_.P(place.at)}};
    if (excluded) comp["excludeFromBom"] = true;
    if (!side.empty()) comp["layer"] = side;
    Json pins = Json::array();
    for (const SNode* pad : fp.Children("pad")) ReadPad(*pad, place, pins);
    comp["attributes"] = std::move(attributes);
    comp["pins"] = std::move(pins);
    components_.push_back(std::move(comp));
    for (const SNode& item : fp.Items()) {
      std::string_view head = item.Head();
      if (head == "fp_text") Text(item, item.Str(2), place, true, refdes, value);
      else if (head == "property" && item.Child("layer")) Text(item, item.Str(2), place, true, refdes, value);
      else if (head.substr(0, 3) == "fp_") Graphic(item, head.substr(3), place);
    }
  }

  void ReadPad(const SNode& pad, const Place& place, Json& pins) {
    const SNode* at = pad.Child("at");
    Pt pos = place.Map(XY(at));
    double angle = Angle(at);
    const SNode* size = pad.Child("size");
    double w = Num(size, 1), h = Num(size, 2, w);
    double hole = 0;
    std::vector<Pt> slot;
    if (const SNode* drill = pad.Child("drill")) {
      // (drill d), (drill oval w h), (drill (offset x y)) on a surface pad;
      // an oval drill is a slot, turned with the pad.
      if (drill->At(1) == "oval") {
        double sw = Num(drill, 2), sh = Num(drill, 3, sw);
        hole = std::min(sw, sh);
        if (std::fabs(sw - sh) > 1e-9 && hole > 0) {
          slot = Oval(sw, sh);
          for (auto& p : slot) p = Turn(p, angle);
        }
      } else if (drill->Item(1) && !drill->Item(1)->list()) {
        hole = Num(drill, 1);
      }
    }
    std::vector<std::string> layers = Layers(pad.Child("layers"));
    std::string number = pad.Str(1);
    if (!(w > 0) || !(h > 0)) return;
    PadShape shape = ShapeOf(pad, w, h, angle);
    // A pad without copper (an opening of the paste or the mask alone)
    // has no number whatever it says.
    // An unplated hole has no copper, and no number either.
    bool unplated = pad.At(2) == "np_thru_hole";
    if (unplated || (!layers.empty() && std::none_of(layers.begin(), layers.end(), [&](const std::string& l) { return IsCopper(l); })))
      number.clear();
    if (number.empty()) {
      // A pad without a number (a mounting hole, a tab): its copper and
      // the rest of it drawn, and its hole, no pin.
      if (hole > 0) holes_.push_back({{"at", frame_.P(pos)}, {"padstack", Padstack(shape, hole, slot)}});
      // A bare hole has no opening of its own either.
      if (unplated && (slot.empty() ? hole >= std::max(w, h) - 1e-9 : SlotCovers(pad, w, h))) return;
      for (const auto& l : layers)
        if (!unplated || !IsCopper(l)) DrawShape(shape, pos, l);
      return;
    }
    Json pin = {{"name", number}, {"at", frame_.P(pos)}, {"padstack", Padstack(shape, hole, slot)}};
    if (!layers.empty()) pin["layers"] = layers;
    if (std::string net = NetName(pad); !net.empty()) pin["net"] = net;
    pins.push_back(std::move(pin));
  }

  // ---- Drawings, tracks, vias, zones ----------------------------------------

  void Graphic(const SNode& item, std::string_view kind, const Place& place) {
    std::string layer = LayerOf(item);
    if (layer.empty()) return;
    bool closed = false;
    std::vector<Pt> pts = ShapePoints(*this, item, kind, closed);
    if (pts.size() < 2) return;
    for (auto& p : pts) p = place.Map(p);
    double width = StrokeWidth(*this, item, 0);
    // Polygons of the older files are filled without saying so.
    bool filled = closed && Filled(item, kind == "poly" && version_ < kFillTokenVersion);
    Json g = {{"layer", layer}, {"points", frame_.Points(pts)}};
    if (width > 0) g["width"] = width;
    if (filled) g["filled"] = true;
    graphics_.push_back(std::move(g));
  }

  // The lines and text of a dimension (lines in the older files' form).
  void ReadDimension(const SNode& d) {
    if (const SNode* t = d.Child("gr_text")) Text(*t, t->Str(1), Place{}, false, "", "");
    std::string layer = LayerOf(d);
    double width = StrokeWidth(*this, d, 0.15);
    if (layer.empty()) return;
    for (const char* part : {"feature1", "feature2", "crossbar", "arrow1a", "arrow1b", "arrow2a", "arrow2b"})
      if (const SNode* f = d.Child(part)) {
        auto pts = PolyPoints(*this, *f);
        if (pts.size() >= 2) graphics_.push_back({{"layer", layer}, {"points", frame_.Points(pts)}, {"width", width}});
      }
  }

  void Track(const SNode& item, const std::vector<Pt>& pts) {
    std::string layer = LayerOf(item);
    if (layer.empty() || pts.size() < 2) return;
    std::string net = NetName(item);
    Json t = {{"layer", layer}, {"width", StrokeWidth(*this, item, 0)}, {"points", frame_.Points(pts)}};
    // Tracks on no net are traces of none.
    (net.empty() ? loose_ : traces_[net]).push_back(std::move(t));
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
    double d = Num(size, 1);
    if (!(d > 0)) return;
    PadShape disc;
    disc.w = disc.h = d;
    disc.key = "round " + Fmt(d);
    Json v = {{"at", frame_.P(XY(via.Child("at")))}, {"padstack", Padstack(disc, Num(drill, 1))}};
    if (!layers.empty()) v["layers"] = layers;
    if (std::string net = NetName(via); !net.empty()) v["net"] = net;
    vias_.push_back(std::move(v));
  }

  // A zone's copper: its filled areas, each a copper area of its net (or of
  // none) on its layer; outlines stroked at the zone's least width where
  // the file says so (as older files do without saying).
  void ReadZone(const SNode& zone) {
    std::string net = NetName(zone);
    if (net.empty())
      if (const SNode* n = zone.Child("net_name")) net = n->Str(1);
    std::string zoneLayer = LayerOf(zone);
    const SNode* thick = zone.Child("filled_areas_thickness");
    bool stroked = thick ? thick->At(1) != "no" : version_ < kFillTokenVersion;
    double width = stroked ? Num(zone.Child("min_thickness"), 1) : 0;
    for (const SNode* fill : zone.Children("filled_polygon")) {
      std::string layer = fill->Child("layer") ? LayerOf(*fill) : zoneLayer;
      std::vector<Pt> pts = PolyPoints(*this, *fill);
      if (layer.empty() || pts.size() < 3) continue;
      pts.push_back(pts.front());
      Json area = {{"layer", layer}, {"area", true}, {"points", frame_.Points(pts)}};
      if (width > 0) graphics_.push_back({{"layer", layer}, {"points", PackPoints(pts)}, {"width", width}});
      (net.empty() ? loose_ : traces_[net]).push_back(std::move(area));
    }
  }

  // Room about a board's items on its page, millimetres.
  static constexpr double kBoardMargin = 2;
  // Files from this version on say whether polygons are filled and zone
  // fills stroked.
  static constexpr double kFillTokenVersion = 20200000;
  double version_ = 0;
  Frame frame_;
  std::map<int, std::string> nets_;
  std::map<std::string, std::string, std::less<>> alias_;
  std::vector<std::string> copper_;
  std::string front_, back_;
  Json layersJson_ = Json::array(), components_ = Json::array(), vias_ = Json::array(), graphics_ = Json::array(),
       texts_ = Json::array(), loose_ = Json::array(),
       holes_ = Json::array();
  std::map<std::string, Json> traces_;
  std::map<std::string, Json> padstacks_;
};

}  // namespace

bool ReadBoard(const SNode& root, const std::string& design, Json& ecad, std::string& why) {
  return BoardReader().Read(root, design, ecad, why);
}

}  // namespace ctlbase::ecad::kicad
