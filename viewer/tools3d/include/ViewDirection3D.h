// View directions of an engine control: the standard views of a 3D control,
// the neutral view and the camera (eye, target, up) of the view. A direction
// reaches the control as a view record that carries only its view matrix.
#pragma once

#include <DOLVControl.h>
#include <viewcore/pangeom.h>

#include <cmath>
#include <cstring>

namespace view3d_detail {

inline bool Unit(double v[3]) {
  double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  if (n < 1e-12) return false;
  for (int i = 0; i < 3; ++i) v[i] /= n;
  return true;
}

inline void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

inline void SendMatrix(CDOLVControl* control, const CPanTransform& turn) {
  PAN_VIEW record;
  std::memset(&record, 0, sizeof record);
  record.nID = -2;
  turn.ToHMatrix(record.Matrix);
  control->SetView(-2, &record);
}

}  // namespace view3d_detail

// Looks from eye toward target with up upward on the screen. The control
// shows the whole page from there; without fit it keeps its zoom. False (and
// nothing sent) for a control without a window or a degenerate direction.
inline BOOL Set3DViewDirection(CDOLVControl* control, const tagPAN_Point& eye, const tagPAN_Point& target,
                               const tagPAN_Point& up, BOOL fit) {
  using namespace view3d_detail;
  if (!control || !control->GetSafeHwnd()) return FALSE;
  double dir[3] = {eye.x - target.x, eye.y - target.y, eye.z - target.z};
  double top[3] = {up.x, up.y, up.z}, right[3], upright[3];
  if (!Unit(dir)) return FALSE;
  Cross(top, dir, right);
  if (!Unit(right)) {
    // Up along the direction: any upright that is square to it.
    double other[3] = {std::fabs(dir[2]) < 0.9 ? 0.0 : 1.0, 0.0, std::fabs(dir[2]) < 0.9 ? 1.0 : 0.0};
    Cross(other, dir, right);
    Unit(right);
  }
  Cross(dir, right, upright);
  CPanTransform turn;
  const double* axes[3] = {right, upright, dir};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) turn.m[r][c] = axes[c][r];
  LONG zoom = fit ? 0 : control->GetZoom(PAN_ZOOM_PERCENT);
  SendMatrix(control, turn);
  if (!fit && zoom > 0) control->SetZoom(PAN_ZOOM_PERCENT, zoom);
  return TRUE;
}

// The camera of the control's view: the target at the origin, the eye one
// unit along the view direction, and the screen's up direction.
inline BOOL Get3DViewDirection(CDOLVControl* control, tagPAN_Point& eye, tagPAN_Point& target, tagPAN_Point& up) {
  if (!control || !control->GetSafeHwnd()) return FALSE;
  PAN_VIEW record;
  std::memset(&record, 0, sizeof record);
  control->GetView(record);
  const auto& m = record.Matrix.m;
  target = {0, 0, 0};
  eye = {m[0][2], m[1][2], m[2][2]};
  up = {m[0][1], m[1][1], m[2][1]};
  return TRUE;
}

// The neutral view: the plan view at scale 1.0, the page fitted.
inline void Reset3DView(CDOLVControl* control) {
  if (control && control->GetSafeHwnd()) view3d_detail::SendMatrix(control, CPanTransform());
}

// The standard views, each with its eye direction and up direction; the page
// is fitted.
inline BOOL Set3DStandardView(CDOLVControl* control, double ex, double ey, double ez, double ux, double uy,
                              double uz) {
  return Set3DViewDirection(control, tagPAN_Point{ex, ey, ez}, tagPAN_Point{0, 0, 0}, tagPAN_Point{ux, uy, uz}, TRUE);
}
inline BOOL Set3DViewIso(CDOLVControl* c) { return Set3DStandardView(c, 1, 1, 1, 0, 0, 1); }
inline BOOL Set3DViewTop(CDOLVControl* c) { return Set3DStandardView(c, 0, 0, 1, -1, 0, 0); }
inline BOOL Set3DViewBottom(CDOLVControl* c) { return Set3DStandardView(c, 0, 0, -1, 1, 0, 0); }
inline BOOL Set3DViewFront(CDOLVControl* c) { return Set3DStandardView(c, 1, 0, 0, 0, 0, 1); }
inline BOOL Set3DViewBack(CDOLVControl* c) { return Set3DStandardView(c, -1, 0, 0, 0, 0, 1); }
inline BOOL Set3DViewLeft(CDOLVControl* c) { return Set3DStandardView(c, 0, -1, 0, 0, 0, 1); }
inline BOOL Set3DViewRight(CDOLVControl* c) { return Set3DStandardView(c, 0, 1, 0, 0, 0, 1); }
