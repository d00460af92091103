// What the painting benchmarks share: a 32-bit top-down DIB section to draw on
// with a checksum of its picture, the process's processor and wall time and
// peak memory, and the random lines they draw.
#pragma once

#include <gdi/dibinfo.h>
#include <sys/resource.h>
#include <time.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <random>

#include <wingdi.h>

namespace bench {

// Processor time of the process: the figure to compare on a busy machine.
inline double ProcessorSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec + ts.tv_nsec * 1e-9;
}

// Wall time since a point, in seconds.
inline double WallSeconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The process's peak resident memory so far.
inline long PeakRssMb() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  return ru.ru_maxrss / 1024;
}

// A size x size 32-bit DIB section selected into a memory DC.
class DibCanvas {
 public:
  explicit DibCanvas(int size) : size_(size) {
    BITMAPINFO bmi = GdiTopDown32Info(size, size);
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, &bmi, DIB_RGB_COLORS, &bits_, nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
  }
  ~DibCanvas() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  DibCanvas(const DibCanvas&) = delete;
  DibCanvas& operator=(const DibCanvas&) = delete;

  HDC dc() const { return dc_; }

  // A checksum of the picture (colour bits only), so that two builds can be
  // compared.
  uint64_t Checksum() const {
    GdiFlush();
    uint64_t sum = 0;
    const uint32_t* p = static_cast<const uint32_t*>(bits_);
    for (size_t i = 0; i < size_t(size_) * size_; ++i) sum = sum * 1099511628211ull + (p[i] & 0xFFFFFF);
    return sum;
  }

 private:
  int size_;
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  void* bits_ = nullptr;
};

// Calls each(i, x0, y0, x1, y1) for n lines starting at random points of a
// size x size square, with random directions and lengths up to `length`
// (0: both ends anywhere in the square). The same seed gives every benchmark
// the same lines.
template <typename Each>
void RandomLines(long n, double size, double length, Each&& each) {
  std::mt19937 rng(12345);
  std::uniform_real_distribution<double> pos(0, size), unit(0, 1);
  for (long i = 0; i < n; ++i) {
    double x0 = pos(rng), y0 = pos(rng), x1, y1;
    if (length > 0) {
      double a = unit(rng) * 2 * M_PI, l = unit(rng) * length;
      x1 = x0 + l * std::cos(a), y1 = y0 + l * std::sin(a);
    } else {
      x1 = pos(rng), y1 = pos(rng);
    }
    each(i, x0, y0, x1, y1);
  }
}

}  // namespace bench
