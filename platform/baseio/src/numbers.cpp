// Legacy number formats: middle-endian longs, VAX D-float and XDR doubles.
#include "baseio.h"

#include <cmath>
#include <cstdint>
#include <cstring>

LONG conv_dec_long(LONG value) {
  uint32_t v = static_cast<uint32_t>(value);
  return static_cast<LONG>((v << 16) | (v >> 16));
}

// VAX D-float: word 0 holds the sign (bit 15), an 8-bit exponent biased by 128
// (bits 14-7) and the top 7 fraction bits; words 1-3 hold 48 more. The value
// is 0.1fff... (binary, hidden leading 1) times 2^(exponent - 128).
double conv_d_dec(void* value) {
  if (!value) return 0.0;
  const unsigned char* b = static_cast<const unsigned char*>(value);
  uint16_t w[4];
  for (int i = 0; i < 4; ++i) w[i] = static_cast<uint16_t>(b[2 * i] | (b[2 * i + 1] << 8));
  int sign = w[0] >> 15;
  int exponent = (w[0] >> 7) & 0xff;
  double result = 0.0;
  if (exponent != 0) {
    // 56-bit significand with the hidden bit; the conversion to double
    // rounds to nearest.
    uint64_t mant = (uint64_t{0x80} | (w[0] & 0x7f));
    mant = (mant << 48) | (uint64_t{w[1]} << 32) | (uint64_t{w[2]} << 16) | w[3];
    result = std::ldexp(static_cast<double>(mant), exponent - 128 - 56);
    if (sign) result = -result;
  }
  memcpy(value, &result, sizeof result);
  return result;
}

void _xdr_ieee_to_double(const void* xdr, double* value) {
  if (!xdr || !value) return;
  const unsigned char* b = static_cast<const unsigned char*>(xdr);
  uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | b[i];
  memcpy(value, &bits, sizeof bits);
}

void _xdr_double_to_ieee(const double* value, void* xdr) {
  if (!xdr || !value) return;
  uint64_t bits;
  memcpy(&bits, value, sizeof bits);
  unsigned char out[8];
  for (int i = 7; i >= 0; --i) {
    out[i] = static_cast<unsigned char>(bits & 0xff);
    bits >>= 8;
  }
  memcpy(xdr, out, 8);
}
