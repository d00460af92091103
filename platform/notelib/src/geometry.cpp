// Geometry helpers of the markup library: distances and box tests.
#include <notelib.h>

#include <algorithm>
#include <cmath>

namespace {
struct Box {
  double x0, y0, x1, y1;
};
Box MakeBox(const tagPAN_Point* a, const tagPAN_Point* b) {
  return {std::min(a->x, b->x), std::min(a->y, b->y), std::max(a->x, b->x), std::max(a->y, b->y)};
}
bool Inside(const Box& b, double x, double y) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; }

// Liang-Barsky clipping: does the segment meet the box?
bool SegmentMeetsBox(double ax, double ay, double bx, double by, const Box& box) {
  double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {ax - box.x0, box.x1 - ax, ay - box.y0, box.y1 - ay};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
    } else {
      double t = q[i] / p[i];
      if (p[i] < 0) t0 = std::max(t0, t);
      else t1 = std::min(t1, t);
      if (t0 > t1) return false;
    }
  }
  return true;
}
}  // namespace

double MrkDistance(const tagPAN_Point* a, const tagPAN_Point* b) {
  double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

int MrkSegmentVisibleInBox(const tagPAN_Point* a, const tagPAN_Point* b, const tagPAN_Point* corner,
                           const tagPAN_Point* opposite) {
  return SegmentMeetsBox(a->x, a->y, b->x, b->y, MakeBox(corner, opposite)) ? 1 : 0;
}

int MrkBoxVisibleInBox(const tagPAN_Point* a, const tagPAN_Point* b, const tagPAN_Point* corner,
                       const tagPAN_Point* opposite) {
  Box r = MakeBox(a, b), box = MakeBox(corner, opposite);
  // The outline of r touches the box, or the box lies inside r.
  const double xs[5] = {r.x0, r.x1, r.x1, r.x0, r.x0}, ys[5] = {r.y0, r.y0, r.y1, r.y1, r.y0};
  for (int i = 0; i < 4; ++i)
    if (SegmentMeetsBox(xs[i], ys[i], xs[i + 1], ys[i + 1], box)) return 1;
  return Inside(r, box.x0, box.y0) ? 1 : 0;
}

int MrkArcVisibleInBox(const tagPAN_Point* centre, const tagPAN_Point* axis1, const tagPAN_Point* axis2,
                       const tagPAN_Point* corner, const tagPAN_Point* opposite, double start, double end) {
  const double rx = MrkDistance(centre, axis1), ry = MrkDistance(centre, axis2);
  const double twoPi = 2 * M_PI;
  double sweep = end - start;
  while (sweep < 0) sweep += twoPi;
  if (sweep == 0) sweep = twoPi;
  const int steps = std::max(8, int(sweep / (M_PI / 90)));
  Box box = MakeBox(corner, opposite);
  double px = centre->x + rx * std::cos(start), py = centre->y + ry * std::sin(start);
  for (int i = 1; i <= steps; ++i) {
    double t = start + sweep * i / steps;
    double x = centre->x + rx * std::cos(t), y = centre->y + ry * std::sin(t);
    if (SegmentMeetsBox(px, py, x, y, box)) return 1;
    px = x;
    py = y;
  }
  return 0;
}

int MrkGeomArcVisibleInBox(int32_t, int32_t, const tagPAN_Point* centre, const tagPAN_Point* axis1,
                           const tagPAN_Point* axis2, const tagPAN_Point* corner, const tagPAN_Point* opposite,
                           double start, double end) {
  return MrkArcVisibleInBox(centre, axis1, axis2, corner, opposite, start, end);
}

void MrkDoEdit(tagPAN_Point* point, void* edit1, void* edit2) {
  // An edit moves the point that matches the first argument's point to the
  // second argument's point (both three doubles).
  if (!point || !edit1 || !edit2) return;
  const auto* from = static_cast<const tagPAN_Point*>(edit1);
  const auto* to = static_cast<const tagPAN_Point*>(edit2);
  if (MrkDistance(point, from) < 1e-9) *point = *to;
}
