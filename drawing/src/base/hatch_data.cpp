// Hatch pattern lines and boundary paths: bounded collection and the
// flattening of arcs, elliptic arcs, bulges and splines into points.
#include "base/hatch_data.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace dwgacc {
namespace {

constexpr double kPi = 3.14159265358979323846;
// A quarter turn gives 18 steps and a full turn about 72, well below kMaxArcSteps.
constexpr double kStep = kPi / 36;  // 5 degrees per flattened step
constexpr int kMaxArcSteps = 720;
constexpr int kMaxSplineSteps = 2000;

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0; }

// Steps for a sweep, at least one.
int steps_for(double sweep) {
  // Rounding up keeps each step at 5 degrees or less: 93 degrees give 19 steps. A sweep that is
  // not a number fails both comparisons and yields 1.
  const double n = std::ceil(std::fabs(sweep) / kStep);
  return n >= 1 && n <= kMaxArcSteps ? static_cast<int>(n) : n > kMaxArcSteps ? kMaxArcSteps : 1;
}

// The sweep from start to end going counter-clockwise (ccw) or clockwise,
// in (0, 2 pi]; equal angles give a full turn.
double sweep_of(double start, double end, bool ccw) {
  double sweep = ccw ? end - start : start - end;
  // fmod keeps the sign of its operand, so a negative rest is lifted by one turn: from 350 to 10
  // degrees counter-clockwise gives -340, then 20. The clockwise result is returned negative, so
  // callers can simply add it to the start angle.
  sweep = std::fmod(sweep, 2 * kPi);
  if (sweep <= 1e-12) sweep += 2 * kPi;
  return ccw ? sweep : -sweep;
}

}  // namespace

CE_HatchLine* HatchData::add_line(double angle, double base_x, double base_y, double offset_x,
                                  double offset_y) {
  if (lines.size() >= CE_MAX_HATCH_LINES) return nullptr;
  CE_HatchLine line{};
  line.angle = finite_or_zero(angle);
  line.base_x = finite_or_zero(base_x);
  line.base_y = finite_or_zero(base_y);
  line.offset_x = finite_or_zero(offset_x);
  line.offset_y = finite_or_zero(offset_y);
  lines.push_back(line);
  // The pointer leads into the vector and is good only until the next add_line, so add a line's
  // dashes before starting another line.
  return &lines.back();
}

void HatchData::add_dash(CE_HatchLine* line, double dash) {
  // A null line is accepted, so the result of add_line can be passed on unchecked.
  if (!line || line->dash_count >= CE_MAX_HATCH_DASHES) return;
  line->dashes[line->dash_count++] = finite_or_zero(dash);
}

bool HatchData::begin_path(int32_t flags) {
  // Finishes the previous path first, pending bulge vertices included. If the limit then refuses
  // the new path, path_open_ stays false and add_point drops its points.
  end_path();
  if (paths.size() >= CE_MAX_HATCH_PATHS) return false;
  CE_HatchPath path{};
  path.flags = flags;
  path.first = static_cast<int32_t>(points.size());
  paths.push_back(path);
  path_open_ = true;
  return true;
}

void HatchData::add_point(double x, double y) {
  if (!path_open_ || points.size() >= CE_MAX_HATCH_POINTS) return;
  if (!std::isfinite(x) || !std::isfinite(y)) return;
  const CE_HatchPath& path = paths.back();
  // Edges meet end to start: the shared point is kept once.
  if (static_cast<int32_t>(points.size()) > path.first) {
    const CE_Point& last = points.back();
    if (last.x == x && last.y == y) return;
  }
  // Each point takes the elevation known at this moment, so info.elevation must be set before any
  // point is added.
  points.push_back({x, y, info.elevation});
  ++paths.back().count;
}

void HatchData::add_bulge_vertex(double x, double y, double bulge) {
  if (bulge_xyb_.size() / 3 >= CE_MAX_HATCH_POINTS) return;
  bulge_xyb_.insert(bulge_xyb_.end(), {x, y, finite_or_zero(bulge)});
}

// Every vertex is added as given and an arc adds only the points between two vertices. A closed
// polyline gets the arc back to its first vertex here, while the repeated first point comes from
// end_path. In an open one the last bulge is ignored.
void HatchData::end_bulges(bool closed) {
  const size_t n = bulge_xyb_.size() / 3;
  for (size_t i = 0; i < n; ++i) {
    const double x0 = bulge_xyb_[3 * i], y0 = bulge_xyb_[3 * i + 1], b = bulge_xyb_[3 * i + 2];
    add_point(x0, y0);
    if (i + 1 == n && !closed) break;
    const size_t j = (i + 1) % n;
    const double x1 = bulge_xyb_[3 * j], y1 = bulge_xyb_[3 * j + 1];
    // A zero bulge is a straight segment and would divide by zero below. A huge one is treated as
    // straight too.
    if (b == 0 || std::fabs(b) > 1e6) continue;
    // The arc of included angle 4 atan(b) from (x0, y0) to (x1, y1).
    const double dx = x1 - x0, dy = y1 - y0;
    // Distance of the centre from the middle of the chord, as a fraction of the chord length. From
    // (0, 0) to (2, 0) with bulge 1 it is 0: centre (1, 0), radius 1, start pi, sweep pi, so the
    // arc passes through (1, -1). A bulge of -1 passes through (1, 1).
    const double to_centre = (1 - b * b) / (4 * b);
    const double cx = x0 + dx / 2 - dy * to_centre, cy = y0 + dy / 2 + dx * to_centre;
    const double radius = std::hypot(x0 - cx, y0 - cy);
    const double start = std::atan2(y0 - cy, x0 - cx);
    const double sweep = 4 * std::atan(b);
    const int steps = steps_for(sweep);
    for (int k = 1; k < steps; ++k) {
      const double a = start + sweep * k / steps;
      add_point(cx + radius * std::cos(a), cy + radius * std::sin(a));
    }
  }
  bulge_xyb_.clear();
}

void HatchData::add_line_edge(double x0, double y0, double x1, double y1) {
  edge_ = {x0, y0, x1, y1};
  commit_edge();
}

// Appends the pending edge's points; an edge whose end meets the path's last
// point better than its start runs backwards and is turned round.
void HatchData::commit_edge() {
  const size_t n = edge_.size() / 2;
  if (n == 0) return;
  bool reverse = false;
  if (path_open_ && static_cast<int32_t>(points.size()) > paths.back().first) {
    const CE_Point& last = points.back();
    const double to_start = std::hypot(edge_[0] - last.x, edge_[1] - last.y);
    const double to_end = std::hypot(edge_[2 * n - 2] - last.x, edge_[2 * n - 1] - last.y);
    // With the path at (5, 0), an edge from (9, 0) to (5, 0) is 4 away at its start and 0 at its
    // end, so it is turned round. A tie keeps the given direction, and so does the first edge of a
    // path.
    reverse = to_end < to_start;
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t k = reverse ? n - 1 - i : i;
    add_point(edge_[2 * k], edge_[2 * k + 1]);
  }
  edge_.clear();
}

void HatchData::add_arc_edge(double cx, double cy, double radius, double start, double end,
                             bool ccw) {
  // A circle is the ellipse with major axis (radius, 0) and ratio 1.
  add_ellipse_edge(cx, cy, radius, 0, 1, start, end, ccw);
}

void HatchData::add_ellipse_edge(double cx, double cy, double major_x, double major_y,
                                 double ratio, double start, double end, bool ccw) {
  if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(ratio)) return;
  // Clockwise edges are stored with mirrored angles.
  if (!ccw) {
    // A clockwise edge stored as 0 to 90 degrees becomes 0 to -90, and sweep_of then gives -90.
    start = -start;
    end = -end;
  }
  const double sweep = sweep_of(start, end, ccw);
  const int steps = steps_for(sweep);
  // The minor axis is the major one turned a quarter counter-clockwise and scaled: (4, 0) with
  // ratio 0.5 gives (0, 2).
  const double minor_x = -major_y * ratio, minor_y = major_x * ratio;
  edge_.clear();
  for (int k = 0; k <= steps; ++k) {
    const double a = start + sweep * k / steps;
    const double c = std::cos(a), s = std::sin(a);
    edge_.push_back(cx + major_x * c + minor_x * s);
    edge_.push_back(cy + major_y * c + minor_y * s);
  }
  commit_edge();
}

void HatchData::add_spline_edge(int degree, const std::vector<double>& knots,
                                const std::vector<double>& control_xy,
                                const std::vector<double>& weights) {
  const size_t n = control_xy.size() / 2;
  if (n == 0) return;
  // Any other number of weights makes the spline count as non-rational.
  const bool rational = weights.size() == n;
  const bool usable = degree >= 1 && degree <= 25 && n > static_cast<size_t>(degree) &&
                      knots.size() == n + static_cast<size_t>(degree) + 1;
  double lo = 0, hi = 0;
  if (usable) {
    // The curve is defined only between knots[degree] and knots[n]. A cubic with 6 control points
    // has 10 knots and runs from knots[3] to knots[6].
    lo = knots[static_cast<size_t>(degree)];
    hi = knots[n];
  }
  if (!usable || !std::isfinite(lo) || !std::isfinite(hi) || !(hi > lo)) {
    // The control polygon stands in for a spline that cannot be evaluated.
    edge_.assign(control_xy.begin(), control_xy.begin() + static_cast<ptrdiff_t>(2 * n));
    commit_edge();
    return;
  }
  edge_.clear();
  // Eight steps per control point, so 6 points give 48 steps; the limit takes hold from 250 points
  // on.
  const int steps = static_cast<int>(std::min<size_t>(kMaxSplineSteps, 8 * n));
  const auto p = static_cast<size_t>(degree);
  std::vector<double> dx(p + 1), dy(p + 1), dw(p + 1);
  size_t span = p;
  for (int k = 0; k <= steps; ++k) {
    // The last step uses hi itself, so rounding cannot miss the end. The span stops at n - 1,
    // which keeps the control point indices below within range.
    const double t = k == steps ? hi : lo + (hi - lo) * k / steps;
    // The knot span holding t (t only grows).
    while (span + 1 < n && knots[span + 1] <= t) ++span;
    for (size_t j = 0; j <= p; ++j) {
      const size_t i = span - p + j;
      const double w = rational ? weights[i] : 1.0;
      dx[j] = control_xy[2 * i] * w;
      dy[j] = control_xy[2 * i + 1] * w;
      dw[j] = w;
    }
    // de Boor's algorithm over the homogeneous points.
    for (size_t r = 1; r <= p; ++r) {
      // Runs downwards because each value needs its left neighbour from the previous round, which
      // an upward loop would already have overwritten.
      for (size_t j = p; j >= r; --j) {
        const size_t i = span - p + j;
        const double denominator = knots[i + p + 1 - r] - knots[i];
        // Repeated knots can make the denominator 0; alpha 0 avoids the division.
        const double alpha = denominator > 0 ? (t - knots[i]) / denominator : 0;
        dx[j] = (1 - alpha) * dx[j - 1] + alpha * dx[j];
        dy[j] = (1 - alpha) * dy[j - 1] + alpha * dy[j];
        dw[j] = (1 - alpha) * dw[j - 1] + alpha * dw[j];
      }
    }
    if (dw[p] != 0) {
      edge_.push_back(dx[p] / dw[p]);
      edge_.push_back(dy[p] / dw[p]);
    }
  }
  commit_edge();
}

void HatchData::end_path() {
  // Comes before the test for an open path, so vertices collected for a refused path are discarded
  // and do not turn up in the next one.
  if (!bulge_xyb_.empty()) end_bulges(true);
  if (!path_open_) return;
  path_open_ = false;
  CE_HatchPath& path = paths.back();
  if (path.count > 1) {
    const CE_Point first = points[static_cast<size_t>(path.first)];
    const CE_Point& last = points.back();
    if ((first.x != last.x || first.y != last.y) && points.size() < CE_MAX_HATCH_POINTS) {
      // Pushed directly, since add_point drops everything once path_open_ is false.
      points.push_back(first);
      ++path.count;
    }
  }
}

CE_GradientColor* HatchData::gradient_color(bool next) {
  CE_HatchGradient& g = gradient;
  // The very first call begins a colour even without next, so there is always a last one to
  // return.
  if (next || g.color_count == 0) {
    if (g.color_count >= CE_MAX_GRADIENT_COLORS) return nullptr;
    ++g.color_count;
  }
  return &g.colors[g.color_count - 1];
}

void HatchData::finish() {
  // The path must be closed before counting, as closing may add a point.
  end_path();
  info.line_count = static_cast<int32_t>(lines.size());
  info.path_count = static_cast<int32_t>(paths.size());
  info.point_count = static_cast<int32_t>(points.size());
}

}  // namespace dwgacc
