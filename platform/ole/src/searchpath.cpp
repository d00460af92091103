// The search path that controls put their folder on.
#include "ole/searchpath.h"

#include <cstdlib>
#include <mutex>
#include <vector>

namespace ole {

namespace {

// Edits the process's PATH so that one folder stands first while at least one holder needs it. The
// first Acquire sets the variable and records the folder, later ones only count, and the last
// Release takes the folder out again. g_pathLock guards the count, the folder and both edits; the
// string helpers touch no shared state.
std::vector<std::string> SplitPath(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t semi = path.find(kPathSeparator, start);
    parts.push_back(path.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) break;
    start = semi + 1;
  }
  return parts;
}

std::mutex g_pathLock;
int g_pathHolders = 0;
std::string g_pathFolder;

}  // namespace

std::string PrependFolderToPath(const std::string& path, const std::string& folder) {
  if (folder.empty()) return path;
  std::vector<std::string> parts = SplitPath(path);
  // A folder found further back is still added in front, so that it is searched first.
  if (!parts.empty() && parts.front() == folder) return path;
  return path.empty() ? folder : folder + kPathSeparator + path;
}

std::string RemoveFolderFromPath(const std::string& path, const std::string& folder) {
  if (folder.empty()) return path;
  if (path == folder) return std::string();
  // The separator takes part in the comparison, so removing "/app" leaves a front entry "/apps"
  // alone.
  if (path.compare(0, folder.size() + 1, folder + kPathSeparator) == 0) return path.substr(folder.size() + 1);
  return path;
}

std::string FolderOfPath(const std::string& path) {
  size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

bool OwnFolderOnPath::Acquire(const std::string& folder) {
  std::lock_guard<std::mutex> lock(g_pathLock);
  if (g_pathHolders > 0) {
    ++g_pathHolders;
    return true;
  }
  if (folder.empty()) return false;
  const char* old = std::getenv("PATH");
  std::string value = PrependFolderToPath(old ? old : "", folder);
  if (::setenv("PATH", value.c_str(), 1) != 0) return false;
  g_pathFolder = folder;
  g_pathHolders = 1;
  return true;
}

void OwnFolderOnPath::Release() {
  std::lock_guard<std::mutex> lock(g_pathLock);
  if (g_pathHolders == 0 || --g_pathHolders > 0) return;
  // PATH is read afresh, so entries that others appended since Acquire survive.
  const char* now = std::getenv("PATH");
  std::string value = RemoveFolderFromPath(now ? now : "", g_pathFolder);
  ::setenv("PATH", value.c_str(), 1);
  g_pathFolder.clear();
}

}  // namespace ole
