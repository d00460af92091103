// Helpers of the drawing tests: running the independent tools.
#pragma once

#include <cstdio>
#include <string>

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

}  // namespace gditest
