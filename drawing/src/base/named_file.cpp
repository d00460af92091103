// The search for files that a drawing names, in its folder and along the search paths.
#include "base/named_file.h"

#include <filesystem>
#include <system_error>

#include "baseio.h"
#include "pathlist.h"

namespace dwgacc {
namespace {

namespace fs = std::filesystem;

// The stored name with '/' separators, split into its folder part (relative
// and free of "..", else empty) and its file name; the extension replaced
// when one is given.
struct StoredName {
  std::string folder;
  std::string file;
};

StoredName split_stored(const std::string& stored, const std::string& extension) {
  char drive[3] = {}, folder[256] = {}, name[256] = {}, ext[256] = {};
  PANsplitpath(stored.c_str(), drive, folder, name, ext);
  StoredName result;
  result.file = std::string(name) + (extension.empty() ? std::string(ext) : extension);
  const std::string dir = folder;
  if (drive[0] || dir.empty() || dir[0] == '/') return result;
  // Only a folder path that stays below the folder it is joined to.
  const fs::path relative = fs::path(dir).lexically_normal();
  for (const fs::path& part : relative)
    if (part == "..") return result;
  if (relative != ".") result.folder = relative.generic_string();
  return result;
}

bool is_file(const std::string& path) { return direct_f(path.c_str()) == 1; }

bool try_in(const std::string& folder, const StoredName& name, std::string* found) {
  if (name.file.empty()) return false;
  const fs::path base = folder.empty() ? fs::path(".") : fs::path(folder);
  std::vector<fs::path> candidates;
  if (!name.folder.empty()) candidates.push_back(base / name.folder / name.file);
  candidates.push_back(base / name.file);
  for (const fs::path& candidate : candidates) {
    if (!is_file(candidate.string())) continue;
    std::error_code error;
    const fs::path absolute = fs::absolute(candidate, error);
    if (error) continue;
    *found = absolute.lexically_normal().generic_string();
    return true;
  }
  return false;
}

}  // namespace

std::vector<std::string> ce_split_search_paths(const std::string& text) { return PanSplitPathList(text.c_str()); }

bool ce_find_named_file(const std::string& stored, const std::vector<std::string>& extensions,
                        const std::string& drawing_path, const std::vector<std::string>& folders,
                        std::string* found) {
  found->clear();
  if (stored.empty()) return false;
  char drive[3] = {}, folder[256] = {};
  PANsplitpath(drawing_path.c_str(), drive, folder, nullptr, nullptr);
  char drawing_folder[MAX_PATH] = {};
  PANmakepath(drawing_folder, drive, folder, nullptr, nullptr);

  std::vector<std::string> places;
  places.push_back(drawing_folder);
  for (const std::string& place : folders) {
    char local[MAX_PATH] = {};
    PANmakepath(local, nullptr, place.c_str(), nullptr, nullptr);
    places.push_back(local);
  }
  for (const std::string& place : places) {
    for (const std::string& extension : extensions)
      if (try_in(place, split_stored(stored, extension), found)) return true;
  }
  return false;
}

}  // namespace dwgacc
