#include <windows.h>

// The library must hold at least one object file; the type checks live in
// the header and run in every translation unit that includes it.
