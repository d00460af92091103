// Library start: the PDM memory library's three entry points become the
// library's allocate, free and resize operations, unless another memory
// manager was installed first.
#include "memory.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

namespace pdmsetup {
namespace {

using GetMem = void* (*)(int32_t);
using FreeMem = int32_t (*)(void*);
using ReallocMem = void* (*)(void*, int32_t);

struct Manager {
  GetMem get = nullptr;
  FreeMem free = nullptr;
  ReallocMem realloc = nullptr;
};
Manager g_manager;

// Runs before the library's other start-up code.
__attribute__((constructor(101))) void RouteMemory() {
  if (g_manager.get) return;  // another memory manager is installed
  void* module = dlopen("libpdmmem.so", RTLD_NOW | RTLD_NOLOAD);
  if (!module) return;
  Manager m{reinterpret_cast<GetMem>(dlsym(module, "VormaSysGetMem")),
            reinterpret_cast<FreeMem>(dlsym(module, "VormaSysFreeMem")),
            reinterpret_cast<ReallocMem>(dlsym(module, "VormaSysReallocMem"))};
  if (m.get && m.free && m.realloc) g_manager = m;
  dlclose(module);  // the library stays loaded: this library needs it
}

struct Slots {
  char* texts[4] = {};
  ~Slots() {
    for (char* t : texts) Release(t);
  }
};

}  // namespace

void* Allocate(size_t size) {
  if (g_manager.get) return size > 0x7FFFFFFF ? nullptr : g_manager.get(static_cast<int32_t>(size));
  return std::malloc(size);
}

void Release(void* block) {
  if (!block) return;
  if (g_manager.free) g_manager.free(block);
  else std::free(block);
}

char* ReturnedText(int slot, const char* text) {
  static thread_local Slots slots;
  const size_t n = std::strlen(text ? text : "");
  Release(slots.texts[slot]);
  slots.texts[slot] = static_cast<char*>(Allocate(n + 1));
  if (!slots.texts[slot]) return const_cast<char*>("");
  std::memcpy(slots.texts[slot], text ? text : "", n + 1);
  return slots.texts[slot];
}

}  // namespace pdmsetup
