// An independent DWG reader (the npm package @mlightcad/libredwg-web, run
// with node as a black box) for tests that check what the writer saves.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// The output of a shell command.
inline std::string run(const std::string& command) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  ::pclose(pipe);
  return out;
}

// What the reader finds in a file, as JSON; empty when node or the package
// is not installed.
inline std::string independent_read(const std::string& path) {
  std::string root = run("npm root -g 2>/dev/null");
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  if (root.empty() || !std::filesystem::exists(root + "/@mlightcad/libredwg-web/dist/libredwg-web.js")) return "";
  const std::string script = std::string(NYX_SOURCE_DIR) + "/drawing/tests/dwg13/tools/independent_read.mjs";
  return run("node '" + script + "' '" + root + "' '" + path + "' 2>&1");
}
