// Paragraph text layout: formatting codes, paragraph breaks and lines
// wrapped to the reference width, measured with a monospaced stand-in font.
#include <gtest/gtest.h>

#include "drawing/mtext.h"

using ctlbase::drawing::LayoutMText;
using ctlbase::drawing::MTextLine;
using ctlbase::drawing::MTextLook;

namespace {

// Every character is as wide as its height times its width factor.
double Mono(const std::string& text, const MTextLook& look) {
  size_t chars = 0;
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return double(chars) * look.height * (look.widthFactor > 0 ? look.widthFactor : 1);
}

std::vector<std::string> Texts(const std::vector<MTextLine>& lines) {
  std::vector<std::string> t;
  for (const auto& l : lines) t.push_back(l.Text());
  return t;
}

}  // namespace

TEST(MTextLayout, LinesWrapAtTheWidth) {
  using V = std::vector<std::string>;
  struct Case {
    const char* text;
    double width;
    V lines;
  } cases[] = {
      {"one two three four", 9, {"one two", "three", "four"}},
      {"one two three four", 0, {"one two three four"}},    // no width: no wrap
      {"one two three four", 100, {"one two three four"}},
      {"one\\~two three", 5, {"one two", "three"}},         // \~ holds words together
      {"abcdefghij k", 5, {"abcdefghij", "k"}},             // a long word stands alone
      {"a\\Pb c\\P\\Pd", 100, {"a", "b c", "", "d"}},       // paragraphs, an empty one kept
      {"a\nb", 100, {"a", "b"}},
      {"end\\P\\P", 100, {"end"}},                          // trailing paragraphs dropped
      {"\\W2;ab cd", 7, {"ab", "cd"}},                      // the width factor widens words
      {"{\\H3;ab} cd", 7, {"ab", "cd"}},                    // so does a group's height
      {"{\\H3;ab} cd", 10, {"ab cd"}},
      {"x \\S1^2; y", 100, {"x 1/2 y"}},                    // stacked fractions
      {"%%d \\U+00B1 \\\\ \\{", 100, {"\xC2\xB0 \xC2\xB1 \\ {"}},
      {"a   b", 3, {"a", "b"}},                           // spaces at the wrap go
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Texts(LayoutMText(c.text, 1, c.width, Mono)), c.lines);
  }
}

// Runs keep the look their codes set, and sit where the text before them
// ends; a line is as high as its tallest run and as wide as its text.
TEST(MTextLayout, RunsCarryTheirLook) {
  auto lines = LayoutMText("{\\H2;\\C1;big} {\\fSerif|b1;\\c255;x}y\\Pone two ", 1, 0, Mono);
  ASSERT_EQ(lines.size(), 2u);
  const MTextLine& first = lines[0];
  ASSERT_EQ(first.runs.size(), 4u);  // "big", " ", "x", "y"
  EXPECT_EQ(first.runs[0].text, "big");
  EXPECT_EQ(first.runs[0].look.height, 2);
  EXPECT_EQ(first.runs[0].look.aci, 1);
  EXPECT_EQ(first.runs[1].text, " ");
  EXPECT_EQ(first.runs[1].look.height, 1);  // the group ended
  EXPECT_DOUBLE_EQ(first.runs[1].x, 6);
  EXPECT_EQ(first.runs[2].text, "x");
  EXPECT_EQ(first.runs[2].look.font, "Serif");
  EXPECT_EQ(first.runs[2].look.color, COLORREF(255));
  EXPECT_DOUBLE_EQ(first.runs[2].x, 7);
  EXPECT_EQ(first.runs[3].look.font, "");
  EXPECT_DOUBLE_EQ(first.width, 9);
  EXPECT_DOUBLE_EQ(first.height, 2);
  // Trailing spaces take no room.
  EXPECT_EQ(lines[1].Text(), "one two");
  EXPECT_DOUBLE_EQ(lines[1].width, 7);
  EXPECT_DOUBLE_EQ(lines[1].height, 1);
}

TEST(MTextLayout, WrappedLinesStayWithinTheWidth) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += (i % 3 ? "word " : "{\\W1.5;wider} ");
  for (double width : {8.0, 13.5, 40.0}) {
    SCOPED_TRACE(width);
    auto lines = LayoutMText(text, 1, width, Mono);
    ASSERT_GT(lines.size(), 200 * 5 / width / 2);
    std::string joined;
    for (const auto& l : lines) {
      EXPECT_LE(l.width, width);
      EXPECT_GT(l.width, 0);
      joined += (joined.empty() ? "" : " ") + l.Text();
    }
    // Nothing lost but the spaces at the wraps.
    EXPECT_EQ(joined + " ", [&] {
      std::string t;
      for (int i = 0; i < 200; ++i) t += i % 3 ? "word " : "wider ";
      return t;
    }());
  }
}
