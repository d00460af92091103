// The 2D geometry forms of the engine library and the text form of typed values.
#include "viewcore/pan2dgeom.h"
#include "viewcore/pan3dcompare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "viewcore/attribtypes.h"
#include "viewcore/vecentity.h"

double CPanPoint::Norm() const { return std::sqrt(x * x + y * y + z * z); }

namespace {

constexpr double kPi = 3.14159265358979323846;

// Measures in the x-y plane; z is ignored, unlike in Norm.
double Dist(const CPanPoint& a, const CPanPoint& b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Holds its own copy of the points, so an outline does not depend on the geometry that created it.
class CPolylineOutline : public IPan2DOutline {
 public:
  explicit CPolylineOutline(std::vector<CPanPoint> pts) : m_pts(std::move(pts)) {}
  bool HasSegments() const override { return m_pts.size() >= 2; }
  bool IsClosed() const override { return m_pts.size() > 2 && m_pts.front() == m_pts.back(); }
  // The index of the segment nearest to p, segment i running from vertex i to i + 1. On equal
  // distance the lower index stays; fewer than two points give -1.
  int FindSegment(const CPanPoint& p) const override {
    int best = -1;
    double bestD = 0;
    for (size_t i = 0; i + 1 < m_pts.size(); ++i) {
      double d = PanGeom::DistanceToSegment(p, m_pts[i], m_pts[i + 1]);
      if (best < 0 || d < bestD) best = int(i), bestD = d;
    }
    return best;
  }
  int GetVertexCount() const override { return int(m_pts.size()); }
  CPanPoint GetVertex(int i) const override {
    return i >= 0 && size_t(i) < m_pts.size() ? m_pts[size_t(i)] : CPanPoint();
  }

 private:
  std::vector<CPanPoint> m_pts;
};

}  // namespace

// Projects p onto the line through a and b and clamps the position t to the segment. For a (0, 0),
// b (10, 0) and p (13, 4), t is 1.3, clamped to 1, so the nearest point is (10, 0) and the
// distance 5. The nearest point gets an interpolated z, but the distance ignores z.
double PanGeom::DistanceToSegment(const CPanPoint& p, const CPanPoint& a, const CPanPoint& b, CPanPoint* nearest) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // A segment of length 0 would divide by 0; t = 0 makes a the nearest point.
  double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = t < 0 ? 0 : t > 1 ? 1 : t;
  CPanPoint q(a.x + t * dx, a.y + t * dy, a.z + t * (b.z - a.z));
  if (nearest) *nearest = q;
  return Dist(p, q);
}

// Every kind but the rectangle is copied as a polyline, a line included. The copy comes from new
// and is not kept here.
IPan2DGeometry* CPan2DPolyline::CloneGeometry() const {
  uint16_t kind = m_kind == PAN_GEOM_RECTANGLE ? PAN_GEOM_RECTANGLE : PAN_GEOM_POLY;
  return new CPan2DPolyline(kind, m_points, m_layer, m_thickness);
}

double CPan2DPolyline::ComputeLength() const {
  double sum = 0;
  for (size_t i = 1; i < m_points.size(); ++i) sum += Dist(m_points[i - 1], m_points[i]);
  return sum;
}

CPan2DPolyPolygon::CPan2DPolyPolygon(std::vector<std::vector<CPanPoint>> rings, uint16_t layer, double thickness)
    : m_rings(std::move(rings)), m_layer(layer), m_thickness(thickness) {
  // Closes each ring by repeating its first point, so three corners become four points and the
  // loops over neighbours cover the last edge. A ring of fewer than two points is emptied but
  // keeps its place, so the numbers of the others do not shift.
  for (auto& ring : m_rings) {
    if (ring.size() < 2) ring.clear();
    else if (!(ring.front() == ring.back())) ring.push_back(ring.front());
  }
}

double CPan2DPolyPolygon::ComputeLength() const {
  double sum = 0;
  for (const auto& ring : m_rings)
    for (size_t i = 1; i < ring.size(); ++i) sum += Dist(ring[i - 1], ring[i]);
  return sum;
}

// Gives the first ring alone; null when there is none or it was emptied.
IPan2DOutline* CPan2DPolyPolygon::GetOutline() const {
  return m_rings.empty() || m_rings.front().empty() ? nullptr : new CPolylineOutline(m_rings.front());
}

int CPan2DPolyPolygon::GetNumPoint(int poly) const {
  return poly >= 0 && poly < GetNumPoly() ? int(m_rings[size_t(poly)].size()) : 0;
}

CPanPoint CPan2DPolyPolygon::GetPoint(int poly, int i) const {
  // GetNumPoint answers 0 for a ring number out of range, so this one test covers both indices.
  if (i < 0 || i >= GetNumPoint(poly)) return {};
  return m_rings[size_t(poly)][size_t(i)];
}

IPan2DOutline* CPan2DPolyline::GetOutline() const {
  if (m_kind != PAN_GEOM_POLY && m_kind != PAN_GEOM_RECTANGLE && m_kind != PAN_GEOM_LINE) return nullptr;
  return new CPolylineOutline(m_points);
}

CPanPoint CPan2DPolyline::GetVertex(int index) const {
  return index >= 0 && size_t(index) < m_points.size() ? m_points[size_t(index)] : CPanPoint();
}

// The first corner is repeated as a fifth point, so the length counts all four sides and the
// outline reads as closed.
CPan2DRectangle::CPan2DRectangle(const CPanPoint& low, const CPanPoint& high, uint16_t layer)
    : CPan2DPolyline(PAN_GEOM_RECTANGLE,
                     {low, {high.x, low.y, low.z}, high, {low.x, high.y, low.z}, low}, layer) {}

CPanPoint CPan2DArc::GetStartPoint() const {
  double a = m_start * kPi / 180;
  return {m_center.x + m_radius * std::cos(a), m_center.y + m_radius * std::sin(a), m_center.z};
}

// Angles are in degrees and the sweep is signed: a negative one runs clockwise from the start
// angle, with y upward.
CPanPoint CPan2DArc::GetEndPoint() const {
  double a = (m_start + m_sweep) * kPi / 180;
  return {m_center.x + m_radius * std::cos(a), m_center.y + m_radius * std::sin(a), m_center.z};
}

double CPan2DArc::ComputeLength() const { return std::fabs(m_sweep) * kPi / 180 * m_radius; }

bool CPan2DArc::IsClosed() const { return std::fabs(m_sweep) >= 360; }

// Splits the arc into equal chords no wider than step, which is in radians; 0, a negative step or
// NaN means 5 degrees. A sweep of 92 degrees at that default gives ceil(18.4) = 19 chords and 20
// points, both ends included. Sweeps beyond a full turn are cut to one, and a sweep of 0 still
// gives two points.
std::vector<CPanPoint> CPan2DArc::Tessellate(double step) const {
  std::vector<CPanPoint> points;
  double sweep = std::max(-360.0, std::min(360.0, m_sweep)) * kPi / 180;
  if (!(step > 0)) step = 5 * kPi / 180;
  int n = std::max(1, int(std::ceil(std::fabs(sweep) / step)));
  double a0 = m_start * kPi / 180;
  for (int i = 0; i <= n; ++i) {
    double a = a0 + sweep * i / n;
    points.emplace_back(m_center.x + m_radius * std::cos(a), m_center.y + m_radius * std::sin(a), m_center.z);
  }
  return points;
}

// FILL_PIE gives the sector, other modes the part cut off by the chord. With radius 2 and a sweep
// of 90 degrees that is 3.14 against 1.14. Past 180 degrees the sine is negative, so the triangle
// at the centre is added rather than taken away.
double CPan2DArc::ComputeArea(FillMode mode) const {
  if (IsClosed()) return kPi * m_radius * m_radius;
  double t = std::fabs(m_sweep) * kPi / 180;
  double r2 = m_radius * m_radius;
  return mode == FILL_PIE ? r2 * t / 2 : r2 * (t - std::sin(t)) / 2;
}

std::string PanAny::ToString(const boost::any& v) {
  char buf[64];
  if (v.empty()) return {};
  // any_cast finds only the exact stored type, without conversions, hence a test per integer
  // width; a type not tested here ends as an empty text.
  if (const auto* s = boost::any_cast<std::string>(&v)) return *s;
  if (const auto* c = boost::any_cast<const char*>(&v)) return *c ? *c : "";
  if (const auto* b = boost::any_cast<bool>(&v)) return *b ? "true" : "false";
  if (const auto* i = boost::any_cast<long>(&v)) return std::to_string(*i);
  if (const auto* i = boost::any_cast<int>(&v)) return std::to_string(*i);
  if (const auto* i = boost::any_cast<unsigned long>(&v)) return std::to_string(*i);
  if (const auto* i = boost::any_cast<unsigned int>(&v)) return std::to_string(*i);
  if (const auto* i = boost::any_cast<short>(&v)) return std::to_string(*i);
  if (const auto* i = boost::any_cast<unsigned short>(&v)) return std::to_string(*i);
  if (const auto* i = boost::any_cast<unsigned char>(&v)) return std::to_string(*i);
  if (const auto* i = boost::any_cast<long long>(&v)) return std::to_string(*i);
  if (const auto* d = boost::any_cast<double>(&v)) {
    std::snprintf(buf, sizeof buf, "%.15g", *d);
    return buf;
  }
  if (const auto* f = boost::any_cast<float>(&v)) {
    // Seven digits suit a float's precision: 0.1f prints as 0.1, where 15 digits would show
    // 0.100000001490116.
    std::snprintf(buf, sizeof buf, "%.7g", double(*f));
    return buf;
  }
  if (const auto* c = boost::any_cast<zeph::Color>(&v)) {
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", c->red, c->green, c->blue);
    return buf;
  }
  if (const auto* p = boost::any_cast<CPanPoint>(&v)) {
    std::snprintf(buf, sizeof buf, "%.15g,%.15g,%.15g", p->x, p->y, p->z);
    return buf;
  }
  return {};
}

namespace {

// Booleans and texts do not count as numbers, so Compare handles them by their text; out is
// written only on success.
bool AsNumber(const boost::any& v, double& out) {
  if (const auto* d = boost::any_cast<double>(&v)) return out = *d, true;
  if (const auto* f = boost::any_cast<float>(&v)) return out = *f, true;
  if (const auto* i = boost::any_cast<long>(&v)) return out = double(*i), true;
  if (const auto* i = boost::any_cast<int>(&v)) return out = *i, true;
  if (const auto* i = boost::any_cast<unsigned long>(&v)) return out = double(*i), true;
  if (const auto* i = boost::any_cast<unsigned int>(&v)) return out = *i, true;
  if (const auto* i = boost::any_cast<short>(&v)) return out = *i, true;
  if (const auto* i = boost::any_cast<unsigned short>(&v)) return out = *i, true;
  if (const auto* i = boost::any_cast<unsigned char>(&v)) return out = *i, true;
  if (const auto* i = boost::any_cast<long long>(&v)) return out = double(*i), true;
  return false;
}

}  // namespace

// Two numbers compare by value whatever their types, so a long 3 equals a double 3.0. Other pairs
// compare as text: the texts "10" and "9" give -1, and a number 5 equals the text "5".
int PanAny::Compare(const boost::any& a, const boost::any& b, double tolerance) {
  double x = 0, y = 0;
  if (AsNumber(a, x) && AsNumber(b, y)) {
    if (std::fabs(x - y) <= tolerance) return 0;
    return x < y ? -1 : 1;
  }
  // Points within the tolerance on each axis are equal; others fall through and are ordered by
  // their text.
  if (const auto* p = boost::any_cast<CPanPoint>(&a))
    if (const auto* q = boost::any_cast<CPanPoint>(&b))
      if (std::fabs(p->x - q->x) <= tolerance && std::fabs(p->y - q->y) <= tolerance &&
          std::fabs(p->z - q->z) <= tolerance)
        return 0;
  // An empty value sorts before one that is set. Without this step it would equal an empty text,
  // since both turn into "".
  if (a.empty() != b.empty()) return a.empty() ? -1 : 1;
  int c = ToString(a).compare(ToString(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}
