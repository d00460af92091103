// Reading and writing stored folder lists.
#include "pathlist.h"

namespace {
bool IsSeparator(char c) { return c == ';' || c == ','; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> PanSplitPathList(const char* text) {
  std::vector<std::string> out;
  if (!text) return out;
  const std::string s(text);
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    std::string folder;
    bool quoted = false;
    if (i < s.size() && s[i] == '"') {
      // A quoted folder runs to the closing quote; "" inside is one quote.
      quoted = true;
      ++i;
      while (i < s.size()) {
        if (s[i] == '"') {
          if (i + 1 < s.size() && s[i + 1] == '"') {
            folder += '"';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        folder += s[i++];
      }
    }
    // Up to the next separator (after a quoted part: whatever follows it).
    std::string rest;
    while (i < s.size() && !IsSeparator(s[i])) rest += s[i++];
    if (i < s.size()) ++i;  // the separator
    while (!rest.empty() && IsBlank(rest.back())) rest.pop_back();
    if (quoted) folder += rest;
    else folder = rest;
    if (!folder.empty()) out.push_back(folder);
  }
  return out;
}

std::string PanJoinPathList(const std::vector<std::string>& folders) {
  std::string out;
  for (const std::string& f : folders) {
    if (f.empty()) continue;
    if (f.find_first_of(";,") != std::string::npos || f[0] == '"' || IsBlank(f.front()) || IsBlank(f.back())) {
      out += '"';
      for (char c : f) out += c == '"' ? std::string("\"\"") : std::string(1, c);
      out += '"';
    } else {
      out += f;
    }
    out += ';';
  }
  return out;
}
