// IUnknown and class factories.
#pragma once

#include "ole/com.h"
