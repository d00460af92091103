// The walk of the drawing benchmarks: opens each drawing given, walks every
// entity (the model and paper space stream and every block) and closes it,
// repeating the set until the time given has passed; then prints the files
// read, the records, the megabytes of drawing read per second and the peak
// memory.
#pragma once

#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dwgacc.h"

namespace walkbench {

inline long file_size(const char* path) {
  FILE* f = std::fopen(path, "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

inline long peak_rss_kb() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// Processor seconds (user and system) the process has used.
inline double cpu_seconds() {
  rusage usage = {};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline size_t heap_in_use() { return mallinfo2().uordblks + mallinfo2().hblkhd; }

// Reads every entity of the drawing; the number of records, or -1 when it
// does not open.
inline long walk(const char* path, size_t* heap_peak) {
  const int drawing = CE_Open(path, CE_OPEN_READ);
  if (!drawing) return -1;
  long records = 0;
  CE_Entity e;
  auto stream = [&] {
    while (CE_GetNextEntity(drawing, &e)) {
      ++records;
      if (e.type == CE_ENT_ENDBLK) {
        int32_t position = 0;
        CE_GetEntityPosition(drawing, &position);
        if (position == 0) break;
      }
    }
  };
  int32_t position = 0;
  if (CE_GetFirstEntityPosition(drawing, &position)) stream();
  const int blocks = CE_GetNumTableEntries(drawing, CE_TABLE_BLOCK);
  for (int i = 0; i < blocks; ++i) {
    if (!CE_FindBlockByIndex(drawing, i)) continue;
    while (CE_GetNextEntity(drawing, &e)) {
      ++records;
      if (e.type == CE_ENT_ENDBLK) break;
    }
  }
  *heap_peak = std::max(*heap_peak, heap_in_use());
  CE_Close(drawing);
  return records;
}


// Runs the benchmark over the files for about the seconds given; the exit
// code of the program.
inline int run(const char* name, const std::vector<const char*>& files, double seconds) {
  if (files.empty()) {
    std::fprintf(stderr, "%s: no drawing to read\n", name);
    return 2;
  }
  if (!CE_LoadLibrary(nullptr, nullptr, 0)) return 1;
  long largest = 0;
  for (const char* f : files) largest = std::max(largest, file_size(f));
  const long rss_before = peak_rss_kb();
  const size_t heap_before = heap_in_use();

  using clock = std::chrono::steady_clock;
  const auto start = clock::now();
  const double cpu_start = cpu_seconds();
  double bytes = 0, elapsed = 0;
  long records = 0, reads = 0, failed = 0;
  size_t heap_peak = heap_before;
  do {
    for (const char* f : files) {
      const long n = walk(f, &heap_peak);
      if (n < 0) {
        ++failed;
        continue;
      }
      records += n;
      ++reads;
      bytes += static_cast<double>(file_size(f));
    }
    elapsed = std::chrono::duration<double>(clock::now() - start).count();
  } while (elapsed < seconds && failed == 0);
  CE_UnloadLibrary();

  const double peak_mb = (peak_rss_kb() - rss_before) / 1024.0;
  std::printf("files            %zu (%ld reads, %ld failed to open)\n", files.size(), reads,
              failed);
  std::printf("records          %ld\n", records);
  // On a busy machine the processor time tells more than the wall clock.
  const double cpu = cpu_seconds() - cpu_start;
  std::printf("drawing MB/s     %.1f\n", bytes / 1e6 / elapsed);
  std::printf("drawing MB/s     %.1f per processor second\n", cpu > 0 ? bytes / 1e6 / cpu : 0.0);
  std::printf("largest file MB  %.3f\n", largest / 1e6);
  std::printf("peak heap MB     %.3f above the start (%.2f x the largest file)\n",
              (heap_peak - heap_before) / 1e6, (heap_peak - heap_before) / double(largest));
  std::printf("peak RSS MB      %.3f above the start\n", peak_mb);
  return failed ? 1 : 0;
}

// Reads "[--seconds S] FILE..." into the seconds and the files.
inline void parse_args(int argc, char** argv, double* seconds, std::vector<const char*>* files) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
      *seconds = std::atof(argv[++i]);
    else
      files->push_back(argv[i]);
  }
}

}  // namespace walkbench
