// The DXF converter the engine hands out (PAN_CONVERT_DXF): the 2D entities
// of one page as an R12 DXF drawing (layers, lines, circles, arcs,
// polylines, texts; viewports give the entities they show, placed on the
// page). Written beside the target and renamed into place.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "ctlbase/panmsgs.h"
#include "textops.h"

namespace ctlbase {

namespace {

// The AutoCAD colour index nearest an RGB colour (1..255 of the standard
// palette's first seven and grey ramp is enough for what the engine draws:
// exact primaries keep their index, anything else its nearest of those).
int NearestIndex(COLORREF c) {
  struct Entry {
    int index;
    int r, g, b;
  };
  static const Entry kPalette[] = {{1, 255, 0, 0},     {2, 255, 255, 0},   {3, 0, 255, 0},     {4, 0, 255, 255},
                                   {5, 0, 0, 255},     {6, 255, 0, 255},   {7, 255, 255, 255}, {8, 128, 128, 128},
                                   {9, 192, 192, 192}, {250, 51, 51, 51},  {251, 91, 91, 91},  {252, 132, 132, 132},
                                   {253, 173, 173, 173}, {254, 214, 214, 214}, {18, 127, 0, 0}, {58, 127, 127, 0},
                                   {98, 0, 127, 0},    {138, 0, 127, 127}, {178, 0, 0, 127},   {218, 127, 0, 127}};
  int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
  // Black draws as the foreground: index 7 shows black on a white sheet.
  if (r + g + b == 0) return 7;
  int best = 7;
  long bestDistance = -1;
  for (const Entry& e : kPalette) {
    long d = long(r - e.r) * (r - e.r) + long(g - e.g) * (g - e.g) + long(b - e.b) * (b - e.b);
    if (bestDistance < 0 || d < bestDistance) bestDistance = d, best = e.index;
  }
  return best;
}

// DXF names hold no control characters and none of <>/\":;?*|=`.
std::string LayerName(const std::string& name) {
  std::string out;
  for (unsigned char c : name) out += (c < 32 || std::strchr("<>/\\\":;?*|=`", c)) ? '_' : char(c);
  return out.empty() ? "0" : out;
}

// Text of an R12 file: ASCII, other characters as \U+XXXX; line breaks as
// spaces (a TEXT entity has one line).
std::string DxfText(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char c = utf8[i];
    uint32_t cp = c;
    int n = 1;
    if (c >= 0xF0 && i + 3 < utf8.size()) cp = ((c & 7u) << 18) | ((utf8[i + 1] & 0x3Fu) << 12) | ((utf8[i + 2] & 0x3Fu) << 6) | (utf8[i + 3] & 0x3Fu), n = 4;
    else if (c >= 0xE0 && i + 2 < utf8.size()) cp = ((c & 15u) << 12) | ((utf8[i + 1] & 0x3Fu) << 6) | (utf8[i + 2] & 0x3Fu), n = 3;
    else if (c >= 0xC0 && i + 1 < utf8.size()) cp = ((c & 31u) << 6) | (utf8[i + 1] & 0x3Fu), n = 2;
    i += size_t(n);
    if (cp == '\r' || cp == '\n' || cp == '\t') {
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

class DxfWriter {
 public:
  explicit DxfWriter(std::ostream& out) : out_(out) { out_.precision(12); }

  void Pair(int code, const std::string& value) { out_ << code << "\n" << value << "\n"; }
  void Pair(int code, int value) { out_ << code << "\n" << value << "\n"; }
  void Real(int code, double value) {
    if (!std::isfinite(value)) value = 0;
    out_ << code << "\n" << value << "\n";
  }
  void Point(int base, const CPanPoint& p) {
    Real(base, p.x);
    Real(base + 10, p.y);
    Real(base + 20, 0.0);
  }

  void Header(const CPanRange& extents) {
    Pair(0, "SECTION");
    Pair(2, "HEADER");
    Pair(9, "$ACADVER");
    Pair(1, "AC1009");
    Pair(9, "$DWGCODEPAGE");
    Pair(3, "ANSI_1252");
    if (extents.IsValid()) {
      Pair(9, "$EXTMIN");
      Point(10, extents.low);
      Pair(9, "$EXTMAX");
      Point(10, extents.high);
    }
    Pair(0, "ENDSEC");
  }

  void Layers(const std::vector<Layer>& layers) {
    Pair(0, "SECTION");
    Pair(2, "TABLES");
    Pair(0, "TABLE");
    Pair(2, "LAYER");
    std::set<std::string> names{"0"};
    for (const Layer& l : layers) names.insert(LayerName(l.name));
    Pair(70, int(names.size()));
    auto entry = [&](const std::string& name, int color) {
      Pair(0, "LAYER");
      Pair(2, name);
      Pair(70, 0);
      Pair(62, color);
      Pair(6, "CONTINUOUS");
    };
    std::set<std::string> written;
    if (!std::any_of(layers.begin(), layers.end(), [](const Layer& l) { return LayerName(l.name) == "0"; }))
      entry("0", 7), written.insert("0");
    for (const Layer& l : layers) {
      std::string name = LayerName(l.name);
      if (!written.insert(name).second) continue;
      int color = l.color == 0xFFFFFFFF ? 7 : NearestIndex(l.color);
      entry(name, l.visible ? color : -color);  // a negative colour: the layer is off
    }
    Pair(0, "ENDTAB");
    Pair(0, "ENDSEC");
  }

  // The entity's layer and colour.
  void Common(const Entity& e, const std::string& layer) {
    Pair(8, layer);
    if (e.color != kByLayer) Pair(62, NearestIndex(e.color));
  }

  void Polyline(const Entity& e, const std::string& layer, const std::vector<CPanPoint>& points, bool closed) {
    if (points.size() < 2) return;
    Pair(0, "POLYLINE");
    Common(e, layer);
    Pair(66, 1);
    Point(10, CPanPoint(0, 0, 0));
    Pair(70, closed ? 1 : 0);
    for (const CPanPoint& p : points) {
      Pair(0, "VERTEX");
      Pair(8, layer);
      Point(10, p);
    }
    Pair(0, "SEQEND");
    Pair(8, layer);
  }

  // One entity, its points mapped by t (the page's own entities: identity).
  void Write(const Entity& e, const std::string& layer, const CPanTransform* t) {
    auto map = [&](const CPanPoint& p) { return t ? t->Apply(p) : p; };
    double scale = 1, turn = 0;
    if (t) {
      CPanPoint o = t->Apply({0, 0, 0}), x = t->Apply({1, 0, 0});
      scale = std::hypot(x.x - o.x, x.y - o.y);
      turn = std::atan2(x.y - o.y, x.x - o.x) * 180 / M_PI;
    }
    switch (e.type) {
      case EntityType::Line:
        if (e.points.size() < 2) return;
        Pair(0, "LINE");
        Common(e, layer);
        Point(10, map(e.points[0]));
        Point(11, map(e.points[1]));
        ++count_;
        return;
      case EntityType::Arc: {
        if (e.points.empty()) return;
        Pair(0, std::fabs(e.sweepAngle) >= 360 ? "CIRCLE" : "ARC");
        Common(e, layer);
        Point(10, map(e.points[0]));
        Real(40, e.radius * scale);
        if (std::fabs(e.sweepAngle) < 360) {
          double start = e.startAngle + turn, end = start + e.sweepAngle;
          if (e.sweepAngle < 0) std::swap(start, end);
          Real(50, std::fmod(std::fmod(start, 360) + 360, 360));
          Real(51, std::fmod(std::fmod(end, 360) + 360, 360));
        }
        ++count_;
        return;
      }
      case EntityType::Polyline:
      case EntityType::Polygon: {
        bool closed = e.type == EntityType::Polygon;
        std::vector<uint32_t> rings = e.rings;
        if (rings.empty()) rings.push_back(uint32_t(e.points.size()));
        size_t at = 0;
        for (uint32_t n : rings) {
          std::vector<CPanPoint> points;
          for (size_t i = at; i < at + n && i < e.points.size(); ++i) points.push_back(map(e.points[i]));
          at += n;
          if (points.size() < 2) continue;
          Polyline(e, layer, points, closed);
          ++count_;
        }
        return;
      }
      case EntityType::Text: {
        if (e.points.empty() || e.text.empty()) return;
        Pair(0, "TEXT");
        Common(e, layer);
        Point(10, map(e.points[0]));
        Real(40, (e.height > 0 ? e.height : 1) * scale);
        Pair(1, DxfText(e.text));
        if (e.rotation + turn != 0) Real(50, e.rotation + turn);
        if (e.widthFactor != 1 && e.widthFactor > 0) Real(41, e.widthFactor);
        if (e.oblique != 0) Real(51, e.oblique);
        if (e.hAlign != 0 || e.vAlign != 0) {
          Pair(72, e.hAlign);
          Point(11, map(e.points[0]));
          Pair(73, e.vAlign);
        }
        ++count_;
        return;
      }
      case EntityType::Image:
        // The picture itself is no DXF entity: its frame shows where it lies.
        if (e.points.size() >= 3) {
          CPanPoint a = e.points[0], b = e.points[1], c = e.points[2];
          CPanPoint d(b.x + c.x - a.x, b.y + c.y - a.y, 0);
          Polyline(e, layer, {map(a), map(b), map(d), map(c)}, true);
          ++count_;
        } else if (e.points.size() == 2) {
          CPanPoint a = e.points[0], b = e.points[1];
          Polyline(e, layer, {map(a), map(CPanPoint(b.x, a.y, 0)), map(b), map(CPanPoint(a.x, b.y, 0))}, true);
          ++count_;
        }
        return;
      case EntityType::Viewport:
        if (!e.viewport || !e.viewport->entities) return;
        for (const Entity& inner : *e.viewport->entities) {
          if (inner.hidden || inner.type == EntityType::Viewport) continue;
          CPanTransform placed = t ? e.viewport->toPage.Then(*t) : e.viewport->toPage;
          Write(inner, layer, &placed);
        }
        return;
    }
  }

  int count() const { return count_; }

 private:
  std::ostream& out_;
  int count_ = 0;
};

}  // namespace

bool WritePageDxf(const Page& page, const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  DxfWriter dxf(out);
  dxf.Header(page.extents);
  dxf.Layers(page.layers);
  dxf.Pair(0, "SECTION");
  dxf.Pair(2, "ENTITIES");
  std::map<uint32_t, std::string> layerNames;
  for (const Layer& l : page.layers) layerNames[l.id] = LayerName(l.name);
  for (const Entity& e : page.entities) {
    if (e.hidden) continue;
    auto it = layerNames.find(e.layer);
    dxf.Write(e, it == layerNames.end() ? std::string("0") : it->second, nullptr);
  }
  dxf.Pair(0, "ENDSEC");
  dxf.Pair(0, "EOF");
  out.flush();
  return bool(out);
}

}  // namespace ctlbase
