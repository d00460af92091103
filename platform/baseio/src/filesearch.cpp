// std::regex trips a false uninitialised-use warning of this compiler.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

#include "filesearch.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include <strings.h>

namespace fs = std::filesystem;

CFileSearch::CFileSearch(std::string folder, std::string name, std::string pattern, std::string magic)
    : folder_(std::move(folder)), name_(std::move(name)), pattern_(std::move(pattern)), magic_(std::move(magic)) {
  // Every backslash becomes a separator here, without the check for an existing name that
  // localPath makes. Trailing slashes go, but a lone "/" stays as the root.
  std::replace(folder_.begin(), folder_.end(), '\\', '/');
  while (folder_.size() > 1 && folder_.back() == '/') folder_.pop_back();
}

std::vector<std::string> CFileSearch::Find(int maximum) const {
  std::vector<std::string> names;
  std::error_code ec;
  // The error_code forms do not throw, so a folder that is missing or unreadable gives an empty
  // result.
  for (fs::directory_iterator it(folder_.empty() ? "." : folder_, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    names.push_back(it->path().filename().string());
  }
  // Sorting before matching makes the limit keep the first names in byte order, not whichever the
  // folder happens to list first.
  std::sort(names.begin(), names.end());
  std::regex re;
  bool usePattern = !pattern_.empty();
  if (usePattern) {
    try {
      re = std::regex(pattern_, std::regex::ECMAScript | std::regex::icase);
    } catch (const std::regex_error&) {
      return {};
    }
  }
  std::vector<std::string> found;
  for (const auto& n : names) {
    if (maximum > 0 && int(found.size()) >= maximum) break;
    bool byName = !name_.empty() && strcasecmp(n.c_str(), name_.c_str()) == 0;
    bool byPattern = usePattern && std::regex_match(n, re);
    // With both a name and a pattern, meeting either is enough. regex_match needs the whole file
    // name to fit, so "dwg" does not match "a.dwg".
    if (!byName && !byPattern && (!name_.empty() || usePattern)) continue;
    std::string path = (folder_.empty() ? std::string(".") : folder_) + "/" + n;
    if (!magic_.empty()) {
      std::ifstream in(path, std::ios::binary);
      std::string head(magic_.size(), '\0');
      // A file shorter than the magic text fails the read and is skipped.
      if (!in.read(head.data(), std::streamsize(head.size())) || head != magic_) continue;
    }
    found.push_back(path);
  }
  return found;
}
