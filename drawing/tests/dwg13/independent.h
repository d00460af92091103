// An independent DWG reader (the npm package @mlightcad/libredwg-web, run
// with node as a black box) for tests that check what the writer saves.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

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

// The command that runs the reader on the quoted paths; empty when node or
// the package is not installed.
inline std::string independent_command(const std::string& quoted_paths) {
  std::string root = run("npm root -g 2>/dev/null");
  while (!root.empty() && (root.back() == '\n' || root.back() == '\r')) root.pop_back();
  if (root.empty() || !std::filesystem::exists(root + "/@mlightcad/libredwg-web/dist/libredwg-web.js")) return "";
  const std::string script = std::string(NYX_SOURCE_DIR) + "/drawing/tests/dwg13/tools/independent_read.mjs";
  return "node '" + script + "' '" + root + "' " + quoted_paths + " 2>&1";
}

// What the reader finds in a file, as JSON behind what it complained of;
// empty when node or the package is not installed.
inline std::string independent_read(const std::string& path) {
  const std::string command = independent_command("'" + path + "'");
  return command.empty() ? "" : run(command);
}

// The same for several files in one run of the reader: one answer per file,
// in order; empty when the reader is not installed.
inline std::vector<std::string> independent_read_all(const std::vector<std::string>& paths) {
  std::string quoted;
  for (const std::string& path : paths) quoted += "'" + path + "' ";
  const std::string command = independent_command(quoted);
  std::vector<std::string> answers;
  if (command.empty()) return answers;
  const std::string out = run(command);
  // Each answer is its line of JSON, behind the lines complained before it.
  std::string pending;
  for (size_t at = 0; at < out.size();) {
    size_t end = out.find('\n', at);
    if (end == std::string::npos) end = out.size();
    const std::string line = out.substr(at, end - at);
    pending += line;
    if (!line.empty() && line[0] == '{') {
      answers.push_back(pending);
      pending.clear();
    } else {
      pending += '\n';
    }
    at = end + 1;
  }
  return answers;
}
