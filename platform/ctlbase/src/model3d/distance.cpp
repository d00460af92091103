// Minimum distance between two sets of points, segments and triangles, and
// ray hits, through bounding-volume trees.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model3d/bodytree.h"
#include "model3d/bvh.h"
#include "model3d/geometry.h"

namespace ctlbase::model3d {
namespace {

// Measures closest points, crossings and ray hits with exact tests on points, segments and
// triangles, reached through a descent of bounding-volume trees. The distance search keeps the
// best squared distance so far and drops pairs of boxes that cannot beat it, so nearer pairs are
// visited first. The crossing search follows only pairs of boxes at distance 0. The ray search
// takes the ray into the frame of each placed set and shares one best hit among them. The
// overloads for plain primitives build temporary trees and hand them to the searches over placed
// sets.
double Clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// Closest points of segments p1-q1 and p2-q2; the squared distance.
double SegSeg(const Vec3& p1, const Vec3& q1, const Vec3& p2, const Vec3& q2, Vec3& c1, Vec3& c2) {
  // Takes the best s on the first segment against the endless line of the second, derives t from
  // it, and solves s again if t had to be clamped. With (0,0,0)-(2,0,0) and (3,1,0)-(3,5,0), s is
  // 1.5 clamped to 1 and t is -0.25 clamped to 0, which gives a squared distance of 2.
  Vec3 d1 = q1 - p1, d2 = q2 - p2, r = p1 - p2;
  double a = Dot(d1, d1), e = Dot(d2, d2), f = Dot(d2, r);
  double s = 0, t = 0;
  // Both segments are points: s and t stay 0, and the divisions below, which would be by zero, are
  // skipped.
  if (a <= 0 && e <= 0) {
  } else if (a <= 0) {
    t = Clamp01(f / e);
  } else {
    double c = Dot(d1, r);
    if (e <= 0) {
      s = Clamp01(-c / a);
    } else {
      double b = Dot(d1, d2), denom = a * e - b * b;
      // For parallel segments denom is 0 and s has no single best value, so the search starts from
      // p1.
      s = denom > 0 ? Clamp01((b * f - c * e) / denom) : 0;
      t = (b * s + f) / e;
      // A clamped t is an end of the second segment, so s becomes the projection of that end onto
      // the first.
      if (t < 0) {
        t = 0;
        s = Clamp01(-c / a);
      } else if (t > 1) {
        t = 1;
        s = Clamp01((b - c) / a);
      }
    }
  }
  c1 = p1 + d1 * s;
  c2 = p2 + d2 * t;
  return Dist2(c1, c2);
}

Vec3 PointSeg(const Vec3& p, const Vec3& a, const Vec3& b) {
  Vec3 ab = b - a;
  double l = Dot(ab, ab);
  // A segment without length would divide by zero below; its one point is the answer.
  if (l <= 0) return a;
  return a + ab * Clamp01(Dot(p - a, ab) / l);
}

// Closest point of triangle abc to p (by the Voronoi regions of the triangle).
Vec3 PointTri(const Vec3& p, const Vec3& a, const Vec3& b, const Vec3& c) {
  Vec3 ab = b - a, ac = c - a, ap = p - a;
  // The corner and edge regions are tested before the inside, and each return relies on the
  // earlier regions being ruled out.
  double d1 = Dot(ab, ap), d2 = Dot(ac, ap);
  if (d1 <= 0 && d2 <= 0) return a;
  Vec3 bp = p - b;
  double d3 = Dot(ab, bp), d4 = Dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  // vc, vb and va are the unscaled barycentric weights of c, b and a; one that is not positive
  // puts p beyond the edge opposite that corner.
  double vc = d1 * d4 - d3 * d2;
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  Vec3 cp = p - c;
  double d5 = Dot(ab, cp), d6 = Dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && d4 - d3 >= 0 && d5 - d6 >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  double sum = va + vb + vc;
  // Written as a negation so that not-a-number also lands here instead of in the divisions below.
  if (!(sum > 0) || !std::isfinite(sum)) {
    // A sliver: the nearest of its edges.
    Vec3 best = PointSeg(p, a, b);
    for (Vec3 q : {PointSeg(p, b, c), PointSeg(p, c, a)})
      if (Dist2(p, q) < Dist2(p, best)) best = q;
    return best;
  }
  return a + ab * (vb / sum) + ac * (vc / sum);
}

// Where segment p-q crosses triangle abc (not when they lie in one plane).
bool SegTri(const Vec3& p, const Vec3& q, const Vec3& a, const Vec3& b, const Vec3& c, Vec3& x) {
  Vec3 n = Cross(b - a, c - a);
  // The signs tell the side of the plane each end lies on. The normal needs no unit length, since
  // only signs and the ratio dp / (dp - dq) are used: dp 3 and dq -1 put the crossing at 3/4 of
  // the way from p to q.
  double dp = Dot(n, p - a), dq = Dot(n, q - a);
  // An end exactly on the plane still counts as crossing. Both being 0 is refused, which also
  // keeps dp - dq from being 0 and turns away triangles without area, whose normal is zero.
  if ((dp > 0 && dq > 0) || (dp < 0 && dq < 0) || (dp == 0 && dq == 0)) return false;
  x = p + (q - p) * (dp / (dp - dq));
  // x must lie on the inner side of the three edges; their borders belong to the triangle.
  return Dot(Cross(b - a, x - a), n) >= 0 && Dot(Cross(c - b, x - b), n) >= 0 && Dot(Cross(a - c, x - c), n) >= 0;
}

// Whether triangles t and u lie in one plane (every corner of u exactly on
// t's plane, as the crossing test above decides it).
bool Coplanar(const Vec3* t, const Vec3* u) {
  Vec3 n = Cross(t[1] - t[0], t[2] - t[0]);
  // A triangle without area has no plane to compare with.
  if (Dot(n, n) <= 0) return false;
  // Compared with exact 0, without a tolerance, so that the answer agrees with the case SegTri
  // refuses; nearly coplanar triangles go through SegTri instead.
  for (int k = 0; k < 3; ++k)
    if (Dot(n, u[k] - t[0]) != 0) return false;
  return true;
}

// Where two triangles of one plane cross: the crossings of their edges and
// the corners of each inside the other, worked in the plane's two axes
// least along its normal.
void CoplanarCrossings(const Vec3* t, const Vec3* u, size_t limit, std::vector<Vec3>& out) {
  Vec3 n = Cross(t[1] - t[0], t[2] - t[0]);
  const double an[3] = {std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
  // Dropping the axis where the normal is largest keeps the projection from collapsing to a line.
  // A normal of (0, 0, 5) drops z and leaves x and y.
  const int drop = an[0] >= an[1] && an[0] >= an[2] ? 0 : an[1] >= an[2] ? 1 : 2;
  auto uv = [&](const Vec3& p) {
    const double c[3] = {p.x, p.y, p.z};
    return std::make_pair(c[(drop + 1) % 3], c[(drop + 2) % 3]);
  };
  auto cross2 = [](std::pair<double, double> o, std::pair<double, double> a, std::pair<double, double> b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  // Duplicates are looked for only among the points of this pair, from start on; a point found by
  // an earlier pair may appear again.
  const size_t start = out.size();
  auto add = [&](const Vec3& x) {
    for (size_t k = start; k < out.size(); ++k)
      if (Dist2(out[k], x) == 0) return;
    if (out.size() < limit) out.push_back(x);
  };
  // Both windings are accepted, since the projection may mirror a triangle and the two need not be
  // wound alike. Points on an edge count as inside.
  auto inside = [&](const Vec3& p, const Vec3* tri) {
    auto q = uv(p);
    double d0 = cross2(uv(tri[0]), uv(tri[1]), q), d1 = cross2(uv(tri[1]), uv(tri[2]), q),
           d2 = cross2(uv(tri[2]), uv(tri[0]), q);
    return (d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0);
  };
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      const Vec3 &p = t[i], &q = t[(i + 1) % 3], &r = u[j], &s = u[(j + 1) % 3];
      auto P = uv(p), Q = uv(q), R = uv(r), S = uv(s);
      const double d = (Q.first - P.first) * (S.second - R.second) - (Q.second - P.second) * (S.first - R.first);
      if (d == 0) continue;  // parallel edges meet only where a corner does
      // a runs along p-q and b along r-s. For P (0,0), Q (4,0), R (1,-1) and S (1,3), d is 16 and
      // both come out as 0.25, which is the point (1,0).
      const double a = cross2(P, R, S) / d, b = cross2(P, Q, R) / -d;
      if (a >= 0 && a <= 1 && b >= 0 && b <= 1) add(p + (q - p) * a);
    }
  // Without the corners, a triangle lying wholly within the other would yield nothing, as no edges
  // cross.
  for (int k = 0; k < 3; ++k) {
    if (inside(t[k], u)) add(t[k]);
    if (inside(u[k], t)) add(u[k]);
  }
}

// The best pair so far. The strict comparison keeps the first of equal offers and ignores a
// distance that is not a number.
struct Closest {
  double d2 = std::numeric_limits<double>::infinity();
  Vec3 a, b;
  void Offer(double dd, const Vec3& pa, const Vec3& pb) {
    if (dd < d2) d2 = dd, a = pa, b = pb;
  }
};

// Distance of segment s to triangle t. With swapped set, the triangle belongs to the first
// primitive, so the points are offered the other way round and out.a stays on the first.
void SegTriDist(const Vec3* s, const Vec3* t, Closest& out, bool swapped) {
  auto offer = [&](double dd, const Vec3& ps, const Vec3& pt) {
    if (swapped) out.Offer(dd, pt, ps);
    else out.Offer(dd, ps, pt);
  };
  Vec3 x;
  if (SegTri(s[0], s[1], t[0], t[1], t[2], x)) return offer(0, x, x);
  // Without a crossing, the shortest link touches an edge of the triangle or starts at an end of
  // the segment, so these two loops cover the cases.
  for (int i = 0; i < 3; ++i) {
    Vec3 c1, c2;
    double dd = SegSeg(s[0], s[1], t[i], t[(i + 1) % 3], c1, c2);
    offer(dd, c1, c2);
  }
  for (int i = 0; i < 2; ++i) {
    Vec3 c = PointTri(s[i], t[0], t[1], t[2]);
    offer(Dist2(s[i], c), s[i], c);
  }
}

// Closest points of two primitives, offered to out (a from the first).
void PrimDist(const Vec3* pa, int na, const Vec3* pb, int nb, Closest& out) {
  // Orders the two by corner count so that the branches below need only na <= nb. The result is
  // collected apart and its points turned back before it is offered.
  if (na > nb) {
    Closest flipped;
    PrimDist(pb, nb, pa, na, flipped);
    out.Offer(flipped.d2, flipped.b, flipped.a);
    return;
  }
  if (na == 1) {
    Vec3 c = nb == 1 ? pb[0] : nb == 2 ? PointSeg(pa[0], pb[0], pb[1]) : PointTri(pa[0], pb[0], pb[1], pb[2]);
    out.Offer(Dist2(pa[0], c), pa[0], c);
  } else if (na == 2 && nb == 2) {
    Vec3 c1, c2;
    double dd = SegSeg(pa[0], pa[1], pb[0], pb[1], c1, c2);
    out.Offer(dd, c1, c2);
  } else if (na == 2) {
    SegTriDist(pa, pb, out, false);
  } else {
    Vec3 x;
    // Triangles that pierce each other have an edge of one through the other, so six tests settle
    // distance 0 before the costlier measuring.
    for (int i = 0; i < 3; ++i) {
      if (SegTri(pa[i], pa[(i + 1) % 3], pb[0], pb[1], pb[2], x) ||
          SegTri(pb[i], pb[(i + 1) % 3], pa[0], pa[1], pa[2], x))
        return out.Offer(0, x, x);
    }
    // Edges of both sides are measured, because the nearest point may be a corner of either
    // triangle over the face of the other.
    for (int i = 0; i < 3; ++i) {
      Vec3 e[2] = {pa[i], pa[(i + 1) % 3]};
      SegTriDist(e, pb, out, false);
      Vec3 f[2] = {pb[i], pb[(i + 1) % 3]};
      SegTriDist(f, pa, out, true);
    }
  }
}

// Fills only the first p.n entries of out; callers give room for three.
void Corners(const Primitives& s, const Primitive& p, Vec3* out) {
  for (int k = 0; k < p.n; ++k) out[k] = s.points[p.v[k]];
}

}  // namespace

namespace {

void PlacedCorners(const PlacedSet& s, const Primitive& p, Vec3* out) {
  Corners(*s.set, p, out);
  if (s.placed)
    for (int k = 0; k < p.n; ++k) out[k] = Apply(s.world, out[k]);
}

}  // namespace

// Branch and bound over pairs of tree nodes. Distances stay squared until the end, and best
// carries over from one pair of sets to the next, so a close early pair cuts the later ones short.
DistanceResult MinimumDistance(const std::vector<PlacedSet>& sa, const std::vector<PlacedSet>& sb) {
  DistanceResult r;
  double best = std::numeric_limits<double>::infinity();
  const PlacedSet* bestSa = nullptr;
  const PlacedSet* bestSb = nullptr;
  uint32_t bestA = 0, bestB = 0;
  Vec3 pa, pb;
  // Pairs of sets, the nearest boxes first, so that far pairs end at once.
  struct SetPair {
    const PlacedSet *a, *b;
    double d2;
  };
  std::vector<SetPair> pairs;
  for (const PlacedSet& a : sa)
    for (const PlacedSet& b : sb)
      if (!a.tree->Empty() && !b.tree->Empty())
        pairs.push_back({&a, &b, BoxDist2(PlacedBox(a, a.tree->Nodes()[0].box), PlacedBox(b, b.tree->Nodes()[0].box))});
  std::sort(pairs.begin(), pairs.end(), [](const SetPair& x, const SetPair& y) { return x.d2 < y.d2; });
  struct Pair {
    uint32_t i, j;
    double d2;
    Box bi, bj;  // the nodes' boxes in model coordinates
  };
  std::vector<Pair> stack;
  for (const SetPair& sp : pairs) {
    // The pairs are sorted by box distance, so the ones after this cannot be nearer either.
    if (sp.d2 >= best) break;
    const PlacedSet& a = *sp.a;
    const PlacedSet& b = *sp.b;
    const auto& na = a.tree->Nodes();
    const auto& nb = b.tree->Nodes();
    stack.clear();
    Box ra = PlacedBox(a, na[0].box), rb = PlacedBox(b, nb[0].box);
    stack.push_back({0, 0, sp.d2, ra, rb});
    while (!stack.empty()) {
      Pair p = stack.back();
      stack.pop_back();
      // best may have dropped since this pair was pushed.
      if (p.d2 >= best) continue;
      const BvhNode& x = na[p.i];
      const BvhNode& y = nb[p.j];
      if (x.Leaf() && y.Leaf()) {
        for (uint32_t i = x.first; i < x.first + x.count; ++i) {
          const Primitive& u = a.set->prims[a.tree->Prim(i)];
          Vec3 cu[3];
          PlacedCorners(a, u, cu);
          for (uint32_t j = y.first; j < y.first + y.count; ++j) {
            const Primitive& v = b.set->prims[b.tree->Prim(j)];
            Vec3 cv[3];
            PlacedCorners(b, v, cv);
            Closest c;
            PrimDist(cu, u.n, cv, v.n, c);
            if (c.d2 < best) {
              best = c.d2;
              pa = c.a;
              pb = c.b;
              bestSa = &a;
              bestSb = &b;
              bestA = a.tree->Prim(i);
              bestB = b.tree->Prim(j);
            }
          }
        }
        continue;
      }
      auto size = [](const Box& bx) { return Dist2(bx.lo, bx.hi); };
      // Opens the node with the longer box diagonal, or the one that is not a leaf, so that the
      // two boxes shrink together and their distance soon says something.
      bool splitA = !x.Leaf() && (y.Leaf() || size(p.bi) >= size(p.bj));
      Pair c1, c2;
      if (splitA) {
        Box l = PlacedBox(a, na[x.left].box), rr = PlacedBox(a, na[x.right].box);
        c1 = {x.left, p.j, BoxDist2(l, p.bj), l, p.bj};
        c2 = {x.right, p.j, BoxDist2(rr, p.bj), rr, p.bj};
      } else {
        Box l = PlacedBox(b, nb[y.left].box), rr = PlacedBox(b, nb[y.right].box);
        c1 = {p.i, y.left, BoxDist2(p.bi, l), p.bi, l};
        c2 = {p.i, y.right, BoxDist2(p.bi, rr), p.bi, rr};
      }
      if (c1.d2 < c2.d2) std::swap(c1, c2);  // the nearer pair is looked at first
      if (c1.d2 < best) stack.push_back(c1);
      if (c2.d2 < best) stack.push_back(c2);
    }
  }
  // Nothing was measured, for instance because one side has no primitives; found keeps its
  // default.
  if (!bestSa) return r;
  r.found = true;
  r.distance = std::sqrt(best);
  r.a = pa;
  r.b = pb;
  const Primitive& ua = bestSa->set->prims[bestA];
  const Primitive& ub = bestSb->set->prims[bestB];
  // A set with an owner of its own overrides the owner recorded in its primitives.
  r.ownerA = bestSa->ownOwner ? bestSa->owner : ua.owner;
  r.ownerB = bestSb->ownOwner ? bestSb->owner : ub.owner;
  r.nodeA = ua.node;
  r.nodeB = ub.node;
  return r;
}

DistanceResult MinimumDistance(const Primitives& a, const Primitives& b) {
  if (a.prims.empty() || b.prims.empty()) return {};
  // The trees live on this stack frame and the placed sets only point at them, which suffices as
  // the search ends before they do.
  Bvh ta(a), tb(b);
  PlacedSet pa, pb;
  pa.set = &a;
  pa.tree = &ta;
  pb.set = &b;
  pb.tree = &tb;
  return MinimumDistance(std::vector<PlacedSet>{pa}, std::vector<PlacedSet>{pb});
}

// Only triangles yield points here; segments and points are passed over. Points of different
// triangle pairs are not compared, so a crossing on a shared edge can be listed more than once.
std::vector<Vec3> CrossingPoints(const Primitives& a, const Primitives& b, size_t limit) {
  std::vector<Vec3> out;
  if (a.prims.empty() || b.prims.empty() || limit == 0) return out;
  Bvh ta(a), tb(b);
  const auto& na = ta.Nodes();
  const auto& nb = tb.Nodes();
  std::vector<std::pair<uint32_t, uint32_t>> stack;
  // Box distance 0 includes boxes that merely touch, so touching surfaces are still examined.
  if (BoxDist2(na[0].box, nb[0].box) == 0) stack.push_back({0, 0});
  // Every edge of one triangle that passes through the other.
  auto cross = [&](const Vec3* t, const Vec3* u) {
    Vec3 x;
    for (int i = 0; i < 3 && out.size() < limit; ++i)
      if (SegTri(t[i], t[(i + 1) % 3], u[0], u[1], u[2], x)) out.push_back(x);
  };
  while (!stack.empty() && out.size() < limit) {
    auto [i, j] = stack.back();
    stack.pop_back();
    const BvhNode& x = na[i];
    const BvhNode& y = nb[j];
    if (x.Leaf() && y.Leaf()) {
      for (uint32_t p = x.first; p < x.first + x.count; ++p) {
        const Primitive& u = a.prims[ta.Prim(p)];
        if (u.n != 3) continue;
        Vec3 cu[3];
        Corners(a, u, cu);
        for (uint32_t q = y.first; q < y.first + y.count && out.size() < limit; ++q) {
          const Primitive& v = b.prims[tb.Prim(q)];
          if (v.n != 3) continue;
          Vec3 cv[3];
          Corners(b, v, cv);
          // Must come before the edge tests: SegTri refuses segments within the plane, so
          // overlapping flat faces would otherwise give no points.
          if (Coplanar(cu, cv)) {
            CoplanarCrossings(cu, cv, limit, out);
            continue;
          }
          // Both directions are needed, since the edges that pierce may all belong to one of the
          // two triangles.
          cross(cu, cv);
          cross(cv, cu);
        }
      }
      continue;
    }
    const bool splitA = !x.Leaf() && (y.Leaf() || Dist2(x.box.lo, x.box.hi) >= Dist2(y.box.lo, y.box.hi));
    const uint32_t first = splitA ? x.left : y.left, second = splitA ? x.right : y.right;
    // Only one side is opened per step; c replaces the node that was split and the other keeps its
    // number.
    for (uint32_t c : {first, second}) {
      const Box& bx = splitA ? na[c].box : nb[c].box;
      if (BoxDist2(bx, splitA ? y.box : x.box) == 0) stack.push_back(splitA ? std::make_pair(c, j) : std::make_pair(i, c));
    }
  }
  return out;
}

// worldDir need not have unit length, and t counts in multiples of it: a hit 6 units away along
// (0, 0, 2) has t 3.
PlacedRayHit CastRay(const std::vector<PlacedSet>& sets, const Vec3& worldOrigin, const Vec3& worldDir,
                     const std::function<bool(const PlacedSet&, uint32_t)>& accept) {
  PlacedRayHit hit;
  if (!Finite(worldOrigin) || !Finite(worldDir) || Dot(worldDir, worldDir) <= 0) return hit;
  // Distances along the ray are alike in every set's frame: a placement maps
  // origin + t * direction to origin' + t * direction'.
  double best = std::numeric_limits<double>::infinity();
  std::vector<uint32_t> stack;
  for (const PlacedSet& s : sets) {
    if (s.tree->Empty()) continue;
    Vec3 origin = worldOrigin, dir = worldDir;
    if (s.placed) {
      origin = Apply(s.inverse, worldOrigin);
      // The difference of two mapped points leaves out the placement's translation and keeps its
      // scale, which is what makes t comparable between sets.
      dir = Apply(s.inverse, worldOrigin + worldDir) - origin;
      if (!Finite(origin) || !Finite(dir) || Dot(dir, dir) <= 0) continue;
    }
    // Entry distance of the ray into a box (infinity when it misses).
    auto enter = [&](const Box& b) {
      // Starting the interval at 0 leaves out what lies behind the origin, and ending it at best
      // leaves out boxes beyond the nearest hit so far, including hits in earlier sets.
      double t0 = 0, t1 = best;
      return ClipToBox(origin, dir, b, t0, t1) ? t0 : HUGE_VAL;
    };
    const auto& nodes = s.tree->Nodes();
    stack.assign(1, 0);
    while (!stack.empty()) {
      const BvhNode& n = nodes[stack.back()];
      stack.pop_back();
      if (enter(n.box) == HUGE_VAL) continue;
      if (!n.Leaf()) {
        // The nearer child last, so that it is looked at first.
        const double tl = enter(nodes[n.left].box), tr = enter(nodes[n.right].box);
        const uint32_t nearer = tl <= tr ? n.left : n.right, farther = tl <= tr ? n.right : n.left;
        // If one child is missed it is the farther, and only the other is pushed; if both are
        // missed, neither is.
        if (std::max(tl, tr) != HUGE_VAL) stack.push_back(farther);
        if (std::min(tl, tr) != HUGE_VAL) stack.push_back(nearer);
        continue;
      }
      for (uint32_t i = n.first; i < n.first + n.count; ++i) {
        const uint32_t pi = s.tree->Prim(i);
        const Primitive& p = s.set->prims[pi];
        if (p.n != 3) continue;
        const Vec3 &a = s.set->points[p.v[0]], &b = s.set->points[p.v[1]], &c = s.set->points[p.v[2]];
        double t = RayTriangle(origin, dir, a, b, c);
        // The negated range also rejects not-a-number. accept is asked only about hits nearer than
        // the best, and a refusal leaves best alone, so the ray goes on to what lies behind.
        if (!(t >= 0 && t < best) || (accept && !accept(s, pi))) continue;
        best = t;
        hit.hit = true;
        hit.t = t;
        hit.point = worldOrigin + worldDir * t;
        hit.node = p.node;
        hit.owner = s.ownOwner ? s.owner : p.owner;
        // Points into the caller's vector and is good only as long as that vector is.
        hit.set = &s;
        hit.prim = pi;
        // In a set with a body, triangleOf turns the primitive's number into the triangle's;
        // elsewhere the primitive number serves as both.
        hit.triangle = s.body ? s.body->triangleOf[pi] : pi;
        hit.corners[0] = s.placed ? Apply(s.world, a) : a;
        hit.corners[1] = s.placed ? Apply(s.world, b) : b;
        hit.corners[2] = s.placed ? Apply(s.world, c) : c;
      }
    }
  }
  return hit;
}

RayHit CastRay(const Primitives& set, const Vec3& origin, const Vec3& dir) {
  if (set.prims.empty()) return {};
  Bvh tree(set);
  PlacedSet s;
  s.set = &set;
  s.tree = &tree;
  return CastRay(std::vector<PlacedSet>{s}, origin, dir);
}

}  // namespace ctlbase::model3d
