// Equal points once: each distinct point (equal coordinates; -0 and +0 are
// one place) numbered in the order it is first met, as the mesh readers join
// the points that formats and triangulations repeat.
#pragma once

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace ctlbase::model3d {

template <class T>
class PointIndex {
 public:
  // The point's number; `added` (when given) says whether it is new.
  uint32_t Of(T x, T y, T z, bool* added = nullptr) {
    const Key k{x == 0 ? T(0) : x, y == 0 ? T(0) : y, z == 0 ? T(0) : z};
    auto [it, fresh] = seen_.try_emplace(k, uint32_t(seen_.size()));
    if (added) *added = fresh;
    return it->second;
  }

 private:
  struct Key {
    T x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct Hash {
    size_t operator()(const Key& k) const {
      const std::hash<T> h;
      return h(k.x) * 73856093u ^ h(k.y) * 19349663u ^ h(k.z) * 83492791u;
    }
  };
  std::unordered_map<Key, uint32_t, Hash> seen_;
};

}  // namespace ctlbase::model3d
