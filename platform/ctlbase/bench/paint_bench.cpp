// Benchmark of painting a large JSON document: writes a document of N lines
// on a 2048 x 2048 page, opens it in an engine window (timing the JSON read)
// and renders it onto a 2048 x 2048 memory bitmap (timing the painting), then
// prints both figures (the painting also in processor time, the figure to
// compare on a busy machine) and the peak memory. Run it on one core:
//
//   taskset -c 2 paint_bench [--lines N] [--length L] [--width W] [--keep]
//
// Lines start at random points with random directions and lengths up to L
// page units (default 100; 0: both ends anywhere on the page); W is the pen
// width in pixels (default 0, a one-pixel pen).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include <wingdi.h>

#include "ctlbase.h"

namespace {

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Processor time of the process: the figure to compare on a busy machine.
double ProcessorSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

long PeakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  long lines = 1000000;
  double length = 100, width = 0;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) lines = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--length") && i + 1 < argc) length = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--width") && i + 1 < argc) width = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--keep")) keep = true;
    else {
      std::fprintf(stderr, "usage: paint_bench [--lines N] [--length L] [--width W] [--keep]\n");
      return 2;
    }
  }
  const int size = 2048;
  std::string path = "/tmp/paint_bench_" + std::to_string(getpid()) + ".json";
  {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<double> pos(0, size), unit(0, 1);
    std::ofstream out(path);
    out << "{\"pages\": [{\"width\": " << size << ", \"height\": " << size << ", \"entities\": [\n";
    const char* colours[] = {"#000000", "#ff0000", "#0000ff", "#008000"};
    for (long i = 0; i < lines; ++i) {
      double x0 = pos(rng), y0 = pos(rng), x1, y1;
      if (length > 0) {
        double a = unit(rng) * 2 * M_PI, l = unit(rng) * length;
        x1 = x0 + l * std::cos(a), y1 = y0 + l * std::sin(a);
      } else {
        x1 = pos(rng), y1 = pos(rng);
      }
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s{\"type\":\"line\",\"color\":\"%s\",\"width\":%g,\"points\":[[%.2f,%.2f],[%.2f,%.2f]]}\n",
                    i ? "," : "", colours[i % 4], width, x0, y0, x1, y1);
      out << buf;
    }
    out << "]}]}\n";
  }

  if (!PAN_LoadControls("paint_bench.ini", "PAINTBENCH")) {
    std::fprintf(stderr, "paint_bench: the engine does not load\n");
    return 1;
  }
  PAN_CtlRect r{0, 0, size, size};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  auto start = std::chrono::steady_clock::now();
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(path.c_str()));
  double load = Seconds(start);
  if (int err = PAN_GetCtlErrorCode()) {
    std::fprintf(stderr, "paint_bench: opening the document failed (%d)\n", err);
    return 1;
  }

  BITMAPINFO bmi{};
  bmi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bmi.bmiHeader.biWidth = size;
  bmi.bmiHeader.biHeight = -size;
  bmi.bmiHeader.biPlanes = 1;
  bmi.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bmp);
  PAN_CtlRenderOptions ro{};
  ro.hDC = dc;
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, size, size};
  start = std::chrono::steady_clock::now();
  double processorStart = ProcessorSeconds();
  SendMessageA(h, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
  double paint = Seconds(start), paintProcessor = ProcessorSeconds() - processorStart;
  int err = PAN_GetCtlErrorCode();

  // A checksum of the picture, so that two builds can be compared.
  uint64_t sum = 0;
  GdiFlush();
  const uint32_t* p = static_cast<const uint32_t*>(bits);
  for (size_t i = 0; i < size_t(size) * size; ++i) sum = sum * 1099511628211ull + (p[i] & 0xFFFFFF);
  std::printf("lines %ld, length %s, pen width %g: read %.2f s, paint %.2f s (processor %.2f s) at %dx%d, peak %ld MB, picture %016llx%s\n",
              lines, length > 0 ? std::to_string(int(length)).c_str() : "page", width, load, paint, paintProcessor, size, size,
              PeakRssMb(), static_cast<unsigned long long>(sum), err ? " (render failed)" : "");

  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
  DestroyWindow(h);
  PAN_FreeControls();
  if (!keep) std::remove(path.c_str());
  return err ? 1 : 0;
}
