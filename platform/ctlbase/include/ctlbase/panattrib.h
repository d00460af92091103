// Attribute request of PAN_CTLM_SETATTRIBUTE and PAN_CTLM_GETATTRIBUTE (w 0).
// The target is a typed value: a std::pair<unsigned long, void*> naming a
// model node ((0, null) is the whole model) or an entity set. An empty value
// in a set request returns the attribute to the engine's default; a get
// request receives the value.
#pragma once

#include <string>
#include <utility>

#include <boost/any.hpp>

#include <windows.h>

#include "viewcore/attribkeys.h"
#include "viewcore/pangeom.h"

typedef std::pair<unsigned long, void*> PAN_AttribTarget;

struct PAN_CtlAttribRequest {
  boost::any target;
  std::string key;
  BYTE flags = 0;
  boost::any value;
};

// Transform request of PAN_CTLM_GETTRANSFORM and PAN_CTLM_SETTRANSFORM: the
// target (as above) and the matrix.
struct PAN_CtlTransformRequest {
  boost::any target;
  hmatrix matrix{};
};
