// Benchmark of one-pixel line stroking: draws N lines onto a 2048 x 2048
// 32-bit DIB section with the calls the engine's painter makes for each line
// (a pen per colour change, Polyline, the end pixel), then prints the time and
// a checksum of the picture. Run it on one core:
//
//   taskset -c 2 stroke_bench [--lines N] [--length L] [--width W] [--style S] [--batch B] [--smooth]
//
// Lines start at random points with random directions and lengths up to L
// pixels (default 0: both ends anywhere on the bitmap); W is the pen width
// (default 0, a one-pixel pen), S the pen style (PS_SOLID = 0, PS_DASH = 1 ...)
// and B the batch limit set while drawing (default 1: each call draws at once);
// --smooth draws anti-aliased (GdiSetSmoothing).
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <gdi/gdiextra.h>
#include <wingdi.h>

#include "bench_canvas.h"

int main(int argc, char** argv) {
  long lines = 1000000;
  double length = 0;
  int width = 0, style = PS_SOLID;
  DWORD batch = 1;
  bool smooth = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--lines") && i + 1 < argc) lines = std::atol(argv[++i]);
    else if (!std::strcmp(argv[i], "--length") && i + 1 < argc) length = std::atof(argv[++i]);
    else if (!std::strcmp(argv[i], "--width") && i + 1 < argc) width = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--style") && i + 1 < argc) style = std::atoi(argv[++i]);
    else if (!std::strcmp(argv[i], "--batch") && i + 1 < argc) batch = DWORD(std::atol(argv[++i]));
    else if (!std::strcmp(argv[i], "--smooth")) smooth = true;
    else {
      std::fprintf(stderr, "usage: stroke_bench [--lines N] [--length L] [--width W] [--style S] [--batch B] [--smooth]\n");
      return 2;
    }
  }
  const int size = 2048;
  std::vector<POINT> ends;
  ends.reserve(size_t(lines) * 2);
  bench::RandomLines(lines, size, length, [&](long, double x0, double y0, double x1, double y1) {
    ends.push_back({LONG(std::lround(x0)), LONG(std::lround(y0))});
    ends.push_back({LONG(std::lround(x1)), LONG(std::lround(y1))});
  });

  bench::DibCanvas canvas(size);
  HDC dc = canvas.dc();
  IntersectClipRect(dc, 0, 0, size, size);
  const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 128, 0)};
  RECT all{0, 0, size, size};
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, &all, white);
  DeleteObject(white);
  if (smooth) GdiSetSmoothing(dc, TRUE);

  double cpuStart = bench::ProcessorSeconds();
  auto start = std::chrono::steady_clock::now();
  DWORD oldLimit = GdiSetBatchLimit(batch);
  HPEN pen = nullptr;
  for (long i = 0; i < lines; ++i) {
    HPEN next = CreatePen(style, width, colours[i % 4]);
    SelectObject(dc, next);
    if (pen) DeleteObject(pen);
    pen = next;
    Polyline(dc, &ends[size_t(i) * 2], 2);
    SetPixelV(dc, ends[size_t(i) * 2 + 1].x, ends[size_t(i) * 2 + 1].y, colours[i % 4]);
  }
  GdiFlush();
  GdiSetBatchLimit(oldLimit);
  double paint = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  double paintCpu = bench::ProcessorSeconds() - cpuStart;

  const uint64_t sum = canvas.Checksum();
  std::printf("lines %ld, length %s, pen width %d, style %d, batch %u%s: paint %.2f s (processor %.2f s) at %dx%d, picture %016llx\n", lines,
              length > 0 ? std::to_string(int(length)).c_str() : "page", width, style, unsigned(batch), smooth ? ", smooth" : "", paint, paintCpu, size, size,
              static_cast<unsigned long long>(sum));
  DeleteObject(pen);
  return 0;
}
