// The font server: glyphs used by texts, and the delta a receiver still needs.
#include "fontsrv/fontserver.h"

#include <set>

#include "viewcore/panstorage.h"

namespace zeph {

namespace {

// The code points of UTF-8 text; a malformed sequence gives U+FFFD for its
// first byte and decoding goes on after it.
std::vector<uint32_t> CodePoints(const std::string& text) {
  std::vector<uint32_t> out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char c = s[i];
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
    uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
    bool ok = extra >= 0 && i + size_t(extra) < n;
    for (int k = 1; ok && k <= extra; ++k) {
      if ((s[i + size_t(k)] & 0xC0) != 0x80) ok = false;
      else cp = cp << 6 | (s[i + size_t(k)] & 0x3F);
    }
    static const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (ok && extra > 0 && (cp < least[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += size_t(extra) + 1;
  }
  return out;
}

}  // namespace

void FontServer::UseText(const std::string& font, const std::string& text) {
  for (uint32_t cp : CodePoints(text)) m_Used.emplace_back(font, cp);
}

long FontServer::SaveDelta(GlyphCacheState& state, int mode, CPanStorage& storage) {
  std::vector<GlyphCacheState::GlyphId> fresh;
  std::set<GlyphCacheState::GlyphId> seen;
  for (const auto& g : m_Used)
    if (!state.IsSent(g.first, g.second) && seen.insert(g).second) fresh.push_back(g);
  m_Used.clear();
  long bytes = 0;
  if (mode & kGlyphDeltaWrite) {
    bytes += storage.WriteLong(int32_t(fresh.size()));
    for (const auto& [font, glyph] : fresh) {
      bytes += storage.WriteString(font);
      bytes += storage.WriteLong(int32_t(glyph));
    }
  }
  if (mode & kGlyphDeltaRecord) state.MarkSent(fresh);
  return bytes;
}

}  // namespace zeph
