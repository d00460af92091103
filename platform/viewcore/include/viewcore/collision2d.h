// The engine's 2D collision search request (PAN_CTLM_DETECTCOLLISIONS): the
// program hands it one or two entity sets and a distance; the engine calls it
// back once for every pair of entities lying within that distance.
#pragma once

#include <cstdint>
#include <string>

#include <boost/shared_ptr.hpp>

#include "viewcore/pangeom.h"
#include "viewcore/vecentity.h"

// The layer a hit was found on.
class IVec2DCollisionLayer {
 public:
  virtual ~IVec2DCollisionLayer() = default;
  virtual uint16_t GetLayerIndex() const = 0;
};

// One pair found: the two entities, their distance (0 or below when they
// touch or overlap) and the closest point of each, in engine coordinates.
class IVec2DCollisionHit {
 public:
  virtual ~IVec2DCollisionHit() = default;
  virtual IVecEntityPtr GetEntity1() const = 0;
  virtual IVecEntityPtr GetEntity2() const = 0;
  virtual double GetDistance() const = 0;
  virtual CPanPoint GetPoint1() const = 0;
  virtual CPanPoint GetPoint2() const = 0;
  virtual boost::shared_ptr<IVec2DCollisionLayer> GetLayer() const = 0;
};

class IVec2DCollisionDetectionRequest {
 public:
  virtual ~IVec2DCollisionDetectionRequest() = default;
  virtual IVecEntitySet* GetFirstSet() = 0;
  // The first set again when the first set is tested against itself.
  virtual IVecEntitySet* GetSecondSet() = 0;
  // Whether the entities' drawn outlines (widths included) are measured.
  virtual bool UseOutlines() = 0;
  // Whether touching and overlapping pairs are reported.
  virtual bool ReportTouching() = 0;
  virtual double GetSearchDistance() = 0;
  // The attribute that carries an entity's net; pairs of one net are not
  // reported when SkipSameNet answers true.
  virtual bool GetNetAttribute(std::string& name) = 0;
  // Whether the search ends at the first hit.
  virtual bool StopAtFirstHit() = 0;
  virtual bool SkipSameNet() = 0;
  // One pair; false ends the search.
  virtual bool OnCollision(IVec2DCollisionHit& hit) = 0;
  // Asked while the search runs (done and total of the work, and a phase);
  // false ends it.
  virtual bool KeepGoing(int done, int total, int phase) = 0;
};
