// The texts the viewer control writes: XML attribute text of the model-tree
// dump and the frame of the view-state file read within its bounds.
#include <gtest/gtest.h>

#include "ModelTreeXml.h"
#include "ViewStateFile.h"

using namespace sorvanox;

TEST(ModelTreeXml, AttributeTextIsWellFormedXmlForAnyBytes) {
  const std::pair<std::string, std::string> cases[] = {
      {"a&b<c>d'e\"f", "a&amp;b&lt;c&gt;d&apos;e&quot;f"},
      {"t\tn\nr\r", "t&#9;n&#10;r&#13;"},
      {std::string("x\x01\x1F\x7Fy", 5), "xy"},
      {"\xC3\xA9", "\xC3\xA9"},
      {"\xFF" "a", "\xEF\xBF\xBD" "a"},
      {"\xC3", "\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // a surrogate
      {"\xEF\xBF\xBF", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // U+FFFF
      {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(XmlAttributeText(in), out) << in;
}

TEST(ViewStateFile, TheFrameIsReadOnlyWithinTheFile) {
  std::vector<uint8_t> block = ViewStateBlockHeader("NYX17_2", "ViewState");
  const uint8_t state[10] = {1, 0, 0, 0, 1, 0, 2, 0, 0, 0};
  block.insert(block.end(), state, state + 10);
  const std::string file = ViewStateFileBytes(block);
  std::vector<uint8_t> read;
  ViewStateBlock parsed;
  ASSERT_TRUE(ParseViewStateFile(file, read, parsed));
  EXPECT_EQ(parsed.versionTag, "NYX17_2");
  EXPECT_EQ(parsed.setName, "ViewState");
  EXPECT_EQ(parsed.stateOffset, 2u + 8 + 2 + 10);
  EXPECT_TRUE(parsed.Is3D());

  auto refused = [&](std::string bytes) {
    std::vector<uint8_t> b;
    ViewStateBlock p;
    return !ParseViewStateFile(bytes, b, p);
  };
  std::string cut = file.substr(0, file.size() - 1);           // N beyond the file
  std::string l1 = file;  l1[4] = char(0xFF), l1[5] = char(0x7F);  // L1 beyond the block
  std::string l2 = file;  l2[14] = char(0x40);                  // L2 beyond the block
  std::string noZero = file;  noZero[13] = 'X';                 // tag without its zero
  std::string noState = ViewStateFileBytes(ViewStateBlockHeader("NYX17_2", "ViewState"));
  for (const std::string& bad : {std::string(), std::string("\x01\x00", 2), cut, l1, l2, noZero, noState})
    EXPECT_TRUE(refused(bad));
}
