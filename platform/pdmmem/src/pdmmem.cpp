// Blocks with a header (magic, size) on the C heap, counted while alive.
#include "pdmmem.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

namespace {

constexpr uint64_t kMagic = 0x504D454D504D454DULL;
struct alignas(16) Header {
  uint64_t magic;
  uint64_t size;
};

std::mutex g_mu;
std::set<const Header*>& Live() {
  static auto* live = new std::set<const Header*>;
  return *live;
}

Header* HeaderOf(void* block) {
  if (!block) return nullptr;
  auto* h = static_cast<Header*>(block) - 1;
  std::lock_guard<std::mutex> lock(g_mu);
  return Live().count(h) && h->magic == kMagic ? h : nullptr;
}

}  // namespace

extern "C" void* VormaSysGetMem(int32_t size) {
  if (size < 0) return nullptr;
  auto* h = static_cast<Header*>(std::malloc(sizeof(Header) + static_cast<size_t>(size)));
  if (!h) return nullptr;
  h->magic = kMagic;
  h->size = static_cast<uint64_t>(size);
  std::lock_guard<std::mutex> lock(g_mu);
  Live().insert(h);
  return h + 1;
}

extern "C" int32_t VormaSysFreeMem(void* block) {
  Header* h = HeaderOf(block);
  if (!h) return block ? 1 : 0;
  {
    std::lock_guard<std::mutex> lock(g_mu);
    Live().erase(h);
  }
  h->magic = 0;
  std::free(h);
  return 0;
}

extern "C" void* VormaSysReallocMem(void* block, int32_t size) {
  if (!block) return VormaSysGetMem(size);
  Header* h = HeaderOf(block);
  if (!h || size < 0) return nullptr;
  void* fresh = VormaSysGetMem(size);
  if (!fresh) return nullptr;
  std::memcpy(fresh, block, static_cast<size_t>(std::min<uint64_t>(h->size, static_cast<uint64_t>(size))));
  VormaSysFreeMem(block);
  return fresh;
}

extern "C" int32_t VormaSysBlocksInUse() {
  std::lock_guard<std::mutex> lock(g_mu);
  return static_cast<int32_t>(Live().size());
}

extern "C" int32_t VormaSysOwns(const void* address) {
  std::lock_guard<std::mutex> lock(g_mu);
  for (const Header* h : Live()) {
    const char* begin = reinterpret_cast<const char*>(h + 1);
    if (address >= begin && address < begin + h->size) return 1;
  }
  return 0;
}
