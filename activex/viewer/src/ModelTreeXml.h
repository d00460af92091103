// The model-tree dump of the viewer control: the XML text of a tree of named
// nodes with their attributes, every name and value made well-formed XML.
#pragma once

#include <string>
#include <string_view>

namespace sorvanox {

// A name or value as the text of a double-quoted XML attribute: the five
// special characters as entities, tab, line feed and carriage return as
// character references, other control characters (which XML 1.0 forbids)
// dropped, and bytes that are not UTF-8 replaced by U+FFFD.
std::string XmlAttributeText(std::string_view text);

// Builds the dump: the declaration and <model>, then nodes opened and closed
// in tree order, then </model>.
class CModelTreeXml {
 public:
  CModelTreeXml();
  void OpenNode(std::string_view name);
  void Attribute(std::string_view name, std::string_view value);
  void CloseNode();
  // The whole text, with the closing line.
  std::string Finish() const;

 private:
  std::string m_text;
};

}  // namespace sorvanox
