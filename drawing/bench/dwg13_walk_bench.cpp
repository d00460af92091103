// Benchmark of the DWG R13+ reader: walks the drawings given (the corpus
// drawings of release 13 and later, say) and prints the megabytes per second.
//
//   dwg13_walk_bench [--seconds S] FILE...
#include <cstdlib>
#include <cstring>
#include <vector>

#include "walk_bench.h"

int main(int argc, char** argv) {
  double seconds = 2.0;
  std::vector<const char*> files;
  walkbench::parse_args(argc, argv, &seconds, &files);
  if (files.empty()) {
    std::fprintf(stderr, "usage: dwg13_walk_bench [--seconds S] FILE...\n");
    return 2;
  }
  return walkbench::run("dwg13_walk_bench", files, seconds);
}
