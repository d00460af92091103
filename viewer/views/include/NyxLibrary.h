// Libraries the program loads by name (the OEM hook, document-management
// and notification libraries, the scanner library, tool libraries) come
// only from the program's own folder, by full path: the folder part of a
// configured name is dropped, and no search path is consulted.
#pragma once

#include <afxwin.h>

// The full path of a library name in the program's folder; empty for an
// empty name.
CString NyxProgramLibraryPath(LPCSTR name);
// Loads it; null when absent or not loadable.
HMODULE NyxLoadProgramLibrary(LPCSTR name);
