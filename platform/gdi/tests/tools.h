// Helpers of the drawing tests: running the independent tools and a folder
// of printers of their own.
#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gdi/gdiextra.h>

namespace gditest {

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
