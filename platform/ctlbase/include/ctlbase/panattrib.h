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

typedef std::pair<unsigned long, void*> PAN_AttribTarget;

struct PAN_CtlAttribRequest {
  boost::any target;
  std::string key;
  BYTE flags = 0;
  boost::any value;
};
