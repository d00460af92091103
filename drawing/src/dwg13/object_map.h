// The object map of an R13-R2000 drawing (handle to file offset) and the edit
// map of the objects created since the drawing was opened or last saved.
#pragma once

#include <cstdint>
#include <vector>

#include "base/states.h"
#include "dwg13/bits.h"

namespace dwgacc::dwg13 {

struct ObjectMapEntry {
  uint32_t handle_low;
  uint32_t handle_high;
  int32_t offset;         // the object's size field in the drawing; 0 once deleted
  int32_t edited_offset;  // latest edited copy in the changes file; 0 when none
};
static_assert(sizeof(ObjectMapEntry) == 16);

struct EditMapEntry {
  uint32_t handle_low;
  uint32_t handle_high;
  int32_t offset;  // latest version in the new-objects file
  int32_t group;   // block index of a new entity, minus the table kind of a new entry
};
static_assert(sizeof(EditMapEntry) == 16);

// Both maps are sorted by handle (high word, then low word, unsigned).
// The index of the handle's entry, or the entries' count when absent. A
// hint (the index found last) is tried first, and the entry after it: a
// walk asks for handles in order, mostly.
template <class Entry>
size_t search_map(const std::vector<Entry>& entries, uint32_t low, uint32_t high, size_t* hint = nullptr);

class ObjectMap {
 public:
  // Reads the map sections at the offset of the drawing's bytes: 1, or 0
  // (the map then stays empty) when a section runs past the bytes, is larger
  // than its 2,048-byte buffer, or holds a pair that runs past its data.
  int read(ByteSpan file, int64_t offset);
  // Takes entries read elsewhere (the handles section of R2004 and later).
  void assign(std::vector<ObjectMapEntry> entries);
  // which 0: the offset in the drawing; 1: the edited offset. 0 when absent.
  int32_t lookup(uint32_t low, uint32_t high, int which) const;
  int32_t lookup(Handle64 h, int which = 0) const { return lookup(h.low, h.high, which); }
  const std::vector<ObjectMapEntry>& entries() const { return entries_; }
  // The lowest object offset; 0xFFFFFFFF for an empty map.
  uint32_t lowest_offset() const { return lowest_offset_; }
  void clear();

 private:
  std::vector<ObjectMapEntry> entries_;
  uint32_t lowest_offset_ = 0xFFFFFFFFu;
  mutable size_t hint_ = 0;
};

class EditMap {
 public:
  // which 0: the offset in the new-objects file; 1: the group. 0 when absent.
  int32_t lookup(uint32_t low, uint32_t high, int which) const;
  // From entry index position on, the first entry of the group: its offset,
  // and position moves past it; 0 (position unchanged) when none is left.
  int32_t next_new_object(int32_t group, size_t& position) const;
  std::vector<EditMapEntry>& entries() { return entries_; }
  const std::vector<EditMapEntry>& entries() const { return entries_; }

 private:
  std::vector<EditMapEntry> entries_;
  mutable size_t hint_ = 0;
};

// Modular chars of the object map: 7 data bits a byte, the least significant
// group first, 0x80 on every byte but the last. form 1 unsigned (64-bit),
// 2 signed (the last byte holds 6 data bits and the sign 0x40; only the low
// word is negated). The bytes used, or 0 when the value runs past count bytes.
int read_modular_char(const uint8_t* bytes, int count, int form, uint32_t* high, uint32_t* low);

}  // namespace dwgacc::dwg13
