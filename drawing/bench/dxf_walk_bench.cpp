// Benchmark of the DXF reader: walks the DXF drawings given and prints the
// megabytes per second. Without files it first writes a large R2000 drawing
// (some 112 000 entities, about 20 MB) with make_big_dxf.py and python3-ezdxf
// into a temporary folder, and removes it afterwards.
//
//   dxf_walk_bench [--seconds S] [FILE...]
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "walk_bench.h"

int main(int argc, char** argv) {
  double seconds = 2.0;
  std::vector<const char*> files;
  walkbench::parse_args(argc, argv, &seconds, &files);
  std::string folder, generated;
  if (files.empty()) {
    char pattern[] = "/tmp/dxf_walk_bench.XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    folder = pattern;
    generated = folder + "/big2000.dxf";
    const std::string command = std::string("/usr/bin/python3 '") + DWGACC_BENCH_DIR +
                                "/make_big_dxf.py' '" + generated + "'";
    std::printf("writing %s with ezdxf ...\n", generated.c_str());
    std::fflush(stdout);
    const int status = std::system(command.c_str());
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      std::fprintf(stderr, "dxf_walk_bench: make_big_dxf.py failed (is python3-ezdxf there?)\n");
      rmdir(folder.c_str());
      return 1;
    }
    files.push_back(generated.c_str());
  }
  const int result = walkbench::run("dxf_walk_bench", files, seconds);
  if (!generated.empty()) {
    unlink(generated.c_str());
    rmdir(folder.c_str());
  }
  return result;
}
