// Controls: connection points, property persistence and control hosting.
#pragma once

#include "ocidl.h"
#include "ole/control.h"
