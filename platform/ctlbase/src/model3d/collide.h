// 3D collision search of a document's model (PAN_CTLM_DETECTCOLLISIONS, w 1).
#pragma once

#include "ctlbase/document.h"
#include "viewcore/collision3d.h"

namespace ctlbase::model3d {

// Reports to the request every pair of its nodes (the first set against the
// second, or within the first when the second is empty; a node and the
// nodes above or below it are not a pair) whose geometry lies within the
// clearance, until the request answers false. PAN_ERR_NOTAVAILABLE when a
// node is not in the model, PAN_ERR_UNSUPPORTED without a model.
int DetectCollisions3D(Document& doc, IVec3DCollisionDetectionRequest& request);

}  // namespace ctlbase::model3d
