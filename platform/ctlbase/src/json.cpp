// The engine's JSON document format (see README.md): a small JSON reader and
// the mapping of its values onto the document model.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"

namespace ctlbase {
namespace {

struct Value {
  enum Type { Null, Bool, Number, String, Array, Object } type = Null;
  bool b = false;
  double n = 0;
  std::string s;
  std::vector<Value> items;
  std::vector<std::pair<std::string, Value>> members;

  const Value* Get(const char* key) const {
    if (type != Object) return nullptr;
    for (const auto& m : members)
      if (m.first == key) return &m.second;
    return nullptr;
  }
};

class Parser {
 public:
  explicit Parser(const std::string& text) : p_(text.data()), end_(text.data() + text.size()) {}

  bool Parse(Value& out, std::string& error) {
    if (!ParseValue(out, 0)) {
      error = error_.empty() ? "malformed JSON" : error_;
      return false;
    }
    Skip();
    if (p_ != end_) {
      error = "text after the document";
      return false;
    }
    return true;
  }

 private:
  static constexpr int kMaxDepth = 64;

  void Skip() {
    while (p_ < end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\r' || *p_ == '\n')) ++p_;
  }

  bool Fail(const char* what) {
    if (error_.empty()) error_ = what;
    return false;
  }

  bool ParseValue(Value& v, int depth) {
    if (depth > kMaxDepth) return Fail("nesting too deep");
    Skip();
    if (p_ >= end_) return Fail("unexpected end");
    char c = *p_;
    if (c == '{') return ParseObject(v, depth);
    if (c == '[') return ParseArray(v, depth);
    if (c == '"') {
      v.type = Value::String;
      return ParseString(v.s);
    }
    if (Match("true")) {
      v.type = Value::Bool;
      v.b = true;
      return true;
    }
    if (Match("false")) {
      v.type = Value::Bool;
      return true;
    }
    if (Match("null")) return true;
    return ParseNumber(v);
  }

  bool Match(const char* word) {
    size_t n = std::strlen(word);
    if (size_t(end_ - p_) >= n && std::memcmp(p_, word, n) == 0) {
      p_ += n;
      return true;
    }
    return false;
  }

  bool ParseNumber(Value& v) {
    const char* start = p_;
    if (p_ < end_ && (*p_ == '-' || *p_ == '+')) ++p_;
    while (p_ < end_ && (std::isdigit(static_cast<unsigned char>(*p_)) || *p_ == '.' || *p_ == 'e' ||
                         *p_ == 'E' || *p_ == '-' || *p_ == '+'))
      ++p_;
    std::string text(start, p_);
    if (text.empty()) return Fail("unexpected character");
    char* stop = nullptr;
    v.n = std::strtod(text.c_str(), &stop);
    if (!stop || *stop || !std::isfinite(v.n)) return Fail("bad number");
    v.type = Value::Number;
    return true;
  }

  static void PutUtf8(std::string& s, uint32_t cp) {
    if (cp < 0x80) s += char(cp);
    else if (cp < 0x800) {
      s += char(0xC0 | (cp >> 6));
      s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      s += char(0xE0 | (cp >> 12));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    } else {
      s += char(0xF0 | (cp >> 18));
      s += char(0x80 | ((cp >> 12) & 0x3F));
      s += char(0x80 | ((cp >> 6) & 0x3F));
      s += char(0x80 | (cp & 0x3F));
    }
  }

  bool Hex4(uint32_t& out) {
    if (end_ - p_ < 4) return false;
    out = 0;
    for (int i = 0; i < 4; ++i) {
      char c = *p_++;
      out <<= 4;
      if (c >= '0' && c <= '9') out |= uint32_t(c - '0');
      else if (c >= 'a' && c <= 'f') out |= uint32_t(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') out |= uint32_t(c - 'A' + 10);
      else return false;
    }
    return true;
  }

  bool ParseString(std::string& s) {
    ++p_;  // opening quote
    while (p_ < end_) {
      char c = *p_++;
      if (c == '"') return true;
      if (static_cast<unsigned char>(c) < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        s += c;
        continue;
      }
      if (p_ >= end_) break;
      char e = *p_++;
      switch (e) {
        case '"': s += '"'; break;
        case '\\': s += '\\'; break;
        case '/': s += '/'; break;
        case 'b': s += '\b'; break;
        case 'f': s += '\f'; break;
        case 'n': s += '\n'; break;
        case 'r': s += '\r'; break;
        case 't': s += '\t'; break;
        case 'u': {
          uint32_t cp;
          if (!Hex4(cp)) return Fail("bad \\u escape");
          if (cp >= 0xD800 && cp < 0xDC00) {
            uint32_t lo;
            if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u') return Fail("lone surrogate");
            p_ += 2;
            if (!Hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return Fail("lone surrogate");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp < 0xE000) {
            return Fail("lone surrogate");
          }
          PutUtf8(s, cp);
          break;
        }
        default:
          return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  bool ParseArray(Value& v, int depth) {
    ++p_;
    v.type = Value::Array;
    Skip();
    if (p_ < end_ && *p_ == ']') {
      ++p_;
      return true;
    }
    for (;;) {
      v.items.emplace_back();
      if (!ParseValue(v.items.back(), depth + 1)) return false;
      Skip();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == ']') {
        ++p_;
        return true;
      }
      return Fail("expected , or ]");
    }
  }

  bool ParseObject(Value& v, int depth) {
    ++p_;
    v.type = Value::Object;
    Skip();
    if (p_ < end_ && *p_ == '}') {
      ++p_;
      return true;
    }
    for (;;) {
      Skip();
      if (p_ >= end_ || *p_ != '"') return Fail("expected a member name");
      std::string key;
      if (!ParseString(key)) return false;
      Skip();
      if (p_ >= end_ || *p_ != ':') return Fail("expected :");
      ++p_;
      v.members.emplace_back(std::move(key), Value());
      if (!ParseValue(v.members.back().second, depth + 1)) return false;
      Skip();
      if (p_ < end_ && *p_ == ',') {
        ++p_;
        continue;
      }
      if (p_ < end_ && *p_ == '}') {
        ++p_;
        return true;
      }
      return Fail("expected , or }");
    }
  }

  const char* p_;
  const char* end_;
  std::string error_;
};

// ---- Mapping onto the model -------------------------------------------------

struct Reader {
  std::string folder;
  std::string error;
  uint32_t nextId = 1;

  bool Fail(std::string what) {
    if (error.empty()) error = std::move(what);
    return false;
  }

  static std::string Str(const Value& o, const char* key, const std::string& def = {}) {
    const Value* v = o.Get(key);
    return v && v->type == Value::String ? v->s : def;
  }
  static double Num(const Value& o, const char* key, double def = 0) {
    const Value* v = o.Get(key);
    return v && v->type == Value::Number ? v->n : def;
  }
  static bool Flag(const Value& o, const char* key, bool def) {
    const Value* v = o.Get(key);
    if (v && v->type == Value::Bool) return v->b;
    if (v && v->type == Value::Number) return v->n != 0;
    return def;
  }

  bool Color(const Value& o, const char* key, COLORREF& out) {
    const Value* v = o.Get(key);
    if (!v) return true;
    if (v->type == Value::Number && v->n >= 0 && v->n <= 0xFFFFFFFF) {
      out = COLORREF(v->n);
      return true;
    }
    if (v->type == Value::String && v->s.size() == 7 && v->s[0] == '#') {
      char* stop = nullptr;
      unsigned long rgb = std::strtoul(v->s.c_str() + 1, &stop, 16);
      if (stop && !*stop) {
        out = COLORREF(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return true;
      }
    }
    if (v->type == Value::String && v->s == "bylayer") {
      out = kByLayer;
      return true;
    }
    return Fail(std::string("bad colour in \"") + key + "\"");
  }

  bool Point(const Value* v, CPanPoint& p) {
    if (!v || v->type != Value::Array || v->items.size() < 2 || v->items.size() > 3) return false;
    for (const auto& i : v->items)
      if (i.type != Value::Number) return false;
    p = {v->items[0].n, v->items[1].n, v->items.size() > 2 ? v->items[2].n : 0};
    return true;
  }

  bool Range(const Value* v, CPanRange& r) {
    if (!v || v->type != Value::Array || v->items.size() != 4) return false;
    for (const auto& i : v->items)
      if (i.type != Value::Number) return false;
    r = CPanRange({v->items[0].n, v->items[1].n, 0}, {v->items[2].n, v->items[3].n, 0});
    return true;
  }

  bool Points(const Value* v, std::vector<CPanPoint>& pts, size_t minimum) {
    if (!v || v->type != Value::Array || v->items.size() < minimum) return false;
    for (const auto& i : v->items) {
      CPanPoint p;
      if (!Point(&i, p)) return false;
      pts.push_back(p);
    }
    return true;
  }

  uint32_t LayerId(const Value& o, const std::vector<Layer>* layers) {
    std::string name = Str(o, "layer");
    if (name.empty() || !layers) return 0;
    for (const auto& l : *layers)
      if (l.name == name) return l.id;
    return 0;
  }

  bool ReadEntity(const Value& o, const std::vector<Layer>* layers, Entity& e) {
    if (o.type != Value::Object) return Fail("an entity is not an object");
    std::string type = Str(o, "type");
    e.id = nextId++;
    e.layer = LayerId(o, layers);
    if (!Color(o, "color", e.color)) return false;
    e.width = Num(o, "width", 0);
    if (e.width < 0 || e.width > 1000) return Fail("bad pen width");
    if (const Value* a = o.Get("attributes"); a && a->type == Value::Object)
      for (const auto& m : a->members)
        e.attributes[m.first] = m.second.type == Value::String ? m.second.s
                                : m.second.type == Value::Number ? FormatNumber(m.second.n)
                                                                 : std::string();
    if (type == "line") {
      e.type = EntityType::Line;
      if (!Points(o.Get("points"), e.points, 2) || e.points.size() != 2) return Fail("a line needs two points");
    } else if (type == "polyline" || type == "polygon") {
      e.type = type == "polyline" ? EntityType::Polyline : EntityType::Polygon;
      if (!Points(o.Get("points"), e.points, 2)) return Fail("a " + type + " needs points");
      if (!Color(o, "fill", e.fill)) return false;
    } else if (type == "arc" || type == "circle") {
      e.type = EntityType::Arc;
      CPanPoint c;
      if (!Point(o.Get("center"), c)) return Fail("an arc needs a center");
      e.points = {c};
      e.radius = Num(o, "radius", -1);
      if (!(e.radius > 0)) return Fail("an arc needs a positive radius");
      e.startAngle = Num(o, "start", 0);
      e.sweepAngle = type == "circle" ? 360 : Num(o, "sweep", 360);
    } else if (type == "text") {
      e.type = EntityType::Text;
      CPanPoint at;
      if (!Point(o.Get("at"), at)) return Fail("a text needs a position");
      e.points = {at};
      e.text = Str(o, "text");
      e.height = Num(o, "height", 1);
    } else if (type == "image") {
      e.type = EntityType::Image;
      CPanPoint a, b;
      if (!Point(o.Get("from"), a) || !Point(o.Get("to"), b)) return Fail("an image needs from and to");
      e.points = {{std::min(a.x, b.x), std::min(a.y, b.y), 0}, {std::max(a.x, b.x), std::max(a.y, b.y), 0}};
      std::string file = Str(o, "file");
      if (file.empty()) return Fail("an image needs a file");
      if (file[0] != '/') file = folder + "/" + file;
      auto raster = std::make_shared<Raster>();
      int err = LoadPngRaster(file, *raster);
      if (err == PAN_ERR_BADFORMAT) err = LoadJpegRaster(file, *raster);
      if (err) return Fail("cannot read image " + file);
      e.image = std::move(raster);
    } else {
      return Fail("unknown entity type \"" + type + "\"");
    }
    return true;
  }

  static std::string FormatNumber(double n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", n);
    return buf;
  }

  bool ReadEntities(const Value* list, const std::vector<Layer>* layers, std::vector<Entity>& out,
                    LoadContext& ctx) {
    if (!list) return true;
    if (list->type != Value::Array) return Fail("entities is not a list");
    for (const auto& item : list->items) {
      Entity e;
      if (!ReadEntity(item, layers, e)) return false;
      out.push_back(std::move(e));
      if (out.size() % 1000 == 0 && !ctx.Progress("Loading entities")) return false;
    }
    return true;
  }

  static int Kind(const Value& root) {
    const Value* v = root.Get("kind");
    if (!v) return PAN_KIND_VECTOR;
    if (v->type == Value::Number) return int(v->n);
    static const char* names[] = {"", "raster", "vector", "database", "spreadsheet", "document", "archive"};
    for (int i = 1; i < 7; ++i)
      if (v->s == names[i]) return i;
    return -1;
  }
};

}  // namespace

int LoadJsonDocument(const std::string& text, const std::string& baseFolder, LoadContext& ctx, Document& doc,
                     std::string* message) {
  Value root;
  std::string error;
  auto fail = [&](int code, const std::string& why) {
    if (message) *message = why;
    return code;
  };
  if (!Parser(text).Parse(root, error)) return fail(PAN_ERR_BADFORMAT, error);
  if (root.type != Value::Object) return fail(PAN_ERR_BADFORMAT, "the document is not an object");
  const Value* pages = root.Get("pages");
  if (!pages || pages->type != Value::Array || pages->items.empty())
    return fail(PAN_ERR_BADFORMAT, "a document needs at least one page");

  Reader r;
  r.folder = baseFolder;
  doc.kind = Reader::Kind(root);
  if (doc.kind < 1 || doc.kind > 6) return fail(PAN_ERR_BADFORMAT, "unknown kind");
  doc.description = Reader::Str(root, "description", "Nyx JSON document");
  doc.hints = uint32_t(Reader::Num(root, "hints", 0));
  doc.insertion.units = int16_t(Reader::Num(root, "units", 0));
  doc.password = Reader::Str(root, "password");

  int index = 0;
  for (const auto& pv : pages->items) {
    ++index;
    if (!ctx.Progress(("Loading page " + std::to_string(index)).c_str())) return PAN_ERR_INTERRUPTED;
    if (pv.type != Value::Object) return fail(PAN_ERR_BADFORMAT, "a page is not an object");
    Page page;
    page.title = Reader::Str(pv, "title");
    double w = Reader::Num(pv, "width", 0), h = Reader::Num(pv, "height", 0);
    if (!(w > 0) || !(h > 0)) return fail(PAN_ERR_BADFORMAT, "page " + std::to_string(index) + " needs a size");
    page.extents = CPanRange({0, 0, 0}, {w, h, 0});
    page.hints = uint32_t(Reader::Num(pv, "hints", 0));
    if (const Value* layers = pv.Get("layers"); layers && layers->type == Value::Array) {
      for (const auto& lv : layers->items) {
        Layer l;
        l.id = r.nextId++;
        l.name = Reader::Str(lv, "name");
        if (!r.Color(lv, "color", l.color)) return fail(PAN_ERR_BADFORMAT, r.error);
        l.visible = Reader::Flag(lv, "visible", true);
        l.thawed = !Reader::Flag(lv, "frozen", false);
        l.readOnly = Reader::Flag(lv, "readOnly", false);
        l.noPrint = !Reader::Flag(lv, "print", true);
        page.layers.push_back(std::move(l));
      }
    }
    if (!r.ReadEntities(pv.Get("entities"), &page.layers, page.entities, ctx))
      return r.error.empty() ? PAN_ERR_INTERRUPTED : fail(PAN_ERR_BADFORMAT, r.error);
    for (const auto& e : page.entities)
      if (e.type == EntityType::Text) page.strings.push_back(e.text);
    if (const Value* s = pv.Get("strings"); s && s->type == Value::Array)
      for (const auto& i : s->items)
        if (i.type == Value::String) page.strings.push_back(i.s);
    doc.pages.push_back(std::move(page));
  }

  if (const Value* blocks = root.Get("blocks"); blocks && blocks->type == Value::Array) {
    for (const auto& bv : blocks->items) {
      Block b;
      b.id = r.nextId++;
      b.name = Reader::Str(bv, "name");
      if (!r.ReadEntities(bv.Get("entities"), nullptr, b.entities, ctx))
        return r.error.empty() ? PAN_ERR_INTERRUPTED : fail(PAN_ERR_BADFORMAT, r.error);
      for (const auto& e : b.entities) b.extents.Union(e.Extents());
      doc.blocks.push_back(std::move(b));
    }
  }
  if (const Value* views = root.Get("views"); views && views->type == Value::Array) {
    for (const auto& vv : views->items) {
      NamedView v;
      v.id = r.nextId++;
      v.name = Reader::Str(vv, "name");
      if (!r.Range(vv.Get("range"), v.range)) return fail(PAN_ERR_BADFORMAT, "a view needs a range");
      doc.views.push_back(std::move(v));
    }
  }
  if (const Value* xrefs = root.Get("xrefs"); xrefs && xrefs->type == Value::Array)
    for (const auto& xv : xrefs->items)
      doc.xrefs.push_back({r.nextId++, Reader::Str(xv, "name"), Reader::Str(xv, "file"),
                           int32_t(Reader::Num(xv, "state", 1))});
  if (const Value* marks = root.Get("bookmarks"); marks && marks->type == Value::Array) {
    for (const auto& bv : marks->items) {
      Bookmark b;
      b.id = r.nextId++;
      b.level = int32_t(Reader::Num(bv, "level", 0));
      b.state = int32_t(Reader::Num(bv, "state", 0));
      std::string name = Reader::Str(bv, "name");
      int n = MultiByteToWideChar(CP_UTF8, 0, name.c_str(), int(name.size()), nullptr, 0);
      b.name.resize(size_t(std::max(n, 0)));
      if (n > 0) MultiByteToWideChar(CP_UTF8, 0, name.c_str(), int(name.size()), b.name.data(), n);
      b.target = Reader::Str(bv, "target");
      doc.bookmarks.push_back(std::move(b));
    }
  }
  if (const Value* links = root.Get("links"); links && links->type == Value::Array) {
    for (const auto& lv : links->items) {
      Link l;
      l.type = int32_t(Reader::Num(lv, "type", 0));
      l.page = int32_t(Reader::Num(lv, "page", 1));
      if (!r.Range(lv.Get("range"), l.range)) return fail(PAN_ERR_BADFORMAT, "a link needs a range");
      l.target = Reader::Str(lv, "target");
      l.description = Reader::Str(lv, "description");
      doc.links.push_back(std::move(l));
    }
  }
  if (const Value* res = root.Get("resources"); res && res->type == Value::Array) {
    for (const auto& rv : res->items) {
      Resource x;
      x.type = int32_t(Reader::Num(rv, "type", 0));
      x.name = Reader::Str(rv, "name");
      x.path = Reader::Str(rv, "path");
      x.missing = Reader::Flag(rv, "missing", false);
      if (!x.missing) x.resolved = x.path;
      doc.resources.push_back(std::move(x));
    }
  }
  return PAN_ERR_NONE;
}

}  // namespace ctlbase
