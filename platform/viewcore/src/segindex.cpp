// The clearance search of the engine: stroke distances, a packed R-tree of
// stroke boxes and the pair search over it.
#include "viewcore/segindex.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

// Boost.Geometry still includes a few headers Boost marks deprecated.
#define BOOST_ALLOW_DEPRECATED_HEADERS
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/point.hpp>
#include <boost/geometry/index/rtree.hpp>
#include <boost/iterator/function_output_iterator.hpp>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

typedef bg::model::point<double, 2, bg::cs::cartesian> BPoint;
typedef bg::model::box<BPoint> BBox;
// The number is the stroke's place in the index's list, which leads from a box found in the tree
// back to its stroke.
typedef std::pair<BBox, size_t> BEntry;

struct Vec {
  double x, y;
};

// The point of segment a-b closest to p, with its parameter.
Vec ClosestOnSegment(Vec a, Vec b, Vec p) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len2 = dx * dx + dy * dy;
  // A stroke whose ends coincide is a single point; returning here avoids dividing by zero.
  if (len2 <= 0) return a;
  double t = ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2;
  // Clamping keeps the point on the segment. For (0,0) to (10,0) and p = (13,4), t is 1.3, becomes
  // 1 and gives (10,0).
  t = std::clamp(t, 0.0, 1.0);
  return Vec{a.x + t * dx, a.y + t * dy};
}

double Dist(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Positive when b lies to the left of the line from o to a, negative to the right, zero when the
// three are in line.
double Cross(Vec o, Vec a, Vec b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Where the two segments cross, when they do (touching ends included).
bool Crossing(Vec a, Vec b, Vec c, Vec d, Vec& at) {
  double d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c), d4 = Cross(a, b, d);
  // Only strict changes of side count. Touching ends and overlap along one line return false here,
  // and PanStrokeDistance finds their zero distance among its end candidates.
  if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
    // The signs differ, so the divisor is not zero. With d1 = 2 and d2 = -6 the crossing lies a
    // quarter of the way from a to b.
    double t = d1 / (d1 - d2);
    at = Vec{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    return true;
  }
  return false;
}

// Half the width on each side makes the box hold the whole drawn stroke, round ends included.
BBox BoxOf(const PanStroke& s) {
  double h = s.width / 2;
  return BBox(BPoint(std::min(s.x1, s.x2) - h, std::min(s.y1, s.y2) - h),
              BPoint(std::max(s.x1, s.x2) + h, std::max(s.y1, s.y2) + h));
}

bool ShareLayer(uint16_t a, uint16_t b) {
  return a == b || a == PAN_STROKE_ALLLAYERS || b == PAN_STROKE_ALLLAYERS;
}

}  // namespace

PanStrokeGap PanStrokeDistance(const PanStroke& s, const PanStroke& t) {
  Vec a{s.x1, s.y1}, b{s.x2, s.y2}, c{t.x1, t.y1}, d{t.x2, t.y2};
  Vec p, q, at;
  double centre;
  if (Crossing(a, b, c, d, at)) {
    p = q = at;
    centre = 0;
  } else {
    // The closest pair lies at an end of one of the two segments.
    struct Cand { Vec p, q; };
    Cand cands[4] = {{a, ClosestOnSegment(c, d, a)}, {b, ClosestOnSegment(c, d, b)},
                     {ClosestOnSegment(a, b, c), c}, {ClosestOnSegment(a, b, d), d}};
    size_t best = 0;
    double bestD = Dist(cands[0].p, cands[0].q);
    for (size_t i = 1; i < 4; ++i) {
      double di = Dist(cands[i].p, cands[i].q);
      if (di < bestD) { bestD = di; best = i; }
    }
    p = cands[best].p;
    q = cands[best].q;
    centre = bestD;
  }
  PanStrokeGap g;
  double h1 = s.width / 2, h2 = t.width / 2;
  g.gap = centre - h1 - h2;
  if (g.gap > 0 && centre > 0) {
    // Move each point out to its outline along the line between them.
    double ux = (q.x - p.x) / centre, uy = (q.y - p.y) / centre;
    g.p1 = CPanPoint(p.x + ux * h1, p.y + uy * h1);
    g.p2 = CPanPoint(q.x - ux * h2, q.y - uy * h2);
  } else {
    g.p1 = CPanPoint(p.x, p.y);
    g.p2 = CPanPoint(q.x, q.y);
  }
  return g;
}

struct CPanStrokeIndex::Tree {
  bgi::rtree<BEntry, bgi::quadratic<16>> rtree;
  explicit Tree(std::vector<BEntry>&& entries) : rtree(entries.begin(), entries.end()) {}
};

CPanStrokeIndex::CPanStrokeIndex(std::vector<PanStroke> strokes) : m_strokes(std::move(strokes)) {
  std::vector<BEntry> entries;
  entries.reserve(m_strokes.size());
  for (size_t i = 0; i < m_strokes.size(); ++i) entries.emplace_back(BoxOf(m_strokes[i]), i);
  // The range constructor packs the tree in one pass (sort-tile-recursive).
  m_tree = std::make_unique<Tree>(std::move(entries));
}

// Stands after the definition of Tree, because destroying the owned tree needs the complete type.
CPanStrokeIndex::~CPanStrokeIndex() = default;

// The corners may come in any order. Only boxes are compared, so visit can also get strokes
// farther away than d, such as a long diagonal one, and must measure for itself if that matters.
void CPanStrokeIndex::Near(double x0, double y0, double x1, double y1, double d,
                           const std::function<void(size_t)>& visit) const {
  BBox q(BPoint(std::min(x0, x1) - d, std::min(y0, y1) - d), BPoint(std::max(x0, x1) + d, std::max(y0, y1) + d));
  m_tree->rtree.query(bgi::intersects(q), boost::make_function_output_iterator([&](const BEntry& e) { visit(e.second); }));
}

// Reports at most one hit for each pair of owners, with the smallest gap found. Without a second
// list the first is searched against itself. Collecting comes before reporting, since a later
// stroke may still lower a pair's gap.
size_t PanFindStrokeHits(const std::vector<PanStroke>& first, const std::vector<PanStroke>* second, double d,
                         const std::function<bool(size_t, size_t)>& sameGroup,
                         const std::function<bool(const PanStrokeHit&)>& report) {
  if (d < 0) return 0;
  const bool self = second == nullptr;
  CPanStrokeIndex index(self ? first : *second);
  // Leaves room for rounding, so that a gap of exactly d is not lost; the room grows with d above
  // 1.
  const double eps = 1e-9 * std::max(1.0, d);

  struct PairHash {
    size_t operator()(const std::pair<size_t, size_t>& p) const {
      return std::hash<size_t>()(p.first) * 1000003u ^ std::hash<size_t>()(p.second);
    }
  };
  struct Found {
    PanStrokeHit hit;
    bool excluded = false;
  };
  std::unordered_map<std::pair<size_t, size_t>, size_t, PairHash> pairs;  // -> index in found
  std::vector<Found> found;

  for (size_t i = 0; i < first.size(); ++i) {
    const PanStroke& s = first[i];
    BBox b = BoxOf(s);
    // The box of s and those in the tree already include their half widths, so d is all that must
    // be added to reach every stroke within the clearance.
    BBox q(BPoint(b.min_corner().get<0>() - d, b.min_corner().get<1>() - d),
           BPoint(b.max_corner().get<0>() + d, b.max_corner().get<1>() + d));
    index.m_tree->rtree.query(bgi::intersects(q), boost::make_function_output_iterator([&](const BEntry& e) {
                 const size_t j = e.second;
                 // Within one list each pair of strokes turns up from both sides; this keeps one
                 // of them and drops a stroke meeting itself.
                 if (self && j <= i) return;
                 const PanStroke& t = index.At(j);
                 if (s.owner == t.owner || !ShareLayer(s.layer, t.layer)) return;
                 PanStrokeGap g = PanStrokeDistance(s, t);
                 if (g.gap > d + eps) return;
                 std::pair<size_t, size_t> key(s.owner, t.owner);
                 // Owners 7 and 3 must share an entry with 3 and 7. With two lists the order tells
                 // which list an owner came from, so it stays.
                 if (self && key.first > key.second) std::swap(key.first, key.second);
                 // The map holds a place in found rather than a pointer, because found moves its
                 // records as it grows.
                 auto [it, fresh] = pairs.try_emplace(key, found.size());
                 if (fresh) {
                   Found f;
                   // Asked once for a pair of owners. An excluded pair keeps its record, so later
                   // strokes of the pair find the answer there.
                   f.excluded = sameGroup && sameGroup(s.owner, t.owner);
                   f.hit.owner1 = s.owner;
                   f.hit.owner2 = t.owner;
                   f.hit.gap = g;
                   // A stroke on all layers takes the layer of the other one; the result is all
                   // layers only when both are.
                   f.hit.layer = s.layer == PAN_STROKE_ALLLAYERS ? t.layer : s.layer;
                   found.push_back(f);
                   return;
                 }
                 Found& f = found[it->second];
                 if (!f.excluded && g.gap < f.hit.gap.gap) {
                   // The record keeps its first owner order. If the closer stroke s belongs to
                   // owner2, the points are swapped so that p1 stays on owner1.
                   bool swapped = f.hit.owner1 != s.owner;
                   f.hit.gap = g;
                   if (swapped) std::swap(f.hit.gap.p1, f.hit.gap.p2);
                   f.hit.layer = s.layer == PAN_STROKE_ALLLAYERS ? t.layer : s.layer;
                 }
               }));
  }
  size_t n = 0;
  for (const Found& f : found) {
    if (f.excluded) continue;
    ++n;
    // A false from report ends the search, and the hit just reported is still counted.
    if (!report(f.hit)) break;
  }
  return n;
}
