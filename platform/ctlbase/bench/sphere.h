// The spheres the 3D benchmarks measure on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "ctlbase/model3d.h"

namespace ctlbase::model3d::bench {

// A sphere of about n triangles: rings of quads between the poles.
inline std::shared_ptr<Mesh> Sphere(long n, double cx, double cy, double cz) {
  int rings = std::max(3, int(std::sqrt(double(n) / 4)));
  int segments = 2 * rings;
  auto m = std::make_shared<Mesh>();
  const double pi = 3.14159265358979323846;
  m->points.push_back({cx, cy, cz + 1});
  for (int r = 1; r < rings; ++r) {
    double t = pi * r / rings;
    for (int s = 0; s < segments; ++s) {
      double p = 2 * pi * s / segments;
      m->points.push_back({cx + std::sin(t) * std::cos(p), cy + std::sin(t) * std::sin(p), cz + std::cos(t)});
    }
  }
  m->points.push_back({cx, cy, cz - 1});
  auto at = [&](int r, int s) { return uint32_t(1 + (r - 1) * segments + (s % segments)); };
  uint32_t south = uint32_t(m->points.size() - 1);
  for (int s = 0; s < segments; ++s) m->triangles.push_back({0, at(1, s), at(1, s + 1)});
  for (int r = 1; r + 1 < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      m->triangles.push_back({at(r, s), at(r + 1, s), at(r + 1, s + 1)});
      m->triangles.push_back({at(r, s), at(r + 1, s + 1), at(r, s + 1)});
    }
  for (int s = 0; s < segments; ++s) m->triangles.push_back({south, at(rings - 1, s + 1), at(rings - 1, s)});
  return m;
}

}  // namespace ctlbase::model3d::bench
