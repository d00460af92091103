// The process search path that in-process controls put their own folder on
// while one of their objects lives, shared by every control of the process.
#pragma once

#include <string>

namespace ole {

// Entries of the search path are separated as the system separates them.
constexpr char kPathSeparator = ':';
// The path with the folder in front, unless the folder is there already
// (then unchanged). An empty folder changes nothing.
std::string PrependFolderToPath(const std::string& path, const std::string& folder);
// The path without the folder's entry that PrependFolderToPath put first.
std::string RemoveFolderFromPath(const std::string& path, const std::string& folder);
// The folder of a library path: everything before its last "\" or "/";
// empty without one.
std::string FolderOfPath(const std::string& path);

// Puts the folder on the environment's PATH (kept whole) while at least one
// control of the process holds it, and takes it off again after the last
// one lets go, whatever order they go in.
class OwnFolderOnPath {
 public:
  // True when the folder is (now) on the path; an empty folder is refused
  // unless the path is held already.
  static bool Acquire(const std::string& folder);
  static void Release();
};

}  // namespace ole
