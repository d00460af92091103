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

// Codes that set a look for the text after them: lines over, under and
// through it, tracking that spreads its characters, its place in the line.
TEST(MTextLayout, DecorationTrackingAndLineAlignmentCodes) {
  auto lines = LayoutMText("\\Lun\\l \\Oov\\o \\Kst\\k {\\T2;tr} {\\A1;\\H0.5x;mid} {\\A2;top}", 1, 0, Mono);
  ASSERT_EQ(lines.size(), 1u);
  const auto& runs = lines[0].runs;
  auto find = [&](const std::string& t) -> const ctlbase::drawing::MTextRun& {
    for (const auto& r : runs)
      if (r.text.find(t) != std::string::npos) return r;
    ADD_FAILURE() << "no run holding " << t;
    return runs.front();
  };
  EXPECT_TRUE(find("un").look.underline);
  EXPECT_FALSE(find("un").look.overline);
  EXPECT_TRUE(find("ov").look.overline);
  EXPECT_FALSE(find("ov").look.underline);
  EXPECT_TRUE(find("st").look.strike);
  EXPECT_FALSE(find("tr").look.strike);
  // Tracking 2: two characters take four.
  EXPECT_DOUBLE_EQ(find("tr").look.tracking, 2);
  EXPECT_DOUBLE_EQ(find("tr").width, 4);
  EXPECT_EQ(find("mid").look.valign, 1);
  EXPECT_DOUBLE_EQ(find("mid").look.height, 0.5);
  EXPECT_EQ(find("top").look.valign, 2);
  // Out-of-range values are ignored.
  auto plain = LayoutMText("\\A7;\\T99;ab", 1, 0, Mono);
  EXPECT_EQ(plain[0].runs[0].look.valign, 0);
  EXPECT_DOUBLE_EQ(plain[0].width, 2);
}

// Paragraph settings: indents (in text heights) move the lines and narrow
// the room they wrap in, the first line by its own indent; alignment and
// tab stops; settings hold for the paragraphs after them until a group
// that set them ends.
TEST(MTextLayout, ParagraphIndentsAlignmentAndTabs) {
  auto lines = LayoutMText("\\pxi-1,l3,r1;aaa bbb ccc\\Pddd", 2, 20, Mono);
  ASSERT_EQ(lines.size(), 3u);
  // Room: 20 - 3*2 - 1*2 = 12 (first line: 14): "aaa bbb" is 14 wide.
  EXPECT_EQ(lines[0].Text(), "aaa bbb");
  EXPECT_DOUBLE_EQ(lines[0].indent, 4);
  EXPECT_DOUBLE_EQ(lines[0].room, 14);
  EXPECT_TRUE(lines[0].paragraphStart);
  EXPECT_EQ(lines[1].Text(), "ccc");
  EXPECT_DOUBLE_EQ(lines[1].indent, 6);
  EXPECT_DOUBLE_EQ(lines[1].room, 12);
  EXPECT_FALSE(lines[1].paragraphStart);
  EXPECT_EQ(lines[2].Text(), "ddd");  // the next paragraph keeps the indents
  EXPECT_DOUBLE_EQ(lines[2].indent, 4);

  auto aligned = LayoutMText("{\\pxqc;mid\\P}{\\pxqr;right}\\Pplain\\P\\pxqr,l1;r\\P\\pq*,l*;reset", 1, 10, Mono);
  ASSERT_EQ(aligned.size(), 5u);
  EXPECT_EQ(aligned[0].align, ctlbase::drawing::kAlignCentre);
  EXPECT_EQ(aligned[1].align, ctlbase::drawing::kAlignRight);
  EXPECT_EQ(aligned[2].align, ctlbase::drawing::kAlignDefault);
  EXPECT_EQ(aligned[3].align, ctlbase::drawing::kAlignRight);
  EXPECT_DOUBLE_EQ(aligned[3].indent, 1);
  EXPECT_EQ(aligned[4].align, ctlbase::drawing::kAlignDefault);  // "*" resets
  EXPECT_DOUBLE_EQ(aligned[4].indent, 0);

  // Tabs: to the given stops (from the column's edge), then every four
  // heights past the last one; ^I is a tab too.
  struct Case {
    const char* text;
    std::vector<double> xs;  // where the runs after the tabs start
  } cases[] = {
      {"a\tb\tc", {4, 8}},
      {"\\pt3,5;a\tb\tc\td", {3, 5, 9}},
      {"\\pxl2,t4;a^Ib", {2}},  // the line starts at 2: the stop at 4 is 2 into it
      {"abcde\tf", {8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto l = LayoutMText(c.text, 1, 0, Mono);
    ASSERT_EQ(l.size(), 1u);
    std::vector<double> xs;
    for (size_t i = 1; i < l[0].runs.size(); ++i)
      if (l[0].runs[i - 1].text == "\t") xs.push_back(l[0].runs[i].x);
    EXPECT_EQ(xs, c.xs);
    EXPECT_EQ(l[0].Text().find('\t') != std::string::npos, true);
  }
}

// A justified paragraph's wrapped lines fill their room: their spaces
// widen and the runs after them move on; its last line keeps its width. A
// distributed paragraph widens its last line too.
TEST(MTextLayout, JustifiedLinesFillTheirRoom) {
  struct Case {
    const char* text;
    std::vector<double> widths;  // of each line
    std::vector<double> extras;  // what each space of the line's first run gains
  } cases[] = {
      // "aa b cc" (7 of 9) gains 2 over its two spaces; "dd e" is the last line.
      {"\\pqj;aa b cc dd e", {9, 4}, {1, 0}},
      {"\\pql;aa b cc dd e", {7, 4}, {0, 0}},
      {"\\pqd;aa b cc dd e", {9, 9}, {1, 5}},
      {"\\pqj;abcdefghijkl", {12}, {0}},  // one word: nothing to widen
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto lines = LayoutMText(c.text, 1, 9, Mono);
    ASSERT_EQ(lines.size(), c.widths.size());
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_NEAR(lines[i].width, c.widths[i], 1e-9) << "line " << i;
      ASSERT_FALSE(lines[i].runs.empty());
      EXPECT_NEAR(lines[i].runs[0].spaceExtra, c.extras[i], 1e-9) << "line " << i;
    }
  }
  // Runs after widened spaces move on: "cc" comes after two of them.
  auto lines = LayoutMText("\\pqj;aa b {\\C1;cc} dd", 1, 9, Mono);
  ASSERT_EQ(lines.size(), 2u);
  ASSERT_EQ(lines[0].runs.size(), 2u);
  EXPECT_NEAR(lines[0].runs[1].x, 5 + 2, 1e-9);
  EXPECT_NEAR(lines[0].width, 9, 1e-9);
}

// A stacked fraction is a run of its own: its upper and lower texts, its
// kind, and the width of the wider of them at the stack's scale (side by
// side for '#'); its text reads "a/b".
TEST(MTextLayout, StackedFractionsAreRunsOfTheirOwn) {
  using ctlbase::drawing::kStackScale;
  struct Case {
    const char* text;
    const char* upper;
    const char* lower;
    char kind;
    double width;
  } cases[] = {
      {"x\\S12/3;y", "12", "3", '/', 2 * kStackScale},
      {"x\\S1^234;y", "1", "234", '^', 3 * kStackScale},
      {"x\\S1#2;y", "1", "2", '#', 2 * kStackScale + 0.3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto lines = LayoutMText(c.text, 1, 0, Mono);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(lines[0].runs.size(), 3u);
    const auto& s = lines[0].runs[1];
    EXPECT_EQ(s.stack.upper, c.upper);
    EXPECT_EQ(s.stack.lower, c.lower);
    EXPECT_EQ(s.stack.kind, c.kind);
    EXPECT_NEAR(s.width, c.width, 1e-9);
    EXPECT_NEAR(lines[0].runs[2].x, 1 + c.width, 1e-9);  // "y" follows the stack
    EXPECT_EQ(lines[0].Text(), std::string("x") + c.upper + "/" + c.lower + "y");
  }
  // A stack without a divider is plain text.
  auto plain = LayoutMText("\\S12;", 1, 0, Mono);
  ASSERT_EQ(plain.size(), 1u);
  EXPECT_EQ(plain[0].runs[0].stack.kind, 0);
  EXPECT_EQ(plain[0].Text(), "12");
}
