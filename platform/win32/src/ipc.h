// Helpers of the cross-process objects (file mappings, DDE): the per-user
// runtime folder and names of objects in it. Internal.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace nyx::win32 {

// The runtime folder (see NyxGetRuntimeDirectory), created and checked:
// a folder owned by this user, not a link, with no access for others. False
// (errno set) when it cannot be had.
bool runtimeDir(std::string* out);

// A file name for an object name in the runtime folder: `prefix` followed by
// the name with every character outside [A-Za-z0-9._-] as '_', upper-cased
// when `foldCase` (names that compare without case); names too long for a
// socket address are replaced by a hash of themselves.
std::string runtimeObjectPath(const std::string& dir, std::string_view prefix, std::string_view name,
                              bool foldCase);

// The descriptor and size of a file mapping of this process (-1 when the
// handle is none); the descriptor stays the mapping's.
int mappingDescriptor(HANDLE h, uint64_t* size);
// A new mapping handle over a descriptor (which it takes over).
HANDLE adoptMapping(int fd, bool writable);

}  // namespace nyx::win32
