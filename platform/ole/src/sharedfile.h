// A file opened with access and sharing modes that other opens of the same
// file respect, in this process and in others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ole/storage.h"

namespace ole::cfb {

class SharedFile {
 public:
  SharedFile() = default;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  ~SharedFile() { close(); }

  enum class Disposition { OpenExisting, CreateNew, Replace };

  // Opens the file with the access and sharing bits of an STGM mode. A
  // conflicting open elsewhere gives STG_E_SHAREVIOLATION. Replace empties
  // the file only after the sharing checks passed.
  HRESULT open(const std::string& path, DWORD mode, Disposition disposition);
  void close();

  // Reads the whole file; writes an image over it and cuts it to size. Both
  // hold the open gate so no other open reads a half-written file.
  HRESULT readAll(std::vector<uint8_t>* out);
  HRESULT writeAll(const std::vector<uint8_t>& image);

  const std::string& path() const { return path_; }
  bool isOpen() const { return fd_ >= 0; }

 private:
  bool gate(bool lock);

  int fd_ = -1;
  bool fdWritable_ = false;
  std::string path_;
};

}  // namespace ole::cfb
