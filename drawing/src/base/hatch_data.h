// The pattern lines and boundary paths of one HATCH as a reader decodes them
// for CE_GetHatch, with the flattening of boundary edges into points.
#pragma once

#include <cstdint>
#include <vector>

#include "dwgacc.h"
#include "dwgacc_draw.h"

namespace dwgacc {

class HatchData {
 public:
  CE_HatchInfo info{};
  CE_HatchGradient gradient{};  // info.gradient: its colours
  // A colour of the gradient: the next one (`next`) or the last begun,
  // null past CE_MAX_GRADIENT_COLORS.
  CE_GradientColor* gradient_color(bool next);
  std::vector<CE_HatchLine> lines;
  std::vector<CE_HatchPath> paths;
  std::vector<CE_Point> points;

  // A new pattern line (null past CE_MAX_HATCH_LINES). Values that are not
  // finite become 0.
  CE_HatchLine* add_line(double angle, double base_x, double base_y, double offset_x,
                         double offset_y);
  // Appends a dash to a line (ignored past CE_MAX_HATCH_DASHES).
  static void add_dash(CE_HatchLine* line, double dash);

  // Starts a boundary path; the edges below add to it. False past
  // CE_MAX_HATCH_PATHS (the edges are then dropped).
  bool begin_path(int32_t flags);
  // A point of the path (dropped past CE_MAX_HATCH_POINTS, or when not finite).
  void add_point(double x, double y);
  // A polyline vertex whose bulge bends the way to the next vertex; call
  // end_bulges to close it back to the first.
  void add_bulge_vertex(double x, double y, double bulge);
  void end_bulges(bool closed);
  // A line edge.
  void add_line_edge(double x0, double y0, double x1, double y1);
  // A circular arc edge (angles in radians, counter-clockwise unless not ccw).
  void add_arc_edge(double cx, double cy, double radius, double start, double end, bool ccw);
  // An elliptic arc edge: centre, major axis end (relative), minor/major ratio,
  // start and end parameters.
  void add_ellipse_edge(double cx, double cy, double major_x, double major_y, double ratio,
                        double start, double end, bool ccw);
  // A spline edge: degree, knots, control points (x, y) and weights (empty
  // when not rational).
  void add_spline_edge(int degree, const std::vector<double>& knots,
                       const std::vector<double>& control_xy, const std::vector<double>& weights);
  // Closes the path begun last (its first point repeated when it is not the last).
  void end_path();
  // Fills the counts of info from the arrays.
  void finish();

 private:
  void commit_edge();

  bool path_open_ = false;
  std::vector<double> edge_;       // points (x, y) of the edge being added
  std::vector<double> bulge_xyb_;  // pending polyline: x, y, bulge triples
};

}  // namespace dwgacc
