// Shape font files of the three kinds, built from shape lists for tests.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace shxtest {

struct Shape {
  int number;
  std::string name;
  std::vector<uint8_t> bytes;
};

// A shapes font whose shape 0 describes the font with the "above" value.
std::string shapes_font(int above, const std::vector<Shape>& shapes);
// A Unicode font with the "above" value.
std::string unifont(int above, const std::vector<Shape>& shapes);
// A big font with escape ranges (first and last byte); entry 0 describes the font.
std::string bigfont(int above, const std::vector<std::pair<int, int>>& ranges,
                    const std::vector<Shape>& shapes);

}  // namespace shxtest
