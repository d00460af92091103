// The memory a large KiCad board takes while it is read, measured (never
// timed): the heap's peak through the address sanitizer's allocation hooks
// in sanitizer builds, else the peak resident memory of a child process
// that reads it; and a file past the size limit is refused unread.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "../bench/kicad_board.h"
#include "ctlbase/document.h"
#include "ctlbase/panmsgs.h"
#include "ecad/kicad.h"

using namespace ctlbase;
namespace fs = std::filesystem;

extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*, size_t), void (*)(const volatile void*))
    __attribute__((weak));
size_t __sanitizer_get_allocated_size(const volatile void*) __attribute__((weak));
}

namespace {

std::atomic<bool> counting{false};
std::atomic<long long> live{0}, peak{0};

void OnMalloc(const volatile void*, size_t n) {
  if (!counting) return;
  long long now = live += (long long)n;
  for (long long p = peak; now > p && !peak.compare_exchange_weak(p, now);) {
  }
}
void OnFree(const volatile void* p) {
  if (counting && p) live -= (long long)__sanitizer_get_allocated_size(p);
}

// The peak heap (bytes) an open takes, through the sanitizer's hooks.
long long HeapPeak(const std::string& path, bool& opened) {
  static bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
  if (!installed) return -1;
  live = 0, peak = 0, counting = true;
  {
    QuietLoad ctx;
    int error = 0;
    opened = LoadDocument(path, ctx, error) != nullptr;
  }
  counting = false;
  return peak;
}

}  // namespace

TEST(KicadMemory, ALargeBoardTakesUnderTenBytesOfMemoryAByteOfFile) {
  const fs::path dir = fs::path(NYX_TEST_WORK_DIR) / "kicad_memory";
  fs::create_directories(dir);
  const std::string path = (dir / "outlines.kicad_pcb").string();
  uint64_t size = bench::WriteOutlineBoard(path, 60, 5000);
  ASSERT_GT(size, 4000000u);
  double perByte = 0;
  if (__sanitizer_install_malloc_and_free_hooks && __sanitizer_get_allocated_size) {
    bool opened = false;
    long long bytes = HeapPeak(path, opened);
    ASSERT_TRUE(opened);
    ASSERT_GT(bytes, 0);
    perByte = double(bytes) / double(size);
  } else {
    long kb = bench::OpenPeakKb(path);
    ASSERT_GT(kb, 0);
    perByte = double(kb) * 1024 / double(size);
  }
  RecordProperty("bytes_per_byte", std::to_string(perByte));
  std::printf("%.2f bytes of memory a byte of a %.1f MB board\n", perByte, double(size) / 1048576);
  EXPECT_LT(perByte, 10) << "memory per byte of a " << size << "-byte board";
  fs::remove(path);
}

TEST(KicadMemory, AFilePastTheSizeLimitIsRefusedUnread) {
  const fs::path dir = fs::path(NYX_TEST_WORK_DIR) / "kicad_memory";
  fs::create_directories(dir);
  const fs::path path = dir / "huge.kicad_pcb";
  {
    std::ofstream out(path);
    out << "(kicad_pcb (version 20211014)\n";
  }
  // Sparse: as long as the limit and a byte, nothing written.
  fs::resize_file(path, ecad::kMaxKicadFileBytes + 1);
  QuietLoad ctx;
  int error = 0;
  EXPECT_FALSE(LoadDocument(path.string(), ctx, error));
  EXPECT_EQ(error, PAN_ERR_BADFORMAT);
  EXPECT_NE(ctx.reason.find("design file too large: 200 MB (at most 200 MB)"), std::string::npos) << ctx.reason;
  fs::remove(path);
}
