// Boxes and mass properties of model nodes, computed on their meshes in
// model coordinates.
#include "model3d/geometry.h"
#include "model3d/brep.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "model3d/topology.h"

namespace ctlbase::model3d {
namespace {

// Points of a body's mesh in model coordinates.
std::vector<Vec3> WorldPoints(const Node& body) {
  // Reads body.mesh without a check, so a caller must make sure the body has one. An identity
  // placement skips the transform, which leaves the stored coordinates exactly as they are.
  CPanTransform t = body.World();
  std::vector<Vec3> out(body.mesh->points);
  if (!IsIdentity(t))
    for (auto& p : out) p = Apply(t, p);
  return out;
}

// Appends one primitive with its own copies of one to three corners; c holds no more than three.
// One non-finite corner drops the whole primitive, so later boxes and sums never meet a NaN from
// here. Fewer distinct corners lower n, and unused entries of v stay 0, so readers must loop to n
// and not to 3.
void AddPrim(Primitives& out, std::initializer_list<Vec3> corners, uint32_t owner, const Node* node) {
  Vec3 c[3];
  int n = 0;
  for (const Vec3& p : corners) {
    if (!Finite(p)) return;
    c[n++] = p;
  }
  if (n == 3) {
    // A zero cross product means the corners lie on one line or coincide; normalising is not
    // needed to test that.
    Vec3 cr = Cross(c[1] - c[0], c[2] - c[0]);
    if (cr.x == 0 && cr.y == 0 && cr.z == 0) {
      // No area: its longest side.
      double d01 = Dist2(c[0], c[1]), d12 = Dist2(c[1], c[2]), d20 = Dist2(c[2], c[0]);
      // With corners at x = 0, 1 and 3 the squared sides are 1, 4 and 9. The first test fails, the
      // second replaces c[1] by c[2], and the segment 0 to 3 is left, which covers the middle
      // corner too.
      if (d12 >= d01 && d12 >= d20) c[0] = c[2];
      else if (d20 >= d01) c[1] = c[2];
      n = 2;
    }
  }
  // Three equal corners pass through both reductions: first to a segment of no length, then here
  // to a point.
  if (n == 2 && Dist2(c[0], c[1]) == 0) n = 1;
  Primitive p{{0, 0, 0}, uint8_t(n), owner, node};
  for (int k = 0; k < n; ++k) {
    p.v[k] = uint32_t(out.points.size());
    out.points.push_back(c[k]);
  }
  out.prims.push_back(p);
}

}  // namespace

// The two corners may come in any order, as lo and hi are sorted for each coordinate. Bit 0 of the
// point number picks x, bit 1 y and bit 2 z, so point 5 is (hi.x, lo.y, hi.z).
std::shared_ptr<Mesh> BoxMesh(const Vec3& a, const Vec3& b) {
  auto m = std::make_shared<Mesh>();
  Vec3 lo{std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)};
  Vec3 hi{std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)};
  for (int i = 0; i < 8; ++i) m->points.push_back({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
  // Each quad runs counterclockwise seen from outside, so both its triangles face outward and the
  // signed volume comes out positive. Points 0, 2, 3, for example, give a normal along -z on the
  // low z side.
  const uint32_t quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& q : quads) {
    m->triangles.push_back({q[0], q[1], q[2]});
    m->triangles.push_back({q[0], q[2], q[3]});
  }
  return m;
}

// Builds a closed sphere from two poles and stacks - 1 rings of round points each. Fewer than 2
// rings are raised to 2, which gives one ring of 4 points, 6 points in all and 8 triangles. The
// points lie on the sphere, so the flat mesh encloses less than the true volume.
std::shared_ptr<Mesh> SphereMesh(const Vec3& c, double r, uint32_t rings) {
  auto mesh = std::make_shared<Mesh>();
  Mesh& m = *mesh;
  const double pi = 3.14159265358979323846;
  const uint32_t stacks = std::max(rings, 2u), round = 2 * stacks;
  m.points.push_back({c.x, c.y, c.z - r});  // south pole
  for (uint32_t k = 1; k < stacks; ++k) {
    double phi = -pi / 2 + pi * k / stacks;
    for (uint32_t i = 0; i < round; ++i) {
      double a = 2 * pi * i / round;
      m.points.push_back({c.x + r * std::cos(phi) * std::cos(a), c.y + r * std::cos(phi) * std::sin(a),
                          c.z + r * std::sin(phi)});
    }
  }
  uint32_t north = uint32_t(m.points.size());
  m.points.push_back({c.x, c.y, c.z + r});
  // Number of point i on ring k, where k runs from 1 to stacks - 1 because point 0 is the south
  // pole. The remainder closes the ring: with round = 6, at(2, 6) is 7, the same point as at(2,
  // 0).
  auto at = [&](uint32_t k, uint32_t i) { return 1 + (k - 1) * round + i % round; };
  for (uint32_t i = 0; i < round; ++i) {
    // The two pole fans go round in opposite senses so that both face outward, in agreement with
    // the bands between the rings.
    m.triangles.push_back({0, at(1, i + 1), at(1, i)});
    m.triangles.push_back({north, at(stacks - 1, i), at(stacks - 1, i + 1)});
    for (uint32_t k = 1; k + 1 < stacks; ++k) {
      m.triangles.push_back({at(k, i), at(k, i + 1), at(k + 1, i + 1)});
      m.triangles.push_back({at(k, i), at(k + 1, i + 1), at(k + 1, i)});
    }
  }
  return mesh;
}

// pts must be the points of n.mesh in the mesh's own order, since triangle indices are applied to
// them directly, and n.mesh must be set. Taking the points as an argument lets the caller choose
// their coordinates.
void CollectMesh(const Node& n, const std::vector<Vec3>& pts, uint32_t owner, Primitives& out,
                 std::vector<uint32_t>* triangleOf) {
  // Bodies with many triangles keep their shared points once.
  size_t base = out.points.size();
  out.points.insert(out.points.end(), pts.begin(), pts.end());
  const size_t np = pts.size();
  for (size_t k = 0; k < n.mesh->triangles.size(); ++k) {
    const auto& t = n.mesh->triangles[k];
    // Triangles that point outside the list or have a non-finite corner are left out, yet the
    // shared points stay in out.points. Code that wants the extent must therefore go through the
    // primitives and not through all points.
    if (t[0] >= np || t[1] >= np || t[2] >= np) continue;
    const Vec3 &a = pts[t[0]], &b = pts[t[1]], &c = pts[t[2]];
    if (!Finite(a) || !Finite(b) || !Finite(c)) continue;
    Vec3 cr = Cross(b - a, c - a);
    if (cr.x == 0 && cr.y == 0 && cr.z == 0) {
      // The reduced primitive gets new points behind the shared block, so base stays right for the
      // triangles that follow.
      AddPrim(out, {a, b, c}, owner, &n);
    } else {
      out.prims.push_back({{uint32_t(base + t[0]), uint32_t(base + t[1]), uint32_t(base + t[2])}, 3, owner, &n});
    }
    // Growing to the size of prims adds an entry only when this triangle gave a primitive. If
    // triangle 0 is skipped and triangle 1 kept, the first entry is 1. The two lists match entry
    // for entry only if they had equal lengths on entry.
    if (triangleOf) triangleOf->resize(out.prims.size(), uint32_t(k));
  }
}

namespace {

// Recursion ends at bodies, faces, edges and vertices; other kinds pass the call on to their
// children. The owner number is handed down unchanged, while each primitive also records the node
// it came from.
void Collect(const Node& n, uint32_t owner, Primitives& out) {
  switch (n.kind) {
    case NodeKind::Body:
      if (n.mesh) CollectMesh(n, WorldPoints(n), owner, out);
      // A body of edges and no face (a wireframe) is its edges.
      if (n.mesh && n.mesh->triangles.empty())
        for (const auto& c : n.children)
          if (c->kind == NodeKind::Edge) Collect(*c, owner, out);
      return;
    case NodeKind::Face:
    case NodeKind::Edge:
    case NodeKind::Vertex: {
      // Faces, edges and vertices have no points of their own: face indices name triangles of the
      // body's mesh, edge and vertex indices name its points. Without a body or mesh they give
      // nothing.
      const Node* body = n.OwningBody();
      if (!body || !body->mesh) return;
      const Mesh& m = *body->mesh;
      CPanTransform t = body->World();
      // A bad point index becomes NaN, which makes AddPrim drop that primitive instead of reading
      // past the end.
      auto at = [&](uint32_t i) { return i < m.points.size() ? Apply(t, m.points[i]) : Vec3{NAN, NAN, NAN}; };
      if (n.kind == NodeKind::Face) {
        for (uint32_t i : n.indices)
          if (i < m.triangles.size()) {
            const auto& tr = m.triangles[i];
            AddPrim(out, {at(tr[0]), at(tr[1]), at(tr[2])}, owner, &n);
          }
      } else if (n.kind == NodeKind::Edge) {
        // An edge is a chain, so 4 indices give 3 segments. Writing i + 1 < size keeps an empty
        // list from wrapping below zero.
        for (size_t i = 0; i + 1 < n.indices.size(); ++i)
          AddPrim(out, {at(n.indices[i]), at(n.indices[i + 1])}, owner, &n);
        if (n.indices.size() == 1) AddPrim(out, {at(n.indices[0])}, owner, &n);
      } else {
        for (uint32_t i : n.indices) AddPrim(out, {at(i)}, owner, &n);
      }
      return;
    }
    default:
      for (const auto& c : n.children) Collect(*c, owner, out);
  }
}

}  // namespace

// Returns the common length of the rows if they are equally long and at right angles, else 0. Rows
// (0,2,0), (-2,0,0), (0,0,2) give 2. A mirrored placement passes as well, because only lengths and
// angles are tested.
double UniformScale(const CPanTransform& t) {
  Vec3 r[3];
  for (int i = 0; i < 3; ++i) r[i] = {t.m[i][0], t.m[i][1], t.m[i][2]};
  double s = Length(r[0]);
  // Written as a negation so that a NaN length is refused along with zero.
  if (!(s > 0) || !std::isfinite(s)) return 0;
  const double tol = 1e-12 * s;
  for (int i = 1; i < 3; ++i)
    if (std::fabs(Length(r[i]) - s) > tol) return 0;
  // A dot product grows with the square of the scale, so its tolerance takes one more factor s
  // than the length test.
  for (int i = 0; i < 3; ++i)
    if (std::fabs(Dot(r[i], r[(i + 1) % 3])) > tol * s) return 0;
  return s;
}

namespace {

// What a primitive's face adds to its mesh's area to give the exact one (0
// for other faces, and under a placement that does not keep its shape).
double AreaCorrection(const Node& face) {
  if (face.kind != NodeKind::Face || (!face.analytic && !face.brep)) return 0;
  const Node* body = face.OwningBody();
  double s = body ? UniformScale(body->World()) : 0;
  if (!(s > 0)) return 0;
  Primitives p;
  Collect(face, 0, p);
  double mesh = 0;
  // Segments and points left from flat triangles have no area and are passed over.
  for (const auto& pr : p.prims)
    if (pr.n == 3)
      mesh += Length(Cross(p.points[pr.v[1]] - p.points[pr.v[0]], p.points[pr.v[2]] - p.points[pr.v[0]])) * 0.5;
  // The mesh area is already in model coordinates, but the exact one is in the body's own, so it
  // is scaled by s squared: at scale 2 an area of 3 becomes 12. The result is a difference and may
  // have either sign.
  return (face.brep ? BrepArea(*face.brep) : face.analytic->area) * s * s - mesh;
}

// Eigenvalues and eigenvectors (columns of v) of a symmetric 3 x 3 matrix by
// Jacobi rotations.
void Eigen(const double in[3][3], double value[3], double v[3][3]) {
  double a[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) a[i][j] = in[i][j], v[i][j] = i == j;
  for (int sweep = 0; sweep < 50; ++sweep) {
    double off = std::fabs(a[0][1]) + std::fabs(a[0][2]) + std::fabs(a[1][2]);
    // Stops once the matrix is exactly diagonal, or when a non-finite entry makes further turns
    // pointless; the sweep limit bounds the rest.
    if (off == 0 || !std::isfinite(off)) break;
    for (int p = 0; p < 2; ++p)
      for (int q = p + 1; q < 3; ++q) {
        if (a[p][q] == 0) continue;
        double theta = (a[q][q] - a[p][p]) / (2 * a[p][q]);
        // Takes the smaller root, a turn of at most 45 degrees, which keeps the iteration stable.
        // For diagonal entries 2 and 2 with 1 between them, theta is 0 and t is 1, and the
        // diagonal becomes 1 and 3.
        double t = (theta >= 0 ? 1 : -1) / (std::fabs(theta) + std::sqrt(theta * theta + 1));
        double c = 1 / std::sqrt(t * t + 1), s = t * c;
        for (int k = 0; k < 3; ++k) {
          double akp = a[k][p], akq = a[k][q];
          a[k][p] = c * akp - s * akq;
          a[k][q] = s * akp + c * akq;
        }
        for (int k = 0; k < 3; ++k) {
          double apk = a[p][k], aqk = a[q][k];
          a[p][k] = c * apk - s * aqk;
          a[q][k] = s * apk + c * aqk;
        }
        // The same turn is applied to the columns of v, so that column i stays the vector
        // belonging to a[i][i].
        for (int k = 0; k < 3; ++k) {
          double vkp = v[k][p], vkq = v[k][q];
          v[k][p] = c * vkp - s * vkq;
          v[k][q] = s * vkp + c * vkq;
        }
      }
  }
  for (int i = 0; i < 3; ++i) value[i] = a[i][i];
}

// Sorted principal axes (smallest value first), right-handed.
void Axes(const double m[3][3], Vec3 axes[3], double values[3]) {
  double val[3], vec[3][3];
  Eigen(m, val, vec);
  int order[3] = {0, 1, 2};
  // Sorts positions instead of values, so that each value keeps its vector.
  std::sort(order, order + 3, [&](int x, int y) { return val[x] < val[y]; });
  for (int i = 0; i < 3; ++i) {
    values[i] = val[order[i]];
    axes[i] = {vec[0][order[i]], vec[1][order[i]], vec[2][order[i]]};
  }
  // An eigenvector's sign is arbitrary, so the three may form a left-handed set. The cross product
  // of the first two replaces the third, which can only change its sign.
  axes[2] = Cross(axes[0], axes[1]);
}

// Does not look inside a body. A body reached from two starting nodes is listed twice, so callers
// that sum must remove duplicates.
void Bodies(const Node& n, std::vector<const Node*>& out) {
  if (n.kind == NodeKind::Body) {
    out.push_back(&n);
    return;
  }
  for (const auto& c : n.children) Bodies(*c, out);
}

// Sums of one body or face relative to a reference point.
struct Sums {
  double volume = 0, area = 0;
  Vec3 first, areaFirst;         // volume and area moments
  // Integrals of the products of two coordinates, not an inertia tensor; that is formed at the end
  // of ComputeMassProperties.
  double second[3][3] = {};      // volume second moments
};

// The exact sums of a primitive body's solid about ref (model
// coordinates), under any affine placement; false for other bodies.
// The exact volume, centroid and second moments about the centroid of a
// primitive body's solid in its own coordinates; false for other bodies.
bool PrimitiveMoments(const Node& body, double& volume, Vec3& c, double cb[3][3]) {
  const Analytic* a = body.analytic.get();
  if (!a || (a->kind != Analytic::Cylinder && a->kind != Analytic::Cone && a->kind != Analytic::Sphere)) return false;
  const double pi = 3.14159265358979323846;
  double along = 0, across = 0, axial = 0;  // across/axial: second moments about the centroid
  volume = 0;
  if (a->kind == Analytic::Sphere) {
    if (!(a->radius > 0)) return false;
    volume = 4.0 / 3.0 * pi * a->radius * a->radius * a->radius;
    // For a sphere the second moment is the same along every axis, volume times radius squared
    // over 5, and the centroid is the centre itself.
    across = axial = volume * a->radius * a->radius / 5;
  } else {
    const double h = a->height, r0 = a->radius, r1 = a->radius2;
    // One radius may be 0, which is a pointed cone. If both are 0 the volume test after the loop
    // refuses the body.
    if (!(h > 0) || !(r0 >= 0) || !(r1 >= 0)) return false;
    // Three-point Gauss-Legendre along the axis: exact for the polynomials
    // of degree four that the radius gives.
    const double g = std::sqrt(0.6), w[3] = {5.0 / 9, 8.0 / 9, 5.0 / 9}, x[3] = {-g, 0, g};
    double m1 = 0, m2 = 0;
    for (int i = 0; i < 3; ++i) {
      // z runs from the end at centre, with radius r0, to the other end, with radius r1. A
      // cylinder of radius 1 and height 2 gives volume 2 pi, along 1 and axial 2 pi / 3.
      double z = h / 2 * (1 + x[i]), r = r0 + (r1 - r0) * z / h, wt = w[i] * h / 2;
      double area = pi * r * r;
      volume += wt * area;
      m1 += wt * area * z;
      m2 += wt * area * z * z;
      across += wt * pi * r * r * r * r / 4;
    }
    if (!(volume > 0)) return false;
    along = m1 / volume;
    // Moves the axial moment from the end plane to the centroid; the across moments need no shift
    // because the centroid lies on the axis.
    axial = m2 - volume * along * along;
  }
  // The centroid and second moments in the body's coordinates.
  auto unit = [](const Vec3& v) { double l = Length(v); return l > 0 ? v * (1 / l) : Vec3{}; };
  // The part of xdir along the axis is removed first, so the frame is at right angles even if the
  // stored directions are not quite.
  Vec3 axis = unit(a->axis), xd = unit(a->xdir - axis * Dot(a->xdir, axis));
  if (!Finite(xd) || Length(xd) == 0) return false;
  Vec3 yd = Cross(axis, xd);
  const Vec3 frame[3] = {xd, yd, axis};
  const double local[3] = {across, across, axial};
  c = a->centre + axis * along;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      cb[i][j] = 0;
      for (int k = 0; k < 3; ++k) {
        const double fi[3] = {frame[k].x, frame[k].y, frame[k].z};
        // Turns the diagonal moments of the local frame into the body's coordinates, as a sum of
        // each moment times the outer product of its axis.
        cb[i][j] += local[k] * fi[i] * fi[j];
      }
    }
  return true;
}

// The exact sums of a primitive's or a B-rep body's solid about ref (model
// coordinates), under any affine placement; false for other bodies.
bool ExactSolidSums(const Node& body, const Vec3& ref, Sums& s) {
  double volume = 0, cb[3][3] = {};
  Vec3 c;
  if (!(body.brep ? BrepSolidMoments(*body.brep, volume, c, cb) : PrimitiveMoments(body, volume, c, cb))) return false;
  // Into model coordinates: p' = L p + t with L the transpose of the
  // placement's 3 x 3 part (points are row vectors there).
  CPanTransform t = body.World();
  double L[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) L[i][j] = t.m[j][i];
  double det = L[0][0] * (L[1][1] * L[2][2] - L[1][2] * L[2][1]) - L[0][1] * (L[1][0] * L[2][2] - L[1][2] * L[2][0]) +
               L[0][2] * (L[1][0] * L[2][1] - L[1][1] * L[2][0]);
  // The absolute value keeps a mirrored body's volume from turning negative. A placement that
  // flattens the body has determinant 0 and is refused.
  double f = std::fabs(det);
  if (!(f > 0) || !std::isfinite(f)) return false;
  Vec3 cw = Apply(t, c);
  double cw2[3][3] = {};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l) cw2[i][j] += f * L[i][k] * cb[k][l] * L[j][l];
  s.volume = f * volume;
  Vec3 d = cw - ref;
  s.first = d * s.volume;
  const double vd[3] = {d.x, d.y, d.z};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) s.second[i][j] = cw2[i][j] + s.volume * vd[i] * vd[j];
  // The loop above has shifted the moments from the centroid to ref by the parallel axis rule, so
  // they add directly to sums of other bodies about the same ref.
  return true;
}

}  // namespace

void CollectPrimitives(const Node& n, uint32_t owner, Primitives& out) { Collect(n, owner, out); }

// Only points used by a primitive count, so stray mesh points do not widen the box. A node without
// geometry gives an empty box.
Box WorldBox(const Node& n) {
  Primitives p;
  Collect(n, 0, p);
  Box b;
  for (const auto& pr : p.prims)
    for (int k = 0; k < pr.n; ++k) b.Add(p.points[pr.v[k]]);
  return b;
}

// Fits boxes along the model axes, the principal axes of the points and the frames of the
// placements, and keeps the smallest by volume. It is the best of these candidates, not a proven
// minimum. Without points the default box is returned.
OrientedBox WorldOrientedBox(const Node& n) {
  Primitives p;
  Collect(n, 0, p);
  OrientedBox ob;
  std::vector<Vec3> pts;
  for (const auto& pr : p.prims)
    for (int k = 0; k < pr.n; ++k) pts.push_back(p.points[pr.v[k]]);
  // Each point once, however many triangles share it.
  auto less = [](const Vec3& a, const Vec3& b) {
    return a.x != b.x ? a.x < b.x : a.y != b.y ? a.y < b.y : a.z < b.z;
  };
  std::sort(pts.begin(), pts.end(), less);
  pts.erase(std::unique(pts.begin(), pts.end(),
                        [](const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }),
            pts.end());
  if (pts.empty()) return ob;
  Vec3 mean;
  for (const auto& q : pts) mean = mean + q;
  mean = mean * (1.0 / double(pts.size()));
  double cov[3][3] = {};
  // The sum is not divided by the number of points, since a common factor leaves the eigenvectors
  // unchanged.
  for (const auto& q : pts) {
    Vec3 d = q - mean;
    double c[3] = {d.x, d.y, d.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) cov[i][j] += c[i] * c[j];
  }
  // Fills box for the given axes and returns its volume. Low and high are distances along those
  // axes, not model coordinates. The axes must be unit length and at right angles for the product
  // to be a volume.
  auto fit = [&](const Vec3 axes[3], OrientedBox& box) {
    box.empty = false;
    box.low = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    box.high = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (int i = 0; i < 3; ++i) box.axis[i] = axes[i];
    for (const auto& q : pts) {
      double u = Dot(q, axes[0]), v = Dot(q, axes[1]), w = Dot(q, axes[2]);
      box.low = {std::min(box.low.x, u), std::min(box.low.y, v), std::min(box.low.z, w)};
      box.high = {std::max(box.high.x, u), std::max(box.high.y, v), std::max(box.high.z, w)};
    }
    Vec3 e = box.high - box.low;
    return e.x * e.y * e.z;
  };
  Vec3 unit[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  Vec3 principal[3];
  double values[3];
  Axes(cov, principal, values);
  OrientedBox aligned;
  double va = fit(unit, aligned);
  bool usable = Finite(principal[0]) && Finite(principal[1]) && Finite(principal[2]);
  double vp = usable ? fit(principal, ob) : HUGE_VAL;
  // The principal box only when it is clearly smaller.
  if (!(vp < va * (1 - 1e-9))) ob = aligned, vp = va;
  // The frames the node and its bodies are placed in: a turned box is
  // smallest along its own axes, which the spread of its corners does not
  // tell when they spread alike in every direction.
  std::vector<const Node*> framed;
  Bodies(n, framed);
  // Bodies already lists n when it is a body; any other node is added here so that its own frame
  // is tried first.
  if (n.kind != NodeKind::Body) framed.insert(framed.begin(), &n);
  for (const Node* f : framed) {
    CPanTransform t = f->World();
    Vec3 axes[3];
    bool usableFrame = true;
    for (int i = 0; i < 3 && usableFrame; ++i) {
      // Points are row vectors, so the rows of the placement are the directions its local axes
      // take in the model.
      Vec3 r{t.m[i][0], t.m[i][1], t.m[i][2]};
      double l = Length(r);
      usableFrame = l > 0 && std::isfinite(l);
      if (usableFrame) axes[i] = r * (1 / l);
    }
    if (!usableFrame || IsIdentity(t)) continue;
    if (std::fabs(Dot(axes[0], axes[1])) > 1e-9 || std::fabs(Dot(axes[1], axes[2])) > 1e-9 ||
        std::fabs(Dot(axes[0], axes[2])) > 1e-9)
      continue;
    OrientedBox candidate;
    double vc = fit(axes, candidate);
    if (vc < vp * (1 - 1e-9)) ob = candidate, vp = vc;
  }
  return ob;
}

// Takes each point back through the inverse of n's placement, which gives a tighter box than
// turning the corners of the world box. A placement without an inverse falls back to the box in
// model coordinates.
Box LocalBox(const Node& n) {
  Primitives p;
  Collect(n, 0, p);
  CPanTransform inverse;
  if (!n.World().Inverse(inverse)) return WorldBox(n);
  Box b;
  for (const auto& pr : p.prims)
    for (int k = 0; k < pr.n; ++k) b.Add(Apply(inverse, p.points[pr.v[k]]));
  return b;
}

// Counts the triangles a ray from p passes through; an odd count means inside. From the middle of
// a box it leaves once, from outside it crosses 0 or 2 times. Each call analyses the mesh and
// collects its triangles again, so testing many points repeats that work.
bool InsideBody(const Node& body, const Vec3& p) {
  if (body.kind != NodeKind::Body || !body.mesh || !Finite(p) || !AnalyseSolid(*body.mesh).closed) return false;
  Primitives set;
  Collect(body, 0, set);
  // A direction unlikely to graze an edge of a modelled shape.
  const Vec3 dir{1, 1.234567e-7, 2.345678e-7};
  int crossings = 0;
  for (const auto& pr : set.prims) {
    if (pr.n != 3) continue;
    double t = RayTriangle(p, dir, set.points[pr.v[0]], set.points[pr.v[1]], set.points[pr.v[2]], true);
    if (t > 0 && t != HUGE_VAL) ++crossings;
  }
  return crossings % 2 == 1;
}

bool IsClosed(const Node& body) { return body.mesh && AnalyseSolid(*body.mesh).closed; }

MassProperties ComputeMassProperties(const std::vector<const Node*>& nodes, double densityOverride) {
  DensityRule rule;
  // Zero or a negative value leaves the default rule in force.
  if (densityOverride > 0) rule = {densityOverride, true, 1};
  return ComputeMassProperties(nodes, rule);
}

// Reduces the nodes to distinct bodies and loose faces, sums both about a common reference point,
// and only at the end moves the results to the centroid. Status bits gather along the way, so one
// open body does not stop the others from counting.
MassProperties ComputeMassProperties(const std::vector<const Node*>& nodes, const DensityRule& rule) {
  const double densityOverride = rule.all && rule.fallback > 0 ? rule.fallback : 0;
  auto densityOf = [&](const Node& body) {
    if (densityOverride > 0) return densityOverride;
    // The nearest node upward with a positive density wins, and only this value is multiplied by
    // ownFactor. A body with 0 under a parent with 7.8 and a factor of 1000 gives 7800. The
    // fallback is used as it is, then 1.
    for (const Node* p = &body; p; p = p->parent)
      if (p->density > 0) return p->density * rule.ownFactor;
    return rule.fallback > 0 ? rule.fallback : 1.0;
  };
  MassProperties r;
  std::vector<const Node*> bodies;
  std::vector<const Node*> faces;
  for (const Node* n : nodes) {
    if (!n) continue;
    if (n->kind == NodeKind::Face) faces.push_back(n);
    else if (n->kind != NodeKind::Edge && n->kind != NodeKind::Vertex) Bodies(*n, bodies);
  }
  std::sort(bodies.begin(), bodies.end());
  bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
  std::set<const Node*> bodySet(bodies.begin(), bodies.end());
  std::sort(faces.begin(), faces.end());
  faces.erase(std::unique(faces.begin(), faces.end()), faces.end());
  // The area of such a face is already counted with its body.
  std::erase_if(faces, [&](const Node* f) { return bodySet.count(f->OwningBody()) > 0; });

  // The reference point: the centre of everything, so that the sums stay
  // small next to the coordinates.
  Box all;
  for (const Node* b : bodies) all.Add(WorldBox(*b));
  for (const Node* f : faces) all.Add(WorldBox(*f));
  if (all.Empty()) {
    r.status = kMassEmpty;
    return r;
  }
  const Vec3 ref = all.Centre();

  double mass = 0, volume = 0, area = 0;
  Vec3 massFirst, areaFirst;
  double massSecond[3][3] = {};
  bool anyVolume = false;
  auto addArea = [&](const Vec3& a, const Vec3& b, const Vec3& c, Sums& s) {
    double ar = Length(Cross(b - a, c - a)) * 0.5;
    s.area += ar;
    s.areaFirst = s.areaFirst + (a + b + c) * (ar / 3);
  };
  for (const Node* body : bodies) {
    if (!body->mesh) continue;
    const Mesh& mesh = *body->mesh;
    MeshTopology topo = AnalyseSolid(mesh);
    if (topo.degenerate) r.status |= kMassDegenerate;
    if (topo.nonManifoldEdges) r.status |= kMassNonManifold;
    std::vector<Vec3> pts = WorldPoints(*body);
    for (auto& p : pts) p = p - ref;
    // Per shell when the mesh had to be turned, so that each shell counts
    // outward; else the mesh's own orientation holds (inner shells of a
    // hollow body subtract).
    size_t groups = topo.reoriented ? topo.shells : 1;
    // At least one entry, because without turning the triangles all go to sums[0].
    std::vector<Sums> sums(std::max<size_t>(groups, 1));
    for (size_t t = 0; t < mesh.triangles.size(); ++t) {
      if (!topo.usable[t]) continue;
      Vec3 a = pts[topo.P(mesh, uint32_t(t), 0)], b = pts[topo.P(mesh, uint32_t(t), 1)],
           c = pts[topo.P(mesh, uint32_t(t), 2)];
      // Swapping two corners reverses the winding and with it the sign of d.
      if (topo.flip[t]) std::swap(b, c);
      Sums& s = sums[topo.reoriented ? topo.shell[t] : 0];
      addArea(a, b, c, s);
      if (!topo.closed) continue;
      // Six times the signed volume of the tetrahedron from ref to the triangle. For corners at
      // the unit points of the axes d is 1, the volume 1/6 and each first moment 1/24;
      // second[0][0] gets 2/120 and second[0][1] gets 1/120.
      double d = Dot(a, Cross(b, c));
      s.volume += d / 6;
      s.first = s.first + (a + b + c) * (d / 24);
      Vec3 sum = a + b + c;
      const double va[3] = {a.x, a.y, a.z}, vb[3] = {b.x, b.y, b.z}, vc[3] = {c.x, c.y, c.z},
                   vs[3] = {sum.x, sum.y, sum.z};
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
          s.second[i][j] += d / 120 * (va[i] * va[j] + vb[i] * vb[j] + vc[i] * vc[j] + vs[i] * vs[j]);
    }
    if (topo.reoriented) r.status |= kMassReoriented;
    double rho = densityOf(*body);
    Sums total;
    double sign = 1;
    for (auto& s : sums) {
      // A shell that encloses its volume inside out counts outward.
      double sg = s.volume < 0 ? -1 : 1;
      if (!topo.reoriented) sg = 1;
      total.area += s.area;
      total.areaFirst = total.areaFirst + s.areaFirst;
      total.volume += sg * s.volume;
      total.first = total.first + s.first * sg;
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) total.second[i][j] += sg * s.second[i][j];
    }
    // Happens only for a mesh that kept its own orientation and faces inward as a whole; its sums
    // are then negated together.
    if (total.volume < 0) sign = -1;
    area += total.area;
    for (const auto& c : body->children) area += AreaCorrection(*c);
    areaFirst = areaFirst + total.areaFirst;
    // A B-rep solid is closed whatever its mesh.
    Sums exact;
    const bool isExact = ExactSolidSums(*body, ref, exact);
    // The area has been added by now, so an open body loses only its volume and mass.
    if (!topo.closed && !(isExact && body->brep)) {
      r.status |= kMassOpen;
      continue;
    }
    if (isExact) {
      total.volume = exact.volume;
      total.first = exact.first;
      std::memcpy(total.second, exact.second, sizeof total.second);
      // The sign belonged to the mesh volume that has just been replaced.
      sign = 1;
    }
    if (!std::isfinite(total.volume)) continue;
    anyVolume = true;
    volume += sign * total.volume;
    mass += rho * sign * total.volume;
    massFirst = massFirst + total.first * (rho * sign);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) massSecond[i][j] += rho * sign * total.second[i][j];
  }
  for (const Node* f : faces) {
    Primitives p;
    Collect(*f, 0, p);
    Sums s;
    for (const auto& pr : p.prims)
      if (pr.n == 3) addArea(p.points[pr.v[0]] - ref, p.points[pr.v[1]] - ref, p.points[pr.v[2]] - ref, s);
    area += s.area + AreaCorrection(*f);
    areaFirst = areaFirst + s.areaFirst;
    r.status |= kMassOpen;
  }

  r.area = std::isfinite(area) ? area : 0;
  r.areaCentroid = ref + (r.area > 0 ? areaFirst * (1 / r.area) : Vec3{});
  if (anyVolume && volume > 0 && mass > 0 && std::isfinite(mass)) {
    r.solid = true;
    r.volume = volume;
    r.mass = mass;
    // A mean weighted by volume: 1 unit at density 8 and 3 units at density 4 give 20 / 4 = 5.
    r.density = mass / volume;
    Vec3 g = massFirst * (1 / mass);
    r.centroid = ref + g;
    // Second moments about the centroid, then the inertia tensor.
    double c[3][3];
    const double vg[3] = {g.x, g.y, g.z};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) c[i][j] = massSecond[i][j] - mass * vg[i] * vg[j];
    double tr = c[0][0] + c[1][1] + c[2][2];
    // Each diagonal entry is the sum of the other two second moments, so inertia[0][0] is c[1][1]
    // + c[2][2]; the others change sign.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) r.inertia[i][j] = (i == j ? tr : 0) - c[i][j];
    Axes(r.inertia, r.axes, r.moments);
  } else {
    // No volume: said by the status, never a negative or undefined figure.
    r.density = bodies.empty() ? (densityOverride > 0 ? densityOverride : 1) : densityOf(*bodies.front());
    r.centroid = r.areaCentroid;
    r.axes[0] = {1, 0, 0};
    r.axes[1] = {0, 1, 0};
    r.axes[2] = {0, 0, 1};
    if (anyVolume) r.status |= kMassOpen;  // closed shells without inside (a sheet and its back)
  }
  return r;
}

}  // namespace ctlbase::model3d
