// File and memory helpers shared by the readers and writers.
#pragma once

#include <cstdint>

#include "base/library.h"

namespace dwgacc {

// Copies count bytes from the source file at source_pos to the target file
// at target_pos (-1: the handle's current position) in chunks of at most
// 8000 bytes. 1 on success (also for 0 bytes); 0 on a short read or write,
// or when source and target are one handle and the ranges overlap.
int ce_copy_file_range(FileHandle target, long target_pos, FileHandle source, long source_pos,
                       long count);

// Writes bit_count bits, one per byte of bits (0 or 1, most significant bit
// of each file byte first), into the file from bit bit_offset behind byte
// byte_pos. A partial first byte is merged with the file; a partial last
// byte is merged with the file (end_flag 0) or padded with zero bits
// (end_flag 1). 1, or 0 on a failed seek, read or write.
int ce_copy_file_bits(FileHandle target, long byte_pos, int bit_offset, const uint8_t* bits,
                      long bit_count, int end_flag);

// Builds the slot's shape-name array: one record per STYLE entry, filled
// from the shape file of every shape style. 1, or 0 when a shape file could
// not be read (its style has no names; the others have theirs).
int ce_load_style_shapes(Slot& slot);
// Reads the shape numbers and names of the shape file of one STYLE entry. 1 or 0.
int ce_load_shape_names(Slot& slot, int style_index);
// 1 and the shape number of the first shape of the style's list whose name
// equals the text (case-sensitive); 0 when none or no list.
int ce_find_shape_by_name(Slot& slot, int style_index, int16_t* number, const char* name);
// 1 when the style's list holds a shape with this number.
int ce_find_shape_number(Slot& slot, int style_index, int number);
// The number of the shape a SHAPE record names: its style must be a shape
// file; the record's name is looked up first, then its number (which must
// lie from 1 to highest). -1 when the style or the shape is not found.
int ce_shape_number_of(Slot& slot, const CE_Entity& shape, int highest);

// Grows a movable memory block (GlobalAlloc): with no block yet allocates a
// zero-filled block of first_size bytes, else re-allocates it to new_size
// bytes with the growth zero-filled. 1, or 0 with the old block kept.
int ce_grow_global_block(void** block, unsigned long first_size, unsigned long new_size);

}  // namespace dwgacc
