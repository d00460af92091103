// Where planes cut bodies: the kernel's section curves as lines, circles and
// arcs, ellipses and elliptic arcs where it gives those, and polylines along
// any other curve; arcs of one circle that close it are the circle.
#include "section.h"

#include <cmath>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAlgoAPI_Section.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <TopExp_Explorer.hxx>
#include <TopoDS.hxx>
#include <gp_Pln.hxx>

#include "geometry.h"

namespace brepread {
namespace {

using ctlbase::model3d::BrepCurveRecord;
using ctlbase::model3d::BrepSectionRecord;

constexpr double kTwoPi = 6.283185307179586;

// Compares each coordinate by itself, so two points match inside a cube of half side tol, bounds
// included.
bool Same(const double a[3], const double b[3], double tol) {
  return std::fabs(a[0] - b[0]) <= tol && std::fabs(a[1] - b[1]) <= tol && std::fabs(a[2] - b[2]) <= tol;
}

// Arcs of one circle (centre, radius and axis within the tolerance) that
// together go all round it become the full circle.
void JoinArcs(BrepSectionRecord& r, double tol) {
  // Absorbed arcs are only marked here and dropped at the end, so the indices in `with` and the
  // reference c stay valid throughout the loops.
  std::vector<bool> gone(r.curves.size(), false);
  for (size_t i = 0; i < r.curves.size(); ++i) {
    BrepCurveRecord& c = r.curves[i];
    if (gone[i] || c.kind != 2 || !(c.end - c.start < kTwoPi)) continue;
    double sweep = c.end - c.start;
    std::vector<size_t> with;
    for (size_t j = i + 1; j < r.curves.size(); ++j) {
      const BrepCurveRecord& d = r.curves[j];
      if (gone[j] || d.kind != 2 || std::fabs(d.radius - c.radius) > tol || !Same(d.centre, c.centre, tol)) continue;
      const double dot = d.axis[0] * c.axis[0] + d.axis[1] * c.axis[1] + d.axis[2] * c.axis[2];
      // The absolute value lets arcs whose axes point opposite ways count as one circle.
      if (std::fabs(std::fabs(dot) - 1) > 1e-9) continue;
      with.push_back(j);
      sweep += d.end - d.start;
    }
    // The sweeps must add up to a full turn: two half circles give pi + pi and join, while pi + pi
    // / 2 leaves both arcs as they were.
    if (with.empty() || std::fabs(sweep - kTwoPi) > 1e-7) continue;
    for (size_t j : with) gone[j] = true;
    // The first arc becomes the circle and keeps its own centre, axis and xdir.
    c.start = 0, c.end = kTwoPi;
  }
  std::vector<BrepCurveRecord> kept;
  for (size_t i = 0; i < r.curves.size(); ++i)
    if (!gone[i]) kept.push_back(r.curves[i]);
  r.curves = std::move(kept);
}

}  // namespace

BrepSectionRecord Cut(const TopoDS_Shape& shape, const gp_Pnt& point, const gp_Dir& normal, double tolerance) {
  BrepSectionRecord out;
  BRepAlgoAPI_Section cut(shape, gp_Pln(point, normal), true);
  // A section that fails gives an empty record, just as a plane that misses the body does.
  if (!cut.IsDone()) return out;
  // This value bounds both the polylines' deviation and the matching of arcs, so zero or less
  // falls back to 1e-3.
  const double tol = tolerance > 0 ? tolerance : 1e-3;
  for (TopExp_Explorer ex(cut.Shape(), TopAbs_EDGE); ex.More(); ex.Next()) {
    BRepAdaptor_Curve curve(TopoDS::Edge(ex.Current()));
    BrepCurveRecord c;
    const double u0 = curve.FirstParameter(), u1 = curve.LastParameter();
    if (curve.GetType() == GeomAbs_Circle) {
      const gp_Circ k = curve.Circle();
      c.kind = 2;
      PutFrame(k.Position(), c.centre, c.axis, c.xdir);
      c.radius = k.Radius();
      Span(u0, u1, c.start, c.end);
    } else if (curve.GetType() == GeomAbs_Ellipse) {
      const gp_Elips k = curve.Ellipse();
      c.kind = 3;
      PutFrame(k.Position(), c.centre, c.axis, c.xdir);
      c.radius = k.MajorRadius();
      c.radius2 = k.MinorRadius();
      Span(u0, u1, c.start, c.end);
    } else {
      c.kind = 1;
      // Counts points, not doubles: with 6 coordinates already stored, first is 2.
      c.first = uint32_t(out.points.size() / 3);
      auto add = [&](const gp_Pnt& q) { out.points.insert(out.points.end(), {q.X(), q.Y(), q.Z()}); };
      if (curve.GetType() == GeomAbs_Line) {
        add(curve.Value(u0));
        add(curve.Value(u1));
      } else {
        // 0.1 is the angular deflection in radians, tol the distance from the curve; the points
        // count from 1.
        GCPnts_TangentialDeflection walk(curve, 0.1, tol);
        for (int i = 1; i <= walk.NbPoints(); ++i) add(walk.Value(i));
      }
      c.count = uint32_t(out.points.size() / 3) - c.first;
      // Fewer than two points make no polyline, so its coordinates are taken back and no record is
      // added.
      if (c.count < 2) {
        out.points.resize(size_t(c.first) * 3);
        continue;
      }
    }
    out.curves.push_back(c);
  }
  JoinArcs(out, tol);
  return out;
}

}  // namespace brepread
