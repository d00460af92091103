// Header and footer field codes: page numbers, dates, path parts, document-
// management attributes, environment variables and the document's own texts.
#include <PrintFields.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

namespace {

// Answers the expander from plain members that a test sets before it calls Expand.
class Source : public INyxPrintFieldSource {
 public:
  CString GetFilePath() override { return path; }
  bool IsRestricted() override { return restricted; }
  CString GetDMSAttribute(LPCSTR name) override {
    // Logs each name asked for, in order, so a test can also prove that a malformed code asked for
    // nothing.
    asked += std::string(name) + ";";
    auto it = attributes.find(name);
    return it == attributes.end() ? CString() : CString(it->second.c_str());
  }
  // There are six texts, so slot must be 0 to 5. A slot of 6, as the watermark uses, must not
  // reach this call.
  CString GetFileHeaderFooter(int slot) override { return own[slot].c_str(); }

  CString path = "/plans/site/a.plan.dwg";
  bool restricted = false;
  std::map<std::string, std::string> attributes;
  std::string asked;
  std::string own[6];
};

// 2026-03-07 (a Saturday) 09:05:04 local time.
std::time_t Morning() {
  std::tm t{};
  // Years count from 1900 and months from 0, so 126 and 2 mean March 2026. With tm_isdst at -1,
  // mktime works out daylight saving itself.
  t.tm_year = 126, t.tm_mon = 2, t.tm_mday = 7, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 4, t.tm_isdst = -1;
  return std::mktime(&t);
}

// The default numbers are, in order, the values of %n, %p, %N and %P. The result is copied into a
// std::string before the temporary CString goes away.
std::string Expand(const char* text, Source& source, NyxPrintPageNumbers numbers = {5, 2, 4, 3}, int slot = 0,
                   UINT codePage = CP_ACP) {
  return (LPCSTR)NyxExpandHeaderFooterText(text, slot, numbers, source, Morning(), codePage);
}

}  // namespace

TEST(PrintFields, CodesExpandToTheirValues) {
  Source source;
  // Saturday gives 7, so %W counts from Sunday as 1. The base name is cut at the last dot only. In
  // "%%F" the second percent sign is used up by the first, which leaves F as plain text.
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"Page %p of %n", "Page 2 of 5"},
      {"%P/%N", "3/4"},
      {"%D.%M.%Y %H:%U:%S day %W", "07.03.2026 09:05:04 day 7"},
      {"%b|%e|%f|%d|%v", "a.plan|.dwg|/plans/site/a.plan.dwg|/plans/site/|"},
      {"100%% sure", "100% sure"},
      {"%%F", "%F"},
      {"%q%", "q"},  // an unknown code shows its letter; a lone "%" at the end nothing
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text, source), c.expected) << c.text;
}

TEST(PrintFields, RestrictedModeShowsOnlyTheFileName) {
  Source source;
  source.restricted = true;
  EXPECT_EQ(Expand("[%f][%d][%v]", source), "[a.plan.dwg][][]");
  source.restricted = false;
  source.path = "C:/plans/b.dwg";
  EXPECT_EQ(Expand("%v", source), "C:");
}

TEST(PrintFields, DocumentManagementAttributesNeedTheirOwnBrackets) {
  Source source;
  source.attributes["Owner"] = "Kim";
  struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"by %X<Owner>.", "by Kim."},
      {"%X<Nobody>", ""},
      // The "<" must follow the X: a later bracket pair is plain text.
      {"%Xa <Owner>", "Xa <Owner>"},
      {"%X<Owner", "X<Owner"},
      {"%X>a<Owner>", "X>a<Owner>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Expand(c.text, source), c.expected) << c.text;
  // Two names for five texts: the unclosed and misplaced brackets did not reach the source.
  EXPECT_EQ(source.asked, "Owner;Nobody;");
}

TEST(PrintFields, EnvironmentVariablesAreReadUpTo512Characters) {
  Source source;
  ::setenv("NYX_FIELD_USER", "pat", 1);
  ::setenv("NYX_FIELD_LONG", std::string(600, 'x').c_str(), 1);
  ::unsetenv("NYX_FIELD_UNSET");
  // Both spellings of the code work, and an unset variable leaves nothing behind.
  EXPECT_EQ(Expand("%Env<NYX_FIELD_USER>@%ENV<NYX_FIELD_UNSET>!", source), "pat@!");
  EXPECT_EQ(Expand("%Env<NYX_FIELD_LONG>", source), std::string(512, 'x'));
  // Without a closing bracket the code falls back to its letters, and reading goes on right after
  // them, so the later %p still becomes 2.
  EXPECT_EQ(Expand("%Env<NYX_FIELD_USER p%p", source), "Env<NYX_FIELD_USER p2");
  // "%e" without the bracket stays the extension.
  EXPECT_EQ(Expand("%env", source), ".dwgnv");
}

TEST(PrintFields, TheDocumentsOwnTextIsExpandedWithoutNamingItselfAgain) {
  Source source;
  // The inner %F expands to nothing, which leaves two blanks in "Sheet 3  of 4". Without that rule
  // the text in slot 4 would name itself without end.
  source.own[1] = "Sheet %P %F of %N";
  source.own[4] = "%F";
  EXPECT_EQ(Expand("[%F]", source, {5, 2, 4, 3}, 1), "[Sheet 3  of 4]");
  EXPECT_EQ(Expand("[%F]", source, {5, 2, 4, 3}, 4), "[]");
  EXPECT_EQ(Expand("[%F]", source, {5, 2, 4, 3}, 6), "[]") << "the watermark has no text of its own";
}

TEST(PrintFields, DoubleByteCharactersStayWholeAndATrailingLeadByteEndsTheText) {
  // A scan byte by byte would take the "%" for the start of a code and replace %p.
  Source source;
  // In code page 932, 0x81 0x25 is one character whose second byte is "%".
  EXPECT_EQ(Expand("\x81%p", source, {}, 0, 932), "\x81%p");
  std::string text = "ab\x81";
  EXPECT_EQ(Expand(text.c_str(), source, {}, 0, 932), text);
}

TEST(PrintFields, LinesAreCountedAtTheirEnds) {
  struct {
    const char* text;
    int lines;
  } cases[] = {{"", 0}, {"one", 1}, {"one\r\ntwo", 2}, {"a\nb\rc", 3}, {"end\n", 1}};
  // "\r\n" is one line end, while "\n" or "\r" alone is one each. An end at the very end of the
  // text opens no further line, so "end\n" counts 1.
  for (const auto& c : cases) EXPECT_EQ(CountTextLines(c.text), c.lines) << c.text;
  EXPECT_EQ(CountTextLines(nullptr), 0);
}
