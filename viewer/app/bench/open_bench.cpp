// Benchmark of the viewer's open: nyxwin opens each drawing given (VIEW,
// anti-aliasing off so that the window's paint weighs little) and quits;
// prints the best of three runs on the clock and in processor time, less a
// start that opens nothing, with megabytes per second and the largest
// resident size per megabyte of file (less the start's).
//
//   open_bench FILE...   (NYXWIN names another nyxwin to measure)
//
// drawing/bench/make_big_dxf.py writes drawings of any size (some 5 500
// entities a megabyte). Everything the runs write goes into a private
// temporary folder, removed at the end.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench_run.h"

namespace fs = std::filesystem;

namespace {

nyxbench::ViewerRun Best(const std::string& program, const fs::path& dir, const std::string& name,
                         const std::string& script) {
  const fs::path file = dir / (name + ".txt");
  std::ofstream(file) << script;
  nyxbench::ViewerRun best{1e300, 1e300, 1e300};
  for (int i = 0; i < 3; ++i) {
    nyxbench::ViewerRun r = nyxbench::RunViewer(program, dir / name, file);
    if (r.seconds < 0) return r;
    best.seconds = std::min(best.seconds, r.seconds), best.cpu = std::min(best.cpu, r.cpu);
    best.megabytes = std::min(best.megabytes, r.megabytes);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: open_bench FILE...\n");
    return 2;
  }
  const char* other = std::getenv("NYXWIN");
  const std::string program = other && *other ? other : NYXWIN_PROGRAM;
  char templ[] = "/tmp/open_bench.XXXXXX";
  if (!mkdtemp(templ)) return std::perror("mkdtemp"), 1;
  const fs::path dir = templ;
  const nyxbench::ViewerRun start = Best(program, dir, "start", "\n");
  std::printf("%-28s %8s %8s %8s %8s %9s %8s %9s\n", "file", "MB", "wall s", "cpu s", "open s", "MB/s", "RSS MB",
              "MB per MB");
  std::printf("%-28s %8s %8.2f %8.2f %8s %9s %8.1f\n", "(start, nothing open)", "", start.seconds, start.cpu, "", "",
              start.megabytes);
  int failed = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path drawing = argv[i];
    std::error_code ec;
    const double mb = double(fs::file_size(drawing, ec)) / 1e6;
    const nyxbench::ViewerRun r =
        ec ? nyxbench::ViewerRun{} : Best(program, dir, "open" + std::to_string(i),
                                          "ANTI-ALIAS OFF\nVIEW \"" + fs::absolute(drawing).string() + "\"\n");
    if (r.seconds < 0) {
      std::printf("%-28s  (failed)\n", drawing.filename().c_str());
      ++failed;
      continue;
    }
    const double open = std::max(r.cpu - start.cpu, 1e-3);
    std::printf("%-28s %8.1f %8.2f %8.2f %8.2f %9.1f %8.1f %9.2f\n", drawing.filename().c_str(), mb, r.seconds, r.cpu,
                open, mb / open, r.megabytes, mb > 0 ? (r.megabytes - start.megabytes) / mb : 0.0);
  }
  std::printf("open s: processor seconds less the start's; MB per MB: resident megabytes less the start's, per "
              "megabyte of file\n");
  fs::remove_all(dir);
  return failed ? 1 : 0;
}
