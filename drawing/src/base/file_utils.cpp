// File and memory helpers shared by the readers and writers.
#include "base/file_utils.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "baseio.h"

namespace dwgacc {
namespace {

constexpr long kCopyChunk = 8000;
constexpr long kBitsBuffer = 32000;
constexpr int kShapeNameBytes = 257;

uint8_t pack_bits(const uint8_t* bits) {
  uint8_t byte = 0;
  // Only the lowest bit of each entry counts, and the first entry ends up highest: 1,0,1,0,0,0,0,1
  // gives 0xA1.
  for (int k = 0; k < 8; ++k) byte = static_cast<uint8_t>((byte << 1) | (bits[k] & 1));
  return byte;
}

// Overwrites the bits from first on (while source bits remain) of one file
// byte and writes it back where it was read.
bool merge_byte(FileHandle file, uint8_t old_byte, int first, const uint8_t* bits, long& next,
                long count) {
  uint8_t spread[8];
  spread_byte(old_byte, 0, spread, 8);
  // next is the caller's position and moves on with each bit taken. With first 6 and three bits
  // left, entries 6 and 7 are replaced and one bit remains for the following byte.
  for (int k = first; k < 8 && next < count; ++k) spread[k] = bits[next++];
  const uint8_t byte = pack_bits(spread);
  return PanWriteFile(&byte, 1, file) == 1;
}

}  // namespace

int ce_copy_file_range(FileHandle target, long target_pos, FileHandle source, long source_pos,
                       long count) {
  if (count < 0) return 0;
  if (count == 0) return 1;
  // The current positions are fixed once, before the loop, because its seeks move both handles.
  if (target_pos == -1) target_pos = PanTellFile(target);
  if (source_pos == -1) source_pos = PanTellFile(source);
  if (target_pos < 0 || source_pos < 0) return 0;
  // The ranges are half-open, so touching ones pass: 80 bytes from 180 to 100 end at 180, where
  // the source begins.
  if (target == source && target_pos < source_pos + count && source_pos < target_pos + count)
    return 0;
  std::vector<char> buffer(static_cast<size_t>(std::min(count, kCopyChunk)));
  while (count > 0) {
    const int n = static_cast<int>(std::min(count, kCopyChunk));
    // Each chunk seeks before the read and again before the write, since source and target may be
    // one handle sharing a single position.
    if (PanSeekFile(source, source_pos, 0) != source_pos) return 0;
    if (PanReadFile(buffer.data(), n, source) != n) return 0;
    if (PanSeekFile(target, target_pos, 0) != target_pos) return 0;
    if (PanWriteFile(buffer.data(), n, target) != n) return 0;
    source_pos += n;
    target_pos += n;
    count -= n;
  }
  return 1;
}

int ce_copy_file_bits(FileHandle target, long byte_pos, int bit_offset, const uint8_t* bits,
                      long bit_count, int end_flag) {
  if (bit_offset < 0 || bit_count < 0 || (!bits && bit_count > 0)) return 0;
  // The offset may exceed a byte: byte_pos 10 with bit_offset 19 starts in byte 12 at bit 3.
  const long start = byte_pos + bit_offset / 8;
  const int first = bit_offset % 8;
  if (PanSeekFile(target, start, 0) != start) return 0;
  long next = 0;

  // The bits before the start must survive, so the byte is read, merged and written over itself
  // after stepping back one. Its trailing bits also survive when the source ends inside it,
  // whatever end_flag says.
  if (first != 0 && bit_count > 0) {
    uint8_t old_byte;
    if (PanReadFile(&old_byte, 1, target) != 1) return 0;
    if (PanSeekFile(target, -1, 1) < 0) return 0;
    if (!merge_byte(target, old_byte, first, bits, next, bit_count)) return 0;
  }

  // Counts what the first byte left over. With 21 bits from bit 3, that byte takes 5 and the other
  // 16 make two whole bytes, leaving no partial last byte.
  const long whole = (bit_count - next) / 8;
  if (whole > 0) {
    // Sized for the whole run up to 32000 bytes, so a short run goes out in one write and a long
    // one in full buffers plus a rest.
    std::vector<uint8_t> buffer(static_cast<size_t>(std::clamp(bit_count / 8, 1L, kBitsBuffer)));
    size_t used = 0;
    for (long b = 0; b < whole; ++b, next += 8) {
      buffer[used++] = pack_bits(bits + next);
      if (used == buffer.size()) {
        if (PanWriteFile(buffer.data(), static_cast<int>(used), target) != static_cast<int>(used))
          return 0;
        used = 0;
      }
    }
    if (used && PanWriteFile(buffer.data(), static_cast<int>(used), target) != static_cast<int>(used))
      return 0;
  }

  if (next < bit_count) {
    uint8_t old_byte = 0;
    // Merging needs the byte to exist, so with end_flag 0 a tail beyond the end of the file fails.
    // Otherwise old_byte stays 0, which supplies the padding, and the file may grow.
    if (end_flag == 0) {
      if (PanReadFile(&old_byte, 1, target) != 1) return 0;
      if (PanSeekFile(target, -1, 1) < 0) return 0;
    }
    if (!merge_byte(target, old_byte, 0, bits, next, bit_count)) return 0;
  }
  return 1;
}

int ce_load_shape_names(Slot& slot, int style_index) {
  TableDescriptor& styles = slot.tables[CE_TABLE_STYLE];
  // slot.shapes must already have a record for this style; ce_load_style_shapes() sizes the array
  // before it calls here.
  if (style_index < 0 || style_index >= styles.count() ||
      style_index >= static_cast<int>(slot.shapes.size()))
    return 0;
  ShapeRecord& record = slot.shapes[style_index];
  // Emptied before the file is opened, so a failed load leaves no names of an earlier one.
  record.shapes.clear();
  FileHandle file = 0;
  if (!PanOpenFile(styles.entries[style_index].u.style.font, &file, PAN_OPEN_READ)) return 0;
  bool ok = PanSeekFile(file, 28, 0) == 28;
  uint16_t count = 0;
  ok = ok && PanReadFile(&count, 2, file) == 2;
  std::vector<uint16_t> pairs(2 * static_cast<size_t>(count));
  if (ok && count > 0) {
    const int bytes = static_cast<int>(pairs.size() * 2);
    ok = PanReadFile(pairs.data(), bytes, file) == bytes;
  }
  // The definitions follow the number and length pairs, four bytes per shape: with 3 shapes the
  // first starts at 30 + 12 = 42.
  long offset = 30 + 4 * static_cast<long>(count);
  for (int k = 0; ok && k < count; ++k) {
    const uint16_t number = pairs[2 * k];
    const uint16_t length = pairs[2 * k + 1];
    // One zeroed byte more than is ever read keeps the text terminated even when the bytes read
    // hold no zero.
    char definition[kShapeNameBytes + 1] = {};
    const int want = std::min<int>(length, kShapeNameBytes);
    ok = PanSeekFile(file, offset, 0) == offset && PanReadFile(definition, want, file) == want;
    ShapeEntry entry{number, {}};
    ce_copy_text(entry.name, definition);
    record.shapes.push_back(entry);
    // Advances by the full stored length, not by the clipped want, or every shape after a long
    // definition would be read from the wrong place.
    offset += length;
  }
  PanCloseFile(file);
  // A failure partway also drops the shapes already read; a list is complete or empty.
  if (!ok) record.shapes.clear();
  return ok ? 1 : 0;
}

int ce_load_style_shapes(Slot& slot) {
  const TableDescriptor& styles = slot.tables[CE_TABLE_STYLE];
  slot.shapes.assign(static_cast<size_t>(styles.count()), ShapeRecord{});
  // A shape file that cannot be read leaves its style without names; the
  // styles after it still get theirs.
  int all = 1;
  for (int i = 0; i < styles.count(); ++i) {
    // Styles without the shape flag keep an empty record, so that shapes and the STYLE entries
    // share one index. They do not affect the result.
    if (!(styles.entries[i].u.style.flags & 1)) continue;
    if (ce_load_shape_names(slot, i))
      slot.shapes[i].loaded = 1;
    else
      all = 0;
  }
  return all;
}

int ce_find_shape_by_name(Slot& slot, int style_index, int16_t* number, const char* name) {
  if (style_index < 0 || style_index >= static_cast<int>(slot.shapes.size()) || !name) return 0;
  for (const ShapeEntry& shape : slot.shapes[style_index].shapes) {
    if (std::strcmp(shape.name, name) == 0) {
      // Numbers above 32767 come out negative here; ce_shape_number_of() casts them back, so 40000
      // travels as -25536.
      if (number) *number = static_cast<int16_t>(shape.number);
      return 1;
    }
  }
  return 0;
}

int ce_find_shape_number(Slot& slot, int style_index, int number) {
  if (style_index < 0 || style_index >= static_cast<int>(slot.shapes.size())) return 0;
  for (const ShapeEntry& shape : slot.shapes[style_index].shapes)
    if (shape.number == number) return 1;
  return 0;
}

int ce_shape_number_of(Slot& slot, const CE_Entity& shape, int highest) {
  const int style = shape.u.shape.style;
  const TableDescriptor& styles = slot.tables[CE_TABLE_STYLE];
  if (style < 0 || style >= styles.count() || !(styles.entries[style].u.style.flags & 1)) return -1;
  int16_t number = 0;
  if (shape.u.shape.name[0] && ce_find_shape_by_name(slot, style, &number, shape.u.shape.name))
    return static_cast<uint16_t>(number);
  // Reached when the record has no name or the list lacks it. The number must lie in range and
  // also be in the loaded list, so a style whose file could not be read gives -1.
  if (shape.u.shape.Index >= 1 && shape.u.shape.Index <= highest &&
      ce_find_shape_number(slot, style, shape.u.shape.Index))
    return shape.u.shape.Index;
  return -1;
}

int ce_grow_global_block(void** block, unsigned long first_size, unsigned long new_size) {
  if (!block) return 0;
  if (!*block) {
    // first_size counts only for this first allocation; new_size is ignored until a block exists.
    HGLOBAL fresh = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, first_size);
    if (!fresh) return 0;
    *block = fresh;
    return 1;
  }
  // The result goes to its own variable because a failed re-allocation leaves the old block valid,
  // and overwriting *block would lose it. On success the handle may differ, so callers use *block
  // anew.
  HGLOBAL grown = GlobalReAlloc(*block, new_size, GMEM_MOVEABLE | GMEM_ZEROINIT);
  if (!grown) return 0;
  *block = grown;
  return 1;
}

}  // namespace dwgacc
