// A large valid KiCad board for memory measurements: outline polygons of
// many points on the board's edge and silkscreen layers, written compactly
// (coordinates with at most two decimals), and a footprint; and the peak
// memory an open of a file takes, measured in a child process.
#pragma once

#include <malloc.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "ctlbase/document.h"

namespace ctlbase::bench {

// Writes the board; returns the file's size in bytes (0 when it could not
// be written).
inline uint64_t WriteOutlineBoard(const std::string& path, int polygons, int points) {
  FILE* f = std::fopen(path.c_str(), "w");
  if (!f) return 0;
  std::fprintf(f,
               "(kicad_pcb (version 20211014) (generator pcbnew)\n  (general (thickness 1.6))\n  (paper \"A4\")\n"
               "  (layers (0 \"F.Cu\" signal) (31 \"B.Cu\" signal) (37 \"F.SilkS\" user) (44 \"Edge.Cuts\" user))\n"
               "  (net 0 \"\") (net 1 \"GND\")\n"
               "  (footprint \"R\" (layer \"F.Cu\") (at 10 10)\n"
               "    (fp_text reference \"R1\" (at 0 -2) (layer \"F.SilkS\") (effects (font (size 1 1) (thickness 0.15))))\n"
               "    (pad \"1\" smd rect (at 0 0) (size 1 1) (layers \"F.Cu\") (net 1 \"GND\")))\n");
  for (int k = 0; k < polygons; ++k) {
    double cx = 50 + (k % 30) * 7, cy = 50 + (k / 30) * 7, r = 3;
    std::fprintf(f, "  (gr_poly (pts\n");
    for (int i = 0; i < points; ++i) {
      double a = 2 * 3.14159265358979 * i / points, rr = r * (1 + 0.1 * std::sin(7 * a));
      std::fprintf(f, " (xy %.2f %.2f)", cx + rr * std::cos(a), cy + rr * std::sin(a));
      if (i % 8 == 7) std::fputc('\n', f);
    }
    std::fprintf(f, ") (layer \"%s\") (width 0.1) (fill none))\n", k % 2 ? "Edge.Cuts" : "F.SilkS");
  }
  std::fprintf(f, ")\n");
  long size = std::ftell(f);
  bool ok = std::fclose(f) == 0;
  return ok && size > 0 ? uint64_t(size) : 0;
}

inline long StatusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
  return -1;
}

// The peak resident memory (kB) an open of the file takes above what the
// process held before (its free heap given back first), measured in a child
// of its own; -1 when the file does not open.
inline long OpenPeakKb(const std::string& path) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    // What the parent's heap keeps free would be used again unseen.
    malloc_trim(0);
    long before = StatusKb("VmRSS:");
    std::ofstream("/proc/self/clear_refs") << "5";  // the high-water mark from here
    QuietLoad ctx;
    int error = 0;
    auto doc = LoadDocument(path, ctx, error);
    long peak = StatusKb("VmHWM:") - before;
    if (write(fds[1], &peak, sizeof peak) != sizeof peak) _exit(2);
    _exit(doc ? 0 : 1);
  }
  close(fds[1]);
  long peak = -1;
  if (read(fds[0], &peak, sizeof peak) != sizeof peak) peak = -1;
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? peak : -1;
}

}  // namespace ctlbase::bench
