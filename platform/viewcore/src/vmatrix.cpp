// The view matrix of an eye direction.
#include <viewcore/vmatrix.h>

#include <cmath>

namespace {
struct V {
  double x, y, z;
};
V Cross(const V& a, const V& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
bool Normalize(V& v) {
  double n = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // Too short to have a direction: v is left as it was for the caller to replace.
  if (n < 1e-12) return false;
  v = {v.x / n, v.y / n, v.z / n};
  return true;
}
}  // namespace

void create_vmatrix(double x, double y, double z, hmatrix& out) {
  V eye{x, y, z};
  if (!Normalize(eye)) eye = {0, 0, 1};
  V right = Cross({0, 0, 1}, eye);
  // Looking along z leaves no cross product, so right is chosen by hand; its sign makes up come
  // out as +y from above and from below.
  if (!Normalize(right)) right = eye.z >= 0 ? V{1, 0, 0} : V{-1, 0, 0};
  V up = Cross(eye, right);
  CPanTransform t;
  const V axes[3] = {right, up, eye};
  // The axes fill columns, so a row vector times t gives its parts along right, up and eye.
  for (int c = 0; c < 3; ++c) {
    t.m[0][c] = axes[c].x;
    t.m[1][c] = axes[c].y;
    t.m[2][c] = axes[c].z;
  }
  t.ToHMatrix(out);
}
