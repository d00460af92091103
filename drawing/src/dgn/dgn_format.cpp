/*
 * Decodes the raw bytes of design file elements into numbers, text and headers, and holds the
 * small conversions that go with them. The multi-byte readers of ElementBytes all come down to its
 * single-byte read, which gives 0 outside the size set, so a field cut off by the end reads as if
 * padded with zeros. Stored longs and reals then pass through the conv_ functions of baseio.h.
 * parse_header works on a bare pointer instead and has no such bound.
 */
#include "dgn/dgn_format.h"

#include <cstring>

#include "baseio.h"

namespace dwgacc::dgn {

// Clamps the size to 0 .. kElementBufferSize and zeroes everything behind it, so that bytes of a
// longer element held before do not linger.
void ElementBytes::set_size(int size) {
  size_ = size < 0 ? 0 : size > kElementBufferSize ? kElementBufferSize : size;
  std::memset(bytes_.data() + size_, 0, bytes_.size() - static_cast<size_t>(size_));
}

uint8_t ElementBytes::u8(int offset) const {
  return offset >= 0 && offset < size_ ? bytes_[static_cast<size_t>(offset)] : 0;
}

uint16_t ElementBytes::u16(int offset) const {
  return static_cast<uint16_t>(u8(offset) | (u8(offset + 1) << 8));
}

// The halves are widened to unsigned before the shift, as shifting a set top bit into a signed int
// is to be avoided. This is the plain little-endian value; long32 converts it further.
int32_t ElementBytes::le32(int offset) const {
  return static_cast<int32_t>(static_cast<uint32_t>(u16(offset)) |
                              (static_cast<uint32_t>(u16(offset + 2)) << 16));
}

int32_t ElementBytes::long32(int offset) const { return conv_dec_long(le32(offset)); }

double ElementBytes::real(int offset) const {
  uint8_t raw[8];
  for (int i = 0; i < 8; ++i) raw[i] = u8(offset + i);
  return conv_d_dec(raw);
}

// Ends at a zero byte, at max_length or at the end of the element, whichever comes first.
std::string ElementBytes::text(int offset, int max_length) const {
  std::string out;
  for (int i = 0; i < max_length && offset + i < size_; ++i) {
    const uint8_t c = u8(offset + i);
    if (c == 0) break;
    out += static_cast<char>(c);
  }
  return out;
}

// Reads bytes 0 to 27 (four, then six longs of four bytes), so the caller must have at least 28 at
// b.
ElementHeader parse_header(const uint8_t* b) {
  ElementHeader h;
  h.level = b[0] & 0x3F;
  h.component = (b[0] & 0x80) != 0;
  // The top bit is the deleted mark and the lower seven the type: 0x91 is a deleted element of
  // type 17.
  h.type = b[1] & 0x7F;
  h.deleted = (b[1] & 0x80) != 0;
  h.wtf = b[2] | (b[3] << 8);
  for (int i = 0; i < 6; ++i) {
    const uint8_t* p = b + 4 + 4 * i;
    const uint32_t stored = static_cast<uint32_t>(p[0] | (p[1] << 8)) |
                            (static_cast<uint32_t>(p[2] | (p[3] << 8)) << 16);
    h.range[i] = conv_dec_long(static_cast<LONG>(stored));
  }
  return h;
}

// Each word packs three characters in base 40 (octal 50), the first one highest: "ABC" is 1 * 1600
// + 2 * 40 + 3 = 1683. The result has six characters, with padding blanks kept. The modulo on the
// first digit matters for words from 64000 up, where the quotient reaches 40 and would index past
// the alphabet.
std::string radix50_name(uint16_t high_word, uint16_t low_word) {
  static const char kAlphabet[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ$./0123456789";
  std::string name;
  for (const uint16_t word : {high_word, low_word}) {
    name += kAlphabet[(word / 1600) % 40];
    name += kAlphabet[(word / 40) % 40];
    name += kAlphabet[word % 40];
  }
  return name;
}

// The unit is 1/360000 of a degree: 32400000 is 90 degrees, returned as about 1.5708 radians.
double angle_from_long(int32_t value) { return value / 360000.0 * 0.0174532925199433; }

double det3(const double m[9]) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

// Expects a unit quaternion, as nothing is normalised here. The rows are the images of the axes: a
// quarter turn about z (z = w = 0.7071) gives the first row (0, 1, 0), so points multiply from the
// left as row vectors.
void quaternion_matrix(double x, double y, double z, double w, double m[9]) {
  m[0] = 1 - 2 * y * y - 2 * z * z;
  m[1] = 2 * x * y + 2 * z * w;
  m[2] = 2 * x * z - 2 * y * w;
  m[3] = 2 * x * y - 2 * z * w;
  m[4] = 1 - 2 * x * x - 2 * z * z;
  m[5] = 2 * y * z + 2 * x * w;
  m[6] = 2 * x * z + 2 * y * w;
  m[7] = 2 * y * z - 2 * x * w;
  m[8] = 1 - 2 * x * x - 2 * y * y;
}

namespace {

// The default colour table of design files that hold none, index 0 first,
// as RRGGBB: white, blue, green, red, yellow, magenta, orange, cyan, then
// greys and shades.
constexpr uint32_t kColours[256] = {
    0xffffff, 0x0000ff, 0x00ff00, 0xff0000, 0xffff00, 0xff00ff, 0xff7f00, 0x00ffff,
    0x404040, 0xc0c0c0, 0xfe0060, 0xa0e000, 0x00fea0, 0x8000a0, 0xb0b0b0, 0x00f0f0,
    0xf0f0f0, 0x0000f0, 0x00f000, 0xf00000, 0xf0f000, 0xf000f0, 0xf07a00, 0x00f0f0,
    0xf0f0f0, 0x0000f0, 0x00f000, 0xf00000, 0xf0f000, 0xf000f0, 0xf07a00, 0x00e1e1,
    0xe1e1e1, 0x0000e1, 0x00e100, 0xe10000, 0xe1e100, 0xe100e1, 0xe17500, 0x00e1e1,
    0xe1e1e1, 0x0000e1, 0x00e100, 0xe10000, 0xe1e100, 0xe100e1, 0xe17500, 0x00d2d2,
    0xd2d2d2, 0x0000d2, 0x00d200, 0xd20000, 0xd2d200, 0xd200d2, 0xd27000, 0x00d2d2,
    0xd2d2d2, 0x0000d2, 0x00d200, 0xd20000, 0xd2d200, 0xd200d2, 0xd27000, 0x00c3c3,
    0xc3c3c3, 0x0000c3, 0x00c300, 0xc30000, 0xc3c300, 0xc300c3, 0xc36b00, 0x00c3c3,
    0xc3c3c3, 0x0000c3, 0x00c300, 0xc30000, 0xc3c300, 0xc300c3, 0xc36b00, 0x00b4b4,
    0xb4b4b4, 0x0000b4, 0x00b400, 0xb40000, 0xb4b400, 0xb400b4, 0xb46600, 0x00b4b4,
    0xb4b4b4, 0x0000b4, 0x00b400, 0xb40000, 0xb4b400, 0xb400b4, 0xb46600, 0x00a5a5,
    0xa5a5a5, 0x0000a5, 0x00a500, 0xa50000, 0xa5a500, 0xa500a5, 0xa56100, 0x00a5a5,
    0xa5a5a5, 0x0000a5, 0x00a500, 0xa50000, 0xa5a500, 0xa500a5, 0xa56100, 0x009696,
    0x969696, 0x000096, 0x009600, 0x960000, 0x969600, 0x960096, 0x965c00, 0x009696,
    0x969696, 0x000096, 0x009600, 0x960000, 0x969600, 0x960096, 0x965c00, 0x008787,
    0x878787, 0x000087, 0x008700, 0x870000, 0x878700, 0x870087, 0x875700, 0x008787,
    0x878787, 0x000087, 0x008700, 0x870000, 0x878700, 0x870087, 0x875700, 0x007878,
    0x787878, 0x000078, 0x007800, 0x780000, 0x787800, 0x780078, 0x785200, 0x007878,
    0x787878, 0x000078, 0x007800, 0x780000, 0x787800, 0x780078, 0x785200, 0x006969,
    0x696969, 0x000069, 0x006900, 0x690000, 0x696900, 0x690069, 0x694d00, 0x006969,
    0x696969, 0x000069, 0x006900, 0x690000, 0x696900, 0x690069, 0x694d00, 0x005a5a,
    0x5a5a5a, 0x00005a, 0x005a00, 0x5a0000, 0x5a5a00, 0x5a005a, 0x5a4800, 0x005a5a,
    0x5a5a5a, 0x00005a, 0x005a00, 0x5a0000, 0x5a5a00, 0x5a005a, 0x5a4800, 0x004b4b,
    0x4b4b4b, 0x00004b, 0x004b00, 0x4b0000, 0x4b4b00, 0x4b004b, 0x4b4300, 0x004b4b,
    0x4b4b4b, 0x00004b, 0x004b00, 0x4b0000, 0x4b4b00, 0x4b004b, 0x4b4300, 0x003c3c,
    0x3c3c3c, 0x00003c, 0x003c00, 0x3c0000, 0x3c3c00, 0x3c003c, 0x3c3e00, 0x003c3c,
    0x3c3c3c, 0x00003c, 0x003c00, 0x3c0000, 0x3c3c00, 0x3c003c, 0x3c3e00, 0x002d2d,
    0x2d2d2d, 0x00002d, 0x002d00, 0x2d0000, 0x2d2d00, 0x2d002d, 0x2d3900, 0x002d2d,
    0x2d2d2d, 0x00002d, 0x002d00, 0x2d0000, 0x2d2d00, 0x2d002d, 0x2d3900, 0x001e1e,
    0x1e1e1e, 0x00001e, 0x001e00, 0x1e0000, 0x1e1e00, 0x1e001e, 0x1e3400, 0x001e1e,
    0x1e1e1e, 0x00001e, 0x001e00, 0x1e0000, 0x1e1e00, 0x1e001e, 0xc0c0c0, 0x1c0064,
};

}  // namespace

// Swaps the table's RRGGBB so that red is in the low byte: index 6, 0xff7f00, returns 0x007fff. An
// index outside 0 to 255 gives 0, which is black.
uint32_t default_colour(int index) {
  if (index < 0 || index > 255) return 0;
  const uint32_t rgb = kColours[index];
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r | (g << 8) | (b << 16);
}

}  // namespace dwgacc::dgn
