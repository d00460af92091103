// The camera of a 3D view: eye, target and up direction, and its frame as a
// transform.
#pragma once

#include "viewcore/pangeom.h"

// A 3D view's camera: the eye, the point it looks at and the up direction.
// As a transform it is the camera's own frame placed in the model (a point
// in camera coordinates times the transform gives the model point): the
// origin at the eye, the z axis from the target back to the eye and as long
// as their distance, the y axis the up direction made square to the line of
// sight (unit length), the x axis y cross z (unit length).
class CPanCamera {
 public:
  // At (0, 0, 1) looking at the origin, y up.
  CPanCamera() = default;
  CPanCamera(const CPanPoint& position, const CPanPoint& target, const CPanPoint& up)
      : m_position(position), m_target(target), m_up(up) {}
  // The eye at the frame's origin, the target back along its z axis, the up
  // direction its y axis scaled to unit length ((0, 1, 0) for a y axis of 0).
  explicit CPanCamera(const CPanTransform& frame);

  const CPanPoint& GetPosition() const { return m_position; }
  const CPanPoint& GetTarget() const { return m_target; }
  const CPanPoint& GetUpDirection() const { return m_up; }
  // The camera's frame; false (and the identity) when the eye is on the
  // target or the up direction lies along the line of sight.
  bool GetTransform(CPanTransform& out) const;

 private:
  CPanPoint m_position{0, 0, 1};
  CPanPoint m_target{0, 0, 0};
  CPanPoint m_up{0, 1, 0};
};
