// Markup entities written as an ASCII DXF (R12): lines, arcs, circles,
// polylines and texts on the markup's layers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <sstream>

#include "formats.h"

namespace noteconv {

namespace {
// Builds the text of a DXF file in memory as pairs of lines, a group code and then its value.
// DxfOf writes the header, the layer table and the entities section in that order and hands the
// top-level items to Write, which picks DXF entities by kind and then calls itself on the members.
// All output goes through one Dxf object whose stream is only appended to, so the order of calls
// is the order in the file. Nothing goes to disk here; the caller gets the string.
class Dxf {
 public:
  void Pair(int code, const std::string& value) { out_ << code << "\n" << value << "\n"; }
  void Pair(int code, int value) { Pair(code, std::to_string(value)); }
  // Ten significant digits without trailing zeros: 0.5 is written as 0.5 and 1234567.891234 as
  // 1234567.891.
  void Pair(int code, double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.10g", value);
    Pair(code, std::string(buffer));
  }
  void Start(const char* type, const std::string& layer, int colour) {
    Pair(0, type);
    Pair(8, layer.empty() ? "0" : layer);
    if (colour) Pair(62, colour);
  }
  // The code is that of x; y and z follow at +10 and +20, so code 11 writes 11, 21 and 31.
  void Point(int code, const tagPAN_Point& p) {
    Pair(code, p.x);
    Pair(code + 10, p.y);
    Pair(code + 20, p.z);
  }
  // Fewer than two points write nothing at all. Otherwise code 66 announces the VERTEX records
  // that follow, and SEQEND has to end them.
  void Polyline(const std::vector<tagPAN_Point>& pts, const std::string& layer, int colour, bool closed) {
    if (pts.size() < 2) return;
    Start("POLYLINE", layer, colour);
    Pair(66, 1);
    Point(10, tagPAN_Point{0, 0, 0});
    Pair(70, closed ? 1 : 0);
    for (const auto& p : pts) {
      Start("VERTEX", layer, colour);
      Point(10, p);
    }
    Start("SEQEND", layer, 0);
  }
  void Text(const tagPAN_Point& at, const std::string& text, double height, const std::string& layer, int colour) {
    // One TEXT a line, going down.
    std::istringstream lines(text);
    std::string line;
    double y = at.y;
    while (std::getline(lines, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) {
        Start("TEXT", layer, colour);
        // The given point is the top of the text but TEXT is placed by its baseline, hence one
        // height down. From y 10 with height 2 the lines land at 8, 5 and 2; an empty line writes
        // nothing but still takes its step.
        Point(10, tagPAN_Point{at.x, y - height, at.z});
        Pair(40, height);
        Pair(1, line);
      }
      y -= height * 1.5;
    }
  }
  std::string Str() const { return out_.str(); }

 private:
  std::ostringstream out_;
};

// The nearest of the seven basic colour numbers.
int Aci(int32_t colour) {
  if (colour < 0) return 256;  // by layer
  // Red is in the low byte, as in a COLORREF.
  int r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
  struct {
    int aci, r, g, b;
  } table[] = {{1, 255, 0, 0}, {2, 255, 255, 0}, {3, 0, 255, 0}, {4, 0, 255, 255},
               {5, 0, 0, 255}, {6, 255, 0, 255}, {7, 0, 0, 0},   {7, 255, 255, 255}, {8, 128, 128, 128}};
  int best = 7, bestDistance = 1 << 30;
  for (const auto& t : table) {
    int d = (r - t.r) * (r - t.r) + (g - t.g) * (g - t.g) + (b - t.b) * (b - t.b);
    // A strict comparison, so on a tie the earlier row wins. Grey (100, 100, 100) is 2352 from row
    // 8 and 30000 from black, and gives 8; black and white both give 7.
    if (d < bestDistance) {
      bestDistance = d;
      best = t.aci;
    }
  }
  return best;
}

double TextHeight(const MRK_CtlEntity& r) {
  // The exact size in dValues[1] goes first, then a positive lfHeight, then 12 points, which makes
  // 3 drawing units.
  double points = r.font.dValues[1] > 0 ? r.font.dValues[1] : (r.font.lf.lfHeight > 0 ? r.font.lf.lfHeight : 12);
  return points * 0.25;  // a point of text is a quarter of a drawing unit
}

void Box(Dxf& dxf, const tagPAN_Point& a, const tagPAN_Point& b, const std::string& layer, int colour) {
  dxf.Polyline({a, {b.x, a.y, 0}, b, {a.x, b.y, 0}}, layer, colour, true);
}

void Write(Dxf& dxf, const Item& item) {
  const MRK_CtlEntity& r = item.rec;
  const auto& pts = item.points;
  const int colour = Aci(r.crColor);
  const std::string& layer = item.layer;
  switch (r.nKind) {
    case MRK_KIND_LINE:
      if (pts.size() >= 2) {
        dxf.Start("LINE", layer, colour);
        dxf.Point(10, pts[0]);
        dxf.Point(11, pts[1]);
      }
      break;
    case MRK_KIND_POLYLINE:
    case MRK_KIND_SKETCH: dxf.Polyline(pts, layer, colour, false); break;
    case MRK_KIND_FILLED_POLYLINE: dxf.Polyline(pts, layer, colour, true); break;
    case MRK_KIND_LEADER:
      dxf.Polyline(pts, layer, colour, false);
      if (!pts.empty()) dxf.Text(pts.back(), item.text, TextHeight(r), layer, colour);
      break;
    case MRK_KIND_BOX:
    case MRK_KIND_SYMBOL:
      if (pts.size() >= 2) Box(dxf, pts[0], pts[1], layer, colour);
      break;
    case MRK_KIND_STAMP:
      if (pts.size() >= 2) {
        Box(dxf, pts[0], pts[1], layer, colour);
        // The two points may be any opposite corners, so the top left one is worked out.
        tagPAN_Point top{std::min(pts[0].x, pts[1].x), std::max(pts[0].y, pts[1].y), 0};
        dxf.Text(top, item.text, TextHeight(r), layer, colour);
      }
      break;
    case MRK_KIND_CIRCLE:
      if (pts.size() >= 2) {
        double cx = (pts[0].x + pts[1].x) / 2, cy = (pts[0].y + pts[1].y) / 2;
        double rx = std::fabs(pts[1].x - pts[0].x) / 2, ry = std::fabs(pts[1].y - pts[0].y) / 2;
        // The tolerance grows with the radius but not below 1e-9: a radius of 1000 allows a
        // difference of 1e-6.
        if (std::fabs(rx - ry) < 1e-9 * std::max(1.0, rx)) {
          dxf.Start("CIRCLE", layer, colour);
          dxf.Point(10, tagPAN_Point{cx, cy, 0});
          dxf.Pair(40, rx);
        } else {
          std::vector<tagPAN_Point> ring;
          // R12 has no ellipse entity, so it becomes a closed ring of 72 points, one each 5
          // degrees.
          for (int i = 0; i < 72; ++i)
            ring.push_back({cx + rx * std::cos(i * M_PI / 36), cy + ry * std::sin(i * M_PI / 36), 0});
          dxf.Polyline(ring, layer, colour, true);
        }
      }
      break;
    case MRK_KIND_ARC:
      if (pts.size() >= 3) {
        dxf.Start("ARC", layer, colour);
        // The first point is the centre, the second gives radius and start angle, the third only
        // the end angle. Points (0,0), (1,0), (0,1) give radius 1 from 0 to 90 degrees.
        dxf.Point(10, pts[0]);
        dxf.Pair(40, std::hypot(pts[1].x - pts[0].x, pts[1].y - pts[0].y));
        dxf.Pair(50, std::atan2(pts[1].y - pts[0].y, pts[1].x - pts[0].x) * 180 / M_PI);
        dxf.Pair(51, std::atan2(pts[2].y - pts[0].y, pts[2].x - pts[0].x) * 180 / M_PI);
      }
      break;
    case MRK_KIND_TEXT: dxf.Text(r.textPos, item.text, TextHeight(r), layer, colour); break;
    case MRK_KIND_NOTE: dxf.Text(r.textPos, item.note, TextHeight(r), layer, colour); break;
    case MRK_KIND_HYPERLINK:
    case MRK_KIND_GROUP: break;
    default:
      // A group of the group plug-in is its members; a stamp of the stamp
      // plug-in its frame and text; other kinds only their plug-in can draw
      // leave their outline.
      if (item.plugin == "rir_grop" || !item.hasBox) break;
      Box(dxf, item.box.min, item.box.max, layer, colour);
      if (item.plugin == "rir_dm" && !item.text.empty())
        dxf.Text({item.box.min.x, item.box.max.y, 0}, item.text, TextHeight(r), layer, colour);
      break;
  }
  // Reached after each case above, so a group that draws nothing itself still gets its members
  // written.
  for (const auto& member : item.members) Write(dxf, member);
}
}  // namespace

std::string DxfOf(const std::vector<Item>& items, const std::vector<std::string>& layers) {
  Dxf dxf;
  dxf.Pair(0, "SECTION");
  dxf.Pair(2, "HEADER");
  dxf.Pair(9, "$ACADVER");
  dxf.Pair(1, "AC1009");
  dxf.Pair(0, "ENDSEC");
  dxf.Pair(0, "SECTION");
  dxf.Pair(2, "TABLES");
  dxf.Pair(0, "TABLE");
  dxf.Pair(2, "LAYER");
  // Layer "0" is there from the start because Start uses it for an empty layer name; the set also
  // merges duplicates.
  std::set<std::string> names{"0"};
  for (const auto& l : layers) names.insert(l.empty() ? "0" : l);
  // The cast is needed: a size_t would be ambiguous between the int and double overloads of Pair.
  dxf.Pair(70, int(names.size()));
  for (const auto& name : names) {
    dxf.Pair(0, "LAYER");
    dxf.Pair(2, name);
    dxf.Pair(70, 0);
    dxf.Pair(62, 7);
    dxf.Pair(6, "CONTINUOUS");
  }
  dxf.Pair(0, "ENDTAB");
  dxf.Pair(0, "ENDSEC");
  dxf.Pair(0, "SECTION");
  dxf.Pair(2, "ENTITIES");
  for (const auto& item : items) Write(dxf, item);
  dxf.Pair(0, "ENDSEC");
  dxf.Pair(0, "EOF");
  return dxf.Str();
}

}  // namespace noteconv
