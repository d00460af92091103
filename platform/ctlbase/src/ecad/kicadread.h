// What the KiCad board and schematic readers share: strict numbers, the
// frame that turns the file's points (y down) into the page's, the outlines
// of drawing items and the text effects, in the design's JSON form.
#pragma once

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "ecad/ecadpoints.h"
#include "ecad/sexpr.h"

namespace ctlbase::ecad::kicad {

using Json = nlohmann::json;
constexpr double kPi = 3.14159265358979323846;

struct Pt {
  double x = 0, y = 0;
};

// The numbers of a file where it must give numbers: the first that is none
// refuses the file, naming its line.
class Numbers {
 public:
  // The number at a place of a list; `def` when the list or the place is
  // absent, and a fault when the place holds something else.
  double Num(const SNode* n, size_t i, double def = 0);
  Pt XY(const SNode* n, size_t from = 1) { return n ? Pt{Num(n, from), Num(n, from + 1)} : Pt{}; }
  // The angle of an "at" (x y [angle] [unlocked]).
  double Angle(const SNode* at) { return at && at->At(3) != "unlocked" ? Num(at, 3) : 0; }
  std::string fault;
};

// The box of the page's points: they are noted as the reader makes them
// and mapped onto the page (x from the left edge, y up) at the end.
struct Frame {
  double minX = std::numeric_limits<double>::infinity(), minY = minX;
  double maxX = -std::numeric_limits<double>::infinity(), maxY = maxX;
  bool IsEmpty() const { return minX > maxX || minY > maxY; }
  void Note(const Pt& p) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  Json P(const Pt& p) {
    Note(p);
    return Json::array({p.x, p.y});
  }
  // A list of points, packed.
  Json Points(const std::vector<Pt>& pts) {
    for (const Pt& p : pts) Note(p);
    return PackPoints(pts);
  }
  // The page's points into its frame, and its width and height.
  void Finish(Json& page) const;
};

std::string Fmt(double v);

// Points along the arc through a, m and b; along the circle.
std::vector<Pt> ArcPoints(const Pt& a, const Pt& m, const Pt& b);
std::vector<Pt> CirclePoints(const Pt& c, double r);
// The arc of the older files: about a centre from a point through a sweep
// (degrees, clockwise as seen).
std::vector<Pt> SweepPoints(const Pt& c, const Pt& from, double sweep);
// A "pts" list's points, arcs among them spelt out.
std::vector<Pt> PolyPoints(Numbers& num, const SNode& n);
// The outline of a drawing item (line, polyline, rect, circle, arc, poly,
// curve) before its placement; empty for what is no line.
std::vector<Pt> ShapePoints(Numbers& num, const SNode& n, std::string_view kind, bool& closed);
// The width of a drawing item's line: (width w) or (stroke (width w)).
double StrokeWidth(Numbers& num, const SNode& n, double def = 0);
// Whether a drawing item is filled ((fill solid), (fill yes), (fill (type
// outline))); `def` when it says nothing.
bool Filled(const SNode& n, bool def = false);
// A list's bare flag or (flag yes/no) member.
bool Flag(const SNode& n, std::string_view flag);

// The look of a text: its character box, stroke, alignment and flags.
struct Effects {
  double height = 1.27, width = 1.27, thickness = 0;
  int hAlign = 1, vAlign = 1;  // 0 left/top, 1 centre, 2 right/bottom
  bool mirror = false, italic = false, bold = false, hidden = false;
};
// The effects of an item (its "effects" member and hide flags).
Effects ReadEffects(Numbers& num, const SNode& item, double defaultThickness);
// A text of the page in the design's form.
Json TextJson(const std::string& text, const Pt& at, double angle, const Effects& e, const std::string& layer,
              Frame& frame);

// The two readers: the design of a board file, of a schematic file (its
// root sheet, the sheet files found beside `path`). False with `why` naming
// the line of a fault.
bool ReadBoard(const SNode& root, const std::string& design, Json& ecad, std::string& why);
bool ReadSchematic(const SNode& root, const std::string& path, const std::string& design, Json& ecad, std::string& why);

// Paper sizes in millimetres (landscape unless the file says portrait).
void PaperSize(const SNode* paper, Numbers& num, double& w, double& h);

}  // namespace ctlbase::ecad::kicad
