// Component objects, storage, automation and controls.
#pragma once

#include "objbase.h"
#include "oleauto.h"
#include "olectl.h"
