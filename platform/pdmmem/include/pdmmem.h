// The PDM product's memory library: blocks of a size, freed and resized by
// their address. Every block carries a header, so the library can tell its
// own blocks and count those alive.
#pragma once

#include <cstdint>

extern "C" {
void* VormaSysGetMem(int32_t size);          // null for a negative size or no memory
int32_t VormaSysFreeMem(void* block);        // 0, or 1 for an address not of this library
void* VormaSysReallocMem(void* block, int32_t size);
// For checks: blocks alive, and whether an address lies in one of them.
int32_t VormaSysBlocksInUse();
int32_t VormaSysOwns(const void* address);
}
