// Control interfaces: connection points and property persistence.
#pragma once

#include "ole/events.h"
#include "ole/persist.h"
