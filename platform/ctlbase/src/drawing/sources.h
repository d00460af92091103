// The sources of a drawing's entities found by handle while the drawing is read.
#pragma once

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ctlbase/document.h"

namespace ctlbase::drawing::painter {

// The sources of a drawing's entities by their handles. A file's stream
// gives them mostly in rising order: those are kept in a list of their
// places in the document's sources, which hold their handles (4 bytes each,
// and a new one is known as new at once), the others in a map.
class SourcesByHandle {
 public:
  // The source of a handle among the document's sources, 0 none.
  uint32_t Find(uint64_t handle, const std::vector<EntitySource>& sources) const {
    if (rising_.empty() || handle <= sources[rising_.back()].handle) {
      auto at = std::lower_bound(rising_.begin(), rising_.end(), handle,
                                 [&](uint32_t s, uint64_t h) { return sources[s].handle < h; });
      if (at != rising_.end() && sources[*at].handle == handle) return *at;
    }
    if (others_.empty()) return 0;
    auto known = others_.find(handle);
    return known == others_.end() ? 0 : known->second;
  }
  // A handle not found yet, of the source just added.
  void Add(uint64_t handle, uint32_t source, const std::vector<EntitySource>& sources) {
    if (rising_.empty() || handle > sources[rising_.back()].handle) rising_.push_back(source);
    else others_[handle] = source;
  }
  void Reserve(size_t n) { rising_.reserve(n); }

 private:
  std::vector<uint32_t> rising_;
  std::unordered_map<uint64_t, uint32_t> others_;
};

}  // namespace ctlbase::drawing::painter
