// Snaps on the topology of a 3D model: the vertex, the edge, the middle of
// an edge and the centre of a circular edge nearest a client point, within
// a few pixels of it on the screen. Geometry hidden behind the face under
// the point, and bodies that are not shown, are not snapped to.
#pragma once

#include "Snap3D.h"

// Pick tolerance of the topology snaps, in client pixels.
constexpr double kSnap3DTolerance = 5.0;

class CSnapVertex : public CSnap {
 public:
  CSnapVertex(CDOLVControl* control, HWND owner) : m_pControl(control), m_hOwner(owner) {}
  bool HitTest(int x, int y, UINT keys) override;

 private:
  CDOLVControl* m_pControl;
  HWND m_hOwner;
};

// An edge near the point: the nearest point of the edge is the snap point.
class CSnapEdge : public CSnap {
 public:
  CSnapEdge(CDOLVControl* control, HWND owner) : m_pControl(control), m_hOwner(owner) {}
  bool HitTest(int x, int y, UINT keys) override;

  // What the engine tells of an edge: its ends, the point halfway along it,
  // whether it is an analytic circle, and the point of it nearest the pick.
  struct EdgeInfo {
    tagPAN_Point start{}, end{}, middle{}, nearest{};
    bool circle = false;
  };

 protected:
  // Whether the edge can be snapped to at all (the arc-centre snap takes
  // circles only), and the point snapped to on an edge that was picked.
  virtual bool Wants(const EdgeInfo&) const { return true; }
  virtual tagPAN_Point SnapPointOf(const EdgeInfo& edge) const { return edge.nearest; }

 private:
  CDOLVControl* m_pControl;
  HWND m_hOwner;
};

class CSnapMidEdge : public CSnapEdge {
 public:
  using CSnapEdge::CSnapEdge;

 protected:
  tagPAN_Point SnapPointOf(const EdgeInfo& edge) const override { return edge.middle; }
};

class CSnapArcCenter : public CSnapEdge {
 public:
  using CSnapEdge::CSnapEdge;

 protected:
  bool Wants(const EdgeInfo& edge) const override { return edge.circle; }
  // A closed circle's halfway point lies opposite its start.
  tagPAN_Point SnapPointOf(const EdgeInfo& edge) const override {
    return {(edge.start.x + edge.middle.x) / 2, (edge.start.y + edge.middle.y) / 2,
            (edge.start.z + edge.middle.z) / 2};
  }
};
