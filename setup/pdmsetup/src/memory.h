// The library's dynamic memory: routed through the PDM memory library once
// the library has started, else the C heap.
#pragma once

#include <cstddef>
#include <new>

namespace pdmsetup {

void* Allocate(size_t size);
void Release(void* block);

// An allocator over Allocate/Release for the library's containers.
template <class T>
struct PdmAllocator {
  using value_type = T;
  PdmAllocator() = default;
  template <class U>
  PdmAllocator(const PdmAllocator<U>&) {}
  T* allocate(size_t n) {
    void* p = Allocate(n * sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, size_t) { Release(p); }
  template <class U>
  bool operator==(const PdmAllocator<U>&) const { return true; }
};

// A text handed back to the caller that stays valid after the call: one
// block per thread and function, reused by the next call.
char* ReturnedText(int slot, const char* text);

}  // namespace pdmsetup
