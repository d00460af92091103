// Shared libraries by path and the screen resolution.
#include "baseio.h"
#include "internal.h"

#include <cctype>
#include <dlfcn.h>
#include <string>

HMODULE PANLoadLibrary(const char* path) {
  if (!path || !*path) return nullptr;
  std::string p = baseio::localPath(path);
  // A bare name is looked for beside this library, where the program's own
  // libraries lie, not in the system's folders.
  if (p.find('/') == std::string::npos) {
    char dir[MAX_PATH];
    if (PANGetLibDir(dir)) p = dir + p;
  }
  if (direct_f(p.c_str()) != 1 && p.size() > 4) {
    std::string tail = p.substr(p.size() - 4);
    for (char& c : tail) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (tail == ".dll") {
      size_t nameStart = p.find_last_of('/') + 1;
      p = p.substr(0, nameStart) + "lib" + p.substr(nameStart, p.size() - 4 - nameStart) + ".so";
    }
  }
  return reinterpret_cast<HMODULE>(dlopen(p.c_str(), RTLD_NOW | RTLD_LOCAL));
}

void* PANGetProcAddress(HMODULE module, const char* name) {
  if (!module || !name) return nullptr;
  return dlsym(reinterpret_cast<void*>(module), name);
}

BOOL PANFreeLibrary(HMODULE module) {
  if (!module) return FALSE;
  return dlclose(reinterpret_cast<void*>(module)) == 0 ? TRUE : FALSE;
}

void PAN_GetScreenResolution(int* dpi_x, int* dpi_y) {
  // The headless display has the usual 96 dots per inch.
  if (dpi_x) *dpi_x = 96;
  if (dpi_y) *dpi_y = 96;
}
