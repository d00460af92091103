// The script reference (viewer/app/SCRIPT.md) against the interpreter's
// keyword table: every keyword has its entry under "Commands", and every
// entry there names a keyword.
#include <gtest/gtest.h>

#include <NyxScript.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The command names of a reference text: the words in backquotes of the
// "### " headings between "## Commands" and the next "## " heading.
std::vector<std::string> ReferenceEntries(std::istream& in) {
  std::vector<std::string> names;
  bool inCommands = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("## ", 0) == 0) {
      inCommands = line == "## Commands";
      continue;
    }
    if (!inCommands || line.rfind("### ", 0) != 0) continue;
    for (size_t open = line.find('`'); open != std::string::npos; open = line.find('`', open)) {
      size_t close = line.find('`', open + 1);
      if (close == std::string::npos) break;
      names.push_back(line.substr(open + 1, close - open - 1));
      open = close + 1;
    }
  }
  return names;
}

std::set<std::string> Upper(const std::vector<std::string>& words) {
  std::set<std::string> out;
  for (std::string w : words) {
    std::transform(w.begin(), w.end(), w.begin(), [](unsigned char c) { return (char)std::toupper(c); });
    out.insert(w);
  }
  return out;
}

std::vector<std::string> TableKeywords() {
  int count = 0;
  const char* const* keywords = CNyxScript::Keywords(&count);
  return std::vector<std::string>(keywords, keywords + count);
}

// What is in one set and not in the other, for the failure message.
std::string Missing(const std::set<std::string>& from, const std::set<std::string>& in) {
  std::string out;
  for (const std::string& w : from)
    if (!in.count(w)) out += (out.empty() ? "" : ", ") + w;
  return out;
}

TEST(ScriptReference, EveryKeywordHasItsEntryAndEveryEntryItsKeyword) {
  const std::string path = std::string(NYX_SOURCE_DIR) + "/viewer/app/SCRIPT.md";
  std::ifstream file(path);
  ASSERT_TRUE(file) << "the script reference " << path << " cannot be read";
  const std::vector<std::string> entries = ReferenceEntries(file);
  const std::vector<std::string> table = TableKeywords();
  ASSERT_GT(table.size(), 0u);
  ASSERT_GT(entries.size(), 0u) << "no command entries (### `KEYWORD`) under ## Commands in " << path;

  const std::set<std::string> documented = Upper(entries), keywords = Upper(table);
  EXPECT_EQ(Missing(keywords, documented), "") << "keywords of the interpreter's table without an entry in " << path;
  EXPECT_EQ(Missing(documented, keywords), "") << "entries of " << path << " that name no keyword of the table";
  EXPECT_EQ(documented.size(), entries.size()) << "a keyword has more than one entry in " << path;
}

// The reader of the reference finds what a page adds or leaves out, so the
// test above fails when the table and the page part.
TEST(ScriptReference, EntriesAreReadOnlyFromTheCommandHeadings) {
  std::istringstream page(
      "# Title\n"
      "### `NOTACOMMAND`\n"
      "## Commands\n"
      "Text that names `ZOOM` is no entry.\n"
      "### `ZOOM`\r\n"
      "### `PAGE-NEXT`, `PAGE-PREV`\n"
      "#### `SUBHEADING`\n"
      "## Examples\n"
      "### `LATER`\n");
  EXPECT_EQ(ReferenceEntries(page), (std::vector<std::string>{"ZOOM", "PAGE-NEXT", "PAGE-PREV"}));

  std::set<std::string> keywords = Upper(TableKeywords());
  EXPECT_TRUE(keywords.count("CONVERT-OPTION")) << "the table read is the interpreter's";
  EXPECT_EQ(Missing({"ZOOM", "NEWCOMMAND"}, keywords), "NEWCOMMAND");
}

}  // namespace
