// Object access: the heads of R13/R14 and R2000+ objects, a cursor over one
// object's data, and the reading of table objects and dictionaries by handle.
#pragma once

#include <algorithm>
#include <cstdint>

#include "dwg13/bits.h"
#include "dwg13/state.h"

namespace dwgacc::dwg13 {

// Where an object's data lies, as the head readers hand it to a decoder.
struct ObjectData {
  int64_t position = 0;    // the byte holding the first data bit
  int64_t remaining = 0;   // bytes from there to the end of the object, CRC included
  int bit = 0;             // the first data bit within that byte
  int64_t data_start = 0;  // R2000+: the first byte after the object's size field
  int32_t data_bits = 0;   // R2000+: the size of the data up to the handle references
  int variant = 0;         // decoders serving two object types: which one
  int64_t object_start = 0;  // the object's size field

  // The first bit of the handle references (R2000+).
  int64_t handle_bit() const { return data_start * 8 + data_bits; }
};

// A cursor over the bytes of one object that refills its window as it reads,
// never loading past the object's end. Not movable: the cursor points at
// the context.
class ObjectCursor {
 public:
  ObjectCursor() = default;
  ObjectCursor(const ObjectCursor&) = delete;
  ObjectCursor& operator=(const ObjectCursor&) = delete;

  // Loads the window at position and places the cursor on the bit. False
  // when the bytes cannot be loaded.
  bool open(BitWindow& window, int64_t position, int64_t remaining, int bit);
  bool open(BitWindow& window, const ObjectData& data) {
    return open(window, data.position, data.remaining, data.bit);
  }

  // True once bytes of the object were loaded.
  bool loaded() const { return context.valid > 0; }
  // Bits of the object ahead of the cursor, loaded or not.
  int64_t bits_left() const {
    return std::max<int64_t>(context.valid - c.pos, 0) + context.bytes_left * 8;
  }

  RefillContext context;
  BitCursor c;
};

// The size field (MS) of an object at the cursor: 16 bits, or 32 when the
// first unit has its top bit set (15 bits from each unit).
int32_t read_object_size(BitCursor& c);
// Bytes from the object's start to its end, size field and CRC included.
inline int64_t object_total_bytes(int32_t size) { return int64_t{size} + (size > 0x7FFF ? 6 : 4); }

// R13/R14 head: size, type, superseded mark, own handle, extended data
// (summed; a VIEWPORT keeps its own). The bits used up to the end of the
// extended data plus 4, or -1 when the head cannot be read or leaves the
// object.
int dwg13_read_object_header(Dwg13Reader& r, int64_t offset, ObjectHeader& head);
// R2000+ head: size, type, data size in bits, superseded mark, own handle,
// extended data (summed into the current entity's extended_data_size). The
// bits used, or -1.
int dwg15_read_object_header(Dwg13Reader& r, int64_t offset, ObjectHeader& head);
// R2004+ head over the object section: as above, but eed_size keeps only the
// first group's size and eed_offset/eed_bit mark that group. The offset moves
// past the extended data; remaining counts from the first extended-data
// byte. 1, or 0 when the first load fails.
int dwg16_read_object_header(Dwg13Reader& r, int64_t& offset, ObjectHeader& head,
                             int64_t& remaining, int& bit, int* head_bits);

// Where the data of the object whose head took head_bits lies.
ObjectData object_data_after_head(const ObjectHeader& head, int64_t offset, int head_bits);
// True when the object's data lies within the bytes objects are read from.
bool object_fits(const Dwg13Reader& r, const ObjectData& data);

// Reads the table object or dictionary at the offset into the table records
// (R13/R14 and R2000 forms); the offset moves past the object. 1 also for an
// object of a type no table decoder takes; 0 when the object cannot be read.
int dwg13_read_table_object(Dwg13Reader& r, int64_t& offset);
int dwg15_read_table_object(Dwg13Reader& r, int64_t& offset);

// The whole R13/R14 table pass and the R2000 one (after the header variables).
int dwg13_read_tables(Dwg13Reader& r);
int dwg15_read_tables(Dwg13Reader& r);

// Paths of external references and raster images, resolved in place (at
// most 259 bytes): looked up by file name in the drawing's folder and along
// the configured search paths only. True when a file was found.
bool dwg13_find_xref_file(const Dwg13Reader& r, std::string& path);
bool dwg13_find_image_file(const Dwg13Reader& r, std::string& path);

}  // namespace dwgacc::dwg13
