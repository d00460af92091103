// The version note every deliverable carries: an ELF note of owner "Nyx",
// type 1, whose description is the file version and the build date, each
// ended by a zero byte. Readers find it without loading the file.
#include <cstdint>

#define NYX_NOTE_TEXT VERSIG_VERSION "." VERSIG_BUILD_NUMBER "\0" VERSIG_BUILD_DATE

namespace {

struct VersionNote {
  uint32_t nameSize;
  uint32_t descSize;
  uint32_t type;
  char name[4];
  char desc[(sizeof(NYX_NOTE_TEXT) + 3) & ~3u];
};

// A note section must stay 4-aligned: the explicit alignment keeps the
// sanitizer's padding of globals away from it.
__attribute__((section(".note.nyx.version"), used, aligned(4))) const VersionNote kVersionNote = {
    4, sizeof(NYX_NOTE_TEXT), 1, "Nyx", NYX_NOTE_TEXT};

}  // namespace
