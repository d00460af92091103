// Unions of the engine's node boxes, axis-aligned and oriented.
#include "BoxRange3D.h"

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// An oriented box is three axis vectors plus low and high coordinates measured along them, so
// Axis(b, i) pairs with Coord(b.low, i) and Coord(b.high, i). An index other than 0 or 1 gives z.
const tagPAN_Point& Axis(const CPanOrientedRange& b, int i) { return i == 0 ? b.xAxis : i == 1 ? b.yAxis : b.zAxis; }
double Coord(const tagPAN_Point& p, int i) { return i == 0 ? p.x : i == 1 ? p.y : p.z; }
double Dot(const tagPAN_Point& a, const tagPAN_Point& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

void GetNodesBoxRange(CDOLVControl* control, const std::vector<PanNodeRef>& nodes, bool untransformed,
                      tagPAN_Rect& range) {
  // The range starts inverted, min above max, so the first box replaces it whole. It stays
  // inverted when the control has no window or no node yields a box.
  range.min = {DBL_MAX, DBL_MAX, DBL_MAX};
  range.max = {-DBL_MAX, -DBL_MAX, -DBL_MAX};
  if (!control || !control->GetSafeHwnd()) return;
  for (const PanNodeRef& n : nodes) {
    DOLV_BBoxRequest request{};
    request.nId = uint32_t(n.id);
    request.dwFlags = untransformed ? PAN_BBOX_UNTRANSFORMED : 0;
    try {
      control->GetEntityBBox(request);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      continue;  // a node without a box adds nothing
    }
    const tagPAN_Rect& r = request.range;
    if (r.min.x > r.max.x) continue;
    range.min = {std::min(range.min.x, r.min.x), std::min(range.min.y, r.min.y), std::min(range.min.z, r.min.z)};
    range.max = {std::max(range.max.x, r.max.x), std::max(range.max.y, r.max.y), std::max(range.max.z, r.max.z)};
  }
}

bool GetNodesOrientedBox(CDOLVControl* control, const std::vector<PanNodeRef>& nodes, CPanOrientedRange& box) {
  box = {};
  if (!control || !control->GetSafeHwnd()) return false;
  bool any = false;
  for (const PanNodeRef& n : nodes) {
    DOLV_BBoxRequest request{};
    request.nId = uint32_t(n.id);
    request.dwFlags = DOLV_BBOX_ORIENTED;
    try {
      control->GetEntityBBox(request);
    } catch (CDOLVException* e) {
      LogDOLVError(e);
      continue;
    }
    const CPanOrientedRange o = request.oriented;
    // A zero x axis counts as no box; the request starts zeroed, so an answer left unfilled is
    // skipped here too.
    if (Dot(o.xAxis, o.xAxis) == 0) continue;
    // The first usable box fixes the axes and later ones only widen low and high, so the result
    // depends on node order and need not be the tightest box.
    if (!any) {
      box = o;
      any = true;
      continue;
    }
    // The other box's eight corners along the first box's axes.
    for (int corner = 0; corner < 8; ++corner) {
      tagPAN_Point p{0, 0, 0};
      for (int i = 0; i < 3; ++i) {
        // Bit i of corner picks high or low on axis i: corner 5, binary 101, is high x, low y,
        // high z.
        double t = (corner >> i) & 1 ? Coord(o.high, i) : Coord(o.low, i);
        const tagPAN_Point& a = Axis(o, i);
        p.x += a.x * t, p.y += a.y * t, p.z += a.z * t;
      }
      // A dot product gives a coordinate in the first box only while that box's axes are
      // perpendicular and of unit length.
      double u = Dot(p, box.xAxis), v = Dot(p, box.yAxis), w = Dot(p, box.zAxis);
      box.low = {std::min(box.low.x, u), std::min(box.low.y, v), std::min(box.low.z, w)};
      box.high = {std::max(box.high.x, u), std::max(box.high.y, v), std::max(box.high.z, w)};
    }
  }
  return any;
}

CPanPoint OrientedRangeCentre(const CPanOrientedRange& box) {
  CPanPoint c{0, 0, 0};
  for (int i = 0; i < 3; ++i) {
    // The midpoint is in box coordinates and the axes carry it to world space: mid (2, 1, 1) with
    // axes (0,1,0), (-1,0,0), (0,0,1) becomes (-1, 2, 1).
    double mid = (Coord(box.low, i) + Coord(box.high, i)) / 2;
    const tagPAN_Point& a = Axis(box, i);
    c.x += a.x * mid, c.y += a.y * mid, c.z += a.z * mid;
  }
  return c;
}

double OrientedRangeExtent(const CPanOrientedRange& box, int axis) {
  return Coord(box.high, axis) - Coord(box.low, axis);
}

CPanPoint OrientedRangeAxis(const CPanOrientedRange& box, int axis) {
  const tagPAN_Point& a = Axis(box, axis);
  return CPanPoint{a.x, a.y, a.z};
}
