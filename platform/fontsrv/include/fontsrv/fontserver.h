// zeph::FontServer: the glyphs a window's texts use, and the delta of those
// glyphs that a receiver has not been sent yet.
#pragma once

#include <string>
#include <vector>

#include "fontsrv/glyphstate.h"

class CPanStorage;

namespace zeph {

// SaveDelta modes: write the glyphs, record them as sent; 3 does both.
constexpr int kGlyphDeltaWrite = 0x1;
constexpr int kGlyphDeltaRecord = 0x2;

class FontServer {
 public:
  // The glyphs of a text (UTF-8; one glyph per code point, its index the
  // code point) in a font are used by what is written next. Bad UTF-8 bytes
  // count as U+FFFD.
  void UseText(const std::string& font, const std::string& text);
  const std::vector<GlyphCacheState::GlyphId>& GetUsed() const { return m_Used; }
  // The used glyphs not yet in state, in order of first use: a 32-bit count,
  // then per glyph its font (a text) and its index (32-bit); with
  // kGlyphDeltaRecord they count as sent from now on. Either way the used
  // list starts again empty. The bytes written.
  long SaveDelta(GlyphCacheState& state, int mode, CPanStorage& storage);

 private:
  std::vector<GlyphCacheState::GlyphId> m_Used;
};

}  // namespace zeph
