// The engine's JSON document format (see README.md): the text is parsed by
// nlohmann-json and its values are mapped onto the document model.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ctlbase/document.h"
#include "ctlbase/model3d.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panstyle.h"
#include "ecad/ecadmodel.h"
#include "model3d/modeldoc.h"

namespace ctlbase {
namespace {

using Json = nlohmann::json;

// The deepest nesting that Parse accepts. A text with 64 arrays or objects inside one another goes
// on to the parser, one with 65 is refused before it.
constexpr int kMaxDepth = 64;

// Depth of the deepest array or object, counted outside strings; stops
// counting once the limit is passed.
int NestingDepth(const std::string& text, size_t from) {
  // For {"a":[1,"]"]} depth goes 1, 2, stays 2 through the bracket inside the string, then falls
  // back to 0, so the answer is 2. The loop ends as soon as deepest reaches kMaxDepth + 1, which
  // is therefore the largest value returned, and a long hostile or broken text is not scanned
  // further than needed.
  int depth = 0, deepest = 0;
  bool inString = false;
  for (size_t i = from; i < text.size() && deepest <= kMaxDepth; ++i) {
    char c = text[i];
    if (inString) {
      // The character after a backslash is skipped, so an escaped quote does not end the string.
      // Without this the inside and the outside of strings would swap, and brackets in texts would
      // be counted.
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      deepest = std::max(deepest, ++depth);
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return deepest;
}

// Parses the text; false with a short reason when it is not JSON.
bool Parse(const std::string& text, Json& out, std::string& error) {
  size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;  // UTF-8 byte-order mark
  // The parser would take a zero byte for the end of the text and drop what
  // follows it.
  if (size_t zero = text.find('\0', start); zero != std::string::npos) {
    // The offset is counted from the start of the text as given, so a byte-order mark adds its
    // three bytes to it.
    error = "malformed JSON: a zero byte at offset " + std::to_string(zero);
    return false;
  }
  // This must come before Json::parse: the depth limit protects whatever later walks or destroys
  // the nested values, and gives a short reason of its own.
  if (NestingDepth(text, start) > kMaxDepth) {
    error = "nesting too deep";
    return false;
  }
  try {
    // Parsing begins after the byte-order mark. The library reports bad text by throwing; the
    // exception is turned into a reason here, so callers see a plain false.
    out = Json::parse(text.begin() + std::ptrdiff_t(start), text.end());
    return true;
  } catch (const Json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 1, column 2: ..."
    std::string what = e.what();
    size_t at = what.find("] ");
    if (at != std::string::npos) what.erase(0, at + 2);
    if (what.compare(0, 12, "parse error ") == 0) what.erase(0, 12);
    error = "malformed JSON " + what;
  }
  return false;
}

// Looks up a key without throwing: null when o is not an object or lacks the key. A key whose
// value is JSON null still gives a pointer, so callers that test only the pointer treat null as a
// present value of the wrong type. The pointer refers into the parsed tree and lives as long as
// that tree does.
const Json* Get(const Json& o, const char* key) {
  if (!o.is_object()) return nullptr;
  auto it = o.find(key);
  return it == o.end() ? nullptr : &*it;
}

// ---- Mapping onto the model -------------------------------------------------

struct Reader {
  // Prefix for image names that do not begin with '/'. LoadJsonDocument sets it before anything is
  // read.
  std::string folder;
  // Reason of the first failure, empty while there is none. LoadJsonDocument also relies on the
  // emptiness: when ReadEntities answers false and this is empty, the load was interrupted rather
  // than refused.
  std::string error;
  // One counter numbers layers, entities, blocks, views, external references and bookmarks, in
  // reading order. A first page with two layers and three entities uses 1 and 2, then 3 to 5, and
  // the next object gets 6. It starts at 1 because LayerId answers 0 for "no layer".
  uint32_t nextId = 1;
  // Image files read so far: each file is decoded once for the document.
  std::map<std::string, std::shared_ptr<const Raster>> images;

  // Keeps the earliest reason and drops later ones, so a detailed text from a nested call is not
  // overwritten by its caller. It answers false so that a reader can return it directly.
  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  // Str, Num, Int and Flag are lenient: a missing key or a value of the wrong type gives the
  // default and sets no error. Where a value is required, the caller has to check the result.
  static std::string Str(const Json& o, const char* key, const std::string& def = {}) {
    const Json* v = Get(o, key);
    return v && v->is_string() ? v->get<std::string>() : def;
  }
  static double Num(const Json& o, const char* key, double def = 0) {
    const Json* v = Get(o, key);
    return v && v->is_number() ? v->get<double>() : def;
  }
  // A whole number of the given range; out-of-range values are clamped.
  template <class T>
  static T Int(const Json& o, const char* key, T def) {
    double n = Num(o, key, double(def));
    // A NaN fails the comparison with itself and gives the default; clamp could not bring it into
    // range, and converting it to an integer is undefined.
    if (!(n == n)) return def;
    // Clamping comes before the conversion because converting a double outside T's range is
    // undefined. For int16_t, 40000 becomes 32767; for uint32_t, -5 becomes 0. A fraction is then
    // cut off, so 2.7 gives 2.
    n = std::clamp(n, double(std::numeric_limits<T>::min()), double(std::numeric_limits<T>::max()));
    return T(n);
  }
  static bool Flag(const Json& o, const char* key, bool def) {
    const Json* v = Get(o, key);
    if (v && v->is_boolean()) return v->get<bool>();
    if (v && v->is_number()) return v->get<double>() != 0;
    return def;
  }

  // Accepts a number from 0 to 0xFFFFFFFF taken as the COLORREF itself, "#RRGGBB", or "bylayer". A
  // missing key succeeds and leaves out as it was, so the caller's default stands; a value of
  // another form, null included, is an error.
  bool Color(const Json& o, const char* key, COLORREF& out) {
    const Json* v = Get(o, key);
    if (!v) return true;
    if (v->is_number()) {
      double n = v->get<double>();
      if (n >= 0 && n <= 0xFFFFFFFF) {
        out = COLORREF(n);
        return true;
      }
    }
    if (v->is_string()) {
      const std::string& s = v->get_ref<const std::string&>();
      // The digits are checked first so that std::stoul cannot throw or take a sign or blank as
      // part of the number.
      if (s.size() == 7 && s[0] == '#' && s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        unsigned long rgb = std::stoul(s.substr(1), nullptr, 16);
        // COLORREF holds red in its low byte, so red and blue change places. "#FF8000" is read as
        // 0xFF8000: red 0xFF moves down, green 0x8000 stays, blue 0 moves up, which gives
        // 0x0080FF.
        out = COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return true;
      }
      if (s == "bylayer") {
        out = kByLayer;
        return true;
      }
    }
    return Fail(std::string("bad colour in \"") + key + "\"");
  }

  // An object of typed attributes: strings, booleans, whole numbers (long)
  // and other numbers (double); null values are left out.
  bool Attributes(const Json& a, std::map<std::string, boost::any>& out) {
    // Entries are added to out one by one, so those before a bad value remain there after a
    // failure. The order of the tests matters: an unsigned number above INT64_MAX has to be caught
    // before the whole-number case, where it would turn negative; it is kept as a double and may
    // lose its last digits.
    if (!a.is_object()) return Fail("attributes are not an object");
    for (const auto& [key, value] : a.items()) {
      if (value.is_string()) out[key] = value.get<std::string>();
      else if (value.is_boolean()) out[key] = value.get<bool>();
      else if (value.is_number_unsigned() && value.get<uint64_t>() > uint64_t(INT64_MAX))
        out[key] = value.get<double>();
      else if (value.is_number_integer()) out[key] = long(value.get<int64_t>());
      else if (value.is_number()) out[key] = value.get<double>();
      else if (!value.is_null()) return Fail("attribute " + key + " is not a string, number or boolean");
    }
    return true;
  }

  // Takes [x, y] or [x, y, z] with z 0 when left out. A null pointer is a plain false, so the
  // result of Get can be passed unchecked; p is written only on success.
  static bool Point(const Json* v, CPanPoint& p) {
    if (!v || !v->is_array() || v->size() < 2 || v->size() > 3) return false;
    for (const auto& i : *v)
      if (!i.is_number()) return false;
    p = {(*v)[0].get<double>(), (*v)[1].get<double>(), v->size() > 2 ? (*v)[2].get<double>() : 0};
    return true;
  }

  // Takes exactly four numbers, x0, y0, x1, y1, as two corners with z 0.
  static bool Range(const Json* v, CPanRange& r) {
    if (!v || !v->is_array() || v->size() != 4) return false;
    for (const auto& i : *v)
      if (!i.is_number()) return false;
    r = CPanRange({(*v)[0].get<double>(), (*v)[1].get<double>(), 0}, {(*v)[2].get<double>(), (*v)[3].get<double>(), 0});
    return true;
  }

  // Appends to pts without clearing it, and on a bad point leaves the ones already read, so
  // callers should pass an empty list and give it up on failure.
  static bool Points(const Json* v, std::vector<CPanPoint>& pts, size_t minimum) {
    if (!v || !v->is_array() || v->size() < minimum) return false;
    pts.reserve(v->size());
    for (const auto& i : *v) {
      CPanPoint p;
      if (!Point(&i, p)) return false;
      pts.push_back(p);
    }
    return true;
  }

  // The first layer of that name wins. An unknown name is not an error: it gives 0, the same as no
  // name, and the same as in blocks, which are read without a layer list.
  static uint32_t LayerId(const Json& o, const std::vector<Layer>* layers) {
    std::string name = Str(o, "layer");
    if (name.empty() || !layers) return 0;
    for (const auto& l : *layers)
      if (l.name == name) return l.id;
    return 0;
  }

  std::shared_ptr<const Raster> Image(const std::string& path) {
    // The normalised path is the cache key, so "img/../a.png" and "a.png" share one raster. This
    // works on the text alone: two names of one file that differ through a symbolic link are read
    // separately.
    std::string file = std::filesystem::path(path).lexically_normal().string();
    auto it = images.find(file);
    if (it != images.end()) return it->second;
    auto raster = std::make_shared<Raster>();
    std::string why;
    if (LoadImageRaster(file, *raster, &why) != PAN_ERR_NONE) {
      // The reason is recorded here, so the entity that asked for the image just answers false.
      Fail("cannot read image " + file + (why.empty() ? "" : ": " + why));
      return nullptr;
    }
    images[file] = raster;
    return raster;
  }

  // Fills the fields shared by all types first, then those of the type. The id is taken even if
  // the entity is refused later; that does no harm because a refusal ends the whole load.
  bool ReadEntity(const Json& o, const std::vector<Layer>* layers, Entity& e) {
    if (!o.is_object()) return Fail("an entity is not an object");
    std::string type = Str(o, "type");
    e.id = nextId++;
    e.layer = LayerId(o, layers);
    if (!Color(o, "color", e.color)) return false;
    e.width = Num(o, "width", 0);
    // Written as a negated range test so that a NaN is refused too.
    if (!(e.width >= 0 && e.width <= 1000)) return Fail("bad pen width");
    if (const Json* v = Get(o, "pen"); v) {
      // Checked as a whole number before narrowing to int16_t. A value such as 3.0 is refused
      // because the parser holds it as a floating-point number.
      if (!v->is_number_integer() || v->get<int64_t>() < 0 || v->get<int64_t>() > 255) return Fail("bad pen number");
      e.pen = int16_t(v->get<int64_t>());
    }
    if (const Json* a = Get(o, "attributes"); a && !Attributes(*a, e.attributes.edit())) return false;
    if (const Json* v = Get(o, "visible"); v && v->is_boolean()) e.hidden = !v->get<bool>();
    if (const Json* v = Get(o, "part"); v) {
      // The display part the entity belongs to (hidden with it).
      std::string part = v->is_string() ? v->get<std::string>() : std::string();
      if (part == "dimension") e.parts = PAN_PARTS_DIMENSIONS;
      else if (part == "xref") e.parts = PAN_PARTS_XREFS;
      else return Fail("unknown part \"" + part + "\"");
    }
    if (type == "line") {
      e.type = EntityType::Line;
      // Points only sets a minimum, so the exact count is tested afterwards.
      if (!Points(Get(o, "points"), e.points, 2) || e.points.size() != 2) return Fail("a line needs two points");
    } else if (type == "polyline" || type == "polygon") {
      e.type = type == "polyline" ? EntityType::Polyline : EntityType::Polygon;
      if (!Points(Get(o, "points"), e.points, 2)) return Fail("a " + type + " needs points");
      if (!Color(o, "fill", e.fill)) return false;
    } else if (type == "arc" || type == "circle") {
      e.type = EntityType::Arc;
      CPanPoint c;
      if (!Point(Get(o, "center"), c)) return Fail("an arc needs a center");
      e.points = {c};
      // The default of -1 makes a missing radius fail the test on the next line.
      e.radius = Num(o, "radius", -1);
      if (!(e.radius > 0)) return Fail("an arc needs a positive radius");
      e.startAngle = Num(o, "start", 0);
      // A circle is stored as an arc of 360 degrees and a "sweep" given for it is ignored; an arc
      // without one is a full circle too.
      e.sweepAngle = type == "circle" ? 360 : Num(o, "sweep", 360);
    } else if (type == "text") {
      e.type = EntityType::Text;
      CPanPoint at;
      if (!Point(Get(o, "at"), at)) return Fail("a text needs a position");
      e.points = {at};
      e.EditText().text = Str(o, "text");
      e.EditText().height = Num(o, "height", 1);
    } else if (type == "image") {
      e.type = EntityType::Image;
      CPanPoint a, b;
      if (!Point(Get(o, "from"), a) || !Point(Get(o, "to"), b)) return Fail("an image needs from and to");
      // Any two opposite corners will do: from (10, 2) to (3, 8) is stored as (3, 2) and (10, 8),
      // lowest corner first, with z set to 0.
      e.points = {{std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0}};
      std::string file = Str(o, "file");
      if (file.empty()) return Fail("an image needs a file");
      if (file[0] != '/') file = folder + "/" + file;
      e.EditContent().image = Image(file);
      if (!e.Content().image) return false;
    } else {
      return Fail("unknown entity type \"" + type + "\"");
    }
    return true;
  }

  // A missing list is an empty one. False has two meanings: with error set an entity was bad, with
  // error empty the user stopped the load.
  bool ReadEntities(const Json* list, const std::vector<Layer>* layers, std::vector<Entity>& out,
                    LoadContext& ctx) {
    if (!list) return true;
    if (!list->is_array()) return Fail("entities is not a list");
    out.reserve(list->size());
    for (const auto& item : *list) {
      Entity e;
      if (!ReadEntity(item, layers, e)) return false;
      out.push_back(std::move(e));
      // Progress is asked once per thousand entities: a list of 2500 asks after 1000 and after
      // 2000.
      if (out.size() % 1000 == 0 && !ctx.Progress("Loading entities")) return false;
    }
    return true;
  }

  // Answers the kind's number, PAN_KIND_VECTOR when the key is missing, or -1. A name's place in
  // the table is its number, so "spreadsheet" gives 4; the empty first entry keeps places and
  // numbers equal and is not compared. Numbers are not checked here: the caller refuses those
  // outside 1 to 6.
  static int Kind(const Json& root) {
    const Json* v = Get(root, "kind");
    if (!v) return PAN_KIND_VECTOR;
    if (v->is_number()) return Int<int>(root, "kind", -1);
    if (!v->is_string()) return -1;
    static const char* names[] = {"", "raster", "vector", "database", "spreadsheet", "document", "archive"};
    for (int i = 1; i < 7; ++i)
      if (v->get_ref<const std::string&>() == names[i]) return i;
    return -1;
  }
};

}  // namespace

// Parses the text, then fills doc section by section and stops at the first error, leaving in doc
// what was read until then. Sections such as blocks, views or links are skipped when they are not
// arrays, but a bad entry in a proper array can refuse the document. The reason goes to message,
// which may be null; an interruption while pages or blocks are read leaves message untouched.
int LoadJsonDocument(const std::string& text, const std::string& baseFolder, LoadContext& ctx, Document& doc,
                     std::string* message) {
  Json root;
  std::string error;
  auto fail = [&](int code, const std::string& why) {
    if (message) *message = why;
    return code;
  };
  if (!Parse(text, root, error)) return fail(PAN_ERR_BADFORMAT, error);
  if (!root.is_object()) return fail(PAN_ERR_BADFORMAT, "the document is not an object");
  const Json* pages = Get(root, "pages");
  const Json* model = Get(root, "model");  // a 3D document: its pages may come from the model
  const Json* ecad = Get(root, "ecad");    // a board or schematic: its pages come from the design
  if ((!pages || !pages->is_array() || pages->empty()) && !model && !ecad)
    return fail(PAN_ERR_BADFORMAT, "a document needs at least one page");

  Reader r;
  r.folder = baseFolder;
  doc.kind = Reader::Kind(root);
  if (doc.kind < 1 || doc.kind > 6) return fail(PAN_ERR_BADFORMAT, "unknown kind");
  doc.description = Reader::Str(root, "description", "Nyx JSON document");
  doc.hints = Reader::Int<uint32_t>(root, "hints", 0);
  doc.insertion.units = Reader::Int<int16_t>(root, "units", 0);
  doc.password = Reader::Str(root, "password");
  if (const Json* g = Get(root, "globals"); g && !r.Attributes(*g, doc.globals)) return fail(PAN_ERR_BADFORMAT, r.error);

  static const Json kNoPages = Json::array();
  int index = 0;
  // Both choices are const Json objects, so the loop walks the parsed array itself without copying
  // it. With a model or a design, "pages" may be missing or of another type and the loop then runs
  // zero times.
  for (const auto& pv : pages && pages->is_array() ? *pages : kNoPages) {
    ++index;
    if (!ctx.Progress(("Loading page " + std::to_string(index)).c_str())) return PAN_ERR_INTERRUPTED;
    if (!pv.is_object()) return fail(PAN_ERR_BADFORMAT, "a page is not an object");
    Page page;
    page.title = Reader::Str(pv, "title");
    double w = Reader::Num(pv, "width", 0), h = Reader::Num(pv, "height", 0);
    if (!(w > 0) || !(h > 0)) return fail(PAN_ERR_BADFORMAT, "page " + std::to_string(index) + " needs a size");
    page.extents = CPanRange({0, 0, 0}, {w, h, 0});
    page.hints = Reader::Int<uint32_t>(pv, "hints", 0);
    // Layers are read before the entities because LayerId looks names up in page.layers.
    if (const Json* layers = Get(pv, "layers"); layers && layers->is_array()) {
      for (const auto& lv : *layers) {
        Layer l;
        l.id = r.nextId++;
        l.name = Reader::Str(lv, "name");
        if (!r.Color(lv, "color", l.color)) return fail(PAN_ERR_BADFORMAT, r.error);
        l.visible = Reader::Flag(lv, "visible", true);
        // "frozen" and "print" are stored the other way round, as thawed and noPrint; with neither
        // key given the layer is thawed and prints.
        l.thawed = !Reader::Flag(lv, "frozen", false);
        l.readOnly = Reader::Flag(lv, "readOnly", false);
        l.noPrint = !Reader::Flag(lv, "print", true);
        page.layers.push_back(std::move(l));
      }
    }
    if (!r.ReadEntities(Get(pv, "entities"), &page.layers, page.entities, ctx))
      return r.error.empty() ? PAN_ERR_INTERRUPTED : fail(PAN_ERR_BADFORMAT, r.error);
    // The page's strings are the texts of its text entities in drawing order, followed by those
    // listed under "strings".
    for (const auto& e : page.entities)
      if (e.type == EntityType::Text) page.strings.push_back(e.Text().text);
    if (const Json* s = Get(pv, "strings"); s && s->is_array())
      for (const auto& i : *s)
        if (i.is_string()) page.strings.push_back(i.get<std::string>());
    doc.pages.push_back(std::move(page));
  }

  if (const Json* blocks = Get(root, "blocks"); blocks && blocks->is_array()) {
    for (const auto& bv : *blocks) {
      Block b;
      b.id = r.nextId++;
      b.name = Reader::Str(bv, "name");
      // Blocks have no layer list, so their entities get layer 0 whatever "layer" says.
      if (!r.ReadEntities(Get(bv, "entities"), nullptr, b.entities, ctx))
        return r.error.empty() ? PAN_ERR_INTERRUPTED : fail(PAN_ERR_BADFORMAT, r.error);
      for (const auto& e : b.entities) b.extents.Union(e.Extents());
      doc.blocks.push_back(std::move(b));
    }
  }
  if (const Json* views = Get(root, "views"); views && views->is_array()) {
    for (const auto& vv : *views) {
      NamedView v;
      v.id = r.nextId++;
      v.name = Reader::Str(vv, "name");
      if (!Reader::Range(Get(vv, "range"), v.range)) return fail(PAN_ERR_BADFORMAT, "a view needs a range");
      // A view of a 3D model may turn the camera: eye, target and up.
      if (const Json* cam = Get(vv, "camera")) {
        CPanPoint eye, target, up;
        if (!cam->is_object() || !Reader::Point(Get(*cam, "eye"), eye) || !Reader::Point(Get(*cam, "target"), target) ||
            !Reader::Point(Get(*cam, "up"), up))
          return fail(PAN_ERR_BADFORMAT, "a view's camera needs eye, target and up");
        // The sight line d runs from target to eye, and c is the cross product of up and d. It is
        // zero when the eye is on the target or up lies along the sight line, where no sideways
        // direction exists. Eye (0, 0, 10), target at the origin and up (0, 1, 0) give c = (10, 0,
        // 0), which passes; up (0, 0, 1) gives zero and is refused.
        double dx = eye.x - target.x, dy = eye.y - target.y, dz = eye.z - target.z;
        double cx = up.y * dz - up.z * dy, cy = up.z * dx - up.x * dz, cz = up.x * dy - up.y * dx;
        if (!(cx * cx + cy * cy + cz * cz > 0))
          return fail(PAN_ERR_BADFORMAT, "a view's camera needs its eye off the target and up across the sight line");
        v.hasCamera = true;
        const CPanPoint* from[3] = {&eye, &target, &up};
        double* to[3] = {v.eye, v.target, v.up};
        for (int i = 0; i < 3; ++i) to[i][0] = from[i]->x, to[i][1] = from[i]->y, to[i][2] = from[i]->z;
      }
      doc.views.push_back(std::move(v));
    }
  }
  if (const Json* xrefs = Get(root, "xrefs"); xrefs && xrefs->is_array())
    for (const auto& xv : *xrefs)
      doc.xrefs.push_back({r.nextId++, Reader::Str(xv, "name"), Reader::Str(xv, "file"),
                           Reader::Int<int32_t>(xv, "state", 1)});
  if (const Json* print = Get(root, "print"); print && print->is_object()) {
    // {"header": [left, centre, right], "footer": [...], "area": [x0, y0, x1, y1]}
    auto settings = std::make_shared<Document::PrintSettings>();
    auto texts = [&](const char* key, std::u16string* out) {
      const Json* list = Get(*print, key);
      if (!list || !list->is_array()) return;
      // An entry that is not a text leaves its own place empty, so the others keep their
      // positions; entries after the third are ignored.
      for (size_t i = 0; i < 3 && i < list->size(); ++i) {
        if (!(*list)[i].is_string()) continue;
        std::string text = (*list)[i].get<std::string>();
        // The first call asks for the length in UTF-16 units, the second fills the string. Since
        // the size is passed, no terminating zero is counted. An empty text gives 0 and skips the
        // second call.
        int n = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), nullptr, 0);
        out[i].resize(size_t(std::max(n, 0)));
        if (n > 0) MultiByteToWideChar(CP_UTF8, 0, text.c_str(), int(text.size()), out[i].data(), n);
      }
    };
    texts("header", settings->header);
    texts("footer", settings->footer);
    if (const Json* area = Get(*print, "area"); area && area->is_array() && area->size() == 4) {
      for (const auto& v : *area)
        if (!v.is_number()) return fail(PAN_ERR_BADFORMAT, "a print area needs four numbers");
      settings->area = CPanRange({(*area)[0].get<double>(), (*area)[1].get<double>()},
                                 {(*area)[2].get<double>(), (*area)[3].get<double>()});
    }
    doc.printSettings = std::move(settings);
  }
  if (const Json* marks = Get(root, "bookmarks"); marks && marks->is_array()) {
    for (const auto& bv : *marks) {
      Bookmark b;
      b.id = r.nextId++;
      b.level = Reader::Int<int32_t>(bv, "level", 0);
      b.state = Reader::Int<int32_t>(bv, "state", 0);
      std::string name = Reader::Str(bv, "name");
      int n = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), int(name.size()), nullptr, 0);
      b.name.resize(size_t(std::max(n, 0)));
      if (n > 0) MultiByteToWideChar(CP_UTF8, 0, name.c_str(), int(name.size()), b.name.data(), n);
      b.target = Reader::Str(bv, "target");
      doc.bookmarks.push_back(std::move(b));
    }
  }
  // "properties": the file's custom properties, names to text values.
  if (const Json* props = Get(root, "properties"); props && props->is_object()) {
    auto wide = [](const std::string& s) {
      std::u16string out;
      int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), nullptr, 0);
      out.resize(size_t(std::max(n, 0)));
      if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), int(s.size()), out.data(), n);
      return out;
    };
    // The library keeps object keys sorted, so properties come in key order and not in the order
    // of the file; of a repeated key the last value remains.
    for (auto it = props->begin(); it != props->end(); ++it) {
      if (!it->is_string()) return fail(PAN_ERR_BADFORMAT, "a property's value must be a text");
      doc.properties.push_back({wide(it.key()), wide(it->get<std::string>())});
    }
  }
  if (const Json* links = Get(root, "links"); links && links->is_array()) {
    for (const auto& lv : *links) {
      Link l;
      l.type = Reader::Int<int32_t>(lv, "type", 0);
      l.page = Reader::Int<int32_t>(lv, "page", 1);
      if (!Reader::Range(Get(lv, "range"), l.range)) return fail(PAN_ERR_BADFORMAT, "a link needs a range");
      l.target = Reader::Str(lv, "target");
      l.description = Reader::Str(lv, "description");
      doc.links.push_back(std::move(l));
    }
  }
  // "lineStyles": [{"name", "pattern": [dash > 0, gap < 0, dot 0, ...], "scale", "pixels"}]
  if (const Json* styles = Get(root, "lineStyles"); styles && styles->is_array()) {
    for (const auto& sv : *styles) {
      LineStyle style;
      // Line styles are numbered by their place in the list from 1, apart from the ids drawn from
      // nextId.
      style.id = int32_t(doc.lineStyles.size() + 1);
      style.name = Reader::Str(sv, "name");
      const Json* pattern = Get(sv, "pattern");
      if (!pattern || !pattern->is_array() || pattern->size() > 1024)
        return fail(PAN_ERR_BADFORMAT, "a line style needs a pattern of at most 1024 numbers");
      for (const auto& v : *pattern) {
        if (!v.is_number() || !std::isfinite(v.get<double>()))
          return fail(PAN_ERR_BADFORMAT, "a line style's pattern holds numbers only");
        style.elements.push_back(v.get<double>());
      }
      if (const Json* scale = Get(sv, "scale")) {
        if (!scale->is_number() || !(scale->get<double>() > 0) || !std::isfinite(scale->get<double>()))
          return fail(PAN_ERR_BADFORMAT, "a line style's scale must be a positive number");
        style.scale = scale->get<double>();
      }
      if (Reader::Flag(sv, "pixels", false)) style.flags |= PAN_LINESTYLE_PIXELS;
      doc.lineStyles.push_back(std::move(style));
    }
  }
  if (const Json* res = Get(root, "resources"); res && res->is_array()) {
    for (const auto& rv : *res) {
      Resource x;
      x.type = Reader::Int<int32_t>(rv, "type", 0);
      x.name = Reader::Str(rv, "name");
      x.path = Reader::Str(rv, "path");
      x.missing = Reader::Flag(rv, "missing", false);
      // A resource not marked missing counts as found at its own path; the disk is not looked at
      // here.
      if (!x.missing) x.resolved = x.path;
      doc.resources.push_back(std::move(x));
    }
  }
  if (ecad) {
    // An interruption is passed on without a message; other codes carry the reason the reader left
    // in error.
    if (int e = ecad::ReadJsonEcad(*ecad, ctx, doc, error)) return e == PAN_ERR_INTERRUPTED ? e : fail(e, error);
  }
  if (model) {
    if (int e = model3d::ReadJsonModel(*model, ctx, doc, error)) return fail(e, error);
    // "modelPage": where the model's page stands among the drawing pages.
    int at = 0;
    if (const Json* mp = Get(root, "modelPage")) {
      // The range is tested on the 64-bit value, so the narrowing to int below loses nothing.
      // Without the key, at stays 0.
      if (!mp->is_number_integer() || mp->get<int64_t>() < 1 || mp->get<int64_t>() > 10000)
        return fail(PAN_ERR_BADFORMAT, "modelPage must be a page number from 1");
      at = int(mp->get<int64_t>());
    }
    model3d::AddModelPage(doc, at);
    // "boardDesign": the model is the 3D view of that design's board.
    if (const Json* board = Get(root, "boardDesign")) {
      if (!board->is_string() || board->get<std::string>().empty())
        return fail(PAN_ERR_BADFORMAT, "boardDesign must name a design");
      if (ecad) return fail(PAN_ERR_BADFORMAT, "boardDesign is for a model without an ECAD design");
      // Runs after AddModelPage and reads doc.model without a test, so it depends on ReadJsonModel
      // having set the model when it reports success.
      ecad::AddBoardModelDesign(doc, board->get<std::string>(), doc.model->page);
    }
  }
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
