/*
 * Builds a small folder tree and checks which paths a search returns for a name, a pattern, a
 * leading text and a limit. Lists are compared whole, so order counts: capitals sort before small
 * letters, and the folder sub must not appear.
 */
#include "filesearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

TEST(FileSearch, NamePatternMagicAndLimit) {
  std::filesystem::create_directories("search/sub");
  for (auto [name, text] : {std::pair<const char*, const char*>{"Font.SHX", "AutoCAD-86 shapes"},
                            {"other.shx", "plain"},
                            {"a.ttf", "\x00\x01"},
                            {"b.ttf", "\x00\x01"}})
    std::ofstream(std::string("search/") + name, std::ios::binary) << text;
  const struct {
    const char *name, *pattern, *magic;
    // Zero means no limit; 1 stops after a.ttf although b.ttf matches too. Names and patterns
    // ignore case, so font.shx finds Font.SHX.
    int maximum;
    std::vector<std::string> found;
  } cases[] = {
      {"font.shx", "", "", 0, {"search/Font.SHX"}},
      {"", ".*\\.SHX", "", 0, {"search/Font.SHX", "search/other.shx"}},
      {"", ".*\\.shx", "AutoCAD", 0, {"search/Font.SHX"}},
      {"", ".*\\.ttf", "", 1, {"search/a.ttf"}},
      {"", "", "", 0, {"search/Font.SHX", "search/a.ttf", "search/b.ttf", "search/other.shx"}},
      {"", "([", "", 0, {}},  // a bad pattern
      {"missing.shx", "", "", 0, {}},
  };
  for (const auto& c : cases) {
    CFileSearch search("search/", c.name, c.pattern, c.magic);
    EXPECT_EQ(search.Find(c.maximum), c.found) << c.name << " " << c.pattern;
  }
  EXPECT_TRUE(CFileSearch("no/such/folder", "", "", "").Find(0).empty());
}

}  // namespace
