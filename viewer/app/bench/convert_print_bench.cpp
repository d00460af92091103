// Benchmark of the viewer's script road on a large drawing: open + CONVERT
// to a 1600 x 1200 PNG and open + PRINT to PDF, each a run of nyxwin, against
// the independent DXF reader's drawing add-on on the same file.
// Usage: convert_print_bench [ENTITIES [EZDXF_SECONDS]] (default 165000 and
// 300; 0 seconds leaves the add-on out). The drawing is written by
// drawing/bench/make_big_dxf.py into a private temporary folder, removed at
// the end; nothing is written anywhere else.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

// Seconds a shell command takes, -1 when it fails.
double Run(const std::string& cmd) {
  auto t0 = Clock::now();
  int rc = std::system(cmd.c_str());
  double s = std::chrono::duration<double>(Clock::now() - t0).count();
  return rc == 0 ? s : -1;
}

// The best of a few runs of nyxwin with the script.
double Viewer(const fs::path& dir, const std::string& name, const std::string& script, int runs) {
  fs::path file = dir / (name + ".txt");
  std::ofstream(file) << script;
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    double s = Run("HOME=" + Quote(dir) + " " + Quote(NYXWIN_PROGRAM) + " -s " + Quote(file) + " >" +
                   Quote(dir / (name + ".log")) + " 2>&1");
    if (s < 0) return -1;
    best = std::min(best, s);
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  const long entities = argc > 1 ? std::atol(argv[1]) : 165000;
  const int ezLimit = argc > 2 ? std::atoi(argv[2]) : 300;
  char templ[] = "/tmp/convert_print_bench.XXXXXX";
  if (!mkdtemp(templ)) return std::perror("mkdtemp"), 1;
  const fs::path dir = templ;
  const fs::path dxf = dir / "big.dxf", png = dir / "big.png", pdf = dir / "big.pdf";
  std::printf("writing a drawing of %ld entities ...\n", entities);
  if (Run("/usr/bin/python3 " + Quote(MAKE_BIG_DXF) + " " + Quote(dxf) + " " + std::to_string(entities)) < 0) {
    std::printf("python3-ezdxf is needed to write the drawing\n");
    fs::remove_all(dir);
    return 1;
  }
  std::printf("%s: %.1f MB\n", dxf.c_str(), double(fs::file_size(dxf)) / 1e6);
  const std::string view = "VIEW " + dxf.string() + "\n";
  double start = Viewer(dir, "start", "", 3);
  double open = Viewer(dir, "open", view, 3);
  double toPng = Viewer(dir, "png", view + "CONVERT-OPTION PAGERANGE 1\nCONVERT-OPTION FORMAT PNG\n"
                                           "CONVERT-OPTION SIZE 1600 1200\nCONVERT-OPTION OUTPUT " + png.string() +
                                           "\nCONVERT\n", 3);
  double toPdf = Viewer(dir, "pdf", view + "PRINT-OPTION OUTPUTFILE \"" + pdf.string() + "\"\nPRINT\n", 3);
  bool pngOk = fs::exists(png) && fs::file_size(png) > 0, pdfOk = fs::exists(pdf) && fs::file_size(pdf) > 0;
  std::printf("\n%-34s %9s\n", "nyxwin run (best of 3)", "seconds");
  std::printf("%-34s %9.2f\n", "start and quit", start);
  std::printf("%-34s %9.2f\n", "open", open);
  std::printf("%-34s %9.2f%s\n", "open + CONVERT 1600 x 1200 PNG", toPng, pngOk ? "" : "  (no PNG written)");
  std::printf("%-34s %9.2f%s\n", "open + PRINT to PDF", toPdf, pdfOk ? "" : "  (no PDF written)");
  if (toPng > 0 && toPdf > 0) std::printf("%-34s %9.2fx\n", "PDF print / PNG conversion", toPdf / toPng);
  if (ezLimit > 0) {
    // matplotlib draws at 100 dots per inch: 16 x 12 inches is 1600 x 1200.
    std::string cmd = "timeout " + std::to_string(ezLimit) + " /usr/bin/python3 -c \"import sys, ezdxf, matplotlib; "
                      "matplotlib.use('Agg'); import matplotlib.pyplot as plt; "
                      "from ezdxf.addons.drawing import matplotlib as m; doc = ezdxf.readfile(sys.argv[1]); "
                      "m.qsave(doc.modelspace(), sys.argv[2], size_inches=(16, 12), dpi=100)\" " +
                      Quote(dxf) + " " + Quote(dir / "ezdxf.png") + " >/dev/null 2>&1";
    double ez = Run(cmd);
    if (ez < 0 || ez >= ezLimit)
      std::printf("%-34s %9s\n", "ezdxf drawing add-on, PNG", ("> " + std::to_string(ezLimit)).c_str());
    else
      std::printf("%-34s %9.2f   (%.0fx ours)\n", "ezdxf drawing add-on, PNG", ez, toPng > 0 ? ez / toPng : 0.0);
  }
  fs::remove_all(dir);
  return 0;
}
