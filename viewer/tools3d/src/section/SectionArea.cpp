// The area inside the outlines of a section: lines, arcs and elliptic arcs
// chained into closed outlines (arcs as fine chords), circles, and holes
// found by containment.
#include "SecConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include <ctlbase/panmodel.h>

namespace {

// Projects the section curves onto the plane across a given normal, joins them into closed
// outlines and adds up the area they enclose. SectionArea first turns lines and arcs into flat
// segments, while a full circle becomes a finished Outline at once. It then walks the segments end
// to end, body by body, and measures each loop that closes. Last, it uses Inside on a probe point
// of each outline to count the larger outlines of the same body around it, which decides whether
// the outline adds or subtracts.
struct P2 {
  double x, y;
};

struct Outline {
  uint32_t body = 0;
  std::vector<P2> points;  // a polygon; empty for a circle
  P2 centre{};
  double radius = 0;
  double area = 0;
  P2 probe{};  // a point on the outline
};

// Even-odd test: each polygon edge crossed by the ray from p towards +x flips the answer. The
// uneven comparison (one end above p.y, the other not) counts a shared vertex once and skips
// horizontal edges, so the division never meets b.y == a.y. Circles must be answered first, since
// size() - 1 would wrap round on their empty points.
bool Inside(const Outline& o, const P2& p) {
  if (o.points.empty()) return std::hypot(p.x - o.centre.x, p.y - o.centre.y) < o.radius;
  bool in = false;
  for (size_t i = 0, j = o.points.size() - 1; i < o.points.size(); j = i++) {
    const P2 &a = o.points[i], &b = o.points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

}  // namespace

double SectionArea(const PAN_CtlSectionCurve* curves, int count, const CPanPoint& normal) {
  if (!curves || count <= 0) return 0;
  const double nl = std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z);
  // Written as a negation so that a NaN length is refused together with zero.
  if (!(nl > 0)) return 0;
  const CPanPoint n{normal.x / nl, normal.y / nl, normal.z / nl};
  // The axis least likely to be parallel to n is crossed with it. With |n.x| below 0.9 the result
  // is at least about 0.43 long, so the division by ul is sound.
  CPanPoint u = std::fabs(n.x) < 0.9 ? CPanPoint{0, -n.z, n.y} : CPanPoint{n.z, 0, -n.x};  // (1,0,0) or (0,1,0) x n
  const double ul = std::sqrt(u.x * u.x + u.y * u.y + u.z * u.z);
  u = {u.x / ul, u.y / ul, u.z / ul};
  const CPanPoint v{n.y * u.z - n.z * u.y, n.z * u.x - n.x * u.z, n.x * u.y - n.y * u.x};
  auto flat = [&](const double* p) { return P2{p[0] * u.x + p[1] * u.y + p[2] * u.z, p[0] * v.x + p[1] * v.y + p[2] * v.z}; };

  std::vector<Outline> outlines;
  std::vector<std::pair<P2, P2>> segments;
  std::vector<uint32_t> segmentBody;
  double extent = 0;
  for (int i = 0; i < count; ++i) {
    double d[7];
    // Only the first seven doubles are needed for a line (start, end) and a circle (centre,
    // radius); the arc branch copies twelve of its own.
    std::memcpy(d, curves[i].data, sizeof d);
    uint32_t body = 0;
    std::memcpy(&body, curves[i].reserved, sizeof body);
    if (curves[i].nType == PAN_SECTIONCURVE_LINE) {
      segments.push_back({flat(d), flat(d + 3)});
      segmentBody.push_back(body);
      for (double c : {segments.back().first.x, segments.back().first.y}) extent = std::fmax(extent, std::fabs(c));
    } else if (curves[i].nType == PAN_SECTIONCURVE_ARC || curves[i].nType == PAN_SECTIONCURVE_ELLIPSE) {
      // An arc (about +z from +x: centre, radius, start, end) or an
      // elliptic arc (centre, major axis, normal, ratio, start, end) as
      // chords, 1024 a turn, its ends where its record puts them.
      double e[12];
      std::memcpy(e, curves[i].data, sizeof e);
      const bool arc = curves[i].nType == PAN_SECTIONCURVE_ARC;
      const double major[3] = {e[3], arc ? 0 : e[4], arc ? 0 : e[5]};
      double minor[3] = {0, arc ? e[3] : 0, 0};
      // Minor axis = normal x major axis, scaled by the ratio. It has the right length only for a
      // unit normal perpendicular to the major axis.
      if (!arc) {
        minor[0] = (e[7] * e[5] - e[8] * e[4]) * e[9];
        minor[1] = (e[8] * e[3] - e[6] * e[5]) * e[9];
        minor[2] = (e[6] * e[4] - e[7] * e[3]) * e[9];
      }
      const double from = arc ? e[4] : e[10];
      double sweep = (arc ? e[5] : e[11]) - from;
      // An end angle not past the start wraps by one turn: 350 to 10 degrees gives -340 + 360 =
      // 20. Equal angles therefore mean a full turn.
      if (!(sweep > 0)) sweep += 2 * M_PI;
      if (!(sweep > 0) || !std::isfinite(sweep)) continue;
      // A sixth of a turn gives 170.67, so 171 chords. A full turn in 1024 chords falls short of
      // the true area by about 6 parts in a million.
      const int pieces = std::clamp(int(std::ceil(sweep / (2 * M_PI) * 1024)), 1, 1024);
      auto at = [&](double t) {
        const double p[3] = {e[0] + major[0] * std::cos(t) + minor[0] * std::sin(t),
                             e[1] + major[1] * std::cos(t) + minor[1] * std::sin(t),
                             e[2] + major[2] * std::cos(t) + minor[2] * std::sin(t)};
        return flat(p);
      };
      for (int k = 0; k < pieces; ++k) {
        segments.push_back({at(from + sweep * k / pieces), at(from + sweep * (k + 1) / pieces)});
        segmentBody.push_back(body);
      }
      for (double c : {segments.back().second.x, segments.back().second.y}) extent = std::fmax(extent, std::fabs(c));
    } else if (curves[i].nType == PAN_SECTIONCURVE_CIRCLE && d[3] > 0) {
      Outline o;
      o.body = body;
      o.centre = flat(d);
      o.radius = d[3];
      o.area = M_PI * d[3] * d[3];
      o.probe = {o.centre.x + d[3] * 0.999, o.centre.y};
      outlines.push_back(o);
    }
  }
  // Ends that meet are found by their position rounded to a grid far finer
  // than the model.
  const double grid = std::fmax(extent, 1.0) * 1e-9;
  auto key = [&](const P2& p) { return std::make_pair(std::llround(p.x / grid), std::llround(p.y / grid)); };
  std::multimap<std::pair<long long, long long>, size_t> ends;
  for (size_t i = 0; i < segments.size(); ++i) {
    // Each segment is entered under both of its ends, so the walk below can enter it from either
    // side.
    ends.insert({key(segments[i].first), i});
    ends.insert({key(segments[i].second), i});
  }
  std::vector<bool> used(segments.size(), false);
  for (size_t start = 0; start < segments.size(); ++start) {
    if (used[start]) continue;
    used[start] = true;
    std::vector<P2> loop{segments[start].first};
    P2 at = segments[start].second;
    const auto first = key(segments[start].first);
    bool closed = false;
    for (size_t guard = 0; guard <= segments.size(); ++guard) {
      // Tested before the point is pushed, so the closing point does not appear twice in the loop.
      if (key(at) == first) {
        closed = true;
        break;
      }
      loop.push_back(at);
      bool moved = false;
      auto range = ends.equal_range(key(at));
      for (auto it = range.first; it != range.second; ++it) {
        if (used[it->second] || segmentBody[it->second] != segmentBody[start]) continue;
        used[it->second] = true;
        const auto& s = segments[it->second];
        // Segments may be stored in either direction: the walk leaves by whichever end it did not
        // arrive at.
        at = key(s.first) == key(at) ? s.second : s.first;
        moved = true;
        break;
      }
      if (!moved) break;
    }
    // Open chains are dropped, and so are loops of one or two points, which enclose nothing. Their
    // segments stay used and are not tried again.
    if (!closed || loop.size() < 3) continue;
    Outline o;
    o.body = segmentBody[start];
    double twice = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
      const P2 &a = loop[i], &b = loop[(i + 1) % loop.size()];
      // Shoelace sum: a 10 x 4 rectangle gives 0 + 40 + 40 + 0 = 80, hence 40. The sign only tells
      // the direction of travel and is removed below.
      twice += a.x * b.y - b.x * a.y;
    }
    o.area = std::fabs(twice) / 2;
    // A point just off a vertex, towards the next, stands for the outline.
    o.probe = {loop[0].x + (loop[1].x - loop[0].x) * 1e-3, loop[0].y + (loop[1].y - loop[0].y) * 1e-3};
    o.points = std::move(loop);
    outlines.push_back(std::move(o));
  }
  double area = 0;
  for (size_t i = 0; i < outlines.size(); ++i) {
    int depth = 0;
    for (size_t j = 0; j < outlines.size(); ++j)
      if (j != i && outlines[j].body == outlines[i].body && outlines[j].area > outlines[i].area &&
          Inside(outlines[j], outlines[i].probe))
        ++depth;
    // An odd depth is a hole, an even one is material: a 10 x 10 square with a 4 x 4 hole holding
    // a 2 x 2 island gives 100 - 16 + 4 = 88. Only strictly larger outlines count as containers,
    // so two equal ones cannot contain each other.
    area += depth % 2 ? -outlines[i].area : outlines[i].area;
  }
  return area;
}
