// The display data of a document as bytes (CBOR of the document model) and
// back: what a streaming metafile holds so that a document opens without its
// reader.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <map>
#include <mutex>
#include <set>

#include "ctlbase/document.h"
#include "ctlbase/panmeta.h"

namespace ctlbase {

namespace {

using json = nlohmann::json;

// Written as the "mark" entry by SaveDisplayData and compared by LoadDisplayData before anything
// else is read, so other CBOR objects are turned away early.
constexpr const char* kMark = "nyx-display-data";
// Many records below are plain arrays read back by position, so a changed order or meaning of
// their values needs a new number here. Bytes with another number, or with none (read as 0), are
// refused.
constexpr int kVersion = 1;

// The coordinates go into one flat array, three numbers to a point, which spares an array header
// per point: two points give six numbers.
json Points(const std::vector<CPanPoint>& pts) {
  json a = json::array();
  for (const CPanPoint& p : pts) a.insert(a.end(), {p.x, p.y, p.z});
  return a;
}
std::vector<CPanPoint> Points(const json& a) {
  std::vector<CPanPoint> pts;
  // The test on i + 2 keeps the reads inside the array when its length is no multiple of three:
  // with seven numbers, i takes 0 and 3 and two points come back.
  for (size_t i = 0; i + 2 < a.size(); i += 3) pts.emplace_back(a[i].get<double>(), a[i + 1].get<double>(), a[i + 2].get<double>());
  return pts;
}
json Pt(const CPanPoint& p) { return {p.x, p.y, p.z}; }
// at() throws on a short array, which the loaders' catch turns into a failed load; operator[] on a
// const array would not check.
CPanPoint Pt(const json& a) { return {a.at(0).get<double>(), a.at(1).get<double>(), a.at(2).get<double>()}; }
json Range(const CPanRange& r) { return {Pt(r.low), Pt(r.high)}; }
CPanRange Range(const json& a) {
  CPanRange r;
  r.low = Pt(a.at(0));
  r.high = Pt(a.at(1));
  return r;
}
// The text goes out as one number per UTF-16 code unit, not as a string, so no conversion to UTF-8
// is needed and a surrogate pair, or half of one, comes back as it was.
json U16(const std::u16string& s) {
  json a = json::array();
  for (char16_t c : s) a.push_back(unsigned(c));
  return a;
}
std::u16string U16(const json& a) {
  std::u16string s;
  for (const json& c : a) s.push_back(char16_t(c.get<unsigned>()));
  return s;
}

// Attribute values the model keeps as plain types; others are left out.
json Attributes(const std::map<std::string, boost::any>& attrs) {
  // Each value is wrapped in an object whose single key tells its C++ type. The number alone would
  // not do: a long 5 and an int 5 look alike in CBOR, and a later any_cast needs the exact type.
  // The keys must match those tested in the reading overload.
  json o = json::object();
  for (const auto& [key, v] : attrs) {
    if (auto* s = boost::any_cast<std::string>(&v)) o[key] = {{"s", *s}};
    else if (auto* d = boost::any_cast<double>(&v)) o[key] = {{"d", *d}};
    else if (auto* l = boost::any_cast<long>(&v)) o[key] = {{"l", *l}};
    else if (auto* i = boost::any_cast<int>(&v)) o[key] = {{"i", *i}};
    else if (auto* b = boost::any_cast<bool>(&v)) o[key] = {{"b", *b}};
  }
  return o;
}
std::map<std::string, boost::any> Attributes(const json& o) {
  std::map<std::string, boost::any> attrs;
  for (auto it = o.begin(); it != o.end(); ++it) {
    const json& v = it.value();
    if (v.contains("s")) attrs[it.key()] = v["s"].get<std::string>();
    else if (v.contains("d")) attrs[it.key()] = v["d"].get<double>();
    else if (v.contains("l")) attrs[it.key()] = v["l"].get<long>();
    else if (v.contains("i")) attrs[it.key()] = v["i"].get<int>();
    else if (v.contains("b")) attrs[it.key()] = v["b"].get<bool>();
  }
  return attrs;
}

// Declared ahead because a viewport holds entities of its own: EntityData and Entities call each
// other on the way out, EntityFrom and Entities on the way back.
json Entities(const std::vector<Entity>& list);
std::vector<Entity> Entities(const json& a);

// The first six keys are written for every entity and EntityFrom demands them. The rest are
// written just when they carry something, which keeps plain lines small; EntityFrom must therefore
// accept their absence.
json EntityData(const Entity& e) {
  json o = {{"id", e.id},       {"t", int(e.type)}, {"ly", e.layer}, {"c", e.color}, {"w", e.width},
            {"p", Points(e.points)}};
  if (e.worldWidth) o["ww"] = true;
  if (e.type == EntityType::Arc) o["arc"] = {e.radius, e.startAngle, e.sweepAngle};
  if (e.type == EntityType::Text) {
    const EntityText& t = e.Text();
    o["tx"] = {{"s", t.text},         {"h", t.height},      {"r", t.rotation}, {"wf", t.widthFactor},
               {"ob", t.oblique},     {"ha", t.hAlign},     {"va", t.vAlign},  {"f", t.font},
               {"cap", t.capHeight},  {"al", Pt(t.along)},  {"up", Pt(t.up)}};
    if (t.fontBold || t.fontItalic || t.fontPitchFamily)
      o["tx"]["ff"] = {t.fontBold, t.fontItalic, t.fontCharset, t.fontPitchFamily};
  }
  // When the key is left out, EntityFrom does not touch the fill, and the entity keeps the value a
  // new Entity starts with.
  if (e.fill != kByLayer) o["fill"] = e.fill;
  if (const GradientFill* g = e.Content().gradient.get())
    o["grad"] = {int(g->kind), Pt(g->from), Pt(g->to), g->first, g->second};
  if (const EntityDashes& d = e.DashPattern(); !d.dashes.empty())
    o["dash"] = {{"d", d.dashes}, {"px", d.dashPixels}, {"ph", d.dashPhase}};
  if (!e.rings.empty()) o["rings"] = e.rings;
  if (e.Content().image) {
    const Raster& r = *e.Content().image;
    std::vector<uint8_t> bytes(r.pixels.size() * 4);
    // Each pixel is split low byte first by shifts, so the bytes do not depend on the machine's
    // byte order: 0x11223344 is stored as 44 33 22 11.
    for (size_t i = 0; i < r.pixels.size(); ++i)
      for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = uint8_t(r.pixels[i] >> (8 * b));
    o["img"] = {{"w", r.width}, {"h", r.height}, {"fw", r.fileWidth}, {"fh", r.fileHeight},
                {"bpp", r.bitsPerPixel}, {"px", json::binary(std::move(bytes))}};
  }
  if (e.Content().viewport) {
    // The 4 by 4 matrix is flattened row by row into 16 numbers, the order in which EntityFrom
    // indexes them.
    json m = json::array();
    for (auto& row : e.Content().viewport->toPage.m)
      for (double v : row) m.push_back(v);
    const auto& inside = e.Content().viewport->entities;
    // A viewport without an entity list is saved as an empty array, so after loading it has an
    // empty list in place of a null pointer.
    o["vp"] = {{"e", inside ? Entities(*inside) : json::array()}, {"m", m}};
  }
  if (e.hidden) o["hid"] = true;
  // The two values share one entry, so both are written as soon as either is nonzero.
  if (e.parts || e.standIn) o["parts"] = {e.parts, e.standIn};
  if (e.source || e.innerSource || e.sourceStart) o["src"] = {e.source, e.innerSource, e.sourceStart};
  if (!e.attributes.empty()) o["at"] = Attributes(e.attributes.map());
  return o;
}

// Rebuilds one entity from what EntityData wrote. Required keys are read with at(), which throws
// when they are missing; optional ones are tested with contains() first, since operator[] on a
// const object must not be given an absent key. Nothing is caught here: an exception ends the
// whole load in LoadDisplayData or LoadBandData.
Entity EntityFrom(const json& o) {
  Entity e;
  e.id = o.at("id").get<uint32_t>();
  int type = o.at("t").get<int>();
  // The range is tested on the plain number, before the cast, so that no entity gets a type
  // outside the enumeration.
  if (type < int(EntityType::Line) || type > int(EntityType::Viewport)) throw std::runtime_error("entity type");
  e.type = EntityType(type);
  e.layer = o.at("ly").get<uint32_t>();
  e.color = o.at("c").get<COLORREF>();
  e.width = o.at("w").get<double>();
  e.worldWidth = o.value("ww", false);
  e.points = Points(o.at("p"));
  if (o.contains("arc")) {
    const json& a = o["arc"];
    e.radius = a.at(0).get<double>();
    e.startAngle = a.at(1).get<double>();
    e.sweepAngle = a.at(2).get<double>();
  }
  if (o.contains("tx")) {
    const json& t = o["tx"];
    e.EditText().text = t.at("s").get<std::string>();
    e.EditText().height = t.at("h").get<double>();
    e.EditText().rotation = t.at("r").get<double>();
    e.EditText().widthFactor = t.at("wf").get<double>();
    e.EditText().oblique = t.at("ob").get<double>();
    e.EditText().hAlign = t.at("ha").get<int8_t>();
    e.EditText().vAlign = t.at("va").get<int8_t>();
    e.EditText().font = t.at("f").get<std::string>();
    e.EditText().capHeight = t.at("cap").get<bool>();
    e.EditText().along = Pt(t.at("al"));
    e.EditText().up = Pt(t.at("up"));
    // The font details are a separate entry, absent when EntityData found no bold, italic or pitch
    // to keep; the text then keeps its initial values for them.
    if (t.contains("ff")) {
      const json& f = t.at("ff");
      e.EditText().fontBold = f.at(0).get<bool>();
      e.EditText().fontItalic = f.at(1).get<bool>();
      e.EditText().fontCharset = f.at(2).get<uint8_t>();
      e.EditText().fontPitchFamily = f.at(3).get<uint8_t>();
    }
  }
  if (o.contains("fill")) e.fill = o["fill"].get<COLORREF>();
  if (o.contains("grad")) {
    const json& g = o["grad"];
    auto gradient = std::make_shared<GradientFill>();
    // An unknown kind does not fail the load as an unknown entity type does: it is pulled to the
    // nearest end of the range, so a number above kRadial becomes kRadial.
    gradient->kind = GradientFill::Kind(std::clamp(g.at(0).get<int>(), 0, int(GradientFill::kRadial)));
    gradient->from = Pt(g.at(1));
    gradient->to = Pt(g.at(2));
    gradient->first = g.at(3).get<COLORREF>();
    gradient->second = g.at(4).get<COLORREF>();
    e.EditContent().gradient = std::move(gradient);
  }
  if (o.contains("dash")) {
    EntityDashes& d = e.EditDashPattern();
    d.dashes = o["dash"].at("d").get<std::vector<double>>();
    d.dashPixels = o["dash"].at("px").get<bool>();
    // A missing phase is taken as 0, while the dashes and their unit must be present.
    d.dashPhase = o["dash"].value("ph", 0.0);
  }
  if (o.contains("rings")) e.rings = o["rings"].get<std::vector<uint32_t>>();
  if (o.contains("img")) {
    const json& i = o["img"];
    auto r = std::make_shared<Raster>();
    r->width = i.at("w").get<int>();
    r->height = i.at("h").get<int>();
    r->fileWidth = i.at("fw").get<int>();
    r->fileHeight = i.at("fh").get<int>();
    r->bitsPerPixel = i.at("bpp").get<int>();
    const auto& bytes = i.at("px").get_binary();
    // The signs are tested first, because a negative size cast to size_t would become huge. The
    // byte count must then match exactly: 2 by 3 pixels need 24 bytes. The loop below relies on
    // this when it reads four bytes per pixel.
    if (r->width < 0 || r->height < 0 || bytes.size() != size_t(r->width) * size_t(r->height) * 4)
      throw std::runtime_error("image size");
    r->pixels.resize(bytes.size() / 4);
    for (size_t p = 0; p < r->pixels.size(); ++p)
      r->pixels[p] = uint32_t(bytes[p * 4]) | uint32_t(bytes[p * 4 + 1]) << 8 | uint32_t(bytes[p * 4 + 2]) << 16 |
                     uint32_t(bytes[p * 4 + 3]) << 24;
    e.EditContent().image = std::move(r);
  }
  if (o.contains("vp")) {
    auto vp = std::make_shared<ViewportContent>();
    // The nested list goes through Entities and so through this same method, one level deeper for
    // each viewport inside a viewport.
    vp->entities = std::make_shared<const std::vector<Entity>>(Entities(o["vp"].at("e")));
    const json& m = o["vp"].at("m");
    // Row 1, column 2 is number 6 of the flat array. A matrix with fewer than 16 numbers throws.
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 4; ++c) vp->toPage.m[r][c] = m.at(size_t(r * 4 + c)).get<double>();
    e.EditContent().viewport = std::move(vp);
  }
  e.hidden = o.value("hid", false);
  if (o.contains("parts")) {
    e.parts = o["parts"].at(0).get<uint8_t>();
    e.standIn = o["parts"].at(1).get<uint8_t>();
  }
  if (o.contains("src")) {
    e.source = o["src"].at(0).get<uint32_t>();
    e.innerSource = o["src"].at(1).get<uint32_t>();
    e.sourceStart = o["src"].at(2).get<bool>();
  }
  if (o.contains("at")) e.attributes = Attributes(o["at"]);
  return e;
}

json Entities(const std::vector<Entity>& list) {
  json a = json::array();
  for (const Entity& e : list) a.push_back(EntityData(e));
  return a;
}
std::vector<Entity> Entities(const json& a) {
  std::vector<Entity> list;
  list.reserve(a.size());
  for (const json& o : a) list.push_back(EntityFrom(o));
  return list;
}

// Entity sources name their type by a text of static storage.
const char* InternType(const std::string& type) {
  static std::mutex mu;
  static std::set<std::string>* types = new std::set<std::string>;
  std::lock_guard<std::mutex> lock(mu);
  return types->insert(type).first->c_str();
}

}  // namespace

// Turns a document into bytes for LoadDisplayData. An empty result means that the document can't
// be held as data, so callers must test for it before they store anything.
std::vector<uint8_t> SaveDisplayData(const Document& d) {
  if (d.model || d.ecad) return {};
  // Pictures (PDF pages) are drawn from their file, not from data.
  for (const Page& p : d.pages)
    for (const Entity& e : p.entities)
      if (e.Content().picture) return {};
  json o = {{"mark", kMark}, {"version", kVersion}, {"kind", d.kind}, {"hints", d.hints},
            {"desc", d.description}, {"depth", d.colorDepth}};
  const Insertion& in = d.insertion;
  o["ins"] = {Pt(in.offset), Pt(in.scale), Pt(in.resolution), in.rotation, in.flip, in.units};
  json pages = json::array();
  for (const Page& p : d.pages) {
    json layers = json::array();
    // The seven values have the same order in SaveBandData, and both loaders read them by position
    // into a Layer; the four places must change together.
    for (const Layer& l : p.layers)
      layers.push_back({l.id, l.name, l.color, l.visible, l.thawed, l.readOnly, l.noPrint});
    pages.push_back({{"title", p.title}, {"ext", Range(p.extents)}, {"hints", p.hints}, {"layers", layers},
                     {"ents", Entities(p.entities)}, {"strings", p.strings}});
  }
  o["pages"] = std::move(pages);
  json blocks = json::array();
  for (const Block& b : d.blocks) blocks.push_back({b.id, b.name, Range(b.extents), Entities(b.entities)});
  o["blocks"] = std::move(blocks);
  json views = json::array();
  // The camera goes into a nested array of nine numbers, eye, target and up in turn. It is written
  // even when hasCamera is false, so the loader can read it without a test.
  for (const NamedView& v : d.views)
    views.push_back({v.id, v.name, Range(v.range), v.flags, v.hasCamera,
                     json::array({v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2], v.up[0],
                                  v.up[1], v.up[2]})});
  o["views"] = std::move(views);
  json xrefs = json::array();
  for (const XRef& x : d.xrefs) xrefs.push_back({x.id, x.name, x.file, x.state});
  o["xrefs"] = std::move(xrefs);
  json marks = json::array();
  for (const Bookmark& b : d.bookmarks) marks.push_back({b.id, b.level, b.state, U16(b.name), b.target});
  o["bookmarks"] = std::move(marks);
  json props = json::array();
  for (const FileProperty& p : d.properties) props.push_back({U16(p.name), U16(p.value)});
  o["props"] = std::move(props);
  json links = json::array();
  for (const Link& l : d.links) links.push_back({l.type, l.page, Range(l.range), l.target, l.description});
  o["links"] = std::move(links);
  json res = json::array();
  for (const Resource& r : d.resources) res.push_back({r.type, r.name, r.path, r.resolved, r.missing});
  o["res"] = std::move(res);
  json sources = json::array();
  // A null type is written as an empty text, since a string can't be built from a null pointer. It
  // comes back from InternType as a pointer to an empty text, no longer null.
  for (const EntitySource& s : d.sources)
    sources.push_back({s.handle, s.position, s.type ? s.type : "", s.layer, s.color, s.trueColor, s.linetype.str(),
                       s.Detail().block, s.Detail().text, s.Detail().attribs});
  o["sources"] = std::move(sources);
  o["globals"] = Attributes(d.globals);
  // The entry is left out when the document has no print settings, and the loader then leaves its
  // pointer null.
  if (d.printSettings) {
    const auto& ps = *d.printSettings;
    o["print"] = {U16(ps.header[0]), U16(ps.header[1]), U16(ps.header[2]), U16(ps.footer[0]),
                  U16(ps.footer[1]),  U16(ps.footer[2]),  Range(ps.area)};
  }
  return json::to_cbor(o);
}

// Rebuilds the document, or returns null and, if reason is given, says why; reason is left alone
// on success. The document is handed out just at the end, so a failure midway gives the caller no
// half-filled one.
std::shared_ptr<Document> LoadDisplayData(const uint8_t* data, size_t size, std::string* reason) {
  try {
    json o = json::from_cbor(data, data + size);
    // The object test comes first because value() throws on anything else. Foreign data gets its
    // own reason here, while bytes that are no CBOR at all throw in from_cbor and count as
    // damaged.
    if (!o.is_object() || o.value("mark", "") != kMark || o.value("version", 0) != kVersion) {
      if (reason) *reason = "not display data of this engine";
      return nullptr;
    }
    auto d = std::make_shared<Document>();
    d->kind = o.at("kind").get<int32_t>();
    d->hints = o.at("hints").get<uint32_t>();
    d->description = o.at("desc").get<std::string>();
    d->colorDepth = o.at("depth").get<int16_t>();
    const json& in = o.at("ins");
    d->insertion.offset = Pt(in.at(0));
    d->insertion.scale = Pt(in.at(1));
    d->insertion.resolution = Pt(in.at(2));
    d->insertion.rotation = in.at(3).get<double>();
    d->insertion.flip = in.at(4).get<int16_t>();
    d->insertion.units = in.at(5).get<int16_t>();
    for (const json& p : o.at("pages")) {
      Page page;
      page.title = p.at("title").get<std::string>();
      page.extents = Range(p.at("ext"));
      page.hints = p.at("hints").get<uint32_t>();
      for (const json& l : p.at("layers"))
        page.layers.push_back({l.at(0).get<uint32_t>(), l.at(1).get<std::string>(), l.at(2).get<COLORREF>(),
                               l.at(3).get<bool>(), l.at(4).get<bool>(), l.at(5).get<bool>(), l.at(6).get<bool>()});
      page.entities = Entities(p.at("ents"));
      page.strings = p.at("strings").get<std::vector<std::string>>();
      d->pages.push_back(std::move(page));
    }
    for (const json& b : o.at("blocks"))
      d->blocks.push_back({b.at(0).get<uint32_t>(), b.at(1).get<std::string>(), Range(b.at(2)), Entities(b.at(3))});
    for (const json& v : o.at("views")) {
      NamedView view;
      view.id = v.at(0).get<uint32_t>();
      view.name = v.at(1).get<std::string>();
      view.range = Range(v.at(2));
      view.flags = v.at(3).get<int32_t>();
      view.hasCamera = v.at(4).get<bool>();
      const json& c = v.at(5);
      // One pass fills all three vectors: for i = 1 it reads numbers 1, 4 and 7, the second
      // coordinates of eye, target and up.
      for (int i = 0; i < 3; ++i) {
        view.eye[i] = c.at(size_t(i)).get<double>();
        view.target[i] = c.at(size_t(3 + i)).get<double>();
        view.up[i] = c.at(size_t(6 + i)).get<double>();
      }
      d->views.push_back(std::move(view));
    }
    for (const json& x : o.at("xrefs"))
      d->xrefs.push_back({x.at(0).get<uint32_t>(), x.at(1).get<std::string>(), x.at(2).get<std::string>(),
                          x.at(3).get<int32_t>()});
    for (const json& b : o.at("bookmarks"))
      d->bookmarks.push_back({b.at(0).get<uint32_t>(), b.at(1).get<int32_t>(), b.at(2).get<int32_t>(), U16(b.at(3)),
                              b.at(4).get<std::string>()});
    for (const json& p : o.at("props")) d->properties.push_back({U16(p.at(0)), U16(p.at(1))});
    for (const json& l : o.at("links"))
      d->links.push_back({l.at(0).get<int32_t>(), l.at(1).get<int32_t>(), Range(l.at(2)), l.at(3).get<std::string>(),
                          l.at(4).get<std::string>()});
    for (const json& r : o.at("res"))
      d->resources.push_back({r.at(0).get<int32_t>(), r.at(1).get<std::string>(), r.at(2).get<std::string>(),
                              r.at(3).get<std::string>(), r.at(4).get<bool>()});
    // One string for each linetype name, as the drawing's own read keeps.
    std::map<std::string, SharedName> linetypes;
    for (const json& s : o.at("sources")) {
      EntitySource src;
      src.handle = s.at(0).get<uint64_t>();
      src.position = s.at(1).get<int32_t>();
      src.type = InternType(s.at(2).get<std::string>());
      src.layer = s.at(3).get<uint32_t>();
      src.color = s.at(4).get<int32_t>();
      src.trueColor = s.at(5).get<COLORREF>();
      const std::string linetype = s.at(6).get<std::string>();
      // try_emplace builds a SharedName just for a name not met before; later sources with that
      // name copy the one in the map.
      src.linetype = linetypes.try_emplace(linetype, linetype).first->second;
      SourceDetail detail;
      detail.block = s.at(7).get<std::string>();
      detail.text = s.at(8).get<std::string>();
      detail.attribs = s.at(9).get<std::vector<std::pair<std::string, std::string>>>();
      // The detail is set just when one of its parts has content, so sources without any are left
      // as they were created.
      if (!detail.block.empty() || !detail.text.empty() || !detail.attribs.empty())
        src.EditDetail() = std::move(detail);
      d->sources.push_back(std::move(src));
    }
    d->globals = Attributes(o.at("globals"));
    if (o.contains("print")) {
      const json& p = o["print"];
      auto ps = std::make_shared<Document::PrintSettings>();
      for (int i = 0; i < 3; ++i) {
        ps->header[i] = U16(p.at(size_t(i)));
        ps->footer[i] = U16(p.at(size_t(3 + i)));
      }
      ps->area = Range(p.at(6));
      d->printSettings = std::move(ps);
    }
    // A document without pages is refused too; the throw lands in the catch below and is reported
    // as damaged data.
    if (d->pages.empty()) throw std::runtime_error("no pages");
    return d;
  } catch (const std::exception&) {
    if (reason) *reason = "damaged display data";
    return nullptr;
  }
}

namespace {
// Differs from kMark, so a band is not taken for a whole document, nor a document for a band.
constexpr const char* kBandMark = "nyx-band";

// The layer ids a stream has carried, kept in its state bytes.
std::set<uint32_t> SentLayers(const std::vector<uint8_t>& state) {
  std::set<uint32_t> ids;
  // An id takes four bytes, low byte first: 05 01 00 00 is layer 261. Fewer than four bytes at the
  // end are ignored.
  for (size_t i = 0; i + 4 <= state.size(); i += 4)
    ids.insert(uint32_t(state[i]) | uint32_t(state[i + 1]) << 8 | uint32_t(state[i + 2]) << 16 |
               uint32_t(state[i + 3]) << 24);
  return ids;
}
}  // namespace

// Packs a run of a page's entities with the layers they need. The state bytes tell which layers
// earlier calls have sent, so a reader must keep the layers of all bands it has loaded. Pass the
// same state for each band of a stream; with a null state every band repeats its own layers.
std::vector<uint8_t> SaveBandData(const Page& page, size_t first, size_t count, std::vector<uint8_t>* state,
                                  const std::function<void(const Entity&)>& onEntity, size_t base) {
  std::set<uint32_t> sent = state ? SentLayers(*state) : std::set<uint32_t>();
  json ents = json::array();
  json layers = json::array();
  // The run is cut at the end of the page: with 10 entities, first 8 and count 5, entities 8 and 9
  // are written.
  for (size_t i = first; i < page.entities.size() && i < first + count; ++i) {
    const Entity& e = page.entities[i];
    ents.push_back(EntityData(e));
    if (onEntity) onEntity(e);
    // Layer 0 counts as no layer and is not looked up.
    if (!e.layer || sent.count(e.layer)) continue;
    for (const Layer& l : page.layers)
      if (l.id == e.layer) layers.push_back({l.id, l.name, l.color, l.visible, l.thawed, l.readOnly, l.noPrint});
    // The id is noted even when the page has no such layer, so it is not searched for again. The
    // bytes pushed below are those SentLayers reads.
    sent.insert(e.layer);
    if (state)
      for (int b = 0; b < 4; ++b) state->push_back(uint8_t(e.layer >> (8 * b)));
  }
  // base shifts the number of the first entity when the page holds just a part of a longer
  // sequence: base 100 and first 20 give 120.
  json o = {{"mark", kBandMark}, {"first", base + first}, {"layers", layers}, {"ents", ents}};
  return json::to_cbor(o);
}

// Replaces both lists with those of one band. On false they may already be changed in part, as the
// entities are assigned before the layers are read, so the caller must not use them.
bool LoadBandData(const uint8_t* data, size_t size, std::vector<Entity>& entities, std::vector<Layer>& layers) {
  try {
    json o = json::from_cbor(data, data + size);
    if (!o.is_object() || o.value("mark", "") != kBandMark) return false;
    entities = Entities(o.at("ents"));
    layers.clear();
    for (const json& l : o.at("layers"))
      layers.push_back({l.at(0).get<uint32_t>(), l.at(1).get<std::string>(), l.at(2).get<COLORREF>(),
                        l.at(3).get<bool>(), l.at(4).get<bool>(), l.at(5).get<bool>(), l.at(6).get<bool>()});
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace ctlbase
