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
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include <wingdi.h>

#include "bench_canvas.h"
#include "ctlbase.h"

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
    std::ofstream out(path);
    out << "{\"pages\": [{\"width\": " << size << ", \"height\": " << size << ", \"entities\": [\n";
    const char* colours[] = {"#000000", "#ff0000", "#0000ff", "#008000"};
    bench::RandomLines(lines, size, length, [&](long i, double x0, double y0, double x1, double y1) {
      char buf[160];
      std::snprintf(buf, sizeof buf, "%s{\"type\":\"line\",\"color\":\"%s\",\"width\":%g,\"points\":[[%.2f,%.2f],[%.2f,%.2f]]}\n",
                    i ? "," : "", colours[i % 4], width, x0, y0, x1, y1);
      out << buf;
    });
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
  double load = bench::WallSeconds(start);
  if (int err = PAN_GetCtlErrorCode()) {
    std::fprintf(stderr, "paint_bench: opening the document failed (%d)\n", err);
    return 1;
  }

  bench::DibCanvas canvas(size);
  PAN_CtlRenderOptions ro{};
  ro.hDC = canvas.dc();
  ro.dwFlags = PAN_RENDER_BACKGROUND;
  ro.rcDest = {0, 0, size, size};
  start = std::chrono::steady_clock::now();
  double processorStart = bench::ProcessorSeconds();
  SendMessageA(h, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
  double paint = bench::WallSeconds(start), paintProcessor = bench::ProcessorSeconds() - processorStart;
  int err = PAN_GetCtlErrorCode();

  const uint64_t sum = canvas.Checksum();
  std::printf("lines %ld, length %s, pen width %g: read %.2f s, paint %.2f s (processor %.2f s) at %dx%d, peak %ld MB, picture %016llx%s\n",
              lines, length > 0 ? std::to_string(int(length)).c_str() : "page", width, load, paint, paintProcessor, size, size,
              bench::PeakRssMb(), static_cast<unsigned long long>(sum), err ? " (render failed)" : "");

  DestroyWindow(h);
  PAN_FreeControls();
  if (!keep) std::remove(path.c_str());
  return err ? 1 : 0;
}
