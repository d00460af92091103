// A file written beside its target and renamed into place when it is whole.
//
// The file is made anew under a name nobody can foretell, with O_CREAT,
// O_EXCL and O_NOFOLLOW: never an existing file, never through a link
// planted in the folder (which may be a group's, writable by others), and
// written through the descriptor so opened (for reading too, as a TIFF
// writer reads back what it wrote). Its mode is what the umask leaves of
// `mode` (0666: as for any new file). Left unfinished, it is removed.
#pragma once

#include <cstdio>
#include <string>

namespace nyx {

class PartFile {
 public:
  explicit PartFile(const std::string& target, unsigned mode = 0666);
  ~PartFile();
  PartFile(const PartFile&) = delete;
  PartFile& operator=(const PartFile&) = delete;

  bool ok() const { return fd_ >= 0 || stream_; }
  const std::string& name() const { return name_; }
  const std::string& target() const { return target_; }
  // The errno of the creation when it failed.
  int error() const { return error_; }
  // The descriptor, or a "wb" stream over it (either, not both); owned here.
  int fd() const { return stream_ ? ::fileno(stream_) : fd_; }
  FILE* stream();
  // Writes all of the bytes (through the stream when one was taken).
  bool write(const void* data, size_t size);
  // Flushes and closes the file and renames it over the target; false (and
  // the part removed) when any step fails.
  bool commit();
  // Closes and removes the part; the target is untouched.
  void abandon();

 private:
  bool close();
  std::string target_, name_;
  int fd_ = -1;
  FILE* stream_ = nullptr;
  int error_ = 0;
};

}  // namespace nyx
