#include "baseio.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

TEST(Strings, BoundedCopiesAlwaysTerminate) {
  char buf[8];
  memset(buf, 'x', sizeof buf);
  PanStrncpy(buf, "abcdefghijk", 4);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(buf[4], 'x');  // nothing written past the size
  PanStrncpy(buf, nullptr, 8);
  EXPECT_STREQ(buf, "");
  PanStrcpy(buf, "ab");
  PanStrncat(buf, "cdef", 2);
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(PanStrlen(nullptr), 0);
  EXPECT_EQ(PanWStrlen(u"h\u00e9llo"), 5);
}

TEST(Strings, Comparisons) {
  struct Case {
    const char* a;
    const char* b;
    int exact, nocase;
  };
  const Case cases[] = {
      {"Layer", "Layer", 0, 0},    {"LAYER", "layer", -1, 0}, {"abc", "abd", -1, -1},
      {"ab", "abc", -1, -1},       {nullptr, "", 0, 0},      {"Zeta", "alpha", -1, 1},
  };
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (const Case& c : cases) {
    EXPECT_EQ(sign(PanStrcmp(c.a, c.b)), c.exact) << c.a << " " << c.b;
    EXPECT_EQ(sign(PanStricmp(c.a, c.b)), c.nocase) << c.a << " " << c.b;
  }
  EXPECT_EQ(PanStrncmp("abcX", "abcY", 3), 0);
  EXPECT_EQ(PanStrnicmp("ABCx", "abcY", 3), 0);
  EXPECT_NE(PanStrnicmp("ABCx", "abcY", 4), 0);
}

TEST(Strings, Wildcards) {
  struct Case {
    const char* pattern;
    const char* text;
    int match;
  };
  const Case cases[] = {
      {"*", "", 1},          {"*", "ANY", 1},         {"A?C", "ABC", 1},      {"A?C", "AC", 0},
      {"*.DWG", "X.DWG", 1}, {"*.DWG", "X.DWGX", 0},  {"R*S*T", "RXSYZT", 1}, {"R*S*T", "RXSYZ", 0},
      {"", "", 1},           {"", "A", 0},            {"ABC", "abc", 0},      {"*A*A*", "BAAB", 1},
  };
  for (const Case& c : cases) EXPECT_EQ(PanStrwildcmp(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

TEST(Strings, TokensAndSqueeze) {
  char text[] = "3;;5; 7";
  std::string seen;
  for (char* t = PanStrtok(text, ";"); t; t = PanStrtok(nullptr, ";")) seen += std::string("[") + t + "]";
  EXPECT_EQ(seen, "[3][5][ 7]");
  char scale[] = "%12.5%%";
  EXPECT_STREQ(squeeze(scale, '%'), "12.5");
}

TEST(Numbers, TextToNumbers) {
  struct IntCase {
    const char* text;
    int value;
  };
  const IntCase ints[] = {{"42", 42},           {"  -17abc", -17}, {"+8", 8},          {"abc", 0},
                          {nullptr, 0},         {"", 0},           {"99999999999", INT_MAX},
                          {"-99999999999", INT_MIN}, {"2147483647", INT_MAX}, {"-2147483648", INT_MIN}};
  for (const IntCase& c : ints) {
    EXPECT_EQ(PAN_atoi(c.text), c.value) << (c.text ? c.text : "(null)");
    EXPECT_EQ(PAN_atol(c.text), c.value) << (c.text ? c.text : "(null)");
  }
  struct RealCase {
    const char* text;
    double value;
  };
  const RealCase reals[] = {{"1.5", 1.5}, {" -2.25e2x", -225.0}, {".5", 0.5}, {"12.5%", 12.5},
                            {"x1", 0.0},  {"", 0.0},             {"1e999", HUGE_VAL}};
  for (const RealCase& c : reals) EXPECT_EQ(PAN_atof(c.text), c.value) << c.text;
}

TEST(Numbers, NumbersToText) {
  char buf[40];
  EXPECT_STREQ(PAN_htoa(0, buf), "0");
  EXPECT_STREQ(PAN_htoa(0x1F, buf), "1F");
  EXPECT_STREQ(PAN_htoa(0xFFFFFFFFu, buf), "FFFFFFFF");
  EXPECT_STREQ(PAN_itoa(-120, buf, 10), "-120");
  EXPECT_STREQ(PAN_itoa(255, buf, 16), "ff");
  EXPECT_STREQ(PAN_itoa(-1, buf, 16), "ffffffff");
  EXPECT_STREQ(PAN_itoa(5, buf, 2), "101");
}

TEST(Numbers, ReadNReals) {
  double v[3] = {0, 0, 0};
  EXPECT_EQ(ReadNReals("16.0X10.0", 2, v), 2);
  EXPECT_EQ(v[0], 16.0);
  EXPECT_EQ(v[1], 10.0);
  EXPECT_EQ(ReadNReals("285.0X198.0", 2, v), 2);
  EXPECT_EQ(v[1], 198.0);
  EXPECT_EQ(ReadNReals("-1.5, 2e1 ;3 4", 3, v), 3);
  EXPECT_EQ(v[0], -1.5);
  EXPECT_EQ(v[1], 20.0);
  EXPECT_EQ(v[2], 3.0);
  EXPECT_EQ(ReadNReals("A4", 2, v), 1);
  EXPECT_EQ(ReadNReals("none", 2, v), 0);
}

TEST(Strings, WideToUtf8) {
  char out[16];
  EXPECT_EQ(PANwcstombs(out, u"A\u00e9\u20ac", 16), 6);
  EXPECT_STREQ(out, "A\xc3\xa9\xe2\x82\xac");
  // A character that does not fit whole is left out.
  EXPECT_EQ(PANwcstombs(out, u"A\u20ac", 4), 1);
  EXPECT_STREQ(out, "A");
  const char16_t pair[] = {0xD83D, 0xDE00, 0xD800, 'x', 0};  // surrogate pair, lone surrogate
  EXPECT_EQ(PANwcstombs(out, pair, 16), 6);
  EXPECT_STREQ(out, "\xf0\x9f\x98\x80?x");
}

}  // namespace
