// Benchmark of converting many drawings: examples/convert-folder.sh on corpus
// drawings, all runs one after another against RUNS at once, pinned to as
// many cores (taskset), and what one run's start-up costs.
// Usage: parallel_convert_bench [DRAWINGS [RUNS]] (default 48 and 8).
// The drawings are the first DRAWINGS DWG, DXF and DGN files of the corpus
// (../shared/corpus beside the project, or NYX_CORPUS), linked into a private
// temporary folder; the pictures go there too, and the folder goes at the
// end. NYXWIN names another nyxwin to measure. Each figure is the best of
// three, on the clock.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench_run.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Seconds on the clock of a shell command; -1 when it failed.
double Seconds(const std::string& cmd) {
  const auto t0 = Clock::now();
  if (std::system(cmd.c_str()) != 0) return -1;
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Best(const std::string& cmd, int runs = 3) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    double s = Seconds(cmd);
    if (s < 0) return s;
    best = std::min(best, s);
  }
  return best;
}

// One start of the program on an empty script, in a fresh profile and
// runtime folder, or (again) in the profile a start made before: seconds
// and the largest resident size in MB.
bool StartUp(const std::string& program, const fs::path& dir, bool again, double* seconds, double* megabytes) {
  fs::path run = dir / "startup";
  if (!again) {
    fs::remove_all(run);
    std::ofstream(run.string() + ".txt") << "\n";
  }
  const nyxbench::ViewerRun r = nyxbench::RunViewer(program, run, run.string() + ".txt");
  if (r.seconds < 0) return false;
  *seconds = r.seconds;
  *megabytes = r.megabytes;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 48;
  const int runs = argc > 2 ? std::atoi(argv[2]) : 8;
  const char* other = std::getenv("NYXWIN");
  const std::string program = other && *other ? other : NYXWIN_PROGRAM;
  const char* corpusEnv = std::getenv("NYX_CORPUS");
  const fs::path corpus = corpusEnv && *corpusEnv ? fs::path(corpusEnv) : fs::path(CORPUS_DIR);
  if (!fs::is_directory(corpus)) {
    std::printf("no corpus at %s: nothing measured\n", corpus.c_str());
    return 0;
  }
  std::vector<fs::path> drawings;
  for (const auto& e : fs::recursive_directory_iterator(corpus)) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && (ext == ".dwg" || ext == ".dxf" || ext == ".dgn")) drawings.push_back(e.path());
  }
  std::sort(drawings.begin(), drawings.end());
  if ((int)drawings.size() > count) drawings.resize((size_t)count);

  char folder[] = "/tmp/parallel-convert-bench-XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const fs::path dir = folder;
  const fs::path in = dir / "drawings";
  fs::create_directories(in);
  for (size_t i = 0; i < drawings.size(); ++i)
    fs::create_symlink(drawings[i], in / (std::to_string(i) + "_" + drawings[i].filename().string()));

  // Start-up alone: in a fresh profile folder, and in the one a start made.
  double bestStart[2] = {1e300, 1e300}, bestMb[2] = {1e300, 1e300};
  for (int i = 0; i < 3; ++i)
    for (int again = 0; again < 2; ++again) {
      double s = 0, mb = 0;
      if (StartUp(program, dir, again != 0, &s, &mb))
        bestStart[again] = std::min(bestStart[again], s), bestMb[again] = std::min(bestMb[again], mb);
    }

  // The example, all one after another and RUNS at once, on RUNS cores. A
  // drawing the program cannot read fails in both ways alike: the example's
  // status is not the measure.
  const std::string cores = "0-" + std::to_string(runs - 1);
  auto convert = [&](int at) {
    fs::remove_all(dir / "out");
    return "NYXWIN=" + Quote(program) + " taskset -c " + cores + " sh " +
           Quote(fs::path(EXAMPLES_DIR) / "convert-folder.sh") + " " + Quote(in) + " " + Quote(dir / "out") +
           " PNG " + std::to_string(at) + " >/dev/null 2>&1; true";
  };
  double one = Best(convert(1));
  size_t written = 0;
  for (const auto& e : fs::directory_iterator(dir / "out")) written += e.is_regular_file();
  double many = Best(convert(runs));

  std::printf("start-up of one run on an empty script, fresh profile folder: %.3f s, %.1f MB resident at most\n",
              bestStart[0], bestMb[0]);
  std::printf("the same in the profile folder a run made before:        %.3f s, %.1f MB\n", bestStart[1], bestMb[1]);
  std::printf("%zu corpus drawings to PNG (%zu pictures written), on %d cores:\n", drawings.size(), written, runs);
  std::printf("  %-28s %8s %12s\n", "", "seconds", "per drawing");
  std::printf("  %-28s %8.2f %12.3f\n", "one after another", one, one / double(drawings.size()));
  std::printf("  %-28s %8.2f %12.3f\n", (std::to_string(runs) + " at once").c_str(), many,
              many / double(drawings.size()));
  std::printf("  speed-up %.2fx\n", one / many);
  fs::remove_all(dir);
  return 0;
}
