// Benchmark of drawing documents: per drawing, the bare entity walk of the
// drawing library against the engine's open and its paint at 2048 x 2048,
// and against the independent DXF reader's drawing add-on on DXF files.
// Usage: drawing_bench [FILE|FOLDER...] (default: the drawing corpus).
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <dwgacc.h>
#include <windows.h>
#include <wingdi.h>

#include "ctlbase.h"
#include "ctlbase/panmsgs.h"
#include "ctlbase/panrecords.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Fractional milliseconds, so runs shorter than one millisecond still give a usable figure.
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Every entity of the stream and of the blocks, as a reader that does
// nothing with them would see them.
long Walk(const std::string& path) {
  // A handle above zero means the drawing is open. The -1 returned otherwise ends up in the
  // entities column, as main prints the count without testing it.
  int d = CE_Open(path.c_str(), CE_OPEN_READ);
  if (d <= 0) return -1;
  long n = 0;
  CE_Entity e;
  int32_t pos = 0;
  // The reader is placed on the first entity before the loop, which then runs until
  // CE_GetNextEntity returns zero.
  if (CE_GetFirstEntityPosition(d, &pos)) {
    CE_SetEntityPosition(d, pos);
    while (CE_GetNextEntity(d, &e)) ++n;
  }
  // Block entities are added to the same n, so the count is stream plus blocks. Finding the block
  // at index 0 places the reader, which is why the table must have an entry first.
  if (CE_GetNumTableEntries(d, CE_TABLE_BLOCK) > 0 && CE_FindBlockByIndex(d, 0))
    while (CE_GetNextEntity(d, &e)) ++n;
  CE_Close(d);
  return n;
}

// The best of a few runs, in milliseconds.
template <class F>
double Best(int runs, F f) {
  // Starts above any real time, so the first run always replaces it. Taking the minimum rather
  // than the mean drops runs slowed by a cold cache or by other processes.
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    auto t0 = Clock::now();
    f();
    best = std::min(best, Ms(t0, Clock::now()));
  }
  return best;
}

// The exit status is 0 only when both modules import. It is asked once, before the table, and
// decides whether EzdxfDraw is called at all.
bool HaveEzdxfDraw() {
  return std::system("/usr/bin/python3 -c 'import ezdxf, matplotlib' >/dev/null 2>&1") == 0;
}

// Times the whole child process: shell, interpreter start, imports, reading, drawing and writing
// the PNG. It is a single run, while the engine's figures are the best of three. A failed draw
// gives -1, which leaves "-" in the row.
double EzdxfDraw(const std::string& dxf) {
  std::string out = (fs::temp_directory_path() / "drawing_bench_ezdxf.png").string();
  std::string cmd = "/usr/bin/python3 -m ezdxf draw -o '" + out + "' '" + dxf + "' >/dev/null 2>&1";
  auto t0 = Clock::now();
  int rc = std::system(cmd.c_str());
  double ms = Ms(t0, Clock::now());
  // Removed after the time is taken, so the deletion is not counted. If no picture was written,
  // this does nothing.
  fs::remove(out);
  return rc == 0 ? ms : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> roots;
  for (int i = 1; i < argc; ++i) roots.push_back(argv[i]);
  if (roots.empty()) roots.push_back(NYX_CORPUS_DIR);
  std::vector<fs::path> files;
  for (const auto& r : roots) {
    if (fs::is_directory(r)) {
      for (const auto& e : fs::recursive_directory_iterator(r)) {
        std::string ext = e.path().extension().string();
        // The comparison is case-sensitive, so a folder's "A.DWG" is passed over, while a file
        // named on the command line is taken whatever its extension.
        if (ext == ".dwg" || ext == ".dxf" || ext == ".dgn") files.push_back(e.path());
      }
    } else if (fs::exists(r)) {
      files.push_back(r);
    }
  }
  // Directory iteration has no fixed order; sorting keeps the rows of two runs comparable.
  std::sort(files.begin(), files.end());
  if (files.empty()) {
    std::printf("no drawings found\n");
    return 0;
  }
  CE_LoadLibrary("", "", 0);
  PAN_LoadControls("drawing_bench.ini", "BENCH");
  PAN_CtlRect rect{0, 0, 2048, 2048};
  HWND h = PAN_CreateControl(nullptr, 1, &rect, nullptr, nullptr);
  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = 2048;
  // A negative height makes the bitmap top-down, with its first row at the top of the picture.
  bmi.bmiHeader.biHeight = -2048;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  // A new memory DC holds only a 1 x 1 monochrome bitmap; without this selection the paint would
  // not reach the 2048 x 2048 one.
  SelectObject(dc, bmp);
  bool ez = HaveEzdxfDraw();
  if (!ez) std::printf("(python3-ezdxf with python3-matplotlib not installed: no comparison with its drawing)\n");

  std::printf("%-36s %8s %9s %9s %9s %7s %10s %8s\n", "drawing", "entities", "walk ms", "open ms", "paint ms",
              "paint/w", "ezdxf ms", "ez/ours");
  double sumWalk = 0, sumPaint = 0, sumOurs = 0, sumEz = 0, sumOursEz = 0;
  for (const auto& f : files) {
    std::string path = f.string();
    // An untimed walk for the count. It also tends to bring the file into the system's cache
    // before the timed runs.
    long n = Walk(path);
    double walk = Best(3, [&] { Walk(path); });
    // Both messages are inside the timed function, so the open figure includes the first one as
    // well.
    double open = Best(3, [&] {
      SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, LPARAM(""));
      SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, LPARAM(path.c_str()));
    });
    // Reflects the last of the three opens. A refused drawing is not painted and gets the short
    // row with its error code.
    bool ok = PAN_GetCtlErrorCode() == PAN_ERR_NONE;
    double paint = -1;
    if (ok) {
      PAN_CtlRenderOptions ro{};
      ro.hDC = dc;
      ro.dwFlags = PAN_RENDER_BACKGROUND;
      ro.rcDest = {0, 0, 2048, 2048};
      paint = Best(3, [&] {
        SendMessageA(h, PAN_CTLM_RENDERONTODC, 0, LPARAM(&ro));
        // GDI may batch calls; flushing inside the timed function makes the figure cover finished
        // drawing, not just queued calls.
        GdiFlush();
      });
    }
    double ezMs = -1;
    if (ez && f.extension() == ".dxf") ezMs = EzdxfDraw(path);
    // With one folder as the only root, names keep their subfolders ("a/b.dxf"); otherwise just
    // the file name is shown.
    std::string name = fs::relative(f, roots.size() == 1 && fs::is_directory(roots[0]) ? roots[0] : f.parent_path());
    char ezText[32] = "-", ratio[32] = "-";
    if (ezMs > 0) {
      std::snprintf(ezText, sizeof ezText, "%.0f", ezMs);
      std::snprintf(ratio, sizeof ratio, "%.0fx", ezMs / (open + paint));
      sumEz += ezMs;
      // Adds up only files that have an ezdxf time, unlike sumOurs, so the closing DXF line sets
      // both programs against the same files.
      sumOursEz += open + paint;
    }
    if (ok) {
      // A walk of 4 ms and a paint of 10 ms show as 2.5 in paint/w; a walk of zero shows 0.0
      // instead of dividing by it.
      std::printf("%-36s %8ld %9.2f %9.2f %9.2f %7.1f %10s %8s\n", name.c_str(), n, walk, open, paint,
                  walk > 0 ? paint / walk : 0.0, ezText, ratio);
      // Refused drawings stay out of all three sums, so their walk time does not distort the total
      // ratio.
      sumWalk += walk, sumPaint += paint, sumOurs += open + paint;
    } else {
      std::printf("%-36s %8ld %9.2f   (refused: %d)\n", name.c_str(), n, walk, PAN_GetCtlErrorCode());
    }
  }
  std::printf("\ntotal: walk %.1f ms, paint %.1f ms (%.2fx the walk), open + paint %.1f ms\n", sumWalk, sumPaint,
              sumWalk > 0 ? sumPaint / sumWalk : 0.0, sumOurs);
  // Zero when no DXF file was drawn by ezdxf; the test then also avoids dividing zero by zero.
  if (sumEz > 0)
    std::printf("DXF files: ezdxf draw %.0f ms against open + paint %.1f ms (%.0fx faster)\n", sumEz, sumOursEz,
                sumEz / sumOursEz);
  DestroyWindow(h);
  PAN_FreeControls();
  return 0;
}
