#include "baseio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Stored form of a VAX D-float: four 16-bit words, most significant first,
// each little-endian.
void vaxBytes(const uint16_t (&w)[4], unsigned char (&out)[8]) {
  for (int i = 0; i < 4; ++i) {
    out[2 * i] = static_cast<unsigned char>(w[i] & 0xff);
    out[2 * i + 1] = static_cast<unsigned char>(w[i] >> 8);
  }
}

TEST(VaxDFloat, KnownValues) {
  // Worked by hand: value = 0.1f (binary, hidden 1) * 2^(e - 128).
  //  1.0  = 0.5   * 2^1  -> e 129, fraction 0          -> 4080 0000 0000 0000
  // -2.5  = 0.625 * 2^2  -> e 130, fraction .01 (bin)  -> C120 0000 0000 0000
  //  0.1  = 0.8   * 2^-3 -> e 125, fraction 1001 1001..., rounded up in the
  //                         last bit                    -> 3ECC CCCC CCCC CCCD
  //  3.0  = 0.75  * 2^2  -> e 130, fraction .1         -> 4140 0000 0000 0000
  struct Case {
    uint16_t words[4];
    double expect;
  };
  const Case cases[] = {
      {{0x4080, 0, 0, 0}, 1.0},
      {{0xC120, 0, 0, 0}, -2.5},
      {{0x3ECC, 0xCCCC, 0xCCCC, 0xCCCD}, 0.1},
      {{0x4140, 0, 0, 0}, 3.0},
      {{0x0000, 0x1234, 0, 0}, 0.0},  // zero exponent is zero
      {{0x7FFF, 0xFFFF, 0xFFFF, 0xFFFF}, std::ldexp(1.0 - std::ldexp(1.0, -56), 127)},
  };
  for (const Case& c : cases) {
    unsigned char raw[8];
    vaxBytes(c.words, raw);
    double inPlace;
    memcpy(&inPlace, raw, 8);
    double got = conv_d_dec(&inPlace);
    EXPECT_EQ(got, c.expect) << std::hex << c.words[0];
    EXPECT_EQ(inPlace, c.expect);  // converted where it lies
  }
  // The low fraction bits take part in rounding to 53 bits: 0.75 plus four
  // units of 2^-56 lies exactly half way and stays on the even 0.75; five
  // units round up to the next double.
  unsigned char raw[8];
  vaxBytes({0x4040, 0, 0, 4}, raw);
  EXPECT_EQ(conv_d_dec(raw), 0.75);
  vaxBytes({0x4040, 0, 0, 5}, raw);
  EXPECT_EQ(conv_d_dec(raw), 0.75 + std::ldexp(1.0, -53));
}

TEST(DecLong, SwapsHalves) {
  EXPECT_EQ(conv_dec_long(0x12345678), 0x56781234);
  EXPECT_EQ(conv_dec_long(static_cast<LONG>(0xFFFF0001)), 0x0001FFFF);
  EXPECT_EQ(conv_dec_long(conv_dec_long(-123456)), -123456);
}

TEST(Xdr, BigEndianIeeeRoundTrip) {
  const unsigned char one[8] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  double d = 0;
  _xdr_ieee_to_double(one, &d);
  EXPECT_EQ(d, 1.0);
  const double values[] = {0.0, -0.0, 1.0, -2.5, 0.1, 1e300, -4.9e-324,
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    unsigned char x[8];
    _xdr_double_to_ieee(&v, x);
    double back;
    _xdr_ieee_to_double(x, &back);
    EXPECT_EQ(0, memcmp(&back, &v, 8)) << v;
    // A host double passed through both in place comes out unchanged.
    double inPlace = v;
    _xdr_ieee_to_double(&inPlace, &inPlace);
    _xdr_double_to_ieee(&inPlace, &inPlace);
    EXPECT_EQ(0, memcmp(&inPlace, &v, 8)) << v;
  }
  double minus = -2.5;
  unsigned char x[8];
  _xdr_double_to_ieee(&minus, x);
  EXPECT_EQ(x[0], 0xC0);
  EXPECT_EQ(x[1], 0x04);
}

}  // namespace
