// Snaps on a 3D model: a snap traces a ray through the engine window at a
// client point and keeps what it hit. The body snap hits the body under the
// point.
#pragma once

#include <ctlbase/panrecords.h>
#include <viewcore/panview.h>

class CDOLVControl;

class CSnap {
 public:
  virtual ~CSnap() = default;
  // Traces the point; true on a hit, which stays the current hit.
  virtual bool HitTest(int x, int y, UINT keys) = 0;
  bool HasHit() const { return m_bHit; }
  // The node hit (body, part or assembly) and the point in model coordinates.
  PanNodeRef GetHitRef() const { return m_hit; }
  const tagPAN_Point& GetHitPoint() const { return m_point; }

 protected:
  bool m_bHit = false;
  PanNodeRef m_hit{0, 0};
  tagPAN_Point m_point{};
};

// Hits the body under a client point of the engine window. With a
// restriction only bodies below that node count.
class CSnapBody : public CSnap {
 public:
  CSnapBody(CDOLVControl* control, HWND owner, int restriction = 0)
      : m_pControl(control), m_hOwner(owner), m_nRestriction(restriction) {}
  bool HitTest(int x, int y, UINT keys) override;

 private:
  CDOLVControl* m_pControl;
  HWND m_hOwner;
  int m_nRestriction;
};
