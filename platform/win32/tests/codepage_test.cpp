/*
 * Checks conversions between bytes and UTF-16 for many code pages, then the string helpers that
 * step, change case, copy and compare. The conversion helpers ask for the size first and convert
 * into a buffer of that size, so the round trips also test that both calls agree. One test runs
 * the same conversions on several threads at once. The system code page is UTF-8 here, so the A
 * functions are given UTF-8 text.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The length is passed explicitly, so no terminator is counted or converted. A result of 0, from a
// failure or from empty input, skips the second call and returns an empty string.
std::u16string toWide(UINT cp, const std::string& bytes, DWORD flags = 0) {
  int n = MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  std::u16string out(static_cast<size_t>(n), u'\0');
  if (n) EXPECT_EQ(MultiByteToWideChar(cp, flags, bytes.data(), static_cast<int>(bytes.size()), out.data(), n), n);
  return out;
}

// Both calls receive the flag in used, so the caller sees what the last call left there.
std::string toBytes(UINT cp, const std::u16string& wide, const char* def = nullptr, BOOL* used = nullptr) {
  int n = WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, def, used);
  std::string out(static_cast<size_t>(n), '\0');
  if (n) EXPECT_EQ(WideCharToMultiByte(cp, 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, def, used), n);
  return out;
}

TEST(CodePages, RoundTripsThroughNamedCodePages) {
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string text;
  } cases[] = {
      {1252, "Caf\xE9 \x80 \x9F", u"Café € Ÿ"},
      {1250, "\x8A\xE8", u"Šč"},
      {1251, "\xC6\xE8", u"Жи"},
      {1253, "\xD9", u"Ω"},
      {932, "\x93\xFA\x96\x7B\xB1", u"日本ｱ"},
      {936, "\xD6\xD0\xCE\xC4", u"中文"},
      {949, "\xC7\xD1", u"한"},
      {950, "\xA4\xA4", u"中"},
      {437, "\x82\xDB", u"é█"},
      {850, "\x82\x9D", u"éØ"},
      {28591, "\xE9", u"é"},
      {CP_UTF8, "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"é€\U0001F600"},
      {CP_ACP, "\xC3\xA9", u"é"},
  };
  // Each pair must convert exactly both ways. The 932 case mixes widths: five bytes give three
  // characters, because 0xB1 stands alone between no lead and trail byte.
  for (const Case& c : cases) {
    EXPECT_EQ(toWide(c.cp, c.bytes), c.text) << c.cp;
    EXPECT_EQ(toBytes(c.cp, c.text), c.bytes) << c.cp;
  }
}

TEST(CodePages, ConvertersAreSharedSafelyAcrossThreads) {
  // Every thread converts through the same converters, stateful ones and
  // failing conversions among them; each conversion starts afresh.
  struct Case {
    UINT cp;
    std::string bytes;
    std::u16string text;
  };
  const Case cases[] = {
      {1252, "Caf\xE9 \x80", u"Café €"},
      {1251, "\xC6\xE8", u"Жи"},
      {932, "\x93\xFA\x96\x7B\xB1", u"日本ｱ"},
      {949, "\xC7\xD1", u"한"},
      {50220, "\x1B$BF|K\\\x1B(Bx", u"日本x"},
  };
  // The threads count mismatches, and one expectation after the joins reports them.
  std::atomic<int> wrong{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 6; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        // Shifting by the thread number makes neighbouring threads use different converters at the
        // same step: with i = 0, thread 0 takes 1252 and thread 1 takes 1251.
        const Case& c = cases[(i + t) % std::size(cases)];
        char16_t wide[16];
        const int n = MultiByteToWideChar(c.cp, 0, c.bytes.data(), int(c.bytes.size()), wide, 16);
        // A negative count would turn into a huge length when cast to size_t, so it is raised to 0
        // and shows up as a mismatch.
        if (std::u16string(wide, size_t(std::max(n, 0))) != c.text) ++wrong;
        char bytes[32];
        BOOL used = FALSE;
        const int m = WideCharToMultiByte(c.cp, 0, c.text.data(), int(c.text.size()), bytes, 32, nullptr,
                                          c.cp == 50220 ? nullptr : &used);
        // For 50220 a null was passed for the flag, so used keeps its FALSE and the check still
        // holds.
        if (std::string(bytes, size_t(std::max(m, 0))) != c.bytes || used) ++wrong;
        // A character the code page lacks, and bytes that are none, in between.
        if (c.cp != 50220) {
          // The length is 2 because this character is a surrogate pair. The result does not
          // matter, just that the flag is set.
          WideCharToMultiByte(c.cp, 0, u"\U0001F600", 2, bytes, 32, nullptr, &used);
          if (!used) ++wrong;
        }
        // 0x81 begins a two-byte character that never ends. If the converter kept that half, a
        // later 932 conversion would come out wrong.
        if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, "\x81", 1, wide, 16) != 0) ++wrong;
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(wrong.load(), 0);
}

TEST(CodePages, SizeQueriesAndBuffers) {
  // -1 counts the terminator; 0 as output size asks for the size.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "\xC3\xA9t\xC3\xA9", -1, nullptr, 0), 4);
  char16_t small[2];
  SetLastError(0);
  // With its terminator "abc" needs four units and the buffer has two.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, small, 2), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  char16_t wide[8];
  ASSERT_EQ(MultiByteToWideChar(1252, 0, "ab", -1, wide, 8), 3);
  EXPECT_EQ(std::u16string(wide), u"ab");

  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"日本", -1, nullptr, 0, nullptr, nullptr), 7);
  // Two bytes for each character plus the terminator make 5, against three bytes each and 7 in
  // UTF-8.
  EXPECT_EQ(WideCharToMultiByte(932, 0, u"日本", -1, nullptr, 0, nullptr, nullptr), 5);
  char bytes[4];
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"日本", -1, bytes, 4, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(CodePages, InvalidInputAndUnmappableCharacters) {
  struct Bad {
    UINT cp;
    std::string bytes;
    std::u16string lenient;
  } bad[] = {
      {CP_UTF8, "a\xFF" "b", u"a\uFFFDb"},
      {CP_UTF8, "\xC0\xAF", u"\uFFFD\uFFFD"},       // overlong
      {CP_UTF8, "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD"},  // encoded surrogate
      {CP_UTF8, "x\xE2\x82", u"x\uFFFD\uFFFD"},       // cut short
      {932, "\x81", u"\uFFFD"},
  };
  // Each input is decoded twice: without flags it yields replacement characters, with
  // MB_ERR_INVALID_CHARS the call fails. In the UTF-8 cases each bad byte gets its own
  // replacement, so the cut-off E2 82 gives two.
  for (const Bad& b : bad) {
    EXPECT_EQ(toWide(b.cp, b.bytes), b.lenient) << b.cp;
    SetLastError(0);
    EXPECT_EQ(MultiByteToWideChar(b.cp, MB_ERR_INVALID_CHARS, b.bytes.data(), static_cast<int>(b.bytes.size()),
                                  nullptr, 0),
              0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  }

  BOOL used = FALSE;
  // The emoji takes two UTF-16 units but one default character: one "?" for the omega and one for
  // the emoji.
  EXPECT_EQ(toBytes(1252, u"aΩ😀b", nullptr, &used), "a??b");
  EXPECT_TRUE(used);
  EXPECT_EQ(toBytes(1252, u"Ωx", "#", &used), "#x");
  // The call before replaced a character, so FALSE afterwards proves that the flag is cleared and
  // not just left alone.
  EXPECT_EQ(toBytes(1252, u"plain", "#", &used), "plain");
  EXPECT_FALSE(used);

  std::u16string lone = u"a";
  lone += char16_t(0xD800);
  // Without flags the lone surrogate becomes U+FFFD, which is EF BF BD in UTF-8; with
  // WC_ERR_INVALID_CHARS the same text is refused.
  EXPECT_EQ(toBytes(CP_UTF8, lone), "a\xEF\xBF\xBD");
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, lone.data(), 2, nullptr, 0, nullptr, nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NO_UNICODE_TRANSLATION));
  // UTF-8 can encode every valid character, so a default character is a parameter error.
  EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, u"a", 1, nullptr, 0, "?", nullptr), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  EXPECT_EQ(MultiByteToWideChar(12345, 0, "a", 1, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  // An input length of 0 is an error too, not an empty success.
  EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a", 0, nullptr, 0), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

TEST(CodePages, SystemCodePageAndLeadBytes) {
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
  EXPECT_TRUE(IsValidCodePage(1252));
  EXPECT_TRUE(IsValidCodePage(932));
  EXPECT_FALSE(IsValidCodePage(12345));
  struct Case {
    UINT cp;
    BYTE b;
    BOOL lead;
  } cases[] = {{932, 0x81, TRUE},  {932, 0x9F, TRUE},  {932, 0xA0, FALSE}, {932, 0xB1, FALSE}, {932, 0xE0, TRUE},
               {932, 0x41, FALSE}, {936, 0xD6, TRUE},  {949, 0x80, FALSE}, {950, 0xFE, TRUE},  {1252, 0x81, FALSE},
               {CP_UTF8, 0xE6, FALSE}};
  // In 932 the lead bytes tested lie on both sides of a single-byte range that holds 0xA0 and
  // 0xB1. UTF-8 has none, even for 0xE6, which starts a three-byte sequence. The cast to int
  // prints the byte as a number.
  for (const Case& c : cases) EXPECT_EQ(IsDBCSLeadByteEx(c.cp, c.b), c.lead) << c.cp << " " << int(c.b);
  EXPECT_FALSE(IsDBCSLeadByte(0xE6));
}

TEST(StringHelpers, CharStepsAndCase) {
  const char text[] = "a\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80";
  const char* p = text;
  // The byte lengths of the four characters in text, in order; stepping back from each end must
  // return to its start.
  int steps[] = {1, 2, 3, 4};
  for (int s : steps) {
    const char* next = CharNextA(p);
    EXPECT_EQ(next - p, s);
    EXPECT_EQ(CharPrevA(text, next), p);
    p = next;
  }
  EXPECT_EQ(CharNextA(p), p);  // stays on the terminator

  char s[] = "stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9 abc";
  CharUpperA(s);
  EXPECT_STREQ(s, "STRA\xC3\x9F" "E \xC3\x89T\xC3\x89 ABC");  // sharp s keeps its length, so stays
  // The count of 4 covers "STRA" and leaves the rest in upper case.
  CharLowerBuffA(s, 4);
  EXPECT_STREQ(s, "stra\xC3\x9F" "E \xC3\x89T\xC3\x89 ABC");
  // A value this small is taken as a single character and not as a pointer, and the converted
  // character comes back the same way.
  EXPECT_EQ(CharUpperA(reinterpret_cast<LPSTR>(static_cast<uintptr_t>('q'))), reinterpret_cast<LPSTR>('Q'));

  char buf[8];
  // The size of 5 includes the terminator, so four characters are copied.
  lstrcpynA(buf, "truncate me", 5);
  EXPECT_STREQ(buf, "trun");
  lstrcpyA(buf, "ab");
  lstrcatA(buf, "cd");
  EXPECT_STREQ(buf, "abcd");
  EXPECT_EQ(lstrlenA(nullptr), 0);
  EXPECT_EQ(lstrlenW(u"日本"), 2);
}

TEST(StringHelpers, ComparisonsSortAsUsersExpect) {
  struct Case {
    const char* a;
    const char* b;
    int cmp;
    int cmpi;
  } cases[] = {
      {"a", "B", -1, -1},  {"B", "a", 1, 1},          {"a", "A", -1, 0},   {"A", "a", 1, 0},
      {"abc", "abd", -1, -1}, {"ab", "abc", -1, -1},  {"same", "same", 0, 0}, {"\xC3\xA4", "\xC3\x84", -1, 0},
      {"Zeta", "alpha", 1, 1}, {"", "x", -1, -1},
  };
  // Letters are compared before case, so "a" sorts before "B" although its byte value is higher.
  // Case decides just between otherwise equal strings, lower case first, and the variant that
  // ignores case returns 0 for them. Results must be exactly -1, 0 or 1.
  for (const Case& c : cases) {
    EXPECT_EQ(lstrcmpA(c.a, c.b), c.cmp) << c.a << " " << c.b;
    EXPECT_EQ(lstrcmpiA(c.a, c.b), c.cmpi) << c.a << " " << c.b;
  }
  EXPECT_EQ(lstrcmpiW(u"ÄBC", u"äbc"), 0);
  EXPECT_EQ(lstrcmpW(u"a", u"B"), -1);
}

}  // namespace
