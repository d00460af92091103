// The choices of the markup filters the view keeps while its markup control
// lives: authors, entity categories, last-modified days, pages and layers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

// The view's five choices; empty until the sheet first ends with OK.
struct MrkFilterSettings {
  std::map<std::string, int> authors;  // author -> checked
  std::map<int, int> types;            // entity category -> checked
  std::vector<int64_t> modified;       // empty, or operator, date 1, date 2 (seconds since 1970)
  std::vector<int32_t> pages;          // empty, or choice, from, to (1-based)
  std::map<std::pair<int, int>, int> layers;  // (markup, layer) -> checked
  void Clear() { *this = MrkFilterSettings(); }
};

// Any of the choices filters: an unchecked author, category or layer; a
// last-modified operator other than "any time"; a page choice other than
// "all pages".
bool IsAnyMarkupFilterSet(const MrkFilterSettings& settings);

