// The drawing table, the slots and their read positions, and the library-wide state.
#include "base/library.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/reader.h"
#include "baseio.h"
#include "dwgacc_draw.h"

namespace dwgacc {

uint8_t* TableDescriptor::own(size_t bytes) {
  // The buffer belongs to the descriptor and is filled with zeros. A request for 0 bytes still
  // gets one byte, so the returned pointer is not null.
  owned.emplace_back(bytes == 0 ? 1 : bytes, uint8_t{0});
  return owned.back().data();
}

CE_LinetypeElement* LinetypePattern::add(double element_length) {
  if (elements.size() >= CE_MAX_LINETYPE_ELEMENTS) return nullptr;
  CE_LinetypeElement e{};
  e.length = std::isfinite(element_length) ? element_length : 0;
  e.style = -1;
  e.scale = 1;
  elements.push_back(e);
  return &elements.back();
}

void LinetypePattern::finish(double total) {
  // Gaps may have negative lengths, so magnitudes are added: 0.5 and -0.25 give 0.75. The sum is
  // used when the stated total is zero, negative or not finite.
  double sum = 0;
  for (const CE_LinetypeElement& e : elements) sum += std::fabs(e.length);
  length = std::isfinite(total) && total > 0 ? total : sum;
  known = true;
}

Slot::Slot() = default;
Slot::~Slot() {
  // The reader goes first: it may still look at the slot while it is destroyed.
  reader.reset();
}
Slot::Slot(Slot&&) noexcept = default;
Slot& Slot::operator=(Slot&&) noexcept = default;

void Slot::mark_tables_opened() {
  // The kinds count from 1 up to and including kTableKinds; entry 0 is left alone.
  for (int k = 1; k <= kTableKinds; ++k) tables[k].count_at_open = tables[k].count();
}

int PasswordStore::set(const char* text) {
  if (!text) text = "";
  const size_t length = std::strlen(text);
  // Checked before the wipe, so a text that is too long leaves the stored one in place. A null
  // text counts as empty and clears the store.
  if (length > static_cast<size_t>(kMaxLength)) return 0;
  wipe();
  // No terminator is copied: the wipe has just zeroed the whole array, which must be longer than
  // kMaxLength.
  std::memcpy(text_, text, length);
  return 1;
}

int PasswordStore::take(char* buffer, int size) {
  const int length = static_cast<int>(std::strlen(text_));
  // The buffer needs room for the terminator as well: 5 characters need a size of 6. The stored
  // text remains after taking and is only marked as used.
  if (!buffer || length == 0 || size <= length) return 0;
  std::memcpy(buffer, text_, static_cast<size_t>(length) + 1);
  used_ = true;
  return length;
}

void PasswordStore::wipe() {
  // Volatile stores, so the compiler keeps them although the text is dead.
  volatile char* p = text_;
  for (size_t i = 0; i < sizeof(text_); ++i) p[i] = 0;
  used_ = false;
}

Library& library() {
  static Library instance = [] {
    Library lib;
    // Each slot's number must equal its index, which is why releasing and resetting a slot put the
    // number back.
    for (int i = 0; i < kSlotCount; ++i) lib.slots[i].number = i;
    return lib;
  }();
  return instance;
}

Slot* ce_slot(int drawing) {
  // Slot 0 exists in the array but is not reachable by a drawing number.
  if (drawing < 1 || drawing >= kSlotCount) return nullptr;
  return &library().slots[drawing];
}

Slot* ce_open_slot(int drawing) {
  Slot* slot = ce_slot(drawing);
  return slot && slot->in_use ? slot : nullptr;
}

void ce_release_slot(Slot& slot) {
  // The reader must go before the handles are looked at, because it may close some and clear them
  // in the slot. The three handles can be the same one, so the comparisons below make sure that
  // each is closed once.
  slot.reader.reset();
  // Handles the reader left open are closed here; a reader clears the
  // handles it closes itself.
  if (slot.handle_b && slot.handle_b != slot.handle_a) PanCloseFile(slot.handle_b);
  if (slot.handle_a) PanCloseFile(slot.handle_a);
  if (slot.preview_handle && slot.preview_handle != slot.handle_a &&
      slot.preview_handle != slot.handle_b)
    PanCloseFile(slot.preview_handle);
  const int number = slot.number;
  slot = Slot();
  slot.number = number;
}

void ce_reset_library() {
  Library& lib = library();
  for (int i = 0; i < kSlotCount; ++i) {
    // Destroyed ahead of the assignment, which would otherwise replace the slot's members one by
    // one while the old reader may still look at them.
    lib.slots[i].reader.reset();
    lib.slots[i] = Slot();
    lib.slots[i].number = i;
  }
  lib.font_paths.clear();
  lib.xref_paths.clear();
  lib.password.wipe();
  lib.loaded = 0;
  lib.identify_in_progress = 0;
}

void ce_note_cut_short() { library().open_failure = CE_OPEN_FAILURE_CUT_SHORT; }

int ce_find_slot_by_path(const char* path) {
  if (!path) return -1;
  for (int i = 1; i < kSlotCount; ++i) {
    const Slot& slot = library().slots[i];
    // Paths are compared byte by byte, so another spelling of the same file is not found.
    if (slot.in_use && std::strcmp(slot.path, path) == 0) return i;
  }
  return -1;
}

int ce_compare_handles(uint32_t a_low, uint32_t a_high, uint32_t b_low, uint32_t b_high) {
  if (a_high != b_high) return a_high < b_high ? -1 : 1;
  if (a_low != b_low) return a_low < b_low ? -1 : 1;
  return 0;
}

void ce_select_read_handle(Slot& slot, int32_t position) {
  if (slot.kind != CE_KIND_DWG12 && slot.kind != CE_KIND_DXF) return;
  // Entities are read through handle_a and blocks through handle_b. The ranges include their start
  // but not their end, and a position in neither leaves the current handle as it was.
  if (position >= slot.entity_start && position < slot.entity_end) {
    slot.current_handle = slot.handle_a;
    return;
  }
  if (position < slot.block_start || position >= slot.block_end) return;
  slot.current_handle = slot.handle_b;
  if (slot.kind != CE_KIND_DWG12) return;
  const int count = std::min<int>(slot.tables[CE_TABLE_BLOCK].count(),
                                  static_cast<int>(slot.block_offsets.size()));
  // Starts with the last block, as no later offset bounds it. With block_start 1000, offsets 0,
  // 400 and 900 and position 1500, the first block starting beyond the position is number 2 at
  // 1900, so the index is 1. Without blocks it is -1.
  slot.current_block_index = count - 1;
  for (int i = 1; i < count; ++i) {
    if (static_cast<int64_t>(slot.block_start) + slot.block_offsets[i] > position) {
      slot.current_block_index = i - 1;
      break;
    }
  }
}

namespace {

// Read offsets of a slot's handles go through its reader, which may keep them.
long handle_offset(Slot& slot, FileHandle handle) {
  return slot.reader ? slot.reader->handle_offset(handle) : PanTellFile(handle);
}

void set_handle_offset(Slot& slot, FileHandle handle, long offset) {
  if (slot.reader)
    slot.reader->set_handle_offset(handle, offset);
  else
    PanSeekFile(handle, static_cast<LONG>(offset), 0);
}

}  // namespace

// An offset of -1 marks a handle that is absent or already covered by another member, so none is
// saved twice. The slot must outlive the guard.
ReadPositionGuard::ReadPositionGuard(Slot& slot)
    : slot_(slot),
      current_(slot.current_handle),
      position_(slot.current_position),
      offset_a_(slot.handle_a ? handle_offset(slot, slot.handle_a) : -1),
      offset_b_(slot.handle_b && slot.handle_b != slot.handle_a ? handle_offset(slot, slot.handle_b)
                                                                : -1),
      offset_current_(current_ && current_ != slot.handle_a && current_ != slot.handle_b
                          ? handle_offset(slot, current_)
                          : -1),
      walk_(slot.reader ? slot.reader->walk_mark() : WalkMark{}) {
  // Reads under the guard walk on their own, apart from the walk set aside.
  if (slot.reader) slot.reader->restore_walk({});
}

ReadPositionGuard::~ReadPositionGuard() {
  // The handle is tested again because it may have been closed while the guard was active.
  if (offset_a_ >= 0 && slot_.handle_a) set_handle_offset(slot_, slot_.handle_a, offset_a_);
  if (offset_b_ >= 0 && slot_.handle_b) set_handle_offset(slot_, slot_.handle_b, offset_b_);
  if (offset_current_ >= 0) set_handle_offset(slot_, current_, offset_current_);
  slot_.current_handle = current_;
  slot_.current_position = position_;
  if (slot_.reader) slot_.reader->restore_walk(walk_);
}

FilterBypass::FilterBypass(Slot& slot) : slot_(slot), count_(slot.filter_count) {
  // With a count of 0 no filter applies, while the filters themselves stay in the slot. Nested
  // bypasses restore correctly because they end in reverse order.
  slot.filter_count = 0;
}

FilterBypass::~FilterBypass() { slot_.filter_count = count_; }

void ce_copy_text(char* field, size_t size, const char* text) {
  if (!field || size == 0) return;
  if (!text) text = "";
  // Text that does not fit is cut and still terminated: a field of 4 turns "model" into "mod".
  const size_t length = strnlen(text, size - 1);
  std::memcpy(field, text, length);
  field[length] = 0;
}

}  // namespace dwgacc
