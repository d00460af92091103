// Application utilities: the grid tree control and the helpers around it.
#pragma once

#include "profileutils.h"
#include "sfttree.h"
#include "stringutils.h"
#include "winctrlutils.h"
