// Show and hit requests of the engine library for 2D documents: the
// highlight a show request carries (PAN_CTLM_SHOWENTITY) and the 2D snap
// request whose hits the engine reports back (PAN_CTLM_GETHITS w 2).
#pragma once

#include <cstdint>
#include <memory>

#include "viewcore/pan2dgeom.h"
#include "viewcore/vecentity.h"

// How the entities of a show request are highlighted: a mode, a colour
// (0x00BBGGRR; false or -1: the engine's own) and a flag.
class IVec2DHighlight {
 public:
  virtual ~IVec2DHighlight() = default;
  virtual int GetHighlightMode() = 0;
  virtual bool GetHighlightColor(int& colour) = 0;
  virtual bool GetHighlightFlag() = 0;
  virtual int GetHighlightStyle() { return 0; }
};

// PAN_CTLM_SHOWENTITY with w = PAN_ECADSHOW_*: the entities of its set.
// Highlighting answers the highlight's number, which w 3 with l = that
// number ends again (w 6 with l 0 ends every highlight).
#define PAN_ECADSHOW_HIGHLIGHT 2
#define PAN_ECADSHOW_ENDHIGHLIGHT 3
#define PAN_ECADSHOW_ZOOM 4
#define PAN_ECADSHOW_ENDALL 6
class IVec2DShowEntity : public IVec2DHighlight, public IVecEntitySet {
 public:
  int GetHighlightStyle() override { return 0; }
};

typedef std::shared_ptr<const IPan2DGeometry> IPan2DGeometryPtr;

// The 2D snap request: the engine reads the point, tolerances, wanted snap
// and geometry kinds and reports each hit with AddHit.
class IVec2DSnap {
 public:
  enum : uint16_t {
    PAN_SNAP_DEFAULT = 0x1,  // the point of the geometry nearest the snap point
    PAN_SNAP_CENTER = 0x2,   // the centre of an arc or disc
    PAN_SNAP_MIDDLE = 0x4,   // the middle of a segment
    PAN_SNAP_END = 0x8,      // an end or corner
  };
  virtual ~IVec2DSnap() = default;
  virtual CPanPoint GetPoint() = 0;
  // Fills the tolerances (world units) and answers the flags word.
  virtual uint32_t GetTolerance(double& x, double& y) = 0;
  virtual uint16_t GetSnapKinds() = 0;
  virtual uint16_t GetGeometryKinds() = 0;
  virtual double GetSnapValueA() = 0;
  virtual double GetSnapValueB() = 0;
  // The layer to look on: 0 every layer.
  virtual int GetLayer() { return 0; }
  virtual bool AddHit(uint16_t kind, const CPanPoint& point, IPan2DGeometryPtr geometry, IVecEntityPtr entity) = 0;
};

// PAN_CTLM_GETHITS (w 2): a snap request with the set of entity types to
// look at (type count -1: every type).
class IVec2DEntitySnap : public IVec2DSnap, public IVecEntitySet {};

#define PAN_GETHITS_ENTITYSNAP 2

// PAN_CTLM_GETHITS (w 4): the hyperlinks of the current page whose area
// lies within the request's tolerance of its point. The engine hands them
// over once per query; they stay valid until its next hyperlink query.
class CPanLink;
#include <vector>
class IVec2DHyperLinkSnap : public IVec2DSnap {
 public:
  // Answers true when the list is empty.
  virtual bool SetHyperlinks(const std::vector<CPanLink*>& links) = 0;
  bool AddHit(uint16_t, const CPanPoint&, IPan2DGeometryPtr, IVecEntityPtr) override { return true; }
};

#define PAN_GETHITS_HYPERLINK 4
