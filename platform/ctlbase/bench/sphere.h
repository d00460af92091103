// The spheres the 3D benchmarks measure on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "ctlbase/model3d.h"
#include "model3d/geometry.h"

namespace ctlbase::model3d::bench {

// A unit sphere of about n triangles about (cx, cy, cz).
inline std::shared_ptr<Mesh> Sphere(long n, double cx, double cy, double cz) {
  const int rings = std::max(3, int(std::sqrt(double(n) / 4)));
  return SphereMesh({cx, cy, cz}, 1, uint32_t(rings));
}

}  // namespace ctlbase::model3d::bench
