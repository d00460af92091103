// The face snap: a ray from the near to the far side of the model through a
// client point, and the point where it meets the first face.
#include <cmath>

#include <DOLVControl.h>
#include <DOLVEntityQueries.h>

#include "SnapFace3D.h"

bool CSnapFace::HitTest(int x, int y, UINT) {
  m_bHit = false;
  m_hit = {0, 0};
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return false;
  tagPAN_Point nearPoint{double(x), double(y), 0.0}, farPoint{double(x), double(y), 1.0};
  m_pControl->ClientToWorld(nearPoint);
  m_pControl->ClientToWorld(farPoint);
  PAN_CtlRayHit ray;
  ray.origin = nearPoint;
  ray.direction = {farPoint.x - nearPoint.x, farPoint.y - nearPoint.y, farPoint.z - nearPoint.z};
  if (!(std::fabs(ray.direction.x) + std::fabs(ray.direction.y) + std::fabs(ray.direction.z) > 0)) return false;
  m_pControl->GetEntityInfo8(reinterpret_cast<LPARAM>(&ray));
  const auto* face = boost::any_cast<PAN_EntityRef>(&ray.result);
  if (!face) return false;
  m_hit = {int32_t(face->first), 0};
  m_point = ray.point;
  m_bHit = true;
  return true;
}
