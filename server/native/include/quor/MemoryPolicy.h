// The server's native memory policy. Many Java threads render at once; each
// thread that allocates may get an allocator arena of its own, and memory
// freed in an arena stays with the process. So: blocks of kMappedBlockBytes
// and more (bitmaps, pictures, encoded output) are mapped on their own and
// go back to the system when freed, whatever sizes were freed before (the
// C allocator otherwise raises that bound up to 32 MiB as it goes); new
// arenas stop at kAllocatorArenas; and the free memory of every arena is
// given back when the last document goes, and otherwise, when a document
// goes, at most every kReturnIntervalMs.
#pragma once

#include <cstdint>

namespace quor {

constexpr int kMappedBlockBytes = 1 << 20;
// glibc's M_ARENA_MAX: it bounds arenas made from then on; those the Java
// virtual machine's own threads made before the library started stay.
// MALLOC_ARENA_MAX in the environment of the Java process bounds them all
// (and, as MALLOC_MMAP_THRESHOLD_, takes precedence).
constexpr int kAllocatorArenas = 8;
constexpr int64_t kReturnIntervalMs = 30000;

// Sets the allocator's bounds; called when the library starts.
void ConfigureAllocator();
// Returns the free memory of every arena to the system (malloc_trim) when no
// document is left, or when the last return is kReturnIntervalMs ago. True
// when it returned memory.
bool ReturnFreeMemory(bool noDocuments);

}  // namespace quor
