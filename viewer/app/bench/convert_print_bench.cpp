// Benchmark of the viewer's script road on a large drawing: open + CONVERT
// to a 1600 x 1200 PNG and open + PRINT to PDF, each a run of nyxwin with
// anti-aliasing on (the default) and off, against the independent DXF
// reader's drawing add-on on the same file.
// Usage: convert_print_bench [ENTITIES [EZDXF_SECONDS [mixed|lines]]]
// (default 165000, 300 and mixed; 0 seconds leaves the add-on out; "lines"
// draws long random lines, 173030 of them some 30 MB); NYXWIN names another
// nyxwin to measure (an older build, say). Each figure is the best of three
// runs, as time on the clock and as processor time (user and system), which
// a busy machine disturbs less. The drawing is written by
// drawing/bench/make_big_dxf.py into a private temporary folder, removed at
// the end; nothing is written anywhere else.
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

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

std::string Quote(const fs::path& p) { return "'" + p.string() + "'"; }

struct Timing {
  double wall = -1, cpu = -1;  // seconds; -1: the command failed
};

double ChildCpu() {
  rusage u{};
  getrusage(RUSAGE_CHILDREN, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

Timing Run(const std::string& cmd) {
  const double cpu0 = ChildCpu();
  const auto t0 = Clock::now();
  const int rc = std::system(cmd.c_str());
  Timing t;
  if (rc == 0) t.wall = std::chrono::duration<double>(Clock::now() - t0).count(), t.cpu = ChildCpu() - cpu0;
  return t;
}

// The best of a few runs of nyxwin with the script.
Timing Viewer(const fs::path& dir, const std::string& name, const std::string& script, int runs) {
  fs::path file = dir / (name + ".txt");
  std::ofstream(file) << script;
  const char* other = std::getenv("NYXWIN");
  const std::string program = other && *other ? other : NYXWIN_PROGRAM;
  Timing best{1e300, 1e300};
  for (int i = 0; i < runs; ++i) {
    // An instance of its own: a run never hands its script to another
    // nyxwin started with the same runtime folder (another benchmark's, say).
    Timing t = Run("HOME=" + Quote(dir) + " NYX_RUNTIME_DIR=" + Quote(dir / "runtime") + " NYX_CONFIG_DIR=" +
                   Quote(dir / "config") + " " + Quote(program) + " -s " + Quote(file) + " >" +
                   Quote(dir / (name + ".log")) + " 2>&1");
    if (t.wall < 0) return t;
    best.wall = std::min(best.wall, t.wall), best.cpu = std::min(best.cpu, t.cpu);
  }
  return best;
}

void Row(const char* what, const Timing& t, const char* note = "") {
  if (t.wall < 0) std::printf("%-36s %9s %9s  (failed)\n", what, "-", "-");
  else std::printf("%-36s %9.2f %9.2f%s\n", what, t.wall, t.cpu, note);
}

}  // namespace

int main(int argc, char** argv) {
  const long entities = argc > 1 ? std::atol(argv[1]) : 165000;
  const int ezLimit = argc > 2 ? std::atoi(argv[2]) : 300;
  const std::string kind = argc > 3 ? argv[3] : "mixed";
  char templ[] = "/tmp/convert_print_bench.XXXXXX";
  if (!mkdtemp(templ)) return std::perror("mkdtemp"), 1;
  const fs::path dir = templ;
  const fs::path dxf = dir / "big.dxf", png = dir / "big.png", pdf = dir / "big.pdf";
  std::printf("writing a drawing of %ld entities (%s) ...\n", entities, kind.c_str());
  if (Run("/usr/bin/python3 " + Quote(MAKE_BIG_DXF) + " " + Quote(dxf) + " " + std::to_string(entities) + " asc " +
          Quote(kind)).wall < 0) {
    std::printf("python3-ezdxf is needed to write the drawing\n");
    fs::remove_all(dir);
    return 1;
  }
  std::printf("%s: %.1f MB\n", dxf.c_str(), double(fs::file_size(dxf)) / 1e6);
  const std::string print = "PRINT-OPTION OUTPUTFILE \"" + pdf.string() + "\"\nPRINT\n";
  Timing start = Viewer(dir, "start", "", 3);
  std::printf("\n%-36s %9s %9s\n", "nyxwin run (best of 3)", "wall s", "cpu s");
  Row("start and quit", start);
  Timing pngOf[2], pdf1Of[2], pdfOf[2];
  for (int smooth = 1; smooth >= 0; --smooth) {
    const std::string view = std::string("ANTI-ALIAS ") + (smooth ? "ON" : "OFF") + "\nVIEW " + dxf.string() + "\n";
    const std::string tag = smooth ? "on" : "off";
    std::printf("-- anti-aliasing %s\n", smooth ? "on" : "off");
    Timing open = Viewer(dir, "open-" + tag, view, 3);
    fs::remove(png);
    Timing toPng = Viewer(dir, "png-" + tag, view + "CONVERT-OPTION PAGERANGE 1\nCONVERT-OPTION FORMAT PNG\n"
                                                     "CONVERT-OPTION SIZE 1600 1200\nCONVERT-OPTION OUTPUT " +
                                                     png.string() + "\nCONVERT\n", 3);
    const bool pngOk = fs::exists(png) && fs::file_size(png) > 0;
    Timing toPdf1 = Viewer(dir, "pdf1-" + tag, view + "PRINT-OPTION PAGERANGE 1\n" + print, 3);
    fs::remove(pdf);
    Timing toPdf = Viewer(dir, "pdf-" + tag, view + print, 3);
    const bool pdfOk = fs::exists(pdf) && fs::file_size(pdf) > 0;
    Row("open", open);
    Row("open + CONVERT page 1, 1600x1200 PNG", toPng, pngOk ? "" : "  (no PNG written)");
    Row("open + PRINT page 1 to PDF", toPdf1);
    Row("open + PRINT all pages to PDF", toPdf, pdfOk ? "" : "  (no PDF written)");
    if (toPng.wall > 0 && toPdf1.wall > 0)
      std::printf("%-36s %8.2fx %8.2fx\n", "PRINT page 1 / CONVERT", toPdf1.wall / toPng.wall, toPdf1.cpu / toPng.cpu);
    if (toPng.wall > 0 && toPdf.wall > 0)
      std::printf("%-36s %8.2fx %8.2fx\n", "PRINT all / CONVERT", toPdf.wall / toPng.wall, toPdf.cpu / toPng.cpu);
    pngOf[smooth] = toPng, pdf1Of[smooth] = toPdf1, pdfOf[smooth] = toPdf;
  }
  if (pngOf[0].wall > 0 && pngOf[1].wall > 0)
    std::printf("%-36s %8.2fx %8.2fx\n", "CONVERT anti-aliased / aliased", pngOf[1].wall / pngOf[0].wall,
                pngOf[1].cpu / pngOf[0].cpu);
  const Timing& toPng = pngOf[1];
  if (ezLimit > 0) {
    // matplotlib draws at 100 dots per inch: 16 x 12 inches is 1600 x 1200.
    std::string cmd = "timeout " + std::to_string(ezLimit) + " /usr/bin/python3 -c \"import sys, ezdxf, matplotlib; "
                      "matplotlib.use('Agg'); import matplotlib.pyplot as plt; "
                      "from ezdxf.addons.drawing import matplotlib as m; doc = ezdxf.readfile(sys.argv[1]); "
                      "m.qsave(doc.modelspace(), sys.argv[2], size_inches=(16, 12), dpi=100)\" " +
                      Quote(dxf) + " " + Quote(dir / "ezdxf.png") + " >/dev/null 2>&1";
    Timing ez = Run(cmd);
    if (ez.wall < 0 || ez.wall >= ezLimit)
      std::printf("%-36s %9s\n", "ezdxf drawing add-on, 1600x1200 PNG", ("> " + std::to_string(ezLimit)).c_str());
    else
      std::printf("%-36s %9.2f %9.2f   (%.0fx our CONVERT)\n", "ezdxf drawing add-on, 1600x1200 PNG", ez.wall, ez.cpu,
                  toPng.wall > 0 ? ez.wall / toPng.wall : 0.0);
  }
  fs::remove_all(dir);
  return 0;
}
