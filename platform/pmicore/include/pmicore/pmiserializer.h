// CPanPMISerializer: a part's product-manufacturing annotations written for a
// client that draws them itself, with their texts' glyphs through the font
// server.
#pragma once

#include <string>

class CPanStorage;
class IPanPMIObject;
namespace zeph {
class FontServer;
}

class CPanPMISerializer {
 public:
  // The font annotation texts are drawn in.
  static constexpr const char* kFont = "pmi-sans";

  explicit CPanPMISerializer(zeph::FontServer& fonts) : m_fonts(fonts) {}
  // The glyphs of the annotations' texts are used by what follows (so that a
  // glyph delta written next carries them).
  void Prepare(const IPanPMIObject& pmi);
  // A 32-bit count, then per annotation its identifier (32-bit), type, text,
  // configuration and font (texts), and its origin, x and y directions (a
  // point each). The bytes written.
  long Save(const IPanPMIObject& pmi, CPanStorage& storage);

 private:
  zeph::FontServer& m_fonts;
};
