// Times the engine's clearance search on a board of 100 000 trace strokes
// (the number can be given as the first argument).
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "viewcore/segindex.h"

int main(int argc, char** argv) {
  size_t count = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
  // Traces of 10 strokes each, on two layers, wandering over a square board
  // sized so that the density stays that of a real board.
  std::mt19937 rng(1);
  double side = std::sqrt(double(count)) * 2.0;
  std::uniform_real_distribution<double> pos(0, side), step(-1.5, 1.5);
  std::vector<PanStroke> strokes;
  strokes.reserve(count);
  for (size_t owner = 0; strokes.size() < count; ++owner) {
    double x = pos(rng), y = pos(rng);
    for (int k = 0; k < 10 && strokes.size() < count; ++k) {
      PanStroke s;
      s.x1 = x; s.y1 = y;
      s.x2 = x += step(rng);
      s.y2 = y += step(rng);
      s.width = 0.15;
      s.layer = uint16_t(owner % 2);
      s.owner = owner;
      strokes.push_back(s);
    }
  }
  auto t0 = std::chrono::steady_clock::now();
  size_t hits = PanFindStrokeHits(strokes, nullptr, 0.2, nullptr, [](const PanStrokeHit&) { return true; });
  auto t1 = std::chrono::steady_clock::now();
  double s = std::chrono::duration<double>(t1 - t0).count();
  std::printf("%zu strokes, clearance 0.2: %zu pairs in %.3f s\n", strokes.size(), hits, s);
  return 0;
}
