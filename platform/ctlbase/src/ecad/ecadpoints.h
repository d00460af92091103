// Point lists of the ECAD design form packed as binary values (x and y
// doubles one after the other): the compact form the design file readers
// hand long outlines over in, beside the JSON lists of [x, y] pairs.
#pragma once

#include <cstring>
#include <vector>

#include <nlohmann/json.hpp>

namespace ctlbase::ecad {

template <class P>
nlohmann::json PackPoints(const std::vector<P>& pts) {
  std::vector<uint8_t> bytes(pts.size() * 2 * sizeof(double));
  uint8_t* out = bytes.data();
  for (const P& p : pts) {
    std::memcpy(out, &p.x, sizeof(double));
    std::memcpy(out + sizeof(double), &p.y, sizeof(double));
    out += 2 * sizeof(double);
  }
  return nlohmann::json::binary(std::move(bytes));
}

// The count of points of a packed list.
inline size_t PackedCount(const nlohmann::json& v) { return v.get_binary().size() / (2 * sizeof(double)); }

// Point i of a packed list.
inline void PackedPoint(const nlohmann::json& v, size_t i, double& x, double& y) {
  const uint8_t* at = v.get_binary().data() + i * 2 * sizeof(double);
  std::memcpy(&x, at, sizeof(double));
  std::memcpy(&y, at + sizeof(double), sizeof(double));
}

// Changes every point of a packed list in place.
template <class F>
void MapPacked(nlohmann::json& v, F f) {
  auto& bytes = v.get_binary();
  for (size_t at = 0; at + 2 * sizeof(double) <= bytes.size(); at += 2 * sizeof(double)) {
    double x, y;
    std::memcpy(&x, bytes.data() + at, sizeof(double));
    std::memcpy(&y, bytes.data() + at + sizeof(double), sizeof(double));
    f(x, y);
    std::memcpy(bytes.data() + at, &x, sizeof(double));
    std::memcpy(bytes.data() + at + sizeof(double), &y, sizeof(double));
  }
}

}  // namespace ctlbase::ecad
