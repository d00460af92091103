// The handle index and its index files, and the attribute-owner index of DXF drawings.
#include "base/handle_index.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>
#include <string>

#include "base/dispatch.h"
#include "base/reader.h"
#include "baseio.h"

namespace dwgacc {
namespace {

// HandleIndexEntry arrays go to and from the index file as raw memory. The size check in
// read_index_file counts 20 bytes per entry, so a change to the layout or size of the struct
// changes the file format too.
static_assert(std::endian::native == std::endian::little,
              "index files are written from memory as little-endian entries");

constexpr int kChunkBytes = 32000;
// Whole entries per read or write call, so no entry is split between two calls and the byte count
// of a call fits an int. With entries of 20 bytes this is 1600.
constexpr int kEntriesPerChunk = kChunkBytes / static_cast<int>(sizeof(HandleIndexEntry));

// The high halves decide first: low 9, high 0 sorts before low 5, high 1.
bool handle_less(const HandleIndexEntry& a, const HandleIndexEntry& b) {
  return ce_compare_handles(a.handle_low, a.handle_high, b.handle_low, b.handle_high) < 0;
}

// Clears a scan flag of the slot when the scan ends, however it ends.
struct ScanFlag {
  int32_t& flag;
  explicit ScanFlag(int32_t& f) : flag(f) { flag = 1; }
  ~ScanFlag() { flag = 0; }
};
struct ScanBool {
  bool& flag;
  explicit ScanBool(bool& f) : flag(f) { flag = true; }
  ~ScanBool() { flag = false; }
};

// Appends the entities of the stream from its present position, until the
// reader gives no more or (in a block) an ENDBLK has been read.
void index_stream(Slot& slot, int32_t position, int32_t block) {
  CE_Entity entity;
  while (slot.reader->next_entity(&entity)) {
    if (entity.handle[0] || entity.handle[1])
      slot.handle_index.push_back({entity.handle[0], entity.handle[1], position, 0, block});
    if (block >= 0 && entity.type == CE_ENT_ENDBLK) break;
    if (!ce_entity_position(slot, &position)) break;
  }
}

bool stat_file(const char* path, struct stat* info) { return PanStat(path, info) == 0; }

bool not_older(const struct stat& a, const struct stat& b) {
  // Equal times count as not older, so an index written within the same clock tick as its drawing
  // is still accepted.
  if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
  return a.st_mtim.tv_nsec >= b.st_mtim.tv_nsec;
}

// The default index file of a drawing: its path with the extension of its kind.
std::string default_index_path(const Slot& slot) {
  // CE_KIND_DWG13 does not get this far, as ce_index_drawing returns earlier for it.
  const char* extension = slot.kind == CE_KIND_DWG12 ? ".iwg"
                          : slot.kind == CE_KIND_DXF ? ".ixf"
                                                     : ".ign";
  char drive[3], folder[256], name[256], old_extension[256], out[MAX_PATH];
  PANsplitpath(slot.path, drive, folder, name, old_extension);
  PANmakepath(out, drive, folder, name, extension);
  return out;
}

// Reads an index file: the drawing size it was written for and its
// entries. False when the file cannot be read or its size is not that of
// its entry count.
bool read_index_file(const char* path, uint32_t* drawing_size,
                     std::vector<HandleIndexEntry>* entries) {
  const long size = PanFileSize(path);
  if (size < 8) return false;
  int file = 0;
  if (!PanOpenFile(path, &file, PAN_OPEN_READ)) return false;
  uint32_t head[2] = {};
  // The file must be exactly as long as its entry count demands: 3 entries need 8 + 60 = 68 bytes.
  // The sum is made in 64 bits so that a huge count cannot wrap, and it comes before the resize,
  // so a damaged count does not lead to an allocation out of proportion to the file.
  bool ok = PanReadFile(head, 8, file) == 8 &&
            static_cast<uint64_t>(size) == 8 + 20 * static_cast<uint64_t>(head[1]);
  if (ok) {
    entries->resize(head[1]);
    for (size_t done = 0; ok && done < entries->size();) {
      const size_t n = std::min<size_t>(kEntriesPerChunk, entries->size() - done);
      const int bytes = static_cast<int>(n * sizeof(HandleIndexEntry));
      ok = PanReadFile(entries->data() + done, bytes, file) == bytes;
      done += n;
    }
  }
  PanCloseFile(file);
  *drawing_size = head[0];
  return ok;
}

// The entries of an index file written by this library: sorted by handle,
// none with handle 0, block numbers from -1 up. A file without this form
// belongs to someone else and is never replaced.
bool has_our_signature(const std::vector<HandleIndexEntry>& entries) {
  // Only neighbours are compared, which is enough to prove the order. Equal handles in a row pass,
  // since a drawing may hold duplicates, and an empty list passes too.
  for (size_t i = 0; i < entries.size(); ++i) {
    const HandleIndexEntry& e = entries[i];
    if ((e.handle_low == 0 && e.handle_high == 0) || e.block < -1) return false;
    if (i > 0 && handle_less(e, entries[i - 1])) return false;
  }
  return true;
}

// Writes the index next to its final place and renames it over it.
bool write_index_file(const std::string& path, uint32_t drawing_size,
                      const std::vector<HandleIndexEntry>& entries) {
  static unsigned counter = 0;
  std::string temporary;
  do {
    // The process number keeps two processes apart and the counter two calls in one process. The
    // name is tried again with the next count while direct_f gives a nonzero result.
    temporary = path + ".tmp" + std::to_string(getpid()) + "_" + std::to_string(++counter);
  } while (direct_f(temporary.c_str()) != 0);
  int file = 0;
  if (!PanOpenFile(temporary.c_str(), &file, PAN_OPEN_CREATE_WRITE)) return false;
  const uint32_t head[2] = {drawing_size, static_cast<uint32_t>(entries.size())};
  bool ok = PanWriteFile(head, 8, file) == 8;
  for (size_t done = 0; ok && done < entries.size();) {
    const size_t n = std::min<size_t>(kEntriesPerChunk, entries.size() - done);
    const int bytes = static_cast<int>(n * sizeof(HandleIndexEntry));
    ok = PanWriteFile(entries.data() + done, bytes, file) == bytes;
    done += n;
  }
  // The close stands first in the condition so that it also runs after a failed write. A failing
  // close counts as a failed write.
  ok = PanCloseFile(file) == 0 && ok;
  // The temporary file lies in the directory of the target, so the rename stays within one file
  // system. The old index remains whole until the new one is complete.
  if (ok) ok = std::rename(temporary.c_str(), path.c_str()) == 0;
  if (!ok) PanUnlink(temporary.c_str());
  return ok;
}

// Compares the files and not the spelling of the paths, so links and relative paths are seen
// through. When a path does not exist the answer is false, which lets a new index file be created.
bool same_file(const std::string& a, const char* b) {
  std::error_code error;
  return std::filesystem::equivalent(a, b, error) && !error;
}

}  // namespace

int ce_build_handle_index(Slot& slot) {
  if (!slot.in_use || !slot.reader) return 0;
  const long file_size = PanFileSize(slot.path);
  const size_t bytes = file_size > 0 ? static_cast<size_t>(file_size) : 100000;
  // The flag stays set for the whole walk and is cleared on every way out, also when push_back
  // throws.
  ScanFlag building(slot.building_handle_index);
  try {
    slot.handle_index.clear();
    // A guess that the entries take a fifth of the drawing's size: 1,000,000 bytes reserve
    // 200,000, or 10,000 entries of 20 bytes. It only saves reallocations, as the vector still
    // grows when needed.
    slot.handle_index.reserve(bytes / 5 / sizeof(HandleIndexEntry));
    int32_t position = 0;
    if (ce_first_entity_position(slot, &position)) index_stream(slot, position, -1);
    if (slot.kind == CE_KIND_DWG12 || slot.kind == CE_KIND_DXF) {
      const int blocks = slot.tables[CE_TABLE_BLOCK].count();
      for (int i = 0; i < blocks; ++i) {
        // The block must be found first, because ce_entity_position then gives the position of its
        // first entity. A block that fails either step is skipped and the others are still
        // indexed.
        if (!ce_find_block_by_index(slot, i) || !ce_entity_position(slot, &position)) continue;
        index_stream(slot, position, i);
      }
    }
    if (slot.index_unsorted) ce_sort_handle_index(slot);
  } catch (const std::bad_alloc&) {
    // The entries gathered so far stay behind but index_complete is not set, so the next request
    // clears them and walks again.
    return 0;
  }
  slot.index_complete = 1;
  return 1;
}

void ce_sort_handle_index(Slot& slot) {
  if (!slot.index_unsorted) return;
  // The sort is stable so that entries with the same handle keep the order of the walk. The binary
  // search then finds the same one of them as a scan from the front.
  std::stable_sort(slot.handle_index.begin(), slot.handle_index.end(), handle_less);
  slot.index_unsorted = 0;
}

// The result points into slot.handle_index, so use it before the index is sorted, cleared or
// rebuilt.
const HandleIndexEntry* ce_index_find(const Slot& slot, uint32_t low, uint32_t high) {
  const auto& index = slot.handle_index;
  const HandleIndexEntry key{low, high, 0, 0, 0};
  auto it = std::lower_bound(index.begin(), index.end(), key, handle_less);
  if (it != index.end() && it->handle_low == low && it->handle_high == high) return &*it;
  // On an unsorted index the binary search can miss an entry that exists. The price is that an
  // absent handle costs a full scan even when the index is sorted.
  for (const HandleIndexEntry& e : index)
    if (e.handle_low == low && e.handle_high == high) return &e;
  return nullptr;
}

int ce_get_entity_by_handle(int drawing, uint32_t low, uint32_t high, CE_Entity* entity) {
  Slot* slot = ce_open_slot(drawing);
  if (!slot || !slot->header.handling) return 0;
  if (!slot->index_complete && slot->kind != CE_KIND_DWG13 && !ce_build_handle_index(*slot))
    return 0;
  // Tested after the build and before the check of entity, so a caller who only wants the index
  // may pass a null entity.
  if (low == 0xFFFFFFFFu && high == 0xFFFFFFFFu) return 1;
  if (!entity || (low == 0 && high == 0)) return 0;

  HandleLocation where;
  // 0 means the handle does not exist, a negative result that the index has to be searched, and a
  // positive one that the reader has filled in the location itself.
  const int located = slot->reader->locate_handle(low, high, &where);
  if (located == 0) return 0;
  if (located < 0) {
    const HandleIndexEntry* found = nullptr;
    if (slot->kind == CE_KIND_DWG12) {
      ce_sort_handle_index(*slot);
      found = ce_index_find(*slot, low, high);
    } else if (slot->kind == CE_KIND_DXF || slot->kind == CE_KIND_DGN) {
      // These kinds are searched from the front without sorting the index, and the first entry
      // with the handle wins.
      for (const HandleIndexEntry& e : slot->handle_index) {
        if (e.handle_low == low && e.handle_high == high) {
          found = &e;
          break;
        }
      }
    }
    if (!found) return 0;
    where.position = found->position;
    where.edit_map = 0;
    where.block = found->block;
  }
  int in_block = 0;
  ce_select_read_handle(*slot, where.position);
  if (slot->kind == CE_KIND_DWG12 && where.block >= 0) {
    // This must follow ce_select_read_handle, which may set current_block_index from the block
    // offsets. The block recorded in the location takes precedence.
    slot->current_block_index = where.block;
    in_block = 1;
  }
  return slot->reader->entity_by_position(where.position, entity, where.edit_map, in_block);
}

int ce_build_attrib_owner_index(Slot& slot) {
  AttribOwnerIndex& owners = slot.attrib_owners;
  if (owners.complete) return 1;
  if (!slot.in_use || !slot.reader) return 0;
  // The guard is declared before the flag, so on the way out the flag is cleared first and then
  // the caller's read position comes back. Building the index in the middle of a walk therefore
  // does not disturb that walk.
  ReadPositionGuard keep(slot);
  ScanBool building(owners.building);
  try {
    owners.positions.clear();
    int32_t position = 0;
    if (ce_first_entity_position(slot, &position)) {
      CE_Entity entity;
      while (slot.reader->next_entity(&entity))
        if (entity.type == CE_ENT_INSERT) owners.positions.push_back(entity.position);
    }
  } catch (const std::bad_alloc&) {
    return 0;
  }
  owners.complete = true;
  return 1;
}

int ce_index_drawing(int drawing, const char* index_path) {
  Slot* slot = ce_open_slot(drawing);
  if (!slot) return 0;
  if (slot->kind == CE_KIND_DWG13) {
    // This kind gets no index file. The empty name makes ce_get_index_filename return 0.
    slot->index_file[0] = 0;
    slot->index_complete = 1;
    return 1;
  }
  if (!slot->header.handling) return 0;
  const std::string path = index_path && index_path[0] ? index_path : default_index_path(*slot);
  // The length test leaves room for the terminator in index_file. The index must not name the
  // drawing itself, as the final rename would replace the drawing.
  if (path.size() >= static_cast<size_t>(kPathSize) || same_file(path, slot->path)) return 0;

  const long drawing_size = PanFileSize(slot->path);
  struct stat index_info, drawing_info;
  const bool exists = stat_file(path.c_str(), &index_info);
  if (exists) {
    const bool current =
        stat_file(slot->path, &drawing_info) && not_older(index_info, drawing_info);
    uint32_t written_for = 0;
    std::vector<HandleIndexEntry> entries;
    const bool ours = read_index_file(path.c_str(), &written_for, &entries) &&
                      has_our_signature(entries);
    // A newer date alone is not enough: an index written for 120,000 bytes is rebuilt when the
    // drawing now has 120,500.
    if (current && ours && static_cast<long>(written_for) == drawing_size) {
      ce_copy_text(slot->index_file, path.c_str());
      // A complete index with entries already in memory is kept, and the file then only supplies
      // its name. Entries taken from the file need no sorting because has_our_signature has
      // checked their order.
      if (!slot->index_complete || slot->handle_index.empty()) {
        slot->handle_index = std::move(entries);
        slot->index_complete = 1;
        slot->index_unsorted = 0;
      }
      return 1;
    }
    if (!ours) {
      // Not an index of this library: leave the file alone. The drawing
      // still gets its index in memory.
      if (!slot->index_complete) ce_build_handle_index(*slot);
      return 0;
    }
  }
  // Set before the build, which sorts at its end when it sees the mark. An index that was already
  // complete is sorted by the call below, which otherwise does nothing.
  slot->index_unsorted = 1;
  if (!slot->index_complete && !ce_build_handle_index(*slot)) return 0;
  ce_sort_handle_index(*slot);
  // When writing fails, the sorted index stays usable in memory and index_file keeps its former
  // value.
  if (!write_index_file(path, static_cast<uint32_t>(drawing_size), slot->handle_index)) return 0;
  ce_copy_text(slot->index_file, path.c_str());
  return 1;
}

int ce_get_index_filename(int drawing, char* buffer) {
  Slot* slot = ce_open_slot(drawing);
  if (!slot || !buffer || !slot->header.handling || !slot->index_file[0]) return 0;
  // The buffer must hold kPathSize bytes.
  ce_copy_text(buffer, kPathSize, slot->index_file);
  return 1;
}

}  // namespace dwgacc

using namespace dwgacc;

extern "C" {

int CE_IndexDrawing(int drawing, const char* index_path) {
  return ce_guarded(0, [&] { return ce_index_drawing(drawing, index_path); });
}

int CE_GetIndexFilename(int drawing, char* buffer) {
  return ce_guarded(0, [&] { return ce_get_index_filename(drawing, buffer); });
}

}  // extern "C"
