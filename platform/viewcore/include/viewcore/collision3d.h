// The engine's 3D collision search request (PAN_CTLM_DETECTCOLLISIONS with
// w 1): the program names the model nodes of one or two sets and a
// clearance; the engine calls it back once for every pair of nodes whose
// geometry comes closer than the clearance (touching, crossing or one
// inside the other is a distance of 0).
#pragma once

#include <cstdint>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "viewcore/pangeom.h"

// A model node as the request names it: its identifier, 0, and its entity
// type (handed back unchanged).
struct PAN_3DNodeRef {
  uint32_t nID = 0;
  uint32_t nReserved = 0;
  uint32_t nType = 0;
};
static_assert(sizeof(PAN_3DNodeRef) == 12);

// One pair found.
class IVec3DCollisionResult {
 public:
  virtual ~IVec3DCollisionResult() = default;
  virtual PAN_3DNodeRef GetFirstNode() const = 0;
  virtual PAN_3DNodeRef GetSecondNode() const = 0;
  // The closest point of each node (one point where they meet).
  virtual void GetClosestPoints(CPanPoint& first, CPanPoint& second) const = 0;
  // Where the surfaces of the two cross: the points where an edge of one
  // node's triangles passes through a triangle of the other (empty when
  // they only come near).
  virtual void GetIntersectionPoints(std::vector<CPanPoint>& points) const = 0;
  // The two points that fail the clearance (the closest points).
  virtual void GetClearanceFailurePoints(CPanPoint& first, CPanPoint& second) const = 0;
};

class IVec3DCollisionDetectionRequest {
 public:
  virtual const std::vector<PAN_3DNodeRef>& GetFirstNodeSet() = 0;
  // Empty: the nodes of the first set are tested against each other.
  virtual const std::vector<PAN_3DNodeRef>& GetSecondNodeSet() = 0;
  virtual double GetClearance() = 0;
  // One pair; false ends the search.
  virtual bool OnCollision(boost::shared_ptr<IVec3DCollisionResult> result) = 0;
  virtual ~IVec3DCollisionDetectionRequest() = default;
};
