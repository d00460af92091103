// Storage and stream interfaces.
#pragma once

#include "ole/com.h"
#include "ole/storage.h"
