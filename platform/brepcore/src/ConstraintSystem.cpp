// The constraint solver: residuals of each constraint over the moving
// geometry, minimised over a rotation vector and a translation by damped
// Gauss-Newton steps from the current position and, when that stalls, from
// half and quarter turns.
#include "brepcore/ConstraintSystem.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace core {

namespace {

// Turns stored pairs of fixed and moving geometry into equations that are zero when a constraint
// holds, and searches for the rotation and translation that bring them all to zero. AddConstraint
// lets in only pairs that GetSupportedGeometry lists, which the branches in Residuals rely on.
// Solve copies each pair into an Item, centred and scaled, and runs Minimise from one start after
// another. Minimise evaluates AllResiduals at each trial position and gets its steps from Solve6.
// Solve keeps nothing between calls, and it reads origins and directions when it runs, not when a
// constraint is added.
struct V3 {
  double x = 0, y = 0, z = 0;
};
V3 Of(const CPanPoint& p) { return {p.x, p.y, p.z}; }
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double Dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 Cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double Len(V3 a) { return std::sqrt(Dot(a, a)); }

// How a shape takes part in a constraint.
enum class Role { None, Point, Axis, Plane };
// A shape added to GetSupportedGeometry needs a role here too: Residuals treats a coincident pair
// that matches no other branch as two planes.
Role RoleOf(PanGeomShape s) {
  switch (s) {
    case PanGeomPoint:
    case PanGeomSphere: return Role::Point;
    case PanGeomLine:
    case PanGeomSegment:
    case PanGeomCircle:
    case PanGeomArc:
    case PanGeomCylinder:
    case PanGeomCone: return Role::Axis;
    case PanGeomPlane: return Role::Plane;
    default: return Role::None;
  }
}

// Rotation matrix (column vectors) of a rotation vector.
struct Rot {
  double m[3][3];
  V3 operator()(V3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
};
// The length of w is the angle and its direction the axis (Rodrigues' formula). For w = (0, 0,
// pi/2), c is 0 and s is 1, so (1, 0, 0) turns into (0, 1, 0).
Rot RotationOf(V3 w) {
  const double a = Len(w);
  Rot r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  // Without an angle there is no axis to divide out, so the identity is returned.
  if (a < 1e-300) return r;
  const V3 k = w * (1 / a);
  const double c = std::cos(a), s = std::sin(a), t = 1 - c;
  r.m[0][0] = c + k.x * k.x * t, r.m[0][1] = k.x * k.y * t - k.z * s, r.m[0][2] = k.x * k.z * t + k.y * s;
  r.m[1][0] = k.y * k.x * t + k.z * s, r.m[1][1] = c + k.y * k.y * t, r.m[1][2] = k.y * k.z * t - k.x * s;
  r.m[2][0] = k.z * k.x * t - k.y * s, r.m[2][1] = k.z * k.y * t + k.x * s, r.m[2][2] = c + k.z * k.z * t;
  return r;
}

// One constraint reduced to plain numbers, so that the iterations need not go back to the
// geometry.
struct Item {
  int type;
  Role fixedRole, mobileRole;
  V3 fo, fd, mo, md;  // origins relative to the centre, in units of the scale
  double sign;        // +1 aligned, -1 anti-aligned
};

using Params = std::array<double, 6>;  // rotation vector, translation

// Appends the residuals of one constraint with the moving geometry placed.
void Residuals(const Item& c, const Rot& r, V3 t, std::vector<double>& out) {
  // The origin is turned and shifted, the direction only turned, since a translation does not
  // change it.
  const V3 mo = r(c.mo) + t, md = r(c.md);
  auto put = [&](V3 v) { out.insert(out.end(), {v.x, v.y, v.z}); };
  // With sign -1 this is a + b, which vanishes when the directions oppose each other.
  auto same = [&](V3 a, V3 b) { put(a - b * c.sign); };
  // A point on the axis (origin, unit direction) of the other side.
  auto onAxis = [&](V3 p, V3 o, V3 d) { put(Cross(p - o, d)); };
  const Role f = c.fixedRole, m = c.mobileRole;
  switch (c.type) {
    case ConstraintSystem::CONSTRAINT_COINCIDENT:
      if (f == Role::Point && m == Role::Point) {
        put(mo - c.fo);
      } else if (m == Role::Point && f == Role::Axis) {
        // The cross product with a unit direction is as long as the distance from the axis: for p
        // = (3, 0, 5) and the z axis it is (0, -3, 0). The position along the axis stays free.
        onAxis(mo, c.fo, c.fd);
      } else if (f == Role::Point && m == Role::Axis) {
        onAxis(c.fo, mo, md);
      } else if (m == Role::Point && f == Role::Plane) {
        out.push_back(Dot(mo - c.fo, c.fd));
      } else if (f == Role::Point && m == Role::Plane) {
        // Here the plane is the moving side, so its turned normal measures the distance.
        out.push_back(Dot(c.fo - mo, md));
      } else if (f == Role::Axis && m == Role::Axis) {
        same(md, c.fd);
        onAxis(mo, c.fo, c.fd);
      } else if (f == Role::Plane && m == Role::Axis) {
        // A line lies in a plane when it is square to the normal and one of its points is in the
        // plane. The sign plays no part here.
        out.push_back(Dot(md, c.fd));
        out.push_back(Dot(mo - c.fo, c.fd));
      } else if (f == Role::Axis && m == Role::Plane) {
        out.push_back(Dot(md, c.fd));
        out.push_back(Dot(c.fo - mo, md));
      } else {
        same(md, c.fd);
        out.push_back(Dot(mo - c.fo, c.fd));
      }
      return;
    case ConstraintSystem::CONSTRAINT_PARALLEL:
      // Two axes or two planes are parallel when their directions agree, but an axis is parallel
      // to a plane when it is square to the normal. The perpendicular case below swaps the two
      // tests. Neither restricts the translation.
      if (f == m) {
        same(md, c.fd);
      } else {
        out.push_back(Dot(md, c.fd));
      }
      return;
    case ConstraintSystem::CONSTRAINT_PERPENDICULAR:
      if (f == m) {
        out.push_back(Dot(md, c.fd));
      } else {
        same(md, c.fd);
      }
      return;
    case ConstraintSystem::CONSTRAINT_CONCENTRIC:
      if (f == Role::Point && m == Role::Point) {
        put(mo - c.fo);
      } else if (f == Role::Axis && m == Role::Axis) {
        same(md, c.fd);
        onAxis(mo, c.fo, c.fd);
      } else if (f == Role::Axis) {
        // A point or sphere centre only has to lie on the axis; there is no direction to compare.
        onAxis(mo, c.fo, c.fd);
      } else {
        onAxis(c.fo, mo, md);
      }
      return;
  }
}

// The number and order of residuals depend on the items alone, not on x, so entry i means the same
// in every call. The differences in Minimise rely on that.
void AllResiduals(const std::vector<Item>& items, const Params& x, std::vector<double>& out) {
  out.clear();
  const Rot r = RotationOf({x[0], x[1], x[2]});
  const V3 t{x[3], x[4], x[5]};
  for (const Item& c : items) Residuals(c, r, t, out);
}

double SquaredNorm(const std::vector<double>& v) {
  double s = 0;
  for (double e : v) s += e * e;
  return s;
}

// Solves the 6 x 6 system a x = b by elimination with pivoting; false when
// it is singular.
bool Solve6(double a[6][6], double b[6], double x[6]) {
  // Both a and b are overwritten, so the caller has to build them afresh for each attempt.
  for (int c = 0; c < 6; ++c) {
    int p = c;
    for (int r = c + 1; r < 6; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[p][c])) p = r;
    if (std::fabs(a[p][c]) < 1e-300) return false;
    if (p != c) {
      for (int j = 0; j < 6; ++j) std::swap(a[p][j], a[c][j]);
      std::swap(b[p], b[c]);
    }
    for (int r = c + 1; r < 6; ++r) {
      const double f = a[r][c] / a[c][c];
      for (int j = c; j < 6; ++j) a[r][j] -= f * a[c][j];
      b[r] -= f * b[c];
    }
  }
  // Back substitution starts at the last row, where x[5] is the only unknown left.
  for (int r = 5; r >= 0; --r) {
    double s = b[r];
    for (int j = r + 1; j < 6; ++j) s -= a[r][j] * x[j];
    x[r] = s / a[r][r];
  }
  return true;
}

// Bounds the norm over all residuals together, with lengths in scaled units: at a scale of 1000 it
// stands for 1e-7 in model units.
constexpr double kTolerance = 1e-10;

// Damped Gauss-Newton from a start; the residual norm reached.
double Minimise(const std::vector<Item>& items, Params& x, int& iterations) {
  std::vector<double> r, rp, rm;
  AllResiduals(items, x, r);
  double cost = SquaredNorm(r);
  double lambda = 1e-3;
  // The cost is a squared norm, so the limit of 1e-22 means a norm of 1e-11, a tenth of what Solve
  // accepts.
  for (int it = 0; it < 200 && cost > kTolerance * kTolerance * 1e-2; ++it) {
    // The caller passes one counter for all starts, so it ends up as their sum.
    ++iterations;
    // Central differences.
    const size_t n = r.size();
    std::vector<std::array<double, 6>> jac(n);
    for (int k = 0; k < 6; ++k) {
      Params a = x, b = x;
      const double h = 1e-6;
      a[size_t(k)] += h, b[size_t(k)] -= h;
      AllResiduals(items, a, rp);
      AllResiduals(items, b, rm);
      for (size_t i = 0; i < n; ++i) jac[i][size_t(k)] = (rp[i] - rm[i]) / (2 * h);
    }
    // The normal equations: jtj is the Jacobian's transpose times itself, g its transpose times
    // the residuals, which is half the gradient of the cost.
    double jtj[6][6] = {}, g[6] = {};
    for (size_t i = 0; i < n; ++i)
      for (int p = 0; p < 6; ++p) {
        g[p] += jac[i][size_t(p)] * r[i];
        for (int q = 0; q < 6; ++q) jtj[p][q] += jac[i][size_t(p)] * jac[i][size_t(q)];
      }
    // Damping by the identity: directions the constraints leave free get
    // no step, so the motion stays the smallest one.
    double largest = 0;
    // Damping relative to the largest diagonal entry makes lambda a plain ratio, whatever the size
    // of the derivatives.
    for (int p = 0; p < 6; ++p) largest = std::max(largest, jtj[p][p]);
    bool improved = false;
    for (int tries = 0; tries < 16 && !improved; ++tries) {
      double a[6][6], b[6], d[6];
      for (int p = 0; p < 6; ++p) {
        for (int q = 0; q < 6; ++q) a[p][q] = jtj[p][q];
        a[p][p] += lambda * (largest + 1e-300);
        b[p] = -g[p];
      }
      if (!Solve6(a, b, d)) {
        lambda *= 10;
        continue;
      }
      Params next = x;
      for (int p = 0; p < 6; ++p) next[size_t(p)] += d[p];
      AllResiduals(items, next, rp);
      const double c2 = SquaredNorm(rp);
      // Only a strictly lower cost is taken, and r is swapped along with x so that the next
      // gradient uses the residuals of the accepted position. Success eases the damping towards a
      // full Gauss-Newton step; failure raises it, which shortens the step.
      if (c2 < cost) {
        x = next;
        r.swap(rp);
        cost = c2;
        lambda = std::max(lambda / 8, 1e-15);
        improved = true;
      } else {
        lambda *= 8;
      }
    }
    // Nothing lowers the cost any more. This can be a saddle: with normals exactly opposed where
    // they should agree, the difference is 2 long along the normal, while a small turn changes it
    // only sideways. Solve then goes on to another start.
    if (!improved) break;
  }
  return std::sqrt(cost);
}

}  // namespace

std::vector<std::pair<PanGeomShape, PanGeomShape>> ConstraintSystem::GetSupportedGeometry(int type) {
  std::vector<std::pair<PanGeomShape, PanGeomShape>> pairs;
  auto all = [&](std::initializer_list<PanGeomShape> a, std::initializer_list<PanGeomShape> b) {
    for (PanGeomShape x : a)
      for (PanGeomShape y : b) {
        // Looking for both orders keeps one entry per unordered pair: the seven directions crossed
        // with themselves give 28 pairs, not 49.
        const auto p = std::make_pair(x, y), q = std::make_pair(y, x);
        if (std::find(pairs.begin(), pairs.end(), p) == pairs.end() &&
            std::find(pairs.begin(), pairs.end(), q) == pairs.end())
          pairs.push_back(p);
      }
  };
  const auto directions = {PanGeomLine, PanGeomSegment, PanGeomCircle, PanGeomArc,
                           PanGeomPlane, PanGeomCylinder, PanGeomCone};
  const auto axes = {PanGeomLine, PanGeomSegment, PanGeomCircle, PanGeomArc, PanGeomCylinder, PanGeomCone};
  switch (type) {
    case CONSTRAINT_COINCIDENT:
      all({PanGeomPoint}, {PanGeomPoint, PanGeomLine, PanGeomSegment, PanGeomPlane});
      all({PanGeomLine, PanGeomSegment}, {PanGeomLine, PanGeomSegment, PanGeomPlane});
      all({PanGeomPlane}, {PanGeomPlane});
      break;
    case CONSTRAINT_PARALLEL:
    case CONSTRAINT_PERPENDICULAR: all(directions, directions); break;
    case CONSTRAINT_CONCENTRIC:
      all(axes, axes);
      all(axes, {PanGeomPoint, PanGeomSphere});
      all({PanGeomSphere}, {PanGeomPoint, PanGeomSphere});
      break;
  }
  return pairs;
}

bool ConstraintSystem::AddConstraint(int type, const IPanGeometryPtr& fixed, const IPanGeometryPtr& mobile,
                                     bool antiAligned) {
  if (!fixed || !mobile) return false;
  const auto pairs = GetSupportedGeometry(type);
  const PanGeomShape a = fixed->GetShape(), b = mobile->GetShape();
  // Either side may be the moving one, so both orders match. An unknown type has an empty list and
  // is refused here as well.
  if (std::none_of(pairs.begin(), pairs.end(), [&](const auto& p) {
        return (p.first == a && p.second == b) || (p.first == b && p.second == a);
      }))
    return false;
  m_constraints.push_back({type, fixed, mobile, antiAligned});
  return true;
}

ConstraintSystemStatus ConstraintSystem::Solve(CPanTransform& transform, const CPanPoint& centre) const {
  ConstraintSystemStatus status;
  // Set before the first return, so that no failure leaves an earlier result in the caller's
  // transform.
  transform = CPanTransform();
  if (m_constraints.empty()) return status;
  // Lengths are measured in units of the geometry's size about the centre,
  // so that a tolerance means the same for every model.
  const V3 c = Of(centre);
  double scale = 0;
  for (const Constraint& k : m_constraints)
    scale = std::max({scale, Len(Of(k.fixed->GetOrigin()) - c), Len(Of(k.mobile->GetOrigin()) - c)});
  // The scale is 0 when all origins sit on the centre; 1 keeps the divisions below defined.
  if (!(scale > 0) || !std::isfinite(scale)) scale = 1;
  std::vector<Item> items;
  for (const Constraint& k : m_constraints) {
    Item it;
    it.type = k.type;
    it.fixedRole = RoleOf(k.fixed->GetShape());
    it.mobileRole = RoleOf(k.mobile->GetShape());
    it.fo = (Of(k.fixed->GetOrigin()) - c) * (1 / scale);
    it.mo = (Of(k.mobile->GetOrigin()) - c) * (1 / scale);
    it.fd = Of(k.fixed->GetDirection());
    it.md = Of(k.mobile->GetDirection());
    it.sign = k.anti ? -1 : 1;
    const bool needsDirection = it.fixedRole != Role::Point || it.mobileRole != Role::Point;
    // A zero direction would make products such as the distance to a plane vanish at any position,
    // a false solution, so the solve ends here.
    if (needsDirection && ((it.fixedRole != Role::Point && Len(it.fd) == 0) ||
                           (it.mobileRole != Role::Point && Len(it.md) == 0)))
      return status;
    items.push_back(it);
  }
  // Starts: the current position, then half turns and quarter turns about
  // the axes, where the current position sits on a saddle of the residual.
  const double h = M_PI, q = M_PI / 2;
  // The order matters: the search stops at the first start that succeeds, so the unturned position
  // is preferred over the turned ones.
  const Params starts[] = {{0, 0, 0, 0, 0, 0}, {h, 0, 0, 0, 0, 0},  {0, h, 0, 0, 0, 0},  {0, 0, h, 0, 0, 0},
                           {q, 0, 0, 0, 0, 0}, {-q, 0, 0, 0, 0, 0}, {0, q, 0, 0, 0, 0},  {0, -q, 0, 0, 0, 0},
                           {0, 0, q, 0, 0, 0}, {0, 0, -q, 0, 0, 0}};
  double best = INFINITY;
  Params found{};
  for (const Params& s : starts) {
    Params x = s;
    const double left = Minimise(items, x, status.nIterations);
    // The strict comparison lets the earlier start win a tie and never takes a NaN.
    if (left < best) best = left, found = x;
    if (left <= kTolerance) break;
  }
  status.dResidual = best;
  if (!(best <= kTolerance)) return status;
  status.bSuccess = 1;
  // p' = R (p - c) + c + t, as a transform of row vectors.
  const Rot r = RotationOf({found[0], found[1], found[2]});
  const V3 t = V3{found[3], found[4], found[5]} * scale;
  // Multiplied out, the rotation acts on p itself and the rest is a constant shift. With c = (1,
  // 0, 0), a quarter turn about z and no t, the shift is (1, -1, 0), which brings the centre back
  // onto itself.
  const V3 move = c - r(c) + t;
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) transform.m[i][j] = r.m[j][i];
  transform.m[3][0] = move.x, transform.m[3][1] = move.y, transform.m[3][2] = move.z;
  // Exact axes stay exact: rounding noise of a rotation that is none goes.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      if (std::fabs(transform.m[i][j] - (i == j ? 1.0 : 0.0)) < 1e-15) transform.m[i][j] = i == j ? 1.0 : 0.0;
  return status;
}

}  // namespace core
