// The DXF converter the engine hands out (PAN_CONVERT_DXF): the 2D entities
// of one page as a DXF drawing of release 2004: layers with their colours
// and linetypes, the linetypes with their dash patterns, colour numbers as
// the drawing gave them (true colours in group 420), lines, circles, arcs,
// polylines, solids and filled hatches, texts, paragraph texts with their
// own formatting codes and feature control frames, points; paths thinned
// to a tolerance of the page; viewports give the entities they show,
// placed on the page. Written beside the target and renamed into place.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <map>
#include <set>
#include <sstream>
#include <strings.h>
#include <tuple>

#include <baseio.h>

#include "ctlbase/panmsgs.h"
#include "ctlbase/panstyle.h"
#include "textops.h"

namespace ctlbase {

namespace {

// Handles of the objects every written drawing has; the others count up
// from kFirstHandle.
enum : unsigned {
  kBlockRecordTable = 1,
  kLayerTable = 2,
  kStyleTable = 3,
  kLinetypeTable = 5,
  kViewTable = 6,
  kUcsTable = 7,
  kVportTable = 8,
  kAppidTable = 9,
  kDimstyleTable = 0xA,
  kRootDictionary = 0xC,
  kGroupDictionary = 0xD,
  kStandardStyle = 0x11,
  kAcadAppid = 0x12,
  kByBlockLinetype = 0x14,
  kByLayerLinetype = 0x15,
  kContinuousLinetype = 0x16,
  kStandardDimstyle = 0x27,
  kPaperSpaceRecord = 0x1B,
  kModelSpaceRecord = 0x1F,
  kPaperSpaceBlock = 0x1C,
  kPaperSpaceEnd = 0x1D,
  kModelSpaceBlock = 0x20,
  kModelSpaceEnd = 0x21,
  kFirstHandle = 0x30,
};

// The colour a colour number is drawn in: 7 (white) is black on paper.
COLORREF Drawn(int index) { return index == 7 ? 0 : GetAcadRGBColor(index); }

// The colour number whose colour is nearest an RGB colour.
int NearestIndex(COLORREF c) {
  int best = 7;
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    COLORREF p = Drawn(i);
    long dr = long(GetRValue(c)) - GetRValue(p), dg = long(GetGValue(c)) - GetGValue(p),
         db = long(GetBValue(c)) - GetBValue(p);
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = i;
    if (d == 0) break;
  }
  return best;
}

// How an entity's or layer's colour is written: its colour number (256
// BYLAYER: none written, 0 BYBLOCK) and, for a colour of no number, the
// true colour (0xRRGGBB, -1 none).
struct DxfColor {
  int index = 256;
  long rgb = -1;
};

// The colour drawn, written as the drawing gave it where that is what was
// drawn: the colour number `hint` (1..255) or the true colour `trueRgb`
// (0xRRGGBB, -1 none); else a colour number of the same colour, else the
// nearest one with the colour itself.
DxfColor ColorOf(COLORREF c, int hint, long trueRgb) {
  DxfColor out;
  if (c == kByLayer) return out;
  if (c == kByBlock) return out.index = 0, out;
  c &= 0xFFFFFF;
  if (hint > 0 && hint < 256 && Drawn(hint) == c) return out.index = hint, out;
  auto rgbOf = [](COLORREF x) { return long(GetRValue(x)) << 16 | long(GetGValue(x)) << 8 | GetBValue(x); };
  if (trueRgb >= 0) {
    // White true colours are drawn black on paper.
    long drawn = trueRgb == 0xFFFFFF ? 0 : trueRgb;
    if (drawn == rgbOf(c)) return out.index = NearestIndex(c), out.rgb = trueRgb, out;
  }
  out.index = NearestIndex(c);
  if (Drawn(out.index) != c) out.rgb = rgbOf(c);
  return out;
}

// DXF names hold no control characters and none of <>/\":;?*|=`.
std::string DxfName(const std::string& name, const char* empty) {
  std::string out;
  for (unsigned char c : name) out += (c < 32 || std::strchr("<>/\\\":;?*|=`", c)) ? '_' : char(c);
  return out.empty() ? empty : out;
}

struct CaseBlind {
  bool operator()(const std::string& a, const std::string& b) const { return strcasecmp(a.c_str(), b.c_str()) < 0; }
};

// Text of the file: ASCII, other characters as \U+XXXX; line breaks as
// `lineBreak` (a TEXT entity has one line; paragraph texts break at \P).
std::string DxfText(const std::string& utf8, const char* lineBreak = " ") {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    uint32_t cp = c;
    int n = 1;
    if (c >= 0xF0 && i + 3 < utf8.size()) cp = ((c & 7u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3Fu), n = 4;
    else if (c >= 0xE0 && i + 2 < utf8.size()) cp = ((c & 15u) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu), n = 3;
    else if (c >= 0xC0 && i + 1 < utf8.size()) cp = ((c & 31u) << 6) | (utf8[i + 1] & 0x3Fu), n = 2;
    i += size_t(n);
    if (cp == '\r' && i < utf8.size() && utf8[i] == '\n') continue;
    if (cp == '\r' || cp == '\n') {
      out += lineBreak;
    } else if (cp == '\t') {
      out += ' ';
    } else if (cp < 32) {
      continue;
    } else if (cp < 128) {
      out += char(cp);
    } else if (cp <= 0xFFFF) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "\\U+%04X", unsigned(cp));
      out += buf;
    } else {
      out += '?';
    }
  }
  return out;
}

// A dash pattern as a linetype's elements: one period begun `phase` into
// it (the pattern's units walked before the first point).
std::vector<double> FromPhase(const std::vector<double>& dashes, double phase) {
  double period = 0;
  for (double d : dashes) period += std::fabs(d);
  if (!(period > 0) || !std::isfinite(phase)) return dashes;
  phase = std::fmod(std::fmod(phase, period) + period, period);
  if (phase < period * 1e-9 || period - phase < period * 1e-9) return dashes;
  std::vector<double> head, tail;
  double walked = 0;
  for (double d : dashes) {
    double len = std::fabs(d), sign = d < 0 ? -1 : 1;
    if (walked + len <= phase) {
      tail.push_back(d);
    } else if (walked >= phase) {
      head.push_back(d);
    } else {
      head.push_back(sign * (walked + len - phase));
      tail.push_back(sign * (phase - walked));
    }
    walked += len;
  }
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The nearest standard line weight (hundredths of a millimetre) of a pen
// width in device pixels at 96 dots an inch.
int LineWeight(double pixels) {
  static const int kWeights[] = {0,  5,  9,  13, 15, 18, 20,  25,  30,  35,  40,  50,
                                 53, 60, 70, 80, 90, 100, 106, 120, 140, 158, 200, 211};
  double hundredths = pixels * 25.4 / 96 * 100;
  int best = 0;
  for (int w : kWeights)
    if (std::fabs(w - hundredths) < std::fabs(best - hundredths)) best = w;
  return best;
}

// One linetype of the table: its name and pattern (drawing units before
// $LTSCALE).
struct Linetype {
  std::string name;
  std::vector<double> elements;
};

// The most dash patterns of no linetype of the drawing that get a
// linetype of their own; lines of further ones are written continuous.
constexpr size_t kMaxMadeLinetypes = 1000;

class DxfWriter {
 public:
  DxfWriter(const Document& doc, const Page& page) : doc_(doc), page_(page) {
    ents_.precision(12);
    for (const LineStyle& s : doc.lineStyles) {
      if (s.flags & PAN_LINESTYLE_PIXELS) continue;
      if (s.scale > 0 && std::isfinite(s.scale)) ltscale_ = s.scale;
      AddLinetype(DxfName(s.name, "Continuous"), s.elements);
    }
    for (const Layer& l : page.layers) {
      layerNames_[l.id] = DxfName(l.name, "0");
      if (!l.linetype.empty()) AddLinetype(DxfName(l.linetype, "Continuous"), {});
      layerById_[l.id] = &l;
    }
    drawingLinetypes_ = linetypes_.size();
    // Paths are flattened to a ten-thousandth of the page's diagonal, far
    // below what a picture of the whole page shows.
    if (page.extents.IsValid())
      tolerance_ = std::hypot(page.extents.high.x - page.extents.low.x, page.extents.high.y - page.extents.low.y) * 1e-4;
    if (!std::isfinite(tolerance_)) tolerance_ = 0;
  }

  // The page's entities first (they name the linetypes the tables hold),
  // then the whole file.
  bool Write(std::ostream& out) {
    Pair(0, "SECTION");
    Pair(2, "ENTITIES");
    for (const ctlbase::Entity& e : page_.entities)
      if (!e.hidden) Put(e, nullptr);
    Pair(0, "ENDSEC");
    std::string entities = Take();
    Tables();
    Blocks();
    std::string tables = Take();
    Objects();
    Pair(0, "EOF");
    std::string objects = Take();
    Header();
    out << Take() << tables << entities << objects;
    return bool(out);
  }

 private:
  void Pair(int code, const std::string& value) { ents_ << code << "\n" << value << "\n"; }
  void Pair(int code, const char* value) { ents_ << code << "\n" << value << "\n"; }
  void Pair(int code, int value) { ents_ << code << "\n" << value << "\n"; }
  void Hex(int code, unsigned handle) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", handle);
    Pair(code, buf);
  }
  void Real(int code, double value) {
    if (!std::isfinite(value)) value = 0;
    ents_ << code << "\n" << value << "\n";
  }
  void Point(int base, const CPanPoint& p) {
    Real(base, p.x);
    Real(base + 10, p.y);
    Real(base + 20, 0.0);
  }
  void Point2(int base, const CPanPoint& p) {
    Real(base, p.x);
    Real(base + 10, p.y);
  }
  unsigned NewHandle() { return next_++; }
  // What was written so far, taken out.
  std::string Take() {
    std::string text = ents_.str();
    ents_.str("");
    return text;
  }

  void AddLinetype(const std::string& name, const std::vector<double>& elements) {
    for (const char* fixed : {"ByBlock", "ByLayer", "Continuous"})
      if (strcasecmp(name.c_str(), fixed) == 0) return;
    if (linetypeIndex_.count(name)) return;
    linetypeIndex_[name] = linetypes_.size();
    linetypes_.push_back({name, elements});
  }
  const Linetype* FindLinetype(const std::string& name) const {
    auto it = linetypeIndex_.find(name);
    return it == linetypeIndex_.end() ? nullptr : &linetypes_[it->second];
  }

  // The source record of an entity: the entity inside a block where an
  // insert drew it (outer: the insert itself).
  const EntitySource* SourceOf(const ctlbase::Entity& e, bool outer = false) const {
    uint32_t i = outer || !e.innerSource ? e.source : e.innerSource;
    return i > 0 && i < doc_.sources.size() ? &doc_.sources[i] : nullptr;
  }

  // The colour of an entity as the drawing gave it, where it is what was
  // drawn.
  DxfColor ColorFor(const ctlbase::Entity& e, COLORREF drawn) const {
    const EntitySource* s = SourceOf(e);
    if (s && s->color == 0 && e.innerSource) s = SourceOf(e, true);  // BYBLOCK: the insert's
    int hint = s && s->color > 0 && s->color < 256 ? s->color : 0;
    long rgb = s && s->color == -1 ? long(s->trueColor & 0xFFFFFF) : -1;
    return ColorOf(drawn, hint, rgb);
  }

  // The linetype an entity is written with and its scale: the one its
  // drawing names where it draws the dashes drawn, else one of the same
  // pattern, else one made for the dashes. Empty: BYLAYER.
  std::pair<std::string, double> LinetypeFor(const ctlbase::Entity& e, double scale) {
    const EntitySource* s = SourceOf(e);
    std::string named = s ? DxfName(s->linetype, "") : std::string();
    const Layer* layer = layerById_.count(e.layer) ? layerById_.at(e.layer) : nullptr;
    std::string layerType = layer ? DxfName(layer->linetype, "") : std::string();
    bool byLayer = named.empty() || strcasecmp(named.c_str(), "BYLAYER") == 0;
    bool byBlock = strcasecmp(named.c_str(), "BYBLOCK") == 0;
    std::string resolved = byLayer ? layerType : byBlock ? std::string() : named;
    const Linetype* own = resolved.empty() ? nullptr : FindLinetype(resolved);
    if (e.DashPattern().dashes.empty() || e.DashPattern().dashPixels) {
      // Drawn continuous: the named linetype where it has no pattern.
      if (!own || own->elements.empty()) return {byLayer ? std::string() : byBlock ? "ByBlock" : named, 1};
      return {"Continuous", 1};
    }
    std::vector<double> dashes = FromPhase(e.DashPattern().dashes, e.DashPattern().dashPhase);
    for (double& d : dashes) d *= scale;
    auto fits = [&](const Linetype* t, double& k) {
      if (!t || t->elements.size() != dashes.size()) return false;
      k = 0;
      for (size_t i = 0; i < dashes.size() && k == 0; ++i)
        if (t->elements[i] != 0) k = dashes[i] / (t->elements[i] * ltscale_);
      if (!(k > 0) || !std::isfinite(k)) return false;
      double period = 0;
      for (double d : dashes) period += std::fabs(d);
      for (size_t i = 0; i < dashes.size(); ++i)
        if (std::fabs(dashes[i] - t->elements[i] * ltscale_ * k) > period * 1e-6) return false;
      return true;
    };
    double k = 1;
    if (fits(own, k)) return {byLayer ? std::string() : own->name, k};
    for (size_t i = 0; i < drawingLinetypes_; ++i)
      if (fits(&linetypes_[i], k)) return {linetypes_[i].name, k};
    auto known = made_.find(dashes);
    if (known != made_.end()) return {known->second, 1};
    if (made_.size() >= kMaxMadeLinetypes) return {"Continuous", 1};
    std::string name;
    for (size_t n = made_.size() + 1; name.empty() || FindLinetype(name); ++n) name = "DASHES_" + std::to_string(n);
    std::vector<double> elements = dashes;
    for (double& d : elements) d /= ltscale_;
    AddLinetype(name, elements);
    made_[dashes] = name;
    return {name, 1};
  }

  // The common groups of an entity of model space.
  void Begin(const char* type, const std::string& layer, const DxfColor& color,
             const std::pair<std::string, double>& linetype = {}, double penWidth = 0, unsigned owner = kModelSpaceRecord) {
    Pair(0, type);
    Hex(5, NewHandle());
    Hex(330, owner);
    Pair(100, "AcDbEntity");
    Pair(8, layer);
    if (!linetype.first.empty()) Pair(6, linetype.first);
    if (color.index != 256) Pair(62, color.index);
    if (color.rgb >= 0) Pair(420, int(color.rgb));
    if (linetype.second > 0 && std::fabs(linetype.second - 1) > 1e-9) Real(48, linetype.second);
    if (penWidth > 0) Pair(370, LineWeight(penWidth));
  }

  // The points of a path (page units) without those that lie within the
  // flattening tolerance of the path through the others: curves sampled
  // finer than the page needs come out as chords of that tolerance, a
  // corner stays.
  std::vector<CPanPoint> Thinned(const std::vector<CPanPoint>& points, bool closed) const {
    const double tol = tolerance_;
    if (!(tol > 0) || points.size() < 5) return points;  // no sampled curve
    std::vector<char> keep(points.size(), 0);
    keep.front() = keep.back() = 1;
    // A closed ring is split at its point farthest from the first.
    size_t split = 0;
    if (closed) {
      double far = -1;
      for (size_t i = 1; i < points.size(); ++i) {
        double d = std::hypot(points[i].x - points[0].x, points[i].y - points[0].y);
        if (d > far) far = d, split = i;
      }
      keep[split] = 1;
    }
    std::vector<std::pair<size_t, size_t>> spans;
    if (split) spans = {{0, split}, {split, points.size() - 1}};
    else spans = {{0, points.size() - 1}};
    while (!spans.empty()) {
      auto [a, b] = spans.back();
      spans.pop_back();
      if (b <= a + 1) continue;
      const CPanPoint &p = points[a], &q = points[b];
      double dx = q.x - p.x, dy = q.y - p.y, len = std::hypot(dx, dy);
      size_t worst = a;
      double most = -1;
      for (size_t i = a + 1; i < b; ++i) {
        double ex = points[i].x - p.x, ey = points[i].y - p.y;
        double d = len > 0 ? std::fabs(ex * dy - ey * dx) / len : std::hypot(ex, ey);
        if (d > most) most = d, worst = i;
      }
      if (most <= tol) continue;
      keep[worst] = 1;
      spans.push_back({a, worst});
      spans.push_back({worst, b});
    }
    std::vector<CPanPoint> out;
    for (size_t i = 0; i < points.size(); ++i)
      if (keep[i]) out.push_back(points[i]);
    return out;
  }

  void Polyline(const ctlbase::Entity& e, const std::string& layer, const std::vector<CPanPoint>& points, bool closed,
                double scale) {
    if (points.size() < 2) return;
    // A line as wide as the page measures: the polyline's own width.
    Begin("LWPOLYLINE", layer, ColorFor(e, e.color), LinetypeFor(e, scale), e.worldWidth ? 0 : e.width);
    Pair(100, "AcDbPolyline");
    Pair(90, int(points.size()));
    Pair(70, closed ? 1 : 0);
    if (e.worldWidth && e.width > 0) Real(43, e.width * scale);
    for (const CPanPoint& p : points) Point2(10, p);
  }

  // A filled polygon: a SOLID where it was one, else a solid (or gradient)
  // hatch of its rings; its outline as well where drawn in another colour.
  void Filled(const ctlbase::Entity& e, const std::string& layer, const std::vector<std::vector<CPanPoint>>& rings,
              double scale) {
    const EntitySource* s = SourceOf(e);
    COLORREF fill = e.fill == kFillByLayer ? kByLayer : e.fill;
    DxfColor color = ColorFor(e, fill);
    bool solid = s && (std::strcmp(s->type, "SOLID") == 0 || std::strcmp(s->type, "TRACE") == 0);
    if (solid && rings.size() == 1 && rings[0].size() == 4 && !e.Content().gradient) {
      // The reader gives the corners round the edge; a SOLID takes its
      // third and fourth the other way.
      const auto& p = rings[0];
      Begin("SOLID", layer, color);
      Pair(100, "AcDbTrace");
      Point(10, p[0]);
      Point(11, p[1]);
      Point(12, p[3]);
      Point(13, p[2]);
      Outline(e, layer, rings, fill, scale);
      return;
    }
    Begin("HATCH", layer, color);
    Pair(100, "AcDbHatch");
    Point(10, CPanPoint(0, 0, 0));
    Real(210, 0.0), Real(220, 0.0), Real(230, 1.0);
    Pair(2, "SOLID");
    Pair(70, 1);
    Pair(71, 0);
    Pair(91, int(rings.size()));
    for (size_t r = 0; r < rings.size(); ++r) {
      Pair(92, r == 0 ? 3 : 2);  // polyline paths, the first the outer one
      Pair(72, 0);
      Pair(73, 1);
      Pair(93, int(rings[r].size()));
      for (const CPanPoint& p : rings[r]) Point2(10, p);
      Pair(97, 0);
    }
    Pair(75, 0);
    Pair(76, 1);
    Pair(98, 0);
    if (e.Content().gradient) {
      const GradientFill& g = *e.Content().gradient;
      const char* name = g.kind == GradientFill::kRadial ? "SPHERICAL" : g.kind == GradientFill::kMirrored ? "CYLINDER" : "LINEAR";
      Pair(450, 1);
      Pair(451, 0);
      Pair(452, 0);
      Pair(453, 2);
      Real(460, std::atan2(g.to.y - g.from.y, g.to.x - g.from.x));
      Real(461, 0.0);
      Real(462, 0.0);
      COLORREF colors[2] = {g.first, g.second};
      if (g.kind == GradientFill::kRadial) std::swap(colors[0], colors[1]);  // the middle's colour first
      for (int k = 0; k < 2; ++k) {
        DxfColor c = ColorOf(colors[k], 0, -1);
        long rgb = c.rgb >= 0 ? c.rgb : long(GetRValue(colors[k])) << 16 | long(GetGValue(colors[k])) << 8 | GetBValue(colors[k]);
        Real(463, double(k));
        Pair(63, c.index);
        Pair(421, int(rgb));
      }
      Pair(470, name);
    }
    Outline(e, layer, rings, fill, scale);
  }

  // The outline of a filled polygon drawn in another colour than its fill.
  void Outline(const ctlbase::Entity& e, const std::string& layer, const std::vector<std::vector<CPanPoint>>& rings,
               COLORREF fill, double scale) {
    if (e.color == kByLayer || e.color == fill) return;
    for (const auto& ring : rings) Polyline(e, layer, ring, true, scale);
  }

  // The paragraph text of a source, as its frame places it.
  void ParagraphText(const EntitySource& s, const std::string& layer, const CPanTransform* t) {
    const EntitySource::TextFrame& f = *s.Detail().frame;
    CPanPoint at = f.at;
    double scale = 1, turn = 0;
    if (t) {
      CPanPoint o = t->Apply({0, 0, 0}), x = t->Apply({1, 0, 0});
      at = t->Apply(at);
      scale = std::hypot(x.x - o.x, x.y - o.y);
      turn = std::atan2(x.y - o.y, x.x - o.x) * 180 / M_PI;
    }
    // Its own colour: runs coloured by their codes keep them in the text.
    DxfColor color;
    if (s.color >= 0 && s.color < 256) {
      color.index = s.color;
    } else if (s.color == -1) {
      color.rgb = long(s.trueColor & 0xFFFFFF);
      color.index = NearestIndex(RGB((color.rgb >> 16) & 0xFF, (color.rgb >> 8) & 0xFF, color.rgb & 0xFF));
    }
    Begin("MTEXT", layer, color);
    Pair(100, "AcDbMText");
    Point(10, at);
    Real(40, f.height * scale);
    if (f.width > 0) Real(41, f.width * scale);
    Pair(71, f.attach);
    Pair(72, 1);
    std::string text = DxfText(s.Detail().text, "\\P");
    size_t at250 = 0;
    while (text.size() - at250 > 250) Pair(3, text.substr(at250, 250)), at250 += 250;
    Pair(1, text.substr(at250));
    Pair(7, "Standard");
    double angle = (f.angle + turn) * M_PI / 180;
    Real(11, std::cos(angle)), Real(21, std::sin(angle)), Real(31, 0.0);
    Real(44, f.spacing);
    Pair(73, f.exactly ? 2 : 1);
  }

  // One entity, its points mapped by t (the page's own entities: identity).
  void Put(const ctlbase::Entity& e, const CPanTransform* t) {
    auto map = [&](const CPanPoint& p) { return t ? t->Apply(p) : p; };
    double scale = 1, turn = 0;
    if (t) {
      CPanPoint o = t->Apply({0, 0, 0}), x = t->Apply({1, 0, 0});
      scale = std::hypot(x.x - o.x, x.y - o.y);
      turn = std::atan2(x.y - o.y, x.x - o.x) * 180 / M_PI;
    }
    if (e.type != EntityType::Viewport && !e.attributes.count("unbounded")) {
      CPanRange r = e.Extents();
      if (r.IsValid())
        for (CPanPoint p : {r.low, r.high, CPanPoint(r.low.x, r.high.y, 0), CPanPoint(r.high.x, r.low.y, 0)})
          extents_.Add(map(p));
    }
    auto named = layerNames_.find(e.layer);
    const std::string layer = named == layerNames_.end() ? std::string("0") : named->second;
    // Texts written whole (paragraph texts, feature control frames) stand
    // for every piece drawn of them.
    const EntitySource* src = SourceOf(e);
    auto whole = std::tuple{e.source, e.innerSource, view_};
    if (src && std::strcmp(src->type, "TOLERANCE") == 0) {
      // Drawn as its text, placed where the frame starts.
      if (e.type == EntityType::Text && !e.points.empty() && (e.sourceStart || !written_.count(whole))) {
        Begin("TOLERANCE", layer, ColorFor(e, e.color));
        Pair(100, "AcDbFcf");
        Pair(3, "Standard");
        Point(10, map(e.points[0]));
        Pair(1, DxfText(src->Detail().text, "^J"));
        double angle = (e.Text().rotation + turn) * M_PI / 180;
        Real(11, std::cos(angle)), Real(21, std::sin(angle)), Real(31, 0.0);
        written_.insert(whole);
      }
      return;
    }
    if (src && std::strcmp(src->type, "MTEXT") == 0 && src->Detail().frame && !e.innerSource) {
      if (written_.insert(whole).second) ParagraphText(*src, layer, t);
      return;
    }
    switch (e.type) {
      case EntityType::Line:
        if (e.points.size() < 2) return;
        if (src && std::strcmp(src->type, "POINT") == 0 && e.points[0].x == e.points[1].x &&
            e.points[0].y == e.points[1].y) {
          Begin("POINT", layer, ColorFor(e, e.color), {}, e.width);
          Pair(100, "AcDbPoint");
          Point(10, map(e.points[0]));
          return;
        }
        Begin("LINE", layer, ColorFor(e, e.color), LinetypeFor(e, scale), e.width);
        Pair(100, "AcDbLine");
        Point(10, map(e.points[0]));
        Point(11, map(e.points[1]));
        return;
      case EntityType::Arc: {
        if (e.points.empty()) return;
        bool whole_ = std::fabs(e.sweepAngle) >= 360;
        Begin(whole_ ? "CIRCLE" : "ARC", layer, ColorFor(e, e.color), LinetypeFor(e, scale), e.width);
        Pair(100, "AcDbCircle");
        Point(10, map(e.points[0]));
        Real(40, e.radius * scale);
        if (!whole_) {
          double start = e.startAngle + turn, end = start + e.sweepAngle;
          if (e.sweepAngle < 0) std::swap(start, end);
          Pair(100, "AcDbArc");
          Real(50, std::fmod(std::fmod(start, 360) + 360, 360));
          Real(51, std::fmod(std::fmod(end, 360) + 360, 360));
        }
        return;
      }
      case EntityType::Polyline:
      case EntityType::Polygon: {
        bool closed = e.type == EntityType::Polygon;
        std::vector<uint32_t> counts = e.rings;
        if (counts.empty()) counts.push_back(uint32_t(e.points.size()));
        std::vector<std::vector<CPanPoint>> rings;
        size_t at = 0;
        for (uint32_t n : counts) {
          std::vector<CPanPoint> points;
          for (size_t i = at; i < at + n && i < e.points.size(); ++i) points.push_back(map(e.points[i]));
          at += n;
          if (points.size() >= (closed ? 3u : 2u)) rings.push_back(std::move(points));
        }
        if (rings.empty()) return;
        // The strokes of a shape font and of a line style's shapes keep
        // every point: they are drawn small.
        if (!(e.parts & (PAN_PARTS_FONTS | PAN_PARTS_LINESTYLE)))
          for (auto& ring : rings) ring = Thinned(ring, closed);
        if (closed && e.fill != kByLayer) return Filled(e, layer, rings, scale);
        for (const auto& ring : rings) Polyline(e, layer, ring, closed, scale);
        return;
      }
      case EntityType::Text: {
        // A text drawn in the strokes of its shape font: the strokes are
        // written, as drawn.
        if (e.points.empty() || e.Text().text.empty() || e.standIn) return;
        Begin("TEXT", layer, ColorFor(e, e.color));
        Pair(100, "AcDbText");
        Point(10, map(e.points[0]));
        Real(40, (e.Text().height > 0 ? e.Text().height : 1) * scale);
        Pair(1, DxfText(e.Text().text));
        if (e.Text().rotation + turn != 0) Real(50, e.Text().rotation + turn);
        double wf = std::fabs(e.Text().widthFactor);
        if (wf != 1 && wf > 0) Real(41, wf);
        if (e.Text().oblique != 0) Real(51, e.Text().oblique);
        Pair(7, "Standard");
        if (e.Text().widthFactor < 0) Pair(71, 2);  // backwards
        if (e.Text().hAlign != 0 || e.Text().vAlign != 0) {
          Pair(72, e.Text().hAlign);
          Point(11, map(e.points[0]));
        }
        Pair(100, "AcDbText");
        if (e.Text().vAlign != 0) Pair(73, e.Text().vAlign);
        return;
      }
      case EntityType::Image:
        // The picture itself is no DXF entity: its frame shows where it lies.
        if (e.points.size() >= 3) {
          CPanPoint a = e.points[0], b = e.points[1], c = e.points[2];
          CPanPoint d(b.x + c.x - a.x, b.y + c.y - a.y, 0);
          Polyline(e, layer, {map(a), map(b), map(d), map(c)}, true, scale);
        } else if (e.points.size() == 2) {
          CPanPoint a = e.points[0], b = e.points[1];
          Polyline(e, layer, {map(a), map(CPanPoint(b.x, a.y, 0)), map(b), map(CPanPoint(a.x, b.y, 0))}, true, scale);
        }
        return;
      case EntityType::Viewport:
        if (!e.Content().viewport || !e.Content().viewport->entities) return;
        {
          CPanTransform placed = t ? e.Content().viewport->toPage.Then(*t) : e.Content().viewport->toPage;
          int view = view_;
          view_ = ++views_;
          for (const ctlbase::Entity& inner : *e.Content().viewport->entities) {
            if (inner.hidden || inner.type == EntityType::Viewport) continue;
            Put(inner, &placed);
          }
          view_ = view;
        }
        return;
    }
  }

  void Header() {
    Pair(0, "SECTION");
    Pair(2, "HEADER");
    Pair(9, "$ACADVER");
    Pair(1, "AC1018");
    Pair(9, "$DWGCODEPAGE");
    Pair(3, "ANSI_1252");
    Pair(9, "$HANDSEED");
    Hex(5, next_);
    Pair(9, "$LTSCALE");
    Real(40, ltscale_);
    // The extents of what was written, lines without ends left out (the
    // page's where it is empty).
    const CPanRange& extents = extents_.IsValid() ? extents_ : page_.extents;
    if (extents.IsValid()) {
      Pair(9, "$EXTMIN");
      Point(10, extents.low);
      Pair(9, "$EXTMAX");
      Point(10, extents.high);
    }
    Pair(0, "ENDSEC");
    Pair(0, "SECTION");
    Pair(2, "CLASSES");
    Pair(0, "ENDSEC");
  }

  void Table(const char* name, unsigned handle, int count, const char* subclass = nullptr) {
    Pair(0, "TABLE");
    Pair(2, name);
    Hex(5, handle);
    Hex(330, 0);
    Pair(100, "AcDbSymbolTable");
    Pair(70, count);
    if (subclass) Pair(100, subclass);
  }
  void Record(const char* type, unsigned handle, unsigned table, const char* subclass, const std::string& name,
              int handleCode = 5) {
    Pair(0, type);
    Hex(handleCode, handle);
    Hex(330, table);
    Pair(100, "AcDbSymbolTableRecord");
    Pair(100, subclass);
    Pair(2, name);
    Pair(70, 0);
  }

  void LinetypeRecord(unsigned handle, const std::string& name, const std::vector<double>& elements) {
    Record("LTYPE", handle, kLinetypeTable, "AcDbLinetypeTableRecord", name);
    std::string look;
    for (double d : elements) look += d > 0 ? "__ " : d < 0 ? " " : ". ";
    Pair(3, name == "Continuous" ? std::string("Solid line") : look);
    Pair(72, 65);
    Pair(73, int(elements.size()));
    double period = 0;
    for (double d : elements) period += std::fabs(d);
    Real(40, period);
    for (double d : elements) {
      Real(49, d);
      Pair(74, 0);
    }
  }

  void Tables() {
    Pair(0, "SECTION");
    Pair(2, "TABLES");
    Table("VPORT", kVportTable, 0);
    Pair(0, "ENDTAB");

    Table("LTYPE", kLinetypeTable, int(linetypes_.size() + 3));
    LinetypeRecord(kByBlockLinetype, "ByBlock", {});
    LinetypeRecord(kByLayerLinetype, "ByLayer", {});
    LinetypeRecord(kContinuousLinetype, "Continuous", {});
    for (const Linetype& t : linetypes_) LinetypeRecord(NewHandle(), t.name, t.elements);
    Pair(0, "ENDTAB");

    std::set<std::string, CaseBlind> names{"0"};
    for (const Layer& l : page_.layers) names.insert(DxfName(l.name, "0"));
    Table("LAYER", kLayerTable, int(names.size()));
    std::set<std::string, CaseBlind> written;
    auto layer = [&](const std::string& name, const Layer* l) {
      if (!written.insert(name).second) return;
      Pair(0, "LAYER");
      Hex(5, NewHandle());
      Hex(330, kLayerTable);
      Pair(100, "AcDbSymbolTableRecord");
      Pair(100, "AcDbLayerTableRecord");
      Pair(2, name);
      Pair(70, l ? (l->thawed ? 0 : 1) | (l->readOnly ? 4 : 0) : 0);
      DxfColor c = l && l->color != 0xFFFFFFFF ? ColorOf(l->color, l->colorIndex, -1) : DxfColor{};
      if (c.index < 1 || c.index > 255) c.index = 7;
      Pair(62, l && !l->visible ? -c.index : c.index);  // a negative colour: the layer is off
      if (c.rgb >= 0) Pair(420, int(c.rgb));
      Pair(6, l && !l->linetype.empty() && FindLinetype(DxfName(l->linetype, "")) ? DxfName(l->linetype, "")
                                                                                  : std::string("Continuous"));
      if (l && l->noPrint && strcasecmp(name.c_str(), "defpoints") != 0) Pair(290, 0);
    };
    for (const Layer& l : page_.layers) layer(DxfName(l.name, "0"), &l);
    layer("0", nullptr);
    Pair(0, "ENDTAB");

    Table("STYLE", kStyleTable, 1);
    Record("STYLE", kStandardStyle, kStyleTable, "AcDbTextStyleTableRecord", "Standard");
    Real(40, 0.0), Real(41, 1.0), Real(50, 0.0), Pair(71, 0), Real(42, 2.5);
    Pair(3, "txt"), Pair(4, "");
    Pair(0, "ENDTAB");

    Table("VIEW", kViewTable, 0);
    Pair(0, "ENDTAB");
    Table("UCS", kUcsTable, 0);
    Pair(0, "ENDTAB");

    Table("APPID", kAppidTable, 1);
    Record("APPID", kAcadAppid, kAppidTable, "AcDbRegAppTableRecord", "ACAD");
    Pair(0, "ENDTAB");

    Table("DIMSTYLE", kDimstyleTable, 1, "AcDbDimStyleTable");
    Record("DIMSTYLE", kStandardDimstyle, kDimstyleTable, "AcDbDimStyleTableRecord", "Standard", 105);
    Pair(0, "ENDTAB");

    Table("BLOCK_RECORD", kBlockRecordTable, 2);
    Record("BLOCK_RECORD", kModelSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord", "*Model_Space");
    Record("BLOCK_RECORD", kPaperSpaceRecord, kBlockRecordTable, "AcDbBlockTableRecord", "*Paper_Space");
    Pair(0, "ENDTAB");
    Pair(0, "ENDSEC");
  }

  void Blocks() {
    Pair(0, "SECTION");
    Pair(2, "BLOCKS");
    for (auto [name, record, begin, end] : {std::tuple{"*Model_Space", kModelSpaceRecord, kModelSpaceBlock, kModelSpaceEnd},
                                            std::tuple{"*Paper_Space", kPaperSpaceRecord, kPaperSpaceBlock, kPaperSpaceEnd}}) {
      bool paper = record == kPaperSpaceRecord;
      Pair(0, "BLOCK");
      Hex(5, begin);
      Hex(330, record);
      Pair(100, "AcDbEntity");
      if (paper) Pair(67, 1);
      Pair(8, "0");
      Pair(100, "AcDbBlockBegin");
      Pair(2, name);
      Pair(70, 0);
      Point(10, CPanPoint(0, 0, 0));
      Pair(3, name);
      Pair(1, "");
      Pair(0, "ENDBLK");
      Hex(5, end);
      Hex(330, record);
      Pair(100, "AcDbEntity");
      if (paper) Pair(67, 1);
      Pair(8, "0");
      Pair(100, "AcDbBlockEnd");
    }
    Pair(0, "ENDSEC");
  }

  void Objects() {
    Pair(0, "SECTION");
    Pair(2, "OBJECTS");
    Pair(0, "DICTIONARY");
    Hex(5, kRootDictionary);
    Hex(330, 0);
    Pair(100, "AcDbDictionary");
    Pair(281, 1);
    Pair(3, "ACAD_GROUP");
    Hex(350, kGroupDictionary);
    Pair(0, "DICTIONARY");
    Hex(5, kGroupDictionary);
    Hex(330, kRootDictionary);
    Pair(100, "AcDbDictionary");
    Pair(281, 1);
    Pair(0, "ENDSEC");
  }

  const Document& doc_;
  const Page& page_;
  std::ostringstream ents_;
  unsigned next_ = kFirstHandle;
  double ltscale_ = 1;
  double tolerance_ = 0;  // of flattening, in page units
  CPanRange extents_;
  std::vector<Linetype> linetypes_;
  std::map<std::string, size_t, CaseBlind> linetypeIndex_;
  size_t drawingLinetypes_ = 0;  // the first of linetypes_, the others made for dash patterns (made_)
  std::map<std::vector<double>, std::string> made_;
  std::map<uint32_t, std::string> layerNames_;
  std::map<uint32_t, const Layer*> layerById_;
  // Texts written whole, by source, inner source and the viewport showing
  // them (0 the page itself).
  std::set<std::tuple<uint32_t, uint32_t, int>> written_;
  int view_ = 0, views_ = 0;
};

}  // namespace

bool WritePageDxf(const Document& doc, const Page& page, std::ostream& out) {
  DxfWriter dxf(doc, page);
  return dxf.Write(out) && out.flush();
}

}  // namespace ctlbase
