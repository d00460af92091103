// The public R13-R2000 drawings the conformance tests read, their DXF
// twins, and whole files as bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dxf/dxf_fixture.h"

namespace dwg13test {

inline std::string corpus() { return dxftest::corpus_dir(); }
inline bool have_corpus() {
  return !corpus().empty() && std::filesystem::exists(corpus() + "/dwg/sample_2000.dwg");
}

// A drawing and its DXF twin. A converted twin was written by a converter
// that added the layer "Defpoints" and the dimension arrowhead blocks
// (names beginning with "_"), which the drawing does not hold.
struct Twin {
  const char* dwg;
  const char* dxf;
  bool converted;
};
inline constexpr Twin kTwins[] = {
    {"dwg/2000/Constraints.dwg", "dxf/2000/Constraints.dxf", true},
    {"dwg/2000/Leader.dwg", "dxf/2000/Leader.dxf", true},
    {"dwg/2000/PolyLine2D.dwg", "dxf/2000/PolyLine2D.dxf", false},
    {"dwg/2000/PolyLine3D.dwg", "dxf/2000/PolyLine3D.dxf", true},
    {"dwg/2000/entities-2d.dwg", "dxf/2000/entities-2d.dxf", false},
    {"dwg/2000/entities-3d.dwg", "dxf/2000/entities-3d.dxf", false},
    {"dwg/r14/Leader.dwg", "dxf/r14/Leader.dxf", true},
    {"dwg/r14/v.dwg", "dxf/r13/v.dxf", true},
    {"dwg/2004/Constraints.dwg", "dxf/2004/Constraints.dxf", true},
    {"dwg/2004/Leader.dwg", "dxf/2004/Leader.dxf", true},
    {"dwg/2004/Underlay.dwg", "dxf/2004/Underlay.dxf", true},
    {"dwg/2007/Arc.dwg", "dxf/2007/Arc.dxf", true},
    {"dwg/2007/Constraints.dwg", "dxf/2007/Constraints.dxf", true},
    {"dwg/2007/ConstructionLine.dwg", "dxf/2007/ConstructionLine.dxf", true},
    {"dwg/2007/Donut.dwg", "dxf/2007/Donut.dxf", true},
    {"dwg/2007/Ellipse.dwg", "dxf/2007/Ellipse.dxf", true},
    {"dwg/2007/Helix.dwg", "dxf/2007/Helix.dxf", true},
    {"dwg/2007/Leader.dwg", "dxf/2007/Leader.dxf", true},
    {"dwg/2007/Line.dwg", "dxf/2007/Line.dxf", true},
    {"dwg/2007/Polygon.dwg", "dxf/2007/Polygon.dxf", true},
    {"dwg/2007/Polyline.dwg", "dxf/2007/Polyline.dxf", true},
    {"dwg/2007/RAY.dwg", "dxf/2007/RAY.dxf", true},
    {"dwg/2007/Text.dwg", "dxf/2007/Text.dxf", true},
    {"dwg/2007/circle.dwg", "dxf/2007/circle.dxf", true},
};

inline std::vector<uint8_t> read_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

inline void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

}  // namespace dwg13test
