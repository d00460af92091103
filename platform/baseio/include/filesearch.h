// Search of one folder for files by name, pattern and leading bytes.
#pragma once

#include <string>
#include <vector>

class CFileSearch {
 public:
  // A file of the folder matches when its name equals name (without regard
  // to case) or, with a pattern, matches that regular expression (ECMAScript,
  // without regard to case); with a magic text, the file must also begin with
  // those bytes. An empty name and pattern match every file.
  CFileSearch(std::string folder, std::string name, std::string pattern, std::string magic);
  // The full paths ('/'-separated) of at most maximum matches (all when
  // maximum is 0 or less), sorted by name. A bad pattern matches nothing.
  std::vector<std::string> Find(int maximum) const;

 private:
  std::string folder_, name_, pattern_, magic_;
};
