// The camera of a 3D view's engine control: standard views, camera by eye,
// target and up, re-centring and zooming to a range.
#include "ViewDirection3D.h"

#include <ModelTools3D.h>
#include <ctlbase/panmodel.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sets and reads the camera of a 3D control and moves the model under it. The standard views go
// through Set3DViewDirection, which resets the view and then hands over eye, target and up.
// Centring leaves the camera alone and shifts the model's transform instead, so the extents the
// control reports move as well. Zoom3DViewToRange combines such a shift with new view extents.
bool Live(CDOLVControl* control) { return control && control->GetSafeHwnd(); }

// The negated test also counts a range with NaN in x or y as empty. Z is not looked at, and a
// single point (min equal to max) is not empty.
bool EmptyRange(const tagPAN_Rect& r) { return !(r.max.x >= r.min.x && r.max.y >= r.min.y); }

// The centre and the largest side of the current page's extents.
bool ModelExtents(CDOLVControl* control, tagPAN_Point& centre, double& cube) {
  tagPAN_Rect r{};
  control->GetPageSize(r, control->GetPage());
  if (EmptyRange(r)) return false;
  centre = {(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2, (r.min.z + r.max.z) / 2};
  // EmptyRange does not check z, hence the absolute value. A box of 10 by 4 by 2 gives a cube of
  // 10.
  cube = std::max({r.max.x - r.min.x, r.max.y - r.min.y, std::fabs(r.max.z - r.min.z)});
  return true;
}

// The eye serves as a direction from the origin, since fit is TRUE and the distance is worked out
// from the model's size.
BOOL StandardView(CDOLVControl* control, double ex, double ey, double ez, double ux, double uy, double uz) {
  return Set3DViewDirection(control, tagPAN_Point{ex, ey, ez}, tagPAN_Point{0, 0, 0}, tagPAN_Point{ux, uy, uz}, TRUE);
}

}  // namespace

BOOL Reset3DView(CDOLVControl* control) {
  if (!Live(control)) return FALSE;
  PAN_VIEW record;
  // Zeroing first gives each field not set below a defined value.
  std::memset(&record, 0, sizeof record);
  record.nID = -2;
  CPanTransform().ToHMatrix(record.Matrix);
  control->SetView(-2, &record);
  return TRUE;
}

BOOL Set3DViewDirection(CDOLVControl* control, const tagPAN_Point& eye, const tagPAN_Point& target,
                        const tagPAN_Point& up, BOOL fit) {
  if (!Live(control)) return FALSE;
  PAN_CtlCamera camera{eye, target, up};
  if (fit) {
    tagPAN_Point centre{};
    double cube = 0;
    double d[3] = {eye.x - target.x, eye.y - target.y, eye.z - target.z};
    double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    if (len > 0 && ModelExtents(control, centre, cube)) {
      // Keeps the direction and puts the eye three cube sides from the target. With a cube of 10
      // and an eye at (1,1,1), len is 1.732 and k is 17.32, so the eye lands at (17.32, 17.32,
      // 17.32), a distance of 30. With eye equal to target, or no extents, the eye is used as
      // given.
      double k = 6 * (cube / 2) / len;
      camera.position = {target.x + d[0] * k, target.y + d[1] * k, target.z + d[2] * k};
    }
  }
  // The reset comes before the camera request, so that the new camera is applied on top of the
  // reset view and is not undone by it.
  Reset3DView(control);
  control->Request1122(reinterpret_cast<LPARAM>(&camera));
  return TRUE;
}

// The three outputs are left untouched when the result is FALSE.
BOOL Get3DViewDirection(CDOLVControl* control, tagPAN_Point& eye, tagPAN_Point& target, tagPAN_Point& up) {
  if (!Live(control)) return FALSE;
  PAN_CtlCamera camera{};
  control->Request1123(reinterpret_cast<LPARAM>(&camera));
  eye = camera.position;
  target = camera.target;
  up = camera.up;
  return TRUE;
}

BOOL Set3DViewIso(CDOLVControl* c) { return StandardView(c, 1, 1, 1, 0, 0, 1); }
// Z is the line of sight here, so up has to be another axis; -X puts the front side, which faces
// +X, at the bottom of the picture.
BOOL Set3DViewTop(CDOLVControl* c) { return StandardView(c, 0, 0, 1, -1, 0, 0); }
BOOL Set3DViewBottom(CDOLVControl* c) { return StandardView(c, 0, 0, -1, 1, 0, 0); }
BOOL Set3DViewFront(CDOLVControl* c) { return StandardView(c, 1, 0, 0, 0, 0, 1); }
BOOL Set3DViewBack(CDOLVControl* c) { return StandardView(c, -1, 0, 0, 0, 0, 1); }
BOOL Set3DViewLeft(CDOLVControl* c) { return StandardView(c, 0, -1, 0, 0, 0, 1); }
BOOL Set3DViewRight(CDOLVControl* c) { return StandardView(c, 0, 1, 0, 0, 0, 1); }

BOOL TranslateModelView(CDOLVControl* control, double dx, double dy, double dz) {
  if (!Live(control)) return FALSE;
  hmatrix h{};
  PAN_EntityRef model(0, nullptr);
  control->GetTransform(PAN_TRANSFORM_MODEL, &h, model);
  // The shift is applied after the existing transform, so dx, dy and dz are measured in the space
  // where the model already stands.
  CPanTransform moved = CPanTransform(h).Then(CPanTransform::Translation(dx, dy, dz));
  moved.ToHMatrix(h);
  control->SetTransform(PAN_TRANSFORM_MODEL, &h, model);
  return TRUE;
}

BOOL CenterOnPoint(CDOLVControl* control, const tagPAN_Point& p) {
  // The engine reports extents after the model's transform, so the point is
  // already where the view shows it.
  return TranslateModelView(control, -p.x, -p.y, -p.z);
}

BOOL Recenter3DView(CDOLVControl* control) {
  if (!Live(control)) return FALSE;
  tagPAN_Point centre{};
  double cube = 0;
  // Nothing to centre counts as success; FALSE is kept for a control without a window.
  if (!ModelExtents(control, centre, cube)) return TRUE;
  return CenterOnPoint(control, centre);
}

BOOL Recenter3DViewOnSelection(CDOLVControl* control, C3DSelector* selector) {
  if (!Live(control) || !selector) return FALSE;
  if (selector->GetCount() == 0) return TRUE;
  tagPAN_Rect r = selector->GetSelectionRange();
  if (EmptyRange(r)) return TRUE;
  return CenterOnPoint(control, tagPAN_Point{(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2, (r.min.z + r.max.z) / 2});
}

BOOL Zoom3DViewToRange(CDOLVControl* control, const tagPAN_Rect& range) {
  if (!Live(control) || EmptyRange(range)) return FALSE;
  tagPAN_Point centre{(range.min.x + range.max.x) / 2, (range.min.y + range.max.y) / 2,
                      (range.min.z + range.max.z) / 2};
  CenterOnPoint(control, centre);
  // The range moved with the model; the window keeps its size.
  tagPAN_Rect shown = range;
  // The range follows the model: x from 10 to 30 has its centre at 20 and becomes -10 to 10.
  for (tagPAN_Point* p : {&shown.min, &shown.max}) p->x -= centre.x, p->y -= centre.y, p->z -= centre.z;
  control->SetViewExtents(shown);
  return TRUE;
}
