// Plain text of paragraph text and of rich text, as the drivers report it.
#include <gtest/gtest.h>

#include "mtextplain.h"
#include "rtfplain.h"

using driverlib::MTextPlain;
using driverlib::RtfPlain;

// Runs each input through MTextPlain or RtfPlain and compares the UTF-8 result byte for byte,
// printing the input on a mismatch. The cases mix codes that vanish, codes that become text, and
// malformed input such as a lone backslash, which must come back unchanged.
TEST(DriverPlainText, ParagraphTextCodes) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({\fArial|b1|i0;Bold} start\PSecond \H2.0x;line)", "Bold start\nSecond line"},
      {R"(a\~b\\c\{d\})", "a b\\c{d}"},
      {R"(1\S1^2; in \LunderLine\l %%d)", "11/2 in underLine \xC2\xB0"},
      {R"(\U+00E9t\U+zzzz)", "\xC3\xA9t\\U+zzzz"},
      {R"(\pxi-3,l3,t4;Item^Inext\Xbelow)", "Item\tnext\nbelow"},
      {"\\", "\\"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(MTextPlain(in), want) << in;
}

TEST(DriverPlainText, RichTextControlWordsAndEscapes) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({\rtf1\ansi{\fonttbl{\f0 Arial;}}{\colortbl;\red0\green0\blue0;}\f0\fs20 Hello\par World})",
       "Hello\nWorld"},
      {R"({\rtf1 Caf\'e9 \'80 \u8364?\uc2\u8212 ab x}})", "Caf\xC3\xA9 \xE2\x82\xAC \xE2\x82\xAC\xE2\x80\x94 x"},
      {R"({\rtf1 a\tab b\line c{\*\generator Writer;}\~d\_e\-f})", "a\tb\nc d-ef"},
      {R"({\rtf1 \u-10179?\u-8704?!})", "\xF0\x9F\x98\x80!"},
      {R"({\rtf1 trail\par\par})", "trail"},
      {R"({\rtf1 broken \'z)", "broken z"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(RtfPlain(in), want) << in;
}
