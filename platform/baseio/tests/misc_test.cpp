/*
 * Checks the smaller services of the library: palette colours, character sets and code pages, the
 * table of numbered values, and the report handler. Most of it compares calls with tables of
 * expected results. The atom table and the report handler are state shared by the whole process,
 * so their tests depend on what ran before and the report test puts the old handler back.
 */
#include "baseio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(Palette, StandardColours) {
  struct Case {
    int index;
    int r, g, b;
  };
  const Case cases[] = {
      {1, 255, 0, 0},      {2, 255, 255, 0},    {3, 0, 255, 0},      {4, 0, 255, 255},
      {5, 0, 0, 255},      {6, 255, 0, 255},    {7, 255, 255, 255},  {8, 128, 128, 128},
      {9, 192, 192, 192},  {10, 255, 0, 0},     {11, 255, 127, 127}, {12, 204, 0, 0},
      {13, 204, 102, 102}, {16, 127, 0, 0},     {19, 76, 38, 38},    {20, 255, 63, 0},
      {21, 255, 159, 127}, {23, 204, 127, 102}, {30, 255, 127, 0},   {34, 153, 76, 0},
      {35, 153, 114, 76},  {39, 76, 57, 38},    {50, 255, 255, 0},   {60, 191, 255, 0},
      {90, 0, 255, 0},     {130, 0, 255, 255},  {140, 0, 191, 255},  {170, 0, 0, 255},
      {210, 255, 0, 255},  {249, 76, 38, 47},   {250, 51, 51, 51},   {254, 190, 190, 190},
      {255, 255, 255, 255},
  };
  for (const Case& c : cases) EXPECT_EQ(GetAcadRGBColor(c.index), RGB(c.r, c.g, c.b)) << c.index;
  EXPECT_EQ(GetAcadRGBColor(1), 0x0000FFu);  // red in the low byte
  EXPECT_EQ(GetAcadRGBColor(-3), GetAcadRGBColor(3));  // a layer that is off keeps its colour
  // Indexes outside the palette do not fail: 0 and 300 give black, while 256 gives white.
  EXPECT_EQ(GetAcadRGBColor(0), 0u);
  EXPECT_EQ(GetAcadRGBColor(256), RGB(255, 255, 255));
  EXPECT_EQ(GetAcadRGBColor(300), 0u);
}

TEST(CodePages, CharsetsAndCodePages) {
  struct Case {
    int charset;
    UINT codepage;
  };
  // Only pairs that map both ways belong here, since the loop checks each direction. The default
  // charset maps to 1252, but 1252 maps back to the ANSI charset, so it is tested separately
  // below.
  const Case cases[] = {{PAN_ANSI_CHARSET, 1252},     {PAN_EASTEUROPE_CHARSET, 1250},
                        {PAN_RUSSIAN_CHARSET, 1251},  {PAN_GREEK_CHARSET, 1253},
                        {PAN_SHIFTJIS_CHARSET, 932},  {PAN_GB2312_CHARSET, 936},
                        {PAN_HANGUL_CHARSET, 949},    {PAN_CHINESEBIG5_CHARSET, 950},
                        {PAN_THAI_CHARSET, 874},      {PAN_SYMBOL_CHARSET, 42}};
  for (const Case& c : cases) {
    EXPECT_EQ(PanCharset2Codepage(c.charset), c.codepage) << c.charset;
    EXPECT_EQ(PanCodepage2Charset(c.codepage), c.charset) << c.codepage;
  }
  EXPECT_EQ(PanCharset2Codepage(PAN_DEFAULT_CHARSET), 1252u);
  // Code page 0 and UTF-8 (65001) have no charset of their own and fall back to the default one.
  EXPECT_EQ(PanCodepage2Charset(0), PAN_DEFAULT_CHARSET);
  EXPECT_EQ(PanCodepage2Charset(65001), PAN_DEFAULT_CHARSET);

  struct TextCase {
    const char16_t* text;
    int charset;
  };
  const TextCase texts[] = {
      {u"plain", PAN_ANSI_CHARSET},
      {u"", PAN_ANSI_CHARSET},
      {u"\u20ac 5", PAN_ANSI_CHARSET},  // the euro sign is in 1252
      {u"Za\u017c\u00f3\u0142\u0107", PAN_EASTEUROPE_CHARSET},
      {u"\u041f\u0440\u0438\u0432\u0435\u0442", PAN_RUSSIAN_CHARSET},
      {u"\u0395\u03bb\u03bb\u03ac\u03b4\u03b1", PAN_GREEK_CHARSET},
      {u"\u65e5\u672c\u8a9e", PAN_SHIFTJIS_CHARSET},
      {u"\U0001F600", PAN_DEFAULT_CHARSET},  // in no code page
  };
  for (const TextCase& t : texts) {
    EXPECT_EQ(PanGetCharSetFromUnicode(t.text), t.charset);
  }
  EXPECT_EQ(PanGetCharSetFromUnicode(nullptr), PAN_ANSI_CHARSET);
}

TEST(CodePages, CharsetOfTextFromManyThreads) {
  // The two Chinese characters in the third row exist in the Chinese code pages as well, yet
  // Shift-JIS is expected. Where several code pages can hold a text, the order of preference is
  // part of the result.
  const std::pair<const char16_t*, int> texts[] = {
      {u"caf\u00e9 \u20ac", PAN_ANSI_CHARSET},
      {u"\u041f\u0440\u0438", PAN_RUSSIAN_CHARSET},
      {u"\u4e2d\u6587", PAN_SHIFTJIS_CHARSET},
      {u"\ud55c\uad6d\uc5b4", PAN_HANGUL_CHARSET},
      {u"\u0e01\u0e02", PAN_THAI_CHARSET},
      {u"\u2ee0", PAN_DEFAULT_CHARSET},  // a CJK radical no code page holds
  };
  // Several threads may count at once, so the counter is atomic. The test framework is asked only
  // once, after the threads have ended.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        // The thread number shifts the start, so in the same round the six threads work on six
        // different texts: in round 0, thread 0 takes the first and thread 5 the last.
        const auto& [text, charset] = texts[size_t(i + t) % std::size(texts)];
        if (PanGetCharSetFromUnicode(text) != charset) ++wrong;
      }
    });
  }
  // The threads hold references to texts and wrong, so they must end before either is read for the
  // result or goes out of scope.
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(AtomTable, NumberedValuesAreSharedAcrossThreads) {
  // A number that was not added gives 0, so a stored 0 could not be told from a missing entry.
  EXPECT_EQ(PanFindAtom(0x1451CC56), 0);
  EXPECT_EQ(PanAddAtom(0x1451CC56, 3), 1);
  EXPECT_EQ(PanFindAtom(0x1451CC56), 3);
  PanAddAtom(0x1451CC56, 2);  // replaces
  EXPECT_EQ(PanFindAtom(0x1451CC56), 2);
  int local = 0;
  // The adding thread has ended before the lookup, so the value must live in a table that does not
  // belong to one thread. The address also shows that a full pointer fits.
  std::thread([&] { PanAddAtom(5312, reinterpret_cast<LONG_PTR>(&local)); }).join();
  EXPECT_EQ(PanFindAtom(5312), reinterpret_cast<LONG_PTR>(&local));
  EXPECT_EQ(PanFindAtom(5313), 0);
}

// The handler receives only a kind and a text, with no context argument, so what it gathers has to
// live at file scope. The text is copied into a string and stays valid after the call.
std::vector<std::pair<int, std::string>> g_reports;
void collect(int kind, const char* text) { g_reports.emplace_back(kind, text); }

TEST(Reports, ErrorsAndTracesReachTheHandler) {
  g_reports.clear();
  PanReportHandler old = PanSetReportHandler(collect);
  _Error("You can not modify a deleted entity!\n");
  _Error("Why am I here??? %s %d", "file.cpp", 12);
  Info("Get %ld pages...reset to fit...", 40L);
  _Info("%s", "trace");
  // Setting a handler returns the one it replaces, which restores the old one and proves collect
  // was active. This comes before the ASSERT below, which could leave the test early.
  EXPECT_EQ(PanSetReportHandler(old), collect);
  ASSERT_EQ(g_reports.size(), 4u);
  EXPECT_EQ(g_reports[0], std::make_pair(0, std::string("You can not modify a deleted entity!\n")));
  EXPECT_EQ(g_reports[1], std::make_pair(0, std::string("Why am I here??? file.cpp 12")));
  EXPECT_EQ(g_reports[2], std::make_pair(1, std::string("Get 40 pages...reset to fit...")));
  EXPECT_EQ(g_reports[3].first, 1);
}

}  // namespace
