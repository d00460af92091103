// Drawing text and UTF-8: the code pages DWG headers name by number, text of
// a code page into UTF-8 and back, with \U+XXXX escapes for what a code page
// lacks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/code_page.h"

using namespace dwgacc;

TEST(CodePage, NumbersOfDwgHeaders) {
  EXPECT_EQ(ce_drawing_code_page(30), 1252u);
  EXPECT_EQ(ce_drawing_code_page(29), 1251u);
  EXPECT_EQ(ce_drawing_code_page(28), 1250u);
  EXPECT_EQ(ce_drawing_code_page(22), 932u);
  EXPECT_EQ(ce_drawing_code_page(0), 0u);
  EXPECT_EQ(ce_drawing_code_page(45), 0u);
  EXPECT_EQ(ce_drawing_code_page(-1), 0u);
}

TEST(CodePage, TextIntoUtf8) {
  struct Case {
    unsigned code_page;
    const char* bytes;
    const char* want;
  } cases[] = {
      {1250, "\xB9la", "\u0105la"},
      {1252, "\xB9la", "\u00B9la"},
      {1251, "\xB9", "\u2116"},
      {0, "\xB9la", "\u00B9la"},             // no code page, not UTF-8: Windows-1252
      {0, "\xC4\x85la", "\u0105la"},         // no code page, valid UTF-8: as it is
      {1252, "a\\U+03A9b", "a\u03A9b"},      // escapes whatever the code page
      {1252, "\\U+D83D\\U+DE00", "\U0001F600"},  // a surrogate pair of escapes
      {1252, "\\U+D83D", "\\U+D83D"},        // half a pair stays text
      {1252, "\\U+12", "\\U+12"},            // too few digits
      {65001, "\xC4\x85", "\u0105"},
      {1252, "plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    char field[64] = {};
    std::strcpy(field, c.bytes);
    ce_text_to_utf8(field, sizeof field, c.code_page);
    EXPECT_STREQ(field, c.want);
  }
  // A field too small is cut between characters.
  char small[4] = "\xE9\xE9\xE9";
  ce_text_to_utf8(small, sizeof small, 1252);
  EXPECT_STREQ(small, "\u00E9");
}

TEST(CodePage, Utf8IntoACodePageAndBack) {
  struct Case {
    unsigned code_page;
    const char* utf8;
    const char* bytes;
  } cases[] = {
      {1250, "Gr\u00F6\u00DFe_\u0105", "Gr\xF6\xDF" "e_\xB9"},
      {1252, "\u0105\u20AC", "\\U+0105\x80"},  // not in 1252: an escape
      {0, "\u00C4", "\xC4"},                    // no code page: Windows-1252
      {1252, "\U0001F600", "\\U+D83D\\U+DE00"},
      {65001, "\u0105", "\xC4\x85"},
      {1252, "plain", "plain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    const std::string bytes = ce_text_from_utf8(c.utf8, c.code_page);
    EXPECT_EQ(bytes, c.bytes);
    char field[64] = {};
    std::strcpy(field, bytes.c_str());
    ce_text_to_utf8(field, sizeof field, c.code_page);
    EXPECT_STREQ(field, c.utf8);
  }
}
