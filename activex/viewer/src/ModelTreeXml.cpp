// XML text of the model-tree dump.
#include "ModelTreeXml.h"

#include <cstdint>

namespace sorvanox {

namespace {

// Length of the well-formed UTF-8 sequence at s[i], 0 when there is none.
size_t Utf8Length(std::string_view s, size_t i) {
  unsigned char c = s[i];
  size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  uint32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
  for (size_t k = 1; k < n; ++k) {
    unsigned char d = s[i + k];
    if ((d & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (d & 0x3F);
  }
  // Overlong forms, surrogates and values beyond the code space are not UTF-8;
  // U+FFFE and U+FFFF are not XML characters.
  static const uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kMin[n] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF || cp == 0xFFFE || cp == 0xFFFF) return 0;
  return n;
}

}  // namespace

std::string XmlAttributeText(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    unsigned char c = s[i];
    if (c < 0x80) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\'': out += "&apos;"; break;
        case '"': out += "&quot;"; break;
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default:
          if (c >= 0x20 && c != 0x7F) out += char(c);
          // Other control characters are not XML characters: dropped.
      }
      ++i;
      continue;
    }
    size_t n = Utf8Length(s, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
      continue;
    }
    out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

CModelTreeXml::CModelTreeXml() : m_text("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<model>\n") {}

void CModelTreeXml::OpenNode(std::string_view name) {
  m_text += "<NODE Name=\"" + XmlAttributeText(name) + "\">\n";
}

void CModelTreeXml::Attribute(std::string_view name, std::string_view value) {
  m_text += "<Attribute Class=\"General\" Name=\"" + XmlAttributeText(name) + "\" Value=\"" + XmlAttributeText(value) +
            "\"/>\n";
}

void CModelTreeXml::CloseNode() { m_text += "</NODE>\n"; }

std::string CModelTreeXml::Finish() const { return m_text + "</model>\n"; }

}  // namespace sorvanox
