// The entity lister's one export.
#include "entlister.h"
#include "lister.h"

extern "C" int WINAPI LIST_ENTITIES(LPCSTR path, HWND window, const void* pickBox, LPCSTR outputPath) {
  try {
    entlister::ListEntities(path, window, static_cast<const double*>(pickBox), outputPath);
  } catch (...) {
    // Nothing crosses the C boundary.
  }
  return 0;
}
