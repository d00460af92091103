// Snaps on a 3D model: a snap traces a ray through the engine window at a
// client point and keeps what it hit. The body snap hits the body under the
// point.
#pragma once

#include <ctlbase/panrecords.h>
#include <cstdio>
#include <string>
#include <viewcore/panview.h>

class CDOLVControl;
class CPanSnapHit;

// Posted by a snap to its tool window on a click on a hit: w 0, l the snap.
#ifndef WM_NYX_SNAP3D
#define WM_NYX_SNAP3D 2292
#endif

class CSnap {
 public:
  virtual ~CSnap() = default;
  // Traces the point; true on a hit, which stays the current hit.
  virtual bool HitTest(int x, int y, UINT keys) = 0;
  bool HasHit() const { return m_bHit; }
  // The node hit (body, part or assembly) and the point in model coordinates.
  PanNodeRef GetHitRef() const { return m_hit; }
  const tagPAN_Point& GetHitPoint() const { return m_point; }
  // The point a markup takes from the snap, its unit code, and the snap's
  // description ("(x, y, z)" with the decimals asked for).
  virtual tagPAN_Point GetSnapPoint() const { return m_point; }
  virtual int GetSnapUnit() const { return 0; }
  virtual std::string FormatSnapInfo(int digits) const {
    char text[256];
    std::snprintf(text, sizeof text, "(%.*f, %.*f, %.*f)", digits, m_point.x, digits, m_point.y, digits, m_point.z);
    return text;
  }
  // Whether a double click may open the mass properties while this snap
  // is active.
  virtual bool AllowsMassPropertiesDblClk() const { return true; }
  // A click: the snap tells its tool window; the view goes on with its own
  // click handling only when PassesClick says so. ShowTip runs on the view's
  // timer.
  virtual int Accept() { return 0; }
  virtual bool PassesClick() { return false; }
  virtual int ShowTip() { return 0; }
  // The engine's hit object of the last trace, for snaps that trace through
  // the engine's ray request; null otherwise.
  virtual CPanSnapHit* GetCurrentHit() const { return nullptr; }
  // -1 from construction; the markup view acts on a posted snap only at 1.
  int m_nState = -1;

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
