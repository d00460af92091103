// The CE_ functions of the library and of whole drawings: loading and
// configuration, identification, opening, closing, saving.
#include <cstring>
#include <string>

#include "base/dispatch.h"
#include "base/file_utils.h"
#include "base/library.h"
#include "base/reader.h"
#include "baseio.h"
#include "pathlist.h"
#include "dwg12/dwg12_reader.h"
#include "dwg13/file.h"
#include "dwgacc.h"
#include "dwgacc_draw.h"

namespace dwgacc {
namespace {

constexpr int kMaxFontPaths = 10;

// Identify kinds in the order the formats are asked.
constexpr int kIdentifyOrder[] = {CE_KIND_DWG13, CE_KIND_DWG12, CE_KIND_DXF, CE_KIND_DGN};

int identify_file(const char* path) {
  Library& lib = library();
  for (int kind : kIdentifyOrder) {
    const ReaderKind* reader = find_reader(kind);
    if (!reader || !reader->identify) continue;
    lib.identify_in_progress = 1;
    const int result = reader->identify(path);
    lib.identify_in_progress = 0;
    if (result) return result;
  }
  return 0;
}

int identify_path(const char* path) {
  const int open = ce_find_slot_by_path(path);
  if (open > 0) {
    const Slot& slot = library().slots[open];
    const int kind = slot.kind == CE_KIND_DWG13 ? CE_IDENTIFY_DWG : slot.kind;
    return static_cast<int>((static_cast<uint32_t>(slot.version_code) << 16) |
                            static_cast<uint32_t>(kind));
  }
  return identify_file(path);
}

// The slot kind that opens a file of an identify result, 0 for none.
int slot_kind_of(int identified) {
  const int kind = identified & 0xFFFF;
  const int major = (static_cast<uint32_t>(identified) >> 24) & 0xFF;
  switch (kind) {
    case CE_IDENTIFY_DWG:
      return major >= 0x0D && major <= 0x11 ? CE_KIND_DWG13 : CE_KIND_DWG12;
    case CE_IDENTIFY_DXF:
      return CE_KIND_DXF;
    case CE_IDENTIFY_DGN:
    case CE_IDENTIFY_DGN_CELL_LIBRARY:
      return CE_KIND_DGN;
    default:
      return 0;
  }
}

// Editing is offered for DWG R11/R12, R13 and R14 and DGN cell libraries
// (which open read-only whatever the mode).
bool mode_allowed(int identified, int mode) {
  if (mode == CE_OPEN_READ) return true;
  const int kind = identified & 0xFFFF;
  const int major = (static_cast<uint32_t>(identified) >> 24) & 0xFF;
  switch (kind) {
    case CE_IDENTIFY_DWG:
      return major == 0x0C || major == 0x0D || major == 0x0E;
    case CE_IDENTIFY_DGN_CELL_LIBRARY:
      return true;
    default:
      return false;
  }
}

// The release text of a DWG file's first bytes ("AC1015": six printable
// characters beginning with "AC") into release, else release empty. The
// file's size, -1 when it cannot be opened.
long read_release(const char* path, char* release) {
  std::memset(release, 0, 8);
  FileHandle file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return -1;
  char head[6] = {};
  const LONG size = PanFileSize(file);
  const int got = size > 0 ? PanReadFile(head, sizeof head, file) : 0;
  PanCloseFile(file);
  bool text = got == 6 && head[0] == 'A' && head[1] == 'C';
  for (char c : head) text = text && c >= 0x20 && c < 0x7F;
  if (text) std::memcpy(release, head, 6);
  return size;
}

// Why a file that no reader identified was not opened: missing, empty, a
// DWG drawing of a release not read, cut short when a reader said so,
// damaged when its release is one that is read, else not a drawing of a
// known kind.
int unidentified_failure(const char* path, char* release) {
  const long size = read_release(path, release);
  if (size < 0) return CE_OPEN_FAILURE_UNREADABLE;
  if (size == 0) return CE_OPEN_FAILURE_EMPTY;
  if (release[0] && dwg12_version_index(reinterpret_cast<const uint8_t*>(release), 6) == kNotThisFormat &&
      !dwg13::dwg13_signature_known(release))
    return CE_OPEN_FAILURE_RELEASE;
  if (library().open_failure == CE_OPEN_FAILURE_CUT_SHORT) return CE_OPEN_FAILURE_CUT_SHORT;
  return release[0] ? CE_OPEN_FAILURE_DAMAGED : CE_OPEN_FAILURE_UNKNOWN;
}

void close_all_drawings() {
  for (int i = 1; i < kSlotCount; ++i) {
    Slot& slot = library().slots[i];
    if (slot.in_use) ce_close_slot(slot);
  }
}

// XFONTPATHS: a stored folder list (pathlist.h). A folder of two characters
// or fewer ends the list; each folder gets a trailing separator.
void read_font_paths(const char* options_file) {
  char text[1024] = {};
  PanGetPrivateProfileString("Options", "XFONTPATHS", "FAIL", text, sizeof(text), options_file);
  if (text[0] == 0 || std::strcmp(text, "FAIL") == 0) return;
  std::vector<std::string>& paths = library().font_paths;
  for (std::string folder : PanSplitPathList(text)) {
    if (paths.size() >= static_cast<size_t>(kMaxFontPaths) || folder.size() <= 2) break;
    const char last = folder.back();
    if (last != '\\' && last != '/') folder += '/';
    paths.push_back(std::move(folder));
  }
}

void read_xref_paths(const char* options_file) {
  char text[1024] = {};
  PanGetPrivateProfileString("Options", "XREFPATHS", "", text, sizeof(text), options_file);
  library().xref_paths = text;
}

}  // namespace

int ce_close_slot(Slot& slot) {
  int result = 0;
  if (slot.reader) {
    try {
      result = slot.reader->close();
    } catch (...) {
      result = 0;
    }
  }
  // A failed close still frees the slot, so nothing of it is released twice.
  ce_release_slot(slot);
  return result;
}

}  // namespace dwgacc

using namespace dwgacc;

extern "C" {

int CE_LoadLibrary(const char*, const char* options_file, int) {
  return ce_guarded(0, [&] {
    // Drawings still open are closed first: a reset must not orphan them.
    close_all_drawings();
    ce_reset_library();
    if (options_file && options_file[0]) {
      read_font_paths(options_file);
      read_xref_paths(options_file);
    }
    library().loaded = 1;
    return 1;
  });
}

int CE_UnloadLibrary(void) {
  return ce_guarded(0, [&] {
    close_all_drawings();
    Library& lib = library();
    lib.font_paths.clear();
    lib.password.wipe();
    lib.loaded = 0;
    return 1;
  });
}

int CE_SetPassword(const char* password) {
  return ce_guarded(0, [&] {
    Library& lib = library();
    if (!lib.loaded) return 0;
    return lib.password.set(password);
  });
}

int CE_Identify(const char* path) {
  return ce_guarded(0, [&] {
    if (!library().loaded || !path) return 0;
    return identify_path(path);
  });
}

int CE_GetOpenFailure(char* release) {
  const Library& lib = library();
  if (release) std::memcpy(release, lib.open_release, sizeof lib.open_release);
  return lib.open_failure;
}

int CE_GetDrawingDamage(int drawing, int32_t* at) {
  if (at) *at = 0;
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot && slot->reader ? slot->reader->damage(at) : 0;
  });
}

int CE_Open(const char* path, int mode) {
  Library& lib = library();
  lib.open_failure = CE_OPEN_FAILURE_OTHER;
  std::memset(lib.open_release, 0, sizeof lib.open_release);
  const int opened = ce_guarded(0, [&] {
    if (!lib.loaded || !path || std::strlen(path) >= static_cast<size_t>(kPathSize)) return 0;
    Slot* slot = nullptr;
    for (int i = 1; i < kSlotCount; ++i) {
      Slot& s = lib.slots[i];
      if (s.in_use && s.editable() && std::strcmp(s.path, path) == 0) return 0;
      if (!s.in_use && !slot) slot = &s;
    }
    if (!slot) return 0;
    ce_release_slot(*slot);

    lib.open_failure = CE_OPEN_FAILURE_NONE;
    const int identified = identify_path(path);
    if (!identified) {
      lib.open_failure = unidentified_failure(path, lib.open_release);
      return 0;
    }
    if (!mode_allowed(identified, mode)) {
      lib.open_failure = CE_OPEN_FAILURE_OTHER;
      return 0;
    }
    const int kind = slot_kind_of(identified);
    const ReaderKind* reader_kind = find_reader(kind);
    if (!reader_kind || !reader_kind->create) return 0;

    slot->kind = static_cast<int16_t>(kind);
    slot->version_code = static_cast<uint16_t>(static_cast<uint32_t>(identified) >> 16);
    slot->open_mode = (kind == CE_KIND_DWG12 || kind == CE_KIND_DWG13) ? mode : 0;
    ce_copy_text(slot->path, path);
    slot->work_block.assign(kWorkBlockSize, 0);
    slot->in_use = 1;

    int opened = 0;
    try {
      slot->reader = reader_kind->create(*slot);
      opened = slot->reader && slot->reader->open(path, mode);
    } catch (...) {
      opened = 0;
    }
    // The password serves one open only.
    if (lib.password.used()) lib.password.wipe();
    if (!opened) {
      ce_release_slot(*slot);
      // A reader that found the file cut short said so; else its data did
      // not read.
      if (lib.open_failure != CE_OPEN_FAILURE_CUT_SHORT) lib.open_failure = CE_OPEN_FAILURE_DAMAGED;
      if (kind == CE_KIND_DWG12 || kind == CE_KIND_DWG13) read_release(path, lib.open_release);
      return 0;
    }
    if (kind == CE_KIND_DWG12 || kind == CE_KIND_DXF || kind == CE_KIND_DWG13)
      ce_load_style_shapes(*slot);
    if (kind == CE_KIND_DWG13) {
      slot->index_complete = 1;
      slot->index_file[0] = 0;
    }
    if (slot->editable()) slot->unchanged = 1;
    return slot->number;
  });
  if (opened) {
    lib.open_failure = CE_OPEN_FAILURE_NONE;
    std::memset(lib.open_release, 0, sizeof lib.open_release);
  }
  return opened;
}

int CE_Close(int drawing) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot ? ce_close_slot(*slot) : 0;
  });
}

int CE_Update(int drawing) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_open_slot(drawing);
    if (!slot || !slot->editable()) return 0;
    if (slot->kind != CE_KIND_DWG12 && slot->kind != CE_KIND_DWG13) return 0;
    return slot->reader->update();
  });
}

int CE_GetRecovery(int drawing) {
  return ce_guarded(CE_RECOVERY_NONE, [&] {
    Slot* slot = ce_open_slot(drawing);
    return slot ? slot->recovery : CE_RECOVERY_NONE;
  });
}

int CE_GetFilename(int drawing, char* buffer) {
  return ce_guarded(0, [&] {
    Slot* slot = ce_slot(drawing);
    if (!slot || !buffer) return 0;
    ce_copy_text(buffer, kPathSize, slot->path);
    return 1;
  });
}

}  // extern "C"
