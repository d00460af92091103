// Component categories.
#pragma once

#include "ole/register.h"
