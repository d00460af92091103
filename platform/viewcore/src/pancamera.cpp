// The camera of a 3D view and its frame.
#include "viewcore/pancamera.h"

namespace {

CPanPoint Minus(const CPanPoint& a, const CPanPoint& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
CPanPoint Cross(const CPanPoint& a, const CPanPoint& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
CPanPoint Scaled(const CPanPoint& a, double k) { return {a.x * k, a.y * k, a.z * k}; }

}  // namespace

// Rows of the frame are side, up, back and position. Row 2 keeps its length, so subtracting it
// from the position puts the target at the true distance. A zero up row falls back to the y axis.
CPanCamera::CPanCamera(const CPanTransform& frame) {
  const auto row = [&](int i) { return CPanPoint(frame.m[i][0], frame.m[i][1], frame.m[i][2]); };
  m_position = row(3);
  m_target = Minus(m_position, row(2));
  const CPanPoint up = row(1);
  const double n = up.Norm();
  m_up = n > 0 ? Scaled(up, 1 / n) : CPanPoint(0, 1, 0);
}

// Starts from identity, which is also what a failed call leaves in out.
bool CPanCamera::GetTransform(CPanTransform& out) const {
  out = CPanTransform();
  const CPanPoint back = Minus(m_position, m_target);
  const double distance = back.Norm();
  const CPanPoint side = Cross(m_up, back);
  const double width = side.Norm();
  // Width is zero when up is parallel to the view line; the negated tests also catch NaN.
  if (!(distance > 0) || !(width > 0)) return false;
  const CPanPoint x = Scaled(side, 1 / width);
  const CPanPoint y = Scaled(Cross(back, x), 1 / distance);
  const CPanPoint axes[4] = {x, y, back, m_position};
  for (int i = 0; i < 4; ++i) out.m[i][0] = axes[i].x, out.m[i][1] = axes[i].y, out.m[i][2] = axes[i].z;
  return true;
}
