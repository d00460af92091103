// Application utilities: the grid tree control and the helpers around it.
#pragma once

#include "panregistry.h"
#include "printutils.h"
#include "profileutils.h"
#include "sftctl.h"
#include "sfttree.h"
#include "stringutils.h"
#include "unitutils.h"
#include "winctrlutils.h"
