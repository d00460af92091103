// Test hooks of the system half of the Windows stand-in. Not Windows API;
// only tests include this header.
#pragma once

#include "types.h"

// Forgets the registry held in memory, so the next call reads the files again
// as a new process would.
void NyxTest_ReloadRegistry();
