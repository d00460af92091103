// Side files of an edit: work files created beside a drawing, exclusively,
// each opening with a signature, and removed again when the edit ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dwgacc {

// A path beside the drawing: its folder and base name with another extension.
std::string ce_side_path(const std::string& drawing_path, const char* extension);

// Writes all bytes to a descriptor (at its position, or at an offset);
// false on a short write.
bool ce_write_all(int fd, const void* data, size_t size);
bool ce_write_all_at(int fd, const void* data, size_t size, int64_t offset);

// Creates one file per extension beside the drawing, in order, and writes the
// signature into each; paths and fds (count each) receive them. A file that
// exists already (a user's file, or another editor's of the same drawing) is
// never taken over: the creation fails. On any failure the files made so far
// are closed and deleted, and false is returned.
bool ce_create_side_files(const std::string& drawing_path, const char* const* extensions,
                          int count, const void* signature, size_t signature_size,
                          std::string* paths, int* fds);

// Closes and deletes the side files that are open, clearing paths and fds.
void ce_remove_side_files(std::string* paths, int* fds, int count);

// Flushes the folder of a file to the disk, so that a rename in it lasts.
void ce_sync_folder_of(const std::string& path);

}  // namespace dwgacc
