// The byte level of the DGN design-file format: element bytes with
// bounds-checked field readers, the number encodings, Radix-50 names,
// quaternions and the built-in colour table.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "dwgacc.h"

namespace dwgacc::dgn {

// An element never exceeds 4 + 2 x 766 bytes; the buffer has room to spare.
constexpr int kElementBufferSize = 2048;
constexpr int kElementHeaderSize = 28;

// The bytes of one element as read from the file. Readers past the bytes
// read give zero, so a field that a short element lacks reads as 0.
class ElementBytes {
 public:
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }
  // Bytes of the element that were read (header included).
  int size() const { return size_; }
  void set_size(int size);

  uint8_t u8(int offset) const;
  uint16_t u16(int offset) const;
  // 32-bit value stored little-endian (taken "without the half swap").
  int32_t le32(int offset) const;
  // 32-bit value stored with its high-order word first (a DGN long).
  int32_t long32(int offset) const;
  // VAX D-float at the offset as a double.
  double real(int offset) const;
  // Up to max_length characters from the offset, ending at the first zero
  // or the end of the element.
  std::string text(int offset, int max_length) const;

 private:
  std::array<uint8_t, kElementBufferSize> bytes_{};
  int size_ = 0;
};

// Header of an element (its first 28 bytes).
struct ElementHeader {
  int level = 0;         // 0-63
  bool component = false;
  int type = 0;          // 1-127
  bool deleted = false;
  int wtf = 0;           // 16-bit words that follow the first two words
  int32_t range[6] = {}; // x, y, z low, x, y, z high (DGN longs)

  // Whole element size in bytes.
  int size() const { return 4 + 2 * wtf; }
  // The range says the element lies flat (z low 0, z high -1).
  bool flat() const { return range[2] == 0 && range[5] == -1; }
};
ElementHeader parse_header(const uint8_t* bytes);

// The six characters of a Radix-50 name held in two 16-bit words.
std::string radix50_name(uint16_t high_word, uint16_t low_word);

// Angle long (1/360000 degree) to radians.
double angle_from_long(int32_t value);

// Rows of a 3 x 3 matrix; determinant.
double det3(const double m[9]);
// The rotation matrix (rows) of a unit quaternion.
void quaternion_matrix(double x, double y, double z, double w, double m[9]);

// RGB of the built-in colour table, red in the low byte.
uint32_t default_colour(int index);

}  // namespace dwgacc::dgn
