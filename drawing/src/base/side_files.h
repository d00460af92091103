// Side files of an edit: work files created beside a drawing, exclusively,
// each opening with a signature, locked while the edit lasts and removed
// again when it ends; and the side files an edit left behind when its
// process ended.
#pragma once

#include <cstddef>
#include <string>

namespace dwgacc {

// A path beside the drawing: its folder and base name with another extension.
std::string ce_side_path(const std::string& drawing_path, const char* extension);

// Writes all bytes to a descriptor (at its position, or at an offset);
// false on a short write.
bool ce_write_all(int fd, const void* data, size_t size);
bool ce_write_all_at(int fd, const void* data, size_t size, int64_t offset);

// Creates one file per extension beside the drawing, in order, locked (an
// exclusive lock that lasts until its descriptor is closed, also when the
// process ends) and holding the signature; paths and fds (count
// each) receive them. A file that exists already (a user's file, or another
// editor's of the same drawing) is never taken over: the creation fails. On
// any failure the files made so far are closed and deleted, and false is
// returned.
bool ce_create_side_files(const std::string& drawing_path, const char* const* extensions,
                          int count, const void* signature, size_t signature_size,
                          std::string* paths, int* fds);

// Who the side files found beside a drawing belong to.
enum class SideFileOwner {
  kNone,     // none of them exists
  kLive,     // an edit that still runs holds one of them
  kStale,    // all that exist are an edit's and no running edit holds them:
             // the process of that edit ended without removing them
  kForeign,  // one of them does not begin with the signature: a file of
             // someone else, never touched
};

// Looks for the side files of the extensions beside the drawing. A file is
// an edit's when it begins with the signature (an edit's file gets its name
// only once it is locked and signed). For kStale the files that exist are opened
// and locked, so that no other editor takes them: their paths and
// descriptors go to paths and fds (empty and -1 for those missing), for the
// caller to read and then delete with ce_remove_side_files. For the other
// answers nothing stays open.
SideFileOwner ce_claim_stale_side_files(const std::string& drawing_path,
                                        const char* const* extensions, int count,
                                        const void* signature, size_t signature_size,
                                        std::string* paths, int* fds);

// Flushes the folder of a path, so that a rename or removal in it lasts.
void ce_sync_folder(const std::string& path);

// Closes and deletes the side files that are open, clearing paths and fds.
void ce_remove_side_files(std::string* paths, int* fds, int count);

// Flushes the folder of a file to the disk, so that a rename in it lasts.
void ce_sync_folder_of(const std::string& path);

}  // namespace dwgacc
