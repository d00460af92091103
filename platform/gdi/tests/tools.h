// Helpers of the drawing tests: running the independent tools, a folder of
// printers of their own and a white 32-bit bitmap to draw on.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gdi/dibinfo.h>
#include <string>
#include <vector>

#include <gdi/gdiextra.h>
#include <wingdi.h>

namespace gditest {

// A 32-bit top-down DIB section selected into a memory DC, white (its
// fourth bytes 0). A test that ends the DC itself sets dc to null.
struct Canvas {
  HDC dc = nullptr;
  HBITMAP bmp = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int w, h;
  Canvas(int width, int height) : w(width), h(height) {
    BITMAPINFO bmi = GdiTopDown32Info(w, h);
    dc = CreateCompatibleDC(nullptr);
    bmp = CreateDIBSection(dc, &bmi, DIB_RGB_COLORS, reinterpret_cast<void**>(&bits), nullptr, 0);
    old = SelectObject(dc, bmp);
    for (size_t i = 0; i < size_t(w) * size_t(h); ++i) bits[i] = 0xFFFFFF;
  }
  ~Canvas() {
    if (!dc) return;
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  uint32_t at(int x, int y) const { return bits[size_t(y) * w + x] & 0xFFFFFF; }
  std::vector<uint32_t> all() const { return std::vector<uint32_t>(bits, bits + size_t(w) * size_t(h)); }
};

// Output of a shell command; its exit status in `status` when given.
inline std::string run(const std::string& cmd, int* status = nullptr) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int st = pclose(p);
  if (status) *status = st;
  return out;
}

inline bool haveTool(const char* name) { return !run(std::string("command -v ") + name).empty(); }

// Makes the folder anew and points the printers at a settings file in it,
// which `settings` writes given the folder; the folder's absolute path.
inline std::filesystem::path usePrinters(const char* folder,
                                         const std::function<std::string(const std::filesystem::path&)>& settings) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::absolute(folder);
  fs::remove_all(dir);
  fs::create_directories(dir);
  std::ofstream(dir / "printers.ini") << settings(dir);
  GdiSetPrinterSettingsFile((dir / "printers.ini").c_str());
  return dir;
}

}  // namespace gditest
