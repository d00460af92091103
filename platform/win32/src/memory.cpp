// Global/local memory handles over the C heap, and the machine's memory
// status from /proc.
#include <windows.h>

#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

// One allocation. A fixed block's handle is its data pointer, a moveable block's handle is the
// address of this record, so only the latter keeps its handle when the data moves.
struct Block {
  void* data = nullptr;  // first member: a moveable handle points at it
  SIZE_T size = 0;
  UINT flags = 0;
  unsigned locks = 0;
  bool moveable = false;
};

struct Table {
  std::mutex mu;
  // Keyed by handleOf(block). Whatever changes that value has to re-key the entry under the same
  // lock.
  std::unordered_map<const void*, Block*> byHandle;
  std::unordered_map<const void*, Block*> byData;  // moveable blocks only
};

// Never destroyed: libraries may free handles from their own destructors.
Table& table() {
  static Table* t = new Table;
  return *t;
}

void* allocBytes(SIZE_T bytes, bool zero) {
  // malloc(0) may return null, which callers would take for lack of memory, so an empty request
  // still gets one byte.
  SIZE_T n = bytes ? bytes : 1;
  return zero ? std::calloc(n, 1) : std::malloc(n);
}

// The block of a handle; null with ERROR_INVALID_HANDLE set when it is none.
Block* lookup(Table& t, const void* h) {
  auto it = t.byHandle.find(h);
  if (it != t.byHandle.end()) return it->second;
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

// For a fixed block the result changes with `data`; read it before replacing the pointer if the
// old key is still needed.
HGLOBAL handleOf(Block* b) { return b->moveable ? static_cast<HGLOBAL>(b) : b->data; }

UINT keptFlags(UINT uFlags) { return uFlags & (GMEM_DISCARDABLE | GMEM_SHARE | GMEM_NOTIFY); }

// Translates the one flag the local and global families name separately; LocalFlags turns it back.
UINT normalizeLocalFlags(UINT uFlags) {
  UINT f = uFlags & ~LMEM_DISCARDABLE;
  if (uFlags & LMEM_DISCARDABLE) f |= GMEM_DISCARDABLE;
  return f;
}

}  // namespace

extern "C" HGLOBAL WINAPI GlobalAlloc(UINT uFlags, SIZE_T dwBytes) {
  Table& t = table();
  auto* b = new Block;
  b->moveable = (uFlags & GMEM_MOVEABLE) != 0;
  b->flags = keptFlags(uFlags);
  // A moveable block of zero bytes starts out discarded, with a valid handle and null data. A
  // fixed one still needs memory, because its address is the handle.
  if (!b->moveable || dwBytes) {
    b->data = allocBytes(dwBytes, (uFlags & GMEM_ZEROINIT) != 0);
    if (!b->data) {
      delete b;
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return nullptr;
    }
    b->size = dwBytes;
  }
  std::lock_guard<std::mutex> lock(t.mu);
  t.byHandle[handleOf(b)] = b;
  if (b->moveable && b->data) t.byData[b->data] = b;
  return handleOf(b);
}

extern "C" LPVOID WINAPI GlobalLock(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = lookup(t, hMem);
  if (!b) return nullptr;
  if (!b->data) {
    SetLastError(ERROR_DISCARDED);
    return nullptr;
  }
  // Stops at GMEM_LOCKCOUNT so the count cannot spill into the other bits GlobalFlags returns.
  // Fixed blocks are not counted.
  if (b->moveable && b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->data;
}

extern "C" BOOL WINAPI GlobalUnlock(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = lookup(t, hMem);
  if (!b) return FALSE;
  if (!b->moveable) return TRUE;
  if (b->locks == 0) {
    SetLastError(ERROR_NOT_LOCKED);
    return FALSE;
  }
  // Reaching zero returns FALSE with NO_ERROR. After two locks the unlocks give TRUE, then FALSE
  // with NO_ERROR, then FALSE with ERROR_NOT_LOCKED.
  if (--b->locks > 0) return TRUE;
  SetLastError(NO_ERROR);
  return FALSE;
}

extern "C" SIZE_T WINAPI GlobalSize(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = lookup(t, hMem);
  if (!b) return 0;
  return b->data ? b->size : 0;
}

extern "C" UINT WINAPI GlobalFlags(HGLOBAL hMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = lookup(t, hMem);
  if (!b) return GMEM_INVALID_HANDLE;
  if (!b->moveable) return 0;
  UINT f = b->locks | (b->flags & GMEM_DISCARDABLE);
  if (!b->data) f |= GMEM_DISCARDED;
  return f;
}

extern "C" HGLOBAL WINAPI GlobalHandle(LPCVOID pMem) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  auto it = t.byData.find(pMem);
  // Data of a moveable block is looked up first. Failing that, the pointer may itself be a handle,
  // as it is for a fixed block.
  if (it != t.byData.end()) return it->second;
  Block* b = lookup(t, pMem);
  return b ? handleOf(b) : nullptr;
}

extern "C" HGLOBAL WINAPI GlobalFree(HGLOBAL hMem) {
  if (!hMem) return nullptr;
  Table& t = table();
  Block* b;
  {
    // The entries go before the memory is freed. Once freed, the address may be given to another
    // thread, whose new block would then use the same key.
    std::lock_guard<std::mutex> lock(t.mu);
    b = lookup(t, hMem);
    // Returning the handle itself is how failure is reported; null means it was freed.
    if (!b) return hMem;
    t.byHandle.erase(hMem);
    if (b->moveable && b->data) t.byData.erase(b->data);
  }
  std::free(b->data);
  delete b;
  return nullptr;
}

extern "C" HGLOBAL WINAPI GlobalReAlloc(HGLOBAL hMem, SIZE_T dwBytes, UINT uFlags) {
  Table& t = table();
  std::lock_guard<std::mutex> lock(t.mu);
  Block* b = lookup(t, hMem);
  if (!b) return nullptr;
  // Changes attributes only; dwBytes is ignored and the contents stay.
  if (uFlags & GMEM_MODIFY) {
    b->flags = (b->flags & ~GMEM_DISCARDABLE) | (uFlags & GMEM_DISCARDABLE);
    if (!b->moveable && (uFlags & GMEM_MOVEABLE)) {
      // A fixed block becomes moveable: same memory, new handle.
      t.byHandle.erase(hMem);
      b->moveable = true;
      t.byHandle[b] = b;
      t.byData[b->data] = b;
    }
    return handleOf(b);
  }
  // Resizing a moveable block to zero discards it: the data goes, the handle stays and can be
  // grown again later. A locked block is refused because someone may hold its pointer.
  if (b->moveable && dwBytes == 0) {
    if (b->locks) {
      SetLastError(ERROR_LOCKED);
      return nullptr;
    }
    if (b->data) t.byData.erase(b->data);
    std::free(b->data);
    b->data = nullptr;
    b->size = 0;
    return hMem;
  }
  // The pointer does not change, so this works for locked and fixed blocks too.
  if (b->data && dwBytes <= b->size) {  // shrinks stay in place
    b->size = dwBytes;
    return hMem;
  }
  // A locked or fixed block moves only when the caller passes GMEM_MOVEABLE. A discarded block has
  // nothing to move and skips the test below.
  bool mayMove = (uFlags & GMEM_MOVEABLE) || (b->moveable && b->locks == 0);
  if (b->data && !mayMove) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  // With null data this is a plain allocation. On failure the old memory and both maps are still
  // as they were.
  void* grown = std::realloc(b->data, dwBytes ? dwBytes : 1);
  if (!grown) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  SIZE_T oldSize = b->data ? b->size : 0;
  // Only the added part is cleared: growing 16 bytes to 40 zeroes 24 bytes from offset 16. Smaller
  // sizes have returned above, so the difference cannot wrap.
  if (uFlags & GMEM_ZEROINIT) std::memset(static_cast<char*>(grown) + oldSize, 0, dwBytes - oldSize);
  // Must come before `data` is replaced, since for a fixed block this is the old pointer. It
  // serves below only as a map key.
  HGLOBAL oldHandle = handleOf(b);
  if (b->moveable) {
    if (b->data) t.byData.erase(b->data);
    t.byData[grown] = b;
  }
  b->data = grown;
  b->size = dwBytes;
  if (!b->moveable) {
    t.byHandle.erase(oldHandle);
    t.byHandle[grown] = b;
  }
  return handleOf(b);
}

// A moveable block loses its data and keeps its handle; a fixed one keeps its memory and merely
// gets size 0.
extern "C" HGLOBAL WINAPI GlobalDiscard(HGLOBAL hMem) { return GlobalReAlloc(hMem, 0, GMEM_MOVEABLE); }

extern "C" HLOCAL WINAPI LocalAlloc(UINT uFlags, SIZE_T uBytes) {
  return GlobalAlloc(normalizeLocalFlags(uFlags), uBytes);
}
extern "C" HLOCAL WINAPI LocalReAlloc(HLOCAL hMem, SIZE_T uBytes, UINT uFlags) {
  return GlobalReAlloc(hMem, uBytes, normalizeLocalFlags(uFlags));
}
extern "C" LPVOID WINAPI LocalLock(HLOCAL hMem) { return GlobalLock(hMem); }
extern "C" BOOL WINAPI LocalUnlock(HLOCAL hMem) { return GlobalUnlock(hMem); }
extern "C" SIZE_T WINAPI LocalSize(HLOCAL hMem) { return GlobalSize(hMem); }
extern "C" UINT WINAPI LocalFlags(HLOCAL hMem) {
  UINT f = GlobalFlags(hMem);
  if (f & GMEM_DISCARDABLE) f = (f & ~GMEM_DISCARDABLE) | LMEM_DISCARDABLE;
  return f;
}
extern "C" HLOCAL WINAPI LocalHandle(LPCVOID pMem) { return GlobalHandle(pMem); }
extern "C" HLOCAL WINAPI LocalFree(HLOCAL hMem) { return GlobalFree(hMem); }

namespace {

struct MemInfo {
  ULONGLONG total = 0, avail = 0, swapTotal = 0, swapFree = 0, vmSize = 0, virtLimit = 0;
};

// Reads a "Key:   123 kB" line and returns bytes, so 4 kB gives 4096. A file that cannot be opened
// or a key that is not found gives 0.
ULONGLONG readKb(const char* path, const char* key) {
  FILE* f = std::fopen(path, "r");
  if (!f) return 0;
  char line[256];
  size_t keyLen = std::strlen(key);
  ULONGLONG kb = 0;
  while (std::fgets(line, sizeof line, f)) {
    // The colon test keeps a key from matching a longer one that starts with the same letters.
    if (std::strncmp(line, key, keyLen) == 0 && line[keyLen] == ':') {
      kb = std::strtoull(line + keyLen + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(f);
  return kb * 1024;
}

MemInfo readMemInfo() {
  MemInfo m;
  m.total = readKb("/proc/meminfo", "MemTotal");
  m.avail = readKb("/proc/meminfo", "MemAvailable");
  m.swapTotal = readKb("/proc/meminfo", "SwapTotal");
  m.swapFree = readKb("/proc/meminfo", "SwapFree");
  m.vmSize = readKb("/proc/self/status", "VmSize");
  struct rlimit rl {};
  // User address space of a 64-bit process unless a limit is set.
  m.virtLimit = 0x7FFFFFFFF000ULL;
  if (getrlimit(RLIMIT_AS, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY) m.virtLimit = rl.rlim_cur;
  return m;
}

}  // namespace

extern "C" BOOL WINAPI GlobalMemoryStatusEx(LPMEMORYSTATUSEX lpBuffer) {
  if (!lpBuffer || lpBuffer->dwLength != sizeof(MEMORYSTATUSEX)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  MemInfo m = readMemInfo();
  // Percentage in use: 16 GB in total with 4 GB available gives 75. A total of 0 means the figure
  // could not be read and must not be divided by.
  lpBuffer->dwMemoryLoad = m.total ? static_cast<DWORD>((m.total - m.avail) * 100 / m.total) : 0;
  lpBuffer->ullTotalPhys = m.total;
  lpBuffer->ullAvailPhys = m.avail;
  // The page file figures count physical memory plus swap.
  lpBuffer->ullTotalPageFile = m.total + m.swapTotal;
  lpBuffer->ullAvailPageFile = m.avail + m.swapFree;
  lpBuffer->ullTotalVirtual = m.virtLimit;
  // Held at 0 when usage is above the limit, as the unsigned difference would wrap.
  lpBuffer->ullAvailVirtual = m.virtLimit > m.vmSize ? m.virtLimit - m.vmSize : 0;
  lpBuffer->ullAvailExtendedVirtual = 0;
  return TRUE;
}

extern "C" void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS lpBuffer) {
  if (!lpBuffer) return;
  MEMORYSTATUSEX ex{};
  // GlobalMemoryStatusEx rejects the structure unless its length is set first.
  ex.dwLength = sizeof ex;
  GlobalMemoryStatusEx(&ex);
  lpBuffer->dwLength = sizeof(MEMORYSTATUS);
  lpBuffer->dwMemoryLoad = ex.dwMemoryLoad;
  lpBuffer->dwTotalPhys = ex.ullTotalPhys;
  lpBuffer->dwAvailPhys = ex.ullAvailPhys;
  lpBuffer->dwTotalPageFile = ex.ullTotalPageFile;
  lpBuffer->dwAvailPageFile = ex.ullAvailPageFile;
  lpBuffer->dwTotalVirtual = ex.ullTotalVirtual;
  lpBuffer->dwAvailVirtual = ex.ullAvailVirtual;
}
