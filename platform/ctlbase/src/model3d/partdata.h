// The engine's part objects and model commands (ctlbase/panpartdata.h).
#pragma once

#include <boost/any.hpp>
#include <windows.h>

#include "ctlbase/panpartdata.h"

namespace ctlbase {
struct EngineWindow;
}

namespace ctlbase::model3d {

// PAN_CTLM_GETENTITYDATA w 0: the object of the request's kind for its
// entity, delivered and kept until released; result 1 when delivered.
int PartObject(EngineWindow* w, const PAN_CtlEntityDataRequest& r, LRESULT& result);
// PAN_CTLM_MODELCOMMAND w 1: bodies below the entity with equal meshes come
// to share one; result is the number of bodies that took another's mesh.
int DetectIdenticalParts(EngineWindow* w, const boost::any& ref, LRESULT& result);
// PAN_CTLM_MODELCOMMAND w 2.
int ReleaseData(EngineWindow* w, const PAN_CtlReleaseData& r);

}  // namespace ctlbase::model3d
