// Collection templates (CArray, CList, CMap) live in afxcoll.h.
#pragma once

#include "afx.h"
