// Share modes of open files for the stand-ins that open files (CreateFile,
// compound files). Not part of the Windows interface.
#pragma once

#include "file.h"

namespace nyx::win32 {

enum class ShareResult {
  Taken,       // the open holds its marks until its descriptor is closed
  Conflict,    // another open of the file refuses this one, or this one it
  Unavailable  // the file system keeps no locks here: the open goes unchecked
};

// Marks on fd what an open does (read, write) and what it lets others do
// (FILE_SHARE_READ, FILE_SHARE_WRITE) and checks them against every other
// open of the same file, in this process and in others. The marks are
// open-file-description locks on bytes far past any data, so they vanish
// with the descriptor (also when a process dies) and meet no byte-range lock
// of the data. fd must be open for reading. An open without read or write
// access neither marks nor checks. Of two opens that refuse each
// other and start at the same moment at most one is taken.
ShareResult TakeShareMarks(int fd, bool read, bool write, DWORD share);

}  // namespace nyx::win32
