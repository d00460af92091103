// What the drawing aids read from DXF beyond the table entries and entity
// records: linetype elements and hatch pattern lines and boundaries.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dxf/dxf_parser.h"

namespace dwgacc {
namespace {

// Turns DXF groups into linetype elements and hatch data, one group at a time. For a hatch,
// read_hatch finds the HATCH entity and feeds its groups to a HatchGroups, which holds the current
// part of the entity and reads a code by that part, since the same code means different things in
// each. Edges and vertices are collected field by field and handed to HatchData when the next one
// starts or the path ends, so group order matters and finish must follow the last group.
constexpr double kToRadians = 0.0174532925199433;

}  // namespace

void dxf_linetype_element_group(const DxfGroup& g, CE_LinetypeElement* element) {
  if (!element) return;
  switch (g.code) {
    case 74:
      element->flags = g.integer & (CE_LTYPE_ABSOLUTE | CE_LTYPE_UPRIGHT);
      // Bit 2 is tested before bit 4, so a value of 6 gives text, not a shape.
      element->kind = g.integer & 2 ? CE_LTYPE_TEXT : g.integer & 4 ? CE_LTYPE_SHAPE : CE_LTYPE_PLAIN;
      break;
    case 75: element->shape = g.integer; break;
    // A value that is not finite becomes 1 here, the neutral scale, while the angle and offsets
    // fall back to 0.
    case 46: element->scale = std::isfinite(g.real) ? g.real : 1; break;
    case 50: element->rotation = std::isfinite(g.real) ? g.real * kToRadians : 0; break;
    case 44: element->offset_x = std::isfinite(g.real) ? g.real : 0; break;
    case 45: element->offset_y = std::isfinite(g.real) ? g.real : 0; break;
    case 9: ce_copy_text(element->text, sizeof element->text, g.text); break;
    default: break;
  }
}

}  // namespace dwgacc

namespace dwgacc {
namespace {

// The value of a 32-bit integer group (codes 90 to 99, kept as text).
int32_t long_value(const DxfGroup& g) {
  const char* t = g.text;
  while (*t == ' ') ++t;
  bool negative = *t == '-';
  if (*t == '-' || *t == '+') ++t;
  int64_t value = 0;
  // Capping at every digit keeps the 64-bit product from overflowing however long the text is:
  // 4294967295 ends as 2147483647. Reading stops at the first character that is not a digit, and
  // text without digits gives 0.
  for (; *t >= '0' && *t <= '9'; ++t) value = std::min<int64_t>(value * 10 + (*t - '0'), INT32_MAX);
  return static_cast<int32_t>(negative ? -value : value);
}

// One boundary edge as its groups give it.
struct DxfEdge {
  // Group 72 sets the type and must come before the edge's other groups, because 10, 20, 40 and 73
  // are stored according to it. Type 0 means no edge is pending.
  int type = 0;  // 1 line, 2 arc, 3 elliptic arc, 4 spline
  double x[3] = {}, y[3] = {};  // groups 10/20, 11/21
  double radius = 0, start = 0, end = 0;
  bool ccw = true;
  int degree = 3;
  bool rational = false;
  std::vector<double> knots, controls, weights;
};

// The HATCH groups in their order: head, boundary paths, pattern, seeds.
class HatchGroups {
 public:
  explicit HatchGroups(HatchData* out) : out_(*out) {}

  void take(const DxfGroup& g) {
    if (g.code == 450) {
      out_.info.gradient = long_value(g) != 0;
      // From here on gradient() sees each group first, whatever the part; those it does not claim
      // still go to the current part.
      gradient_ = true;
      return;
    }
    // The gradient's groups follow the seeds.
    if (gradient_ && gradient(g)) return;
    switch (part_) {
      case Part::Head: head(g); break;
      case Part::Paths: path(g); break;
      case Part::Pattern: pattern(g); break;
      // Seed points reuse codes 10 and 20, so they are dropped here instead of being taken for
      // path points. No group leads out of this part.
      case Part::Seeds: break;
    }
  }

  void finish() { end_path(); }

 private:
  enum class Part { Head, Paths, Pattern, Seeds };

  void head(const DxfGroup& g) {
    switch (g.code) {
      case 30: out_.info.elevation = std::isfinite(g.real) ? g.real : 0; break;
      case 2: ce_copy_text(out_.info.pattern, sizeof out_.info.pattern, g.text); break;
      case 70: out_.info.solid_fill = g.integer != 0; break;
      case 91: part_ = Part::Paths; break;
      // Pattern groups that come before the first 91 are accepted too.
      default: pattern(g); break;
    }
  }

  void path(const DxfGroup& g) {
    if (g.code == 92) {
      // Paths have no closing group of their own, so the next 92 has to close the one before it.
      end_path();
      const int32_t flags = long_value(g);
      // Bit 2 selects the polyline form: flags of 7 give vertices with bulges, flags of 5 give
      // separate edges.
      polyline_ = (flags & 2) != 0;
      open_ = out_.begin_path(flags);
      return;
    }
    if (g.code == 75 || g.code == 76 || g.code == 98) {
      end_path();
      part_ = Part::Pattern;
      // The group that ends the paths carries a value or a change of part itself, so it is passed
      // on and not consumed.
      pattern(g);
      return;
    }
    // When begin_path returned false, the path's groups are skipped up to the next 92.
    if (!open_) return;
    if (polyline_) {
      switch (g.code) {
        // Group 10 opens a vertex, so the one before it is complete only now; 20 and 42 then fill
        // in the new one.
        case 10: flush_vertex(); vx_ = g.real; vertex_ = true; break;
        case 20: vy_ = g.real; break;
        case 42: vb_ = g.real; break;
        default: break;
      }
      return;
    }
    DxfEdge& e = edge_;
    switch (g.code) {
      case 72:
        flush_edge();
        e = DxfEdge();
        e.type = g.integer;
        break;
      case 10:
      case 11:
        if (e.type == 4 && g.code == 10) {
          // Spline control points form one flat list in the order read: 10, 20, 10, 20 gives x0,
          // y0, x1, y1. Groups 11 and 21 of a spline are ignored.
          e.controls.push_back(g.real);
        } else if (e.type != 4) {
          e.x[g.code - 10] = g.real;
        }
        break;
      case 20:
      case 21:
        if (e.type == 4 && g.code == 20) {
          e.controls.push_back(g.real);
        } else if (e.type != 4) {
          e.y[g.code - 20] = g.real;
        }
        break;
      case 40:
        if (e.type == 4)
          e.knots.push_back(g.real);
        else
          e.radius = g.real;
        break;
      case 42: e.weights.push_back(g.real); break;
      case 50: e.start = g.real; break;
      case 51: e.end = g.real; break;
      case 73:
        // For a spline 73 tells whether the weights count; for other edges it gives the direction.
        if (e.type == 4)
          e.rational = g.integer != 0;
        else
          e.ccw = g.integer != 0;
        break;
      case 94: e.degree = long_value(g); break;
      default: break;
    }
  }

  void pattern(const DxfGroup& g) {
    switch (g.code) {
      case 75: out_.info.style = g.integer; break;
      case 76: out_.info.pattern_type = g.integer; break;
      case 52: out_.info.angle = std::isfinite(g.real) ? g.real * kToRadians : 0; break;
      case 41: out_.info.scale = std::isfinite(g.real) ? g.real : 0; break;
      case 77: out_.info.is_double = g.integer != 0; break;
      // Groups 43 to 49 apply to the line most recently begun by a 53.
      case 53: line_ = out_.add_line(g.real * kToRadians, 0, 0, 0, 0); break;
      case 43: if (line_) line_->base_x = std::isfinite(g.real) ? g.real : 0; break;
      case 44: if (line_) line_->base_y = std::isfinite(g.real) ? g.real : 0; break;
      case 45: if (line_) line_->offset_x = std::isfinite(g.real) ? g.real : 0; break;
      case 46: if (line_) line_->offset_y = std::isfinite(g.real) ? g.real : 0; break;
      case 49: HatchData::add_dash(line_, g.real); break;
      case 98: part_ = Part::Seeds; break;
      default: break;
    }
  }

  // True for a group of the gradient.
  bool gradient(const DxfGroup& g) {
    CE_HatchGradient& d = out_.gradient;
    // The parser keeps groups 450 to 469 as text.
    auto real = [&] {
      const double v = std::strtod(g.text, nullptr);
      return std::isfinite(v) ? v : 0;
    };
    switch (g.code) {
      case 452: d.one_color = long_value(g) != 0; return true;
      case 460: d.angle = real(); return true;
      case 461: d.shift = real(); return true;
      case 462: d.tint = real(); return true;
      case 463:
        if (CE_GradientColor* c = out_.gradient_color(true)) c->value = real();
        return true;
      case 63:
        if (CE_GradientColor* c = out_.gradient_color(false)) c->index = g.integer;
        return true;
      case 421:
        if (CE_GradientColor* c = out_.gradient_color(false))
          c->true_color = 1, c->rgb = static_cast<uint32_t>(long_value(g)) & 0xFFFFFF;
        return true;
      case 470: ce_copy_text(d.name, sizeof d.name, g.text); return true;
      case 451:
      // Claimed without being stored, so that they do not reach the current part.
      case 453: return true;
      default: return false;
    }
  }

  void flush_vertex() {
    // The test keeps the first group 10, and a path without points, from adding a vertex at the
    // origin. Clearing the bulge below makes a vertex without a 42 straight.
    if (vertex_) out_.add_bulge_vertex(vx_, vy_, vb_);
    vertex_ = false;
    vx_ = vy_ = vb_ = 0;
  }

  void flush_edge() {
    const DxfEdge& e = edge_;
    switch (e.type) {
      case 1: out_.add_line_edge(e.x[0], e.y[0], e.x[1], e.y[1]); break;
      case 2:
        out_.add_arc_edge(e.x[0], e.y[0], e.radius, e.start * kToRadians, e.end * kToRadians,
                          e.ccw);
        break;
      case 3:
        out_.add_ellipse_edge(e.x[0], e.y[0], e.x[1], e.y[1], e.radius, e.start * kToRadians,
                              e.end * kToRadians, e.ccw);
        break;
      case 4:
        out_.add_spline_edge(e.degree, e.knots, e.controls,
                             e.rational ? e.weights : std::vector<double>());
        break;
      default: break;
    }
    edge_ = DxfEdge();
  }

  void end_path() {
    // Several places may end the same path; after the first, further calls do nothing.
    if (!open_) return;
    if (polyline_) {
      flush_vertex();
      out_.end_bulges(true);
    } else {
      flush_edge();
    }
    out_.end_path();
    open_ = false;
  }

  HatchData& out_;
  Part part_ = Part::Head;
  bool gradient_ = false;  // group 450 read
  bool open_ = false, polyline_ = false;
  bool vertex_ = false;
  double vx_ = 0, vy_ = 0, vb_ = 0;
  DxfEdge edge_;
  CE_HatchLine* line_ = nullptr;
};

}  // namespace

bool DxfParser::read_hatch(int32_t position, HatchData* out) {
  if (!out || !groups_.seek(position) || !groups_.read()) return false;
  if (groups_.group().code != 0 || !dxf_iequal(groups_.group().text, "HATCH")) return false;
  HatchGroups hatch(out);
  while (groups_.read()) {
    const DxfGroup& g = groups_.group();
    // Unlike the entity readers, this does not seek back, so the stream is left after the group 0
    // that ends the hatch.
    if (g.code == 0) break;
    hatch.take(g);
  }
  // A hatch may end while its last path is still open, with its last edge or vertex pending.
  hatch.finish();
  return true;
}

}  // namespace dwgacc
