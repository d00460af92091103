// Opening document files: only regular files are opened, so a FIFO, a device
// or a folder never blocks or confuses a reader.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace ctlbase {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// Opens a regular file for reading. On failure answers null, sets `error`
// to an engine error code (PAN_ERR_FILENOTFOUND) and `reason` to a short text
// ("file not found", "file is a folder", "not a regular file"). `size` gets
// the file's length in bytes.
FilePtr OpenRegularFile(const std::string& path, int& error, std::string* reason = nullptr,
                        uint64_t* size = nullptr);

// Reads a whole regular file; the same errors as OpenRegularFile.
bool ReadRegularFile(const std::string& path, std::string& out, int& error, std::string* reason = nullptr);

// The end of a text file's content: at most n bytes that end with the last
// byte that is not blank (space, tab, CR, LF, or the end-of-text mark 0x1A),
// in file order. Empty when the file holds only blanks or cannot be read.
// Only the end of the file is read, however large it is.
std::string LastContent(const std::string& path, size_t n);
// What a document's reader says of a file whose content goes on after the
// document ends.
inline constexpr char kTrailingBytes[] = "the document is followed by bytes that are not part of it";

}  // namespace ctlbase
