#include "dgn/dgn_format.h"

#include <cstring>

#include "baseio.h"

namespace dwgacc::dgn {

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

std::string ElementBytes::text(int offset, int max_length) const {
  std::string out;
  for (int i = 0; i < max_length && offset + i < size_; ++i) {
    const uint8_t c = u8(offset + i);
    if (c == 0) break;
    out += static_cast<char>(c);
  }
  return out;
}

ElementHeader parse_header(const uint8_t* b) {
  ElementHeader h;
  h.level = b[0] & 0x3F;
  h.component = (b[0] & 0x80) != 0;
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

double angle_from_long(int32_t value) { return value / 360000.0 * 0.0174532925199433; }

double det3(const double m[9]) {
  return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
         m[2] * (m[3] * m[7] - m[4] * m[6]);
}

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

// The built-in table, index 0 first, as RRGGBB.
constexpr uint32_t kColours[256] = {
    0xff0303, 0xff0f0f, 0xff1c1c, 0xff2929, 0xff3636, 0xff4242, 0xff4f4f, 0xff5c5c,
    0xff6969, 0xff7575, 0xff8282, 0xff8f8f, 0xff9c9c, 0xffa8a8, 0xffb5b5, 0xffc2c2,
    0xfc5a03, 0xfa610f, 0xf7681b, 0xf56f27, 0xf27633, 0xf07c3e, 0xed834a, 0xeb8954,
    0xe88f5f, 0xe6956a, 0xe39b74, 0xe0a07e, 0xdea687, 0xdbab91, 0xd9b09a, 0xd6b5a3,
    0xfcb103, 0xfab30f, 0xf7b51b, 0xf5b727, 0xf2b933, 0xf0ba3e, 0xedbc4a, 0xebbe54,
    0xe8bf5f, 0xe6c06a, 0xe3c274, 0xe0c37e, 0xdec487, 0xdbc591, 0xd9c69a, 0xd6c7a3,
    0xecfc03, 0xeafa0f, 0xe9f71b, 0xe7f527, 0xe5f233, 0xe4f03e, 0xe2ed4a, 0xe1eb54,
    0xdfe85f, 0xdde66a, 0xdce374, 0xdae07e, 0xd8de87, 0xd6db91, 0xd5d99a, 0xd3d6a3,
    0x93fa02, 0x95f50f, 0x97f01a, 0x98eb26, 0x9ae630, 0x9be03a, 0x9cdb44, 0x9dd64d,
    0x9ed156, 0x9ecc5e, 0x9ec765, 0x9ec26d, 0x9ebd73, 0x9eb879, 0x9db27f, 0x9cad84,
    0x3cfa02, 0x44f50f, 0x4cf01a, 0x54eb26, 0x5ae630, 0x61e03a, 0x67db44, 0x6dd64d,
    0x73d156, 0x78cc5e, 0x7cc765, 0x80c26d, 0x84bd73, 0x88b879, 0x8bb27f, 0x8dad84,
    0x02fa1f, 0x0ff52a, 0x1af033, 0x26eb3d, 0x30e645, 0x3ae04e, 0x44db56, 0x4dd65d,
    0x56d164, 0x5ecc6b, 0x65c771, 0x6dc276, 0x73bd7c, 0x79b880, 0x7fb285, 0x84ad89,
    0x02f775, 0x0ef078, 0x1ae87a, 0x24e07c, 0x2ed97d, 0x36d17f, 0x3ec97f, 0x46c280,
    0x4cba80, 0x52b27f, 0x57ab7e, 0x5ba37d, 0x5f9c7b, 0x629479, 0x648c77, 0x658574,
    0x02f7ca, 0x0ef0c6, 0x1ae8c2, 0x24e0be, 0x2ed9b9, 0x36d1b5, 0x3ec9b0, 0x46c2ab,
    0x4cbaa6, 0x52b2a1, 0x57ab9c, 0x5ba396, 0x5f9c90, 0x62948b, 0x648c85, 0x65857f,
    0x02caf7, 0x0ec6f0, 0x1ac2e8, 0x24bee0, 0x2eb9d9, 0x36b5d1, 0x3eb0c9, 0x46abc2,
    0x4ca6ba, 0x52a1b2, 0x579cab, 0x5b96a3, 0x5f909c, 0x628b94, 0x64858c, 0x657f85,
    0x0275f7, 0x0e78f0, 0x1a7ae8, 0x247ce0, 0x2e7dd9, 0x367fd1, 0x3e7fc9, 0x4680c2,
    0x4c80ba, 0x527fb2, 0x577eab, 0x5b7da3, 0x5f7b9c, 0x627994, 0x64778c, 0x657485,
    0x021ff5, 0x0e28eb, 0x1930e0, 0x2237d6, 0x2b3ecc, 0x3243c2, 0x3948b8, 0x3e4bad,
    0x434ea3, 0x465099, 0x49518f, 0x4a5185, 0x4b507a, 0x4a4f70, 0x484c66, 0x46485c,
    0x3b02f5, 0x420eeb, 0x4719e0, 0x4c22d6, 0x502bcc, 0x5432c2, 0x5639b8, 0x583ead,
    0x5943a3, 0x5a4699, 0x59498f, 0x584a85, 0x564b7a, 0x534a70, 0x4f4866, 0x4b465c,
    0x9002f5, 0x8f0eeb, 0x8d19e0, 0x8b22d6, 0x892bcc, 0x8632c2, 0x8339b8, 0x7f3ead,
    0x7b43a3, 0x774699, 0x72498f, 0x6c4a85, 0x674b7a, 0x604a70, 0x5a4866, 0x53465c,
    0xe202f2, 0xd70ee6, 0xcc18d9, 0xc121cc, 0xb528bf, 0xaa2eb2, 0x9e33a6, 0x923799,
    0x873a8c, 0x7b3b80, 0x6f3b73, 0x633966, 0x573659, 0x4b324c, 0x3f2d40, 0x322733,
    0xf202aa, 0xe60ea5, 0xd9189f, 0xcc2199, 0xbf2892, 0xb22e8b, 0xa63383, 0x99377c,
    0x8c3a73, 0x803b6b, 0x733b62, 0x663959, 0x59364f, 0x4c3245, 0x402d3a, 0x000000,
};

}  // namespace

uint32_t default_colour(int index) {
  if (index < 0 || index > 255) return 0;
  const uint32_t rgb = kColours[index];
  const uint32_t r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
  return r | (g << 8) | (b << 16);
}

}  // namespace dwgacc::dgn
