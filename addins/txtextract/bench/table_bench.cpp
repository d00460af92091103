// Timings of table documents (CSV files): opening one in an engine window,
// painting the whole page and a zoomed corner of it, and extracting its
// text, for the shapes of table that used to be slow. Run it on one core:
//
//   taskset -c 2 table_bench [--case NAME] [--keep]
//
// Cases: ragged (5 041 lines, widest row 5 030 columns), tall (40 001 rows,
// widest row 30 columns), square (2 001 rows, widest row 2 000 columns),
// cell (one cell of 2.4 MB), lines (a cell of
// 400 000 lines) and dense (1 000 rows x 100 columns). Each line
// gives the seconds of each step and the peak memory of the process so far.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wingdi.h>

#include <txtextract/txtextract.h>

#include "bench_canvas.h"
#include "ctlbase.h"

namespace {


struct Case {
  const char* name;
  std::function<std::string()> text;
};

// Rows of one short cell each (`cell`, maybe empty) and one row of
// `columns` cells.
std::string Ragged(int rows, int columns, const std::string& cell = "x") {
  std::string s;
  for (int r = 0; r < rows - 1; ++r) s += cell + "\n";
  for (int c = 0; c < columns; ++c) s += c ? ",y" : "y";
  return s + "\n";
}

const Case kCases[] = {
    {"ragged", [] { return Ragged(5041, 5030); }},
    {"tall", [] { return Ragged(40001, 30, ""); }},
    {"square", [] { return Ragged(2001, 2000); }},
    {"cell", [] { return "head\n" + std::string(2400000, 'a') + ",b\n"; }},
    {"lines",
     [] {
       std::string s = "head\n\"";
       for (int i = 0; i < 400000; ++i) s += "line\n";
       return s + "\",b\n";
     }},
    {"dense",
     [] {
       std::string s;
       for (int r = 0; r < 1000; ++r)
         for (int c = 0; c < 100; ++c) s += std::to_string(r * 100 + c) + (c < 99 ? "," : "\n");
       return s;
     }},
};

int Run(const Case& c, bool keep) {
  const std::string path = "/tmp/table_bench_" + std::to_string(getpid()) + "_" + c.name + ".csv";
  const std::string text = c.text();
  std::ofstream(path, std::ios::binary) << text;
  const int size = 1024;
  PAN_CtlRect r{0, 0, size, size};
  HWND h = PAN_CreateControl(nullptr, 1, &r, nullptr, nullptr);
  auto start = std::chrono::steady_clock::now();
  SendMessageA(h, PAN_CTLM_SETFILE, 0xFFFF, reinterpret_cast<LPARAM>(path.c_str()));
  const double open = bench::WallSeconds(start);
  if (int err = PAN_GetCtlErrorCode()) {
    std::printf("%-7s %8zu bytes: opening failed (%d)\n", c.name, text.size(), err);
    DestroyWindow(h);
    return 1;
  }
  tagPAN_Rect page{};
  SendMessageA(h, PAN_CTLM_GETPAGESIZE, 0, reinterpret_cast<LPARAM>(&page));
  bench::DibCanvas canvas(size);
  auto paint = [&](const tagPAN_Rect& range) {
    PAN_CtlRenderOptions ro{};
    ro.hDC = canvas.dc();
    ro.dwFlags = PAN_RENDER_BACKGROUND;
    ro.rcDest = {0, 0, size, size};
    ro.Range = {{range.min.x, range.min.y, 0}, {range.max.x, range.max.y, 0}};
    auto at = std::chrono::steady_clock::now();
    SendMessageA(h, PAN_CTLM_RENDERONTODC, 0, reinterpret_cast<LPARAM>(&ro));
    return bench::WallSeconds(at);
  };
  const double whole = paint(page);
  // The top-left corner, 400 x 400 world units: a few dozen cells.
  const double corner = paint({{page.min.x, page.max.y - 400, 0}, {page.min.x + 400, page.max.y, 0}});
  DestroyWindow(h);

  const std::string out = path + ".txt";
  start = std::chrono::steady_clock::now();
  const int extracted = TxtExtract(path.c_str(), out.c_str(), nullptr);
  const double extract = bench::WallSeconds(start);
  std::printf("%-7s %8zu bytes: open %.2f s, paint page %.2f s, paint corner %.2f s, extract %.2f s%s, peak %ld MB\n",
              c.name, text.size(), open, whole, corner, extract, extracted ? "" : " (failed)", bench::PeakRssMb());
  if (!keep) std::remove(path.c_str()), std::remove(out.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* only = nullptr;
  bool keep = false;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--case") && i + 1 < argc) only = argv[++i];
    else if (!std::strcmp(argv[i], "--keep")) keep = true;
    else {
      std::fprintf(stderr, "usage: table_bench [--case ragged|tall|square|cell|lines|dense] [--keep]\n");
      return 2;
    }
  }
  if (!PAN_LoadControls("table_bench.ini", "TABLEBENCH") || InitTxtExtract() != 1) {
    std::fprintf(stderr, "table_bench: the engine or the text extraction does not load\n");
    return 1;
  }
  int failed = 0;
  for (const Case& c : kCases)
    if (!only || !std::strcmp(only, c.name)) failed += Run(c, keep);
  TermTxtExtract();
  PAN_FreeControls();
  return failed ? 1 : 0;
}
