// How the server's native memory is kept and given back: large blocks
// mapped on their own, a bound on the allocator's arenas, and the free
// memory of the arenas returned to the system when documents go.
#include "quor/MemoryPolicy.h"

#include <malloc.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

namespace quor {

namespace {

std::atomic<int64_t> g_lastReturn{0};

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void ConfigureAllocator() {
  // The environment's own settings win (glibc reads them itself).
  if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, kAllocatorArenas);
}

bool ReturnFreeMemory(bool noDocuments) {
  const int64_t now = NowMs(), last = g_lastReturn.load();
  if (!noDocuments && now - last < kReturnIntervalMs) return false;
  g_lastReturn = now;
  malloc_trim(0);
  return true;
}

}  // namespace quor
