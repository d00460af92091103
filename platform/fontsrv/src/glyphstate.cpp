// The glyph cache state: what has been sent, and what a block still needs.
#include "fontsrv/glyphstate.h"

namespace zeph {

bool GlyphCacheState::IsSent(const std::string& font, uint32_t glyph) const {
  return m_Sent.count({font, glyph}) != 0;
}

std::vector<GlyphCacheState::GlyphId> GlyphCacheState::MarkSent(const std::vector<GlyphId>& used) {
  std::vector<GlyphId> fresh;
  for (const GlyphId& g : used)
    if (m_Sent.insert(g).second) fresh.push_back(g);
  return fresh;
}

}  // namespace zeph
