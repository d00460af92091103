// Runs the tests' reader of storage bytes (panstorage.py beside this file)
// under /usr/bin/python3 and gives what it decoded.
#pragma once

#include <cstdint>
#include <cstdio>
#include <sys/wait.h>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace panstorage {

inline std::string ReaderPath() { return std::string(NYX_SOURCE_DIR) + "/platform/viewcore/tests/panstorage.py"; }

// Writes the bytes to a file of the work folder; its name.
inline std::string WriteBlock(const std::string& name, const uint8_t* data, size_t n) {
  std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(data), std::streamsize(n));
  return name;
}

struct Decoded {
  int status = -1;      // the reader's exit code
  nlohmann::json json;  // what it printed, when it ended with 0
};

// panstorage.py kind args... (the arguments are file names or a format).
inline Decoded Decode(const std::string& kind, const std::vector<std::string>& args) {
  std::string command = "/usr/bin/python3 '" + ReaderPath() + "' " + kind;
  for (const std::string& a : args) command += " '" + a + "'";
  command += " 2>/dev/null";
  Decoded out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  std::string text;
  char buffer[65536];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int rc = pclose(pipe);
  out.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  if (out.status == 0) out.json = nlohmann::json::parse(text, nullptr, false);
  return out;
}

}  // namespace panstorage
