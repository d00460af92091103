// Replacing a file safely: the bytes go to a new file beside it, which is
// flushed to disk and then renamed over the old one, so a failed write leaves
// the previous file as it was.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace notelib {

inline bool ReplaceFile(const std::string& path, const void* bytes, size_t size, std::string& error) {
  std::random_device rd;
  std::string temp = path + ".~" + std::to_string(rd() % 1000000) + ".tmp";
  FILE* out = std::fopen(temp.c_str(), "wbx");
  if (!out) {
    error = "cannot write beside " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes, 1, size, out) == size;
  ok = std::fflush(out) == 0 && ok;
  ok = ::fsync(fileno(out)) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace notelib
