// Not Windows: a process that keeps its own profile writes.
#pragma once

#include <windows.h>

extern "C" {
// With keep on, what this process wrote to a profile file stays what it
// reads there, whatever other processes write to the same keys afterwards
// (their other keys are read as they are). Off by default; a program that
// runs beside copies of itself sharing one profile folder turns it on, so
// that one run's settings never steer another's work. A file that
// disappears takes this process's writes with it.
void NyxProfileKeepOwnWrites(BOOL keep);
}
