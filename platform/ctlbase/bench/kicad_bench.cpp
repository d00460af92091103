// Reading large KiCad boards: writes a board of outline polygons (by default
// 750 of 5000 points, the size of large real boards and more), opens it as a
// document and prints the file's size, the open time (best of 3) and the
// peak memory the open took, also per byte of file.
//   kicad_bench [--polygons N] [--points N]
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "ctlbase/document.h"
#include "kicad_board.h"

using namespace ctlbase;

int main(int argc, char** argv) {
  int polygons = 750, points = 5000;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (!std::strcmp(argv[i], "--polygons")) polygons = std::atoi(argv[i + 1]);
    else if (!std::strcmp(argv[i], "--points")) points = std::atoi(argv[i + 1]);
  }
  auto dir = std::filesystem::temp_directory_path() / ("kicad_bench." + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::string path = (dir / "outlines.kicad_pcb").string();
  uint64_t size = bench::WriteOutlineBoard(path, polygons, points);
  if (!size) return std::fprintf(stderr, "cannot write %s\n", path.c_str()), 1;
  long peak = bench::OpenPeakKb(path);  // before any open of this process
  double best = 1e300;
  for (int run = 0; run < 3; ++run) {
    auto t0 = std::chrono::steady_clock::now();
    QuietLoad ctx;
    int error = 0;
    auto doc = LoadDocument(path, ctx, error);
    double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!doc) return std::fprintf(stderr, "not opened: %s\n", ctx.reason.c_str()), 1;
    best = std::min(best, s);
  }
  std::printf("board: %d polygons of %d points, %.1f MB\nopen: %.3f s (best of 3)\npeak memory: %.1f MB, %.2f bytes a byte of file\n",
              polygons, points, size / 1048576.0, best, peak / 1024.0, peak * 1024.0 / double(size));
  std::filesystem::remove_all(dir);
  return 0;
}
