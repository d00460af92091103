// The allocator of every block exchanged with the markup library.
#include <notelib.h>

#include <cstdlib>
#include <cstring>

// The block comes zeroed, and a size of zero still yields one byte, so null means failure.
void* MrkAlloc(size_t size) { return std::calloc(1, size ? size : 1); }

void MrkFree(void* block) { std::free(block); }

// The ranges may overlap; null or a zero count copies nothing.
void MrkMemCopy(void* destination, const void* source, size_t count) {
  if (destination && source && count) std::memmove(destination, source, count);
}

char* MrkStrDup(const char* text) {
  if (!text) return nullptr;
  size_t n = std::strlen(text) + 1;
  char* copy = static_cast<char*>(MrkAlloc(n));
  if (copy) std::memcpy(copy, text, n);
  return copy;
}
