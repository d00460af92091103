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

// Under AddressSanitizer its own allocator serves malloc and free: glibc's
// arenas hold nothing to bound or give back, and glibc's allocator, never
// started, would be started by the first call made here — by every thread
// that makes one at the same moment, each of which then leaves an arena
// it was never counted in when it ends (glibc aborts the process there).
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kGlibcAllocator = false;
#else
constexpr bool kGlibcAllocator = true;
#endif

int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

void ConfigureAllocator() {
  if (!kGlibcAllocator) return;
  // The environment's own settings win (glibc reads them itself).
  if (!std::getenv("MALLOC_MMAP_THRESHOLD_")) mallopt(M_MMAP_THRESHOLD, kMappedBlockBytes);
  if (!std::getenv("MALLOC_ARENA_MAX")) mallopt(M_ARENA_MAX, kAllocatorArenas);
}

bool ReturnFreeMemory(bool noDocuments) {
  const int64_t now = NowMs(), last = g_lastReturn.load();
  if (!noDocuments && now - last < kReturnIntervalMs) return false;
  g_lastReturn = now;
  if (kGlibcAllocator) malloc_trim(0);
  return true;
}

}  // namespace quor
