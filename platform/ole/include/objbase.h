// Component objects and structured storage.
#pragma once

#include "ole/com.h"
#include "ole/storage.h"
