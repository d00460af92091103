// The "ecad" member of JSON documents: boards and schematics read into the
// entity model and drawn onto the document's pages.
#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "ctlbase/panmsgs.h"
#include "ecad/ecadmodel.h"
#include "ecad/ecadpoints.h"
#include "ecad/strokefont.h"
#include <boost/make_shared.hpp>

#include "viewcore/attribkeys.h"
#include "viewcore/attribtypes.h"
#include "viewcore/ecadkeys.h"

namespace ctlbase::ecad {
namespace {

using Json = nlohmann::json;

// Turns the "ecad" JSON of a board or schematic into two parallel results: an entity model with
// attributes and geometries, and the document's pages with their drawings, tied together by entity
// id. ReadJsonEcad runs an EcadReader, which reads padstacks first, then each page, and then
// builds type schemas and design summaries from what the pages contained. The reading methods
// return false on failure, and the first message recorded becomes the reason given to the caller.
// The model is attached to the document only when everything succeeded. AddBoardModelDesign writes
// a design summary of the same shape for a page that has only a board model.
constexpr size_t kMaxEntities = 4000000;
constexpr double kPi = 3.14159265358979323846;

// Gives null both for a missing key and for a value that is no object, so callers can look up
// members without testing the type first. The pointer refers into the parsed JSON and lives as
// long as it does.
const Json* Get(const Json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// A pad shape shared by pins and vias, with all coordinates relative to the pad's centre. If rings
// is filled it takes precedence over round and the rectangle; AddPad tests in that order.
struct Padstack {
  std::string name;
  bool round = true;
  double w = 0, h = 0;  // diameter in w for round pads
  // The value -1 means no hole was given. Zero is accepted and stored as an attribute, but only a
  // value above zero is drawn or makes a pin go through all layers.
  double hole = -1;
  // A slot's outline about the pad's centre (a round hole without).
  std::vector<CPanPoint> slot;
  // A pad of any other shape: its outlines about its centre (their union).
  std::vector<std::vector<CPanPoint>> rings;
};

// Holds the state of one load and is used for a single Read. The page members and the hole and net
// collections belong to the page being read; padstacks, ids, types and user attributes gather over
// the whole design.
class EcadReader {
 public:
  EcadReader(LoadContext& ctx, Document& doc, EcadModel& model) : ctx_(ctx), doc_(doc), model_(model) {}

  std::string error;

  // Keeps the first message, so an outer method may call it again with a vaguer text without
  // losing the precise one. The constant false lets callers write return Fail(...) in one step.
  bool Fail(const std::string& what) {
    if (error.empty()) error = what;
    return false;
  }

  // The order matters: pages look up padstacks by name, the type schemas need every attribute met
  // on the pages, and designs refer to pages by number and collect their entities.
  bool Read(const Json& root) {
    if (!root.is_object()) return Fail("ecad: not an object");
    std::string kind = Str(root, "type", "board");
    if (kind != "board" && kind != "schematic") return Fail("ecad: unknown type \"" + kind + "\"");
    model_.board = kind == "board";
    if (const Json* ps = Get(root, "padstacks")) {
      if (!ps->is_array()) return Fail("ecad: padstacks are not a list");
      for (const auto& p : *ps)
        if (!ReadPadstack(p)) return false;
    }
    const Json* pages = Get(root, "pages");
    if (!pages || !pages->is_array() || pages->empty()) return Fail("ecad: a design needs at least one page");
    for (const auto& p : *pages) {
      // The progress callback can stop the load. No error text is set then, and the interrupted
      // flag lets ReadJsonEcad tell this from a bad file.
      if (!ctx_.Progress(("Loading page " + std::to_string(doc_.pages.size() + 1)).c_str())) {
        interrupted = true;
        return false;
      }
      if (!ReadPage(p)) return false;
    }
    if (const Json* types = Get(root, "types")) {
      if (!types->is_object()) return Fail("ecad: types are not an object");
      for (const auto& [name, t] : types->items()) {
        if (!t.is_object()) return Fail("ecad: type " + name + " is not an object");
        // An override replaces the whole schema of its type in BuildTypes, including the
        // attributes found on the pages.
        TypeSchema s{Str(t, "classes"), Str(t, "schema")};
        overrides_[name] = s;
        // Types named only here, with no entity on a page, are still listed, after those the pages
        // brought.
        if (!knownTypes_.count(name)) typeOrder_.push_back(name), knownTypes_.insert(name);
      }
    }
    if (const Json* bom = Get(root, "bomAttributes")) {
      if (!bom->is_array()) return Fail("ecad: bomAttributes are not a list");
      for (const auto& a : *bom)
        if (a.is_string()) bomAttributes_.insert(a.get<std::string>());
      // Set even for an empty list. An empty list means no user attribute of a component is a
      // bill-of-materials one, while a missing list means all of them are.
      bomListed_ = true;
    }
    // Must follow the overrides and the list of attributes above, since both shape the schemas.
    BuildTypes();
    if (const Json* designs = Get(root, "designs")) {
      if (!designs->is_array()) return Fail("ecad: designs are not a list");
      CPanAttribList list;
      for (const auto& d : *designs)
        if (!ReadDesign(d, list)) return false;
      doc_.globals[ECAD_ATTRIB_DESIGNINFO] = list;
    }
    return true;
  }

  bool interrupted = false;

 private:
  // ---- Values ----------------------------------------------------------------

  static std::string Str(const Json& o, const char* key, const std::string& def = {}) {
    // A value of another type counts as missing and yields the default, so a number given for a
    // name is treated like no name.
    const Json* v = Get(o, key);
    return v && v->is_string() ? v->get<std::string>() : def;
  }
  // When an optional key is missing, out keeps the value the caller put there, which is how
  // defaults such as the -1 of Padstack::hole survive. A value of the wrong type fails even when
  // the key is optional.
  bool Num(const Json& o, const char* key, double& out, const std::string& what, bool required = false) {
    const Json* v = Get(o, key);
    if (!v) return required ? Fail(what + " needs \"" + key + "\"") : true;
    if (!v->is_number() || !std::isfinite(v->get<double>())) return Fail(what + ": \"" + key + "\" is not a number");
    out = v->get<double>();
    return true;
  }
  bool Point(const Json* v, CPanPoint& p, const std::string& what) {
    // Takes two or three coordinates; z stays 0 when only two are given. A null pointer fails too,
    // so callers can pass the result of Get directly.
    if (!v || !v->is_array() || v->size() < 2 || v->size() > 3) return Fail(what + ": bad point");
    double c[3] = {0, 0, 0};
    for (size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_number() || !std::isfinite((*v)[i].get<double>())) return Fail(what + ": bad point");
      c[i] = (*v)[i].get<double>();
    }
    p = {c[0], c[1], c[2]};
    return true;
  }
  // A list of points: [x, y] pairs, or the packed form of the file readers.
  bool Points(const Json* v, std::vector<CPanPoint>& out, const std::string& what, size_t least) {
    out.clear();
    // The packed form is read by index straight from the binary value, without a JSON node per
    // point. Its points have z = 0 and get the same check for finite values as the list form.
    if (v && v->is_binary()) {
      size_t n = PackedCount(*v);
      out.reserve(n);
      for (size_t i = 0; i < n; ++i) {
        double x = 0, y = 0;
        PackedPoint(*v, i, x, y);
        if (!std::isfinite(x) || !std::isfinite(y)) return Fail(what + ": bad point");
        out.emplace_back(x, y, 0);
      }
    } else if (v && v->is_array()) {
      out.reserve(v->size());
      for (const auto& pv : *v) {
        CPanPoint pt;
        if (!Point(&pv, pt, what)) return false;
        out.push_back(pt);
      }
    }
    // A missing value, or one that is neither binary nor a list, leaves out empty and fails here.
    // The wording suits the two minimums in use: 2 for lines, 3 for outlines.
    if (out.size() < least) return Fail(what + " needs " + (least == 2 ? "two" : "three") + " points or more");
    return true;
  }
  bool Color(const Json& o, COLORREF& out, const std::string& what, const char* key = "color") {
    // Without the key, out keeps the colour the caller already chose, such as that of the layer.
    const Json* v = Get(o, key);
    if (!v) return true;
    // A number is taken as a COLORREF as it stands, with red in the low byte.
    if (v->is_number_unsigned() && v->get<uint64_t>() <= 0xFFFFFF) {
      out = COLORREF(v->get<uint64_t>());
      return true;
    }
    if (v->is_string()) {
      const std::string& s = v->get_ref<const std::string&>();
      if (s.size() == 7 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        unsigned long rgb = std::stoul(s.substr(1), nullptr, 16);
        // The text form has red first, so the outer bytes are swapped: "#FF8000" parses to
        // 0xFF8000 and becomes 0x0080FF, which is red 255, green 128, blue 0.
        out = COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return true;
      }
    }
    return Fail(what + ": bad colour");
  }
  // Copies the file's own attributes onto an entity and remembers their names for its type. The
  // entity must come from Make, because its type is the key for that record.
  bool Attributes(const Json& o, EcadEntity& e, const std::string& what) {
    const Json* a = Get(o, "attributes");
    if (!a) return true;
    if (!a->is_object()) return Fail(what + ": attributes are not an object");
    for (const auto& [key, value] : a->items()) {
      if (key.empty()) return Fail(what + ": an attribute has no name");
      // The JSON type picks the stored type. An unsigned number above INT64_MAX does not fit the
      // integer branch and falls through to double. A null stores no value.
      if (value.is_string()) e.Set(key, value.get<std::string>());
      else if (value.is_boolean()) e.Set(key, value.get<bool>());
      else if (value.is_number_integer() && !(value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX)))
        e.Set(key, long(value.get<int64_t>()));
      else if (value.is_number()) e.Set(key, value.get<double>());
      else if (!value.is_null()) return Fail(what + ": attribute " + key + " is not a string, number or boolean");
      // Recorded for null values as well, so the name still appears in the type's schema.
      // BuildTypes reads this record after all pages are done.
      userAttributes_[e.type].insert(key);
    }
    return true;
  }

  // ---- Entities --------------------------------------------------------------

  EcadEntityPtr Make(const char* type, std::string name, const EcadEntityPtr& parent) {
    // Make is the one place where model entities come into being: it gives the id and enters the
    // entity in the page list, the id index and either its parent's children or the page's top
    // level. It needs page_ to be set by ReadPage.
    auto e = boost::make_shared<EcadEntity>();
    e->type = type;
    e->name = std::move(name);
    e->id = nextId_++;
    // ReadPage has already added the document page, so the size is the number of the current page,
    // counted from 1.
    e->page = int(doc_.pages.size());
    if (parent) {
      e->parent = parent;
      parent->children.push_back(e);
    } else {
      page_->top.push_back(e);
    }
    page_->all.push_back(e);
    model_.byId[e->id] = e;
    // Types keep the order in which they first appear; BuildTypes lists them that way.
    if (!knownTypes_.count(type)) typeOrder_.push_back(type), knownTypes_.insert(type);
    // The entity is returned even past the limit, so callers need no null test. The error stops
    // the load at the next check in ReadList or at the end of ReadPage.
    if (++count_ > kMaxEntities) Fail("ecad: more than " + std::to_string(kMaxEntities) + " entities");
    return e;
  }

  uint16_t LayerIndex(const std::string& name) const {
    // Layer ids start at 1, which leaves 0 free to mean that no layer has this name.
    for (const auto& l : pageDoc_->layers)
      if (l.name == name) return uint16_t(l.id);
    return 0;
  }
  COLORREF LayerColor(uint16_t layer) const {
    // The value 0xFFFFFFFF in a layer's colour is drawn as black, and so is a layer number the
    // page does not have.
    for (const auto& l : pageDoc_->layers)
      if (l.id == layer) return l.color == 0xFFFFFFFF ? RGB(0, 0, 0) : l.color;
    return RGB(0, 0, 0);
  }
  bool Layer(const Json& o, uint16_t& out, const std::string& what, bool required) {
    std::string name = Str(o, "layer");
    // Without a name the item goes on the page's first layer. ReadLayers makes sure there is one
    // before any component, net or graphic is read.
    if (name.empty()) {
      if (required) return Fail(what + " needs a layer");
      out = pageDoc_->layers.empty() ? 0 : uint16_t(pageDoc_->layers.front().id);
      return true;
    }
    out = LayerIndex(name);
    return out ? true : Fail(what + ": unknown layer \"" + name + "\"");
  }
  // Appends to out and leaves it empty when the key is missing. Pins and vias treat an empty list
  // as a request for their default layers.
  bool LayerList(const Json& o, std::vector<uint16_t>& out, const std::string& what) {
    const Json* v = Get(o, "layers");
    if (!v) return true;
    if (!v->is_array()) return Fail(what + ": layers are not a list");
    for (const auto& n : *v) {
      if (!n.is_string()) return Fail(what + ": a layer name is not a text");
      uint16_t id = LayerIndex(n.get<std::string>());
      if (!id) return Fail(what + ": unknown layer \"" + n.get<std::string>() + "\"");
      out.push_back(id);
    }
    return true;
  }

  // Drawing: entities of the page in the layer's colour, with the ECAD
  // entity's identifier.
  Entity& Draw(const EcadEntity& owner, EntityType type, uint16_t layer) {
    // Sharing the owner's id is what lets highlighting and the hidden test in the hit code find
    // the drawings of an entity. One entity may have several drawings.
    Entity d;
    d.id = owner.id;
    d.type = type;
    d.layer = layer;
    d.color = layer ? LayerColor(layer) : RGB(0, 0, 0);
    d.fill = kByLayer;
    pageDoc_->entities.push_back(std::move(d));
    // The reference points into a vector that grows, so it must not be used after the next drawing
    // is added.
    return pageDoc_->entities.back();
  }
  // A filled shape of the board: its fill alone, without an outline (of no
  // width in the world), covering the pixels whose centres it holds.
  static void FillOnly(Entity& d, COLORREF fill) {
    // Setting worldWidth together with a width of 0 is what removes the outline; both are needed.
    d.fill = fill;
    d.worldWidth = true;
    d.width = 0;
  }
  void DrawDisc(const EcadEntity& owner, const CPanPoint& c, double r, uint16_t layer) {
    // A circle is drawn as 24 corners, one every 15 degrees. Only the drawing is approximate; the
    // CPan2DArc geometry added by AddPad keeps the exact radius for hit tests.
    Entity& d = Draw(owner, EntityType::Polygon, layer);
    for (int i = 0; i < 24; ++i) {
      double a = 2 * kPi * i / 24;
      d.points.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), 0});
    }
    FillOnly(d, d.color);
  }
  void DrawRect(const EcadEntity& owner, const CPanPoint& lo, const CPanPoint& hi, uint16_t layer, bool filled) {
    Entity& d = Draw(owner, filled ? EntityType::Polygon : EntityType::Polyline, layer);
    // The first corner is repeated at the end, so that the unfilled form, a polyline, closes too.
    d.points = {lo, {hi.x, lo.y, 0}, hi, {lo.x, hi.y, 0}, lo};
    if (filled) FillOnly(d, d.color);
  }
  // A pad of a padstack at a point on one layer: its geometry and drawing.
  void AddPad(EcadEntity& owner, const Padstack& ps, const CPanPoint& at, uint16_t layer) {
    // Called once for each layer the pad lies on, so a pin through four layers gets four
    // geometries and four drawings, all with its id.
    if (!ps.rings.empty()) {
      // Each outline is a geometry of the pad, drawn filled.
      for (const auto& ring : ps.rings) {
        std::vector<CPanPoint> pts;
        pts.reserve(ring.size() + 1);
        for (const auto& p : ring) pts.emplace_back(at.x + p.x, at.y + p.y, 0);
        Entity& d = Draw(owner, EntityType::Polygon, layer);
        d.points = pts;
        FillOnly(d, d.color);
        // Added after the drawing has taken its copy. The geometry needs the repeated first point
        // because the hit test recognises an outline as closed by equal first and last vertices; a
        // triangle then has 4 of them.
        pts.push_back(pts.front());
        owner.geometries.push_back(std::make_shared<CPan2DPolyPolygon>(std::vector<std::vector<CPanPoint>>{pts}, layer));
      }
    } else if (ps.round) {
      owner.geometries.push_back(std::make_shared<CPan2DArc>(at, ps.w / 2, 0, 360, layer));
      DrawDisc(owner, at, ps.w / 2, layer);
    } else {
      // Width and height are centred on the point: a 2 by 1 pad at 10,10 spans 9,9.5 to 11,10.5.
      CPanPoint lo(at.x - ps.w / 2, at.y - ps.h / 2), hi(at.x + ps.w / 2, at.y + ps.h / 2);
      owner.geometries.push_back(std::make_shared<CPan2DRectangle>(lo, hi, layer));
      DrawRect(owner, lo, hi, layer, true);
    }
  }

  // A padstack's drill hole (or slot), open through every layer: noted,
  // and drawn when the page's copper is all drawn.
  void DrawHole(const EcadEntity& owner, const Padstack& ps, const CPanPoint& at) {
    // Stores the owner's id and a pointer to the padstack instead of copies. The pointer stays
    // valid because map elements do not move and no padstack is added once pages are being read.
    // The drill is noted once, however many layers the pad has.
    if (ps.hole > 0) holes_.push_back({owner.id, &ps, at});
  }
  void DrawHoles() {
    // Holes must come after the copper of the whole page: one drawn with its own pad could be
    // covered by a trace or area that follows.
    for (const auto& h : holes_) {
      // A stand-alone entity that carries only the id, which is all that Draw and DrawDisc take
      // from an owner.
      EcadEntity owner;
      owner.id = h.id;
      if (h.ps->slot.empty()) {
        DrawDisc(owner, h.at, h.ps->hole / 2, 0);
      } else {
        Entity& d = Draw(owner, EntityType::Polygon, 0);
        for (const auto& p : h.ps->slot) d.points.emplace_back(h.at.x + p.x, h.at.y + p.y, 0);
      }
      // The page's background shows through.
      FillOnly(pageDoc_->entities.back(), kBackground);
      // DrawDisc fills in the layer colour, so fill and colour are replaced on the drawing just
      // added, whichever branch made it. Layer 0 keeps the hole off every named layer.
      pageDoc_->entities.back().color = kBackground;
    }
    // Emptied so that the next page starts without this page's holes.
    holes_.clear();
  }

  bool ReadPadstack(const Json& p) {
    Padstack ps;
    ps.name = Str(p, "name");
    std::string what = "padstack \"" + ps.name + "\"";
    if (ps.name.empty()) return Fail("ecad: a padstack needs a name");
    // Pages refer to padstacks by name, so a second one of the same name would make the reference
    // ambiguous and is refused.
    if (padstacks_.count(ps.name)) return Fail(what + " is given twice");
    std::string shape = Str(p, "shape", "round");
    if (shape != "round" && shape != "rect" && shape != "polygon") return Fail(what + ": unknown shape \"" + shape + "\"");
    ps.round = shape == "round";
    if (shape == "polygon") {
      // Outlines about the pad's centre; the size is that of their box.
      const Json* rings = Get(p, "rings");
      if (!rings || !rings->is_array() || rings->empty()) return Fail(what + " needs \"rings\"");
      CPanRange box;
      for (const auto& r : *rings) {
        std::vector<CPanPoint> ring;
        if (!Points(&r, ring, what + " ring", 3)) return false;
        for (const auto& pt : ring) box.Add(pt);
        ps.rings.push_back(std::move(ring));
      }
      // Taken from the box around all rings together, so two 1 by 1 squares side by side give 2 by
      // 1. It serves the size check below; AddPad draws from the rings.
      ps.w = box.Width(), ps.h = box.Height();
    } else if (ps.round) {
      if (!Num(p, "diameter", ps.w, what, true)) return false;
    } else {
      const Json* size = Get(p, "size");
      CPanPoint s;
      if (!size) return Fail(what + " needs \"size\"");
      if (!Point(size, s, what)) return false;
      ps.w = s.x, ps.h = s.y;
    }
    // Written as a negated comparison so that anything not above zero fails. Height matters only
    // for shapes that are not round, since round pads leave h at 0.
    if (!(ps.w > 0) || (!ps.round && !(ps.h > 0))) return Fail(what + ": a pad needs a positive size");
    if (!Num(p, "hole", ps.hole, what)) return false;
    // Needs the key test, because hole is also negative, at -1, when none was given.
    if (Get(p, "hole") && ps.hole < 0) return Fail(what + ": a negative hole");
    if (const Json* slot = Get(p, "slot")) {
      // DrawHole looks only at hole, so a slot without one would never be drawn.
      if (!(ps.hole > 0)) return Fail(what + ": a slot needs a hole");
      if (!Points(slot, ps.slot, what + " slot", 3)) return false;
    }
    // The map sorts by name; this list keeps the order of the file for the entities each board
    // page gets.
    padstackOrder_.push_back(ps.name);
    padstacks_[ps.name] = ps;
    return true;
  }

  bool ReadPage(const Json& p) {
    std::string what = "ecad page " + std::to_string(doc_.pages.size() + 1);
    if (!p.is_object()) return Fail(what + " is not an object");
    // The document page and the model page are added side by side so that the same index finds
    // both. Growing either vector may move its elements, so both pointers are taken afresh for
    // each page and must not be kept across pages.
    doc_.pages.emplace_back();
    pageDoc_ = &doc_.pages.back();
    model_.pages.emplace_back();
    page_ = &model_.pages.back();
    // A page may differ from the design's type; without its own type it follows the design. The
    // kind is 2 for a board and 1 for a schematic.
    std::string type = Str(p, "type", model_.board ? "board" : "schematic");
    if (type != "board" && type != "schematic") return Fail(what + ": unknown type \"" + type + "\"");
    page_->kind = type == "board" ? 2 : 1;
    pageDoc_->title = Str(p, "title", "Page " + std::to_string(doc_.pages.size()));
    double w = 0, h = 0;
    if (!Num(p, "width", w, what, true) || !Num(p, "height", h, what, true)) return false;
    if (!(w > 0) || !(h > 0)) return Fail(what + " needs a size");
    pageDoc_->extents = CPanRange({0, 0, 0}, {w, h, 0});

    // A page with attributes (PARENTPAGES and the like) is a PAGE entity
    // of its own, first of the page.
    if (Get(p, "attributes")) {
      auto e = Make(ECAD_ENTITY_TYPE_PAGE, pageDoc_->title, nullptr);
      if (!Attributes(p, *e, what)) return false;
    }
    // Everything after this point looks up layers by name, so they have to exist first.
    if (!ReadLayers(p, what)) return false;
    // Padstacks are entities of every board page.
    if (page_->kind == 2)
      for (const auto& name : padstackOrder_) {
        const Padstack& ps = padstacks_[name];
        auto e = Make(ECAD_ENTITY_TYPE_PADSTACK, name, nullptr);
        // A hole of 0 is reported as well; only the -1 of a padstack without one leaves the
        // attribute out.
        if (ps.hole >= 0) e->Set(ECAD_ATTRIB_HOLEDIAMETER, ps.hole);
      }
    if (!ReadList(p, "components", what, [&](const Json& c) { return ReadComponent(c); })) return false;
    // Nets come after components so that a net with its own entry gets its display name,
    // attributes and traces from there. Pins have only noted net names so far.
    if (!ReadList(p, "nets", what, [&](const Json& n) { return ReadNet(n); })) return false;
    if (!ReadList(p, "vias", what, [&](const Json& v) { return ReadVia(v); })) return false;
    // Traces outside any net are numbered from 1 on each page, so the third is named "trace#3".
    // They pass no net name and have no parent.
    int loose = 0;
    if (!ReadList(p, "traces", what, [&](const Json& t) {
          ++loose;
          return ReadTrace(t, what + " trace " + std::to_string(loose), "", "trace#" + std::to_string(loose), nullptr);
        }))
      return false;
    if (!ReadList(p, "graphics", what, [&](const Json& g) { return ReadGraphic(g, what); })) return false;
    if (!ReadList(p, "texts", what, [&](const Json& t) { return ReadText(t, what); })) return false;
    // Holes of pads that are no pins (their padstack's hole at a point).
    if (!ReadList(p, "holes", what, [&](const Json& h) {
          CPanPoint at;
          if (!Point(Get(h, "at"), at, what + " hole")) return false;
          auto it = padstacks_.find(Str(h, "padstack"));
          if (it == padstacks_.end()) return Fail(what + " hole: unknown padstack \"" + Str(h, "padstack") + "\"");
          // The temporary entity is enough, since only its id is kept. Such a hole belongs to no
          // entity read from the page.
          DrawHole(EcadEntity(), it->second, at);
          return true;
        }))
      return false;
    // The last drawings of the page, after the pads, traces, graphics and texts.
    DrawHoles();
    // Every net a pin or via names is a net of the page.
    for (const auto& name : pendingNets_)
      if (!netNames_.count(name)) {
        // If pins name GND and VCC but only GND has an entry under "nets", only VCC is created
        // here, without traces.
        auto n = Make(ECAD_ENTITY_TYPE_NET, name, nullptr);
        n->Set(ECAD_ATTRIB_DISPLAYNAME, name);
        netNames_.insert(name);
      }
    // Both sets are per page; a net drawn on two pages is an entity on each of them, and
    // ReadDesign joins them by name.
    pendingNets_.clear();
    netNames_.clear();
    // The page's texts are gathered once at the end, when no more drawings will be added.
    for (const auto& e : pageDoc_->entities)
      if (e.type == EntityType::Text) pageDoc_->strings.push_back(e.Text().text);
    // Catches an error recorded where no return value told of it, such as the entity limit reached
    // in Make.
    return error.empty();
  }

  template <class F>
  bool ReadList(const Json& p, const char* key, const std::string& what, F each) {
    // A missing list is fine and counts as empty. Each item has to be an object, so the callbacks
    // can read members at once.
    const Json* list = Get(p, key);
    if (!list) return true;
    if (!list->is_array()) return Fail(what + ": " + key + " are not a list");
    for (const auto& item : *list) {
      if (!item.is_object()) return Fail(what + ": an item of " + key + " is not an object");
      // The error text is tested besides the result, because Make can record the entity limit
      // while the callback still returns true.
      if (!each(item) || !error.empty()) return false;
    }
    return true;
  }

  bool ReadLayers(const Json& p, const std::string& what) {
    // Several layers may share one physical layer. The map collects them, and physicalOrder keeps
    // the order in which the physical layers first appear.
    std::map<std::string, std::vector<std::string>> physical;  // physical layer -> its layers
    std::vector<std::string> physicalOrder, functions;
    std::set<std::string> names;
    if (!ReadList(p, "layers", what, [&](const Json& l) {
          ctlbase::Layer layer;
          // Ids are the position in the page's list plus 1. The layer is pushed only at the end of
          // the callback, so the size here is still the count of earlier layers.
          layer.id = uint32_t(pageDoc_->layers.size() + 1);
          layer.name = Str(l, "name");
          if (layer.name.empty()) return Fail(what + ": a layer needs a name");
          if (!names.insert(layer.name).second) return Fail(what + ": layer \"" + layer.name + "\" is given twice");
          if (!Color(l, layer.color, what + " layer \"" + layer.name + "\"")) return false;
          const Json* visible = Get(l, "visible");
          const Json* print = Get(l, "print");
          // Only an explicit false hides a layer or keeps it from printing; a missing or
          // non-boolean value leaves it visible and printable.
          layer.visible = !(visible && visible->is_boolean() && !visible->get<bool>());
          layer.noPrint = print && print->is_boolean() && !print->get<bool>();
          auto e = Make(DOLV_ENTITY_TYPE_LAYER, layer.name, nullptr);
          e->Set(DOLV_ATTRIB_ID, long(layer.id));
          // The identifier counts from 0 while the id counts from 1: the first layer has id 1 and
          // identifier 0.
          e->Set(ECAD_ATTRIB_IDENTIFIER, long(layer.id - 1));
          e->Set(ECAD_ATTRIB_NAME, layer.name);
          e->Set(DOLV_ATTRIB_COLOUR, uint32_t(layer.color));
          e->Set(DOLV_ATTRIB_VISIBLE, layer.visible);
          e->Set(DOLV_ATTRIB_THAWED, true);
          e->Set(DOLV_ATTRIB_READONLY, false);
          e->Set(DOLV_ATTRIB_PRINTABLE, !layer.noPrint);
          std::string phys = Str(l, "physical"), function = Str(l, "function");
          if (!phys.empty()) {
            e->Set(ECAD_ATTRIB_PHYSICALLAYER, phys);
            e->Set(ECAD_ATTRIB_PHYSICALLAYERMATRIXROW, phys);
            if (!physical.count(phys)) physicalOrder.push_back(phys);
            physical[phys].push_back(layer.name);
          }
          if (!function.empty()) {
            e->Set(ECAD_ATTRIB_PHYSICALLAYERMATRIXCOLUMN, function);
            if (std::find(functions.begin(), functions.end(), function) == functions.end()) functions.push_back(function);
          }
          if (!Attributes(l, *e, what)) return false;
          pageDoc_->layers.push_back(std::move(layer));
          return true;
        }))
      return false;
    // Guarantees at least one layer, with id 1, which the default in Layer and the colour lookup
    // build on.
    if (pageDoc_->layers.empty()) {
      // A page without layers draws on one of its own.
      ctlbase::Layer layer;
      layer.id = 1;
      layer.name = page_->kind == 2 ? "BOARD" : "SCHEMATIC";
      layer.color = RGB(0, 0, 0);
      auto e = Make(DOLV_ENTITY_TYPE_LAYER, layer.name, nullptr);
      e->Set(DOLV_ATTRIB_ID, long(1));
      e->Set(ECAD_ATTRIB_IDENTIFIER, long(0));
      e->Set(ECAD_ATTRIB_NAME, layer.name);
      e->Set(DOLV_ATTRIB_COLOUR, uint32_t(layer.color));
      e->Set(DOLV_ATTRIB_VISIBLE, true);
      e->Set(DOLV_ATTRIB_THAWED, true);
      e->Set(DOLV_ATTRIB_READONLY, false);
      e->Set(DOLV_ATTRIB_PRINTABLE, true);
      pageDoc_->layers.push_back(layer);
    }
    for (const auto& name : physicalOrder) {
      auto e = Make(ECAD_ENTITY_TYPE_PHYSICALLAYER, name, nullptr);
      std::string list;
      // Joined with commas and no comma in front: layers A and B of one physical layer give "A,B".
      for (const auto& l : physical[name]) list += (list.empty() ? "" : ",") + l;
      e->Set(ECAD_ATTRIB_LAYER, list);
    }
    // The matrix exists only if some layer names a physical layer. Functions alone do not create
    // one.
    if (!physicalOrder.empty()) {
      auto m = Make(ECAD_ENTITY_TYPE_PHYSICALLAYERMATRIX, "PHYSICALLAYERMATRIX", nullptr);
      // The definitions are lists of texts: the rows, then the columns.
      m->Set(ECAD_ATTRIB_PHYSICALLAYERMATRIX_ROWDEFS, physicalOrder);
      m->Set(ECAD_ATTRIB_PHYSICALLAYERMATRIX_COLUMNDEFS, functions);
    }
    // Header and lines are kept as the texts given and are not checked against the page's layers.
    return ReadList(p, "layerSets", what, [&](const Json& s) {
      std::string name = Str(s, "name");
      if (name.empty()) return Fail(what + ": a layer set needs a name");
      auto e = Make(DOLV_ENTITY_TYPE_LAYERSET, name, nullptr);
      if (const Json* h = Get(s, "header"); h && h->is_string()) e->Set(DOLV_ATTRIB_LAYERSETMODIFIERS, h->get<std::string>());
      if (const Json* l = Get(s, "lines"); l && l->is_string()) e->Set(DOLV_ATTRIB_LAYERMODIFIERS, l->get<std::string>());
      return true;
    });
  }

  bool ReadComponent(const Json& c) {
    std::string refdes = Str(c, "refdes");
    std::string what = "component \"" + refdes + "\"";
    // The designator is required because pins, their probe names and the design's component list
    // are all built on it.
    if (refdes.empty()) return Fail("ecad: a component needs a reference designator (\"refdes\")");
    auto e = Make(ECAD_ENTITY_TYPE_COMPINST, Str(c, "name", refdes), nullptr);
    CPanPoint at;
    if (!Point(Get(c, "at"), at, what)) return false;
    // Stays 0 by 0 when no size is given, and then neither body nor label is made; the component
    // still exists with its pins.
    CPanPoint size(0, 0);
    if (const Json* s = Get(c, "size"); s && !Point(s, size, what)) return false;
    uint16_t layer = 0;
    if (!Layer(c, layer, what, false)) return false;
    e->Set(ECAD_ATTRIB_REFDES, refdes);
    if (std::string gate = Str(c, "gate"); !gate.empty()) e->Set(ECAD_ATTRIB_GATENUMBER, gate);
    if (std::string dn = Str(c, "displayName"); !dn.empty()) e->Set(ECAD_ATTRIB_DISPLAYNAME, dn);
    e->Set(ECAD_ATTRIB_LOCATION, at);
    e->Set(ECAD_ATTRIB_LAYER, LayerName(layer));
    // The flag is remembered for the whole design: only if some component carries it does
    // BuildTypes put the attribute in the schema.
    if (Flag(c, "excludeFromBom")) e->Set(ECAD_ATTRIB_EXCLUDEFROMBOM, true), excluded_ = true;
    if (!Attributes(c, *e, what)) return false;
    // The body: an outline of its size around its location, and its name.
    if (size.x > 0 && size.y > 0) {
      CPanPoint lo(at.x - size.x / 2, at.y - size.y / 2), hi(at.x + size.x / 2, at.y + size.y / 2);
      e->geometries.push_back(std::make_shared<CPan2DRectangle>(lo, hi, layer));
      DrawRect(*e, lo, hi, layer, false);
      Entity& t = Draw(*e, EntityType::Text, layer);
      // The label takes a third of the body's height, or less when the name is long: "R10" on a 6
      // by 3 body gives min(1, 2) = 1. It sits above the top edge by 0.3 of that height.
      double height = std::min(size.y / 3, size.x / std::max<size_t>(refdes.size(), 1));
      t.points = {{lo.x, hi.y + height * 0.3, 0}};
      t.EditText().height = height;
      t.EditText().text = refdes;
    }
    // Pins are read last, as children of this component, and take its layer as their default.
    return ReadList(c, "pins", what, [&](const Json& p) { return ReadPin(p, e, refdes, layer); });
  }

  std::string LayerName(uint16_t id) const {
    for (const auto& l : pageDoc_->layers)
      if (l.id == id) return l.name;
    return {};
  }

  bool ReadPin(const Json& p, const EcadEntityPtr& comp, const std::string& refdes, uint16_t compLayer) {
    std::string name = Str(p, "name");
    std::string what = "pin \"" + refdes + "." + name + "\"";
    if (name.empty()) return Fail("ecad: a pin of " + refdes + " needs a name");
    // The pin becomes a child of the component and is also in the page's full list, but not at its
    // top level.
    auto e = Make(ECAD_ENTITY_TYPE_PIN, name, comp);
    CPanPoint at;
    if (!Point(Get(p, "at"), at, what)) return false;
    if (std::string net = Str(p, "net"); !net.empty()) {
      e->Set(ECAD_ENTITY_TYPE_NET, net);
      // Only noted here. The net entity is created at the end of the page if no net entry claimed
      // the name.
      pendingNets_.insert(net);
    }
    // What a probe of the pin carries: the component, the delimiter, the pin.
    e->Set(ECAD_ATTRIB_CROSSPROBENAME, refdes + ECAD_CROSSPROBE_DELIMITER + name);
    e->Set(ECAD_ATTRIB_LOCATION, at);
    std::vector<uint16_t> layers;
    if (!LayerList(p, layers, what)) return false;
    std::string padstack = Str(p, "padstack");
    if (!padstack.empty()) {
      auto it = padstacks_.find(padstack);
      if (it == padstacks_.end()) return Fail(what + ": unknown padstack \"" + padstack + "\"");
      e->Set(ECAD_ENTITY_TYPE_PADSTACK, padstack);
      // Layers named in the file win. Otherwise a pad with a hole gets one pad per layer of the
      // page, and a pad without one a single pad on the component's layer.
      if (layers.empty()) {
        // A drilled pad goes through every layer, others lie on the component's.
        if (it->second.hole > 0)
          for (const auto& l : pageDoc_->layers) layers.push_back(uint16_t(l.id));
        else
          layers.push_back(compLayer);
      }
      for (uint16_t l : layers) AddPad(*e, it->second, at, l);
      // Once per pin, after the loop, since one drill passes through all its pads.
      DrawHole(*e, it->second, at);
    } else {
      // A schematic pin: a point with a small mark.
      e->geometries.push_back(std::make_shared<CPan2DPolyline>(IPan2DGeometry::PAN_GEOM_POINT,
                                                               std::vector<CPanPoint>{at}, compLayer));
      Entity& d = Draw(*e, EntityType::Arc, compLayer);
      d.points = {at};
      // The mark is only a drawing; the geometry is the bare point, which the hit test reaches
      // within its tolerance.
      d.radius = 0.3;
    }
    return Attributes(p, *e, what);
  }

  bool ReadNet(const Json& n) {
    std::string name = Str(n, "name");
    std::string what = "net \"" + name + "\"";
    if (name.empty()) return Fail("ecad: a net needs a name");
    // Names must be unique within a page, as the set also tells the end of ReadPage which nets
    // already exist.
    if (!netNames_.insert(name).second) return Fail(what + " is given twice on one page");
    auto e = Make(ECAD_ENTITY_TYPE_NET, name, nullptr);
    e->Set(ECAD_ATTRIB_DISPLAYNAME, Str(n, "displayName", name));
    if (!Attributes(n, *e, what)) return false;
    int index = 0;
    return ReadList(n, "traces", what, [&](const Json& t) {
      ++index;
      // Traces are named after the net with a count from 1, so the second trace of GND is "GND#2".
      // They become children of the net.
      return ReadTrace(t, what + " trace " + std::to_string(index), name, name + "#" + std::to_string(index), e);
    });
  }

  // A trace of a net (or of none: parent null), or a copper area.
  bool ReadTrace(const Json& t, const std::string& tw, const std::string& net, const std::string& name,
                 const EcadEntityPtr& parent) {
    uint16_t layer = 0;
    if (!Layer(t, layer, tw, false)) return false;
    double width = 0;
    if (!Num(t, "width", width, tw)) return false;
    if (width < 0) return Fail(tw + ": a negative width");
    std::vector<CPanPoint> points;
    if (!Points(Get(t, "points"), points, tw, 2)) return false;
    // Made only after layer, width and points were accepted, so a malformed trace leaves no entity
    // behind.
    auto tr = Make(ECAD_ENTITY_TYPE_TRACE, name, parent);
    if (!net.empty()) tr->Set(ECAD_ENTITY_TYPE_NET, net);
    tr->Set(ECAD_ATTRIB_LAYER, LayerName(layer));
    tr->Set(ECAD_ATTRIB_WIDTH, width);
    if (Flag(t, "area")) {
      // A copper area (a zone's fill): a filled outline, no route.
      tr->geometries.push_back(std::make_shared<CPan2DPolyPolygon>(std::vector<std::vector<CPanPoint>>{points}, layer));
      Entity& d = Draw(*tr, EntityType::Polygon, layer);
      d.points = std::move(points);
      FillOnly(d, d.color);
      return Attributes(t, *tr, tw);
    }
    // Two points make a LINE and more make a POLY, so a request filtered by geometry kind can tell
    // a straight segment from a path.
    uint16_t kind = points.size() == 2 ? IPan2DGeometry::PAN_GEOM_LINE : IPan2DGeometry::PAN_GEOM_POLY;
    tr->geometries.push_back(std::make_shared<CPan2DPolyline>(kind, points, layer, width));
    DrawStroke(*tr, std::move(points), layer, width);
    return Attributes(t, *tr, tw);
  }

  // A line of a width in page units (round ends and joints), or a hairline
  // without a width.
  Entity& DrawStroke(const EcadEntity& owner, std::vector<CPanPoint> pts, uint16_t layer, double width) {
    Entity& d = Draw(owner, EntityType::Polyline, layer);
    d.points = std::move(pts);
    // With a width of 0 the drawing keeps its default width, which is not measured in page units.
    if (width > 0) d.width = width, d.worldWidth = true;
    return d;
  }

  bool ReadVia(const Json& v) {
    // The counter moves on for named vias too and is not reset between pages: if the first via is
    // named "A", an unnamed second one becomes "V2".
    std::string name = Str(v, "name", "V" + std::to_string(++vias_));
    std::string what = "via \"" + name + "\"";
    auto e = Make(ECAD_ENTITY_TYPE_VIA, name, nullptr);
    CPanPoint at;
    if (!Point(Get(v, "at"), at, what)) return false;
    e->Set(ECAD_ATTRIB_LOCATION, at);
    if (std::string net = Str(v, "net"); !net.empty()) {
      e->Set(ECAD_ENTITY_TYPE_NET, net);
      pendingNets_.insert(net);
    }
    std::string padstack = Str(v, "padstack");
    // Unlike a pin, a via has no fallback drawing, so the padstack is required.
    if (padstack.empty()) return Fail(what + " needs a padstack");
    auto it = padstacks_.find(padstack);
    if (it == padstacks_.end()) return Fail(what + ": unknown padstack \"" + padstack + "\"");
    e->Set(ECAD_ENTITY_TYPE_PADSTACK, padstack);
    std::vector<uint16_t> layers;
    if (!LayerList(v, layers, what)) return false;
    // Without a list of its own a via reaches every layer of the page, whether or not its padstack
    // has a hole.
    if (layers.empty())
      for (const auto& l : pageDoc_->layers) layers.push_back(uint16_t(l.id));
    for (uint16_t l : layers) AddPad(*e, it->second, at, l);
    DrawHole(*e, it->second, at);
    return Attributes(v, *e, what);
  }

  // A drawing of the page that is no entity of the design (a board's
  // outline, silkscreen): a line through its points, closed or filled when
  // asked.
  bool ReadGraphic(const Json& g, const std::string& what) {
    std::string gw = what + " graphic";
    uint16_t layer = 0;
    if (!Layer(g, layer, gw, false)) return false;
    double width = 0;
    if (!Num(g, "width", width, gw)) return false;
    if (width < 0) return Fail(gw + ": a negative width");
    std::vector<CPanPoint> points;
    if (!Points(Get(g, "points"), points, gw, 2)) return false;
    // Built directly and not through Draw, because there is no owner whose id it could carry.
    Entity d;
    d.type = Flag(g, "filled") ? EntityType::Polygon : EntityType::Polyline;
    d.layer = layer;
    d.color = LayerColor(layer);
    if (!Color(g, d.color, gw)) return false;
    // The fill starts as the line colour, so it has to come after "color" was read; "fillColor"
    // may then replace it.
    d.fill = d.type == EntityType::Polygon ? d.color : kByLayer;
    if (d.type == EntityType::Polygon && !Color(g, d.fill, gw, "fillColor")) return false;
    // On a board the fill stands alone, like a pad. In a schematic a filled shape keeps its
    // default outline.
    if (d.type == EntityType::Polygon && model_.board) FillOnly(d, d.fill);
    d.points = std::move(points);
    // Only a line needs the first point repeated.
    if (Flag(g, "closed") && d.type == EntityType::Polyline) d.points.push_back(d.points.front());
    if (width > 0) {
      // A filled shape of a width: its fill, then its outline at that width.
      if (d.type == EntityType::Polygon) {
        // Copied before the fill is moved into the page. The ring is closed by hand, since a
        // polyline does not join its ends, and it is pushed second so that it follows the fill.
        Entity outline = d;
        outline.type = EntityType::Polyline;
        outline.fill = kByLayer;
        outline.points.push_back(outline.points.front());
        outline.width = width, outline.worldWidth = true;
        pageDoc_->entities.push_back(std::move(d));
        pageDoc_->entities.push_back(std::move(outline));
        return true;
      }
      d.width = width, d.worldWidth = true;
    }
    pageDoc_->entities.push_back(std::move(d));
    return true;
  }

  // A text of the page drawn as strokes of the single-line font (and kept
  // as a text that searches find, drawn in the plain font when the font
  // strokes are hidden).
  bool ReadText(const Json& t, const std::string& what) {
    std::string tw = what + " text";
    uint16_t layer = 0;
    if (!Layer(t, layer, tw, false)) return false;
    std::string text = Str(t, "text");
    CPanPoint at;
    if (!Point(Get(t, "at"), at, tw)) return false;
    TextStyle style;
    // Values left out keep the defaults of TextStyle, which then have to pass the same size check.
    if (!Num(t, "height", style.height, tw) || !Num(t, "width", style.width, tw) ||
        !Num(t, "thickness", style.thickness, tw) || !Num(t, "angle", style.angle, tw))
      return false;
    if (!(style.height > 0) || !(style.width > 0) || style.thickness < 0) return Fail(tw + ": a text needs a positive size");
    double h = 1, v = 1;
    if (!Num(t, "hAlign", h, tw) || !Num(t, "vAlign", v, tw)) return false;
    // Alignments are cut to whole numbers and held to 0, 1 or 2, so 5 becomes 2. The default of 1
    // is the middle one.
    style.hAlign = std::clamp(int(h), 0, 2), style.vAlign = std::clamp(int(v), 0, 2);
    style.mirror = Flag(t, "mirror"), style.italic = Flag(t, "italic");
    // An empty text is accepted and draws nothing, but its layer, position and sizes have been
    // checked by now.
    if (text.empty()) return true;
    COLORREF colour = LayerColor(layer);
    if (!Color(t, colour, tw)) return false;
    // A text of an outline font carries its glyphs' outlines, drawn as
    // they are (filled together, even-odd); others are strokes.
    std::vector<std::vector<CPanPoint>> outlines;
    if (const Json* o = Get(t, "outlines")) {
      if (!o->is_array()) return Fail(tw + ": outlines are not a list");
      for (const auto& r : *o) {
        outlines.emplace_back();
        if (!Points(&r, outlines.back(), tw + " outline", 3)) return false;
      }
    }
    std::vector<std::vector<CPanPoint>> strokes;
    // Strokes are made only when no outlines came with the text, so at most one of the two lists
    // is filled.
    if (outlines.empty()) strokes = TextStrokes(text, at, style);
    bool stroked = !outlines.empty() || !strokes.empty();
    COLORREF ink = colour;
    Entity glyphs;
    glyphs.type = EntityType::Polygon;
    glyphs.layer = layer;
    glyphs.color = colour;
    FillOnly(glyphs, colour);
    glyphs.parts = PAN_PARTS_FONTS;
    // Requires something drawn: with neither outlines nor strokes the bounds below would keep
    // their huge starting values.
    if (Flag(t, "knockout") && stroked) {
      // A knocked-out text: a box about it, filled, with the letters cut
      // out of it (outlines as rings of the box, strokes in the
      // background's colour over it).
      double a = style.angle * kPi / 180, c = std::cos(a), sn = std::sin(a);
      double lo[2] = {1e300, 1e300}, hi[2] = {-1e300, -1e300};
      for (const auto* set : {&outlines, &strokes})
        for (const auto& ring : *set)
          for (const auto& p : ring) {
            // Turns each point back by the text's angle about its anchor, so the box is measured
            // along the text and not along the page.
            double u = (p.x - at.x) * c + (p.y - at.y) * sn, v = -(p.x - at.x) * sn + (p.y - at.y) * c;
            lo[0] = std::min(lo[0], u), hi[0] = std::max(hi[0], u), lo[1] = std::min(lo[1], v), hi[1] = std::max(hi[1], v);
          }
      // Stroke points lie in the middle of the pen, so half the thickness is added for them. With
      // thickness 0.15 and height 0.9 the margin is 0.075 + 0.15 = 0.225 for strokes and 0.15 for
      // outlines.
      double m = (outlines.empty() ? style.thickness / 2 : 0) + std::max(style.thickness, style.height / 9);
      std::vector<CPanPoint> box;
      // The four corners go round the box in order and are turned by the angle again, so the box
      // lies slanted with its text.
      for (auto [u, v] : {std::pair{lo[0] - m, lo[1] - m}, {hi[0] + m, lo[1] - m}, {hi[0] + m, hi[1] + m}, {lo[0] - m, hi[1] + m}})
        box.emplace_back(at.x + u * c - v * sn, at.y + u * sn + v * c, 0);
      if (outlines.empty()) {
        Entity b = glyphs;
        b.points = box;
        pageDoc_->entities.push_back(std::move(b));
        // The box was pushed first in the text's colour; the strokes that follow are drawn over it
        // in the background's.
        ink = kBackground;
      } else {
        // As one more ring of an even-odd fill, the box turns the letters into gaps and their
        // inner holes solid again.
        outlines.insert(outlines.begin(), box);
      }
    }
    if (!outlines.empty()) {
      std::vector<uint32_t> counts;
      for (auto& ring : outlines) {
        // All points go into one list and the counts tell where each ring ends: a box of 4 and a
        // letter of 12 give {4, 12} over 16 points.
        counts.push_back(uint32_t(ring.size()));
        glyphs.points.insert(glyphs.points.end(), ring.begin(), ring.end());
      }
      glyphs.rings = std::move(counts);
      pageDoc_->entities.push_back(std::move(glyphs));
    }
    for (auto& stroke : strokes) {
      Entity d;
      d.type = EntityType::Polyline;
      d.layer = layer;
      d.color = ink;
      d.points = std::move(stroke);
      d.parts = PAN_PARTS_FONTS;
      if (style.thickness > 0) d.width = style.thickness, d.worldWidth = true;
      pageDoc_->entities.push_back(std::move(d));
    }
    Entity d;
    d.type = EntityType::Text;
    d.layer = layer;
    d.color = colour;
    d.EditText().text = PlainText(text);
    d.EditText().height = style.height;
    // The size check above rules out a height of 0. A width of 1 with a height of 2 gives 0.5.
    d.EditText().widthFactor = style.width / style.height;
    d.EditText().rotation = style.angle;
    d.EditText().hAlign = int8_t(style.hAlign);
    // The vertical values run the other way here: 0, 1 and 2 become 3, 2 and 1.
    d.EditText().vAlign = int8_t(style.vAlign == 0 ? 3 : style.vAlign == 1 ? 2 : 1);
    d.EditText().capHeight = true;
    d.points = {at};
    if (style.mirror) {
      double a = style.angle * kPi / 180;
      // Reverses the writing direction but keeps the up direction: at angle 0 the text runs to the
      // left and still stands upright.
      d.EditText().along = {-std::cos(a), -std::sin(a), 0};
      d.EditText().up = {-std::sin(a), std::cos(a), 0};
    }
    // Marks the plain text as the substitute for the font parts. Without outlines or strokes there
    // is nothing to stand in for, so it is left unset.
    if (stroked) d.standIn = PAN_PARTS_FONTS;
    pageDoc_->entities.push_back(std::move(d));
    return true;
  }
  static bool Flag(const Json& o, const char* key) {
    const Json* v = Get(o, key);
    return v && v->is_boolean() && v->get<bool>();
  }

  // ---- Designs ---------------------------------------------------------------

  bool PageNumber(const Json& v, long& out, const std::string& what) {
    // Pages count from 1 and 0 is let through, which for pcbPage and pcb3dPage means none. Callers
    // that need a real page test for 0 themselves.
    if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > int64_t(doc_.pages.size()))
      return Fail(what + ": no such page");
    out = long(v.get<int64_t>());
    return true;
  }

  bool ReadDesign(const Json& d, CPanAttribList& designs) {
    std::string name = Str(d, "name");
    std::string what = "design \"" + name + "\"";
    if (name.empty()) return Fail("ecad: a design needs a name");
    std::vector<long> schematic;
    if (const Json* s = Get(d, "schematicPages")) {
      if (!s->is_array()) return Fail(what + ": schematicPages are not a list");
      for (const auto& v : *s) {
        long n = 0;
        // PageNumber may already have recorded its error; the second Fail then changes nothing and
        // only adds the case of page 0.
        if (!PageNumber(v, n, what) || n == 0) return Fail(what + ": no such page");
        schematic.push_back(n);
      }
    }
    long pcb = 0, pcb3d = 0;
    if (const Json* v = Get(d, "pcbPage"); v && !PageNumber(*v, pcb, what)) return false;
    if (const Json* v = Get(d, "pcb3dPage"); v && !PageNumber(*v, pcb3d, what)) return false;
    // The lookups below subtract 1 from these numbers without a test, so no 0 may enter: lists
    // refuse it and the two single pages are added only when set.
    std::vector<long> pages = schematic;
    if (pcb) pages.push_back(pcb);
    if (pcb3d) pages.push_back(pcb3d);
    // Pages of the design that are none of these (such as a title sheet).
    if (const Json* other = Get(d, "otherPages")) {
      if (!other->is_array()) return Fail(what + ": otherPages are not a list");
      for (const auto& v : *other) {
        long n = 0;
        if (!PageNumber(v, n, what) || n == 0) return Fail(what + ": no such page");
        pages.push_back(n);
      }
    }

    CPanAttribList info, names, nets, comps;
    for (long p : pages) names.emplace_back(std::to_string(p), doc_.pages[size_t(p - 1)].title);
    // Nets by name with the pages they are drawn on; components by reference
    // designator with their placements (page and gates) and their pins' pages.
    std::map<std::string, std::vector<long>> netPages;
    // The maps sort by name, while these lists keep the order of first appearance for the output.
    std::vector<std::string> netOrder, compOrder;
    struct Comp {
      std::vector<std::pair<long, std::vector<std::string>>> placements;
      std::map<std::string, std::vector<long>> pins;
    };
    std::map<std::string, Comp> compInfo;
    for (long p : pages) {
      for (const auto& e : model_.pages[size_t(p - 1)].all) {
        if (e->type == ECAD_ENTITY_TYPE_NET) {
          if (!netPages.count(e->name)) netOrder.push_back(e->name);
          auto& v = netPages[e->name];
          // Several entities of the same net add the page once: GND on pages 1 and 3 gives {1, 3}.
          if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
        } else if (e->type == ECAD_ENTITY_TYPE_COMPINST) {
          const auto* r = e->Find(ECAD_ATTRIB_REFDES);
          // The entity's name may be a separate name from the file, so the designator attribute is
          // what joins the parts of one component across pages.
          std::string refdes = r ? PanAny::ToString(*r) : e->name;
          if (!compInfo.count(refdes)) compOrder.push_back(refdes);
          Comp& c = compInfo[refdes];
          // A component without gates is placed as one unnamed gate.
          std::vector<std::string> gates{""};
          if (const auto* g = e->Find(ECAD_ATTRIB_GATENUMBER)) gates.front() = PanAny::ToString(*g);
          // One placement per component entity: a part whose gates A and B are drawn on pages 1
          // and 2 gets two, each with its page and gate.
          c.placements.emplace_back(p, gates);
          for (const auto& pin : e->children) {
            auto& v = c.pins[pin->name];
            if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
          }
        }
      }
    }
    for (const auto& n : netOrder) nets.emplace_back(n, netPages[n]);
    for (const auto& r : compOrder) {
      CPanAttribList placements, pins;
      for (const auto& [page, gates] : compInfo[r].placements) placements.emplace_back(std::to_string(page), gates);
      for (const auto& [pin, ps] : compInfo[r].pins) pins.emplace_back(pin, ps);
      comps.emplace_back(r, CPanAttribList{{"PLACEMENTS", placements}, {"PINS", pins}});
    }
    // The same six keys in the same order as AddBoardModelDesign writes them; a change to this
    // layout has to be made in both places.
    info.emplace_back("SCHEMATICPAGES", schematic);
    info.emplace_back("PCBPAGE", pcb);
    info.emplace_back("PCB3DPAGE", pcb3d);
    info.emplace_back("PAGENAMES", names);
    info.emplace_back("NETS", nets);
    info.emplace_back("COMPONENTS", comps);
    designs.emplace_back(name, info);
    return true;
  }

  // ---- Types -----------------------------------------------------------------

  // The schema of each type: the engine's own attributes of the type, then
  // the file's own attributes of its entities (searchable; for components
  // and pins also bill-of-materials attributes).
  void BuildTypes() {
    // Entries are texts of KEY=value pairs joined by commas, and each has to begin with "NAME=",
    // because the names are cut out by position below.
    static const std::map<std::string, std::vector<std::string>> own = {
        {DOLV_ENTITY_TYPE_LAYER, {"NAME=" + std::string(DOLV_ATTRIB_ID) + ",TYPE=PRIVATE,VALUETYPE=INTEGRAL",
                                  "NAME=" + std::string(ECAD_ATTRIB_IDENTIFIER) + ",DISPLAYNAME=Number,TYPE=DISPLAYABLE,VALUETYPE=INTEGRAL",
                                  "NAME=" + std::string(ECAD_ATTRIB_NAME) + ",DISPLAYNAME=Name,TYPE=DISPLAYABLE,VALUETYPE=STRING",
                                  "NAME=" + std::string(DOLV_ATTRIB_VISIBLE) + ",DISPLAYNAME=Visible,TYPE=DISPLAYABLE,VALUETYPE=BOOLEAN",
                                  "NAME=" + std::string(DOLV_ATTRIB_COLOUR) + ",DISPLAYNAME=Colour,TYPE=DISPLAYABLE,VALUETYPE=COLOR",
                                  "NAME=" + std::string(ECAD_ATTRIB_PHYSICALLAYER) + ",DISPLAYNAME=Physical layer,TYPE=SEARCHABLE,VALUETYPE=STRING"}},
        {DOLV_ENTITY_TYPE_LAYERSET, {"NAME=" + std::string(DOLV_ATTRIB_LAYERSETMODIFIERS) + ",TYPE=PRIVATE,VALUETYPE=STRING",
                                     "NAME=" + std::string(DOLV_ATTRIB_LAYERMODIFIERS) + ",TYPE=PRIVATE,VALUETYPE=STRING"}},
        {ECAD_ENTITY_TYPE_COMPINST, {"NAME=REFDES,DISPLAYNAME=Reference,TYPE=BOM,VALUETYPE=STRING",
                                     "NAME=GATENUMBER,DISPLAYNAME=Gate,TYPE=SEARCHABLE,VALUETYPE=STRING",
                                     "NAME=DISPLAYNAME,DISPLAYNAME=Name,TYPE=DISPLAYABLE,VALUETYPE=STRING",
                                     "NAME=LOCATION,DISPLAYNAME=Location,TYPE=DISPLAYABLE,VALUETYPE=POINT",
                                     "NAME=LAYER,DISPLAYNAME=Layer,TYPE=SEARCHABLE,VALUETYPE=STRING",
                                     "NAME=EXCLUDEFROMBOM,DISPLAYNAME=Not in the bill of materials,TYPE=DISPLAYABLE,VALUETYPE=BOOLEAN"}},
        {ECAD_ENTITY_TYPE_PIN, {"NAME=NET,DISPLAYNAME=Net,TYPE=BROWSETIP,VALUETYPE=STRING",
                                "NAME=PADSTACK,DISPLAYNAME=Padstack,TYPE=SEARCHABLE,VALUETYPE=STRING",
                                "NAME=CROSSPROBENAME,TYPE=PRIVATE,VALUETYPE=STRING",
                                "NAME=LOCATION,DISPLAYNAME=Location,TYPE=DISPLAYABLE,VALUETYPE=POINT"}},
        {ECAD_ENTITY_TYPE_PADSTACK, {"NAME=HOLEDIAMETER,DISPLAYNAME=Hole diameter,TYPE=SEARCHABLE,VALUETYPE=FLOATING"}},
        {ECAD_ENTITY_TYPE_NET, {"NAME=DISPLAYNAME,DISPLAYNAME=Name,TYPE=BROWSETIP,VALUETYPE=STRING"}},
        {ECAD_ENTITY_TYPE_TRACE, {"NAME=NET,DISPLAYNAME=Net,TYPE=BROWSETIP,VALUETYPE=STRING",
                                  "NAME=LAYER,DISPLAYNAME=Layer,TYPE=SEARCHABLE,VALUETYPE=STRING",
                                  "NAME=WIDTH,DISPLAYNAME=Width,TYPE=SEARCHABLE,VALUETYPE=FLOATING"}},
        {ECAD_ENTITY_TYPE_VIA, {"NAME=NET,DISPLAYNAME=Net,TYPE=BROWSETIP,VALUETYPE=STRING",
                                "NAME=PADSTACK,DISPLAYNAME=Padstack,TYPE=SEARCHABLE,VALUETYPE=STRING",
                                "NAME=LOCATION,DISPLAYNAME=Location,TYPE=DISPLAYABLE,VALUETYPE=POINT"}},
        {ECAD_ENTITY_TYPE_PHYSICALLAYER, {"NAME=LAYER,DISPLAYNAME=Layers,TYPE=DISPLAYABLE,VALUETYPE=STRING"}},
        {ECAD_ENTITY_TYPE_PHYSICALLAYERMATRIX, {"NAME=PHYSICALLAYERMATRIX_ROWDEFS,TYPE=PRIVATE,VALUETYPE=STRING",
                                                "NAME=PHYSICALLAYERMATRIX_COLUMNDEFS,TYPE=PRIVATE,VALUETYPE=STRING"}},
    };
    // Drawn types are MIXED; a net is drawn only through what lies on it.
    static const std::map<std::string, std::string> classes = {
        {ECAD_ENTITY_TYPE_COMPINST, "MIXED"},
        {ECAD_ENTITY_TYPE_PIN, "MIXED"},
        {ECAD_ENTITY_TYPE_TRACE, "MIXED"},
        {ECAD_ENTITY_TYPE_VIA, "MIXED"},
        {ECAD_ENTITY_TYPE_NET, "ABSTRACT"},
        {DOLV_ENTITY_TYPE_LAYERSET, "NONSEARCHABLE"},
        {ECAD_ENTITY_TYPE_PHYSICALLAYERMATRIX, "NONSEARCHABLE"},
        {ECAD_ENTITY_TYPE_PAGE, "NONSEARCHABLE"},
    };
    std::set<std::string> ownNames;
    // Skips the five characters of "NAME=" and stops at the first comma:
    // "NAME=REFDES,DISPLAYNAME=..." has its comma at 11, so 6 characters remain, "REFDES".
    for (const auto& [type, entries] : own)
      for (const auto& entry : entries) ownNames.insert(entry.substr(5, entry.find(',') - 5));
    model_.attributeNames.assign(ownNames.begin(), ownNames.end());
    // Marks the boundary in attributeNames: the entries before it are the engine's, sorted and
    // without repeats, and those added later come from the file.
    model_.ownAttributes = model_.attributeNames.size();
    for (const auto& type : typeOrder_) {
      TypeSchema s;
      // An override is used alone: neither the engine's entries nor the file's attributes are
      // added to its schema, though the attribute names still join the list below.
      if (auto o = overrides_.find(type); o != overrides_.end()) {
        s = o->second;
      } else {
        // A type without an entry here, such as a padstack, keeps an empty class text.
        if (auto c = classes.find(type); c != classes.end()) s.classes = c->second;
        if (auto o2 = own.find(type); o2 != own.end())
          for (const auto& entry : o2->second)
            // The exclusion is reported where a component carries it.
            if (excluded_ || entry.find(ECAD_ATTRIB_EXCLUDEFROMBOM) == std::string::npos)
              s.schema += (s.schema.empty() ? "" : ";") + entry;
        // A component's attributes group the bill of materials: those the
        // design lists, or else all of them.
        for (const auto& key : userAttributes_[type]) {
          // Only component attributes can become BOM; those of pins and all other types are
          // searchable. With a list naming just Value, a component's Value gets TYPE=BOM and its
          // Note gets TYPE=SEARCHABLE.
          bool bom = type == ECAD_ENTITY_TYPE_COMPINST && (!bomListed_ || bomAttributes_.count(key));
          s.schema += (s.schema.empty() ? "" : ";") + ("NAME=" + key + (bom ? ",TYPE=BOM" : ",TYPE=SEARCHABLE"));
        }
      }
      // Names already present, from the engine or an earlier type, are not added twice.
      for (const auto& key : userAttributes_[type])
        if (std::find(model_.attributeNames.begin(), model_.attributeNames.end(), key) == model_.attributeNames.end())
          model_.attributeNames.push_back(key);
      model_.types.emplace_back(type, s);
    }
  }

  LoadContext& ctx_;
  Document& doc_;
  EcadModel& model_;
  Page* pageDoc_ = nullptr;
  EcadPage* page_ = nullptr;
  // Runs on over all pages, so an id is unique in the document and can serve as the key of byId.
  uint32_t nextId_ = 1;
  size_t count_ = 0;
  int vias_ = 0;
  std::map<std::string, Padstack> padstacks_;
  std::vector<std::string> padstackOrder_;
  struct Hole {
    uint32_t id;
    const Padstack* ps;
    CPanPoint at;
  };
  std::vector<Hole> holes_;  // the page's, drawn last
  std::set<std::string> pendingNets_, netNames_;
  std::vector<std::string> typeOrder_;
  std::set<std::string> knownTypes_;
  std::map<std::string, std::set<std::string>> userAttributes_;
  std::map<std::string, TypeSchema> overrides_;
  std::set<std::string> bomAttributes_;
  bool bomListed_ = false;
  bool excluded_ = false;  // a component is kept out of the bill of materials
};

}  // namespace

// Replaces the document's pages with those of the design. After a failure the pages read so far
// are still in the document, but its ecad member has not been set.
int ReadJsonEcad(const nlohmann::json& ecad, LoadContext& ctx, Document& doc, std::string& why) {
  auto model = std::make_shared<EcadModel>();
  doc.pages.clear();
  EcadReader reader(ctx, doc, *model);
  if (!reader.Read(ecad)) {
    // An interrupted load has no message, so why is left as it was.
    if (reader.interrupted) return PAN_ERR_INTERRUPTED;
    // Messages about single items begin with the item, such as a pin or net, and get the prefix
    // here; those already starting with "ecad" do not get it twice.
    why = reader.error.rfind("ecad", 0) == 0 ? reader.error : "ecad: " + reader.error;
    return PAN_ERR_BADFORMAT;
  }
  doc.ecad = model;
  // The file information tells boards and schematics apart.
  doc.hints |= model->board ? PAN_HINT_BOARD : PAN_HINT_SCHEMATIC;
  return PAN_ERR_NONE;
}

// Describes a design that consists of one 3D board page, with no schematic pages, nets or
// components. It replaces any design information already stored. A page number outside the
// document gives an empty title.
void AddBoardModelDesign(Document& doc, const std::string& design, long page) {
  std::string title = page >= 1 && size_t(page) <= doc.pages.size() ? doc.pages[size_t(page - 1)].title : "";
  CPanAttribList info;
  info.emplace_back("SCHEMATICPAGES", std::vector<long>{});
  info.emplace_back("PCBPAGE", 0L);
  info.emplace_back("PCB3DPAGE", page);
  info.emplace_back("PAGENAMES", CPanAttribList{{std::to_string(page), title}});
  info.emplace_back("NETS", CPanAttribList{});
  info.emplace_back("COMPONENTS", CPanAttribList{});
  doc.globals[ECAD_ATTRIB_DESIGNINFO] = CPanAttribList{{design, info}};
  doc.hints |= PAN_HINT_BOARD;
}

}  // namespace ctlbase::ecad
